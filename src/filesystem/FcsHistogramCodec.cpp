#include "filesystem/FcsHistogramCodec.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zv::fcs {

HistogramField MakeHistogramField(qint32 width, const std::array<std::array<quint8, 4>, 4>& orders, bool swapped)
{
    if (width < 1 || width > 8)
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    HistogramField field;
    field.width = width;
    for (qint32 k = 0; k < width; ++k) {
        quint8 position = quint8(swapped ? width - 1 - k : k);
        if (width <= 4) {
            position = orders[size_t(width - 1)][size_t(k)];
            // A table entry outside the field would read a neighbour's byte.
            if (position >= width)
                position = quint8(k);
        }
        field.order[size_t(k)] = position;
    }
    return field;
}

qint32 HistogramChannels(double range)
{
    if (!(range >= 0.0) || range >= 2147483648.0)
        return -1;
    return qint32(std::trunc(range));
}

qint64 HistogramBytes(double range, qint32 width)
{
    const double bytes = std::ceil(range * double(std::max(width, 0)));
    if (!(bytes >= 0.0) || bytes >= double(kHistogramTooLarge))
        return kHistogramTooLarge;
    return qint64(bytes);
}

std::unique_ptr<quint32[]> MakeCountArray(qint64 entries, const char* caller)
{
    std::unique_ptr<quint32[]> counts;
    if (entries >= 0 && entries <= kHistogramTooLarge)
        counts.reset(new (std::nothrow) quint32[size_t(entries)]());
    if (!counts) {
        LogNameValue(QString::fromLatin1(caller), QVariant::fromValue(entries), kLogComprehensive);
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    }
    return counts;
}

void DecodeCounts(const quint8* bytes, qint64 filled, qint64 start, qint64 count, const HistogramField& field,
                  quint32* out, qint64 stride)
{
    const qint64 w = field.width;
    if (count <= 0 || w <= 0)
        return;
    // Fields wholly within the filled bytes; the rest lie beyond a short DATA segment.
    const qint64 whole = filled > start ? std::min(count, (filled - start) / w) : 0;
    const qint32 significant = qint32(std::min<qint64>(w, 4));
    // The field pointer is made only for fields that lie in the bytes: past them (or with no bytes
    // at all, for DATA wholly beyond the file) bytes + start would point outside any array.
    if (whole > 0) {
        const quint8* p = bytes + start;
        for (qint64 n = 0; n < whole; ++n, p += w) {
            quint32 value = 0;
            for (qint32 k = 0; k < significant; ++k)
                value |= quint32(p[field.order[size_t(k)]]) << (8 * k);
            out[n * stride] = value;
        }
    }
    for (qint64 n = whole; n < count; ++n)
        out[n * stride] = 0;
}

void EncodeCounts(const quint32* in, qint64 stride, qint64 count, const HistogramField& field, quint8* bytes,
                  qint64 start)
{
    const qint64 w = field.width;
    quint8* p = bytes + start;
    for (qint64 n = 0; n < count; ++n, p += w) {
        const quint32 value = in[n * stride];
        for (qint32 k = 0; k < w; ++k)
            p[field.order[size_t(k)]] = k < 4 ? quint8(value >> (8 * k)) : 0;
    }
}

}  // namespace zv::fcs
