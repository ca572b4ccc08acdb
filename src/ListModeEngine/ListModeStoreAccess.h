#pragma once
// How the groups of the engine reach the packet groups of the store: by name, the requested
// column count, and a float column as a base address and a stride for loops that walk it.
// Valid while the store is locked.

#include <QtCore/QString>

class CRCGroup;
class CSmartListMode;

namespace zv::lm {

// The packet groups the road fills.
inline const QString kLinParams = QStringLiteral("LinParams");
inline const QString kLinCalculated = QStringLiteral("LinCalculated");
inline const QString kCompensated = QStringLiteral("Compensated");
inline const QString kTransformed = QStringLiteral("Transformed");

// The group of that name; null when the store or the group is missing.
CRCGroup* StoreGroup(CSmartListMode* store, const QString& name);
// Its index among the store's groups; -1 when missing.
qint32 StoreGroupIndex(CSmartListMode* store, const QString& name);
qint32 RequestedColumns(CSmartListMode* store, const QString& name);
// Sets RequestedNumberOfColumns of the group (notify type 2); nothing when it is missing.
void SetRequestedColumns(CSmartListMode* store, const QString& name, qint32 columns);
// The same for a group already at hand (nothing when it is null).
void SetRequestedColumns(CRCGroup* group, qint32 columns);
// Renames column index of the group.
void RenameStoreColumn(CSmartListMode* store, const QString& group, qint32 index, const QString& name);
QString StoreColumnName(CSmartListMode* store, const QString& group, qint32 index);

// Row 0 of a float group and its stride in floats; base null when the group is absent or not
// allocated.  Column c of row r is base[r * stride + c].
struct FloatRows
{
    float* base = nullptr;
    qsizetype stride = 0;
    qint32 rows = 0;
};
FloatRows StoreFloatRows(CSmartListMode* store, const QString& name);

}  // namespace zv::lm
