#include "batchsystem/GroupSelectedFiles.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupLevelFunction.h"
#include "batchsystem/OutlineFileWidget.h"
#include "batchsystem/SelectedInformation.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CTimedMessage.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QStatusBar>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>

#include <memory>

using RunState = CGroupSelectedFiles;
using Bar = CBatchToolBar;

ZV_REGISTER_CLASS(CGroupSelectedFiles, CDumbObject);

ZV_REGISTER_PROPERTY_KEY(RunState::kExportDatabasePathKey, "ExportDatabasePath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(RunState::kExportDatabaseFileNameKey, "ExportDatabaseFileName", PropertyType::Text,
                         QStringLiteral("Database.txt"));

ZV_REGISTER_ACTION(CGroupSelectedFiles, "GetCurrentFile", CRegisterAction::USER,
                   QCoreApplication::translate("CGroupSelectedFiles", "Retrieve the current complete file name. "),
                   ZV_ACTION_HANDLER(CGroupSelectedFiles, GetCurrentFile));
ZV_REGISTER_ACTION(CGroupSelectedFiles, "GetCurrentPath", CRegisterAction::USER,
                   QStringLiteral("Retrieve the path to the current file."),
                   ZV_ACTION_HANDLER(CGroupSelectedFiles, GetCurrentFolder));
ZV_REGISTER_ACTION(CGroupSelectedFiles, "ExportBatchDatabase", CRegisterAction::USER,
                   QCoreApplication::translate("CGroupSelectedFiles", "Export the batch database."),
                   ZV_ACTION_HANDLER(CGroupSelectedFiles, DoExportBatchDatabase));
ZV_REGISTER_ACTION(CGroupSelectedFiles, "GetCurrentFileIndex", CRegisterAction::USER,
                   QCoreApplication::translate("CGroupSelectedFiles", "Retrieve the index of the current file."),
                   ZV_ACTION_HANDLER(CGroupSelectedFiles, DoGetCurrentFileIndex));
ZV_REGISTER_ACTION(CGroupSelectedFiles, "SetCurrentFileIndex", CRegisterAction::USER,
                   QCoreApplication::translate("CGroupSelectedFiles", "Set the index of the current file."),
                   ZV_ACTION_HANDLER(CGroupSelectedFiles, DoSetCurrentFileIndex));
ZV_REGISTER_ACTION(CGroupSelectedFiles, "CreateFilePath", CRegisterAction::USER,
                   QCoreApplication::translate("CGroupSelectedFiles",
                                               "Build a file path: CreateFilePath(folder, file, extension, suffix)."),
                   ZV_ACTION_HANDLER(CGroupSelectedFiles, DoCreateFilePath));

namespace {

const QString kCurrentIndex = QStringLiteral("CurrentIndex");
const QString kNumBatchItems = QStringLiteral("NumBatchItems");

QString Tr(const char* text) { return QCoreApplication::translate("CGroupSelectedFiles", text); }

bool BoolEntry(const CDataTransfer* packet, const QString& name)
{
    const QVariant* value = packet ? packet->GetArg(name) : nullptr;
    return value && value->toBool();
}

}  // namespace

void CGroupSelectedFiles::RegisterFirstUse()
{
    static CFirstConstruction first;
    first.Run([] {
        if (CPropertyRegisterItem* path = CPropertyManager::FindPropertyDescriptor(kExportDatabasePathKey)) {
            path->defaultValue = CFileUtils::GetUserDocumentsFolder(true);
            path->alias = Tr("Export Database Path");
            path->prompt = Tr("Path to use for the database export.");
        }
        const QString className = QString::fromLatin1(s_className);
        for (const char* name : {"GetCurrentFile", "GetCurrentPath", "ExportBatchDatabase", "GetCurrentFileIndex",
                                 "SetCurrentFileIndex", "CreateFilePath"})
            CActionManager::AddActionName(QString::fromLatin1(name), className);
    });
}

