// The classification tables of an expression profile: segment entries, the four curve shapes,
// the six distribution shapes, branches, the bin window of the exclusion, normalisation and the
// preparation's locks.  Whole tables are compared with the second computation of
// ReferenceProfileTables.h.

#include "StateModel/Profiles/ProfileTree.h"
#include "StateModel/Profiles/ReferenceProfileTables.h"

#include "CompactListModeSystem/CRowColumn.h"
#include "StateModel/Profiles/StateDistributions.h"
#include "mathematics/CStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace profiletest;
using P = CZV_ParameterDefinitionPoint;
using EP = CZV_CellTypeParameter;
using reftables::kNone;

namespace {

struct Fixture
{
    ProfileTree tree;
    CZV_CellType* cellType = nullptr;
    EP* profile = nullptr;
};

void SetValue(CZV_Value* value, double v)
{
    ASSERT_NE(value, nullptr);
    value->SetDoubleProperty(CZV_Value::kCurrentValueKey, v, CPropertyManager::kSilent);
}

// A profile of the cell type "CT" built from the reference points and settings.
void MakeProfile(Fixture& f, const std::vector<reftables::Point>& points, const reftables::Settings& s)
{
    f.cellType = f.tree.AddCellType(QStringLiteral("CT"));
    f.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, s.states, CPropertyManager::kSilent);
    f.cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, s.dynamicRange, CPropertyManager::kSilent);
    f.cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, s.exclusion, CPropertyManager::kSilent);
    f.profile = ProfileTree::AddProfile(f.cellType, QStringLiteral("CD4"));
    f.profile->SetIntProperty(EP::kNegativeNumberOffsetKey, -s.offset, CPropertyManager::kSilent);
    f.profile->SetIntProperty(EP::kMaxParamResolutionKey, s.bins, CPropertyManager::kSilent);
    f.profile->SetIntProperty(EP::kInverseProfileKey, s.inverse, CPropertyManager::kSilent);
    f.profile->SetDoubleProperty(EP::kParameterNormalRangeKey, s.normalRange, CPropertyManager::kSilent);
    int index = 0;
    for (const reftables::Point& p : points) {
        P* point = ProfileTree::AddPoint(f.profile, QStringLiteral("P%1").arg(index++), p.mean, p.state);
        SetValue(point->GetSD(), p.sd);
        point->SetIntProperty(P::kInterpolationTypeKey, p.type, CPropertyManager::kNotifyAlways);
        point->SetBoolProperty(P::kBranchPointKey, p.branch, CPropertyManager::kNotifyAlways);
        // A shape value the reference leaves out is taken away from the point as well.
        auto shape = [&](CZV_Value* value, const char* name, double v) {
            if (!value)
                return;
            if (std::isnan(v))
                point->DeleteChild(point->GetChild(QString::fromLatin1(name)), false, false);
            else
                SetValue(value, v);
        };
        shape(point->GetAsymmetry(), "Asymmetry", p.asymmetry);
        shape(point->GetFlatten(), "Flatten", p.flatten);
        shape(point->GetSplice1(), "Splice1", p.splice1);
        shape(point->GetSplice2(), "Splice2", p.splice2);
        shape(point->GetResponderFraction(), "Responder Fraction", p.responderFraction);
    }
}

reftables::Result Build(Fixture& f, const std::vector<reftables::Point>& points, const reftables::Settings& s)
{
    MakeProfile(f, points, s);
    f.profile->PrepareForClassification();
    f.profile->BuildStateDistributions();
    return reftables::Build(points, s);
}

void ExpectTablesMatch(const EP* profile, const reftables::Result& ref, const char* label)
{
    SCOPED_TRACE(label);
    ASSERT_EQ(profile->GetTableBins(), ref.bins);
    ASSERT_EQ(profile->GetTableStates(), ref.states);
    int mismatches = 0;
    for (int j = 0; j < ref.bins && mismatches < 5; ++j) {
        const double* p = profile->ProbabilityRow(j);
        const double* c = profile->ChiSquareRow(j);
        for (int i = 0; i < ref.states && mismatches < 5; ++i) {
            const bool ok = std::fabs(p[i] - ref.P(j, i)) <= 1e-12 && std::fabs(c[i] - ref.C(j, i)) <= 1e-9;
            if (!ok) {
                ++mismatches;
                ADD_FAILURE() << "bin " << j << " state " << i << ": probability " << p[i] << " vs " << ref.P(j, i)
                              << ", chi-square " << c[i] << " vs " << ref.C(j, i);
            }
        }
        EXPECT_NEAR(profile->GetBinMaximum(j), ref.binMaximum[j], 1e-12) << "bin " << j;
        EXPECT_NEAR(profile->GetBinMean(j), ref.binMean[j], 1e-12) << "bin " << j;
    }
    for (int i = 0; i < ref.states; ++i) {
        EXPECT_EQ(profile->RepeatsPreviousState(i), ref.repeat[i] == 1) << "state " << i;
        EXPECT_NEAR(profile->GetStateModelMean(i), ref.mean[i], 1e-12) << "state " << i;
        EXPECT_NEAR(profile->GetStateModelSD(i), ref.sd[i], 1e-12) << "state " << i;
        EXPECT_NEAR(profile->GetStateNonResponderMean(i), ref.branchMean[i], 1e-12) << "state " << i;
        EXPECT_NEAR(profile->GetStateNonResponderSD(i), ref.branchSd[i], 1e-12) << "state " << i;
    }
}

