// The arithmetic of data synthesis over plain rows: the profile curves against the profile's own
// answer, the cell-type pick, the branch rule, the intensity cap and the inverse-profile draw, the
// stage draws, and the rescaling of a measurement after the stages drew it.

#include "StateModel/Document/SynthesisDraws.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelAnalysisFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace zv::synthesis;

// Rows of three float groups: "Transformed" (group 0), "Compensated" (1) and "LinParams" (2).
struct Rows
{
    static constexpr qint32 kTransformedColumns = 6;
    static constexpr qint32 kLinearColumns = 2;

    explicit Rows(qint32 n)
        : transformed(size_t(n) * kTransformedColumns, -1.0f), compensated(size_t(n) * kLinearColumns, -1.0f),
          linear(size_t(n) * kLinearColumns, -1.0f), groups(size_t(n) * 3), rows(size_t(n))
    {
        for (qint32 r = 0; r < n; ++r) {
            groups[size_t(r) * 3 + 0] = reinterpret_cast<quint8*>(&transformed[size_t(r) * kTransformedColumns]);
            groups[size_t(r) * 3 + 1] = reinterpret_cast<quint8*>(&compensated[size_t(r) * kLinearColumns]);
            groups[size_t(r) * 3 + 2] = reinterpret_cast<quint8*>(&linear[size_t(r) * kLinearColumns]);
            rows[size_t(r)] = &groups[size_t(r) * 3];
        }
    }
    // Measurements in columns 0 and 1, then the state, stage and cell-type columns.
    PacketColumns Columns() const
    {
        PacketColumns p;
        p.rows = const_cast<CRowColumn::RowTable>(rows.data());
        p.rowCount = qint32(rows.size());
        p.transformed = 0;
        p.compensated = 1;
        p.linParams = 2;
        p.compensatedColumns = kLinearColumns;
        p.linParamsColumns = kLinearColumns;
        p.originalState = 3;
        p.zoneIds = 4;
        p.cellTypeIds = 5;
        return p;
    }
    float T(qint32 r, qint32 c) const { return transformed[size_t(r) * kTransformedColumns + size_t(c)]; }
    float C(qint32 r, qint32 c) const { return compensated[size_t(r) * kLinearColumns + size_t(c)]; }
    float L(qint32 r, qint32 c) const { return linear[size_t(r) * kLinearColumns + size_t(c)]; }
    qint32 Count() const { return qint32(rows.size()); }

    std::vector<float> transformed;
    std::vector<float> compensated;
    std::vector<float> linear;
    std::vector<quint8*> groups;
    std::vector<quint8**> rows;
};

std::vector<CurvePoint> Level(double mean, double sd)
{
    CurvePoint a;
    a.state = 0;
    a.param = mean;
    a.sd = sd;
    CurvePoint b = a;
    b.state = 100;
    return {a, b};
}

// A curve whose first segment starts at a branch point: the main path at mainMean, the branch at
// branchMean, both without spread.
std::vector<CurvePoint> Branched(double mainMean, double branchMean, double share)
{
    std::vector<CurvePoint> points = Level(mainMean, 0.0);
    points[0].branches.push_back({branchMean, 0.0, share});
    return points;
}

CellTypeDraw OneCellType(double weight, qint32 id)
{
    CellTypeDraw c;
    c.weight = weight;
    c.id = id;
    c.stateRows = 10;
    c.stateResolution = 10;
    c.stageCount = 1;
    c.stageOfRow.assign(10, 0);
    return c;
}

double Share(qint64 part, qint64 whole)
{
    return double(part) / double(whole);
}

double ShareBound(double p, qint64 n)
{
    return 4.0 * std::sqrt(p * (1.0 - p) / double(n));
}

// --- Curves -----------------------------------------------------------------------------------------

