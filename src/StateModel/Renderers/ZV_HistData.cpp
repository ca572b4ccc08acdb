// The one-parameter histogram record: its registration, occupied-bin limits, the staining scale
// and the staining statistics of two records.

#include "StateModel/Renderers/ZV_HistData.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CUtils.h"

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_HistData, CData);

ZV_REGISTER_PROPERTY_KEY(CZV_HistData::kCellTypeIdKey, "HD_CellTypeID", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CZV_HistData::kZoneIndexIdKey, "HD_ZoneIndexID", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_HistData::kClusterGroupIdKey, "HD_ClusterGroupID", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CZV_HistData::kClusterValueKey, "HD_ClusterValue", PropertyType::UnsignedInteger64,
                         quint64(0));

namespace {

// The factor that turns the distance from a normal distribution's median to a quartile into its
// standard deviation.
constexpr double kQuartileToSD = 1.4826;

struct Quartiles
{
    double q1 = 0.0, median = 0.0, q3 = 0.0, height = 0.0;
};

Quartiles QuartilesOf(const QList<double>& bins)
{
    const int last = int(bins.size()) - 1;
    Quartiles q;
    q.q1 = HistogramPercentileOfReals(bins, 0, last, 0.25);
    q.median = HistogramPercentileOfReals(bins, 0, last, 0.5, &q.height);
    q.q3 = HistogramPercentileOfReals(bins, 0, last, 0.75);
    return q;
}

double HeightAt(const QList<double>& bins, double position)
{
    return CUtils::InterpolateTable(position, bins.constData(), int(bins.size()), 0.0, double(bins.size() - 1));
}

double SumOf(const QList<double>& bins, qint32 first, qint32 last)
{
    first = std::max(first, 0);
    last = std::min(last, qint32(bins.size()) - 1);
    double sum = 0.0;
    for (qint32 i = first; i <= last; ++i)
        sum += bins[i];
    return sum;
}

}  // namespace

CZV_HistData::CZV_HistData()
{
    SetUpRecord();
}

CZV_HistData::CZV_HistData(const QString& name, const QString& description) : CData(name, description)
{
    SetUpRecord();
}

CZV_HistData::~CZV_HistData() = default;

void CZV_HistData::SetUpRecord()
{
    ClearStaining();
    ClearProperties();
    SetBoolProperty(kSerializeDataKey, false, kNotifyWhenKeyNotifies);
}

void CZV_HistData::ClearStaining()
{
    Assessed = false;
    MedianBin = MedianHeight = RobustSD = SDHeight = 0.0;
}

qint32 CZV_HistData::UsableBins() const
{
    if (!GetValues())
        return 0;
    const qint32 resolution = GetIntProperty(kXDataResolutionKey);
    return std::clamp(qint32(std::min<quint64>(GetElementCount(), quint64(std::max(resolution, 0)))), 0, resolution);
}

bool CZV_HistData::HasEvents() const
{
    const double* bins = GetValues();
    const qint32 n = UsableBins();
    for (qint32 i = 0; i < n; ++i)
        if (bins[i] > 0.0)
            return true;
    return false;
}

qint32 CZV_HistData::GetLowerBinLimit() const
{
    const double* bins = GetValues();
    const qint32 n = UsableBins();
    for (qint32 i = 0; i < n; ++i)
        if (bins[i] > 0.0)
            return std::max(i - 1, 0);
    return 0;
}

qint32 CZV_HistData::GetUpperBinLimit() const
{
    const qint32 top = GetIntProperty(kXDataResolutionKey) - 1;
    const double* bins = GetValues();
    const qint32 n = UsableBins();
    for (qint32 i = n - 1; i >= 0; --i)
        if (bins[i] > 0.0)
            return std::min(top, i + 1);
    return top;
}

double CZV_HistData::SumCounts() const
{
    const double* values = GetValues();
    if (!values)
        return 0.0;
    double sum = 0.0;
    for (quint64 i = 0; i < GetElementCount(); ++i)
        sum += values[i];
    return sum;
}

QList<double> CZV_HistData::BinList() const
{
    const qint32 n = UsableBins();
    return n > 0 ? QList<double>(GetValues(), GetValues() + n) : QList<double>();
}

