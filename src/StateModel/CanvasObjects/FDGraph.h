#pragma once
// The force-directed summary map as a page: a widget holding the scrolling canvas "Summary Map"
// with the map's nodes, a title, a version line and the page's tools, and a persisted object that
// owns the node tree (child "Root Node", CFDNode), the node table and the layout state.  The
// registry of model maps (CZV_TreeManager) makes it as its child "FD Graph" on the main window's
// "Maps" page and fills it through IZV_SummaryMapPage.
//
// The layout runs in two phases driven by the nodes' move animations, not by a loop.  Placement:
// the root moves to the page centre (or FDPixelCenter), and each node, when its own move ends,
// sends its children out onto a circle (root) or a quarter-circle fan (other nodes).  The pending
// counter counts the moves still to end; the last one starts the force phase, in which every
// movable node computes a spring force to its parent and a repulsion from every other node
// (in the order the nodes were tracked) and moves by it in 20 ms; the end of each move triggers the
// next step.  The phase stops once every node was evaluated and either the summed forces fell
// below FDTotalForce, a node was evaluated more than FDMaxEvals times or the user aborted; the
// graph then sends its message base+2 up the tree.  A root total of 0 (no analysis yet) gives no
// force phase: the layout finishes after the placement.
//
// Messages up the tree, from the class's command base: +1 FDShowDeepestNodes changed, +2 layout
// finished, +3 FDDifferentColors changed or a rebuild was asked for ("FD Graph Label").  Request
// +0 is answered with the graph's address under "FD Graph Label" (nodes find their graph so).
// The graph notifies its partners with CDragFDNode's notification base+0 when a node's selection
// changes.  GUI thread only.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Maps/SummaryMapLayout.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <vector>

class CCanvasWidget;
class CListModeEngine;
class CFDNode;
class CDragFDNode;

class CFDGraph : public QWidget, public CSmartObject, public IZV_SummaryMapPage
{
    Q_OBJECT
    ZV_CLASS(CFDGraph)

public:
    static constexpr qint32 kFDCircleResolutionKey = zv::KeyIdOf("FDCircleResolution");
    static constexpr qint32 kFDInitialDurationKey = zv::KeyIdOf("FDInitialDuration");
    static constexpr qint32 kFDSpringConstantKey = zv::KeyIdOf("FDSpringConstant");
    static constexpr qint32 kFDRepulsionConstantKey = zv::KeyIdOf("FDRepulsionConstant");
    static constexpr qint32 kFDMaxEvalsKey = zv::KeyIdOf("FDMaxEvals");
    static constexpr qint32 kFDMaximumForceKey = zv::KeyIdOf("FDMaximumForce");
    static constexpr qint32 kFDTotalForceKey = zv::KeyIdOf("FDTotalForce");
    static constexpr qint32 kFDGapKey = zv::KeyIdOf("FDGap");
    static constexpr qint32 kFDScaleFactorKey = zv::KeyIdOf("FDScaleFactor");
    static constexpr qint32 kFDPixelCenterKey = zv::KeyIdOf("FDPixelCenter");
    static constexpr qint32 kFDDifferentColorsKey = zv::KeyIdOf("FDDifferentColors");
    static constexpr qint32 kFDShowDeepestNodesKey = zv::KeyIdOf("FDShowDeepestNodes");

    static constexpr qint64 GRAPH_REQUEST = s_commandBase + 0;
    static constexpr qint64 DEEPEST_NODES_CHANGED = s_commandBase + 1;
    static constexpr qint64 LAYOUT_FINISHED = s_commandBase + 2;
    static constexpr qint64 REBUILD_REQUESTED = s_commandBase + 3;

    // The grey of immovable nodes and of the lines to the root.
    static constexpr quint32 kImmovableGrey = 0xFFA0A0A4u;

    CFDGraph();
    CFDGraph(QWidget* parent, const QString& name, const QString& description);
    ~CFDGraph() override;

    // --- Page ------------------------------------------------------------------------------------
    void BuildMapPage();
    void CreateCanvasModes();
    CCanvasWidget* GetCanvas() const { return m_canvas; }
    bool IsPageBuilt() const { return m_pageBuilt; }
    bool GetShowPercents() const { return m_showPercents; }
    void SetShowPercents(bool show) { m_showPercents = show; }
    CFDNode* GetRootNode() const;
    // UpdateSubtree from the root.
    void UpdateAllNodes();
    // Flips the percentages on every label and restarts the forces from zero counts; false
    // without a root.
    bool TogglePercents();
    // Sends base+3 with "FD Graph Label".
    void RequestRebuild();

