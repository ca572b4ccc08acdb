// The state-model batch level in an object tree with a method library: its keys, sheet and
// option children, their folders when the method changes or an old level is read, the per-file
// script and the document statements for every option set, and the saved-result choice.

#include "App/ZorvaneFunction.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "ActionSystem/ScriptParser.h"
#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ExportDataOptions.h"
#include "StateModel/Export/ZV_SynthesizeDataOptions.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "filesystem/CFileIOOptions.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <ostream>

using Function = CZorvaneFunction;
using Answer = CScriptedPromptService::Answer;

namespace {

// A root that answers the model-document request as the application does.
class CFunctionTestRoot : public CBrilliantObject
{
public:
    CFunctionTestRoot() : CBrilliantObject(QStringLiteral("AppRoot"), QStringLiteral("Application root")) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == CZV_CellTypeMap::s_commandBase + 0 && document) {
            if (packet)
                packet->SetArg(QStringLiteral("CellType Map Address"), ObjectAddress(document));
            return true;
        }
        return CBrilliantObject::ProcessRequest(sender, id, packet);
    }
    CZV_CellTypeMap* document = nullptr;
};

// The properties dialog of an option child, recorded and closed at once.
struct DialogRecord
{
    QList<CDumbObject*> objects;
    QList<bool> modal;
};
DialogRecord g_dialogs;

class CRecordedDialog : public QDialog, public CEditProperties
{
public:
    CRecordedDialog(CDumbObject* object, bool modal)
    {
        g_dialogs.objects.append(object);
        g_dialogs.modal.append(modal);
    }
    int Execute() override { return 0; }
    void OnOK() override {}
};
CEditProperties* MakeRecordedDialog(CDumbObject* object, bool modal, QWidget*) { return new CRecordedDialog(object, modal); }

QString Write(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    return path;
}

// The method folder's name holds a quote and brackets, so every path in a statement tests the
// quoting of the script literals.
class LevelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDumbObject::ResetWellKnownObjects();
        ASSERT_TRUE(dir.isValid());
        method = dir.path() + QStringLiteral("/Project Library/Me\"th[od]].zvm/");
        for (const char* sub : {"Model Templates", "Fitted Models", "Graphics", "Databases", "PDF Reports",
                                "FCS Files/Exported"})
            ASSERT_TRUE(QDir().mkpath(method + QLatin1String(sub)));
        root = std::make_unique<CFunctionTestRoot>();
        root->CreateChildren();
        manager = new CZV_MethodManager(QStringLiteral("Project Manager"), QString());
        ASSERT_NE(root->AddChild(manager), nullptr);
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, method, CPropertyManager::kSilent);
        level = AddLevel();
        ASSERT_NE(level, nullptr);
    }
    void TearDown() override
    {
        root.reset();
        CDumbObject::ResetWellKnownObjects();
    }

    Function* AddLevel()
    {
        auto* made = new Function(QStringLiteral("Child"), QString());
        return root->AddChild(made) ? made : nullptr;
    }
    CDelayedCommands* Delayed() const
    {
        auto* processor = dynamic_cast<CCommandProcessor*>(root->GetChild(QStringLiteral("CommandProcessor")));
        return processor ? processor->GetDelayedCommands() : nullptr;
    }
    // The text with {M} standing for the method folder as the script writes it: a quoted literal
    // without its closing quote, so that the rest of the path follows.
    QString Expand(const char* text) const
    {
        QString quotedMethod = ScriptQuote(method);
        quotedMethod.chop(1);
        return QString::fromLatin1(text).replace(QStringLiteral("\"{M}"), quotedMethod);
    }

    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    QTemporaryDir dir;
    QString method;
    std::unique_ptr<CFunctionTestRoot> root;
    CZV_MethodManager* manager = nullptr;
    Function* level = nullptr;
};

const char* kGoldenDefault =
    "ZVTimer(\"Start\"); curFile = GetCurrentFile(); FCSOpen(curFile,openDataSet); riDizuvi = GetListModeEngine(); "
    "riDizuvi.SetDataSet(openDataSet); packet = riDizuvi.ProcessFile(); SetListModePacket(packet); AnalyzeData(0); "
    "CreateZorvaneMap();BuildOstrelMaps(\"UPDATE_GRAPHICS\",\"REBUILD\",\"TEMPLATEMODE\");ZVTimer(\"RunTime\"); ";

}  // namespace

// --- Keys, sheet and children ----------------------------------------------------------------------

