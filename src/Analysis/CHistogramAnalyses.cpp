#include "Analysis/CHistogramAnalyses.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CUtils.h"
#include "Utilities/TextDialog.h"
#include "mathematics/CStatistics.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <algorithm>
#include <cmath>
#include <limits>

ZV_REGISTER_CLASS(CHistogramAnalyses, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kNumBinsKey, "HA_NumBins", PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kLowBndKey, "HA_LowBnd", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kHighBndKey, "HA_HighBnd", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kNumEventsKey, "HA_NumEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kMaxNumEventsKey, "HA_MaxNumEvents", PropertyType::Integer, 50000);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kThresholdKey, "HA_Threshold", PropertyType::Real, 20.0);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kTrimFractionKey, "HA_TrimFraction", PropertyType::Real, 0.99);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kSmoothSDKey, "HA_SmoothSD", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kSmoothNumSDsKey, "HA_SmoothNumSDs", PropertyType::Real, 5.0);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kHistogramDataKey, "HA_HistogramData", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kProbHistDataKey, "HA_ProbHistData", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kProbBinsDataKey, "HA_ProbBinsData", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kBestBetaKey, "HA_BestBeta", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CHistogramAnalyses::kShowProbHistogramKey, "HA_ShowProbHistogram", PropertyType::Text, QString());

namespace {

constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;
// Rows 0 to 3 of column 2 of the histogram hold its low and high boundary, bin width and count.
constexpr int kMinimumBins = 4;
constexpr int kBetaSteps = 50;

// Captions and prompts, translated in the context of the class.
const zv::KeyCaption kKeyTexts[] = {
    {CHistogramAnalyses::kNumBinsKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Number of Bins"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses", "Enter the number of bins for the histograms (def=100)."), true},
    {CHistogramAnalyses::kLowBndKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Low Boundary"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses",
                       "Low boundary for histograms. If low and high are 0.0, then computes its own boundaries from the data."),
     true},
    {CHistogramAnalyses::kHighBndKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "High Boundary"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses",
                       "High boundary for histograms. If low and high are 0.0, then computes its own boundaries from the data."),
     true},
    {CHistogramAnalyses::kNumEventsKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Number of Events"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses", "Number of events in the data that creates the histograms and probability bins."),
     false},
    {CHistogramAnalyses::kMaxNumEventsKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Maximum Events"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses",
                       "Enter the maximum number of events accepted into this object from SetData.  -1: All events."),
     false},
    {CHistogramAnalyses::kThresholdKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Threshold"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses",
                       "Only admits transformed data that is equal or above threshold. Range i 0.0 to 100.0"),
     false},
    {CHistogramAnalyses::kTrimFractionKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Trim Fraction"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses", "Eliminates potential outliers at the high end of the data."), false},
    {CHistogramAnalyses::kSmoothSDKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Smoothing SD"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses", "Enter the SD for the smoothing routine. Increase for more smoothing."), true},
    {CHistogramAnalyses::kSmoothNumSDsKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Smoothing Num SDs"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses",
                       "Enter the number of SDs for the smoothing routine. Increase for more smoothing but slower smoothing."),
     true},
    {CHistogramAnalyses::kShowProbHistogramKey, QT_TRANSLATE_NOOP("CHistogramAnalyses", "Show Prob Hist"),
     QT_TRANSLATE_NOOP("CHistogramAnalyses", "Press to show all the probability histogram data."), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CHistogramAnalyses", kKeyTexts);
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CHistogramAnalyses::kShowProbHistogramKey)) {
        if (CPropertyCreateEditor* editor =
                CPropertyEditorFactory::CreateActionEditor(CHistogramAnalyses::tr("Show Prob Hist..."), true))
            descriptor->SetEditor(editor);
    }
}

// The table's elements, row by row, as a list of doubles in a data stream of Qt 4.2.
QByteArray PackTable(const CArray2D<double>& table)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_2);
    stream << table.ToList();
    return bytes;
}

