#pragma once
// Page 1 of the cell-type wizard: the cell type's name, description, enable switch, colour and
// classification type in a property sheet, edited in place.  Next is refused while another cell
// type has the same name (letter case ignored); a Selective cell type is switched to Competitive
// for the rest of the run and the wizard switches it back on Finish.  GUI thread only.

#include "WidgetComponents/CSmartWizardPage.h"

class CSmartPropertyListTable;
class CZV_CellTypeWizard;

class CZV_CTWizardPropertiesPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_CTWizardPropertiesPage)

public:
    CZV_CTWizardPropertiesPage();
    CZV_CTWizardPropertiesPage(const QString& name, const QString& description, int pageId);

    void CreatePageLayout() override;
    void initializePage() override;
    bool validatePage() override;

    CSmartPropertyListTable* GetPropertySheet() const { return m_propertySheet; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CTWizardPropertiesPage"); }

private:
    CZV_CellTypeWizard* GetCellTypeWizard() const;

    CSmartPropertyListTable* m_propertySheet = nullptr;
};