CGroupSelectedFiles::CGroupSelectedFiles() : QWidget(nullptr) { SetUp(); }

CGroupSelectedFiles::CGroupSelectedFiles(QWidget* parent, const QString& name, CAllFileSelectedInformation* list,
                                         CAllGroupLevelFunctions* levels)
    : QWidget(parent), CDumbObject(name, QString())
{
    SetUp();
    Attach(list, levels);
}

CGroupSelectedFiles::~CGroupSelectedFiles() { m_outline = nullptr; }

void CGroupSelectedFiles::SetUp()
{
    RegisterFirstUse();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    if (CEditPropertyItem* path = AddProperty(kExportDatabasePathKey, CEditPropertyItem::Unlocked,
                                              CEditPropertyItem::PropertyRow))
        path->remembered = true;
    m_processing = false;
}

void CGroupSelectedFiles::Attach(CAllFileSelectedInformation* list, CAllGroupLevelFunctions* levels)
{
    if (GetFileList() || !list)
        return;
    m_list.Set(list);
    m_levels.Set(levels);
    BuildLayout();
}

CAllFileSelectedInformation* CGroupSelectedFiles::GetFileList() const
{
    return dynamic_cast<CAllFileSelectedInformation*>(m_list.Get());
}

CAllGroupLevelFunctions* CGroupSelectedFiles::GetLevels() const
{
    return dynamic_cast<CAllGroupLevelFunctions*>(m_levels.Get());
}

void CGroupSelectedFiles::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    auto* upper = new QWidget(splitter);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);
    m_table = new CSmartChildListTable(GetFileList(), upper, 3, true);
    m_table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    upperLayout->addWidget(m_table, 1);
    SetOwner(m_table);
    m_outline = new COutlineFileWidget(upper, this, m_table, GetLevels(), QStringLiteral("Batch Controls"));
    m_outline->SetStringProperty(kDescriptionKey, Tr("Controls for the batch system."), kNotifyWhenKeyNotifies);
    upperLayout->addWidget(m_outline, 0);
    splitter->addWidget(upper);

    m_lowerPane = new QWidget(splitter);
    auto* lowerLayout = new QVBoxLayout(m_lowerPane);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    splitter->addWidget(m_lowerPane);
    if (CAllGroupLevelFunctions* levels = GetLevels()) {
        levels->setParent(m_lowerPane);
        lowerLayout->addWidget(levels);
        levels->show();
        splitter->setStretchFactor(0, 10);
        splitter->setStretchFactor(1, 1);
    }
}

CFileSelectedInformation* CGroupSelectedFiles::ItemAt(qint32 index) const
{
    CAllFileSelectedInformation* list = GetFileList();
    return list ? list->GetItem(index) : nullptr;
}

qint32 CGroupSelectedFiles::GetNumBatchItems() const
{
    CAllFileSelectedInformation* list = GetFileList();
    return list ? list->GetChildCount() : 0;
}

void CGroupSelectedFiles::SetOutlineEnabled(bool enabled)
{
    if (m_table)
        m_table->setEnabled(enabled);
}

QString CGroupSelectedFiles::FileCountLabel() const
{
    const qint32 count = GetNumBatchItems();
    const CAllFileSelectedInformation* list = GetFileList();
    const qint32 current = count > 0 && list ? list->GetCurrentFileIndex() + 1 : 0;
    return Tr("File %1 of %2").arg(current).arg(count);
}

void CGroupSelectedFiles::UpdateFileCountLabel()
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Label"), FileCountLabel());
    SendMessage(CShrinkWidgetTool::LABEL_REQUEST, kNoParameter, &packet);
}

void CGroupSelectedFiles::ClearBatch()
{
    if (m_outline) {
        m_outline->OnDeleteAllBatchItems(false);
        m_outline->OnDeleteMaxGroupLevel();
    } else if (CAllFileSelectedInformation* list = GetFileList()) {
        list->RemoveAllFiles(false);
    }
    OnFileListChanged();
}

