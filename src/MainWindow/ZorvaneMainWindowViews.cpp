// Which commands the main window offers now (renewed at every background tick), and the
// restricted and develop views.

#include "batchsystem/BatchToolBar.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "batchsystem/OutlineFileWidget.h"
#include "MainWindow/MainWindowActionTable.h"
#include "MainWindow/ZorvaneMainWindow.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "StateModel/Reports/ZV_Report.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CRibbonTabPanel.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QHash>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace {

// The availability rules; each holds for the actions of the slots listed with it.
enum class Rule { A, B, C, D, E, F, G, H, I, J, K, L, M, N };

struct SlotRule
{
    const char* slot;
    Rule rule;
};

constexpr SlotRule kSlotRules[] = {
    {"NewCellTypeMap", Rule::A}, {"ResetDocument", Rule::A}, {"OpenDocument", Rule::A}, {"OpenTemplate", Rule::A},
    {"SelectFCSFiles", Rule::A}, {"ClearBatchSystem", Rule::A}, {"OpenBatchSystem", Rule::A},
    {"SaveBatchSystem", Rule::A}, {"SynthesizeData", Rule::A}, {"ExportModelData", Rule::A},
    {"EditExportKeywords", Rule::A}, {"EditCalculatedParameters", Rule::A}, {"EditInformationEquations", Rule::A},
    {"EditMapProperties", Rule::A}, {"AddCellType", Rule::A}, {"SaveMethod", Rule::A}, {"CleanMethod", Rule::A},
    {"DeleteMethod", Rule::A}, {"AutoAnalyzeData", Rule::A}, {"CTAutoAnalyzeData", Rule::A},
    {"TrackStatistics", Rule::A}, {"InitializeStats", Rule::A}, {"FirstTube", Rule::A}, {"SubsequentTube", Rule::A},

    {"SaveDocument", Rule::B}, {"SaveDocumentAs", Rule::B}, {"SaveTemplate", Rule::B}, {"SaveTemplateAs", Rule::B},
    {"OnCut", Rule::B}, {"OnCopy", Rule::B}, {"OnPaste", Rule::B}, {"EditLocalAllCommonParameters", Rule::B},
    {"CreateZorvaneMap", Rule::B}, {"DeleteZorvaneMap", Rule::B}, {"AnalyzeData", Rule::B}, {"BestFitData", Rule::B},
    {"EnrichData", Rule::B}, {"NormalizeData", Rule::B}, {"SynthesizeDataFromAnalysis", Rule::B},
    {"OpenReport", Rule::B}, {"SaveReport", Rule::B}, {"PrintReport", Rule::B}, {"SavePDFReport", Rule::B},
    {"EditDatabase", Rule::B}, {"ExportDatabase", Rule::B}, {"SelectionTool", Rule::B}, {"AddText", Rule::B},
    {"AddKeywords", Rule::B}, {"AddLine", Rule::B}, {"AddArrow", Rule::B}, {"AddRectangle", Rule::B},
    {"AddEllipse", Rule::B}, {"Add1PPlot", Rule::B}, {"Add2PPlot", Rule::B}, {"AddEPPlot", Rule::B},
    {"AddOverlayPlot", Rule::B}, {"AddHalvex", Rule::B}, {"AddHeatmap", Rule::B}, {"AddZoneTable", Rule::B},
    {"AddTable", Rule::B}, {"AddIntensityTable", Rule::B}, {"AddEPLegend", Rule::B}, {"AddCTLegend", Rule::B},
    {"AddSummaryPlot", Rule::B}, {"AddRadialPlot", Rule::B}, {"AddOstrelPlot", Rule::B},
    {"AddModelDesignPlot", Rule::B},

    {"ImportExportSettings", Rule::C}, {"ExitProgram", Rule::C}, {"OnDevelopMode", Rule::C},
    {"MethodManager", Rule::C}, {"NewMethod", Rule::C}, {"OpenMethod", Rule::C}, {"SaveMethodAs", Rule::C},
    {"ArchiveMethod", Rule::C}, {"SearchArchives", Rule::C},

    {"PrintAllCellTypes", Rule::D}, {"SetupPrinter", Rule::D}, {"EditGlobalAllCommonParameters", Rule::D},
    {"EditColorPalette", Rule::D}, {"EditLoggingSystem", Rule::D}, {"ShowToolText", Rule::D},
    {"EditPreferences", Rule::D},

    {"OpenCellType", Rule::E}, {"DuplicateCellType", Rule::E}, {"DeleteCellType", Rule::E},
    {"AddMeasurements", Rule::E}, {"EditZones", Rule::E}, {"SelectMeasurements", Rule::E}, {"EnableCTEPs", Rule::E},
    {"DisableCTEPs", Rule::E}, {"EnableAllEPs", Rule::E}, {"DisableAllEPs", Rule::E},

    {"RemoveFCSFiles", Rule::F}, {"ReadFCSFile", Rule::F},
    {"CellTypeWizard", Rule::G}, {"MeasurementWizard", Rule::G},
    {"UpdateModelFromStats", Rule::H},
    {"OnChangeDataset", Rule::I},
    {"SaveCellType", Rule::J},
    {"ReplayAllData", Rule::K},
    {"ReviewMode", Rule::L},
    {"ChooseBatchItem", Rule::M}, {"RedoBatchItem", Rule::M}, {"NextBatchItem", Rule::M}, {"AutoAdvance", Rule::M},
    {"StopAutoAdvance", Rule::N},
};

