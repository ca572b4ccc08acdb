// The per-state table of a cell type: its groups, the threshold and tail constants, the
// per-event likelihood (checked against a plain computation from the profiles' table rows in
// the test), the accumulation of the events a cell type takes, the merge into the table, the
// fitting pass and the stages.

#include "StateModel/CellTypes/ClassifyTestTree.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "mathematics/CStatistics.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <cmath>
#include <random>
#include <vector>

using classifytest::ClassifyTree;

namespace {

// The tail probability written out with the library's erf (the table's erf is a step function
// of 0.001, so the two agree to about 1e-3).
double PlainTail(double c, int k)
{
    if (c <= 0)
        return 1.0;
    const double a = 1.0 - 2.0 / (9.0 * k);
    const double b = std::sqrt(2.0 / (9.0 * k));
    const double z = (std::cbrt(c / k) - a) / b;
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

struct Expected
{
    double weight = 0.0;
    qint32 state = -1;
    double chi = 0.0;
    double share = 0.0;
    std::vector<double> posterior;
};

// The likelihood of one event from the profiles' rows at the given bins, written plainly: the
// product and sum over every profile and state, the first state whose running sum passes x × d,
// the tail of its chi-square.
Expected PlainLikelihood(const std::vector<CZV_CellTypeParameter*>& profiles, const std::vector<qint32>& bins,
                         qint32 states, double x, double threshold)
{
    Expected e;
    std::vector<double> p(size_t(states), 1.0);
    std::vector<double> c(size_t(states), 0.0);
    bool allConstant = true;
    for (size_t j = 0; j < profiles.size(); ++j) {
        const double* pr = profiles[j]->ProbabilityRow(bins[j]);
        const double* cr = profiles[j]->ChiSquareRow(bins[j]);
        const bool constant = profiles[j]->IsConstantProfile();
        allConstant = allConstant && constant;
        for (qint32 s = 0; s < states; ++s) {
            p[size_t(s)] *= constant ? pr[0] : pr[s];
            c[size_t(s)] += constant ? cr[0] : cr[s];
        }
    }
    double d = 0.0;
    for (double v : p)
        d += v;
    e.posterior.assign(size_t(states), 0.0);
    if (profiles.empty() || !(d > 0.0) || *std::min_element(c.begin(), c.end()) >= threshold)
        return e;
    if (allConstant) {
        e.state = qint32(states * x);
        e.share = 1.0 / states;
    } else {
        double running = 0.0;
        for (qint32 s = 0; s < states; ++s) {
            running += p[size_t(s)];
            if (running > x * d) {
                e.state = s;
                break;
            }
        }
        e.share = p[size_t(e.state)] / d;
    }
    e.chi = c[size_t(e.state)];
    if (e.chi >= threshold)
        return e;
    e.weight = PlainTail(e.chi, int(profiles.size()));
    for (qint32 s = 0; s < states; ++s)
        e.posterior[size_t(s)] = p[size_t(s)] / d;
    return e;
}

qint32 PlainBin(double v, qint32 bins)
{
    return std::clamp(qint32(std::trunc(v)), 0, bins - 1);
}

double Cell(CZV_CellTypeTable* table, qint32 position, qint32 state, qint32 column)
{
    CRowColumn::RowTable rows = table->LockData();
    const qint32 g = table->GroupIndex(position);
    const qint32 type = table->GetGroup(g)->GetIntProperty(CRCGroup::kGroupTypeKey);
    double value = 0.0;
    if (type == CRCGroup::kDouble)
        value = reinterpret_cast<const double*>(rows[state][g])[column];
    else if (type == CRCGroup::kInt32)
        value = reinterpret_cast<const qint32*>(rows[state][g])[column];
    else
        value = rows[state][g][column];
    table->UnlockData();
    return value;
}

}  // namespace

TEST(ChiSquareUpperTail, FollowsTheCubeRootApproximation)
{
    for (const int k : {1, 2, 3, 8}) {
        const double a = 1.0 - 2.0 / (9.0 * k);
        const double b = std::sqrt(2.0 / (9.0 * k));
        for (const double c : {0.01, 0.5, 1.0, 3.0, 7.81, 16.0, 40.0})
            EXPECT_NEAR(CStatistics::ChiSquareUpperTail(c, a, b, k), PlainTail(c, k), 2e-3) << k << " " << c;
        EXPECT_EQ(CStatistics::ChiSquareUpperTail(0.0, a, b, k), 1.0);
        EXPECT_EQ(CStatistics::ChiSquareUpperTail(-2.0, a, b, k), 1.0);
    }
    EXPECT_EQ(CStatistics::ChiSquareUpperTail(5.0, 0.0, 0.0, 0.0), 1.0);
    // Near the exact tails: 3.84 for one and 7.81 for three degrees of freedom are 5 %.
    EXPECT_NEAR(CStatistics::ChiSquareUpperTail(3.84, 1 - 2.0 / 9, std::sqrt(2.0 / 9), 1), 0.05, 0.006);
    EXPECT_NEAR(CStatistics::ChiSquareUpperTail(7.81, 1 - 2.0 / 27, std::sqrt(2.0 / 27), 3), 0.05, 0.003);
}

TEST(CellTypeTable, GroupsInOrderWithTheirTypesAndColumns)
{
    ClassifyTree t(10, 2);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    CZV_CellTypeTable* table = cellType->GetTable();
    ASSERT_NE(table, nullptr);
    const QStringList names = {"Zone Indices", "Probability Weights", "Frequency", "Parameter Means",
                               "Parameter Observed SDs", "Parameter Sums", "Parameter Sum Squares", "Min Values",
                               "Max Values", "Adjustment Values", "Same As Before"};
    const qint32 types[] = {1, 7, 1, 7, 7, 7, 7, 7, 7, 7, 8};
    const qint32 columns[] = {2, 7, 1, 8, 8, 8, 8, 8, 8, 8, 1};
    ASSERT_EQ(table->GetChildCount(), names.size());
    for (qint32 g = 0; g < names.size(); ++g) {
        auto* group = dynamic_cast<CRCGroup*>(table->GetChildAt(g));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetName(), names[g]);
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kGroupTypeKey), types[g]) << names[g].toStdString();
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), columns[g]);
        const bool spare = g >= 3 && g <= 9;
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey) == 5, spare);
    }
    EXPECT_EQ(table->GetIntProperty(CRowColumn::kLowRelativeNumberOfRowsKey), -1);
    EXPECT_EQ(table->GetMeansColumn(), 3);
    EXPECT_EQ(table->GetObservedSDsColumn(), 4);
    EXPECT_EQ(table->GetProbabilityWeightsColumn(), 1);
}

