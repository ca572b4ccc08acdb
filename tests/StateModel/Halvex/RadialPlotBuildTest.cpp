// The radial plot's section tree: what the build makes from the model, the codes of its early
// returns, the layout in both modes, labels and binds, the hit test and the property sheets.

#include "StateModel/Halvex/RadialPlotFixture.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "StateModel/Halvex/ZV_Radial1PPlotSection.h"
#include "StateModel/Halvex/ZV_RadialCDP.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>

#include <functional>
#include <memory>

using namespace radialtest;
using analysistest::PointSetup;

namespace {

const std::vector<PointSetup> kThreePoints = {{20, 0}, {60, 50}, {30, 100}};

// One cell type with three classifying profiles and the stages Total and "Early" (its statistics
// one level of two keys and the catch-all), the tree the default geometry is read from.
CZV_CellType* AddFullCellType(RadialFixture& f, const QString& name, qint32 events)
{
    CZV_CellType* cellType = f.AddCellType(name, 0, events, 42.5);
    for (const char* profile : {"CD34", "CD45", "CD38"})
        RadialFixture::AddProfile(cellType, QString::fromLatin1(profile), kThreePoints);
    CZV_CellTypeZone* early = RadialFixture::AddStage(cellType, QStringLiteral("Early"), events, 12.0);
    CZV_ZoneStat& statistics = early->GetStatisticsRoot();
    statistics.AddStatisticLevel(0, 10, QStringLiteral("A"));
    statistics.AddStatisticLevel(0, 11, QStringLiteral("B"));
    return cellType;
}

// A section's ring as (start radius, end radius).
std::pair<double, double> Radii(const Section* s)
{
    return s ? std::pair<double, double>(s->StartRadius(), s->StartRadius() + s->RadiusSize())
             : std::pair<double, double>(-1, -1);
}

// Answers the model request with a document of its own choosing.
class CModelHolder : public CSmartObject
{
public:
    // A document outside every tree, so without a list-mode engine.
    CModelHolder()
        : CSmartObject(QStringLiteral("Holder"), QString()),
          m_model(std::make_unique<CZV_CellTypeMap>(QStringLiteral("Loose"), QString()))
    {
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == zv::modelcanvas::kModelRequest) {
            packet->SetArg(QStringLiteral("CellType Map Address"),
                           ObjectAddress(static_cast<CCommonInterface*>(m_model.get())));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }

private:
    std::unique_ptr<CZV_CellTypeMap> m_model;
};

// A plot on a canvas of its own under the owner, outside the report.
Plot* PlaceOnCanvasUnder(CSmartObject* owner)
{
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("Loose Canvas"), QString());
    owner->AddChild(canvas);
    auto* plot = new Plot;
    canvas->AddDragWidget(plot, true);
    return plot;
}

}  // namespace

TEST(RadialPlotLayout, DefaultGeometryInBothModes)
{
    struct Case
    {
        bool proportional;
        std::pair<double, double> cellType, stage, statistic;
    };
    const Case cases[] = {
        {true, {75, 220}, {220, 245}, {245, 260}},
        {false, {75, 175}, {175, 200}, {200, 215}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proportional ? "proportional" : "equal");
        RadialFixture f;
        AddFullCellType(f, QStringLiteral("Blasts"), 1000);
        Plot* plot = f.Place(c.proportional);
        CZV_RadialRootSection* root = plot->GetRootSection();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Radii(root), std::make_pair(0.0, 75.0));
        EXPECT_DOUBLE_EQ(root->AnglePercent(), 100);
        const QList<Section*> cellTypes = Ring(root);
        ASSERT_EQ(cellTypes.size(), 1);
        EXPECT_EQ(Radii(cellTypes[0]), c.cellType);
        const QList<Section*> bands = Inside(cellTypes[0]);
        ASSERT_EQ(bands.size(), 3);
        EXPECT_EQ(Radii(bands[0]).first, 165.0) << "a band's start radius is its outer edge";
        EXPECT_EQ(bands[0]->StartRadius() - bands[0]->RadiusSize(), 135.0);
        EXPECT_EQ(bands[1]->StartRadius(), 135.0);
        EXPECT_EQ(bands[2]->StartRadius(), 105.0);
        EXPECT_EQ(bands[2]->StartRadius() - bands[2]->RadiusSize(), 75.0);
        for (const Section* band : bands)
            EXPECT_DOUBLE_EQ(band->AnglePercent(), cellTypes[0]->AnglePercent());
        const QList<Section*> stages = Ring(cellTypes[0]);
        ASSERT_EQ(stages.size(), 1) << "Total is left out beside a stage";
        EXPECT_EQ(Radii(stages[0]), c.stage);
        ASSERT_EQ(Ring(stages[0]).size(), 3);
        EXPECT_EQ(Radii(Ring(stages[0])[0]), c.statistic);
    }
}

