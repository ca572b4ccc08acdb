#include "StateModel/Profiles/ProfileRefinement.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::refinement {

double ProfileDeviation(const DeviationInput& input, double* stateSums, double* stateBins)
{
    const qint32 bins = input.bins;
    const qint32 states = input.states;
    if (bins <= 0 || states <= 0 || !input.observed || !input.model || !input.rowMax)
        return 0.0;
    const double perState = std::max(1.0, input.events / states);
    // Each state's sum and occupied bins gather in the caller's arrays when it gives both.
    std::vector<double> own;
    double* sums = stateSums;
    double* occupied = stateBins;
    if (!sums || !occupied) {
        own.assign(2 * size_t(states), 0.0);
        sums = own.data();
        occupied = own.data() + states;
    } else {
        std::fill_n(sums, states, 0.0);
        std::fill_n(occupied, states, 0.0);
    }
    // Bin by bin, so that both tables are read along their rows.  A cell where neither the model
    // nor the observation is above 0 adds +0 (which leaves a sum of +0 or more as it is), so the
    // pass has no branch.
    for (qint32 b = 0; b < bins; ++b) {
        const double* __restrict model = input.model + qsizetype(b) * input.modelStride;
        const double* __restrict observed = input.observed[b];
        double* __restrict sum = sums;
        double* __restrict occupiedBins = occupied;
        const double scale = perState * input.rowMax[qsizetype(b) * input.statStride];
        qint32 s = 0;
#if defined(__SSE2__)
        const __m128d zero = _mm_setzero_pd();
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
        const __m128d factor = _mm_set1_pd(scale);
        for (; s + 2 <= states; s += 2) {
            const __m128d m = _mm_loadu_pd(model + s);
            const __m128d o = _mm_loadu_pd(observed + s);
            const __m128d seen = _mm_cmpgt_pd(o, zero);
            const __m128d counted = _mm_or_pd(_mm_cmpgt_pd(m, zero), seen);
            const __m128d deviation = _mm_and_pd(_mm_sub_pd(_mm_mul_pd(factor, m), o), magnitude);
            _mm_storeu_pd(sum + s, _mm_add_pd(_mm_loadu_pd(sum + s), _mm_and_pd(counted, deviation)));
            _mm_storeu_pd(occupiedBins + s, _mm_add_pd(_mm_loadu_pd(occupiedBins + s), _mm_and_pd(seen, one)));
        }
#endif
        for (; s < states; ++s) {
            const double m = model[s];
            const double o = observed[s];
            const bool counted = m > 0.0 || o > 0.0;
            sum[s] += counted ? std::abs(scale * m - o) : 0.0;
            occupiedBins[s] += o > 0.0 ? 1.0 : 0.0;
        }
    }
    double total = 0.0;
    for (qint32 s = 0; s < states; ++s) {
        const double n = input.branched || occupied[s] == 0.0 ? 1.0 : occupied[s];
        total += sums[s] / n;
        occupied[s] = n;
    }
    if (sums != stateSums) {
        if (stateSums)
            std::copy_n(sums, states, stateSums);
        if (stateBins)
            std::copy_n(occupied, states, stateBins);
    }
    total /= states;

    if (input.projected && input.rowMean) {
        const qint32 n = std::min(bins, input.projectedBins);
        double deviation = 0.0;
        qint32 counted = 0;
        for (qint32 b = 0; b < n; ++b) {
            const double expected = input.events * input.rowMean[qsizetype(b) * input.statStride];
            const double observed = input.projected[b];
            if (expected > 0.0 && observed > 0.0) {
                deviation += std::abs((expected - observed) / std::sqrt(expected));
                ++counted;
            }
        }
        if (counted > 0)
            total *= deviation / counted;
    }
    return total;
}

std::vector<double> CumulativeStates(const std::vector<double>& weights)
{
    const size_t states = weights.size();
    std::vector<double> cumulative(states, 0.0);
    for (size_t j = 0; j + 1 < states; ++j)
        cumulative[j + 1] = cumulative[j] + weights[j];
    if (states > 0 && cumulative.back() > 0.0) {
        const double factor = double(states - 1) / cumulative.back();
        for (double& c : cumulative)
            c *= factor;
    }
    return cumulative;
}

double EqualisedState(double value, const std::vector<double>& cumulative, double range)
{
    const qint32 states = qint32(cumulative.size());
    if (states == 0 || range <= 0.0)
        return value;
    const double x = std::clamp(value * states / range, 0.0, double(states));
    double y = cumulative.back();
    if (x < states - 1) {
        const qint32 i = qint32(std::floor(x));
        const double f = x - i;
        y = cumulative[size_t(i)] + f * (cumulative[size_t(i) + 1] - cumulative[size_t(i)]);
    }
    return std::clamp(y * range / states, 0.0, range);
}

}  // namespace zv::refinement
