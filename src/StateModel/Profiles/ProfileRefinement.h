#pragma once
// The arithmetic of an expression profile's refinement and state-index estimation, over plain
// arrays: how far the profile's model is from the histograms the last classification collected
// per state (the refinement's objective), and how a State value moves through the cumulative
// distribution of the classified events (the histogram equalisation of the state-index
// estimation).

#include <QtCore/QtGlobal>

#include <vector>

namespace zv::refinement {

// What the objective reads.  Bin b's model row holds the probabilities of the states, scaled so
// that the row's largest is 1; rowMax undoes that scaling (model × rowMax is P(bin | state)).
struct DeviationInput
{
    qint32 bins = 0;
    qint32 states = 0;
    // observed[b][s]: the events of bin b that the last classification put into state s.
    const double* const* observed = nullptr;
    // The model row of bin b starts at model + b × modelStride.
    const double* model = nullptr;
    qsizetype modelStride = 0;
    // Per bin: the row maximum at rowMax[b × statStride] and the row mean at rowMean[b × statStride].
    const double* rowMax = nullptr;
    const double* rowMean = nullptr;
    qsizetype statStride = 1;
    // The cell type's classified events.
    double events = 0;
    // A branched profile spreads a state's events over its branches: no division by the bins.
    bool branched = false;
    // With a projection fit, the observed histogram over all states (projectedBins values).
    const double* projected = nullptr;
    qint32 projectedBins = 0;
};

// The mean over the states of each state's summed |expected - observed| over the bins where the
// model or the observation is above 0, divided by the state's occupied bins (not when branched);
// expected = max(1, events / states) × P(bin | state).  With a projection the result is multiplied
// by the mean |(E - O) / sqrt(E)| over the bins with E = events × rowMean > 0 and O > 0, when any.
// stateSums and stateBins (states values each, or null) receive each state's sum and divisor.
double ProfileDeviation(const DeviationInput& input, double* stateSums = nullptr, double* stateBins = nullptr);

// The cumulative events at the start of each state, scaled so that the last entry is states - 1
// (weights: the events of each state); all 0 when the weights sum to nothing before the last state.
std::vector<double> CumulativeStates(const std::vector<double>& weights);
// A State value (0 .. range) moved through the cumulative table: x = value × states / range,
// read off the table at x by linear interpolation, back onto the range and clamped to it.
double EqualisedState(double value, const std::vector<double>& cumulative, double range);

}  // namespace zv::refinement
