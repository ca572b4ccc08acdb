// The model document: its children in order, its keys and descriptors, its communications, the
// action buttons, destruction while locked, and the three packet commands.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

namespace {

using modeltest::ModelTestTree;

// A document as the application makes it, under the test application.
struct DocumentFixture
{
    ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                        CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;

    DocumentFixture()
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        tree.root->AddChild(document);
    }

    void Run(const char* command, CDataTransfer& packet)
    {
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_CellTypeMap"), QString::fromLatin1(command));
        ASSERT_NE(action, nullptr) << command;
        action->handler(document, &packet);
    }
};

bool IsRegisteredClass(const char* name)
{
    return CIdentificationSystem::RegisteredClassIds().contains(
        CIdentificationSystem::ClassNameToId(QString::fromLatin1(name)));
}

}  // namespace

TEST(CellTypeMap, NewDocumentHasItsChildrenInTableOrder)
{
    DocumentFixture f;
    struct Row { const char* name; const char* className; const char* description; bool deletable; };
    const Row table[] = {
        // The list describes itself; the document gives it no description.
        {"AllCellTypes", "CZV_AllCellTypes", "Add or Delete Cell Types", false},
        {"Waste", "CZV_OtherCellType", "", false},
        {"Report", "CZV_Report", "", true},
        {"ListModeBuffer", "CSmartListMode", "", false},
        {"SmartMinimization", "CSmartMinimization", "", false},
        {"ExportData", "CZV_ExportData", "", false},
        {"InfoEquationManager", "CInfoEquationManager", "", false},
        {"Stored Lin Param Equations", "CSmartObject", "", false},
        {"Zorvane Tree", "CZV_TreeManager", "Zorvane Tree", true},
        {"AllExportKeywords", "CZV_AllExportKeywords", "Keywords to be exported via ExportModelData.", false},
        {"NormalizeData", "CZV_NormalizeData", "Normalization System", false},
        {"InfoForModel", "CAllInformation", "Information for model", false},
    };
    // A child whose class is not part of this build is left out; the others keep their order.
    QList<const Row*> expected;
    for (const Row& row : table) {
        if (IsRegisteredClass(row.className))
            expected.append(&row);
    }
    ASSERT_GE(expected.size(), 11);
    ASSERT_EQ(f.document->GetChildCount(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const CDumbObject* child = f.document->GetChildAt(qint32(i));
        SCOPED_TRACE(expected[i]->name);
        EXPECT_EQ(child->GetName(), QString::fromLatin1(expected[i]->name));
        EXPECT_EQ(child->GetClassName(), QString::fromLatin1(expected[i]->className));
        EXPECT_EQ(child->GetStringProperty(CDumbObject::kDescriptionKey), QString::fromUtf8(expected[i]->description));
        EXPECT_EQ(child->GetIntProperty(CDumbObject::kUserDeletableKey), expected[i]->deletable ? 1 : 0);
    }
}

TEST(CellTypeMap, BufferIsTheCurrentPacketOfDocumentAndEngine)
{
    DocumentFixture f;
    CSmartListMode* buffer = f.document->GetListModeBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Cell Type ListMode Buffer"));
    EXPECT_EQ(buffer->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 10000);
    EXPECT_EQ(buffer->GetParameterColumns(), 5);
    EXPECT_EQ(buffer->GetRegionColumns(), 5);
    EXPECT_EQ(buffer->GetGateColumns(), 5);
    EXPECT_EQ(buffer->GetClusterStateColumns(), 5);
    EXPECT_EQ(f.document->GetCurrentPacket(), buffer);
    EXPECT_EQ(f.tree.engine->GetStore(), buffer);
    EXPECT_NE(f.document->GetEnginePacket(f.tree.engine), buffer);
    EXPECT_EQ(f.document->GetEnginePacket(f.tree.engine), f.tree.engine->GetOwnPacket());
    EXPECT_EQ(f.document->GetEnginePacket(nullptr), nullptr);
}

TEST(CellTypeMap, OtherEventsAndEngineTakeTheWasteColour)
{
    DocumentFixture f;
    CZV_OtherCellType* waste = f.document->GetWaste();
    ASSERT_NE(waste, nullptr);
    const quint32 colour = waste->GetWasteColor();
    CZV_CellType* other = f.document->GetAllCellTypes()->GetOtherEvents();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetUIntProperty(CZV_CellType::kCellTypeColorKey), colour);
    EXPECT_EQ(other->GetUIntProperty(CDumbObject::kColorKey), colour);
    EXPECT_EQ(other->GetAllCellTypeZones()->GetZoneAt(0)->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey), colour);
    EXPECT_EQ(f.tree.engine->GetUIntProperty(CListModeEngine::kNoGateColorKey), colour);
    // The three defaults differ, so each value came from the Waste.
    EXPECT_NE(colour, 0xFF808080u);
    EXPECT_NE(colour, 0xFFA0A0A4u);
}