TEST(RadialPlotLayout, CellTypesWithoutProfilesAreShallowAndGapsAddOnlyBelowTheRoot)
{
    struct Case
    {
        bool proportional;
        double depth;
    };
    for (const Case& c : {Case{true, 55}, Case{false, 10}}) {
        SCOPED_TRACE(c.proportional);
        RadialFixture f;
        AddFullCellType(f, QStringLiteral("Blasts"), 500);
        CZV_CellType* plain = f.AddCellType(QStringLiteral("Monocytes"), 0, 500);
        RadialFixture::AddStage(plain, QStringLiteral("Mature"), 500, 100.0);
        Plot* plot = f.Place(c.proportional);
        CZV_RadialRootSection* root = plot->GetRootSection();
        root->SetDoubleProperty(Section::kRadialSegmentGapKey, 7, kSilent);
        const QList<Section*> cellTypes = Ring(root);
        ASSERT_EQ(cellTypes.size(), 2);
        cellTypes[1]->SetDoubleProperty(Section::kRadialSegmentGapKey, 5, kSilent);
        root->Layout(0, 0);
        EXPECT_EQ(root->StartRadius(), 0.0);
        EXPECT_EQ(root->AnglePercent(), 100.0);
        EXPECT_EQ(Radii(cellTypes[0]).first, 75.0);
        EXPECT_EQ(Radii(cellTypes[1]), std::make_pair(80.0, 80.0 + c.depth)) << "no bands: only its space";
        ASSERT_EQ(Ring(cellTypes[1]).size(), 1) << "a single stage is shown";
        EXPECT_EQ(Ring(cellTypes[1])[0]->StartRadius(), 80.0 + c.depth) << "its stages start lower";
        EXPECT_GT(Ring(cellTypes[0])[0]->StartRadius(), 80.0 + c.depth);
    }
}

