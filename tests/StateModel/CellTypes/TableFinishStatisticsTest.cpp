// Stage statistics of the per-state table and the cell type's own results after an analysis:
// counts and percentages, information sections and their names, per-profile intensity figures,
// the selection fidelity, the phenotype, the cell type's section and the running statistics
// across files.

#include "StateModel/CellTypes/ClassifyTestTree.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "mathematics/CRunningMedian.h"
#include "mathematics/CStatistics.h"

#include <QtWidgets/QStatusBar>

#include <boost/math/distributions/chi_squared.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using classifytest::ClassifyTree;

namespace {

constexpr qint32 kTotalAnalyzedEventsKey = zv::KeyIdOf("TotalAnalyzedEvents");

CZV_CellTypeZone* AddStage(CZV_CellType* cellType, const QString& name, double start, double end, bool active = true)
{
    auto* stage = new CZV_CellTypeZone(name, QString());
    cellType->GetAllCellTypeZones()->AddChild(stage);
    stage->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
    stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, start, CPropertyManager::kSilent);
    stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, end, CPropertyManager::kSilent);
    stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, active, CPropertyManager::kSilent);
    return stage;
}

QStringList UnitNames(const CSmartObject* section)
{
    QStringList names;
    for (qint32 i = 0; section && i < section->GetChildCount(); ++i)
        names << section->GetChildAt(i)->GetName();
    return names;
}

QVariant UnitValue(CAllInformation* information, const QString& section, const QString& name)
{
    const CInformationUnit* unit = information->FindUnitInSection(section, name);
    return unit ? unit->GetVariantProperty(CDumbObject::kValueKey) : QVariant();
}

}  // namespace

TEST(TableFinishStatistics, ChiSquareTailAndThresholdAgainstTheExactDistribution)
{
    // The cube-root approximation of the tail and the threshold search built on it, against the
    // exact chi-square distribution; printed so that the approximation error can be read.
    double worstTail = 0;
    double worstThreshold = 0;
    for (int k = 1; k <= 30; ++k) {
        const boost::math::chi_squared chi(k);
        const double a = 1 - 2.0 / (9 * k), b = std::sqrt(2.0 / (9 * k));
        double tailError = 0;
        for (double x = 0.25; x <= 3.0 * k + 20; x += 0.25)
            tailError = std::max(tailError, std::fabs(CStatistics::ChiSquareUpperTail(x, a, b, k) -
                                                      boost::math::cdf(boost::math::complement(chi, x))));
        const double exact = boost::math::quantile(boost::math::complement(chi, 0.001));
        const double thresholdError = std::fabs(CStatistics::FindTailThreshold(0.001, k) - exact) / exact;
        std::printf("k %2d  tail error %.5f  threshold(0.001) %.3f exact %.3f\n", k, tailError,
                    CStatistics::FindTailThreshold(0.001, k), exact);
        worstTail = std::max(worstTail, tailError);
        worstThreshold = std::max(worstThreshold, thresholdError);
    }
    EXPECT_LT(worstTail, 0.02);
    EXPECT_LT(worstThreshold, 0.03);
    EXPECT_EQ(CStatistics::ChiSquareUpperTail(0.0, 1 - 2.0 / 9, std::sqrt(2.0 / 9), 1), 1.0);
}

namespace {

// Cell type "CD4" of 100 states with the classifying profile "CD4" (column 0) and the stages
// "Total", "Early" (inactive) and "Stg2", prepared for one run.
struct StageCase
{
    ClassifyTree t{4, 1};
    CZV_CellType* cellType = t.AddCellType(QStringLiteral("CD4"), 100);
    CZV_CellTypeParameter* profile =
        ClassifyTree::AddProfile(cellType, QStringLiteral("CD4"), 0, {{0, 20, 4}, {100, 60, 4}});
    CZV_CellTypeZone* total = cellType->GetAllCellTypeZones()->GetZoneAt(0);
    CZV_CellTypeZone* early = AddStage(cellType, QStringLiteral("Early"), 0, 40, false);
    CZV_CellTypeZone* late = AddStage(cellType, QStringLiteral("Stg2"), 40, 100);
    CZV_CellTypeTable* table = cellType->GetTable();

