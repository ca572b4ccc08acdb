#include "PropertySystem/CEditSmartDialog.h"

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CRemember.h"
#include "Platform/LogCalls.h"
#include "Help/HelpEditor.h"
#include "Help/HelpPageBuilder.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartListView.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/EditSmartPanels.h"
#include "PropertySystem/RunEditorDialog.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/ClassIdentity.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CSplitter.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

const qint64 CEditSmartDialog::kCommandNotification = zv::CommandBaseOf(zv::ClassIdOf("CEditSmart")) + 0;
const qint64 CEditSmartDialog::kEditFinishedNotification = zv::CommandBaseOf(zv::ClassIdOf("CEditSmart")) + 1;

namespace {

CEditSmart* MakeDialog(CSmartObject* object, bool modal, QWidget* parent)
{
    return new CEditSmartDialog(object, modal, parent);
}

const bool s_entered = (CObjectEditorFactory::SetChildrenEditorCreator(&MakeDialog), true);

QString UserNameOf(const CDumbObject* object)
{
    return object ? object->GetStringProperty(CDumbObject::kUserNameKey) : QString();
}

// The group box title: UserName, or Name when it is empty.
QString ShortNameOf(const CDumbObject* object)
{
    const QString userName = UserNameOf(object);
    return userName.isEmpty() ? object->GetName() : userName;
}

Qt::KeyboardModifiers QueryModifiers()
{
    return QGuiApplication::queryKeyboardModifiers();
}

// The mode words of the child table's add operation.
constexpr int kAddMode = 2;
constexpr int kInsertMode = 4;

}  // namespace

CEditSmartDialog::ModifierReader CEditSmartDialog::s_readModifiers = &QueryModifiers;

CEditSmartDialog::ModifierReader CEditSmartDialog::SetModifierReader(ModifierReader reader)
{
    const ModifierReader previous = s_readModifiers;
    s_readModifiers = reader ? reader : &QueryModifiers;
    return previous;
}

CEditSmartDialog* CEditSmartDialog::FindOpenDialog(qulonglong editorAddress)
{
    if (editorAddress == 0)
        return nullptr;
    // Every such dialog is a window of its own; only the live ones are compared with the address.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = dynamic_cast<CEditSmartDialog*>(window);
        if (dialog && qulonglong(reinterpret_cast<quintptr>(static_cast<CEditSmart*>(dialog))) == editorAddress)
            return dialog;
    }
    return nullptr;
}

CEditSmartDialog::CEditSmartDialog() : QDialog(nullptr, kWindowFlags)
{
    SetButtonStates(kInitialButtons);
    m_sourceCaption = tr("Select Items Below");
}

