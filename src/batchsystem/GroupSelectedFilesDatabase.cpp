// The results table of the batch: written as tab-separated UTF-8 text with CR LF after every
// line, to a file (through a save file, so a failed export leaves the old file whole), or to the
// clipboard; and the script commands that name the current file.
#include "batchsystem/GroupSelectedFiles.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/OutlineFileWidget.h"
#include "batchsystem/SelectedInformation.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CReplacingFile.h"
#include "Utilities/CUtils.h"
#include "Utilities/WriteFailure.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QStatusBar>

#include <memory>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QString Tr(const char* text) { return QCoreApplication::translate("CGroupSelectedFiles", text); }

QString TextArg(const CDataTransfer* packet, int number, bool* present = nullptr)
{
    const QVariant* value = packet ? packet->GetArg(CDataTransfer::ArgName(number)) : nullptr;
    if (present)
        *present = value != nullptr;
    return value ? value->toString() : QString();
}

QString Folder(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

QByteArray FieldText(const CDumbObject* cell, int decimals)
{
    if (!cell || !cell->GetBoolProperty(CDescriptiveInformation::kEnableKey))
        return {};
    const QVariant value = cell->GetVariantProperty(CDumbObject::kValueKey);
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::Double)
        return CUtils::DoubleToString(value.toDouble(), decimals).toUtf8();
    return value.toString().simplified().toUtf8();
}

}  // namespace

// --- Writing --------------------------------------------------------------------------------------

bool CGroupSelectedFiles::WriteDatabaseHeader(QIODevice* device)
{
    CAllFileSelectedInformation* list = GetFileList();
    CAllDescriptiveInformation* columns = list ? list->GetColumnInformation() : nullptr;
    if (!columns || !device)
        return false;
    QByteArray line;
    const QList<CDumbObject*>& entries = columns->GetChildren();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i]->GetBoolProperty(CDescriptiveInformation::kEnableKey))
            continue;
        line += entries[i]->GetStringProperty(kUserNameKey).toUtf8();
        if (i + 1 < entries.size())
            line += '\t';
    }
    line += kLineEnd;
    return device->write(line) == line.size();
}

bool CGroupSelectedFiles::WriteDatabaseText(QIODevice* device, bool header, bool allRows)
{
    CAllFileSelectedInformation* list = GetFileList();
    CAllDescriptiveInformation* columns = list ? list->GetColumnInformation() : nullptr;
    if (!columns || !device)
        return false;
    if (header && !WriteDatabaseHeader(device))
        return false;
    const auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const int decimals = information ? information->GetIntProperty(CAllInformation::kInfoNumDecimalsKey) : 2;
    QList<CFileSelectedInformation*> rows = list->GetItems();
    if (!allRows) {
        CFileSelectedInformation* current = list->GetCurrentItem();
        rows = current ? QList<CFileSelectedInformation*>{current} : QList<CFileSelectedInformation*>();
    }
    const QList<CDumbObject*>& entries = columns->GetChildren();
    for (const CFileSelectedInformation* item : rows) {
        const CSelectedInformation* row = item->GetSelectedInformation();
        QByteArray line;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!entries[i]->GetBoolProperty(CDescriptiveInformation::kEnableKey))
                continue;
            line += FieldText(row ? row->FindEntry(entries[i]->GetName()) : nullptr, decimals);
            if (i + 1 < entries.size())
                line += '\t';
        }
        line += kLineEnd;
        if (device->write(line) != line.size())
            return false;
    }
    return true;
}

QByteArray CGroupSelectedFiles::DatabaseBytes()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!WriteDatabaseText(&buffer, true, true))
        return {};
    return buffer.data();
}

void CGroupSelectedFiles::CopyDatabaseToClipboard()
{
    const QByteArray bytes = DatabaseBytes();
    if (bytes.isEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromUtf8(bytes));
    }
}

bool CGroupSelectedFiles::AppendDatabaseInPlace(const QString& path, bool single)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        CPromptService::Information(GetMainWindow(), Tr("Database Export Error"),
                                    Tr("Sorry, the file %1 could not be opened for writing.\nIt may be read-only or "
                                       "open in another app.")
                                        .arg(QFileInfo(path).fileName()));
        return false;
    }
    const bool written = WriteDatabaseText(&file, false, !single) && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        CPromptService::Information(GetMainWindow(), Tr("Database Export Error"),
                                    zv::DescribeWriteFailure(path, file));
        return false;
    }
    return FinishDatabaseExport(path);
}

