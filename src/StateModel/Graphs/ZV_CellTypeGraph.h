#pragma once
// The common base of the graphs of one cell type: a graph widget that keeps the cell type it shows
// and the model document in self-clearing links, answers the two requests for them, and gives its
// subclasses the shared pieces of naming themselves after the cell type and their frame.
//
// The cell-type link is set from outside (the graph's frame attaches its cell type) or found by
// the subclass through the tree; SetCellType neither refreshes nor registers notifications, so the
// caller decides what follows.  While a link is empty its request goes on up the tree, where the
// graph's frame or the document answers it.
//
// A graph's user name is built from the cell type's UserName, the position of the graph's frame
// among its siblings and the measurements shown; the graph takes it silently and hands it to its
// frame with notify mode 2.  Only graphs of the live application tree name themselves, and only
// inside a drag container or a dialog container.  GUI thread only.

#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/CPointer.h"

class CCanvasActionMode;
class CZV_CellType;
class CZV_CellTypeMap;
class QAction;
class QIcon;

class CZV_CellTypeGraph : public CGraphWidget
{
    Q_OBJECT
    ZV_CLASS(CZV_CellTypeGraph)

public:
    // The requests for the cell type ("CellType Address") and the model ("CellType Map Address").
    static constexpr qint64 CELL_TYPE_REQUEST = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
    static constexpr qint64 MODEL_REQUEST = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));

    CZV_CellTypeGraph();
    CZV_CellTypeGraph(QWidget* parent, CListModeEngine* engine, const QString& name, const QString& description);
    ~CZV_CellTypeGraph() override;

    // The cell type shown; null when none is linked or it was deleted.
    CZV_CellType* GetCellType() const;
    // Links the cell type (null clears); nothing else happens.
    void SetCellType(CZV_CellType* cellType);
    CZV_CellTypeMap* GetModelDocument() const;
    void SetModelDocument(CZV_CellTypeMap* model);

    // Asks the tree for the model; the link takes the answer (kept when nobody answers).
    CZV_CellTypeMap* RequestModelDocument();
    // Asks the tree for the cell type when the link is empty; the link takes the answer.
    CZV_CellType* RequestCellType();

    // Whether the graph names itself: in the application's live tree, no flagged ancestor, and
    // hosted by a drag container or a dialog container.
    bool CanNameItself() const;
    // The frame's position for the user name: its index among its parent's children, 0 when it is
    // the first or is not found there, 1 when the frame has no parent, 0 without a frame.
    qint32 FramePosition() const;
    // The cell type's UserName, empty without a cell type.
    QString CellTypeUserName() const;
    // UserName of the graph (silent) and of its frame (notify mode 2).
    void ApplyUserName(const QString& name);

    // --- Shared pieces of the graphs' tools and menus ---------------------------------------------
    // Adds the mode to the plots canvas with its icon and tips and a checkable tool button in the
    // graph's button group; the mode.
    CCanvasActionMode* AddCanvasTool(CCanvasActionMode* mode, const QIcon& icon, const QString& toolTip,
                                     const QString& statusTip);
    // The graph's "Edit Graphics" mode (tool tip "Edit Graphics", the status tip given), the one a
    // double click on the canvas runs; null without a canvas.
    CCanvasActionMode* AddEditGraphicsTool(const QString& statusTip);
    // Clears the canvas's menu items and takes the entries of the last menu off it.
    void ClearMenuEntries(QList<QAction*>& entries);
    // A new entry (or separator) at the end of the canvas's menu, kept in the list.
    QAction* AddMenuEntry(QList<QAction*>& entries, const QString& text, const QString& statusTip);
    void AddMenuSeparator(QList<QAction*>& entries);
    // Opens the property editor of the display transform of the measurement at the index (its
    // parameter-database entry's "New Linear Transform"); nothing when a link is missing.
    void EditMeasurementTransform(qint32 index);
    // The property list of a graph of a cell type: UserName alone, announcing its changes.
    void ListUserNameOnly();

    // --- Object model -----------------------------------------------------------------------------
    // Answers the cell-type and model requests while their links are set.
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    QString GetSourceFileName() override;

private:
    CPointer m_cellType;
    CPointer m_model;
};
