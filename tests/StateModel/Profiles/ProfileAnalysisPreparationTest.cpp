// A second analysis after a change to the profiles or the file gives the profiles what a model
// that sees only the changed state gives: the cell type's table bytes, the values the fitting may
// move and the status label on each profile's panel; undoing the change gives the first
// analysis's table and packet bytes again.

#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "WidgetComponents/CShrinkWidgetTool.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace {

using analysistest::AnalysisFixture;
using analysistest::StoreBytes;
using EP = CZV_CellTypeParameter;

std::vector<std::vector<float>> Rows(qint32 n, float shift)
{
    std::vector<std::vector<float>> rows;
    for (qint32 i = 0; i < n; ++i) {
        const float jitter = float((qint64(i) * 7919) % 11) - 5.0f;
        if (i % 2 == 0)
            rows.push_back({20.0f + shift + jitter, 70.0f - jitter, 50.0f + jitter});
        else
            rows.push_back({65.0f - shift + jitter, 25.0f + shift, 50.0f - jitter});
    }
    return rows;
}

// One Competitive cell type with three profiles, each shown in a graph on its own panel.
struct PanelModel
{
    AnalysisFixture f{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    CZV_CellType* cellType = nullptr;
    QList<EP*> profiles;
    std::vector<std::unique_ptr<CShrinkWidgetTool>> panels;

    PanelModel()
    {
        f.Fill(Rows(600, 0.0f));
        cellType = f.AddCellType(QStringLiteral("C"), 0);
        profiles.append(AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, {{15.0, 0.0}, {30.0, 100.0}}));
        profiles.append(AnalysisFixture::AddProfile(cellType, QStringLiteral("FL2"), 1, {{70.0, 0.0}, {70.0, 100.0}}));
        profiles.append(AnalysisFixture::AddProfile(cellType, QStringLiteral("FL3"), 1, {{50.0, 0.0}, {50.0, 100.0}}));
        for (EP* profile : profiles) {
            panels.push_back(std::make_unique<CShrinkWidgetTool>(nullptr, profile->GetName(), profile->GetName(), false));
            profile->SetGraph(new QWidget(panels.back().get()));
        }
    }
    ~PanelModel()
    {
        for (EP* profile : profiles)
            profile->SetGraph(nullptr);
    }

    struct Result
    {
        QByteArray table;
        QByteArray packet;
        QStringList perProfile;
    };
    Result Analyse()
    {
        EXPECT_EQ(f.document->Analyze(), 0);
        Result result{StoreBytes(cellType->GetTable()), StoreBytes(f.packet), {}};
        for (qsizetype i = 0; i < profiles.size(); ++i) {
            QList<CZV_Value*> fittable;
            profiles[i]->CollectFittablePoints(fittable, EP::kMarkFittableBits, true);
            QString line;
            for (const CZV_Value* value : std::as_const(fittable))
                line += CLinkageSystem::BuildObjectPath(value) + QLatin1Char(' ');
            const CShrinkWidgetTool& panel = *panels[size_t(i)];
            line += QStringLiteral("| %1 %2 %3 %4")
                        .arg(profiles[i]->GetBoolProperty(EP::kBranchedKey))
                        .arg(panel.GetIntProperty(CShrinkWidgetTool::kLabelStateKey))
                        .arg(panel.GetUIntProperty(CShrinkWidgetTool::kLabelColorKey), 8, 16)
                        .arg(panel.GetStringProperty(CShrinkWidgetTool::kLabelToolTipKey).section(QLatin1Char('\n'), 0, 0));
            result.perProfile.append(line);
        }
        return result;
    }
};

constexpr quint32 kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

