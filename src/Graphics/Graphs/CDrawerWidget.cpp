// The tools drawer: its handle, its floating panel, the timers that open and close it, and its
// placement on the screens.

#include "Graphics/Graphs/CDrawerWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/IconCache.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QToolButton>

#include <limits>

namespace {

const QColor kArrowBlue(0x00, 0x80, 0xFF);
const QColor kArrowEdge(0x93, 0xC9, 0xFF);

QPixmap Transparent(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A 12 x 12 arrow pointing along the direction, rotated from the right-pointing one.
QPixmap ArrowImage(int quarterTurns)
{
    QPixmap pixmap = Transparent(12, 12);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(6, 6);
    painter.rotate(90.0 * quarterTurns);
    painter.setPen(QPen(kArrowEdge, 1));
    painter.setBrush(kArrowBlue);
    painter.drawPolygon(QPolygonF({QPointF(-3.5, -5), QPointF(4.5, 0), QPointF(-3.5, 5)}));
    return pixmap;
}

QPixmap PinImage(int upright)
{
    QPixmap pixmap = Transparent(8, 7);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    if (upright) {
        painter.drawRect(2, 0, 3, 3);
        painter.drawLine(1, 3, 6, 3);
        painter.drawLine(3, 4, 3, 6);
    } else {
        painter.drawRect(3, 1, 4, 4);
        painter.drawLine(3, 0, 3, 6);
        painter.drawLine(0, 3, 2, 3);
    }
    return pixmap;
}

QPixmap CloseImage()
{
    QPixmap pixmap = Transparent(8, 8);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 7, 7);
    painter.setPen(Qt::black);
    painter.drawLine(2, 2, 5, 5);
    painter.drawLine(5, 2, 2, 5);
    return pixmap;
}

QToolButton* BarButton(QWidget* parent, const QPixmap& image, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(12, 12);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setIcon(QIcon(image));
    button->setIconSize(image.size());
    button->setToolTip(tip);
    return button;
}

}  // namespace

CDrawerWidget::CDrawerWidget(QWidget* parent)
    : QWidget(parent)
{
    BuildImages();
    m_panel = new QDialog(this, Qt::Tool | Qt::FramelessWindowHint);
    m_panel->setObjectName(QStringLiteral("DrawerPanel"));
    m_panel->setWindowOpacity(m_opacity);
    m_panel->setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
    m_panel->installEventFilter(this);

    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_buttonBar = new QWidget(m_panel);
    auto* bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    m_pinButton = BarButton(m_buttonBar, m_pinUnlocked, tr("Toggle to lock or unlock drawer state"));
    m_pinButton->setCheckable(true);
    m_pinButton->setChecked(m_locked);
    m_closeButton = BarButton(m_buttonBar, m_closeImage, tr("Click to close drawer"));
    bar->addWidget(m_pinButton);
    bar->addWidget(m_closeButton);
    layout->addWidget(m_buttonBar, 0, Qt::AlignRight | Qt::AlignVCenter);
    connect(m_pinButton, &QToolButton::clicked, this, &CDrawerWidget::OnLockPinClicked);
    connect(m_closeButton, &QToolButton::clicked, this, &CDrawerWidget::OnCloseButtonClicked);

    setMinimumSize(m_arrows[kRight].size());
}

CDrawerWidget::~CDrawerWidget()
{
    WatchSurroundings(false);
}

void CDrawerWidget::BuildImages()
{
    // Every drawer shows the same pictures: drawn once for the program's life.
    const QString arrow = QStringLiteral("Drawer/Arrow/%1");
    m_arrows[kRight] = zv::DrawnPixmap(arrow.arg(0), ArrowImage, 0);
    m_arrows[kDown] = zv::DrawnPixmap(arrow.arg(1), ArrowImage, 1);
    m_arrows[kLeft] = zv::DrawnPixmap(arrow.arg(2), ArrowImage, 2);
    m_arrows[kUp] = zv::DrawnPixmap(arrow.arg(3), ArrowImage, 3);
    m_pinUnlocked = zv::DrawnPixmap(QStringLiteral("Drawer/Pin/0"), PinImage, 0);
    m_pinLocked = zv::DrawnPixmap(QStringLiteral("Drawer/Pin/1"), PinImage, 1);
    m_closeImage = zv::DrawnPixmap(QStringLiteral("Drawer/Close"), [](int) { return CloseImage(); });
}

void CDrawerWidget::Trace(const char* text, bool value) const
{
    LogNameValue(QString::fromLatin1(text), value, kLogComprehensive);
}

