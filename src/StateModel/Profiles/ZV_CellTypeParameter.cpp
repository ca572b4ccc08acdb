#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/ParameterNames.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Configuration/CConfiguration.h"
#include "Transforms/CLinearTransformParam.h"
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/TreeCopyMatch.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CPromptService.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/CStatistics.h"

#include <QtGui/QPixmap>

using EP = CZV_CellTypeParameter;

ZV_REGISTER_PROPERTY_KEY(EP::kAnalyzedProblemEPKey, "AnalyzedProblemEP", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(EP::kAssociatedParameterKey, "AssociatedParameter", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(EP::kAutoSmoothingKey, "AutoSmoothing", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kAverageObsCVKey, "AverageObsCV", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EP::kAverageObsSDKey, "AverageObsSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EP::kBestFitResponseVariableKey, "BestFitResponseVariable", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EP::kBranchedKey, "Branched", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kCVModeKey, "CVMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kDebugFittingKey, "DebugFitting", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kDefinitionPointInformationKey, "DefinitionPointInformation", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EP::kDisableParameterOverrideKey, "DisableParameterOverride", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kEnableParameterKey, "EnableParameter", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EP::kEstimatePointsKey, "EstimatePoints", PropertyType::Text, QStringLiteral("EstimatePoints"));
ZV_REGISTER_PROPERTY_KEY(EP::kEstimationForSDKey, "EstimationForSD", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EP::kEstimationRangeKey, "EstimationRange", PropertyType::Real, 20.0);
ZV_REGISTER_PROPERTY_KEY(EP::kFactor1Key, "Factor1", PropertyType::Real, 7.5);
ZV_REGISTER_PROPERTY_KEY(EP::kFitDifferenceDistanceKey, "FitDifferenceDistance", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(EP::kFitProjectionKey, "FitProjection", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kHasValidStatsKey, "HasValidStats", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kIncludeForAutoStagingKey, "IncludeForAutoStaging", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EP::kInverseProfileKey, "InverseProfile", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kLineSpreadValueKey, "LineSpreadValue", PropertyType::Real, 5.0);
ZV_REGISTER_PROPERTY_KEY(EP::kLockFitKey, "LockFit", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kLogLikeKey, "LogLike", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EP::kLookupParamNameKey, "LookupParamName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(EP::kMatchStatusKey, "MatchStatus", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EP::kMaxParamResolutionKey, "MaxParamResolution", PropertyType::Integer, 120);
ZV_REGISTER_PROPERTY_KEY(EP::kMaxProfileTypeKey, "MaxProfileType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kMaximumTransitionKey, "MaximumTransition", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(EP::kMeanDifferenceRatioKey, "MeanDifferenceRatio", PropertyType::Real, 0.4);
ZV_REGISTER_PROPERTY_KEY(EP::kMinPeakDeflectionThresholdKey, "MinPeakDeflectionThreshold", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(EP::kMinPeakHeightThresholdKey, "MinPeakHeightThreshold", PropertyType::Real, 20.0);
ZV_REGISTER_PROPERTY_KEY(EP::kMinStatePeakHeightThresholdKey, "MinStatePeakHeightThreshold", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(EP::kMinimumObsLineSpreadKey, "MinimumObsLineSpread", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(EP::kNegativeNumberOffsetKey, "NegativeNumberOffset", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kNumberOfRespondersKey, "NumberOfResponders", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kOpenParameterKey, "OpenParameter", PropertyType::Text, QStringLiteral("Open"));
ZV_REGISTER_PROPERTY_KEY(EP::kParameterAbbreviationKey, "ParameterAbbreviation", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(EP::kParameterColorKey, "ParameterColor", PropertyType::Colour, quint32(0xFF000000u));
ZV_REGISTER_PROPERTY_KEY(EP::kParameterExportPathKey, "ParameterExportPath", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(EP::kParameterHighFractionKey, "ParameterHighFraction", PropertyType::Real, 0.975);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterIndexKey, "ParameterIndex", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterInterpolateKey, "ParameterInterpolate", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterLockTransformKey, "ParameterLockTransform", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterLowFractionKey, "ParameterLowFraction", PropertyType::Real, 0.025);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterNormalRangeKey, "ParameterNormalRange", PropertyType::Real, 3.0);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterPauseAndContinueKey, "ParameterPauseAndContinue", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterPauseSecondsKey, "ParameterPauseSeconds", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterPhenotypeKey, "ParameterPhenotype", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(EP::kParameterSelectedKey, "ParameterSelected", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kParameterUtilityActionsKey, "ParameterUtilityActions", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kPercentNegativeThresholdKey, "PercentNegativeThreshold", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(EP::kPredictedPeakKey, "PredictedPeak", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kProfileTypeKey, "ProfileType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kRequiredKey, "Required", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kSaveParameterKey, "SaveParameter", PropertyType::Text, QStringLiteral("Save"));
ZV_REGISTER_PROPERTY_KEY(EP::kSmoothingBandWidthKey, "SmoothingBandWidth", PropertyType::Integer, 7);
ZV_REGISTER_PROPERTY_KEY(EP::kSteeperSideFitKey, "SteeperSideFit", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kTotalPercentRespondersKey, "TotalPercentResponders", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(EP::kTransitionPointsKey, "TransitionPoints", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kTryNewPeakCodeKey, "TryNewPeakCode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kUseForClassifyingKey, "UseForClassifying", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(EP::kUseForEnrichingKey, "UseForEnriching", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(EP::kVarianceSourceKey, "VarianceSource", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(EP::kWeightSmoothingKey, "WeightSmoothing", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CZV_CellTypeParameter, CSmartObject);

ZV_REGISTER_ACTION(CZV_CellTypeParameter, "GetParameterGraph", CRegisterAction::USER,
                   QStringLiteral("Get the associated parameter graph. e.g. param.GetParameterGraph(); "),
                   ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoGetParameterGraph));
ZV_REGISTER_ACTION(CZV_CellTypeParameter, "UpdateDragDefinitionPoints", CRegisterAction::USER,
                   QStringLiteral("Update the drag definition points from this parameter's definition points. e.g. "
                                  "param.UpdateDragDefinitionPoints(); "),
                   ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoUpdateDragDefinitionPoints));
// --- Profile types and fitting ---
ZV_REGISTER_ACTION(CZV_CellTypeParameter, "ChooseProfileType", CRegisterAction::USER,
                   QStringLiteral("Choose a profile type for this parameter.  e.g. param.ChooseProfileType(\"StepUp\"); "),
                   ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoChooseProfileType));
ZV_REGISTER_ACTION(CZV_CellTypeParameter, "EstimatePointValues", CRegisterAction::USER,
                   QStringLiteral("Estimate point values. (0: SI values, 1: Param values, 2: Both, 3: SD Values"),
                   ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoEstimatePointValues));
ZV_REGISTER_ACTION(CZV_CellTypeParameter, "EvaluateParameterProfile", CRegisterAction::INTERNAL,
                   QStringLiteral("Evaluate the expression profile."),
                   ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoEvaluateParameterProfile));
ZV_REGISTER_ACTION(CZV_CellTypeParameter, "ResetParameterProfile", CRegisterAction::USER,
                   QStringLiteral("Reset the expression profile."),
                   ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoResetParameterProfile));
// --- End of profile types and fitting ---
// --- Utility actions ---
ZV_REGISTER_ACTION(CZV_CellTypeParameter, "SetDefinitionPoint", CRegisterAction::USER,
                   QStringLiteral("Set a definition points state and parameter values."),
                   ZV_ACTION_HANDLER(CZV_CellTypeParameter, DoSetDefinitionPoint));
// --- End of utility actions ---

namespace {

const QString kPoints = QStringLiteral("AllDefPts");
const QString kOldTransform = QStringLiteral("TransformName");
const QString kTransform = QStringLiteral("New TransformName");
const QString kDistributions = QStringLiteral("Param Distributions");
const QString kConditions = QStringLiteral("All Parameter Conditions");
const QString kSmoothSurface = QStringLiteral("Smooth Param Surface");
const QString kIntegerData = QStringLiteral("Integer-based State Data");
const QString kDoubleData = QStringLiteral("Double-based State Data");

// Element types of the compact store's groups.
constexpr qint32 kInt32Group = 1;
constexpr qint32 kRealGroup = 7;

}  // namespace

CZV_CellTypeParameter::CZV_CellTypeParameter()
{
    SetUpProfile();
}

CZV_CellTypeParameter::CZV_CellTypeParameter(const QString& name, const QString& userName)
    : CSmartObject(name, QString())
{
    if (!userName.isEmpty())
        SetStringProperty(kUserNameKey, userName, kSilent);
    SetUpProfile();
}

CZV_CellTypeParameter::~CZV_CellTypeParameter()
{
    m_graph = nullptr;
}

void CZV_CellTypeParameter::SetUpProfile()
{
    m_statistics = std::make_unique<CStatistics>();
    m_random = std::make_unique<CNRPlus>();
    SetBoolProperty(kEnableParameterKey, true, kSilent);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("par"), kSilent);
    SetStringProperty(kFileDescriptionKey, tr("Parameter"), kSilent);
    SetIntProperty(kFileFormatKey, 1, kSilent);
    DefineEditProperties();
}

QPixmap CZV_CellTypeParameter::GetClassIcon()
{
    return zv::ClassIcon<CZV_CellTypeParameter>();
}

QString CZV_CellTypeParameter::GetDescription()
{
    return tr("This panel is used to define the expression profile for a parameter.");
}

int CZV_CellTypeParameter::Edit(bool modal, QWidget* parent)
{
    // The plain object editor: a profile is edited through its properties, not as a list.
    return CDumbObject::Edit(modal, parent);
}

// --- Children -------------------------------------------------------------------------------------

void CZV_CellTypeParameter::CreateChildren()
{
    CSmartObject::CreateChildren();
    if (!GetChild(kPoints)) {
        auto* points = new CZV_AllDefinitionPoints(kPoints, QString());
        points->SetStringProperty(kUserNameKey, tr("All_Def_Pts"), kSilent);
        if (!AddChild(points))
            delete points;
    }
    if (!GetChild(kOldTransform)) {
        auto* old = new CLinearTransformParam(kOldTransform);
        if (!AddChild(old))
            delete old;
    }
    if (!GetChild(kTransform)) {
        auto* transform = new CSmartTransform(kTransform, 0.0, 10000.0, 100.0, 0.0, 100.0);
        if (!AddChild(transform))
            delete transform;
    }
    if (!GetChild(kDistributions)) {
        auto* table = new CRowColumn(kDistributions, QString());
        table->SetStringProperty(kUserNameKey, QString(), kSilent);
        if (CZV_CellType* cellType = GetCellType()) {
            const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
            if (states > 0) {
                table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, states, kSilent);
                table->SetIntProperty(CRowColumn::kUsedNumberOfRowsKey, states, kSilent);
            }
        }
        if (!AddChild(table))
            delete table;
    }
    if (!GetChild(kConditions)) {
        auto* conditions = new CAllParameterConditions(kConditions, QString());
        conditions->SetStringProperty(kUserNameKey, QString(), kSilent);
        if (!AddChild(conditions))
            delete conditions;
    }
}

CZV_AllDefinitionPoints* CZV_CellTypeParameter::GetAllDefinitionPoints() const
{
    return m_keptPoints.Find(this, kPoints);
}

CZV_ParameterDefinitionPoint* CZV_CellTypeParameter::GetDefinitionPointAt(qint32 index) const
{
    const CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    return points ? points->GetPointAt(index) : nullptr;
}

qint32 CZV_CellTypeParameter::GetPointCount() const
{
    const CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    return points ? points->GetChildCount() : 0;
}

bool CZV_CellTypeParameter::HasProfile() const
{
    return GetAllDefinitionPoints() && GetPointCount() >= 2;
}

CSmartTransform* CZV_CellTypeParameter::GetTransform() const
{
    return m_keptTransform.Find(this, kTransform);
}

CAllParameterConditions* CZV_CellTypeParameter::GetAllParameterConditions() const
{
    return dynamic_cast<CAllParameterConditions*>(GetChild(kConditions));
}

CRowColumn* CZV_CellTypeParameter::GetParamDistributions() const
{
    return m_keptDistributions.Find(this, kDistributions);
}

CRCGroup* CZV_CellTypeParameter::GetSmoothParamSurface() const
{
    const CRowColumn* table = GetParamDistributions();
    return table ? m_keptSurface.Find(table, kSmoothSurface) : nullptr;
}

CRCGroup* CZV_CellTypeParameter::GetIntegerStateData() const
{
    const CRowColumn* table = GetParamDistributions();
    return table ? dynamic_cast<CRCGroup*>(table->GetChild(kIntegerData)) : nullptr;
}

CRCGroup* CZV_CellTypeParameter::GetDoubleStateData() const
{
    const CRowColumn* table = GetParamDistributions();
    return table ? dynamic_cast<CRCGroup*>(table->GetChild(kDoubleData)) : nullptr;
}

namespace {

qint32 GroupIndex(CRowColumn* table, const QString& name, const CCheckedChild<CDumbObject>& kept)
{
    return table && kept.Find(table, name) ? kept.Index() : -1;
}

}  // namespace

qint32 CZV_CellTypeParameter::GetSmoothSurfaceColumn() const
{
    return GroupIndex(GetParamDistributions(), kSmoothSurface, m_keptSurfaceGroup);
}

qint32 CZV_CellTypeParameter::GetIntegerStateDataColumn() const
{
    return GroupIndex(GetParamDistributions(), kIntegerData, m_keptIntegerGroup);
}

qint32 CZV_CellTypeParameter::GetDoubleStateDataColumn() const
{
    return GroupIndex(GetParamDistributions(), kDoubleData, m_keptDoubleGroup);
}

quint8*** CZV_CellTypeParameter::LockDistributions(qint32* error)
{
    CRowColumn* table = GetParamDistributions();
    if (!table) {
        if (error)
            *error = -1;
        return nullptr;
    }
    return table->LockData(error);
}

void CZV_CellTypeParameter::UnlockDistributions()
{
    if (CRowColumn* table = GetParamDistributions())
        table->UnlockData();
}

void CZV_CellTypeParameter::AddMissingStateGroups()
{
    CRowColumn* table = GetParamDistributions();
    if (!table)
        return;
    struct Group
    {
        const QString& name;
        qint32 type;
        qint32 columns;
    };
    const Group groups[] = {{kSmoothSurface, kRealGroup, kSmoothSurfaceColumns},
                            {kIntegerData, kInt32Group, kIntegerStateColumns},
                            {kDoubleData, kRealGroup, kDoubleStateColumns}};
    for (const Group& g : groups) {
        if (table->GetChild(g.name))
            continue;
        auto* group = new CRCGroup(g.name, QString());
        group->SetStringProperty(kUserNameKey, QString(), kSilent);
        table->SetGroupType(group, g.columns, g.type);
    }
}

// --- Links ----------------------------------------------------------------------------------------

CZV_CellType* CZV_CellTypeParameter::GetCellType() const
{
    if (!m_cellType) {
        CDataTransfer packet;
        if (const_cast<CZV_CellTypeParameter*>(this)->SendRequest(CZV_CellType::s_commandBase, &packet)) {
            if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
                m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
        }
    }
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

CSmartObject* CZV_CellTypeParameter::GetCellTypeMap() const
{
    return CZV_ModelDocumentMarks::FindModel(const_cast<CZV_CellTypeParameter*>(this));
}

CAllCommonParameters* CZV_CellTypeParameter::GetParameterDatabase() const
{
    CZV_CellType* cellType = GetCellType();
    return cellType ? cellType->GetParameterDatabase() : nullptr;
}

CCommonParameter* CZV_CellTypeParameter::FindDatabaseParameter(bool warn)
{
    if (CAllCommonParameters* database = GetCellType() ? GetParameterDatabase() : nullptr) {
        if (CCommonParameter* entry = database->FindParameter(GetStringProperty(kLookupParamNameKey)))
            return entry;
    }
    if (warn)
        CPromptService::Warning(GetMainWindow(), QCoreApplication::translate("QObject", "Parameter Database Warning"),
                                QCoreApplication::translate("QObject", "No matching database parameter found: ")
                                    + GetName(),
                                CPromptService::Ok);
    return nullptr;
}

QString CZV_CellTypeParameter::GetAbbreviation()
{
    const QString own = GetStringProperty(kParameterAbbreviationKey);
    if (!own.isEmpty())
        return own;
    CCommonParameter* entry = FindDatabaseParameter(false);
    if (!entry)
        return own;
    QString abbreviation = entry->GetStringProperty(CCommonParameter::kAbbreviationKey);
    if (abbreviation.isEmpty()) {
        entry->MakeAbbreviation();
        abbreviation = entry->GetStringProperty(CCommonParameter::kAbbreviationKey);
    }
    return abbreviation;
}

void CZV_CellTypeParameter::ResetValueStatistics()
{
    CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    for (CDumbObject* point : points ? points->GetChildren() : QList<CDumbObject*>()) {
        const CSmartObject* tree = AsTree(point);
        for (CDumbObject* child : tree ? tree->GetChildren() : QList<CDumbObject*>()) {
            if (auto* value = dynamic_cast<CZV_Value*>(child))
                value->ResetStatistics();
        }
    }
}

void CZV_CellTypeParameter::ClearGraphHandles()
{
    // The profile graph rebuilds its definition-point handles from the points when it is told
    // to; without a graph there is nothing to rebuild.
    if (!m_graph)
        return;
    QMetaObject::invokeMethod(m_graph, "ClearDefinitionPointObjects");
}

// --- Script commands ------------------------------------------------------------------------------

void CZV_CellTypeParameter::DoGetParameterGraph(CDataTransfer* packet)
{
    auto* graph = dynamic_cast<CCommonInterface*>(m_graph);
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(graph));
}

void CZV_CellTypeParameter::DoUpdateDragDefinitionPoints(CDataTransfer* /*packet*/)
{
    ClearGraphHandles();
}

// --- Messages and requests ------------------------------------------------------------------------

bool CZV_CellTypeParameter::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter,
                                           CDataTransfer* packet)
{
    if (id == CZV_Value::ESTIMATE_CHANGED) {
        // The phenotype texts of this and the linked profiles follow the points' estimates.
        UpdatePhenotype();
        const qint32 linked = CountLinkedConstantProfiles();
        for (qint32 i = 0; i < linked; ++i)
            if (CZV_CellTypeParameter* other = FindLinkedConstantProfile(i))
                other->UpdatePhenotype();
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

bool CZV_CellTypeParameter::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == s_commandBase && packet) {
        packet->SetArg(QString::fromLatin1(kRequestEntry), ObjectAddress(this));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

void CZV_CellTypeParameter::CreateAllCommunications()
{
    m_cellType.Set(nullptr);
    GetCellType();
    if (GetRoot()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            const QString peakFinder = QStringLiteral("Peak Finder");
            for (const qint32 key : {kAutoSmoothingKey, kSmoothingBandWidthKey, kPercentNegativeThresholdKey,
                                     kMeanDifferenceRatioKey, kFitDifferenceDistanceKey, kSteeperSideFitKey,
                                     kMinPeakHeightThresholdKey, kMinStatePeakHeightThresholdKey,
                                     kMinPeakDeflectionThresholdKey})
                configuration->AddPreference(key, this, peakFinder, 1, QString(), QString(), false, QString());
            if (CConfigurationSection* graphics = configuration->GetSection(QStringLiteral("Graphics")))
                graphics->AddSubsectionSimplePreference(kMaximumTransitionKey, this, QStringLiteral("Expression Profile"),
                                                        1, true, tr("Profile"));
        }
    }
    CSmartObject::CreateAllCommunications();
    SetLinksCreated(true);
}

void CZV_CellTypeParameter::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kOpenParameterKey)
        Open(QString(), true, true);
    else if (propertyId == kSaveParameterKey)
        Save(QString(), true, true, true);
    else
        CSmartObject::OnActionProperty(propertyId);
}

// --- Copying, adding ------------------------------------------------------------------------------

void CZV_CellTypeParameter::CopyFrom(CDumbObject* source)
{
    if (auto* entry = dynamic_cast<CCommonParameter*>(source)) {
        const QString lookup = entry->GetStringProperty(CCommonParameter::kLookupParamNameKey);
        if (CSmartObject* parent = GetParentObject())
            parent->RenameChild(this, lookup);
        else
            SetStringProperty(kNameKey, lookup, kRename);
        SetStringProperty(kUserNameKey, entry->GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
        SetStringProperty(kDescriptionKey, entry->GetStringProperty(kDescriptionKey), kNotifyWhenKeyNotifies);
        SetUIntProperty(kParameterColorKey, entry->GetUIntProperty(CCommonParameter::kCPColorKey), kNotifyWhenKeyNotifies);
        SetStringProperty(kParameterAbbreviationKey, entry->GetStringProperty(CCommonParameter::kAbbreviationKey),
                          kNotifyWhenKeyNotifies);
        SetStringProperty(kLookupParamNameKey, lookup, kNotifyWhenKeyNotifies);
        SetBoolProperty(kHasValidStatsKey, false, kNotifyWhenKeyNotifies);
        const CSmartTransform* transform = entry->GetNewLinearTransform();
        const bool logLike = transform && transform->GetIntProperty(CSmartTransform::kTransformTypeKey) != 0;
        SetBoolProperty(kLogLikeKey, logLike, kNotifyWhenKeyNotifies);
        SetDoubleProperty(kLineSpreadValueKey,
                          entry->GetDoubleProperty(logLike ? CCommonParameter::kSDForLogKey : CCommonParameter::kCVForLinearKey),
                          kNotifyWhenKeyNotifies);
        return;
    }
    if (dynamic_cast<CZV_CellTypeParameter*>(source)) {
        CSmartObject::CopyFrom(source);
        SetBoolProperty(kHasValidStatsKey, false, kNotifyWhenKeyNotifies);
    }
}

void CZV_CellTypeParameter::OnFinishAdd()
{
    CSmartObject::OnFinishAdd();
    CCommonParameter* entry = FindDatabaseParameter(false);
    AddMissingStateGroups();
    if (entry && !CArchive::IsArchiveActive()) {
        if (CSmartTransform* transform = GetTransform()) {
            if (CSmartTransform* source = entry->GetNewLinearTransform())
                transform->CopyTransform(source);
        }
    }
    // The profile that was selected when it was stored is shown on its cell type's page again.
    if (GetBoolProperty(kParameterSelectedKey))
        if (CZV_CellType* cellType = GetCellType())
            cellType->ShowParameterProperties(this);
}

void CZV_CellTypeParameter::PrepareEditProperties(CEditProperties* dialog)
{
    CSmartObject::PrepareEditProperties(dialog);
    if (dialog) {
        dialog->SetShowOpen(true);
        dialog->SetShowSave(true);
    }
}

// --- Archive --------------------------------------------------------------------------------------

void CZV_CellTypeParameter::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsStoring()) {
        CCommonParameter* entry = FindDatabaseParameter(false);
        CAllParameterConditions* own = GetAllParameterConditions();
        if (entry && own && GetCellTypeMap()) {
            // Conditions that are already a copy of the entry's stay as they are.
            if (CAllParameterConditions* theirs = entry->GetConditions();
                theirs && !zv::treecopy::HoldsCopyOf(own, theirs, zv::treecopy::Target::Kept)) {
                own->RemoveChildren(false);
                own->CopyFrom(theirs);
            }
        }
        if (auto* graph = dynamic_cast<CDumbObject*>(m_graph); graph && graph->GetName() != GetName()) {
            if (CSmartObject* parent = graph->GetParentObject())
                parent->RenameChild(graph, GetName());
            else
                graph->SetStringProperty(kNameKey, GetName(), kRename);
        }
    } else if (CZV_AllDefinitionPoints* points = GetAllDefinitionPoints()) {
        points->RemoveChildren(false);
    }
}

void CZV_CellTypeParameter::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    if (CRCGroup* group = GetIntegerStateData())
        group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, kIntegerStateColumns, kNotifyWhenKeyNotifies);
    if (CRCGroup* group = GetDoubleStateData())
        group->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, kDoubleStateColumns, kNotifyWhenKeyNotifies);
    if (GetStringProperty(kLookupParamNameKey).isEmpty())
        SetStringProperty(kLookupParamNameKey, MakeShortLongParameterName(GetName(), QString(), QString()),
                          kNotifyWhenKeyNotifies);
    const qint32 type = GetIntProperty(kProfileTypeKey);
    if ((type >= 9 && type <= 12) || type == 32)
        SetBoolProperty(kParameterInterpolateKey, false, kNotifyWhenKeyNotifies);
    SetIntProperty(kFileFormatKey, 1, kSilent);
    ClearGraphHandles();
    if (GetName() != GetStringProperty(kLookupParamNameKey)) {
        if (CZV_ModelDocumentMarks* marks = CZV_ModelDocumentMarks::Find(this))
            marks->MarkProfileNamesNeedRepair();
    }
}

void CZV_CellTypeParameter::OnChildrenLoaded()
{
    CSmartObject::OnChildrenLoaded();
    ClearGraphHandles();
    MarkFittablePoints();
}

void CZV_CellTypeParameter::ConvertFromVersion(quint16 storedVersion)
{
    CSmartObject::ConvertFromVersion(storedVersion);
    CSmartTransform* transform = GetTransform();
    if (storedVersion == 0 && transform) {
        if (auto* old = dynamic_cast<CLinearTransformParam*>(GetChild(kOldTransform))) {
            transform->CopyFrom(old);
            transform->ValidateSettings();
        }
    }
    if (storedVersion <= 1 && transform) {
        if (HasProperty(kFindBCoefModeKey)) {
            transform->SetBoolProperty(CSmartTransform::kAutoBKey, GetIntProperty(kFindBCoefModeKey) > 0,
                                       kNotifyWhenKeyNotifies);
            RemoveProperty(kFindBCoefModeKey);
        }
        if (HasProperty(kFindMinLinearRangeModeKey)) {
            if (GetIntProperty(kFindMinLinearRangeModeKey) > 0)
                transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, 1, kNotifyWhenKeyNotifies);
            RemoveProperty(kFindMinLinearRangeModeKey);
        }
    }
}