TEST(CellTypeTable, ThresholdFromExclusionProbabilityAndClassifyingCount)
{
    struct Case
    {
        double probability;
        int profiles;
        double threshold;
    };
    for (const Case& c : {Case{0.05, 1, 3.83}, Case{0.05, 3, 7.81}, Case{0.001, 1, 10.65}, Case{0.001, 3, 16.23}}) {
        ClassifyTree t(20, 3);
        CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 100);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, c.probability, CPropertyManager::kSilent);
        for (int i = 0; i < c.profiles; ++i)
            ClassifyTree::AddProfile(cellType, QStringLiteral("E%1").arg(i), i, {{0, 10, 3}, {100, 80, 3}});
        t.Prepare();
        CZV_CellTypeTable* table = cellType->GetTable();
        EXPECT_NEAR(table->GetExclusionThreshold(), c.threshold, 1e-9) << c.probability << " " << c.profiles;
        EXPECT_NEAR(cellType->GetDoubleProperty(CZV_CellType::kExclusionChiSquareThresholdKey), c.threshold, 1e-9);
        EXPECT_EQ(table->GetClassifyingCount(), c.profiles);
        EXPECT_DOUBLE_EQ(table->GetTailA(), 1.0 - 2.0 / (9.0 * c.profiles));
        EXPECT_DOUBLE_EQ(table->GetTailB(), std::sqrt(2.0 / (9.0 * c.profiles)));
        EXPECT_DOUBLE_EQ(table->GetTailK(), c.profiles);
        t.Finish();
    }
}

TEST(CellTypeTable, NoClassifyingProfileTakesNoEvent)
{
    ClassifyTree t(30, 2);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 10, 3}, {100, 80, 3}}, 2, false);
    t.Fill(2, [](qint32 r, qint32) { return 10.0 + r; });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    EXPECT_EQ(table->GetClassifyingCount(), 1);
    EXPECT_DOUBLE_EQ(table->GetTailA(), 1.0 - 2.0 / 9.0);
    EXPECT_NEAR(table->GetExclusionThreshold(), 10.65, 1e-9);
    CZV_ThreadData data(cellType);
    for (qint32 r = 0; r < 30; ++r) {
        EXPECT_EQ(table->ComputeEventLikelihood(0.3, r, data), 0.0);
        for (qint32 s = 0; s < 20; ++s) {
            EXPECT_EQ(data.stateProbabilities[size_t(s)], 0.0);
        }
    }
    t.Finish();
}

// A table whose groups were read from a damaged document with another element type (the
// frequency stored as bytes) takes nothing instead of writing its 32-bit cells into them.
TEST(CellTypeTable, AGroupOfAnotherElementTypeMakesNoTable)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "frequency as bytes" : "as built");
        ClassifyTree t(30, 2);
        CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
        ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 10, 3}, {100, 80, 3}}, 2, true);
        CZV_CellTypeTable* table = cellType->GetTable();
        CRCGroup* frequency = dynamic_cast<CRCGroup*>(table->GetChild(QStringLiteral("Frequency")));
        ASSERT_NE(frequency, nullptr);
        if (damaged)
            frequency->SetElementType(CRCGroup::kByte, 0);
        t.Fill(2, [](qint32 r, qint32) { return 10.0 + r; });
        t.Prepare();
        EXPECT_EQ(table->GetUsedRows() == 20, !damaged);
        t.Finish();
    }
}

// Two progression profiles and a constant one, over events spread across the intensity range;
// the likelihood and the posteriors match the plain computation for every event and several x.
TEST(CellTypeTable, LikelihoodMatchesThePlainProductOfTheProfileRows)
{
    const qint32 events = 60;
    ClassifyTree t(events, 3);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 50);
    cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
    auto* a = ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 10, 4}, {50, 10, 4}, {100, 70, 5}});
    auto* b = ClassifyTree::AddProfile(cellType, QStringLiteral("B"), 1, {{0, 60, 5}, {100, 20, 4}});
    auto* c = ClassifyTree::AddProfile(cellType, QStringLiteral("C"), 2, {{0, 40, 6}, {100, 40, 6}}, 1);
    t.Fill(3, [](qint32 r, qint32 col) {
        const double f = r / 59.0;
        return col == 0 ? 10 + 60 * f * f : col == 1 ? 60 - 40 * f + 0.3 : 40 + (r % 7) - 3;
    });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    ASSERT_TRUE(table->EventBinsValid());
    ASSERT_EQ(table->GetClassifyingCount(), 3);
    const std::vector<CZV_CellTypeParameter*> profiles = {a, b, c};
    const double threshold = table->GetExclusionThreshold();

    CRowColumn::RowTable rows = t.packet.LockData();
    const qint32 tg = t.packet.GetTransformedIndex();
    CZV_ThreadData data(cellType);
    int accepted = 0;
    for (qint32 r = 0; r < events; ++r) {
        const float* v = reinterpret_cast<const float*>(rows[r][tg]);
        std::vector<qint32> bins;
        for (qint32 j = 0; j < 3; ++j) {
            bins.push_back(PlainBin(v[j], profiles[j]->GetTableBins()));
            EXPECT_EQ(table->EventBin(r, j), bins.back());
        }
        for (const double x : {0.05, 0.5, 0.93}) {
            const Expected e = PlainLikelihood(profiles, bins, 50, x, threshold);
            const double w = table->ComputeEventLikelihood(x, r, data);
            EXPECT_NEAR(w, e.weight, 2e-3) << r << " " << x;
            if (e.weight <= 0.0) {
                EXPECT_EQ(w, 0.0);
                continue;
            }
            ++accepted;
            EXPECT_EQ(data.pickedState, e.state);
            EXPECT_NEAR(data.pickedChiSquare, e.chi, 1e-9 * (1 + e.chi));
            EXPECT_NEAR(data.pickedShare, e.share, 1e-12);
            for (qint32 s = 0; s < 50; ++s)
                EXPECT_NEAR(data.stateProbabilities[size_t(s)], e.posterior[size_t(s)], 1e-12);
        }
    }
    t.packet.UnlockData();
    EXPECT_GT(accepted, 30);
    t.Finish();
}

