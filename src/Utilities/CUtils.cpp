#include "Utilities/CUtils.h"

#include "Platform/DebugOutput.h"
#include "mathematics/NumericBasics.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace {

constexpr double kUIntMax = 4294967295.0;
constexpr int kMaxDecimals = 308;

// 10^k, exact for the integer powers a double holds exactly.
double PowerOfTen(int k) { return std::pow(10.0, k); }

// Tells whether r, the remainder of a divided by b (fmod, so it has the sign of a and a size
// below |b|), leaves a at a whole multiple of b within the tolerance: r near 0 or near ±b.
bool IsRemainderNegligible(double r, double b)
{
    return std::abs(r) < CUtils::kNearZero || std::abs(std::abs(r) - std::abs(b)) < CUtils::kNearZero;
}

// Sign of the cross product (b - a) x (c - a): which side of the line through a and b c lies on.
int Orientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return (cross > 0.0) - (cross < 0.0);
}

bool RangesOverlap(double a1, double a2, double b1, double b2)
{
    return std::max(std::min(a1, a2), std::min(b1, b2)) <= std::min(std::max(a1, a2), std::max(b1, b2));
}

void ClampRange(qsizetype size, int& first, int& last)
{
    first = std::max(first, 0);
    last = static_cast<int>(std::min<qsizetype>(last, size - 1));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Conversion to integers

int CUtils::RoundToInt(double x) { return zv::RoundToInt(x); }

int CUtils::FloorToInt(double x) { return zv::FloorToInt(x); }

int CUtils::CeilToInt(double x) { return zv::CeilToInt(x); }

quint32 CUtils::RoundToUInt(double x)
{
    if (!std::isfinite(x) || x < 0.0)
        return 0;
    const double r = std::round(x);
    return r > kUIntMax ? std::numeric_limits<quint32>::max() : static_cast<quint32>(r);
}

quint32 CUtils::NextPowerOfTwo(quint32 v)
{
    if (v == 0)
        return 2;
    if (std::has_single_bit(v))
        return v;
    const int bits = std::bit_width(v);
    return bits >= 32 ? 1u : (1u << bits);
}

// ---------------------------------------------------------------------------------------------
// Rounding and tolerant tests

double CUtils::RoundToDecimals(double x, int decimals)
{
    if (!std::isfinite(x))
        return 0.0;
    const int d = std::clamp(decimals, 0, kMaxDecimals);
    double whole = 0.0;
    double fraction = std::modf(x, &whole);
    // Move all but the last eight decimals into the whole part, so the scaled remainder stays
    // below 10^8 and the int rounding below cannot overflow.
    for (int k = 1; k <= d - 8; ++k) {
        const double scale = PowerOfTen(k);
        const double t = std::trunc(fraction * scale) / scale;
        whole += t;
        fraction -= t;
    }
    const double scale = PowerOfTen(d);
    return RoundToInt(fraction * scale) / scale + whole;
}

double CUtils::TruncateToDecimals(double x, int decimals)
{
    if (!std::isfinite(x))
        return 0.0;
    const int d = std::clamp(decimals, 0, kMaxDecimals);
    // Cut the shortest decimal text that reads back as x: cutting x · 10^d instead would turn
    // 0.29 into 0.28, because 0.29 · 100 is 28.999999999999996 in binary.
    QString text = QString::number(x, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return x;
    text.truncate(d == 0 ? dot : dot + 1 + d);
    const double result = text.toDouble();
    return result == 0.0 ? 0.0 : result;  // no negative zero
}

double CUtils::RoundToSignificantDigits(double x, int digits)
{
    if (!std::isfinite(x) || x == 0.0 || digits < 1 || digits > 15)
        return 0.0;
    const double m = std::abs(x);
    const int exponent = static_cast<int>(std::ceil(std::log10(m))) - digits;
    // Dividing by an exact power of ten, rather than multiplying by an inexact negative one,
    // gives the correctly rounded result (123 / 10^5 is exactly the double nearest 0.00123).
    const double rounded = exponent >= 0 ? std::floor(m / PowerOfTen(exponent) + 0.5) * PowerOfTen(exponent)
                                         : std::floor(m * PowerOfTen(-exponent) + 0.5) / PowerOfTen(-exponent);
    return std::copysign(rounded, x);
}

double CUtils::Pow10(double x)
{
    if (x > 308.0)
        x = 308.0;
    else if (!(x > -307.0))
        x = -307.0;
    return std::pow(10.0, x);
}

bool CUtils::HasFraction(double x)
{
    double whole = 0.0;
    const double f = std::modf(x, &whole);
    return !std::isfinite(f) || std::abs(f) >= kNearZero;
}

bool CUtils::IsNearZero(double x) { return std::isfinite(x) && std::abs(x) < kNearZero; }

bool CUtils::AreClose(double a, double b, double tolerance)
{
    return std::isfinite(a) && std::isfinite(b) && std::abs(a - b) <= tolerance;
}

bool CUtils::AreEqualAtPrecision(double a, double b, int decimals)
{
    return QString::number(a, 'f', decimals) == QString::number(b, 'f', decimals);
}

bool CUtils::IsMultipleOf(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b) && IsRemainderNegligible(std::fmod(a, b), b);
}

double CUtils::ModuloWithTolerance(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return 0.0;
    const double r = std::fmod(a, b);
    return IsRemainderNegligible(r, b) ? 0.0 : r;
}

bool CUtils::ChooseNearer(double value, double first, double second, double& nearer, double& other)
{
    if (std::abs(value - second) >= std::abs(value - first)) {
        nearer = first;
        other = second;
        return true;
    }
    nearer = second;
    other = first;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Points and segments

bool CUtils::IsPointNearOrigin(const QPointF& point, double tolerance)
{
    return std::isfinite(point.x()) && std::isfinite(point.y()) && std::abs(point.x()) <= tolerance &&
           std::abs(point.y()) <= tolerance;
}

bool CUtils::IsPointOnLine(double px, double py, double x1, double y1, double x2, double y2)
{
    if (std::isfinite(x1) && std::isfinite(x2) && std::abs(x2 - x1) <= kMachineEpsilon)
        return std::isfinite(px) && std::isfinite(x1) && std::abs(px - x1) <= kMachineEpsilon;
    double slope = 0.0;
    double offset = y1;
    if (!(std::isfinite(y1) && std::isfinite(y2) && std::abs(y1 - y2) <= kMachineEpsilon)) {
        slope = (y2 - y1) / (x2 - x1);
        offset = y1 - slope * x1;
    }
    const double lineY = slope * px + offset;
    return std::isfinite(py) && std::isfinite(lineY) && std::abs(py - lineY) <= kMachineEpsilon;
}

bool CUtils::IsPointOnSegment(double px, double py, double x1, double y1, double x2, double y2)
{
    return IsPointOnLine(px, py, x1, y1, x2, y2) && px >= std::min(x1, x2) && px <= std::max(x1, x2) &&
           py >= std::min(y1, y2) && py <= std::max(y1, y2);
}

bool CUtils::SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4)
{
    const bool startMeetsEnd = x1 == x4 && y1 == y4;
    const bool endMeetsStart = x2 == x3 && y2 == y3;
    if (startMeetsEnd && endMeetsStart)
        return true;  // the same segment, reversed
    if (startMeetsEnd || endMeetsStart)
        return false;  // consecutive edges of a path
    for (double v : {x1, y1, x2, y2, x3, y3, x4, y4}) {
        if (!std::isfinite(v))
            return false;
    }
    if (!RangesOverlap(x1, x2, x3, x4) || !RangesOverlap(y1, y2, y3, y4))
        return false;
    // Each segment's end points must lie on different sides of (or on) the other's line.  With
    // the boxes overlapping, this also settles collinear segments (all four orientations 0).
    const int o1 = Orientation(x1, y1, x2, y2, x3, y3);
    const int o2 = Orientation(x1, y1, x2, y2, x4, y4);
    const int o3 = Orientation(x3, y3, x4, y4, x1, y1);
    const int o4 = Orientation(x3, y3, x4, y4, x2, y2);
    return o1 * o2 <= 0 && o3 * o4 <= 0;
}

// ---------------------------------------------------------------------------------------------
// Tables and statistics

double CUtils::InterpolateTable(double x, const double* values, int count, double low, double high)
{
    if (!values || count < 1)
        return 0.0;
    if (x <= low || std::isnan(x))
        return values[0];
    if (x >= high)
        return values[count - 1];
    const double u = (x - low) * (count - 1) / (high - low);
    const int i = static_cast<int>(u);
    if (i >= count - 1)
        return values[count - 1];
    const double f = u - i;
    if (f < kMachineEpsilon)
        return values[i];
    return values[i] + (values[i + 1] - values[i]) * f;
}

double CUtils::MapValueToRange(double x, const double* values, int count, double low, double high)
{
    return zv::MapValueToRange(x, values, count, low, high);
}

int CUtils::FindNearestIndex(double x, const QList<float>& list)
{
    if (list.isEmpty())
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        const double e = list[i];
        if (x <= e) {
            if (e == x || i == 0 || e - x < x - list[i - 1])
                return i;
            return i - 1;
        }
    }
    return static_cast<int>(list.size()) - 1;
}

