#include "PropertySystem/CEditTextDlg.h"

#include "Platform/LogCalls.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

CEditTextDlg::CEditTextDlg(const QString& text, bool modal, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent ? parent : CUtils::GetMainWindow(), flags), m_text(text), m_modal(modal)
{
    setWindowTitle(QStringLiteral("Full Text Editor"));
}

CEditTextDlg::~CEditTextDlg() = default;

void CEditTextDlg::BuildLayout()
{
    if (m_editor)
        return;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(5);
    m_editor = new QTextEdit(this);
    // Pasted or dropped rich text arrives as its plain text.
    m_editor->setAcceptRichText(false);
    m_editor->setPlainText(m_text);
    row->addWidget(m_editor);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(3);
    row->addLayout(buttons);
    auto* ok = new QPushButton(tr("OK", "button to accept or say 'OK' to edited changes"), this);
    ok->setToolTip(tr("Accept any changes and exit the dialog."));
    connect(ok, &QPushButton::clicked, this, &CEditTextDlg::OnOK);
    buttons->addWidget(ok);
    auto* cancel = new QPushButton(tr("Cancel", "button to cancel the editing"), this);
    cancel->setToolTip(tr("Ignore any changes and exit the dialog."));
    connect(cancel, &QPushButton::clicked, this, &CEditTextDlg::OnCancel);
    cancel->setEnabled(m_modal);
    buttons->addWidget(cancel);
    buttons->addSpacing(3);
    auto* help = new QPushButton(tr("Help...", "button to launch help"), this);
    help->setToolTip(tr("Select to obtain help on this dialog."));
    connect(help, &QPushButton::clicked, this, &CEditTextDlg::OnHelp);
    buttons->addWidget(help);
    buttons->addStretch();
}

int CEditTextDlg::Run()
{
    LogMessage(QStringLiteral("Edit text"), kLogBasic);
    BuildLayout();
    if (!m_modal) {
        CPromptService::Instance().ShowWindow(this);
        return -1;
    }
    return CPromptService::Instance().ExecDialog(this) == QDialog::Accepted ? 1 : 0;
}

void CEditTextDlg::OnOK()
{
    LogMessage(QStringLiteral("Edit text OK pressed"), kLogBasic);
    m_text = m_editor->toPlainText();
    accept();
}

void CEditTextDlg::OnCancel()
{
    LogMessage(QStringLiteral("Edit text Cancel pressed"), kLogBasic);
    reject();
}

void CEditTextDlg::OnHelp()
{
    LogMessage(QStringLiteral("Edit text Help pressed"), kLogBasic);
    CPromptService::Information(this, QStringLiteral("Not implemented yet"), QStringLiteral("Help Button"));
}
