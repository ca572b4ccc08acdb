#include "filesystem/CBuffer.h"

#include "ErrorHandling/CErrorCodes.h"
#include "support/ThrownCode.h"

#include <gtest/gtest.h>

using zvtest::ThrownCode;

TEST(EventBuffers, ValueBuffersGrowOnlyAndRebuildRows)
{
    CFloatBuffer floats(2000, 10);
    CUIntBuffer uints(2000, 10);
    floats.SetUsedEvents(5);
    const float* floatBlock = floats.GetValues();
    floats.Create(1000, 8);
    uints.Create(1000, 8);
    for (auto [rows, values, events, parameters, row1, used] :
         {std::tuple{floats.GetRowCapacity(), floats.GetValueCapacity(), floats.GetEvents(), floats.GetParameters(),
                     floats.GetRow(1) - floats.GetValues(), floats.GetUsedEvents()},
          std::tuple{uints.GetRowCapacity(), uints.GetValueCapacity(), uints.GetEvents(), uints.GetParameters(),
                     uints.GetRow(1) - uints.GetValues(), uints.GetUsedEvents()}}) {
        EXPECT_EQ(rows, 2000);
        EXPECT_EQ(values, 20000);
        EXPECT_EQ(events, 1000);
        EXPECT_EQ(parameters, 8);
        EXPECT_EQ(row1, 8);
        EXPECT_EQ(used, 0);
    }
    EXPECT_EQ(floats.GetValues(), floatBlock);  // same block kept

    floats.Create(3000, 10);
    EXPECT_EQ(floats.GetRowCapacity(), 3000);
    EXPECT_EQ(floats.GetValueCapacity(), 30000);
    EXPECT_EQ(floats.GetRow(2999) - floats.GetValues(), 29990);

    floats.Create(0, 5);
    EXPECT_EQ(floats.GetEvents(), 0);
    EXPECT_EQ(floats.GetParameters(), 5);
}

TEST(EventBuffers, BadShapesFailWithMemoryError)
{
    struct Case { qint32 events; qint32 parameters; };
    for (const Case& c : {Case{-1, 3}, Case{3, -1}}) {
        CUIntBuffer uints(4, 4);
        EXPECT_EQ(ThrownCode([&] { uints.Create(c.events, c.parameters); }), CErrorCodes::MemoryAllocationError);
        CFloatBuffer floats(4, 4);
        EXPECT_EQ(ThrownCode([&] { floats.Create(c.events, c.parameters); }), CErrorCodes::MemoryAllocationError);
    }
    CBuffer bytes(16);
    EXPECT_EQ(ThrownCode([&] { bytes.Create(-1); }), CErrorCodes::MemoryAllocationError);
    EXPECT_EQ(ThrownCode([&] { bytes.Create(0); }), std::nullopt);
    EXPECT_EQ(bytes.GetSize(), 0);
    EXPECT_EQ(bytes.GetCapacity(), 16);
}

TEST(EventBuffers, ClearZeroesThePresentShape)
{
    CFloatBuffer floats(3, 2);
    for (int i = 0; i < 6; ++i)
        floats.GetValues()[i] = float(i + 1);
    floats.SetUsedEvents(3);
    floats.Clear();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(floats.GetValues()[i], 0.0f) << i;
    EXPECT_EQ(floats.GetUsedEvents(), 0);

    CBuffer bytes(8);
    std::fill_n(bytes.GetBlock(), 8, quint8(0xAB));
    bytes.SetFilled(8);
    bytes.Create(4);
    EXPECT_EQ(bytes.GetFilled(), 0);
    bytes.Clear();
    EXPECT_EQ(bytes.GetBlock()[3], 0);
    EXPECT_EQ(bytes.GetBlock()[4], 0xAB);  // beyond the requested size

    floats.Release();
    EXPECT_EQ(floats.GetValueCapacity(), 0);
    EXPECT_EQ(floats.GetRowCapacity(), 0);
    EXPECT_EQ(floats.GetEvents(), 0);
}