CEditSmartDialog::CEditSmartDialog(CSmartObject* object, bool modal, QWidget* parent)
    : QDialog(parent, kWindowFlags), m_modal(modal), m_object(object)
{
    SetButtonStates(kInitialButtons);
    m_sourceCaption = tr("Select Items Below");
    if (!m_object)
        return;
    setWindowIcon(QIcon(m_object->GetIcon()));
    setWindowTitle(tr("Edit ") + CEditPropertiesDialog::DisplayNameOf(m_object));
    CIRegisterNotify(m_object, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
}

CEditSmartDialog::~CEditSmartDialog()
{
    // The tables are child widgets and go with the dialog; their object parts leave the owner
    // list first.
    if (m_table)
        RemoveOwned(m_table);
    delete m_workingCopy;
    if (m_object)
        m_object->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
}

QString CEditSmartDialog::GetName() const
{
    return QStringLiteral("EditSmart");
}

QString CEditSmartDialog::GeometryKey() const
{
    return QStringLiteral("Geometry/EditSmart_") + (m_object ? m_object->GetClassName() : QString());
}

void CEditSmartDialog::SetPickTable(CSmartObject* source)
{
    m_pickSource = source;
}

void CEditSmartDialog::SetTreeFilter(qint32 propertyId, const QVariant& value)
{
    if (m_treeList)
        m_treeList->SetFilter(propertyId, value);
}

void CEditSmartDialog::RebuildTreeList()
{
    if (m_treeList)
        m_treeList->Rebuild();
}

// --- Running -------------------------------------------------------------------------------------

int CEditSmartDialog::Run()
{
    return Execute();
}

int CEditSmartDialog::Execute()
{
    if (!m_object)
        return 0;
    LogNameValue(QStringLiteral("Edit object"), UserNameOf(m_object), kLogBasic);
    const Qt::KeyboardModifiers held = s_readModifiers();
    m_override = held.testFlag(Qt::ControlModifier) && held.testFlag(Qt::ShiftModifier) &&
                 held.testFlag(Qt::AltModifier);
    const qulonglong address = ObjectAddress(m_object);
    m_object->PrepareForEdit();
    if (::FindLiveObject<CSmartObject>(address) != m_object)
        return 0;
    if (Has(kCancelButton)) {
        delete m_workingCopy;
        m_workingCopy = m_object->Clone(CDumbObject::kDetached);
    }
    // What the object's SetupEditor gave through the editor's settings.
    if (!GetTitle().isEmpty())
        setWindowTitle(GetTitle());
    if (!m_pickSource && GetPickListSource()) {
        m_pickSource = GetPickListSource();
        if (!GetPickListCaption().isEmpty())
            m_sourceCaption = GetPickListCaption();
    }
    if (!m_pickSource) {
        const QString path = m_object->GetStringProperty(CSmartObject::kPickFolderKey);
        if (!path.isEmpty())
            m_pickSource = dynamic_cast<CSmartObject*>(m_object->FindObjectUsingPath(path));
    }
    if (!m_treeFolder) {
        const QString path = m_object->GetStringProperty(CSmartObject::kTreeFolderKey);
        if (!path.isEmpty())
            m_treeFolder = dynamic_cast<CSmartObject*>(m_object->FindObjectUsingPath(path));
    }
    CreateLayout();
    if (!parentWidget()) {
        if (QWidget* main = CUtils::GetMainWindow(this))
            setParent(main, windowFlags());
    }
    return RunEditorDialog(this, m_modal);
}

// --- Layout --------------------------------------------------------------------------------------

QPushButton* CEditSmartDialog::MakeButton(QWidget* parent, const QString& text, const QString& tip,
                                          void (CEditSmartDialog::*slot)())
{
    auto* button = new QPushButton(text, parent);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    if (slot)
        connect(button, &QPushButton::clicked, this, slot);
    return button;
}

void CEditSmartDialog::CreateLayout()
{
    if (m_laidOut || !m_object)
        return;
    m_laidOut = true;
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(5, 5, 5, 5);
    main->setSpacing(5);
    if (QWidget* top = GetHeaderWidget()) {
        top->setParent(this);
        main->addWidget(top);
    } else if (!GetMessage().isEmpty()) {
        auto* message = new QLabel(GetMessage(), this);
        message->setObjectName(QStringLiteral("EditSmartMessage"));
        message->setWordWrap(true);
        main->addWidget(message);
    }

    auto* container = new QWidget(this);
    auto* row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    main->addWidget(container, 1);
    if (!m_leftWidget)
        m_leftWidget = zv::editsmart::CreateSidePanel(*this, container);
    if (m_leftWidget) {
        m_leftWidget->setParent(container);
        row->addWidget(m_leftWidget);
    }
    m_splitter = new CSplitter(container, m_object->GetName() + QStringLiteral("_EditSmart"));
    m_splitter->setOpaqueResize(true);
    row->addWidget(m_splitter, 1);
    if (m_pickSource || m_treeFolder)
        m_splitter->addWidget(CreateSourcePanel(m_splitter));
    else
        m_splitter->SetRememberPartitions(false);
    m_splitter->addWidget(CreateMainPanel(m_splitter));
    if (m_rightWidget) {
        m_rightWidget->setParent(container);
        row->addWidget(m_rightWidget);
    }
    row->addWidget(CreateButtonColumn(container));
    if (m_bottomWidget) {
        m_bottomWidget->setParent(this);
        main->addWidget(m_bottomWidget);
    }

    if (!m_splitter->PartitionsLoaded() && m_treeList && m_table) {
        const double w1 = m_treeList->sizeHint().width();
        const double w2 = m_table->sizeHint().width();
        if (w1 + w2 > 0) {
            m_splitter->SetPartition(0, w1 / (w1 + w2));
            m_splitter->SetPartition(1, w2 / (w1 + w2));
        }
    }
    if (IsRememberGeometry()) {
        if (CAppInfo* info = m_object->GetAppInfo())
            CUtils::RestoreWidgetGeometry(info, GeometryKey(), this);
    }
    UpdateButtons();
}

QWidget* CEditSmartDialog::CreateSourcePanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("SourcePanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(5, 5, 2, 5);
    layout->addWidget(new QLabel(m_sourceCaption, panel));
    const auto addRow = [&](bool stretchFirst, const QString& insertTip, const QString& addTip) {
        auto* buttons = new QHBoxLayout;
        if (stretchFirst)
            buttons->addStretch(1);
        if (Has(kInsertButton))
            m_insert = MakeButton(panel, tr("Insert", "button to insert the selected items into the list"), insertTip,
                                  &CEditSmartDialog::OnInsert);
        if (Has(kAddButton))
            m_add = MakeButton(panel, tr("Add", "button to add an item to the end of the list"), addTip,
                               &CEditSmartDialog::OnAdd);
        if (Has(kInsertButton))
            buttons->addWidget(m_insert);
        if (Has(kAddButton))
            buttons->addWidget(m_add);
        buttons->addStretch(1);
        layout->addLayout(buttons);
    };
    if (m_treeFolder) {
        m_treeList = new CSmartListView(m_treeFolder, panel, m_treeDepth, true, false);
        m_treeList->setAcceptDrops(false);
        if (m_treeSelection)
            m_treeList->SelectObject(m_treeSelection, true);
        layout->addWidget(m_treeList, 1);
        if (m_underTreeWidget) {
            m_underTreeWidget->setParent(panel);
            layout->addWidget(m_underTreeWidget);
        }
        addRow(false, tr("Insert selected tree item into the list."), tr("Add selected tree item to the list."));
        connect(m_treeList, &QTreeWidget::itemClicked, this, &CEditSmartDialog::TreeContainerClick);
        connect(m_treeList, &QTreeWidget::itemDoubleClicked, this, &CEditSmartDialog::TreeContainerDoubleClick);
    }
    if (m_pickSource) {
        m_pickTable = new CSmartPickListTable(m_pickSource, panel);
        m_pickTable->setShowGrid(false);
        layout->addWidget(m_pickTable, 1);
        addRow(true, tr("Insert selected item into the list."), tr("Add selected item to the list."));
        connect(m_pickTable, &QTableWidget::itemClicked, this, &CEditSmartDialog::PickContainerClick);
        connect(m_pickTable, &QTableWidget::itemDoubleClicked, this, &CEditSmartDialog::PickContainerDoubleClick);
    }
    return panel;
}

QWidget* CEditSmartDialog::CreateMainPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("MainPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 5, 5, 5);
    if (IsShowHeaderRow()) {
        auto* header = new QHBoxLayout;
        header->addWidget(new QLabel(UserNameOf(m_object), panel));
        m_descriptionEdit = new QLineEdit(m_object->GetStringProperty(CDumbObject::kDescriptionKey), panel);
        m_descriptionEdit->setEnabled(m_descriptionEditable);
        header->addWidget(m_descriptionEdit, 1);
        layout->addLayout(header);
    } else {
        layout->addWidget(new QLabel(QStringLiteral(" "), panel));
    }

    CDumbObject* listed = GetListObject() ? GetListObject() : m_object;
    m_table = new CSmartChildListTable(listed, panel, QAbstractItemView::SingleSelection, m_modal);
    SetOwner(m_table);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table, 1);
    connect(m_table, &QTableWidget::itemClicked, this, &CEditSmartDialog::ContainerClick);
    if (m_doubleClickEdits && (Has(kEditButton) || Has(kItemPropertiesButton))) {
        connect(m_table, &QTableWidget::itemDoubleClicked, this, &CEditSmartDialog::ContainerDoubleClick);
        connect(m_table->verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
                &CEditSmartDialog::OnRowHeaderDoubleClick);
    }

    m_group = new QGroupBox(QStringLiteral(" "), panel);
    auto* columns = new QHBoxLayout(m_group);
    columns->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const auto column = [&]() {
        auto* box = new QVBoxLayout;
        box->setAlignment(Qt::AlignTop);
        columns->addLayout(box);
        return box;
    };
    if (Has(kEditButton) || Has(kItemPropertiesButton)) {
        QVBoxLayout* first = column();
        if (Has(kEditButton)) {
            m_edit = MakeButton(m_group, tr("Edit...", "button to edit the selected item"), tr("Edit the selected item"),
                                &CEditSmartDialog::OnEdit);
            first->addWidget(m_edit);
        }
        if (Has(kItemPropertiesButton)) {
            m_itemProperties = MakeButton(m_group, tr(qPrintable(GetPropertiesButtonCaption()),
                                                      "button to edit the selected item's properties"),
                                          tr("Edit the properties of the selected item"),
                                          &CEditSmartDialog::OnEditItemProperties);
            first->addWidget(m_itemProperties);
        }
    }
    if (Has(kReplaceButton)) {
        m_replace = MakeButton(m_group, tr("Replace", "button to replace the selected item"),
                               tr("Replace the selected item."), &CEditSmartDialog::OnReplace);
        column()->addWidget(m_replace);
    }
    const bool canCreate = m_object->GetBoolProperty(CSmartObject::kCreateChildEnabledKey);
    if ((Has(kNewButton) && canCreate) || Has(kDeleteButton) || Has(kDuplicateButton)) {
        QVBoxLayout* third = column();
        if (Has(kNewButton) && canCreate) {
            m_new = new QPushButton(tr("New", "button to create a new item"), m_group);
            m_new->setToolTip(tr("Create a new item and add it to the list."));
            connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
            third->addWidget(m_new);
        }
        if (Has(kDuplicateButton)) {
            m_duplicate = MakeButton(m_group, tr("Duplicate", "button to duplicate the selected item"),
                                     tr("Duplicate the selected item."), &CEditSmartDialog::OnDuplicate);
            third->addWidget(m_duplicate);
        }
        if (Has(kDeleteButton)) {
            m_delete = MakeButton(m_group, tr("Delete", "button to delete the selected item"),
                                  tr("Delete the selected item."), &CEditSmartDialog::OnDeleteItem);
            third->addWidget(m_delete);
        }
    }
    if (Has(kUpDownButtons)) {
        QVBoxLayout* fourth = column();
        m_up = MakeButton(m_group, tr("Up", "button to move the selected item up"), tr("Move the selected item up."),
                          &CEditSmartDialog::OnUp);
        m_down = MakeButton(m_group, tr("Down", "button to move the selected item down"),
                            tr("Move the selected item down."), &CEditSmartDialog::OnDown);
        fourth->addWidget(m_up);
        fourth->addWidget(m_down);
    }
    columns->addStretch(1);
    layout->addWidget(m_group);

    m_prompt = new QLabel(panel);
    m_prompt->setObjectName(QStringLiteral("PromptLabel"));
    m_prompt->setWordWrap(true);
    m_prompt->setSizePolicy(QSizePolicy::Ignored, m_prompt->sizePolicy().verticalPolicy());
    layout->addWidget(m_prompt);
    return panel;
}

