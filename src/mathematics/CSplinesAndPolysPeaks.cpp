// Gaussian peak detection of CSplinesAndPolys: candidates from the concave intervals of the fitted
// spline, their Gaussian fits, the tests that accept or reject them, and the listing of all
// candidates.

#include "mathematics/CSplinesAndPolys.h"

#include "mathematics/NumericBasics.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

const double kLogHalf = std::log(0.5);
const double kLogThreeQuarters = std::log(0.75);
const double kLogThreeTenths = std::log(0.3);
constexpr double kSqrtTwoPi = 2.506628275;
constexpr double kInvSqrtTwoPi = 0.39894228;
constexpr double kEpsilon = 2.220446049250313e-16;

QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

// Writes a fitted Gaussian into a record; the area follows from height and SD.
void StoreGaussian(CSplinePeak& peak, double location, double sd, double height, double chiSquare,
                   double deflection, int first, int last)
{
    peak.m_dLocation = location;
    peak.m_dSD = sd;
    peak.m_dHeight = height;
    peak.m_dArea = height * kSqrtTwoPi * sd;
    peak.m_dChiSquare = chiSquare;
    peak.m_dDeflection = deflection;
    peak.m_nFirst = first;
    peak.m_nLast = last;
}

// Clears the busy flag on every way out of a detection.
class BusyGuard
{
public:
    explicit BusyGuard(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyGuard() { m_busy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_busy;
};

}  // namespace

bool CSplinesAndPolys::FindPeaks(int spacing)
{
    if (m_bBusy)
        return false;
    BusyGuard guard(m_bBusy);
    if (m_bAutomaticSpacing)
        spacing = ChooseKnotSpacing(spacing);
    if (!FitSpline(spacing))
        return false;

    ClearFilteredPeaks();
    const int m = static_cast<int>(m_vKnots.size());
    for (int j = 0; j + 1 < m; ++j) {
        const double d = m_vCoefficients[static_cast<std::size_t>(j + 2)];
        if (!(d < -kEpsilon))
            continue;
        const double kStart = m_vKnots[static_cast<std::size_t>(j)];
        const double kEnd = m_vKnots[static_cast<std::size_t>(j + 1)];
        const double b = m_vIntervalValue[static_cast<std::size_t>(j)];
        const double a = m_vIntervalSlope[static_cast<std::size_t>(j)];
        const double g = kStart - a / (2 * d);
        if (!(kStart <= g && g < kEnd))
            continue;
        auto candidate = std::make_unique<CSplinePeak>();
        candidate->m_nIndex = static_cast<int>(m_FilteredPeaks.size());
        candidate->m_nFirst = static_cast<int>(kStart);
        candidate->m_nLast = static_cast<int>(kEnd);
        candidate->m_dLocation = g;
        const double u = g - kStart;
        candidate->m_dLogHeight = b + a * u + d * u * u;
        m_FilteredPeaks.push_back(std::move(candidate));
    }
    FitAndFilterPeaks();
    return true;
}

void CSplinesAndPolys::FitAndFilterPeaks()
{
    const double robustMax = RobustMaximum(true);
    ClearPeaks();
    double previousLocation = 0;
    double previousSD = 0;

    for (const auto& candidatePtr : m_FilteredPeaks) {
        CSplinePeak& candidate = *candidatePtr;
        QString reasons;
        bool rejected = false;
        auto reject = [&](const QString& message) {
            rejected = true;
            if (m_bRecordFilterInfo)
                reasons += QStringLiteral("Failed: ") + message;
        };

        const double candidateLocation = candidate.m_dLocation;
        CSplinePeak fit;
        fit.m_dLocation = candidateLocation;
        fit.m_dLogHeight = candidate.m_dLogHeight;
        fit.m_nFirst = candidate.m_nFirst;
        fit.m_nLast = candidate.m_nLast;
        fit.m_dHeight = candidate.m_dLogHeight > kLogHalf ? std::exp(candidate.m_dLogHeight) : 0.0;

        bool fitted = false;
        if (candidate.m_dLogHeight < m_dLogMinPeakHeight) {
            reject(QStringLiteral("Height too small: %1 < %2; ").arg(Number(fit.m_dHeight), Number(m_dMinPeakHeight)));
        } else if (m_bUseGaussian3Fit) {
            fitted = FitGaussian3(fit);
            if (!fitted)
                reject(QStringLiteral("Bad fit with FitGaussian3; "));
        } else {
            int left = 0;
            int right = 0;
            WindowAboveFraction(candidateLocation, 0.32, &left, &right);
            if (right <= left) {
                reject(QStringLiteral("Illegal fit boundaries: %1>= %2; ").arg(left).arg(right));
            } else {
                ClampWindow(left, right);
                if (m_nSDMethod == 0)
                    FitGaussianParabola(fit);
                else
                    FitGaussianOneSided(fit);
                fit.m_nFirst = left;
                fit.m_nLast = right;
                fitted = true;
            }
        }

        candidate.m_nFirst = fit.m_nFirst;
        candidate.m_nLast = fit.m_nLast;
        candidate.m_dLocation = fit.m_dLocation;
        candidate.m_nMinLocation = candidate.m_nMaxLocation = static_cast<int>(fit.m_dLocation);
        candidate.m_dSD = fit.m_dSD;
        candidate.m_dHeight = fit.m_dHeight;
        candidate.m_dArea = fit.m_dArea;
        candidate.m_dChiSquare = fit.m_dChiSquare;
        candidate.m_dDeflection = fit.m_dDeflection;

        if (fitted) {
            const double location = candidate.m_dLocation;
            const double sd = candidate.m_dSD;
            if (previousSD != 0) {
                const double ratio = std::fabs((previousLocation - location) / (previousSD + sd));
                if (ratio < m_dMinSeparationRatio)
                    reject(QStringLiteral("MinMeanDiffRatio: %1 < %2; ").arg(Number(ratio), Number(m_dMinSeparationRatio)));
            }
            if (std::fabs(candidateLocation - location) > 4 * m_dFitDistance)
                reject(QStringLiteral("Abs(Fitted Mean: %1 - Location: %2) <= (4* %3); ")
                           .arg(Number(location), Number(candidateLocation), Number(m_dFitDistance)));
            const double heightFraction = robustMax > 0 ? candidate.m_dHeight / robustMax : 0.0;
            if (heightFraction < m_dMinHeightFraction)
                reject(QStringLiteral("Peak height fraction: %1 < %2; ").arg(Number(heightFraction), Number(m_dMinHeightFraction)));
            const double sdFraction = m_nCount > 0 ? sd / m_nCount : 1.0;
            if (sdFraction > m_dMaxSDFraction)
                reject(QStringLiteral("SD fraction: %1 > %2; ").arg(Number(sdFraction), Number(m_dMaxSDFraction)));
            if (candidate.m_dDeflection < m_dMinDeflection)
                reject(QStringLiteral("MaxDeflection: %1 < %2; ").arg(Number(candidate.m_dDeflection), Number(m_dMinDeflection)));
        }
        if (m_bRecordFilterInfo)
            candidate.m_strFilterInfo = reasons;

        if (!rejected) {
            auto peak = std::make_unique<CSplinePeak>();
            peak->m_nIndex = static_cast<int>(m_Peaks.size());
            peak->m_nFirst = candidate.m_nFirst;
            peak->m_nLast = candidate.m_nLast;
            peak->m_dLocation = candidate.m_dLocation;
            peak->m_nMinLocation = candidate.m_nMinLocation;
            peak->m_nMaxLocation = candidate.m_nMaxLocation;
            peak->m_dSD = candidate.m_dSD;
            peak->m_dHeight = candidate.m_dHeight;
            peak->m_dArea = candidate.m_dArea;
            peak->m_dChiSquare = candidate.m_dChiSquare;
            peak->m_dDeflection = candidate.m_dDeflection;
            m_Peaks.push_back(std::move(peak));
            previousLocation = candidate.m_dLocation;
            previousSD = candidate.m_dSD;
        }
        candidate.m_bFiltered = rejected;
    }
    RankPeaks();
}

void CSplinesAndPolys::RankPeaks()
{
    m_HeightRanking.clear();
    m_LocationList.clear();
    for (std::size_t i = 0; i < m_Peaks.size(); ++i)
        m_HeightRanking.push_back({m_Peaks[i]->m_dHeight, static_cast<int>(i)});
    std::stable_sort(m_HeightRanking.begin(), m_HeightRanking.end(),
                     [](const RankEntry& a, const RankEntry& b) { return a.value > b.value; });
    const std::size_t listed = std::min(m_HeightRanking.size(), static_cast<std::size_t>(std::max(0, m_nMaxRankedPeaks)));
    for (std::size_t i = 0; i < listed; ++i) {
        const int position = m_HeightRanking[i].position;
        m_LocationList.push_back({m_Peaks[static_cast<std::size_t>(position)]->m_dLocation, position});
    }
    std::stable_sort(m_LocationList.begin(), m_LocationList.end(),
                     [](const RankEntry& a, const RankEntry& b) { return a.value < b.value; });
}

void CSplinesAndPolys::ClearFilteredPeaks()
{
    m_FilteredPeaks.clear();
}

void CSplinesAndPolys::ClearPeaks()
{
    m_Peaks.clear();
    m_HeightRanking.clear();
    m_LocationList.clear();
}

void CSplinesAndPolys::ShiftPeakLocations(double offset)
{
    for (const auto& peak : m_FilteredPeaks)
        peak->m_dLocation += offset;
    for (const auto& peak : m_Peaks)
        peak->m_dLocation += offset;
}

void CSplinesAndPolys::CopyPeaksFrom(const CSplinesAndPolys& other)
{
    if (&other == this) {
        const std::size_t n = m_FilteredPeaks.size();
        for (std::size_t i = 0; i < n; ++i)
            m_FilteredPeaks.push_back(std::make_unique<CSplinePeak>(*m_FilteredPeaks[i]));
        return;
    }
    for (const auto& peak : other.m_FilteredPeaks)
        m_FilteredPeaks.push_back(std::make_unique<CSplinePeak>(*peak));
}

// ------------------------------------------------------------------------------------------------
// Fitting methods

double CSplinesAndPolys::Deflection(double height, double sd, double base) const
{
    if (!(height > 0) || !(sd > 0))
        return 0;
    return (height - base) * 100.0 / (height * sd);
}

// The lower of the transformed values at the window ends (smoothed when a spline is fitted), back
// on the count scale.
double CSplinesAndPolys::WindowEndBase(int first, int last) const
{
    const double* values = m_bSplineValid ? m_pSmoothed : m_pZ;
    first = std::clamp(first, 0, m_nCount - 1);
    last = std::clamp(last, 0, m_nCount - 1);
    const double lower = std::min(values[first], values[last]);
    return lower > kLogHalf ? std::exp(lower) : 0.0;
}

bool CSplinesAndPolys::FitGaussianParabola(CSplinePeak& peak)
{
    if (m_nCount <= 0)
        return false;
    PrepareIfDirty();
    const int first = m_nWindowFirst;
    const int last = m_nWindowLast;
    double c[3] = {0, 0, 0};
    const bool ok = FitPolynomial(3, c);

    double location;
    double sd;
    if (c[2] < 0) {
        location = first - c[1] / (2 * c[2]);
        sd = std::sqrt(-1 / (2 * c[2]));
    } else {
        const MeanAndSD moments = ComputeMeanAndSD();
        location = moments.mean;
        sd = moments.sd;
    }
    double h = PolynomialValue(location, 3, c);
    const int top = std::clamp(static_cast<int>(location), 0, m_nCount - 1);
    if (h - m_pZ[top] > 0.7) {
        const MeanAndSD moments = ComputeMeanAndSD();
        location = moments.mean;
        sd = moments.sd;
        h = m_pZ[std::clamp(zv::RoundToInt(location), 0, m_nCount - 1)];
    }
    const double height = h > kLogHalf ? std::exp(h) : 0.0;

    double chi = 0;
    for (int i = std::max(first, 0); i <= std::min(last, m_nCount - 1); ++i) {
        const double r = m_pZ[i] - PolynomialValue(i, 3, c);
        chi += r * r * m_pVariance[i];
    }
    chi /= std::max(1, last - first - 2);

    StoreGaussian(peak, location, sd, height, chi, Deflection(height, sd, WindowEndBase(first, last)), first, last);
    return ok;
}

bool CSplinesAndPolys::FitGaussianOneSided(CSplinePeak& peak)
{
    if (m_nCount <= 0)
        return false;
    PrepareIfDirty();
    const int first = m_nWindowFirst;
    const int last = m_nWindowLast;
    const double x = peak.m_dLocation;
    const double h = peak.m_dLogHeight;
    double left = OneSidedSD(first, x, x, h);
    double right = OneSidedSD(x, last, x, h);
    double location = x;
    double sd;
    switch (m_nSDMethod) {
    case 1:  // Steeper Side
        if (left < right && left > 0)
            sd = left;
        else if (right <= left && right > 0)
            sd = right;
        else
            sd = std::max(left, right);
        break;
    case 2:  // Dimmer Side
    case 3:  // Brighter Side
    {
        const Quartiles q = QuartileSDs(first, last);
        left = q.lowerSD;
        right = q.upperSD;
        const double chosen = m_nSDMethod == 2 ? left : right;
        sd = chosen > 0 ? chosen : 0.0;
        if (q.median > 0)
            location = q.median;
        break;
    }
    default:
        sd = std::max(left, right);
        break;
    }
    if (sd == 0)
        sd = std::max(left, right);

    const double height = std::exp(h);
    StoreGaussian(peak, location, sd, height, 0, Deflection(height, sd, WindowEndBase(first, last)), first, last);
    return true;
}

bool CSplinesAndPolys::FitGaussian3(CSplinePeak& peak)
{
    if (m_nCount <= 0)
        return false;
    PrepareIfDirty();
    const double x = peak.m_dLocation;
    const double h = peak.m_dLogHeight;

    WindowAboveThreshold(x - 5, x + 5, h + kLogThreeQuarters, m_pSmoothed);
    const int outerFirst = m_nWindowFirst;
    const int outerLast = m_nWindowLast;
    double countMin = 0;
    double countMax = 0;
    MinMaxOverWindow(outerFirst, outerLast, m_pY, &countMin, &countMax);

    // Gaussian of the quadratic fitted over the current window, limited to the outer window and
    // to the counts seen there.
    struct Stage
    {
        double location = 0;
        double sd = 0;
        double height = 0;
        double area = 0;
    };
    auto fitStage = [&](Stage& stage) {
        double c[3] = {0, 0, 0};
        if (!FitPolynomial(3, c))
            return false;
        stage.location = c[2] != 0 ? m_nWindowFirst - c[1] / (2 * c[2]) : 0.5 * (m_nWindowFirst + m_nWindowLast);
        stage.sd = c[2] < 0 ? std::sqrt(-1 / (2 * c[2])) : 0.0;
        const double top = PolynomialValue(stage.location, 3, c);
        if (top <= kLogHalf)
            stage.height = 0;
        else if (top >= 300)
            stage.height = -1;
        else
            stage.height = std::exp(top);
        stage.area = stage.height * kSqrtTwoPi * stage.sd;
        stage.location = std::clamp(stage.location, static_cast<double>(outerFirst), static_cast<double>(outerLast));
        stage.height = std::clamp(stage.height, countMin, countMax);
        return true;
    };

    Stage stage;
    if (!fitStage(stage))
        return false;

    const double threshold = kLogThreeTenths + (stage.height > 0 ? std::log(stage.height + 0.5) : kLogHalf);
    WindowAboveThreshold(m_nWindowFirst, m_nWindowLast, threshold, m_pSmoothed);
    const int u = m_nWindowFirst;
    const int v = m_nWindowLast;

    // What the first stage found stays when the refit fails (its area is that of the
    // unlimited fit).
    StoreGaussian(peak, stage.location, stage.sd, stage.height, 0, 0, u, v);
    peak.m_dArea = stage.area;

    double chiFirst = u;
    double chiLast = v;
    bool refit = true;
    if (m_nSDMethod != 0) {
        const double xp = stage.location;
        const double s = std::log(std::max(stage.height, 0.0) + 0.5);
        const double left = OneSidedSD(u, xp, xp, s);
        const double right = OneSidedSD(xp, v, xp, s);
        const double span = std::max(1, v - u);
        const double p = std::fabs(u - xp) / span;
        const double q = std::fabs(xp - v) / span;
        if ((m_nSDMethod == 2 && left > 0) || (m_nSDMethod == 3 && right > 0)) {
            refit = true;
        } else if (((left <= right && p >= 0.1) || q < 0.1) && left > 0) {
            stage.sd = left;
            chiLast = zv::RoundToInt(xp);
            refit = false;
        } else if (((left > right && q >= 0.1) || p < 0.1) && right > 0) {
            stage.sd = right;
            chiFirst = zv::RoundToInt(xp);
            refit = false;
        }
    }
    if (refit) {
        if (!fitStage(stage))
            return false;
        if (stage.sd == 0)
            stage.sd = SDAroundLocation(u, v, stage.location);
    }

    const double area = stage.height * kSqrtTwoPi * stage.sd;
    double chi = 0;
    if (stage.sd > 0) {
        const Range r = ClampedRange(chiFirst, chiLast);
        double sum = 0;
        int used = 0;
        for (int i = r.first; i <= r.last; ++i) {
            const double y = m_pY[i];
            const double var = m_pVariance[i];
            if (!(y >= 1) || !(var > 0))
                continue;
            const double t = (i - stage.location) / stage.sd;
            const double model = area * kInvSqrtTwoPi / stage.sd * std::exp(-0.5 * t * t);
            sum += (model - y) * (model - y) / var;
            ++used;
        }
        if (used > 0)
            chi = sum / used;
    }
    const double base = std::min(m_pFitted[std::clamp(u, 0, m_nCount - 1)], m_pFitted[std::clamp(v, 0, m_nCount - 1)]);

    StoreGaussian(peak, stage.location, stage.sd, stage.height, chi, Deflection(stage.height, stage.sd, base), u, v);
    m_nWindowFirst = u;
    m_nWindowLast = v;
    return true;
}

// ------------------------------------------------------------------------------------------------
// Listing

QString CSplinesAndPolys::AllPeaksText() const
{
    QString text = QStringLiteral("Pk\tFiltered\tMean\tParam Status\tSD\tSD Used\tArea\tFilter Info\r\n");
    for (std::size_t i = 0; i < m_FilteredPeaks.size(); ++i) {
        const CSplinePeak& peak = *m_FilteredPeaks[i];
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8")
                    .arg(QString::number(i), QString::number(peak.m_bFiltered ? 1 : 0),
                         QString::number(peak.m_dLocation - m_nLocationOffset), QString::number(peak.m_nParamStatus),
                         QString::number(peak.m_dSD), QString::number(peak.m_bSDUsed ? 1 : 0),
                         QString::number(peak.m_dArea), peak.m_strFilterInfo);
        text += QStringLiteral("\r\n");
    }
    text += QStringLiteral("\r\n\r\n");
    return text;
}
