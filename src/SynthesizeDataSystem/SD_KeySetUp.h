#pragma once
// What the data-synthesis objects share: the input limits and the ten-decimal display of their
// keys, the editable rows of their sheets, and the names of the members their lists generate.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <initializer_list>

class CDumbObject;
class CSmartObject;

namespace zv::synthesis {

// Decimals of every real-number limit and of every key shown with decimals.
inline constexpr int kDecimals = 10;

// An integer validator over bottom .. top.
void SetIntLimits(qint32 key, int bottom, int top);
// A real-number validator over bottom .. top with ten decimals; with shown set, the key is also
// displayed with ten decimals.
void SetRealLimits(qint32 key, double bottom, double top, bool shown);

// Clears the object's sheet and gives it one editable row per key, in order.
void SetEditableRows(CSmartObject* object, std::initializer_list<qint32> keys);

// Adds a fixed child and marks it not deletable by the user; a child the tree refused is deleted.
void AddFixedChild(CSmartObject* parent, CDumbObject* child);

// The name of the next member a list makes: ChildBaseName followed by the member count plus 1;
// when a member already bears that name (a kept member among deleted ones), the base followed by
// the first number that no member carries, so that no two members share a name.
QString NextMemberName(const CSmartObject& list);

}  // namespace zv::synthesis
