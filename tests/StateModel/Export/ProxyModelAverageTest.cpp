// Averaging the proxy models of a group and rebuilding the model document from the average or
// from a random proxy model.

#include "ProxyManagerTree.h"
#include "ProxyModelBuilders.h"

#include "Transforms/CColorPalette.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace proxytest;
using Answer = CScriptedPromptService::Answer;

constexpr qint32 kConstant = 1;
constexpr qint32 kIncreasing = 2;
constexpr qint32 kDecreasing = 3;

CZV_ProxyModel* Average(ManagerTree& tree)
{
    CZV_ProxyModelGroup* group = tree.Group(1);
    return group ? dynamic_cast<CZV_ProxyModel*>(group->GetChild(QStringLiteral("Average"))) : nullptr;
}

// Runs the averaging of group 0 holding the models; the report's dialog is cancelled.
void AverageOf(ManagerTree& tree, std::initializer_list<Model*> models)
{
    for (Model* model : models)
        ASSERT_TRUE(tree.manager->AddModelToGroup(model, 0, false));
    tree.prompts->SetDefaults({});
    tree.manager->AverageProxyModels(tree.Group(0));
}

CZV_CellType* CellTypeNamed(ManagerTree& tree, const QString& name)
{
    QList<CZV_CellType*> cellTypes;
    tree.document->GetAllCellTypes()->CollectCellTypes(cellTypes);
    for (CZV_CellType* cellType : cellTypes)
        if (cellType->GetStringProperty(CDumbObject::kUserNameKey) == name)
            return cellType;
    return nullptr;
}

}  // namespace

