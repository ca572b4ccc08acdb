#pragma once
// What the model and the map's canvas host ask of an Ostrel' map graph, without knowing the
// graph's class: the build, its busy state, the engine and the write-back steps.  The map graph
// (a widget of a higher layer) implements it; callers find graphs in the tree and cross-cast.
// GUI thread only.

class CSmartTSNE;
class CZV_CellTypeMap;

class CZV_OstrelMapBuilder
{
public:
    virtual ~CZV_OstrelMapBuilder() = default;

    // updateGraphics: refresh the graph when done; rebuild: a new map (template mode off);
    // templateMode: place the events on the existing map, or with rebuild a second, template-mode
    // pass over all chosen events after the new map.  A call while a build runs returns at once.
    virtual void BuildMap(bool updateGraphics, bool rebuild, bool templateMode) = 0;
    virtual bool IsBuilding() const = 0;
    virtual CSmartTSNE* FindTSNESystem() const = 0;
    virtual void FillTransformedParams(bool storeInLibrary) = 0;
    virtual void CollectMapData() = 0;
    virtual void SetModel(CZV_CellTypeMap* model) = 0;
};
