#include "batchsystem/AllFileSelectedInformation.h"

#include "StateModel/Batch/ArchiveSplices.h"
#include "StateModel/Batch/BatchRequests.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "batchsystem/SelectedInformation.h"
#include "Platform/LogCalls.h"
#include "Information/CAllDescriptiveInformation.h"
#include "filesystem/CFCSFileManager.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

using Key = CAllFileSelectedInformation;

ZV_REGISTER_PROPERTY_KEY(Key::kBasePathKey, "BasePath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kCurrentFileIndexKey, "CurrentFileIndex", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Key::kCurrentFilterKey, "CurrentFilter", PropertyType::Text, QStringLiteral("*"));
ZV_REGISTER_PROPERTY_KEY(Key::kCurrentPathKey, "CurrentPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kCurrentSystemPathKey, "CurrentSystemPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kFavoritePathsKey, "FavoritePaths", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kFileFiltersKey, "FileFilters", PropertyType::Text,
                         QStringLiteral("*\t*.fcs\t*.hst\t*.dat\t*.lmd"));
ZV_REGISTER_PROPERTY_KEY(Key::kFilterObjectPathKey, "FilterObjectPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kImportSubPathKey, "ImportSubPath", PropertyType::Text, QStringLiteral("Original"));
ZV_REGISTER_PROPERTY_KEY(Key::kLastSearchedDomainKey, "LastSearchedDomain", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Key::kMaxFavoritesKey, "MaxFavorites", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(Key::kMaxFiltersKey, "MaxFilters", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(Key::kOutlineModeKey, "OutlineMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Key::kRelativePathModeKey, "RelativePathMode", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Key::kShowAllDetailsKey, "ShowAllDetails", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Key::kUseEnhancedFileDialogKey, "UseEnhancedFileDialog", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CAllFileSelectedInformation, CRemember);

// The file manager reads the list's files under these numbers without naming the list.
static_assert(CFCSFileManager::kReadBatchFileRequest == CAllFileSelectedInformation::READ_BATCH_FILE);
static_assert(CFCSFileManager::kReadOpen == CAllFileSelectedInformation::kReadOpen);
static_assert(CFCSFileManager::kReadInformation == CAllFileSelectedInformation::kReadInformation);
static_assert(CFCSFileManager::kReadAttributes == CAllFileSelectedInformation::kReadAttributes);

namespace {

// The file manager keeps one of these lists as its child "FCS Selected Information".
const bool s_selectionListEntered =
    (CFCSFileManager::SetSelectionListMaker([](const QString& name, CAllDescriptiveInformation* columns) -> CDumbObject* {
         return new CAllFileSelectedInformation(name, columns, QString());
     }),
     true);

const zv::KeyCaption kKeyTexts[] = {
    {Key::kBasePathKey, QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "Base Pathway"),
     QT_TRANSLATE_NOOP("CAllFileSelectedInformation",
                       "If RelativePathMode is true, then this is the base pathway for the stored relative pathways.")},
    {Key::kRelativePathModeKey, QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "Relative Path Mode"),
     QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "If true, the batch system stores relative pathways; "
                                                      "otherwise, it stores absolute pathways.")},
    {Key::kUseEnhancedFileDialogKey, QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "Enhanced File Selection"),
     QT_TRANSLATE_NOOP("CAllFileSelectedInformation", "Use an enhanced file selection dialog.  ")},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CAllFileSelectedInformation", kKeyTexts);
    zv::MarkKeysNotifying({Key::kShowAllDetailsKey});
    // The base folder and the detail switch describe the running session, not the saved list.
    for (const qint32 key : {Key::kBasePathKey, Key::kShowAllDetailsKey}) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->notStored = true;
    }
}

CFirstConstruction& firstConstruction()
{
    static CFirstConstruction first;
    return first;
}

constexpr qint64 kLastLevelIndexRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllGroupLevelFunctions")) + 1;
constexpr qint64 kEnsureLevelsMessage = zv::CommandBaseOf(zv::ClassIdOf("CAllGroupLevelFunctions")) + 2;
constexpr qint32 kColumnsChangedCode = 4096;

// The wait cursor for the length of a scope.
class CWaitCursorScope
{
public:
    CWaitCursorScope()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            m_shown = false;
    }
    ~CWaitCursorScope()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    bool m_shown = true;
};

QString FolderOf(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

}  // namespace

