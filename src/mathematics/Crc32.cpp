#include "mathematics/Crc32.h"

#include <QtCore/QtEndian>

#include <array>

namespace zv {

namespace {

using Table = std::array<quint32, 256>;

// The register after the byte value b followed by `zeros` zero bytes, for every b.
constexpr Table ShiftedTable(int zeros)
{
    Table t = detail::kCrc32Table;
    for (quint32& r : t)
        for (int k = 0; k < zeros; ++k)
            r = (r >> 8) ^ detail::kCrc32Table[r & 0xFFu];
    return t;
}

// Eight bytes at once: table j is a byte followed by 7 - j zero bytes.
constexpr int kWord = 8;
constexpr std::array<Table, kWord> MakeWordTables()
{
    std::array<Table, kWord> t{};
    for (int j = 0; j < kWord; ++j)
        t[j] = ShiftedTable(kWord - 1 - j);
    return t;
}

// The bulk of a buffer is taken as kStreams interleaved streams of 8-byte words, word i of each
// row of kStreams words belonging to stream i.  Each stream keeps its own register, so the
// lookups of the streams do not wait for one another.  After a word, a stream's register is
// advanced over the other streams' words of the row as if they were zero bytes: table j is a
// byte at position j of a word, followed by the rest of the row and the other streams' words.
constexpr int kStreams = 5;
constexpr int kRowBytes = kStreams * kWord;
constexpr std::array<Table, kWord> MakeStreamTables()
{
    std::array<Table, kWord> t{};
    for (int j = 0; j < kWord; ++j)
        t[j] = ShiftedTable(kRowBytes - 1 - j);
    return t;
}

constexpr std::array<Table, kWord> kWordTables = MakeWordTables();
constexpr std::array<Table, kWord> kStreamTables = MakeStreamTables();

inline quint64 LoadWord(const unsigned char* p) { return qFromLittleEndian<quint64>(p); }

// The register contribution of the eight bytes of w through the given tables.
inline quint32 WordStep(const std::array<Table, kWord>& t, quint64 w)
{
    return t[0][w & 0xFF] ^ t[1][(w >> 8) & 0xFF] ^ t[2][(w >> 16) & 0xFF] ^ t[3][(w >> 24) & 0xFF]
         ^ t[4][(w >> 32) & 0xFF] ^ t[5][(w >> 40) & 0xFF] ^ t[6][(w >> 48) & 0xFF] ^ t[7][w >> 56];
}

}  // namespace

quint32 Crc32Update(quint32 crc, const void* data, std::size_t length)
{
    const auto* p = static_cast<const unsigned char*>(data);
    quint32 reg = ~crc;
    const std::size_t rows = length / kRowBytes;
    if (rows > 1) {
        // Every row but the last through the interleaved streams; stream 0 carries the register.
        // The five streams are written out so that their registers stay in machine registers.
        static_assert(kStreams == 5);
        quint32 s0 = reg, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
        for (std::size_t row = 0; row + 1 < rows; ++row, p += kRowBytes) {
            const quint64 w0 = LoadWord(p) ^ s0;
            const quint64 w1 = LoadWord(p + kWord) ^ s1;
            const quint64 w2 = LoadWord(p + 2 * kWord) ^ s2;
            const quint64 w3 = LoadWord(p + 3 * kWord) ^ s3;
            const quint64 w4 = LoadWord(p + 4 * kWord) ^ s4;
            s0 = WordStep(kStreamTables, w0);
            s1 = WordStep(kStreamTables, w1);
            s2 = WordStep(kStreamTables, w2);
            s3 = WordStep(kStreamTables, w3);
            s4 = WordStep(kStreamTables, w4);
        }
        // Each stream's register now stands for its data up to its own word of the last row, so
        // the streams join the single register word by word there.
        reg = WordStep(kWordTables, LoadWord(p) ^ s0);
        reg = WordStep(kWordTables, LoadWord(p + kWord) ^ reg ^ s1);
        reg = WordStep(kWordTables, LoadWord(p + 2 * kWord) ^ reg ^ s2);
        reg = WordStep(kWordTables, LoadWord(p + 3 * kWord) ^ reg ^ s3);
        reg = WordStep(kWordTables, LoadWord(p + 4 * kWord) ^ reg ^ s4);
        p += kRowBytes;
        length -= rows * kRowBytes;
    }
    for (; length >= kWord; length -= kWord, p += kWord)
        reg = WordStep(kWordTables, LoadWord(p) ^ reg);
    while (length--)
        reg = (reg >> 8) ^ detail::kCrc32Table[(reg ^ *p++) & 0xFFu];
    return ~reg;
}

}  // namespace zv

quint32 Crc32OfString(const QString& name)
{
    // QString::toLatin1 already maps every code unit above U+00FF to '?'.
    const QByteArray latin1 = name.toLatin1();
    return zv::Crc32Update(0, latin1.constData(), static_cast<std::size_t>(latin1.size()));
}

quint32 Crc32OfBytes(const QByteArray& bytes)
{
    return zv::Crc32Update(0, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
