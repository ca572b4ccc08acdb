// The expression-profile graph's context menu and the slots behind it.

#include "StateModel/Graphs/ZV_CTParameterGraph.h"

#include "Utilities/ScriptQuoting.h"
#include "Platform/LogCalls.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotCTParamConfLimits.h"
#include "StateModel/Renderers/ZV_PlotCTParamDots.h"
#include "StateModel/Renderers/ZV_PlotCTParamMeans.h"
#include "StateModel/Renderers/ZV_PlotCTParamModel.h"
#include "StateModel/Renderers/ZV_PlotCTParamSurface.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace {

struct AltEntry
{
    const char* text;
    const char* tip;
    void (CZV_CTParameterGraph::*slot)();
};

// The entries a developer sees with Alt held; they do nothing.
const AltEntry kAltEntries[] = {
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Show Model Data..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Show the model parameter and SD values for each state."),
     &CZV_CTParameterGraph::ShowModelData},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Show State Param Statistics..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Show the state parameter statistics."),
     &CZV_CTParameterGraph::ShowStateParamData},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Show State Param Distribution..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Show the state parameter distribution."),
     &CZV_CTParameterGraph::ShowStateParamDistribution},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Show State Param Model Distribution..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Show the state parameter model distribution."),
     &CZV_CTParameterGraph::ShowStateModelDistribution},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Transform linear value..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Transform a linear value of this parameter."),
     &CZV_CTParameterGraph::TransformLinearValue},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Show Peak Data..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Show the peak data."), &CZV_CTParameterGraph::ShowPeakData},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Show Peak Finder State Distribution..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Show the peak finder state distribution at current position."),
     &CZV_CTParameterGraph::ShowPeakFinderDistribution},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Show State Correlations..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Show correlations at the clicked on state."),
     &CZV_CTParameterGraph::ShowStateCorrelations},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Edit/View X-Axis Transform..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Edit and/or view the x-axis transform."),
     &CZV_CTParameterGraph::EditXAxisTransform},
    {QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "*Edit/View Y-Axis Transform..."),
     QT_TRANSLATE_NOOP("CZV_CTParameterGraph", "Edit and/or view the y-axis transform."),
     &CZV_CTParameterGraph::EditYAxisTransform},
};

// Leaves the graph's optimisation mode however the work in between ends.
struct OptimizationScope
{
    explicit OptimizationScope(CGraphWidget* graph) : graph(graph) { graph->EnterOptimizationMode(); }
    ~OptimizationScope() { graph->LeaveOptimizationMode(); }
    CGraphWidget* graph;
};

}  // namespace

QString CZV_CTParameterGraph::ProfileScriptHead(const QString& cellTypeName, const QString& profileName)
{
    return QStringLiteral("cellType = GetCellType(") + ScriptQuote(cellTypeName) + QStringLiteral("); ")
           + QStringLiteral("param = cellType.GetParameter(") + ScriptQuote(profileName) + QStringLiteral("); ");
}

