#pragma once
// Decoding and encoding of histogram DATA ($MODE U and $MODE C) and the shape arithmetic that
// both histogram DATA objects share.
//
// A histogram is a run of count fields of one width; every count is an unsigned integer of the
// field's bytes, whatever the data type of the file, taken through the parameter list's byte
// order tables: the byte of significance k lies at position order[k] of the field.  Widths of
// 1 to 4 bytes use the tables; wider fields (double data) take their bytes in file order, or
// reversed when the width-4 order is swapped, and keep the low 32 bits.  The routines run over
// whole runs of fields: the order is resolved once, nothing is allocated and nothing is looked up
// per count.

#include <QtCore/QtGlobal>

#include <array>
#include <memory>

namespace zv::fcs {

// The byte order of one count field.
struct HistogramField
{
    qint32 width = 0;              // bytes, 1 to 8
    std::array<quint8, 8> order{}; // order[k]: position of the byte of significance k
};

// A shape that cannot be held: any byte count at or above it.
inline constexpr qint64 kHistogramTooLarge = qint64(0x7FFFFFFF) + 1;

// The field of a width from the order table (orders[w - 1], w of 1 to 4) or, for widths of 5 to
// 8, file order (reversed when swapped).  Throws MemoryAllocationError for a width outside 1 to 8.
HistogramField MakeHistogramField(qint32 width, const std::array<std::array<quint8, 4>, 4>& orders, bool swapped);

// Channels of a histogram of range R ($PnR): R truncated; -1 for a range below 0, not a number
// or beyond 2^31 - 1 channels.
qint32 HistogramChannels(double range);
// Bytes of a histogram of range R and width w: R x w, raised to the next integer when it has a
// fraction; kHistogramTooLarge for anything that cannot be one block (or is not a number).
qint64 HistogramBytes(double range, qint32 width);

// Count arrays up to this many bytes are made even when the DATA really present ends before the
// histogram does, so that a short segment still loads (with zero counts where bytes are missing).
inline constexpr qint64 kSmallCountBytes = qint64(16) << 20;

// Whether a count array of the entries may be made for a histogram ending at the byte (relative to
// the DATA) when the DATA really present has the bytes: the histogram lies within them, or the
// array is small.
inline bool CountsFitData(qint64 histogramEnd, qint64 bytesPresent, qint64 entries)
{
    return histogramEnd <= bytesPresent || entries <= kSmallCountBytes / qint64(sizeof(quint32));
}

// A zeroed array of the entries; MemoryAllocationError (with a log line naming the caller) when it
// cannot be had.
std::unique_ptr<quint32[]> MakeCountArray(qint64 entries, const char* caller);

// Decodes count fields start, start + w, ... (count of them) of the bytes into out[0], out[stride],
// ...; fields that do not lie wholly within the filled bytes decode as 0.
void DecodeCounts(const quint8* bytes, qint64 filled, qint64 start, qint64 count, const HistogramField& field,
                  quint32* out, qint64 stride);
// Encodes in[0], in[stride], ... into the fields start, start + w, ... (the bytes must hold them):
// the w least significant bytes of each count, no mask and no clamp.
void EncodeCounts(const quint32* in, qint64 stride, qint64 count, const HistogramField& field, quint8* bytes,
                  qint64 start);

}  // namespace zv::fcs
