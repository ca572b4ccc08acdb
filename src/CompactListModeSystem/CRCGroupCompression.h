#pragma once
// The compression of a save's stored rows run beside the save: the groups' rows are compressed
// on a thread of their own and the machine's worker threads while the saving thread goes on
// writing the tree, and each group's save takes its own bytes, waiting only for them when they
// are not done yet.
//
// The compression reads the groups' blocks through their sources (CRCGroup::SavedColumnSource):
// a group whose block is about to be freed, moved or written (a reallocation, a lock of its
// table, the group's end) first waits for its own bytes (WaitFor).  The forms are those of
// CompressSourcesInBlocks, whatever the number of threads.  Destroying the object waits for the
// thread to end.

#include "CompactListModeSystem/BlockDeflate.h"

#include <QtCore/QByteArray>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CRCGroupCompression
{
public:
    // Starts compressing the sources at the level and search on up to `workers` threads; null
    // when no thread can be started (the caller then compresses as before).
    static std::shared_ptr<CRCGroupCompression> Start(std::vector<zv::rowcolumn::BlockSource> sources, int level,
                                                      zv::rowcolumn::DeflateSearch search, qint32 workers);
    ~CRCGroupCompression();
    CRCGroupCompression(const CRCGroupCompression&) = delete;
    CRCGroupCompression& operator=(const CRCGroupCompression&) = delete;

    // The compressed form of the source at the index, once (empty afterwards, and when zlib or
    // the memory failed), waiting for it when it is not done yet.
    QByteArray Take(size_t index);
    // Waits until the compression no longer reads the source at the index.
    void WaitFor(size_t index);
    // Waits until every source is done and the thread has ended.
    void Wait();
    size_t Count() const { return m_sources.size(); }
    // Compressions whose thread has not ended yet, over the process.
    static qint32 Running();

private:
    CRCGroupCompression() = default;
    void Run(int level, zv::rowcolumn::DeflateSearch search, qint32 workers);
    // Marks the source done with the form; under no lock.
    void Finish(size_t index, QByteArray form);

    std::vector<zv::rowcolumn::BlockSource> m_sources;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QByteArray> m_forms;
    std::vector<char> m_done;
    bool m_ended = false;
    std::thread m_thread;
};
