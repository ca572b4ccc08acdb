#pragma once
// The accounts of a Linux machine.
//
// The user is the effective user (getpwuid of geteuid, else $USER).  The user's groups are his
// primary and supplementary groups as the system's group database gives them (getgrouplist),
// which the name service fills from the machine's group file and, where a site has one, from its
// directory (LDAP, sssd, winbind).  The local groups are those the machine's group file defines;
// the domain groups are the others, those only the directory knows.  A group file that cannot be
// read makes every group local.  A name exists when it is a group or a user.  Passwords are
// checked with PAM under a service name of our own (a system without a file for it applies its
// default policy), authentication and then account management, so that a locked or expired
// account is refused like a wrong password.
//
// The password is copied only into the reply that PAM asks for and frees itself; PAM's delay after
// a failed attempt is kept.

#include "Platform/CAccountSystem.h"

#include <QtCore/QString>

class CLinuxAccountSystem : public CAccountSystem
{
public:
    // The PAM service name under which passwords are checked.
    static constexpr const char* kPamService = "zorvane";

    // groupFile: the machine's own group file (tests give one of their own).
    explicit CLinuxAccountSystem(QString groupFile = QStringLiteral("/etc/group"));

    QString LoginName() const override;
    QString AccountDomain() const override;
    QString HostName() const override;
    std::optional<QStringList> DomainGroups(const QString& user) const override;
    std::optional<QStringList> LocalGroups(const QString& user) const override;
    bool AccountExists(const QString& name) const override;
    bool CheckPassword(const QString& user, const QByteArray& password) override;
    int LastError() const override { return m_lastError; }

private:
    // The names of the user's groups from the group database, each once; nothing when the user
    // is unknown.
    std::optional<QStringList> UserGroups(const QString& user) const;
    // The groups of UserGroups that the group file defines (local) or does not (domain).
    std::optional<QStringList> UserGroupsInFile(const QString& user, bool inFile) const;

    QString m_groupFile;
    int m_lastError = 0;
};
