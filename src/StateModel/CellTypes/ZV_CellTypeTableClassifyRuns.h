#pragma once
// The innermost loop of an event's likelihood: one classifying profile's table row over the
// states the per-state table computes (its runs of states [first, end), the "Same As Before"
// states left out).  The first profile of an event sets the probabilities and chi-squares to its
// row; every further one multiplies its row into the probabilities and adds it to the
// chi-squares.  Both lower m to the smallest chi-square they leave, which ends the event early
// once no state can be accepted.
//
// Three forms: a plain loop, SSE2 and AVX2 (chosen once at first use when the processor has it).
// Every element is one multiplication and one addition in any form, and a minimum, taken as
// "x < m ? x : m" (what minpd does lane by lane), does not depend on the order it is taken in:
// all forms give the same values, bit for bit.  Each form is callable so that tests can hold one
// against the other.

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
void ScoreStateRuns(RunsKernel kernel, bool firstProfile, const StateRuns& runs, const double* pb, const double* cb,
                    double* probability, double* chi, double& m);

}  // namespace zv
