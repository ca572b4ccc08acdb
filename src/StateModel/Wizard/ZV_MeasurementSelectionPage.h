#pragma once
// The second page of the measurement wizard: the user ticks (SelectedForEdit) the measurements of
// the model's parameter database to be edited on the next page.  Measurements absent from the
// file start unticked when the page is built; the list shows the ticked ones first, each group in
// name order.  Without a ticked measurement the wizard skips the Edit page.  GUI thread only.

#include "WidgetComponents/CSmartWizardPage.h"

class CAllCommonParameters;
class CSmartChildListTable;
class QPushButton;

class CZV_MeasurementSelectionPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_MeasurementSelectionPage)

public:
    CZV_MeasurementSelectionPage();
    CZV_MeasurementSelectionPage(const QString& name, const QString& description, int pageId);

    void CreatePageLayout() override;
    void initializePage() override;
    int nextId() const override;
    bool isComplete() const override { return true; }
    bool validatePage() override { return true; }

    CSmartChildListTable* GetTable() const { return m_table; }
    QPushButton* GetAllButton() const { return m_allButton; }
    QPushButton* GetNoneButton() const { return m_noneButton; }

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_MeasurementSelectionPage"); }

public slots:
    void OnAllClicked();
    void OnNoneClicked();

private:
    // Ticked measurements first, each group by name; the table's two columns are set while the
    // table rebuilds, then the database gets its standard columns back.
    static void SortForSelection(CAllCommonParameters* database);
    static void ShowSelectionColumns(CAllCommonParameters* database);
    void SetAllTicks(bool on);

    CSmartChildListTable* m_table = nullptr;
    QPushButton* m_allButton = nullptr;
    QPushButton* m_noneButton = nullptr;
};
