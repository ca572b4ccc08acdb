#include "PropertySystem/CAnimateEditPropertiesDialog.h"

#include "PropertySystem/CEditPropertiesDialog.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/EditSmartPanels.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIdentity.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CSplitter.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

CAnimateEditProperties* MakeDialog(CDumbObject* object, bool modal, QWidget* parent)
{
    return new CAnimateEditPropertiesDialog(object, modal, parent);
}

const bool s_entered = (CObjectEditorFactory::SetAnimatePropertiesDialogCreator(&MakeDialog), true);

}  // namespace

CAnimateEditPropertiesDialog::CAnimateEditPropertiesDialog() : CPropertyDialogFrame(nullptr, false)
{
    setWindowTitle(tr("Edit Properties"));
}

CAnimateEditPropertiesDialog::CAnimateEditPropertiesDialog(CDumbObject* object, bool modal, QWidget* parent)
    : CPropertyDialogFrame(parent, true), m_modal(modal), m_object(object)
{
    setWindowTitle(QStringLiteral("Edit properties for ") + CEditPropertiesDialog::DisplayNameOf(object));
    // The dialog must hear of its object's end: it holds the object and borrows its animator.
    if (m_object)
        CIRegisterNotify(m_object, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
}

CAnimateEditPropertiesDialog::~CAnimateEditPropertiesDialog()
{
    ReturnAnimator();
    if (m_sheet)
        RemoveOwned(m_sheet);
    delete m_workingCopy;
    if (m_object)
        m_object->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
}

QString CAnimateEditPropertiesDialog::GetName() const
{
    return QStringLiteral("AnimateEditProperties");
}

int CAnimateEditPropertiesDialog::Execute()
{
    if (!m_object)
        return 0;
    const qulonglong address = ObjectAddress(m_object);
    m_object->PrepareForEdit();
    if (!m_object || ObjectAddress(m_object) != address)
        return 0;
    delete m_workingCopy;
    m_workingCopy = MakeWorkingCopy(m_object);
    CreateLayout();
    return RunOnMainWindow(m_modal);
}

void CAnimateEditPropertiesDialog::CreateLayout()
{
    if (m_laidOut || !m_object)
        return;
    m_laidOut = true;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(5);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 0);

    m_splitter = new CSplitter(this, m_object->GetName() + QStringLiteral("_AnimateEditProperties"));
    m_splitter->setOpaqueResize(true);
    m_splitter->setChildrenCollapsible(false);
    row->addWidget(m_splitter, 1);

    auto* leftPane = new QWidget(m_splitter);
    auto* leftLayout = new QVBoxLayout(leftPane);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_sheet = new CSmartPropertyListTable(m_object, leftPane, false, m_modal);
    SetOwner(m_sheet);
    leftLayout->addWidget(m_sheet);
    m_splitter->addWidget(leftPane);

    m_rightPane = new QWidget(m_splitter);
    m_rightPane->setObjectName(QStringLiteral("AnimatorPane"));
    m_rightLayout = new QVBoxLayout(m_rightPane);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter->addWidget(m_rightPane);
    BorrowAnimator();

    m_description = new QLabel(this);
    outer->addWidget(m_description);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    row->addLayout(buttons, 0);
    QPushButton* ok = AddColumnButton(buttons, tr("OK", "button to accept or say 'OK' to edited changes"),
                                tr("Accept any changes and exit the dialog."));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, &CAnimateEditPropertiesDialog::OnOK);
    if (m_showCancel) {
        QPushButton* cancel =
            AddColumnButton(buttons, tr("Cancel", "button to cancel the editing"), tr("Ignore changes and exit the dialog."));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(this, &QDialog::rejected, this, &CAnimateEditPropertiesDialog::OnCancel);
    }
    buttons->addSpacing(3);
    if (m_showReset)
        connect(AddColumnButton(buttons, tr("Reset", "Resets properties to default values"),
                          tr("Reset properties to default values")),
                &QPushButton::clicked, this, &CAnimateEditPropertiesDialog::OnReset);
    buttons->addStretch(1);
    connect(AddColumnButton(buttons, tr("Help...", "button to launch help"), tr("Select to obtain help on this dialog.")),
            &QPushButton::clicked, this, &CAnimateEditPropertiesDialog::OnHelp);

    if (!m_splitter->PartitionsLoaded()) {
        const double w1 = leftPane->sizeHint().width();
        const double w2 = m_rightPane->sizeHint().width();
        if (w1 + w2 > 0) {
            m_splitter->SetPartition(0, w1 / (w1 + w2));
            m_splitter->SetPartition(1, w2 / (w1 + w2));
        }
    }
}

