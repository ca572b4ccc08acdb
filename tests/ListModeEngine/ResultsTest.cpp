// Summations and results on an engine's packet: the statistics gathered over fixture rows in the
// bit and float groups, shared records, dropped summations and their messages, the results'
// flags, partners and links through the pass interface, and a file run whose groups ask for more
// passes.

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CResultData.h"
#include "ListModeEngine/CResultEqError.h"
#include "ListModeEngine/CResultEquations.h"
#include "ListModeEngine/EngineTestSupport.h"
#include "Information/CInformationUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zvtest;

namespace {

constexpr int kRows = 1000;

// Row r: L1 = r; C1 = r % 10; P1 = 10, P2 = r % 4, P3 = r / 2, P4 = r % 7; region R1 holds the
// even rows, R2 every third; gate G1 the rows below 100; cluster state 1 every fifth row and
// state 0 the others.
class ResultsOnPacket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = owner.engine;
        store = engine->GetStore();
        ASSERT_NE(store, nullptr);
        results = dynamic_cast<CAllResultsData*>(engine->GetChild(QStringLiteral("AllResultsData")));
        ASSERT_NE(results, nullptr) << "the engine makes the collection through the class registry";
        for (CRCGroup* group : {store->GetLinParams(), store->GetCompensated(), store->GetTransformed()})
            ASSERT_EQ(group->SetNumberOfColumns(5), 0);
        ASSERT_EQ(store->GetRegionStates()->SetNumberOfColumns(2), 0);
        ASSERT_EQ(store->GetRegionStates()->RenameColumn(0, QStringLiteral("R1")), 0);
        ASSERT_EQ(store->GetRegionStates()->RenameColumn(1, QStringLiteral("R2")), 0);
        ASSERT_EQ(store->GetGateStates()->SetNumberOfColumns(1), 0);
        ASSERT_EQ(store->GetGateStates()->RenameColumn(0, QStringLiteral("G1")), 0);
        store->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, CPropertyManager::kNotifyWhenKeyNotifies);
        Fill(kRows);
    }

    void Fill(int rows)
    {
        CRowColumn::RowTable data = store->LockData();
        ASSERT_NE(data, nullptr);
        store->SetUsedRows(rows);
        const qint32 l = store->GetLinParamsIndex(), c = store->GetCompensatedIndex(), t = store->GetTransformedIndex();
        const qint32 rg = store->GetRegionStatesIndex(), g = store->GetGateStatesIndex();
        const qint32 cs = store->GetClusterStatesIndex();
        for (int r = 0; r < rows; ++r) {
            reinterpret_cast<float*>(data[r][l])[0] = float(r);
            reinterpret_cast<float*>(data[r][c])[0] = float(r % 10);
            auto* p = reinterpret_cast<float*>(data[r][t]);
            p[0] = 10.0f;
            p[1] = float(r % 4);
            p[2] = float(r) / 2;
            p[3] = float(r % 7);
            CRowColumn::SetBit(store, data, r, rg, 0, r % 2 == 0);
            CRowColumn::SetBit(store, data, r, rg, 1, r % 3 == 0);
            CRowColumn::SetBit(store, data, r, g, 0, r < 100);
            CRowColumn::SetBit(store, data, r, cs, 0, r % 5 != 0);
            CRowColumn::SetBit(store, data, r, cs, 1, r % 5 == 0);
        }
        store->UnlockData();
    }

    // One run of the equation object over the packet for the summation texts.
    CResultEquations* Gather(const QString& list)
    {
        CResultEquations* equations = results->GetEquationObject();
        equations->Prepare();
        equations->AddSummations(list);
        equations->CompileSummations();
        equations->ResetSummations();
        equations->AccumulateSummations();
        equations->FinishSummations();
        return equations;
    }

    double Value(CResultEquations* equations, const char* text)
    {
        const zv::result::SummationRecord* record = equations->FindSummation(QString::fromLatin1(text));
        EXPECT_NE(record, nullptr) << text;
        return record ? record->value : -1;
    }

    // A pass of a run as the engine drives it, without the groups.
    void RunResults(int passes = 1)
    {
        results->SetUpdateFlag(true);
        results->Setup();
        for (int pass = 0; pass < passes; ++pass) {
            if (pass > 0)
                results->SetUpdateFlag(true);
            results->BeginPass();
            results->ProcessPacket();
            results->EndPass(false);
        }
        results->EndPass(true);
    }

    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = nullptr;
    CSmartListMode* store = nullptr;
    CAllResultsData* results = nullptr;
};

