// The event pass the profile graph's layers share: against the separate walks each layer made
// (counting, then collecting and sampling; binning the contour grid; binning the heat map), on
// rows with unclassified, foreign, out-of-range and unreadable identifiers.

#include "Transforms/CTransformation.h"
#include "StateModel/Renderers/DotSampling.h"
#include "StateModel/Renderers/ProfileEventPass.h"
#include "StateModel/Renderers/SharedEventPass.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

namespace {

using namespace zv::profile;

constexpr int kRowWidth = 7;  // floats per row: id, state, value, colour, zone, two others
const EventColumns kColumns{0, 1, 2, 3, 4};

struct SeededRows
{
    std::vector<float> data;
    qint32 count = 0;

    explicit SeededRows(qint32 n, unsigned seed) : data(size_t(n) * kRowWidth), count(n)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<float> anywhere(-5.0f, 105.0f);
        const float odd[] = {-1.0f, 9.0f, 4.7f, std::numeric_limits<float>::quiet_NaN(), 70000.0f};
        for (qint32 r = 0; r < n; ++r) {
            float* row = At(r);
            const unsigned pick = generator() % 20;
            row[0] = pick < 15 ? float(pick % 4) : odd[pick - 15];
            row[1] = anywhere(generator);
            row[2] = anywhere(generator);
            const quint32 colour = 0xFF000000u | (generator() & 0xFFFFFFu);
            std::memcpy(&row[3], &colour, sizeof colour);
            row[4] = float(generator() % 5);
        }
    }
    float* At(qint32 r) { return data.data() + size_t(r) * kRowWidth; }
    EventRows View() const
    {
        return {reinterpret_cast<const quint8*>(data.data()), qsizetype(kRowWidth * sizeof(float)), count, count};
    }
};

// A linear axis of 0 .. 100 whose transform maps onto 0 .. range (the identity for range 100).
CTransformation Axis(double factor3, double range = 100)
{
    CTransformation t;
    t.type = CTransformation::Linear;
    t.maxLinear = t.highLinear = t.maxQuant = t.highQuant = t.transformedHigh = 100;
    t.maxTransform = range;
    t.lowScale3 = 0;
    t.highScale3 = 99;
    t.scaleFactor3 = factor3;
    t.PrepareKernels();
    return t;
}

// The identifier as the layers read it.
qint32 IdOf(const float* row)
{
    return qint16(qint32(row[0]));
}

// The layers' own walks, one request at a time.
struct Separate
{
    std::vector<qint64> counts;
    std::vector<std::vector<EventDot>> dots;
    std::vector<std::vector<quint32>> contour, heat;
    std::vector<std::array<double, 4>> bounds;

    Separate(SeededRows& rows, const EventPassRequest& request, const CTransformation& x, const CTransformation& y)
    {
        const size_t n = request.ids.size();
        counts.assign(n, 0);
        dots.assign(n, {});
        contour.assign(n, {});
        heat.assign(n, {});
        bounds.assign(n, {100, 0, 100, 0});
        for (qint32 r = 0; r < rows.count; ++r) {
            const qint32 id = IdOf(rows.At(r));
            if (id >= 0 && id < qint32(n))
                ++counts[size_t(id)];
        }
        for (size_t id = 0; id < n; ++id) {
            const IdentifierRequest& want = request.ids[id];
            if (want.contourGrid)
                contour[id].assign(kGridSize * kGridSize, 0);
            if (want.heatGrid)
                heat[id].assign(kGridSize * kGridSize, 0);
            for (qint32 r = 0; r < rows.count; ++r) {
                const float* row = rows.At(r);
                if (IdOf(row) != qint32(id))
                    continue;
                const float state = request.stability ? float(r) * 100.0f / float(rows.count) : row[1];
                if (want.collect) {
                    quint32 colour = 0;
                    std::memcpy(&colour, &row[3], sizeof colour);
                    dots[id].push_back({state, row[2], colour, qint16(id), qint16(row[4])});
                    bounds[id] = {std::min(bounds[id][0], double(state)), std::max(bounds[id][1], double(state)),
                                  std::min(bounds[id][2], double(row[2])), std::max(bounds[id][3], double(row[2]))};
                }
                if (want.contourGrid) {
                    const double gx = request.transformedStates ? x.TransformedToScale3(row[1]) : x.LinearToScale3(row[1]);
                    const double gy = y.TransformedToScale3(row[2]);
                    // Truncated toward zero: a position between -1 and 0 is in cell 0.
                    if (gx > -1 && gy > -1 && gx < kGridSize && gy < kGridSize)
                        ++contour[id][size_t(int(gx)) * kGridSize + size_t(int(gy))];
                }
                if (want.heatGrid) {
                    const int column = int(request.transformedStates ? x.TransformedToScale3(state)
                                                                     : x.LinearToScale3(state));
                    const int line = int(y.TransformedToScale3(row[2]));
                    if (column >= 0 && column < kGridSize && line >= 0 && line < kGridSize)
                        ++heat[id][size_t(line) * kGridSize + size_t(column)];
                }
            }
            if (want.collect && want.wanted >= 0)
                zv::dots::SampleSystematically(dots[id], want.wanted);
        }
    }
};

