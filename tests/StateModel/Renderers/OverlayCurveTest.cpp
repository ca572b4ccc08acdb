// The overlay curve on an analysed cell type: its band from the per-state table, fill alpha and
// drop shadow, colour write-back, the old stored data type, label colours and texts, stage
// labels and the definition-point markers.

#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CColorPalette.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Graphs/ZV_OverlayAllPlots.h"
#include "StateModel/Graphs/ZV_OverlayParamGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Renderers/ZV_PlotParamGraphOverlay.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace {

using Options = CZV_OverlayAllPlots;
using Curve = CZV_PlotParamGraphOverlay;

class CCountingOverlay : public CZV_OverlayParamGraph
{
public:
    CCountingOverlay() : CZV_OverlayParamGraph(nullptr, QStringLiteral("Overlay Graph"), QString()) {}
    void RefreshPlotData() override
    {
        ++prepares;
        CZV_OverlayParamGraph::RefreshPlotData();
    }
    int prepares = 0;
};

struct Curves
{
    modelgraphtest::ModelGraphFixture f{2000};
    CCountingOverlay* graph = nullptr;
    Options* options = nullptr;
    Curves()
    {
        graph = f.Host(new CCountingOverlay);
        options = graph->GetOverlayOptions();
        Refresh();
    }
    void Refresh()
    {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        graph->GetPlotsWidget()->UpdateDataAreaTransforms();
    }
    Curve* At(int i) const { return graph->CurveAt(i); }
    CPaintRecord Paint(Curve* curve)
    {
        CRecordingPaintDevice device(QSize(600, 400));
        QPainter painter(&device);
        curve->Paint(&painter);
        painter.end();
        return device.engine.record;
    }
    // The number of closed outlines (characters) among the recorded paths.
    static int Outlines(const CPaintRecord& record)
    {
        int n = 0;
        for (const auto& path : record.paths)
            n += path.path.isEmpty() ? 0 : 1;
        return n;
    }
};

}  // namespace

TEST(OverlayCurve, UnsmoothedMeanBandFollowsTheStateTable)
{
    Curves c;
    Curve* curve = c.At(0);
    ASSERT_NE(curve, nullptr);
    curve->SetBoolProperty(Curve::kOKToSmoothKey, false, CPropertyManager::kSilent);
    c.options->SetIntProperty(Options::kShowDataTypeKey, 1, CPropertyManager::kSilent);
    c.Refresh();
    const auto bands = curve->Bands();  // a copy: the next refresh rewrites the curve's own
    CZV_CellTypeTable* table = c.f.cellType->GetTable();
    const qint32 parameter = c.f.profiles[0]->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
    quint8*** rows = table->LockData();
    ASSERT_NE(rows, nullptr);
    const qint32 R = c.f.cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    ASSERT_EQ(qint32(bands.upper.size()), R + 1);
    int checked = 0;
    for (qint32 i = 0; i < R; i += 7) {
        const double mean = reinterpret_cast<const double*>(rows[i][CZV_CellTypeTable::kParameterMeans])[parameter];
        const double sd = reinterpret_cast<const double*>(rows[i][CZV_CellTypeTable::kParameterObservedSDs])[parameter];
        if (mean == 0.0)
            continue;
        EXPECT_NEAR(bands.centre[size_t(i)], mean, 1e-9) << i;
        EXPECT_NEAR(bands.upper[size_t(i)], mean + std::max(1.96 * sd * 0.1, 1.0), 1e-9) << i;
        ++checked;
    }
    table->UnlockData();
    EXPECT_GT(checked, 5);
    EXPECT_EQ(table->GetLockCount(), 0) << "the refresh gives back the locks it took";

    curve->SetDoubleProperty(Curve::kWidthFactorKey, 1.0, CPropertyManager::kNotifyAlways);
    EXPECT_GT(curve->Bands().upper[50] - curve->Bands().centre[50], bands.upper[50] - bands.centre[50])
        << "a factor of 1 widens the band to the 95 % limits";
}

TEST(OverlayCurve, FillAlphaFollowsTheTransparency)
{
    Curves c;
    struct Case
    {
        double transparency;
        int alpha;
    };
    for (const Case k : {Case{60, 102}, Case{100, 0}, Case{0, 255}}) {
        c.options->SetDoubleProperty(Options::kFillTransparencyKey, k.transparency, CPropertyManager::kSilent);
        const CPaintRecord record = c.Paint(c.At(0));
        ASSERT_FALSE(record.polygons.empty());
        EXPECT_EQ(record.polygons.front().brush.color().alpha(), k.alpha) << k.transparency;
        EXPECT_EQ(record.polygons.front().pen.color().alpha(), k.alpha) << "the outline too";
        ASSERT_FALSE(record.paths.empty()) << "the drop shadow";
        EXPECT_EQ(record.paths.front().brush.color().alpha(), k.alpha) << "the shadow too";
    }
    c.options->SetBoolProperty(Options::kDropShadowKey, false, CPropertyManager::kSilent);
    c.options->SetIntProperty(Options::kShowCDPsKey, 0, CPropertyManager::kSilent);
    c.options->SetDoubleProperty(Options::kFillTransparencyKey, 60, CPropertyManager::kSilent);
    const CPaintRecord plain = c.Paint(c.At(0));
    for (const auto& path : plain.paths)
        EXPECT_NE(path.brush.color().rgb(), QColor(128, 128, 128).rgb()) << "no shadow when switched off";
}