// Records the notifications of results and answers "Ready".
class CResultPartner : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CResultData::s_commandBase)
            return CCommonInterface::OnNotify(sender, id, code, packet);
        codes.push_back(code);
        if (code == CResultData::kAskReady && packet && answerReady)
            packet->SetArg(QStringLiteral("Ready"), ready);
        return true;
    }
    std::vector<qint32> codes;
    bool answerReady = true;
    bool ready = true;
};

}  // namespace

TEST_F(ResultsOnPacket, SummationsOverGatesAndParameters)
{
    double sumP3 = 0, product = 0;
    int even = 0, clusterOne = 0;
    for (int r = 0; r < kRows; ++r) {
        sumP3 += double(float(r) / 2);
        even += r % 2 == 0;
        clusterOne += r % 5 == 0;
        if (r % 5 == 0 && r % 3 == 0)
            product += double(float(r) / 2) * double(r % 7);
    }
    CResultEquations* equations =
        Gather(QStringLiteral("GSUM()\tGSUM(;P3)\tGSUM(R1)\tGSUM(C1,R2;P3;P4)\tGSUM(C1)\tGSUM(G1;L1)\tGXU(G1)\t"
                              "GSUM(;C1)\t\tGSUM(C0)\t"));
    EXPECT_EQ(store->GetLockCount(), 7) << "a run holds seven locks";
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM()"), kRows);
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(;P3)"), sumP3);
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(R1)"), even);
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(C1,R2;P3;P4)"), product);
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(C1)"), clusterOne);
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(C0)"), kRows - clusterOne);
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(G1;L1)"), 99.0 * 100 / 2);
    EXPECT_DOUBLE_EQ(Value(equations, "GXU(G1)"), 100) << "the kind is read from the third character";
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(;C1)"), 4500);
    EXPECT_EQ(equations->GetSummationCount(), 9) << "empty pieces of the list are passed over";
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->UnansweredReport().toStdString();

    // A second pass starts from zero; a second Prepare forgets the table and rebinds.
    equations->ResetSummations();
    equations->AccumulateSummations();
    equations->AccumulateSummations();
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM()"), 2 * kRows);
    equations->EndRun();
    EXPECT_EQ(store->GetLockCount(), 0);
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM()"), 2 * kRows) << "the table stays readable until the next Prepare";
    equations->AccumulateSummations();
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM()"), 2 * kRows) << "nothing is read after the run";
    equations->Prepare();
    EXPECT_EQ(equations->FindSummation(QStringLiteral("GSUM()")), nullptr);
    equations->EndRun();
}

TEST_F(ResultsOnPacket, DistributionsUseBinsOverTheRange)
{
    CResultEquations* equations = Gather(
        QStringLiteral("GMED(;P1)\tGMOD(;P1)\tGQ1(;P1)\tGMED(G1)\tGMED(G1;P1;P2)\tGMED(;L1)\tGQ1(;L1)\tGQ3(;L1)\t"
                       "GMOD(;P2)\t"));
    // All values 10 with range 100: bin 25 of width 0.390625.
    EXPECT_DOUBLE_EQ(Value(equations, "GMED(;P1)"), 9.9609375);
    EXPECT_DOUBLE_EQ(Value(equations, "GMOD(;P1)"), 9.765625);
    EXPECT_DOUBLE_EQ(Value(equations, "GQ1(;P1)"), 9.8632812500);
    EXPECT_DOUBLE_EQ(Value(equations, "GMED(G1)"), 0) << "no parameter";
    EXPECT_DOUBLE_EQ(Value(equations, "GMED(G1;P1;P2)"), 0) << "two parameters";
    // L1 runs 0 .. 999: the range is 999, so a bin is 999/256 wide.
    const double width = 999.0 / 256;
    EXPECT_NEAR(Value(equations, "GMED(;L1)"), 499.5, width);
    EXPECT_NEAR(Value(equations, "GQ1(;L1)"), 249.75, width);
    EXPECT_NEAR(Value(equations, "GQ3(;L1)"), 749.25, width);
    // P2 = r % 4 with range 100: bins 0, 2, 5 and 7, the lowest of the equal highest wins.
    EXPECT_DOUBLE_EQ(Value(equations, "GMOD(;P2)"), 0);
    equations->EndRun();
}

