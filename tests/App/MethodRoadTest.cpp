// The road of a method from a model to the archive and back, in the application with its window
// offscreen and every dialog answered by script: a model fitted to a corpus file of more than
// 65 536 events (its event buffer asks for more rows than a template stores), its template saved
// with the method and opened again (from the method and from the template history) with the
// objects of the model and every value as the first read gave them; the method saved under
// another name with the open model kept; archived, found by its tag and by its file's name,
// extracted as a new method, opened, and its template opened there: the model is back key for
// key.  Skipped when the corpus lacks the file.

#include "App/ArchiveDialogAnswers.h"
#include "App/RoadCommands.h"
#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/ScriptQuoting.h"
#include "support/FcsCorpus.h"
#include "support/OwnProcessTest.h"
#include "support/StoredValues.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using zv::test::WorkspaceRoot;
using Answer = CScriptedPromptService::Answer;

namespace {

const QString kRoadFile = QStringLiteral("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs");
const QStringList kCellTypes = {QStringLiteral("Lymphocytes"), QStringLiteral("Monocytes")};

// The objects that hold the values: each value's path without its key name.
QStringList ObjectsOf(const zvtest::StoredValues& values)
{
    QStringList objects;
    for (const auto& [where, value] : values)
        objects << where.left(where.lastIndexOf(QLatin1Char(' ')));
    objects.removeDuplicates();
    return objects;
}

struct MethodRoad : zv::test::ZorvaneAppRun
{
    CZorvaneMainWindow* Window() const { return app->GetZorvaneMainWindow(); }
    CZV_CellTypeMap* Document() const { return dynamic_cast<CZV_CellTypeMap*>(app->FindCellTypeMap()); }
    CZV_MethodManager* Manager() const { return dynamic_cast<CZV_MethodManager*>(app->FindMethodManager()); }
    CCommandProcessor* Processor() const
    {
        return dynamic_cast<CCommandProcessor*>(app->GetChild(QStringLiteral("CommandProcessor")));
    }
    QString Library() const { return WorkspaceRoot() + QStringLiteral("Project Library/"); }
    QString Template(const QString& method) const
    {
        return Library() + method + QStringLiteral(".zvm/Model Templates/TemplateModel.zv");
    }
    QString Key(qint32 key) const { return Manager()->GetStringProperty(key); }

    // The delayed lines and the events they post, until nothing is left.
    void Settle() { zv::test::road::SettleApplication(*this); }
    CDataTransfer Method(const char* command)
    {
        const CDataTransfer done = zv::test::road::ExecuteCommand(Manager(), "CZV_MethodManager", command);
        Settle();
        return done;
    }
    CDataTransfer Model(const char* command, const QVariantList& arguments)
    {
        const CDataTransfer done = zv::test::road::ExecuteCommand(Document(), "CZV_CellTypeMap", command, arguments);
        Settle();
        return done;
    }
    static bool Returned(const CDataTransfer& packet) { return zv::test::road::Returned(packet); }

    // The model's values that a template keeps: every value of its cell types (their pages
    // apart) and the event buffer's own keys, but the addresses of live objects.
    zvtest::StoredValues ModelValues() const
    {
        zvtest::StoredValues values;
        if (const CZV_AllCellTypes* cellTypes = Document()->GetAllCellTypes())
            zvtest::CollectStoredValues(cellTypes, QStringLiteral("AllCellTypes"), values);
        if (const CSmartListMode* buffer = Document()->GetListModeBuffer())
            zvtest::CollectStoredValues(buffer, QStringLiteral("ListModeBuffer"), values);
        // The cell types' pages and the buffer's groups are not what a template is compared by.
        std::erase_if(values, [](const auto& entry) {
            return entry.first.contains(QLatin1String("/Cell Type Editor(")) || entry.first.startsWith(QLatin1String("ListModeBuffer/"));
        });
        // A relation's link is the address of the object it links, found again at every read.
        std::erase_if(values, [](const auto& entry) { return entry.first.endsWith(QLatin1String(" RelationLinkAddress")); });
        return values;
    }
    QStringList CellTypeTabs() const
    {
        QStringList tabs;
        CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
        for (int i = 0; layer && i < layer->TabCount(Window()); ++i)
            if (const CZV_CellType* shown = layer->CellTypeOf(layer->TabPage(Window(), i)))
                tabs << shown->GetStringProperty(CDumbObject::kUserNameKey);
        return tabs;
    }

