// Model documents and templates on disk: where the commands read and write, what a template
// holds and what the model gets back after saving one, and what a saved document brings back
// when it is opened again (tables, compensation, upgrades of older documents).

#include "DocumentTestTree.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CArchive.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "WidgetComponents/CTimedMessage.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using doctest::DocumentTree;
using Map = CZV_CellTypeMap;
using PromptKind = CScriptedPromptService::Kind;

bool ReturnOf(const CDataTransfer& transfer)
{
    const QVariant* result = DocumentTree::Result(transfer);
    return result && result->toBool();
}

QList<CScriptedPromptService::Prompt> PromptsOf(DocumentTree& tree, PromptKind kind)
{
    QList<CScriptedPromptService::Prompt> found;
    for (const CScriptedPromptService::Prompt& prompt : tree.prompts->Prompts())
        if (prompt.kind == kind)
            found << prompt;
    return found;
}

// The texts of the self-closing messages shown, in order.
QStringList TimedTexts(DocumentTree& tree)
{
    QStringList texts;
    for (const CScriptedPromptService::Prompt& prompt : PromptsOf(tree, PromptKind::Window))
        if (auto* message = qobject_cast<CTimedMessage*>(prompt.widget.data()))
            texts << message->Text();
    return texts;
}

CZV_CellTypeParameter* ProfileOf(CZV_CellType* cellType, const QString& name)
{
    return dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetChild(name));
}

CZV_Value* ParamValue(CZV_CellTypeParameter* profile, qint32 point)
{
    return profile->GetDefinitionPointAt(point)->GetParam();
}

// A model of one cell type "Blasts" with a progression profile "FL1" of two points and a
// constant profile "FL2".
CZV_CellType* AddSmallModel(DocumentTree& tree)
{
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
    DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
    DocumentTree::AddProfile(cellType, QStringLiteral("FL2"), 1, {{40, 0, 3}, {40, 100, 3}});
    return cellType;
}

}  // namespace

TEST(ModelDocumentFiles, PathsOfTheDocumentCommands)
{
    DocumentTree tree;
    const QString fitted = tree.MethodFolder() + QStringLiteral("Fitted Models/");
    ASSERT_TRUE(QDir().mkpath(fitted));

    // Saving: the name, the extension, the free name and the default.
    struct Save
    {
        const char* what;
        QVariantList arguments;
        QString written;
        QString notWritten;
    };
    const QString folder = tree.folder.path() + QStringLiteral("/out/");
    QDir().mkpath(folder);
    const Save saves[] = {
        {"a path without extension", {folder + "x", "NoShow"}, folder + "x.zv", folder + "x"},
        {"the extension in upper case", {folder + "y.ZV", "NoShow"}, folder + "y.ZV", folder + "y.ZV.zv"},
        {"empty names, no dialog, replacing", {QString(), "NoShow", "Replace"}, fitted + "Model.zv", QString()},
        {"an existing file without REPLACE", {QString(), "NoShow", "Keep"}, fitted + "Model_1.zv", QString()},
        {"and again", {QString(), "NoShow", "Keep"}, fitted + "Model_2.zv", QString()},
    };
    for (const Save& save : saves) {
        tree.prompts->ClearPrompts();
        const CDataTransfer result = tree.Run("SaveDocument", save.arguments);
        EXPECT_TRUE(ReturnOf(result)) << save.what;
        EXPECT_TRUE(QFileInfo(save.written).isFile()) << save.what << ": " << save.written.toStdString();
        if (!save.notWritten.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(save.notWritten)) << save.what;
        }
        EXPECT_TRUE(PromptsOf(tree, PromptKind::Files).isEmpty()) << save.what;
    }
    // "Replace" overwrote the default name: no numbered name beyond the two asked for.
    EXPECT_FALSE(QFileInfo::exists(fitted + "Model_3.zv"));
    const qint64 before = QFileInfo(fitted + "Model.zv").size();
    tree.AddCellType(QStringLiteral("Grown"));
    EXPECT_TRUE(ReturnOf(tree.Run("SaveDocument", {QString(), "NoShow", "Replace"})));
    EXPECT_GT(QFileInfo(fitted + "Model.zv").size(), before) << "the default document was overwritten";
    EXPECT_FALSE(QFileInfo::exists(fitted + "Model_3.zv"));

    // Opening without arguments while the specimen has a name asks with that name.
    tree.document->SetStringProperty(Map::kSpecimenNameKey, QStringLiteral(" Tube 1 "), CPropertyManager::kSilent);
    tree.prompts->ClearPrompts();
    tree.Run("OpenDocument");
    EXPECT_EQ(tree.document->GetStringProperty(CSmartObject::kFileNameKey), fitted + "Tube 1.zv");
    EXPECT_EQ(tree.document->GetStringProperty(CSmartObject::kFilePathKey), fitted);
    ASSERT_EQ(PromptsOf(tree, PromptKind::Files).size(), 1);

    // A path without Arg2 is read without a dialog.
    tree.prompts->ClearPrompts();
    EXPECT_TRUE(ReturnOf(tree.Run("OpenDocument", {fitted + "Model_1.zv"})));
    EXPECT_TRUE(PromptsOf(tree, PromptKind::Files).isEmpty());
    EXPECT_EQ(tree.document->GetStringProperty(Map::kProtocolNameKey), QStringLiteral("Model_1.zv"));
    EXPECT_EQ(tree.document->GetStringProperty(Map::kOpenProtocolNameKey), QStringLiteral("Model_1.zv"));

    // Without a method the documents folder takes the place of the method's folder.
    tree.methods->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, QString(), CPropertyManager::kSilent);
    tree.document->SetStringProperty(Map::kSpecimenNameKey, QString(), CPropertyManager::kSilent);
    tree.document->SetStringProperty(Map::kOpenProtocolNameKey, QString(), CPropertyManager::kSilent);
    EXPECT_TRUE(ReturnOf(tree.Run("SaveDocument", {QString(), "NoShow", "Replace"})));
    EXPECT_TRUE(QFileInfo(CFileUtils::GetUserDocumentsFolder(false) + "Model.zv").isFile());
    EXPECT_TRUE(ReturnOf(tree.Run("SaveTemplateDocument", {QString(), "NoShow", "Replace"})));
    EXPECT_TRUE(QFileInfo(CFileUtils::GetUserDocumentsFolder(false) + "TemplateModel.zv").isFile());
    EXPECT_FALSE(QFileInfo::exists(CFileUtils::GetUserDocumentsFolder(false) + "History"));
    EXPECT_TRUE(TimedTexts(tree).isEmpty()) << "no history copy, no message";
}