// Actions that no slot names alone: the method selector's action has none, and the application's
// information has a second action ("Information") that the rules leave alone.
struct RowRule
{
    int row;
    Rule rule;
};

constexpr RowRule kRowRules[] = {
    {CZorvaneMainWindow::kSelectMethodRow, Rule::C},
    {CZorvaneMainWindow::kViewApplicationInformationRow, Rule::D},
};

struct States
{
    bool busy = false;
    bool review = false;
    bool readOnly = false;
    bool locked = false;
    bool batchEmpty = true;
    bool cellTypePage = false;
    bool statistics = false;
    int dataSets = 0;
    bool started = false;
    bool batchButtonOn = false;  // the tool bar's own button of the action being decided
};

bool Enabled(Rule rule, const States& s)
{
    const bool free = !s.busy;
    const bool freeOrReview = !s.busy || s.review;
    switch (rule) {
    case Rule::A: return free && !s.readOnly;
    case Rule::B: return !s.readOnly && freeOrReview;
    case Rule::C: return free;
    case Rule::D: return freeOrReview;
    case Rule::E: return free && !s.readOnly && s.cellTypePage;
    case Rule::F: return free && !s.readOnly && !s.batchEmpty;
    case Rule::G: return free && !s.readOnly && !s.locked;
    case Rule::H: return free && !s.readOnly && s.statistics;
    case Rule::I: return free && !s.readOnly && s.dataSets >= 2;
    case Rule::J: return !s.readOnly && (s.cellTypePage || s.review) && free;
    case Rule::K: return !s.readOnly && !s.batchEmpty && freeOrReview;
    case Rule::L: return !s.readOnly;
    // The batch tool bar's own button decides; the caller has it (rules M and N).
    case Rule::M: return !s.readOnly && s.batchButtonOn;
    case Rule::N: return s.started && !s.readOnly && s.batchButtonOn;
    }
    return false;
}

void SetEnabledIfChanged(QWidget* widget, bool enabled)
{
    if (widget && widget->isEnabled() != enabled)
        widget->setEnabled(enabled);
}

void SetEnabledIfChanged(QAction* action, bool enabled)
{
    if (action && action->isEnabled() != enabled)
        action->setEnabled(enabled);
}

// The batch panel's develop controls: the "Read current file" button and the pane of level tabs
// under the table, which a user running methods does not need.
void ShowBatchDevelopControls(CDumbObject* batchFiles, bool shown)
{
    auto* batch = dynamic_cast<CGroupSelectedFiles*>(batchFiles);
    if (!batch)
        return;
    if (COutlineFileWidget* outline = batch->GetOutline())
        if (QToolButton* read = outline->GetReadButton())
            read->setVisible(shown);
    if (QWidget* lower = batch->GetLowerPane())
        lower->setVisible(shown);
}

}  // namespace

