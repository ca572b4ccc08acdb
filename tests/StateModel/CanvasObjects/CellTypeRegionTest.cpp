// The cell-type regions on a cell type's graph: their equations, the region state, results and
// information they keep, their reactions to axes, the model and the engine, the columns they
// measure, the animation packet and their menus.

#include "StateModel/Maps/ZV_TreeManager.h"
#include "CellTypeRegionFixture.h"

#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CResultData.h"
#include "StateModel/CanvasObjects/ZV_Drag1PRegion.h"
#include "StateModel/CanvasObjects/ZV_Drag2PRegion.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>

using namespace regiontest;
using Core = CZV_CellTypeRegionCore;

namespace {

CZV_Drag1PRegion* AddRange(RegionFixture& f, const QString& name, double left = 100, double right = 200)
{
    auto* region = new CZV_Drag1PRegion(name, nullptr);
    region->SetObjectPoints({QPointF(left, 150), QPointF(right, 150)});
    f.canvas->AddDragWidget(region, false);
    return region;
}

CZV_Drag2PRegion* AddPolygon(RegionFixture& f, const QString& name)
{
    auto* region = new CZV_Drag2PRegion(name, CDrag2PRegion::kCustom, nullptr);
    region->SetObjectPoints({QPointF(50, 50), QPointF(150, 50), QPointF(150, 150), QPointF(50, 150)});
    f.canvas->AddDragWidget(region, false);
    return region;
}

QStringList RegionActionTexts(const CDragWidget* widget)
{
    QStringList texts;
    for (const QAction* action : widget->GetContextMenuActions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace

TEST(CellTypeRegion, EquationsFollowTheCellTypeNumberAndTheStatsSwitch)
{
    struct Case
    {
        qint32 n;
        qint32 eqNum;
        const char* equation;
        const char* name;
    };
    const Case cases[] = {
        {3, 0, "GSUM(C3,R1)", "C3_R1_Events"},
        {3, 1, "GSUM(C3,R1)*100/GSUM(C3)", "C3_R1_Percent"},
        {3, 2, "GSUM(C3,R1)*100/GSUM()", "C3_R1_PercentTotal"},
        {3, 3, "GSUM(C0,R1)*100/GSUM()", "C3_R1_PercentUnclassified"},
        // ShowCellTypeStats off: the unclassified events; equation 3 reads the same.
        {0, 0, "GSUM(C0,R1)", "C0_R1_Events"},
        {0, 1, "GSUM(C0,R1)*100/GSUM(C0)", "C0_R1_Percent"},
        {0, 3, "GSUM(C0,R1)*100/GSUM()", "C0_R1_PercentUnclassified"},
        {3, 4, "", "C3_R1"},
        {3, -1, "", "C3_R1"},
        // No cell type.
        {-1, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " eqNum " << c.eqNum);
        EXPECT_EQ(Core::EquationFor(c.n, QStringLiteral("R1"), c.eqNum), QString::fromLatin1(c.equation));
        EXPECT_EQ(Core::EquationNameFor(c.n, QStringLiteral("R1"), c.eqNum), QString::fromLatin1(c.name));
    }
}

TEST(CellTypeRegion, TheCellTypeNumberIsItsPlaceInTheListPlusOne)
{
    RegionFixture f;
    CZV_Drag2PRegion* region = AddPolygon(f, QStringLiteral("R1"));
    ASSERT_EQ(region->GetCellType(), f.cellType);
    const qint32 n = f.cellType->GetIndexInParent() + 1;
    EXPECT_GE(n, 2);  // "Other Events" and the first cell type come before it
    const QString name = region->GetName();
    EXPECT_EQ(region->GetEquation(0), QStringLiteral("GSUM(C%1,%2)").arg(n).arg(name));
    region->SetBoolProperty(Core::kShowCellTypeStatsKey, false, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(region->GetEquation(0), QStringLiteral("GSUM(C0,%1)").arg(name));
    EXPECT_EQ(region->GetEquationName(1), QStringLiteral("C0_%1_Percent").arg(name));
    EXPECT_EQ(region->GetNumEquations(), 4);
    region->SetCellType(nullptr);
    EXPECT_EQ(region->GetEquation(0), QString());
    EXPECT_EQ(region->GetEquationName(0), QString());
}

TEST(CellTypeRegion, ADrawnRegionTakesTheGroupsNameAndTheStatesColour)
{
    RegionFixture f;
    const QString free = f.States()->MakeUniqueChildName(nullptr, QString());
    CZV_Drag1PRegion* region = AddRange(f, QStringLiteral("R7"));
    EXPECT_EQ(region->GetName(), free);
    CRegionState* state = region->RegionCore().GetRegionState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetName(), region->GetName());
    EXPECT_EQ(f.States()->GetChild(region->GetName()), state);
    EXPECT_EQ(region->GetStringProperty(CDumbObject::kUserNameKey), region->GetName());
    EXPECT_EQ(region->GetUIntProperty(CDragRectangle::kFillColorKey), state->GetUIntProperty(CDumbObject::kColorKey));

    // Its section has four units of value 0 and is no file information; the results are there.
    CInfoSection* section = f.Section(region->GetName());
    ASSERT_NE(section, nullptr);
    EXPECT_FALSE(section->GetBoolProperty(CInfoSection::kFileBasedInformationKey));
    ASSERT_EQ(region->RegionCore().GetPublishedNames().size(), 4);
    for (qint32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CInformationUnit* unit = section->FindInformationUnit(region->GetEquationName(i));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetIntProperty(CDumbObject::kValueKey), 0);
        CResultData* result = f.Results()->GetResult(region->GetEquationName(i));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetStringProperty(CResultData::kResultEquationKey), region->GetEquation(i));
    }
}

TEST(CellTypeRegion, ASecondAttachKeepsTheNameAndTheState)
{
    RegionFixture f;
    CZV_Drag2PRegion* region = AddPolygon(f, QStringLiteral("R1"));
    const QString name = region->GetName();
    CRegionState* state = region->GetRegionState();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(region->RegionCore().Attach());
    EXPECT_EQ(region->GetName(), name);
    EXPECT_EQ(region->GetRegionState(), state);
    EXPECT_EQ(f.States()->GetChildCount(), 1);
}

TEST(CellTypeRegion, SwitchingTheStatsLeavesNoStaleResultsAndDeletionRemovesEverything)
{
    RegionFixture f;
    CZV_Drag1PRegion* region = AddRange(f, QStringLiteral("R1"));
    const QString name = region->GetName();
    const QStringList classified = region->RegionCore().GetPublishedNames();
    ASSERT_EQ(classified.size(), 4);
    region->SetBoolProperty(Core::kShowCellTypeStatsKey, false, CPropertyManager::kNotifyAlways);
    const QStringList unclassified = region->RegionCore().GetPublishedNames();
    ASSERT_EQ(unclassified.size(), 4);
    EXPECT_TRUE(unclassified[0].startsWith(QStringLiteral("C0_")));
    for (const QString& old : classified) {
        EXPECT_EQ(f.Results()->GetResult(old), nullptr) << old.toStdString();
        EXPECT_EQ(f.Section(name)->FindInformationUnit(old), nullptr) << old.toStdString();
    }
    EXPECT_EQ(f.Section(name)->GetChildCount(), 4);

    delete region;
    EXPECT_EQ(f.States()->GetChild(name), nullptr);
    EXPECT_EQ(f.Section(name), nullptr);
    for (const QString& current : unclassified)
        EXPECT_EQ(f.Results()->GetResult(current), nullptr) << current.toStdString();
}

TEST(CellTypeRegion, AQuietColourCombinationChangeStillReachesTheState)
{
    RegionFixture f;
    CZV_Drag1PRegion* region = AddRange(f, QStringLiteral("R1"));
    CRegionState* state = region->RegionCore().GetRegionState();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->GetBoolProperty(CRegionState::kColorEventOnKey));
    CDataTransfer packet;
    region->SetBoolProperty(Core::kRegionColorByRegionCombinationKey, false, CPropertyManager::kSilent);
    packet.SetArg(QStringLiteral("PropID"), Core::kRegionColorByRegionCombinationKey);
    packet.SetArg(QStringLiteral("NotifyControl"), qint32(CPropertyManager::kNotifyLoaded));
    region->OnPropertyChanged(&packet);
    EXPECT_FALSE(state->GetBoolProperty(CRegionState::kColorEventOnKey));
}

