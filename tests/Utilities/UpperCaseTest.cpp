// Upper-casing in pieces gives what QString::toUpper gives: texts below and above the piece
// length, capitals longer than their letters, and letters outside the basic plane whose surrogate
// pairs fall on a piece's edge.

#include "Utilities/UpperCase.h"

#include <gtest/gtest.h>

namespace {

TEST(UpperCase, GivesWhatQtGivesForEveryKindOfText)
{
    const QString deseretSmall = QString::fromUcs4(U"\U00010428");  // capital U+10400
    struct Case
    {
        const char* what;
        QString text;
    };
    const Case cases[] = {
        {"empty", QString()},
        {"short mixed", QStringLiteral("mean(g1;p1)+sd(l2)")},
        {"long plain", QStringLiteral("abc+def*").repeated(500)},
        {"sharp s", QString(3000, QChar(0xdf))},
        {"sharp s among letters", (QStringLiteral("stra") + QChar(0xdf) + QStringLiteral("e;")).repeated(400)},
        {"ligature and Greek", (QString(QChar(0xfb01)) + QChar(0x0390) + QStringLiteral("x")).repeated(300)},
        // A one-character head moves every pair across the piece edges by one.
        {"pairs on the edges", QStringLiteral("a") + deseretSmall.repeated(700)},
        {"pairs on the edges, even", deseretSmall.repeated(700)},
        {"a lone high surrogate at the end", QStringLiteral("b").repeated(255) + QChar(0xd801)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zv::UpperCase(c.text), c.text.toUpper());
    }
    // The sharp s really grows: the pieces' results are joined, not cut to the input's length.
    EXPECT_EQ(zv::UpperCase(QString(1000, QChar(0xdf))), QStringLiteral("SS").repeated(1000));
}

}  // namespace
