#pragma once
// The third page of the measurement wizard: steps through the measurements ticked on the
// Selection page, one at a time, showing each one's name, abbreviation and colour and the main
// settings of its display transform, with a histogram of its column in the current file that
// previews the transform.  Every edit goes to the database measurement at once (the wizard's
// cancel step undoes them).  The list holds guarded references: a measurement deleted after the
// page was entered (merged away on the Matching page) becomes a null entry and is skipped.
// Mass-cytometer columns get a locked upper range of their own the first time they are shown.
// GUI thread only.

#include "SmartSystem/CPointer.h"
#include "WidgetComponents/CSmartWizardPage.h"

#include <QtCore/QList>

#include <memory>
#include <vector>

class CCommonParameter;
class CGraph1P;
class CListModeEngine;
class CSmartPropertyListTable;
class CSmartTransform;
class QLabel;
class QProgressBar;
class QToolButton;

class CZV_MeasurementEditPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_MeasurementEditPage)

public:
    CZV_MeasurementEditPage();
    CZV_MeasurementEditPage(const QString& name, const QString& description, int pageId);
    ~CZV_MeasurementEditPage() override;

    void CreatePageLayout() override;
    void initializePage() override;
    void cleanupPage() override;
    bool validatePage() override;
    bool isComplete() const override { return true; }

    void ShowMeasurement();
    // The edited measurements in list order; a deleted one is left out.
    QList<CCommonParameter*> GetEditedMeasurements() const;
    // How many entries the list holds, deleted ones included.
    int EditedCount() const { return int(m_edited.size()); }
    CCommonParameter* GetShownMeasurement() const;
    int GetCurrentIndex() const { return m_currentIndex; }
    bool AllVisited() const { return m_allVisited; }

    QToolButton* GetPreviousButton() const { return m_previousButton; }
    QToolButton* GetNextButton() const { return m_nextButton; }
    CSmartPropertyListTable* GetMeasurementTable() const { return m_measurementTable; }
    CSmartPropertyListTable* GetTransformTable() const { return m_transformTable; }
    QProgressBar* GetProgressBar() const { return m_progress; }
    QLabel* GetHeading() const { return m_heading; }
    CGraph1P* GetPreviewGraph() const { return m_previewGraph; }

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_MeasurementEditPage"); }

public slots:
    void OnPreviousMeasurement();
    void OnNextMeasurement();

private:
    // Gives the measurement (and its transform) the standard property rows back.
    static void RestoreEditors(CCommonParameter* measurement);
    // The transform's rows for this page.
    static void AddTransformRows(CSmartTransform* transform);
    // The locked upper range of a mass-cytometer column, when the transform stores no lock yet.
    void ApplyMassCytometerRange(CCommonParameter* measurement, CSmartTransform* transform, qint32 column);
    // The measurement's column in the engine's transformed group, -1 without one.
    qint32 ColumnOf(CCommonParameter* measurement);
    CListModeEngine* EngineOf(CCommonParameter* measurement);
    void RescalePreview();

    bool m_allVisited = false;
    QToolButton* m_previousButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    CSmartPropertyListTable* m_measurementTable = nullptr;
    CSmartPropertyListTable* m_transformTable = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_heading = nullptr;
    int m_currentIndex = -1;
    std::vector<std::unique_ptr<CPointer>> m_edited;
    CGraph1P* m_previewGraph = nullptr;
    CPointer m_shown;
};