TEST(RadialPlotLayout, AnglesFollowEventsOrEqualShares)
{
    struct Case
    {
        bool proportional;
        std::vector<double> cellTypeStarts, cellTypeAngles;
        std::vector<double> stageAngles;  // of the first cell type
    };
    // Three shown cell types of 400, 200 and 100 events and a Selective one of 300; the first has
    // stages of 300 and 50 events, which do not add up to its 400.
    const Case cases[] = {
        {true, {0, 40, 60}, {40, 20, 10}, {30, 5}},
        {false, {0, 100.0 / 3, 200.0 / 3}, {100.0 / 3, 100.0 / 3, 100.0 / 3}, {50.0 / 3, 50.0 / 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proportional);
        RadialFixture f;
        CZV_CellType* first = f.AddCellType(QStringLiteral("Blasts"), 0, 400);
        RadialFixture::AddStage(first, QStringLiteral("Early"), 300, 75);
        RadialFixture::AddStage(first, QStringLiteral("Late"), 50, 12.5);
        f.AddCellType(QStringLiteral("Selected"), 1, 300);
        f.AddCellType(QStringLiteral("Lymphocytes"), 2, 200);
        f.AddCellType(QStringLiteral("Monocytes"), 0, 100);
        Plot* plot = f.Place(c.proportional);
        const QList<Section*> cellTypes = Ring(plot->GetRootSection());
        ASSERT_EQ(cellTypes.size(), 3) << "the Selective cell type is left out";
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(cellTypes[i]->StartPercent(), c.cellTypeStarts[i], 1e-9) << i;
            EXPECT_NEAR(cellTypes[i]->AnglePercent(), c.cellTypeAngles[i], 1e-9) << i;
        }
        const QList<Section*> stages = Ring(cellTypes[0]);
        ASSERT_EQ(stages.size(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(stages[i]->AnglePercent(), c.stageAngles[i], 1e-9) << i;
        EXPECT_NEAR(stages[1]->StartPercent(), stages[0]->StartPercent() + c.stageAngles[0], 1e-9);
    }
}

TEST(RadialPlotBuild, ResultCodesAndTheTreeTheyLeave)
{
    struct Case
    {
        const char* what;
        int code;
        // Prepares the condition on a built plot (or gives another plot) and returns the plot.
        std::function<Plot*(RadialFixture&, Plot*)> prepare;
        std::function<void(Plot*)> check;
    };
    const auto rootRing = [](Plot* plot) { return Ring(plot->GetRootSection()).size(); };
    const Case cases[] = {
        {"built", Plot::kBuilt, [](RadialFixture&, Plot* plot) { return plot; },
         [&](Plot* plot) { EXPECT_EQ(rootRing(plot), 2); }},
        {"no model document", Plot::kNoModel,
         [](RadialFixture& f, Plot*) {
             Plot* plot = PlaceOnCanvasUnder(f.report.model.tree.root.get());
             plot->GetRootSection()->AddRingChild(5);
             return plot;
         },
         [&](Plot* plot) { EXPECT_EQ(rootRing(plot), 1) << "unchanged"; }},
        {"no list-mode engine", Plot::kNoEngine,
         [](RadialFixture& f, Plot*) {
             auto* holder = new CModelHolder;
             f.report.model.tree.root->AddChild(holder);
             Plot* plot = PlaceOnCanvasUnder(holder);
             plot->GetRootSection()->AddRingChild(5);
             return plot;
         },
         [&](Plot* plot) { EXPECT_EQ(rootRing(plot), 1) << "unchanged"; }},
        {"no root section", Plot::kNoRootSection,
         [](RadialFixture&, Plot* plot) {
             plot->DeleteChild(plot->GetRootSection(), false, false);
             return plot;
         },
         [](Plot* plot) { EXPECT_EQ(plot->GetRootSection(), nullptr); }},
        {"no events", Plot::kNoEvents,
         [](RadialFixture& f, Plot* plot) {
             f.Document()->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, 0, kSilent);
             return plot;
         },
         [&](Plot* plot) { EXPECT_EQ(rootRing(plot), 0) << "emptied"; }},
        {"no cell-type list", Plot::kNoCellTypeList,
         [](RadialFixture& f, Plot* plot) {
             f.Document()->RenameChild(f.Document()->GetChild(QStringLiteral("AllCellTypes")), QStringLiteral("Away"));
             f.Document()->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, 900, kSilent);
             return plot;
         },
         [&](Plot* plot) {
             EXPECT_EQ(rootRing(plot), 0);
             EXPECT_EQ(plot->GetRootSection()->NumEvents(), 900);
         }},
        {"no cell type", Plot::kNoCellTypes,
         [](RadialFixture& f, Plot* plot) {
             CZV_AllCellTypes* list = f.Document()->GetAllCellTypes();
             while (list->GetChildCount() > 0)
                 list->DeleteChild(list->GetChildAt(0), false, false);
             return plot;
         },
         [&](Plot* plot) {
             EXPECT_EQ(rootRing(plot), 0);
             EXPECT_EQ(plot->GetRootSection()->NumEvents(), 1000);
         }},
        {"a shown cell type without profile list", Plot::kNoProfileList,
         [](RadialFixture& f, Plot* plot) {
             CZV_CellType* second = f.Document()->FindCellTypeByName(QStringLiteral("Monocytes"), false);
             second->RenameChild(second->GetChild(QStringLiteral("All_CT_Params")), QStringLiteral("Away"));
             return plot;
         },
         [&](Plot* plot) {
             const QList<Section*> cellTypes = Ring(plot->GetRootSection());
             ASSERT_EQ(cellTypes.size(), 2) << "the sections made so far stay";
             EXPECT_EQ(Inside(cellTypes[0]).size(), 3);
             EXPECT_EQ(cellTypes[0]->AnglePercent(), 0.0) << "not laid out";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadialFixture f;
        AddFullCellType(f, QStringLiteral("Blasts"), 600);
        f.AddCellType(QStringLiteral("Monocytes"), 0, 400);
        Plot* plot = c.prepare(f, f.Place());
        EXPECT_EQ(plot->BuildSections(), c.code);
        c.check(plot);
    }
}

TEST(RadialPlotBuild, ClassifyingProfilesNeedAllFiveConditionsAndRunBackwards)
{
    struct Case
    {
        const char* what;
        qint32 key;
        QVariant value;
    };
    const Case cases[] = {
        {"all five", 0, {}},
        {"disabled", CZV_CellTypeParameter::kEnableParameterKey, false},
        {"overridden", CZV_CellTypeParameter::kDisableParameterOverrideKey, true},
        {"not matched", CZV_CellTypeParameter::kMatchStatusKey, false},
        {"no profile type", CZV_CellTypeParameter::kProfileTypeKey, 0},
        {"not classifying", CZV_CellTypeParameter::kUseForClassifyingKey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadialFixture f;
        CZV_CellType* cellType = f.AddCellType(QStringLiteral("Blasts"), 0, 1000);
        RadialFixture::AddProfile(cellType, QStringLiteral("CD34"), kThreePoints);
        CZV_CellTypeParameter* middle = RadialFixture::AddProfile(cellType, QStringLiteral("CD45"), {{10, 0}, {90, 100}});
        RadialFixture::AddProfile(cellType, QStringLiteral("CD38"), kThreePoints);
        if (c.key != 0)
            middle->SetVariantProperty(c.key, c.value, kSilent);
        Plot* plot = f.Place();
        const QList<Section*> bands = Inside(Ring(plot->GetRootSection()).value(0));
        QStringList labels;
        for (const Section* band : bands)
            labels << band->Label();
        const QStringList expected = c.key == 0 ? QStringList{"CD38", "CD45", "CD34"} : QStringList{"CD38", "CD34"};
        EXPECT_EQ(labels, expected) << "the first internal child is the last classifying profile";
        for (const Section* band : bands) {
            EXPECT_NE(dynamic_cast<const CZV_RadialEP*>(band), nullptr);
            EXPECT_EQ(Inside(band).size(), band->Label() == QStringLiteral("CD45") ? 2 : 3) << "one per point";
        }
    }
}

TEST(RadialPlotBuild, ShownCellTypesAndStages)
{
    struct CellTypeCase
    {
        bool enabled;
        qint32 kind;
        bool shown;
    };
    for (const CellTypeCase& c : {CellTypeCase{true, 0, true}, CellTypeCase{true, 2, true}, CellTypeCase{true, 1, false},
                                  CellTypeCase{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.enabled << " " << c.kind);
        RadialFixture f;
        CZV_CellType* cellType = f.AddCellType(QStringLiteral("Blasts"), c.kind, 500);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, c.enabled, kSilent);
        EXPECT_EQ(Ring(f.Place()->GetRootSection()).size(), c.shown ? 1 : 0);
    }

    struct StageCase
    {
        const char* what;
        std::vector<bool> active;  // after Total, which is active
        QStringList shown;
    };
    const StageCase stages[] = {
        {"Total alone is shown", {}, {"Total"}},
        {"the first of two or more never", {true, true}, {"S1", "S2"}},
        {"inactive ones not", {true, false, true}, {"S1", "S3"}},
    };
    for (const StageCase& c : stages) {
        SCOPED_TRACE(c.what);
        RadialFixture f;
        CZV_CellType* cellType = f.AddCellType(QStringLiteral("Blasts"), 0, 500);
        for (size_t i = 0; i < c.active.size(); ++i)
            RadialFixture::AddStage(cellType, QStringLiteral("S%1").arg(i + 1), 100, 20, c.active[i]);
        cellType->GetAllCellTypeZones()->GetZoneAt(0)->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, kSilent);
        QStringList names;
        for (const Section* stage : Ring(Ring(f.Place()->GetRootSection()).value(0)))
            names << stage->Label().section(QLatin1Char(' '), 0, 0);
        QStringList expected = c.shown;
        if (expected == QStringList{"Total"})
            expected = QStringList{cellType->GetAllCellTypeZones()->GetZoneAt(0)->GetStringProperty(CDumbObject::kUserNameKey).section(QLatin1Char(' '), 0, 0)};
        EXPECT_EQ(names, expected);
    }
}

TEST(RadialPlotBuild, TheUnclassifiedEventsShowAsTheirOwnSegment)
{
    RadialFixture f;
    CZV_CellType* other = f.Document()->GetAllCellTypes()->GetOtherEvents();
    ASSERT_NE(other, nullptr);
    other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kSilent);
    other->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, 250, kSilent);
    f.AddCellType(QStringLiteral("Blasts"), 0, 750);
    const QList<Section*> cellTypes = Ring(f.Place()->GetRootSection());
    ASSERT_EQ(cellTypes.size(), 2) << "a NonCompetitive cell type, enabled";
    EXPECT_NEAR(cellTypes[0]->AnglePercent() + cellTypes[1]->AnglePercent(), 100, 1e-9);
}

