#include "StateModel/CellTypes/ZV_CellType.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtGui/QRegularExpressionValidator>

#include <algorithm>
#include <utility>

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
         "Save a cell type. Example: ct = GetCellType(\"CellType1\"); ct.SaveCellType(\"C:\\\\CellTypes\\\\CD4.typ\");", 0},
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

double CZV_CellType::StateIndexToValue(double index) const
{
    return StateIndexToValue(index, GetIntProperty(kStateResolutionKey), GetDoubleProperty(kStateDynamicRangeKey));
}

double CZV_CellType::StateIndexToValue(double index, double states, double dynamicRange)
{
    if (!(states > 0))
        return 0.0;
    return std::clamp(dynamicRange * index / states, 0.0, std::max(dynamicRange, 0.0));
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

CZV_CellType::CZV_CellType(QObject* parent, const QString& name, const QString& description)
    : QObject(parent), CSmartObject(name, description)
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
    InitMembers();
}

CZV_CellType::~CZV_CellType()
{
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
    return zv::ClassIcon<CZV_CellType>();
}

CZV_AllCellTypeParameters* CZV_CellType::GetAllCellTypeParameters() const
{
    return dynamic_cast<CZV_AllCellTypeParameters*>(GetChild(QStringLiteral("All_CT_Params")));
}

CZV_AllCellTypeZones* CZV_CellType::GetAllCellTypeZones() const
{
    return dynamic_cast<CZV_AllCellTypeZones*>(GetChild(QStringLiteral("All_CT_Zones")));
}

CAllCommonParameters* CZV_CellType::GetParameterDatabase()
{
    if (!m_parameterDatabase) {
        CDataTransfer packet;
        if (SendRequest(CAllCommonParameters::LOCAL_DATABASE_REQUEST, &packet)) {
            if (const QVariant* address = packet.GetArg(QStringLiteral("Parameter Database")))
                m_parameterDatabase.Set(::FindLiveObject<CAllCommonParameters>(*address));
        }
    }
    return dynamic_cast<CAllCommonParameters*>(m_parameterDatabase.Get());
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

bool CZV_CellType::TakesNewChildFromStream(const QString& /*name*/, qint32 classId) const
{
    // A cell type read from a stream takes its profiles, stages and table, and what its page
    // keeps; a damaged document can put the model's parts, or a whole model, where a cell type's
    // children are read.
    static constexpr qint32 kRefused[] = {
        zv::ClassIdOf("CZV_CellTypeMap"),      zv::ClassIdOf("CZV_AllCellTypes"),     zv::ClassIdOf("CZV_CellType"),
        zv::ClassIdOf("CSmartListMode"),       zv::ClassIdOf("CSmartMinimization"),   zv::ClassIdOf("CZV_ExportData"),
        zv::ClassIdOf("CInfoEquationManager"), zv::ClassIdOf("CZV_TreeManager"),      zv::ClassIdOf("CZV_AllExportKeywords"),
        zv::ClassIdOf("CZV_NormalizeData"),    zv::ClassIdOf("CAllInformation"),      zv::ClassIdOf("CAllCommonParameters"),
        zv::ClassIdOf("CZV_Report")};
    for (const qint32 refused : kRefused)
        if (IsDerivedFrom(classId, refused))
            return false;
    return true;
}

void CZV_CellType::SyncColorWithFirstStage(bool toStage, bool analyze)
{
    CZV_AllCellTypeZones* zones = GetAllCellTypeZones();
    CZV_CellTypeZone* first = zones ? zones->GetZoneAt(0) : nullptr;
    if (!first)
        return;
    if (toStage)
        first->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, GetUIntProperty(kCellTypeColorKey), kNotifyPartnersOnly);
    else
        SetUIntProperty(kCellTypeColorKey, first->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey), kNotifyPartnersOnly);
    SetUIntProperty(kColorKey, GetUIntProperty(kCellTypeColorKey), kNotifyWhenKeyNotifies);
    // A cell type of a model sits in the model's cell-type list.
    const CDumbObject* model = GetAncestor(1);
    if (analyze && model && CIdentificationSystem::IsDerivedFrom(model->GetClassID(), zv::ClassIdOf("CZV_CellTypeMap")))
        Submit(QStringLiteral("AnalyzeData();"));
}

