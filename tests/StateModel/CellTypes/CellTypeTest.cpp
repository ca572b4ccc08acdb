// The cell type, its stage list and its profile list: keys and defaults, the children a cell type
// gets when it is added, the ".typ" file, and the stage lookups.

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QValidator>

#include <gtest/gtest.h>

namespace {

struct KeyDefault
{
    const char* key;
    QVariant value;
};

// A cell type inside a plain parent, so that it has made its children.
struct CellTypeInList
{
    CSmartObject list{QStringLiteral("AllCellTypes"), QString()};
    CZV_CellType* cellType = new CZV_CellType(nullptr, QStringLiteral("CellType1"), QString());
    CellTypeInList() { list.AddChild(cellType); }
};

CZV_CellTypeZone* AddStageZone(CZV_AllCellTypeZones* zones, double start, double end, bool active = true)
{
    auto* zone = dynamic_cast<CZV_CellTypeZone*>(zones->CreateChild());
    zones->AddChild(zone);
    zone->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, start, CPropertyManager::kSilent);
    zone->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, end, CPropertyManager::kSilent);
    zone->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, active, CPropertyManager::kSilent);
    zone->UpdateStateRange();
    return zone;
}

}  // namespace

TEST(CellType, EveryKeyIsRegisteredWithItsTypeAndDefault)
{
    struct Row { const char* key; qint32 type; QVariant value; };
    const Row rows[] = {
        {"AnimationClassificationSpeed", 1, 500}, {"AnimationPause", 1, 500}, {"AnimationPercentSeparation", 1, 5},
        {"AnimationSpeed", 1, 50}, {"AutoEstimateParameters", 2, true}, {"AutoStageSeparationThreshold", 5, 0.5},
        {"AutoStartAnimation", 2, false}, {"BranchLinkage", 5, 0.0}, {"CellTypeColor", 10, 0xFF808080u},
        {"CellTypeDescription", 0, QString()}, {"CellTypeEnable", 2, true}, {"CellTypeGateExpression", 0, QStringLiteral("R1")},
        {"CellTypeGateOn", 2, false}, {"CellTypePauseAndContinue", 2, false}, {"CellTypePercent", 5, 0.0},
        {"CellTypeSelectionFidelity", 5, 0.0}, {"CellTypeTotalEvents", 1, 0}, {"CellTypeUtilityActions", 17, 0},
        {"ChiDifference", 5, 0.0}, {"ChiMultiplier", 5, 15.0}, {"ChooseStateResolution", 17, 1},
        {"ClassificationPerformance", 5, 0.0}, {"ClassificationType", 17, 0}, {"CorrelationChiSquare", 5, 0.0},
        {"DefaultPageHeight", 5, 20.0}, {"DefaultPageWidth", 5, 24.0}, {"DegreeOfUniformity", 5, 0.0},
        {"EditAllParameters", 0, QString()}, {"EditAllZones", 0, QString()}, {"EnableCellTypeEnriching", 2, true},
        {"ExclusionChiSquareThreshold", 5, 0.0}, {"ExclusionProbability", 5, 0.001},
        {"ExpertAnalysisInAutoAnalysis", 2, false}, {"ExportFidelityPath", 0, QString()},
        {"ImmediateAnalysisMode", 2, false}, {"IncludeConstantsInSPLOM", 2, false},
        {"InclusionProbabilityThreshold", 5, 0.0}, {"MaxFrequency", 1, 0}, {"MinimumSD", 5, 0.1},
        {"OldExclusionProbability", 5, 0.01}, {"RelativeEventsSynthesized", 1, 0},
        {"RelativeEventsToSynthesize", 1, 10000}, {"Selected", 2, false}, {"ShowEditors", 2, false},
        {"ShowParameterXAxes", 2, false}, {"SortParameterNames", 2, true}, {"StartAnimation", 2, false},
        {"StateDynamicRange", 5, 100.0}, {"StateIndexFidelity", 5, 0.0},
        {"StateIndexLabel", 0, QStringLiteral("Progression (%Events)")}, {"StateIndexRCS", 5, 0.0},
        {"StateResolution", 1, 100}, {"ZoneBaseIndex", 1, 0},
    };
    ASSERT_EQ(std::size(rows), 53u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const CPropertyRegisterItem* d =
            CPropertyManager::FindPropertyDescriptor(CPropertyManager::KeyNameToId(QString::fromLatin1(row.key)));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->typeCode, row.type);
        // The first cell type replaces this default by the program's documents folder.
        if (QByteArray(row.key) == "ExportFidelityPath")
            continue;
        if (row.type == 5)
            EXPECT_DOUBLE_EQ(d->defaultValue.toDouble(), row.value.toDouble());
        else if (row.type == 10)
            EXPECT_EQ(d->defaultValue.toUInt(), row.value.toUInt());
        else
            EXPECT_EQ(d->defaultValue.toString(), row.value.toString());
    }
}

