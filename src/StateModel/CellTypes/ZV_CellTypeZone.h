#pragma once
// One stage of a cell type: a stretch of its progression axis between a start and an end, each
// either a plain state value or linked to a control definition point by its object path.  The
// stage list "All_CT_Zones" holds the stages; its first member "Total" spans the whole axis.
//
// The stage keeps a cache of its span on the state-index axis (start and end converted with the
// cell type's StateResolution / StateDynamicRange and clamped to 0 .. StateResolution) and of its
// active flag; the stage list answers "which stage holds this state index" from that cache alone,
// so lookups during classification touch no property.  UpdateStateRange refreshes the cache.
//
// A linked end follows its point: UpdateStateValues (before every analysis, and when a link or
// a mid-point switch changes) copies the point's "State" value into the stage's state value, or,
// with the mid-point switch, the middle between it and the point before it in its profile.  The
// links are guarded pointers, so a deleted point leaves the stage with its last state value.

#include "CompactListModeSystem/CRowColumn.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

#include <QtCore/QCoreApplication>

class CRunningMedian;
class CZV_CellType;
class CZV_ParameterDefinitionPoint;

class CZV_CellTypeZone : public CDumbObject
{
    ZV_CLASS(CZV_CellTypeZone)
    Q_DECLARE_TR_FUNCTIONS(CZV_CellTypeZone)

public:
    static constexpr qint32 kAdjustEndToMidPointKey = zv::KeyIdOf("AdjustEndToMidPoint");
    static constexpr qint32 kAdjustStartToMidPointKey = zv::KeyIdOf("AdjustStartToMidPoint");
    static constexpr qint32 kEndDefPointNameKey = zv::KeyIdOf("EndDefPointName");
    static constexpr qint32 kEndDefPointPathKey = zv::KeyIdOf("EndDefPointPath");
    static constexpr qint32 kEndStateValueKey = zv::KeyIdOf("EndStateValue");
    static constexpr qint32 kStageInfoUnitNameKey = zv::KeyIdOf("StageInfoUnitName");
    static constexpr qint32 kStartDefPointNameKey = zv::KeyIdOf("StartDefPointName");
    static constexpr qint32 kStartDefPointPathKey = zv::KeyIdOf("StartDefPointPath");
    static constexpr qint32 kStartStateValueKey = zv::KeyIdOf("StartStateValue");
    static constexpr qint32 kZoneActiveKey = zv::KeyIdOf("ZoneActive");
    static constexpr qint32 kZoneColorKey = zv::KeyIdOf("ZoneColor");
    static constexpr qint32 kZoneLabelFontKey = zv::KeyIdOf("ZoneLabelFont");
    static constexpr qint32 kZoneLabelPositionKey = zv::KeyIdOf("ZoneLabelPosition");
    static constexpr qint32 kZoneMinimumPurityKey = zv::KeyIdOf("ZoneMinimumPurity");
    static constexpr qint32 kZoneNumberOfEventsKey = zv::KeyIdOf("ZoneNumberOfEvents");
    static constexpr qint32 kZoneParamIntensityStatsKey = zv::KeyIdOf("ZoneParamIntensityStats");
    static constexpr qint32 kZonePcntOfCellTypeEventsKey = zv::KeyIdOf("ZonePcntOfCellTypeEvents");
    static constexpr qint32 kZonePcntOfTotalEventsKey = zv::KeyIdOf("ZonePcntOfTotalEvents");
    static constexpr qint32 kZoneShowKey = zv::KeyIdOf("ZoneShow");
    static constexpr qint32 kZoneStagePercentHighKey = zv::KeyIdOf("ZoneStagePercentHigh");
    static constexpr qint32 kZoneStagePercentLowKey = zv::KeyIdOf("ZoneStagePercentLow");
    static constexpr qint32 kZoneStagePercentSDKey = zv::KeyIdOf("ZoneStagePercentSD");
    static constexpr qint32 kZoneStageSeparationKey = zv::KeyIdOf("ZoneStageSeparation");
    static constexpr qint32 kZoneStatHighestValueKey = zv::KeyIdOf("ZoneStatHighestValue");
    static constexpr qint32 kZoneStatLastFileIDKey = zv::KeyIdOf("ZoneStatLastFileID");
    static constexpr qint32 kZoneStatLastValueKey = zv::KeyIdOf("ZoneStatLastValue");
    static constexpr qint32 kZoneStatLowestValueKey = zv::KeyIdOf("ZoneStatLowestValue");
    static constexpr qint32 kZoneStatMeanKey = zv::KeyIdOf("ZoneStatMean");
    static constexpr qint32 kZoneStatNumberKey = zv::KeyIdOf("ZoneStatNumber");
    static constexpr qint32 kZoneStatPreviousHighestValueKey = zv::KeyIdOf("ZoneStatPreviousHighestValue");
    static constexpr qint32 kZoneStatPreviousLowestValueKey = zv::KeyIdOf("ZoneStatPreviousLowestValue");
    static constexpr qint32 kZoneStatSDKey = zv::KeyIdOf("ZoneStatSD");
    static constexpr qint32 kZoneStatSumValueKey = zv::KeyIdOf("ZoneStatSumValue");
    static constexpr qint32 kZoneStatSumValueSqrKey = zv::KeyIdOf("ZoneStatSumValueSqr");
    static constexpr qint32 kZoneSynthesizedEventsKey = zv::KeyIdOf("ZoneSynthesizedEvents");