void CZV_CellType::CreateAllCommunications()
{
    if (!GetRoot() || !GetParentObject())
        return;
    RegisterGateAndClusterStates();
    CSmartObject::CreateAllCommunications();
}

void CZV_CellType::OnChildrenLoaded()
{
    CSmartObject::OnChildrenLoaded();
    m_table = dynamic_cast<CZV_CellTypeTable*>(GetChild(QStringLiteral("CT_Table")));
    m_keptExclusionProbability = GetDoubleProperty(kExclusionProbabilityKey);
    MarkAllFittablePoints();
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->OnChildrenLoaded(*this);
    UpdateRelationLinkPaths();
}

void CZV_CellType::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsStoring()) {
        if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
            layer->FinishStore(*this);
    }
    if (!archive.IsLoading())
        return;
    m_table = dynamic_cast<CZV_CellTypeTable*>(GetChild(QStringLiteral("CT_Table")));
    m_keptExclusionProbability = GetDoubleProperty(kExclusionProbabilityKey);
    m_stateCount = GetIntProperty(kStateResolutionKey);
    m_dynamicRange = GetDoubleProperty(kStateDynamicRangeKey);
    MarkAllFittablePoints();
    UpdateRelationLinkPaths();
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->RestoreAfterReading(*this, m_readOlderVersion);
    m_readOlderVersion = false;
    // Removes duplicate relations and starts a stored progression animation once reading is over.
    SubmitProcessSelf();
}

void CZV_CellType::OnAddedToParent()
{
    CSmartObject::OnAddedToParent();
    m_keptExclusionProbability = GetDoubleProperty(kExclusionProbabilityKey);
}

