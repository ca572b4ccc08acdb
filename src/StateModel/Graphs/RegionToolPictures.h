#pragma once
// The 16 x 16 pictures of the region tools that the two-parameter graph and the Ostrel' map offer:
// shape 0 polygon, 1 rectangle, 2 ellipse, 3 extruded circle; any other shape the switch-axes
// picture.  Icons are drawn once and cached.

#include <QtCore/QtGlobal>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

namespace zv::regiontools {

QPixmap ToolPicture(qint32 shape);
QIcon ToolIcon(qint32 shape);

}  // namespace zv::regiontools
