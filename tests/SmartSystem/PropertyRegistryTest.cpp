// Key registry, descriptors, type codes and font defaults.
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/PropertyDescriptorCache.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtCore/QPointer>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qint32 kStaticKey = zv::KeyIdOf("PropRegTestStaticKey");
constexpr qint32 kStaticFontKey = zv::KeyIdOf("PropRegTestStaticFont");

// Registered before main, as every class registers its keys.
ZV_REGISTER_PROPERTY_KEY(kStaticKey, "PropRegTestStaticKey", PropertyType::Colour, 0xFF102030u);
ZV_REGISTER_FONT_PROPERTY_KEY(kStaticFontKey, "PropRegTestStaticFont", R"(QFont("Courier New", 10, QFont::Bold, true))");

static_assert(zv::KeyIdOf("Color") != zv::KeyIdOf("color"), "key names are case-sensitive");

TEST(PropertyRegistry, StaticRegistrationsArePresentAtRunTime)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(kStaticKey);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->keyName, QStringLiteral("PropRegTestStaticKey"));
    EXPECT_EQ(descriptor->typeCode, PropertyType::Colour);
    EXPECT_EQ(descriptor->defaultValue, QVariant(0xFF102030u));
    EXPECT_EQ(CPropertyManager::KeyNameToId(QStringLiteral("PropRegTestStaticKey")), kStaticKey);

    // Font keys wait for the first property store; once one exists the font key is registered.
    CPropertyManager store;
    const CPropertyRegisterItem* font = CPropertyManager::FindPropertyDescriptor(kStaticFontKey);
    ASSERT_NE(font, nullptr);
    const QFont value = qvariant_cast<QFont>(font->defaultValue);
    EXPECT_EQ(value.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(value.pointSize(), 10);
    EXPECT_EQ(value.weight(), QFont::Bold);
    EXPECT_TRUE(value.italic());
    EXPECT_TRUE(CPropertyManager::PendingFontKeys().isEmpty());
}

TEST(PropertyRegistry, FirstRegistrationWins)
{
    const qint32 first = CPropertyManager::RegisterPropertyKey(QStringLiteral("PropRegTestColor"), 10, 0xFF000000u);
    const qint32 second = CPropertyManager::RegisterPropertyKey(QStringLiteral("PropRegTestColor"), 0, QString());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, zv::KeyIdOf("PropRegTestColor"));
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(first);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->typeCode, 10);
    EXPECT_EQ(descriptor->defaultValue, QVariant(0xFF000000u));
    EXPECT_NE(CPropertyManager::KeyNameToId(QStringLiteral("PropRegTestColor")),
              CPropertyManager::KeyNameToId(QStringLiteral("propregtestcolor")));
    EXPECT_FALSE(CPropertyManager::IsRegisteredKey(zv::KeyIdOf("PropRegTestNeverRegistered")));
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(zv::KeyIdOf("PropRegTestNeverRegistered")), nullptr);
}

// Names of the given stem whose keys share one place of the descriptor cache, the first `count`
// found.
QStringList NamesSharingAPlace(const QString& stem, int count)
{
    std::map<std::size_t, QStringList> byPlace;
    for (int n = 0;; ++n) {
        const QString name = stem + QString::number(n);
        QStringList& names = byPlace[CPropertyDescriptorCache::PlaceOf(CPropertyManager::KeyNameToId(name))];
        names.append(name);
        if (names.size() == count)
            return names;
    }
}

