// The run sequence of the map engine: Run, the preparation, the input normalisation, the thread
// rule and the release of the work arrays.

#include "StateModel/Maps/CSmartTSNE.h"

#include "Utilities/ParallelProcessing.h"
#include "SmartSystem/CCommonInterface.h"
#include "StateModel/Maps/CGradientThread.h"
#include "StateModel/Maps/CSPTreeCell.h"
#include "StateModel/Maps/CSearchNNThread.h"
#include "StateModel/Maps/CSimilarityThread.h"
#include "StateModel/Maps/CSmartVpTree.h"
#include "StateModel/Maps/CSymmetrizeThread.h"
#include "StateModel/Maps/CtSNE_Progress.h"
#include "StateModel/Maps/TsneRandom.h"
#include "Utilities/UserAbort.h"
#include "mathematics/CMatrix.h"
#include "mathematics/CRunningMedian.h"

#include <QtCore/QFile>
#include <QtWidgets/QStatusBar>

#include <algorithm>
#include <cmath>

namespace {

// Bytes the system could still hand out (MemAvailable); -1 when it does not say.
qint64 AvailableMemoryBytes()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith("MemAvailable:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            bool ok = false;
            const qint64 kb = parts.size() >= 2 ? parts[1].toLongLong(&ok) : 0;
            return ok ? kb * 1024 : -1;
        }
    }
    return -1;
}

template <typename E>
bool Allocate(CArray2D<E>& array, qint32 rows, qint32 cols, E fill)
{
    if (!array.SetData(rows, cols) || !array.GetData())
        return false;
    std::fill(array.GetData(), array.GetData() + array.GetSize(), fill);
    array.SetValid(true);
    return true;
}

}  // namespace

bool CSmartTSNE::EnoughMemoryFor(qint64 bytes) const
{
    const qint64 available = AvailableMemoryBytes();
    return available < 0 || bytes <= available;
}

// --- Run ------------------------------------------------------------------------------------------

qint32 CSmartTSNE::Run(bool forceRandomStart)
{
    if (Running) {
        ReportError(kAlreadyRunning);
        return kAlreadyRunning;
    }
    const std::shared_ptr<bool> alive = m_alive;
    Running = true;
    SendMessage(BUSY_STATE, 1, nullptr);

    const qint32 prepared = Prepare(forceRandomStart);
    if (prepared != 0) {
        ReportError(prepared);
        if (!*alive)
            return prepared;
        SendMessage(BUSY_STATE, 0, nullptr);
        Running = false;
        return prepared;
    }

    qint32 code = 0;
    try {
        code = RunPhases(forceRandomStart);
    } catch (...) {
        if (!*alive)
            return kUnknownError;
        ReportError(kUnknownError);
        ReleaseWorkMemory(false);
        SendMessage(BUSY_STATE, 0, nullptr);
        Running = false;
        return kUnknownError;
    }
    if (code == kEngineDeleted || !*alive)
        return kUserInterrupted;

    const bool hasResult = TemplateMapping ||
                           (XData.GetCols() > 0 && YData.GetCols() > 0 && Indices.GetRows() > 0 && m_n > 0);
    if (hasResult) {
        ReleaseWorkMemory(true);
        SetResult(kTotalTimeKey, m_runClock.elapsed() / 1000.0);
    }
    SendMessage(BUSY_STATE, 0, nullptr);
    Running = false;
    if (!hasResult && code == 0)
        return kUnknownError;
    return code;
}

qint32 CSmartTSNE::RunPhases(bool /*forceRandomStart*/)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (TemplateMapping) {
        TemplateMapping = false;
        QElapsedTimer clock;
        clock.start();
        const qint32 code = MapNewEvents(NewEvents, MappedEvents, OutlierScores, false);
        if (code != 0) {
            ReportError(code);
            return *alive ? code : kEngineDeleted;
        }
        ReportProgress(GetIntProperty(kMaxIterKey) - 1, 100.0f, 0.0f, false, true);
        if (!*alive)
            return kEngineDeleted;
        SetResult(kInterpolationTimeKey, clock.elapsed() / 1000.0);
        TemplateMapping = true;
        return 0;
    }
    if (IsUserAbortSet() || Interrupted) {
        Interrupted = true;
        ReportError(kUserInterrupted);
        return *alive ? kUserInterrupted : kEngineDeleted;
    }
    const qint32 similarities = ComputeSimilarities();
    if (!*alive)
        return kEngineDeleted;
    if (similarities != 0) {
        ReportError(kSimilarityFailed);
        return *alive ? kSimilarityFailed : kEngineDeleted;
    }
    // The descent reports its own interruption.
    return Iterate();
}

bool CSmartTSNE::HasTemplateData() const
{
    return Percentiles.GetRows() >= 3 && XData.GetCols() == Percentiles.GetCols() && XData.GetRows() == YData.GetRows() &&
           XData.GetRows() > 0;
}