QWidget* CEditSmartDialog::CreateButtonColumn(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("ButtonColumn"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);
    m_itemCount = new QLabel(tr("Info"), holder);
    column->addWidget(m_itemCount);
    column->addSpacing(5);
    m_ok = MakeButton(holder, tr("OK", "button to accept the changes"), tr("Accept any changes and close."), nullptr);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, &CEditSmartDialog::OnOK);
    column->addWidget(m_ok);
    if (Has(kCancelButton)) {
        m_cancel = MakeButton(holder, tr("Cancel", "button to cancel the changes"), tr("Ignore any changes and close."),
                              nullptr);
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(this, &QDialog::rejected, this, &CEditSmartDialog::OnCancel);
        column->addWidget(m_cancel);
    }
    column->addSpacing(3);
    if (Has(kOpenSaveButtons)) {
        m_open = MakeButton(holder, tr("Open...", "button to open the list from a file"), QString(),
                            &CEditSmartDialog::OnOpen);
        m_save = MakeButton(holder, tr("Save...", "button to save the list to a file"), QString(),
                            &CEditSmartDialog::OnSave);
        column->addWidget(m_open);
        column->addWidget(m_save);
        column->addSpacing(3);
    }
    if (Has(kPropertiesButton)) {
        m_properties = MakeButton(holder, tr("Properties...", "button to edit properties of object"),
                                  tr("Edit properties of the container"), &CEditSmartDialog::OnEditProperties);
        column->addWidget(m_properties);
        column->addSpacing(3);
    }
    if (Has(kDeleteAllButton)) {
        m_deleteAll = MakeButton(holder, tr("Delete All", "button to delete all items"), tr("Delete all items in the list."),
                                 &CEditSmartDialog::OnDeleteAll);
        column->addWidget(m_deleteAll);
        column->addSpacing(3);
    }
    AddCommandButtons(column, holder);
    m_object->AddEditorButtons(this, holder, m_table);
    column->addStretch(1);
    if (Has(kHelpButton))
        column->addWidget(MakeButton(holder, tr("Help...", "button to launch help"), QString(), &CEditSmartDialog::OnHelp));
    return holder;
}

