// The region label: its text from the Show keys and the information units, its names, the move
// handle and LabelOffset, and its stronger frame while selected.

#include "CanvasTestTree.h"
#include "InformedRoot.h"

#include "Graphics/Graphs/CDrag2PRegion.h"
#include "Graphics/Graphs/CDrag2PRegionShapes.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Transforms/CTransformation.h"
#include "Information/CInfoSection.h"
#include "support/PreferencesFixture.h"

#include <gtest/gtest.h>

#include <QtGui/QValidator>

using Label = CDragRegionLabel;
using R2 = CDrag2PRegion;
using K = CCanvasWidget;
constexpr auto kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

namespace {

// A label with statistics: the section "R1" holds the four units the label is told about.
struct CStatisticsTree
{
    CStatisticsTree()
    {
        CInfoSection* section = root.information->FindOrCreateSection(QStringLiteral("R1"));
        section->SetInformation(QStringLiteral("Events"), 1234, QStringLiteral("R1"), QString());
        section->SetInformation(QStringLiteral("Percent"), 12.3456, QStringLiteral("R1"), QString());
        section->SetInformation(QStringLiteral("PercentTotal"), 5.5, QStringLiteral("R1"), QString());
        section->SetInformation(QStringLiteral("PercentUnclassified"), 0.25, QStringLiteral("R1"), QString());
        label = new Label(QStringLiteral("R1"), QStringLiteral("R1_Label"), QString());
        root.AddChild(label);
        label->EventsUnitName = QStringLiteral("Events");
        label->PercentUnitName = QStringLiteral("Percent");
        label->PercentTotalUnitName = QStringLiteral("PercentTotal");
        label->PercentUnclassifiedUnitName = QStringLiteral("PercentUnclassified");
    }

    QString TextWith(std::initializer_list<std::pair<qint32, bool>> shows)
    {
        for (const auto& [key, on] : shows)
            label->SetBoolProperty(key, on, CPropertyManager::kSilent);
        label->UpdateText();
        return label->GetStringProperty(Label::kLabelTextKey);
    }

    zvtest::CInformedRoot root;
    Label* label = nullptr;
};

}  // namespace

TEST(DragRegionLabel, TextFromTheShowKeysAndTheStatistics)
{
    CStatisticsTree tree;
    Label* label = tree.label;
    label->SetStringProperty(Label::kRegionAliasKey, QStringLiteral("Lymphocytes"), CPropertyManager::kSilent);
    struct Case
    {
        const char* what;
        bool name, alias, counts, percent, total, unclassified;
        QString text;
    };
    const Case cases[] = {
        {"all off shows the name", false, false, false, false, false, false, "R1"},
        {"the alias alone", false, true, false, false, false, false, "Lymphocytes"},
        {"name and statistics", true, true, true, true, true, false, "R1: Lymphocytes 1234 12.35% 5.50%T"},
        {"with the unclassified percent", true, true, true, true, true, true,
         "R1: Lymphocytes 1234 12.35% 5.50%T 0.25%UnClass"},
        {"count alone", false, false, true, false, false, false, " 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tree.TextWith({{Label::kShowRegionNameKey, c.name},
                                 {Label::kShowRegionAliasKey, c.alias},
                                 {Label::kShowRegionCountsKey, c.counts},
                                 {Label::kShowRegionPercentKey, c.percent},
                                 {Label::kShowRegionPercentTotalKey, c.total},
                                 {Label::kShowRegionPercentUnclassifiedsKey, c.unclassified}}),
                  c.text);
    }

    // Name and an empty alias: the name and the separator.
    label->SetStringProperty(Label::kRegionAliasKey, QString(), CPropertyManager::kSilent);
    EXPECT_EQ(tree.TextWith({{Label::kShowRegionNameKey, true},
                             {Label::kShowRegionAliasKey, true},
                             {Label::kShowRegionCountsKey, false},
                             {Label::kShowRegionPercentKey, false},
                             {Label::kShowRegionPercentTotalKey, false},
                             {Label::kShowRegionPercentUnclassifiedsKey, false}}),
              QStringLiteral("R1: "));

    // No decimals: no decimal point; a change of the digits rebuilds the text by itself.
    label->SetBoolProperty(Label::kShowRegionPercentKey, true, CPropertyManager::kSilent);
    label->SetIntProperty(Label::kRegionDecimalDigitsKey, 0, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(label->GetStringProperty(Label::kLabelTextKey), QStringLiteral("R1:  12%"));
    const QValidator* digits = CPropertyManager::FindPropertyDescriptor(Label::kRegionDecimalDigitsKey)->GetValidator();
    ASSERT_NE(digits, nullptr);
    QString seven = QStringLiteral("7");
    QString six = QStringLiteral("6");
    int at = 0;
    EXPECT_NE(digits->validate(seven, at), QValidator::Acceptable);
    EXPECT_EQ(digits->validate(six, at), QValidator::Acceptable);

    // A missing unit or an empty unit name leaves the statistic out.
    label->EventsUnitName = QStringLiteral("NoSuchUnit");
    label->PercentUnitName.clear();
    EXPECT_EQ(tree.TextWith({{Label::kShowRegionNameKey, true},
                             {Label::kShowRegionAliasKey, false},
                             {Label::kShowRegionCountsKey, true},
                             {Label::kShowRegionPercentKey, true}}),
              QStringLiteral("R1"));
}

