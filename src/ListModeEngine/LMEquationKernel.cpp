#include "ListModeEngine/LMEquationKernel.h"
#include "ListModeEngine/EquationNesting.h"

#include "mathematics/CNRPlus.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace zv::lmeq {

namespace {

// --- Compiler ------------------------------------------------------------------------------------

enum Token : int {
    kTokEnd = 0,
    kTokComma = 1,
    kTokPlus = 2,
    kTokMinus = 3,
    kTokTimes = 6,
    kTokDivide = 7,
    kTokOpen = 8,
    kTokClose = 9,
    kTokDigit = 10,
    kTokL = 12,
    kTokR = 17,
    kTokG = 18,
    kTokI = 19,
    kTokFunction = 20,
    kTokNone = -1,
};

struct FunctionName
{
    const char* name;
    quint8 unit;
};

constexpr FunctionName kFunctions[] = {
    {"LOG", kLog}, {"L10", kL10}, {"EXP", kExp}, {"E10", kE10}, {"SQR", kSqr}, {"CUB", kCub}, {"V2S", kV2S},
    {"TIM", kTim}, {"RND", kRnd}, {"COM", kCom}, {"BND", kBnd}, {"PWR", kPwr}, {"SIN", kSin}, {"COS", kCos},
    {"TAN", kTan}, {"CTN", kCtn}, {"ASN", kAsn}, {"ACS", kAcs}, {"ATN", kAtn}, {"ACN", kAcn},
};

class Compiler
{
public:
    Compiler(const QString& text, bool allGroups) : m_text(text), m_allGroups(allGroups) {}

    QString Run()
    {
        NextToken();
        if (m_token != kTokEnd) {
            ParseExpression();
            if (m_token != kTokEnd)
                throw CEqError(CEqError::kIllegalCharacter, m_position, QString(m_text.at(m_position - 1)));
        }
        m_output.append(QChar(ushort(kEnd)));
        return m_output;
    }

private:
    void Emit(int unit) { m_output.append(QChar(ushort(unit))); }

    void EmitCount(int n)
    {
        if (n < 0 || n > 255)
            throw CEqError(CEqError::kIllegalCount, m_position);
        Emit(n);
    }

    void NextToken()
    {
        while (m_position < m_text.size() && m_text.at(m_position) == QLatin1Char(' '))
            ++m_position;
        if (m_position >= m_text.size()) {
            m_token = kTokEnd;
            return;
        }
        const QChar c = m_text.at(m_position++);
        const ushort u = c.unicode();
        int token = kTokNone;
        switch (u) {
        case ',': token = kTokComma; break;
        case '+': token = kTokPlus; break;
        case '-': token = kTokMinus; break;
        case '*': token = kTokTimes; break;
        case '/': token = kTokDivide; break;
        case '(': token = kTokOpen; break;
        case ')': token = kTokClose; break;
        default:
            if (u >= '0' && u <= '9') {
                token = kTokDigit;
            } else {
                static const char kLetters[] = "LXCPZRGI";
                const ushort upper = (u >= 'a' && u <= 'z') ? ushort(u - 'a' + 'A') : u;
                if (upper == 'F')
                    token = kTokFunction;
                for (int k = 0; k < kLetterCount; ++k)
                    if (upper == ushort(kLetters[k]))
                        token = kTokL + k;
            }
        }
        if (token == kTokNone)
            throw CEqError(CEqError::kIllegalCharacter, m_position, QString(c));
        if (!m_allGroups && token >= kTokL + kC && token <= kTokI)
            throw CEqError(CEqError::kIllegalParameters, m_position, QString(c));
        m_token = token;
    }

    void ParseExpression()
    {
        bool negate = false;
        if (m_token == kTokPlus) {
            NextToken();
        } else if (m_token == kTokMinus) {
            negate = true;
            NextToken();
        }
        ParseTerm();
        if (negate)
            Emit(kNegate);
        while (m_token == kTokPlus || m_token == kTokMinus) {
            const int op = m_token;
            NextToken();
            ParseTerm();
            Emit(op == kTokPlus ? kAdd : kSubtract);
        }
    }

