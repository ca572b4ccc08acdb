#include "Transforms/CColorPalette.h"

#include "Transforms/CColorPaletteItem.h"
#include "mathematics/ColorPaletteFunctions.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteNumColorsKey, "PaletteNumColors", PropertyType::Integer, 29);
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteCreateColorMethodKey, "PaletteCreateColorMethod",
                         PropertyType::Choice, qint32(CColorPalette::kConstant));
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteBackgroundColorKey, "PaletteBackgroundColor", PropertyType::Colour,
                         quint32(0xFFFFFFFFu));
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteOptimalSortKey, "PaletteOptimalSort", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteRedColorWeightKey, "PaletteRedColorWeight", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteGreenColorWeightKey, "PaletteGreenColorWeight", PropertyType::Real,
                         1.0);
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteBlueColorWeightKey, "PaletteBlueColorWeight", PropertyType::Real,
                         1.0);
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteOverlapRedGreenKey, "PaletteOverlapRedGreen", PropertyType::Real,
                         0.0);
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteOverlapRedBlueKey, "PaletteOverlapRedBlue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CColorPalette::kPaletteOverlapGreenBlueKey, "PaletteOverlapGreenBlue", PropertyType::Real,
                         0.0);

ZV_REGISTER_CLASS(CColorPalette, CRemember);

