// Several gates of a packet evaluated together over blocks of rows: each row's bits against the
// test's own reading of the equations over the same bits, across byte boundaries of both groups,
// with kept and all-pass gates, row counts below one block, of whole blocks and with a tail that
// is no multiple of 8 or 64, rows of odd and even numbers of bytes or of one, and every kernel.

#include "ListModeEngine/GateEquationKernel.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using zv::gate::BitColumns;
using zv::gate::GateKernel;
using zv::gate::GateProgram;
using zv::gate::GateTask;

constexpr int kRegionColumns = 12;  // two bytes per row
constexpr int kGateColumns = 11;    // two bytes per row

// Bytes per row of both groups: the columns' bytes and spare ones, odd and even strides.
struct Strides
{
    int regions;
    int gates;
};
const std::vector<Strides>& StrideCases()
{
    static const std::vector<Strides> cases = {{3, 2}, {2, 3}, {4, 4}, {5, 6}};
    return cases;
}

bool Bit(const std::vector<quint8>& bytes, int stride, int row, int column)
{
    return (bytes[size_t(row * stride + (column >> 3))] >> (column & 7)) & 1u;
}

const std::vector<std::pair<GateKernel, const char*>>& Kernels()
{
    static const std::vector<std::pair<GateKernel, const char*>> kernels = {
        {GateKernel::kPortable, "portable"}, {GateKernel::kSse2, "SSE2"}, {GateKernel::kAvx2, "AVX2"}};
    return kernels;
}

// Row counts: within one block, two whole blocks, and blocks with a tail.
const std::vector<int>& RowCounts()
{
    static const std::vector<int> counts = {203, 4096, 5000};
    return counts;
}

void EveryRowFollowsItsGates(int rows, GateKernel kernel, Strides strides)
{
    const int regionStride = strides.regions;
    const int gateStride = strides.gates;
    std::mt19937 random(11);
    std::vector<quint8> regionBytes(size_t(rows) * regionStride);
    for (quint8& b : regionBytes)
        b = quint8(random());
    std::vector<quint8> gateBytes(size_t(rows) * gateStride);
    for (quint8& b : gateBytes)
        b = quint8(random());
    const std::vector<quint8> before = gateBytes;

    const BitColumns regions{regionBytes.data(), regionStride, kRegionColumns};
    const BitColumns gates{gateBytes.data(), gateStride, kGateColumns};
    // R(k), G(k) numbered from 1 as in the equations; G reads the expected bits computed so far.
    std::vector<std::vector<bool>> expected(kGateColumns, std::vector<bool>(rows));
    const auto R = [&](int r, int k) { return Bit(regionBytes, regionStride, r, k - 1); };
    const auto G = [&](int r, int k) { return bool(expected[size_t(k - 1)][size_t(r)]); };

    struct Gate
    {
        const char* text;  // null: not an evaluated gate
        GateTask::Mode mode;
        std::function<bool(int)> truth;
    };
    const std::vector<Gate> list = {
        {"R1&!R9", GateTask::kEvaluate, [&](int r) { return R(r, 1) && !R(r, 9); }},
        {"R10|G1", GateTask::kEvaluate, [&](int r) { return R(r, 10) || G(r, 1); }},
        {nullptr, GateTask::kKeep, [&](int r) { return Bit(before, gateStride, r, 2); }},
        {"G3&R12", GateTask::kEvaluate, [&](int r) { return G(r, 3) && R(r, 12); }},
        {nullptr, GateTask::kAllPass, [](int) { return true; }},
        {"!G5|R2", GateTask::kEvaluate, [&](int r) { return !G(r, 5) || R(r, 2); }},
        {"", GateTask::kEvaluate, [](int) { return false; }},
        {"(R3|R4)&!(R5vR11)", GateTask::kEvaluate, [&](int r) { return (R(r, 3) || R(r, 4)) && !(R(r, 5) || R(r, 11)); }},
        {"G2&G4|!R11", GateTask::kEvaluate, [&](int r) { return (G(r, 2) && G(r, 4)) || !R(r, 11); }},
        {nullptr, GateTask::kKeep, [&](int r) { return Bit(before, gateStride, r, 9); }},
        {"G10^G8|G3", GateTask::kEvaluate, [&](int r) { return (G(r, 10) && G(r, 8)) || G(r, 3); }},
    };
    ASSERT_EQ(int(list.size()), kGateColumns);

    std::vector<GateProgram> programs(list.size());
    std::vector<GateTask> tasks(list.size());
    for (size_t j = 0; j < list.size(); ++j) {
        tasks[j].mode = list[j].mode;
        if (list[j].mode == GateTask::kEvaluate) {
            QString code;
            CGateEqError error;
            ASSERT_TRUE(zv::gate::CompileGateEquation(QString::fromLatin1(list[j].text), int(j), nullptr, code, error))
                << list[j].text;
            programs[j] = GateProgram(code);
            ASSERT_EQ(programs[j].Check(regions, gates), 0);
            tasks[j].program = &programs[j];
        }
        for (int r = 0; r < rows; ++r)
            expected[j][size_t(r)] = list[j].truth(r);
    }

    zv::gate::EvaluateGates(regions, gates, gateBytes.data(), gateStride, rows, tasks, kernel);
    for (int r = 0; r < rows; ++r) {
        for (int j = 0; j < kGateColumns; ++j)
            ASSERT_EQ(Bit(gateBytes, gateStride, r, j), expected[size_t(j)][size_t(r)]) << "row " << r << " gate " << j;
        // The bits beyond the gates stay, and so do the spare bytes.
        ASSERT_EQ(gateBytes[size_t(r * gateStride + 1)] & 0xF8, before[size_t(r * gateStride + 1)] & 0xF8) << r;
        for (int b = 2; b < gateStride; ++b)
            ASSERT_EQ(gateBytes[size_t(r * gateStride + b)], before[size_t(r * gateStride + b)]) << r;
    }

    // The same gates one after the other, row by row, give the same bits.
    std::vector<quint8> single = before;
    const BitColumns singleGates{single.data(), gateStride, kGateColumns};
    for (size_t j = 0; j < list.size(); ++j) {
        int errorRow = 0;
        if (list[j].mode == GateTask::kEvaluate)
            ASSERT_EQ(programs[j].EvaluateRows(regions, singleGates, rows, single.data(), gateStride, int(j), errorRow), 0);
        else if (list[j].mode == GateTask::kAllPass)
            for (int r = 0; r < rows; ++r)
                single[size_t(r * gateStride + (j >> 3))] |= quint8(1u << (j & 7));
    }
    EXPECT_EQ(single, gateBytes);
}

