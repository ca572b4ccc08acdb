// The file-name rules, the drive list, the standard pictures and the network lists of CFileUtils.
#include "Utilities/CFileUtils.h"

#include "Platform/DriveInfo.h"
#include "Utilities/CFileInfo.h"
#include "Utilities/StandardFileImages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <array>

namespace {

constexpr int kPixmapSize = 16;
constexpr int kFolderPixmap = 9;
constexpr int kOpenFolderPixmap = 10;
constexpr int kClosedFolderPixmap = 11;
constexpr int kDesktopPixmap = 8;
constexpr int kDocumentsPixmap = 7;
constexpr int kNetworkPixmap = 3;

QString translate(const char* text)
{
    return QCoreApplication::translate("CFileUtils", text);
}

// The picture of each index, from the style's standard pictures.  Kept as images, which, unlike
// pixmaps, may outlive the application object at the end of the process.
const std::array<QImage, 13>& StandardImages()
{
    static const std::array<QImage, 13> images = zv::MakeStandardFileImages(kPixmapSize);
    return images;
}

int SortedCount(QStringList& list, QStringList names)
{
    list = std::move(names);
    list.sort(Qt::CaseSensitive);
    return int(list.size());
}

}  // namespace

const QList<QChar>& CFileUtils::GetInvalidPathChars()
{
    static const QList<QChar> characters = [] {
        QList<QChar> list{u'|', u'<', u'>', u'?', u'*', u'"'};
        for (char16_t c = 0; c < 32; ++c)
            list.append(QChar(c));
        return list;
    }();
    return characters;
}

const QList<QChar>& CFileUtils::GetInvalidFileNameChars()
{
    static const QList<QChar> characters = [] {
        QList<QChar> list = GetInvalidPathChars();
        list << u'/' << u'\\' << u':';
        return list;
    }();
    return characters;
}

const QStringList& CFileUtils::GetReservedFileNames()
{
    static const QStringList names = [] {
        QStringList list{QStringLiteral("."), QStringLiteral(".."), QStringLiteral("CON"), QStringLiteral("AUX"),
                         QStringLiteral("PRN"), QStringLiteral("NUL")};
        for (int digit = 1; digit <= 9; ++digit)
            list << QStringLiteral("COM%1").arg(digit) << QStringLiteral("LPT%1").arg(digit);
        return list;
    }();
    return names;
}

void CFileUtils::ReplaceInvalidFileNameChars(QString& text, bool fileNameOnly, QChar replacement)
{
    const QList<QChar>& invalid = fileNameOnly ? GetInvalidFileNameChars() : GetInvalidPathChars();
    for (QChar c : invalid)
        text.replace(c, replacement);
    if (fileNameOnly)
        return;
    // Every ':' after the drive colon at position 1 goes, from the end; the drive colon, and a
    // ':' before it, stay.  Without a drive colon every ':' goes.
    for (qsizetype i = text.size() - 1; i >= 0; --i)
    {
        if (text[i] != u':')
            continue;
        if (i == 1)
            break;
        text[i] = replacement;
    }
    if (text.endsWith(u'.') || text.endsWith(u' '))
        text[text.size() - 1] = replacement;
}

int CFileUtils::GetDriveIconIndex(const QString& drivePath)
{
    switch (CDriveInfo::Instance().KindOf(drivePath))
    {
    case CDriveInfo::Kind::NoRoot: return -1;
    case CDriveInfo::Kind::Removable: return 0;
    case CDriveInfo::Kind::CdRom: return 1;
    case CDriveInfo::Kind::Fixed: return 2;
    case CDriveInfo::Kind::Remote: return 3;
    case CDriveInfo::Kind::Unknown:
    case CDriveInfo::Kind::RamDisk: break;
    }
    return -2;
}

const QList<CFileInfo>& CFileUtils::GetDriveList()
{
    static QList<CFileInfo> drives;
    drives.clear();
    const QStringList roots = CDriveInfo::Instance().DriveRoots();
    for (const QString& root : roots)
    {
        CFileInfo drive(root);
        drive.SetIconIndex(GetDriveIconIndex(root));
        if (drive.IconIndex() >= 0)
            drives.append(drive);
    }
    const auto appendFolder = [](const QString& path, const QString& name, int icon) {
        CFileInfo entry(path);
        entry.SetDisplayName(name);
        entry.SetIconIndex(icon);
        drives.append(entry);
    };
    const QString desktop = GetDesktopPath();
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        appendFolder(desktop, translate(QT_TRANSLATE_NOOP("CFileUtils", "Desktop")), kDesktopPixmap);
    const QString documents = GetUserDocumentsPath();
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        appendFolder(documents, translate(QT_TRANSLATE_NOOP("CFileUtils", "My Documents")), kDocumentsPixmap);
    appendFolder(QString(), translate(QT_TRANSLATE_NOOP("CFileUtils", "Network Neighborhood")), kNetworkPixmap);
    return drives;
}

QPixmap CFileUtils::GetStandardPixmap(int index, bool open)
{
    if (index == kFolderPixmap)
        index = open ? kOpenFolderPixmap : kClosedFolderPixmap;
    const auto& images = StandardImages();
    if (index < 0 || index >= int(images.size()))
        return QPixmap();
    return QPixmap::fromImage(images[size_t(index)]);
}

int CFileUtils::GetNetworkDomains(QStringList& list)
{
    return SortedCount(list, CDriveInfo::Instance().NetworkDomains());
}

int CFileUtils::GetNetworkServers(const QString& domain, QStringList& list)
{
    return SortedCount(list, CDriveInfo::Instance().NetworkServers(domain));
}

int CFileUtils::GetNetworkShares(const QString& server, QStringList& list)
{
    return SortedCount(list, CDriveInfo::Instance().NetworkShares(server));
}
