#include "mathematics/NumericBasics.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kIntMax = 2147483647.0;
constexpr double kIntMin = -2147483648.0;

int ClampToInt(double x)
{
    if (x > kIntMax)
        return std::numeric_limits<int>::max();
    if (x < kIntMin)
        return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

// The one percentile walk behind the int and the real counts.
template <typename Count>
double PercentileOfCounts(const QList<Count>& counts, int first, int last, double fraction, double* countAt)
{
    auto give = [countAt](double count, double position) {
        if (countAt)
            *countAt = count;
        return position;
    };
    if (last >= counts.size())
        last = static_cast<int>(counts.size()) - 1;
    first = std::max(first, 0);
    if (last < first)
        return give(0.0, 0.0);
    // A fraction outside [0, 1] would move the target beyond the counts and divide by an empty bin.
    if (!(fraction > 0.0))
        fraction = 0.0;
    else if (fraction > 1.0)
        fraction = 1.0;

    double total = 0.0;
    for (int i = first; i <= last; ++i)
        total += counts[i];
    const double target = total * fraction;

    double cumulative = 0.0;
    double previous = 0.0;
    double c = 0.0;
    int i = first;
    while (target > cumulative && i <= last) {
        previous = cumulative;
        c = counts[i];
        cumulative += c;
        ++i;
    }
    const int k = i - 1;  // the last bin taken; first - 1 when none was taken (target 0)

    if (total == 0.0)
        return give(0.0, 0.0);
    if (total == 1.0 && k >= first)
        return give(1.0, k);
    // The target reached exactly, and (with negative counts only) a walk that ends in an empty step.
    if (target == cumulative || cumulative == previous)
        return give(c, k + 1);
    const double w = (target - previous) / (cumulative - previous);
    const double r = k + w;
    if (static_cast<int>(r) < last)
        return give(c + (counts[k + 1] - c) * w, r);
    return give(c, r);
}

}  // namespace

namespace zv {

int RoundToInt(double x)
{
    if (!std::isfinite(x))
        return 0;
    // std::round rounds halves away from zero without the error of adding 0.5 first.
    return ClampToInt(std::round(x));
}

int FloorToInt(double x) { return std::isfinite(x) ? ClampToInt(std::floor(x)) : 0; }

int CeilToInt(double x) { return std::isfinite(x) ? ClampToInt(std::ceil(x)) : 0; }

double MapValueToRange(double x, const double* values, int count, double low, double high)
{
    if (!values || count <= 1)
        return (low + high) / 2.0;
    if (x <= values[0])
        return low;
    if (x >= values[count - 1])
        return high;
    for (int i = 0; i < count - 1; ++i) {
        if (values[i] <= x && x < values[i + 1])
            return ((x - values[i]) / (values[i + 1] - values[i]) + i) * (high - low) / (count - 1) + low;
    }
    return low;  // NaN, or a table that is not ascending
}

double HistogramPercentile(const QList<int>& counts, int first, int last, double fraction, double* countAt)
{
    return PercentileOfCounts(counts, first, last, fraction, countAt);
}

double HistogramPercentile(const QList<double>& counts, int first, int last, double fraction, double* countAt)
{
    return PercentileOfCounts(counts, first, last, fraction, countAt);
}

}  // namespace zv
