#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

namespace {

constexpr qint32 kGainKey = zv::KeyIdOf("PropConvTestGain");
ZV_REGISTER_PROPERTY_KEY(kGainKey, "PropConvTestGain", PropertyType::Real, 1.0);

class PropertyTextConversionTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static QVariant read(const CPropertyTextConversion& conversion, const QString& text, int type, QVariant start = {})
    {
        conversion.TextToValue(text, type, start);
        return start;
    }
};

TEST_F(PropertyTextConversionTest, Construction)
{
    const CPropertyTextConversion choices(kGainKey, QStringList{QStringLiteral("a")});
    EXPECT_EQ(choices.typeCode, 5) << "taken from the descriptor";
    EXPECT_EQ(choices.decimals, -1);
    EXPECT_EQ(choices.falseWord, QStringLiteral("No"));
    EXPECT_EQ(choices.trueWord, QStringLiteral("Yes"));
    EXPECT_EQ(CPropertyTextConversion(zv::KeyIdOf("PropConvTestNone"), 3).typeCode, -1);
    EXPECT_EQ(CPropertyTextConversion(kGainKey, 3).decimals, 3);
    EXPECT_EQ(CPropertyTextConversion(kGainKey, CPropertyTextConversion::TypeCode{16}).typeCode, 16);
}

TEST_F(PropertyTextConversionTest, Switches)
{
    const CPropertyTextConversion words(kGainKey, QStringLiteral("Hidden"), QStringLiteral("Shown"));
    EXPECT_EQ(words.ValueToText(true), QStringLiteral("Shown"));
    EXPECT_EQ(words.ValueToText(false), QStringLiteral("Hidden"));
    EXPECT_EQ(read(words, QStringLiteral("Shown"), QMetaType::Bool, false), QVariant(true));
    EXPECT_EQ(read(words, QStringLiteral("Hidden"), QMetaType::Bool, true), QVariant(false));
    EXPECT_EQ(read(words, QStringLiteral("shown"), QMetaType::Bool, false), QVariant(false)) << "other texts change nothing";

    const CPropertyTextConversion empty(kGainKey, QString(), QString());
    EXPECT_EQ(empty.ValueToText(true), QString());
    EXPECT_EQ(read(empty, QString(), QMetaType::Bool, true), QVariant(false)) << "the false word is tried first";
    const CPropertyTextConversion same(kGainKey, QStringLiteral("X"), QStringLiteral("X"));
    EXPECT_EQ(read(same, QStringLiteral("X"), QMetaType::Bool, true), QVariant(false));
}

TEST_F(PropertyTextConversionTest, IntegersAndChoices)
{
    const CPropertyTextConversion plain(kGainKey, QStringList());
    EXPECT_EQ(plain.ValueToText(1234567), QStringLiteral("1,234,567"));
    EXPECT_EQ(plain.ValueToText(3000000000u), QStringLiteral("3,000,000,000"));
    EXPECT_EQ(read(plain, QStringLiteral("1,234"), QMetaType::Int), QVariant(1234));
    EXPECT_EQ(read(plain, QStringLiteral("junk"), QMetaType::Int, 9), QVariant(0));

    const CPropertyTextConversion choices(
        kGainKey, QStringList{QStringLiteral("Low"), QStringLiteral("High"), QStringLiteral("Low")});
    EXPECT_EQ(choices.ValueToText(1), QStringLiteral("High"));
    EXPECT_EQ(choices.ValueToText(3), QStringLiteral("Unknown value"));
    EXPECT_EQ(choices.ValueToText(-1), QStringLiteral("Unknown value"));
    EXPECT_EQ(read(choices, QStringLiteral("High"), QMetaType::Int), QVariant(1));
    EXPECT_EQ(read(choices, QStringLiteral("Low"), QMetaType::UInt), QVariant(0)) << "the first of equal texts";
    EXPECT_EQ(read(choices, QStringLiteral("Unknown value"), QMetaType::Int, 2), QVariant(0));
}

TEST_F(PropertyTextConversionTest, RealsAndOtherValues)
{
    EXPECT_EQ(CPropertyTextConversion(kGainKey, -1).ValueToText(2.5), QStringLiteral("2.50"));
    EXPECT_EQ(CPropertyTextConversion(kGainKey, 5).ValueToText(2.5), QStringLiteral("2.50000"));
    EXPECT_EQ(CPropertyTextConversion(kGainKey, 0).ValueToText(2.25), QStringLiteral("2"));
    const CPropertyTextConversion real(kGainKey, 2);
    EXPECT_EQ(read(real, QStringLiteral("1,250.5"), QMetaType::Double), QVariant(1250.5));
    EXPECT_EQ(read(real, QStringLiteral("abc"), QMetaType::Double), QVariant(0.0));

    EXPECT_EQ(real.ValueToText(QStringLiteral("text")), QStringLiteral("text"));
    EXPECT_EQ(real.ValueToText(QVariant()), QString());
    EXPECT_EQ(real.ValueToText(QRect(1, 2, 3, 4)), QString()) << "no text form";
    EXPECT_EQ(read(real, QStringLiteral("as is"), QMetaType::QString), QVariant(QStringLiteral("as is")));
}

}  // namespace