    StageCase()
    {
        t.model->SetIntProperty(kTotalAnalyzedEventsKey, 1000, CPropertyManager::kSilent);
        total->SetIntProperty(CZV_CellTypeZone::kZoneParamIntensityStatsKey, 1, CPropertyManager::kSilent);
        late->SetIntProperty(CZV_CellTypeZone::kZoneParamIntensityStatsKey, 1, CPropertyManager::kSilent);
        t.Prepare();
        cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, 200, CPropertyManager::kSilent);
        total->SetEventCounter(200);
        late->SetEventCounter(50);
        early->SetEventCounter(30);
    }
    ~StageCase() { t.Finish(); }
};

}  // namespace

TEST(TableFinishStatistics, StageCountsPercentagesAndSections)
{
    StageCase k;
    ASSERT_EQ(k.table->GetStageCount(), 3);
    for (const double v : {10.0, 20.0, 30.0, 40.0, 70.0}) {
        k.total->IntensityStats()[0]->AddValue(v);
        k.late->IntensityStats()[0]->AddValue(v);
    }
    QList<double>& histogram = k.profile->IntensityHistogram();
    for (double& h : histogram)
        h = 0;
    for (int b = 40; b < 44; ++b)
        histogram[b] = 1;

    k.table->ComputeStageStatistics();
    EXPECT_EQ(k.table->GetStageCount(), 0);
    EXPECT_EQ(k.late->GetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey), 50);
    EXPECT_DOUBLE_EQ(k.late->GetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey), 25.0);
    EXPECT_DOUBLE_EQ(k.late->GetDoubleProperty(CZV_CellTypeZone::kZonePcntOfTotalEventsKey), 5.0);
    EXPECT_EQ(k.early->GetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey), 0);

    CAllInformation* info = k.t.tree.information;
    // The inactive stage keeps its index: the third stage is Zone2.
    const QString section = QStringLiteral("CD4_Zone2_Stg2");
    EXPECT_EQ(CZV_CellTypeTable::StageInformationName(k.late, 2), section);
    EXPECT_EQ(info->FindSection(QStringLiteral("CD4_Zone1_Early")), nullptr);
    EXPECT_TRUE(k.cellType->GetInformationSections().contains(section));
    const QStringList names = UnitNames(info->FindSection(section));
    const QStringList common = {"_NumberOfEvents", "_PcntOfCellTypeEvents", "_PcntOfTotalEvents", "_StartStateValue",
                                "_EndStateValue", "_ZoneSynthesizedEvents", "_StartStateIndex", "_EndStateIndex",
                                "_ZoneLabel"};
    QStringList expected;
    for (const QString& suffix : common)
        expected << section + suffix;
    for (const char* suffix : {"_Number", "_LinMedian", "_LinMean", "_LinSD", "_ScaledMedian", "_ScaledMean",
                               "_ScaledSD"})
        expected << section + QStringLiteral("_CD4") + QString::fromLatin1(suffix);
    EXPECT_EQ(names, expected);
    EXPECT_DOUBLE_EQ(UnitValue(info, section, section + QStringLiteral("_StartStateIndex")).toDouble(), 40.0);
    EXPECT_EQ(UnitValue(info, section, section + QStringLiteral("_ZoneLabel")).toString(), QStringLiteral("Stg2"));
    EXPECT_EQ(UnitValue(info, section, section + QStringLiteral("_NumberOfEvents")).toInt(), 50);

    // Median 30, mean 34, sample SD sqrt(530), in scaled units; linear through the inverse.
    CSmartTransform* transform = k.profile->GetTransform();
    const CTransformation* tr = transform->AcquireTransformation();
    auto inv = [tr](double x) { return tr->ScaleToLinear(x); };
    const double s = std::sqrt(530.0);
    const QString base = section + QStringLiteral("_CD4");
    EXPECT_DOUBLE_EQ(UnitValue(info, section, base + QStringLiteral("_ScaledMedian")).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(UnitValue(info, section, base + QStringLiteral("_ScaledMean")).toDouble(), 34.0);
    EXPECT_NEAR(UnitValue(info, section, base + QStringLiteral("_ScaledSD")).toDouble(), s, 1e-9);
    EXPECT_NEAR(UnitValue(info, section, base + QStringLiteral("_LinMedian")).toDouble(), inv(30), 1e-9);
    EXPECT_NEAR(UnitValue(info, section, base + QStringLiteral("_LinSD")).toDouble(),
                (std::fabs(inv(30 + s - 1) - inv(30)) + std::fabs(inv(30) - inv(30 - s + 1))) / 2, 1e-9);
    EXPECT_EQ(UnitValue(info, section, base + QStringLiteral("_Number")).toInt(), 5);

    // "Total" alone has the robust SD: quartile positions 41 and 43 of the histogram.
    const QString totalSection = CZV_CellTypeTable::StageInformationName(k.total, 0);
    const QStringList totalNames = UnitNames(info->FindSection(totalSection));
    EXPECT_EQ(totalNames.size(), 9 + 8);
    const double z = std::abs(k.profile->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey));
    EXPECT_NEAR(UnitValue(info, totalSection, totalSection + QStringLiteral("_CD4_rSD")).toDouble(),
                (inv(43 - z) - inv(41 - z)) / 1.34898, 1e-9);
    EXPECT_EQ(totalNames.indexOf(totalSection + QStringLiteral("_CD4_rSD")), 9 + 4);
    transform->ReleaseTransformation();
}

