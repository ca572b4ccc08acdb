// The model's best fit: the repetition of its passes, the values each pass may move, the message
// when there is nothing to fit, the graphs' notifications, and a displaced transition that the
// fit moves back.

#include "AutoModelFixture.h"

#include "Analysis/CSmartMinimization.h"
#include "StateModel/Document/AutomaticFitting.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "WidgetComponents/CTimedMessage.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

using autotest::AutoModel;
using autotest::CModelListener;
using autotest::DocumentTree;
using Profile = CZV_CellTypeParameter;
using Map = CZV_CellTypeMap;
namespace layouts = zv::layouts;

// --- Repetition and the performance figure ----------------------------------------------------

TEST(ModelBestFit, PassesRepeatWhileTheObjectiveImprovesEnough)
{
    struct Case
    {
        const char* name;
        bool repeat;
        std::vector<std::optional<double>> objectives;  // after each pass; nothing: the pass failed
        qint32 passes;
        bool completed;
    };
    const Case cases[] = {
        {"one pass without repetition", false, {60.0, 10.0}, 1, true},
        {"improvement 0.1 ends after pass two", true, {60.0, 59.9, 50.0}, 2, true},
        {"first pass compared with 100", true, {99.9, 50.0}, 1, true},
        {"improvement of exactly 0.2 goes on", true, {60.0, 59.75, 59.7}, 3, true},
        {"a worse pass ends", true, {60.0, 70.0, 10.0}, 2, true},
        {"a failing first pass", true, {std::nullopt}, 0, false},
        {"a failing later pass", true, {60.0, std::nullopt}, 1, false},
    };
    for (const Case& c : cases) {
        size_t next = 0;
        const zv::autofit::PassOutcome outcome = zv::autofit::RepeatWhileImproving(c.repeat, [&] {
            return next < c.objectives.size() ? c.objectives[next++] : std::optional<double>(0.0);
        });
        EXPECT_EQ(outcome.passes, c.passes) << c.name;
        EXPECT_EQ(outcome.completed, c.completed) << c.name;
    }
}

TEST(ModelBestFit, ModelPerformanceIsTheMeanOfThePositiveDiagonal)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<double>> table;
        double performance;
    };
    const Case cases[] = {
        {"two told apart", {{0.8, 0.1}, {0.2, 0.9}}, 0.85},
        {"an empty diagonal entry is left out", {{1.0, 0.0}, {0.0, 0.0}}, 1.0},
        {"zero diagonal", {{0.0, 1.0}, {1.0, 0.0}}, 0.0},
    };
    for (const Case& c : cases) {
        CMatrix<double> table(qint32(c.table.size()), qint32(c.table.size()));
        for (size_t i = 0; i < c.table.size(); ++i)
            for (size_t j = 0; j < c.table.size(); ++j)
                table[qint32(i)][qint32(j)] = c.table[i][j];
        EXPECT_DOUBLE_EQ(zv::autofit::DiagonalPerformance(table), c.performance) << c.name;
    }
}

// --- Values collected -----------------------------------------------------------------------------

