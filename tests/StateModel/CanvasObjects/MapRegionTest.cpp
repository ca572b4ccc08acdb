// The Ostrel' map's region: its equations for the chosen cell types, the state on the map's two
// columns and what it counts, the choices of cell types, the contents and outlier animations and
// who receives them, its reactions to the model and the engine, its menu and its deletion.

#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/PlotsTestTree.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/CResultData.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CanvasObjects/CellTypePageFixture.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegionTSNE.h"
#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "Transforms/CTransformation.h"
#include "filesystem/CFCSFileManager.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>

using Core = CZV_CellTypeRegionCore;

namespace {

// A page of the model with one map host.  Row r of the packet lies at map point
// (r % 10 * 10 + 5, r / 10 * 10 + 5) on a 0 .. 100 square and is of cell type 1 + r % 3
// ("Other Events", Lymphocytes, Blasts).
struct MapRegionFixture
{
    static constexpr qint32 kRows = 100;

    pagetest::PageFixture page;
    CFCSFileManager* files = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
    CZV_DragTSNEGraph* host = nullptr;
    CZV_TSNEGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;

    MapRegionFixture()
    {
        // The application answers for the engine.
        page.model.tree.root->namedAnswers.insert(
            CListModeEngine::ENGINE_REQUEST, {QStringLiteral("ListModeEnginePtr"), ObjectAddress(page.model.tree.engine)});
        page.model.tree.root->AddChild(files);
        page.model.tree.root->fileManager = files;
        page.model.document->CreateAllCommunications();
        host = page.Add(new CZV_DragTSNEGraph(nullptr, QStringLiteral("t-SNE1")), QRectF(20, 20, 480, 480));
        graph = dynamic_cast<CZV_TSNEGraph*>(host->GetMapGraphWidget());
        graph->FindMapColumns();
        canvas = graph->GetPlotsWidget();
        plotstest::SetLinearRange(canvas->GetXTransform(), 100);
        plotstest::SetLinearRange(canvas->GetYTransform(), 100);
        FillEvents();
        page.model.tree.engine->SetHoldReprocessing(false);
    }

    void FillEvents()
    {
        CSmartListMode* packet = page.model.packet;
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, CPropertyManager::kNotifyAlways);
        packet->PerformMemoryAllocations();
        page.model.document->GetAllCellTypes()->RenumberCellTypes();
        const qint32 cellTypes = page.model.Column(QStringLiteral("CellType IDs"));
        ASSERT_GE(cellTypes, 0);
        CRowColumn::RowTable data = packet->LockData();
        for (qint32 r = 0; r < kRows; ++r) {
            auto* row = reinterpret_cast<float*>(data[r][packet->GetTransformedIndex()]);
            row[graph->GetXColumn()] = float(r % 10 * 10 + 5);
            row[graph->GetYColumn()] = float(r / 10 * 10 + 5);
            row[cellTypes] = float(1 + r % 3);
        }
        packet->SetUsedRows(kRows);
        packet->UnlockData();
    }

    // A rectangle region over map units [x0, x1] x [y0, y1].
    CZV_Drag2PRegionTSNE* AddRegion(double x0, double y0, double x1, double y1,
                                    const QString& name = QStringLiteral("R1"), quint32 colour = 0)
    {
        CTransformation* tx = canvas->GetXTransform().AcquireTransformation();
        CTransformation* ty = canvas->GetYTransform().AcquireTransformation();
        const QPointF a(tx->TransformedToScale(x0), ty->TransformedToScale(y0));
        const QPointF b(tx->TransformedToScale(x1), ty->TransformedToScale(y1));
        canvas->GetXTransform().ReleaseTransformation();
        canvas->GetYTransform().ReleaseTransformation();
        auto* region = new CZV_Drag2PRegionTSNE(name, CDrag2PRegion::kCustom, nullptr);
        if (colour)
            region->SetUIntProperty(CDrag2PRegion::kRegionFillColorKey, colour, CPropertyManager::kSilent);
        region->SetObjectPoints({a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())});
        canvas->AddDragWidget(region, false);
        return region;
    }
    CZV_Drag2PRegionTSNE* AddRegion() { return AddRegion(0, 0, 50, 30); }

    CAllResultsData* Results() const
    {
        return dynamic_cast<CAllResultsData*>(page.model.tree.engine->GetChild(QStringLiteral("AllResultsData")));
    }
    CRegionStateGroup* States() const
    {
        return dynamic_cast<CRegionStateGroup*>(page.model.tree.engine->GetChild(QStringLiteral("RegionStateGroup")));
    }
    CZV_TreeManager* Registry() const { return dynamic_cast<CZV_TreeManager*>(page.model.document->GetTreeManager()); }
    QList<CZV_CellType*> CellTypes() const
    {
        QList<CZV_CellType*> list;
        CZV_AllCellTypes* all = page.model.document->GetAllCellTypes();
        for (qint32 i = 0; i < all->GetChildCount(); ++i)
            if (auto* cellType = dynamic_cast<CZV_CellType*>(all->GetChildAt(i)))
                list.append(cellType);
        return list;
    }
    double Value(const QString& result) const
    {
        const CResultData* data = Results()->GetResult(result);
        return data ? data->GetDoubleProperty(CResultData::kResultValueKey) : -1.0;
    }
};

