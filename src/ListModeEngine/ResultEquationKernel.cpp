#include "ListModeEngine/ResultEquationKernel.h"
#include "ListModeEngine/EquationNesting.h"
#include "Utilities/UpperCase.h"

#include <QtCore/QtEndian>

#include <bit>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

namespace zv::result {

namespace {

// --- Macros --------------------------------------------------------------------------------------

struct Macro
{
    // The name a use starts with; a use is the name, "(", arguments without "(" or ")" separated
    // by ";", and ")".
    const char* name;
    // The text of a use: %1, %2 and %3 stand for its arguments (empty where the use has fewer).
    const char* replacement;
};

// Expanded in this order: a replacement may use the macros that follow it, never itself or one
// before it (checked below), so every use is expanded in one pass over the text and expansions
// nest no deeper than the table is long.
constexpr Macro kMacros[] = {
    {"GEOMEAN", "FTTOL(%2,GSUM(%1;%2)/GSUM(%1))"},
    {"LINMEAN", "FTTOL(%2,GSUM(%1;%2)/GSUM(%1))"},
    {"CV", "(SD(%1;%2)/MEAN(%1;%2))"},
    {"SD", "FSQRT(VAR(%1;%2;%2))"},
    {"CC", "(VAR(%1;%2;%3)/FSQRT(VAR(%1;%2;%2)*VAR(%1;%3;%3)))"},
    {"VAR", "(GSUM(%1;%2;%3) - GSUM(%1)*MEAN(%1;%2)*MEAN(%1;%3))/(GSUM(%1)-1)"},
    {"GMEAN", "(GSUM(%1;%2)/GSUM(%1))"},
    {"MEAN", "(GSUM(%1;%2)/GSUM(%1))"},
    {"LINMEDIAN", "FTTOL(%2,GMED(%1;%2))"},
    {"LINMODE", "FTTOL(%2,GMOD(%1;%2))"},
    {"QCV", "(QSD(%1;%2)*1.481/(GQ3(%1;%2)+GQ1(%1;%2)))"},
    {"QSD", "(GQ3(%1;%2)-GQ1(%1;%2))"},
};

constexpr bool IsWordCharacter(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the replacement holds a use of the named macro: the name, not preceded by a word
// character, followed by "(".
constexpr bool Uses(const char* replacement, const char* name)
{
    const std::string_view text(replacement);
    const std::string_view use = name;
    for (std::size_t at = text.find(use); at != std::string_view::npos; at = text.find(use, at + 1)) {
        const bool bounded = at == 0 || !IsWordCharacter(char16_t(text[at - 1]));
        if (bounded && at + use.size() < text.size() && text[at + use.size()] == '(')
            return true;
    }
    return false;
}

constexpr bool UsesOnlyLaterMacros()
{
    for (std::size_t i = 0; i < std::size(kMacros); ++i)
        for (std::size_t j = 0; j <= i; ++j)
            if (Uses(kMacros[i].replacement, kMacros[j].name))
                return false;
    return true;
}
static_assert(UsesOnlyLaterMacros(), "a macro's replacement may use only the macros after it");

// The last character of what is written so far; a blank when nothing is.
char16_t LastCharacter(const QString& text)
{
    return text.isEmpty() ? u' ' : text.back().unicode();
}

// The first position at or after from where c stands, remembered so that a scan that only moves
// forward searches every character once; -1 when there is none.
class NextOf
{
public:
    NextOf(const QString& text, QChar c) : m_text(text), m_c(c) {}
    qsizetype From(qsizetype from)
    {
        if (m_at != -1 && m_at < from)
            m_at = m_text.indexOf(m_c, from);
        return m_at;
    }

private:
    const QString& m_text;
    QChar m_c;
    qsizetype m_at = -2;  // below every position: not searched yet
};

// Appends the replacement with the arguments in place of its placeholders; false as soon as out
// passes kMaxExpandedEquationLength.
bool AppendExpansion(QString& out, const Macro& macro, const QStringList& arguments)
{
    const std::string_view replacement(macro.replacement);
    std::size_t copied = 0;
    for (std::size_t i = 0; i + 1 < replacement.size(); ++i) {
        if (replacement[i] != '%' || replacement[i + 1] < '1' || replacement[i + 1] > '9')
            continue;
        out.append(QLatin1String(replacement.data() + copied, qsizetype(i - copied)));
        const qsizetype k = replacement[i + 1] - '1';
        if (k < arguments.size())
            out.append(arguments.at(k));
        if (out.size() > kMaxExpandedEquationLength)
            return false;
        copied = i + 2;
        ++i;
    }
    out.append(QLatin1String(replacement.data() + copied, qsizetype(replacement.size() - copied)));
    return out.size() <= kMaxExpandedEquationLength;
}

// Expands every use of the macro in text into out, in one scan: a use whose arguments hold a "("
// is not one (its own argument would run past the ")"), nor is a name inside a longer word.  The
// arguments stand in the expansion as they are written.  False when an expansion would make the
// text longer than kMaxExpandedEquationLength.
bool ExpandMacro(const QString& text, const Macro& macro, QString& out)
{
    const QString head = QLatin1String(macro.name) + QLatin1Char('(');
    out.clear();
    NextOf close(text, QLatin1Char(')'));
    NextOf open(text, QLatin1Char('('));
    qsizetype copied = 0;
    qsizetype at = text.indexOf(head);
    if (at < 0) {
        out = text;
        return true;
    }
    out.reserve(text.size());
    while (at >= 0) {
        const qsizetype argumentStart = at + head.size();
        const qsizetype end = close.From(argumentStart);
        // Without a ")" behind it no later name can be a use either.
        if (end < 0)
            break;
        const char16_t before = at == 0 ? u' ' : (at == copied ? LastCharacter(out) : text.at(at - 1).unicode());
        const qsizetype nested = open.From(argumentStart);
        if (IsWordCharacter(before) || end == argumentStart || (nested >= 0 && nested < end)) {
            at = text.indexOf(head, at + 1);
            continue;
        }
        out.append(QStringView(text).mid(copied, at - copied));
        const QStringList arguments = text.mid(argumentStart, end - argumentStart).split(QLatin1Char(';'));
        if (!AppendExpansion(out, macro, arguments))
            return false;
        copied = end + 1;
        at = text.indexOf(head, copied);
    }
    out.append(QStringView(text).mid(copied));
    return true;
}

// --- Compiler ------------------------------------------------------------------------------------

enum Token : int {
    tEnd = 0,
    tComma = 1,
    tPlus = 2,
    tMinus = 3,
    tTimes = 6,
    tDivide = 7,
    tOpen = 8,
    tClose = 9,
    tDigit = 10,
    tLess = 12,
    tGreater = 13,
    tEqual = 14,
    tQuote = 15,
    tAnd = 16,
    tOr = 17,
    tNot = 18,
    tFunction = 19,
    tSummation = 20,
    tParameter = 35,
    tOpenBracket = 36,
    tCloseBracket = 37,
};

struct Function
{
    const char* name;
    int unit;
};

constexpr Function kFunctions[] = {
    {"LOG", kLog},    {"L10", kLog10},       {"EXP", kExp},   {"E10", kExp10}, {"SQR", kSquare},
    {"SQRT", kSquareRoot}, {"CUB", kCube},   {"BND", kBound}, {"PWR", kPower}, {"CLUSTER", kCluster},
    {"TTOL", kToLinear}, {"LTOT", kToTransformed},
};

class Compiler
{
public:
    explicit Compiler(const QString& text) : m_text(text) {}

    void Run()
    {
        Next();
        if (m_token != tEnd) {
            Expression();
            if (m_token != tEnd)
                throw CResultEqError(CResultEqError::kIllegalCharacter, m_tokenStart + 1,
                                     QString(m_text.at(m_tokenStart)));
        }
        Emit(kEnd);
    }

    QString code;
    QString summations;

private:
    void Emit(int unit) { code.append(QChar(char16_t(unit))); }

    void EmitString(const QString& text)
    {
        if (text.size() > kMaxStringLength)
            throw CResultEqError(CResultEqError::kIllegalRange, m_pos);
        Emit(kString);
        Emit(int(text.size()));
        code.append(text);
    }

    void Next()
    {
        const qsizetype size = m_text.size();
        while (m_pos < size && m_text.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
        m_tokenStart = int(m_pos);
        if (m_pos >= size) {
            m_token = tEnd;
            return;
        }
        const QChar c = m_text.at(m_pos++);
        switch (c.unicode()) {
        case ',': m_token = tComma; return;
        case '+': m_token = tPlus; return;
        case '-': m_token = tMinus; return;
        case '*': m_token = tTimes; return;
        case '/': m_token = tDivide; return;
        case '(': m_token = tOpen; return;
        case ')': m_token = tClose; return;
        case '<': m_token = tLess; return;
        case '>': m_token = tGreater; return;
        case '=': m_token = tEqual; return;
        case '"': m_token = tQuote; return;
        case '&':
        case '^': m_token = tAnd; return;
        case '|': m_token = tOr; return;
        case '!': m_token = tNot; return;
        case 'F': m_token = tFunction; return;
        case 'G': m_token = tSummation; return;
        case 'P': m_token = tParameter; return;
        case '[': m_token = tOpenBracket; return;
        case ']': m_token = tCloseBracket; return;
        default:
            if (c.unicode() >= '0' && c.unicode() <= '9') {
                m_token = tDigit;
                return;
            }
            throw CResultEqError(CResultEqError::kIllegalCharacter, int(m_pos), QString(c));
        }
    }

    static int OperatorUnit(int token)
    {
        switch (token) {
        case tPlus: return kAdd;
        case tMinus: return kSubtract;
        case tLess: return kLess;
        case tGreater: return kGreater;
        case tEqual: return kEqual;
        case tAnd: return kAnd;
        case tOr: return kOr;
        default: return -1;
        }
    }

    void Expression()
    {
        bool negate = false;
        if (m_token == tPlus) {
            Next();
        } else if (m_token == tMinus) {
            negate = true;
            Next();
        }
        Term();
        if (negate)
            Emit(kNegate);
        for (int unit = OperatorUnit(m_token); unit >= 0; unit = OperatorUnit(m_token)) {
            Next();
            Term();
            Emit(unit);
        }
    }

    void Term()
    {
        Factor();
        while (m_token == tTimes || m_token == tDivide) {
            const int unit = m_token == tTimes ? kMultiply : kDivide;
            Next();
            Factor();
            Emit(unit);
        }
    }

    void Factor()
    {
        // Only a factor that holds another one nests; the operand at the bottom does not.
        const EquationNesting level(m_depth);
        if (level.TooDeep() && (m_token == tOpen || m_token == tNot || m_token == tFunction))
            throw CResultEqError(CResultEqError::kNestedTooDeeply, int(m_pos));
        switch (m_token) {
        case tOpen:
            Next();
            Expression();
            ExpectClose();
            return;
        case tDigit: Number(); return;
        case tNot:
            Next();
            Factor();
            Emit(kNot);
            return;
        case tFunction: FunctionCall(); return;
        case tSummation: Summation(); return;
        case tOpenBracket: InformationUnit(); return;
        case tQuote: Quoted(); return;
        default: throw CResultEqError(CResultEqError::kIllegalFactor, int(m_pos));
        }
    }

    void ExpectClose()
    {
        if (m_token != tClose)
            throw CResultEqError(CResultEqError::kNoRightParenthesis, int(m_pos));
        Next();
    }

    void ExpectComma()
    {
        if (m_token != tComma)
            throw CResultEqError(CResultEqError::kMissingArgument, int(m_pos));
        Next();
    }

    void Number()
    {
        const qsizetype size = m_text.size();
        qsizetype end = m_tokenStart;
        while (end < size) {
            const QChar c = m_text.at(end);
            const bool exponentSign = (c == QLatin1Char('+') || c == QLatin1Char('-')) && end > m_tokenStart &&
                                      (m_text.at(end - 1) == QLatin1Char('E') || m_text.at(end - 1) == QLatin1Char('e'));
            if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('E') || c == QLatin1Char('e') ||
                  exponentSign))
                break;
            ++end;
        }
        bool ok = false;
        double value = m_text.mid(m_tokenStart, end - m_tokenStart).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            value = 0;
        Emit(kNumber);
        const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
        unsigned char bytes[8];
        std::memcpy(bytes, &bits, 8);
        for (unsigned char byte : bytes)
            Emit(byte);
        m_pos = end;
        Next();
    }

    void FunctionCall()
    {
        const qsizetype nameStart = m_pos;
        const qsizetype open = m_text.indexOf(QLatin1Char('('), nameStart);
        const QString name = open < 0 ? m_text.mid(nameStart) : m_text.mid(nameStart, open - nameStart);
        int unit = -1;
        for (const Function& function : kFunctions)
            if (name == QLatin1String(function.name))
                unit = function.unit;
        if (unit < 0)
            throw CResultEqError(CResultEqError::kIllegalFunction, int(nameStart), QStringLiteral("F") + name);
        m_pos = nameStart + name.size();
        Next();
        if (m_token != tOpen)
            throw CResultEqError(CResultEqError::kNoLeftParenthesis, int(m_pos));
        Next();
        if (unit == kPower) {
            Expression();
            ExpectComma();
            Expression();
        } else if (unit == kBound) {
            Expression();
            ExpectComma();
            Expression();
            ExpectComma();
            Expression();
        } else if (unit == kToLinear || unit == kToTransformed) {
            if (m_token != tParameter)
                throw CResultEqError(CResultEqError::kIllegalTransformParameter, int(m_pos));
            Next();
            if (m_token != tDigit)
                throw CResultEqError(CResultEqError::kNoTransformNumber, int(m_pos));
            qsizetype end = m_tokenStart;
            qint64 n = 0;
            while (end < m_text.size() && m_text.at(end).isDigit()) {
                n = std::min<qint64>(n * 10 + m_text.at(end).digitValue(), 1000000);
                ++end;
            }
            m_pos = end;
            Next();
            ExpectComma();
            Expression();
            if (n < 1 || n > 256)
                throw CResultEqError(CResultEqError::kIllegalRange, int(m_pos));
            Emit(kIndex);
            Emit(int(n - 1));
        } else {
            Expression();
        }
        ExpectClose();
        Emit(unit);
    }

    void Summation()
    {
        const qsizetype close = m_text.indexOf(QLatin1Char(')'), m_pos);
        if (close < 0)
            throw CResultEqError(CResultEqError::kNoRightParenthesis, int(m_pos));
        QString text = m_text.mid(m_tokenStart, close - m_tokenStart + 1);
        text.remove(QLatin1Char(' '));
        Emit(kSummation);
        EmitString(text);
        summations += text + QLatin1Char('\t');
        m_pos = close + 1;
        Next();
    }

    void InformationUnit()
    {
        const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
        if (close < 0)
            throw CResultEqError(CResultEqError::kNoRightBracket, int(m_pos));
        Emit(kInfoUnit);
        EmitString(m_text.mid(m_pos, close - m_pos));
        m_pos = close + 1;
        Next();
    }

    void Quoted()
    {
        Emit(kStringCode);
        qsizetype first = m_pos;
        while (first < m_text.size() && m_text.at(first) == QLatin1Char(' '))
            ++first;
        if (first < m_text.size() && m_text.at(first) == QLatin1Char('[')) {
            m_pos = first + 1;
            InformationUnit();
            if (m_token != tQuote)
                throw CResultEqError(CResultEqError::kNoRightQuote, int(m_pos) - 1);
            Next();
            return;
        }
        const qsizetype close = m_text.indexOf(QLatin1Char('"'), m_pos);
        if (close < 0)
            throw CResultEqError(CResultEqError::kNoRightQuote, int(m_pos));
        EmitString(m_text.mid(m_pos, close - m_pos));
        m_pos = close + 1;
        Next();
    }

    const QString& m_text;
    qsizetype m_pos = 0;
    int m_tokenStart = 0;
    int m_token = tEnd;
    int m_depth = 0;
};

// --- Evaluator -----------------------------------------------------------------------------------

int UnitAt(const QString& code, qsizetype i)
{
    return int(code.at(i).unicode());
}

// The extent of a string operand at i (unit 22); false when it does not fit the code.
bool StringOperand(const QString& code, qsizetype i, QString* text, qsizetype& next)
{
    const qsizetype size = code.size();
    if (i + 1 >= size || UnitAt(code, i) != kString || UnitAt(code, i + 1) > kMaxStringLength)
        return false;
    const qsizetype length = UnitAt(code, i + 1);
    if (i + 2 + length > size)
        return false;
    if (text)
        *text = code.mid(i + 2, length);
    next = i + 2 + length;
    return true;
}

double Clamp(double x, double low, double high)
{
    return x < low ? low : (x > high ? high : x);
}

quint64 ToIdentifier(double x)
{
    if (!(x >= 0))
        return 0;
    if (x >= 18446744073709551615.0)
        return ~quint64(0);
    return quint64(x);
}

struct Entry
{
    double value = 0;
    bool isString = false;
    QString text;
};

}  // namespace

bool ExpandMacros(const QString& upperText, QString& expanded, CResultEqError& error)
{
    QString text = upperText;
    QString next;
    for (const Macro& macro : kMacros) {
        if (!ExpandMacro(text, macro, next)) {
            error = CResultEqError(CResultEqError::kExpansionTooLong, 0);
            return false;
        }
        text.swap(next);
    }
    expanded = text;
    return true;
}

bool CompileResultEquation(const QString& text, QString& code, QString& summations, CResultEqError& error,
                           QString* expanded)
{
    const QString upper = zv::UpperCase(text);
    QString source;
    if (!ExpandMacros(upper, source, error)) {
        if (expanded)
            *expanded = upper;
        return false;
    }
    if (expanded)
        *expanded = source;
    Compiler compiler(source);
    try {
        compiler.Run();
    } catch (const CResultEqError& raised) {
        error = raised;
        return false;
    }
    code = compiler.code;
    summations = compiler.summations;
    return true;
}

qint64 StringCode(const QString& text)
{
    const QString upper = zv::UpperCase(text);
    qint64 sum = 0;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        qint64 c = upper.at(i).unicode();
        if (c > 255)
            c = 0;
        else if (c > 127)
            c -= 256;
        sum += c - 32 + 48 * qint64(i);
        if (sum > 2147483599)
            break;
    }
    return sum;
}

