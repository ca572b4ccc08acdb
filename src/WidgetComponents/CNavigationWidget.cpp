#include "WidgetComponents/CNavigationWidget.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CNavigationPathObject.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

ZV_REGISTER_CLASS(CNavigationWidget, CRemember);
ZV_REGISTER_PROPERTY_KEY(CNavigationWidget::kBrowseMethodKey, "BrowseMethod", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CNavigationWidget::kEndEnableKey, "EndEnable", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CNavigationWidget::kRefreshEnableKey, "RefreshEnable", PropertyType::Switch, false);

namespace {

enum class Glyph { Back, Forward, Home, Last, Refresh, Up, Add, Delete };

// The 32 x 32 images of the bar's buttons: a blue disc with a white sign.
QPixmap ButtonImage(Glyph glyph)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor disc = glyph == Glyph::Delete ? QColor(0xC0, 0x30, 0x30)
                        : glyph == Glyph::Add  ? QColor(0x30, 0x90, 0x40)
                                               : QColor(0x20, 0x60, 0xC0);
    painter.setPen(QPen(disc.darker(130), 1.5));
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    auto arrow = [&](QPointF from, QPointF to, QPointF wing1, QPointF wing2) {
        painter.drawLine(from, to);
        painter.drawLine(to, wing1);
        painter.drawLine(to, wing2);
    };
    switch (glyph) {
    case Glyph::Back:
        arrow({23, 16}, {9, 16}, {15, 10}, {15, 22});
        break;
    case Glyph::Forward:
        arrow({9, 16}, {23, 16}, {17, 10}, {17, 22});
        break;
    case Glyph::Up:
        arrow({16, 23}, {16, 9}, {10, 15}, {22, 15});
        break;
    case Glyph::Last:
        arrow({8, 16}, {20, 16}, {14, 10}, {14, 22});
        painter.drawLine(QPointF(24, 9), QPointF(24, 23));
        break;
    case Glyph::Home: {
        QPainterPath house;
        house.moveTo(8, 16);
        house.lineTo(16, 8);
        house.lineTo(24, 16);
        painter.drawPath(house);
        painter.drawPolyline(QPolygonF({QPointF(11, 15), QPointF(11, 24), QPointF(21, 24), QPointF(21, 15)}));
        break;
    }
    case Glyph::Refresh:
        painter.drawArc(QRectF(9, 9, 14, 14), 30 * 16, 280 * 16);
        painter.drawLine(QPointF(22, 8), QPointF(22, 13));
        painter.drawLine(QPointF(22, 13), QPointF(17, 13));
        break;
    case Glyph::Add:
        painter.drawLine(QPointF(16, 9), QPointF(16, 23));
        painter.drawLine(QPointF(9, 16), QPointF(23, 16));
        break;
    case Glyph::Delete:
        painter.drawLine(QPointF(11, 11), QPointF(21, 21));
        painter.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    return pixmap;
}

const QPixmap& CachedImage(Glyph glyph)
{
    static QPixmap images[8];
    QPixmap& image = images[int(glyph)];
    if (image.isNull())
        image = ButtonImage(glyph);
    return image;
}

}  // namespace

CNavigationWidget::CNavigationWidget() : QFrame(nullptr), CRemember(QString(), QString(), true)
{
    SetUpBar();
}

CNavigationWidget::CNavigationWidget(QWidget* parent, const QString& name, Qt::WindowFlags flags)
    : QFrame(parent, flags), CRemember(name, QString(), true)
{
    setObjectName(name);
    SetUpBar();
}

CNavigationWidget::~CNavigationWidget()
{
    qDeleteAll(m_history);
}

void CNavigationWidget::SetUpBar()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

CHistoryItem* CNavigationWidget::CurrentEntry() const
{
    return m_current >= 0 && m_current < m_history.size() ? m_history.at(m_current) : nullptr;
}

QToolButton* CNavigationWidget::GetButton(const QString& toolTip) const
{
    for (QToolButton* button : m_buttons)
        if (button->toolTip() == toolTip)
            return button;
    return nullptr;
}

// --- Building -------------------------------------------------------------------------------------