TEST(ZorvaneFunctionKeys, ThirtySixKeysWithTheirTypesDefaultsCaptionsAndChoices)
{
    Function probe;  // the first construction fills the descriptors
    struct Key
    {
        const char* name;
        qint32 type;
        QVariant defaultValue;
        const char* caption;
    };
    const Key keys[] = {
        {"AddProxyModel", 17, 0, "Add Proxy Model"},
        {"AutoAnalyzeData", 2, false, "Auto Analyze Data"},
        {"CompactFCSFile", 2, false, "Compact File"},
        {"CreateMap", 2, true, "Update Ostrel'"},
        {"EditAddProxyModel", 0, QString(), "Add Proxy Model Options..."},
        {"EditExportFCS", 0, QString(), "Export FCS Options..."},
        {"EditOpenDocument", 0, QString(), "Open Template Options..."},
        {"EditSaveDatabase", 0, QString(), "Save Database Options..."},
        {"EditSaveDocument", 0, QString(), "Save Document Options..."},
        {"EditSavePDF", 0, QString(), "Save PDF Options..."},
        {"EditSaveProxyModel", 0, QString(), "Save Proxy Model Options..."},
        {"EditSaveSelectedImages", 0, QString(), "Save Graphics Options..."},
        {"EditSynthesizeData", 0, QString(), "Synthesize Data Options..."},
        {"EnrichData", 2, false, "Enrich Data"},
        {"ExpertAnalysis", 2, false, "Expert Analysis"},
        {"ExportData", 17, 0, "Merge FCS Option"},
        {"ExportFCS", 2, false, "Export FCS"},
        {"InitializeAllCellTypes", 2, false, "New Document"},
        {"NormalizeData", 2, false, "Normalize Data"},
        {"OpenDocument", 17, 0, "Template"},
        {"PanelTubeOptions", 17, 0, "Panel Tube Options"},
        {"PauseAndContinue", 2, false, "Pause"},
        {"PrintAllCellTypes", 2, false, "Print"},
        {"PrintReport", 2, false, "Print Report"},
        {"ReadFile", 2, true, "Read File"},
        {"ReplayAllData", 2, false, "Classify File"},
        {"SaveDatabase", 2, false, "Save Database"},
        {"SaveDocument", 2, false, "Save Document"},
        {"SavePDF", 2, false, "Save PDFs"},
        {"SaveProxyModel", 2, false, "Save Proxy Model"},
        {"SaveReport", 2, false, "Save Report (NA)"},
        {"SaveSelectedImages", 2, false, "Save Graphics"},
        {"ShowRarePopulations", 2, false, "Show Rare Populations"},
        {"StopAutoAdvance", 2, false, "Stop Auto Advance"},
        {"SynthesizeData", 2, false, "Synthesize Data"},
        {"BranvikCOMP", 0, QStringLiteral("Default Comp"), "BranvikCOMP Options"},
    };
    QList<qint32> expectedKeys;
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        const qint32 id = CPropertyManager::KeyNameToId(QString::fromLatin1(key.name));
        expectedKeys.append(id);
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->typeCode, key.type);
        EXPECT_EQ(descriptor->defaultValue, key.defaultValue);
        EXPECT_EQ(descriptor->alias, QString::fromUtf8(key.caption));
        EXPECT_FALSE(descriptor->prompt.isEmpty());
        if (QByteArray(key.name).startsWith("Edit")) {
            auto* button = dynamic_cast<CPropertyActionEditor*>(descriptor->GetEditor());
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->buttonText, QStringLiteral("Edit..."));
            EXPECT_EQ(button->extraWidth, 100);
        }
    }
    EXPECT_EQ(Function::RegisteredKeys(), expectedKeys);
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(Function::kPanelTubeOptionsKey)->prompt,
              QStringLiteral("Choose the correct option for your panel.  One Tube does no extra processing.  "));

    const std::pair<qint32, QStringList> choices[] = {
        {Function::kOpenDocumentKey, {"Don't Open or Reset", "Open", "Reset"}},
        {Function::kPanelTubeOptionsKey, {"One Tube", "First Tube", "Subsequent Tube"}},
        {Function::kAddProxyModelKey,
         {"Don't Add Proxy Model", "Add First Proxy Model", "Add Subsequent Proxy Model", "Add then Average Proxy Models"}},
        {Function::kExportDataKey, {"Don't merge", "Start merge", "Add to merge", "Finish merge"}},
    };
    for (const auto& [key, texts] : choices) {
        auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(CPropertyManager::FindPropertyDescriptor(key)->GetEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetItems(), texts);
        EXPECT_TRUE(editor->valueMode);
    }
    auto* compensation =
        dynamic_cast<CPropertyStringComboBoxEditor*>(CPropertyManager::FindPropertyDescriptor(Function::kBranvikCOMPKey)->GetEditor());
    ASSERT_NE(compensation, nullptr);
    EXPECT_FALSE(compensation->valueMode);
    EXPECT_TRUE(compensation->GetItems().isEmpty());
}

TEST(ZorvaneFunctionKeys, TheSheetShowsThirtyOneRowsInSixSections)
{
    Function level;
    QStringList rows;
    for (const CEditPropertyItem* item : level.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow) {
            rows.append(QStringLiteral("[") + item->headerText.trimmed() + QStringLiteral("]"));
            EXPECT_FALSE(item->lineColor.isValid());
            EXPECT_EQ(item->fillColor, QColor(0xa0, 0xa0, 0xa4));
        } else {
            rows.append(CPropertyManager::FindPropertyDescriptor(item->propertyId)->keyName);
        }
    }
    const QStringList expected = QStringLiteral(
        "Enable CustomLevelName Description [Initialize and Open] OpenDocument EditOpenDocument CompactFCSFile ReadFile "
        "PanelTubeOptions [Analysis] NormalizeData AutoAnalyzeData EnrichData ReplayAllData CreateMap [Finish Up] "
        "PauseAndContinue PrintReport SaveDocument EditSaveDocument SavePDF EditSavePDF SaveSelectedImages "
        "EditSaveSelectedImages SaveDatabase EditSaveDatabase [Synthesize Data] SynthesizeData EditSynthesizeData "
        "[Export and Merge FCS] ExportFCS EditExportFCS ExportData [Advanced Options] StopAutoAdvance CustomAction "
        "EditAllActions").split(QLatin1Char(' '));
    // Section names of two words were split above: join them back.
    QStringList joined;
    for (int i = 0; i < expected.size(); ++i) {
        QString row = expected[i];
        while (row.startsWith(QLatin1Char('[')) && !row.endsWith(QLatin1Char(']')))
            row += QLatin1Char(' ') + expected[++i];
        joined.append(row);
    }
    EXPECT_EQ(rows, joined);
    EXPECT_EQ(rows.size() - rows.filter(QRegularExpression(QStringLiteral("^\\["))).size(), 31);
    EXPECT_EQ(level.GetPropertyItems()[0]->prompt, QStringLiteral("Check to enable this level.  "));
    EXPECT_EQ(level.GetPropertyItems()[2]->prompt, QStringLiteral("Enter a description for this level.  "));
}

