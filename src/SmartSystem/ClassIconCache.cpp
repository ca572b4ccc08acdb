// The class-icon cache and its release when the application object goes.
#include "SmartSystem/ClassIconCache.h"

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace {

struct CachedIcon
{
    const QPixmap* pixmap;
    const QPixmap** slot;
};

struct IconList
{
    QMutex mutex;
    QList<CachedIcon> icons;
};

// Created on first use and never destroyed: it holds only pointers, and the pixmaps it points at
// are deleted by the release, never by a static destructor.
IconList& iconList()
{
    static IconList* list = new IconList;
    return *list;
}

}  // namespace

namespace zv {

const QPixmap& EnterClassIcon(const QPixmap*& slot, ClassIconMaker make)
{
    IconList& list = iconList();
    const QMutexLocker lock(&list.mutex);
    if (!slot) {
        auto* icon = new QPixmap(make ? make() : QPixmap());
        list.icons.append(CachedIcon{icon, &slot});
        slot = icon;
    }
    return *slot;
}

int CachedClassIconCount()
{
    IconList& list = iconList();
    const QMutexLocker lock(&list.mutex);
    return int(list.icons.size());
}

}  // namespace zv

void CDumbObject::ReleaseIconCache()
{
    QList<CachedIcon> icons;
    {
        IconList& list = iconList();
        const QMutexLocker lock(&list.mutex);
        icons.swap(list.icons);
        for (const CachedIcon& icon : icons)
            *icon.slot = nullptr;
    }
    for (const CachedIcon& icon : icons)
        delete icon.pixmap;
    CActionManager::ReleaseRegistries();
}
