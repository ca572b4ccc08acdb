#include "mathematics/CSplinesAndPolys.h"

#include "Platform/DebugOutput.h"
#include "mathematics/NumericBasics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double kLogHalf = std::log(0.5);
// Interquartile range of the standard normal distribution.
constexpr double kNormalIqr = 1.34898;

// Power table built at construction: 10 powers of the channel offsets 0..119.
constexpr int kInitialPowerRows = 10;
constexpr int kInitialPowerCols = 120;

// Knot spacings tried by the automatic choice.
constexpr int kFirstAutoSpacing = 3;
constexpr int kLastAutoSpacing = 10;

// A banded Cholesky pivot this small relative to its diagonal entry means the normal equations
// are singular.
constexpr double kSingularPivot = 1e-12;

// A count that is not a number or infinite reads as an empty channel.
double FiniteOrZero(double y)
{
    return std::isfinite(y) ? y : 0.0;
}

}  // namespace

CSplinesAndPolys::CSplinesAndPolys()
{
    EnsurePowerTable(kInitialPowerRows, kInitialPowerCols);
}

CSplinesAndPolys::~CSplinesAndPolys() = default;

// ------------------------------------------------------------------------------------------------
// Data

void CSplinesAndPolys::AllocateArrays(int n)
{
    n = std::max(n, 0);
    m_bDirty = true;
    m_bSplineValid = false;
    if (m_pY != nullptr && m_nCount == n)
        return;
    m_vArrays.assign(static_cast<std::size_t>(n) * 6, 0.0);
    double* base = m_vArrays.data();
    m_pY = base;
    m_pZ = base + n;
    m_pSmoothed = base + 2 * static_cast<std::size_t>(n);
    m_pFitted = base + 3 * static_cast<std::size_t>(n);
    m_pVariance = base + 4 * static_cast<std::size_t>(n);
    m_pFitWeights = base + 5 * static_cast<std::size_t>(n);
    m_nCount = n;
    m_nWindowFirst = 0;
    m_nWindowLast = n - 1;
    m_nDataFirst = 0;
    m_nDataLast = n - 1;
}

void CSplinesAndPolys::SetY(const double* values, int n)
{
    AllocateArrays(n);
    for (int i = 0; i < m_nCount; ++i)
        m_pY[i] = values != nullptr ? FiniteOrZero(values[i]) : 0.0;
    if (m_bRoundLowEnd)
        RoundLowEnd(5);
}

void CSplinesAndPolys::SetY(const double* const* table, bool byRow, int index, int n, int c)
{
    AllocateArrays(n);
    const int entries = std::max(c, 1);
    for (int i = 0; i < m_nCount; ++i) {
        double sum = 0;
        if (table != nullptr) {
            for (int k = 0; k < entries; ++k)
                sum += byRow ? table[index + k][i] : table[i][index + k];
        }
        m_pY[i] = FiniteOrZero(sum);
    }
    if (m_bRoundLowEnd) {
        if (m_bDebugOutput)
            WriteDebugCounts("\nSetY Before RoundLowEnd");
        RoundLowEnd(3);
        if (m_bDebugOutput)
            WriteDebugCounts("\nSetY After RoundLowEnd");
    }
}

void CSplinesAndPolys::WriteDebugCounts(const char* caption) const
{
    zv::platform::DebugPrintf("%s", caption);
    for (int i = 0; i < m_nCount; ++i)
        zv::platform::DebugPrintf("\n%d\t%0.8f", i, m_pY[i]);
}

