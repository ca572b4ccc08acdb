// The model document's automatic analyses: of the whole model (AutoAnalyzeData) and of the
// active cell type (CTAutoAnalysis), with the performance step that closes the first.  Both run
// on the GUI thread from start to end; the event loop turns only at the points below and inside
// the cell types' fitting steps, whose pause dialogs may submit script lines meanwhile.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Information/CAllInformation.h"
#include "InformationSystem/CAllInfoEquations.h"
#include "InformationSystem/CInfoEquationManager.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/AnalysisPanel.h"
#include "StateModel/Document/AutomaticFitting.h"
#include "StateModel/Document/ModelPerformanceTable.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "Utilities/CClock.h"
#include "Utilities/CPromptService.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QCoreApplication>

namespace {

using Map = CZV_CellTypeMap;
using Profile = CZV_CellTypeParameter;

enum CommandPosition : qint32 {
    kAutoAnalyzeData = 1,
    kCTAutoAnalysis = 5,
};

// The application's message that refreshes the main window's command states.
constexpr qint64 kRefreshBusyState = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 3;
// ClassificationType values.
constexpr qint32 kCompetitive = 0;
constexpr qint32 kSelective = 1;
constexpr qint32 kNonCompetitive = 2;
// AutoAnalysisMode 1: each cell type is fitted alone.
constexpr qint32 kIndependent = 1;
// The branch kinds every cell type is tried with.
constexpr qint32 kFirstBranchKind = 2;
constexpr qint32 kLastBranchKind = 32;
// MinLinearOption "User Defined".
constexpr qint32 kUserDefinedMinimum = 2;

const QString kGeneralAnalysis = QStringLiteral("General Analysis");

qint64 Register(const char* name, qint32 position, const char* help, ActionHandler handler)
{
    return CActionManager::RegisterAction(QString::fromLatin1(Map::s_className), QString::fromLatin1(name),
                                          CRegisterAction::USER, Map::CommandIdAt(position),
                                          QCoreApplication::translate("CZV_CellTypeMap", help), handler, QString());
}

[[maybe_unused]] const qint64 kRegistered[] = {
    Register("AutoAnalyzeData", kAutoAnalyzeData, "Automatically analyze the data.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, RunAutoAnalysis)),
    Register("CTAutoAnalysis", kCTAutoAnalysis, "Perform an auto analysis on the currently active cell type.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, AutoAnalyzeActiveCellType)),
};

qint32 ClassificationTypeOf(const CZV_CellType* cellType)
{
    return cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey);
}

// The automatic analyses change enable states for the partners only: the cell type's own
// reactions (a re-analysis) would run in the middle of the fitting.
void SetEnabled(CZV_CellType* cellType, bool enabled)
{
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, enabled, CPropertyManager::kNotifyPartnersOnly);
}

// The index of the main window's current cell-type tab; -1 without the tabs or the page layer.
qint32 CurrentCellTypeTab(QWidget* window)
{
    const CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    if (!layer || !window || !layer->HasCellTypeTabs(window))
        return -1;
    QWidget* page = layer->CurrentTabPage(window);
    return page ? layer->IndexOfTab(window, page) : -1;
}

}  // namespace

// --- Shared steps ---------------------------------------------------------------------------------

QList<CZV_CellTypeMap::KeptCellTypeState> CZV_CellTypeMap::KeepCellTypeStates(const QList<CZV_CellType*>& cellTypes) const
{
    QList<KeptCellTypeState> kept;
    for (CZV_CellType* cellType : cellTypes) {
        KeptCellTypeState state;
        state.cellType = ObjectAddress(cellType);
        state.enabled = cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey);
        state.classificationType = ClassificationTypeOf(cellType);
        kept.append(state);
    }
    return kept;
}

void CZV_CellTypeMap::RestoreCellTypeStates(const QList<KeptCellTypeState>& kept)
{
    for (const KeptCellTypeState& state : kept) {
        auto* cellType = ::FindLiveObject<CZV_CellType>(state.cellType);
        if (!cellType)
            continue;
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, state.classificationType, kNotifyPartnersOnly);
        SetEnabled(cellType, state.enabled);
    }
}

