#include "CompactListModeSystem/RowColumnStream.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "mathematics/Crc32.h"

#include <QtCore/QDataStream>
#include <QtCore/QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv::rowcolumn {

namespace {

constexpr int kDoubleFloatsFromVersion = 12;  // QDataStream::Qt_4_6

bool FloatsAsDoubles(int streamVersion)
{
    return streamVersion >= kDoubleFloatsFromVersion;
}

template <class T>
void PutBig(char*& out, T value)
{
    qToBigEndian(value, out);
    out += sizeof(T);
}

template <class T>
T GetBig(const char*& in)
{
    const T value = qFromBigEndian<T>(in);
    in += sizeof(T);
    return value;
}

template <class T>
void WriteColumns(char*& out, const quint8* row, qint32 columns)
{
    for (qint32 c = 0; c < columns; ++c) {
        T value;
        std::memcpy(&value, row + qsizetype(c) * sizeof(T), sizeof(T));
        PutBig(out, value);
    }
}

template <class T>
void ReadColumns(const char*& in, quint8* row, qint32 columns)
{
    for (qint32 c = 0; c < columns; ++c) {
        const T value = GetBig<T>(in);
        std::memcpy(row + qsizetype(c) * sizeof(T), &value, sizeof(T));
    }
}

// Bit i of a row, least significant bit of byte 0 first.
bool RowBit(const quint8* row, qint64 i)
{
    return (row[i >> 3] >> (i & 7)) & 1u;
}

void SetRowBit(quint8* row, qint64 i, bool value)
{
    const quint8 mask = quint8(1u << (i & 7));
    row[i >> 3] = value ? quint8(row[i >> 3] | mask) : quint8(row[i >> 3] & ~mask);
}

void WriteRow(char*& out, const quint8* row, qint32 type, qint32 bits, qint32 columns, int streamVersion)
{
    switch (type) {
    case CRCGroup::kInt16:
    case CRCGroup::kUInt16: WriteColumns<quint16>(out, row, columns); break;
    case CRCGroup::kInt32:
    case CRCGroup::kUInt32: WriteColumns<quint32>(out, row, columns); break;
    case CRCGroup::kInt64:
    case CRCGroup::kUInt64:
    case CRCGroup::kDouble: WriteColumns<quint64>(out, row, columns); break;
    case CRCGroup::kFloat:
        if (FloatsAsDoubles(streamVersion)) {
            for (qint32 c = 0; c < columns; ++c) {
                float value;
                std::memcpy(&value, row + qsizetype(c) * 4, 4);
                PutBig(out, double(value));
            }
        } else {
            WriteColumns<quint32>(out, row, columns);
        }
        break;
    case CRCGroup::kByte: std::memcpy(out, row, std::size_t(columns)); out += columns; break;
    case CRCGroup::kBit: {
        const qint32 bytes = (columns + 7) / 8;
        std::memcpy(out, row, std::size_t(bytes));
        out += bytes;
        break;
    }
    case CRCGroup::kBitField: {
        const qint32 fieldBytes = (bits + 7) / 8;
        for (qint32 c = 0; c < columns; ++c) {
            const qint64 first = qint64(c) * bits;
            for (qint32 j = 0; j < fieldBytes; ++j) {
                quint8 byte = 0;
                for (qint32 k = 0; k < 8 && j * 8 + k < bits; ++k)
                    byte = quint8(byte | (RowBit(row, first + j * 8 + k) ? 1u << k : 0u));
                *out++ = char(byte);
            }
        }
        break;
    }
    default: break;
    }
}

void ReadRow(const char*& in, quint8* row, qint32 type, qint32 bits, qint32 columns, int streamVersion)
{
    switch (type) {
    case CRCGroup::kInt16:
    case CRCGroup::kUInt16: ReadColumns<quint16>(in, row, columns); break;
    case CRCGroup::kInt32:
    case CRCGroup::kUInt32: ReadColumns<quint32>(in, row, columns); break;
    case CRCGroup::kInt64:
    case CRCGroup::kUInt64:
    case CRCGroup::kDouble: ReadColumns<quint64>(in, row, columns); break;
    case CRCGroup::kFloat:
        if (FloatsAsDoubles(streamVersion)) {
            for (qint32 c = 0; c < columns; ++c) {
                const float value = float(GetBig<double>(in));
                std::memcpy(row + qsizetype(c) * 4, &value, 4);
            }
        } else {
            ReadColumns<quint32>(in, row, columns);
        }
        break;
    case CRCGroup::kByte: std::memcpy(row, in, std::size_t(columns)); in += columns; break;
    case CRCGroup::kBit: {
        const qint32 bytes = (columns + 7) / 8;
        std::memcpy(row, in, std::size_t(bytes));
        in += bytes;
        break;
    }
    case CRCGroup::kBitField: {
        const qint32 fieldBytes = (bits + 7) / 8;
        for (qint32 c = 0; c < columns; ++c) {
            const qint64 first = qint64(c) * bits;
            for (qint32 j = 0; j < fieldBytes; ++j) {
                const quint8 byte = quint8(*in++);
                for (qint32 k = 0; k < 8 && j * 8 + k < bits; ++k)
                    SetRowBit(row, first + j * 8 + k, (byte >> k) & 1u);
            }
        }
        break;
    }
    default: break;
    }
}

}  // namespace

int CurrentStreamVersion()
{
    return QDataStream().version();
}

