#pragma once
// The last page of the cell-type wizard: an HTML summary of the cell type built (name,
// description, selection, staging and other markers) and, under "Finish Up", the options the
// wizard's Finish carries out.  The page changes nothing in the model itself.  GUI thread only.

#include "WidgetComponents/CSmartWizardPage.h"

class CZV_CellTypeWizard;
class QCheckBox;
class QTextEdit;

class CZV_CTWizardSummaryPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_CTWizardSummaryPage)

public:
    CZV_CTWizardSummaryPage();
    CZV_CTWizardSummaryPage(const QString& name, const QString& description, int pageId);

    void CreatePageLayout() override;
    void initializePage() override;
    QString BuildSummaryHtml() const;

    QTextEdit* GetSummaryView() const { return m_summaryView; }
    QCheckBox* GetDoAnotherBox() const { return m_doAnotherBox; }
    QCheckBox* GetSaveChangesBox() const { return m_saveChangesBox; }
    QCheckBox* GetStagesBox() const { return m_stagesBox; }
    QCheckBox* GetReportPageBox() const { return m_reportPageBox; }
    QCheckBox* GetUpdateMapBox() const { return m_updateMapBox; }
    QCheckBox* GetAddToMapsBox() const { return m_addToMapsBox; }
    QCheckBox* GetAddDatabaseFieldsBox() const { return m_addDatabaseFieldsBox; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CTWizardSummaryPage"); }

public slots:
    void OnDoOneMore(bool checked);

private:
    CZV_CellTypeWizard* GetCellTypeWizard() const;

    QTextEdit* m_summaryView = nullptr;
    QCheckBox* m_doAnotherBox = nullptr;
    QCheckBox* m_saveChangesBox = nullptr;
    QCheckBox* m_stagesBox = nullptr;
    QCheckBox* m_reportPageBox = nullptr;
    QCheckBox* m_updateMapBox = nullptr;
    QCheckBox* m_addToMapsBox = nullptr;
    QCheckBox* m_addDatabaseFieldsBox = nullptr;
};
