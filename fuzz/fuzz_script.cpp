// Fuzz target: the bytes as script text, parsed and run by the command processor of an
// application root with its fixed children and every built-in command.  The prompt service
// answers every question with its default (Cancel), and the fence of the fuzz support keeps every
// file the script may save, open or delete inside the temporary folder.  A script that loops (a
// Goto back to its own label) runs until the user-abort flag is set: a watchdog sets it, as a
// user pressing Escape would, once one input has used 50 ms of the processor, or has waited two
// seconds without using it.  Ordinary scripts take a few milliseconds; a loop found by the fuzzer
// then costs that much rather than seconds on every mutation of it.  Processor time, not the
// clock, measures a busy input, so that a loaded machine does not abort more inputs than an idle one.
#include "FuzzSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "SmartSystem/CBrilliantObject.h"
#include "Utilities/UserAbort.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

void WriteSeeds(const QString& folder)
{
    const char* scripts[] = {
        "t1 = GetRoot();",
        "t1 = GetRoot(); n = t1.GetProperty(\"Name\"); t1.SetProperty(\"Name\",\"Renamed\"); Undo(); Undo();",
        "x = Submit(\"t1 = GetRoot();\"); n = Undo(0);",
        "L = Label(); n = 0; Goto(0,L); ShowError(1,\"all well\");",
        "t1 = FindObjectUsingPath(\"/AppRoot/CommandProcessor/\"); t1.SetProperty(\"NumUndos\",12);",
        "b = SetAllowSubmitRecursion(0); SetAllowSubmitRecursion(1);",
        "p = GetClassObject(\"Submit\"); q = GetClassObject(\"CNoSuchClass\");",
        "testNum = UserResponse(\"Enter accuracy test: 0) DNA synthesis.\",0); v = UserResponse(\"x\",3.5);",
        "PauseAndContinue(\"Pause and Continue\",\"Inspect and fix\",20);",
        "DelayedSubmit(\"  t1 = GetRoot(); \"); r = Exp(\"a+b\");",
        "t1 = GetRoot(); t1.Save(\"XML\",\"saved.xml\"); t1.Open(\"XML\",\"saved.xml\");",
        "t1 = GetRoot(); c = t1.FindChild(\"CommandProcessor\"); t1.DeleteChild(\"Nothing\",0,0);",
        "s = \"a \"\"quoted\"\" text\"; x = 1.5e3; y = -7; z = 0x10;",
        "ShowAllProperties(); ShowAllActions();",
    };
    int number = 0;
    for (const char* script : scripts)
        zvfuzz::WriteSeed(folder, QStringLiteral("script-%1.txt").arg(++number), QByteArray(script));
}

constexpr qint64 kInputCpuLimitUs = 50000;
constexpr qint64 kInputWaitLimitUs = 2000000;

clockid_t g_inputClock = CLOCK_THREAD_CPUTIME_ID;  // the processor clock of the thread that runs inputs
std::atomic<quint64> g_inputNumber{0};             // odd while an input runs
std::atomic<qint64> g_startCpu{0};                 // microseconds of that clock when the input began
std::atomic<qint64> g_startWall{0};                // microseconds of the steady clock then

qint64 Microseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void Watchdog()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const quint64 number = g_inputNumber.load();
        if (number % 2 == 0 || IsUserAbortSet())
            continue;
        const bool over = Microseconds(g_inputClock) - g_startCpu.load() > kInputCpuLimitUs
                          || Microseconds(CLOCK_MONOTONIC) - g_startWall.load() > kInputWaitLimitUs;
        // Only the input that ran over the limit is stopped, not the one after it.
        if (over && g_inputNumber.load() == number)
            SetUserAbort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zvfuzz::Initialize(argc, argv, WriteSeeds);
    if (pthread_getcpuclockid(pthread_self(), &g_inputClock) != 0)
        g_inputClock = CLOCK_MONOTONIC;  // no processor clock of another thread: the clock alone
    std::thread(Watchdog).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zvfuzz::InputScope input;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        CBrilliantObject root(QStringLiteral("AppRoot"), QStringLiteral("Application root"));
        root.CreateChildren();
        auto* processor = dynamic_cast<CCommandProcessor*>(root.GetChild(QStringLiteral("CommandProcessor")));
        if (processor) {
            g_startCpu = Microseconds(g_inputClock);
            g_startWall = Microseconds(CLOCK_MONOTONIC);
            ++g_inputNumber;
            processor->Submit(text);
            ++g_inputNumber;
        }
    }
    ResetUserAbort();
    return 0;
}