TEST(CellTypeRegion, NotificationsUpdateAsTheTableSays)
{
    struct Case
    {
        const char* what;
        qint64 id;
        qint32 code;
        qint64 updates1P;
        qint64 updates2P;
    };
    const Case cases[] = {
        {"axis base + 0", Core::kAxisBase + 0, -1, 1, 1},
        {"axis base + 1", Core::kAxisBase + 1, -1, 0, 1},
        {"axis base + 3", Core::kAxisBase + 3, -1, 1, 1},
        {"analysis finished", Core::kModelNotification, Core::kAnalysisFinished, 0, 1},
        {"other model type", Core::kModelNotification, 4100, 0, 0},
        {"engine run started", Core::kEngineBase, Core::kRunStarted, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegionFixture f;
        CZV_Drag1PRegion* range = AddRange(f, QStringLiteral("R1"));
        CZV_Drag2PRegion* polygon = AddPolygon(f, QStringLiteral("R2"));
        const qint64 before1 = range->RegionCore().GetUpdateCount();
        const qint64 before2 = polygon->RegionCore().GetUpdateCount();
        range->OnNotify(nullptr, c.id, c.code, nullptr);
        polygon->OnNotify(nullptr, c.id, c.code, nullptr);
        EXPECT_EQ(range->RegionCore().GetUpdateCount() - before1, c.updates1P);
        EXPECT_EQ(polygon->RegionCore().GetUpdateCount() - before2, c.updates2P);
    }
}

TEST(CellTypeRegion, TheTwoParameterRegionIgnoresTheModelOfADisabledCellType)
{
    RegionFixture f;
    CZV_Drag2PRegion* region = AddPolygon(f, QStringLiteral("R1"));
    f.cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    const qint64 before = region->RegionCore().GetUpdateCount();
    region->OnNotify(nullptr, Core::kModelNotification, Core::kAnalysisFinished, nullptr);
    EXPECT_EQ(region->RegionCore().GetUpdateCount(), before);
    region->OnNotify(nullptr, Core::kAxisBase + 0, -1, nullptr);
    EXPECT_EQ(region->RegionCore().GetUpdateCount(), before + 1);
}

TEST(CellTypeRegion, StopAnimationAndEngineStartsActivateAndStop)
{
    RegionFixture f;
    CZV_Drag1PRegion* region = AddRange(f, QStringLiteral("R1"));
    region->AnimationOn(true);
    EXPECT_TRUE(region->GetBoolProperty(Core::kAnimateRegionContentsKey));
    region->OnNotify(nullptr, Core::kModelNotification, Core::kStopAnimation, nullptr);
    EXPECT_FALSE(region->GetBoolProperty(Core::kAnimateRegionContentsKey));

    CResultData* result = f.Results()->GetResult(region->GetEquationName(0));
    ASSERT_NE(result, nullptr);
    for (const qint64 id : {Core::kEngineBase, Core::kEngineBase + Core::kPassStarted}) {
        result->SetEvaluate(false);
        region->OnNotify(nullptr, id, id == Core::kEngineBase ? Core::kRunStarted : -1, nullptr);
        EXPECT_TRUE(result->GetEvaluate()) << id;
    }
}

TEST(CellTypeRegion, TheColumnsFollowTheAxisNames)
{
    RegionFixture f;
    // FL1 has a profile of the cell type whose associated parameter is column 7; FL2 has none
    // and is found in "Transformed".
    CZV_CellTypeParameter* profile = analysistest::AnalysisFixture::AddProfile(
        f.cellType, QStringLiteral("FL1"), 1, {{40, 0}, {40, 100}});
    profile->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, 7, CPropertyManager::kSilent);
    CZV_Drag2PRegion* polygon = AddPolygon(f, QStringLiteral("R1"));
    polygon->UpdateRegionState(false);
    EXPECT_EQ(polygon->RegionCore().GetDefinition().GetParameters(), (QList<int>{7, f.model.Column(QStringLiteral("FL2"))}));
    EXPECT_EQ(polygon->RegionCore().GetDefinition().GetVertices().GetRows(), 4);

    CZV_Drag1PRegion* range = AddRange(f, QStringLiteral("R2"));
    f.graph->SetStringProperty(kXAxisNameKey, QStringLiteral("FL2"), CPropertyManager::kSilent);
    range->UpdateRegionState(false);
    EXPECT_EQ(range->RegionCore().GetDefinition().GetParameters(), (QList<int>{f.model.Column(QStringLiteral("FL2"))}));
}

