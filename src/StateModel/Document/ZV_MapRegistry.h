#pragma once
// What the model document needs of its registry of model maps ("Zorvane Tree"), which lives in a
// folder above the document's: the summary map deleted and made again when the model resets, and
// made after the cell-type tabs are rebuilt.  The registry implements it.

class CSmartObject;

class IZV_MapRegistry
{
public:
    virtual ~IZV_MapRegistry() = default;
    // 1 without a model, else 0 (the summary map deleted when there was one).
    virtual int DeleteFDGraph() = 0;
    // The summary map, made when missing; null without the main window's "Maps" page.
    virtual CSmartObject* CreateFDGraph() = 0;
};
