#include "StateModel/Graphs/ZV_AutoSelectProfile.h"

#include "Platform/LogCalls.h"
#include "StateModel/Graphs/ZV_CTParameterGraph.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

CZV_AutoSelectProfile::CZV_AutoSelectProfile(CZV_CellTypeParameter* profile, CZV_CTParameterGraph* graph)
    : CCanvasActionMode(QStringLiteral("AutoSelect")), m_graph(graph)
{
    m_actsAtOnce = true;
    m_profile.Set(profile);
}

bool CZV_AutoSelectProfile::HandleMousePress(QMouseEvent* /*event*/)
{
    auto* profile = dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
    CZV_CTParameterGraph* graph = m_graph;
    if (!profile || !graph)
        return false;
    ReturnToDefaultMode();
    const qint32 type = profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey);
    QMenu menu(graph);
    QAction* clear = type != 0 ? menu.addAction(tr("Clear Profile")) : nullptr;
    for (const QString& suggestion : profile->GetProfileChoices()) {
        qint32 peak = 0;
        if (profile->ParseProfileTypeKeyword(suggestion, peak) != type)
            menu.addAction(suggestion);
    }
    menu.addSeparator();
    QMenu* manual = menu.addMenu(tr("Manually Choose Expression Profile..."));
    manual->setStatusTip(tr("Choose the desired expression profile."));
    for (const QString& name : CZV_CellTypeParameter::EditorProfileTypeNames())
        manual->addAction(name);
    QAction* links = nullptr;
    if (type == 0 || type == 1) {
        menu.addSeparator();
        links = menu.addAction(tr("Profile Links..."));
    }
    QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, QCursor::pos());
    if (!chosen)
        return true;
    LogNameValue(QStringLiteral("CT Param Graph Action"),
                 profile->GetStringProperty(CDumbObject::kUserNameKey) + QLatin1Char(':') + chosen->text(), kLogBasic);
    const zv::profilefit::BusySection busy(profile);
    if (chosen == clear) {
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    } else if (chosen == links) {
        profile->ShowLinkMenu(graph);
    } else {
        CZV_CTParameterGraph::RunFittingStep(profile->GetCellTypeMap(),
                                             [&] { graph->AutoChooseParameterProfile(chosen); });
    }
    return true;
}