TEST(RadialPlotBuild, StatisticsHighestKeyFirstDepthFirstWithAccumulatedLabels)
{
    RadialFixture f;
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("Blasts"), 0, 1000);
    CZV_CellTypeZone* stage = RadialFixture::AddStage(cellType, QStringLiteral("Early"), 1000, 100);
    CZV_ZoneStat& statistics = stage->GetStatisticsRoot();
    statistics.AddStatisticLevel(0, 10, QStringLiteral("A"));
    statistics.AddStatisticLevel(0, 11, QStringLiteral("B"));
    statistics.AddStatisticLevel(1, 20, QStringLiteral("C"));
    CountStatistics(statistics, {{11, 20}, {11, 20}, {11, 5}, {10, 20}});
    Plot* plot = f.Place();
    const QList<Section*> cellTypes = Ring(plot->GetRootSection());
    ASSERT_EQ(cellTypes.size(), 1);
    EXPECT_EQ(cellTypes[0]->GetName(), QStringLiteral("Child1"));
    const Section* early = Ring(cellTypes[0]).value(0);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetName(), QStringLiteral("Zone1"));
    const QList<Section*> first = Ring(early);
    QStringList names, labels;
    QList<qint32> events;
    for (const Section* s : first) {
        names << s->GetName();
        labels << s->Label();
        events << s->NumEvents();
    }
    EXPECT_EQ(names, (QStringList{"ZoneStat1", "ZoneStat2", "ZoneStat3"}));
    EXPECT_EQ(labels, (QStringList{"B", "A", "X"})) << "highest key first, the catch-all last";
    EXPECT_EQ(events, (QList<qint32>{3, 1, 0}));
    const QList<Section*> second = Ring(first[0]);
    QStringList secondLabels;
    for (const Section* s : second) {
        EXPECT_TRUE(s->GetName().startsWith(QStringLiteral("ZoneStatChild")));
        EXPECT_NE(dynamic_cast<const CZV_RadialZoneStatSection*>(s), nullptr);
        secondLabels << s->Label();
    }
    EXPECT_EQ(secondLabels, (QStringList{"BC", "BX"})) << "labels accumulate along the tree";
    EXPECT_EQ(second.value(0)->NumEvents(), 2);
    EXPECT_EQ(Ring(first[1]).size(), 2) << "depth first, every record";
}