TEST(SynthesisDraws, CurvesGiveTheProfilesOwnMeanAndSpreadForEveryInterpolation)
{
    analysistest::AnalysisFixture f({QStringLiteral("FL1")});
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("A"), 0);
    // Rising, falling, a level stretch and rising again, with spreads that change.
    CZV_CellTypeParameter* profile = analysistest::AnalysisFixture::AddProfile(
        cellType, QStringLiteral("FL1"), 2, {{20, 0, 2}, {70, 30, 5}, {40, 55, 3}, {40, 70, 6}, {90, 100, 2}});
    for (const qint32 interpolation :
         {CZV_ParameterDefinitionPoint::kLinear, CZV_ParameterDefinitionPoint::kParabolic,
          CZV_ParameterDefinitionPoint::kCubic, CZV_ParameterDefinitionPoint::kParabolicLinear}) {
        for (qint32 k = 0; k < profile->GetPointCount(); ++k) {
            CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(k);
            point->SetIntProperty(CZV_ParameterDefinitionPoint::kInterpolationTypeKey, interpolation,
                                  CPropertyManager::kSilent);
            point->UpdateSpecialValues();
            // Shapes away from the defaults, so that each setting is read.
            if (CZV_Value* value = point->GetAsymmetry())
                value->SetDoubleProperty(CZV_Value::kCurrentValueKey, 30.0 + 5 * k, CPropertyManager::kSilent);
            if (CZV_Value* value = point->GetFlatten())
                value->SetDoubleProperty(CZV_Value::kCurrentValueKey, 60.0, CPropertyManager::kSilent);
            if (CZV_Value* value = point->GetSplice1())
                value->SetDoubleProperty(CZV_Value::kCurrentValueKey, 20.0, CPropertyManager::kSilent);
        }
        const ProfileCurve curve(ReadCurvePoints(*profile));
        EXPECT_EQ(curve.SegmentCount(), 4);
        for (double x = -5.0; x <= 105.0; x += 0.37) {
            double mean = -1;
            double sd = -1;
            double expectedMean = -1;
            double expectedSd = -1;
            const bool found = curve.Evaluate(x, mean, sd);
            EXPECT_EQ(found, profile->InterpolateAtState(x, expectedMean, expectedSd)) << interpolation << " at " << x;
            EXPECT_EQ(mean, expectedMean) << interpolation << " at " << x;
            EXPECT_EQ(sd, expectedSd) << interpolation << " at " << x;
            EXPECT_EQ(curve.SegmentAt(x), found ? profile->FindSegmentAtState(x) - 1 : -1) << x;
        }
    }
}

// --- Cell types and events ----------------------------------------------------------------------------

TEST(SynthesisDraws, CellTypesArePickedInProportionToTheirWeights)
{
    const ProfileCurve low(Level(20, 1));
    const ProfileCurve high(Level(60, 1));
    CellTypeDraw a = OneCellType(3, 4);
    a.profiles.push_back({&low, 0, nullptr});
    CellTypeDraw b = OneCellType(1, 7);
    b.profiles.push_back({&high, 1, nullptr});
    ModelEventDrawer drawer({a, b}, false);
    DrawCounts counts = drawer.MakeCounts();
    Rows rows(20000);
    drawer.Draw(rows.Columns(), 0, rows.Count(), counts);

    ASSERT_EQ(counts.cellTypes.size(), 2u);
    EXPECT_EQ(counts.cellTypes[0] + counts.cellTypes[1], rows.Count());
    EXPECT_NEAR(Share(counts.cellTypes[0], rows.Count()), 0.75, ShareBound(0.75, rows.Count()));
    qint64 ofA = 0;
    for (qint32 r = 0; r < rows.Count(); ++r) {
        const bool isA = rows.T(r, 5) == 4.0f;
        ASSERT_TRUE(isA || rows.T(r, 5) == 7.0f) << r;
        ofA += isA;
        // Each cell type writes only its own profile's column.
        ASSERT_NEAR(rows.T(r, isA ? 0 : 1), isA ? 20.0f : 60.0f, 6.0f) << r;
        ASSERT_EQ(rows.T(r, isA ? 1 : 0), -1.0f) << r;
        const float h = rows.T(r, 3);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 100.0f);
    }
    EXPECT_EQ(ofA, counts.cellTypes[0]);
    EXPECT_EQ(counts.stages[0][0], counts.cellTypes[0]);
}

