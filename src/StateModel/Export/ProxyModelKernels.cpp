#include "StateModel/Export/ProxyModelKernels.h"

#include <cmath>

namespace zv::proxy {

void Accumulator::Add(double value)
{
    if (count <= 0.0) {
        StartWith(value);
        return;
    }
    sum += value;
    sumOfSquares += value * value;
    if (value <= low)
        low = value;
    if (value > high)
        high = value;
    count += 1.0;
}

void Accumulator::StartWith(double value)
{
    sum = value;
    sumOfSquares = value * value;
    low = value;
    high = value;
    count = 1.0;
}

double Accumulator::Spread() const
{
    if (count <= 0.0)
        return 0.0;
    const double mean = sum / count;
    const double variance = (sumOfSquares - mean * count * mean) / count;
    return variance > 0.0 ? std::sqrt(variance) : 0.0;
}

double SegmentTerm(double trueSpan, double estimatedSpan, double events)
{
    const double expected = trueSpan * events / 100.0;
    const double found = estimatedSpan * events / 100.0;
    const double difference = expected - found;
    return difference * difference / std::max(1.0, expected);
}

QString SegmentExplanation(const QString& pointName, double term, double trueSpan, double estimatedSpan)
{
    return pointName + QLatin1Char(':')
           + QStringLiteral("x2=%1 (%2-%3)").arg(ReportNumber(term), ReportNumber(trueSpan), ReportNumber(estimatedSpan))
           + QLatin1Char(' ');
}

double ScoreOfTerms(double sumOfTerms, qint32 segments)
{
    return segments > 0 ? std::sqrt(sumOfTerms / segments) : 0.0;
}

double MeanScore(double sumOfScores, qint32 scored)
{
    return scored > 0 ? sumOfScores / scored : 0.0;
}

QString ReportNumber(double value)
{
    return QString::number(value, 'g', 6);
}

namespace {
const QString kTab = QStringLiteral("\t");
}

QString ReportModelLine(const QString& name, qint64 events, qint32 cellTypes)
{
    return QStringLiteral("Name: ") + kTab + name + kTab + QStringLiteral("Events: ") + kTab + QString::number(events)
           + kTab + QStringLiteral("Num CTs: ") + kTab + QString::number(cellTypes) + kTab;
}

QString ReportCellTypeLine(const QString& name, double events, double eventsSD, double eventsLow, double eventsHigh,
                           qint32 transitions, qint32 parameters)
{
    return QStringLiteral("CT Name: ") + kTab + name + kTab + QStringLiteral("Events: ") + kTab + ReportNumber(events)
           + kTab + QStringLiteral("Events SD: ") + ReportNumber(eventsSD) + kTab + QStringLiteral("Events Low: ")
           + ReportNumber(eventsLow) + kTab + QStringLiteral("Events High: ") + ReportNumber(eventsHigh) + kTab
           + QStringLiteral("Num Transitions") + kTab + QString::number(transitions) + kTab
           + QStringLiteral("Num Params: ") + kTab + QString::number(parameters);
}

QString ReportTransitionLine(qint32 index, double state)
{
    return QString::number(index) + kTab + ReportNumber(state);
}

QString ReportZoneEntry(const QString& name, double percent, double percentSD, double low, double high)
{
    return kTab + QStringLiteral("Name: ") + kTab + name + kTab + QStringLiteral("Pcnt: ") + kTab + ReportNumber(percent)
           + kTab + QStringLiteral("Pcnt SD: ") + kTab + ReportNumber(percentSD) + kTab + QStringLiteral("Pcnt Low: ")
           + kTab + ReportNumber(low) + kTab + QStringLiteral("Pcnt High: ") + kTab + ReportNumber(high) + kTab;
}

QString ReportParameterLine(const QString& name, qint32 type, qint32 points)
{
    return kTab + QStringLiteral("Name: ") + kTab + name + kTab + kTab + QStringLiteral("Type: ") + kTab
           + QString::number(type) + kTab + kTab + QStringLiteral("Num Points: ") + kTab + QString::number(points);
}

QString ReportPointLine(qint32 number, double state, double value, double sd, double stateSD, double valueSD,
                        double sdSD)
{
    return kTab + kTab + QString::number(number) + kTab + QStringLiteral("State: ") + kTab + ReportNumber(state) + kTab
           + QStringLiteral("Value: ") + kTab + ReportNumber(value) + kTab + QStringLiteral("SD: ") + kTab
           + ReportNumber(sd) + kTab + QStringLiteral("State SD") + kTab + ReportNumber(stateSD) + kTab
           + QStringLiteral("Value SD") + kTab + ReportNumber(valueSD) + kTab + QStringLiteral("SD SD") + kTab
           + ReportNumber(sdSD) + kTab;
}

QString ReportSegmentLine(qint32 number, double span, double cellTypeEvents)
{
    return kTab + kTab + QString::number(number) + kTab + ReportNumber(span) + kTab
           + ReportNumber(cellTypeEvents * span / 100.0);
}

FileName ProxyFileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? file : file.left(dot);
    return {folder + base + QStringLiteral(".pzv"), base};
}

qint32 ProfileTypeOfShapeCode(qint32 shapeCode)
{
    static constexpr qint32 kTypes[] = {1, 4, 5, 6, 7, 8};
    return shapeCode >= 0 && shapeCode < qint32(std::size(kTypes)) ? kTypes[shapeCode] : 0;
}

}  // namespace zv::proxy
