// Fuzz target: the bytes as script text, parsed and run by the command processor of an
// application root with its fixed children and every built-in command.  The prompt service
// answers every question with its default (Cancel), and the fence of the fuzz support keeps every
// file the script may save, open or delete inside the temporary folder.  A script that loops (a
// Goto back to its own label) runs until the user-abort flag is set: a watchdog sets it when one
// input has run for two seconds, as a user pressing Escape would.
#include "FuzzSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "SmartSystem/CBrilliantObject.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QElapsedTimer>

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

std::atomic<qint64> g_inputStarted{0};  // milliseconds of the steady clock; 0 while idle

qint64 NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Watchdog()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const qint64 started = g_inputStarted.load();
        if (started != 0 && NowMs() - started > 2000 && !IsUserAbortSet())
            SetUserAbort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zvfuzz::Initialize(argc, argv, WriteSeeds);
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
            g_inputStarted = NowMs();
            processor->Submit(text);
            g_inputStarted = 0;
        }
    }
    ResetUserAbort();
    return 0;
}