    void ParseTerm()
    {
        ParseFactor();
        while (m_token == kTokTimes || m_token == kTokDivide) {
            const int op = m_token;
            NextToken();
            ParseFactor();
            Emit(op == kTokTimes ? kMultiply : kDivide);
        }
    }

    // The digits right behind a reference letter; 0 when there are none or they overflow.
    int ReadIndex()
    {
        qint64 value = 0;
        bool any = false;
        bool overflow = false;
        while (m_position < m_text.size()) {
            const ushort u = m_text.at(m_position).unicode();
            if (u < '0' || u > '9')
                break;
            any = true;
            value = value * 10 + (u - '0');
            if (value > std::numeric_limits<qint32>::max())
                overflow = true, value = 0;
            ++m_position;
        }
        return any && !overflow ? int(value) : 0;
    }

    void Reference(int token)
    {
        Emit(token);
        const int index = ReadIndex();
        if (index < 1 || index > 255)
            throw CEqError(CEqError::kIllegalRange, m_position);
        EmitCount(index);
        NextToken();
    }

    void Number()
    {
        const qsizetype start = m_position - 1;
        qsizetype end = start;
        while (end < m_text.size()) {
            const ushort u = m_text.at(end).unicode();
            if ((u < '0' || u > '9') && u != '.')
                break;
            ++end;
        }
        m_position = end;
        const QByteArray run = m_text.mid(start, end - start).toLatin1();
        double value = 0;
        const auto [ptr, ec] = std::from_chars(run.constData(), run.constData() + run.size(), value,
                                               std::chars_format::fixed);
        if (ec != std::errc() || ptr != run.constData() + run.size() || !std::isfinite(value))
            throw CEqError(CEqError::kIllegalFactor, m_position);
        Emit(kNumber);
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int b = 0; b < 8; ++b)
            Emit(int((bits >> (8 * b)) & 0xFF));
        NextToken();
    }

    int ReadFunctionCode()
    {
        const qsizetype start = m_position;
        const QString name = m_text.mid(start, 3);
        m_position = std::min<qsizetype>(start + 3, m_text.size());
        for (const FunctionName& f : kFunctions)
            if (name == QLatin1String(f.name) && (f.unit != kCom || m_allGroups))
                return f.unit;
        throw CEqError(CEqError::kIllegalFunction, int(start), QStringLiteral("F") + name);
    }

    void RequireClose()
    {
        if (m_token != kTokClose)
            throw CEqError(CEqError::kNoRightParenthesis, m_position);
        NextToken();
    }

    void RequireComma()
    {
        if (m_token != kTokComma)
            throw CEqError(CEqError::kMissingArgument, m_position);
        NextToken();
    }

    void Function()
    {
        const int unit = ReadFunctionCode();
        NextToken();
        if (m_token != kTokOpen)
            throw CEqError(CEqError::kNoLeftParenthesis, m_position);
        NextToken();
        if (unit == kCom) {
            if (m_token != kTokR && m_token != kTokG)
                throw CEqError(CEqError::kNoRegionOrGate, m_position);
            int count = 0;
            while (m_token == kTokR || m_token == kTokG) {
                if (++count > kMaxComArguments)
                    throw CEqError(CEqError::kTooManyGates, m_position);
                Reference(m_token);
                if (m_token == kTokComma)
                    NextToken();
            }
            Emit(kCount);
            EmitCount(count);
        } else if (unit == kPwr) {
            ParseExpression();
            RequireComma();
            ParseExpression();
        } else if (unit == kBnd) {
            ParseExpression();
            RequireComma();
            ParseExpression();
            RequireComma();
            ParseExpression();
        } else {
            ParseExpression();
        }
        RequireClose();
        Emit(unit);
    }

