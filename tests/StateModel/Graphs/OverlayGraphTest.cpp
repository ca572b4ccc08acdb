// The overlay graph and its option set: curves kept in step with the profiles, notifications,
// tools, menu, user name, axes, the timed animation, "Separate EPs", the label slots and tables,
// stage labels and boundaries, the smoothing window, auto zoom, option changes and the key tables.

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Graphs/ZV_OverlayAllPlots.h"
#include "StateModel/Graphs/ZV_OverlayParamGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotParamGraphOverlay.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QAction>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

using modelgraphtest::ModelGraphFixture;
using OverlayOptions = CZV_OverlayAllPlots;
using Curve = CZV_PlotParamGraphOverlay;

class CCountingOverlayGraph : public CZV_OverlayParamGraph
{
public:
    CCountingOverlayGraph() : CZV_OverlayParamGraph(nullptr, QStringLiteral("Overlay Graph"), QString()) {}
    void RefreshPlotData() override
    {
        ++prepares;
        CZV_OverlayParamGraph::RefreshPlotData();
    }
    void ProcessPlotEvents() override
    {
        ++events;
        CZV_OverlayParamGraph::ProcessPlotEvents();
    }
    void FinishPlotData() override
    {
        ++finishes;
        CZV_OverlayParamGraph::FinishPlotData();
    }
    void Reset() { prepares = events = finishes = 0; }
    int prepares = 0, events = 0, finishes = 0;
};

struct Overlay
{
    ModelGraphFixture f;
    CCountingOverlayGraph* graph = nullptr;
    OverlayOptions* options = nullptr;
    Overlay() : f(2000)
    {
        graph = f.Host(new CCountingOverlayGraph);
        options = graph->GetOverlayOptions();
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        graph->Reset();
    }
    Curve* CurveAt(int i) const { return graph->CurveAt(i); }
    QStringList CurveNames() const
    {
        QStringList names;
        for (qint32 i = 0; i < options->GetChildCount(); ++i)
            names << options->GetChildAt(i)->GetName();
        return names;
    }
    // The indices of the enabled curves.
    QList<int> Shown() const
    {
        QList<int> shown;
        for (qint32 i = 0; i < options->GetChildCount(); ++i)
            if (CurveAt(i) && CurveAt(i)->GetBoolProperty(Curve::kEnableKey))
                shown << i;
        return shown;
    }
    CPaintRecord Record(void (OverlayOptions::*layer)(QPainter*))
    {
        CRecordingPaintDevice device(QSize(600, 400));
        QPainter painter(&device);
        graph->GetPlotsWidget()->UpdateDataAreaTransforms();
        (options->*layer)(&painter);
        painter.end();
        return device.engine.record;
    }
};

}  // namespace

TEST(OverlayGraph, OneCurvePerProfileInProfileOrderMovedNotRemade)
{
    Overlay o;
    ASSERT_NE(o.options, nullptr);
    EXPECT_EQ(o.CurveNames(), (QStringList{"FL1", "FL2", "FL3"}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(o.CurveAt(i), nullptr);
        EXPECT_EQ(o.CurveAt(i)->GetProfile(), o.f.profiles[i]);
        EXPECT_EQ(o.CurveAt(i)->GetIntProperty(Curve::kShowDataTypeKey), 5) << "a new curve uses the default";
        EXPECT_EQ(o.CurveAt(i)->GetDoubleProperty(Curve::kWidthFactorKey), 0.0);
        EXPECT_EQ(o.CurveAt(i)->GetUIntProperty(Curve::kParameterColorKey),
                  o.f.profiles[i]->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey));
    }
    Curve* third = o.CurveAt(2);
    third->SetDoubleProperty(Curve::kOffsetKey, 4.0, CPropertyManager::kSilent);
    o.f.cellType->GetAllCellTypeParameters()->MoveChildToIndex(o.f.profiles[2], 0);
    o.graph->RefreshPlotData();
    QStringList profileOrder;
    for (const CZV_CellTypeParameter* profile : o.f.cellType->GetProfiles())
        profileOrder << profile->GetName();
    EXPECT_EQ(profileOrder.first(), QStringLiteral("FL3"));
    EXPECT_EQ(o.CurveNames(), profileOrder);
    EXPECT_EQ(o.CurveAt(0), third) << "moved, not made again";
    EXPECT_EQ(third->GetDoubleProperty(Curve::kOffsetKey), 4.0) << "with its own options";
}

