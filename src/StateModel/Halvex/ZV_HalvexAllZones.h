#pragma once
// The Halvex stages of a graph, its child "Halvex All Zones": one CZV_HalvexZone per stage of the
// cell type.  A stage takes part in a pass when it is active or it is the stage named "Total"
// (exactly); an inactive "Total" is counted, adjusted and reported but never adds to the cell
// type's events.  The container runs the finish pass over its stages (totals, the normal
// adjustment with its significance test, percents, information), the running statistics across
// files, the averaged display and the hit test, and keeps running statistics of the cell type's
// events.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CAllInformation;
class CZV_HalvexAllIncludedParameters;
class CZV_HalvexStat;
class CZV_HalvexZone;

class CZV_HalvexAllZones : public CSmartObject
{
    ZV_CLASS(CZV_HalvexAllZones)
    Q_DECLARE_TR_FUNCTIONS(CZV_HalvexAllZones)

public:
    static constexpr qint32 kHalvexAllZonesSumKey = zv::KeyIdOf("HalvexAllZonesSum");
    static constexpr qint32 kHalvexParameterKeyKey = zv::KeyIdOf("HalvexParameterKey");

    CZV_HalvexAllZones();
    CZV_HalvexAllZones(const QString& name, const QString& userName);
    ~CZV_HalvexAllZones() override;

    // Each stage that takes part recounts; the active ones' events are the cell type's events.
    double ComputeTotals();
    // Expected normal events, significance at pValue and, with adjust, the expected share of
    // every combination of degree 1 and up moved to the all-normal statistic.
    void ApplyNormalAdjustment(const CZV_HalvexAllIncludedParameters& allIncludedParameters, double pValue,
                               bool adjust);
    // The percents of every stage that takes part; answers the statistics of active stages with
    // at least one abnormal event (the graph's count of shown combinations).
    qint32 ComputePercents(bool sortByPercent);
    void AddInformation(const QString& sectionName, const QString& keyPrefix, CAllInformation* information,
                        bool allStatistics);
    void StoreValues();
    void ClearStatistics();
    void AddFileToStatistics(quint32 fileId);
    void ShowMeans();
    // Stages whose HalvexZoneActive property is on.
    qint32 CountActiveZones() const;
    CZV_HalvexStat* FindStatAt(double x, double y, bool onlySignificant) const;

    CZV_HalvexZone* GetZoneAt(qint32 index) const;
    // The stage named "Total", or null.
    CZV_HalvexZone* GetTotalZone() const;

    double GetCellTypeEvents() const { return m_cellTypeEvents; }
    // The reference of the pie scales, kept for the graph.
    double GetMaxScalePercent() const { return m_maxScalePercent; }
    void SetMaxScalePercent(double percent) { m_maxScalePercent = percent; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_HalvexAllZones"); }

private:
    void SetupProperties();

    double m_cellTypeEvents = 0.0;
    double m_maxScalePercent = 0.0;
};