    // A method of the library, made and loaded.
    void LoadNewMethod(const QString& name)
    {
        const QString folder = Library() + name + QStringLiteral(".zvm");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(Manager()->CreateMethodFolders(folder));
        ASSERT_TRUE(Manager()->LoadMethodFolder(folder));
        Settle();
    }
    // The model fitted to the file: two cell types of two measurements each.
    void MakeModel(const QString& file)
    {
        const CDataTransfer read = Processor()->Submit(
            QStringLiteral("FCSOpen(") + ScriptQuote(file)
                + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                                 "packet = riDizuvi.ProcessFile(); SetListModePacket(packet);"),
            false);
        ASSERT_EQ(read.m_errorCode, CDataTransfer::kSuccess) << read.m_errorMessage.toStdString();
        CSmartListMode* packet = Document()->GetCurrentPacket();
        ASSERT_NE(packet, nullptr);
        ASSERT_GT(packet->GetUsedRows(), 65536);
        CRCGroup* transformed = packet->GetTransformed();
        ASSERT_NE(transformed, nullptr);
        ASSERT_GE(transformed->GetChildCount(), 4);
        for (int c = 0; c < kCellTypes.size(); ++c) {
            CZV_CellType* cellType = Document()->AddNewCellType(kCellTypes[c]);
            ASSERT_NE(cellType, nullptr);
            cellType->SetStringProperty(CDumbObject::kUserNameKey, kCellTypes[c], CPropertyManager::kNotifyAlways);
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            for (int i = 0; i < 2; ++i)
                ASSERT_NE(cellType->AddNamedParameter(transformed->GetChildAt(2 * c + i)->GetName(), 1), nullptr);
        }
        Document()->Analyze();
        Settle();
    }
    // The new/save method dialog answered with a name in the library.
    void AnswerMethodDialog(const QString& name) { zv::test::road::AnswerMethodDialog(prompts.Service(), name, Library()); }
};

}  // namespace

