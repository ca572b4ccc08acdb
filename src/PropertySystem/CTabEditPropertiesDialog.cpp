#include "PropertySystem/CTabEditPropertiesDialog.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

namespace {

CTabEditProperties* MakeDialog(CSmartObject* object, bool modal, QWidget* parent)
{
    return new CTabEditPropertiesDialog(object, modal, parent);
}

const bool s_entered = (CObjectEditorFactory::SetTabEditorCreator(&MakeDialog), true);

QString UserNameOf(CDumbObject* object)
{
    return object ? object->GetStringProperty(CDumbObject::kUserNameKey) : QString();
}

}  // namespace

CTabEditPropertiesDialog::CTabEditPropertiesDialog() : CPropertyDialogFrame(nullptr, false) {}

CTabEditPropertiesDialog::CTabEditPropertiesDialog(CSmartObject* object, bool modal, QWidget* parent)
    : CPropertyDialogFrame(parent, true), m_modal(modal), m_object(object)
{
    setWindowTitle(tr("Edit ") + CEditPropertiesDialog::DisplayNameOf(object));
    if (m_object)
        CIRegisterNotify(m_object, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
    m_tabs = new CTabWidget(this, QStringLiteral("TabWidget"), QString());
    m_tabs->setObjectName(QStringLiteral("TabWidget"));
    m_tabs->setUsesScrollButtons(true);
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_help = new QPushButton(tr("Help"), this);
    m_default = new QPushButton(tr("Default"), this);
}

CTabEditPropertiesDialog::~CTabEditPropertiesDialog()
{
    // The sheets go with the tab widget; their object parts leave the owner list first.
    const QList<CCommonInterface*> owned = GetOwnedObjects();
    for (CCommonInterface* sheet : owned)
        RemoveOwned(sheet);
    delete m_clone;
    if (m_object)
        m_object->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
    if (m_extraLinked && GetExtraObject())
        GetExtraObject()->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
}

QString CTabEditPropertiesDialog::GetName() const
{
    return QStringLiteral("TabEditProperties");
}

QString CTabEditPropertiesDialog::GeometryKey() const
{
    return QStringLiteral("Geometry/TabEditProperties_") + (m_object ? m_object->GetClassName() : QString());
}

int CTabEditPropertiesDialog::Run(bool offerCancel)
{
    if (!m_object)
        return 0;
    LogNameValue(QStringLiteral("Tab edit properties"), UserNameOf(m_object), kLogBasic);
    m_showCancel = offerCancel;
    if (m_showCancel) {
        delete m_clone;
        m_clone = m_object->Clone(CDumbObject::kDetached);
    }
    m_object->SetupTabEditor(this);
    CreateLayout();
    return RunOnMainWindow(m_modal);
}

void CTabEditPropertiesDialog::AddPage(CDumbObject* object)
{
    object->PrepareForEdit();
    auto* sheet = new CSmartPropertyListTable(object, m_tabs, true, true);
    SetOwner(sheet);
    const QString title = CEditPropertiesDialog::DisplayNameOf(object);
    if (IsShowTabIcons())
        m_tabs->AddDockableTab(sheet, QIcon(object->GetColorIcon()), title);
    else
        m_tabs->AddTab(sheet, title);
}

void CTabEditPropertiesDialog::CreateLayout()
{
    if (m_laidOut || !m_object)
        return;
    m_laidOut = true;
    CDumbObject* extra = GetExtraObject();
    if (extra && !m_extraLinked && extra != m_object) {
        CIRegisterNotify(extra, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
        m_extraLinked = true;
    }
    if (extra && IsExtraObjectFirst())
        AddPage(extra);
    for (CDumbObject* child : m_object->GetChildren()) {
        if (child->GetBoolProperty(CDumbObject::kSearchModeKey))
            AddPage(child);
    }
    if (extra && !IsExtraObjectFirst())
        AddPage(extra);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(5);
    outer->addWidget(m_tabs);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 0);
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    row->addWidget(m_help);
    row->addWidget(m_default);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, &CTabEditPropertiesDialog::OnOK);
    connect(m_help, &QPushButton::clicked, this, &CTabEditPropertiesDialog::OnHelp);
    m_cancel->setVisible(m_showCancel);
    if (m_showCancel) {
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(this, &QDialog::rejected, this, &CTabEditPropertiesDialog::OnCancel);
    }
    m_default->setVisible(IsShowReset());
    if (IsShowReset())
        connect(m_default, &QPushButton::clicked, this, &CTabEditPropertiesDialog::OnReset);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CTabEditPropertiesDialog::OnCurrentChanged);

    if (CAppInfo* info = m_object->GetAppInfo())
        CUtils::RestoreWidgetGeometry(info, GeometryKey(), this);
}

