// Calculated parameters (the calculated group) on files written for the test: adding by name,
// disabled parameters and the keep-values flag, the resolution limits, COM over regions and
// gates, the store columns behind the compensated ones, the late step for codes that read the
// groups computed after this one, removal and evaluation errors.

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CCalculatedParam.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/EngineTestSupport.h"
#include "ListModeEngine/LMEquationKernel.h"
#include "ListModeEngine/ListModeStoreAccess.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zvtest;

class CalculatedParameters : public testing::Test
{
protected:
    void SetUp() override
    {
        engine = owner.engine;
        group = dynamic_cast<CCalculatedParamGroup*>(engine->GetCalculatedParamGroup());
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetIndexInParent(), CListModeEngine::kCalculatedGroup);
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false,
                                                       CPropertyManager::kSilent);
    }

    // A file of the given events and parameters; parameter p of event e is 1 + p + e % 7.
    bool Run(int events = 70, int parameters = 2, int packetEvents = 1000)
    {
        std::vector<std::function<float(qint64)>> columns;
        for (int p = 0; p < parameters; ++p)
            columns.push_back([p](qint64 e) { return float(1 + p + e % 7); });
        if (!file.Open(FloatPlan(events, columns, 1024)))
            return false;
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, packetEvents, CPropertyManager::kSilent);
        engine->SetDataSetObject(file.dataSet.get());
        return engine->ProcessAllPackets();
    }

    qint32 CompensatedCount() const { return engine->GetCompensatedParamGroup()->GetChildCount(); }
    std::vector<float> Column(qint32 calculated)
    {
        return StoreColumn(engine->GetStore(), zv::lm::kTransformed, CompensatedCount() + calculated);
    }

    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = nullptr;
    CCalculatedParamGroup* group = nullptr;
    TestFile file;
};

TEST_F(CalculatedParameters, TheSameNameReturnsTheFirstParameter)
{
    CCalculatedParam* first = group->AddCalculatedParameter(QStringLiteral("Ratio"), QStringLiteral("L1"), false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetBoolProperty(CGroupChild::kEnableKey));
    const QString code = first->GetStringProperty(CCalculatedParam::kCompiledEquationKey);
    first->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(group->AddCalculatedParameter(QStringLiteral("Ratio"), QStringLiteral("L2"), false), first);
    EXPECT_EQ(first->GetStringProperty(CCalculatedParam::kParameterEquationKey), QStringLiteral("L1"));
    EXPECT_EQ(first->GetStringProperty(CCalculatedParam::kCompiledEquationKey), code);
    EXPECT_TRUE(first->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    first->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(group->AddCalculatedParameter(QStringLiteral("Ratio"), QStringLiteral("L2"), true), first);
    EXPECT_EQ(first->GetStringProperty(CCalculatedParam::kParameterEquationKey), QStringLiteral("L2"));
    EXPECT_EQ(first->GetStringProperty(CCalculatedParam::kCompiledEquationKey),
              QString(QChar(12)) + QChar(2) + QChar(0));
    EXPECT_TRUE(first->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_EQ(group->GetChildCount(), 1);

    // Children made by the group count from 0; all references compile.
    std::unique_ptr<CDumbObject> made(group->CreateChild());
    EXPECT_EQ(made->GetName(), QStringLiteral("Child1"));
    CCalculatedParamGroup fresh(QStringLiteral("CalculatedParamGroup"), engine, QString());
    std::unique_ptr<CDumbObject> child(fresh.CreateChild());
    EXPECT_EQ(child->GetName(), QStringLiteral("Child0"));
    EXPECT_TRUE(group->AddCalculatedParameter(QStringLiteral("All"), QStringLiteral("C1+P1+Z1+FCOM(R1 G1)+I1"), false)
                    ->GetBoolProperty(CGroupChild::kEnableKey));
}

TEST_F(CalculatedParameters, DisabledParametersAreClearedUnlessTheirValuesAreKept)
{
    CCalculatedParam* owned = group->AddCalculatedParameter(QStringLiteral("Owned"), QString(), false);
    CCalculatedParam* kept = group->AddCalculatedParameter(QStringLiteral("Kept"), QString(), false);
    kept->SetKeepValues(true);
    EXPECT_FALSE(owned->GetBoolProperty(CGroupChild::kEnableKey));
    ASSERT_TRUE(Run());
    // The owners write their columns; the next re-run clears only the first.
    CSmartListMode* store = engine->GetStore();
    CRowColumn::RowTable data = store->LockData();
    ASSERT_NE(data, nullptr);
    const qint32 c = CompensatedCount();
    for (qint32 r = 0; r < store->GetUsedRows(); ++r) {
        auto* row = reinterpret_cast<float*>(data[r][store->GetTransformedIndex()]);
        row[c] = 7.0f;
        row[c + 1] = 9.0f;
    }
    store->UnlockData();
    engine->SetUpdateFlags(true, 0);
    engine->ProcessCurrentPacket();
    for (float v : Column(0))
        ASSERT_EQ(v, 0.0f);
    for (float v : Column(1))
        ASSERT_EQ(v, 9.0f);
    for (CCalculatedParam* p : {owned, kept}) {
        EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), 0.0);
        EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), 0.0);
    }
}