TEST(PropertyRegistry, KeysSharingACachePlaceFindTheirOwnDescriptors)
{
    // The cache alone: the key that took the place last is answered, the other one is not, and a
    // cleared cache answers none.
    const QStringList names = NamesSharingAPlace(QStringLiteral("PropRegTestPlace"), 3);
    std::vector<std::unique_ptr<CPropertyRegisterItem>> items;
    for (const QString& name : names)
        items.push_back(std::make_unique<CPropertyRegisterItem>(name, PropertyType::Integer, 0));
    auto cache = std::make_unique<CPropertyDescriptorCache>();
    for (const auto& item : items) {
        EXPECT_EQ(item->keyId, CPropertyManager::KeyNameToId(item->keyName));
        EXPECT_EQ(cache->Find(item->keyId), nullptr);
    }
    cache->Remember(items[0].get());
    EXPECT_EQ(cache->Find(items[0]->keyId), items[0].get());
    EXPECT_EQ(cache->Find(items[1]->keyId), nullptr);
    cache->Remember(items[1].get());
    EXPECT_EQ(cache->Find(items[1]->keyId), items[1].get());
    EXPECT_EQ(cache->Find(items[0]->keyId), nullptr);
    cache->Clear();
    EXPECT_EQ(cache->Find(items[1]->keyId), nullptr);

    // Through the registry: two registered keys of one place asked for in turn, and a key of that
    // place that was never registered.
    const qint32 a = CPropertyManager::RegisterPropertyKey(names[0], PropertyType::Integer, 7);
    const qint32 b = CPropertyManager::RegisterPropertyKey(names[1], PropertyType::Text, QStringLiteral("b"));
    const qint32 never = CPropertyManager::KeyNameToId(names[2]);
    for (int round = 0; round < 3; ++round) {
        const CPropertyRegisterItem* foundA = CPropertyManager::FindPropertyDescriptor(a);
        ASSERT_NE(foundA, nullptr);
        EXPECT_EQ(foundA->keyName, names[0]);
        EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(never), nullptr);
        const CPropertyRegisterItem* foundB = CPropertyManager::FindPropertyDescriptor(b);
        ASSERT_NE(foundB, nullptr);
        EXPECT_EQ(foundB->keyName, names[1]);
        EXPECT_EQ(foundB->defaultValue, QVariant(QStringLiteral("b")));
        EXPECT_FALSE(CPropertyManager::IsRegisteredKey(never));
    }
}

TEST(PropertyRegistry, TypeCodeToVariantType)
{
    // Qt's type numbers, as stored in archives.
    const std::vector<std::pair<qint32, qint32>> table = {
        {0, 10}, {1, 2},   {2, 1},  {3, 0},   {4, 3},   {5, 6},   {6, 19},  {7, 25},  {8, 20},
        {9, 26}, {10, 3},  {11, 10}, {12, 4096}, {13, 2}, {14, 2}, {15, 10}, {16, 10}, {17, 2},
        {18, 22}, {19, 12}, {20, 10}, {21, 4},  {22, 5},  {23, 0},  {-1, 0},
    };
    for (const auto& [code, type] : table)
        EXPECT_EQ(CPropertyManager::TypeCodeToVariantType(code), type) << "type code " << code;
}

TEST(PropertyRegistry, DescriptorFieldsFollowTheTypeCode)
{
    struct Case
    {
        qint32 code;
        qint32 editKind;
        qint32 drawn;
    };
    const std::vector<Case> cases = {
        {0, 1, 0},  {1, 1, 0},  {2, 1, 0},  {3, 0, 0},  {4, 1, 0},  {5, 1, 0},  {6, 1, 0},  {7, 1, 0},
        {8, 1, 0},  {9, 1, 0},  {10, 2, 1}, {11, 2, 0}, {12, 2, 1}, {13, 1, 0}, {14, 1, 0}, {15, 1, 0},
        {16, 1, 0}, {17, 1, 0}, {18, 1, 0}, {19, 0, 0}, {20, 2, 0}, {21, 1, 0}, {22, 1, 0},
    };
    for (const Case& c : cases) {
        CPropertyRegisterItem descriptor(QStringLiteral("PropRegTestFields"), c.code, QVariant());
        EXPECT_EQ(descriptor.editKind, c.editKind) << "type code " << c.code;
        EXPECT_EQ(descriptor.drawn, c.drawn) << "type code " << c.code;
        EXPECT_FALSE(descriptor.notifyChanges);
        EXPECT_FALSE(descriptor.systemMark);
        EXPECT_TRUE(descriptor.alias.isEmpty());
        EXPECT_EQ(descriptor.prompt, QStringLiteral("Enter the appropriate value for this property."));
        const QVariant* pathType = descriptor.GetOption(QStringLiteral("Property_FilePathType"));
        if (c.code == 11) {
            ASSERT_NE(pathType, nullptr);
            EXPECT_EQ(*pathType, QVariant(0));
        } else {
            EXPECT_EQ(pathType, nullptr) << "type code " << c.code;
        }
    }
}