TEST(OverlayCurve, ColourChangeWritesTheProfileAndRefreshesTheGraph)
{
    Curves c;
    c.graph->prepares = 0;
    c.At(1)->SetUIntProperty(Curve::kParameterColorKey, 0xFF123456u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(c.f.profiles[1]->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey), 0xFF123456u);
    EXPECT_GE(c.graph->prepares, 1);
    c.graph->prepares = 0;
    c.At(1)->SetUIntProperty(Curve::kParameterColorKey, 0xFF654321u, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(c.graph->prepares, 0) << "a loaded value neither writes back nor refreshes";
    EXPECT_EQ(c.f.profiles[1]->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey), 0xFF123456u);
}

TEST(OverlayCurve, StoredVersionZeroTurnsHighLowBranchIntoUseDefault)
{
    Curve old(QStringLiteral("FL1"), QString());
    old.SetIntProperty(Curve::kShowDataTypeKey, 4, CPropertyManager::kSilent);
    old.ConvertFromVersion(0);
    EXPECT_EQ(old.GetIntProperty(Curve::kShowDataTypeKey), 5);
    Curve current(QStringLiteral("FL1"), QString());
    current.SetIntProperty(Curve::kShowDataTypeKey, 4, CPropertyManager::kSilent);
    current.ConvertFromVersion(1);
    EXPECT_EQ(current.GetIntProperty(Curve::kShowDataTypeKey), 4);
}

TEST(OverlayCurve, BestContrastLabelsStandOutFromTheBandTheyLieOn)
{
    // A wire label lies on its curve's band, so "Use Best Contrast" weighs the curve colour and
    // its inverse against the band as it shows: opaque in the curve colour without bleed-through
    // (the default), translucent over the white background with it.  A bright green curve is
    // never labelled in the green of the band under it.
    Curves c;
    c.options->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0xFFFFFFFFu, CPropertyManager::kSilent);
    c.options->SetIntProperty(Options::kLabelColorModeKey, 2, CPropertyManager::kSilent);
    c.options->SetDoubleProperty(Options::kFillTransparencyKey, 60, CPropertyManager::kSilent);
    const struct
    {
        bool bleedThrough;
        quint32 curve;
        quint32 label;
    } cases[] = {{false, 0xFF00FF00u, 0xFFFF00FFu},
                 {false, 0xFF000080u, CColorPalette::InvertColor(0xFF000080u)},
                 {false, 0xFF8040B0u, CColorPalette::InvertColor(0xFF8040B0u)},
                 {true, 0xFF00FF00u, 0xFFFF00FFu},
                 {true, 0xFF000080u, 0xFF000080u},
                 {true, 0xFFE09020u, CColorPalette::InvertColor(0xFFE09020u)}};
    for (const auto& k : cases) {
        c.options->SetBoolProperty(Options::kBackgroundBleedThroughKey, k.bleedThrough, CPropertyManager::kSilent);
        c.f.profiles[0]->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, k.curve, CPropertyManager::kSilent);
        const CPaintRecord record = c.Paint(c.At(0));
        EXPECT_EQ(c.At(0)->LabelFillColor().rgba(), k.label) << std::hex << k.curve << " " << k.bleedThrough;
        int letters = 0;
        for (const auto& path : record.paths)
            letters += path.brush.color().rgba() == k.label;
        EXPECT_GT(letters, 0) << std::hex << k.curve << ": the letters are drawn in the label colour";
    }
}

TEST(OverlayCurve, LabelColoursAndTexts)
{
    Curves c;
    c.options->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0xFFFFFFFFu, CPropertyManager::kSilent);
    c.options->SetIntProperty(Options::kLabelColorModeKey, 1, CPropertyManager::kSilent);
    EXPECT_EQ(c.At(0)->LabelFillColor(), QColor(Qt::black)) << "the inverted background";
    EXPECT_FALSE(c.At(0)->LabelPenColor().isValid()) << "no outline when it would equal the fill";
    c.options->SetIntProperty(Options::kLabelColorModeKey, 0, CPropertyManager::kSilent);
    EXPECT_EQ(c.At(0)->LabelFillColor(), QColor(Qt::white));
    EXPECT_EQ(c.At(0)->LabelPenColor(), QColor(Qt::black));

    c.options->SetBoolProperty(Options::kShowAbbreviationKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(c.At(0)->LabelText(), QStringLiteral("FL1"));

    using Texts = QPair<QString, QString>;
    EXPECT_EQ(Curve::StageLabelTexts("CD4", false, true, true), Texts("CD4 (R)", "CD4 (B)")) << "right of the branch";
    EXPECT_EQ(Curve::StageLabelTexts("CD4", false, true, false), Texts("CD4", QString())) << "left of it";
    EXPECT_EQ(Curve::StageLabelTexts("CD4", true, false, false), Texts("CD4 (Hi)", "CD4 (Low)"));
}

