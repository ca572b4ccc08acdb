#pragma once
// The model's Ostrel' maps as the model document sees them: the map graphs hosted in its tree
// (depth first), whether one of them is being built, the refusal of the commands that would
// change the packet meanwhile, the command that builds them all, and the maps' coordinate
// columns, which a document read keeps with the model's result columns.  GUI thread only.

#include <QtCore/QList>
#include <QtCore/QStringList>

class CDataTransfer;
class CListModeEngine;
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

// The names of every map's two coordinate columns (its host's Name + "_A" and + "_B"), in the
// order of the maps.
QStringList MapColumnNames(const CZV_CellTypeMap* model);
// Makes the calculated parameters of those names in the engine (kept values: the map writes
// them, the engine never recomputes them); false without the engine's calculated-parameter
// group.  Something was added when `added` comes back true.
bool AddMapParameters(CListModeEngine* engine, const QStringList& names, bool* added = nullptr);

}  // namespace zv::modeldoc
