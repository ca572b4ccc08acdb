// The cell type's reactions to its own keys, its identity texts, the utility actions, linking of
// selected points, and its two animations (driven through their tick handlers).

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;
using analysistest::AnalysisFixture;
using analysistest::PointSetup;

// A cell type inside a plain parent, so that it has made its children.
struct PlacedCellType
{
    CSmartObject list{QStringLiteral("AllCellTypes"), QString()};
    CT* cellType = new CT(nullptr, QStringLiteral("CellType1"), QString());
    PlacedCellType() { list.AddChild(cellType); }
};

// Delivers a change of the key to the cell type as the property system does, with the given
// notify control.
void DeliverChange(CT* cellType, qint32 key, qint32 control)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("PropID"), key);
    packet.SetArg(QStringLiteral("PropChanged"), true);
    packet.SetArg(QStringLiteral("NotifyControl"), control);
    cellType->OnPropertyChanged(&packet);
}

// A handle that the profile graph would put on a point, selected or not.
class CTestHandle : public QObject, public CSmartObject
{
public:
    explicit CTestHandle(bool selected) { SetBoolProperty(CT::kSelectedKey, selected, kSilent); }
};

qint32 RelationCount(const CZV_Value* value)
{
    const CZV_AllRelations* relations = value->GetRelations();
    return relations ? qint32(relations->GetRelationList().size()) : 0;
}

// Records the codes of one notification of the cell type.
class CNotificationListener : public CCommonInterface
{
public:
    CNotificationListener(CT* cellType, qint64 id) : m_id(id) { CIRegisterNotify(cellType, id); }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == m_id) {
            codes.push_back(code);
            return true;
        }
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    std::vector<qint32> codes;

private:
    qint64 m_id;
};

}  // namespace

TEST(CellTypeReactions, ResolutionChoiceSetsTheStatesAndLimitsAreKept)
{
    PlacedCellType p;
    CT* ct = p.cellType;
    for (const auto& [choice, states] : {std::pair{0, 2}, std::pair{1, 100}, std::pair{2, 1000}, std::pair{3, 20}}) {
        SCOPED_TRACE(choice);
        ct->SetIntProperty(CT::kStateResolutionKey, 7, CPropertyManager::kSilent);
        ct->SetIntProperty(CT::kChooseStateResolutionKey, choice, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(ct->GetIntProperty(CT::kStateResolutionKey), states);
    }
    ct->SetIntProperty(CT::kStateResolutionKey, 1, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ct->GetIntProperty(CT::kStateResolutionKey), 2);
    ct->SetDoubleProperty(CT::kStateDynamicRangeKey, 0.5, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kStateDynamicRangeKey), 1.0);
    ct->SetDoubleProperty(CT::kStateDynamicRangeKey, 40.0, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kStateDynamicRangeKey), 40.0);
}

TEST(CellTypeReactions, OnlyPositiveExclusionProbabilitiesAreRemembered)
{
    PlacedCellType p;
    CT* ct = p.cellType;
    ct->SetDoubleProperty(CT::kExclusionProbabilityKey, 0.05, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kOldExclusionProbabilityKey), 0.05);
    ct->SetDoubleProperty(CT::kExclusionProbabilityKey, 0.0, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kOldExclusionProbabilityKey), 0.05);
    // Hiding the rare populations again brings the last positive value back.
    ct->HideRarePopulations(false);
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kExclusionProbabilityKey), 0.05);
}

TEST(CellTypeReactions, ValuesFromArchivesAndCopiesHaveNoSideEffects)
{
    PlacedCellType p;
    CT* ct = p.cellType;
    ct->SetDoubleProperty(CT::kOldExclusionProbabilityKey, 0.01, CPropertyManager::kSilent);
    ct->SetDoubleProperty(CT::kExclusionProbabilityKey, 0.2, CPropertyManager::kSilent);
    ct->SetIntProperty(CT::kStateResolutionKey, 50, CPropertyManager::kSilent);
    ct->SetIntProperty(CT::kChooseStateResolutionKey, 3, CPropertyManager::kSilent);
    DeliverChange(ct, CT::kExclusionProbabilityKey, CPropertyManager::kNotifyLoaded);
    DeliverChange(ct, CT::kChooseStateResolutionKey, CPropertyManager::kNotifyLoaded);
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kOldExclusionProbabilityKey), 0.01);
    EXPECT_EQ(ct->GetIntProperty(CT::kStateResolutionKey), 50);
    // The correction of an impossible state count holds whatever the source.
    ct->SetIntProperty(CT::kStateResolutionKey, 0, CPropertyManager::kSilent);
    DeliverChange(ct, CT::kStateResolutionKey, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(ct->GetIntProperty(CT::kStateResolutionKey), 2);

    DeliverChange(ct, CT::kExclusionProbabilityKey, CPropertyManager::kNotifyAlways);
    DeliverChange(ct, CT::kChooseStateResolutionKey, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kOldExclusionProbabilityKey), 0.2);
    EXPECT_EQ(ct->GetIntProperty(CT::kStateResolutionKey), 20);
}

