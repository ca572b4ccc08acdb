#pragma once
// One way onto the system clipboard for the canvas and its objects: the clipboard is cleared and
// then takes new data that the caller fills.

#include <functional>

class QMimeData;

namespace zv::canvas {

// False, and nothing is filled, when the application has no clipboard.
bool FillClipboard(const std::function<void(QMimeData*)>& fill);

}  // namespace zv::canvas
