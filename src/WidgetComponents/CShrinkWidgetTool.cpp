#include "WidgetComponents/CShrinkWidgetTool.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "WidgetComponents/CSplitter.h"
#include "WidgetComponents/CSteadyLabel.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

ZV_REGISTER_CLASS(CShrinkWidgetTool, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kButtonLocationKey, "ButtonLocation", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kHideLabelWhenOpenKey, "HideLabelWhenOpen", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kHideLabelWhenShrunkKey, "HideLabelWhenShrunk", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kIgnoreSendsKey, "IgnoreSends", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kIsHiddenKey, "IsHidden", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kLabelColorKey, "LabelColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kLabelStateKey, "LabelState", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kLabelToolTipKey, "LabelToolTip", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kLockPinOnKey, "LockPinOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kLockPinVisibleKey, "LockPinVisible", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kLockVerticalKey, "LockVertical", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kSendNotificationsKey, "SendNotifications", PropertyType::Switch, false);
ZV_REGISTER_FONT_PROPERTY_KEY(CShrinkWidgetTool::kShrinkLabelFontKey, "ShrinkLabelFont", "QFont(\"Arial\",12)");
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kShrinkStayOpenKey, "ShrinkStayOpen", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kShrinkToolLabel2Key, "ShrinkToolLabel2", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CShrinkWidgetTool::kShrinkToolLabelKey, "ShrinkToolLabel", PropertyType::Text,
                         QStringLiteral("Label"));

namespace {

// The pictures are drawn in the panel's text colour on a transparent ground, so that they read on
// light and dark palettes alike.

// Open: a two-pixel bar at the bottom of an 8 x 8 square.
QPixmap MinimiseImage(const QColor& ink)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 6; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, ink);
    return QPixmap::fromImage(image);
}

// Shrunk: an 8 x 8 frame with a two-pixel top.
QPixmap RestoreImage(const QColor& ink)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int i = 0; i < 8; ++i) {
        image.setPixelColor(i, 0, ink);
        image.setPixelColor(i, 1, ink);
        image.setPixelColor(i, 7, ink);
        image.setPixelColor(0, i, ink);
        image.setPixelColor(7, i, ink);
    }
    return QPixmap::fromImage(image);
}

// The pin, 8 x 7: upright (head on top, needle below) or lying down (head at the left).
QPixmap PinImage(bool lying, const QColor& ink)
{
    QImage image(8, 7, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    auto dot = [&](int x, int y) { image.setPixelColor(lying ? y + 1 : x, lying ? x - 1 : y, ink); };
    // Upright: a head three wide over two rows, a crossbar, a needle.
    for (int x = 3; x <= 5; ++x) {
        dot(x, 0);
        dot(x, 1);
    }
    for (int x = 2; x <= 6; ++x)
        dot(x, 3);
    dot(3, 2);
    dot(5, 2);
    dot(4, 4);
    dot(4, 5);
    dot(4, 6);
    return QPixmap::fromImage(image);
}

QIcon LockPinIcon(const QColor& ink)
{
    QIcon icon;
    icon.addPixmap(PinImage(true, ink), QIcon::Normal, QIcon::On);
    icon.addPixmap(PinImage(false, ink), QIcon::Normal, QIcon::Off);
    return icon;
}

}  // namespace

CShrinkWidgetTool::CShrinkWidgetTool() : QWidget(nullptr), CDumbObject(QString(), QString())
{
    Initialise();
}

CShrinkWidgetTool::CShrinkWidgetTool(QWidget* parent, const QString& name, const QString& caption,
                                     bool sendNotifications)
    : QWidget(parent), CDumbObject(name, QString())
{
    Initialise();
    setObjectName(name);
    SetBoolProperty(kSendNotificationsKey, sendNotifications, kSilent);
    SetStringProperty(kShrinkToolLabelKey, caption.isEmpty() ? name : caption, kSilent);
}

CShrinkWidgetTool::~CShrinkWidgetTool()
{
    // The panel goes before its content's object: leave that object's owner chain as it was.
    if (m_owner) {
        RemoveNotify(m_owner, SHOW_REQUEST);
        RemoveNotify(m_owner, OBJECT_DESTROYED);
    }
    if (m_formerOwner) {
        RemoveNotify(m_formerOwner, OBJECT_DESTROYED);
        if (m_owner) {
            RemoveOwned(m_owner);
            m_formerOwner->RemoveOwned(this);
            m_formerOwner->SetOwner(m_owner);
        }
    } else if (m_owner) {
        RemoveOwned(m_owner);
    }
}

