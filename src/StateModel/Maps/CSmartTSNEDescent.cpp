// The second phase of a map build: the gradient descent with early exaggeration, gains and
// momentum, the repulsion through the space-partitioning tree, and the information loss.

#include "StateModel/Maps/CSmartTSNE.h"

#include "Platform/LogCalls.h"
#include "StateModel/Maps/CGradientThread.h"
#include "StateModel/Maps/CSPTreeCell.h"
#include "Utilities/CUtils.h"
#include "Utilities/UserAbort.h"
#include "mathematics/CStatistics.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

int Sign(float v)
{
    return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
}

// The squared map distance of two rows, summed in single precision in dimension order.
float SquaredDistance(const float* a, const float* b, qint32 dims)
{
    float d2 = 0.0f;
    for (qint32 k = 0; k < dims; ++k) {
        const float d = a[k] - b[k];
        d2 += d * d;
    }
    return d2;
}

}  // namespace

void CSmartTSNE::DumpDiagnostics(const char* label, const float* data, qint32 rows, qint32 cols) const
{
    CUtils::DebugPrintf("%s\n", label);
    for (qint32 r = 0; r < rows && data; ++r) {
        QByteArray line = QByteArray::number(r);
        for (qint32 c = 0; c < cols; ++c)
            line += '\t' + QByteArray::number(double(data[std::size_t(r) * cols + c]), 'g', 8);
        CUtils::DebugPrintf("%s\n", line.constData());
    }
}

void CSmartTSNE::DumpDiagnostics(const char* label, const qint32* data, qint32 rows, qint32 cols) const
{
    CUtils::DebugPrintf("%s\n", label);
    for (qint32 r = 0; r < rows && data; ++r) {
        QByteArray line = QByteArray::number(r);
        for (qint32 c = 0; c < cols; ++c)
            line += '\t' + QByteArray::number(data[std::size_t(r) * cols + c]);
        CUtils::DebugPrintf("%s\n", line.constData());
    }
}

qint32 CSmartTSNE::Iterate()
{
    const std::shared_ptr<bool> alive = m_alive;
    QElapsedTimer clock;
    clock.start();
    if (m_n == 100) {
        DumpDiagnostics("XData", XData.GetData(), XData.GetRows(), XData.GetCols());
        DumpDiagnostics("YData", YData.GetData(), YData.GetRows(), YData.GetCols());
        DumpDiagnostics("Distances", Distances.GetData(), Distances.GetRows(), Distances.GetCols());
        DumpDiagnostics("Indices", Indices.GetData(), Indices.GetRows(), Indices.GetCols());
        DumpDiagnostics("Similarity", Similarity.GetData(), Similarity.GetRows(), Similarity.GetCols());
    }
    m_exaggeration = float(GetDoubleProperty(kInitialProbMultiplierKey));
    m_exaggerationLog.clear();
    if (m_maxIter <= 0)
        return kNoError;
    for (qint32 i = 0;;) {
        LogNameValue(QStringLiteral("IterativeMapping"), i, kLogComprehensive);
        m_iteration = i;
        GradientStep();
        if (i == 0 && m_n == 100)
            DumpDiagnostics("Delta Force", m_gradient.GetData(), m_gradient.GetRows(), m_gradient.GetCols());
        if (i == m_realProbIter) {
            m_exaggeration = 1.0f;
            m_momentum = m_finalMomentum;
        }
        const bool last = i == m_maxIter - 1;
        if (i % m_notificationInterval == 0 || last) {
            const double loss = EvaluateError();
            const float percent = std::max(1.0f, float(i) * 100.0f / float(m_maxIter));
            ReportProgress(i, percent, float(loss), i % m_graphInterval == 0, last);
            if (!*alive)
                return kEngineDeleted;
            SetResult(kAverageIterationTimeKey, clock.elapsed() / 1000.0 / (i < 2 ? 1 : i));
        }
        if (!GiveEventLoopTurn())
            return kEngineDeleted;
        if (IsUserAbortSet())
            Interrupted = true;
        if (Interrupted) {
            ReportError(kUserInterrupted);
            return *alive ? kUserInterrupted : kEngineDeleted;
        }
        ++i;
        if (i >= m_maxIter)
            return kNoError;
    }
}

