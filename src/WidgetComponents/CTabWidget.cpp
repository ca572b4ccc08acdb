#include "WidgetComponents/CTabWidget.h"

#include "WidgetComponents/CDockArea.h"
#include "WidgetComponents/CDockWidget.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>

#include <utility>

ZV_REGISTER_CLASS(CTabWidget, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CTabWidget::kColorPanesKey, "ColorPanes", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CTabWidget::kTabMinimumXSizeKey, "TabMinimumXSize", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CTabWidget::kTabMinimumYSizeKey, "TabMinimumYSize", PropertyType::Integer, 0);

CTabWidget::CTabWidget() : CTabWidget(nullptr, QStringLiteral("Editor"), QString()) {}

CTabWidget::CTabWidget(QWidget* parent, const QString& name, const QString& description)
    : QTabWidget(parent), CSmartObject(name, description, true)
{
    SetUpStyle();
}

CTabWidget::~CTabWidget()
{
    if (m_filterInstalled)
        tabBar()->removeEventFilter(this);
    // The pages outlive this part of the widget (the tab widget's base deletes them).
    for (const ChildPage& page : std::as_const(m_pages)) {
        if (page.area && m_waiting.contains(page.area.data()))
            page.area->removeEventFilter(this);
    }
    m_waiting.clear();
}

// --- Style --------------------------------------------------------------------------------------

void CTabWidget::TabColorsFor(const QColor& window, QColor* tab, QColor* border)
{
    const double brightness = 0.299 * window.red() + 0.587 * window.green() + 0.114 * window.blue();
    if (brightness < 186) {
        *tab = window.lighter(130);
        *border = tab->lighter(120);
    } else {
        const bool pureWhite = window.rgba() == qRgba(255, 255, 255, 255);
        *tab = pureWhite ? window.darker(130) : QColor(Qt::white);
        *border = tab->darker(110);
    }
}

QString CTabWidget::StyleSheetFor(const QColor& window, const QColor& text, const QColor& inactiveText)
{
    QColor tab;
    QColor border;
    TabColorsFor(window, &tab, &border);
    QString sheet;
    sheet += QStringLiteral("QTabBar {font-weight: 500; background: %1;}\n").arg(window.name());
    sheet += QStringLiteral("QTabBar::tab {color: %1; padding: .3em .8em .1em .8em; border-top-left-radius: .4em; "
                            "border-top-right-radius: .4em; }\n")
                 .arg(inactiveText.name());
    sheet += QStringLiteral("QTabBar::tab:!selected {border: 1px solid %1; }\n").arg(window.name());
    sheet += QStringLiteral("QTabBar::tab:selected, QTabBar::tab:hover {background: %1; color: %2; border: 1px solid "
                            "%3; border-bottom: 1px solid %4; }\n")
                 .arg(tab.name(), text.name(), border.name(), tab.name());
    return sheet;
}

QString CTabWidget::StyleSheetFor(const QPalette& palette)
{
    return StyleSheetFor(palette.color(QPalette::Active, QPalette::Window),
                         palette.color(QPalette::Active, QPalette::WindowText),
                         palette.color(QPalette::Inactive, QPalette::WindowText));
}

void CTabWidget::SetUpStyle()
{
    if (QTabBar* bar = tabBar()) {
        bar->installEventFilter(this);
        m_filterInstalled = true;
    }
}

bool CTabWidget::event(QEvent* event)
{
    // The style sheet is set as the widget is polished, before its own and its children's
    // polishing by the style: they are polished with the sheet's style at once.
    if (event->type() == QEvent::Polish && !m_styled) {
        m_styled = true;
        setStyleSheet(StyleSheetFor(QApplication::palette()));
    }
    return QTabWidget::event(event);
}

// --- Pages --------------------------------------------------------------------------------------

CDockArea* CTabWidget::NewDockArea(QWidget* content, const QString& label)
{
    auto* area = new CDockArea(this);
    area->SetContent(content, label);
    connect(area, &CDockArea::Docking, this, &CTabWidget::OnDockTab);
    connect(area, &CDockArea::Undocking, this, &CTabWidget::OnUndockTab);
    return area;
}

int CTabWidget::AddDockableTab(QWidget* content, const QIcon& icon, const QString& label)
{
    return addTab(NewDockArea(content, label), icon, label);
}

int CTabWidget::AddTab(QWidget* content, const QString& label) { return AddDockableTab(content, QIcon(), label); }

