// Random proxy models: the windows, shares and values they are drawn from, and the trees made from
// a fixed seed.  The tests draw from the shared generator, so they must not run beside its other
// users.

#include "StateModel/Export/ProxyModelRandom.h"
#include "StateModel/Export/ZV_ProxyModel.h"

#include "mathematics/CNRPlus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Model = CZV_ProxyModel;
using CellType = CZV_ProxyCellType;
using ProxyParameter = CZV_ProxyParameter;
using Point = CZV_ProxyParamPoint;

const QDateTime kNow(QDate(2026, 12, 28), QTime(14, 5, 3, 7));

// Fixes the seed source: the clock above and rand() answering the value given.
class RandomModelTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = zv::proxy::RandomModelSeedSourceInstance(); }
    void TearDown() override { zv::proxy::RandomModelSeedSourceInstance() = m_saved; }

    static void FixSeed(int randomValue)
    {
        zv::proxy::RandomModelSeedSourceInstance() = {[] { return kNow; }, [randomValue] { return randomValue; }};
    }

    static std::unique_ptr<Model> Make(int seed, qint32 c, qint32 t, qint32 p, qint32 e, double widest = 20.0)
    {
        FixSeed(seed);
        auto model = std::make_unique<Model>(QStringLiteral("Exact"), QString());
        model->m_widestTransition = widest;
        EXPECT_TRUE(CreateRandomProxyModel(model.get(), c, t, p, e, QStringLiteral("/tmp/out"), false));
        return model;
    }

    static QList<CellType*> CellTypes(const Model& model)
    {
        QList<CellType*> list;
        for (qint32 i = 0; i < model.GetChildCount(); ++i) {
            if (auto* cellType = dynamic_cast<CellType*>(model.GetChildAt(i)))
                list.append(cellType);
        }
        return list;
    }

    static QList<ProxyParameter*> Parameters(const CellType& cellType)
    {
        QList<ProxyParameter*> list;
        CZV_ProxyAllParameters* all = cellType.GetAllParameters();
        for (qint32 i = 0; all && i < all->GetChildCount(); ++i) {
            if (auto* parameter = dynamic_cast<ProxyParameter*>(all->GetChildAt(i)))
                list.append(parameter);
        }
        return list;
    }

    struct P
    {
        double state, intensity, spread;
    };
    static std::vector<P> Points(const ProxyParameter& parameter)
    {
        std::vector<P> points;
        for (qint32 i = 0; i < parameter.GetChildCount(); ++i) {
            const CDumbObject* point = parameter.GetChildAt(i);
            EXPECT_EQ(point->GetName(), QStringLiteral("Point%1").arg(i));
            points.push_back({point->GetDoubleProperty(Point::kProxyStateValueKey),
                              point->GetDoubleProperty(Point::kProxyParamValueKey),
                              point->GetDoubleProperty(Point::kProxySDValueKey)});
        }
        return points;
    }

    static double Events(const CellType* cellType)
    {
        return cellType->GetDoubleProperty(CellType::kProxyCellTypeEventsKey);
    }

    zv::proxy::RandomModelSeedSource m_saved;
};

}  // namespace

TEST(ProxyModelRandomKernels, WindowsOfSharesAndTransitions)
{
    struct Case
    {
        bool shares;
        qint32 count;
        double gap, width;
        std::vector<double> starts;
    };
    const Case cases[] = {
        {true, 2, 10, 80, {10}},
        {true, 3, 10, 35, {10, 55}},
        {true, 5, 10, 12.5, {10, 32.5, 55, 77.5}},
        {true, 6, 5, 14, {5, 24, 43, 62, 81}},
        {false, 1, 10, 70, {10}},
        {false, 2, 10, 25, {10, 55}},
        {false, 3, 5, 65.0 / 3, {5, 15 + 65.0 / 3, 25 + 130.0 / 3}},
        {false, 5, 2.5, 14.5, {2.5, 22, 41.5, 61, 80.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.shares ? "shares " : "transitions ") << c.count);
        const zv::proxy::Windows w =
            c.shares ? zv::proxy::EventShareWindows(c.count) : zv::proxy::TransitionWindows(c.count);
        EXPECT_DOUBLE_EQ(w.gap, c.gap);
        EXPECT_NEAR(w.width, c.width, 1e-12);
        for (qint32 k = 0; k < qint32(c.starts.size()); ++k)
            EXPECT_NEAR(w.Start(k), c.starts[size_t(k)], 1e-9) << "window " << k;
    }
}