bool CGroupSelectedFiles::FinishDatabaseExport(const QString& path)
{
    if (QStatusBar* bar = GetStatusBar())
        bar->showMessage(Tr("Database was exported to %1").arg(QFileInfo(path).fileName()));
    SetStringProperty(kExportDatabasePathKey, QFileInfo(path).absolutePath(), kNotifyWhenKeyNotifies);
    SetStringProperty(kExportDatabaseFileNameKey, QFileInfo(path).fileName(), kNotifyWhenKeyNotifies);
    return true;
}

bool CGroupSelectedFiles::ExportDatabase(QString path, bool show, bool single, bool append)
{
    if (!GetFileList())
        return false;
    if (show) {
        CPromptService::FileRequest request;
        request.mode = CPromptService::FileMode::Save;
        request.caption = Tr("Export Database");
        request.folder = path;
        request.filter = Tr("Text files (*.txt)");
        request.selectedFilter = request.filter;
        request.parent = GetMainWindow();
        const QStringList chosen = CPromptService::Instance().GetFiles(request);
        if (chosen.isEmpty())
            return true;
        path = chosen.first();
    }
    const bool exists = QFileInfo::exists(path);
    QByteArray kept;  // what stays of the existing file, in front of the new lines
    bool writeHeader = true;
    if (exists && append) {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly)) {
            const QByteArray firstLine = existing.readLine();
            QBuffer header;
            header.open(QIODevice::WriteOnly);
            WriteDatabaseHeader(&header);
            if (firstLine == header.data()) {
                existing.seek(0);
                kept = existing.readAll();
                writeHeader = false;
            } else {
                existing.close();
                CPromptService::ButtonChoice choice;
                choice.message.title = Tr("Database Fields Changed");
                choice.message.text = Tr("It looks like the database fields have changed.  Would you like to backup "
                                         "the current database, or replace it?  ");
                choice.message.icon = CPromptService::Icon::Question;
                choice.buttons = {{Tr("Backup"), CPromptService::NoRole}, {Tr("Replace"), CPromptService::NoRole}};
                if (CPromptService::Instance().ChooseButton(choice) == 0) {
                    const QFileInfo info(path);
                    CPromptService::FileRequest request;
                    request.mode = CPromptService::FileMode::Save;
                    request.caption = Tr("Backup Previous Database");
                    request.folder = Folder(info.absolutePath()) + info.completeBaseName() + QStringLiteral("_backup.")
                                     + info.suffix();
                    request.parent = GetMainWindow();
                    const QStringList chosen = CPromptService::Instance().GetFiles(request);
                    if (chosen.isEmpty())
                        return false;
                    // A backup that cannot be made must not cost the old table.
                    if (!QFile::rename(path, chosen.first())) {
                        CPromptService::Information(GetMainWindow(), Tr("Database Export Error"),
                                                    Tr("Sorry, the database could not be backed up to %1.\n"
                                                       "The existing file was left as it is.")
                                                        .arg(QFileInfo(chosen.first()).fileName()));
                        return false;
                    }
                }
            }
        } else {
            // A file that can be written but not read cannot be copied into a replacement: its
            // rows stay where they are and the new lines go on after them.
            return AppendDatabaseInPlace(path, single);
        }
    }

    const std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(path);
    const auto fail = [&](const QString& failure) {
        CPromptService::Information(GetMainWindow(), Tr("Database Export Error"), failure);
        return false;
    };
    if (!file->Open())
        return fail(file->DescribeFailure());
    QIODevice* device = file->Device();
    if (device->write(kept) != kept.size() || !WriteDatabaseText(device, writeHeader, !single)) {
        const QString failure = file->DescribeFailure();
        file->Cancel();
        return fail(failure);
    }
    if (!file->Commit())
        return fail(file->DescribeFailure());
    return FinishDatabaseExport(path);
}

// --- Script commands ------------------------------------------------------------------------------

