// The main window's commands that do more than queue one line: the confirmations, the canvas
// tools, the batch tool-bar buttons, the develop switch, the developer tools, file drops and the
// close question.

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "MainWindow/ZorvaneMainWindow.h"

#include "Utilities/ScriptQuoting.h"
#include "ActionSystem/UnbuiltCommands.h"
#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "Utilities/CPromptService.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QDropEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>

namespace {

CZV_CellTypeMap* ModelDocument(const CSmartObject* window)
{
    const CSmartObject* root = window ? window->GetParentObject() : nullptr;
    return root ? dynamic_cast<CZV_CellTypeMap*>(root->GetChild(QStringLiteral("CT_Map"))) : nullptr;
}

// The canvas an object shows: the object itself or the first canvas among its widgets.
CCanvasWidget* CanvasOf(CDumbObject* object)
{
    if (auto* canvas = dynamic_cast<CCanvasWidget*>(object))
        return canvas;
    auto* widget = dynamic_cast<QWidget*>(object);
    return widget ? widget->findChild<CCanvasWidget*>() : nullptr;
}

void PutIntoMode(CCanvasWidget* canvas, const QString& name)
{
    const int index = canvas->GetActionModes().indexOf(canvas->FindActionMode(name));
    canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, index >= 0 ? index : canvas->GetDefaultModeIndex(),
                           CPropertyManager::kNotifyWhenKeyNotifies);
}

bool s_settingCanvasTool = false;

QString BatchMissingMessage(const QString& command)
{
    return QCoreApplication::translate("CZorvaneMainWindow",
                                       "%1 is not available in this build: the batch system is not part of it yet.")
        .arg(command);
}

// Clears one string property on the object and, through objects with children, on the tree.
void ClearStringProperty(CDumbObject* object, qint32 key, const QString& keyName)
{
    if (!object)
        return;
    if (object->HasProperty(key)) {
        const QString value = object->GetStringProperty(key);
        if (!value.isEmpty()) {
            qDebug("\nObject Name: %s contains %s", qPrintable(object->GetStringProperty(zv::KeyIdOf("Name"))),
                   qPrintable(keyName));
            object->SetStringProperty(key, QString(), CPropertyManager::kSilent);
        }
    }
    auto* smart = dynamic_cast<CSmartObject*>(object);
    if (!smart || object->GetIntProperty(CDumbObject::kSmartSystemTypeKey) <= 0)
        return;
    for (CDumbObject* child : smart->GetChildren())
        ClearStringProperty(child, key, keyName);
}

}  // namespace

// --- Confirmations --------------------------------------------------------------------------------

void CZorvaneMainWindow::NewCellTypeMap()
{
    const CPromptService::Button answer =
        CPromptService::Question(this, tr("Are You Sure?"), tr("Are you sure you want to create a new document?  "),
                                 CPromptService::Yes | CPromptService::No, CPromptService::NoButton);
    if (answer == CPromptService::Yes)
        DelayedSubmit(QStringLiteral("InitializeCellTypeMap();"));
    LogNameValue(QStringLiteral("On New Document"), int(answer), kLogBasic);
}

void CZorvaneMainWindow::ClearBatchSystem()
{
    const CPromptService::Button answer = CPromptService::Warning(
        this, tr("Are you sure?"), tr("Are you sure you want to clear the batch system, which includes the database."),
        CPromptService::Yes | CPromptService::No, CPromptService::NoButton);
    if (answer == CPromptService::Yes)
        RunCommand(QString(), QStringLiteral("ClearBatchSystem();"));
    LogNameValue(QStringLiteral("Clear Batch System"), int(answer), kLogBasic);
}

// --- Canvas tools ---------------------------------------------------------------------------------

bool CZorvaneMainWindow::SetCanvasToolMode(const QString& name, CSmartObject* callingCanvas)
{
    if (s_settingCanvasTool)
        return false;
    s_settingCanvasTool = true;
    CZV_CellTypeMap* model = ModelDocument(this);
    QList<CCanvasWidget*> canvases;
    if (model) {
        if (CCanvasWidget* report = CanvasOf(model->GetReport()))
            canvases << report;
        if (CZV_AllCellTypes* list = model->GetAllCellTypes()) {
            for (CDumbObject* child : list->GetChildren()) {
                auto* cellType = dynamic_cast<CZV_CellType*>(child);
                if (auto* canvas = cellType ? dynamic_cast<CCanvasWidget*>(cellType->GetPageCanvas()) : nullptr)
                    canvases << canvas;
            }
        }
    }
    for (CCanvasWidget* canvas : canvases) {
        if (static_cast<CSmartObject*>(canvas) != callingCanvas)
            PutIntoMode(canvas, name);
    }
    s_settingCanvasTool = false;
    return true;
}