// "Gates": a Constant FL2 (C), a Constant FL3 fitted by projection (P), a progression FL1 (G)
// and an unmatched progression FL4 (U); a disabled cell type "Off" with a progression.  Every
// value is fitted and may change, except G's second Param (not fitted) and its first State
// (may not change).
struct CollectionModel
{
    AutoModel m{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3"), QStringLiteral("FL4")}};
    std::vector<Profile*> profiles;

    CollectionModel()
    {
        CZV_CellType* gates = m.AddCellType(QStringLiteral("Gates"));
        const std::vector<std::vector<double>> points = {{20, 0, 3}, {60, 100, 3}};
        profiles = {AutoModel::AddProfile(gates, QStringLiteral("FL2"), layouts::kConstant, points),
                    AutoModel::AddProfile(gates, QStringLiteral("FL3"), layouts::kConstant, points),
                    AutoModel::AddProfile(gates, QStringLiteral("FL1"), layouts::kIncreasing, points),
                    AutoModel::AddProfile(gates, QStringLiteral("FL4"), layouts::kIncreasing, points)};
        profiles[1]->SetBoolProperty(Profile::kFitProjectionKey, true, CPropertyManager::kSilent);
        profiles[3]->SetBoolProperty(Profile::kMatchStatusKey, false, CPropertyManager::kSilent);
        CZV_CellType* off = m.AddCellType(QStringLiteral("Off"));
        profiles.push_back(AutoModel::AddProfile(off, QStringLiteral("FL1"), layouts::kIncreasing, points));
        off->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
        for (Profile* profile : profiles)
            for (qint32 i = 0; i < profile->GetPointCount(); ++i)
                for (CZV_Value* value : Values(profile, i)) {
                    value->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
                    value->SetBoolProperty(CZV_Value::kCanChangeKey, true, CPropertyManager::kSilent);
                }
        profiles[2]->GetDefinitionPointAt(1)->GetParam()->SetBoolProperty(CZV_Value::kFitStatusKey, false,
                                                                          CPropertyManager::kSilent);
        profiles[2]->GetDefinitionPointAt(0)->GetState()->SetBoolProperty(CZV_Value::kCanChangeKey, false,
                                                                          CPropertyManager::kSilent);
    }

    static std::vector<CZV_Value*> Values(const Profile* profile, qint32 point)
    {
        const CZV_ParameterDefinitionPoint* p = profile->GetDefinitionPointAt(point);
        return {p->GetState(), p->GetParam(), p->GetSD()};
    }

    // "profile letter, point, value name" of each value in the list.
    std::set<QString> Labels(const QList<CZV_Value*>& list) const
    {
        const char letters[] = {'C', 'P', 'G', 'U', 'O'};
        std::set<QString> labels;
        for (size_t k = 0; k < profiles.size(); ++k)
            for (qint32 i = 0; i < profiles[k]->GetPointCount(); ++i)
                for (CZV_Value* value : Values(profiles[k], i))
                    if (list.contains(value))
                        labels.insert(QStringLiteral("%1%2 %3").arg(QLatin1Char(letters[k])).arg(i).arg(value->GetName()));
        return labels;
    }
};

std::set<QString> LabelSet(std::initializer_list<const char*> labels)
{
    std::set<QString> set;
    for (const char* label : labels)
        set.insert(QString::fromLatin1(label));
    return set;
}

TEST(ModelBestFit, CollectionSelectsTheValuesByKindAndFitState)
{
    struct Case
    {
        const char* name;
        bool byProjection;
        bool skipConstant;
        std::set<QString> labels;
    };
    // States and Params of every enabled, matched profile, fitted or not.
    const std::set<QString> marked = LabelSet({"C0 State", "C0 Param", "C1 State", "C1 Param", "P0 State", "P0 Param",
                                               "P1 State", "P1 Param", "G0 State", "G0 Param", "G1 State",
                                               "G1 Param"});
    const std::set<QString> projected = LabelSet({"P0 State", "P0 Param", "P0 SD", "P1 State", "P1 Param", "P1 SD"});
    const std::set<QString> progression = LabelSet({"G0 Param", "G1 State"});
    std::set<QString> bestFit = projected;
    bestFit.insert(progression.begin(), progression.end());
    std::set<QString> withConstant = bestFit;
    for (const char* label : {"C0 State", "C0 Param", "C1 State", "C1 Param"})
        withConstant.insert(QString::fromLatin1(label));
    std::set<QString> markedWithoutConstant = marked;
    for (const char* label : {"C0 State", "C0 Param", "C1 State", "C1 Param"})
        markedWithoutConstant.erase(QString::fromLatin1(label));

    const Case cases[] = {
        {"best fit", true, true, bestFit},
        {"by projection with constants", true, false, withConstant},
        {"marked values", false, false, marked},
        {"marked values without constants", false, true, markedWithoutConstant},
    };
    for (const Case& c : cases) {
        CollectionModel model;
        EXPECT_EQ(model.Labels(model.m.document->CollectFitValues(c.byProjection, c.skipConstant)), c.labels)
            << c.name;
    }
}

TEST(ModelBestFit, LockedStateFittingLeavesOutEveryStateValue)
{
    CollectionModel model;
    model.m.document->SetBoolProperty(Map::kLockStateIndexFittingKey, true, CPropertyManager::kSilent);
    for (const QString& label : model.Labels(model.m.document->CollectFitValues(true, true)))
        EXPECT_FALSE(label.endsWith(QLatin1String("State"))) << label.toStdString();
}

// --- Running ------------------------------------------------------------------------------------

TEST(ModelBestFit, AModelOfConstantsHasNothingToFit)
{
    struct Case
    {
        QVariantList arguments;
        bool message;
    };
    for (const Case& c : {Case{{1}, true}, Case{{}, false}}) {
        AutoModel m;
        m.Fill(autotest::Populations(500, {{1.0, 40.0}}));
        CZV_CellType* cellType = m.AddCellType(QStringLiteral("Cells"));
        AutoModel::AddProfile(cellType, QStringLiteral("FL1"), layouts::kConstant, {{40, 0, 5}, {40, 100, 5}});
        CModelListener listener(m.document);
        const CDataTransfer result = m.Run("BestFitData", c.arguments);
        ASSERT_NE(DocumentTree::Result(result), nullptr);
        EXPECT_FALSE(DocumentTree::Result(result)->toBool());
        EXPECT_TRUE(listener.codes.empty()) << "no analysis runs";
        const QList<QWidget*> windows = m.tree.prompts->Windows();
        ASSERT_EQ(windows.size(), c.message ? 1 : 0);
        if (c.message) {
            auto* message = qobject_cast<CTimedMessage*>(windows.front());
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->windowTitle(), QStringLiteral("Warning"));
            EXPECT_EQ(message->SecondsLeft(), 20);
        }
    }
}