    // --- Layout ----------------------------------------------------------------------------------
    qint32 StartLayout() override;
    qint32 StartForces();
    // Computes and stores the node's force; true when the layout stops.
    bool ComputeForce(CFDNode* node);
    void FinishLayout();
    void ResetForces();
    double NodeRadius(double n) const { return zv::summarymap::NodeRadius(n, m_rootTotal); }
    qint32 CircleIndex(qint32 i, qint32 centre, qint32 n, double fraction) const;
    void BuildCircleTable();
    void TrackNode(CFDNode* node);
    // The flat copy of a tracked node's layout position (slot from TrackNode; -1 does nothing).
    void StorePosition(qint32 slot, const QPointF& layout);
    // A node being deleted leaves the node set and its table entry (whose place stays).
    void ForgetNode(CFDNode* node);
    // The node's table entry, -1 when no entry was added.
    qint32 RegisterNode(CFDNode* node);

    qint32 GetCircleRows() const { return qint32(m_circle.size() / 2); }
    const std::vector<double>& GetCircleTable() const { return m_circle; }
    double GetRootTotal() const { return m_rootTotal; }
    void SetRootTotal(double total) { m_rootTotal = total; }
    bool IsRunning() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }
    qint32 GetPendingCount() const { return m_pending; }
    void RaisePending() { ++m_pending; }
    qint32 LowerPending() { return --m_pending; }
    qint32 GetEvaluatedCount() const { return m_evaluated; }
    double GetForceSum() const { return m_sumX + m_sumY; }
    // The nodes in the order they were tracked, and their evaluation counts.
    const std::vector<CFDNode*>& GetTrackedNodes() const { return m_tracked; }
    qint32 GetEvaluationCount(const CFDNode* node) const;
    // How the last layout ended: 0 running or never ran, 1 settled, 2 evaluations, 3 user abort,
    // 4 stopped from outside (a press, a clear), 5 finished after the placement (root total 0).
    qint32 GetStopReason() const { return m_stopReason; }
    void SetStopReason(qint32 reason) { m_stopReason = reason; }
    // The drawable's class notification base+0 to the partners (a selection changed).
    void NotifySelectionChanged();
    CListModeEngine* GetListModeEngine() const;

    // --- IZV_SummaryMapPage -------------------------------------------------------------------------
    CSmartObject* GetRootNodeObject() const override;
    const std::vector<CFDNodeTableEntry>& GetNodeTable() const override { return m_table; }
    std::vector<CFDNodeTableEntry>& GetNodeTable() override { return m_table; }
    bool NodeColor(qint32 index, bool ofBranch, quint32& color) const override;
    qint32 NodeIndexOf(const CSmartObject* node) const override;
    void ClearGraph() override;
    void ClearNodeTable() override;
    qint32 AddChildNode(CSmartObject* parent, CSmartObject* node) override;
    void SetNodeObjectPath(CSmartObject* node, const QString& path) override;
    void SetNodeDuration(CSmartObject* node, qint32 milliseconds) override;
    CSmartObject* GetMapCanvas() const override;
    QList<CSmartObject*> GetCanvasObjectsOfClass(const QString& className) const override;
    void AnimateCanvas(CDataTransfer* packet) override;
    void SelectRootDrawable() override;
    void SetPageWidget(QWidget* page) override;
    void ShowOnPage(QWidget* page) override;
    bool RunWithPageCurrent(QWidget* page, const std::function<void()>& work) override;
    bool IsDevelopMode() override;

    // --- Object model ----------------------------------------------------------------------------
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ProcessObject(CDataTransfer* packet) override;
    int Edit(bool modal, QWidget* parent) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("FDGraph.cpp"); }

private:
    void SetUp();
    // The layout units of a pixel point and back, through the canvas transforms.
    friend class CFDNode;
    QPointF PixelToLayout(const QPointF& pixel) const;
    QPointF LayoutToPixel(const QPointF& layout) const;
    qint32 TrackedIndex(const CFDNode* node) const;

    bool m_pageBuilt = false;
    QPointer<CCanvasWidget> m_canvas;
    CPointer m_engine;
    bool m_showPercents = true;
    std::vector<CFDNodeTableEntry> m_table;
    std::vector<double> m_circle;
    std::vector<CFDNode*> m_tracked;
    std::vector<qint32> m_counts;
    std::vector<double> m_xs;
    std::vector<double> m_ys;
    double m_sumX = 0;
    double m_sumY = 0;
    qint32 m_evaluated = 0;
    qint32 m_pending = 0;
    bool m_running = false;
    double m_rootTotal = 0;
    qint32 m_stopReason = 0;
};
