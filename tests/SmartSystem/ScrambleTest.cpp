#include "SmartSystem/CScramble.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

namespace {

TEST(Scramble, AlphabetHoldsLettersDigitsBlankAndFourMarksOnce)
{
    const QString alphabet = CScramble::Alphabet();
    ASSERT_EQ(alphabet.size(), 67);
    QSet<QChar> distinct(alphabet.cbegin(), alphabet.cend());
    EXPECT_EQ(distinct.size(), 67);
    const QString required = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ");
    for (const QChar c : required)
        EXPECT_TRUE(distinct.contains(c)) << QString(c).toStdString();
    EXPECT_GT(CScramble::kShift % 67, 0);
}

TEST(Scramble, EveryAlphabetCharacterChangesAndComesBack)
{
    const QString alphabet = CScramble::Alphabet();
    const QString scrambled = CScramble::Scramble(alphabet);
    ASSERT_EQ(scrambled.size(), alphabet.size());
    for (qsizetype i = 0; i < alphabet.size(); ++i) {
        EXPECT_NE(scrambled.at(i), alphabet.at(i)) << i;
        // The rotation: the character a fixed number of places further on, round the end.
        EXPECT_EQ(scrambled.at(i), alphabet.at((i + CScramble::kShift) % 67)) << i;
    }
    EXPECT_EQ(CScramble::Unscramble(scrambled), alphabet);
}

TEST(Scramble, TextsRoundTripAndOutsidersPass)
{
    struct Case
    {
        QString text;
        bool unchanged;  // nothing of it is in the alphabet
    };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("Secret pass 42"), false},
        {QStringLiteral("!#$%&()*+,/:;<=>?[]"), true},
        {QStringLiteral("\u00e9\u00fc\u00df\u00a7"), true},
        {QStringLiteral("\u4e2d\u6587"), true},  // beyond Latin-1: kept, not lost
        {QStringLiteral("mixed \u00e9t\u00e9 \u20ac9"), false},
    };
    for (const Case& c : cases) {
        const QString scrambled = CScramble::Scramble(c.text);
        EXPECT_EQ(scrambled.size(), c.text.size()) << c.text.toStdString();
        if (c.unchanged)
            EXPECT_EQ(scrambled, c.text) << c.text.toStdString();
        else
            EXPECT_NE(scrambled, c.text) << c.text.toStdString();
        EXPECT_EQ(CScramble::Unscramble(scrambled), c.text) << c.text.toStdString();
    }
}

}  // namespace