TEST(SynthesisDraws, AStateRowGivesItsStageAndTheRowsPastTheColumnsAreLeftAlone)
{
    const ProfileCurve curve(Level(50, 1));
    CellTypeDraw c = OneCellType(1, 2);
    c.dynamicRange = 200;
    c.stageCount = 3;
    // Rows 0 .. 5 in stage 0, 6 .. 8 in stage 2, row 9 outside every stage.
    c.stageOfRow = {0, 0, 0, 0, 0, 0, 2, 2, 2, -1};
    c.profiles.push_back({&curve, 0, nullptr});
    ModelEventDrawer drawer({c}, false);
    DrawCounts counts = drawer.MakeCounts();
    Rows rows(6000);
    PacketColumns columns = rows.Columns();
    columns.rowCount = 5000;
    drawer.Draw(columns, 0, rows.Count(), counts);

    EXPECT_EQ(counts.cellTypes[0], 5000);
    std::vector<qint64> perStage(3, 0);
    for (qint32 r = 0; r < 5000; ++r) {
        const float h = rows.T(r, 3);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 200.0f);
        const qint32 row = qint32(h / 200.0f * 10);
        ASSERT_EQ(rows.T(r, 4), float(c.stageOfRow[size_t(row)])) << h;
        if (row < 9)
            ++perStage[size_t(c.stageOfRow[size_t(row)])];
    }
    EXPECT_EQ(counts.stages[0], perStage);
    EXPECT_EQ(rows.T(5000, 0), -1.0f);
    EXPECT_EQ(rows.T(5999, 3), -1.0f);
}

TEST(SynthesisDraws, IntensitiesAreCappedAndMappedToTheLinearScale)
{
    CSmartTransform transform(QStringLiteral("T"), 1, 10000, 100, 0, 100);
    transform.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Log, CPropertyManager::kSilent);
    const CTransformation* t = transform.AcquireTransformation();
    struct Case
    {
        double mean;
        float stored;
    };
    for (const Case k : {Case{100.5, 99.9999f}, Case{100.0, 99.9999f}, Case{99.5, 99.5f}, Case{42.0, 42.0f}}) {
        const ProfileCurve curve(Level(k.mean, 0));
        CellTypeDraw c = OneCellType(1, 1);
        c.profiles.push_back({&curve, 1, t});
        ModelEventDrawer drawer({c}, false);
        DrawCounts counts = drawer.MakeCounts();
        Rows rows(10);
        drawer.Draw(rows.Columns(), 0, rows.Count(), counts);
        for (qint32 r = 0; r < rows.Count(); ++r) {
            ASSERT_EQ(rows.T(r, 1), k.stored) << k.mean;
            const float linear = float(t->QuantitatedToLinear(t->InverseTransform(double(k.stored))));
            EXPECT_FLOAT_EQ(rows.C(r, 1), linear) << k.mean;
            EXPECT_EQ(rows.L(r, 1), rows.C(r, 1)) << k.mean;
        }
    }
    transform.ReleaseTransformation();
}

TEST(SynthesisDraws, InverseProfilesDrawFromTheirTableAtTheStatePosition)
{
    struct Table
    {
        std::vector<double> positions;
        static double Draw(void* context, double position)
        {
            static_cast<Table*>(context)->positions.push_back(position);
            return 33.0;
        }
    } table;
    CellTypeDraw c = OneCellType(1, 1);
    c.dynamicRange = 50;
    c.stateResolution = 200;
    ProfileDraw inverse;
    inverse.column = 0;
    inverse.drawFromTable = &Table::Draw;
    inverse.context = &table;
    c.profiles.push_back(inverse);
    ModelEventDrawer drawer({c}, false);
    DrawCounts counts = drawer.MakeCounts();
    Rows rows(500);
    drawer.Draw(rows.Columns(), 0, rows.Count(), counts);
    ASSERT_EQ(table.positions.size(), 500u);
    for (qint32 r = 0; r < rows.Count(); ++r) {
        EXPECT_EQ(rows.T(r, 0), 33.0f);
        // Position = StateResolution x h / StateDynamicRange.
        EXPECT_NEAR(table.positions[size_t(r)], 200.0 * rows.T(r, 3) / 50.0, 1e-3) << r;
    }
}

// --- Branches -------------------------------------------------------------------------------------------