void CDrawerWidget::SetContentWidget(QWidget* content)
{
    m_content = content;
    if (!content)
        return;
    content->setParent(m_panel);
    m_panel->layout()->addWidget(content);
    content->show();
}

void CDrawerWidget::SetShowDrawerButtons(bool bShow)
{
    m_showButtons = bShow;
}

bool CDrawerWidget::IsMouseInPanel() const
{
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    return under && (under == m_panel || m_panel->isAncestorOf(under));
}

// --- Opening and closing ----------------------------------------------------------------------

void CDrawerWidget::ShowDrawer()
{
    ShowDrawer(QPoint());
}

void CDrawerWidget::ShowDrawer(QPoint globalPoint)
{
    Trace("ShowDrawer Start", m_bDrawerOpen);
    if (m_bDrawerOpen) {
        m_keepOpen = true;
        raise();
        return;
    }
    if (m_showing || m_closing || !isEnabled())
        return;
    m_showing = true;
    m_buttonBar->setVisible(m_showButtons);
    m_panel->adjustSize();
    Trace("ShowDrawer after adjustSize()", m_bDrawerOpen);
    if (m_panel->width() >= 1 && m_panel->height() >= 1) {
        PositionDrawer(globalPoint);
        Trace("ShowDrawer after PositionDrawer()", m_bDrawerOpen);
        m_panel->show();
        m_panel->raise();
        Trace("ShowDrawer after show()", m_bDrawerOpen);
        m_bDrawerOpen = true;
        WatchSurroundings(true);
        Trace("ShowDrawer after set m_bDrawerOpen", m_bDrawerOpen);
        update();
        Trace("ShowDrawer after repaint", m_bDrawerOpen);
    }
    m_showing = false;
}

void CDrawerWidget::CloseDrawer()
{
    Trace("CloseDrawer Start", m_bDrawerOpen);
    if (!m_bDrawerOpen || m_closing || m_showing)
        return;
    m_closing = true;
    m_keepOpen = false;
    m_panel->accept();
    Trace("CloseDrawer After accept()", m_bDrawerOpen);
    m_locked = false;
    WatchSurroundings(false);
    m_pinButton->setChecked(false);
    m_pinButton->setIcon(QIcon(m_pinUnlocked));
    Trace("CloseDrawer after lock pin logic", m_bDrawerOpen);
    m_bDrawerOpen = false;
    Trace("CloseDrawer After set m_bDrawerOpen", false);
    update();
    Trace("CloseDrawer after repaint", m_bDrawerOpen);
    m_closing = false;
}

void CDrawerWidget::WatchSurroundings(bool on)
{
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedWindow = nullptr;
    m_watchedParent = nullptr;
    if (!on)
        return;
    m_watchedWindow = window();
    m_watchedParent = parentWidget();
    if (m_watchedWindow == this)
        m_watchedWindow = nullptr;
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
    if (m_watchedParent && m_watchedParent != m_watchedWindow)
        m_watchedParent->installEventFilter(this);
    else
        m_watchedParent = nullptr;
}

// --- Placement --------------------------------------------------------------------------------

QPoint CDrawerWidget::PanelPositionOnScreen(QPoint point, QSize panel, const QRect& screen)
{
    int x = qMax(point.x(), screen.left());
    if (point.x() + panel.width() - 1 > screen.right())
        x = screen.right() - panel.width();
    int y = qMax(point.y(), screen.top());
    if (point.y() + panel.height() - 1 > screen.bottom())
        y = screen.bottom() - panel.height();
    return QPoint(x, y);
}

void CDrawerWidget::PositionDrawer(QPoint point)
{
    if (point.isNull())
        point = mapToGlobal(QPoint(width(), height() / 2 - m_panel->height() / 2));
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* chosen = nullptr;
    for (QScreen* screen : screens) {
        if (screen->geometry().contains(point)) {
            chosen = screen;
            break;
        }
    }
    if (!chosen) {
        double nearest = std::numeric_limits<double>::max();
        for (QScreen* screen : screens) {
            const double distance = CGraphUtils::PointDistance(screen->geometry().center(), point, CGraphUtils::kEuclidean);
            if (distance < nearest) {
                nearest = distance;
                chosen = screen;
            }
        }
    }
    if (!chosen) {
        m_panel->move(point);
        return;
    }
    m_panel->move(PanelPositionOnScreen(point, m_panel->size(), chosen->geometry()));
}

// --- Timers -----------------------------------------------------------------------------------