void CEditSmartDialog::AddCommandButtons(QVBoxLayout* column, QWidget* parent)
{
    zv::editsmart::AddCommandButtons(m_object, column, parent, kCommandNotification, this);
}

// --- Button states -------------------------------------------------------------------------------

bool CEditSmartDialog::HasItemButtons() const
{
    return m_edit || m_itemProperties || m_replace || m_new || m_delete || m_duplicate || m_up || m_down;
}

CDumbObject* CEditSmartDialog::CurrentRowObject() const
{
    if (!m_table)
        return nullptr;
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? m_table->GetRowObject(current.row()) : nullptr;
}

int CEditSmartDialog::RowOf(const CDumbObject* object) const
{
    if (!m_table || !object)
        return -1;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->GetRowObject(row) == object)
            return row;
    }
    return -1;
}

void CEditSmartDialog::UpdateButtons()
{
    const int n = m_table ? m_table->rowCount() : 0;
    const auto enable = [](QPushButton* button, bool on) {
        if (button)
            button->setEnabled(on);
    };
    for (QPushButton* button : {m_ok, m_cancel, m_open, m_save, m_properties})
        enable(button, true);
    for (QPushButton* button :
         {m_edit, m_itemProperties, m_replace, m_delete, m_up, m_down, m_deleteAll, m_insert, m_duplicate})
        enable(button, n > 0);
    if (n > 0) {
        CDumbObject* selected = CurrentRowObject();
        if (m_group) {
            m_group->setVisible(HasItemButtons());
            m_group->setTitle(selected ? ShortNameOf(selected) : QStringLiteral(" "));
        }
        const bool editable = selected && (selected->GetBoolProperty(CDumbObject::kEditEnableKey) || m_override);
        enable(m_edit, editable);
        enable(m_itemProperties, editable);
        enable(m_delete, selected && (selected->GetIntProperty(CDumbObject::kUserDeletableKey) !=
                                          CDumbObject::kNotDeletable ||
                                      m_override));
        enable(m_duplicate, selected != nullptr);
        enable(m_new, m_object && m_object->GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
        const int current = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
        const bool sortable = m_object && m_object->GetBoolProperty(CSmartObject::kAllowTableSortKey);
        enable(m_up, !sortable && current > 0 && n >= 2);
        enable(m_down, !sortable && current >= 0 && current < n - 1 && n >= 2);
        const bool onePicked = (m_pickTable && m_pickTable->GetSelectedRowCount() == 1) ||
                               (m_treeList && m_treeList->SelectedCount() == 1);
        enable(m_replace, selected && onePicked);
    } else if (m_group) {
        m_group->setVisible(HasItemButtons());
        m_group->setTitle(QStringLiteral(" "));
    }
    if (m_itemCount)
        m_itemCount->setText(tr("Items: %1").arg(n));
}

// --- Adding and editing --------------------------------------------------------------------------

void CEditSmartDialog::AddSelected(int mode)
{
    if (!m_table)
        return;
    QList<CDumbObject*> objects;
    if (m_pickTable)
        m_pickTable->GetSelectedObjects(objects);
    else if (m_treeList)
        m_treeList->GetSelectedObjects(objects);
    m_table->InsertObjects(mode, objects);
    const QString text = mode == kInsertMode ? QStringLiteral("%1 items inserted into %2")
                                             : QStringLiteral("%1 items added into %2");
    LogMessage(text.arg(objects.size()).arg(UserNameOf(m_object)), kLogBasic);
    UpdateButtons();
    m_table->UpdateLayout();
}

void CEditSmartDialog::OnAdd()
{
    AddSelected(kAddMode);
}

void CEditSmartDialog::OnInsert()
{
    AddSelected(kInsertMode);
}

bool CEditSmartDialog::KeepNewChild(CDumbObject* child)
{
    auto* parent = dynamic_cast<CSmartObject*>(m_table ? m_table->GetObject() : nullptr);
    if (!parent || !child)
        return false;
    if (child->IsObsolete()) {
        parent->DeleteChild(child, false, false);
        return false;
    }
    if (child->GetBoolProperty(CDumbObject::kEditPropertiesOnAddKey)) {
        const qulonglong address = ObjectAddress(child);
        if (!m_modal)
            hide();
        const int answer = child->EditProperties(true, this);
        ShowAgain();
        if (answer != 1) {
            if (::FindLiveObject<CDumbObject>(address) == child)
                parent->DeleteChild(child, false, false);
            return false;
        }
    }
    return true;
}

void CEditSmartDialog::AppendRow(CDumbObject* child)
{
    int row = RowOf(child);
    if (row < 0) {
        // The table did not rebuild itself on the addition: the row is added here.
        row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->FillRow(row, child);
    }
    m_table->setCurrentCell(row, 0);
    m_table->UpdateLayout();
    if (QTableWidgetItem* first = m_table->item(row, 0))
        m_table->scrollToItem(first);
}

CDumbObject* CEditSmartDialog::OnNew()
{
    auto* parent = dynamic_cast<CSmartObject*>(m_table ? m_table->GetObject() : nullptr);
    if (!parent || m_closing)
        return nullptr;
    CDumbObject* child =
        CEditSmart::AddNewChild(parent, [this](CDumbObject* added) { return KeepNewChild(added); });
    if (child)
        AppendRow(child);
    UpdateButtons();
    return child;
}

void CEditSmartDialog::OnDuplicate()
{
    auto* parent = dynamic_cast<CSmartObject*>(m_table ? m_table->GetObject() : nullptr);
    UpdateCellInProcessOfEditing();
    CDumbObject* source = CurrentRowObject();
    if (!parent || !source || m_closing)
        return;
    auto* copy = dynamic_cast<CDumbObject*>(source->CreateNew());
    if (!copy)
        return;
    copy->SetStringProperty(CDumbObject::kNameKey, source->GetName(), CPropertyManager::kSilent);
    parent->OnBeforeAddChild(copy, nullptr, false);
    if (!parent->AddChild(copy)) {
        delete copy;
        UpdateButtons();
        return;
    }
    if (!KeepNewChild(copy)) {
        UpdateButtons();
        return;
    }
    AppendRow(copy);
    copy->CopyFrom(source);
    copy->SetStringProperty(CDumbObject::kUserNameKey, copy->GetName(), CPropertyManager::kNotifyWhenKeyNotifies);
    if (const int row = RowOf(copy); row >= 0)
        m_table->RefreshRow(row);
    LogMessage(QStringLiteral("Duplicate of %1 added").arg(UserNameOf(source)), kLogBasic);
    UpdateButtons();
}

void CEditSmartDialog::EditChild(CDumbObject* child)
{
    if (!child || m_closing)
        return;
    if (!child->GetBoolProperty(CDumbObject::kEditEnableKey) && !m_override) {
        CPromptService::Warning(CUtils::GetMainWindow(), tr("Cannot edit this object."),
                                tr("%1:  cannot be edited by the user.").arg(UserNameOf(child)), CPromptService::Ok);
        return;
    }
    // A modal run ends when its dialog is hidden, so only a modeless dialog steps aside.
    if (!m_modal)
        hide();
    AfterChildEditor(child, child->Edit(m_modal, this));
}

void CEditSmartDialog::AfterChildEditor(CDumbObject* child, int result)
{
    if (result == 1) {
        if (m_table) {
            if (const QModelIndex current = m_table->currentIndex(); current.isValid())
                m_table->RefreshRow(current.row());
            m_table->UpdateLayout();
        }
        ShowAgain();
    } else if (result == 0) {
        ShowAgain();
    } else {
        CIRegisterNotify(child, kEditFinishedNotification, kAliasSameAsId, kDefaultPriority);
    }
}

void CEditSmartDialog::ShowAgain()
{
    if (isHidden() && !m_closing)
        show();
}

void CEditSmartDialog::OnEdit()
{
    UpdateCellInProcessOfEditing();
    CDumbObject* child = CurrentRowObject();
    if (!child)
        return;
    LogNameValue(QStringLiteral("Edit object"), UserNameOf(child), kLogBasic);
    EditChild(child);
}

void CEditSmartDialog::ContainerDoubleClick(QTableWidgetItem* pI)
{
    UpdateCellInProcessOfEditing();
    const CSmartTableItem* cell = pI && pI->type() == CSmartTableItem::kItemType ? CSmartTableItem::FromItem(pI) : nullptr;
    if (auto* object = cell ? dynamic_cast<CDumbObject*>(cell->GetObject()) : nullptr)
        EditChild(object);
}

void CEditSmartDialog::OnRowHeaderDoubleClick(int row)
{
    if (m_table)
        ContainerDoubleClick(m_table->item(row, 0));
}

void CEditSmartDialog::OnEditItemProperties()
{
    UpdateCellInProcessOfEditing();
    CDumbObject* child = CurrentRowObject();
    if (!child || m_closing)
        return;
    if (!m_modal)
        hide();
    LogNameValue(QStringLiteral("Edit object properties"), UserNameOf(child), kLogBasic);
    AfterChildEditor(child, child->EditProperties(m_modal, this));
}

void CEditSmartDialog::OnEditProperties()
{
    if (m_object && !m_closing)
        m_object->EditProperties(true, this);
}

void CEditSmartDialog::OnReplace()
{
    CDumbObject* child = CurrentRowObject();
    CDumbObject* picked = nullptr;
    if (m_pickSource && m_pickTable) {
        const QModelIndex current = m_pickTable->currentIndex();
        if (current.isValid()) {
            if (const CSmartTableItem* cell = CSmartTableItem::FromItem(m_pickTable->item(current.row(), 0)))
                picked = dynamic_cast<CDumbObject*>(cell->GetSheetObject());
        }
    } else if (m_treeFolder && m_treeList) {
        QList<CDumbObject*> selected;
        m_treeList->GetSelectedObjects(selected);
        picked = selected.isEmpty() ? nullptr : selected.first();
    }
    if (!child || !picked || child == picked)
        return;
    LogMessage(QStringLiteral("Replace %1 with %2").arg(UserNameOf(child), UserNameOf(picked)), kLogBasic);
    child->CopyFrom(picked);
    if (const int row = RowOf(child); row >= 0)
        m_table->RefreshRow(row);
    UpdateButtons();
}

// --- Files, deletion and order -------------------------------------------------------------------

void CEditSmartDialog::OnOpen()
{
    if (!m_object || m_closing)
        return;
    if (!m_object->Open(QString(), false, true))
        return;
    LogNameValue(QStringLiteral("Edit object loaded from file"), UserNameOf(m_object), kLogBasic);
    UpdateButtons();
    if (m_table)
        m_table->UpdateLayout();
}

void CEditSmartDialog::OnSave()
{
    if (!m_object || m_closing)
        return;
    // The log is the record of what was done: only a file really written is entered.
    if (m_object->Save(QString(), false, true, true))
        LogNameValue(QStringLiteral("Edit object saved to file"), UserNameOf(m_object), kLogBasic);
}

void CEditSmartDialog::OnDeleteItem()
{
    auto* parent = dynamic_cast<CSmartObject*>(m_table ? m_table->GetObject() : nullptr);
    CDumbObject* child = CurrentRowObject();
    if (!parent || !child || m_closing)
        return;
    const int row = m_table->currentIndex().row();
    const int column = qMax(0, m_table->currentIndex().column());
    const QString name = UserNameOf(child);
    // Held modifiers at the opening let protected children go without a word; a child that asks
    // for confirmation still asks.
    const bool check =
        !m_override || child->GetIntProperty(CDumbObject::kUserDeletableKey) == CDumbObject::kDeletableWithConfirmation;
    if (!parent->DeleteChild(child, check, true))
        return;
    LogNameValue(QStringLiteral("Item deleted"), name, kLogBasic);
    // The row's cells forget the deleted child; a table that rebuilt itself shows another there.
    if (row < m_table->rowCount() && !m_table->GetRowObject(row))
        m_table->removeRow(row);
    if (m_table->rowCount() > 0)
        m_table->setCurrentCell(qMin(row, m_table->rowCount() - 1), column);
    UpdateButtons();
    m_table->UpdateLayout();
}

void CEditSmartDialog::OnDeleteAll()
{
    if (!m_object || !m_table || m_closing)
        return;
    LogNameValue(QStringLiteral("Delete all items"), UserNameOf(m_object), kLogBasic);
    m_table->DeleteAllRows();
    if (auto* remembered = dynamic_cast<CRemember*>(m_object))
        remembered->DeleteSettingsFile();
    UpdateButtons();
}

void CEditSmartDialog::OnUp()
{
    const int row = m_table && m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
    if (row <= 0)
        return;
    auto* parent = dynamic_cast<CSmartObject*>(m_table->GetObject());
    CDumbObject* moved = m_table->GetRowObject(row);
    CDumbObject* neighbour = m_table->GetRowObject(row - 1);
    if (!parent || !moved || !neighbour)
        return;
    const int column = m_table->currentIndex().column();
    parent->MoveChild(moved, neighbour, true, false);
    LogNameValue(QStringLiteral("Item moved up"), UserNameOf(moved), kLogBasic);
    m_table->SwapRows(row, row - 1);
    m_table->setCurrentCell(row - 1, column);
    m_table->selectRow(row - 1);
    m_table->NotifyControlLabel();
    m_table->RepaintRow(row);
    m_table->RepaintRow(row - 1);
    UpdateButtons();
}

void CEditSmartDialog::OnDown()
{
    const int row = m_table && m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
    if (row < 0 || row >= m_table->rowCount() - 1)
        return;
    auto* parent = dynamic_cast<CSmartObject*>(m_table->GetObject());
    CDumbObject* moved = m_table->GetRowObject(row);
    CDumbObject* neighbour = m_table->GetRowObject(row + 1);
    if (!parent || !moved || !neighbour)
        return;
    const int column = m_table->currentIndex().column();
    parent->MoveChild(moved, neighbour, true, false);
    LogNameValue(QStringLiteral("Item moved down"), UserNameOf(moved), kLogBasic);
    m_table->SwapRows(row, row + 1);
    m_table->setCurrentCell(row + 1, column);
    m_table->selectRow(row + 1);
    m_table->NotifyControlLabel();
    m_table->RepaintRow(row);
    m_table->RepaintRow(row + 1);
    UpdateButtons();
}

// --- Clicks --------------------------------------------------------------------------------------

void CEditSmartDialog::ContainerClick(QTableWidgetItem* /*pI*/)
{
    if (!m_suppressUpdates && !m_closing)
        UpdateButtons();
}

void CEditSmartDialog::PickContainerClick(QTableWidgetItem* /*pI*/)
{
    if (!m_closing)
        UpdateButtons();
}

void CEditSmartDialog::PickContainerDoubleClick(QTableWidgetItem* /*pI*/)
{
    if (!m_closing)
        OnAdd();
}

void CEditSmartDialog::TreeContainerClick(QTreeWidgetItem* /*pI*/)
{
    if (!m_closing)
        UpdateButtons();
}

void CEditSmartDialog::TreeContainerDoubleClick(QTreeWidgetItem* /*pI*/)
{
    if (!m_closing)
        OnAdd();
}

CDumbObject* CEditSmartDialog::UpdateCellInProcessOfEditing()
{
    if (!m_table)
        return nullptr;
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid() || current.row() >= m_table->rowCount() || current.column() >= m_table->columnCount())
        return nullptr;
    CSmartTableItem* cell = CSmartTableItem::FromIndex(current);
    if (!cell)
        return nullptr;
    if (cell->GetOpenEditor())
        cell->CommitEdit();
    return dynamic_cast<CDumbObject*>(cell->GetObject());
}

