// The notifying button: one click sends one notification with the prepared packet to the
// receivers linked for it, also after SetNotification ran twice.

#include "SmartSystem/CDataTransfer.h"
#include "WidgetComponents/CSmartButton.h"

#include <gtest/gtest.h>

#include <QtCore/QVariant>

namespace {

class CReceiver : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        received.append({sender, id, code, packet ? packet->GetArg(QStringLiteral("Command"))->toString() : QString()});
        return true;
    }
    struct Call
    {
        CCommonInterface* sender;
        qint64 id;
        qint32 code;
        QString command;
    };
    QList<Call> received;
};

constexpr qint64 kActionId = 0x7000123;

TEST(SmartButton, OneClickSendsOneNotificationEvenAfterTwoSetUps)
{
    CSmartButton button(nullptr, QStringLiteral("Apply"), QString(), true);
    EXPECT_EQ(button.text(), "Apply");
    EXPECT_EQ(button.objectName(), "Apply");
    CReceiver receiver;
    button.SetNotification(kActionId, QStringLiteral("Command"), QStringLiteral("Apply();"), &receiver);
    button.SetNotification(kActionId, QStringLiteral("Command"), QStringLiteral("ApplyAll();"), &receiver);

    button.click();
    ASSERT_EQ(receiver.received.size(), 1);
    EXPECT_EQ(receiver.received[0].sender, static_cast<CCommonInterface*>(&button));
    EXPECT_EQ(receiver.received[0].id, kActionId);
    EXPECT_EQ(receiver.received[0].code, -1);
    EXPECT_EQ(receiver.received[0].command, "ApplyAll();") << "the later value replaces the earlier";

    button.click();
    EXPECT_EQ(receiver.received.size(), 2);
}

TEST(SmartButton, AClickNobodyListensToGoesNowhere)
{
    CSmartButton button;
    button.SetNotification(kActionId, QStringLiteral("Command"), 1, nullptr);
    button.click();
    EXPECT_TRUE(button.GetNotifyItems().isEmpty());
    EXPECT_EQ(button.GetClassVersion(), 0);
    EXPECT_EQ(button.GetClassIcon().size(), QSize(16, 16));
}

}  // namespace
