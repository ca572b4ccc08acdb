// The compensation manager's settings, fixed children, commands and request answers.

#include "BCompSystem/CBCompManager.h"

#include "Data/CRandomArray.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "support/CTestLogSink.h"

#include <QtGui/QValidator>

#include <gtest/gtest.h>

namespace {

const QString kClass = QStringLiteral("CBCompManager");

CDataTransfer RunCommand(CBCompManager* manager, const char* command, bool withArgument)
{
    CDataTransfer packet;
    if (withArgument)
        packet.SetArg(CDataTransfer::ArgName(1), 0);
    CActionManager::ExecuteAction(manager, kClass, QString::fromLatin1(command), &packet);
    return packet;
}

// A manager under a parent, so that its fixed children are made.
struct ManagerInTree
{
    ManagerInTree()
    {
        manager = new CBCompManager(QStringLiteral("BCompManager"), QStringLiteral("Branvik Compensation Manager"));
        parent.AddChild(manager);
    }
    CSmartObject parent{QStringLiteral("Engine"), QString()};
    CBCompManager* manager = nullptr;
};

// The fixed list of that name (made when missing), given members the user may not delete.
CSmartObject* AddList(CBCompManager* manager, const QString& name, int members)
{
    auto* list = dynamic_cast<CSmartObject*>(manager->GetChild(name));
    if (!list) {
        list = new CSmartObject(name, QString());
        manager->AddChild(list);
    }
    for (int i = 0; i < members; ++i) {
        auto* member = new CDumbObject(QStringLiteral("M%1").arg(i), QString());
        list->AddChild(member);
        member->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    }
    return list;
}

}  // namespace

TEST(BCompManager, NewManagerHasItsSettingsAndSheet)
{
    CBCompManager manager;
    EXPECT_DOUBLE_EQ(manager.GetDoubleProperty(CBCompManager::kBCompManagerVersionKey), 29.0);
    EXPECT_EQ(manager.GetIntProperty(CBCompManager::kBCompMaxEventsKey), 30000);
    EXPECT_DOUBLE_EQ(manager.GetDoubleProperty(CBCompManager::kBCompHighTrimKey), 0.995);
    EXPECT_DOUBLE_EQ(manager.GetDoubleProperty(CBCompManager::kBCompLowTrimKey), 0.001);

    // The three read-only rows cannot be edited; the others can.
    for (qint32 key : {CBCompManager::kBCompManagerVersionKey, CBCompManager::kBCompStandardErrorThresholdKey,
                       CBCompManager::kBCompMinEventsForDriftAnalysisKey}) {
        const CEditPropertyItem* item = manager.FindPropertyItem(key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->lockState, CEditPropertyItem::Locked);
    }
    const CEditPropertyItem* mode = manager.FindPropertyItem(CBCompManager::kBCompModeKey);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->lockState, CEditPropertyItem::Unlocked);

    // 250 typed into the probability bin size is out of the range 50 .. 200.
    CPropertyRegisterItem* bins = CPropertyManager::FindPropertyDescriptor(CBCompManager::kBCompProbBinSizeKey);
    ASSERT_NE(bins, nullptr);
    QString text = QStringLiteral("250");
    int pos = 0;
    ASSERT_NE(bins->GetValidator(), nullptr);
    EXPECT_NE(bins->GetValidator()->validate(text, pos), QValidator::Acceptable);
    bins->GetValidator()->fixup(text);
    EXPECT_EQ(text, "200");
    EXPECT_EQ(bins->alias, "Probability Bin Size");
}