TEST(CellTypeRegion, ANegativeScaleRangeLeavesTheTwoParameterStateShapeless)
{
    RegionFixture f;
    f.canvas->GetXTransform().SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, -1, CPropertyManager::kSilent);
    auto* region = new CZV_Drag2PRegion(QStringLiteral("R1"), CDrag2PRegion::kCustom, nullptr);
    region->SetObjectPoints({QPointF(50, 50), QPointF(150, 50), QPointF(150, 150)});
    f.canvas->AddDragWidget(region, false);
    f.canvas->GetXTransform().SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, -1, CPropertyManager::kSilent);
    region->UpdateRegionState(true);
    ASSERT_NE(region->GetRegionState(), nullptr);
    EXPECT_EQ(region->RegionCore().GetDefinition().GetVertices().GetRows(), 0);
}

TEST(CellTypeRegion, TheTransformedRangeIsNotSorted)
{
    RegionFixture f;
    CZV_Drag1PRegion* region = AddRange(f, QStringLiteral("R1"));
    region->SetTransformedRange(60, 20);
    CTransformation* t = f.canvas->GetXTransform().AcquireTransformation();
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->ScaleToTransformed(region->GetObjectPoints()[0].x()), 60, 1e-9);
    EXPECT_NEAR(t->ScaleToTransformed(region->GetObjectPoints()[1].x()), 20, 1e-9);
    f.canvas->GetXTransform().ReleaseTransformation();
}

