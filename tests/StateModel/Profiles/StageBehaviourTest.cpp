// The stage of a cell type: its ends following linked definition points, the state-index span,
// the choice of a point in its sheet, the validators of its state values, and the running
// statistics of its width across files.

#include "StateModel/Profiles/ProfileTree.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"

#include <QtGui/QValidator>

#include <gtest/gtest.h>

#include <cmath>

using namespace profiletest;
using Z = CZV_CellTypeZone;

namespace {

struct StageTree : ProfileTree
{
    CZV_CellTypeParameter* profile = ProfileWithPoints(4);  // states 0, 33.3, 66.7, 100
    CZV_CellType* cellType = profile->GetCellType();
    CZV_CellTypeZone* stage = nullptr;

    StageTree()
    {
        CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
        stage = dynamic_cast<CZV_CellTypeZone*>(zones->CreateChild());
        zones->AddChild(stage);
    }
    CZV_ParameterDefinitionPoint* Point(int i) const { return profile->GetDefinitionPointAt(i); }
    QString PathOf(int i) const { return CLinkageSystem::BuildObjectPath(Point(i)); }
    void SetState(int i, double value) const
    {
        Point(i)->GetState()->SetDoubleProperty(CZV_Value::kCurrentValueKey, value, CPropertyManager::kSilent);
    }
};

bool Editable(const CPropertyManager* object, qint32 key)
{
    const CEditPropertyItem* item = object->FindPropertyItem(key);
    return item && item->enabled;
}

}  // namespace

TEST(StageBehaviour, EndsFollowTheirPointsWithTheMidPointRule)
{
    StageTree t;
    t.SetState(0, 0);
    t.SetState(1, 20);
    t.SetState(2, 60);
    Z* stage = t.stage;
    stage->SetStringProperty(Z::kStartDefPointPathKey, t.PathOf(0), CPropertyManager::kSilent);
    stage->SetStringProperty(Z::kEndDefPointPathKey, t.PathOf(2), CPropertyManager::kSilent);
    stage->SetBoolProperty(Z::kAdjustStartToMidPointKey, true, CPropertyManager::kSilent);
    stage->UpdateStateValues();
    // The first point has no point before it: no mid-point.
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kStartStateValueKey), 0);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kEndStateValueKey), 60);
    stage->SetBoolProperty(Z::kAdjustEndToMidPointKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kEndStateValueKey), 40);
    EXPECT_DOUBLE_EQ(stage->CachedEnd(), 40);

    t.SetState(2, 80);
    stage->UpdateStateValues();
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kEndStateValueKey), 50);
    EXPECT_EQ(stage->GetStartDefinitionPoint(), t.Point(0));

    // A point that goes leaves the stage at its last value.
    t.profile->GetAllDefinitionPoints()->DeleteChild(t.Point(2), false, false);
    stage->UpdateStateValues();
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kEndStateValueKey), 50);
}

TEST(StageBehaviour, StateIndicesAreScaledAndClampedToTheAxis)
{
    StageTree t;
    Z* stage = t.stage;
    struct Row { double start; double end; double startIndex; double endIndex; };
    const Row rows[] = {{25.5, 100, 25.5, 100}, {-3, 140, 0, 100}, {0, 50, 0, 50}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        stage->SetDoubleProperty(Z::kStartStateValueKey, row.start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(Z::kEndStateValueKey, row.end, CPropertyManager::kSilent);
        stage->UpdateStateValues();
        EXPECT_DOUBLE_EQ(stage->CachedStart(), row.startIndex);
        EXPECT_DOUBLE_EQ(stage->CachedEnd(), row.endIndex);
    }
    // Another resolution and range: N x value / R.
    t.cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 20, CPropertyManager::kSilent);
    t.cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, 200, CPropertyManager::kSilent);
    stage->SetDoubleProperty(Z::kStartStateValueKey, 50, CPropertyManager::kSilent);
    stage->UpdateStateValues();
    EXPECT_DOUBLE_EQ(stage->CachedStart(), 5);
    stage->SetBoolProperty(Z::kZoneActiveKey, false, CPropertyManager::kSilent);
    stage->UpdateStateValues();
    EXPECT_FALSE(stage->IsCachedActive());
}

