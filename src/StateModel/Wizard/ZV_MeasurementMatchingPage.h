#pragma once
// The first page of the measurement wizard: pairs the measurements the current file brought in
// and the model does not use (the FCS side) with the measurements the model uses and the file
// lacks (the model side).  A match moves the FCS measurement's name conditions onto the model
// measurement in the model's parameter database at once; an unmatch takes them off again and
// gives the FCS measurement a database entry of its own back.  Both sides are scratch lists of
// copies of database measurements, children of the page; an entry stays in its list once added
// and is hidden when no longer wanted.  Leaving the page forward tidies the database, warns about
// required measurements still missing and analyses the model.  GUI thread only.

#include "WidgetComponents/CSmartWizardPage.h"

#include <QtCore/QStringList>

class CAllCommonParameters;
class CCommonParameter;
class CSmartChildListTable;
class QPushButton;
class QRadioButton;

class CZV_MeasurementMatchingPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_MeasurementMatchingPage)

public:
    CZV_MeasurementMatchingPage();
    CZV_MeasurementMatchingPage(const QString& name, const QString& description, int pageId);

    void CreatePageLayout() override;
    void initializePage() override;
    void cleanupPage() override;
    bool validatePage() override;

    void FillFCSList();
    void FillModelList();
    void UpdateMatchButtons();
    const QStringList& GetMatchLog() const { return m_matchLog; }

    CAllCommonParameters* GetFCSList() const { return m_fcsList; }
    CAllCommonParameters* GetModelList() const { return m_modelList; }
    CSmartChildListTable* GetFCSTable() const { return m_fcsTable; }
    CSmartChildListTable* GetModelTable() const { return m_modelTable; }
    QRadioButton* GetShowUnmatchedButton() const { return m_showUnmatched; }
    QRadioButton* GetShowAllButton() const { return m_showAll; }
    QPushButton* GetMatchButton() const { return m_matchButton; }
    QPushButton* GetUnmatchButton() const { return m_unmatchButton; }
    // The entries of the current rows of the two tables; null without one.
    CCommonParameter* SelectedFCSEntry() const;
    CCommonParameter* SelectedModelEntry() const;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_MeasurementMatchingPage"); }

public slots:
    void OnShowUnmatched(bool checked);
    void OnShowAll(bool checked);
    void OnMatch();
    void OnUnMatch();
    void FCSSelectionChanged();
    void ModelSelectionChanged();

private:
    // Deletes the database's measurements marked for deletion and marks those the file holds.
    void TidyDatabase();
    bool IsShowAll() const;
    // Sorts the list by the key, or announces its children when it holds one entry or none; then
    // rebuilds the table, clears its selection and fits the columns without a stored width.
    void FinishFill(CAllCommonParameters* list, CSmartChildListTable* table, qint32 sortKey);
    // Makes the entry's row current and selected without the table telling its owner, centred.
    static void SelectEntryRow(CSmartChildListTable* table, CCommonParameter* entry);
    static void FitColumnIfFree(CSmartChildListTable* table, int column);

    CAllCommonParameters* m_fcsList = nullptr;
    CAllCommonParameters* m_modelList = nullptr;
    CSmartChildListTable* m_fcsTable = nullptr;
    CSmartChildListTable* m_modelTable = nullptr;
    QRadioButton* m_showUnmatched = nullptr;
    QRadioButton* m_showAll = nullptr;
    QPushButton* m_matchButton = nullptr;
    QPushButton* m_unmatchButton = nullptr;
    bool m_updating = false;
    QStringList m_matchLog;
};