TEST(ProxyModelAverage, StatisticsOfTheGroup)
{
    struct Case
    {
        const char* name;
        std::function<void(ManagerTree&)> fill;
        std::function<void(ManagerTree&, CZV_ProxyModel*)> check;
    };
    const Case cases[] = {
        {"one model",
         [](ManagerTree& tree) {
             Model* m = MakeModel("m1", "m1", 1000);
             CellType* c = AddCellType(m, "T cells", 1500);
             AddZone(c, "Z1", 25);
             AddParameter(c, "CD4", kIncreasing, {{0, 10, 2}, {100, 90, 3}});
             AverageOf(tree, {m});
         },
         [](ManagerTree&, CZV_ProxyModel* average) {
             auto* c = dynamic_cast<CellType*>(average->GetChild("T cells"));
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->GetDoubleProperty(CellType::kProxyCellTypeEventsKey), 1500);
             EXPECT_EQ(c->GetDoubleProperty(CellType::kProxyCellTypeEventsSDKey), 0);
             EXPECT_EQ(c->GetDoubleProperty(CellType::kProxyCellTypeEventsLowKey), 1500);
             EXPECT_EQ(c->GetDoubleProperty(CellType::kProxyCellTypeEventsHighKey), 1500);
             auto* z = dynamic_cast<Zone*>(c->GetAllZones()->GetChild("Z1"));
             EXPECT_EQ(z->GetDoubleProperty(Zone::kProxyPercentLowKey), 25);
             EXPECT_EQ(z->GetDoubleProperty(Zone::kProxyPercentHighKey), 25);
             auto* p = dynamic_cast<Parameter*>(c->GetAllParameters()->GetChild("CD4"));
             Point* q = PointAt(p, 1);
             EXPECT_EQ(q->GetDoubleProperty(Point::kProxyStateValueKey), 100);
             EXPECT_EQ(q->GetDoubleProperty(Point::kProxyParamValueKey), 90);
             EXPECT_EQ(q->GetDoubleProperty(Point::kProxySDValueKey), 3);
             EXPECT_EQ(q->GetDoubleProperty(Point::kProxyParamValueSDKey), 0);
         }},
        {"events and stages of two models",
         [](ManagerTree& tree) {
             Model* m1 = MakeModel("m1", "m1", 1000);
             AddZone(AddCellType(m1, "T cells", 1000), "Z1", 20);
             Model* m2 = MakeModel("m2", "m2", 3000);
             AddZone(AddCellType(m2, "T cells", 3000), "Z1", 40);
             AverageOf(tree, {m1, m2});
         },
         [](ManagerTree& tree, CZV_ProxyModel* average) {
             auto* c = dynamic_cast<CellType*>(average->GetChild("T cells"));
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->GetDoubleProperty(CellType::kProxyCellTypeEventsKey), 2000);
             EXPECT_EQ(c->GetDoubleProperty(CellType::kProxyCellTypeEventsSDKey), 1000);
             EXPECT_EQ(c->GetDoubleProperty(CellType::kProxyCellTypeEventsLowKey), 1000);
             EXPECT_EQ(c->GetDoubleProperty(CellType::kProxyCellTypeEventsHighKey), 3000);
             auto* z = dynamic_cast<Zone*>(c->GetAllZones()->GetChild("Z1"));
             EXPECT_EQ(z->GetDoubleProperty(Zone::kProxyZonePercentKey), 30);
             EXPECT_EQ(z->GetDoubleProperty(Zone::kProxyZonePercentSDKey), 10);
             EXPECT_EQ(z->GetDoubleProperty(Zone::kProxyPercentLowKey), 20);
             EXPECT_EQ(z->GetDoubleProperty(Zone::kProxyPercentHighKey), 40);
             // The rebuilt document.
             CZV_CellType* rebuilt = CellTypeNamed(tree, "T cells");
             ASSERT_NE(rebuilt, nullptr);
             EXPECT_EQ(rebuilt, tree.document->GetFirstCellType()) << "the first reuses the default cell type";
             EXPECT_EQ(rebuilt->GetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey), 2000);
             CZV_CellTypeZone* stage = dynamic_cast<CZV_CellTypeZone*>(rebuilt->GetAllCellTypeZones()->GetChild("Z1"));
             ASSERT_NE(stage, nullptr);
             EXPECT_EQ(rebuilt->GetAllCellTypeZones()->IndexOfChild(stage), 1) << "after the first stage";
             EXPECT_EQ(stage->GetDoubleProperty(CZV_CellTypeZone::kZoneStagePercentSDKey), 10);
             EXPECT_EQ(stage->GetDoubleProperty(CZV_CellTypeZone::kZoneStagePercentLowKey), 20);
             EXPECT_EQ(stage->GetDoubleProperty(CZV_CellTypeZone::kZoneStagePercentHighKey), 40);
             EXPECT_EQ(stage->GetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey), 30);
             EXPECT_EQ(stage->GetIntProperty(CZV_CellTypeZone::kZoneLabelPositionKey), 1);
         }},
        {"a cell type in one of three models",
         [](ManagerTree& tree) {
             Model* m1 = MakeModel("m1", "m1", 0);
             AddCellType(m1, "A", 100);
             AddCellType(m1, "Rare", 70);
             Model* m2 = MakeModel("m2", "m2", 0);
             AddCellType(m2, "A", 200);
             Model* m3 = MakeModel("m3", "m3", 0);
             AddCellType(m3, "A", 300);
             AverageOf(tree, {m1, m2, m3});
         },
         [](ManagerTree& tree, CZV_ProxyModel* average) {
             auto* rare = dynamic_cast<CellType*>(average->GetChild("Rare"));
             ASSERT_NE(rare, nullptr);
             EXPECT_EQ(rare->m_events.count, 1);
             EXPECT_EQ(rare->GetDoubleProperty(CellType::kProxyCellTypeEventsKey), 70);
             EXPECT_EQ(rare->GetDoubleProperty(CellType::kProxyCellTypeEventsSDKey), 0);
             EXPECT_EQ(dynamic_cast<CellType*>(average->GetChild("A"))->GetDoubleProperty(CellType::kProxyCellTypeEventsKey),
                       200);
             EXPECT_NE(CellTypeNamed(tree, "Rare"), nullptr);
             EXPECT_NE(CellTypeNamed(tree, "A"), nullptr);
         }},
        {"first-point intensities above 100",
         [](ManagerTree& tree) {
             Model* m1 = MakeModel("m1", "m1", 0);
             AddParameter(AddCellType(m1, "A", 100), "CD4", kConstant, {{0, 120, 1}});
             Model* m2 = MakeModel("m2", "m2", 0);
             AddParameter(AddCellType(m2, "A", 100), "CD4", kConstant, {{0, 140, 1}});
             AverageOf(tree, {m1, m2});
         },
         [](ManagerTree& tree, CZV_ProxyModel* average) {
             auto* c = dynamic_cast<CellType*>(average->GetChild("A"));
             Point* q = PointAt(dynamic_cast<Parameter*>(c->GetAllParameters()->GetChild("CD4")), 0);
             EXPECT_EQ(q->m_param.low, 120);
             EXPECT_EQ(q->m_param.high, 140);
             EXPECT_EQ(q->GetDoubleProperty(Point::kProxyParamValueKey), 130);
             CZV_CellType* rebuilt = CellTypeNamed(tree, "A");
             ASSERT_NE(rebuilt, nullptr);
             auto* profile = dynamic_cast<CZV_CellTypeParameter*>(rebuilt->GetAllCellTypeParameters()->GetChildAt(0));
             ASSERT_NE(profile, nullptr);
             EXPECT_NEAR(profile->GetDoubleProperty(CZV_CellTypeParameter::kEstimationRangeKey), 10, 1e-9);
         }},
        {"Constant profile of three models",
         [](ManagerTree& tree) {
             Model* models[3];
             const double params[] = {40, 50, 70};
             for (qint32 i = 0; i < 3; ++i) {
                 models[i] = MakeModel(QStringLiteral("m%1").arg(i), "m", 0);
                 AddParameter(AddCellType(models[i], "A", 100), "CD4", kConstant, {{0, params[i], 1}});
             }
             AverageOf(tree, {models[0], models[1], models[2]});
         },
         [](ManagerTree& tree, CZV_ProxyModel*) {
             CZV_CellType* rebuilt = CellTypeNamed(tree, "A");
             ASSERT_NE(rebuilt, nullptr);
             auto* profile = dynamic_cast<CZV_CellTypeParameter*>(rebuilt->GetAllCellTypeParameters()->GetChildAt(0));
             ASSERT_NE(profile, nullptr);
             EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), kConstant);
             EXPECT_NEAR(profile->GetDoubleProperty(CZV_CellTypeParameter::kEstimationRangeKey), 70 - 160.0 / 3, 1e-9);
             EXPECT_NEAR(profile->GetDefinitionPointAt(0)->GetParam()->GetCurrentValue(), 160.0 / 3, 1e-9);
         }},
        {"more points than the profile has",
         [](ManagerTree& tree) {
             Model* m = MakeModel("m1", "m1", 0);
             AddParameter(AddCellType(m, "A", 100), "CD4", kIncreasing,
                          {{0, 11, 1}, {30, 22, 2}, {60, 33, 3}, {90, 44, 4}, {95, 55, 5}, {99, 66, 6}, {100, 77, 7}});
             AverageOf(tree, {m});
         },
         [](ManagerTree& tree, CZV_ProxyModel*) {
             CZV_CellType* rebuilt = CellTypeNamed(tree, "A");
             ASSERT_NE(rebuilt, nullptr);
             auto* profile = dynamic_cast<CZV_CellTypeParameter*>(rebuilt->GetAllCellTypeParameters()->GetChildAt(0));
             ASSERT_NE(profile, nullptr);
             const qint32 count = profile->GetAllDefinitionPoints()->GetChildCount();
             ASSERT_GT(count, 0);
             ASSERT_LT(count, 7);
             const double params[] = {11, 22, 33, 44, 55, 66, 77};
             for (qint32 k = 0; k < count; ++k)
                 EXPECT_EQ(profile->GetDefinitionPointAt(k)->GetParam()->GetCurrentValue(), params[k]) << k;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerTree tree;
        c.fill(tree);
        CZV_ProxyModel* average = Average(tree);
        ASSERT_NE(average, nullptr);
        EXPECT_EQ(tree.Group(1)->GetChildCount(), 1);
        EXPECT_EQ(average->GetStringProperty(Model::kProxyModelNameKey), "Average Model");
        c.check(tree, average);
        ASSERT_FALSE(tree.processor->lines.empty());
        EXPECT_EQ(tree.processor->lines.back().text, "SynthesizeData(50000); AnalyzeData(); ");
        EXPECT_EQ(tree.Group(0)->GetChildCount() > 0, true) << "the source group is left as it was";
    }
}

