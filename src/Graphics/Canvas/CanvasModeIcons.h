#pragma once
// The built-in 16 x 16 pictures of the canvas action modes, and the selection arrow in its three
// sizes.

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

namespace zv::canvas {

// A magnifying glass with a plus sign in the lens.
QPixmap ZoomModePicture();
// The magnifying glass with a red ring in the lens.
QPixmap ResetZoomModePicture();
// A navy square frame two pixels thick, inset two pixels, on a transparent ground.
QPixmap CreationModePicture();
// ":/CanvasActions/SelectionArrow_48/32/16.png" as one icon, loaded once for the program's life.
QIcon SelectionArrowIcon();

// The icons of the three pictures above, drawn once for the program's life.
QIcon ZoomModeIcon();
QIcon ResetZoomModeIcon();
QIcon CreationModeIcon();

} // namespace zv::canvas