    void ParseFactor()
    {
        // Only a factor that holds another one nests; the operand at the bottom does not.
        const EquationNesting level(m_depth);
        if (level.TooDeep() && (m_token == kTokOpen || m_token == kTokFunction))
            throw CEqError(CEqError::kNestedTooDeeply, m_position);
        switch (m_token) {
        case kTokOpen:
            NextToken();
            ParseExpression();
            RequireClose();
            return;
        case kTokDigit:
            Number();
            return;
        case kTokFunction:
            Function();
            return;
        default:
            if (m_token >= kTokL && m_token <= kTokI) {
                Reference(m_token);
                return;
            }
            throw CEqError(CEqError::kIllegalFactor, m_position);
        }
    }

    const QString& m_text;
    const bool m_allGroups;
    int m_position = 0;
    int m_token = kTokNone;
    int m_depth = 0;
    QString m_output;
};

// --- The functions -------------------------------------------------------------------------------

constexpr double kTiny = 2.220446049250313e-16;

inline double Divide(double a, double b) { return b == 0 ? 0.0 : a / b; }
inline double Log(double x) { return x > 0 ? std::log(x) : 0.0; }
inline double Log10(double x) { return x > 0 ? std::log10(x) : 0.0; }
inline double Exp(double x) { return std::exp(std::clamp(x, -1021.0, 1024.0)); }
inline double Exp10(double x) { return std::pow(10.0, std::clamp(x, -307.0, 308.0)); }
inline double V2S(double x) { return x <= 0 ? 0.0 : std::exp(std::clamp(2.0 * x / 3.0, -1021.0, 1024.0)); }
inline double Cotangent(double x)
{
    const double t = std::tan(x);
    return std::fabs(t) > kTiny ? 1.0 / t : 0.0;
}
inline double ArcCotangent(double x) { return std::fabs(x) > kTiny ? std::atan(1.0 / x) : 0.0; }
inline double Bound(double x, double lo, double hi) { return lo > x ? lo : (x > hi ? hi : x); }
inline double Power(double x, double y) { return std::pow(x, std::clamp(y, -307.0, 308.0)); }
inline double Time(int row, double x, int rows)
{
    const float t = float(row) + CNRPlus::UniformRandom();
    return x > 0 && rows > 0 ? double(t) * x / rows : double(t);
}
inline double Random(double x) { return x > 0 ? CNRPlus::GaussianRandom(0.0, x) : double(CNRPlus::UniformRandom()); }

inline bool IsUnary(quint8 u)
{
    return (u >= kLog && u <= kV2S) || u == kTim || u == kRnd || (u >= kSin && u <= kAcn);
}

// The pure one-argument functions (TIM and RND apart).
inline double Unary(quint8 u, double x)
{
    switch (u) {
    case kLog: return Log(x);
    case kL10: return Log10(x);
    case kExp: return Exp(x);
    case kE10: return Exp10(x);
    case kSqr: return x * x;
    case kCub: return x * x * x;
    case kV2S: return V2S(x);
    case kSin: return std::sin(x);
    case kCos: return std::cos(x);
    case kTan: return std::tan(x);
    case kCtn: return Cotangent(x);
    case kAsn: return std::asin(x);
    case kAcs: return std::acos(x);
    case kAtn: return std::atan(x);
    case kAcn: return ArcCotangent(x);
    default: return 0.0;
    }
}

template <class F>
inline void Map(double* s, int n, F f)
{
    for (int i = 0; i < n; ++i)
        s[i] = f(s[i]);
}

