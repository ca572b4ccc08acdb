#pragma once
// Upper-cases a text in time that grows with its length.  QString::toUpper writes a letter whose
// capital is longer (German sharp s to "SS", ligatures, some Greek letters) by moving the rest of
// the text along, once for every such letter, so a long text full of them (an equation or keyword
// read from a file) takes minutes.  Upper-casing has no context, so the text is cased in short
// pieces, never splitting a surrogate pair, with the same result as QString::toUpper.

#include <QtCore/QString>

namespace zv {

QString UpperCase(const QString& text);

}  // namespace zv
