#pragma once
// The three loops of the random-pick benchmark: each draws `draws` indexes in proportion to 100
// weights and returns the sum of the drawn indexes (as an unsigned 32-bit running sum).
//
// All numbers come from a table T of n values by position only, so the same table always gives
// the same sum.  Block b (b = 0, 100, 200, ... modulo n) fills the weights from T[b .. b + 99]
// (wrapping modulo n), and the value that draws from it is the first value of the next block,
// x = T[(b + 100) mod n].
//   SumOfPicks2:      weights a[k] = T[b + k], the pick CNRPlus::IndexAtCumulativeFraction;
//   SumOfPicksCum:    running sums c[k] = T[b] + ... + T[b + k], the pick by bisection
//                     CNRPlus::IndexInCumulativeArray;
//   SumOfPicks2Float: the weights in single precision, CNRPlus::IndexAtCumulativeFractionFloat.
// Only the pick runs between timer.Start() and timer.Stop(); the fill and the total do not.  The
// loops allocate nothing.

#include "mathematics/CNRPlus.h"

#include <QtCore/QtGlobal>

namespace zv::randompick {

inline constexpr int kWeights = 100;

struct NoTimer
{
    void Start() {}
    void Stop() {}
};

template <class Timer = NoTimer>
quint32 SumOfPicks2(const double* table, qint64 n, qint64 draws, Timer&& timer = {})
{
    double a[kWeights];
    quint32 sum = 0;
    qint64 b = 0;
    for (qint64 d = 0; d < draws; ++d) {
        double total = 0.0;
        for (int k = 0; k < kWeights; ++k) {
            a[k] = table[(b + k) % n];
            total += a[k];
        }
        b = (b + kWeights) % n;
        const double x = table[b];
        timer.Start();
        const int index = CNRPlus::IndexAtCumulativeFraction(x, a, kWeights, nullptr, total);
        timer.Stop();
        sum += quint32(index);
    }
    return sum;
}

template <class Timer = NoTimer>
quint32 SumOfPicksCum(const double* table, qint64 n, qint64 draws, Timer&& timer = {})
{
    double c[kWeights];
    quint32 sum = 0;
    qint64 b = 0;
    for (qint64 d = 0; d < draws; ++d) {
        double running = 0.0;
        for (int k = 0; k < kWeights; ++k) {
            running += table[(b + k) % n];
            c[k] = running;
        }
        b = (b + kWeights) % n;
        const double x = table[b];
        timer.Start();
        const int index = CNRPlus::IndexInCumulativeArray(x, c, kWeights, c[kWeights - 1]);
        timer.Stop();
        sum += quint32(index);
    }
    return sum;
}

template <class Timer = NoTimer>
quint32 SumOfPicks2Float(const double* table, qint64 n, qint64 draws, Timer&& timer = {})
{
    float a[kWeights];
    quint32 sum = 0;
    qint64 b = 0;
    for (qint64 d = 0; d < draws; ++d) {
        float total = 0.0f;
        for (int k = 0; k < kWeights; ++k) {
            a[k] = float(table[(b + k) % n]);
            total += a[k];
        }
        b = (b + kWeights) % n;
        const float x = float(table[b]);
        timer.Start();
        const int index = CNRPlus::IndexAtCumulativeFractionFloat(x, a, kWeights, nullptr, total);
        timer.Stop();
        sum += quint32(index);
    }
    return sum;
}

}  // namespace zv::randompick