// Every bin row that had a positive value holds a 1 after normalisation, and nothing exceeds 1.
void ExpectRowsScaledToOne(const EP* profile)
{
    for (int j = 0; j < profile->GetTableBins(); ++j) {
        const double* p = profile->ProbabilityRow(j);
        double largest = 0;
        for (int i = 0; i < profile->GetTableStates(); ++i)
            largest = std::max(largest, p[i]);
        if (profile->GetBinMaximum(j) > 0)
            EXPECT_EQ(largest, 1.0) << "bin " << j;
        else
            EXPECT_EQ(largest, 0.0) << "bin " << j;
    }
}

// A rising profile with a plateau: a curved rise, a flat run of whole states, a fall.
std::vector<reftables::Point> ShapedPoints(int type, double a = kNone, double b = kNone)
{
    reftables::Point rise{0, 4, 1.5, type};
    if (type == 1 || type == 2)
        rise.asymmetry = a;
    if (type == 2)
        rise.flatten = b;
    if (type == 3) {
        rise.splice1 = a;
        rise.splice2 = b;
    }
    return {rise, {47, 24, 3.0, 0}, {71, 24, 3.0, type == 1 ? 1 : 0, false, kNone, type == 1 ? 65.0 : kNone},
            {100, 9, 2.0, 0}};
}

}  // namespace

// ---- The kernel's segment entries -------------------------------------------------------------------

TEST(StateDistributions, EntriesOfShortSegments)
{
    CStatistics statistics;
    std::vector<double> storage(5 * 11);
    zv::states::Segment segment;
    segment.mean = storage.data();
    segment.position = segment.mean + 11;
    segment.sd = segment.position + 11;
    segment.weight = segment.sd + 11;
    segment.flag = segment.weight + 11;
    segment.capacity = 11;

    zv::states::CurveSetup linear;
    linear.x0 = 2.5;
    linear.x1 = 3.2;
    linear.mean0 = 10;
    linear.mean1 = 20;
    linear.sd0 = linear.sd1 = 2;
    ASSERT_TRUE(zv::states::SetUpCurve(statistics, linear));
    ASSERT_EQ(zv::states::MakeEntries(segment, statistics, linear), 1);
    EXPECT_EQ(int(segment.position[0]), 2);
    EXPECT_NEAR(segment.weight[0], 0.7, 1e-12);
    EXPECT_NEAR(segment.position[0], 2.85, 1e-12);
    EXPECT_NEAR(segment.mean[0], 10 + 0.35 * 10 / 0.7, 1e-12);

    zv::states::CurveSetup parabolic = linear;
    parabolic.curve = zv::states::Curve::Parabolic;
    ASSERT_TRUE(zv::states::SetUpCurve(statistics, parabolic));
    ASSERT_EQ(zv::states::MakeEntries(segment, statistics, parabolic), 2);
    EXPECT_EQ(int(segment.position[0]), 2);
    EXPECT_NEAR(segment.weight[0], 0.5, 1e-12);
    EXPECT_EQ(int(segment.position[1]), 3);
    EXPECT_NEAR(segment.weight[1], 0.2, 1e-12);
    const reftables::Ends ends{2.5, 3.2, 10, 20, 2, 2};
    EXPECT_NEAR(segment.mean[0], reftables::ParabolicMean(ends, 50, 0, 0, 2.75), 1e-12);
    EXPECT_NEAR(segment.mean[1], reftables::ParabolicMean(ends, 50, 0, 0, 3.1), 1e-12);
}

