// The cell type's expert analysis on a real model (the pick, the fitting, the finish and the
// stop of a running batch), the undo of a type change that fitted worse, and the x-position
// estimation with its minimiser bounds.

#include "Analysis/CSmartMinimization.h"
#include "Information/CAllInformation.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ProfileFitFixture.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Document/BatchListStandIn.h"
#include "WidgetComponents/CContinueDialog.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <limits>

namespace {

using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;
using Answer = CScriptedPromptService::Answer;
using analysistest::AnalysisFixture;
using fittest::FitModel;
namespace L = zv::layouts;

const QString kStop = QStringLiteral("ProcessBatchToolBarCommand(\"Stop\");");
const QString kBestFit = QStringLiteral("BestFitData();");

// The texts the status bar showed.
struct StatusRecorder
{
    explicit StatusRecorder(QStatusBar& bar)
    {
        connection = QObject::connect(&bar, &QStatusBar::messageChanged, [this](const QString& text) {
            if (!text.isEmpty())
                messages << text;
        });
    }
    ~StatusRecorder() { QObject::disconnect(connection); }
    QStringList messages;
    QMetaObject::Connection connection;
};

// A StepUp profile whose fit has not been accepted yet: the model has no matched progression.
struct ExpertModel : FitModel
{
    ExpertModel() : FitModel(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 2000)
    {
        profile->SetBoolProperty(EP::kMatchStatusKey, false, CPropertyManager::kSilent);
        EXPECT_EQ(f.document->Analyze(), 0);
    }

    CDataTransfer RunExpert(const QVariantList& arguments)
    {
        CDataTransfer packet;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_CellType"), QStringLiteral("ExpertAnalysis"));
        EXPECT_NE(action, nullptr);
        if (action)
            action->handler(cellType, &packet);
        return packet;
    }
    const QStringList& Submitted() const { return f.tree.root->processor.submitted; }
    const CInformationUnit* TimeUnit() const
    {
        return f.tree.information->FindUnitInSection(QStringLiteral("General Analysis"),
                                                     QStringLiteral("Cells_ExpertAnalysisTime"));
    }
};

// Reads the minimiser's bounds and the States at every classification the model announces.
class CClassificationWatcher : public CCommonInterface
{
public:
    CClassificationWatcher(CZV_CellTypeMap* model) : m_model(model)
    {
        CIRegisterNotify(model, CZV_CellTypeMap::MODEL_NOTIFICATION);
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CZV_CellTypeMap::MODEL_NOTIFICATION) {
            if (code == CZV_CellTypeMap::kClassificationDone) {
                if (const CSmartMinimization* minimizer = zv::profilefit::MinimizerOf(m_model))
                    bounds.emplace_back(minimizer->GetLowerBound(), minimizer->GetUpperBound());
            }
            return true;
        }
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    std::vector<std::pair<double, double>> bounds;

private:
    CZV_CellTypeMap* m_model;
};

}  // namespace