TEST_F(LevelFixture, ANewLevelHasItsDefaultsNineOptionChildrenInOrderAndItsActionSequence)
{
    for (const qint32 key : Function::RegisteredKeys()) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        if (descriptor->typeCode == 2) {
            EXPECT_EQ(level->GetBoolProperty(key), key == Function::kReadFileKey || key == Function::kCreateMapKey)
                << descriptor->keyName.toStdString();
        }
    }
    EXPECT_EQ(level->GetStringProperty(Function::kBranvikCOMPKey), QStringLiteral("Default Comp"));

    struct Child
    {
        const char* name;
        bool open;
        bool replaceEnabled;
        const char* folder;
        const char* file;
        qint32 location;
    };
    const Child files[] = {
        {"Open Zorvane Document", true, true, "Model Templates", "TemplateModel.zv", 2},
        {"Save Zorvane Document", false, true, "Fitted Models", "AnalysisDocument.zv", 1},
        {"Save Selected Images", false, true, "Graphics", "GraphicFile", 1},
        {"Save Database", false, false, "Databases", "database.txt", 2},
        {"Save Zorvane PDF", false, true, "PDF Reports", "Report.pdf", 1},
        {"Save Zorvane Proxy Model", false, true, "Model Templates", "ProxyModel.zv", 2},
        {"Add Zorvane Proxy Model", true, true, "Model Templates", "ProxyModel.zv", 2},
    };
    ASSERT_EQ(level->GetChildCount(), 10);
    for (int i = 0; i < 7; ++i) {
        const Child& c = files[i];
        SCOPED_TRACE(c.name);
        auto* options = dynamic_cast<CFileIOOptions*>(level->GetChildAt(i));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->GetName(), QLatin1String(c.name));
        EXPECT_EQ(options->GetBoolProperty(CFileIOOptions::kOpenFileOperationKey), c.open);
        EXPECT_EQ(options->GetBoolProperty(CFileIOOptions::kFileIOEnableReplaceKey), c.replaceEnabled);
        EXPECT_EQ(options->GetStringProperty(CFileIOOptions::kFileIOSubFolderKey), QLatin1String(c.folder));
        EXPECT_EQ(options->GetStringProperty(CFileIOOptions::kFileIOPathKey), QLatin1String(c.folder));
        EXPECT_EQ(options->GetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey), QLatin1String(c.file));
        EXPECT_EQ(options->GetIntProperty(CFileIOOptions::kFileIOOptionsKey), c.location);
        EXPECT_TRUE(options->GetBoolProperty(CFileIOOptions::kFileIORelativePathModeKey));
        EXPECT_EQ(options->GetStringProperty(CFileIOOptions::kFileIOBasePathKey), method);
        EXPECT_FALSE(options->GetBoolProperty(CFileIOOptions::kFileIOValidateSelectionKey));
        EXPECT_TRUE(options->GetBoolProperty(CFileIOOptions::kFileIOReplaceFileKey));
        EXPECT_EQ(options->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    }
    ASSERT_NE(level->GetExportDataOptions(), nullptr);
    EXPECT_EQ(level->GetChildAt(7), level->GetExportDataOptions());
    EXPECT_EQ(level->GetExportDataOptions()->GetName(), QStringLiteral("Export FCS Options"));
    EXPECT_TRUE(level->GetExportDataOptions()->GetBoolProperty(CZV_ExportDataOptions::kExportRelativePathModeKey));
    ASSERT_NE(level->GetSynthesizeDataOptions(), nullptr);
    EXPECT_EQ(level->GetChildAt(8), level->GetSynthesizeDataOptions());
    EXPECT_EQ(level->GetSynthesizeDataOptions()->GetName(), QStringLiteral("Synthesize Data"));
    // The action sequence comes last: the level's script as editable lines.
    EXPECT_EQ(level->GetChildAt(9), level->GetChild(QStringLiteral("AllActions")));
    EXPECT_EQ(level->GetChildAt(9)->GetClassName(), QStringLiteral("CAllActions"));
    EXPECT_EQ(level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey), QLatin1String(kGoldenDefault));
}

TEST_F(LevelFixture, WithoutACurrentMethodTheChildrenStartInTheDefaultMethod)
{
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, QString(), CPropertyManager::kSilent);
    Function* fresh = AddLevel();
    ASSERT_NE(fresh, nullptr);
    const QString expected = manager->GetDefaultMethodFile() + QLatin1Char('/');
    ASSERT_FALSE(manager->GetDefaultMethodFile().isEmpty());
    EXPECT_EQ(fresh->GetOpenDocumentOptions()->GetStringProperty(CFileIOOptions::kFileIOBasePathKey), expected);
    EXPECT_EQ(fresh->GetMethodFolder(), expected);
}

TEST_F(LevelFixture, SetMethodFolderRepointsTheChildrenAndAnEmptyPathClearsTheirBases)
{
    const QString other = dir.path() + QStringLiteral("/Other.zvm/");
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, other.chopped(1), CPropertyManager::kSilent);
    level->SetMethodFolder(manager);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(level->GetChildAt(i)->GetStringProperty(CFileIOOptions::kFileIOBasePathKey), other) << i;
    CZV_ExportDataOptions* exportOptions = level->GetExportDataOptions();
    EXPECT_EQ(exportOptions->GetStringProperty(CZV_ExportDataOptions::kExportBasePathKey), other);
    EXPECT_EQ(exportOptions->GetStringProperty(CZV_ExportDataOptions::kExportSubFolderKey),
              QStringLiteral("FCS Files/Exported"));

    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, QString(), CPropertyManager::kSilent);
    level->SetMethodFolder(manager);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(level->GetChildAt(i)->GetStringProperty(CFileIOOptions::kFileIOBasePathKey), QString()) << i;
    EXPECT_EQ(exportOptions->GetStringProperty(CZV_ExportDataOptions::kExportBasePathKey), QString());
}

TEST_F(LevelFixture, SetMethodFolderKeepsTheTemplatesNameWhenTheTemplateIsMissing)
{
    // The building of the script that SetMethodFolder runs must not forget a template that is
    // only missing for now; a complete name under the base is still put in its relative form.
    level->SetIntProperty(Function::kOpenDocumentKey, Function::kOpenTemplate, CPropertyManager::kSilent);
    CFileIOOptions* open = level->GetOpenDocumentOptions();
    level->SetMethodFolder(manager);
    EXPECT_EQ(open->GetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey), QStringLiteral("TemplateModel.zv"));

    Write(method + QStringLiteral("Model Templates/Mine.zv"));
    open->SetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey, method + QStringLiteral("Model Templates/Mine.zv"),
                            CPropertyManager::kSilent);
    level->SetMethodFolder(manager);
    EXPECT_EQ(open->GetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey), QStringLiteral("Mine.zv"));
}