// --- Help ----------------------------------------------------------------------------------------

QString CEditSmartDialog::BuildHelpPage() const
{
    const auto entry = [](const char* label, const char* text) {
        return HtmlPropertyEntry(tr(label), tr(text), false);
    };
    QString page = BuildPropertyHelpPage(UserNameOf(m_object), kDialogHelpPage);
    page += HtmlDescription(m_object ? m_object->GetStringProperty(CDumbObject::kDescriptionKey) : QString());
    if (m_pickSource || m_treeFolder) {
        page += HtmlHeading(QStringLiteral("Selection"));
        page += entry("Selection List:", "Select items, then Insert, Add, or drag them into the main list.");
        if (Has(kInsertButton))
            page += entry("Insert:", "Inserts the selected objects after the selected item in the main list.");
        if (Has(kAddButton))
            page += entry("Add:", "Adds the selected objects to the main list.");
    }
    page += HtmlHeading(QStringLiteral("Main List"));
    page += entry("Listbox", "Double click an item to edit it.");
    if (HasItemButtons()) {
        page += HtmlHeading(QStringLiteral("Edit controls"));
        if (Has(kEditButton))
            page += entry("Edit:", "Edits the selected item in the main list.");
        if (Has(kItemPropertiesButton))
            page += entry("Properties:", "Edits the properties of selected item in the main list.");
        if (Has(kReplaceButton))
            page += entry("Replace:", "Replaces the selected main list item with the picked item.");
        if (Has(kNewButton))
            page += entry("New:", "Creates a new item and adds it to the main list.");
        if (Has(kDeleteButton))
            page += entry("Delete:", "Deletes the selected item.");
        if (Has(kDuplicateButton))
            page += entry("Duplicate:", "Duplicates the selected item.");
        if (Has(kUpDownButtons))
            page += entry("Up/Down:", "Moves the selected item up or down in the main list.");
    }
    page += HtmlHeading(tr("Actions"));
    page += entry("OK:", "Accepts any edits.");
    if (Has(kCancelButton))
        page += entry("Cancel:", "Cancels any edits.");
    if (Has(kOpenSaveButtons))
        page += entry("Open/Save:", "Opens or saves the contents of this list.");
    if (Has(kPropertiesButton))
        page += entry("Properties:", "Edits the properties of the list object.");
    if (Has(kDeleteAllButton))
        page += entry("Delete All:", "Deletes all the items in the list that can be deleted.");
    if (Has(kHelpButton))
        page += entry("Help:", "Displays help for this dialog.");
    return page;
}

