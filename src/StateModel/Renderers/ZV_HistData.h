#pragma once
// The record of one histogram of the one-parameter graph: a one-dimensional CData of
// XDataResolution bin counts with its own X transform (bin k covers [k, k + 1) on its first scale
// range), four keys that say which events it counts, and the marks a staining assessment leaves
// for the histogram renderer.  The record shows no properties in any editor and never writes its
// bins to an archive: they are recounted at every refresh.
//
// The staining statistics compare two records by robust measures: medians and quartiles read off
// the bins (the histogram percentile of CUtils), standard deviations from the quartile facing the
// other population (x 1.4826), the strictly standardised mean difference beta with its grade, and
// the average overlap frequency of the two populations beyond each other's 5 % tails.  Records
// without counts, of different resolutions, or whose robust deviations are both 0 are not
// assessed.  GUI thread only.

#include "Data/CData.h"

class CZV_HistData : public CData
{
    ZV_CLASS(CZV_HistData)
    Q_DECLARE_TR_FUNCTIONS(CZV_HistData)

public:
    static constexpr qint32 kCellTypeIdKey = zv::KeyIdOf("HD_CellTypeID");
    static constexpr qint32 kZoneIndexIdKey = zv::KeyIdOf("HD_ZoneIndexID");
    static constexpr qint32 kClusterGroupIdKey = zv::KeyIdOf("HD_ClusterGroupID");
    static constexpr qint32 kClusterValueKey = zv::KeyIdOf("HD_ClusterValue");

    // What the staining assessment of two records A and B finds; every field 0 or empty until set.
    struct StainingResult
    {
        double medianA = 0.0, medianB = 0.0;      // in bins
        double heightA = 0.0, heightB = 0.0;      // counts at the medians
        double sdA = 0.0, sdB = 0.0;              // robust SDs in bins, signed towards the other
        double sdHeightA = 0.0, sdHeightB = 0.0;  // counts at median + SD
        double beta = 0.0;
        QString grade;
        double averageOverlap = 0.0;  // 0 .. 1
        qint32 cutPositive = 0;       // bin of the positive population's 5th percentile
        qint32 cutNegative = 0;       // bin of the negative population's 95th percentile
    };

    CZV_HistData();
    CZV_HistData(const QString& name, const QString& description);
    ~CZV_HistData() override;

    // Some bin below XDataResolution (and inside the block) holds more than 0.
    bool HasEvents() const;
    // One bin below the first occupied bin, not below 0; 0 when none is occupied.
    qint32 GetLowerBinLimit() const;
    // One bin above the last occupied bin, not above XDataResolution - 1; XDataResolution - 1 when
    // none is occupied.
    qint32 GetUpperBinLimit() const;
    // The sum of every element of the block; 0 without one.
    double SumCounts() const;
    // The bins below XDataResolution that the block holds, as a list.
    QList<double> BinList() const;

    // The grade text of a beta: the first of "Extremely Good" (> 5) ... "Extremely Weak" (> 0),
    // "No Staining" for 0 and below (and for NaN).
    static QString GradeStaining(double beta);
    // Compares two records: false when either is missing or empty, their resolutions differ or
    // both robust SDs are 0 (the fields computed up to that point stay set).
    static bool AssessStaining(const CZV_HistData* a, const CZV_HistData* b, StainingResult& result);

    // The marks of the last successful assessment (never saved).
    bool Assessed = false;
    double MedianBin = 0.0;
    double MedianHeight = 0.0;
    double RobustSD = 0.0;  // signed towards the other population
    double SDHeight = 0.0;
    void ClearStaining();

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpRecord();
    // The number of bins that the block holds below XDataResolution.
    qint32 UsableBins() const;
};
