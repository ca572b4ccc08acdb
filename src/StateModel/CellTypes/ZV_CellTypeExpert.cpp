// The cell type's expert analysis: pick the profile that should next take the type its peaks
// suggest (ExpertChoice.h), give it that type and fit it, undo a change that made the state
// frequencies fit worse, and go on until no candidate is left; then optimise the model and
// record the time spent.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "ActionSystem/CCommandProcessor.h"
#include "Information/CAllInformation.h"
#include "StateModel/CellTypes/ExpertChoice.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/Batch/BatchRequests.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CClock.h"
#include "Utilities/UserAbort.h"
#include "SmartSystem/CWidgetServices.h"

#include <QtCore/QCoreApplication>

#include <vector>

using zv::profilefit::BusySection;
using zv::profilefit::ShowStatus;

namespace {

// Above this reduced chi-square of the state frequencies the x-positions are estimated again.
constexpr double kRcsForXPositions = 1.5;
// A type change that raises the reduced chi-square by more than this is undone.
constexpr double kWorseRcs = 0.3;
// The analysis ends after more than this many fitted profiles at the latest.
constexpr qint32 kMostFittedProfiles = 20;
// The kept point set of a profile that the expert analysis uses.
constexpr qint32 kExpertPointSet = 1;

}  // namespace

qint32 CZV_CellType::GetExpertAttempts(const CZV_CellTypeParameter* profile) const
{
    return m_expertAttempts.value(profile, 0);
}

CZV_CellTypeParameter* CZV_CellType::SuggestNextProfile(qint32& chosenType, bool branchedPhase)
{
    QList<CZV_CellTypeParameter*> profiles;
    if (!CollectParameters(profiles, kCollectEnabled | (branchedPhase ? kCollectBranched : kCollectUnbranched), true))
        return nullptr;
    std::vector<zv::expert::Candidate> candidates;
    candidates.reserve(size_t(profiles.size()));
    for (CZV_CellTypeParameter* profile : std::as_const(profiles)) {
        zv::expert::Candidate c;
        c.profileType = profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey);
        c.suggestion = profile->GetProfileSuggestion();
        qint32 peak = 0;
        c.suggestedType = profile->ParseProfileTypeKeyword(c.suggestion, peak);
        c.choiceCount = qint32(profile->GetProfileChoices().size());
        c.separationScore = profile->GetTotalSeparationScore();
        c.lockFit = profile->GetBoolProperty(CZV_CellTypeParameter::kLockFitKey);
        c.branched = profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
        c.attempts = GetExpertAttempts(profile);
        candidates.push_back(c);
    }
    const zv::expert::Choice choice = zv::expert::SuggestNext(candidates, HasMatchedProgression());
    if (choice.index < 0)
        return nullptr;
    chosenType = choice.type;
    return profiles[choice.index];
}

bool CZV_CellType::RevertWorseProfileType(CZV_CellTypeParameter* profile, double rcsBefore)
{
    if (!profile || !(rcsBefore + kWorseRcs < GetDoubleProperty(kStateIndexRCSKey)))
        return false;
    ShowStatus(this, tr("Change to expression profile type made it worse.  Revert back to the previous parameter "
                        "profile state."));
    profile->RestorePointSet(kExpertPointSet);
    if (GetDoubleProperty(kStateIndexRCSKey) > kRcsForXPositions)
        EstimateXPositions();
    ++m_expertAttempts[profile];
    return true;
}