qint64 StreamBytesPerRow(qint32 type, qint32 bits, qint32 columns, int streamVersion)
{
    if (columns < 0)
        return -1;
    if (type == CRCGroup::kBitField) {
        // Wider fields than 64 bytes are no field any group could hold.
        if (bits < 1 || bits > 512)
            return -1;
        return qint64(columns) * ((bits + 7) / 8);
    }
    if (type < CRCGroup::kInt16 || type > CRCGroup::kBit || bits != CRCGroup::BitsOfType(type, -1))
        return -1;
    switch (type) {
    case CRCGroup::kBit: return (qint64(columns) + 7) / 8;
    case CRCGroup::kFloat: return qint64(columns) * (FloatsAsDoubles(streamVersion) ? 8 : 4);
    default: return qint64(columns) * (bits / 8);
    }
}

void WriteStreamRows(char* out, const quint8* row0, qsizetype stride, qint32 rows, qint32 type, qint32 bits,
                     qint32 columns, int streamVersion)
{
    if (StreamBytesPerRow(type, bits, columns, streamVersion) <= 0 || !row0)
        return;
    for (qint32 r = 0; r < rows; ++r)
        WriteRow(out, row0 + qsizetype(r) * stride, type, bits, columns, streamVersion);
}

QByteArray StreamRows(const quint8* row0, qsizetype stride, qint32 rows, qint32 type, qint32 bits, qint32 columns,
                      int streamVersion)
{
    const qint64 perRow = StreamBytesPerRow(type, bits, columns, streamVersion);
    if (perRow <= 0 || rows <= 0 || !row0)
        return {};
    QByteArray bytes(qsizetype(perRow * rows), Qt::Uninitialized);
    WriteStreamRows(bytes.data(), row0, stride, rows, type, bits, columns, streamVersion);
    return bytes;
}

qint32 ReadStreamRows(const char* in, qint64 size, quint8* row0, qsizetype stride, qint32 maxRows, qint32 type,
                      qint32 bits, qint32 columns, int streamVersion)
{
    const qint64 perRow = StreamBytesPerRow(type, bits, columns, streamVersion);
    if (perRow <= 0 || maxRows <= 0 || !row0 || !in || size <= 0)
        return 0;
    const qint32 rows = qint32(std::min<qint64>(maxRows, size / perRow));
    for (qint32 r = 0; r < rows; ++r)
        ReadRow(in, row0 + qsizetype(r) * stride, type, bits, columns, streamVersion);
    return rows;
}

quint32 StreamCrc(const quint8* row0, qsizetype stride, qint32 rows, qint32 type, qint32 bits, qint32 columns,
                  int streamVersion)
{
    const qint64 perRow = StreamBytesPerRow(type, bits, columns, streamVersion);
    if (perRow <= 0 || rows <= 0 || !row0)
        return 0;
    // Pieces of about 64 KiB, at least one row.
    const qint32 rowsPerPiece = qint32(std::max<qint64>(1, (qint64(1) << 16) / perRow));
    std::vector<char> piece(std::size_t(perRow * std::min(rowsPerPiece, rows)));
    quint32 crc = 0;
    for (qint32 first = 0; first < rows; first += rowsPerPiece) {
        const qint32 count = std::min(rowsPerPiece, rows - first);
        WriteStreamRows(piece.data(), row0 + qsizetype(first) * stride, stride, count, type, bits, columns,
                        streamVersion);
        crc = Crc32Update(crc, piece.data(), std::size_t(perRow * count));
    }
    return crc;
}

QByteArray UncompressBounded(const QByteArray& compressed, qint64 maxBytes, bool* ok, qint64* reserved)
{
    if (ok)
        *ok = false;
    if (reserved)
        *reserved = 0;
    if (compressed.size() < 4)
        return {};
    const quint32 declared = qFromBigEndian<quint32>(compressed.constData());
    if (qint64(declared) > maxBytes)
        return {};
    if (declared == 0) {
        if (ok)
            *ok = true;
        return {};
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    // The declared length is only a bound: the output grows with what the data really inflate to,
    // first to a few times the compressed bytes, then by doubling, never past the declared length.
    constexpr qint64 kFirstStep = qint64(256) << 10;
    constexpr qint64 kLargestFeed = qint64(1) << 30;
    const qint64 limit = qint64(declared);
    QByteArray bytes;
    qint64 capacity = 0;
    qint64 written = 0;
    const char* in = compressed.constData() + 4;
    qint64 inLeft = compressed.size() - 4;
    int result = Z_OK;
    for (;;) {
        if (written == capacity && capacity < limit) {
            const qint64 wanted = capacity == 0 ? std::max(kFirstStep, 4 * qint64(compressed.size())) : 2 * capacity;
            capacity = std::min(limit, wanted);
            bytes.reserve(qsizetype(capacity));
            bytes.resize(qsizetype(capacity));
            if (reserved)
                *reserved = std::max(*reserved, qint64(bytes.capacity()));
        }
        if (stream.avail_in == 0 && inLeft > 0) {
            const qint64 feed = std::min(inLeft, kLargestFeed);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
            stream.avail_in = uInt(feed);
            in += feed;
            inLeft -= feed;
        }
        // Output is offered even when the block is full, so that the end of the stream (which
        // writes nothing) can still be seen; a full block that needs more is a Z_BUF_ERROR.
        stream.next_out = reinterpret_cast<Bytef*>(bytes.data() + written);
        stream.avail_out = uInt(capacity - written);
        result = inflate(&stream, Z_NO_FLUSH);
        written = capacity - qint64(stream.avail_out);
        if (result != Z_OK)
            break;
    }
    inflateEnd(&stream);
    // Only the end of the stream is success: damage, a cut stream (a Z_BUF_ERROR with input used
    // up) and more bytes than declared (one with the output full) are not.
    if (result != Z_STREAM_END)
        return {};
    bytes.truncate(qsizetype(written));
    if (ok)
        *ok = true;
    return bytes;
}

}  // namespace zv::rowcolumn
