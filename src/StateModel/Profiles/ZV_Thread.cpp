#include "StateModel/Profiles/ZV_Thread.h"

#include "Platform/CrashReporting.h"
#include "StateModel/Profiles/ZV_EventRangeClassifier.h"
#include "StateModel/Profiles/ZV_ThreadChunk.h"

CZV_Thread::CZV_Thread(CZV_EventRangeClassifier* classifier, CZV_ThreadChunk* const* chunks, qint32 firstChunk,
                       qint32 lastChunk)
    : m_classifier(classifier), m_chunks(chunks), m_firstChunk(firstChunk), m_lastChunk(lastChunk)
{
}

CZV_Thread::CZV_Thread(CZV_EventRangeClassifier* classifier, CZV_ThreadChunk* const* chunks, qint32 count,
                       std::atomic<qint32>* next)
    : m_classifier(classifier), m_chunks(chunks), m_firstChunk(0), m_lastChunk(count - 1), m_next(next)
{
}

CZV_Thread::~CZV_Thread()
{
    // The per-thread handler is removed by the thread itself at the end of its run (a signal
    // stack can only be removed from its own thread).
    wait();
}

void CZV_Thread::ClassifyChunks()
{
    if (!m_classifier || !m_chunks)
        return;
    const auto classify = [this](qint32 c) {
        CZV_ThreadChunk* chunk = m_chunks[c];
        if (chunk && chunk->LastRow() >= chunk->FirstRow())
            m_classifier->ClassifyEventRange(chunk->FirstRow(), chunk->LastRow(), *chunk);
    };
    if (!m_next) {
        for (qint32 c = m_firstChunk; c <= m_lastChunk; ++c)
            classify(c);
        return;
    }
    // Relaxed is enough: the counter only hands out indices; the chunks were made before the
    // workers started and are read after they have finished.
    for (qint32 c = m_next->fetch_add(1, std::memory_order_relaxed); c <= m_lastChunk;
         c = m_next->fetch_add(1, std::memory_order_relaxed))
        classify(c);
}

void CZV_Thread::run()
{
    // A failed install leaves the worker without its own signal stack; it classifies anyway.
    m_crashHandlerInstalled = CCrashReporting::InstallCrashHandlerInThread();
    ClassifyChunks();
    if (m_crashHandlerInstalled)
        CCrashReporting::UninstallCrashHandlerFromThread();
}
