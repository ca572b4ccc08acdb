#include "StateModel/Maps/TsneRandom.h"

#include <cmath>

namespace zv::tsne {

namespace {
thread_local quint32 t_state = 1;
}

void SeedRandom(quint32 seed)
{
    t_state = seed;
}

int DrawRandom()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

float GaussianDeviate()
{
    double u = 0.0;
    double s = 0.0;
    do {
        u = 2.0 * (DrawRandom() / 32768.0) - 1.0;
        const double v = 2.0 * (DrawRandom() / 32768.0) - 1.0;
        s = v * v + u * u;
    } while (s >= 1.0 || s == 0.0);
    return static_cast<float>(u * std::sqrt(-2.0 * std::log(s) / s));
}

}  // namespace zv::tsne
