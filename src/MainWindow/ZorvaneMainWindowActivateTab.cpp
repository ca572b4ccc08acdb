// The window's own script command: ActivateTab("CellTypes") or ActivateTab("Report") shows that
// page of the main tab widget.

#include "MainWindow/ZorvaneMainWindow.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QCoreApplication>

ZV_REGISTER_ACTION(CZorvaneMainWindow, "ActivateTab", 0,
                   QCoreApplication::translate("CZorvaneMainWindow",
                                               "Activate the specified tab. (e.g. ActivateTab(\"CellTypes\"); )"),
                   ZV_ACTION_HANDLER(CZorvaneMainWindow, DoActivateTab));

void CZorvaneMainWindow::DoActivateTab(CDataTransfer* packet)
{
    const QVariant* argument = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    if (!argument) {
        if (packet) {
            packet->m_errorCode = 1;
            packet->m_errorMessage = tr("No tab specified for ActivateTab.");
        }
        return;
    }
    const QString name = argument->toString();
    LogNameValue(QStringLiteral("ActivateTab"), name, kLogComprehensive);
    if (name.compare(QLatin1String("CellTypes"), Qt::CaseInsensitive) == 0) {
        if (m_pMainTabWidget)
            m_pMainTabWidget->SetCurrentTabWidget(m_pCellTypesPage);
    } else if (name.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0) {
        if (m_pMainTabWidget)
            m_pMainTabWidget->SetCurrentTabWidget(m_pReportPage);
    } else {
        CPromptService::Information(this, tr("Activate Tab"), tr("No tab was specified."));
    }
}