inline void UnaryBlock(quint8 u, double* s, int n)
{
    switch (u) {
    case kLog: Map(s, n, Log); break;
    case kL10: Map(s, n, Log10); break;
    case kExp: Map(s, n, Exp); break;
    case kE10: Map(s, n, Exp10); break;
    case kSqr: Map(s, n, [](double x) { return x * x; }); break;
    case kCub: Map(s, n, [](double x) { return x * x * x; }); break;
    case kV2S: Map(s, n, V2S); break;
    case kSin: Map(s, n, [](double x) { return std::sin(x); }); break;
    case kCos: Map(s, n, [](double x) { return std::cos(x); }); break;
    case kTan: Map(s, n, [](double x) { return std::tan(x); }); break;
    case kCtn: Map(s, n, Cotangent); break;
    case kAsn: Map(s, n, [](double x) { return std::asin(x); }); break;
    case kAcs: Map(s, n, [](double x) { return std::acos(x); }); break;
    case kAtn: Map(s, n, [](double x) { return std::atan(x); }); break;
    case kAcn: Map(s, n, ArcCotangent); break;
    default: Map(s, n, [](double) { return 0.0; }); break;
    }
}

inline double ReadValue(int letter, const quint8* address, qsizetype stride, quint8 bit, int row)
{
    const quint8* p = address + qsizetype(row) * stride;
    if (letter == kR || letter == kG)
        return double((*p >> bit) & 1u);
    if (letter == kI) {
        quint64 v = 0;
        std::memcpy(&v, p, sizeof v);
        return double(v);
    }
    float f = 0;
    std::memcpy(&f, p, sizeof f);
    return double(f);
}

}  // namespace

// --- Compile -------------------------------------------------------------------------------------

bool Compile(const QString& text, bool allGroups, QString& code, CEqError& error)
{
    try {
        Compiler compiler(text, allGroups);
        code = compiler.Run();
        return true;
    } catch (const CEqError& e) {
        error = e;
        return false;
    }
}

// --- Loading and checking ------------------------------------------------------------------------

bool Program::Load(const QString& code)
{
    m_ops.clear();
    m_valid = false;
    m_maxDepth = 0;
    m_randomUnits = 0;
    m_letters = 0;
    m_bindError = kOtherFailure;
    m_bindDetail.clear();
    const qsizetype n = code.size();
    const auto unitAt = [&code](qsizetype i) -> int {
        const ushort u = code.at(i).unicode();
        return u > 0xFF ? -1 : int(u);
    };
    int depth = 0;
    qsizetype pc = 0;
    bool ended = false;
    while (pc < n && !ended) {
        const int u = unitAt(pc);
        Op op;
        op.unit = quint8(std::max(u, 0));
        if (u == kEnd) {
            if (pc != n - 1 || depth > 1)
                return false;
            ended = true;
            ++pc;
        } else if (u == kAdd || u == kSubtract || u == kMultiply || u == kDivide || u == kPwr) {
            if (depth < 2)
                return false;
            --depth;
            ++pc;
        } else if (u == kNegate || (u >= 0 && IsUnary(quint8(u)))) {
            if (depth < 1)
                return false;
            if (u == kTim || u == kRnd)
                ++m_randomUnits;
            ++pc;
        } else if (u == kBnd) {
            if (depth < 3)
                return false;
            depth -= 2;
            ++pc;
        } else if (u == kNumber) {
            if (pc + 8 >= n)
                return false;
            quint64 bits = 0;
            for (int b = 0; b < 8; ++b) {
                const int byte = unitAt(pc + 1 + b);
                if (byte < 0)
                    return false;
                bits |= quint64(byte) << (8 * b);
            }
            std::memcpy(&op.value, &bits, sizeof bits);
            ++depth;
            pc += 9;
        } else if (u == kCount) {
            // The count is only ever the operand of the COM that follows it.
            if (pc + 2 >= n)
                return false;
            const int count = unitAt(pc + 1);
            if (count < 0 || unitAt(pc + 2) != kCom || depth < count)
                return false;
            op.unit = kCom;
            op.arg = quint8(count);
            depth = depth - count + 1;
            pc += 3;
        } else if (u >= kLinear && u <= kClusterID) {
            if (pc + 1 >= n)
                return false;
            const int index = unitAt(pc + 1);
            if (index < 1)
                return false;
            op.arg = quint8(index);
            m_letters |= 1u << (u - kLinear);
            ++depth;
            pc += 2;
        } else {
            return false;
        }
        m_maxDepth = std::max(m_maxDepth, depth);
        m_ops.push_back(op);
    }
    if (!ended)
        return false;
    m_fusedCom.assign(m_ops.size(), 0);
    for (std::size_t c = 0; c < m_ops.size(); ++c) {
        const int n = m_ops[c].unit == kCom ? m_ops[c].arg : 0;
        if (n < 1 || n > kMaxComArguments || std::size_t(n) > c)
            continue;
        bool plain = true;
        for (std::size_t k = c - std::size_t(n); k < c; ++k)
            plain = plain && (m_ops[k].unit == kRegion || m_ops[k].unit == kGate);
        if (plain)
            m_fusedCom[c - std::size_t(n)] = n;
    }
    m_bits.assign(kBlockRows, 0);
    m_valid = true;
    m_stack.assign(std::size_t(std::max(m_maxDepth, 1)), 0.0);
    m_block.assign(std::size_t(std::max(m_maxDepth, 1)) * kBlockRows, 0.0);
    m_result.assign(kBlockRows, 0.0);
    return true;
}

