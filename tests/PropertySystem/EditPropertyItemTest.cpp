#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

namespace {

constexpr qint32 kLevelKey = zv::KeyIdOf("PropEditItemTestLevel");
constexpr qint32 kNameKey = zv::KeyIdOf("PropEditItemTestName");
ZV_REGISTER_PROPERTY_KEY(kLevelKey, "PropEditItemTestLevel", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(kNameKey, "PropEditItemTestName", PropertyType::Text, QString());

TEST(EditPropertyItem, PromptWithRange)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CEditPropertyItem item(kLevelKey, 1, 0, nullptr);
    EXPECT_EQ(item.GetPromptWithRange(true), QString()) << "no prompt of its own";
    item.prompt = QStringLiteral("Level");
    EXPECT_EQ(item.GetPromptWithRange(true), QStringLiteral("Level (... to ...)")) << "the key's validator";
    EXPECT_EQ(item.GetPromptWithRange(false), QStringLiteral("Level"));
    item.SetValidator(new CIntValidator(0, 1000));
    EXPECT_EQ(item.GetPromptWithRange(true), QStringLiteral("Level (0 to 1,000)"));
    item.SetValidator(new CDoubleValidator(-1, 1, 3));
    EXPECT_EQ(item.GetPromptWithRange(true), QStringLiteral("Level (-1.000 to 1.000)"));
    item.SetValidator(new QRegularExpressionValidator);
    EXPECT_EQ(item.GetPromptWithRange(true), QStringLiteral("Level")) << "other validators add nothing";

    CEditPropertyItem text(kNameKey, 1, 0, nullptr);
    text.prompt = QStringLiteral("Name");
    EXPECT_EQ(text.GetPromptWithRange(true), QStringLiteral("Name"));
    QLocale::setDefault(QLocale::c());
}

TEST(EditPropertyItem, RealValidatorSetsTheConverterDecimals)
{
    CEditPropertyItem item(kLevelKey, 1, 0, nullptr);
    item.SetValidator(new CDoubleValidator(0, 1, 3));  // no converter yet: nothing to set
    auto* conversion = new CPropertyTextConversion(kLevelKey, -1);
    item.SetTextConversion(conversion);
    EXPECT_EQ(conversion->decimals, -1);
    item.SetValidator(new CDoubleValidator(0, 1, 3));
    EXPECT_EQ(conversion->decimals, 3);
    EXPECT_EQ(conversion->ValueToText(0.5), QStringLiteral("0.500"));
    item.SetValidator(new CIntValidator(0, 1));
    EXPECT_EQ(conversion->decimals, 3) << "an integer validator has no decimals to pass";
}

}  // namespace
