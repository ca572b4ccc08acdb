#include "mathematics/CNRPlus.h"
#include "mathematics/Crc16Kermit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace {

using Kernel = quint16 (*)(quint16, const void*, std::size_t);

struct NamedKernel
{
    const char* name;
    Kernel kernel;
};

// The definition, one byte at a time, in the reflected mode that the kernels compute.
quint16 Definition(quint16 crc, const unsigned char* data, std::size_t length)
{
    return zv::Crc16UpdateByteAtATime(crc, data, qint64(length), -1, -1);
}

std::vector<NamedKernel> Kernels()
{
    std::vector<NamedKernel> kernels = {{"dispatch", &zv::Crc16Kermit}, {"slicing", &zv::Crc16KermitSlicing}};
    if (zv::Crc16KermitHasClmul())
        kernels.push_back({"clmul", &zv::Crc16KermitClmul});
    if (zv::Crc16KermitHasVclmul())
        kernels.push_back({"vclmul", &zv::Crc16KermitVclmul});
    return kernels;
}

std::vector<unsigned char> RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<unsigned char> data(count);
    for (auto& b : data)
        b = static_cast<unsigned char>(gen());
    return data;
}

}  // namespace

TEST(Crc16Kermit, ProcessorKernelIsReportedAndUsed)
{
    if (!zv::Crc16KermitHasClmul())
        GTEST_SKIP() << "this processor has no carry-less multiplication; the table kernel is used";
    // A length long enough for the folding lanes, where a wrong constant changes the value.
    const auto data = RandomBytes(1000, 7);
    EXPECT_EQ(zv::Crc16KermitClmul(0x1234, data.data(), data.size()), Definition(0x1234, data.data(), data.size()));
    if (zv::Crc16KermitHasVclmul()) {
        EXPECT_EQ(zv::Crc16KermitVclmul(0x1234, data.data(), data.size()), Definition(0x1234, data.data(), data.size()));
    }
}

TEST(Crc16Kermit, CheckValueOfEachKernel)
{
    const char check[] = "123456789";
    for (const NamedKernel& k : Kernels()) {
        EXPECT_EQ(k.kernel(0, check, 9), 0x2189) << k.name;
        EXPECT_EQ(k.kernel(0xBEEF, check, 0), 0xBEEF) << k.name << ": no bytes leave the register";
    }
}

TEST(Crc16Kermit, EveryLengthAndAlignmentMatchesDefinition)
{
    // Lengths 0..600 cover the table tail, the shortest input of each folding kernel and every
    // count of whole blocks and tail bytes after their lanes; 16 offsets cover every alignment of
    // the loads.
    const auto data = RandomBytes(600 + 16, 20261217);
    std::mt19937 gen(5);
    for (const NamedKernel& k : Kernels()) {
        for (std::size_t offset = 0; offset < 16; ++offset) {
            for (std::size_t length = 0; length <= 600; ++length) {
                const auto start = static_cast<quint16>(gen());
                const unsigned char* p = data.data() + offset;
                ASSERT_EQ(k.kernel(start, p, length), Definition(start, p, length))
                    << k.name << " offset " << offset << " length " << length << " start " << start;
            }
        }
    }
}

TEST(Crc16Kermit, LongBlocksSplitAtRandomEqualOneCall)
{
    // The data-set CRC runs over 200 000-byte pieces, each continuing the previous register.
    const auto data = RandomBytes(600000 + 3, 99);
    const unsigned char* p = data.data() + 3;
    const std::size_t total = data.size() - 3;
    const quint16 whole = Definition(0, p, total);
    std::mt19937 gen(11);
    for (const NamedKernel& k : Kernels()) {
        EXPECT_EQ(k.kernel(0, p, total), whole) << k.name;
        quint16 pieces = 0;
        for (std::size_t done = 0; done < total; done += 200000)
            pieces = k.kernel(pieces, p + done, std::min<std::size_t>(200000, total - done));
        EXPECT_EQ(pieces, whole) << k.name << " in 200 000-byte pieces";
        for (int trial = 0; trial < 20; ++trial) {
            quint16 crc = 0;
            std::size_t done = 0;
            while (done < total) {
                // Mostly short pieces, some long: every kernel path meets every other's register.
                const std::size_t limit = (gen() % 4 == 0) ? 70000 : 300;
                const std::size_t piece = std::min<std::size_t>(gen() % (limit + 1), total - done);
                crc = k.kernel(crc, p + done, piece);
                done += piece;
            }
            ASSERT_EQ(crc, whole) << k.name << " trial " << trial;
        }
    }
}

TEST(Crc16Kermit, CallersOfTheReflectedModeGetTheKernelValue)
{
    const auto data = RandomBytes(5000, 3);
    for (quint16 start : {quint16(0), quint16(0x8001), quint16(0xFFFF)})
        EXPECT_EQ(CNRPlus::Crc16Update(start, data.data(), qint64(data.size()), -1, -1),
                  Definition(start, data.data(), data.size()))
            << start;
}
