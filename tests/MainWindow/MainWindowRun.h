#pragma once
// The state-model application started in a test process of its own, with the main window built
// and laid out, and every log line captured (the capture is installed before the application, so
// the application's own log does not take the lines).

#include "../App/ZorvaneAppTestSupport.h"
#include "../support/CTestLogSink.h"
#include "../support/OwnProcessTest.h"

#include "MainWindow/ZorvaneMainWindow.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtCore/QStringList>

namespace zv::test {

// Takes the window's submissions in place of the command processor and keeps their texts exactly
// as handed over (trailing blanks included).
class CRecordingProcessor : public CSmartObject
{
public:
    void DelayedSubmit(const QString& text) override { delayed << text; }
    CDataTransfer Submit(const QString& text, bool /*force*/) override
    {
        submitted << text;
        return CDataTransfer();
    }
    QStringList delayed;
    QStringList submitted;
};

struct MainWindowRun
{
    // With tick, one background tick runs after the start (as in the program within a second).
    explicit MainWindowRun(bool tick = true)
    {
        run.Start();
        window = run.app->GetZorvaneMainWindow();
        if (window) {
            realProcessor = window->GetCommandProcessor();
            window->SetCommandProcessor(&recorder);
            if (tick)
                window->UpdateActions();
        }
    }
    ~MainWindowRun()
    {
        if (window)
            window->SetCommandProcessor(realProcessor);
    }

    // The log lines and queued texts since the last Clear.
    QStringList Log() const { return log.Texts(); }
    QStringList Queued() const { return recorder.delayed; }
    void Clear()
    {
        log.Clear();
        recorder.delayed.clear();
        recorder.submitted.clear();
    }

    CTestLogSink log;
    ZorvaneAppRun run;
    CRecordingProcessor recorder;
    CZorvaneMainWindow* window = nullptr;
    CActionManager* realProcessor = nullptr;
};

// The lines logged at the Basic level, in order.
inline QStringList BasicLines(const CTestLogSink& log)
{
    QStringList lines;
    for (const CTestLogSink::Line& line : log.Lines()) {
        if (line.level == kLogBasic)
            lines << line.text;
    }
    return lines;
}

// The names of the model document's cell types.
inline QStringList CellTypeNames(CZV_CellTypeMap* document)
{
    QStringList names;
    QList<CZV_CellType*> cellTypes;
    if (CZV_AllCellTypes* all = document->GetAllCellTypes())
        all->CollectCellTypes(cellTypes);
    for (const CZV_CellType* cellType : cellTypes)
        names << cellType->GetStringProperty(CDumbObject::kNameKey);
    return names;
}

}  // namespace zv::test
