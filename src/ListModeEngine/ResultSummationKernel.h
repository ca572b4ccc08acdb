#pragma once
// The summations of the result equation language as plain functions: a summation text compiled
// against the layout of a packet, and the statistics gathered over the packet's rows.
//
// A summation is G, its kind (SUM, MED, Q1, Q3 or MOD, told apart by the third character alone),
// then in parentheses an optional gate part (one or two gates, "," between), optionally ";" and a
// parameter, optionally ";" and a second parameter:
//   gates       G<name> / R<name>: the gate or region column of that name; C<n>: cluster state n
//   parameters  L<n> linear, X<n> calculated linear, C<n> compensated, P<n> transformed,
//               Z<n> calculated parameter n (the transformed group's column nComp + n - 1)
// GSUM counts the rows that pass the gates, or sums the parameter, or the product of the two
// parameters over them.  The other kinds count the parameter into 256 bins over 0 .. range (the
// larger of 100 and the column's highest value, fixed at compile time) and give the median, a
// quartile or the mode of those bins.
//
// The layout holds each packet group as its row-0 address and stride, valid while the packet is
// locked; the loops step by the stride and read the columns directly, one record at a time, with
// the gate and parameter tests fixed per record, so a row costs a few loads and adds.  Nothing in
// the loops allocates or looks anything up.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

namespace zv::result {

enum SummationKind : int { kSum = 0, kMedian = 1, kFirstQuartile = 2, kThirdQuartile = 3, kMode = 4, kUnknownKind = 5 };
inline constexpr int kSummationBins = 256;

// One packet group as the loops read it.
struct PacketGroup
{
    qint32 index = -1;             // the group's index in the packet; -1 when it is missing
    const quint8* row0 = nullptr;  // row 0 of the group's block
    qsizetype stride = 0;          // bytes from one row to the next
    qint32 columns = 0;            // parameter groups: column children; bit groups: requested columns
};

// The packet as the summation compiler sees it.
struct PacketLayout
{
    PacketGroup linear, linearCalculated, compensated, transformed, regions, gates, clusters;
    // The column of that name in the region (gate) group, -1 when there is none; null: no group.
    std::function<qint32(const QString&)> regionColumn;
    std::function<qint32(const QString&)> gateColumn;
    // The range of a parameter column of a group (one of the four parameter groups above).
    std::function<qint32(const PacketGroup&, qint32 column)> range;
};

// A gate test: bit `column` of the group's rows.
struct GateTest
{
    const quint8* row0 = nullptr;
    qsizetype stride = 0;
    qint32 group = -1;
    qint32 column = 0;
};

// A float parameter column.
struct ParameterColumn
{
    const quint8* row0 = nullptr;
    qsizetype stride = 0;
    qint32 group = -1;
    qint32 column = 0;
    qint32 range = 100;
};

struct SummationRecord
{
    QString text;
    bool error = false;
    QString message;
    int kind = kUnknownKind;
    bool gated = false;
    int gateCount = 0;
    GateTest gate[2];
    bool hasParameter = false;
    ParameterColumn parameter[2];
    bool hasSecondParameter = false;
    double value = 0;
    QList<int> histogram;  // kSummationBins bins for the distribution kinds with a parameter
    int bins = kSummationBins;
};

// Compiles the record's text against the layout: on failure the record is marked in error and
// its message says why ("Gate: G9 does not exist.  ", ...).
void CompileSummation(SummationRecord& record, const PacketLayout& layout);

// Starts a pass: sums to 0, bins emptied.
void ResetSummations(const std::vector<SummationRecord*>& records);
// Adds rows 0 .. rows-1 of the packet to every record.
void AccumulateSummations(const std::vector<SummationRecord*>& records, qint32 rows);
// Turns the bins into the medians, quartiles and modes.
void FinishSummations(const std::vector<SummationRecord*>& records);

// The summation texts of a list (texts each followed by a tab), empty pieces left out.
QStringList SplitSummationList(const QString& list);

}  // namespace zv::result