TEST(SynthesisDraws, BranchLinkageTiesTheLaterBranchedProfilesToTheFirstPick)
{
    // Profile 1: main path 10, branch 80 (share 0.3); profile 2: main path 20, branch 60 (share 0.5).
    const ProfileCurve first(Branched(10, 80, 0.3));
    const ProfileCurve second(Branched(20, 60, 0.5));
    struct Case
    {
        double linkage;
        bool branched;  // some profile of the model is branched
    };
    for (const Case k : {Case{1.0, true}, Case{-1.0, true}, Case{0.0, true}, Case{1.0, false}}) {
        CellTypeDraw c = OneCellType(1, 1);
        c.branchLinkage = k.linkage;
        c.profiles.push_back({&first, 0, nullptr});
        c.profiles.push_back({&second, 1, nullptr});
        ModelEventDrawer drawer({c}, k.branched);
        DrawCounts counts = drawer.MakeCounts();
        Rows rows(20000);
        drawer.Draw(rows.Columns(), 0, rows.Count(), counts);
        qint64 firstOnBranch = 0;
        qint64 secondOnBranch = 0;
        qint64 both = 0;
        for (qint32 r = 0; r < rows.Count(); ++r) {
            const float a = rows.T(r, 0);
            const float b = rows.T(r, 1);
            ASSERT_TRUE(a == 10.0f || a == 80.0f) << a;
            ASSERT_TRUE(b == 20.0f || b == 60.0f) << b;
            const bool aBranch = a == 80.0f;
            const bool bBranch = b == 60.0f;
            firstOnBranch += aBranch;
            secondOnBranch += bBranch;
            both += aBranch && bBranch;
            if (!k.branched) {
                ASSERT_FALSE(aBranch || bBranch) << r;
            } else if (k.linkage == 1.0) {
                ASSERT_EQ(aBranch, bBranch) << r;
            } else if (k.linkage == -1.0) {
                ASSERT_NE(aBranch, bBranch) << r;
            }
        }
        const qint64 n = rows.Count();
        if (!k.branched)
            continue;
        EXPECT_NEAR(Share(firstOnBranch, n), 0.3, ShareBound(0.3, n)) << k.linkage;
        if (k.linkage == 0.0) {
            // Independent picks by the second profile's own share.
            EXPECT_NEAR(Share(secondOnBranch, n), 0.5, ShareBound(0.5, n));
            EXPECT_NEAR(Share(both, n), 0.15, ShareBound(0.15, n));
        }
    }
}

// --- From an analysis ----------------------------------------------------------------------------------

TEST(SynthesisDraws, StageDrawsCountTheEventsOfTheStageHoldingTheirState)
{
    // Stage spans on the state-index axis of 10 rows: [0, 4) and [6, 10); 4 .. 6 is no stage's.
    StageCellTypeDraw c;
    c.stateRows = 10;
    c.stageCount = 3;
    c.stages = {{0.0, 4.0, 1, nullptr}, {6.0, 10.0, 2, nullptr}};
    StageEventDrawer drawer({c}, 2);
    DrawCounts counts = drawer.MakeCounts();
    Rows rows(20000);
    drawer.Draw(rows.Columns(), 0, rows.Count(), counts);
    const qint64 n = rows.Count();
    EXPECT_EQ(counts.cellTypes[0], n);
    EXPECT_EQ(counts.stages[0][0], 0);
    EXPECT_NEAR(Share(counts.stages[0][1], n), 0.4, ShareBound(0.4, n));
    EXPECT_NEAR(Share(counts.stages[0][2], n), 0.4, ShareBound(0.4, n));
    // Without statistics trees nothing is written.
    EXPECT_EQ(rows.T(0, 0), -1.0f);
}

TEST(SynthesisDraws, RescalingScalesTheLinearValueAndWritesItBack)
{
    CSmartTransform transform(QStringLiteral("T"), 1, 10000, 100, 0, 100);
    transform.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Log, CPropertyManager::kSilent);
    const CTransformation* t = transform.AcquireTransformation();
    const std::vector<float> drawn = {10.0f, 37.5f, 80.0f};
    for (const double factor : {1.0, 0.5, 1.7}) {
        Rows rows(3);
        for (qint32 r = 0; r < 3; ++r)
            rows.transformed[size_t(r) * Rows::kTransformedColumns + 1] = drawn[size_t(r)];
        RescaleMeasurementColumn(rows.Columns(), 3, 1, *t, factor != 1.0, factor);
        for (qint32 r = 0; r < 3; ++r) {
            const double q = t->InverseTransform(drawn[size_t(r)]) * factor;
            EXPECT_FLOAT_EQ(rows.C(r, 1), float(t->QuantitatedToLinear(q))) << factor;
            EXPECT_EQ(rows.L(r, 1), rows.C(r, 1));
            if (factor == 1.0)
                EXPECT_EQ(rows.T(r, 1), drawn[size_t(r)]);
            else
                EXPECT_FLOAT_EQ(rows.T(r, 1), float(t->Transform(q))) << factor;
            // The other measurement stays as it was.
            EXPECT_EQ(rows.C(r, 0), -1.0f);
        }
    }
    transform.ReleaseTransformation();
}

}  // namespace
