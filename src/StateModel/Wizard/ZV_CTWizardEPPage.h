#pragma once
// Page 5 of the cell-type wizard: the user sets up every expression profile of the cell type one
// after the other.  For the profile at the current position the page shows a band and title by
// marker kind, the profile's name, the cell type's event count, the profile's settings
// (CEPPropertyObject) in a property sheet, Links, Preview, the profile's own graph borrowed from
// the cell-type page, Disable, Previous and Next and the position among the profiles.  Previous
// and Next walk the profiles and leave the page before the first and after the last; leaving a
// profile that was not previewed previews it.  The borrowed graph always returns to its panel
// before another profile is shown or the page is left.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "WidgetComponents/CSmartWizardPage.h"

#include <QtCore/QPointer>

#include <memory>

class CEPPropertyObject;
class CSmartPropertyListTable;
class CZV_CellType;
class CZV_CellTypeParameter;
class CZV_CellTypeWizard;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QToolButton;

class CZV_CTWizardEPPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_CTWizardEPPage)

public:
    CZV_CTWizardEPPage();
    CZV_CTWizardEPPage(const QString& name, const QString& description, int pageId);
    ~CZV_CTWizardEPPage() override;

    void CreatePageLayout() override;
    void initializePage() override;
    void cleanupPage() override;
    bool validatePage() override;
    bool isComplete() const override;

    void ShowCurrentProfile(bool applySettings);
    void SetGraphDecorations(bool on);
    void SetPageTitle(const QString& title, qint32 notification);
    // Gives a borrowed graph back to its panel (nothing when none is borrowed).
    void GiveGraphBack();

    int GetIndex() const { return m_index; }
    CZV_CellTypeParameter* GetProfile() const;
    CEPPropertyObject* GetSettings() const { return m_settings.get(); }
    QWidget* GetBorrowedGraph() const { return m_borrowedGraph; }
    QWidget* GetGraphHolder() const { return m_graphHolder; }
    QToolButton* GetPreviousButton() const { return m_previousButton; }
    QToolButton* GetNextButton() const { return m_nextButton; }
    QCheckBox* GetPreviewBox() const { return m_previewBox; }
    QCheckBox* GetDisableBox() const { return m_disableBox; }
    QPushButton* GetLinksButton() const { return m_linksButton; }
    QLabel* GetLinkLabel() const { return m_linkLabel; }
    QLabel* GetBand() const { return m_band; }
    QLabel* GetEventCount() const { return m_eventCount; }
    QLabel* GetProfileName() const { return m_profileName; }
    QLabel* GetIntro() const { return m_intro; }
    QProgressBar* GetProgress() const { return m_progress; }
    CSmartPropertyListTable* GetSheet() const { return m_sheet; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("WizardPages/"); }

public slots:
    void OnPreviousEP();
    void OnNextEP();
    void OnPreview();
    void OnLinkTo();
    void OnDisableChecked(bool disable);

private:
    CZV_CellTypeWizard* GetCellTypeWizard() const;
    CZV_CellType* GetCellType() const;
    int ProfileCount() const;
    CZV_CellTypeParameter* ProfileAt(int index) const;
    void BorrowGraph();

    bool m_complete = false;
    int m_index = -1;
    CPointer m_profile;
    QLabel* m_band = nullptr;
    QLabel* m_eventCount = nullptr;
    QLabel* m_intro = nullptr;
    QLabel* m_profileName = nullptr;
    QToolButton* m_previousButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    CSmartPropertyListTable* m_sheet = nullptr;
    QPushButton* m_linksButton = nullptr;
    QLabel* m_linkLabel = nullptr;
    QCheckBox* m_previewBox = nullptr;
    QWidget* m_graphHolder = nullptr;
    QHBoxLayout* m_graphHolderLayout = nullptr;
    QWidget* m_editorWidget = nullptr;
    QCheckBox* m_disableBox = nullptr;
    QProgressBar* m_progress = nullptr;
    std::unique_ptr<CEPPropertyObject> m_settings;
    QPointer<QWidget> m_borrowedGraph;
    QPointer<QWidget> m_graphHome;
    QPointer<QLayout> m_graphHomeLayout;
};
