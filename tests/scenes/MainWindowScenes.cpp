// The main window as the program builds it: the first screen, the Cell Types page with its start
// page, a corpus file shown in the status bar and the file pages, and the first screen on a dark
// palette.  The window lives in a small tree of its own that answers what the application would:
// the application information, "All Information" and the method library.

#include "scenes/SceneRegistry.h"

#include "support/FcsCorpus.h"

#include "SmartSystem/CAppInfo.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/SelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "batchsystem/OutlineFileWidget.h"
#include "Information/CAllDescriptiveInformation.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "WidgetComponents/CSplitter.h"
#include "Information/CAllInformation.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Document/AnalysisPanel.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CTabWidget.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

constexpr qint64 kApplicationBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));

// Answers the application's requests for its information objects.
class CSceneRoot : public CSmartObject
{
public:
    CSceneRoot() : CSmartObject(QStringLiteral("AppRoot"), QStringLiteral("Scene application"))
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        const auto it = answers.constFind(id);
        if (!packet || it == answers.constEnd())
            return CSmartObject::ProcessRequest(sender, id, packet);
        packet->SetArg(CDataTransfer::ReturnName(), it.value());
        return true;
    }
    QHash<qint64, QVariant> answers;
};

// The tree every scene window joins; made once and kept for the program's life.
struct SceneTree
{
    SceneTree()
    {
        info.SetArg(CAppInfo::kAppName, QStringLiteral("Zorvane"));
        info.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        root.answers.insert(kApplicationBase + 7, qulonglong(reinterpret_cast<quintptr>(&info)));
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        root.AddChild(information);
        root.answers.insert(kApplicationBase + 5, ObjectAddress(information));
        manager = new CZV_MethodManager(QStringLiteral("Project Manager"), QStringLiteral("Project management system"));
        root.AddChild(manager);
        for (const char* method : {"Panel A", "Panel B", "T-cell subsets"})
            QDir().mkpath(library.path() + QStringLiteral("/%1.zvm").arg(QLatin1String(method)));
        manager->SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, library.path(), CPropertyManager::kSilent);
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Panel A"), CPropertyManager::kSilent);
    }
    QTemporaryDir library;
    CAppInfo info;
    CSceneRoot root;
    CAllInformation* information = nullptr;
    CZV_MethodManager* manager = nullptr;
};

SceneTree& Tree()
{
    static auto* tree = new SceneTree;  // the program's life
    return *tree;
}

// The window leaves the tree when the scene is done with it.
class CSceneMainWindow : public CZorvaneMainWindow
{
public:
    CSceneMainWindow()
    {
        Tree().root.AddChild(this);
        CreateActionsMenusAndTools();
        DoApplicationLayout();
        UpdateStatusBar();
    }
    ~CSceneMainWindow() override
    {
        if (CSmartObject* parent = GetParentObject())
            parent->DetachChild(this);
    }
};

void UseDarkPalette()
{
    QPalette palette = QApplication::palette();
    const QColor window(0x2d, 0x2d, 0x30), text(0xe6, 0xe6, 0xe6), base(0x1e, 0x1e, 0x1e);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window.lighter(115));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    QApplication::setPalette(palette);
}

// The first screen: the Report page, Home current, no file read.
std::unique_ptr<QWidget> FirstScreen()
{
    Tree().information->DeleteSection(QStringLiteral("General File Info"));
    auto window = std::make_unique<CSceneMainWindow>();
    window->GetMainTabWidget()->SetCurrentTabWidget(window->GetReportPage());
    return window;
}

