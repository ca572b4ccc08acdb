#pragma once
// A push button that is also an object of the tree: a click sends a prepared notification.
//
// SetNotification stores the notification id and one named argument, and links the receiver with
// the button for that id; every click then sends the notification (type -1, the packet) to all
// partners registered for it, in priority order.  The property editors use one per action
// property.  However often SetNotification runs, one click sends one notification.

#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtWidgets/QPushButton>

class CSmartButton : public QPushButton, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CSmartButton)

public:
    CSmartButton();
    CSmartButton(QWidget* parent, const QString& name, const QString& description, bool searchable);
    ~CSmartButton() override;

    // Stores id and the argument, links the receiver for id (same id, priority 10) and connects
    // the click once.
    void SetNotification(qint64 notificationId, const QString& argumentName, const QVariant& argumentValue,
                         CCommonInterface* receiver);
    qint64 GetNotificationId() const { return m_notificationId; }
    const CDataTransfer& GetPacket() const { return m_packet; }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    // Sends the stored notification to every partner registered for it.
    void SendNotification();

private:
    qint64 m_notificationId = 0;
    CDataTransfer m_packet;
    bool m_connected = false;
};
