#pragma once
// What the registry of model maps needs of its summary map, which is a widget of the page layer:
// the graph ("FD Graph", a CFDGraph) implements it, and the registry, which includes no widget,
// reaches the graph's node tree, node table, layout and canvas through it.  Nodes are made by class
// name ("CFDNode") and keyed by the registry itself; adding them goes through AddChildNode so the
// graph enters them into its node set and table.

#include "StateModel/Maps/FDNodeTableEntry.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <vector>

class CDataTransfer;
class CSmartObject;
class QWidget;

class IZV_SummaryMapPage
{
public:
    virtual ~IZV_SummaryMapPage() = default;

    // The child "Root Node", or null.
    virtual CSmartObject* GetRootNodeObject() const = 0;
    // The node table in registration order; an entry's position is its node's index.
    virtual const std::vector<CFDNodeTableEntry>& GetNodeTable() const = 0;
    virtual std::vector<CFDNodeTableEntry>& GetNodeTable() = 0;
    // The node's index in the node table, -1 when it has none.
    virtual qint32 NodeIndexOf(const CSmartObject* node) const = 0;
    // The colour of the node at the table index, or of the cell type at the top of its branch
    // (the root's child it descends from); false when the index holds no node.
    virtual bool NodeColor(qint32 index, bool ofBranch, quint32& color) const = 0;
    // Deletes the node tree and the layout state (the show-percents flag stays).
    virtual void ClearGraph() = 0;
    virtual void ClearNodeTable() = 0;
    // Adds the node under the parent node: 0 done, 1 no graph above the parent, 3 the parent has a
    // child of that name already (nothing added).  The parent null adds the root to the graph.
    virtual qint32 AddChildNode(CSmartObject* parent, CSmartObject* node) = 0;
    // The object path sent when the user asks for the node's definition.
    virtual void SetNodeObjectPath(CSmartObject* node, const QString& path) = 0;
    // The duration of the node's next move.
    virtual void SetNodeDuration(CSmartObject* node, qint32 milliseconds) = 0;
    // 0, or 2 without a root.
    virtual qint32 StartLayout() = 0;
    // The map canvas (a CCanvasWidget), null before the page is built.
    virtual CSmartObject* GetMapCanvas() const = 0;
    // The drag objects of the class on the map canvas, in canvas order.
    virtual QList<CSmartObject*> GetCanvasObjectsOfClass(const QString& className) const = 0;
    // Hands an animation packet to the map canvas.
    virtual void AnimateCanvas(CDataTransfer* packet) = 0;
    // Selects the root's drawable on the canvas (added to the selection) unless it is selected,
    // and deselects the unclassified node's drawable.
    virtual void SelectRootDrawable() = 0;
    // The graph widget's new parent, before the graph is added to the registry.
    virtual void SetPageWidget(QWidget* page) = 0;
    // Puts the graph into the page's vertical layout and shows it once with the page current.
    virtual void ShowOnPage(QWidget* page) = 0;
    // Runs the work with the page current on the main window's tab widget "MainTabWidget", then
    // makes the page current again that was (or "Report" when none was); false, nothing run,
    // without the tab widget.
    virtual bool RunWithPageCurrent(QWidget* page, const std::function<void()>& work) = 0;
    // The main window's develop mode (off without a main window).
    virtual bool IsDevelopMode() = 0;
};
