#pragma once
// Small numerical and text operations shared by the whole program.
//
// Conversions of doubles to integers never overflow: NaN and infinity give 0, values beyond the
// range give the nearest limit, halves round away from zero.  Text conversions report failure
// only through their optional flag.  Everything is free of shared state and callable from any
// thread, except GetMainWindow and GetAvailableScreenGeometry, which belong to the GUI thread.

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class CAppInfo;
class QWidget;

// The bin position below which the given fraction of real-valued counts from first to last lies
// (the rule of CUtils::HistogramPercentile); countAt, when given, receives the interpolated count.
double HistogramPercentileOfReals(const QList<double>& counts, int first, int last, double fraction,
                                  double* countAt = nullptr);

class CUtils
{
public:
    virtual ~CUtils() = default;

    static constexpr double kNearZero = 1e-6;
    static constexpr double kMachineEpsilon = 2.220446049250313e-16;

    // Conversion to integers.
    static int RoundToInt(double x);
    static int FloorToInt(double x);
    static int CeilToInt(double x);
    static quint32 RoundToUInt(double x);
    // The smallest power of two not below v; 0 gives 2, and 1 when the result needs 33 bits.
    static quint32 NextPowerOfTwo(quint32 v);

    // Rounding and tolerant tests.
    static double RoundToDecimals(double x, int decimals);
    // x cut (toward zero) to the given number of decimals of its shortest decimal form, so that
    // 0.29 stays 0.29; decimals limited to 0..308; not finite gives 0.
    static double TruncateToDecimals(double x, int decimals);
    static double RoundToSignificantDigits(double x, int digits);
    static double Pow10(double x);
    static bool HasFraction(double x);
    static bool IsNearZero(double x);
    static bool AreClose(double a, double b, double tolerance);
    static bool AreEqualAtPrecision(double a, double b, int decimals);
    static bool IsMultipleOf(double a, double b);
    static double ModuloWithTolerance(double a, double b);
    // Ties go to first (result true); result false when second is nearer.
    static bool ChooseNearer(double value, double first, double second, double& nearer, double& other);

    // Points and segments.
    static bool IsPointNearOrigin(const QPointF& point, double tolerance);
    static bool IsPointOnLine(double px, double py, double x1, double y1, double x2, double y2);
    static bool IsPointOnSegment(double px, double py, double x1, double y1, double x2, double y2);
    // Segments that share exactly one end point in chain order (the first's start is the second's
    // end, or the first's end the second's start) do not meet; the same segment reversed does.
    static bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4);

    // Tables and statistics.
    static double InterpolateTable(double x, const double* values, int count, double low, double high);
    static double MapValueToRange(double x, const double* values, int count, double low, double high);
    static int FindNearestIndex(double x, const QList<float>& list);
    static double MeanOfRange(const QList<float>& list, int first, int last);
    static double StdDevOfRange(const QList<float>& list, int first, int last);
    static int FindModeBin(const QList<int>& histogram, int first, int last);
    static double HistogramPercentile(const QList<int>& histogram, int first, int last, double fraction,
                                      double* countAt = nullptr);
    static double HistogramPercentile(const QList<double>& histogram, int first, int last, double fraction,
                                      double* countAt = nullptr)
    {
        return HistogramPercentileOfReals(histogram, first, last, fraction, countAt);
    }
    // The name some callers use for the real-count percentile; the same routine.
    static double HistogramPercentileWide(const QList<double>& histogram, int first, int last, double fraction,
                                          double* countAt = nullptr)
    {
        return HistogramPercentileOfReals(histogram, first, last, fraction, countAt);
    }
    static void ComputeQuartiles(const QList<double>& values, double& q1, double& q2, double& q3);

    // Text and numbers.  The locale forms use the default locale; the overloads with a locale
    // argument serve callers (and tests) that name the locale.
    static QString IntToString(int n);
    static QString DoubleToString(double x, int decimals);
    static QString IntToLocaleString(int n);
    static QString IntToLocaleString(int n, const QLocale& locale);
    static QString DoubleToLocaleString(double x, char format, int precision);
    static QString DoubleToLocaleString(double x, char format, int precision, const QLocale& locale);
    static QString FormatNumber(double x, int decimals, bool rightAligned, int width);
    static int StringToInt(const QString& text, bool* ok = nullptr);
    static int StringToIntLocale(const QString& text, bool allowC, bool* ok = nullptr);
    static int StringToIntLocale(const QString& text, bool allowC, bool* ok, const QLocale& locale);
    static double StringToDouble(const QString& text, bool allowC, bool* ok = nullptr);
    static double StringToDouble(const QString& text, bool allowC, bool* ok, const QLocale& locale);
    static double StringToDoubleC(const QString& text, bool* ok = nullptr);
    static int ExtractFirstNumber(const QString& text);
    static QString RemoveTrailingDigits(const QString& text);
    // Gives the text before the last number and puts that number into number.
    static QString SplitTrailingNumber(const QString& text, double& number);

    // Dates and times, month names in English.
    static QString FormatCurrentDate(int style);
    static QString FormatCurrentTime(int style);
    static QString FormatCurrentDateTime(const QString& format);

    // Windows and output.
    static QWidget* GetMainWindow(QWidget* exclude = nullptr);
    // The widget's geometry under key in the program settings (key as given, the access logged);
    // defined with the widgets in WidgetComponents/WidgetGeometry.cpp.  Restoring gives false when
    // nothing is stored or the stored bytes do not restore.
    static void SaveWidgetGeometry(CAppInfo* settings, const QString& key, const QWidget* widget);
    static bool RestoreWidgetGeometry(CAppInfo* settings, const QString& key, QWidget* widget);
    static QRect GetAvailableScreenGeometry();
    // printf-style text of at most 1023 bytes to the debugger output; gives the length the whole
    // text would have, or -1 on a formatting error.
    static int DebugPrintf(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
};

namespace zv::detail {
// GetMainWindow with the class name of the main window as a parameter: the active window unless
// it is a splash screen or exclude, else the first top-level window of that class; null without
// the widgets layer, which enters the search (WidgetComponents/MainWindowFinder.cpp) at start-up.
QWidget* FindMainWindow(QWidget* exclude, const char* mainWindowClassName);
using MainWindowFinder = QWidget* (*)(QWidget* exclude, const char* mainWindowClassName);
void SetMainWindowFinder(MainWindowFinder finder);
}  // namespace zv::detail