QWidget* CTabWidget::ContentOfPage(QWidget* page) const
{
    auto* area = qobject_cast<CDockArea*>(page);
    if (!area)
        return page;
    // Asking for the content of a child's page is asking for its sheet: made on the first demand.
    if (m_waiting.contains(area))
        const_cast<CTabWidget*>(this)->MakeWaitingSheet(area);
    return area->GetContent();
}

QWidget* CTabWidget::GetCurrentTabWidget() const
{
    QWidget* page = currentWidget();
    return page ? ContentOfPage(page) : nullptr;
}

QWidget* CTabWidget::GetTabWidget(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return ContentOfPage(widget(index));
}

int CTabWidget::IndexOfWidget(QWidget* content) const
{
    if (!content)
        return -1;
    if (auto* dock = qobject_cast<CDockWidget*>(content->parentWidget()))
        return dock->GetArea() ? indexOf(dock->GetArea()) : -1;
    return indexOf(content);
}

void CTabWidget::SetCurrentTabWidget(QWidget* content)
{
    const int index = IndexOfWidget(content);
    if (index >= 0)
        setCurrentIndex(index);
}

void CTabWidget::DockTab(QWidget* content)
{
    if (auto* area = qobject_cast<CDockArea*>(widget(IndexOfWidget(content))))
        area->Dock();
}

void CTabWidget::UndockTab(QWidget* content)
{
    if (auto* area = qobject_cast<CDockArea*>(widget(IndexOfWidget(content))))
        area->Undock(QPoint(0, 0), false);
}

QWidget* CTabWidget::GetChildSheet(const CDumbObject* child) const
{
    const auto it = m_pages.constFind(child);
    if (it == m_pages.cend())
        return nullptr;
    if (!it->sheet && it->area && m_waiting.contains(it->area.data()))
        return const_cast<CTabWidget*>(this)->MakeWaitingSheet(it->area);
    return it->sheet;
}

void CTabWidget::OnUndockTab(CDockArea* area)
{
    const int index = indexOf(area);
    if (index < 0)
        return;
    // A floating page is on screen whether or not its tab was ever selected.
    MakeWaitingSheet(area);
    setTabEnabled(index, false);
    setTabToolTip(index, tr("Tab is floating"));
}

void CTabWidget::OnDockTab(CDockArea* area)
{
    const int index = indexOf(area);
    if (index < 0)
        return;
    setTabEnabled(index, true);
    setTabToolTip(index, QString());
}

void CTabWidget::UpdateTabs()
{
    const bool colorPanes = GetBoolProperty(kColorPanesKey);
    for (CDumbObject* child : GetChildren()) {
        // Through the page, which makes no sheet that is still waiting.
        const CDockArea* area = m_pages.value(child).area;
        const int index = area ? indexOf(const_cast<CDockArea*>(area)) : -1;
        if (index < 0)
            continue;
        setTabText(index, child->GetStringProperty(kUserNameKey));
        setTabIcon(index, colorPanes ? QIcon(child->GetColorIcon()) : QIcon());
    }
}

// --- Object side --------------------------------------------------------------------------------