TEST(CellType, NewCellTypeIsDisabledAndHasNoChildrenUntilAdded)
{
    CZV_CellType loose(nullptr, QStringLiteral("T"), QString());
    EXPECT_FALSE(loose.GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
    EXPECT_EQ(loose.GetIntProperty(CZV_CellType::kStateResolutionKey), 100);
    EXPECT_EQ(loose.GetIntProperty(CZV_CellType::kClassificationTypeKey), 0);
    EXPECT_EQ(loose.GetStringProperty(CZV_CellType::kCellTypeGateExpressionKey), QStringLiteral("R1"));
    EXPECT_EQ(loose.GetStringProperty(CSmartObject::kBinaryExtensionKey), QStringLiteral("typ"));
    EXPECT_EQ(loose.GetIntProperty(CSmartObject::kFileFormatKey), 0);
    EXPECT_EQ(loose.GetUIntProperty(CDumbObject::kColorKey), 0xFF808080u);
    EXPECT_EQ(loose.GetChildCount(), 0);
    EXPECT_EQ(loose.GetStateCount(), 100);
    EXPECT_DOUBLE_EQ(loose.GetDynamicRange(), 100.0);
    EXPECT_EQ(loose.GetClassVersion(), 2);

    CellTypeInList placed;
    CZV_CellType* ct = placed.cellType;
    ASSERT_EQ(ct->GetChildCount(), 3);
    EXPECT_EQ(ct->GetChildAt(0)->GetName(), QStringLiteral("All_CT_Params"));
    EXPECT_EQ(ct->GetChildAt(1)->GetName(), QStringLiteral("All_CT_Zones"));
    EXPECT_EQ(ct->GetChildAt(2)->GetName(), QStringLiteral("CT_Table"));
    EXPECT_NE(ct->GetAllCellTypeParameters(), nullptr);
    EXPECT_EQ(ct->GetTable(), ct->GetChildAt(2));

    CZV_AllCellTypeZones* zones = ct->GetAllCellTypeZones();
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(zones->GetChildCount(), 1);
    CDumbObject* total = zones->GetChildAt(0);
    EXPECT_EQ(total->GetName(), QStringLiteral("Total"));
    EXPECT_EQ(total->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CT Total"));
    EXPECT_FALSE(total->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey));
    EXPECT_EQ(total->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(zones->CountVisibleZones(), 0);
}

TEST(CellType, CommandTableKeepsOrderHelpTextsAndFlag)
{
    // The first construction of a cell type enters the command names in the action-name table.
    const CZV_CellType first(nullptr, QStringLiteral("T"), QString());
    const auto& table = CZV_CellType::CommandTable();
    ASSERT_EQ(table.size(), 17);
    EXPECT_STREQ(table.front().name, "AutoCalculateZones");
    EXPECT_STREQ(table.back().name, "ShowRareCellTypePopulations");
    for (qsizetype i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].flag, QByteArray(table[i].name) == "ShowCellTypeTable" ? 1 : 0) << table[i].name;
    EXPECT_STREQ(table[10].helpText,
                 "Open a cell type. Example: ct = GetCellType(\"CellType1\"); ct.OpenCellType(\"C:\\\\CellTypes\\\\CD4.typ\");");
    EXPECT_EQ(CZV_CellType::CommandId(15), CZV_CellType::s_commandBase + 15);
    EXPECT_EQ(CActionManager::GlobalActionClass(QStringLiteral("DoParamSelection")), QStringLiteral("CZV_CellType"));
}

TEST(CellType, ResolutionChoicesKeepTheirStoredMeaning)
{
    EXPECT_EQ(CZV_CellType::StatesOfResolutionChoice(0), 2);
    EXPECT_EQ(CZV_CellType::StatesOfResolutionChoice(1), 100);
    EXPECT_EQ(CZV_CellType::StatesOfResolutionChoice(2), 1000);
    EXPECT_EQ(CZV_CellType::StatesOfResolutionChoice(3), 20);
    EXPECT_EQ(CZV_CellType::StatesOfResolutionChoice(4), -1);
}

TEST(CellType, StateIndicesMapOntoTheStateRangeAndStayInsideIt)
{
    struct Case
    {
        double index, states, range, value;
    };
    // 100 states over 0 .. 100 and over 0 .. 250; a fractional index; the last row one past the
    // last state; indices outside the states; no states; a negative range.
    for (const Case& c : {Case{0, 100, 100, 0}, Case{50, 100, 100, 50}, Case{100, 100, 100, 100},
                          Case{37, 100, 250, 92.5}, Case{2.5, 20, 100, 12.5}, Case{101, 100, 100, 100},
                          Case{-3, 100, 100, 0}, Case{10, 0, 100, 0}, Case{10, -5, 100, 0}, Case{10, 100, -4, 0}}) {
        EXPECT_DOUBLE_EQ(CZV_CellType::StateIndexToValue(c.index, c.states, c.range), c.value)
            << c.index << " of " << c.states << " states over " << c.range;
    }
    // The cell type's own states and range.
    CellTypeInList placed;
    CZV_CellType* ct = placed.cellType;
    ct->SetIntProperty(CZV_CellType::kStateResolutionKey, 20, CPropertyManager::kSilent);
    ct->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, 80.0, CPropertyManager::kSilent);
    EXPECT_DOUBLE_EQ(ct->StateIndexToValue(5), 20.0);
    EXPECT_DOUBLE_EQ(ct->StateIndexToValue(20), 80.0);
    EXPECT_DOUBLE_EQ(ct->StateIndexToValue(25), 80.0);
}