TEST(GateBlockEvaluation, EveryRowFollowsItsGatesInOrder)
{
    for (const auto& [kernel, name] : Kernels()) {
        for (const Strides strides : StrideCases()) {
            for (const int rows : RowCounts()) {
                SCOPED_TRACE(std::string(name) + ", " + std::to_string(rows) + " rows of " +
                             std::to_string(strides.regions) + " and " + std::to_string(strides.gates) + " bytes");
                EveryRowFollowsItsGates(rows, kernel, strides);
            }
        }
    }
}

// One byte per row in both groups, so the kernels read and write the rows where they are: the
// gates of the list-mode benchmark and a kept gate read as stored, the bits beyond the gates
// kept, against row by row.
TEST(GateBlockEvaluation, RowsOfOneByteAreEvaluatedInPlace)
{
    const std::vector<const char*> equations = {"R3", "R1&!R2|G1", nullptr, "R1&R2|!R3&R4|(R5&!G1)|G2&!G3"};
    for (const auto& [kernel, name] : Kernels()) {
        for (const int rows : {31, 2048, 4096 + 96, 6001}) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(rows) + " rows");
            std::mt19937 random(5);
            std::vector<quint8> regionBytes(static_cast<size_t>(rows));
            std::vector<quint8> gateBytes(static_cast<size_t>(rows));
            for (quint8& b : regionBytes)
                b = quint8(random());
            for (quint8& b : gateBytes)
                b = quint8(random());
            const BitColumns regions{regionBytes.data(), 1, 5};
            const BitColumns gates{gateBytes.data(), 1, int(equations.size())};
            std::vector<GateProgram> programs(equations.size());
            std::vector<GateTask> tasks(equations.size());
            for (size_t j = 0; j < equations.size(); ++j) {
                if (!equations[j])
                    continue;
                QString code;
                CGateEqError error;
                ASSERT_TRUE(zv::gate::CompileGateEquation(QString::fromLatin1(equations[j]), int(j), nullptr, code, error));
                programs[j] = GateProgram(code);
                tasks[j] = {GateTask::kEvaluate, &programs[j]};
            }

            std::vector<quint8> single = gateBytes;
            const BitColumns singleGates{single.data(), 1, int(equations.size())};
            for (size_t j = 0; j < equations.size(); ++j) {
                int errorRow = 0;
                if (equations[j]) {
                    ASSERT_EQ(programs[j].EvaluateRows(regions, singleGates, rows, single.data(), 1, int(j), errorRow), 0);
                }
            }
            zv::gate::EvaluateGates(regions, gates, gateBytes.data(), 1, rows, tasks, kernel);
            EXPECT_EQ(gateBytes, single);
        }
    }
}