namespace {

constexpr zv::KeyCaption kCellTypeTexts[] = {
    {CZV_CellType::kExclusionProbabilityKey, QT_TRANSLATE_NOOP("CZV_CellType", "Exclusion Probability"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Set the probability of exclusion for this cell type (e.g. 0.05 = 5% of events will be excluded)."), true},
    {CZV_CellType::kExclusionChiSquareThresholdKey, QT_TRANSLATE_NOOP("CZV_CellType", "Exclusion Chi-Square Threshold"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Show the chi-square exclusion threshold"), true},
    {CZV_CellType::kOldExclusionProbabilityKey, QT_TRANSLATE_NOOP("CZV_CellType", "Old Exclusion Probability"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Set the old probability of exclusion for this cell type (e.g. 0.05 = 5% of events will be excluded).")},
    {CZV_CellType::kInclusionProbabilityThresholdKey, QT_TRANSLATE_NOOP("CZV_CellType", "Inclusion Probability Threshold"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Set the fidelity probability of inclusion for this cell type (e.g. 0.95)."), true},
    {CZV_CellType::kCellTypeEnableKey, QT_TRANSLATE_NOOP("CZV_CellType", "Enable"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Check to enable the cell type.")},
    {CZV_CellType::kCellTypeDescriptionKey, QT_TRANSLATE_NOOP("CZV_CellType", "Description"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Enter a more complete description of this cell type.")},
    {CZV_CellType::kChooseStateResolutionKey, QT_TRANSLATE_NOOP("CZV_CellType", "Choose State Resolution"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Choose the resolution for the progression axis.  Choose Constant for simple constant expression profiles, Normal for normal progressions (100 states), and High Res for high-res progressions (slower)."), true},
    {CZV_CellType::kStateResolutionKey, QT_TRANSLATE_NOOP("CZV_CellType", "Number of States"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Set the number of states for this cell type."), true},
    {CZV_CellType::kStateDynamicRangeKey, QT_TRANSLATE_NOOP("CZV_CellType", "State Dynamic Range"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Set the maximum range for the states.  Don't change unless you need the axes to change its maximum state value."), true},
    {CZV_CellType::kClassificationTypeKey, QT_TRANSLATE_NOOP("CZV_CellType", "Classification Type"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Choose the desired type of classification.  Use \"Selective\" for general selection criteria for all events. Use \"Noncompetitive\" to visualize animations of unclassified data. "), true},
    {CZV_CellType::kCellTypeTotalEventsKey, QT_TRANSLATE_NOOP("CZV_CellType", "Cell Type Events"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Total number of events in this cell type."), true},
    {CZV_CellType::kRelativeEventsToSynthesizeKey, QT_TRANSLATE_NOOP("CZV_CellType", "Relative Events To Synthesize"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Relative number of events to synthesize for this cell type."), true},
    {CZV_CellType::kRelativeEventsSynthesizedKey, QT_TRANSLATE_NOOP("CZV_CellType", "Events Synthesized"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Number of events that were actually synthesize for this cell type."), true},
    {CZV_CellType::kCellTypePercentKey, QT_TRANSLATE_NOOP("CZV_CellType", "Percent Cell Type"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Percent of total for this cell type."), true},
    {CZV_CellType::kStateIndexRCSKey, QT_TRANSLATE_NOOP("CZV_CellType", "Reduced Chi-Square"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Reduced chi-square for the cell type's state frequencies."), true},
    {CZV_CellType::kStateIndexFidelityKey, QT_TRANSLATE_NOOP("CZV_CellType", "%State Index Fidelity"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Fidelity of all the state index selections for all events.  Max=100%."), true},
    {CZV_CellType::kDegreeOfUniformityKey, QT_TRANSLATE_NOOP("CZV_CellType", "Degree of Uniformity - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Quantitation of the state index frequencies degree of uniformity."), true},
    {CZV_CellType::kEditAllParametersKey, QT_TRANSLATE_NOOP("CZV_CellType", "Select Parameters"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Click to edit all the cell type parameters.")},
    {CZV_CellType::kEditAllZonesKey, QT_TRANSLATE_NOOP("CZV_CellType", "Edit Stages"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Click to edit all the cell type stages.")},
    {CZV_CellType::kImmediateAnalysisModeKey, QT_TRANSLATE_NOOP("CZV_CellType", "Immediate Mode"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Check if you want AnalyzeData to be executed after Definition Points are moved, etc.")},
    {CZV_CellType::kMinimumSDKey, QT_TRANSLATE_NOOP("CZV_CellType", "Minimum SD"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Minimum SD used in line spread calculation.")},
    {CZV_CellType::kShowParameterXAxesKey, QT_TRANSLATE_NOOP("CZV_CellType", "Show Parameter X-Axes"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Check to show all the parameter x-axes.  Takes more room."), true},
    {CZV_CellType::kCellTypeGateOnKey, QT_TRANSLATE_NOOP("CZV_CellType", "Apply Gate"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Applies the gate expression to select events for classification.")},
    {CZV_CellType::kCellTypeGateExpressionKey, QT_TRANSLATE_NOOP("CZV_CellType", "Gate Expression"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Gate expression to use to select events for the cell type.  (e.g. (r1|r2)&r3&!r4 means either r1 or r2 and r3 but not r4.)")},
    {CZV_CellType::kStartAnimationKey, QT_TRANSLATE_NOOP("CZV_CellType", "Animate - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Click to toggle animation on and off."), true},
    {CZV_CellType::kAnimationSpeedKey, QT_TRANSLATE_NOOP("CZV_CellType", "Animation Speed - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Number of milleseconds for each position."), true},
    {CZV_CellType::kAnimationPauseKey, QT_TRANSLATE_NOOP("CZV_CellType", "Animation Pause - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Number of milleseconds to wait after each animation.")},
    {CZV_CellType::kAnimationClassificationSpeedKey, QT_TRANSLATE_NOOP("CZV_CellType", "Animation Classification Speed - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Number of milleseconds between changes in colors for region, gate, or Halvex animations."), true},
    {CZV_CellType::kAnimationPercentSeparationKey, QT_TRANSLATE_NOOP("CZV_CellType", "Marker Separation - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Percent separation between markers.")},
    {CZV_CellType::kStateIndexLabelKey, QT_TRANSLATE_NOOP("CZV_CellType", "State Index Label"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Label to use for the State Index axis.")},
    {CZV_CellType::kCellTypeColorKey, QT_TRANSLATE_NOOP("CZV_CellType", "Color"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Set the color that will be associated with this cell type."), true},
    {CZV_CellType::kCellTypeUtilityActionsKey, QT_TRANSLATE_NOOP("CZV_CellType", "Actions"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Choose a utility action to perform."), true},
    {CZV_CellType::kDefaultPageWidthKey, QT_TRANSLATE_NOOP("CZV_CellType", "Cell Type Page Width"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Enter the default page width in inches."), true},
    {CZV_CellType::kDefaultPageHeightKey, QT_TRANSLATE_NOOP("CZV_CellType", "Cell Type Page Height"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Enter the default page height in inches."), true},
    {CZV_CellType::kExportFidelityPathKey, QT_TRANSLATE_NOOP("CZV_CellType", "Export Fidelity Analysis Path"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Path to use for the Fidelity Analysis export.")},
    {CZV_CellType::kChiMultiplierKey, QT_TRANSLATE_NOOP("CZV_CellType", "Heat Map Multiplier"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Distributes the heat map distribution over 100 arbitrary units."), true},
    {CZV_CellType::kChiDifferenceKey, QT_TRANSLATE_NOOP("CZV_CellType", "Chi Difference"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Difference between the observed and ideal chi distribution."), true},
    {CZV_CellType::kAutoEstimateParametersKey, QT_TRANSLATE_NOOP("CZV_CellType", "Auto Estimate Parameters"),
     QT_TRANSLATE_NOOP("CZV_CellType", "When checked, system will automatically estimate expression profiles after they selected (Auto Choose Only).")},
    {CZV_CellType::kBranchLinkageKey, QT_TRANSLATE_NOOP("CZV_CellType", "Branch Linkage"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Branch linkage.  Exclusionary: -1..<0; Independent: 0; >0..1 Inclusionary.")},
    {CZV_CellType::kExpertAnalysisInAutoAnalysisKey, QT_TRANSLATE_NOOP("CZV_CellType", "ExpertAnalysis in AutoAnalysis"),
     QT_TRANSLATE_NOOP("CZV_CellType", "If true, automatically do a expert analysis in auto analysis.")},
    {CZV_CellType::kAutoStartAnimationKey, QT_TRANSLATE_NOOP("CZV_CellType", "Auto Start Animation"),
     QT_TRANSLATE_NOOP("CZV_CellType", "If true, automatically start the animation after using Expert Analysis or Auto Analysis.")},
    {CZV_CellType::kCellTypeSelectionFidelityKey, QT_TRANSLATE_NOOP("CZV_CellType", "%Selection Fidelity"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Average percent selection fidelity for the events selected for this cell type."), true},
    {CZV_CellType::kIncludeConstantsInSPLOMKey, QT_TRANSLATE_NOOP("CZV_CellType", "Include Constants In SPLOM"),
     QT_TRANSLATE_NOOP("CZV_CellType", "If true, include the constant expressions in the SPLOM graphics.")},
    {CZV_CellType::kCorrelationChiSquareKey, QT_TRANSLATE_NOOP("CZV_CellType", "Correlation Chi-Square"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Correlation chi-square.  Quantifies the degree of correlation between expression profiles."), true},
    {CZV_CellType::kCellTypePauseAndContinueKey, QT_TRANSLATE_NOOP("CZV_CellType", "Pause and Continue"),
     QT_TRANSLATE_NOOP("CZV_CellType", "If true, each active expression profile will pause and wait to continue for the user.  Useful for debuggins an entire cell type.")},
    {CZV_CellType::kSortParameterNamesKey, QT_TRANSLATE_NOOP("CZV_CellType", "Sort Parameter Names"),
     QT_TRANSLATE_NOOP("CZV_CellType", "If true, parameter names will be sorted for selection in the cell type.  ")},
    {CZV_CellType::kEnableCellTypeEnrichingKey, QT_TRANSLATE_NOOP("CZV_CellType", "Enable Cell Type Enriching"),
     QT_TRANSLATE_NOOP("CZV_CellType", "If true allow the cell type to enrich; otherwise, don't enrich this cell type.")},
    {CZV_CellType::kClassificationPerformanceKey, QT_TRANSLATE_NOOP("CZV_CellType", "Classification Performance - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Probability that events were classified to this cell type and not others.  Unity is a perfect score.")},
    {CZV_CellType::kSelectedKey, QT_TRANSLATE_NOOP("CZV_CellType", "Selected"),
     QT_TRANSLATE_NOOP("CZV_CellType", "Check to select this cell type.  ")},
};

void SetUpCellTypeDescriptors()
{
    zv::ApplyKeyCaptions("CZV_CellType", kCellTypeTexts);
    // ZoneBaseIndex keeps the registry's texts and only reports its changes.
    zv::MarkKeysNotifying({CZV_CellType::kZoneBaseIndexKey});
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    struct RealRange { qint32 key; double bottom; double top; int decimals; };
    const RealRange reals[] = {
        {CZV_CellType::kExclusionProbabilityKey, 0.0, 1.0, 5},
        {CZV_CellType::kExclusionChiSquareThresholdKey, 0.0, 10000000.0, 2},
        {CZV_CellType::kInclusionProbabilityThresholdKey, 0.0, 1.0, 7},
        {CZV_CellType::kMinimumSDKey, 0.01, 1.0, 2},
        {CZV_CellType::kDefaultPageWidthKey, 8.0, 32.0, 2},
        {CZV_CellType::kDefaultPageHeightKey, 8.0, 32.0, 2},
        {CZV_CellType::kChiMultiplierKey, 1.0, 30.0, 2},
        {CZV_CellType::kBranchLinkageKey, -1.0, 1.0, 2},
        {CZV_CellType::kCellTypeSelectionFidelityKey, 0.0, 100.0, 6},
    };
    for (const RealRange& r : reals) {
        if (CPropertyRegisterItem* item = d(r.key))
            item->SetValidator(new CDoubleValidator(r.bottom, r.top, r.decimals));
    }
    struct IntRange { qint32 key; int bottom; int top; };
    const IntRange ints[] = {
        {CZV_CellType::kStateResolutionKey, 2, 10000},
        {CZV_CellType::kRelativeEventsToSynthesizeKey, 0, 1000000},
        {CZV_CellType::kAnimationSpeedKey, 0, 50000},
        {CZV_CellType::kAnimationPauseKey, 1, 50000},
        {CZV_CellType::kAnimationClassificationSpeedKey, 0, 50000},
        {CZV_CellType::kAnimationPercentSeparationKey, 1, 100},
    };
    for (const IntRange& r : ints) {
        if (CPropertyRegisterItem* item = d(r.key))
            item->SetValidator(new CIntValidator(r.bottom, r.top));
    }
    const std::pair<qint32, qint32> decimals[] = {
        {CZV_CellType::kExclusionProbabilityKey, 5}, {CZV_CellType::kExclusionChiSquareThresholdKey, 2},
        {CZV_CellType::kInclusionProbabilityThresholdKey, 7}, {CZV_CellType::kStateIndexRCSKey, 5},
        {CZV_CellType::kDegreeOfUniformityKey, 5}, {CZV_CellType::kCellTypeSelectionFidelityKey, 6},
    };
    for (const auto& [key, places] : decimals) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetTextConversion(new CPropertyTextConversion(key, places));
    }
    const auto setChoices = [&](qint32 key, const QStringList& texts) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(texts, false, true));
    };
    // The order is stored in documents: 3 is the low resolution, after the high one.
    setChoices(CZV_CellType::kChooseStateResolutionKey,
               {CZV_CellType::tr("Constant Profiles (2 states)"), CZV_CellType::tr("Normal Progression (100 states)"),
                CZV_CellType::tr("High-Res Progression (1000 states)"),
                CZV_CellType::tr("Low-Res Progression (20 states)")});
    setChoices(CZV_CellType::kClassificationTypeKey,
               {CZV_CellType::tr("Competitive"), CZV_CellType::tr("Selective"), CZV_CellType::tr("NonCompetitive")});
    setChoices(CZV_CellType::kCellTypeUtilityActionsKey, CZV_CellType::UtilityActionTexts());
    for (const qint32 key : {CZV_CellType::kEditAllParametersKey, CZV_CellType::kEditAllZonesKey}) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetEditor(CPropertyEditorFactory::CreateActionEditor(CZV_CellType::tr("Edit..."), false));
    }
    if (CPropertyRegisterItem* item = d(CZV_CellType::kExportFidelityPathKey))
        item->defaultValue = CFileUtils::GetUserDocumentsFolder(true);
    if (CPropertyRegisterItem* item = d(CZV_CellType::kSelectedKey))
        item->SetTextConversion(new CPropertyTextConversion(CZV_CellType::kSelectedKey, QString(), QString()));

    const QString className = QString::fromLatin1(CZV_CellType::s_className);
    for (const char* command :
         {"GetParameter", "SelectParameter", "SelectAllParameters", "DeleteParameter", "GetCanvasWidget",
          "EditCellTypeParameters", "EditCellTypeZones", "FidelityAnalysis", "EstimateAllXPositions",
          "ExpertAnalysis", "AutoCalculateZones", "ResetCellType", "ShowCellTypeTable",
          "ShowRareCellTypePopulations", "OpenCellType", "SaveCellType", "DoParamSelection"})
        CActionManager::AddActionName(QString::fromLatin1(command), className);
}

}  // namespace

QStringList CZV_CellType::UtilityActionTexts()
{
    return {tr("Click to see actions"), tr("Update all parameters from database"), tr("Deselect definition points"),
            tr("Turn off all enrichment eps"), tr("Link selected control points"), tr("Unlink selected control points"),
            tr("Expand parameter graphs"), tr("Shrink parameter graphs"), tr("Show definition points"),
            tr("Hide definition points"), tr("Fidelity Analysis"), tr("Round all state values"),
            tr("No state fitting")};
}

void CZV_CellType::RegisterFirstUse()
{
    static CFirstConstruction described;
    described.Run(SetUpCellTypeDescriptors);

    ClearProperties();
    const auto editable = [this](qint32 key) {
        return AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    };
    if (CEditPropertyItem* item = editable(kUserNameKey)) {
        item->notifyChanges = true;
        item->name = tr("Cell Type Name");
        item->prompt = tr("Enter descriptive name for cell type.  Do not use '_' in the name.");
        item->SetValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^_]+"))));
    }
    if (CEditPropertyItem* item = editable(kCellTypeDescriptionKey))
        item->notifyChanges = true;
    for (const qint32 key : {kCellTypeEnableKey, kCellTypeColorKey, kClassificationTypeKey, kEnableCellTypeEnrichingKey,
                             kCellTypeGateOnKey, kCellTypeGateExpressionKey, kExclusionProbabilityKey,
                             kChooseStateResolutionKey})
        editable(key);
    if (CEditPropertyItem* item = AddProperty(kNameKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow)) {
        item->notifyChanges = true;
        item->name = tr("Unique Name");
        item->prompt = tr("This name is used to uniquely identify the cell type.");
    }
    // The heading is shown with a blank either side of the word.
    AddNamedProperty(tr("Statistics"), QColor(), QColor::fromRgba(0xFFA0A0A4u));
    AddProperty(kCellTypeTotalEventsKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddProperty(kStateIndexRCSKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    for (const qint32 key : {kExportFidelityPathKey, kFileNameKey, kFilePathKey}) {
        if (CEditPropertyItem* item = AddProperty(key, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow))
            item->remembered = true;
    }
}