TEST(CellTypeMap, KeysAreRegisteredWithTypesAndDefaults)
{
    const CZV_CellTypeMap first;
    struct Row { const char* key; qint32 type; QVariant value; };
    const Row rows[] = {
        {"AutoAnalysisMode", 17, 1}, {"AutoAnalysisOptimizeModel", 2, false}, {"AutoAnalyzedDateAndTime", 0, QString()},
        {"AutoAnalyzedProblemEPs", 0, QString()}, {"AutoAnalyzedTemplateName", 0, QString()},
        {"BackgroundAdjustments", 19, QByteArray()}, {"CellTypesColorEventOn", 2, false}, {"ChiCalculationMode", 17, 0},
        {"CompactCrossOverMatrix", 19, QByteArray()}, {"CompactToFullCompIndicies", 19, QByteArray()},
        {"CurrentFCSFileName", 0, QString()}, {"CurrentMethodName", 0, QString()}, {"DiagnosticMode", 2, false},
        {"EditExportKeywords", 0, QString()}, {"EnableZoneStats", 2, false}, {"ExportClassificationInfo", 2, false},
        {"ExportModelPath", 11, QString()}, {"LockStateIndexFitting", 2, false}, {"LockSystem", 2, false},
        {"MapDitherData", 2, true}, {"MapZeroDataSpread", 5, 0.0}, {"MaximumAccuracy", 2, false},
        {"ModelAuthor", 0, QString()}, {"ModelAuthorPassword", 15, QString()}, {"ModelPerformance", 5, 0.0},
        {"NormalizeDataButton", 0, QString()}, {"NumberOfProcessors", 1, 0}, {"OpenProtocolName", 0, QString()},
        {"OverallCombinedResponseVariable", 5, 0.0}, {"OverallDegreeOfUniformity", 5, 0.0},
        {"PercentUnclassified", 5, 0.0}, {"ProbabilityTableOptions", 17, 0}, {"ProtocolName", 0, QString()},
        {"SavedProgramVersion", 0, QString()}, {"SerializeAssociatedFileIDs", 19, QByteArray()},
        {"SerializeStatFileIDs", 19, QByteArray()}, {"SpecimenKeyword", 0, QStringLiteral("[OpenedFileName]")},
        {"SpecimenName", 0, QString()}, {"StoredCellTypeIndex", 1, -1}, {"SynthesisThreshold", 1, 200},
        {"TemplateName", 0, QString()}, {"TotalAnalyzedEvents", 1, 0}, {"TotalCellTypeEvents", 1, 0},
        {"TotalEventsInFile", 1, 0}, {"TotalUnclassifiedEvents", 1, 0}, {"TrackStatistics", 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const CPropertyRegisterItem* d =
            CPropertyManager::FindPropertyDescriptor(CPropertyManager::KeyNameToId(QString::fromLatin1(row.key)));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->typeCode, row.type);
        if (row.type == 5)
            EXPECT_DOUBLE_EQ(d->defaultValue.toDouble(), row.value.toDouble());
        else
            EXPECT_EQ(d->defaultValue.toString(), row.value.toString());
    }
    const CPropertyRegisterItem* stamp = CPropertyManager::FindPropertyDescriptor(CZV_CellTypeMap::kTemplateVersionDateStampKey);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->typeCode, 0);
    EXPECT_TRUE(QDateTime::fromString(stamp->defaultValue.toString(), CZV_CellTypeMap::DateStampFormat()).isValid())
        << stamp->defaultValue.toString().toStdString();
}

