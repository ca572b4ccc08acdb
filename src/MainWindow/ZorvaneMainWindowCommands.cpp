// The main window's command slots.  Nearly all follow one rule: log the caption, queue the script
// text, return.  The command runs later from the command processor's queue.

#include "MainWindow/MainWindowActionTable.h"
#include "MainWindow/ZorvaneMainWindow.h"

#include "Utilities/ScriptQuoting.h"
#include "ActionSystem/UnbuiltCommands.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Methods/ZV_MethodManager.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

namespace {

// "Class.Command(" or "Command(" in script text; a variable before the dot ("ct.OpenCellType(")
// names no class, and the command is then looked up by its global name.
const QRegularExpression& CommandPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((?:([A-Za-z_]\w*)\s*\.\s*)?([A-Za-z_]\w*)\s*\()"));
    return pattern;
}

// Text inside quotes is no command.
QString WithoutLiterals(const QString& script)
{
    QString out;
    out.reserve(script.size());
    bool quoted = false;
    for (QChar c : script) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted)
            out += c;
    }
    return out;
}

CZV_CellTypeMap* ModelDocumentOf(const CSmartObject* window)
{
    const CSmartObject* root = window ? window->GetParentObject() : nullptr;
    return root ? dynamic_cast<CZV_CellTypeMap*>(root->GetChild(QStringLiteral("CT_Map"))) : nullptr;
}

}  // namespace

// --- The common rule ------------------------------------------------------------------------------

QString CZorvaneMainWindow::PendingCommandError(const QString& script)
{
    const QString code = WithoutLiterals(script);
    auto matches = CommandPattern().globalMatch(code);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString qualifier = match.captured(1);
        const QString command = match.captured(2);
        QString className = CActionManager::GlobalActionClass(command);
        // A class name before the dot addresses that class ("CZV_ListModeEngine" stands for the
        // list-mode engine's class and answers as such).
        if (!qualifier.isEmpty() && CActionManager::ActionExists(qualifier, command))
            className = qualifier;
        if (className.isEmpty())
            continue;
        const QString subsystem = zv::UnbuiltCommandSubsystem(className, command);
        if (!subsystem.isEmpty())
            return zv::UnbuiltCommandMessage(command, subsystem);
    }
    return QString();
}

void CZorvaneMainWindow::ShowStatusError(const QString& message)
{
    LogMessage(message, kLogBasic);
    statusBar()->showMessage(message);
}

void CZorvaneMainWindow::RunCommand(const QString& caption, const QString& script)
{
    if (!caption.isEmpty())
        LogMessage(caption, kLogBasic);
    const QString pending = PendingCommandError(script);
    if (!pending.isEmpty()) {
        ShowStatusError(pending);
        return;
    }
    DelayedSubmit(script);
}

void CZorvaneMainWindow::RunCommandSlot(const char* slot)
{
    const MainWindowCommand* command = zv::mainwindow::FindCommand(slot);
    if (!command)
        return;
    RunCommand(command->caption ? zv::mainwindow::FilledCaption(command->caption, GetMethodTerm()) : QString(),
               QString::fromUtf8(command->script));
}

