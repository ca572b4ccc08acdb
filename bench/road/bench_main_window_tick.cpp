// One background tick of the main window with nothing changed: `UpdateActions` (which refreshes the
// status bar first) on a model of 20 cell types, beside the limit: a bare loop that sets every one
// of the window's actions to the enabled state it already has.  Both times per tick, the median
// ratio ours / loop (aim 3); the target is 2 ms a tick.
//
// "changes" counts the actions whose state a tick changed, over all timed ticks: a tick without
// any change of state must change none (it runs every second, and every change repaints a button).
#include "WholeRoadApplication.h"

#include "MainWindow/ZorvaneMainWindow.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include "../BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QObject>
#include <QtGui/QAction>

#include <vector>

namespace {

constexpr int kCellTypes = 20;

void BM_MainWindowTick(benchmark::State& state)
{
    zv::test::ZorvaneAppRun* run = zvroad::Application();
    CZorvaneMainWindow* window = run && run->app ? run->app->GetZorvaneMainWindow() : nullptr;
    auto* document = run && run->app ? dynamic_cast<CZV_CellTypeMap*>(run->app->FindCellTypeMap()) : nullptr;
    if (!window || !document) {
        state.SkipWithError("the application has no main window or model document");
        return;
    }
    CZV_AllCellTypes* cellTypes = document->GetAllCellTypes();
    if (!cellTypes) {
        state.SkipWithError("the model document has no cell-type list");
        return;
    }
    for (int i = cellTypes->GetChildCount(); i < kCellTypes; ++i)
        document->AddNewCellType(QStringLiteral("Type%1").arg(i + 1));

    // The window settles once; after that a tick finds every state as it left it.
    window->UpdateActions();
    const QList<QAction*> actions = window->findChildren<QAction*>();
    std::vector<bool> enabled;
    enabled.reserve(size_t(actions.size()));
    for (const QAction* action : actions)
        enabled.push_back(action->isEnabled());

    qint64 changes = 0;
    std::vector<QMetaObject::Connection> connections;
    connections.reserve(size_t(actions.size()));
    for (QAction* action : actions)
        connections.push_back(QObject::connect(action, &QAction::changed, [&changes] { ++changes; }));

    auto ours = [window] { window->UpdateActions(); };
    auto reference = [&actions, &enabled] {
        for (qsizetype i = 0; i < actions.size(); ++i)
            actions[i]->setEnabled(enabled[size_t(i)]);
    };
    changes = 0;
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 3.0);
    state.counters["actions"] = double(actions.size());
    state.counters["cell_types"] = double(cellTypes->GetChildCount());
    state.counters["changes"] = double(changes);
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
}

}  // namespace

BENCHMARK(BM_MainWindowTick)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
