#pragma once
// The base of the application's main window.
//
// A Qt main window that is at the same time a remembered object of the tree named "MainWindow":
// its properties (ShowToolText, ToolButtonSize) live in a settings file of its own, its geometry
// in the program settings under "MainWindowGeometry".  The base gives every main window the same
// skeleton: a borderless central frame "view area", a main tool bar, a status bar that says
// "Ready", the compliance actions and the Help menu (user guide, support, suggestion and problem
// e-mails, updates, web site, application information, about), remembered geometry, a close
// sequence that asks CanClose, drops of a settings file, and the clipboard script commands Copy,
// Cut and Paste, which act on the widget that has the keyboard focus (see IClipboardTarget).  The start-up sequence of the application drives it:
// CreateActionsMenusAndTools, DoApplicationLayout, then the window is shown; from then on each
// background tick of the root calls UpdateActions, where a derived window enables and disables
// its commands (it reads the application's busy count and whether the start has finished).
//
// CUtils::GetMainWindow finds the window as the first top-level widget whose meta-object
// inherits "CSmartMainWindow", which is why the class carries Q_OBJECT.  GUI thread only.

#include "Configuration/CRemember.h"

#include "Utilities/CClock.h"

#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QUrl>
#include <QtWidgets/QMainWindow>

#include <memory>

class CAppInfo;
class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QFrame;
class QMenu;
class QToolBar;

class CSmartMainWindow : public QMainWindow, public CRemember
{
    Q_OBJECT
    ZV_CLASS(CSmartMainWindow)

public:
    static constexpr qint32 kShowToolTextKey = zv::KeyIdOf("ShowToolText");
    static constexpr qint32 kToolButtonSizeKey = zv::KeyIdOf("ToolButtonSize");
    // The program setting that keeps the window geometry.
    static const QString kGeometrySetting;

    CSmartMainWindow();
    explicit CSmartMainWindow(const QString& title);
    ~CSmartMainWindow() override;

    // Sets the window title; a pre-release build appends " - <PRE-RELEASE>".
    void SetMainWindowTitle(const QString& title);
    // The widget of this object name below the status bar (created first when there is none),
    // else anywhere else below the window; null when there is none.
    QWidget* FindChildWidget(const QString& name);
    // "Support Email" and "Support Website" of the application information, or the built-in
    // defaults when missing (also without information).
    static QString GetSupportEmail(const CAppInfo* info);
    static QString GetSupportWebsite(const CAppInfo* info);
    // "CompanyLogo" of the application information as a pixmap, or the built-in ":Qlx.png".
    static QPixmap GetCompanyLogo(const CAppInfo* info);

    // The texts of the support e-mails: the body ("Name: \nPhone: \n", the extra support text, the
    // section, the note and the system report) and the subject ("[<short name>]:  ...").
    enum class MailKind { AskTech, Suggestion, ReportProblem };
    static QString SupportMailBody(MailKind kind, const QString& extra, const QString& report);
    static QString SupportMailSubject(MailKind kind, const QString& appShortName);
    // The update page: https on the maker's site, "/Updates/programSummary.asp?programID=<id>".
    static QUrl UpdatePageUrl(const QString& programId);
    // The web site as opened: "https://" in front unless it begins with "http" (case-sensitive).
    static QString WebsiteLink(const QString& website);

    // The clipboard commands on the widget that has the focus, and on a given widget: the walk up
    // through the parents stops at the first widget that handles the command.  False when nothing
    // handled it.
    enum class ClipboardCommand { Copy, Cut, Paste };
    static bool RunClipboardCommand(ClipboardCommand command);
    static bool RunClipboardCommandFrom(QWidget* widget, ClipboardCommand command);

    // --- What the application tells its window ------------------------------------------------

