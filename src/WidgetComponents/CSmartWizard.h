#pragma once
// The base of the program's wizards: a Qt wizard that is also a tree object.
//
// Its pages (CSmartWizardPage) are set into the wizard under their WizardPageID and filed as
// children of the container child "AllWizardPages".  Every button press and page change is
// written to the log; each navigation step runs inside a busy bracket (wait cursor, wizard
// disabled, re-enabled afterwards unless it was disabled before).  A cancelled RunWizard puts the
// wizard's properties back as they were before the run.  The window has a Help button and no
// close button or system menu.  Subclasses plug in through the hooks OnCancel, OnNext, OnBack,
// OnFinish, OnPageChange and PrepareRun.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtWidgets/QWizard>

class CSmartWizardPage;

class CSmartWizard : public QWizard, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CSmartWizard)

public:
    static constexpr qint32 kWizardTitleKey = zv::KeyIdOf("WizardTitle");
    static const QString kPagesContainerName;  // "AllWizardPages"

    CSmartWizard();
    CSmartWizard(const QString& name, const QString& description, QWidget* parent = nullptr);
    ~CSmartWizard() override;

    // Sets the page in under its WizardPageID, with the wizard's font enlarged by the page font
    // factor, and files it under "AllWizardPages" (made first when the children were not made).
    void AddPage(CSmartWizardPage* page);
    double GetPageFontFactor() const { return m_pageFontFactor; }
    // The container of the pages, or null before the children were made.
    CSmartObject* GetPagesContainer() const;

    // Runs the wizard modally through the prompt service; true when accepted.
    virtual bool RunWizard();
    virtual void OnCancel();
    virtual void OnNext();
    virtual void OnBack();
    virtual void OnFinish();
    virtual void OnPageChange(int pageId);
    virtual void PrepareRun();

    bool validateCurrentPage() override;

    // --- Object side ------------------------------------------------------------------------------

    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void CreateChildren() override;

public slots:
    void CancelPressed();
    void FinishPressed();
    void NextPressed();
    void BackPressed();
    void OnHelp();
    void PageChanged(int pageID);

protected:
    void initializePage(int id) override;
    void cleanupPage(int id) override;

private:
    void CommonSetUp();
    // Runs the step with the wait cursor while the wizard is disabled; a wizard that was disabled
    // before stays disabled.
    template <class Step>
    auto Busy(Step step);

    double m_pageFontFactor = 1.3;
};
