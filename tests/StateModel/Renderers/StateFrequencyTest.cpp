// The state-frequency graph's two layers: the frequency lines and stages drawn from the cell
// type's per-state table, their options and the stage editor, and the animation layer's counts
// and cursors.

#include "CompactListModeSystem/CRCGroup.h"
#include "Transforms/CTransformation.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CMarkerWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Graphs/ZV_CTStateFrequencyGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/StateAxisLines.h"
#include "StateModel/Renderers/ZV_PlotCTStateAnimation.h"
#include "StateModel/Renderers/ZV_PlotCTStateFrequency.h"
#include "support/RecordingPaintDevice.h"
#include "support/ScriptedPrompts.h"
#include "support/StandInEditors.h"

#include <QtGui/QPainter>
#include <QtGui/QValidator>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using Frequency = CZV_PlotCTStateFrequency;
using StateAnimation = CZV_PlotCTStateAnimation;

struct FrequencyGraph
{
    modelgraphtest::ModelGraphFixture f{600};
    CZV_CTStateFrequencyGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;
    Frequency* plot = nullptr;
    StateAnimation* animation = nullptr;

    FrequencyGraph()
    {
        graph = f.Host(new CZV_CTStateFrequencyGraph(nullptr, QStringLiteral("CTStateFrequency"), QString()));
        canvas = graph->GetPlotsWidget();
        plot = dynamic_cast<Frequency*>(CGraphWidget::FindPlotByName(canvas, QStringLiteral("Plot Data")));
        animation = dynamic_cast<StateAnimation*>(CGraphWidget::FindPlotByName(canvas, QStringLiteral("Animation")));
        graph->RefreshGraph();
        canvas->UpdateDataAreaTransforms();
    }
    CZV_CellTypeTable* Table() const { return f.cellType->GetTable(); }
    // Writes the table's rows: Frequency = frequency(i), smooth weight = smooth(i), fidelity = fidelity(i).
    template <class F, class S, class D>
    void Fill(qint32 rows, F frequency, S smooth, D fidelity)
    {
        CZV_CellTypeTable* table = Table();
        table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, rows, CPropertyManager::kSilent);
        CRowColumn::RowTable data = table->LockData();
        ASSERT_NE(data, nullptr);
        const qint32 f = CRCGroup::FindChildIndex(table, QStringLiteral("Frequency"));
        const qint32 w = CRCGroup::FindChildIndex(table, QStringLiteral("Probability Weights"));
        for (qint32 i = 0; i < rows; ++i) {
            *reinterpret_cast<qint32*>(data[i][f]) = frequency(i);
            reinterpret_cast<double*>(data[i][w])[1] = smooth(i);
            reinterpret_cast<double*>(data[i][w])[2] = fidelity(i);
        }
        table->UnlockData();
    }
    // Only the named layers on.
    void Only(std::initializer_list<qint32> keys)
    {
        for (const qint32 key : {Frequency::kPlotEnableFrequencyKey, Frequency::kPlotEnableSmoothFrequencyKey,
                                 Frequency::kPlotEnableAverageFrequencyKey, Frequency::kPlotEnableFidelityKey,
                                 Frequency::kPlotEnableUniquenessKey, Frequency::kPlotEnableZonesKey})
            plot->SetBoolProperty(key, std::find(keys.begin(), keys.end(), key) != keys.end(), CPropertyManager::kSilent);
    }
    template <class Layer>
    CPaintRecord Record(Layer* layer)
    {
        CRecordingPaintDevice device(QSize(600, 400));
        QPainter painter(&device);
        layer->Paint(&painter);
        painter.end();
        return device.engine.record;
    }
    double X(double state) const
    {
        const double x = canvas->GetXTransform().AcquireTransformation()->LinearToScale2(state);
        canvas->GetXTransform().ReleaseTransformation();
        return x;
    }
    double Y(double value) const
    {
        const double y = canvas->GetYTransform().AcquireTransformation()->LinearToScale2(value);
        canvas->GetYTransform().ReleaseTransformation();
        return y;
    }
    double YTransformed(double value) const
    {
        const double y = canvas->GetYTransform().AcquireTransformation()->TransformedToScale2(value);
        canvas->GetYTransform().ReleaseTransformation();
        return y;
    }
    double FidelityTop() const
    {
        const double top = canvas->GetYTransform().AcquireTransformation()->InverseTransform(100.0);
        canvas->GetYTransform().ReleaseTransformation();
        return top;
    }
};