bool CTabWidget::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == REFRESH) {
        UpdateTabs();
        return true;
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

void CTabWidget::CreateAllCommunications()
{
    CSmartObject::CreateAllCommunications();
    CIRegisterNotify(this, REFRESH, kAliasSameAsId, kDefaultPriority);
}

quint16 CTabWidget::GetClassVersion() const { return 0; }

QPixmap CTabWidget::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

QString CTabWidget::GetSourceFileName() { return QStringLiteral("TabWidget"); }

void CTabWidget::ApplyMinimumSize(QWidget* widget) const
{
    const int minimumWidth = GetIntProperty(kTabMinimumXSizeKey);
    const int minimumHeight = GetIntProperty(kTabMinimumYSizeKey);
    if (minimumWidth > 0)
        widget->setMinimumWidth(minimumWidth);
    if (minimumHeight > 0)
        widget->setMinimumHeight(minimumHeight);
}

void CTabWidget::OnChildAdded(CDumbObject* child)
{
    if (!CObjectEditorFactory::HasPropertySheetCreator()) {
        // No sheet can be made: the child would have no tab, so the tree takes it back.
        LogNameValue(QStringLiteral("Tab widget cannot show the properties of"),
                     child->GetStringProperty(kUserNameKey), kLogBasic);
        child->SetObsolete(true);
        return;
    }
    // The page holds a placeholder of the sheet's minimum size until it is first shown.
    auto* placeholder = new QWidget(this);
    ApplyMinimumSize(placeholder);
    const QString label = child->GetStringProperty(kUserNameKey);
    CDockArea* area = NewDockArea(placeholder, label);
    m_pages.insert(child, ChildPage{area, nullptr});
    m_waiting.insert(area, child);
    area->installEventFilter(this);
    const QIcon icon = GetBoolProperty(kColorPanesKey) ? QIcon(child->GetColorIcon()) : QIcon();
    // Adding the first page of a widget on screen shows it at once (through the event filter).
    addTab(area, icon, label);
}

QWidget* CTabWidget::MakeWaitingSheet(CDockArea* area)
{
    const auto waiting = m_waiting.constFind(area);
    if (waiting == m_waiting.cend())
        return nullptr;
    CDumbObject* child = waiting.value();
    QWidget* sheet = CObjectEditorFactory::CreatePropertySheet(child, this);
    if (!sheet) {
        // The placeholder stays; the next showing or asking tries again.
        LogNameValue(QStringLiteral("Tab widget cannot show the properties of"),
                     child->GetStringProperty(kUserNameKey), kLogBasic);
        return nullptr;
    }
    m_waiting.erase(waiting);
    area->removeEventFilter(this);
    ApplyMinimumSize(sheet);
    QWidget* placeholder = area->GetContent();
    CDockWidget* dock = area->GetDockWidget();
    area->SetContent(sheet, dock ? dock->windowTitle() : QString());
    // In a window on screen the sheet shows now rather than after the next turn of the event loop.
    if (dock && dock->isVisible())
        sheet->show();
    delete placeholder;
    m_pages[child].sheet = sheet;
    return sheet;
}

void CTabWidget::OnChildRemoved(CDumbObject* child)
{
    const ChildPage page = m_pages.take(child);
    if (!page.area)
        return;
    m_waiting.remove(page.area.data());
    const int index = indexOf(page.area);
    if (index < 0)
        return;
    removeTab(index);
    delete page.area.data();  // with the sheet (or its placeholder) inside its dock widget
}

// --- Tab bar events -----------------------------------------------------------------------------

bool CTabWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabBar())
        return FilterTabBarEvent(event);
    // Only the pages still waiting for their sheet are watched: the first showing makes it.
    if (event->type() == QEvent::Show) {
        if (auto* area = qobject_cast<CDockArea*>(watched))
            MakeWaitingSheet(area);
    }
    return QTabWidget::eventFilter(watched, event);
}

bool CTabWidget::FilterTabBarEvent(QEvent* event)
{
    QTabBar* bar = tabBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (m_inSyntheticPress)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        const int index = bar->tabAt(pos);
        if (index >= 0 && bar->isTabEnabled(index) && mouse->button() == Qt::LeftButton
            && qobject_cast<CDockArea*>(widget(index))) {
            m_pressPos = pos;
            m_dragArmed = true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_dragArmed = false;
        m_tornOff = false;
        m_pressPos = QPoint(0, 0);
        return false;
    case QEvent::MouseMove: {
        if (!m_dragArmed || m_tornOff)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->position().toPoint() - m_pressPos).manhattanLength() <= QApplication::startDragDistance())
            return false;
        if (auto* area = qobject_cast<CDockArea*>(currentWidget())) {
            m_tornOff = true;
            area->Undock(mouse->globalPosition().toPoint(), true);
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        auto* object = dynamic_cast<CDumbObject*>(GetCurrentTabWidget());
        if (!object)
            return false;
        object->ProcessMessage(this, TAB_DOUBLE_CLICKED, kNoParameter, nullptr);
        return true;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(menu->pos()), QPointF(menu->globalPos()), Qt::LeftButton,
                          Qt::LeftButton, menu->modifiers());
        m_inSyntheticPress = true;
        QCoreApplication::sendEvent(bar, &press);
        m_inSyntheticPress = false;

        menu->accept();
        contextMenuEvent(menu);
        if (menu->isAccepted())
            return true;
        if (QWidget* target = GetCurrentTabWidget()) {
            const QPoint local = target->mapFromGlobal(menu->globalPos());
            QContextMenuEvent forwarded(menu->reason(), local, menu->globalPos(), menu->modifiers());
            QCoreApplication::sendEvent(target, &forwarded);
        }
        return true;
    }
    default:
        return false;
    }
}
