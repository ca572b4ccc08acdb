#include "StateModel/Export/ZV_ProxyModel.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_ProxyModel, CSmartObject);
ZV_REGISTER_CLASS(CZV_ProxyCellType, CSmartObject);
ZV_REGISTER_CLASS(CZV_ProxyAllParameters, CSmartObject);
ZV_REGISTER_CLASS(CZV_ProxyParameter, CSmartObject);
ZV_REGISTER_CLASS(CZV_ProxyParamPoint, CDumbObject);
ZV_REGISTER_CLASS(CZV_ProxyAllZones, CSmartObject);
ZV_REGISTER_CLASS(CZV_ProxyZone, CSmartObject);

using Model = CZV_ProxyModel;
using CellType = CZV_ProxyCellType;
using Parameter = CZV_ProxyParameter;
using Point = CZV_ProxyParamPoint;
using Zone = CZV_ProxyZone;

ZV_REGISTER_PROPERTY_KEY(Model::kProxyModelNameKey, "ProxyModelName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Model::kProxyModelEventsKey, "ProxyModelEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Model::kProxyModelRCScoreKey, "ProxyModelRCScore", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Model::kProxyModelRCScoreExplanationKey, "ProxyModelRCScoreExplanation", PropertyType::Text,
                         QString());

ZV_REGISTER_PROPERTY_KEY(CellType::kProxyCellTypeEventsKey, "ProxyCellTypeEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CellType::kProxyCellTypeEventsSDKey, "ProxyCellTypeEventsSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CellType::kProxyCellTypeEventsLowKey, "ProxyCellTypeEventsLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CellType::kProxyCellTypeEventsHighKey, "ProxyCellTypeEventsHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CellType::kProxyCellTypeEnableKey, "ProxyCellTypeEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CellType::kProxyExclusionProbabilityKey, "ProxyExclusionProbability", PropertyType::Real,
                         0.01);
ZV_REGISTER_PROPERTY_KEY(CellType::kProxyStateResolutionKey, "ProxyStateResolution", PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(CellType::kProxyCellTypeRCScoreKey, "ProxyCellTypeRCScore", PropertyType::Real, 0.0);

ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZonePercentKey, "ProxyZonePercent", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZonePercentSDKey, "ProxyZonePercentSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyPercentLowKey, "ProxyPercentLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyPercentHighKey, "ProxyPercentHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZoneColorKey, "ProxyZoneColor", PropertyType::Colour, quint32(0xFF000000u));
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZoneStartNameKey, "ProxyZoneStartName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZoneStartPathKey, "ProxyZoneStartPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZoneStartValueKey, "ProxyZoneStartValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZoneEndNameKey, "ProxyZoneEndName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZoneEndPathKey, "ProxyZoneEndPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Zone::kProxyZoneEndValueKey, "ProxyZoneEndValue", PropertyType::Real, 0.0);

ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyParameterTypeKey, "ProxyParameterType", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyEnableParameterKey, "ProxyEnableParameter", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyMatchStatusKey, "ProxyMatchStatus", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyUseForClassifyingKey, "ProxyUseForClassifying", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyUseForEnrichingKey, "ProxyUseForEnriching", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyLockFitKey, "ProxyLockFit", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyBranchedKey, "ProxyBranched", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyParameterColorKey, "ProxyParameterColor", PropertyType::Colour,
                         quint32(0xFF000000u));
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyLookupParamNameKey, "ProxyLookupParamName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Parameter::kProxyParameterRCScoreKey, "ProxyParameterRCScore", PropertyType::Real, 0.0);

ZV_REGISTER_PROPERTY_KEY(Point::kProxyStateValueKey, "ProxyStateValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyParamValueKey, "ProxyParamValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxySDValueKey, "ProxySDValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyEstStateValueKey, "ProxyEstStateValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyEstParamValueKey, "ProxyEstParamValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyEstSDValueKey, "ProxyEstSDValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyStateValueSDKey, "ProxyStateValueSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyParamValueSDKey, "ProxyParamValueSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxySDValueSDKey, "ProxySDValueSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyEstimateStateKey, "ProxyEstimateState", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyFitStatusStateKey, "ProxyFitStatusState", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyEstimateParamKey, "ProxyEstimateParam", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyFitStatusParamKey, "ProxyFitStatusParam", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyEstimateSDKey, "ProxyEstimateSD", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Point::kProxyFitStatusSDKey, "ProxyFitStatusSD", PropertyType::Switch, true);

// --- The model ----------------------------------------------------------------------------------

CZV_ProxyModel::CZV_ProxyModel() { InitProxyModel(); }

CZV_ProxyModel::CZV_ProxyModel(const QString& name, const QString& description) : CSmartObject(name, description)
{
    InitProxyModel();
}

void CZV_ProxyModel::InitProxyModel()
{
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("pzv"), kSilent);
    SetStringProperty(kFileDescriptionKey, tr("Zorvane Proxy Model"), kSilent);
    SetIntProperty(kFileFormatKey, 0, kSilent);
    m_transitionCount = 0;
    m_interactive = true;
    m_widestTransition = 20.0;
}

