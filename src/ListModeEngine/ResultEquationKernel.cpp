#include "ListModeEngine/ResultEquationKernel.h"
#include "ListModeEngine/EquationNesting.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>

#include <bit>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace zv::result {

namespace {

// --- Macros --------------------------------------------------------------------------------------

struct Macro
{
    const char* definition;
    const char* replacement;
};

// Expanded in this order: a replacement may use the macros that follow it.
constexpr Macro kMacros[] = {
    {"GEOMEAN(%1;%2)", "FTTOL(%2,GSUM(%1;%2)/GSUM(%1))"},
    {"LINMEAN(%1;%2)", "FTTOL(%2,GSUM(%1;%2)/GSUM(%1))"},
    {"CV(%1;%2)", "(SD(%1;%2)/MEAN(%1;%2))"},
    {"SD(%1;%2)", "FSQRT(VAR(%1;%2;%2))"},
    {"CC(%1;%2;%3)", "(VAR(%1;%2;%3)/FSQRT(VAR(%1;%2;%2)*VAR(%1;%3;%3)))"},
    {"VAR(%1;%2;%3)", "(GSUM(%1;%2;%3) - GSUM(%1)*MEAN(%1;%2)*MEAN(%1;%3))/(GSUM(%1)-1)"},
    {"GMEAN(%1;%2)", "(GSUM(%1;%2)/GSUM(%1))"},
    {"MEAN(%1;%2)", "(GSUM(%1;%2)/GSUM(%1))"},
    {"LINMEDIAN(%1;%2)", "FTTOL(%2,GMED(%1;%2))"},
    {"LINMODE(%1;%2)", "FTTOL(%2,GMOD(%1;%2))"},
    {"QCV(%1;%2)", "(QSD(%1;%2)*1.481/(GQ3(%1;%2)+GQ1(%1;%2)))"},
    {"QSD(%1;%2)", "(GQ3(%1;%2)-GQ1(%1;%2))"},
};

// The arguments of a use: the pieces between ";".
QStringList SplitArguments(const QString& list)
{
    static const QRegularExpression piece(QStringLiteral("([^;]*);?"));
    QStringList arguments;
    qsizetype offset = 0;
    while (offset <= list.size()) {
        const QRegularExpressionMatch match = piece.match(list, offset);
        if (!match.hasMatch())
            break;
        arguments.append(match.captured(1));
        offset = match.capturedEnd(1) + 1;
    }
    return arguments;
}

QString ExpandMacro(const QString& text, const Macro& macro)
{
    static const QRegularExpression head(QStringLiteral("(\\w+)\\((\\S*)\\)"));
    static const QRegularExpression holder(QStringLiteral("(%\\w+)\\W?"));
    const QRegularExpressionMatch definition = head.match(QLatin1String(macro.definition));
    if (!definition.hasMatch())
        return text;
    const QString name = definition.captured(1);
    if (!text.contains(name))
        return text;
    QStringList placeholders;
    for (auto it = holder.globalMatch(definition.captured(2)); it.hasNext();)
        placeholders.append(it.next().captured(1));
    const QString replacement = QLatin1String(macro.replacement);
    QString result = text;
    if (placeholders.isEmpty())
        return result.replace(name + QStringLiteral("()"), replacement);

    const QRegularExpression use(QStringLiteral("\\b") + name + QStringLiteral("\\(([^\\)]+)\\)"));
    qsizetype offset = 0;
    for (;;) {
        const QRegularExpressionMatch match = use.match(result, offset);
        if (!match.hasMatch())
            break;
        const QString argumentText = match.captured(1);
        // A "(" inside means the use's own argument runs past this ")": such a use is no match.
        if (argumentText.contains(QLatin1Char('('))) {
            offset = match.capturedStart(0) + 1;
            continue;
        }
        const QStringList arguments = SplitArguments(argumentText);
        QString expansion = replacement;
        for (qsizetype k = 0; k < placeholders.size(); ++k)
            expansion.replace(placeholders.at(k), k < arguments.size() ? arguments.at(k) : QString());
        result.replace(match.capturedStart(0), match.capturedLength(0), expansion);
        offset = match.capturedStart(0) + expansion.size();
    }
    return result;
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

QString ExpandMacros(const QString& upperText)
{
    QString text = upperText;
    for (const Macro& macro : kMacros)
        text = ExpandMacro(text, macro);
    return text;
}

bool CompileResultEquation(const QString& text, QString& code, QString& summations, CResultEqError& error,
                           QString* expanded)
{
    const QString source = ExpandMacros(text.toUpper());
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
    const QString upper = text.toUpper();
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
                a.value = a.text.toUpper() == b.text.toUpper() ? 1.0 : 0.0;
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