bool SameDots(const std::vector<EventDot>& a, const std::vector<EventDot>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tie(a[i].state, a[i].value, a[i].color, a[i].cellTypeId, a[i].zoneId) !=
            std::tie(b[i].state, b[i].value, b[i].color, b[i].cellTypeId, b[i].zoneId))
            return false;
    return true;
}

void ExpectEqual(const std::vector<IdentifierResult>& results, const Separate& expected,
                 const EventPassRequest& request)
{
    ASSERT_EQ(results.size(), request.ids.size());
    for (size_t id = 0; id < results.size(); ++id) {
        SCOPED_TRACE(testing::Message() << "identifier " << id);
        const IdentifierResult& result = results[id];
        EXPECT_EQ(result.eventCount, expected.counts[id]);
        EXPECT_TRUE(SameDots(result.dots, expected.dots[id]));
        EXPECT_EQ(result.contourCounts, expected.contour[id]);
        EXPECT_EQ(result.heatCounts, expected.heat[id]);
        // Bounds where asked for, else the empty bounds.
        const bool bounded = request.ids[id].collect && request.ids[id].bounds;
        const std::array<double, 4> bounds = bounded ? expected.bounds[id] : std::array<double, 4>{100, 0, 100, 0};
        EXPECT_EQ(result.minState, bounds[0]);
        EXPECT_EQ(result.maxState, bounds[1]);
        EXPECT_EQ(result.minValue, bounds[2]);
        EXPECT_EQ(result.maxValue, bounds[3]);
    }
}

// The dots' request (own 2 and unclassified collected, 3 all shown, heat of 2, bounds of 2 and 3)
// and the contours' (grids of 2 and 3), as the two layers of one refresh make them.
EventPassRequest DotsRequest(qint64 wanted, bool stability)
{
    EventPassRequest request;
    request.ids.resize(4);
    request.ids[0] = {true, wanted, false, false, false};
    request.ids[2] = {true, wanted, false, true, true};
    request.ids[3] = {true, -1, false, false, true};
    request.stability = stability;
    return request;
}

EventPassRequest ContoursRequest()
{
    EventPassRequest request;
    request.ids.resize(4);
    request.ids[2].contourGrid = true;
    request.ids[3].contourGrid = true;
    return request;
}

EventPassRequest BothOf(const EventPassRequest& a, const EventPassRequest& b)
{
    EventPassRequest merged = a;
    merged.Merge(b);
    return merged;
}

}  // namespace

