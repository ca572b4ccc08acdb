// The model emptied by InitializeCellTypeMap, the panel-tube options and the replay command.

#include "DocumentTestTree.h"

#include "InformationSystem/CInfoEquationManager.h"
#include "StateModel/Export/ZV_ExportData.h"
#include "StateModel/Halvex/ZV_Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using doctest::DocumentTree;
using Map = CZV_CellTypeMap;
using Kind = CScriptedPromptService::Kind;

double FirstParam(CZV_CellTypeParameter* profile)
{
    return profile->GetDefinitionPointAt(0)->GetParam()->GetDoubleProperty(CZV_Value::kCurrentValueKey);
}

void SetFirstParam(CZV_CellTypeParameter* profile, double value)
{
    profile->GetDefinitionPointAt(0)->GetParam()->SetDoubleProperty(CZV_Value::kCurrentValueKey, value,
                                                                   CPropertyManager::kSilent);
}

bool Matched(CZV_CellTypeParameter* profile)
{
    return profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey);
}

// Counts the document's notifications of one code.
class CNotificationCounter : public CCommonInterface
{
public:
    CNotificationCounter(CZV_CellTypeMap* document, qint32 code) : m_code(code)
    {
        CIRegisterNotify(document, CZV_CellTypeMap::MODEL_NOTIFICATION);
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CZV_CellTypeMap::MODEL_NOTIFICATION) {
            count += code == m_code ? 1 : 0;
            return true;
        }
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    qint32 count = 0;

private:
    qint32 m_code;
};

}  // namespace

