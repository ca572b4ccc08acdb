#include "SmartSystem/CTimer.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QValidator>

#include <vector>

namespace {

// The owner of a timer: counts the messages that climb up to it.
class TickCounter : public CCommonInterface
{
public:
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        messages.push_back({sender, id, parameter, packet});
        return true;
    }

    struct Message
    {
        CCommonInterface* sender;
        qint64 id;
        qint32 parameter;
        CDataTransfer* packet;
    };
    std::vector<Message> messages;
};

// A running timer under a counting owner, on a manual clock.
class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override { owner.SetOwner(&timer); }

    // Lets the clock run and delivers the ticks it posted; gives the number of ticks that arrived.
    size_t Run(qint64 ms)
    {
        const size_t before = owner.messages.size();
        clock.Advance(ms);
        QCoreApplication::sendPostedEvents(&timer, CTimer::kTickEvent);
        return owner.messages.size() - before;
    }

    CManualClockGuard clock;
    TickCounter owner;
    CTimer timer;
};

TEST_F(TimerTest, TickReachesTheOwnerAsTheFirstMessageOfTheClass)
{
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(Run(99), 0u);
    ASSERT_EQ(Run(1), 1u);
    const TickCounter::Message& tick = owner.messages.back();
    EXPECT_EQ(tick.id, CIdentificationSystem::ClassCommandBase(zv::ClassIdOf("CTimer")) + 0);
    EXPECT_EQ(tick.id, CTimer::TIMER_TICK);
    EXPECT_EQ(tick.sender, &timer);
    EXPECT_EQ(tick.parameter, 0);
    EXPECT_EQ(tick.packet, nullptr);
    EXPECT_EQ(Run(300), 3u);
}

TEST_F(TimerTest, TickTravelsThroughTheEventQueue)
{
    timer.Start();
    clock.Advance(100);
    EXPECT_TRUE(owner.messages.empty());  // posted, not yet delivered
    QCoreApplication::sendPostedEvents(&timer, CTimer::kTickEvent);
    EXPECT_EQ(owner.messages.size(), 1u);
}

TEST_F(TimerTest, IntervalFollowsTimerSpeed)
{
    // A stopped timer starts nothing when its period changes.
    timer.SetIntProperty(CTimer::kTimerSpeed, 40, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
    EXPECT_EQ(Run(200), 0u);

    timer.Start();
    EXPECT_EQ(Run(200), 5u);

    // A running timer restarts with the new period, counted from the change.
    Run(10);
    timer.SetIntProperty(CTimer::kTimerSpeed, 250, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(Run(249), 0u);
    EXPECT_EQ(Run(1), 1u);
    EXPECT_EQ(Run(500), 2u);
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 1);
}

TEST_F(TimerTest, StartTwiceKeepsOneTimer)
{
    timer.Start();
    Run(60);
    timer.Start();  // must not restart the period or add a second timer
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 1);
    EXPECT_EQ(Run(40), 1u);
}

TEST_F(TimerTest, StopEndsTheTicksAndDropsOneWaiting)
{
    timer.Start();
    clock.Advance(100);  // a tick is waiting in the queue
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
    EXPECT_EQ(Run(1000), 0u);

    timer.Start();
    EXPECT_EQ(Run(100), 1u);
}

TEST(TimerObject, TickClimbsTheObjectTreeToTheFirstObjectThatAnswers)
{
    // Catches the ticks that reach it, or lets them pass on to its own parent.
    struct CTickCatcher : public CSmartObject
    {
        CTickCatcher(const QString& name, bool answer) : CSmartObject(name, QString()), answer(answer) {}
        bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
        {
            if (id == CTimer::TIMER_TICK) {
                ++ticks;
                if (answer)
                    return true;
            }
            return CSmartObject::ProcessMessage(sender, id, parameter, packet);
        }
        bool answer;
        int ticks = 0;
    };
    CManualClockGuard clock;
    CTickCatcher top(QStringLiteral("Top"), true);
    auto* middle = new CTickCatcher(QStringLiteral("Middle"), false);
    top.AddChild(middle);
    auto* timer = new CTimer;
    middle->AddChild(timer);
    EXPECT_EQ(middle->GetChild(QStringLiteral("Timer")), timer);

    timer->Start();
    clock.Advance(100);
    QCoreApplication::sendPostedEvents(timer, CTimer::kTickEvent);
    EXPECT_EQ(middle->ticks, 1);
    EXPECT_EQ(top.ticks, 1);

    // Deleted by its parent while running: nothing fires into it afterwards.
    middle->DeleteChild(timer, false, false);
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
    clock.Advance(1000);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(top.ticks, 1);
}

TEST(TimerObject, DestroyingARunningTimerStopsIt)
{
    CManualClockGuard clock;
    {
        CTimer timer;
        timer.Start();
        EXPECT_EQ(clock.Clock().ActiveTimerCount(), 1);
    }
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
    clock.Advance(1000);  // nothing may fire into the destroyed timer
}

TEST(TimerObject, PropertySheetShowsOnlyTheBoundedPeriod)
{
    CTimer timer;
    EXPECT_EQ(timer.GetName(), QStringLiteral("Timer"));
    EXPECT_EQ(timer.objectName(), QStringLiteral("Timer"));
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetIntProperty(CTimer::kTimerSpeed), 100);
    ASSERT_EQ(timer.GetPropertyItems().size(), 1);
    EXPECT_EQ(timer.GetPropertyItems().front()->propertyId, CTimer::kTimerSpeed);

    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CTimer::kTimerSpeed);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->prompt, QStringLiteral("Enter the timer speed in milliseconds (e.g. 100)"));

    const QValidator* validator = timer.GetPropertyValidator(CTimer::kTimerSpeed);
    ASSERT_NE(validator, nullptr);
    CScriptedPromptGuard prompts;  // the fix-up tells the user in a self-closing message
    for (const auto& [typed, fixed] : std::vector<std::pair<QString, QString>>{{"5000", "1000"}, {"-3", "0"}}) {
        QString text = typed;
        validator->fixup(text);
        EXPECT_EQ(text, fixed) << qPrintable(typed);
    }
}

}  // namespace