#define ZV_RULE_SLOT(Name) \
    void CZorvaneMainWindow::Name() { RunCommandSlot(#Name); }

// Model documents and templates.
ZV_RULE_SLOT(ResetDocument)
ZV_RULE_SLOT(OpenDocument)
ZV_RULE_SLOT(SaveDocument)
ZV_RULE_SLOT(SaveDocumentAs)
ZV_RULE_SLOT(OpenTemplate)
ZV_RULE_SLOT(SaveTemplate)
ZV_RULE_SLOT(SaveTemplateAs)
ZV_RULE_SLOT(ExportModelData)
ZV_RULE_SLOT(AddFileIDToModel)
// Batch and FCS files.
ZV_RULE_SLOT(OpenBatchSystem)
ZV_RULE_SLOT(SaveBatchSystem)
ZV_RULE_SLOT(SelectFCSFiles)
ZV_RULE_SLOT(RemoveFCSFiles)
ZV_RULE_SLOT(ReadFCSFile)
ZV_RULE_SLOT(IndentSelectedFiles)
ZV_RULE_SLOT(OutdentSelectedFiles)
ZV_RULE_SLOT(CloseFCSFile)
ZV_RULE_SLOT(EditDatabase)
ZV_RULE_SLOT(ExportDatabase)
// Methods.
ZV_RULE_SLOT(MethodManager)
ZV_RULE_SLOT(NewMethod)
ZV_RULE_SLOT(OpenMethod)
ZV_RULE_SLOT(SaveMethod)
ZV_RULE_SLOT(SaveMethodAs)
ZV_RULE_SLOT(CleanMethod)
ZV_RULE_SLOT(DeleteMethod)
ZV_RULE_SLOT(ArchiveMethod)
ZV_RULE_SLOT(SearchArchives)
ZV_RULE_SLOT(SaveAcquisitionTemplate)
// Cell types and measurements.
ZV_RULE_SLOT(OpenCellType)
ZV_RULE_SLOT(SaveCellType)
ZV_RULE_SLOT(AddCellType)
ZV_RULE_SLOT(DuplicateCellType)
ZV_RULE_SLOT(DeleteCellType)
ZV_RULE_SLOT(CellTypeWizard)
ZV_RULE_SLOT(MeasurementWizard)
ZV_RULE_SLOT(AddMeasurements)
ZV_RULE_SLOT(EditZones)
ZV_RULE_SLOT(EnableCTEPs)
ZV_RULE_SLOT(DisableCTEPs)
ZV_RULE_SLOT(EnableAllEPs)
ZV_RULE_SLOT(DisableAllEPs)
// Analysis, statistics and data.
ZV_RULE_SLOT(AnalyzeData)
ZV_RULE_SLOT(BestFitData)
ZV_RULE_SLOT(AutoAnalyzeData)
ZV_RULE_SLOT(CTAutoAnalyzeData)
ZV_RULE_SLOT(InitializeStats)
ZV_RULE_SLOT(UpdateStats)
ZV_RULE_SLOT(UpdateModelFromStats)
ZV_RULE_SLOT(CreateRandomModelFromStats)
ZV_RULE_SLOT(FirstTube)
ZV_RULE_SLOT(SubsequentTube)
ZV_RULE_SLOT(CompensationRefinement)
ZV_RULE_SLOT(ClearCompensationRefinement)
ZV_RULE_SLOT(EnrichData)
ZV_RULE_SLOT(NormalizeData)
ZV_RULE_SLOT(ReplayAllData)
ZV_RULE_SLOT(ClusterAnalysis)
ZV_RULE_SLOT(CreateRandomModelData)
ZV_RULE_SLOT(SynthesizeData)
ZV_RULE_SLOT(SynthesizeDataFromAnalysis)
ZV_RULE_SLOT(CreateZorvaneMap)
ZV_RULE_SLOT(DeleteZorvaneMap)
ZV_RULE_SLOT(RandomizeData)
ZV_RULE_SLOT(AccuracyTests)
// Editors and settings.
ZV_RULE_SLOT(EditPreferences)
ZV_RULE_SLOT(ImportExportSettings)
ZV_RULE_SLOT(EditMinimizer)
ZV_RULE_SLOT(EditAllCellTypes)
ZV_RULE_SLOT(EditLocalAllCommonParameters)
ZV_RULE_SLOT(EditGlobalAllCommonParameters)
ZV_RULE_SLOT(EditExportKeywords)
ZV_RULE_SLOT(EditCalculatedParameters)
ZV_RULE_SLOT(EditInformationEquations)
ZV_RULE_SLOT(ViewAllInformation)
ZV_RULE_SLOT(EditMapProperties)
ZV_RULE_SLOT(EditListMode)
ZV_RULE_SLOT(EditColorPalette)
ZV_RULE_SLOT(EditLoggingSystem)
ZV_RULE_SLOT(EditCommandProcessor)
ZV_RULE_SLOT(ManageProxyModels)
ZV_RULE_SLOT(LockSystem)
ZV_RULE_SLOT(UnlockSystem)
ZV_RULE_SLOT(SetupPrinter)
// Clipboard, printing and reports.
ZV_RULE_SLOT(OnCut)
ZV_RULE_SLOT(OnCopy)
ZV_RULE_SLOT(OnPaste)
ZV_RULE_SLOT(PrintAllCellTypes)
ZV_RULE_SLOT(OpenReport)
ZV_RULE_SLOT(SaveReport)
ZV_RULE_SLOT(PrintReport)
ZV_RULE_SLOT(SavePDFReport)

#undef ZV_RULE_SLOT

// --- Texts composed at the click ------------------------------------------------------------------

void CZorvaneMainWindow::SelectMethod(int index)
{
    Q_UNUSED(index);  // the combo box's current text is what counts
    const QString name = StripLeadingAsterisk(m_pMethodSelector ? m_pMethodSelector->currentText() : QString());
    RunCommand(QStringLiteral("Select %1").arg(GetMethodTerm()),
               QStringLiteral("SelectMethod(") + ScriptQuote(name) + QStringLiteral(");"));
}

void CZorvaneMainWindow::SelectMeasurements()
{
    CZV_CellTypeMap* model = ModelDocumentOf(this);
    CZV_CellType* cellType = model ? model->GetActiveCellType() : nullptr;
    CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr;
    if (!cellType || !list || !list->GetChildren().contains(cellType))
        return;
    RunCommand(QString(), QStringLiteral("cellType = GetCellType(") + ScriptQuote(cellType->GetStringProperty(kNameKey))
                              + QStringLiteral("); cellType.DoParamSelection(); "));
}

void CZorvaneMainWindow::OpenLastFittedModel() { RunCommand(QString(), QStringLiteral("OpenMethodModel(0);")); }

void CZorvaneMainWindow::PickFittedModel() { RunCommand(QString(), QStringLiteral("OpenMethodModel(1);")); }

void CZorvaneMainWindow::ActivateCompensationRefinement(bool bOn)
{
    LogNameValue(QStringLiteral("ActivateCompensationRefinement"), bOn, kLogBasic);
    RunCommand(QString(), QStringLiteral("CZV_ListModeEngine.ActivateCompensationRefinement(\"")
                              + (bOn ? QStringLiteral("On") : QStringLiteral("Off")) + QStringLiteral("\"); AnalyzeData(); "));
}

void CZorvaneMainWindow::OnChangeDataset()
{
    RunCommand(QStringLiteral("On Change Dataset"),
               QStringLiteral("fm = GetFCSFileManager(0); fm.FCSChangeDataset(); curFile = GetCurrentFile(); ")
                   + QStringLiteral("FCSOpen(curFile, openDataSet); riDizuvi = GetListModeEngine(); "
                                    "riDizuvi.SetDataSet(openDataSet); ")
                   + QStringLiteral("packet = riDizuvi.ProcessFile(); ")
                   + QStringLiteral("SetListModePacket(packet); AnalyzeData(0);"));
}

// --- Switches and tools with no logic beyond their own lines --------------------------------------

void CZorvaneMainWindow::ReviewMode(bool bReview)
{
    m_bReviewMode = bReview;
    LogNameValue(QStringLiteral("Review Mode"), bReview, kLogBasic);
}

void CZorvaneMainWindow::TrackStatistics(bool bCheck)
{
    LogNameValue(QStringLiteral("Track Statistics"), bCheck, kLogBasic);
    if (CZV_CellTypeMap* model = ModelDocumentOf(this))
        model->SetBoolProperty(zv::KeyIdOf("TrackStatistics"), bCheck, kNotifyWhenKeyNotifies);
}

void CZorvaneMainWindow::ShowToolText(bool bShow)
{
    SetBoolProperty(kShowToolTextKey, bShow, kNotifyWhenKeyNotifies);
    if (QToolBar* bar = GetMainToolBar())
        bar->setToolButtonStyle(bShow ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void CZorvaneMainWindow::ListFunctions()
{
    LogMessage(QStringLiteral("List Functions"), kLogBasic);
    // The developer keys, Alt with F1 to F11.
    statusBar()->showMessage(
        QStringLiteral("<ALT>F1: This List; F2: Edit Command Processor; F3: Clear FileName and FilePath properties "
                       "F4: Program Exit F5: Benchmark Tests; F6: Show Hierarchy; F7: Stress Test; F8: Show Packets; "
                       "F9: Show Listmode Engine; F10: General Action Test")
        + QStringLiteral(" F11: Show Cell Type Table; "));
}

void CZorvaneMainWindow::StressTest() {}

void CZorvaneMainWindow::ShowPackets()
{
    statusBar()->showMessage(QStringLiteral("Show Listmode Packets"));
    DelayedSubmit(QStringLiteral("CZV_CellTypeMap.ShowListModePackets();"));
    statusBar()->showMessage(QStringLiteral("Done Showing Listmode Packets"));
}

void CZorvaneMainWindow::ShowListModeEngine()
{
    statusBar()->showMessage(QStringLiteral("Show Listmode Engine"));
    DelayedSubmit(QStringLiteral("CZV_ListModeEngine.ShowListModeEngine();"));
    DelayedSubmit(QStringLiteral("CZV_ListModeEngine.Edit();"));
    statusBar()->showMessage(QStringLiteral("Done Showing Listmode Engine."));
}

void CZorvaneMainWindow::ShowCellTypeTable()
{
    statusBar()->showMessage(QStringLiteral("Show Cell Type Table"));
    DelayedSubmit(QStringLiteral("ct = GetCellType(\"Active\"); ct.ShowCellTypeTable(); "));
    statusBar()->showMessage(QStringLiteral("Done Showing Cell Type Table"));
}

void CZorvaneMainWindow::OnStartPageLink(const QString& linkText)
{
    struct Link
    {
        const char* name;
        int row;
    };
    static const Link kLinks[] = {{"AddFiles", kAddFCSFilesRow},
                                  {"ReadFCS", kReadFileRow},
                                  {"MeasurementWizard", kMeasurementWizardRow},
                                  {"CelltypeWizard", kCellTypeWizardRow},
                                  {"OpenTemplate", kOpenTemplateRow}};
    for (const Link& link : kLinks) {
        if (linkText != QLatin1String(link.name))
            continue;
        QAction* action = GetAction(link.row);
        if (action && action->isEnabled())
            action->trigger();
        return;
    }
}

void CZorvaneMainWindow::OnMethodLibraryChange() { UpdateWindowTitle(); }

void CZorvaneMainWindow::ExitProgram()
{
    LogMessage(QStringLiteral("Exit Program"), kLogBasic);
    // Every top-level window closes; the main window's close sequence asks first.
    QApplication::closeAllWindows();
}