void CZV_CellTypeMap::EnrichAfterSelectionFit(bool live, const QString& liveText)
{
    if (live) {
        ShowStatusText(liveText);
        EnrichPacket();
    } else {
        EnrichBuffer();
    }
}

bool CZV_CellTypeMap::FitProgressionsAndBranches(CZV_CellType* cellType, bool& stop)
{
    ShowStatusText(tr("Fitting progression parameters for ") + cellType->GetStringProperty(kUserNameKey));
    cellType->AutoFitParameters(CZV_CellType::kEveryProfileKind, stop, false, false);
    if (stop || IsUserAbortSet())
        return false;
    ShowStatusText(tr("Analyzing branched progressions..."));
    for (qint32 kind = kFirstBranchKind; kind <= kLastBranchKind; ++kind) {
        cellType->AutoFitParameters(kind, stop, true, false);
        if (stop || IsUserAbortSet())
            return false;
    }
    return true;
}

QObject* CZV_CellTypeMap::GetAutoAbortBox() const
{
    return m_autoAbortBox;
}

void CZV_CellTypeMap::StepAnalysisPanel(qint32 step, const QVariant& value)
{
    auto* window = dynamic_cast<CSmartObject*>(GetMainWindowObject());
    if (!window)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Value"), value);
    window->ProcessMessage(this, zv::modeldoc::kAnalysisPanelMessage, step, &packet);
}

// --- The automatic analysis of the model ----------------------------------------------------------

