#pragma once
// Replacing files that hold their writes at a gate, for checking code that writes in the
// background.
//
// While a CGatedWrites guard lives, every file that replaces a user's file is an ordinary
// QSaveFile whose Open waits until the gate is open.  The guard counts the writes that are
// under way at once and notes, in order, the content of every file committed.  Its methods may be
// called from any thread.

#include "Utilities/CReplacingFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace zvtest {

struct GatedWritesState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;      // writes held at the gate
    int underWay = 0;     // writes opened and not yet committed or dropped
    int mostAtOnce = 0;
    QList<QByteArray> committed;
};

class CGatedReplacingFile final : public CReplacingFile
{
public:
    CGatedReplacingFile(const QString& target, std::shared_ptr<GatedWritesState> state)
        : m_file(std::make_unique<QSaveFile>(target)), m_state(std::move(state))
    {
    }
    ~CGatedReplacingFile() override { Cancel(); }

    bool Open() override
    {
        {
            std::unique_lock lock(m_state->mutex);
            ++m_state->waiting;
            m_state->changed.notify_all();
            m_state->changed.wait(lock, [this] { return m_state->open; });
            --m_state->waiting;
            ++m_state->underWay;
            m_state->mostAtOnce = std::max(m_state->mostAtOnce, m_state->underWay);
            m_counted = true;
        }
        return m_file->open(QIODevice::WriteOnly);
    }
    QIODevice* Device() override { return m_file.get(); }
    bool Commit() override
    {
        const QString target = m_file->fileName();
        const bool committed = m_file->commit();
        QByteArray bytes;
        if (committed) {
            QFile written(target);
            if (written.open(QIODevice::ReadOnly))
                bytes = written.readAll();
        }
        std::lock_guard lock(m_state->mutex);
        if (committed)
            m_state->committed.append(bytes);
        Release();
        return committed;
    }
    void Cancel() override
    {
        if (m_file->isOpen())
            m_file->cancelWriting();
        std::lock_guard lock(m_state->mutex);
        Release();
    }
    QString ErrorString() const override { return m_file->errorString(); }
    QString DescribeFailure() const override { return m_file->errorString(); }

private:
    // With the state locked.
    void Release()
    {
        if (m_counted) {
            m_counted = false;
            --m_state->underWay;
            m_state->changed.notify_all();
        }
    }

    std::unique_ptr<QSaveFile> m_file;
    std::shared_ptr<GatedWritesState> m_state;
    bool m_counted = false;
};

// Puts the gated files in place for its lifetime; the gate starts closed.
class CGatedWrites
{
public:
    CGatedWrites()
    {
        std::shared_ptr<GatedWritesState> state = m_state;
        CReplacingFile::SetFactory([state](const QString& target) -> std::unique_ptr<CReplacingFile> {
            return std::make_unique<CGatedReplacingFile>(target, state);
        });
    }
    ~CGatedWrites()
    {
        OpenGate();
        CReplacingFile::SetFactory({});
    }
    CGatedWrites(const CGatedWrites&) = delete;
    CGatedWrites& operator=(const CGatedWrites&) = delete;

    void OpenGate()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }
    // True once a write waits at the gate (gives up after a few seconds).
    bool WaitUntilHeld()
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_state->waiting > 0; });
    }
    QList<QByteArray> Committed() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->committed;
    }
    int MostAtOnce() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->mostAtOnce;
    }

private:
    std::shared_ptr<GatedWritesState> m_state = std::make_shared<GatedWritesState>();
};

}  // namespace zvtest