TEST(TableFinishStatistics, StageNamesAndMissingTotals)
{
    StageCase k;
    // A stage at index 1 with an empty info name and the user name Early, in a cell type B.
    k.cellType->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("B"), CPropertyManager::kSilent);
    k.early->SetStringProperty(CZV_CellTypeZone::kStageInfoUnitNameKey, QString(), CPropertyManager::kSilent);
    EXPECT_EQ(CZV_CellTypeTable::StageInformationName(k.early, 1), QStringLiteral("B_Zone1_Early"));
    k.early->SetStringProperty(CZV_CellTypeZone::kStageInfoUnitNameKey, QStringLiteral("E1"), CPropertyManager::kSilent);
    EXPECT_EQ(CZV_CellTypeTable::StageNumberOfEventsName(k.early, 1), QStringLiteral("B_Zone1_E1_NumberOfEvents"));
    EXPECT_EQ(CZV_CellTypeTable::StageLinMedianName(k.early, 1, k.profile), QStringLiteral("B_Zone1_E1_CD4_LinMedian"));

    // Without analysed events nothing is written.
    k.t.model->SetIntProperty(kTotalAnalyzedEventsKey, 0, CPropertyManager::kSilent);
    k.table->ComputeStageStatistics();
    EXPECT_EQ(k.late->GetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey), 0);
    EXPECT_EQ(k.table->GetStageCount(), 0);
}

namespace {

// A model document with one cell type "CD8" (two classifying typed profiles "CD3" and "CD45" and
// one without a phenotype) prepared against a packet of three columns.
struct CellTypeCase
{
    modeltest::ModelTestTree tree;
    CZV_CellTypeMap* document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
    CSmartListMode packet{QStringLiteral("Packet"), 4, 3, 1, 4, 4};
    CZV_CellType* cellType = nullptr;
    CZV_CellTypeParameter* cd3 = nullptr;
    CZV_CellTypeParameter* cd45 = nullptr;
    CZV_CellTypeParameter* plain = nullptr;

    CellTypeCase()
    {
        tree.root->AddChild(document);
        packet.CreateChildren();
        auto* list = dynamic_cast<CSmartObject*>(document->GetChild(QStringLiteral("AllCellTypes")));
        cellType = new CZV_CellType(nullptr, QStringLiteral("CD8"), QString());
        list->AddChild(cellType);
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Cytotoxic"), CPropertyManager::kSilent);
        cd3 = ClassifyTree::AddProfile(cellType, QStringLiteral("CD3"), 0, {{0, 20, 4}, {100, 60, 4}});
        cd45 = ClassifyTree::AddProfile(cellType, QStringLiteral("CD45"), 1, {{0, 20, 4}, {100, 60, 4}});
        plain = ClassifyTree::AddProfile(cellType, QStringLiteral("CD7"), 2, {{0, 20, 4}, {100, 60, 4}});
        cd45->GetDefinitionPointAt(0)->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("First"),
                                                          CPropertyManager::kSilent);
        cd3->SetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey, QStringLiteral("CD3+"),
                               CPropertyManager::kSilent);
        cd45->SetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey, QStringLiteral("CD4-"),
                                CPropertyManager::kSilent);
        cd45->SetBoolProperty(CZV_CellTypeParameter::kDefinitionPointInformationKey, true, CPropertyManager::kSilent);
        cd3->SetBoolProperty(CZV_CellTypeParameter::kDefinitionPointInformationKey, false, CPropertyManager::kSilent);
        plain->SetBoolProperty(CZV_CellTypeParameter::kDefinitionPointInformationKey, false, CPropertyManager::kSilent);
        cellType->PrepareParameterColumns(&packet);
    }
};

}  // namespace

