#pragma once
// What the operating system tells and checks about user accounts.
//
// The account operations of CCrossPlatform (user name, groups, account lookup, password check)
// ask the installed provider and build their answers from its facts; the provider itself only
// reports what the system says.  The platform's own provider reads the password and group
// databases and checks passwords through PAM; tests install a fake with a made-up user.
//
// A password is handed to CheckPassword in a buffer the caller owns and wipes; no provider keeps a
// copy or writes it anywhere.  GUI thread only.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class CAccountSystem
{
public:
    virtual ~CAccountSystem() = default;

    // The logged-on user's login name; empty when the system gives none.
    virtual QString LoginName() const = 0;
    // The domain the account belongs to, or the machine's name when it is in no domain; empty when
    // the system gives neither.
    virtual QString AccountDomain() const = 0;
    // The machine's host name; empty when it cannot be had.
    virtual QString HostName() const = 0;
    // The user's groups held by a domain (directory) server; nothing when no such server can be
    // reached.
    virtual std::optional<QStringList> DomainGroups(const QString& user) const = 0;
    // The user's groups on this machine, those he belongs to indirectly included; nothing when the
    // query fails.
    virtual std::optional<QStringList> LocalGroups(const QString& user) const = 0;
    // True when the name is known as a user or a group.
    virtual bool AccountExists(const QString& name) const = 0;
    // True when the password (UTF-8) is the user's and the account may log on now.
    virtual bool CheckPassword(const QString& user, const QByteArray& password) = 0;
    // The code of the last failure of CheckPassword (0 after a success), for the log.
    virtual int LastError() const = 0;

    // The installed provider; the platform's own unless another was installed.
    static CAccountSystem& Instance();
    // Installs a provider (null goes back to the platform's own) and returns the previous one
    // (null when the platform's own was in use).
    static std::unique_ptr<CAccountSystem> Install(std::unique_ptr<CAccountSystem> provider);
};
