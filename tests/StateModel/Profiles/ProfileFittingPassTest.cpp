// The fitting passes of an expression profile: the passes each type runs (seen through the pauses
// of DebugFitting), aborts between passes, the selection of the values that may move, the locked
// state axis, the estimators that read peaks, and restoring, scaling and resetting values.

#include "StateModel/Profiles/ProfileFitFixture.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ProfileTree.h"

#include "SmartSystem/CActionManager.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CContinueDialog.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <memory>

using fittest::FitModel;
using EP = CZV_CellTypeParameter;
using V = CZV_Value;
using Answer = CScriptedPromptService::Answer;
namespace L = zv::layouts;
namespace Peaks = zv::peaks;

namespace {

const QString kPass1 = QStringLiteral("1. Estimated parameter values with match status off.");
const QString kPass2 = QStringLiteral("2. Estimated the state indices with match status off.");
const QString kPass2B = QStringLiteral("2B. Branched.  Estimate SD and Y values of branches with match status off.");
const QString kPass3 = QStringLiteral("3. New peak locations with match status on.");
const QString kPass4 = QStringLiteral("4. Estimate parameter values with match status on.");
const QString kPass5 = QStringLiteral("5. Estimated the state indices with match status on.");
const QString kConstant6 = QStringLiteral("Constant: 6. Estimate SD and Y values constants with match status on.");
const QString kOther6 =
    QStringLiteral("Not Constant: 6. Estimate the state indices and parameter values with match status on.");

// Answers the pauses of a debugged fitting: records each pause's first message line and what the
// caller wants to see at that moment, continues, or cancels (aborts) at the pass named.
struct PassRecorder
{
    QStringList passes;
    std::function<void(const QString&)> atPause;

    void Expect(CScriptedPromptGuard& prompts, const QString& abortAt = QString(), int count = 12)
    {
        for (int i = 0; i < count; ++i) {
            prompts->Expect(Answer::Dialog([this, abortAt](QDialog* dialog) {
                const QString text = dialog->findChild<QLabel*>()->text();
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pause Auto Fitting"));
                EXPECT_TRUE(text.endsWith(
                    QStringLiteral("\nPress Continue when ready or Escape to abort parameter fitting.")));
                const QString pass = text.section(QLatin1Char('\n'), 0, 0);
                passes.append(pass);
                if (atPause)
                    atPause(pass);
                if (pass == abortAt)
                    static_cast<CContinueDialog*>(dialog)->CancelButton()->click();
                return int(QDialog::Accepted);
            }));
        }
    }
};

// The messages the status bar showed, in order.
struct FittingStatusRecorder
{
    QStringList messages;
    explicit FittingStatusRecorder(QStatusBar& bar)
    {
        QObject::connect(&bar, &QStatusBar::messageChanged, [this](const QString& text) {
            if (!text.isEmpty())
                messages.append(text);
        });
    }
};

}  // namespace

TEST(ProfileFittingPass, EachTypeRunsItsPasses)
{
    struct Case
    {
        const char* name;
        qint32 type;
        bool branched;
        std::vector<std::pair<double, double>> populations;
        QStringList passes;
    };
    const Case cases[] = {
        {"Constant", L::kConstant, false, {{1.0, 50.0}}, {kPass1, kPass3, kPass4, kConstant6}},
        {"Increasing", L::kIncreasing, false, {{0.5, 30.0}, {0.5, 60.0}}, {kPass1, kPass2, kPass3, kPass4, kPass5}},
        {"StepUp", L::kStepUp, false, {{0.4, 30.0}, {0.6, 70.0}},
         {kPass1, kPass2, kPass3, kPass4, kPass5, kOther6}},
        {"Branched StepUp", L::kStepUp, true, {{0.4, 30.0}, {0.6, 70.0}},
         {kPass1, kPass2, kPass2B, kPass3, kPass4, kPass5, kOther6}},
    };
    for (const Case& c : cases) {
        FitModel m(c.type, c.populations, 2000);
        m.profile->SetBoolProperty(EP::kDebugFittingKey, true, CPropertyManager::kSilent);
        if (c.branched) {
            // A branch at the start of the step; the analysis marks the profile Branched.
            m.profile->GetDefinitionPointAt(1)->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, true,
                                                                CPropertyManager::kNotifyAlways);
            ASSERT_EQ(m.f.document->Analyze(), 0);
        }
        ASSERT_EQ(m.profile->GetBoolProperty(EP::kBranchedKey), c.branched) << c.name;
        PassRecorder recorder;
        bool matchedInPass1 = true;
        recorder.atPause = [&](const QString& pass) {
            if (pass == kPass1)
                matchedInPass1 = m.profile->GetBoolProperty(EP::kMatchStatusKey);
        };
        recorder.Expect(m.f.prompts);
        EXPECT_FALSE(m.profile->FitProfile(false)) << c.name;
        EXPECT_EQ(recorder.passes, c.passes) << c.name;
        EXPECT_FALSE(matchedInPass1) << c.name;
        EXPECT_TRUE(m.profile->GetBoolProperty(EP::kMatchStatusKey)) << c.name;
        m.f.prompts->ClearAnswers();
    }
}

