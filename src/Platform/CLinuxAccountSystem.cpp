#include "Platform/CLinuxAccountSystem.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QSysInfo>
#include <QtCore/QtGlobal>

#include <security/pam_appl.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Size of the scratch buffer of the reentrant database look-ups; grown when the system asks.
constexpr size_t kLookupBuffer = 16384;

// The group names a group file defines: the text before the first ':' of each line, comment and
// empty lines and the "+"/"-" lines of the old NIS syntax passed over.
QSet<QString> GroupFileNames(const QByteArray& text)
{
    QSet<QString> names;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.startsWith('#') || line.startsWith('+') || line.startsWith('-'))
            continue;
        names.insert(QString::fromLocal8Bit(line.left(colon)));
    }
    return names;
}

// Answers PAM's questions: the password for every hidden prompt, nothing for shown prompts and
// messages.  The replies belong to PAM, which wipes and frees them.
int Converse(int count, const struct pam_message** messages, struct pam_response** replies, void* data)
{
    if (count <= 0 || !messages || !replies)
        return PAM_CONV_ERR;
    const auto* password = static_cast<const QByteArray*>(data);
    auto* answers = static_cast<pam_response*>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        if (messages[i]->msg_style != PAM_PROMPT_ECHO_OFF)
            continue;
        answers[i].resp = strndup(password->constData(), size_t(password->size()));
        if (!answers[i].resp) {
            for (int j = 0; j < i; ++j) {
                if (answers[j].resp) {
                    explicit_bzero(answers[j].resp, std::strlen(answers[j].resp));
                    std::free(answers[j].resp);
                }
            }
            std::free(answers);
            return PAM_BUF_ERR;
        }
    }
    *replies = answers;
    return PAM_SUCCESS;
}

}  // namespace

QString CLinuxAccountSystem::LoginName() const
{
    std::vector<char> buffer(kLookupBuffer);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

QString CLinuxAccountSystem::AccountDomain() const
{
    // The DNS domain the resolver is configured with ("domain", else the first "search" entry).
    QString domain;
    QFile resolver(QStringLiteral("/etc/resolv.conf"));
    if (resolver.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString search;
        for (int n = 0; n < 200 && !resolver.atEnd(); ++n) {
            const QList<QByteArray> words = resolver.readLine(4096).simplified().split(' ');
            if (words.size() < 2)
                continue;
            if (words[0] == "domain")
                domain = QString::fromLatin1(words[1]);
            else if (words[0] == "search" && search.isEmpty())
                search = QString::fromLatin1(words[1]);
        }
        if (domain.isEmpty())
            domain = search;
    }
    if (domain == QLatin1String("."))
        domain.clear();
    return domain.isEmpty() ? HostName() : domain;
}

QString CLinuxAccountSystem::HostName() const { return QSysInfo::machineHostName(); }

CLinuxAccountSystem::CLinuxAccountSystem(QString groupFile) : m_groupFile(std::move(groupFile)) {}

std::optional<QStringList> CLinuxAccountSystem::DomainGroups(const QString& user) const
{
    return UserGroupsInFile(user, false);
}

std::optional<QStringList> CLinuxAccountSystem::LocalGroups(const QString& user) const
{
    return UserGroupsInFile(user, true);
}

std::optional<QStringList> CLinuxAccountSystem::UserGroupsInFile(const QString& user, bool inFile) const
{
    std::optional<QStringList> groups = UserGroups(user);
    if (!groups)
        return std::nullopt;
    QFile file(m_groupFile);
    if (!file.open(QIODevice::ReadOnly))
        return inFile ? groups : std::optional<QStringList>(QStringList());
    const QSet<QString> defined = GroupFileNames(file.readAll());
    QStringList chosen;
    for (const QString& name : *groups)
        if (defined.contains(name) == inFile)
            chosen.append(name);
    return chosen;
}

std::optional<QStringList> CLinuxAccountSystem::UserGroups(const QString& user) const
{
    const QByteArray name = user.toLocal8Bit();
    std::vector<char> buffer(kLookupBuffer);
    passwd entry{};
    passwd* found = nullptr;
    if (name.isEmpty() || getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;

    int count = 32;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    while (getgrouplist(name.constData(), found->pw_gid, groups.data(), &count) < 0) {
        // count now holds the number needed.
        if (count <= int(groups.size()))
            return std::nullopt;
        groups.resize(size_t(count));
    }
    QStringList names;
    std::vector<char> groupBuffer(kLookupBuffer);
    for (int i = 0; i < count; ++i) {
        group groupEntry{};
        group* groupFound = nullptr;
        int error = 0;
        while ((error = getgrgid_r(groups[size_t(i)], &groupEntry, groupBuffer.data(), groupBuffer.size(), &groupFound))
                   == ERANGE
               && groupBuffer.size() < (size_t(1) << 24))
            groupBuffer.resize(groupBuffer.size() * 2);
        if (error == 0 && groupFound && groupFound->gr_name) {
            const QString groupName = QString::fromLocal8Bit(groupFound->gr_name);
            if (!names.contains(groupName))
                names.append(groupName);
        }
    }
    return names;
}

bool CLinuxAccountSystem::AccountExists(const QString& name) const
{
    const QByteArray text = name.toLocal8Bit();
    if (text.isEmpty())
        return false;
    std::vector<char> buffer(kLookupBuffer);
    group groupEntry{};
    group* groupFound = nullptr;
    const int groupError = getgrnam_r(text.constData(), &groupEntry, buffer.data(), buffer.size(), &groupFound);
    if (groupFound || groupError == ERANGE)
        return true;  // a record too large for the buffer is still a record
    passwd userEntry{};
    passwd* userFound = nullptr;
    const int userError = getpwnam_r(text.constData(), &userEntry, buffer.data(), buffer.size(), &userFound);
    return userFound || userError == ERANGE;
}

bool CLinuxAccountSystem::CheckPassword(const QString& user, const QByteArray& password)
{
    const QByteArray name = user.toLocal8Bit();
    if (name.isEmpty()) {
        m_lastError = PAM_USER_UNKNOWN;
        return false;
    }
    pam_conv conversation{&Converse, const_cast<QByteArray*>(&password)};
    pam_handle_t* handle = nullptr;
    int result = pam_start(kPamService, name.constData(), &conversation, &handle);
    if (result == PAM_SUCCESS)
        result = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (result == PAM_SUCCESS)
        result = pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (handle)
        pam_end(handle, result);
    m_lastError = result == PAM_SUCCESS ? 0 : result;
    return result == PAM_SUCCESS;
}