TEST(StateDistributions, FlatRunIsComputedOnceAndCopied)
{
    CStatistics statistics;
    std::vector<double> storage(5 * 11);
    zv::states::Segment segment{storage.data(), storage.data() + 11, storage.data() + 22, storage.data() + 33,
                                storage.data() + 44, 11, 0};
    zv::states::CurveSetup flat;
    flat.x0 = 1.5;
    flat.x1 = 8;
    flat.mean0 = flat.mean1 = 30;
    flat.sd0 = flat.sd1 = 2;
    ASSERT_TRUE(zv::states::SetUpCurve(statistics, flat));
    // The partial first state, then whole states 2 .. 7; the linear segment has no last entry.
    ASSERT_EQ(zv::states::MakeEntries(segment, statistics, flat), 7);
    const double flags[] = {1, 1, 0, 0, 0, 0, 0};
    for (int e = 0; e < 7; ++e)
        EXPECT_EQ(segment.flag[e], flags[e]) << "entry " << e;

    // The copied columns equal columns computed one by one.
    const int bins = 50, states = 10;
    std::vector<double> block(bins * 2 * states);
    const zv::states::Tables tables{block.data(), bins, states};
    zv::states::ResetTables(tables);
    zv::states::SpreadShape shape;
    shape.offset = 2;
    shape.windowed = true;
    zv::states::SpreadEntries(tables, segment, 1.0, shape, {}, {});
    for (int j = 0; j < bins; ++j)
        for (int i = 3; i < 8; ++i) {
            EXPECT_EQ(tables.Probability(j)[i], tables.Probability(j)[2]) << j << " " << i;
            EXPECT_EQ(tables.ChiSquare(j)[i], tables.ChiSquare(j)[2]) << j << " " << i;
        }
    // Window of +-6 SD around bin position 32: bins 20 .. 44 only.
    EXPECT_EQ(tables.Probability(19)[2], 0.0);
    EXPECT_EQ(tables.ChiSquare(19)[2], zv::states::kEmptyChiSquare);
    EXPECT_GT(tables.Probability(20)[2], 0.0);
    EXPECT_GT(tables.Probability(44)[2], 0.0);
    EXPECT_EQ(tables.Probability(45)[2], 0.0);
}

// ---- Whole tables against the second computation ------------------------------------------------------

TEST(ProfileTables, EveryInterpolationTypeWithAndWithoutExclusion)
{
    struct Case
    {
        const char* label;
        std::vector<reftables::Point> points;
    };
    const Case cases[] = {
        {"linear", ShapedPoints(0)},
        {"parabolic", ShapedPoints(1, 50)},
        {"parabolic asymmetric", ShapedPoints(1, 72)},
        {"cubic", ShapedPoints(2, 40, 30)},
        {"cubic without flatten", ShapedPoints(2, 60, kNone)},
        {"parabolic/linear", ShapedPoints(3, 20, 80)},
        {"parabolic/linear without splices", ShapedPoints(3, kNone, kNone)},
        {"parabolic without asymmetry", ShapedPoints(1, kNone)},
    };
    for (const Case& c : cases) {
        for (double exclusion : {0.0, 0.001}) {
            reftables::Settings s;
            s.states = 20;
            s.bins = 46;
            s.offset = 5;
            s.exclusion = exclusion;
            Fixture f;
            const reftables::Result ref = Build(f, c.points, s);
            ExpectTablesMatch(f.profile, ref, c.label);
            ExpectRowsScaledToOne(f.profile);
            EXPECT_FALSE(f.profile->GetBoolProperty(EP::kBranchedKey));
        }
    }
}

TEST(ProfileTables, EveryDistributionShape)
{
    const std::vector<reftables::Point> points = {{0, 10, 2, 0}, {55, 25, 3, 0}, {100, 25, 3, 0}};
    for (int inverse = 0; inverse <= 5; ++inverse) {
        reftables::Settings s;
        s.states = 12;
        s.bins = 45;
        s.offset = 3;
        s.normalRange = 2;
        s.inverse = inverse;
        s.exclusion = 0.001;  // the window applies only to the normal shape
        Fixture f;
        const reftables::Result ref = Build(f, points, s);
        ExpectTablesMatch(f.profile, ref, ("shape " + std::to_string(inverse)).c_str());
        ExpectRowsScaledToOne(f.profile);
    }
}

TEST(ProfileTables, LowPassGivesEveryBinBelowTheMeanTheFullDensity)
{
    // One flat profile: every state has the same distribution, so the per-bin scaling leaves the
    // shape of the state's column visible through the bin maxima.
    Fixture f;
    reftables::Settings s;
    s.states = 4;
    s.bins = 40;
    s.inverse = 3;
    Build(f, {{0, 20, 2, 0}, {100, 20, 2, 0}}, s);
    const double full = 1 / 2.0 / zv::states::kSqrtTwoPi;  // exp(0) / sigma, over the column total
    for (int j = 0; j <= 20; ++j)
        EXPECT_NEAR(f.profile->GetBinMaximum(j), full, 1e-12) << "bin " << j;
    EXPECT_LT(f.profile->GetBinMaximum(23), full);
}

