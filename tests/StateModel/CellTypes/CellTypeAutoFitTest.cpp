// The cell type's automatic fitting step: which profiles a pass takes, the pause dialogs around
// each fit (their order against the graphs' notifications, Review Mode, the count-down, the skip
// box, Cancel), and the estimation of the state positions.

#include "StateModel/Document/AutoModelFixture.h"

#include "Analysis/CSmartMinimization.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "Utilities/CClock.h"
#include "WidgetComponents/CContinueDialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

using autotest::AutoModel;
using autotest::CModelListener;
using Answer = CScriptedPromptService::Answer;
using Profile = CZV_CellTypeParameter;
namespace layouts = zv::layouts;

constexpr qint32 kEnter = CZV_CellTypeMap::kEnterLightDisplay;
constexpr qint32 kLeave = CZV_CellTypeMap::kLeaveLightDisplay;
constexpr qint32 kRefresh = CZV_CellTypeMap::kRefreshGraphs;
// Put among the model's notification codes where a dialog was shown.
constexpr qint32 kDialogMark = -1;

// --- Which profiles a pass takes ----------------------------------------------------------------

struct TakeCase
{
    const char* name;
    qint32 profileType;
    qint32 kind;
    bool taken;
    bool profileBranched = false;
    bool branched = false;
    bool enabled = true;
    bool overridden = false;
    bool usedForEnriching = false;
    bool forEnrichment = false;
};

TEST(CellTypeAutoFit, PassTakesProfilesByKindBranchAndState)
{
    const TakeCase cases[] = {
        {"kind 4 takes StepUp", layouts::kStepUp, 4, true},
        {"kind 4 takes StepDown", layouts::kStepDown, 4, true},
        {"kind 5 takes no StepDown", layouts::kStepDown, 5, false},
        {"kind 5 takes no StepUp", layouts::kStepUp, 5, false},
        {"kind 2 takes its own type", layouts::kIncreasing, 2, true},
        {"kind 2 takes no other type", layouts::kDecreasing, 2, false},
        {"every kind takes a progression", layouts::kUpPulse, -1, true},
        {"every kind takes a Constant", layouts::kConstant, -1, true},
        {"every kind takes no type None", layouts::kNone, -1, false},
        {"unbranched pass skips a branched one", layouts::kIncreasing, -1, false, true, false},
        {"branched pass takes a branched one", layouts::kIncreasing, 2, true, true, true},
        {"branched pass skips an unbranched one", layouts::kIncreasing, 2, false, false, true},
        {"disabled", layouts::kIncreasing, -1, false, false, false, false},
        {"overridden", layouts::kIncreasing, -1, false, false, false, true, true},
        {"enriching Constant outside the enrichment pass", layouts::kConstant, 1, false, false, false, true, false,
         true, false},
        {"enriching Constant in the enrichment pass", layouts::kConstant, 1, true, false, false, true, false, true,
         true},
        {"plain Constant in the enrichment pass", layouts::kConstant, 1, false, false, false, true, false, false,
         true},
        {"enriching Constant in the progression pass", layouts::kConstant, -1, false, false, false, true, false, true,
         false},
        {"enrichment matters only to Constants", layouts::kIncreasing, -1, true, false, false, true, false, false,
         true},
    };
    for (const TakeCase& c : cases) {
        Profile profile(QStringLiteral("FL1"), QStringLiteral("FL1"));
        profile.SetIntProperty(Profile::kProfileTypeKey, c.profileType, CPropertyManager::kSilent);
        profile.SetBoolProperty(Profile::kBranchedKey, c.profileBranched, CPropertyManager::kSilent);
        profile.SetBoolProperty(Profile::kEnableParameterKey, c.enabled, CPropertyManager::kSilent);
        profile.SetBoolProperty(Profile::kDisableParameterOverrideKey, c.overridden, CPropertyManager::kSilent);
        profile.SetBoolProperty(Profile::kUseForEnrichingKey, c.usedForEnriching, CPropertyManager::kSilent);
        EXPECT_EQ(CZV_CellType::IsTakenByFittingPass(&profile, c.kind, c.branched, c.forEnrichment), c.taken)
            << c.name;
    }
}