TEST(TableFinishStatistics, CellTypeFidelityPhenotypeAndSection)
{
    CellTypeCase k;
    EXPECT_EQ(k.cellType->GetPhenotypeText(), QStringLiteral(" CD3+ CD4-"));
    EXPECT_EQ(k.cellType->MeasurementLabelName(k.cd45), QStringLiteral("CD8_CD45_Label"));
    ASSERT_EQ(k.cellType->GetEnabledProfiles().size(), 3);

    k.cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, 200, CPropertyManager::kSilent);
    k.cellType->AddCellTypeShare(150);
    k.cellType->ComputeStatistics();
    EXPECT_DOUBLE_EQ(k.cellType->GetDoubleProperty(CZV_CellType::kCellTypeSelectionFidelityKey), 75.0);

    CAllInformation* info = k.tree.information;
    const QString x = QStringLiteral("CD8");
    const CSmartObject* section = info->FindSection(x);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetStringProperty(CDumbObject::kValueKey), QStringLiteral("Cytotoxic"));
    EXPECT_TRUE(k.cellType->GetInformationSections().contains(x));
    const QStringList names = UnitNames(section);
    auto nameOf = [&](CPropertyManager* object, qint32 key) {
        QString path = x, name;
        CAllInformation::GetPropertyInformation(object, key, path, name, nullptr);
        return name;
    };
    QStringList expected = {nameOf(k.cellType, CDumbObject::kUserNameKey), x + QStringLiteral("_Phenotype"),
                            nameOf(k.cellType, CZV_CellType::kStateResolutionKey),
                            nameOf(k.cellType, CZV_CellType::kStateDynamicRangeKey),
                            x + QStringLiteral("_Degree of Uniformity")};
    for (const qint32 key :
         {CZV_CellType::kCellTypePercentKey, CZV_CellType::kExclusionProbabilityKey,
          CZV_CellType::kInclusionProbabilityThresholdKey, CZV_CellType::kCellTypeTotalEventsKey,
          CZV_CellType::kStateIndexRCSKey, CZV_CellType::kCellTypeSelectionFidelityKey,
          CZV_CellType::kStateIndexFidelityKey, CZV_CellType::kStateIndexLabelKey, CZV_CellType::kCellTypeGateOnKey,
          CZV_CellType::kCellTypeGateExpressionKey, CZV_CellType::kCorrelationChiSquareKey,
          CZV_CellType::kRelativeEventsSynthesizedKey, CZV_CellType::kExclusionChiSquareThresholdKey})
        expected << nameOf(k.cellType, key);
    for (const char* profile : {"CD3", "CD45", "CD7"}) {
        const QString b = x + QLatin1Char('_') + QString::fromLatin1(profile);
        expected << b + QStringLiteral("_AverageObsCV") << b + QStringLiteral("_AverageObsSD")
                 << b + QStringLiteral("_Label");
        if (QString::fromLatin1(profile) == QStringLiteral("CD45")) {
            for (const char* point : {"First", "P1"})
                for (const char* value : {"Intensity", "State", "SD"})
                    expected << b + QLatin1Char('_') + QString::fromLatin1(point) + QLatin1Char('_') +
                                    QString::fromLatin1(value);
        }
    }
    EXPECT_EQ(names, expected);
    EXPECT_DOUBLE_EQ(UnitValue(info, x, QStringLiteral("CD8_CD45_First_State")).toDouble(),
                     k.cd45->GetDefinitionPointAt(0)->GetState()->GetCurrentValue());
    EXPECT_EQ(UnitValue(info, x, QStringLiteral("CD8_Phenotype")).toString(), QStringLiteral(" CD3+ CD4-"));
}