// Gates whose region columns all lie in one byte of the region rows, that read no gate as stored
// and that all lie in one byte of the gate rows: a row's computed bits depend on that one region
// byte, and the rows are gone through once.  Every width of the bits read (one bit, the four at
// the top of the byte, five, six, all eight, none), both bytes of the rows, rows of the same and of other lengths in both groups
// (up to beyond what the shuffles take), tails of rows below 32, against the gates one after the
// other row by row, every bit of both groups compared.
TEST(GateBlockEvaluation, GatesOfOneRegionByteIntoOneGateByte)
{
    // "*": a gate that passes every event; null: a gate kept as stored, read by no other.
    struct Case
    {
        const char* what;
        int regionByte;  // the highest byte of the region rows read
        int gateByte;    // the byte of the gate rows written
        std::vector<const char*> equations;
    };
    const std::vector<Case> cases = {
        {"one bit", 0, 0, {"R1", "!G1", ""}},
        {"five bits", 0, 0, {"R3", "R1&!R2|G1", "R1&R2|!R3&R4|(R5&!G1)|G2"}},
        {"six bits of the second byte", 1, 0, {"R10&R15|!R12", "G1vR11^R13", "*", "!(G2|G3)&R14"}},
        {"all eight bits", 1, 0, {"R9&R16|R12", "!R10^G1|R11&R13&!R14|R15", "G2&!G1"}},
        {"the top four bits", 1, 0, {"R13&!R16", "R14|G1&R15"}},
        {"no region bit", 0, 0, {"", "*", "G2&!G1|G1"}},
        {"the second gate byte", 0, 1,
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "R2&!R5", "*", "G9|R4", "R8"}},
        {"the second byte of both", 1, 1,
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "R10&!R13", "G9|R12", "R16"}},
    };
    const std::vector<Strides> strides = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {2, 3}, {3, 2}, {1, 4}, {6, 5}, {17, 17}, {2, 18}};
    for (const Case& c : cases) {
        for (const auto& [kernel, name] : Kernels()) {
            for (const Strides s : strides) {
                if (s.regions <= c.regionByte || s.gates <= c.gateByte)
                    continue;
                for (const int rows : {31, 32, 203, 2048 + 96 + 5}) {
                    SCOPED_TRACE(std::string(c.what) + ", " + name + ", " + std::to_string(rows) + " rows of " +
                                 std::to_string(s.regions) + " and " + std::to_string(s.gates) + " bytes");
                    std::mt19937 random(7);
                    std::vector<quint8> regionBytes(size_t(rows) * s.regions);
                    std::vector<quint8> gateBytes(size_t(rows) * s.gates);
                    for (quint8& b : regionBytes)
                        b = quint8(random());
                    for (quint8& b : gateBytes)
                        b = quint8(random());
                    const std::vector<quint8> regionsBefore = regionBytes;
                    const int gateColumns = int(c.equations.size());
                    const BitColumns regions{regionBytes.data(), s.regions, 8 * (c.regionByte + 1)};
                    const BitColumns gates{gateBytes.data(), s.gates, gateColumns};

                    std::vector<GateProgram> programs(c.equations.size());
                    std::vector<GateTask> tasks(c.equations.size());
                    for (size_t j = 0; j < c.equations.size(); ++j) {
                        const char* text = c.equations[j];
                        if (!text)
                            continue;
                        if (std::string(text) == "*") {
                            tasks[j].mode = GateTask::kAllPass;
                            continue;
                        }
                        QString code;
                        CGateEqError error;
                        ASSERT_TRUE(zv::gate::CompileGateEquation(QString::fromLatin1(text), int(j), nullptr, code, error))
                            << text;
                        programs[j] = GateProgram(code);
                        ASSERT_EQ(programs[j].Check(regions, gates), 0) << text;
                        tasks[j] = {GateTask::kEvaluate, &programs[j]};
                    }

                    std::vector<quint8> single = gateBytes;
                    const BitColumns singleGates{single.data(), s.gates, gateColumns};
                    for (size_t j = 0; j < tasks.size(); ++j) {
                        int errorRow = 0;
                        if (tasks[j].mode == GateTask::kEvaluate)
                            ASSERT_EQ(programs[j].EvaluateRows(regions, singleGates, rows, single.data(), s.gates,
                                                               int(j), errorRow),
                                      0);
                        else if (tasks[j].mode == GateTask::kAllPass)
                            for (int r = 0; r < rows; ++r)
                                single[size_t(r * s.gates) + (j >> 3)] |= quint8(1u << (j & 7));
                    }
                    zv::gate::EvaluateGates(regions, gates, gateBytes.data(), s.gates, rows, tasks, kernel);
                    EXPECT_EQ(gateBytes, single);
                    EXPECT_EQ(regionBytes, regionsBefore);
                }
            }
        }
    }
}

TEST(GateBlockEvaluation, ChecksFindTheErrorsOfTheCodeWithoutRows)
{
    std::vector<quint8> bytes(8, 0xFF);
    const BitColumns four{bytes.data(), 1, 4};
    QString code;
    CGateEqError error;
    ASSERT_TRUE(zv::gate::CompileGateEquation(QStringLiteral("R9"), 0, nullptr, code, error));
    QString detail;
    EXPECT_EQ(GateProgram(code).Check(four, four, &detail), 6);
    EXPECT_EQ(detail, QStringLiteral("9"));
    ASSERT_TRUE(zv::gate::CompileGateEquation(QStringLiteral("R4&!G1"), 1, nullptr, code, error));
    EXPECT_EQ(GateProgram(code).Check(four, four), 0);
    EXPECT_EQ(GateProgram(QString(QChar(9))).Check(four, four), 8);
    EXPECT_EQ(GateProgram(QString(QChar(2))).Check(four, four), 12);
}

}  // namespace
