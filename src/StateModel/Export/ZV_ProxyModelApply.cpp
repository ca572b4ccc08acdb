// Rebuilding the model document from a random proxy model: the protocol, the measurements of the
// first cell type in the parameter database, one cell type per proxy cell type, and each
// profile's type and points from the proxy parameter's shape code and points.
#include "StateModel/Export/ZV_ProxyModel.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ProxyModelKernels.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Transforms/CColorPalette.h"
#include "Utilities/CUtils.h"

namespace {

using C = CZV_ProxyCellType;
using P = CZV_ProxyParameter;
using Q = CZV_ProxyParamPoint;

QList<C*> ProxyCellTypes(const CZV_ProxyModel* model)
{
    QList<C*> cellTypes;
    for (CDumbObject* child : model->GetChildren()) {
        if (auto* cellType = dynamic_cast<C*>(child))
            cellTypes.append(cellType);
    }
    return cellTypes;
}

QList<P*> ProxyParameters(const C* cellType)
{
    QList<P*> parameters;
    const CSmartObject* all = cellType->GetAllParameters();
    for (CDumbObject* child : all ? all->GetChildren() : QList<CDumbObject*>()) {
        if (auto* parameter = dynamic_cast<P*>(child))
            parameters.append(parameter);
    }
    return parameters;
}

CZV_CellTypeMap* DocumentOf(CZV_ProxyModel* model)
{
    for (CSmartObject* above = model->GetParentObject(); above; above = above->GetParentObject()) {
        if (auto* manager = dynamic_cast<CZV_ProxyModelManager*>(above))
            return manager->FindCellTypeMap();
    }
    return dynamic_cast<CZV_CellTypeMap*>(CZV_ModelDocumentMarks::FindModel(model));
}

void SetPoints(CZV_CellTypeParameter* profile, const P* parameter)
{
    const CZV_AllDefinitionPoints* definitionPoints = profile->GetAllDefinitionPoints();
    const QList<CDumbObject*>& points = parameter->GetChildren();
    const qint32 pairs = std::min(qint32(points.size()), definitionPoints ? definitionPoints->GetChildCount() : 0);
    for (qint32 k = 0; k < pairs; ++k) {
        auto* point = dynamic_cast<Q*>(points[k]);
        auto* definitionPoint = dynamic_cast<CZV_ParameterDefinitionPoint*>(definitionPoints->GetChildAt(k));
        if (!point || !definitionPoint)
            continue;
        const std::pair<CZV_Value*, qint32> values[] = {{definitionPoint->GetState(), Q::kProxyStateValueKey},
                                                        {definitionPoint->GetParam(), Q::kProxyParamValueKey},
                                                        {definitionPoint->GetSD(), Q::kProxySDValueKey}};
        for (const auto& [value, key] : values) {
            if (value)
                value->SetDoubleProperty(CZV_Value::kCurrentValueKey, point->GetDoubleProperty(key),
                                         CPropertyManager::kSilent);
        }
    }
}

}  // namespace

void CZV_ProxyModel::ApplyToCellTypeMap()
{
    CZV_CellTypeMap* document = DocumentOf(this);
    const QList<C*> cellTypes = ProxyCellTypes(this);
    if (!document)
        return;
    document->InitializeMap();
    document->SetStringProperty(CZV_CellTypeMap::kProtocolNameKey, GetStringProperty(kProxyModelNameKey), kSilent);
    document->SetStringProperty(CZV_CellTypeMap::kModelAuthorKey, QStringLiteral("Random Model Creator"), kSilent);
    if (cellTypes.isEmpty())
        return;

    auto setUp = [](CZV_CellType* target, const C* cellType) {
        target->SetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey,
                               CUtils::RoundToInt(cellType->GetDoubleProperty(C::kProxyCellTypeEventsKey)), kSilent);
        target->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kSilent);
    };
    if (CZV_CellType* first = document->GetFirstCellType()) {
        first->SetUserName(cellTypes.first()->GetName(), kSilent);
        setUp(first, cellTypes.first());
    }

    CAllCommonParameters* database = document->GetParameterDatabase();
    auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette());
    if (database) {
        const QList<P*> parameters = ProxyParameters(cellTypes.first());
        for (qsizetype i = 0; i < parameters.size(); ++i) {
            const QString name = parameters[i]->GetName();
            CCommonParameter* entry = database->FindParameter(name);
            if (!entry)
                entry = database->FindOrCreateParameter(name, name);
            entry->SetBoolProperty(CCommonParameter::kLiveKey, true, kSilent);
            if (palette)
                entry->SetUIntProperty(CCommonParameter::kCPColorKey, palette->GetColor(qint32(i)), kSilent);
        }
    }
    for (qsizetype i = 1; i < cellTypes.size(); ++i) {
        if (CZV_CellType* added = document->AddNewCellType(cellTypes[i]->GetName()))
            setUp(added, cellTypes[i]);
    }

    QList<CZV_CellType*> targets;
    if (const CZV_AllCellTypes* all = document->GetAllCellTypes())
        all->CollectCellTypes(targets);
    const qsizetype count = std::min(cellTypes.size(), targets.size());
    for (qsizetype i = 0; i < count; ++i) {
        CZV_CellType* target = targets[i];
        const QList<P*> parameters = ProxyParameters(cellTypes[i]);
        document->ShowCellTypeTab(qint32(i));
        for (P* parameter : parameters) {
            CCommonParameter* entry = database ? database->FindParameter(parameter->GetName()) : nullptr;
            if (!entry)
                continue;
            entry->SetStringProperty(CCommonParameter::kLookupParamNameKey, parameter->GetName(), kSilent);
            CZV_CellTypeParameter* profile = target->AddParameterForMeasurement(parameter->GetName(), true, nullptr);
            if (!profile)
                continue;
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, kSilent);
            profile->CallGraph("UpdateMatchStatusIcon");
        }
        target->RefreshPageHeader();
        CZV_AllCellTypeParameters* profiles = target->GetAllCellTypeParameters();
        for (qsizetype j = 0; j < parameters.size() && profiles; ++j) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->GetChildAt(qint32(j)));
            if (!profile)
                continue;
            profiles->OrganizeParameterGraphs(profile);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey,
                                    zv::proxy::ProfileTypeOfShapeCode(
                                        parameters[j]->GetIntProperty(P::kProxyParameterTypeKey)),
                                    kNotifyAlways);
            SetPoints(profile, parameters[j]);
        }
    }
}
