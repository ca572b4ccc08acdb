// The random-pick benchmarks of the model document: the three pick loops against draws made by
// prefix sums and std::upper_bound, and the benchmark menu (shown through the prompt service).

#include "Data/CRandomArray.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/RandomPickLoops.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using modeltest::ModelTestTree;
using Answer = CScriptedPromptService::Answer;

// Draws of the benchmark written out: block b holds the weights T[b .. b + 99], the draw uses
// x = T[b + 100]; the index is the first prefix sum above x * total.
quint32 ReferenceSum(const std::vector<double>& table, qint64 draws)
{
    const qint64 n = qint64(table.size());
    quint32 sum = 0;
    for (qint64 d = 0; d < draws; ++d) {
        const qint64 b = (d * 100) % n;
        std::vector<double> prefix(100);
        double running = 0.0;
        for (int k = 0; k < 100; ++k) {
            running += table[size_t((b + k) % n)];
            prefix[size_t(k)] = running;
        }
        const double x = table[size_t((b + 100) % n)];
        sum += quint32(std::upper_bound(prefix.begin(), prefix.end(), x * running) - prefix.begin());
    }
    return sum;
}

// Values on a grid of 1/256 (zeros included): every sum, running sum and x * total of the draws
// is exact in single and double precision, so all picks must agree exactly with the reference.
std::vector<double> GridTable(qint64 n)
{
    CRandomArray random(QStringLiteral("Random Numbers"), CRandomArray::kUniform, int(n), -4321);
    std::vector<double> table;
    for (const double u : random.values())
        table.push_back(std::floor(u * 256.0) / 256.0);
    return table;
}

TEST(RandomPickLoops, AllThreePicksDrawWhatPrefixSumsDraw)
{
    // 1009 values: the blocks wrap around the end of the table at changing offsets.
    const std::vector<double> table = GridTable(1009);
    ASSERT_TRUE(std::count(table.begin(), table.end(), 0.0) > 0) << "the grid should hold zero weights";
    const qint64 draws = 5000;
    const quint32 expected = ReferenceSum(table, draws);
    EXPECT_EQ(zv::randompick::SumOfPicks2(table.data(), qint64(table.size()), draws), expected);
    EXPECT_EQ(zv::randompick::SumOfPicksCum(table.data(), qint64(table.size()), draws), expected);
    EXPECT_EQ(zv::randompick::SumOfPicks2Float(table.data(), qint64(table.size()), draws), expected);
}

TEST(RandomPickLoops, OnlyThePickIsTimed)
{
    struct CountingTimer
    {
        int starts = 0;
        int stops = 0;
        void Start() { ++starts; }
        void Stop() { ++stops; }
    } timer;
    const std::vector<double> table = GridTable(300);
    zv::randompick::SumOfPicksCum(table.data(), 300, 17, timer);
    EXPECT_EQ(timer.starts, 17);
    EXPECT_EQ(timer.stops, 17);
}

// A document under the test application, with the shared random table answered by the root.
struct BenchmarkFixture
{
    ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                        CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;
    CRandomArray* random = nullptr;
    std::unique_ptr<CPromptService> previous;
    CScriptedPromptService* prompts = nullptr;

    BenchmarkFixture()
    {
        random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        tree.root->AddChild(random);
        tree.root->answers.insert(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, ObjectAddress(random));
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        tree.root->AddChild(document);
        document->SetBenchmarkDraws(20000);
        previous = CPromptService::Install(std::make_unique<CScriptedPromptService>());
        prompts = dynamic_cast<CScriptedPromptService*>(&CPromptService::Instance());
    }
    ~BenchmarkFixture() { CPromptService::Install(std::move(previous)); }

    std::vector<double> Table() const { return {random->values().begin(), random->values().end()}; }
};

TEST(ModelBenchmarks, TestsSumWhatTheTableDrawsAndRepeat)
{
    BenchmarkFixture f;
    ASSERT_NE(f.prompts, nullptr);
    ASSERT_EQ(f.document->GetRandomTable(), f.random);
    const quint32 expected = ReferenceSum(f.Table(), 20000);
    const quint32 first = f.document->TestRandomPick2();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(f.document->TestRandomPick2(), first);
    const quint32 cumulative = f.document->TestRandomPickCum();
    EXPECT_EQ(cumulative, expected);
    EXPECT_EQ(f.document->TestRandomPickCum(), cumulative);
    // Single precision may move a draw that falls next to a boundary; it still repeats exactly
    // and stays within a few indexes of the double-precision sum.
    const quint32 single = f.document->TestRandomPick2Float();
    EXPECT_EQ(f.document->TestRandomPick2Float(), single);
    EXPECT_LE(std::abs(qint64(single) - qint64(expected)), 20);
    // Every test reports its times in a box: "Time", "Time", "RandomPickFloat Time", twice each.
    QStringList titles;
    for (const auto& prompt : f.prompts->Prompts())
        titles << prompt.title;
    EXPECT_EQ(titles, QStringList({"Time", "Time", "Time", "Time", "RandomPickFloat Time", "RandomPickFloat Time"}));
    EXPECT_TRUE(f.prompts->Prompts().front().text.contains(QStringLiteral("RandomPick2")));
}

TEST(ModelBenchmarks, NoCellTypesShowNoMenuAndSetNoResult)
{
    BenchmarkFixture f;
    CDataTransfer packet;
    f.document->RunMethodBenchmarks(&packet);
    EXPECT_TRUE(f.prompts->Prompts().isEmpty());
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
}

TEST(ModelBenchmarks, DismissedMenuLogsNothingAndReturnsTrue)
{
    BenchmarkFixture f;
    ASSERT_NE(f.document->AddNewCellType(QStringLiteral("Blasts")), nullptr);
    CTestLogSink log;
    f.prompts->Expect(Answer::Cancel());
    CDataTransfer packet;
    f.document->RunMethodBenchmarks(&packet);
    ASSERT_EQ(f.prompts->Prompts().size(), 1);
    EXPECT_EQ(f.prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Menu);
    EXPECT_EQ(f.prompts->Prompts()[0].items,
              QStringList({"Standard Random Pick2.", "Cumulative Prob Random Pick.", "Float Random Pick"}));
    EXPECT_FALSE(log.Texts().join('\n').contains(QStringLiteral("Benchmark Action")));
    const QVariant* result = packet.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->toBool());
}

TEST(ModelBenchmarks, ChosenEntryIsLoggedAndRun)
{
    BenchmarkFixture f;
    ASSERT_NE(f.document->AddNewCellType(QStringLiteral("Blasts")), nullptr);
    CTestLogSink log;
    f.prompts->Expect(Answer::Choice(QStringLiteral("Float Random Pick")));
    CDataTransfer packet;
    f.document->RunMethodBenchmarks(&packet);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Benchmark Action: Float Random Pick")))
        << log.Texts().join('\n').toStdString();
    ASSERT_EQ(f.prompts->Prompts().size(), 2);
    EXPECT_EQ(f.prompts->Prompts()[1].title, QStringLiteral("RandomPickFloat Time"));
    const QVariant* result = packet.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->toBool());
}

}  // namespace