void CDrawerWidget::StartTimer(int delayMs, void (CDrawerWidget::*slot)())
{
    std::erase_if(m_timers, [](const std::unique_ptr<CClock::Timer>& timer) { return !timer->IsActive(); });
    m_timers.push_back(CClock::Instance().CreateTimer([this, slot] { (this->*slot)(); }));
    m_timers.back()->Start(delayMs, true);
}

void CDrawerWidget::OnOpenHoverTimer()
{
    ShowDrawer(QPoint());
    m_hoverPending = false;
}

void CDrawerWidget::CloseUnlessWanted()
{
    if (!IsMouseInPanel() && !m_locked && !m_keepOpen)
        CloseDrawer();
    m_keepOpen = false;
}

void CDrawerWidget::OnCloseDrawerTimer()
{
    CloseUnlessWanted();
}

void CDrawerWidget::OnLeaveDrawerTimer()
{
    CloseUnlessWanted();
}

void CDrawerWidget::OnLockPinClicked()
{
    m_locked = !m_locked;
    m_pinButton->setChecked(m_locked);
    m_pinButton->setIcon(QIcon(m_locked ? m_pinLocked : m_pinUnlocked));
}

void CDrawerWidget::OnCloseButtonClicked()
{
    CloseDrawer();
}

// --- Events -----------------------------------------------------------------------------------

bool CDrawerWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_panel) {
        if (type == QEvent::Leave && !m_locked) {
            Trace("eventFilter Leave timer started", m_bDrawerOpen);
            StartTimer(m_closeDelay, &CDrawerWidget::OnLeaveDrawerTimer);
        } else if (type == QEvent::Enter) {
            Trace("eventFilter Enter", m_bDrawerOpen);
            m_panel->raise();
        }
    } else if (watched == m_watchedWindow || watched == m_watchedParent) {
        const bool isWindow = watched == m_watchedWindow;
        if (type == QEvent::Move && m_bDrawerOpen) {
            Trace(isWindow ? "eventFilter parent window moved" : "eventFilter parent widget moved", m_bDrawerOpen);
            auto* move = static_cast<QMoveEvent*>(event);
            PositionDrawer(m_panel->pos() + (move->pos() - move->oldPos()));
        } else if (type == QEvent::Hide) {
            Trace(isWindow ? "eventFilter parent window hidden" : "eventFilter parent widget hidden", m_bDrawerOpen);
            CloseDrawer();
        } else if (isWindow && type == QEvent::WindowDeactivate && QApplication::activeWindow() != m_panel) {
            Trace("eventFilter parent window deactivated", m_bDrawerOpen);
            StartTimer(2 * m_closeDelay, &CDrawerWidget::OnLeaveDrawerTimer);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDrawerWidget::enterEvent(QEnterEvent* event)
{
    Trace("Handle enter start", m_bDrawerOpen);
    if (m_content && !m_hoverPending) {
        m_hoverPending = true;
        StartTimer(m_openDelay, &CDrawerWidget::OnOpenHoverTimer);
        Trace("Handle enter timer started", m_bDrawerOpen);
    }
    Trace("Handle enter end", m_bDrawerOpen);
    QWidget::enterEvent(event);
}

void CDrawerWidget::leaveEvent(QEvent* event)
{
    Trace("Handle leave start", m_bDrawerOpen);
    if (!IsMouseInPanel() && !m_locked) {
        StartTimer(m_closeDelay, &CDrawerWidget::OnCloseDrawerTimer);
        Trace("Handle leave timer started", m_bDrawerOpen);
    }
    Trace("Handle leave end", m_bDrawerOpen);
    QWidget::leaveEvent(event);
}

void CDrawerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Trace("Handle mouse release start", m_bDrawerOpen);
    if (m_content) {
        if (m_bDrawerOpen)
            CloseDrawer();
        else
            ShowDrawer(QPoint());
    }
    event->ignore();
    Trace("Handle mouse release end", m_bDrawerOpen);
}

void CDrawerWidget::moveEvent(QMoveEvent* event)
{
    Trace("Move event started", m_bDrawerOpen);
    if (m_bDrawerOpen && m_locked)
        PositionDrawer(QPoint());
    Trace("Move event end", m_bDrawerOpen);
    QWidget::moveEvent(event);
}

void CDrawerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& arrow = m_arrows[m_bDrawerOpen ? kLeft : kRight];
    painter.drawPixmap((width() - arrow.width()) / 2, (height() - arrow.height()) / 2, arrow);
}