void CSmartTSNE::ShowStatus(const QString& text)
{
    if (QStatusBar* bar = GetStatusBar())
        bar->showMessage(text);
}

bool CSmartTSNE::GiveEventLoopTurn()
{
    const std::shared_ptr<bool> alive = m_alive;
    ProcessAppEvents(QEventLoop::AllEvents, 1);
    return *alive;
}

// --- Preparation ----------------------------------------------------------------------------------

qint32 CSmartTSNE::Prepare(bool forceRandomStart)
{
    m_threads = zv::ThreadCountForOption(GetIntProperty(kMultipleProcessorsOptionKey));
    SetIntProperty(kNumberOfProcessorsKey, m_threads, kNotifyWhenKeyNotifies);
    m_priority = GetIntProperty(kThreadPriorityKey);
    if (!m_progress)
        m_progress = new CtSNE_Progress;

    m_d = XData.GetCols();
    m_n = XData.GetRows();
    SetIntProperty(kSelectedParamsKey, m_d, kNotifyWhenKeyNotifies);
    if (m_n > 0 && (EventInfo.GetRows() != m_n || EventInfo.GetCols() != 2 || !EventInfo.GetData())) {
        if (!Allocate(EventInfo, m_n, 2, 0.0f))
            return kNoMemory;
    }
    if (!TemplateMapping) {
        if (!GetTree())
            CreateChildren();
        if (CSmartVpTree* tree = GetTree())
            tree->Clear();
    }
    m_runClock.start();
    Interrupted = false;

    m_multivariate = GetBoolProperty(kMultidimensionalCauchyKey);
    m_logCauchy = GetBoolProperty(kLogCauchyKey);
    m_gammaX = float(GetDoubleProperty(kCauchyXScaleKey));
    m_gammaX2 = m_gammaX * m_gammaX;
    m_dReal = float(m_d);

    if (TemplateMapping) {
        // New events of other measurements are refused before anything changes.
        if (NewEvents.GetRows() > 0 && XData.GetCols() > 0 && NewEvents.GetCols() != XData.GetCols())
            return kMeasurementsDiffer;
        return NormalizeData(NewEvents, false);
    }
    const qint32 normalized = NormalizeData(XData, true);
    if (normalized != 0)
        return normalized;

    m_s = std::max(1, GetIntProperty(kOutputNumParamsKey));
    m_seed = quint32(GetIntProperty(kRandSeedKey));
    m_theta = float(GetDoubleProperty(kThetaKey));
    m_etaFactor = float(GetDoubleProperty(kEtaFactorKey));
    m_entropyTarget = float(GetDoubleProperty(kEntropyKey));
    m_k = GetIntProperty(kNeighborhoodSizeKey);
    if (m_k >= m_n)
        return kPerplexityTooLarge;
    if (m_k < 1)
        return kNoData;

    m_maxIter = GetIntProperty(kMaxIterKey);
    m_realProbIter = GetIntProperty(kUseRealProbIterKey);
    m_momentum = float(GetDoubleProperty(kMomentumKey));
    m_finalMomentum = float(GetDoubleProperty(kFinalMomentumKey));
    m_learningRate = float(GetDoubleProperty(kGainAmplifierKey));
    m_notificationInterval = std::max(1, GetIntProperty(kNotificationUpdateIntervalKey));
    m_graphInterval = std::max(1, GetIntProperty(kGraphUpdateIntervalKey));
    m_exaggeration = float(GetDoubleProperty(kInitialProbMultiplierKey));
    m_gammaY = float(GetDoubleProperty(kCauchyYScaleKey));

    // The system is asked first: an overcommitting kernel would otherwise end the process on the
    // first touch of arrays it cannot back.
    const qint64 n = m_n;
    const qint64 bytes = n * m_k * 4 * 4 + n * (m_d + 1) * 4 + n * m_s * (8 * 2 + 4 * 3) + n * (4 + 8) +
                         n * m_k * qint64(sizeof(CSymmetricPair));
    if (!EnoughMemoryFor(bytes))
        return kNoMemory;

    if (!Allocate(m_attractive, m_n, m_s, 0.0) || !Allocate(m_repulsive, m_n, m_s, 0.0) ||
        !Allocate(m_gradient, m_n, m_s, 0.0f) || !Allocate(m_velocity, m_n, m_s, 0.0f) ||
        !Allocate(m_gains, m_n, m_s, 1.0f))
        return kNoMemory;
    try {
        m_mean.assign(std::size_t(m_s), 0.0f);
        m_counter.assign(std::size_t(m_n), 0);
        m_rowZ.assign(std::size_t(m_n), 0.0);
        if (!m_spTree)
            m_spTree = std::make_unique<CSPTreeCell>();
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    if (!Allocate(Similarity, m_n, m_k, 0.0f) || !Allocate(Distances, m_n, m_k, 0.0f) ||
        !Allocate(QValues, m_n, m_k, 0.0f) || !Allocate(DimensionEntropy, m_n, m_d + 1, 0.0f) ||
        !Allocate(Indices, m_n, m_k, qint32(-1)))
        return kNoMemory;

    zv::tsne::SeedRandom(m_seed);
    // A start layout of another shape than N x S is replaced by the random start.
    const bool randomStart = forceRandomStart || GetBoolProperty(kRandomInitializationKey) ||
                             YData.GetRows() != m_n || YData.GetCols() != m_s || !YData.GetData();
    if (randomStart) {
        if (YData.GetRows() != m_n || YData.GetCols() != m_s || !YData.GetData()) {
            YData.Free();
            if (!YData.SetData(m_n, m_s))
                return kNoMemory;
        }
        const float scale = float(GetDoubleProperty(kScaleDownKey));
        float* y = YData.GetData();
        for (qint32 i = 0; i < m_n; ++i)
            for (qint32 k = 0; k < m_s; ++k)
                y[std::size_t(i) * m_s + k] = GaussianRandom() * scale;
        for (qint32 k = 0; k < m_s; ++k) {
            double sum = 0.0;
            for (qint32 i = 0; i < m_n; ++i)
                sum += y[std::size_t(i) * m_s + k];
            const float mean = float(sum / m_n);
            for (qint32 i = 0; i < m_n; ++i)
                y[std::size_t(i) * m_s + k] -= mean;
        }
        YData.SetValid(true);
    }
    return kNoError;
}

qint32 CSmartTSNE::NormalizeData(CArray2D<float>& matrix, bool computePercentiles)
{
    const qint32 rows = matrix.GetRows();
    const qint32 cols = matrix.GetCols();
    if (rows <= 0 || cols <= 0 || !matrix.GetData())
        return kNoData;
    if (computePercentiles) {
        CMatrix<float> copy(rows, cols);
        for (qint32 r = 0; r < rows; ++r)
            std::copy(matrix.GetData() + std::size_t(r) * cols, matrix.GetData() + std::size_t(r + 1) * cols, copy[r]);
        CMatrix<float> out;
        CRunningMedian(copy, QList<float>{25.0f, 50.0f, 75.0f}, out);
        if (out.GetRows() != 3 || !Percentiles.SetData(3, cols))
            return kNoMemory;
        for (qint32 p = 0; p < 3; ++p)
            for (qint32 c = 0; c < cols; ++c)
                Percentiles.At(p, c) = out[p][c];
        Percentiles.SetValid(true);
    } else if (Percentiles.GetRows() < 3 || Percentiles.GetCols() != cols || !Percentiles.GetData()) {
        return kNoData;
    }
    std::vector<float> scale(std::size_t(cols), 1.0f);
    float largest = 0.0f;
    for (qint32 c = 0; c < cols; ++c) {
        scale[std::size_t(c)] = CRunningMedian::SdFromIqr(Percentiles.At(0, c), Percentiles.At(2, c));
        largest = std::max(largest, scale[std::size_t(c)]);
    }
    const bool standardized = GetBoolProperty(kStandardizedNormalizationKey);
    for (qint32 c = 0; c < cols; ++c)
        scale[std::size_t(c)] = standardized ? std::max(scale[std::size_t(c)], 1.0f) : std::max(1.0f, largest);
    float* x = matrix.GetData();
    for (qint32 r = 0; r < rows; ++r)
        for (qint32 c = 0; c < cols; ++c) {
            float& v = x[std::size_t(r) * cols + c];
            v = (v - Percentiles.At(1, c)) / scale[std::size_t(c)];
        }
    return kNoError;
}

float CSmartTSNE::GaussianRandom()
{
    return zv::tsne::GaussianDeviate();
}

qint32 CSmartTSNE::SplitRows(qint32 rows, CArray2D<qint32>& ranges) const
{
    if (rows <= 0)
        return 0;
    const qint32 threads = std::max(1, GetIntProperty(kNumberOfProcessorsKey));
    const qint32 t = std::min(rows, threads);
    const qint32 c = std::max(1, rows / t);
    ranges.Free();
    ranges.SetData(t, 2);
    for (qint32 i = 0; i < t; ++i) {
        ranges.At(i, 0) = i * c;
        ranges.At(i, 1) = i == t - 1 ? rows - 1 : i * c + c - 1;
    }
    ranges.SetValid(true);
    return t;
}

void CSmartTSNE::ReleaseWorkMemory(bool keepResults)
{
    m_attractive.Free();
    m_repulsive.Free();
    m_gradient.Free();
    m_velocity.Free();
    m_gains.Free();
    m_mean.clear();
    m_counter.clear();
    m_counter.shrink_to_fit();
    m_rowZ.clear();
    m_rowZ.shrink_to_fit();
    m_spTree.reset();
    if (!keepResults) {
        XData.Free();
        YData.Free();
        NewEvents.Free();
        MappedEvents.Free();
        OutlierScores.clear();
    }
}