void CShrinkWidgetTool::Initialise()
{
    static CFirstConstruction first;
    first.Run([] { zv::MarkKeysNotifying({kShrinkToolLabelKey, kShrinkToolLabel2Key, kLockPinVisibleKey,
                                          kLockVerticalKey, kLabelStateKey, kLabelColorKey, kLabelToolTipKey,
                                          kShrinkLabelFontKey}); });
    m_mainLayout = nullptr;
    m_headerRow = nullptr;
    m_caption = nullptr;
    m_content = nullptr;
    m_owner = nullptr;
    m_formerOwner = nullptr;
    StretchWhenShrunk = false;
    m_pressGuard = false;
    SetFontProperty(kShrinkLabelFontKey, font(), kSilent);
}

QString CShrinkWidgetTool::CaptionText() const
{
    return GetStringProperty(kShrinkToolLabelKey) + GetStringProperty(kShrinkToolLabel2Key);
}

QToolButton* CShrinkWidgetTool::MakeLockPin()
{
    auto* pin = new QToolButton(this);
    pin->setIcon(LockPinIcon(palette().color(QPalette::WindowText)));
    pin->setAutoRaise(true);
    pin->setCheckable(true);
    pin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pin->setFixedSize(16, 16);
    pin->setChecked(GetBoolProperty(kLockPinOnKey));
    connect(pin, &QToolButton::clicked, this, &CShrinkWidgetTool::OnLockPinClicked);
    pin->setToolTip(tr("Toggle to lock or unlock window state."));
    return pin;
}

void CShrinkWidgetTool::BuildLayout()
{
    if (m_mainLayout)
        return;
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setSizeConstraint(QLayout::SetMaximumSize);
    m_headerRow = new QHBoxLayout;
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerRow->setSpacing(0);
    m_headerRow->setSizeConstraint(QLayout::SetMaximumSize);
    m_mainLayout->addLayout(m_headerRow);

    m_caption = new CSteadyLabel(this);
    m_captionSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_hideShowButton = new QToolButton(this);
    m_headerPin = MakeLockPin();
    if (GetIntProperty(kButtonLocationKey) == 1) {
        m_headerRow->addWidget(m_caption, 0, Qt::AlignLeft);
        m_headerRow->addSpacerItem(m_captionSpacer);
        m_headerRow->addWidget(m_headerPin, 0, Qt::AlignRight);
        m_headerRow->addWidget(m_hideShowButton, 0, Qt::AlignRight);
    } else {
        m_headerRow->addWidget(m_hideShowButton, 0, Qt::AlignLeft);
        m_headerRow->addWidget(m_headerPin, 0, Qt::AlignLeft);
        m_headerRow->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
        m_headerRow->addWidget(m_caption, 0, Qt::AlignLeft);
        m_headerRow->addSpacerItem(m_captionSpacer);
    }
    m_caption->SetSteadyText(CaptionText());

    m_hideShowButton->setAutoRaise(true);
    m_hideShowButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_hideShowButton->setFixedSize(16, 16);
    connect(m_hideShowButton, &QToolButton::clicked, this, &CShrinkWidgetTool::OnHideShowClicked);
    m_hideShowButton->setToolTip(tr("Hide/Show ") + m_caption->text());

    m_sidePin = MakeLockPin();
    m_mainLayout->addWidget(m_sidePin, 2);
    m_columnSpacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_mainLayout->addSpacerItem(m_columnSpacer);
    UpdateState();
}

