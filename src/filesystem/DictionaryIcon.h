#pragma once
// The class picture of the cytometer dictionaries and their recognition object: a book of 32 by
// 32 pixels in four colours, the cover colour telling the kinds apart.  Drawn as an image, which,
// unlike a pixmap, may outlive the application object at exit.

#include <QtGui/QColor>
#include <QtGui/QImage>

QImage DrawDictionaryIcon(const QColor& cover);