// The batch the window's batch panel shows: three files of a morning's run on the first level.
struct SceneBatch
{
    SceneBatch()
    {
        document = new CZV_BatchSystem(QStringLiteral("Batch System"), QString());
        Tree().root.AddChild(document);
        document->SetRememberActive(false);
        columns = new CAllDescriptiveInformation(QStringLiteral("Batch File Columns"), Tree().information,
                                                 QStringLiteral("Batch File Columns"));
        document->AddChild(columns);
        columns->SetRememberActive(false);
        list = new CAllFileSelectedInformation(QStringLiteral("Batch Files"), columns, QStringLiteral("Batch Files"));
        document->AddChild(list);
        list->SetRememberActive(false);
        list->SetBoolProperty(CAllFileSelectedInformation::kOutlineModeKey, true, CPropertyManager::kSilent);
        levels = new CAllGroupLevelFunctions(nullptr, QStringLiteral("Zorvane Functions"), QString());
        document->AddChild(levels);
        for (CDumbObject* column : columns->GetChildren())
            column->SetBoolProperty(CDescriptiveInformation::kEnableKey, true, CPropertyManager::kSilent);
        const QStringList names{"PBMC_Donor01.fcs", "PBMC_Donor02.fcs", "PBMC_Donor03.fcs"};
        for (int i = 0; i < names.size(); ++i) {
            QString path = QStringLiteral("/data/2026-12-18/") + names[i];
            list->CreateItemForFile(path, 0, false);
            CFileSelectedInformation* item = list->GetItem(i);
            // The first two were processed, the third waits.
            item->SetStatus(i < 2 ? 2 : 0, i < 2 ? QStringLiteral("Successfully processed") : QStringLiteral("Not processed"));
            CSelectedInformation* row = item->GetSelectedInformation();
            row->UpdateFromInformation(columns, false);
            if (CDumbObject* cell = row->FindEntry(columns->GetFileNameField()))
                cell->SetVariantProperty(CDumbObject::kValueKey, names[i], CPropertyManager::kSilent);
            if (CDumbObject* cell = row->FindEntry(columns->GetCompleteFileNameField()))
                cell->SetVariantProperty(CDumbObject::kValueKey, path, CPropertyManager::kSilent);
        }
        list->RebuildColumns();
    }
    CZV_BatchSystem* document = nullptr;
    CAllDescriptiveInformation* columns = nullptr;
    CAllFileSelectedInformation* list = nullptr;
    CAllGroupLevelFunctions* levels = nullptr;
};

// The window with its batch panel opened wide on the batch above, in the develop or the
// restricted view.
class CBatchSceneWindow : public CSceneMainWindow
{
public:
    explicit CBatchSceneWindow(QWidget* levels) : m_levels(levels) {}
    // The level tabs belong to the batch, which outlives the window.
    ~CBatchSceneWindow() override
    {
        if (m_levels)
            m_levels->setParent(nullptr);
    }

private:
    QPointer<QWidget> m_levels;
};

std::unique_ptr<QWidget> BatchPanelWindow(bool develop)
{
    static auto* batch = new SceneBatch;  // the program's life, as the tree's
    Tree().information->DeleteSection(QStringLiteral("General File Info"));
    auto window = std::make_unique<CBatchSceneWindow>(batch->levels);
    if (auto* runState = dynamic_cast<CGroupSelectedFiles*>(window->FindBatchFiles())) {
        runState->Attach(batch->list, batch->levels);
        batch->levels->ShowLevel(0, COutlineFileWidget::GetLevelColor(0));
        runState->GetTable()->Rebuild();
        runState->SetCurrentIndex(2);
        runState->OnFileListChanged();
        runState->GetTable()->resizeColumnsToContents();
    }
    if (develop)
        window->GeneralActionTest();
    else
        window->ApplyUserGroupRights();
    window->GetMainSplitter()->setSizes({460, 820});
    return window;
}

}  // namespace

ZV_WIDGET_SCENE("MainWindow", "main-window", 1280, 800)
{
    return FirstScreen();
}

// A fresh start as a new user sees it: the restricted view with the report's one-line hint on how
// to begin, the Report page in front.
ZV_WIDGET_SCENE("MainWindow", "first-screen", 1280, 800)
{
    return FirstScreen();
}

// The Maps page of the first screen, which holds no map yet and says so.
ZV_WIDGET_SCENE("MainWindow", "first-screen-maps", 1280, 800)
{
    std::unique_ptr<QWidget> window = FirstScreen();
    auto* main = static_cast<CSceneMainWindow*>(window.get());
    main->GetMainTabWidget()->SetCurrentTabWidget(main->GetMapsPage());
    return window;
}

// The Insert tab of the ribbon, whose large buttons show their icons at one size.
ZV_WIDGET_SCENE("MainWindow", "main-window-insert", 1280, 800)
{
    std::unique_ptr<QWidget> window = FirstScreen();
    auto* main = static_cast<CSceneMainWindow*>(window.get());
    main->GetRibbonBar()->setCurrentWidget(main->GetInsertTab());
    return window;
}

ZV_WIDGET_SCENE("MainWindow", "main-window-dark", 1280, 800)
{
    UseDarkPalette();
    return FirstScreen();
}