TEST(ProfileTables, EqualMeansMakeALinearSegmentWhateverTheType)
{
    reftables::Settings s;
    s.states = 10;
    s.bins = 40;
    Fixture linear;
    Build(linear, {{10, 15, 2, 0}, {85, 15, 4, 0}}, s);
    for (int type = 1; type <= 3; ++type) {
        Fixture curved;
        Build(curved, {{10, 15, 2, type, false, kNone, 70, 70, 20, 90}, {85, 15, 4, 0}}, s);
        for (int j = 0; j < s.bins; ++j)
            for (int i = 0; i < s.states; ++i) {
                EXPECT_EQ(curved.profile->ProbabilityRow(j)[i], linear.profile->ProbabilityRow(j)[i]) << type;
                EXPECT_EQ(curved.profile->ChiSquareRow(j)[i], linear.profile->ChiSquareRow(j)[i]) << type;
            }
    }
}

TEST(ProfileTables, BranchesSplitTheResponderShare)
{
    // Points 1 and 3 branch: 30 % of the cells go on at the first branch, half of those at the
    // second.
    const std::vector<reftables::Point> points = {
        {0, 5, 2, 0},   {20, 12, 2, 0, true, 30}, {45, 22, 3, 0},
        {65, 30, 3, 0, true, 50}, {100, 38, 2, 0}};
    reftables::Settings s;
    s.states = 20;
    s.bins = 50;
    s.offset = 2;
    for (double exclusion : {0.0, 0.01}) {
        s.exclusion = exclusion;
        Fixture f;
        const reftables::Result ref = Build(f, points, s);
        ExpectTablesMatch(f.profile, ref, "branched");
        ExpectRowsScaledToOne(f.profile);
        EXPECT_TRUE(f.profile->GetBoolProperty(EP::kBranchedKey));

        P* first = f.profile->GetDefinitionPointAt(1);
        P* second = f.profile->GetDefinitionPointAt(3);
        EXPECT_NEAR(first->GetNonResponderShare(), 0.7, 1e-12);
        EXPECT_NEAR(first->GetResponderShare(), 0.3, 1e-12);
        EXPECT_NEAR(second->GetNonResponderShare(), 0.15, 1e-12);
        EXPECT_NEAR(second->GetResponderShare(), 0.15, 1e-12);
        // Branch lists: what each segment start has met so far.
        EXPECT_TRUE(f.profile->GetDefinitionPointAt(0)->BranchList().isEmpty());
        EXPECT_EQ(first->BranchList(), (QList<P*>{first}));
        EXPECT_EQ(f.profile->GetDefinitionPointAt(2)->BranchList(), (QList<P*>{first}));
        EXPECT_EQ(second->BranchList(), (QList<P*>{first, second}));
    }

    // Without branches the flag goes off again at the next build.
    Fixture f;
    Build(f, points, s);
    f.profile->GetDefinitionPointAt(1)->SetBoolProperty(P::kBranchPointKey, false, CPropertyManager::kNotifyAlways);
    f.profile->GetDefinitionPointAt(3)->SetBoolProperty(P::kBranchPointKey, false, CPropertyManager::kNotifyAlways);
    f.profile->PrepareForClassification();
    f.profile->BuildStateDistributions();
    EXPECT_FALSE(f.profile->GetBoolProperty(EP::kBranchedKey));
    EXPECT_TRUE(f.profile->GetDefinitionPointAt(2)->BranchList().isEmpty());
}

TEST(ProfileTables, PointsOutOfOrderAndOutsideTheAxis)
{
    // A point before its predecessor contributes nothing and resets the slope; states beyond the
    // axis are clamped to it.
    const std::vector<reftables::Point> points = {
        {-20, 6, 2, 1, false, kNone, 50}, {40, 20, 2, 1, false, kNone, 50}, {30, 28, 2, 1, false, kNone, 50},
        {70, 12, 2, 1, false, kNone, 50}, {140, 30, 2, 0}};
    reftables::Settings s;
    s.states = 15;
    s.bins = 40;
    Fixture f;
    const reftables::Result ref = Build(f, points, s);
    ExpectTablesMatch(f.profile, ref, "unordered");
    ExpectRowsScaledToOne(f.profile);
}

