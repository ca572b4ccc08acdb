#include "Utilities/CClock.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <gtest/gtest.h>
#include "support/QStringPrinter.h"


namespace {

const QDateTime kStart(QDate(2023, 5, 17), QTime(8, 30));

// Timers of one manual clock that write "name@ms" when they fire.
struct FiringLog
{
    CManualClock& clock;
    QStringList fired;

    std::unique_ptr<CClock::Timer> Make(const QString& name, std::function<void()> also = {})
    {
        return clock.CreateTimer([this, name, also] {
            fired.append(QStringLiteral("%1@%2").arg(name).arg(clock.MonotonicMs()));
            if (also)
                also();
        });
    }
};

TEST(ManualClock, FiresDueTimersInOrderAtTheirOwnTime)
{
    CManualClock clock(kStart);
    FiringLog log{clock, {}};
    auto every300 = log.Make("a");
    auto once500 = log.Make("b");
    auto sameAs600 = log.Make("c");
    every300->Start(300);
    once500->Start(500, true);
    // Due together with a's second call, which a schedules later (at 300): c goes first.
    sameAs600->Start(600, true);

    clock.Advance(1000);
    EXPECT_EQ(log.fired, QStringList({"a@300", "b@500", "c@600", "a@600", "a@900"}));
    EXPECT_EQ(clock.MonotonicMs(), 1000);
    EXPECT_EQ(clock.Now(), kStart.addMSecs(1000));
    EXPECT_TRUE(every300->IsActive());
    EXPECT_FALSE(once500->IsActive());
    EXPECT_EQ(clock.ActiveTimerCount(), 1);

    clock.Advance(-50);  // time never goes back
    EXPECT_EQ(clock.MonotonicMs(), 1000);
    clock.Advance(200);
    EXPECT_EQ(log.fired.last(), "a@1200");
}

TEST(ManualClock, CallbacksMayStopDestroyAndStartTimers)
{
    CManualClock clock;
    FiringLog log{clock, {}};
    std::unique_ptr<CClock::Timer> victim = log.Make("victim");
    std::unique_ptr<CClock::Timer> late;
    std::unique_ptr<CClock::Timer> self;
    auto killer = log.Make("killer", [&] {
        victim.reset();
        late = log.Make("late");
        late->Start(50, true);
    });
    self = log.Make("self", [&] { self.reset(); });
    victim->Start(200, true);
    killer->Start(100, true);
    self->Start(120);

    clock.Advance(1000);
    EXPECT_EQ(log.fired, QStringList({"killer@100", "self@120", "late@150"}));
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(clock.ActiveTimerCount(), 0);
}

TEST(ManualClock, ZeroIntervalFiresAtTheNextAdvance)
{
    CManualClock clock;
    FiringLog log{clock, {}};
    auto once = log.Make("once");
    auto repeating = log.Make("rep");
    once->Start(0, true);
    clock.Advance(0);
    EXPECT_EQ(log.fired, QStringList({"once@0"}));

    repeating->Start(0);
    clock.Advance(2);  // at most once a millisecond
    EXPECT_EQ(log.fired, QStringList({"once@0", "rep@0", "rep@1", "rep@2"}));
}

TEST(ManualClock, WallClockSetsApartFromMonotonicTime)
{
    CManualClock clock(kStart);
    FiringLog log{clock, {}};
    auto timer = log.Make("t");
    timer->Start(100, true);
    clock.Advance(40);
    const QDateTime later = kStart.addDays(3);
    clock.SetNow(later);
    EXPECT_EQ(clock.MonotonicMs(), 40);
    EXPECT_EQ(clock.Now(), later);
    EXPECT_TRUE(log.fired.isEmpty());
    clock.Advance(60);
    EXPECT_EQ(log.fired, QStringList({"t@100"}));
    EXPECT_EQ(clock.Now(), later.addMSecs(60));
}

TEST(ManualClock, TimerOutlivingItsClockIsInert)
{
    std::unique_ptr<CClock::Timer> timer;
    {
        CManualClock clock;
        timer = clock.CreateTimer([] {});
        timer->Start(10);
    }
    EXPECT_FALSE(timer->IsActive());
    timer->Start(10);
    EXPECT_FALSE(timer->IsActive());
    timer->Stop();
}

TEST(Clock, InstallAndGuardRestore)
{
    CClock* system = &CClock::Instance();
    ASSERT_NE(dynamic_cast<CSystemClock*>(system), nullptr);
    {
        CManualClockGuard guard(kStart);
        EXPECT_EQ(&CClock::Instance(), &guard.Clock());
        EXPECT_EQ(CClock::Instance().Now(), kStart);
        {
            CManualClockGuard inner;
            EXPECT_EQ(&CClock::Instance(), &inner.Clock());
        }
        EXPECT_EQ(&CClock::Instance(), &guard.Clock());
    }
    EXPECT_EQ(&CClock::Instance(), system);

    auto manual = std::make_unique<CManualClock>();
    CClock* raw = manual.get();
    EXPECT_EQ(CClock::Install(std::move(manual)), nullptr);
    EXPECT_EQ(&CClock::Instance(), raw);
    EXPECT_EQ(CClock::Install(nullptr).get(), raw);
    EXPECT_EQ(&CClock::Instance(), system);
}

TEST(SystemClock, TimerFiresFromTheEventLoop)
{
    CSystemClock clock;
    const qint64 before = clock.MonotonicMs();
    QEventLoop loop;
    int calls = 0;
    auto timer = clock.CreateTimer([&] {
        ++calls;
        loop.quit();
    });
    timer->Start(1, true);
    EXPECT_TRUE(timer->IsActive());
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a broken timer fails, never hangs
    loop.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer->IsActive());
    EXPECT_GE(clock.MonotonicMs(), before);
    EXPECT_LE(qAbs(clock.Now().secsTo(QDateTime::currentDateTime())), 1);
}

}  // namespace