TEST(CellTypeRegion, TheAnimationPacketNamesTheRegionAndItsState)
{
    RegionFixture f;
    CZV_Drag2PRegion* region = AddPolygon(f, QStringLiteral("R1"));
    region->AnimateRegion(true);
    const CDataTransfer& packet = region->RegionCore().GetAnimationPacket();
    for (const char* entry : {"Animate On", "Animate Name", "Animate Alias", "Animate Group ID", "Animate ID",
                              "Animate Color", "Animate CellType ID"})
        EXPECT_NE(packet.GetArg(QString::fromLatin1(entry)), nullptr) << entry;
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Group ID"))->toInt(), f.model.packet->GetRegionStatesIndex());
    EXPECT_TRUE(packet.GetArg(QStringLiteral("Animate On"))->toBool());
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Alias"))->toString(), region->GetName());
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate ID"))->toInt(), region->GetRegionState()->GetIndexInParent());
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate CellType ID"))->toInt(), f.cellType->GetIndexInParent() + 1);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Color"))->toUInt(),
              region->GetUIntProperty(CDrag2PRegion::kRegionFillColorKey));

    // A label's alias is used only when it is not empty.
    CDragWidget* label = region->GetLinkedDragWidget();
    ASSERT_NE(label, nullptr);
    label->SetStringProperty(CDragRegionLabel::kRegionAliasKey, QStringLiteral("Blast gate"), CPropertyManager::kSilent);
    region->AnimateRegion(false);
    EXPECT_EQ(packet.GetArg(QStringLiteral("Animate Alias"))->toString(), QStringLiteral("Blast gate"));
    EXPECT_FALSE(packet.GetArg(QStringLiteral("Animate On"))->toBool());
}

TEST(CellTypeRegion, TheAnimationReachesTheCellTypeAndTheMapRegistry)
{
    RegionFixture f;
    auto* registry = dynamic_cast<CZV_TreeManager*>(f.model.document->GetTreeManager());
    ASSERT_NE(registry, nullptr);
    // The graph host lies outside the model: the application answers for the registry here.
    f.model.tree.root->namedAnswers.insert(CZV_TreeManager::REGISTRY_REQUEST,
                                           {QStringLiteral("Zorvane Tree"), ObjectAddress(registry)});
    CZV_Drag2PRegion* region = AddPolygon(f, QStringLiteral("R1"));
    region->AnimateRegion(true);
    EXPECT_TRUE(f.cellType->GetAnimations().contains(QStringLiteral("R1")));
    EXPECT_TRUE(registry->GetAnimations().contains(QStringLiteral("R1")));
    region->AnimateRegion(false);
    EXPECT_FALSE(f.cellType->GetAnimations().contains(QStringLiteral("R1")));
    EXPECT_TRUE(registry->GetAnimations().isEmpty());
}

