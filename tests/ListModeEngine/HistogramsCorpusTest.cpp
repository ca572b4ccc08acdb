// Region states and a gated histogram over a real file of the shared corpus: the bits and the
// counts the engine computes equal the test's own containment and binning of the transformed
// values the store holds.

#include "ListModeEngine/EngineTestSupport.h"

#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "ListModeEngine/CAllHistogramsData.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "Analysis/CRegionDefinition.h"
#include "support/FcsCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zvtest;

namespace {

const QString kSaeys = QStringLiteral("cytoflow__cytoflow/docs/examples-basic/data/Saeys_11.fcs");

struct Point
{
    double x, y;
};

// Even-odd rule by casting a ray towards +x: an edge counts when it straddles the point's height
// (lower end included, upper end excluded) and meets the ray right of the point.
bool InsidePolygon(const std::vector<Point>& polygon, double x, double y)
{
    int crossings = 0;
    for (size_t k = 0; k < polygon.size(); ++k) {
        Point a = polygon[k];
        Point b = polygon[(k + 1) % polygon.size()];
        if (a.y > b.y)
            std::swap(a, b);
        if (!(a.y <= y && y < b.y))
            continue;
        const double at = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (at > x)
            ++crossings;
    }
    return crossings % 2 == 1;
}

std::pair<double, double> FiniteRange(const std::vector<float>& values)
{
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const float v : values)
        if (std::isfinite(v))
            low = std::min(low, double(v)), high = std::max(high, double(v));
    return {low, high};
}

}  // namespace

