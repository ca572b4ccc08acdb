#pragma once
// A timer object of the object tree.  Its period is the property TimerSpeed (milliseconds); each
// period it sends itself the message TIMER_TICK, which climbs the owners until one answers it (the
// application root runs its background steps on it).  The tick goes through the event queue, so
// it reaches the owners after the events already waiting.
//
// The period runs on the installed clock (Utilities/CClock.h), so tests drive the ticks with a
// manual clock.  Ticks arrive on the thread that owns the timer, the GUI thread.

#include "SmartSystem/CDumbObject.h"
#include "Utilities/CClock.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>

#include <memory>

class CTimer : public QObject, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CTimer)
public:
    static constexpr qint32 kTimerSpeed = zv::KeyIdOf("TimerSpeed");
    // The message of one tick (parameter 0, no packet).
    static constexpr qint64 TIMER_TICK = s_commandBase + 0;
    // The event that carries a tick through the queue.
    static constexpr QEvent::Type kTickEvent = QEvent::Type(QEvent::User + 2);

    // Named "Timer"; stopped.
    CTimer();
    ~CTimer() override;

    quint16 GetClassVersion() const override;

    // Starts a timer of TimerSpeed milliseconds unless one is running.
    void Start();
    // Stops the running timer; a tick already waiting in the queue is dropped.
    void Stop();
    bool IsRunning() const { return m_running; }

    // A change of TimerSpeed while running restarts the timer with the new period.
    void OnPropertyChanged(CDataTransfer* packet) override;

protected:
    void customEvent(QEvent* event) override;

private:
    void StartClockTimer();

    bool m_running = false;
    std::unique_ptr<CClock::Timer> m_clockTimer;
};