TEST(CellTypeReactions, KeysAheadOfTheQuietRowReactToQuietWritesTheOthersDoNot)
{
    AnalysisFixture f;
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    EP* profile = AnalysisFixture::AddProfile(ct, QStringLiteral("FL1"), 2, {{10, 2.4}, {20, 57.5}});
    // StartAnimation comes before the row that stops quiet writes ...
    ct->SetBoolProperty(CT::kStartAnimationKey, true, CPropertyManager::kSilent);
    DeliverChange(ct, CT::kStartAnimationKey, CPropertyManager::kNotifyLoaded);
    EXPECT_NE(ct->GetProgressionTimerId(), -1);
    ct->SetBoolProperty(CT::kStartAnimationKey, false, CPropertyManager::kNotifyAlways);

    // ... the utility actions come after it.
    ct->SetIntProperty(CT::kCellTypeUtilityActionsKey, 11, CPropertyManager::kSilent);
    DeliverChange(ct, CT::kCellTypeUtilityActionsKey, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(ct->GetIntProperty(CT::kCellTypeUtilityActionsKey), 11);
    EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(0)->GetState()->GetCurrentValue(), 2.4);
    DeliverChange(ct, CT::kCellTypeUtilityActionsKey, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ct->GetIntProperty(CT::kCellTypeUtilityActionsKey), 0);
    EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(0)->GetState()->GetCurrentValue(), 2.0);
}

TEST(CellTypeReactions, CellTypeAndFirstStageShareTheirColour)
{
    PlacedCellType p;
    CT* ct = p.cellType;
    CZV_AllCellTypeZones* zones = ct->GetAllCellTypeZones();
    ASSERT_NE(zones, nullptr);
    while (zones->GetChildCount() < 2)
        zones->AddChild(zones->CreateChild());
    CZV_CellTypeZone* first = zones->GetZoneAt(0);
    CZV_CellTypeZone* second = zones->GetZoneAt(1);

    first->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, 0xFF112233u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ct->GetUIntProperty(CT::kCellTypeColorKey), 0xFF112233u);
    EXPECT_EQ(ct->GetUIntProperty(CDumbObject::kColorKey), 0xFF112233u);
    second->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, 0xFF445566u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ct->GetUIntProperty(CT::kCellTypeColorKey), 0xFF112233u);

    ct->SetUIntProperty(CT::kCellTypeColorKey, 0xFF778899u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(first->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey), 0xFF778899u);
    EXPECT_EQ(second->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey), 0xFF445566u);
}

TEST(CellTypeIdentity, GateStateNameFollowsThePosition)
{
    CT alone(nullptr, QStringLiteral("Alone"), QString());
    EXPECT_EQ(alone.GetGateStateName(), QStringLiteral("G0"));
    CSmartObject list(QStringLiteral("AllCellTypes"), QString());
    std::vector<CT*> cellTypes;
    for (const char* name : {"A", "B", "C"}) {
        cellTypes.push_back(new CT(nullptr, QString::fromLatin1(name), QString()));
        list.AddChild(cellTypes.back());
    }
    EXPECT_EQ(cellTypes[0]->GetGateStateName(), QStringLiteral("G1"));
    EXPECT_EQ(cellTypes[2]->GetGateStateName(), QStringLiteral("G3"));
    EXPECT_EQ(alone.GetModelDocument(), nullptr);
    EXPECT_EQ(alone.GetModelListModePacket(), nullptr);
    EXPECT_EQ(alone.GetEventCount(), 0);
}