void CZorvaneMainWindow::UpdateActions()
{
    if (m_bUpdatingActions)
        return;
    m_bUpdatingActions = true;
    UpdateEmptyPageHints();

    States s;
    s.started = IsApplicationStarted();
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    static const QString toolBarName = QStringLiteral("File Batch Toolbar");
    static const QString batchFilesName = QStringLiteral("Batch Files");
    CBatchToolBar* toolBar = m_tickBatchToolBar.Find(this, toolBarName);
    const bool batchRunning = toolBar && (toolBar->IsBusy() || toolBar->IsAutoAdvancing());
    s.busy = !s.started || IsApplicationBusy() || batchRunning;
    CGroupSelectedFiles* runState = m_tickBatchFiles.Find(this, batchFilesName);
    s.batchEmpty = !runState || runState->GetNumBatchItems() < 1;
    s.review = m_bReviewMode;
    s.locked = m_bSystemLocked;
    CSmartObject* root = GetParentObject();
    static const QString managerName = QStringLiteral("%1 Manager").arg(GetMethodTerm());
    if (CZV_MethodManager* manager = m_tickMethodManager.Find(root, managerName))
        s.readOnly = manager->GetBoolProperty(CZV_MethodManager::kIsReadOnlyMethodKey);
    s.cellTypePage = m_pMainTabWidget && m_pCellTypesPage && m_pCellTypeTabWidget
                     && m_pMainTabWidget->GetCurrentTabWidget() == m_pCellTypesPage
                     && m_pCellTypeTabWidget->isVisibleTo(m_pCellTypesPage);
    if (const QVariant* stats = TickUnitValue(information, TickUnit::NumberOfStats))
        s.statistics = stats->toDouble() > 0;
    if (const QVariant* sets = TickUnitValue(information, TickUnit::NumberOfDatasets))
        s.dataSets = sets->toInt();

    // The tool bar follows the window's busy state with its own buttons, at once: it is the
    // batch's control.
    if (toolBar) {
        toolBar->SetLocked(s.busy);
        toolBar->UpdateActions();
    }

    // The rest of the refresh that ends a busy spell of the application (its busy count back at
    // 0) is put off to the next pass of the event loop: a spell that follows straight on, as the
    // next file of a batch does, finds the window still grey, and nothing is enabled, disabled or
    // repainted between the two.  Nothing is painted before that pass, so the window looks the
    // same; the status bar and the tool bar above and what changes inside the grey widgets (the
    // batch rows) are shown as ever.  Any other refresh, and one asked for while the put-off one
    // waits, is done at once.
    const bool busySpell = IsApplicationBusy();
    const bool spellEnded = m_shownBusy && !busySpell;
    m_shownBusy = busySpell;
    const bool putOff = spellEnded && !s.busy && !m_freeRefreshPending;
    // The labels keep the texts they were built with until the first tick after start-up (the
    // view switch at the end of the layout comes before the start has finished).  While the
    // window is grey they only widen, so that file after file of a batch does not lay the window
    // out again for every shorter name; the refresh that brings the window back fits them.
    if (s.started)
        UpdateStatusBar(information, s.busy || putOff);
    if (putOff) {
        m_freeRefreshPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_freeRefreshPending)
                    UpdateActions();
            },
            Qt::QueuedConnection);
        m_bUpdatingActions = false;
        return;
    }
    m_freeRefreshPending = false;

    if (m_ruleActions.empty()) {
        QHash<QByteArray, Rule> rules;
        for (const SlotRule& entry : kSlotRules)
            rules.insert(QByteArray(entry.slot), entry.rule);
        for (const MainWindowActionRow& row : zv::mainwindow::ActionRows()) {
            if (!row.slot)
                continue;
            const auto found = rules.constFind(QByteArray(row.slot));
            if (found != rules.constEnd()) {
                // The batch steps are decided by the tool bar's own button of the same slot.
                const bool batchStep = found.value() == Rule::M || found.value() == Rule::N;
                m_ruleActions.push_back({GetAction(row.row), int(found.value()), batchStep ? BatchButtonIndex(row.slot) : -1});
            }
        }
        for (const RowRule& entry : kRowRules)
            m_ruleActions.push_back({GetAction(entry.row), int(entry.rule), -1});
    }
    const QList<QAction*> batchButtons = toolBar ? toolBar->GetButtonActions() : QList<QAction*>();
    for (const RuleAction& entry : m_ruleActions) {
        QAction* action = entry.action.data();
        if (!action)
            continue;
        if (Rule(entry.rule) == Rule::M || Rule(entry.rule) == Rule::N) {
            const QAction* button = batchButtons.value(entry.batchButton);
            s.batchButtonOn = button && button->isEnabled();
        }
        SetEnabledIfChanged(action, Enabled(Rule(entry.rule), s));
    }

    SetEnabledIfChanged(m_checkForUpdatesAction, m_bDevelopMode);
    SetEnabledIfChanged(m_pDevelopCheckBox, !s.busy);
    SetEnabledIfChanged(m_pMethodSelector, !s.busy);

    const bool widgetsOn = !s.busy || s.review;
    if (runState) {
        SetEnabledIfChanged(runState->GetOutline(), widgetsOn);
        runState->SetOutlineEnabled(widgetsOn);
        SetEnabledIfChanged(runState->GetLevels(), widgetsOn);
    }
    SetEnabledIfChanged(m_pFileInfoTabWidget.data(), widgetsOn);
    SetEnabledIfChanged(m_pCellTypeTabWidget.data(), widgetsOn);
    SetEnabledIfChanged(m_pReportPage.data(), widgetsOn);
    SetEnabledIfChanged(m_pMapsPage.data(), widgetsOn);

    UpdateCompensationRefinementAction();

    CSmartMainWindow::UpdateActions();
    m_bUpdatingActions = false;
}

