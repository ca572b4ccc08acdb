// The cell type's automatic fitting step: one pass over the expression profiles of one kind,
// each fitted by its own fitting passes, with the pauses that let the user watch the fit,
// skip the remaining pauses of the cell type or stop the whole automatic analysis.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "ActionSystem/CCommandProcessor.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/UserAbort.h"
#include "SmartSystem/CWidgetServices.h"

namespace {

using Profile = CZV_CellTypeParameter;

// The code of the model's notification that makes the graphs enter, leave and refresh their
// light optimisation display.
constexpr qint32 kEnterLightDisplay = 4104;
constexpr qint32 kLeaveLightDisplay = 4105;
constexpr qint32 kRefreshGraphs = 4096;
// A StateIndexRCS above this asks for the state positions to be estimated again.
constexpr double kStateFitLimit = 1.5;

void NotifyModel(CZV_CellTypeMap* model, qint32 code)
{
    if (model)
        model->NotifyModelChange(code, nullptr);
}

// What one pass reads once: the main window and its step review.
struct PassSetting
{
    QWidget* window = nullptr;
    bool review = false;
};

// One pause of the pass, before (or after) the profile is fitted.  The graphs leave their light
// display and refresh for it and enter it again afterwards; script lines submitted from the
// window meanwhile may run.  skip takes the check box, aborted the user-abort flag.
void Pause(CZV_CellType* cellType, CZV_CellTypeMap* model, Profile* profile, const PassSetting& setting, bool before,
           bool& skip, bool& aborted)
{
    NotifyModel(model, kLeaveLightDisplay);
    NotifyModel(model, kRefreshGraphs);
    const bool profilePause = profile->GetBoolProperty(Profile::kParameterPauseAndContinueKey);
    const bool cellTypePause = cellType->GetBoolProperty(CZV_CellType::kCellTypePauseAndContinueKey);
    // Only a profile's own pause counts down.
    const qint32 seconds = setting.review || (cellTypePause && !profilePause)
                               ? -1
                               : profile->GetIntProperty(Profile::kParameterPauseSecondsKey);
    auto* processor = dynamic_cast<CCommandProcessor*>(cellType->GetCommandProcessor());
    const bool recursion = processor ? processor->SetAllowSubmitRecursion(true) : false;

    const QString profileName = profile->GetStringProperty(CDumbObject::kUserNameKey);
    const QString text = before ? CZV_CellType::tr("Ready to analyze ") + profileName + QStringLiteral("...\n\n")
                                : CZV_CellType::tr("Done analyzing ") + profileName + QStringLiteral(".\n\n") +
                                      CZV_CellType::tr("Continue when ready, or Cancel to stop auto analysis.");
    skip = CWidgetServices::Pause({.parent = setting.window,
                                   .title = CZV_CellType::tr("Pause Auto Analysis - ") +
                                            cellType->GetStringProperty(CDumbObject::kUserNameKey),
                                   .message = text,
                                   .settings = cellType->GetAppInfo(),
                                   .checkBoxText = CZV_CellType::tr("Skip to next cell type"),
                                   .seconds = seconds});
    aborted = IsUserAbortSet();

    if (processor)
        processor->SetAllowSubmitRecursion(recursion);
    NotifyModel(model, kEnterLightDisplay);
}

}  // namespace

bool CZV_CellType::IsTakenByFittingPass(const CZV_CellTypeParameter* profile, qint32 kind, bool branched,
                                        bool forEnrichment)
{
    if (!profile)
        return false;
    const qint32 type = profile->GetIntProperty(Profile::kProfileTypeKey);
    bool kindMatches = false;
    if (kind == kEveryProfileKind)
        kindMatches = type >= zv::layouts::kConstant;
    else if (kind == zv::layouts::kStepUp)
        kindMatches = type == zv::layouts::kStepUp || type == zv::layouts::kStepDown;
    else
        kindMatches = kind != zv::layouts::kStepDown && type == kind;
    if (!kindMatches || profile->GetBoolProperty(Profile::kBranchedKey) != branched ||
        !profile->GetBoolProperty(Profile::kEnableParameterKey) ||
        profile->GetBoolProperty(Profile::kDisableParameterOverrideKey))
        return false;
    if ((kind == kEveryProfileKind || kind == zv::layouts::kConstant) && type == zv::layouts::kConstant &&
        profile->GetBoolProperty(Profile::kUseForEnrichingKey) != forEnrichment)
        return false;
    return true;
}

bool CZV_CellType::WantsStatePositionEstimate(double stateIndexRCS, qint32 profileType, bool hasFittedStates)
{
    return stateIndexRCS > kStateFitLimit && profileType > zv::layouts::kConstant && hasFittedStates;
}

qint32 CZV_CellType::AutoFitParameters(qint32 kind, bool& aborted, bool branched, bool forEnrichment)
{
    aborted = false;
    PassSetting setting;
    setting.window = GetMainWindow();
    // The main window publishes its step-review switch, which the page layer reads.
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        setting.review = layer->IsStepReview(setting.window);
    if (setting.review)
        Submit(QStringLiteral("ActivateTab(\"CellTypes\");"), false);

    CZV_AllCellTypeParameters* profiles = GetAllCellTypeParameters();
    if (!profiles)
        return 0;
    CZV_CellTypeMap* model = GetModelDocument();
    const auto stopped = [&aborted] { return aborted || IsUserAbortSet(); };

    qint32 count = 0;
    bool skip = false;
    // The list is walked by position: a fit may lay out points, never add or remove profiles.
    for (qint32 i = 0; i < profiles->GetChildCount(); ++i) {
        auto* profile = dynamic_cast<Profile*>(profiles->GetChildAt(i));
        if (!IsTakenByFittingPass(profile, kind, branched, forEnrichment))
            continue;
        ++count;
        const auto pauses = [&] {
            return !skip && (setting.review || profile->GetBoolProperty(Profile::kParameterPauseAndContinueKey) ||
                             GetBoolProperty(kCellTypePauseAndContinueKey));
        };
        if (pauses()) {
            // The user sees the profile's data and its place among the graphs before it moves.
            profile->AutoChooseProfileType();
            profiles->OrganizeParameterGraphs(profile);
            Pause(this, model, profile, setting, true, skip, aborted);
        }
        if (stopped())
            break;
        aborted = profile->FitProfile(true);
        if (stopped())
            break;
        if (WantsStatePositionEstimate(GetDoubleProperty(kStateIndexRCSKey),
                                       profile->GetIntProperty(Profile::kProfileTypeKey),
                                       profile->HasFittedStateValues())) {
            EstimateXPositions();
            if (stopped())
                break;
        }
        if (pauses())
            Pause(this, model, profile, setting, false, skip, aborted);
        if (stopped())
            break;
    }
    return count;
}