int Program::Bind(const Sources& sources, QString* detail)
{
    m_bindError = kNoError;
    m_bindDetail.clear();
    m_usedRows = sources.usedRows;
    m_readableRows = std::numeric_limits<int>::max();
    if (!m_valid) {
        m_bindError = CEqError::kIllegalCode;
        return m_bindError;
    }
    for (Op& op : m_ops) {
        if (op.unit < kLinear || op.unit > kClusterID)
            continue;
        const int letter = op.unit - kLinear;
        const Sources::Group& g = sources.group[letter];
        const int valid = g.row0 ? (letter == kI ? std::min(g.valid, 1) : g.valid) : 0;
        if (op.arg > valid) {
            if (m_bindError == kNoError) {
                m_bindError = CEqError::kLinearIndex + letter;
                m_bindDetail = QString::number(op.arg - 1);
            }
            op.address = nullptr;
            continue;
        }
        const int column = g.offset + op.arg - 1;
        op.stride = g.stride;
        if (letter == kR || letter == kG) {
            op.address = g.row0 + (column >> 3);
            op.bit = quint8(column & 7);
        } else if (letter == kI) {
            op.address = g.row0 + qsizetype(column) * 8;
        } else {
            op.address = g.row0 + qsizetype(column) * 4;
        }
        m_readableRows = std::min(m_readableRows, g.rows);
    }
    m_comLanes.assign(m_ops.size(), {});
    for (std::size_t j = 0; m_bindError == kNoError && j < m_ops.size(); ++j) {
        const int n = m_fusedCom[j];
        std::vector<Lane>& lanes = m_comLanes[j];
        for (int k = 0; k < n; ++k) {
            const Op& ref = m_ops[j + std::size_t(k)];
            auto lane = std::find_if(lanes.begin(), lanes.end(), [&ref](const Lane& l) {
                return l.address == ref.address && l.stride == ref.stride;
            });
            if (lane == lanes.end()) {
                lanes.emplace_back();
                lane = lanes.end() - 1;
                lane->address = ref.address;
                lane->stride = ref.stride;
            }
            for (int byte = 0; byte < 256; ++byte)
                if ((byte >> ref.bit) & 1)
                    lane->sum[byte] += quint32(1) << k;
        }
    }
    if (detail)
        *detail = m_bindDetail;
    return m_bindError;
}

// --- Evaluation ----------------------------------------------------------------------------------