TEST(CellTypeTable, AllConstantProfilesPickByXWithEqualShares)
{
    ClassifyTree t(8, 2);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 30, 5}, {100, 30, 5}}, 1);
    ClassifyTree::AddProfile(cellType, QStringLiteral("B"), 1, {{0, 50, 5}, {100, 50, 5}}, 1);
    t.Fill(2, [](qint32 r, qint32 c) { return (c == 0 ? 30.0 : 50.0) + r % 3; });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    CZV_ThreadData data(cellType);
    for (const double x : {0.0, 0.049, 0.05, 0.37, 0.999}) {
        EXPECT_GT(table->ComputeEventLikelihood(x, 1, data), 0.0);
        EXPECT_EQ(data.pickedState, qint32(20 * x));
        EXPECT_DOUBLE_EQ(data.pickedShare, 1.0 / 20);
        for (qint32 s = 0; s < 20; ++s)
            EXPECT_NEAR(data.stateProbabilities[size_t(s)], 1.0 / 20, 1e-15);
    }
    t.Finish();
}

TEST(CellTypeTable, ExcludedEventsLeaveTheirWeightsZero)
{
    ClassifyTree t(3, 1);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 20);
    cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.05, CPropertyManager::kSilent);
    auto* a = ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 20, 2}, {100, 30, 2}});
    // Row 0 on the profile, row 1 far above it (chi-square above the threshold), row 2 right at
    // the start of it.
    t.Fill(1, [](qint32 r, qint32) { return r == 0 ? 25.0 : r == 1 ? 95.0 : 20.0; });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    EXPECT_NEAR(table->GetExclusionThreshold(), 3.83, 1e-9);
    CZV_ThreadData data(cellType);
    EXPECT_GT(table->ComputeEventLikelihood(0.5, 0, data), 0.0);
    EXPECT_EQ(table->ComputeEventLikelihood(0.5, 1, data), 0.0);
    EXPECT_GE(*std::min_element(a->ChiSquareRow(95), a->ChiSquareRow(95) + 20), 3.83);
    for (qint32 s = 0; s < 20; ++s) {
        EXPECT_EQ(data.stateProbabilities[size_t(s)], 0.0);
    }
    // Whatever state x picks, a picked chi-square at or above the threshold excludes the event
    // and leaves zeros behind.
    int excludedByPick = 0;
    for (int i = 0; i < 1000; ++i) {
        const double x = i / 1000.0 + 0.0004;
        const Expected e = PlainLikelihood({a}, {20}, 20, x, 3.83);
        const double w = table->ComputeEventLikelihood(x, 2, data);
        EXPECT_NEAR(w, e.weight, 2e-3) << x;
        if (e.weight == 0.0) {
            ++excludedByPick;
            EXPECT_EQ(w, 0.0);
            EXPECT_GE(e.chi, 3.83);
            for (qint32 s = 0; s < 20; ++s)
                EXPECT_EQ(data.stateProbabilities[size_t(s)], 0.0);
        }
    }
    EXPECT_GT(excludedByPick, 0);
    t.Finish();
}

// A run's chi-square floors exclude an event whose profiles' smallest chi-squares add up to the
// threshold before any row is read, though no single profile's row reaches it, and every event
// gets the weight, state and posterior of scoring it in full.
TEST(CellTypeTable, ChiSquareFloorsExcludeOnlyWhatScoringInFullExcludes)
{
    const qint32 events = 80;
    ClassifyTree t(events, 2);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 50);
    cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.05, CPropertyManager::kSilent);
    auto* a = ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 20, 3}, {100, 60, 3}});
    auto* b = ClassifyTree::AddProfile(cellType, QStringLiteral("B"), 1, {{0, 20, 3}, {100, 60, 3}});
    // From inside both profiles' ranges to a little above both, where each alone stays below the
    // threshold for a while after their sum has passed it.
    t.Fill(2, [](qint32 r, qint32) { return 30.0 + 0.5 * r; });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    const double threshold = table->GetExclusionThreshold();
    const auto rowMinimum = [](const CZV_CellTypeParameter* profile, qint32 bin) {
        const double* row = profile->ChiSquareRow(std::clamp(bin, 0, profile->GetTableBins() - 1));
        return *std::min_element(row, row + 50);
    };

    CZV_ThreadData data(cellType);
    int unscored = 0;
    int bySumAlone = 0;
    for (qint32 r = 0; r < events; ++r) {
        for (const double x : {0.1, 0.5, 0.9}) {
            data.pickedState = -7;
            const double full = table->ComputeEventLikelihood(x, r, data);
            const qint32 state = data.pickedState;
            const std::vector<double> posterior(data.stateProbabilities.begin(), data.stateProbabilities.end());

            table->CacheChiFloors();
            data.pickedState = -7;
            const double floored = table->ComputeEventLikelihood(x, r, data);
            table->DropChiFloors();
            EXPECT_EQ(floored, full) << r << " " << x;
            EXPECT_TRUE(std::equal(posterior.begin(), posterior.end(), data.stateProbabilities.begin()));
            if (data.pickedState == -7 && state != -7) {
                // Scored in full, the event reached its pick; the floors excluded it before.
                EXPECT_EQ(full, 0.0);
                ++unscored;
                const double fa = rowMinimum(a, table->EventBin(r, 0));
                const double fb = rowMinimum(b, table->EventBin(r, 1));
                EXPECT_GE(fa + fb, threshold);
                if (fa < threshold && fb < threshold)
                    ++bySumAlone;
            } else {
                EXPECT_EQ(data.pickedState, state);
            }
        }
    }
    // Some events are excluded by the floors, some by the sum of two rows that each stay below.
    EXPECT_GT(unscored, 0);
    EXPECT_GT(bySumAlone, 0);
    t.Finish();
}

