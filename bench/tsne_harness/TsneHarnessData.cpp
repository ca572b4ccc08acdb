#include "TsneHarnessData.h"

#include "../BenchApplication.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/CSmartVpTree.h"
#include "StateModel/Maps/CVpTreePoint.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSParameter.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <algorithm>
#include <cmath>
#include <thread>

namespace tsneharness {

namespace {

template <class Body>
void Parallel(int threads, int rows, Body body)
{
    threads = std::max(1, std::min(threads, rows));
    std::vector<std::thread> workers;
    const int chunk = (rows + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
        const int first = t * chunk;
        const int last = std::min(rows, first + chunk);
        if (first < last)
            workers.emplace_back([=] { body(first, last); });
    }
    for (std::thread& w : workers)
        w.join();
}

}  // namespace

QString OpenFile(CListModeEngine* engine, const QString& path, OpenedFile& opened)
{
    opened.file.setFileName(path);
    bool read = false;
    try {
        read = opened.file.open(QIODevice::ReadOnly) && opened.dataSet.Read(&opened.file, &opened.dictionary, 0);
    } catch (...) {
    }
    if (!read)
        return QStringLiteral("cannot read ") + path;
    engine->SetHoldReprocessing(false);
    engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 100000, CPropertyManager::kSilent);
    engine->SetDataSetObject(&opened.dataSet);
    return QString();
}

std::vector<int> MapColumns(CRCGroup* transformed, CFCSDataSet& dataSet, QStringList* names)
{
    std::vector<int> columns;
    // The transformed columns follow the file's parameters; Time is known by its short name.
    CAllFCSParameters* parameters = dataSet.GetParameters();
    const qint32 count = parameters ? parameters->GetParameterCount() : 0;
    for (qint32 c = 0; c < std::min(transformed->GetChildCount(), count); ++c) {
        QString name = transformed->GetChildAt(c)->GetName();
        if (parameters->GetParameterAt(c))
            name = parameters->GetParameterAt(c)->GetShortName();
        if (name.startsWith(QLatin1String("Time"), Qt::CaseInsensitive))
            continue;
        columns.push_back(c);
        if (names)
            *names << name;
    }
    return columns;
}

Events ReadTransformedEvents(const QString& path)
{
    Events events;
    zvbench::CBenchApplication owner;
    OpenedFile opened;
    CListModeEngine* engine = owner.engine;
    events.error = OpenFile(engine, path, opened);
    if (!events.error.isEmpty())
        return events;
    if (!engine->ProcessAllPackets()) {
        events.error = QStringLiteral("the list-mode engine did not process ") + path;
        engine->SetDataSetObject(nullptr);
        return events;
    }
    CSmartListMode* store = engine->GetStore();
    if (!store || !store->LockData()) {
        events.error = QStringLiteral("no packet");
        engine->SetDataSetObject(nullptr);
        return events;
    }
    const qint32 index = store->GetTransformedIndex();
    const CRowColumn::GroupSpan span = store->GetGroupSpan(index);
    const std::vector<int> columns = MapColumns(store->GetTransformed(), opened.dataSet, &events.names);
    events.rows = store->GetUsedRows();
    events.cols = int(columns.size());
    events.values.resize(std::size_t(events.rows) * events.cols);
    for (int r = 0; r < events.rows; ++r) {
        const float* row = reinterpret_cast<const float*>(span.row0 + qsizetype(r) * span.stride);
        for (int c = 0; c < events.cols; ++c)
            events.values[std::size_t(r) * events.cols + c] = row[columns[std::size_t(c)]];
    }
    store->UnlockData();
    engine->SetDataSetObject(nullptr);
    return events;
}

Events NormalizedHead(const Events& all, int rows)
{
    Events head;
    head.rows = std::min(rows, all.rows);
    head.cols = all.cols;
    head.names = all.names;
    CSmartTSNE engine;
    engine.XData.SetData(head.rows, head.cols);
    std::copy(all.values.begin(), all.values.begin() + std::size_t(head.rows) * head.cols, engine.XData.GetData());
    engine.NormalizeData(engine.XData, true);
    head.values.assign(engine.XData.GetData(), engine.XData.GetData() + std::size_t(head.rows) * head.cols);
    return head;
}

