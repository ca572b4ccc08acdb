#pragma once
// A page for choosing the cell types the edited measurements are added to: a table of the model's
// cell types with "All" and "None".  Registered for documents and scripts; the measurement wizard
// does not place it among its pages (the cell types are chosen through their Selected key).
// GUI thread only.

#include "WidgetComponents/CSmartWizardPage.h"

class CSmartChildListTable;

class CZV_MeasurementCTPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_MeasurementCTPage)

public:
    CZV_MeasurementCTPage();

    void CreatePageLayout() override;
    CSmartChildListTable* GetTable() const { return m_table; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_MeasurementCTPage"); }

public slots:
    void OnAllClicked();
    void OnNoneClicked();

private:
    void SetAllSelected(bool on);

    CSmartChildListTable* m_table = nullptr;
};