TEST(CellTypeMap, DescriptorsCarryCaptionsChoicesButtonsAndAnnounceMarks)
{
    const CZV_CellTypeMap first;
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    EXPECT_EQ(d(CZV_CellTypeMap::kAutoAnalysisModeKey)->alias, QStringLiteral("Auto Analysis Mode"));
    auto* mode = dynamic_cast<CPropertyStringComboBoxEditor*>(d(CZV_CellTypeMap::kAutoAnalysisModeKey)->GetEditor());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetItems(), (QStringList{QStringLiteral("Sequential"), QStringLiteral("Independent")}));
    auto* chi = dynamic_cast<CPropertyStringComboBoxEditor*>(d(CZV_CellTypeMap::kChiCalculationModeKey)->GetEditor());
    ASSERT_NE(chi, nullptr);
    EXPECT_EQ(chi->GetItems().value(3), QStringLiteral("Complete Obs Chi"));
    auto* keywords = dynamic_cast<CPropertyActionEditor*>(d(CZV_CellTypeMap::kEditExportKeywordsKey)->GetEditor());
    auto* normalize = dynamic_cast<CPropertyActionEditor*>(d(CZV_CellTypeMap::kNormalizeDataButtonKey)->GetEditor());
    ASSERT_NE(keywords, nullptr);
    ASSERT_NE(normalize, nullptr);
    EXPECT_EQ(keywords->buttonText, QStringLiteral("Edit..."));
    EXPECT_EQ(normalize->buttonText, QStringLiteral("Normalize..."));
    for (const qint32 key : {CZV_CellTypeMap::kLockSystemKey, CZV_CellTypeMap::kMapDitherDataKey,
                             CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kTotalEventsInFileKey,
                             zv::KeyIdOf("DesiredDataSet")})
        EXPECT_TRUE(d(key)->notifyChanges) << d(key)->keyName.toStdString();
    for (const qint32 key : {CZV_CellTypeMap::kModelAuthorKey, CZV_CellTypeMap::kDiagnosticModeKey})
        EXPECT_FALSE(d(key)->notifyChanges) << d(key)->keyName.toStdString();
}

TEST(CellTypeMap, SecondConstructionKeepsFirstRegistrationsAndStamp)
{
    const CZV_CellTypeMap first;
    const QString stamp =
        CPropertyManager::FindPropertyDescriptor(CZV_CellTypeMap::kTemplateVersionDateStampKey)->defaultValue.toString();
    CPropertyCreateEditor* editor = CPropertyManager::FindPropertyDescriptor(CZV_CellTypeMap::kAutoAnalysisModeKey)->GetEditor();

    CManualClockGuard clock(QDateTime(QDate(2001, 2, 3), QTime(4, 5)));
    const CZV_CellTypeMap second;
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CZV_CellTypeMap::kTemplateVersionDateStampKey)->defaultValue.toString(),
              stamp);
    EXPECT_NE(stamp, QStringLiteral("03 Feb 2001 04:05"));
    EXPECT_EQ(second.GetStringProperty(CZV_CellTypeMap::kTemplateVersionDateStampKey), stamp);
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CZV_CellTypeMap::kAutoAnalysisModeKey)->GetEditor(), editor);

    const QStringList& names = CZV_CellTypeMap::CommandNames();
    ASSERT_EQ(names.size(), 26);
    EXPECT_EQ(names.front(), QStringLiteral("InitializeCellTypeMap"));
    EXPECT_EQ(names.back(), QStringLiteral("BuildOstrelMaps"));
    for (const QString& name : names)
        EXPECT_EQ(CActionManager::GlobalActionClass(name), QStringLiteral("CZV_CellTypeMap")) << name.toStdString();
}