void CZV_CTParameterGraph::CreateContextMenuActions(qint32 modifiers)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->ClearContextMenuItems();
    canvas->UpdateActionStates();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!profile)
        return;
    const auto entry = [&](const QString& text, const QString& tip) {
        auto* action = new QAction(text, this);
        action->setStatusTip(tip);
        canvas->AppendContextMenuItem(action);
        return action;
    };
    const auto separator = [&] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        canvas->AppendContextMenuItem(action);
    };
    const auto submenu = [&](const QString& title, const QString& tip, const QStringList& items) {
        auto* menu = new QMenu(title, this);
        menu->setStatusTip(tip);
        for (const QString& item : items)
            menu->addAction(item);
        QAction* action = menu->menuAction();
        action->setStatusTip(tip);
        canvas->AppendContextMenuItem(action);
        return menu;
    };
    connect(submenu(tr("Suggested Expression Profiles..."), tr("Choose from a list of suitable profiles for this data"),
                    profile->GetProfileChoices()),
            &QMenu::triggered, this, &CZV_CTParameterGraph::AutoChooseParameterProfile);
    connect(submenu(tr("Choose Expression Profile..."), tr("Choose the desired expression profile"),
                    CZV_CellTypeParameter::EditorProfileTypeNames()),
            &QMenu::triggered, this, &CZV_CTParameterGraph::ChooseParameterProfile);
    connect(entry(tr("Auto Fit EP"), tr("Perform Auto Fit on this expression profile")), &QAction::triggered, this,
            &CZV_CTParameterGraph::AutoFitParameter);
    separator();
    connect(entry(tr("Reset to Initial Values"), tr("Reset this expression profile to its initial values.  ")),
            &QAction::triggered, this, &CZV_CTParameterGraph::ResetParameter);
    connect(entry(tr("Update Initial Values"), tr("Update this expression profile's initial values based on the current.  ")),
            &QAction::triggered, this, &CZV_CTParameterGraph::UpdateInitialValues);
    separator();
    connect(entry(tr("Edit Expression Profile..."), tr("Edit common expression profile properties")), &QAction::triggered,
            this, &CZV_CTParameterGraph::EditCommonParameterProperties);
    connect(entry(tr("Edit Graphics..."), tr("Edit the graphics")), &QAction::triggered, this,
            &CZV_CTParameterGraph::EditParameterGraphics);
    if (auto* frame = dynamic_cast<CDragContainer*>(GetAncestor(1)))
        connect(entry(tr("Edit Frame..."), tr("Edit the frame")), &QAction::triggered, frame, &CDragWidget::EditDragWidget);
    separator();
    connect(entry(tr("Delete"), tr("Remove this expression profile from the model")), &QAction::triggered, this,
            &CZV_CTParameterGraph::DeleteParameterFromModel);
    connect(entry(tr("Expand This Plot"), tr("Expand only this parameter plot")), &QAction::triggered, this,
            &CZV_CTParameterGraph::ExpandOnlyThisParameter);
    separator();
    QAction* unclassified = entry(tr("Show Unclassified"), tr("Check to see the unclassified events"));
    unclassified->setCheckable(true);
    if (CPlot* dots = FindPlotByName(canvas, QStringLiteral("Dots")))
        unclassified->setChecked(dots->GetBoolProperty(CZV_PlotCTParamDots::kShowWasteKey));
    connect(unclassified, &QAction::triggered, this, &CZV_CTParameterGraph::ShowUnclassifiedEvents);
    QAction* tracks = entry(tr("Show Peak Tracks"), tr("Check to see the peak track system."));
    tracks->setCheckable(true);
    if (CPlot* limits = FindPlotByName(canvas, QStringLiteral("Conf Limits")))
        tracks->setChecked(limits->GetBoolProperty(CZV_PlotCTParamConfLimits::kShowPeakTracksKey));
    connect(tracks, &QAction::triggered, this, &CZV_CTParameterGraph::ShowPeakTracks);
    separator();
    connect(entry(tr("Copy"), tr("Copy the drag cell type to the clipboard")), &QAction::triggered, this,
            &CGraphWidget::CopyToClipboard);
    connect(entry(tr("Save..."), tr("Save a graphic of the drag cell type to disk")), &QAction::triggered, this,
            &CGraphWidget::SaveToDisk);
    if (modifiers & Qt::AltModifier) {
        separator();
        for (const AltEntry& alt : kAltEntries)
            connect(entry(tr(alt.text), tr(alt.tip)), &QAction::triggered, this, alt.slot);
    }
}

// --- Profile choice -------------------------------------------------------------------------------

void CZV_CTParameterGraph::AutoChooseParameterProfile(QAction* action)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!action || !cellType || !profile)
        return;
    const QString cellTypeName = cellType->GetName();
    const QString profileName = profile->GetName();
    LogNameValue(QStringLiteral("Auto Choose Parameter Profile"),
                 cellTypeName + QLatin1Char(':') + profileName + QLatin1Char(':') + action->text(), kLogBasic);
    const zv::profilefit::BusySection busy(this);
    profile->Submit(QStringLiteral("bState = SetAllowSubmitRecursion(0); cellType = GetCellType(") + ScriptQuote(cellTypeName)
                    + QStringLiteral(");") + QStringLiteral("parameter = cellType.GetParameter(") + ScriptQuote(profileName)
                    + QStringLiteral("); ") + QStringLiteral("parameter.ChooseProfileType(") + ScriptQuote(action->text())
                    + QStringLiteral("); SetAllowSubmitRecursion(bState);"));
}

void CZV_CTParameterGraph::ChooseParameterProfile(QAction* action)
{
    const zv::profilefit::BusySection busy(this);
    CZV_CellTypeParameter* profile = GetProfile();
    if (!profile || !action)
        return;
    const qint32 index = CZV_CellTypeParameter::EditorProfileTypeNames().indexOf(action->text());
    if (index >= 0)
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey,
                                CZV_CellTypeParameter::EditorProfileTypeValues().at(index), kNotifyWhenKeyNotifies);
    const QString cellTypeName = GetCellType() ? GetCellType()->GetName() : QString();
    LogNameValue(QStringLiteral("Choose Parameter Profile"),
                 cellTypeName + QLatin1Char(':') + profile->GetName() + QLatin1Char(':') + action->text(), kLogBasic);
}

void CZV_CTParameterGraph::ChooseVarianceSource(QAction* action)
{
    if (!action)
        return;
    bool ok = false;
    const int value = action->data().toInt(&ok);
    CZV_CellTypeParameter* profile = GetProfile();
    if (!ok || value < 0 || value > 3 || !profile)
        return;
    LogNameValue(QStringLiteral("Choose Variance Source"), value, kLogBasic);
    profile->SetIntProperty(CZV_CellTypeParameter::kVarianceSourceKey, value, kNotifyWhenKeyNotifies);
}

// --- Fitting and initial values -------------------------------------------------------------------

