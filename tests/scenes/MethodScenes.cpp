// The method library in the main window: the title and selector after a method was selected, the
// offer of a read-only method, the box of a saved acquisition template, the menu of a method's
// fitted models, and the dialogs of the method archive (archive, search, extract) over a
// catalogue of six archives, with the clock at 7 March 2024.  The library ("Base Panel" read-only, "Assay", "Tube Panel") lives in a temporary
// folder; the scene root answers what the application would: its information objects, and the
// batch requests of the manager (an empty batch, read and written nowhere).

#include "scenes/SceneRegistry.h"

#include "App/ExtractArchiveDlg.h"
#include "App/SaveArchiveDlg.h"
#include "App/SearchArchive.h"
#include "App/ZorvaneApp.h"
#include "Information/CAllInformation.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Methods/CArchiveMethod.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace {

constexpr qint64 kApplicationBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));

class CMethodSceneRoot : public CSmartObject
{
public:
    CMethodSceneRoot() : CSmartObject(QStringLiteral("AppRoot"), QStringLiteral("Scene application"))
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && (id == CZV_MethodManager::kOpenBatchRequest || id == CZV_MethodManager::kClearAndSaveBatchRequest
                       || id == CZV_MethodManager::kRelocateBatchRequest)) {
            packet->SetArg(CDataTransfer::ReturnName(), true);
            return true;
        }
        const auto it = answers.constFind(id);
        if (!packet || it == answers.constEnd())
            return CSmartObject::ProcessRequest(sender, id, packet);
        packet->SetArg(CDataTransfer::ReturnName(), it.value());
        return true;
    }
    QHash<qint64, QVariant> answers;
};

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

struct MethodSceneTree
{
    MethodSceneTree()
    {
        info.SetArg(CAppInfo::kAppName, QStringLiteral("Zorvane"));
        info.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        root.answers.insert(kApplicationBase + 7, qulonglong(reinterpret_cast<quintptr>(&info)));
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        root.AddChild(information);
        root.answers.insert(kApplicationBase + 5, ObjectAddress(information));
        manager = new CZV_MethodManager(QStringLiteral("Project Manager"), QStringLiteral("Project management system"));
        root.AddChild(manager);
        const QString path = library.path() + QStringLiteral("/Project Library/");
        for (const char* method : {"Base Panel", "Assay", "Tube Panel"})
            QDir().mkpath(path + QStringLiteral("%1.zvm").arg(QLatin1String(method)));
        WriteText(path + QStringLiteral("Base Panel.zvm/ProjectVersion.xml"),
                  "<ProjectProperties><Version>1</Version><Mode>ReadOnly</Mode></ProjectProperties>");
        manager->SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, path, CPropertyManager::kSilent);
        CZorvaneApp::RegisterMethodLibraryServices();
    }
    void Select(const QString& name)
    {
        CDataTransfer packet;
        packet.SetArg(CDataTransfer::ArgName(1), name);
        manager->DoSelectMethod(&packet);
    }
    QString Library() const { return library.path() + QStringLiteral("/Project Library/"); }

    QTemporaryDir library;
    CAppInfo info;
    CMethodSceneRoot root;
    CAllInformation* information = nullptr;
    CZV_MethodManager* manager = nullptr;
};

MethodSceneTree& Tree()
{
    static auto* tree = new MethodSceneTree;  // the program's life
    return *tree;
}

// A popup or modal window pictured in the middle of a darker sheet of the scene's size.
QString ShootOnSheet(const zvscenes::SceneContext& scene, QWidget* window)
{
    const QImage picture = window->grab().toImage();
    if (picture.width() > scene.size.width() || picture.height() > scene.size.height())
        return QStringLiteral("the window does not fit the scene");
    QImage sheet(scene.size, QImage::Format_ARGB32);
    sheet.fill(QApplication::palette().color(QPalette::Window).darker(115));
    QPainter painter(&sheet);
    painter.drawImage((sheet.width() - picture.width()) / 2, (sheet.height() - picture.height()) / 2, picture);
    painter.end();
    return sheet.save(scene.PngPath()) ? QString() : QStringLiteral("%1 could not be written").arg(scene.PngPath());
}

class CMethodSceneWindow : public CZorvaneMainWindow
{
public:
    CMethodSceneWindow()
    {
        Tree().root.AddChild(this);
        CreateActionsMenusAndTools();
        DoApplicationLayout();
        UpdateStatusBar();
    }
    ~CMethodSceneWindow() override
    {
        if (CSmartObject* parent = GetParentObject())
            parent->DetachChild(this);
    }
};

}  // namespace

ZV_WIDGET_SCENE("Methods", "main-window-method", 1280, 800)
{
    auto window = std::make_unique<CMethodSceneWindow>();
    window->GetMainTabWidget()->SetCurrentTabWidget(window->GetReportPage());
    Tree().Select(QStringLiteral("Assay"));
    return window;
}

ZV_FILE_SCENE("Methods", "method-read-only-offer", 640, 300)
{
    return zvscenes::ShootModalBoxOnSheet(scene, [] { Tree().Select(QStringLiteral("*Base Panel")); },
                                          QStringLiteral("No"));
}

