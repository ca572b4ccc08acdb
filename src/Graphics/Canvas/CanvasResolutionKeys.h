#pragma once
// The canvas's screen-resolution keys: the logical dots per inch, horizontally and vertically, at
// which a canvas's stored geometry was made.  The canvas carries them; the page background and the
// drag objects read them from their canvas to turn inches into pixels.

#include "SmartSystem/CPropertyRegisterItem.h"

namespace zv::canvas {

inline constexpr qint32 kCanvasXScreenDPIKey = zv::KeyIdOf("CanvasXScreenDPI");
inline constexpr qint32 kCanvasYScreenDPIKey = zv::KeyIdOf("CanvasYScreenDPI");

}  // namespace zv::canvas