bool IsValidResultCode(const QString& code)
{
    const qsizetype size = code.size();
    qsizetype depth = 0;
    qsizetype i = 0;
    while (i < size) {
        const int unit = UnitAt(code, i);
        switch (unit) {
        case kEnd: return i == size - 1 && depth <= 1;
        case kAdd:
        case kSubtract:
        case kMultiply:
        case kDivide:
        case kLess:
        case kGreater:
        case kEqual:
        case kAnd:
        case kOr:
        case kPower:
        case kToLinear:
        case kToTransformed:
            if (depth < 2)
                return false;
            --depth;
            ++i;
            break;
        case kBound:
            if (depth < 3)
                return false;
            depth -= 2;
            ++i;
            break;
        case kNegate:
        case kNot:
        case kLog:
        case kLog10:
        case kExp:
        case kExp10:
        case kSquare:
        case kSquareRoot:
        case kCube:
        case kCluster:
            if (depth < 1)
                return false;
            ++i;
            break;
        case kNumber:
            if (i + 8 >= size)
                return false;
            for (qsizetype k = 1; k <= 8; ++k)
                if (UnitAt(code, i + k) > 255)
                    return false;
            ++depth;
            i += 9;
            break;
        case kIndex:
            if (i + 1 >= size || UnitAt(code, i + 1) > 255)
                return false;
            ++depth;
            i += 2;
            break;
        case kStringCode:
            ++i;
            if (i < size && UnitAt(code, i) == kInfoUnit)
                ++i;
            if (!StringOperand(code, i, nullptr, i))
                return false;
            ++depth;
            break;
        case kSummation:
        case kInfoUnit:
            if (!StringOperand(code, i + 1, nullptr, i))
                return false;
            ++depth;
            break;
        default: return false;
        }
    }
    return false;
}