// Two cell types along FL1, told apart by FL2: "Low" (FL1 10 .. 40, FL2 20) and "High" (FL1
// 60 .. 90, FL2 80).  Low's progression ends at 28 instead of 40; the progressions' States and
// Params are fitted.
struct TransitionModel
{
    AutoModel m;
    Profile* low = nullptr;
    Profile* high = nullptr;

    TransitionModel()
    {
        std::vector<std::vector<float>> rows;
        for (qint32 i = 0; i < 3000; ++i) {
            const float offset = float((i * 13) % 31);
            rows.push_back(i % 2 ? std::vector<float>{10.0f + offset, 20.0f + float(i % 5) - 2.0f}
                                 : std::vector<float>{60.0f + offset, 80.0f + float(i % 5) - 2.0f});
        }
        m.Fill(rows);
        CZV_CellType* lowType = m.AddCellType(QStringLiteral("Low"));
        AutoModel::AddProfile(lowType, QStringLiteral("FL2"), layouts::kConstant, {{20, 0, 3}, {20, 100, 3}});
        low = AutoModel::AddProfile(lowType, QStringLiteral("FL1"), layouts::kIncreasing, {{10, 0, 3}, {28, 100, 3}});
        CZV_CellType* highType = m.AddCellType(QStringLiteral("High"));
        AutoModel::AddProfile(highType, QStringLiteral("FL2"), layouts::kConstant, {{80, 0, 3}, {80, 100, 3}});
        high = AutoModel::AddProfile(highType, QStringLiteral("FL1"), layouts::kIncreasing, {{60, 0, 3}, {90, 100, 3}});
        for (Profile* profile : {low, high})
            for (qint32 i = 0; i < profile->GetPointCount(); ++i)
                for (CZV_Value* value : CollectionModel::Values(profile, i)) {
                    value->SetBoolProperty(CZV_Value::kFitStatusKey, value->GetName() != QLatin1String("SD"),
                                           CPropertyManager::kSilent);
                    value->SetBoolProperty(CZV_Value::kCanChangeKey, true, CPropertyManager::kSilent);
                }
        m.document->GetSmartMinimization()->SetIntProperty(CSmartMinimization::kMaxFunctionEvaluationsKey, 60,
                                                           CPropertyManager::kSilent);
        EXPECT_EQ(m.document->Analyze(), 0);
    }
    double Value(Profile* profile, qint32 point, const char* name) const
    {
        return profile->GetDefinitionPointAt(point)->GetValue(QString::fromLatin1(name))->GetCurrentValue();
    }
    bool BestFit() { return DocumentTree::Result(m.Run("BestFitData"))->toBool(); }
};

