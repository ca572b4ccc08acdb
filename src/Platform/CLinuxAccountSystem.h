#pragma once
// The accounts of a Linux machine.
//
// The user is the effective user (getpwuid of geteuid, else $USER).  Linux has no domain groups of
// its own, so the domain part of the groups is always empty; the local groups are the user's
// primary and supplementary groups of the group database (getgrouplist).  A name exists when it is
// a group or a user.  Passwords are checked with PAM under a service name of our own (a system
// without a file for it applies its default policy), authentication and then account management,
// so that a locked or expired account is refused like a wrong password.
//
// The password is copied only into the reply that PAM asks for and frees itself; PAM's delay after
// a failed attempt is kept.

#include "Platform/CAccountSystem.h"

class CLinuxAccountSystem : public CAccountSystem
{
public:
    // The PAM service name under which passwords are checked.
    static constexpr const char* kPamService = "zorvane";

    QString LoginName() const override;
    QString AccountDomain() const override;
    QString HostName() const override;
    std::optional<QStringList> DomainGroups(const QString& user) const override;
    std::optional<QStringList> LocalGroups(const QString& user) const override;
    bool AccountExists(const QString& name) const override;
    bool CheckPassword(const QString& user, const QByteArray& password) override;
    int LastError() const override { return m_lastError; }

private:
    int m_lastError = 0;
};
