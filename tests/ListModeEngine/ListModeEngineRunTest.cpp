// File runs of the list-mode engine at small scale: sampling, passes, stops, notifications,
// re-entry, the packet size, failures and the commands.

#include "ListModeEngine/EngineTestSupport.h"

#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "SmartSystem/CLiveObjects.h"
#include "filesystem/CAllFCSParameters.h"

#include <gtest/gtest.h>

using namespace zvtest;

namespace {

struct EngineRunTree
{
    EngineRunTree()
    {
        engine = owner.engine;
        linear = engine->GetLinearParamGroup();
        linear->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, CPropertyManager::kSilent);
        // The recorder takes the place of the cluster-identifier group, the last group the
        // engine asks whether it needs another pass.
        delete engine->GetChild(QStringLiteral("ClusterIDGroup"));
        recorder = new CRecordingGroup(engine);
        engine->AddChild(recorder);
        EXPECT_EQ(engine->GetChild(QStringLiteral("ClusterIDGroup")), recorder);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 100, CPropertyManager::kSilent);
    }
    bool Attach(qint64 events)
    {
        if (!file.Open(FloatPlan(events, {[](qint64 e) { return float(e); }, [](qint64 e) { return float(2 * e); }})))
            return false;
        engine->SetDataSetObject(file.dataSet.get());
        return true;
    }
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = nullptr;
    CLinearParamGroup* linear = nullptr;
    CRecordingGroup* recorder = nullptr;
    TestFile file;
};

std::vector<float> Expected(qint64 count, double step)
{
    std::vector<float> rows;
    for (qint64 k = 0; k < count; ++k)
        rows.push_back(float(qint64(double(k) * step)));
    return rows;
}

}  // namespace

TEST(ListModeEngineRun, AFileWithinOnePacketIsKeptWhole)
{
    EngineRunTree run;
    ASSERT_TRUE(run.Attach(60));
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    EXPECT_EQ(run.engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey), 60);
    EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 0), Expected(60, 1.0));
    EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 1)[59], 118.0f);
    EXPECT_EQ(run.owner.progressRequests, 0);
    EXPECT_EQ(run.engine->GetChild(QStringLiteral("Sample Data Packet")), nullptr);
    EXPECT_FALSE(run.engine->IsProcessing());
}

TEST(ListModeEngineRun, TheStoreTakesTheRowsOfAFileSmallerThanAPacket)
{
    // A small file, a file of ten packets, and the small file again: the store holds the small
    // file's events in rows of their own count and a whole packet for the large one, and every
    // run keeps the values it would keep in packet-sized rows.
    struct Case
    {
        qint64 events;
        qint32 rows;
        double step;
    };
    const Case cases[] = {{60, 60, 1.0}, {1000, 100, 10.0}, {60, 60, 1.0}};
    EngineRunTree run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        ASSERT_TRUE(run.Attach(c.events));
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        CSmartListMode* store = run.engine->GetStore();
        EXPECT_EQ(store->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), c.rows);
        EXPECT_EQ(store->GetUsedRows(), c.rows);
        EXPECT_EQ(StoreColumn(store, "LinParams", 0), Expected(c.rows, c.step));
        EXPECT_EQ(run.engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey), c.events);
    }
}

TEST(ListModeEngineRun, TenPacketsAreSampledAtStepTenWithProgress)
{
    EngineRunTree run;
    ASSERT_TRUE(run.Attach(1000));
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 0), Expected(100, 10.0));
    EXPECT_EQ(run.owner.progressRequests, 1);
    EXPECT_EQ(run.owner.progress.maximum(), 10);
    EXPECT_EQ(run.owner.progress.value(), 10);
    // Every packet went through the groups in file order.
    ASSERT_EQ(run.recorder->packets.size(), 1u);
    ASSERT_EQ(run.recorder->packets[0].size(), 10u);
    EXPECT_EQ(run.recorder->packets[0][3].front(), 300.0f);
    EXPECT_EQ(run.recorder->packets[0][9].back(), 999.0f);
}

TEST(ListModeEngineRun, FewPacketsShowNoProgressAndFractionalStepsCarry)
{
    {
        EngineRunTree run;
        ASSERT_TRUE(run.Attach(400));
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        EXPECT_EQ(run.owner.progressRequests, 0);
        EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 0), Expected(100, 4.0));
    }
    {
        EngineRunTree run;
        ASSERT_TRUE(run.Attach(1050));
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 0), Expected(100, 10.5));
    }
}