TEST(ProfileFittingPass, AnAbortBetweenPassesStopsWithoutFinalAnalysis)
{
    struct Case
    {
        QString abortAt;
        QStringList passes;
        bool matched;
    };
    for (const Case& c : {Case{kPass1, {kPass1}, false}, Case{kPass3, {kPass1, kPass2, kPass3}, true}}) {
        FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 2000);
        m.profile->SetBoolProperty(EP::kDebugFittingKey, true, CPropertyManager::kSilent);
        PassRecorder recorder;
        qint64 classificationsAtAbort = -1;
        recorder.atPause = [&](const QString& pass) {
            if (pass == c.abortAt)
                classificationsAtAbort = m.profile->GetFittingClassifications();
        };
        recorder.Expect(m.f.prompts, c.abortAt);
        EXPECT_TRUE(m.profile->FitProfile(false));
        EXPECT_TRUE(IsUserAbortSet());
        EXPECT_EQ(recorder.passes, c.passes);
        EXPECT_EQ(m.profile->GetFittingClassifications(), classificationsAtAbort);
        EXPECT_EQ(m.profile->GetBoolProperty(EP::kMatchStatusKey), c.matched);
        m.f.prompts->ClearAnswers();
    }
}

TEST(ProfileFittingPass, InverseProfileKeepsTheValuesOfPassThree)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 2000);
    m.profile->SetBoolProperty(EP::kDebugFittingKey, true, CPropertyManager::kSilent);
    m.profile->SetIntProperty(EP::kInverseProfileKey, 2, CPropertyManager::kSilent);
    PassRecorder recorder;
    std::vector<double> atPass3;
    std::vector<double> atPass4;
    recorder.atPause = [&](const QString& pass) {
        std::vector<double> params;
        for (qint32 i = 0; i < 4; ++i)
            params.push_back(m.Param(i));
        if (pass == kPass3)
            atPass3 = params;
        if (pass == kPass4)
            atPass4 = params;
    };
    recorder.Expect(m.f.prompts);
    m.profile->FitProfile(false);
    ASSERT_FALSE(atPass3.empty());
    EXPECT_EQ(atPass4, atPass3);
    m.f.prompts->ClearAnswers();
}

TEST(ProfileFittingPass, OnePointFitsNothingAndAMissingListStops)
{
    FitModel m(L::kNone, {{1.0, 50.0}}, 500);
    auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("Only"), 40, 0);
    m.profile->GetAllDefinitionPoints()->AddChild(point);
    m.profile->SetBoolProperty(EP::kDebugFittingKey, true, CPropertyManager::kSilent);
    FittingStatusRecorder status(m.f.tree.statusBar);
    EXPECT_FALSE(m.profile->FitProfile(false));
    EXPECT_TRUE(m.f.prompts->Prompts().isEmpty());
    EXPECT_TRUE(status.messages.contains(QStringLiteral("Fitting: Cells:FL1")));
    EXPECT_EQ(status.messages.last(), QStringLiteral("Done fitting: Cells:FL1"));
    EXPECT_DOUBLE_EQ(m.Param(0), 40);
    // The automatic choice ran: the unclassified events gave a suggestion.
    EXPECT_FALSE(m.profile->GetProfileSuggestion().isEmpty());

    // A profile whose cell type has no profile list stops at once.
    auto* loose = new EP(QStringLiteral("Loose"), QStringLiteral("Loose"));
    m.cellType->AddChild(loose);
    m.cellType->DeleteChild(m.cellType->GetChild(QStringLiteral("All_CT_Params")), false, false);
    ASSERT_EQ(loose->GetCellType(), m.cellType);
    status.messages.clear();
    EXPECT_TRUE(loose->FitProfile(false));
    EXPECT_EQ(status.messages, (QStringList{"Fitting: Cells:Loose"}));
}

