#pragma once
// Text measures of the cells of the property tables, taken once per distinct font and text.
//
// A table sizes its columns and rows by measuring every cell, and the cells of one column
// often show the same few texts (a marker name, "On" and "Off").  Shaping a text is the costly
// part of a measure, so the widths and bounding sizes are kept per font (its key and the screen's
// logical resolution) and text.  A font's store is dropped when it grows past a bound.  GUI thread
// only.

#include <QtCore/QSize>

class QFont;
class QString;

namespace zv::propertycell {

// QFontMetrics(font).horizontalAdvance(text).
int TextAdvance(const QFont& font, const QString& text);
// QFontMetrics(font).boundingRect(text).size().
QSize TextBoundingSize(const QFont& font, const QString& text);
// Forgets every measure.
void ClearTextMeasures();

}  // namespace zv::propertycell
