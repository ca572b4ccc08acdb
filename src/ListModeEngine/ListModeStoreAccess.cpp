#include "ListModeEngine/ListModeStoreAccess.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"

namespace zv::lm {

CRCGroup* StoreGroup(CSmartListMode* store, const QString& name)
{
    return store ? dynamic_cast<CRCGroup*>(store->GetChild(name)) : nullptr;
}

qint32 StoreGroupIndex(CSmartListMode* store, const QString& name)
{
    return store ? CRCGroup::FindChildIndex(store, name) : -1;
}

qint32 RequestedColumns(CSmartListMode* store, const QString& name)
{
    const CRCGroup* group = StoreGroup(store, name);
    return group ? group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) : 0;
}

void SetRequestedColumns(CSmartListMode* store, const QString& name, qint32 columns)
{
    SetRequestedColumns(StoreGroup(store, name), columns);
}

void SetRequestedColumns(CRCGroup* group, qint32 columns)
{
    if (group)
        group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, columns, CPropertyManager::kNotifyWhenKeyNotifies);
}

void RenameStoreColumn(CSmartListMode* store, const QString& group, qint32 index, const QString& name)
{
    if (CRCGroup* g = StoreGroup(store, group); g && index >= 0 && index < g->GetChildCount())
        g->RenameColumn(index, name);
}

QString StoreColumnName(CSmartListMode* store, const QString& group, qint32 index)
{
    CRCGroup* g = StoreGroup(store, group);
    const CDumbObject* column = g ? g->GetChildAt(index) : nullptr;
    return column ? column->GetName() : QString();
}

FloatRows StoreFloatRows(CSmartListMode* store, const QString& name)
{
    FloatRows rows;
    const qint32 index = StoreGroupIndex(store, name);
    if (index < 0)
        return rows;
    const CRCGroup* group = StoreGroup(store, name);
    if (!group || group->GetElementType() != 6)
        return rows;
    const CRowColumn::GroupSpan span = store->GetGroupSpan(index);
    if (!span.row0 || span.stride <= 0)
        return rows;
    rows.base = reinterpret_cast<float*>(span.row0);
    rows.stride = span.stride / qsizetype(sizeof(float));
    rows.rows = span.rows;
    return rows;
}

}  // namespace zv::lm
