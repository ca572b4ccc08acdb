// The model line: its points along the states, its pen, the CDP markers and their labels, and
// the stage band of the overlay layer.

#include "StateModel/Renderers/RendererFixture.h"
#include "StateModel/Renderers/ZV_PlotCTParamMeans.h"
#include "StateModel/Renderers/ZV_PlotCTParamModel.h"

#include <gtest/gtest.h>

namespace {

using renderertest::ProfileGraph;
using Model = CZV_PlotCTParamModel;

std::vector<CPaintRecord::Line> LinesOfWidth(const CPaintRecord& record, int width)
{
    std::vector<CPaintRecord::Line> lines;
    for (const auto& line : record.lines)
        if (line.pen.width() == width)
            lines.push_back(line);
    return lines;
}

TEST(ModelLine, OnePointPerStateAndALevelLastSegment)
{
    ProfileGraph t;
    Model* model = t.PlotNamed<Model>(QStringLiteral("Model"));
    ASSERT_NE(model, nullptr);
    model->SetUIntProperty(Model::kModelColorKey, 0x80FF0000u, CPropertyManager::kSilent);
    const CPaintRecord record = t.Record([&](QPainter* p) { model->Paint(p); });
    const auto lines = LinesOfWidth(record, 27);  // 2 points
    ASSERT_EQ(lines.size(), 100u);  // 101 points, states 0 .. 100
    EXPECT_EQ(lines.front().line.x1(), int(t.X(0)));
    EXPECT_EQ(lines.back().line.x2(), int(t.X(100)));
    EXPECT_EQ(lines.back().line.y1(), lines.back().line.y2());
    EXPECT_EQ(lines.front().pen.color(), QColor(255, 0, 0));  // the alpha of the colour is not used
    // The line follows the model mean of the rising profile: higher at the end than at the start
    // (smaller y on the canvas).
    EXPECT_LT(lines.back().line.y2(), lines.front().line.y1());
}

TEST(ModelLine, HalfTheStatesPutPointJAtStateTwoJ)
{
    ProfileGraph t;
    t.f.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 50, CPropertyManager::kSilent);
    ASSERT_EQ(t.f.Analyse(), 0);
    t.Refresh();
    Model* model = t.PlotNamed<Model>(QStringLiteral("Model"));
    const auto lines = LinesOfWidth(t.Record([&](QPainter* p) { model->Paint(p); }), 27);
    ASSERT_EQ(lines.size(), 50u);
    for (const size_t j : {size_t(0), size_t(10), size_t(49)})
        EXPECT_EQ(lines[j].line.x2(), int(t.X(2.0 * double(j + 1)))) << j;
}

TEST(ModelLine, NoProfileTypeDrawsNoLineButKeepsTheStageBand)
{
    ProfileGraph t;
    Model* model = t.PlotNamed<Model>(QStringLiteral("Model"));
    model->SetBoolProperty(Model::kEnableZoneDefinitionsKey, true, CPropertyManager::kSilent);
    model->SetBoolProperty(Model::kShowCDPsKey, true, CPropertyManager::kSilent);
    t.f.profiles[0]->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 0, CPropertyManager::kSilent);
    const CPaintRecord main = t.Record([&](QPainter* p) { model->Paint(p); });
    EXPECT_TRUE(main.lines.empty());
    EXPECT_TRUE(main.ellipses.empty());
    const CPaintRecord overlay = t.Record([&](QPainter* p) { model->PaintOverlay(p); });
    // One band per active stage (the list's "Total" and the three stages) with its name.
    QStringList names = overlay.TextList();
    for (const char* stage : {"Early", "Middle", "Late"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(stage))) << stage;
    EXPECT_GE(overlay.fills.size(), 3u);
    bool earlyBand = false;
    for (const auto& fill : overlay.fills)
        earlyBand = earlyBand || fill.brush.color() == QColor(0xE0, 0x40, 0x40);
    EXPECT_TRUE(earlyBand);
    EXPECT_FALSE(overlay.lines.empty());  // the boundaries
}

TEST(ModelLine, MarkersOnAllButTheLastPointUnlessTheMeansShowNoPeaks)
{
    ProfileGraph t;
    Model* model = t.PlotNamed<Model>(QStringLiteral("Model"));
    model->SetBoolProperty(Model::kShowCDPsKey, true, CPropertyManager::kSilent);
    auto* means = t.PlotNamed<CZV_PlotCTParamMeans>(QStringLiteral("Means"));
    ASSERT_NE(means, nullptr);
    CPaintRecord record = t.Record([&](QPainter* p) { model->Paint(p); });
    ASSERT_EQ(record.ellipses.size(), 2u);
    EXPECT_NEAR(record.ellipses[0].rect.width(), 2 * Model::kMarkerRadius, 1e-6);
    EXPECT_NEAR(record.ellipses[0].rect.center().x(), t.X(0), 1e-6);
    means->SetBoolProperty(CZV_PlotCTParamMeans::kShowPeaksKey, false, CPropertyManager::kSilent);
    record = t.Record([&](QPainter* p) { model->Paint(p); });
    EXPECT_EQ(record.ellipses.size(), 3u);
    // Without a "Means" plot the last point is left out again.
    t.graph->GetAllPlots()->DeleteChild(means, false, false);
    record = t.Record([&](QPainter* p) { model->Paint(p); });
    EXPECT_EQ(record.ellipses.size(), 2u);
}

TEST(ModelLine, LabelsAreCutNotRoundedAndDoNotOverlap)
{
    EXPECT_EQ(Model::LabelLine(QStringLiteral("Intensity"), 35.1289, QString(), false), QStringLiteral("Intensity:\t35.12"));
    EXPECT_EQ(Model::LabelLine(QStringLiteral("Intensity"), 1234567.891, QString(), false),
              QStringLiteral("Intensity:\t1.23457e+06"));
    EXPECT_EQ(Model::LabelLine(QStringLiteral("State"), 50, QStringLiteral("Closest Peak"), true),
              QStringLiteral("State:\t50, Closest, Fit"));

    ProfileGraph t;
    Model* model = t.PlotNamed<Model>(QStringLiteral("Model"));
    model->SetBoolProperty(Model::kShowCDPsKey, true, CPropertyManager::kSilent);
    model->SetBoolProperty(Model::kShowCDPLabelsKey, true, CPropertyManager::kSilent);
    const CPaintRecord record = t.Record([&](QPainter* p) { model->Paint(p); });
    const QString texts = record.TextList().join(QLatin1Char(' '));
    EXPECT_TRUE(texts.contains(QStringLiteral("Intensity:"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("State:")));
    // Two leader lines in Qt's gray, one per label.
    int leaders = 0;
    for (const auto& line : record.lines)
        leaders += line.pen.color() == QColor(0xA0, 0xA0, 0xA4) ? 1 : 0;
    EXPECT_EQ(leaders, 2);
}

TEST(ModelLine, WidthIsReadWithinItsLimits)
{
    ProfileGraph t;
    Model* model = t.PlotNamed<Model>(QStringLiteral("Model"));
    model->SetIntProperty(Model::kLineWidthKey, 0, CPropertyManager::kSilent);
    EXPECT_FALSE(LinesOfWidth(t.Record([&](QPainter* p) { model->Paint(p); }), 0).empty());
    // A stored width beyond the editor's 10 points is drawn at 10 points.
    model->SetIntProperty(Model::kLineWidthKey, 500, CPropertyManager::kSilent);
    EXPECT_EQ(LinesOfWidth(t.Record([&](QPainter* p) { model->Paint(p); }), 138).size(), 100u);
}

}  // namespace