TEST(CellType, TypFileRoundTripsSettingsAndStages)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("CD4.typ"));
    {
        CellTypeInList source;
        CZV_CellType* ct = source.cellType;
        ct->SetStringProperty(CZV_CellType::kCellTypeGateExpressionKey, QStringLiteral("R2&!R3"), CPropertyManager::kSilent);
        ct->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.05, CPropertyManager::kSilent);
        ct->SetIntProperty(CZV_CellType::kStateResolutionKey, 1000, CPropertyManager::kSilent);
        CZV_CellTypeZone* stage = AddStageZone(ct->GetAllCellTypeZones(), 10, 60);
        stage->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Early"), CPropertyManager::kSilent);
        ASSERT_TRUE(ct->Save(path, false, true, false));
    }
    ASSERT_TRUE(QFile::exists(path));
    CellTypeInList target;
    CZV_CellType* ct = target.cellType;
    ASSERT_TRUE(ct->Open(path, false, false));
    EXPECT_EQ(ct->GetStringProperty(CZV_CellType::kCellTypeGateExpressionKey), QStringLiteral("R2&!R3"));
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey), 0.05);
    EXPECT_EQ(ct->GetIntProperty(CZV_CellType::kStateResolutionKey), 1000);
    ASSERT_EQ(ct->GetChildCount(), 3);
    EXPECT_EQ(ct->GetChildAt(0)->GetName(), QStringLiteral("All_CT_Params"));
    EXPECT_EQ(ct->GetChildAt(2)->GetName(), QStringLiteral("CT_Table"));
    EXPECT_EQ(ct->GetTable(), ct->GetChildAt(2));
    CZV_AllCellTypeZones* zones = ct->GetAllCellTypeZones();
    ASSERT_NE(zones, nullptr);
    ASSERT_EQ(zones->GetChildCount(), 2);
    EXPECT_EQ(zones->GetChildAt(0)->GetName(), QStringLiteral("Total"));
    EXPECT_EQ(zones->GetChildAt(1)->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Early"));
    EXPECT_DOUBLE_EQ(zones->GetChildAt(1)->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey), 10.0);
    EXPECT_DOUBLE_EQ(ct->GetKeptExclusionProbability(), 0.05);
    EXPECT_EQ(ct->GetStateCount(), 1000);
}

