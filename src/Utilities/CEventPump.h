#pragma once
// Keeps the window responsive during long work on the GUI thread without pumping the event loop
// more often than it can show: a pump at most once per short interval, timed by the installed
// clock (CClock), so a test that drives the clock decides when a pump falls due.
//
// Used from the GUI thread only.

#include <QtCore/QEventLoop>
#include <QtCore/QtGlobal>

class CEventPump
{
public:
    // The shortest time between two pumps: painting more often than this shows nothing new.
    static constexpr qint64 kIntervalMs = 50;

    // True when a pump is due: none was taken yet, the last one was kIntervalMs or more ago,
    // or another clock was installed since.  A due turn is taken: the time is noted as the last
    // pump, and the caller pumps.
    static bool TakeTurn();
    // Processes the pending events when a turn is due (TakeTurn); true when it did.
    static bool PumpIfDue(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    // The next turn is due whatever the time.
    static void Forget();

private:
    static bool s_taken;        // a turn was taken since the last Forget
    static quint64 s_installs;  // the clock's install count when it was
    static qint64 s_lastMs;
};