void CEditSmartDialog::OnHelp()
{
    if (!m_object || m_closing)
        return;
    LogNameValue(QStringLiteral("Edit Help pressed"), UserNameOf(m_object), kLogBasic);
    UpdateButtons();
    CHelpEditor help(m_object, m_object->GetHelpFileName(), kDialogHelpPage, this, windowFlags());
    help.SetHelpHtml(BuildHelpPage());
    help.exec();
}

// --- OK, Cancel and finishing --------------------------------------------------------------------

void CEditSmartDialog::OnOK()
{
    if (m_closing || !m_object)
        return;
    LogNameValue(QStringLiteral("Edit object OK pressed"), UserNameOf(m_object), kLogBasic);
    m_closing = true;
    if (m_table) {
        m_table->CommitCurrentEdit();
        RemoveOwned(m_table);
        delete m_table;
        m_table = nullptr;
    }
    CSmartObject* object = m_object;
    object->Notify(REFRESH, kNotifyPlain, nullptr);
    object->OnEditAccepted(0, nullptr);
    CDataTransfer packet;
    object->Notify(kEditFinishedNotification, kAcceptedCode, &packet);
    object->OnEditSmartAccepted(this);
    FinishEditing(true);
}

void CEditSmartDialog::OnCancel()
{
    if (m_closing || !m_object)
        return;
    LogNameValue(QStringLiteral("Edit object Cancel pressed"), UserNameOf(m_object), kLogBasic);
    m_closing = true;
    if (m_workingCopy)
        m_object->CopyFrom(m_workingCopy);
    CDataTransfer packet;
    m_object->Notify(kEditFinishedNotification, kCancelledCode, &packet);
    FinishEditing(false);
}

