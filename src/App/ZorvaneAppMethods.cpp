// What the application does for the method library: the batch operations the manager asks for
// through its requests, and the registry of the method library filled with the new/save method
// dialog, the archive dialog and the archive search, the menu of texts, the acquisition-template
// writer and reader and the main window's develop mode.
#include "App/NewSaveMethodDlg.h"
#include "App/SaveArchiveDlg.h"
#include "App/SearchArchive.h"
#include "App/ZorvaneApp.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CPromptService.h"
#include "batchsystem/AcquisitionTemplate.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

#include <memory>

void CZorvaneApp::RegisterMethodLibraryServices()
{
    CMethodLibraryRegistry::RegisterDialog(
        QStringLiteral("CNewSaveMethodDlg"),
        [](QWidget* parent, CZV_MethodManager* owner, MethodDialogFields& fields) {
            CNewSaveMethodDlg dialog(parent, owner, fields.mode);
            dialog.methodName = fields.methodName;
            dialog.location = fields.location;
            // The dialog's own exec builds it and runs it through the prompt service.
            if (dialog.exec() != QDialog::Accepted)
                return false;
            fields.methodName = dialog.methodName;
            fields.location = dialog.location;
            fields.basedOnMethod = dialog.basedOnMethod;
            return true;
        });
    CMethodLibraryRegistry::RegisterDialog(
        QStringLiteral("CSaveArchiveDlg"), [](QWidget* parent, CZV_MethodManager* owner, MethodDialogFields& fields) {
            CSaveArchiveDlg dialog(parent, owner);
            if (dialog.exec() != 1)
                return false;
            fields.methodName = dialog.methodName;
            fields.archiveName = dialog.archiveName;
            fields.location = dialog.location;
            fields.tags = dialog.tags;
            return true;
        });
    CMethodLibraryRegistry::SetArchiveSearch([](QWidget* parent, CArchiveMethod* archive) {
        CSearchArchive dialog(parent, archive);
        CPromptService::Instance().ExecDialog(&dialog);
    });
    CMethodLibraryRegistry::SetTemplateInspector(
        [](const QString& cytometer, QIODevice* device, QByteArray& embedded) {
            return InspectCytometerVersion(cytometer, device, embedded);
        });
    CMethodLibraryRegistry::SetMenuChooser([](QWidget* parent, const QStringList& entries) {
        QMenu menu(parent);
        for (const QString& entry : entries)
            menu.addAction(entry);
        const QList<QAction*> actions = menu.actions();
        QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, QCursor::pos());
        return chosen ? int(actions.indexOf(chosen)) : -1;
    });
    CMethodLibraryRegistry::SetTemplateWriter([](const AcquisitionTemplateRequest& request, QString* failure) {
        TemplateScan refusal;
        const bool written = WriteAcquisitionTemplate(request.customValue, request.channelNames, request.labels,
                                                      request.sourceFileName, request.sourceFolder,
                                                      request.newFileName, request.destinationFolder, &refusal);
        *failure = refusal.writeFailure;
        return written;
    });
    CMethodLibraryRegistry::SetDevelopModeQuery([](QWidget* mainWindow) {
        const auto* window = dynamic_cast<const CZorvaneMainWindow*>(mainWindow);
        return window && window->IsDevelopMode();
    });
}

bool CZorvaneApp::AnswerMethodRequest(qint64 id, CDataTransfer* packet)
{
    if (id != CZV_MethodManager::kOpenBatchRequest && id != CZV_MethodManager::kClearAndSaveBatchRequest
        && id != CZV_MethodManager::kSaveBatchRequest && id != CZV_MethodManager::kRelocateBatchRequest)
        return false;
    CSmartObject* batch = GetBatchSystem();
    // Without a batch system the request stays unanswered: the manager reports it.
    if (!batch || !packet)
        return false;
    const QVariant* pathArgument = packet->GetArg(CDataTransfer::ArgName(1));
    const QString path = pathArgument ? pathArgument->toString() : QString();
    if (id == CZV_MethodManager::kOpenBatchRequest) {
        OpenBatchSystemFile(packet);
        packet->SetArg(QStringLiteral("Failure"), batch->GetLastOpenFailure());
    } else if (id == CZV_MethodManager::kClearAndSaveBatchRequest) {
        DoClearBatchSystem();
        if (path.isEmpty()) {
            // An empty batch of no method: its next automatic save has nowhere to go.
            batch->SetStringProperty(kFileNameKey, QString(), kNotifyWhenKeyNotifies);
            packet->SetArg(CDataTransfer::ReturnName(), true);
        } else {
            SaveBatchSystemFile(packet);
        }
    } else if (id == CZV_MethodManager::kSaveBatchRequest) {
        SaveBatchSystemFile(packet);
        packet->SetArg(QStringLiteral("Failure"), batch->GetLastSaveFailure());
    } else {
        RelocateBatchFiles(path);
    }
    return true;
}
