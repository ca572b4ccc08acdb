#include "ListModeEngine/ResultSummationKernel.h"

#include "Utilities/CUtils.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace zv::result {

namespace {

QString Message(const char* text, const QString& token)
{
    return QCoreApplication::translate("CResultEquations", text).arg(token);
}

bool ParseGate(const QString& token, const PacketLayout& layout, GateTest& gate, QString& message)
{
    const auto byName = [&](const PacketGroup& group, const std::function<qint32(const QString&)>& find,
                            const char* missing) {
        const qint32 column = group.index >= 0 && find ? find(token) : -1;
        if (column < 0 || column >= group.columns) {
            message += Message(missing, token);
            return false;
        }
        gate = GateTest{group.row0, group.stride, group.index, column};
        return true;
    };
    if (token.startsWith(QLatin1Char('G')))
        return byName(layout.gates, layout.gateColumn, QT_TRANSLATE_NOOP("CResultEquations", "Gate: %1 does not exist.  "));
    if (token.startsWith(QLatin1Char('R')))
        return byName(layout.regions, layout.regionColumn,
                      QT_TRANSLATE_NOOP("CResultEquations", "Region: %1 does not exist.  "));
    if (token.startsWith(QLatin1Char('C'))) {
        bool ok = false;
        qint32 n = token.mid(1).toInt(&ok);
        if (!ok)
            n = 0;
        const PacketGroup& clusters = layout.clusters;
        if (clusters.index < 0 || n < 0 || n >= clusters.columns) {
            message += Message(QT_TRANSLATE_NOOP("CResultEquations", "Cluster: %1 has an illegal column.  "), token);
            return false;
        }
        gate = GateTest{clusters.row0, clusters.stride, clusters.index, n};
        return true;
    }
    message += Message(QT_TRANSLATE_NOOP("CResultEquations", "Not a valid region, gate, or cluster: %1"), token);
    return false;
}

bool ParseParameter(const QString& token, const PacketLayout& layout, ParameterColumn& parameter, QString& message)
{
    const QChar first = token.isEmpty() ? QChar() : token.at(0);
    const PacketGroup* group = nullptr;
    qint32 offset = 0;
    switch (first.unicode()) {
    case 'L': group = &layout.linear; break;
    case 'X': group = &layout.linearCalculated; break;
    case 'C': group = &layout.compensated; break;
    case 'P': group = &layout.transformed; break;
    case 'Z':
        // Calculated parameters stand behind the transformed ones, one per compensated column.
        group = &layout.transformed;
        offset = layout.compensated.columns;
        break;
    default:
        message += Message(
            QT_TRANSLATE_NOOP("CResultEquations", "Param Identifier: %1 is illegal.  Must be L, X, C, P, or Z.  "),
            token);
        return false;
    }
    bool ok = false;
    const qint32 n = token.mid(1).toInt(&ok);
    const qint64 column = qint64(offset) + qint64(n) - 1;
    if (!ok || n < 1 || group->index < 0 || column < offset || column >= group->columns) {
        message += Message(
            QT_TRANSLATE_NOOP("CResultEquations", "Param Identifier: %1 has an illegal number of columns.  "), token);
        return false;
    }
    parameter.row0 = group->row0;
    parameter.stride = group->stride;
    parameter.group = group->index;
    parameter.column = qint32(column);
    parameter.range = layout.range ? std::max(1, layout.range(*group, parameter.column)) : 100;
    return true;
}

struct BitReader
{
    const quint8* base;
    qsizetype stride;
    quint8 mask;
    explicit BitReader(const GateTest& gate)
        : base(gate.row0 ? gate.row0 + (gate.column >> 3) : nullptr), stride(gate.stride),
          mask(quint8(1u << (gate.column & 7)))
    {
    }
    bool operator()(qint32 row) const { return (base[row * stride] & mask) != 0; }
};

struct FloatReader
{
    const quint8* base;
    qsizetype stride;
    explicit FloatReader(const ParameterColumn& parameter)
        : base(parameter.row0 ? parameter.row0 + qsizetype(parameter.column) * qsizetype(sizeof(float)) : nullptr),
          stride(parameter.stride)
    {
    }
    float operator()(qint32 row) const { return *reinterpret_cast<const float*>(base + row * stride); }
};

// One record over the rows, the shape fixed at compile time: Gates gates, Parameters parameters
// and, for the distribution kinds, the bins.
template <int Gates, int Parameters, bool Bins>
void AccumulateRecord(SummationRecord& record, qint32 rows)
{
    const BitReader gate0(record.gate[0]);
    const BitReader gate1(record.gate[Gates == 2 ? 1 : 0]);
    const FloatReader value0(record.parameter[0]);
    const FloatReader value1(record.parameter[Parameters == 2 ? 1 : 0]);
    int* bins = Bins ? record.histogram.data() : nullptr;
    const double w = Bins ? double(record.bins) / double(record.parameter[0].range) : 0.0;
    const double lastBin = double(record.bins - 1);
    double sum = record.value;
    for (qint32 row = 0; row < rows; ++row) {
        if constexpr (Gates >= 1)
            if (!gate0(row))
                continue;
        if constexpr (Gates == 2)
            if (!gate1(row))
                continue;
        if constexpr (Parameters == 0) {
            sum += 1.0;
        } else if constexpr (Parameters == 2) {
            sum += double(value0(row)) * double(value1(row));
        } else if constexpr (Bins) {
            const double position = double(value0(row)) * w;
            // Below the range (and NaN) in the first bin, above it in the last.
            const int bin = position >= lastBin ? int(lastBin) : (position > 0 ? int(position) : 0);
            ++bins[bin];
        } else {
            sum += double(value0(row));
        }
    }
    if constexpr (!Bins)
        record.value = sum;
}

template <int Gates>
void AccumulateGated(SummationRecord& record, qint32 rows)
{
    if (record.kind != kSum) {
        if (record.hasParameter && !record.hasSecondParameter && !record.histogram.isEmpty())
            AccumulateRecord<Gates, 1, true>(record, rows);
        return;
    }
    if (!record.hasParameter)
        AccumulateRecord<Gates, 0, false>(record, rows);
    else if (record.hasSecondParameter)
        AccumulateRecord<Gates, 2, false>(record, rows);
    else
        AccumulateRecord<Gates, 1, false>(record, rows);
}

bool Readable(const SummationRecord& record)
{
    for (int g = 0; g < (record.gated ? record.gateCount : 0); ++g)
        if (!record.gate[g].row0)
            return false;
    for (int p = 0; p < (record.hasParameter ? (record.hasSecondParameter ? 2 : 1) : 0); ++p)
        if (!record.parameter[p].row0)
            return false;
    return true;
}

}  // namespace