TEST(ProfileTables, FewerThanTwoPointsGiveEmptyTables)
{
    for (int count : {0, 1}) {
        reftables::Settings s;
        s.states = 6;
        s.bins = 30;
        std::vector<reftables::Point> points;
        if (count)
            points.push_back({50, 20, 2, 0});
        Fixture f;
        Build(f, points, s);
        for (int j = 0; j < s.bins; ++j)
            for (int i = 0; i < s.states; ++i) {
                EXPECT_EQ(f.profile->ProbabilityRow(j)[i], 0.0);
                EXPECT_EQ(f.profile->ChiSquareRow(j)[i], 100.0);
            }
        EXPECT_FALSE(f.profile->RepeatsPreviousState(0));
        EXPECT_TRUE(f.profile->RepeatsPreviousState(5));
    }
}

TEST(ProfileTables, PreparationCachesSettingsAndReleaseGivesBackTheLocks)
{
    Fixture f;
    reftables::Settings s;
    s.states = 8;
    s.bins = 30;
    s.offset = 4;
    s.exclusion = 0.05;
    MakeProfile(f, {{0, 5, 2, 0}, {100, 20, 2, 0}}, s);
    f.profile->SetIntProperty(EP::kProfileTypeKey, 1, CPropertyManager::kSilent);
    f.profile->SetBoolProperty(EP::kUseForClassifyingKey, false, CPropertyManager::kSilent);
    CRowColumn* table = f.profile->GetParamDistributions();
    ASSERT_NE(table, nullptr);

    f.profile->PrepareForClassification();
    EXPECT_EQ(table->GetLockCount(), 2);
    EXPECT_EQ(table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 8);
    EXPECT_EQ(table->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey), 8);
    EXPECT_EQ(f.profile->GetTableOffset(), 4);
    EXPECT_EQ(f.profile->GetTableBins(), 30);
    EXPECT_EQ(f.profile->GetTableStates(), 8);
    EXPECT_TRUE(f.profile->IsConstantProfile());
    EXPECT_FALSE(f.profile->IsClassifyingProfile());
    EXPECT_DOUBLE_EQ(f.profile->GetCachedExclusionProbability(), 0.05);
    EXPECT_EQ(f.profile->EvaluationTable().GetRows(), 2);
    EXPECT_EQ(f.profile->EvaluationTable().GetCols(), 8);
    // Rows sit side by side: a bin's chi-square row follows its probability row.
    EXPECT_EQ(f.profile->ChiSquareRow(3), f.profile->ProbabilityRow(3) + 8);
    EXPECT_EQ(f.profile->ProbabilityRow(4), f.profile->ProbabilityRow(3) + 16);

    // A second preparation without release does not pile up locks, and takes a new state count.
    f.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 12, CPropertyManager::kSilent);
    f.profile->PrepareForClassification();
    EXPECT_EQ(table->GetLockCount(), 2);
    EXPECT_GE(table->GetAllocatedRows(), 12);
    f.profile->BuildStateDistributions();
    EXPECT_FALSE(f.profile->RepeatsPreviousState(11));  // the rising segment reaches the last state

    const double mean = f.profile->GetStateModelMean(5);
    const double sd = f.profile->GetStateModelSD(5);
    EXPECT_NEAR(mean, 5 + 15 * 5.5 / 12, 1e-12);
    EXPECT_DOUBLE_EQ(sd, 2);

    f.profile->SetResponderCount(17);
    f.profile->ResetFittingState();
    EXPECT_EQ(table->GetLockCount(), 0);
    EXPECT_EQ(f.profile->GetIntProperty(EP::kNumberOfRespondersKey), 17);
    f.profile->ResetFittingState();
    EXPECT_EQ(table->GetLockCount(), 0);
    // The state data stay readable after the release, through a lock of their own.
    EXPECT_EQ(f.profile->GetStateModelMean(5), mean);
    EXPECT_EQ(f.profile->GetStateModelSD(5), sd);
    EXPECT_FALSE(f.profile->RepeatsPreviousState(11));
    EXPECT_EQ(f.profile->GetStateModelMean(12), 0.0);
    EXPECT_EQ(table->GetLockCount(), 0);
}

