#pragma once
// What the two-parameter renderers share of their link to the model document: finding it up the
// tree, the "Cell Types" choices of its cell-type list, and offering keys as preferences of the
// configuration's "Graphics" section, sub-section "2P Plots"; and the columns of the event pass
// its layers share.

#include "StateModel/Renderers/ProfileEventPass.h"

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <initializer_list>

class CCommonInterface;
class CDumbObject;
class CZV_CellTypeMap;

namespace zv::plots2p {

// The model document answering the request sent up from the object; null when none answers.
CZV_CellTypeMap* RequestModelDocument(CCommonInterface* object);
// "None", "Show All", then the UserName of every cell type of the model's list (values 0 .. n - 1).
QStringList CellTypeListChoices(CZV_CellTypeMap* model);
// The keys as preferences of "Graphics" / "2P Plots", the first after a separator with the group's
// label; nothing without the configuration or while an archive is read or written.
void AddPreferences(CDumbObject* object, std::initializer_list<qint32> keys, const QString& groupLabel);
// The columns of the shared event pass: the X measurement stands where a profile graph's state
// does, the Y measurement for its value.  The layers of one graph name the same columns, so that
// one walk over the events serves them all.
zv::profile::EventColumns EventPassColumns(qint32 id, qint32 x, qint32 y, qint32 colour, qint32 zone);

}  // namespace zv::plots2p
