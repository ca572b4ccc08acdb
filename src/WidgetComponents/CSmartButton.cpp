#include "WidgetComponents/CSmartButton.h"

#include "SmartSystem/ClassIconCache.h"

#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CSmartButton, CSmartObject);

namespace {

// A small push button: a grey face with a light top and a dark bottom edge, a blue caption bar
// and a green tick.
QPixmap DrawButtonIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(1, 3, 14, 10, QColor(0xC0, 0xC0, 0xC0));
    painter.fillRect(1, 3, 14, 1, QColor(0xFF, 0xFF, 0xFF));
    painter.fillRect(1, 12, 14, 1, QColor(0x40, 0x40, 0x40));
    painter.fillRect(3, 6, 7, 2, QColor(0x20, 0x50, 0xC0));
    painter.fillRect(3, 9, 5, 1, QColor(0x00, 0x00, 0x00));
    painter.setPen(QColor(0x10, 0x90, 0x30));
    painter.drawLine(11, 8, 12, 10);
    painter.drawLine(12, 10, 14, 5);
    return pixmap;
}

}  // namespace

CSmartButton::CSmartButton() : CSmartButton(nullptr, QString(), QString(), true) {}

CSmartButton::CSmartButton(QWidget* parent, const QString& name, const QString& description, bool searchable)
    : QPushButton(name, parent), CSmartObject(name, description, searchable)
{
    setObjectName(name);
}

CSmartButton::~CSmartButton() = default;

void CSmartButton::SetNotification(qint64 notificationId, const QString& argumentName, const QVariant& argumentValue,
                                   CCommonInterface* receiver)
{
    m_notificationId = notificationId;
    m_packet.SetArg(argumentName, argumentValue);
    if (receiver)
        receiver->CIRegisterNotify(this, notificationId, notificationId, kDefaultPriority);
    // A second call must not connect the click again: one click sends one notification.
    if (!m_connected) {
        connect(this, &QPushButton::clicked, this, &CSmartButton::SendNotification);
        m_connected = true;
    }
}

void CSmartButton::SendNotification()
{
    Notify(m_notificationId, kNotifyPlain, &m_packet);
}

quint16 CSmartButton::GetClassVersion() const { return 0; }

QPixmap CSmartButton::GetClassIcon() { return zv::ClassIcon<CSmartButton>(&DrawButtonIcon); }

QString CSmartButton::GetSourceFileName() { return QStringLiteral("SmartButton"); }