TEST(StageList, FindsTheStageOfAPositionFromCachedSpans)
{
    CellTypeInList placed;
    CZV_AllCellTypeZones* zones = placed.cellType->GetAllCellTypeZones();
    static_cast<CZV_CellTypeZone*>(zones->GetChildAt(0))->UpdateStateRange();
    EXPECT_EQ(zones->FindZoneAtState(0.0), 0);  // Total alone
    EXPECT_EQ(zones->FindZoneAtState(99.5), 0);
    EXPECT_EQ(zones->FindZoneAtState(100.0), -1);

    AddStageZone(zones, 0, 30);
    AddStageZone(zones, 30, 100);
    EXPECT_EQ(zones->FindZoneAtState(30.0), 2);
    EXPECT_EQ(zones->FindZoneAtState(100.0), -1);
    EXPECT_EQ(zones->FindZoneAtState(0.0), 1);

    // An inactive stage is skipped: the next active one holding the position answers.
    static_cast<CZV_CellTypeZone*>(zones->GetChildAt(1))->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false,
                                                                          CPropertyManager::kSilent);
    static_cast<CZV_CellTypeZone*>(zones->GetChildAt(1))->UpdateStateRange();
    AddStageZone(zones, 0, 50);
    EXPECT_EQ(zones->FindZoneAtState(10.0), 3);

    CZV_AllCellTypeZones empty;
    EXPECT_EQ(empty.FindZoneAtState(5.0), -1);
}

TEST(StageList, SpansAreConvertedToTheStateIndexAxis)
{
    CellTypeInList placed;
    placed.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 1000, CPropertyManager::kSilent);
    placed.cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, 50.0, CPropertyManager::kSilent);
    CZV_CellTypeZone* zone = AddStageZone(placed.cellType->GetAllCellTypeZones(), 10, 80);
    EXPECT_DOUBLE_EQ(zone->CachedStart(), 200.0);
    EXPECT_DOUBLE_EQ(zone->CachedEnd(), 1000.0);  // 1600 limited to the resolution
}

TEST(StageList, NewStagesAreNamedFromTheBaseAndCount)
{
    CellTypeInList placed;
    CZV_AllCellTypeZones* zones = placed.cellType->GetAllCellTypeZones();
    AddStageZone(zones, 0, 50);
    AddStageZone(zones, 50, 100);
    ASSERT_EQ(zones->GetChildCount(), 3);
    CDumbObject* next = zones->CreateChild();
    EXPECT_EQ(next->GetName(), QStringLiteral("Stage.3"));
    delete next;
    EXPECT_EQ(zones->CountVisibleZones(), 2);
}

TEST(Stage, NewStageDefaultsNotifyMarksAndValidatorFixUp)
{
    CZV_CellTypeZone zone(QStringLiteral("Stg1"), QString());
    EXPECT_EQ(zone.GetStringProperty(CZV_CellTypeZone::kStartDefPointNameKey), QStringLiteral("None"));
    EXPECT_EQ(zone.GetStringProperty(CZV_CellTypeZone::kEndDefPointNameKey), QStringLiteral("None"));
    EXPECT_DOUBLE_EQ(zone.GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey), 100.0);
    EXPECT_EQ(zone.GetUIntProperty(CZV_CellTypeZone::kZoneColorKey), 0xFF808080u);
    EXPECT_DOUBLE_EQ(zone.GetDoubleProperty(CZV_CellTypeZone::kZoneStatLowestValueKey), 100.0);
    EXPECT_DOUBLE_EQ(zone.GetDoubleProperty(CZV_CellTypeZone::kZoneStatPreviousLowestValueKey), 100.0);
    EXPECT_DOUBLE_EQ(zone.GetDoubleProperty(CZV_CellTypeZone::kZoneStatHighestValueKey), 0.0);

    EXPECT_TRUE(zone.IsNotifying(CZV_CellTypeZone::kStartDefPointPathKey));
    EXPECT_FALSE(zone.IsNotifying(CZV_CellTypeZone::kEndDefPointPathKey));

    QValidator* validator = zone.GetPropertyValidator(CZV_CellTypeZone::kStartStateValueKey);
    ASSERT_NE(validator, nullptr);
    QString typed = QStringLiteral("150");
    int pos = 0;
    EXPECT_NE(validator->validate(typed, pos), QValidator::Acceptable);
    validator->fixup(typed);
    EXPECT_DOUBLE_EQ(typed.toDouble(), 100.0);
}