CAllFileSelectedInformation::CAllFileSelectedInformation() : CRemember()
{
    SetUpList();
}

CAllFileSelectedInformation::CAllFileSelectedInformation(const QString& name, CAllDescriptiveInformation* columns,
                                                         const QString& description)
    : CRemember(name, description, true)
{
    SetUpList();
    m_columns.Set(columns);
}

CAllFileSelectedInformation::~CAllFileSelectedInformation() = default;

void CAllFileSelectedInformation::SetUpList()
{
    firstConstruction().Run(SetUpDescriptors);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kFileFormatKey, 0, kNotifyWhenKeyNotifies);
    m_convertWhenAdding = true;
}

CAllDescriptiveInformation* CAllFileSelectedInformation::GetColumnInformation() const
{
    return dynamic_cast<CAllDescriptiveInformation*>(m_columns.Get());
}

bool CAllFileSelectedInformation::RequestFileRead(CDataTransfer* packet)
{
    if (!packet)
        return false;
    if (!Notify(READ_BATCH_FILE, kNoParameter, packet))
        return false;
    const QVariant* success = packet->GetArg(QStringLiteral("Success"));
    return success && success->toBool();
}

bool CAllFileSelectedInformation::ReadFileInformation(QString& path, qint32 mode, bool showInformation, bool convert,
                                                      bool secondErrorPresentation)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ReadMode"), mode);
    packet.SetArg(QStringLiteral("FullInfoMode"), GetBoolProperty(kShowAllDetailsKey));
    packet.SetArg(QStringLiteral("CompleteFileName"), path);
    packet.SetArg(QStringLiteral("ShowInformation"), showInformation);
    packet.SetArg(QStringLiteral("AutoConvert"), convert);
    packet.SetArg(QStringLiteral("AutoConvertSuccess"), false);
    packet.SetArg(QStringLiteral("ErrorTypeLabel"), secondErrorPresentation ? 2 : 1);
    const bool read = RequestFileRead(&packet);
    if (read && convert) {
        if (const QVariant* name = packet.GetArg(QStringLiteral("CompleteFileName")))
            path = name->toString();
    }
    return read;
}

// --- Items and paths -----------------------------------------------------------------------------

QList<CFileSelectedInformation*> CAllFileSelectedInformation::GetItems() const
{
    QList<CFileSelectedInformation*> items;
    for (CDumbObject* child : GetChildren()) {
        if (auto* item = dynamic_cast<CFileSelectedInformation*>(child))
            items.append(item);
    }
    return items;
}

CFileSelectedInformation* CAllFileSelectedInformation::GetItem(qint32 index) const
{
    return dynamic_cast<CFileSelectedInformation*>(GetChildAt(index));
}

CFileSelectedInformation* CAllFileSelectedInformation::GetCurrentItem() const { return GetItem(GetCurrentFileIndex()); }

QString CAllFileSelectedInformation::ResolvePath(const QString& storedName) const
{
    const QString base = GetStringProperty(kBasePathKey);
    if (!GetBoolProperty(kRelativePathModeKey) || base.isEmpty() || storedName.isEmpty()
        || QDir::isAbsolutePath(storedName))
        return storedName;
    return QDir::cleanPath(CFileUtils::CombinePath(base, storedName));
}

QString CAllFileSelectedInformation::GetItemPath(const CFileSelectedInformation* item) const
{
    const CSelectedInformation* row = item ? item->GetSelectedInformation() : nullptr;
    return row ? ResolvePath(row->GetStoredFileName()) : QString();
}

QString CAllFileSelectedInformation::FormStoredName(const QString& path) const
{
    const QString base = GetStringProperty(kBasePathKey);
    if (!GetBoolProperty(kRelativePathModeKey) || base.isEmpty())
        return path;
    const QString relative = CFileUtils::MakeRelativePath(path, base);
    return relative.isEmpty() ? path : relative;
}

void CAllFileSelectedInformation::StoreItemPath(CFileSelectedInformation* item, const QString& path)
{
    if (CSelectedInformation* row = item ? item->GetSelectedInformation() : nullptr) {
        // The key may not announce itself: the item's kept bytes go here.
        item->DropArchivedBytes();
        row->SetStringProperty(CSelectedInformation::kCompleteFileNameKey, FormStoredName(path), kNotifyWhenKeyNotifies);
    }
}

