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
// whatever the equation.  An error (an operand beyond the group's columns, an unknown unit) does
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
    // The result word of a program that passed Check; operand(gate, column) answers the word of
    // a referenced column (from 0), and a reference into a group without columns pushes 0.
    template <class Operand>
    quint64 RunChecked(const BitColumns& regions, const BitColumns& gates, Operand&& operand) const;

private:
    int Run(const BitColumns& regions, const BitColumns& gates, int firstRow, int count, quint64& result,
            QString* detail) const;

    std::vector<quint8> m_units;
    mutable std::vector<quint64> m_stack;
};

template <class Operand>
quint64 GateProgram::RunChecked(const BitColumns& regions, const BitColumns& gates, Operand&& operand) const
{
    m_stack.clear();
    const size_t size = m_units.size();
    for (size_t pc = 0; pc < size;) {
        const quint8 unit = m_units[pc++];
        switch (unit) {
        case kEnd: return m_stack.empty() ? 0 : m_stack.back();
        case kOr: {
            const quint64 b = m_stack.back();
            m_stack.pop_back();
            m_stack.back() |= b;
            break;
        }
        case kAnd: {
            const quint64 b = m_stack.back();
            m_stack.pop_back();
            m_stack.back() &= b;
            break;
        }
        case kNot: m_stack.back() = ~m_stack.back(); break;
        default: {
            const int n = int(m_units[pc]) | (int(m_units[pc + 1]) << 8);
            pc += 2;
            const BitColumns& group = unit == kRegion ? regions : gates;
            m_stack.push_back(group.columns == 0 || !group.row0 ? 0 : operand(unit == kGate, n - 1));
            break;
        }
        }
    }
    return m_stack.empty() ? 0 : m_stack.back();
}

// One gate of EvaluateGates: evaluated by its program (which passed Check), passing every row, or
// kept as stored.
struct GateTask
{
    enum Mode { kEvaluate, kAllPass, kKeep };
    Mode mode = kKeep;
    const GateProgram* program = nullptr;
};

// Evaluates the gates of a packet together, 64 rows at a time: task j writes bit column j of the
// gate group (gates, which is also what G references read), the rows [0, rows).  A gate reads the
// region columns and the gate columns before it: those evaluated here as just computed, the kept
// ones as stored.  Each row's bits are those that EvaluateRows gives gate after gate; every
// column is read and written a byte (eight columns) at a time.
void EvaluateGates(const BitColumns& regions, const BitColumns& gates, quint8* out0, qsizetype outStride, int rows,
                   const std::vector<GateTask>& tasks);

}  // namespace zv::gate
