#include "WidgetComponents/CArchiveProgressWindow.h"

#include "Utilities/CUtils.h"
#include "WidgetComponents/CProgressDlg.h"

namespace {

std::unique_ptr<CArchiveProgress> MakeWindow() { return std::make_unique<CArchiveProgressWindow>(); }

const bool s_entered = (CArchiveProgress::SetMaker(&MakeWindow), true);

}  // namespace

CArchiveProgressWindow::CArchiveProgressWindow() : m_window(std::make_unique<CProgressDlg>(CUtils::GetMainWindow())) {}

CArchiveProgressWindow::~CArchiveProgressWindow() { m_window->close(); }

void CArchiveProgressWindow::SetTitle(const QString& text) { m_window->SetTitle(text); }

void CArchiveProgressWindow::SetRange1(int minimum, int maximum, int value) { m_window->SetRange1(minimum, maximum, value); }

void CArchiveProgressWindow::SetRange2(int minimum, int maximum, int value) { m_window->SetRange2(minimum, maximum, value); }

void CArchiveProgressWindow::SetProgress1(const QString& text, int value) { m_window->SetProgress1(text, value); }

void CArchiveProgressWindow::SetProgress2(const QString& text, int value) { m_window->SetProgress2(text, value); }

void CArchiveProgressWindow::ShowProgress() { m_window->ShowProgress(); }

QString CArchiveProgressWindow::GetTitle() const { return m_window->GetTitle(); }

QString CArchiveProgressWindow::GetText1() const { return m_window->GetText1(); }

QString CArchiveProgressWindow::GetText2() const { return m_window->GetText2(); }