// "Activate Comp Refinement" is offered while the compensated parameter group still compensates the
// columns its refinement was made for, and shows whether the refinement is on.  Without a list-mode
// engine the action is left as it is; an engine without the group turns it off.
void CZorvaneMainWindow::UpdateCompensationRefinementAction()
{
    QAction* action = GetAction(kActivateCompRefinementRow);
    CSmartObject* root = GetParentObject();
    static const QString engineName = QStringLiteral("ListModeEngine");
    static const QString groupName = QStringLiteral("CompensatedParamGroup");
    auto* engine = m_tickEngine.Find(root, engineName);
    if (!action || !engine)
        return;
    const auto* group = m_tickCompensation.Find(engine, groupName);
    SetEnabledIfChanged(action, group && group->IndexListUnchanged());
    if (!group)
        return;
    const bool on = group->GetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey);
    // setChecked raises toggled only; the action's slot listens to triggered, so nothing runs.
    if (action->isChecked() != on)
        action->setChecked(on);
}

void CZorvaneMainWindow::ApplyUserGroupRights()
{
    const CAppInfo* info = GetAppInfo();
    const bool compliance = info && info->IsComplianceMode();
    const int group = info ? info->GetUserGroup() : 0;
    if (m_pDevelopCheckBox) {
        if (compliance && group <= 1) {
            m_pDevelopCheckBox->hide();
            m_bDevelopMode = false;
        } else {
            m_pDevelopCheckBox->show();
        }
        if (m_pDevelopCheckBox->isChecked() != m_bDevelopMode) {
            const QSignalBlocker blocker(m_pDevelopCheckBox);
            m_pDevelopCheckBox->setChecked(m_bDevelopMode);
        }
    } else if (compliance && group <= 1) {
        m_bDevelopMode = false;
    }

    QAction* exitAction = GetAction(kExitRow);
    if (m_bDevelopMode) {
        if (m_pRibbonBar && m_pOptionsTab && m_pDevelopTab) {
            if (m_pRibbonBar->indexOf(m_pOptionsTab) < 0)
                m_pRibbonBar->insertTab(3, m_pOptionsTab, QStringLiteral("Options"));
            if (m_pRibbonBar->indexOf(m_pDevelopTab) < 0)
                m_pRibbonBar->insertTab(4, m_pDevelopTab, QStringLiteral("Develop"));
            m_pRibbonBar->setCurrentWidget(m_pDevelopTab);
        }
        if (m_pInsertTab)
            m_pInsertTab->ShowPanel(m_pStatisticsPanel);
        if (m_pFileTab) {
            m_pFileTab->InsertMenuAction(GetAction(kCleanMethodRow), GetAction(kSaveMethodAsRow));
            m_pFileTab->InsertMenuAction(m_pFileMenuSeparator, GetAction(kDeleteMethodRow));
            m_pFileTab->RemoveMenuAction(exitAction);
            m_pFileTab->AddMenuAction(GetAction(kPreferencesRow));
            m_pFileTab->AddMenuSeparator();
            m_pFileTab->AddMenuAction(exitAction);
        }
        if (m_pBatchToolBar)
            m_pBatchToolBar->show();
        ShowBatchDevelopControls(FindBatchFiles(), true);
        if (m_pMainTabWidget) {
            m_pMainTabWidget->setUpdatesEnabled(false);
            if (m_pMapsPage && m_pMainTabWidget->IndexOfWidget(m_pMapsPage) >= 0)
                m_pMainTabWidget->removeTab(m_pMainTabWidget->IndexOfWidget(m_pMapsPage));
            if (m_pFileInfoTabWidget && m_pMainTabWidget->IndexOfWidget(m_pFileInfoTabWidget) < 0)
                m_pMainTabWidget->AddTab(m_pFileInfoTabWidget, QStringLiteral("FCS File"));
            if (m_pCellTypesPage && m_pMainTabWidget->IndexOfWidget(m_pCellTypesPage) < 0)
                m_pMainTabWidget->AddTab(m_pCellTypesPage, tr("Cell Types"));
            if (m_pMapsPage)
                m_pMainTabWidget->AddTab(m_pMapsPage, QStringLiteral("Maps"));
            if (m_pStartPage && !m_pStartPage->isHidden() && m_pCellTypesPage)
                m_pMainTabWidget->SetCurrentTabWidget(m_pCellTypesPage);
            m_pMainTabWidget->setUpdatesEnabled(true);
        }
    } else {
        if (m_pRibbonBar) {
            if (m_pHomeTab)
                m_pRibbonBar->setCurrentWidget(m_pHomeTab);
            m_pRibbonBar->RemoveTab(m_pDevelopTab);
            m_pRibbonBar->RemoveTab(m_pOptionsTab);
        }
        if (m_pInsertTab)
            m_pInsertTab->HidePanel(m_pStatisticsPanel);
        if (m_pFileTab) {
            for (int row : {kSaveMethodAsRow, kDeleteMethodRow, kSaveAcquisitionTemplateRow, kPreferencesRow})
                m_pFileTab->RemoveMenuAction(GetAction(row));
        }
        if (m_pBatchToolBar)
            m_pBatchToolBar->hide();
        ShowBatchDevelopControls(FindBatchFiles(), false);
        if (m_pMainTabWidget) {
            // Taking away the current Cell Types page would leave Maps in front: the Report page
            // comes to the front instead.
            const bool cellTypesCurrent = m_pMainTabWidget->GetCurrentTabWidget() == m_pCellTypesPage
                                          || m_pMainTabWidget->GetCurrentTabWidget() == m_pFileInfoTabWidget;
            for (QWidget* page : {static_cast<QWidget*>(m_pFileInfoTabWidget.data()), m_pCellTypesPage.data()}) {
                const int index = page ? m_pMainTabWidget->IndexOfWidget(page) : -1;
                if (index >= 0)
                    m_pMainTabWidget->removeTab(index);
            }
            if (cellTypesCurrent && m_pReportPage)
                m_pMainTabWidget->SetCurrentTabWidget(m_pReportPage);
        }
    }
    // The report editor's advanced creation modes follow the develop view.
    const CSmartObject* root = GetParentObject();
    auto* model = root ? dynamic_cast<CZV_CellTypeMap*>(root->GetChild(QStringLiteral("CT_Map"))) : nullptr;
    if (auto* report = model ? dynamic_cast<CZV_Report*>(model->GetChild(QStringLiteral("Report"))) : nullptr)
        report->SetAdvancedModesEnabled(m_bDevelopMode);
    UpdateActions();
}

void CZorvaneMainWindow::UpdateEmptyPageHints()
{
    if (m_pReportHint) {
        const bool noCellType = m_pStartPage && !m_pStartPage->isHidden();
        if (m_pReportHint->isHidden() == noCellType)
            m_pReportHint->setHidden(!noCellType);
    }
    if (m_pMapsHint && m_pMapsPage) {
        bool holdsMap = false;
        for (const QWidget* child : m_pMapsPage->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            holdsMap = holdsMap || (child != m_pMapsHint && !child->isHidden());
        if (m_pMapsHint->isHidden() != holdsMap)
            m_pMapsHint->setHidden(holdsMap);
    }
}
