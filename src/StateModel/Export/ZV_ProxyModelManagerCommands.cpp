// The manager's script commands: the snapshot of the model document written as a ".pzv" file,
// a file read into group 0, and the estimates of a later fit stored and scored.
#include "StateModel/Export/ZV_ProxyModelManager.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ProxyModelKernels.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CPromptService.h"

namespace {

const QVariant* Arg(const CDataTransfer* packet, int number)
{
    return packet->GetArg(CDataTransfer::ArgName(number));
}

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

void CopyKey(CPropertyManager* to, qint32 toKey, const CPropertyManager* from, qint32 fromKey)
{
    to->SetVariantProperty(toKey, from->GetVariantProperty(fromKey), CPropertyManager::kSilent);
}

void CopyValue(CZV_ProxyParamPoint* point, const CZV_Value* value, qint32 valueKey, qint32 estimateKey, qint32 fitKey)
{
    if (!value)
        return;
    CopyKey(point, valueKey, value, CZV_Value::kCurrentValueKey);
    CopyKey(point, estimateKey, value, CZV_Value::kEstimateFromClosestPeakKey);
    CopyKey(point, fitKey, value, CZV_Value::kFitStatusKey);
}

template <class Child>
QList<Child*> ChildrenOf(const CSmartObject* list)
{
    QList<Child*> children;
    for (CDumbObject* child : list ? list->GetChildren() : QList<CDumbObject*>()) {
        if (auto* typed = dynamic_cast<Child*>(child))
            children.append(typed);
    }
    return children;
}

QList<CZV_CellType*> CellTypesOf(const CZV_CellTypeMap* document)
{
    QList<CZV_CellType*> cellTypes;
    if (const CZV_AllCellTypes* all = document ? document->GetAllCellTypes() : nullptr)
        all->CollectCellTypes(cellTypes);
    return cellTypes;
}

}  // namespace

// --- The snapshot -------------------------------------------------------------------------------

