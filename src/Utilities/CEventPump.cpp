#include "Utilities/CEventPump.h"

#include "Utilities/CClock.h"

#include <QtCore/QCoreApplication>

bool CEventPump::s_taken = false;
quint64 CEventPump::s_installs = 0;
qint64 CEventPump::s_lastMs = 0;

bool CEventPump::TakeTurn()
{
    const qint64 now = CClock::Instance().MonotonicMs();
    const quint64 installs = CClock::InstallCount();
    // A clock installed since the last turn times afresh.
    if (s_taken && s_installs == installs && now >= s_lastMs && now - s_lastMs < kIntervalMs)
        return false;
    s_taken = true;
    s_installs = installs;
    s_lastMs = now;
    return true;
}

bool CEventPump::PumpIfDue(QEventLoop::ProcessEventsFlags flags)
{
    if (!TakeTurn())
        return false;
    QCoreApplication::processEvents(flags);
    return true;
}

void CEventPump::Forget() { s_taken = false; }