void CAllFileSelectedInformation::ClearColumnFileName()
{
    if (CAllDescriptiveInformation* columns = GetColumnInformation())
        columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, QString(), kNotifyWhenKeyNotifies);
}

// --- Reading --------------------------------------------------------------------------------------

void CAllFileSelectedInformation::UpdateCurrentFileInformation()
{
    CFileSelectedInformation* item = GetCurrentItem();
    CSelectedInformation* row = item ? item->GetSelectedInformation() : nullptr;
    if (row)
        row->UpdateFromInformation(GetColumnInformation(), true);
}

bool CAllFileSelectedInformation::OpenCurrentFile(qint32 mode)
{
    CFileSelectedInformation* item = GetCurrentItem();
    if (!item)
        return false;
    QString path = GetItemPath(item);
    const bool read = ReadFileInformation(path, mode, false, false, false);
    if (read && mode == kReadOpen) {
        if (CSelectedInformation* row = item->GetSelectedInformation())
            row->UpdateFromInformation(GetColumnInformation(), false);
        SendMessage(CURRENT_FILE_OPENED, kNoParameter, nullptr);
    }
    return read;
}

bool CAllFileSelectedInformation::CreateItemForFile(QString& path, qint32 level, bool import)
{
    auto* item = dynamic_cast<CFileSelectedInformation*>(CreateChild());
    if (!item || !AddChild(item)) {
        delete item;
        return false;
    }
    CDataTransfer levels;
    const bool answered = SendRequest(kLastLevelIndexRequest, &levels);
    const QVariant* last = levels.GetArg(CDataTransfer::ReturnName());
    const qint32 highest = answered && last ? last->toInt() : 0;
    if (level >= 0) {
        if (highest < level)
            SendMessage(kEnsureLevelsMessage, level, nullptr);
        item->SetIntProperty(CFileSelectedInformation::kLevelKey, level, kNotifyWhenKeyNotifies);
    }
    QString stored = path;
    const QString base = GetStringProperty(kBasePathKey);
    // Without a base folder there is nowhere to copy to: the path is stored as given.
    if (import && GetBoolProperty(kRelativePathModeKey) && !base.isEmpty()) {
        stored = CFileUtils::MakeRelativePath(path, base);
        if (stored.isEmpty()) {
            const QString copy = ImportFile(path, base);
            if (copy.isEmpty()) {
                DeleteChild(item, false, false);
                return false;
            }
            path = copy;
            stored = CFileUtils::MakeRelativePath(copy, base);
        }
    }
    if (CSelectedInformation* row = item->GetSelectedInformation())
        row->SetStringProperty(CSelectedInformation::kCompleteFileNameKey, stored, kNotifyWhenKeyNotifies);
    return true;
}

