// The 16-bit check value of CNRPlus (Numerical Recipes icrc).
//
// Every caller uses the reflected mode (initMode and reverseMode both -1), which is CRC-16/KERMIT.
// That mode runs the kernel of Crc16Kermit.h (carry-less multiplication or slicing-by-8); the
// other modes, and the literal definition that the fast path is checked against, run one byte at
// a time from the two tables of the definition.  All tables are computed at compile time, so
// first use from several threads is safe.

#include "mathematics/CNRPlus.h"

#include "mathematics/Crc16Kermit.h"

#include <QtCore/QByteArray>

#include <array>
#include <cstddef>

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
    // reversals of the definition on entry and exit cancel out, and the kernel of the reflected
    // CRC continues it.
    return zv::Crc16Kermit(Reverse16(InitialRegister(crc, initMode, reverseMode)), data, std::size_t(length));
}

int CNRPlus::Crc16OfString(quint16 crc, const QString& text, int initMode, int reverseMode)
{
    const QByteArray utf8 = text.toUtf8();
    return Crc16Update(crc, utf8.constData(), utf8.size(), initMode, reverseMode);
}
