// Fuzz target: equation text typed by users or stored in documents, compiled by the three
// equation languages (gates, list-mode equations, result equations).  The first input byte
// chooses the language and how the text is decoded (Latin-1 or UTF-8); the rest is the text.
// With bit 0x40 of the first byte the text is grown from a short input, so that texts far longer
// than libFuzzer's inputs (many thousands of nested levels) are reached: two bytes of a repeat
// count (little-endian), one byte of a piece length, the piece, then the tail; the text is the
// piece repeated that many times followed by the tail.  Long inputs of few distinct characters are
// taken as they are.
// Whatever compiles must be code its own checker accepts, and that code is run: gates and
// list-mode equations over a small packet built here (70 rows, so that both a full 64-row word
// and a partial one are evaluated), result equations with operands that answer every question.
// Compile errors are expected; a crash, an out-of-bounds read, a hang or an accepted code that
// its checker or evaluator refuses is a finding.
#include "FuzzSupport.h"

#include "ListModeEngine/CEqError.h"
#include "ListModeEngine/CGateEqError.h"
#include "ListModeEngine/CResultEqError.h"
#include "ListModeEngine/GateEquationKernel.h"
#include "ListModeEngine/LMEquationKernel.h"
#include "ListModeEngine/ResultEquationKernel.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRows = 70;
constexpr int kBitColumns = 6;      // region and gate columns of the packet
constexpr int kFloatColumns = 5;    // columns of every float group
constexpr int kIdentifierColumns = 2;

void WriteSeeds(const QString& folder)
{
    const auto seed = [&](const char* name, char selector, const QByteArray& text) {
        zvfuzz::WriteSeed(folder, QString::fromLatin1(name), QByteArray(1, selector) + text);
    };
    seed("gate-and-not", 0, "R1&!R2");
    seed("gate-nested", 0, "(R1vR2)&!(G1|R3)&R6");
    seed("gate-range", 0, "R32767|R0");
    seed("lm-linear", 1, "L1+L2*2.5-X1/3");
    seed("lm-functions", 1, "LOG(L1)+SQR(C2)-EXP(P1)+COM(R1,R2,G1)+BND(L3,0,100)");
    seed("lm-random", 1, "RND(1)+TIM*2");
    seed("lm-clusters", 1, "I1+Z2-Z1");
    seed("result-summation", 2, "MEAN(L1)+SD(L2)/COUNT");
    seed("result-strings", 2, "(\"CD4\"=\"cd4\")&(#Tube>2)");
    seed("result-power", 2, "POW(2,10)-SQRT(16)+LOG10(1000)");
    seed("utf8", char(0x80 | 1), "L1+\xc3\xa4");
    // Grown texts: 40 000 "(" before R1, 20 000 "FLOG(" before L1, 30 000 "!" before 1.
    seed("gate-deep", 0x40 | 0, QByteArray("\x40\x9c\x01(R1", 6));
    seed("lm-deep", 0x40 | 1, QByteArray("\x20\x4e\x05" "FLOG(L1", 10));
    seed("result-deep", 0x40 | 2, QByteArray("\x30\x75\x01!1", 5));
    // Grown texts of 12 584 and 17 687 SD uses, whose expansion passes the result language's
    // limit (they once kept the expansion busy for minutes; tests/data/equations holds them too).
    seed("result-macros-sd-12584", 'N', QByteArray("(1MELA\x02)+SD(L2)/", 16));
    seed("result-macros-sd-17687", 'B', QByteArray("\x17" "EAN(L1)+SD(L\xff\xff" "1)+\xbe" "D(\xe6\xff\xff" "OU1NT", 29));
    // A grown text of 238 104 sharp s, whose capitals are two letters each: the upper-casing once
    // moved the rest of the text along for every one of them (tests/data/equations holds it too).
    seed("result-upper-sharp-s-39684", 'N',
         QByteArray("\x04\x9b\x10\xdf\xdf\xdf\xdf\xdf\xdf\x09\xa5\x20\xc7\x20\x00\x90\x61\x00\x00(K0", 22));
}

