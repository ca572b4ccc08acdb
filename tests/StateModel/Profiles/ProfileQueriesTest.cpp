// Queries on an expression profile's curve: the bracketing segment, the mean and SD at a state for
// each interpolation type, the line spread, branch points and their values, branch picks and
// intensities drawn from the prepared tables.

#include "StateModel/Profiles/ProfileTree.h"
#include "StateModel/Profiles/ReferenceProfileTables.h"

#include "mathematics/CNRPlus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace profiletest;
using DefinitionPoint = CZV_ParameterDefinitionPoint;
using EP = CZV_CellTypeParameter;

namespace {

void SetValueTo(CZV_Value* value, double v)
{
    ASSERT_NE(value, nullptr);
    value->SetDoubleProperty(CZV_Value::kCurrentValueKey, v, CPropertyManager::kSilent);
}

struct QueryProfile
{
    ProfileTree tree;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
    EP* profile = ProfileTree::AddProfile(cellType, QStringLiteral("CD8"));

    DefinitionPoint* Add(double state, double mean, double sd, int type = DefinitionPoint::kLinear)
    {
        DefinitionPoint* point = ProfileTree::AddPoint(profile, QStringLiteral("P%1").arg(profile->GetPointCount()), mean, state);
        SetValueTo(point->GetSD(), sd);
        point->SetIntProperty(DefinitionPoint::kInterpolationTypeKey, type, CPropertyManager::kNotifyAlways);
        return point;
    }
    void Branch(DefinitionPoint* point, double responderFraction)
    {
        point->SetBoolProperty(DefinitionPoint::kBranchPointKey, true, CPropertyManager::kNotifyAlways);
        SetValueTo(point->GetResponderFraction(), responderFraction);
    }
    void Build(int states = 10, int bins = 40, int offset = 0)
    {
        cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, states, CPropertyManager::kSilent);
        profile->SetIntProperty(EP::kMaxParamResolutionKey, bins, CPropertyManager::kSilent);
        profile->SetIntProperty(EP::kNegativeNumberOffsetKey, -offset, CPropertyManager::kSilent);
        profile->PrepareForClassification();
        profile->BuildStateDistributions();
    }
};

}  // namespace

TEST(ProfileQueries, FindSegmentAtStateUsesRawStates)
{
    QueryProfile p;
    DefinitionPoint* a = p.Add(10, 5, 2);
    DefinitionPoint* b = p.Add(40, 15, 2);
    DefinitionPoint* c = p.Add(90, 25, 2);
    struct Case
    {
        double x;
        qint32 k;
        DefinitionPoint* left;
        DefinitionPoint* right;
    };
    const Case cases[] = {{9.99, -1, nullptr, nullptr}, {10, 1, a, b}, {39.5, 1, a, b},
                          {40, 2, b, c},               {89.9, 2, b, c}, {90, -1, nullptr, nullptr},
                          {150, -1, nullptr, nullptr}};
    for (const Case& t : cases) {
        DefinitionPoint* left = a;
        DefinitionPoint* right = a;
        EXPECT_EQ(p.profile->FindSegmentAtState(t.x, &left, &right), t.k) << t.x;
        EXPECT_EQ(left, t.left) << t.x;
        EXPECT_EQ(right, t.right) << t.x;
    }
    EXPECT_EQ(p.profile->FindSegmentAtState(50), 2);
}