TEST(ModelBestFit, ADisplacedTransitionIsMovedTowardsItsEvents)
{
    TransitionModel t;
    const double before = t.m.document->GetDoubleProperty(Map::kOverallDegreeOfUniformityKey);
    CModelListener listener(t.m.document);
    EXPECT_TRUE(t.BestFit());
    EXPECT_LT(t.m.document->GetDoubleProperty(Map::kOverallDegreeOfUniformityKey), before);
    EXPECT_GT(t.Value(t.low, 1, "Param"), 28.0);
    // Outside an automatic analysis the graphs follow the fit.
    std::vector<qint32> display;
    for (const qint32 code : listener.codes)
        if (code == Map::kEnterLightDisplay || code == Map::kLeaveLightDisplay || code == Map::kRefreshGraphs)
            display.push_back(code);
    EXPECT_EQ(display, std::vector<qint32>({Map::kEnterLightDisplay, Map::kLeaveLightDisplay, Map::kRefreshGraphs}));
}

TEST(ModelBestFit, ValuesThatMayNotMoveKeepTheirPlace)
{
    struct Case
    {
        const char* name;
        bool lockStates;
        const char* frozen;  // the value of Low's second point made unfittable, or none
        qint32 frozenKey;
    };
    const Case cases[] = {
        {"locked state fitting", true, nullptr, 0},
        {"may not change", false, "Param", CZV_Value::kCanChangeKey},
        {"not fitted", false, "Param", CZV_Value::kFitStatusKey},
    };
    for (const Case& c : cases) {
        TransitionModel t;
        t.m.document->SetBoolProperty(Map::kLockStateIndexFittingKey, c.lockStates, CPropertyManager::kSilent);
        if (c.frozen)
            t.low->GetDefinitionPointAt(1)->GetValue(QString::fromLatin1(c.frozen))->SetBoolProperty(
                c.frozenKey, false, CPropertyManager::kSilent);
        // "profile point value" -> value, for the States and Params of both progressions.
        const auto values = [&t] {
            std::map<QString, double> all;
            for (Profile* profile : {t.low, t.high})
                for (qint32 i = 0; i < profile->GetPointCount(); ++i)
                    for (const char* name : {"State", "Param"})
                        all[QStringLiteral("%1 %2 %3").arg(profile == t.low ? "Low" : "High").arg(i).arg(name)] =
                            t.Value(profile, i, name);
            return all;
        };
        const std::map<QString, double> before = values();
        t.BestFit();
        const std::map<QString, double> after = values();
        bool anotherMoved = false;
        for (const auto& [label, value] : before) {
            const bool held = c.lockStates ? label.endsWith(QLatin1String("State"))
                                           : label == QStringLiteral("Low 1 %1").arg(c.frozen);
            if (held)
                EXPECT_EQ(after.at(label), value) << c.name << ": " << label.toStdString();
            else
                anotherMoved = anotherMoved || after.at(label) != value;
        }
        EXPECT_TRUE(anotherMoved) << c.name << ": the fit moved the other values";
    }
}

TEST(ModelBestFit, InsideAnAutomaticAnalysisTheGraphsHearNothing)
{
    TransitionModel t;
    t.m.document->SetBoolProperty(Map::kMaximumAccuracyKey, true, CPropertyManager::kSilent);
    CModelListener listener(t.m.document);
    t.m.document->Flags().running = true;
    EXPECT_TRUE(t.BestFit());
    t.m.document->Flags().running = false;
    for (const qint32 code : listener.codes) {
        EXPECT_NE(code, Map::kEnterLightDisplay);
        EXPECT_NE(code, Map::kLeaveLightDisplay);
        EXPECT_NE(code, Map::kRefreshGraphs);
    }
}

}  // namespace
