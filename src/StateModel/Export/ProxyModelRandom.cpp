#include "StateModel/Export/ProxyModelRandom.h"

#include "Utilities/CClock.h"
#include "Utilities/CUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zv::proxy {

Windows EventShareWindows(qint32 cellTypes)
{
    Windows windows;
    double gap = 10.0;
    while (cellTypes * gap > 50.0)
        gap /= 2.0;
    windows.gap = gap;
    windows.width = cellTypes > 1 ? (100.0 - cellTypes * gap) / (cellTypes - 1) : 100.0 - gap;
    windows.firstStart = gap;
    windows.step = windows.width + gap;
    return windows;
}

EventShares::EventShares(qint32 cellTypes, qint64 events)
    : m_windows(EventShareWindows(cellTypes)), m_cellTypes(cellTypes), m_events(events)
{
}

qint64 EventShares::Next(qint32 i, const UniformDraw& draw)
{
    if (m_cellTypes <= 1)
        return m_events;
    if (i >= m_cellTypes - 1)
        return m_events - m_taken;
    const qint64 boundary = CUtils::RoundToInt(m_windows.Start(i) + draw() * m_windows.width);
    const qint64 share = (boundary - m_previousBoundary) * m_events / 100;
    m_previousBoundary = boundary;
    m_taken += share;
    return share;
}

Windows TransitionWindows(qint32 transitions)
{
    Windows windows;
    double gap = 10.0;
    double span = 2.0 * gap * (transitions + 0.5);
    while (span > 50.0) {
        gap /= 2.0;
        span = 2.0 * gap * (transitions + 0.5);
    }
    windows.gap = gap;
    windows.width = transitions > 0 ? (100.0 - span) / transitions : 0.0;
    windows.firstStart = gap;
    windows.step = 2.0 * gap + windows.width;
    return windows;
}

QList<double> DrawTransitions(qint32 transitions, const UniformDraw& draw)
{
    QList<double> states;
    if (transitions < 1)
        return states;
    const Windows windows = TransitionWindows(transitions);
    states.reserve(transitions);
    for (qint32 k = 0; k < transitions; ++k)
        states.append(windows.Start(k) + draw() * windows.width);
    return states;
}

QList<double> ShapeWeightList(const double (&weights)[6], qint32 transitionCount, qint32 parameterCount)
{
    QList<double> list = {weights[0], weights[1], weights[2]};
    if (transitionCount > 1 && parameterCount > 2)
        list.append(weights[3]);
    if (transitionCount > 2 && parameterCount > 4)
        list.append(weights[4]);
    if (transitionCount > 3 && parameterCount > 6)
        list.append(weights[5]);
    double sum = 0.0;
    for (double weight : list)
        sum += weight;
    if (sum > 0.0) {
        for (double& weight : list)
            weight /= sum;
    }
    return list;
}

qint32 LevelChangesOfShape(qint32 shape)
{
    if (shape <= 0)
        return 0;
    return shape <= 2 ? 1 : shape - 1;
}

qint32 PointCountOfShape(qint32 shape)
{
    if (shape <= 0)
        return 2;
    return shape <= 2 ? 4 : 2 * shape;
}

QList<qint32> DrawTransitionIndices(qint32 changes, qint32 transitionCount, const UniformDraw& draw)
{
    QList<qint32> chosen;
    if (changes <= 0)
        return chosen;
    for (int attempt = 0; attempt < 30 && chosen.size() < changes; ++attempt) {
        const qint32 index = qint32(draw() * transitionCount);
        if (!chosen.contains(index))
            chosen.append(index);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

PointValues DrawPointValues(qint32 index, qint32 shape, qint32 pointCount, const PointValues* previous,
                            const QList<double>& transitions, double widestTransition, const UniformDraw& draw)
{
    PointValues values;
    const qint32 level = index / 2;
    const double transition = level < transitions.size() ? transitions[level] : 100.0;
    if (index % 2 == 1) {
        values.state = index == pointCount - 1 ? 100.0 : transition;
        if (previous) {
            values.intensity = previous->intensity;
            values.spread = previous->spread;
        }
        return values;
    }

    values.spread = 3.0 + 4.0 * draw();
    if (index == 0 || !previous) {
        if (shape == 1)
            values.intensity = 10.0 + 30.0 * draw();
        else if (shape == 2)
            values.intensity = 60.0 + 30.0 * draw();
        else
            values.intensity = 10.0 + 80.0 * draw();
        values.state = 0.0;
        return values;
    }

    if (shape == 1) {
        values.intensity = 60.0 + 30.0 * draw();
    } else if (shape == 2) {
        values.intensity = 10.0 + 30.0 * draw();
    } else {
        values.intensity = 10.0 + 80.0 * draw();
        // Two neighbouring levels of a many-level shape stay apart; each try has a fair chance, so
        // the loop ends.
        if (shape >= 3 && shape <= 5) {
            while (std::abs(values.intensity - previous->intensity) < 20.0)
                values.intensity = 10.0 + 80.0 * draw();
        }
    }

    const double width = std::clamp(widestTransition - 5.0, 0.0, 20.0);
    const double u = draw();
    double state = previous->state + 5.0 + u * width;
    if (100.0 - state < 10.0)
        state = previous->state + 5.0 + 5.0 * u;
    if (state >= transition)
        state = (previous->state + transition) / 2.0;
    values.state = state;
    return values;
}

int RandomModelSeed(const QDateTime& now, int randomValue)
{
    return -(now.time().msec() + randomValue);
}

QString RandomModelName(qint32 cellTypes, qint32 parameters, const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    return QStringLiteral("ZV_%1_%2_%3%4%5%6%7%8")
        .arg(cellTypes)
        .arg(parameters)
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(time.minute())
        .arg(time.second())
        .arg(time.msec());
}

RandomModelSeedSource& RandomModelSeedSourceInstance()
{
    static RandomModelSeedSource source{[] { return CClock::Instance().Now(); }, [] { return std::rand(); }};
    return source;
}

}  // namespace zv::proxy
