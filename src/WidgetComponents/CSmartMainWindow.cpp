#include "WidgetComponents/CSmartMainWindow.h"

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CImportExportSettings.h"
#include "ErrorHandling/CSmartLog.h"
#include "Platform/LogCalls.h"
#include "Platform/CCrossPlatform.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CDesktopLinks.h"
#include "WidgetComponents/CTimedMessage.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/IClipboardTarget.h"
#include "WidgetComponents/WindowPlacement.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

ZV_REGISTER_CLASS(CSmartMainWindow, CRemember);
ZV_REGISTER_PROPERTY_KEY(CSmartMainWindow::kShowToolTextKey, "ShowToolText", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartMainWindow::kToolButtonSizeKey, "ToolButtonSize", PropertyType::Integer, 16);
ZV_REGISTER_ACTION(CSmartMainWindow, "Copy", CRegisterAction::USER, QString(), ZV_ACTION_HANDLER(CSmartMainWindow, DoCopy));
ZV_REGISTER_ACTION(CSmartMainWindow, "Cut", CRegisterAction::USER, QString(), ZV_ACTION_HANDLER(CSmartMainWindow, DoCut));
ZV_REGISTER_ACTION(CSmartMainWindow, "Paste", CRegisterAction::USER, QString(), ZV_ACTION_HANDLER(CSmartMainWindow, DoPaste));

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
const QString kUpdateHost = QStringLiteral("www.zorvane.example");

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
    m_userGuideAction = nullptr;
    m_supportAction = nullptr;
    m_suggestionAction = nullptr;
    m_problemReportAction = nullptr;
    m_checkForUpdatesAction = nullptr;
    m_webSiteAction = nullptr;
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
    if (name.isEmpty())
        return nullptr;
    // The status-bar fields first; the application's request for a widget by name may name any
    // other widget of the window too.
    if (QWidget* field = bar->findChild<QWidget*>(name))
        return field;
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

QPixmap CSmartMainWindow::GetCompanyLogo(const CAppInfo* info)
{
    if (info) {
        if (const QVariant* value = info->GetArg(QStringLiteral("CompanyLogo")); value && value->isValid()) {
            if (value->canConvert<QPixmap>()) {
                const QPixmap pixmap = value->value<QPixmap>();
                if (!pixmap.isNull())
                    return pixmap;
            }
            if (value->canConvert<QImage>()) {
                const QImage image = value->value<QImage>();
                if (!image.isNull())
                    return QPixmap::fromImage(image);
            }
        }
    }
    return QPixmap(QStringLiteral(":Qlx.png"));
}

// --- Operations -----------------------------------------------------------------------------------

namespace {

// The window manager's frame of a first placement is waited for this long, looked at this often.
constexpr qint64 kFrameWaitMs = 2000;
constexpr int kFrameLookMs = 25;
constexpr int kFrameInset = 4;
// The client area the window had when it closed, kept beside Qt's geometry: see RestoreWindowGeometry.
const QString kClientRectSetting = QStringLiteral("MainWindowClientRect");

}  // namespace

void CSmartMainWindow::RestoreWindowGeometry()
{
    if (CAppInfo* info = GetAppInfo()) {
        const QByteArray stored = info->ReadAppSetting(kGeometrySetting, QVariant(), false).toByteArray();
        if (!stored.isEmpty() && restoreGeometry(stored)) {
            // Qt keeps a title bar's height free above a restored window whose frame it does not
            // know (no window manager): a window left at the screen's top would come back lower
            // at every start, its bottom off the screen.  The client area it had is put back when
            // it lies on the screen.
            const QRect client = info->ReadAppSetting(kClientRectSetting, QVariant(), false).toRect();
            const QRect area = CUtils::GetAvailableScreenGeometry();
            if (!isMaximized() && !isFullScreen() && client.isValid() && area.contains(client))
                setGeometry(client);
            return;
        }
    }
    const QRect area = CUtils::GetAvailableScreenGeometry();
    if (area.isEmpty())
        return;
    move(area.left() + kFrameInset, area.top() + kFrameInset);
    resize(area.width(), area.height());
    show();
    const QMargins frame = KnownFrame();
    setGeometry(zv::ClientRectWithFrameInside(area, frame, kFrameInset));
    if (!frame.isNull())
        return;
    // A window manager that frames a window only after it is mapped (as X11's do) tells the frame
    // later.  Placed without it, the title bar would stand above the screen's top edge, the frame
    // would run off its bottom, and the next start, which keeps the frame on the screen, would
    // put the window lower than it was left.  So the placement is made again once it is known.
    m_placementArea = area;
    m_frameWaitEndMs = CClock::Instance().MonotonicMs() + kFrameWaitMs;
    m_frameWait = CClock::Instance().CreateTimer([this] {
        const QMargins known = KnownFrame();
        if (!known.isNull())
            setGeometry(zv::ClientRectWithFrameInside(m_placementArea, known, kFrameInset));
        if (!known.isNull() || CClock::Instance().MonotonicMs() >= m_frameWaitEndMs)
            m_frameWait->Stop();
    });
    m_frameWait->Start(kFrameLookMs);
}