TEST(OverlayGraph, RenameOfAMeasurementWithoutCurveStillRefreshes)
{
    Overlay o;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Arg1"), QStringLiteral("NoSuchMeasurement"));
    packet.SetArg(QStringLiteral("Arg2"), QStringLiteral("Renamed"));
    EXPECT_TRUE(o.graph->OnNotify(nullptr, CZV_OverlayParamGraph::MODEL_NOTIFICATION,
                                  CZV_OverlayParamGraph::kMeasurementRenamed, &packet));
    EXPECT_EQ(o.CurveNames(), (QStringList{"FL1", "FL2", "FL3"}));
    EXPECT_EQ(o.graph->prepares, 1);
    EXPECT_EQ(o.graph->events, 1);
    EXPECT_EQ(o.graph->finishes, 1);
    o.graph->Reset();
    EXPECT_TRUE(o.graph->OnNotify(nullptr, CZV_OverlayParamGraph::MODEL_NOTIFICATION, CZV_OverlayParamGraph::kEventPass,
                                  nullptr));
    EXPECT_EQ(o.graph->prepares + o.graph->finishes, 0);
    EXPECT_EQ(o.graph->events, 1);
}

TEST(OverlayGraph, ToolsMenuUserNameAndAxes)
{
    Overlay o;
    QStringList tools;
    QMap<QString, QString> tips;
    for (CCanvasActionMode* mode : o.graph->GetPlotsWidget()->GetActionModes()) {
        tools << mode->GetName();
        tips[mode->GetName()] = mode->toolTip();
    }
    for (const char* name : {"Edit Graphics", "ToggleAnimation", "PauseAnimation"})
        EXPECT_TRUE(tools.contains(QString::fromLatin1(name))) << name;
    EXPECT_EQ(tips["ToggleAnimation"], QStringLiteral("Animation"));
    EXPECT_EQ(tips["PauseAnimation"], QStringLiteral("Pause/Continue animation"));

    o.options->SetBoolProperty(OverlayOptions::kShowEnabledParametersOnlyKey, true, CPropertyManager::kSilent);
    o.graph->CreateContextMenuActions(0);
    QStringList texts;
    QAction* modelled = nullptr;
    for (QAction* action : o.graph->GetMenuActions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->text() == QStringLiteral("Modeled Measurements Only"))
            modelled = action;
    }
    EXPECT_EQ(texts, (QStringList{"Edit Graphics...", "Edit Frame...", "-", "Copy", "Save...", "-",
                                  "Modeled Measurements Only", "-", "Separate EPs", "Reset EP Separation"}));
    ASSERT_NE(modelled, nullptr);
    EXPECT_TRUE(modelled->isCheckable());
    EXPECT_TRUE(modelled->isChecked());
    modelled->trigger();
    EXPECT_FALSE(o.options->GetBoolProperty(OverlayOptions::kShowEnabledParametersOnlyKey)) << "the menu writes the option";

    o.graph->UpdateUserName();
    const QString name = o.graph->GetStringProperty(CDumbObject::kUserNameKey);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Blasts_ID"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral("_Overlay"))) << name.toStdString();
    EXPECT_EQ(o.graph->GetParentObject()->GetStringProperty(CDumbObject::kUserNameKey), name);

    o.graph->RescaleAxes();
    EXPECT_EQ(o.graph->GetYAxisArea()->GetStringProperty(CAxisWidget::kAxisLabelKey), QStringLiteral("%Relative Intensity"));
    CSmartTransform& y = o.graph->GetPlotsWidget()->GetYTransform();
    EXPECT_DOUBLE_EQ(y.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 100.0);
    EXPECT_DOUBLE_EQ(o.graph->GetPlotsWidget()->GetXTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey),
                     o.f.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey));
}