// --- Selecting the values ----------------------------------------------------------------------------

namespace {

// A handle that the profile graph would put on a point, selected or not.
class CFittingHandle : public QObject, public CSmartObject
{
public:
    explicit CFittingHandle(bool selected) { SetBoolProperty(CZV_CellType::kSelectedKey, selected, kSilent); }
};

// Five points; the flags of the values are set without their reactions.  Flags: f FitStatus,
// c CanChange cleared, a number the peak finder.
struct SelectionFixture
{
    profiletest::ProfileTree tree;
    EP* profile = nullptr;
    CFittingHandle handle{true};

    SelectionFixture()
    {
        profile = tree.ProfileWithPoints(5);
        profile->SetBoolProperty(EP::kMatchStatusKey, true, CPropertyManager::kSilent);
        CZV_ParameterDefinitionPoint* p1 = profile->GetDefinitionPointAt(1);
        p1->SetIntProperty(CZV_ParameterDefinitionPoint::kInterpolationTypeKey,
                           CZV_ParameterDefinitionPoint::kParabolicLinear, CPropertyManager::kNotifyAlways);
        p1->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, true, CPropertyManager::kNotifyAlways);
        profile->GetDefinitionPointAt(2)->SetIntProperty(CZV_ParameterDefinitionPoint::kInterpolationTypeKey,
                                                         CZV_ParameterDefinitionPoint::kCubic,
                                                         CPropertyManager::kNotifyAlways);
        // Every value plain first: not fitted, free, no finder.
        for (qint32 i = 0; i < 5; ++i)
            for (CDumbObject* child : profile->GetDefinitionPointAt(i)->GetChildren())
                if (auto* value = dynamic_cast<V*>(child))
                    Set(value, "");
        Set("P0.Param", "f1");
        Set("P0.State", "c");
        Set("P0.SD", "1");
        Set("P1.Param", "2");
        Set("P1.State", "f1");
        Set("P1.SD", "f");
        Set("P1.Splice1", "f");
        Set("P1.Splice2", "1");
        Set("P1.Responder Fraction", "f1");
        Set("P2.Param", "fc3");
        Set("P2.State", "f");
        Set("P2.Asymmetry", "f");
        Set("P2.Flatten", "1");
        Set("P3.Param", "f1");
        Set("P3.SD", "f1");
        Set("P4.State", "c");
        profile->GetDefinitionPointAt(3)->SetHandle(&handle);
    }
    ~SelectionFixture() { profile->GetDefinitionPointAt(3)->SetHandle(nullptr); }

    static void Set(V* value, const char* flags)
    {
        const QString f = QString::fromLatin1(flags);
        value->SetBoolProperty(V::kFitStatusKey, f.contains(QLatin1Char('f')), CPropertyManager::kSilent);
        value->SetBoolProperty(V::kCanChangeKey, !f.contains(QLatin1Char('c')), CPropertyManager::kSilent);
        qint32 finder = 0;
        for (QChar ch : f)
            if (ch.isDigit())
                finder = ch.digitValue();
        value->SetIntProperty(V::kEstimateFromClosestPeakKey, finder, CPropertyManager::kSilent);
    }
    void Set(const char* path, const char* flags)
    {
        const QString p = QString::fromLatin1(path);
        V* value = profile->GetDefinitionPointAt(p.mid(1, 1).toInt())->GetValue(p.section(QLatin1Char('.'), 1));
        ASSERT_NE(value, nullptr) << path;
        Set(value, flags);
    }
    QStringList Collect(quint32 bits)
    {
        QList<V*> values;
        profile->CollectFittablePoints(values, bits, true);
        QStringList names;
        for (V* value : values)
            names.append(value->GetPoint()->GetName() + QLatin1Char('.') + value->GetName());
        return names;
    }
};

}  // namespace