TEST(DragRegionLabel, SizeFollowsTheText)
{
    CStatisticsTree tree;
    const double shortWidth = [&] {
        tree.TextWith({{Label::kShowRegionCountsKey, false}, {Label::kShowRegionPercentKey, false},
                       {Label::kShowRegionPercentTotalKey, false}});
        return tree.label->GetObjectRect().width();
    }();
    tree.TextWith({{Label::kShowRegionCountsKey, true}, {Label::kShowRegionPercentKey, true}});
    const double longWidth = tree.label->GetObjectRect().width();
    EXPECT_GT(longWidth, shortWidth + 20);
    // Room for the move handle beside the text.
    EXPECT_GT(shortWidth, tree.label->GetIntProperty(Label::kControlSizeKey));
}

TEST(DragRegionLabel, NamesComeFromTheLabelName)
{
    struct Case
    {
        const char* name;
        const char* region;
        const char* user;
    };
    for (const Case c : {Case{"R3_Label", "R3", "R3 Label"}, Case{"Gate", "Gate", "Gate Label"}}) {
        SCOPED_TRACE(c.name);
        zvtest::CInformedRoot root;
        auto* label = new Label(QStringLiteral("x"), QString::fromLatin1(c.name), QString());
        root.AddChild(label);
        EXPECT_EQ(label->GetStringProperty(Label::kRegionNameKey), QString::fromLatin1(c.region));
        EXPECT_EQ(label->GetStringProperty(Label::kUserNameKey), QString::fromLatin1(c.user));
    }
    zvtest::CInformedRoot root;
    root.AddChild(new Label(QStringLiteral("R1"), QStringLiteral("R1_Label"), QString()));
    Label another;
    EXPECT_EQ(another.MakeUniqueName(&root), QStringLiteral("R2_Label"));
}

TEST(DragRegionLabel, DefaultsAndTheMoveHandle)
{
    Label label(QStringLiteral("R1"), QStringLiteral("R1_Label"), QString());
    EXPECT_EQ(label.GetPointFProperty(Label::kLabelOffsetKey), QPointF(10, -25));
    EXPECT_EQ(label.GetStringProperty(Label::kRegionNameKey), QStringLiteral("R1"));
    EXPECT_EQ(label.GetIntProperty(Label::kPcntTransparencyKey), 50);
    EXPECT_FALSE(label.GetBoolProperty(Label::kEnableSizingKey));
    EXPECT_FALSE(label.GetBoolProperty(Label::kEnableRotatingKey));
    EXPECT_FALSE(label.IsCopyable());
    EXPECT_EQ(label.GetMinimumVisiblePercentage(), 100);
    // Only the move handle shows, at the middle of the left edge.
    int shown = 0;
    for (const CControlHandle& handle : label.GetControlHandles())
        shown += handle.visible ? 1 : 0;
    EXPECT_EQ(shown, 1);
    const CControlHandle* move = label.GetControlHandle(Label::kMoveHandle);
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->visible);
    const QRectF r = label.GetObjectRect();
    EXPECT_EQ(move->rect.center(), QPointF(std::trunc(r.x()), std::trunc(r.y() + r.height() / 2)));
}