qint32 IntArg(const CDataTransfer& packet, const char* name)
{
    const QVariant* value = packet.GetArg(QString::fromLatin1(name));
    return value ? value->toInt() : -99;
}

}  // namespace

TEST(MapRegion, EquationsFollowTheChosenCellTypes)
{
    struct Case
    {
        qint32 c;
        const char* equations[3];
    };
    const Case cases[] = {
        {-1, {"GSUM(R1)", "GSUM(R1)*100/GSUM()", "GSUM(R1,C0)*100/GSUM()"}},
        {0, {"GSUM(R1,C0)", "GSUM(R1,C0)*100/GSUM()", "GSUM(R1,C0)*100/GSUM()"}},
        {3, {"GSUM(R1,C3)", "GSUM(R1,C3)*100/GSUM()", "GSUM(R1,C0)*100/GSUM()"}},
    };
    const char* const names[3] = {"R1_Events", "R1_PercentTotal", "R1_PercentUnclassified"};
    MapRegionFixture f;
    CZV_Drag2PRegionTSNE* region = f.AddRegion();
    ASSERT_EQ(region->GetName(), QStringLiteral("R1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        // The change republishes the three results with the new equations.
        region->SetIntProperty(Core::kRegionCellTypeIDKey, c.c, CPropertyManager::kNotifyAlways);
        for (qint32 i = 0; i < 3; ++i) {
            EXPECT_EQ(Core::MapEquationFor(c.c, QStringLiteral("R1"), i), QString::fromLatin1(c.equations[i]));
            EXPECT_EQ(region->GetEquation(i), QString::fromLatin1(c.equations[i]));
            EXPECT_EQ(region->GetEquationName(i), QString::fromLatin1(names[i]));
            const CResultData* result = f.Results()->GetResult(QString::fromLatin1(names[i]));
            ASSERT_NE(result, nullptr) << names[i];
            EXPECT_EQ(result->GetStringProperty(CResultData::kResultEquationKey), QString::fromLatin1(c.equations[i]));
        }
        EXPECT_EQ(region->RegionCore().GetPublishedNames().size(), 3);
    }
    EXPECT_EQ(region->GetEquation(3), QString());
    EXPECT_EQ(region->GetEquationName(3), QStringLiteral("R1"));

    // A region that never reached a model has no texts.
    CZV_Drag2PRegionTSNE alone(QStringLiteral("R1"), CDrag2PRegion::kCustom, nullptr);
    EXPECT_EQ(alone.GetEquation(0), QString());
    EXPECT_EQ(alone.GetEquationName(0), QString());
}

TEST(MapRegion, TheClassItsKeysAndItsPage)
{
    std::unique_ptr<CIdentificationSystem> made(
        CIdentificationSystem::CreateObject(zv::ClassIdOf("CZV_Drag2PRegionTSNE")));
    auto* region = dynamic_cast<CZV_Drag2PRegionTSNE*>(made.get());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetClassVersion(), 1);
    EXPECT_EQ(region->GetIntProperty(CZV_Drag2PRegionTSNE::kPcntTransparencyKey), 75);
    EXPECT_TRUE(region->GetBoolProperty(CZV_Drag2PRegionTSNE::kCanZoomKey));
    EXPECT_EQ(region->GetIntProperty(Core::kRegionCellTypeIDKey), -1);
    EXPECT_FALSE(region->GetBoolProperty(Core::kAnimateRegionOutlierContentsKey));
    EXPECT_TRUE(region->GetBoolProperty(Core::kRegionColorByRegionCombinationKey));
    // The region's own rows follow those of its base.
    QList<qint32> page;
    for (const CEditPropertyItem* item : region->GetPropertyItems())
        page.append(item->propertyId);
    ASSERT_GE(page.size(), 3);
    EXPECT_EQ(page.mid(page.size() - 3), (QList<qint32>{Core::kRegionCellTypeIDKey, Core::kAnimateRegionContentsKey,
                                                        Core::kAnimateRegionOutlierContentsKey}));
    EXPECT_FALSE(page.contains(Core::kRegionColorByRegionCombinationKey));
}

