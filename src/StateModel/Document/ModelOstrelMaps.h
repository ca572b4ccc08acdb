#pragma once
// The model's Ostrel' maps as the model document sees them: the map graphs hosted in its tree
// (depth first), whether one of them is being built, the refusal of the commands that would
// change the packet meanwhile, and the command that builds them all.  GUI thread only.

#include <QtCore/QList>

class CDataTransfer;
class CZV_CellTypeMap;
class CZV_OstrelMapBuilder;

namespace zv::modeldoc {

QList<CZV_OstrelMapBuilder*> CollectOstrelMaps(const CZV_CellTypeMap* model);
bool IsBuildingOstrelMap(const CZV_CellTypeMap* model);
// True, with error 2 and "An Ostrel' map is being built." in the packet, while a map of the model
// is being built: the packet a build reads must stay the one it writes back into.
bool RefuseWhileMapBuilds(const CZV_CellTypeMap* model, CDataTransfer* packet);
// BuildOstrelMaps: every map graph builds with the three flags ("UPDATE_GRAPHICS", "REBUILD",
// "TEMPLATEMODE" by position; each on when absent or that exact word); "Return" 0.
void BuildOstrelMapsFromModel(CZV_CellTypeMap* model, CDataTransfer* packet);

}  // namespace zv::modeldoc
