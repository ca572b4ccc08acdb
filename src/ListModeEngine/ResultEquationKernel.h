#pragma once
// The result equation language as plain functions: macro expansion, a compiler from equation
// text to postfix code, a checker of stored code and an evaluator of that code.
//
// Code: one character per unit, ending with the unit 0.  Operation units and one-unit operands
// are 0 .. 255; the characters of a string operand (unit 22, a length unit, then the characters)
// are kept as written.  Numbers are the unit 10 followed by the eight bytes of a double, least
// significant first.  Summations (20), information units (21), string codes (15), transformed
// parameter look-ups (33, 34) and cluster counts (32) are answered by the caller through
// ResultOperands, so the language knows nothing of engines or information objects.
//
// The compiler upper-cases the text, expands the macros (MEAN, SD, VAR, ... into summations and
// functions) and parses a whole expression: text after the expression is an illegal character,
// and a sign right after the E of a number belongs to the number.  A string operand longer than
// 255 characters does not fit its length unit and is an illegal range.
//
// The evaluator runs only code that the checker accepts (every unit known, every operand inside
// the code, the stack never short, exactly one final 0), so neither the code nor the stack is
// ever read out of bounds, whatever a document stored.  "=" of two string operands compares
// their upper-cased texts; every other use of a string operand uses its string code.

#include "ListModeEngine/CResultEqError.h"

#include <QtCore/QString>

namespace zv::result {

// Code units.
enum Unit : int {
    kEnd = 0,
    kAdd = 2,
    kNegate = 4,
    kSubtract = 5,
    kMultiply = 6,
    kDivide = 7,
    kNumber = 10,
    kIndex = 11,
    kLess = 12,
    kGreater = 13,
    kEqual = 14,
    kStringCode = 15,
    kAnd = 16,
    kOr = 17,
    kNot = 18,
    kSummation = 20,
    kInfoUnit = 21,
    kString = 22,
    kLog = 23,
    kLog10 = 24,
    kExp = 25,
    kExp10 = 26,
    kSquare = 27,
    kSquareRoot = 28,
    kCube = 29,
    kBound = 30,
    kPower = 31,
    kCluster = 32,
    kToLinear = 33,
    kToTransformed = 34,
};

// The longest string operand.
inline constexpr int kMaxStringLength = 255;

// The longest text macro expansion makes.  A use expands into several times its own length (a
// CC repeats its first argument 21 times), so a long text of uses would otherwise grow without
// bound; no equation anyone writes comes near this, and the compiler reads it in milliseconds.
// A text that is already longer is left as it is for the compiler when it holds no use.
inline constexpr qsizetype kMaxExpandedEquationLength = qsizetype(1) << 20;

// Expands the macros, in their fixed order, in an upper-cased text: one scan of the text per
// macro, so the time is that of the text and its expansion.  False, with error
// kExpansionTooLong at position 0, when an expansion would make the text longer than
// kMaxExpandedEquationLength; expanded is then unchanged.
bool ExpandMacros(const QString& upperText, QString& expanded, CResultEqError& error);

// Compiles text.  On success code holds the units, summations the summation texts met (each
// followed by a tab) and the result is true; on failure both are unchanged and error says why.
// expanded, when given, receives the upper-cased, expanded text to which the error position
// refers (also on success), or the upper-cased text itself when its expansion is too long.
bool CompileResultEquation(const QString& text, QString& code, QString& summations, CResultEqError& error,
                           QString* expanded = nullptr);

// The string code of a text: over its upper-cased characters c(i), the sum of c(i) - 32 + 48 * i
// (Latin-1 above 127 counts as its value - 256, a character above U+00FF as 0), ending with the
// first partial sum above 2147483599.
qint64 StringCode(const QString& text);

// Whether code can be run: see the header comment.
bool IsValidResultCode(const QString& code);

// What the evaluator asks of its caller.
class ResultOperands
{
public:
    virtual ~ResultOperands() = default;
    // The value of the summation of that text; 0 when the run has none.
    virtual double SummationValue(const QString& text) = 0;
    // Whether an information object is there at all.
    virtual bool HasInformation() = 0;
    // The unit's value as a number and whether it was set; false when there is no such unit.
    virtual bool UnitNumber(const QString& name, double& value, bool& set) = 0;
    // The unit's value as text; empty when there is no such unit.
    virtual QString UnitText(const QString& name) = 0;
    // Maps x through the display transform of transformed parameter index (0-based): back to
    // quantitation units (toLinear) or onto the transformed scale.  False when there is no such
    // parameter.
    virtual bool MapParameter(int index, bool toLinear, double& x) = 0;
    // The count of the cluster identifier's entry.
    virtual double ClusterCount(quint64 identifier) = 0;
};

// Operands of a context without a run: no summations, no information, no parameters.
class NoResultOperands : public ResultOperands
{
public:
    double SummationValue(const QString&) override { return 0; }
    bool HasInformation() override { return false; }
    bool UnitNumber(const QString&, double&, bool&) override { return false; }
    QString UnitText(const QString&) override { return QString(); }
    bool MapParameter(int, bool, double&) override { return false; }
    double ClusterCount(quint64) override { return 0; }
};

// Evaluates code.  complete is set true first and follows the information units met.  False, with
// error 5 and value 0, when the code cannot be run.
bool EvaluateResultCode(const QString& code, ResultOperands& operands, double& value, bool& complete,
                        CResultEqError& error);

}  // namespace zv::result