TEST(ProfileQueries, InterpolateLinearAndAtTheEnds)
{
    QueryProfile p;
    p.Add(10, 5, 2);
    p.Add(50, 25, 0.2);
    p.Add(90, 25, 6);
    double mean = -1, sd = -1;
    EXPECT_TRUE(p.profile->InterpolateAtState(10, mean, sd));
    EXPECT_DOUBLE_EQ(mean, 5);
    EXPECT_DOUBLE_EQ(sd, 2);
    EXPECT_TRUE(p.profile->InterpolateAtState(40, mean, sd));
    EXPECT_DOUBLE_EQ(mean, 5 + 20 * 30.0 / 40);
    EXPECT_DOUBLE_EQ(sd, 2 + (0.2 - 2) * 30.0 / 40);  // no lower bound on the SD
    // Equal means: constant mean, linear SD.
    EXPECT_TRUE(p.profile->InterpolateAtState(60, mean, sd));
    EXPECT_DOUBLE_EQ(mean, 25);
    EXPECT_DOUBLE_EQ(sd, 0.2 + (6 - 0.2) * 10.0 / 40);
    // At the last point and outside the points: nothing.
    mean = sd = -1;
    EXPECT_FALSE(p.profile->InterpolateAtState(90, mean, sd));
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(sd, 0.0);
    mean = sd = -1;
    EXPECT_FALSE(p.profile->InterpolateAtState(5, mean, sd));
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(sd, 0.0);
}

TEST(ProfileQueries, InterpolateCurvedSegments)
{
    // Four points: the middle segment takes its neighbours' slopes when parabolic.
    for (int type : {DefinitionPoint::kParabolic, DefinitionPoint::kCubic, DefinitionPoint::kParabolicLinear}) {
        QueryProfile p;
        p.Add(0, 4, 1);
        DefinitionPoint* left = p.Add(20, 10, 2, type);
        p.Add(80, 40, 5);
        p.Add(100, 48, 5);
        if (type == DefinitionPoint::kParabolic)
            SetValueTo(left->GetAsymmetry(), 64);
        if (type == DefinitionPoint::kCubic) {
            SetValueTo(left->GetAsymmetry(), 35);
            SetValueTo(left->GetFlatten(), 40);
        }
        if (type == DefinitionPoint::kParabolicLinear) {
            SetValueTo(left->GetSplice1(), 25);
            SetValueTo(left->GetSplice2(), 60);
        }
        const reftables::Ends ends{20, 80, 10, 40, 2, 5};
        for (double x : {20.0, 21.0, 33.3, 50.0, 64.0, 79.5}) {
            double expected = 0;
            if (type == DefinitionPoint::kParabolic)
                expected = reftables::ParabolicMean(ends, 64, (10 - 4) / 20.0, (48 - 40) / 20.0, x);
            if (type == DefinitionPoint::kCubic)
                expected = reftables::CubicMean(ends, 35, 40, x);
            if (type == DefinitionPoint::kParabolicLinear)
                expected = reftables::ParabolicLinearMean(ends, 25, 60, x);
            double mean = 0, sd = 0;
            EXPECT_TRUE(p.profile->InterpolateAtState(x, mean, sd));
            EXPECT_NEAR(mean, expected, 1e-9) << "type " << type << " at " << x;
            EXPECT_NEAR(sd, ends.SdFor(expected), 1e-9) << "type " << type << " at " << x;
        }
    }

    // Missing shape values take 50, 25, 33 and 67.
    QueryProfile p;
    DefinitionPoint* left = p.Add(0, 5, 2, DefinitionPoint::kCubic);
    p.Add(100, 45, 4);
    left->DeleteChild(left->GetChild(QStringLiteral("Flatten")), false, false);
    SetValueTo(left->GetAsymmetry(), 45);
    double mean = 0, sd = 0;
    EXPECT_TRUE(p.profile->InterpolateAtState(30, mean, sd));
    EXPECT_NEAR(mean, reftables::CubicMean({0, 100, 5, 45, 2, 4}, 45, 25, 30), 1e-9);
    left->SetIntProperty(DefinitionPoint::kInterpolationTypeKey, DefinitionPoint::kParabolicLinear, CPropertyManager::kNotifyAlways);
    left->DeleteChild(left->GetChild(QStringLiteral("Splice1")), false, false);
    left->DeleteChild(left->GetChild(QStringLiteral("Splice2")), false, false);
    EXPECT_TRUE(p.profile->InterpolateAtState(30, mean, sd));
    EXPECT_NEAR(mean, reftables::ParabolicLinearMean({0, 100, 5, 45, 2, 4}, 33, 67, 30), 1e-9);
    // An unknown type has no curve.
    left->SetIntProperty(DefinitionPoint::kInterpolationTypeKey, 7, CPropertyManager::kSilent);
    EXPECT_FALSE(p.profile->InterpolateAtState(30, mean, sd));
    EXPECT_EQ(mean, 0.0);
}

