#include "batchsystem/OutlineFileWidget.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "batchsystem/SelectedInformation.h"
#include "Help/HelpEditor.h"
#include "Help/HelpPageBuilder.h"
#include "Information/CAllDescriptiveInformation.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QToolButton>

ZV_REGISTER_CLASS(COutlineFileWidget, CDumbObject);

ZV_REGISTER_ACTION(COutlineFileWidget, "EditDatabase", CRegisterAction::USER,
                   QCoreApplication::translate("COutlineFileWidget", "Edit the database fields, i.e. EditDatabase()."),
                   ZV_ACTION_HANDLER(COutlineFileWidget, DoEditDatabase));
ZV_REGISTER_ACTION(COutlineFileWidget, "IndentSelectedFiles", CRegisterAction::USER,
                   QCoreApplication::translate("COutlineFileWidget",
                                               "Indent the selected files, i.e. IndentSelectedFiles()."),
                   ZV_ACTION_HANDLER(COutlineFileWidget, DoIndentSelectedFiles));
ZV_REGISTER_ACTION(COutlineFileWidget, "OutdentSelectedFiles", CRegisterAction::USER,
                   QCoreApplication::translate("COutlineFileWidget",
                                               "Outdent the selected files, i.e. OutdentSelectedFiles()."),
                   ZV_ACTION_HANDLER(COutlineFileWidget, DoOutdentSelectedFiles));
ZV_REGISTER_ACTION(COutlineFileWidget, "RemoveFCSFiles", CRegisterAction::USER,
                   QCoreApplication::translate("COutlineFileWidget",
                                               "Remove either all or the selected files, i.e. RemoveFCSFiles()."),
                   ZV_ACTION_HANDLER(COutlineFileWidget, DoRemoveFCSFiles));

namespace {

using Item = CFileSelectedInformation;

QString Tr(const char* text) { return QCoreApplication::translate("COutlineFileWidget", text); }

void Notice(QWidget* parent, const QString& text) { CPromptService::Information(parent, Tr("Notice"), text); }

}  // namespace

QColor COutlineFileWidget::GetLevelColor(qint32 level)
{
    static const QColor kColors[7] = {QColor(0, 0, 0),     QColor(0, 0, 255),   QColor(0, 255, 0),  QColor(255, 0, 0),
                                      QColor(0, 255, 255), QColor(255, 255, 0), QColor(255, 0, 255)};
    const qint32 index = level % 7;
    return kColors[index < 0 ? 0 : index];
}

COutlineFileWidget::COutlineFileWidget() : QWidget(nullptr)
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

COutlineFileWidget::COutlineFileWidget(QWidget* parent, CGroupSelectedFiles* runState, CSmartChildListTable* table,
                                       CAllGroupLevelFunctions* levels, const QString& name)
    : QWidget(parent), CDumbObject(name, QString()), m_runState(runState), m_table(table), m_levels(levels)
{
    static bool namesEntered = false;
    if (!namesEntered) {
        namesEntered = true;
        for (const char* command : {"RemoveFCSFiles", "IndentSelectedFiles", "OutdentSelectedFiles", "EditDatabase"})
            CActionManager::AddActionName(QString::fromLatin1(command), QString::fromLatin1(s_className));
    }
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    if (m_levels)
        CIRegisterNotify(m_levels, CAllGroupLevelFunctions::LEVEL_DELETE_REQUESTED, kAliasSameAsId, kDefaultPriority);
    BuildButtons();
    UpdateButtons();
}

COutlineFileWidget::~COutlineFileWidget() = default;

QToolButton* COutlineFileWidget::MakeButton(const char* icon, const char* toolTip, const char* statusTip)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setToolTip(Tr(toolTip));
    if (statusTip)
        button->setStatusTip(Tr(statusTip));
    return button;
}

