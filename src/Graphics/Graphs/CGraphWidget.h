#pragma once
// A graph: at once a widget and a persisted object that owns and lays out its parts and keeps its
// axes, its data area and its plots in step.
//
// Parts, in a 4 x 4 grid without margins or spacing:
//
//     top-left piece | title bar        | top-right block (2 columns)
//     (rows 0-1)     | X marker strip   |
//     Y axis area    | plots canvas     | Y marker strip
//     bottom-left    | X axis area      | bottom-right piece (2 columns)
//
// The canvas ("All Plots"), the two axis areas ("X-Axis Area", "Y-Axis Area") and the two marker
// strips are children of the object tree, saved with the graph and reused when read back; the
// corner pieces, title, tool area and tools drawer are rebuilt each time.
//
// A refresh runs prepare, accumulate, rescale, finish, rescale over the plots, guarded so that a
// refresh asked for inside it is dropped.  A rescale first pushes each axis area's fixed range
// (mode 2) or every plot's full range into the transforms, then pulls the transforms back into
// the canvas and the axis areas: mode 0 from the first active plot, mode 1 from all active plots
// (smallest low ends, largest high ends and type), mode 2 only the type.  With a list-mode engine
// the engine reprocesses its packet on every push.
//
// The graph reacts to its axes' messages (measurement chosen, extent changed, rescale) and its
// canvas's (zoom, reset zoom, context menu), answers "Graph Widget", "X-Axis Area" and "Y-Axis
// Area", refreshes on its refresh notification, and leaves the optimisation mode before it is
// written.  GUI thread only.

#include "Graphics/Graphs/CGraphCommon.h"
#include "Graphics/Graphs/GraphRequests.h"

#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

#include <memory>
#include <utility>
#include <vector>

class CAllPlots;
class CCanvasActionMode;
class CAxisWidget;
class CDrawerWidget;
class CGraphPaintCache;
class CMarkerChannel;
class CPlot;
class CPlotsWidget;
class CToolArea;
class CTransparentWidget;
class QBoxLayout;
class QGridLayout;
class QLabel;

class CGraphWidget : public QWidget, public CGraphCommon
{
    Q_OBJECT
    ZV_CLASS(CGraphWidget)

public:
    static constexpr qint32 kShowGraphKey = zv::KeyIdOf("ShowGraph");
    static constexpr qint32 kTitleHeightKey = zv::KeyIdOf("TitleHeight");
    static constexpr qint32 kToolWidthKey = zv::KeyIdOf("ToolWidth");
    static constexpr qint32 kXAxisAbbreviationKey = zv::KeyIdOf("XAxisAbbreviation");
    static constexpr qint32 kXAxisMarkerHeightKey = zv::KeyIdOf("XAxisMarkerHeight");
    static constexpr qint32 kXAxisNameKey = zv::KeyIdOf("XAxisName");
    static constexpr qint32 kYAxisAbbreviationKey = zv::KeyIdOf("YAxisAbbreviation");
    static constexpr qint32 kYAxisMarkerWidthKey = zv::KeyIdOf("YAxisMarkerWidth");
    static constexpr qint32 kYAxisNameKey = zv::KeyIdOf("YAxisName");

    // The requests the graph answers (GraphRequests.h) and its refresh notification.
    static constexpr qint64 REFRESH_GRAPH = s_commandBase + 3;
    static_assert(zv::graphs::GRAPH_REQUEST == s_commandBase + 0);

    static const QString kAllPlotsName;
    static const QString kXAxisAreaName;
    static const QString kYAxisAreaName;
    static const QString kXMarkerChannelName;
    static const QString kYMarkerChannelName;

    CGraphWidget();
    CGraphWidget(QWidget* parent, CListModeEngine* engine, const QString& name, const QString& description);
    ~CGraphWidget() override;