void CZorvaneMainWindow::SelectCanvasTool(const QString& name, CSmartObject* canvas)
{
    const auto found = m_CanvasToolActions.constFind(name);
    if (found == m_CanvasToolActions.constEnd() || !found.value())
        return;
    const QPointer<QAction> action = found.value();
    if (SetCanvasToolMode(name, canvas) && action)
        action->setChecked(true);
}

void CZorvaneMainWindow::RunCanvasTool(int row)
{
    QAction* own = GetAction(row);
    QString name;
    for (auto it = m_CanvasToolActions.constBegin(); it != m_CanvasToolActions.constEnd(); ++it) {
        if (own && it.value() == own) {
            name = it.key();
            break;
        }
    }
    SetCanvasToolMode(name, nullptr);
}

#define ZV_CANVAS_TOOL_SLOT(Name, Row) \
    void CZorvaneMainWindow::Name() { RunCanvasTool(Row); }

ZV_CANVAS_TOOL_SLOT(SelectionTool, 85)
ZV_CANVAS_TOOL_SLOT(AddText, 86)
ZV_CANVAS_TOOL_SLOT(AddKeywords, 87)
ZV_CANVAS_TOOL_SLOT(AddLine, 88)
ZV_CANVAS_TOOL_SLOT(AddArrow, 89)
ZV_CANVAS_TOOL_SLOT(AddRectangle, 90)
ZV_CANVAS_TOOL_SLOT(AddEllipse, 91)
ZV_CANVAS_TOOL_SLOT(Add1PPlot, 92)
ZV_CANVAS_TOOL_SLOT(Add2PPlot, 93)
ZV_CANVAS_TOOL_SLOT(AddEPPlot, 94)
ZV_CANVAS_TOOL_SLOT(AddOverlayPlot, 95)
ZV_CANVAS_TOOL_SLOT(AddHalvex, 96)
ZV_CANVAS_TOOL_SLOT(AddHeatmap, 97)
ZV_CANVAS_TOOL_SLOT(AddTable, 98)
ZV_CANVAS_TOOL_SLOT(AddIntensityTable, 99)
ZV_CANVAS_TOOL_SLOT(AddEPLegend, 100)
ZV_CANVAS_TOOL_SLOT(AddCTLegend, 101)
ZV_CANVAS_TOOL_SLOT(AddZoneTable, 102)
ZV_CANVAS_TOOL_SLOT(AddRadialPlot, 104)
ZV_CANVAS_TOOL_SLOT(AddOstrelPlot, 105)
ZV_CANVAS_TOOL_SLOT(AddModelDesignPlot, 106)

#undef ZV_CANVAS_TOOL_SLOT

void CZorvaneMainWindow::AddSummaryPlot()
{
    RunCanvasTool(103);
    RunCommand(QStringLiteral("Create Zorvane Map"), QStringLiteral("CreateZorvaneMap(\"NO_OSTREL\",\"SHOW\");"));
}

// --- The batch tool bar ---------------------------------------------------------------------------

int CZorvaneMainWindow::BatchButtonIndex(const char* slot)
{
    // Choose, Run, Next, Auto and Stop in the tool bar's order of buttons.
    static const QHash<QByteArray, int> kButtons = {{"ChooseBatchItem", 1}, {"RedoBatchItem", 4}, {"NextBatchItem", 5},
                                                   {"AutoAdvance", 7},     {"StopAutoAdvance", 8}};
    return slot ? kButtons.value(QByteArray(slot), -1) : -1;
}

QAction* CZorvaneMainWindow::BatchButtonOf(const char* slot) const
{
    auto* toolBar = dynamic_cast<CBatchToolBar*>(GetChild(QStringLiteral("File Batch Toolbar")));
    if (!toolBar)
        return nullptr;
    const int index = BatchButtonIndex(slot);
    return index >= 0 ? toolBar->GetButtonActions().value(index) : nullptr;
}

void CZorvaneMainWindow::PressBatchButton(const char* slot)
{
    // The window's entry presses the tool bar's own button, and only while that button is on.
    QAction* button = BatchButtonOf(slot);
    if (button && button->isEnabled())
        button->trigger();
}

void CZorvaneMainWindow::ChooseBatchItem() { PressBatchButton("ChooseBatchItem"); }
void CZorvaneMainWindow::RedoBatchItem() { PressBatchButton("RedoBatchItem"); }
void CZorvaneMainWindow::NextBatchItem() { PressBatchButton("NextBatchItem"); }
void CZorvaneMainWindow::AutoAdvance() { PressBatchButton("AutoAdvance"); }
void CZorvaneMainWindow::StopAutoAdvance() { PressBatchButton("StopAutoAdvance"); }

// --- Switches -------------------------------------------------------------------------------------

void CZorvaneMainWindow::OnDevelopMode()
{
    LogMessage(QStringLiteral("OnDevelopMode"), kLogBasic);
    m_bDevelopMode = !m_bDevelopMode;
    ApplyUserGroupRights();
    LogNameValue(QStringLiteral("Develop Mode"), m_bDevelopMode, kLogBasic);
}