void COutlineFileWidget::BuildButtons()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    layout->addLayout(row);
    m_add = MakeButton(":/BatchSystem/Plus.png", QT_TRANSLATE_NOOP("COutlineFileWidget", "Add"), nullptr);
    connect(m_add, &QToolButton::clicked, this, &COutlineFileWidget::OnAddBatchItems);
    m_remove = MakeButton(":/BatchSystem/Delete.png", QT_TRANSLATE_NOOP("COutlineFileWidget", "Remove"), nullptr);
    connect(m_remove, &QToolButton::clicked, this, &COutlineFileWidget::OnDeleteButtonClicked);
    m_read = MakeButton(":/BatchSystem/Update.png", QT_TRANSLATE_NOOP("COutlineFileWidget", "Read current file"), nullptr);
    connect(m_read, &QToolButton::clicked, this, &COutlineFileWidget::OnReadButtonClicked);
    if (m_levels) {
        m_indent = MakeButton(":/BatchSystem/Indent.png", QT_TRANSLATE_NOOP("COutlineFileWidget", "Indent"),
                              QT_TRANSLATE_NOOP("COutlineFileWidget", "Indent selected batch files by one"));
        connect(m_indent, &QToolButton::clicked, this, &COutlineFileWidget::OnIndent);
        m_outdent = MakeButton(":/BatchSystem/Outdent.png", QT_TRANSLATE_NOOP("COutlineFileWidget", "Outdent"),
                               QT_TRANSLATE_NOOP("COutlineFileWidget", "Outdent selected files by one"));
        connect(m_outdent, &QToolButton::clicked, this, &COutlineFileWidget::OnOutdent);
    }
    m_up = MakeButton(":/BatchSystem/Up.png", QT_TRANSLATE_NOOP("COutlineFileWidget", "Move Up"), nullptr);
    connect(m_up, &QToolButton::clicked, this, &COutlineFileWidget::OnUp);
    m_down = MakeButton(":/BatchSystem/Down.png", QT_TRANSLATE_NOOP("COutlineFileWidget", "Move Down"), nullptr);
    connect(m_down, &QToolButton::clicked, this, &COutlineFileWidget::OnDown);
    m_startAt = MakeButton(":/BatchSystem/StartAt.png", QT_TRANSLATE_NOOP("COutlineFileWidget", "Start At Selected"),
                           nullptr);
    connect(m_startAt, &QToolButton::clicked, this, [this] { OnSetAsCurrent(-1); });
    for (QToolButton* button : GetButtons())
        row->addWidget(button);
    row->addStretch();
}

QList<QToolButton*> COutlineFileWidget::GetButtons() const
{
    QList<QToolButton*> buttons;
    for (QToolButton* button : {m_add, m_remove, m_read, m_indent, m_outdent, m_up, m_down, m_startAt}) {
        if (button)
            buttons.append(button);
    }
    return buttons;
}

CAllFileSelectedInformation* COutlineFileWidget::GetFileList() const
{
    return m_table ? dynamic_cast<CAllFileSelectedInformation*>(m_table->GetObject()) : nullptr;
}

void COutlineFileWidget::UpdateButtons()
{
    if (!m_add)
        return;
    const int selected = GetNumSelectedFiles();
    const int rows = m_table ? m_table->rowCount() : 0;
    for (QToolButton* button : {m_indent, m_outdent}) {
        if (button)
            button->setEnabled(selected > 0);
    }
    m_remove->setEnabled(rows > 0);
    m_read->setEnabled(rows > 0);
    for (QToolButton* button : {m_startAt, m_up, m_down})
        button->setEnabled(selected == 1);
    m_add->setEnabled(true);
}

QList<CDumbObject*> COutlineFileWidget::SelectedItems() const
{
    QList<CDumbObject*> items;
    if (!m_table)
        return items;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->IsRowSelected(row)) {
            if (CDumbObject* object = m_table->GetRowObject(row))
                items.append(object);
        }
    }
    return items;
}

void COutlineFileWidget::RefreshItemCell(CDumbObject* item)
{
    CAllFileSelectedInformation* list = GetFileList();
    const int row = list ? list->IndexOfChild(item) : -1;
    if (!m_table || row < 0)
        return;
    if (CSmartTableItem* cell = CSmartTableItem::FromItem(m_table->item(row, 0)))
        cell->Update();
    m_table->RepaintCell(row, 0);
}

