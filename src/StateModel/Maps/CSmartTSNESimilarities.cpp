// The first phase of a map build: every event's nearest neighbours, their similarities under the
// chosen kernel, and the symmetric table of partners the descent works on.

#include "StateModel/Maps/CSmartTSNE.h"

#include "StateModel/Maps/CSimilarityThread.h"
#include "StateModel/Maps/CSmartVpTree.h"
#include "StateModel/Maps/CSymmetrizeThread.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cfloat>
#include <cmath>

qint32 CSmartTSNE::ComputeSimilarities()
{
    // A status text lets the application handle its events, and one of them may delete the
    // engine: nothing of it is touched after that.
    const std::shared_ptr<bool> alive = m_alive;
    const auto interrupted = [this] {
        if (IsUserAbortSet())
            Interrupted = true;
        return Interrupted;
    };
    const auto stop = [this] {
        Interrupted = true;
        ReportError(kUserInterrupted);
        return kUserInterrupted;
    };
    if (interrupted())
        return stop();

    QElapsedTimer clock;
    clock.start();
    ShowStatus(tr("Creating VP tree...#points: %1 #dimensions: %2").arg(m_n).arg(m_d));
    if (!*alive)
        return kEngineDeleted;
    std::vector<CVpTreePoint> points;
    points.reserve(std::size_t(m_n));
    for (qint32 r = 0; r < m_n; ++r)
        points.emplace_back(m_d, r, XData.GetData() + std::size_t(r) * m_d);
    if (interrupted())
        return stop();

    CSmartVpTree* tree = GetTree();
    if (!tree)
        return kSimilarityFailed;
    tree->Clear();
    tree->Create(points);
    if (interrupted())
        return stop();

    ShowStatus(tr("Creating similarity matrix..."));
    if (!*alive)
        return kEngineDeleted;
    const bool normalKernel = GetBoolProperty(kNormalDistributionKey);
    const bool normalise = GetBoolProperty(kEventProbNormalizationKey);
    if (GetIntProperty(kNumberOfProcessorsKey) == 1)
        SimilarityRows(*tree, points, 0, m_n - 1, normalKernel, normalise);
    else
        ComputeSimilaritiesThreaded(tree, points);
    SetResult(kSimilarityTimeKey, clock.elapsed() / 1000.0);
    if (interrupted())
        return stop();

    clock.restart();
    ShowStatus(tr("Symmetrizing..."));
    if (!*alive)
        return kEngineDeleted;
    const qint32 symmetric = Symmetrize();
    if (symmetric != 0)
        return symmetric;
    for (qint32 a = 0; a < m_n; ++a) {
        float* row = DimensionEntropy.GetData() + std::size_t(a) * (m_d + 1);
        row[m_d] = m_d > 0 ? *std::min_element(row, row + m_d) : 0.0f;
    }
    SetResult(kSymmetryTimeKey, clock.elapsed() / 1000.0);
    return kNoError;
}

void CSmartTSNE::ComputeSimilaritiesThreaded(CSmartVpTree* tree, const std::vector<CVpTreePoint>& points)
{
    CArray2D<qint32> ranges;
    const qint32 t = SplitRows(m_n, ranges);
    const bool normalKernel = GetBoolProperty(kNormalDistributionKey);
    const bool normalise = GetBoolProperty(kEventProbNormalizationKey);
    for (qint32 i = 0; i < t; ++i)
        m_similarityThreads.push_back(std::make_unique<CSimilarityThread>(this, tree, &points, ranges.At(i, 0),
                                                                          ranges.At(i, 1), m_k, normalKernel, normalise));
    RunTsneWorkers(m_similarityThreads, m_priority);
}

