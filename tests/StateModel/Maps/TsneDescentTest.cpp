#include "TsneTestSupport.h"

#include "StateModel/Maps/CSPTreeCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace tsnetest;
using T = CSmartTSNE;

// --- Space-partitioning tree ------------------------------------------------------------------------

double Kernel(double d2, bool multivariate, double gamma)
{
    return multivariate ? std::pow(1.0 + d2, -1.5) : gamma / (d2 + gamma * gamma);
}

// The repulsion of every point and the normaliser by the plain loop over all pairs.
void BruteForce(const std::vector<float>& y, bool multivariate, double gamma, std::vector<double>& rep, double& z)
{
    const int n = int(y.size()) / 2;
    rep.assign(y.size(), 0.0);
    z = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i == j)
                continue;
            const double dx = double(y[2 * i]) - y[2 * j], dy = double(y[2 * i + 1]) - y[2 * j + 1];
            const double d2 = dx * dx + dy * dy;
            const double q = Kernel(d2, multivariate, gamma);
            z += q;
            const double m = (multivariate ? 1.0 / (1.0 + d2) : q) * q;
            rep[2 * i] += dx * m;
            rep[2 * i + 1] += dy * m;
        }
}

TEST(TsneSpaceTree, ThetaZeroIsExactAndALargerThetaApproximates)
{
    std::vector<float> y = ClusteredEvents(700, 2, 3, 8, 2.0f);
    for (const bool multivariate : {false, true}) {
        SCOPED_TRACE(multivariate ? "multivariate" : "Cauchy");
        const double gamma = multivariate ? 1.0 : 1.5;
        std::vector<double> rep;
        double z = 0;
        BruteForce(y, multivariate, gamma, rep, z);
        CSPTreeCell tree;
        tree.Build(y.data(), 700, 2, float(gamma), multivariate);
        EXPECT_EQ(tree.GetRootSize(), 700);
        for (const float theta : {0.0f, 0.2f, 0.5f}) {
            SCOPED_TRACE(theta);
            double treeZ = 0;
            double worst = 0;
            double scale = 0;
            double error = 0;
            double size = 0;
            for (int i = 0; i < 700; ++i) {
                double r[2] = {0, 0};
                tree.ComputeNonEdgeForces(i, theta, r, treeZ);
                for (int k = 0; k < 2; ++k) {
                    const double exact = rep[std::size_t(2 * i + k)];
                    worst = std::max(worst, std::fabs(r[k] - exact));
                    scale = std::max(scale, std::fabs(exact));
                    error += std::fabs(r[k] - exact);
                    size += std::fabs(exact);
                }
            }
            if (theta == 0.0f) {
                EXPECT_NEAR(treeZ, z, z * 1e-6);
                EXPECT_LT(worst, scale * 1e-6);
            } else {
                // Summarising by the centre of mass: close at 0.2, coarser at 0.5.
                EXPECT_NEAR(treeZ, z, z * (theta < 0.3f ? 0.01 : 0.06));
                EXPECT_LT(error, size * (theta < 0.3f ? 0.02 : 0.15));
                EXPECT_GT(worst, scale * 1e-4) << "theta 0.5 summarised nothing";
            }
        }
    }
}

// The tree as inserting the points one by one makes it, walked recursively: what the flat,
// top-down tree must reproduce bit for bit.
class InsertionTree
{
public:
    InsertionTree(const std::vector<float>& y, float gamma, bool multivariate)
        : m_y(y.data()), m_gamma(gamma), m_multivariate(multivariate)
    {
        const int n = int(y.size()) / 2;
        Cell root;
        for (int k = 0; k < 2; ++k) {
            double sum = 0;
            float low = y[std::size_t(k)], high = y[std::size_t(k)];
            for (int i = 0; i < n; ++i) {
                const float v = y[std::size_t(2 * i + k)];
                sum += v;
                low = std::min(low, v);
                high = std::max(high, v);
            }
            const float mean = float(sum / n);
            root.centre[k] = mean;
            root.half[k] = std::max(mean - low, high - mean) + 1e-5f;
        }
        m_cells.push_back(root);
        for (int i = 0; i < n; ++i)
            Insert(0, i);
    }