// --- The current file -----------------------------------------------------------------------------

bool CGroupSelectedFiles::SetCurrentIndex(qint32 index)
{
    CAllFileSelectedInformation* list = GetFileList();
    if (!list || index < -1 || index >= list->GetChildCount())
        return false;
    const qint32 old = list->GetCurrentFileIndex();
    list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, index, kNotifyWhenKeyNotifies);
    if (m_table) {
        if (old >= 0 && old < list->GetChildCount())
            m_table->RepaintCell(old, 0);
        if (index >= 0) {
            m_table->RepaintCell(index, 0);
            if (QTableWidgetItem* cell = m_table->item(index, 0))
                m_table->scrollToItem(cell);
        }
    }
    UpdateFileCountLabel();
    return true;
}

void CGroupSelectedFiles::OnFileListChanged()
{
    CAllFileSelectedInformation* list = GetFileList();
    const qint32 count = GetNumBatchItems();
    if (list && list->GetCurrentFileIndex() >= count)
        SetCurrentIndex(count - 1);
    if (m_outline) {
        m_outline->UpdateLevelTabs();
        m_outline->UpdateButtons();
    }
    CDataTransfer state;
    state.SetArg(kCurrentIndex, list ? list->GetCurrentFileIndex() : -1);
    state.SetArg(kNumBatchItems, count);
    Notify(Bar::BATCH_STATE_CHANGED, kNoParameter, &state);
    UpdateFileCountLabel();
}

// --- Button codes ---------------------------------------------------------------------------------

void CGroupSelectedFiles::RunButtonCode(qint32 code, CDataTransfer* packet)
{
    CAllFileSelectedInformation* list = GetFileList();
    const qint32 i = list ? list->GetCurrentFileIndex() : -1;
    const qint32 n = GetNumBatchItems();
    switch (code) {
    // The stepping codes are followed by the processing of the file they open (the tool bar
    // sends ANALYZE next), so the file is opened and held for the level's script.
    case Bar::FIRST:
        OpenFileAt(0, packet, true);
        break;
    case Bar::PREVIOUS:
        OpenFileAt(i - 1, packet, true);
        break;
    case Bar::REDO:
        OpenFileAt(i, packet, true);
        break;
    case Bar::NEXT: {
        // The first file of a fresh batch is not skipped.
        const CFileSelectedInformation* first = ItemAt(0);
        if (i == 0 && first && first->GetFileStatus() == CFileSelectedInformation::kNotProcessed)
            OpenFileAt(0, packet, true);
        else
            OpenFileAt(i + 1, packet, true);
        break;
    }
    case Bar::LAST:
        OpenFileAt(n - 1, packet, true);
        break;
    case Bar::CHOOSE:
        ChooseFileFromMenu(packet);
        break;
    case Bar::STOP:
        if (i >= 0 && i < n && GetLevels()) {
            if (CGroupLevelFunction* level = GetLevels()->GetLevel(ItemAt(i)->GetLevel()))
                level->AbortProcessing();
        }
        break;
    case Bar::ANALYZE:
        ProcessCurrentFile();
        if (list)
            list->SaveSettings(QString());
        break;
    case Bar::SET: {
        const QVariant* index = packet ? packet->GetArg(kCurrentIndex) : nullptr;
        OpenFileAt(index ? index->toInt() : -2, packet);
        break;
    }
    default:
        break;
    }
    if (packet) {
        packet->SetArg(kCurrentIndex, list ? list->GetCurrentFileIndex() : -1);
        packet->SetArg(kNumBatchItems, GetNumBatchItems());
    }
}

bool CGroupSelectedFiles::ReadItem(QString& path, qint32 mode, bool autoAdvancing)
{
    CAllFileSelectedInformation* list = GetFileList();
    return list && list->ReadFileInformation(path, mode, false, false, autoAdvancing);
}