struct FontCase
{
    const char* text;
    bool isDefault;  // the text stands for the default font
    const char* family;
    int pointSize;   // -1: the font's own default
    int weight;      // -1: the font's own default
    bool italic;
};

TEST(PropertyRegistry, FontDefaultTexts)
{
    const QFont plain(QStringLiteral("Any"));
    const std::vector<FontCase> cases = {
        {R"(QFont("Arial Black",14,QFont::Bold))", false, "Arial Black", 14, QFont::Bold, false},
        {R"(QFont(" Arial  Black ", 14))", false, "Arial Black", 14, -1, false},
        {R"(QFont("Segoe-UI",9))", false, "Segoe-UI", 9, -1, false},
        {R"(QFont("",9))", true, "", 0, 0, false},
        {R"(QFont("Ari"al",9))", true, "", 0, 0, false},
        {R"(QFont("Arial", 12))", false, "Arial", 12, -1, false},
        {R"(QFont("Arial"))", false, "Arial", -1, -1, false},
        {R"(QFont("Tahoma",9,QFont::Light,true))", false, "Tahoma", 9, QFont::Light, true},
        {R"(QFont("Tahoma",9,QFont::DemiBold,false))", false, "Tahoma", 9, QFont::DemiBold, false},
        {R"(QFont("Tahoma",-1,QFont::Black))", false, "Tahoma", -1, QFont::Black, false},
        {R"(QFont("Tahoma",9,75))", false, "Tahoma", 9, 75, false},
        {"QFont(\"Times\u00a0New\tRoman\",\n8)", false, "Times New Roman", 8, -1, false},
        {R"(QFont("Helvetica[Cronyx]",11))", false, "Helvetica[Cronyx]", 11, -1, false},
        {"QFont()", true, "", 0, 0, false},
        {R"(Font("Arial", 12))", true, "", 0, 0, false},
        {R"(QFont("Arial",1200))", true, "", 0, 0, false},       // more than three digits of size
        {R"(QFont("Arial",12,400))", true, "", 0, 0, false},     // more than two digits of weight
        {R"(QFont("Arial",12,QFont::Heavy))", true, "", 0, 0, false},
        {R"(QFont(Arial,12))", true, "", 0, 0, false},
        {"", true, "", 0, 0, false},
    };
    for (const FontCase& c : cases) {
        const QFont font = CPropertyManager::FontFromDefaultText(QString::fromUtf8(c.text));
        SCOPED_TRACE(c.text);
        if (c.isDefault) {
            EXPECT_EQ(font, QFont());
            continue;
        }
        EXPECT_EQ(font.family(), QString::fromUtf8(c.family));
        EXPECT_EQ(font.pointSize(), c.pointSize < 0 ? QFont(QStringLiteral("Any"), -1).pointSize() : c.pointSize);
        EXPECT_EQ(font.weight(), c.weight < 0 ? plain.weight() : c.weight);
        EXPECT_EQ(font.italic(), c.italic);
    }
}