TEST(ListModeEngineRun, PassesFollowMaxProcessIterations)
{
    for (const auto& [iterations, passes] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {3, 3}, {10, 10}}) {
        EngineRunTree run;
        ASSERT_TRUE(run.Attach(250));
        run.recorder->alwaysAnotherPass = true;
        run.engine->SetIntProperty(CListModeEngine::kMaxProcessIterationsKey, iterations, CPropertyManager::kSilent);
        CRunListener listener(run.engine);
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        EXPECT_EQ(run.recorder->passes, passes) << iterations;
        EXPECT_EQ(run.recorder->endPasses, passes) << iterations;
        EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), CListModeEngine::kPassStarted), passes);
        // The sample comes from the first pass only.
        EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 0), Expected(100, 2.5));
    }
}

TEST(ListModeEngineRun, NotificationsInOrderAndTheFinishAlsoWithoutPartners)
{
    EngineRunTree run;
    ASSERT_TRUE(run.Attach(250));
    CRunListener listener(run.engine);
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    EXPECT_EQ(listener.codes, (std::vector<qint32>{4096, 4097, 4098, 4098, 4098, 4099, 4100}));
    EXPECT_EQ(run.owner.messages, (std::vector<qint32>{4100}));

    run.engine->SetNotifyPartners(false);
    listener.codes.clear();
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    EXPECT_TRUE(listener.codes.empty());
    EXPECT_EQ(run.owner.messages, (std::vector<qint32>{4100, 4100}));
}

TEST(ListModeEngineRun, AStopAfterTheFirstPacketEndsEveryPass)
{
    EngineRunTree run;
    ASSERT_TRUE(run.Attach(1000));
    run.recorder->alwaysAnotherPass = true;
    run.engine->SetIntProperty(CListModeEngine::kMaxProcessIterationsKey, 3, CPropertyManager::kSilent);
    CRunListener listener(run.engine);
    listener.onNotify = [](qint32 code, CDataTransfer* packet) {
        if (code == CListModeEngine::kPacketDone)
            packet->SetArg(QStringLiteral("StopListModeEngine"), true);
    };
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    ASSERT_EQ(run.recorder->packets.size(), 3u);
    for (const auto& pass : run.recorder->packets)
        EXPECT_EQ(pass.size(), 1u);
    EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 0), Expected(10, 10.0));
    EXPECT_EQ(listener.codes.back(), CListModeEngine::kRunFinished);
}

TEST(ListModeEngineRun, ProcessFileFromAPartnerReturnsAtOnce)
{
    EngineRunTree run;
    ASSERT_TRUE(run.Attach(250));
    CRunListener listener(run.engine);
    int reentries = 0;
    listener.onNotify = [&](qint32 code, CDataTransfer*) {
        if (code == CListModeEngine::kPacketDone) {
            ++reentries;
            EXPECT_TRUE(run.engine->ProcessAllPackets());
        }
    };
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    EXPECT_EQ(reentries, 3);
    EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), CListModeEngine::kRunStarted), 1);
    EXPECT_EQ(run.recorder->packets.at(0).size(), 3u);
}

TEST(ListModeEngineRun, AChangedPacketSizeProcessesTheFileAgain)
{
    EngineRunTree run;
    ASSERT_TRUE(run.Attach(1000));
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    CRunListener listener(run.engine);
    run.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 200, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), CListModeEngine::kRunStarted), 1);
    EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 0), Expected(200, 5.0));
    EXPECT_EQ(run.engine->GetStore()->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 200);
}

TEST(ListModeEngineRun, ARewindFailureFailsTheCommandEmptiesTheStoreAndEndsThePartners)
{
    EngineRunTree run;
    ASSERT_TRUE(run.Attach(250));
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    ASSERT_EQ(run.engine->GetStore()->GetUsedRows(), 100);
    // The file disappears under the data set: the rewind cannot open it.
    run.file.file.close();
    ASSERT_TRUE(QFile::remove(run.file.path));
    CRunListener listener(run.engine);
    CDataTransfer packet;
    CActionManager::ExecuteAction(run.engine, QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"), &packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_FALSE(packet.m_errorMessage.isEmpty());
    EXPECT_EQ(run.engine->GetStore()->GetUsedRows(), 0);
    EXPECT_EQ(listener.codes.back(), CListModeEngine::kRunFinished);
    EXPECT_FALSE(run.engine->IsProcessing());
    EXPECT_EQ(run.engine->GetChild(QStringLiteral("Sample Data Packet")), nullptr);
    EXPECT_EQ(run.engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey), 0);
}

