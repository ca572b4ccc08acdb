#pragma once
// The data side of the map harness: the events of one FCS file as the list-mode engine transforms
// them (Time left out), normalised as the map engine normalises its input, and the common yardstick
// every embedding is scored with: one sparse input distribution P (a perplexity-30 normal kernel on
// the 90 exact nearest neighbours, symmetrised as (P + P^T) / 2N) and the divergence of a map from it
// with the exact normaliser Z over all pairs (blocked, threaded).

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <vector>

namespace tsneharness {

struct Events
{
    int rows = 0;
    int cols = 0;
    std::vector<float> values;  // row-major
    QStringList names;
    QString error;  // empty when the file was read
};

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