TEST(ProfileList, EmptyNamesFindNothing)
{
    CZV_AllCellTypeParameters list(QStringLiteral("All_CT_Params"), QString());
    auto* profile = new CSmartObject(QStringLiteral("CD4"), QString());
    list.AddChild(profile);
    EXPECT_EQ(list.FindParameter(QString()), nullptr);
    EXPECT_EQ(list.IndexOfParameter(QString()), -1);
    EXPECT_EQ(list.FindParameter(QStringLiteral("CD4")), profile);
    EXPECT_EQ(list.IndexOfParameter(QStringLiteral("CD4")), 0);
    EXPECT_EQ(list.IndexOfParameter(QStringLiteral("CD8")), -1);
    EXPECT_EQ(list.GetParameterAt(1), nullptr);
    EXPECT_EQ(list.GetIntProperty(CZV_AllCellTypeParameters::kParameterOrganizingModeKey), 2);
    EXPECT_EQ(list.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
}

TEST(StageList, EditorShowsItsButtonSetAndTheSheetItsThreshold)
{
    struct Editor : CEditSmart
    {
        int Run() override { return 0; }
    } editor;
    CZV_AllCellTypeZones zones(QStringLiteral("All_CT_Zones"), QString());
    zones.SetupEditor(&editor);
    EXPECT_EQ(editor.GetButtonStates(), 9912u);
    ASSERT_EQ(zones.GetPropertyItems().size(), 1);
    EXPECT_EQ(zones.GetPropertyItems().front()->propertyId, CZV_AllCellTypeZones::kStageSeparationThresholdKey);
    EXPECT_DOUBLE_EQ(zones.GetDoubleProperty(CZV_AllCellTypeZones::kStageSeparationThresholdKey), 5.0);
    EXPECT_EQ(zones.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Stages"));
    EXPECT_EQ(zones.GetIntProperty(CSmartObject::kFileFormatKey), 1);
}

TEST(ProfileList, SecondProfileOfAMeasurementGetsAUniqueNameAndAWarning)
{
    CScriptedPromptGuard prompts;
    CZV_AllCellTypeParameters list(QStringLiteral("All_CT_Params"), QString());
    auto* first = new CSmartObject(QStringLiteral("CD4"), QString());
    auto* second = new CSmartObject(QStringLiteral("CD4"), QString());
    ASSERT_TRUE(list.AddChild(first));
    EXPECT_TRUE(prompts->Windows().isEmpty());
    ASSERT_TRUE(list.AddChild(second));
    ASSERT_EQ(list.GetChildCount(), 2);
    EXPECT_EQ(first->GetName(), QStringLiteral("CD4"));
    EXPECT_NE(second->GetName(), QStringLiteral("CD4"));
    EXPECT_TRUE(second->GetName().startsWith(QStringLiteral("CD4")));
    EXPECT_EQ(list.FindParameter(second->GetName()), second);
    ASSERT_EQ(prompts->Windows().size(), 1);
    auto* warning = qobject_cast<CTimedMessage*>(prompts->Windows().front());
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->windowTitle(), QStringLiteral("Warning"));
    qDeleteAll(prompts->Windows());
}

TEST(StageList, LinkedPathsFollowTheCellTypeAfterARename)
{
    CellTypeInList placed;
    CZV_AllCellTypeZones* zones = placed.cellType->GetAllCellTypeZones();
    zones->CreateAllCommunications();
    ASSERT_EQ(zones->GetCellType(), placed.cellType);
    CZV_CellTypeZone* stage = AddStageZone(zones, 0, 40);
    stage->SetStartDefPointPath(QStringLiteral("/Old/AllCellTypes/CellType1/All_CT_Params/CD4/AllDefPts/Start/"),
                                CPropertyManager::kSilent);
    stage->SetEndDefPointPath(QStringLiteral("/Old/AllCellTypes/CellType1/All_CT_Params/CD4/AllDefPts/EndLevel1/"),
                              CPropertyManager::kSilent);
    placed.list.RenameChild(placed.cellType, QStringLiteral("T cells"));
    zones->UpdateDefinitionPointPaths();
    const QString base = placed.cellType->GetObjectPath();
    EXPECT_EQ(stage->GetStringProperty(CZV_CellTypeZone::kStartDefPointPathKey),
              base + QStringLiteral("All_CT_Params/CD4/AllDefPts/Start/"));
    EXPECT_EQ(stage->GetStringProperty(CZV_CellTypeZone::kEndDefPointPathKey),
              base + QStringLiteral("All_CT_Params/CD4/AllDefPts/EndLevel1/"));
    EXPECT_TRUE(base.contains(QStringLiteral("T cells")));
    // Unlinked ends stay empty.
    EXPECT_TRUE(zones->GetZoneAt(0)->GetStringProperty(CZV_CellTypeZone::kStartDefPointPathKey).isEmpty());
}

TEST(StageList, StageDataOfTotalAloneIsExactlyTheHeaderOneLineAndTwoEmptyLines)
{
    CellTypeInList placed;
    CZV_AllCellTypeZones* zones = placed.cellType->GetAllCellTypeZones();
    CDumbObject* total = zones->GetChildAt(0);
    total->SetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey, 1234, CPropertyManager::kSilent);
    total->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey, 100.0, CPropertyManager::kSilent);
    total->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfTotalEventsKey, 12.3456789, CPropertyManager::kSilent);
    const QString text = zones->StageDataText(QStringLiteral("Panel A"), QStringLiteral("T cells"));
    EXPECT_EQ(text, QStringLiteral("Name: \tPanel A\tCellType: T cells\r\n"
                                   "\r\n"
                                   "\tStage Name\tNumber\t%CellType\t%Total\r\n"
                                   "\tTotal\t1234\t100\t12.3457\r\n"
                                   "\r\n"
                                   "\r\n"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("stages.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    ASSERT_TRUE(CZV_AllCellTypeZones::WriteStageDataFile(path, text));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), text);
    // A folder that does not exist: nothing written, failure reported.
    EXPECT_FALSE(CZV_AllCellTypeZones::WriteStageDataFile(folder.filePath(QStringLiteral("missing/stages.txt")), text));
}

TEST(CellType, OlderVersionsMoveTheDescriptionAndDeriveTheResolutionChoice)
{
    struct Case { quint16 version; qint32 states; qint32 choice; qint32 statesAfter; bool moved; };
    for (const Case& c : {Case{0, 20, 1, 100, true}, Case{0, 1000, 2, 1000, true}, Case{0, 500, 1, 500, true},
                          Case{1, 20, 1, 20, true}, Case{2, 20, 1, 20, false}}) {
        SCOPED_TRACE(c.version);
        CZV_CellType ct(nullptr, QStringLiteral("T"), QStringLiteral("old text"));
        ct.SetIntProperty(CZV_CellType::kStateResolutionKey, c.states, CPropertyManager::kSilent);
        ct.ConvertFromVersion(c.version);
        EXPECT_EQ(ct.GetIntProperty(CZV_CellType::kChooseStateResolutionKey), c.choice);
        EXPECT_EQ(ct.GetIntProperty(CZV_CellType::kStateResolutionKey), c.statesAfter);
        EXPECT_EQ(ct.GetStringProperty(CZV_CellType::kCellTypeDescriptionKey),
                  c.moved ? QStringLiteral("old text") : QString());
        EXPECT_EQ(ct.GetStringProperty(CDumbObject::kDescriptionKey), c.moved ? QString() : QStringLiteral("old text"));
    }
}