TEST_F(LevelFixture, ALevelOfVersionZeroGetsTheFoldersAndKeepsItsNames)
{
    CFileIOOptions* save = level->GetSaveDocumentOptions();
    CFileIOOptions* images = level->GetSaveSelectedImagesOptions();
    for (CFileIOOptions* options : {save, images}) {
        options->SetStringProperty(CFileIOOptions::kFileIOSubFolderKey, QStringLiteral("Old"), CPropertyManager::kSilent);
        options->SetStringProperty(CFileIOOptions::kFileIOPathKey, QStringLiteral("Old"), CPropertyManager::kSilent);
        options->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, 3, CPropertyManager::kSilent);
    }
    save->SetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey, QStringLiteral("Kept.zv"), CPropertyManager::kSilent);
    images->SetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey, QString(), CPropertyManager::kSilent);

    level->ConvertFromVersion(1);
    EXPECT_EQ(save->GetStringProperty(CFileIOOptions::kFileIOSubFolderKey), QStringLiteral("Old"));

    level->ConvertFromVersion(0);
    EXPECT_EQ(save->GetStringProperty(CFileIOOptions::kFileIOSubFolderKey), QStringLiteral("Fitted Models"));
    EXPECT_EQ(save->GetStringProperty(CFileIOOptions::kFileIOPathKey), QStringLiteral("Fitted Models"));
    EXPECT_EQ(save->GetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey), QStringLiteral("Kept.zv"));
    EXPECT_EQ(images->GetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey), QStringLiteral("GraphicFile"));
    EXPECT_EQ(save->GetStringProperty(CFileIOOptions::kFileIOBasePathKey), method);
    // The location option is the stored one.
    EXPECT_EQ(save->GetIntProperty(CFileIOOptions::kFileIOOptionsKey), 3);
}

