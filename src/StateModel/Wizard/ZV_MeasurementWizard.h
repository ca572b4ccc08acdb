#pragma once
// The measurement wizard: pairs the measurements of the file just read with those the model uses,
// lets the user edit chosen measurements, then brings the model up to date (profiles of the
// selected cell types and "Other Events", the t-SNE maps, a new analysis and, on request, the
// measurement preferences).  Everything it changes lives in the model's parameter database; a
// run that is rejected in any way (Cancel, Escape, ...) puts the database back as it was when the
// run started, once.  Merge prompting of the database is off while the wizard runs, so that a
// rename to a taken name is refused instead of offering a merge.  GUI thread only.

#include "StateModel/Document/ModelWizardRun.h"
#include "WidgetComponents/CSmartWizard.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <memory>

class CAllCommonParameters;
class CCommonParameter;
class CZV_CellType;
class CZV_CellTypeMap;
class CZV_MeasurementEditPage;
class CZV_MeasurementMatchingPage;
class CZV_MeasurementSummaryPage;

class CZV_MeasurementWizard : public CSmartWizard, public IModelWizardRun
{
    Q_OBJECT
    ZV_CLASS(CZV_MeasurementWizard)

public:
    enum PageId : int { kMatchingPage = 0, kSelectionPage = 1, kEditPage = 2, kSummaryPage = 4 };

    CZV_MeasurementWizard();
    CZV_MeasurementWizard(const QString& name, const QString& description, QWidget* parent);
    ~CZV_MeasurementWizard() override;

    // The model document that answers the model request from this wizard; null when none does.
    CZV_CellTypeMap* FindModel();
    // The Matching page's log of matches and unmatches since it was last entered.
    QStringList GetMatchLog() const;
    CZV_MeasurementMatchingPage* GetMatchingPage() const;
    CZV_MeasurementEditPage* GetEditPage() const;
    CZV_MeasurementSummaryPage* GetSummaryPage() const;
    // The copy of the database taken when the run started; null before.
    CAllCommonParameters* GetSavedDatabase() const { return m_savedDatabase.get(); }

    // --- Wizard hooks ---
    void PrepareRun() override;
    void OnCancel() override;
    void OnFinish() override;
    void reject() override;
    QSize sizeHint() const override;

    // --- IModelWizardRun ---
    void PrepareModelWizard(const QString& name, const QString& description, QWidget* window) override;
    void MoveOnePageOn() override;
    bool RunModelWizard() override;
    bool DoAnotherRequested() const override { return false; }

    // --- Object side ---
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_MeasurementWizard"); }

private:
    void SetUp();
    // Gives the cell type a profile of every listed measurement that it has none of.
    static void AddProfiles(CZV_CellType* cellType, const QList<CCommonParameter*>& measurements);
    // Ticks the measurements in the measurement list of every t-SNE map of the model and, with
    // rebuild, builds each map that has its system again over all events.
    static void AddToMaps(CZV_CellTypeMap* model, const QList<CCommonParameter*>& measurements, bool rebuild);

    std::unique_ptr<CAllCommonParameters> m_savedDatabase;
    // Set by the cancel step, so that a rejection after it does not undo twice.
    bool m_cancelled = false;
};
