// The proxy-model tree, its arithmetic, its RC scores and its model-values report.

#include "ProxyModelBuilders.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "StateModel/Export/ProxyModelKernels.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "support/ScriptedPrompts.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace proxytest;
using PromptKind = CScriptedPromptService::Kind;
using Answer = CScriptedPromptService::Answer;

QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

}  // namespace

TEST(ProxyModelKernels, AccumulatorsStartFromTheirFirstValue)
{
    struct Case
    {
        std::vector<double> values;
        double mean, spread, low, high;
    };
    const Case cases[] = {
        {{1000, 3000}, 2000, 1000, 1000, 3000},
        {{20, 40}, 30, 10, 20, 40},
        {{120, 140}, 130, 10, 120, 140},  // above the old starting minimum of 100
        {{-5, -3}, -4, 1, -5, -3},        // below the old starting maximum of 0
        {{7}, 7, 0, 7, 7},
    };
    for (const Case& c : cases) {
        zv::proxy::Accumulator accumulator;
        for (const double v : c.values)
            accumulator.Add(v);
        SCOPED_TRACE(c.values.front());
        EXPECT_DOUBLE_EQ(accumulator.Mean(), c.mean);
        EXPECT_NEAR(accumulator.Spread(), c.spread, 1e-9);
        EXPECT_DOUBLE_EQ(accumulator.low, c.low);
        EXPECT_DOUBLE_EQ(accumulator.high, c.high);
        EXPECT_DOUBLE_EQ(accumulator.count, double(c.values.size()));
    }
    EXPECT_DOUBLE_EQ(zv::proxy::Accumulator().Spread(), 0.0);
}

