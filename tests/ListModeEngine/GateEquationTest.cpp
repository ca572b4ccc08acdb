// The gate equation language: the code the compiler emits, its errors and positions, and the
// evaluator over bit columns (64 rows at a time) against a row by row reading of the same bits.

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CGateEquations.h"
#include "ListModeEngine/GateEquationKernel.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using zv::gate::BitColumns;
using zv::gate::CompileGateEquation;
using zv::gate::GateProgram;

std::vector<int> Units(const QString& code)
{
    std::vector<int> units;
    for (const QChar c : code)
        units.push_back(c.unicode());
    return units;
}

struct CompiledCase
{
    const char* text;
    int gateLimit;
    std::vector<int> units;
};

TEST(GateEquationCompiler, EmitsPostfixCodeWithAndBindingTighterThanOr)
{
    const CompiledCase cases[] = {
        {"R1&!R2", 0, {4, 1, 0, 4, 2, 0, 3, 2, 0}},
        {"R1vR2", 0, {4, 1, 0, 4, 2, 0, 1, 0}},
        {"R1|R2", 0, {4, 1, 0, 4, 2, 0, 1, 0}},
        {"r1^R2", 0, {4, 1, 0, 4, 2, 0, 2, 0}},
        {"R1&R2|R3", 0, {4, 1, 0, 4, 2, 0, 2, 4, 3, 0, 1, 0}},
        {"R1|R2&R3", 0, {4, 1, 0, 4, 2, 0, 4, 3, 0, 2, 1, 0}},
        {" ( R1 | R3 ) & G1 ", 1, {4, 1, 0, 4, 3, 0, 1, 5, 1, 0, 2, 0}},
        {"!!R1", 0, {4, 1, 0, 3, 3, 0}},
        {"R300", 0, {4, 44, 1, 0}},
        {"R32767", 0, {4, 0xFF, 0x7F, 0}},
        {"g2&G1", 2, {5, 2, 0, 5, 1, 0, 2, 0}},
        {"", 0, {0}},
        {"   ", 0, {0}},
    };
    for (const CompiledCase& c : cases) {
        SCOPED_TRACE(c.text);
        QString code = QStringLiteral("unchanged");
        CGateEqError error;
        ASSERT_TRUE(CompileGateEquation(QString::fromLatin1(c.text), c.gateLimit, nullptr, code, error))
            << error.GetMessage().toStdString();
        EXPECT_EQ(Units(code), c.units);
    }
}

TEST(GateEquationCompiler, OperandIsThePositionOfTheNamedColumn)
{
    const auto resolve = [](bool gate, int number) { return !gate && number == 2 ? 5 : number; };
    QString code;
    CGateEqError error;
    ASSERT_TRUE(CompileGateEquation(QStringLiteral("R1&!R2"), 0, resolve, code, error));
    EXPECT_EQ(Units(code), (std::vector<int>{4, 1, 0, 4, 5, 0, 3, 2, 0}));
}

struct ErrorCase
{
    const char* text;
    int gateLimit;
    int code;
    const char* message;
    int position;
};

TEST(GateEquationCompiler, ErrorsNameTheFaultAndWhereItWasFound)
{
    const ErrorCase cases[] = {
        {"G1", 0, 4, "Cannot use a gate that has not yet been evaluated.", 2},
        {"G3", 2, 4, "Cannot use a gate that has not yet been evaluated.", 2},
        {"R0", 0, 3, "Illegal range (e.g. <1 or >255)", 2},
        {"R32768", 0, 3, "Illegal range (e.g. <1 or >255)", 6},
        {"R99999999999", 0, 3, "Illegal range (e.g. <1 or >255)", 12},
        {"R", 0, 3, "Illegal range (e.g. <1 or >255)", 1},
        {"R 1", 0, 3, "Illegal range (e.g. <1 or >255)", 1},
        {"1&R1", 0, 1, "Illegal character in equation (1)", 1},
        {"R1&R2+", 0, 1, "Illegal character in equation (+)", 6},
        {"(R1&R2", 0, 11, "No right parenthesis found", 6},
        {"&R1", 0, 2, "Illegal factor in equation", 1},
        {"R1&", 0, 2, "Illegal factor in equation", 3},
        {"R1 R2", 0, 1, "Illegal character in equation (R)", 4},
        {"R1)", 0, 1, "Illegal character in equation ())", 3},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        QString code = QStringLiteral("kept");
        CGateEqError error;
        EXPECT_FALSE(CompileGateEquation(QString::fromLatin1(c.text), c.gateLimit, nullptr, code, error));
        EXPECT_EQ(error.GetCode(), c.code);
        EXPECT_EQ(error.GetMessage(), QString::fromLatin1(c.message));
        EXPECT_EQ(error.GetPosition(), c.position);
        EXPECT_EQ(code, QStringLiteral("kept"));
    }
}