QToolButton* CNavigationWidget::AddButton(const QString& toolTip, const QString& statusTip, const QPixmap& image,
                                          void (CNavigationWidget::*slot)())
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(m_iconEdge, m_iconEdge));
    button->setToolTip(toolTip);
    button->setStatusTip(statusTip);
    connect(button, &QToolButton::clicked, this, slot);
    if (auto* window = qobject_cast<CSmartMainWindow*>(CUtils::GetMainWindow()))
        connect(window, &QMainWindow::iconSizeChanged, button, &QToolButton::setIconSize);
    layout()->addWidget(button);
    button->show();
    m_buttons.append(button);
    return button;
}

void CNavigationWidget::BuildButtons()
{
    if (layout())
        return;
    m_iconEdge = 16;
    if (auto* window = qobject_cast<CSmartMainWindow*>(CUtils::GetMainWindow()))
        m_iconEdge = window->GetIntProperty(CSmartMainWindow::kToolButtonSizeKey);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(5);

    AddButton(tr("Back"), tr("Go back one in history"), CachedImage(Glyph::Back), &CNavigationWidget::OnBackwardOne);
    AddButton(tr("Forward"), tr("Go forward in history"), CachedImage(Glyph::Forward), &CNavigationWidget::OnForwardOne);
    AddButton(tr("Home"), tr("Go back to the beginning of your history"), CachedImage(Glyph::Home),
              &CNavigationWidget::OnBeginning);
    if (GetBoolProperty(kEndEnableKey))
        AddButton(tr("Last"), tr("Go to the end of your history"), CachedImage(Glyph::Last), &CNavigationWidget::OnEnd);
    if (GetBoolProperty(kRefreshEnableKey))
        AddButton(tr("Refresh"), tr("Refresh the editor"), CachedImage(Glyph::Refresh), &CNavigationWidget::OnRefresh);
    AddButton(tr("Up"), tr("Try to go up one level"), CachedImage(Glyph::Up), &CNavigationWidget::OnNavigateUp);

    row->addStretch();
    m_favorites = new QComboBox(this);
    m_favorites->setEditable(false);
    m_favorites->setFixedWidth(150);
    row->addWidget(m_favorites);
    m_favorites->show();
    connect(m_favorites, &QComboBox::textActivated, this, &CNavigationWidget::OnFavoritesSelected);
    RefreshFavorites();

    AddButton(tr("Add to favorites"), tr("Add current history to your favorite list"), CachedImage(Glyph::Add),
              &CNavigationWidget::OnAddToFavorites);
    AddButton(tr("Delete from favorites"), tr("Delete the selected favorite from your list"),
              CachedImage(Glyph::Delete), &CNavigationWidget::OnDeleteFromFavorites);
    UpdateButtons();
}

void CNavigationWidget::RefreshFavorites()
{
    if (!m_favorites)
        return;
    m_favorites->clear();
    for (CDumbObject* child : GetChildren())
        m_favorites->addItem(child->GetStringProperty(kUserNameKey));
}

// --- History --------------------------------------------------------------------------------------

void CNavigationWidget::AddHistoryItem(CHistoryItem* pHistoryitem)
{
    if (!pHistoryitem)
        return;
    const int method = GetIntProperty(kBrowseMethodKey);
    if (method == 0) {
        const CHistoryItem* current = CurrentEntry();
        while (!m_history.isEmpty() && m_history.last() != current)
            delete m_history.takeLast();
        m_history.append(pHistoryitem);
    } else if (method == 1) {
        // Without a current entry the new one goes to the end.
        if (CurrentEntry())
            m_history.insert(m_current, pHistoryitem);
        else
            m_history.append(pHistoryitem);
    } else {
        delete pHistoryitem;
        pHistoryitem = nullptr;
    }
    m_current = pHistoryitem ? int(m_history.indexOf(pHistoryitem)) : -1;
    UpdateButtons();
}

void CNavigationWidget::ClearHistory(bool bKeepHome)
{
    if (m_history.isEmpty())
        return;
    if (bKeepHome) {
        NavigateTo(m_history.first());
        while (m_history.size() > 1)
            delete m_history.takeLast();
    } else {
        qDeleteAll(m_history);
        m_history.clear();
    }
    UpdateButtons();
}

void CNavigationWidget::ClearHistory() { ClearHistory(true); }

void CNavigationWidget::NavigateTo(const CHistoryItem* entry)
{
    UpdateButtons();
    if (!entry)
        return;
    CDataTransfer packet;
    packet.SetArg(CNavigationPathObject::NavPathKey(), entry->m_path);
    packet.SetArg(CNavigationPathObject::NavRowNameKey(), entry->m_rowName);
    packet.SetArg(CNavigationPathObject::NavRowKey(), entry->m_row);
    Notify(NAVIGATE_TO, kNotifyPlain, &packet);
}

