#pragma once
// What the machine offers as drives: their roots and kinds, the free space on them, and the
// network's domains, servers and shares that folder browsers list.
//
// The file-name helpers ask the installed provider; tests install one with a made-up machine.
// On Linux the drives are the root "/" (always a fixed drive) followed by the mounted removable,
// optical and network volumes; Linux has no browsable Windows network, so the network lists are
// empty and no error is ever shown for them.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <memory>

class CDriveInfo
{
public:
    enum class Kind {
        NoRoot,     // the path is not the root of a drive
        Unknown,    // a root of a kind that cannot be told
        Removable,  // a memory stick, a card, a floppy
        Fixed,      // a disk built into the machine
        Remote,     // a network share
        CdRom,      // an optical disc
        RamDisk     // a file system held in memory
    };

    virtual ~CDriveInfo() = default;

    // The roots of the drives, '/' separators, each ending with '/'; in the order to show them.
    virtual QStringList DriveRoots() const = 0;
    // The kind of the drive whose root is path (either separator); NoRoot for any other path.
    virtual Kind KindOf(const QString& path) const = 0;
    // Bytes the calling user may still write on the drive that holds path; -1 when unknown.
    virtual qint64 AvailableBytes(const QString& path) const = 0;

    // The names of the network's domains, the servers of a domain and the disk shares of a server,
    // in the order found; empty when there are none or the network cannot be walked.
    virtual QStringList NetworkDomains() const = 0;
    virtual QStringList NetworkServers(const QString& domain) const = 0;
    virtual QStringList NetworkShares(const QString& server) const = 0;

    // One resource of the browsable network: its remote name ("//server/share" style, as the
    // network names it), its display type (1 domain, 2 server, 3 share, 6 network, 7 root, other
    // values as the network gives them) and whether it holds further resources.
    struct NetResource
    {
        QString remoteName;
        int displayType = 0;
        bool container = false;
    };
    // The children of one resource, or why they could not be listed.  A provider error names the
    // provider and its text (either may be empty when the provider cannot say); any other failure
    // to open the listing is neither.
    struct NetListing
    {
        bool opened = false;
        bool providerError = false;
        QString providerName;
        QString errorText;
        QList<NetResource> children;
    };
    // The disk resources directly under start (the whole network when null), in the order found.
    // The base lists nothing and reports the listing opened: a machine without a browsable network.
    virtual NetListing ListNetworkChildren(const NetResource* start) const;

    // The installed provider; the one of this platform unless another was installed.
    static CDriveInfo& Instance();
    // Installs a provider (null goes back to the platform's own) and returns the previous one
    // (null when the platform's own was in use).
    static std::unique_ptr<CDriveInfo> Install(std::unique_ptr<CDriveInfo> provider);
};

// The drives of a Linux machine, from its mount table (QStorageInfo).
class CLinuxDriveInfo : public CDriveInfo
{
public:
    QStringList DriveRoots() const override;
    Kind KindOf(const QString& path) const override;
    qint64 AvailableBytes(const QString& path) const override;
    QStringList NetworkDomains() const override { return {}; }
    QStringList NetworkServers(const QString&) const override { return {}; }
    QStringList NetworkShares(const QString&) const override { return {}; }

    // The kind of a mounted volume from its file-system type (as the mount table names it), its
    // device and whether the kernel marks that device as removable.  The root "/" is not special
    // here; KindOf makes it a fixed drive whatever it is mounted from.
    static Kind ClassifyVolume(const QByteArray& fileSystemType, const QByteArray& device, bool removableDevice);
    // Whether the kernel marks the block device (e.g. "/dev/sdb1") or the disk that holds it as
    // removable, read from the folder of block devices (normally "/sys/class/block").
    static bool IsRemovableDevice(const QByteArray& device, const QString& blockFolder);
};