namespace {

// Plain sums of what the accumulation of the accepted events must give.
struct PlainSums
{
    explicit PlainSums(qint32 states, qint32 profiles, qint32 bins)
        : frequency(size_t(states), 0), posterior(size_t(states), 0.0), shares(size_t(states), 0.0)
    {
        for (qint32 i = 0; i < profiles; ++i) {
            sum.emplace_back(size_t(states), 0.0);
            sumSq.emplace_back(size_t(states), 0.0);
            low.emplace_back(size_t(states), 100.0);
            high.emplace_back(size_t(states), -100.0);
            histogram.emplace_back(size_t(bins), 0.0);
            binState.emplace_back(size_t(bins) * size_t(states), 0.0);
        }
    }
    void Add(const CZV_ThreadData& data, const float* values, const std::vector<qint32>& columns, qint32 bins)
    {
        const qint32 n = qint32(posterior.size());
        const qint32 s0 = data.pickedState;
        ++events;
        ++frequency[size_t(s0)];
        shares[size_t(s0)] += data.pickedShare;
        for (qint32 s = 0; s < n; ++s)
            posterior[size_t(s)] += data.stateProbabilities[size_t(s)];
        for (size_t i = 0; i < columns.size(); ++i) {
            const double v = values[columns[i]];
            const qint32 b = PlainBin(v, bins);
            histogram[i][size_t(b)] += 1;
            low[i][size_t(s0)] = std::min(low[i][size_t(s0)], v);
            high[i][size_t(s0)] = std::max(high[i][size_t(s0)], v);
            for (qint32 s = 0; s < n; ++s) {
                const double w = data.stateProbabilities[size_t(s)];
                if (w > 0) {
                    binState[i][size_t(b) * size_t(n) + size_t(s)] += w;
                    if (v != 0) {
                        sum[i][size_t(s)] += w * v;
                        sumSq[i][size_t(s)] += v * (w * v);
                    }
                }
            }
        }
    }
    qint32 events = 0;
    std::vector<qint32> frequency;
    std::vector<double> posterior;
    std::vector<double> shares;
    std::vector<std::vector<double>> sum, sumSq, low, high, histogram, binState;
};

// One cell type of 20 states: A classifies (column 0), B is matched but does not classify
// (column 1), C is enabled but not matched (column 2).
struct AccumulationCase
{
    static constexpr qint32 kEvents = 80;
    static constexpr qint32 kStates = 20;
    ClassifyTree t{kEvents, 3};
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), kStates);
    CZV_CellTypeParameter* a = ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 10, 4}, {100, 80, 4}});
    CZV_CellTypeParameter* b =
        ClassifyTree::AddProfile(cellType, QStringLiteral("B"), 1, {{0, 50, 4}, {100, 60, 4}}, 2, false);
    CZV_CellTypeParameter* c = ClassifyTree::AddProfile(cellType, QStringLiteral("C"), 2, {{0, 30, 4}, {100, 30, 4}});

    AccumulationCase()
    {
        c->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
        // A covers only the lower half of its profile, so the upper states stay empty.
        t.Fill(3, [](qint32 r, qint32 col) {
            return col == 0 ? 10.0 + (r % 40) * 0.8 : col == 1 ? 55.0 + (r % 5) : (r % 2 ? 0.0 : 29.5 + r % 3);
        });
    }

    // Runs the likelihood and accumulation of every row into data, adding the accepted ones to
    // the plain sums.
    void Classify(CZV_ThreadData& data, PlainSums* plain, qint32 first = 0, qint32 last = kEvents - 1)
    {
        CZV_CellTypeTable* table = cellType->GetTable();
        CRowColumn::RowTable rows = t.packet.LockData();
        const qint32 tg = t.packet.GetTransformedIndex();
        for (qint32 r = first; r <= last; ++r) {
            const float* v = reinterpret_cast<const float*>(rows[r][tg]);
            const double x = t.model->Random(r, 0);
            if (table->ComputeEventLikelihood(x, r, data) <= 0.0)
                continue;
            if (plain)
                plain->Add(data, v, {0, 1, 2}, a->GetTableBins());
            double stateValue = -1;
            qint32 stage = -7;
            quint32 colour = 7;
            double root = -1;
            table->AccumulateEvent(data, v, data.pickedState, 0.25, stateValue, stage, colour, root);
            EXPECT_DOUBLE_EQ(stateValue, data.pickedState + 0.25);
            // A fitting pass that keeps no sums leaves the chi-square out.
            EXPECT_DOUBLE_EQ(root, table->IsFittingPass() ? 0.0 : std::sqrt(data.pickedChiSquare));
        }
        t.packet.UnlockData();
    }
};

}  // namespace

TEST(CellTypeTable, AccumulationAndMergeGiveThePlainSums)
{
    AccumulationCase k;
    k.t.Prepare();
    CZV_CellTypeTable* table = k.cellType->GetTable();
    ASSERT_EQ(table->GetEnabledProfiles().size(), 3);
    ASSERT_EQ(table->GetMatchedProfiles().size(), 2);
    ASSERT_EQ(table->GetClassifyingCount(), 1);
    const qint32 bins = k.a->GetTableBins();
    ASSERT_EQ(bins, 101);

    // Two accumulators over two halves, merged in order, give the sums of all rows.
    PlainSums plain(AccumulationCase::kStates, 3, bins);
    CZV_ThreadData first(k.cellType);
    CZV_ThreadData second(k.cellType);
    k.Classify(first, &plain, 0, 39);
    k.Classify(second, &plain, 40, AccumulationCase::kEvents - 1);
    first.cellTypeShareTotal = 0.75;
    second.cellTypeShareTotal = 0.5;
    table->MergeThreadData(first);
    table->MergeThreadData(second);
    ASSERT_GT(plain.events, 40);

    EXPECT_EQ(table->GetTotalEvents(), plain.events);
    EXPECT_DOUBLE_EQ(k.cellType->GetCellTypeShareTotal(), 1.25);
    const CZV_CellTypeParameter* profiles[] = {k.a, k.b, k.c};
    int emptyStates = 0;
    for (qint32 s = 0; s < AccumulationCase::kStates; ++s) {
        EXPECT_EQ(Cell(table, CZV_CellTypeTable::kFrequency, s, 0), plain.frequency[size_t(s)]);
        EXPECT_NEAR(Cell(table, CZV_CellTypeTable::kProbabilityWeights, s, 1), plain.posterior[size_t(s)], 1e-9);
        EXPECT_NEAR(Cell(table, CZV_CellTypeTable::kProbabilityWeights, s, 2), plain.shares[size_t(s)], 1e-9);
        for (qint32 i = 0; i < 3; ++i) {
            const qint32 p = profiles[i]->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
            EXPECT_EQ(p, i);
            EXPECT_NEAR(Cell(table, CZV_CellTypeTable::kParameterSums, s, p), plain.sum[size_t(i)][size_t(s)], 1e-7);
            EXPECT_NEAR(Cell(table, CZV_CellTypeTable::kParameterSumSquares, s, p), plain.sumSq[size_t(i)][size_t(s)],
                        1e-5);
            EXPECT_EQ(Cell(table, CZV_CellTypeTable::kMinValues, s, p), plain.low[size_t(i)][size_t(s)]);
            EXPECT_EQ(Cell(table, CZV_CellTypeTable::kMaxValues, s, p), plain.high[size_t(i)][size_t(s)]);
        }
        if (plain.frequency[size_t(s)] == 0) {
            ++emptyStates;
            EXPECT_EQ(Cell(table, CZV_CellTypeTable::kMinValues, s, 0), 100.0);
            EXPECT_EQ(Cell(table, CZV_CellTypeTable::kMaxValues, s, 0), -100.0);
        }
    }
    EXPECT_GT(emptyStates, 0);
    for (qint32 i = 0; i < 3; ++i) {
        auto* profile = const_cast<CZV_CellTypeParameter*>(profiles[i]);
        const QList<double>& histogram = profile->IntensityHistogram();
        ASSERT_EQ(histogram.size(), bins);
        const CMatrix<double>& observed = profile->ObservedBinStateMatrix();
        for (qint32 bin = 0; bin < bins; ++bin) {
            EXPECT_EQ(histogram[bin], plain.histogram[size_t(i)][size_t(bin)]);
            for (qint32 s = 0; s < AccumulationCase::kStates; ++s)
                EXPECT_NEAR(observed[bin][s], plain.binState[size_t(i)][size_t(bin) * 20 + size_t(s)], 1e-12);
        }
    }
    k.t.Finish();
}

