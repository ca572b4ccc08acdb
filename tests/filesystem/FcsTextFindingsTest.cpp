// TEXT segments that fuzzing found read into names the writer could not give back.
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSKeywordsText.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace {

TEST(FcsTextFindings, NamesWithLettersWhoseCapitalsLeaveLatin1AreWrittenBackAsRead)
{
    // A name holding y with diaeresis (0xFF) and the micro sign (0xB5), whose capitals are not
    // in ISO 8859-1, beside ordinary letters that are upper-cased.
    const QByteArray segment = QByteArray("|$p2\xff\xb5" "r|1024|$tot|7|");
    const QList<CFCSKeywordText> read = CFCSKeywordsText::Parse(segment, '|', false);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].name, QString::fromLatin1("$P2\xff\xb5R"));
    EXPECT_EQ(read[1].name, QStringLiteral("$TOT"));

    QByteArray written(1, '|');
    for (const CFCSKeywordText& keyword : read)
        CFCSKeywordsText::AppendPair(written, keyword.name, keyword.value, '|', keyword.latin1Value);
    const QList<CFCSKeywordText> back = CFCSKeywordsText::Parse(written, '|', false);
    ASSERT_EQ(back.size(), read.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(back[i].name, read[i].name);
        EXPECT_EQ(back[i].value, read[i].value);
    }
    // With a letter as the delimiter, a name whose capitals would hold it keeps its letters.
    const QList<CFCSKeywordText> lettered = CFCSKeywordsText::Parse("Aab$tAvalueA$totA2A", 'A', false);
    ASSERT_EQ(lettered.size(), 2);
    EXPECT_EQ(lettered[0].name, QStringLiteral("ab$t"));
    EXPECT_EQ(lettered[1].name, QStringLiteral("$TOT"));
    QByteArray letteredBack(1, 'A');
    for (const CFCSKeywordText& keyword : lettered)
        CFCSKeywordsText::AppendPair(letteredBack, keyword.name, keyword.value, 'A', keyword.latin1Value);
    EXPECT_EQ(CFCSKeywordsText::Parse(letteredBack, 'A', false).size(), 2);

    // Letters whose capitals stay in ISO 8859-1 are upper-cased as before.
    EXPECT_EQ(CFCSKeywordsText::UpperName(QString::fromLatin1("caf\xe9")), QString::fromLatin1("CAF\xc9"));
}

TEST(FcsTextFindings, KeywordListKeepsTheLettersOfANameWhoseCapitalsHoldTheLetterDelimiter)
{
    // The list stores what the segment reader gave and finds it again: upper-casing a second
    // time when storing would put the delimiter back into the name.
    QByteArray segment("Aab$tAvalueA$totA2A");
    QBuffer buffer(&segment);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    CFCSKeywords list(QStringLiteral("TextKeywords"), QString());
    ASSERT_TRUE(list.Read(&buffer, 0, segment.size(), QStringLiteral("A"), 3));
    const QStringList names = list.GetKeywordNames();
    EXPECT_TRUE(names.contains(QStringLiteral("ab$t"))) << names.join(',').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("AB$T"))) << names.join(',').toStdString();
    CKeyword* keyword = list.FindKeyword(QStringLiteral("ab$t"));
    ASSERT_NE(keyword, nullptr);
    EXPECT_EQ(keyword->GetValue(), QStringLiteral("value"));
    // A keyword set later by its name lands on the same entry.
    EXPECT_EQ(list.SetKeyword(QStringLiteral("ab$t"), QStringLiteral("other"), true, true), keyword);
    EXPECT_EQ(list.GetKeywordNames(), names);

    // The written segment reads back into the same names and values.
    const QByteArray written = list.GetSegmentBytes();
    QHash<QString, QString> back;
    for (const CFCSKeywordText& text : CFCSKeywordsText::Parse(written, 'A', false))
        back.insert(text.name, text.value);
    EXPECT_EQ(back.value(QStringLiteral("ab$t")), QStringLiteral("other"));
    EXPECT_EQ(back.value(QStringLiteral("$TOT")), QStringLiteral("2"));
    EXPECT_FALSE(back.contains(QStringLiteral("AB$T")));
}

TEST(FcsTextFindings, ValuesKeptInLatin1ReadBackTheSameWhereValuesAreDecodedAsUtf8)
{
    // Each value as a whole is not UTF-8 and is read as ISO 8859-1; trimming then leaves bytes
    // (here 0xDC 0xAF, and 0xC3 0xA9) that are valid UTF-8 on their own.
    struct Case
    {
        const char* name;
        QByteArray value;
        QString expected;
    };
    const Case cases[] = {
        {"no-break spaces before", QByteArray(3, char(0xa0)) + "\xdc\xaf$1E", QString::fromLatin1("\xdc\xaf$1E")},
        {"no-break spaces after", QByteArray("\xc3\xa9") + QByteArray(4, char(0xa0)), QString::fromLatin1("\xc3\xa9")},
        {"a lone high byte stays Latin-1", QByteArray("caf\xe9"), QString::fromLatin1("caf\xe9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool decodeUtf8 : {true, false}) {
            const QByteArray segment = QByteArray("/$X/") + c.value + "/";
            const QList<CFCSKeywordText> read = CFCSKeywordsText::Parse(segment, '/', decodeUtf8);
            ASSERT_EQ(read.size(), 1);
            if (decodeUtf8) {
                EXPECT_EQ(read[0].value, c.expected);
            }
            QByteArray written(1, '/');
            CFCSKeywordsText::AppendPair(written, read[0].name, read[0].value, '/', read[0].latin1Value);
            const QList<CFCSKeywordText> back = CFCSKeywordsText::Parse(written, '/', decodeUtf8);
            ASSERT_EQ(back.size(), 1);
            EXPECT_EQ(back[0].value, read[0].value) << "decoding UTF-8: " << decodeUtf8;
        }
    }
}

}  // namespace