TEST(RadialPlotBuild, LabelsColoursAndPointValuesComeFromTheModel)
{
    RadialFixture f;
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("Blasts"), 0, 1000, 42.5, 0xFF112233u);
    CZV_CellTypeParameter* profile = RadialFixture::AddProfile(cellType, QStringLiteral("CD34"), {{20, 5, 2.5}, {60, 80, 4}});
    profile->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, 0xFF445566u, kSilent);
    CZV_CellTypeZone* stage = RadialFixture::AddStage(cellType, QStringLiteral("Early"), 120, 12.0);
    stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, 0xFF778899u, kSilent);
    RadialFixture::AddStage(cellType, QStringLiteral("Late"), 880, 88.0);
    Plot* plot = f.Place();
    const Section* section = Ring(plot->GetRootSection()).value(0);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->Label(), QStringLiteral("Blasts (%42.5)"));
    EXPECT_EQ(section->GetUIntProperty(CDumbObject::kColorKey), 0xFF112233u);
    const Section* band = Inside(section).value(0);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->GetName(), QStringLiteral("EP1"));
    EXPECT_EQ(band->Label(), QStringLiteral("CD34"));
    EXPECT_EQ(band->GetUIntProperty(CDumbObject::kColorKey), 0xFF445566u);
    const QList<Section*> points = Inside(band);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[1]->GetName(), QStringLiteral("Child2"));
    EXPECT_DOUBLE_EQ(points[1]->GetDoubleProperty(Section::kRadialCDPParamValueKey), 60);
    EXPECT_DOUBLE_EQ(points[1]->GetDoubleProperty(Section::kRadialCDPStateValueKey), 80);
    EXPECT_DOUBLE_EQ(points[1]->GetDoubleProperty(Section::kRadialCDPSDValueKey), 4);
    const Section* early = Ring(section).value(0);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->Label(), QStringLiteral("Early (%12.0)"));
    EXPECT_EQ(early->GetUIntProperty(CDumbObject::kColorKey), 0xFF778899u);

    // A point lacking a value leaves its key at 0.
    auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(profile->GetAllDefinitionPoints()->GetChildAt(0));
    ASSERT_NE(point, nullptr);
    point->RenameChild(point->GetSD(), QStringLiteral("Away"));
    Section loose(QStringLiteral("Loose"));
    loose.BindDefinitionPoint(point);
    EXPECT_DOUBLE_EQ(loose.GetDoubleProperty(Section::kRadialCDPSDValueKey), 0);
    EXPECT_DOUBLE_EQ(loose.GetDoubleProperty(Section::kRadialCDPParamValueKey), 20);
}