    void Forces(int p, float theta, double* rep, double& z) const { Walk(0, p, theta * theta, rep, z); }

    void Order(int cell, std::vector<qint32>& order) const
    {
        const Cell& c = m_cells[std::size_t(cell)];
        if (c.first < 0) {
            if (c.point >= 0)
                order.push_back(c.point);
            return;
        }
        for (int child = 0; child < 4; ++child)
            Order(c.first + child, order);
    }

private:
    struct Cell
    {
        float centre[2] = {0, 0};
        float half[2] = {0, 0};
        int size = 0;
        int point = -1;
        int first = -1;
        float mass[2] = {0, 0};
    };

    bool Insert(int cell, int p)
    {
        const float* v = m_y + 2 * p;
        for (int k = 0; k < 2; ++k) {
            const Cell& c = m_cells[std::size_t(cell)];
            if (v[k] < c.centre[k] - c.half[k] || v[k] > c.centre[k] + c.half[k])
                return false;
        }
        Cell& c = m_cells[std::size_t(cell)];
        const int n = ++c.size;
        const float keep = float(n - 1) / float(n), add = 1.0f / float(n);
        for (int k = 0; k < 2; ++k)
            c.mass[k] = c.mass[k] * keep + v[k] * add;
        if (c.first < 0 && c.point < 0) {
            c.point = p;
            return true;
        }
        if (c.point >= 0 && m_y[2 * c.point] == v[0] && m_y[2 * c.point + 1] == v[1])
            return true;
        if (c.first < 0) {
            const int first = int(m_cells.size());
            for (int child = 0; child < 4; ++child) {
                Cell made;
                for (int k = 0; k < 2; ++k) {
                    const float h = m_cells[std::size_t(cell)].half[k], ctr = m_cells[std::size_t(cell)].centre[k];
                    made.half[k] = h / 2.0f;
                    made.centre[k] = ((child >> k) & 1) ? ctr - h / 2.0f : ctr + h / 2.0f;
                }
                m_cells.push_back(made);
            }
            m_cells[std::size_t(cell)].first = first;
            const int held = m_cells[std::size_t(cell)].point;
            m_cells[std::size_t(cell)].point = -1;
            for (int child = 0; child < 4; ++child)
                if (Insert(first + child, held))
                    break;
        }
        for (int child = 0; child < 4; ++child)
            if (Insert(m_cells[std::size_t(cell)].first + child, p))
                return true;
        return false;
    }

    void Walk(int cell, int p, float theta2, double* rep, double& z) const
    {
        const Cell& c = m_cells[std::size_t(cell)];
        if (c.size == 0 || (c.first < 0 && c.point == p))
            return;
        const float* y = m_y + 2 * p;
        float d2 = 0.0f;
        for (int k = 0; k < 2; ++k)
            d2 += (y[k] - c.mass[k]) * (y[k] - c.mass[k]);
        const float widest = std::max(c.half[0], c.half[1]);
        if (c.first >= 0 && !(widest * widest < theta2 * d2)) {
            for (int child = 0; child < 4; ++child)
                Walk(c.first + child, p, theta2, rep, z);
            return;
        }
        const float count = float(c.size);
        const float q = m_multivariate ? std::exp(std::log(1.0f + d2) * -1.5f) : m_gamma / (d2 + m_gamma * m_gamma);
        z += double(count * q);
        const float m = (m_multivariate ? 1.0f / (1.0f + d2) : q) * count * q;
        for (int k = 0; k < 2; ++k)
            rep[k] += double((y[k] - c.mass[k]) * m);
    }

    const float* m_y;
    float m_gamma;
    bool m_multivariate;
    std::vector<Cell> m_cells;
};