TEST_F(ResultsOnPacket, FailedSummationsAreDroppedAndShownOnce)
{
    prompts->SetDefaults({CPromptService::Ok});
    CResultEquations* equations =
        Gather(QStringLiteral("GSUM(G99)\tGSUM(R9)\tGSUM(C7)\tGSUM(X1)\tGSUM(;Q1)\tGSUM(;P99)\tGAB()\tGSUM(G1)\t"
                              "GMED()\tGSUM(;Z1)\t"));
    EXPECT_EQ(equations->GetSummationCount(), 1);
    EXPECT_NE(equations->FindSummation(QStringLiteral("GSUM(G1)")), nullptr);
    EXPECT_EQ(equations->FindSummation(QStringLiteral("GSUM(G99)")), nullptr);
    const QStringList& messages = equations->GetSummationMessages();
    ASSERT_EQ(messages.size(), 9);
    EXPECT_EQ(messages[0], QStringLiteral("GSUM(G99): Gate: G99 does not exist.  "));
    EXPECT_EQ(messages[1], QStringLiteral("GSUM(R9): Region: R9 does not exist.  "));
    EXPECT_EQ(messages[2], QStringLiteral("GSUM(C7): Cluster: C7 has an illegal column.  "));
    EXPECT_EQ(messages[3], QStringLiteral("GSUM(X1): Not a valid region, gate, or cluster: X1"));
    EXPECT_EQ(messages[4], QStringLiteral("GSUM(;Q1): Param Identifier: Q1 is illegal.  Must be L, X, C, P, or Z.  "));
    EXPECT_EQ(messages[5], QStringLiteral("GSUM(;P99): Param Identifier: P99 has an illegal number of columns.  "));
    EXPECT_EQ(messages[6],
              QStringLiteral("GAB(): Unknown type of summation used.  Must be GSUM | GMOD | GMED | GQ1 | GQ3"));
    EXPECT_TRUE(messages[7].startsWith(QStringLiteral("GMED(): Not a valid")));
    EXPECT_EQ(messages[8], QStringLiteral("GSUM(;Z1): Param Identifier: Z1 has an illegal number of columns.  "))
        << "five compensated columns fill the five transformed ones: there is no calculated parameter";
    ASSERT_EQ(prompts->Prompts().size(), 1) << "one box for the run";
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Compiler Error"));
    EXPECT_EQ(prompts->Prompts()[0].text, messages.join(QLatin1Char('\n')));
    equations->EndRun();
}

TEST_F(ResultsOnPacket, CalculatedParametersStandBehindTheTransformedOnes)
{
    ASSERT_EQ(store->GetCompensated()->SetNumberOfColumns(2), 0);
    Fill(kRows);
    // Z1 is transformed column 2 (P3), Z2 column 3 (P4).
    CResultEquations* equations = Gather(QStringLiteral("GSUM(;Z1)\tGSUM(;P3)\tGSUM(;Z2)\tGSUM(;P4)\tGSUM(;Z4)\t"));
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(;Z1)"), Value(equations, "GSUM(;P3)"));
    EXPECT_DOUBLE_EQ(Value(equations, "GSUM(;Z2)"), Value(equations, "GSUM(;P4)"));
    EXPECT_EQ(equations->FindSummation(QStringLiteral("GSUM(;Z4)")), nullptr) << "beyond the transformed group";
    equations->EndRun();
}