TEST(ProxyModelRandomKernels, SharesTakeTruncatedPartsAndTheLastTheRest)
{
    // Draws 0.5 and 0.9 for three cell types of 1001 events: boundaries round(27.5) = 28 and
    // round(55 + 31.5) = 87, shares 280 (280.28) and 590 (590.59), the rest 131.
    std::vector<double> draws = {0.5, 0.9};
    size_t next = 0;
    const zv::proxy::UniformDraw draw = [&] { return draws.at(next++); };
    zv::proxy::EventShares shares(3, 1001);
    EXPECT_EQ(shares.Next(0, draw), 280);
    EXPECT_EQ(shares.Next(1, draw), 590);
    EXPECT_EQ(shares.Next(2, draw), 131);
    EXPECT_EQ(next, 2u);
    zv::proxy::EventShares single(1, 777);
    EXPECT_EQ(single.Next(0, draw), 777);
    EXPECT_EQ(next, 2u);
}

TEST(ProxyModelRandomKernels, ShapeWeightsPointsAndTransitionIndices)
{
    const double weights[6] = {1, 2, 3, 4, 5, 6};
    struct Case
    {
        qint32 transitions, parameters;
        std::vector<double> list;
    };
    const Case cases[] = {
        {1, 8, {1 / 6.0, 2 / 6.0, 3 / 6.0}},
        {2, 3, {0.1, 0.2, 0.3, 0.4}},
        {3, 5, {1 / 15.0, 2 / 15.0, 3 / 15.0, 4 / 15.0, 5 / 15.0}},
        {4, 7, {1 / 21.0, 2 / 21.0, 3 / 21.0, 4 / 21.0, 5 / 21.0, 6 / 21.0}},
        {4, 2, {1 / 6.0, 2 / 6.0, 3 / 6.0}},
    };
    for (const Case& c : cases) {
        const QList<double> list = zv::proxy::ShapeWeightList(weights, c.transitions, c.parameters);
        ASSERT_EQ(size_t(list.size()), c.list.size()) << c.transitions << " " << c.parameters;
        for (qsizetype i = 0; i < list.size(); ++i)
            EXPECT_NEAR(list[i], c.list[size_t(i)], 1e-12);
    }

    const qint32 changes[] = {0, 1, 1, 2, 3, 4};
    const qint32 points[] = {2, 4, 4, 6, 8, 10};
    for (qint32 shape = 0; shape < 6; ++shape) {
        EXPECT_EQ(zv::proxy::LevelChangesOfShape(shape), changes[shape]) << shape;
        EXPECT_EQ(zv::proxy::PointCountOfShape(shape), points[shape]) << shape;
    }

    // Repeats are discarded and the indices come back ascending; after 30 draws the search stops.
    std::vector<double> draws = {0.9, 0.95, 0.1, 0.5};
    size_t next = 0;
    const QList<qint32> found =
        zv::proxy::DrawTransitionIndices(3, 4, [&] { return draws.at(next++); });
    EXPECT_EQ(found, (QList<qint32>{0, 2, 3}));
    EXPECT_EQ(next, 4u);
    int calls = 0;
    const QList<qint32> stuck = zv::proxy::DrawTransitionIndices(2, 4, [&] { ++calls; return 0.3; });
    EXPECT_EQ(stuck, QList<qint32>{1});
    EXPECT_EQ(calls, 30);
}

TEST(ProxyModelRandomKernels, NameAndSeedFromTheClock)
{
    EXPECT_EQ(zv::proxy::RandomModelName(3, 8, kNow), QStringLiteral("ZV_3_8_20261228537"));
    EXPECT_EQ(zv::proxy::RandomModelName(12, 1, QDateTime(QDate(2027, 1, 2), QTime(0, 0, 0, 0))),
              QStringLiteral("ZV_12_1_202712000"));
    EXPECT_EQ(zv::proxy::RandomModelSeed(kNow, 41), -48);
}

