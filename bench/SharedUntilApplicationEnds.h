#pragma once
// The object a benchmark file shares among its benchmarks (a classified model, a graph on a
// canvas, a data set), made on first use and taken down by the application object's end, while
// the application and the main thread's own state are still there.  A function's static would be
// taken down after main returns, with the application gone and the main thread's thread-locals
// (the tree's packet values among them) already destroyed: its widgets would ask a missing
// application for fonts and its tree would be taken down over freed state.

#include <QtCore/QCoreApplication>

#include <memory>

namespace zvbench {

template <class Shared>
Shared& SharedUntilApplicationEnds()
{
    static std::unique_ptr<Shared> shared;
    if (!shared) {
        shared = std::make_unique<Shared>();
        qAddPostRoutine([] { shared.reset(); });
    }
    return *shared;
}

}  // namespace zvbench