TEST(ProfileFittingPass, TheFittedProfileIsShownAndItsGraphAloneExpandedWhenAsked)
{
    // A graph of the profile list as the list sees one: an object with the ShowGraph key.
    struct CGraphStandIn : QObject, CDumbObject
    {
        bool Shown() const { return GetBoolProperty(zv::KeyIdOf("ShowGraph")); }
    };
    for (const bool organize : {false, true}) {
        SCOPED_TRACE(organize ? "organising the graphs" : "leaving the graphs");
        FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 1000);
        EP* other = analysistest::AnalysisFixture::AddProfile(m.cellType, QStringLiteral("FL2"), L::kNone, {});
        CGraphStandIn fittedGraph;
        CGraphStandIn otherGraph;
        fittedGraph.SetBoolProperty(zv::KeyIdOf("ShowGraph"), false, CPropertyManager::kSilent);
        otherGraph.SetBoolProperty(zv::KeyIdOf("ShowGraph"), true, CPropertyManager::kSilent);
        m.profile->SetGraph(&fittedGraph);
        other->SetGraph(&otherGraph);
        ASSERT_EQ(m.cellType->GetShownProfile(), nullptr);
        m.profile->FitProfile(organize);
        // The page's sheet shows the profile being fitted.
        EXPECT_EQ(m.cellType->GetShownProfile(), m.profile);
        EXPECT_EQ(fittedGraph.Shown(), organize);
        EXPECT_EQ(otherGraph.Shown(), !organize);
        m.profile->SetGraph(nullptr);
        other->SetGraph(nullptr);
    }
}

TEST(ProfileFittingPass, SelectionMasksTakeTheValuesTheirBitsName)
{
    SelectionFixture s;
    struct Case
    {
        quint32 bits;
        QStringList values;
    };
    const QStringList everyMatched = {"P0.Param",     "P0.State",     "P0.SD",   "P1.Splice1", "P1.Splice2",
                                      "P1.Responder Fraction", "P1.Param", "P1.State", "P1.SD",   "P2.Asymmetry",
                                      "P2.Param",     "P2.State",     "P2.SD",   "P3.Param",   "P3.State",
                                      "P3.SD",        "P4.Param",     "P4.State", "P4.SD"};
    const Case cases[] = {
        {0x1044, {"P0.Param", "P1.Param", "P3.Param"}},
        {0x1FCC,
         {"P0.Param", "P0.SD", "P1.Splice2", "P1.Responder Fraction", "P1.Param", "P2.Flatten", "P3.Param", "P3.SD"}},
        {0x104C, {"P0.Param", "P0.SD", "P1.Param", "P3.Param", "P3.SD"}},
        {0x5, {"P0.Param", "P3.Param"}},
        {0x20F, {"P0.Param", "P1.Responder Fraction", "P1.State", "P1.SD", "P2.State", "P3.Param", "P3.SD"}},
        {0xD, {"P0.Param", "P1.SD", "P3.Param", "P3.SD"}},
        {0x1042, {"P1.State"}},
        {0x1DA3, {"P1.Splice1", "P1.State", "P2.Asymmetry", "P2.State"}},
        {0x1EAE, everyMatched},
        {0x1008, {"P0.SD", "P1.SD", "P2.SD", "P3.SD", "P4.SD"}},
        {0x14, {"P3.Param"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Collect(c.bits), c.values) << std::hex << c.bits;

    // The profile's own conditions.
    s.profile->SetBoolProperty(EP::kMatchStatusKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(s.Collect(0x1EAE).isEmpty());
    EXPECT_EQ(s.Collect(0x1044).size(), 3);
    s.profile->SetBoolProperty(EP::kEnableParameterKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(s.Collect(0x1044).isEmpty());
    EXPECT_EQ(s.Collect(0x5).size(), 2);
    QList<V*> grown;
    EXPECT_FALSE(s.profile->CollectFittablePoints(grown, 0x1044, true));
    EXPECT_TRUE(s.profile->CollectFittablePoints(grown, 0x5, true));
}

TEST(ProfileFittingPass, OnePointOffersNothingToFit)
{
    profiletest::ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(1);
    QList<V*> values;
    EXPECT_FALSE(profile->CollectFittablePoints(values, 0x1EAE, true));
    EXPECT_FALSE(profile->CollectFittablePoints(values, 0x100F, true));
}

TEST(ProfileFittingPass, ALockedStateAxisMovesNoState)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 2000);
    m.f.document->SetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey, true, CPropertyManager::kSilent);
    QList<V*> values;
    EXPECT_FALSE(m.profile->CollectFittablePoints(values, 0x3, true));
    const std::vector<double> before = m.States();
    EXPECT_FALSE(m.profile->FitProfile(false));
    EXPECT_EQ(m.States(), before);
    // The levels were fitted all the same: from the layout's 40 and 80 most of the way to the
    // populations, though the transition stays where the layout put it (50 to 70, not at 40).
    EXPECT_NEAR(m.Param(0), 30, 1.5);
    EXPECT_NEAR(m.Param(3), 70, 3.0);
}

// --- Estimators ------------------------------------------------------------------------------------

TEST(ProfileFittingPass, AValueWithoutPeakInRangeIsReportedAsAProblem)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 2000);
    m.profile->AutoChooseProfileType();
    ASSERT_EQ(m.profile->GetPeaks().size(), 2u);
    m.profile->SetDoubleProperty(EP::kEstimationRangeKey, 1.0, CPropertyManager::kSilent);
    m.f.document->Flags().running = true;
    FittingStatusRecorder status(m.f.tree.statusBar);
    const double first = m.Param(0);
    EXPECT_FALSE(m.profile->EstimateFromPeaks(false));
    EXPECT_FALSE(m.profile->EstimateFromPeaks(false));
    m.f.document->Flags().running = false;

    const QString problem = QStringLiteral("%1_FL1_EndUp_Param (%2,%3)")
                                .arg(m.cellType->GetStringProperty(CDumbObject::kUserNameKey))
                                .arg(m.cellType->GetID())
                                .arg(m.profile->GetIntProperty(EP::kParameterIndexKey));
    // Every value with a peak finder is tried, the SDs after their points' intensities: the last
    // value without a peak in range is the last point's SD.
    EXPECT_EQ(m.profile->GetStringProperty(EP::kAnalyzedProblemEPKey),
              QString(problem).replace(QStringLiteral("EndUp_Param"), QStringLiteral("EndUp_SD")));
    EXPECT_EQ(m.f.document->Problems().count(problem), 1);
    EXPECT_TRUE(m.f.document->Problems().contains(problem.left(problem.indexOf(QLatin1String("EndUp"))) +
                                                  QStringLiteral("First_Param") + problem.mid(problem.indexOf(' '))));
    EXPECT_TRUE(status.messages.contains(QStringLiteral("Possible EP fitting problem: ") + problem));
    EXPECT_DOUBLE_EQ(m.Param(0), first);

    // Within range every value finds its peak.
    m.profile->SetDoubleProperty(EP::kEstimationRangeKey, 20.0, CPropertyManager::kSilent);
    EXPECT_FALSE(m.profile->EstimateFromPeaks(false));
    EXPECT_NEAR(m.Param(0), Peaks::Mean(*m.profile->GetPeaks()[0]), 1e-9);
    EXPECT_NEAR(m.Param(3), Peaks::Mean(*m.profile->GetPeaks()[1]), 1e-9);
}