QMargins CSmartMainWindow::KnownFrame() const
{
    const QMargins frame = zv::FrameMargins(frameGeometry(), geometry());
    if (!frame.isNull())
        return frame;
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

void CSmartMainWindow::UpdateActions() {}

void CSmartMainWindow::DoApplicationLayout() {}

void CSmartMainWindow::ShowAboutBox()
{
    const CAppInfo* info = GetAppInfo();
    const QString name = TextOf(info, CAppInfo::kAppName, QCoreApplication::applicationName());
    // The full version, as the system information and saved documents give it: version.build.
    QString version = TextOf(info, CAppInfo::kAppVersion, QString());
    const QString build = TextOf(info, CAppInfo::kAppBuildVersion, QString());
    if (!version.isEmpty() && !build.isEmpty())
        version += QLatin1Char('.') + build;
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
    auto entry = [this](const QIcon& icon, const QString& text, const QString& iconText, void (CSmartMainWindow::*slot)()) {
        auto* action = new QAction(icon, text, this);
        action->setIconText(iconText);
        connect(action, &QAction::triggered, this, slot);
        m_helpMenu->addAction(action);
        return action;
    };
    const CAppInfo* info = GetAppInfo();
    const QIcon mail(QStringLiteral(":/HelpMenu/Email.png"));
    m_userGuideAction = entry(QIcon(QStringLiteral(":/HelpMenu/Help.png")), tr("User Guide"), tr("User Guide"),
                              &CSmartMainWindow::OnHelpIndex);
    m_helpMenu->addSeparator();
    m_supportAction = entry(mail, tr("Support"), QStringLiteral("Contact"), &CSmartMainWindow::OnAskTech);
    m_suggestionAction = entry(mail, tr("Make a Suggestion"), QStringLiteral("Suggest"), &CSmartMainWindow::OnSuggestion);
    m_problemReportAction = entry(mail, tr("Report a Problem"), QStringLiteral("Report"), &CSmartMainWindow::OnReportProblem);
    m_helpMenu->addSeparator();
    m_checkForUpdatesAction = entry(QIcon(QStringLiteral(":/HelpMenu/Updates.png")), tr("Check for Updates"),
                                    QStringLiteral("Updates"), &CSmartMainWindow::OnCheckForUpdates);
    m_webSiteAction = entry(QIcon(GetCompanyLogo(info)), tr("Visit %1").arg(GetSupportWebsite(info)),
                            QStringLiteral("Website"), &CSmartMainWindow::OnVisitWebsite);
    m_helpMenu->addSeparator();
    m_applicationInfoAction = entry(QIcon(QStringLiteral(":/HelpMenu/Info.png")), tr("Application Info"),
                                    QStringLiteral("App Info"), &CSmartMainWindow::OnHelpApplicationInfo);
    m_aboutAction = entry(QIcon(QStringLiteral(":/HelpMenu/About.png")), tr("About"), QStringLiteral("About"),
                          &CSmartMainWindow::OnHelpAbout);
    m_aboutAction->setMenuRole(QAction::AboutRole);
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

void CSmartMainWindow::SetToolIconSize(bool bBig)
{
    const int edge = bBig ? 32 : 16;
    setIconSize(QSize(edge, edge));
    SetIntProperty(kToolButtonSizeKey, edge, kSilent);
}

void CSmartMainWindow::SetUsesBigToolButtons(bool bBig)
{
    SetIntProperty(kToolButtonSizeKey, bBig ? 32 : 16, kNotifyAlways);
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

void CSmartMainWindow::OnHelpIndex()
{
    const QString path = CDesktopLinks::GetHelpPath() + QStringLiteral("index.htm");
    if (!CDesktopLinks::OpenFileLink(path))
        CPromptService::Information(this, QStringLiteral("Help System Problem"),
                                    tr("Sorry, the online help could not be opened in your browser.  ")
                                        + QStringLiteral("\n\n") + path);
}

// --- Support e-mails ------------------------------------------------------------------------------

QString CSmartMainWindow::SupportMailBody(MailKind kind, const QString& extra, const QString& report)
{
    QString section;
    switch (kind) {
    case MailKind::AskTech:
        section = tr("\nHow do I:  \n\n\n\n\n");
        break;
    case MailKind::Suggestion:
        section = tr("\nSuggestion:  \n\n\n\n\n");
        break;
    case MailKind::ReportProblem:
        section = tr("\nProblem description:  \n\n\n\n\n")
                  + tr("Steps to reproduce the problem (please attach any files that may help us reproduce the "
                       "issue):  \n\n\n\n\n");
        break;
    }
    return tr("Name: \nPhone: \n") + extra + section
           + tr("The following information is included so that we are better equipped to help you with your "
                "question.\n")
           + report;
}

QString CSmartMainWindow::SupportMailSubject(MailKind kind, const QString& appShortName)
{
    switch (kind) {
    case MailKind::AskTech:
        return QStringLiteral("[%1]:  Ask Tech Support").arg(appShortName);
    case MailKind::Suggestion:
        return QStringLiteral("[%1]:  Suggestions and Comments").arg(appShortName);
    case MailKind::ReportProblem:
        break;
    }
    return QStringLiteral("[%1]:  Report a Problem").arg(appShortName);
}

void CSmartMainWindow::SendSupportMail(MailKind kind)
{
    CAppInfo* info = GetAppInfo();
    const QString extra = TextOf(info, QStringLiteral("Extra Support Info"), QString());
    const QString report = info ? info->BuildSystemInformationReport(this) : QString();
    const QString shortName = info ? info->GetAppShortName() : QString();
    const QString address = GetSupportEmail(info);
    if (!CDesktopLinks::SendEmail(address, SupportMailSubject(kind, shortName), SupportMailBody(kind, extra, report)))
        CPromptService::Information(
            this, tr("Email Problem"),
            tr("Sorry, the system could not open your email app.\nPlease email your comment to %1.").arg(address));
}

void CSmartMainWindow::OnAskTech() { SendSupportMail(MailKind::AskTech); }

void CSmartMainWindow::OnSuggestion() { SendSupportMail(MailKind::Suggestion); }

void CSmartMainWindow::OnReportProblem() { SendSupportMail(MailKind::ReportProblem); }

// --- Links ----------------------------------------------------------------------------------------

QUrl CSmartMainWindow::UpdatePageUrl(const QString& programId)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(kUpdateHost);
    url.setPath(QStringLiteral("/Updates/programSummary.asp"));
    // The key stays followed by "=" when the program has no identifier.
    url.setQuery(QStringLiteral("programID=") + QString::fromLatin1(QUrl::toPercentEncoding(programId)));
    return url;
}

QString CSmartMainWindow::WebsiteLink(const QString& website)
{
    return website.startsWith(QLatin1String("http")) ? website : QStringLiteral("https://") + website;
}

void CSmartMainWindow::OnCheckForUpdates()
{
    const CAppInfo* info = GetAppInfo();
    CPromptService::Instance().OpenUrl(UpdatePageUrl(info ? info->GetProgramID() : QString()));
}

void CSmartMainWindow::OnVisitWebsite()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CDesktopLinks::OpenUrl(WebsiteLink(GetSupportWebsite(GetAppInfo())));
    QApplication::restoreOverrideCursor();
}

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
        if (CAppInfo* info = GetAppInfo()) {
            info->WriteAppSetting(kGeometrySetting, saveGeometry(), false);
            info->WriteAppSetting(kClientRectSetting, normalGeometry(), false);
        }
        event->accept();
    } else {
        event->ignore();
    }
    LogNameValue(QStringLiteral("Main Window"), QStringLiteral("CloseEvent End"), kLogComprehensive);
}

