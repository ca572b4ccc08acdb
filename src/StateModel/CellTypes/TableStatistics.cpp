#include "StateModel/CellTypes/TableStatistics.h"

#include "Utilities/CUtils.h"
#include "mathematics/CStatistics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zv {

double QuantilePositionInHistogram(const QList<double>& values, int first, int last, double fraction,
                                   double* outValue)
{
    return CUtils::HistogramPercentile(values, first, last, fraction, outValue);
}

UniformityFigures ComputeUniformityFigures(const double* frequency, int states, double total)
{
    UniformityFigures figures;
    if (states <= 0)
        return figures;
    const double p = 1.0 / states;
    double v = (1.0 - p) * p * total;
    if (v == 0.0)
        v = 1.0;
    const double sd = std::sqrt(v);
    double s1 = 0.0;
    double s2 = 0.0;
    for (int s = 0; s < states; ++s) {
        const double dev = frequency[s] - total * p;
        s2 += dev * dev;
        s1 += std::fabs(dev);
    }
    figures.uniformity = s1 / sd * p * 1.333;
    figures.rcs = s2 / v * p;
    return figures;
}

bool ProjectionDeviation(const double* expectedFraction, const double* observed, int bins, double total,
                         double& meanDeviation)
{
    double n = 0.0;
    double sum = 0.0;
    for (int b = 0; b < bins; ++b) {
        const double e = total * expectedFraction[b];
        const double o = observed[b];
        if (!(e > 0.0 || o > 0.0))
            continue;
        // An empty expected bin gives an infinite term, which the rounding turns into 0.
        sum += CUtils::RoundToSignificantDigits(std::fabs((e - o) / std::sqrt(e)), 14);
        n += 1.0;
    }
    if (!(n > 0.0001))
        return false;
    meanDeviation = sum / n;
    return true;
}

void ObservedMeanAndSD(double sum, double sumOfSquares, double weight, double modelSD, double& mean, double& sd)
{
    const double w = weight <= 0.0 ? 1.0 : weight;
    mean = sum / w;
    if (mean == 0.0)
        mean = 1.0;
    if (w < 5.0) {
        sd = modelSD;
        return;
    }
    const double var = (sumOfSquares - mean * w * mean) / (w - 1.0);
    if (var < 0.0)
        sd = modelSD;
    else if (var < DBL_MIN)
        sd = 0.0;
    else
        sd = std::sqrt(var);
}

bool CBinKernelSet::Build(int bins, double sd, double numSDs)
{
    m_first.clear();
    m_count.clear();
    m_offset.clear();
    m_total.clear();
    m_weights.clear();
    m_bins = 0;
    m_sd = sd;
    m_numSDs = numSDs;
    if (bins <= 0)
        return false;
    m_bins = bins;
    m_first.resize(bins);
    m_count.resize(bins);
    m_offset.resize(bins);
    m_total.resize(bins);
    CStatistics kernel;
    for (int b = 0; b < bins; ++b) {
        kernel.MakeGaussianKernel(bins, b, sd, numSDs);
        int first = bins;
        int last = -1;
        for (int j = 0; j < bins; ++j) {
            if (kernel.GetKernelValue(j) > 0.0) {
                first = std::min(first, j);
                last = j;
            }
        }
        m_offset[b] = int(m_weights.size());
        double total = 0.0;
        if (last >= first) {
            m_first[b] = first;
            m_count[b] = last - first + 1;
            for (int j = first; j <= last; ++j) {
                m_weights.push_back(kernel.GetKernelValue(j));
                total += kernel.GetKernelValue(j);
            }
        } else {
            m_first[b] = 0;
            m_count[b] = 0;
        }
        m_total[b] = total;
    }
    return true;
}

double SpreadBinRow(const CBinKernelSet& kernels, int b, const double* source, int states, CMatrix<double>& scratch,
                    std::vector<unsigned char>& reached)
{
    // Only positive weights spread; the row's positive total times the kernel's total is what
    // the row adds to the grand sum.
    double rowTotal = 0.0;
    for (int s = 0; s < states; ++s)
        rowTotal += source[s] > 0.0 ? source[s] : 0.0;
    if (!(rowTotal > 0.0))
        return 0.0;
    const int first = kernels.First(b);
    const int count = kernels.Count(b);
    const double* weights = kernels.Weights(b);
    for (int j = 0; j < count; ++j) {
        const double k = weights[j];
        double* target = scratch[first + j];
        if (size_t(first + j) < reached.size() && !reached[size_t(first + j)]) {
            std::fill_n(target, states, 0.0);
            reached[size_t(first + j)] = 1;
        }
        for (int s = 0; s < states; ++s) {
            const double h = source[s];
            target[s] += h > 0.0 ? k * h : 0.0;
        }
    }
    return rowTotal * kernels.Total(b);
}