void CSplinesAndPolys::RoundLowEnd(int end)
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pY[i] != 0) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return;
    if (first == last)
        first = std::max(0, first - 2);
    end = std::min(end, m_nCount);
    if (first >= end)
        return;

    const double sd = m_dLowEndKernelSD;
    std::vector<double> taken(m_pY + first, m_pY + end);
    std::fill(m_pY + first, m_pY + end, 0.0);
    for (int k = first; k < end; ++k) {
        const double y = taken[static_cast<std::size_t>(k - first)];
        if (!(y > 0))
            continue;
        if (!(sd > 0)) {
            m_pY[k] += y;
            continue;
        }
        // The kernel is cut at the last channel and normalised over the channels that exist, so
        // the whole count stays in the histogram.
        const int reach = std::min(m_nCount - 1, static_cast<int>(std::floor(k + 2 * sd)));
        double total = 0;
        for (int j = 0; j <= reach; ++j) {
            const double u = (j - k) / sd;
            total += std::exp(-0.5 * u * u);
        }
        for (int j = 0; j <= reach; ++j) {
            const double u = (j - k) / sd;
            m_pY[j] += y * std::exp(-0.5 * u * u) / total;
        }
    }
}

void CSplinesAndPolys::PrepareData()
{
    for (int i = 0; i < m_nCount; ++i) {
        double v = 1;
        if (m_nWeightMode == 1 || m_nWeightMode == 2) {
            double e;
            if (i == 0)
                e = m_pY[0];
            else if (i == m_nCount - 1)
                e = m_pY[m_nCount - 1];
            else
                e = 0.5 * (m_pY[i - 1] + m_pY[i + 1]);
            e = std::max(1.0, e);
            v = m_nWeightMode == 1 ? e : 1.0 / e;
        }
        m_pVariance[i] = v;
        m_pFitWeights[i] = m_bUniformFitWeights ? 1.0 : v;
        if (m_nTransform == 1)
            m_pZ[i] = m_pY[i] > 0 ? std::log(m_pY[i] + 0.5) : kLogHalf;
        else
            m_pZ[i] = m_pY[i];
    }
    if (m_nTransform == 1)
        m_dLogMinPeakHeight = m_dMinPeakHeight > 0 ? std::log(m_dMinPeakHeight + 0.5) : kLogHalf;
    else
        m_dLogMinPeakHeight = m_dMinPeakHeight;
    m_bDirty = false;
}

// ------------------------------------------------------------------------------------------------
// Spline

bool CSplinesAndPolys::FindDataRange()
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pY[i] != 0) {
            first = i;
            break;
        }
    }
    for (int i = m_nCount - 1; i >= 0; --i) {
        if (m_pY[i] != 0) {
            last = i;
            break;
        }
    }
    if (first < 0) {
        m_nDataFirst = 0;
        m_nDataLast = m_nCount - 1;
        return false;
    }
    if (first == last) {
        m_nDataFirst = first >= 3 ? first - 2 : 0;
        m_nDataLast = std::min(m_nCount - 1, first + 2);
    } else {
        m_nDataFirst = first;
        m_nDataLast = last;
    }
    return true;
}

bool CSplinesAndPolys::PlaceKnotsUniform(int spacing, std::vector<int>& knots)
{
    knots.clear();
    knots.push_back(m_nDataFirst);
    int k = m_nDataFirst + spacing;
    for (; k < m_nDataLast; k += spacing)
        knots.push_back(k);
    if (k < m_nCount) {
        knots.push_back(k);
    } else if (m_nCount - knots.back() > 3) {
        knots.push_back(m_nCount - 1);
        m_nDataLast = m_nCount - 1;
    }
    return true;
}

bool CSplinesAndPolys::PlaceKnotsByArea(int spacing, std::vector<int>& knots) const
{
    knots.clear();
    const int first = m_nDataFirst;
    const int last = m_nDataLast;
    const int n = last - first + 1;
    if (n < 2)
        return false;
    std::vector<double> area(static_cast<std::size_t>(n));
    area[0] = 0;
    for (int i = 1; i < n; ++i)
        area[i] = area[i - 1] + m_pZ[first + i];
    const double total = area[static_cast<std::size_t>(n - 1)];
    // Without positive accumulated signal there is no scale to place knots on.
    if (!(total > 0) || !std::isfinite(total))
        return false;
    for (double& a : area)
        a = first + (last - first) * a / total;
    for (int d = first; d < last; d += spacing) {
        const int p = zv::RoundToInt(zv::MapValueToRange(d, area.data(), n, first, last));
        if (knots.empty() || p - knots.back() > 2)
            knots.push_back(p);
    }
    return true;
}

