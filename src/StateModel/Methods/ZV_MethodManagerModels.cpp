// The models and acquisition templates of a method: opening one of the analysed model documents
// of "Fitted Models" (the newest, or one picked from a menu of the ten newest), and writing an
// acquisition template named after the method beside the source template of the batch's current
// file, with the channels of the model's measurements marked read-only.
#include "StateModel/Methods/ZV_MethodManager.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/ScriptQuoting.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

namespace {

// Answered by the model document: "ShortNames" and "LongNames" of its used measurements.
constexpr qint64 kUsedMeasurementsRequest = CZV_MethodManager::s_commandBase + 2;
constexpr int kMenuEntries = 10;

QString Normalized(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

}  // namespace

void CZV_MethodManager::DoOpenMethodModel(CDataTransfer* packet)
{
    const QString method = GetStringProperty(kCurrentMethodPathwayKey);
    if (method.isEmpty() || !QFileInfo(method).isDir())
        return;
    const QString models = Normalized(Normalized(method) + GetFittedModelsFolderName());
    if (!QFileInfo(models).isDir())
        return;
    const QVariant* modeArgument = packet->GetArg(CDataTransfer::ArgName(1));
    const int mode = modeArgument ? modeArgument->toInt() : 1;
    const QStringList names = ListFittedModels();

    QString chosen;
    if (names.isEmpty()) {
        CPromptService::TimedMessage message;
        message.title = tr("No Saved Models");
        message.text = tr("Sorry, there are currently no saved model documents.");
        message.seconds = 3;
        // The titled form, so that the title shows.
        message.popup = false;
        message.parent = GetMainWindow();
        CPromptService::Instance().ShowTimedMessage(message);
    } else if (mode == 1) {
        const int picked = CMethodLibraryRegistry::ChooseFromMenu(GetMainWindow(), names.mid(0, kMenuEntries));
        if (picked >= 0 && picked < names.size()) {
            chosen = names[picked];
            LogNameValue(tr("Open %1 Model").arg(GetMethodTerm()), chosen, 0);
        }
    } else if (mode == 0) {
        chosen = names.first();
    }
    if (!chosen.isEmpty() && QFileInfo::exists(models + chosen))
        DelayedSubmit(QStringLiteral("OpenDocument(") + ScriptQuote(models + chosen) + QStringLiteral(");"));
    packet->SetArg(CDataTransfer::ReturnName(), !chosen.isEmpty());
}

void CZV_MethodManager::DoSaveAcquisitionTemplate(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    const CDataTransfer current = Submit(QStringLiteral("GetCurrentFile();"), true);
    const QVariant* pathEntry = current.GetArg(CDataTransfer::ReturnName());
    const QString file = pathEntry && pathEntry->typeId() == QMetaType::QString ? pathEntry->toString() : QString();
    if (file.isEmpty())
        return;

    const QString templates =
        Normalized(Normalized(GetStringProperty(kCurrentMethodPathwayKey)) + QStringLiteral("Acquisition Templates"));
    QString source = QFileInfo(file).fileName();
    if (source.endsWith(QStringLiteral("_cleaned.fcs")))
        source.chop(12);
    else if (source.endsWith(QStringLiteral(".fcs")))
        source.chop(4);
    source += QStringLiteral(".tem");
    QString sourceFolder = templates;
    if (!QFileInfo::exists(sourceFolder + source)) {
        const QString picked = CPromptService::OpenFileName(GetMainWindow(), tr("Choose a Source Template File"),
                                                            templates, tr("TEM Files (*.tem);;All Files (*)"));
        if (picked.isEmpty())
            return;
        const QFileInfo info(picked);
        source = info.fileName();
        sourceFolder = Normalized(info.absolutePath());
    }

    const QString methodName = GetStringProperty(kCurrentMethodNameKey);
    AcquisitionTemplateRequest request;
    request.customValue = methodName;
    request.sourceFileName = source;
    request.sourceFolder = sourceFolder;
    request.newFileName = methodName + QStringLiteral(".tem");
    request.destinationFolder = sourceFolder;
    if (CSmartObject* map = FindModelDocument()) {
        CDataTransfer used;
        if (map && map->ProcessRequest(this, kUsedMeasurementsRequest, &used)) {
            const QVariant* shortNames = used.GetArg(QStringLiteral("ShortNames"));
            const QVariant* longNames = used.GetArg(QStringLiteral("LongNames"));
            request.channelNames = shortNames ? shortNames->toStringList() : QStringList();
            request.labels = longNames ? longNames->toStringList() : QStringList();
        }
    }
    QString failure;
    const bool written = CMethodLibraryRegistry::WriteTemplate(request, &failure);
    ShowTemplateResult(written, request.newFileName, sourceFolder, failure);
    packet->SetArg(CDataTransfer::ReturnName(), written);
    if (!written) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = failure.isEmpty() ? tr("The acquisition template %1 was not saved.")
                                                         .arg(QDir::toNativeSeparators(sourceFolder + request.newFileName))
                                                   : failure;
    }
}

void CZV_MethodManager::ShowTemplateResult(bool written, const QString& fileName, const QString& folder,
                                           const QString& failure)
{
    if (written) {
        const QString link = QUrl::fromLocalFile(folder).toString();
        CPromptService::Information(
            GetMainWindow(), tr("Success"),
            tr("The acquisition template file was saved successfully.<br><br>Template: <b>%1</b><br>"
               "<a href='%2'>Open file location</a>.")
                .arg(fileName.toHtmlEscaped(), link.toHtmlEscaped()));
    } else {
        CPromptService::Information(GetMainWindow(), tr("Problem"),
                                    tr("Sorry, there was a problem saving the acquisition template.<br><br>"
                                       "File: %1<br>Path: %2")
                                            .arg(fileName.toHtmlEscaped(), folder.toHtmlEscaped())
                                        + (failure.isEmpty() ? QString() : QStringLiteral("<br><br>") + failure.toHtmlEscaped()));
    }
}