// --- Settings files dropped on the window ---------------------------------------------------------

bool CSmartMainWindow::MayTakeDrop(const QMimeData* data) const
{
    return isEnabled() && acceptDrops() && data && data->hasFormat(QStringLiteral("text/uri-list"));
}

void CSmartMainWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CSmartMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (MayTakeDrop(event->mimeData()))
        event->acceptProposedAction();
}

void CSmartMainWindow::dropEvent(QDropEvent* event)
{
    if (!MayTakeDrop(event->mimeData()))
        return;
    CAppInfo* info = GetAppInfo();
    if (info && info->IsComplianceMode() && info->GetUserGroup() < 3)
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1)
        return;
    const QString path = urls.first().toLocalFile();
    auto* root = dynamic_cast<CSmartObject*>(GetRoot());
    auto* manager = root ? dynamic_cast<CImportExportSettings*>(root->FindChildByClassName(QStringLiteral("CImportExportSettings")))
                         : nullptr;
    if (!manager)
        return;
    const QString ending = QStringLiteral(".") + manager->GetSettingsFileExtension();
    if (path.isEmpty() || !path.endsWith(ending, Qt::CaseSensitive))
        return;
    if (manager->ImportSettingsFile(path)) {
        LogNameValue(QStringLiteral("Successful settings drop event: "), path, kLogBasic);
        new CTimedMessage(tr("Settings Updated") + QStringLiteral("\n") + tr("New settings were loaded."), 5,
                          CUtils::GetMainWindow(), true);
    } else {
        // The drop is still taken, so that the derived window does not treat the file again; the
        // user learns why nothing changed.
        const QString reason = manager->GetSharedFolder().isEmpty()
                                   ? tr("no shared settings folder is set")
                                   : tr("the file could not be unpacked into the shared settings folder");
        CPromptService::Warning(this, tr("Settings Not Loaded"),
                                tr("The settings in %1 could not be loaded: %2.").arg(path, reason));
    }
    event->acceptProposedAction();
}

