#include "PropertySystem/CTreeEditPropertiesDialog.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartListView.h"
#include "PropertySystem/CSmartListViewItem.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CSplitter.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

namespace {

CTreeEditProperties* MakeDialog(CSmartObject* object, bool modal, QWidget* parent)
{
    return new CTreeEditPropertiesDialog(object, modal, parent);
}

const bool s_entered = (CObjectEditorFactory::SetTreeEditorCreator(&MakeDialog), true);

QString UserNameOf(CDumbObject* object)
{
    return object ? object->GetStringProperty(CDumbObject::kUserNameKey) : QString();
}

CDumbObject* ObjectOfRow(const QTreeWidgetItem* row)
{
    const auto* item = dynamic_cast<const CSmartListViewItem*>(row);
    return item ? item->GetObject() : nullptr;
}

QString Hex(const void* address)
{
    return QString::number(quintptr(address), 16);
}

}  // namespace

CTreeEditPropertiesDialog::CTreeEditPropertiesDialog() : CPropertyDialogFrame(nullptr, false) {}

CTreeEditPropertiesDialog::CTreeEditPropertiesDialog(CSmartObject* object, bool modal, QWidget* parent)
    : CPropertyDialogFrame(parent, true), m_modal(modal), m_object(object)
{
    setWindowTitle(tr("Edit Properties for %1").arg(CEditPropertiesDialog::DisplayNameOf(object)));
    if (m_object)
        CIRegisterNotify(m_object, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
}

CTreeEditPropertiesDialog::~CTreeEditPropertiesDialog()
{
    if (m_sheet)
        RemoveOwned(m_sheet);
    delete m_clone;
    if (m_object)
        m_object->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
}

QString CTreeEditPropertiesDialog::GetName() const
{
    return QStringLiteral("TreeEditProperties");
}

QString CTreeEditPropertiesDialog::GeometryKey() const
{
    return QStringLiteral("Geometry/TreeEditProperties_") + (m_object ? m_object->GetClassName() : QString());
}

void CTreeEditPropertiesDialog::SetTitle(const QString& title)
{
    CTreeEditProperties::SetTitle(title);
    setWindowTitle(title);
}

CDumbObject* CTreeEditPropertiesDialog::GetSelectedObject() const
{
    return m_sheet ? m_sheet->GetObject() : nullptr;
}

int CTreeEditPropertiesDialog::Run(bool offerCancel)
{
    if (!m_object)
        return 0;
    LogNameValue(QStringLiteral("Tree edit properties"), UserNameOf(m_object), kLogBasic);
    const qulonglong address = ObjectAddress(m_object);
    m_object->PrepareForEdit();
    if (::FindLiveObject<CSmartObject>(address) != m_object)
        return 0;
    m_showCancel = offerCancel;
    if (m_showCancel) {
        delete m_clone;
        m_clone = m_object->Clone(CDumbObject::kDetached);
    }
    CreateLayout();
    return RunOnMainWindow(m_modal);
}

void CTreeEditPropertiesDialog::CreateLayout()
{
    if (m_laidOut || !m_object)
        return;
    m_laidOut = true;
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(5);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(row, 0);

    m_splitter = new CSplitter(this, m_object->GetName() + QStringLiteral("_TreeEditProperties"));
    m_splitter->setOpaqueResize(true);
    row->addWidget(m_splitter, 1);

    auto* leftPane = new QWidget(m_splitter);
    auto* leftLayout = new QVBoxLayout(leftPane);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new CSmartListView(m_object, leftPane, m_viewLevel, false, IsShowAllMode());
    m_tree->setToolTip(tr("Navigate to the appropriate items to be picked."));
    leftLayout->addWidget(m_tree);
    m_splitter->addWidget(leftPane);

    m_rightPane = new QWidget(m_splitter);
    auto* rightLayout = new QVBoxLayout(m_rightPane);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_sheet = new CSmartPropertyListTable(nullptr, m_rightPane, false, true);
    m_sheet->SetShowAllMode(IsShowAllMode());
    SetOwner(m_sheet);
    rightLayout->addWidget(m_sheet);
    m_splitter->addWidget(m_rightPane);
    m_rightPane->setVisible(IsSheetVisible());

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    row->addLayout(buttons, 0);
    QPushButton* ok = AddColumnButton(buttons, tr("OK", "button to accept or say 'OK' to edited changes"),
                                tr("Accept any changes and exit the dialog."));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, &CTreeEditPropertiesDialog::OnOK);
    if (m_showCancel) {
        QPushButton* cancel = AddColumnButton(buttons, tr("Cancel", "button to cancel the editing"),
                                        tr("Ignore changes and exit the dialog."));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(this, &QDialog::rejected, this, &CTreeEditPropertiesDialog::OnCancel);
    }
    buttons->addSpacing(3);
    if (IsShowReset())
        connect(AddColumnButton(buttons, tr("Reset", "Resets properties to default values"),
                          tr("Reset properties to default values")),
                &QPushButton::clicked, this, &CTreeEditPropertiesDialog::OnReset);
    if (IsShowDelete())
        connect(AddColumnButton(buttons, tr("Delete", "Deletes the selected item"), tr("Deletes the selected item")),
                &QPushButton::clicked, this, &CTreeEditPropertiesDialog::OnDeleteItem);
    if (IsShowDeleteAll())
        connect(AddColumnButton(buttons, tr("Delete All", "Deletes all items"), tr("Deletes all the items.")),
                &QPushButton::clicked, this, &CTreeEditPropertiesDialog::OnDeleteAll);
    if (IsShowAllInfo())
        connect(AddColumnButton(buttons, tr("All Info", "Shows all information."),
                          tr("Shows all the information associated with this object.")),
                &QPushButton::clicked, this, &CTreeEditPropertiesDialog::OnShowAllInfo);
    buttons->addStretch(1);
    connect(AddColumnButton(buttons, tr("Help...", "button to launch help"), tr("Select to obtain help on this dialog.")),
            &QPushButton::clicked, this, &CTreeEditPropertiesDialog::OnHelp);

    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    outer->addWidget(m_description);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CTreeEditPropertiesDialog::OnSelectionChange);
    if (!IsShowAllMode())
        SelectFirstObject();

    if (!m_splitter->PartitionsLoaded()) {
        const double w1 = m_tree->sizeHint().width();
        const double w2 = m_sheet->sizeHint().width();
        if (w1 + w2 > 0) {
            m_splitter->SetPartition(0, w1 / (w1 + w2));
            m_splitter->SetPartition(1, w2 / (w1 + w2));
        }
    }
    if (CAppInfo* info = m_object->GetAppInfo())
        CUtils::RestoreWidgetGeometry(info, GeometryKey(), this);
}

