#include "WidgetComponents/CSmartWizardPage.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPrinterAccess.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QWizard>

ZV_REGISTER_CLASS(CSmartWizardPage, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CSmartWizardPage::kPageTitleKey, "PageTitle", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartWizardPage::kPageSubTitleKey, "PageSubTitle", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartWizardPage::kWizardPageIDKey, "WizardPageID", PropertyType::Integer, -1);

CSmartWizardPage::CSmartWizardPage() : QWizardPage(nullptr), CSmartObject() { CommonSetUp(); }

CSmartWizardPage::CSmartWizardPage(const QString& name, const QString& description, int pageNumber)
    : QWizardPage(nullptr), CSmartObject(name, description, true)
{
    CommonSetUp();
    SetStringProperty(kPageTitleKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
    SetStringProperty(kPageSubTitleKey, GetStringProperty(kDescriptionKey), kNotifyWhenKeyNotifies);
    SetIntProperty(kWizardPageIDKey, pageNumber, kNotifyWhenKeyNotifies);
}

CSmartWizardPage::~CSmartWizardPage()
{
    // The page's own part is gone by now, while its children (deleted with the object part) still
    // announce themselves to its tables: no signal may reach a slot of the page from here on.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // A page deleted through the tree leaves its wizard, which would otherwise keep showing it.
    if (QWizard* owner = wizard()) {
        for (const int id : owner->pageIds()) {
            if (owner->page(id) == this)
                owner->removePage(id);
        }
    }
}

void CSmartWizardPage::CommonSetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        // The page's code gives the title, subtitle and number; archives keep none of them.
        for (const qint32 key : {kPageTitleKey, kPageSubTitleKey, kWizardPageIDKey}) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
                descriptor->systemMark = true;
        }
        zv::MarkKeysNotifying({kPageTitleKey, kPageSubTitleKey});
    });
    ClearProperties();
}

void CSmartWizardPage::CreatePageLayout() {}

void CSmartWizardPage::OnPropertyChanged(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || !changed || !changed->toBool() || (control && control->toInt() == kNotifyLoaded))
        return;
    if (id->toInt() == kPageTitleKey)
        setTitle(GetStringProperty(kPageTitleKey));
    else if (id->toInt() == kPageSubTitleKey)
        setSubTitle(GetStringProperty(kPageSubTitleKey));
}

void CSmartWizardPage::OnFinishAdd()
{
    CSmartObject::OnFinishAdd();
    if (wizard())
        CreatePageLayout();
}

quint16 CSmartWizardPage::GetClassVersion() const { return 0; }

QPixmap CSmartWizardPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

QString CSmartWizardPage::GetSourceFileName() { return QStringLiteral("SmartWizardPage"); }

void CSmartWizardPage::OnPrint()
{
    auto* printer = dynamic_cast<CPrinterAccess*>(GetPrinter());
    QPrinter* device = printer ? printer->GetPrinter(CPrinterAccess::kPaperPrinter) : nullptr;
    if (!device)
        return;
    QPrintDialog dialog(device, this);
    if (CPromptService::Instance().ExecDialog(&dialog) != QDialog::Accepted)
        return;
    QPainter painter;
    if (!printer->BeginPrinterPainting(&painter, CPrinterAccess::kPaperPrinter, true))
        return;
    painter.drawPixmap(0, 0, grab());
    painter.end();
}
