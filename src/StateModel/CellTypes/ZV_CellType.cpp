#include "StateModel/CellTypes/ZV_CellType.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"

#include <QtGui/QPixmap>

ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kAnimationClassificationSpeedKey, "AnimationClassificationSpeed", PropertyType::Integer, 500);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kAnimationPauseKey, "AnimationPause", PropertyType::Integer, 500);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kAnimationPercentSeparationKey, "AnimationPercentSeparation", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kAnimationSpeedKey, "AnimationSpeed", PropertyType::Integer, 50);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kAutoEstimateParametersKey, "AutoEstimateParameters", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kAutoStageSeparationThresholdKey, "AutoStageSeparationThreshold", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kAutoStartAnimationKey, "AutoStartAnimation", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kBranchLinkageKey, "BranchLinkage", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypeColorKey, "CellTypeColor", PropertyType::Colour, quint32(0xFF808080u));
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypeDescriptionKey, "CellTypeDescription", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypeEnableKey, "CellTypeEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypeGateExpressionKey, "CellTypeGateExpression", PropertyType::Text, QStringLiteral("R1"));
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypeGateOnKey, "CellTypeGateOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypePauseAndContinueKey, "CellTypePauseAndContinue", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypePercentKey, "CellTypePercent", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypeSelectionFidelityKey, "CellTypeSelectionFidelity", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypeTotalEventsKey, "CellTypeTotalEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCellTypeUtilityActionsKey, "CellTypeUtilityActions", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kChiDifferenceKey, "ChiDifference", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kChiMultiplierKey, "ChiMultiplier", PropertyType::Real, 15.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kChooseStateResolutionKey, "ChooseStateResolution", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kClassificationPerformanceKey, "ClassificationPerformance", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kClassificationTypeKey, "ClassificationType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kCorrelationChiSquareKey, "CorrelationChiSquare", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kDefaultPageHeightKey, "DefaultPageHeight", PropertyType::Real, 20.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kDefaultPageWidthKey, "DefaultPageWidth", PropertyType::Real, 24.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kDegreeOfUniformityKey, "DegreeOfUniformity", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kEditAllParametersKey, "EditAllParameters", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kEditAllZonesKey, "EditAllZones", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kEnableCellTypeEnrichingKey, "EnableCellTypeEnriching", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kExclusionChiSquareThresholdKey, "ExclusionChiSquareThreshold", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kExclusionProbabilityKey, "ExclusionProbability", PropertyType::Real, 0.001);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kExpertAnalysisInAutoAnalysisKey, "ExpertAnalysisInAutoAnalysis", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kExportFidelityPathKey, "ExportFidelityPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kImmediateAnalysisModeKey, "ImmediateAnalysisMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kIncludeConstantsInSPLOMKey, "IncludeConstantsInSPLOM", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kInclusionProbabilityThresholdKey, "InclusionProbabilityThreshold", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kMaxFrequencyKey, "MaxFrequency", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kMinimumSDKey, "MinimumSD", PropertyType::Real, 0.1);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kOldExclusionProbabilityKey, "OldExclusionProbability", PropertyType::Real, 0.01);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kRelativeEventsSynthesizedKey, "RelativeEventsSynthesized", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kRelativeEventsToSynthesizeKey, "RelativeEventsToSynthesize", PropertyType::Integer, 10000);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kSelectedKey, "Selected", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kShowEditorsKey, "ShowEditors", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kShowParameterXAxesKey, "ShowParameterXAxes", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kSortParameterNamesKey, "SortParameterNames", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kStartAnimationKey, "StartAnimation", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kStateDynamicRangeKey, "StateDynamicRange", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kStateIndexFidelityKey, "StateIndexFidelity", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kStateIndexLabelKey, "StateIndexLabel", PropertyType::Text, QStringLiteral("Progression (%Events)"));
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kStateIndexRCSKey, "StateIndexRCS", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kStateResolutionKey, "StateResolution", PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(CZV_CellType::kZoneBaseIndexKey, "ZoneBaseIndex", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CZV_CellType, CSmartObject);

