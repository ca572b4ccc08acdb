#include "ListModeEngine/GateEquationKernel.h"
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

namespace {

// The 8 x 8 bit matrix in x (byte i = row i) transposed: byte j of the result holds bit j of the
// eight rows (bit i = row i).  Its own inverse.
inline quint64 Transpose8(quint64 x)
{
    quint64 t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}

// The eight columns of byte `byte` of a bit group over rows [first, first + count) as eight
// words (bit i = row first + i).
inline void GatherByte(const quint8* row0, qsizetype stride, int byte, int first, int count, quint64 words[8])
{
    for (int k = 0; k < 8; ++k)
        words[k] = 0;
    const quint8* p = row0 + qsizetype(first) * stride + byte;
    for (int g = 0; g < count; g += 8) {
        const int n = std::min(8, count - g);
        quint64 x = 0;
        for (int i = 0; i < n; ++i, p += stride)
            x |= quint64(*p) << (8 * i);
        x = Transpose8(x);
        for (int k = 0; k < 8; ++k)
            words[k] |= ((x >> (8 * k)) & 0xFFu) << g;
    }
}

// Writes the columns of byte `byte` that mask selects from eight words into the rows.
inline void ScatterByte(quint8* row0, qsizetype stride, int byte, int first, int count, const quint64 words[8],
                        quint8 mask)
{
    quint8* p = row0 + qsizetype(first) * stride + byte;
    for (int g = 0; g < count; g += 8) {
        quint64 x = 0;
        for (int k = 0; k < 8; ++k)
            x |= ((words[k] >> g) & 0xFFu) << (8 * k);
        x = Transpose8(x);
        const int n = std::min(8, count - g);
        for (int i = 0; i < n; ++i, p += stride)
            *p = quint8((*p & ~mask) | (quint8(x >> (8 * i)) & mask));
    }
}

}  // namespace

void EvaluateGates(const BitColumns& regions, const BitColumns& gates, quint8* out0, qsizetype outStride, int rows,
                   const std::vector<GateTask>& tasks)
{
    const int gateCount = int(tasks.size());
    if (rows <= 0 || gateCount == 0 || !out0)
        return;
    const int regionBytes = regions.row0 ? (regions.columns + 7) / 8 : 0;
    const int gateBytes = (gateCount + 7) / 8;
    // Words of this block, a byte (eight columns) at a time; a byte is gathered the first time
    // one of its columns is read in the block (stamp = block number + 1).
    std::vector<quint64> regionWords(size_t(regionBytes) * 8);
    std::vector<int> regionStamp(size_t(regionBytes), 0);
    std::vector<quint64> gateWords(size_t(gateBytes) * 8);
    // Per gate byte: the columns computed in this block (their words are current, and they are
    // written at the end of the block).
    std::vector<quint8> written(size_t(gateBytes), 0);

    int stamp = 0;
    for (int first = 0; first < rows; first += 64) {
        ++stamp;
        const int count = std::min(64, rows - first);
        std::fill(written.begin(), written.end(), quint8(0));
        const auto operand = [&](bool gate, int column) -> quint64 {
            const int byte = column >> 3;
            if (!gate) {
                if (regionStamp[size_t(byte)] != stamp) {
                    GatherByte(regions.row0, regions.stride, byte, first, count, &regionWords[size_t(byte) * 8]);
                    regionStamp[size_t(byte)] = stamp;
                }
                return regionWords[size_t(column)];
            }
            // A gate before this one: computed in this block, or as stored.
            if (column < gateCount && (written[size_t(byte)] >> (column & 7)) & 1u)
                return gateWords[size_t(column)];
            quint64 stored[8];
            GatherByte(gates.row0, gates.stride, byte, first, count, stored);
            return stored[column & 7];
        };
        for (int j = 0; j < gateCount; ++j) {
            const GateTask& task = tasks[size_t(j)];
            quint64 word;
            if (task.mode == GateTask::kEvaluate && task.program)
                word = task.program->RunChecked(regions, gates, operand);
            else if (task.mode == GateTask::kAllPass)
                word = ~quint64(0);
            else
                continue;
            gateWords[size_t(j)] = word;
            written[size_t(j >> 3)] |= quint8(1u << (j & 7));
        }
        for (int byte = 0; byte < gateBytes; ++byte)
            if (written[size_t(byte)])
                ScatterByte(out0, outStride, byte, first, count, &gateWords[size_t(byte) * 8], written[size_t(byte)]);
    }
}

bool GateProgram::EvaluateRow(const BitColumns& regions, const BitColumns& gates, int row, int& errorCode) const
{
    quint64 word = 0;
    errorCode = Run(regions, gates, row, 1, word, nullptr);
    return errorCode == 0 && (word & 1u);
}

}  // namespace zv::gate