    // Names of the information sections that hold analysed values and the true values of
    // synthesised data.
    static constexpr const char* kAllAnalyzedValuesSection = "All Analyzed Values";
    static constexpr const char* kAllSynthesizedTruthValuesSection = "All Synthesized Truth Values";

    CZV_CellTypeZone();
    CZV_CellTypeZone(const QString& name, const QString& description);

    // Each stores one key with the notify type given.
    void SetStartDefPointPath(const QString& path, quint32 notificationType);
    void SetStartDefPointName(const QString& name, quint32 notificationType);
    void SetEndDefPointPath(const QString& path, quint32 notificationType);
    void SetEndDefPointName(const QString& name, quint32 notificationType);

    // Refreshes the cached span and active flag from StartStateValue, EndStateValue and
    // ZoneActive, converted with the owning cell type's resolution and dynamic range (the stage's
    // grandparent).  Outside a cell type the values are taken as they are.
    void UpdateStateRange();

    bool IsCachedActive() const { return m_cachedActive; }
    double CachedStart() const { return m_cachedStart; }
    double CachedEnd() const { return m_cachedEnd; }

    // Re-reads the linked definition points into StartStateValue and EndStateValue (with the
    // mid-point rule: halfway to the point before, when there is one) and refreshes the cache.
    void UpdateStateValues();
    // The start (end) definition point, resolved from its path when none is held; null when none.
    CZV_ParameterDefinitionPoint* GetStartDefinitionPoint();
    CZV_ParameterDefinitionPoint* GetEndDefinitionPoint();
    // The owning cell type, asked for up the tree; null outside one.
    CZV_CellType* GetCellType() const;

    void SetStageInfoUnitName(const QString& text, quint32 notificationType);
    // Running statistics of the stage width across files: reset, and add the current file's width
    // (a repeat of the last file replaces its value).  Always true.
    void ResetRunningStatistics();
    bool AddRunningStatisticsValue(qint32 fileId);
    // The per-measurement intensity accumulators of the last analysis.
    void ClearIntensityStats();
    QList<CRunningMedian*>& IntensityStats() { return m_intensityStats; }
    qint32 GetEventCounter() const { return m_eventCounter; }
    void SetEventCounter(qint32 count) { m_eventCounter = count; }
    // The editor's lists: "None" and " " first, then every point of every profile of the model.
    const QStringList& GetPointNames() const { return m_pointNames; }
    const QStringList& GetPointPaths() const { return m_pointPaths; }
    // The modal dialog of a new stage's name and colour.
    void EditCommonProperties();

    // --- Statistics tree ----------------------------------------------------------------------------
    // One depth of the tree: a cluster-ID column of the packet and the statistics (combination
    // key, alias) that split the stage's events at that depth, as a Halvex graph gives them.
    struct StatisticLevel
    {
        qint32 clusterColumn = -1;
        QList<QPair<qint64, QString>> statistics;
    };
    // Writes the shared tree context from the model's packet and list-mode engine, locks the
    // packet twice (released by FinalizeStatistics) and rebuilds the tree from the levels of the
    // Halvex graphs shown for the cell type.  Nothing (and the tree not ready) without cell type,
    // model, packet, engine, information object or the batch system's "Batch File Columns".
    void BuildStatisticsTree();
    // The same with the levels given, in the order the graphs are met.
    void BuildStatisticsTree(const QList<StatisticLevel>& levels);
    // Counts every packet event of the cell type that lies in this stage down the tree.
    void RecomputeStatistics();
    // Shares [low, high) out over the tree, prepares the leaves for draws and releases the
    // packet locks of the build.
    void FinalizeStatistics(double low, double high);
    // Fills one synthesised event's measurements from the tree; nothing unless row >= 0,
    // count > 0, 0 <= stateValue < the cell type's StateDynamicRange, rows given and group >= 0.
    void SynthesizeEventValues(qint32 row, qint32 count, double stateValue, CRowColumn::RowTable rows, qint32 group);
    CZV_ZoneStat& GetStatisticsRoot() { return m_statisticsRoot; }
    bool IsStatisticsTreeReady() const { return m_treeReady; }

    ~CZV_CellTypeZone() override;
    void CreateAllCommunications() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    // Fills the point lists, gives the two name keys their choices and lets the state values run
    // to the cell type's StateDynamicRange.
    void PrepareEditProperties(CEditProperties* dialog) override;
    void OnEditFinished() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetDescription() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CellTypeZone"); }

private:
    void SetUpStage();
    CZV_ParameterDefinitionPoint* ResolvePoint(const QString& path) const;
    // The state value of a linked point, with the mid-point rule when asked for.
    static double StateOfPoint(CZV_ParameterDefinitionPoint* point, bool midPoint);
    void StateValueItemsTop(double top);

    bool m_cachedActive = true;
    double m_cachedStart = 0.0;
    double m_cachedEnd = 100.0;
    mutable CPointer m_cellType;
    CPointer m_startPoint;
    CPointer m_endPoint;
    qint32 m_eventCounter = 0;
    QStringList m_pointNames;
    QStringList m_pointPaths;
    QList<CRunningMedian*> m_intensityStats;

    // --- Statistics tree
    void ShowTreeStatus(const QString& text);
    // Gives back the packet locks a build still holds.
    void ReleaseTreeLocks();
    CZV_ZoneStat m_statisticsRoot;
    bool m_treeReady = false;
    CPointer m_treePacket;
    qint32 m_treeLocks = 0;
};