QString CAllFileSelectedInformation::ImportFile(const QString& source, const QString& folder)
{
    if (!QFileInfo(source).isFile() || folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QString destinationFolder = folder;
    const QString sub = GetStringProperty(kImportSubPathKey);
    if (!sub.isEmpty() && QFileInfo(CFileUtils::CombinePath(folder, sub)).isDir())
        destinationFolder = CFileUtils::CombinePath(folder, sub);
    const QString name = QFileInfo(source).fileName();
    const QString destination = CFileUtils::MakeUniqueFileName(FolderOf(destinationFolder) + name);
    ShowStatusText(QStringLiteral("Copying file: ") + name + QStringLiteral(" into ") + destinationFolder);
    CWaitCursorScope wait;
    if (!QFile::copy(source, destination))
        return {};
    return destination;
}

bool CAllFileSelectedInformation::CheckFile(QString& path, bool createItem, bool convert, qint32 level, bool import)
{
    const bool details = GetBoolProperty(kShowAllDetailsKey);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ReadMode"), (details || convert) ? kReadInformation : kReadAttributes);
    packet.SetArg(QStringLiteral("FullInfoMode"), details);
    packet.SetArg(QStringLiteral("CompleteFileName"), path);
    packet.SetArg(QStringLiteral("ShowInformation"), false);
    packet.SetArg(QStringLiteral("AutoConvert"), convert);
    packet.SetArg(QStringLiteral("AutoConvertSuccess"), false);
    if (!RequestFileRead(&packet))
        return false;
    if (const QVariant* name = packet.GetArg(QStringLiteral("CompleteFileName")))
        path = name->toString();
    if (createItem) {
        if (!CreateItemForFile(path, level, import))
            return false;
        if (CSelectedInformation* row = GetItem(GetChildCount() - 1)->GetSelectedInformation())
            row->UpdateFromInformation(GetColumnInformation(), details);
    }
    return true;
}

// --- Columns --------------------------------------------------------------------------------------

void CAllFileSelectedInformation::RebuildColumns()
{
    const qsizetype before = GetShownProperties().size();
    ClearShownProperties();
    const bool details = GetBoolProperty(kShowAllDetailsKey);
    if (GetBoolProperty(kOutlineModeKey))
        AddShownProperty(CFileSelectedInformation::kFileLabelKey, 0, 0, tr("Status"));
    CAllDescriptiveInformation* columns = GetColumnInformation();
    if (columns) {
        for (CDumbObject* column : columns->GetChildren()) {
            if (!column->GetBoolProperty(CDescriptiveInformation::kEnableKey))
                continue;
            if (details ? !column->GetBoolProperty(CDescriptiveInformation::kDisplayInfoKey)
                        : column->GetStringProperty(CInformationUnit::kSectionNameKey)
                              != CSelectedInformation::FileAttributesSection())
                continue;
            CShowPropertyItem* shown =
                AddShownProperty(kValueKey, 0, 0, column->GetStringProperty(kUserNameKey));
            shown->subObjectName = column->GetName();
        }
    }

    const QList<CFileSelectedInformation*> items = GetItems();
    const auto matches = [&](const CFileSelectedInformation* item) {
        const CSelectedInformation* row = item->GetSelectedInformation();
        return row && row->MatchesInformation(columns, details);
    };
    const bool rebuild = GetShownProperties().size() < before || items.isEmpty() || !matches(items.first())
                         || (items.size() > 1 && !matches(items.last()));
    if (rebuild && columns) {
        CWaitCursorScope wait;
        QString currentPath;
        const qint32 current = GetCurrentFileIndex();
        for (qint32 i = 0; i < items.size(); ++i) {
            CFileSelectedInformation* item = items[i];
            CSelectedInformation* row = item->GetSelectedInformation();
            if (!row) {
                item->SetObsolete(true);
                continue;
            }
            QString path = GetItemPath(item);
            if (CheckFile(path, false, false, 0, false)) {
                if (i == current)
                    currentPath = path;
                row->UpdateFromInformation(columns, details && i == current);
            } else {
                // The file may come back (a network share, a moved disk): keep the item, marked.
                item->SetStatus(CFileSelectedInformation::kFailed, tr("Could not open the data file"));
            }
        }
        DeleteMarkedChildren();
        if (!currentPath.isEmpty() && !CArchive::IsArchiveActive())
            ReadFileInformation(currentPath, kReadOpen, false, false, false);
    }
    NotifyChildrenChanged();
}

QString CAllFileSelectedInformation::GetColumnWidthKey(qint32 column)
{
    const QList<CShowPropertyItem*>& shown = GetShownProperties();
    if (column < 0 || column >= shown.size())
        return {};
    return QStringLiteral("ColumnWidth/") + GetClassName() + QLatin1Char('_') + shown[column]->caption;
}

// --- Removing -------------------------------------------------------------------------------------

bool CAllFileSelectedInformation::ConfirmRemoval(const QString& title, const QString& text, bool* deleteFromDisk)
{
    *deleteFromDisk = false;
    CDataTransfer offer;
    SendRequest(DELETE_FROM_DISK_REQUEST, &offer);
    const QVariant* offered = offer.GetArg(CDataTransfer::ArgName(1));
    if (!offered || !offered->toBool())
        return CPromptService::Question(GetMainWindow(), title, text) == CPromptService::Yes;
    const QVariant* label = offer.GetArg(CDataTransfer::ArgName(2));
    CPromptService::Message message;
    message.title = title;
    message.text = text;
    message.icon = CPromptService::Icon::Question;
    message.buttons = CPromptService::Buttons(CPromptService::Yes) | CPromptService::No;
    message.parent = GetMainWindow();
    message.checkBoxText =
        label && !label->toString().isEmpty() ? label->toString() : tr("Also delete the files from disk?  ");
    bool checked = false;
    message.checkBoxChecked = &checked;
    const bool yes = CPromptService::Instance().ShowMessage(message) == CPromptService::Yes;
    *deleteFromDisk = yes && checked;
    return yes;
}

void CAllFileSelectedInformation::RemoveAllFiles(bool ask)
{
    LogMessage(QStringLiteral("Delete all batch items"), kLogBasic);
    bool fromDisk = false;
    if (ask && !ConfirmRemoval(tr("Remove All Files"), tr("Do you want to remove all files from the batch list?  "),
                               &fromDisk))
        return;
    CWaitCursorScope wait;
    if (fromDisk) {
        for (CFileSelectedInformation* item : GetItems())
            QFile::remove(GetItemPath(item));
    }
    Notify(CURRENT_FILE_CHANGING, kNoParameter, nullptr);
    RemoveChildren(false);
    SetIntProperty(kCurrentFileIndexKey, 0, kNotifyWhenKeyNotifies);
    ClearColumnFileName();
    NotifyChildrenChanged();
    Submit(QStringLiteral("FCSClose();"), false);
}

void CAllFileSelectedInformation::RemoveSelectedFiles(CGroupSelectedFiles* runState)
{
    LogMessage(QStringLiteral("Delete selected batch items"), kLogBasic);
    CSmartChildListTable* table = runState ? runState->GetTable() : nullptr;
    if (!table)
        return;
    bool fromDisk = false;
    if (!ConfirmRemoval(tr("Remove Selected Files"),
                        tr("Do you want to remove the selected file(s) from the batch list?  "), &fromDisk))
        return;
    if (fromDisk) {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->IsRowSelected(row))
                QFile::remove(GetItemPath(GetItem(row)));
        }
    }
    Notify(CURRENT_FILE_CHANGING, kNoParameter, nullptr);
    CPointer current;
    current.Set(GetCurrentItem());
    table->DeleteSelectedRows();
    const qint32 index = IndexOfChild(dynamic_cast<CDumbObject*>(current.Get()));
    if (index < 0) {
        ClearColumnFileName();
        runState->SetCurrentIndex(0);
        Submit(QStringLiteral("FCSClose();"), false);
    } else {
        runState->SetCurrentIndex(index);
    }
}

