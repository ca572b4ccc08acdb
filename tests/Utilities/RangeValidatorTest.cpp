#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"
#include "SmartSystem/PropertyTestSupport.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

namespace {

class RangeValidators : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    CScriptedPromptGuard prompts;
};

struct ValidateCase
{
    const char* text;
    QValidator::State state;
};

TEST_F(RangeValidators, IntegerTyping)
{
    const CIntValidator oneToTen(1, 10);
    const CIntValidator signedRange(-50, 50);
    const std::vector<std::pair<const CIntValidator*, ValidateCase>> cases = {
        {&oneToTen, {"", QValidator::Intermediate}},
        {&oneToTen, {"05", QValidator::Invalid}},
        {&oneToTen, {" 5", QValidator::Invalid}},
        {&oneToTen, {"5 ", QValidator::Invalid}},
        {&oneToTen, {"7", QValidator::Acceptable}},
        {&oneToTen, {"12", QValidator::Intermediate}},  // out of range: left to the fix-up
        {&oneToTen, {"x", QValidator::Invalid}},
        {&signedRange, {"-", QValidator::Intermediate}},
        {&signedRange, {"0", QValidator::Acceptable}},
        {&signedRange, {"-7", QValidator::Acceptable}},
    };
    for (const auto& [validator, c] : cases) {
        QString text = QString::fromLatin1(c.text);
        int position = int(text.size());
        EXPECT_EQ(validator->validate(text, position), c.state) << "\"" << c.text << "\"";
    }
    // With a bottom that is not negative, a lone minus and a zero go to Qt's check.
    for (const char* text : {"-", "0"}) {
        QString own = QString::fromLatin1(text);
        QString qt = own;
        int p1 = 1, p2 = 1;
        EXPECT_EQ(oneToTen.validate(own, p1), QIntValidator(1, 10).validate(qt, p2)) << text;
    }
}

TEST_F(RangeValidators, RealTyping)
{
    const CDoubleValidator twoDecimals(-100, 100, 2);
    const CDoubleValidator noDecimals(0, 100, 0);
    const std::vector<std::pair<const CDoubleValidator*, ValidateCase>> cases = {
        {&twoDecimals, {"", QValidator::Intermediate}},
        {&twoDecimals, {"-", QValidator::Intermediate}},
        {&twoDecimals, {" 1", QValidator::Invalid}},
        {&twoDecimals, {"1.234", QValidator::Invalid}},
        {&twoDecimals, {"1.23", QValidator::Acceptable}},
        {&twoDecimals, {"-0.5", QValidator::Acceptable}},
        {&twoDecimals, {"-05", QValidator::Invalid}},
        {&twoDecimals, {"00.5", QValidator::Invalid}},
        {&twoDecimals, {"0.5", QValidator::Acceptable}},
        {&noDecimals, {"1.", QValidator::Invalid}},
        {&noDecimals, {"15", QValidator::Acceptable}},
    };
    for (const auto& [validator, c] : cases) {
        QString text = QString::fromLatin1(c.text);
        int position = int(text.size());
        EXPECT_EQ(validator->validate(text, position), c.state) << "\"" << c.text << "\"";
    }
    // Exponents and a trailing point pass the own checks and are decided by Qt's validator.
    QDoubleValidator qt(-100, 100, 2);
    for (const char* text : {"1.23e1", "3."}) {
        QString own = QString::fromLatin1(text);
        QString plain = own;
        int p1 = int(own.size()), p2 = p1;
        EXPECT_EQ(twoDecimals.validate(own, p1), qt.validate(plain, p2)) << text;
    }
}

TEST_F(RangeValidators, ConstructionNormalisesTheRange)
{
    const CIntValidator swapped(10, 1);
    EXPECT_EQ(swapped.bottom(), 1);
    EXPECT_EQ(swapped.top(), 10);
    const CIntValidator open(5, 6, nullptr, true, true);
    EXPECT_EQ(open.bottom(), -2147483647 - 1);
    EXPECT_EQ(open.top(), 2147483647);

    EXPECT_EQ(CDoubleValidator(0, 1, 20).decimals(), 15);
    EXPECT_EQ(CDoubleValidator(0, 1, -3).decimals(), 0);
    const CDoubleValidator swappedReals(5, -5, 2);
    EXPECT_EQ(swappedReals.bottom(), -5);
    EXPECT_EQ(swappedReals.top(), 5);
    const CDoubleValidator openTop(5, -5, 2, nullptr, false, true);
    EXPECT_EQ(openTop.bottom(), 5) << "the open top replaces the given one before the swap test";
    EXPECT_EQ(openTop.top(), 1.7976931348623157e308);
}

struct FixupCase
{
    const char* text;
    const char* fixed;
    bool told;
};

TEST_F(RangeValidators, FixupClampsAndSaysSo)
{
    const CIntValidator oneToTen(1, 10);
    const std::vector<FixupCase> integers = {
        {"12", "10", true}, {"-4", "1", true}, {"abc", "1", true}, {"7", "7", false},
        {"30000000000", "10", true},  // a number too long for an int still clamps to its own side
        {"-30000000000", "1", true},
    };
    for (const FixupCase& c : integers) {
        QString text = QString::fromLatin1(c.text);
        oneToTen.fixup(text);
        EXPECT_EQ(text, QString::fromLatin1(c.fixed)) << c.text;
        const QStringList told = TakeTimedMessages(prompts.Service());
        EXPECT_EQ(told, c.told ? QStringList{QStringLiteral("Value modified to be in the valid range.")} : QStringList())
            << c.text;
    }

    const CDoubleValidator percent(0, 100, 2);
    const CDoubleValidator open(-1, 0, 2, nullptr, false, true);
    const std::vector<std::pair<const CDoubleValidator*, FixupCase>> reals = {
        {&percent, {"150", "100", true}},
        {&percent, {"-3", "0", true}},
        {&percent, {"50.5", "50.5", false}},
        {&percent, {"x", "0", true}},
        {&open, {"-2", "-1", true}},
        {&open, {"1e400", "-1", true}},  // not a number it can read
    };
    for (const auto& [validator, c] : reals) {
        QString text = QString::fromLatin1(c.text);
        validator->fixup(text);
        EXPECT_EQ(text, QString::fromLatin1(c.fixed)) << c.text;
        EXPECT_EQ(TakeTimedMessages(prompts.Service()).size(), c.told ? 1 : 0) << c.text;
    }
}

TEST_F(RangeValidators, RangeTexts)
{
    EXPECT_EQ(CIntValidator(0, 0, nullptr, true, true).GetRangeText(), QStringLiteral(" (... to ...)"));
    EXPECT_EQ(CIntValidator(1, 0, nullptr, false, true).GetRangeText(), QStringLiteral(" (1 to ...)"));
    EXPECT_EQ(CIntValidator(-2000, 3000).GetRangeText(), QStringLiteral(" (-2,000 to 3,000)"));
    EXPECT_EQ(CDoubleValidator(0, 0, 2, nullptr, true, true).GetRangeText(), QStringLiteral(" (... to ...)"));
    EXPECT_EQ(CDoubleValidator(0.5, 1500, 1).GetRangeText(), QStringLiteral(" (0.5 to 1,500.0)"));
}

}  // namespace
