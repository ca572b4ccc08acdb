#pragma once
// The teaching animation of a cell-type page: a framed object whose frame holds its own property
// sheet, and whose balls (CZV_PSMAnimator) travel between the graphs the page already shows.  In
// "Synthesis" a ball chooses a state on the state-frequency graph, draws a value from each
// expression profile at that state, counts it in the one-parameter graph of the measurement and
// stores the values as one event of the model's "ListModeBuffer"; in "Analysis" the stored events
// are read back, newest first, a state is drawn from the profiles and counted in the
// state-frequency graph.  Five presets set the controls, explain themselves in a self-closing
// message and start.
//
// The object owns the settings (its eleven keys) and the route (ZV_DragPSMAnimationRoute.cpp);
// the balls keep only their station and values.  It is placed by documents, scripts and the class
// factory, one per canvas.  An object read from a document never starts by itself: only a change
// of PSMAnimate or PSMPresetAnimations made after reading starts or stops it.  Stopping retires
// every ball at once (a pending wait of a retired ball does nothing) and releases the profiles'
// classification state that the start prepared.
//
// Buffer writes are checked: a row outside the buffer's rows is neither written nor read (it
// reads as 0), a measurement beyond the buffer's columns is skipped.  A failed state draw is
// uniform over the cell type's states, never beyond them.  GUI thread only.

#include "Graphics/DragObjects/CDragContainer.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "SmartSystem/CPointer.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <vector>

class CAxisWidget;
class CCanvasWidget;
class CSmartListMode;
class CZV_AllCTParameterGraphs;
class CPlotsWidget;
class CZV_CellType;
class CZV_CellTypeParameter;
class CZV_Drag1PGraph;
class CZV_PSMAnimator;
class CZV_PlotCTStateAnimation;
class QPropertyAnimation;

class CZV_DragPSMAnimation : public CDragContainer
{
    Q_OBJECT
    ZV_CLASS(CZV_DragPSMAnimation)

public:
    static constexpr qint32 kAnimateKey = zv::KeyIdOf("PSMAnimate");
    static constexpr qint32 kSizeTypeKey = zv::KeyIdOf("PSMAnimatorSizeType");
    static constexpr qint32 kDurationKey = zv::KeyIdOf("PSMAnimatorDuration");
    static constexpr qint32 kStartDelayKey = zv::KeyIdOf("PSMAnimatorStartDelay");
    static constexpr qint32 kFinishDelayKey = zv::KeyIdOf("PSMAnimatorFinishDelay");
    static constexpr qint32 kNumberKey = zv::KeyIdOf("PSMAnimationNumber");
    static constexpr qint32 kStateKey = zv::KeyIdOf("PSMAnimatorState");
    static constexpr qint32 kStateSelectionKey = zv::KeyIdOf("PSMStateSelection");
    static constexpr qint32 kDirectionKey = zv::KeyIdOf("PSMDirection");
    static constexpr qint32 kBufferLocationKey = zv::KeyIdOf("PSMBufferLocation");
    static constexpr qint32 kPresetKey = zv::KeyIdOf("PSMPresetAnimations");
    // The eleven keys in sheet order.
    static const QList<qint32>& Keys();

