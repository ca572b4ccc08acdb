#pragma once
// The Halvex graph of one cell type: for each active stage (a column on X) and each number of
// abnormal markers (a row on Y) one pie of the combinations of low and high markers, drawn by its
// option set CZV_HalvexAllPlots ("AllPlots" of the plots canvas), which keeps one
// CZV_PlotParamHalvexGraph per expression profile of the cell type.
//
// The analysis itself lives in the graph's two children "Halvex All Included Parameters" and
// "Halvex All Zones" and is run by the three data passes: the prepare pass rebuilds the included
// measurements, the two keys and the stages; the accumulate pass classes every event of the cell
// type and writes its combination code into the graph's own column of the packet's "ClusterIDs"
// group (the host's cluster ID, CZV_DragHalvexGraph); the finish pass computes expected counts,
// significance, percents and the information entries.  No pass runs at all in optimisation mode,
// while the model's graphics are off (an automatic analysis is fitting) or while the cell type is
// disabled.
//
// The axes are "Active Stages" (0 .. number of active stages) and "Number of Abnormal Markers";
// each rescale brings the per-measurement plots in step with the profiles (found by Name, moved
// with their options when the profiles were reordered) and scales the pies.  A graph whose
// column moved (a host before it was deleted) sends its animated statistics again, so the cell
// type's animation entries carry the new "Cluster Offset".  GUI thread only.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"

#include <QtCore/QList>
#include <QtCore/QPoint>

class CZV_DragHalvexGraph;
class CZV_HalvexAllIncludedParameters;
class CZV_HalvexAllPlots;
class CZV_HalvexAllZones;
class CZV_HalvexStat;
struct CZV_HalvexOptions;

class CZV_HalvexGraph : public CZV_CellTypeGraph
{
    Q_OBJECT
    ZV_CLASS(CZV_HalvexGraph)

public:
    static constexpr qint32 kHalvexFilterKeyKey = zv::KeyIdOf("HalvexFilterKey");
    static constexpr qint32 kHalvexParameterKeyKey = zv::KeyIdOf("HalvexParameterKey");
    static constexpr qint64 MODEL_NOTIFICATION = MODEL_REQUEST + 1;
    static constexpr qint64 CELL_TYPE_CHANGED = CELL_TYPE_REQUEST + 2;
    static constexpr qint64 CELL_TYPE_PHASE = CELL_TYPE_REQUEST + 9;
    static constexpr qint64 STAT_MESSAGE = zv::CommandBaseOf(zv::ClassIdOf("CZV_HalvexStat"));
    // Model notifications.
    static constexpr qint32 kMeasurementRenamed = 4097;
    static constexpr qint32 kPreparePass = 4101;
    static constexpr qint32 kEventPass = 4102;
    static constexpr qint32 kFinishPass = 4103;
    static constexpr qint32 kEnterOptimization = 4104;
    static constexpr qint32 kLeaveOptimization = 4105;
    static constexpr qint32 kStatisticsCleared = 4107;
    static constexpr qint32 kFileAddedToStatistics = 4108;
    static constexpr qint32 kStatisticsApplied = 4109;
    // Animation phases the cell type notifies.
    static constexpr qint32 kAnimationEnded = 4096;
    static constexpr qint32 kAnimationHold = 4097;
    static constexpr qint32 kAnimationShow = 4098;
    // The most measurements included, and while HalvexFirstTime holds.
    static constexpr qint32 kMeasurementLimit = 8;
    static constexpr qint32 kFirstTimeLimit = 3;

    CZV_HalvexGraph();
    CZV_HalvexGraph(QWidget* parent, const QString& name, const QString& description);
    ~CZV_HalvexGraph() override;

    Q_INVOKABLE CZV_CellType* GetCellType() const { return CZV_CellTypeGraph::GetCellType(); }
    Q_INVOKABLE void SetCellType(CZV_CellType* cellType) { CZV_CellTypeGraph::SetCellType(cellType); }
    // "%1_ID%2_Halvex" from the cell type's UserName and the host's position; graph and host.
    Q_INVOKABLE void UpdateUserName();

    // --- Children and state ----------------------------------------------------------------------
    CZV_HalvexAllIncludedParameters* GetAllIncludedParameters() const;
    CZV_HalvexAllZones* GetAllZones() const;
    CZV_HalvexAllPlots* GetHalvexOptions() const;
    CZV_DragHalvexGraph* GetHost() const;
    void SetHost(CZV_DragHalvexGraph* host);
    // The stages whose HalvexZoneActive is set; 0 without the stages.
    qint32 CountActiveZones() const;
    // The parent's Name, or the graph's own Name and "_Parent" without a parent.
    QString GetHostName() const;
    bool IsDataReady() const { return m_dataReady; }
    qint32 GetClusterOffset() const { return m_clusterOffset; }
    qint32 GetCombinationCount() const { return m_combinationCount; }
    qint32 GetAnimationPhase() const { return m_phase; }
    bool IsCleanedUp() const { return m_cleanedUp; }
    // The options as the analysis reads them.
    CZV_HalvexOptions AnalysisOptions() const;

    // --- Analysis -------------------------------------------------------------------------------
    // Whether a data pass may run: not optimising, graphics on, cell type linked and enabled.
    bool PassesAllowed() const;
    // Refreshes the included measurements and the two keys; true when the stages must be rebuilt.
    bool BuildIncludedParameters();
    void BuildZones(bool rebuild);
    void RefreshPlotData() override;
    void ProcessPlotEvents() override;
    void FinishPlotData() override;

    // --- Axes and hit test ------------------------------------------------------------------------
    void RescaleAxes() override;
    void SetupAxes();
    // The segment under a point in global screen coordinates; null where there is none.  The
    // pies' squares are stored in the plots canvas's drawing coordinates, so the point is
    // compared there.
    CZV_HalvexStat* FindSegmentAt(const QPoint& global) const;
    // The tool tip of a segment: its label, the alias in parentheses and the three figures.
    QString SegmentToolTip(const CZV_HalvexStat* stat) const;

    // --- Tools and menu ---------------------------------------------------------------------------
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;
    const QList<QAction*>& GetMenuActions() const { return m_menuActions; }
    void CleanUpWidget() override;
    void RestoreCleanUpWidget() override;

    // --- Object model -----------------------------------------------------------------------------
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void CreateChildren() override;
    void OnFinishAdd() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void EditSegments();
    void EditAllIncludedParameters();
    void EditAllZones();
    void TurnOffAllAnimations();
    void AddHalvexCombinationsToDatabase();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void InitProperties();
    void InstallOptions();
    void RepaintCanvas();
    // Sends every animated statistic's animation again (its column moved).
    void ResendAnimations();

    CPointer m_host;
    bool m_dataReady = false;
    qint32 m_clusterOffset = -1;
    qint32 m_combinationCount = 0;
    qint32 m_phase = kAnimationEnded;
    bool m_cleanedUp = false;
    QList<QAction*> m_menuActions;
    QPoint m_menuPoint;
};