TEST(ModelDocumentInit, InitializeCellTypeMapEmptiesTheModel)
{
    for (const bool configured : {false, true}) {
        DocumentTree tree;
        if (configured)
            tree.configuration->GetSection(QStringLiteral("FCS Files"))
                ->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 125000, CPropertyManager::kSilent);
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
        DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
        tree.database->FindOrCreateParameter(QStringLiteral("CD3"), QStringLiteral("CD3"));
        tree.document->SetStringProperty(Map::kProtocolNameKey, QStringLiteral("p.zv"), CPropertyManager::kSilent);
        tree.document->SetStringProperty(Map::kTemplateNameKey, QStringLiteral("t.zv"), CPropertyManager::kSilent);
        tree.document->SetBoolProperty(Map::kLockStateIndexFittingKey, true, CPropertyManager::kSilent);
        tree.document->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 2, CPropertyManager::kSilent);
        tree.files->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 2, CPropertyManager::kSilent);
        tree.document->GetAssociatedFiles().insert(5, QStringLiteral("a.fcs"));
        // The results of the last analysis, shown read-only.
        const qint32 results[] = {Map::kTotalEventsInFileKey, Map::kTotalAnalyzedEventsKey, Map::kTotalCellTypeEventsKey,
                                  Map::kTotalUnclassifiedEventsKey};
        for (const qint32 key : results)
            tree.document->SetIntProperty(key, 1234, CPropertyManager::kSilent);
        const qint32 shares[] = {Map::kPercentUnclassifiedKey, Map::kModelPerformanceKey, Map::kOverallDegreeOfUniformityKey};
        for (const qint32 key : shares)
            tree.document->SetDoubleProperty(key, 12.5, CPropertyManager::kSilent);
        CDumbObject* equations = tree.document->GetInfoEquationManager();
        const qint32 equationsAt = tree.document->IndexOfChild(equations);
        tree.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 17, CPropertyManager::kSilent);
        // The events of the document before, as an opened document brings them.
        CSmartListMode* buffer = tree.document->GetListModeBuffer();
        buffer->PerformMemoryAllocations();
        buffer->SetUsedRows(std::min<qint32>(buffer->GetAllocatedRows(), 50));
        ASSERT_GT(buffer->GetUsedRows(), 0);
        tree.processor->lines.clear();

        tree.Run("InitializeCellTypeMap");

        EXPECT_EQ(tree.document->GetListModeBuffer()->GetUsedRows(), 0) << "no event of the model before";

        EXPECT_EQ(tree.document->FindCellTypeByName(QStringLiteral("Blasts"), false), nullptr);
        EXPECT_NE(tree.document->GetAllCellTypes()->GetOtherEvents(), nullptr) << "the fixed member is made again";
        EXPECT_EQ(tree.database->FindParameter(QStringLiteral("CD3")), nullptr);
        EXPECT_TRUE(tree.document->GetStringProperty(Map::kProtocolNameKey).isEmpty());
        EXPECT_TRUE(tree.document->GetStringProperty(Map::kTemplateNameKey).isEmpty());
        EXPECT_FALSE(tree.document->GetBoolProperty(Map::kLockStateIndexFittingKey));
        EXPECT_FALSE(tree.document->HasProperty(CFCSFileManager::kDesiredDataSetKey));
        EXPECT_FALSE(tree.files->HasProperty(CFCSFileManager::kDesiredDataSetKey));
        EXPECT_EQ(tree.document->GetStringProperty(Map::kCurrentMethodNameKey), QStringLiteral("Panel A"));
        EXPECT_TRUE(tree.document->GetAssociatedFiles().isEmpty());
        for (const qint32 key : results)
            EXPECT_EQ(tree.document->GetIntProperty(key), 0) << key;
        for (const qint32 key : shares)
            EXPECT_EQ(tree.document->GetDoubleProperty(key), 0.0) << key;
        EXPECT_EQ(tree.engine->GetIntProperty(CListModeEngine::kNumPacketEventsKey), configured ? 125000 : 300000);
        CDumbObject* renewed = tree.document->GetInfoEquationManager();
        EXPECT_NE(dynamic_cast<CInfoEquationManager*>(renewed), nullptr);
        EXPECT_EQ(tree.document->IndexOfChild(renewed), equationsAt) << "in the place of the old one";
        EXPECT_EQ(renewed->GetIntProperty(CDumbObject::kUserDeletableKey), 0);

        ASSERT_GE(tree.processor->lines.size(), 2u);
        const auto& last = tree.processor->lines;
        EXPECT_EQ(last[last.size() - 2].text, QStringLiteral("UpdateAllGraphics();"));
        EXPECT_TRUE(last[last.size() - 2].forced);
        EXPECT_EQ(last.back().text, QStringLiteral("ActivateTab(\"Report\");"));
        EXPECT_FALSE(last.back().forced);
    }
}

TEST(ModelDocumentInit, PanelTubeOptionsRejectIllegalValues)
{
    DocumentTree tree;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
    CZV_CellTypeParameter* profile = DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
    for (const QVariantList& arguments : {QVariantList{3}, QVariantList{-1}}) {
        const CDataTransfer result = tree.Run("PanelTubeOptions", arguments);
        EXPECT_EQ(result.m_errorCode, 2) << arguments.first().toInt();
        EXPECT_EQ(result.m_errorMessage, QStringLiteral("Illegal argument. 0: One tube, 1: First tube, 2: Subsequent tube."));
    }
    // No argument is option 0: nothing is kept, nothing unmatched.
    EXPECT_EQ(tree.Run("PanelTubeOptions").m_errorCode, 0);
    EXPECT_EQ(profile->FindPointSet(2), nullptr);
    EXPECT_TRUE(Matched(profile));
    EXPECT_FALSE(tree.document->GetBoolProperty(Map::kLockStateIndexFittingKey));
}

