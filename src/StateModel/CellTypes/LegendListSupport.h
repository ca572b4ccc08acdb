#pragma once
// What the two legend lists (cell types and measurements) share: finding the model document and
// linking to its notification, the throw-away row that makes the row class's descriptors exist,
// the rule that a property change rebuilds the columns, and the reading of rows that documents of
// the lists' first version stored (the current version never writes them).

#include "SmartSystem/CSmartObject.h"

class CArchive;
class CZV_CellTypeMap;

namespace zv::legends {

inline constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 0;
inline constexpr qint64 kModelNotification = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 1;

// The model document the owner chain answers with, linked for its notification; null when none
// answers.
CZV_CellTypeMap* LinkToModel(CSmartObject& list);

// Makes one row of the class and deletes it again.
void TouchRowClass(const char* className);

// True when a change packet of one of the keys asks for new columns: not while an archive is
// active, not for a value read from a document.
bool ChangeRebuildsColumns(CDataTransfer* packet, std::initializer_list<qint32> keys);

// Rows of a version-0 list are read; the list never writes them.  Call Prepare from
// PrepareSerialize, Open from SerializeChildren before the block (the properties just read may
// have switched it off again) and Finish from OnChildrenSerialized.
class COldRowsReader
{
public:
    void Prepare(CSmartObject& list, CArchive& archive);
    void Open(CSmartObject& list);
    void Finish(CSmartObject& list);

private:
    bool m_open = false;
};

}  // namespace zv::legends
