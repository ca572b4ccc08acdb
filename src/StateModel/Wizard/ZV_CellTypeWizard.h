#pragma once
// The cell-type wizard: creates a new cell type, a copy of one or edits one, page by page (start,
// properties, selection, staging and other markers, expression profiles, summary).  The pages
// change the model directly while the user moves through them; the wizard holds the run-wide
// state that they share and what a rejected run must undo, and on Finish completes the cell type
// and submits its closing script lines.
//
// Every rejection (the Cancel button, Escape, any other reject) undoes the run once: a new or
// copied cell type is deleted again, an edited one is read back from the backup written when the
// start page was left, and the cell types switched off for the run are switched on.  Every exit
// first gives a graph the profile page borrowed back to its panel.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "StateModel/Document/ModelWizardRun.h"
#include "WidgetComponents/CSmartWizard.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <vector>

class CZV_CellType;
class CZV_CellTypeMap;
class CZV_CTWizardEPPage;
class CZV_CTWizardSummaryPage;

class CZV_CellTypeWizard : public CSmartWizard, public IModelWizardRun
{
    Q_OBJECT
    ZV_CLASS(CZV_CellTypeWizard)

public:
    enum PageId : int {
        kStartPage = 0,
        kPropertiesPage = 1,
        kSelectionPage = 2,
        kStagingPage = 3,
        kOtherMarkersPage = 4,
        kProfilePage = 5,
        kSummaryPage = 6
    };
    enum Mode : int { kNewCellType = 0, kCopyCellType = 1, kEditCellType = 2 };

    CZV_CellTypeWizard();
    CZV_CellTypeWizard(const QString& name, const QString& description, QWidget* parent);
    ~CZV_CellTypeWizard() override;

    void ResetWizardState();

    // --- Run-wide state read and written by the pages ---
    int GetWizardMode() const { return m_wizardMode; }
    void SetWizardMode(int mode) { m_wizardMode = mode; }
    CZV_CellTypeMap* GetModel() const;
    CZV_CellType* GetEditedCellType() const;
    const QString& GetBackupFileName() const { return m_backupFileName; }
    bool GetRestoreSelective() const { return m_restoreSelective; }
    void SetRestoreSelective(bool on) { m_restoreSelective = on; }
    QList<CZV_CellType*> GetDisabledCellTypes() const;
    // One byte per expression profile of the edited cell type, non-zero while that profile still
    // needs its first automatic set-up.
    QByteArray& ProfilesNeedSetup() { return m_profilesNeedSetup; }
    bool GetUpdateStagesFlag() const { return m_updateStagesFlag; }
    void SetUpdateStagesFlag(bool on) { m_updateStagesFlag = on; }

    // --- What the start page carries out ---
    void DisableOtherCellTypes();
    void BeginNew(CZV_CellType* insertBefore);
    void BeginCopy(const QString& sourceUserName, bool link, CZV_CellType* insertBefore);
    // False when the backup of the cell type could not be written: the user was told and the
    // run is not in edit mode.
    bool BeginEdit(const QString& userName);

    CZV_CTWizardEPPage* GetProfilePage() const;
    CZV_CTWizardSummaryPage* GetSummaryPage() const;
    bool DoAnotherRequested() const override;

    // --- Wizard hooks ---
    void OnCancel() override;
    void OnBack() override;
    void OnFinish() override;
    void OnPageChange(int pageId) override;
    QSize sizeHint() const override;
    void reject() override;

    // --- IModelWizardRun ---
    void PrepareModelWizard(const QString& name, const QString& description, QWidget* window) override;
    bool RunModelWizard() override;

    // --- Object side ---
    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CellTypeWizard"); }

private:
    void SetUp();
    // The new or copied cell type moves in front of insertBefore (nothing for null).
    void PlaceBefore(CZV_CellType* cellType, CZV_CellType* insertBefore);
    void EnableDisabledCellTypes();
    // The cell-type frame of the edited cell type on its page; null without one.
    CSmartObject* FindCellTypeFrame() const;
    void SetFrameLayoutEnabled(bool enabled, bool show);
    // Reads the edited cell type back from the backup; false (and the cell type unchanged) when
    // the backup cannot be read.
    bool RestoreFromBackup();
    void RemoveBackup();
    void ReturnBorrowedGraph();

    int m_wizardMode = kNewCellType;
    CPointer m_model;
    CPointer m_editedCellType;
    QString m_backupFileName;
    bool m_restoreSelective = false;
    std::vector<std::unique_ptr<CPointer>> m_disabledCellTypes;
    QByteArray m_profilesNeedSetup;
    bool m_updateStagesFlag = false;
};
