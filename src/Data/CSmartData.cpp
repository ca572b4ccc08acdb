#include "Data/CSmartData.h"

#include "Utilities/CUtils.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/Truncation.h"

#include <algorithm>
#include <cmath>
#include <vector>

ZV_REGISTER_CLASS(CSmartData, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kProjectionTypeKey, "ProjectionType", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSumValueKey, "SumValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kLowScaleKey, "LowScale", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kHighScaleKey, "HighScale", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSumValueOffEdgeKey, "SumValueOffEdge", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kHighScaleOffEdgeKey, "HighScaleOffEdge", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kXMedianKey, "XMedian", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kYMedianKey, "YMedian", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kZMedianKey, "ZMedian", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSmoothSumValueKey, "SmoothSumValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSmoothLowScaleKey, "SmoothLowScale", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSmoothHighScaleKey, "SmoothHighScale", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSmoothSumValueOffEdgeKey, "SmoothSumValueOffEdge", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSmoothHighScaleOffEdgeKey, "SmoothHighScaleOffEdge", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSmoothSpanKey, "SmoothSpan", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartData::kSmoothMKey, "SmoothM", PropertyType::Integer, 1);

CSmartData::CSmartData()
{
    m_raw = new CData(QStringLiteral("Raw Data"), QString());
    m_smooth = new CData(QStringLiteral("Smooth Data"), QString());
    // The two data objects are children from the start, so that the child list owns them
    // whether or not this object ever joins a tree.
    // Fixed children: a document read without them keeps them.
    m_raw->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    m_smooth->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    CreateChildren();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetIntProperty(kSmoothSpanKey, 6, kSilent);
    SetIntProperty(kSmoothMKey, 2, kSilent);
}

CSmartData::~CSmartData() = default;

void CSmartData::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (m_raw && IndexOfChild(m_raw) < 0)
        AddChild(m_raw);
    if (m_smooth && IndexOfChild(m_smooth) < 0)
        AddChild(m_smooth);
}

QString CSmartData::GetSourceFileName()
{
    return QStringLiteral("Data");
}

void CSmartData::MatchDimensions(int x, int y, int z)
{
    // Data without block carry resolutions of 1; a request for 1 x 1 x 1 must still size them.
    if (m_raw->HasData() && x == m_raw->GetIntProperty(CData::kXDataResolutionKey)
        && y == m_raw->GetIntProperty(CData::kYDataResolutionKey) && z == m_raw->GetIntProperty(CData::kZDataResolutionKey))
        return;
    m_xProjection.clear();
    m_yProjection.clear();
    m_zProjection.clear();
    m_projected = false;
    m_smoothed = false;
    for (qint32 key : {kSumValueKey, kSumValueOffEdgeKey, kXMedianKey, kYMedianKey, kZMedianKey, kSmoothSumValueKey,
                       kSmoothSumValueOffEdgeKey})
        SetDoubleProperty(key, 0.0, kNotifyWhenKeyNotifies);
    for (qint32 key : {kLowScaleKey, kHighScaleKey, kHighScaleOffEdgeKey, kSmoothLowScaleKey, kSmoothHighScaleKey,
                       kSmoothHighScaleOffEdgeKey})
        SetIntProperty(key, 0, kNotifyWhenKeyNotifies);
    m_raw->SetDimensions(x, y, z);
    m_smooth->SetDimensions(x, y, z);
    Notify(DATA_CHANGED, kNotifyPlain, nullptr);
}

void CSmartData::Clear()
{
    m_raw->ClearData();
    m_smooth->ClearData();
}

double** CSmartData::GetRawRows()
{
    return m_raw->GetRows();
}

double** CSmartData::GetSmoothRows()
{
    if (!m_smoothed)
        Smooth();
    return m_smooth->GetRows();
}

// --- Statistics -------------------------------------------------------------------------------

CSmartData::BlockStatistics CSmartData::StatisticsOf(const CData& data)
{
    BlockStatistics s;
    const double* values = data.GetValues();
    if (!values)
        return s;
    const int dimensions = data.GetAllocatedDimensions();
    const int nx = data.GetAllocatedX();
    const int ny = dimensions >= 2 ? data.GetAllocatedY() : 1;
    const int nz = dimensions >= 3 ? data.GetAllocatedZ() : 1;
    s.minimum = s.maximum = values[0];
    // An index is off the edge when it lies in 1 .. size - 2 on every used axis.
    auto inside = [](int index, int size) { return index >= 1 && index <= size - 2; };
    const double* v = values;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k, ++v) {
                const double value = *v;
                s.total += value;
                s.minimum = std::min(s.minimum, value);
                s.maximum = std::max(s.maximum, value);
                if (inside(i, nx) && (dimensions < 2 || inside(j, ny)) && (dimensions < 3 || inside(k, nz))) {
                    s.offEdgeSum += value;
                    s.offEdgeMaximum = std::max(s.offEdgeMaximum, value);
                }
            }
        }
    }
    return s;
}

