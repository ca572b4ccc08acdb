// The model document's ties to the rest of the program: what its profiles do when a parameter
// database entry is renamed or gets a new transform, the re-analysis after the measurement
// editor, the files its profiles' data came from, the requests it answers for its descendants
// and the system lock.

#include "AutoModelFixture.h"

#include "Transforms/CSmartTransform.h"
#include "InformationSystem/CAllInfoEquations.h"
#include "InformationSystem/CInfoEquationManager.h"
#include "SmartSystem/CLiveObjects.h"

#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using autotest::AutoModel;
using autotest::CModelListener;
using autotest::DocumentTree;
using Profile = CZV_CellTypeParameter;
using Map = CZV_CellTypeMap;
namespace layouts = zv::layouts;

// "A" measures FL1 and FL2, "B" measures FL1; FL3 is an entry nobody measures.  The model was
// analysed once, so it hears its database.
struct LinkModel
{
    AutoModel m{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    std::vector<Profile*> fl1;
    Profile* fl2 = nullptr;

    LinkModel()
    {
        m.Fill({{20.0f, 30.0f, 40.0f}, {60.0f, 70.0f, 80.0f}});
        CZV_CellType* a = m.AddCellType(QStringLiteral("A"));
        fl1.push_back(AutoModel::AddProfile(a, QStringLiteral("FL1"), layouts::kConstant, {{20, 0, 5}, {20, 100, 5}}));
        fl2 = AutoModel::AddProfile(a, QStringLiteral("FL2"), layouts::kConstant, {{30, 0, 5}, {30, 100, 5}});
        CZV_CellType* b = m.AddCellType(QStringLiteral("B"));
        fl1.push_back(AutoModel::AddProfile(b, QStringLiteral("FL1"), layouts::kConstant, {{60, 0, 5}, {60, 100, 5}}));
        EXPECT_EQ(m.document->Analyze(), 0);
        m.tree.processor->GetDelayedCommands()->RunDelayedCommandsNow();
        m.tree.processor->lines.clear();
    }
    CCommonParameter* Entry(const char* name) const
    {
        return m.tree.database->FindParameter(QString::fromLatin1(name));
    }
    std::vector<qint32> Codes(const CModelListener& listener, std::initializer_list<qint32> wanted) const
    {
        std::vector<qint32> codes;
        for (const qint32 code : listener.codes)
            if (std::find(wanted.begin(), wanted.end(), code) != wanted.end())
                codes.push_back(code);
        return codes;
    }
};

TEST(ModelDocumentLinks, ARenamedEntryRenamesItsProfilesAndTellsTheGraphs)
{
    struct Case
    {
        const char* name;
        const char* entry;
        const char* profilesBefore;  // the UserName the profiles of the entry have before
        std::vector<qint32> codes;
    };
    const qint32 names = Map::kProfileNamesChanged;
    const qint32 refresh = Map::kRefreshGraphs;
    const Case cases[] = {
        {"two profiles get a new name", "FL1", "FL1", {names, names, refresh}},
        {"the profiles already have it", "FL1", "CD4", {names, names}},
        {"one profile", "FL2", "FL2", {names, refresh}},
        {"nobody measures it", "FL3", "FL3", {}},
    };
    for (const Case& c : cases) {
        LinkModel l;
        for (Profile* profile : l.fl1)
            if (QLatin1String(c.entry) == QLatin1String("FL1"))
                profile->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(c.profilesBefore),
                                           CPropertyManager::kSilent);
        CModelListener listener(l.m.document);
        l.Entry(c.entry)->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4"), CPropertyManager::kNotifyAlways);
        EXPECT_EQ(l.Codes(listener, {names, refresh}), c.codes) << c.name;
        if (QLatin1String(c.entry) == QLatin1String("FL1")) {
            for (Profile* profile : l.fl1)
                EXPECT_EQ(profile->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4")) << c.name;
        }
        // The other entry's profile keeps its name.
        if (QLatin1String(c.entry) != QLatin1String("FL2")) {
            EXPECT_EQ(l.fl2->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("FL2")) << c.name;
        }
    }
}

TEST(ModelDocumentLinks, AnEntrysAbbreviationAndColourReachItsProfiles)
{
    LinkModel l;
    CModelListener listener(l.m.document);
    l.Entry("FL1")->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("CD"),
                                      CPropertyManager::kNotifyAlways);
    for (Profile* profile : l.fl1)
        EXPECT_EQ(profile->GetStringProperty(Profile::kParameterAbbreviationKey), QStringLiteral("CD"));
    EXPECT_EQ(l.Codes(listener, {Map::kProfileNamesChanged}),
              std::vector<qint32>(2, Map::kProfileNamesChanged));
    l.Entry("FL2")->SetUIntProperty(CCommonParameter::kCPColorKey, 0xFF123456u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(l.fl2->GetUIntProperty(Profile::kParameterColorKey), 0xFF123456u);
    EXPECT_NE(l.fl1[0]->GetUIntProperty(Profile::kParameterColorKey), 0xFF123456u);
}

TEST(ModelDocumentLinks, TheUsedEntriesAreThoseTheEnabledCellTypesMeasure)
{
    LinkModel l;
    EXPECT_EQ(l.m.document->BuildUsedParameterMap().keys(), QStringList({QStringLiteral("FL1"), QStringLiteral("FL2")}));
    l.m.document->FindCellTypeByName(QStringLiteral("A"), false)
        ->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(l.m.document->BuildUsedParameterMap().keys(), QStringList({QStringLiteral("FL1")}));
}

TEST(ModelDocumentLinks, ANewTransformReanalysesOnlyWhenTheGraphsAskForIt)
{
    for (const bool update : {true, false}) {
        LinkModel l;
        ASSERT_NE(l.Entry("FL1")->GetNewLinearTransform(), nullptr);
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Lookup Name"), QStringLiteral("FL1"));
        packet.SetArg(QStringLiteral("Name"), QStringLiteral("FL1"));
        packet.SetArg(QStringLiteral("Update Graphics"), update);
        l.m.tree.database->Notify(CAllCommonParameters::DATABASE_CHANGED, CCommonParameter::kUpdateGraphics, &packet);
        EXPECT_EQ(l.m.tree.processor->Pending().contains(QStringLiteral("AnalyzeData();")), update) << update;
    }
}

TEST(ModelDocumentLinks, TransformsChosenAgainLeaveOneAnalysisWaitingAtTheEnd)
{
    // The engine announces each entry's transform every time it chooses them: one analysis
    // waiting at the end of the queue stands for all of them, one queued behind other work stays.
    struct Case
    {
        const char* name;
        QStringList before;
        QStringList pending;
    };
    const QString analyse = QStringLiteral("AnalyzeData();");
    const QString other = QStringLiteral("SetTitle(\"x\");");
    const std::vector<Case> cases = {
        {"an empty queue", {}, {analyse}},
        {"an analysis waiting", {analyse}, {analyse}},
        {"other work waiting", {other}, {other, analyse}},
        {"an analysis behind other work", {analyse, other}, {analyse, other, analyse}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkModel l;
        for (const QString& text : c.before)
            l.m.tree.processor->DelayedSubmit(text);
        for (int pass = 0; pass < 2; ++pass) {
            for (const char* name : {"FL1", "FL2"}) {
                CDataTransfer packet;
                packet.SetArg(QStringLiteral("Lookup Name"), QString::fromLatin1(name));
                packet.SetArg(QStringLiteral("Name"), QString::fromLatin1(name));
                packet.SetArg(QStringLiteral("Update Graphics"), true);
                l.m.tree.database->Notify(CAllCommonParameters::DATABASE_CHANGED, CCommonParameter::kUpdateGraphics,
                                          &packet);
            }
        }
        EXPECT_EQ(l.m.tree.processor->Pending(), c.pending);
    }
}

TEST(ModelDocumentLinks, TheMeasurementEditorEndsInOneDelayedAnalysis)
{
    LinkModel l;
    l.m.tree.database->Notify(CAllCommonParameters::DATABASE_CHANGED, CAllCommonParameters::kEditorAccepted, nullptr);
    // The delayed list keeps its lines trimmed.
    EXPECT_EQ(l.m.tree.processor->Pending(), QStringList({QStringLiteral("AnalyzeData();")}));
}

TEST(ModelDocumentLinks, AssociatedFilesKeepTheFirstNameOfEachFile)
{
    LinkModel l;
    l.m.document->GetAssociatedFiles().clear();
    l.fl1[0]->RecordSourceFile(7, QStringLiteral("first.fcs"));
    l.fl2->RecordSourceFile(7, QStringLiteral("renamed.fcs"));
    l.fl1[1]->RecordSourceFile(9, QStringLiteral("other.fcs"));
    l.m.document->CollectAssociatedFiles();
    const zv::modeldoc::FileIdTable expected = {{7, QStringLiteral("first.fcs")}, {9, QStringLiteral("other.fcs")}};
    EXPECT_EQ(l.m.document->GetAssociatedFiles(), expected);
}

TEST(ModelDocumentLinks, ADocumentOutsideTheTreeHasNoDatabase)
{
    CZV_CellTypeMap document(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
    EXPECT_EQ(document.GetParameterDatabase(), nullptr);
}

TEST(ModelDocumentLinks, TheDocumentAnswersItsDescendantsRequests)
{
    LinkModel l;
    CZV_CellType* cellType = l.m.document->FindCellTypeByName(QStringLiteral("A"), false);
    ASSERT_NE(cellType, nullptr);
    struct Case
    {
        const char* name;
        qint64 request;
        QString entry;
        qulonglong answer;
    };
    auto* manager = dynamic_cast<CInfoEquationManager*>(l.m.document->GetInfoEquationManager());
    ASSERT_NE(manager, nullptr);
    const Case cases[] = {
        {"model", Map::ModelRequestId(), QString::fromLatin1(Map::kModelAddressEntry),
         ObjectAddress(static_cast<CCommonInterface*>(l.m.document))},
        {"information equations", zv::CommandBaseOf(zv::ClassIdOf("CAllInfoEquations")) + 0, CDataTransfer::ReturnName(),
         ObjectAddress(manager->GetAllInfoEquations())},
        {"tree", zv::CommandBaseOf(zv::ClassIdOf("CZV_TreeManager")) + 0, QStringLiteral("Zorvane Tree"),
         ObjectAddress(l.m.document->GetTreeManager())},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.answer, 0u) << c.name;
        CDataTransfer packet;
        EXPECT_TRUE(cellType->SendRequest(c.request, &packet)) << c.name;
        const QVariant* answer = packet.GetArg(c.entry);
        ASSERT_NE(answer, nullptr) << c.name;
        EXPECT_EQ(answer->toULongLong(), c.answer) << c.name;
    }
    EXPECT_EQ(QString::fromLatin1(Map::kModelAddressEntry), QStringLiteral("CellType Map Address"));
}

TEST(ModelDocumentLinks, TheSystemLockSetsTheModelsLockWithoutAsking)
{
    LinkModel l;
    l.m.tree.prompts->ClearPrompts();
    for (const bool locked : {true, false}) {
        l.m.document->OnNotify(l.m.tree.root.get(), locked ? SYSTEM_LOCKED : SYSTEM_UNLOCKED, 0, nullptr);
        EXPECT_EQ(l.m.document->GetBoolProperty(Map::kLockSystemKey), locked);
    }
    EXPECT_TRUE(l.m.tree.prompts->Prompts().isEmpty()) << l.m.tree.prompts->UnansweredReport().toStdString();
}

TEST(ModelDocumentLinks, OnceTheApplicationStartedTheCellTypeTabsChooseTheActiveCellType)
{
    LinkModel l;
    auto* tabs = new QTabWidget(l.m.Window());
    tabs->setObjectName(QStringLiteral("CTTabWidget"));
    for (const char* page : {"Other Events", "A", "B"})
        tabs->addTab(new QWidget, QString::fromLatin1(page));
    l.m.document->OnCellTypeChanged(0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(l.m.document->GetActiveCellTypeIndex(), 0) << "not connected before the start";
    // Twice: the tabs are connected once.
    for (qint32 i = 0; i < 2; ++i)
        l.m.document->OnNotify(l.m.tree.root.get(), APP_HAS_STARTED, -2, nullptr);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(l.m.document->GetActiveCellTypeIndex(), 2);
    EXPECT_EQ(l.m.document->GetActiveCellType(), l.m.document->FindCellTypeByName(QStringLiteral("B"), false));
}

}  // namespace