TEST_F(ResultsOnPacket, StatisticsOfResultsMatchTwoPassComputation)
{
    double n = 0, sum = 0;
    for (int r = 0; r < 100; ++r)
        n += 1, sum += double(float(r) / 2);
    const double mean = sum / n;
    double squares = 0;
    for (int r = 0; r < 100; ++r)
        squares += (double(float(r) / 2) - mean) * (double(float(r) / 2) - mean);
    double xy = 0, xx = 0, yy = 0, mx = 0, my = 0;
    for (int r = 0; r < 100; ++r)
        mx += double(float(r) / 2) / 100, my += double(r % 7) / 100;
    for (int r = 0; r < 100; ++r) {
        const double dx = double(float(r) / 2) - mx, dy = double(r % 7) - my;
        xy += dx * dy, xx += dx * dx, yy += dy * dy;
    }
    results->AddResult(QStringLiteral("Mean"), QStringLiteral("MEAN(G1;P3)"), false, nullptr);
    results->AddResult(QStringLiteral("SD"), QStringLiteral("SD(G1;P3)"), false, nullptr);
    results->AddResult(QStringLiteral("CC"), QStringLiteral("CC(G1;P3;P4)"), false, nullptr);
    RunResults();
    EXPECT_NEAR(results->GetResult(QStringLiteral("Mean"))->GetDoubleProperty(CResultData::kResultValueKey), mean, 1e-9);
    EXPECT_NEAR(results->GetResult(QStringLiteral("SD"))->GetDoubleProperty(CResultData::kResultValueKey),
                std::sqrt(squares / (n - 1)), 1e-9);
    EXPECT_NEAR(results->GetResult(QStringLiteral("CC"))->GetDoubleProperty(CResultData::kResultValueKey),
                xy / std::sqrt(xx * yy), 1e-9);
    EXPECT_EQ(store->GetLockCount(), 0) << "the final EndPass gives the locks back";
}

TEST_F(ResultsOnPacket, AddingResultsReplacingAndFailing)
{
    CResultData* first = results->AddResult(QStringLiteral("A"), QStringLiteral("GSUM(R1)"), false, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetStringProperty(CResultData::kSummationListKey), QStringLiteral("GSUM(R1)\t"));
    first->SetEvaluate(false);
    EXPECT_EQ(results->AddResult(QStringLiteral("A"), QStringLiteral("GSUM(R2)"), false, nullptr), first);
    EXPECT_EQ(first->GetStringProperty(CResultData::kResultEquationKey), QStringLiteral("GSUM(R1)"));
    EXPECT_TRUE(first->GetEvaluate());
    EXPECT_EQ(results->AddResult(QStringLiteral("A"), QStringLiteral("GSUM(R2)*2"), true, nullptr), first);
    EXPECT_EQ(first->GetStringProperty(CResultData::kSummationListKey), QStringLiteral("GSUM(R2)\t"));
    EXPECT_EQ(results->GetChildCount(), 1);

    // A result whose equation does not compile is kept but never evaluated.
    prompts->SetDefaults({CPromptService::Ok});
    CResultData* broken = results->AddResult(QStringLiteral("B"), QStringLiteral("3+-2"), false, nullptr);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(results->GetChildCount(), 2);
    EXPECT_FALSE(broken->IsCompiled());
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Compiler Error"));
    EXPECT_EQ(prompts->Prompts()[0].text, QStringLiteral("3+-<--2\nIllegal factor in equation"));
    first->SetEvaluate(false);
    EXPECT_FALSE(results->NeedsAnotherPass()) << "the failed result is flagged but not compiled";
    first->SetEvaluate(true);
    EXPECT_TRUE(results->NeedsAnotherPass());
    RunResults();
    EXPECT_DOUBLE_EQ(first->GetDoubleProperty(CResultData::kResultValueKey), 2 * 334);
    EXPECT_DOUBLE_EQ(broken->GetDoubleProperty(CResultData::kResultValueKey), 0);
    EXPECT_FALSE(broken->GetEvaluate());

    // Fixing the equation keeps the name; a failure afterwards keeps the former code.
    results->SetResultEquation(QStringLiteral("B"), QStringLiteral("GSUM(G1)"));
    EXPECT_TRUE(broken->IsCompiled());
    results->SetResultEquation(QStringLiteral("B"), QStringLiteral("(("));
    EXPECT_FALSE(broken->IsCompiled());
    EXPECT_EQ(broken->GetStringProperty(CResultData::kSummationListKey), QStringLiteral("GSUM(G1)\t"));
    EXPECT_EQ(results->SetResultEquation(QStringLiteral("none"), QStringLiteral("1")), nullptr);

    EXPECT_TRUE(results->RemoveResult(QStringLiteral("B")));
    EXPECT_FALSE(results->RemoveResult(QStringLiteral("B")));
    EXPECT_EQ(results->GetChildCount(), 1);
}