// The longest text a grown or long input makes.
constexpr qsizetype kMaxTextBytes = 1 << 20;
// Inputs above this size are taken only when they use few distinct bytes.
constexpr size_t kMaxPlainInput = 4096;
constexpr int kMaxDistinctBytesOfLongInput = 8;

bool FewDistinctBytes(const uint8_t* data, size_t size)
{
    bool seen[256] = {};
    int distinct = 0;
    for (size_t i = 0; i < size; ++i) {
        if (!seen[data[i]]) {
            seen[data[i]] = true;
            if (++distinct > kMaxDistinctBytesOfLongInput)
                return false;
        }
    }
    return true;
}

// The piece repeated and the tail behind it (see the head of the file); empty when the input is
// too short to hold its own lengths.
QByteArray Grown(const uint8_t* data, size_t size)
{
    if (size < 3)
        return {};
    const qsizetype count = qsizetype(data[0]) | (qsizetype(data[1]) << 8);
    const size_t pieceLength = std::min<size_t>(data[2], size - 3);
    const QByteArray piece(reinterpret_cast<const char*>(data + 3), qsizetype(pieceLength));
    const QByteArray tail(reinterpret_cast<const char*>(data + 3 + pieceLength), qsizetype(size - 3 - pieceLength));
    if (piece.isEmpty() || count * piece.size() + tail.size() > kMaxTextBytes)
        return tail;
    return piece.repeated(count) + tail;
}

QString Text(const uint8_t* data, size_t size, bool utf8)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    return utf8 ? QString::fromUtf8(bytes, qsizetype(size)) : QString::fromLatin1(bytes, qsizetype(size));
}

// Bit rows of the regions, the gates and the output, and the float and identifier groups of the
// list-mode equations, with every cell set from its position.
struct Packet
{
    std::vector<quint8> regions = Bits(1);
    std::vector<quint8> gates = Bits(2);
    std::vector<quint8> out = std::vector<quint8>(kRows, 0);
    std::vector<float> floats = Floats();
    std::vector<quint64> identifiers = Identifiers();

    static std::vector<quint8> Bits(int salt)
    {
        std::vector<quint8> rows(kRows);
        for (int r = 0; r < kRows; ++r)
            rows[r] = quint8((r * 37 + salt * 11) & ((1 << kBitColumns) - 1));
        return rows;
    }
    static std::vector<float> Floats()
    {
        std::vector<float> values(std::size_t(kRows) * kFloatColumns);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = float(i % 97) - 13.5f;
        return values;
    }
    static std::vector<quint64> Identifiers()
    {
        std::vector<quint64> values(std::size_t(kRows) * kIdentifierColumns);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = i % 5;
        return values;
    }
};

[[noreturn]] void Finding(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, qPrintable(text));
    std::abort();
}

void RunGate(const QString& text, Packet& packet)
{
    QString code;
    CGateEqError error;
    // R<k> and G<k> name their own column; the third gate may use the first two.
    const auto resolve = [](bool, int number) { return number; };
    if (!zv::gate::CompileGateEquation(text, 2, resolve, code, error))
        return;
    const zv::gate::GateProgram program(code);
    const zv::gate::BitColumns regions{packet.regions.data(), 1, kBitColumns};
    const zv::gate::BitColumns gates{packet.gates.data(), 1, kBitColumns};
    int errorRow = -1;
    QString detail;
    const int result = program.EvaluateRows(regions, gates, kRows, packet.out.data(), 1, 7, errorRow, &detail);
    // A reference beyond the packet's columns fails at run time, at the first row: anything else
    // the compiler let through must run.
    if (result != 0 && result != CGateEqError::kIllegalRegionIndex && result != CGateEqError::kIllegalGateIndex)
        Finding("compiled gate code fails to run", text);
    if (result != 0 && errorRow != 0)
        Finding("gate failure not met at the first row", text);
}