TEST(TableFinishStatistics, AutomaticAnalysisPublishesNothing)
{
    CellTypeCase k;
    k.cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, 200, CPropertyManager::kSilent);
    k.cellType->SetDoubleProperty(CZV_CellType::kCellTypeSelectionFidelityKey, 12, CPropertyManager::kSilent);
    k.cellType->AddCellTypeShare(150);
    k.document->Flags().updateInformation = false;
    k.cellType->ComputeStatistics();
    EXPECT_DOUBLE_EQ(k.cellType->GetDoubleProperty(CZV_CellType::kCellTypeSelectionFidelityKey), 12.0);
    EXPECT_EQ(k.tree.information->FindSection(QStringLiteral("CD8")), nullptr);
    k.document->Flags().updateInformation = true;
    k.document->Flags().quiet = true;
    k.cellType->ComputeStatistics();
    EXPECT_EQ(k.tree.information->FindSection(QStringLiteral("CD8")), nullptr);
}

TEST(TableFinishStatistics, RunningStatisticsAcrossFiles)
{
    CellTypeCase k;
    CZV_CellTypeZone* stage = AddStage(k.cellType, QStringLiteral("Late"), 30, 80, false);
    k.plain->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
    k.plain->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD7 FITC"), CPropertyManager::kSilent);
    CZV_Value* state = k.cd3->GetDefinitionPointAt(1)->GetState();
    ASSERT_TRUE(k.cellType->UpdateTrackedStatistics(7));
    EXPECT_EQ(state->GetIntProperty(CZV_Value::kStatNumberKey), 1);
    EXPECT_EQ(k.plain->GetDefinitionPointAt(0)->GetParam()->GetIntProperty(CZV_Value::kStatNumberKey), 0);
    // The inactive stage is skipped and named last in the status bar.
    EXPECT_EQ(stage->GetIntProperty(CZV_CellTypeZone::kZoneStatNumberKey), 0);
    EXPECT_EQ(k.tree.statusBar.currentMessage(), QStringLiteral("Stats Not Updated: Stage not active. [Late]"));
    const CZV_CellTypeZone* total = k.cellType->GetAllCellTypeZones()->GetZoneAt(0);
    EXPECT_EQ(total->GetIntProperty(CZV_CellTypeZone::kZoneStatNumberKey), 1);
    // The same file again replaces; a new one adds.
    ASSERT_TRUE(k.cellType->UpdateTrackedStatistics(7));
    EXPECT_EQ(state->GetIntProperty(CZV_Value::kStatNumberKey), 1);
    ASSERT_TRUE(k.cellType->UpdateTrackedStatistics(8));
    EXPECT_EQ(state->GetIntProperty(CZV_Value::kStatNumberKey), 2);
    stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
    k.cellType->UpdateTrackedStatistics(9);
    EXPECT_EQ(k.tree.statusBar.currentMessage(),
              QStringLiteral("Stats Not Updated: Expression Profile not enabled or match status not on. [CD7 FITC]"));
}

TEST(TableFinishStatistics, StatisticsClearTheGateUpdateMark)
{
    CellTypeCase k;
    k.cellType->SetBoolProperty(CZV_CellType::kCellTypeGateOnKey, true, CPropertyManager::kSilent);
    auto* group = dynamic_cast<CGateStateGroup*>(k.tree.engine->GetGateStateGroup());
    ASSERT_NE(group, nullptr);
    // One gate per member of the cell-type list, in order.
    for (qint32 i = 0; i <= k.cellType->GetParentObject()->IndexOfChild(k.cellType); ++i)
        group->AddGateState(QStringLiteral("G%1").arg(i), QString(), true);
    k.cellType->PrepareGate();
    const qint32 index = k.cellType->GetGateIndex();
    CLMGroup* gates = k.tree.engine->GetGateStateGroup();
    ASSERT_NE(gates, nullptr);
    ASSERT_GE(index, 0);
    CDumbObject* gate = gates->GetChildAt(index);
    ASSERT_NE(gate, nullptr);
    gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, CPropertyManager::kSilent);
    // Also during an automatic analysis, which publishes nothing else.
    k.document->Flags().updateInformation = false;
    k.cellType->ComputeStatistics();
    EXPECT_FALSE(gate->GetBoolProperty(CGroupChild::kUpdateFlagKey));
}