void CZV_CellTypeMap::RunAutoAnalysis(CDataTransfer* packet)
{
    if (m_flags.running)
        return;
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    CSmartObject* methods = GetProjectManager();
    if (!information || !methods)
        return;

    // 1. Start.
    m_flags.running = true;
    m_flags.automaticWork = false;
    SetBoolProperty(kDiagnosticModeKey, false, kNotifyWhenKeyNotifies);
    SendMessage(kRefreshBusyState, 0, nullptr);
    const qint64 started = CClock::Instance().MonotonicMs();
    NotifyModelChange(kEnterLightDisplay, nullptr);
    SetStringProperty(kAutoAnalyzedDateAndTimeKey, CClock::Instance().Now().toString(DateStampFormat()),
                      kNotifyWhenKeyNotifies);
    m_problems.clear();

    // 2. A first analysis of the model as it stands.
    StepAnalysisPanel(zv::modeldoc::kPanelShow);
    QCoreApplication::processEvents();
    Analyze();
    QCoreApplication::processEvents();
    const qint32 shownTab = CurrentCellTypeTab(GetMainWindow());

    CZV_AllCellTypes* list = GetAllCellTypes();
    QList<CZV_CellType*> enabled;
    if (list)
        list->CollectEnabledCellTypesInOrder(enabled);
    const QList<KeptCellTypeState> kept = KeepCellTypeStates(enabled);
    const bool live = list && list->AnyMeasurementLive();
    CListModeEngine* engine = GetListModeEngine();
    const bool heldBefore = engine && engine->GetHoldReprocessing();
    const auto aborted = [] { return IsUserAbortSet(); };
    const auto showTab = [&](CZV_CellType* cellType) { ShowCellTypeTab(list->IndexOfChild(cellType)); };
    const auto userName = [](const CZV_CellType* cellType) { return cellType->GetStringProperty(kUserNameKey); };
    bool stop = false;
    QList<CZV_CellType*> selection;

    // The measurements the model requires that the file lacks: the file is not analysed.
    QStringList missing;
    // 3 .. 8. The fitting; returns where it stops.
    [&] {
        // 3. What the fitting needs.
        CSmartListMode* current = GetCurrentPacket();
        if (!list || !list->CheckRequiredMeasurements(true) || !current || current->GetUsedRows() < 1) {
            if (list)
                missing = list->MissingRequiredMeasurements();
            // The check records nothing when the packet names no file; the file's row still
            // shows what is missing.
            if (!missing.isEmpty())
                list->CheckRequiredMeasurements(false);
            SetUserAbort();
        }
        if (aborted())
            return;

        // 4. Every cell type waits; the selection markers of the Selective ones enrich.
        CAllCommonParameters* database = GetParameterDatabase();
        for (CZV_CellType* cellType : enabled) {
            SetEnabled(cellType, false);
            if (ClassificationTypeOf(cellType) != kSelective)
                continue;
            selection.append(cellType);
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, kCompetitive, kNotifyPartnersOnly);
            CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
            for (CDumbObject* child : profiles ? profiles->GetChildren() : QList<CDumbObject*>()) {
                auto* profile = dynamic_cast<Profile*>(child);
                if (!profile || profile->GetIntProperty(Profile::kProfileTypeKey) != zv::layouts::kConstant ||
                    !profile->GetBoolProperty(Profile::kUseForClassifyingKey))
                    continue;
                profile->SetBoolProperty(Profile::kUseForEnrichingKey, true, kNotifyWhenKeyNotifies);
                const CCommonParameter* entry = database ? profile->FindDatabaseParameter(false) : nullptr;
                if (CSmartTransform* transform = entry ? entry->GetNewLinearTransform() : nullptr) {
                    transform->SetBoolProperty(CSmartTransform::kAutoBKey, false, kNotifyWhenKeyNotifies);
                    transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, kUserDefinedMinimum,
                                              kNotifyWhenKeyNotifies);
                }
            }
        }

        // 5. The selection markers.
        bool fitted = false;
        const auto fitSelection = [&](CZV_CellType* cellType, const QString& text) {
            showTab(cellType);
            ShowStatusText(text + userName(cellType));
            SetEnabled(cellType, true);
            cellType->SetMatchStatusOfAll(false, false);
            fitted = cellType->AutoFitParameters(zv::layouts::kConstant, stop, false, true) > 0 || fitted;
        };
        if (!selection.isEmpty()) {
            // Each is fitted with the earlier ones present.
            for (CZV_CellType* cellType : selection)
                fitSelection(cellType, tr("Fitting the selection parameters for "));
            if (fitted)
                EnrichAfterSelectionFit(live, tr("Enriching selection cell types..."));
            for (CZV_CellType* cellType : selection) {
                cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, kSelective, kNotifyPartnersOnly);
                SetEnabled(cellType, false);
            }
            if (stop)
                return;
        } else {
            for (CZV_CellType* cellType : enabled) {
                fitSelection(cellType, tr("Fitting selection parameters for "));
                if (aborted() || stop)
                    return;
            }
            if (fitted)
                EnrichAfterSelectionFit(live, tr("Enriching all cell types..."));
        }

        // 6. The progressions are fitted one cell type at a time.
        if (aborted())
            return;
        for (CZV_CellType* cellType : enabled)
            if (ClassificationTypeOf(cellType) == kCompetitive)
                SetEnabled(cellType, false);
        if (engine)
            engine->SetHoldReprocessing(true);
        m_flags.updateInformation = false;

        // 7. Progressions and branches.
        const bool independent = GetIntProperty(kAutoAnalysisModeKey) == kIndependent;
        const qint32 count = qint32(enabled.size());
        if (count > 1)
            StepAnalysisPanel(zv::modeldoc::kPanelRange, count);
        for (qint32 j = 0; j < count; ++j) {
            CZV_CellType* cellType = enabled[j];
            if (ClassificationTypeOf(cellType) == kSelective)
                continue;
            StepAnalysisPanel(zv::modeldoc::kPanelText, tr("Analyzing: ") + userName(cellType));
            if (count > 1)
                StepAnalysisPanel(zv::modeldoc::kPanelPosition, j + 1);
            SetEnabled(cellType, true);
            const bool pauses = cellType->GetBoolProperty(CZV_CellType::kCellTypePauseAndContinueKey);
            // The graphs show their full display during the cell type's pauses.
            if (pauses)
                NotifyModelChange(kLeaveLightDisplay, nullptr);
            showTab(cellType);
            if (!FitProgressionsAndBranches(cellType, stop))
                return;
            if (pauses)
                NotifyModelChange(kEnterLightDisplay, nullptr);
            if (independent && ClassificationTypeOf(cellType) == kCompetitive)
                SetEnabled(cellType, false);
        }
        ShowStatusText(tr("Done analyzing branched progressions."));
        if (independent) {
            for (CZV_CellType* cellType : enabled)
                if (ClassificationTypeOf(cellType) != kSelective)
                    SetEnabled(cellType, true);
        }
        if (shownTab >= 0)
            ShowCellTypeTab(shownTab);

        // 8. The whole model, when asked.
        if (!stop && !aborted() && GetBoolProperty(kAutoAnalysisOptimizeModelKey)) {
            ShowStatusText(tr("Final fitting..."));
            RunBestFit(false);
        }
    }();

    // 9. Closing, whichever way the fitting ended: every listed cell type is as it was.
    stop = stop || aborted();
    RestoreCellTypeStates(kept);
    if (engine)
        engine->SetHoldReprocessing(heldBefore);
    m_flags.updateInformation = true;
    m_flags.automaticWork = true;
    NotifyModelChange(kLeaveLightDisplay, nullptr);
    m_flags.quiet = false;
    SetBoolProperty(kDiagnosticModeKey, true, kNotifyWhenKeyNotifies);

    // 10. The diagnostic analyses and the record of the run.
    if (!stop) {
        Analyze();
        ComputeModelPerformance();
        information->AddInformation(QStringLiteral("AutoAnalysisTime"),
                                    double(CClock::Instance().MonotonicMs() - started) / 1000.0, kGeneralAnalysis,
                                    tr("Number of seconds spent in Auto Analysis."));
        SetStringProperty(kCurrentMethodNameKey, methods->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey),
                          kNotifyWhenKeyNotifies);
        information->AddPropertyInformation(this, kCurrentMethodNameKey, kGeneralAnalysis,
                                            QStringLiteral("%1 Name").arg(QStringLiteral("Project")));
        SetStringProperty(kAutoAnalyzedTemplateNameKey,
                          GetStringProperty(kTemplateNameKey) + QStringLiteral(" (") +
                              GetStringProperty(kTemplateVersionDateStampKey) + QStringLiteral(")"),
                          kNotifyWhenKeyNotifies);
        information->AddPropertyInformation(this, kAutoAnalyzedTemplateNameKey, kGeneralAnalysis,
                                            QStringLiteral("Template Name"));
        SetStringProperty(kAutoAnalyzedDateAndTimeKey, CClock::Instance().Now().toString(DateStampFormat()),
                          kNotifyWhenKeyNotifies);
        information->AddPropertyInformation(this, kAutoAnalyzedDateAndTimeKey, kGeneralAnalysis,
                                            QStringLiteral("Date and Time"));
        information->AddInformation(QStringLiteral("Problem EPs"), m_problems.join(QLatin1Char('\n')),
                                    kGeneralAnalysis, tr("EPs that weren't able to properly estimate their CDPs."));
        if (auto* manager = dynamic_cast<CInfoEquationManager*>(GetInfoEquationManager()))
            if (CAllInfoEquations* equations = manager->GetAllInfoEquations())
                equations->alertsDue = true;
        SetBoolProperty(kEnableZoneStatsKey, true, kNotifyWhenKeyNotifies);
        Analyze();
        RefreshBatchCurrentFile();
        NotifyModelChange(kAutoAnalysisEnded, nullptr);
        ShowStatusText(tr("Finished Auto Analysis."));
    } else {
        ShowStatusText(tr("Stopped"));
    }

    // 11. End.
    StepAnalysisPanel(zv::modeldoc::kPanelHide);
    QCoreApplication::processEvents();
    m_flags.running = false;
    NotifyModelChange(kRefreshGraphs, nullptr);
    packet->SetArg(CDataTransfer::ReturnName(), true);
    // The line fails with the reason, so that a batch marks the file as not analysed and says why.
    if (!missing.isEmpty()) {
        const QString reason = CZV_AllCellTypes::MissingMeasurementsText(missing);
        ShowStatusText(reason);
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = reason;
    }
}

