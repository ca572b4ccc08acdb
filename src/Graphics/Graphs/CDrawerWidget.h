#pragma once
// A slide-out tools drawer.  The visible part is a floating panel (a frameless tool window at 90 %
// opacity) holding a content widget under a bar with a lock pin and a close button; the drawer
// widget itself is a small handle showing an arrow, which opens the panel after 250 ms of hover
// or on a click.  A graph keeps the handle hidden and opens the panel itself at its top-right
// pixel, with the pin and close buttons hidden.
//
// Closing is delayed: leaving the handle or the panel starts a 500 ms timer, deactivating the
// window a 1000 ms one; when it fires the panel closes unless the mouse is inside it, the pin is
// pressed, or an open request arrived meanwhile (keep open).  Timers come from the installed clock
// and are started afresh each time; a running one is not stopped.  While open the drawer watches
// the top-level window and its parent widget: a move shifts the panel by the same amount, a hide
// closes it.  The panel is placed on the screen holding the point (or the nearest one) and pushed
// back from the right and bottom edges.  Every step writes a trace line at the Comprehensive log
// level.  GUI thread only.

#include <QtCore/QPoint>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

#include "Utilities/CClock.h"

class QDialog;
class QToolButton;
class QVBoxLayout;

class CDrawerWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kOpacity = 0.9;
    static constexpr int kOpenDelayMs = 250;
    static constexpr int kCloseDelayMs = 500;

    explicit CDrawerWidget(QWidget* parent);
    ~CDrawerWidget() override;

    // The widget shown in the panel below the button bar; it becomes a child of the panel.
    void SetContentWidget(QWidget* content);
    QWidget* GetContentWidget() const { return m_content; }
    // The widget under the mouse cursor is the panel or lies inside it.
    bool IsMouseInPanel() const;
    // Places the panel's top-left corner at the point (beside the handle for the null point),
    // kept inside the screen that holds it.
    void PositionDrawer(QPoint point);
    // Where a panel of this size goes for the point on a screen of that geometry.
    static QPoint PanelPositionOnScreen(QPoint point, QSize panel, const QRect& screen);

    bool IsDrawerOpen() const { return m_bDrawerOpen; }
    bool IsLocked() const { return m_locked; }
    bool IsKeptOpen() const { return m_keepOpen; }
    bool GetShowDrawerButtons() const { return m_showButtons; }
    QDialog* GetPanel() const { return m_panel; }
    QToolButton* GetPinButton() const { return m_pinButton; }
    QToolButton* GetCloseButton() const { return m_closeButton; }

public slots:
    void ShowDrawer(QPoint globalPoint);
    void ShowDrawer();
    void CloseDrawer();
    void OnOpenHoverTimer();
    void OnCloseDrawerTimer();
    void OnLeaveDrawerTimer();
    void OnLockPinClicked();
    void OnCloseButtonClicked();
    void SetShowDrawerButtons(bool bShow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    enum Arrow { kRight = 0, kLeft = 1, kUp = 2, kDown = 3 };

    void BuildImages();
    void StartTimer(int delayMs, void (CDrawerWidget::*slot)());
    // What both close timers do when they fire.
    void CloseUnlessWanted();
    void Trace(const char* text, bool value) const;
    void WatchSurroundings(bool on);

    int m_activationMode = 0;
    int m_placement = 4;
    QWidget* m_content = nullptr;
    QDialog* m_panel = nullptr;
    bool m_bDrawerOpen = false;
    bool m_hoverPending = false;
    double m_opacity = kOpacity;
    int m_openDelay = kOpenDelayMs;
    int m_closeDelay = kCloseDelayMs;
    QPixmap m_arrows[4];
    QPixmap m_pinUnlocked;
    QPixmap m_pinLocked;
    QPixmap m_closeImage;
    QToolButton* m_pinButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    bool m_locked = false;
    bool m_showing = false;
    bool m_closing = false;
    bool m_showButtons = true;
    bool m_keepOpen = false;
    QWidget* m_buttonBar = nullptr;
    QWidget* m_watchedWindow = nullptr;
    QWidget* m_watchedParent = nullptr;
    std::vector<std::unique_ptr<CClock::Timer>> m_timers;
};
