// The innermost loop of an event's likelihood in each of its forms: the probabilities of a profile
// row over runs of states, against the test's own loop and bit for bit against one another, over
// runs of every length up to a few vector widths, gaps between runs, no run at all, and
// probabilities that are not finite.

#include "StateModel/CellTypes/ZV_CellTypeTableClassifyRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using zv::RunsKernel;
using zv::StateRuns;

constexpr qint32 kStates = 40;

std::vector<std::pair<RunsKernel, const char*>> Kernels()
{
    std::vector<std::pair<RunsKernel, const char*>> kernels = {{RunsKernel::kPlain, "plain"}, {RunsKernel::kSse2, "SSE2"}};
    if (zv::RunsKernelHasAvx2())
        kernels.push_back({RunsKernel::kAvx2, "AVX2"});
    return kernels;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ClassifyRuns, EveryFormGivesTheValuesOfThePlainLoop)
{
    std::vector<StateRuns> layouts = {{}, {{0, kStates}}, {{0, 1}, {2, 7}, {9, 10}, {12, 31}}, {{5, 6}}};
    for (qint32 length = 1; length <= 11; ++length)
        layouts.push_back({{3, 3 + length}});
    std::mt19937 random(29);
    std::uniform_real_distribution<double> value(0.0, 8.0);
    std::vector<double> pb(kStates), probability0(kStates);
    for (qint32 s = 0; s < kStates; ++s) {
        pb[size_t(s)] = value(random);
        probability0[size_t(s)] = value(random);
    }
    // Values that are no number or infinite go through as they are.
    pb[8] = std::numeric_limits<double>::quiet_NaN();
    pb[20] = std::numeric_limits<double>::infinity();
    pb[4] = 0.0;

    for (const StateRuns& runs : layouts) {
        for (const bool firstProfile : {true, false}) {
            // The test's own loop.
            std::vector<double> wantedP = probability0;
            for (const auto& [first, end] : runs) {
                for (qint32 s = first; s < end; ++s)
                    wantedP[size_t(s)] = firstProfile ? pb[size_t(s)] : probability0[size_t(s)] * pb[size_t(s)];
            }
            for (const auto& [kernel, name] : Kernels()) {
                SCOPED_TRACE(std::string(name) + (firstProfile ? ", first profile" : ", further profile") + ", " +
                             std::to_string(runs.size()) + " runs" +
                             (runs.empty() ? std::string() : ", the first of them " +
                                                                 std::to_string(runs[0].second - runs[0].first) + " states"));
                std::vector<double> probability = probability0;
                zv::ScoreStateRuns(kernel, firstProfile, runs, pb.data(), probability.data());
                EXPECT_TRUE(SameBits(probability, wantedP)) << "states outside the runs must stay";
            }
        }
    }
}

}  // namespace
