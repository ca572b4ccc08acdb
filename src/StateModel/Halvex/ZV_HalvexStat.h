#pragma once
// The statistic of one combination of abnormal markers (one pie segment) in one degree of one
// Halvex stage, named by the combination's key in decimal.  It keeps the combination's counts
// (all events, the normal events expected by chance, the events left after the normal
// adjustment), its percents of the degree, the stage and the cell type, the significance flag,
// running statistics of its percent of the cell type over the files of a series (with a trend),
// an optional alias and its animation settings.
//
// During a refresh the passes work on the cached fields; CommitToProperties writes them into the
// properties, LoadFromProperties reads them back.  The animation message (numbered with the
// class's command base) rises through the degree and the stage, which stamps its position, to
// the graph.  GUI thread only.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Halvex/HalvexCombination.h"

#include <QtCore/QCoreApplication>

class CAllInformation;

class CZV_HalvexStat : public CSmartObject
{
    ZV_CLASS(CZV_HalvexStat)
    Q_DECLARE_TR_FUNCTIONS(CZV_HalvexStat)

public:
    static constexpr qint32 kHalvexStatLabelKey = zv::KeyIdOf("HalvexStatLabel");
    static constexpr qint32 kStatAliasKey = zv::KeyIdOf("StatAlias");
    static constexpr qint32 kHalvexStatEventsKey = zv::KeyIdOf("HalvexStatEvents");
    static constexpr qint32 kHalvexStatAbnormalEventsKey = zv::KeyIdOf("HalvexStatAbnormalEvents");
    static constexpr qint32 kHalvexNormProbKey = zv::KeyIdOf("HalvexNormProb");
    static constexpr qint32 kHalvexStatNormalEventsKey = zv::KeyIdOf("HalvexStatNormalEvents");
    static constexpr qint32 kHalvexStatAnimateKey = zv::KeyIdOf("HalvexStatAnimate");
    static constexpr qint32 kHalvexStatAnimateColorKey = zv::KeyIdOf("HalvexStatAnimateColor");
    static constexpr qint32 kHalvexStatPcntOfDegreeKey = zv::KeyIdOf("HalvexStatPcntOfDegree");
    static constexpr qint32 kHalvexStatPcntOfZoneKey = zv::KeyIdOf("HalvexStatPcntOfZone");
    static constexpr qint32 kHalvexStatPcntOfCellTypeKey = zv::KeyIdOf("HalvexStatPcntOfCellType");
    static constexpr qint32 kStatActiveKey = zv::KeyIdOf("StatActive");
    static constexpr qint32 kHalvexStatAddStatToInfoKey = zv::KeyIdOf("HalvexStatAddStatToInfo");
    static constexpr qint32 kStatTrendKey = zv::KeyIdOf("StatTrend");
    static constexpr qint32 kHalvexStatCombinationKeyKey = zv::KeyIdOf("HalvexStatCombinationKey");
    static constexpr qint32 kHalvexAbnormalFlagKey = zv::KeyIdOf("HalvexAbnormalFlag");
    static constexpr qint32 kStatLastTrendKey = zv::KeyIdOf("StatLastTrend");
    static constexpr qint32 kStatLastPcntOfCellTypeKey = zv::KeyIdOf("StatLastPcntOfCellType");

    // The animation message sent up the tree (parameter -1).
    static constexpr qint64 ANIMATE = s_commandBase + 0;

    CZV_HalvexStat();
    CZV_HalvexStat(const QString& name, const QString& userName);
    // A statistic that is animating turns its animation off (when it leaves its degree, or else
    // when it is destroyed).
    ~CZV_HalvexStat() override;

    // Takes over the record's identity (probability, key, label, StatActive) and clears the
    // counts, the percents and the flag; the events stay with keepEvents.
    void SetFromCombination(bool keepEvents, const CZV_HalvexCombination& record);
    // The three percents of the abnormal events (0 for a non-positive divisor); the percent of
    // degree is written to its property at once.  Adds 1 to *shown when countCombinations and at
    // least one abnormal event.
    void ComputePercents(double cellTypeEvents, double stageEvents, double degreeEvents, bool countCombinations,
                         qint32* shown);
    // The averaged display: counts and percents from the mean percent of the cell type.
    void ApplyMean(double cellTypeEvents, double stageEvents, double degreeEvents);
    // Adds the percent of the cell type to the running statistics (with the trend); nothing while
    // StatActive is off.
    void AddToStatistics(quint32 fileId);
    void ClearStatistics();
    void LoadFromProperties();
    void CommitToProperties();
    // The information entries under prefix + "_" + label; "_PercentZone" only without
    // noStagePercent, the running statistics only with a count.
    void AddToInformation(const QString& section, const QString& prefix, CAllInformation* information,
                          bool noStagePercent);
    // Fills the message packet and sends the animation message.
    void SendAnimation(bool on);
    const CDataTransfer& GetMessagePacket() const { return m_message; }

    // --- Cached fields, used directly by the degree, the stages container and the stage ---
    double events = 0.0;
    quint64 combinationKey = 0;
    double normalEvents = 0.0;
    double normalProbability = 0.0;
    double abnormalEvents = 0.0;
    double normalShare = 0.0;
    double percentOfDegree = 0.0;
    double percentOfStage = 0.0;
    double percentOfCellType = 0.0;
    bool abnormalFlag = false;
    QString label;
    QString alias;

    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnRemoveFromParent() override;
    void CreateAllCommunications() override;
    void ProcessObject(CDataTransfer* packet) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_HalvexStat"); }
    void OnChildrenSerialized(CArchive& archive) override;

private:
    void SetUpStat();

    CDataTransfer m_message;
    bool m_animationEnded = false;  // the "off" message was sent on leaving the degree
};