TEST(MapRegion, EditingListsTheModelsCellTypesInOrder)
{
    MapRegionFixture f;
    CZV_Drag2PRegionTSNE* region = f.AddRegion();
    region->PrepareForEdit();
    auto* choices = dynamic_cast<CPropertyChoices*>(
        CPropertyManager::FindPropertyDescriptor(Core::kRegionCellTypeIDKey)->GetEditor());
    ASSERT_NE(choices, nullptr);
    QStringList texts{QStringLiteral("All CellTypes"), QStringLiteral("Unclassifieds")};
    QList<qint32> values{-1, 0};
    for (const CZV_CellType* cellType : f.CellTypes()) {
        texts.append(cellType->GetStringProperty(CDumbObject::kUserNameKey));
        values.append(cellType->GetIndexInParent() + 1);
    }
    ASSERT_EQ(texts.size(), 5);  // "Other Events", Lymphocytes and "Blast cells" after the two
    EXPECT_EQ(texts[4], QStringLiteral("Blast cells"));
    EXPECT_EQ(choices->GetItems(), texts);
    EXPECT_EQ(choices->GetItemValues(), values);
}

TEST(MapRegion, TheStateLiesOnTheMapColumnsAndTheResultsCountItsEvents)
{
    struct Case
    {
        QRectF area;  // in map units
        double events;
    };
    const Case cases[] = {
        {QRectF(0, 0, 50, 30), 15},    // columns 0 .. 4 of rows 0 .. 2
        {QRectF(40, 40, 20, 20), 4},   // the four points around the centre
        {QRectF(0, 0, 100, 100), 100}, // the whole map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.events);
        MapRegionFixture f;
        CZV_Drag2PRegionTSNE* region = f.AddRegion(c.area.left(), c.area.top(), c.area.right(), c.area.bottom());
        CRegionState* state = region->RegionCore().GetRegionState();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(f.States()->GetChild(region->GetName()), state);
        EXPECT_EQ(region->RegionCore().GetDefinition().GetParameters(),
                  (QList<int>{f.graph->GetXColumn(), f.graph->GetYColumn()}));
        EXPECT_EQ(region->RegionCore().GetDefinition().GetVertices().GetRows(), 4);
        EXPECT_DOUBLE_EQ(f.Value(QStringLiteral("R1_Events")), c.events);
        EXPECT_DOUBLE_EQ(f.Value(QStringLiteral("R1_PercentTotal")), c.events);  // of 100 events
        CInfoSection* section =
            dynamic_cast<CInfoSection*>(f.page.model.tree.information->GetChild(region->GetName()));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetChildCount(), 3);
        EXPECT_FALSE(section->GetBoolProperty(CInfoSection::kFileBasedInformationKey));
    }
}