TEST(OverlayGraph, AnimationStepsByDelayOneAtATimeOrCumulative)
{
    struct Case
    {
        bool oneAtATime;
        QList<QList<int>> shown;  // after ticks 2, 4, 6, 8
    };
    const Case cases[] = {{true, {{0}, {1}, {2}, {0}}}, {false, {{0}, {0, 1}, {0, 1, 2}, {0}}}};
    for (const Case& c : cases) {
        Overlay o;
        o.options->SetIntProperty(OverlayOptions::kAnimationDelayKey, 2, CPropertyManager::kSilent);
        o.options->SetBoolProperty(OverlayOptions::kOneAtATimeKey, c.oneAtATime, CPropertyManager::kSilent);
        o.graph->SetAnimation(true);
        ASSERT_NE(o.graph->GetTimerId(), -1);
        QList<QList<int>> seen;
        for (int tick = 1; tick <= 8; ++tick) {
            o.graph->AnimationTick();
            if (tick == 1) {
                EXPECT_EQ(o.Shown(), (QList<int>{0, 1, 2})) << "nothing changes before the first delay";
            }
            if (tick % 2 == 0)
                seen << o.Shown();
        }
        EXPECT_EQ(seen, c.shown) << (c.oneAtATime ? "one at a time" : "cumulative");
        o.graph->SetAnimation(false);
        EXPECT_EQ(o.graph->GetTimerId(), -1);
        EXPECT_EQ(o.Shown(), (QList<int>{0, 1, 2})) << "the stop shows every curve of the sequence again";
    }
}

TEST(OverlayGraph, AnimationKeepsDisabledCurvesAndPausesAndSurvivesRebuiltCurves)
{
    Overlay o;
    o.CurveAt(1)->SetBoolProperty(Curve::kEnableKey, false, CPropertyManager::kSilent);
    o.options->SetIntProperty(OverlayOptions::kAnimationDelayKey, 0, CPropertyManager::kSilent);
    o.graph->SetAnimation(true);
    EXPECT_EQ(o.options->GetIntProperty(OverlayOptions::kAnimationDelayKey), 1) << "a delay of 0 is stored as 1";
    EXPECT_EQ(o.graph->GetSequence(), (QList<qint32>{0, 2}));
    for (int tick = 0; tick < 4; ++tick) {
        o.graph->AnimationTick();
        EXPECT_FALSE(o.CurveAt(1)->GetBoolProperty(Curve::kEnableKey)) << "never shown by the animation";
    }
    // Pause freezes the tick counter.
    o.options->SetIntProperty(OverlayOptions::kAnimationDelayKey, 3, CPropertyManager::kSilent);
    o.graph->AnimationTick();
    const qint32 ticks = o.graph->GetTickCount();
    o.graph->SetPaused(true);
    o.graph->AnimationTick();
    o.graph->AnimationTick();
    EXPECT_EQ(o.graph->GetTickCount(), ticks);
    o.graph->SetPaused(false);
    o.graph->AnimationTick();
    EXPECT_EQ(o.graph->GetTickCount(), ticks + 1);

    // The curves are rebuilt with one profile fewer while the animation runs.
    o.f.cellType->GetAllCellTypeParameters()->DeleteChild(o.f.profiles[2], false, false);
    o.graph->RefreshPlotData();
    ASSERT_EQ(o.options->GetChildCount(), 2);
    for (int tick = 0; tick < 6; ++tick)
        o.graph->AnimationTick();
    o.graph->SetAnimation(false);
    EXPECT_FALSE(o.graph->IsPaused());
    EXPECT_EQ(o.Shown(), (QList<int>{0})) << "only live curves are switched on; the disabled one stays off";
}