TEST(RadialPlotHitTest, RingChildrenDepthFirstNeverTheBands)
{
    RadialFixture f;
    AddFullCellType(f, QStringLiteral("Blasts"), 1000);
    Plot* plot = f.Place(false);
    CZV_RadialRootSection* root = plot->GetRootSection();
    const Section* cellType = Ring(root).value(0);
    const Section* stage = Ring(cellType).value(0);
    ASSERT_NE(stage, nullptr);
    struct Case
    {
        double p, d;
        const Section* expected;
    };
    const Case cases[] = {
        {10, 50, root},
        {10, 120, cellType},           // inside a band: the cell type, never the band
        {10, 180, stage},
        {10, 205, Ring(stage).value(0)},  // the first statistic (100 / 3 wide)
        {50, 205, Ring(stage).value(1)},
        {10, 215, nullptr},            // beyond the outermost ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.d);
        EXPECT_EQ(Section::FindSectionAt(root, c.p, c.d), c.expected);
    }
}

TEST(RadialPlotInput, PressesHitSectionsAndTheDiscTogglesTheMode)
{
    RadialFixture f;
    CZV_CellType* first = f.AddCellType(QStringLiteral("Blasts"), 0, 500);
    RadialFixture::AddStage(first, QStringLiteral("Early"), 500, 100);
    f.AddCellType(QStringLiteral("Monocytes"), 0, 250);
    f.AddCellType(QStringLiteral("Lymphocytes"), 0, 250);
    Plot* plot = f.Place(true, QRectF(40, 40, 600, 600));
    const QPointF centre = plot->GetObjectRect().center() - QPointF(plot->geometry().topLeft());
    const auto press = [&](const QPointF& offset) {
        const QPointF at = centre + offset;
        QMouseEvent event(QEvent::MouseButtonPress, at, plot->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        plot->HandleMousePress(&event);
    };
    const QList<Section*> cellTypes = Ring(plot->GetRootSection());
    ASSERT_EQ(cellTypes.size(), 3);
    struct Case
    {
        const char* where;
        QPointF offset;
        const Section* expected;
    };
    const Case cases[] = {
        {"straight above: 0 %", {0, -100}, cellTypes[0]},
        {"straight right: 25 %", {100, 0}, cellTypes[0]},
        {"straight below: 50 %", {0, 100}, cellTypes[1]},
        {"left: 75 %", {-100, 0}, cellTypes[2]},
        {"above, in the stage ring", {0, -(75 + 55 + 10)}, Ring(cellTypes[0]).value(0)},
        {"far outside", {0, -290}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        press(c.offset);
        EXPECT_EQ(plot->GetLastHitSection(), c.expected);
        EXPECT_TRUE(plot->IsProportionalMode()) << "a press outside the disc changes nothing";
    }
    press(QPointF(0, 75));
    EXPECT_FALSE(plot->IsProportionalMode()) << "a press at exactly the disc's radius counts as inside";
    const QList<Section*> rebuilt = Ring(plot->GetRootSection());
    ASSERT_EQ(rebuilt.size(), 3);
    EXPECT_NEAR(rebuilt[0]->AnglePercent(), 100.0 / 3, 1e-9) << "rebuilt in equal mode";
    EXPECT_EQ(rebuilt[0]->RadiusSize(), 10.0);
    press(QPointF(30, 40));
    EXPECT_TRUE(plot->IsProportionalMode());

    plot->DeleteChild(plot->GetRootSection(), false, false);
    press(QPointF(0, 0));
    EXPECT_TRUE(plot->IsProportionalMode()) << "without a root section a press does nothing";
}

TEST(RadialPlotSheets, EachKindOffersItsOwnKeys)
{
    using Item = std::pair<qint32, qint32>;  // key, lock state
    const auto itemsOf = [](const CPropertyManager& object) {
        std::vector<Item> items;
        for (const CEditPropertyItem* item : object.GetPropertyItems())
            items.emplace_back(item->propertyId, item->lockState);
        return items;
    };
    constexpr qint32 L = CEditPropertyItem::Locked;
    constexpr qint32 U = CEditPropertyItem::Unlocked;
    const std::vector<Item> plain = {
        {Section::kRadialNumEventsKey, L},   {Section::kRadialLabelKey, L},      {Section::kRadialStartPcntKey, L},
        {Section::kRadialAnglePcntKey, L},   {Section::kRadialStartRadiusKey, L}, {Section::kRadialRadiusKey, L},
        {Section::kRadialSegmentSpaceKey, U}, {Section::kRadialSegmentGapKey, U},
    };
    const std::vector<Item> point = {
        {Section::kRadialCDPParamValueKey, L}, {Section::kRadialCDPSDValueKey, L}, {Section::kRadialCDPStateValueKey, L}};
    EXPECT_EQ(itemsOf(Section()), plain);
    EXPECT_EQ(itemsOf(CZV_RadialCDP()), point);
    for (const std::unique_ptr<CPropertyManager>& other :
         {std::unique_ptr<CPropertyManager>(new CZV_RadialRootSection), std::unique_ptr<CPropertyManager>(new CZV_RadialCellTypeSection),
          std::unique_ptr<CPropertyManager>(new CZV_RadialEP), std::unique_ptr<CPropertyManager>(new CZV_RadialZoneSection),
          std::unique_ptr<CPropertyManager>(new CZV_RadialZoneStatSection),
          std::unique_ptr<CPropertyManager>(new CZV_Radial1PPlotSection), std::unique_ptr<CPropertyManager>(new CZV_RadialAllSections)})
        EXPECT_TRUE(itemsOf(*other).empty());

    Plot plot;
    EXPECT_EQ(itemsOf(plot), (std::vector<Item>{{Plot::kRadialProportionalModeKey, U}, {Plot::kRadialColorModeKey, U}}));
    EXPECT_EQ(plot.GetUIntProperty(CDragRectangle::kFillColorKey), 0xFFFFFFFFu);
    EXPECT_TRUE(plot.IsProportionalMode());
    EXPECT_FALSE(plot.IsColorMode());

    // Defaults of the kinds.
    struct Kind
    {
        std::unique_ptr<Section> section;
        const char* childBase;
        double radius;
    };
    Kind kinds[] = {{std::make_unique<CZV_RadialRootSection>(), "Child", 75},
                    {std::make_unique<CZV_RadialCellTypeSection>(), "Zone", 150},
                    {std::make_unique<CZV_RadialEP>(), "Child", 30},
                    {std::make_unique<CZV_RadialCDP>(), "Child", 0},
                    {std::make_unique<CZV_RadialZoneSection>(), "ZoneStat", 25},
                    {std::make_unique<CZV_RadialZoneStatSection>(), "ZoneStatChild", 15},
                    {std::make_unique<CZV_Radial1PPlotSection>(), "Child", 5}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.section->GetClassName().toStdString());
        EXPECT_EQ(k.section->GetStringProperty(CSmartObject::kChildBaseNameKey), QString::fromLatin1(k.childBase));
        EXPECT_EQ(k.section->RadiusSize(), k.radius);
    }
    EXPECT_EQ(kinds[0].section->AnglePercent(), 100.0);
    EXPECT_EQ(kinds[1].section->GetDoubleProperty(Section::kRadialSegmentSpaceKey), 55.0);
}

TEST(RadialPlotSheets, PreparingTheSheetStoresTheRectangle)
{
    RadialFixture f;
    f.AddCellType(QStringLiteral("Blasts"), 0, 1000);
    Plot* plot = f.Place(true, QRectF(30, 40, 300, 200));
    plot->PrepareEditProperties(nullptr);
    EXPECT_EQ(plot->GetVariantProperty(CDragRectangle::kRectangleCoordsKey).toRectF(), plot->GetFrameRect());
}