void CAllFileSelectedInformation::RemoveMissingFiles()
{
    QString base = GetStringProperty(kBasePathKey);
    if (GetChildCount() == 0 || base.isEmpty())
        return;
    CFileUtils::NormalizeFolderPath(base, true);
    QStringList missing;
    for (CFileSelectedInformation* item : GetItems()) {
        CSelectedInformation* row = item->GetSelectedInformation();
        if (!row)
            continue;
        const QString stored = row->GetStoredFileName();
        if (QFileInfo::exists(ResolvePath(stored)))
            continue;
        const QString relative = CFileUtils::MakeRelativePath(stored, base);
        if (!relative.isEmpty()) {
            if (QFileInfo::exists(base + relative))
                row->SetStringProperty(CSelectedInformation::kCompleteFileNameKey, relative, kNotifyWhenKeyNotifies);
            continue;
        }
        missing.append(stored);
        item->SetObsolete(true);
    }
    if (missing.isEmpty())
        return;
    CPointer current;
    current.Set(GetCurrentItem());
    const qint32 currentIndex = GetCurrentFileIndex();
    CPromptService::TimedPopup(
        (QStringList{tr("The following files were deleted from the batch because they couldn't be found. \n")} + missing)
            .join(QLatin1Char('\n')),
        5, GetMainWindow());
    DeleteMarkedChildren();
    // The same item stays current; when it went, the nearest one that is left.
    qint32 index = IndexOfChild(dynamic_cast<CDumbObject*>(current.Get()));
    if (index < 0)
        index = qBound(0, currentIndex, qMax(0, GetChildCount() - 1));
    SetIntProperty(kCurrentFileIndexKey, index, kNotifyWhenKeyNotifies);
    NotifyChildrenChanged();
}

// --- Object ---------------------------------------------------------------------------------------

bool CAllFileSelectedInformation::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CAllDescriptiveInformation::DESCRIPTIVE_FIELDS_CHANGED) {
        if (code == kColumnsChangedCode)
            RebuildColumns();
        return true;
    }
    if (id == ADD_FILES_NOTIFICATION)
        return HandleAddFilesNotification(code, packet);
    return CRemember::OnNotify(sender, id, code, packet);
}

static_assert(CAllFileSelectedInformation::CURRENT_FILE_OPENED == zv::batch::kCurrentFileOpenedMessage);