TEST(OverlayGraph, PausePressedWhileIdleMakesTheNextStartRunPaused)
{
    Overlay o;
    CPauseAnimationMode* pause = nullptr;
    CToggleAnimationMode* toggle = nullptr;
    for (CCanvasActionMode* mode : o.graph->GetPlotsWidget()->GetActionModes()) {
        if (!pause)
            pause = dynamic_cast<CPauseAnimationMode*>(mode);
        if (!toggle)
            toggle = dynamic_cast<CToggleAnimationMode*>(mode);
    }
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(pause->HandleMousePress(nullptr));
    EXPECT_TRUE(o.graph->IsPaused());
    EXPECT_TRUE(toggle->HandleMousePress(nullptr));
    EXPECT_NE(o.graph->GetTimerId(), -1);
    EXPECT_TRUE(o.graph->IsPaused());
    for (int tick = 0; tick < 5; ++tick)
        o.graph->AnimationTick();
    EXPECT_EQ(o.Shown(), (QList<int>{0, 1, 2})) << "a paused animation does not step";
    EXPECT_TRUE(toggle->HandleMousePress(nullptr));
    EXPECT_EQ(o.graph->GetTimerId(), -1);
    EXPECT_FALSE(o.graph->IsPaused());
}

TEST(OverlayGraph, SeparateEPsMovesOverlappingLabelsAndResetPutsThemBack)
{
    Overlay o;
    o.options->SetIntProperty(OverlayOptions::kLabelingTypeKey, OverlayOptions::kWireLabeling, CPropertyManager::kSilent);
    o.options->RebuildLabelSlots();
    ASSERT_EQ(o.options->LabelSlots().size(), 4);
    ASSERT_EQ(o.options->LabelCentres().GetCols(), 5);
    o.options->WriteLabel(0, 1, 10, 14);
    o.options->WriteLabel(1, 1, 12, 16);
    o.options->WriteLabel(2, 1, 40, 44);
    EXPECT_TRUE(o.graph->SeparateLabelsAt(o.options->LabelSlots()[1] + 1));
    EXPECT_EQ(o.CurveAt(0)->GetDoubleProperty(Curve::kOffsetKey), 0.0);
    EXPECT_EQ(o.CurveAt(1)->GetDoubleProperty(Curve::kOffsetKey), 7.0);
    EXPECT_EQ(o.CurveAt(2)->GetDoubleProperty(Curve::kOffsetKey), 0.0);
    o.graph->UndoNoOverlapForZoneLabels();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(o.CurveAt(i)->GetDoubleProperty(Curve::kOffsetKey), 0.0);
}

