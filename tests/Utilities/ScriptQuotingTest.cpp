#include "Utilities/ScriptQuoting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "support/QStringPrinter.h"


namespace {

// Where an alternative block that starts at `from` ends: the first "]" that is not part of a "]]"
// pair, or -1.
qsizetype BlockEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] != u']')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u']') {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

TEST(ScriptQuotingTest, QuotedLiteralsReadBackWholeWhateverTheTextHolds)
{
    struct Case
    {
        QString text;
        QString literal;  // empty: only the round trip is checked
    };
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("Hello"), QStringLiteral("\"Hello\"")},
        {QStringLiteral("a\"b"), QStringLiteral("\"a\"\"b\"")},
        {QStringLiteral("\""), QStringLiteral("\"\"\"\"")},
        {QStringLiteral("x]y"), QStringLiteral("\"x]]y\"")},
        {QStringLiteral("[a]"), QStringLiteral("\"[[a]]\"")},
        {QStringLiteral("[["), QStringLiteral("\"[[[[\"")},
        {QStringLiteral("]]]"), QStringLiteral("\"]]]]]]\"")},
        {QStringLiteral("C:\\data\\file.fcs"), QStringLiteral("\"C:\\data\\file.fcs\"")},
        {QStringLiteral("/B/C/"), QStringLiteral("\"/B/C/\"")},
        {QStringLiteral("\"); t1.DeleteChild(\"x\"); t(\""), {}},
        {QStringLiteral("a\"]; [Delete();] [\""), {}},
        {QStringLiteral("two\nlines\r\nand\ttab"), {}},
        {QStringLiteral("caf\u00e9 \u4e2d"), {}},
        {QStringLiteral("]\"]"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString literal = ScriptQuote(c.text);
        if (!c.literal.isEmpty()) {
            EXPECT_EQ(literal, c.literal);
        }

        // Followed by the rest of a statement, the literal reads back as the text and the reader
        // stops exactly where the rest begins.
        const QString statement = QStringLiteral("t1.SetProperty(") + literal + QStringLiteral(",0);");
        qsizetype pos = QStringLiteral("t1.SetProperty(").size();
        QString value;
        ASSERT_TRUE(ReadScriptQuotedString(statement, pos, value));
        EXPECT_EQ(value, c.text);
        EXPECT_EQ(statement.mid(pos), QStringLiteral(",0);"));

        // Inside an alternative block the literal never ends the block.
        const QString block = QStringLiteral("[") + statement + QStringLiteral("] [GetRoot();]");
        EXPECT_EQ(BlockEnd(block, 1), 1 + statement.size());

        EXPECT_EQ(ReadScriptLiteral(literal), std::optional<QVariant>(QVariant(c.text)));
    }
}

TEST(ScriptQuotingTest, ReaderFollowsTheLexicalRules)
{
    struct Case
    {
        QString script;
        bool ok;
        QString value;
        qsizetype end;  // position after reading
    };
    const std::vector<Case> cases = {
        {QStringLiteral("\"a\"\"b\""), true, QStringLiteral("a\"b"), 6},
        {QStringLiteral("\"x]]y\""), true, QStringLiteral("x]y"), 6},
        {QStringLiteral("\"x[[y\""), true, QStringLiteral("x[y"), 6},
        // A single bracket inside a quoted text stands for itself.
        {QStringLiteral("\"x]y\""), true, QStringLiteral("x]y"), 5},
        {QStringLiteral("\"a\\nb\""), true, QStringLiteral("a\\nb"), 6},
        {QStringLiteral("\"\" rest"), true, QString(), 2},
        {QStringLiteral("\"open"), false, {}, 5},
        {QStringLiteral("\"a\"\""), false, {}, 4},
        {QString::fromUtf16(u"\"ab\0c\"", 6), false, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        qsizetype pos = 0;
        QString value;
        EXPECT_EQ(ReadScriptQuotedString(c.script, pos, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(pos, c.end);
    }
}

TEST(ScriptQuotingTest, NumbersReadAsIntOrDouble)
{
    struct Case
    {
        QString script;
        QVariant value;
        qsizetype end;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("2)"), QVariant(2), 1},
        {QStringLiteral("-17,"), QVariant(-17), 3},
        {QStringLiteral("1.5"), QVariant(1.5), 3},
        {QStringLiteral("1e3"), QVariant(1000.0), 3},
        {QStringLiteral("-"), QVariant(0), 1},
        {QStringLiteral("1-2"), QVariant(0), 3},
        {QStringLiteral("1.2.3"), QVariant(0.0), 5},
        {QStringLiteral("99999999999"), QVariant(0), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        qsizetype pos = 0;
        const QVariant value = ReadScriptNumber(c.script, pos);
        EXPECT_EQ(value.typeId(), c.value.typeId());
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pos, c.end);
    }
}

TEST(ScriptQuotingTest, BareNumberLiteralsOnlyForNumbersThatReadBack)
{
    struct Case
    {
        QVariant value;
        std::optional<QString> literal;
    };
    const std::vector<Case> cases = {
        {QVariant(5), QStringLiteral("5")},
        {QVariant(-7), QStringLiteral("-7")},
        {QVariant(std::numeric_limits<qint32>::min()), QStringLiteral("-2147483648")},
        {QVariant(5u), QStringLiteral("5")},
        {QVariant(0.1), QStringLiteral("0.1")},
        {QVariant(5.0), QStringLiteral("5.0")},
        {QVariant(-2.5e-300), QStringLiteral("-2.5e-300")},
        // Would read back as 0 (beyond 32 bits) or as a variable name: must be quoted.
        {QVariant(0xFF000000u), std::nullopt},
        {QVariant(qlonglong(1) << 40), std::nullopt},
        {QVariant(std::numeric_limits<qulonglong>::max()), std::nullopt},
        {QVariant(std::nan("")), std::nullopt},
        {QVariant(std::numeric_limits<double>::infinity()), std::nullopt},
        {QVariant(true), std::nullopt},
        {QVariant(QStringLiteral("5")), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const std::optional<QString> literal = ScriptNumberLiteral(c.value);
        EXPECT_EQ(literal, c.literal);
        if (literal) {
            const std::optional<QVariant> back = ReadScriptLiteral(*literal);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(*back, c.value);
            EXPECT_EQ(back->typeId() == QMetaType::Double, c.value.typeId() == QMetaType::Double);
        }
    }
}

TEST(ScriptQuotingTest, WholeLiteralRequired)
{
    EXPECT_EQ(ReadScriptLiteral(QStringLiteral("\"a\"x")), std::nullopt);
    EXPECT_EQ(ReadScriptLiteral(QStringLiteral("5 ")), std::nullopt);
    EXPECT_EQ(ReadScriptLiteral(QString()), std::nullopt);
    EXPECT_EQ(ReadScriptLiteral(QStringLiteral("name")), std::nullopt);
    EXPECT_EQ(ReadScriptLiteral(QStringLiteral("42")), std::optional<QVariant>(QVariant(42)));
}

}  // namespace
