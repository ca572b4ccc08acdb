#include "WidgetComponents/CSmartMainWindow.h"

#include "Configuration/CAppInfo.h"
#include "ErrorHandling/CSmartLog.h"
#include "ErrorHandling/LogCalls.h"
#include "Platform/CCrossPlatform.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

ZV_REGISTER_CLASS(CSmartMainWindow, CRemember);
ZV_REGISTER_PROPERTY_KEY(CSmartMainWindow::kShowToolTextKey, "ShowToolText", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartMainWindow::kToolButtonSizeKey, "ToolButtonSize", PropertyType::Integer, 16);

const QString CSmartMainWindow::kGeometrySetting = QStringLiteral("MainWindowGeometry");

namespace {

// Builds of this program are releases; a pre-release build sets this at compile time.
#ifdef ZORVANE_PRE_RELEASE
constexpr bool kPreRelease = true;
#else
constexpr bool kPreRelease = false;
#endif

const QString kDefaultSupportEmail = QStringLiteral("support@zorvane.example");
const QString kDefaultSupportWebsite = QStringLiteral("www.zorvane.example");

const zv::KeyCaption kKeyTexts[] = {
    {CSmartMainWindow::kShowToolTextKey, QT_TRANSLATE_NOOP("CSmartMainWindow", "Show Tool Button Labels"),
     QT_TRANSLATE_NOOP("CSmartMainWindow", "Show or hide the tool button descriptive text.  "), true},
};

QString TextOf(const CAppInfo* info, const QString& name, const QString& fallback)
{
    if (info) {
        if (const QVariant* value = info->GetArg(name)) {
            const QString text = value->toString();
            if (!text.isEmpty())
                return text;
        }
    }
    return fallback;
}

}  // namespace

CSmartMainWindow::CSmartMainWindow() : QMainWindow(nullptr), CRemember(QStringLiteral("MainWindow"), QString(), true)
{
    CommonInitialisation();
}

CSmartMainWindow::CSmartMainWindow(const QString& title)
    : QMainWindow(nullptr), CRemember(QStringLiteral("MainWindow"), QString(), true)
{
    CommonInitialisation();
    SetMainWindowTitle(title);
}

CSmartMainWindow::~CSmartMainWindow() = default;

void CSmartMainWindow::CommonInitialisation()
{
    static CFirstConstruction first;
    first.Run([] {
        zv::ApplyKeyCaptions("CSmartMainWindow", kKeyTexts);
        zv::MarkKeysNotifying({kToolButtonSizeKey});
    });

    setObjectName(QStringLiteral("MainWindow"));
    m_viewArea = new QFrame(this);
    m_viewArea->setObjectName(QStringLiteral("view area"));
    m_viewArea->setLineWidth(1);
    m_viewArea->setFrameStyle(QFrame::NoFrame);
    setCentralWidget(m_viewArea);
    m_mainToolBar = addToolBar(tr("Main Toolbar"));
    statusBar()->showMessage(tr("Ready"));
    SetBoolProperty(kSerializeChildrenKey, false, kSilent);
    setAcceptDrops(true);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    m_helpMenuEnabled = true;
    m_applicationInfoAction = nullptr;
    m_aboutAction = nullptr;
    m_complianceStatusAction = nullptr;
    m_sharedFolderAction = nullptr;
}

void CSmartMainWindow::SetMainWindowTitle(const QString& title)
{
    setWindowTitle(kPreRelease ? title + QStringLiteral(" - <PRE-RELEASE>") : title);
}

QWidget* CSmartMainWindow::FindChildWidget(const QString& name)
{
    QStatusBar* bar = statusBar();  // creates the status bar when there is none
    Q_UNUSED(bar);
    if (name.isEmpty())
        return nullptr;
    return findChild<QWidget*>(name);
}

QString CSmartMainWindow::GetSupportEmail(const CAppInfo* info)
{
    return TextOf(info, QStringLiteral("Support Email"), kDefaultSupportEmail);
}

QString CSmartMainWindow::GetSupportWebsite(const CAppInfo* info)
{
    return TextOf(info, QStringLiteral("Support Website"), kDefaultSupportWebsite);
}

// --- Operations -----------------------------------------------------------------------------------

void CSmartMainWindow::RestoreWindowGeometry()
{
    if (CAppInfo* info = GetAppInfo()) {
        const QByteArray stored = info->ReadAppSetting(kGeometrySetting, QVariant(), false).toByteArray();
        if (!stored.isEmpty() && restoreGeometry(stored))
            return;
    }
    const QRect area = CUtils::GetAvailableScreenGeometry();
    if (area.isEmpty())
        return;
    move(area.left() + 4, area.top() + 4);
    resize(area.width(), area.height());
    show();
    // The frame is known once the window is shown: the whole frame stands 4 pixels inside.
    const int frameExtraWidth = frameGeometry().width() - width();
    const int frameExtraHeight = frameGeometry().height() - height();
    resize(area.width() - frameExtraWidth - 8, area.height() - frameExtraHeight - 8);
}

void CSmartMainWindow::UpdateActions() {}

void CSmartMainWindow::DoApplicationLayout() {}

void CSmartMainWindow::ShowAboutBox()
{
    const CAppInfo* info = GetAppInfo();
    const QString name = TextOf(info, CAppInfo::kAppName, QCoreApplication::applicationName());
    const QString version = TextOf(info, CAppInfo::kAppVersion, QString());
    CPromptService::Information(this, tr("About %1").arg(name),
                                version.isEmpty() ? name : tr("%1 version %2").arg(name, version));
}

void CSmartMainWindow::CreateActionsMenusAndTools()
{
    CreateComplianceActions();
    CreateHelpMenu();
}

bool CSmartMainWindow::CanClose() { return true; }

