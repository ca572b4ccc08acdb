#pragma once
// The marker pages of the cell-type wizard, one class used three times: page 2 the selection
// markers, page 3 the staging markers, page 4 the functional and other markers.  Each offers the
// measurements of the current data the cell type does not use yet beside the markers of the
// page's kind it has; a click moves a marker from one list to the other, a drag re-orders the
// chosen list.  Leaving the page (Next or Back) writes the chosen list into the cell type:
// profiles of removed markers are deleted, new markers get a profile set up for the page's kind,
// and the list's order becomes the profiles' order.  GUI thread only.

#include "WidgetComponents/CSmartWizardPage.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>

class CEditSmartWidget;
class CZV_CellTypeParameter;
class CZV_CellTypeWizard;
class QLabel;
class QTableWidgetItem;

class CZV_CTWizardMarkerPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_CTWizardMarkerPage)

public:
    CZV_CTWizardMarkerPage();
    CZV_CTWizardMarkerPage(const QString& name, const QString& description, int pageId);

    // The page's marker kind (1 selection, 2 staging, 3 other), title and band colour by page id.
    static qint32 MarkerKindOfPage(int pageId);
    static QString TitleOfPage(int pageId);
    static QColor BandColourOfPage(int pageId);

    void CreateChildren() override;
    void CreatePageLayout() override;
    void initializePage() override;
    void cleanupPage() override;
    bool validatePage() override;
    int nextId() const override;

    void RefreshAvailableMarkers();
    void ApplyMarkers();

    CSmartObject* GetChosenMarkers() const { return m_chosenMarkers; }
    CSmartObject* GetAvailableMarkers() const { return m_availableMarkers; }
    CEditSmartWidget* GetMarkerEditor() const { return m_markerEditor; }
    QLabel* GetInstructionLabel() const { return m_instructionLabel; }
    QLabel* GetBand() const { return m_band; }
    const QStringList& GetAddedMarkerNames() const { return m_addedMarkerNames; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CTWizardMarkerPage"); }

public slots:
    void OnChildClicked(QTableWidgetItem* item);
    void OnPickClicked(QTableWidgetItem* item);

private:
    CZV_CellTypeWizard* GetCellTypeWizard() const;
    int PageId() const;
    void FillAvailableRows();
    void SortAvailable();
    void RebuildLists();
    void SetUpNewMarker(CZV_CellTypeParameter* profile);
    static CDumbObject* RowOfItem(QTableWidgetItem* item);

    CEditSmartWidget* m_markerEditor = nullptr;
    CSmartObject* m_chosenMarkers = nullptr;
    CSmartObject* m_availableMarkers = nullptr;
    QLabel* m_instructionLabel = nullptr;
    QLabel* m_band = nullptr;
    QStringList m_addedMarkerNames;
};
