#pragma once
// A classification worker: a thread that runs the model's per-event loop over its chunks, one
// after the other, each chunk into its own accumulators (CZV_ThreadChunk).  Its chunks are a
// range given at construction, or those it takes one at a time from a counter shared with the
// run's other workers until none is left: a worker that the machine holds back then leaves its
// share to the others.  Which worker classifies a chunk changes nothing in the results.  The
// chunks are made before the worker starts and merged after it has finished.  The worker itself
// allocates nothing and takes no lock.
//
// At the start of its run the worker gives itself the crash reporter's per-thread handler; a
// failed install changes nothing.  The end of the run removes it again (on the worker's own
// thread, where it lives); the destructor waits for a running worker.

#include <QtCore/QThread>

#include <atomic>

class CZV_EventRangeClassifier;
class CZV_ThreadChunk;

class CZV_Thread : public QThread
{
public:
    // Classifies chunks[first .. last] (inclusive; none when last < first) with the classifier.
    CZV_Thread(CZV_EventRangeClassifier* classifier, CZV_ThreadChunk* const* chunks, qint32 firstChunk,
               qint32 lastChunk);
    // Classifies the chunks of chunks[0 .. count - 1] whose index it takes from next (each index
    // is taken once by the workers that share the counter).
    CZV_Thread(CZV_EventRangeClassifier* classifier, CZV_ThreadChunk* const* chunks, qint32 count,
               std::atomic<qint32>* next);
    ~CZV_Thread() override;

    // The range of a worker made with one (with a shared counter: 0 and count - 1).
    qint32 FirstChunk() const { return m_firstChunk; }
    qint32 LastChunk() const { return m_lastChunk; }
    // Whether the crash handler was installed for the thread's run.
    bool CrashHandlerInstalled() const { return m_crashHandlerInstalled; }

    // Runs the loop on the calling thread (the body of run).
    void ClassifyChunks();

protected:
    void run() override;

private:
    CZV_EventRangeClassifier* m_classifier = nullptr;
    CZV_ThreadChunk* const* m_chunks = nullptr;
    qint32 m_firstChunk = 0;
    qint32 m_lastChunk = -1;
    std::atomic<qint32>* m_next = nullptr;  // null: the range above
    bool m_crashHandlerInstalled = false;
};
