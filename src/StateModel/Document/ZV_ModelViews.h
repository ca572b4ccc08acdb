#pragma once
// The views of the main window that the model document follows without knowing them.
//
// The document's active cell type is the one whose page the main window's cell-type tabs (the
// tab widget "CTTabWidget") show.  The model-views layer enters one implementation of this
// interface from a static initialiser (StateModel/CanvasObjects/ZV_MainWindowModelViews.cpp), as
// the page layer of the cell types enters its own.  A program (or a test) without that layer has
// none: Get() answers null, and the document follows no tabs.  GUI thread only.

class CZV_CellTypeMap;
class QWidget;

class CZV_ModelViews
{
public:
    virtual ~CZV_ModelViews() = default;

    // The entered views, or null.  Set replaces them (null removes them) and answers the ones
    // before.
    static CZV_ModelViews* Get();
    static CZV_ModelViews* Set(CZV_ModelViews* views);

    // From now on the document's OnCellTypeChanged hears the index of every page the window's
    // cell-type tabs turn to, once however often this is asked; false when the window has no
    // such tabs.
    virtual bool FollowCellTypeTabs(QWidget* mainWindow, CZV_CellTypeMap& document) = 0;
};