double Program::EvaluateRow(int row, int& error) const
{
    if (!m_valid) {
        error = CEqError::kIllegalCode;
        return 0.0;
    }
    if (m_bindError != kNoError) {
        error = m_bindError;
        return 0.0;
    }
    if (row < 0 || row >= m_readableRows) {
        error = kOtherFailure;
        return 0.0;
    }
    double* s = m_stack.data();
    int sp = 0;
    for (const Op& op : m_ops) {
        switch (op.unit) {
        case kEnd:
            error = kNoError;
            return sp > 0 ? s[sp - 1] : 0.0;
        case kAdd: --sp; s[sp - 1] = s[sp - 1] + s[sp]; break;
        case kSubtract: --sp; s[sp - 1] = s[sp - 1] - s[sp]; break;
        case kMultiply: --sp; s[sp - 1] = s[sp - 1] * s[sp]; break;
        case kDivide: --sp; s[sp - 1] = Divide(s[sp - 1], s[sp]); break;
        case kPwr: --sp; s[sp - 1] = Power(s[sp - 1], s[sp]); break;
        case kBnd: sp -= 2; s[sp - 1] = Bound(s[sp - 1], s[sp], s[sp + 1]); break;
        case kNegate: s[sp - 1] = s[sp - 1] * -1.0; break;
        case kNumber: s[sp++] = op.value; break;
        case kTim: s[sp - 1] = Time(row, s[sp - 1], m_usedRows); break;
        case kRnd: s[sp - 1] = Random(s[sp - 1]); break;
        case kCom: {
            const int first = sp - op.arg;
            double sum = 0;
            for (int k = 0; k < op.arg; ++k)
                if (s[first + k] == 1.0)
                    sum += std::ldexp(1.0, k);
            sp = first + 1;
            s[first] = sum;
            break;
        }
        default:
            if (op.unit >= kLinear && op.unit <= kClusterID)
                s[sp++] = ReadValue(op.unit - kLinear, op.address, op.stride, op.bit, row);
            else
                s[sp - 1] = Unary(op.unit, s[sp - 1]);
            break;
        }
    }
    error = kOtherFailure;
    return 0.0;
}

