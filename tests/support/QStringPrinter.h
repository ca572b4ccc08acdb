#pragma once

#include <QtCore/QString>

#include <ostream>

// Failing comparisons of texts print the texts, quoted.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
