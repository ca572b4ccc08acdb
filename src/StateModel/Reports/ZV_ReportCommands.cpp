// The report's script commands: NewReport, OpenReport, SaveReport, PrintReport, SaveReportPDF.

#include "StateModel/Reports/ZV_Report.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPrinterAccess.h"
#include "StateModel/Document/ModelDocumentPaths.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Graphics/Canvas/CanvasPageOutput.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QStatusBar>

ZV_REGISTER_ACTION(CZV_Report, "NewReport", CRegisterAction::USER, QStringLiteral("Clear the current report.  "),
                   ZV_ACTION_HANDLER(CZV_Report, DoNewReport));
ZV_REGISTER_ACTION(CZV_Report, "BuildReportEditor", CRegisterAction::INTERNAL,
                   QStringLiteral("Build the report's page editor when it does not exist yet.  "),
                   ZV_ACTION_HANDLER(CZV_Report, DoBuildReportEditor));
ZV_REGISTER_ACTION(CZV_Report, "OpenReport", CRegisterAction::USER,
                   QStringLiteral("Open a Zorvane report object into the current document.  "),
                   ZV_ACTION_HANDLER(CZV_Report, DoOpenReport));
ZV_REGISTER_ACTION(CZV_Report, "PrintReport", CRegisterAction::USER, QStringLiteral("Print the Zorvane report.  "),
                   ZV_ACTION_HANDLER(CZV_Report, DoPrintReport));
ZV_REGISTER_ACTION(CZV_Report, "SaveReport", CRegisterAction::USER, QStringLiteral("Save a Zorvane report object.  "),
                   ZV_ACTION_HANDLER(CZV_Report, DoSaveReport));
ZV_REGISTER_ACTION(CZV_Report, "SaveReportPDF", CRegisterAction::USER,
                   QStringLiteral("Save a PDF of a Zorvane report.  "), ZV_ACTION_HANDLER(CZV_Report, DoSaveReportPDF));

namespace {

using zv::modeldoc::IsPresent;
using zv::modeldoc::IsWord;

void SetReturn(CDataTransfer* packet, bool value)
{
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), value);
}

}  // namespace

void CZV_Report::ShowStatus(const QString& text)
{
    if (QStatusBar* bar = GetStatusBar())
        bar->showMessage(text);
}

bool CZV_Report::MethodFolder(const QString& subFolder, QString& folder, CDataTransfer* packet) const
{
    CZV_CellTypeMap* model = GetModel();
    CSmartObject* methods = model ? model->GetProjectManager() : nullptr;
    if (!methods) {
        zv::report::FailCommand(packet, tr("The report has no method library to find its folder in."));
        return false;
    }
    folder = zv::modeldoc::DocumentFolder(methods->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey),
                                          subFolder);
    return true;
}

bool CZV_Report::ApplyDefaultReportPath(QString& path, CDataTransfer* packet)
{
    if (!GetModel())
        return true;
    QString folder;
    if (!MethodFolder(QStringLiteral("Reports"), folder, packet))
        return false;
    path = folder + QStringLiteral("Report.zvr");
    SetStringProperty(kFilePathKey, folder, kNotifyWhenKeyNotifies);
    SetStringProperty(kFileNameKey, path, kNotifyWhenKeyNotifies);
    return true;
}

void CZV_Report::DoNewReport(CDataTransfer* /*packet*/)
{
    ResetReport();
}

void CZV_Report::DoBuildReportEditor(CDataTransfer* /*packet*/)
{
    EnsureReportCanvas();
}

void CZV_Report::DoOpenReport(CDataTransfer* packet)
{
    QString path = zv::report::CommandText(packet, 1);
    bool ask = false;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        if (!ApplyDefaultReportPath(path, packet))
            return;
        ask = true;
    }
    EnsureReportCanvas();
    SetReturn(packet, !path.isEmpty() && Open(path, ask, true));
}

void CZV_Report::DoSaveReport(CDataTransfer* packet)
{
    QString path = zv::report::CommandText(packet, 1);
    const bool given = !path.isEmpty();
    if (!given || QFileInfo::exists(path)) {
        if (!ApplyDefaultReportPath(path, packet))
            return;
    }
    // A script that names its file is not stopped by a dialog.
    SetReturn(packet, !path.isEmpty() && Save(path, !given, true, true));
}

void CZV_Report::DoPrintReport(CDataTransfer* packet)
{
    const QVariant* show = zv::report::CommandArg(packet, 1);
    bool dialog = true;
    if (IsPresent(show)) {
        const QString text = show->toString().trimmed();
        dialog = text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 && text != QLatin1String("0")
                 && text.compare(QLatin1String("NOSHOW"), Qt::CaseInsensitive) != 0;
    }
    CCanvasWidget* canvas = EnsureReportCanvas();
    SetReturn(packet, canvas && canvas->PrintCanvas(dialog, CPrinterAccess::kPaperPrinter, QString()));
}

void CZV_Report::DoSaveReportPDF(CDataTransfer* packet)
{
    if (GetStatusBar()) {
        ShowStatus(tr("Saving report PDF..."));
        ProcessAppEvents(QEventLoop::AllEvents, 1);
    }
    QString path = zv::report::CommandText(packet, 1);
    if (!path.isEmpty())
        path = zv::report::ReportPdfName(path);
    const bool show = IsPresent(zv::report::CommandArg(packet, 2)) ? IsWord(zv::report::CommandArg(packet, 2), "SHOW") : true;
    const bool replace = IsPresent(zv::report::CommandArg(packet, 3)) ? IsWord(zv::report::CommandArg(packet, 3), "REPLACE") : true;
    if (path.isEmpty() || show) {
        QString folder = GetStringProperty(kFilePathKey);
        if (GetModel() && GetModel()->GetProjectManager())
            MethodFolder(QStringLiteral("PDF Reports"), folder, nullptr);
        CFileUtils::NormalizeFolderPath(folder, true);
        path = CPromptService::SaveFileName(GetMainWindow(), tr("Export Report PDF"), folder, QStringLiteral("*.pdf"));
    }
    bool written = false;
    if (!path.isEmpty()) {
        path = zv::report::WithPdfSuffix(path);
        if (!replace && QFileInfo::exists(path))
            path = CFileUtils::MakeUniqueFileName(path);
        CCanvasWidget* canvas = EnsureReportCanvas();
        QTemporaryDir folder;
        const QString temporary = folder.filePath(QStringLiteral("report.pdf"));
        QString error;
        if (!canvas || !folder.isValid()) {
            zv::report::FailCommand(packet, tr("The report has no pages to write."));
        } else if (!canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, temporary)) {
            zv::report::FailCommand(packet, tr("The report PDF could not be written: %1").arg(path));
        } else if (!zv::report::CommitFile(temporary, path, &error)) {
            zv::report::FailCommand(packet, error);
        } else {
            written = true;
        }
    }
    SetReturn(packet, written);
    if (written) {
        LogNameValue(QStringLiteral("SaveReportPDF"), path, kLogBasic);
        ShowStatus(tr("Done saving report PDF."));
    } else if (GetStatusBar()) {
        ShowStatus(path.isEmpty() ? tr("No report PDF saved.") : tr("The report PDF was not saved."));
    }
}
