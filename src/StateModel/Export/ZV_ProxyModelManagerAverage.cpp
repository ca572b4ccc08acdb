// Averaging the proxy models of a group into one average model, and rebuilding the model
// document from it.  Items are matched by object name at every level through the children's name
// index, so each member's tree is walked once and each item found in constant time.
#include "StateModel/Export/ZV_ProxyModelManager.h"

#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <cmath>

namespace {

using C = CZV_ProxyCellType;
using Z = CZV_ProxyZone;
using P = CZV_ProxyParameter;
using Q = CZV_ProxyParamPoint;

void CopyKeys(CPropertyManager* to, const CPropertyManager* from, std::initializer_list<qint32> keys)
{
    for (const qint32 key : keys)
        to->SetVariantProperty(key, from->GetVariantProperty(key), CPropertyManager::kSilent);
}

// The object as the class, by its class identifier first: every item of every member passes
// through here.
template <class Child>
Child* Typed(CDumbObject* object)
{
    if (object && object->GetClassID() == Child::s_classId)
        return static_cast<Child*>(object);
    return dynamic_cast<Child*>(object);
}

// The child of the list with the name: the one at the position the member's item holds when its
// name is that (members of one layout line up), else the one the name index finds.
template <class Child>
Child* Matching(const CSmartObject* list, qint32 position, const QString& name)
{
    if (CDumbObject* candidate = list->GetChildAt(position)) {
        QString spare;
        if (ProxyItemName(candidate, spare) == name) {
            if (auto* typed = Typed<Child>(candidate))
                return typed;
        }
    }
    return Typed<Child>(list->GetChild(name));
}

// The option set of a progression plot: its "Model +/- SD" curves with definition points and Y
// statistics.
constexpr qint32 kOverlayShowDataTypeKey = zv::KeyIdOf("OverlayShowDataType");
constexpr qint32 kOverlayShowCDPsKey = zv::KeyIdOf("OverlayShowCDPs");

// The walk over the members is bound by the memory system, not by its arithmetic: every item of
// every member is an object of its own, whose block of stored values lies elsewhere again, and
// each is touched once per averaging.  So the objects of a list are asked for before their turn
// (the next cell type's, a cell type's stages and parameters, the next parameter's points), and
// the blocks of a list's items are read in one loop of independent loads before the items are
// matched one by one, so that their fetches overlap instead of following each other.

// Asks for the first lines of the object, where its stored values and its children are held.
void FetchAhead(const CDumbObject* object)
{
    const auto* at = reinterpret_cast<const char*>(object);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
    __builtin_prefetch(at + 128);
}

void FetchAhead(const QList<CDumbObject*>& objects)
{
    for (const CDumbObject* object : objects)
        FetchAhead(object);
}

// Reads the head of each object's block of stored values; the look-ups by key that follow find
// it in the cache.  The count read is kept from the optimiser, which would drop the loop.
void TouchStoredValues(const QList<CDumbObject*>& objects)
{
    qsizetype count = 0;
    for (const CDumbObject* object : objects)
        count += object->StoredValueCount();
    asm volatile("" : : "r"(count));
}

void AccumulateParameter(P* average, P* member, const CDumbObject* cellType, const QString& modelName,
                         QStringList& mismatches)
{
    const qint32 averageType = average->GetIntProperty(P::kProxyParameterTypeKey);
    const qint32 memberType = member->GetIntProperty(P::kProxyParameterTypeKey);
    if (averageType != memberType) {
        mismatches.append(QCoreApplication::translate("CZV_ProxyModelManager",
                                                      "Parameter Type Mismatch (%1 vs. %2) for Parameter: %3 for "
                                                      "CellType: %4 for Proxy Model: %5")
                              .arg(CZV_CellTypeParameter::GetProfileTypeName(averageType),
                                   CZV_CellTypeParameter::GetProfileTypeName(memberType), member->GetName(),
                                   cellType->GetName(), modelName));
        return;
    }
    const QList<CDumbObject*>& children = member->GetChildren();
    TouchStoredValues(children);
    for (qint32 position = 0; position < qint32(children.size()); ++position) {
        auto* point = Typed<Q>(children[position]);
        if (!point)
            continue;
        // The next point's name, compared in its turn, is asked for now.
        if (position + 1 < qint32(children.size())) {
            QString nextSpare;
            __builtin_prefetch(ProxyItemName(children[position + 1], nextSpare).constData());
        }
        QString spare;
        const QString& name = ProxyItemName(point, spare);
        auto* target = Matching<Q>(average, position, name);
        if (!target) {
            target = new Q(name, QString());
            average->AddChild(target);
            CopyKeys(target, point,
                     {Q::kProxyEstimateStateKey, Q::kProxyFitStatusStateKey, Q::kProxyEstimateParamKey,
                      Q::kProxyFitStatusParamKey, Q::kProxyEstimateSDKey, Q::kProxyFitStatusSDKey});
        }
        target->m_state.Add(point->GetDoubleProperty(Q::kProxyStateValueKey));
        target->m_param.Add(point->GetDoubleProperty(Q::kProxyParamValueKey));
        target->m_sd.Add(point->GetDoubleProperty(Q::kProxySDValueKey));
    }
}

void AccumulateCellType(CZV_ProxyModel* average, C* member, qint32 position, const QString& modelName,
                        QStringList& mismatches)
{
    const double events = member->GetDoubleProperty(C::kProxyCellTypeEventsKey);
    QString spare;
    auto* cellType = Matching<C>(average, position, ProxyItemName(member, spare));
    if (!cellType) {
        cellType = new C(member->GetName(), QString());
        average->AddChild(cellType);
        CopyKeys(cellType, member,
                 {CDumbObject::kUserNameKey, C::kProxyCellTypeEnableKey, C::kProxyExclusionProbabilityKey,
                  C::kProxyStateResolutionKey});
        cellType->m_events.StartWith(events);
    } else {
        cellType->m_events.Add(events);
    }

    CZV_ProxyAllZones* zones = cellType->GetAllZones();
    const CZV_ProxyAllZones* memberZones = member->GetAllZones();
    const CZV_ProxyAllParameters* memberParameters = member->GetAllParameters();
    if (memberZones)
        FetchAhead(memberZones->GetChildren());
    if (memberParameters) {
        FetchAhead(memberParameters->GetChildren());
        if (auto* first = Typed<P>(memberParameters->GetChildAt(0)))
            FetchAhead(first->GetChildren());
    }
    if (memberZones)
        TouchStoredValues(memberZones->GetChildren());
    if (memberParameters)
        TouchStoredValues(memberParameters->GetChildren());
    const qint32 zoneCount = memberZones && zones ? memberZones->GetChildCount() : 0;
    for (qint32 position = 0; position < zoneCount; ++position) {
        auto* zone = Typed<Z>(memberZones->GetChildAt(position));
        if (!zone)
            continue;
        QString spare;
        const QString& name = ProxyItemName(zone, spare);
        auto* target = Matching<Z>(zones, position, name);
        if (!target) {
            target = new Z(name, QString());
            zones->AddChild(target);
            CopyKeys(target, zone,
                     {Z::kProxyZoneColorKey, Z::kProxyZoneStartPathKey, Z::kProxyZoneStartNameKey,
                      Z::kProxyZoneStartValueKey, Z::kProxyZoneEndPathKey, Z::kProxyZoneEndNameKey,
                      Z::kProxyZoneEndValueKey});
        }
        target->m_percent.Add(zone->GetDoubleProperty(Z::kProxyZonePercentKey));
    }

    CZV_ProxyAllParameters* parameters = cellType->GetAllParameters();
    const qint32 parameterCount = memberParameters && parameters ? memberParameters->GetChildCount() : 0;
    for (qint32 position = 0; position < parameterCount; ++position) {
        auto* parameter = Typed<P>(memberParameters->GetChildAt(position));
        if (!parameter)
            continue;
        // The next parameter's points are asked for while this one's are matched.
        if (auto* next = Typed<P>(memberParameters->GetChildAt(position + 1)))
            FetchAhead(next->GetChildren());
        QString spare;
        const QString& name = ProxyItemName(parameter, spare);
        auto* target = Matching<P>(parameters, position, name);
        if (!target) {
            target = new P(name, QString());
            parameters->AddChild(target);
            CopyKeys(target, parameter,
                     {CDumbObject::kUserNameKey, P::kProxyParameterTypeKey, P::kProxyEnableParameterKey,
                      P::kProxyMatchStatusKey, P::kProxyUseForEnrichingKey, P::kProxyUseForClassifyingKey,
                      P::kProxyLockFitKey, P::kProxyParameterColorKey, P::kProxyLookupParamNameKey,
                      P::kProxyBranchedKey});
            target->TakeTransform(&parameter->GetTransform());
        }
        // The cell type's name is read only for a mismatch.
        AccumulateParameter(target, parameter, member, modelName, mismatches);
    }
}

void Evaluate(CZV_ProxyModel* average)
{
    constexpr auto kSilent = CPropertyManager::kSilent;
    for (CDumbObject* c : average->GetChildren()) {
        auto* cellType = Typed<C>(c);
        if (!cellType)
            continue;
        if (const zv::proxy::Accumulator& events = cellType->m_events; events.count > 0) {
            cellType->SetDoubleProperty(C::kProxyCellTypeEventsKey, events.Mean(), kSilent);
            cellType->SetDoubleProperty(C::kProxyCellTypeEventsSDKey, events.Spread(), kSilent);
            cellType->SetDoubleProperty(C::kProxyCellTypeEventsLowKey, events.low, kSilent);
            cellType->SetDoubleProperty(C::kProxyCellTypeEventsHighKey, events.high, kSilent);
        }
        for (CDumbObject* z : cellType->GetAllZones()->GetChildren()) {
            auto* zone = Typed<Z>(z);
            if (!zone || zone->m_percent.count <= 0)
                continue;
            zone->SetDoubleProperty(Z::kProxyZonePercentKey, zone->m_percent.Mean(), kSilent);
            zone->SetDoubleProperty(Z::kProxyZonePercentSDKey, zone->m_percent.Spread(), kSilent);
            zone->SetDoubleProperty(Z::kProxyPercentLowKey, zone->m_percent.low, kSilent);
            zone->SetDoubleProperty(Z::kProxyPercentHighKey, zone->m_percent.high, kSilent);
        }
        for (CDumbObject* p : cellType->GetAllParameters()->GetChildren()) {
            auto* parameter = Typed<P>(p);
            for (CDumbObject* q : parameter ? parameter->GetChildren() : QList<CDumbObject*>()) {
                auto* point = Typed<Q>(q);
                if (!point || point->m_state.count <= 0)
                    continue;
                point->SetDoubleProperty(Q::kProxyStateValueKey, point->m_state.Mean(), kSilent);
                point->SetDoubleProperty(Q::kProxyParamValueKey, point->m_param.Mean(), kSilent);
                point->SetDoubleProperty(Q::kProxySDValueKey, point->m_sd.Mean(), kSilent);
                point->SetDoubleProperty(Q::kProxyStateValueSDKey, point->m_state.Spread(), kSilent);
                point->SetDoubleProperty(Q::kProxyParamValueSDKey, point->m_param.Spread(), kSilent);
                point->SetDoubleProperty(Q::kProxySDValueSDKey, point->m_sd.Spread(), kSilent);
            }
        }
    }
}

void SetValue(CZV_Value* value, double current, const QVariant& estimate, const QVariant& fit)
{
    if (!value)
        return;
    value->SetDoubleProperty(CZV_Value::kCurrentValueKey, current, CPropertyManager::kSilent);
    value->SetVariantProperty(CZV_Value::kEstimateFromClosestPeakKey, estimate, CPropertyManager::kSilent);
    value->SetVariantProperty(CZV_Value::kFitStatusKey, fit, CPropertyManager::kSilent);
}

void RebuildProfile(CZV_CellType* target, P* parameter)
{
    using R = CZV_CellTypeParameter;
    constexpr auto kSilent = CPropertyManager::kSilent;
    const qint32 type = parameter->GetIntProperty(P::kProxyParameterTypeKey);
    R* profile = target->AddNamedParameter(parameter->GetName(), type);
    if (!profile)
        return;
    static constexpr std::pair<qint32, qint32> kKeys[] = {
        {CDumbObject::kUserNameKey, CDumbObject::kUserNameKey},
        {R::kEnableParameterKey, P::kProxyEnableParameterKey},
        {R::kMatchStatusKey, P::kProxyMatchStatusKey},
        {R::kUseForEnrichingKey, P::kProxyUseForEnrichingKey},
        {R::kUseForClassifyingKey, P::kProxyUseForClassifyingKey},
        {R::kLockFitKey, P::kProxyLockFitKey},
        {R::kParameterColorKey, P::kProxyParameterColorKey},
        {R::kLookupParamNameKey, P::kProxyLookupParamNameKey},
    };
    for (const auto& [to, from] : kKeys)
        profile->SetVariantProperty(to, parameter->GetVariantProperty(from), kSilent);
    if (CSmartTransform* transform = profile->GetTransform()) {
        transform->CopySettingsFrom(&parameter->GetTransform());
        transform->UpdateTransformation();
    }

    const QList<CDumbObject*>& points = parameter->GetChildren();
    if (type == 1 && !points.isEmpty()) {
        if (auto* first = Typed<Q>(points.first())) {
            const double value = first->GetDoubleProperty(Q::kProxyParamValueKey);
            const double range = std::max(std::abs(first->m_param.high - value), std::abs(value - first->m_param.low));
            profile->SetDoubleProperty(R::kEstimationRangeKey, range, kSilent);
        }
    }
    const CZV_AllDefinitionPoints* definitionPoints = profile->GetAllDefinitionPoints();
    const qint32 pairs = std::min(qint32(points.size()), definitionPoints ? definitionPoints->GetChildCount() : 0);
    for (qint32 k = 0; k < pairs; ++k) {
        auto* point = Typed<Q>(points[k]);
        auto* definitionPoint = Typed<CZV_ParameterDefinitionPoint>(definitionPoints->GetChildAt(k));
        if (!point || !definitionPoint)
            continue;
        SetValue(definitionPoint->GetState(), point->GetDoubleProperty(Q::kProxyStateValueKey),
                 point->GetVariantProperty(Q::kProxyEstimateStateKey), point->GetVariantProperty(Q::kProxyFitStatusStateKey));
        SetValue(definitionPoint->GetParam(), point->GetDoubleProperty(Q::kProxyParamValueKey),
                 point->GetVariantProperty(Q::kProxyEstimateParamKey), point->GetVariantProperty(Q::kProxyFitStatusParamKey));
        SetValue(definitionPoint->GetSD(), point->GetDoubleProperty(Q::kProxySDValueKey),
                 point->GetVariantProperty(Q::kProxyEstimateSDKey), point->GetVariantProperty(Q::kProxyFitStatusSDKey));
    }
}

void RebuildStages(CZV_CellType* target, C* cellType)
{
    using S = CZV_CellTypeZone;
    constexpr auto kSilent = CPropertyManager::kSilent;
    CZV_AllCellTypeZones* stages = target->GetAllCellTypeZones();
    if (!stages)
        return;
    stages->DeleteAllStages(true);
    // The snapshot holds every active stage, the kept first one ("Total") too: that one is
    // already in the list and is not added again (a second, renamed copy would span the whole
    // progression beside it).
    const CDumbObject* kept = stages->GetChildAt(0);
    for (CDumbObject* z : cellType->GetAllZones()->GetChildren()) {
        auto* zone = Typed<Z>(z);
        if (!zone || (kept && zone->GetName() == kept->GetName()))
            continue;
        auto* stage = new S(zone->GetName(), QString());
        stage->SetIntProperty(S::kZoneLabelPositionKey, 1, kSilent);
        static constexpr std::pair<qint32, qint32> kKeys[] = {
            {S::kStartDefPointPathKey, Z::kProxyZoneStartPathKey},
            {S::kStartDefPointNameKey, Z::kProxyZoneStartNameKey},
            {S::kStartStateValueKey, Z::kProxyZoneStartValueKey},
            {S::kEndDefPointPathKey, Z::kProxyZoneEndPathKey},
            {S::kEndStateValueKey, Z::kProxyZoneEndValueKey},
            {S::kZoneColorKey, Z::kProxyZoneColorKey},
            {S::kZoneStagePercentSDKey, Z::kProxyZonePercentSDKey},
            {S::kZoneStagePercentLowKey, Z::kProxyPercentLowKey},
            {S::kZoneStagePercentHighKey, Z::kProxyPercentHighKey},
            {S::kZonePcntOfCellTypeEventsKey, Z::kProxyZonePercentKey},
        };
        for (const auto& [to, from] : kKeys)
            stage->SetVariantProperty(to, zone->GetVariantProperty(from), kSilent);
        stage->SetEndDefPointName(zone->GetStringProperty(Z::kProxyZoneEndNameKey), kSilent);
        stages->AddChild(stage);
    }
    // The list announces its new members, so that the page's stage table lists them.
    stages->NotifyChildrenChanged();
}

void RebuildDocument(CZV_CellTypeMap* document, CZV_ProxyModel* average)
{
    constexpr auto kSilent = CPropertyManager::kSilent;
    document->InitializeMap();
    qint32 i = 0;
    for (CDumbObject* c : average->GetChildren()) {
        auto* cellType = Typed<C>(c);
        if (!cellType)
            continue;
        CZV_CellType* target = i == 0 ? document->GetFirstCellType() : document->AddNewCellType(cellType->GetName());
        ++i;
        if (!target)
            continue;
        target->SetUserName(cellType->GetName(), kSilent);
        target->SetVariantProperty(CZV_CellType::kCellTypeEnableKey, cellType->GetVariantProperty(C::kProxyCellTypeEnableKey),
                                   kSilent);
        target->SetVariantProperty(CZV_CellType::kExclusionProbabilityKey,
                                   cellType->GetVariantProperty(C::kProxyExclusionProbabilityKey), kSilent);
        target->SetVariantProperty(CZV_CellType::kStateResolutionKey,
                                   cellType->GetVariantProperty(C::kProxyStateResolutionKey), kSilent);
        target->SetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey,
                               CUtils::RoundToInt(cellType->GetDoubleProperty(C::kProxyCellTypeEventsKey)), kSilent);
        for (CDumbObject* p : cellType->GetAllParameters()->GetChildren()) {
            if (auto* parameter = Typed<P>(p))
                RebuildProfile(target, parameter);
        }
        RebuildStages(target, cellType);
        if (CSmartObject* plot = target->CreateProgressionPlot()) {
            if (CDumbObject* options = plot->FindChildByClassName(QStringLiteral("CZV_OverlayAllPlots"))) {
                options->SetIntProperty(kOverlayShowDataTypeKey, 0, CPropertyManager::kNotifyAlways);
                options->SetIntProperty(kOverlayShowCDPsKey, 2, CPropertyManager::kNotifyAlways);
            }
        }
    }
}

}  // namespace

