// The account and credential operations of CCrossPlatform.

#include "Platform/CCrossPlatform.h"

#include "Platform/LogCalls.h"
#include "Platform/CAccountSystem.h"

#include <QtCore/QCoreApplication>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Wipes the bytes in place (the array is detached first so no shared copy escapes) and empties it.
void Wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        char* data = bytes.data();
        explicit_bzero(data, size_t(bytes.size()));
    }
    bytes.clear();
}

std::atomic<CCrossPlatform::PasswordPrompt>& PasswordPromptSlot()
{
    static std::atomic<CCrossPlatform::PasswordPrompt> slot{nullptr};
    return slot;
}

}  // namespace

void CCrossPlatform::SetPasswordPrompt(PasswordPrompt prompt) { PasswordPromptSlot().store(prompt); }

QString CCrossPlatform::GetUserName() { return CAccountSystem::Instance().LoginName(); }

QString CCrossPlatform::GetHostName() { return CAccountSystem::Instance().HostName(); }

QString CCrossPlatform::GetQualifiedUserName()
{
    const CAccountSystem& accounts = CAccountSystem::Instance();
    const QString user = accounts.LoginName();
    const QString domain = accounts.AccountDomain();
    if (user.isEmpty() || domain.isEmpty())
        return QString();
    return domain + QLatin1Char('\\') + user;
}

QString CCrossPlatform::GetUserDnsDomain()
{
    const QString qualified = GetQualifiedUserName();
    const qsizetype slash = qualified.indexOf(QLatin1Char('\\'));
    if (slash <= 0)
        return qualified;
    return qualified.left(slash);
}

int CCrossPlatform::GetUserGroups(QStringList& list, int which)
{
    const CAccountSystem& accounts = CAccountSystem::Instance();
    const qsizetype before = list.size();
    if (which == kGlobalGroups || which == kAllGroups) {
        if (const std::optional<QStringList> groups = accounts.DomainGroups(GetUserName()))
            list.append(*groups);
    }
    if (which == kLocalGroups || which == kAllGroups) {
        QString user = accounts.LoginName();
        if (const std::optional<QStringList> groups = accounts.LocalGroups(user))
            list.append(*groups);
    }
    return int(list.size() - before);
}

bool CCrossPlatform::AccountExists(const QString& name)
{
    return !name.isEmpty() && CAccountSystem::Instance().AccountExists(name);
}

bool CCrossPlatform::ValidateCredentials(const QString& applicationName)
{
    LogMessage(QStringLiteral("ValidateCredentials"), kLogComprehensive);
    const QString caption = applicationName + QStringLiteral(" User Authentication");
    const QString message = QCoreApplication::translate("CCrossPlatform", "Please verify your user name and password.");
    CAccountSystem& accounts = CAccountSystem::Instance();

    for (;;) {
        LogMessage(QStringLiteral("ValidateCredentials loop start"), kLogComprehensive);
        // The prompt offers the logged-on account; the password is checked for that account only.
        const QString user = accounts.LoginName();
        QString shown = GetQualifiedUserName();
        if (shown.isEmpty())
            shown = user;
        QByteArray password;
        const PasswordPrompt prompt = PasswordPromptSlot().load();
        if (!prompt || !prompt(caption, message, shown, password)) {
            Wipe(password);
            LogMessage(QStringLiteral("ValidateCredentials user cancelled"), kLogBasic);
            return false;
        }
        LogMessage(QStringLiteral("ValidateCredentials user clicked OK"), kLogBasic);
        const bool verified = accounts.CheckPassword(user, password);
        Wipe(password);
        LogNameValue(QStringLiteral("ValidateCredentials logon result"), verified, kLogBasic);
        LogNameValue(QStringLiteral("ValidateCredentials last error"), verified ? 0 : accounts.LastError(),
                     kLogComprehensive);
        if (verified)
            return true;
    }
}