CSmartPropertyListTable* CTabEditPropertiesDialog::SheetAt(int index) const
{
    return m_tabs ? dynamic_cast<CSmartPropertyListTable*>(m_tabs->GetTabWidget(index)) : nullptr;
}

void CTabEditPropertiesDialog::CommitPage(int index)
{
    CSmartPropertyListTable* sheet = SheetAt(index);
    if (!sheet)
        return;
    CEditPropertiesDialog::CommitCurrentCell(sheet);
    if (CDumbObject* shown = sheet->GetObject())
        shown->ReservedHook47(true);
}

void CTabEditPropertiesDialog::OnCurrentChanged(int tabIndex)
{
    if (tabIndex < 0 || m_done)
        return;
    CommitPage(tabIndex);
}

void CTabEditPropertiesDialog::OnOK()
{
    if (m_done || !m_object)
        return;
    LogNameValue(QStringLiteral("Tab edit OK pressed"), UserNameOf(m_object), kLogBasic);
    m_done = true;
    CommitPage(m_tabs->currentIndex());
    FinishEditing(true);
}

void CTabEditPropertiesDialog::OnCancel()
{
    if (m_done || !m_object)
        return;
    LogNameValue(QStringLiteral("Tab edit Cancel pressed"), UserNameOf(m_object), kLogBasic);
    m_done = true;
    if (m_clone)
        m_object->CopyFrom(m_clone);
    FinishEditing(false);
}

void CTabEditPropertiesDialog::OnReset()
{
    if (!m_object)
        return;
    const auto answer = CPromptService::Information(this, tr("Change To Property Defaults"),
                                                    tr("All properties in the current pane will be changed to default values."),
                                                    CPromptService::Ok | CPromptService::Cancel);
    if (answer != CPromptService::Ok || !m_object)
        return;
    LogNameValue(QStringLiteral("Tab edit properties reset"), UserNameOf(m_object), kLogBasic);
    if (CSmartPropertyListTable* sheet = SheetAt(m_tabs->currentIndex()); sheet && sheet->GetObject())
        sheet->GetObject()->ResetPropertiesToDefaults();
}

void CTabEditPropertiesDialog::OnHelp()
{
    LogMessage(QStringLiteral("Tab edit properties Help pressed"), kLogBasic);
    if (CSmartPropertyListTable* sheet = SheetAt(m_tabs->currentIndex()); sheet && sheet->GetObject())
        sheet->GetObject()->EditHelp(this);
}

void CTabEditPropertiesDialog::FinishEditing(bool accepted)
{
    CSmartObject* object = m_object;
    if (m_geometryMoved) {
        if (CAppInfo* info = object->GetAppInfo())
            CUtils::SaveWidgetGeometry(info, GeometryKey(), this);
    }
    emit CloseTabEditPropertiesDetected();
    if (QWidget* opener = parentWidget(); opener && opener->isHidden())
        opener->show();
    hide();
    const qulonglong address = ObjectAddress(object);
    if (!m_modal)
        object->CloseTabEditor();
    if (::FindLiveObject<CSmartObject>(address) == object) {
        object->ReservedHook47(accepted);
        object->ReservedHook48(accepted);
    }
    delete m_clone;
    m_clone = nullptr;
}

bool CTabEditPropertiesDialog::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == OBJECT_DESTROYED) {
        m_done = true;
        if (m_object)
            m_object->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
        if (m_extraLinked && GetExtraObject())
            GetExtraObject()->RemoveNotify(this, OBJECT_DESTROYED, kAliasSameAsId);
        m_extraLinked = false;
        m_object = nullptr;
        ForgetExtraObject();
        // The sheets must not show objects that may be gone.
        for (int i = 0; i < m_tabs->count(); ++i) {
            if (CSmartPropertyListTable* sheet = SheetAt(i))
                sheet->SetObject(nullptr);
        }
        hide();
        return CTabEditProperties::OnNotify(sender, id, code, packet);
    }
    return CTabEditProperties::OnNotify(sender, id, code, packet);
}
