#pragma once
// The arithmetic of proxy models, free of the object tree: the running statistics an average
// model folds its members into, the terms of the RC score, the lines of the model-values report,
// the proxy-model file name of a path and the profile type of a random shape code.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace zv::proxy {

// Running sum, sum of squares, range and count of the values of one item over a group of models.
// The range starts from the first value added, whatever its sign or size.
struct Accumulator
{
    double sum = 0.0;
    double sumOfSquares = 0.0;
    double low = 0.0;
    double high = 0.0;
    double count = 0.0;

    void Add(double value);
    // Starts again from one value.
    void StartWith(double value);
    double Mean() const { return count > 0.0 ? sum / count : 0.0; }
    // The population standard deviation (divisor count); a rounding-negative variance is 0.
    double Spread() const;
};

// The chi-square term of one segment between two points: the true span d and the estimated span
// d' (in states of the 0 to 100 axis) hold d * E / 100 and d' * E / 100 of E events; the squared
// difference is divided by the expected events, or by 1 when fewer than one is expected.
double SegmentTerm(double trueSpan, double estimatedSpan, double events);
// Terms above this are named in the explanation.
inline constexpr double kExplainedTerm = 2.0;
// "<point>:x2=<term> (<true span>-<estimated span>) ".
QString SegmentExplanation(const QString& pointName, double term, double trueSpan, double estimatedSpan);
// The square root of the mean of the terms; 0 for no segment.
double ScoreOfTerms(double sumOfTerms, qint32 segments);
// The mean of the scores taken; 0 when none was taken.
double MeanScore(double sumOfScores, qint32 scored);

// A real as the report writes it: at most six significant digits, %g form.
QString ReportNumber(double value);
// The lines of the model-values report, each without its line end.
QString ReportModelLine(const QString& name, qint64 events, qint32 cellTypes);
QString ReportCellTypeLine(const QString& name, double events, double eventsSD, double eventsLow, double eventsHigh,
                           qint32 transitions, qint32 parameters);
QString ReportTransitionLine(qint32 index, double state);
// One stage's part of the stages line (each stage adds one; the line holds them all).
QString ReportZoneEntry(const QString& name, double percent, double percentSD, double low, double high);
QString ReportParameterLine(const QString& name, qint32 type, qint32 points);
QString ReportPointLine(qint32 number, double state, double value, double sd, double stateSD, double valueSD,
                        double sdSD);
QString ReportSegmentLine(qint32 number, double span, double cellTypeEvents);
// The line end of every line of the report, whatever the platform.
inline constexpr char kReportLineEnd[] = "\r\n";

// The proxy-model file of a path: the file name's last suffix (with its dot) replaced by ".pzv",
// or ".pzv" appended to a name without suffix; folders are split at "/" only.  The base name is
// the file name without folder and suffix, the object name of the proxy model.
struct FileName
{
    QString path;
    QString baseName;
};
FileName ProxyFileName(const QString& path);

// The profile type a random shape code stands for (0 Constant ... 5 FiveLevels), 0 for any other.
qint32 ProfileTypeOfShapeCode(qint32 shapeCode);

}  // namespace zv::proxy