TEST_F(RandomModelTest, NameComesFromTheSeedSourceClock)
{
    FixSeed(0);
    EXPECT_EQ(MakeRandomProxyModelName(3, 8), QStringLiteral("ZV_3_8_20261228537"));
}

TEST_F(RandomModelTest, AnyCountBelowOneLeavesTheModelAlone)
{
    struct Case
    {
        qint32 c, t, p, e;
    };
    const Case cases[] = {{0, 2, 2, 1000}, {2, 0, 2, 1000}, {2, 2, 0, 1000}, {2, 2, 2, 0}, {-1, 2, 2, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << "," << c.t << "," << c.p << "," << c.e);
        FixSeed(5);
        Model model(QStringLiteral("Exact"), QString());
        model.SetIntProperty(Model::kProxyModelEventsKey, 17, CDumbObject::kSilent);
        model.SetStringProperty(Model::kProxyModelNameKey, QStringLiteral("Before"), CDumbObject::kSilent);
        model.SetStringProperty(CSmartObject::kFilePathKey, QStringLiteral("/before"), CDumbObject::kSilent);
        model.AddChild(new CellType(QStringLiteral("Kept"), QString()));
        EXPECT_FALSE(CreateRandomProxyModel(&model, c.c, c.t, c.p, c.e, QStringLiteral("/after"), false));
        EXPECT_EQ(model.GetIntProperty(Model::kProxyModelEventsKey), 17);
        EXPECT_EQ(model.GetStringProperty(Model::kProxyModelNameKey), QStringLiteral("Before"));
        EXPECT_EQ(model.GetStringProperty(CSmartObject::kFilePathKey), QStringLiteral("/before"));
        ASSERT_EQ(model.GetChildCount(), 1);
        EXPECT_EQ(model.GetChildAt(0)->GetName(), QStringLiteral("Kept"));
        EXPECT_EQ(model.m_transitionCount, c.t);
        EXPECT_FALSE(model.m_interactive);
    }
}

TEST_F(RandomModelTest, DrawsFollowTheBuildOrder)
{
    // One cell type, one transition, one parameter: the transition, the transition index, then
    // Point0's spread and intensity and Point2's spread, intensity and state.
    const int seed = 123;
    FixSeed(seed);
    CNRPlus::SetRandomSeed(zv::proxy::RandomModelSeed(kNow, seed));
    double u[7];
    for (double& value : u)
        value = CNRPlus::UniformRandom();
    const double transition = 10 + 70 * u[0];
    double state2 = transition + 5 + 15 * u[6];
    if (100 - state2 < 10)
        state2 = transition + 5 + 5 * u[6];
    if (state2 >= 100)
        state2 = (transition + 100) / 2;

    const std::unique_ptr<Model> model = Make(seed, 1, 1, 1, 5000);
    EXPECT_EQ(model->GetStringProperty(Model::kProxyModelNameKey), QStringLiteral("ZV_1_1_20261228537"));
    EXPECT_EQ(model->GetIntProperty(Model::kProxyModelEventsKey), 5000);
    EXPECT_EQ(model->GetStringProperty(CSmartObject::kFilePathKey), QStringLiteral("/tmp/out"));
    const QList<CellType*> cellTypes = CellTypes(*model);
    ASSERT_EQ(cellTypes.size(), 1);
    EXPECT_EQ(cellTypes[0]->GetName(), QStringLiteral("Synth1"));
    EXPECT_DOUBLE_EQ(Events(cellTypes[0]), 5000);
    ASSERT_EQ(cellTypes[0]->m_transitions.size(), 1);
    EXPECT_DOUBLE_EQ(cellTypes[0]->m_transitions[0], transition);
    const QList<ProxyParameter*> parameters = Parameters(*cellTypes[0]);
    ASSERT_EQ(parameters.size(), 1);
    EXPECT_EQ(parameters[0]->GetName(), QStringLiteral("Param1"));
    EXPECT_EQ(parameters[0]->GetIntProperty(ProxyParameter::kProxyParameterTypeKey), 1);
    const std::vector<P> points = Points(*parameters[0]);
    ASSERT_EQ(points.size(), 4u);
    const P expected[] = {{0, 10 + 30 * u[3], 3 + 4 * u[2]},
                          {transition, 10 + 30 * u[3], 3 + 4 * u[2]},
                          {state2, 60 + 30 * u[5], 3 + 4 * u[4]},
                          {100, 60 + 30 * u[5], 3 + 4 * u[4]}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(points[i].state, expected[i].state) << i;
        EXPECT_DOUBLE_EQ(points[i].intensity, expected[i].intensity) << i;
        EXPECT_DOUBLE_EQ(points[i].spread, expected[i].spread) << i;
    }
}