TEST(MapRegion, ANegativeScaleRangeLeavesTheStateShapeless)
{
    struct Case
    {
        const char* what;
        bool x;
        qint32 key;
    };
    const Case cases[] = {
        {"X high scale range", true, CSmartTransform::kHighScaleRangeKey},
        {"Y low scale range", false, CSmartTransform::kLowScaleRangeKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapRegionFixture f;
        CSmartTransform& t = c.x ? f.canvas->GetXTransform() : f.canvas->GetYTransform();
        t.SetDoubleProperty(c.key, -1, CPropertyManager::kSilent);
        CZV_Drag2PRegionTSNE* region = f.AddRegion();
        t.SetDoubleProperty(c.key, -1, CPropertyManager::kSilent);
        region->UpdateRegionState(true);
        ASSERT_NE(region->RegionCore().GetRegionState(), nullptr);
        EXPECT_EQ(region->RegionCore().GetDefinition().GetVertices().GetRows(), 0);
    }
}

TEST(MapRegion, TheContentsAnimationReachesTheRegistryAndEveryCellTypeWithItsOwnNumber)
{
    MapRegionFixture f;
    CZV_TreeManager* registry = f.Registry();
    ASSERT_NE(registry, nullptr);
    CZV_Drag2PRegionTSNE* region = f.AddRegion();
    region->SetIntProperty(Core::kRegionCellTypeIDKey, 2, CPropertyManager::kSilent);
    {
        CTestLogSink log;
        region->AnimationOn(true);
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("Ostrel' Animation: true")});
    }
    EXPECT_TRUE(region->GetBoolProperty(Core::kAnimateRegionContentsKey));

    const auto stored = registry->GetAnimations();
    ASSERT_TRUE(stored.contains(QStringLiteral("R1")));
    const CDataTransfer& toRegistry = *stored.value(QStringLiteral("R1"));
    EXPECT_EQ(IntArg(toRegistry, "Animate CellType ID"), 2);
    EXPECT_EQ(IntArg(toRegistry, "Animate Group ID"), f.page.model.packet->GetRegionStatesIndex());
    EXPECT_EQ(IntArg(toRegistry, "Animate ID"), region->RegionCore().GetRegionState()->GetIndexInParent());
    EXPECT_EQ(toRegistry.GetArg(QStringLiteral("Animate Color"))->toUInt(),
              region->GetUIntProperty(CDrag2PRegion::kRegionFillColorKey));
    EXPECT_EQ(toRegistry.GetArg(QStringLiteral("Animate Additional ID")), nullptr);
    const QList<CZV_CellType*> cellTypes = f.CellTypes();
    ASSERT_EQ(cellTypes.size(), 3);
    for (CZV_CellType* cellType : cellTypes) {
        SCOPED_TRACE(cellType->GetName().toStdString());
        const CDataTransfer* copy = cellType->GetAnimations().value(QStringLiteral("R1"), nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(IntArg(*copy, "Animate CellType ID"), cellType->GetIndexInParent() + 1);
    }

    region->AnimationOn(false);
    EXPECT_TRUE(registry->GetAnimations().isEmpty());
    for (CZV_CellType* cellType : cellTypes)
        EXPECT_FALSE(cellType->GetAnimations().contains(QStringLiteral("R1"))) << cellType->GetName().toStdString();
}