TEST_F(LevelFixture, TheEditButtonsOpenTheirChildOnceTheLevelKnowsItsMethodLibrary)
{
    const auto previous = CObjectEditorFactory::SetPropertiesDialogCreator(&MakeRecordedDialog);
    g_dialogs = DialogRecord();
    const std::pair<qint32, CDumbObject*> buttons[] = {
        {Function::kEditOpenDocumentKey, level->GetOpenDocumentOptions()},
        {Function::kEditSaveDatabaseKey, level->GetSaveDatabaseOptions()},
        {Function::kEditAddProxyModelKey, level->GetAddProxyModelOptions()},
        {Function::kEditExportFCSKey, level->GetExportDataOptions()},
        {Function::kEditSynthesizeDataKey, level->GetSynthesizeDataOptions()},
    };
    QList<CDumbObject*> expected;
    for (const auto& [key, child] : buttons) {
        level->OnActionProperty(key);
        expected.append(child);
    }
    EXPECT_EQ(g_dialogs.objects, expected);
    EXPECT_FALSE(g_dialogs.modal.contains(false));

    // Outside the tree the level has no method library: nothing opens.
    Function loose;
    loose.CreateChildren();
    loose.OnActionProperty(Function::kEditOpenDocumentKey);
    EXPECT_EQ(g_dialogs.objects.size(), expected.size());
    CObjectEditorFactory::SetPropertiesDialogCreator(previous);
    // The modal dialogs were closed after their run and go with the posted deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- The per-file script ---------------------------------------------------------------------------

namespace {

// The statements of a script, each as its command and the values of its arguments: quoted texts as
// they read back, variables by name.
struct Statement
{
    QString command;
    QStringList arguments;
};

QList<Statement> ParseScript(const QString& script)
{
    QList<Statement> statements;
    qsizetype pos = 0;
    while (ScriptSyntax::SkipBlanks(script, pos) < script.size()) {
        const CScriptStatement parsed = ScriptSyntax::ParseStatement(script, pos);
        Statement statement{parsed.command, {}};
        for (const CScriptArgument& argument : parsed.arguments)
            statement.arguments.append(argument.kind == CScriptArgument::Kind::Variable ? argument.text
                                                                                        : argument.value.toString());
        statements.append(statement);
    }
    return statements;
}

const char* const kStart = "ZVTimer(\"Start\"); ";
const char* const kCurrent = "curFile = GetCurrentFile(); FCSOpen(curFile,openDataSet); ";
const char* const kRead = "riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                          "packet = riDizuvi.ProcessFile(); SetListModePacket(packet); ";
const char* const kMaps = "CreateZorvaneMap();BuildOstrelMaps(\"UPDATE_GRAPHICS\",\"REBUILD\",\"TEMPLATEMODE\");";
const char* const kRunTime = "ZVTimer(\"RunTime\"); ";

QString Join(std::initializer_list<const char*> parts)
{
    QString text;
    for (const char* part : parts)
        text += QString::fromLatin1(part);
    return text;
}

}  // namespace

TEST_F(LevelFixture, EveryOptionSetGivesItsScriptByteForByte)
{
    using Setter = std::function<void(Function&)>;
    const auto flag = [](qint32 key, bool on = true) -> Setter {
        return [key, on](Function& f) { f.SetBoolProperty(key, on, CPropertyManager::kSilent); };
    };
    const auto choice = [](qint32 key, qint32 value) -> Setter {
        return [key, value](Function& f) { f.SetIntProperty(key, value, CPropertyManager::kSilent); };
    };
    struct Case
    {
        const char* name;
        QList<Setter> set;
        QString expected;  // {M} stands for the method folder, as in Expand
    };
    const Case cases[] = {
        {"defaults", {}, QString::fromLatin1(kGoldenDefault)},
        {"stop auto advance wins over everything",
         {flag(Function::kStopAutoAdvanceKey), flag(Function::kSaveDocumentKey), flag(Function::kExportFCSKey),
          choice(Function::kOpenDocumentKey, 2)},
         QStringLiteral("ProcessBatchToolBarCommand(\"Stop\"); ")},
        {"new document",
         {flag(Function::kInitializeAllCellTypesKey)},
         Join({kStart, "InitializeCellTypeMap(); ", kCurrent, kRead, "AnalyzeData(0); ", kMaps, kRunTime})},
        {"reset without reading synchronises the packets",
         {choice(Function::kOpenDocumentKey, 2), flag(Function::kReadFileKey, false)},
         Join({kStart, "ResetDocument();", kCurrent, "SynchronizeListModePackets(\"Model\"); ", "AnalyzeData(0); ", kMaps,
               kRunTime})},
        {"reset with reading", {choice(Function::kOpenDocumentKey, 2)},
         Join({kStart, "ResetDocument();", kCurrent, kRead, "AnalyzeData(0); ", kMaps, kRunTime})},
        {"missing template opens an empty path",
         {choice(Function::kOpenDocumentKey, 1), flag(Function::kReadFileKey, false)},
         Join({kStart, "OpenTemplateDocument(\"\",\"NoShow\");", kCurrent, "SynchronizeListModePackets(\"Model\"); ",
               "AnalyzeData(0); ", kMaps, kRunTime})},
        {"compact", {flag(Function::kCompactFCSFileKey)},
         Join({kStart, "curFile = GetCurrentFile(); CompactFCSFile(curFile); FCSOpen(curFile,openDataSet); ", kRead,
               "AnalyzeData(0); ", kMaps, kRunTime})},
        {"no file read, no document", {flag(Function::kReadFileKey, false)},
         Join({kStart, kCurrent, "AnalyzeData(0); ", kMaps, kRunTime})},
        {"first tube after the analysis", {choice(Function::kPanelTubeOptionsKey, 1)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); PanelTubeOptions(1); ", kMaps, kRunTime})},
        {"subsequent tube before it", {choice(Function::kPanelTubeOptionsKey, 2)},
         Join({kStart, kCurrent, kRead, "PanelTubeOptions(2); AnalyzeData(0); ", kMaps, kRunTime})},
        {"auto analysis", {flag(Function::kAutoAnalyzeDataKey)},
         Join({kStart, kCurrent, kRead, "AutoAnalyzeData(); ", kMaps, kRunTime})},
        {"rare populations and replay", {flag(Function::kReplayAllDataKey), flag(Function::kShowRarePopulationsKey)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); ShowRarePopulations(); ReplayAllData(); ", kMaps, kRunTime})},
        {"no maps", {flag(Function::kCreateMapKey, false)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); ", kRunTime})},
        {"normalise", {flag(Function::kNormalizeDataKey)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); ", kMaps, "NormalizeData(); ", kRunTime})},
        {"start merge", {choice(Function::kExportDataKey, 1)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); ", kMaps, "StartToMergeFiles(curFile); ", kRunTime})},
        {"add to merge", {choice(Function::kExportDataKey, 2)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); ", kMaps, "AddToMergedFile(curFile); ", kRunTime})},
        {"finish merge", {choice(Function::kExportDataKey, 3)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); ", kMaps, "FinishMergingFiles(curFile); ", kRunTime})},
        {"pause, then print with no blank",
         {flag(Function::kPauseAndContinueKey), flag(Function::kPrintReportKey)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); ", kMaps,
               "PauseAndContinue(\"Pause and Continue\",\"Inspect and fix the analysis if necessary.\",20); "
               "PrintReport(0);",
               kRunTime})},
        {"every save with the children's defaults",
         {flag(Function::kSaveDocumentKey), flag(Function::kSavePDFKey), flag(Function::kSaveSelectedImagesKey),
          flag(Function::kSaveDatabaseKey)},
         Join({kStart, kCurrent, kRead, "AnalyzeData(0); ", kMaps,
               "newFilePath = GetCurrentFile(\"{M}Fitted Models\");SaveDocument(newFilePath,\"NoShow\",\"Replace\");"
               "newFilePath = GetCurrentFile(\"{M}PDF Reports\");"
               "ActivateTab(\"CellTypes\"); SavePDF(newFilePath,\"NoShow\",\"Replace\",\"SavePDF\");"
               "ActivateTab(\"Report\"); SaveReportPDF(newFilePath,\"NoShow\",\"Replace\");"
               "SaveAllSelectedImages(\"{M}Graphics\",\"NoShow\",\"Replace\");",
               kRunTime, "ExportBatchDatabase(\"{M}Databases/database.txt\",\"\",\"NoShow\",\"Single\",\"Add\");"})},
        {"the ticks of keys that are not in the script change nothing",
         {flag(Function::kEnrichDataKey), flag(Function::kExpertAnalysisKey), flag(Function::kSaveReportKey),
          flag(Function::kPrintAllCellTypesKey), flag(Function::kSaveProxyModelKey),
          choice(Function::kAddProxyModelKey, 3)},
         QString::fromLatin1(kGoldenDefault)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Function* fresh = AddLevel();
        ASSERT_NE(fresh, nullptr);
        for (const Setter& set : c.set)
            set(*fresh);
        const QString expected = Expand(c.expected.toUtf8().constData());
        EXPECT_EQ(fresh->BuildDefaultCommandString(), expected);
        // The same options give the same text again, and every script reads as statements.
        EXPECT_EQ(fresh->BuildDefaultCommandString(), expected);
        EXPECT_NO_THROW(ParseScript(expected));
    }
}

TEST_F(LevelFixture, AModelThatTracksStatisticsSavesItsTemplateAfterTheDocument)
{
    CZV_CellTypeMap document;
    root->document = &document;
    level->SetBoolProperty(Function::kSaveDocumentKey, true, CPropertyManager::kSilent);
    level->SetBoolProperty(Function::kSavePDFKey, true, CPropertyManager::kSilent);
    CFileIOOptions* pdf = level->GetSavePDFOptions();
    pdf->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, CFileIOOptions::DataFileNameAndPath, CPropertyManager::kSilent);
    const QString withoutTracking = level->BuildDefaultCommandString();

    document.SetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey, true, CPropertyManager::kSilent);
    const QString saveDocument = level->BuildSaveDocumentScript();
    const QString savePdf = level->BuildSavePDFScript();
    ASSERT_FALSE(saveDocument.isEmpty());
    QString expected = withoutTracking;
    expected.insert(expected.indexOf(savePdf), QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"Reset\");"));
    EXPECT_EQ(level->BuildDefaultCommandString(), expected);
    EXPECT_TRUE(expected.contains(saveDocument + QStringLiteral("SaveTemplateDocument(")));

    // A model document that has gone is no answer.
    root->document = nullptr;
    EXPECT_EQ(level->BuildDefaultCommandString(), withoutTracking);
}

TEST_F(LevelFixture, SynthesisAndExportComeLastFromTheirChildren)
{
    // The export child learns its folders from the method.
    level->SetMethodFolder(manager);
    level->SetBoolProperty(Function::kSynthesizeDataKey, true, CPropertyManager::kSilent);
    level->SetBoolProperty(Function::kExportFCSKey, true, CPropertyManager::kSilent);
    level->GetSynthesizeDataOptions()->SetDoubleProperty(CZV_SynthesizeDataOptions::kSynthIntensityLowFactorKey, 0.5,
                                                         CPropertyManager::kSilent);
    const QString script = level->BuildDefaultCommandString();
    const QString tail = script.mid(QString::fromLatin1(kGoldenDefault).size());
    EXPECT_TRUE(script.startsWith(QLatin1String(kGoldenDefault)));
    EXPECT_TRUE(tail.startsWith(QStringLiteral("newPacket = SynthesizeData(\"\",\"Analysis\",0.5,")));
    EXPECT_EQ(tail, level->GetSynthesizeDataOptions()->GetScript() + level->GetExportDataOptions()->GetScript());
    const QList<Statement> statements = ParseScript(tail);
    ASSERT_EQ(statements.size(), 5);
    EXPECT_EQ(statements[3].command, QStringLiteral("CreateFilePath"));
    EXPECT_EQ(statements[3].arguments.value(0), method + QStringLiteral("FCS Files/Exported"));

    // A level whose children are gone leaves their statements out.
    delete level->GetSynthesizeDataOptions();
    delete level->GetExportDataOptions();
    EXPECT_EQ(level->BuildDefaultCommandString(), QLatin1String(kGoldenDefault));
}

TEST_F(LevelFixture, EachBuilderWritesItsTargetInTheFourLocationForms)
{
    Write(method + QStringLiteral("Model Templates/TemplateModel.zv"));
    level->SetIntProperty(Function::kOpenDocumentKey, Function::kOpenTemplate, CPropertyManager::kSilent);
    for (const qint32 key : {Function::kSaveDocumentKey, Function::kSavePDFKey, Function::kSaveSelectedImagesKey,
                             Function::kSaveDatabaseKey})
        level->SetBoolProperty(key, true, CPropertyManager::kSilent);

    struct Builder
    {
        const char* name;
        std::function<QString()> build;
        CFileIOOptions* options;
        const char* forms[4];  // {T} the target, {C} the custom template; Show and Replace as set below
    };
    const Builder builders[] = {
        {"template", [this] { return level->BuildOpenTemplateScript(); }, level->GetOpenDocumentOptions(),
         {"OpenTemplateDocument(curFile,\"Show\");",
          "newFilePath = GetCurrentFile(\"{M}Model Templates\");OpenTemplateDocument(newFilePath,\"Show\");",
          "OpenTemplateDocument(\"{M}Model Templates/TemplateModel.zv\",\"Show\");",
          "fullPathName = InterpretKeywords({C});OpenTemplateDocument(fullPathName,\"Show\");"}},
        {"document", [this] { return level->BuildSaveDocumentScript(); }, level->GetSaveDocumentOptions(),
         {"SaveDocument(curFile,\"Show\",\"NoReplace\");",
          "newFilePath = GetCurrentFile(\"{M}Fitted Models\");SaveDocument(newFilePath,\"Show\",\"NoReplace\");",
          "SaveDocument(\"{M}Fitted Models/AnalysisDocument.zv\",\"Show\",\"NoReplace\");",
          "fullPathName = InterpretKeywords({C});SaveDocument(fullPathName,\"Show\",\"NoReplace\");"}},
        {"PDFs", [this] { return level->BuildSavePDFScript(); }, level->GetSavePDFOptions(),
         {"ActivateTab(\"CellTypes\"); SavePDF(curFile,\"Show\",\"NoReplace\",\"SavePDF\");"
          "ActivateTab(\"Report\"); SaveReportPDF(curFile,\"Show\",\"NoReplace\");",
          "newFilePath = GetCurrentFile(\"{M}PDF Reports\");"
          "ActivateTab(\"CellTypes\"); SavePDF(newFilePath,\"Show\",\"NoReplace\",\"SavePDF\");"
          "ActivateTab(\"Report\"); SaveReportPDF(newFilePath,\"Show\",\"NoReplace\");",
          "ActivateTab(\"CellTypes\"); SavePDF(\"{M}PDF Reports/Report.pdf\",\"Show\",\"NoReplace\",\"SavePDF\");"
          "ActivateTab(\"Report\"); SaveReportPDF(\"{M}PDF Reports/Report.pdf\",\"Show\",\"NoReplace\");",
          "fullPathName = InterpretKeywords({C});"
          "ActivateTab(\"CellTypes\"); SavePDF(fullPathName,\"Show\",\"NoReplace\",\"SavePDF\");"
          "ActivateTab(\"Report\"); SaveReportPDF(fullPathName,\"Show\",\"NoReplace\");"}},
        {"images", [this] { return level->BuildSaveImagesScript(); }, level->GetSaveSelectedImagesOptions(),
         {"SaveAllSelectedImages(curFile,\"Show\",\"NoReplace\");",
          "SaveAllSelectedImages(\"{M}Graphics\",\"Show\",\"NoReplace\");",
          "SaveAllSelectedImages(\"{M}Graphics/GraphicFile\",\"Show\",\"NoReplace\");",
          "fullPathName = InterpretKeywords({C});SaveAllSelectedImages(fullPathName,\"Show\",\"NoReplace\");"}},
        {"database", [this] { return level->BuildSaveDatabaseScript(); }, level->GetSaveDatabaseOptions(),
         {"ExportBatchDatabase(curFile,\"txt\",\"Show\",\"Single\",\"Add\");",
          "newFilePath = GetCurrentFile(\"{M}Databases\");"
          "ExportBatchDatabase(newFilePath,\"txt\",\"Show\",\"Single\",\"Add\");",
          "ExportBatchDatabase(\"{M}Databases/database.txt\",\"\",\"Show\",\"Single\",\"Add\");",
          "fullPathName = InterpretKeywords({C});ExportBatchDatabase(fullPathName,\"txt\",\"Show\",\"Single\",\"Add\");"}},
    };
    // A custom template that needs every kind of quoting.
    const QString custom = QStringLiteral("[FilePath]\\\"Q\"[[x]] ;[FileName]");
    for (const Builder& b : builders) {
        SCOPED_TRACE(b.name);
        b.options->SetBoolProperty(CFileIOOptions::kFileIOValidateSelectionKey, true, CPropertyManager::kSilent);
        b.options->SetBoolProperty(CFileIOOptions::kFileIOReplaceFileKey, false, CPropertyManager::kSilent);
        b.options->SetStringProperty(CFileIOOptions::kFileIOCustomUserPathKey, custom, CPropertyManager::kSilent);
        for (qint32 form = 0; form < 4; ++form) {
            SCOPED_TRACE(form);
            b.options->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, form, CPropertyManager::kSilent);
            const QString built = b.build();
            EXPECT_EQ(built, Expand(b.forms[form]).replace(QStringLiteral("{C}"), ScriptQuote(custom)));
            // The custom template, the folders and the file names read back whole.
            const QList<Statement> statements = ParseScript(built);
            ASSERT_FALSE(statements.isEmpty());
            if (form == 3) {
                EXPECT_EQ(statements[0].command, QStringLiteral("InterpretKeywords"));
                EXPECT_EQ(statements[0].arguments, QStringList{custom});
                EXPECT_EQ(built.count(QStringLiteral("InterpretKeywords")), 1);
            }
            if (form == 2) {
                for (const Statement& statement : statements) {
                    if (statement.command != QLatin1String("ActivateTab")) {
                        EXPECT_TRUE(statement.arguments.value(0).startsWith(method)) << statement.command.toStdString();
                    }
                }
            }
        }
        // A form outside 0 to 3 adds nothing.
        b.options->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, 4, CPropertyManager::kSilent);
        EXPECT_EQ(b.build(), QString());
    }
}

TEST_F(LevelFixture, BuildersAddNothingWhenTheirKeyIsOffOrTheirChildIsGone)
{
    EXPECT_EQ(level->BuildSaveDocumentScript(), QString());
    EXPECT_EQ(level->BuildSavePDFScript(), QString());
    EXPECT_EQ(level->BuildSaveImagesScript(), QString());
    EXPECT_EQ(level->BuildSaveDatabaseScript(), QString());
    EXPECT_EQ(level->BuildOpenTemplateScript(), QString());

    level->SetIntProperty(Function::kOpenDocumentKey, Function::kResetDocument, CPropertyManager::kSilent);
    level->SetBoolProperty(Function::kSaveDocumentKey, true, CPropertyManager::kSilent);
    delete level->GetOpenDocumentOptions();
    delete level->GetSaveDocumentOptions();
    EXPECT_EQ(level->BuildOpenTemplateScript(), QStringLiteral("ResetDocument();"));
    EXPECT_EQ(level->BuildSaveDocumentScript(), QString());
    level->SetIntProperty(Function::kOpenDocumentKey, Function::kOpenTemplate, CPropertyManager::kSilent);
    EXPECT_EQ(level->BuildOpenTemplateScript(), QString());
}

TEST_F(LevelFixture, AMissingTemplateOpensAnEmptyPathButKeepsItsStoredName)
{
    level->SetIntProperty(Function::kOpenDocumentKey, Function::kOpenTemplate, CPropertyManager::kSilent);
    CFileIOOptions* open = level->GetOpenDocumentOptions();
    EXPECT_EQ(level->BuildOpenTemplateScript(), QStringLiteral("OpenTemplateDocument(\"\",\"NoShow\");"));
    EXPECT_EQ(open->GetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey), QStringLiteral("TemplateModel.zv"));

    // Once the template is there again the next file opens it.
    Write(method + QStringLiteral("Model Templates/TemplateModel.zv"));
    EXPECT_EQ(level->BuildOpenTemplateScript(),
              Expand("OpenTemplateDocument(\"{M}Model Templates/TemplateModel.zv\",\"NoShow\");"));

    // A save target that does not exist yet is written as it is stored.
    level->SetBoolProperty(Function::kSaveDocumentKey, true, CPropertyManager::kSilent);
    CFileIOOptions* save = level->GetSaveDocumentOptions();
    save->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, CFileIOOptions::TargetFile, CPropertyManager::kSilent);
    EXPECT_EQ(level->BuildSaveDocumentScript(),
              Expand("SaveDocument(\"{M}Fitted Models/AnalysisDocument.zv\",\"NoShow\",\"Replace\");"));
    EXPECT_EQ(save->GetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey), QStringLiteral("AnalysisDocument.zv"));
}