void CEditSmartDialog::FinishEditing(bool accepted)
{
    CSmartObject* object = m_object;
    if (!object)
        return;
    if (m_geometryChanged && IsRememberGeometry()) {
        if (CAppInfo* info = object->GetAppInfo())
            CUtils::SaveWidgetGeometry(info, GeometryKey(), this);
    }
    const qulonglong address = ObjectAddress(object);
    object->ReservedHook47(accepted);
    if (auto* opener = qobject_cast<CEditSmartDialog*>(parentWidget()); opener && opener->isHidden())
        opener->ShowAgain();
    hide();
    if (!m_modal && ::FindLiveObject<CSmartObject>(address) == object &&
        object->FindOpenEditor(CSmartObject::CHILDREN_EDITOR, 0) == this)
        object->CloseChildrenEditor();
}

// --- Object system -------------------------------------------------------------------------------

void CEditSmartDialog::ShowPropertyPrompt(CDataTransfer* packet)
{
    if (!m_prompt || !m_object || !packet || !m_object->GetBoolProperty(CSmartObject::kShowPropertyPromptsKey))
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* address = packet->GetArg(QStringLiteral("SelectRowObject"));
    const qint32 key = id ? id->toInt() : 0;
    auto* object = address ? ::FindLiveObject<CDumbObject>(address->toULongLong()) : nullptr;
    if (key == 0 || !object)
        return;
    const QString prompt = zv::editsmart::PropertyPrompt(object, key);
    m_prompt->setText(prompt);
}

