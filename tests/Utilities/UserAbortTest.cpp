// The user-abort flag: set, reset and test, seen across threads, logged before it changes.
#include "Utilities/UserAbort.h"
#include "support/CTestLogSink.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

class UserAbortTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetUserAbort(); }
};

TEST_F(UserAbortTest, SetAndResetAreLoggedBeforeTheFlagChanges)
{
    ResetUserAbort();
    ASSERT_FALSE(IsUserAbortSet());

    CTestLogSink sink;
    std::vector<bool> flagWhenLogged;
    sink.onLine = [&](const QString&, int) { flagWhenLogged.push_back(IsUserAbortSet()); };

    SetUserAbort();
    EXPECT_TRUE(IsUserAbortSet());
    EXPECT_TRUE(IsUserAbortSet()) << "reading the flag must not clear it";
    ResetUserAbort();
    EXPECT_FALSE(IsUserAbortSet());

    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, QStringLiteral("User aborted processing"));
    EXPECT_EQ(lines[1].text, QStringLiteral("Resetting user abort flags"));
    EXPECT_EQ(lines[0].level, kLogComprehensive);
    EXPECT_EQ(lines[1].level, kLogComprehensive);
    EXPECT_EQ(flagWhenLogged, (std::vector<bool>{false, true}));
}

TEST_F(UserAbortTest, WorkerThreadsStopWhenTheFlagIsSet)
{
    ResetUserAbort();
    std::atomic<int> running{0};
    auto work = [&running] {
        ++running;
        long steps = 0;
        while (!IsUserAbortSet())
            ++steps;
        return steps;
    };
    std::vector<std::future<long>> workers;
    for (int i = 0; i < 3; ++i)
        workers.push_back(std::async(std::launch::async, work));
    while (running.load() < 3)
        std::this_thread::yield();

    SetUserAbort();
    for (auto& worker : workers)
        ASSERT_EQ(worker.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "a worker did not see the abort";
}

}  // namespace