TEST(OverlayOptions, LabelSlotsForWireAndStageLabelling)
{
    Overlay o;
    o.options->SetIntProperty(OverlayOptions::kLabelingTypeKey, OverlayOptions::kStageLabeling, CPropertyManager::kSilent);
    o.options->RebuildLabelSlots();
    qint32 shown = 0;
    for (qint32 i = 0; i < o.f.cellType->GetAllCellTypeZones()->GetChildCount(); ++i) {
        const CZV_CellTypeZone* zone = o.f.cellType->GetAllCellTypeZones()->GetZoneAt(i);
        shown += zone->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey) && zone->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey);
    }
    EXPECT_EQ(o.options->LabelSlots().size(), shown);
    EXPECT_EQ(o.options->LabelCentres().GetRows(), 3);

    // An active stage that is not shown gets a label box but no slot and no boundaries.
    CZV_CellTypeZone* middle = o.f.stages[1];
    middle->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, CPropertyManager::kSilent);
    o.options->RebuildLabelSlots();
    EXPECT_EQ(o.options->LabelSlots().size(), shown - 1);
    const CPaintRecord labels = o.Record(&OverlayOptions::PaintStageLabels);
    const CPaintRecord lines = o.Record(&OverlayOptions::PaintStageBoundaries);
    const auto near = [](double a, double b) { return std::abs(a - b) < 1.0; };
    CSmartTransform& xs = o.graph->GetPlotsWidget()->GetXTransform();
    const double left = xs.AcquireTransformation()->LinearToScale2(33.0);
    const double right = xs.AcquireTransformation()->LinearToScale2(66.0);
    xs.ReleaseTransformation();
    xs.ReleaseTransformation();
    bool box = false;
    for (const auto& fill : labels.fills)
        box = box || (near(fill.rect.left(), left) && near(fill.rect.right(), right));
    EXPECT_TRUE(box) << "the hidden stage keeps its label box";
    for (const auto& line : lines.lines)
        EXPECT_FALSE(near(line.line.x1(), (left + right) / 2)) << "no line inside the hidden stage";
    EXPECT_TRUE(labels.TextList().contains(QStringLiteral("Middle")));

    // No active, shown stage: no slot and empty tables.
    for (CZV_CellTypeZone* stage : o.f.stages)
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, CPropertyManager::kSilent);
    for (qint32 i = 0; i < o.f.cellType->GetAllCellTypeZones()->GetChildCount(); ++i)
        o.f.cellType->GetAllCellTypeZones()->GetZoneAt(i)->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false,
                                                                           CPropertyManager::kSilent);
    o.options->RebuildLabelSlots();
    EXPECT_TRUE(o.options->LabelSlots().isEmpty());
    EXPECT_EQ(o.options->LabelCentres().GetRows(), 0);
    EXPECT_EQ(o.options->LabelEdges().GetRows(), 0);

    // Wire labelling always has four, stages or not.
    o.options->SetIntProperty(OverlayOptions::kLabelingTypeKey, OverlayOptions::kWireLabeling, CPropertyManager::kSilent);
    o.options->RebuildLabelSlots();
    EXPECT_EQ(o.options->LabelSlots().size(), 4);
}

TEST(OverlayOptions, StagePercentLineAndTextColours)
{
    Overlay o;
    o.options->SetIntProperty(OverlayOptions::kShowZonePercentsKey, 3, CPropertyManager::kSilent);
    o.options->SetIntProperty(OverlayOptions::kZonePercentDecimalsKey, 1, CPropertyManager::kSilent);
    o.f.stages[0]->SetDoubleProperty(CZV_CellTypeZone::kZoneStatMeanKey, 12.0, CPropertyManager::kSilent);
    o.f.stages[0]->SetDoubleProperty(CZV_CellTypeZone::kZoneStatSDKey, 1.5, CPropertyManager::kSilent);
    const QStringList texts = o.Record(&OverlayOptions::PaintStageLabels).TextList();
    EXPECT_TRUE(texts.contains(QStringLiteral("12.0%(1.5)"))) << texts.join('|').toStdString();

    o.options->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0xFFFFFFFFu, CPropertyManager::kSilent);
    o.options->SetIntProperty(OverlayOptions::kLabelColorModeKey, 0, CPropertyManager::kSilent);
    EXPECT_EQ(o.options->StageTextColor(0xFF000000u), 0xFFFFFFFFu);
    o.options->SetIntProperty(OverlayOptions::kLabelColorModeKey, 1, CPropertyManager::kSilent);
    EXPECT_EQ(o.options->StageTextColor(0xFF000000u), 0xFF000000u);
    o.options->SetIntProperty(OverlayOptions::kLabelColorModeKey, 2, CPropertyManager::kSilent);
    EXPECT_EQ(o.options->StageTextColor(0xFF101010u), 0xFFFFFFFFu) << "white lies farther from a dark stage";
    EXPECT_EQ(o.options->StageTextColor(0xFFF0F0F0u), 0xFF000000u);
}