TEST(CellTypeExpert, WithoutAMatchedProgressionOnlyStepsArePickedInListOrder)
{
    AnalysisFixture f({QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")});
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    EP* constant = AnalysisFixture::AddProfile(ct, QStringLiteral("FL1"), L::kConstant, {});
    EP* down = AnalysisFixture::AddProfile(ct, QStringLiteral("FL2"), L::kStepDown, {});
    EP* up = AnalysisFixture::AddProfile(ct, QStringLiteral("FL3"), L::kStepUp, {});
    for (EP* profile : {constant, down, up})
        profile->SetBoolProperty(EP::kMatchStatusKey, false, CPropertyManager::kSilent);
    qint32 type = -1;
    EXPECT_EQ(ct->SuggestNextProfile(type, false), down);
    EXPECT_EQ(type, L::kStepDown);

    down->SetBoolProperty(EP::kEnableParameterKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(ct->SuggestNextProfile(type, false), up);
    EXPECT_EQ(type, L::kStepUp);

    // Branched profiles wait for their own phase.
    up->SetBoolProperty(EP::kBranchedKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(ct->SuggestNextProfile(type, false), nullptr);
    EXPECT_EQ(ct->SuggestNextProfile(type, true), up);
}

TEST(CellTypeExpert, FinishOptimisesRecordsTheTimeAndTakesTheWordsInAnyCase)
{
    struct Case { QVariantList arguments; bool animation; bool stages; };
    const Case cases[] = {
        {{QStringLiteral("autostage"), QStringLiteral("creategraphics")}, true, true},
        {{QStringLiteral("AutoStage"), QStringLiteral("CreateGraphics")}, true, true},
        {{QStringLiteral("AutoStage"), QStringLiteral("Graphics")}, false, true},
        {{QStringLiteral("Stage"), QStringLiteral("CreateGraphics")}, true, false},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[0].toString().toStdString() + " " +
                                                  c.arguments[1].toString().toStdString()
                                            : std::string("(none)"));
        ExpertModel m;
        doctest::CBatchListStandIn* batch = doctest::CBatchListStandIn::AddTo(m.f.tree.root.get());
        m.cellType->SetBoolProperty(CT::kAutoStartAnimationKey, true, CPropertyManager::kSilent);
        StatusRecorder status(m.f.tree.statusBar);
        CDataTransfer packet = m.RunExpert(c.arguments);
        ASSERT_NE(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
        EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
        EXPECT_TRUE(m.Submitted().contains(kBestFit));
        EXPECT_FALSE(m.Submitted().contains(kStop));
        EXPECT_NE(m.TimeUnit(), nullptr);
        EXPECT_EQ(m.cellType->GetBoolProperty(CT::kStartAnimationKey), c.animation);
        m.cellType->SetBoolProperty(CT::kStartAnimationKey, false, CPropertyManager::kNotifyAlways);

        // The StepUp profile was picked, typed and fitted.
        EXPECT_GE(m.cellType->GetExpertAttempts(m.profile), 1);
        EXPECT_EQ(m.profile->GetIntProperty(EP::kProfileTypeKey), L::kStepUp);
        EXPECT_TRUE(m.profile->GetBoolProperty(EP::kMatchStatusKey));
        EXPECT_TRUE(status.messages.contains(QStringLiteral("Optimize the model...")));
        // "AutoStage" lets the stage list calculate the stages from the fitted profiles.
        EXPECT_EQ(status.messages.filter(QStringLiteral("Auto Calculating Stages for ")).size(), c.stages ? 1 : 0);
        // The batch's current file takes the values of the finished analysis.
        EXPECT_GE(batch->refreshes, 1);
        ASSERT_FALSE(status.messages.isEmpty());
        EXPECT_EQ(status.messages.last(), QStringLiteral("Done with expert mode..."));
    }
}

TEST(CellTypeExpert, PauseAfterAProfileContinuesOrAbortsTheAnalysis)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        ExpertModel m;
        m.profile->SetBoolProperty(EP::kParameterPauseAndContinueKey, true, CPropertyManager::kSilent);
        m.profile->SetIntProperty(EP::kParameterPauseSecondsKey, -1, CPropertyManager::kSilent);
        QString text;
        for (qint32 i = 0; i < 3; ++i)
            m.f.prompts->Expect(Answer::Dialog([cancel, &text](QDialog* dialog) {
                                    auto* pause = dynamic_cast<CContinueDialog*>(dialog);
                                    if (pause && text.isEmpty())
                                        text = dialog->findChild<QLabel*>()->text();
                                    if (pause)
                                        (cancel ? pause->CancelButton() : pause->ContinueButton())->click();
                                    return 0;
                                }).ForTitle(QStringLiteral("Pause Analysis")));
        CDataTransfer packet = m.RunExpert({});
        EXPECT_EQ(text, QStringLiteral("Check the fit of parameter: FL1\nPress continue when ready or escape to abort "
                                       "the analysis."));
        EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toBool(), !cancel);
        EXPECT_EQ(m.Submitted().contains(kStop), cancel);
        EXPECT_EQ(m.Submitted().contains(kBestFit), !cancel);
        EXPECT_EQ(m.TimeUnit() != nullptr, !cancel);
        // The abort ends the analysis at the first pause.
        if (cancel) {
            EXPECT_EQ(m.f.prompts->PendingAnswers(), 2);
        }
        m.f.prompts->ClearAnswers();
    }
}

TEST(CellTypeExpert, ATypeChangeThatFitsWorseIsUndoneFromTheKeptPointSet)
{
    struct Case { double rcsBefore; double rcsAfter; bool reverted; };
    for (const Case& c : {Case{1.0, 1.25, false}, Case{1.0, 1.4, true}, Case{0.2, 0.45, false}, Case{0.2, 0.55, true}}) {
        SCOPED_TRACE(c.rcsAfter);
        FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 500);
        const double param = m.Param(2);
        m.profile->KeepPointSet(1);
        m.profile->SetIntProperty(EP::kProfileTypeKey, L::kStepDown, CPropertyManager::kSilent);
        m.Value(2, "Param")->SetDoubleProperty(CZV_Value::kCurrentValueKey, param + 11.0, CPropertyManager::kSilent);
        m.cellType->SetDoubleProperty(CT::kStateIndexRCSKey, c.rcsAfter, CPropertyManager::kSilent);

        EXPECT_EQ(m.cellType->RevertWorseProfileType(m.profile, c.rcsBefore), c.reverted);
        EXPECT_EQ(m.profile->GetIntProperty(EP::kProfileTypeKey), c.reverted ? L::kStepUp : L::kStepDown);
        EXPECT_DOUBLE_EQ(m.Param(2), c.reverted ? param : param + 11.0);
        EXPECT_EQ(m.cellType->GetExpertAttempts(m.profile), c.reverted ? 1 : 0);
    }
}

