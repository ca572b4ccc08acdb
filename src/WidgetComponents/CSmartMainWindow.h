#pragma once
// The base of the application's main window.
//
// A Qt main window that is at the same time a remembered object of the tree named "MainWindow":
// its properties (ShowToolText, ToolButtonSize) live in a settings file of its own, its geometry
// in the program settings under "MainWindowGeometry".  The base gives every main window the same
// skeleton: a borderless central frame "view area", a main tool bar, a status bar that says
// "Ready", the compliance actions and a small Help menu, remembered geometry and a close sequence
// that asks CanClose.  The start-up sequence of the application drives it:
// CreateActionsMenusAndTools, DoApplicationLayout, then the window is shown; from then on each
// background tick of the root calls UpdateActions, where a derived window enables and disables
// its commands (it reads the application's busy count and whether the start has finished).
//
// CUtils::GetMainWindow finds the window as the first top-level widget whose meta-object
// inherits "CSmartMainWindow", which is why the class carries Q_OBJECT.  GUI thread only.

#include "Configuration/CRemember.h"

#include <QtWidgets/QMainWindow>

class CAppInfo;
class QAction;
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
    // The widget of this object name anywhere below the window (the status bar is created first
    // when there is none); null when there is none.
    QWidget* FindChildWidget(const QString& name);
    // "Support Email" and "Support Website" of the application information, or the built-in
    // defaults when missing (also without information).
    static QString GetSupportEmail(const CAppInfo* info);
    static QString GetSupportWebsite(const CAppInfo* info);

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
    QAction* m_applicationInfoAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_complianceStatusAction = nullptr;
    QAction* m_sharedFolderAction = nullptr;

public slots:
    // 32 x 32 icons when big, else 16 x 16, applied at once and stored in ToolButtonSize.
    void SetToolIconSize(bool big);
    // Only stores ToolButtonSize; the icon size follows through OnPropertyChanged.
    void SetUsesBigToolButtons(bool big);
    void OnComplianceMode();
    void OnHelpAbout();
    void OnHelpApplicationInfo();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CommonInitialisation();

    QFrame* m_viewArea = nullptr;
    QToolBar* m_mainToolBar = nullptr;
    QMenu* m_helpMenu = nullptr;
    bool m_helpMenuEnabled = true;
};