qint32 COutlineFileWidget::HighestLevelInUse() const
{
    qint32 highest = -1;
    if (CAllFileSelectedInformation* list = GetFileList()) {
        for (const Item* item : list->GetItems())
            highest = qMax(highest, item->GetLevel());
    }
    return highest;
}

// --- Levels ---------------------------------------------------------------------------------------

void COutlineFileWidget::OnIndent()
{
    if (!m_levels)
        return;
    qint32 highest = -1;
    QColor color(Qt::black);
    for (CDumbObject* item : SelectedItems()) {
        const qint32 level = item->GetIntProperty(Item::kLevelKey) + 1;
        if (level > highest) {
            highest = level;
            color = GetLevelColor(level);
        }
        item->SetIntProperty(Item::kLevelKey, level, kNotifyWhenKeyNotifies);
        RefreshItemCell(item);
    }
    if (m_table)
        m_table->resizeColumnToContents(0);
    if (highest == m_levels->GetLevelCount())
        m_levels->ShowLevel(highest, color);
    else if (highest >= 0 && highest < m_levels->count())
        m_levels->setCurrentIndex(highest);
}

void COutlineFileWidget::OnOutdent()
{
    if (!m_levels)
        return;
    qint32 highest = -1;
    for (CDumbObject* item : SelectedItems()) {
        const qint32 level = qMax(0, item->GetIntProperty(Item::kLevelKey) - 1);
        highest = qMax(highest, level);
        item->SetIntProperty(Item::kLevelKey, level, kNotifyWhenKeyNotifies);
        RefreshItemCell(item);
    }
    if (m_table)
        m_table->resizeColumnToContents(0);
    if (highest >= 0 && highest < m_levels->count())
        m_levels->setCurrentIndex(highest);
}

void COutlineFileWidget::OnDeleteLevel(int level)
{
    if (!m_levels)
        return;
    const qint32 count = m_levels->GetLevelCount();
    if (count > 1 && level == count - 1) {
        CAllFileSelectedInformation* list = GetFileList();
        if (list) {
            for (const Item* item : list->GetItems()) {
                if (item->GetLevel() == level) {
                    Notice(this, Tr("Sorry, you must remove files from this level before deleting it."));
                    return;
                }
            }
        }
        m_levels->DeleteChild(m_levels->GetChildAt(level), true, true);
        return;
    }
    Notice(this, count > 1 ? Tr("Sorry, only the last level can be deleted, and it must not have files in it.")
                           : Tr("Sorry, the first level cannot be deleted."));
}

void COutlineFileWidget::OnDeleteMaxGroupLevel()
{
    if (!m_levels)
        return;
    const qint32 highest = HighestLevelInUse();
    const qint32 count = m_levels->GetLevelCount();
    if (highest < count - 1) {
        for (qint32 level = count - 1; level > highest; --level)
            m_levels->DeleteChild(m_levels->GetChildAt(level), true, true);
        return;
    }
    CPromptService::Warning(this, Tr("Warning"), Tr("You can only delete unused levels in batch list."));
}

void COutlineFileWidget::UpdateLevelTabs()
{
    if (!m_levels)
        return;
    QWidget* current = m_levels->GetCurrentTabWidget();
    const qint32 highest = qMax(0, HighestLevelInUse());
    for (qint32 i = m_levels->GetLevelCount(); i <= highest; ++i)
        m_levels->ShowLevel(i, GetLevelColor(i));
    if (current)
        m_levels->SetCurrentTabWidget(current);
}

// --- The current file and its place ---------------------------------------------------------------

void COutlineFileWidget::OnSetAsCurrent(int row)
{
    const int current = m_table ? m_table->currentRow() : -1;
    if (row == -1)
        row = current;
    if (row < 0 || !m_runState)
        return;
    CAllFileSelectedInformation* list = GetFileList();
    if (current != row && list)
        list->Notify(CAllFileSelectedInformation::CURRENT_FILE_CHANGING, kNoParameter, nullptr);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("CurrentIndex"), row);
    m_runState->Notify(CBatchToolBar::BATCH_STATE_CHANGED, CBatchToolBar::SET, &packet);
}