void CGroupSelectedFiles::OpenFileAt(qint32 index, CDataTransfer* packet, bool keepOpen)
{
    CAllFileSelectedInformation* list = GetFileList();
    CDataTransfer scratch;
    CDataTransfer* answer = packet ? packet : &scratch;
    if (!list || index < 0 || index >= list->GetChildCount()) {
        answer->SetArg(QStringLiteral("StopStatus"), true);
        return;
    }
    const bool autoAdvancing = BoolEntry(answer, QStringLiteral("IsAutoAdvancing"));
    CFileSelectedInformation* item = list->GetItem(index);
    QString path = list->GetItemPath(item);
    // The file is looked at once for both questions: is it there (a missing one is looked for, but
    // not while the batch advances by itself), and can it be read.
    QFileInfo file(path);
    if (!autoAdvancing && !file.isFile()) {
        LocateMissingFile(index);
        path = list->GetItemPath(item);
        file = QFileInfo(path);
    }
    answer->SetArg(QStringLiteral("CompleteFileName"), path);
    m_lastOpenSucceeded = false;
    // A file held open is the one the level's script opens next: its open finds it open and reads
    // nothing again.  What is not a readable file fails here, as the information read fails for
    // it, without the open's error message.
    const bool read = keepOpen ? file.isFile() && file.isReadable()
                                     && ReadItem(path, CAllFileSelectedInformation::kReadOpen, autoAdvancing)
                               : ReadItem(path, CAllFileSelectedInformation::kReadInformation, autoAdvancing);
    if (!read) {
        item->SetStatus(CFileSelectedInformation::kFailed, Tr("Could not open the data file"));
        ShowFailure(path, item->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey));
        answer->SetArg(QStringLiteral("Error"), Tr("Could not open file:<br>%1").arg(QFileInfo(path).fileName()));
    } else {
        m_lastOpenSucceeded = true;
        list->StoreItemPath(item, path);
        if (CSelectedInformation* row = item->GetSelectedInformation())
            row->UpdateFromInformation(list->GetColumnInformation(), false);
    }
    SetCurrentIndex(index);
    answer->SetArg(kCurrentIndex, index);
}

void CGroupSelectedFiles::ProcessCurrentFile()
{
    if (m_processing)
        return;
    CAllFileSelectedInformation* list = GetFileList();
    const qint32 index = list ? list->GetCurrentFileIndex() : -1;
    CFileSelectedInformation* item = ItemAt(index);
    // Without a current item there is nothing to analyse.
    if (!item)
        return;
    m_processing = true;
    SendMessage(BUSY_STATE, 1, nullptr);
    CLevelSubmission result;
    if (CAllGroupLevelFunctions* levels = GetLevels()) {
        if (CGroupLevelFunction* level = levels->GetLevel(item->GetLevel())) {
            // A script that waits behind a running submission reads the current file when it
            // runs: its item is made current for the run, the one current then again after it,
            // and it marks its item when it has run.
            QPointer<CGroupSelectedFiles> self(this);
            auto before = std::make_shared<CFileSelectedInformation*>(nullptr);
            result = level->SubmitLevelActions(
                item,
                [self, item, before](const CLevelSubmission& ran) {
                    // (Unless the script itself moved on.)
                    CAllFileSelectedInformation* files = self ? self->GetFileList() : nullptr;
                    if (files && *before && ::IsLiveObject(*before) && files->GetCurrentItem() == item)
                        self->MakeItemCurrent(*before);
                    if (self && ::IsLiveObject(item))
                        self->FinishItem(item, ran);
                },
                [self, item, before] {
                    CAllFileSelectedInformation* files = self ? self->GetFileList() : nullptr;
                    if (!files || !::IsLiveObject(item))
                        return;
                    *before = files->GetCurrentItem();
                    self->MakeItemCurrent(item);
                });
        }
    }
    if (result.outcome != CLevelSubmission::kQueued)
        FinishItem(item, result);
    SendMessage(BUSY_STATE, 0, nullptr);
    m_processing = false;
}

