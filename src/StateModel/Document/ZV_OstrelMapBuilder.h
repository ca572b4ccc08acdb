#pragma once
// What the model and the map's canvas host ask of an Ostrel' map graph, without knowing the
// graph's class: the build, its busy state, the engine and the write-back steps.  The map graph
// (a widget of a higher layer) implements it; callers find graphs in the tree and cross-cast.
// GUI thread only.

#include <QtCore/QtGlobal>

#include <vector>

class CSmartTSNE;
class CZV_CellTypeMap;
class CZV_OstrelMapOptions;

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
    // The map's columns: X and Y in the packet's "Transformed" group, the gate in "ClusterStates"
    // (-1 when missing), and the packet rows of the mapped events.
    virtual qint32 GetXColumn() const = 0;
    virtual qint32 GetYColumn() const = 0;
    virtual qint32 GetOutlierColumn() const = 0;
    virtual const std::vector<qint32>& GetPacketRows() const = 0;
    // The graph's option set, null before it is installed.
    virtual CZV_OstrelMapOptions* GetMapOptions() const = 0;
    // The phase of the map registry's blink last heard (4096 once no animation runs).
    virtual qint32 GetBlinkPhase() const = 0;

    // Whether a build runs anywhere in the program: while none does, no graph of any tree is
    // building and the commands that ask need not walk their tree to find the graphs.
    static bool AnyBuildRunning() { return s_buildsRunning > 0; }

protected:
    // Held by a build for its whole run (on the stack, so that it ends however the build returns,
    // the graph deleted meanwhile included).
    class BuildRunning
    {
    public:
        BuildRunning() { ++s_buildsRunning; }
        ~BuildRunning() { --s_buildsRunning; }
        BuildRunning(const BuildRunning&) = delete;
        BuildRunning& operator=(const BuildRunning&) = delete;
    };

private:
    inline static qint32 s_buildsRunning = 0;
};