TEST_F(RandomModelTest, SharesHoldForEverySeed)
{
    struct Case
    {
        qint32 cellTypes;
        double lowestPercent;  // of the events, before the truncation
    };
    const Case cases[] = {{1, 100}, {2, 10}, {3, 10}, {6, 5}};
    const qint32 events = 20011;
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(testing::Message() << "cell types " << c.cellTypes << " seed " << seed);
            const std::unique_ptr<Model> model = Make(seed, c.cellTypes, 1, 1, events);
            const QList<CellType*> cellTypes = CellTypes(*model);
            ASSERT_EQ(cellTypes.size(), c.cellTypes);
            double sum = 0;
            for (qsizetype i = 0; i < cellTypes.size(); ++i) {
                EXPECT_EQ(cellTypes[i]->GetName(), QStringLiteral("Synth%1").arg(i + 1));
                EXPECT_GE(Events(cellTypes[i]), std::floor(c.lowestPercent * events / 100) - 1);
                sum += Events(cellTypes[i]);
            }
            EXPECT_DOUBLE_EQ(sum, events);
            if (c.cellTypes == 2) {
                EXPECT_LE(Events(cellTypes[0]), 0.9 * events);
            }
        }
    }
}

TEST_F(RandomModelTest, TransitionsAndShapesHoldForEverySeed)
{
    struct Case
    {
        qint32 transitions, parameters;
        double gap;
    };
    const Case cases[] = {{1, 1, 10}, {3, 2, 5}, {4, 8, 5}, {5, 3, 2.5}};
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(testing::Message() << "transitions " << c.transitions << " seed " << seed);
            const std::unique_ptr<Model> model = Make(seed, 2, c.transitions, c.parameters, 10000);
            for (CellType* cellType : CellTypes(*model)) {
                const QList<double>& t = cellType->m_transitions;
                ASSERT_EQ(t.size(), c.transitions);
                EXPECT_GE(t.front(), c.gap);
                EXPECT_LT(t.back(), 100 - 2 * c.gap);
                for (qsizetype k = 1; k < t.size(); ++k)
                    EXPECT_GE(t[k] - t[k - 1], 2 * c.gap - 1e-9);
                if (c.transitions == 1) {
                    EXPECT_GT(t[0], 10);
                    EXPECT_LT(t[0], 80);
                }
                const QList<ProxyParameter*> parameters = Parameters(*cellType);
                ASSERT_EQ(parameters.size(), c.parameters);
                for (qsizetype i = 0; i < parameters.size(); ++i) {
                    EXPECT_EQ(parameters[i]->GetName(), QStringLiteral("Param%1").arg(i + 1));
                    const qint32 shape = parameters[i]->GetIntProperty(ProxyParameter::kProxyParameterTypeKey);
                    if (i == 0)
                        EXPECT_EQ(shape, 1);
                    else
                        EXPECT_TRUE(shape == 1 || shape == 2) << shape;
                    const std::vector<P> points = Points(*parameters[i]);
                    ASSERT_EQ(points.size(), 4u);
                    const double low = shape == 1 ? 10 : 60;
                    const double high = shape == 1 ? 60 : 10;
                    EXPECT_GE(points[0].intensity, low);
                    EXPECT_LE(points[0].intensity, low + 30);
                    EXPECT_GE(points[2].intensity, high);
                    EXPECT_LE(points[2].intensity, high + 30);
                    EXPECT_DOUBLE_EQ(points[0].state, 0);
                    EXPECT_TRUE(t.contains(points[1].state));
                    EXPECT_DOUBLE_EQ(points[3].state, 100);
                    for (size_t k = 0; k < points.size(); ++k) {
                        EXPECT_GE(points[k].spread, 3);
                        EXPECT_LE(points[k].spread, 7);
                        if (k % 2 == 1) {
                            EXPECT_EQ(points[k].intensity, points[k - 1].intensity);
                            EXPECT_EQ(points[k].spread, points[k - 1].spread);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(RandomModelTest, LevelsBeginAfterThePreviousEndByTheWidestTransition)
{
    // Four transitions put the last below 90, so a level never reaches 100 before its end.
    struct Case
    {
        double widest;
        double least, most;  // after the previous level's end
    };
    const Case cases[] = {{20, 5, 20}, {5, 5, 5}, {2, 5, 5}};
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 200; ++seed) {
            SCOPED_TRACE(testing::Message() << "widest " << c.widest << " seed " << seed);
            const std::unique_ptr<Model> model = Make(seed, 1, 4, 8, 10000, c.widest);
            for (ProxyParameter* parameter : Parameters(*CellTypes(*model).at(0))) {
                const std::vector<P> points = Points(*parameter);
                ASSERT_EQ(points.size(), 4u);
                const double after = points[2].state - points[1].state;
                // Within 10 of the top a level starts 5 to 10 after the end instead.
                const bool nearTop = points[1].state + 5 > 90;
                EXPECT_GE(after, c.least - 1e-9);
                EXPECT_LE(after, (nearTop ? std::max(c.most, 10.0) : c.most) + 1e-9);
            }
        }
    }
}

TEST_F(RandomModelTest, OneSeedGivesOneModel)
{
    const std::unique_ptr<Model> first = Make(77, 3, 4, 8, 30000);
    const std::unique_ptr<Model> second = Make(77, 3, 4, 8, 30000);
    const std::unique_ptr<Model> other = Make(78, 3, 4, 8, 30000);
    bool differs = false;
    const QList<CellType*> a = CellTypes(*first), b = CellTypes(*second), o = CellTypes(*other);
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(Events(a[i]), Events(b[i]));
        EXPECT_EQ(a[i]->m_transitions, b[i]->m_transitions);
        differs |= a[i]->m_transitions != o[i]->m_transitions;
        const QList<ProxyParameter*> pa = Parameters(*a[i]), pb = Parameters(*b[i]);
        ASSERT_EQ(pa.size(), pb.size());
        for (qsizetype k = 0; k < pa.size(); ++k) {
            EXPECT_EQ(pa[k]->GetIntProperty(ProxyParameter::kProxyParameterTypeKey),
                      pb[k]->GetIntProperty(ProxyParameter::kProxyParameterTypeKey));
            const std::vector<P> qa = Points(*pa[k]), qb = Points(*pb[k]);
            ASSERT_EQ(qa.size(), qb.size());
            for (size_t j = 0; j < qa.size(); ++j) {
                EXPECT_EQ(qa[j].state, qb[j].state);
                EXPECT_EQ(qa[j].intensity, qb[j].intensity);
                EXPECT_EQ(qa[j].spread, qb[j].spread);
            }
        }
    }
    EXPECT_TRUE(differs) << "another seed should move the transitions";
}

TEST_F(RandomModelTest, ARebuildReplacesTheDeletableChildren)
{
    const std::unique_ptr<Model> model = Make(9, 3, 2, 2, 9000);
    ASSERT_TRUE(CreateRandomProxyModel(model.get(), 2, 2, 3, 9000, QStringLiteral("/tmp/out"), true));
    const QList<CellType*> cellTypes = CellTypes(*model);
    ASSERT_EQ(cellTypes.size(), 2);
    EXPECT_EQ(Parameters(*cellTypes[0]).size(), 3);
    EXPECT_TRUE(model->m_interactive);
}