// The bins × states matrices merged block by block (as the workers merge them, in any order of
// the blocks) hold the very bytes of the whole merge, chunk after chunk.  A run's accumulators
// take matrices whose rows are cleared only when first counted: one that classifies events into
// storage full of another run's values merges as a zeroed one does, and one that counts nothing
// adds nothing.
TEST(CellTypeTable, BinStateBlocksMergeToTheBytesOfTheWholeMerge)
{
    AccumulationCase k;
    k.t.Prepare();
    CZV_CellTypeTable* table = k.cellType->GetTable();
    const qint32 bins = k.a->GetTableBins();
    const auto adoptStale = [](CZV_ThreadData& data) {
        for (const auto& profile : data.profiles) {
            CMatrix<double> spare(profile->Bins(), profile->States());
            std::fill_n(spare.GetElements(), size_t(profile->Bins()) * size_t(profile->States()),
                        std::numeric_limits<double>::quiet_NaN());
            spare[3][2] = 1e6;
            ASSERT_TRUE(profile->AdoptBinState(spare));
            EXPECT_TRUE(std::isnan(profile->binState[0][0]));
        }
    };
    CZV_ThreadData first(k.cellType);
    CZV_ThreadData second(k.cellType);
    CZV_ThreadData third(k.cellType);
    k.Classify(first, nullptr, 0, 29);
    k.Classify(second, nullptr, 30, 59);
    k.Classify(third, nullptr, 60, AccumulationCase::kEvents - 1);
    // The same three ranges into matrices of another run's values and into new unwritten storage.
    CZV_ThreadData firstStale(k.cellType, true);
    CZV_ThreadData secondMade(k.cellType, true);
    CZV_ThreadData thirdStale(k.cellType, true);
    adoptStale(firstStale);
    for (const auto& profile : secondMade.profiles)
        profile->MakeBinState();
    adoptStale(thirdStale);
    k.Classify(firstStale, nullptr, 0, 29);
    k.Classify(secondMade, nullptr, 30, 59);
    k.Classify(thirdStale, nullptr, 60, AccumulationCase::kEvents - 1);
    // And one that classifies nothing.
    CZV_ThreadData stale(k.cellType, true);
    adoptStale(stale);
    const CZV_ThreadData* const order[] = {&first, &second, &stale, &third};
    const CZV_ThreadData* const staleOrder[] = {&firstStale, &secondMade, &stale, &thirdStale};

    for (const CZV_ThreadData* data : order)
        table->MergeThreadData(*data);
    std::vector<QByteArray> whole;
    for (CZV_CellTypeParameter* profile : table->GetEnabledProfiles()) {
        const CMatrix<double>& m = profile->ObservedBinStateMatrix();
        whole.emplace_back(reinterpret_cast<const char*>(m.GetElements()),
                           qsizetype(sizeof(double)) * m.GetRows() * m.GetCols());
    }

    for (const auto* accumulators : {order, staleOrder}) {
        SCOPED_TRACE(accumulators == order ? "zeroed matrices" : "matrices cleared as counted");
        k.t.PrepareRun();
        for (qint32 a = 0; a < 4; ++a)
            table->MergeThreadData(*accumulators[a], false);
        for (qint32 i = 0; i < table->GetEnabledProfiles().size(); ++i) {
            EXPECT_EQ(table->MergedBinRows(i), bins);
            for (const auto& [from, to] : {std::pair{60, bins}, std::pair{0, 25}, std::pair{25, 60}})
                table->MergeBinStates(accumulators, 4, i, from, to);
        }
        for (qint32 i = 0; i < table->GetEnabledProfiles().size(); ++i) {
            const CMatrix<double>& m = table->GetEnabledProfiles()[i]->ObservedBinStateMatrix();
            const QByteArray blocks(reinterpret_cast<const char*>(m.GetElements()),
                                    qsizetype(sizeof(double)) * m.GetRows() * m.GetCols());
            EXPECT_TRUE(blocks == whole[size_t(i)]) << "profile " << i;
            EXPECT_LT(m[3][2], 1e5) << "the stale matrix was merged";
        }
    }
    // Outside the enabled profiles nothing is merged.
    EXPECT_EQ(table->MergedBinRows(3), 0);
    k.t.Finish();
}