const QList<CZV_CellTypeCommand>& CZV_CellType::CommandTable()
{
    static const QList<CZV_CellTypeCommand> table = {
        {"AutoCalculateZones", "Automatically calculate the stages. e.g. AutoCalculateZones(\"Stage\");", 0},
        {"DeleteParameter", "Delete a parameter from a cell type. e.g. DeleteParameter(\"CD38\"); ", 0},
        {"DoParamSelection", "Do the parameter selection. Example: ct = GetCellType(\"Active\"); ct.DoParamSelection();", 0},
        {"EditCellTypeParameters", "Edit all the cell type parameters. cellType.EditCellTypeParameters();", 0},
        {"EditCellTypeZones", "Edit all the cell type stages. cellType.EditCellTypeZones();", 0},
        {"EstimateAllXPositions",
         "Estimate all the x-positions of matched expression profiles.  e.g. cellType.EstimateAllXPositions(); ", 0},
        {"ExpertAnalysis",
         "Does an ExpertAnalysis on the cell type.  e.g. ct.ExpertAnalysis(\"AutoStage\",\"CreateGraphics\"); ", 0},
        {"FidelityAnalysis", "Perform a fidelity analysis for this cell type. cellType.FidelityAnalysis();", 0},
        {"GetCanvasWidget", "Get a canvas widget from a cell type. GetCanvasWidget();", 0},
        {"GetParameter", "Get a parameter from a cell type. GetParameter([<name>|<id>]);", 0},
        {"OpenCellType",
         "Open a cell type. Example: ct = GetCellType(\"CellType1\"); ct.OpenCellType(\"C:\\\\CellTypes\\\\CD4.typ\");", 0},
        {"ResetCellType", "Reset all the CDP's in the cell type.  e.g. ct.ResetCellType();", 0},
        {"SaveCellType",
         "Open a cell type. Example: ct = GetCellType(\"CellType1\"); ct.SaveCellType(\"C:\\\\CellTypes\\\\CD4.typ\");", 0},
        {"SelectAllParameters", "Select all the parameters for a cell type. SelectAllParameters();", 0},
        {"SelectParameter",
         "Select a parameter for a cell type. SelectParameter(<commonParamName>|<shortName>,<longName>);", 0},
        {"ShowCellTypeTable", "Show the cell type table.", 1},
        {"ShowRareCellTypePopulations",
         "Show all the rare cell type populations.  Set the prob of exclusion to 0 and classify. (e.g. "
         "ShowRarePopulations(); ",
         0},
    };
    return table;
}

qint32 CZV_CellType::StatesOfResolutionChoice(qint32 choice)
{
    switch (choice) {
    case 0: return 2;
    case 1: return 100;
    case 2: return 1000;
    case 3: return 20;
    default: return -1;
    }
}

CZV_CellType::CZV_CellType()
{
    SetUpCellType();
}

CZV_CellType::CZV_CellType(QWidget* parentWidget, const QString& name, const QString& description)
    : QWidget(parentWidget), CSmartObject(name, description)
{
    SetUpCellType();
}

CSmartObject* CZV_CellType::CreateInstance()
{
    return new CZV_CellType;
}

void CZV_CellType::SetUpCellType()
{
    RegisterFirstUse();
    SetBoolProperty(kCellTypeEnableKey, false, kSilent);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("typ"), kSilent);
    SetStringProperty(kFileDescriptionKey, tr("Cell Type"), kSilent);
    SetIntProperty(kFileFormatKey, 0, kSilent);
    SetUIntProperty(kColorKey, GetUIntProperty(kCellTypeColorKey), kSilent);
    m_stateCount = GetIntProperty(kStateResolutionKey);
    m_dynamicRange = GetDoubleProperty(kStateDynamicRangeKey);
}

CZV_CellType::~CZV_CellType()
{
    setUpdatesEnabled(false);
    m_beingDestroyed = true;
    if (m_progressionTimer != -1) {
        killTimer(m_progressionTimer);
        m_progressionTimer = -1;
    }
    if (m_animationTimer != -1) {
        killTimer(m_animationTimer);
        m_animationTimer = -1;
    }
    m_animationSuspended = false;
    m_table = nullptr;
    qDeleteAll(m_animations);
    m_animations.clear();
    m_informationSections.clear();
}

QPixmap CZV_CellType::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