void CZV_CellTypeMap::ComputeModelPerformance()
{
    const qint32 n = qint32(m_analysisCellTypes.size());
    if (n == 0 || m_diagnosticMatrix.GetRows() != n || m_diagnosticMatrix.GetCols() != n) {
        CPromptService::Warning(GetMainWindow(), tr("Warning"), tr("No contingency table found."), CPromptService::Ok);
        return;
    }
    zv::modeldoc::NormalizePerformanceColumns(m_diagnosticMatrix);
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    for (qint32 i = 0; i < n; ++i) {
        CZV_CellType* cellType = m_analysisCellTypes[i];
        cellType->SetDoubleProperty(CZV_CellType::kClassificationPerformanceKey, m_diagnosticMatrix[i][i],
                                    kNotifyWhenKeyNotifies);
        if (information)
            information->AddPropertyInformation(cellType, CZV_CellType::kClassificationPerformanceKey,
                                                cellType->GetName(), QString());
    }
    SetDoubleProperty(kModelPerformanceKey, zv::autofit::DiagonalPerformance(m_diagnosticMatrix),
                      kNotifyWhenKeyNotifies);
    if (information)
        information->AddPropertyInformation(this, kModelPerformanceKey, kGeneralAnalysis, QString());
}

// --- The automatic analysis of the active cell type -------------------------------------------------

