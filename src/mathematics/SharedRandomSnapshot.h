#pragma once
// The whole process-wide random state behind CNRPlus's generators A and the Gaussian deviates,
// saved and put back exactly.  A caller that serves a deterministic sequence from a copy made
// earlier (a negative seed always restarts the same sequence) puts the state back as drawing the
// sequence would have left it, so that every later draw of the process is the same as before.

#include <QtCore/QtGlobal>

namespace zv {

struct SharedRandomSnapshot
{
    qint32 state = 0;
    qint32 table[32] = {};
    qint32 last = 0;
    bool gaussianCached = false;
    float gaussianValue = 0.0f;
};

// The shared state word, generator A's shuffle table and the kept Gaussian deviate.
SharedRandomSnapshot SaveSharedRandom();
// Puts back the state word and generator A; the kept Gaussian deviate too when `gaussian` is set
// (uniform draws leave it alone).  Generator B is never touched.
void RestoreSharedRandom(const SharedRandomSnapshot& snapshot, bool gaussian);

}  // namespace zv
