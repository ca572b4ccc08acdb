#include "StateModel/Graphs/ZV_EstimationMode.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

CZV_EstimationMode::CZV_EstimationMode(CZV_CellTypeParameter* profile, qint32 kind)
    : CCanvasActionMode(QStringLiteral("AutoAnalyzeParam")), m_kind(kind)
{
    m_actsAtOnce = true;
    m_profile.Set(profile);
}

bool CZV_EstimationMode::HandleMousePress(QMouseEvent* /*event*/)
{
    ReturnToDefaultMode();
    auto* profile = dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
    if (!profile)
        return true;
    CSmartObject* model = profile->GetCellTypeMap();
    CZV_CellType* cellType = profile->GetCellType();
    if (!model || !cellType)
        return false;
    const QString script = QStringLiteral("bState = SetAllowSubmitRecursion(0); ")
                           + CZV_CTParameterGraph::ProfileScriptHead(cellType->GetName(), profile->GetName())
                           + QStringLiteral(" param.EstimatePointValues(%1); SetAllowSubmitRecursion(bState);").arg(m_kind);
    CZV_CTParameterGraph::RunFittingStep(model, [&] { profile->Submit(script); });
    return true;
}