// A model saved from a document holds its "Total" stage among the active ones; the rebuilt cell
// type keeps its own first stage and takes the others after it, each once.
TEST(ProxyModelAverage, TheKeptFirstStageIsNotAddedAgain)
{
    ManagerTree tree;
    Model* m = MakeModel("m1", "m1", 1000);
    CellType* c = AddCellType(m, "T cells", 1000);
    AddZone(c, "Total", 100);
    AddZone(c, "Early", 60);
    AddZone(c, "Late", 40);
    AverageOf(tree, {m});
    CZV_CellType* rebuilt = CellTypeNamed(tree, "T cells");
    ASSERT_NE(rebuilt, nullptr);
    QStringList names;
    for (const CDumbObject* stage : rebuilt->GetAllCellTypeZones()->GetChildren())
        names << stage->GetName();
    EXPECT_EQ(names, QStringList({"Total", "Early", "Late"}));
}

TEST(ProxyModelAverage, MismatchingProfileTypesAreLeftOutAndReported)
{
    ManagerTree tree;
    Model* m1 = MakeModel("m1", "m1", 0);
    AddParameter(AddCellType(m1, "T cells", 100), "CD4", kIncreasing, {{0, 10, 1}, {100, 90, 1}});
    Model* m2 = MakeModel("m2", "m2", 0);
    AddParameter(AddCellType(m2, "T cells", 100), "CD4", kDecreasing, {{0, 50, 1}, {100, 20, 1}});
    AverageOf(tree, {m1, m2});
    CZV_ProxyModel* average = Average(tree);
    ASSERT_NE(average, nullptr);
    auto* parameter = dynamic_cast<Parameter*>(
        dynamic_cast<CellType*>(average->GetChild("T cells"))->GetAllParameters()->GetChild("CD4"));
    EXPECT_EQ(PointAt(parameter, 0)->GetDoubleProperty(Point::kProxyParamValueKey), 10) << "m1's values only";
    EXPECT_EQ(PointAt(parameter, 1)->GetDoubleProperty(Point::kProxyParamValueKey), 90);
    qint32 boxes = 0;
    for (const CScriptedPromptService::Prompt& prompt : tree.prompts->Prompts()) {
        if (prompt.title != "Parameter Mismatches")
            continue;
        ++boxes;
        EXPECT_EQ(prompt.text, "Parameter Type Mismatch (Increasing vs. Decreasing) for Parameter: CD4 for CellType: "
                               "T cells for Proxy Model: m2\n\r");
    }
    EXPECT_EQ(boxes, 1);
}