void CNavigationWidget::OnBackwardOne()
{
    const int previous = m_current - 1;
    if (previous < 0 || previous >= m_history.size())
        return;
    m_current = previous;
    NavigateTo(m_history.at(previous));
}

void CNavigationWidget::OnForwardOne()
{
    const int next = m_current + 1;
    if (next < 0 || next >= m_history.size())
        return;
    m_current = next;
    NavigateTo(m_history.at(next));
}

void CNavigationWidget::OnBeginning()
{
    if (!m_history.isEmpty())
        NavigateTo(m_history.first());
}

void CNavigationWidget::OnEnd()
{
    if (!m_history.isEmpty())
        NavigateTo(m_history.last());
}

void CNavigationWidget::OnRefresh()
{
    if (CHistoryItem* current = CurrentEntry())
        NavigateTo(current);
}

void CNavigationWidget::OnNavigateUp() { Notify(NAVIGATE_UP, kNotifyPlain, nullptr); }

void CNavigationWidget::UpdateButtons()
{
    const CHistoryItem* current = CurrentEntry();
    const CHistoryItem* first = m_history.isEmpty() ? nullptr : m_history.first();
    const CHistoryItem* last = m_history.isEmpty() ? nullptr : m_history.last();
    auto enable = [this](const QString& tip, bool enabled) {
        if (QToolButton* button = GetButton(tip))
            button->setEnabled(enabled);
    };
    enable(tr("Home"), first != current);
    enable(tr("Last"), last != current);
    enable(tr("Forward"), !m_history.isEmpty() && current != last);
    enable(tr("Back"), !m_history.isEmpty() && current != first);
    enable(tr("Refresh"), current != nullptr);
    enable(tr("Add to favorites"), current != nullptr);
    enable(tr("Delete from favorites"), m_favorites && m_favorites->count() > 0 && m_favorites->currentIndex() >= 0);
    enable(tr("Up"), true);
}

// --- Favourites -----------------------------------------------------------------------------------

CDumbObject* CNavigationWidget::FindFavorite(const QString& userName) const
{
    return FindChildByPropertyValue(kUserNameKey, userName, true);
}

bool CNavigationWidget::IsUsedDescription(const QString& text) const
{
    return GetStringProperty(kUserNameKey) == text || FindFavorite(text) != nullptr;
}

CDumbObject* CNavigationWidget::CreateChild() { return new CNavigationPathObject(QStringLiteral("Path")); }

void CNavigationWidget::OnAddToFavorites()
{
    const CHistoryItem* current = CurrentEntry();
    if (!current)
        return;
    QString text = current->m_rowName + QStringLiteral(" favorite folder");
    for (;;) {
        const std::optional<QString> answer =
            CPromptService::AskText(CUtils::GetMainWindow(), tr("Add Favorite"),
                                    tr("Enter the unique description for this favorite location:"), text);
        if (!answer)
            return;
        text = *answer;
        if (!IsUsedDescription(text))
            break;
    }
    CDumbObject* favorite = CreateChild();
    favorite->SetStringProperty(CNavigationPathObject::kNavPathKey, current->m_path, kSilent);
    favorite->SetStringProperty(CNavigationPathObject::kNavRowNameKey, current->m_rowName, kSilent);
    favorite->SetIntProperty(CNavigationPathObject::kNavRowKey, current->m_row, kSilent);
    favorite->SetStringProperty(kUserNameKey, text, kSilent);
    if (!AddChild(favorite)) {
        delete favorite;
        return;
    }
    if (m_favorites)
        m_favorites->addItem(text);
    UpdateButtons();
}

void CNavigationWidget::OnDeleteFromFavorites()
{
    if (!m_favorites)
        return;
    const QString text = m_favorites->currentText();
    const int index = m_favorites->currentIndex();
    if (CDumbObject* favorite = FindFavorite(text)) {
        if (CSmartObject* parent = favorite->GetParentObject())
            parent->RemoveChild(favorite);
    }
    if (index >= 0)
        m_favorites->removeItem(index);
    if (index > 0)
        m_favorites->setCurrentIndex(index - 1);
    else if (index == 0 && m_favorites->count() > 0)
        m_favorites->setCurrentIndex(0);
    UpdateButtons();
}

