#pragma once
// What the calculated measurements and the calculated parameters do alike with their equation:
// compile ParameterEquation into CompiledEquation (an equation that compiles to nothing but the
// end unit disables the child), and hand out stored code only once it passes the checker, compiling
// again from the equation when a document stored damaged code.

#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/EngineRowBlocks.h"
#include "ListModeEngine/LMEquationKernel.h"

#include <QtCore/QString>

#include <algorithm>
#include <limits>
#include <vector>

class CGroupChild;

namespace zv::lmeq {

// Compiles the child's equation with the equation object (allGroups: the calculated parameters'
// references to every group; quietly: no box on an error).  A compiled equation is stored and sets
// UpdateFlag; Enable follows whether the code does anything.  False when it did not compile or
// there is no equation object.
bool CompileChildEquation(CGroupChild& child, CLMEquations* equations, bool allGroups, bool quietly);

// The child's stored code when the checker accepts it; otherwise the code compiled again from its
// equation (logged), or empty when that fails too.
QString UsableChildCode(CGroupChild& child, CLMEquations* equations, bool allGroups);

// Evaluates the bound code over rows 0 .. rows-1 block by block into a float column (stride in
// floats), each value passed through limit, and widens low/high to the values written.
template <class Limit>
void EvaluateIntoColumn(CLMEquations& equations, float* column, qsizetype stride, qint32 rows, const Limit& limit,
                        double& low, double& high)
{
    // Each block's range is found in locals that start afresh and is then merged into low/high:
    // carried across the evaluator's call, the range would live in memory (the call clobbers
    // every floating-point register) and chain every row through a store and a load.  The limited
    // values are never NaN, so merging gives the same range as widening row by row.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (qint32 first = 0; first < rows; first += kBlockRows) {
        const int n = std::min<qint32>(kBlockRows, rows - first);
        const double* v = equations.EvaluateBlock(first, n);
        float* dst = column + qsizetype(first) * stride;
        double lo = kInfinity;
        double hi = -kInfinity;
        for (int k = 0; k < n; ++k) {
            const double w = limit(v[k]);
            dst[qsizetype(k) * stride] = float(w);
            lo = w < lo ? w : lo;
            hi = hi < w ? w : hi;
        }
        low = std::min(low, lo);
        high = std::max(high, hi);
    }
}

// EvaluateIntoColumn with the rows a block at a time on `workers` threads, each block with its own
// copy of the bound program (copies: kept by the caller from packet to packet).  Every row's value
// is the one the single walk gives and the ranges merge alike, so the column and the range are the
// same for any number of workers.  A code that draws random numbers keeps the order of its draws:
// it runs on the calling thread.
template <class Limit>
void EvaluateIntoColumnOnWorkers(CLMEquations& equations, std::vector<Program>& copies, float* column,
                                 qsizetype stride, qint32 rows, const Limit& limit, double& low, double& high,
                                 qint32 workers)
{
    const qint32 blocks = zv::lm::EngineBlockCount(rows);
    if (workers < 2 || blocks < 2 || equations.GetProgram().RandomUnits() > 0) {
        EvaluateIntoColumn(equations, column, stride, rows, limit, low, high);
        return;
    }
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (copies.size() < std::size_t(blocks))
        copies.resize(std::size_t(blocks));
    std::vector<double> ranges(std::size_t(blocks) * 2);
    for (qint32 b = 0; b < blocks; ++b)
        copies[std::size_t(b)] = equations.GetProgram();
    zv::lm::RunEngineBlocks(rows, workers, [&](qint32 b, qint32 begin, qint32 end) {
        Program& program = copies[std::size_t(b)];
        double blockLow = kInfinity;
        double blockHigh = -kInfinity;
        for (qint32 first = begin; first < end; first += kBlockRows) {
            const int n = std::min<qint32>(kBlockRows, end - first);
            const double* v = program.EvaluateBlock(first, n);
            float* dst = column + qsizetype(first) * stride;
            double lo = kInfinity;
            double hi = -kInfinity;
            for (int k = 0; k < n; ++k) {
                const double w = limit(v[k]);
                dst[qsizetype(k) * stride] = float(w);
                lo = w < lo ? w : lo;
                hi = hi < w ? w : hi;
            }
            blockLow = std::min(blockLow, lo);
            blockHigh = std::max(blockHigh, hi);
        }
        ranges[std::size_t(2 * b)] = blockLow;
        ranges[std::size_t(2 * b + 1)] = blockHigh;
    });
    for (qint32 b = 0; b < blocks; ++b) {
        low = std::min(low, ranges[std::size_t(2 * b)]);
        high = std::max(high, ranges[std::size_t(2 * b + 1)]);
    }
}

}  // namespace zv::lmeq