void CAnimateEditPropertiesDialog::BorrowAnimator()
{
    QWidget* animator = m_object ? qobject_cast<QWidget*>(m_object->GetOwnedObject()) : nullptr;
    if (!animator || !m_rightLayout)
        return;
    m_animator = animator;
    animator->setParent(m_rightPane);
    if ((m_animatorPart = dynamic_cast<CCommonInterface*>(animator))) {
        SetOwner(m_animatorPart);
        m_animatorPart->CIRegisterNotify(m_object, CPropertyManager::PROPERTY_CHANGED, kAliasSameAsId,
                                         kDefaultPriority);
    }
    m_rightLayout->addWidget(animator);
    animator->show();
}

void CAnimateEditPropertiesDialog::ReturnAnimator()
{
    if (m_animatorPart) {
        RemoveOwned(m_animatorPart);
        if (m_object)
            m_object->RemoveNotify(m_animatorPart, CPropertyManager::PROPERTY_CHANGED, kAliasSameAsId);
        m_animatorPart = nullptr;
    }
    if (QWidget* animator = m_animator.data()) {
        if (m_rightLayout)
            m_rightLayout->removeWidget(animator);
        animator->hide();
        animator->setParent(nullptr);
    }
    m_animator = nullptr;
}

void CAnimateEditPropertiesDialog::UpdateCellInProcessOfEditing()
{
    CEditPropertiesDialog::CommitCurrentCell(m_sheet);
}

bool CAnimateEditPropertiesDialog::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter,
                                                  CDataTransfer* packet)
{
    if (id != CSmartPropertyListTable::CURRENT_CELL_CHANGED || !packet)
        return CAnimateEditProperties::ProcessMessage(sender, id, parameter, packet);
    if (m_description)
        m_description->setText(zv::editsmart::CurrentCellPrompt(m_sheet, m_object, packet));
    return true;
}

bool CAnimateEditPropertiesDialog::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == OBJECT_DESTROYED) {
        const QVariant* gone = packet ? packet->GetArg(QStringLiteral("DumbObjectPtr")) : nullptr;
        if (gone && gone->toULongLong() != ObjectAddress(m_object))
            return CAnimateEditProperties::OnNotify(sender, id, code, packet);
        // The object deletes its animator next: it leaves this dialog first.
        ReturnAnimator();
        m_done = true;
        m_object = nullptr;
        hide();
        return true;
    }
    return CAnimateEditProperties::OnNotify(sender, id, code, packet);
}

void CAnimateEditPropertiesDialog::OnOK()
{
    if (m_done || !m_object)
        return;
    m_done = true;
    UpdateCellInProcessOfEditing();
    m_object->Notify(REFRESH, kNotifyPlain, nullptr);
    m_object->OnEditAccepted(0, nullptr);
    setResult(Accepted);
    FinishEditing();
}

void CAnimateEditPropertiesDialog::OnCancel()
{
    if (m_done || !m_object)
        return;
    m_done = true;
    if (m_workingCopy)
        m_object->RestorePropertiesFrom(m_workingCopy);
    CDataTransfer packet;
    m_object->Notify(CEditPropertiesDialog::kEditFinishedNotification, CEditPropertiesDialog::kCancelledCode, &packet);
    setResult(Rejected);
    FinishEditing();
}

void CAnimateEditPropertiesDialog::OnReset()
{
    if (!m_object)
        return;
    const auto answer = CPromptService::Information(this, tr("Reset Properties"),
                                                    tr("Do you want to reset these properties to default values?"),
                                                    CPromptService::Yes | CPromptService::No);
    if (answer == CPromptService::Yes && m_object)
        m_object->ResetPropertiesToDefaults();
}

QString CAnimateEditPropertiesDialog::HelpPagePath() const
{
    if (!m_object)
        return QString();
    if (CDesktopLinks::GetHelpPath().isEmpty())
        CDesktopLinks::SetHelpPath(QString());
    const QString baseName = QFileInfo(m_object->GetHelpFileName()).completeBaseName();
    return CDesktopLinks::GetHelpPath() + QStringLiteral("p_") + baseName + QStringLiteral(".htm");
}

void CAnimateEditPropertiesDialog::OnHelp()
{
    const QString path = HelpPagePath();
    if (path.isEmpty() || CDesktopLinks::OpenFileLink(path))
        return;
    CPromptService::Information(CUtils::GetMainWindow(), tr("Help System Problem"),
                                tr("Sorry, the help page could not be opened in your browser.\n\n") + path,
                                CPromptService::Ok);
}

void CAnimateEditPropertiesDialog::FinishEditing()
{
    emit CloseEditPropertiesDetected();
    if (QWidget* opener = parentWidget(); opener && opener->isHidden() && opener->inherits("CEditSmartDialog"))
        opener->show();
    hide();
    CDumbObject* object = m_object;
    ReturnAnimator();
    if (!m_modal && object && object->FindOpenEditor(ANIMATE_EDITOR, 0) == this) {
        object->UnregisterOpenEditor(ANIMATE_EDITOR, this);
        deleteLater();
    }
}