double CUtils::MeanOfRange(const QList<float>& list, int first, int last)
{
    ClampRange(list.size(), first, last);
    double sum = 0.0;
    for (int i = first; i <= last; ++i)
        sum += list[i];
    return sum / (last - first + 1);
}

double CUtils::StdDevOfRange(const QList<float>& list, int first, int last)
{
    ClampRange(list.size(), first, last);
    const double mean = MeanOfRange(list, first, last);
    double sum = 0.0;
    for (int i = first; i <= last; ++i)
        sum += (list[i] - mean) * (list[i] - mean);
    return std::sqrt(sum / (last - first));
}

int CUtils::FindModeBin(const QList<int>& histogram, int first, int last)
{
    first = std::max(first, 0);
    if (last < 0 || last >= histogram.size())
        last = static_cast<int>(histogram.size()) - 1;
    if (last < first)
        return 0;
    qint64 sum = 0;
    int mode = first;
    for (int i = first; i <= last; ++i) {
        sum += histogram[i];
        if (static_cast<quint32>(histogram[i]) > static_cast<quint32>(histogram[mode]))
            mode = i;
    }
    return sum == 0 ? 0 : mode;
}

double CUtils::HistogramPercentile(const QList<int>& histogram, int first, int last, double fraction,
                                   double* countAt)
{
    return zv::HistogramPercentile(histogram, first, last, fraction, countAt);
}