namespace {

struct NamedColor
{
    const char* name;
    int red;
    int green;
    int blue;
};

// The colours of the constant method, in palette order.
constexpr NamedColor kNamedColors[] = {
    {"Blue", 0, 0, 255},          {"Lime", 0, 255, 0},           {"DarkOrange", 255, 140, 0},
    {"Red", 255, 0, 0},           {"BlueViolet", 138, 43, 226},  {"DarkGoldenrod", 184, 134, 11},
    {"Violet", 238, 130, 238},    {"SteelBlue", 70, 130, 180},   {"MidnightBlue", 25, 12, 112},
    {"SpringGreen", 0, 255, 127}, {"OrangeRed", 255, 69, 0},     {"Maroon", 128, 0, 0},
    {"MediumSlateBlue", 123, 104, 238}, {"GreenYellow", 173, 255, 47}, {"DeepPink", 255, 20, 147},
    {"LightBlue", 173, 216, 230}, {"DodgerBlue", 30, 144, 255},  {"Green", 0, 128, 0},
    {"SaddleBrown", 138, 69, 19}, {"Crimson", 220, 20, 60},      {"DarkMagenta", 139, 0, 139},
    {"DarkSeaGreen", 143, 188, 143}, {"Pink", 255, 192, 203},    {"Turquoise", 64, 224, 208},
    {"DarkSlateBlue", 72, 61, 139}, {"Olive", 128, 128, 0},      {"Gold", 255, 215, 0},
    {"FireBrick", 178, 34, 34},   {"Indigo", 75, 0, 130},        {"Fuchsia", 255, 0, 255},
    {"LightGreen", 144, 238, 144}, {"DarkCyan", 0, 139, 139},
};

// The nine base colours of the rainbow and the high-contrast methods.
constexpr quint32 kRainbowBase[9] = {0xFF0000, 0xFFA500, 0xFFFF00, 0x00FF00, 0x0000FF,
                                     0x4B0082, 0xEE82EE, 0x00FFFF, 0xDDDDDD};
constexpr quint32 kHighContrastBase[9] = {0x1F00EB, 0xF20052, 0xFBDE28, 0x46BE46, 0x8500EA,
                                          0xFFA500, 0xCE00DC, 0x33B9C4, 0xDDDDDD};

// The dialog holds sixteen custom colours; the sort picks farthest-first for them, after black and
// white.
constexpr int kCustomColors = 16;

constexpr quint32 kOpaque = 0xFF000000u;

void DescribeKeys()
{
    static bool described = false;
    if (described)
        return;
    described = true;
    struct Text
    {
        qint32 key;
        const char* alias;
        const char* prompt;
        bool regenerates;
    };
    const Text texts[] = {
        {CColorPalette::kPaletteNumColorsKey, QT_TRANSLATE_NOOP("CColorPalette", "Number of Colors - INTERNAL"),
         QT_TRANSLATE_NOOP("CColorPalette", "Number of colors in the palette."), true},
        {CColorPalette::kPaletteCreateColorMethodKey, QT_TRANSLATE_NOOP("CColorPalette", "Create Method - INTERNAL"),
         QT_TRANSLATE_NOOP("CColorPalette", "Choose the technique to produce the palette of colors."), true},
        {CColorPalette::kPaletteBackgroundColorKey,
         QT_TRANSLATE_NOOP("CColorPalette", "Background Color - INTERNAL"),
         QT_TRANSLATE_NOOP("CColorPalette",
                           "When a palette is created, it will optimize the contrast against this background color."),
         true},
        {CColorPalette::kPaletteOptimalSortKey, QT_TRANSLATE_NOOP("CColorPalette", "Optimal Sort"),
         QT_TRANSLATE_NOOP("CColorPalette", "Check to perform an optimal sorting on the palette colors."), true},
        {CColorPalette::kPaletteRedColorWeightKey, QT_TRANSLATE_NOOP("CColorPalette", "Red Color Weight"),
         QT_TRANSLATE_NOOP("CColorPalette", "Set weight to give red.  Low value selects against red colors."), false},
        {CColorPalette::kPaletteGreenColorWeightKey, QT_TRANSLATE_NOOP("CColorPalette", "Green Color Weight"),
         QT_TRANSLATE_NOOP("CColorPalette", "Set weight to give green.  Low value selects against green colors."),
         false},
        {CColorPalette::kPaletteBlueColorWeightKey, QT_TRANSLATE_NOOP("CColorPalette", "Blue Color Weight"),
         QT_TRANSLATE_NOOP("CColorPalette", "Set weight to give blue.  Low value selects against blue colors."), false},
        {CColorPalette::kPaletteOverlapRedGreenKey, QT_TRANSLATE_NOOP("CColorPalette", "Red Green Overlap"),
         QT_TRANSLATE_NOOP("CColorPalette",
                           "Set overlap for red vs. green.  Higher values for users with red/green colored blindness."),
         false},
        {CColorPalette::kPaletteOverlapRedBlueKey, QT_TRANSLATE_NOOP("CColorPalette", "Red Blue Overlap"),
         QT_TRANSLATE_NOOP("CColorPalette",
                           "Set overlap for red vs. blue.  Higher values for users with red/blue colored blindness."),
         false},
        {CColorPalette::kPaletteOverlapGreenBlueKey, QT_TRANSLATE_NOOP("CColorPalette", "Green Blue Overlap"),
         QT_TRANSLATE_NOOP("CColorPalette",
                           "Set overlap for green vs. blue.  Higher values for users with green/blue colored blindness."),
         false},
    };
    for (const Text& text : texts) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(text.key);
        if (!descriptor)
            continue;
        descriptor->alias = CColorPalette::tr(text.alias);
        descriptor->prompt = CColorPalette::tr(text.prompt);
        descriptor->notifyChanges = text.regenerates;
        if (descriptor->typeCode == PropertyType::Real)
            descriptor->SetValidator(new CDoubleValidator(0, 1, 2));
    }
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CColorPalette::kPaletteNumColorsKey))
        descriptor->SetValidator(new CIntValidator(16, 256));
    if (CPropertyRegisterItem* descriptor =
            CPropertyManager::FindPropertyDescriptor(CColorPalette::kPaletteCreateColorMethodKey)) {
        descriptor->SetTextConversion(new CPropertyTextConversion(
            CColorPalette::kPaletteCreateColorMethodKey,
            QStringList{CColorPalette::tr("Cube Root Method"), CColorPalette::tr("Rainbow Method"),
                        CColorPalette::tr("High-Contrast"), CColorPalette::tr("Constant Method")}));
    }
}

// The channels of a colour as fractions of full intensity, in single precision.
struct Fractions
{
    float red;
    float green;
    float blue;
};

Fractions FractionsOf(quint32 color)
{
    const QColor c = QColor::fromRgb(QRgb(color));
    return {c.redF(), c.greenF(), c.blueF()};
}

}  // namespace

// --- The colour dialog's custom colours ---------------------------------------------------------

CColorPalette::CustomColorSink& CColorPalette::CustomColorSinkSlot()
{
    static CustomColorSink sink = nullptr;
    return sink;
}