TEST(ModelDocumentInit, PanelTubesCarryTheFirstTubesPointsOver)
{
    DocumentTree tree;
    CZV_CellType* first = tree.AddCellType(QStringLiteral("Blasts"));
    CZV_CellTypeParameter* same = DocumentTree::AddProfile(first, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
    CZV_CellTypeParameter* grown = DocumentTree::AddProfile(first, QStringLiteral("FL2"), 2, {{30, 0, 3}, {70, 100, 3}});
    CZV_CellType* off = tree.AddCellType(QStringLiteral("Off"));
    CZV_CellTypeParameter* left = DocumentTree::AddProfile(off, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
    off->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);

    // The first tube: the enabled cell type's profiles keep copy 2.
    EXPECT_EQ(tree.Run("PanelTubeOptions", {1}).m_errorCode, 0);
    ASSERT_NE(same->FindPointSet(2), nullptr);
    ASSERT_NE(grown->FindPointSet(2), nullptr);
    EXPECT_EQ(left->FindPointSet(2), nullptr) << "a disabled cell type is left alone";
    EXPECT_FALSE(same->FindPointSet(2)->GetBoolProperty(CSmartObject::kSerializeChildrenKey));
    EXPECT_FALSE(tree.document->GetBoolProperty(Map::kLockStateIndexFittingKey));

    // The next tube fitted other values; FL2 even got a third point and another type.
    SetFirstParam(same, 25.0);
    SetFirstParam(grown, 35.0);
    grown->GetAllDefinitionPoints()->AddChild(new CZV_ParameterDefinitionPoint(QStringLiteral("P2"), 90, 50, 3));
    grown->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 3, CPropertyManager::kSilent);
    same->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 4, CPropertyManager::kSilent);

    CNotificationCounter analyses(tree.document, Map::kAnalysisInitialising);
    EXPECT_EQ(tree.Run("PanelTubeOptions", {2}).m_errorCode, 0);
    EXPECT_GE(analyses.count, 1) << "the unmatched model was analysed";
    EXPECT_FALSE(Matched(same));
    EXPECT_FALSE(Matched(grown));
    EXPECT_TRUE(Matched(left));
    EXPECT_EQ(same->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 2);
    EXPECT_EQ(FirstParam(same), 20.0) << "same number of points: the values come back";
    EXPECT_EQ(grown->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 2);
    EXPECT_EQ(FirstParam(grown), 35.0) << "another number of points: only the profile type comes back";
    EXPECT_TRUE(tree.document->GetBoolProperty(Map::kLockStateIndexFittingKey));
}

TEST(ModelDocumentInit, SubsequentTubeWithoutCopiesOnlyUnmatchesAndLocks)
{
    DocumentTree tree;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
    CZV_CellTypeParameter* progression = DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
    CZV_CellTypeParameter* untyped = DocumentTree::AddProfile(cellType, QStringLiteral("FL2"), 0, {{40, 0, 3}, {40, 100, 3}});
    SetFirstParam(progression, 23.0);
    CNotificationCounter analyses(tree.document, Map::kAnalysisInitialising);

    EXPECT_EQ(tree.Run("PanelTubeOptions", {2}).m_errorCode, 0);
    EXPECT_GE(analyses.count, 1);
    EXPECT_FALSE(Matched(progression));
    EXPECT_TRUE(Matched(untyped)) << "a profile without a type keeps its status";
    EXPECT_EQ(FirstParam(progression), 23.0);
    EXPECT_TRUE(tree.document->GetBoolProperty(Map::kLockStateIndexFittingKey));
}

TEST(ModelDocumentInit, ReplayWithoutAFileSaysSo)
{
    DocumentTree tree;
    tree.Run("ReplayAllData");
    ASSERT_EQ(tree.prompts->Prompts().size(), 1);
    const CScriptedPromptService::Prompt& prompt = tree.prompts->Prompts().front();
    EXPECT_EQ(prompt.kind, Kind::Message);
    EXPECT_EQ(prompt.title, QStringLiteral("Classify File Data Error"));
    EXPECT_EQ(prompt.text, QStringLiteral("Classify File needs to have a file loaded to work."));
    EXPECT_FALSE(tree.document->Flags().replaying);
}