void CSmartTSNE::GradientStep()
{
    m_exaggerationLog.push_back(m_exaggeration);
    double z = 0.0;
    ComputeForces(z);
    m_z = z;
    const qsizetype count = qsizetype(m_n) * m_s;
    const double* fa = m_attractive.GetData();
    const double* fr = m_repulsive.GetData();
    float* g = m_gradient.GetData();
    double absolute = 0.0;
    for (qsizetype e = 0; e < count; ++e) {
        g[e] = float(double(m_exaggeration) * fa[e] / m_totalSimilarity - fr[e] / z);
        if (m_iteration == 0)
            absolute += std::fabs(double(g[e]));
    }
    if (m_iteration == 0 && absolute > 0.0)
        m_learningRate = float(double(m_etaFactor) / (absolute / double(count)));

    float* gains = m_gains.GetData();
    float* v = m_velocity.GetData();
    float* y = YData.GetData();
    for (qsizetype e = 0; e < count; ++e) {
        if (Sign(g[e]) != Sign(v[e]))
            gains[e] = gains[e] + 0.2f;
        else
            gains[e] = gains[e] * 0.8f;
        if (gains[e] < 0.01f)
            gains[e] = 0.01f;
        v[e] = m_momentum * v[e] - gains[e] * m_learningRate * g[e];
        y[e] += v[e];
    }
    for (qint32 k = 0; k < m_s; ++k) {
        double sum = 0.0;
        for (qint32 i = 0; i < m_n; ++i)
            sum += y[std::size_t(i) * m_s + k];
        m_mean[std::size_t(k)] = float(sum / m_n);
    }
    for (qint32 i = 0; i < m_n; ++i)
        for (qint32 k = 0; k < m_s; ++k)
            y[std::size_t(i) * m_s + k] -= m_mean[std::size_t(k)];
}

void CSmartTSNE::ComputeForces(double& z)
{
    LogNameValue(QStringLiteral("ThreadedGradients"), m_z, kLogComprehensive);
    if (!m_spTree)
        m_spTree = std::make_unique<CSPTreeCell>();
    CArray2D<qint32> ranges;
    const qint32 t = SplitRows(m_n, ranges);
    // The tree's subtrees are grown by the workers when there are several; the tree is the same.
    m_treeTasks = m_spTree->BeginBuild(YData.GetData(), m_n, m_s, m_gammaY, m_multivariate, t > 1 ? 4 * t : 1);
    if (m_treeTasks > 0) {
        m_nextTreeTask.store(0);
        for (qint32 i = 0; i < t; ++i)
            m_gradientThreads.push_back(
                std::make_unique<CGradientThread>(this, nullptr, ranges.At(i, 0), ranges.At(i, 1)));
        RunTsneWorkers(m_gradientThreads, m_priority);
    }
    m_spTree->FinishBuild();
    // The rows are shared out in the tree's order; each row's forces depend on nothing but the
    // row, so who computes it changes no bit.
    if (t <= 1) {
        ForceRows(*m_spTree, 0, m_n - 1);
    } else {
        m_nextForceChunk.store(0);
        for (qint32 i = 0; i < t; ++i)
            m_gradientThreads.push_back(
                std::make_unique<CGradientThread>(this, m_spTree.get(), ranges.At(i, 0), ranges.At(i, 1)));
        RunTsneWorkers(m_gradientThreads, m_priority);
    }
    // In row order, whatever the split.
    z = 0.0;
    for (qint32 i = 0; i < m_n; ++i)
        z += m_rowZ[std::size_t(i)];
    m_spTree->Destroy();
}

void CSmartTSNE::TreeTasks()
{
    for (;;) {
        const qint32 task = m_nextTreeTask.fetch_add(1);
        if (task >= m_treeTasks)
            return;
        m_spTree->BuildTask(task);
    }
}

void CSmartTSNE::ForceRows(const CSPTreeCell& tree, qint32 firstRow, qint32 lastRow)
{
    // The repulsion at the positions of the tree's order (neighbouring points walk the same
    // cells), the attraction of the rows in row order (the neighbour table read straight through).
    double* rep = m_repulsive.GetData();
    const std::vector<qint32>& order = tree.TreeOrder();
    const bool ordered = qint32(order.size()) == m_n;
    for (qint32 position = firstRow; position <= lastRow; ++position) {
        const qint32 i = ordered ? order[std::size_t(position)] : position;
        double* row = rep + std::size_t(i) * m_s;
        std::fill(row, row + m_s, 0.0);
        double zPart = 0.0;
        tree.ComputeNonEdgeForces(i, m_theta, row, zPart);
        m_rowZ[std::size_t(i)] = zPart;
    }
    AttractiveForces(firstRow, lastRow, m_attractive.GetData());
}