CColorPalette::CustomColorSink CColorPalette::SetCustomColorSink(CustomColorSink sink)
{
    return std::exchange(CustomColorSinkSlot(), sink);
}

// --- Construction -------------------------------------------------------------------------------

CColorPalette::CColorPalette()
{
    SetUp();
}

CColorPalette::CColorPalette(const QString& name, const QString& description) : CRemember(name, description)
{
    SetUp();
}

void CColorPalette::SetUp()
{
    DescribeKeys();
    // The palette's own settings are edited elsewhere; its sheet lists nothing.
    ClearProperties();
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    ClearShownProperties();
    AddShownProperty(kColorKey, 1, 1, QString());
    AddShownProperty(kUserNameKey, 1, 1, tr("Color Name"));
    AddShownProperty(CColorPaletteItem::kRedColorKey, 1, 1, QString());
    AddShownProperty(CColorPaletteItem::kGreenColorKey, 1, 1, QString());
    AddShownProperty(CColorPaletteItem::kBlueColorKey, 1, 1, QString());
}

// --- Children -----------------------------------------------------------------------------------

void CColorPalette::CreateChildren()
{
    GeneratePalette(GetIntProperty(kPaletteNumColorsKey), GetIntProperty(kPaletteCreateColorMethodKey));
}

CDumbObject* CColorPalette::CreateChild()
{
    return new CColorPaletteItem(QStringLiteral("Color%1").arg(GetChildCount() + 1), QString());
}

CColorPaletteItem* CColorPalette::GetItem(qint32 index) const
{
    return dynamic_cast<CColorPaletteItem*>(GetChildAt(index));
}

CColorPaletteItem* CColorPalette::AppendItem(quint32 color, quint32 notificationType)
{
    auto* item = static_cast<CColorPaletteItem*>(CreateChild());
    item->SetUIntProperty(kColorKey, color, notificationType);
    AddChild(item, nullptr, true);
    return item;
}

void CColorPalette::OnPropertyChanged(CDataTransfer* packet)
{
    CRemember::OnPropertyChanged(packet);
    if (m_generating)
        return;
    switch (CColorPaletteItem::ChangedKeyOf(packet)) {
    case kPaletteBackgroundColorKey:
    case kPaletteCreateColorMethodKey:
    case kPaletteNumColorsKey:
    case kPaletteOptimalSortKey:
        CreateChildren();
        break;
    default:
        break;
    }
}

void CColorPalette::ResetPropertiesToDefaults()
{
    CRemember::ResetPropertiesToDefaults();
    CreateChildren();
}

void CColorPalette::SetupEditor(CEditSmart* editor)
{
    CRemember::SetupEditor(editor);
    // Open/Save, Up/Down, Help and Cancel.
    constexpr quint32 kPaletteEditorButtons = 0x8 | 0x10 | 0x80 | 0x100;
    if (editor)
        editor->SetButtonStates(kPaletteEditorButtons);
}

void CColorPalette::GeneratePalette(qint32 count, qint32 method)
{
    if (m_generating)
        return;
    m_generating = true;
    RemoveChildren(false);
    switch (method) {
    case kCubeRoot:
        CreateCubeColors(count);
        break;
    case kRainbow:
        CreateBaseListColors(count, kRainbowBase, true);
        break;
    case kHighContrast:
        CreateBaseListColors(count, kHighContrastBase, false);
        break;
    case kConstant:
        CreateNamedColors();
        break;
    default:
        break;
    }
    if (GetBoolProperty(kPaletteOptimalSortKey))
        SortColors();
    if (const CustomColorSink sink = CustomColorSinkSlot()) {
        const qint32 custom = std::min<qint32>(kCustomColors, GetChildCount());
        for (qint32 i = 0; i < custom; ++i)
            sink(i, GetColor(i) | kOpaque);
    }
    m_generating = false;
    NotifyChildrenChanged();
}