void CNavigationWidget::OnFavoritesSelected(const QString& userName)
{
    const CDumbObject* favorite = FindFavorite(userName);
    if (!favorite)
        return;
    auto* entry = new CHistoryItem(favorite->GetStringProperty(CNavigationPathObject::kNavPathKey),
                                   favorite->GetStringProperty(CNavigationPathObject::kNavRowNameKey),
                                   favorite->GetIntProperty(CNavigationPathObject::kNavRowKey));
    AddHistoryItem(entry);
    // A BrowseMethod that keeps nothing has deleted the entry already.
    if (m_history.contains(entry))
        NavigateTo(entry);
}

void CNavigationWidget::ReloadSettings()
{
    LoadSettings(QString());
    RefreshFavorites();
}

// --- Object model ---------------------------------------------------------------------------------

bool CNavigationWidget::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CLEAR_HISTORY) {
        ClearHistory(code == kKeepFirst);
        return true;
    }
    if (id == LOCATION_SHOWN) {
        if (const QVariant* path = packet ? packet->GetArg(CNavigationPathObject::NavPathKey()) : nullptr)
            AddHistoryItem(new CHistoryItem(path->toString(), QString(), 0));
        return true;
    }
    if (id == ROW_CHANGED) {
        const QVariant* rowName = packet ? packet->GetArg(CNavigationPathObject::NavRowNameKey()) : nullptr;
        const QVariant* row = packet ? packet->GetArg(CNavigationPathObject::NavRowKey()) : nullptr;
        if (rowName && row) {
            if (CHistoryItem* current = CurrentEntry()) {
                current->m_rowName = rowName->toString();
                current->m_row = row->toInt();
            }
        }
        return true;
    }
    if (id == LOAD_SETTINGS) {
        ReloadSettings();
        return false;
    }
    return CRemember::OnNotify(sender, id, code, packet);
}

void CNavigationWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const CHistoryItem* current = CurrentEntry();
    const bool empty = m_history.isEmpty();
    auto enabledLike = [this](const QString& tip) {
        const QToolButton* button = GetButton(tip);
        return button ? button->isEnabled() : false;
    };
    QMenu menu(this);
    auto add = [&](const QString& text, Glyph glyph, bool enabled, auto slot) {
        QAction* action = menu.addAction(QIcon(CachedImage(glyph)), text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(tr("Back"), Glyph::Back, enabledLike(tr("Back")), &CNavigationWidget::OnBackwardOne);
    add(tr("Forward"), Glyph::Forward, enabledLike(tr("Forward")), &CNavigationWidget::OnForwardOne);
    add(tr("Home"), Glyph::Home, enabledLike(tr("Home")), &CNavigationWidget::OnBeginning);
    add(tr("Refresh"), Glyph::Refresh, m_current + 1 < m_history.size() && m_current + 1 >= 0,
        &CNavigationWidget::OnRefresh);
    add(tr("Navigate Up"), Glyph::Up, true, &CNavigationWidget::OnNavigateUp);
    add(tr("Last"), Glyph::Last, !empty && current != m_history.last(), &CNavigationWidget::OnEnd);
    menu.addSeparator();
    QAction* clear = menu.addAction(tr("Clear History"));
    clear->setEnabled(!empty);
    // The bar's own clear: the first entry stays.
    connect(clear, &QAction::triggered, this, [this] { ClearHistory(true); });
    menu.addSeparator();
    connect(menu.addAction(tr("Reload Settings")), &QAction::triggered, this, [this] { ReloadSettings(); });
    connect(menu.addAction(tr("Save Settings")), &QAction::triggered, this, [this] { SaveSettings(QString()); });

    QString chosenText;
    connect(&menu, &QMenu::triggered, this, [&chosenText](QAction* action) { chosenText = action->text(); });
    CPromptService::Instance().ChooseFromMenu(&menu, event->globalPos());
    if (!chosenText.isEmpty())
        LogNameValue(QStringLiteral("Navigation object context menu"), chosenText, kLogComprehensive);
}

quint16 CNavigationWidget::GetClassVersion() const { return 0; }

QPixmap CNavigationWidget::GetClassIcon() { return zv::ClassIcon<CNavigationWidget>(); }

QString CNavigationWidget::GetSourceFileName() { return QStringLiteral("NavigationWidget"); }