TEST(CellTypeMap, PropertySheetGroupsInOrder)
{
    const CZV_CellTypeMap document;
    QStringList headings;
    QList<qint32> rows;
    for (const CEditPropertyItem* item : document.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow)
            headings << item->headerText;
        else
            rows << item->propertyId;
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral(" Names and Paths "), QStringLiteral(" Stats "), QStringLiteral(" Author "),
                                     QStringLiteral(" Auto Analysis "), QStringLiteral(" Model Performance "),
                                     QStringLiteral(" Other ")}));
    using M = CZV_CellTypeMap;
    EXPECT_EQ(rows, (QList<qint32>{M::kProtocolNameKey, CSmartObject::kFileNameKey, M::kTemplateNameKey,
                                   M::kTemplateVersionDateStampKey, M::kTotalEventsInFileKey, M::kTotalAnalyzedEventsKey,
                                   M::kTotalCellTypeEventsKey, M::kTotalUnclassifiedEventsKey, M::kPercentUnclassifiedKey,
                                   M::kModelPerformanceKey, M::kExportModelPathKey, M::kModelAuthorKey, M::kLockSystemKey,
                                   M::kAutoAnalysisModeKey, M::kProbabilityTableOptionsKey, M::kMapDitherDataKey,
                                   M::kExportClassificationInfoKey, M::kMapZeroDataSpreadKey}));
    EXPECT_EQ(document.FindPropertyItem(M::kProtocolNameKey)->lockState, CEditPropertyItem::Locked);
    EXPECT_EQ(document.FindPropertyItem(CSmartObject::kFileNameKey)->lockState, CEditPropertyItem::Hidden);
    EXPECT_EQ(document.FindPropertyItem(M::kModelAuthorKey)->lockState, CEditPropertyItem::Unlocked);
    EXPECT_FALSE(document.FindPropertyItem(M::kLockSystemKey)->takesPartInSystemLock);
}