void CSmartTSNE::ForceChunks(const CSPTreeCell& tree)
{
    for (;;) {
        const qint32 first = m_nextForceChunk.fetch_add(1) * kForceChunk;
        if (first >= m_n)
            return;
        ForceRows(tree, first, std::min(m_n - 1, first + kForceChunk - 1));
    }
}

void CSmartTSNE::AttractiveForces(qint32 firstRow, qint32 lastRow, double* out) const
{
    const float gamma = m_gammaY;
    const float gamma2 = gamma * gamma;
    const float c0 = m_multivariate ? 1.0f : gamma;
    const qint32 k = m_k;
    const qint32 s = m_s;
    const float* y = YData.GetData();
    const qint32* indices = Indices.GetData();
    const float* similarity = Similarity.GetData();
    if (s == 2) {
        // The map's usual two dimensions, the sums kept in registers.
        for (qint32 a = firstRow; a <= lastRow; ++a) {
            const float ya0 = y[2 * std::size_t(a)];
            const float ya1 = y[2 * std::size_t(a) + 1];
            const qint32* neighbours = indices + std::size_t(a) * k;
            const float* p = similarity + std::size_t(a) * k;
            double sum0 = 0.0;
            double sum1 = 0.0;
            for (qint32 m = 0; m < k; ++m) {
                const qint32 c = neighbours[m];
                if (c < 0)
                    continue;
                const float dx = ya0 - y[2 * std::size_t(c)];
                const float dy = ya1 - y[2 * std::size_t(c) + 1];
                const float d2 = dx * dx + dy * dy;
                const float w = c0 / (gamma2 + d2) * p[m];
                sum0 += double(dx * w);
                sum1 += double(dy * w);
            }
            out[2 * std::size_t(a)] = sum0;
            out[2 * std::size_t(a) + 1] = sum1;
        }
        return;
    }
    for (qint32 a = firstRow; a <= lastRow; ++a) {
        double* row = out + std::size_t(a) * s;
        std::fill(row, row + s, 0.0);
        const float* ya = y + std::size_t(a) * s;
        for (qint32 m = 0; m < k; ++m) {
            const qint32 c = indices[std::size_t(a) * k + m];
            if (c < 0)
                continue;
            const float* yc = y + std::size_t(c) * s;
            const float d2 = SquaredDistance(ya, yc, s);
            const float w = c0 / (gamma2 + d2) * similarity[std::size_t(a) * k + m];
            for (qint32 dim = 0; dim < s; ++dim)
                row[dim] += double((ya[dim] - yc[dim]) * w);
        }
    }
}

double CSmartTSNE::EvaluateError()
{
    // The normaliser of the map as it stands now (the step's own was taken before its move).
    double z = 0.0;
    ComputeForces(z);
    const float gamma = m_gammaY;
    const float gamma2 = gamma * gamma;
    const float exponent = -float(m_s + 1) * 0.5f;
    const qint32 k = m_k;
    const qint32 s = m_s;
    const float* y = YData.GetData();
    const qint32* indices = Indices.GetData();
    const float* similarity = Similarity.GetData();
    float* qValues = QValues.GetData();
    double qNeighbours = 0.0;
    double l = 0.0;
    for (qint32 a = 0; a < m_n; ++a) {
        const float* ya = y + std::size_t(a) * s;
        for (qint32 m = 0; m < k; ++m) {
            const std::size_t slot = std::size_t(a) * k + m;
            const qint32 c = indices[slot];
            if (c < 0)
                continue;
            const float d2 = SquaredDistance(ya, y + std::size_t(c) * s, s);
            // The kernel that Z sums, so that the loss is a divergence between two distributions.
            const float q = m_multivariate ? std::exp(std::log(1.0f + d2) * exponent) : gamma / (d2 + gamma2);
            qValues[slot] = q;
            qNeighbours += q;
            const float p = similarity[slot];
            l += double(std::log(p + FLT_MIN) - std::log(q + FLT_MIN)) * double(p);
        }
    }
    const double total = m_totalSimilarity;
    const double loss = l / total - std::log(total) + std::log(z);
    SetResult(kQtoPRatioKey, qNeighbours / total);
    double slope = 0.0, reverse = 0.0, r = 0.0, r2 = 0.0;
    CStatistics::CorrelateArrays(similarity, qValues, m_n * k, slope, reverse, r, r2, true);
    SetResult(kR2Key, r2);
    SetResult(kFinalErrorKey, loss);
    if (m_similarityEntropy > 0.0)
        SetResult(kInfoLostKey, loss * 100.0 / m_similarityEntropy);
    return loss;
}