TEST(PropertyRegistry, PendingFontLines)
{
    const qint32 font = CPropertyManager::RegisterFontPropertyKey(QStringLiteral("PropRegTestOverlayFont"), 12,
                                                                  QStringLiteral(R"(QFont("Arial Black",14,QFont::Bold))"));
    const qint32 notFont = CPropertyManager::RegisterFontPropertyKey(QStringLiteral("PropRegTestNotFont"), 1,
                                                                     QStringLiteral(R"(QFont("Arial", 12))"));
    CPropertyManager::PendingFontKeys().append(QStringLiteral("PropRegTestBadCode\tninety\tQFont()"));
    EXPECT_EQ(font, zv::KeyIdOf("PropRegTestOverlayFont"));
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(font), nullptr) << "not registered before the pending lines run";

    CPropertyManager::RegisterPendingFontKeys();
    EXPECT_TRUE(CPropertyManager::PendingFontKeys().isEmpty());

    const CPropertyRegisterItem* fontDescriptor = CPropertyManager::FindPropertyDescriptor(font);
    ASSERT_NE(fontDescriptor, nullptr);
    EXPECT_EQ(fontDescriptor->typeCode, 12);
    EXPECT_EQ(qvariant_cast<QFont>(fontDescriptor->defaultValue).family(), QStringLiteral("Arial Black"));

    const CPropertyRegisterItem* notFontDescriptor = CPropertyManager::FindPropertyDescriptor(notFont);
    ASSERT_NE(notFontDescriptor, nullptr);
    EXPECT_EQ(notFontDescriptor->typeCode, 1);
    EXPECT_FALSE(notFontDescriptor->defaultValue.isValid());

    const CPropertyRegisterItem* badCode = CPropertyManager::FindPropertyDescriptor(zv::KeyIdOf("PropRegTestBadCode"));
    ASSERT_NE(badCode, nullptr);
    EXPECT_EQ(badCode->typeCode, 0);
    EXPECT_FALSE(badCode->defaultValue.isValid());
}

TEST(PropertyRegistry, DefaultValidators)
{
    CPropertyRegisterItem text(QStringLiteral("PropRegTestText"), 0, QString());
    EXPECT_EQ(text.GetValidator(), nullptr);

    for (const qint32 code : {1, 4}) {
        CPropertyRegisterItem integer(QStringLiteral("PropRegTestInt"), code, 0);
        const auto* validator = qobject_cast<CIntValidator*>(integer.GetValidator());
        ASSERT_NE(validator, nullptr) << "type code " << code;
        EXPECT_EQ(validator->bottom(), -2147483647 - 1);
        EXPECT_EQ(validator->top(), 2147483647);
        EXPECT_EQ(integer.GetValidator(), validator) << "created once";
    }

    CPropertyRegisterItem real(QStringLiteral("PropRegTestReal"), 5, 0.0);
    const auto* validator = qobject_cast<CDoubleValidator*>(real.GetValidator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->decimals(), 2);
    EXPECT_EQ(validator->bottom(), -1.7976931348623157e308);
    EXPECT_EQ(validator->top(), 1.7976931348623157e308);
}

TEST(PropertyRegistry, DecimalsPassBetweenValidatorAndConverter)
{
    const qint32 id = CPropertyManager::RegisterPropertyKey(QStringLiteral("PropRegTestDecimals"), 5, 0.0);
    CPropertyRegisterItem real(QStringLiteral("PropRegTestDecimals"), 5, 0.0);
    CPropertyTextConversion* conversion = real.GetTextConversion();
    ASSERT_NE(conversion, nullptr);
    EXPECT_EQ(conversion->decimals, -1);
    EXPECT_EQ(conversion->propertyId, id);
    EXPECT_EQ(conversion->typeCode, 5);

    real.SetValidator(new CDoubleValidator(0, 1, 3));
    EXPECT_EQ(conversion->decimals, 3);

    real.SetTextConversion(new CPropertyTextConversion(id, -1));
    EXPECT_EQ(qobject_cast<CDoubleValidator*>(real.GetValidator())->decimals(), 2);
    real.SetTextConversion(new CPropertyTextConversion(id, 4));
    EXPECT_EQ(qobject_cast<CDoubleValidator*>(real.GetValidator())->decimals(), 4);

    CPropertyRegisterItem anyValue(QStringLiteral("PropRegTestAny"), 16, QVariant());
    EXPECT_NE(anyValue.GetTextConversion(), nullptr);
    CPropertyRegisterItem integer(QStringLiteral("PropRegTestNoConv"), 1, 0);
    EXPECT_EQ(integer.GetTextConversion(), nullptr);
}