void CSmartTSNE::SimilarityRows(const CSmartVpTree& tree, const std::vector<CVpTreePoint>& points, qint32 firstRow,
                                qint32 lastRow, bool normalKernel, bool normalise)
{
    for (qint32 r = firstRow; r <= lastRow; ++r)
        tree.Search(points[std::size_t(r)], r, Distances, Indices, true);
    std::copy(Distances.GetData() + std::size_t(firstRow) * m_k, Distances.GetData() + std::size_t(lastRow + 1) * m_k,
              Similarity.GetData() + std::size_t(firstRow) * m_k);
    if (normalKernel)
        GaussianRows(firstRow, lastRow, normalise);
    else
        CauchyRows(firstRow, lastRow, normalise);
}

void CSmartTSNE::GaussianRows(qint32 firstRow, qint32 lastRow, bool normalise)
{
    const qint32 k = m_k;
    const float target = m_entropyTarget;
    std::vector<float> squared(static_cast<std::size_t>(k));
    std::vector<float> p(static_cast<std::size_t>(k));
    for (qint32 a = firstRow; a <= lastRow; ++a) {
        float* row = Similarity.GetData() + std::size_t(a) * k;
        for (qint32 m = 0; m < k; ++m)
            squared[std::size_t(m)] = row[m] * row[m];
        float beta = 1.0f;
        float betaMin = -FLT_MAX;
        float betaMax = FLT_MAX;
        float z = FLT_MIN;
        for (int pass = 0; pass < 200; ++pass) {
            z = FLT_MIN;
            float weighted = 0.0f;
            for (qint32 m = 0; m < k; ++m) {
                const float v = std::exp(-beta * squared[std::size_t(m)]);
                p[std::size_t(m)] = v;
                z += v;
                weighted += squared[std::size_t(m)] * v;
            }
            const float h = std::log(z) + beta * weighted / z;
            const float delta = h - target;
            if (delta < 1e-5f && -delta < 1e-5f)
                break;
            if (delta > 0.0f) {
                betaMin = beta;
                beta = (betaMax == FLT_MAX || betaMax == -FLT_MAX) ? beta * 2.0f : (beta + betaMax) / 2.0f;
            } else {
                betaMax = beta;
                beta = (betaMin == -FLT_MAX || betaMin == FLT_MAX) ? beta / 2.0f : (beta + betaMin) / 2.0f;
            }
        }
        for (qint32 m = 0; m < k; ++m)
            row[m] = normalise ? p[std::size_t(m)] / z : p[std::size_t(m)];
    }
}

void CSmartTSNE::CauchyRows(qint32 firstRow, qint32 lastRow, bool normalise)
{
    const qint32 k = m_k;
    const qint32 d = m_d;
    const float exponent = -(m_dReal + 1.0f) * 0.5f;
    const float* x = XData.GetData();
    for (qint32 a = firstRow; a <= lastRow; ++a) {
        float* row = Similarity.GetData() + std::size_t(a) * k;
        double z = 0.0;
        for (qint32 m = 0; m < k; ++m) {
            const float dist = row[m];
            const float d2 = dist * dist;
            float value = m_multivariate ? std::exp(std::log(d2 + 1.0f) * exponent) : m_gammaX / (d2 + m_gammaX2);
            if (m_logCauchy)
                value = value * (1.0f / std::exp(dist));
            row[m] = value;
            z += value;
        }
        float& normaliser = EventInfo.At(a, 1);
        if (normalise && z > 0.0) {
            for (qint32 m = 0; m < k; ++m)
                row[m] = float(double(row[m]) / z);
            normaliser = float(z);
        } else {
            // Without normalisation, and for a row whose every value underflowed, the normaliser is 1.
            normaliser = 1.0f;
        }

        // Per-measurement entropy of the neighbourhood as the search found it.
        const qint32* neighbours = Indices.GetData() + std::size_t(a) * k;
        float* entropy = DimensionEntropy.GetData() + std::size_t(a) * (d + 1);
        for (qint32 j = 0; j < d; ++j) {
            const double xa = x[std::size_t(a) * d + j];
            double s = 0.0;
            double t = 0.0;
            for (qint32 m = 0; m < k; ++m) {
                const qint32 n = neighbours[m];
                if (n < 0)
                    continue;
                const double diff = xa - double(x[std::size_t(n) * d + j]);
                const double e = diff * diff;
                const double w = 1.0 / (1.0 + e);
                s += w;
                t += w * std::log(1.0 + e);
            }
            entropy[j] = s > 0.0 ? float(std::log(s) + t / s) : 0.0f;
        }
    }
}

