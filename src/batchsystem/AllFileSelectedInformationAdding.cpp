// How files enter a batch file list: the one adding operation and its entries (the add-files
// notification, drops on the list's table, the file-selection entry).

#include "batchsystem/AllFileSelectedInformation.h"

#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/SelectFileDlg.h"
#include "batchsystem/SelectedInformation.h"
#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>

namespace {

// How long the count of added files stays in the status bar.
constexpr int kAddedMessageMs = 2000;
constexpr qint32 kEditStarted = 4096;
constexpr qint32 kEditEnded = 4097;

QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

QStringList CAllFileSelectedInformation::CollectDroppedFiles(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        if (QFileInfo(path).isDir())
            CFileUtils::ListFilesRecursively(path, paths);
        else
            paths.append(path);
    }
    return paths;
}

qint32 CAllFileSelectedInformation::AddFiles(const QStringList& paths, bool convert, bool showMessages,
                                             bool makeCurrent, qint32 level)
{
    const qint32 start = GetChildCount();
    qint32 added = 0;
    const bool nothing = paths.isEmpty() || (paths.size() == 1 && paths.first().isEmpty());
    if (!nothing) {
        SetBoolProperty(kShowAllDetailsKey, false, kSilent);
        QStringList failed;
        QStringList converted;
        for (const QString& path : paths) {
            CDataTransfer packet;
            packet.SetArg(QStringLiteral("CompleteFileName"), path);
            packet.SetArg(QStringLiteral("CreateChild"), true);
            packet.SetArg(QStringLiteral("AutoConvert"), convert);
            packet.SetArg(QStringLiteral("AddToLevel"), level);
            packet.SetArg(QStringLiteral("ImportFiles"), true);
            if (!AddOneFile(&packet)) {
                failed.append(NameOf(path));
                continue;
            }
            ++added;
            const QVariant* reply = packet.GetArg(QStringLiteral("CompleteFileName"));
            QString newPath = reply ? reply->toString() : path;
            if (newPath != path) {
                // Converted or copied: the row describes the file the item now stands for.
                CheckFile(newPath, false, false, 0, false);
                if (CFileSelectedInformation* item = GetItem(start + added - 1)) {
                    StoreItemPath(item, newPath);
                    if (CSelectedInformation* row = item->GetSelectedInformation())
                        row->UpdateFromInformation(GetColumnInformation(), false);
                }
            }
            const QVariant* success = packet.GetArg(QStringLiteral("AutoConvertSuccess"));
            if (success && success->toBool())
                converted.append(NameOf(path));
        }
        SetBoolProperty(kShowAllDetailsKey, true, kSilent);
        if (showMessages) {
            if (!failed.isEmpty()) {
                CPromptService::Information(
                    GetMainWindow(), QStringLiteral("Add File Alert"),
                    tr("Some files could not be added. \nThey are not valid FCS files or they failed to copy. \n\n")
                        + failed.join(QLatin1Char('\n')));
            }
            if (!converted.isEmpty()) {
                CPromptService::TimedMessage message;
                message.text = tr("Converted to FCS:  \n\t") + converted.join(QStringLiteral("\n\t"));
                message.seconds = 3;
                message.parent = GetMainWindow();
                message.alignment = Qt::AlignLeft;
                CPromptService::Instance().ShowTimedMessage(message);
            }
        }
        if (added > 0)
            ShowStatusText(added == 1 ? tr("One file added") : tr("%1 files added").arg(added), kAddedMessageMs);
    }

    if (makeCurrent && GetChildCount() > start) {
        Notify(CURRENT_FILE_CHANGING, kNoParameter, nullptr);
        SetIntProperty(kCurrentFileIndexKey, start, kNotifyWhenKeyNotifies);
        OpenCurrentFile(convert ? kReadOpen : kReadAttributes);
    } else {
        OpenCurrentFile(kReadAttributes);
    }
    if (added > 0) {
        NotifyChildrenChanged();
        Notify(FILES_ADDED, kNoParameter, nullptr);
    }
    return added;
}

