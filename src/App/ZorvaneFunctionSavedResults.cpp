// The choice between a result saved earlier and a new analysis, offered just before the level's
// script runs for a file.
#include "App/ZorvaneFunction.h"

#include "Utilities/ScriptQuoting.h"
#include "batchsystem/BatchToolBar.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CDesktopLinks.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QFileInfo>

namespace {

const QString kIndent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");

QString Folder(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

// Whether the batch tool bar steps through the batch by hand: the choice is never offered while it
// advances by itself.
bool SteppedByHand(const CDumbObject* toolBar)
{
    const auto* bar = dynamic_cast<const CBatchToolBar*>(toolBar);
    return bar && !bar->IsAutoAdvancing();
}

}  // namespace

QString CZorvaneFunction::SavedDocumentPath(const QString& dataFileName) const
{
    CZV_MethodManager* manager = GetMethodManager();
    const QString method = manager ? Folder(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey))
                                   : QString();
    return Folder(method + GetFittedModelsFolderName()) + dataFileName + QStringLiteral(".zv");
}

QString CZorvaneFunction::SavedReportPath(const QString& dataFileName) const
{
    CZV_MethodManager* manager = GetMethodManager();
    const QString method = manager ? Folder(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey))
                                   : QString();
    return Folder(method + GetPdfReportsFolderName()) + dataFileName + QStringLiteral("_Report.pdf");
}

bool CZorvaneFunction::OfferSavedResults(CSmartObject* item)
{
    if (!item)
        return true;
    auto* window = dynamic_cast<CSmartMainWindow*>(GetMainWindow());
    const CDumbObject* toolBar = window ? window->GetChild(QStringLiteral("File Batch Toolbar")) : nullptr;
    if (!toolBar || !SteppedByHand(toolBar))
        return true;
    auto* selected = dynamic_cast<CSmartObject*>(item->GetChild(QStringLiteral("SelectedInformation")));
    const CDumbObject* fileName = selected ? selected->GetChild(QStringLiteral("FileName:File Attribs")) : nullptr;
    if (!fileName)
        return true;
    return OfferSavedResultsOf(fileName->GetStringProperty(kValueKey));
}

bool CZorvaneFunction::OfferSavedResultsOf(const QString& dataFileName)
{
    const QString document = SavedDocumentPath(dataFileName);
    const QString report = SavedReportPath(dataFileName);
    // A folder that cannot be read holds no saved result.
    const bool hasDocument = QFileInfo(document).isFile();
    const bool hasReport = QFileInfo(report).isFile();
    if (!hasDocument && !hasReport)
        return true;

    QString text;
    if (hasDocument && hasReport)
        text = tr("<b>There is a saved PDF report and analysis document for this file.</b><br><br>");
    else if (hasDocument)
        text = tr("<b>There is a saved analysis document for this file.</b><br><br>");
    else
        text = tr("<b>There is a saved PDF for this file.</b><br><br>");
    text += tr("Please choose:<br>");
    if (hasReport)
        text += kIndent + QStringLiteral("<b>Open PDF</b> to open the PDF report<br>");
    if (hasDocument)
        text += kIndent + QStringLiteral("<b>Open ZV</b> to read the saved analysis<br>");
    text += kIndent + QStringLiteral("<b>Analyze</b> to redo the analysis<br>");
    text += kIndent + QStringLiteral("<b>Cancel</b> to stop processing<br>");

    CPromptService::ButtonChoice choice;
    choice.message.text = text;
    choice.message.icon = CPromptService::Icon::Question;
    choice.message.windowIcon = QStringLiteral(":/ZorvaneNew.png");
    int openReport = -1;
    int openDocument = -1;
    if (hasReport) {
        openReport = int(choice.buttons.size());
        choice.buttons.append({tr("Open PDF"), CPromptService::ActionRole});
    }
    if (hasDocument) {
        openDocument = int(choice.buttons.size());
        choice.buttons.append({tr("Open ZV"), CPromptService::ActionRole});
    }
    const int analyze = int(choice.buttons.size());
    choice.buttons.append({tr("Analyze"), CPromptService::ActionRole});
    const int cancel = int(choice.buttons.size());
    choice.buttons.append({tr("Cancel"), CPromptService::RejectRole});
    choice.defaultIndex = hasReport ? openReport : openDocument;

    const int answer = CPromptService::Instance().ChooseButton(choice);
    if (answer == analyze)
        return true;
    // Closed without a button (Escape, the title bar) counts as Cancel.
    if (answer == cancel || answer < 0)
        return false;
    if (answer == openDocument && openDocument >= 0) {
        DelayedSubmit(QStringLiteral("OpenDocument(") + ScriptQuote(document) + QStringLiteral(");"));
        return false;
    }
    if (answer == openReport && openReport >= 0) {
        CDesktopLinks::OpenFileLink(report);
        return false;
    }
    return true;
}