TEST(OverlayOptions, StageNamesWiderThanTheirBoxAreWrittenWholeInsideIt)
{
    // The default label font (14 points): a stage box three quarters as wide as its name, and
    // one two fifths as wide.  The names are written inside their boxes, the first whole in a
    // smaller font, the second shortened with an ellipsis; a wide stage keeps the font.
    Overlay o;
    o.graph->GetPlotsWidget()->UpdateDataAreaTransforms();
    CSmartTransform& xs = o.graph->GetPlotsWidget()->GetXTransform();
    const CTransformation* x = xs.AcquireTransformation();
    ASSERT_NE(x, nullptr);
    QFont labelFont = o.options->GetFontProperty(OverlayOptions::kLabelFontKey);
    const int labelPixels = int(labelFont.pointSizeF() * 1000.0 / 72.0);
    labelFont.setPixelSize(labelPixels);
    const double nameWidth = QFontMetricsF(labelFont).horizontalAdvance(QStringLiteral("Stg2"));
    const double perState = (x->LinearToScale2(100.0) - x->LinearToScale2(0.0)) / 100.0;
    ASSERT_GT(perState, 0.0);
    const double second = 100.0 - 1.15 * nameWidth / perState;
    const double third = 100.0 - 0.4 * nameWidth / perState;
    ASSERT_GT(second, 10.0) << "the graph is wide enough for the wide stage";
    const struct
    {
        double start, end;
        QString name;
        bool whole;
        bool smaller;
    } cases[] = {{0, second, QStringLiteral("Stg1"), true, false},
                 {second, third, QStringLiteral("Stg2"), true, true},
                 {third, 100, QStringLiteral("Stg3"), false, true}};
    for (int i = 0; i < 3; ++i) {
        CZV_CellTypeZone* stage = o.f.stages[i];
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, cases[i].start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, cases[i].end, CPropertyManager::kSilent);
        stage->SetStringProperty(CDumbObject::kUserNameKey, cases[i].name, CPropertyManager::kSilent);
    }
    const CPaintRecord labels = o.Record(&OverlayOptions::PaintStageLabels);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const double left = x->LinearToScale2(c.start);
        const double right = x->LinearToScale2(c.end);
        const CPaintRecord::Text* drawn = nullptr;
        // The stage's own text: its name, or the name's beginning before an ellipsis.
        for (const CPaintRecord::Text& text : labels.texts) {
            const bool own = text.text == c.name ||
                             (text.text.size() > 1 && text.text.endsWith(QChar(0x2026)) && c.name.startsWith(text.text.chopped(1)));
            if (own && text.at.x() >= left - 1 && text.at.x() < right)
                drawn = &text;
        }
        ASSERT_NE(drawn, nullptr) << labels.TextList().join(u'|').toStdString();
        if (c.whole)
            EXPECT_EQ(drawn->text, c.name);
        else
            EXPECT_TRUE(drawn->text.endsWith(QChar(0x2026))) << drawn->text.toStdString();
        const double width = QFontMetricsF(drawn->font).horizontalAdvance(drawn->text);
        EXPECT_GE(drawn->at.x(), left - 1);
        EXPECT_LE(drawn->at.x() + width, right + 1) << "the name runs past its box";
        if (c.smaller)
            EXPECT_LT(drawn->font.pixelSize(), labelPixels);
        else
            EXPECT_EQ(drawn->font.pixelSize(), labelPixels);
    }
    xs.ReleaseTransformation();
}

TEST(OverlayOptions, SmoothingWindowOfTheCellType)
{
    Overlay o;
    struct Case
    {
        qint32 resolution, window;
    };
    const qint32 kept = o.f.cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    for (const Case c : {Case{100, 2}, Case{1000, 20}, Case{20, 0}}) {
        o.f.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, c.resolution, CPropertyManager::kSilent);
        EXPECT_EQ(o.options->GetSmoothingWindow(), c.window) << c.resolution;
    }
    o.f.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, kept, CPropertyManager::kSilent);
    OverlayOptions alone;
    EXPECT_EQ(alone.GetSmoothingWindow(), 6) << "without a cell type";
}