TEST(ListModeEngineRun, CommandFailuresAndTheStoreReturned)
{
    EngineRunTree run;
    const auto command = [&](const char* name, const QVariantList& args) {
        CDataTransfer packet;
        for (int i = 0; i < args.size(); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), args.at(i));
        CActionManager::ExecuteAction(run.engine, QStringLiteral("CListModeEngine"), QString::fromLatin1(name),
                                      &packet);
        return std::make_pair(packet.m_errorCode, packet.m_errorMessage);
    };
    EXPECT_EQ(command("SetDataSet", {}).second,
              "SetDataSet must have the complete path to the data set as an argument.");
    EXPECT_EQ(command("SetDataSet", {QStringLiteral("../Nothing")}).second, "Data set was not found in given path.");
    EXPECT_EQ(command("SetDataSet", {QStringLiteral("../AllInformation")}).second,
              "Object was found but it is not a CFCSDataSet object.");
    EXPECT_EQ(command("ActivateCompensationRefinement", {}).second,
              "ActivateCompensationRefinement must have argument \"On\" or \"Off\".");

    // Without a data set ProcessFile does nothing and still returns the store.
    CDataTransfer packet;
    CActionManager::ExecuteAction(run.engine, QStringLiteral("CListModeEngine"), QStringLiteral("ProcessFile"), &packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
    ASSERT_NE(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(::FindLiveObject<CSmartListMode>(*packet.GetArg(CDataTransfer::ReturnName())), run.engine->GetStore());

    // The refinement switch reads on, Yes, ON as on and anything else as off.
    for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{
             {"on", true}, {"Yes", true}, {"ON", true}, {"Off", false}, {"no", false}, {"1", false}}) {
        EXPECT_EQ(command("ActivateCompensationRefinement", {QString::fromLatin1(text)}).first,
                  CDataTransfer::kSuccess);
        EXPECT_EQ(run.engine->GetCompensatedParamGroup()->GetBoolProperty(
                      CCompensatedParamGroup::kCompensationRefinementOnKey),
                  on)
            << text;
    }
}

TEST(ListModeEngineRun, FixedChildrenAndTheMissingOnesLogged)
{
    CScriptedPromptGuard prompts;
    CEngineOwner owner;
    CListModeEngine* engine = owner.engine;
    EXPECT_EQ(engine->GetStringProperty(CDumbObject::kDescriptionKey), "Contains the general purpose listmode engine");
    EXPECT_NE(engine->GetLinearParamGroup(), nullptr);
    EXPECT_NE(engine->GetCompensatedParamGroup(), nullptr);
    EXPECT_NE(engine->GetTransformedParamGroup(), nullptr);
    ASSERT_NE(engine->GetStore(), nullptr);
    EXPECT_EQ(engine->GetStore()->GetName(), "SmartListModeName");
    CDumbObject* manager = engine->GetChild(QStringLiteral("BCompManager"));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(engine->GetStore()->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(engine->GetIntProperty(CListModeEngine::kNumPacketEventsKey), 300000);
    EXPECT_EQ(engine->GetIntProperty(CListModeEngine::kMaxProcessIterationsKey), 10);
}

TEST(ListModeEngineRun, OneParameterHistogramBecomesSyntheticEvents)
{
    EngineRunTree run;
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::HistogramKeywords("U", {16}, {"3"}, "1,2,3,4");
    plan.data = FcsFixture::IntegerData({{5}, {0}, {3}}, {16}, {1, 2, 3, 4});
    ASSERT_TRUE(run.file.Open(plan));
    run.engine->SetDataSetObject(run.file.dataSet.get());
    CRunListener listener(run.engine);
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    EXPECT_EQ(run.engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey), 8);
    EXPECT_EQ(StoreColumn(run.engine->GetStore(), "LinParams", 0), (std::vector<float>{0, 0, 0, 0, 0, 2, 2, 2}));
    // No notification of its own: only the finish.
    EXPECT_EQ(listener.codes, (std::vector<qint32>{4100}));
    EXPECT_EQ(run.owner.messages, (std::vector<qint32>{4100}));
}


TEST(ListModeEngineRun, AnUnsupportedDataTypeRunsOnePassWithoutPackets)
{
    EngineRunTree run;
    ASSERT_TRUE(run.Attach(250));
    // The reader refuses the types it cannot decode; a data set whose parameter list names none of
    // integer, float or double gets here only by a change after reading.
    run.file.dataSet->GetParameters()->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeUnknown,
                                                      CPropertyManager::kSilent);
    // The group would take every pass it is offered.
    run.recorder->alwaysAnotherPass = true;
    run.engine->SetIntProperty(CListModeEngine::kMaxProcessIterationsKey, 10, CPropertyManager::kSilent);
    CRunListener listener(run.engine);
    ASSERT_TRUE(run.engine->ProcessAllPackets());
    EXPECT_EQ(run.recorder->passes, 1);
    EXPECT_EQ(run.recorder->endPasses, 1);
    ASSERT_EQ(run.recorder->packets.size(), 1u);
    EXPECT_TRUE(run.recorder->packets[0].empty());
    EXPECT_EQ(listener.codes, (std::vector<qint32>{4096, 4097, 4099, 4100}));
    EXPECT_EQ(run.engine->GetStore()->GetUsedRows(), 0);
    EXPECT_FALSE(run.engine->IsProcessing());
}