void COutlineFileWidget::MoveCurrent(int step)
{
    CAllFileSelectedInformation* list = GetFileList();
    if (!m_table || !list)
        return;
    const int r = m_table->currentRow();
    const int c = qMax(0, m_table->currentColumn());
    const int t = r + step;
    if (r < 0 || t < 0 || t >= m_table->rowCount())
        return;
    list->Notify(CAllFileSelectedInformation::CURRENT_FILE_CHANGING, kNoParameter, nullptr);
    CDumbObject* moving = m_table->GetRowObject(r);
    list->MoveChild(moving, m_table->GetRowObject(t), true, false);
    if (m_table->GetRowObject(t) != moving)
        m_table->SwapRows(r, t);
    m_table->setCurrentCell(t, c);
    OnSetAsCurrent(t);
    m_table->SelectRow(t, false);
    m_table->NotifyControlLabel();
    m_table->RepaintRow(t);
    m_table->RepaintRow(r);
}

void COutlineFileWidget::OnUp() { MoveCurrent(-1); }

void COutlineFileWidget::OnDown() { MoveCurrent(1); }

// --- Marks and fields -----------------------------------------------------------------------------

void COutlineFileWidget::OnClearFlags()
{
    CAllFileSelectedInformation* list = GetFileList();
    if (!list)
        return;
    const QList<Item*> items = list->GetItems();
    for (qint32 i = 0; i < items.size(); ++i) {
        items[i]->SetStatus(Item::kNotProcessed, Tr("Not processed"));
        if (m_table)
            m_table->RepaintCell(i, 0);
    }
    if (m_table)
        m_table->NotifyControlLabel();
}

void COutlineFileWidget::ClearFields()
{
    if (CPromptService::Question(this, Tr("Are You Sure?"), Tr("Are you sure you want to clear the database fields?  "))
        != CPromptService::Yes)
        return;
    CAllFileSelectedInformation* list = GetFileList();
    if (!list)
        return;
    for (const Item* item : list->GetItems()) {
        CSelectedInformation* row = item->GetSelectedInformation();
        if (!row)
            continue;
        DropItemArchivedBytes(row);
        for (CDumbObject* entry : row->GetChildren()) {
            if (!CSelectedInformation::IsFileDerivedSection(entry->GetStringProperty(CInformationUnit::kSectionNameKey)))
                entry->SetVariantProperty(kValueKey, QVariant(), kNotifyWhenKeyNotifies);
        }
    }
}

void COutlineFileWidget::OnColumns()
{
    CAllFileSelectedInformation* list = GetFileList();
    if (CAllDescriptiveInformation* columns = list ? list->GetColumnInformation() : nullptr)
        columns->Edit(true, nullptr);
}

// --- Adding, reading, removing --------------------------------------------------------------------

void COutlineFileWidget::OnAddBatchItems() { SendMessage(ADD_BATCH_FILES_MESSAGE, kNoParameter, nullptr); }

void COutlineFileWidget::OnDeleteButtonClicked() { DelayedSubmit(QStringLiteral("RemoveFCSFiles();")); }

void COutlineFileWidget::OnReadButtonClicked()
{
    if (m_runState)
        m_runState->Notify(CGroupSelectedFiles::BATCH_READ_FILE_REQUESTED, kNoParameter, nullptr);
}

void COutlineFileWidget::OnDeleteAllBatchItems(bool prompt)
{
    if (CAllFileSelectedInformation* list = GetFileList())
        list->RemoveAllFiles(prompt);
}

void COutlineFileWidget::OnDeleteSelectedBatchItems()
{
    if (CAllFileSelectedInformation* list = GetFileList())
        list->RemoveSelectedFiles(m_runState);
}

int COutlineFileWidget::GetNumSelectedFiles()
{
    // Rows by their first cell: cells of read-only columns may not take part in the selection.
    return int(SelectedItems().size());
}

int COutlineFileWidget::GetFirstSelectedFile() { return m_table ? m_table->currentRow() : -1; }

QToolButton* COutlineFileWidget::GetReadButton() { return m_read; }