ZV_FILE_SCENE("Methods", "method-template-saved", 640, 300)
{
    const QString folder = Tree().Library() + QStringLiteral("Assay.zvm/Acquisition Templates/");
    return zvscenes::ShootModalBoxOnSheet(
        scene, [folder] { Tree().manager->ShowTemplateResult(true, QStringLiteral("Assay.tem"), folder); },
        QStringLiteral("OK"));
}

// The menu of OpenMethodModel(1) over twelve models, pictured as it pops up and closed unpicked.
ZV_FILE_SCENE("Methods", "method-open-model-menu", 480, 360)
{
    const QString method = Tree().Library() + QStringLiteral("Tube Panel.zvm/");
    const QString models = method + QStringLiteral("Fitted Models/");
    QDir().mkpath(models);
    for (int i = 1; i <= 12; ++i) {
        const QString file = models + QStringLiteral("Tube Panel fit %1.zv").arg(i, 2, 10, QChar('0'));
        WriteText(file, "model");
        // Model 12 is the newest.
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = time_t(1700000000 + 3600 * i);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ::utimensat(AT_FDCWD, file.toLocal8Bit().constData(), times, 0);
    }
    Tree().manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, method, CPropertyManager::kSilent);

    QString error = QStringLiteral("the menu was not shown");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        error = ShootOnSheet(scene, menu);
        menu->close();
    });
    poll.start(100);
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), 1);
    Tree().manager->DoOpenMethodModel(&packet);
    return error;
}

namespace {

// The archive folder of the scene library, its catalogue holding six archives, and the clock at
// 7 March 2024; made once.
CArchiveMethod& SceneArchive()
{
    static CArchiveMethod* archive = [] {
        CClock::Install(std::make_unique<CManualClock>(QDateTime(QDate(2024, 3, 7), QTime(9, 30))));
        CZV_MethodManager* manager = Tree().manager;
        manager->SetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey,
                                   Tree().library.path() + QStringLiteral("/Archived Projects"),
                                   CPropertyManager::kSilent);
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Assay"),
                                   CPropertyManager::kSilent);
        auto* made = new CArchiveMethod(manager);  // the program's life
        const QString location = Tree().library.path() + QStringLiteral("/Archived Projects");
        const struct
        {
            const char* method;
            const char* archive;
            const char* tags;
        } rows[] = {{"Assay", "Assay 2024-Feb-12.zip", "patient7 panelB"},
                    {"Tube Panel", "Tube Panel 2024-Feb-20.zip", "panelA"},
                    {"Assay", "Assay 2024-Mar-01.zip", "patient9 panelB"},
                    {"Base Panel", "Base Panel 2024-Mar-02.zip", "reference"},
                    {"Tube Panel", "Tube Panel 2024-Mar-05.zip", "panelC patient7"},
                    {"Study 4", "Study 4 2024-Mar-06.zip", ""}};
        for (const auto& row : rows)
            made->AddCatalogueRecord(QString::fromLatin1(row.method), QString::fromLatin1(row.archive), location,
                                     QString::fromLatin1(row.tags),
                                     {QStringLiteral("Tube1.fcs"), QStringLiteral("Tube2.fcs")});
        return made;
    }();
    return *archive;
}

}  // namespace

ZV_WIDGET_SCENE("Methods", "method-archive-dialog", 880, 340)
{
    CArchiveMethod& archive = SceneArchive();
    auto dialog = std::make_unique<CSaveArchiveDlg>(nullptr, archive.GetManager());
    dialog->SetupUi();
    return dialog;
}

ZV_WIDGET_SCENE("Methods", "method-search-archives", 1100, 620)
{
    auto dialog = std::make_unique<CSearchArchive>(nullptr, &SceneArchive());
    dialog->GetTagsField()->setText(QStringLiteral("panelB"));
    dialog->Search();
    dialog->GetTable()->resizeColumnsToContents();
    dialog->GetTable()->selectRow(0);
    return dialog;
}

// A search that matches no archive: the empty table says so under it.
ZV_WIDGET_SCENE("Methods", "method-search-archives-none", 1100, 620)
{
    auto dialog = std::make_unique<CSearchArchive>(nullptr, &SceneArchive());
    dialog->GetTagsField()->setText(QStringLiteral("patient12"));
    dialog->Search();
    return dialog;
}

ZV_WIDGET_SCENE("Methods", "method-extract-dialog", 780, 300)
{
    auto dialog = std::make_unique<CExtractArchiveDlg>(
        nullptr, Tree().library.path() + QStringLiteral("/Archived Projects/Assay 2024-Mar-01.zip"), Tree().Library());
    dialog->SetupUi();
    return dialog;
}

// The clean dialog of "Assay" as CleanMethod opens it, pictured and closed with Cancel.
ZV_FILE_SCENE("Methods", "method-clean-choice", 720, 560)
{
    CZV_MethodManager* manager = Tree().manager;
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, Tree().Library() + QStringLiteral("Assay.zvm"),
                               CPropertyManager::kSilent);
    manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Assay"),
                               CPropertyManager::kSilent);
    QString error = QStringLiteral("the clean dialog was not shown");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        QApplication::processEvents();
        error = ShootOnSheet(scene, dialog);
        dialog->reject();
    });
    poll.start(100);
    CDataTransfer packet;
    manager->DoCleanMethod(&packet);
    return error;
}