void CColorPalette::CreateCubeColors(qint32 count)
{
    const double x = std::exp(std::log(double(count)) / 3);
    const int n = std::max(2, int(x));
    const int step = std::max(1, 255 / (n - 1));
    const int start = step / 2;
    const quint32 background = GetUIntProperty(kPaletteBackgroundColorKey);
    const auto level = [&](int i) { return std::min(255, start + i * step); };
    for (int r = 0; r < n; ++r) {
        for (int g = 0; g < n; ++g) {
            for (int b = 0; b < n; ++b) {
                const quint32 color =
                    PackRgb(ContrastingColor(background, kOpaque | qRgb(level(r), level(g), level(b))));
                CColorPaletteItem* item = AppendItem(color, kNotifyPartnersOnly);
                item->SetComponentsFromColor();
                if (GetChildCount() >= count) {
                    SetIntProperty(kPaletteNumColorsKey, count, kNotifyWhenKeyNotifies);
                    return;
                }
            }
        }
    }
}

void CColorPalette::CreateBaseListColors(qint32 count, const quint32* base, bool contrast)
{
    const quint32 background = GetUIntProperty(kPaletteBackgroundColorKey);
    const auto add = [&](quint32 color) {
        AppendItem(contrast ? PackRgb(ContrastingColor(background, color)) : color, kNotifyWhenKeyNotifies);
        return GetChildCount() >= count;
    };
    for (int i = 0; i < 9; ++i) {
        if (add(base[i]))
            return;
    }
    // Further passes over the base list, each darker than the one before.
    const int k = (count - 9) / 9;
    const int g = k < 2 ? 3 : k + 2;
    for (int index = 0, pass = 1;; ++index) {
        if (index == 9) {
            index = 0;
            ++pass;
        }
        const auto darker = [&](int shift) {
            const int c = int((base[index] >> shift) & 0xFF);
            return quint32(std::max(0, c - (pass * c) / g)) << shift;
        };
        if (add(darker(16) | darker(8) | darker(0)))
            return;
    }
}

void CColorPalette::CreateNamedColors()
{
    for (const NamedColor& named : kNamedColors) {
        CColorPaletteItem* item =
            AppendItem(kOpaque | qRgb(named.red, named.green, named.blue), kNotifyWhenKeyNotifies);
        item->SetIntProperty(CColorPaletteItem::kRedColorKey, named.red, kNotifyWhenKeyNotifies);
        item->SetIntProperty(CColorPaletteItem::kGreenColorKey, named.green, kNotifyWhenKeyNotifies);
        item->SetIntProperty(CColorPaletteItem::kBlueColorKey, named.blue, kNotifyWhenKeyNotifies);
        item->SetStringProperty(kUserNameKey, QString::fromLatin1(named.name), kNotifyWhenKeyNotifies);
    }
}

void CColorPalette::SortColors()
{
    struct Entry
    {
        quint32 color;
        QString name;
    };
    const qint32 count = GetChildCount();
    std::vector<Entry> list;
    list.reserve(std::size_t(count) + 2);
    list.push_back({0xFF000000u, QStringLiteral("Black")});
    list.push_back({0xFFFFFFFFu, QStringLiteral("White")});
    for (qint32 i = 0; i < count; ++i) {
        const CColorPaletteItem* item = GetItem(i);
        list.push_back({item ? item->GetUIntProperty(kColorKey) : 0u,
                        item ? item->GetStringProperty(kUserNameKey) : QString()});
    }
    // Every position from 2 on takes, among the colours not yet placed, the one farthest from all
    // placed before it (the product of the distances); the first largest wins, and a colour at
    // distance 0 from a placed one is never preferred.
    const std::size_t last = std::min<std::size_t>(std::size_t(kCustomColors) + 2, std::size_t(count));
    for (std::size_t p = 2; p <= last && p < list.size(); ++p) {
        double bestProduct = 0;
        std::size_t best = p;
        for (std::size_t c = p; c < list.size(); ++c) {
            double product = 1;
            for (std::size_t q = 0; q < p; ++q)
                product *= WeightedColorDistance(list[q].color, list[c].color);
            if (product > bestProduct) {
                bestProduct = product;
                best = c;
            }
        }
        std::swap(list[p], list[best]);
    }
    // Every item takes its colour and name in the new order, so no colour is lost.
    for (qint32 i = 0; i < count; ++i) {
        CColorPaletteItem* item = GetItem(i);
        if (!item)
            continue;
        const Entry& entry = list[std::size_t(i) + 2];
        item->SetUIntProperty(kColorKey, entry.color | kOpaque, kNotifyWhenKeyNotifies);
        item->SetStringProperty(kUserNameKey, entry.name, kNotifyWhenKeyNotifies);
    }
}

