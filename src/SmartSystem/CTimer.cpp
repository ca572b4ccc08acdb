#include "SmartSystem/CTimer.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CIntValidator.h"

#include <QtCore/QCoreApplication>

ZV_REGISTER_CLASS(CTimer, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CTimer::kTimerSpeed, "TimerSpeed", PropertyType::Integer, 100);

CTimer::CTimer() : CDumbObject(QStringLiteral("Timer"), QString())
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kTimerSpeed)) {
            descriptor->prompt =
                QCoreApplication::translate("CTimer", "Enter the timer speed in milliseconds (e.g. 100)");
            descriptor->SetValidator(new CIntValidator(0, 1000));
            descriptor->notifyChanges = true;
        }
    }
    setObjectName(QStringLiteral("Timer"));
    // Property sheets of a timer show its period only.
    ClearProperties();
    AddProperty(kTimerSpeed, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

CTimer::~CTimer()
{
    Stop();
}

void CTimer::StartClockTimer()
{
    if (!m_clockTimer) {
        m_clockTimer = CClock::Instance().CreateTimer([this] {
            QCoreApplication::postEvent(this, new QEvent(kTickEvent), Qt::NormalEventPriority);
        });
    }
    m_clockTimer->Start(GetIntProperty(kTimerSpeed));
}

void CTimer::Start()
{
    if (m_running)
        return;
    StartClockTimer();
    m_running = true;
}

void CTimer::Stop()
{
    if (!m_running)
        return;
    // Dropped rather than stopped, so that the next start takes the clock installed at that time.
    m_clockTimer.reset();
    QCoreApplication::removePostedEvents(this, kTickEvent);
    m_running = false;
}

void CTimer::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id && id->toInt() == kTimerSpeed && m_running)
        StartClockTimer();
    CDumbObject::OnPropertyChanged(packet);
}

quint16 CTimer::GetClassVersion() const
{
    return 0;
}

void CTimer::customEvent(QEvent* event)
{
    if (event->type() == kTickEvent)
        ProcessMessage(this, TIMER_TICK, 0, nullptr);
    else
        QObject::customEvent(event);
}