// The peak choices ("Which Peak?") move a value whether or not it takes part in minimisation: a
// selection marker's values are not fitted, and still follow the peak they are told to take.
TEST(ProfileFittingPass, PeakChoicesMoveValuesThatAreNotFitted)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 2000);
    m.profile->AutoChooseProfileType();
    ASSERT_EQ(m.profile->GetPeaks().size(), 2u);
    m.profile->SetDoubleProperty(EP::kEstimationRangeKey, 100.0, CPropertyManager::kSilent);
    for (qint32 i = 0; i < m.profile->GetPointCount(); ++i) {
        CZV_ParameterDefinitionPoint* point = m.profile->GetDefinitionPointAt(i);
        for (V* value : {point->GetParam(), point->GetState(), point->GetSD()}) {
            if (value)
                value->SetBoolProperty(V::kFitStatusKey, false, CPropertyManager::kSilent);
        }
    }
    for (qint32 i = 0; i < m.profile->GetPointCount(); ++i)
        m.profile->GetDefinitionPointAt(i)->GetParam()->SetDoubleProperty(V::kCurrentValueKey, 50.0,
                                                                          CPropertyManager::kSilent);
    EXPECT_FALSE(m.profile->EstimateFromPeaks(false));
    // The step's low level takes the dimmer population, its high level the brighter one.
    EXPECT_NEAR(m.Param(0), Peaks::Mean(*m.profile->GetPeaks()[0]), 1e-9);
    EXPECT_NEAR(m.Param(3), Peaks::Mean(*m.profile->GetPeaks()[1]), 1e-9);
}

