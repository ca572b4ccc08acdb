#include "Utilities/ParallelBlocks.h"

#include "Platform/CrashReporting.h"

#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void zv::RunBlocks(qint32 items, qint32 blocks, qint32 workers, const std::function<void(qint32, qint32, qint32)>& work)
{
    const qint32 rows = std::max(0, items);
    const qint32 parts = std::max(1, blocks);
    const qint32 per = rows / parts;
    const auto runPart = [&](qint32 part) {
        const qint32 first = part * per;
        const qint32 end = part == parts - 1 ? rows : first + per;
        if (end > first)
            work(part, first, end);
    };
    const qint32 threads = std::min(std::max(1, workers), parts);
    if (threads < 2) {
        for (qint32 part = 0; part < parts; ++part)
            runPart(part);
        return;
    }
    std::atomic<qint32> next{0};
    const auto take = [&] {
        for (qint32 part = next.fetch_add(1, std::memory_order_relaxed); part < parts;
             part = next.fetch_add(1, std::memory_order_relaxed))
            runPart(part);
    };
    std::vector<std::thread> started;
    started.reserve(size_t(threads - 1));
    for (qint32 t = 1; t < threads; ++t) {
        started.emplace_back([&take] {
            const bool installed = CCrashReporting::InstallCrashHandlerInThread();
            take();
            if (installed)
                CCrashReporting::UninstallCrashHandlerFromThread();
        });
    }
    take();
    for (std::thread& thread : started)
        thread.join();
}

namespace {

std::atomic<qint32> g_machineThreadsLimit{0};

}  // namespace

qint32 zv::MachineThreads()
{
    const qint32 limit = g_machineThreadsLimit.load(std::memory_order_relaxed);
    return std::clamp(limit > 0 ? limit : QThread::idealThreadCount(), 1, 16);
}

qint32 zv::LimitMachineThreads(qint32 threads)
{
    return g_machineThreadsLimit.exchange(std::max(threads, 0), std::memory_order_relaxed);
}

qint32 zv::BlocksFor(qint32 items, qint32 workers, qint32 minimumItems)
{
    const qint32 byItems = std::max(1, items / std::max(1, minimumItems));
    return std::clamp(workers, 1, byItems);
}