quint32 CColorPalette::GetColor(qint32 index) const
{
    const qint32 count = GetChildCount();
    if (index < 0 || count == 0)
        return 0;
    const CColorPaletteItem* item = GetItem(index % count);
    return item ? item->GetUIntProperty(kColorKey) : 0;
}

quint32 CColorPalette::GetNextColor()
{
    const qint32 count = GetChildCount();
    if (count == 0)
        return 0;
    if (m_nextColor >= count || m_nextColor < 0)
        m_nextColor = 0;
    return GetColor(m_nextColor++);
}

// --- Colour utilities ---------------------------------------------------------------------------

double CColorPalette::ColorDistance(quint32 a, quint32 b)
{
    const Fractions fa = FractionsOf(a);
    const Fractions fb = FractionsOf(b);
    const double sum = double(std::fabs(fa.red - fb.red)) + double(std::fabs(fa.green - fb.green))
                       + double(std::fabs(fa.blue - fb.blue));
    return sum / 3;
}

double CColorPalette::WeightedColorDistance(quint32 a, quint32 b) const
{
    const Fractions fa = FractionsOf(a);
    const Fractions fb = FractionsOf(b);
    const double wr = GetDoubleProperty(kPaletteRedColorWeightKey) * std::fabs(fa.red - fb.red);
    const double wg = GetDoubleProperty(kPaletteGreenColorWeightKey) * std::fabs(fa.green - fb.green);
    const double wb = GetDoubleProperty(kPaletteBlueColorWeightKey) * std::fabs(fa.blue - fb.blue);
    const double rg = GetDoubleProperty(kPaletteOverlapRedGreenKey);
    const double rb = GetDoubleProperty(kPaletteOverlapRedBlueKey);
    const double gb = GetDoubleProperty(kPaletteOverlapGreenBlueKey);
    const double red = wr - rg * wg - rb * wb;
    const double green = wg - rg * wr - gb * wb;
    const double blue = wb - rb * wr - gb * wg;
    return (std::max(red, 0.0) + std::max(green, 0.0) + std::max(blue, 0.0)) / 3;
}

quint32 CColorPalette::InvertColor(quint32 color)
{
    const QColor c = QColor::fromRgba(QRgb(color));
    return QColor::fromRgbF(1 - c.redF(), 1 - c.greenF(), 1 - c.blueF(), c.alphaF()).rgba();
}

quint32 CColorPalette::ContrastingColor(quint32 reference, quint32 color) const
{
    const quint32 inverse = InvertColor(color);
    return WeightedColorDistance(reference, color) >= WeightedColorDistance(reference, inverse) ? color : inverse;
}

quint32 CColorPalette::MoreDistantColor(quint32 reference, quint32 a, quint32 b)
{
    return ColorDistance(reference, a) >= ColorDistance(reference, b) ? a : b;
}

quint32 CColorPalette::InterpolateColor(quint32 a, quint32 b, double t)
{
    return zv::InterpolateColor(QRgb(a), QRgb(b), t);
}

QColor CColorPalette::RainbowColor(double t, bool full)
{
    return zv::RainbowColor(t, full);
}

quint32 CColorPalette::PackRgb(quint32 color)
{
    return color & 0x00FFFFFFu;
}

quint32 CColorPalette::SampleImageBilinear(const QImage& image, double x, double y)
{
    return zv::SampleImageBilinear(image, x, y);
}

QPointF CColorPalette::ResampleImageBilinear(const QImage& source, QImage& destination)
{
    return zv::ResampleImageBilinear(source, destination);
}

// --- Identity -----------------------------------------------------------------------------------

QString CColorPalette::GetDescription()
{
    return tr("This dialog allows properties of the color palette to be edited. The palette contains a set of "
              "colors that are used by the application.  ");
}

quint16 CColorPalette::GetClassVersion() const
{
    return 0;
}

QPixmap CColorPalette::GetClassIcon()
{
    return zv::ClassIcon<CColorPalette>();
}

QString CColorPalette::GetSourceFileName()
{
    return QStringLiteral("ColorPalette");
}
