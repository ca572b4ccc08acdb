#include "StateModel/CellTypes/EventBins.h"

#include "StateModel/Profiles/ZV_OtherCellType.h"

void zv::FillEventBins(const quint8* row0, std::ptrdiff_t stride, const EventBinColumn* columns, qint32 count,
                       qint32 first, qint32 end, qint16* bins)
{
    if (count < 1 || !bins)
        return;
    const size_t width = size_t(count);
    for (qint32 r = first; r < end; ++r) {
        const float* values = row0 ? reinterpret_cast<const float*>(row0 + std::ptrdiff_t(r) * stride) : nullptr;
        qint16* out = bins + size_t(r) * width;
        for (qint32 j = 0; j < count; ++j) {
            const EventBinColumn& c = columns[j];
            out[j] = values && c.column >= 0 ? qint16(IntensityBin(values[c.column], c.offset, c.bins)) : qint16(0);
        }
    }
}

void zv::FillGatePasses(const quint8* row0, std::ptrdiff_t stride, qint32 column, qint32 first, qint32 end,
                        quint8* pass)
{
    if (!row0 || column < 0 || !pass)
        return;
    const std::ptrdiff_t byte = column >> 3;
    const quint8 mask = quint8(1u << (column & 7));
    for (qint32 r = first; r < end; ++r)
        pass[r] = (row0[std::ptrdiff_t(r) * stride + byte] & mask) ? 1 : 0;
}