TEST(PropertyRegistry, PromptWithRange)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CPropertyRegisterItem integer(QStringLiteral("PropRegTestPrompt"), 1, 0);
    integer.prompt = QStringLiteral("Enter a count");
    EXPECT_EQ(integer.GetPromptWithRange(true), QStringLiteral("Enter a count (... to ...)"));
    EXPECT_EQ(integer.GetPromptWithRange(false), QStringLiteral("Enter a count"));
    integer.SetValidator(new CIntValidator(1, 0, nullptr, false, true));
    EXPECT_EQ(integer.GetPromptWithRange(true), QStringLiteral("Enter a count (1 to ...)"));
    integer.SetValidator(new CIntValidator(-5, 2500));
    EXPECT_EQ(integer.GetPromptWithRange(true), QStringLiteral("Enter a count (-5 to 2,500)"));

    CPropertyRegisterItem real(QStringLiteral("PropRegTestPromptReal"), 5, 0.0);
    real.prompt = QStringLiteral("Enter a gain");
    real.SetValidator(new CDoubleValidator(0.5, 0, 1, nullptr, false, true));
    EXPECT_EQ(real.GetPromptWithRange(true), QStringLiteral("Enter a gain (0.5 to ...)"));

    CPropertyRegisterItem empty(QStringLiteral("PropRegTestPromptEmpty"), 1, 0);
    empty.prompt.clear();
    EXPECT_EQ(empty.GetPromptWithRange(true), QString());

    CPropertyRegisterItem text(QStringLiteral("PropRegTestPromptText"), 0, QString());
    EXPECT_EQ(text.GetPromptWithRange(true), text.prompt) << "no validator, no range";
    QLocale::setDefault(QLocale::c());
}

class CountingEditor : public CPropertyCreateEditor
{
public:
    CountingEditor() { ++created; }
    static inline int created = 0;
};

TEST(PropertyRegistry, DefaultEditorsComeFromTheFactory)
{
    const CPropertyEditorFactory::Creator none = CPropertyEditorFactory::SetCreator(2, nullptr);
    CPropertyRegisterItem noCreator(QStringLiteral("PropRegTestEditorA"), 2, false);
    EXPECT_EQ(noCreator.GetEditor(), nullptr) << "no editor without a creator";

    const auto creator = []() -> CPropertyCreateEditor* { return new CountingEditor; };
    CPropertyEditorFactory::SetCreator(2, creator);
    CPropertyEditorFactory::SetCreator(3, creator);
    CountingEditor::created = 0;

    CPropertyRegisterItem withCreator(QStringLiteral("PropRegTestEditorB"), 2, false);
    CPropertyCreateEditor* editor = withCreator.GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(withCreator.GetEditor(), editor) << "kept and shared";
    EXPECT_EQ(CountingEditor::created, 1);

    CPropertyRegisterItem noValue(QStringLiteral("PropRegTestEditorC"), 3, QVariant());
    EXPECT_EQ(noValue.GetEditor(), nullptr) << "code 3 only has an editor a class installs";
    auto* installed = new CPropertyCreateEditor;
    noValue.SetEditor(installed);
    EXPECT_EQ(noValue.GetEditor(), installed);

    QPointer<CPropertyCreateEditor> replaced(editor);
    withCreator.SetEditor(new CPropertyCreateEditor);
    EXPECT_TRUE(replaced.isNull()) << "the replaced editor is deleted";

    CPropertyEditorFactory::SetCreator(3, nullptr);
    EXPECT_EQ(CPropertyEditorFactory::SetCreator(2, none), creator);
}

}  // namespace
