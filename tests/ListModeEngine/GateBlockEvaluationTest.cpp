// Several gates of a packet evaluated together, a byte of columns at a time: each row's bits
// against the test's own reading of the equations over the same bits, across byte boundaries of
// both groups, with kept and all-pass gates and a row count that is no multiple of 8 or 64.

#include "ListModeEngine/GateEquationKernel.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using zv::gate::BitColumns;
using zv::gate::GateProgram;
using zv::gate::GateTask;

constexpr int kRows = 203;
constexpr int kRegionColumns = 12;  // two bytes per row
constexpr int kRegionStride = 3;    // and one spare
constexpr int kGateColumns = 11;
constexpr int kGateStride = 2;

bool Bit(const std::vector<quint8>& bytes, int stride, int row, int column)
{
    return (bytes[size_t(row * stride + (column >> 3))] >> (column & 7)) & 1u;
}

TEST(GateBlockEvaluation, EveryRowFollowsItsGatesInOrder)
{
    std::mt19937 random(11);
    std::vector<quint8> regionBytes(size_t(kRows) * kRegionStride);
    for (quint8& b : regionBytes)
        b = quint8(random());
    std::vector<quint8> gateBytes(size_t(kRows) * kGateStride);
    for (quint8& b : gateBytes)
        b = quint8(random());
    const std::vector<quint8> before = gateBytes;

    const BitColumns regions{regionBytes.data(), kRegionStride, kRegionColumns};
    const BitColumns gates{gateBytes.data(), kGateStride, kGateColumns};
    // R(k), G(k) numbered from 1 as in the equations; G reads the expected bits computed so far.
    std::vector<std::vector<bool>> expected(kGateColumns, std::vector<bool>(kRows));
    const auto R = [&](int r, int k) { return Bit(regionBytes, kRegionStride, r, k - 1); };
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
        {nullptr, GateTask::kKeep, [&](int r) { return Bit(before, kGateStride, r, 2); }},
        {"G3&R12", GateTask::kEvaluate, [&](int r) { return G(r, 3) && R(r, 12); }},
        {nullptr, GateTask::kAllPass, [](int) { return true; }},
        {"!G5|R2", GateTask::kEvaluate, [&](int r) { return !G(r, 5) || R(r, 2); }},
        {"", GateTask::kEvaluate, [](int) { return false; }},
        {"(R3|R4)&!(R5vR11)", GateTask::kEvaluate, [&](int r) { return (R(r, 3) || R(r, 4)) && !(R(r, 5) || R(r, 11)); }},
        {"G2&G4|!R11", GateTask::kEvaluate, [&](int r) { return (G(r, 2) && G(r, 4)) || !R(r, 11); }},
        {nullptr, GateTask::kKeep, [&](int r) { return Bit(before, kGateStride, r, 9); }},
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
        for (int r = 0; r < kRows; ++r)
            expected[j][size_t(r)] = list[j].truth(r);
    }

    zv::gate::EvaluateGates(regions, gates, gateBytes.data(), kGateStride, kRows, tasks);
    for (int r = 0; r < kRows; ++r) {
        for (int j = 0; j < kGateColumns; ++j)
            ASSERT_EQ(Bit(gateBytes, kGateStride, r, j), expected[size_t(j)][size_t(r)]) << "row " << r << " gate " << j;
        // The bits beyond the gates stay.
        ASSERT_EQ(gateBytes[size_t(r * kGateStride + 1)] & 0xF8, before[size_t(r * kGateStride + 1)] & 0xF8) << r;
    }

    // The same gates one after the other, row by row, give the same bits.
    std::vector<quint8> single = before;
    const BitColumns singleGates{single.data(), kGateStride, kGateColumns};
    for (size_t j = 0; j < list.size(); ++j) {
        int errorRow = 0;
        if (list[j].mode == GateTask::kEvaluate)
            ASSERT_EQ(programs[j].EvaluateRows(regions, singleGates, kRows, single.data(), kGateStride, int(j), errorRow), 0);
        else if (list[j].mode == GateTask::kAllPass)
            for (int r = 0; r < kRows; ++r)
                single[size_t(r * kGateStride + (j >> 3))] |= quint8(1u << (j & 7));
    }
    EXPECT_EQ(single, gateBytes);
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