TEST(CellTypeIdentity, EventCountIsTheCellTypesOwnOnlyAfterItTookPart)
{
    AnalysisFixture f;
    f.Fill({{10.0f, 50.0f}, {12.0f, 50.0f}, {80.0f, 50.0f}, {45.0f, 50.0f}});
    CT* low = f.AddCellType(QStringLiteral("Low"), 0);
    AnalysisFixture::AddProfile(low, QStringLiteral("FL1"), 1, {{11.0, 0.0}, {11.0, 100.0}});
    CT* high = f.AddCellType(QStringLiteral("High"), 0);
    AnalysisFixture::AddProfile(high, QStringLiteral("FL1"), 1, {{80.0, 0.0}, {80.0, 100.0}});
    EXPECT_EQ(low->GetModelDocument(), f.document);
    EXPECT_EQ(low->GetModelListModePacket(), f.packet);
    ASSERT_EQ(f.document->Analyze(), 0);
    EXPECT_EQ(high->GetEventCount(), high->GetIntProperty(CT::kCellTypeTotalEventsKey));
    EXPECT_EQ(high->GetEventCount(), 1);

    // Switched off, it takes no part: the unclassified events are counted instead.
    high->SetBoolProperty(CT::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    ASSERT_EQ(f.document->Analyze(), 0);
    const qint32 unclassified = f.document->GetWaste()->GetIntProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey);
    EXPECT_EQ(high->GetEventCount(), unclassified);
    EXPECT_GE(unclassified, 2);
    EXPECT_EQ(low->GetEventCount(), low->GetIntProperty(CT::kCellTypeTotalEventsKey));
}

TEST(CellTypeUtilityActions, ChoiceSnapsBackAndRunsAgainWhenChosenAgain)
{
    AnalysisFixture f;
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    EP* first = AnalysisFixture::AddProfile(ct, QStringLiteral("FL1"), 2, {{10, 2.4}, {20, 57.5}, {30, 99.0}});
    EP* second = AnalysisFixture::AddProfile(ct, QStringLiteral("FL2"), 2, {{10, 0.0}, {20, 33.5}});
    const auto choose = [ct](qint32 action) {
        ct->SetIntProperty(CT::kCellTypeUtilityActionsKey, action, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(ct->GetIntProperty(CT::kCellTypeUtilityActionsKey), 0) << action;
    };
    const auto state = [](EP* profile, qint32 i) { return profile->GetDefinitionPointAt(i)->GetState(); };

    choose(11);
    EXPECT_DOUBLE_EQ(state(first, 0)->GetCurrentValue(), 2.0);
    EXPECT_DOUBLE_EQ(state(first, 1)->GetCurrentValue(), 58.0);
    EXPECT_DOUBLE_EQ(state(second, 1)->GetCurrentValue(), 34.0);
    state(first, 0)->SetDoubleProperty(CZV_Value::kCurrentValueKey, 7.5, CPropertyManager::kSilent);
    choose(11);
    EXPECT_DOUBLE_EQ(state(first, 0)->GetCurrentValue(), 8.0);

    for (EP* profile : {first, second}) {
        profile->SetBoolProperty(EP::kUseForEnrichingKey, true, CPropertyManager::kSilent);
        for (qint32 i = 0; i < profile->GetPointCount(); ++i) {
            state(profile, i)->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 1, CPropertyManager::kSilent);
            state(profile, i)->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
            profile->GetDefinitionPointAt(i)->GetParam()->SetBoolProperty(CZV_Value::kFitStatusKey, true,
                                                                         CPropertyManager::kSilent);
        }
    }
    choose(12);
    choose(3);
    for (EP* profile : {first, second}) {
        EXPECT_FALSE(profile->GetBoolProperty(EP::kUseForEnrichingKey));
        for (qint32 i = 0; i < profile->GetPointCount(); ++i) {
            EXPECT_EQ(state(profile, i)->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey), 0);
            EXPECT_FALSE(state(profile, i)->GetBoolProperty(CZV_Value::kFitStatusKey));
            // The other values of the point keep their settings.
            EXPECT_TRUE(profile->GetDefinitionPointAt(i)->GetParam()->GetBoolProperty(CZV_Value::kFitStatusKey));
        }
    }

    QStringList& delayed = f.tree.root->processor.delayed;
    delayed.clear();
    choose(10);
    choose(10);
    const QString line = QStringLiteral("cellType = GetCellType(\"CD4\"); cellType.FidelityAnalysis();");
    EXPECT_EQ(delayed, (QStringList{line, line}));
}

