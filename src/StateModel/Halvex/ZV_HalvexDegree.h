#pragma once
// One degree of a Halvex stage: the child "Degree<j>" of a CZV_HalvexZone holding one
// CZV_HalvexStat per combination of exactly j abnormal markers (degree 0 holds the all-normal
// statistic alone).  It keeps the degree's events, the events left after the normal adjustment,
// its percents of the stage and the cell type, running statistics of its percent of the stage, its
// position on the plot (mid x: the stage's column, mid y: j + 0.5), the scale of its pie and the
// square in which the painting last drew the pie, which the hit test reads.
//
// The passes work on the cached fields; StoreValues writes them into the properties and LoadValues
// reads them back (also after the degree was read from an archive).  GUI thread only.

#include "SmartSystem/CSmartObject.h"
#include "StateModel/Halvex/HalvexCombination.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRectF>

#include <cstdint>

class CAllInformation;
class CZV_HalvexStat;

class CZV_HalvexDegree : public CSmartObject
{
    ZV_CLASS(CZV_HalvexDegree)
    Q_DECLARE_TR_FUNCTIONS(CZV_HalvexDegree)

public:
    static constexpr qint32 kHalvexDegreeMidXKey = zv::KeyIdOf("HalvexDegreeMidX");
    static constexpr qint32 kHalvexDegreeMidYKey = zv::KeyIdOf("HalvexDegreeMidY");
    static constexpr qint32 kHalvexDegreeSumKey = zv::KeyIdOf("HalvexDegreeSum");
    static constexpr qint32 kHalvexDegreePcntKey = zv::KeyIdOf("HalvexDegreePcnt");
    static constexpr qint32 kHalvexDegreePcntOfCellTypeKey = zv::KeyIdOf("HalvexDegreePcntOfCellType");
    static constexpr qint32 kHalvexDegreeScaleKey = zv::KeyIdOf("HalvexDegreeScale");

    // Statistics of this share of their degree or less take no room in the pie.
    static constexpr double kSmallestSlice = 0.01;

    CZV_HalvexDegree();
    CZV_HalvexDegree(const QString& name, const QString& userName);
    ~CZV_HalvexDegree() override;

    // Scale 1; a statistic per record of the map in key order (found by name, or made with the
    // palette colour of the key's low 32 bits), each set from its record; statistics of
    // combinations that are gone are deleted; events, adjusted events and percent of stage 0.
    void BuildStatistics(bool keepEvents, const CZV_HalvexCombinationMap& combinations);
    // Adds count events to the statistic of that name; null (and nothing counted) without one.
    CZV_HalvexStat* IncrementEvents(const QString& statName, double count = 1.0);
    // IncrementEvents of every record of the map with its count, counts[key] (keys from codes up
    // count nothing), in one walk over the statistics instead of a look-up by name per record.
    void IncrementAllEvents(const CZV_HalvexCombinationMap& combinations, const std::uint64_t* counts, quint64 codes);
    // Events = the statistics' events (each statistic's abnormal events set to its events);
    // adjusted events = events.
    double RecountEvents();
    // Percents of the stage and the cell type, each statistic's percents, then the statistics
    // ordered by percent of degree (largest first) or by label (ascending).  *shown counts the
    // statistics with an abnormal event when the stage is active.
    void ComputePercents(double cellTypeEvents, double zoneEvents, bool sortByPercent, bool zoneActive, qint32* shown);
    void AddInformation(const QString& section, const QString& zonePrefix, CAllInformation* information,
                        bool allStatistics, bool totalZone);
    void StoreValues();
    void LoadValues();
    void ClearStatistics();
    void AddFileToStatistics(quint32 fileId);
    void ApplyMeans(double cellTypeMean, double zoneMeanEvents);
    // The statistic whose slice holds the point, or null (slices from 12 o'clock clockwise).
    CZV_HalvexStat* FindStatAt(double x, double y, bool onlySignificant) const;

    CZV_HalvexStat* GetStatAt(qint32 index) const;
    void SetPieRect(const QRectF& rect) { m_pieRect = rect; }
    QRectF GetPieRect() const { return m_pieRect; }
    void ClearRect() { m_pieRect = QRectF(); }

    // --- Cached fields ---
    double events = 0.0;
    double adjustedEvents = 0.0;
    double percentOfStage = 0.0;
    double percentOfCellType = 0.0;
    double scale = 1.0;
    double midX = 0.0;
    double midY = 0.0;

    void SetupEditor(CEditSmart* editor) override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_HalvexDegree"); }

private:
    void SetupProperties();

    QRectF m_pieRect;
};