TEST(ProfileEventPass, OnePassEqualsTheSeparateWalks)
{
    // An X transform that doubles, so states read as transformed values bin elsewhere; and a
    // logarithmic one, whose states go through the transformation's column call.
    const CTransformation doubling = Axis(0.99, 200), y = Axis(0.97);
    CTransformation logarithmic = Axis(0.99);
    logarithmic.type = CTransformation::Log;
    logarithmic.decades = 2;
    logarithmic.PrepareKernels();
    for (const CTransformation* xAxis : {&doubling, static_cast<const CTransformation*>(&logarithmic)}) {
        SCOPED_TRACE(xAxis == &doubling ? "linear X" : "logarithmic X");
        const CTransformation& x = *xAxis;
        struct Case
        {
            qint32 rows;
            qint64 wanted;
            bool stability;
            bool transformedStates = false;
        };
        // Sampled below, at and above the set sizes; none wanted; the row-order states; a store of
        // one row and of no rows; states that are transformed values already.
        for (const Case& k : {Case{20000, 1000, false}, Case{20000, 0, false}, Case{20000, 100000, false},
                              Case{9001, 337, true}, Case{1, 5, false}, Case{0, 5, false}, Case{20000, 1000, false, true}}) {
            SCOPED_TRACE(testing::Message() << k.rows << " rows, " << k.wanted << " wanted"
                                            << (k.stability ? ", stability" : "")
                                            << (k.transformedStates ? ", transformed states" : ""));
            SeededRows rows(k.rows, unsigned(k.rows + k.wanted));
            EventPassRequest dots = DotsRequest(k.wanted, k.stability);
            EventPassRequest contours = ContoursRequest();
            dots.transformedStates = contours.transformedStates = k.transformedStates;
            EventPassRequest both = dots;
            ASSERT_TRUE(both.Merge(contours));
            EXPECT_TRUE(both.Covers(dots));
            EXPECT_TRUE(both.Covers(contours));
            std::vector<IdentifierResult> results;
            RunEventPass(rows.View(), kColumns, both, &x, &y, results);
            ExpectEqual(results, Separate(rows, both, x, y), both);
            // Each request alone gives what the shared one gave it.
            for (const EventPassRequest* alone : {&dots, &contours}) {
                std::vector<IdentifierResult> own;
                RunEventPass(rows.View(), kColumns, *alone, &x, &y, own);
                ExpectEqual(own, Separate(rows, *alone, x, y), *alone);
                for (size_t id = 0; id < own.size(); ++id) {
                    EXPECT_EQ(own[id].eventCount, results[id].eventCount);
                    if (alone->ids[id].collect) {
                        EXPECT_TRUE(SameDots(own[id].dots, results[id].dots));
                    }
                    if (alone->ids[id].contourGrid) {
                        EXPECT_EQ(own[id].contourCounts, results[id].contourCounts);
                    }
                }
            }
        }
    }
}

TEST(ProfileEventPass, GridCellsTruncateTowardZeroAtBothEdges)
{
    // Unit axes: a value is its own position on the third scale range.
    const CTransformation x = Axis(1.0), y = Axis(1.0);
    ASSERT_EQ(x.LinearToScale3(-0.5), -0.5);
    ASSERT_EQ(x.TransformedToScale3(99.5), 99.5);
    const float below = -0.5f, top = std::nextafter(100.0f, 0.0f), mid = 50.5f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // State, value: just below 0 and just inside the top edge are counted, -1 and 100 are not.
    const float positions[][2] = {{below, mid}, {mid, below}, {top, mid}, {mid, top}, {below, top},
                                  {-1.0f, mid}, {mid, -1.0f}, {100.0f, mid}, {mid, 100.0f}, {nan, mid}};
    SeededRows rows(qint32(std::size(positions)), 1);
    for (qint32 r = 0; r < rows.count; ++r) {
        rows.At(r)[0] = 1;
        rows.At(r)[1] = positions[r][0];
        rows.At(r)[2] = positions[r][1];
    }
    for (const bool transformedStates : {false, true}) {
        SCOPED_TRACE(transformedStates ? "transformed states" : "linear states");
        EventPassRequest request;
        request.transformedStates = transformedStates;
        request.ids.resize(2);
        request.ids[1] = {true, -1, true, true, false};
        std::vector<IdentifierResult> results;
        RunEventPass(rows.View(), kColumns, request, &x, &y, results);
        ASSERT_EQ(results.size(), 2u);
        const std::vector<quint32>& contour = results[1].contourCounts;
        const std::vector<quint32>& heat = results[1].heatCounts;
        ASSERT_EQ(contour.size(), size_t(kGridSize * kGridSize));
        ASSERT_EQ(heat.size(), contour.size());
        // Contour cells are (x, y) = x x 100 + y, heat cells row x 100 + column.
        const auto contourAt = [&](int cx, int cy) { return contour[size_t(cx * kGridSize + cy)]; };
        const auto heatAt = [&](int cx, int cy) { return heat[size_t(cy * kGridSize + cx)]; };
        for (const auto& [cx, cy] : {std::pair{0, 50}, std::pair{50, 0}, std::pair{99, 50}, std::pair{50, 99},
                                     std::pair{0, 99}}) {
            EXPECT_EQ(contourAt(cx, cy), 1u) << cx << ", " << cy;
            EXPECT_EQ(heatAt(cx, cy), 1u) << cx << ", " << cy;
        }
        quint64 contourTotal = 0, heatTotal = 0;
        for (size_t cell = 0; cell < contour.size(); ++cell) {
            contourTotal += contour[cell];
            heatTotal += heat[cell];
        }
        EXPECT_EQ(contourTotal, 5u);
        EXPECT_EQ(heatTotal, 5u);
        EXPECT_EQ(results[1].eventCount, rows.count);
    }
    EXPECT_EQ(GridCell(-0.5), 0);
    EXPECT_EQ(GridCell(0.0), 0);
    EXPECT_EQ(GridCell(99.9), 99);
    EXPECT_EQ(GridCell(100.0), -1);
    EXPECT_EQ(GridCell(-1.0), -1);
    EXPECT_EQ(GridCell(std::nan("")), -1);
}