void CGroupSelectedFiles::MakeItemCurrent(CFileSelectedInformation* item)
{
    CAllFileSelectedInformation* list = GetFileList();
    const qint32 index = list ? qint32(list->GetChildren().indexOf(item)) : -1;
    if (index >= 0 && index != list->GetCurrentFileIndex())
        SetCurrentIndex(index);
}

void CGroupSelectedFiles::FinishItem(CFileSelectedInformation* item, const CLevelSubmission& result)
{
    CAllFileSelectedInformation* list = GetFileList();
    // The item's row: its place among the list's children, as GetItem counts them.
    const qint32 index = list ? qint32(list->GetChildren().indexOf(item)) : -1;
    if (index < 0)
        return;
    const QString path = list->GetItemPath(item);
    if (result.outcome == CLevelSubmission::kSucceeded) {
        // A file read only in part (cut short, a damaged CRC) is processed with a warning.
        const QStringList warnings = ReadWarningsOf(path);
        if (warnings.isEmpty()) {
            item->SetStatus(CFileSelectedInformation::kProcessed, Tr("Successfully processed"));
        } else {
            const QString warning = warnings.join(QStringLiteral("; "));
            item->SetStatus(CFileSelectedInformation::kWarning, warning);
            LogMessage(QStringLiteral("Batch file processed with a read warning, %1: %2")
                           .arg(QDir::toNativeSeparators(path), warning),
                       kLogBasic);
            if (QStatusBar* bar = GetStatusBar())
                bar->showMessage(Tr("%1: %2").arg(QFileInfo(path).fileName(), warning));
        }
    } else if (result.outcome == CLevelSubmission::kFailed) {
        item->SetStatus(CFileSelectedInformation::kFailed, result.message);
        SetStringProperty(kErrorKey, result.message, kNotifyWhenKeyNotifies);
        ShowFailure(path, result.message);
    }
    if (CSelectedInformation* row = item->GetSelectedInformation())
        row->UpdateFromInformation(list->GetColumnInformation(), true);
    SendMessage(CAllFileSelectedInformation::BATCH_ITEM_PROCESSED, index, nullptr);
    list->Notify(CAllFileSelectedInformation::BATCH_ITEM_PROCESSED, kNoParameter, nullptr);
}

QStringList CGroupSelectedFiles::ReadWarningsOf(const QString& path)
{
    CDataTransfer reply;
    if (!SendRequest(CFCSFileManager::FILE_MANAGER_REQUEST, &reply))
        return {};
    const QVariant* entry = reply.GetArg(QStringLiteral("FCS File Manager"));
    const auto* manager = entry ? ::FindLiveObject<CFCSFileManager>(*entry) : nullptr;
    return manager ? manager->GetReadWarnings(path) : QStringList();
}

void CGroupSelectedFiles::ShowFailure(const QString& path, const QString& reason)
{
    LogMessage(QStringLiteral("Batch file failed, %1: %2").arg(QDir::toNativeSeparators(path), reason), kLogBasic);
    if (QStatusBar* bar = GetStatusBar())
        bar->showMessage(Tr("%1 failed: %2").arg(QFileInfo(path).fileName(), reason));
}

void CGroupSelectedFiles::ChooseFileFromMenu(CDataTransfer* packet)
{
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), -1);
    CAllFileSelectedInformation* list = GetFileList();
    const QList<CFileSelectedInformation*> items = list ? list->GetItems() : QList<CFileSelectedInformation*>();
    if (items.isEmpty()) {
        auto* message = new CTimedMessage(Tr("There are no files selected.  "), 2, GetMainWindow(), false);
        message->setAttribute(Qt::WA_DeleteOnClose);
        message->StartCountDown();
        return;
    }
    QMenu menu(this);
    menu.setToolTipsVisible(true);
    const qint32 current = list->GetCurrentFileIndex();
    for (qint32 row = 0; row < items.size(); ++row) {
        const CSelectedInformation* info = items[row]->GetSelectedInformation();
        const QString stored = info ? info->GetStoredFileName() : QString();
        QAction* action = menu.addAction(QFileInfo(stored).fileName());
        action->setToolTip(stored);
        action->setData(row);
        if (row == current) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, QCursor::pos());
    if (!chosen)
        return;
    const qint32 row = chosen->data().toInt();
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), row);
    if (m_outline)
        m_outline->OnSetAsCurrent(row);
}

