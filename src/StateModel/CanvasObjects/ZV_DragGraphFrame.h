#pragma once
// What the one- and two-parameter graph frames share: a framed canvas object that shows one cell
// type's graph on a cell-type page or a report page.
//
// Binding.  The frame remembers its cell type by name (AttachedCellTypeName, the only part that is
// saved) and, while it lives on a page, by a pointer that clears itself when the cell type dies.
// It resolves the cell type with the "CellType Address" request up its owner chain and answers the
// same request from the objects below it (its graph) from that pointer.
//
// Live frames.  Only a frame that is no prototype of a creation palette (no owner carries the
// marker), has no owner that is a passive export copy (copy mode 0) and is connected to its root
// resolves its cell type, creates its graph, offers its default-size preferences and puts its
// two tools ("Flag to Save", "View in Dialog") on the graph's plots canvas.
//
// Graph.  The hosted graph is made by registered class name through the object factory, as the
// frame's child of a fixed name, so that the model's canvas objects need none of the graph's
// headers.  Where no class of that name is registered the frame stays empty and says so once in
// the log.  The graph's model operations (SetCellType, GetCellType, UpdateUserName) are reached by
// name; a graph without them is handed nothing.
//
// Title.  LeftTitle normally holds the keyword "[" + cell-type name + "_Cell Type Name]", which
// the container shows as the cell type's current name.  An empty title is filled in; a title the
// user typed that does not end with the keyword is never touched.  GUI thread only.

#include "Graphics/DragObjects/CCanvasDragToDialogMode.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QPointer>

class CGraphWidget;
class CZV_CellType;

class CZV_DragGraphFrame : public CDragContainer
{
    Q_OBJECT

public:
    static constexpr qint32 kAttachedCellTypeNameKey = zv::KeyIdOf("AttachedCellTypeName");
    static constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
    static constexpr qint64 kModelNotification = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 1;

    // What distinguishes the frames.
    struct Kind
    {
        const char* graphClass;         // registered class of the hosted graph
        const char* childName;          // the graph's name as the frame's child
        double defaultSizeInches;       // width and height of a Shift-click frame
        const char* preferenceSection;  // sub-section of "Graphics" for the default size; null: none
        double defaultHeightInches = 0;  // height of a Shift-click frame when it differs from its width
    };

    CZV_DragGraphFrame(const Kind& kind, const QString& name, const QString& description);
    ~CZV_DragGraphFrame() override;

    // "[" + name + "_Cell Type Name]".
    static QString TitleKeyword(const QString& cellTypeName);

    // Points the frame at a cell type, or at none; AttachedCellTypeName is not touched.
    void SetCellType(CZV_CellType* cellType);
    CZV_CellType* GetCellType() const;
    // The cell type the owner chain gives for AttachedCellTypeName, written back to the key; null
    // (and nothing changed) when none is found.
    CZV_CellType* ResolveAttachedCellType();
    bool IsLive() const;

    // The hosted graph, null until it is made or found.
    QWidget* GetHostedGraph() const { return m_graph.data(); }
    CGraphWidget* GetHostedGraphWidget() const;
    // The class the frame makes its graph of; another registered graph class may stand in.
    QString GetGraphClassName() const { return m_graphClass; }
    void SetGraphClassName(const QString& className) { m_graphClass = className; }
    CCanvasDragToDialogMode* GetViewInDialogMode() const { return m_dialogMode.data(); }
    // The hosted graph's three data passes (refresh, events, finish), in order; nothing without
    // a graph.
    void RunDataPasses();

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void CreateChildren() override;
    void OnChildAdded(CDumbObject* child) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void OnAddedToParent() override;
    void OnCopied(CDumbObject* source) override;
    void BeginImageCapture() override;
    void EndImageCapture() override;

protected:
    // The step after the two tools are on the plots canvas, before the model link; nothing here.
    virtual void AfterToolsAdded(CGraphWidget* /*graph*/) {}

    // Whether a missing "View in Dialog" action ends the adding.
    virtual bool NeedsDialogAction() const { return false; }

private:
    void SetUpFrame();
    void AddPreferences();
    // Takes a child of the graph's name as the hosted graph when there is none yet.
    void AdoptGraph(CDumbObject* child);
    // Makes the graph by class name; says so in the log when the class is not available.
    void MakeGraph();
    // The graph in the layout, the title keyword, the two tools on its plots canvas (once per
    // graph) and the model link; false where the adding stops (no graph or no plots canvas).
    bool SetUpHostedGraph();
    // The graph's own cell type when it tells, else the one the frame handed it.
    CZV_CellType* GraphCellType() const;
    // Calls a model operation of the graph by name; false when the graph has none.
    bool CallGraph(const char* method, CZV_CellType* cellType) const;

    Kind m_kind;
    QString m_graphClass;
    QPointer<QWidget> m_graph;
    QPointer<QWidget> m_toolsFor;
    CPointer m_cellType;
    QPointer<CCanvasDragToDialogMode> m_dialogMode;
};