void CTreeEditPropertiesDialog::SelectFirstObject()
{
    QTreeWidgetItem* item = m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
    while (item) {
        CDumbObject* object = ObjectOfRow(item);
        if (object && !object->GetPropertyItems().isEmpty()) {
            m_tree->setCurrentItem(item);
            return;
        }
        item = item->childCount() > 0 ? item->child(0) : nullptr;
    }
}

void CTreeEditPropertiesDialog::OnSelectionChange(QTreeWidgetItem* item, QTreeWidgetItem* pOldItem)
{
    if (!item || item == pOldItem || m_done)
        return;
    CDumbObject* object = ObjectOfRow(item);
    if (!object)
        return;
    if (pOldItem) {
        CEditPropertiesDialog::CommitCurrentCell(m_sheet);
        if (CDumbObject* previous = m_sheet->GetObject())
            previous->ReservedHook47(true);
    }
    const QString lead = tr("Edit Properties for ");
    if (windowTitle().isEmpty() || windowTitle().startsWith(lead))
        setWindowTitle(lead + CEditPropertiesDialog::DisplayNameOf(object));
    object->PrepareForEdit();
    m_notificationCount = object->GetNotifyItems().size();
    m_sheet->SetObject(object);
}

bool CTreeEditPropertiesDialog::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter,
                                               CDataTransfer* packet)
{
    if (id != CSmartPropertyListTable::CURRENT_CELL_CHANGED || !packet)
        return CTreeEditProperties::ProcessMessage(sender, id, parameter, packet);
    if (!m_description || !m_sheet)
        return true;
    const QVariant* entry = packet->GetArg(QStringLiteral("RowCol"));
    const qint64 rowCol = entry ? entry->toLongLong() : -1;
    const CSmartTableItem* cell = CSmartTableItem::FromItem(m_sheet->item(int(rowCol % 65536), 1));
    CDumbObject* shown = m_sheet->GetObject();
    if (!cell || cell->GetPropertyId() == 0 || !shown) {
        m_description->clear();
        return true;
    }
    QString prompt;
    if (const CEditPropertyItem* item = shown->FindPropertyItem(cell->GetPropertyId()))
        prompt = item->GetPromptWithRange(true);
    if (prompt.isEmpty()) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(cell->GetPropertyId()))
            prompt = descriptor->GetPromptWithRange(true);
    }
    m_description->setText(prompt);
    return true;
}

