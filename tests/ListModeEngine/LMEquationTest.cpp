// The list-mode equation language: the code the compiler emits, its errors and their positions,
// the check of stored codes, the value of every function and the agreement of the block
// evaluator with the row-by-row one over a packet.

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/LMEquationKernel.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "Utilities/CScriptedPromptService.h"
#include "mathematics/CNRPlus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using zv::lmeq::Compile;
using zv::lmeq::Program;

std::vector<int> EquationUnits(const QString& code)
{
    std::vector<int> units;
    for (const QChar c : code)
        units.push_back(c.unicode());
    return units;
}

QString CompileOrFail(const QString& text, bool allGroups = true)
{
    QString code;
    CEqError error;
    EXPECT_TRUE(Compile(text, allGroups, code, error)) << text.toStdString() << ": " << error.GetMessage().toStdString();
    return code;
}

QString Code(std::initializer_list<int> units)
{
    QString code;
    for (int u : units)
        code.append(QChar(ushort(u)));
    return code;
}

TEST(LMEquationCompiler, EmitsPostfixUnits)
{
    struct Case
    {
        const char* text;
        std::vector<int> units;
    };
    const Case cases[] = {
        {"L1/L2", {12, 1, 12, 2, 7, 0}},
        {"", {0}},
        {"   ", {0}},
        {"-L1*2", {12, 1, 10, 0, 0, 0, 0, 0, 0, 0, 0x40, 6, 4, 0}},
        {"+x3-l4", {13, 3, 12, 4, 5, 0}},
        {"L255", {12, 255, 0}},
        {"FLOG(L1)", {12, 1, 21, 0}},
        {"FBND(L1,L2,L3)", {12, 1, 12, 2, 12, 3, 32, 0}},
        {"fPWR ( L1 , L2 )", {12, 1, 12, 2, 33, 0}},
        {"FCOM(R1,G1)", {17, 1, 18, 1, 11, 2, 31, 0}},
        {"FCOM(R1 G1)", {17, 1, 18, 1, 11, 2, 31, 0}},
        {"c1+p2+z3+i1", {14, 1, 15, 2, 2, 16, 3, 2, 19, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EquationUnits(CompileOrFail(QString::fromLatin1(c.text))), c.units);
    }
}

TEST(LMEquationCompiler, RejectsWhatIsNotAnEquation)
{
    struct Case
    {
        const char* text;
        bool allGroups;
        const char* message;
        int position;
    };
    QString thirtyThree = QStringLiteral("FCOM(");
    for (int i = 1; i <= 33; ++i)
        thirtyThree += QStringLiteral("R%1,").arg(i);
    thirtyThree += QLatin1Char(')');
    const std::string tooMany = thirtyThree.toStdString();
    const Case cases[] = {
        {"2*-3", true, "Illegal factor in equation", 3},
        {"L0", true, "Illegal range (e.g. <1 or >255)", 2},
        {"L256", true, "Illegal range (e.g. <1 or >255)", 4},
        {"L", true, "Illegal range (e.g. <1 or >255)", 1},
        {"L 1", true, "Illegal range (e.g. <1 or >255)", 1},
        {"L99999999999", true, "Illegal range (e.g. <1 or >255)", 12},
        {"flog(L1)", true, "Illegal function in equation (Flog)", 1},
        {"FXY", true, "Illegal function in equation (FXY)", 1},
        {"FLOG L1", true, "No left parenthesis found", 6},
        {"FPWR(L1)", true, "Missing a required argument", 8},
        {"FBND(L1,2)", true, "Missing a required argument", 10},
        {"C1", false, "Illegal parameters in equation (C)", 1},
        {"L1+z1", false, "Illegal parameters in equation (z)", 4},
        {"FCOM(R1)", false, "Illegal function in equation (FCOM)", 1},
        {"FCOM(L1)", true, "No region or gate ID found", 6},
        {tooMany.c_str(), true, "Too many gates found (max=32)", 125},
        {"(L1", true, "No right parenthesis found", 3},
        {"FSQR(L1", true, "No right parenthesis found", 7},
        {"L1+", true, "Illegal factor in equation", 3},
        {"L1+Q", true, "Illegal character in equation (Q)", 4},
        {"L1\t", true, "Illegal character in equation (\t)", 3},
        {".5", true, "Illegal character in equation (.)", 1},
        // Text behind a complete expression and malformed numbers are errors, not silently
        // something else.
        {"L1 L2", true, "Illegal character in equation (L)", 4},
        {"L1)", true, "Illegal character in equation ())", 3},
        {"1.2.3", true, "Illegal factor in equation", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString code = QStringLiteral("kept");
        CEqError error;
        EXPECT_FALSE(Compile(QString::fromLatin1(c.text), c.allGroups, code, error));
        EXPECT_EQ(code, QStringLiteral("kept"));
        EXPECT_EQ(error.GetMessage().toStdString(), c.message);
        EXPECT_EQ(error.GetPosition(), c.position);
    }
    // The restricted set still takes L, X, numbers and the functions other than COM.
    for (const char* text : {"L1/X2", "FTIM(1024)", "(L4/L3)*100", "FRND(2)+FACN(L1)"}) {
        QString code;
        CEqError error;
        EXPECT_TRUE(Compile(QString::fromLatin1(text), false, code, error)) << text;
    }
}

TEST(LMEquations, CompileErrorIsShownWithTheMarkedText)
{
    CScriptedPromptGuard prompts;
    CLMEquations equations(QStringLiteral("ParamEquations"), nullptr);
    QString code = QStringLiteral("old");
    EXPECT_FALSE(equations.Compile(QStringLiteral("L1+Q"), code, true));
    EXPECT_EQ(code, QStringLiteral("old"));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Compiler Error"));
    EXPECT_EQ(prompts->Prompts()[0].text, QStringLiteral("L1+Q<--\nIllegal character in equation (Q)"));
    EXPECT_FALSE(equations.Compile(QStringLiteral("flog(L1)"), code, true));
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[1].text, QStringLiteral("f<--log(L1)\nIllegal function in equation (Flog)"));
    EXPECT_TRUE(equations.Compile(QStringLiteral("L1"), code, false));
    EXPECT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(EquationUnits(code), (std::vector<int>{12, 1, 0}));
}

TEST(LMEquationProgram, StoredCodesAreCheckedBeforeUse)
{
    const QString bad[] = {
        QString(),                                  // no end unit
        Code({12, 1}),                              // no end unit after the reference
        Code({2, 0}),                               // add on an empty stack
        Code({12, 1, 7, 0}),                        // divide with one operand
        Code({12, 0, 0}),                           // reference index 0
        Code({12}),                                 // index outside the code
        Code({10, 1, 2, 3, 0}),                     // number cut short
        Code({12, 1, 11, 1, 0}),                    // count without COM
        Code({17, 1, 11, 2, 31, 0}),                // COM of more arguments than the stack holds
        Code({12, 1, 31, 0}),                       // COM without its count
        Code({12, 1, 28, 0}), Code({12, 1, 1, 0}),  // units outside the table
        Code({12, 1, 3, 0}), Code({12, 1, 42, 0}),
        Code({12, 1, 0, 12, 2, 0}),                 // units behind the end
        Code({12, 1, 12, 2, 0}),                    // two values left
        QString(QChar(0x100)) + QChar(0),           // a character above U+00FF
    };
    for (const QString& code : bad) {
        SCOPED_TRACE(testing::PrintToString(EquationUnits(code)));
        Program program;
        EXPECT_FALSE(program.Load(code));
        zv::lmeq::Sources none;
        EXPECT_EQ(program.Bind(none), CEqError::kIllegalCode);
        int error = 0;
        EXPECT_EQ(program.EvaluateRow(0, error), 0.0);
        EXPECT_EQ(error, CEqError::kIllegalCode);
    }
    Program empty;
    ASSERT_TRUE(empty.Load(Code({0})));
    EXPECT_TRUE(empty.IsEmpty());
    empty.Bind(zv::lmeq::Sources());
    int error = 0;
    EXPECT_EQ(empty.EvaluateRow(0, error), 0.0);
    EXPECT_EQ(error, zv::lmeq::kNoError);
}

// A packet of kRows rows: four linear, two calculated-linear, four compensated and six
// transformed columns (the last two the calculated parameters), regions and gates, and the
// cluster identifier, all with values that reach the domain edges of the functions.
class LMEquationPacket : public testing::Test
{
protected:
    static constexpr int kRows = 700;

    void SetUp() override
    {
        packet.CreateChildren();
        zv::lm::SetRequestedColumns(&packet, zv::lm::kLinCalculated, 2);
        zv::lm::SetRequestedColumns(&packet, zv::lm::kTransformed, 6);
        ASSERT_EQ(packet.PerformMemoryAllocations(), 0);
        packet.SetUsedRows(kRows);
        CRowColumn::RowTable data = packet.LockData();
        ASSERT_NE(data, nullptr);
        const qint32 groups[] = {packet.GetLinParamsIndex(), packet.GetLinCalculatedIndex(),
                                 packet.GetCompensatedIndex(), packet.GetTransformedIndex()};
        const int columns[] = {4, 2, 4, 6};
        for (int r = 0; r < kRows; ++r) {
            for (int g = 0; g < 4; ++g)
                for (int c = 0; c < columns[g]; ++c)
                    reinterpret_cast<float*>(data[r][groups[g]])[c] = Value(g, c, r);
            for (int c = 0; c < 8; ++c)
                CRowColumn::SetBit(&packet, data, r, packet.GetRegionStatesIndex(), c, Bit(0, c, r));
            for (int c = 0; c < 40; ++c)
                CRowColumn::SetBit(&packet, data, r, packet.GetGateStatesIndex(), c, Bit(1, c, r));
            const quint64 id = quint64(r % 5) << 33 | quint64(r);
            std::memcpy(data[r][packet.GetClusterIDsIndex()], &id, sizeof id);
        }
        packet.UnlockData();
    }

    // Zeros, negatives, values around 1 and large values, different per column.
    static float Value(int group, int column, int row)
    {
        const int k = (row * 7 + column * 13 + group * 3) % 23;
        switch (k) {
        case 0: return 0.0f;
        case 1: return -5.0f;
        case 2: return 1.0f;
        case 3: return -0.5f;
        case 4: return 2000.0f;
        default: return float(k) * 0.37f - 3.0f + float(row % 11) * 0.125f;
        }
    }
    static bool Bit(int group, int column, int row) { return ((row >> (column % 7)) + group + column) % 3 == 0; }

    // Block and row-by-row values of an equation over all rows, each from the same seed.
    void Agree(const QString& text)
    {
        SCOPED_TRACE(text.toStdString());
        CLMEquations equations(QStringLiteral("ParamEquations"), nullptr);
        ASSERT_TRUE(equations.AttachPacket(&packet));
        ASSERT_TRUE(equations.LoadCode(CompileOrFail(text)));
        ASSERT_EQ(equations.BindError(), zv::lmeq::kNoError);
        std::vector<double> rows(kRows);
        CNRPlus::SetRandomSeed(-4711);
        for (int r = 0; r < kRows; ++r) {
            bool error = true;
            rows[std::size_t(r)] = equations.Evaluate(r, error);
            ASSERT_FALSE(error);
        }
        CNRPlus::SetRandomSeed(-4711);
        for (int first = 0; first < kRows; first += zv::lmeq::kBlockRows) {
            const int n = std::min(zv::lmeq::kBlockRows, kRows - first);
            const double* block = equations.EvaluateBlock(first, n);
            for (int i = 0; i < n; ++i) {
                const double a = rows[std::size_t(first + i)];
                const double b = block[i];
                ASSERT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)))
                    << "row " << first + i << ": " << a << " against " << b;
            }
        }
        equations.DetachPacket();
        EXPECT_EQ(packet.GetLockCount(), 0);
    }

    double RowValue(const QString& text, int row)
    {
        CLMEquations equations(QStringLiteral("ParamEquations"), nullptr);
        EXPECT_TRUE(equations.AttachPacket(&packet));
        EXPECT_TRUE(equations.LoadCode(CompileOrFail(text)));
        bool error = true;
        const double value = equations.Evaluate(row, error);
        EXPECT_FALSE(error) << text.toStdString();
        return value;
    }

    CScriptedPromptGuard prompts;
    CSmartListMode packet{QStringLiteral("Packet"), kRows, 4, 8, 40, 1};
};