void CZV_CellTypeMap::AutoAnalyzeActiveCellType(CDataTransfer* packet)
{
    if (m_flags.running)
        return;
    m_flags.running = true;
    m_flags.automaticWork = false;
    NotifyModelChange(kEnterLightDisplay, nullptr);
    SetBoolProperty(kDiagnosticModeKey, false, kNotifyWhenKeyNotifies);
    CZV_AllCellTypes* list = GetAllCellTypes();
    QList<CZV_CellType*> enabled;
    if (list)
        list->CollectEnabledCellTypesInOrder(enabled);
    const QList<KeptCellTypeState> kept = KeepCellTypeStates(enabled);

    CZV_CellType* active = GetActiveCellType();
    QStatusBar* bar = GetStatusBar();
    CListModeEngine* engine = GetListModeEngine();
    const auto aborted = [] { return IsUserAbortSet(); };
    const auto others = [&](bool enable) {
        for (CZV_CellType* cellType : enabled) {
            const qint32 type = ClassificationTypeOf(cellType);
            if (cellType != active && (type == kCompetitive || type == kNonCompetitive))
                SetEnabled(cellType, enable);
        }
    };
    bool stop = false;
    const bool heldBefore = engine && engine->GetHoldReprocessing();

    if (list && active && bar && active->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) {
        // 3. Preparation.
        const bool live = list->AnyMeasurementLive();
        CWidgetServices::StatusCheckBox abort;
        abort.text = tr("Abort Auto");
        abort.toolTip = tr("Check to abort AutoAnalysis.  May take a moment to register.");
        abort.width = 100;
        abort.context = this;
        abort.toggled = [this](bool) { OnAutoAbort(); };
        m_autoAbortBox = CWidgetServices::AddStatusCheckBox(bar, abort);
        const QString name = active->GetStringProperty(kUserNameKey);
        ShowStatusText(tr("Celltype auto analyzing ") + name);
        Analyze();
        QCoreApplication::processEvents();
        // Selective cell types keep classifying beside the active one.
        others(false);

        // 4. The fitting of the active cell type.
        [&] {
            active->SetMatchStatusOfAll(false, false);
            const qint32 selectionCount = active->AutoFitParameters(zv::layouts::kConstant, stop, false, true);
            if (stop || aborted())
                return;
            if (selectionCount > 0)
                EnrichAfterSelectionFit(live, tr("Enriching..."));
            if (engine)
                engine->SetHoldReprocessing(true);
            m_flags.updateInformation = false;
            FitProgressionsAndBranches(active, stop);
        }();
    }

    // 5. Closing.
    const bool stopped = stop || aborted();
    if (engine)
        engine->SetHoldReprocessing(heldBefore);
    m_flags.updateInformation = true;
    m_flags.automaticWork = true;
    NotifyModelChange(kLeaveLightDisplay, nullptr);
    m_flags.quiet = false;
    SetBoolProperty(kDiagnosticModeKey, true, kNotifyWhenKeyNotifies);
    Analyze();
    RestoreCellTypeStates(kept);
    delete m_autoAbortBox.data();
    if (bar)
        ShowStatusText(stopped ? tr("Stopped") : tr("Done"));
    m_flags.running = false;
    packet->SetArg(CDataTransfer::ReturnName(), true);
}