TEST(ProfileAnalysisPreparation, SecondAnalysisAfterAChangeGivesWhatAFreshModelGives)
{
    const struct
    {
        const char* name;
        std::function<void(PanelModel&)> change;
        // A profile leaving the table leaves its traces in it, whatever the flags' reactions do.
        bool tableAsFresh = true;
    } cases[] = {
        {"profile excluded",
         [](PanelModel& m) { m.profiles[1]->SetBoolProperty(EP::kDisableParameterOverrideKey, true, kNotify); }, false},
        {"profile no longer classifying",
         [](PanelModel& m) { m.profiles[2]->SetBoolProperty(EP::kUseForClassifyingKey, false, kNotify); }},
        {"measurement gone",
         [](PanelModel& m) {
             m.profiles[2]->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("FL9"), CPropertyManager::kSilent);
         },
         false},
        {"profile selected", [](PanelModel& m) { m.profiles[0]->SetBoolProperty(EP::kParameterSelectedKey, true, kNotify); }},
        {"point moved",
         [](PanelModel& m) {
             m.profiles[1]->GetDefinitionPointAt(0)->GetParam()->SetDoubleProperty(CZV_Value::kCurrentValueKey, 40.0,
                                                                                  kNotify);
         }},
        {"file's values rewritten in place", [](PanelModel& m) { m.f.Fill(Rows(600, 8.0f)); }},
        {"point made a branch point",
         [](PanelModel& m) {
             m.profiles[0]->GetDefinitionPointAt(0)->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, true,
                                                                    CPropertyManager::kNotifyAlways);
         }},
    };
    for (const auto& c : cases) {
        PanelModel fresh;
        c.change(fresh);
        const PanelModel::Result expected = fresh.Analyse();

        PanelModel m;
        const PanelModel::Result first = m.Analyse();
        c.change(m);
        const PanelModel::Result second = m.Analyse();
        // The change shows in the results.
        EXPECT_FALSE(first.table == second.table && first.perProfile == second.perProfile) << c.name;
        if (c.tableAsFresh) {
            EXPECT_TRUE(second.table == expected.table) << c.name << ": the table differs from a fresh model's";
        }
        EXPECT_EQ(second.perProfile, expected.perProfile) << c.name;
    }
}

// Undoing the change gives the first analysis's results again.
TEST(ProfileAnalysisPreparation, MeasurementBackGivesTheFirstResultsAgain)
{
    PanelModel m;
    const PanelModel::Result first = m.Analyse();
    m.profiles[2]->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("FL9"), CPropertyManager::kSilent);
    const PanelModel::Result without = m.Analyse();
    m.profiles[2]->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("FL3"), CPropertyManager::kSilent);
    const PanelModel::Result again = m.Analyse();
    EXPECT_NE(without.perProfile[2], first.perProfile[2]);
    EXPECT_TRUE(again.table == first.table);
    EXPECT_TRUE(again.packet == first.packet);
    EXPECT_EQ(again.perProfile, first.perProfile);
}

// The Branched flag follows the points of a profile that builds no table (its measurement is gone):
// a branch point made and then taken away between analyses leaves what a fresh model has.
TEST(ProfileAnalysisPreparation, BranchedFlagFollowsThePointsBetweenAnalyses)
{
    const auto measurementGone = [](PanelModel& m) {
        m.profiles[2]->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("FL9"), CPropertyManager::kSilent);
    };
    PanelModel m;
    measurementGone(m);
    CZV_ParameterDefinitionPoint* point = m.profiles[2]->GetDefinitionPointAt(0);
    point->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, true, CPropertyManager::kNotifyAlways);
    m.Analyse();
    EXPECT_TRUE(m.profiles[2]->GetBoolProperty(EP::kBranchedKey));
    point->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, false, CPropertyManager::kNotifyAlways);
    const PanelModel::Result second = m.Analyse();
    PanelModel fresh;
    measurementGone(fresh);
    const PanelModel::Result expected = fresh.Analyse();
    EXPECT_FALSE(m.profiles[2]->GetBoolProperty(EP::kBranchedKey));
    EXPECT_EQ(second.perProfile, expected.perProfile);
    EXPECT_TRUE(second.table == expected.table);
}

}  // namespace
