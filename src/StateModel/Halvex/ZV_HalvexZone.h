#pragma once
// The Halvex stage of one stage of the cell type: a child of the graph's "Halvex All Zones",
// named like the cell-type stage (the first is "Total"), linked to it and holding one degree
// "Degree<j>" per number of abnormal markers j = 0 .. n.  It keeps its normal and abnormal sums
// and percents, running statistics of its percent of the cell type over the files of a series,
// passes every stage-level request down to its degrees and stamps its statistics' animation
// messages with its position among its siblings.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Halvex/HalvexCombination.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>

class CAllInformation;
class CZV_CellTypeZone;
class CZV_HalvexDegree;
class CZV_HalvexStat;

class CZV_HalvexZone : public CSmartObject
{
    ZV_CLASS(CZV_HalvexZone)
    Q_DECLARE_TR_FUNCTIONS(CZV_HalvexZone)

public:
    static constexpr qint32 kHalvexZoneActiveKey = zv::KeyIdOf("HalvexZoneActive");
    static constexpr qint32 kHalvexZoneSumAbnormalKey = zv::KeyIdOf("HalvexZoneSumAbnormal");
    static constexpr qint32 kHalvexZoneSumNormalKey = zv::KeyIdOf("HalvexZoneSumNormal");
    static constexpr qint32 kHalvexZonePcntKey = zv::KeyIdOf("HalvexZonePcnt");
    static constexpr qint32 kHalvexZonePcntAbnormalOfZoneKey = zv::KeyIdOf("HalvexZonePcntAbnormalOfZone");
    static constexpr qint32 kHalvexZonePcntAbnormalOfCellTypeKey = zv::KeyIdOf("HalvexZonePcntAbnormalOfCellType");

    // The Name of the stage that covers all events of the cell type.
    static QString TotalName() { return QStringLiteral("Total"); }

    CZV_HalvexZone();
    CZV_HalvexZone(const QString& name, const QString& userName);
    ~CZV_HalvexZone() override;

    // HalvexZoneActive and the cached flag = active, the link, the stage's UserName; sums and
    // percents 0.
    void Setup(CZV_CellTypeZone* stage, bool active);
    // A new "Degree<d>" with statistics for the map (no kept counts), mid x = x, mid y = d + 0.5.
    CZV_HalvexDegree* AddDegree(qint32 d, double x, const CZV_HalvexCombinationMap& combinations);
    // The same for the existing "Degree<d>"; null (and nothing done) without it.
    CZV_HalvexDegree* UpdateDegree(qint32 d, double x, bool keepEvents, const CZV_HalvexCombinationMap& combinations);
    // Normal sum = degree 0's events, abnormal sum = the others'; answers both.
    double SumEvents();
    void ComputePercents(double cellTypeEvents, bool sortByPercent, qint32* shown);
    void AddToInformation(const QString& section, const QString& prefix, CAllInformation* information,
                          bool allStatistics);
    void ClearStatistics();
    void AddToStatistics(quint32 fileId);
    void ApplyMeans(double cellTypeEvents);
    void LoadFromProperties();
    void CommitToProperties();
    CZV_HalvexStat* FindStatAt(double x, double y, bool onlySignificant) const;
    // Zeroes the pie squares of degrees 1 .. n.
    void ClearDegreeRects();
    CZV_CellTypeZone* GetStage() const;
    // The statistics with a non-blank alias (with onlyAbove, of more than 0.01 % of their degree).
    void CollectNamedStats(QList<CZV_HalvexStat*>& list, bool onlyAbove) const;
    // The statistics of more than 0.01 % of their degree with at least `minimum` events.
    void CollectStatsWithEvents(qint32 minimum, QList<CZV_HalvexStat*>& list) const;

    CZV_HalvexDegree* GetDegreeAt(qint32 index) const;
    bool IsTotal() const { return GetName() == TotalName(); }

    // --- Cached fields ---
    double abnormalSum = 0.0;
    double normalSum = 0.0;
    double percentOfCellType = 0.0;
    double abnormalPercentOfStage = 0.0;
    double abnormalPercentOfCellType = 0.0;
    bool active = false;

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_HalvexZone"); }

private:
    void SetUpZone();

    CPointer m_stage;
};