void CShrinkWidgetTool::AttachContent(QWidget* content, CDumbObject* owner)
{
    if (!m_mainLayout)
        BuildLayout();
    if (content) {
        m_formerParent = content->parentWidget();
        content->setParent(this);
    }
    m_content = content;
    if (owner) {
        m_owner = owner;
        if (CCommonInterface* former = owner->GetOwner(); former && former != this) {
            m_formerOwner = former;
            former->RemoveOwned(owner);
            former->SetOwner(this);
            CIRegisterNotify(former, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
        }
        SetOwner(owner);
        CIRegisterNotify(owner, SHOW_REQUEST, kAliasSameAsId, kDefaultPriority);
        CIRegisterNotify(owner, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
    }
    if (content) {
        // Below the header and the side pin, above the column spacer.
        m_mainLayout->insertWidget(m_mainLayout->count() - 1, content, 0);
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    UpdateState();
}

void CShrinkWidgetTool::UpdateState()
{
    if (!m_mainLayout)
        return;
    const bool shrunk = IsShrunk();
    // The button's picture is drawn again only when the state or the ink it is drawn in changed:
    // a layout shows every panel again in the state it has.
    const QColor ink = palette().color(QPalette::WindowText);
    const qint64 picture = (qint64(ink.rgba()) << 1) | (shrunk ? 1 : 0);
    if (picture != m_buttonPicture) {
        m_hideShowButton->setIcon(QIcon(shrunk ? RestoreImage(ink) : MinimiseImage(ink)));
        m_buttonPicture = picture;
    }
    m_hideShowButton->show();
    UpdateLockPins();
    if (shrunk) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_caption->setVisible(!GetBoolProperty(kHideLabelWhenShrunkKey));
        m_captionSpacer->changeSize(0, 0, StretchWhenShrunk ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                                    QSizePolicy::Fixed);
        m_columnSpacer->changeSize(0, 1, QSizePolicy::Fixed, QSizePolicy::Expanding);
        if (m_content)
            m_content->hide();
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_caption->setVisible(!GetBoolProperty(kHideLabelWhenOpenKey));
        m_captionSpacer->changeSize(1, 0, QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_columnSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (m_content)
            m_content->show();
    }
    m_mainLayout->invalidate();
}

void CShrinkWidgetTool::UpdateLockPins()
{
    if (!m_mainLayout)
        return;
    if (!GetBoolProperty(kLockPinVisibleKey)) {
        m_headerPin->hide();
        m_sidePin->hide();
        return;
    }
    const bool side = IsShrunk() && GetBoolProperty(kLockVerticalKey);
    m_headerPin->setVisible(!side);
    m_sidePin->setVisible(side);
}

void CShrinkWidgetTool::ApplyLabelStyle()
{
    if (!m_caption)
        return;
    const int state = GetIntProperty(kLabelStateKey);
    if (state == 0)
        m_caption->setAutoFillBackground(false);
    else if (state == 1)
        m_caption->setAutoFillBackground(true);
    QPalette palette = m_caption->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, m_caption->backgroundRole(), QColor::fromRgba(0xFFC0C0C0u));
        if (HasProperty(kLabelColorKey))
            palette.setColor(group, m_caption->foregroundRole(), QColor::fromRgba(GetUIntProperty(kLabelColorKey)));
    }
    m_caption->setPalette(palette);
    m_caption->setFont(GetFontProperty(kShrinkLabelFontKey));
    m_caption->setToolTip(GetStringProperty(kLabelToolTipKey));
}

QString CShrinkWidgetTool::LockedMessage(int code) const
{
    return tr("%1 is locked.  Program is trying to ").arg(GetName())
           + (code == kOpen ? tr("show it.") : tr("hide it."));
}

void CShrinkWidgetTool::ShowTool(int code)
{
    if (GetBoolProperty(kLockPinOnKey)) {
        if (QStatusBar* bar = GetStatusBar())
            bar->showMessage(LockedMessage(code), 1000);
        return;
    }
    if (code == kOpen)
        SetBoolProperty(kIsHiddenKey, false, kSilent);
    else if (!GetBoolProperty(kShrinkStayOpenKey))
        SetBoolProperty(kIsHiddenKey, true, kSilent);
    UpdateState();
    if (GetBoolProperty(kSendNotificationsKey))
        SendStateNotifications();
}

void CShrinkWidgetTool::SetLabel(const QString& text, quint32 notifyMode)
{
    SetStringProperty(kShrinkToolLabelKey, text, notifyMode);
}

void CShrinkWidgetTool::OnHideShowClicked()
{
    SetBoolProperty(kIsHiddenKey, !IsShrunk(), kSilent);
    UpdateState();
    if (GetBoolProperty(kSendNotificationsKey))
        SendStateNotifications();
}

void CShrinkWidgetTool::OnLockPinClicked()
{
    const bool locked = !GetBoolProperty(kLockPinOnKey);
    SetBoolProperty(kLockPinOnKey, locked, kSilent);
    if (m_headerPin)
        m_headerPin->setChecked(locked);
    if (m_sidePin)
        m_sidePin->setChecked(locked);
}

void CShrinkWidgetTool::SendStateNotifications()
{
    QCoreApplication::sendPostedEvents(this);
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Status"), IsShrunk());
    Notify(CSplitter::PARTITION_REQUEST, CSplitter::kSetHidden, &packet);
    packet.SetArg(QStringLiteral("ShrinkToolState"), IsShrunk());
    Notify(SHOW_REQUEST, kNotifyPlain, &packet);
}

void CShrinkWidgetTool::ReleaseContent()
{
    if (m_content) {
        m_mainLayout->removeWidget(m_content);
        m_content->setParent(m_formerParent ? m_formerParent.data() : nullptr);
    }
    if (m_formerOwner) {
        m_formerOwner->RemoveOwned(this);
        if (m_owner)
            m_formerOwner->SetOwner(m_owner);
    }
    m_content = nullptr;
    m_formerParent = nullptr;
    m_owner = nullptr;
    m_formerOwner = nullptr;
}

// --- Object model ---------------------------------------------------------------------------------

void CShrinkWidgetTool::ApplyRequest(int code)
{
    if (code == kOpen || code == kShrink)
        ShowTool(code);
    else if (code == kToggle)
        ShowTool(IsShrunk() ? kOpen : kShrink);
}

void CShrinkWidgetTool::ApplyLabelRequest(const CDataTransfer* packet)
{
    if (const QVariant* label = packet ? packet->GetArg(QStringLiteral("Label")) : nullptr)
        SetLabel(label->toString(), kNotifyAlways);
}

bool CShrinkWidgetTool::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (!GetBoolProperty(kIgnoreSendsKey)) {
        if (id == SHOW_REQUEST) {
            // "IsHidden" opens or shrinks; without either value the parameter may ask for a toggle.
            const QVariant* hidden = packet ? packet->GetArg(QStringLiteral("IsHidden")) : nullptr;
            const int request = hidden ? hidden->toInt() : 0;
            ApplyRequest(request == kOpen || request == kShrink ? request : parameter == kToggle ? kToggle : 0);
            return true;
        }
        if (id == LABEL_REQUEST) {
            ApplyLabelRequest(packet);
            return true;
        }
    }
    return CDumbObject::ProcessMessage(sender, id, parameter, packet);
}