bool CEditSmartDialog::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CSmartChildListTable::CELL_PRESSED) {
        ShowPropertyPrompt(packet);
    } else if (id == CSmartChildListTable::CURRENT_CELL_CHANGED) {
        if (!m_suppressUpdates && !m_closing)
            UpdateButtons();
    } else {
        return CEditSmart::ProcessMessage(sender, id, parameter, packet);
    }
    Notify(id, kNotifyPlain, packet);
    return true;
}

bool CEditSmartDialog::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == kCommandNotification && packet) {
        if (const QVariant* command = packet->GetArg(QStringLiteral("Command"))) {
            if (m_object && !m_closing)
                m_object->Submit(command->toString());
            return true;
        }
    }
    if (id == kEditFinishedNotification) {
        if (code == kAcceptedCode && m_table) {
            if (const QModelIndex current = m_table->currentIndex(); current.isValid())
                m_table->RefreshRow(current.row());
        }
        if (sender)
            sender->RemoveNotify(this, kEditFinishedNotification, kAliasSameAsId);
        ShowAgain();
        return true;
    }
    if (id == OBJECT_DESTROYED) {
        const QVariant* gone = packet ? packet->GetArg(QStringLiteral("DumbObjectPtr")) : nullptr;
        if (gone && gone->toULongLong() != ObjectAddress(m_object))
            return CEditSmart::OnNotify(sender, id, code, packet);
        m_closing = true;
        m_object = nullptr;
        hide();
        return true;
    }
    return CEditSmart::OnNotify(sender, id, code, packet);
}

// --- Window events -------------------------------------------------------------------------------

void CEditSmartDialog::closeEvent(QCloseEvent* event)
{
    if (!m_closing && m_object) {
        if (Has(kCancelButton))
            reject();
        else
            accept();
    }
    QDialog::closeEvent(event);
}

void CEditSmartDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !Has(kCancelButton)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CEditSmartDialog::moveEvent(QMoveEvent* event)
{
    if (event->spontaneous())
        m_geometryChanged = true;
    QDialog::moveEvent(event);
}

void CEditSmartDialog::resizeEvent(QResizeEvent* event)
{
    if (event->spontaneous())
        m_geometryChanged = true;
    QDialog::resizeEvent(event);
}