// A list of doubles read back; empty when the bytes do not hold one.  The count is checked against
// the bytes there are before anything is allocated.
QList<double> UnpackList(const QByteArray& bytes, int version)
{
    QDataStream stream(bytes);
    stream.setVersion(version);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || qint64(count) * qint64(sizeof(double)) > bytes.size() - qint64(sizeof(count)))
        return {};
    QList<double> list;
    list.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        double v = 0;
        stream >> v;
        list.append(v);
    }
    if (stream.status() != QDataStream::Ok)
        return {};
    return list;
}

void UnpackTable(const QList<double>& list, CArray2D<double>& table)
{
    const qsizetype k = list.size();
    if (k <= 0 || k / 3 > std::numeric_limits<int>::max())
        return;
    if (!table.SetData(int(k / 3), 3))
        return;
    table.Zero();
    if (table.GetSize() == k)
        std::copy(list.cbegin(), list.cend(), table.GetData());
}

}  // namespace

// --- Construction ----------------------------------------------------------------------------------

CHistogramAnalyses::CHistogramAnalyses() : CSmartObject(QStringLiteral("HistogramAnalyses"), QString())
{
    SetUpAnalyses();
}

CHistogramAnalyses::CHistogramAnalyses(const QString& name) : CSmartObject(name, QString())
{
    SetUpAnalyses();
}