TEST(OverlayCurve, StageLabelsNeedRoomAndFallBackToStateFifty)
{
    Curves c;
    c.options->SetIntProperty(Options::kLabelingTypeKey, Options::kStageLabeling, CPropertyManager::kSilent);
    c.options->SetBoolProperty(Options::kDropShadowKey, false, CPropertyManager::kSilent);
    c.options->RebuildLabelSlots();
    const int all = Curves::Outlines(c.Paint(c.At(0)));
    EXPECT_GE(all, 3) << "one label per shown stage";
    c.f.stages[0]->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, 1.0, CPropertyManager::kSilent);
    EXPECT_EQ(Curves::Outlines(c.Paint(c.At(0))), all - 1) << "a stage narrower than its label shows none";
    EXPECT_GT(c.options->LabelCentres()[0][1], 0.0) << "the labels write the label table";

    for (qint32 i = 0; i < c.f.cellType->GetAllCellTypeZones()->GetChildCount(); ++i)
        c.f.cellType->GetAllCellTypeZones()->GetZoneAt(i)->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false,
                                                                           CPropertyManager::kSilent);
    const CPaintRecord single = c.Paint(c.At(0));
    ASSERT_EQ(Curves::Outlines(single), 1);
    CTransformation* x = c.graph->GetPlotsWidget()->GetXTransform().AcquireTransformation();
    const double fifty = x->LinearToScale2(50.0);
    c.graph->GetPlotsWidget()->GetXTransform().ReleaseTransformation();
    EXPECT_NEAR(single.paths.back().path.boundingRect().center().x(), fifty, 30.0);
}

TEST(OverlayCurve, DefinitionPointMarkersByMode)
{
    Curves c;
    c.options->SetBoolProperty(Options::kDropShadowKey, false, CPropertyManager::kSilent);
    Curve* curve = c.At(0);
    const qint32 points = c.f.profiles[0]->GetAllDefinitionPoints()->GetChildCount();
    const auto whiteDiamonds = [](const CPaintRecord& r) {
        int n = 0;
        for (const auto& p : r.polygons)
            n += p.points.size() == 5 && p.brush.color() == Qt::white;
        return n;
    };
    c.options->SetIntProperty(Options::kShowCDPsKey, 0, CPropertyManager::kSilent);
    EXPECT_EQ(whiteDiamonds(c.Paint(curve)), 0);
    c.options->SetIntProperty(Options::kShowCDPsKey, 1, CPropertyManager::kSilent);
    const CPaintRecord diamonds = c.Paint(curve);
    EXPECT_EQ(whiteDiamonds(diamonds), points);
    const size_t plainLines = diamonds.lines.size();

    // Statistics on every point: whiskers, boxes and the mid-point whiskers of each pair.
    for (qint32 n = 0; n < points; ++n) {
        const CZV_ParameterDefinitionPoint* point = c.f.profiles[0]->GetAllDefinitionPoints()->GetPointAt(n);
        for (CZV_Value* value : {point->GetState(), point->GetParam(), point->GetSD()}) {
            value->SetDoubleProperty(CZV_Value::kStatLowestValueKey, value->GetCurrentValue() - 2, CPropertyManager::kSilent);
            value->SetDoubleProperty(CZV_Value::kStatHighestValueKey, value->GetCurrentValue() + 2, CPropertyManager::kSilent);
            value->SetDoubleProperty(CZV_Value::kStatMeanKey, value->GetCurrentValue(), CPropertyManager::kSilent);
            value->SetDoubleProperty(CZV_Value::kStatSDKey, 1.0, CPropertyManager::kSilent);
        }
    }
    c.options->SetIntProperty(Options::kShowCDPsKey, 4, CPropertyManager::kSilent);
    const CPaintRecord stats = c.Paint(curve);
    EXPECT_EQ(whiteDiamonds(stats), points);
    // Per point 3 + 1 (Y), 3 + 1 (X); per even point with a successor 3 more.
    EXPECT_EQ(stats.lines.size() - plainLines, size_t(points * 8 + 3 * ((points) / 2)));
    int boxes = 0;
    for (const auto& fill : stats.fills)
        boxes += fill.brush.style() == Qt::BDiagPattern;
    EXPECT_EQ(boxes, points * 2 + points / 2) << "Y and X boxes, and the SD box of each pair";
    curve->SetBoolProperty(Curve::kShowStatsKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(c.Paint(curve).lines.size(), plainLines) << "statistics need PlotShowStats";
}
