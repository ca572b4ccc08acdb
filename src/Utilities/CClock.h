#pragma once
// The one source of time for waits, timers and count-downs.
//
// Code that waits (splash screen minimum time, auto-save intervals, count-downs) reads the
// installed clock and takes its timers from it instead of using QTimer or QDateTime directly.
// The default clock is the system's; a test installs a manual clock and advances it, so timed
// behaviour runs at once and exactly.
//
// The clock is installed and its timers are used from the GUI thread; a timer fires on the thread
// that created it.

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class CClock
{
public:
    // A timer that calls its function every interval (or once) while it runs.  Destroying the
    // timer stops it.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        // (Re)starts the timer: the first call comes intervalMs from now.
        virtual void Start(int intervalMs, bool singleShot = false) = 0;
        virtual void Stop() = 0;
        virtual bool IsActive() const = 0;
    };

    virtual ~CClock() = default;

    // Milliseconds since an arbitrary fixed start; never goes back.
    virtual qint64 MonotonicMs() const = 0;
    // The local wall-clock time.
    virtual QDateTime Now() const = 0;
    // A stopped timer driven by this clock that calls onTimeout when it falls due.
    virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) = 0;
    // Blocks the calling thread for ms milliseconds (nothing for 0 or less); a manual clock
    // advances itself instead, so a wait in a test takes no real time.
    virtual void Sleep(qint64 ms);

    // The installed clock; the system clock unless another was installed.
    static CClock& Instance();
    // Installs a clock and returns the previous one (null when the system clock was in use);
    // installing null restores the system clock.
    static std::unique_ptr<CClock> Install(std::unique_ptr<CClock> clock);
    // Counts the installs: a holder of a time read from the clock compares it to the count it
    // read the time under, to tell a time of another clock.
    static quint64 InstallCount();
};

// The real time: QElapsedTimer, QDateTime::currentDateTime and QTimer.
class CSystemClock : public CClock
{
public:
    CSystemClock();
    qint64 MonotonicMs() const override;
    QDateTime Now() const override;
    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;

private:
    QElapsedTimer m_elapsed;
};

// A clock that stands still until a test advances it.  Advancing fires every timer that falls due
// on the way, in the order of their due times, each with the clock set to its own due time, so a
// callback sees the time it was meant for.  A repeating timer fires once per elapsed interval;
// an interval of 0 fires at the next advance (of any length) and, repeating, at most once per
// millisecond.
class CManualClock : public CClock
{
public:
    explicit CManualClock(const QDateTime& start = QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    ~CManualClock() override;

    qint64 MonotonicMs() const override { return m_nowMs; }
    QDateTime Now() const override;
    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;

    // Moves the time forward (a negative step is ignored) and fires the timers that fall due.
    void Advance(qint64 ms);
    // Advances the clock by ms.
    void Sleep(qint64 ms) override;
    // Sets the wall-clock time without moving the monotonic time; no timer fires.
    void SetNow(const QDateTime& now);
    int ActiveTimerCount() const;

private:
    class ManualTimer;
    friend class ManualTimer;

    qint64 m_nowMs = 0;
    quint64 m_sequence = 0;  // start order, which breaks ties between equal due times
    QDateTime m_wallAtZero;  // the wall-clock time at monotonic 0
    std::vector<ManualTimer*> m_timers;
};

// Installs a manual clock for the lifetime of the guard and restores the previous clock after.
class CManualClockGuard
{
public:
    explicit CManualClockGuard(const QDateTime& start = QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    ~CManualClockGuard();
    CManualClockGuard(const CManualClockGuard&) = delete;
    CManualClockGuard& operator=(const CManualClockGuard&) = delete;

    CManualClock& Clock() { return *m_clock; }
    void Advance(qint64 ms) { m_clock->Advance(ms); }

private:
    CManualClock* m_clock;  // owned by the installed slot
    std::unique_ptr<CClock> m_previous;
};