TEST(CellTypeMap, PropertiesDialogAddsThePacketSizeOfTheEngineOnce)
{
    DocumentFixture f;
    ASSERT_EQ(f.document->GetListModeEngine(), f.tree.engine);
    struct Dialog : QDialog, CEditProperties
    {
        int Execute() override { return 0; }
        void OnOK() override {}
    } dialog;
    for (int pass = 0; pass < 2; ++pass)
        f.document->PrepareEditProperties(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Model Properties"));
    qsizetype rows = 0;
    for (const CEditPropertyItem* item : f.document->GetPropertyItems()) {
        if (item->propertyId != CListModeEngine::kNumPacketEventsKey)
            continue;
        ++rows;
        EXPECT_EQ(item->owner, f.tree.engine);
        EXPECT_EQ(item->lockState, CEditPropertyItem::Unlocked);
    }
    EXPECT_EQ(rows, 1);
}

TEST(CellTypeMap, CreateChildMakesACellTypeNamedCellType)
{
    CZV_CellTypeMap document;
    std::unique_ptr<CDumbObject> child(document.CreateChild());
    auto* cellType = dynamic_cast<CZV_CellType*>(child.get());
    ASSERT_NE(cellType, nullptr);
    EXPECT_EQ(cellType->GetName(), QStringLiteral("Cell Type"));
    EXPECT_TRUE(cellType->GetStringProperty(CDumbObject::kDescriptionKey).isEmpty());
}

TEST(CellTypeMap, ActionButtonsSubmitTheirLineOnce)
{
    DocumentFixture f;
    QStringList& delayed = f.tree.root->processor.delayed;
    delayed.clear();
    f.document->OnActionProperty(CZV_CellTypeMap::kEditExportKeywordsKey);
    EXPECT_EQ(delayed, QStringList{QStringLiteral("EditExportKeywords();")});
    delayed.clear();
    f.document->OnActionProperty(CZV_CellTypeMap::kNormalizeDataButtonKey);
    EXPECT_EQ(delayed, QStringList{QStringLiteral("CZV_NormalizeData.EditProperties(); ")});
    delayed.clear();
    f.document->OnActionProperty(CZV_CellTypeMap::kModelAuthorKey);
    f.document->OnActionProperty(CZV_CellTypeMap::kSpecimenKeywordKey);
    EXPECT_TRUE(delayed.isEmpty());
    EXPECT_TRUE(f.tree.root->processor.submitted.isEmpty());
}

TEST(CellTypeMap, CommunicationsRegisterForTheEngineOnceAndAddThreePreferences)
{
    DocumentFixture f;
    EXPECT_EQ(f.document->GetListModeEngine(), f.tree.engine);
    EXPECT_TRUE(f.tree.engine->HasNotify(f.document, CListModeEngine::s_commandBase));
    f.document->CreateAllCommunications();
    const auto partners = [&f] {
        int count = 0;
        for (int start = 0;;) {
            int index = -1;
            CCommonInterface* partner = f.tree.engine->FindNotifyPartner(CListModeEngine::s_commandBase, start, &index);
            if (!partner)
                break;
            count += partner == f.document ? 1 : 0;
            start = index + 1;
        }
        return count;
    };
    EXPECT_EQ(partners(), 1);

    auto* general = dynamic_cast<CConfigurationSection*>(f.tree.configuration->GetChild(QStringLiteral("General")));
    ASSERT_NE(general, nullptr);
    for (const qint32 key : {CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                             CZV_CellTypeMap::kSynthesisThresholdKey})
        EXPECT_NE(general->FindItem(key), nullptr);
}

TEST(CellTypeMap, DestroyedWhileLockedQueuesOneUnlock)
{
    for (const bool locked : {true, false}) {
        DocumentFixture f;
        f.document->SetBoolProperty(CZV_CellTypeMap::kLockSystemKey, locked, CPropertyManager::kSilent);
        QStringList& delayed = f.tree.root->processor.delayed;
        delayed.clear();
        f.tree.root->DeleteChild(f.document, false, false);
        if (locked)
            EXPECT_EQ(delayed, QStringList{QStringLiteral("CZorvaneApp.LockSystem(\"Unlock\");")});
        else
            EXPECT_TRUE(delayed.isEmpty());
    }
    // Without a command processor nothing is queued and nothing breaks.
    auto loose = std::make_unique<CZV_CellTypeMap>();
    loose->SetBoolProperty(CZV_CellTypeMap::kLockSystemKey, true, CPropertyManager::kSilent);
    loose.reset();
}

TEST(CellTypeMap, SetListModePacketChecksItsArgument)
{
    DocumentFixture f;
    CSmartListMode* buffer = f.document->GetListModeBuffer();
    struct Case { QVariant argument; const char* message; };
    CZV_CellType* cellType = f.document->GetAllCellTypes()->GetOtherEvents();
    const Case cases[] = {
        {QVariant(), "SetListModePacket must have the address of the listmode packet as the first argument."},
        {QVariant(qulonglong(0x12345678)), "Address of listmode packet not correct."},
        {QVariant(QStringLiteral("packet")), "Address of listmode packet not correct."},
        {QVariant(ObjectAddress(cellType)), "Object was found but it is not a CSmartListMode object."},
    };
    for (const Case& c : cases) {
        CDataTransfer packet;
        if (c.argument.isValid())
            packet.SetArg(CDataTransfer::ArgName(1), c.argument);
        f.Run("SetListModePacket", packet);
        EXPECT_EQ(packet.m_errorCode, 2) << c.message;
        EXPECT_EQ(packet.m_errorMessage, QString::fromLatin1(c.message));
        EXPECT_EQ(f.document->GetCurrentPacket(), buffer);
    }
}

TEST(CellTypeMap, AttachingTheEnginePacketGivesTheBufferItsLayout)
{
    DocumentFixture f;
    CSmartListMode* own = f.tree.engine->GetOwnPacket();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->LockData());
    own->UnlockData();
    CRCGroup* transformed = own->GetTransformed();
    transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, 9, CPropertyManager::kNotifyAlways);
    ASSERT_TRUE(own->LockData());
    own->UnlockData();
    ASSERT_EQ(transformed->GetChildCount(), 9);
    ASSERT_EQ(transformed->RenameColumn(8, QStringLiteral("CellType IDs")), 0);

    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), ObjectAddress(own));
    f.Run("SetListModePacket", packet);
    EXPECT_EQ(packet.m_errorCode, 0);
    EXPECT_EQ(f.document->GetCurrentPacket(), own);
    CSmartListMode* buffer = f.document->GetListModeBuffer();
    ASSERT_TRUE(buffer->LockData());
    buffer->UnlockData();
    ASSERT_EQ(buffer->GetTransformed()->GetChildCount(), 9);
    EXPECT_EQ(buffer->GetTransformed()->GetChildAt(8)->GetName(), QStringLiteral("CellType IDs"));

    // Another packet is attached without touching the buffer.
    CSmartListMode other(QStringLiteral("Other"), 10, 2, 1, 1, 1);
    other.CreateChildren();
    CDataTransfer again;
    again.SetArg(CDataTransfer::ArgName(1), ObjectAddress(&other));
    f.Run("SetListModePacket", again);
    EXPECT_EQ(again.m_errorCode, 0);
    EXPECT_EQ(f.document->GetCurrentPacket(), &other);
    EXPECT_EQ(buffer->GetTransformed()->GetChildCount(), 9);
}