void CZV_ProxyModelManager::AverageProxyModels(CZV_ProxyModelGroup* source)
{
    if (!source)
        return;
    if (GetChildCount() == 1)
        AddChild(new CZV_ProxyModelGroup(QStringLiteral("Group1"), QString()));
    CZV_ProxyModelGroup* target = GetGroup(1);
    if (!target || target == source)
        return;
    target->RemoveChildren(true);
    auto* average = new CZV_ProxyModel(QStringLiteral("Average"), QString());
    target->AddChild(average);
    average->SetStringProperty(CZV_ProxyModel::kProxyModelNameKey, QStringLiteral("Average Model"), kSilent);

    QStringList mismatches;
    bool folderTaken = false;
    for (CDumbObject* child : source->GetChildren()) {
        auto* member = Typed<CZV_ProxyModel>(child);
        if (!member || member->GetChildCount() == 0)
            continue;
        // The report's dialog opens beside the source files.
        if (!folderTaken) {
            average->SetStringProperty(kFilePathKey, member->GetStringProperty(kFilePathKey), kSilent);
            folderTaken = true;
        }
        const QString modelName = member->GetName();
        const QList<CDumbObject*>& cellTypes = member->GetChildren();
        for (qint32 position = 0; position < qint32(cellTypes.size()); ++position) {
            if (position + 1 < qint32(cellTypes.size()))
                FetchAhead(cellTypes[position + 1]);
            if (auto* cellType = Typed<C>(cellTypes[position]))
                AccumulateCellType(average, cellType, position, modelName, mismatches);
        }
    }
    Evaluate(average);

    if (CZV_CellTypeMap* document = FindCellTypeMap())
        RebuildDocument(document, average);
    if (!mismatches.isEmpty()) {
        QString text;
        for (const QString& line : mismatches)
            text += line + QStringLiteral("\n\r");
        CPromptService::Warning(GetMainWindow(), tr("Parameter Mismatches"), text);
    }
    average->SaveModelValues();
    Submit(QStringLiteral("SynthesizeData(50000); AnalyzeData(); "));
}
