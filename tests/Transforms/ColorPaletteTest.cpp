#include "Transforms/CColorPalette.h"
#include "Transforms/CColorPaletteItem.h"
#include "SmartSystem/ArchiveTestSupport.h"

#include <QtWidgets/QColorDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Item = CColorPaletteItem;

struct Rgb
{
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

Rgb RgbOf(quint32 color)
{
    return {int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)};
}

// The palette's colours with the components each item holds, checked against its Color.
std::vector<Rgb> Colors(const CColorPalette& palette)
{
    std::vector<Rgb> colors;
    for (qint32 i = 0; i < palette.GetChildCount(); ++i) {
        const Item* item = palette.GetItem(i);
        const Rgb rgb = RgbOf(item->GetUIntProperty(CDumbObject::kColorKey));
        EXPECT_EQ(item->GetIntProperty(Item::kRedColorKey), rgb.red) << i;
        EXPECT_EQ(item->GetIntProperty(Item::kGreenColorKey), rgb.green) << i;
        EXPECT_EQ(item->GetIntProperty(Item::kBlueColorKey), rgb.blue) << i;
        colors.push_back(rgb);
    }
    return colors;
}

// With plain weights a colour is kept when it lies at least as far from the background as its
// inverse; the inverse of every channel c is 255 - c.
Rgb Contrasted(Rgb c, Rgb background)
{
    const auto distance = [&](Rgb x) {
        return std::abs(x.red - background.red) + std::abs(x.green - background.green)
               + std::abs(x.blue - background.blue);
    };
    const Rgb inverse{255 - c.red, 255 - c.green, 255 - c.blue};
    return distance(c) >= distance(inverse) ? c : inverse;
}

Rgb Darker(Rgb c, int pass, int g)
{
    const auto d = [&](int v) { return v - (pass * v) / g; };
    return {d(c.red), d(c.green), d(c.blue)};
}

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
const Rgb kRainbow[9] = {{255, 0, 0},   {255, 165, 0}, {255, 255, 0}, {0, 255, 0},    {0, 0, 255},
                         {75, 0, 130},  {238, 130, 238}, {0, 255, 255}, {221, 221, 221}};
const Rgb kHighContrast[9] = {{31, 0, 235},  {242, 0, 82},  {251, 222, 40}, {70, 190, 70},  {133, 0, 234},
                              {255, 165, 0}, {206, 0, 220}, {51, 185, 196}, {221, 221, 221}};

std::unique_ptr<CColorPalette> MakePalette()
{
    auto palette = std::make_unique<CColorPalette>(QStringLiteral("Color Palette"), QStringLiteral("Color palette"));
    palette->CreateChildren();
    return palette;
}

void Set(CColorPalette& palette, qint32 key, const QVariant& value)
{
    palette.SetVariantProperty(key, value, CPropertyManager::kNotifyAlways);
}