TEST(ProxyModelAverage, WithoutDocumentTheAverageIsStillBuiltReportedAndSubmitted)
{
    ManagerTree tree;
    tree.root->entries.remove(CZV_ModelDocumentMarks::ModelRequestId());
    // A manager of one group gets its second group at the first averaging.
    tree.manager->DeleteChild(tree.Group(1), false, false);
    ASSERT_EQ(tree.manager->GetChildCount(), 1);
    Model* m = MakeModel("m1", "m1", 0);
    m->SetStringProperty(CSmartObject::kFilePathKey, tree.folder.path() + "/", kSilent);
    AddCellType(m, "A", 100);
    QList<CZV_CellType*> before;
    tree.document->GetAllCellTypes()->CollectCellTypes(before);
    AverageOf(tree, {m});

    ASSERT_EQ(tree.manager->GetChildCount(), 2);
    EXPECT_EQ(tree.Group(1)->GetName(), "Group1");
    CZV_ProxyModel* average = Average(tree);
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(tree.Group(1)->GetChildCount(), 1);
    QList<CZV_CellType*> after;
    tree.document->GetAllCellTypes()->CollectCellTypes(after);
    EXPECT_EQ(after, before) << "no document to rebuild";
    const QList<CScriptedPromptService::Prompt>& prompts = tree.prompts->Prompts();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0].title, "Save Model Values");
    EXPECT_TRUE(prompts[0].folder.startsWith(tree.folder.path())) << "beside the source files";
    ASSERT_FALSE(tree.processor->lines.empty());
    EXPECT_EQ(tree.processor->lines.back().text, "SynthesizeData(50000); AnalyzeData(); ");
}

