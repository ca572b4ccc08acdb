// What the state-model application and the classes only it creates register before the program
// starts: classes with their bases, the parallel-processing key, the nine commands with their
// identifiers and help texts, and the thread count of each parallel-processing choice.

#include "Platform/ParallelProcessing.h"
#include "App/ZorvaneApp.h"
#include "StateModel/Methods/ZV_ListModeEngine.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "MainWindow/ZorvaneMainWindow.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

TEST(ZorvaneAppRegistration, ClassesDeriveFromTheirBases)
{
    struct Entry
    {
        const char* name;
        const char* base;
        bool creates;
    };
    for (const Entry& entry : {Entry{"CZorvaneApp", "CSmartApplication", false},
                               Entry{"CZV_ListModeEngine", "CListModeEngine", true},
                               Entry{"CZV_MethodManager", "CSmartObject", true},
                               Entry{"CZorvaneMainWindow", "CSmartMainWindow", true}}) {
        const qint32 id = zv::ClassIdOf(entry.name);
        const CClassEntry* registered = CIdentificationSystem::FindClassEntry(id);
        ASSERT_NE(registered, nullptr) << entry.name;
        EXPECT_EQ(registered->className, QString::fromLatin1(entry.name));
        EXPECT_EQ(registered->baseClassId, zv::ClassIdOf(entry.base)) << entry.name;
        // The process holds one application object: its entry makes none.
        EXPECT_EQ(registered->factory != nullptr, entry.creates) << entry.name;
    }
    EXPECT_EQ(CZorvaneApp::s_commandBase, qint64(quint32(zv::ClassIdOf("CZorvaneApp"))) * 100 + 4096);
}

TEST(ZorvaneAppRegistration, ClassesMadeByTheRegistryCarryTheirOwnIdentity)
{
    std::unique_ptr<CIdentificationSystem> engine(CIdentificationSystem::CreateObject(CZV_ListModeEngine::s_classId));
    auto* listMode = dynamic_cast<CZV_ListModeEngine*>(engine.get());
    ASSERT_NE(listMode, nullptr);
    EXPECT_EQ(listMode->GetClassName(), "CZV_ListModeEngine");
    EXPECT_EQ(listMode->GetSourceFileName(), "ZV_ListModeEngine");
    EXPECT_EQ(listMode->GetClassVersion(), 0);
    EXPECT_EQ(listMode->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    // The engine makes its own groups and store: it is a whole list-mode engine.
    listMode->CreateChildren();
    EXPECT_NE(listMode->GetTransformedParamGroup(), nullptr);
    EXPECT_NE(listMode->GetStore(), nullptr);
    std::unique_ptr<CZV_ListModeEngine> copy(listMode->CreateNew());
    EXPECT_EQ(copy->GetClassID(), CZV_ListModeEngine::s_classId);

    std::unique_ptr<CIdentificationSystem> manager(CIdentificationSystem::CreateObject(CZV_MethodManager::s_classId));
    ASSERT_NE(dynamic_cast<CZV_MethodManager*>(manager.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CZV_MethodManager*>(manager.get())->GetSourceFileName(), "ZV_MethodManager");

    std::unique_ptr<CIdentificationSystem> window(CIdentificationSystem::CreateObject(CZorvaneMainWindow::s_classId));
    auto* mainWindow = dynamic_cast<CZorvaneMainWindow*>(window.get());
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(mainWindow->GetName(), "MainWindow");
    EXPECT_EQ(mainWindow->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(mainWindow->GetSourceFileName(), "ZorvaneMainWindow");
    EXPECT_EQ(mainWindow->FindBatchFiles(), nullptr);  // before CreateChildren
}

TEST(ZorvaneAppRegistration, ParallelProcessingKey)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CZorvaneApp::kMultipleProcessorsOptionKey);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->keyName, "MultipleProcessorsOption");
    EXPECT_EQ(descriptor->typeCode, 17);
    EXPECT_EQ(descriptor->defaultValue, QVariant(1));
}