    // Balls ask for their teaching animation with this request ("GetDragAnimation").
    static constexpr qint64 ANIMATION_REQUEST = s_commandBase + 0;
    static constexpr qint64 CELL_TYPE_REQUEST = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));

    enum Direction { Synthesis = 0, Analysis = 1 };
    enum Selection { Single = 0, Random = 1 };

    // One preset: the values it sets, in the order it sets them.
    struct Preset
    {
        int duration;
        int startDelay;
        int finishDelay;
        int number;
        int stateSelection;
        int state;
        int direction;
        int sizeType;
        int seconds;  // how long the explanation stays
    };
    // Presets 1 .. 5 (index 0 is preset 1).
    static const Preset& PresetValues(int preset);
    static QString PresetText(int preset);
    static QString PresetTitle();

    CZV_DragPSMAnimation();
    CZV_DragPSMAnimation(const QString& name, const QString& description);
    ~CZV_DragPSMAnimation() override;

    CZV_CellType* GetCellType() const;
    CSmartPropertyListTable* GetPropertySheet() const { return m_sheet.data(); }
    // The widget the balls move over: the page canvas the object lies on.
    QWidget* GetBallHost() const;
    bool IsRunning() const { return m_running; }
    bool HasStoredEvents() const { return m_eventsStored; }
    int GetHighestStoredRow() const { return m_highestRow; }
    // The leading balls (the object's children).
    QList<CZV_PSMAnimator*> GetAnimators() const;
    CZV_PlotCTStateAnimation* GetStateCounts() const { return m_stateCounts; }
    CSmartListMode* GetBuffer() const { return m_bufferGuard ? m_buffer : nullptr; }
    // The work array of the last state draw, one weight per state.
    const std::vector<double>& GetStateWeights() const { return m_weights; }
    // Seeds the draws of the route (the random sequence is the program's one sequence).
    static void SeedRandom(int seed);

    // The ball picture with the text in bold Arial 14 pt centred over it, on transparent ground.
    static QPixmap PaintAnimatorPixmap(const QPixmap& ball, const QString& text);
    // The side of a ball for PSMAnimatorSizeType: 50, 30, 10; any other value 50.
    static int BallSize(int sizeType);

    // --- The route ----------------------------------------------------------------------------
    // Runs the handler of the ball's station.
    void ContinueAnimator(CZV_PSMAnimator* animator);
    void OnStationStatePlot(CZV_PSMAnimator* a);
    void OnStationStatePlotTop(CZV_PSMAnimator* a);
    void OnStationProfile(CZV_PSMAnimator* a);
    void OnStationProfileEdge(CZV_PSMAnimator* a);
    void OnStationHistogram(CZV_PSMAnimator* a);
    void OnStationBuffer(CZV_PSMAnimator* a);
    // The state drawn for stored row r from the profiles whose MatchStatus is set; always within
    // 0 .. StateResolution - 1.
    int PickStateForStoredEvent(int row);
    // The first one-parameter frame on the page whose graph shows profile m; null when none.
    CZV_Drag1PGraph* FindHistogramFrame(int m) const;
    // The running flash animations (a test ends them).
    QList<QPropertyAnimation*> GetFlashAnimations() const;

    // --- Object model -------------------------------------------------------------------------
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    CDumbObject* CreateChild() override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 25248; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragPSMAnimation"); }

public slots:
    void OneAnimatorSynthesis();
    void ManyAnimatorsSynthesis();
    void ManyAnimatorsSynthesisRandom();
    void OneAnimatorAnalysis();
    void ManyAnimatorsAnalysis();

private:
    void Init();
    void RunPreset(int preset);
    void Start();
    void Stop();
    void ClearCounts();
    void Attach();
    QList<CZV_Drag1PGraph*> HistogramFrames() const;
    CCanvasWidget* PageCanvas() const;
    // The plots widget of profile graph m; null when there is none.
    CPlotsWidget* ProfilePlots(int m) const;
    CZV_CellTypeParameter* ProfileOf(int m) const;
    // Retires a ball, takes it out of the tree and deletes it later (it may be inside its own
    // signal); the object deletes the balls still waiting for that when it goes itself.
    void DeleteAnimator(CZV_PSMAnimator* a);

    // Route helpers (ZV_DragPSMAnimationRoute.cpp).
    int Size() const;
    int Duration() const;
    QPoint Map(const QWidget* from, QPoint p) const;
    bool StatePlotCorners(QPoint& t, QPoint& b) const;
    int StateX(int k, int s) const;
    int StatePlotMiddle(int s) const;
    bool ProfilePoint(int m, double xState, double yValue, QPointF& out) const;
    bool ProfileStateMean(int m, int k, double& mean, double& sd) const;
    QPoint FrameCorner() const;
    QPoint BufferCell(int c, int r, int s) const;
    void CountState(int k);
    void CountValue(CZV_Drag1PGraph* frame, double v);
    void Flash(CZV_PSMAnimator* a, const QRect& from, const QRect& to);
    void RunLeg(CZV_PSMAnimator* a, const QList<QPair<double, QRect>>& keys);
    void HideIfInstant(CZV_PSMAnimator* a);
    double ReadStored(int group, int row, int column) const;

    CPointer m_cellType;
    QPointer<CSmartPropertyListTable> m_sheet;
    QPointer<QWidget> m_statePlot;
    CZV_PlotCTStateAnimation* m_stateCounts = nullptr;
    CZV_AllCTParameterGraphs* m_profileGraphs = nullptr;
    QPointer<CAxisWidget> m_stateAxis;
    CSmartListMode* m_buffer = nullptr;
    CPointer m_bufferGuard;
    int m_highestRow = 0;
    bool m_eventsStored = false;
    int m_stateCount = 0;
    std::vector<double> m_weights;
    CNRPlus m_random;
    bool m_running = false;
    bool m_prepared = false;  // the profiles hold the classification state of the start
    QList<QPointer<QPropertyAnimation>> m_flashes;
    QList<QPointer<QObject>> m_retiredBalls;
};
