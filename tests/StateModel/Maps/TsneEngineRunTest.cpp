#include "TsneTestSupport.h"

#include "SmartSystem/CIdentificationSystem.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tsnetest;
using T = CSmartTSNE;

std::vector<qint32> ErrorCodes(const std::vector<Packet>& packets)
{
    std::vector<qint32> codes;
    for (const Packet& p : packets)
        if (p.isError)
            codes.push_back(p.errorCode);
    return codes;
}

// --- Threads --------------------------------------------------------------------------------------

TEST(TsneThreads, OptionsGiveTheirThreadCounts)
{
    const std::pair<qint32, qint32> cases[] = {{0, 1}, {1, QThread::idealThreadCount()}, {2, 2}, {3, 4}, {4, 8}, {5, 16}};
    for (const auto& [option, expected] : cases) {
        auto engine = MakeEngine(ClusteredEvents(40, 2, 2, 1), 2, 5, 10);
        engine->SetIntProperty(T::kMultipleProcessorsOptionKey, option, kSilent);
        ASSERT_EQ(engine->Prepare(false), 0);
        EXPECT_EQ(engine->GetIntProperty(T::kNumberOfProcessorsKey), expected) << "option " << option;
    }
}

TEST(TsneThreads, RowsSplitIntoContiguousRanges)
{
    struct Case
    {
        qint32 rows, threads;
        std::vector<std::pair<qint32, qint32>> ranges;
    };
    const Case cases[] = {
        {10, 4, {{0, 1}, {2, 3}, {4, 5}, {6, 9}}},
        {3, 8, {{0, 0}, {1, 1}, {2, 2}}},
        {7, 1, {{0, 6}}},
        {16, 16, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7},
                  {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}}},
        {9, 2, {{0, 3}, {4, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows over " << c.threads);
        T engine;
        engine.SetIntProperty(T::kNumberOfProcessorsKey, c.threads, kSilent);
        CArray2D<qint32> ranges;
        ASSERT_EQ(engine.SplitRows(c.rows, ranges), qint32(c.ranges.size()));
        for (qint32 i = 0; i < ranges.GetRows(); ++i)
            EXPECT_EQ(std::make_pair(ranges.At(i, 0), ranges.At(i, 1)), c.ranges[std::size_t(i)]);
    }
}

struct RunResult
{
    QByteArray y, indices, similarity, qValues;
    std::vector<double> keys;
};

RunResult BuildWith(qint32 option, bool normal, bool multivariate)
{
    // Enough events that several threads grow the descent's tree in subtrees.
    auto engine = MakeEngine(ClusteredEvents(4500, 5, 4, 7), 5, 24, 60);
    engine->SetIntProperty(T::kMultipleProcessorsOptionKey, option, kSilent);
    engine->SetIntProperty(T::kNotificationUpdateIntervalKey, 20, kSilent);
    engine->SetBoolProperty(T::kNormalDistributionKey, normal, kSilent);
    engine->SetBoolProperty(T::kMultidimensionalCauchyKey, multivariate, kSilent);
    engine->SetDoubleProperty(T::kEntropyKey, std::log(15.0), kSilent);
    std::vector<Packet> packets;
    engine->SetProgress(new RecordingProgress(&packets));
    EXPECT_EQ(engine->Run(false), 0);
    RunResult r{Bytes(engine->YData), Bytes(engine->Indices), Bytes(engine->Similarity), Bytes(engine->QValues), {}};
    for (const qint32 key : {T::kFinalErrorKey, T::kInfoLostKey, T::kQtoPRatioKey, T::kR2Key})
        r.keys.push_back(engine->GetDoubleProperty(key));
    return r;
}

TEST(TsneThreads, ResultsAreByteIdenticalForEveryThreadCountAndRun)
{
    for (const auto& [normal, multivariate] : {std::pair{true, false}, std::pair{false, true}}) {
        SCOPED_TRACE(testing::Message() << "normal " << normal << " multivariate " << multivariate);
        const RunResult single = BuildWith(0, normal, multivariate);
        EXPECT_NE(single.keys[0], 0.0);
        for (const qint32 option : {0, 2, 3, 4, 5}) {
            SCOPED_TRACE(testing::Message() << "option " << option);
            const RunResult other = BuildWith(option, normal, multivariate);
            EXPECT_EQ(other.y, single.y);
            EXPECT_EQ(other.indices, single.indices);
            EXPECT_EQ(other.similarity, single.similarity);
            EXPECT_EQ(other.qValues, single.qValues);
            EXPECT_EQ(other.keys, single.keys);
        }
    }
}

TEST(TsneThreads, ASecondRunOfTheSameEngineGivesTheSameMap)
{
    const std::vector<float> events = ClusteredEvents(500, 4, 3, 11);
    auto engine = MakeEngine(events, 4, 20, 40);
    engine->SetIntProperty(T::kMultipleProcessorsOptionKey, 3, kSilent);
    ASSERT_EQ(engine->Run(false), 0);
    const QByteArray first = Bytes(engine->YData);
    Fill(engine->XData, events, 500, 4);  // the build normalised its input in place
    ASSERT_EQ(engine->Run(false), 0);
    EXPECT_EQ(Bytes(engine->YData), first);
}

// --- Errors of a run ---------------------------------------------------------------------------------

TEST(TsneRunErrors, NeighborhoodAsLargeAsTheEventsIsRefused)
{
    for (const qint32 k : {30, 29}) {
        auto engine = MakeEngine(ClusteredEvents(30, 3, 2, 3), 3, k, 20);
        std::vector<Packet> packets;
        engine->SetProgress(new RecordingProgress(&packets));
        const qint32 code = engine->Run(false);
        if (k == 30) {
            EXPECT_EQ(code, 2);
            ASSERT_EQ(ErrorCodes(packets), std::vector<qint32>{2});
            EXPECT_EQ(packets.front().errorText, T::GetErrorText(2));
            EXPECT_TRUE(packets.front().errorText.startsWith(QStringLiteral("Perplexity.")));
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(ErrorCodes(packets).empty());
            EXPECT_EQ(engine->YData.GetRows(), 30);
        }
        EXPECT_FALSE(engine->Running);
    }
}

TEST(TsneRunErrors, NoEventsIsCodeSix)
{
    auto engine = MakeEngine({}, 3, 5, 20);
    std::vector<Packet> packets;
    engine->SetProgress(new RecordingProgress(&packets));
    EXPECT_EQ(engine->Run(false), 6);
    EXPECT_EQ(ErrorCodes(packets), std::vector<qint32>{6});
}

TEST(TsneRunErrors, ASecondRunDuringARunIsRefusedAndTheFirstGoesOn)
{
    const std::vector<float> events = ClusteredEvents(300, 3, 3, 5);
    auto reference = MakeEngine(events, 3, 15, 120);
    ASSERT_EQ(reference->Run(false), 0);

    auto engine = MakeEngine(events, 3, 15, 120);
    std::vector<Packet> packets;
    std::vector<qint32> nested;
    CSmartTSNE* raw = engine.get();
    engine->SetProgress(new RecordingProgress(&packets, [&](const Packet& p) {
        if (!p.isError && p.iteration == 50)
            nested.push_back(raw->Run(false));
    }));
    EXPECT_EQ(engine->Run(false), 0);
    EXPECT_EQ(nested, std::vector<qint32>{8});
    EXPECT_EQ(ErrorCodes(packets), std::vector<qint32>{8});
    EXPECT_EQ(Bytes(engine->YData), Bytes(reference->YData));
    EXPECT_FALSE(engine->Running);
}

TEST(TsneRunErrors, AnInterruptedDescentReportsFourOnceAndNoFurtherProgress)
{
    auto engine = MakeEngine(ClusteredEvents(200, 3, 2, 9), 3, 12, 300);
    std::vector<Packet> packets;
    CSmartTSNE* raw = engine.get();
    engine->SetProgress(new RecordingProgress(&packets, [&](const Packet& p) {
        if (!p.isError && p.iteration == 100)
            raw->Interrupted = true;
    }));
    EXPECT_EQ(engine->Run(false), 4);
    ASSERT_FALSE(packets.empty());
    EXPECT_TRUE(packets.back().isError);
    EXPECT_EQ(packets.back().errorCode, 4);
    EXPECT_EQ(ErrorCodes(packets), std::vector<qint32>{4});
    EXPECT_EQ(packets[packets.size() - 2].iteration, 100);
    // The map is kept as far as it got.
    EXPECT_EQ(engine->YData.GetRows(), 200);
}

TEST(TsneRunErrors, AnAbortBeforeTheBuildReportsFour)
{
    auto engine = MakeEngine(ClusteredEvents(100, 3, 2, 9), 3, 12, 50);
    std::vector<Packet> packets;
    engine->SetProgress(new RecordingProgress(&packets));
    SetUserAbort();
    const qint32 code = engine->Run(false);
    ResetUserAbort();
    EXPECT_EQ(code, 4);
    EXPECT_EQ(ErrorCodes(packets), std::vector<qint32>{4});
    EXPECT_TRUE(engine->Interrupted);
}

// An engine whose status messages set the user-abort flag (at the first one, in the similarity phase).
class AbortingEngine : public CSmartTSNE
{
public:
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        static constexpr qint64 kStatusBarRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));
        if (id == kStatusBarRequest && armed) {
            armed = false;
            SetUserAbort();
        }
        return CSmartTSNE::ProcessRequest(sender, id, packet);
    }
    bool armed = true;
};

