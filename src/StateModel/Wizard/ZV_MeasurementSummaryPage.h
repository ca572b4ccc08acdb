#pragma once
// The last page of the measurement wizard: lists what the wizard has done and will do (the match
// and unmatch lines, the edited measurements with abbreviation and transform, the cell types the
// edited measurements are added to) and offers the finishing options the wizard's Finish reads.
// Every name is shown as text, whatever characters it holds.  GUI thread only.

#include "WidgetComponents/CSmartWizardPage.h"

class QCheckBox;
class QTextEdit;

class CZV_MeasurementSummaryPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_MeasurementSummaryPage)

public:
    CZV_MeasurementSummaryPage();
    CZV_MeasurementSummaryPage(const QString& name, const QString& description, int pageId);

    void CreatePageLayout() override;
    void initializePage() override;
    QString BuildSummaryHtml();

    QTextEdit* GetSummaryView() const { return m_summaryView; }
    QCheckBox* GetAddToOstrelBox() const { return m_addToOstrelBox; }
    QCheckBox* GetLaunchCellTypeWizardBox() const { return m_launchCellTypeWizardBox; }
    QCheckBox* GetUpdatePreferencesBox() const { return m_updatePreferencesBox; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_MeasurementSummaryPage"); }

private:
    QTextEdit* m_summaryView = nullptr;
    QCheckBox* m_addToOstrelBox = nullptr;
    QCheckBox* m_launchCellTypeWizardBox = nullptr;
    QCheckBox* m_updatePreferencesBox = nullptr;
};
