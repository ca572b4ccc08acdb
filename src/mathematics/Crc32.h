#pragma once
// CRC-32 (ISO-HDLC / IEEE 802.3, the value zlib's crc32 gives) used to turn class and property-key
// names into identifiers and to check byte arrays.  The table and the string form are constexpr so
// that identifiers of literal names are fixed at compile time and no static-initialisation order
// matters.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <array>
#include <cstddef>
#include <string_view>

namespace zv {

namespace detail {

constexpr quint32 kCrc32Polynomial = 0xEDB88320u;  // reflected form of 0x04C11DB7

constexpr std::array<quint32, 256> MakeCrc32Table()
{
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 r = i;
        for (int k = 0; k < 8; ++k)
            r = (r & 1u) ? (r >> 1) ^ kCrc32Polynomial : (r >> 1);
        t[i] = r;
    }
    return t;
}

inline constexpr auto kCrc32Table = MakeCrc32Table();

}  // namespace detail

// The standard 256-entry reflected table (entry 1 is 0x77073096, entry 128 is 0xEDB88320).
constexpr const std::array<quint32, 256>& Crc32Table() { return detail::kCrc32Table; }

// CRC-32 of 8-bit text; usable in constant expressions.  An empty text gives 0.
constexpr quint32 Crc32OfLatin1(std::string_view text)
{
    quint32 reg = 0xFFFFFFFFu;
    for (char c : text)
        reg = (reg >> 8) ^ detail::kCrc32Table[(reg ^ static_cast<unsigned char>(c)) & 0xFFu];
    return reg ^ 0xFFFFFFFFu;
}

// Continues a CRC-32 over a further block of bytes: Crc32Update(Crc32Update(0, a), b) equals the
// CRC-32 of a followed by b.  Start with 0.
quint32 Crc32Update(quint32 crc, const void* data, std::size_t length);

}  // namespace zv

// CRC-32 of a name: the text is converted to Latin-1 first, every UTF-16 code unit above U+00FF
// becoming "?", so a character outside the Basic Multilingual Plane becomes two "?".
quint32 Crc32OfString(const QString& name);

// CRC-32 of the bytes exactly as stored.
quint32 Crc32OfBytes(const QByteArray& bytes);
