#pragma once
// The state-model application started in a test process of its own, with the main window built
// and laid out, and every log line captured (the capture is installed before the application, so
// the application's own log does not take the lines).

#include "../App/ZorvaneAppTestSupport.h"
#include "../support/CTestLogSink.h"
#include "../support/OwnProcessTest.h"

#include "MainWindow/ZorvaneMainWindow.h"

#include <QtCore/QStringList>

namespace zv::test {

struct MainWindowRun
{
    MainWindowRun()
    {
        run.Start();
        window = run.app->GetZorvaneMainWindow();
    }

    // The log lines and queued texts since the last Clear.
    QStringList Log() const { return log.Texts(); }
    QStringList Queued() const { return run.Pending(); }
    void Clear()
    {
        log.Clear();
        if (CDelayedCommands* delayed = run.Delayed())
            delayed->CancelCommands(delayed->PendingTexts());
    }

    CTestLogSink log;
    ZorvaneAppRun run;
    CZorvaneMainWindow* window = nullptr;
};

}  // namespace zv::test