TEST(MapRegion, TheOutlierAnimationNamesTheOutlierColumnOfATemplateMap)
{
    struct Case
    {
        const char* what;
        bool templateMap;
        bool clusterStates;
        bool sent;
        bool additional;
    };
    const Case cases[] = {
        {"template map", true, true, true, true},
        {"map not placed on a template: a contents animation", false, true, true, false},
        {"no ClusterStates group: nothing at all", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapRegionFixture f;
        CZV_Drag2PRegionTSNE* region = f.AddRegion();
        f.graph->FindTSNESystem()->TemplateMapping = c.templateMap;
        if (!c.clusterStates) {
            ASSERT_TRUE(f.page.model.packet->RenameChild(f.page.model.packet->GetClusterStates(), QStringLiteral("Renamed")));
        }
        {
            CTestLogSink log;
            region->AnimationOutliersOn(true);
            EXPECT_TRUE(log.Texts().isEmpty());
        }
        EXPECT_TRUE(region->GetBoolProperty(Core::kAnimateRegionOutlierContentsKey));
        const auto stored = f.Registry()->GetAnimations();
        EXPECT_EQ(stored.contains(QStringLiteral("R1")), c.sent);
        for (CZV_CellType* cellType : f.CellTypes())
            EXPECT_EQ(cellType->GetAnimations().contains(QStringLiteral("R1")), c.sent);
        if (!c.sent)
            continue;
        const CDataTransfer& packet = *stored.value(QStringLiteral("R1"));
        if (c.additional) {
            EXPECT_EQ(IntArg(packet, "Animate Additional Group ID"), f.page.model.packet->GetClusterStatesIndex());
            EXPECT_EQ(IntArg(packet, "Animate Additional ID"), f.graph->GetOutlierColumn());
            EXPECT_GE(f.graph->GetOutlierColumn(), 0);
        } else {
            EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Additional ID")), nullptr);
        }
    }
}

TEST(MapRegion, AColourChangeRestartsTheRunningAnimations)
{
    MapRegionFixture f;
    CZV_Drag2PRegionTSNE* region = f.AddRegion();
    f.graph->FindTSNESystem()->TemplateMapping = true;
    region->AnimationOn(true);
    region->AnimationOutliersOn(true);
    const quint32 red = 0xFFFF0000;
    region->SetUIntProperty(CDrag2PRegion::kRegionFillColorKey, red, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(region->RegionCore().GetRegionState()->GetUIntProperty(CDumbObject::kColorKey), red);
    const CDataTransfer& toRegistry = *f.Registry()->GetAnimations().value(QStringLiteral("R1"));
    EXPECT_EQ(toRegistry.GetArg(QStringLiteral("Animate Color"))->toUInt(), red);
    // The outlier animation went last.
    EXPECT_EQ(IntArg(toRegistry, "Animate Additional ID"), f.graph->GetOutlierColumn());
    for (CZV_CellType* cellType : f.CellTypes())
        EXPECT_EQ(cellType->GetAnimations().value(QStringLiteral("R1"))->GetArg(QStringLiteral("Animate Color"))->toUInt(),
                  red);
}

TEST(MapRegion, NotificationsAsTheMapRegionTakesThem)
{
    struct Case
    {
        const char* what;
        qint64 id;
        qint32 code;
        bool handled;
        qint64 updates;
    };
    const Case cases[] = {
        {"axis base + 0", Core::kAxisBase + 0, -1, false, 0},
        {"axis base + 1", Core::kAxisBase + 1, -1, false, 0},
        {"axis base + 3", Core::kAxisBase + 3, -1, false, 0},
        {"analysis finished", Core::kModelNotification, Core::kAnalysisFinished, true, 1},
        {"other model type", Core::kModelNotification, 4100, true, 0},
        {"engine run started", Core::kEngineBase, Core::kRunStarted, true, 0},
        {"engine pass started", Core::kEngineBase + Core::kPassStarted, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapRegionFixture f;
        CZV_Drag2PRegionTSNE* region = f.AddRegion();
        const qint64 before = region->RegionCore().GetUpdateCount();
        EXPECT_EQ(region->RegionCore().OnNotify(c.id, c.code), c.handled);
        EXPECT_EQ(region->RegionCore().GetUpdateCount() - before, c.updates);
    }

    MapRegionFixture f;
    CZV_Drag2PRegionTSNE* region = f.AddRegion();
    region->AnimationOn(true);
    region->OnNotify(nullptr, Core::kModelNotification, Core::kStopAnimation, nullptr);
    EXPECT_FALSE(region->GetBoolProperty(Core::kAnimateRegionContentsKey));
    EXPECT_TRUE(f.Registry()->GetAnimations().isEmpty());
    CResultData* result = f.Results()->GetResult(region->GetEquationName(0));
    ASSERT_NE(result, nullptr);
    result->SetEvaluate(false);
    region->OnNotify(nullptr, Core::kEngineBase, Core::kRunStarted, nullptr);
    EXPECT_TRUE(result->GetEvaluate());
}

TEST(MapRegion, TheMenuOffersTheOutlierAnimationAndNoCellTypeEntries)
{
    MapRegionFixture f;
    f.page.window.setProperty("developMode", true);
    CZV_Drag2PRegionTSNE* region = f.AddRegion();
    region->CreateCustomMenuActions();
    QStringList texts;
    for (const QAction* action : region->GetContextMenuActions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    const qsizetype at = texts.indexOf(QStringLiteral("Show Region Animation"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(texts.mid(at), (QStringList{"Show Region Animation", "Show Region Outliers Animation", "-",
                                          "Bring To Front", "Send To Back"}));
    QAction* outliers = region->GetContextMenuActions()[at + 1];
    EXPECT_TRUE(outliers->isCheckable());
    EXPECT_EQ(outliers->toolTip(),
              QStringLiteral("Check to view region events deemed outliers flashing in all other graphics."));
    outliers->setChecked(true);
    EXPECT_TRUE(region->GetBoolProperty(Core::kAnimateRegionOutlierContentsKey));
    region->CreateCustomMenuActions();
    EXPECT_TRUE(region->GetContextMenuActions()[at + 1]->isChecked());
}

TEST(MapRegion, DeletionStopsBothAnimationsAndRemovesStateSectionAndResults)
{
    MapRegionFixture f;
    CZV_Drag2PRegionTSNE* region = f.AddRegion();
    f.graph->FindTSNESystem()->TemplateMapping = true;
    region->AnimationOn(true);
    region->AnimationOutliersOn(true);
    ASSERT_FALSE(f.Registry()->GetAnimations().isEmpty());
    const QString name = region->GetName();
    const QStringList published = region->RegionCore().GetPublishedNames();
    ASSERT_EQ(published.size(), 3);
    delete region;
    EXPECT_TRUE(f.Registry()->GetAnimations().isEmpty());
    for (CZV_CellType* cellType : f.CellTypes())
        EXPECT_FALSE(cellType->GetAnimations().contains(name));
    EXPECT_EQ(f.States()->GetChild(name), nullptr);
    EXPECT_EQ(f.page.model.tree.information->GetChild(name), nullptr);
    for (const QString& result : published)
        EXPECT_EQ(f.Results()->GetResult(result), nullptr) << result.toStdString();
}

TEST(MapRegion, ARegionReadFromADocumentKeepsItsNameAndColourUnlessTheNameIsNoEquationName)
{
    struct Case
    {
        const char* stored;
        bool kept;
    };
    const Case cases[] = {{"R7", true}, {"Blasts_1", true}, {"R1)*100/GSUM(", false}, {"R 7", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        MapRegionFixture f;
        const QString free = f.States()->MakeUniqueChildName(nullptr, QString());
        const quint32 stored = 0xFF123456;
        // Attaching while a document is read.
        CDumbObject any(QStringLiteral("Any"), QString());
        QByteArray bytes = archivetest::SaveBytes(&any);
        CArchive::BeginMemoryArchive(CArchive::kLoading, &bytes);
        ASSERT_TRUE(CArchive::IsArchiveActive());
        CZV_Drag2PRegionTSNE* region = f.AddRegion(0, 0, 50, 30, QString::fromUtf8(c.stored), stored);
        CArchive::EndArchive();
        EXPECT_EQ(region->GetName(), c.kept ? QString::fromUtf8(c.stored) : free);
        EXPECT_TRUE(Core::IsEquationSafeName(region->GetName()));
        EXPECT_EQ(region->GetStringProperty(CDumbObject::kUserNameKey), region->GetName());
        CRegionState* state = region->RegionCore().GetRegionState();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetName(), region->GetName());
        EXPECT_EQ(state->GetUIntProperty(CDumbObject::kColorKey), stored);
        EXPECT_EQ(region->GetEquation(0), QStringLiteral("GSUM(%1)").arg(region->GetName()));
    }
}

TEST(MapRegion, ProcessingUpdatesTheStateAndRestartsTheAnimationsThatAreOn)
{
    struct Case
    {
        bool contents;
        bool outliers;
        bool sent;
        bool additional;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {true, true, true, true},  // contents first, then the outliers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contents << c.outliers);
        MapRegionFixture f;
        CZV_Drag2PRegionTSNE* region = f.AddRegion();
        f.graph->FindTSNESystem()->TemplateMapping = true;
        region->SetBoolProperty(Core::kAnimateRegionContentsKey, c.contents, CPropertyManager::kSilent);
        region->SetBoolProperty(Core::kAnimateRegionOutlierContentsKey, c.outliers, CPropertyManager::kSilent);
        ASSERT_TRUE(f.Registry()->GetAnimations().isEmpty());
        const qint64 before = region->RegionCore().GetUpdateCount();
        region->ProcessObject(nullptr);
        EXPECT_EQ(region->RegionCore().GetUpdateCount(), before + 1);
        const auto stored = f.Registry()->GetAnimations();
        ASSERT_EQ(stored.contains(QStringLiteral("R1")), c.sent);
        if (c.sent) {
            EXPECT_EQ(stored.value(QStringLiteral("R1"))->GetArg(QStringLiteral("Animate Additional ID")) != nullptr,
                      c.additional);
        }
    }
}