// --- A missing file -------------------------------------------------------------------------------

void CGroupSelectedFiles::RelocateItem(qint32 index, const QString& path)
{
    CAllFileSelectedInformation* list = GetFileList();
    CFileSelectedInformation* item = ItemAt(index);
    if (!list || !item)
        return;
    list->StoreItemPath(item, path);
    CAllDescriptiveInformation* columns = list->GetColumnInformation();
    if (columns)
        columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, path, kNotifyWhenKeyNotifies);
    QString read = path;
    ReadItem(read, CAllFileSelectedInformation::kReadAttributes, true);
    if (CSelectedInformation* row = item->GetSelectedInformation())
        row->UpdateFromInformation(columns, false);
    if (columns)
        columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, QString(), kNotifyWhenKeyNotifies);
}

bool CGroupSelectedFiles::LocateMissingFile(qint32 index)
{
    CAllFileSelectedInformation* list = GetFileList();
    CFileSelectedInformation* item = ItemAt(index);
    if (!list || !item)
        return false;
    const QString path = list->GetItemPath(item);
    if (QFileInfo(path).isFile())
        return true;
    const QString name = QFileInfo(path).fileName();
    const QString folder = QFileInfo(path).absolutePath();

    QDialog dialog(this);
    dialog.setWindowTitle(Tr("File Not Found"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(&dialog);
    label->setTextFormat(Qt::RichText);
    label->setText(Tr("The file <b>%1</b> was not found.  ").arg(name.toHtmlEscaped()) + QStringLiteral("<br>")
                   + Tr("Original location : %1  ").arg(QDir::toNativeSeparators(folder).toHtmlEscaped())
                   + QStringLiteral("<br><br>") + Tr("Would you like to browse for this file?  ")
                   + QStringLiteral("<br><br>"));
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    auto* similar = new QCheckBox(Tr("Update all files with similar paths"), &dialog);
    similar->setObjectName(QStringLiteral("UpdateSimilar"));
    similar->setChecked(true);
    row->addWidget(similar, 1);
    row->addSpacing(logicalDpiX() / 2);
    row->addStretch();
    auto* yes = new QPushButton(Tr("Yes"), &dialog);
    yes->setAutoDefault(true);
    auto* no = new QPushButton(Tr("No"), &dialog);
    connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    row->addWidget(yes);
    row->addWidget(no);
    layout->addLayout(row);
    if (CPromptService::Instance().ExecDialog(&dialog) != QDialog::Accepted)
        return false;

    CPromptService::FileRequest request;
    request.mode = CPromptService::FileMode::Open;
    request.caption = Tr("Navigate to the File");
    request.folder = CFileUtils::FindExistingFolder(folder, true) + QLatin1Char('/') + name;
    request.parent = this;
    const QStringList chosen = CPromptService::Instance().GetFiles(request);
    if (chosen.isEmpty())
        return false;
    const QString newFolder = QDir::fromNativeSeparators(QFileInfo(chosen.first()).absolutePath());
    const QString candidate = CFileUtils::CombinePath(newFolder, name);
    if (!QFileInfo(candidate).isFile())
        return false;
    RelocateItem(index, candidate);
    if (!similar->isChecked())
        return true;
    QString newPrefix;
    QString oldPrefix;
    if (!CFileUtils::StripCommonTail(newFolder, QDir::fromNativeSeparators(folder), QLatin1Char('/'), newPrefix,
                                     oldPrefix))
        return true;
    const QList<CFileSelectedInformation*> items = list->GetItems();
    for (qint32 other = 0; other < items.size(); ++other) {
        if (other == index)
            continue;
        QString otherPath = QDir::fromNativeSeparators(list->GetItemPath(items[other]));
        const qsizetype at = otherPath.indexOf(oldPrefix);
        if (at < 0)
            continue;
        otherPath.replace(at, oldPrefix.size(), newPrefix);
        if (QFileInfo(otherPath).isFile())
            RelocateItem(other, otherPath);
    }
    return true;
}

// --- Context menu ---------------------------------------------------------------------------------

void CGroupSelectedFiles::ShowContextMenu(CDataTransfer* packet)
{
    const QVariant* location = packet ? packet->GetArg(QStringLiteral("ContextLocation")) : nullptr;
    const QPoint global = location ? location->toPoint() : QCursor::pos();
    CAllFileSelectedInformation* list = GetFileList();
    if (!m_table || !list)
        return;
    const QPoint local = m_table->viewport()->mapFromGlobal(global);
    const int column = m_table->columnAt(local.x());
    const int rowAt = m_table->rowAt(local.y());
    const int r = column < 0 || rowAt < 0 ? -1 : rowAt;
    const int n = m_table->rowCount();

    QMenu menu(this);
    menu.setToolTipsVisible(true);
    const auto add = [&menu](const QString& text, const QString& tip, bool enabled) {
        QAction* action = menu.addAction(text);
        action->setToolTip(tip);
        action->setEnabled(enabled);
        return action;
    };
    QAction* startHere = add(Tr("Start Here"), Tr("Start with this file"), r >= 0);
    QAction* readData = add(Tr("Read Data"), Tr("Read this file"), r >= 0);
    menu.addSeparator();
    QAction* reset = r >= 0 ? add(Tr("Reset"), Tr("Reset the status for this file"), n > 0)
                            : add(Tr("Reset All"), Tr("Reset the status for all files"), n > 0);
    QAction* remove = r >= 0 ? add(Tr("Remove"), Tr("Remove this file from the batch"), n > 0)
                             : add(Tr("Remove All"), Tr("Remove all files from the batch"), n > 0);
    menu.addSeparator();
    QAction* fields = add(Tr("Edit Fields..."), Tr("Edit the database fields"), true);
    QAction* clear = add(Tr("Clear Results..."), Tr("Clear the database results"), true);
    QAction* exportDb = add(Tr("Export Database..."), Tr("Export the database to a file"), true);
    QAction* copy = add(Tr("Copy"), Tr("Copy the database to the clipboard"), true);

    QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, global);
    if (!chosen)
        return;
    bool save = true;
    if (chosen == startHere) {
        m_outline->OnSetAsCurrent(r);
    } else if (chosen == readData) {
        m_outline->OnSetAsCurrent(r);
        Notify(BATCH_READ_FILE_REQUESTED, kNoParameter, nullptr);
        save = false;
    } else if (chosen == reset) {
        if (r >= 0) {
            if (CFileSelectedInformation* item = ItemAt(r))
                item->SetStatus(CFileSelectedInformation::kNotProcessed, Tr("Not processed"));
        } else {
            m_outline->OnClearFlags();
        }
    } else if (chosen == remove) {
        if (m_table->GetSelectedRowCount() > 0)
            m_outline->OnDeleteSelectedBatchItems();
        else
            m_outline->OnDeleteAllBatchItems(true);
    } else if (chosen == fields) {
        m_outline->OnColumns();
    } else if (chosen == clear) {
        m_outline->ClearFields();
        save = false;
    } else if (chosen == exportDb) {
        QString folder = GetStringProperty(kExportDatabasePathKey);
        ExportDatabase(CFileUtils::NormalizeFolderPath(folder, true) + GetStringProperty(kExportDatabaseFileNameKey),
                       true, false, false);
        ExchangeSettings(false, QString());
    } else if (chosen == copy) {
        CopyDatabaseToClipboard();
        save = false;
    }
    if (save)
        list->SaveSettings(QString());
}

// --- Messages and notifications -------------------------------------------------------------------

bool CGroupSelectedFiles::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CSmartChildListTable::CELL_DOUBLE_CLICKED) {
        if (m_processing || !m_outline)
            return true;
        const QVariant* row = packet ? packet->GetArg(QStringLiteral("SelectedRow")) : nullptr;
        const qint32 r = row ? row->toInt() : -1;
        m_lastOpenSucceeded = false;
        m_outline->OnSetAsCurrent(r);
        CAllFileSelectedInformation* list = GetFileList();
        // Only a file that opened is processed; one that failed keeps its error status.
        if (list && list->GetCurrentFileIndex() == r && m_lastOpenSucceeded)
            ProcessCurrentFile();
        return true;
    }
    if (id == CSmartChildListTable::SELECTION_CHANGED) {
        const QVariant* address = packet ? packet->GetArg(QStringLiteral("SelectRowObject")) : nullptr;
        const auto* item = address ? ::FindLiveObject<CFileSelectedInformation>(address->toULongLong()) : nullptr;
        if (CAllGroupLevelFunctions* levels = GetLevels())
            levels->setCurrentIndex(item ? item->GetLevel() : 0);
        if (m_outline)
            m_outline->UpdateButtons();
        return true;
    }
    if (id == CSmartChildListTable::CONTEXT_MENU) {
        if (!m_processing)
            ShowContextMenu(packet);
        return true;
    }
    return CDumbObject::ProcessMessage(sender, id, parameter, packet);
}