TEST(ProfileEventPass, KeptScratchAndResultsCarryNothingIntoTheNextPass)
{
    // One scratch and one result list through passes over other rows and other requests: each
    // pass gives what a pass of its own gives.
    const CTransformation x = Axis(0.99), y = Axis(0.97);
    EventPassScratch scratch;
    std::vector<IdentifierResult> results;
    SeededRows large(30000, 11), small(700, 12);
    EventPassRequest sampledOnly = DotsRequest(40, false);
    for (IdentifierRequest& want : sampledOnly.ids)
        want.bounds = false;
    const EventPassRequest steps[] = {BothOf(DotsRequest(500, false), ContoursRequest()), sampledOnly,
                                      ContoursRequest(), DotsRequest(-1, true)};
    for (const EventPassRequest& request : steps) {
        for (SeededRows* rows : {&large, &small}) {
            SCOPED_TRACE(testing::Message() << rows->count << " rows");
            RunEventPass(rows->View(), kColumns, request, &x, &y, results, scratch);
            ExpectEqual(results, Separate(*rows, request, x, y), request);
        }
    }
}

TEST(ProfileEventPass, BoundsAskedForOnlyInTheSharedRequest)
{
    EventPassRequest plain = DotsRequest(100, false);
    EventPassRequest bounded = plain;
    plain.ids[2].bounds = false;
    EXPECT_TRUE(bounded.Covers(plain));
    EXPECT_FALSE(plain.Covers(bounded));
    ASSERT_TRUE(plain.Merge(bounded));
    EXPECT_TRUE(plain.ids[2].bounds);
}

TEST(ProfileEventPass, ManyIdentifiersWalkTheRowsAgain)
{
    // More identifiers than a scratch byte holds: the sampling reads the identifiers from the rows.
    SeededRows rows(5000, 3);
    for (qint32 r = 0; r < rows.count; ++r)
        rows.At(r)[0] = float(r % 400);
    EventPassRequest request;
    request.ids.resize(400);
    request.ids[0] = {true, 3, false, false};
    request.ids[299] = {true, -1, false, false};
    // Grids binned from the identifiers as integers, not as bytes.
    request.ids[300] = {false, -1, true, true, false};
    const CTransformation x = Axis(0.99), y = Axis(0.99);
    std::vector<IdentifierResult> results;
    RunEventPass(rows.View(), kColumns, request, &x, &y, results);
    ExpectEqual(results, Separate(rows, request, x, y), request);
    EXPECT_EQ(results[299].dots.size(), 12u);  // rows 299, 699 ... 4699
}