TEST(TsneRunErrors, AnInterruptedSimilarityPhaseReportsFourThenThree)
{
    CDumbObject::ResetWellKnownObjects();
    AbortingEngine engine;
    engine.CreateChildren();
    Fill(engine.XData, ClusteredEvents(100, 3, 2, 9), 100, 3);
    engine.SetIntProperty(T::kNeighborhoodSizeKey, 10, kSilent);
    engine.SetBoolProperty(T::kRandomInitializationKey, true, kSilent);
    std::vector<Packet> packets;
    engine.SetProgress(new RecordingProgress(&packets));
    const qint32 code = engine.Run(false);
    ResetUserAbort();
    ASSERT_FALSE(engine.armed) << "no status message was shown";
    EXPECT_EQ(code, 3);
    EXPECT_EQ(ErrorCodes(packets), (std::vector<qint32>{4, 3}));
    EXPECT_TRUE(std::none_of(packets.begin(), packets.end(), [](const Packet& p) { return !p.isError; }));
}

TEST(TsneRunErrors, AnEngineDeletedDuringARunEndsItWithoutBeingTouched)
{
    auto* engine = MakeEngine(ClusteredEvents(150, 3, 2, 2), 3, 10, 200).release();
    std::vector<Packet> packets;
    engine->SetProgress(new RecordingProgress(&packets, [&](const Packet& p) {
        if (!p.isError && p.iteration == 50)
            delete engine;
    }));
    EXPECT_EQ(engine->Run(false), 4);
    EXPECT_EQ(packets.back().iteration, 50);
}

