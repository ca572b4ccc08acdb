// Blocks of a range run over threads: every item lands in exactly one block, the blocks are the
// classification grid's split, and the worker count changes none of it.  The threads are kept
// from call to call: calls made inside a part, and calls from several threads at once, share them
// and all end with every part done.

#include "Utilities/ParallelBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ParallelBlocks, EveryItemOnceInTheGridOfBlocks)
{
    struct Case
    {
        qint32 items;
        qint32 blocks;
        std::vector<std::pair<qint32, qint32>> expected;  // the non-empty blocks (first, end)
    };
    const Case cases[] = {
        {10, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
        {3, 8, {{0, 3}}},  // seven empty blocks, the last takes all
        {5, 1, {{0, 5}}},
        {0, 4, {}},
        {7, 0, {{0, 7}}},  // fewer than one block is one
    };
    for (const Case& c : cases) {
        for (const qint32 workers : {1, 3, 16}) {
            std::vector<std::atomic<qint32>> hits(size_t(c.items));
            std::vector<std::pair<qint32, qint32>> seen(size_t(std::max(1, c.blocks)), {-1, -1});
            zv::RunBlocks(c.items, c.blocks, workers, [&](qint32 part, qint32 first, qint32 end) {
                seen[size_t(part)] = {first, end};
                for (qint32 i = first; i < end; ++i)
                    hits[size_t(i)].fetch_add(1);
            });
            for (qint32 i = 0; i < c.items; ++i)
                EXPECT_EQ(hits[size_t(i)].load(), 1) << c.items << " items, item " << i << ", " << workers << " workers";
            std::vector<std::pair<qint32, qint32>> blocks;
            for (const auto& block : seen)
                if (block.first >= 0)
                    blocks.push_back(block);
            EXPECT_EQ(blocks, c.expected) << c.items << " items in " << c.blocks << " blocks, " << workers << " workers";
        }
    }
}

TEST(ParallelBlocks, BlocksFollowTheWorkersAndTheSmallestBlock)
{
    EXPECT_EQ(zv::BlocksFor(300000, 15, 16384), 15);
    EXPECT_EQ(zv::BlocksFor(40000, 15, 16384), 2);
    EXPECT_EQ(zv::BlocksFor(100, 8, 16384), 1);
    EXPECT_EQ(zv::BlocksFor(300000, 0, 16384), 1);
    EXPECT_EQ(zv::BlocksFor(300000, 4, 0), 4);
}

// A part that runs blocks of its own (the kept threads all busy with the outer call) and several
// threads calling at once, many times over: every part of every call runs once, and each call
// returns only when its parts are done.
TEST(ParallelBlocks, CallsInsidePartsAndFromSeveralThreadsAllEnd)
{
    constexpr qint32 kOuter = 24;
    constexpr qint32 kInner = 37;
    for (const qint32 workers : {2, 8, 16}) {
        std::vector<std::atomic<qint32>> hits(size_t(kOuter * kInner));
        zv::RunBlocks(kOuter, kOuter, workers, [&](qint32 part, qint32, qint32) {
            zv::RunBlocks(kInner, kInner, workers, [&](qint32 inner, qint32, qint32) {
                hits[size_t(part * kInner + inner)].fetch_add(1);
            });
        });
        for (qint32 i = 0; i < kOuter * kInner; ++i)
            EXPECT_EQ(hits[size_t(i)].load(), 1) << "item " << i << ", " << workers << " workers";
    }

    constexpr qint32 kCallers = 4;
    constexpr qint32 kRounds = 200;
    constexpr qint32 kItems = 1000;
    std::vector<std::vector<qint64>> sums(kCallers, std::vector<qint64>(kRounds, 0));
    std::vector<std::thread> callers;
    for (qint32 c = 0; c < kCallers; ++c) {
        callers.emplace_back([c, &sums] {
            for (qint32 round = 0; round < kRounds; ++round) {
                std::vector<qint64> partSums(16, 0);
                zv::RunBlocks(kItems, 16, 1 + (round + c) % 8, [&](qint32 part, qint32 first, qint32 end) {
                    for (qint32 i = first; i < end; ++i)
                        partSums[size_t(part)] += i;
                });
                // Read right after the call: a call that returned early leaves parts unsummed.
                for (const qint64 sum : partSums)
                    sums[size_t(c)][size_t(round)] += sum;
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    for (qint32 c = 0; c < kCallers; ++c)
        for (qint32 round = 0; round < kRounds; ++round)
            EXPECT_EQ(sums[size_t(c)][size_t(round)], qint64(kItems) * (kItems - 1) / 2) << c << ", " << round;
}