void CZorvaneMainWindow::GeneralActionTest()
{
    if (m_bDevelopMode)
        return;
    m_bDevelopMode = true;
    ApplyUserGroupRights();
}

// --- Developer tools ------------------------------------------------------------------------------

void CZorvaneMainWindow::ClearFileNameAndPath()
{
    LogMessage(QStringLiteral("Clear File Name And Path"), kLogBasic);
    auto* app = dynamic_cast<CDumbObject*>(GetParentObject());
    if (!app)
        return;
    for (const char* keyName : {"FileName", "FilePath"}) {
        qDebug("\nClear Property: %s", keyName);
        ClearStringProperty(app, zv::KeyIdOf(keyName), QString::fromLatin1(keyName));
    }
}

void CZorvaneMainWindow::BenchmarkTests()
{
    LogMessage(QStringLiteral("Benchmark Tests"), kLogBasic);
    statusBar()->showMessage(QStringLiteral("Benchmark Tests"));
    QMenu menu(this);
    QAction* mapMethods = menu.addAction(tr("Test cellType map methods."));
    if (CPromptService::Instance().ChooseFromMenu(&menu, QCursor::pos()) == mapMethods)
        Submit(QStringLiteral("BenchMarkMapMethods();"), false);
    statusBar()->showMessage(QStringLiteral("Done Benchmark Tests"));
}

void CZorvaneMainWindow::ShowHierarchy()
{
    LogMessage(QStringLiteral("Show Hierarchy"), kLogBasic);
    statusBar()->showMessage(QStringLiteral("Building Program Class Hierarchy..."));
    if (auto* app = dynamic_cast<CDumbObject*>(GetParentObject()))
        app->Edit(true, this);
    statusBar()->showMessage(QStringLiteral("Done Show Program Class Hierarchy"));
}

// --- Closing and drops ----------------------------------------------------------------------------

bool CZorvaneMainWindow::CanClose()
{
    LogMessage(QStringLiteral("Main Window Closing"), kLogBasic);
    // The desktop session ending (or a terminate signal) has set the user abort and quits the
    // application: nobody is there to answer, so the window closes without asking.
    if (IsUserAbortSet())
        return true;
    return CPromptService::Question(this, QCoreApplication::translate("General", "Exit Program"),
                                    tr("Do you want to exit the program?"), CPromptService::Yes | CPromptService::No,
                                    CPromptService::NoButton)
           == CPromptService::Yes;
}

void CZorvaneMainWindow::dropEvent(QDropEvent* event)
{
    LogMessage(QStringLiteral("Zorvane MainWindow drop event"), kLogBasic);
    CSmartMainWindow::dropEvent(event);
    if (event->isAccepted() && event->dropAction() != Qt::IgnoreAction && event->isAccepted())
        return;
    const QMimeData* data = event->mimeData();
    if (!isEnabled() || !acceptDrops() || !data || !data->hasUrls())
        return;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return;
    QStringList paths;
    for (const QUrl& url : urls)
        paths << url.toLocalFile();
    LogMessage(QStringLiteral("File drop"), kLogBasic);
    const QString fileName = QFileInfo(paths.first()).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
    if (suffix == QLatin1String("zv")) {
        LogMessage(QStringLiteral("Document drop"), kLogBasic);
        Submit(QStringLiteral("OpenDocument(") + ScriptQuote(paths.first()) + QStringLiteral(");"), false);
    } else if (suffix == QLatin1String("zvr")) {
        LogMessage(QStringLiteral("Report drop"), kLogBasic);
        Submit(QStringLiteral("OpenReport(") + ScriptQuote(paths.first()) + QStringLiteral(");"), false);
    } else {
        LogMessage(QStringLiteral("FCS drop"), kLogBasic);
        auto* runState = dynamic_cast<CGroupSelectedFiles*>(FindBatchFiles());
        CAllFileSelectedInformation* list = runState ? runState->GetFileList() : nullptr;
        if (!list) {
            ShowStatusError(BatchMissingMessage(QStringLiteral("AddFiles")));
            event->ignore();
            return;
        }
        // Every path goes to the batch, a folder as the files below it; the batch decides what
        // it can add.
        list->Notify(CAllFileSelectedInformation::FILE_LIST_EDITING, 4096, nullptr);
        list->AddFiles(CAllFileSelectedInformation::CollectDroppedFiles(urls), true, true, false, 0);
        list->Notify(CAllFileSelectedInformation::FILE_LIST_EDITING, 4097, nullptr);
        DelayedSubmit(QStringLiteral("SaveBatchSystem(\"\",\"NoShow\");"));
    }
    event->setDropAction(event->proposedAction());
    event->accept();
}