bool CSplinesAndPolys::FitSpline(int spacing)
{
    if (m_nCount <= 0)
        return false;
    PrepareIfDirty();
    if (!FindDataRange())
        return false;
    spacing = std::max(spacing, 3);
    std::vector<int> knots;
    const bool placed = m_bKnotsByArea ? PlaceKnotsByArea(spacing, knots) : PlaceKnotsUniform(spacing, knots);
    if (!placed || knots.empty())
        return false;
    if (m_bExtendLastKnot)
        knots.back() += 1;
    if (!FitSmoothingSpline(knots))
        return false;
    if (m_bComputeBalance)
        ComputeBalance();
    m_nSpacingUsed = spacing;
    return true;
}

// The spline is a quadratic regression spline with knots k_0 < ... < k_(m-1): piecewise quadratic,
// continuous with a continuous slope, so it has m + 1 degrees of freedom.  Its coefficients c are
// the value and slope at k_0 followed by the quadratic coefficient of each interval.  The least-
// squares problem is solved in the B-spline basis of the same space, whose normal matrix is banded
// (five diagonals) and well conditioned, and the solution is then converted to c.  The fitted
// spline is the same as that of the normal equations in c, at a cost linear in the channel count.
bool CSplinesAndPolys::FitSmoothingSpline(const std::vector<int>& knots)
{
    const int m = static_cast<int>(knots.size());
    if (m < 2)
        return false;
    PrepareIfDirty();
    if (m_bRequireCounts) {
        if (m_nDataFirst >= m_nDataLast)
            return false;
        double sum = 0;
        for (int i = m_nDataFirst; i < m_nDataLast; ++i)
            sum += m_pY[i];
        if (sum < 5)
            return false;
    }
    if (knots.front() < 0 || knots.back() > m_nCount)
        return false;

    // Quadratic B-splines on the knot vector with the end knots tripled: basis i (0..m) is not
    // zero on the intervals i-2, i-1 and i (those that exist).
    const int nb = m + 1;
    std::vector<double> band(static_cast<std::size_t>(nb) * 3, 0.0);  // band[3 r + d] = A(r, r - d)
    std::vector<double> rhs(static_cast<std::size_t>(nb), 0.0);
    auto knot = [&](int i) { return static_cast<double>(knots[static_cast<std::size_t>(std::clamp(i, 0, m - 1))]); };
    for (int j = 0; j < m - 1; ++j) {
        const double tPrev = knot(j - 1);
        const double t0 = knot(j);
        const double t1 = knot(j + 1);
        const double tNext = knot(j + 2);
        const double h = t1 - t0;
        if (!(h > 0))
            return false;
        const double spanLeft = t1 - tPrev;
        const double spanRight = tNext - t0;
        for (int x = knots[static_cast<std::size_t>(j)]; x < knots[static_cast<std::size_t>(j + 1)]; ++x) {
            const double n0 = (t1 - x) / h;
            const double n1 = (x - t0) / h;
            const double b[3] = {(t1 - x) / spanLeft * n0,
                                 (x - tPrev) / spanLeft * n0 + (tNext - x) / spanRight * n1,
                                 (x - t0) / spanRight * n1};
            const double w = m_pFitWeights[x];
            const double wz = w * m_pZ[x];
            for (int r = 0; r < 3; ++r) {
                rhs[static_cast<std::size_t>(j + r)] += wz * b[r];
                for (int c = r; c < 3; ++c)
                    band[static_cast<std::size_t>(3 * (j + c) + (c - r))] += w * b[r] * b[c];
            }
        }
    }

    // Banded Cholesky factorisation A = L L^T, L kept in the same band layout.
    std::vector<double> chol(band.size(), 0.0);
    auto L = [&](int r, int c) -> double& { return chol[static_cast<std::size_t>(3 * r + (r - c))]; };
    for (int r = 0; r < nb; ++r) {
        for (int c = std::max(0, r - 2); c <= r; ++c) {
            double s = band[static_cast<std::size_t>(3 * r + (r - c))];
            for (int k = std::max(0, r - 2); k < c; ++k)
                s -= L(r, k) * L(c, k);
            if (c == r) {
                const double diagonal = band[static_cast<std::size_t>(3 * r)];
                if (!(s > kSingularPivot * diagonal) || !std::isfinite(s))
                    return false;
                L(r, r) = std::sqrt(s);
            } else {
                L(r, c) = s / L(c, c);
            }
        }
    }
    std::vector<double> a(rhs);
    for (int r = 0; r < nb; ++r) {
        double s = a[static_cast<std::size_t>(r)];
        for (int k = std::max(0, r - 2); k < r; ++k)
            s -= L(r, k) * a[static_cast<std::size_t>(k)];
        a[static_cast<std::size_t>(r)] = s / L(r, r);
    }
    for (int r = nb - 1; r >= 0; --r) {
        double s = a[static_cast<std::size_t>(r)];
        for (int k = r + 1; k <= std::min(nb - 1, r + 2); ++k)
            s -= L(k, r) * a[static_cast<std::size_t>(k)];
        a[static_cast<std::size_t>(r)] = s / L(r, r);
    }
    for (double value : a) {
        if (!std::isfinite(value))
            return false;
    }

    // Slope at each knot, then the value and slope at k_0 and each interval's quadratic term.
    std::vector<double> slope(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j)
        slope[static_cast<std::size_t>(j)] =
            2 * (a[static_cast<std::size_t>(j + 1)] - a[static_cast<std::size_t>(j)]) / (knot(j + 1) - knot(j - 1));
    std::vector<double> c(static_cast<std::size_t>(m + 1));
    c[0] = a[0];
    c[1] = slope[0];
    for (int j = 0; j < m - 1; ++j)
        c[static_cast<std::size_t>(j + 2)] =
            (slope[static_cast<std::size_t>(j + 1)] - slope[static_cast<std::size_t>(j)]) / (2 * (knot(j + 1) - knot(j)));

    m_vKnots = knots;
    m_vCoefficients = std::move(c);
    m_vIntervalValue.assign(static_cast<std::size_t>(m - 1), 0.0);
    m_vIntervalSlope.assign(static_cast<std::size_t>(m - 1), 0.0);
    double value = m_vCoefficients[0];
    double rise = m_vCoefficients[1];
    for (int j = 0; j < m - 1; ++j) {
        m_vIntervalValue[static_cast<std::size_t>(j)] = value;
        m_vIntervalSlope[static_cast<std::size_t>(j)] = rise;
        const double d = m_vCoefficients[static_cast<std::size_t>(j + 2)];
        const double len = knot(j + 1) - knot(j);
        value += rise * len + d * len * len;
        rise += 2 * d * len;
    }
    UpdateSmoothedArrays();
    m_bSplineValid = true;

    if (m_bDebugOutput) {
        zv::platform::DebugPrintf("\nSmoothed Data");
        for (int x = 0; x < m_nCount; ++x)
            zv::platform::DebugPrintf("\n%d\t%0.6f\t%0.6f\t%0.6f\t%0.6f", x, m_pY[x], m_pFitted[x], m_pZ[x], m_pSmoothed[x]);
        zv::platform::DebugPrintf("\nFinal C Coefficients");
        for (std::size_t i = 0; i < m_vCoefficients.size(); ++i)
            zv::platform::DebugPrintf("\n%d %0.6f", static_cast<int>(i), m_vCoefficients[i]);
    }
    return true;
}

