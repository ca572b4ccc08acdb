#pragma once
// Work over a range of items cut into contiguous blocks and run on the process's worker threads.
//
// RunBlocks cuts [0, items) into `blocks` contiguous parts the way the classification grid does
// (each part items / blocks consecutive items, the last also the remainder) and calls
// work(part, first, end) once for every non-empty part.  The parts are taken one at a time, in
// order, from a shared counter by `workers` threads, the calling thread being one of them; it
// returns when every part is done.  A work function that writes only what its part owns gives
// the same result for any number of workers.  workers < 2 or a single part runs everything on the
// calling thread, without a thread.
//
// The threads are started the first time a call needs them and kept for the next calls (each
// gives itself the crash reporter's per-thread handler once); calls from several threads at once,
// and calls made inside a part, share them and always end.  The work function must not throw.

#include <QtCore/QtGlobal>

#include <functional>

namespace zv {

void RunBlocks(qint32 items, qint32 blocks, qint32 workers, const std::function<void(qint32, qint32, qint32)>& work);

// The threads the machine offers for such work: its ideal thread count, 1 to 16, or the limit set
// below when there is one.
qint32 MachineThreads();

// Sets the number MachineThreads gives (1 to 16; 0 or less: the machine's own again) and returns
// the limit it replaces (0 for none): the work of the machine's threads (a save's compression, a
// table's reading) done at another number of threads, which must give the same bytes.
qint32 LimitMachineThreads(qint32 threads);

// The number of parts RunBlocks gives `items` for `workers`: one per worker, at most one per
// `minimumItems` items, at least 1.
qint32 BlocksFor(qint32 items, qint32 workers, qint32 minimumItems);

}  // namespace zv
