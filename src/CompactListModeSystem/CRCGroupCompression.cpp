#include "CompactListModeSystem/CRCGroupCompression.h"

#include "Platform/CrashReporting.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <utility>

namespace {

std::atomic<qint32> g_running{0};

}  // namespace

std::shared_ptr<CRCGroupCompression> CRCGroupCompression::Start(std::vector<zv::rowcolumn::BlockSource> sources,
                                                                int level, zv::rowcolumn::DeflateSearch search,
                                                                qint32 workers)
{
    std::shared_ptr<CRCGroupCompression> compression(new CRCGroupCompression);
    compression->m_sources = std::move(sources);
    compression->m_forms.resize(compression->m_sources.size());
    compression->m_done.assign(compression->m_sources.size(), 0);
    g_running.fetch_add(1);
    try {
        // The thread only reads the object, which outlives it: the destructor joins it.
        // Like the worker threads it joins, the thread reports a crash of its own.
        compression->m_thread = std::thread([raw = compression.get(), level, search, workers] {
            const bool installed = CCrashReporting::InstallCrashHandlerInThread();
            raw->Run(level, search, workers);
            if (installed)
                CCrashReporting::UninstallCrashHandlerFromThread();
        });
    } catch (const std::system_error&) {
        g_running.fetch_sub(1);
        return nullptr;
    }
    return compression;
}

CRCGroupCompression::~CRCGroupCompression()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CRCGroupCompression::Run(int level, zv::rowcolumn::DeflateSearch search, qint32 workers)
{
    try {
        zv::rowcolumn::CompressSourcesEach(m_sources, level, workers, search,
                                           [this](size_t index, QByteArray form) { Finish(index, std::move(form)); });
    } catch (...) {
        // No memory for a form: the sources not done yet are done without one, and their groups
        // compress themselves.
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (char& done : m_done)
        done = 1;
    m_ended = true;
    g_running.fetch_sub(1);
    m_changed.notify_all();
}

void CRCGroupCompression::Finish(size_t index, QByteArray form)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index >= m_done.size())
        return;
    m_forms[index] = std::move(form);
    m_done[index] = 1;
    m_changed.notify_all();
}

QByteArray CRCGroupCompression::Take(size_t index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (index >= m_done.size())
        return QByteArray();
    m_changed.wait(lock, [&] { return m_done[index] != 0; });
    return std::exchange(m_forms[index], QByteArray());
}

void CRCGroupCompression::WaitFor(size_t index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (index < m_done.size())
        m_changed.wait(lock, [&] { return m_done[index] != 0; });
}

void CRCGroupCompression::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_ended; });
}

qint32 CRCGroupCompression::Running()
{
    return g_running.load();
}
