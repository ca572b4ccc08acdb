// Entry point of the whole-road benchmarks.  The state-model application is itself the process's
// application object, so this program builds it (with a work space, a manual clock and scripted
// prompts in a temporary folder, as the application tests do) instead of the plain widget
// application of zorvane_bench, and then runs the benchmarks of this folder against it.
#include "WholeRoadApplication.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    qputenv("ZORVANE_OWN_PROCESS_ROOT", root.path().toLocal8Bit());
    {
        zv::test::ZorvaneAppRun run;
        run.Start();
        zvroad::SetApplication(&run);
        ::benchmark::RunSpecifiedBenchmarks();
        zvroad::SetApplication(nullptr);
    }
    ::benchmark::Shutdown();
    return 0;
}
