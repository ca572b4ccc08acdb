// TEXT segment bytes: tokenising with escapes and blank values, value encodings, the written form,
// and the two keyword-name rules.

#include "filesystem/CFCSKeywordsText.h"

#include <gtest/gtest.h>

namespace {

using Pairs = QList<QPair<QString, QString>>;

Pairs NamesAndValues(const QList<CFCSKeywordText>& keywords)
{
    Pairs pairs;
    for (const CFCSKeywordText& k : keywords)
        pairs.append({k.name, k.value});
    return pairs;
}

TEST(FcsTextSegment, ParsesPairs)
{
    const struct
    {
        const char* what;
        QByteArray block;
        Pairs expected;
    } cases[] = {
        {"plain pairs", "/$PAR/2/$P1N/FSC/", {{"$PAR", "2"}, {"$P1N", "FSC"}}},
        {"escaped delimiter in a value", "/A/a//b/", {{"A", "a/b"}}},
        {"several escapes", "/$P4F/561////10 nm/$P8S/GFP//FITC-A/", {{"$P4F", "561//10 nm"}, {"$P8S", "GFP/FITC-A"}}},
        {"values trimmed, blanks kept as one blank", "/A/   /B/  x  /C/\t/", {{"A", " "}, {"B", "x"}, {"C", " "}}},
        {"a later duplicate overwrites in place", "/A/1/B/2/A/3/", {{"A", "3"}, {"B", "2"}}},
        {"names upper-cased", "/$p1n/FSC/$Cyt/x/", {{"$P1N", "FSC"}, {"$CYT", "x"}}},
        {"a trailing name without value is dropped", "/A/1/B", {{"A", "1"}}},
        {"pad blanks after the last delimiter", "/A/1/     ", {{"A", "1"}}},
        {"no delimiter after the last value", "/A/1/B/2", {{"A", "1"}, {"B", "2"}}},
        {"blank values written as doubled delimiters",
         "\\$P2S\\SSC-H\\$P3S\\\\$P4S\\\\$P6N\\FL1-A\\&10Analysis Doc.\\\\",
         {{"$P2S", "SSC-H"}, {"$P3S", " "}, {"$P4S", " "}, {"$P6N", "FL1-A"}, {"&10ANALYSIS DOC.", " "}}},
        {"a value starting with an escaped delimiter", "/A///x/B/1/", {{"A", "/x"}, {"B", "1"}}},
        {"form feed delimiter", "\fA\f1\fB\fx\f\fy\f", {{"A", "1"}, {"B", "x\fy"}}},
        {"the first byte is skipped whatever it holds", "?A/1/", {{"A", "1"}}},
        {"a name closing the segment is dropped", "/A/1/B/", {{"A", "1"}}},
        {"empty block", "", {}},
        {"delimiter only", "/", {}},
        {"an unescaped value leaves the next keywords whole", "/A/x//y/B/2/C/3/", {{"A", "x/y"}, {"B", "2"}, {"C", "3"}}},
        {"an escape closing a value", "/A/x///B/2/", {{"A", "x/"}, {"B", "2"}}},
        {"blank values between kept ones", "/A//B/ /C/v/", {{"A", " "}, {"B", " "}, {"C", "v"}}},
        {"a white-space delimiter escaped into a blank value", "\tA\t\t\t\tB\t1\t", {{"A", " "}, {"B", "1"}}},
        {"a duplicate in other case", "/$tot/5/$TOT/6/$Tot/7/", {{"$TOT", "7"}}},
        {"a letter delimiter keeps the lower-case name that holds it", "Aab$tAvalueA$totA2A",
         {{"ab$t", "value"}, {"$TOT", "2"}}},
        {"an ISO 8859-1 value of a lower-case name", "/$com/caf\xe9 /", {{"$COM", "caf\xc3\xa9"}}},
        {"an ISO 8859-1 name", "/caf\xe9/1/", {{"CAF\xc3\x89", "1"}}},
        {"a plain value over an ISO 8859-1 one", "/A/\xe9/B/1/A/2/", {{"A", "2"}, {"B", "1"}}},
        {"an ISO 8859-1 value over a plain one", "/A/2/B/1/a/\xe9/", {{"A", "\xc3\xa9"}, {"B", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char delimiter = c.block.size() > 1 && c.block.at(0) != '?' ? c.block.at(0) : '/';
        EXPECT_EQ(NamesAndValues(CFCSKeywordsText::Parse(c.block, delimiter, false)), c.expected);
    }
}

// Segments longer than the parser's blocks of delimiter positions, with escapes and blank values
// moved across every offset of the block edges: the pairs come back as they were written.
TEST(FcsTextSegment, LongSegmentsKeepEveryPairAcrossTheBlockEdges)
{
    // Values as read back, and how each is written: delimiters doubled; an empty value is read
    // as one blank, outer blanks are trimmed.
    const struct
    {
        QString written;
        QString read;
    } values[] = {
        {"plain", "plain"},     {"a/b", "a/b"},   {"", " "},     {"  x  ", "x"},   {"/x", "/x"},
        {"x/", "x/"},           {"//", "//"},     {"12345", "12345"}, {"a//b/c", "a//b/c"}, {" ", " "},
    };
    for (int pad = 0; pad <= 140; ++pad) {
        SCOPED_TRACE(pad);
        QByteArray block = "/";
        Pairs expected;
        const auto add = [&](const QString& name, const QString& written, const QString& read) {
            QString escaped = written;
            escaped.replace(QLatin1Char('/'), QStringLiteral("//"));
            block += name.toLatin1() + '/' + escaped.toLatin1() + '/';
            expected.append({name, read});
        };
        add(QStringLiteral("PAD"), QString(pad, QLatin1Char('p')), pad == 0 ? QStringLiteral(" ") : QString(pad, QLatin1Char('p')));
        for (int k = 0; k < 40; ++k) {
            const auto& value = values[k % std::size(values)];
            add(QStringLiteral("$K%1").arg(k), value.written, value.read);
        }
        ASSERT_GT(block.size(), 300);
        EXPECT_EQ(NamesAndValues(CFCSKeywordsText::Parse(block, '/', false)), expected);
    }
}

TEST(FcsTextSegment, ValueEncodings)
{
    const QByteArray latin1 = "/CREATOR/CELLQuest\xAA 3.3/";
    const QByteArray utf8 = "/$P6S/Alexa Fluor\xE2\x84\xA2 405-A/";
    const struct
    {
        const char* what;
        QByteArray block;
        bool decodeUtf8;
        QString value;
        bool latin1Value;
    } cases[] = {
        {"ISO 8859-1 value", latin1, false, QString::fromUtf8("CELLQuest\u00AA 3.3"), true},
        {"ISO 8859-1 value, not valid UTF-8", latin1, true, QString::fromUtf8("CELLQuest\u00AA 3.3"), true},
        {"UTF-8 value decoded", utf8, true, QString::fromUtf8("Alexa Fluor\u2122 405-A"), false},
        {"UTF-8 value taken byte for byte", utf8, false, QString::fromLatin1("Alexa Fluor\xE2\x84\xA2 405-A"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<CFCSKeywordText> keywords = CFCSKeywordsText::Parse(c.block, '/', c.decodeUtf8);
        ASSERT_EQ(keywords.size(), 1);
        EXPECT_EQ(keywords.first().value, c.value);
        EXPECT_EQ(keywords.first().latin1Value, c.latin1Value);

        // Written back in the encoding it was read in: the same bytes.
        QByteArray written(1, '/');
        CFCSKeywordsText::AppendPair(written, keywords.first().name, keywords.first().value, '/',
                                     keywords.first().latin1Value);
        EXPECT_EQ(written, c.block);
    }
}

TEST(FcsTextSegment, WrittenPairs)
{
    const struct
    {
        const char* what;
        QString name;
        QString value;
        char delimiter;
        bool latin1Value;
        QByteArray bytes;
    } cases[] = {
        {"plain", "$P1N", "FSC", '/', false, "$P1N/FSC/"},
        {"delimiter doubled", "$P8S", "GFP/FITC-A", '/', false, "$P8S/GFP//FITC-A/"},
        {"vertical bar delimiter", "A", "x|y", '|', false, "A|x||y|"},
        {"leading delimiters removed", "//A", "//x/", '/', false, "A/x///"},
        {"empty value written as one blank", "A", "", '/', false, "A/ /"},
        {"value of delimiters only", "A", "///", '/', false, "A/ /"},
        {"UTF-8 by default", "$P1S", QString::fromUtf8("\u00B5m"), '/', false, "$P1S/\xC2\xB5m/"},
        {"ISO 8859-1 when read so", "$P1S", QString::fromUtf8("\u00B5m"), '/', true, "$P1S/\xB5m/"},
        {"UTF-8 when ISO 8859-1 cannot hold it", "$P1S", QString::fromUtf8("\u2122"), '/', true, "$P1S/\xE2\x84\xA2/"},
        {"a name of delimiters only is left out", "//", "x", '/', false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray out;
        const qsizetype n = CFCSKeywordsText::AppendPair(out, c.name, c.value, c.delimiter, c.latin1Value);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(n, c.bytes.size());
    }
}

TEST(FcsTextSegment, WrittenValuesReadBackUnchanged)
{
    const QStringList values = {"a/b", "ends with /", "//", " padded ", "x", "a//b", QString::fromUtf8("\u00B5L"),
                                QString::fromUtf8("\u2122 mark"), "1,2,3,4", ""};
    for (char delimiter : {'/', '\\', '|', '\f'}) {
        QByteArray block(1, delimiter);
        for (qsizetype i = 0; i < values.size(); ++i)
            CFCSKeywordsText::AppendPair(block, QStringLiteral("K%1").arg(i), values.at(i), delimiter, false);
        const QList<CFCSKeywordText> read = CFCSKeywordsText::Parse(block, delimiter, true);
        ASSERT_EQ(read.size(), values.size()) << int(delimiter);
        for (qsizetype i = 0; i < values.size(); ++i) {
            // What the reader keeps of a value: no leading delimiters, trimmed, never empty.
            QString expected = values.at(i);
            while (expected.startsWith(QLatin1Char(delimiter)))
                expected.remove(0, 1);
            expected = expected.trimmed();
            if (expected.isEmpty())
                expected = QStringLiteral(" ");
            EXPECT_EQ(read.at(i).value, expected) << int(delimiter) << " " << i;
        }
    }
}

TEST(FcsTextSegment, DelimiterByteOfASeparatorText)
{
    EXPECT_EQ(CFCSKeywordsText::DelimiterByte(QStringLiteral("/")), '/');
    EXPECT_EQ(CFCSKeywordsText::DelimiterByte(QStringLiteral("|x")), '|');
    EXPECT_EQ(CFCSKeywordsText::DelimiterByte(QString(QChar(12))), '\f');
    EXPECT_EQ(CFCSKeywordsText::DelimiterByte(QString()), 0);
    EXPECT_EQ(CFCSKeywordsText::DelimiterByte(QString(QChar(127))), 0);
    EXPECT_EQ(CFCSKeywordsText::DelimiterByte(QString(QChar(200))), 0);
}

TEST(FcsKeywordNames, RequiredKeywords)
{
    const struct
    {
        const char* name;
        int versionIndex;
        bool required;
    } cases[] = {
        {"$PAR", 2, true},        {"$tot", 2, true},          {"$BeginData", 4, true},  {"$NEXTDATA", -1, true},
        {"$BEGINSTEXT", 3, true}, {"$ENDANALYSIS", 1, true},  {"$BYTEORD", 2, true},    {"$DATATYPE", 2, true},
        {"$p12b", 2, true},       {"$P1E", 2, true},          {"$P100N", 2, true},      {"$P3R", 2, true},
        {"$P0B", 2, false},       {"$P01B", 2, false},        {"$PB", 2, false},        {"$P1S", 2, false},
        {"$P1BX", 2, false},      {"$MODE", 3, true},         {"$MODE", -1, true},      {"$MODE", 4, false},
        {"$MODE", 5, false},      {"$TIMESTEP", 2, false},    {"PAR", 2, false},        {"$PARX", 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRequiredKeyword(QString::fromLatin1(c.name), c.versionIndex), c.required)
            << c.name << " " << c.versionIndex;
}

TEST(FcsKeywordNames, CompensationKeywords)
{
    const struct
    {
        const char* name;
        bool compensation;
    } cases[] = {
        {"SPILL", true},       {"spill", true},    {"$SPILLOVER", true}, {"$spillover", true}, {"$DFC1TO2", true},
        {"$dfc2to1", true},    {"$DFC", true},     {"SPILLOVER", false}, {"$SPILL", false},    {"X$DFC1TO2", false},
        {"SPILL_MATRIX", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCompensationKeyword(QString::fromLatin1(c.name)), c.compensation) << c.name;
}

}  // namespace