bool CShrinkWidgetTool::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == OBJECT_DESTROYED) {
        if (m_owner && sender == static_cast<CCommonInterface*>(m_owner)) {
            // The dying owner's links go with it; only the chain and the content are ours to undo.
            RemoveOwned(m_owner);
            ReleaseContent();
        } else if (m_formerOwner && sender == m_formerOwner) {
            m_formerOwner = nullptr;
        }
        return CDumbObject::OnNotify(sender, id, code, packet);
    }
    if (id == SHOW_REQUEST) {
        ApplyRequest(code);
        return true;
    }
    if (id == LABEL_REQUEST) {
        ApplyLabelRequest(packet);
        return true;
    }
    return CDumbObject::OnNotify(sender, id, code, packet);
}

void CShrinkWidgetTool::OnPropertyChanged(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* idValue = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changedValue = packet->GetArg(QStringLiteral("PropChanged"));
    if (!idValue)
        return;
    const qint32 id = idValue->toInt();
    const bool changed = changedValue && changedValue->toBool();
    if (id == kShrinkToolLabelKey || id == kShrinkToolLabel2Key) {
        if (m_caption) {
            m_caption->SetSteadyText(CaptionText());
            // Setting a tool tip sends its widget an event even when the text stays.
            if (const QString tip = tr("Hide/Show ") + m_caption->text(); tip != m_hideShowButton->toolTip())
                m_hideShowButton->setToolTip(tip);
        }
    } else if (id == kLabelStateKey || id == kLabelColorKey || id == kLabelToolTipKey || id == kShrinkLabelFontKey) {
        if (changed)
            ApplyLabelStyle();
    } else if (id == kLockPinVisibleKey) {
        UpdateLockPins();
    }
}

void CShrinkWidgetTool::CopyFrom(CDumbObject* source)
{
    CDumbObject::CopyFrom(source);
    UpdateState();
}

quint16 CShrinkWidgetTool::GetClassVersion() const { return 0; }

QPixmap CShrinkWidgetTool::GetClassIcon() { return zv::ClassIcon<CShrinkWidgetTool>(); }

QString CShrinkWidgetTool::GetSourceFileName() { return QStringLiteral("ShrinkWidgetTool"); }

// --- Widget events --------------------------------------------------------------------------------

void CShrinkWidgetTool::mousePressEvent(QMouseEvent* event)
{
    if (m_pressGuard)
        return;
    m_pressGuard = true;
    if (m_content && event->source() != Qt::MouseEventSynthesizedByApplication
        && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        const QPoint inContent = m_content->mapFrom(this, event->position().toPoint());
        if (!m_content->rect().contains(inContent) || m_content->isHidden()) {
            auto* copy = new QMouseEvent(event->type(), event->position(), event->scenePosition(),
                                         event->globalPosition(), event->button(), event->buttons(),
                                         event->modifiers(), Qt::MouseEventSynthesizedByApplication);
            QCoreApplication::postEvent(m_content, copy);
        }
    }
    QWidget::mousePressEvent(event);
    m_pressGuard = false;
}

void CShrinkWidgetTool::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ApplyLabelStyle();
}