TEST(ProfileEventPass, RequestsThatCannotShareAreNotMerged)
{
    EventPassRequest a = DotsRequest(100, false);
    EXPECT_FALSE(a.Merge(DotsRequest(50, false)));
    EXPECT_FALSE(a.Merge(DotsRequest(100, true)));
    EXPECT_EQ(a, DotsRequest(100, false));
    EXPECT_FALSE(a.Covers(DotsRequest(100, true)));
    EXPECT_FALSE(ContoursRequest().Covers(a));
    // States read as transformed values bin elsewhere: such a request neither joins nor stands
    // for one that maps them.
    EventPassRequest transformed = ContoursRequest();
    transformed.transformedStates = true;
    EXPECT_FALSE(transformed.Covers(ContoursRequest()));
    EXPECT_FALSE(ContoursRequest().Covers(transformed));
    EventPassRequest plain = ContoursRequest();
    EXPECT_FALSE(plain.Merge(transformed));
    EXPECT_EQ(plain, ContoursRequest());
}

TEST(SharedEventPass, OneRunPerRoundAndAgainWhenTheRowsOrTheRoundChange)
{
    const CTransformation x = Axis(0.99), y = Axis(0.99);
    SeededRows rows(3000, 11);
    CSharedEventPass shared;
    const EventPassRequest dots = DotsRequest(100, false), contours = ContoursRequest();
    CSharedEventPass::Source source{rows.View(), kColumns, 7};
    const int dotsLayer = 0, contoursLayer = 0;
    // One refresh: both prepare, both take the same run.
    shared.Request(&dotsLayer, dots);
    shared.Request(&contoursLayer, contours);
    const std::vector<IdentifierResult> first = shared.Results(&dotsLayer, source, dots, &x, &y);
    EXPECT_EQ(shared.Results(&contoursLayer, source, contours, &x, &y)[2].contourCounts, first[2].contourCounts);
    EXPECT_EQ(shared.GetRunCount(), 1);
    // The next refresh runs again, over rows rewritten in place.
    rows.At(0)[0] = 2;
    rows.At(0)[1] = 50;
    rows.At(0)[2] = 50;
    shared.Request(&dotsLayer, dots);
    shared.Request(&contoursLayer, contours);
    const std::vector<IdentifierResult>& second = shared.Results(&dotsLayer, source, dots, &x, &y);
    EXPECT_EQ(shared.GetRunCount(), 2);
    ExpectEqual(second, Separate(rows, BothOf(dots, contours), x, y), BothOf(dots, contours));
    // An event pass without a prepare pass before it, or over other rows, runs again.
    shared.Results(&dotsLayer, source, dots, &x, &y);
    EXPECT_EQ(shared.GetRunCount(), 3);
    source.signature = 8;
    shared.Results(&contoursLayer, source, contours, &x, &y);
    EXPECT_EQ(shared.GetRunCount(), 4);
}

namespace {

// Whether two results are the same bit for bit (a bound of -0 is not one of +0).
void ExpectSameBits(const std::vector<IdentifierResult>& results, const std::vector<IdentifierResult>& expected)
{
    ASSERT_EQ(results.size(), expected.size());
    const auto bits = [](const IdentifierResult& r) {
        std::array<quint64, 4> out{};
        const double bounds[] = {r.minState, r.maxState, r.minValue, r.maxValue};
        std::memcpy(out.data(), bounds, sizeof bounds);
        return out;
    };
    const auto dotBytes = [](const std::vector<EventDot>& dots) {
        std::vector<std::array<quint32, 4>> out(dots.size());
        for (size_t i = 0; i < dots.size(); ++i) {
            std::memcpy(&out[i][0], &dots[i].state, 4);
            std::memcpy(&out[i][1], &dots[i].value, 4);
            out[i][2] = dots[i].color;
            out[i][3] = quint32(quint16(dots[i].cellTypeId)) << 16 | quint16(dots[i].zoneId);
        }
        return out;
    };
    for (size_t id = 0; id < results.size(); ++id) {
        SCOPED_TRACE(testing::Message() << "identifier " << id);
        EXPECT_EQ(results[id].eventCount, expected[id].eventCount);
        EXPECT_EQ(bits(results[id]), bits(expected[id]));
        EXPECT_EQ(dotBytes(results[id].dots), dotBytes(expected[id].dots));
        EXPECT_EQ(results[id].contourCounts, expected[id].contourCounts);
        EXPECT_EQ(results[id].heatCounts, expected[id].heatCounts);
    }
}

}  // namespace