double HistogramPercentileOfReals(const QList<double>& counts, int first, int last, double fraction,
                                  double* countAt)
{
    return zv::HistogramPercentile(counts, first, last, fraction, countAt);
}

void CUtils::ComputeQuartiles(const QList<double>& values, double& q1, double& q2, double& q3)
{
    q1 = q2 = q3 = 0.0;
    if (values.isEmpty())
        return;
    QList<double> v = values;
    // NaN sorts last; a plain < would break the ordering std::sort relies on.
    std::sort(v.begin(), v.end(), [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    const qsizetype n = v.size();
    auto percentile = [&](double p) {
        const double u = (n - 1) * p;
        const qsizetype i = static_cast<qsizetype>(u);
        return i < n - 1 ? v[i] + (v[i + 1] - v[i]) * (u - i) : v[n - 1];
    };
    q1 = percentile(0.25);
    q2 = percentile(0.5);
    q3 = percentile(0.75);
}

// ---------------------------------------------------------------------------------------------
// Text and numbers

QString CUtils::IntToString(int n) { return QString::number(n, 10); }

QString CUtils::DoubleToString(double x, int decimals) { return QString::number(x, 'f', decimals); }

QString CUtils::IntToLocaleString(int n) { return IntToLocaleString(n, QLocale()); }

QString CUtils::IntToLocaleString(int n, const QLocale& locale) { return locale.toString(n); }

QString CUtils::DoubleToLocaleString(double x, char format, int precision)
{
    return DoubleToLocaleString(x, format, precision, QLocale());
}

QString CUtils::DoubleToLocaleString(double x, char format, int precision, const QLocale& locale)
{
    return locale.toString(x, format, precision);
}

QString CUtils::FormatNumber(double x, int decimals, bool rightAligned, int width)
{
    // Negative numbers would make the format itself malformed.
    const QByteArray format = QByteArray("%") + (rightAligned ? "" : "-") + QByteArray::number(std::max(width, 0)) +
                              "." + QByteArray::number(std::max(decimals, 0)) + "f";
    QString text = QString::asprintf(format.constData(), x);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

int CUtils::StringToInt(const QString& text, bool* ok)
{
    bool converted = false;
    const qlonglong value = text.toLongLong(&converted, 10);
    const bool inRange = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    if (ok)
        *ok = converted && inRange;
    return inRange ? static_cast<int>(value) : 0;
}

int CUtils::StringToIntLocale(const QString& text, bool allowC, bool* ok)
{
    return StringToIntLocale(text, allowC, ok, QLocale());
}

int CUtils::StringToIntLocale(const QString& text, bool allowC, bool* ok, const QLocale& locale)
{
    bool converted = false;
    int value = locale.toInt(text, &converted);
    if (!converted && allowC)
        value = StringToInt(text, &converted);
    if (ok)
        *ok = converted;
    return converted ? value : 0;
}

double CUtils::StringToDouble(const QString& text, bool allowC, bool* ok)
{
    return StringToDouble(text, allowC, ok, QLocale());
}

double CUtils::StringToDouble(const QString& text, bool allowC, bool* ok, const QLocale& locale)
{
    bool converted = false;
    double value = locale.toDouble(text, &converted);
    if (!converted && allowC)
        value = text.toDouble(&converted);
    if (ok)
        *ok = converted;
    return value;
}

double CUtils::StringToDoubleC(const QString& text, bool* ok) { return text.toDouble(ok); }

int CUtils::ExtractFirstNumber(const QString& text)
{
    static const QRegularExpression firstNumber(QStringLiteral("\\D*(\\d+)"));
    const QRegularExpressionMatch match = firstNumber.match(text);
    if (!match.hasMatch())
        return 0;
    return StringToInt(match.captured(1));
}

QString CUtils::RemoveTrailingDigits(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isDigit())
        --end;
    return text.left(end);
}

QString CUtils::SplitTrailingNumber(const QString& text, double& number)
{
    number = 0.0;
    auto isNumberChar = [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; };
    qsizetype i = text.size() - 1;
    while (i >= 0 && !isNumberChar(text.at(i)))
        --i;
    if (i < 0)
        return QString();
    const qsizetype runEnd = i + 1;
    while (i >= 0 && isNumberChar(text.at(i)))
        --i;
    QString run = text.mid(i + 1, runEnd - (i + 1));
    const qsizetype firstDot = run.indexOf(u'.');
    if (firstDot >= 0) {
        const qsizetype secondDot = run.indexOf(u'.', firstDot + 1);
        if (secondDot >= 0)
            run.truncate(secondDot);
    }
    bool ok = false;
    const double value = run.toDouble(&ok);
    number = ok ? value : 0.0;
    return i < 0 ? QString() : text.left(i + 1);
}

// ---------------------------------------------------------------------------------------------
// Dates and times

QString CUtils::FormatCurrentDate(int style)
{
    static const char* const formats[] = {"MM/dd/yyyy", "dd/MMM/yyyy", "yyyy/MM/dd"};
    if (style < 0 || style > 2)
        return QString();
    return QLocale::c().toString(QDate::currentDate(), QString::fromLatin1(formats[style]));
}

QString CUtils::FormatCurrentTime(int style)
{
    if (style != 0)
        return QString();
    return QLocale::c().toString(QTime::currentTime(), QStringLiteral("hh:mm:ss"));
}

QString CUtils::FormatCurrentDateTime(const QString& format)
{
    return QLocale::c().toString(QDateTime::currentDateTime(), format);
}

// ---------------------------------------------------------------------------------------------
// Windows and output

namespace {

std::atomic<zv::detail::MainWindowFinder>& MainWindowFinderSlot()
{
    static std::atomic<zv::detail::MainWindowFinder> slot{nullptr};
    return slot;
}

}  // namespace

QWidget* zv::detail::FindMainWindow(QWidget* exclude, const char* mainWindowClassName)
{
    const MainWindowFinder finder = MainWindowFinderSlot().load();
    return finder ? finder(exclude, mainWindowClassName) : nullptr;
}

void zv::detail::SetMainWindowFinder(MainWindowFinder finder) { MainWindowFinderSlot().store(finder); }

QWidget* CUtils::GetMainWindow(QWidget* exclude) { return zv::detail::FindMainWindow(exclude, "CSmartMainWindow"); }

QRect CUtils::GetAvailableScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int CUtils::DebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = zv::platform::DebugPrintfV(format, args);
    va_end(args);
    return length;
}
