// The nesting limit of the three equation compilers: texts nested right up to the limit compile,
// one level more is refused with the language's own numbered error at the token that passes the
// limit, and hostile texts hundreds of thousands of levels deep are refused without exhausting the
// stack.

#include "ListModeEngine/CEqError.h"
#include "ListModeEngine/CGateEqError.h"
#include "ListModeEngine/CResultEqError.h"
#include "ListModeEngine/EquationNesting.h"
#include "ListModeEngine/GateEquationKernel.h"
#include "ListModeEngine/LMEquationKernel.h"
#include "ListModeEngine/ResultEquationKernel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kLimit = zv::kMaxEquationNesting;

struct Outcome
{
    bool compiled = false;
    int code = -1;
    int position = -1;
    QString message;
};

// The outcome of a compilation with its language's error.
template <class Error>
Outcome OutcomeOf(bool compiled, const Error& error)
{
    return {compiled, error.GetCode(), error.GetPosition(), error.GetMessage()};
}

Outcome Gate(const QString& text)
{
    QString code;
    CGateEqError error;
    const bool compiled = zv::gate::CompileGateEquation(text, 0, nullptr, code, error);
    return OutcomeOf(compiled, error);
}

Outcome ListMode(const QString& text)
{
    QString code;
    CEqError error;
    const bool compiled = zv::lmeq::Compile(text, true, code, error);
    return OutcomeOf(compiled, error);
}

Outcome Result(const QString& text)
{
    QString code;
    QString summations;
    CResultEqError error;
    const bool compiled = zv::result::CompileResultEquation(text, code, summations, error);
    return OutcomeOf(compiled, error);
}

// `depth` copies of open around the middle, then `depth` copies of close.
QString Nested(const QString& open, const QString& middle, const QString& close, int depth)
{
    return open.repeated(depth) + middle + close.repeated(depth);
}

struct Language
{
    const char* name;
    std::function<Outcome(const QString&)> compile;
    int tooDeepCode;
    // How each nesting form opens, what it holds and how it closes.
    struct Form
    {
        const char* open;
        const char* middle;
        const char* close;
    };
    std::vector<Form> forms;
};

const std::vector<Language>& Languages()
{
    static const std::vector<Language> languages = {
        {"gate", Gate, CGateEqError::kNestedTooDeeply, {{"(", "R1", ")"}, {"!", "R1", ""}, {"(!", "R1", ")"}}},
        {"list-mode", ListMode, CEqError::kNestedTooDeeply, {{"(", "L1", ")"}, {"FLOG(", "L1", ")"},
                                                              {"(-", "1", ")"}}},
        {"result", Result, CResultEqError::kNestedTooDeeply, {{"(", "1", ")"}, {"!", "1", ""},
                                                               {"FSQR(", "1", ")"}, {"(!", "1", ")"}}},
    };
    return languages;
}

TEST(EquationNesting, TextsUpToTheLimitCompileAndOneLevelMoreIsRefusedWhereItPassesIt)
{
    for (const Language& language : Languages()) {
        for (const Language::Form& form : language.forms) {
            const QString open = QString::fromLatin1(form.open);
            const QString middle = QString::fromLatin1(form.middle);
            const QString close = QString::fromLatin1(form.close);
            // A "(!" form nests two levels per copy.
            const int levelsPerCopy = open.size() == 2 && open.at(1) == QLatin1Char('!') ? 2 : 1;
            const int fits = kLimit / levelsPerCopy;
            SCOPED_TRACE(std::string(language.name) + " " + form.open + form.middle + form.close);

            const Outcome deepest = language.compile(Nested(open, middle, close, fits));
            EXPECT_TRUE(deepest.compiled) << deepest.message.toStdString();

            const Outcome tooDeep = language.compile(Nested(open, middle, close, fits + 1));
            ASSERT_FALSE(tooDeep.compiled);
            EXPECT_EQ(tooDeep.code, language.tooDeepCode);
            EXPECT_EQ(tooDeep.message, QStringLiteral("Equation nested too deeply (max=256)"));
            // Each copy of the opening text nests at its first levelsPerCopy characters; the error
            // stands just after the character that opens level kLimit + 1, like every other error of
            // these compilers stands just after its token.
            const int position = (kLimit / levelsPerCopy) * int(open.size()) + kLimit % levelsPerCopy + 1;
            EXPECT_EQ(tooDeep.position, position);
        }
    }
}

TEST(EquationNesting, HostileDepthsAreRefusedWithoutExhaustingTheStack)
{
    // Far beyond what the stack of a recursive descent could hold.
    constexpr int kHostile = 400000;
    for (const Language& language : Languages()) {
        for (const Language::Form& form : language.forms) {
            SCOPED_TRACE(std::string(language.name) + " " + form.open);
            const QString open = QString::fromLatin1(form.open);
            const Outcome unclosed = language.compile(open.repeated(kHostile));
            EXPECT_FALSE(unclosed.compiled);
            EXPECT_EQ(unclosed.code, language.tooDeepCode);
            const Outcome closed = language.compile(
                Nested(open, QString::fromLatin1(form.middle), QString::fromLatin1(form.close), kHostile));
            EXPECT_FALSE(closed.compiled);
            EXPECT_EQ(closed.code, language.tooDeepCode);
        }
    }
}

TEST(EquationNesting, LongFlatTextsAreNotNesting)
{
    // Many terms side by side are one level deep however many there are.
    const QString gate = QStringLiteral("R1") + QStringLiteral("|(R2)").repeated(50000);
    EXPECT_TRUE(Gate(gate).compiled);
    const QString listMode = QStringLiteral("L1") + QStringLiteral("+(L2)").repeated(50000);
    EXPECT_TRUE(ListMode(listMode).compiled);
    const QString result = QStringLiteral("1") + QStringLiteral("+(2)").repeated(50000);
    EXPECT_TRUE(Result(result).compiled);
}

}  // namespace
