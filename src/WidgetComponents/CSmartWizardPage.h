#pragma once
// The base of every wizard page: a Qt wizard page that is also a tree object.
//
// Its title, subtitle and page number are properties (PageTitle, PageSubTitle, WizardPageID),
// none of them written to archives; changes of the title and subtitle (except those reported as
// loaded, notification control 4) are copied into the Qt page.  When the page is added to a
// parent while it belongs to a Qt wizard, it builds its widgets through CreatePageLayout, which
// concrete pages override; CSmartWizard::AddPage sets the page into the wizard first, so this
// happens once, at that moment.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtWidgets/QWizardPage>

class CSmartWizardPage : public QWizardPage, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CSmartWizardPage)

public:
    static constexpr qint32 kPageTitleKey = zv::KeyIdOf("PageTitle");
    static constexpr qint32 kPageSubTitleKey = zv::KeyIdOf("PageSubTitle");
    static constexpr qint32 kWizardPageIDKey = zv::KeyIdOf("WizardPageID");

    CSmartWizardPage();
    CSmartWizardPage(const QString& name, const QString& description, int pageNumber);
    ~CSmartWizardPage() override;

    // Builds the page's widgets and layout; nothing in the base.
    virtual void CreatePageLayout();

    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnFinishAdd() override;

public slots:
    // Prints a picture of the page on the application's paper printer after the print dialog
    // (through the prompt service); nothing without a printer object, when the dialog is not
    // accepted or when painting cannot begin.
    void OnPrint();

public:
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void CommonSetUp();
};