void CGroupSelectedFiles::OpenCurrentRequested()
{
    CAllFileSelectedInformation* list = GetFileList();
    const qint32 i = list ? list->GetCurrentFileIndex() : -1;
    CFileSelectedInformation* item = ItemAt(i);
    if (!item)
        return;
    LocateMissingFile(i);
    QString path = list->GetItemPath(item);
    if (ReadItem(path, CAllFileSelectedInformation::kReadOpen, false)) {
        list->StoreItemPath(item, path);
        ProcessCurrentFile();
    }
}

bool CGroupSelectedFiles::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == Bar::BATCH_BUTTON_PRESSED) {
        if (!m_processing || code == Bar::STOP)
            RunButtonCode(code, packet);
        return true;
    }
    if (id == REFRESH) {
        if (IsKindOf(dynamic_cast<CIdentificationSystem*>(sender), CAllFileSelectedInformation::s_classId))
            OnFileListChanged();
        return true;
    }
    if (id == CAllFileSelectedInformation::FILE_LIST_EDITING) {
        if (code == 4096) {
            Notify(CShrinkWidgetTool::SHOW_REQUEST, 4096, nullptr);
        } else if (code == 4097) {
            Notify(CShrinkWidgetTool::SHOW_REQUEST, 4097, nullptr);
            CDataTransfer open;
            CAllFileSelectedInformation* list = GetFileList();
            OpenFileAt(list ? list->GetCurrentFileIndex() : -1, &open);
        }
        return true;
    }
    if (id == CAllFileSelectedInformation::OPEN_CURRENT_FILE_REQUESTED) {
        OpenCurrentRequested();
        return true;
    }
    return CDumbObject::OnNotify(sender, id, code, packet);
}

void CGroupSelectedFiles::CreateAllCommunications()
{
    if (auto* owner = dynamic_cast<CSmartObject*>(GetParentObject())) {
        if (m_outline && !m_outline->GetParentObject())
            owner->AddChild(m_outline);
    }
    CDumbObject::CreateAllCommunications();
}

void CGroupSelectedFiles::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && m_outline) {
        m_outline->OnDeleteSelectedBatchItems();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QPixmap CGroupSelectedFiles::GetClassIcon() { return zv::ClassIcon<CGroupSelectedFiles>(); }

QString CGroupSelectedFiles::GetSourceFileName() { return QStringLiteral("GroupSelectedFiles"); }