TEST(ProfileEventPass, TheSameResultsOnAnyNumberOfWorkers)
{
    // Enough rows for several parts at every count of workers, the last block a short one.  States
    // and values below 0 are made positive in the first half of the rows and zeros of either sign,
    // row by row, in the second: which zero a lower bound keeps depends on the order in which the
    // walk meets the rows, so it shows whether the parts were cut and joined as one walk goes.
    constexpr qint32 kRows = 300007;
    SeededRows rows(kRows, 77);
    SeededRows many(kRows, 78);
    for (SeededRows* set : {&rows, &many})
        for (qint32 r = 0; r < kRows; ++r) {
            float* row = set->At(r);
            if (set == &many)
                row[0] = float((r * 7) % 400);
            for (const int column : {1, 2})
                if (row[column] < 0)
                    row[column] = r < kRows / 2                                 ? 1.0f - row[column]
                                  : ((quint32(r) * 2654435761u) >> 13) & 1 ? -0.0f
                                                                           : 0.0f;
        }
    const CTransformation linear = Axis(0.99), y = Axis(0.97);
    CTransformation logarithmic = Axis(0.99);
    logarithmic.type = CTransformation::Log;
    logarithmic.decades = 2;
    logarithmic.PrepareKernels();
    EventPassRequest transformed = BothOf(DotsRequest(2000, false), ContoursRequest());
    transformed.transformedStates = true;
    EventPassRequest manyIds;
    manyIds.ids.resize(400);
    manyIds.ids[0] = {true, 50, false, true, true};
    manyIds.ids[7] = {true, -1, true, false, true};
    manyIds.ids[301] = {false, -1, true, true, false};
    struct Case
    {
        const char* name;
        SeededRows* rows;
        EventPassRequest request;
        const CTransformation* x;
    };
    const Case cases[] = {
        {"dots and contours", &rows, BothOf(DotsRequest(3000, false), ContoursRequest()), &linear},
        {"logarithmic X", &rows, BothOf(DotsRequest(3000, false), ContoursRequest()), &logarithmic},
        {"row-order states", &rows, BothOf(DotsRequest(-1, true), ContoursRequest()), &linear},
        {"transformed states", &rows, transformed, &linear},
        {"contours alone", &rows, ContoursRequest(), &linear},
        {"many identifiers", &many, manyIds, &linear},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<IdentifierResult> alone;
        EventPassScratch scratch;
        RunEventPass(k.rows->View(), kColumns, k.request, k.x, &y, alone, scratch, 1);
        ExpectEqual(alone, Separate(*k.rows, k.request, *k.x, y), k.request);
        for (const qint32 workers : {2, 3, 8, 16}) {
            SCOPED_TRACE(testing::Message() << workers << " workers");
            // Results and scratch kept from the pass before, as the shared pass keeps them.
            std::vector<IdentifierResult> results;
            RunEventPass(k.rows->View(), kColumns, k.request, k.x, &y, results, scratch, workers);
            ExpectSameBits(results, alone);
        }
    }
    // The shared pass runs on the workers it is given, to the same results.
    CSharedEventPass shared;
    const EventPassRequest both = BothOf(DotsRequest(3000, false), ContoursRequest());
    const CSharedEventPass::Source source{rows.View(), kColumns, 1};
    const int layer = 0;
    std::vector<IdentifierResult> alone;
    RunEventPass(rows.View(), kColumns, both, &linear, &y, alone);
    shared.SetWorkers(8);
    EXPECT_EQ(shared.GetWorkers(), 8);
    ExpectSameBits(shared.Results(&layer, source, both, &linear, &y), alone);
}