TEST_F(CalculatedParameters, TheTransformResolutionLimitsTheValues)
{
    engine->GetTransformedParamGroup()->SetDoubleProperty(CTransformedParamGroup::kTransformResolutionKey, 1024.0,
                                                          CPropertyManager::kSilent);
    CCalculatedParam* p = group->AddCalculatedParameter(QStringLiteral("Big"), QStringLiteral("L1*1000-5000"), false);
    EXPECT_EQ(p->GetDoubleProperty(CCalculatedParam::kParameterResolutionKey), 1024.0);
    EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey), -1024.0);
    EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 1024.0);
    ASSERT_TRUE(Run());
    const std::vector<float> values = Column(0);
    ASSERT_EQ(values.size(), 70u);
    for (int e = 0; e < 70; ++e)
        ASSERT_EQ(values[std::size_t(e)], std::clamp(float(1 + e % 7) * 1000.0f - 5000.0f, -1024.0f, 1024.0f)) << e;
    // L1 = 7 gives 2000, stored as 1024; the observed range widened from its start 0 .. 1.
    EXPECT_EQ(values[6], 1024.0f);
    EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), -1024.0);
    EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), 1024.0);
}

TEST_F(CalculatedParameters, TheObservedRangeSpansEveryBlockOfThePacket)
{
    // 700 rows are evaluated in several blocks; the lowest value sits in the first block, the
    // highest in the last.
    engine->GetTransformedParamGroup()->SetDoubleProperty(CTransformedParamGroup::kTransformResolutionKey, 1024.0,
                                                          CPropertyManager::kSilent);
    CCalculatedParam* p = group->AddCalculatedParameter(QStringLiteral("Ramp"), QStringLiteral("L1-300"), false);
    const auto ramp = [](qint64 e) { return float(e); };
    ASSERT_TRUE(file.Open(FloatPlan(700, {ramp}, 1024)));
    engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1000, CPropertyManager::kSilent);
    engine->SetDataSetObject(file.dataSet.get());
    ASSERT_TRUE(engine->ProcessAllPackets());
    const std::vector<float> values = Column(0);
    ASSERT_EQ(values.size(), 700u);
    double low = 0.0, high = 1.0;  // the range a new parameter starts with
    for (int e = 0; e < 700; ++e) {
        const double expected = double(ramp(e)) - 300.0;
        ASSERT_EQ(values[std::size_t(e)], float(expected)) << e;
        low = std::min(low, expected);
        high = std::max(high, expected);
    }
    EXPECT_EQ(low, -300.0);
    EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), low);
    EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), high);
}

TEST_F(CalculatedParameters, StoreColumnsFollowTheCompensatedOnesAndBearTheNames)
{
    group->AddCalculatedParameter(QStringLiteral("First"), QStringLiteral("L1+L2"), false);
    group->AddCalculatedParameter(QStringLiteral("Second"), QStringLiteral("L6*2"), false);
    ASSERT_TRUE(Run(70, 6));
    ASSERT_EQ(CompensatedCount(), 6);
    EXPECT_EQ(zv::lm::StoreColumnName(engine->GetStore(), zv::lm::kTransformed, 7), QStringLiteral("Second"));
    EXPECT_EQ(zv::lm::StoreColumnName(engine->GetStore(), zv::lm::kTransformed, 6), QStringLiteral("First"));
    const std::vector<float> second = StoreColumn(engine->GetStore(), zv::lm::kTransformed, 7);
    for (int e = 0; e < 70; ++e)
        ASSERT_EQ(second.at(std::size_t(e)), 2.0f * float(6 + e % 7)) << e;

    // Removing the first takes its partner column; the second moves up.
    const qint32 transformed = engine->GetTransformedParamGroup()->GetChildCount();
    group->RemoveCalculatedParameter(QStringLiteral("First"));
    EXPECT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(engine->GetTransformedParamGroup()->GetChildCount(), transformed - 1);
    group->RemoveCalculatedParameter(QStringLiteral("None"));
    EXPECT_EQ(group->GetChildCount(), 1);
    ASSERT_TRUE(engine->ProcessAllPackets());
    EXPECT_EQ(zv::lm::StoreColumnName(engine->GetStore(), zv::lm::kTransformed, 6), QStringLiteral("Second"));
    EXPECT_EQ(Column(0).at(3), 2.0f * 9.0f);
}