void CZV_CTParameterGraph::AutoFitParameter()
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    LogMessage(QStringLiteral("Auto Fit Parameter"), kLogBasic);
    {
        const OptimizationScope fitting(this);
        Submit(ProfileScriptHead(cellType->GetName(), GetName()) + QStringLiteral(" param.EstimatePointValues(5);"));
    }
    RefreshPlotData();
    ProcessPlotEvents();
    FinishPlotData();
}

void CZV_CTParameterGraph::ResetParameter()
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    LogMessage(QStringLiteral("Reset Parameter"), kLogBasic);
    Submit(ProfileScriptHead(cellType->GetName(), GetName()) + QStringLiteral(" param.ResetParameterProfile();"));
}

void CZV_CTParameterGraph::UpdateInitialValues()
{
    if (CZV_CellTypeParameter* profile = GetProfile()) {
        LogMessage(QStringLiteral("Update Initial Values"), kLogBasic);
        profile->CommitDefinitionPoints();
    }
}

void CZV_CTParameterGraph::IncreaseLineSpread()
{
    if (CZV_CellTypeParameter* profile = GetProfile()) {
        LogMessage(QStringLiteral("Increase Line Spread"), kLogBasic);
        profile->ScaleFittablePoints(1.5);
    }
}

void CZV_CTParameterGraph::DecreaseLineSpread()
{
    if (CZV_CellTypeParameter* profile = GetProfile()) {
        LogMessage(QStringLiteral("Decrease Line Spread"), kLogBasic);
        profile->ScaleFittablePoints(0.5);
    }
}

void CZV_CTParameterGraph::ClearParameterData()
{
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->ResetStateData();
}

// --- Deleting and showing -------------------------------------------------------------------------

void CZV_CTParameterGraph::DeleteParameterFromModel()
{
    CZV_CellTypeParameter* profile = GetProfile();
    if (!profile)
        return;
    const QString text = tr("Are you sure that you want to remove %1?").arg(profile->GetAbbreviation());
    if (CPromptService::Question(GetMainWindow(), tr("Are You Sure?"), text, CPromptService::Yes | CPromptService::No)
        != CPromptService::Yes)
        return;
    profile->SubmitDeleteSelf();
    DelayedSubmit(QStringLiteral("AnalyzeData(); "));
}

void CZV_CTParameterGraph::ExpandOnlyThisParameter()
{
    CZV_CellTypeParameter* profile = GetProfile();
    CZV_CellType* cellType = profile ? profile->GetCellType() : nullptr;
    if (CZV_AllCellTypeParameters* list = cellType ? cellType->GetAllCellTypeParameters() : nullptr)
        list->OrganizeParameterGraphs(profile);
}

void CZV_CTParameterGraph::SetLayerSwitch(const QString& layer, qint32 key, bool on)
{
    CPlot* plot = FindPlotByName(GetPlotsWidget(), layer);
    if (!plot)
        return;
    plot->SetBoolProperty(key, on, kNotifyWhenKeyNotifies);
    CGraphWidget::InvalidatePlots(this);
}

void CZV_CTParameterGraph::SwitchOffMeansLimitsAndModel()
{
    const struct
    {
        const char* layer;
        qint32 key;
    } switches[] = {{"Means", CZV_PlotCTParamMeans::kEnableMeansKey},
                    {"Conf Limits", CZV_PlotCTParamConfLimits::kEnableConfLimitsKey},
                    {"Model", CZV_PlotCTParamModel::kEnableParameterDefinitionKey}};
    CPlotsWidget* canvas = GetPlotsWidget();
    for (const auto& entry : switches)
        if (CPlot* plot = FindPlotByName(canvas, QString::fromLatin1(entry.layer)))
            plot->SetBoolProperty(entry.key, false, kNotifyWhenKeyNotifies);
    CGraphWidget::InvalidatePlots(this);
}

void CZV_CTParameterGraph::ShowUnclassifiedEvents(bool checked)
{
    SetLayerSwitch(QStringLiteral("Dots"), CZV_PlotCTParamDots::kShowWasteKey, checked);
}

void CZV_CTParameterGraph::ShowPeakTracks(bool checked)
{
    SetLayerSwitch(QStringLiteral("Conf Limits"), CZV_PlotCTParamConfLimits::kShowPeakTracksKey, checked);
}

void CZV_CTParameterGraph::ShowSurfacePlot(bool checked)
{
    SetLayerSwitch(QStringLiteral("Surface"), CZV_PlotCTParamSurface::kEnableSurfaceKey, checked);
}

// --- Editors --------------------------------------------------------------------------------------

void CZV_CTParameterGraph::EditCommonParameterProperties()
{
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->EditCommonProperties();
}

void CZV_CTParameterGraph::EditModelParameter()
{
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->Edit(false, nullptr);
}

void CZV_CTParameterGraph::EditParameterGraphics()
{
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->Edit(true, nullptr);
}

void CZV_CTParameterGraph::SavePlotImageToDisk()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    const QPixmap picture = canvas->GrabWidgetPixmap();
    canvas->SaveWidgetImage(GetName(), picture, true, true, nullptr);
}