// The Develop tab with the Cell Types page and its start page.
ZV_WIDGET_SCENE("MainWindow", "main-window-develop", 1280, 800)
{
    Tree().information->DeleteSection(QStringLiteral("General File Info"));
    auto window = std::make_unique<CSceneMainWindow>();
    // The develop view: Options and Develop tabs, the Develop tab current, every page.
    window->GeneralActionTest();
    return window;
}

// An automatic analysis under way: the panel under the pages names the cell type being fitted
// and the bar shows how many of the three are done.
ZV_WIDGET_SCENE("MainWindow", "main-window-auto-analysis", 1280, 800)
{
    Tree().information->DeleteSection(QStringLiteral("General File Info"));
    auto window = std::make_unique<CSceneMainWindow>();
    window->GeneralActionTest();
    using namespace zv::modeldoc;
    const auto step = [&](qint32 kind, const QVariant& value) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Value"), value);
        window->ProcessMessage(nullptr, kAnalysisPanelMessage, kind, &packet);
    };
    step(kPanelShow, QVariant());
    step(kPanelRange, 3);
    step(kPanelText, QStringLiteral("Analyzing: CD4 T cells"));
    step(kPanelPosition, 2);
    return window;
}

// The batch panel in the develop view: the "Read current file" button and the level tabs.
ZV_WIDGET_SCENE("MainWindow", "main-window-batch-develop", 1280, 800)
{
    return BatchPanelWindow(true);
}

// The batch panel as a user running methods sees it: the table and its buttons only.
ZV_WIDGET_SCENE("MainWindow", "main-window-batch-restricted", 1280, 800)
{
    return BatchPanelWindow(false);
}

// A corpus file opened: its name and event count in the status bar, its keywords on the page.
ZV_WIDGET_SCENE("MainWindow", "main-window-file", 1280, 800)
{
    // The program's life, as the tree's: destroyed among the static objects at exit, the manager
    // would outlive the registry of action managers its children leave.
    static CFCSFileManager* files = nullptr;
    const QString file = QStringLiteral("RGLab__flowCore/inst/extdata/0877408774.B08");
    CFCSDataSet* dataSet = nullptr;
    if (!zvtest::FcsCorpusDir().isEmpty()) {
        if (!files)
            files = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
        if (files->OpenFile(zvtest::FcsCorpusPath(file)))
            dataSet = files->GetCurrentDataSet();
    }
    CAllInformation* information = Tree().information;
    if (dataSet) {
        const QString section = QStringLiteral("General File Info");
        information->AddInformation(QStringLiteral("OpenedFileName"), QFileInfo(file).fileName(), section, QString());
        const QString total = dataSet->GetTextKeywords() ? dataSet->GetTextKeywords()->GetKeywordValue(QStringLiteral("$TOT"))
                                                         : QString();
        information->AddInformation(QStringLiteral("TotalEvents"), total, section, QString());
        information->AddInformation(QStringLiteral("TotalPacketEvents"), total, section, QString());
        information->AddInformation(QStringLiteral("AutoComp"), QStringLiteral("Comp Off"), section, QString());
        information->AddInformation(QStringLiteral("Normalize"), QStringLiteral("Norm Off"), section, QString());
    }
    auto window = std::make_unique<CSceneMainWindow>();
    window->ShowFileInfo(dataSet);
    // The file page is one of the develop view.
    window->GeneralActionTest();
    window->GetMainTabWidget()->SetCurrentTabWidget(window->GetFileInfoTabWidget());
    return window;
}

// The window at rest after the start: no file read, no batch running; the status bar holds what the
// application publishes at its start (the engine's packet size among it) and the Stop button of the
// Processing group shows whether anything can be stopped.
ZV_WIDGET_SCENE("MainWindow", "status-bar-idle", 1280, 800)
{
    CAllInformation* information = Tree().information;
    const QString section = QStringLiteral("General File Info");
    information->DeleteSection(section);
    information->AddInformation(QStringLiteral("TotalPacketEvents"), QStringLiteral("300000"), section, QString());
    information->AddInformation(QStringLiteral("AutoComp"), QStringLiteral("Comp Off"), section, QString());
    information->AddInformation(QStringLiteral("Normalize"), QStringLiteral("Norm Off"), section, QString());
    auto window = std::make_unique<CSceneMainWindow>();
    window->GetMainTabWidget()->SetCurrentTabWidget(window->GetReportPage());
    return window;
}
