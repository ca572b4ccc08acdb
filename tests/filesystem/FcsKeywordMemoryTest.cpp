// What a read keyword list holds in memory: a large TEXT segment must cost well under a kilobyte
// per keyword (its name, value and flags; no editor rows, no per-keyword copies of what every
// keyword shares).

#include "filesystem/CFCSKeywords.h"
#include "filesystem/FCSVersion.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

// Bytes the allocator has handed out and not had back, from its heap and as mapped blocks.
size_t BytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(FcsKeywordMemory, AHundredThousandKeywordsCostUnderAKilobyteEach)
{
    // A sanitizer's allocator keeps its own books; the count is then not the program's.
    {
        const size_t before = BytesInUse();
        auto probe = std::make_unique<std::vector<char>>(1 << 20, 'x');
        if (BytesInUse() < before + (1 << 20))
            GTEST_SKIP() << "the allocator does not report its bytes in use";
    }
    constexpr int kKeywords = 100000;
    QByteArray text("/$PAR/1/$P1N/FSC/");
    for (int k = 0; k < kKeywords; ++k)
        text += "KEYWORD" + QByteArray::number(k) + "/value of keyword " + QByteArray::number(k) + "/";
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

    const size_t before = BytesInUse();
    auto list = std::make_unique<CFCSKeywords>();
    ASSERT_TRUE(list->Read(&buffer, 0, text.size(), QString(), kFcsVersion31));
    const size_t after = BytesInUse();

    ASSERT_GE(list->GetKeywordCount(), kKeywords);
    const CKeyword* last = list->FindKeyword(QStringLiteral("KEYWORD%1").arg(kKeywords - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetValue(), QStringLiteral("value of keyword %1").arg(kKeywords - 1));
    const double perKeyword = double(after - before) / kKeywords;
    EXPECT_LT(perKeyword, 1024.0) << "bytes per keyword";
}

}  // namespace