TEST(StateFrequencyRenderer, FrequencyLineHasOnePointPerStateAndEndsFlat)
{
    FrequencyGraph t;
    ASSERT_NE(t.plot, nullptr);
    // Outside a cell-type frame the graph keeps its own axis label.
    EXPECT_EQ(t.graph->GetXAxisArea()->GetStringProperty(CAxisWidget::kAxisLabelKey), QStringLiteral("State Index"));
    t.Fill(100, [](qint32 i) { return 10 + i; }, [](qint32) { return 0.0; }, [](qint32) { return 0.0; });
    t.Only({Frequency::kPlotEnableFrequencyKey});
    const CPaintRecord record = t.Record(t.plot);
    ASSERT_EQ(record.lines.size(), 100u);
    for (qint32 i = 0; i < 100; ++i) {
        const QLineF& line = record.lines[size_t(i)].line;
        EXPECT_EQ(line.x1(), int(t.X(i))) << i;
        EXPECT_EQ(line.x2(), int(t.X(i + 1))) << i;
        EXPECT_EQ(line.y1(), int(t.Y(10 + i))) << i;
    }
    const QLineF last = record.lines.back().line;
    EXPECT_EQ(last.y1(), last.y2());
    EXPECT_EQ(last.y2(), int(t.Y(109)));
    // Width 0 is the thinnest cosmetic pen, in black.
    EXPECT_EQ(record.lines.front().pen.width(), 0);
    EXPECT_EQ(record.lines.front().pen.color(), QColor(Qt::black));

    // Rows beyond the state count are drawn at the end of the axis.
    t.f.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 90, CPropertyManager::kSilent);
    const CPaintRecord longer = t.Record(t.plot);
    ASSERT_EQ(longer.lines.size(), 100u);
    for (size_t i = 90; i < 100; ++i) {
        EXPECT_EQ(longer.lines[i].line.x1(), int(t.X(100))) << i;
        EXPECT_EQ(longer.lines[i].line.x2(), int(t.X(100))) << i;
    }
}

TEST(StateFrequencyRenderer, AverageFidelityAndPens)
{
    FrequencyGraph t;
    t.Fill(100, [](qint32) { return 0; }, [](qint32) { return 0.0; }, [](qint32 i) { return i / 100.0; });
    t.f.cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, 5000, CPropertyManager::kSilent);
    t.Only({Frequency::kPlotEnableAverageFrequencyKey});
    CPaintRecord record = t.Record(t.plot);
    ASSERT_EQ(record.lines.size(), 100u);
    for (const CPaintRecord::Line& line : record.lines) {
        EXPECT_EQ(line.line.y1(), int(t.Y(50)));
        EXPECT_EQ(line.line.y2(), int(t.Y(50)));
        EXPECT_EQ(line.pen.color(), QColor(255, 0, 0));
        EXPECT_EQ(line.pen.width(), 27);  // 2 points
    }

    t.Only({Frequency::kPlotEnableFidelityKey});
    for (const double scale : {0.0, 1.0, 2.0}) {
        t.plot->SetDoubleProperty(Frequency::kFidelityScaleFactorKey, scale, CPropertyManager::kSilent);
        record = t.Record(t.plot);
        ASSERT_EQ(record.lines.size(), 100u);
        for (qint32 i = 0; i < 100; ++i)
            EXPECT_EQ(record.lines[size_t(i)].line.y1(), int(t.Y(t.FidelityTop() * (i / 100.0) * scale)))
                << scale << " " << i;
        EXPECT_EQ(record.lines.front().pen.color(), QColor(0, 0, 255));
    }
    // With no rows, no line.
    t.Table()->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 0, CPropertyManager::kSilent);
    t.Only({Frequency::kPlotEnableFrequencyKey, Frequency::kPlotEnableAverageFrequencyKey,
            Frequency::kPlotEnableFidelityKey, Frequency::kPlotEnableUniquenessKey});
    EXPECT_TRUE(t.Record(t.plot).lines.empty());
}