TEST(ProfileQueries, SpreadValue)
{
    struct Case
    {
        bool logLike;
        int cvMode;
        double mean, sd, expected;
    };
    const Case cases[] = {{true, 1, 0.5, 3, 3},    {false, 1, 0.5, 3, 0},   {false, 1, -0.9, 3, 0},
                          {false, 1, 20, 3, 15},   {false, 1, -20, 3, -15}, {false, 0, 0.5, 3, 3},
                          {true, 0, 20, 4, 4}};
    QueryProfile p;
    for (const Case& c : cases) {
        p.profile->SetBoolProperty(EP::kLogLikeKey, c.logLike, CPropertyManager::kSilent);
        p.profile->SetIntProperty(EP::kCVModeKey, c.cvMode, CPropertyManager::kSilent);
        EXPECT_DOUBLE_EQ(p.profile->SpreadValue(c.mean, c.sd), c.expected)
            << c.logLike << " " << c.cvMode << " " << c.mean;
    }
}

TEST(ProfileQueries, BranchPointsAndBranchValues)
{
    QueryProfile p;
    p.Add(0, 5, 1);
    DefinitionPoint* branch = p.Add(25, 12, 2.5);
    p.Add(50, 20, 3);
    p.Add(100, 30, 3);
    EXPECT_FALSE(p.profile->HasBranchPoint());
    double state = -1, sd = -1, fraction = -1;
    EXPECT_EQ(p.profile->GetBranchPointValues(&state, &sd, &fraction), 0.0);
    EXPECT_EQ(state, 0.0);
    EXPECT_EQ(sd, 0.0);
    EXPECT_EQ(fraction, 0.0);

    p.Branch(branch, 40);
    EXPECT_TRUE(p.profile->HasBranchPoint());
    EXPECT_DOUBLE_EQ(p.profile->GetBranchPointValues(&state, &sd, &fraction), 12);
    EXPECT_DOUBLE_EQ(state, 25);
    EXPECT_DOUBLE_EQ(sd, 2.5);
    EXPECT_DOUBLE_EQ(fraction, 40);
    EXPECT_DOUBLE_EQ(p.profile->GetBranchPointValues(), 12);

    // The branch lists are written by the table build.
    double mean = -1;
    EXPECT_FALSE(p.profile->GetBranchValues(0, mean, sd));
    p.Build();
    EXPECT_TRUE(p.profile->GetBranchValues(0, mean, sd));
    EXPECT_DOUBLE_EQ(mean, 12);
    EXPECT_DOUBLE_EQ(sd, 2.5);
    mean = sd = -1;
    EXPECT_FALSE(p.profile->GetBranchValues(1, mean, sd));
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(sd, 0.0);

    // A branch point without its fraction is passed over.
    branch->DeleteChild(branch->GetChild(QStringLiteral("Responder Fraction")), false, false);
    EXPECT_TRUE(p.profile->HasBranchPoint());
    EXPECT_EQ(p.profile->GetBranchPointValues(&state), 0.0);
    EXPECT_EQ(state, 0.0);
}

