#pragma once
// Page 0 of the cell-type wizard: new cell type, duplicate or edit one (only cell types the wizard
// can handle are offered), whether the other cell types are switched off meanwhile and where a
// new or duplicated cell type goes.  Next carries the choice out once, through the wizard, and
// greys the page out for the rest of the run.  GUI thread only.

#include "WidgetComponents/CSmartWizardPage.h"

class CZV_CellType;
class CZV_CellTypeWizard;
class QCheckBox;
class QComboBox;
class QRadioButton;

class CZV_CTWizardStartPage : public CSmartWizardPage
{
    Q_OBJECT
    ZV_CLASS(CZV_CTWizardStartPage)

public:
    CZV_CTWizardStartPage();
    CZV_CTWizardStartPage(const QString& name, const QString& description, int pageId);

    // Profiles in kind order (selection, staging, others), selection markers classifying
    // Constant profiles, staging markers classifying or a step type, others not classifying
    // unless they have no profile type or are Constant.
    static bool IsWizardCompatible(const CZV_CellType* cellType);

    void CreatePageLayout() override;
    bool validatePage() override;

    QRadioButton* GetNewButton() const { return m_newButton; }
    QRadioButton* GetCopyButton() const { return m_copyButton; }
    QComboBox* GetCopySourceBox() const { return m_copySourceBox; }
    QCheckBox* GetLinkSelectionBox() const { return m_linkSelectionBox; }
    QRadioButton* GetEditButton() const { return m_editButton; }
    QComboBox* GetEditTargetBox() const { return m_editTargetBox; }
    QCheckBox* GetDisableOthersBox() const { return m_disableOthersBox; }
    QComboBox* GetInsertBeforeBox() const { return m_insertBeforeBox; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CTWizardStartPage"); }

public slots:
    void OnNewToggled(bool checked);
    void OnCopyToggled(bool checked);
    void OnEditToggled(bool checked);

private:
    CZV_CellTypeWizard* GetCellTypeWizard() const;
    void FillLists();

    QRadioButton* m_newButton = nullptr;
    QRadioButton* m_copyButton = nullptr;
    QComboBox* m_copySourceBox = nullptr;
    QCheckBox* m_linkSelectionBox = nullptr;
    QRadioButton* m_editButton = nullptr;
    QComboBox* m_editTargetBox = nullptr;
    QCheckBox* m_disableOthersBox = nullptr;
    QComboBox* m_insertBeforeBox = nullptr;
};