void CompileSummation(SummationRecord& record, const PacketLayout& layout)
{
    record.error = false;
    record.message.clear();
    record.gated = false;
    record.gateCount = 0;
    record.hasParameter = false;
    record.hasSecondParameter = false;
    record.value = 0;
    record.histogram.clear();
    record.bins = kSummationBins;

    const QString& text = record.text;
    switch (text.size() >= 3 ? text.at(2).unicode() : 0) {
    case 'U': record.kind = kSum; break;
    case 'E': record.kind = kMedian; break;
    case '1': record.kind = kFirstQuartile; break;
    case '3': record.kind = kThirdQuartile; break;
    case 'O': record.kind = kMode; break;
    default:
        record.kind = kUnknownKind;
        record.message += QCoreApplication::translate(
            "CResultEquations", "Unknown type of summation used.  Must be GSUM | GMOD | GMED | GQ1 | GQ3");
        record.error = true;
        return;
    }
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    const QString inner = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
    if (record.kind == kSum && inner.isEmpty())
        return;

    const qsizetype s = inner.indexOf(QLatin1Char(';'));
    if (s != 0) {
        const QString gates = s < 0 ? inner : inner.left(s);
        const qsizetype comma = gates.indexOf(QLatin1Char(','));
        record.gated = true;
        record.gateCount = comma < 0 ? 1 : 2;
        if (!ParseGate(comma < 0 ? gates : gates.left(comma), layout, record.gate[0], record.message) ||
            (comma >= 0 && !ParseGate(gates.mid(comma + 1), layout, record.gate[1], record.message))) {
            record.error = true;
            return;
        }
    }
    if (s >= 0) {
        const QString parameters = inner.mid(s + 1);
        if (!parameters.isEmpty()) {
            record.hasParameter = true;
            const qsizetype second = parameters.indexOf(QLatin1Char(';'));
            if (!ParseParameter(second < 0 ? parameters : parameters.left(second), layout, record.parameter[0],
                                record.message) ||
                (second >= 0 &&
                 !ParseParameter(parameters.mid(second + 1), layout, record.parameter[1], record.message))) {
                record.error = true;
                return;
            }
            record.hasSecondParameter = second >= 0;
        }
    }
    if (record.kind != kSum && record.hasParameter)
        record.histogram = QList<int>(record.bins, 0);
}

void ResetSummations(const std::vector<SummationRecord*>& records)
{
    for (SummationRecord* record : records) {
        if (record->kind == kSum)
            record->value = 0;
        else
            std::fill(record->histogram.begin(), record->histogram.end(), 0);
    }
}

void AccumulateSummations(const std::vector<SummationRecord*>& records, qint32 rows)
{
    if (rows <= 0)
        return;
    for (SummationRecord* record : records) {
        if (record->error || !Readable(*record))
            continue;
        if (record->kind == kSum && !record->gated && !record->hasParameter) {
            record->value += double(rows);
            continue;
        }
        switch (record->gated ? record->gateCount : 0) {
        case 0: AccumulateGated<0>(*record, rows); break;
        case 1: AccumulateGated<1>(*record, rows); break;
        default: AccumulateGated<2>(*record, rows); break;
        }
    }
}

void FinishSummations(const std::vector<SummationRecord*>& records)
{
    for (SummationRecord* record : records) {
        if (record->kind == kSum || record->kind == kUnknownKind || record->histogram.isEmpty())
            continue;
        qint64 total = 0;
        for (int count : record->histogram)
            total += count;
        const double width = double(record->parameter[0].range) / double(record->bins);
        const int last = record->bins - 1;
        if (total == 0)
            record->value = 0;
        else if (record->kind == kMode)
            record->value = CUtils::FindModeBin(record->histogram, 0, last) * width;
        else {
            const double fraction = record->kind == kMedian ? 0.5 : (record->kind == kFirstQuartile ? 0.25 : 0.75);
            record->value = CUtils::HistogramPercentile(record->histogram, 0, last, fraction) * width;
        }
    }
}

QStringList SplitSummationList(const QString& list)
{
    return list.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

}  // namespace zv::result