TEST(ProxyModelApply, ARandomModelRebuildsTheDocument)
{
    ManagerTree tree;
    Model* model = MakeModel("rand", "Random 7", 10000);
    const std::vector<PointValues> points = {{0, 10, 1}, {40, 20, 2}, {70, 30, 3}, {100, 40, 4}};
    CellType* first = AddCellType(model, "Synth1", 600.4);
    const qint32 shapes[] = {0, 1, 2, 3, 4, 5, 9};
    for (qint32 i = 0; i < qint32(std::size(shapes)); ++i)
        AddParameter(first, QStringLiteral("M%1").arg(i), shapes[i], points);
    CellType* second = AddCellType(model, "Synth2", 399.5);
    AddParameter(second, "M0", 3, points);
    ASSERT_TRUE(tree.manager->AddModelToGroup(model, 0, true));

    model->ApplyToCellTypeMap();

    EXPECT_EQ(tree.document->GetStringProperty(CZV_CellTypeMap::kProtocolNameKey), "Random 7");
    EXPECT_EQ(tree.document->GetStringProperty(CZV_CellTypeMap::kModelAuthorKey), "Random Model Creator");
    for (qint32 i = 0; i < qint32(std::size(shapes)); ++i) {
        CCommonParameter* entry = tree.database->FindParameter(QStringLiteral("M%1").arg(i));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_TRUE(entry->GetBoolProperty(CCommonParameter::kLiveKey));
        EXPECT_EQ(entry->GetUIntProperty(CCommonParameter::kCPColorKey), tree.palette->GetColor(i)) << i;
    }
    QList<CZV_CellType*> cellTypes;
    tree.document->GetAllCellTypes()->CollectCellTypes(cellTypes);
    ASSERT_EQ(cellTypes.size(), 2);
    const std::pair<const char*, qint32> expected[] = {{"Synth1", 600}, {"Synth2", 400}};
    for (qint32 i = 0; i < 2; ++i) {
        EXPECT_EQ(cellTypes[i]->GetStringProperty(CDumbObject::kUserNameKey), expected[i].first);
        EXPECT_EQ(cellTypes[i]->GetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey), expected[i].second);
        EXPECT_TRUE(cellTypes[i]->GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
    }
    const qint32 types[] = {1, 4, 5, 6, 7, 8, 0};
    const CSmartObject* profiles = cellTypes[0]->GetAllCellTypeParameters();
    ASSERT_EQ(profiles->GetChildCount(), qint32(std::size(shapes)));
    for (qint32 j = 0; j < profiles->GetChildCount(); ++j) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->GetChildAt(j));
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), types[j]) << j;
        // A profile of no type is one the model does not match.
        if (types[j] != 0) {
            EXPECT_TRUE(profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey)) << j;
        }
        const qint32 count = std::min<qint32>(4, profile->GetAllDefinitionPoints()->GetChildCount());
        for (qint32 k = 0; k < count; ++k) {
            CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(k);
            EXPECT_EQ(point->GetState()->GetCurrentValue(), points[k].state) << j << " " << k;
            EXPECT_EQ(point->GetParam()->GetCurrentValue(), points[k].param) << j << " " << k;
            EXPECT_EQ(point->GetSD()->GetCurrentValue(), points[k].sd) << j << " " << k;
        }
    }
    auto* threeLevels = dynamic_cast<CZV_CellTypeParameter*>(cellTypes[1]->GetAllCellTypeParameters()->GetChildAt(0));
    ASSERT_NE(threeLevels, nullptr);
    EXPECT_EQ(threeLevels->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 6);
}
