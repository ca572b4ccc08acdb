#include "StateModel/Graphs/ZV_MatchStatusMode.h"

#include "Graphics/IconCache.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtGui/QIcon>

CZV_MatchStatusMode::CZV_MatchStatusMode(CZV_CellTypeParameter* profile)
    : CCanvasActionMode(QStringLiteral("Enable Expression Profile"))
{
    m_actsAtOnce = true;
    m_profile.Set(profile);
}

bool CZV_MatchStatusMode::HandleMousePress(QMouseEvent* /*event*/)
{
    if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get())) {
        const bool matched = !profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, matched, CPropertyManager::kNotifyWhenKeyNotifies);
        setIcon(zv::ResourceIcon(CZV_CTParameterGraph::MatchStatusIconPath(
            profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey))));
    }
    ReturnToDefaultMode();
    return true;
}