TEST(ModelDocumentFiles, AnalysisDocumentIsRecordedOnlyForAWrittenDocument)
{
    DocumentTree tree;
    const QString fitted = tree.MethodFolder() + QStringLiteral("Fitted Models/");
    ASSERT_TRUE(QDir().mkpath(fitted));
    const auto recorded = [&tree]() -> QVariant {
        const CInformationUnit* unit =
            tree.information->FindUnitInSection(QStringLiteral("General Analysis"), QStringLiteral("AnalysisDocument"));
        return unit ? unit->GetPropertyValue(CDumbObject::kValueKey) : QVariant();
    };
    // A folder where the file should be: the write fails.
    ASSERT_TRUE(QDir().mkpath(fitted + "Blocked.zv"));
    EXPECT_FALSE(ReturnOf(tree.Run("SaveDocument", {fitted + "Blocked", "NoShow", "Replace"})));
    EXPECT_FALSE(recorded().isValid());
    EXPECT_FALSE(PromptsOf(tree, PromptKind::Message).isEmpty()) << "the failed write was reported";

    EXPECT_TRUE(ReturnOf(tree.Run("SaveDocument", {QString(), "NoShow", "Keep"})));
    EXPECT_EQ(recorded().toString(), QStringLiteral("Fitted Models/Model.zv"));
    EXPECT_TRUE(ReturnOf(tree.Run("SaveDocument", {QString(), "NoShow", "Keep"})));
    EXPECT_EQ(recorded().toString(), QStringLiteral("Fitted Models/Model_1.zv")) << "the name the save took";
    // Outside the method folder: recorded, with an empty path.
    EXPECT_TRUE(ReturnOf(tree.Run("SaveDocument", {tree.folder.path() + "/elsewhere", "NoShow"})));
    EXPECT_TRUE(recorded().isValid());
    EXPECT_EQ(recorded().toString(), QString());
    // Without UPDATEPATH the document's own path is left alone.
    EXPECT_EQ(tree.document->GetStringProperty(CSmartObject::kFileNameKey), fitted + "Model.zv");
    EXPECT_TRUE(ReturnOf(tree.Run("SaveDocument", {tree.folder.path() + "/kept", "NoShow", "Replace", "UpdatePath"})));
    EXPECT_EQ(tree.document->GetStringProperty(CSmartObject::kFileNameKey), tree.folder.path() + "/kept.zv");
    EXPECT_EQ(tree.document->GetStringProperty(Map::kProtocolNameKey), QStringLiteral("kept.zv"));
}