SparseP CommonP(const Events& events, double perplexity, int neighbours, int threads)
{
    const int n = events.rows;
    const int d = events.cols;
    std::vector<CVpTreePoint> points;
    points.reserve(std::size_t(n));
    for (int r = 0; r < n; ++r)
        points.emplace_back(d, r, events.values.data() + std::size_t(r) * d);
    CSmartVpTree tree;
    tree.Create(points);
    std::vector<float> distances(std::size_t(n) * neighbours);
    std::vector<qint32> indices(std::size_t(n) * neighbours);
    std::vector<double> conditional(std::size_t(n) * neighbours);
    const double target = std::log(perplexity);
    Parallel(threads, n, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            float* dist = distances.data() + std::size_t(r) * neighbours;
            tree.SearchInto(points[std::size_t(r)], neighbours, dist, indices.data() + std::size_t(r) * neighbours, true);
            double* p = conditional.data() + std::size_t(r) * neighbours;
            double beta = 1.0, low = 0.0, high = HUGE_VAL;
            for (int pass = 0; pass < 200; ++pass) {
                double sum = 0.0, weighted = 0.0;
                for (int m = 0; m < neighbours; ++m) {
                    const double d2 = double(dist[m]) * dist[m];
                    p[m] = std::exp(-beta * (d2 - double(dist[0]) * dist[0]));
                    sum += p[m];
                    weighted += d2 * p[m];
                }
                const double entropy = std::log(sum) + beta * (weighted / sum - double(dist[0]) * dist[0]);
                if (std::fabs(entropy - target) < 1e-6) {
                    for (int m = 0; m < neighbours; ++m)
                        p[m] /= sum;
                    break;
                }
                if (entropy > target) {
                    low = beta;
                    beta = std::isinf(high) ? beta * 2.0 : (beta + high) / 2.0;
                } else {
                    high = beta;
                    beta = (beta + low) / 2.0;
                }
                if (pass == 199)
                    for (int m = 0; m < neighbours; ++m)
                        p[m] /= sum;
            }
        }
    });
    // (P + P^T) / 2N through triplets sorted by row and column.
    struct Triplet
    {
        int row, col;
        double value;
    };
    std::vector<Triplet> triplets;
    triplets.reserve(std::size_t(n) * neighbours * 2);
    for (int r = 0; r < n; ++r)
        for (int m = 0; m < neighbours; ++m) {
            const int c = indices[std::size_t(r) * neighbours + m];
            const double v = conditional[std::size_t(r) * neighbours + m] / (2.0 * n);
            triplets.push_back({r, c, v});
            triplets.push_back({c, r, v});
        }
    std::sort(triplets.begin(), triplets.end(),
              [](const Triplet& a, const Triplet& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    SparseP p;
    p.n = n;
    p.rowStart.assign(std::size_t(n) + 1, 0);
    for (std::size_t i = 0; i < triplets.size();) {
        std::size_t j = i;
        double sum = 0.0;
        while (j < triplets.size() && triplets[j].row == triplets[i].row && triplets[j].col == triplets[i].col)
            sum += triplets[j++].value;
        p.column.push_back(triplets[i].col);
        p.value.push_back(sum);
        ++p.rowStart[std::size_t(triplets[i].row) + 1];
        i = j;
    }
    for (int r = 0; r < n; ++r)
        p.rowStart[std::size_t(r) + 1] += p.rowStart[std::size_t(r)];
    return p;
}

double Divergence(const SparseP& p, const std::vector<double>& y, int threads)
{
    const int n = p.n;
    // The exact normaliser: every ordered pair, in blocks of rows per thread, summed by row.
    std::vector<double> rowZ(std::size_t(n), 0.0);
    Parallel(threads, n, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const double xi = y[2 * std::size_t(i)], yi = y[2 * std::size_t(i) + 1];
            double sum = 0.0;
            for (int j = 0; j < n; ++j) {
                const double dx = xi - y[2 * std::size_t(j)], dy = yi - y[2 * std::size_t(j) + 1];
                sum += 1.0 / (1.0 + dx * dx + dy * dy);
            }
            rowZ[std::size_t(i)] = sum - 1.0;  // less the pair of the point with itself
        }
    });
    double z = 0.0;
    for (const double v : rowZ)
        z += v;
    double kl = 0.0;
    for (int i = 0; i < n; ++i)
        for (std::int64_t s = p.rowStart[std::size_t(i)]; s < p.rowStart[std::size_t(i) + 1]; ++s) {
            const int j = p.column[std::size_t(s)];
            const double dx = y[2 * std::size_t(i)] - y[2 * std::size_t(j)];
            const double dy = y[2 * std::size_t(i) + 1] - y[2 * std::size_t(j) + 1];
            const double q = 1.0 / (1.0 + dx * dx + dy * dy) / z;
            const double pij = p.value[std::size_t(s)];
            if (pij > 0.0)
                kl += pij * std::log(pij / q);
        }
    return kl;
}

KnnComparison CompareKnn(const Events& events, int k)
{
    KnnComparison result;
    const int n = events.rows;
    const int d = events.cols;
    std::vector<CVpTreePoint> points;
    for (int r = 0; r < n; ++r)
        points.emplace_back(d, r, events.values.data() + std::size_t(r) * d);
    std::vector<float> treeDistances(std::size_t(n) * k);
    std::vector<qint32> treeIndices(std::size_t(n) * k);
    QElapsedTimer clock;
    clock.start();
    CSmartVpTree tree;
    tree.Create(points);
    for (int r = 0; r < n; ++r)
        tree.SearchInto(points[std::size_t(r)], k, treeDistances.data() + std::size_t(r) * k,
                        treeIndices.data() + std::size_t(r) * k, true);
    result.treeSeconds = clock.nsecsElapsed() / 1e9;

    // The plain search: every distance, then the k + 1 smallest.
    clock.restart();
    std::vector<float> bruteDistances(std::size_t(n) * k);
    std::vector<std::pair<float, int>> all(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        const float* target = events.values.data() + std::size_t(r) * d;
        for (int o = 0; o < n; ++o)
            all[std::size_t(o)] = {VpDistance(events.values.data() + std::size_t(o) * d, target, d), o};
        std::partial_sort(all.begin(), all.begin() + k + 1, all.end());
        for (int c = 0; c < k; ++c)
            bruteDistances[std::size_t(r) * k + c] = all[std::size_t(c) + 1].first;
    }
    result.bruteSeconds = clock.nsecsElapsed() / 1e9;
    result.equal = bruteDistances == treeDistances;
    return result;
}

}  // namespace tsneharness
