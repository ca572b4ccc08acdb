#include "Utilities/CEventPump.h"

#include "Utilities/CClock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <gtest/gtest.h>

namespace {

// Counts the events of one type posted to it that the event loop delivered.
class CDeliveryCounter : public QObject
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 17);
    int delivered = 0;

    void Post() { QCoreApplication::postEvent(this, new QEvent(kType)); }
    bool event(QEvent* e) override
    {
        if (e->type() == kType) {
            ++delivered;
            return true;
        }
        return QObject::event(e);
    }
};

TEST(EventPump, PumpsAgainOnlyOnceTheIntervalHasPassed)
{
    CManualClockGuard clock;
    CEventPump::Forget();
    CDeliveryCounter counter;

    // The first pump is due at once and delivers what waits.
    counter.Post();
    EXPECT_TRUE(CEventPump::PumpIfDue());
    EXPECT_EQ(counter.delivered, 1);

    // Within the interval a pump is left out: the event keeps waiting.
    counter.Post();
    clock.Advance(CEventPump::kIntervalMs - 1);
    EXPECT_FALSE(CEventPump::PumpIfDue());
    EXPECT_FALSE(CEventPump::TakeTurn());
    EXPECT_EQ(counter.delivered, 1);

    // At the interval the pump is due again, and the left-out turns did not move it.
    clock.Advance(1);
    EXPECT_TRUE(CEventPump::PumpIfDue());
    EXPECT_EQ(counter.delivered, 2);

    // A taken turn counts as a pump: the next one waits a whole interval from it.
    clock.Advance(CEventPump::kIntervalMs);
    EXPECT_TRUE(CEventPump::TakeTurn());
    counter.Post();
    clock.Advance(CEventPump::kIntervalMs / 2);
    EXPECT_FALSE(CEventPump::PumpIfDue());
    EXPECT_EQ(counter.delivered, 2);
    clock.Advance(CEventPump::kIntervalMs / 2);
    EXPECT_TRUE(CEventPump::PumpIfDue());
    EXPECT_EQ(counter.delivered, 3);
}

TEST(EventPump, AnotherClockOrForgetMakesThePumpDue)
{
    CDeliveryCounter counter;
    {
        CManualClockGuard first;
        first.Advance(1000);
        CEventPump::Forget();
        EXPECT_TRUE(CEventPump::TakeTurn());
        EXPECT_FALSE(CEventPump::TakeTurn());
        CEventPump::Forget();
        EXPECT_TRUE(CEventPump::TakeTurn());
    }
    // A clock installed since reads times of its own, even one that stands at the same time.
    CManualClockGuard second;
    second.Advance(1000);
    counter.Post();
    EXPECT_TRUE(CEventPump::PumpIfDue());
    EXPECT_EQ(counter.delivered, 1);
    EXPECT_FALSE(CEventPump::TakeTurn());
}

}  // namespace