TEST(DragRegionLabel, MoveHandleDragKeepsTheOffsetFromTheRegion)
{
    zvtest::CCanvasTree tree(QSize(500, 400));
    tree.canvas->SetIntProperty(K::kGridSnapOnKey, 0, kNotify);
    auto* region = new R2(QStringLiteral("R1"), R2::kRectangleShape, QString());
    QList<QPointF> outline;
    zv::regions::RectangleToPolygon(QRect(100, 100, 150, 80), 8, outline);
    region->SetObjectPoints(outline);
    tree.canvas->AddDragWidget(region, false);
    auto* label = dynamic_cast<Label*>(region->GetLinkedDragWidget());
    ASSERT_NE(label, nullptr);
    const QPointF before = label->GetDisplayedRect().topLeft();
    label->ResizeWithHandle(Label::kMoveHandle, QPointF(30, 200));
    const QPointF after = label->GetDisplayedRect().topLeft();
    EXPECT_EQ(after, before + QPointF(30, 200));
    EXPECT_EQ(label->GetPointFProperty(Label::kLabelOffsetKey), after - QPointF(100, 100));
    // Other handle types do not move it.
    label->ResizeWithHandle(Label::kMoveHandle + 1, QPointF(30, 0));
    EXPECT_EQ(label->GetDisplayedRect().topLeft(), after);

    // A label without a region keeps its offset.
    Label alone(QStringLiteral("R7"), QStringLiteral("R7_Label"), QString());
    alone.ResizeWithHandle(Label::kMoveHandle, QPointF(5, 5));
    EXPECT_EQ(alone.GetPointFProperty(Label::kLabelOffsetKey), QPointF(10, -25));
}

TEST(DragRegionLabel, SelectedLabelDrawsAStrongerFrameAndKeepsItsKeys)
{
    Label label(QStringLiteral("R1"), QStringLiteral("R1_Label"), QString());
    label.SetObjectPoints({{0, 0}, {60, 0}, {60, 20}, {0, 20}});
    label.SetUIntProperty(Label::kPenColorKey, 0xffff0000u, CPropertyManager::kSilent);
    const auto frameAt = [&](const QPoint& p) {
        QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        label.DrawObject(&painter);
        return QColor(image.pixel(p));
    };
    EXPECT_NE(frameAt({30, 0}).rgb() & 0xffffff, 0xff0000u) << "no frame while not selected";
    label.SetBoolProperty(Label::kSelectedKey, true, CPropertyManager::kSilent);
    EXPECT_GT(frameAt({30, 0}).red(), 200);
    EXPECT_LT(frameAt({30, 0}).green(), 60);
    EXPECT_EQ(label.GetIntProperty(Label::kPenStyleKey), 0);
    EXPECT_EQ(label.GetIntProperty(Label::kPenWidthKey), 0);
}

TEST(DragRegionLabel, MovesAlongXToAValueOfTheCanvasTransform)
{
    zvtest::CCanvasTree tree(QSize(500, 400));
    tree.canvas->SetIntProperty(K::kGridSnapOnKey, 0, kNotify);
    tree.canvas->SetXTransform(nullptr);
    auto* label = new Label(QStringLiteral("R1"), QStringLiteral("R1_Label"), QString());
    label->SetObjectPoints({{40, 60}, {120, 60}, {120, 80}, {40, 80}});
    tree.canvas->AddDragWidget(label, false);
    const QRectF before = label->GetDisplayedRect();
    // The value whose pixel is 123 on the canvas's X transform.
    CTransformation* x = tree.canvas->GetXTransform().AcquireTransformation();
    ASSERT_NE(x, nullptr);
    const double value = x->ScaleToTransformed(123);
    tree.canvas->GetXTransform().ReleaseTransformation();
    label->MoveToTransformedPosition(value);
    EXPECT_NEAR(label->GetDisplayedOutline().first().x(), 123, 1e-9);
    EXPECT_EQ(label->GetDisplayedRect().y(), before.y());
    EXPECT_NEAR(label->GetDisplayedRect().width(), before.width(), 1e-9);

    // Without a canvas nothing moves.
    Label loose(QStringLiteral("R2"), QStringLiteral("R2_Label"), QString());
    const QList<QPointF> kept = loose.GetDisplayedOutline();
    loose.MoveToTransformedPosition(value);
    EXPECT_EQ(loose.GetDisplayedOutline(), kept);
}

