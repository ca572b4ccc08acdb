#include "StateModel/Graphs/ZV_QuickEditMode.h"

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

CZV_QuickEditMode::CZV_QuickEditMode(CZV_CellTypeParameter* profile) : CCanvasActionMode(QStringLiteral("Edit Properties"))
{
    m_actsAtOnce = true;
    m_profile.Set(profile);
}

bool CZV_QuickEditMode::HandleMousePress(QMouseEvent* /*event*/)
{
    if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get()))
        profile->EditCommonProperties();
    ReturnToDefaultMode();
    return true;
}
