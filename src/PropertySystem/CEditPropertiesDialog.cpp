#include "PropertySystem/CEditPropertiesDialog.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/EditSmartPanels.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/ClassIdentity.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

const qint64 CEditPropertiesDialog::kCommandNotification = zv::CommandBaseOf(zv::ClassIdOf("CEditProperties")) + 0;
const qint64 CEditPropertiesDialog::kEditFinishedNotification = zv::CommandBaseOf(zv::ClassIdOf("CEditSmart")) + 1;

namespace {

CEditProperties* MakeDialog(CDumbObject* object, bool modal, QWidget* parent)
{
    return new CEditPropertiesDialog(object, modal, parent);
}

const bool s_entered = (CObjectEditorFactory::SetPropertiesDialogCreator(&MakeDialog), true);

}  // namespace

CEditPropertiesDialog::CEditPropertiesDialog() : CPropertyDialogFrame(nullptr, false)
{
    setWindowTitle(tr("Edit Properties"));
}

CEditPropertiesDialog::CEditPropertiesDialog(CDumbObject* object, bool modal, QWidget* parent)
    : CPropertyDialogFrame(parent, true), m_modal(modal), m_object(object)
{
    setWindowTitle(tr("Edit Properties for ") + DisplayNameOf(object));
    if (m_object)
        CIRegisterNotify(m_object, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
}

void CEditPropertiesDialog::SetTitle(const QString& title)
{
    CEditProperties::SetTitle(title);
    setWindowTitle(title);
}

CEditPropertiesDialog::~CEditPropertiesDialog()
{
    // The sheet is a child widget and goes with the dialog; its object part must leave the
    // owner list first.
    if (m_sheet)
        RemoveOwned(m_sheet);
    delete m_workingCopy;
    if (m_object)
        m_object->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
}

QString CEditPropertiesDialog::DisplayNameOf(CDumbObject* object)
{
    if (!object)
        return QString();
    const QString userName = object->GetStringProperty(CDumbObject::kUserNameKey);
    if (userName.isEmpty() || userName == QLatin1String("UserName"))
        return object->GetName();
    return userName;
}

QString CEditPropertiesDialog::GetName() const
{
    return QStringLiteral("EditProperties");
}

QString CEditPropertiesDialog::GeometryKey() const
{
    return QStringLiteral("Geometry/EditProperties_") + (m_object ? m_object->GetClassName() : QString());
}

int CEditPropertiesDialog::Execute()
{
    if (!m_object)
        return 0;
    LogNameValue(QStringLiteral("Edit properties"), m_object->GetStringProperty(CDumbObject::kUserNameKey), kLogBasic);
    const qulonglong address = ObjectAddress(m_object);
    m_object->PrepareForEdit();
    if (!m_object || ObjectAddress(m_object) != address)
        return 0;
    delete m_workingCopy;
    m_workingCopy = MakeWorkingCopy(m_object);
    CreateLayout();
    return RunOnMainWindow(m_modal);
}

QPushButton* CEditPropertiesDialog::AddButton(QVBoxLayout* column, const QString& caption, const QString& tip,
                                              void (CEditPropertiesDialog::*slot)())
{
    QPushButton* button = AddColumnButton(column, caption, tip);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

void CEditPropertiesDialog::CreateLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(5);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 0);
    auto* sheetColumn = new QVBoxLayout;
    row->addLayout(sheetColumn, 1);
    m_sheet = new CSmartPropertyListTable(m_object, this, false, true);
    SetOwner(m_sheet);
    sheetColumn->addWidget(m_sheet);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    row->addLayout(buttons, 0);

    QPushButton* ok = AddButton(buttons, tr("OK", "button to accept or say 'OK' to edited changes"),
                                tr("Accept any changes and exit the dialog."), &CEditPropertiesDialog::OnOK);
    ok->setDefault(true);
    if (m_showCancel) {
        AddButton(buttons, tr("Cancel", "button to cancel the editing"), tr("Ignore any changes and exit the dialog."),
                  &CEditPropertiesDialog::OnCancel);
        buttons->addSpacing(3);
    }
    if (IsShowReset()) {
        AddButton(buttons, tr("Reset", "Resets properties to default values"), tr("Resets properties to default values"),
                  &CEditPropertiesDialog::OnReset);
        buttons->addSpacing(3);
    }
    const bool tree = dynamic_cast<CSmartObject*>(m_object) != nullptr;
    if (IsShowOpen() && tree) {
        AddButton(buttons, tr("Open...", "Open stored property values"), tr("Open stored property values"),
                  &CEditPropertiesDialog::OnOpen);
        buttons->addSpacing(3);
    }
    if (IsShowSave() && tree) {
        AddButton(buttons, tr("Save...", "Store current property values"), tr("Store current property values"),
                  &CEditPropertiesDialog::OnSave);
        buttons->addSpacing(3);
    }
    AddCommandButtons(buttons);
    buttons->addStretch(1);
    AddButton(buttons, tr("Help...", "button to launch help"), tr("Select to obtain help on this dialog."),
              &CEditPropertiesDialog::OnHelp);

    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    outer->addWidget(m_description);

    if (CAppInfo* info = m_object->GetAppInfo())
        CUtils::RestoreWidgetGeometry(info, GeometryKey(), this);
}

void CEditPropertiesDialog::AddCommandButtons(QVBoxLayout* column)
{
    zv::editsmart::AddCommandButtons(m_object, column, this, kCommandNotification, this, 5);
}

