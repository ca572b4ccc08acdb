// Random proxy models: the tree side of the generation.  The arithmetic is in ProxyModelRandom.h;
// every value it draws comes from the shared uniform generator, in the order the tree is built.

#include "StateModel/Export/ProxyModelRandom.h"
#include "StateModel/Export/ZV_ProxyModel.h"

#include "mathematics/CNRPlus.h"

namespace {

double SharedUniform() { return double(CNRPlus::UniformRandom()); }

const zv::proxy::UniformDraw& SharedDraw()
{
    static const zv::proxy::UniformDraw draw = &SharedUniform;
    return draw;
}

}  // namespace

QString MakeRandomProxyModelName(qint32 cellTypes, qint32 parameters)
{
    return zv::proxy::RandomModelName(cellTypes, parameters, zv::proxy::RandomModelSeedSourceInstance().now());
}

bool CreateRandomProxyModel(CZV_ProxyModel* model, qint32 cellTypes, qint32 transitions, qint32 parameters,
                            qint32 events, const QString& folderPath, bool interactive)
{
    if (!model)
        return false;
    model->m_transitionCount = transitions;
    model->m_interactive = interactive;
    if (cellTypes < 1 || transitions < 1 || parameters < 1 || events < 1)
        return false;

    model->SetIntProperty(CZV_ProxyModel::kProxyModelEventsKey, events, CDumbObject::kSilent);
    model->SetStringProperty(CSmartObject::kFilePathKey, folderPath, CDumbObject::kSilent);
    // The first numerical-routines object anywhere seeds the shared state from the clock; made
    // here, before the seed, it cannot do so halfway through the model.
    const CNRPlus numerics;
    zv::proxy::RandomModelSeedSource& source = zv::proxy::RandomModelSeedSourceInstance();
    CNRPlus::SetRandomSeed(zv::proxy::RandomModelSeed(source.now(), source.randomValue()));
    model->SetStringProperty(CZV_ProxyModel::kProxyModelNameKey, MakeRandomProxyModelName(cellTypes, parameters),
                             CDumbObject::kSilent);
    model->RemoveChildren(true);

    zv::proxy::EventShares shares(cellTypes, events);
    for (qint32 i = 0; i < cellTypes; ++i) {
        const qint64 share = shares.Next(i, SharedDraw());
        auto* cellType = new CZV_ProxyCellType(QStringLiteral("Synth%1").arg(i + 1), QString());
        model->AddChild(cellType);
        cellType->CreateRandomCellType(qint32(share), model->m_transitionCount, parameters,
                                       model->m_widestTransition);
    }
    return true;
}

void CZV_ProxyCellType::CreateRandomCellType(qint32 events, qint32 transitions, qint32 parameters,
                                             double widestTransition)
{
    SetDoubleProperty(kProxyCellTypeEventsKey, events, kSilent);
    m_transitions = zv::proxy::DrawTransitions(transitions, SharedDraw());
    CreateRandomParameters(parameters, widestTransition);
}

void CZV_ProxyCellType::CreateRandomParameters(qint32 parameters, double widestTransition)
{
    CZV_ProxyAllParameters* list = GetAllParameters();
    if (!list)
        return;
    list->RemoveChildren(true);
    for (qint32 i = 0; i < parameters; ++i) {
        auto* parameter = new CZV_ProxyParameter(QStringLiteral("Param%1").arg(i + 1), QString());
        list->AddChild(parameter);
        parameter->m_index = i;
        parameter->m_cellTypeTransitions = m_transitions;
        parameter->m_transitionCount = qint32(m_transitions.size());
        parameter->m_parameterCount = parameters;
        parameter->m_widestTransition = widestTransition;
        parameter->ChooseRandomShape();
        parameter->ChooseRandomTransitions();
        parameter->CreateRandomPoints();
    }
}

void CZV_ProxyParameter::ChooseRandomShape()
{
    m_normalisedWeights = zv::proxy::ShapeWeightList(m_shapeWeights, m_transitionCount, m_parameterCount);
    // The pick takes its one value from the drawing generator itself: the weighted-pick routine's
    // second generator keeps its shuffle table through a reseed, so one seed would not give one
    // model.
    m_shapeCode = m_index == 0 ? 1
                               : CNRPlus::IndexAtCumulativeFraction(SharedUniform(), m_normalisedWeights.constData(),
                                                                    int(m_normalisedWeights.size()), nullptr);
    SetIntProperty(kProxyParameterTypeKey, m_shapeCode, kSilent);
}

void CZV_ProxyParameter::ChooseRandomTransitions()
{
    const QList<qint32> chosen = zv::proxy::DrawTransitionIndices(zv::proxy::LevelChangesOfShape(m_shapeCode),
                                                                  m_transitionCount, SharedDraw());
    m_transitions.clear();
    for (qint32 index : chosen) {
        if (index >= 0 && index < m_cellTypeTransitions.size())
            m_transitions.append(m_cellTypeTransitions[index]);
    }
}

void CZV_ProxyParameter::CreateRandomPoints()
{
    RemoveChildren(true);
    m_pointCount = zv::proxy::PointCountOfShape(m_shapeCode);
    CZV_ProxyParamPoint* previous = nullptr;
    for (qint32 i = 0; i < m_pointCount; ++i) {
        auto* point = new CZV_ProxyParamPoint(QStringLiteral("Point%1").arg(i), QString());
        AddChild(point);
        point->SetRandomValues(i, m_shapeCode, m_pointCount, previous, m_transitions, m_widestTransition);
        previous = point;
    }
}

void CZV_ProxyParamPoint::SetRandomValues(qint32 index, qint32 shape, qint32 pointCount,
                                          const CZV_ProxyParamPoint* previous, const QList<double>& transitions,
                                          double widestTransition)
{
    zv::proxy::PointValues before;
    if (previous) {
        before.state = previous->GetDoubleProperty(kProxyStateValueKey);
        before.intensity = previous->GetDoubleProperty(kProxyParamValueKey);
        before.spread = previous->GetDoubleProperty(kProxySDValueKey);
    }
    const zv::proxy::PointValues values = zv::proxy::DrawPointValues(
        index, shape, pointCount, previous ? &before : nullptr, transitions, widestTransition, SharedDraw());
    SetDoubleProperty(kProxyStateValueKey, values.state, kSilent);
    SetDoubleProperty(kProxyParamValueKey, values.intensity, kSilent);
    SetDoubleProperty(kProxySDValueKey, values.spread, kSilent);
}