TEST_F(LMEquationPacket, BlockAndRowEvaluationAgreeForEveryFunction)
{
    const char* equations[] = {
        "L1/L2", "L1-L2*L3+L4", "-L1*2", "2*(-3)+X1-X2", "C1*C4/C2", "P1+P5-Z1+Z2", "FLOG(L1)", "FL10(L2)",
        "FEXP(L3)", "FE10(L4)", "FSQR(L1)", "FCUB(L2)", "FV2S(L3)", "FTIM(1024)", "FTIM(0)", "FRND(L1)",
        "FRND(0)", "FCOM(R1,G1)", "FCOM(R1,R2,R3,R4,R5,R6,R7,R8)", "FBND(L1,0,1)", "FPWR(L1,L2)", "FSIN(L1)",
        "FCOS(L2)", "FTAN(L3)", "FCTN(L4)", "FASN(L1)", "FACS(L2)", "FATN(L3)", "FACN(L4)", "I1/1000",
        // Two random units run row by row, so their draws keep their order.
        "FTIM(10)+FRND(1)", "FRND(L1)*FRND(1)", "", "7",
    };
    for (const char* text : equations)
        Agree(QString::fromLatin1(text));
    QString all = QStringLiteral("FCOM(");
    for (int i = 1; i <= 32; ++i)
        all += QStringLiteral("G%1,").arg(i);
    Agree(all + QStringLiteral(")"));
    // A COM of one argument behind other values on the stack.
    Agree(QStringLiteral("L1+FCOM(G3)*L2"));
    // COMs whose references read two and three different bytes, in mixed order.
    Agree(QStringLiteral("FCOM(R1,R2,R3,R4,G1,G2,G3,G4)"));
    Agree(QStringLiteral("FCOM(G9,R2,G1,R8,G16)"));
}