TEST_F(CalculatedParameters, ComOfARegionAndAGateGivesZeroToThree)
{
    CCalculatedParam* p = group->AddCalculatedParameter(QStringLiteral("Combined"), QStringLiteral("FCOM(R1,G1)"), false);
    ASSERT_TRUE(p->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_TRUE(CCalculatedParamGroup::ReadsLaterGroups(p->GetStringProperty(CCalculatedParam::kCompiledEquationKey)));
    ASSERT_TRUE(Run());
    // Regions and gates of the test: bit patterns written into the store, then the late step.
    CSmartListMode* store = engine->GetStore();
    const qint32 rows = store->GetUsedRows();
    // (as the region and gate groups do: the requested count and the columns)
    for (CRCGroup* bits : {store->GetRegionStates(), store->GetGateStates()}) {
        zv::lm::SetRequestedColumns(store, bits->GetName(), 1);
        ASSERT_EQ(bits->SetNumberOfColumns(1), 0);
    }
    ASSERT_EQ(store->PerformMemoryAllocations(), 0);
    store->SetUsedRows(rows);
    CRowColumn::RowTable data = store->LockData();
    for (qint32 r = 0; r < rows; ++r) {
        CRowColumn::SetBit(store, data, r, store->GetRegionStatesIndex(), 0, r % 2 == 1);
        CRowColumn::SetBit(store, data, r, store->GetGateStatesIndex(), 0, r % 4 >= 2);
    }
    store->UnlockData();
    // The run had no regions and disabled it; set again, it compiles and is due.
    EXPECT_FALSE(p->GetBoolProperty(CGroupChild::kEnableKey));
    p->SetStringProperty(CCalculatedParam::kParameterEquationKey, QStringLiteral("FCOM(R1,G1)"),
                         CPropertyManager::kNotifyAlways);
    ASSERT_TRUE(p->GetBoolProperty(CGroupChild::kEnableKey));
    ASSERT_TRUE(p->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    group->ProcessPacket();  // the early step leaves it for the late one
    EXPECT_TRUE(p->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    group->ProcessLateParameters();
    EXPECT_FALSE(p->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_TRUE(p->GetBoolProperty(CGroupChild::kEnableKey)) << prompts->Prompts().back().text.toStdString();
    EXPECT_EQ(store->GetUsedRows(), rows);
    const std::vector<float> values = Column(0);
    for (qint32 r = 0; r < rows; ++r)
        ASSERT_EQ(values.at(std::size_t(r)), float(r % 4)) << r;
    EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey), 0.0);
    EXPECT_EQ(p->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), 3.0);
}

TEST_F(CalculatedParameters, CodesReadingTransformedColumnsSeeTheSamePacket)
{
    // Three packets: a parameter reading P1 runs after the transformed group of each packet, so
    // every kept row holds its own P1 (not the previous packet's), and Z1 the first parameter.
    group->AddCalculatedParameter(QStringLiteral("Copy"), QStringLiteral("P1+0"), false);
    group->AddCalculatedParameter(QStringLiteral("Twice"), QStringLiteral("Z1*2"), false);
    group->AddCalculatedParameter(QStringLiteral("Linear"), QStringLiteral("L1"), false);
    ASSERT_TRUE(Run(3000, 2, 1000));
    const std::vector<float> p1 = StoreColumn(engine->GetStore(), zv::lm::kTransformed, 0);
    const std::vector<float> copy = Column(0);
    const std::vector<float> twice = Column(1);
    ASSERT_EQ(p1.size(), copy.size());
    ASSERT_FALSE(p1.empty());
    for (std::size_t r = 0; r < p1.size(); ++r) {
        ASSERT_EQ(copy[r], std::clamp(p1[r], -10000.0f, 10000.0f)) << r;
        ASSERT_EQ(twice[r], std::clamp(2.0f * copy[r], -10000.0f, 10000.0f)) << r;
    }
}

TEST_F(CalculatedParameters, ReferencesBeyondTheColumnsDisableTheParameter)
{
    CCalculatedParam* p = group->AddCalculatedParameter(QStringLiteral("Beyond"), QStringLiteral("P40"), false);
    ASSERT_TRUE(p->GetBoolProperty(CGroupChild::kEnableKey));
    ASSERT_TRUE(Run());
    EXPECT_FALSE(p->GetBoolProperty(CGroupChild::kEnableKey));
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().back().title, QStringLiteral("Interpretor Error"));
    EXPECT_EQ(prompts->Prompts().back().text, QStringLiteral("Illegal transformed parameter index found (39)"));
    for (float v : Column(0))
        ASSERT_EQ(v, 0.0f);
    // A compile error keeps the previous code and disables it.
    CCalculatedParam* q = group->AddCalculatedParameter(QStringLiteral("Good"), QStringLiteral("L1"), false);
    const QString code = q->GetStringProperty(CCalculatedParam::kCompiledEquationKey);
    group->AddCalculatedParameter(QStringLiteral("Good"), QStringLiteral("L1+"), true);
    EXPECT_EQ(q->GetStringProperty(CCalculatedParam::kCompiledEquationKey), code);
    EXPECT_FALSE(q->GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_EQ(prompts->Prompts().back().title, QStringLiteral("Compiler Error"));
}

}  // namespace