bool CAllFileSelectedInformation::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter,
                                                 CDataTransfer* packet)
{
    if (id == zv::batch::kFileListFolderMessage) {
        const QVariant* folder = packet ? packet->GetArg(QStringLiteral("Folder")) : nullptr;
        if (!folder)
            return true;
        SetStringProperty(kBasePathKey, folder->toString(), kNotifyWhenKeyNotifies);
        SetStringProperty(kCurrentPathKey, folder->toString(), kNotifyWhenKeyNotifies);
        if (GetBoolProperty(kRelativePathModeKey))
            RemoveMissingFiles();
        return true;
    }
    if (id == zv::batch::kRefreshCurrentFileMessage) {
        UpdateCurrentFileInformation();
        return true;
    }
    if (id == zv::batch::kAddFilesAtLevelMessage) {
        const QVariant* files = packet ? packet->GetArg(QStringLiteral("AddFiles")) : nullptr;
        if (files && !files->toString().isEmpty())
            AddFiles(files->toString().split(QLatin1Char('\n')), false, false, false, parameter);
        return true;
    }
    return CRemember::ProcessMessage(sender, id, parameter, packet);
}

bool CAllFileSelectedInformation::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == zv::batch::kCurrentFilePathRequest) {
        if (packet)
            packet->SetArg(CDataTransfer::ReturnName(), GetItemPath(GetCurrentItem()));
        return true;
    }
    return CRemember::ProcessRequest(sender, id, packet);
}

void CAllFileSelectedInformation::OnPropertyChanged(CDataTransfer* packet)
{
    CRemember::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (id && id->toInt() == kShowAllDetailsKey && !(control && control->toInt() == kNotifyLoaded))
        RebuildColumns();
}

void CAllFileSelectedInformation::OnChildrenSerialized(CArchive& archive)
{
    CRemember::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    // Items read into from the stream took values without announcing them.
    for (CFileSelectedInformation* item : GetItems())
        item->DropArchivedBytes();
    const qint32 current = GetCurrentFileIndex();
    if (current < 0 || current >= GetChildCount())
        SetIntProperty(kCurrentFileIndexKey, 0, kNotifyWhenKeyNotifies);
    RemoveProperty(kUseEnhancedFileDialogKey);
}

void CAllFileSelectedInformation::WriteChildEntry(CArchive& archive, CDumbObject* child)
{
    // The batch written after every file goes to a binary memory archive: there an unchanged
    // item's kept bytes take its place (spliced in, when the archive's array records splices),
    // and a changed one keeps the bytes of this write.
    QDataStream* stream = archive.GetDataStream();
    auto* buffer = qobject_cast<QBuffer*>(stream ? stream->device() : nullptr);
    auto* item = dynamic_cast<CFileSelectedInformation*>(child);
    if (!item || !buffer || !archive.IsStoring() || archive.IsXml()) {
        CRemember::WriteChildEntry(archive, child);
        return;
    }
    if (item->HasArchivedBytes()) {
        const QByteArray& kept = item->GetArchivedBytes();
        if (CArchiveSplices* splices = CArchiveSplices::For(buffer))
            splices->Add(buffer->pos(), kept);
        else
            stream->writeRawData(kept.constData(), int(kept.size()));
        return;
    }
    const qint64 start = buffer->pos();
    CRemember::WriteChildEntry(archive, child);
    if (stream->status() == QDataStream::Ok)
        item->KeepArchivedBytes(buffer->data().mid(start, buffer->pos() - start));
}

CDumbObject* CAllFileSelectedInformation::CreateChild()
{
    return new CFileSelectedInformation(GetStringProperty(kChildBaseNameKey) + QString::number(GetChildCount()),
                                        QString());
}

void CAllFileSelectedInformation::CreateAllCommunications()
{
    // Deliberately not the remembered object's links: the list is saved with its parent.
    CSmartObject::CreateAllCommunications();
}

quint16 CAllFileSelectedInformation::GetClassVersion() const
{
    return 0;
}

QPixmap CAllFileSelectedInformation::GetClassIcon()
{
    // A list of three file rows.
    return zv::ClassIcon<CAllFileSelectedInformation>([] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(Qt::white);
        painter.drawRect(1, 1, 13, 13);
        painter.setPen(QColor(40, 90, 170));
        for (int y = 4; y <= 10; y += 3)
            painter.drawLine(4, y, 11, y);
        painter.end();
        return QPixmap::fromImage(image);
    });
}

QString CAllFileSelectedInformation::GetSourceFileName()
{
    return QStringLiteral("AllFileSelectedInformation");
}
