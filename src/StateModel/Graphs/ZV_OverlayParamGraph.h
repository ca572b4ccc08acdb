#pragma once
// The overlay (progression) graph of one cell type: every measurement of the cell type drawn as
// one band with its labels (a CZV_PlotParamGraphOverlay each) over the states on X and the
// relative intensity 0 .. 100 on Y, all held by the option set CZV_OverlayAllPlots.
//
// Its prepare pass keeps the curves in step with the cell type's profiles: one curve per profile
// in profile order, found by name (a curve found elsewhere in the list is moved, so it keeps its
// options), made when missing, and deleted past the last profile.  A timed animation shows the
// curves that were enabled at its start one after another (or as a growing set), one step every
// OverlayAnimationDelay seconds of a 1000 ms timer; the toggle and pause tools drive it.
// "Separate EPs" moves the curves apart vertically in the label slot nearest the mouse so their
// labels in that stage do not overlap; "Reset EP Separation" puts every offset back to 0.
//
// The graph is hosted by CZV_DragOverlayParamGraph ("Overlay Graph"), which is its owner.  A
// sequence index that no longer names a curve (the curves were rebuilt while the animation ran)
// is passed over by the steps and by the stop.  GUI thread only.

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Graphs/ZV_CellTypeGraph.h"

#include <QtCore/QList>

class CZV_OverlayAllPlots;
class CZV_OverlayParamGraph;
class CZV_PlotParamGraphOverlay;

// The tool that switches the overlay animation on and off.
class CToggleAnimationMode : public CCanvasActionMode
{
public:
    explicit CToggleAnimationMode(CZV_OverlayParamGraph* graph);
    bool HandleMousePress(QMouseEvent* event) override;
    bool IsOn() const { return m_on; }
    // The 16 x 16 icons: circular arrows, and the same crossed by a red no-entry sign.
    static QIcon OffIcon();
    static QIcon OnIcon();

private:
    CZV_OverlayParamGraph* m_graph;
    bool m_on = false;
};

// The tool that pauses and continues the overlay animation.
class CPauseAnimationMode : public CCanvasActionMode
{
public:
    explicit CPauseAnimationMode(CZV_OverlayParamGraph* graph);
    bool HandleMousePress(QMouseEvent* event) override;
    bool IsOn() const { return m_on; }
    // The 16 x 16 icons: two vertical bars (running) and a play triangle (paused).
    static QIcon BarsIcon();
    static QIcon PlayIcon();

private:
    CZV_OverlayParamGraph* m_graph;
    bool m_on = false;
};

class CZV_OverlayParamGraph : public CZV_CellTypeGraph
{
    Q_OBJECT
    ZV_CLASS(CZV_OverlayParamGraph)

public:
    static constexpr qint64 MODEL_NOTIFICATION = MODEL_REQUEST + 1;
    static constexpr qint64 CELL_TYPE_CHANGED = CELL_TYPE_REQUEST + 2;
    static constexpr qint32 kRefreshGraphs = 4096;
    static constexpr qint32 kMeasurementRenamed = 4097;
    static constexpr qint32 kPreparePass = 4101;
    static constexpr qint32 kEventPass = 4102;
    static constexpr qint32 kFinishPass = 4103;
    static constexpr int kTimerInterval = 1000;

    CZV_OverlayParamGraph();
    CZV_OverlayParamGraph(QWidget* parent, const QString& name, const QString& description);
    ~CZV_OverlayParamGraph() override;

    Q_INVOKABLE CZV_CellType* GetCellType() const { return CZV_CellTypeGraph::GetCellType(); }
    Q_INVOKABLE void SetCellType(CZV_CellType* cellType) { CZV_CellTypeGraph::SetCellType(cellType); }
    // "%1_ID%2_Overlay": the cell type's UserName and the frame's position.
    Q_INVOKABLE void UpdateUserName();

    CZV_OverlayAllPlots* GetOverlayOptions() const;
    // The curve at the child index of the option set; null outside it.
    CZV_PlotParamGraphOverlay* CurveAt(qint32 index) const;

    // --- Animation --------------------------------------------------------------------------------
    // Starts (on, no timer running) or stops the animation.
    void SetAnimation(bool on);
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    qint32 GetTimerId() const { return m_timer; }
    qint32 GetTickCount() const { return m_ticks; }
    qint32 GetCurrentPosition() const { return m_position; }
    const QList<qint32>& GetSequence() const { return m_sequence; }
    // One tick of the animation timer (what the timer event runs).
    void AnimationTick();

    // --- Separation ---------------------------------------------------------------------------
    // "Separate EPs" in the label slot nearest the global screen x given; false when nothing moved.
    bool SeparateLabelsAt(int globalX);

    // --- Graph interface --------------------------------------------------------------------------
    void RescaleAxes() override;
    void RefreshPlotData() override;
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;
    const QList<QAction*>& GetMenuActions() const { return m_menuActions; }

    // --- Object model -----------------------------------------------------------------------------
    void CreateChildren() override;
    void CreateAllCommunications() override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnAddedToParent() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void NoOverlapForZoneLabels();
    void UndoNoOverlapForZoneLabels();
    void ShowEnabledParametersOnly(bool bChecked);

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitGraph();
    void InstallOptions();
    void ApplyFixedAxis(bool x, double maxLinear);

    qint32 m_timer = -1;
    qint32 m_ticks = 0;
    qint32 m_position = 0;
    QList<qint32> m_sequence;
    bool m_paused = false;
    QList<QAction*> m_menuActions;
};
