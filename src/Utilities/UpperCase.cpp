#include "Utilities/UpperCase.h"

#include <algorithm>

namespace zv {

QString UpperCase(const QString& text)
{
    // Below this length the quadratic moves cost no more than the pieces would.
    constexpr qsizetype kPiece = 256;
    if (text.size() <= kPiece)
        return text.toUpper();
    QString upper;
    upper.reserve(text.size() + text.size() / 8);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = std::min(at + kPiece, text.size());
        if (end < text.size() && text.at(end - 1).isHighSurrogate())
            --end;
        upper += QStringView(text).mid(at, end - at).toString().toUpper();
        at = end;
    }
    return upper;
}

}  // namespace zv