ZV_OWN_PROCESS_TEST(MethodRoad, ASavedMethodComesBackFromItsTemplateItsCopyAndItsArchive)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString file = zvtest::FcsCorpusPath(kRoadFile);
    if (!QFileInfo::exists(file))
        GTEST_SKIP() << "the corpus lacks " << kRoadFile.toStdString();
    MethodRoad road;
    road.Start();
    road.clock.Clock().SetNow(QDateTime(QDate(2024, 3, 7), QTime(9, 30)));
    ASSERT_TRUE(road.app->GetAppHasStarted());
    ASSERT_NE(road.Window(), nullptr);
    ASSERT_NE(road.Manager(), nullptr);
    ASSERT_NO_FATAL_FAILURE(road.LoadNewMethod(QStringLiteral("Road")));
    // The file in the method, where adding it to the batch puts it, and read from there.
    const QString added = road.Library() + QStringLiteral("Road.zvm/FCS Files/Original/facs_diva_test.fcs");
    ASSERT_TRUE(QFile::copy(file, added));
    ASSERT_NO_FATAL_FAILURE(road.MakeModel(added));

    // Develop › Template › Save, then Save Project with its template question answered Yes.
    road.Window()->UpdateActions();
    QAction* develop = road.Window()->GetAction(CZorvaneMainWindow::kDevelopRow);
    ASSERT_NE(develop, nullptr);
    develop->trigger();
    road.Settle();
    ASSERT_TRUE(road.Returned(road.Model("SaveTemplateDocument", {QString(), "NoShow"})));
    road.prompts->Expect(Answer::Button(CPromptService::Yes).ForTitle(QStringLiteral("Save Template")));
    ASSERT_TRUE(road.Returned(road.Method("SaveMethod"))) << road.prompts->UnansweredReport().toStdString();
    const QString saved = road.Template(QStringLiteral("Road"));
    ASSERT_TRUE(QFileInfo::exists(saved));
    const QStringList history =
        QDir(QFileInfo(saved).absolutePath() + QStringLiteral("/History")).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(history.isEmpty());
    const zvtest::StoredValues fitted = road.ModelValues();
    ASSERT_FALSE(fitted.empty());
    const QStringList tabs = road.CellTypeTabs();
    EXPECT_TRUE(tabs.contains(kCellTypes.front())) << tabs.join(", ").toStdString();
    const qint32 requestedRows =
        road.Document()->GetListModeBuffer()->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
    EXPECT_GT(requestedRows, 65536);

    // The template opens again, from the method and from its history, with the objects of the
    // model fitted (not its results: a template holds no events), and every value as the first
    // read gave it.
    zvtest::StoredValues read;
    const auto expectSameModel = [&road, &read, &tabs] {
        EXPECT_EQ(zvtest::DescribeStoredValueDifferences(read, road.ModelValues()), QString());
        EXPECT_EQ(road.CellTypeTabs(), tabs);
    };
    for (const QString& path : {saved, QFileInfo(saved).absolutePath() + QStringLiteral("/History/") + history.first()}) {
        SCOPED_TRACE(path.toStdString());
        const qsizetype before = road.prompts->Prompts().size();
        ASSERT_TRUE(road.Returned(road.Model("OpenTemplateDocument", {path, "NoShow"})))
            << (road.prompts->Prompts().size() > before ? road.prompts->Prompts().last().text.toStdString() : "");
        EXPECT_EQ(road.Document()->GetListModeBuffer()->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey),
                  requestedRows);
        if (read.empty()) {
            read = road.ModelValues();
            EXPECT_EQ(ObjectsOf(read), ObjectsOf(fitted));
        }
        expectSameModel();
    }

    // Save As: the copy is the current method, and the open model is its model.
    road.AnswerMethodDialog(QStringLiteral("Road Copy"));
    ASSERT_TRUE(road.Returned(road.Method("SaveMethodAs")));
    EXPECT_EQ(road.Key(CZV_MethodManager::kCurrentMethodNameKey), "Road Copy");
    EXPECT_EQ(road.Document()->GetStringProperty(CZV_CellTypeMap::kCurrentMethodNameKey), "Road Copy");
    expectSameModel();
    EXPECT_TRUE(QFileInfo::exists(road.Template(QStringLiteral("Road Copy"))));

    // Archived with a tag, found by it and by the name of its FCS file, extracted as a new method
    // and opened: its template gives the model back.
    zv::test::AnswerArchiveDialog(road.prompts.Service(), QStringLiteral("roadtag"));
    road.prompts->Expect(Answer::Button(CPromptService::Ok).ForTitle(QStringLiteral("Archive Project")));
    ASSERT_TRUE(road.Returned(road.Method("ArchiveMethod"))) << road.prompts->UnansweredReport().toStdString();
    QStringList byFileName;
    zv::test::AnswerSearchDialog(road.prompts.Service(), QStringLiteral("facs_diva_test"), QString(), &byFileName);
    road.Method("SearchArchives");
    EXPECT_EQ(byFileName, QStringList{QStringLiteral("Road Copy 2024-Mar-07.zip")});
    QStringList rows;
    zv::test::AnswerSearchDialog(road.prompts.Service(), QStringLiteral("roadtag"), QStringLiteral("Road Back"), &rows);
    road.prompts->Expect(Answer::Button(CPromptService::Yes).ForTitle(QStringLiteral("Extract Archive Success")));
    road.Method("SearchArchives");
    EXPECT_EQ(rows, QStringList{QStringLiteral("Road Copy 2024-Mar-07.zip")});
    road.Settle();
    EXPECT_EQ(road.Key(CZV_MethodManager::kCurrentMethodNameKey), "Road Back");
    ASSERT_TRUE(road.Returned(road.Model("OpenTemplateDocument", {road.Template(QStringLiteral("Road Back")), "NoShow"})));
    expectSameModel();
    EXPECT_EQ(road.prompts->UnansweredReport(), QString());
}