TEST(ProfileFittingPass, EstimateFromPeaksNeedsAnEnabledBoundProfile)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 500);
    m.profile->SetBoolProperty(EP::kEnableParameterKey, false, CPropertyManager::kSilent);
    EXPECT_TRUE(m.profile->EstimateFromPeaks(false));
    m.profile->SetBoolProperty(EP::kEnableParameterKey, true, CPropertyManager::kSilent);
    m.profile->SetIntProperty(EP::kAssociatedParameterKey, -1, CPropertyManager::kSilent);
    EXPECT_TRUE(m.profile->EstimateFromPeaks(false));
}

TEST(ProfileFittingPass, LevelStatesFollowThePeaksOnTheStateRange)
{
    struct Case
    {
        qint32 events;
        double begin;
        double end;
    };
    for (const Case& c : {Case{0, 480, 520}, Case{100, 600, 620}}) {
        profiletest::ProfileTree tree;
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
        cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, 1000, CPropertyManager::kSilent);
        cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, c.events, CPropertyManager::kSilent);
        EP* profile = profiletest::ProfileTree::AddProfile(cellType, QStringLiteral("CD4"));
        profile->SetDoubleProperty(EP::kMaximumTransitionKey, -1, CPropertyManager::kSilent);
        profile->UpdateDragPointsForType(L::kStepUp);
        zv::ProfilePeakList& peaks = profile->GetPeaks();
        peaks.push_back(zv::peaks::MakePeak(30, 3, 60, 0, 99));
        peaks.push_back(zv::peaks::MakePeak(70, 3, 50, 0, 99));
        peaks.push_back(zv::peaks::MakePeak(75, 3, 5, 0, 99));
        peaks[0]->m_dPercent = 60;
        peaks[1]->m_dPercent = 50;
        profile->EstimateLevelStates();
        // The two close bright peaks became one level.
        EXPECT_EQ(peaks.size(), 2u);
        EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(1)->GetState()->GetCurrentValue(), c.begin) << c.events;
        EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(2)->GetState()->GetCurrentValue(), c.end) << c.events;
    }
}