// --- Script commands ------------------------------------------------------------------------------

void COutlineFileWidget::DoRemoveFCSFiles(CDataTransfer* packet)
{
    CAllFileSelectedInformation* list = GetFileList();
    const qint32 before = list ? list->GetChildCount() : 0;
    const QVariant* word = packet->GetArg(CDataTransfer::ArgName(1));
    const bool prompt = !(word && word->toString().compare(QLatin1String("NoPrompt"), Qt::CaseInsensitive) == 0);
    if (GetNumSelectedFiles() > 0) {
        if (prompt) {
            OnDeleteSelectedBatchItems();
        } else if (list && m_table) {
            // Asked not to prompt: the selected files go without a question.
            list->Notify(CAllFileSelectedInformation::CURRENT_FILE_CHANGING, kNoParameter, nullptr);
            m_table->DeleteSelectedRows();
            if (m_runState)
                m_runState->OnFileListChanged();
        }
    } else {
        OnDeleteAllBatchItems(prompt);
    }
    const qint32 after = list ? list->GetChildCount() : 0;
    packet->SetArg(CDataTransfer::ReturnName(), after < before);
}

void COutlineFileWidget::DoIndentSelectedFiles(CDataTransfer* /*packet*/) { OnIndent(); }

void COutlineFileWidget::DoOutdentSelectedFiles(CDataTransfer* /*packet*/) { OnOutdent(); }

void COutlineFileWidget::DoEditDatabase(CDataTransfer* /*packet*/) { OnColumns(); }

// --- Help -----------------------------------------------------------------------------------------

void COutlineFileWidget::OnHelp()
{
    CHelpEditor help(this, GetHelpFileName(), 0, this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    QString page = BuildPropertyHelpPage(GetStringProperty(kUserNameKey), 0);
    page += HtmlDescription(GetDescription());
    page += HtmlHeading(Tr("Button Controls"));
    static const char* const kEntries[][2] = {
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "Indent"),
         QT_TRANSLATE_NOOP("COutlineFileWidget", "Indents selected batch items.  Each level can have different sets "
                                                 "of actions applied to the batch item.")},
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "Outdent"),
         QT_TRANSLATE_NOOP("COutlineFileWidget", "Outdents selected batch items.  Each level can have different sets "
                                                 "of actions applied to the batch item.")},
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "Set As Current"),
         QT_TRANSLATE_NOOP("COutlineFileWidget", "Selects the first selected batch item as the current batch item.")},
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "Delete"),
         QT_TRANSLATE_NOOP("COutlineFileWidget", "Deletes the selected batch items.")},
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "Delete All"),
         QT_TRANSLATE_NOOP("COutlineFileWidget", "Deletes all the batch items.")},
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "Delete Max Level"),
         QT_TRANSLATE_NOOP("COutlineFileWidget",
                           "Deletes the maximum function level.  No batch items can use this level.")},
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "Clear Flags"),
         QT_TRANSLATE_NOOP("COutlineFileWidget", "Clear the analysis flags of all the batch items.")},
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "DB Fields..."),
         QT_TRANSLATE_NOOP("COutlineFileWidget", "Select to change the database fields of the batch listing.")},
        {QT_TRANSLATE_NOOP("COutlineFileWidget", "Help"), QT_TRANSLATE_NOOP("COutlineFileWidget", "Launch this help.")},
    };
    for (const auto& entry : kEntries)
        page += HtmlPropertyEntry(Tr(entry[0]), Tr(entry[1]), false);
    help.SetHelpHtml(page);
    help.exec();
}

// --- Object ---------------------------------------------------------------------------------------

bool COutlineFileWidget::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CAllGroupLevelFunctions::LEVEL_DELETE_REQUESTED) {
        OnDeleteLevel(code);
        return true;
    }
    return CDumbObject::OnNotify(sender, id, code, packet);
}

QPixmap COutlineFileWidget::GetClassIcon() { return zv::ClassIcon<COutlineFileWidget>(); }

QString COutlineFileWidget::GetSourceFileName() { return QStringLiteral("OutlineFileWidget"); }
