#pragma once
// The frame the wizard pages share: a grid with half-inch (or wider) spacers in row 0 at
// columns 0 and 2, the content in column 1; and the page fonts scaled from the page's own.

#include <QtGui/QFont>

class QGridLayout;
class QLabel;
class QString;
class QWidget;

namespace zv::wizard {

// The page's grid with the two half-inch spacers in row 0 (column 0 expanding vertically,
// column 2 fixed horizontally).
QGridLayout* MakePageGrid(QWidget* page);
// The same with spacers of that many logical inches; shrinkable ones give way to content that
// needs the room.
QGridLayout* MakePageGrid(QWidget* page, double inches, bool shrinkable = false);
// The font at factor times its point size, rounded to whole points.
QFont ScaledFont(const QFont& font, double factor);
// A label in the page's font at 1.1 times its size.
QLabel* MakeHeadingLabel(const QString& text, QWidget* page);

}  // namespace zv::wizard