CZV_ProxyModel* CZV_ProxyModelManager::TakeSnapshot(const QString& objectName)
{
    auto* model = new CZV_ProxyModel(objectName, QString());
    CZV_CellTypeMap* document = FindCellTypeMap();
    if (!document)
        return model;
    using M = CZV_CellTypeMap;
    model->SetIntProperty(CZV_ProxyModel::kProxyModelEventsKey, document->GetIntProperty(M::kTotalAnalyzedEventsKey),
                          kSilent);
    model->SetStringProperty(CZV_ProxyModel::kProxyModelNameKey, document->GetStringProperty(M::kProtocolNameKey),
                             kSilent);
    for (CZV_CellType* cellType : CellTypesOf(document)) {
        using C = CZV_ProxyCellType;
        auto* proxy = new C(cellType->GetName(), QString());
        model->AddChild(proxy);
        proxy->SetDoubleProperty(C::kProxyCellTypeEventsKey, double(cellType->GetEventCount()), kSilent);
        CopyKey(proxy, C::kProxyCellTypeEnableKey, cellType, CZV_CellType::kCellTypeEnableKey);
        CopyKey(proxy, C::kProxyExclusionProbabilityKey, cellType, CZV_CellType::kExclusionProbabilityKey);
        CopyKey(proxy, C::kProxyStateResolutionKey, cellType, CZV_CellType::kStateResolutionKey);

        for (CZV_CellTypeZone* stage : ChildrenOf<CZV_CellTypeZone>(cellType->GetAllCellTypeZones())) {
            if (!stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
                continue;
            using Z = CZV_ProxyZone;
            using S = CZV_CellTypeZone;
            auto* zone = new Z(stage->GetName(), QString());
            proxy->GetAllZones()->AddChild(zone);
            static constexpr std::pair<qint32, qint32> kZoneKeys[] = {
                {Z::kProxyZonePercentKey, S::kZonePcntOfCellTypeEventsKey},
                {Z::kProxyZoneColorKey, S::kZoneColorKey},
                {Z::kProxyZoneStartPathKey, S::kStartDefPointPathKey},
                {Z::kProxyZoneStartNameKey, S::kStartDefPointNameKey},
                {Z::kProxyZoneStartValueKey, S::kStartStateValueKey},
                {Z::kProxyZoneEndPathKey, S::kEndDefPointPathKey},
                {Z::kProxyZoneEndNameKey, S::kEndDefPointNameKey},
                {Z::kProxyZoneEndValueKey, S::kEndStateValueKey},
            };
            for (const auto& [to, from] : kZoneKeys)
                CopyKey(zone, to, stage, from);
        }

        for (CZV_CellTypeParameter* profile : ChildrenOf<CZV_CellTypeParameter>(cellType->GetAllCellTypeParameters())) {
            using P = CZV_ProxyParameter;
            using R = CZV_CellTypeParameter;
            auto* parameter = new P(profile->GetName(), QString());
            proxy->GetAllParameters()->AddChild(parameter);
            static constexpr std::pair<qint32, qint32> kParameterKeys[] = {
                {kUserNameKey, kUserNameKey},
                {P::kProxyEnableParameterKey, R::kEnableParameterKey},
                {P::kProxyMatchStatusKey, R::kMatchStatusKey},
                {P::kProxyUseForEnrichingKey, R::kUseForEnrichingKey},
                {P::kProxyUseForClassifyingKey, R::kUseForClassifyingKey},
                {P::kProxyLockFitKey, R::kLockFitKey},
                {P::kProxyParameterColorKey, R::kParameterColorKey},
                {P::kProxyLookupParamNameKey, R::kLookupParamNameKey},
                {P::kProxyBranchedKey, R::kBranchedKey},
            };
            for (const auto& [to, from] : kParameterKeys)
                CopyKey(parameter, to, profile, from);
            parameter->SetIntProperty(P::kProxyParameterTypeKey, profile->GetIntProperty(R::kProfileTypeKey), kSilent);
            parameter->TakeTransform(profile->GetTransform());

            for (CZV_ParameterDefinitionPoint* source :
                 ChildrenOf<CZV_ParameterDefinitionPoint>(profile->GetAllDefinitionPoints())) {
                using Q = CZV_ProxyParamPoint;
                auto* point = new Q(source->GetName(), QString());
                parameter->AddChild(point);
                CopyValue(point, source->GetState(), Q::kProxyStateValueKey, Q::kProxyEstimateStateKey,
                          Q::kProxyFitStatusStateKey);
                CopyValue(point, source->GetParam(), Q::kProxyParamValueKey, Q::kProxyEstimateParamKey,
                          Q::kProxyFitStatusParamKey);
                CopyValue(point, source->GetSD(), Q::kProxySDValueKey, Q::kProxyEstimateSDKey,
                          Q::kProxyFitStatusSDKey);
            }
        }
    }
    return model;
}

// --- AddProxyModel ------------------------------------------------------------------------------

void CZV_ProxyModelManager::DoAddProxyModel(CDataTransfer* packet)
{
    const QVariant* file = Arg(packet, 1);
    const QString path = file ? file->toString() : BatchCurrentFile();
    if (path.isEmpty())
        return Fail(packet, tr("No file name given."));
    const QVariant* groupArg = Arg(packet, 3);
    const qint32 groupIndex = groupArg ? groupArg->toInt() : 0;
    if (groupIndex != 0)
        return Fail(packet, tr("Must currently be 0,  Actual value is %1").arg(groupIndex));
    const QVariant* emptyArg = Arg(packet, 4);
    const bool emptyFirst = emptyArg ? emptyArg->toBool() : true;
    const QVariant* averageArg = Arg(packet, 5);
    const bool average = averageArg ? averageArg->toBool() : false;

    if (GetChildCount() == 0)
        AddChild(new CZV_ProxyModelGroup(QStringLiteral("Group1"), QString()));
    const zv::proxy::FileName target = zv::proxy::ProxyFileName(path);
    CZV_ProxyModelGroup* group = GetGroup(0);
    if (!group)
        return Fail(packet, tr("Proxy model: %1 could not be opened.").arg(target.baseName));

    // Read first: a file that does not read leaves the group as it was, and says so to a script.
    auto* model = new CZV_ProxyModel(target.baseName, QString());
    if (!model->Open(target.path, false, true)) {
        delete model;
        const QString message = tr("Proxy model: %1 could not be opened.").arg(target.baseName);
        ShowStatusText(message);
        return Fail(packet, message);
    }
    model->SetStringProperty(kNameKey, target.baseName, kRename);
    if (emptyFirst)
        group->RemoveChildren(true);
    if (group->GetChild(target.baseName)) {
        delete model;
        return Fail(packet, tr("Proxy model: %1 already has been added").arg(target.baseName));
    }
    ShowStatusText(tr("Proxy model: %1 opened and stored.").arg(target.baseName));
    group->AddChild(model);
    if (average)
        AverageProxyModels(group);
}

// --- SaveProxyModel -----------------------------------------------------------------------------

void CZV_ProxyModelManager::DoSaveProxyModel(CDataTransfer* packet)
{
    const QVariant* file = Arg(packet, 1);
    const QString path = file ? file->toString() : BatchCurrentFile();
    if (path.isEmpty())
        return Fail(packet, tr("No file name given."));
    const QVariant* showArg = Arg(packet, 2);
    const bool show = !showArg || showArg->toString().compare(QLatin1String("SHOW"), Qt::CaseInsensitive) == 0;
    const QVariant* replaceArg = Arg(packet, 3);
    const bool replace =
        !replaceArg || replaceArg->toString().compare(QLatin1String("REPLACE"), Qt::CaseInsensitive) == 0;

    const zv::proxy::FileName target = zv::proxy::ProxyFileName(path);
    std::unique_ptr<CZV_ProxyModel> model(TakeSnapshot(target.baseName));
    // A save that failed or was cancelled also fails the command: a batch script must not go on
    // as if the file were there.
    if (!model->Save(target.path, show, replace, true)) {
        // A write that failed has shown its box, naming the file and the cause: the command carries
        // the same words on.  A cancelled dialog showed nothing: the box says the file is not saved.
        const QString failure = model->GetLastSaveFailure();
        if (!failure.isEmpty())
            return Fail(packet, failure);
        const QString message = tr("Could not save file: %1").arg(target.path);
        CPromptService::Warning(GetMainWindow(), tr("Save Error"), message);
        Fail(packet, message);
    }
}

// --- SetProxyModelEstimates ---------------------------------------------------------------------

void CZV_ProxyModelManager::DoSetProxyModelEstimates(CDataTransfer* packet)
{
    const QVariant* groupArg = Arg(packet, 1);
    const qint32 groupIndex = groupArg ? groupArg->toInt() : 0;
    CZV_ProxyModelGroup* group = groupIndex >= 0 && groupIndex < GetChildCount() ? GetGroup(groupIndex) : nullptr;
    if (!group)
        return Fail(packet, tr("Illegal group number."));
    const QVariant* modelArg = Arg(packet, 2);
    const qint32 modelIndex = modelArg ? modelArg->toInt() : 0;
    auto* model = modelIndex >= 0 && modelIndex < group->GetChildCount()
                      ? dynamic_cast<CZV_ProxyModel*>(group->GetChildAt(modelIndex))
                      : nullptr;
    if (!model)
        return Fail(packet, tr("Illegal child number."));

    // Cell types and points by position, profiles by name.
    const QList<CZV_CellType*> cellTypes = CellTypesOf(FindCellTypeMap());
    for (qsizetype i = 0; i < cellTypes.size(); ++i) {
        auto* proxy = dynamic_cast<CZV_ProxyCellType*>(model->GetChildAt(qint32(i)));
        CZV_ProxyAllParameters* parameters = proxy ? proxy->GetAllParameters() : nullptr;
        if (!parameters)
            continue;
        for (CZV_CellTypeParameter* profile :
             ChildrenOf<CZV_CellTypeParameter>(cellTypes[i]->GetAllCellTypeParameters())) {
            auto* parameter = dynamic_cast<CZV_ProxyParameter*>(parameters->GetChild(profile->GetName()));
            if (!parameter)
                continue;
            const QList<CZV_ParameterDefinitionPoint*> points =
                ChildrenOf<CZV_ParameterDefinitionPoint>(profile->GetAllDefinitionPoints());
            for (qsizetype k = 0; k < points.size(); ++k) {
                auto* point = dynamic_cast<CZV_ProxyParamPoint*>(parameter->GetChildAt(qint32(k)));
                if (!point)
                    continue;
                using Q = CZV_ProxyParamPoint;
                const std::pair<qint32, const CZV_Value*> estimates[] = {{Q::kProxyEstStateValueKey, points[k]->GetState()},
                                                                          {Q::kProxyEstParamValueKey, points[k]->GetParam()},
                                                                          {Q::kProxyEstSDValueKey, points[k]->GetSD()}};
                for (const auto& [key, value] : estimates) {
                    if (value)
                        point->SetDoubleProperty(key, value->GetCurrentValue(), kSilent);
                }
            }
        }
    }
    model->ComputeRCScore();
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation())) {
        information->AddPropertyInformation(model, CZV_ProxyModel::kProxyModelRCScoreKey, QStringLiteral("Application"),
                                            QString());
        information->AddPropertyInformation(model, CZV_ProxyModel::kProxyModelRCScoreExplanationKey,
                                            QStringLiteral("Application"), QString());
    }
    RefreshBatchCurrentFile();
}