TEST(ProfileTables, StatesOutsideThePointsTakeTheNeighbouringDistribution)
{
    // Points from 20 to 67 of 100 over 10 states: states 0 and 1 keep empty columns, states 7 to 9
    // (the linear segment ends inside state 6) repeat state 6.
    const std::vector<reftables::Point> points = {{20, 8, 2, 0}, {45, 18, 2, 0}, {67, 26, 3, 0}};
    reftables::Settings s;
    s.states = 10;
    s.bins = 40;
    Fixture f;
    const reftables::Result ref = Build(f, points, s);
    ExpectTablesMatch(f.profile, ref, "inner points");
    bool filled = false;
    for (int j = 0; j < s.bins; ++j) {
        const double* p = f.profile->ProbabilityRow(j);
        EXPECT_EQ(p[0], 0.0);
        EXPECT_EQ(p[1], 0.0);
        EXPECT_EQ(f.profile->ChiSquareRow(j)[1], 100.0);
        for (int i = 7; i < 10; ++i) {
            EXPECT_EQ(p[i], p[6]) << "bin " << j << " state " << i;
            EXPECT_EQ(f.profile->ChiSquareRow(j)[i], f.profile->ChiSquareRow(j)[6]);
        }
        filled = filled || p[9] > 0;
    }
    EXPECT_TRUE(filled);
}

// The row-by-row normalisation against the plain order of the work (each column scaled to its
// total, repeated states copied after the state they repeat, then each row divided by its
// largest), bit for bit, over shapes that leave partial blocks of rows and an odd state.
TEST(StateDistributions, NormalizationMatchesColumnThenRowOrder)
{
    using namespace zv::states;
    struct Case
    {
        const char* name;
        qint32 bins, states;
        bool inverse, repeats;
    };
    const Case cases[] = {
        {"blocks of four rows, even states", 8, 6, false, false},
        {"partial block, odd states", 7, 5, false, true},
        {"one row, one state", 1, 1, false, true},
        {"inverse shape", 5, 3, true, true},
    };
    for (const Case& c : cases) {
        const qsizetype cells = qsizetype(c.bins) * 2 * c.states;
        std::vector<double> values(static_cast<size_t>(cells), 0.0);
        for (qsizetype k = 0; k < cells; ++k)
            values[size_t(k)] = std::fmod(0.37 * double(k * k + 3), 1.7);
        // An empty column and an empty row stay as they are.
        for (qint32 j = 0; j < c.bins; ++j)
            values[size_t(qsizetype(j) * 2 * c.states)] = 0.0;
        if (c.bins > 2)
            std::fill_n(values.begin() + 2 * 2 * c.states, c.states, 0.0);
        std::vector<qint32> flags(size_t(c.states), 0);
        if (c.repeats)
            for (qint32 i = 2; i < c.states; i += 2)
                flags[size_t(i)] = 1;
        const StateColumn<qint32> repeat{reinterpret_cast<quint8*>(flags.data()), sizeof(qint32)};

        std::vector<double> expected = values;
        const Tables plain{expected.data(), c.bins, c.states};
        for (qint32 i = 0; i < c.states; ++i) {
            if (i > 0 && flags[size_t(i)] == 1) {
                for (qint32 j = 0; j < c.bins; ++j) {
                    plain.Probability(j)[i] = plain.Probability(j)[i - 1];
                    plain.ChiSquare(j)[i] = plain.ChiSquare(j)[i - 1];
                }
                continue;
            }
            double total = kSqrtTwoPi;
            if (!c.inverse) {
                total = 0;
                for (qint32 j = 0; j < c.bins; ++j)
                    total += plain.Probability(j)[i];
            }
            if (total != 0)
                for (qint32 j = 0; j < c.bins; ++j)
                    plain.Probability(j)[i] /= total;
        }
        std::vector<double> expectedStatistics(size_t(c.bins) * 3, 0.0);
        for (qint32 j = 0; j < c.bins; ++j) {
            double* row = plain.Probability(j);
            double sum = 0, largest = 0;
            for (qint32 i = 0; i < c.states; ++i) {
                sum += row[i];
                largest = std::max(largest, row[i]);
            }
            expectedStatistics[size_t(j) * 3] = largest;
            expectedStatistics[size_t(j) * 3 + 1] = sum / c.states;
            if (largest > 0)
                for (qint32 i = 0; i < c.states; ++i)
                    row[i] /= largest;
        }

        // Twice through one scratch: the second call must not depend on what the first left.
        NormalizeScratch scratch;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<double> actual = values;
            std::vector<double> statistics(size_t(c.bins) * 3, 0.0);
            NormalizeTables(Tables{actual.data(), c.bins, c.states}, repeat, c.inverse, statistics.data(), &scratch);
            for (qsizetype k = 0; k < cells; ++k)
                ASSERT_EQ(actual[size_t(k)], expected[size_t(k)]) << c.name << " cell " << k << " pass " << pass;
            for (size_t k = 0; k < statistics.size(); ++k)
                ASSERT_EQ(statistics[k], expectedStatistics[k]) << c.name << " statistic " << k << " pass " << pass;
        }
    }
}