// --- Start layout ---------------------------------------------------------------------------------

TEST(TsneStart, RandomStartIsSeededCentredAndScaled)
{
    const std::vector<float> events = ClusteredEvents(400, 3, 2, 4);
    auto a = MakeEngine(events, 3, 10, 1);
    auto b = MakeEngine(events, 3, 10, 1);
    ASSERT_EQ(a->Prepare(false), 0);
    ASSERT_EQ(b->Prepare(false), 0);
    EXPECT_EQ(Bytes(a->YData), Bytes(b->YData));
    double mean[2] = {0, 0};
    double square = 0;
    for (int i = 0; i < 400; ++i)
        for (int k = 0; k < 2; ++k) {
            mean[k] += a->YData.At(i, k) / 400.0;
            square += double(a->YData.At(i, k)) * a->YData.At(i, k) / 800.0;
        }
    EXPECT_NEAR(mean[0], 0.0, 1e-9);
    EXPECT_NEAR(mean[1], 0.0, 1e-9);
    EXPECT_NEAR(std::sqrt(square), 1e-4, 2e-5);  // standard normal deviates times the spot size
    // Another seed gives another start.
    b->SetIntProperty(T::kRandSeedKey, 5, kSilent);
    Fill(b->XData, events, 400, 3);
    ASSERT_EQ(b->Prepare(false), 0);
    EXPECT_NE(Bytes(a->YData), Bytes(b->YData));
}

TEST(TsneStart, ACallerLayoutIsKeptAndOneOfAnotherShapeReplaced)
{
    const std::vector<float> events = ClusteredEvents(50, 3, 2, 4);
    auto engine = MakeEngine(events, 3, 10, 1);
    engine->SetBoolProperty(T::kRandomInitializationKey, false, kSilent);
    std::vector<float> start(100);
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = float(i) * 0.01f;
    Fill(engine->YData, start, 50, 2);
    ASSERT_EQ(engine->Prepare(false), 0);
    EXPECT_EQ(engine->YData.At(7, 1), start[15]);
    Fill(engine->XData, events, 50, 3);
    Fill(engine->YData, start, 25, 4);
    ASSERT_EQ(engine->Prepare(false), 0);
    EXPECT_EQ(engine->YData.GetRows(), 50);
    EXPECT_EQ(engine->YData.GetCols(), 2);
    EXPECT_LT(std::fabs(engine->YData.At(7, 1)), 0.01f);
}

TEST(TsneStart, GaussianRandomHasUnitSpread)
{
    zv::tsne::SeedRandom(1709);
    double sum = 0, square = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double v = CSmartTSNE::GaussianRandom();
        sum += v;
        square += v * v;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.03);
    EXPECT_NEAR(square / n, 1.0, 0.03);
}

}  // namespace
