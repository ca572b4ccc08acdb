#include "ListModeEngine/GateEquationKernel.h"
#include "ListModeEngine/EquationNesting.h"
#include <algorithm>

namespace zv::gate {

namespace {

enum Token : int { kTokEnd = 0, kTokOr = 1, kTokAnd = 2, kTokNot = 3, kTokRegion = 4, kTokGate = 5, kTokOpen = 6,
                   kTokClose = 7 };

// Recursive descent over the text with one token of look-ahead; errors are thrown as CGateEqError
// and caught by the entry point.
class Compiler
{
public:
    Compiler(const QString& text, int gateLimit, const OperandResolver& resolve)
        : m_text(text), m_gateLimit(gateLimit), m_resolve(resolve)
    {
    }

    QString Run()
    {
        NextToken();
        if (m_token != kTokEnd) {
            ParseExpression();
            if (m_token != kTokEnd)
                throw CGateEqError(CGateEqError::kIllegalCharacter, m_position, m_tokenText);
        }
        m_output.append(QChar(kEnd));
        return m_output;
    }

private:
    void NextToken()
    {
        while (m_position < m_text.size() && m_text.at(m_position) == QLatin1Char(' '))
            ++m_position;
        if (m_position >= m_text.size()) {
            m_token = kTokEnd;
            m_tokenText.clear();
            return;
        }
        const QChar c = m_text.at(m_position++);
        m_tokenText = QString(c);
        switch (c.unicode()) {
        case 'v':
        case '|':
            m_token = kTokOr;
            return;
        case '&':
        case '^':
            m_token = kTokAnd;
            return;
        case '!':
            m_token = kTokNot;
            return;
        case 'R':
        case 'r':
            m_token = kTokRegion;
            return;
        case 'G':
        case 'g':
            m_token = kTokGate;
            return;
        case '(':
            m_token = kTokOpen;
            return;
        case ')':
            m_token = kTokClose;
            return;
        default:
            throw CGateEqError(CGateEqError::kIllegalCharacter, m_position, m_tokenText);
        }
    }

    // The digits right after the letter; none, or a value beyond 32 bits, gives 0.
    int ReadNumber()
    {
        quint64 value = 0;
        bool overflow = false;
        while (m_position < m_text.size() && m_text.at(m_position) >= QLatin1Char('0')
               && m_text.at(m_position) <= QLatin1Char('9')) {
            value = value * 10 + quint64(m_text.at(m_position).unicode() - '0');
            if (value > 0xFFFFFFFFull)
                overflow = true;
            ++m_position;
        }
        return overflow || value > quint64(kMaxStateNumber) ? kMaxStateNumber + 1 : int(value);
    }

    void ParseExpression()
    {
        ParseAndTerm();
        while (m_token == kTokOr) {
            NextToken();
            ParseAndTerm();
            m_output.append(QChar(kOr));
        }
    }

    void ParseAndTerm()
    {
        ParseFactor();
        while (m_token == kTokAnd) {
            NextToken();
            ParseFactor();
            m_output.append(QChar(kAnd));
        }
    }

    void ParseFactor()
    {
        // Only a factor that holds another one nests; the operand at the bottom does not.
        const EquationNesting level(m_depth);
        if (level.TooDeep() && (m_token == kTokNot || m_token == kTokOpen))
            throw CGateEqError(CGateEqError::kNestedTooDeeply, m_position);
        switch (m_token) {
        case kTokNot:
            NextToken();
            ParseFactor();
            m_output.append(QChar(kNot));
            return;
        case kTokRegion:
        case kTokGate: {
            const bool gate = m_token == kTokGate;
            const int number = ReadNumber();
            if (number < 1 || number > kMaxStateNumber)
                throw CGateEqError(CGateEqError::kIllegalRange, m_position);
            if (gate && number > m_gateLimit)
                throw CGateEqError(CGateEqError::kGateNotEvaluated, m_position);
            int operand = m_resolve ? m_resolve(gate, number) : number;
            if (operand < 1 || operand > 0xFFFF)
                operand = number;
            m_output.append(QChar(gate ? kGate : kRegion));
            m_output.append(QChar(operand & 0xFF));
            m_output.append(QChar((operand >> 8) & 0xFF));
            NextToken();
            return;
        }
        case kTokOpen:
            NextToken();
            ParseExpression();
            if (m_token != kTokClose)
                throw CGateEqError(CGateEqError::kNoRightParenthesis, m_position);
            NextToken();
            return;
        default:
            throw CGateEqError(CGateEqError::kIllegalFactor, m_position);
        }
    }

