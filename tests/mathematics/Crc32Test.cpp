#include "mathematics/Crc32.h"

#include <gtest/gtest.h>

#include <zlib.h>

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(Crc32OfString(QString()), 0u);
    EXPECT_EQ(Crc32OfString(QStringLiteral("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32OfBytes(QByteArray("123456789")), 0xCBF43926u);
    static_assert(zv::Crc32OfLatin1("123456789") == 0xCBF43926u);
    EXPECT_EQ(zv::Crc32Table()[1], 0x77073096u);
    EXPECT_EQ(zv::Crc32Table()[128], 0xEDB88320u);
}

TEST(Crc32, CharactersAboveLatin1HashAsQuestionMark)
{
    EXPECT_EQ(Crc32OfString(QString::fromUtf8("C\u0101x")), Crc32OfString(QStringLiteral("C?x")));
    // Latin-1 characters are hashed as their single byte, not as UTF-8.
    EXPECT_EQ(Crc32OfString(QString::fromUtf8("\u00e9")), Crc32OfBytes(QByteArray("\xe9")));
    // A character outside the Basic Multilingual Plane is two UTF-16 code units, so two "?".
    EXPECT_EQ(Crc32OfString(QString::fromUtf8("a\U0001F600b")), Crc32OfString(QStringLiteral("a??b")));
}

TEST(Crc32, ChunkedUpdateMatchesZlibAtEveryAlignment)
{
    QByteArray data(1000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 131 + 7) & 0xFF);
    const auto* bytes = reinterpret_cast<const Bytef*>(data.constData());
    for (int start = 0; start < 9; ++start) {
        for (int split : {0, 1, 7, 8, 9, 500}) {
            const int len = data.size() - start;
            const quint32 first = zv::Crc32Update(0, data.constData() + start, split);
            const quint32 both = zv::Crc32Update(first, data.constData() + start + split, len - split);
            EXPECT_EQ(both, quint32(crc32(0, bytes + start, uInt(len)))) << start << " " << split;
        }
    }
}

TEST(Crc32, EveryLengthMatchesZlib)
{
    // The bulk is taken in rows of 40 bytes, the last row and the rest in words and bytes: every
    // length up to several rows, at every alignment, meets each of those boundaries.
    QByteArray data(4096 + 16, Qt::Uninitialized);
    quint32 x = 0x2468ACE1u;
    for (char& c : data) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    const auto* bytes = reinterpret_cast<const Bytef*>(data.constData());
    for (int start = 0; start < 8; ++start) {
        for (int len = 0; len <= 330; ++len)
            ASSERT_EQ(zv::Crc32Update(0, data.constData() + start, std::size_t(len)),
                      quint32(crc32(0, bytes + start, uInt(len))))
                << "start " << start << ", length " << len;
        ASSERT_EQ(zv::Crc32Update(0x12345678u, data.constData() + start, 4096),
                  quint32(crc32(0x12345678u, bytes + start, 4096)))
            << "continued from a value, start " << start;
    }
}
