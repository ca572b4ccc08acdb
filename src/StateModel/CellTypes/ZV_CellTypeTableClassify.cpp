// The per-event part of the per-state table: the likelihood of an event for the cell type and
// the accumulation of the events it takes.  Both run on the classification workers and read only
// the state cached by the preparations; they allocate nothing and take no lock.  The loops over
// the states are element by element, in one order, so the results do not depend on how the
// compiler vectorises them; the innermost one has SSE2 and AVX2 forms that give the same bits
// (ZV_CellTypeTableClassifyRuns.h).  The table rows of the next event and the bin × state rows
// an event adds to are asked for ahead of their use: they lie in tables larger than the nearer
// caches, and the loops would otherwise wait for memory.

#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeTableClassifyRuns.h"

#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "Utilities/CpuFeatures.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/CStatistics.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// --- Per event (worker threads) ----------------------------------------------------------------------------------------

namespace {

// The forms of ScoreStateRuns.
template <bool kFirst>
void RunsPlain(const zv::StateRuns& runs, const double* __restrict pb, double* __restrict probability)
{
    for (const auto& [first, end] : runs) {
        for (qint32 s = first; s < end; ++s)
            probability[s] = kFirst ? pb[s] : probability[s] * pb[s];
    }
}

#if defined(__SSE2__)
template <bool kFirst>
void RunsSse2(const zv::StateRuns& runs, const double* __restrict pb, double* __restrict probability)
{
    for (const auto& [first, end] : runs) {
        qint32 s = first;
        for (; s + 2 <= end; s += 2) {
            const __m128d p =
                kFirst ? _mm_loadu_pd(pb + s) : _mm_mul_pd(_mm_loadu_pd(probability + s), _mm_loadu_pd(pb + s));
            _mm_storeu_pd(probability + s, p);
        }
        for (; s < end; ++s)
            probability[s] = kFirst ? pb[s] : probability[s] * pb[s];
    }
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define ZV_RUNS_AVX2 1
template <bool kFirst>
[[gnu::target("avx2")]] void RunsAvx2(const zv::StateRuns& runs, const double* __restrict pb,
                                      double* __restrict probability)
{
    for (const auto& [first, end] : runs) {
        qint32 s = first;
        for (; s + 4 <= end; s += 4) {
            const __m256d p = kFirst ? _mm256_loadu_pd(pb + s)
                                     : _mm256_mul_pd(_mm256_loadu_pd(probability + s), _mm256_loadu_pd(pb + s));
            _mm256_storeu_pd(probability + s, p);
        }
        for (; s < end; ++s)
            probability[s] = kFirst ? pb[s] : probability[s] * pb[s];
    }
}
#endif

using RunsFunction = void (*)(const zv::StateRuns&, const double*, double*);

// {first profile, further profiles} of a kernel; the best one there is for one not available.
struct RunsFunctions
{
    RunsFunction first;
    RunsFunction further;
};

RunsFunctions RunsOf(zv::RunsKernel wanted)
{
#if defined(ZV_RUNS_AVX2)
    if ((wanted == zv::RunsKernel::kBest || wanted == zv::RunsKernel::kAvx2) && zv::RunsKernelHasAvx2())
        return {&RunsAvx2<true>, &RunsAvx2<false>};
#endif
#if defined(__SSE2__)
    if (wanted != zv::RunsKernel::kPlain)
        return {&RunsSse2<true>, &RunsSse2<false>};
#endif
    return {&RunsPlain<true>, &RunsPlain<false>};
}

const RunsFunctions& BestRuns()
{
    static const RunsFunctions best = RunsOf(zv::RunsKernel::kBest);
    return best;
}

// Weighted sums of one intensity over the states; a weight of 0 adds 0.
void AddWeighted(const double* __restrict posterior, double v, qint32 n, double* __restrict sum,
                 double* __restrict sumSq)
{
    for (qint32 s = 0; s < n; ++s) {
        const double w = posterior[s];
        sum[s] += w * v;
        sumSq[s] += v * (w * v);
    }
}

void AddRow(const double* __restrict posterior, qint32 n, double* __restrict row)
{
    for (qint32 s = 0; s < n; ++s)
        row[s] += posterior[s];
}

// Asks for the cache lines of count doubles from p on, to be read soon.
void PrefetchDoubles(const double* p, qint32 count)
{
    const char* at = reinterpret_cast<const char*>(p);
    const char* end = reinterpret_cast<const char*>(p + count);
    for (; at < end; at += 64)
        __builtin_prefetch(at, 0, 3);
}

}  // namespace

bool zv::RunsKernelHasAvx2()
{
#if defined(ZV_RUNS_AVX2)
    return zv::CpuHasAvx2();
#else
    return false;
#endif
}

void zv::ScoreStateRuns(RunsKernel kernel, bool firstProfile, const StateRuns& runs, const double* pb,
                        double* probability)
{
    const RunsFunctions functions = RunsOf(kernel);
    (firstProfile ? functions.first : functions.further)(runs, pb, probability);
}

double CZV_CellTypeTable::ComputeEventLikelihood(double x, qint32 row, CZV_ThreadData& data) const
{
    const qint32 n = m_states;
    double* probability = data.stateProbabilities.data();
    const auto reject = [&]() {
        std::fill(probability, probability + data.States(), 0.0);
        return 0.0;
    };
    if (m_matched.isEmpty() || !m_eventBins.IsValid() || row < 0 || row >= m_eventBins.GetRows() || n < 1
        || data.States() < n || m_sameAsBefore.size() != size_t(n) || m_sourceStates.size() != size_t(n))
        return reject();

    const qint32 columns = m_eventBins.GetCols();
    const qint16* eventBins = m_eventBins.GetData() + size_t(row) * size_t(columns);
    const size_t classifying = std::min(m_classifying.size(), m_classifyingBins.size());
    const auto binOf = [&](const qint16* bins, size_t j) {
        return std::clamp<qint32>(bins[j], 0, m_classifyingBins[j] - 1);
    };

    // The chi-square of every state is at least the sum of the smallest one each profile's row
    // gives (added in the same order, so also in floating point): when that sum reaches the
    // threshold, whatever state is picked excludes the event, and no row is read.
    if (m_chiFloorStride > 0 && m_chiFloors.size() >= classifying * size_t(m_chiFloorStride)) {
        double floor = 0.0;
        for (size_t j = 0; j < classifying; ++j) {
            const double f = m_chiFloors[j * size_t(m_chiFloorStride) + size_t(binOf(eventBins, j))];
            floor = j == 0 ? f : floor + f;
        }
        if (floor >= m_threshold)
            return reject();
    }

    // States flagged "Same As Before" repeat the previous state's product: they are left out of
    // the loops over the profiles and copied at the end.
    bool first = true;
    bool allConstant = true;
    const RunsFunctions& kernels = BestRuns();
    // The table rows of the next event's bins are fetched while this event is scored: the rows
    // are spread over tables larger than the processor's nearer caches, and a row read only when
    // it is needed waits for memory.
    if (row + 1 < m_eventBins.GetRows()) {
        const qint16* nextBins = eventBins + columns;
        for (size_t j = 0; j < classifying; ++j) {
            if (!m_classifyingConstant[j])
                PrefetchDoubles(m_classifying[j]->ProbabilityRow(binOf(nextBins, j)), n);
        }
    }
    for (size_t j = 0; j < classifying; ++j) {
        const double* pb = m_classifying[j]->ProbabilityRow(binOf(eventBins, j));
        if (m_classifyingConstant[j]) {
            // A constant profile multiplies one value into every state.
            const double p = pb[0];
            if (first) {
                std::fill(probability, probability + n, p);
            } else if (p != 1.0) {
                for (qint32 s = 0; s < n; ++s)
                    probability[s] *= p;
            }
        } else {
            allConstant = false;
            (first ? kernels.first : kernels.further)(m_computedRuns, pb, probability);
        }
        first = false;
    }
    if (!allConstant) {
        for (const qint32 s : m_repeatedStates)
            probability[s] = probability[s - 1];
    }

    double d = 0.0;
    if (allConstant) {
        d = n * probability[0];
    } else {
        for (qint32 s = 0; s < n; ++s)
            d += probability[s];
    }
    if (!(d > 0.0))
        return reject();

    qint32 state = 0;
    double share = 0.0;
    if (allConstant) {
        share = 1.0 / n;
        state = std::clamp(qint32(n * x), 0, n - 1);
    } else {
        state = CNRPlus::IndexAtCumulativeFraction(x, probability, n, nullptr, d);
        if (state < 0)
            return reject();
        share = probability[state] / d;
    }
    // The picked state's chi-square: its profiles' chi-squares added in profile order (a
    // repeated state's are those of the state it repeats), the sum every state's would have.
    const qint32 source = m_sourceStates[size_t(state)];
    double chi = 0.0;
    for (size_t j = 0; j < classifying; ++j) {
        const double* cb = m_classifying[j]->ChiSquareRow(binOf(eventBins, j));
        if (m_classifyingConstant[j]) {
            const double c = cb[0];
            if (j == 0)
                chi = c;
            else if (c != 0.0)
                chi += c;
        } else {
            chi = j == 0 ? cb[source] : chi + cb[source];
        }
    }
    data.pickedState = state;
    data.pickedChiSquare = chi;
    data.pickedShare = share;
    if (data.pickedChiSquare >= m_threshold)
        return reject();

    double p = CStatistics::ChiSquareUpperTail(data.pickedChiSquare, m_tailA, m_tailB, m_tailK);
    if (p <= 0.0 && m_exclusionProbability == 0.0)
        p = 1e-10;

    // The posterior weights; a repeated state's value equals its previous state's, so dividing
    // every state gives what copying the normalised previous value gives.
    for (qint32 s = 0; s < n; ++s)
        probability[s] /= d;
    return p;
}

void CZV_CellTypeTable::AccumulateEvent(CZV_ThreadData& data, const float* values, qint32 state, double offset,
                                        double& stateValue, qint32& stageIndex, quint32& stageColor,
                                        double& rootChiSquare) const
{
    const qint32 n = std::min(m_states, data.States());
    if (state < 0 || state >= n)
        return;
    const double* posterior = data.stateProbabilities.data();
    data.stateCounts[size_t(state)] += 1;
    // The posterior weights outside [lo, hi) are 0 and add nothing anywhere: the loops over the
    // states leave them out.
    qint32 lo = 0;
    while (lo < n && !(posterior[lo] > 0.0))
        ++lo;
    qint32 hi = n;
    while (hi > lo && !(posterior[hi - 1] > 0.0))
        --hi;
    double* posteriorSums = data.posteriorSums.data();
    for (qint32 s = lo; s < hi; ++s)
        posteriorSums[s] += posterior[s];

    const bool histograms = !(m_fittingPass && !m_projectionFit);
    const bool sums = !(m_fittingPass && !m_keepSums);
    const size_t profiles = std::min(size_t(m_enabled.size()), data.profiles.size());
    if (values && (histograms || sums)) {
        for (size_t i = 0; i < profiles; ++i) {
            CZV_ThreadParamData& p = *data.profiles[i];
            const qint32 column = m_enabledColumns[i];
            if (column < 0)
                continue;
            const float raw = values[column];
            const double v = raw;
            const qint32 b = std::min(zv::IntensityBin(raw, m_enabledOffsets[i], m_enabledBins[i]), p.Bins() - 1);
            // The bin × state row that the event's weights are added to below: one of many
            // rows, fetched while the sums are added.
            if (!m_fittingPass)
                PrefetchDoubles(p.binState[b] + lo, std::min(hi, p.States()) - lo);
            if (histograms)
                p.CountBin(b);
            if (sums && v != 0.0) {
                double* sum = p.weightedSum.data();
                double* sumSq = p.weightedSumSq.data();
                if (std::isfinite(v)) {
                    // The posterior weights are never negative, and a weight of 0 adds 0 to
                    // either sum: the loop needs no test.
                    AddWeighted(posterior + lo, v, hi - lo, sum + lo, sumSq + lo);
                } else {
                    for (qint32 s = 0; s < n; ++s) {
                        const double w = posterior[s];
                        if (w > 0.0) {
                            sum[s] += w * v;
                            sumSq[s] += v * (w * v);
                        }
                    }
                }
            }
        }
    }
    data.eventCount += 1;
    stateValue = state + offset;
    rootChiSquare = (m_chiMode == 1 && sums) ? std::sqrt(data.pickedChiSquare) : 0.0;
    if (m_fittingPass)
        return;

    data.pickShareSums[size_t(state)] += data.pickedShare;
    if (values) {
        for (size_t i = 0; i < profiles; ++i) {
            CZV_ThreadParamData& p = *data.profiles[i];
            const qint32 column = m_enabledColumns[i];
            if (column < 0)
                continue;
            const float raw = values[column];
            const double v = raw;
            const qint32 b = std::min(zv::IntensityBin(raw, m_enabledOffsets[i], m_enabledBins[i]), p.Bins() - 1);
            // The bin's histogram count above marks the row as written: the merge reads only such
            // rows.
            double* row = p.binState[b];
            const qint32 end = std::min(hi, p.States());
            if (end > lo)
                AddRow(posterior + lo, end - lo, row + lo);
            p.minimum[size_t(state)] = std::min(p.minimum[size_t(state)], v);
            p.maximum[size_t(state)] = std::max(p.maximum[size_t(state)], v);
        }
    }

    // Every covering stage counts the event; the last one names it.
    const size_t stages = std::min(m_stages.size(), data.stages.size());
    for (size_t i = 0; i < stages; ++i) {
        const StageCache& stage = m_stages[i];
        if (!stage.active || stateValue < stage.start || stateValue >= stage.end)
            continue;
        stageIndex = qint32(i);
        stageColor = stage.color;
        CZV_ThreadZoneData& zone = *data.stages[i];
        zone.eventCount += 1;
        if (stage.intensityStats == 0 || !values || zone.entries.size() != size_t(m_enabled.size()))
            continue;
        for (size_t j = 0; j < zone.entries.size(); ++j) {
            const qint32 column = m_enabledColumns[j];
            if (column < 0)
                continue;
            const double v = values[column];
            CZV_ThreadZoneData::Entry& entry = zone.entries[j];
            if (entry.thresholds.empty() || v > entry.thresholds[size_t(state)])
                entry.median->AddValue(v);
        }
    }
}