TEST(ProfileQueries, PickBranchFollowsTheNonResponderShares)
{
    // Non-responder shares 0.2 (fraction 80 of everything) and 0.3 (fraction 62.5 of the 0.8 left).
    QueryProfile p;
    p.Add(0, 5, 1);
    DefinitionPoint* first = p.Add(20, 12, 2);
    p.Add(40, 20, 2);
    DefinitionPoint* second = p.Add(60, 28, 3);
    DefinitionPoint* last = p.Add(80, 34, 3);
    p.Add(100, 40, 3);
    p.Branch(first, 80);
    p.Branch(second, 62.5);
    p.Build();
    ASSERT_NEAR(first->GetNonResponderShare(), 0.2, 1e-12);
    ASSERT_NEAR(second->GetNonResponderShare(), 0.3, 1e-12);

    CNRPlus::SetRandomSeed(-4711);
    const int draws = 20000;
    int counts[3] = {0, 0, 0};
    double expectedMean = 0, expectedSD = 0;
    p.profile->InterpolateAtState(85, expectedMean, expectedSD);
    for (int d = 0; d < draws; ++d) {
        double intensity = 0, spread = 0;
        const qint32 k = last->PickBranch(85, intensity, spread);
        ASSERT_GE(k, -1);
        ASSERT_LE(k, 1);
        ++counts[k + 1];
        if (k == 0) {
            ASSERT_DOUBLE_EQ(intensity, 12);
            ASSERT_DOUBLE_EQ(spread, 2);
        } else if (k == 1) {
            ASSERT_DOUBLE_EQ(intensity, 28);
            ASSERT_DOUBLE_EQ(spread, 3);
        } else {
            ASSERT_DOUBLE_EQ(intensity, expectedMean);
            ASSERT_DOUBLE_EQ(spread, expectedSD);
        }
    }
    const double rates[3] = {0.5, 0.2, 0.3};
    for (int i = 0; i < 3; ++i) {
        const double sigma = std::sqrt(rates[i] * (1 - rates[i]) / draws);
        EXPECT_NEAR(double(counts[i]) / draws, rates[i], 4 * sigma) << "branch " << i - 1;
    }

    // Without a branch list the pick stays on the profile.
    double intensity = 0, spread = 0;
    DefinitionPoint* start = p.profile->GetDefinitionPointAt(0);
    EXPECT_EQ(start->PickBranch(10, intensity, spread), -1);
    EXPECT_DOUBLE_EQ(intensity, 5 + 7 * 10.0 / 20);
}

TEST(ProfileQueries, DrawIntensityFollowsTheStateDistribution)
{
    QueryProfile p;
    p.Add(0, 12, 2);
    p.Add(50, 12, 2);
    p.Add(100, 30, 2);
    EXPECT_EQ(p.profile->DrawIntensityAtState(0), 0.0) << "not prepared";
    p.Build(4, 45, 3);

    // State 1 is the flat part at mean 12, SD 2: bin j is weighted by the normal at j - 0.5 on
    // the bin axis, and a draw is j - offset plus a uniform part.
    const double centre = 3 + 12;
    double weightSum = 0, weightedIntensity = 0;
    for (int j = 0; j < 45; ++j) {
        const double z = (j - 0.5 - centre) / 2;
        const double w = std::exp(-z * z / 2);
        weightSum += w;
        weightedIntensity += w * (j - 3 + 0.5);
    }
    CNRPlus::SetRandomSeed(-99);
    const int draws = 20000;
    double sum = 0, squares = 0;
    for (int d = 0; d < draws; ++d) {
        const double y = p.profile->DrawIntensityAtState(1.7);
        ASSERT_GE(y, -3);
        ASSERT_LT(y, 45 - 3);
        sum += y;
        squares += y * y;
    }
    const double mean = sum / draws;
    const double sd = std::sqrt(squares / draws - mean * mean);
    EXPECT_NEAR(mean, weightedIntensity / weightSum, 4 * sd / std::sqrt(draws));
    EXPECT_NEAR(sd, std::sqrt(4 + 1.0 / 12), 0.1);

    // A state whose column is empty still draws, uniformly over the bins.
    QueryProfile late;
    late.Add(60, 20, 2);
    late.Add(100, 30, 2);
    late.Build(10, 40, 0);
    for (int j = 0; j < 40; ++j)
        ASSERT_EQ(late.profile->ProbabilityRow(j)[2], 0.0);
    sum = 0;
    for (int d = 0; d < draws; ++d) {
        const double y = late.profile->DrawIntensityAtState(2);
        ASSERT_GE(y, 0);
        ASSERT_LT(y, 40);
        sum += y;
    }
    EXPECT_NEAR(sum / draws, 20, 4 * 40 / std::sqrt(12.0 * draws));
}