TEST_F(LevelFixture, AFolderThatIsGoneIsWrittenEmptyAndCleared)
{
    level->SetBoolProperty(Function::kSaveSelectedImagesKey, true, CPropertyManager::kSilent);
    ASSERT_TRUE(QDir(method + QStringLiteral("Graphics")).removeRecursively());
    EXPECT_EQ(level->BuildSaveImagesScript(), QStringLiteral("SaveAllSelectedImages(\"\",\"NoShow\",\"Replace\");"));
    EXPECT_EQ(level->GetSaveSelectedImagesOptions()->GetStringProperty(CFileIOOptions::kFileIOPathKey), QString());
}

// --- The saved-result choice ---------------------------------------------------------------------

TEST_F(LevelFixture, TheSavedResultsOfAFileAreNamedAfterItInTheMethodsFolders)
{
    EXPECT_EQ(level->SavedDocumentPath(QStringLiteral("a.fcs")), method + QStringLiteral("Fitted Models/a.fcs.zv"));
    EXPECT_EQ(level->SavedReportPath(QStringLiteral("a.fcs")), method + QStringLiteral("PDF Reports/a.fcs_Report.pdf"));
    // Without a current method both are relative to the working folder.
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, QString(), CPropertyManager::kSilent);
    EXPECT_EQ(level->SavedDocumentPath(QStringLiteral("a.fcs")), QStringLiteral("Fitted Models/a.fcs.zv"));
    EXPECT_EQ(level->SavedReportPath(QStringLiteral("a.fcs")), QStringLiteral("PDF Reports/a.fcs_Report.pdf"));
}