TEST(CellTypeExpert, XPositionsMoveWithinTheAxisAndNotWhileStatesAreLocked)
{
    struct Case { double range; bool locked; };
    for (const Case& c : {Case{100.0, false}, Case{50.0, false}, Case{100.0, true}}) {
        SCOPED_TRACE(c.range);
        SCOPED_TRACE(c.locked);
        FitModel m(L::kStepUp, {{0.4, 30.0}, {0.6, 70.0}}, 1000);
        m.cellType->SetDoubleProperty(CT::kStateDynamicRangeKey, c.range, CPropertyManager::kNotifyAlways);
        for (qint32 i : {1, 2})
            m.Value(i, "State")->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
        m.f.document->SetBoolProperty(CZV_CellTypeMap::kLockStateIndexFittingKey, c.locked, CPropertyManager::kSilent);
        const std::vector<double> before = m.States();
        StatusRecorder status(m.f.tree.statusBar);
        CClassificationWatcher watcher(m.f.document);

        m.cellType->EstimateXPositions();
        const bool shown = status.messages.contains(QStringLiteral("Estimating All X-Positions For Cells."));
        EXPECT_EQ(shown, !c.locked);
        if (c.locked) {
            EXPECT_EQ(m.States(), before);
            EXPECT_TRUE(watcher.bounds.empty());
            continue;
        }
        // The minimiser classified the events with the States held inside the axis.
        qint32 bounded = 0;
        for (const auto& [low, high] : watcher.bounds) {
            if (low == 0.01 * c.range && high == 0.99 * c.range)
                ++bounded;
        }
        EXPECT_GT(bounded, 0);
        EXPECT_NE(m.States(), before);
        const CSmartMinimization* minimizer = zv::profilefit::MinimizerOf(m.f.document);
        ASSERT_NE(minimizer, nullptr);
        EXPECT_EQ(minimizer->GetLowerBound(), -std::numeric_limits<double>::max());
        EXPECT_EQ(minimizer->GetUpperBound(), std::numeric_limits<double>::max());
    }
}