void CSplinesAndPolys::UpdateSmoothedArrays()
{
    for (int x = 0; x < m_nCount; ++x) {
        bool inside = false;
        const double s = EvaluateSpline(x, &inside);
        if (m_nTransform == 1) {
            const double t = inside ? s : kLogHalf;
            m_pSmoothed[x] = t;
            m_pFitted[x] = t > kLogHalf ? std::exp(t) : 0.0;
        } else {
            m_pSmoothed[x] = s;
            m_pFitted[x] = s;
        }
    }
}

double CSplinesAndPolys::EvaluateSpline(double x, bool* valid) const
{
    if (valid != nullptr)
        *valid = false;
    const int m = static_cast<int>(m_vKnots.size());
    if (m < 2 || m_vIntervalValue.size() != static_cast<std::size_t>(m - 1))
        return 0;
    if (!(x >= m_vKnots.front() && x <= m_vKnots.back()))
        return 0;
    // The interval whose start is the last knot not above x; the last knot itself belongs to the
    // last interval.
    const auto it = std::upper_bound(m_vKnots.begin(), m_vKnots.end(), x);
    const int j = std::min(static_cast<int>(it - m_vKnots.begin()) - 1, m - 2);
    const double u = x - m_vKnots[static_cast<std::size_t>(j)];
    if (valid != nullptr)
        *valid = true;
    return m_vIntervalValue[static_cast<std::size_t>(j)] + m_vIntervalSlope[static_cast<std::size_t>(j)] * u
           + m_vCoefficients[static_cast<std::size_t>(j + 2)] * u * u;
}

