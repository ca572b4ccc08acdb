#pragma once
// The class-icon cache: one process-wide list of the icons of the classes.
//
// A class's icon is drawn once, on the first call of its GetClassIcon, entered in the list and
// kept in a per-class slot; later calls answer the kept icon.  The icons are heap pixmaps owned by
// the list rather than function-local statics: a pixmap must not outlive the application object,
// and statics are destroyed only after main has returned.  CDumbObject::ReleaseIconCache, called
// when the application object goes, deletes them all and empties every slot, so that a later call
// draws the icon anew instead of answering a deleted one.
//
// A class's GetClassIcon reads
//     return zv::ClassIcon<CMyClass>([] { return DrawMyIcon(); });
// or, for a class without an icon of its own (a null pixmap),
//     return zv::ClassIcon<CMyClass>();
//
// GUI thread, as pixmaps are; the list itself is guarded so that a stray call cannot corrupt it.

#include <QtGui/QPixmap>

namespace zv {

// Draws a class's icon; null draws a null pixmap.
using ClassIconMaker = QPixmap (*)();

// The icon kept in the slot; on the first call (and the first after a release) the maker draws
// it, it is entered in the list and the slot points at it.
const QPixmap& EnterClassIcon(const QPixmap*& slot, ClassIconMaker make);

// The icon of Class, through the one slot of that class.
template <class Class>
const QPixmap& ClassIcon(ClassIconMaker make = nullptr)
{
    static const QPixmap* slot = nullptr;
    return EnterClassIcon(slot, make);
}

// How many icons the list holds.
int CachedClassIconCount();

}  // namespace zv
