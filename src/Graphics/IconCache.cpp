// The icon cache and its release when the application object goes.
#include "Graphics/IconCache.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace {

struct Cache
{
    QMutex mutex;
    QHash<QString, QPixmap> pixmaps;  // key: size and path, or "drawn:" key
    QHash<QString, QIcon> icons;      // key: "file:" path, or "drawn:" key
    bool releaseRegistered = false;
};

// Created on first use and never destroyed: its pictures go with the release, never in a static
// destructor after the application object has gone.
Cache& cache()
{
    static Cache* instance = new Cache;
    return *instance;
}

// The post routine runs once per application object: the next one registers anew.
void releaseOnExit()
{
    {
        Cache& c = cache();
        const QMutexLocker lock(&c.mutex);
        c.releaseRegistered = false;
    }
    zv::ReleaseIconCache();
}

// Called with the lock held, before the first entry after a release.
void registerRelease(Cache& c)
{
    if (c.releaseRegistered || !QCoreApplication::instance())
        return;
    qAddPostRoutine(releaseOnExit);
    c.releaseRegistered = true;
}

QString pixmapKey(const QString& path, QSize size)
{
    return size.isValid() ? QStringLiteral("%1x%2:%3").arg(size.width()).arg(size.height()).arg(path)
                          : QStringLiteral(":") + path;
}

}  // namespace

namespace zv {

QPixmap ResourcePixmap(const QString& path, QSize size)
{
    Cache& c = cache();
    const QString key = pixmapKey(path, size);
    const QMutexLocker lock(&c.mutex);
    auto found = c.pixmaps.constFind(key);
    if (found != c.pixmaps.constEnd())
        return *found;
    QPixmap pixmap(path);
    if (size.isValid() && !pixmap.isNull() && pixmap.size() != size)
        pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    registerRelease(c);
    c.pixmaps.insert(key, pixmap);
    return pixmap;
}

QIcon ResourceIcon(const QString& path)
{
    Cache& c = cache();
    const QString key = QStringLiteral("file:") + path;
    const QMutexLocker lock(&c.mutex);
    auto found = c.icons.constFind(key);
    if (found != c.icons.constEnd())
        return *found;
    const QIcon icon(path);
    registerRelease(c);
    c.icons.insert(key, icon);
    return icon;
}

QPixmap DrawnPixmap(const QString& key, PictureMaker make, int variant)
{
    Cache& c = cache();
    const QString entry = QStringLiteral("drawn:") + key;
    {
        const QMutexLocker lock(&c.mutex);
        auto found = c.pixmaps.constFind(entry);
        if (found != c.pixmaps.constEnd())
            return *found;
    }
    // Drawn outside the lock: a maker may itself ask the cache for a picture.
    const QPixmap pixmap = make ? make(variant) : QPixmap();
    const QMutexLocker lock(&c.mutex);
    registerRelease(c);
    return *c.pixmaps.insert(entry, pixmap);
}

QIcon DrawnIcon(const QString& key, IconMaker make, int variant)
{
    Cache& c = cache();
    const QString entry = QStringLiteral("drawn:") + key;
    {
        const QMutexLocker lock(&c.mutex);
        auto found = c.icons.constFind(entry);
        if (found != c.icons.constEnd())
            return *found;
    }
    // Drawn outside the lock: a maker may itself ask the cache for a picture.
    const QIcon icon = make ? make(variant) : QIcon();
    const QMutexLocker lock(&c.mutex);
    registerRelease(c);
    return *c.icons.insert(entry, icon);
}

int CachedIconCount()
{
    Cache& c = cache();
    const QMutexLocker lock(&c.mutex);
    return int(c.pixmaps.size() + c.icons.size());
}

void ReleaseIconCache()
{
    QHash<QString, QPixmap> pixmaps;
    QHash<QString, QIcon> icons;
    {
        Cache& c = cache();
        const QMutexLocker lock(&c.mutex);
        pixmaps.swap(c.pixmaps);
        icons.swap(c.icons);
    }
}

}  // namespace zv