// A handle that is a widget, so that showing and hiding reach it.
class CWidgetHandle : public QWidget, public CSmartObject
{
public:
    CWidgetHandle() { SetBoolProperty(CT::kSelectedKey, true, kSilent); }
};

TEST(CellTypeUtilityActions, HandlesAndDatabaseReachEveryProfile)
{
    // The handles outlive the points that show them.
    std::vector<std::unique_ptr<CWidgetHandle>> handles;
    AnalysisFixture f;
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    EP* first = AnalysisFixture::AddProfile(ct, QStringLiteral("FL1"), 2, {{10, 0.0}, {20, 100.0}});
    EP* second = AnalysisFixture::AddProfile(ct, QStringLiteral("FL2"), 2, {{10, 0.0}, {20, 100.0}});
    for (EP* profile : {first, second}) {
        for (qint32 i = 0; i < profile->GetPointCount(); ++i) {
            handles.push_back(std::make_unique<CWidgetHandle>());
            profile->GetDefinitionPointAt(i)->SetHandle(handles.back().get());
        }
    }
    const auto choose = [ct](qint32 action) {
        ct->SetIntProperty(CT::kCellTypeUtilityActionsKey, action, CPropertyManager::kNotifyAlways);
    };
    choose(8);
    for (const auto& handle : handles)
        EXPECT_FALSE(handle->isHidden());
    choose(9);
    for (const auto& handle : handles)
        EXPECT_TRUE(handle->isHidden());
    choose(2);
    for (const auto& handle : handles)
        EXPECT_FALSE(handle->GetBoolProperty(CT::kSelectedKey));

    f.prompts->ClearPrompts();
    choose(1);
    ASSERT_EQ(f.prompts->Prompts().size(), 1);
    EXPECT_EQ(f.prompts->Prompts()[0].title, QStringLiteral("Update from database parameters"));
    EXPECT_EQ(f.prompts->Prompts()[0].text,
              QStringLiteral("All parameters were updated from the corresponding database parameters, including transforms."));
}

