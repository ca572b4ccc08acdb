// Cell text measures kept per font and text: each font answers with its own measures, however
// the measures of several fonts and texts are interleaved.

#include "PropertySystem/CellTextMeasure.h"

#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>

namespace {

TEST(CellTextMeasure, EachFontAndTextKeepsItsOwnMeasures)
{
    zv::propertycell::ClearTextMeasures();
    QFont plain = QApplication::font();
    QFont bold = plain;
    bold.setWeight(QFont::Bold);
    QFont large = plain;
    large.setPointSizeF(plain.pointSizeF() * 2);
    const QString texts[] = {QStringLiteral("CD4"), QStringLiteral("Off"), QStringLiteral("WWWWWWWW"),
                             QStringLiteral("0.25"), QString()};
    // Twice round, so that the second answers come from the store.
    for (int round = 0; round < 2; ++round) {
        for (const QFont& font : {plain, bold, large}) {
            const QFontMetrics metrics(font);
            for (const QString& text : texts) {
                EXPECT_EQ(zv::propertycell::TextAdvance(font, text), metrics.horizontalAdvance(text)) << text.toStdString();
                EXPECT_EQ(zv::propertycell::TextBoundingSize(font, text), metrics.boundingRect(text).size())
                    << text.toStdString();
            }
        }
    }
    EXPECT_GT(zv::propertycell::TextAdvance(large, texts[2]), zv::propertycell::TextAdvance(plain, texts[2]));
}

}  // namespace
