#include "WidgetComponents/CSmartWizard.h"

#include "WidgetComponents/CSmartWizardPage.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CPromptService.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <memory>

ZV_REGISTER_CLASS(CSmartWizard, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CSmartWizard::kWizardTitleKey, "WizardTitle", PropertyType::Text, QString());

const QString CSmartWizard::kPagesContainerName = QStringLiteral("AllWizardPages");

CSmartWizard::CSmartWizard() : QWizard(nullptr), CSmartObject() { CommonSetUp(); }

CSmartWizard::CSmartWizard(const QString& name, const QString& description, QWidget* parent)
    : QWizard(parent), CSmartObject(name, description, true)
{
    CommonSetUp();
    SetStringProperty(kWizardTitleKey, name, kNotifyWhenKeyNotifies);
}

CSmartWizard::~CSmartWizard()
{
    // The pages die with the object side, after this body: they leave the wizard while it is
    // still whole.
    for (const int id : pageIds())
        removePage(id);
}

void CSmartWizard::CommonSetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kWizardTitleKey)) {
            // A title applied from a properties dialog reaches the window; one in an archive does
            // not replace the title the wizard's code gave.
            descriptor->notifyChanges = true;
            descriptor->systemMark = true;
        }
    });

    ClearProperties();
    // A title bar with a maximise button and no close button (Qt adds the system-menu hint to any
    // window with a title-bar button).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    setOptions(QWizard::NoBackButtonOnStartPage | QWizard::HaveHelpButton);

    connect(this, &QWizard::helpRequested, this, &CSmartWizard::OnHelp);
    connect(button(QWizard::CancelButton), &QAbstractButton::clicked, this, &CSmartWizard::CancelPressed);
    connect(button(QWizard::NextButton), &QAbstractButton::clicked, this, &CSmartWizard::NextPressed);
    connect(button(QWizard::BackButton), &QAbstractButton::clicked, this, &CSmartWizard::BackPressed);
    connect(this, &QDialog::accepted, this, &CSmartWizard::FinishPressed);
    connect(this, &QWizard::currentIdChanged, this, &CSmartWizard::PageChanged);

    setWizardStyle(QWizard::ModernStyle);
    m_pageFontFactor = 1.3;
}

template <class Step>
auto CSmartWizard::Busy(Step step)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool wasDisabled = testAttribute(Qt::WA_Disabled);
    setEnabled(false);
    struct Restore
    {
        CSmartWizard* wizard;
        bool wasDisabled;
        ~Restore()
        {
            if (!wasDisabled)
                wizard->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{this, wasDisabled};
    return step();
}

// --- Pages --------------------------------------------------------------------------------------

CSmartObject* CSmartWizard::GetPagesContainer() const { return AsTree(GetChild(kPagesContainerName)); }

void CSmartWizard::AddPage(CSmartWizardPage* page)
{
    if (!page)
        return;
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * m_pageFontFactor);
    page->setFont(font);
    setPage(page->GetIntProperty(CSmartWizardPage::kWizardPageIDKey), page);
    if (!GetPagesContainer())
        CreateChildren();
    if (CSmartObject* container = GetPagesContainer())
        container->AddChild(page);
}

void CSmartWizard::CreateChildren()
{
    if (GetPagesContainer())
        return;
    auto* container = new CSmartObject(kPagesContainerName, tr("Container for all of the wizard pages.  "));
    container->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    if (!AddChild(container))
        delete container;
}

// --- Running ------------------------------------------------------------------------------------

bool CSmartWizard::RunWizard()
{
    PrepareRun();
    // A copy of the properties only: the pages are live widgets of this wizard and stay as they
    // are.
    std::unique_ptr<CDumbObject> copy(CreateNew());
    copy->SetAttached(kDetached);
    copy->SetChildrenCopyEnabled(false);
    copy->CopyFrom(this);

    const int result = CPromptService::Instance().ExecDialog(this);
    if (result == QDialog::Rejected) {
        const bool copyChildren = IsChildrenCopyEnabled();
        SetChildrenCopyEnabled(false);
        CopyFrom(copy.get());
        SetChildrenCopyEnabled(copyChildren);
        return false;
    }
    return true;
}

void CSmartWizard::OnCancel() {}
void CSmartWizard::OnNext() {}
void CSmartWizard::OnBack() {}
void CSmartWizard::OnFinish() {}
void CSmartWizard::OnPageChange(int /*pageId*/) {}
void CSmartWizard::PrepareRun() {}

void CSmartWizard::CancelPressed()
{
    Busy([this] {
        LogMessage(QStringLiteral("Wizard Cancel pressed"), kLogBasic);
        OnCancel();
    });
}

void CSmartWizard::FinishPressed()
{
    Busy([this] {
        LogMessage(QStringLiteral("Wizard Finish pressed"), kLogBasic);
        OnFinish();
    });
}

void CSmartWizard::NextPressed()
{
    Busy([this] {
        LogMessage(QStringLiteral("Wizard Next pressed"), kLogBasic);
        OnNext();
    });
}

void CSmartWizard::BackPressed()
{
    Busy([this] {
        LogMessage(QStringLiteral("Wizard Back pressed"), kLogBasic);
        OnBack();
    });
}

bool CSmartWizard::validateCurrentPage()
{
    return Busy([this] { return QWizard::validateCurrentPage(); });
}

void CSmartWizard::initializePage(int id)
{
    Busy([this, id] { QWizard::initializePage(id); });
}

void CSmartWizard::cleanupPage(int id)
{
    Busy([this, id] { QWizard::cleanupPage(id); });
}

void CSmartWizard::PageChanged(int pageID)
{
    LogNameValue(QStringLiteral("Wizard page changed to"), pageID, kLogBasic);
    OnPageChange(pageID);
}

void CSmartWizard::OnHelp()
{
    LogNameValue(QStringLiteral("Wizard Help button pressed"), GetStringProperty(kUserNameKey), kLogBasic);
    // The wizard's help page opens in the quick-help window, which this program does not have
    // yet; until it does, the press is only logged.
}

// --- Object side --------------------------------------------------------------------------------

void CSmartWizard::OnPropertyChanged(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || !changed || !changed->toBool() || id->toInt() != kWizardTitleKey)
        return;
    if (control && control->toInt() == kNotifyLoaded)
        return;
    setWindowTitle(GetStringProperty(kWizardTitleKey));
}

quint16 CSmartWizard::GetClassVersion() const { return 0; }

QPixmap CSmartWizard::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

QString CSmartWizard::GetSourceFileName() { return QStringLiteral("SmartWizard"); }
