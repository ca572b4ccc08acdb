#include "WidgetComponents/CCredentialDialog.h"

#include "Platform/CCrossPlatform.h"
#include "Utilities/CPromptService.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cstring>
#include <memory>

CCredentialDialog::CCredentialDialog(const QString& caption, const QString& message, const QString& userName,
                                     QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(message, this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* form = new QFormLayout;
    m_user = new QLineEdit(userName, this);
    m_user->setObjectName(QLatin1String(kUserFieldName));
    m_user->setReadOnly(true);
    m_user->setFocusPolicy(Qt::NoFocus);
    form->addRow(tr("User name:"), m_user);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QLatin1String(kPasswordFieldName));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password:"), m_password);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_password->setFocus();
}

CCredentialDialog::~CCredentialDialog() { ClearPasswordField(); }

QByteArray CCredentialDialog::TakePassword()
{
    QString text = m_password->text();
    QByteArray bytes = text.toUtf8();
    // Overwrite the copy in place (fill keeps the buffer it owns alone) before it is freed.
    text.fill(QChar(0));
    ClearPasswordField();
    return bytes;
}

void CCredentialDialog::ClearPasswordField()
{
    if (!m_password)
        return;
    m_password->clear();
    // Clearing drops the undo history of the field, which would hold the text as well.
    m_password->setText(QString());
}

namespace {

// The password prompt of the credential check: the dialog run through the prompt service.
bool AskPassword(const QString& caption, const QString& message, const QString& userName, QByteArray& password)
{
    auto dialog = std::make_unique<CCredentialDialog>(caption, message, userName);
    if (CPromptService::Instance().ExecDialog(dialog.get()) != QDialog::Accepted)
        return false;
    password = dialog->TakePassword();
    return true;
}

const bool s_entered = (CCrossPlatform::SetPasswordPrompt(&AskPassword), true);

}  // namespace