// --- Clipboard commands ---------------------------------------------------------------------------

bool CSmartMainWindow::RunClipboardCommandFrom(QWidget* widget, ClipboardCommand command)
{
    for (QWidget* current = widget; current; current = current->parentWidget()) {
        if (auto* target = dynamic_cast<IClipboardTarget*>(current)) {
            const bool handled = command == ClipboardCommand::Copy  ? target->ClipboardCopy()
                                 : command == ClipboardCommand::Cut ? target->ClipboardCut()
                                                                    : target->ClipboardPaste();
            if (handled)
                return true;
        }
        if (auto* line = qobject_cast<QLineEdit*>(current)) {
            command == ClipboardCommand::Copy ? line->copy() : command == ClipboardCommand::Cut ? line->cut() : line->paste();
            return true;
        }
        if (auto* text = qobject_cast<QTextEdit*>(current)) {
            command == ClipboardCommand::Copy ? text->copy() : command == ClipboardCommand::Cut ? text->cut() : text->paste();
            return true;
        }
    }
    return false;
}

bool CSmartMainWindow::RunClipboardCommand(ClipboardCommand command)
{
    return RunClipboardCommandFrom(QApplication::focusWidget(), command);
}

void CSmartMainWindow::DoCopy(CDataTransfer*) { RunClipboardCommand(ClipboardCommand::Copy); }

void CSmartMainWindow::DoCut(CDataTransfer*) { RunClipboardCommand(ClipboardCommand::Cut); }

void CSmartMainWindow::DoPaste(CDataTransfer*) { RunClipboardCommand(ClipboardCommand::Paste); }
