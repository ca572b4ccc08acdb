#pragma once
// The packing progress of the file layer (Utilities/CArchiveProgress.h) shown in the progress
// window (CProgressDlg), attached to the main window; the window closes when this goes.

#include "Utilities/CArchiveProgress.h"

#include <memory>

class CProgressDlg;

class CArchiveProgressWindow : public CArchiveProgress
{
public:
    CArchiveProgressWindow();
    ~CArchiveProgressWindow() override;

    void SetTitle(const QString& text) override;
    void SetRange1(int minimum, int maximum, int value) override;
    void SetRange2(int minimum, int maximum, int value) override;
    void SetProgress1(const QString& text, int value) override;
    void SetProgress2(const QString& text, int value) override;
    void ShowProgress() override;

    QString GetTitle() const override;
    QString GetText1() const override;
    QString GetText2() const override;

private:
    std::unique_ptr<CProgressDlg> m_window;
};
