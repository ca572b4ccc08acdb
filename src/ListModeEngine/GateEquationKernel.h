#pragma once
// The gate equation language as plain functions: a compiler from equation text to postfix code
// and an evaluator of that code over the bit columns of a packet.
//
// Code: one unit (0 .. 255) per character of a string, ending with 0.  1 = OR, 2 = AND, 3 = NOT
// (each on the top of an integer stack), 4 and 5 = a region or gate reference followed by a 16-bit
// column number n (low byte first) that pushes bit n - 1 of the row.  The compiler resolves the
// names "R<k>" and "G<k>" to column positions through a callback once, at compile time.
//
// The evaluator runs 64 rows at a time on bit words: each reference gathers the column's bits of
// 64 rows into one word and the operators combine words, so a row costs a few word operations
// whatever the equation.  EvaluateGates runs all gates of a packet together (see there).  An error (an operand beyond the group's columns, an unknown unit) does
// not depend on the row, so it is met at the first row; it is reported with that row, as a row by
// row evaluation would.  A reference into a group without any column pushes 0.

#include "ListModeEngine/CGateEqError.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace zv::gate {

// Code units.
enum Unit : int { kEnd = 0, kOr = 1, kAnd = 2, kNot = 3, kRegion = 4, kGate = 5 };
inline constexpr int kMaxStateNumber = 32767;

// The operand of "R<number>" (gate false) or "G<number>" (gate true): the position (from 1) of
// the column of that name, or the number itself when there is none.
using OperandResolver = std::function<int(bool gate, int number)>;

// Compiles text; on success code holds the postfix units ending with 0 and the result is true.
// gateLimit is the highest gate number the equation may use.  Text after a complete expression is
// an error (1) at the surplus character.  On failure code is unchanged and error says why.
bool CompileGateEquation(const QString& text, int gateLimit, const OperandResolver& resolve, QString& code,
                         CGateEqError& error);

// A bit group of the packet as a row-0 address and a stride in bytes; columns 0 means none.
struct BitColumns
{
    const quint8* row0 = nullptr;
    qsizetype stride = 0;
    int columns = 0;
};

// Decoded code, checked once per packet.
class GateProgram
{
public:
    // Takes the code units (characters above U+00FF become an unknown unit).
    explicit GateProgram(const QString& code = QString());

    // Evaluates rows [0, rows) and writes the result into bit `column` of the output rows (which
    // may be a group the references read, as long as the equation does not read that column).
    // Returns 0, or the error code with the first failing row in errorRow; rows from errorRow on
    // are left unwritten.
    int EvaluateRows(const BitColumns& regions, const BitColumns& gates, int rows, quint8* out0, qsizetype outStride,
                     int column, int& errorRow, QString* detail = nullptr) const;
    // The value of one row (errorCode 0 on success).
    bool EvaluateRow(const BitColumns& regions, const BitColumns& gates, int row, int& errorCode) const;
    // The error the code meets with these groups (0: none).  No error depends on the row, so a
    // program that passes here evaluates every row.
    int Check(const BitColumns& regions, const BitColumns& gates, QString* detail = nullptr) const;
    // One step of a program that passed Check, for evaluation over whole blocks of rows: an
    // operator (kOr, kAnd, kNot) or a reference (kRegion, kGate) to a column (from 0).
    struct Step
    {
        quint8 unit = kEnd;
        int column = 0;
    };
    // The steps up to the end unit, in postfix order.
    std::vector<Step> Steps() const;

private:
    int Run(const BitColumns& regions, const BitColumns& gates, int firstRow, int count, quint64& result,
            QString* detail) const;

    std::vector<quint8> m_units;
    mutable std::vector<quint64> m_stack;
};

// One gate of EvaluateGates: evaluated by its program (which passed Check), passing every row, or
// kept as stored.
struct GateTask
{
    enum Mode { kEvaluate, kAllPass, kKeep };
    Mode mode = kKeep;
    const GateProgram* program = nullptr;
};

// How EvaluateGates moves bits between the rows' bytes and its bit vectors.
enum class GateKernel { kBest, kPortable, kSse2, kAvx2 };
// Whether this processor runs the AVX2 kernel (kBest then takes it; else SSE2 where there is
// SSE2, else the portable one).
bool GateKernelHasAvx2();

// Evaluates the gates of a packet together: task j writes bit column j of the gate group (gates,
// which is also what G references read), the rows [0, rows).  A gate reads the region columns
// and the gate columns before it: those evaluated here as just computed, the kept ones as stored.
// Each row's bits are those that EvaluateRows gives gate after gate, whatever the kernel.
//
// When the region columns the gates read all lie in one byte of the region rows, no gate reads a
// gate column as stored (only gates computed before it in this call), every computed gate lies in
// one byte of the gate rows and the two groups do not share memory, a row's computed bits are a
// function of that one region byte: a table of its values is made once per call and the rows are
// gone through once, each row's region byte read and its gate byte rewritten (AVX2: 32 rows at a
// time by byte shuffles; the other kernels a row at a time).
//
// Otherwise the rows go in blocks of a few thousand: every column a gate reads is gathered once
// per block into a bit vector, each gate's steps combine whole vectors, and the computed columns
// are written back into the rows at the end of the block.  A kernel not available here (kAvx2 on
// a processor without it) falls back to the best one there is.
void EvaluateGates(const BitColumns& regions, const BitColumns& gates, quint8* out0, qsizetype outStride, int rows,
                   const std::vector<GateTask>& tasks, GateKernel kernel = GateKernel::kBest);

}  // namespace zv::gate