namespace {

// Each group of the table: its name, the columns requested and planned, and its column objects.
std::string GroupLayouts(CSmartListMode* table)
{
    QStringList layouts;
    if (!table)
        return std::string();
    for (CDumbObject* child : table->GetChildren()) {
        if (const auto* group = dynamic_cast<const CRCGroup*>(child))
            layouts << QStringLiteral("%1: %2 requested, %3 planned, %4 column objects")
                           .arg(group->GetName())
                           .arg(group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey))
                           .arg(group->PlannedColumns())
                           .arg(group->GetChildCount());
    }
    return layouts.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// A new model after a document is the model a new application starts with.  The document here
// (found by fuzzing) stores the buffer's cluster-state group without its column objects: the
// buffer's layout looked unchanged to the new model, which kept the group without them.
TEST(ModelDocumentInit, ANewModelAfterADocumentIsAFreshModel)
{
    DocumentTree fresh;
    fresh.Run("InitializeCellTypeMap");

    DocumentTree tree;
    tree.Run("InitializeCellTypeMap");
    tree.Run("OpenDocument", {QStringLiteral(ZORVANE_TEST_DATA "/documents/ClusterStatesWithoutColumns.zv"), "NoShow", "NoUpdate"});
    tree.Run("InitializeCellTypeMap");

    const std::string expected = GroupLayouts(fresh.document->GetListModeBuffer());
    ASSERT_NE(expected.find("ClusterStates"), std::string::npos);
    EXPECT_EQ(GroupLayouts(tree.document->GetListModeBuffer()), expected);
    EXPECT_EQ(GroupLayouts(tree.engine->GetStore()), GroupLayouts(fresh.engine->GetStore()));
    EXPECT_EQ(GroupLayouts(CZV_CellTypeMap::GetEnginePacket(tree.engine)),
              GroupLayouts(CZV_CellTypeMap::GetEnginePacket(fresh.engine)));
}

// A damaged document (found by fuzzing) names the export settings below "ExportData" with a class
// nobody knows.  The open once removed the settings the model had made and put nothing in their
// place, and every model after it had none: exports then quietly did nothing.
TEST(ModelDocumentInit, ADocumentCannotTakeTheModelsExportSettingsAway)
{
    DocumentTree tree;
    tree.Run("InitializeCellTypeMap");
    const auto settings = [&tree] {
        const auto* exportData = dynamic_cast<const CZV_ExportData*>(tree.document->GetChild(QStringLiteral("ExportData")));
        return exportData ? exportData->GetAllExportParameters() : nullptr;
    };
    ASSERT_NE(settings(), nullptr);
    tree.Run("OpenDocument", {QStringLiteral(ZORVANE_TEST_DATA "/documents/ExportParametersOfAnUnknownClass.zv"), "NoShow", "NoUpdate"});
    EXPECT_NE(settings(), nullptr);
    tree.Run("InitializeCellTypeMap");
    EXPECT_NE(settings(), nullptr);
}

// Another damaged document (found by fuzzing) holds the export settings under a name one byte off
// ("All_ExportParamet;rs").  The open once added them beside the model's own, and the second set
// stayed for every document after it, saved with each.
TEST(ModelDocumentInit, ADocumentCannotAddExportSettingsOfItsOwn)
{
    DocumentTree tree;
    tree.Run("InitializeCellTypeMap");
    const auto exportChildren = [&tree] {
        QStringList names;
        const auto* exportData = dynamic_cast<const CZV_ExportData*>(tree.document->GetChild(QStringLiteral("ExportData")));
        for (qint32 i = 0; exportData && i < exportData->GetChildCount(); ++i)
            names.append(exportData->GetChildAt(i)->GetName());
        return names;
    };
    const QStringList made = exportChildren();
    ASSERT_EQ(made, QStringList{QStringLiteral("All_ExportParameters")});
    tree.Run("OpenDocument", {QStringLiteral(ZORVANE_TEST_DATA "/documents/ExportParametersUnderAnotherName.zv"), "NoShow", "NoUpdate"});
    EXPECT_EQ(exportChildren(), made);
    tree.Run("InitializeCellTypeMap");
    EXPECT_EQ(exportChildren(), made);
}
