#pragma once
// The distribution of one list of measurement values on a display-transform scale: a histogram, a
// smoothed probability density and a table of quantiles with the variance of each.  Two analyses
// are compared quantile by quantile, which drives the search for the VLog beta that makes a
// sample's distribution match a reference's.
//
// The three tables travel in archives inside byte-array properties: PackTables fills them before
// the object is stored, UnpackTables turns them back into tables after reading and removes them.

#include "SmartSystem/CSmartObject.h"
#include "mathematics/CArray2D.h"

#include <QtCore/QList>

#include <vector>

class CSmartTransform;

class CHistogramAnalyses : public CSmartObject
{
    ZV_CLASS(CHistogramAnalyses)
    Q_DECLARE_TR_FUNCTIONS(CHistogramAnalyses)

public:
    static constexpr qint32 kNumBinsKey = zv::KeyIdOf("HA_NumBins");
    static constexpr qint32 kLowBndKey = zv::KeyIdOf("HA_LowBnd");
    static constexpr qint32 kHighBndKey = zv::KeyIdOf("HA_HighBnd");
    static constexpr qint32 kNumEventsKey = zv::KeyIdOf("HA_NumEvents");
    static constexpr qint32 kMaxNumEventsKey = zv::KeyIdOf("HA_MaxNumEvents");
    static constexpr qint32 kThresholdKey = zv::KeyIdOf("HA_Threshold");
    static constexpr qint32 kTrimFractionKey = zv::KeyIdOf("HA_TrimFraction");
    static constexpr qint32 kSmoothSDKey = zv::KeyIdOf("HA_SmoothSD");
    static constexpr qint32 kSmoothNumSDsKey = zv::KeyIdOf("HA_SmoothNumSDs");
    static constexpr qint32 kHistogramDataKey = zv::KeyIdOf("HA_HistogramData");
    static constexpr qint32 kProbHistDataKey = zv::KeyIdOf("HA_ProbHistData");
    static constexpr qint32 kProbBinsDataKey = zv::KeyIdOf("HA_ProbBinsData");
    static constexpr qint32 kBestBetaKey = zv::KeyIdOf("HA_BestBeta");
    static constexpr qint32 kShowProbHistogramKey = zv::KeyIdOf("HA_ShowProbHistogram");

    // The child that holds the transform of the analysed values.
    static QString TransformChildName() { return QStringLiteral("TransformLabel"); }

    CHistogramAnalyses();
    explicit CHistogramAnalyses(const QString& name);

    // Values in linear units, transformed with the transform (the first HA_MaxNumEvents of them);
    // false only without transform or values.
    bool SetData(const QList<double>& values, CSmartTransform* transform);
    // Values already on the transform scale: those at or above HA_Threshold are sorted and
    // analysed; false when a stage failed.
    bool SetTransformedData(const QList<double>& values);

    // The three stages over the sorted values.
    bool BuildHistogram(const std::vector<double>& sorted);
    bool SmoothHistogram();
    bool BuildQuantileTable(const std::vector<double>& sorted);

    // The mean squared difference of the quantiles (divided by this object's quantile variances
    // when weighted); 0 when the two cannot be compared.
    double CompareQuantiles(const CHistogramAnalyses* other, bool weighted) const;
    // With this object as the reference: the VLog beta (1 to 20) for which the sample, fed the
    // values, matches the reference best; sets it on the sample's transform and as HA_BestBeta and
    // answers the best comparison (0 when no beta could be compared).
    double FindBestBeta(const QList<double>& values, CHistogramAnalyses* sample, bool weighted);
    // The transform child takes over the source's settings.
    void SetTransform(CSmartTransform* source);
    CSmartTransform* GetTransformLabel() const;
    // The density table in the debugger output and, when asked for, in a dialog.
    void ShowProbHistogram(const QString& title, bool showDialog);
    // The text the dialog of ShowProbHistogram shows.
    QString ProbHistogramText() const;

    // The tables into, and back out of, their byte-array properties.
    void PackTables();
    void UnpackTables(int dataStreamVersion);

    const CArray2D<double>& GetHistogram() const { return m_histogram; }
    const CArray2D<double>& GetDensity() const { return m_density; }
    const CArray2D<double>& GetQuantiles() const { return m_quantiles; }

    void OnActionProperty(qint32 propertyId) override;
    void CopyFrom(CDumbObject* source) override;
    void CreateChildren() override;
    // Storing packs the tables into their properties; loading unpacks them once the children are in.
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpAnalyses();
    // The density at a value, interpolated between bin centres and ramped to 0 at the ends.
    double DensityAt(double q) const;

    CArray2D<double> m_histogram;
    CArray2D<double> m_density;
    CArray2D<double> m_quantiles;
};
