// The maintenance of a method: cleaning chosen folders (and the batch list), compacting one FCS
// file without its OTHER segments, and deleting the current method once another one is loaded.
// Each command first makes sure the current method is a method folder, so that an empty path
// never names the working folder; removals and renames go through CMethodFileOperations.
#include "StateModel/Methods/ZV_MethodManager.h"

#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/Methods/MethodFileOperations.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

QString Normalized(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

constexpr int kCompactStatusMs = 5000;
constexpr qint32 kEmbeddedTemplateCytometer = 10;

// The folders the clean dialog offers, in its order; an empty folder is the batch list.
struct CleanOption
{
    QString name;
    QString folder;
    bool fcsFolder;
};

QList<CleanOption> CleanOptions()
{
    const QString fcs = QStringLiteral("FCS Files/");
    const QString files = CZV_MethodManager::tr(" FCS files");
    return {{QStringLiteral("Original") + files, fcs + QStringLiteral("Original"), true},
            {QStringLiteral("Exported") + files, fcs + QStringLiteral("Exported"), true},
            {QStringLiteral("Synthesized") + files, fcs + QStringLiteral("Synthesized"), true},
            {GetFittedModelsFolderName(), GetFittedModelsFolderName(), false},
            {GetGraphicsFolderName(), GetGraphicsFolderName(), false},
            {GetPdfReportsFolderName(), GetPdfReportsFolderName(), false},
            {CZV_MethodManager::tr("Batch List"), QString(), false}};
}

}  // namespace

void CZV_MethodManager::DoCleanMethod(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    const QString path = GetStringProperty(kCurrentMethodPathwayKey);
    if (!IsMethodFolder(path)) {
        ShowNotice(tr("No valid %1 found").arg(GetMethodTerm().toLower()));
        return;
    }
    const QString name = GetStringProperty(kCurrentMethodNameKey);
    const QString term = GetMethodTerm();
    const QList<CleanOption> options = CleanOptions();

    CQlxCBChoiceDlg choices(name, QString());
    choices.SetWindowTitle(tr("Clean %1: ").arg(term) + name);
    choices.SetPrompt(tr("Select the folders that you want to clean from \"%1\".\nFiles will be deleted from these "
                         "folders.")
                          .arg(name));
    choices.SetNamesColumnTitle(tr("Folder"));
    for (const CleanOption& option : options)
        choices.AddOption(option.name, true);
    choices.SetSortMode(0);
    choices.SetTextColumnCount(0);
    choices.SetCheckColumnTitle(QStringLiteral(" "));
    if (choices.Edit(true, GetMainWindow()) != 1 || choices.CountChecked() == 0)
        return;
    if (CPromptService::Question(GetMainWindow(), tr("Clean %1").arg(term),
                                 tr("Continuing will delete files in the selected folders.\nAre you sure you want to "
                                    "delete these files? "),
                                 CPromptService::Buttons(CPromptService::Yes) | CPromptService::No,
                                 CPromptService::NoButton)
        != CPromptService::Yes)
        return;

    const QString folder = Normalized(path);
    bool everyRemoved = true;
    bool lastFcsRemoved = false;
    bool batchList = false;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const CQlxOptionItem* option = choices.GetOptionAt(qint32(i));
        if (!option || !option->IsChecked())
            continue;
        if (options[i].folder.isEmpty()) {
            batchList = true;
            continue;
        }
        const bool removed = CMethodFileOperations::Remove(folder + options[i].folder);
        everyRemoved = everyRemoved && removed;
        if (options[i].fcsFolder)
            lastFcsRemoved = removed;
    }
    if (batchList || lastFcsRemoved) {
        // The whole list goes, whichever rows are selected: its files may be gone.
        CDataTransfer save;
        save.SetArg(CDataTransfer::ArgName(1), BatchFileOf(folder));
        save.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NoShow"));
        SendRequest(kClearAndSaveBatchRequest, &save);
    }
    packet->SetArg(CDataTransfer::ReturnName(), everyRemoved);
    const QString text = everyRemoved
                             ? tr("Cleaning \"%1\" complete.\nFiles were deleted successfully.").arg(name)
                             : tr("Sorry, cleaning \"%1\" was incomplete.\nSome files or folders could not be "
                                  "deleted.")
                                   .arg(name);
    CPromptService::Warning(GetMainWindow(), tr("Clean %1").arg(term), text);
    CreateMethodFolders(folder);
}

