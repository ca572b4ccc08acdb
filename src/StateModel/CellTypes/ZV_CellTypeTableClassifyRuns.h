#pragma once
// The innermost loop of an event's likelihood: one classifying profile's probability row over
// the states the per-state table computes (its runs of states [first, end), the "Same As Before"
// states left out).  The first profile of an event sets the probabilities to its row; every
// further one multiplies its row into them.  The chi-squares are not summed over the states: the
// likelihood needs only the picked state's, which it adds up on its own once the state is known,
// and reads half the table bytes.
//
// Three forms: a plain loop, SSE2 and AVX2 (chosen once at first use when the processor has it).
// Every element is one multiplication (or a copy) in any form: all forms give the same values,
// bit for bit.  Each form is callable so that tests can hold one against the other.

#include <QtCore/QtGlobal>

#include <utility>
#include <vector>

namespace zv {

using StateRuns = std::vector<std::pair<qint32, qint32>>;

enum class RunsKernel { kBest, kPlain, kSse2, kAvx2 };
// Whether this processor runs the AVX2 form (kBest then takes it).
bool RunsKernelHasAvx2();

// One profile row over the runs with the form asked for (one not available here falls back to
// the best one there is).
void ScoreStateRuns(RunsKernel kernel, bool firstProfile, const StateRuns& runs, const double* pb,
                    double* probability);

}  // namespace zv