bool EvaluateResultCode(const QString& code, ResultOperands& operands, double& value, bool& complete,
                        CResultEqError& error)
{
    complete = true;
    value = 0;
    if (code.isEmpty())
        return true;
    if (!IsValidResultCode(code)) {
        error = CResultEqError(CResultEqError::kIllegalCode, 0);
        return false;
    }
    std::vector<Entry> stack;
    stack.reserve(16);
    const auto pop = [&stack]() {
        Entry top = std::move(stack.back());
        stack.pop_back();
        return top;
    };
    const auto push = [&stack](double x) { stack.push_back(Entry{x, false, QString()}); };
    const auto binary = [&](auto op) {
        const double b = pop().value;
        double& a = stack.back().value;
        a = op(a, b);
        stack.back().isString = false;
    };
    const auto unary = [&](auto op) {
        stack.back().value = op(stack.back().value);
        stack.back().isString = false;
    };

    qsizetype i = 0;
    for (;;) {
        const int unit = UnitAt(code, i);
        switch (unit) {
        case kEnd: value = stack.empty() ? 0 : stack.back().value; return true;
        case kAdd: binary([](double a, double b) { return a + b; }); ++i; break;
        case kSubtract: binary([](double a, double b) { return a - b; }); ++i; break;
        case kMultiply: binary([](double a, double b) { return a * b; }); ++i; break;
        case kDivide: binary([](double a, double b) { return b == 0 ? 0.0 : a / b; }); ++i; break;
        case kLess: binary([](double a, double b) { return a < b ? 1.0 : 0.0; }); ++i; break;
        case kGreater: binary([](double a, double b) { return a > b ? 1.0 : 0.0; }); ++i; break;
        case kEqual: {
            const Entry b = pop();
            Entry& a = stack.back();
            if (a.isString && b.isString)
                a.value = zv::UpperCase(a.text) == zv::UpperCase(b.text) ? 1.0 : 0.0;
            else
                a.value = a.value == b.value ? 1.0 : 0.0;
            a.isString = false;
            ++i;
            break;
        }
        case kAnd: binary([](double a, double b) { return a != 0 && b != 0 ? 1.0 : 0.0; }); ++i; break;
        case kOr: binary([](double a, double b) { return a != 0 || b != 0 ? 1.0 : 0.0; }); ++i; break;
        case kNot: unary([](double a) { return a == 0 ? 1.0 : 0.0; }); ++i; break;
        case kNegate: unary([](double a) { return -a; }); ++i; break;
        case kNumber: {
            unsigned char bytes[8];
            for (int k = 0; k < 8; ++k)
                bytes[k] = static_cast<unsigned char>(UnitAt(code, i + 1 + k));
            quint64 bits = 0;
            std::memcpy(&bits, bytes, 8);
            push(std::bit_cast<double>(qFromLittleEndian(bits)));
            i += 9;
            break;
        }
        case kIndex:
            push(UnitAt(code, i + 1));
            i += 2;
            break;
        case kStringCode: {
            ++i;
            QString text;
            if (UnitAt(code, i) == kInfoUnit) {
                QString name;
                StringOperand(code, i + 1, &name, i);
                text = operands.HasInformation() ? operands.UnitText(name) : QString();
            } else {
                StringOperand(code, i, &text, i);
            }
            stack.push_back(Entry{double(StringCode(text)), true, text});
            break;
        }
        case kSummation: {
            QString text;
            StringOperand(code, i + 1, &text, i);
            push(operands.SummationValue(text));
            break;
        }
        case kInfoUnit: {
            QString name;
            StringOperand(code, i + 1, &name, i);
            double number = 0;
            if (operands.HasInformation()) {
                bool set = false;
                if (operands.UnitNumber(name, number, set)) {
                    complete = set;
                } else {
                    number = 0;
                    complete = false;
                }
            }
            push(number);
            break;
        }
        case kLog: unary([](double x) { return x > 0 ? std::log(x) : 0.0; }); ++i; break;
        case kLog10: unary([](double x) { return x > 0 ? std::log10(x) : 0.0; }); ++i; break;
        case kExp: unary([](double x) { return std::exp(Clamp(x, -1021, 1024)); }); ++i; break;
        case kExp10: unary([](double x) { return std::pow(10.0, Clamp(x, -307, 308)); }); ++i; break;
        case kSquare: unary([](double x) { return x * x; }); ++i; break;
        case kSquareRoot: unary([](double x) { return x < DBL_MIN ? 0.0 : std::sqrt(x); }); ++i; break;
        case kCube: unary([](double x) { return x * x * x; }); ++i; break;
        case kBound: {
            const double high = pop().value;
            const double low = pop().value;
            unary([low, high](double x) { return x < low ? low : (x > high ? high : x); });
            ++i;
            break;
        }
        case kPower: binary([](double x, double y) { return std::pow(x, Clamp(y, -307, 308)); }); ++i; break;
        case kCluster: {
            const quint64 identifier = ToIdentifier(stack.back().value);
            unary([&](double) { return operands.ClusterCount(identifier); });
            ++i;
            break;
        }
        case kToLinear:
        case kToTransformed: {
            const int index = int(pop().value);
            double x = stack.back().value;
            if (!operands.MapParameter(index, unit == kToLinear, x))
                x = 0;
            unary([x](double) { return x; });
            ++i;
            break;
        }
        default:
            // The checker accepts no other unit.
            error = CResultEqError(CResultEqError::kIllegalCode, int(i));
            value = 0;
            return false;
        }
    }
}

}  // namespace zv::result
