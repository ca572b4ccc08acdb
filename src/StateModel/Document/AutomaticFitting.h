#pragma once
// The arithmetic of the automatic fitting that needs no model: the repetition of best-fit
// passes and the overall performance of a contingency table.  Plain functions, free of widgets
// and of the object tree.

#include "mathematics/CMatrix.h"

#include <QtCore/QtGlobal>

#include <optional>

namespace zv::autofit {

// The objective a first best-fit pass is compared with, and the least improvement that earns
// another pass.
inline constexpr double kFirstPassReference = 100.0;
inline constexpr double kLeastImprovement = 0.2;

struct PassOutcome
{
    bool completed = false;  // the last pass ran to its end
    qint32 passes = 0;       // passes that ran to their end
};

// Runs pass() (the objective after the pass, or nothing when the pass could not run) once, or,
// with repeat, again while each pass lowers the objective by at least kLeastImprovement from the
// pass before (the first compared with kFirstPassReference).  A pass that could not run ends the
// repetition as not completed.
template <class Pass>
PassOutcome RepeatWhileImproving(bool repeat, Pass&& pass)
{
    PassOutcome outcome;
    double previous = kFirstPassReference;
    for (;;) {
        const std::optional<double> objective = pass();
        if (!objective)
            return outcome;
        ++outcome.passes;
        if (!repeat || previous - *objective < kLeastImprovement) {
            outcome.completed = true;
            return outcome;
        }
        previous = *objective;
    }
}

// The mean of the positive diagonal entries of a square table; 0 when none is positive.
double DiagonalPerformance(const CMatrix<double>& table);

}  // namespace zv::autofit