TEST(HistogramsCorpus, RegionBitsAndAGatedPlaneFollowTheStoredTransformedValues)
{
    ZV_REQUIRE_FCS_CORPUS();
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = owner.engine;
    engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, CPropertyManager::kSilent);
    TestFile data;
    ASSERT_TRUE(data.OpenPath(FcsCorpusPath(kSaeys)));
    engine->SetDataSetObject(data.dataSet.get());
    ASSERT_TRUE(engine->ProcessAllPackets());
    CSmartListMode* store = engine->GetStore();
    const qint32 rows = store->GetUsedRows();
    ASSERT_GT(rows, 1000);
    CTransformedParamGroup* transformed = engine->GetTransformedParamGroup();
    ASSERT_GE(transformed->GetChildCount(), 3);

    // An interval on parameter 2 and a concave pentagon on parameters 0 and 1, both placed by
    // the values' own ranges.
    const qint32 p = 0, q = 1, r = 2;
    const std::vector<float> xs = StoreColumn(store, "Transformed", p);
    const std::vector<float> ys = StoreColumn(store, "Transformed", q);
    const std::vector<float> zs = StoreColumn(store, "Transformed", r);
    const auto [xLow, xHigh] = FiniteRange(xs);
    const auto [yLow, yHigh] = FiniteRange(ys);
    const auto [zLow, zHigh] = FiniteRange(zs);
    const double intervalLow = zLow + 0.31 * (zHigh - zLow), intervalHigh = zLow + 0.62 * (zHigh - zLow);
    std::vector<Point> polygon;
    for (const auto& [fx, fy] : std::vector<std::pair<double, double>>{
             {0.12, 0.09}, {0.87, 0.21}, {0.47, 0.43}, {0.81, 0.88}, {0.23, 0.71}})
        polygon.push_back({xLow + fx * (xHigh - xLow), yLow + fy * (yHigh - yLow)});

    auto* regions = dynamic_cast<CRegionStateGroup*>(engine->GetChild(QStringLiteral("RegionStateGroup")));
    ASSERT_NE(regions, nullptr);
    {
        CRegionDefinition interval;
        interval.SetParameters({r});
        CMatrix<double> ends(2, 2);
        ends[0][0] = intervalHigh;  // either order
        ends[1][0] = intervalLow;
        interval.SetVertices(ends);
        regions->AddRegionState(QStringLiteral("R1"), interval, true);
        CRegionDefinition shape;
        shape.SetParameters({p, q});
        CMatrix<double> vertices(int(polygon.size()), 2);
        for (int k = 0; k < int(polygon.size()); ++k)
            vertices[k][0] = polygon[size_t(k)].x, vertices[k][1] = polygon[size_t(k)].y;
        shape.SetVertices(vertices);
        shape.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 1e9, CPropertyManager::kSilent);
        regions->AddRegionState(QStringLiteral("R2"), shape, true);
    }
    auto* histograms = dynamic_cast<CAllHistogramsData*>(engine->GetAllHistogramsData());
    ASSERT_NE(histograms, nullptr);
    constexpr int kX = 64, kY = 48;
    auto* plane = new CData(kX, kY, 1);
    plane->SetIntProperty(CData::kXParameterKey, p, CPropertyManager::kNotifyAlways);
    plane->SetIntProperty(CData::kYParameterKey, q, CPropertyManager::kNotifyAlways);
    plane->SetIntProperty(CData::kGateModeKey, CData::kRegionEvents, CPropertyManager::kSilent);
    plane->SetIntProperty(CData::kRegionGateIndexKey, 1, CPropertyManager::kSilent);
    histograms->AddChild(plane);

    // The new states and the new histogram are flagged: re-running the stored rows fills them.
    engine->ProcessCurrentPacket();

    // The axes span the transformed values of each parameter's display range.
    const auto axis = [transformed](qint32 parameter, int bins) {
        auto* column = dynamic_cast<CTransformedParam*>(transformed->GetChildren().at(parameter));
        const CTransformation* t = column->GetTransform().AcquireTransformation();
        const double low = t->transformedLow, factor = bins / (t->transformedHigh - t->transformedLow);
        column->GetTransform().ReleaseTransformation();
        return std::pair{low, factor};
    };
    const auto [xAxisLow, xFactor] = axis(p, kX);
    const auto [yAxisLow, yFactor] = axis(q, kY);

    std::vector<double> expected(size_t(kX) * kY, 0.0);
    int inInterval = 0, inPolygon = 0;
    CRowColumn::RowTable table = store->LockData();
    ASSERT_NE(table, nullptr);
    const qint32 bits = store->GetRegionStatesIndex();
    for (qint32 row = 0; row < rows; ++row) {
        const double z = zs[size_t(row)];
        const bool interval = intervalLow <= z && z < intervalHigh;
        const bool inside = InsidePolygon(polygon, xs[size_t(row)], ys[size_t(row)]);
        ASSERT_EQ(CRowColumn::GetBit(store, table, row, bits, 0), interval) << "row " << row << " value " << z;
        ASSERT_EQ(CRowColumn::GetBit(store, table, row, bits, 1), inside)
            << "row " << row << " at " << xs[size_t(row)] << ", " << ys[size_t(row)];
        inInterval += interval;
        inPolygon += inside;
        if (!inside)
            continue;
        const double bx = (xs[size_t(row)] - xAxisLow) * xFactor;
        const double by = (ys[size_t(row)] - yAxisLow) * yFactor;
        if (bx >= 0 && bx < kX && by >= 0 && by < kY)
            expected[size_t(int(bx)) * kY + size_t(int(by))] += 1;
    }
    store->UnlockData();
    // Both regions hold a real share of the events, so the comparison means something.
    EXPECT_GT(inInterval, rows / 50);
    EXPECT_GT(inPolygon, rows / 50);
    EXPECT_LT(inPolygon, rows);

    double binned = 0;
    for (const double count : expected)
        binned += count;
    EXPECT_GT(binned, inPolygon / 2) << "most of the polygon's events lie on the plane";
    const std::vector<double> counts(plane->GetValues(), plane->GetValues() + plane->GetElementCount());
    EXPECT_EQ(counts, expected);
    EXPECT_FALSE(plane->GetBoolProperty(CData::kUpdateFlagKey));
}
