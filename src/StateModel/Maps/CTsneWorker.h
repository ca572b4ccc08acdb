#pragma once
// The common frame of the map engine's worker threads: a contiguous range of rows (first and last,
// inclusive), the crash reporter's handler installed for the thread at the start of run and removed
// at its end, and any exception of the work kept instead of ending the process, so that the engine
// can report it on the calling thread once every worker has finished.

#include <QtCore/QThread>

class CSmartTSNE;

class CTsneWorker : public QThread
{
public:
    CTsneWorker(CSmartTSNE* engine, qint32 firstRow, qint32 lastRow);
    ~CTsneWorker() override;

    qint32 FirstRow() const { return m_firstRow; }
    qint32 LastRow() const { return m_lastRow; }
    bool Failed() const { return m_failed; }

protected:
    void run() override;
    // The phase's work over the range, on the worker's thread.
    virtual void Work() = 0;

    CSmartTSNE* m_engine;
    qint32 m_firstRow;
    qint32 m_lastRow;

private:
    bool m_failed = false;
};

#include <memory>
#include <stdexcept>
#include <vector>

// Starts every worker with the priority (Qt's thread priorities, 0 idle ... 7 inherit), waits for all
// of them without a time limit, then hands each finished worker to `gather` in list order (when
// given) and empties the list.  Throws, after emptying the list, when one of them failed.
template <class Worker, class Gather>
void RunTsneWorkers(std::vector<std::unique_ptr<Worker>>& workers, qint32 priority, Gather gather)
{
    const auto p = QThread::Priority(priority >= 0 && priority <= 7 ? priority : QThread::InheritPriority);
    for (auto& worker : workers)
        worker->start(p);
    bool failed = false;
    for (auto& worker : workers) {
        worker->wait();
        failed = failed || worker->Failed();
    }
    if (!failed)
        for (auto& worker : workers)
            gather(*worker);
    workers.clear();
    if (failed)
        throw std::runtime_error("a map worker failed");
}

template <class Worker>
void RunTsneWorkers(std::vector<std::unique_ptr<Worker>>& workers, qint32 priority)
{
    RunTsneWorkers(workers, priority, [](Worker&) {});
}