TEST(ProxyModelKernels, FileNamesAndNumbersAndShapeCodes)
{
    struct NameCase
    {
        QString path, file, base;
    };
    const NameCase names[] = {
        {"/tmp/runs.old/tube", "/tmp/runs.old/tube.pzv", "tube"},
        {"/tmp/xyz1234.fcs", "/tmp/xyz1234.pzv", "xyz1234"},
        {"/tmp/a.b.fcs", "/tmp/a.b.pzv", "a.b"},
        {"c:\\temp\\xyz1234.fcs", "c:\\temp\\xyz1234.pzv", "c:\\temp\\xyz1234"},  // a backslash is a name character
        {"tube", "tube.pzv", "tube"},
    };
    for (const NameCase& c : names) {
        const zv::proxy::FileName name = zv::proxy::ProxyFileName(c.path);
        EXPECT_EQ(name.path, c.file) << c.path.toStdString();
        EXPECT_EQ(name.baseName, c.base) << c.path.toStdString();
    }
    const std::pair<double, const char*> numbers[] = {
        {1234567, "1.23457e+06"}, {0.00001, "1e-05"}, {30.5, "30.5"}, {16.666666666, "16.6667"}, {0, "0"}};
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(zv::proxy::ReportNumber(value), QString::fromLatin1(text));
    const std::pair<qint32, qint32> shapes[] = {{0, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {9, 0}, {-1, 0}};
    for (const auto& [code, type] : shapes)
        EXPECT_EQ(zv::proxy::ProfileTypeOfShapeCode(code), type) << code;
}

TEST(ProxyModelTree, CellTypesGetTheirTwoListsWhenAdded)
{
    std::unique_ptr<Model> model(MakeModel("M", "M", 0));
    auto* added = new CellType(QStringLiteral("Synth1"), QString());
    model->AddChild(added);
    ASSERT_EQ(added->GetChildCount(), 2);
    EXPECT_EQ(added->GetChildAt(0)->GetName(), "All_Params");
    EXPECT_EQ(added->GetChildAt(1)->GetName(), "All_Zones");
    EXPECT_NE(added->GetAllParameters(), nullptr);
    EXPECT_NE(added->GetAllZones(), nullptr);

    CellType alone(QStringLiteral("Alone"), QString());
    EXPECT_EQ(alone.GetChildCount(), 0);
    EXPECT_EQ(alone.GetAllParameters(), nullptr);
    EXPECT_EQ(alone.GetAllZones(), nullptr);
}

TEST(ProxyModelTree, NewObjectsCarryTheirSettingsAndDefaults)
{
    Point point(QStringLiteral("P0"), QString());
    const qint32 shown[] = {Point::kProxyStateValueKey,   Point::kProxyParamValueKey,    Point::kProxySDValueKey,
                            Point::kProxyEstStateValueKey, Point::kProxyEstParamValueKey, Point::kProxyEstSDValueKey,
                            Point::kProxyStateValueSDKey,  Point::kProxyParamValueSDKey,  Point::kProxySDValueSDKey};
    const QList<CEditPropertyItem*>& items = point.GetPropertyItems();
    ASSERT_EQ(items.size(), qsizetype(std::size(shown)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->propertyId, shown[i]) << i;
        EXPECT_DOUBLE_EQ(point.GetDoubleProperty(shown[i]), 0.0) << i;
    }
    for (const qint32 key : {Point::kProxyFitStatusStateKey, Point::kProxyFitStatusParamKey, Point::kProxyFitStatusSDKey})
        EXPECT_TRUE(point.GetBoolProperty(key));
    for (const qint32 key : {Point::kProxyEstimateStateKey, Point::kProxyEstimateParamKey, Point::kProxyEstimateSDKey})
        EXPECT_EQ(point.GetIntProperty(key), 0);

    CellType cellType(QStringLiteral("C"), QString());
    EXPECT_DOUBLE_EQ(cellType.GetDoubleProperty(CellType::kProxyExclusionProbabilityKey), 0.01);
    EXPECT_EQ(cellType.GetIntProperty(CellType::kProxyStateResolutionKey), 100);
    EXPECT_TRUE(cellType.GetBoolProperty(CellType::kProxyCellTypeEnableKey));
    Parameter parameter(QStringLiteral("CD4"), QString());
    EXPECT_TRUE(parameter.GetBoolProperty(Parameter::kProxyEnableParameterKey));
    EXPECT_FALSE(parameter.GetBoolProperty(Parameter::kProxyLockFitKey));
    EXPECT_EQ(parameter.GetUIntProperty(Parameter::kProxyParameterColorKey), 0xFF000000u);
    Zone zone(QStringLiteral("Z"), QString());
    EXPECT_EQ(zone.GetUIntProperty(Zone::kProxyZoneColorKey), 0xFF000000u);

    Model model;
    EXPECT_EQ(model.GetStringProperty(CSmartObject::kBinaryExtensionKey), "pzv");
    EXPECT_EQ(model.GetStringProperty(CSmartObject::kFileDescriptionKey), "Zorvane Proxy Model");
    EXPECT_EQ(model.GetUIntProperty(CSmartObject::kFileFormatKey), 0u);
    EXPECT_TRUE(model.GetStringProperty(Model::kProxyModelNameKey).isEmpty());
    EXPECT_TRUE(model.m_interactive);
    EXPECT_DOUBLE_EQ(model.m_widestTransition, 20.0);

    for (const bool named : {false, true}) {
        std::unique_ptr<CZV_ProxyModelGroup> group(named ? new CZV_ProxyModelGroup(QStringLiteral("G"), QString())
                                                         : new CZV_ProxyModelGroup);
        EXPECT_EQ(group->GetStringProperty(CDumbObject::kUserNameKey), "Proxy Model Manager");
        EXPECT_EQ(group->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
        EXPECT_TRUE(group->GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
        EXPECT_EQ(group->GetStringProperty(CSmartObject::kFileDescriptionKey), "Zorvane Proxy Model Manager");
        EXPECT_EQ(group->GetUIntProperty(CSmartObject::kFileFormatKey), 1u);
        EXPECT_EQ(group->GetStringProperty(CSmartObject::kChildBaseNameKey), "Model Group");
        const QList<CShowPropertyItem*>& columns = group->GetShownProperties();
        ASSERT_EQ(columns.size(), 3);
        const std::pair<qint32, const char*> expected[] = {{CDumbObject::kUserNameKey, "Name"},
                                                           {Model::kProxyModelNameKey, "Model"},
                                                           {Model::kProxyModelEventsKey, "Events"}};
        for (qsizetype i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i]->propertyId, expected[i].first);
            EXPECT_EQ(columns[i]->caption, QString::fromLatin1(expected[i].second));
        }
    }
    const std::pair<CDumbObject*, const char*> sources[] = {
        {&point, "ZV_ProxyModel"}, {&cellType, "ZV_ProxyModel"}, {&parameter, "ZV_ProxyModel"},
        {&zone, "ZV_ProxyModel"},  {&model, "ZV_ProxyModel"}};
    for (const auto& [object, source] : sources) {
        EXPECT_EQ(object->GetSourceFileName(), QString::fromLatin1(source));
        EXPECT_EQ(object->GetClassVersion(), 0);
    }
    EXPECT_EQ(CZV_ProxyModelGroup().GetSourceFileName(), "ZV_ProxyModelGroup");
}

TEST(ProxyModelScores, SegmentsScoredAgainstTheirEstimates)
{
    struct Case
    {
        const char* name;
        double events;
        std::vector<double> states;
        std::vector<double> estimates;
        double score;
        QString parameterText;  // the parameter's explanation
    };
    const Case cases[] = {
        {"estimates equal", 1000, {0, 50, 100}, {0, 50, 100}, 0.0, ""},
        {"two misses", 1000, {0, 50, 100}, {0, 40, 100}, std::sqrt(20.0), "P1:x2=20 (50-40) P2:x2=20 (50-60) "},
        {"term exactly 2", 200, {0, 1}, {0, 0}, std::sqrt(2.0), ""},
        {"fewer than one event expected", 100, {0, 0.5}, {0, 2}, 1.5, "P1:x2=2.25 (0.5-2) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Model> model(MakeModel("M", "M", 0));
        CellType* cellType = AddCellType(model.get(), "Synth1", c.events);
        std::vector<PointValues> points;
        for (const double s : c.states)
            points.push_back({s, 0, 0});
        Parameter* parameter = AddParameter(cellType, "Param1", 1, points);
        for (qsizetype k = 0; k < qsizetype(c.estimates.size()); ++k)
            PointAt(parameter, qint32(k))->SetDoubleProperty(Point::kProxyEstStateValueKey, c.estimates[k], kSilent);

        const double score = model->ComputeRCScore();
        EXPECT_NEAR(score, c.score, 1e-12);
        EXPECT_NEAR(parameter->GetDoubleProperty(Parameter::kProxyParameterRCScoreKey), c.score, 1e-12);
        EXPECT_NEAR(cellType->GetDoubleProperty(CellType::kProxyCellTypeRCScoreKey), c.score, 1e-12);
        EXPECT_NEAR(model->GetDoubleProperty(Model::kProxyModelRCScoreKey), c.score, 1e-12);
        EXPECT_EQ(parameter->m_explanation, c.parameterText);
        EXPECT_EQ(cellType->m_explanation, "Param1:" + c.parameterText + " ");
        EXPECT_EQ(model->GetStringProperty(Model::kProxyModelRCScoreExplanationKey),
                  "Synth1:Param1:" + c.parameterText + "  ");
    }
}

TEST(ProxyModelScores, ItemsWithNothingToScoreScoreZeroAndStayOutOfTheMean)
{
    std::unique_ptr<Model> model(MakeModel("M", "M", 0));
    CellType* scored = AddCellType(model.get(), "A", 1000);
    Parameter* good = AddParameter(scored, "Good", 1, {{0, 0, 0}, {50, 0, 0}});
    PointAt(good, 1)->SetDoubleProperty(Point::kProxyEstStateValueKey, 40, kSilent);  // term 20
    Parameter* single = AddParameter(scored, "Single", 1, {{0, 0, 0}});
    CellType* empty = AddCellType(model.get(), "B", 1000);

    EXPECT_NEAR(model->ComputeRCScore(), std::sqrt(20.0), 1e-12) << "the empty cell type is left out";
    EXPECT_EQ(single->GetDoubleProperty(Parameter::kProxyParameterRCScoreKey), 0.0);
    EXPECT_NEAR(scored->GetDoubleProperty(CellType::kProxyCellTypeRCScoreKey), std::sqrt(20.0), 1e-12)
        << "the one-point parameter is left out";
    EXPECT_EQ(empty->GetDoubleProperty(CellType::kProxyCellTypeRCScoreKey), 0.0);
    EXPECT_EQ(model->GetStringProperty(Model::kProxyModelRCScoreExplanationKey),
              "A:Good:P1:x2=20 (50-40)  Single:  B: ");

    std::unique_ptr<Model> none(MakeModel("N", "N", 0));
    const double score = none->ComputeRCScore();
    EXPECT_FALSE(std::isnan(score));
    EXPECT_EQ(score, 0.0);
}

namespace {

Model* ReportModel()
{
    Model* model = MakeModel("M", "M", 1000);
    CellType* cellType = AddCellType(model, "Synth1", 1000);
    cellType->m_transitions = {30.5};
    AddZone(cellType, "Z1", 100);
    AddParameter(cellType, "Param1", 1, {{0, 10, 1}, {30.5, 20, 2}, {45, 30, 3}, {100, 40, 4}});
    return model;
}

const char kReportGolden[] =
    "Name: \tM\tEvents: \t1000\tNum CTs: \t1\t\r\n"
    "CT Name: \tSynth1\tEvents: \t1000\tEvents SD: 0\tEvents Low: 0\tEvents High: 0\tNum Transitions\t1\tNum Params: \t1\r\n"
    "\r\n"
    "Transitions\r\n"
    "0\t30.5\r\n"
    "\r\n"
    "Zones\r\n"
    "\tName: \tZ1\tPcnt: \t100\tPcnt SD: \t0\tPcnt Low: \t0\tPcnt High: \t0\t\r\n"
    "Parameters\r\n"
    "\tName: \tParam1\t\tType: \t1\t\tNum Points: \t4\r\n"
    "\r\n"
    "\tPoints\r\n"
    "\t\t1\tState: \t0\tValue: \t10\tSD: \t1\tState SD\t0\tValue SD\t0\tSD SD\t0\t\r\n"
    "\t\t2\tState: \t30.5\tValue: \t20\tSD: \t2\tState SD\t0\tValue SD\t0\tSD SD\t0\t\r\n"
    "\t\t3\tState: \t45\tValue: \t30\tSD: \t3\tState SD\t0\tValue SD\t0\tSD SD\t0\t\r\n"
    "\t\t4\tState: \t100\tValue: \t40\tSD: \t4\tState SD\t0\tValue SD\t0\tSD SD\t0\t\r\n"
    "\r\n"
    "\tPercents and Areas\r\n"
    "\t\t1\t30.5\t305\r\n"
    "\t\t2\t14.5\t145\r\n"
    "\t\t3\t55\t550\r\n"
    "\r\n"
    "\r\n\r\n";

}  // namespace

TEST(ProxyModelReport, WritesTheGoldenTextBesideTheModel)
{
    QTemporaryDir folder;
    zvtest::ScriptedPrompts prompts;
    struct Case
    {
        const char* name;
        Model* model;
        QString golden;
    };
    Model* empty = MakeModel("E", "E", 0);
    const Case cases[] = {{"one cell type", ReportModel(), QString::fromLatin1(kReportGolden)},
                          {"no cell type", empty, "Name: \tE\tEvents: \t0\tNum CTs: \t0\t\r\n\r\n\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Model> model(c.model);
        model->SetStringProperty(CSmartObject::kFilePathKey, folder.path(), kSilent);
        model->m_interactive = false;
        EXPECT_TRUE(model->SaveModelValues());
        const QString name = model->GetStringProperty(Model::kProxyModelNameKey);
        EXPECT_EQ(ReadAll(folder.path() + "/" + name + ".txt"), c.golden);
    }
    EXPECT_TRUE(prompts.service->Prompts().isEmpty()) << "non-interactive shows nothing";
}

TEST(ProxyModelReport, InteractiveAsksAndTells)
{
    QTemporaryDir folder;
    const QString chosen = folder.path() + "/chosen.txt";
    const QString unwritable = folder.path() + "/no/such/folder/x.txt";
    struct Case
    {
        const char* name;
        bool interactive;
        QStringList answer;  // the dialog's answer; empty cancels
        bool written;
        QStringList titles;  // every prompt shown, in order
    };
    const Case cases[] = {
        {"chosen", true, {chosen}, true, {"Save Model Values", "Model Data Saved"}},
        {"cancelled", true, {}, false, {"Save Model Values"}},
        {"unwritable", true, {unwritable}, false, {"Save Model Values", "Model Data Not Saved"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvtest::ScriptedPrompts prompts;
        prompts.service->Expect(Answer::Files(c.answer));
        std::unique_ptr<Model> model(ReportModel());
        model->SetStringProperty(CSmartObject::kFilePathKey, folder.path(), kSilent);
        EXPECT_EQ(model->SaveModelValues(), c.written);
        const QList<CScriptedPromptService::Prompt>& shown = prompts.service->Prompts();
        ASSERT_EQ(shown.size(), c.titles.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].title, c.titles[i]);
        EXPECT_EQ(shown[0].kind, PromptKind::Files);
        EXPECT_EQ(shown[0].filter, "*.txt");
        EXPECT_TRUE(shown[0].folder.endsWith("/M.txt")) << shown[0].folder.toStdString();
        if (c.written) {
            EXPECT_EQ(ReadAll(chosen), QString::fromLatin1(kReportGolden));
        }
        if (c.titles.size() > 1 && !c.written) {
            EXPECT_TRUE(shown[1].text.contains("x.txt"));
        }
    }
    // Non-interactive with an unwritable folder: false, and nothing shown.
    zvtest::ScriptedPrompts prompts;
    std::unique_ptr<Model> model(ReportModel());
    model->SetStringProperty(CSmartObject::kFilePathKey, folder.path() + "/no/such", kSilent);
    model->m_interactive = false;
    EXPECT_FALSE(model->SaveModelValues());
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());
}
