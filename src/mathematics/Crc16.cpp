// The 16-bit check value of CNRPlus (Numerical Recipes icrc).
//
// Every caller uses the reflected mode (initMode and reverseMode both -1), which is CRC-16/KERMIT.
// In that mode the bytes are processed in the reflected domain with slicing-by-8 tables, eight
// bytes per step; the other modes, and the literal definition that the fast path is checked
// against, run one byte at a time from the two tables of the definition.  All tables are computed
// at compile time, so first use from several threads is safe.

#include "mathematics/CNRPlus.h"

#include <QtCore/QByteArray>

#include <array>

namespace {

constexpr quint16 kCrc16Polynomial = 0x1021;

// Entry j: CRC of byte j, polynomial 0x1021, most significant bit first, register starting at 0.
constexpr std::array<quint16, 256> MakeCrc16Table()
{
    std::array<quint16, 256> t{};
    for (int j = 0; j < 256; ++j) {
        quint16 r = static_cast<quint16>(j << 8);
        for (int k = 0; k < 8; ++k)
            r = static_cast<quint16>((r & 0x8000u) ? (r << 1) ^ kCrc16Polynomial : (r << 1));
        t[j] = r;
    }
    return t;
}

// Entry j: the byte j with its bit order reversed, built from the nibble reversals.
constexpr std::array<quint8, 256> MakeByteReversalTable()
{
    constexpr quint8 nibble[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    std::array<quint8, 256> t{};
    for (int j = 0; j < 256; ++j)
        t[j] = static_cast<quint8>((nibble[j & 0x0F] << 4) | nibble[j >> 4]);
    return t;
}

constexpr auto kCrc16Table = MakeCrc16Table();
constexpr auto kByteReversal = MakeByteReversalTable();

static_assert(kCrc16Table[1] == 0x1021 && kCrc16Table[2] == 0x2042);
static_assert(kByteReversal[1] == 0x80 && kByteReversal[0x0F] == 0xF0);

constexpr quint16 Reverse16(quint16 v)
{
    return static_cast<quint16>((kByteReversal[v & 0xFF] << 8) | kByteReversal[v >> 8]);
}

// Reflected tables: entry s][i is the reflected register after byte i followed by s zero bytes.
constexpr std::array<std::array<quint16, 256>, 8> MakeReflectedTables()
{
    std::array<std::array<quint16, 256>, 8> t{};
    for (int i = 0; i < 256; ++i)
        t[0][i] = Reverse16(kCrc16Table[kByteReversal[i]]);
    for (int i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            t[s][i] = static_cast<quint16>((t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF]);
    return t;
}

constexpr auto kReflected = MakeReflectedTables();

static_assert(kReflected[0][0x80] == 0x8408, "reflected polynomial");

// Register at the start of an update, in the definition's (non-reflected) domain.
constexpr quint16 InitialRegister(quint16 crc, int initMode, int reverseMode)
{
    if ((initMode & 0x8000) == 0) {
        const quint16 low = static_cast<quint16>(initMode & 0xFF);
        return static_cast<quint16>(low | (low << 8));
    }
    return reverseMode < 0 ? Reverse16(crc) : crc;
}

}  // namespace

quint16 zv::Crc16UpdateByteAtATime(quint16 crc, const void* data, qint64 length, int initMode, int reverseMode)
{
    if (length <= 0)
        return crc;
    quint16 reg = InitialRegister(crc, initMode, reverseMode);
    const auto* p = static_cast<const quint8*>(data);
    for (qint64 i = 0; i < length; ++i) {
        const quint8 b = reverseMode < 0 ? kByteReversal[p[i]] : p[i];
        reg = static_cast<quint16>(kCrc16Table[b ^ (reg >> 8)] ^ ((reg & 0xFF) << 8));
    }
    return reverseMode < 0 ? Reverse16(reg) : reg;
}

quint16 CNRPlus::Crc16Update(quint16 crc, const void* data, qint64 length, int initMode, int reverseMode)
{
    if (length <= 0)
        return crc;
    if (reverseMode >= 0)
        return zv::Crc16UpdateByteAtATime(crc, data, length, initMode, reverseMode);

    // Reflected domain: the register is the bit-reversal of the definition's register, so the
    // reversals of the definition on entry and exit cancel out.
    quint32 r = Reverse16(InitialRegister(crc, initMode, reverseMode));
    const auto* p = static_cast<const quint8*>(data);
    const auto& t = kReflected;
    while (length >= 8) {
        const quint32 x = r ^ (quint32(p[0]) | quint32(p[1]) << 8);
        r = t[7][x & 0xFF] ^ t[6][x >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]]
            ^ t[0][p[7]];
        p += 8;
        length -= 8;
    }
    while (length-- > 0)
        r = (r >> 8) ^ t[0][(r ^ *p++) & 0xFF];
    return static_cast<quint16>(r);
}

int CNRPlus::Crc16OfString(quint16 crc, const QString& text, int initMode, int reverseMode)
{
    const QByteArray utf8 = text.toUtf8();
    return Crc16Update(crc, utf8.constData(), utf8.size(), initMode, reverseMode);
}
