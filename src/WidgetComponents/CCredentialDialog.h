#pragma once
// The password prompt of the credential check.
//
// A small modal dialog with a message, the user's name shown read-only and a hidden password
// field, OK and Cancel.  It is run through the prompt service like every other dialog.  The
// password is handed out once, as UTF-8 bytes, and the field is emptied at the same time, so the
// text lives in the widget no longer than needed.

#include <QtCore/QByteArray>
#include <QtWidgets/QDialog>

class QLineEdit;

class CCredentialDialog : public QDialog
{
    Q_OBJECT

public:
    // Object names of the two fields.
    static constexpr const char* kUserFieldName = "credentialUser";
    static constexpr const char* kPasswordFieldName = "credentialPassword";

    CCredentialDialog(const QString& caption, const QString& message, const QString& userName,
                      QWidget* parent = nullptr);
    ~CCredentialDialog() override;

    // The password entered, as UTF-8; the field is cleared.  The caller wipes the bytes.
    QByteArray TakePassword();

private:
    void ClearPasswordField();

    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};