// Rows of two bit groups filled at random, evaluated by the word evaluator and by a plain reading
// of the bits row by row.
class GateBits : public ::testing::Test
{
protected:
    static constexpr int kRows = 200;
    static constexpr int kStride = 3;

    void SetUp() override
    {
        std::mt19937 random(7);
        m_regionBytes.resize(kRows * kStride);
        m_gateBytes.resize(kRows * kStride);
        for (auto& b : m_regionBytes)
            b = quint8(random());
        for (auto& b : m_gateBytes)
            b = quint8(random());
    }
public:
    bool R(int row, int column) const { return (m_regionBytes[row * kStride + column / 8] >> (column % 8)) & 1; }
    bool G(int row, int column) const { return (m_gateBytes[row * kStride + column / 8] >> (column % 8)) & 1; }

protected:
    BitColumns Regions(int columns) const { return {m_regionBytes.data(), kStride, columns}; }
    BitColumns Gates(int columns) const { return {m_gateBytes.data(), kStride, columns}; }
    std::vector<quint8> m_regionBytes;
    std::vector<quint8> m_gateBytes;
};

TEST_F(GateBits, WordEvaluationEqualsRowByRowReading)
{
    struct Equation
    {
        const char* text;
        bool (*expected)(const GateBits&, int);
    };
    const Equation equations[] = {
        {"R1&!R2", [](const GateBits& t, int r) { return t.R(r, 0) && !t.R(r, 1); }},
        {"R1&R2|R3", [](const GateBits& t, int r) { return (t.R(r, 0) && t.R(r, 1)) || t.R(r, 2); }},
        {"R1&(R2|R3)", [](const GateBits& t, int r) { return t.R(r, 0) && (t.R(r, 1) || t.R(r, 2)); }},
        {"!(R10vG2)&R16", [](const GateBits& t, int r) { return !(t.R(r, 9) || t.G(r, 1)) && t.R(r, 15); }},
        {"", [](const GateBits&, int) { return false; }},
    };
    for (const Equation& e : equations) {
        SCOPED_TRACE(e.text);
        QString code;
        CGateEqError error;
        ASSERT_TRUE(CompileGateEquation(QString::fromLatin1(e.text), 5, nullptr, code, error));
        const GateProgram program(code);
        std::vector<quint8> out(kRows * 2, 0xA5);
        int errorRow = 0;
        ASSERT_EQ(program.EvaluateRows(Regions(16), Gates(16), kRows, out.data(), 2, 11, errorRow), 0);
        EXPECT_EQ(errorRow, -1);
        for (int r = 0; r < kRows; ++r) {
            ASSERT_EQ(bool((out[r * 2 + 1] >> 3) & 1), e.expected(*this, r)) << "row " << r;
            ASSERT_EQ(out[r * 2], 0xA5) << "another byte was written";
            ASSERT_EQ(out[r * 2 + 1] & ~0x08, 0xA5 & ~0x08) << "another bit was written";
            int code1 = -1;
            EXPECT_EQ(program.EvaluateRow(Regions(16), Gates(16), r, code1), e.expected(*this, r));
            EXPECT_EQ(code1, 0);
        }
    }
}