bool CEditPropertiesDialog::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter,
                                           CDataTransfer* packet)
{
    if (id != CSmartPropertyListTable::CURRENT_CELL_CHANGED || !packet)
        return CEditProperties::ProcessMessage(sender, id, parameter, packet);
    if (!m_description || !m_sheet)
        return true;
    const QString prompt = zv::editsmart::CurrentCellPrompt(m_sheet, m_object, packet);
    m_description->setText(prompt);
    return true;
}

bool CEditPropertiesDialog::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == OBJECT_DESTROYED) {
        const QVariant* gone = packet ? packet->GetArg(QStringLiteral("DumbObjectPtr")) : nullptr;
        if (gone && gone->toULongLong() != ObjectAddress(m_object))
            return false;
        m_done = true;
        m_object = nullptr;
        hide();
        return true;
    }
    if (id == kCommandNotification && packet) {
        if (const QVariant* command = packet->GetArg(QStringLiteral("Command"))) {
            if (m_object)
                m_object->Submit(command->toString());
            return true;
        }
    }
    return CEditProperties::OnNotify(sender, id, code, packet);
}

void CEditPropertiesDialog::UpdateCellInProcessOfEditing()
{
    CommitCurrentCell(m_sheet);
}

void CEditPropertiesDialog::CommitCurrentCell(CSmartPropertyListTable* sheet)
{
    if (!sheet)
        return;
    const QModelIndex current = sheet->currentIndex();
    if (!current.isValid() || current.column() != 1)
        return;
    if (CSmartTableItem* cell = CSmartTableItem::FromIndex(current); cell && cell->GetOpenEditor())
        cell->CommitEdit();
}

bool CEditPropertiesDialog::Accept()
{
    UpdateCellInProcessOfEditing();
    if (!m_object->CanAcceptEdits())
        return false;
    m_done = true;
    CDumbObject* object = m_object;
    object->Notify(99, -1, nullptr);
    object->OnEditAccepted(0, nullptr);
    CDataTransfer packet;
    object->Notify(kEditFinishedNotification, kAcceptedCode, &packet);
    object->OnEditFinished();
    return true;
}

void CEditPropertiesDialog::OnOK()
{
    if (m_done || !m_object)
        return;
    if (!Accept())
        return;
    FinishEditing(true);
    accept();
}

void CEditPropertiesDialog::OnCancel()
{
    if (m_done || !m_object)
        return;
    LogNameValue(QStringLiteral("Edit properties Cancel pressed"), m_object->GetStringProperty(CDumbObject::kUserNameKey),
                 kLogBasic);
    m_done = true;
    if (m_workingCopy)
        m_object->RestorePropertiesFrom(m_workingCopy);
    CDataTransfer packet;
    m_object->Notify(kEditFinishedNotification, kCancelledCode, &packet);
    m_object->OnEditCancelled(this);
    FinishEditing(false);
    reject();
}

void CEditPropertiesDialog::OnReset()
{
    if (!m_object)
        return;
    const auto answer = CPromptService::Information(this, tr("Reset Properties"),
                                                    tr("Do you want to reset these properties to default values?"),
                                                    CPromptService::Yes | CPromptService::No);
    if (answer != CPromptService::Yes || !m_object)
        return;
    LogNameValue(QStringLiteral("Edit properties, properties reset"), m_object->GetStringProperty(CDumbObject::kUserNameKey),
                 kLogBasic);
    m_object->ResetPropertiesToDefaults();
}

void CEditPropertiesDialog::OnOpen()
{
    auto* tree = dynamic_cast<CSmartObject*>(m_object);
    if (!tree)
        return;
    const QString userName = tree->GetStringProperty(CDumbObject::kUserNameKey);
    // The log is the record of what was done: only a file really read is written to it.
    if (tree->Open(QString(), false, true))
        LogNameValue(QStringLiteral("Edit properties, properties loaded from file"), userName, kLogBasic);
}

void CEditPropertiesDialog::OnSave()
{
    auto* tree = dynamic_cast<CSmartObject*>(m_object);
    if (!tree)
        return;
    const QString userName = tree->GetStringProperty(CDumbObject::kUserNameKey);
    if (tree->Save(QString(), false, true, true))
        LogNameValue(QStringLiteral("Edit properties, properties saved to file"), userName, kLogBasic);
}

void CEditPropertiesDialog::OnHelp()
{
    if (!m_object)
        return;
    LogNameValue(QStringLiteral("Edit properties Help clicked"), m_object->GetStringProperty(CDumbObject::kUserNameKey),
                 kLogBasic);
    m_object->EditHelp(this);
}

void CEditPropertiesDialog::FinishEditing(bool accepted)
{
    if (m_geometryMoved) {
        if (CAppInfo* info = m_object->GetAppInfo())
            CUtils::SaveWidgetGeometry(info, GeometryKey(), this);
    }
    emit CloseEditPropertiesDetected();
    if (QWidget* opener = parentWidget(); opener && opener->isHidden() && opener->inherits("CEditSmartDialog"))
        opener->show();
    hide();
    CDumbObject* object = m_object;
    object->ReservedHook47(accepted);
    if (!m_modal)
        object->CloseEditProperties();
}

void CEditPropertiesDialog::closeEvent(QCloseEvent* event)
{
    if (m_done || !m_object) {
        QDialog::closeEvent(event);
        return;
    }
    if (m_showCancel) {
        OnCancel();
        QDialog::closeEvent(event);
        return;
    }
    // Closing acts as OK; refused edits keep the window open, as OK does.
    if (!Accept()) {
        event->ignore();
        return;
    }
    FinishEditing(true);
    accept();
    QDialog::closeEvent(event);
}

void CEditPropertiesDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_showCancel) {
        OnCancel();
        event->accept();
        return;
    }
    CPropertyDialogFrame::keyPressEvent(event);
}