CZV_AllCellTypeParameters* CZV_CellType::GetAllCellTypeParameters() const
{
    return dynamic_cast<CZV_AllCellTypeParameters*>(GetChild(QStringLiteral("All_CT_Params")));
}

CZV_AllCellTypeZones* CZV_CellType::GetAllCellTypeZones() const
{
    return dynamic_cast<CZV_AllCellTypeZones*>(GetChild(QStringLiteral("All_CT_Zones")));
}

void CZV_CellType::CreateChildren()
{
    // A cell type read from an archive has its children already; only missing ones are made.
    if (!GetChild(QStringLiteral("All_CT_Params"))) {
        auto* profiles = new CZV_AllCellTypeParameters(QStringLiteral("All_CT_Params"), QString());
        if (!AddChild(profiles))
            delete profiles;
    }
    if (!GetChild(QStringLiteral("All_CT_Zones"))) {
        auto* zones = new CZV_AllCellTypeZones(QStringLiteral("All_CT_Zones"),
                                               tr("Edit all the cell type stages."));
        if (!AddChild(zones))
            delete zones;
    }
    if (!GetChild(QStringLiteral("CT_Table"))) {
        auto* table = new CZV_CellTypeTable(QStringLiteral("CT_Table"), tr("Table entries for a cell type."));
        if (!AddChild(table))
            delete table;
    }
    m_table = dynamic_cast<CZV_CellTypeTable*>(GetChild(QStringLiteral("CT_Table")));
}

void CZV_CellType::CreateAllCommunications()
{
    if (!GetRoot() || !GetParentObject())
        return;
    CSmartObject::CreateAllCommunications();
}

void CZV_CellType::OnChildrenLoaded()
{
    CSmartObject::OnChildrenLoaded();
    m_table = dynamic_cast<CZV_CellTypeTable*>(GetChild(QStringLiteral("CT_Table")));
    m_keptExclusionProbability = GetDoubleProperty(kExclusionProbabilityKey);
}

void CZV_CellType::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    m_table = dynamic_cast<CZV_CellTypeTable*>(GetChild(QStringLiteral("CT_Table")));
    m_keptExclusionProbability = GetDoubleProperty(kExclusionProbabilityKey);
    m_stateCount = GetIntProperty(kStateResolutionKey);
    m_dynamicRange = GetDoubleProperty(kStateDynamicRangeKey);
}

void CZV_CellType::OnAddedToParent()
{
    CSmartObject::OnAddedToParent();
    m_keptExclusionProbability = GetDoubleProperty(kExclusionProbabilityKey);
}

void CZV_CellType::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    // The two copies follow their keys whatever announced them.
    m_stateCount = GetIntProperty(kStateResolutionKey);
    m_dynamicRange = GetDoubleProperty(kStateDynamicRangeKey);
}

void CZV_CellType::ConvertFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertFromVersion(storedVersion);
    if (storedVersion <= 0) {
        const qint32 states = GetIntProperty(kStateResolutionKey);
        qint32 choice = 1;
        for (qint32 c = 0; c < 4; ++c) {
            if (StatesOfResolutionChoice(c) == states)
                choice = c;
        }
        SetIntProperty(kChooseStateResolutionKey, choice, kSilent);
    }
    if (storedVersion <= 1) {
        SetStringProperty(kCellTypeDescriptionKey, GetStringProperty(kDescriptionKey), kSilent);
        SetStringProperty(kDescriptionKey, QString(), kSilent);
    }
}

void CZV_CellType::RegisterFirstUse()
{
    static CFirstConstruction described;
    described.Run([] {
        const QString className = QString::fromLatin1(s_className);
        for (const char* command :
             {"GetParameter", "SelectParameter", "SelectAllParameters", "DeleteParameter", "GetCanvasWidget",
              "EditCellTypeParameters", "EditCellTypeZones", "FidelityAnalysis", "EstimateAllXPositions",
              "ExpertAnalysis", "AutoCalculateZones", "ResetCellType", "ShowCellTypeTable",
              "ShowRareCellTypePopulations", "OpenCellType", "SaveCellType", "DoParamSelection"})
            AddActionName(QString::fromLatin1(command), className);
    });
}