bool CAllFileSelectedInformation::AddOneFile(CDataTransfer* packet)
{
    const QVariant* convertArg = packet->GetArg(QStringLiteral("AutoConvert"));
    const bool convert = convertArg && convertArg->toBool();
    const bool details = GetBoolProperty(kShowAllDetailsKey);
    packet->SetArg(QStringLiteral("ReadMode"), (details || convert) ? kReadInformation : kReadAttributes);
    packet->SetArg(QStringLiteral("FullInfoMode"), details);
    packet->SetArg(QStringLiteral("ShowInformation"), false);
    packet->SetArg(QStringLiteral("AutoConvert"), convert);
    packet->SetArg(QStringLiteral("AutoConvertSuccess"), false);
    if (!RequestFileRead(packet))
        return false;

    const auto flag = [packet](const char* name) {
        const QVariant* value = packet->GetArg(QString::fromLatin1(name));
        return value && value->toBool();
    };
    const QVariant* name = packet->GetArg(QStringLiteral("CompleteFileName"));
    QString path = name ? name->toString() : QString();
    const QVariant* levelArg = packet->GetArg(QStringLiteral("AddToLevel"));
    const qint32 level = levelArg ? levelArg->toInt() : 0;
    if (!flag("CreateChild"))
        return true;
    if (!CreateItemForFile(path, level, flag("ImportFiles")))
        return false;

    packet->SetArg(QStringLiteral("CompleteFileName"), path);
    CAllDescriptiveInformation* columns = GetColumnInformation();
    if (columns)
        columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, path, kNotifyWhenKeyNotifies);
    if (CFileSelectedInformation* item = GetItem(GetChildCount() - 1)) {
        if (CSelectedInformation* row = item->GetSelectedInformation())
            row->UpdateFromInformation(columns, details);
    }
    if (columns)
        columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, QString(), kNotifyWhenKeyNotifies);
    return true;
}

bool CAllFileSelectedInformation::CanAcceptChildDrop(QDropEvent* event)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    return data && data->hasFormat(QStringLiteral("text/uri-list"));
}

void CAllFileSelectedInformation::InsertDroppedChild(QDropEvent* event, QList<CDumbObject*>& inserted,
                                                     bool /*sameTable*/)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    if (!data || !data->hasUrls())
        return;
    const qint32 before = GetChildCount();
    AddFiles(CollectDroppedFiles(data->urls()), m_convertWhenAdding, true, before == 0, 0);
    for (qint32 i = before; i < GetChildCount(); ++i)
        inserted.append(GetChildAt(i));
}

bool CAllFileSelectedInformation::HandleAddFilesNotification(qint32 code, CDataTransfer* packet)
{
    const QVariant* files = packet ? packet->GetArg(QStringLiteral("AddFiles")) : nullptr;
    const QStringList paths = (files ? files->toString() : QString()).split(QLatin1Char('\n'));
    const qint32 added = AddFiles(paths, m_convertWhenAdding, true, code == kOpenMode, 0);
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), added);
    return true;
}

int CAllFileSelectedInformation::Edit(bool /*modal*/, QWidget* parent)
{
    QWidget* owner = parent ? parent : GetMainWindow();
    PrepareForEdit();
    Notify(FILE_LIST_EDITING, kEditStarted, nullptr);
    bool handedOn = false;
    if (GetBoolProperty(kUseEnhancedFileDialogKey)) {
        auto* dialog = new CSelectFileDlg(this, owner, QStringLiteral("EditSelFiles"), tr("File Selection System."));
        handedOn = dialog->RunModal();
        delete dialog;
    } else {
        QString chosenFilter;
        CPromptService::FileRequest request;
        request.mode = CPromptService::FileMode::OpenMany;
        request.caption = tr("Select FCS Files");
        request.folder = GetStringProperty(kCurrentPathKey);
        request.filter = GetStringProperty(kFileFiltersKey).replace(QLatin1Char('\t'), QStringLiteral(";;"));
        request.selectedFilter = GetStringProperty(kCurrentFilterKey);
        request.selectedFilterOut = &chosenFilter;
        request.parent = GetMainWindow();
        const QStringList chosen = CPromptService::Instance().GetFiles(request);
        if (!chosen.isEmpty() && !chosen.first().isEmpty()) {
            if (!chosenFilter.isEmpty())
                SetStringProperty(kCurrentFilterKey, chosenFilter, kNotifyWhenKeyNotifies);
            CDataTransfer packet;
            packet.SetArg(QStringLiteral("AddFiles"), chosen.join(QLatin1Char('\n')));
            Notify(ADD_FILES_NOTIFICATION, kOpenMode, &packet);
            ShowStatusText(QStringLiteral("File(s) have been added."));
            handedOn = true;
        }
    }
    if (handedOn)
        Notify(FILE_LIST_EDITING, kEditEnded, nullptr);
    SendMessage(FLAG_MESSAGE, 1, nullptr);
    return handedOn ? 1 : 0;
}