TEST(BCompManager, FixedRandomArrayAndMissingListsAreLogged)
{
    CTestLogSink log;
    ManagerInTree tree;
    auto* random = dynamic_cast<CRandomArray*>(tree.manager->GetChild(QStringLiteral("Random Array")));
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->count(), CBCompManager::kRandomCount);
    EXPECT_EQ(random->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    CRandomArray again(QStringLiteral("again"), CRandomArray::kUniform, CBCompManager::kRandomCount, -4321);
    EXPECT_EQ(random->values(), again.values());

    // A fixed child of a class missing from this build is left out with a log line; every list
    // of the compensation is made.
    bool loggedSynthesis = false;
    for (const auto& line : log.Lines()) {
        loggedSynthesis = loggedSynthesis || line.text.contains(QStringLiteral("Synthesize Data"));
        EXPECT_FALSE(line.text.contains(QStringLiteral("All Signals"))) << line.text.toStdString();
    }
    if (!CIdentificationSystem::FindClassEntry(zv::ClassIdOf("CSynthesizeDataManager"))) {
        EXPECT_TRUE(loggedSynthesis);
    }
    for (const char* name : {"All Signals", "All Detectors", "Unstained Control", "All Single Color Controls"}) {
        CDumbObject* list = tree.manager->GetChild(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        EXPECT_EQ(list->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable) << name;
    }
}

TEST(BCompManager, CommandsNeedAnArgumentAndClearEmptiesBothLists)
{
    ManagerInTree tree;
    CSmartObject* signalList = AddList(tree.manager, QStringLiteral("All Signals"), 3);
    CSmartObject* detectors = AddList(tree.manager, QStringLiteral("All Detectors"), 2);

    const struct { const char* command; const char* failure; } commands[] = {
        {"InitBComp", "InitBComp must have argument."},
        {"ClearBComp", "ClearBComp must have argument."},
        {"SetBCompUnstainedControl", "SetUnstainedControl must have argument."},
        {"SetBCompSingleColorControl", "SetSingleColorControl must have argument."},
        {"BCompCommand", "BCompCommand must have argument."},
        {"ActivateBComp", "ActivateBComp must have argument."},
    };
    for (const auto& c : commands) {
        const CDataTransfer failed = RunCommand(tree.manager, c.command, false);
        EXPECT_EQ(failed.m_errorCode, CDataTransfer::kCriticalError) << c.command;
        EXPECT_EQ(failed.m_errorMessage, QString::fromLatin1(c.failure));
    }
    EXPECT_EQ(signalList->GetChildCount(), 3);
    EXPECT_EQ(detectors->GetChildCount(), 2);
    for (const char* command : {"InitBComp", "ActivateBComp", "BCompCommand", "SetBCompUnstainedControl",
                                "SetBCompSingleColorControl"})
        EXPECT_EQ(RunCommand(tree.manager, command, true).m_errorCode, CDataTransfer::kSuccess) << command;
    EXPECT_EQ(signalList->GetChildCount(), 3);

    EXPECT_EQ(RunCommand(tree.manager, "ClearBComp", true).m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(signalList->GetChildCount(), 0);
    EXPECT_EQ(detectors->GetChildCount(), 0);
}

TEST(BCompManager, ClearStopsAtAMissingList)
{
    ManagerInTree tree;
    CSmartObject* signalList = AddList(tree.manager, QStringLiteral("All Signals"), 2);
    tree.manager->DeleteChild(tree.manager->GetChild(QStringLiteral("All Detectors")), false, false);
    ASSERT_EQ(tree.manager->GetChild(QStringLiteral("All Detectors")), nullptr);
    EXPECT_EQ(tree.manager->Clear(), 1);
    EXPECT_EQ(signalList->GetChildCount(), 0);
    EXPECT_EQ(CBCompManager().Clear(), 1);
}

TEST(BCompManager, CommandIdentifiersFollowTheClassBase)
{
    const char* order[] = {"InitBComp", "ClearBComp", "SetBCompUnstainedControl", "SetBCompSingleColorControl",
                           "BCompCommand", "ActivateBComp"};
    for (int i = 0; i < 6; ++i) {
        const CRegisterAction* action = CActionManager::FindAction(kClass, QString::fromLatin1(order[i]));
        ASSERT_NE(action, nullptr) << order[i];
        EXPECT_EQ(action->identifier, CBCompManager::s_commandBase + i) << order[i];
    }
}

TEST(BCompManager, AnswersTheManagerAndRandomArrayRequestsFromBelow)
{
    ManagerInTree tree;
    CSmartObject* detectors = AddList(tree.manager, QStringLiteral("All Detectors"), 0);
    CDataTransfer random;
    ASSERT_TRUE(detectors->SendRequest(CBCompManager::RANDOM_ARRAY_REQUEST, &random));
    ASSERT_NE(random.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(::FindLiveObject<CRandomArray>(*random.GetArg(CDataTransfer::ReturnName())),
              tree.manager->GetChild(QStringLiteral("Random Array")));
    CDataTransfer manager;
    ASSERT_TRUE(detectors->SendRequest(CBCompManager::MANAGER_REQUEST, &manager));
    EXPECT_EQ(::FindLiveObject<CBCompManager>(*manager.GetArg(QStringLiteral("B-Comp Manager"))), tree.manager);
    CDataTransfer other;
    EXPECT_FALSE(tree.manager->ProcessRequest(tree.manager, CBCompManager::MANAGER_REQUEST + 7, &other));
}