TEST_F(LevelFixture, WithoutASavedResultOrABatchSteppedByHandTheAnalysisGoesOn)
{
    EXPECT_TRUE(level->OfferSavedResultsOf(QStringLiteral("a.fcs")));
    // A batch item outside any main window with a batch tool bar: no box, whatever is saved.
    Write(level->SavedDocumentPath(QStringLiteral("a.fcs")));
    CSmartObject item(QStringLiteral("a.fcs"), QString());
    EXPECT_TRUE(level->OfferSavedResults(&item));
    EXPECT_TRUE(level->OfferSavedResults(nullptr));
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST_F(LevelFixture, TheSavedResultBoxOffersWhatIsThereAndActsOnTheAnswer)
{
    const QString indent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    const QString pdfLine = indent + QStringLiteral("<b>Open PDF</b> to open the PDF report<br>");
    const QString zvLine = indent + QStringLiteral("<b>Open ZV</b> to read the saved analysis<br>");
    const QString tail = indent + QStringLiteral("<b>Analyze</b> to redo the analysis<br>") + indent
                         + QStringLiteral("<b>Cancel</b> to stop processing<br>");
    const QString document = level->SavedDocumentPath(QStringLiteral("a.fcs"));
    const QString report = level->SavedReportPath(QStringLiteral("a.fcs"));
    struct Case
    {
        const char* name;
        bool hasDocument;
        bool hasReport;
        Answer answer;
        QString text;
        QStringList buttons;
        int defaultIndex;
        bool goesOn;
        QString queued;  // the delayed statement
        bool opensReport;
    };
    const QString both = QStringLiteral("<b>There is a saved PDF report and analysis document for this file.</b><br><br>"
                                        "Please choose:<br>")
                         + pdfLine + zvLine + tail;
    const QString onlyDocument =
        QStringLiteral("<b>There is a saved analysis document for this file.</b><br><br>Please choose:<br>") + zvLine + tail;
    const QString onlyReport =
        QStringLiteral("<b>There is a saved PDF for this file.</b><br><br>Please choose:<br>") + pdfLine + tail;
    const QStringList allButtons{"Open PDF", "Open ZV", "Analyze", "Cancel"};
    const QString openDocument = QStringLiteral("OpenDocument(") + ScriptQuote(document) + QStringLiteral(");");
    const Case cases[] = {
        {"both, analyse again", true, true, Answer::Choice(QStringLiteral("Analyze")), both, allButtons, 0, true, {}, false},
        {"both, cancel", true, true, Answer::Choice(QStringLiteral("Cancel")), both, allButtons, 0, false, {}, false},
        {"both, escape", true, true, Answer::Cancel(), both, allButtons, 0, false, {}, false},
        {"both, open the document", true, true, Answer::Choice(QStringLiteral("Open ZV")), both, allButtons, 0, false,
         openDocument, false},
        {"both, open the report", true, true, Answer::Choice(QStringLiteral("Open PDF")), both, allButtons, 0, false, {}, true},
        {"only the document", true, false, Answer::Choice(QStringLiteral("Open ZV")), onlyDocument,
         {"Open ZV", "Analyze", "Cancel"}, 0, false, openDocument, false},
        {"only the report", false, true, Answer::Choice(QStringLiteral("Analyze")), onlyReport,
         {"Open PDF", "Analyze", "Cancel"}, 0, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(document);
        QFile::remove(report);
        if (c.hasDocument)
            Write(document);
        if (c.hasReport)
            Write(report);
        prompts->ClearPrompts();
        prompts->Expect(c.answer);
        if (c.opensReport)
            prompts->Expect(Answer::UrlOpened(true));
        const QStringList queuedBefore = Delayed()->PendingTexts();

        EXPECT_EQ(level->OfferSavedResultsOf(QStringLiteral("a.fcs")), c.goesOn);

        const QList<CScriptedPromptService::Prompt> shown = prompts->Prompts();
        ASSERT_EQ(shown.size(), c.opensReport ? 2 : 1);
        const CScriptedPromptService::Prompt& box = shown[0];
        EXPECT_EQ(box.kind, CScriptedPromptService::Kind::Buttons);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.items, c.buttons);
        EXPECT_EQ(box.current, c.defaultIndex);
        EXPECT_EQ(box.icon, CPromptService::Icon::Question);
        EXPECT_EQ(box.windowIcon, QStringLiteral(":/ZorvaneNew.png"));
        EXPECT_EQ(box.title, QString());
        if (c.opensReport) {
            EXPECT_EQ(shown[1].kind, CScriptedPromptService::Kind::Url);
            EXPECT_EQ(shown[1].url.toLocalFile(), report);
        }
        QStringList queued = Delayed()->PendingTexts();
        queued.erase(queued.begin(), queued.begin() + queuedBefore.size());
        EXPECT_EQ(queued, c.queued.isEmpty() ? QStringList() : QStringList{c.queued});
        EXPECT_EQ(prompts->UnansweredReport(), QString());
    }
    // The queued statement reads back as the saved document's path, quote and brackets included.
    const QList<Statement> statement = ParseScript(openDocument);
    ASSERT_EQ(statement.size(), 1);
    EXPECT_EQ(statement[0].arguments, QStringList{document});
}

TEST(ZorvaneFunctionResources, TheSavedResultBoxHasItsWindowIcon)
{
    const QPixmap icon(QStringLiteral(":/ZorvaneNew.png"));
    EXPECT_FALSE(icon.isNull());
}