TEST(CellTypeMap, SynchronizeTakesEitherPacketInAnyCase)
{
    DocumentFixture f;
    CSmartListMode* buffer = f.document->GetListModeBuffer();
    CSmartListMode* own = f.tree.engine->GetOwnPacket();
    const auto sync = [&f](const QVariant& word) {
        CDataTransfer packet;
        if (word.isValid())
            packet.SetArg(CDataTransfer::ArgName(1), word);
        f.Run("SynchronizeListModePackets", packet);
        return packet.m_errorCode == 0 ? QString() : packet.m_errorMessage;
    };
    EXPECT_EQ(sync(QStringLiteral("ListModeEngine")), QString());
    EXPECT_EQ(f.document->GetCurrentPacket(), own);
    EXPECT_EQ(f.tree.engine->GetStore(), own);
    EXPECT_EQ(sync(QStringLiteral("model")), QString());
    EXPECT_EQ(f.document->GetCurrentPacket(), buffer);
    EXPECT_EQ(f.tree.engine->GetStore(), buffer);
    EXPECT_EQ(sync(QStringLiteral("listmodeengine")), QString());
    EXPECT_EQ(f.document->GetCurrentPacket(), own);
    EXPECT_EQ(sync(QStringLiteral("Model")), QString());
    EXPECT_EQ(f.document->GetCurrentPacket(), buffer);
    EXPECT_EQ(f.tree.engine->GetStore(), buffer);

    EXPECT_EQ(sync(QVariant()), QStringLiteral("SynchronizeListModePackets requires a parameter (e.g. Model or ListModeEngine)"));
    EXPECT_EQ(sync(QStringLiteral("Engine")),
              QStringLiteral("SynchronizeListModePackets parameter should be either Model or ListModeEngine."));
    EXPECT_EQ(f.document->GetCurrentPacket(), buffer);
}

TEST(CellTypeMap, ShowListModePacketsMarksTheActivePacket)
{
    DocumentFixture f;
    CScriptedPromptService* prompts = nullptr;
    auto previous = CPromptService::Install(std::make_unique<CScriptedPromptService>());
    prompts = dynamic_cast<CScriptedPromptService*>(&CPromptService::Instance());
    ASSERT_NE(prompts, nullptr);
    CDataTransfer sync;
    sync.SetArg(CDataTransfer::ArgName(1), QStringLiteral("ListModeEngine"));
    f.Run("SynchronizeListModePackets", sync);
    // Each packet: its status report, then its children editor, both closed.
    for (int i = 0; i < 4; ++i)
        prompts->Expect(CScriptedPromptService::Answer::DialogResult(0));
    CDataTransfer show;
    f.Run("ShowListModePackets", show);
    QStringList titles;
    int editors = 0;
    for (const auto& prompt : prompts->Prompts()) {
        if (prompt.widgetClass == QLatin1String("CEditSmartDialog"))
            ++editors;
        else
            titles << prompt.title;
    }
    CPromptService::Install(std::move(previous));
    EXPECT_EQ(editors, 2);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles[0].startsWith(QStringLiteral("Internal Map Packet"))) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].startsWith(QStringLiteral("(active)Internal Engine Packet"))) << titles[1].toStdString();
}