const double* Program::EvaluateBlock(int first, int count)
{
    count = std::clamp(count, 0, kBlockRows);
    if (!m_valid || m_bindError != kNoError) {
        std::fill_n(m_result.data(), count, 0.0);
        return m_result.data();
    }
    if (m_randomUnits > 1) {
        for (int i = 0; i < count; ++i) {
            int error = kNoError;
            m_result[std::size_t(i)] = EvaluateRow(first + i, error);
        }
        return m_result.data();
    }
    double* S = m_block.data();
    int sp = 0;
    const auto slot = [S](int k) { return S + qsizetype(k) * kBlockRows; };
    for (std::size_t j = 0; j < m_ops.size(); ++j) {
        const Op& op = m_ops[j];
        if (const int n = m_fusedCom[j]) {
            // n bit references and their COM: bit k of the sum is the k-th reference, added by
            // the lane of the byte it reads.  One or two lanes (the usual regions byte and gates
            // byte) give the values in one walk over the rows; with more, the first two lanes
            // start the sums, the middle ones add, the last one gives the values.
            double* d = slot(sp++);
            const std::vector<Lane>& lanes = m_comLanes[j];
            const auto rowsOf = [first](const Lane& l) { return l.address + qsizetype(first) * l.stride; };
            const quint8* p0 = rowsOf(lanes[0]);
            const qsizetype s0 = lanes[0].stride;
            const quint32* t0 = lanes[0].sum;
            if (lanes.size() == 1) {
                for (int i = 0; i < count; ++i)
                    d[i] = double(t0[p0[i * s0]]);
            } else {
                const quint8* p1 = rowsOf(lanes[1]);
                const qsizetype s1 = lanes[1].stride;
                const quint32* t1 = lanes[1].sum;
                if (lanes.size() == 2) {
                    for (int i = 0; i < count; ++i)
                        d[i] = double(t0[p0[i * s0]] + t1[p1[i * s1]]);
                } else {
                    quint32* bits = m_bits.data();
                    for (int i = 0; i < count; ++i)
                        bits[i] = t0[p0[i * s0]] + t1[p1[i * s1]];
                    const std::size_t last = lanes.size() - 1;
                    for (std::size_t l = 2; l <= last; ++l) {
                        const quint8* p = rowsOf(lanes[l]);
                        const qsizetype stride = lanes[l].stride;
                        const quint32* sum = lanes[l].sum;
                        if (l < last)
                            for (int i = 0; i < count; ++i)
                                bits[i] += sum[p[i * stride]];
                        else
                            for (int i = 0; i < count; ++i)
                                d[i] = double(bits[i] + sum[p[i * stride]]);
                    }
                }
            }
            j += std::size_t(n);  // past the references; the loop steps past the COM
            continue;
        }
        switch (op.unit) {
        case kEnd:
            if (sp == 0) {
                std::fill_n(m_result.data(), count, 0.0);
                return m_result.data();
            }
            return slot(sp - 1);
        case kAdd: {
            double* a = slot(sp - 2);
            const double* b = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                a[i] = a[i] + b[i];
            --sp;
            break;
        }
        case kSubtract: {
            double* a = slot(sp - 2);
            const double* b = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                a[i] = a[i] - b[i];
            --sp;
            break;
        }
        case kMultiply: {
            double* a = slot(sp - 2);
            const double* b = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                a[i] = a[i] * b[i];
            --sp;
            break;
        }
        case kDivide: {
            double* a = slot(sp - 2);
            const double* b = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                a[i] = b[i] == 0 ? 0.0 : a[i] / b[i];
            --sp;
            break;
        }
        case kPwr: {
            double* a = slot(sp - 2);
            const double* b = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                a[i] = Power(a[i], b[i]);
            --sp;
            break;
        }
        case kBnd: {
            double* x = slot(sp - 3);
            const double* lo = slot(sp - 2);
            const double* hi = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                x[i] = Bound(x[i], lo[i], hi[i]);
            sp -= 2;
            break;
        }
        case kNegate: {
            double* a = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                a[i] = a[i] * -1.0;
            break;
        }
        case kNumber:
            std::fill_n(slot(sp++), count, op.value);
            break;
        case kTim: {
            double* a = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                a[i] = Time(first + i, a[i], m_usedRows);
            break;
        }
        case kRnd: {
            double* a = slot(sp - 1);
            for (int i = 0; i < count; ++i)
                a[i] = Random(a[i]);
            break;
        }
        case kCom: {
            const int base = sp - op.arg;
            double* out = slot(base);
            if (op.arg == 0) {
                std::fill_n(out, count, 0.0);
            } else {
                for (int i = 0; i < count; ++i)
                    out[i] = out[i] == 1.0 ? 1.0 : 0.0;
                for (int k = 1; k < op.arg; ++k) {
                    const double* a = slot(base + k);
                    const double w = std::ldexp(1.0, k);
                    for (int i = 0; i < count; ++i)
                        out[i] += a[i] == 1.0 ? w : 0.0;
                }
            }
            sp = base + 1;
            break;
        }
        default:
            if (op.unit >= kLinear && op.unit <= kClusterID) {
                double* d = slot(sp++);
                const int letter = op.unit - kLinear;
                const quint8* p = op.address + qsizetype(first) * op.stride;
                const qsizetype stride = op.stride;
                if (letter == kR || letter == kG) {
                    const quint8 bit = op.bit;
                    for (int i = 0; i < count; ++i)
                        d[i] = double((p[i * stride] >> bit) & 1u);
                } else if (letter == kI) {
                    for (int i = 0; i < count; ++i) {
                        quint64 v = 0;
                        std::memcpy(&v, p + i * stride, sizeof v);
                        d[i] = double(v);
                    }
                } else {
                    for (int i = 0; i < count; ++i) {
                        float f = 0;
                        std::memcpy(&f, p + i * stride, sizeof f);
                        d[i] = double(f);
                    }
                }
            } else {
                UnaryBlock(op.unit, slot(sp - 1), count);
            }
            break;
        }
    }
    std::fill_n(m_result.data(), count, 0.0);
    return m_result.data();
}

}  // namespace zv::lmeq
