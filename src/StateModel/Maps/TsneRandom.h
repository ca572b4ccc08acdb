#pragma once
// The generator that the map engine and its vantage-point tree draw from: one state per thread, so
// that a tree built on one thread and the start layout drawn on another never disturb each other.
// Each draw is a uniform integer from 0 to 32767 (the linear congruence x = x * 214013 + 2531011,
// drawn as (x >> 16) & 0x7FFF).  A thread that never seeded starts from seed 1.

#include <QtCore/QtGlobal>

namespace zv::tsne {

inline constexpr int kRandomMax = 32767;

// Seeds the calling thread's generator.
void SeedRandom(quint32 seed);
// The next draw of the calling thread's generator, 0 ... 32767.
int DrawRandom();
// A normal deviate by the polar method over two successive draws (the first of the pair is the
// one returned), formed in double and returned in single precision.
float GaussianDeviate();

}  // namespace zv::tsne
