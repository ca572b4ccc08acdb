#include "Platform/DriveInfo.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStorageInfo>

#include <algorithm>
#include <array>

namespace {

std::unique_ptr<CDriveInfo>& InstalledProvider()
{
    static std::unique_ptr<CDriveInfo> installed;
    return installed;
}

QString WithSlashes(const QString& path)
{
    QString result = QDir::fromNativeSeparators(path);
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

bool IsRoot(const QString& cleanPath)
{
    return cleanPath == QDir::rootPath();
}

// File systems reached over a network, as the mount table names them.
bool IsNetworkFileSystem(const QByteArray& type)
{
    static constexpr std::array<const char*, 13> kTypes = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "davfs",
        "fuse.sshfs", "fuse.glusterfs", "fuse.davfs2"};
    return std::any_of(kTypes.begin(), kTypes.end(), [&](const char* name) { return type == name; });
}

bool ReadsOne(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8).trimmed() == "1";
}

}  // namespace

CDriveInfo& CDriveInfo::Instance()
{
    static CLinuxDriveInfo platformProvider;
    auto& installed = InstalledProvider();
    return installed ? *installed : platformProvider;
}

CDriveInfo::NetListing CDriveInfo::ListNetworkChildren(const NetResource*) const
{
    NetListing listing;
    listing.opened = true;
    return listing;
}

std::unique_ptr<CDriveInfo> CDriveInfo::Install(std::unique_ptr<CDriveInfo> provider)
{
    auto previous = std::move(InstalledProvider());
    InstalledProvider() = std::move(provider);
    return previous;
}

// ---------------------------------------------------------------------------------------------

CDriveInfo::Kind CLinuxDriveInfo::ClassifyVolume(const QByteArray& fileSystemType, const QByteArray& device,
                                                 bool removableDevice)
{
    if (IsNetworkFileSystem(fileSystemType))
        return Kind::Remote;
    if (fileSystemType == "iso9660" || fileSystemType == "udf" || device.startsWith("/dev/sr")
        || device.startsWith("/dev/cdrom"))
        return Kind::CdRom;
    if (fileSystemType == "tmpfs" || fileSystemType == "ramfs")
        return Kind::RamDisk;
    if (removableDevice)
        return Kind::Removable;
    if (device.startsWith("/dev/"))
        return Kind::Fixed;
    return Kind::Unknown;
}

bool CLinuxDriveInfo::IsRemovableDevice(const QByteArray& device, const QString& blockFolder)
{
    // Device links (/dev/disk/by-uuid/..., /dev/mapper/...) lead to the kernel's own name.
    QString path = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath();
    if (path.isEmpty())
        path = QString::fromLocal8Bit(device);
    if (!path.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return false;
    // The entry of a partition is a folder inside the folder of its disk; only disks carry the
    // removable mark.
    const QString entry = QFileInfo(blockFolder + QLatin1Char('/') + name).canonicalFilePath();
    if (entry.isEmpty())
        return false;
    if (QFileInfo::exists(entry + QStringLiteral("/removable")))
        return ReadsOne(entry + QStringLiteral("/removable"));
    return ReadsOne(entry + QStringLiteral("/../removable"));
}

QStringList CLinuxDriveInfo::DriveRoots() const
{
    QStringList roots{QDir::rootPath()};
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes)
    {
        if (!volume.isValid() || !volume.isReady() || IsRoot(QDir::cleanPath(volume.rootPath())))
            continue;
        const Kind kind = ClassifyVolume(volume.fileSystemType(), volume.device(),
                                         IsRemovableDevice(volume.device(), QStringLiteral("/sys/class/block")));
        // Fixed disks mounted below the root are reached through it; only what comes and goes is
        // listed as a drive of its own.
        if (kind == Kind::Removable || kind == Kind::CdRom || kind == Kind::Remote)
        {
            const QString root = QDir::cleanPath(volume.rootPath()) + QLatin1Char('/');
            if (!roots.contains(root))
                roots.append(root);
        }
    }
    return roots;
}

CDriveInfo::Kind CLinuxDriveInfo::KindOf(const QString& path) const
{
    if (path.isEmpty())
        return Kind::NoRoot;
    const QString clean = QDir::cleanPath(WithSlashes(path));
    if (IsRoot(clean))
        return Kind::Fixed;
    const QStorageInfo volume(clean);
    if (!volume.isValid() || QDir::cleanPath(volume.rootPath()) != clean)
        return Kind::NoRoot;
    return ClassifyVolume(volume.fileSystemType(), volume.device(),
                          IsRemovableDevice(volume.device(), QStringLiteral("/sys/class/block")));
}

qint64 CLinuxDriveInfo::AvailableBytes(const QString& path) const
{
    const QStorageInfo volume(WithSlashes(path));
    if (!volume.isValid() || !volume.isReady())
        return -1;
    return volume.bytesAvailable();
}