void CSplinesAndPolys::ComputeBalance()
{
    double signedSum = 0;
    double total = 0;
    for (int x = m_nCount / 4; x < m_nCount; ++x) {
        const double y = m_pY[x];
        if (!(y > 10))
            continue;
        const double r = m_pFitted[x] - y;
        signedSum += (r * r / m_pVariance[x] >= 0.8) ? y : -y;
        total += y;
    }
    m_dBalance = std::fabs(signedSum) / std::max(1.0, total);
}

int CSplinesAndPolys::ChooseKnotSpacing(int spacing)
{
    if (m_nWeightMode != 1)
        return spacing;
    const bool computeBalance = m_bComputeBalance;
    m_bComputeBalance = true;
    int chosen = -1;
    double best = 0;
    for (int s = kFirstAutoSpacing; s <= kLastAutoSpacing; ++s) {
        if (!FitSpline(s))
            continue;
        if (chosen < 0 || m_dBalance < best) {
            chosen = s;
            best = m_dBalance;
        }
    }
    m_bComputeBalance = computeBalance;
    return chosen < 0 ? spacing : chosen;
}

// ------------------------------------------------------------------------------------------------
// Polynomial fit

void CSplinesAndPolys::EnsurePowerTable(int rows, int cols)
{
    if (m_PowerTable.GetRows() >= rows && m_PowerTable.GetCols() >= cols)
        return;
    rows = std::max(rows, m_PowerTable.GetRows());
    cols = std::max(cols, m_PowerTable.GetCols());
    m_PowerTable.SetSize(rows, cols, true, true);
    for (int i = 0; i < cols; ++i) {
        double p = 1;
        for (int j = 0; j < rows; ++j) {
            m_PowerTable[j][i] = p;
            p *= i;
        }
    }
}

bool CSplinesAndPolys::FitPolynomial(int n, double* coefficients)
{
    if (coefficients != nullptr && n > 0)
        std::fill(coefficients, coefficients + n, 0.0);
    if (n != 3 || coefficients == nullptr)
        return false;
    PrepareIfDirty();
    const int first = m_nWindowFirst;
    const int last = m_nWindowLast;
    if (m_nCount <= 0 || first < 0 || last >= m_nCount || last < first)
        return false;
    const int width = last - first + 1;
    EnsurePowerTable(2 * n - 1, width);

    double sums[5] = {0, 0, 0, 0, 0};
    double rhs[3] = {0, 0, 0};
    for (int t = 0; t < width; ++t) {
        const double v = m_pVariance[first + t];
        const double vz = v * m_pZ[first + t];
        for (int p = 0; p < 5; ++p)
            sums[p] += v * m_PowerTable[p][t];
        for (int p = 0; p < 3; ++p)
            rhs[p] += vz * m_PowerTable[p][t];
    }
    CMatrix<double>& work = m_MatrixOps.GetWorkMatrix();
    work.SetSize(3, 4, true, true);
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k)
            work[j][k] = sums[j + k];
        work[j][3] = -rhs[j];
    }
    if (!m_MatrixOps.SolveLinearSystem())
        return false;
    const QList<double>& solution = m_MatrixOps.GetSolution();
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(solution[k])) {
            std::fill(coefficients, coefficients + 3, 0.0);
            return false;
        }
    }
    for (int k = 0; k < 3; ++k)
        coefficients[k] = solution[k];
    return true;
}