void RunListMode(const QString& text, Packet& packet)
{
    QString code;
    CEqError error;
    if (!zv::lmeq::Compile(text, true, code, error))
        return;
    zv::lmeq::Program program;
    if (!program.Load(code))
        Finding("compiled list-mode code refused by its checker", text);
    zv::lmeq::Sources sources;
    const auto floatGroup = [&](zv::lmeq::Letter letter) {
        auto& g = sources.group[letter];
        g.row0 = reinterpret_cast<const quint8*>(packet.floats.data());
        g.stride = qsizetype(kFloatColumns * sizeof(float));
        g.valid = kFloatColumns;
        g.rows = kRows;
    };
    for (zv::lmeq::Letter letter : {zv::lmeq::kL, zv::lmeq::kX, zv::lmeq::kC, zv::lmeq::kP, zv::lmeq::kZ})
        floatGroup(letter);
    sources.group[zv::lmeq::kZ].offset = 2;
    sources.group[zv::lmeq::kZ].valid = kFloatColumns - 2;
    for (zv::lmeq::Letter letter : {zv::lmeq::kR, zv::lmeq::kG}) {
        auto& g = sources.group[letter];
        g.row0 = letter == zv::lmeq::kR ? packet.regions.data() : packet.gates.data();
        g.stride = 1;
        g.valid = kBitColumns;
        g.rows = kRows;
    }
    auto& ids = sources.group[zv::lmeq::kI];
    ids.row0 = reinterpret_cast<const quint8*>(packet.identifiers.data());
    ids.stride = qsizetype(kIdentifierColumns * sizeof(quint64));
    ids.valid = kIdentifierColumns;
    ids.rows = kRows;
    sources.usedRows = kRows;
    if (program.Bind(sources) != zv::lmeq::kNoError)
        return;
    const int rows = std::min(kRows, program.ReadableRows());
    if (rows <= 0)
        return;
    // One block of every readable row, then two rows one at a time.
    program.EvaluateBlock(0, rows);
    int rowError = zv::lmeq::kNoError;
    program.EvaluateRow(0, rowError);
    if (rowError != zv::lmeq::kNoError)
        Finding("bound list-mode code fails on its first row", text);
    program.EvaluateRow(rows - 1, rowError);
}

// Operands that answer every question, so that every unit of a result code is reached.
class AnsweringOperands : public zv::result::ResultOperands
{
public:
    double SummationValue(const QString& text) override { return double(text.size()); }
    bool HasInformation() override { return true; }
    bool UnitNumber(const QString& name, double& value, bool& set) override
    {
        value = double(name.size()) - 2;
        set = !name.isEmpty();
        return true;
    }
    QString UnitText(const QString& name) override { return name.toLower(); }
    bool MapParameter(int index, bool toLinear, double& x) override
    {
        if (index < 0 || index > 4)
            return false;
        x = toLinear ? x * 10 : x / 10;
        return true;
    }
    double ClusterCount(quint64 identifier) override { return double(identifier % 7); }
};

void RunResult(const QString& text)
{
    QString code;
    QString summations;
    CResultEqError error;
    QString expanded;
    if (!zv::result::CompileResultEquation(text, code, summations, error, &expanded))
        return;
    if (!zv::result::IsValidResultCode(code))
        Finding("compiled result code refused by its checker", text);
    AnsweringOperands operands;
    double value = 0;
    bool complete = false;
    if (!zv::result::EvaluateResultCode(code, operands, value, complete, error)) {
        if (error.GetCode() == CResultEqError::kIllegalCode)
            Finding("checked result code refused by its evaluator", text);
    }
    zv::result::NoResultOperands none;
    zv::result::EvaluateResultCode(code, none, value, complete, error);
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || qsizetype(size) > kMaxTextBytes)
        return 0;
    if (size > kMaxPlainInput && !FewDistinctBytes(data, size))
        return 0;
    const zvfuzz::InputScope input;
    const int language = (data[0] & 0x0f) % 3;
    const bool utf8 = (data[0] & 0x80) != 0;
    QString text;
    if (data[0] & 0x40) {
        const QByteArray grown = Grown(data + 1, size - 1);
        text = Text(reinterpret_cast<const uint8_t*>(grown.constData()), size_t(grown.size()), utf8);
    } else {
        text = Text(data + 1, size - 1, utf8);
    }
    Packet packet;
    switch (language) {
    case 0:
        RunGate(text, packet);
        break;
    case 1:
        RunListMode(text, packet);
        break;
    default:
        RunResult(text);
        break;
    }
    return 0;
}