TEST(StateFrequencyRenderer, AMissingGroupDrawsNothingAndFreesItsLock)
{
    FrequencyGraph t;
    t.Fill(100, [](qint32 i) { return i; }, [](qint32) { return 1.0; }, [](qint32) { return 0.5; });
    CZV_CellTypeTable* table = t.Table();
    ASSERT_TRUE(table->RenameChild(table->GetChild(QStringLiteral("Frequency")), QStringLiteral("Counted")));
    const qint32 locks = table->GetLockCount();
    t.Only({Frequency::kPlotEnableFrequencyKey});
    EXPECT_TRUE(t.Record(t.plot).lines.empty());
    EXPECT_EQ(table->GetLockCount(), locks);
    // The smooth line's group is still there, and it too leaves the lock count as it was.
    t.Only({Frequency::kPlotEnableSmoothFrequencyKey});
    EXPECT_EQ(t.Record(t.plot).lines.size(), 100u);
    EXPECT_EQ(table->GetLockCount(), locks);
}

TEST(StateFrequencyRenderer, StagesAreLabelledSpansWithArrowHeads)
{
    FrequencyGraph t;
    t.Only({Frequency::kPlotEnableZonesKey});
    // With no rows the stages are still drawn.
    t.Table()->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 0, CPropertyManager::kSilent);
    const struct
    {
        qint32 position;
        double low;
        double high;
    } bands[] = {{0, 0, 20}, {1, 20, 40}, {2, 40, 60}, {7, 40, 60}};
    for (const auto& band : bands) {
        for (CZV_CellTypeZone* stage : t.f.stages)
            stage->SetIntProperty(CZV_CellTypeZone::kZoneLabelPositionKey, band.position, CPropertyManager::kSilent);
        const CPaintRecord record = t.Record(t.plot);
        ASSERT_EQ(record.texts.size(), 3u) << band.position;
        ASSERT_EQ(record.lines.size(), 18u);
        const double top = std::min(t.YTransformed(band.low), t.YTransformed(band.high));
        const double bottom = std::max(t.YTransformed(band.low), t.YTransformed(band.high));
        for (const CPaintRecord::Text& text : record.texts) {
            EXPECT_GE(text.at.y(), top) << band.position;
            EXPECT_LE(text.at.y(), bottom) << band.position;
        }
        // Each stage: arrow heads a = 2.5 points long on both axes, meeting the stage's ends.
        for (size_t s = 0; s < 3; ++s) {
            const CZV_CellTypeZone* stage = t.f.stages[s];
            const int x1 = int(t.X(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey)));
            const int x2 = int(t.X(stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey) - 1));
            const CPaintRecord::Line* lines = &record.lines[s * 6];
            EXPECT_EQ(lines[0].line.x1(), x1);
            EXPECT_EQ(lines[1].line.dx(), int(x1 + zv::stateaxis::kArrowSize) - x1);
            EXPECT_EQ(std::abs(lines[1].line.dy()), std::abs(lines[1].line.dx()));
            EXPECT_EQ(lines[3].line.x2(), x2);
            EXPECT_EQ(lines[4].line.x1(), x2);
            EXPECT_EQ(lines[0].pen.color(),
                      QColor::fromRgba(stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey)));
            EXPECT_EQ(lines[0].pen.width(), 27);
        }
    }
    // A hidden stage draws nothing; a label wider than its stage leaves only the heads.
    t.f.stages[0]->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, CPropertyManager::kSilent);
    t.f.stages[1]->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, 35, CPropertyManager::kSilent);
    t.f.stages[1]->SetUserName(QStringLiteral("A rather long middle stage label"), CPropertyManager::kSilent);
    const CPaintRecord record = t.Record(t.plot);
    ASSERT_EQ(record.texts.size(), 2u);
    ASSERT_EQ(record.lines.size(), 12u);
    EXPECT_EQ(record.lines[0].line.length(), 0);
    EXPECT_EQ(record.lines[3].line.length(), 0);
    EXPECT_GT(record.lines[1].line.length(), 0);
}