    const QString& m_text;
    const int m_gateLimit;
    const OperandResolver& m_resolve;
    qsizetype m_position = 0;
    int m_token = kTokEnd;
    int m_depth = 0;
    QString m_tokenText;
    QString m_output;
};

inline quint64 GatherBits(const BitColumns& group, int column, int firstRow, int count)
{
    const quint8* p = group.row0 + qsizetype(firstRow) * group.stride + (column >> 3);
    const int shift = column & 7;
    quint64 word = 0;
    for (int i = 0; i < count; ++i, p += group.stride)
        word |= quint64((*p >> shift) & 1u) << i;
    return word;
}

}  // namespace

bool CompileGateEquation(const QString& text, int gateLimit, const OperandResolver& resolve, QString& code,
                         CGateEqError& error)
{
    try {
        Compiler compiler(text, gateLimit, resolve);
        code = compiler.Run();
        error = CGateEqError();
        return true;
    } catch (const CGateEqError& raised) {
        error = raised;
        return false;
    }
}

GateProgram::GateProgram(const QString& code)
{
    m_units.reserve(size_t(code.size()) + 1);
    for (const QChar c : code)
        m_units.push_back(c.unicode() > 0xFF ? quint8(0xFF) : quint8(c.unicode()));
    m_stack.reserve(m_units.size() + 1);
}

int GateProgram::Run(const BitColumns& regions, const BitColumns& gates, int firstRow, int count, quint64& result,
                     QString* detail) const
{
    m_stack.clear();
    const size_t size = m_units.size();
    size_t pc = 0;
    while (pc < size) {
        const quint8 unit = m_units[pc++];
        switch (unit) {
        case kEnd:
            result = m_stack.empty() ? 0 : m_stack.back();
            return 0;
        case kOr:
        case kAnd: {
            if (m_stack.size() < 2)
                return CGateEqError::kUnknownError;
            const quint64 b = m_stack.back();
            m_stack.pop_back();
            m_stack.back() = unit == kOr ? (m_stack.back() | b) : (m_stack.back() & b);
            break;
        }
        case kNot:
            if (m_stack.empty())
                return CGateEqError::kUnknownError;
            m_stack.back() = ~m_stack.back();
            break;
        case kRegion:
        case kGate: {
            if (pc + 2 > size)
                return CGateEqError::kUnknownError;
            const int n = int(m_units[pc]) | (int(m_units[pc + 1]) << 8);
            pc += 2;
            const BitColumns& group = unit == kRegion ? regions : gates;
            if (group.columns == 0 || !group.row0) {
                m_stack.push_back(0);
                break;
            }
            if (n < 1 || n > group.columns) {
                if (detail)
                    *detail = QString::number(n);
                return unit == kRegion ? CGateEqError::kIllegalRegionIndex : CGateEqError::kIllegalGateIndex;
            }
            m_stack.push_back(GatherBits(group, n - 1, firstRow, count));
            break;
        }
        default:
            if (detail)
                *detail = QString::number(unit);
            return CGateEqError::kIllegalCode;
        }
    }
    // An empty code, or one without its end unit, ends like the unit 0.
    result = m_stack.empty() ? 0 : m_stack.back();
    return 0;
}

int GateProgram::EvaluateRows(const BitColumns& regions, const BitColumns& gates, int rows, quint8* out0,
                              qsizetype outStride, int column, int& errorRow, QString* detail) const
{
    errorRow = -1;
    const int byte = column >> 3;
    const quint8 mask = quint8(1u << (column & 7));
    for (int first = 0; first < rows; first += 64) {
        const int count = std::min(64, rows - first);
        quint64 word = 0;
        if (const int code = Run(regions, gates, first, count, word, detail)) {
            errorRow = first;
            return code;
        }
        quint8* p = out0 + qsizetype(first) * outStride + byte;
        for (int i = 0; i < count; ++i, p += outStride)
            *p = ((word >> i) & 1u) ? quint8(*p | mask) : quint8(*p & ~mask);
    }
    return 0;
}

int GateProgram::Check(const BitColumns& regions, const BitColumns& gates, QString* detail) const
{
    quint64 word = 0;
    return Run(regions, gates, 0, 1, word, detail);
}

std::vector<GateProgram::Step> GateProgram::Steps() const
{
    std::vector<Step> steps;
    const size_t size = m_units.size();
    steps.reserve(size);
    for (size_t pc = 0; pc < size;) {
        const quint8 unit = m_units[pc++];
        if (unit == kOr || unit == kAnd || unit == kNot) {
            steps.push_back({unit, 0});
        } else if ((unit == kRegion || unit == kGate) && pc + 2 <= size) {
            const int n = int(m_units[pc]) | (int(m_units[pc + 1]) << 8);
            pc += 2;
            steps.push_back({unit, n - 1});
        } else {
            break;  // the end unit (Check refuses any other)
        }
    }
    return steps;
}

bool GateProgram::EvaluateRow(const BitColumns& regions, const BitColumns& gates, int row, int& errorCode) const
{
    quint64 word = 0;
    errorCode = Run(regions, gates, row, 1, word, nullptr);
    return errorCode == 0 && (word & 1u);
}

}  // namespace zv::gate