TEST(OverlayOptions, AutoZoomNeedsCurvesAndOptionChangesRefresh)
{
    Overlay o;
    EXPECT_FALSE(o.options->IsExtentEmpty()) << "the curves' bands after a refresh";
    QRect area;
    EXPECT_TRUE(o.options->AutoZoomArea(area));
    EXPECT_GT(area.width(), 0);
    EXPECT_GT(area.height(), 0);

    // No curve draws: the extent stays empty and the zoom is left as it is.
    for (CZV_CellTypeParameter* profile : o.f.profiles)
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, false, CPropertyManager::kSilent);
    o.options->SetBoolProperty(OverlayOptions::kShowEnabledParametersOnlyKey, true, CPropertyManager::kSilent);
    CPlotsWidget* canvas = o.graph->GetPlotsWidget();
    const double scale = canvas->GetZoomScaleY();
    o.graph->RefreshPlotData();
    o.graph->ProcessPlotEvents();
    o.graph->FinishPlotData();
    EXPECT_TRUE(o.options->IsExtentEmpty());
    EXPECT_FALSE(o.options->AutoZoomArea(area));
    EXPECT_DOUBLE_EQ(canvas->GetZoomScaleY(), scale);

    o.graph->Reset();
    o.options->SetUIntProperty(CAllPlots::kGridColorKey, 0xFF102030u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(o.graph->prepares, 1);
    EXPECT_EQ(o.graph->finishes, 1);
    o.graph->Reset();
    o.options->SetStringProperty(CAllPlots::kOpenBackgroundImagePathKey, QStringLiteral("/tmp"),
                                 CPropertyManager::kNotifyAlways);
    EXPECT_EQ(o.graph->prepares, 0) << "the image folder does not refresh the curves";
    o.options->SetIntProperty(OverlayOptions::kSmoothMKey, 2, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(o.graph->prepares, 0) << "values from archives do not refresh";
}

TEST(OverlayOptions, KeyTablesMatchTheRegistry)
{
    // The descriptors are filled in by the first object of each class.
    const OverlayOptions options;
    const Curve curve;
    struct Expected
    {
        qint32 key;
        const char* name;
        qint32 type;
        QVariant value;
    };
    const Expected table[] = {
        {OverlayOptions::kAnimationDelayKey, "OverlayAnimationDelay", PropertyType::Integer, 2},
        {OverlayOptions::kShowDataTypeKey, "OverlayShowDataType", PropertyType::Choice, 1},
        {OverlayOptions::kDefaultWidthFactorKey, "OverlayDefaultWidthFactor", PropertyType::Real, 0.1},
        {OverlayOptions::kStatFillStyleKey, "OverlayStatFillStyle", PropertyType::FillStyle, 12},
        {OverlayOptions::kDropShadowColorKey, "OverlayDropShadowColor", PropertyType::Colour, 0xFF808080u},
        {OverlayOptions::kSmoothMKey, "SmoothM", PropertyType::Integer, 1},
        {OverlayOptions::kShowStateAnimationKey, "ShowStateAnimation", PropertyType::Switch, true},
        {Curve::kShowDataTypeKey, "PlotShowDataType", PropertyType::Choice, 5},
        {Curve::kOffsetKey, "PlotOffset", PropertyType::Real, 0.0},
        {Curve::kParameterColorKey, "PlotOverlayParameterColor", PropertyType::Colour, 0xFF000000u},
    };
    for (const Expected& e : table) {
        const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(e.key);
        ASSERT_NE(d, nullptr) << e.name;
        EXPECT_EQ(d->keyName, QString::fromLatin1(e.name));
        EXPECT_EQ(d->typeCode, e.type) << e.name;
        EXPECT_EQ(d->defaultValue.toString(), e.value.toString()) << e.name;
    }
    EXPECT_EQ(OverlayOptions::OptionKeys().size(), 37);
    EXPECT_EQ(Curve::OptionKeys().size(), 11);
    for (const qint32 key : OverlayOptions::OptionKeys() + Curve::OptionKeys()) {
        const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key);
        ASSERT_NE(d, nullptr);
        const bool quiet = key == OverlayOptions::kLineWidthKey || key == OverlayOptions::kEditAllPlotsKey;
        EXPECT_EQ(d->notifyChanges, !quiet) << d->keyName.toStdString();
    }
    const QFont font = CPropertyManager::FindPropertyDescriptor(OverlayOptions::kLabelFontKey)->defaultValue.value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("Arial Black"));
    EXPECT_EQ(font.pointSize(), 14);
}