TEST(TsneSpaceTree, TheFlatTreeIsTheInsertionTreeHoweverItsBuildIsSharedOut)
{
    // Clustered points, and whole-number points on a grid: many duplicates and many points on
    // the edges between children, which go to the first child in child order.
    std::vector<float> grid;
    std::mt19937 generator(5);
    std::uniform_int_distribution<int> cell(-24, 24);
    for (int i = 0; i < 9000; ++i)
        grid.push_back(float(cell(generator)));
    for (const auto& [name, y] : {std::pair{"clusters", ClusteredEvents(6000, 2, 5, 3, 2.0f)}, std::pair{"grid", grid}}) {
        SCOPED_TRACE(name);
        const int n = int(y.size()) / 2;
        for (const bool multivariate : {false, true}) {
            const float gamma = multivariate ? 1.0f : 1.5f;
            const InsertionTree oracle(y, gamma, multivariate);
            std::vector<qint32> order;
            oracle.Order(0, order);
            for (const qint32 tasks : {1, 3, 16}) {
                SCOPED_TRACE(tasks);
                CSPTreeCell tree;
                const qint32 left = tree.BeginBuild(y.data(), n, 2, gamma, multivariate, tasks);
                EXPECT_EQ(left > 0, tasks > 1);
                for (qint32 t = left - 1; t >= 0; --t)  // any order, any thread
                    tree.BuildTask(t);
                tree.FinishBuild();
                EXPECT_EQ(tree.GetRootSize(), n);
                const std::vector<qint32>& treeOrder = tree.TreeOrder();
                ASSERT_EQ(treeOrder.size(), std::size_t(n));
                EXPECT_TRUE(std::equal(order.begin(), order.end(), treeOrder.begin()));
                EXPECT_EQ(tree.StoredPointCount(), qint32(order.size()));
                int differing = 0;
                for (const float theta : {0.0f, 0.5f})
                    for (int p = 0; p < n; p += (theta == 0.0f ? 37 : 1)) {
                        double expected[2] = {0, 0}, got[2] = {0, 0};
                        double expectedZ = 0, gotZ = 0;
                        oracle.Forces(p, theta, expected, expectedZ);
                        tree.ComputeNonEdgeForces(p, theta, got, gotZ);
                        differing += expected[0] != got[0] || expected[1] != got[1] || expectedZ != gotZ;
                    }
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

TEST(TsneSpaceTree, PointsWithoutValuesEndTheSplittingInsteadOfTheStack)
{
    // Two NaN points never part (NaN equals nothing, and no box refuses it): the tree stops
    // splitting at its depth limit instead of recursing until the stack is gone.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> y = {0, 0, nan, nan, 1, 1, nan, nan, 3, -2};
    CSPTreeCell tree;
    tree.Build(y.data(), 5, 2, 1.0f, false);
    EXPECT_EQ(tree.GetRootSize(), 5);
    EXPECT_EQ(tree.TreeOrder().size(), 5u);
}

TEST(TsneSpaceTree, ADuplicatePointIsCountedNotStoredAndFeelsNoForceFromItsTwin)
{
    const std::vector<float> y = {0, 0, 1, 1, 1, 1, 3, -2};
    CSPTreeCell tree;
    tree.Build(y.data(), 4, 2, 1.0f, false);
    EXPECT_EQ(tree.GetRootSize(), 4);
    EXPECT_EQ(tree.StoredPointCount(), 3);
    // The stored twin: the force comes from the other two points only.
    for (const qint32 p : {1, 2}) {
        double r[2] = {0, 0};
        double z = 0;
        tree.ComputeNonEdgeForces(p, 0.0f, r, z);
        double expected[2] = {0, 0};
        for (const int o : {0, 3}) {
            const double dx = 1.0 - y[std::size_t(2 * o)], dy = 1.0 - y[std::size_t(2 * o + 1)];
            const double q = 1.0 / (dx * dx + dy * dy + 1.0);
            expected[0] += dx * q * q;
            expected[1] += dy * q * q;
        }
        EXPECT_NEAR(r[0], expected[0], 1e-6) << p;
        EXPECT_NEAR(r[1], expected[1], 1e-6) << p;
    }
    tree.Destroy();
    EXPECT_EQ(tree.GetCellCount(), 0);
}

// --- Descent schedule ---------------------------------------------------------------------------------

TEST(TsneDescent, EvaluationsRedrawsAndPercentagesFollowTheIntervals)
{
    auto engine = MakeEngine(ClusteredEvents(60, 3, 2, 4), 3, 10, 750);
    std::vector<Packet> packets;
    engine->SetProgress(new RecordingProgress(&packets));
    ASSERT_EQ(engine->Run(false), 0);
    std::vector<qint32> iterations;
    for (int i = 0; i <= 700; i += 50)
        iterations.push_back(i);
    iterations.push_back(749);
    ASSERT_EQ(packets.size(), iterations.size());
    for (std::size_t n = 0; n < packets.size(); ++n) {
        const Packet& p = packets[n];
        EXPECT_FALSE(p.isError);
        EXPECT_EQ(p.iteration, iterations[n]);
        EXPECT_EQ(p.redraw, p.iteration != 749) << p.iteration;
        EXPECT_EQ(p.done, p.iteration == 749) << p.iteration;
        EXPECT_GT(p.fit, 0.0f);
    }
    EXPECT_EQ(packets.front().percent, 1.0f);
    EXPECT_EQ(packets[1].percent, float(50 * 100) / 750.0f);
    EXPECT_NEAR(packets.back().percent, 99.8667f, 1e-4f);
    EXPECT_FLOAT_EQ(float(engine->GetDoubleProperty(T::kFinalErrorKey)), packets.back().fit);
    EXPECT_LT(packets.back().fit, packets.front().fit) << "the descent lowers the loss";

    // Exaggeration through the switch iteration inclusive.
    const std::vector<float>& exaggeration = engine->GetExaggerationLog();
    ASSERT_EQ(exaggeration.size(), 750u);
    EXPECT_EQ(exaggeration[0], 12.0f);
    EXPECT_EQ(exaggeration[200], 12.0f);
    EXPECT_EQ(exaggeration[201], 1.0f);
    EXPECT_EQ(exaggeration[749], 1.0f);

    // The map is centred on the origin.
    for (int k = 0; k < 2; ++k) {
        double mean = 0, spread = 0;
        for (int i = 0; i < 60; ++i) {
            mean += engine->YData.At(i, k) / 60.0;
            spread = std::max(spread, double(std::fabs(engine->YData.At(i, k))));
        }
        EXPECT_LT(std::fabs(mean), spread * 1e-5);
    }
    EXPECT_GT(engine->GetDoubleProperty(T::kAverageIterationTimeKey), 0.0);
}

TEST(TsneDescent, OtherIntervalsAskForRedrawsAtTheirOwnMultiples)
{
    auto engine = MakeEngine(ClusteredEvents(40, 3, 2, 4), 3, 8, 100);
    engine->SetIntProperty(T::kNotificationUpdateIntervalKey, 10, kSilent);
    engine->SetIntProperty(T::kGraphUpdateIntervalKey, 30, kSilent);
    std::vector<Packet> packets;
    engine->SetProgress(new RecordingProgress(&packets));
    ASSERT_EQ(engine->Run(false), 0);
    std::vector<qint32> redraws;
    for (const Packet& p : packets)
        if (p.redraw)
            redraws.push_back(p.iteration);
    EXPECT_EQ(redraws, (std::vector<qint32>{0, 30, 60, 90}));
    EXPECT_EQ(packets.size(), 11u);
}

TEST(TsneDescent, TheFirstStepSetsTheLearningRateFromTheMeanGradient)
{
    auto engine = MakeEngine(ClusteredEvents(200, 3, 2, 6), 3, 12, 10);
    engine->SetDoubleProperty(T::kEtaFactorKey, 0.002, kSilent);
    ASSERT_EQ(engine->Prepare(false), 0);
    ASSERT_EQ(engine->ComputeSimilarities(), 0);
    const CArray2D<float> before = engine->YData;
    engine->GradientStep();
    const CArray2D<float>& g = engine->GetGradient();
    double absolute = 0;
    for (int e = 0; e < g.GetSize(); ++e)
        absolute += std::fabs(double(g.GetData()[e]));
    ASSERT_GT(absolute, 0);
    EXPECT_FLOAT_EQ(engine->GetLearningRate(), float(0.002 / (absolute / g.GetSize())));
    // The first gains grow (the velocity had no sign) and the step is -gain x rate x G, re-centred.
    double mean[2] = {0, 0};
    for (int i = 0; i < 200; ++i)
        for (int k = 0; k < 2; ++k)
            mean[k] += (double(before.At(i, k)) - 1.2 * engine->GetLearningRate() * g.At(i, k)) / 200.0;
    for (int i = 0; i < 200; i += 37)
        for (int k = 0; k < 2; ++k) {
            EXPECT_FLOAT_EQ(engine->GetGains().At(i, k), g.At(i, k) != 0.0f ? 1.2f : 0.8f);
            EXPECT_NEAR(engine->YData.At(i, k), before.At(i, k) - 1.2 * engine->GetLearningRate() * g.At(i, k) - mean[k],
                        1e-9);
        }
    // The gradient: exaggerated attraction over the total similarity less the repulsion over Z.
    const double z = engine->GetMapNormalizer();
    for (int i = 0; i < 200; i += 41)
        EXPECT_FLOAT_EQ(g.At(i, 0), float(12.0 * engine->GetAttractiveForces().At(i, 0) / engine->GetTotalSimilarity() -
                                          engine->GetRepulsiveForces().At(i, 0) / z));
}

// --- Information loss ----------------------------------------------------------------------------------

// The divergence between the engine's normalised similarities and the normalised map kernel over all
// pairs, computed here in double precision.
double IndependentDivergence(const CSmartTSNE& engine, bool multivariate)
{
    const int n = engine.YData.GetRows();
    const int k = engine.Indices.GetCols();
    const float* y = engine.YData.GetData();
    const auto q = [&](int i, int j) {
        const double dx = double(y[2 * i]) - y[2 * j], dy = double(y[2 * i + 1]) - y[2 * j + 1];
        const double d2 = dx * dx + dy * dy;
        return multivariate ? std::pow(1.0 + d2, -1.5) : 1.0 / (d2 + 1.0);
    };
    double z = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j)
                z += q(i, j);
    double p = 0;
    for (int s = 0; s < n * k; ++s)
        p += engine.Similarity.GetData()[s];
    double kl = 0;
    for (int i = 0; i < n; ++i)
        for (int m = 0; m < k; ++m) {
            const int c = engine.Indices.At(i, m);
            const double pij = engine.Similarity.At(i, m) / p;
            if (c >= 0 && pij > 0)
                kl += pij * std::log(pij / (q(i, c) / z));
        }
    return kl;
}

TEST(TsneDescent, TheInformationLossIsTheDivergenceOfTheMapInBothKernels)
{
    const std::vector<float> events = ClusteredEvents(2000, 4, 4, 13);
    for (const bool multivariate : {false, true}) {
        SCOPED_TRACE(multivariate ? "multivariate" : "Cauchy");
        auto engine = MakeEngine(events, 4, 20, 60);
        engine->SetBoolProperty(T::kMultidimensionalCauchyKey, multivariate, kSilent);
        engine->SetDoubleProperty(T::kThetaKey, 0.0, kSilent);
        engine->SetIntProperty(T::kMultipleProcessorsOptionKey, 3, kSilent);
        ASSERT_EQ(engine->Run(false), 0);
        const double independent = IndependentDivergence(*engine, multivariate);
        EXPECT_GT(independent, 0.1);
        EXPECT_NEAR(engine->GetDoubleProperty(T::kFinalErrorKey), independent, 1e-4);
        EXPECT_NEAR(engine->GetDoubleProperty(T::kInfoLostKey),
                    engine->GetDoubleProperty(T::kFinalErrorKey) * 100.0 / engine->GetSimilarityEntropy(), 1e-9);
        const double r2 = engine->GetDoubleProperty(T::kR2Key);
        EXPECT_GT(r2, 0.0);
        EXPECT_LE(r2, 1.0);
        double qSum = 0;
        for (int s = 0; s < engine->QValues.GetSize(); ++s)
            qSum += engine->QValues.GetData()[s];
        EXPECT_NEAR(engine->GetDoubleProperty(T::kQtoPRatioKey), qSum / engine->GetTotalSimilarity(), 1e-6 * qSum);
    }
}

}  // namespace
