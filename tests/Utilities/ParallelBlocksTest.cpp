// Blocks of a range run over threads: every item lands in exactly one block, the blocks are the
// classification grid's split, and the worker count changes none of it.

#include "Utilities/ParallelBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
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