void CSmartData::ComputeRawStatistics()
{
    if (GetIntProperty(kProjectionTypeKey) == 0)
        Project(false);
    const BlockStatistics s = StatisticsOf(*m_raw);
    SetDoubleProperty(kSumValueKey, s.total, kNotifyWhenKeyNotifies);
    SetIntProperty(kLowScaleKey, zv::TruncateToInt(s.minimum), kNotifyWhenKeyNotifies);
    SetIntProperty(kHighScaleKey, zv::TruncateToInt(s.maximum), kNotifyWhenKeyNotifies);
    SetDoubleProperty(kSumValueOffEdgeKey, s.offEdgeSum, kNotifyWhenKeyNotifies);
    SetIntProperty(kHighScaleOffEdgeKey, zv::TruncateToInt(s.offEdgeMaximum), kNotifyWhenKeyNotifies);

    const int dimensions = m_raw->GetAllocatedDimensions();
    auto median = [this](qint32 key, const QList<double>& projection, int size) {
        if (!projection.isEmpty())
            SetDoubleProperty(key, CUtils::HistogramPercentile(projection, 0, size - 1, 0.5), kNotifyWhenKeyNotifies);
    };
    if (dimensions >= 1)
        median(kXMedianKey, m_xProjection, m_raw->GetAllocatedX());
    if (dimensions >= 2)
        median(kYMedianKey, m_yProjection, m_raw->GetAllocatedY());
    if (dimensions >= 3)
        median(kZMedianKey, m_zProjection, m_raw->GetAllocatedZ());
}

void CSmartData::ComputeSmoothStatistics()
{
    const BlockStatistics s = StatisticsOf(*m_smooth);
    SetDoubleProperty(kSmoothSumValueKey, s.total, kNotifyWhenKeyNotifies);
    SetIntProperty(kSmoothLowScaleKey, zv::TruncateToInt(s.minimum), kNotifyWhenKeyNotifies);
    SetIntProperty(kSmoothHighScaleKey, CUtils::RoundToInt(s.maximum + 0.5), kNotifyWhenKeyNotifies);
    SetDoubleProperty(kSmoothSumValueOffEdgeKey, s.offEdgeSum, kNotifyWhenKeyNotifies);
    SetIntProperty(kSmoothHighScaleOffEdgeKey, CUtils::RoundToInt(s.offEdgeMaximum + 0.5), kNotifyWhenKeyNotifies);
}

bool CSmartData::Project(bool fromSmooth)
{
    if (GetIntProperty(kProjectionTypeKey) != 0)
        return false;
    const CData& data = fromSmooth ? *m_smooth : *m_raw;
    m_projected = true;
    m_xProjection.clear();
    m_yProjection.clear();
    m_zProjection.clear();
    const double* values = data.GetValues();
    if (!values)
        return true;
    const int dimensions = data.GetAllocatedDimensions();
    const int nx = data.GetAllocatedX();
    const int ny = dimensions >= 2 ? data.GetAllocatedY() : 1;
    const int nz = dimensions >= 3 ? data.GetAllocatedZ() : 1;
    m_xProjection.fill(0.0, nx);
    if (dimensions >= 2)
        m_yProjection.fill(0.0, ny);
    if (dimensions >= 3)
        m_zProjection.fill(0.0, nz);
    const double* v = values;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k, ++v) {
                m_xProjection[i] += *v;
                if (dimensions >= 2)
                    m_yProjection[j] += *v;
                if (dimensions >= 3)
                    m_zProjection[k] += *v;
            }
        }
    }
    return true;
}

// --- Smoothing --------------------------------------------------------------------------------

void CSmartData::FilterLine(double* first, int n, qint64 stride, const std::vector<double>& coefficients, int span)
{
    // Positions are replaced at once, so that later positions of the pass read the smoothed
    // values below them.
    for (int p = 0; p < n; ++p) {
        double s = 0.0;
        for (int o = -span; o <= span; ++o) {
            const int at = std::clamp(p + o, 0, n - 1);
            s += coefficients[std::size_t(o + span)] * first[qint64(at) * stride];
        }
        first[qint64(p) * stride] = std::max(s, 0.0);
    }
}