namespace {

// Everything a table build leaves behind, bit for bit.
struct BuildOutputs
{
    std::vector<double> tables, binStatistics, stateData, shares;
    std::vector<int> repeat, branchLists;
    bool branched = false;
};

BuildOutputs OutputsOf(Fixture& f)
{
    BuildOutputs out;
    EP* profile = f.profile;
    for (int j = 0; j < profile->GetTableBins(); ++j) {
        out.tables.insert(out.tables.end(), profile->ProbabilityRow(j), profile->ProbabilityRow(j) + profile->GetTableStates());
        out.tables.insert(out.tables.end(), profile->ChiSquareRow(j), profile->ChiSquareRow(j) + profile->GetTableStates());
        out.binStatistics.push_back(profile->GetBinMaximum(j));
        out.binStatistics.push_back(profile->GetBinMean(j));
    }
    for (int i = 0; i < profile->GetTableStates(); ++i) {
        out.repeat.push_back(profile->RepeatsPreviousState(i));
        out.stateData.insert(out.stateData.end(), {profile->GetStateModelMean(i), profile->GetStateModelSD(i),
                                                   profile->GetStateNonResponderMean(i), profile->GetStateNonResponderSD(i)});
    }
    for (int k = 0; k < profile->GetPointCount(); ++k) {
        P* point = profile->GetDefinitionPointAt(k);
        out.shares.insert(out.shares.end(), {point->GetResponderShare(), point->GetNonResponderShare()});
        // A branch list as the indices of its points, closed by -1.
        for (const P* branch : point->BranchList())
            for (int m = 0; m < profile->GetPointCount(); ++m)
                if (profile->GetDefinitionPointAt(m) == branch)
                    out.branchLists.push_back(m);
        out.branchLists.push_back(-1);
    }
    out.branched = profile->GetBoolProperty(EP::kBranchedKey);
    return out;
}

// Doubles compared by their bits: a kept table must be the very table a build makes.
bool BitIdentical(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
               return std::bit_cast<quint64>(x) == std::bit_cast<quint64>(y);
           });
}

// Brings a made profile to the reference points and settings: values and settings are set in
// place, points beyond the reference are deleted and missing ones added at the end.
void ApplyReference(Fixture& f, const std::vector<reftables::Point>& points, const reftables::Settings& s)
{
    f.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, s.states, CPropertyManager::kSilent);
    f.cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, s.dynamicRange, CPropertyManager::kSilent);
    f.cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, s.exclusion, CPropertyManager::kSilent);
    f.profile->SetIntProperty(EP::kNegativeNumberOffsetKey, -s.offset, CPropertyManager::kSilent);
    f.profile->SetIntProperty(EP::kMaxParamResolutionKey, s.bins, CPropertyManager::kSilent);
    f.profile->SetIntProperty(EP::kInverseProfileKey, s.inverse, CPropertyManager::kSilent);
    f.profile->SetDoubleProperty(EP::kParameterNormalRangeKey, s.normalRange, CPropertyManager::kSilent);
    while (f.profile->GetPointCount() > int(points.size())) {
        P* last = f.profile->GetDefinitionPointAt(f.profile->GetPointCount() - 1);
        f.profile->GetAllDefinitionPoints()->DeleteChild(last, false, false);
    }
    for (int k = 0; k < int(points.size()); ++k) {
        const reftables::Point& p = points[size_t(k)];
        P* point = k < f.profile->GetPointCount()
                       ? f.profile->GetDefinitionPointAt(k)
                       : ProfileTree::AddPoint(f.profile, QStringLiteral("P%1").arg(k), p.mean, p.state);
        SetValue(point->GetParam(), p.mean);
        SetValue(point->GetState(), p.state);
        SetValue(point->GetSD(), p.sd);
        point->SetIntProperty(P::kInterpolationTypeKey, p.type, CPropertyManager::kNotifyAlways);
        point->SetBoolProperty(P::kBranchPointKey, p.branch, CPropertyManager::kNotifyAlways);
        const std::pair<CZV_Value*, double> shapes[] = {{point->GetAsymmetry(), p.asymmetry},
                                                        {point->GetFlatten(), p.flatten},
                                                        {point->GetSplice1(), p.splice1},
                                                        {point->GetSplice2(), p.splice2},
                                                        {point->GetResponderFraction(), p.responderFraction}};
        for (const auto& [value, v] : shapes)
            if (value && !std::isnan(v))
                SetValue(value, v);
    }
}

}  // namespace