// A table prepared again, or a run started again, after merges of its own holds in its observed
// matrices the next merge alone, byte for byte as a fresh table given only that merge.
TEST(CellTypeTable, ObservedMatricesPreparedAgainHoldOnlyTheNextMerge)
{
    struct Case
    {
        const char* name;
        qint32 firstFrom, firstTo;  // the events merged before; none when firstTo < firstFrom
        bool analysisAgain;         // the table prepared again, else only a new run
    };
    const Case cases[] = {
        {"analysis after a merge", 0, 59, true},
        {"analysis after rows the next merge does not reach", 60, AccumulationCase::kEvents - 1, true},
        {"analysis after nothing merged", 0, -1, true},
        {"run after a merge", 0, 59, false},
        {"run after rows the next merge does not reach", 60, AccumulationCase::kEvents - 1, false},
    };
    const auto bytesOf = [](CZV_CellTypeTable* table) {
        std::vector<QByteArray> bytes;
        for (CZV_CellTypeParameter* profile : table->GetEnabledProfiles()) {
            const CMatrix<double>& m = profile->ObservedBinStateMatrix();
            bytes.emplace_back(reinterpret_cast<const char*>(m.GetElements()),
                               qsizetype(sizeof(double)) * m.GetRows() * m.GetCols());
        }
        return bytes;
    };
    AccumulationCase fresh;
    fresh.t.Prepare();
    CZV_ThreadData freshData(fresh.cellType);
    fresh.Classify(freshData, nullptr, 0, 39);
    fresh.cellType->GetTable()->MergeThreadData(freshData);
    const std::vector<QByteArray> expected = bytesOf(fresh.cellType->GetTable());
    fresh.t.Finish();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccumulationCase k;
        CZV_CellTypeTable* table = k.cellType->GetTable();
        k.t.Prepare();
        CZV_ThreadData before(k.cellType);
        if (c.firstTo >= c.firstFrom)
            k.Classify(before, nullptr, c.firstFrom, c.firstTo);
        table->MergeThreadData(before);
        if (c.analysisAgain) {
            k.t.Finish();
            k.t.Prepare();
        } else {
            k.t.PrepareRun();
        }
        CZV_ThreadData after(k.cellType);
        k.Classify(after, nullptr, 0, 39);
        table->MergeThreadData(after);
        const std::vector<QByteArray> got = bytesOf(table);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == expected[i]) << "profile " << i;
        k.t.Finish();
    }
}

TEST(CellTypeTable, FittingPassChangesOnlyFrequencyWeightsAndTotal)
{
    for (const bool projection : {false, true}) {
        AccumulationCase k;
        k.t.Prepare();
        CZV_CellTypeTable* table = k.cellType->GetTable();
        // A full run first fills every group.
        CZV_ThreadData full(k.cellType);
        k.Classify(full, nullptr);
        table->MergeThreadData(full);
        const auto snapshot = [&](qint32 position, qint32 columns) {
            std::vector<double> cells;
            for (qint32 s = 0; s < AccumulationCase::kStates; ++s)
                for (qint32 c = 0; c < columns; ++c)
                    cells.push_back(Cell(table, position, s, c));
            return cells;
        };
        const std::vector<double> sums = snapshot(CZV_CellTypeTable::kParameterSums, 3);
        const std::vector<double> low = snapshot(CZV_CellTypeTable::kMinValues, 3);
        const std::vector<double> shares = snapshot(CZV_CellTypeTable::kProbabilityWeights, 3);
        const QList<double> histogram = k.a->IntensityHistogram();
        const CMatrix<double> observed = k.a->ObservedBinStateMatrix();

        k.t.model->fittingPass = true;
        table->SetProjectionFit(projection);
        k.cellType->PrepareForClassification();
        CZV_ThreadData fit(k.cellType);
        PlainSums plain(AccumulationCase::kStates, 3, k.a->GetTableBins());
        k.Classify(fit, &plain);
        table->MergeThreadData(fit);

        EXPECT_TRUE(table->IsFittingPass());
        EXPECT_EQ(table->GetTotalEvents(), plain.events);
        const std::vector<double> weightsAfter = snapshot(CZV_CellTypeTable::kProbabilityWeights, 3);
        for (qint32 s = 0; s < AccumulationCase::kStates; ++s) {
            EXPECT_EQ(Cell(table, CZV_CellTypeTable::kFrequency, s, 0), plain.frequency[size_t(s)]);
            EXPECT_NEAR(weightsAfter[size_t(s) * 3 + 1], plain.posterior[size_t(s)], 1e-9);
            // Column 2 was zeroed by the preparation and not written by the pass.
            EXPECT_EQ(weightsAfter[size_t(s) * 3 + 2], 0.0);
        }
        // Sums are cleared only when kept, so they keep the full run's values; so do the
        // extremes and the observed matrix.
        EXPECT_EQ(snapshot(CZV_CellTypeTable::kParameterSums, 3), sums);
        EXPECT_EQ(snapshot(CZV_CellTypeTable::kMinValues, 3), low);
        EXPECT_EQ(k.a->ObservedBinStateMatrix()[30][3], observed[30][3]);
        if (projection) {
            for (qint32 bin = 0; bin < k.a->GetTableBins(); ++bin)
                EXPECT_EQ(k.a->IntensityHistogram()[bin], plain.histogram[0][size_t(bin)]);
        } else {
            for (const double v : k.a->IntensityHistogram())
                EXPECT_EQ(v, 0.0);
        }
        (void)shares;
        (void)histogram;
        k.t.Finish();
    }
}