TEST(CellTypeAutoFit, StatePositionsAreEstimatedAgainOnlyAboveTheLimit)
{
    struct Case
    {
        double rcs;
        qint32 type;
        bool fittedStates;
        bool wanted;
    };
    const Case cases[] = {
        {1.5, layouts::kIncreasing, true, false},
        {1.5000001, layouts::kIncreasing, true, true},
        {9.0, layouts::kConstant, true, false},
        {9.0, layouts::kIncreasing, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZV_CellType::WantsStatePositionEstimate(c.rcs, c.type, c.fittedStates), c.wanted)
            << c.rcs << " type " << c.type;
}

// --- A pass over a cell type ------------------------------------------------------------------------

// One cell type "Cells" taking every event, three measurements; FL1 has two populations.
struct PassModel
{
    AutoModel m{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    CModelListener listener{m.document};
    CZV_CellType* cellType = nullptr;
    // The label texts of every dialog in order, and whether its count-down showed.
    QStringList dialogs;
    std::vector<bool> countdowns;

    PassModel()
    {
        std::vector<std::vector<float>> rows;
        for (const std::vector<float>& row : autotest::Populations(3000, {{0.5, 30.0}, {0.5, 70.0}}))
            rows.push_back({row[0], row[0], 50.0f});
        m.Fill(rows);
        cellType = m.AddCellType(QStringLiteral("Cells"));
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
    }

    Profile* Add(const QString& measurement, qint32 type, bool pause)
    {
        Profile* profile = AutoModel::AddProfile(cellType, measurement, type, {});
        profile->UpdateDragPointsForType(type);
        profile->SetBoolProperty(Profile::kMatchStatusKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(Profile::kParameterPauseAndContinueKey, pause, CPropertyManager::kSilent);
        return profile;
    }

    // Answers the next `count` dialogs through the handler (Continue when it returns nothing else),
    // recording each.
    void AnswerDialogs(qint32 count, std::function<int(CContinueDialog*)> handler = {})
    {
        for (qint32 i = 0; i < count; ++i)
            m.tree.prompts->Expect(Answer::Dialog([this, handler](QDialog* dialog) {
                auto* pause = qobject_cast<CContinueDialog*>(dialog);
                listener.codes.push_back(kDialogMark);
                dialogs << dialog->windowTitle() + QLatin1Char('|') + autotest::LabelTexts(dialog);
                countdowns.push_back(pause && !pause->CountdownLabel()->isHidden());
                return handler && pause ? handler(pause) : int(QDialog::Accepted);
            }));
    }

    // The notification codes of the graphs' display, with the dialog marks.
    std::vector<qint32> DisplayCodes() const
    {
        std::vector<qint32> codes;
        for (const qint32 code : listener.codes)
            if (code == kEnter || code == kLeave || code == kRefresh || code == kDialogMark)
                codes.push_back(code);
        return codes;
    }
};

QString Ready(const QString& name)
{
    return QStringLiteral("Pause Auto Analysis - Cells|Ready to analyze %1...\n\n").arg(name);
}
QString Done(const QString& name)
{
    return QStringLiteral("Pause Auto Analysis - Cells|Done analyzing %1.\n\nContinue when ready, or Cancel to stop "
                          "auto analysis.")
        .arg(name);
}

TEST(CellTypeAutoFit, PassPausesAroundEveryTakenProfileBetweenTheDisplayNotifications)
{
    PassModel p;
    p.Add(QStringLiteral("FL1"), layouts::kStepUp, true);
    p.Add(QStringLiteral("FL2"), layouts::kStepDown, true);
    Profile* disabled = p.Add(QStringLiteral("FL3"), layouts::kStepUp, true);
    // The analysis disables the profile of a measurement the data lacks.
    p.m.tree.database->FindParameter(QStringLiteral("FL3"))->SetBoolProperty(CCommonParameter::kLiveKey, false,
                                                                             CPropertyManager::kSilent);
    ASSERT_EQ(p.m.document->Analyze(), 0);
    ASSERT_FALSE(disabled->GetBoolProperty(Profile::kEnableParameterKey));
    p.AnswerDialogs(4);
    p.listener.codes.clear();

    bool aborted = true;
    EXPECT_EQ(p.cellType->AutoFitParameters(layouts::kStepUp, aborted, false, false), 2);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(p.dialogs, QStringList({Ready("FL1"), Done("FL1"), Ready("FL2"), Done("FL2")}));
    const std::vector<qint32> onePause = {kLeave, kRefresh, kDialogMark, kEnter};
    std::vector<qint32> expected;
    for (qint32 i = 0; i < 4; ++i)
        expected.insert(expected.end(), onePause.begin(), onePause.end());
    EXPECT_EQ(p.DisplayCodes(), expected);
    EXPECT_TRUE(p.m.tree.prompts->UnansweredReport().isEmpty()) << p.m.tree.prompts->UnansweredReport().toStdString();
}

TEST(CellTypeAutoFit, CountDownFollowsTheProfilesOwnPause)
{
    struct Case
    {
        const char* name;
        bool profilePause;
        bool cellTypePause;
        bool review;
        bool countsDown;
    };
    const Case cases[] = {
        {"profile pause", true, false, false, true},
        {"profile and cell-type pause", true, true, false, true},
        {"cell-type pause only", false, true, false, false},
        {"review mode", true, false, true, false},
    };
    for (const Case& c : cases) {
        CManualClockGuard clock;
        PassModel p;
        p.m.Window(c.review);
        Profile* profile = p.Add(QStringLiteral("FL1"), layouts::kStepUp, c.profilePause);
        profile->SetIntProperty(Profile::kParameterPauseSecondsKey, 5, CPropertyManager::kSilent);
        p.cellType->SetBoolProperty(CZV_CellType::kCellTypePauseAndContinueKey, c.cellTypePause,
                                    CPropertyManager::kSilent);
        ASSERT_EQ(p.m.document->Analyze(), 0);
        // Whether the dialog had ended by itself after four seconds and after five.
        std::vector<std::pair<bool, bool>> ended;
        p.AnswerDialogs(2, [&](CContinueDialog* dialog) {
            bool finished = false;
            // Disconnected before the answer closes the dialog: the flag lives only in this call.
            const QMetaObject::Connection watch = QObject::connect(
                dialog, &QDialog::finished, [&](int result) { finished = result == CContinueDialog::kCountdownEnded; });
            for (qint32 s = 0; s < 4; ++s)
                clock.Advance(1000);
            const bool afterFour = finished;
            clock.Advance(1000);
            ended.emplace_back(afterFour, finished);
            QObject::disconnect(watch);
            return int(QDialog::Accepted);
        });
        bool aborted = false;
        EXPECT_EQ(p.cellType->AutoFitParameters(layouts::kStepUp, aborted, false, false), 1) << c.name;
        EXPECT_EQ(p.dialogs.size(), 2) << c.name;
        EXPECT_EQ(p.countdowns, std::vector<bool>(2, c.countsDown)) << c.name;
        const std::vector<std::pair<bool, bool>> expected(2, {false, c.countsDown});
        EXPECT_EQ(ended, expected) << c.name;
    }
}

TEST(CellTypeAutoFit, ReviewModeBringsTheCellTypesTabForwardAndPausesEveryProfile)
{
    PassModel p;
    p.m.Window(true);
    p.Add(QStringLiteral("FL1"), layouts::kIncreasing, false);
    p.Add(QStringLiteral("FL2"), layouts::kIncreasing, false);
    ASSERT_EQ(p.m.document->Analyze(), 0);
    p.AnswerDialogs(4);
    bool aborted = false;
    EXPECT_EQ(p.cellType->AutoFitParameters(-1, aborted, false, false), 2);
    EXPECT_EQ(p.dialogs.size(), 4);
    const auto& lines = p.m.tree.processor->lines;
    const auto activate = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
        return line.text == QStringLiteral("ActivateTab(\"CellTypes\");");
    });
    ASSERT_NE(activate, lines.end());
    EXPECT_FALSE(activate->forced);
}

TEST(CellTypeAutoFit, SkippingEndsThePausesButNotTheFitting)
{
    PassModel p;
    p.Add(QStringLiteral("FL1"), layouts::kStepUp, true);
    Profile* second = p.Add(QStringLiteral("FL2"), layouts::kStepUp, true);
    ASSERT_EQ(p.m.document->Analyze(), 0);
    // The layout before the fit: the step sits wherever the layout put it.
    std::vector<double> before;
    for (qint32 i = 0; i < second->GetPointCount(); ++i)
        before.push_back(second->GetDefinitionPointAt(i)->GetParam()->GetCurrentValue());
    p.AnswerDialogs(1, [](CContinueDialog* dialog) {
        dialog->findChild<QCheckBox*>()->setChecked(true);
        return int(QDialog::Accepted);
    });
    bool aborted = false;
    EXPECT_EQ(p.cellType->AutoFitParameters(layouts::kStepUp, aborted, false, false), 2);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(p.dialogs, QStringList({Ready("FL1")}));
    std::vector<double> after;
    for (qint32 i = 0; i < second->GetPointCount(); ++i)
        after.push_back(second->GetDefinitionPointAt(i)->GetParam()->GetCurrentValue());
    EXPECT_NE(after, before) << "the profile after the skip is still fitted";
}

TEST(CellTypeAutoFit, CancelInAPauseSetsTheUserAbortAndEndsThePass)
{
    struct Case
    {
        const char* name;
        qint32 cancelledDialog;  // 0 before the first fit, 1 after it
    };
    for (const Case c : {Case{"before", 0}, Case{"after", 1}}) {
        PassModel p;
        p.Add(QStringLiteral("FL1"), layouts::kStepUp, true);
        p.Add(QStringLiteral("FL2"), layouts::kStepUp, true);
        ASSERT_EQ(p.m.document->Analyze(), 0);
        qint32 shown = 0;
        p.AnswerDialogs(4, [&](CContinueDialog* dialog) {
            if (shown++ == c.cancelledDialog)
                dialog->CancelButton()->click();
            return int(QDialog::Accepted);
        });
        bool aborted = false;
        EXPECT_EQ(p.cellType->AutoFitParameters(layouts::kStepUp, aborted, false, false), 1) << c.name;
        EXPECT_TRUE(aborted) << c.name;
        EXPECT_TRUE(IsUserAbortSet()) << c.name;
        EXPECT_EQ(p.dialogs.size(), c.cancelledDialog + 1) << c.name;
        // The pause closes its pair of notifications even when cancelled.
        EXPECT_EQ(p.DisplayCodes().back(), kEnter) << c.name;
        ResetUserAbort();
    }
}

// --- State positions ----------------------------------------------------------------------------

// An increasing progression of FL1 over events spread evenly along it, its middle state moved
// off its place.
struct ProgressionModel
{
    AutoModel m;
    CZV_CellType* cellType = nullptr;
    Profile* profile = nullptr;

    ProgressionModel()
    {
        std::vector<std::vector<float>> rows;
        for (qint32 i = 0; i < 4000; ++i)
            rows.push_back({float(10 + (i * 37) % 81), 50.0f});
        m.Fill(rows);
        cellType = m.AddCellType(QStringLiteral("Cells"));
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
        profile = AutoModel::AddProfile(cellType, QStringLiteral("FL1"), layouts::kIncreasing,
                                        {{10, 0, 4}, {50, 20, 4}, {90, 100, 4}});
        for (qint32 i = 0; i < profile->GetPointCount(); ++i) {
            CZV_Value* state = profile->GetDefinitionPointAt(i)->GetState();
            state->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
            state->SetBoolProperty(CZV_Value::kCanChangeKey, true, CPropertyManager::kSilent);
        }
        EXPECT_EQ(m.document->Analyze(), 0);
    }
    std::vector<double> States() const
    {
        std::vector<double> states;
        for (qint32 i = 0; i < profile->GetPointCount(); ++i)
            states.push_back(profile->GetDefinitionPointAt(i)->GetState()->GetCurrentValue());
        return states;
    }
};

TEST(CellTypeAutoFit, StatePositionsSpreadTheEventsEvenlyInsideTheStateAxis)
{
    ProgressionModel p;
    const double before = p.cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey);
    CSmartMinimization* minimizer = p.m.document->GetSmartMinimization();
    ASSERT_NE(minimizer, nullptr);
    const qint32 method = minimizer->GetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey);
    p.cellType->EstimateXPositions();
    EXPECT_FALSE(IsUserAbortSet());
    EXPECT_LT(p.cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey), before);
    const double range = p.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    for (const double state : p.States()) {
        EXPECT_GE(state, 0.01 * range - 1e-9);
        EXPECT_LE(state, 0.99 * range + 1e-9);
    }
    // The minimiser is left as it was found.
    EXPECT_EQ(minimizer->GetIntProperty(CSmartMinimization::kMinimizeMethodTypeKey), method);
    EXPECT_EQ(minimizer->GetLowerBound(), -std::numeric_limits<double>::max());
}

TEST(CellTypeAutoFit, LockedStateFittingKeepsTheStatePositions)
{
    ProgressionModel p;
    p.m.document->SetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey, true, CPropertyManager::kSilent);
    const std::vector<double> before = p.States();
    p.cellType->EstimateXPositions();
    EXPECT_EQ(p.States(), before);
}

}  // namespace