TEST(StageBehaviour, ChoosingAPointInTheSheetLinksTheEndAndNoneUnlinksIt)
{
    StageTree t;
    t.SetState(1, 30);
    Z* stage = t.stage;
    stage->PrepareEditProperties(nullptr);
    ASSERT_EQ(stage->GetPointNames().size(), 5);
    EXPECT_EQ(stage->GetPointNames().value(0), QStringLiteral("None"));
    EXPECT_EQ(stage->GetPointNames().value(2), QStringLiteral("CD4.P1"));
    EXPECT_EQ(stage->GetPointPaths().value(0), QStringLiteral(" "));
    EXPECT_EQ(stage->GetPointPaths().value(2), t.PathOf(1));

    stage->SetStringProperty(Z::kEndDefPointNameKey, QStringLiteral("CD4.P1"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(stage->GetEndDefinitionPoint(), t.Point(1));
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kEndStateValueKey), 30);
    EXPECT_EQ(stage->GetStringProperty(Z::kEndDefPointPathKey), t.PathOf(1));
    EXPECT_FALSE(Editable(stage, Z::kEndStateValueKey));

    stage->SetBoolProperty(Z::kAdjustEndToMidPointKey, true, CPropertyManager::kSilent);
    stage->SetStringProperty(Z::kEndDefPointNameKey, QStringLiteral("None"), CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kEndStateValueKey), 30);
    EXPECT_FALSE(stage->GetBoolProperty(Z::kAdjustEndToMidPointKey));
    EXPECT_TRUE(Editable(stage, Z::kEndStateValueKey));
    // The stored path goes when the sheet closes.
    EXPECT_EQ(stage->GetStringProperty(Z::kEndDefPointPathKey), t.PathOf(1));
    stage->OnEditFinished();
    EXPECT_EQ(stage->GetStringProperty(Z::kEndDefPointPathKey), QString());
    t.SetState(1, 45);
    stage->UpdateStateValues();
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kEndStateValueKey), 30);
}

TEST(StageBehaviour, ChoosingAStartPointAndClosingTheSheetKeepsItsPath)
{
    StageTree t;
    t.SetState(2, 70);
    Z* stage = t.stage;
    stage->PrepareEditProperties(nullptr);
    stage->SetStringProperty(Z::kStartDefPointNameKey, QStringLiteral("CD4.P2"), CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kStartStateValueKey), 70);
    EXPECT_FALSE(Editable(stage, Z::kStartStateValueKey));
    stage->OnEditFinished();
    EXPECT_EQ(stage->GetStringProperty(Z::kStartDefPointPathKey), t.PathOf(2));
    EXPECT_EQ(stage->GetStartDefinitionPoint(), t.Point(2));
}

TEST(StageBehaviour, StateValuesMayRunToTheDynamicRange)
{
    StageTree t;
    t.cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, 250, CPropertyManager::kSilent);
    Z* stage = t.stage;
    stage->PrepareEditProperties(nullptr);
    for (const qint32 key : {Z::kStartStateValueKey, Z::kEndStateValueKey}) {
        const QValidator* validator = stage->GetPropertyValidator(key);
        ASSERT_NE(validator, nullptr);
        QString text = QStringLiteral("200");
        int position = 0;
        EXPECT_EQ(validator->validate(text, position), QValidator::Acceptable);
        text = QStringLiteral("300");
        EXPECT_NE(validator->validate(text, position), QValidator::Acceptable);
    }
}

TEST(StageBehaviour, WidthStatisticsReplaceTheSameFileAndAddANewOne)
{
    StageTree t;
    Z* stage = t.stage;
    stage->ResetRunningStatistics();
    stage->SetDoubleProperty(Z::kStartStateValueKey, 10, CPropertyManager::kSilent);
    stage->SetDoubleProperty(Z::kEndStateValueKey, 30, CPropertyManager::kSilent);
    EXPECT_TRUE(stage->AddRunningStatisticsValue(4));
    stage->SetDoubleProperty(Z::kEndStateValueKey, 50, CPropertyManager::kSilent);
    stage->AddRunningStatisticsValue(4);
    EXPECT_EQ(stage->GetIntProperty(Z::kZoneStatNumberKey), 1);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kZoneStatMeanKey), 40);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kZoneStatLastValueKey), 40);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kZoneStatHighestValueKey), 40);
    stage->SetDoubleProperty(Z::kEndStateValueKey, 30, CPropertyManager::kSilent);
    stage->AddRunningStatisticsValue(5);
    EXPECT_EQ(stage->GetIntProperty(Z::kZoneStatNumberKey), 2);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kZoneStatMeanKey), 30);
    EXPECT_NEAR(stage->GetDoubleProperty(Z::kZoneStatSDKey), std::sqrt(200.0), 1e-9);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kZoneStatLowestValueKey), 20);
    stage->ResetRunningStatistics();
    EXPECT_EQ(stage->GetIntProperty(Z::kZoneStatNumberKey), 0);
    EXPECT_DOUBLE_EQ(stage->GetDoubleProperty(Z::kZoneStatLowestValueKey), 100);
}

TEST(StageBehaviour, AnEmptyInfoNameFollowsTheUserName)
{
    StageTree t;
    Z* stage = t.stage;
    stage->SetStageInfoUnitName(QString(), CPropertyManager::kSilent);
    stage->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Early"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(stage->GetStringProperty(Z::kStageInfoUnitNameKey), QStringLiteral("Early"));
    stage->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Late"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(stage->GetStringProperty(Z::kStageInfoUnitNameKey), QStringLiteral("Early"));
}