TEST(CellTypeLinking, SelectedStatesFollowTheFirstFittedOne)
{
    struct Case
    {
        const char* name;
        bool selectA, selectB, fittedA, fittedB, enabledB;
        bool linked;  // B's point (the fitted one) leads A's
    };
    const Case cases[] = {
        {"OneSelected", true, false, true, true, true, false},
        {"NoneFitted", true, true, false, false, true, false},
        {"SecondProfileDisabled", true, true, false, true, false, false},
        {"SecondFitted", true, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisFixture f;
        CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
        EP* a = AnalysisFixture::AddProfile(ct, QStringLiteral("FL1"), 2, {{10, 0.0}, {20, 30.0}});
        EP* b = AnalysisFixture::AddProfile(ct, QStringLiteral("FL2"), 2, {{10, 45.0}, {20, 100.0}});
        b->SetBoolProperty(EP::kEnableParameterKey, c.enabledB, CPropertyManager::kSilent);
        CTestHandle selected(true);
        CTestHandle unselected(false);
        for (EP* profile : {a, b})
            for (qint32 i = 0; i < 2; ++i)
                profile->GetDefinitionPointAt(i)->SetHandle(&unselected);
        CZV_Value* stateA = a->GetDefinitionPointAt(1)->GetState();
        CZV_Value* stateB = b->GetDefinitionPointAt(0)->GetState();
        if (c.selectA)
            a->GetDefinitionPointAt(1)->SetHandle(&selected);
        if (c.selectB)
            b->GetDefinitionPointAt(0)->SetHandle(&selected);
        stateA->SetBoolProperty(CZV_Value::kFitStatusKey, c.fittedA, CPropertyManager::kSilent);
        stateB->SetBoolProperty(CZV_Value::kFitStatusKey, c.fittedB, CPropertyManager::kSilent);

        ct->SetIntProperty(CT::kCellTypeUtilityActionsKey, 4, CPropertyManager::kNotifyAlways);
        if (!c.linked) {
            for (EP* profile : {a, b})
                for (qint32 i = 0; i < 2; ++i)
                    EXPECT_EQ(RelationCount(profile->GetDefinitionPointAt(i)->GetState()), 0);
        } else {
            CZV_Relation* relation = stateB->FindRelation(stateA, CZV_Relation::kLinearTo);
            ASSERT_NE(relation, nullptr);
            EXPECT_DOUBLE_EQ(relation->GetDoubleProperty(CZV_Relation::kMultiplierKey), 1.0);
            EXPECT_DOUBLE_EQ(relation->GetDoubleProperty(CZV_Relation::kOffsetKey), 45.0 - 30.0);
            EXPECT_NE(stateA->FindRelation(stateB, CZV_Relation::kLinearTo), nullptr);
            EXPECT_TRUE(stateB->GetBoolProperty(CZV_Value::kFitStatusKey));
            EXPECT_FALSE(stateA->GetBoolProperty(CZV_Value::kFitStatusKey));

            ct->SetIntProperty(CT::kCellTypeUtilityActionsKey, 5, CPropertyManager::kNotifyAlways);
            EXPECT_EQ(stateB->FindRelation(stateA, CZV_Relation::kLinearTo), nullptr);
            EXPECT_EQ(stateA->FindRelation(stateB, CZV_Relation::kLinearTo), nullptr);
        }
        for (EP* profile : {a, b})
            for (qint32 i = 0; i < 2; ++i)
                profile->GetDefinitionPointAt(i)->SetHandle(nullptr);
    }
}

TEST(CellTypeObjectModel, RemovalHidesTheWidgetAndStopsTheAnimation)
{
    PlacedCellType p;
    CT* ct = p.cellType;
    ct->BuildPage();
    QWidget* page = ct->GetPageWidget();
    ASSERT_NE(page, nullptr);
    page->show();
    ct->SetBoolProperty(CT::kStartAnimationKey, true, CPropertyManager::kNotifyAlways);
    ASSERT_NE(ct->GetProgressionTimerId(), -1);
    // The moment the parent lets go of it (the parent deletes it right after).
    ct->OnRemoveFromParent();
    EXPECT_FALSE(ct->GetBoolProperty(CT::kStartAnimationKey));
    EXPECT_EQ(ct->GetProgressionTimerId(), -1);
    EXPECT_TRUE(page->isHidden());
}

TEST(CellTypeObjectModel, TheSelectionMarkIsNeverStored)
{
    PlacedCellType p;
    CT* ct = p.cellType;
    ct->SetBoolProperty(CT::kSelectedKey, true, CPropertyManager::kSilent);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("marked.typ"));
    ASSERT_TRUE(ct->SaveCellType(path));
    EXPECT_FALSE(ct->HasProperty(CT::kSelectedKey));

    PlacedCellType q;
    q.cellType->SetBoolProperty(CT::kSelectedKey, true, CPropertyManager::kSilent);
    ASSERT_TRUE(q.cellType->OpenCellType(path));
    EXPECT_FALSE(q.cellType->GetBoolProperty(CT::kSelectedKey));
}

// --- Animations -----------------------------------------------------------------------------------

TEST(CellTypeAnimation, SeparationIsLimitedAndTheWindowSweepsToTheEnd)
{
    struct Case { qint32 separation; qint32 effective; };
    for (const Case& c : {Case{95, 90}, Case{0, 1}, Case{5, 5}}) {
        SCOPED_TRACE(c.separation);
        PlacedCellType p;
        CT* ct = p.cellType;
        ct->SetIntProperty(CT::kAnimationPercentSeparationKey, c.separation, CPropertyManager::kSilent);
        ct->SetIntProperty(CT::kAnimationSpeedKey, 50, CPropertyManager::kSilent);
        ct->SetIntProperty(CT::kAnimationPauseKey, 500, CPropertyManager::kSilent);
        ct->SetBoolProperty(CT::kStartAnimationKey, true, CPropertyManager::kNotifyAlways);
        EXPECT_NE(ct->GetProgressionTimerId(), -1);
        EXPECT_EQ(ct->GetProgressionPosition(), 0);

        std::vector<std::pair<qint32, qint32>> windows;
        while (ct->GetProgressionPosition() >= 0 && windows.size() < 200) {
            ct->OnProgressionTick();
            windows.push_back(ct->GetProgressionWindow());
        }
        // One tick per window start 0 .. 100 - sep, then the return to the start.
        ASSERT_EQ(qint32(windows.size()), 100 - c.effective + 2);
        EXPECT_EQ(windows.front(), std::make_pair(0, c.effective));
        EXPECT_EQ(windows[windows.size() - 2], std::make_pair(100 - c.effective, 100));
        EXPECT_EQ(windows.back(), std::make_pair(0, c.effective));
    }
}