TEST_F(LMEquationPacket, FunctionsGiveTheirValuesAndStayInsideTheirDomains)
{
    const int row = 10;
    const double l1 = Value(0, 0, row);
    const double l2 = Value(0, 1, row);
    EXPECT_EQ(RowValue(QStringLiteral("L1/L2"), row), l1 / l2);
    EXPECT_EQ(RowValue(QStringLiteral("-L1*2"), row), -(l1 * 2));
    EXPECT_EQ(RowValue(QStringLiteral("2*(-3)"), row), -6.0);
    EXPECT_EQ(RowValue(QStringLiteral("L1/0"), row), 0.0);
    EXPECT_EQ(RowValue(QStringLiteral("FLOG(0)"), row), 0.0);
    EXPECT_EQ(RowValue(QStringLiteral("FL10(-5)"), row), 0.0);
    EXPECT_DOUBLE_EQ(RowValue(QStringLiteral("FL10(1000)"), row), 3.0);
    EXPECT_EQ(RowValue(QStringLiteral("FCTN(0)"), row), 0.0);
    EXPECT_EQ(RowValue(QStringLiteral("FACN(0)"), row), 0.0);
    EXPECT_EQ(RowValue(QStringLiteral("FV2S(-1)"), row), 0.0);
    EXPECT_DOUBLE_EQ(RowValue(QStringLiteral("FV2S(3)"), row), std::exp(2.0));
    EXPECT_DOUBLE_EQ(RowValue(QStringLiteral("FE10(400)"), row), 1e308);
    EXPECT_EQ(RowValue(QStringLiteral("FPWR(2,10)"), row), 1024.0);
    EXPECT_EQ(RowValue(QStringLiteral("FCUB(3)"), row), 27.0);
    EXPECT_EQ(RowValue(QStringLiteral("12.5"), row), 12.5);
    EXPECT_EQ(RowValue(QStringLiteral("I1"), 7), double(quint64(2) << 33 | 7));
    for (int r = 0; r < kRows; ++r) {
        const double v = RowValue(QStringLiteral("FBND(L1,0,100)"), r);
        ASSERT_EQ(v, std::clamp(double(Value(0, 0, r)), 0.0, 100.0)) << r;
    }
    // COM: bit i - 1 for argument i whose value is exactly 1.
    for (int r = 0; r < 40; ++r) {
        const double expected = (Bit(0, 0, r) ? 1 : 0) + (Bit(1, 0, r) ? 2 : 0);
        ASSERT_EQ(RowValue(QStringLiteral("FCOM(R1,G1)"), r), expected) << r;
    }
    // The events of the packet numbered in file order on a scale of 0 to 1024.
    for (int r : {0, 350, 699}) {
        const double v = RowValue(QStringLiteral("FTIM(1024)"), r);
        EXPECT_GE(v, r * 1024.0 / kRows);
        EXPECT_LE(v, (r + 1) * 1024.0 / kRows);
    }
}