TEST(CellTypeTable, OverlappingStagesCountTheEventAndTheLastOneNamesIt)
{
    ClassifyTree t(4, 1);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 10);
    ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 20, 4}, {100, 20, 4}}, 1);
    CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
    const auto addStage = [&](const QString& name, double start, double end, quint32 colour, bool active) {
        auto* stage = new CZV_CellTypeZone(name, QString());
        zones->AddChild(stage);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, end, CPropertyManager::kSilent);
        stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, colour, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, active, CPropertyManager::kSilent);
        return stage;
    };
    CZV_CellTypeZone* total = zones->GetZoneAt(0);
    ASSERT_NE(total, nullptr);
    total->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
    addStage(QStringLiteral("S1"), 0, 60, 0xFF0000FFu, true);
    addStage(QStringLiteral("S2"), 40, 80, 0xFF00FF00u, true);
    addStage(QStringLiteral("S3"), 0, 100, 0xFFFF0000u, false);
    t.Fill(1, [](qint32, qint32) { return 20.0; });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    ASSERT_EQ(table->GetStageCount(), 4);
    CZV_ThreadData data(cellType);
    ASSERT_EQ(data.stages.size(), 4u);
    const float values[] = {20.0f};

    struct Case
    {
        double x;
        qint32 stage;
        quint32 colour;
    };
    // States 0-3 lie in S1 only, 4-5 in S1 and S2, 6-7 in S2 only, 8-9 in none.
    for (const Case& c : {Case{0.05, 1, 0xFF0000FFu}, Case{0.45, 2, 0xFF00FF00u}, Case{0.55, 2, 0xFF00FF00u},
                          Case{0.65, 2, 0xFF00FF00u}, Case{0.95, -3, 3u}}) {
        ASSERT_GT(table->ComputeEventLikelihood(c.x, 0, data), 0.0);
        double stateValue = 0;
        qint32 stage = -3;
        quint32 colour = 3;
        double root = 0;
        table->AccumulateEvent(data, values, data.pickedState, 0.5, stateValue, stage, colour, root);
        EXPECT_EQ(stage, c.stage) << c.x;
        EXPECT_EQ(colour, c.colour) << c.x;
    }
    EXPECT_EQ(data.stages[0]->eventCount, 0);
    EXPECT_EQ(data.stages[1]->eventCount, 3);
    EXPECT_EQ(data.stages[2]->eventCount, 3);
    EXPECT_EQ(data.stages[3]->eventCount, 0);
    table->MergeThreadData(data);
    EXPECT_EQ(zones->GetZoneAt(1)->GetEventCounter(), 3);
    EXPECT_EQ(zones->GetZoneAt(2)->GetEventCounter(), 3);
    // "Zone Indices": a later stage overwrites an earlier one; inactive stages write nothing.
    for (qint32 s = 0; s < 10; ++s) {
        const qint32 expected = s < 4 ? 1 : s < 8 ? 2 : 0;
        EXPECT_EQ(Cell(table, CZV_CellTypeTable::kZoneIndices, s, 0), expected) << s;
    }
    t.Finish();
}

TEST(CellTypeTable, SameAsBeforeGivesTheSameResultsAsComputingEveryState)
{
    // Flat stretches make many states repeat their previous state.
    const qint32 events = 50;
    ClassifyTree t(events, 2);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 100);
    ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 20, 4}, {40, 20, 4}, {60, 60, 4}, {100, 60, 4}});
    ClassifyTree::AddProfile(cellType, QStringLiteral("B"), 1, {{0, 70, 5}, {50, 70, 5}, {100, 30, 5}});
    t.Fill(2, [](qint32 r, qint32 c) { return c == 0 ? 18.0 + r : 72.0 - 0.7 * r; });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    int repeated = 0;
    for (qint32 s = 0; s < 100; ++s)
        repeated += Cell(table, CZV_CellTypeTable::kSameAsBefore, s, 0) != 0;
    ASSERT_GT(repeated, 10);

    std::vector<double> with;
    CZV_ThreadData data(cellType);
    for (qint32 r = 0; r < events; ++r) {
        with.push_back(table->ComputeEventLikelihood(t.model->Random(r, 0), r, data));
        with.push_back(data.pickedState);
        with.insert(with.end(), data.stateProbabilities.begin(), data.stateProbabilities.end());
        with.push_back(data.pickedChiSquare);
    }
    // Clear the flags and prepare the columns again: every state is computed.
    CRowColumn::RowTable rows = table->LockData();
    for (qint32 s = 0; s < 100; ++s)
        rows[s][table->GroupIndex(CZV_CellTypeTable::kSameAsBefore)][0] = 0;
    table->UnlockData();
    table->PrepareColumns();
    std::vector<double> without;
    for (qint32 r = 0; r < events; ++r) {
        without.push_back(table->ComputeEventLikelihood(t.model->Random(r, 0), r, data));
        without.push_back(data.pickedState);
        without.insert(without.end(), data.stateProbabilities.begin(), data.stateProbabilities.end());
        without.push_back(data.pickedChiSquare);
    }
    EXPECT_EQ(with, without);
    t.Finish();
}

TEST(CellTypeTable, LocksAreReleasedAndDoNotPileUpOverUnfinishedRuns)
{
    AccumulationCase k;
    k.t.Prepare();
    CZV_CellTypeTable* table = k.cellType->GetTable();
    EXPECT_TRUE(table->IsBusy());
    EXPECT_EQ(table->GetHeldLocks(), 11);
    EXPECT_EQ(table->GetLockCount(), 11);
    // A fitting pass never finishes; the next run starts from its own eleven locks.
    k.t.model->fittingPass = true;
    k.t.PrepareRun();
    k.t.PrepareRun();
    EXPECT_EQ(table->GetLockCount(), 11);
    // The table can still be resized for a new number of states.
    k.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 40, CPropertyManager::kNotifyAlways);
    k.t.model->fittingPass = false;
    k.t.Prepare();
    EXPECT_EQ(table->GetStateCount(), 40);
    EXPECT_GE(table->GetAllocatedRows(), 40);
    table->UnlockAnalysis();
    EXPECT_FALSE(table->IsBusy());
    EXPECT_EQ(table->GetLockCount(), 0);
    table->ReleaseAnalysis();
}

TEST(CellTypeTable, SkipFlaggedRows)
{
    ClassifyTree t(4, 1);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 10);
    CZV_CellTypeTable* table = cellType->GetTable();
    table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 10, CPropertyManager::kNotifyAlways);
    CRowColumn::RowTable rows = table->LockData();
    ASSERT_NE(rows, nullptr);
    const qint32 g = CRCGroup::FindChildIndex(table, QStringLiteral("Same As Before"));
    for (qint32 s = 0; s < 10; ++s)
        rows[s][g][0] = (s >= 2 && s <= 5) ? 1 : 0;
    EXPECT_EQ(CZV_CellTypeTable::SkipFlaggedRows(2, rows, g, 0, 10), 6);
    EXPECT_EQ(CZV_CellTypeTable::SkipFlaggedRows(0, rows, g, 0, 10), 0);
    EXPECT_EQ(CZV_CellTypeTable::SkipFlaggedRows(3, rows, g, 0, 5), 5);
    EXPECT_EQ(CZV_CellTypeTable::SkipFlaggedRows(7, rows, g, 0, 7), 7);
    EXPECT_EQ(CZV_CellTypeTable::SkipFlaggedRows(-1, rows, g, 0, 10), -1);
    EXPECT_EQ(CZV_CellTypeTable::SkipFlaggedRows(0, nullptr, g, 0, 10), -1);
    EXPECT_EQ(CZV_CellTypeTable::SkipFlaggedRows(0, rows, g, -1, 10), -1);
    EXPECT_EQ(CZV_CellTypeTable::SkipFlaggedRows(0, rows, g, 0, 0), -1);
    table->UnlockData();
}