TEST(CellTypeAnimation, MarkersRestPauseOverSpeedTicksBetweenSweeps)
{
    struct Case { qint32 speed; qint32 pause; qint32 restingTicks; };
    for (const Case& c : {Case{50, 500, 10}, Case{50, 30, 0}, Case{7, 100, 14}}) {
        SCOPED_TRACE(c.pause);
        PlacedCellType p;
        CT* ct = p.cellType;
        ct->SetIntProperty(CT::kAnimationPercentSeparationKey, 50, CPropertyManager::kSilent);
        ct->SetIntProperty(CT::kAnimationSpeedKey, c.speed, CPropertyManager::kSilent);
        ct->SetIntProperty(CT::kAnimationPauseKey, c.pause, CPropertyManager::kSilent);
        ct->SetBoolProperty(CT::kStartAnimationKey, true, CPropertyManager::kNotifyAlways);
        for (qint32 i = 0; i <= 51; ++i)
            ct->OnProgressionTick();
        EXPECT_EQ(ct->GetProgressionPosition(), -c.restingTicks);
        for (qint32 i = 0; i < c.restingTicks; ++i) {
            ct->OnProgressionTick();
            EXPECT_EQ(ct->GetProgressionWindow(), std::make_pair(0, 50));
        }
        EXPECT_EQ(ct->GetProgressionPosition(), 0);
        // The next sweep starts.
        ct->OnProgressionTick();
        ct->OnProgressionTick();
        EXPECT_EQ(ct->GetProgressionWindow(), std::make_pair(1, 51));
    }
}

TEST(CellTypeAnimation, ZeroSpeedStandsStillRestartAndStop)
{
    PlacedCellType p;
    CT* ct = p.cellType;
    ct->SetIntProperty(CT::kAnimationSpeedKey, 20, CPropertyManager::kSilent);
    ct->SetBoolProperty(CT::kStartAnimationKey, true, CPropertyManager::kNotifyAlways);
    for (qint32 i = 0; i < 4; ++i)
        ct->OnProgressionTick();
    ASSERT_EQ(ct->GetProgressionPosition(), 4);
    ct->SetIntProperty(CT::kAnimationSpeedKey, 0, CPropertyManager::kSilent);
    ct->OnProgressionTick();
    EXPECT_EQ(ct->GetProgressionPosition(), 4);
    EXPECT_EQ(ct->GetProgressionWindow(), std::make_pair(3, 8));

    // Started again while running: the sweep begins anew.
    ct->SetIntProperty(CT::kAnimationSpeedKey, 30, CPropertyManager::kSilent);
    ct->SetBoolProperty(CT::kStartAnimationKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ct->GetProgressionPosition(), 0);
    EXPECT_NE(ct->GetProgressionTimerId(), -1);

    ct->SetBoolProperty(CT::kStartAnimationKey, false, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ct->GetProgressionTimerId(), -1);
    EXPECT_EQ(ct->GetProgressionWindow(), std::make_pair(0, 100));
}

TEST(CellTypeAnimation, ClassificationTicksFlashThePartnersInTurn)
{
    PlacedCellType p;
    CT* ct = p.cellType;
    CNotificationListener listener(ct, CT::CommandId(9));
    for (qint32 i = 0; i < 3; ++i)
        ct->OnClassificationTick();
    EXPECT_EQ(listener.codes, (std::vector<qint32>{4097, 4098, 4097}));
    EXPECT_EQ(ct->GetClassificationTicks(), 3);
    // No timer runs, so a speed change starts none.
    ct->SetIntProperty(CT::kAnimationClassificationSpeedKey, 100, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(ct->GetClassificationTimerId(), -1);
}