double CSplinesAndPolys::PolynomialValue(double i, int n, const double* coefficients) const
{
    if (coefficients == nullptr || n <= 0)
        return 0;
    if (i == m_nWindowFirst)
        return coefficients[0];
    const double t = i - m_nWindowFirst;
    double value = coefficients[0];
    double power = 1;
    for (int j = 1; j < n; ++j) {
        power *= t;
        value += coefficients[j] * power;
    }
    return value;
}

// ------------------------------------------------------------------------------------------------
// Windows and statistics

CSplinesAndPolys::Range CSplinesAndPolys::ClampedRange(double a, double b) const
{
    Range r{zv::RoundToInt(a), zv::RoundToInt(b)};
    if (m_nCount > 0) {
        r.first = std::clamp(r.first, 0, m_nCount - 1);
        r.last = std::clamp(r.last, 0, m_nCount - 1);
        if (r.first >= r.last) {
            if (r.first < m_nCount - 2)
                r.last = r.first + 1;
            else
                r.first = r.last - 1;
        }
        // Histograms of one or two channels: the window is what exists.
        if (r.first < 0) {
            r.first = 0;
            r.last = std::min(1, m_nCount - 1);
        }
    }
    return r;
}

void CSplinesAndPolys::ClampWindow(double a, double b)
{
    const Range r = ClampedRange(a, b);
    m_nWindowFirst = r.first;
    m_nWindowLast = r.last;
}

void CSplinesAndPolys::WindowAboveThreshold(double a, double b, double t, const double* values)
{
    ClampWindow(a, b);
    if (m_nCount <= 0 || values == nullptr)
        return;
    int first = m_nWindowFirst;
    int rises = 0;
    for (int i = m_nWindowFirst; i - 1 > 0 && values[i - 1] > t;) {
        const bool rise = values[i - 1] > values[i];
        --i;
        if (rise && ++rises == 2) {
            first = i + 1;
            break;
        }
        first = i;
    }
    int last = m_nWindowLast;
    rises = 0;
    for (int i = m_nWindowLast; i + 1 < m_nCount - 1 && values[i + 1] > t;) {
        const bool rise = values[i + 1] > values[i];
        ++i;
        if (rise && ++rises == 2) {
            last = i - 1;
            break;
        }
        last = i;
    }
    m_nWindowFirst = first;
    m_nWindowLast = last;
}

void CSplinesAndPolys::WindowAboveFraction(double x, double f, int* left, int* right) const
{
    int l = 0;
    int r = 0;
    if (m_nCount > 0) {
        const int c = std::clamp(zv::RoundToInt(x), 0, m_nCount - 1);
        const double threshold = f * m_pFitted[c];
        l = std::max(c - 2, 0);
        while (l > 0 && m_pFitted[l - 1] > threshold && m_pFitted[l - 1] < m_pFitted[l])
            --l;
        r = std::min(c + 2, m_nCount - 1);
        while (r < m_nCount - 1 && m_pFitted[r + 1] > threshold && m_pFitted[r + 1] < m_pFitted[r])
            ++r;
    }
    if (left != nullptr)
        *left = l;
    if (right != nullptr)
        *right = r;
}

void CSplinesAndPolys::MinMaxOverWindow(int from, int to, const double* values, double* minimum,
                                        double* maximum) const
{
    double lo = 0;
    double hi = 0;
    from = std::max(from, 0);
    to = std::min(to, m_nCount - 1);
    if (values != nullptr && from <= to) {
        lo = hi = values[from];
        for (int i = from + 1; i <= to; ++i) {
            lo = std::min(lo, values[i]);
            hi = std::max(hi, values[i]);
        }
    }
    if (minimum != nullptr)
        *minimum = lo;
    if (maximum != nullptr)
        *maximum = hi;
}