TEST(CellTypeRegion, TheMenuAddsAnimationAndOrderEntries)
{
    RegionFixture f;
    CZV_Drag1PRegion* range = AddRange(f, QStringLiteral("R1"));
    range->CreateCustomMenuActions();
    EXPECT_EQ(RegionActionTexts(range), (QStringList{"Edit Region Label...", "-", "Show Region Animation", "-",
                                               "Bring To Front", "Send To Back"}));
    QAction* animation = range->GetContextMenuActions()[2];
    EXPECT_EQ(animation->toolTip(), QStringLiteral("Check to view region events flashing in all other graphics."));
    animation->setChecked(true);
    EXPECT_TRUE(range->GetBoolProperty(Core::kAnimateRegionContentsKey));
    // Rebuilding does not pile up entries.
    range->CreateCustomMenuActions();
    EXPECT_EQ(range->GetContextMenuActions().size(), 6);
    EXPECT_TRUE(range->GetContextMenuActions()[2]->isChecked());
}

TEST(CellTypeRegion, OnlyLettersDigitsAndUnderscoresGoIntoEquationText)
{
    const std::pair<const char*, bool> cases[] = {
        {"R1", true}, {"CD34_pos", true}, {"", false}, {"R 1", false}, {"R1,C0", false}, {"R1)*100/GSUM(", false},
        {"Blasts\xc3\xa9", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(Core::IsEquationSafeName(QString::fromUtf8(name)), safe) << name;
}

TEST(CellTypeRegion, AReleaseUpdatesOnlyAfterTheGeometryChanged)
{
    RegionFixture f;
    CZV_Drag2PRegion* region = AddPolygon(f, QStringLiteral("R1"));
    region->ClearGeometryChanged();
    const qint64 before = region->RegionCore().GetUpdateCount();
    region->HandleMouseRelease(nullptr);
    EXPECT_EQ(region->RegionCore().GetUpdateCount(), before);

    QList<QPointF> moved = region->GetObjectPoints();
    moved[0] += QPointF(-20, -10);
    region->SetObjectPoints(moved);
    region->RecomputeGeometry(false);
    ASSERT_TRUE(region->HasGeometryChanged());
    region->HandleMouseRelease(nullptr);
    EXPECT_EQ(region->RegionCore().GetUpdateCount(), before + 1);
    EXPECT_FALSE(region->HasGeometryChanged());
}

TEST(CellTypeRegion, TheCellTypeEntriesAppearOnlyInDevelopMode)
{
    RegionFixture f;
    QWidget window;
    window.setProperty("developMode", true);
    f.model.tree.root->answers.insert(modeltest::kApplicationBase + 6, modeltest::AddressOf(&window));
    CDumbObject::ResetWellKnownObjects();
    CZV_Drag2PRegion* region = AddPolygon(f, QStringLiteral("R1"));
    region->CreateCustomMenuActions();
    const QStringList texts = RegionActionTexts(region);
    const qsizetype at = texts.indexOf(QStringLiteral("Show Region Animation"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(texts.mid(at), (QStringList{"Show Region Animation", "Create Cell Type From Unclassified",
                                          "Create Cell Type From Classified", "-", "Bring To Front", "Send To Back"}));
    EXPECT_EQ(region->GetContextMenuActions()[at + 2]->toolTip(),
              QStringLiteral("Choose to create a cell type that represents the classified enclosed events.  "));

    window.setProperty("developMode", false);
    region->CreateCustomMenuActions();
    EXPECT_FALSE(RegionActionTexts(region).contains(QStringLiteral("Create Cell Type From Classified")));
    CDumbObject::ResetWellKnownObjects();
}

TEST(CellTypeRegion, AnUpdateOnAnEngineWithoutEventsIsQuietAndCountsNothing)
{
    RegionFixture f;
    f.model.tree.engine->SetHoldReprocessing(false);
    CZV_Drag1PRegion* region = AddRange(f, QStringLiteral("R1"));
    f.model.prompts->ClearPrompts();
    region->UpdateRegionState(true);
    EXPECT_TRUE(f.model.prompts->Prompts().isEmpty()) << f.model.prompts->UnansweredReport().toStdString();
    CResultData* events = f.Results()->GetResult(region->GetEquationName(0));
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->GetDoubleProperty(CResultData::kResultValueKey), 0.0);
}
