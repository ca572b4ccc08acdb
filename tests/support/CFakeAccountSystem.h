#pragma once
// An account provider for tests: a made-up logged-on user with the groups, known names and
// password a test sets.  The guard installs it for its lifetime and puts the previous provider
// back.  Every password check is recorded (user and whether it matched), never the password.

#include "Platform/CAccountSystem.h"

#include <QtCore/QList>
#include <QtCore/QSet>

#include <memory>
#include <utility>

class CFakeAccountSystem : public CAccountSystem
{
public:
    QString login = QStringLiteral("alice");
    QString domain = QStringLiteral("lab.example");
    QString host = QStringLiteral("bench-07");
    std::optional<QStringList> domainGroups;  // nothing: no domain server
    std::optional<QStringList> localGroups = QStringList{QStringLiteral("alice"), QStringLiteral("users")};
    QSet<QString> knownNames{QStringLiteral("alice"), QStringLiteral("users")};
    QByteArray password = "correct horse";
    int failureCode = 7;

    struct Check
    {
        QString user;
        bool matched = false;
    };
    QList<Check> checks;
    QStringList groupQueries;  // the user names the group queries were asked for

    QString LoginName() const override { return login; }
    QString AccountDomain() const override { return domain; }
    QString HostName() const override { return host; }
    std::optional<QStringList> DomainGroups(const QString& user) const override
    {
        const_cast<CFakeAccountSystem*>(this)->groupQueries.append(user);
        return domainGroups;
    }
    std::optional<QStringList> LocalGroups(const QString& user) const override
    {
        const_cast<CFakeAccountSystem*>(this)->groupQueries.append(user);
        return localGroups;
    }
    bool AccountExists(const QString& name) const override { return knownNames.contains(name); }
    bool CheckPassword(const QString& user, const QByteArray& given) override
    {
        const bool matched = user == login && given == password;
        checks.append({user, matched});
        m_lastError = matched ? 0 : failureCode;
        return matched;
    }
    int LastError() const override { return m_lastError; }

private:
    int m_lastError = 0;
};

class CFakeAccountsGuard
{
public:
    CFakeAccountsGuard() : m_fake(new CFakeAccountSystem)
    {
        m_previous = CAccountSystem::Install(std::unique_ptr<CAccountSystem>(m_fake));
    }
    ~CFakeAccountsGuard() { CAccountSystem::Install(std::move(m_previous)); }
    CFakeAccountsGuard(const CFakeAccountsGuard&) = delete;
    CFakeAccountsGuard& operator=(const CFakeAccountsGuard&) = delete;

    CFakeAccountSystem& fake() { return *m_fake; }

private:
    CFakeAccountSystem* m_fake;  // owned by the installed slot
    std::unique_ptr<CAccountSystem> m_previous;
};
