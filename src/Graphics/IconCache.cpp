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

// The entry of the table under the key; made and entered when missing.  Made outside the lock: a
// maker may itself ask the cache for a picture.
template <class Value, class Maker>
Value FindOrMake(QHash<QString, Value>& table, const QString& key, Maker make)
{
    Cache& c = cache();
    {
        const QMutexLocker lock(&c.mutex);
        auto found = table.constFind(key);
        if (found != table.constEnd())
            return *found;
    }
    const Value made = make();
    const QMutexLocker lock(&c.mutex);
    registerRelease(c);
    return *table.insert(key, made);
}

}  // namespace

namespace zv {

QPixmap ResourcePixmap(const QString& path, QSize size)
{
    return FindOrMake(cache().pixmaps, pixmapKey(path, size), [&] {
        QPixmap pixmap(path);
        if (size.isValid() && !pixmap.isNull() && pixmap.size() != size)
            pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return pixmap;
    });
}

QIcon ResourceIcon(const QString& path)
{
    return FindOrMake(cache().icons, QStringLiteral("file:") + path, [&] { return QIcon(path); });
}

QPixmap DrawnPixmap(const QString& key, PictureMaker make, int variant)
{
    return FindOrMake(cache().pixmaps, QStringLiteral("drawn:") + key,
                      [&] { return make ? make(variant) : QPixmap(); });
}

QIcon DrawnIcon(const QString& key, IconMaker make, int variant)
{
    return FindOrMake(cache().icons, QStringLiteral("drawn:") + key, [&] { return make ? make(variant) : QIcon(); });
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