TEST(ProfileFittingPass, EstimatePointValuesCommand)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 500);
    CRegisterAction* action =
        CActionManager::FindAction(QStringLiteral("CZV_CellTypeParameter"), QStringLiteral("EstimatePointValues"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->helpText, QStringLiteral("Estimate point values. (0: SI values, 1: Param values, 2: Both, 3: SD Values"));

    // A profile that may not be overridden only says so.
    m.profile->SetBoolProperty(EP::kDisableParameterOverrideKey, true, CPropertyManager::kSilent);
    const qint64 before = m.profile->GetFittingClassifications();
    CDataTransfer disabled;
    disabled.SetArg(CDataTransfer::ArgName(1), 4);
    action->handler(m.profile, &disabled);
    EXPECT_EQ(disabled.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(m.f.tree.statusBar.currentMessage(), QStringLiteral("Parameter: FL1 is explicitly disabled"));
    EXPECT_EQ(m.profile->GetFittingClassifications(), before);

    // Kind 4 refines and analyses again; a kind beyond the table does nothing.
    m.profile->SetBoolProperty(EP::kDisableParameterOverrideKey, false, CPropertyManager::kSilent);
    CDataTransfer refine;
    refine.SetArg(CDataTransfer::ArgName(1), 4);
    action->handler(m.profile, &refine);
    ASSERT_NE(refine.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_FALSE(refine.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(m.profile->GetFittingClassifications(), before + 1);
    EXPECT_FALSE(m.profile->EstimateValues(9));
    EXPECT_EQ(m.profile->GetFittingClassifications(), before + 1);
    m.profile->SetIntProperty(EP::kProfileTypeKey, L::kNone, CPropertyManager::kSilent);
    EXPECT_FALSE(m.profile->EstimateValues(4));
    EXPECT_EQ(m.profile->GetFittingClassifications(), before + 1);
}

// --- Restoring, scaling, resetting -------------------------------------------------------------------

TEST(ProfileFittingPass, RestoreTakesOnlyValuesThatKnowWhereTheyStarted)
{
    profiletest::ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(3);
    V* param = profile->GetDefinitionPointAt(1)->GetParam();
    V* state = profile->GetDefinitionPointAt(1)->GetState();
    V* fixed = profile->GetDefinitionPointAt(2)->GetParam();
    param->SetDoubleProperty(V::kInitialValueKey, 12, CPropertyManager::kSilent);
    state->RemoveProperty(V::kInitialValueKey);
    fixed->SetDoubleProperty(V::kInitialValueKey, 5, CPropertyManager::kSilent);
    fixed->SetBoolProperty(V::kCanChangeKey, false, CPropertyManager::kSilent);
    param->SetDoubleProperty(V::kCurrentValueKey, 33, CPropertyManager::kSilent);
    state->SetDoubleProperty(V::kCurrentValueKey, 44, CPropertyManager::kSilent);

    EXPECT_TRUE(profile->RestorePointValues(true, false));
    EXPECT_DOUBLE_EQ(param->GetCurrentValue(), 12);
    EXPECT_DOUBLE_EQ(param->GetPutAsideValue(), 33);
    EXPECT_DOUBLE_EQ(state->GetCurrentValue(), 44);
    EXPECT_DOUBLE_EQ(fixed->GetCurrentValue(), 20);
    EXPECT_FALSE(profile->IsStateAwarePeakChoice());
    // Back to what was put aside.
    EXPECT_TRUE(profile->RestorePointValues(false, false));
    EXPECT_DOUBLE_EQ(param->GetCurrentValue(), 33);
    EXPECT_DOUBLE_EQ(state->GetCurrentValue(), 44);
}

TEST(ProfileFittingPass, ScalingMultipliesTheSpreadsAndAsksForAnAnalysis)
{
    profiletest::ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(3);
    profile->ScaleFittablePoints(2.0);
    for (qint32 i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(i)->GetSD()->GetCurrentValue(), 6.0);
    EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(1)->GetParam()->GetCurrentValue(), 10.0);
    EXPECT_EQ(tree.root.processor.delayed, (QStringList{"AnalyzeData();"}));
}

TEST(ProfileFittingPass, ResetParameterProfileRestoresAndAnalyses)
{
    FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 500);
    V* first = m.profile->GetDefinitionPointAt(0)->GetParam();
    const double initial = first->GetCurrentValue();
    first->SetDoubleProperty(V::kInitialValueKey, initial, CPropertyManager::kSilent);
    first->SetDoubleProperty(V::kCurrentValueKey, initial - 5, CPropertyManager::kSilent);
    const qint64 before = m.profile->GetFittingClassifications();
    CDataTransfer packet;
    CActionManager::FindAction(QStringLiteral("CZV_CellTypeParameter"), QStringLiteral("ResetParameterProfile"))
        ->handler(m.profile, &packet);
    ASSERT_NE(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_DOUBLE_EQ(first->GetCurrentValue(), initial);
    EXPECT_EQ(m.profile->GetFittingClassifications(), before + 1);
}

TEST(ProfileFittingPass, LinkedConstantPointsAreTiedAtEveryEvenPoint)
{
    profiletest::ProfileTree tree;
    EP* a = profiletest::ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("A")), QStringLiteral("CD4"));
    EP* b = profiletest::ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("B")), QStringLiteral("CD4"));
    EXPECT_TRUE(a->HasLinkedConstantPoints(b));  // both empty
    EXPECT_FALSE(a->HasLinkedConstantPoints(a));
    a->UpdateDragPointsForType(L::kConstant);
    b->UpdateDragPointsForType(L::kConstant);
    EXPECT_FALSE(a->HasLinkedConstantPoints(b));
    const auto tie = [&](qint32 point) {
        a->GetDefinitionPointAt(point)->GetParam()->SetRelation(b->GetDefinitionPointAt(point)->GetParam(), L::kEqualTo,
                                                                1, 0, true);
        a->GetDefinitionPointAt(point)->GetSD()->SetRelation(b->GetDefinitionPointAt(point)->GetSD(), L::kEqualTo, 1, 0,
                                                             true);
    };
    tie(0);
    EXPECT_TRUE(a->HasLinkedConstantPoints(b));
    EXPECT_TRUE(b->HasLinkedConstantPoints(a));
    b->UpdateDragPointsForType(L::kStepUp);
    EXPECT_FALSE(a->HasLinkedConstantPoints(b));
}
