#pragma once
// The icon cache: the pictures of tools and menu entries, made once for the program's life.
//
// Every graph, frame and drag object shows the same few tool and menu pictures.  Loading a
// resource picture reads the file's time stamps and decodes the image; drawing a tool picture
// paints it afresh.  Both are done here once per key and then answered from the cache, so a new
// graph costs no file look-up and no painting for its icons.  Answers are implicitly shared Qt
// values: a copy costs a reference count.
//
// - ResourcePixmap: a picture file (usually a ":/..." resource) at its own size, or scaled smoothly
//   to a size, once per path and size.  A path that holds no picture gives a null pixmap, also kept.
// - ResourceIcon: the icon Qt makes of a picture file, once per path.
// - DrawnPixmap: a picture drawn by code, once per key.
// - DrawnIcon: an icon made by code (a drawn picture, or several files as one icon), once per key;
//   the key names the icon ("Graph2P/Region/1"), the maker is run on the first call only.
//
// Pixmaps must not outlive the application object: the cache empties itself when the application
// goes (a later call loads or draws anew) and never holds a picture in a static destructor.
// GUI thread, as pixmaps are; the cache itself is guarded so that a stray call cannot corrupt it.

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

namespace zv {

// Draws a picture for DrawnPixmap; the variant picks one of the maker's pictures.
using PictureMaker = QPixmap (*)(int variant);
// Makes an icon for DrawnIcon; the variant picks one of the maker's pictures.
using IconMaker = QIcon (*)(int variant);

QPixmap ResourcePixmap(const QString& path, QSize size = QSize());
QIcon ResourceIcon(const QString& path);
// The picture make(variant), once per key; the key names the maker and its variant.
QPixmap DrawnPixmap(const QString& key, PictureMaker make, int variant = 0);
// The icon make(variant), once per key; the key names the maker and its variant.
QIcon DrawnIcon(const QString& key, IconMaker make, int variant = 0);

// How many pictures and icons the cache holds (for tests).
int CachedIconCount();
// Empties the cache; done by itself when the application object goes.
void ReleaseIconCache();

}  // namespace zv