double SmoothBinStateMatrix(const CBinKernelSet& kernels, const CMatrix<double>& work, CMatrix<double>& scratch,
                            int bins, int states)
{
    double grand = 0.0;
    std::vector<unsigned char> zeroed;  // the caller zeroed every row
    const int usable = std::min(bins, kernels.Bins());
    for (int b = 0; b < usable; ++b)
        grand += SpreadBinRow(kernels, b, work[b], states, scratch, zeroed);
    return grand;
}

StateColumnFigures WalkStateColumn(const CMatrix<double>& work, int state, int bins, int offset, double lowFraction,
                                   double highFraction)
{
    StateColumnFigures f;
    f.lastBin = bins - 1;
    f.lowFraction = -offset;
    f.highFraction = -offset;
    int first = -1;
    int last = -1;
    bool medianFound = false;
    double running = 0.0;
    double largest = 0.0;
    for (int b = 0; b < bins; ++b) {
        const double x = work[b][state];
        if (!(x > 0.0))
            continue;
        if (first < 0)
            first = b;
        last = b;
        const int i = b - offset;
        running += x;
        if (!medianFound && running >= 0.5) {
            f.median = i;
            medianFound = true;
        }
        if (running < lowFraction)
            f.lowFraction = i;
        if (running < highFraction)
            f.highFraction = i;
        if (x > largest) {
            largest = x;
            f.mode = i;
        }
    }
    if (first >= 0) {
        f.firstBin = first;
        f.lastBin = last;
    }
    return f;
}

StateSpan PointPairSpan(double a, bool hasNext, double next, int states)
{
    const double n = states;
    const double start = std::clamp(a, 0.0, n);
    const int t = std::min(int(std::ceil(start)), states - 1);
    int g = states;
    if (hasNext)
        g = std::min(states, int(std::floor(std::clamp(next, 0.0, n))));
    StateSpan span;
    span.first = t;
    span.end = t < g ? g : t + 1;
    return span;
}

double StirlingGammaOfHalf(int d)
{
    const double q = d / 2.0 - 1.0;
    if (q <= 0.0)
        return 1.0;
    const double twoPi = 2.0 * 3.1415926536;
    return std::exp(q * std::log(q) - q + 0.5 * std::log(twoPi * q)) *
           (1.0 + 1.0 / (12.0 * q) + 1.0 / (288.0 * q * q) - 139.0 / (51840.0 * q * q * q));
}

double RootChiSquareScale(double largestRoot, double exclusionProbability)
{
    const double m = largestRoot > 0.0 ? largestRoot : 1.0;
    return (exclusionProbability != 0.0 ? 25.0 : 90.0) / m;
}

int RootChiSquareBinsInUse(double exclusionThreshold, int d, double scale)
{
    const double limit = std::min(std::sqrt(std::max(0.0, exclusionThreshold)),
                                  std::sqrt(std::max(0.0, CStatistics::FindTailThreshold(0.01, d))));
    const double j = std::trunc(limit * scale);
    if (!(j >= 1.0))
        return 0;
    return int(std::min(j, double(kChiHistogramBins)));
}

void ExpectedRootChiSquareHistogram(int d, double scale, int binsInUse, double* expected)
{
    const double gamma = StirlingGammaOfHalf(d);
    const double norm = std::pow(2.0, d / 2.0) * gamma;
    const double h = 0.5 / scale;
    for (int b = 0; b < kChiHistogramBins; ++b) {
        const double l = (b + 0.5) / scale;
        const double x = l * l;
        const double density = std::pow(x, d / 2.0 - 1.0) * std::exp(-x / 2.0) / norm;
        expected[b] = density * ((l + h) * (l + h) - (l - h) * (l - h));
    }
    double sum = 0.0;
    for (int b = 0; b < binsInUse; ++b)
        sum += expected[b];
    if (sum > 0.0) {
        for (int b = 0; b < kChiHistogramBins; ++b)
            expected[b] /= sum;
    }
}

bool CorrelationChiSquareFigure(const double* observed, int binsInUse, int d, double scale, double& figure,
                                double& observedTotal)
{
    double total = 0.0;
    double weighted = 0.0;
    for (int b = 0; b < binsInUse; ++b) {
        total += observed[b];
        weighted += b * observed[b];
    }
    observedTotal = total;
    if (!(total > 0.0) || d <= 0)
        return false;
    const double mean = weighted / total;
    const double root = std::sqrt(double(d));
    figure = (root - (mean + 0.5) / scale) * 100.0 / root;
    return true;
}

}  // namespace zv
