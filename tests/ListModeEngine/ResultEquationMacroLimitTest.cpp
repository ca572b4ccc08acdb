// Macro expansion of the result equation language under hostile texts: it takes the time of the
// text and its expansion, however many uses the text holds, and an expansion that would pass
// kMaxExpandedEquationLength is refused with the language's numbered error.  The two fixtures are
// inputs of the equation fuzz target that kept the expansion busy for minutes.

#include "ListModeEngine/CResultEqError.h"
#include "ListModeEngine/ResultEquationKernel.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <algorithm>
#include <chrono>

using namespace zv::result;

namespace {

// Far more than an expansion of the limit's length takes, even under the sanitizers; the
// expansion that these fixtures once met took minutes.
constexpr auto kPromptly = std::chrono::seconds(20);

const QString kTooLong =
    QStringLiteral("Equation too long once its macros are expanded (max=1048576 characters)");

struct Outcome
{
    bool compiled = false;
    CResultEqError error;
    QString expanded;
    std::chrono::steady_clock::duration took{};
};

Outcome Compile(const QString& text)
{
    Outcome outcome;
    QString code;
    QString summations;
    const auto start = std::chrono::steady_clock::now();
    outcome.compiled = CompileResultEquation(text, code, summations, outcome.error, &outcome.expanded);
    outcome.took = std::chrono::steady_clock::now() - start;
    return outcome;
}

// The text of an input of the equation fuzz target: the first byte chooses the language (low
// four bits modulo 3; 2 is the result language), bit 0x80 UTF-8 rather than Latin-1 and bit 0x40
// a grown text: two bytes of a repeat count (little-endian), a piece length, the piece, the tail,
// and the text is the piece that many times, then the tail.
QString FuzzInputText(const QByteArray& input)
{
    const QByteArray rest = input.mid(1);
    QByteArray bytes = rest;
    if (!input.isEmpty() && (uchar(input.at(0)) & 0x40) && rest.size() >= 3) {
        const qsizetype count = qsizetype(uchar(rest.at(0))) | (qsizetype(uchar(rest.at(1))) << 8);
        const qsizetype length = std::min<qsizetype>(uchar(rest.at(2)), rest.size() - 3);
        bytes = rest.mid(3, length).repeated(count) + rest.mid(3 + length);
    }
    const bool utf8 = !input.isEmpty() && (uchar(input.at(0)) & 0x80) != 0;
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

TEST(ResultEquationMacroLimit, FuzzInputsThatHeldTheExpansionFailPromptlyWithTheNumberedError)
{
    for (const char* name : {"result-macros-sd-12584.fuzz", "result-macros-sd-17687.fuzz"}) {
        SCOPED_TRACE(name);
        QFile file(QStringLiteral(ZORVANE_TEST_DATA "/equations/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        ASSERT_EQ((uchar(input.at(0)) & 0x0f) % 3, 2) << "a result equation";
        const QString text = FuzzInputText(input);
        ASSERT_GT(text.size(), 100000) << "the grown text";

        const Outcome outcome = Compile(text);
        EXPECT_FALSE(outcome.compiled);
        EXPECT_EQ(outcome.error.GetCode(), CResultEqError::kExpansionTooLong);
        EXPECT_EQ(outcome.error.GetMessage(), kTooLong);
        EXPECT_EQ(outcome.error.GetPosition(), 0);
        EXPECT_EQ(outcome.expanded, text.toUpper()) << "the error refers to the text as typed";
        EXPECT_LT(outcome.took, kPromptly);
    }
}

// A grown text of 39 684 pieces, each with six sharp s, whose capitals are two letters each: the
// upper-casing before the expansion once moved the rest of the text along for every one of them.
TEST(ResultEquationMacroLimit, ATextFullOfLettersWithLongerCapitalsIsUpperCasedPromptly)
{
    QFile file(QStringLiteral(ZORVANE_TEST_DATA "/equations/result-upper-sharp-s-39684.fuzz"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    ASSERT_EQ((uchar(input.at(0)) & 0x0f) % 3, 2) << "a result equation";
    const QString text = FuzzInputText(input);
    const qsizetype sharp = text.count(QChar(0xdf));
    ASSERT_EQ(sharp, 6 * 39684);

    const Outcome outcome = Compile(text);
    EXPECT_FALSE(outcome.compiled) << "the text ends in a piece no equation takes";
    EXPECT_LT(outcome.took, kPromptly);
    // Every sharp s cased as SS; the other letters then have capitals of their own length.
    QString expected = text;
    expected.replace(QChar(0xdf), QStringLiteral("SS"));
    EXPECT_EQ(outcome.expanded, expected.toUpper());
}

TEST(ResultEquationMacroLimit, AnExpansionUpToTheLimitIsKeptAndOneCharacterMoreIsRefused)
{
    // "MEAN(G1;P1)" expands into the 23 characters of "(GSUM(G1;P1)/GSUM(G1))".
    const QString use = QStringLiteral("MEAN(G1;P1)");
    const QString expansion = QStringLiteral("(GSUM(G1;P1)/GSUM(G1))");
    const qsizetype room = kMaxExpandedEquationLength - expansion.size();
    // Plain text of the given length ending in "+": "1+1+...1+", or "11+1+...1+" for an odd one.
    const auto plain = [](qsizetype length) {
        const QString head = length % 2 == 1 ? QStringLiteral("1") : QString();
        return head + QStringLiteral("1+").repeated((length - head.size()) / 2);
    };
    const QString fits = plain(room) + use;
    ASSERT_EQ(fits.size() - use.size() + expansion.size(), kMaxExpandedEquationLength);

    QString expanded;
    CResultEqError error;
    ASSERT_TRUE(ExpandMacros(fits, expanded, error));
    EXPECT_EQ(expanded.size(), kMaxExpandedEquationLength);
    EXPECT_TRUE(expanded.endsWith(QStringLiteral("+") + expansion));

    const QString over = plain(room + 1) + use;
    expanded = QStringLiteral("kept");
    EXPECT_FALSE(ExpandMacros(over, expanded, error));
    EXPECT_EQ(error.GetCode(), CResultEqError::kExpansionTooLong);
    EXPECT_EQ(expanded, QStringLiteral("kept")) << "unchanged on failure";

    // A text already longer than the limit that holds no use is left as it is for the compiler.
    const QString longPlain = QStringLiteral("1") + QStringLiteral("+1").repeated(kMaxExpandedEquationLength / 2);
    ASSERT_GT(longPlain.size(), kMaxExpandedEquationLength);
    ASSERT_TRUE(ExpandMacros(longPlain, expanded, error));
    EXPECT_EQ(expanded, longPlain);
}

TEST(ResultEquationMacroLimit, OneUseThatRepeatsAHugeArgumentIsRefused)
{
    // CC repeats its first argument 21 times (CC, its three VARs and their MEANs).
    QString expanded;
    CResultEqError error;
    ASSERT_TRUE(ExpandMacros(QStringLiteral("CC(X;P1;P2)"), expanded, error));
    EXPECT_EQ(expanded.count(QLatin1Char('X')), 21);
    // 21 copies of 40 000 characters fit; of 60 000 they do not.
    ASSERT_TRUE(ExpandMacros(QStringLiteral("CC(%1;P1;P2)").arg(QString(40000, QLatin1Char('X'))), expanded, error));
    EXPECT_EQ(expanded.count(QLatin1Char('X')), 21 * 40000);
    const QString argument(60000, QLatin1Char('X'));
    const Outcome outcome = Compile(QStringLiteral("CC(") + argument + QStringLiteral(";P1;P2)"));
    EXPECT_FALSE(outcome.compiled);
    EXPECT_EQ(outcome.error.GetCode(), CResultEqError::kExpansionTooLong);
    EXPECT_LT(outcome.took, kPromptly);
}

TEST(ResultEquationMacroLimit, ManyUsesExpandInTheTimeOfTheirText)
{
    struct Case
    {
        const char* use;
        const char* expansion;
    };
    // Uses side by side, uses inside uses (never one: the outer one's argument holds a "(") and
    // names that only end like a macro.
    const Case cases[] = {
        {"MEAN(G1;P1)+", "(GSUM(G1;P1)/GSUM(G1))+"},
        {"SD(MEAN(G1;P1))", "SD((GSUM(G1;P1)/GSUM(G1)))"},
        {"XSD(G1)+", "XSD(G1)+"},
        {"MEAN(", "MEAN("},
    };
    constexpr qsizetype kUses = 30000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        const QString text = QString::fromLatin1(c.use).repeated(kUses);
        QString expanded;
        CResultEqError error;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(ExpandMacros(text, expanded, error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kPromptly);
        EXPECT_EQ(expanded, QString::fromLatin1(c.expansion).repeated(kUses));
    }
    // A text of opened uses that never close ("SD(SD(SD(...") ends as it is.
    QString expanded;
    CResultEqError error;
    ASSERT_TRUE(ExpandMacros(QStringLiteral("SD(").repeated(kUses) + QStringLiteral("G1)"), expanded, error));
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("SD(SD(")));
    EXPECT_TRUE(expanded.endsWith(QStringLiteral("FSQRT((GSUM(G1;;) - GSUM(G1)*(GSUM(G1;)/GSUM(G1))*(GSUM(G1;)/GSUM(G1)))/(GSUM(G1)-1))")));
}

TEST(ResultEquationMacroLimit, ArgumentsStandInTheExpansionAsWritten)
{
    // A placeholder written inside an argument is text of that argument, not a second place for
    // another argument (which would let one use grow with the product of its arguments).
    QString expanded;
    CResultEqError error;
    ASSERT_TRUE(ExpandMacros(QStringLiteral("MEAN(G%2;ABC)"), expanded, error));
    EXPECT_EQ(expanded, QStringLiteral("(GSUM(G%2;ABC)/GSUM(G%2))"));
}

}  // namespace