    // Whether the application has finished starting, and whether it is busy (in a busy spell of
    // any depth).  The application sets them as they change; a window without an application
    // sees it not started and not busy.
    void SetApplicationStarted(bool started) { m_applicationStarted = started; }
    void SetApplicationBusy(bool busy) { m_applicationBusy = busy; }
    bool IsApplicationStarted() const { return m_applicationStarted; }
    bool IsApplicationBusy() const { return m_applicationBusy; }

    // --- Operations of the window, in the order a derived window overrides them -----------------

    // The remembered geometry, or the window placed 4 pixels inside the available screen area.
    virtual void RestoreWindowGeometry();
    // Enables and disables the window's commands; nothing in the base.
    virtual void UpdateActions();
    // Lays out the window's areas; nothing of its own in the base.
    virtual void DoApplicationLayout();
    virtual void ShowAboutBox();
    // The compliance actions, then the Help menu.
    virtual void CreateActionsMenusAndTools();
    // Asked by closeEvent; true lets the window close.
    virtual bool CanClose();
    virtual void CreateHelpMenu();
    virtual void CreateComplianceActions();

    // --- Object-model operations ----------------------------------------------------------------

    // A change of ToolButtonSize sets the icon size, also when read back from the settings file.
    void OnPropertyChanged(CDataTransfer* packet) override;
    // Restores the geometry and registers the window with the root for background steps (1000).
    void CreateChildren() override;
    // UpdateActions; reports no work, so that the root's later clients run too.
    bool RunBackgroundStep() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    QFrame* GetViewArea() const { return m_viewArea; }
    QToolBar* GetMainToolBar() const { return m_mainToolBar; }
    QMenu* GetHelpMenu() const { return m_helpMenu; }
    bool IsHelpMenuEnabled() const { return m_helpMenuEnabled; }
    void SetHelpMenuEnabled(bool enabled) { m_helpMenuEnabled = enabled; }

    // The actions, empty until CreateActionsMenusAndTools; the derived window and its ribbon
    // place them.
    QAction* m_userGuideAction = nullptr;
    QAction* m_supportAction = nullptr;
    QAction* m_suggestionAction = nullptr;
    QAction* m_problemReportAction = nullptr;
    QAction* m_checkForUpdatesAction = nullptr;
    QAction* m_webSiteAction = nullptr;
    QAction* m_applicationInfoAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_complianceStatusAction = nullptr;
    QAction* m_sharedFolderAction = nullptr;

public slots:
    // 32 x 32 icons when bBig, else 16 x 16, applied at once and stored in ToolButtonSize.
    void SetToolIconSize(bool bBig);
    // Only stores ToolButtonSize; the icon size follows through OnPropertyChanged.
    void SetUsesBigToolButtons(bool bBig);
    void OnHelpIndex();
    void OnComplianceMode();
    void OnHelpAbout();
    void OnAskTech();
    void OnSuggestion();
    void OnReportProblem();
    void OnHelpApplicationInfo();
    void OnCheckForUpdates();
    void OnVisitWebsite();

public:
    // Script commands (no arguments, no result).
    void DoCopy(CDataTransfer* packet);
    void DoCut(CDataTransfer* packet);
    void DoPaste(CDataTransfer* packet);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CommonInitialisation();
    void SendSupportMail(MailKind kind);
    // Whether a drag or drop may be taken here: the window is enabled, takes drops and the data
    // carry URLs.
    bool MayTakeDrop(const QMimeData* data) const;
    // The margins of the frame the window manager put around the window; none while unknown.
    QMargins KnownFrame() const;

    // The first placement waits for the window manager's frame for a short while.
    std::unique_ptr<CClock::Timer> m_frameWait;
    QRect m_placementArea;
    qint64 m_frameWaitEndMs = 0;

    QFrame* m_viewArea = nullptr;
    QToolBar* m_mainToolBar = nullptr;
    QMenu* m_helpMenu = nullptr;
    bool m_helpMenuEnabled = true;
    bool m_applicationStarted = false;
    bool m_applicationBusy = false;
};