void CZV_MethodManager::DoCompactFCSFile(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    if (!argument) {
        packet->m_errorCode = 2;
        packet->m_errorMessage = tr("Compact must have the complete file name as the first argument.");
        return;
    }
    packet->SetArg(CDataTransfer::ReturnName(), false);
    const QString source = argument->toString();
    const QString base = CFileUtils::GetCompleteBaseName(source);
    const QString folder = Normalized(QFileInfo(source).path());
    if (QStatusBar* bar = GetStatusBar())
        CWidgetServices::ShowStatus(bar, tr("Compacting ") + QFileInfo(source).fileName(), kCompactStatusMs);

    auto* files = dynamic_cast<CFCSFileManager*>(GetChild(QStringLiteral("FileManager")));
    if (!files) {
        files = new CFCSFileManager(QStringLiteral("FileManager"), tr("Compacting file manager"));
        AddChild(files);
    }
    const auto dropFiles = [this, files] {
        files->CloseFile();
        RemoveChild(files);
    };
    if (!files->OpenFile(source)) {
        dropFiles();
        return;
    }

    // The acquisition template stored in a file of that instrument kind goes into the method,
    // unless the method has one of that name.
    const CCytometerDictionary* dictionary = files->GetCytometerDictionary();
    CFCSDataSet* first = files->GetAllDataSets() ? files->GetAllDataSets()->GetDataSet(0) : nullptr;
    if (dictionary && first && !base.isEmpty()
        && dictionary->GetIntProperty(CCytometerDictionary::kCytometerTypeKey) == kEmbeddedTemplateCytometer) {
        QByteArray embedded;
        const QString cytometer = first->GetTextKeywords()->GetKeywordValue(QStringLiteral("$CYT"));
        if (CMethodLibraryRegistry::InspectTemplate(cytometer, files->GetDevice(), embedded) && !embedded.isEmpty()) {
            const QString templates =
                Normalized(Normalized(GetStringProperty(kCurrentMethodPathwayKey)) + QStringLiteral("Acquisition Templates"));
            if (QFileInfo(templates).isDir() || CFileUtils::CreateFolder(templates)) {
                QFile file(templates + base + QStringLiteral(".tem"));
                if (!file.exists() && file.open(QIODevice::ReadWrite | QIODevice::NewOnly))
                    file.write(embedded);
            }
        }
    }

    const bool replace = GetBoolProperty(kCompactFCSFileReplaceKey);
    const QString compacted = folder + base + QStringLiteral("_x.fcs");
    const bool compactedExisted = QFileInfo::exists(compacted);
    const CAppInfo* info = GetAppInfo();
    CFCSKeywords keywords{QString(), QString()};
    keywords.SetKeyword((info ? info->GetAppShortName() : QString()) + QStringLiteral(" Compact Version"),
                        QStringLiteral("1.0"), true, true);
    const qint32 copied =
        files->CopyDataSets(source, compacted, 0, &keywords, nullptr, QString(), false, false);
    files->CloseDevice();
    dropFiles();
    if (copied != 0) {
        if (!compactedExisted)
            CMethodFileOperations::Remove(compacted);
        return;
    }

    // The file is set aside under a temporary name until the compacted copy has its name; any
    // failure puts it back and drops the copy, so the batch's file is never lost.
    const QString backupFolder = folder + QStringLiteral("Backup");
    const QString backup = backupFolder + QStringLiteral("/") + base + QStringLiteral(".fcs");
    const QString aside = CFileUtils::MakeUniqueFileName(folder + base + QStringLiteral("_compacting.tmp"));
    bool done = replace || ((QFileInfo(backupFolder).isDir() || CFileUtils::CreateFolder(backupFolder))
                            && !QFileInfo::exists(backup));
    bool setAside = false;
    bool moved = false;
    if (done)
        done = setAside = CMethodFileOperations::Rename(source, aside);
    if (done)
        done = moved = CMethodFileOperations::Rename(compacted, source);
    if (done)
        done = replace ? CMethodFileOperations::Remove(aside) : CMethodFileOperations::Rename(aside, backup);
    if (!done) {
        if (moved)
            CMethodFileOperations::Remove(source);
        if (setAside && !QFileInfo::exists(source))
            CMethodFileOperations::Rename(aside, source);
        CMethodFileOperations::Remove(compacted);
    }
    packet->SetArg(CDataTransfer::ReturnName(), done);
}

void CZV_MethodManager::DoDeleteMethod(CDataTransfer*)
{
    const QString lower = GetMethodTerm().toLower();
    QString current = GetStringProperty(kCurrentMethodPathwayKey);
    if (!IsMethodFolder(current)) {
        ShowNotice(tr("No valid %1 found").arg(lower));
        return;
    }
    while (current.endsWith(QLatin1Char('/')) || current.endsWith(QLatin1Char('\\')))
        current.chop(1);
    const QString name = CFileUtils::GetCompleteBaseName(current);
    if (CPromptService::Question(GetMainWindow(), tr("Delete %1").arg(GetMethodTerm()),
                                 tr("Continuing will delete all files associated with the <b>%1</b> %2.  <br><br>Are "
                                    "you sure you want to delete this %2? ")
                                     .arg(name.toHtmlEscaped(), lower),
                                 CPromptService::Buttons(CPromptService::Yes) | CPromptService::No,
                                 CPromptService::NoButton)
        != CPromptService::Yes)
        return;

    const QString library = LibraryFolder();
    const QFileInfoList methods =
        library.isEmpty() ? QFileInfoList()
                          : QDir(library).entryInfoList({QStringLiteral("*.zvm")}, QDir::Dirs | QDir::NoDotAndDotDot,
                                                        QDir::Name);
    QString other;
    for (const QFileInfo& method : methods) {
        if (!CFileUtils::IsSameFolder(method.absoluteFilePath(), current)) {
            other = library + method.fileName();
            break;
        }
    }
    if (methods.size() <= 1 || other.isEmpty()) {
        CPromptService::Information(GetMainWindow(), tr("Delete Cancelled"),
                                    tr("Sorry, you cannot delete the last %1 in the library.").arg(lower));
        return;
    }
    // The method goes only once another one is current; a failed load has said why.
    if (!LoadMethodFolder(other))
        return;
    if (!CMethodFileOperations::Remove(current))
        CPromptService::Warning(GetMainWindow(), tr("Delete %1").arg(GetMethodTerm()),
                                tr("Sorry, some files of the %1 could not be deleted:\n\n%2")
                                    .arg(lower, QDir::toNativeSeparators(current)));
    UpdateMainWindowTitle();
}
