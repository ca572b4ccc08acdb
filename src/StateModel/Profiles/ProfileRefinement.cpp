#include "StateModel/Profiles/ProfileRefinement.h"

#include <algorithm>
#include <cmath>

namespace zv::refinement {

double ProfileDeviation(const DeviationInput& input, double* stateSums, double* stateBins)
{
    const qint32 bins = input.bins;
    const qint32 states = input.states;
    if (bins <= 0 || states <= 0 || !input.observed || !input.model || !input.rowMax)
        return 0.0;
    const double perState = std::max(1.0, input.events / states);
    std::vector<double> sums(size_t(states), 0.0);
    std::vector<double> occupied(size_t(states), 0.0);
    // Bin by bin, so that both tables are read along their rows.
    for (qint32 b = 0; b < bins; ++b) {
        const double* model = input.model + qsizetype(b) * input.modelStride;
        const double* observed = input.observed[b];
        const double scale = perState * input.rowMax[qsizetype(b) * input.statStride];
        for (qint32 s = 0; s < states; ++s) {
            const double m = model[s];
            const double o = observed[s];
            if (m > 0.0 || o > 0.0) {
                sums[size_t(s)] += std::abs(scale * m - o);
                occupied[size_t(s)] += o > 0.0 ? 1.0 : 0.0;
            }
        }
    }
    double total = 0.0;
    for (qint32 s = 0; s < states; ++s) {
        const double n = input.branched || occupied[size_t(s)] == 0.0 ? 1.0 : occupied[size_t(s)];
        total += sums[size_t(s)] / n;
        if (stateSums)
            stateSums[s] = sums[size_t(s)];
        if (stateBins)
            stateBins[s] = n;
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