QString CZV_HistData::GradeStaining(double beta)
{
    static const struct
    {
        double above;
        const char* text;
    } kScale[] = {
        {5.0, QT_TRANSLATE_NOOP("QObject", "Extremely Good")}, {3.0, QT_TRANSLATE_NOOP("QObject", "Very Good")},
        {2.0, QT_TRANSLATE_NOOP("QObject", "Good")},           {1.645, QT_TRANSLATE_NOOP("QObject", "Fairly Good")},
        {1.28, QT_TRANSLATE_NOOP("QObject", "Moderate")},      {1.0, QT_TRANSLATE_NOOP("QObject", "Fairly Moderate")},
        {0.75, QT_TRANSLATE_NOOP("QObject", "Fairly Weak")},   {0.5, QT_TRANSLATE_NOOP("QObject", "Weak")},
        {0.25, QT_TRANSLATE_NOOP("QObject", "Very Weak")},     {0.0, QT_TRANSLATE_NOOP("QObject", "Extremely Weak")},
    };
    for (const auto& step : kScale)
        if (beta > step.above)
            return QObject::tr(step.text);
    return QObject::tr("No Staining");
}

bool CZV_HistData::AssessStaining(const CZV_HistData* a, const CZV_HistData* b, StainingResult& result)
{
    result = StainingResult();
    if (!a || !b || !a->GetValues() || !b->GetValues() || a->GetElementCount() == 0)
        return false;
    const double sumA = a->SumCounts();
    const double sumB = b->SumCounts();
    const qint32 n = a->GetIntProperty(kXDataResolutionKey);
    if (!(sumA > 0.0) || !(sumB > 0.0) || n <= 0 || n != b->GetIntProperty(kXDataResolutionKey))
        return false;
    const QList<double> binsA = a->BinList();
    const QList<double> binsB = b->BinList();
    if (binsA.size() != n || binsB.size() != n)
        return false;

    const Quartiles qa = QuartilesOf(binsA);
    const Quartiles qb = QuartilesOf(binsB);
    result.medianA = qa.median;
    result.heightA = qa.height;
    result.medianB = qb.median;
    result.heightB = qb.height;

    // The lower median is the negative population; on a tie A is, as for the colours.
    const bool aNegative = qa.median <= qb.median;
    const Quartiles& neg = aNegative ? qa : qb;
    const Quartiles& pos = aNegative ? qb : qa;
    const double sdNeg = (neg.q3 - neg.median) * kQuartileToSD;
    const double sdPos = (pos.q1 - pos.median) * kQuartileToSD;
    result.sdA = aNegative ? sdNeg : sdPos;
    result.sdB = aNegative ? sdPos : sdNeg;
    result.sdHeightA = HeightAt(binsA, result.medianA + result.sdA);
    result.sdHeightB = HeightAt(binsB, result.medianB + result.sdB);

    const QList<double>& negBins = aNegative ? binsA : binsB;
    const QList<double>& posBins = aNegative ? binsB : binsA;
    result.cutPositive = CUtils::RoundToInt(HistogramPercentileOfReals(posBins, 0, n - 1, 0.05));
    result.cutNegative = CUtils::RoundToInt(HistogramPercentileOfReals(negBins, 0, n - 1, 0.95));
    const double oNeg = SumOf(negBins, result.cutPositive, n - 1) / (aNegative ? sumA : sumB);
    const double oPos = SumOf(posBins, 0, result.cutNegative - 1) / (aNegative ? sumB : sumA);
    result.averageOverlap = (oNeg + oPos) / 2.0;

    const double v = result.sdA * result.sdA + result.sdB * result.sdB;
    if (!(v > 0.0))
        return false;
    result.beta = std::fabs(result.medianB - result.medianA) / std::sqrt(v);
    result.grade = GradeStaining(result.beta);
    return true;
}

quint16 CZV_HistData::GetClassVersion() const
{
    return 1;
}

QPixmap CZV_HistData::GetClassIcon()
{
    return zv::ClassIcon<CZV_HistData>();
}

QString CZV_HistData::GetSourceFileName()
{
    return QStringLiteral("ZV_HistData");
}