void CSmartMainWindow::CreateHelpMenu()
{
    if (!m_helpMenuEnabled)
        return;
    m_helpMenu = menuBar()->addMenu(tr("Help"));
    m_applicationInfoAction = new QAction(QIcon(QStringLiteral(":/HelpMenu/Info.png")), tr("Application Info"), this);
    m_applicationInfoAction->setIconText(QStringLiteral("App Info"));
    connect(m_applicationInfoAction, &QAction::triggered, this, &CSmartMainWindow::OnHelpApplicationInfo);
    m_helpMenu->addAction(m_applicationInfoAction);
    m_aboutAction = new QAction(QIcon(QStringLiteral(":/HelpMenu/About.png")), tr("About"), this);
    m_aboutAction->setIconText(QStringLiteral("About"));
    m_aboutAction->setMenuRole(QAction::AboutRole);
    connect(m_aboutAction, &QAction::triggered, this, &CSmartMainWindow::OnHelpAbout);
    m_helpMenu->addAction(m_aboutAction);
}

void CSmartMainWindow::CreateComplianceActions()
{
    m_complianceStatusAction = new QAction(tr("RUO"), this);
    connect(m_complianceStatusAction, &QAction::triggered, this, &CSmartMainWindow::OnComplianceMode);
    m_sharedFolderAction =
        new QAction(QIcon(QStringLiteral(":/Compliance/SharedFolder.png")), tr("Select Shared Folder"), this);
    m_sharedFolderAction->setIconText(tr("Shared Folder"));
    // The application's slot asks for the shared folder; only administrators in compliance mode
    // get past its checks.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (application->metaObject()->indexOfSlot("OnComplianceConfiguration()") >= 0)
            connect(m_sharedFolderAction, SIGNAL(triggered()), application, SLOT(OnComplianceConfiguration()));
    }
}

// --- Slots ----------------------------------------------------------------------------------------

void CSmartMainWindow::SetToolIconSize(bool big)
{
    const int edge = big ? 32 : 16;
    setIconSize(QSize(edge, edge));
    SetIntProperty(kToolButtonSizeKey, edge, kSilent);
}

void CSmartMainWindow::SetUsesBigToolButtons(bool big)
{
    SetIntProperty(kToolButtonSizeKey, big ? 32 : 16, kNotifyAlways);
}

void CSmartMainWindow::OnComplianceMode()
{
    LogMessage(QStringLiteral("OnComplianceMode Button"), kLogBasic);
    const CAppInfo* info = GetAppInfo();
    const bool compliance = info && info->IsComplianceMode();
    const CSmartLog* log = CSmartLog::CurrentLog();
    const QString logging = log && log->GetBoolProperty(CSmartLog::kLogActiveKey) ? tr("Enabled") : tr("Disabled");
    const QString user = CCrossPlatform::GetUserName();
    QString title;
    QString text;
    if (compliance) {
        title = QStringLiteral("Compliance mode");
        text = tr("The program is operating in %1.  ").arg(title) + QStringLiteral("\n\n") + tr("User Groups: ")
               + QStringLiteral("\t") + tr("Defined") + QStringLiteral("\n") + tr("Current User: ")
               + QStringLiteral("\t%1\n").arg(user) + tr("Member of: ")
               + QStringLiteral("\t%1\n").arg(TextOf(info, QStringLiteral("User Group Name"), QStringLiteral("Undefined")))
               + tr("Logging: ") + QStringLiteral("\t%1").arg(logging);
    } else {
        title = QStringLiteral("Research-use-only mode");
        text = tr("The program is operating in %1.").arg(title) + QStringLiteral("\n\n") + tr("Current User: ")
               + QStringLiteral("\t%1\n").arg(user) + tr("Logging: ") + QStringLiteral("\t%1").arg(logging);
    }
    CPromptService::Information(this, title, text);
}

void CSmartMainWindow::OnHelpAbout() { ShowAboutBox(); }

void CSmartMainWindow::OnHelpApplicationInfo()
{
    Submit(QStringLiteral("t1 = GetRoot(); t2 = t1.FindChildUsingClassName(\"CAllInformation\"); "
                          "t3 = t2.FindChild(\"Application\"); t3.Edit();"));
}

// --- Object model ---------------------------------------------------------------------------------

void CSmartMainWindow::OnPropertyChanged(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    if (!id || !changed || !changed->toBool() || id->toInt() != kToolButtonSizeKey)
        return;
    const int edge = GetIntProperty(kToolButtonSizeKey);
    setIconSize(QSize(edge, edge));
}

void CSmartMainWindow::CreateChildren()
{
    RestoreWindowGeometry();
    if (auto* root = dynamic_cast<CBrilliantObject*>(GetRoot()))
        root->RegisterBackgroundProcess(this, 1000);
}

bool CSmartMainWindow::RunBackgroundStep()
{
    UpdateActions();
    return false;
}

quint16 CSmartMainWindow::GetClassVersion() const { return 2; }

QPixmap CSmartMainWindow::GetClassIcon()
{
    return zv::ClassIcon<CSmartMainWindow>();
}

QString CSmartMainWindow::GetSourceFileName() { return QStringLiteral("SmartMainWindow"); }

void CSmartMainWindow::closeEvent(QCloseEvent* event)
{
    LogNameValue(QStringLiteral("Main Window"), QStringLiteral("CloseEvent Start"), kLogComprehensive);
    if (CanClose()) {
        if (CAppInfo* info = GetAppInfo())
            info->WriteAppSetting(kGeometrySetting, saveGeometry(), false);
        event->accept();
    } else {
        event->ignore();
    }
    LogNameValue(QStringLiteral("Main Window"), QStringLiteral("CloseEvent End"), kLogComprehensive);
}