TEST(CellTypeMap, LookupsAndCellTypeHelpers)
{
    DocumentFixture f;
    CZV_CellType* added = f.document->AddNewCellType(QStringLiteral("Blasts"));
    ASSERT_NE(added, nullptr);
    added->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Myeloid Blasts"), CPropertyManager::kSilent);
    EXPECT_EQ(f.document->FindCellTypeByName(QStringLiteral("BLASTS"), false), added);
    EXPECT_EQ(f.document->FindCellTypeByName(QStringLiteral("myeloid blasts"), true), added);
    EXPECT_EQ(f.document->FindCellTypeByName(QStringLiteral("Myeloid Blasts"), false), nullptr);
    EXPECT_EQ(f.document->GetActiveCellType(), nullptr);
    f.document->SetActiveCellTypeIndex(1);
    EXPECT_EQ(f.document->GetActiveCellType(), added);
    EXPECT_TRUE(f.document->DeleteCellTypeByName(QStringLiteral("Blasts")));
    EXPECT_EQ(f.document->FindCellTypeByName(QStringLiteral("Blasts"), false), nullptr);
    EXPECT_EQ(f.document->GetProjectManager(), nullptr);
    EXPECT_EQ(f.document->GetParameterDatabase(), f.tree.database);
}

TEST(CellTypeMap, DocumentSurvivesAnArchiveRoundTrip)
{
    DocumentFixture f;
    f.document->SetStringProperty(CZV_CellTypeMap::kModelAuthorKey, QStringLiteral("A. Author"), CPropertyManager::kSilent);
    f.document->SetIntProperty(CZV_CellTypeMap::kSynthesisThresholdKey, 321, CPropertyManager::kSilent);
    f.document->AddNewCellType(QStringLiteral("T cells"));
    const QByteArray bytes = archivetest::SaveBytes(f.document);
    ASSERT_FALSE(bytes.isEmpty());

    auto* read = new CZV_CellTypeMap(QStringLiteral("CT_Map2"), QString());
    f.tree.root->AddChild(read);
    ASSERT_EQ(archivetest::LoadBytes(read, bytes), 0);
    EXPECT_EQ(read->GetStringProperty(CZV_CellTypeMap::kModelAuthorKey), QStringLiteral("A. Author"));
    EXPECT_EQ(read->GetIntProperty(CZV_CellTypeMap::kSynthesisThresholdKey), 321);
    EXPECT_EQ(read->GetChildCount(), f.document->GetChildCount());
    ASSERT_NE(read->GetAllCellTypes(), nullptr);
    EXPECT_NE(read->GetAllCellTypes()->GetChild(QStringLiteral("T cells")), nullptr);
    EXPECT_NE(read->GetAllCellTypes()->GetOtherEvents(), nullptr);
    EXPECT_EQ(read->GetAllCellTypes()->GetChildCount(), 2);
}

TEST(CellTypeMap, PointsAndProfilesBelowTheDocumentReachItsMarks)
{
    DocumentFixture f;
    auto* cellType = new CZV_CellType(nullptr, QStringLiteral("CT"), QString());
    ASSERT_NE(f.document->GetAllCellTypes()->AddChild(cellType), nullptr);
    auto* profile = new CZV_CellTypeParameter(QStringLiteral("CD4"), QStringLiteral("CD4"));
    ASSERT_NE(cellType->GetAllCellTypeParameters()->AddChild(profile), nullptr);
    EXPECT_EQ(CZV_ModelDocumentMarks::FindModel(profile), f.document);

    // A point joining the profile's real list brings its values: the value set changed.
    f.document->Flags().correlationRebuild = false;
    ASSERT_NE(profile->GetAllDefinitionPoints()->AddChild(new CZV_ParameterDefinitionPoint(QStringLiteral("P0"), 1, 0)),
              nullptr);
    EXPECT_TRUE(f.document->Flags().correlationRebuild);
    f.document->MarkProfileNamesNeedRepair();
    EXPECT_TRUE(f.document->Flags().repairProfileNames);
}