void CGroupSelectedFiles::DoExportBatchDatabase(CDataTransfer* packet)
{
    QString path = TextArg(packet, 1);
    bool forceShow = false;
    if (path.trimmed().isEmpty()) {
        const QString folder = GetStringProperty(kExportDatabasePathKey);
        if (!folder.isEmpty()) {
            path = Folder(folder) + GetStringProperty(kExportDatabaseFileNameKey);
        } else {
            forceShow = true;
            CAllFileSelectedInformation* list = GetFileList();
            const QString current = list ? list->GetItemPath(list->GetCurrentItem()) : QString();
            path = current.trimmed().isEmpty() ? CFileUtils::GetUserDocumentsFolder(false) + QStringLiteral("Database.txt")
                                               : CFileUtils::RemoveSuffix(current);
        }
    }
    const QString extension = TextArg(packet, 2);
    if (!extension.trimmed().isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive))
        path += QLatin1Char('.') + extension;
    bool hasShow = false;
    const QString showWord = TextArg(packet, 3, &hasShow).trimmed().toUpper();
    const bool show = forceShow || !hasShow || showWord == QLatin1String("SHOW");
    const bool single = TextArg(packet, 4).trimmed().toUpper() == QLatin1String("SINGLE");
    bool hasMode = false;
    const QString mode = TextArg(packet, 5, &hasMode).trimmed().toUpper();
    const bool append = !hasMode || mode != QLatin1String("CREATE");
    if (!ExportDatabase(path, show, single, append)) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = Tr("Could not export the database");
    }
}

void CGroupSelectedFiles::DoCreateFilePath(CDataTransfer* packet)
{
    QString folder = TextArg(packet, 1);
    if (!folder.isEmpty())
        CFileUtils::NormalizeFolderPath(folder, true);
    bool hasFile = false;
    const QString file = TextArg(packet, 2, &hasFile);
    QString base;
    QString extension;
    if (!hasFile) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = Tr("Required file name is missing.  ");
    } else {
        const QFileInfo info(file);
        if (folder.isEmpty()) {
            const qsizetype slash = QDir::fromNativeSeparators(file).lastIndexOf(QLatin1Char('/'));
            folder = slash >= 0 ? QDir::fromNativeSeparators(file).left(slash) : QStringLiteral(".");
            CFileUtils::NormalizeFolderPath(folder, true);
        }
        extension = info.suffix();
        base = CFileUtils::GetCompleteBaseName(file);
        if (base.isEmpty()) {
            packet->m_errorCode = CDataTransfer::kCriticalError;
            packet->m_errorMessage = Tr("Required file name is empty.  ");
        }
    }
    const QString newExtension = TextArg(packet, 3);
    if (!newExtension.isEmpty())
        extension = newExtension;
    packet->SetArg(CDataTransfer::ReturnName(), folder + base + TextArg(packet, 4) + QLatin1Char('.') + extension);
}

void CGroupSelectedFiles::GetCurrentFile(CDataTransfer* packet)
{
    CAllFileSelectedInformation* list = GetFileList();
    CFileSelectedInformation* item = list ? list->GetCurrentItem() : nullptr;
    if (!item || !packet)
        return;
    if (!item->GetSelectedInformation()) {
        packet->SetArg(CDataTransfer::ReturnName(), QString());
        return;
    }
    QString path = list->GetItemPath(item);
    const QString folder = TextArg(packet, 1).trimmed();
    if (!folder.isEmpty())
        path = Folder(folder) + QFileInfo(path).fileName();
    packet->SetArg(CDataTransfer::ReturnName(), path);
}

void CGroupSelectedFiles::DoGetCurrentFileIndex(CDataTransfer* packet)
{
    CAllFileSelectedInformation* list = GetFileList();
    packet->SetArg(CDataTransfer::ReturnName(), list ? list->GetCurrentFileIndex() : -1);
}

void CGroupSelectedFiles::GetCurrentFolder(CDataTransfer* packet)
{
    CAllFileSelectedInformation* list = GetFileList();
    CFileSelectedInformation* item = list ? list->GetCurrentItem() : nullptr;
    const CSelectedInformation* row = item ? item->GetSelectedInformation() : nullptr;
    QString folder;
    if (row && !row->GetStoredFileName().isEmpty())
        folder = QFileInfo(list->GetItemPath(item)).absolutePath();
    packet->SetArg(CDataTransfer::ReturnName(), folder);
}

void CGroupSelectedFiles::DoSetCurrentFileIndex(CDataTransfer* packet)
{
    CAllFileSelectedInformation* list = GetFileList();
    qint32 index = list ? list->GetCurrentFileIndex() : -1;
    if (const QVariant* wanted = packet->GetArg(QStringLiteral("CurrentFileIndex"))) {
        index = wanted->toInt();
    } else if (m_outline) {
        const qint32 selected = m_outline->GetFirstSelectedFile();
        if (selected != -1)
            index = selected;
    }
    SetCurrentIndex(index);
    OnFileListChanged();
    packet->SetArg(CDataTransfer::ReturnName(), list ? list->GetCurrentFileIndex() : -1);
}
