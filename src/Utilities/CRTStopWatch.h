#pragma once
// Wall-clock stopwatch in milliseconds: one overall interval from Reset to Stop, plus named timers
// that add up the time spent in marked stretches of work in between.
//
// The clock is monotonic (it never jumps with changes of the system time) and counts milliseconds
// from the first use of a stopwatch in the process.  A test or a caller that must control time
// hands in a clock of its own.  A stopwatch belongs to the thread that uses it.

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

class CRTStopWatch
{
public:
    // Milliseconds on a clock that never runs backwards.
    using Clock = std::function<qint64()>;

    struct NamedTimer
    {
        qint64 start = 0;        // clock at the last start; 0 while the timer is not running
        qint64 accumulated = 0;  // milliseconds added up so far
        bool running = false;
    };

    // Without a clock, the process-wide monotonic clock is read.
    explicit CRTStopWatch(Clock clock = {});
    virtual ~CRTStopWatch() = default;

    // Removes all named timers and starts the overall interval.
    void Reset();
    // Ends the overall interval; calling it again moves the end forward.
    void Stop();
    // Starts (or restarts) a named timer; a restart keeps its accumulated time.
    void StartNamedTimer(const QString& name);
    // Adds the time since the timer's start to it; an unknown name, or a timer that is not
    // running, is left alone.
    void StopNamedTimer(const QString& name);
    // "T s" for the overall time, then for each named timer in name order
    // "\r\n <name> <seconds>s (<percent of T>)".
    QString GetElapsedText() const;
    // Stops the watch unless it is stopped; with mode 1 shows the elapsed text in an information
    // message titled title.
    void ReportElapsed(const QString& title, int mode);

    // The clock read when no clock was handed in.
    static qint64 ProcessClock();

    // The owner reads the interval directly: stop - start milliseconds.
    qint64 start = 0;
    qint64 stop = 0;
    bool stopped = false;
    // Ordered by name (case-sensitive, by UTF-16 code units).
    QMap<QString, NamedTimer> timers;

private:
    qint64 Now() const;

    Clock m_clock;
};
