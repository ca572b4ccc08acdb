#include "Utilities/CClock.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>

namespace {

std::unique_ptr<CClock>& InstalledClock()
{
    static std::unique_ptr<CClock> installed;
    return installed;
}

quint64 installCount = 0;

class CSystemTimer : public CClock::Timer
{
public:
    explicit CSystemTimer(std::function<void()> onTimeout)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(onTimeout));
    }

    void Start(int intervalMs, bool singleShot) override
    {
        m_timer.setSingleShot(singleShot);
        m_timer.start(std::max(0, intervalMs));
    }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

}  // namespace

CClock& CClock::Instance()
{
    static CSystemClock systemClock;
    auto& installed = InstalledClock();
    return installed ? *installed : systemClock;
}

std::unique_ptr<CClock> CClock::Install(std::unique_ptr<CClock> clock)
{
    auto previous = std::move(InstalledClock());
    InstalledClock() = std::move(clock);
    ++installCount;
    return previous;
}

quint64 CClock::InstallCount() { return installCount; }

// ---------------------------------------------------------------------------------------------

void CClock::Sleep(qint64 ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void CManualClock::Sleep(qint64 ms) { Advance(ms); }

CSystemClock::CSystemClock()
{
    m_elapsed.start();
}

qint64 CSystemClock::MonotonicMs() const
{
    return m_elapsed.elapsed();
}

QDateTime CSystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<CClock::Timer> CSystemClock::CreateTimer(std::function<void()> onTimeout)
{
    return std::make_unique<CSystemTimer>(std::move(onTimeout));
}

// ---------------------------------------------------------------------------------------------

class CManualClock::ManualTimer : public CClock::Timer
{
public:
    ManualTimer(CManualClock* clock, std::function<void()> onTimeout)
        : m_clock(clock), m_onTimeout(std::move(onTimeout))
    {
        m_clock->m_timers.push_back(this);
    }

    ~ManualTimer() override
    {
        if (m_clock)
            std::erase(m_clock->m_timers, this);
    }

    void Start(int intervalMs, bool singleShot) override
    {
        if (!m_clock)
            return;  // the clock is gone: nothing can fire any more
        m_intervalMs = std::max(0, intervalMs);
        m_singleShot = singleShot;
        m_dueMs = m_clock->m_nowMs + m_intervalMs;
        m_order = ++m_clock->m_sequence;
        m_active = true;
    }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }

    CManualClock* m_clock;
    std::function<void()> m_onTimeout;
    qint64 m_dueMs = 0;
    quint64 m_order = 0;
    int m_intervalMs = 0;
    bool m_singleShot = false;
    bool m_active = false;
};

CManualClock::CManualClock(const QDateTime& start) : m_wallAtZero(start) {}

CManualClock::~CManualClock()
{
    for (ManualTimer* timer : m_timers)
    {
        timer->m_clock = nullptr;
        timer->m_active = false;
    }
}

QDateTime CManualClock::Now() const
{
    return m_wallAtZero.addMSecs(m_nowMs);
}

std::unique_ptr<CClock::Timer> CManualClock::CreateTimer(std::function<void()> onTimeout)
{
    return std::make_unique<ManualTimer>(this, std::move(onTimeout));
}

void CManualClock::Advance(qint64 ms)
{
    const qint64 target = m_nowMs + std::max<qint64>(0, ms);
    for (;;)
    {
        // Search again after every call: a callback may start, stop or destroy any timer.
        ManualTimer* next = nullptr;
        for (ManualTimer* timer : m_timers)
        {
            if (!timer->m_active || timer->m_dueMs > target)
                continue;
            if (!next || timer->m_dueMs < next->m_dueMs
                || (timer->m_dueMs == next->m_dueMs && timer->m_order < next->m_order))
                next = timer;
        }
        if (!next)
            break;
        m_nowMs = std::max(m_nowMs, next->m_dueMs);
        if (next->m_singleShot)
            next->m_active = false;
        else
        {
            next->m_dueMs += std::max(next->m_intervalMs, 1);
            next->m_order = ++m_sequence;
        }
        // A copy, because the callback may destroy the timer that holds the function.
        const std::function<void()> onTimeout = next->m_onTimeout;
        if (onTimeout)
            onTimeout();
    }
    m_nowMs = target;
}

void CManualClock::SetNow(const QDateTime& now)
{
    m_wallAtZero = now.addMSecs(-m_nowMs);
}

int CManualClock::ActiveTimerCount() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(),
                             [](const ManualTimer* timer) { return timer->m_active; }));
}

// ---------------------------------------------------------------------------------------------

CManualClockGuard::CManualClockGuard(const QDateTime& start)
{
    auto clock = std::make_unique<CManualClock>(start);
    m_clock = clock.get();
    m_previous = CClock::Install(std::move(clock));
}

CManualClockGuard::~CManualClockGuard()
{
    CClock::Install(std::move(m_previous));
}
