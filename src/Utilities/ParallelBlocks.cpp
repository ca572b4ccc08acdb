#include "Utilities/ParallelBlocks.h"

#include "Platform/CrashReporting.h"

#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One call of RunBlocks: its parts, taken from a shared counter by the calling thread and by the
// pool's threads that join it.  The counters below `next` are guarded by the pool's mutex.
struct Job
{
    const std::function<void(qint32)>* runPart = nullptr;
    qint32 parts = 0;
    std::atomic<qint32> next{0};
    qint32 wanted = 0;  // pool threads that may join
    qint32 joined = 0;
    qint32 active = 0;  // joined threads still taking parts
    std::condition_variable done;

    void Take()
    {
        for (qint32 part = next.fetch_add(1, std::memory_order_relaxed); part < parts;
             part = next.fetch_add(1, std::memory_order_relaxed))
            (*runPart)(part);
    }
};

// The threads of every RunBlocks, started once and kept: a call no longer pays for starting and
// ending threads, which a pass over a few thousand rows did not earn back.  A call posts its job,
// wakes as many idle threads as it may use (starting more when too few are idle), takes parts
// itself until none is left, withdraws the job so that no thread joins it late, and waits for the
// threads that joined to finish the parts they took.  The calling thread never waits for a part
// nobody has taken, so a call made inside a part (or from several threads at once) always ends.
class WorkerPool
{
public:
    static WorkerPool& Instance()
    {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void Run(Job& job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(&job);
            const qint32 ready = m_idle + m_starting;
            for (qint32 t = ready; t < job.wanted && qint32(m_threads.size()) < kMaximumThreads; ++t) {
                ++m_starting;
                m_threads.emplace_back([this] { Loop(); });
            }
            if (job.wanted >= m_idle)
                m_wake.notify_all();
            else
                for (qint32 t = 0; t < job.wanted; ++t)
                    m_wake.notify_one();
        }
        job.Take();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        job.done.wait(lock, [&job] { return job.active == 0; });
    }

private:
    // Enough for every caller's 16 workers, calls inside parts and the background writer's calls
    // beside the main thread's.
    static constexpr qint32 kMaximumThreads = 64;

    WorkerPool() = default;

    Job* Open() const
    {
        for (Job* job : m_jobs)
            if (job->joined < job->wanted && job->next.load(std::memory_order_relaxed) < job->parts)
                return job;
        return nullptr;
    }

    void Loop()
    {
        const bool installed = CCrashReporting::InstallCrashHandlerInThread();
        std::unique_lock<std::mutex> lock(m_mutex);
        --m_starting;
        for (;;) {
            Job* job = nullptr;
            ++m_idle;
            m_wake.wait(lock, [&] { return m_stop || (job = Open()) != nullptr; });
            --m_idle;
            if (!job)
                break;
            ++job->joined;
            ++job->active;
            lock.unlock();
            job->Take();
            lock.lock();
            // Under the lock: the caller may end the job as soon as it hears of the last one.
            if (--job->active == 0)
                job->done.notify_one();
        }
        lock.unlock();
        if (installed)
            CCrashReporting::UninstallCrashHandlerFromThread();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Job*> m_jobs;
    std::vector<std::thread> m_threads;
    qint32 m_idle = 0;
    qint32 m_starting = 0;
    bool m_stop = false;
};

}  // namespace

void zv::RunBlocks(qint32 items, qint32 blocks, qint32 workers, const std::function<void(qint32, qint32, qint32)>& work)
{
    const qint32 rows = std::max(0, items);
    const qint32 parts = std::max(1, blocks);
    const qint32 per = rows / parts;
    const std::function<void(qint32)> runPart = [&](qint32 part) {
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
    Job job;
    job.runPart = &runPart;
    job.parts = parts;
    job.wanted = threads - 1;
    WorkerPool::Instance().Run(job);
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