TEST(StateFrequencyRenderer, KeysPagesValidatorsAndTheStageEditor)
{
    FrequencyGraph t;
    const struct
    {
        qint32 key;
        qint32 type;
        QVariant value;
        const char* caption;
    } keys[] = {
        {Frequency::kPlotEnableFrequencyKey, PropertyType::Switch, true, "Show"},
        {Frequency::kFrequencyLineWidthKey, PropertyType::Integer, 0, "Line Width"},
        {Frequency::kFrequencyLineStyleKey, PropertyType::LineStyle, 1, "Line Style"},
        {Frequency::kPlotEnableSmoothFrequencyKey, PropertyType::Switch, true, "Show Smoothed Frequency"},
        {Frequency::kSmoothFrequencyLineWidthKey, PropertyType::Integer, 3, "Line Width"},
        {Frequency::kSmoothFrequencyLineStyleKey, PropertyType::LineStyle, 1, "Line Style"},
        {Frequency::kPlotEnableAverageFrequencyKey, PropertyType::Switch, true, "Show Average Frequency"},
        {Frequency::kAverageFrequencyLineWidthKey, PropertyType::Integer, 2, "Line Width"},
        {Frequency::kAverageFrequencyLineStyleKey, PropertyType::LineStyle, 1, "Line Style"},
        {Frequency::kPlotEnableFidelityKey, PropertyType::Switch, false, "Show Fidelity Plot"},
        {Frequency::kFidelityLineWidthKey, PropertyType::Integer, 2, "Line Width"},
        {Frequency::kFidelityLineStyleKey, PropertyType::LineStyle, 1, "Line Style"},
        {Frequency::kFidelityScaleFactorKey, PropertyType::Real, 1.0, "Scale Factor"},
        {Frequency::kFidelityColorKey, PropertyType::Colour, 0xFF0000FFu, "Fidelity Color"},
        {Frequency::kPlotEnableUniquenessKey, PropertyType::Switch, false, "Show Uniqueness Plot"},
        {Frequency::kModelUniquenessKey, PropertyType::Switch, true, "Model View"},
        {Frequency::kUniquenessLineWidthKey, PropertyType::Integer, 2, "Uniqueness Line Width"},
        {Frequency::kUniquenessLineStyleKey, PropertyType::LineStyle, 1, "Uniqueness Line Style"},
        {Frequency::kUniquenessScaleFactorKey, PropertyType::Real, 1.0, "Uniqueness Scale Factor"},
        {Frequency::kUniquenessColorKey, PropertyType::Colour, 0xFF00FF00u, "Uniqueness Color"},
        {Frequency::kPlotEnableZonesKey, PropertyType::Switch, true, "Show Stages"},
        {Frequency::kEditAllZonesKey, PropertyType::Text, QString(), "Edit Stages"},
    };
    Frequency fresh;
    QStringList rows;
    for (const CEditPropertyItem* item : fresh.GetPropertyItems())
        rows << (item->propertyId ? QString::number(item->propertyId) : item->headerText);
    QStringList expected;
    size_t k = 0;
    for (const auto& [heading, count] : {std::pair{"Frequency", 3}, std::pair{"Smooth Frequency", 3},
                                         std::pair{"Average Frequency", 3}, std::pair{"State Index Fidelity", 5},
                                         std::pair{"State Index Uniqueness", 6}, std::pair{"Edit Stages", 2}}) {
        expected << QStringLiteral(" %1 ").arg(QString::fromLatin1(heading));
        for (int i = 0; i < count; ++i)
            expected << QString::number(keys[k++].key);
    }
    EXPECT_EQ(rows, expected);
    for (const auto& key : keys) {
        const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key.key);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->typeCode, key.type) << key.caption;
        EXPECT_EQ(fresh.GetVariantProperty(key.key), key.value) << key.caption;
        EXPECT_EQ(d->alias, QString::fromLatin1(key.caption));
    }
    EXPECT_EQ(fresh.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    // The validators bring typed values back into their ranges.
    QString width = QStringLiteral("11");
    CPropertyManager::FindPropertyDescriptor(Frequency::kFrequencyLineWidthKey)->GetValidator()->fixup(width);
    EXPECT_EQ(width, QStringLiteral("10"));
    QString scale = QStringLiteral("5.5");
    CPropertyManager::FindPropertyDescriptor(Frequency::kFidelityScaleFactorKey)->GetValidator()->fixup(scale);
    EXPECT_DOUBLE_EQ(scale.toDouble(), 5.0);

    // "Edit..." opens the stage editor; the analysis follows only in immediate mode.
    zvtest::ScriptedPrompts prompts;
    CStandInEditorsGuard editors;
    QStringList& delayed = t.f.model.tree.root->processor.delayed;
    for (const bool immediate : {false, true}) {
        delayed.clear();
        g_editorLog.Reset();
        t.f.cellType->SetBoolProperty(CZV_CellType::kImmediateAnalysisModeKey, immediate, CPropertyManager::kSilent);
        t.plot->OnActionProperty(Frequency::kEditAllZonesKey);
        EXPECT_EQ(g_editorLog.made, 1) << immediate;
        EXPECT_TRUE(g_editorLog.modal) << immediate;
        EXPECT_EQ(g_editorLog.object, static_cast<CSmartObject*>(t.f.cellType->GetAllCellTypeZones())) << immediate;
        EXPECT_EQ(delayed, immediate ? QStringList{QStringLiteral("AnalyzeData();")} : QStringList()) << immediate;
    }
}