void CHistogramAnalyses::SetUpAnalyses()
{
    static CFirstConstruction described;
    described.Run(SetUpDescriptors);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kWhenFlagged);
    ClearProperties();
    for (const qint32 key : {kNumBinsKey, kLowBndKey, kHighBndKey, kSmoothSDKey, kSmoothNumSDsKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    for (const qint32 key : {kNumEventsKey, kMaxNumEventsKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    for (const qint32 key : {kThresholdKey, kTrimFractionKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kShowProbHistogramKey, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow);
}

void CHistogramAnalyses::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (!GetChild(TransformChildName()))
        AddChild(new CSmartTransform(TransformChildName(), 0, 10000, 100, 0, 100));
}

CSmartTransform* CHistogramAnalyses::GetTransformLabel() const
{
    return dynamic_cast<CSmartTransform*>(GetChild(TransformChildName()));
}

void CHistogramAnalyses::SetTransform(CSmartTransform* source)
{
    CSmartTransform* label = GetTransformLabel();
    if (!label) {
        label = new CSmartTransform(TransformChildName(), 0, 10000, 100, 0, 100);
        if (!AddChild(label)) {
            delete label;
            return;
        }
    }
    if (source)
        label->CopyFrom(source);
}

// --- Analysis ----------------------------------------------------------------------------------------

bool CHistogramAnalyses::SetData(const QList<double>& values, CSmartTransform* transform)
{
    if (!transform || values.isEmpty())
        return false;
    const qint32 limit = GetIntProperty(kMaxNumEventsKey);
    const qsizetype count = limit >= 0 && limit < values.size() ? qsizetype(limit) : values.size();

    std::vector<double> transformed(static_cast<std::size_t>(count));
    CTransformation* transformation = transform->AcquireTransformation();
    transformation->LinearToTransformedColumn(values.constData(), transformed.data(), transformed.size());
    transform->ReleaseTransformation();

    const double threshold = GetDoubleProperty(kThresholdKey);
    QList<double> kept;
    kept.reserve(count);
    for (const double v : transformed)
        if (v >= threshold)  // not-a-number fails the test too
            kept.append(v);
    SetTransformedData(kept);
    return true;
}

bool CHistogramAnalyses::SetTransformedData(const QList<double>& values)
{
    if (values.isEmpty())
        return false;
    const qint32 limit = GetIntProperty(kMaxNumEventsKey);
    const qsizetype count = limit > 0 && limit < values.size() ? qsizetype(limit) : values.size();
    const double threshold = GetDoubleProperty(kThresholdKey);
    std::vector<double> sorted;
    sorted.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        if (values[i] >= threshold)
            sorted.push_back(values[i]);
    SetIntProperty(kNumEventsKey, qint32(sorted.size()), kWhenFlagged);
    std::sort(sorted.begin(), sorted.end());
    return BuildHistogram(sorted) && SmoothHistogram() && BuildQuantileTable(sorted);
}

bool CHistogramAnalyses::BuildHistogram(const std::vector<double>& sorted)
{
    double lo = GetDoubleProperty(kLowBndKey);
    double hi = GetDoubleProperty(kHighBndKey);
    if (lo == 0 && hi == 0) {
        // Boundaries from the data: there must be data to take them from.
        if (sorted.empty())
            return false;
        lo = sorted.front();
        hi = sorted.back() + 1e-6;
    }
    const int n = GetIntProperty(kNumBinsKey);
    if (n < kMinimumBins || !(hi > lo) || !std::isfinite(hi - lo))
        return false;
    if (!m_histogram.SetData(n, 3))
        return false;
    m_histogram.Zero();
    const double width = (hi - lo) / n;
    for (int i = 0; i < n; ++i)
        m_histogram.At(i, 0) = lo + i * width + width / 2;
    for (const double v : sorted) {
        // Truncation toward 0: a value less than a bin below lo still counts in bin 0.
        const double position = (v - lo) / (hi - lo) * n;
        if (position > -1 && position < n)
            m_histogram.At(int(position), 1) += 1;
    }
    m_histogram.At(0, 2) = lo;
    m_histogram.At(1, 2) = hi;
    m_histogram.At(2, 2) = width;
    m_histogram.At(3, 2) = double(sorted.size());
    return true;
}

bool CHistogramAnalyses::SmoothHistogram()
{
    const int n = GetIntProperty(kNumBinsKey);
    if (n < 1 || m_histogram.GetRows() != n || m_histogram.GetCols() != 3)
        return false;
    std::vector<double> counts(static_cast<std::size_t>(n));
    std::vector<double> smoothed(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        counts[std::size_t(i)] = m_histogram.At(i, 1);
    CStatistics::SmoothArray(counts.data(), smoothed.data(), n, GetDoubleProperty(kSmoothSDKey),
                             GetDoubleProperty(kSmoothNumSDsKey), true);
    double sum = 0;
    for (const double v : smoothed)
        sum += v;
    const double width = n > 2 ? m_histogram.At(2, 2) : 0.0;
    const double area = sum * width;
    if (!(sum > 0) || !(width > 0))
        return false;
    m_density.CopyFrom(m_histogram);
    for (int i = 0; i < n; ++i)
        m_density.At(i, 1) = smoothed[std::size_t(i)] / area;
    return true;
}

double CHistogramAnalyses::DensityAt(double q) const
{
    const int n = GetIntProperty(kNumBinsKey);
    if (n < kMinimumBins || m_density.GetRows() != n || m_density.GetCols() != 3)
        return 0;
    const double lo = m_density.At(0, 2);
    const double hi = m_density.At(1, 2);
    if (!(lo < hi) || q < lo || q >= hi)
        return 0;
    const double t = (q - lo) * n / (hi - lo);
    if (t < 0.5)
        return 2 * t * m_density.At(0, 1);
    if (t >= n - 0.5)
        return 2 * (n - t) * m_density.At(n - 1, 1);
    const double shifted = t - 0.5;
    const int j = int(std::floor(shifted));
    const double weight = shifted - j;
    if (weight == 0)
        return m_density.At(j, 1);
    return m_density.At(j, 1) * (1 - weight) + m_density.At(j + 1, 1) * weight;
}

bool CHistogramAnalyses::BuildQuantileTable(const std::vector<double>& sorted)
{
    const std::size_t m = sorted.size();
    const int n = GetIntProperty(kNumBinsKey);
    if (m == 0 || n <= 0)
        return false;
    if (!m_quantiles.SetData(n, 3))
        return false;
    const double c = double(m) / (n + 1);
    for (int i = 0; i < n; ++i) {
        const double p = (i + 1) * c;
        const double f = p / double(m);
        const std::size_t k = std::min(std::size_t(p), m - 1);
        const double q = k + 1 < m ? sorted[k] + (sorted[k + 1] - sorted[k]) * (p - double(k)) : sorted[k];
        const double d = DensityAt(q);
        m_quantiles.At(i, 0) = f;
        m_quantiles.At(i, 1) = q;
        m_quantiles.At(i, 2) = d > 0 ? f * (1 - f) / (double(m) * d * d) : 0.0;
    }
    return true;
}

double CHistogramAnalyses::CompareQuantiles(const CHistogramAnalyses* other, bool weighted) const
{
    if (!other || other->m_quantiles.GetRows() != m_quantiles.GetRows() || m_quantiles.GetCols() != 3
        || other->m_quantiles.GetCols() != 3)
        return 0;
    double sum = 0;
    int rows = 0;
    for (int i = 0; i < m_quantiles.GetRows(); ++i) {
        const double weight = weighted ? m_quantiles.At(i, 2) : 1.0;
        if (!(weight > 0))
            continue;
        const double diff = m_quantiles.At(i, 1) - other->m_quantiles.At(i, 1);
        sum += diff * diff / weight;
        ++rows;
    }
    return rows > 0 ? sum / rows : 0.0;
}

double CHistogramAnalyses::FindBestBeta(const QList<double>& values, CHistogramAnalyses* sample, bool weighted)
{
    CSmartTransform* reference = GetTransformLabel();
    CSmartTransform* sampleTransform = sample ? sample->GetTransformLabel() : nullptr;
    if (values.isEmpty() || !reference || !sampleTransform
        || reference->GetIntProperty(CSmartTransform::kTransformTypeKey) != CTransformation::VLog)
        return 0;
    sampleTransform->CopyTransform(reference);

    // The values the sample analyses (the first HA_MaxNumEvents), sorted once: a VLog transform
    // keeps their order, so each beta's transformed values come out sorted as the analysis needs
    // them (they are sorted again should rounding have swapped neighbours).  The sample ends as
    // SetData would leave it for the same values.
    const qint32 limit = sample->GetIntProperty(kMaxNumEventsKey);
    const qsizetype count = limit >= 0 && limit < values.size() ? qsizetype(limit) : values.size();
    std::vector<double> linear(values.begin(), values.begin() + count);
    std::sort(linear.begin(), linear.end());
    std::vector<double> transformed(linear.size());
    std::vector<double> kept;
    kept.reserve(linear.size());
    const double threshold = sample->GetDoubleProperty(kThresholdKey);

    // A failed comparison (0) says nothing about its beta and is passed over.
    double chosen = 1;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kBetaSteps; ++i) {
        const double beta = 1 + 19.0 * i / (kBetaSteps - 1);
        sampleTransform->SetDoubleProperty(CSmartTransform::kVLogBetaKey, beta, kWhenFlagged);
        const CTransformation* transformation = sampleTransform->AcquireTransformation();
        transformation->LinearToTransformedColumn(linear.data(), transformed.data(), transformed.size());
        sampleTransform->ReleaseTransformation();
        kept.clear();
        for (const double v : transformed)
            if (v >= threshold)  // not-a-number fails the test too
                kept.push_back(v);
        if (!std::is_sorted(kept.begin(), kept.end()))
            std::sort(kept.begin(), kept.end());
        if (!kept.empty()) {
            sample->SetIntProperty(kNumEventsKey, qint32(kept.size()), kWhenFlagged);
            if (sample->BuildHistogram(kept) && sample->SmoothHistogram())
                sample->BuildQuantileTable(kept);
        }
        const double d = CompareQuantiles(sample, weighted);
        CUtils::DebugPrintf("\nb: %0.4f x2: %0.4f", beta, d);
        if (d > 0 && d < best) {
            best = d;
            chosen = beta;
        }
    }
    sampleTransform->SetDoubleProperty(CSmartTransform::kVLogBetaKey, chosen, kWhenFlagged);
    SetDoubleProperty(kBestBetaKey, chosen, kWhenFlagged);
    return std::isfinite(best) ? best : 0.0;
}

// --- Showing -----------------------------------------------------------------------------------------

QString CHistogramAnalyses::ProbHistogramText() const
{
    QString text = QStringLiteral("Bin \t Prob\r\n");
    for (int i = 0; i < m_density.GetRows() && m_density.GetCols() == 3; ++i)
        text += QStringLiteral("%1\t%2\t\r\n")
                    .arg(m_density.At(i, 0), 0, 'f', 6)
                    .arg(m_density.At(i, 1), 0, 'f', 6);
    text += QStringLiteral("\r\n");
    return text;
}

void CHistogramAnalyses::ShowProbHistogram(const QString& title, bool showDialog)
{
    CUtils::DebugPrintf("\nTitle: %s", title.toLocal8Bit().constData());
    const int n = GetIntProperty(kNumBinsKey);
    if (m_density.GetRows() != n || m_density.GetCols() != 3 || n < kMinimumBins)
        return;
    CUtils::DebugPrintf("\nShow ProbHistogram");
    CUtils::DebugPrintf("\n%0.4f_%0.4f", m_density.At(0, 2), m_density.At(1, 2));
    CUtils::DebugPrintf("\n%0.4f_%d", m_density.At(2, 2), int(m_density.At(3, 2)));
    CUtils::DebugPrintf("\n");
    for (int i = 0; i < n; ++i)
        CUtils::DebugPrintf("\n%0.6f %0.6f", m_density.At(i, 0), m_density.At(i, 1));
    if (!showDialog)
        return;
    zv::ShowTextDialog(title, ProbHistogramText());
}

void CHistogramAnalyses::OnActionProperty(qint32 propertyId)
{
    CSmartObject::OnActionProperty(propertyId);
    if (propertyId != kShowProbHistogramKey)
        return;
    CUtils::DebugPrintf("\nShow Prob Histogram");
    ShowProbHistogram(tr("Probability Histogram"), true);
}

// --- Copies and archives -----------------------------------------------------------------------------

void CHistogramAnalyses::CopyFrom(CDumbObject* source)
{
    CSmartObject::CopyFrom(source);
    if (auto* other = dynamic_cast<CHistogramAnalyses*>(source); other && other != this) {
        m_histogram.CopyFrom(other->m_histogram);
        m_density.CopyFrom(other->m_density);
        m_quantiles.CopyFrom(other->m_quantiles);
    }
}

void CHistogramAnalyses::PackTables()
{
    SetByteArrayProperty(kHistogramDataKey, PackTable(m_histogram), kWhenFlagged);
    SetByteArrayProperty(kProbHistDataKey, PackTable(m_density), kWhenFlagged);
    SetByteArrayProperty(kProbBinsDataKey, PackTable(m_quantiles), kWhenFlagged);
}

void CHistogramAnalyses::UnpackTables(int dataStreamVersion)
{
    UnpackTable(UnpackList(GetByteArrayProperty(kHistogramDataKey), dataStreamVersion), m_histogram);
    UnpackTable(UnpackList(GetByteArrayProperty(kProbHistDataKey), dataStreamVersion), m_density);
    UnpackTable(UnpackList(GetByteArrayProperty(kProbBinsDataKey), dataStreamVersion), m_quantiles);
    RemoveProperty(kHistogramDataKey);
    RemoveProperty(kProbHistDataKey);
    RemoveProperty(kProbBinsDataKey);
}

void CHistogramAnalyses::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsStoring())
        PackTables();
}

void CHistogramAnalyses::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    // The XML form has no data stream; its byte arrays were packed in the archive's own version.
    const QDataStream* stream = archive.GetDataStream();
    UnpackTables(stream ? stream->version() : int(CArchive::kStreamVersion));
}

QPixmap CHistogramAnalyses::GetClassIcon()
{
    return zv::ClassIcon<CHistogramAnalyses>();
}

QString CHistogramAnalyses::GetSourceFileName()
{
    return QStringLiteral("HistogramAnalyses");
}