TEST(OverlayOptions, CorrelationMarksByTheSignOfTheCoefficient)
{
    Overlay o;
    o.options->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0xFFFFFFFFu, CPropertyManager::kSilent);
    zv::overlay::CorrelationMark mark;
    mark.x[0] = 1000;
    mark.x[1] = 3000;
    mark.y[0] = 2000;
    mark.anchor[0] = 1800;  // an offset parameter point
    mark.y[1] = mark.anchor[1] = 1000;
    mark.valueType[0] = 0;
    mark.valueType[1] = 1;
    const auto record = [&](const zv::overlay::CorrelationMark& m) {
        CRecordingPaintDevice device(QSize(600, 400));
        QPainter painter(&device);
        o.options->PaintCorrelationMark(&painter, m);
        painter.end();
        return device.engine.record;
    };
    mark.r = -0.95;
    mark.d = 1.25;
    mark.significant = true;
    const CPaintRecord negative = record(mark);
    // Per end: backing and line of the offset segment (first end only), then to the middle.
    ASSERT_EQ(negative.lines.size(), 6u + 1u) << "plus the leader";
    EXPECT_EQ(negative.lines[1].pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(negative.lines[0].pen.color(), QColor(Qt::white)) << "the backing in the background colour";
    EXPECT_EQ(negative.lines[5].pen.style(), Qt::DashLine) << "a state end is dashed";
    ASSERT_EQ(negative.ellipses.size(), 1u);
    EXPECT_EQ(negative.ellipses[0].pen.color(), QColor(255, 0, 0)) << "a red-outlined circle";
    EXPECT_EQ(negative.ellipses[0].brush.color(), QColor(Qt::black));
    EXPECT_NEAR(negative.ellipses[0].rect.center().x(), 2000, 1);
    EXPECT_NEAR(negative.ellipses[0].rect.center().y(), 1400, 1);
    EXPECT_EQ(negative.TextList().join(QString()), QStringLiteral(" r=-0.95 d=1.25*"));

    mark.r = 0.95;
    const CPaintRecord positive = record(mark);
    EXPECT_EQ(positive.lines[1].pen.color(), QColor(Qt::black));
    ASSERT_EQ(positive.ellipses.size(), 1u);
    EXPECT_EQ(positive.ellipses[0].pen.color(), QColor(Qt::black)) << "the inverse of a white background";

    o.options->SetIntProperty(OverlayOptions::kCorrelationFontSizeKey, 0, CPropertyManager::kSilent);
    const CPaintRecord bare = record(mark);
    EXPECT_EQ(bare.lines.size(), 6u);
    EXPECT_TRUE(bare.ellipses.empty());
    EXPECT_TRUE(bare.texts.empty());
}

TEST(OverlayGraph, APaintFillsTheLabelTablesThatSeparateEPsReads)
{
    Overlay o;
    o.options->SetIntProperty(OverlayOptions::kLabelingTypeKey, OverlayOptions::kStageLabeling, CPropertyManager::kSilent);
    o.graph->GetPlotsWidget()->RebuildCache();
    const CMatrix<double>& centres = o.options->LabelCentres();
    ASSERT_EQ(centres.GetRows(), 3);
    ASSERT_EQ(centres.GetCols(), o.options->LabelSlots().size() + 1);
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(centres[row][0], 0.0) << "curve " << row << " labelled the first stage";
    // FL2 is flat at 50 and FL1 rises through it: in the middle stage their labels meet.
    const double before = o.CurveAt(1)->GetDoubleProperty(Curve::kOffsetKey);
    EXPECT_TRUE(o.graph->SeparateLabelsAt(o.options->LabelSlots()[1]));
    double moved = 0;
    for (int i = 0; i < 3; ++i)
        moved += std::abs(o.CurveAt(i)->GetDoubleProperty(Curve::kOffsetKey));
    EXPECT_GT(moved, before);
}