TEST(CellTypeTable, GroupsAndRowsSurviveAnArchiveRoundTrip)
{
    for (const int format : {int(CArchive::kBinary), int(CArchive::kXml)}) {
        ClassifyTree t(4, 1);
        CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 10);
        CZV_CellTypeTable* table = cellType->GetTable();
        table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 10, CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable rows = table->LockData();
        ASSERT_NE(rows, nullptr);
        table->SetUsedRows(10);
        const qint32 frequency = CRCGroup::FindChildIndex(table, QStringLiteral("Frequency"));
        for (qint32 s = 0; s < 10; ++s)
            reinterpret_cast<qint32*>(rows[s][frequency])[0] = 3 * s + 1;
        table->UnlockData();

        CZV_CellType* copy = t.AddCellType(QStringLiteral("Copy"), 10);
        ASSERT_EQ(archivetest::RoundTrip(table, copy->GetTable(), format), 0) << archivetest::FormatName(format);
        CZV_CellTypeTable* read = copy->GetTable();
        ASSERT_EQ(read->GetChildCount(), 11) << archivetest::FormatName(format);
        for (qint32 g = 0; g < 11; ++g)
            EXPECT_EQ(read->GetChildAt(g)->GetName(), CZV_CellTypeTable::GroupNames()[g]);
        rows = read->LockData();
        ASSERT_NE(rows, nullptr);
        for (qint32 s = 0; s < 10; ++s)
            EXPECT_EQ(reinterpret_cast<const qint32*>(rows[s][frequency])[0], 3 * s + 1) << s;
        read->UnlockData();
    }
}

// Events drawn from a known model: 30 % on the first half of a rising profile and 70 % on the
// second half, each at a uniform state of its half and a normal spread around the profile's mean
// there.  Classified one by one, they fill the halves of the state axis in those fractions,
// within the sampling error and the blur at the border.
TEST(CellTypeTable, EventsDrawnFromAKnownModelFillTheStatesInTheDrawnFractions)
{
    const qint32 events = 4000;
    ClassifyTree t(events, 2);
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CT"), 100);
    ClassifyTree::AddProfile(cellType, QStringLiteral("A"), 0, {{0, 10, 3}, {100, 90, 3}});
    ClassifyTree::AddProfile(cellType, QStringLiteral("B"), 1, {{0, 80, 3}, {100, 20, 3}});
    std::mt19937 generator(5);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<double> drawnStates(static_cast<size_t>(events));
    for (qint32 r = 0; r < events; ++r)
        drawnStates[size_t(r)] = r % 10 < 3 ? 50.0 * uniform(generator) : 50.0 + 50.0 * uniform(generator);
    std::vector<std::array<double, 2>> values(static_cast<size_t>(events));
    for (qint32 r = 0; r < events; ++r) {
        const double f = drawnStates[size_t(r)] / 100.0;
        values[size_t(r)] = {10 + 80 * f + noise(generator), 80 - 60 * f + noise(generator)};
    }
    t.Fill(2, [&](qint32 r, qint32 c) { return values[size_t(r)][size_t(c)]; });
    t.Prepare();
    CZV_CellTypeTable* table = cellType->GetTable();
    CZV_ThreadData data(cellType);
    CRowColumn::RowTable rows = t.packet.LockData();
    const qint32 tg = t.packet.GetTransformedIndex();
    for (qint32 r = 0; r < events; ++r) {
        if (table->ComputeEventLikelihood(t.model->Random(r, 0), r, data) <= 0.0)
            continue;
        double stateValue = 0, root = 0;
        qint32 stage = 0;
        quint32 colour = 0;
        table->AccumulateEvent(data, reinterpret_cast<const float*>(rows[r][tg]), data.pickedState,
                               t.model->Random(r, 2), stateValue, stage, colour, root);
    }
    t.packet.UnlockData();
    table->MergeThreadData(data);
    const qint32 classified = table->GetTotalEvents();
    EXPECT_GT(classified, events * 97 / 100);
    double low = 0;
    for (qint32 s = 0; s < 50; ++s)
        low += Cell(table, CZV_CellTypeTable::kFrequency, s, 0);
    // Binomial error of 0.3 over 4000 events is 0.007; the border blurs a few states.
    EXPECT_NEAR(low / classified, 0.3, 0.03);
    // Within each half the states fill evenly: the first and last fifth of the upper half hold
    // about as many events.
    double early = 0, late = 0;
    for (qint32 s = 60; s < 70; ++s)
        early += Cell(table, CZV_CellTypeTable::kFrequency, s, 0);
    for (qint32 s = 80; s < 90; ++s)
        late += Cell(table, CZV_CellTypeTable::kFrequency, s, 0);
    EXPECT_NEAR(early / classified, 0.14, 0.03);
    EXPECT_NEAR(late / classified, 0.14, 0.03);
    t.Finish();
}

TEST(CellTypeTable, FittingPassAfterTheReleaseScoresAsBefore)
{
    AccumulationCase k;
    k.t.Prepare();
    CZV_CellTypeTable* table = k.cellType->GetTable();
    const auto score = [&] {
        std::vector<double> values;
        CZV_ThreadData data(k.cellType);
        for (qint32 r = 0; r < AccumulationCase::kEvents; ++r) {
            values.push_back(table->ComputeEventLikelihood(k.t.model->Random(r, 0), r, data));
            values.push_back(data.pickedState);
        }
        return values;
    };
    const std::vector<double> before = score();
    k.t.Finish();
    EXPECT_TRUE(table->IsReleased());
    EXPECT_EQ(k.a->GetParamDistributions()->GetLockCount(), 0);
    EXPECT_EQ(table->GetLockCount(), 0);

    k.t.model->fittingPass = true;
    k.t.PrepareRun();
    EXPECT_FALSE(table->IsReleased());
    EXPECT_EQ(score(), before);
    k.t.Finish();
    table->ReleaseAnalysis();  // a second release changes nothing
    EXPECT_EQ(k.a->GetParamDistributions()->GetLockCount(), 0);
    EXPECT_EQ(k.b->GetParamDistributions()->GetLockCount(), 0);
}