TEST_F(ResultsOnPacket, ValuesReachTheLinkAsDoubleOrInt)
{
    auto* half = new CInformationUnit(QStringLiteral("Half"), QVariant(), QStringLiteral("S"), QString());
    auto* whole = new CInformationUnit(QStringLiteral("Whole"), QVariant(), QStringLiteral("S"), QString());
    auto* big = new CInformationUnit(QStringLiteral("Big"), QVariant(), QStringLiteral("S"), QString());
    owner.AddChild(half);
    owner.AddChild(whole);
    owner.AddChild(big);
    results->AddResult(QStringLiteral("Half"), QStringLiteral("25/2"), false, half);
    results->AddResult(QStringLiteral("Whole"), QStringLiteral("40.0000001"), false, whole);
    results->AddResult(QStringLiteral("Big"), QStringLiteral("GSUM()*1E7"), false, big);
    RunResults();
    const QVariant a = half->GetVariantProperty(CDumbObject::kValueKey);
    EXPECT_EQ(a.typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(a.toDouble(), 12.5);
    const QVariant b = whole->GetVariantProperty(CDumbObject::kValueKey);
    EXPECT_EQ(b.typeId(), QMetaType::Int);
    EXPECT_EQ(b.toInt(), 40);
    const QVariant c = big->GetVariantProperty(CDumbObject::kValueKey);
    EXPECT_DOUBLE_EQ(c.toDouble(), 1e10) << "a whole number beyond the int range is not cut";
}

TEST_F(ResultsOnPacket, PartnersDecideReadinessAndHearCompilationsAndValues)
{
    CResultPartner partner;
    CResultData* result =
        results->AddResultForPartner(&partner, QStringLiteral("P"), QStringLiteral("GSUM(G1)"), false, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(partner.codes.empty()) << "a new result compiles before its partner joins";
    EXPECT_EQ(results->AddResultForPartner(&partner, QStringLiteral("P"), QStringLiteral("GSUM(G1)"), false, nullptr),
              result);

    RunResults();
    EXPECT_EQ(partner.codes, (std::vector<qint32>{CResultData::kAskReady, CResultData::kValueSet}))
        << "registered once: one notification each";
    EXPECT_DOUBLE_EQ(result->GetDoubleProperty(CResultData::kResultValueKey), 100);

    // The same text compiles again; the same value is announced again.
    partner.codes.clear();
    result->SetStringProperty(CResultData::kResultEquationKey, QStringLiteral("GSUM(G1)"),
                              CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(partner.codes, (std::vector<qint32>{CResultData::kBeforeCompile, CResultData::kCompiled}));
    partner.codes.clear();
    RunResults();
    EXPECT_EQ(partner.codes, (std::vector<qint32>{CResultData::kAskReady, CResultData::kValueSet}));

    // A partner that says not ready keeps the result out of the run and its flag is cleared.
    partner.ready = false;
    partner.codes.clear();
    result->SetDoubleProperty(CResultData::kResultValueKey, -1, CPropertyManager::kSilent);
    results->SetUpdateFlag(true);
    results->Setup();
    results->BeginPass();
    results->ProcessPacket();
    results->EndPass(false);
    EXPECT_FALSE(result->GetEvaluate());
    EXPECT_DOUBLE_EQ(result->GetDoubleProperty(CResultData::kResultValueKey), -1);
    EXPECT_EQ(partner.codes, (std::vector<qint32>{CResultData::kAskReady}));
    results->EndPass(true);
    EXPECT_EQ(store->GetLockCount(), 0);

    // Reading a document reports with control 4: no compilation, no announcement.
    partner.codes.clear();
    result->SetStringProperty(CResultData::kResultEquationKey, QStringLiteral("GSUM(R1)"), CPropertyManager::kNotifyLoaded);
    result->SetDoubleProperty(CResultData::kResultValueKey, 3, CPropertyManager::kNotifyLoaded);
    EXPECT_TRUE(partner.codes.empty());
    EXPECT_EQ(result->GetStringProperty(CResultData::kSummationListKey), QStringLiteral("GSUM(G1)\t"));
}

TEST_F(ResultsOnPacket, IncompleteValuesMarkTheResultNotReady)
{
    CAllInformation* information = owner.information;
    results->CreateAllCommunications();
    information->AddInformation(QStringLiteral("SCALE"), 3, QStringLiteral("Test"), QString());
    CResultData* known = results->AddResult(QStringLiteral("K"), QStringLiteral("GSUM(G1)*[SCALE]"), false, nullptr);
    CResultData* missing = results->AddResult(QStringLiteral("M"), QStringLiteral("GSUM(G1)+[NOPE]"), false, nullptr);
    RunResults();
    EXPECT_DOUBLE_EQ(known->GetDoubleProperty(CResultData::kResultValueKey), 300);
    EXPECT_DOUBLE_EQ(missing->GetDoubleProperty(CResultData::kResultValueKey), 100) << "the value is still stored";
    EXPECT_TRUE(known->IsReady());
    EXPECT_FALSE(missing->IsReady());
    EXPECT_TRUE(missing->GetEvaluate()) << "an incomplete result stays flagged";
    EXPECT_FALSE(known->GetEvaluate());
}

TEST_F(ResultsOnPacket, NoResultsNoRunAndStoredCodeIsChecked)
{
    results->Setup();
    EXPECT_FALSE(results->IsActive());
    EXPECT_FALSE(results->IsPrepared());
    EXPECT_EQ(store->GetLockCount(), 0);
    results->EndPass(true);
    EXPECT_EQ(store->GetLockCount(), 0);

    // A result as read from a document: its stored code is used when sound ...
    auto* stored = new CResultData(QStringLiteral("S"), QString(), nullptr);
    QString code, summations;
    CResultEqError error;
    ASSERT_TRUE(CResultEquations::CompileQuietly(QStringLiteral("GSUM(R2)"), code, summations, error));
    stored->SetStringProperty(CResultData::kCompiledEquationKey, code, CPropertyManager::kSilent);
    stored->SetStringProperty(CResultData::kSummationListKey, summations, CPropertyManager::kSilent);
    stored->SetStringProperty(CResultData::kResultEquationKey, QStringLiteral("GSUM(R1)"), CPropertyManager::kNotifyLoaded);
    results->AddChild(stored);
    EXPECT_EQ(stored->GetEquationObject(), results->GetEquationObject()) << "joined, the result gets the equation object";
    RunResults();
    EXPECT_DOUBLE_EQ(stored->GetDoubleProperty(CResultData::kResultValueKey), 334);

    // ... and compiled again from its equation when damaged.
    auto* damaged = new CResultData(QStringLiteral("D"), QString(), nullptr);
    damaged->SetStringProperty(CResultData::kCompiledEquationKey, QString(QChar(2)) + QChar(0), CPropertyManager::kSilent);
    damaged->SetStringProperty(CResultData::kResultEquationKey, QStringLiteral("GSUM(R1)"), CPropertyManager::kNotifyLoaded);
    results->AddChild(damaged);
    RunResults();
    EXPECT_DOUBLE_EQ(damaged->GetDoubleProperty(CResultData::kResultValueKey), 500);
    EXPECT_EQ(damaged->GetStringProperty(CResultData::kSummationListKey), QStringLiteral("GSUM(R1)\t"));
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->UnansweredReport().toStdString();

    // Code that cannot be run is an evaluation error, shown, and 0.
    bool complete = false;
    EXPECT_DOUBLE_EQ(results->GetEquationObject()->Evaluate(QString(QChar(99)) + QChar(0), complete), 0);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Interpretor Error"));
    EXPECT_EQ(prompts->Prompts()[0].text, QStringLiteral("Illegal code found"));
}

TEST_F(ResultsOnPacket, SharedSummationIsGatheredOnce)
{
    results->AddResult(QStringLiteral("X"), QStringLiteral("GSUM(R1)"), false, nullptr);
    results->AddResult(QStringLiteral("Y"), QStringLiteral("GSUM(R1)*2+GSUM()"), false, nullptr);
    results->SetUpdateFlag(true);
    results->Setup();
    EXPECT_EQ(results->GetEquationObject()->GetSummationCount(), 2);
    results->BeginPass();
    results->ProcessPacket();
    results->EndPass(false);
    results->EndPass(true);
    EXPECT_DOUBLE_EQ(results->GetResult(QStringLiteral("Y"))->GetDoubleProperty(CResultData::kResultValueKey),
                     2 * 500 + kRows);
}

TEST_F(ResultsOnPacket, OnlyTheFirstPassEvaluatesAndThenNoPassIsAsked)
{
    CResultData* result = results->AddResult(QStringLiteral("N"), QStringLiteral("GSUM()"), false, nullptr);
    results->SetUpdateFlag(true);
    results->Setup();
    results->BeginPass();
    results->ProcessPacket();
    results->EndPass(false);
    EXPECT_DOUBLE_EQ(result->GetDoubleProperty(CResultData::kResultValueKey), kRows);
    // The engine flags every result again for each buffer of a later pass.
    results->SetUpdateFlag(true);
    EXPECT_FALSE(results->NeedsAnotherPass()) << "evaluated in this run";
    results->BeginPass();
    results->ProcessPacket();
    results->ProcessPacket();
    results->EndPass(false);
    EXPECT_DOUBLE_EQ(result->GetDoubleProperty(CResultData::kResultValueKey), kRows) << "later passes change nothing";
    results->EndPass(true);
    EXPECT_TRUE(results->NeedsAnotherPass()) << "the flags carry over to the next run";
}

namespace {

// Asks the engine for a second pass once, as a group whose columns moved in the first pass does.
class CSecondPassGroup : public CRecordingGroup
{
public:
    using CRecordingGroup::CRecordingGroup;
    bool NeedsAnotherPass() override { return passes == 1; }
};

}  // namespace

TEST(ResultsInAFileRun, EvaluatedOnceWhileTheGroupsAskForMorePasses)
{
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = owner.engine;
    engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, CPropertyManager::kSilent);
    delete engine->GetChild(QStringLiteral("ClusterIDGroup"));
    auto* recorder = new CSecondPassGroup(engine);
    engine->AddChild(recorder);
    engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 100, CPropertyManager::kSilent);
    TestFile file;
    constexpr qint64 kEvents = 2000;
    ASSERT_TRUE(file.Open(FloatPlan(kEvents, {[](qint64 e) { return float(e % 1000); }, [](qint64 e) { return 2.0f; }},
                                    1024)));
    engine->SetDataSetObject(file.dataSet.get());
    auto* results = dynamic_cast<CAllResultsData*>(engine->GetChild(QStringLiteral("AllResultsData")));
    ASSERT_NE(results, nullptr);
    CResultPartner partner;
    CResultData* count = results->AddResultForPartner(&partner, QStringLiteral("Count"), QStringLiteral("GSUM()"),
                                                      false, nullptr);
    CResultData* median = results->AddResult(QStringLiteral("Median"), QStringLiteral("GMED(;L1)"), false, nullptr);
    CResultData* sum = results->AddResult(QStringLiteral("Sum"), QStringLiteral("GSUM(;L2)"), false, nullptr);

    ASSERT_TRUE(engine->ProcessAllPackets());
    EXPECT_EQ(recorder->passes, 2) << "the results ask for no pass of their own once evaluated";
    EXPECT_DOUBLE_EQ(count->GetDoubleProperty(CResultData::kResultValueKey), kEvents) << "gathered in one pass";
    EXPECT_DOUBLE_EQ(sum->GetDoubleProperty(CResultData::kResultValueKey), 2.0 * kEvents);
    EXPECT_EQ(std::count(partner.codes.begin(), partner.codes.end(), CResultData::kValueSet), 1);
    // The packet was empty when the bins were laid out: the column's allowed range stands in
    // for its values, so the median does not pile up at 100.
    EXPECT_NEAR(median->GetDoubleProperty(CResultData::kResultValueKey), 499.5, 1024.0 / 256);
    EXPECT_EQ(engine->GetStore()->GetLockCount(), 0);
    EXPECT_EQ(engine->GetStore()->GetUsedRows(), 100) << "the run itself went through";
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST_F(ResultsOnPacket, FunctionsReadTheEnginesGroups)
{
    auto* clusters = dynamic_cast<CClusterIDGroup*>(engine->GetChild(QStringLiteral("ClusterIDGroup")));
    ASSERT_NE(clusters, nullptr);
    clusters->GetClusterEntry(5).count = 7;
    results->AddResult(QStringLiteral("Cluster"), QStringLiteral("FCLUSTER(5)+FCLUSTER(6)"), false, nullptr);
    results->AddResult(QStringLiteral("Linear"), QStringLiteral("FTTOL(P1,50)+FLTOT(P200,50)+1"), false, nullptr);
    RunResults();
    EXPECT_DOUBLE_EQ(results->GetResult(QStringLiteral("Cluster"))->GetDoubleProperty(CResultData::kResultValueKey), 7);
    EXPECT_DOUBLE_EQ(results->GetResult(QStringLiteral("Linear"))->GetDoubleProperty(CResultData::kResultValueKey), 1)
        << "an engine without transformed parameters maps to 0";
}