CSplinesAndPolys::MeanAndSD CSplinesAndPolys::ComputeMeanAndSD() const
{
    MeanAndSD result;
    const int first = std::max(m_nWindowFirst, 0);
    const int last = std::min(m_nWindowLast, m_nCount - 1);
    double w = 0;
    double s1 = 0;
    double s2 = 0;
    for (int i = first; i <= last; ++i) {
        const double y = m_pY[i];
        w += y;
        s1 += i * y;
        s2 += static_cast<double>(i) * i * y;
    }
    if (!(w > 0))
        return result;
    result.mean = s1 / w;
    if (w < 1)
        return result;
    const double d = w > 1 ? w - 1 : 1;
    const double variance = (s2 - result.mean * result.mean * w) / d;
    if (variance > 0)
        result.sd = std::sqrt(variance);
    return result;
}

CSplinesAndPolys::Quartiles CSplinesAndPolys::QuartileSDs(int from, int to) const
{
    Quartiles result;
    from = std::max(from, 0);
    to = std::min(to, m_nCount - 1);
    double total = 0;
    for (int i = from; i <= to; ++i)
        total += m_pY[i];
    if (!(total > 0))
        return result;
    // Channel j spans [j - 1, j]; a target is reached inside the channel where the running sum
    // first attains it.
    const double targets[3] = {0.25 * total, 0.5 * total, 0.75 * total};
    double positions[3] = {static_cast<double>(to), static_cast<double>(to), static_cast<double>(to)};
    int next = 0;
    double before = 0;
    for (int j = from; j <= to && next < 3; ++j) {
        const double y = m_pY[j];
        const double after = before + y;
        while (next < 3 && y > 0 && after >= targets[next]) {
            positions[next] = (j - 1) + (targets[next] - before) / y;
            ++next;
        }
        before = after;
    }
    result.median = positions[1];
    result.lowerSD = 2 * (positions[1] - positions[0]) / kNormalIqr;
    result.upperSD = 2 * (positions[2] - positions[1]) / kNormalIqr;
    return result;
}

double CSplinesAndPolys::SDAroundLocation(double a, double b, double c) const
{
    if (m_nCount <= 0)
        return 0;
    const Range r = ClampedRange(a, b);
    double weighted = 0;
    double total = 0;
    for (int i = r.first; i <= r.last; ++i) {
        const double u = i - c;
        weighted += m_pY[i] * u * u;
        total += m_pY[i];
    }
    return std::sqrt(std::max(0.0, weighted / std::max(1.0, total)));
}

// Least-squares width of a Gaussian with its top h at c on the transformed scale:
// h - z ~ (i - c)^2 / (2 SD^2).
double CSplinesAndPolys::OneSidedSD(double a, double b, double c, double h)
{
    if (m_nCount <= 0)
        return 0;
    PrepareIfDirty();
    const Range r = ClampedRange(a, b);
    double p = 0;
    double q = 0;
    for (int i = r.first; i <= r.last; ++i) {
        const double u2 = (i - c) * (i - c);
        p += m_pVariance[i] * u2 * u2;
        q += std::fabs(h - m_pZ[i]) * m_pVariance[i] * u2;
    }
    if (q == 0)
        return 0;
    const double variance = p / (2 * q);
    if (variance < 0)
        return SDAroundLocation(a, b, c);
    return std::sqrt(variance);
}

double CSplinesAndPolys::RobustMaximum(bool third) const
{
    double top[3] = {0, 0, 0};
    for (int i = 0; i < m_nCount; ++i) {
        const double y = m_pY[i];
        if (y > top[0]) {
            top[2] = top[1];
            top[1] = top[0];
            top[0] = y;
        } else if (y > top[1]) {
            top[2] = top[1];
            top[1] = y;
        } else if (y > top[2]) {
            top[2] = y;
        }
    }
    if (!third)
        return top[0];
    if (top[2] != 0)
        return top[2];
    if (top[1] != 0)
        return top[1];
    return top[0];
}
