#include "Utilities/CRTStopWatch.h"

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QElapsedTimer>

CRTStopWatch::CRTStopWatch(Clock clock) : m_clock(std::move(clock)) {}

qint64 CRTStopWatch::ProcessClock()
{
    static const QElapsedTimer sinceFirstUse = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return sinceFirstUse.elapsed();
}

qint64 CRTStopWatch::Now() const
{
    return m_clock ? m_clock() : ProcessClock();
}

void CRTStopWatch::Reset()
{
    timers.clear();
    start = Now();
    stop = 0;
    stopped = false;
}

void CRTStopWatch::Stop()
{
    stop = Now();
    stopped = true;
}

void CRTStopWatch::StartNamedTimer(const QString& name)
{
    NamedTimer& timer = timers[name];
    timer.start = Now();
    timer.running = true;
}

void CRTStopWatch::StopNamedTimer(const QString& name)
{
    const auto found = timers.find(name);
    if (found == timers.end() || !found->running)
        return;
    found->accumulated += Now() - found->start;
    found->start = 0;
    found->running = false;
}

QString CRTStopWatch::GetElapsedText() const
{
    const double total = double(stop - start) / 1000.0;
    QString text = QStringLiteral("%1s").arg(total);
    for (auto it = timers.cbegin(); it != timers.cend(); ++it) {
        const double seconds = double(it->accumulated) / 1000.0;
        text += QStringLiteral("\r\n ");
        text += it.key();
        text += QStringLiteral(" %1s (%2)").arg(seconds).arg(seconds * 100.0 / total);
    }
    return text;
}

void CRTStopWatch::ReportElapsed(const QString& title, int mode)
{
    if (!stopped)
        Stop();
    if (mode != 1)
        return;
    CPromptService::Message message;
    message.title = title;
    message.text = GetElapsedText();
    message.icon = CPromptService::Icon::Information;
    message.buttons = CPromptService::Ok;
    message.parent = CUtils::GetMainWindow();
    CPromptService::Instance().ShowMessage(message);
}
