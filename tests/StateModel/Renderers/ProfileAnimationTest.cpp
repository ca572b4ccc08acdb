// The profile animation ("Animate") of the expression-profile graph: the two state markers, the
// region animations by phase, colour, maximum and placement, and the marker rows.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Renderers/RendererFixture.h"
#include "StateModel/Renderers/ZV_PlotCTParamAnimation.h"

#include <gtest/gtest.h>

namespace {

using ParamAnimation = CZV_PlotCTParamAnimation;
constexpr qint64 kMarkerWidgetMessage = zv::CommandBaseOf(zv::ClassIdOf("CMarkerWidget"));

struct Animated : renderertest::ProfileGraph
{
    ParamAnimation* plot = nullptr;
    Animated()
    {
        plot = PlotNamed<ParamAnimation>(QStringLiteral("Animate"));
    }
    void MoveMarker(const QString& name, double position)
    {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Marker Name"), name);
        packet.SetArg(QStringLiteral("Marker Position"), position);
        f.cellType->ProcessMessage(nullptr, kMarkerWidgetMessage, 0, &packet);
    }
    // A record animating the events whose column value equals the value given.
    void AddRecord(const QString& name, qint32 column, qint64 value, quint32 color)
    {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Animate On"), true);
        packet.SetArg(QStringLiteral("Animate Name"), name);
        packet.SetArg(QStringLiteral("Animate Group ID"), f.model.packet->GetTransformedIndex());
        packet.SetArg(QStringLiteral("Group Type"), 3);
        packet.SetArg(QStringLiteral("Animation Column"), column);
        packet.SetArg(QStringLiteral("Animation Value"), value);
        packet.SetArg(QStringLiteral("Animate Color"), color);
        f.cellType->AnimateProgression(&packet);
    }
    static int Dots(const CPaintRecord& record)
    {
        int n = 0;
        for (const auto& path : record.paths)
            n += int(path.path.toSubpathPolygons().size());
        return n;
    }
    CPaintRecord Frame() { return Record([&](QPainter* p) { plot->Paint(p); }); }
};

}  // namespace

TEST(ProfileAnimation, IsTheAnimatedLayerOfTheProfileGraph)
{
    Animated a;
    ASSERT_NE(a.plot, nullptr);
    EXPECT_TRUE(a.plot->IsAnimated());
    EXPECT_EQ(a.plot->GetAnimationPhase(), 0) << "no tick yet";
}

TEST(ProfileAnimation, MarkerRowsAndDotColours)
{
    struct Case
    {
        qint32 low, high, rows;
        bool drawn;
        qint32 r1, r2;
    };
    const Case cases[] = {{10, 20, 20, true, 2, 4}, {10, 100, 20, true, 2, 19}, {0, 100, 20, false, 0, 0},
                          {0, 50, 100, true, 0, 50}, {30, 100, 0, false, 0, 0}};
    for (const Case& c : cases) {
        qint32 r1 = -1, r2 = -1;
        EXPECT_EQ(ParamAnimation::MarkerRows(c.low, c.high, c.rows, r1, r2), c.drawn) << c.low << "/" << c.high;
        if (c.drawn) {
            EXPECT_EQ(r1, c.r1);
            EXPECT_EQ(r2, c.r2);
        }
    }
    EXPECT_EQ(ParamAnimation::DotColor(Qt::black, false), QColor(Qt::white));
    EXPECT_EQ(ParamAnimation::DotColor(Qt::black, true), QColor(Qt::black));
    EXPECT_EQ(ParamAnimation::DotColor(Qt::red, false), QColor(Qt::black));
    EXPECT_EQ(ParamAnimation::DotColor(Qt::red, true), QColor(Qt::red));
}

TEST(ProfileAnimation, MarkersAppearOnceMovedAndReachTheProfile)
{
    Animated a;
    ASSERT_NE(a.plot, nullptr);
    EXPECT_TRUE(a.Frame().lines.empty()) << "both markers at their start positions";
    a.MoveMarker(QStringLiteral("Low SI"), 10);
    a.MoveMarker(QStringLiteral("High SI"), 60);
    const CPaintRecord record = a.Frame();
    ASSERT_EQ(record.lines.size(), 2u);
    EXPECT_NEAR(record.lines[0].line.x1(), a.X(10), 1.0);
    EXPECT_NEAR(record.lines[1].line.x1(), a.X(60), 1.0);
    EXPECT_NEAR(record.lines[0].line.y1(), a.Y(0), 1.0);
    EXPECT_LT(record.lines[1].line.y2(), record.lines[1].line.y1()) << "up to the profile's mean";
    a.plot->SetBoolProperty(ParamAnimation::kEnableKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(a.Frame().lines.empty());
}

TEST(ProfileAnimation, RegionDotsBlinkWithThePhase)
{
    Animated a;
    ASSERT_NE(a.plot, nullptr);
    const qint32 ids = a.f.Column(QStringLiteral("CellType IDs"));
    a.AddRecord(QStringLiteral("Region"), ids, a.f.cellType->GetID(), 0xFF000000u);
    a.plot->SetIntProperty(ParamAnimation::kMaxDotsKey, 50, CPropertyManager::kSilent);

    a.plot->SetAnimationPhase(ParamAnimation::kOn);
    const CPaintRecord on = a.Frame();
    EXPECT_EQ(Animated::Dots(on), 50) << "at most PlotAnimationGraphMaxDots dots";
    ASSERT_FALSE(on.paths.empty());
    EXPECT_EQ(on.paths.front().brush.color(), QColor(Qt::black));

    a.plot->SetAnimationPhase(4098);
    const CPaintRecord off = a.Frame();
    ASSERT_FALSE(off.paths.empty());
    EXPECT_EQ(off.paths.front().brush.color(), QColor(Qt::white)) << "black blinks with white";

    a.plot->SetAnimationPhase(0);
    EXPECT_EQ(a.Frame().paths.front().brush.color(), QColor(Qt::white)) << "before the first tick: off colour";

    a.plot->SetAnimationPhase(ParamAnimation::kStopped);
    EXPECT_TRUE(a.Frame().paths.empty()) << "a stopped animation draws only the markers";

    a.plot->SetAnimationPhase(ParamAnimation::kOn);
    a.plot->SetIntProperty(ParamAnimation::kMaxDotsKey, 0, CPropertyManager::kSilent);
    EXPECT_TRUE(a.Frame().paths.empty());
}

TEST(ProfileAnimation, UnclassifiedEventsAreSpreadAlongTheStates)
{
    Animated a;
    ASSERT_NE(a.plot, nullptr);
    const qint32 ids = a.f.Column(QStringLiteral("CellType IDs"));
    a.AddRecord(QStringLiteral("Waste"), ids, 0, 0xFFFF0000u);
    a.plot->SetAnimationPhase(ParamAnimation::kOn);
    a.plot->SetIntProperty(ParamAnimation::kMaxDotsKey, 1, CPropertyManager::kSilent);
    const CPaintRecord one = a.Frame();
    ASSERT_EQ(Animated::Dots(one), 1);
    CTransformation* x = a.canvas->GetXTransform().AcquireTransformation();
    const double end = x->TransformedToScale2(x->maxTransform);
    a.canvas->GetXTransform().ReleaseTransformation();
    EXPECT_NEAR(one.paths.front().path.boundingRect().center().x(), end, 1.0) << "one event sits at the end";
    EXPECT_EQ(one.paths.front().brush.color(), QColor(Qt::red));
}