QPixmap CZV_ProxyModel::GetClassIcon() { return zv::ClassIcon<CZV_ProxyModel>(); }

// --- A cell type --------------------------------------------------------------------------------

void CZV_ProxyCellType::CreateChildren()
{
    CSmartObject::CreateChildren();
    AddChild(new CZV_ProxyAllParameters(QStringLiteral("All_Params"), QString()));
    AddChild(new CZV_ProxyAllZones(QStringLiteral("All_Zones"), QString()));
}

namespace {

// The fixed child of that name: where the cell type made it, else wherever the name index finds
// it (averaging asks for both lists of every cell type of every member).
template <class List>
List* FixedList(const CSmartObject* cellType, qint32 position, const QString& name)
{
    CDumbObject* candidate = cellType->GetChildAt(position);
    QString spare;
    if (candidate && candidate->GetClassID() == List::s_classId && ProxyItemName(candidate, spare) == name)
        return static_cast<List*>(candidate);
    return dynamic_cast<List*>(cellType->GetChild(name));
}

}  // namespace

CZV_ProxyAllParameters* CZV_ProxyCellType::GetAllParameters() const
{
    return FixedList<CZV_ProxyAllParameters>(this, 0, QStringLiteral("All_Params"));
}

CZV_ProxyAllZones* CZV_ProxyCellType::GetAllZones() const
{
    return FixedList<CZV_ProxyAllZones>(this, 1, QStringLiteral("All_Zones"));
}

QPixmap CZV_ProxyCellType::GetClassIcon() { return zv::ClassIcon<CZV_ProxyCellType>(); }
QPixmap CZV_ProxyAllParameters::GetClassIcon() { return zv::ClassIcon<CZV_ProxyAllParameters>(); }
QPixmap CZV_ProxyAllZones::GetClassIcon() { return zv::ClassIcon<CZV_ProxyAllZones>(); }
QPixmap CZV_ProxyZone::GetClassIcon() { return zv::ClassIcon<CZV_ProxyZone>(); }

// --- A parameter --------------------------------------------------------------------------------

void CZV_ProxyParameter::TakeTransform(CSmartTransform* source)
{
    if (!source)
        return;
    // The copy updates the transformation itself.
    m_transform.CopySettingsFrom(source);
}

void CZV_ProxyParameter::SerializeExtraData(CArchive& archive)
{
    CSmartObject::SerializeExtraData(archive);
    // The points' intensities and spreads are in this transform's display units: a model read
    // back without it would rebuild its profiles on the default scale.
    m_transform.SerializeProperties(archive);
    if (archive.IsLoading())
        m_transform.UpdateTransformation();
}

QPixmap CZV_ProxyParameter::GetClassIcon() { return zv::ClassIcon<CZV_ProxyParameter>(); }

// --- A point ------------------------------------------------------------------------------------

CZV_ProxyParamPoint::CZV_ProxyParamPoint() { InitParamPoint(); }

CZV_ProxyParamPoint::CZV_ProxyParamPoint(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    InitParamPoint();
}

void CZV_ProxyParamPoint::InitParamPoint()
{
    m_state = {};
    m_param = {};
    m_sd = {};
    ClearProperties();
    for (const qint32 key : {kProxyStateValueKey, kProxyParamValueKey, kProxySDValueKey, kProxyEstStateValueKey,
                             kProxyEstParamValueKey, kProxyEstSDValueKey, kProxyStateValueSDKey, kProxyParamValueSDKey,
                             kProxySDValueSDKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
}

QPixmap CZV_ProxyParamPoint::GetClassIcon() { return zv::ClassIcon<CZV_ProxyParamPoint>(); }
