#pragma once
// Where a top-level window's client area goes so that its whole frame stands inside an area.
//
// Plain rectangle arithmetic, free of widgets: the main window's first placement uses it once
// the window manager has said how wide the frame around the client area is.

#include <QtCore/QMargins>
#include <QtCore/QRect>

namespace zv {

// The client rectangle whose frame (the margins around the client area) stands `inset` pixels
// inside `area` on every side.  A frame too large for the area gives a client area of at least
// one pixel each way, placed at the inset corner.
QRect ClientRectWithFrameInside(const QRect& area, const QMargins& frame, int inset);

// The frame margins of a window from its frame and client rectangles (both in screen
// coordinates); a client area not inside its frame gives zero margins on that side.
QMargins FrameMargins(const QRect& frameRect, const QRect& clientRect);

}  // namespace zv
