// Text forms of property values: archive forms by type code, tolerant readers, converters and
// choice texts, and the masked form for the log.
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoiceList.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <limits>

namespace {

constexpr qint32 kChoiceKey = zv::KeyIdOf("PropTextTestChoice");
constexpr qint32 kRealKey = zv::KeyIdOf("PropTextTestReal");
constexpr qint32 kPasswordKey = zv::KeyIdOf("PropTextTestPassword");
constexpr qint32 kSwitchKey = zv::KeyIdOf("PropTextTestSwitch");
ZV_REGISTER_PROPERTY_KEY(kChoiceKey, "PropTextTestChoice", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(kRealKey, "PropTextTestReal", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(kPasswordKey, "PropTextTestPassword", PropertyType::Password, QString());
ZV_REGISTER_PROPERTY_KEY(kSwitchKey, "PropTextTestSwitch", PropertyType::Switch, false);

QVariant parsed(qint32 code, const QString& text, qint32 variantType = 0, QVariant start = QVariant())
{
    QVariant target = start;
    CPropertyManager::ParseValueText(code, text, variantType, target);
    return target;
}

struct RoundTrip
{
    qint32 code;
    QVariant value;
    const char* text;  // the exact text written; null when the test does not fix it
};

TEST(PropertyTextForms, RoundTripOverEveryTypeCode)
{
    QFont font(QStringLiteral("Tahoma"), 11, QFont::Bold, true);
    const std::vector<RoundTrip> cases = {
        {0, QStringLiteral("two\nlines & <tags>"), "two\nlines & <tags>"},
        {1, -2147483647 - 1, "-2147483648"},
        {2, true, "On"},
        {2, false, "Off"},
        {4, 4294967295u, "4294967295"},
        {5, 0.1, "0.1"},
        {5, 1e-9, "1e-09"},
        {5, -123456.789, "-123456.789"},
        {5, 1.7976931348623157e308, "1.7976931348623157e+308"},
        {5, 4.9e-324, nullptr},
        {6, QRect(0, 0, 10, 5), "Left: 0 Right: 9 Top: 0 Bottom: 4"},
        {6, QRect(-3, -4, 1, 1), "Left: -3 Right: -3 Top: -4 Bottom: -4"},
        {7, QPoint(3, -4), "x: 3 y: -4"},
        {8, QRectF(1, 2, 3.5, 4), "Left: 1.0 Right: 4.5 Top: 2.0 Bottom: 6.0"},
        {8, QRectF(-0.125, 1e-12, 0.5, 2e-12), nullptr},
        {9, QPointF(0.25, -7), "x: 0.25 y: -7.0"},
        {9, QPointF(1e-300, 3e200), nullptr},
        {10, 0xFF123456u, "r: 18 g: 52 b: 86 a: 255"},
        {10, 0x80123456u, "r: 18 g: 52 b: 86 a: 128"},
        {10, 0x00000000u, "r: 0 g: 0 b: 0 a: 0"},
        {11, QStringLiteral("C:/data/run 1.fcs"), "C:/data/run 1.fcs"},
        {12, font, nullptr},
        {13, 3, "3"},
        {14, -1, "-1"},
        {15, QStringLiteral("s3cret"), "s3cret"},
        {17, 2, "2"},
        {18, QSizeF(2.5, 1e-10), "sx: 2.5 sy: 0.0000000001"},
        {19, QByteArray("\x00\x01\xfe\xff" "abc", 7), "AAH+/2FiYw=="},
        {19, QByteArray(), ""},
        {20, QStringLiteral("https://example.org/a?b=c"), "https://example.org/a?b=c"},
        {21, qlonglong(-9223372036854775807LL - 1), "-9223372036854775808"},
        {22, qulonglong(18446744073709551615ULL), "18446744073709551615"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(testing::Message() << "type code " << c.code << ", value " << c.value.toString().toStdString());
        const QString text = CPropertyManager::FormatValueText(c.code, c.value);
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
        const QVariant back = parsed(c.code, text, c.value.typeId());
        if (c.code == 12) {
            EXPECT_EQ(qvariant_cast<QFont>(back), font);
        } else if (c.code == 8) {
            // Right and bottom are written as edges, so the size comes back through a subtraction.
            const QRectF in = c.value.toRectF(), out = back.toRectF();
            EXPECT_EQ(out.x(), in.x());
            EXPECT_EQ(out.y(), in.y());
            EXPECT_DOUBLE_EQ(out.width(), in.width());
            EXPECT_DOUBLE_EQ(out.height(), in.height());
        } else {
            EXPECT_EQ(back, c.value);
        }
    }

    // Code 16 writes the value's own text and reads it as the type the caller names.
    EXPECT_EQ(CPropertyManager::FormatValueText(16, 2.5), QStringLiteral("2.5"));
    EXPECT_EQ(parsed(16, QStringLiteral("2.5"), QMetaType::Double), QVariant(2.5));
    EXPECT_EQ(parsed(16, QStringLiteral("2.5"), QMetaType::QString), QVariant(QStringLiteral("2.5")));
    EXPECT_FALSE(parsed(16, QString(), 0).isValid());

    // Code 3, codes out of range: nothing written, nothing read.
    for (const qint32 code : {3, 23, -1}) {
        EXPECT_EQ(CPropertyManager::FormatValueText(code, 5), QString()) << code;
        EXPECT_EQ(parsed(code, QStringLiteral("5"), QMetaType::Int, QStringLiteral("kept")), QVariant(QStringLiteral("kept")));
    }
}

struct ReadCase
{
    qint32 code;
    const char* text;
    QVariant expected;
};

TEST(PropertyTextForms, ReadersAreTolerant)
{
    const std::vector<ReadCase> cases = {
        // Only the exact word Off is false.
        {2, "On", true},
        {2, "off", true},
        {2, "0", true},
        {2, "false", true},
        {2, "", true},
        {2, "Off", false},
        {2, "Off ", true},
        // Numbers are Qt's conversions of the text; what does not convert is 0.
        {1, " 12 ", 12},
        {1, "abc", 0},
        {1, "3000000000", 0},  // beyond the int range: not wrapped around
        {1, "-2147483649", 0},
        {4, "-1", 0u},
        {4, "5000000000", 0u},
        {4, " 4294967295", 4294967295u},
        {5, "0.10000000", 0.1},
        {5, "1.5e3", 1500.0},
        {5, "junk", 0.0},
        // Geometry: the first match anywhere; no match or a number beyond 32 bits counts as 0.
        {6, "bounds Left: 1 Right: 10 Top: 2 Bottom: 20 (old)", QRect(QPoint(1, 2), QPoint(10, 20))},
        {6, "Left: 99999999999 Right: 10 Top: 2 Bottom: 20", QRect(QPoint(0, 2), QPoint(10, 20))},
        {6, "Left:1 Right:10 Top:2 Bottom:20", QRect(QPoint(0, 0), QPoint(0, 0))},
        {7, "X: 3 y: -4", QPoint(3, -4)},
        {7, "|: 3 Y: 4", QPoint(3, 4)},
        {7, "x:3 y:-4", QPoint(0, 0)},
        {8, "Left: 1.00 Right: 4.50 Top: 2.00 Bottom: 6.00", QRectF(1, 2, 3.5, 4)},
        {8, "Left: 1 Right: 4 Top: 2 Bottom: 6", QRectF()},
        {9, "x: 0.50 y: -2.25", QPointF(0.5, -2.25)},
        {9, "x: 1 y: 2", QPointF(0, 0)},
        {9, "x: 1. y: 2.", QPointF(1, 2)},
        {18, "sx: 2.00 sy: 3.00", QSizeF(2, 3)},
        {18, "SX:2.00 SY: 3.00", QSizeF(2, 3)},
        {18, "sx: 2.00 sy: 3.00 more", QSizeF(0, 0)},
        // Colours: red, green, blue and, when present, alpha; older texts are opaque.
        {10, "r: 18 g: 52 b: 86", 0xFF123456u},
        {10, "r: 18 g: 52 b: 86 a: 128", 0x80123456u},
        {10, "r: 300 g: 52 b: 86", 0xFF000000u},
        {10, "r: 18 g: 52 b: 86 a: 256", 0xFF000000u},
        {10, "no colour", 0xFF000000u},
        // Base64 skips what is not in its alphabet.
        {19, "Y W\r\nJ j", QByteArray("abc")},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type code " << c.code << ", text \"" << c.text << "\"");
        const QVariant value = parsed(c.code, QString::fromUtf8(c.text), c.expected.typeId());
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(value.typeId(), c.expected.typeId());
    }
}

TEST(PropertyTextForms, NewTextsStillMatchTheOlderReaders)
{
    // The expressions readers have always used; texts written now must still satisfy them.
    const QRegularExpression oldColour(QStringLiteral(R"(r:\s+(\d+)\s+g:\s+(\d+)\s+b:\s+(\d+))"));
    const QRegularExpression oldRealRect(QStringLiteral(
        R"(Left:\s+(-?\d+\.\d*)\s+Right:\s+(-?\d+\.\d*)\s+Top:\s+(-?\d+\.\d*)\s+Bottom:\s+(-?\d+\.\d*))"));
    const QRegularExpression oldRealPoint(QStringLiteral(R"([X|x]:\s+(-?\d+\.\d*)\s+[Y|y]:\s+(-?\d+\.\d*))"));
    const QRegularExpression oldRealSize(QStringLiteral(R"([sS][xX]:\s*(-?\d+\.\d*)\s+[sS][yY]:\s*(-?\d+\.\d*)$)"));

    const QRegularExpressionMatch colour = oldColour.match(CPropertyManager::FormatValueText(10, 0x80123456u));
    ASSERT_TRUE(colour.hasMatch());
    EXPECT_EQ(colour.captured(1), QStringLiteral("18"));
    EXPECT_EQ(colour.captured(3), QStringLiteral("86"));

    for (const double v : {0.0, -0.0, 1.0, -7.0, 1e-9, 3e200, -2.5e-300, 123456789.0}) {
        SCOPED_TRACE(v);
        const QString rect = CPropertyManager::FormatValueText(8, QRectF(v, v, 1, 1));
        const QRegularExpressionMatch r = oldRealRect.match(rect);
        ASSERT_TRUE(r.hasMatch()) << rect.toStdString();
        EXPECT_EQ(r.captured(1).toDouble(), v) << "the exact value, not 2 decimals";
        const QString point = CPropertyManager::FormatValueText(9, QPointF(v, 1));
        ASSERT_TRUE(oldRealPoint.match(point).hasMatch()) << point.toStdString();
        const QString size = CPropertyManager::FormatValueText(18, QSizeF(1, v));
        const QRegularExpressionMatch s = oldRealSize.match(size);
        ASSERT_TRUE(s.hasMatch()) << size.toStdString();
        EXPECT_EQ(s.captured(2).toDouble(), v);
    }

    // Reals read back exactly, including values far below the old eighth decimal.
    for (const double v : {4e-9, 1e-300, 0.30000000000000004, 2.0 / 3.0, -1e100}) {
        const QString text = CPropertyManager::FormatValueText(5, v);
        bool ok = false;
        EXPECT_EQ(text.toDouble(&ok), v) << text.toStdString();
        EXPECT_TRUE(ok);
    }
}

class ChoiceEditor : public CPropertyCreateEditor, public CPropertyChoiceList
{
public:
    QStringList GetItems(const CPropertyManager*) const override { return texts; }
    QList<qint32> GetItemValues() const override { return values; }
    QStringList texts;
    QList<qint32> values;
};

TEST(PropertyTextForms, ChoiceTextsComeFromTheEditorInEffect)
{
    CPropertyManager object;
    auto* editor = new ChoiceEditor;
    editor->texts = {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Confirm Yes")};
    editor->values = {0, 1};  // the third text has no value
    CPropertyManager::FindPropertyDescriptor(kChoiceKey)->SetEditor(editor);

    EXPECT_EQ(object.FormatPropertyValue(kChoiceKey, 1, false), QStringLiteral("1"));
    EXPECT_EQ(object.FormatPropertyValue(kChoiceKey, 1, true), QStringLiteral("Yes"));
    EXPECT_EQ(object.FormatPropertyValue(kChoiceKey, 5, true), QStringLiteral("5")) << "not among the values";

    QVariant value;
    object.ParsePropertyValue(kChoiceKey, QStringLiteral("Yes"), QMetaType::Int, value, true);
    EXPECT_EQ(value, QVariant(1));
    object.ParsePropertyValue(kChoiceKey, QStringLiteral("Yes"), QMetaType::Int, value, false);
    EXPECT_EQ(value.toInt(), 0) << "without the lookup the text is not a number";
    object.ParsePropertyValue(kChoiceKey, QStringLiteral("Confirm Yes"), QMetaType::Int, value, true);
    EXPECT_EQ(value.toInt(), 0) << "a text beyond the values stays the number it reads as";
    object.ParsePropertyValue(kChoiceKey, QStringLiteral("1"), QMetaType::Int, value, true);
    EXPECT_EQ(value, QVariant(1));

    // An item's own editor takes precedence for this object.
    auto* own = new ChoiceEditor;
    own->texts = {QStringLiteral("Off"), QStringLiteral("Low"), QStringLiteral("High")};
    own->values = {0, 10, 20};
    object.AddProperty(kChoiceKey, 1, 0)->SetEditor(own);
    EXPECT_EQ(object.FormatPropertyValue(kChoiceKey, 20, true), QStringLiteral("High"));
    object.ParsePropertyValue(kChoiceKey, QStringLiteral("Low"), QMetaType::Int, value, true);
    EXPECT_EQ(value, QVariant(10));

    CPropertyManager::FindPropertyDescriptor(kChoiceKey)->SetEditor(nullptr);
}

TEST(PropertyTextForms, ConvertersServeTheTablesButNeverTheArchive)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CPropertyManager object;
    EXPECT_EQ(object.FormatPropertyValue(kRealKey, 1234.5, true), QStringLiteral("1.234,50"));
    EXPECT_EQ(object.FormatPropertyValue(kRealKey, 1234.5, false), QStringLiteral("1234.5"));
    QVariant value;
    object.ParsePropertyValue(kRealKey, QStringLiteral("2,25"), QMetaType::Double, value, true);
    EXPECT_EQ(value, QVariant(2.25));
    object.ParsePropertyValue(kRealKey, QStringLiteral("2.25"), QMetaType::Double, value, false);
    EXPECT_EQ(value, QVariant(2.25));
    QLocale::setDefault(QLocale::c());

    auto* words = new CPropertyTextConversion(kSwitchKey, QStringLiteral("Hidden"), QStringLiteral("Shown"));
    object.AddProperty(kSwitchKey, 1, 0)->SetTextConversion(words);
    EXPECT_EQ(object.FormatPropertyValue(kSwitchKey, true, true), QStringLiteral("Shown"));
    EXPECT_EQ(object.FormatPropertyValue(kSwitchKey, true, false), QStringLiteral("On"));
    value = true;
    object.ParsePropertyValue(kSwitchKey, QStringLiteral("Hidden"), QMetaType::Bool, value, true);
    EXPECT_EQ(value, QVariant(false));

    EXPECT_EQ(object.FormatPropertyValue(zv::KeyIdOf("PropTextTestUnregistered"), 5, false), QString());
}

TEST(PropertyTextForms, PasswordsAreMaskedForTheLog)
{
    CPropertyManager object;
    const QString secret = QStringLiteral("hunter2");
    for (const bool useConverter : {false, true}) {
        const QString logged = object.FormatPropertyValueForLog(kPasswordKey, secret, useConverter);
        EXPECT_FALSE(logged.contains(secret));
        EXPECT_FALSE(logged.contains(QStringLiteral("hunter")));
        EXPECT_EQ(logged.size(), 8) << "the length of the password does not show either";
    }
    object.AddProperty(kPasswordKey, 1, 0)->SetTextConversion(new CPropertyTextConversion(kPasswordKey, -1));
    EXPECT_FALSE(object.FormatPropertyValueForLog(kPasswordKey, secret, true).contains(secret));
    EXPECT_EQ(object.FormatPropertyValueForLog(kRealKey, 0.5, false), QStringLiteral("0.5")) << "other values as usual";
}

TEST(PropertyTextForms, ColourConversions)
{
    EXPECT_EQ(CPropertyManager::ColorToVariant(QColor(255, 0, 0, 128)), QVariant(0xFFFF0000u));
    const QColor colour = CPropertyManager::VariantToColor(0x80123456u);
    EXPECT_EQ(colour, QColor(18, 52, 86));
    EXPECT_EQ(colour.alpha(), 255);
}

}  // namespace