    // --- Parts (null before CreateChildren) -------------------------------------------------------
    CPlotsWidget* GetPlotsWidget() const { return m_canvas; }
    CAxisWidget* GetXAxisArea() const { return m_xAxis; }
    CAxisWidget* GetYAxisArea() const { return m_yAxis; }
    CMarkerChannel* GetXMarkerChannel() const { return m_xMarkers; }
    CMarkerChannel* GetYMarkerChannel() const { return m_yMarkers; }
    CTransparentWidget* GetTopLeftPiece() const { return m_topLeft; }
    CTransparentWidget* GetBottomLeftPiece() const { return m_bottomLeft; }
    CTransparentWidget* GetBottomRightPiece() const { return m_bottomRight; }
    QWidget* GetTitleBar() const { return m_titleBar; }
    QLabel* GetTitleLabel() const { return m_titleLabel; }
    QWidget* GetTopRightBlock() const { return m_topRight; }
    CToolArea* GetToolArea() const { return m_toolArea; }
    QGridLayout* GetGridLayout() const { return m_grid; }
    CDrawerWidget* GetToolsDrawer() const { return m_drawer; }
    CAllPlots* GetAllPlots() const;
    bool IsInOptimizationMode() const { return m_optimizing; }
    bool IsRefreshing() const { return m_refreshing; }
    // Whether CleanUpWidget ran and RestoreCleanUpWidget has not since.
    bool IsCleanedUp() const { return m_cleanedUp; }

    // --- Own painting -------------------------------------------------------------------------------
    // The graph paints its background and the axes it draws into a picture in the pixels and
    // format of the image it is painted onto and draws that picture while their look (size, pixel
    // ratio, format, background colour, each axis's inputs) stays the same; the picture is drawn
    // afresh when the look changed, and never kept for a device that is no image or a painter
    // that scales otherwise or rotates.  One picture is kept for each of two formats (the
    // window's and that of an image the graph is rendered into meanwhile), so that painting onto
    // both in turn does not draw the pictures again each time.  Pictures drawn so far:
    qint64 GetPaintCacheBuilds() const { return m_paintCacheBuilds; }
    // Drops the picture: the next paint draws from scratch.
    void DropPaintCache();

    // --- Plots ----------------------------------------------------------------------------------
    // Replaces the canvas's container by this one, named "AllPlots".
    static void SetAllPlots(CPlotsWidget* canvas, CAllPlots* plots);
    // Adds the plot under the name; when the name is taken the existing plot takes the new one's
    // settings, the new one is deleted and the existing one is returned.  Null without container.
    static CPlot* AddPlot(CPlotsWidget* canvas, const QString& name, CPlot* plot);
    static CPlot* FindPlotByName(CPlotsWidget* canvas, const QString& name);
    // Marks the canvas's cached image stale and schedules repaints; nothing without a canvas.
    static void InvalidatePlots(CGraphWidget* graph);
    static void SetAxisParameter(CGraphWidget* graph, CAxisWidget* axis, qint32 index);
    // XAxisName and YAxisName through the string setter with the notification type given.
    void SetXAxisName(const QString& name, quint32 notificationType);
    void SetYAxisName(const QString& name, quint32 notificationType);
    // Shows or hides the whole top band: title bar, top-left piece, top-right block, X strip.
    static void SetAxisAreasEnabled(CGraphWidget* graph, bool visible);
    static void ApplyMarkerChannelSizes(CGraphWidget* graph);
    static void SyncAxisAreaWidths(CGraphWidget* graph);
    // Opens the tools drawer at the graph's top-right pixel when the graph is mostly visible.
    static void ShowToolsDrawerIfVisible(CGraphWidget* graph);
    // Whether a graph of that size with that visible region opens its drawer: the top-right or
    // bottom-right pixel is visible and more than a quarter of the graph's area is.
    static bool IsVisibleEnoughForDrawer(const QRegion& visible, QSize size);
    // The width of the right-hand column: YAxisMarkerWidth, or more where the X axis's last number,
    // centred on the data area's right edge, needs it to be drawn whole.
    int RightColumnWidth() const;

