#pragma once
// How a framed container puts its hosted widgets on an output device (image, SVG, print, PDF).
// Tables are painted cell by cell by their own delegates, with their header strips and grid lines,
// so that their texts stay text on every device: rendering a table widget onto a printer gives
// nothing.  Everything else paints itself.

class QPainter;
class QTableView;
class QWidget;

namespace zv::canvas {

// The widget and what it holds, at the widget's place in its parent's coordinates.
void PaintHostedWidget(QPainter* painter, QWidget* widget);

// The table's visible cells, headers and grid lines in the table's own coordinates.
void PaintTableGrid(QPainter* painter, const QTableView* table);

}  // namespace zv::canvas
