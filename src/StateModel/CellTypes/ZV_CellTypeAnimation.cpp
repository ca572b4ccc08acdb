// The cell type's two animations: the progression sweep of the page's two markers along the
// state axis, and the colour flashing of the classification animation's partners.  Both run on
// coarse widget timers of the cell type, on the GUI thread.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"

#include <QtCore/QTimerEvent>

#include <algorithm>

namespace {

// The classification animation's partners alternate between these two codes.
constexpr qint32 kFlashOn = 4097;
constexpr qint32 kFlashOff = 4098;

}  // namespace

void CZV_CellType::UpdateProgressionAnimation()
{
    const bool start = GetBoolProperty(kStartAnimationKey);
    if (start) {
        // (Re)started with the current speed; the sweep begins at the start of the axis.
        if (m_progressionTimer != -1)
            killTimer(m_progressionTimer);
        m_progressionTimer = startTimer(std::max(1, GetIntProperty(kAnimationSpeedKey)), Qt::CoarseTimer);
        m_progressionTick = 0;
    } else if (m_progressionTimer != -1) {
        killTimer(m_progressionTimer);
        m_progressionTimer = -1;
        m_progressionWindow = {0, 100};
        if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
            layer->SetProgressionMarkers(*this, 0, 100);
    }
}

void CZV_CellType::OnProgressionTick()
{
    const qint32 separation = std::clamp(GetIntProperty(kAnimationPercentSeparationKey), 1, 90);
    const qint32 speed = GetIntProperty(kAnimationSpeedKey);
    if (speed < 1)
        return;
    if (m_progressionTick < 0) {
        // Resting between sweeps.
        ++m_progressionTick;
    } else if (m_progressionTick <= 100 - separation) {
        m_progressionWindow = {m_progressionTick, m_progressionTick + separation};
        ++m_progressionTick;
    } else {
        // Past the end: back to the start, resting AnimationPause worth of ticks.
        m_progressionWindow = {0, separation};
        m_progressionTick = -(GetIntProperty(kAnimationPauseKey) / speed);
    }
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->SetProgressionMarkers(*this, m_progressionWindow.first, m_progressionWindow.second);
}

void CZV_CellType::OnClassificationTick()
{
    Notify(s_commandBase + 9, m_animationTick % 2 == 0 ? kFlashOn : kFlashOff, nullptr);
    ++m_animationTick;
}

void CZV_CellType::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_progressionTimer && m_progressionTimer != -1)
        OnProgressionTick();
    else if (event->timerId() == m_animationTimer && m_animationTimer != -1)
        OnClassificationTick();
    else
        QObject::timerEvent(event);
}
