#include "Utilities/CRTStopWatch.h"

#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

namespace {

// A stopwatch on a clock the test moves by hand.
class StopwatchTest : public ::testing::Test
{
protected:
    qint64 now = 1000;
    CRTStopWatch watch{[this] { return now; }};
};

TEST_F(StopwatchTest, ReportTextListsTimersInNameOrderWithShares)
{
    struct Stretch
    {
        const char* name;
        qint64 from;
        qint64 to;
    };
    struct Case
    {
        const char* label;
        qint64 total;
        std::vector<Stretch> stretches;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"one timer", 2500, {{"Fit", 0, 1000}}, "2.5s\r\n Fit 1s (40)"},
        {"no timers", 1500, {}, "1.5s"},
        // Started B, A, a: listed A, B, a (upper case sorts before lower case).
        {"name order",
         2000,
         {{"B", 0, 500}, {"A", 500, 1000}, {"a", 1000, 2000}},
         "2s\r\n A 0.5s (25)\r\n B 0.5s (25)\r\n a 1s (50)"},
        // Two stretches of one timer add up.
        {"accumulates", 4000, {{"Read", 0, 1000}, {"Read", 2000, 3000}}, "4s\r\n Read 2s (50)"},
        {"six digits", 3000, {{"X", 0, 1000}}, "3s\r\n X 1s (33.3333)"},
        {"zero total", 0, {{"X", 0, 0}, {"Y", 0, 1}}, "0s\r\n X 0s (nan)\r\n Y 0.001s (inf)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        now = 1000;
        watch.Reset();
        for (const Stretch& s : c.stretches) {
            now = 1000 + s.from;
            watch.StartNamedTimer(QString::fromLatin1(s.name));
            now = 1000 + s.to;
            watch.StopNamedTimer(QString::fromLatin1(s.name));
        }
        now = 1000 + c.total;
        watch.Stop();
        EXPECT_EQ(watch.stop - watch.start, c.total);
        EXPECT_EQ(watch.GetElapsedText(), QString::fromLatin1(c.text));
    }
}

TEST_F(StopwatchTest, NamedTimerStartsAndStops)
{
    watch.Reset();
    // A second start replaces the first and keeps what was accumulated.
    watch.StartNamedTimer("A");
    now += 300;
    watch.StopNamedTimer("A");
    now += 100;
    watch.StartNamedTimer("A");
    now += 400;
    watch.StartNamedTimer("A");
    now += 200;
    watch.StopNamedTimer("A");
    EXPECT_EQ(watch.timers.value("A").accumulated, 300 + 200);

    // Stopping again without a start adds nothing.
    now += 5000;
    watch.StopNamedTimer("A");
    EXPECT_EQ(watch.timers.value("A").accumulated, 500);

    // An unknown name is ignored and adds no timer.
    watch.StopNamedTimer("Unknown");
    EXPECT_FALSE(watch.timers.contains("Unknown"));

    // A timer still running at the stop shows only what it accumulated before.
    watch.StartNamedTimer("Open");
    now += 700;
    watch.Stop();
    EXPECT_EQ(watch.timers.value("Open").accumulated, 0);

    watch.Reset();
    EXPECT_TRUE(watch.timers.isEmpty());
    EXPECT_FALSE(watch.stopped);
    EXPECT_EQ(watch.stop, 0);
    EXPECT_EQ(watch.start, now);
}

TEST_F(StopwatchTest, ReportStopsOnceAndShowsTextInMode1)
{
    CScriptedPromptGuard prompt;
    watch.Reset();
    watch.StartNamedTimer("Fit");
    now += 1000;
    watch.StopNamedTimer("Fit");
    now += 1500;

    watch.ReportElapsed("Timing", 0);
    EXPECT_TRUE(watch.stopped);
    EXPECT_EQ(watch.stop - watch.start, 2500);
    EXPECT_TRUE(prompt->Prompts().isEmpty());

    // Already stopped: the earlier stop time stays.
    now += 9000;
    watch.ReportElapsed("Timing", 1);
    EXPECT_EQ(watch.stop - watch.start, 2500);
    ASSERT_EQ(prompt->Prompts().size(), 1);
    const CScriptedPromptService::Prompt& shown = prompt->Prompts().first();
    EXPECT_EQ(shown.title, "Timing");
    EXPECT_EQ(shown.text, "2.5s\r\n Fit 1s (40)");
    EXPECT_EQ(shown.icon, CPromptService::Icon::Information);
    EXPECT_EQ(shown.buttons, CPromptService::Buttons(CPromptService::Ok));

    // Reset after a report removes the timers.
    watch.Reset();
    EXPECT_EQ(watch.GetElapsedText().count("\r\n"), 0);
}

// The default clock is wall time: it moves while the thread sleeps, which processor time does not.
TEST(Stopwatch, DefaultClockFollowsWallTime)
{
    CRTStopWatch watch;
    watch.Reset();
    QThread::msleep(60);
    watch.Stop();
    EXPECT_GE(watch.stop - watch.start, 60);
    EXPECT_GE(CRTStopWatch::ProcessClock(), watch.stop);
}

}  // namespace