TEST_F(GateBits, OperandsBeyondTheColumnsFailAtTheFirstRow)
{
    QString code;
    CGateEqError error;
    ASSERT_TRUE(CompileGateEquation(QStringLiteral("R9"), 0, nullptr, code, error));
    const GateProgram program(code);
    std::vector<quint8> out(kRows, 0);
    int errorRow = 0;
    QString detail;
    EXPECT_EQ(program.EvaluateRows(Regions(4), Gates(4), kRows, out.data(), 1, 0, errorRow, &detail), 6);
    EXPECT_EQ(errorRow, 0);
    EXPECT_EQ(detail, QStringLiteral("9"));
    int rowCode = 0;
    EXPECT_FALSE(program.EvaluateRow(Regions(4), Gates(4), 3, rowCode));
    EXPECT_EQ(rowCode, 6);

    ASSERT_TRUE(CompileGateEquation(QStringLiteral("G2"), 3, nullptr, code, error));
    EXPECT_EQ(GateProgram(code).EvaluateRows(Regions(4), Gates(1), kRows, out.data(), 1, 0, errorRow), 7);
    // A group without any column reads 0 and raises nothing: !R1 is then true everywhere.
    ASSERT_TRUE(CompileGateEquation(QStringLiteral("!R1"), 0, nullptr, code, error));
    ASSERT_EQ(GateProgram(code).EvaluateRows(Regions(0), Gates(0), kRows, out.data(), 1, 0, errorRow), 0);
    for (int r = 0; r < kRows; ++r)
        ASSERT_EQ(out[r] & 1, 1);

    // Codes read from a file are not trusted: an unknown unit is 8, a short stack 12.
    EXPECT_EQ(GateProgram(QString(QChar(9))).EvaluateRows(Regions(4), Gates(4), kRows, out.data(), 1, 0, errorRow), 8);
    EXPECT_EQ(GateProgram(QString(QChar(2))).EvaluateRows(Regions(4), Gates(4), kRows, out.data(), 1, 0, errorRow), 12);
    EXPECT_EQ(GateProgram(QString(QChar(4))).EvaluateRows(Regions(4), Gates(4), kRows, out.data(), 1, 0, errorRow), 12);
}

TEST(GateEquations, CompileErrorIsShownWithTheMarkedText)
{
    CScriptedPromptGuard prompts;
    CGateEquations equations(QStringLiteral("GateEquations"), QString(), nullptr);
    QString code = QStringLiteral("old");
    EXPECT_FALSE(equations.Compile(0, QStringLiteral("(R1&R2"), code));
    EXPECT_EQ(code, QStringLiteral("old"));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Compiler Error"));
    EXPECT_EQ(prompts->Prompts()[0].text, QStringLiteral("(R1&R2<--\nNo right parenthesis found"));
    EXPECT_TRUE(equations.Compile(0, QStringLiteral("R1"), code));
    EXPECT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(equations.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
}

TEST(GateEquations, NamesResolveThroughThePacketAndEvaluationReadsItsBits)
{
    CSmartListMode packet(QStringLiteral("Packet"), 10, 2, 4, 2, 1);
    packet.CreateChildren();
    CRCGroup* regions = packet.GetRegionStates();
    ASSERT_EQ(regions->SetNumberOfColumns(6), 0);
    ASSERT_EQ(regions->RenameColumn(4, QStringLiteral("R2")), 0);
    CGateEquations equations(QStringLiteral("GateEquations"), QString(), nullptr);
    equations.SetPacket(&packet);
    QString code;
    ASSERT_TRUE(equations.Compile(0, QStringLiteral("R1&!R2"), code));
    EXPECT_EQ(Units(code), (std::vector<int>{4, 1, 0, 4, 5, 0, 3, 2, 0}));

    ASSERT_TRUE(equations.AttachPacket());
    EXPECT_EQ(packet.GetLockCount(), 2);
    packet.SetUsedRows(3);
    CRowColumn::RowTable data = packet.LockData();
    const qint32 g = packet.GetRegionStatesIndex();
    CRowColumn::SetBit(&packet, data, 0, g, 0, true);
    CRowColumn::SetBit(&packet, data, 1, g, 0, true);
    CRowColumn::SetBit(&packet, data, 1, g, 4, true);
    packet.UnlockData();
    int errorCode = -1;
    EXPECT_TRUE(equations.Evaluate(code, 0, errorCode));
    EXPECT_EQ(errorCode, 0);
    EXPECT_FALSE(equations.Evaluate(code, 1, errorCode));
    EXPECT_FALSE(equations.Evaluate(code, 2, errorCode));
    equations.DetachPacket();
    EXPECT_EQ(packet.GetLockCount(), 0);
}

}  // namespace
