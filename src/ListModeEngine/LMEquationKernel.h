#pragma once
// The list-mode equation language as plain code: a compiler from equation text to postfix code,
// a checker of stored codes and an evaluator over the row tables of a packet.
//
// Code: one unit (0 .. 255) per character of a string, ending with the unit 0.  2 add, 4 negate,
// 5 subtract, 6 multiply, 7 divide (0 when dividing by 0), 10 and 8 bytes a double (least
// significant byte first), 12 .. 19 and one unit n a reference (L, X, C, P, Z, R, G, I; index n
// from 1), 11 and a count followed by 31 the COM function, 21 .. 41 the other functions.
//
// A code is checked once when loaded (known units, operands inside the code, no stack underflow,
// COM counts in front of COM, one final 0), so the evaluator never reads outside its code or
// its stack; a code that fails the check evaluates with error 13.  Binding to a packet resolves
// every reference to a row-0 address and a stride once per pass; an index beyond its group
// depends on the code alone, so binding finds it, in code order, and every row fails alike.
//
// Evaluation runs over blocks of up to kBlockRows rows with one value array per stack slot, so
// each unit is dispatched once per block and its loop walks the rows; EvaluateRow gives the same
// value for one row.  A code with more than one random unit (TIM, RND) is run row by row inside
// a block, so that its draws keep the order of a row-by-row evaluation.  Draws come from the
// process-wide generator (CNRPlus).  A COM whose arguments are all plain references is summed
// in the block evaluator from one look-up per distinct byte its references read.

#include "ListModeEngine/CEqError.h"

#include <QtCore/QString>

#include <vector>

namespace zv::lmeq {

enum Unit : quint8 {
    kEnd = 0,
    kAdd = 2,
    kNegate = 4,
    kSubtract = 5,
    kMultiply = 6,
    kDivide = 7,
    kNumber = 10,
    kCount = 11,
    kLinear = 12,
    kCalculatedLinear = 13,
    kCompensated = 14,
    kTransformed = 15,
    kCalculated = 16,
    kRegion = 17,
    kGate = 18,
    kClusterID = 19,
    kLog = 21,
    kL10 = 22,
    kExp = 23,
    kE10 = 24,
    kSqr = 25,
    kCub = 26,
    kV2S = 27,
    kTim = 29,
    kRnd = 30,
    kCom = 31,
    kBnd = 32,
    kPwr = 33,
    kSin = 34,
    kCos = 35,
    kTan = 36,
    kCtn = 37,
    kAsn = 38,
    kAcs = 39,
    kAtn = 40,
    kAcn = 41,
};

inline constexpr int kBlockRows = 256;
inline constexpr int kMaxComArguments = 32;

// The reference letters, in unit order (unit = kLinear + letter).
enum Letter : int { kL = 0, kX, kC, kP, kZ, kR, kG, kI, kLetterCount };

// Compiles text.  allGroups admits C, P, Z, R, G, I and COM; without it only L, X, numbers and
// the other functions.  On success code holds the units, the final 0 included, and the result is
// true; on failure code is unchanged and error tells the code, position and detail.  Text after
// the first complete expression is error 0 at the first surplus character; a number that is not
// a valid decimal (1.2.3) is error 2.
bool Compile(const QString& text, bool allGroups, QString& code, CEqError& error);

// Where the references of one packet read, filled once per pass.  For letter k: row r of the
// group starts at row0 + r * stride; valid is the highest index the letter may use (0: none);
// offset is the first column of the letter (Z reads behind the compensated columns); rows the
// readable rows.  Float columns for L, X, C, P, Z, bits for R and G, 64-bit unsigned for I.
struct Sources
{
    struct Group
    {
        const quint8* row0 = nullptr;
        qsizetype stride = 0;
        int valid = 0;
        int offset = 0;
        int rows = 0;
    };
    Group group[kLetterCount];
    int usedRows = 0;  // the packet's UsedNumberOfRows (TIM)
};

// Error values of the evaluator besides the CEqError codes.
inline constexpr int kNoError = -1;
inline constexpr int kOtherFailure = -2;  // a row outside the bound rows: no message

class Program
{
public:
    Program() = default;

    // Decodes and checks a code (characters above U+00FF are unknown units); false when the
    // code is not well formed, and the program then evaluates with error 13.
    bool Load(const QString& code);
    bool IsValid() const { return m_valid; }
    // Only the end unit (an empty equation).
    bool IsEmpty() const { return m_valid && m_ops.size() == 1; }
    int RandomUnits() const { return m_randomUnits; }
    // Whether the code reads the letter.
    bool Reads(Letter letter) const { return (m_letters >> letter) & 1u; }
    int StackDepth() const { return m_maxDepth; }

    // Resolves the references; kNoError, or the first index error (3 .. 10) in code order with
    // the zero-based index in detail.  The error stays until the next Bind.
    int Bind(const Sources& sources, QString* detail = nullptr);
    int BindError() const { return m_bindError; }
    const QString& BindDetail() const { return m_bindDetail; }
    // Rows every reference can read (a large number without references).
    int ReadableRows() const { return m_readableRows; }

    // The value of one row; error kNoError, an index error of the binding, 13 for a bad code, or
    // kOtherFailure for a row outside the readable rows (then the value is 0).
    double EvaluateRow(int row, int& error) const;
    // The values of rows [first, first + count), count at most kBlockRows, inside the readable
    // rows; valid until the next call.  Only for a bound program without error.
    const double* EvaluateBlock(int first, int count);

private:
    struct Op
    {
        quint8 unit = kEnd;
        quint8 arg = 0;  // reference index n, or the COM count
        double value = 0;  // number
        const quint8* address = nullptr;  // bound: row 0 of the column (byte of the bit)
        qsizetype stride = 0;
        quint8 bit = 0;
    };

    std::vector<Op> m_ops;
    // At the first of n region or gate references that feed a COM of n arguments (n at most
    // 32): n, so the block evaluator gathers the bits straight into the sum; 0 elsewhere.
    std::vector<int> m_fusedCom;
    // Per fused COM, made when binding: one lane per distinct byte its references read, with the
    // sum that every value of that byte adds (so a row costs one load and one look-up per lane).
    struct Lane
    {
        const quint8* address = nullptr;
        qsizetype stride = 0;
        quint32 sum[256] = {};
    };
    std::vector<std::vector<Lane>> m_comLanes;
    std::vector<quint32> m_bits;
    bool m_valid = false;
    int m_maxDepth = 0;
    int m_randomUnits = 0;
    quint32 m_letters = 0;
    int m_bindError = kOtherFailure;
    QString m_bindDetail;
    int m_readableRows = 0;
    int m_usedRows = 0;
    mutable std::vector<double> m_stack;
    std::vector<double> m_block;
    std::vector<double> m_result;
};

}  // namespace zv::lmeq
