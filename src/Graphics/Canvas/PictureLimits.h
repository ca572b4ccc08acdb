#pragma once
// The most pixels a picture on a canvas may have (8192 x 8192: 256 MiB at 32 bits a pixel, the most
// the image readers allocate for one picture).  A stored picture beyond it is refused when read,
// so none beyond it is placed either.

#include <QtCore/QtGlobal>

namespace zv::canvas {

inline constexpr qint64 kMaxPicturePixels = qint64(8192) * 8192;

}  // namespace zv::canvas
