// The model document's best fit: the fitted values of the control definition points of every
// enabled, matched expression profile move at once so that OverallDegreeOfUniformity becomes as
// small as possible.  The document fills its minimiser with the values, the objective and the
// evaluation (its ExecuteModel) and lets it run between an initialisation and a finish.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "Analysis/CSmartMinimization.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/AutomaticFitting.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QStatusBar>

namespace {

using Profile = CZV_CellTypeParameter;

// Value selections of the collection (bits of CollectFittablePoints).
constexpr qint32 kMatchedStatesAndParams =
    Profile::kFitEnabled | Profile::kFitMatched | Profile::kFitParam | Profile::kFitState;
constexpr qint32 kFittedValues = kMatchedStatesAndParams | Profile::kFitFitted | Profile::kFitAsymmetry |
                                 Profile::kFitFlatten | Profile::kFitResponderFraction | Profile::kFitSplice1 |
                                 Profile::kFitSplice2;
constexpr qint32 kFittedValuesWithSDs = kFittedValues | Profile::kFitSD;
static_assert(kMatchedStatesAndParams == 0x1026 && kFittedValues == 0x1FA7 && kFittedValuesWithSDs == 0x1FAF);

constexpr qint32 kBestFitData = 3;
constexpr qint32 kNoValuesSeconds = 20;

qint64 Register(const char* name, qint32 position, const char* help, ActionHandler handler)
{
    return CActionManager::RegisterAction(QString::fromLatin1(CZV_CellTypeMap::s_className), QString::fromLatin1(name),
                                          CRegisterAction::USER, CZV_CellTypeMap::CommandIdAt(position),
                                          QCoreApplication::translate("CZV_CellTypeMap", help), handler, QString());
}

[[maybe_unused]] const qint64 kRegistered =
    Register("BestFitData", kBestFitData, "Performs a best fit on the data.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, DoBestFitData));

}  // namespace

CSmartMinimization* CZV_CellTypeMap::GetSmartMinimization() const
{
    return dynamic_cast<CSmartMinimization*>(GetChild(QStringLiteral("SmartMinimization")));
}

const QList<CZV_Value*>& CZV_CellTypeMap::CollectFitValues(bool byProjection, bool skipConstant)
{
    m_fitValues.clear();
    QList<CZV_CellType*> ordered;
    if (CZV_AllCellTypes* list = GetAllCellTypes())
        list->CollectEnabledCellTypesInOrder(ordered);
    for (CZV_CellType* cellType : ordered) {
        const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
        if (!profiles)
            continue;
        for (CDumbObject* child : profiles->GetChildren()) {
            const auto* profile = dynamic_cast<const Profile*>(child);
            if (!profile)
                continue;
            const bool projection = profile->GetBoolProperty(Profile::kFitProjectionKey);
            if (skipConstant && !projection &&
                profile->GetIntProperty(Profile::kProfileTypeKey) == zv::layouts::kConstant)
                continue;
            const qint32 bits =
                !byProjection ? kMatchedStatesAndParams : projection ? kFittedValuesWithSDs : kFittedValues;
            profile->CollectFittablePoints(m_fitValues, bits, true);
        }
    }
    return m_fitValues;
}

bool CZV_CellTypeMap::PrepareBestFit(bool showMessage)
{
    CSmartMinimization* minimizer = GetSmartMinimization();
    if (!minimizer)
        return false;
    minimizer->ClearParameters();
    MarkProfileValuesChanged();
    CollectFitValues(true, true);
    if (m_fitValues.isEmpty()) {
        if (showMessage)
            CPromptService::TimedDialog(tr("Warning"),
                                        tr("There are no values to fit.  Most likely issue is that the model only has "
                                           "constant expression profiles.  Use Auto Analysis instead of Optimize Model."),
                                        kNoValuesSeconds, GetMainWindow());
        return false;
    }
    for (CZV_Value* value : m_fitValues)
        minimizer->AddParameter(CZV_Value::kCurrentValueKey, value);
    minimizer->SetResponse(kOverallDegreeOfUniformityKey, this);
    minimizer->SetCallback(this, ZV_ACTION_HANDLER(CZV_CellTypeMap, DoExecuteModel));
    minimizer->SetProgressParent(GetStatusBar());
    return true;
}

bool CZV_CellTypeMap::RunBestFit(bool showMessage)
{
    // Inside an automatic analysis the graphs stay in the display it chose.
    const auto notifyGraphs = [this](qint32 code) {
        if (!m_flags.running)
            NotifyModelChange(code, nullptr);
    };
    const zv::autofit::PassOutcome outcome =
        zv::autofit::RepeatWhileImproving(GetBoolProperty(kMaximumAccuracyKey), [&]() -> std::optional<double> {
            if (!PrepareBestFit(showMessage) || InitializeAnalysis() != 0)
                return std::nullopt;
            notifyGraphs(kEnterLightDisplay);
            GetSmartMinimization()->Minimize();
            notifyGraphs(kLeaveLightDisplay);
            FinishAnalysis();
            notifyGraphs(kRefreshGraphs);
            return GetDoubleProperty(kOverallDegreeOfUniformityKey);
        });
    return outcome.completed;
}

void CZV_CellTypeMap::DoBestFitData(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    const bool showMessage = argument && !argument->isNull() && argument->toBool();
    packet->SetArg(CDataTransfer::ReturnName(), RunBestFit(showMessage));
}
