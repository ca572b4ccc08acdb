#pragma once
// A drive provider for tests: a made-up machine with the drives, kinds and network names a test
// sets.  The guard installs it and puts the previous provider back.

#include "Platform/DriveInfo.h"

#include <QtCore/QHash>

#include <memory>
#include <utility>

class CFakeDriveInfo : public CDriveInfo
{
public:
    QStringList roots;                // in the order the platform lists them
    QHash<QString, Kind> kinds;       // by root; any other path is no root
    QStringList domains;
    QHash<QString, QStringList> servers;  // by domain
    QHash<QString, QStringList> shares;   // by server

    QStringList DriveRoots() const override { return roots; }
    Kind KindOf(const QString& path) const override { return kinds.value(path, Kind::NoRoot); }
    qint64 AvailableBytes(const QString&) const override { return -1; }
    QStringList NetworkDomains() const override { return domains; }
    QStringList NetworkServers(const QString& domain) const override { return servers.value(domain); }
    QStringList NetworkShares(const QString& server) const override { return shares.value(server); }
};

class CDriveInfoGuard
{
public:
    CDriveInfoGuard() : m_fake(new CFakeDriveInfo) { m_previous = CDriveInfo::Install(std::unique_ptr<CDriveInfo>(m_fake)); }
    ~CDriveInfoGuard() { CDriveInfo::Install(std::move(m_previous)); }
    CDriveInfoGuard(const CDriveInfoGuard&) = delete;
    CDriveInfoGuard& operator=(const CDriveInfoGuard&) = delete;

    CFakeDriveInfo& fake() { return *m_fake; }

private:
    CFakeDriveInfo* m_fake;  // owned by the installed slot
    std::unique_ptr<CDriveInfo> m_previous;
};
