#include "Platform/FileIdentity.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>

namespace zv::platform {

namespace {

QString WithSlashes(const QString& path)
{
    QString text = path;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

// Device and inode of an existing path, following links.
bool StatIdentity(const QString& path, dev_t* device, ino_t* inode)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *device = info.st_dev;
    *inode = info.st_ino;
    return true;
}

}  // namespace

QString FileIdentityPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(WithSlashes(path));
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    return QDir::cleanPath(info.absoluteFilePath());
}

bool IsSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    const QString first = WithSlashes(a);
    const QString second = WithSlashes(b);
    dev_t deviceA = 0;
    dev_t deviceB = 0;
    ino_t inodeA = 0;
    ino_t inodeB = 0;
    if (StatIdentity(first, &deviceA, &inodeA) && StatIdentity(second, &deviceB, &inodeB))
        return deviceA == deviceB && inodeA == inodeB;
    return FileIdentityPath(first) == FileIdentityPath(second);
}

}  // namespace zv::platform