TEST_F(LMEquationPacket, ThirtyTwoSetReferencesMakeAllBits)
{
    // Rows where the gate bits 1 .. 32 are all set do not occur in the fixture: set them.
    CRowColumn::RowTable data = packet.LockData();
    for (int c = 0; c < 32; ++c)
        CRowColumn::SetBit(&packet, data, 3, packet.GetGateStatesIndex(), c, true);
    CRowColumn::SetBit(&packet, data, 4, packet.GetGateStatesIndex(), 0, true);
    CRowColumn::SetBit(&packet, data, 4, packet.GetGateStatesIndex(), 1, false);
    packet.UnlockData();
    QString text = QStringLiteral("FCOM(");
    for (int i = 1; i <= 32; ++i)
        text += QStringLiteral("G%1 ").arg(i);
    text += QLatin1Char(')');
    EXPECT_EQ(RowValue(text, 3), 4294967295.0);
    EXPECT_EQ(int(RowValue(QStringLiteral("FCOM(G1,G2)"), 4)), 1);
    EXPECT_EQ(int(RowValue(QStringLiteral("FCOM(G2,G1)"), 4)), 2);
}

TEST_F(LMEquationPacket, ReferencesBeyondTheGroupsFailAtEvaluation)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"L5", "Illegal linear parameter index found (4)"},
        {"L1+X3", "Illegal calculated linear parameter index found (2)"},
        {"C9", "Illegal compensated parameter index found (8)"},
        {"P7", "Illegal transformed parameter index found (6)"},
        {"Z3", "Illegal calculated parameter index found (2)"},
        {"R9", "Illegal region parameter index found (8)"},
        {"G41", "Illegal gate parameter index found (40)"},
        {"I2", "Illegal cluster ID index found (1)"},
        // The first failing reference in code order is reported.
        {"L9+G50", "Illegal linear parameter index found (8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const qsizetype before = prompts->Prompts().size();
        CLMEquations equations(QStringLiteral("ParamEquations"), nullptr);
        ASSERT_TRUE(equations.AttachPacket(&packet));
        ASSERT_TRUE(equations.LoadCode(CompileOrFail(QString::fromLatin1(c.text))));
        EXPECT_NE(equations.BindError(), zv::lmeq::kNoError);
        for (int r : {0, 5}) {
            bool error = false;
            EXPECT_EQ(equations.Evaluate(r, error), 0.0);
            EXPECT_TRUE(error);
        }
        ASSERT_EQ(prompts->Prompts().size(), before + 2);
        EXPECT_EQ(prompts->Prompts().back().title, QStringLiteral("Interpretor Error"));
        EXPECT_EQ(prompts->Prompts().back().text.toStdString(), c.message);
    }
    // Rows outside the packet fail without a message.
    CLMEquations equations(QStringLiteral("ParamEquations"), nullptr);
    ASSERT_TRUE(equations.AttachPacket(&packet));
    EXPECT_EQ(packet.GetLockCount(), 7);
    ASSERT_TRUE(equations.LoadCode(CompileOrFail(QStringLiteral("L1"))));
    const qsizetype before = prompts->Prompts().size();
    bool error = false;
    equations.Evaluate(-1, error);
    EXPECT_TRUE(error);
    equations.Evaluate(1 << 30, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(prompts->Prompts().size(), before);
    equations.DetachPacket();
    EXPECT_EQ(packet.GetLockCount(), 0);
    // Without a packet nothing is readable.
    ASSERT_TRUE(equations.LoadCode(CompileOrFail(QStringLiteral("L1"))));
    equations.Evaluate(0, error);
    EXPECT_TRUE(error);
}

}  // namespace