// --- Animation layer ------------------------------------------------------------------------------

TEST(StateAnimationRenderer, CountsAndTheAxisTheyFix)
{
    FrequencyGraph t;
    ASSERT_NE(t.animation, nullptr);
    StateAnimation loose;
    loose.AddCount(0);
    loose.InitCounts();  // no cell type: nothing
    EXPECT_FALSE(loose.IsCounting());
    EXPECT_TRUE(loose.GetCounts().isEmpty());

    CAxisWidget* y = t.graph->GetYAxisArea();
    t.animation->AddCount(3);  // before counting starts
    EXPECT_TRUE(t.animation->GetCounts().isEmpty());
    t.animation->InitCounts();
    EXPECT_TRUE(t.animation->IsCounting());
    EXPECT_EQ(t.animation->GetCounts().size(), 100);
    EXPECT_EQ(y->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 2);
    EXPECT_DOUBLE_EQ(y->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey), 10.0);
    for (const int state : {-1, 100, 5, 5, 7})
        t.animation->AddCount(state);
    EXPECT_EQ(t.animation->GetCounts().value(5), 2);
    EXPECT_EQ(t.animation->GetCounts().value(7), 1);
    EXPECT_EQ(std::accumulate(t.animation->GetCounts().begin(), t.animation->GetCounts().end(), 0), 3);
    EXPECT_EQ(t.animation->GetLargestCount(), 2);
    t.animation->ClearCounts();
    EXPECT_FALSE(t.animation->IsCounting());
    EXPECT_EQ(t.animation->GetLargestCount(), 0);
    EXPECT_EQ(y->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 1);
    y->SetIntProperty(CAxisWidget::kAxisScalingModeKey, 2, CPropertyManager::kSilent);
    t.animation->ClearCounts();  // already empty: still resets the axis
    EXPECT_EQ(y->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 1);
}

TEST(StateAnimationRenderer, PolylineCursorsAndTheirConditions)
{
    FrequencyGraph t;
    StateAnimation* a = t.animation;
    EXPECT_TRUE(a->GetBoolProperty(CPlot::kAnimatePlotKey));
    EXPECT_EQ(a->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(a->GetPropertyItems().value(0)->headerText, QStringLiteral(" Cell Type Animation "));
    EXPECT_EQ(a->GetDescription().count(QString(12, QLatin1Char(' '))), 5);
    EXPECT_TRUE(a->GetDescription().contains(QStringLiteral("Profiles.            It configures")));

    a->InitCounts();
    a->AddCount(10);
    // Markers where they start: no cursors, only the 99 segments of the counts.
    EXPECT_EQ(t.Record(a).lines.size(), 99u);
    const auto moveMarker = [&](const char* name, int position) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Marker Name"), QString::fromLatin1(name));
        packet.SetArg(QStringLiteral("Marker Position"), position);
        EXPECT_TRUE(t.f.cellType->ProcessMessage(nullptr, CMarkerWidget::MARKER_MOVED, 0, &packet));
    };
    moveMarker("High SI", 70);
    EXPECT_EQ(t.Record(a).lines.size(), 99u);  // "Low SI" still at 0
    moveMarker("Low SI", 20);
    CPaintRecord record = t.Record(a);
    ASSERT_EQ(record.lines.size(), 101u);
    EXPECT_EQ(record.lines[99].line.x1(), int(t.X(20)));
    EXPECT_EQ(record.lines[100].line.x1(), int(t.X(70)));
    EXPECT_EQ(record.lines[100].line.x1(), record.lines[100].line.x2());
    EXPECT_EQ(record.lines[99].pen.width(), 13);  // 1 point
    // No cursors during an automatic analysis.
    t.f.model.document->Flags().running = true;
    EXPECT_EQ(t.Record(a).lines.size(), 99u);
    t.f.model.document->Flags().running = false;
    a->SetIntProperty(StateAnimation::kLineWidthKey, 0, CPropertyManager::kSilent);
    EXPECT_EQ(t.Record(a).lines.front().pen.width(), 0);
    a->SetBoolProperty(StateAnimation::kShowStateAnimationKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(t.Record(a).lines.empty());
}

}  // namespace