void CSmartData::FilterAdjacentLines(double* first, int n, qint64 stride, int count,
                                     const std::vector<double>& coefficients, int span, std::vector<double>& sums)
{
    // Position by position over all the lines, the sums of one position side by side: every line
    // adds its products in the order FilterLine does and reads the smoothed values below it.
    sums.resize(std::size_t(std::max(count, 0)));
    double* s = sums.data();
    for (int p = 0; p < n; ++p) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int o = -span; o <= span; ++o) {
            const double w = coefficients[std::size_t(o + span)];
            const double* source = first + qint64(std::clamp(p + o, 0, n - 1)) * stride;
            for (int k = 0; k < count; ++k)
                s[k] += w * source[k];
        }
        double* target = first + qint64(p) * stride;
        for (int k = 0; k < count; ++k)
            target[k] = std::max(s[k], 0.0);
    }
}

std::vector<double> CSmartData::SmoothingCoefficients(int span, int order)
{
    span = std::max(span, 0);
    // Coefficients by offset, -span .. +span.  The routine hands them out in wrap-around order:
    // offset 0 first, then -1 .. -span, then +span .. +1.
    const int np = 2 * span + 1;
    std::vector<double> coefficients(std::size_t(np), 0.0);
    double* c = CNRPlus::AllocVector(1, np);
    CNRPlus nr;
    bool usable = nr.SavitzkyGolayCoefficients(c, np, span, span, 0, order);
    if (usable) {
        coefficients[std::size_t(span)] = c[1];
        for (int o = 1; o <= span; ++o) {
            coefficients[std::size_t(span - o)] = c[1 + o];
            coefficients[std::size_t(span + o)] = c[np - o + 1];
        }
        usable = std::all_of(coefficients.cbegin(), coefficients.cend(), [](double v) { return std::isfinite(v); });
    }
    CNRPlus::FreeVector(c, 1);
    if (!usable) {
        // Arguments the routine refuses (reported by it) leave the smoothed data a plain copy of
        // the raw data.
        std::fill(coefficients.begin(), coefficients.end(), 0.0);
        coefficients[std::size_t(span)] = 1.0;
    }
    return coefficients;
}

void CSmartData::Smooth()
{
    m_smooth->CopyFrom(m_raw);
    const int span = std::max(GetIntProperty(kSmoothSpanKey), 0);
    const std::vector<double> coefficients = SmoothingCoefficients(span, GetIntProperty(kSmoothMKey));

    if (double* values = m_smooth->GetValues()) {
        const int dimensions = m_smooth->GetAllocatedDimensions();
        const int nx = m_smooth->GetAllocatedX();
        const int ny = dimensions >= 2 ? m_smooth->GetAllocatedY() : 1;
        const int nz = dimensions >= 3 ? m_smooth->GetAllocatedZ() : 1;
        const qint64 strideX = qint64(ny) * nz;
        // Along x for every (y, z), then along y for every (x, z), then along z.  Up to two axes
        // the lines of a pass are filtered side by side: along x they lie next to each other, and
        // along y they do so in a transposed copy.
        if (dimensions <= 2) {
            std::vector<double> sums;
            FilterAdjacentLines(values, nx, ny, ny, coefficients, span, sums);
            if (dimensions == 2) {
                std::vector<double> transposed(std::size_t(nx) * std::size_t(ny));
                for (int i = 0; i < nx; ++i)
                    for (int j = 0; j < ny; ++j)
                        transposed[std::size_t(j) * std::size_t(nx) + std::size_t(i)] = values[qint64(i) * ny + j];
                FilterAdjacentLines(transposed.data(), ny, nx, nx, coefficients, span, sums);
                for (int i = 0; i < nx; ++i)
                    for (int j = 0; j < ny; ++j)
                        values[qint64(i) * ny + j] = transposed[std::size_t(j) * std::size_t(nx) + std::size_t(i)];
            }
        } else {
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    FilterLine(values + qint64(j) * nz + k, nx, strideX, coefficients, span);
            for (int i = 0; i < nx; ++i)
                for (int k = 0; k < nz; ++k)
                    FilterLine(values + qint64(i) * strideX + k, ny, nz, coefficients, span);
            for (int i = 0; i < nx; ++i)
                for (int j = 0; j < ny; ++j)
                    FilterLine(values + qint64(i) * strideX + qint64(j) * nz, nz, 1, coefficients, span);
        }
        m_smooth->NotifyDataChanged();
    }
    m_smoothed = true;
    ComputeSmoothStatistics();
}
