#include "mathematics/Crc32.h"

#include <cstring>

namespace zv {

quint32 Crc32Update(quint32 crc, const void* data, std::size_t length)
{
    const auto& t = detail::kCrc32Tables;
    const auto* p = static_cast<const unsigned char*>(data);
    quint32 reg = ~crc;
    while (length >= 8) {
        // Read as bytes: the buffer need not be aligned.
        const quint32 lo = reg ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        const quint32 hi = quint32(p[4]) | quint32(p[5]) << 8 | quint32(p[6]) << 16 | quint32(p[7]) << 24;
        reg = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24]
            ^ t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        length -= 8;
    }
    while (length--)
        reg = (reg >> 8) ^ t[0][(reg ^ *p++) & 0xFFu];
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