bool CTreeEditPropertiesDialog::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == OBJECT_DESTROYED) {
        const QVariant* gone = packet ? packet->GetArg(QStringLiteral("DumbObjectPtr")) : nullptr;
        if (!gone || gone->toULongLong() == ObjectAddress(m_object)) {
            m_done = true;
            m_object = nullptr;
            if (m_sheet)
                m_sheet->SetObject(nullptr);
            hide();
        }
    }
    return CTreeEditProperties::OnNotify(sender, id, code, packet);
}

void CTreeEditPropertiesDialog::OnOK()
{
    if (m_done || !m_object)
        return;
    LogNameValue(QStringLiteral("Tree edit properties OK pressed"), UserNameOf(m_object), kLogBasic);
    m_done = true;
    CEditPropertiesDialog::CommitCurrentCell(m_sheet);
    if (CDumbObject* current = m_tree ? ObjectOfRow(m_tree->currentItem()) : nullptr)
        current->ReservedHook47(true);
    m_object->OnEditAccepted(0, nullptr);
    FinishEditing(true);
}

void CTreeEditPropertiesDialog::OnCancel()
{
    if (m_done || !m_object)
        return;
    LogNameValue(QStringLiteral("Tree edit properties Cancel pressed"), UserNameOf(m_object), kLogBasic);
    m_done = true;
    // The sheet may show an object the restore replaces.
    if (m_sheet)
        m_sheet->SetObject(nullptr);
    if (m_clone)
        m_object->CopyFrom(m_clone);
    FinishEditing(false);
}

void CTreeEditPropertiesDialog::OnReset()
{
    CDumbObject* selected = GetSelectedObject();
    if (!selected)
        return;
    const auto answer = CPromptService::Information(this, tr("Reset Properties"),
                                                    tr("Do you want to reset these properties to default values?"),
                                                    CPromptService::Yes | CPromptService::No);
    if (answer != CPromptService::Yes || GetSelectedObject() != selected)
        return;
    LogNameValue(QStringLiteral("Tree edit properties Reset"), UserNameOf(selected), kLogBasic);
    selected->ResetPropertiesToDefaults();
}

void CTreeEditPropertiesDialog::OnHelp()
{
    CDumbObject* selected = GetSelectedObject();
    LogNameValue(QStringLiteral("Tree edit properties Help pressed"), UserNameOf(selected), kLogBasic);
    if (selected)
        selected->EditHelp(this);
}

