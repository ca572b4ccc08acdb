#pragma once
// The data side of the map harness: the events of one FCS file as the list-mode engine transforms
// them (Time left out), normalised as the map engine normalises its input, and the common yardstick
// every embedding is scored with: one sparse input distribution P (a perplexity-30 normal kernel on
// the 90 exact nearest neighbours, symmetrised as (P + P^T) / 2N) and the divergence of a map from it
// with the exact normaliser Z over all pairs (blocked, threaded).

#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <vector>

class CListModeEngine;
class CRCGroup;

namespace tsneharness {

struct Events
{
    int rows = 0;
    int cols = 0;
    std::vector<float> values;  // row-major
    QStringList names;
    QString error;  // empty when the file was read
};

// A file being read: the data set reads its events from the open file as it is processed.
struct OpenedFile
{
    QFile file;
    CCytometerDictionary dictionary;
    CFCSDataSet dataSet{0};
};

// The file at path read into opened and given to the engine, whose packets then hold all its
// events at once; empty, or why it was not.  The engine keeps the data set until it is given
// another.
QString OpenFile(CListModeEngine* engine, const QString& path, OpenedFile& opened);
// The columns of a packet's "Transformed" group the harness maps: every parameter of the file but
// Time, in column order; their short names are added to names.
std::vector<int> MapColumns(CRCGroup* transformed, CFCSDataSet& dataSet, QStringList* names);
// All events of the file, the transformed value of every parameter but Time.
Events ReadTransformedEvents(const QString& path);
// The first rows events, normalised in place by a map engine's NormalizeData.
Events NormalizedHead(const Events& all, int rows);

struct SparseP
{
    int n = 0;
    std::vector<std::int64_t> rowStart;  // n + 1 entries
    std::vector<int> column;
    std::vector<double> value;  // sums to 1
};

// The common input distribution; neighbours through the vantage-point tree (exact).
SparseP CommonP(const Events& events, double perplexity, int neighbours, int threads);
// KL(P || Q) of the map y (n x 2, row-major, doubles) with q = 1 / (1 + d^2).
double Divergence(const SparseP& p, const std::vector<double>& y, int threads);

// The k-nearest-neighbour search of the tree against a brute-force search: seconds of each and
// whether every row's distances agree.
struct KnnComparison
{
    double treeSeconds = 0;
    double bruteSeconds = 0;
    bool equal = false;
};
KnnComparison CompareKnn(const Events& events, int k);

}  // namespace tsneharness