bool CZV_CellType::RunExpertAnalysis(bool autoStage, bool createGraphics)
{
    const qint64 started = CClock::Instance().MonotonicMs();
    CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    if (!list || !GetCommandProcessor())
        return true;
    const BusySection busy(this);
    m_expertAttempts.clear();

    bool result = false;
    bool finish = false;
    bool branchedPhase = false;
    qint32 fitted = 0;
    while (!IsUserAbortSet()) {
        qint32 type = 0;
        CZV_CellTypeParameter* profile = SuggestNextProfile(type, branchedPhase);
        if (!profile) {
            // The branched profiles come after all the others.
            if (!branchedPhase && fitted <= kMostFittedProfiles) {
                branchedPhase = true;
                continue;
            }
            finish = true;
            break;
        }
        ++m_expertAttempts[profile];
        list->OrganizeParameterGraphs(profile);
        ShowParameterProperties(profile);
        ShowStatus(this, tr("Choosing parameter (%1) profile type: ")
                                 .arg(QString::number(profile->GetTotalSeparationScore(), 'g')) +
                             profile->GetStringProperty(kUserNameKey) + QStringLiteral(":") + profile->GetName());

        const bool hadType = profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) != 0;
        double rcsBefore = 0.0;
        if (hadType) {
            profile->KeepPointSet(kExpertPointSet);
            rcsBefore = GetDoubleProperty(kStateIndexRCSKey);
        }
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, type, kNotifyAlways);
        if (HasMatchedProgression() && profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey)) {
            if (profile->RefineValuesAndSDs(true) || IsUserAbortSet()) {
                result = true;
                break;
            }
        }
        if (type != 0) {
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, kNotifyAlways);
            if (type > 1 && (profile->EstimateValues(2) || IsUserAbortSet())) {
                result = true;
                break;
            }
        } else {
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, kNotifyAlways);
        }
        if (IsUserAbortSet())
            break;
        if (GetDoubleProperty(kStateIndexRCSKey) > kRcsForXPositions) {
            ShowStatus(this, tr("Estimating all parameter x-positions to reduce the RCS."));
            EstimateXPositions();
        }
        if (hadType)
            RevertWorseProfileType(profile, rcsBefore);
        if (profile->GetBoolProperty(CZV_CellTypeParameter::kParameterPauseAndContinueKey)) {
            auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
            // Script lines held back while the analysis runs may run during the pause.
            const bool recursion = processor ? processor->SetAllowSubmitRecursion(true) : false;
            CWidgetServices::Pause({.parent = GetPageWidget(),
                                    .title = tr("Pause Analysis"),
                                    .message = tr("Check the fit of parameter: ") +
                                               profile->GetStringProperty(kUserNameKey) + QStringLiteral("\n") +
                                               tr("Press continue when ready or escape to abort the analysis."),
                                    .settings = GetAppInfo(),
                                    .seconds = profile->GetIntProperty(CZV_CellTypeParameter::kParameterPauseSecondsKey)});
            if (processor)
                processor->SetAllowSubmitRecursion(recursion);
        }
        if (IsUserAbortSet())
            break;
        if (++fitted > kMostFittedProfiles) {
            finish = true;
            break;
        }
    }

    if (finish && !IsUserAbortSet()) {
        ShowStatus(this, tr("Optimize the model..."));
        Submit(QStringLiteral("BestFitData();"));
        if (autoStage && !IsUserAbortSet())
            if (CZV_AllCellTypeZones* stages = GetAllCellTypeZones())
                stages->AutoCalculateStages();
        // The graphics go on the page, in this order; an abort between them ends the finish.
        if (createGraphics && !IsUserAbortSet()) {
            CreateProgressionPlot();
            if (!IsUserAbortSet())
                CreateHeatMap();
            if (!IsUserAbortSet()) {
                ShowStatus(this, tr("Creating the important 2P graphs..."));
                CreateImportantBivariates();
            }
            if (!IsUserAbortSet() && GetBoolProperty(kAutoStartAnimationKey))
                SetBoolProperty(kStartAnimationKey, true, kNotifyAlways);
        }
        if (!IsUserAbortSet()) {
            const double seconds = double(CClock::Instance().MonotonicMs() - started) / 1000.0;
            if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
                information->AddInformation(GetName() + QStringLiteral("_ExpertAnalysisTime"), seconds,
                                            QStringLiteral("General Analysis"),
                                            tr("Number of seconds spent in Expert Analysis."));
            // The batch's current file shows the analysis's results (the model's root is the
            // application's).
            const CSmartObject* cellTypes = GetParentObject();
            const CSmartObject* model = cellTypes ? cellTypes->GetParentObject() : nullptr;
            if (auto* list = dynamic_cast<CSmartObject*>(zv::batch::FindFileList(model ? model->GetParentObject() : nullptr)))
                list->ProcessMessage(this, zv::batch::kRefreshCurrentFileMessage, 0, nullptr);
            ShowParameterPanels(true);
        }
    }

    ShowStatus(this, tr("Done with expert mode..."));
    result = result || IsUserAbortSet();
    // A batch that started the analysis stops with it.
    if (result)
        Submit(QStringLiteral("ProcessBatchToolBarCommand(\"Stop\");"));
    return result;
}