    // --- Axis scaling and data passes (the graph's virtual interface) ---------------------------
    virtual void ApplyAxisScaling(CAxisWidget* axis);
    virtual void ApplyAxesScaling();
    virtual void UpdateAxisFromPlots(CAxisWidget* axis);
    virtual void UpdateAxes();
    // Invokable by name: the model's regions reach it without the graph's header.
    Q_INVOKABLE virtual void RescaleAxes();
    // ApplyAxesScaling and then UpdateAxes.  A graph whose scaling reads only its axes, its
    // canvas's transforms and its plots with their transforms (IsScalingSkippable) skips both
    // while none of these changed since its last rescale, which left them as a rescale leaves
    // them; the engine still catches up and the graph is drawn again.
    void ApplyAndUpdateAxes();
    // Rescales skipped so far because nothing they read had changed.
    qint64 RescalesSkipped() const { return m_rescalesSkipped; }
    virtual void CleanUpWidget();
    virtual void RestoreCleanUpWidget();
    virtual void RefreshPlotData();
    virtual void ProcessPlotEvents();
    virtual void FinishPlotData();
    virtual void RefreshGraph();
    virtual void EnterOptimizationMode();
    // The same for a graph that runs no pass while hidden and optimizing: its plots enter the mode
    // (their settings for a fit) at once when it is visible, else when it is next shown before the
    // mode is left, and not at all if it stays hidden.
    void EnterOptimizationModeWhenShown();
    virtual void LeaveOptimizationMode();
    virtual void AfterAxesUpdated();
    // True for a graph that overrides none of the scaling functions, so that its rescale reads
    // nothing but what ApplyAndUpdateAxes compares.
    virtual bool IsScalingSkippable() const { return false; }
    // The tools drawer and the canvas's modes; subclasses call this first and add their own.
    virtual void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout);
    // Makes the mode's button on the canvas show whether the mode is chosen.  The canvas's own
    // exclusive group of modes keeps one chosen; a second exclusive group over the buttons would
    // fight it: after a mode that acts at once has handed the canvas back to its default mode, that
    // group chose the pressed (or the previous) button's mode again, so the next click on the
    // canvas acted again.
    void MakeToolButtonCheckable(CCanvasActionMode* mode);
    virtual void ModelHook1(const QRectF& zoomAreaLinear);
    virtual void ModelHook2(const QRectF& fullArea);
    virtual void CreateContextMenuActions(qint32 modifiers);
    virtual void RebuildContextMenu(qint32 modifiers);
    virtual void EditPlotOptions();

    // --- Object model -----------------------------------------------------------------------------
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnFinishAdd() override;
    void ProcessObject(CDataTransfer* packet) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    void PaintForOutput(QPainter* painter) override;
    QWidget* GetAssociatedWidget() const override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // The script command: the plot named by "Arg1", else the plot at that index (0 without it).
    void DoGetPlot(CDataTransfer* packet);

public slots:
    void EditGraphics();
    void CopyToClipboard();
    void SaveToDisk();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitGraph();
    // The canvas's plots into the optimization mode, once until it is left.
    void EnterPlotsOptimizationMode();
    // The live-tree and no-flagged-ancestor test of refreshing on add and after reading.
    bool RefreshesOnItsOwn() const;
    void OnAxisExtentChanged();
    // The top-right block and the bottom-right piece take RightColumnWidth.
    void ApplyRightColumnWidth();
    void OnZoom(CDataTransfer* packet);
    void OnResetZoom();
    template <class T>
    T* FindOwnChild(const QString& name) const;
    // Paints the background and the axes the graph draws that meet the rectangle.
    void PaintOwn(QPainter& painter, const QRect& exposed);

    // The last number RightColumnWidth measured, in its font, and its width: every rescale asks
    // again, mostly for the same number.
    mutable QString m_measuredNumber;
    mutable QFont m_measuredFont;
    mutable int m_measuredAdvance = -1;
    CTransparentWidget* m_topLeft = nullptr;
    QWidget* m_titleBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QWidget* m_topRight = nullptr;
    CPlotsWidget* m_canvas = nullptr;
    CMarkerChannel* m_yMarkers = nullptr;
    CAxisWidget* m_yAxis = nullptr;
    CTransparentWidget* m_bottomLeft = nullptr;
    CAxisWidget* m_xAxis = nullptr;
    CMarkerChannel* m_xMarkers = nullptr;
    CToolArea* m_toolArea = nullptr;
    CTransparentWidget* m_bottomRight = nullptr;
    QGridLayout* m_grid = nullptr;
    std::unique_ptr<CGraphPaintCache> m_paintCache[2];
    int m_lastPaintCache = 0;
    qint64 m_paintCacheBuilds = 0;
    bool m_painting = false;
    // What the last rescale of a skippable graph left (objects and their value stamps, sizes).
    using ScalingInputs = std::vector<std::pair<const void*, quint64>>;
    void CollectScalingInputs(ScalingInputs& inputs) const;
    ScalingInputs m_scaledInputs;
    ScalingInputs m_scalingScratch;
    bool m_scaledValid = false;
    qint64 m_rescalesSkipped = 0;
    bool m_cleanedUp = false;
    bool m_optimizing = false;
    // Whether the canvas's plots are in the optimization mode (entered and not yet left).
    bool m_plotsOptimizing = false;
    bool m_savedShowGraph = true;
    bool m_refreshing = false;
    CDrawerWidget* m_drawer = nullptr;
};