TEST(ZorvaneAppRegistration, NineCommandsWithTheirIdentifiersAndHelpTexts)
{
    struct Command
    {
        const char* name;
        const char* help;
    };
    const Command commands[] = {
        {"GetCellTypeMap", "Get the cell type map. GetCellTypeMap();"},
        {"ZVTimer", "Start and Stop a timer (e.g. ZVTimer(\"Start\")."},
        {"GetListModeEngine", "Return the program's listmode engine object."},
        {"GetFCSFileManager", "Get the desired file manager. (e.g. GetFCSFileManager(0); )"},
        {"OpenBatchSystem", "Open a saved batch system file (*zbv)."},
        {"ClearBatchSystem", "Clears the current batch system file."},
        {"SaveBatchSystem", "Save the batch system. SaveBatchSystem(\"c:\\temp\\batch.zbv\",\"NoShow\",\"Replace\" "},
        {"LockSystem", "Lock or unlock the system for editing. LockSystem(\"Lock\" "},
        {"GetAllCommonParameters", "Return the program's all common parameters' object."},
    };
    qint64 number = 0;
    for (const Command& command : commands) {
        const CRegisterAction* action = CActionManager::FindAction("CZorvaneApp", QString::fromLatin1(command.name));
        ASSERT_NE(action, nullptr) << command.name;
        EXPECT_EQ(action->identifier, CZorvaneApp::s_commandBase + number) << command.name;
        EXPECT_EQ(action->helpText, QString::fromLatin1(command.help)) << command.name;
        EXPECT_EQ(action->kind, CRegisterAction::USER) << command.name;
        EXPECT_NE(action->handler, nullptr) << command.name;
        ++number;
    }
}

namespace {

struct ThreadCase
{
    qint32 option;
    int processors;
    int threads;
};

void PrintTo(const ThreadCase& value, std::ostream* out)
{
    *out << "option " << value.option << " with " << value.processors << " processors";
}

class ParallelProcessing : public ::testing::TestWithParam<ThreadCase>
{
};

}  // namespace

TEST_P(ParallelProcessing, ThreadCountOfEachChoice)
{
    EXPECT_EQ(zv::ThreadCountForOption(GetParam().option, GetParam().processors), GetParam().threads);
}

INSTANTIATE_TEST_SUITE_P(Choices, ParallelProcessing,
                         ::testing::Values(ThreadCase{0, 12, 1}, ThreadCase{1, 12, 12}, ThreadCase{1, 0, 1},
                                           ThreadCase{1, -3, 1}, ThreadCase{2, 12, 2}, ThreadCase{3, 12, 4},
                                           ThreadCase{4, 12, 8}, ThreadCase{5, 12, 16}, ThreadCase{6, 12, 1},
                                           ThreadCase{-1, 12, 1}, ThreadCase{100, 12, 1}));

TEST(ParallelProcessingChoice, AutoAsksTheMachine)
{
    const int machine = QThread::idealThreadCount();
    EXPECT_EQ(zv::ThreadCountForOption(zv::kAutoDetermineThreads), machine > 0 ? machine : 1);
}

TEST(ParallelProcessingChoice, TheEnteredSourceGivesTheApplicationCountAndNoSourceGivesAuto)
{
    const zv::ThreadOptionSource previous =
        zv::SetThreadOptionSource([]() -> qint32 { return zv::kFourThreads; });
    EXPECT_EQ(zv::ApplicationThreadCount(), 4);
    zv::SetThreadOptionSource([]() -> qint32 { return 42; });
    EXPECT_EQ(zv::ApplicationThreadCount(), 1);
    zv::SetThreadOptionSource(nullptr);
    const int machine = QThread::idealThreadCount();
    EXPECT_EQ(zv::ApplicationThreadCount(), machine > 0 ? machine : 1);
    zv::SetThreadOptionSource(previous);
}
