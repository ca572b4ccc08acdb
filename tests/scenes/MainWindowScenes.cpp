// The main window as the program builds it: the first screen, the Cell Types page with its start
// page, a corpus file shown in the status bar and the file pages, and the first screen on a dark
// palette.  The window lives in a small tree of its own that answers what the application would:
// the application information, "All Information" and the method library.

#include "scenes/SceneRegistry.h"

#include "support/FcsCorpus.h"

#include "SmartSystem/CAppInfo.h"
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