void CSmartTSNE::CollectPairs(qint32 firstRow, qint32 lastRow, std::vector<CSymmetricPair>& pairs) const
{
    const qint32 k = m_k;
    const qint32* indices = Indices.GetData();
    const float* similarity = Similarity.GetData();
    for (qint32 a = firstRow; a <= lastRow; ++a) {
        for (qint32 i = 0; i < k; ++i) {
            const qint32 c = indices[std::size_t(a) * k + i];
            if (c < 0)
                continue;
            const qint32* partnerRow = indices + std::size_t(c) * k;
            qint32 j = 0;
            while (j < k && partnerRow[j] != a)
                ++j;
            const float own = similarity[std::size_t(a) * k + i];
            if (j < k) {
                if (a < c)
                    pairs.push_back({a, c, (own + similarity[std::size_t(c) * k + j]) / 2.0f});
            } else {
                pairs.push_back({a, c, own});
            }
        }
    }
}

void CSmartTSNE::CollectPairsThreaded(std::vector<CSymmetricPair>& pairs)
{
    CArray2D<qint32> ranges;
    const qint32 t = SplitRows(m_n, ranges);
    for (qint32 i = 0; i < t; ++i)
        m_symmetrizeThreads.push_back(std::make_unique<CSymmetrizeThread>(this, ranges.At(i, 0), ranges.At(i, 1)));
    RunTsneWorkers(m_symmetrizeThreads, m_priority, [&pairs](CSymmetrizeThread& worker) {
        pairs.insert(pairs.end(), worker.Pairs().begin(), worker.Pairs().end());
        std::vector<CSymmetricPair>().swap(worker.Pairs());
    });
}

qint32 CSmartTSNE::Symmetrize()
{
    std::vector<CSymmetricPair> pairs;
    CollectPairsThreaded(pairs);
    std::fill(m_counter.begin(), m_counter.end(), 0);
    // One total order (value descending, then row, then partner): the table does not depend on the
    // order in which the workers found the pairs.
    std::sort(pairs.begin(), pairs.end(),
              [](const CSymmetricPair& x, const CSymmetricPair& y) { return x.ComesBefore(y); });
    const qint32 k = m_k;
    qint32* indices = Indices.GetData();
    float* similarity = Similarity.GetData();
    for (const CSymmetricPair& pair : pairs) {
        qint32& ca = m_counter[std::size_t(pair.row)];
        qint32& cb = m_counter[std::size_t(pair.partner)];
        if (ca < k && cb < k) {
            indices[std::size_t(pair.row) * k + ca] = pair.partner;
            similarity[std::size_t(pair.row) * k + ca] = pair.value;
            indices[std::size_t(pair.partner) * k + cb] = pair.row;
            similarity[std::size_t(pair.partner) * k + cb] = pair.value;
            ++ca;
            ++cb;
        }
    }
    pairs.clear();
    pairs.shrink_to_fit();
    for (qint32 a = 0; a < m_n; ++a)
        for (qint32 slot = m_counter[std::size_t(a)]; slot < k; ++slot)
            indices[std::size_t(a) * k + slot] = -1;

    double total = 0.0;
    double weighted = 0.0;
    const qsizetype slotCount = qsizetype(m_n) * k;
    for (qsizetype s = 0; s < slotCount; ++s) {
        if (indices[s] < 0)
            similarity[s] = 0.0f;
        const float p = similarity[s];
        if (p > 0.0f) {
            total += p;
            weighted += double(p) * double(std::log(p));
        }
    }
    m_totalSimilarity = total;
    m_similarityEntropy = total > 0.0 ? std::log(total) - weighted / total : 0.0;
    // Nothing to normalise the attraction and the loss by: every similarity underflowed.
    return total > 0.0 ? kNoError : kSimilarityFailed;
}