void CTreeEditPropertiesDialog::OnDeleteItem()
{
    CDumbObject* selected = GetSelectedObject();
    if (!selected || !m_object)
        return;
    CSmartObject* parent = selected->GetParentObject();
    // The root and its clone belong to the dialog; an object without parent has no one to
    // delete it.
    if (selected == m_object || !parent) {
        CPromptService::Warning(this, tr("Warning"), tr("You do not have permission to delete this object."),
                                CPromptService::Ok);
        return;
    }
    if (!IsDeleteRegardless() && selected->GetIntProperty(CDumbObject::kUserDeletableKey) == 0) {
        CPromptService::Warning(this, tr("Warning"), tr("You do not have permission to delete this object."),
                                CPromptService::Ok);
        return;
    }
    const auto answer = CPromptService::Information(
        this, tr("Delete Item"), tr("Are you sure you want to delete the selected object, ") + selected->GetName() + QStringLiteral("?"),
        CPromptService::Yes | CPromptService::No);
    if (answer != CPromptService::Yes || GetSelectedObject() != selected)
        return;
    LogNameValue(QStringLiteral("Tree edit properties delete item"), UserNameOf(selected), kLogBasic);
    m_sheet->SetObject(nullptr);
    selected->SetObsolete(true);
    parent->DeleteMarkedChildren();
    parent->NotifyChildrenChanged();
    if (m_object && parent != m_object)
        m_object->NotifyChildrenChanged();
}

void CTreeEditPropertiesDialog::OnDeleteAll()
{
    const auto answer = CPromptService::Information(this, tr("Delete All Items"),
                                                    tr("Are you sure you want to delete all the items?"),
                                                    CPromptService::Yes | CPromptService::No);
    if (answer != CPromptService::Yes || !m_object)
        return;
    if (CDumbObject* selected = GetSelectedObject(); selected && selected != m_object)
        m_sheet->SetObject(nullptr);
    m_object->RemoveChildren(true);
    m_object->NotifyChildrenChanged();
}

QString CTreeEditPropertiesDialog::AllInformationText(CDumbObject* object)
{
    if (!object)
        return QString();
    const QString end = QStringLiteral("\r\n");
    auto* tree = dynamic_cast<CSmartObject*>(object);
    const int children = tree && object->GetIntProperty(CDumbObject::kSmartSystemTypeKey) >= 1 ? tree->GetChildCount() : 0;
    QString text = QStringLiteral("Selected Object: %1 UserName: %2 Address: %3 Num Children: %4")
                       .arg(object->GetStringProperty(CLinkageSystem::kNameKey), UserNameOf(object), Hex(object))
                       .arg(children) + end;
    text += QStringLiteral("Object Size: %1 bytes, Est Properties Size: %2")
                .arg(qulonglong(sizeof(CDumbObject)))
                .arg(qulonglong(object->GetStoredKeys().size()) * 12) + end;
    text += QStringLiteral("All Registered Notifications") + end;
    const QList<CNotifyItem*>& links = object->GetNotifyItems();
    text += QStringLiteral("%1 Notifications for %2").arg(links.size()).arg(object->GetName()) + end;
    for (int i = 0; i < links.size(); ++i) {
        const CNotifyItem* link = links[i];
        text += QStringLiteral("%7 Receiver: %1 (%6) Sender ID: %2 Receiver ID: %3 Priority: %4 Deletion Flag: %5")
                    .arg(link->partner ? link->partner->GetName() : QString())
                    .arg(link->notifyId)
                    .arg(link->alias)
                    .arg(link->priority)
                    .arg(link->removed ? 1 : 0)
                    .arg(Hex(link->partner))
                    .arg(i) + end;
    }
    return text;
}

void CTreeEditPropertiesDialog::OnShowAllInfo()
{
    QDialog report(CUtils::GetMainWindow(this));
    report.setWindowTitle(tr("Show All Information"));
    auto* layout = new QHBoxLayout(&report);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    auto* text = new QTextEdit(&report);
    layout->addWidget(text);
    text->setPlainText(AllInformationText(GetSelectedObject()));
    CPromptService::Instance().ExecDialog(&report);
}

void CTreeEditPropertiesDialog::FinishEditing(bool accepted)
{
    CSmartObject* object = m_object;
    if (m_geometryMoved) {
        if (CAppInfo* info = object->GetAppInfo())
            CUtils::SaveWidgetGeometry(info, GeometryKey(), this);
    }
    emit CloseTreeEditPropertiesDetected();
    if (QWidget* opener = parentWidget(); opener && opener->isHidden())
        opener->show();
    hide();
    const qulonglong address = ObjectAddress(object);
    object->ReservedHook47(accepted);
    if (!m_modal && ::FindLiveObject<CSmartObject>(address) == object)
        object->CloseTreeEditor();
}