TEST(ModelDocumentFiles, ASaveMakesAMissingFolderAndFailsVisiblyWhenNothingIsWritten)
{
    DocumentTree tree;
    AddSmallModel(tree);
    const QString method = tree.MethodFolder();
    // A file where a folder of the path should be: that folder cannot be made.
    QFile blocker(tree.folder.path() + QStringLiteral("/plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir().mkpath(tree.folder.path() + QStringLiteral("/taken/Run.zv")));

    struct Case
    {
        const char* command;
        QString path;
        bool written;
        QString message;  // the start of the packet's message when the save fails
    };
    const QString unmade = blocker.fileName() + QStringLiteral("/Fitted Models/Run.zv");
    const Case cases[] = {
        {"SaveDocument", method + QStringLiteral("Fitted Models/Run.zv"), true, {}},
        {"SaveTemplateDocument", method + QStringLiteral("Model Templates/Template.zv"), true, {}},
        {"SaveDocument", unmade, false, QStringLiteral("The folder ")},
        {"SaveTemplateDocument", unmade, false, QStringLiteral("The folder ")},
        // The folder exists, the file cannot be written (a folder has its name): the packet names
        // the cause the write gave.
        {"SaveDocument", tree.folder.path() + QStringLiteral("/taken/Run.zv"), false,
         QStringLiteral("The file could not be opened for writing.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.path.toStdString());
        ASSERT_FALSE(QFileInfo(c.path).isFile());
        tree.prompts->ClearPrompts();
        const CDataTransfer result = tree.Run(c.command, {c.path, "NoShow", "Replace"});
        EXPECT_EQ(ReturnOf(result), c.written);
        EXPECT_EQ(QFileInfo(c.path).isFile(), c.written);
        if (c.written) {
            EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
            EXPECT_TRUE(result.m_errorMessage.isEmpty());
        } else {
            EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
            EXPECT_TRUE(result.m_errorMessage.startsWith(c.message)) << result.m_errorMessage.toStdString();
            EXPECT_TRUE(result.m_errorMessage.contains(QStringLiteral("Run.zv"))) << result.m_errorMessage.toStdString();
        }
    }
    // The model is whole after the failed saves: it saves where it can.
    EXPECT_TRUE(ReturnOf(tree.Run("SaveDocument", {method + QStringLiteral("Fitted Models/Again.zv"), "NoShow", "Replace"})));
    EXPECT_NE(tree.document->GetAllCellTypes()->GetChild(QStringLiteral("Blasts")), nullptr);
}

TEST(ModelDocumentFiles, TemplateSavesKeepAHistoryAndGiveTheModelBack)
{
    CManualClockGuard clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8)));
    QTemporaryDir kept;
    {
        DocumentTree tree;
        CZV_CellType* cellType = AddSmallModel(tree);
        CZV_CellTypeParameter* fl1 = ProfileOf(cellType, "FL1");
        CZV_CellTypeParameter* fl2 = ProfileOf(cellType, "FL2");
        fl2->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
        // The fitted value differs from the initial one (the value knows where it started: a value
        // without a recorded start keeps its value).
        CZV_Value* fitted = ParamValue(fl1, 0);
        fitted->SetDoubleProperty(CZV_Value::kInitialValueKey, fitted->GetCurrentValue(), CPropertyManager::kSilent);
        fitted->SetDoubleProperty(CZV_Value::kCurrentValueKey, 27.0, CPropertyManager::kSilent);
        ASSERT_NE(ParamValue(fl1, 0)->GetDoubleProperty(CZV_Value::kInitialValueKey), 27.0);
        tree.document->SetStringProperty(Map::kAutoAnalyzedDateAndTimeKey, QStringLiteral("yesterday"),
                                         CPropertyManager::kSilent);
        tree.document->SetStringProperty(Map::kAutoAnalyzedTemplateNameKey, QStringLiteral("T"), CPropertyManager::kSilent);
        CSmartListMode* buffer = tree.document->GetListModeBuffer();
        buffer->PerformMemoryAllocations();
        buffer->SetUsedRows(25);

        EXPECT_TRUE(ReturnOf(tree.Run("SaveTemplateDocument", {QString(), "NoShow", "Replace", "Reset"})));
        EXPECT_TRUE(ReturnOf(tree.Run("SaveTemplateDocument", {QString(), "NoShow", "Replace"})));
        const QString templates = tree.MethodFolder() + QStringLiteral("Model Templates/");
        EXPECT_TRUE(QFileInfo(templates + "TemplateModel.zv").isFile());
        EXPECT_TRUE(QFileInfo(templates + "History/TemplateModel.zv").isFile());
        EXPECT_TRUE(QFileInfo(templates + "History/TemplateModel_1.zv").isFile());
        EXPECT_FALSE(QFileInfo::exists(templates + "History/TemplateModel_2.zv"));
        EXPECT_EQ(TimedTexts(tree),
                  QStringList(2, QStringLiteral("Saved a copy of TemplateModel.zv to the template history folder.  ")));
        EXPECT_EQ(tree.document->GetStringProperty(Map::kTemplateNameKey), QStringLiteral("TemplateModel.zv"));

        // The model is as it was before the save.
        EXPECT_EQ(buffer->GetUsedRows(), 25);
        EXPECT_TRUE(fl1->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
        EXPECT_FALSE(fl2->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
        EXPECT_EQ(ParamValue(fl1, 0)->GetDoubleProperty(CZV_Value::kCurrentValueKey), 27.0);
        // The template saving road asked for an analysis; the open road cancels such lines.
        EXPECT_TRUE(tree.processor->Texts().contains(QStringLiteral("AnalyzeData();")));
        ASSERT_TRUE(QFile::copy(templates + "TemplateModel.zv", kept.filePath("TemplateModel.zv")));
    }
    // What the file holds.
    DocumentTree reader;
    ASSERT_TRUE(ReturnOf(reader.Run("OpenDocument", {kept.filePath("TemplateModel.zv"), "NoShow", "NoUpdate"})));
    CZV_CellType* cellType = reader.document->FindCellTypeByName(QStringLiteral("Blasts"), false);
    ASSERT_NE(cellType, nullptr);
    EXPECT_EQ(reader.document->GetListModeBuffer()->GetUsedRows(), 0);
    CZV_CellTypeParameter* fl1 = ProfileOf(cellType, "FL1");
    ASSERT_NE(fl1, nullptr);
    EXPECT_FALSE(fl1->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
    EXPECT_EQ(ParamValue(fl1, 0)->GetDoubleProperty(CZV_Value::kCurrentValueKey),
              ParamValue(fl1, 0)->GetDoubleProperty(CZV_Value::kInitialValueKey));
    EXPECT_EQ(reader.document->GetStringProperty(Map::kTemplateVersionDateStampKey), QStringLiteral("06 May 2024 07:08"));
    EXPECT_TRUE(reader.document->GetStringProperty(Map::kAutoAnalyzedDateAndTimeKey).isEmpty());
    EXPECT_TRUE(reader.document->GetStringProperty(Map::kAutoAnalyzedTemplateNameKey).isEmpty());
    EXPECT_TRUE(reader.document->GetStringProperty(Map::kAutoAnalyzedProblemEPsKey).isEmpty());
}

TEST(ModelDocumentFiles, ReadOnlyMethodRefusesTheTemplateSave)
{
    DocumentTree tree;
    CZV_CellType* cellType = AddSmallModel(tree);
    ParamValue(ProfileOf(cellType, "FL1"), 0)->SetDoubleProperty(CZV_Value::kCurrentValueKey, 27.0, CPropertyManager::kSilent);
    tree.methods->SetBoolProperty(CZV_MethodManager::kIsReadOnlyMethodKey, true, CPropertyManager::kSilent);
    const QString stamp = tree.document->GetStringProperty(Map::kTemplateVersionDateStampKey);

    const CDataTransfer result = tree.Run("SaveTemplateDocument", {QString(), "NoShow", "Replace"});
    EXPECT_EQ(DocumentTree::Result(result), nullptr);
    const auto messages = PromptsOf(tree, PromptKind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].title, QStringLiteral("Save Template Warning"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Sorry, this template is restricted and cannot be changed.\n"
                                               "Use the Save Project As to create an editable project and template. "));
    EXPECT_FALSE(QFileInfo::exists(tree.MethodFolder() + "Model Templates"));
    EXPECT_EQ(ParamValue(ProfileOf(cellType, "FL1"), 0)->GetDoubleProperty(CZV_Value::kCurrentValueKey), 27.0);
    EXPECT_EQ(tree.document->GetStringProperty(Map::kTemplateVersionDateStampKey), stamp);
    EXPECT_TRUE(tree.processor->lines.empty());
}

TEST(ModelDocumentFiles, FailedTemplateReadLeavesAnEmptyModelAndStopsTheBatch)
{
    DocumentTree tree;
    AddSmallModel(tree);
    ResetUserAbort();
    const QString missing = tree.folder.path() + QStringLiteral("/none/Missing.zv");
    const CDataTransfer result = tree.Run("OpenTemplateDocument", {missing, "NoShow"});
    ASSERT_NE(DocumentTree::Result(result), nullptr);
    EXPECT_FALSE(ReturnOf(result));
    EXPECT_EQ(tree.document->GetFirstCellType(), tree.document->GetAllCellTypes()->GetOtherEvents())
        << "only the fixed member is left";
    EXPECT_TRUE(IsUserAbortSet());
    ResetUserAbort();
    bool shown = false;
    for (const CScriptedPromptService::Prompt& prompt : PromptsOf(tree, PromptKind::Window)) {
        auto* message = qobject_cast<CTimedMessage*>(prompt.widget.data());
        if (!message)
            continue;
        shown = true;
        EXPECT_EQ(prompt.title, QStringLiteral("Error"));
        EXPECT_EQ(message->Text(), QStringLiteral("The template document did not open successfully from this folder:\n") +
                                       missing);
        EXPECT_EQ(message->SecondsLeft(), 20);
    }
    EXPECT_TRUE(shown);

    // A model document that fails without dialog is emptied too, but raises nothing.
    AddSmallModel(tree);
    EXPECT_FALSE(ReturnOf(tree.Run("OpenDocument", {missing, "NoShow"})));
    EXPECT_EQ(tree.document->GetFirstCellType(), tree.document->GetAllCellTypes()->GetOtherEvents());
    EXPECT_FALSE(IsUserAbortSet());
}

TEST(ModelDocumentFiles, SavedDocumentBringsBackItsTablesAndCompensation)
{
    QTemporaryDir kept;
    const QString path = kept.filePath("Round.zv");
    CMatrix<double> spill;
    spill.SetSize(2, 2, true, true);
    spill[0][0] = 1.0;
    spill[0][1] = 0.125;
    spill[1][0] = -0.5;
    spill[1][1] = 1.0;
    spill.SetFirstTag(12);
    spill.SetSecondTag(-3);
    {
        DocumentTree tree;
        CZV_CellType* cellType = AddSmallModel(tree);
        tree.document->GetAssociatedFiles().insert(41, QStringLiteral("first.fcs"));
        tree.document->GetAssociatedFiles().insert(7, QStringLiteral("second.fcs"));
        tree.document->GetTrackedFiles().insert(41, 3);
        tree.engine->GetCompensatedParamGroup()->SetSpillMatrix(spill, {4, 9});
        // FL1 is bound to a packet column, FL2 is not: only FL2's distributions travel.
        ProfileOf(cellType, "FL1")->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, 2,
                                                   CPropertyManager::kSilent);
        ProfileOf(cellType, "FL2")->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, -1,
                                                   CPropertyManager::kSilent);
        tree.document->SetActiveCellTypeIndex(1);
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"})));
        for (const qint32 key : {Map::kSerializeAssociatedFileIDsKey, Map::kSerializeStatFileIDsKey})
            EXPECT_FALSE(tree.document->HasProperty(key)) << "packed tables live only for the save";
        EXPECT_FALSE(ProfileOf(cellType, "FL1")->GetParamDistributions()->GetBoolProperty(CRowColumn::kSerializeDataKey));
        EXPECT_TRUE(ProfileOf(cellType, "FL2")->GetParamDistributions()->GetBoolProperty(CRowColumn::kSerializeDataKey));
        EXPECT_EQ(tree.document->GetIntProperty(Map::kStoredCellTypeIndexKey), 1);
    }
    DocumentTree tree;
    tree.document->GetAssociatedFiles().insert(99, QStringLiteral("stale.fcs"));
    ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"})));
    EXPECT_EQ(tree.document->GetAssociatedFiles(),
              (zv::modeldoc::FileIdTable{{41, QStringLiteral("first.fcs")}, {7, QStringLiteral("second.fcs")}}));
    EXPECT_EQ(tree.document->GetTrackedFiles(), (zv::modeldoc::StatisticsTable{{41, 3}}));
    for (const qint32 key : {Map::kSerializeAssociatedFileIDsKey, Map::kSerializeStatFileIDsKey,
                             Map::kBackgroundAdjustmentsKey})
        EXPECT_TRUE(tree.document->GetByteArrayProperty(key).isEmpty());
    EXPECT_FALSE(tree.document->GetByteArrayProperty(Map::kCompactCrossOverMatrixKey).isEmpty())
        << "the compensation stays packed in the document";

    CCompensatedParamGroup* compensated = tree.engine->GetCompensatedParamGroup();
    const CMatrix<double>& back = compensated->GetSpillMatrix();
    ASSERT_EQ(back.GetRows(), 2);
    ASSERT_EQ(back.GetCols(), 2);
    for (qint32 r = 0; r < 2; ++r)
        for (qint32 c = 0; c < 2; ++c)
            EXPECT_EQ(back[r][c], spill[r][c]);
    EXPECT_EQ(back.GetFirstTag(), 12);
    EXPECT_EQ(back.GetSecondTag(), -3);
    EXPECT_EQ(compensated->GetCompactToFullIndex(), (QList<qint32>{4, 9}));

    CZV_CellType* cellType = tree.document->FindCellTypeByName(QStringLiteral("Blasts"), false);
    ASSERT_NE(cellType, nullptr);
    EXPECT_TRUE(ProfileOf(cellType, "FL2")->GetParamDistributions()->GetBoolProperty(CRowColumn::kSerializeDataKey));
    EXPECT_EQ(tree.document->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Zorvane Document"));
    EXPECT_TRUE(tree.document->GetBoolProperty(Map::kDiagnosticModeKey));
    EXPECT_EQ(tree.document->GetStringProperty(Map::kSavedProgramVersionKey), QStringLiteral("2.1.7"));
    EXPECT_TRUE(tree.processor->Pending().contains(QStringLiteral("CZorvaneApp.LockSystem(\"Unlock\");")) ||
                tree.processor->Texts().contains(QStringLiteral("CZorvaneApp.LockSystem(\"Unlock\");")));
}

TEST(ModelDocumentFiles, CraftedCompensationSizesOpenWithAnEmptyTable)
{
    QTemporaryDir kept;
    const QString path = kept.filePath("Crafted.zv");
    {
        DocumentTree tree;
        // Without an engine the document keeps the packed values it is given.
        tree.root->DeleteChild(tree.engine, false, false);
        tree.document->SetByteArrayProperty(
            Map::kCompactCrossOverMatrixKey, QByteArray::fromHex("0000" "7FFFFFF0" "7FFFFFF0" "3FF0000000000000"),
            CPropertyManager::kSilent);
        tree.document->SetByteArrayProperty(Map::kCompactToFullCompIndiciesKey,
                                            zv::modeldoc::PackIndexList({0, 1}), CPropertyManager::kSilent);
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"})));
    }
    DocumentTree tree;
    ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"})));
    CCompensatedParamGroup* compensated = tree.engine->GetCompensatedParamGroup();
    EXPECT_TRUE(compensated->GetSpillMatrix().IsEmpty());
    EXPECT_EQ(compensated->GetCompactToFullIndex(), (QList<qint32>{0, 1}));
    EXPECT_FALSE(compensated->IsMarkedForUpdate()) << "an empty table is not a valid compensation";
}

// A model document that writes another class version, as older programs did.
class COlderMap : public CZV_CellTypeMap
{
public:
    explicit COlderMap(quint16 version)
        : CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system")), m_version(version)
    {
    }
    quint16 GetClassVersion() const override { return m_version; }

private:
    quint16 m_version;
};

TEST(ModelDocumentFiles, OlderDocumentsAreUpgraded)
{
    struct Case
    {
        quint16 version;
        bool keepsFileManager;
        bool keepsOwnEntries;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        QTemporaryDir kept;
        const QString path = kept.filePath("Old.zv");
        {
            DocumentTree tree;
            // The tree's document is replaced by one of the older version.
            tree.root->DeleteChild(tree.document, false, false);
            tree.document = new COlderMap(c.version);
            tree.root->AddChild(tree.document);
            tree.database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
            tree.document->AddChild(tree.database);
            tree.Answer(CAllCommonParameters::LOCAL_DATABASE_REQUEST, QStringLiteral("Parameter Database"),
                        ObjectAddress(tree.database));
            tree.document->AddChild(new CSmartObject(QStringLiteral("FileManager"), QString()));
            tree.database->FindOrCreateParameter(QStringLiteral("Old Entry"), QStringLiteral("Old Entry"));
            CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
            DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
            ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"})));
        }
        DocumentTree tree;
        ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"}))) << c.version;
        EXPECT_EQ(tree.document->GetChild(QStringLiteral("FileManager")) != nullptr, c.keepsFileManager) << c.version;
        EXPECT_EQ(tree.database->FindParameter(QStringLiteral("Old Entry")) != nullptr, c.keepsOwnEntries) << c.version;
        // Entries that are not read are made again from the profiles.
        EXPECT_EQ(tree.database->FindParameter(QStringLiteral("FL1")) != nullptr, !c.keepsOwnEntries) << c.version;
    }
}

TEST(ModelDocumentFiles, ProfilesAreRenamedToTheirLookupNames)
{
    QTemporaryDir kept;
    const QString path = kept.filePath("Names.zv");
    {
        DocumentTree tree;
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
        CZV_CellTypeParameter* profile =
            DocumentTree::AddProfile(cellType, QStringLiteral("CD34 old"), 2, {{20, 0, 3}, {60, 100, 3}});
        profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, QStringLiteral("CD34"),
                                   CPropertyManager::kSilent);
        DocumentTree::AddProfile(cellType, QStringLiteral("FL2"), 1, {{40, 0, 3}, {40, 100, 3}});
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"})));
    }
    DocumentTree tree;
    ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"})));
    CZV_CellType* cellType = tree.document->FindCellTypeByName(QStringLiteral("Blasts"), false);
    ASSERT_NE(cellType, nullptr);
    EXPECT_EQ(ProfileOf(cellType, "CD34 old"), nullptr);
    EXPECT_NE(ProfileOf(cellType, "CD34"), nullptr);
    EXPECT_NE(ProfileOf(cellType, "FL2"), nullptr);
    EXPECT_FALSE(tree.document->Flags().repairProfileNames);
}

namespace {

constexpr qint32 kSavedColumns = 20;

// The list-mode rows of the documents below: every float cell and every byte of the state groups
// follows from its row, column and group, so that a wrong or shifted decode shows at once.
float RowValue(qint32 row, qint32 column)
{
    return float((row * 37 + column * 101) % 1000) * 0.25f;
}

quint8 RowByte(qint32 row, qint32 group, qsizetype index)
{
    return quint8((row * 13 + group * 7 + qint32(index) * 3) & 0xFF);
}

void FillRows(CSmartListMode& packet, qint32 rows)
{
    CRowColumn::RowTable data = packet.LockData();
    ASSERT_NE(data, nullptr);
    for (qint32 g = 0; g < packet.GetChildCount(); ++g) {
        const CRCGroup* group = packet.GetGroup(g);
        for (qint32 r = 0; r < rows; ++r) {
            if (group->GetElementType() == CRCGroup::kFloat) {
                for (qint32 c = 0; c < group->GetRequestedColumns(); ++c)
                    reinterpret_cast<float*>(data[r][g])[c] = RowValue(r, c);
            } else {
                for (qsizetype i = 0; i < group->GetBytesPerRow(); ++i)
                    data[r][g][i] = RowByte(r, g, i);
            }
        }
    }
    packet.SetUsedRows(rows);
    packet.UnlockData();
}

// Checks that the buffer holds `rows` rows of FillRows, in float and in byte groups: the saved
// parameter columns (an opened document adds its result columns to "Transformed") and the bytes
// of every state group but "ClusterStates", whose bits belong to the model's cell types.
void ExpectFilledRows(CSmartListMode* buffer, qint32 rows)
{
    ASSERT_EQ(buffer->GetUsedRows(), rows);
    CRowColumn::RowTable data = buffer->LockData();
    ASSERT_NE(data, nullptr);
    qint64 wrong = 0;
    qint32 floatGroups = 0;
    qint32 byteGroups = 0;
    for (qint32 g = 0; g < buffer->GetChildCount(); ++g) {
        const CRCGroup* group = buffer->GetGroup(g);
        if (!group || group->GetBytesPerRow() <= 0 || g == buffer->GetClusterStatesIndex())
            continue;
        const bool floats = group->GetElementType() == CRCGroup::kFloat;
        (floats ? floatGroups : byteGroups) += 1;
        for (qint32 r = 0; r < rows; ++r) {
            if (floats) {
                for (qint32 c = 0; c < std::min(kSavedColumns, group->GetRequestedColumns()); ++c)
                    wrong += reinterpret_cast<const float*>(data[r][g])[c] != RowValue(r, c) ? 1 : 0;
            } else {
                for (qsizetype i = 0; i < group->GetBytesPerRow(); ++i)
                    wrong += data[r][g][i] != RowByte(r, g, i) ? 1 : 0;
            }
        }
    }
    buffer->UnlockData();
    EXPECT_GT(floatGroups, 0);
    EXPECT_GT(byteGroups, 0);
    EXPECT_EQ(wrong, 0) << "cells differ from the rows saved";
}

// Gives the tree's model the small model and `rows` rows of FillRows in its buffer, and saves it.
void SaveFilledDocument(DocumentTree& tree, qint32 rows, const QString& path)
{
    AddSmallModel(tree);
    CSmartListMode source(QStringLiteral("Source"), rows, kSavedColumns, 5, 5, 5);
    source.CreateChildren();
    FillRows(source, rows);
    tree.document->GetListModeBuffer()->CopyFrom(&source);
    ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"}))) << rows;
}

// A document that an earlier build wrote (tests/data/documents/EarlierModel.zv: the small model
// and 1200 list-mode rows of FillRows, saved before the stored rows were compressed in blocks)
// opens with its model and every byte of its rows.
TEST(ModelDocumentFiles, DocumentOfAnEarlierBuildOpensWithItsRows)
{
    const QString stored = QStringLiteral(ZORVANE_TEST_DATA "/documents/EarlierModel.zv");
    ASSERT_TRUE(QFile::exists(stored));
    QTemporaryDir kept;
    const QString path = kept.filePath("EarlierModel.zv");
    ASSERT_TRUE(QFile::copy(stored, path));
    DocumentTree tree;
    ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"})));
    CZV_CellType* cellType = tree.document->FindCellTypeByName(QStringLiteral("Blasts"), false);
    ASSERT_NE(cellType, nullptr);
    EXPECT_NE(ProfileOf(cellType, "FL1"), nullptr);
    EXPECT_NE(ProfileOf(cellType, "FL2"), nullptr);
    ExpectFilledRows(tree.document->GetListModeBuffer(), 1200);
}

// Saved now and opened again, small and large buffers keep every byte (a large group is stored in
// several compressed blocks).
TEST(ModelDocumentFiles, SavedRowsOpenUnchanged)
{
    for (const qint32 rows : {1, 1200, 70001}) {
        QTemporaryDir kept;
        const QString path = kept.filePath("Rows.zv");
        {
            DocumentTree tree;
            SaveFilledDocument(tree, rows, path);
            ASSERT_FALSE(HasFatalFailure());
        }
        DocumentTree tree;
        ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"}))) << rows;
        SCOPED_TRACE(rows);
        ExpectFilledRows(tree.document->GetListModeBuffer(), rows);
    }
}

}  // namespace

namespace {

// Documents whose list-mode buffer states more rows than its groups hold, or asks for more rows
// than a table read from a file may ever be granted: the open fails with the archive's bad-format error before the rows are
// allocated, and the model is left empty as after any failed open.
TEST(ModelDocumentFiles, CraftedRowCountsAreRefusedBeforeTheRowsAreAllocated)
{
    struct Case
    {
        const char* name;
        qint32 key;  // the buffer's count stated falsely in the file
        qint32 value;
        const char* reason;
    };
    const Case cases[] = {
        {"used rows beyond the stored data", CRowColumn::kUsedNumberOfRowsKey, 5000000, "do not match its data"},
        {"rows asked for beyond what a table may hold", CRowColumn::kRequestedNumberOfRowsKey, 40000000,
         "more than a table read from a file may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir kept;
        const QString path = kept.filePath("Crafted.zv");
        {
            DocumentTree tree;
            AddSmallModel(tree);
            CSmartListMode source(QStringLiteral("Source"), 300, kSavedColumns, 5, 5, 5);
            source.CreateChildren();
            FillRows(source, 300);
            tree.document->GetListModeBuffer()->CopyFrom(&source);
            // Stated silently: the table in memory stays as it is, only the saved count lies.
            tree.document->GetListModeBuffer()->SetIntProperty(c.key, c.value, CPropertyManager::kSilent);
            ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"})));
        }
        DocumentTree tree;
        AddSmallModel(tree);
        EXPECT_FALSE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"})));
        EXPECT_EQ(CSerializeError::Instance()->GetCode(), int(CSerializeError::kBadFileFormat));
        EXPECT_TRUE(CSerializeError::Instance()->GetMessage().contains(QLatin1String(c.reason)))
            << CSerializeError::Instance()->GetMessage().toStdString();
        EXPECT_EQ(tree.document->GetFirstCellType(), tree.document->GetAllCellTypes()->GetOtherEvents())
            << "no cell type of the file is kept";
        EXPECT_EQ(tree.document->GetListModeBuffer()->GetUsedRows(), 0);
    }
}

}  // namespace

namespace {

// The blocks each buffer group has had built, by group name.
QMap<QString, qint32> BlockBuilds(CSmartListMode* buffer)
{
    QMap<QString, qint32> builds;
    for (qint32 g = 0; g < buffer->GetChildCount(); ++g)
        if (const CRCGroup* group = buffer->GetGroup(g))
            builds[group->GetName()] = group->GetBlockBuilds();
    return builds;
}

// An opened document's groups are built once each, at the layout the engine gives them (the
// result columns of "Transformed" included), not first at the saved parameters alone and then
// again; the rows keep their parameters, and the result columns come back as they were stored
// (the analysis after an open leaves the state index and chi-square of unclassified events as
// they are), while any other column the engine adds comes back cleared.
TEST(ModelDocumentFiles, AnOpenBuildsEachGroupOnceAtItsFinalLayout)
{
    constexpr qint32 rows = 5000;
    QTemporaryDir kept;
    const QString path = kept.filePath("Layout.zv");
    {
        DocumentTree tree;
        SaveFilledDocument(tree, rows, path);
        ASSERT_FALSE(HasFatalFailure());
        // Opened once, the buffer has the layout of an opened document: the columns beyond the
        // saved parameters (its result columns among them) are given values.
        ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"})));
        CSmartListMode* buffer = tree.document->GetListModeBuffer();
        CRCGroup* transformed = buffer->GetTransformed();
        ASSERT_GT(transformed->GetRequestedColumns(), kSavedColumns);
        const qint32 g = CRCGroup::FindChildIndex(buffer, transformed->GetName());
        CRowColumn::RowTable data = buffer->LockData();
        ASSERT_NE(data, nullptr);
        for (qint32 r = 0; r < rows; ++r)
            for (qint32 c = kSavedColumns; c < transformed->GetRequestedColumns(); ++c)
                reinterpret_cast<float*>(data[r][g])[c] = 7.0f;
        buffer->UnlockData();
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"})));
    }
    // The document's own open, without the analysis the command runs after it.
    DocumentTree tree;
    const QMap<QString, qint32> before = BlockBuilds(tree.document->GetListModeBuffer());
    ASSERT_TRUE(tree.document->Open(path, false, false));
    CSmartListMode* buffer = tree.document->GetListModeBuffer();
    const QMap<QString, qint32> after = BlockBuilds(buffer);
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_LE(it.value() - before.value(it.key(), 0), 1) << qPrintable(it.key());
    ExpectFilledRows(buffer, rows);
    CRCGroup* transformed = buffer->GetTransformed();
    ASSERT_GT(transformed->GetRequestedColumns(), kSavedColumns);
    const qint32 g = CRCGroup::FindChildIndex(buffer, transformed->GetName());
    CRowColumn::RowTable data = buffer->LockData();
    ASSERT_NE(data, nullptr);
    qint32 resultColumns = 0;
    qint64 wrongResultCells = 0;
    qint64 keptCells = 0;
    for (qint32 c = kSavedColumns; c < transformed->GetAllocatedColumns(); ++c) {
        const bool result = c < transformed->GetChildCount() &&
                            CZV_CellTypeMap::ResultColumnNames().contains(transformed->GetChildAt(c)->GetName());
        resultColumns += result ? 1 : 0;
        for (qint32 r = 0; r < rows; ++r) {
            const float cell = reinterpret_cast<const float*>(data[r][g])[c];
            if (result)
                wrongResultCells += cell != 7.0f ? 1 : 0;
            else
                keptCells += cell != 0.0f ? 1 : 0;
        }
    }
    buffer->UnlockData();
    EXPECT_EQ(resultColumns, CZV_CellTypeMap::ResultColumnNames().size());
    EXPECT_EQ(wrongResultCells, 0) << "result cells differ from the document";
    EXPECT_EQ(keptCells, 0) << "cells of other columns kept from the document";
}

}  // namespace

TEST(ModelDocumentFiles, TwoAlikeModelsSaveTheSameBytes)
{
    // Two trees built alike, alive at once (so every object of the second lies elsewhere in
    // memory), with a relation between two point values: their documents are byte for byte one.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray saved[2];
    DocumentTree first;
    DocumentTree second;
    DocumentTree* trees[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        CZV_CellTypeParameter* profile = ProfileOf(AddSmallModel(*trees[i]), QStringLiteral("FL1"));
        ASSERT_NE(profile, nullptr);
        CZV_Value* low = ParamValue(profile, 0);
        CZV_Value* high = ParamValue(profile, 1);
        ASSERT_NE(low, nullptr);
        ASSERT_NE(high, nullptr);
        low->SetRelation(high, CZV_Relation::kLessThan, 1, 0, true);
        // One path for both: the document names its own file.
        const QString path = folder.filePath(QStringLiteral("model.zv"));
        trees[i]->Run("SaveDocument", {path, "NoShow", "Replace"});
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        saved[i] = file.readAll();
    }
    ASSERT_FALSE(saved[0].isEmpty());
    EXPECT_EQ(saved[0].size(), saved[1].size());
    EXPECT_TRUE(saved[0] == saved[1]) << "the documents differ first at byte "
                                      << std::mismatch(saved[0].begin(), saved[0].end(), saved[1].begin()).first - saved[0].begin();
}

namespace {

// A damaged document (tests/data/documents/StateGroupOfFewerColumnsThanItsProfileUses.zv: a
// profile's state group stored with 5 columns where the profile asks for 24) opens, and saved
// again gives a document that opens as well: the group's rows are written in the layout its
// properties state, not as the block held them when they were read.
TEST(ModelDocumentFiles, ADamagedDocumentThatOpensIsSavedAsOneThatOpensAgain)
{
    const QString stored =
        QStringLiteral(ZORVANE_TEST_DATA "/documents/StateGroupOfFewerColumnsThanItsProfileUses.zv");
    ASSERT_TRUE(QFile::exists(stored));
    QTemporaryDir kept;
    const QString path = kept.filePath(QStringLiteral("Damaged.zv"));
    const QString again = kept.filePath(QStringLiteral("SavedAgain.zv"));
    ASSERT_TRUE(QFile::copy(stored, path));
    {
        DocumentTree tree;
        ASSERT_TRUE(ReturnOf(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"})));
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {again, "NoShow", "Replace"})));
    }
    DocumentTree tree;
    EXPECT_TRUE(ReturnOf(tree.Run("OpenDocument", {again, "NoShow", "NoUpdate"})))
        << CSerializeError::Instance()->GetMessage().toStdString();
}

}  // namespace