// A second build after one of the inputs changed gives what a new profile made with the changed
// inputs gives, bit for bit, whether the first build's tables are kept or made again: every kind
// of input, nothing changed, and state data overwritten between the builds.  (Every change keeps
// each state covered by a segment, since cells no segment reaches keep what was there before.)
TEST(ProfileTables, ASecondBuildGivesWhatANewProfileGives)
{
    using Points = std::vector<reftables::Point>;
    using Change = std::function<void(Points&, reftables::Settings&)>;
    const Points base = {{0, 6, 2, 1, false, 40, 45, 20, 30, 70},   {20, 12, 2, 0, true, 30, 50, 25, 33, 67},
                         {45, 22, 3, 2, false, 50, 60, 30, 33, 67}, {65, 30, 3, 3, true, 50, 50, 25, 25, 80},
                         {100, 38, 2, 0, false, 50, 50, 25, 33, 67}};
    reftables::Settings baseSettings;
    baseSettings.states = 20;
    baseSettings.bins = 50;
    baseSettings.offset = 2;
    baseSettings.exclusion = 0.01;
    struct Case
    {
        const char* name;
        Change before;  // applied to the first build's inputs as well
        Change change;
        bool clearStateData = false;
    };
    const Change none = [](Points&, reftables::Settings&) {};
    const Case cases[] = {
        {"nothing changed", none, none},
        {"a point's value", none, [](Points& p, reftables::Settings&) { p[2].mean = 25; }},
        {"a point's state", none, [](Points& p, reftables::Settings&) { p[2].state = 52; }},
        {"a point's SD", none, [](Points& p, reftables::Settings&) { p[3].sd = 4.5; }},
        {"an interpolation type", none, [](Points& p, reftables::Settings&) { p[1].type = 1; }},
        {"a branch point set", none, [](Points& p, reftables::Settings&) { p[2].branch = true; }},
        {"a responder fraction", none, [](Points& p, reftables::Settings&) { p[1].responderFraction = 60; }},
        {"an asymmetry", none, [](Points& p, reftables::Settings&) { p[0].asymmetry = 70; }},
        {"a flatten value", none, [](Points& p, reftables::Settings&) { p[2].flatten = 10; }},
        {"a first splice", none, [](Points& p, reftables::Settings&) { p[3].splice1 = 40; }},
        {"a second splice", none, [](Points& p, reftables::Settings&) { p[3].splice2 = 60; }},
        {"a point added", none, [](Points& p, reftables::Settings&) { p.push_back({120, 44, 2, 0}); }},
        {"a point removed", none, [](Points& p, reftables::Settings&) { p.erase(p.begin() + 2); }},
        {"the states", none, [](Points&, reftables::Settings& s) { s.states = 16; }},
        {"the bins", none, [](Points&, reftables::Settings& s) { s.bins = 44; }},
        {"the offset", none, [](Points&, reftables::Settings& s) { s.offset = 5; }},
        {"the dynamic range", none, [](Points&, reftables::Settings& s) { s.dynamicRange = 90; }},
        {"the distribution shape", none, [](Points&, reftables::Settings& s) { s.inverse = 3; }},
        {"the normal range", [](Points&, reftables::Settings& s) { s.inverse = 1; },
         [](Points&, reftables::Settings& s) { s.normalRange = 2; }},
        {"the exclusion", none, [](Points&, reftables::Settings& s) { s.exclusion = 0; }},
        {"state data cleared", none, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points points = base;
        reftables::Settings s = baseSettings;
        c.before(points, s);
        Fixture kept;
        Build(kept, points, s);
        if (c.clearStateData)
            kept.profile->ClearStateData();
        c.change(points, s);
        ApplyReference(kept, points, s);
        kept.profile->PrepareForClassification();
        kept.profile->BuildStateDistributions();

        Fixture fresh;
        Build(fresh, points, s);
        const BuildOutputs a = OutputsOf(kept);
        const BuildOutputs b = OutputsOf(fresh);
        EXPECT_TRUE(BitIdentical(a.tables, b.tables));
        EXPECT_TRUE(BitIdentical(a.binStatistics, b.binStatistics));
        EXPECT_TRUE(BitIdentical(a.stateData, b.stateData));
        EXPECT_TRUE(BitIdentical(a.shares, b.shares));
        EXPECT_EQ(a.repeat, b.repeat);
        EXPECT_EQ(a.branchLists, b.branchLists);
        EXPECT_EQ(a.branched, b.branched);
    }
}