TEST(ColorPalette, TheDefaultPaletteHoldsTheNamedColors)
{
    auto palette = MakePalette();
    ASSERT_EQ(palette->GetChildCount(), 32);
    EXPECT_EQ(palette->GetIntProperty(CColorPalette::kPaletteNumColorsKey), 29);
    struct Expected
    {
        int index;
        const char* name;
        Rgb rgb;
    };
    for (const Expected& e : {Expected{0, "Blue", {0, 0, 255}}, Expected{8, "MidnightBlue", {25, 12, 112}},
                              Expected{18, "SaddleBrown", {138, 69, 19}}, Expected{31, "DarkCyan", {0, 139, 139}}}) {
        SCOPED_TRACE(e.name);
        const Item* item = palette->GetItem(e.index);
        EXPECT_EQ(item->GetName(), QStringLiteral("Color%1").arg(e.index + 1));
        EXPECT_EQ(item->GetStringProperty(CDumbObject::kUserNameKey), QString::fromLatin1(e.name));
        EXPECT_EQ(item->GetUIntProperty(CDumbObject::kColorKey), 0xFF000000u | qRgb(e.rgb.red, e.rgb.green, e.rgb.blue));
    }
    Colors(*palette);
    EXPECT_EQ(palette->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_TRUE(palette->GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
    EXPECT_TRUE(palette->GetPropertyItems().isEmpty());
    // The first sixteen colours are the colour dialog's custom colours.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(QColorDialog::customColor(i).rgba(), palette->GetColor(i) | 0xFF000000u) << i;
}

// The palette hands its first colours, opaque, to whatever sink the widget layer entered; a
// palette of fewer colours hands only those, and without a sink a palette is generated all the same.
std::vector<std::pair<int, quint32>> g_sunkColors;

void RecordCustomColor(int index, quint32 color)
{
    g_sunkColors.emplace_back(index, color);
}

TEST(ColorPalette, GeneratingHandsTheFirstColorsToTheCustomColorSink)
{
    const CColorPalette::CustomColorSink dialogSink = CColorPalette::SetCustomColorSink(&RecordCustomColor);
    auto palette = MakePalette();
    struct Case
    {
        const char* name;
        qint32 count;
        qint32 method;
        std::size_t expected;
    };
    for (const Case& c : {Case{"named", 32, CColorPalette::kConstant, 16}, Case{"cube of 8", 8, CColorPalette::kCubeRoot, 8}}) {
        SCOPED_TRACE(c.name);
        g_sunkColors.clear();
        palette->GeneratePalette(c.count, c.method);
        ASSERT_EQ(g_sunkColors.size(), c.expected);
        for (std::size_t i = 0; i < g_sunkColors.size(); ++i) {
            EXPECT_EQ(g_sunkColors[i].first, int(i));
            EXPECT_EQ(g_sunkColors[i].second, palette->GetColor(qint32(i)) | 0xFF000000u) << i;
        }
    }
    CColorPalette::SetCustomColorSink(nullptr);
    g_sunkColors.clear();
    palette->GeneratePalette(32, CColorPalette::kRainbow);
    EXPECT_EQ(palette->GetChildCount(), 32);
    EXPECT_TRUE(g_sunkColors.empty());
    EXPECT_EQ(CColorPalette::SetCustomColorSink(dialogSink), nullptr);
}

TEST(ColorPalette, EveryMethodMakesItsColors)
{
    const auto cube = [](std::vector<int> levels, Rgb background) {
        std::vector<Rgb> colors;
        for (int r : levels)
            for (int g : levels)
                for (int b : levels)
                    colors.push_back(Contrasted({r, g, b}, background));
        return colors;
    };
    const auto baseList = [](const Rgb* base, int count, bool contrast) {
        std::vector<Rgb> colors;
        const int g = (count - 9) / 9 < 2 ? 3 : (count - 9) / 9 + 2;
        for (int i = 0; i < count; ++i) {
            const Rgb c = i < 9 ? base[i] : Darker(base[i % 9], i / 9, g);
            colors.push_back(contrast ? Contrasted(c, kWhite) : c);
        }
        return colors;
    };
    struct Case
    {
        const char* name;
        qint32 method;
        int count;
        Rgb background;
        std::vector<Rgb> colors;
        int numColorsAfter;
    };
    const Case cases[] = {
        {"cube of 8 against white", CColorPalette::kCubeRoot, 8, kWhite, cube({127, 255}, kWhite), 8},
        {"cube of 8 against black", CColorPalette::kCubeRoot, 8, kBlack, cube({127, 255}, kBlack), 8},
        {"cube of 29 runs out at 27", CColorPalette::kCubeRoot, 29, kWhite, cube({63, 190, 255}, kWhite), 29},
        {"cube of 64", CColorPalette::kCubeRoot, 64, kWhite, cube({42, 127, 212, 255}, kWhite), 64},
        {"rainbow of 20", CColorPalette::kRainbow, 20, kWhite, baseList(kRainbow, 20, true), 20},
        {"rainbow of 5", CColorPalette::kRainbow, 5, kWhite, baseList(kRainbow, 5, true), 5},
        {"high contrast of 12", CColorPalette::kHighContrast, 12, kWhite, baseList(kHighContrast, 12, false), 12},
        {"high contrast of 40", CColorPalette::kHighContrast, 40, kWhite, baseList(kHighContrast, 40, false), 40},
        {"cube of 0 still makes one", CColorPalette::kCubeRoot, 0, kWhite, {{127, 127, 127}}, 0},
        {"rainbow of 0 still makes one", CColorPalette::kRainbow, 0, kWhite, {{255, 0, 0}}, 0},
        {"high contrast of -3 still makes one", CColorPalette::kHighContrast, -3, kWhite, {{31, 0, 235}}, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto palette = MakePalette();
        Set(*palette, CColorPalette::kPaletteBackgroundColorKey,
            0xFF000000u | qRgb(c.background.red, c.background.green, c.background.blue));
        Set(*palette, CColorPalette::kPaletteNumColorsKey, c.count);
        Set(*palette, CColorPalette::kPaletteCreateColorMethodKey, c.method);
        EXPECT_EQ(Colors(*palette), c.colors);
        EXPECT_EQ(palette->GetIntProperty(CColorPalette::kPaletteNumColorsKey), c.numColorsAfter);
        for (qint32 i = 0; i < palette->GetChildCount(); ++i) {
            EXPECT_EQ(palette->GetItem(i)->GetName(), QStringLiteral("Color%1").arg(i + 1));
            EXPECT_EQ(palette->GetItem(i)->GetStringProperty(CDumbObject::kUserNameKey),
                      QStringLiteral("Color%1").arg(i + 1));
        }
    }
    // The spelled-out corners of the cube of 8 against white.
    auto palette = MakePalette();
    palette->GeneratePalette(8, CColorPalette::kCubeRoot);
    const std::vector<Rgb> colors = Colors(*palette);
    ASSERT_EQ(colors.size(), 8u);
    EXPECT_EQ(colors[0], (Rgb{127, 127, 127}));
    EXPECT_EQ(colors[1], (Rgb{128, 128, 0}));
    EXPECT_EQ(colors[7], (Rgb{0, 0, 0}));
}

TEST(ColorPalette, OnlyTheRegeneratingKeysMakeANewList)
{
    struct Case
    {
        const char* name;
        qint32 key;
        QVariant value;
        quint32 type;
        bool regenerates;
    };
    const Case cases[] = {
        {"count", CColorPalette::kPaletteNumColorsKey, 20, CPropertyManager::kNotifyAlways, true},
        {"method", CColorPalette::kPaletteCreateColorMethodKey, 1, CPropertyManager::kNotifyWhenKeyNotifies, true},
        {"background", CColorPalette::kPaletteBackgroundColorKey, 0xFF000000u, CPropertyManager::kNotifyAlways, true},
        {"sort", CColorPalette::kPaletteOptimalSortKey, true, CPropertyManager::kNotifyAlways, true},
        {"a weight", CColorPalette::kPaletteRedColorWeightKey, 0.5, CPropertyManager::kNotifyAlways, false},
        {"an overlap", CColorPalette::kPaletteOverlapRedGreenKey, 0.5, CPropertyManager::kNotifyAlways, false},
        {"a value read from an archive", CColorPalette::kPaletteCreateColorMethodKey, 1,
         CPropertyManager::kNotifyLoaded, false},
        {"a silent change", CColorPalette::kPaletteCreateColorMethodKey, 1, CPropertyManager::kSilent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto palette = MakePalette();
        const CDumbObject* first = palette->GetChildAt(0);
        palette->SetVariantProperty(c.key, c.value, c.type);
        EXPECT_EQ(palette->GetChildAt(0) != first, c.regenerates);
    }

    // Setting the value the palette holds already changes nothing; a reset regenerates.
    auto palette = MakePalette();
    Set(*palette, CColorPalette::kPaletteNumColorsKey, 20);
    const CDumbObject* first = palette->GetChildAt(0);
    Set(*palette, CColorPalette::kPaletteNumColorsKey, 20);
    EXPECT_EQ(palette->GetChildAt(0), first);
    palette->ResetPropertiesToDefaults();
    EXPECT_NE(palette->GetChildAt(0), first);
    EXPECT_EQ(palette->GetChildCount(), 32);
}

TEST(ColorPalette, TheOptimalSortPutsTheFarthestColorsFirstAndLosesNone)
{
    for (const qint32 method : {CColorPalette::kConstant, CColorPalette::kCubeRoot, CColorPalette::kRainbow}) {
        SCOPED_TRACE(method);
        auto palette = MakePalette();
        Set(*palette, CColorPalette::kPaletteCreateColorMethodKey, method);
        std::vector<std::pair<quint32, QString>> before;
        for (qint32 i = 0; i < palette->GetChildCount(); ++i)
            before.emplace_back(palette->GetColor(i) & 0xFFFFFFu,
                                palette->GetItem(i)->GetStringProperty(CDumbObject::kUserNameKey));
        Set(*palette, CColorPalette::kPaletteOptimalSortKey, true);
        std::vector<std::pair<quint32, QString>> after;
        for (qint32 i = 0; i < palette->GetChildCount(); ++i)
            after.emplace_back(palette->GetColor(i) & 0xFFFFFFu,
                               palette->GetItem(i)->GetStringProperty(CDumbObject::kUserNameKey));
        EXPECT_NE(after, before);
        Colors(*palette);
        // The same colours with the same names, in another order.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);

        // Each of the first sixteen is at least as far from black, white and those before it as
        // every colour after it.
        std::vector<quint32> placed = {0xFF000000u, 0xFFFFFFFFu};
        const auto spread = [&](quint32 color) {
            double product = 1;
            for (quint32 p : placed)
                product *= palette->WeightedColorDistance(p, color);
            return product;
        };
        for (qint32 i = 0; i < 16; ++i) {
            const double mine = spread(palette->GetColor(i));
            for (qint32 j = i + 1; j < palette->GetChildCount(); ++j)
                EXPECT_GE(mine, spread(palette->GetColor(j))) << i << " " << j;
            placed.push_back(palette->GetColor(i));
        }
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(QColorDialog::customColor(i).rgba(), palette->GetColor(i) | 0xFF000000u) << i;
    }
}

TEST(ColorPalette, SavedAndLoadedPaletteKeepsItsSettingsAndColors)
{
    auto palette = MakePalette();
    Set(*palette, CColorPalette::kPaletteNumColorsKey, 12);
    Set(*palette, CColorPalette::kPaletteCreateColorMethodKey, CColorPalette::kRainbow);
    Set(*palette, CColorPalette::kPaletteOptimalSortKey, true);
    palette->SetDoubleProperty(CColorPalette::kPaletteOverlapRedGreenKey, 0.25, CPropertyManager::kSilent);
    palette->GetItem(3)->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Mine"), CPropertyManager::kSilent);
    const std::vector<Rgb> colors = Colors(*palette);

    const QByteArray stream = archivetest::SaveBytes(palette.get());
    ASSERT_FALSE(stream.isEmpty());
    CColorPalette loaded;
    ASSERT_EQ(archivetest::LoadBytes(&loaded, stream), 0);
    // Reading the settings does not regenerate the list; the stored colours come back as they were.
    EXPECT_EQ(Colors(loaded), colors);
    EXPECT_EQ(loaded.GetIntProperty(CColorPalette::kPaletteNumColorsKey), 12);
    EXPECT_EQ(loaded.GetIntProperty(CColorPalette::kPaletteCreateColorMethodKey), CColorPalette::kRainbow);
    EXPECT_TRUE(loaded.GetBoolProperty(CColorPalette::kPaletteOptimalSortKey));
    EXPECT_EQ(loaded.GetDoubleProperty(CColorPalette::kPaletteOverlapRedGreenKey), 0.25);
    ASSERT_EQ(loaded.GetChildCount(), 12);
    EXPECT_EQ(loaded.GetItem(3)->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Mine"));
    for (qint32 i = 0; i < 12; ++i)
        EXPECT_EQ(loaded.GetItem(i)->GetName(), QStringLiteral("Color%1").arg(i + 1));
}

TEST(ColorPalette, ColorsByIndexAndInRotation)
{
    CColorPalette empty;
    EXPECT_EQ(empty.GetNextColor(), 0u);
    EXPECT_EQ(empty.GetColor(0), 0u);

    auto palette = MakePalette();
    palette->GeneratePalette(3, CColorPalette::kHighContrast);
    const quint32 c0 = palette->GetColor(0), c1 = palette->GetColor(1), c2 = palette->GetColor(2);
    EXPECT_EQ(palette->GetColor(3), c0);
    EXPECT_EQ(palette->GetColor(4), c1);
    EXPECT_EQ(palette->GetColor(-1), 0u);
    EXPECT_EQ(palette->GetNextColor(), c0);
    EXPECT_EQ(palette->GetNextColor(), c1);
    // The rotation survives a new list and wraps at its end.
    palette->GeneratePalette(3, CColorPalette::kHighContrast);
    EXPECT_EQ(palette->GetNextColor(), c2);
    EXPECT_EQ(palette->GetNextColor(), c0);
}

TEST(ColorPalette, AnItemKeepsItsColorAndComponentsInStep)
{
    Item item(QStringLiteral("Color1"), QString());
    EXPECT_EQ(item.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Color1"));

    item.SetUIntProperty(CDumbObject::kColorKey, 0xFF102030u, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(item.GetIntProperty(Item::kRedColorKey), 0x10);
    EXPECT_EQ(item.GetIntProperty(Item::kGreenColorKey), 0x20);
    EXPECT_EQ(item.GetIntProperty(Item::kBlueColorKey), 0x30);

    item.SetIntProperty(Item::kRedColorKey, 255, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(item.GetUIntProperty(CDumbObject::kColorKey), 0x00FF2030u);
    item.SetIntProperty(Item::kBlueColorKey, 1, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(item.GetUIntProperty(CDumbObject::kColorKey), 0x00FF2001u);

    // Values read back from an archive are taken as they are ...
    item.SetUIntProperty(CDumbObject::kColorKey, 0x00445566u, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(item.GetIntProperty(Item::kRedColorKey), 255);
    item.SetIntProperty(Item::kGreenColorKey, 7, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(item.GetUIntProperty(CDumbObject::kColorKey), 0x00445566u);
    // ... and an item stored before the components were kept takes them from its colour.
    item.ConvertPropertiesFromVersion(1);
    EXPECT_EQ(item.GetIntProperty(Item::kRedColorKey), 255);
    item.ConvertPropertiesFromVersion(0);
    EXPECT_EQ(item.GetIntProperty(Item::kRedColorKey), 0x44);
    EXPECT_EQ(item.GetIntProperty(Item::kGreenColorKey), 0x55);
    EXPECT_EQ(item.GetIntProperty(Item::kBlueColorKey), 0x66);
    EXPECT_EQ(item.GetClassVersion(), 1);
}

TEST(ColorPalette, ColorDistancesWeightsAndOverlaps)
{
    struct Case
    {
        const char* name;
        quint32 a, b;
        double redWeight, overlapRedGreen, overlapGreenBlue;
        double weighted;
    };
    const Case cases[] = {
        {"black and white", 0x000000, 0xFFFFFF, 1, 0, 0, 1.0},
        {"red and black", 0xFF0000, 0x000000, 1, 0, 0, 1.0 / 3},
        {"red at half weight", 0xFF0000, 0x000000, 0.5, 0, 0, 0.5 / 3},
        {"yellow with a red-green overlap", 0xFFFF00, 0x000000, 1, 0.5, 0, 1.0 / 3},
        {"an overlap never goes below 0", 0x00FF00, 0x000000, 1, 0, 0.75, 1.0 / 3},
        {"cyan with a green-blue overlap", 0x00FFFF, 0x000000, 1, 0, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CColorPalette palette;
        palette.SetDoubleProperty(CColorPalette::kPaletteRedColorWeightKey, c.redWeight, CPropertyManager::kSilent);
        palette.SetDoubleProperty(CColorPalette::kPaletteOverlapRedGreenKey, c.overlapRedGreen,
                                  CPropertyManager::kSilent);
        palette.SetDoubleProperty(CColorPalette::kPaletteOverlapGreenBlueKey, c.overlapGreenBlue,
                                  CPropertyManager::kSilent);
        EXPECT_NEAR(palette.WeightedColorDistance(c.a, c.b), c.weighted, 1e-6);
        EXPECT_NEAR(palette.WeightedColorDistance(c.b, c.a), c.weighted, 1e-6);
    }
    EXPECT_NEAR(CColorPalette::ColorDistance(0x102030, 0x403020), (48 + 16 + 16) / 255.0 / 3, 1e-6);
    EXPECT_EQ(CColorPalette::ColorDistance(0xFF123456u, 0x00123456u), 0.0);

    EXPECT_EQ(CColorPalette::InvertColor(0x80FF7F00u), 0x800080FFu);
    EXPECT_EQ(CColorPalette::PackRgb(0xFF123456u), 0x00123456u);
    EXPECT_EQ(CColorPalette::MoreDistantColor(0xFFFFFF, 0x808080, 0x000000), 0x000000u);
    EXPECT_EQ(CColorPalette::MoreDistantColor(0xFFFFFF, 0x000000, 0x000000), 0x000000u);
    CColorPalette palette;
    EXPECT_EQ(palette.ContrastingColor(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFF000000u);
    EXPECT_EQ(palette.ContrastingColor(0xFFFFFFFFu, 0xFF7F7F7Fu), 0xFF7F7F7Fu);
    EXPECT_EQ(CColorPalette::InterpolateColor(0xFF000000u, 0xFFFFFFFFu, 0.5), 0xFF7F7F7Fu);
}

}  // namespace