// The region labels' preferences share the font and text colour keys with every plain label (the
// page's header labels among them); made, or edited in the preferences, they leave the plain
// labels' font and colour as they were.
TEST(DragRegionLabel, ItsPreferencesLeaveThePlainLabelsFontAndColourAlone)
{
    preftest::CPreferencesFixture prefs{{Label::kShowRegionNameKey, Label::kShowRegionAliasKey,
                                         Label::kShowRegionCountsKey, Label::kShowRegionPercentKey,
                                         Label::kShowRegionPercentTotalKey, Label::kShowRegionPercentUnclassifiedsKey,
                                         Label::kRegionDecimalDigitsKey, Label::kLabelColorKey, Label::kLabelFontKey,
                                         Label::kPcntTransparencyKey, R2::kRegionPenWidthKey, R2::kRegionPenColorKey}};
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    prefs.root->AddChild(canvas);
    const auto plainLabel = [&](const QString& name) {
        auto* label = new CDragLabel(QStringLiteral("Acute leukaemia tube 1"), name, QString());
        label->SetObjectPoints({{300, 20}, {500, 20}, {500, 50}, {300, 50}});
        canvas->AddDragWidget(label, false);
        return label;
    };
    CDragLabel* before = plainLabel(QStringLiteral("Version Label"));
    const QFont font = before->GetFontProperty(CDragLabel::kLabelFontKey);
    const QString fontText = font.toString();
    const quint32 colour = before->GetUIntProperty(CDragLabel::kLabelColorKey);
    const int pixels = before->GetDrawnFont(96).pixelSize();
    ASSERT_EQ(font.pointSize(), 12);

    // A region with its label: the label, in a smaller font, registers its preferences.
    QList<QPointF> outline;
    zv::regions::RectangleToPolygon(QRect(50, 50, 100, 100), 8, outline);
    auto* region = new R2(QStringLiteral("R1"), R2::kCustom, QString());
    region->SetObjectPoints(outline);
    canvas->AddDragWidget(region, false);
    auto* regionLabel = dynamic_cast<Label*>(region->GetLinkedDragWidget());
    ASSERT_NE(regionLabel, nullptr);
    CConfigurationSection* section = prefs.Section(QStringLiteral("Regions"));
    ASSERT_NE(section, nullptr);
    ASSERT_NE(section->FindPropertyItem(Label::kLabelFontKey), nullptr);
    ASSERT_NE(regionLabel->GetFontProperty(Label::kLabelFontKey).pointSize(), font.pointSize());

    CDragLabel* made = plainLabel(QStringLiteral("Protocol Label"));
    EXPECT_EQ(made->GetFontProperty(CDragLabel::kLabelFontKey).toString(), fontText);
    EXPECT_EQ(made->GetDrawnFont(96).pixelSize(), pixels);

    // The preferences edited: the region labels take the new font and colour, the plain ones keep theirs.
    const QFont chosen(QStringLiteral("Arial"), 20);
    section->SetFontProperty(Label::kLabelFontKey, chosen, CPropertyManager::kNotifyAlways);
    section->SetUIntProperty(Label::kLabelColorKey, 0xff2040c0u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(regionLabel->GetFontProperty(Label::kLabelFontKey).toString(), chosen.toString());
    EXPECT_EQ(regionLabel->GetUIntProperty(Label::kLabelColorKey), 0xff2040c0u);
    CDragLabel* later = plainLabel(QStringLiteral("Later Label"));
    for (CDragLabel* label : {before, made, later}) {
        SCOPED_TRACE(qPrintable(label->GetName()));
        EXPECT_EQ(label->GetFontProperty(CDragLabel::kLabelFontKey).toString(), fontText);
        EXPECT_EQ(label->GetUIntProperty(CDragLabel::kLabelColorKey), colour);
        // What a save stores for the label is its own font, not the region labels' preference.
        label->StoreEffectiveValues();
        EXPECT_EQ(label->GetFontProperty(CDragLabel::kLabelFontKey).toString(), fontText);
    }
}
