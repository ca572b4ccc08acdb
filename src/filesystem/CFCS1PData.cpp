#include "filesystem/CFCS1PData.h"

#include "ErrorHandling/CErrorCodes.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FcsHistogramCodec.h"
#include "filesystem/FcsIcons.h"

#include <QtCore/QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

ZV_REGISTER_CLASS(CFCS1PData, CFCSData);

using namespace zv::fcs;

CFCS1PData::CFCS1PData() : CFCSData() {}

CFCS1PData::CFCS1PData(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters,
                       qint32 parameterIndex)
    : CFCSData(device, dataOffset, dataLength, parameters, 0)
{
    // The block is as long as the DATA; the raw block itself grows only to what a read or a
    // write really moves.
    m_blockSize = std::clamp<qint64>(dataLength, 0, kMaxBlockSize);
    m_parameterIndex = parameterIndex;
    m_dataSize = dataLength;
    UpdateShape();
    if (device)
        LoadData();
}

CFCS1PData::~CFCS1PData() = default;

// --- Shape ----------------------------------------------------------------------------------------

qint32 CFCS1PData::Width() const
{
    const CFCSParameter* parameter = m_parameters ? m_parameters->GetParameterAt(m_parameterIndex) : nullptr;
    return parameter ? parameter->GetNumberOfBytes() : 0;
}

void CFCS1PData::UpdateShape()
{
    const qint32 channels = HistogramChannels(m_parameters ? m_parameters->GetResolution(m_parameterIndex) : 0.0);
    qint64 offset = 0;
    for (qint32 p = 0; p < m_parameterIndex && m_parameters && offset < kHistogramTooLarge; ++p) {
        const CFCSParameter* parameter = m_parameters->GetParameterAt(p);
        offset += parameter ? HistogramBytes(parameter->GetResolution(), parameter->GetNumberOfBytes()) : 0;
    }
    const qint32 width = Width();
    if (channels < 0 || (channels > 0 && (width < 1 || width > 8)) ||
        offset + qint64(channels) * std::max(width, 0) > kMaxBlockSize)
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    m_channels = channels;
    m_histogramOffset = offset;
}

qint64 CFCS1PData::AllHistogramsBytes() const
{
    qint64 bytes = 0;
    const qint32 count = m_parameters ? m_parameters->GetParameterCount() : 0;
    for (qint32 p = 0; p < count && bytes < kHistogramTooLarge; ++p) {
        const CFCSParameter* parameter = m_parameters->GetParameterAt(p);
        bytes += parameter ? HistogramBytes(parameter->GetResolution(), parameter->GetNumberOfBytes()) : 0;
    }
    return bytes;
}

quint32* CFCS1PData::GetCounts()
{
    return PrepareCounts(true);
}

quint32* CFCS1PData::PrepareCounts(bool forReading)
{
    UpdateShape();
    // An array exists even for a histogram of no channels, so that the DATA read is still
    // written back.
    const qint64 entries = std::max(m_channels, 1);
    if (m_capacity < entries) {
        // Counts read from a file need the bytes of their histogram in that file.
        const qint64 end = m_histogramOffset + qint64(m_channels) * Width();
        if (forReading && m_device && !CountsFitData(end, DataBytesPresent(), entries))
            CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
        m_counts.reset();
        m_capacity = 0;
        m_counts = MakeCountArray(entries, "CFCS1PData::GetCounts memory allocation failure (channels)");
        m_capacity = entries;
    }
    return m_counts.get();
}

// --- The DATA kinds -------------------------------------------------------------------------------

void CFCS1PData::LoadData()
{
    if (m_loaded)
        return;
    quint32* counts = GetCounts();
    const qint64 size = AllHistogramsBytes();
    if (size > kMaxBlockSize)
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    m_dataSize = size;
    SetBlockSize(size);
    if (StartRead(kFileDevice)) {
        ReadBlock();
        // DATA beyond the histograms is not read.
        if (m_readDevice) {
            m_readDevice->close();
            m_readDevice = nullptr;
        }
        if (m_channels > 0) {
            const CBuffer* raw = GetRawBlock();
            const HistogramField field =
                MakeHistogramField(Width(), m_parameters->GetReadOrders(), m_parameters->IsByteSwapOnRead());
            DecodeCounts(raw->GetBlock(), raw->GetFilled(), m_histogramOffset, m_channels, field, counts, 1);
        }
    }
    m_loaded = true;
}

void CFCS1PData::WriteData(quint16* crc)
{
    quint32* counts = PrepareCounts(false);
    CBuffer* raw = GetRawBlock();
    const qint32 width = Width();
    const qint64 end = m_histogramOffset + qint64(m_channels) * width;
    // The DATA read goes back whole, with this histogram in its place; bytes it did not have (a
    // short segment, or an object that read nothing) are zeros.
    const qint64 filled = std::max<qint64>(raw->GetFilled(), 0);
    const qint64 target = std::max(filled, end);
    if (raw->GetCapacity() < target) {
        std::vector<quint8> kept(raw->GetBlock(), raw->GetBlock() + filled);
        EnsureRawBlock(target);
        if (!kept.empty())
            std::memcpy(raw->GetBlock(), kept.data(), kept.size());
    }
    if (target > filled)
        std::memset(raw->GetBlock() + filled, 0, size_t(target - filled));
    raw->SetFilled(target);
    if (m_channels > 0) {
        const HistogramField field =
            MakeHistogramField(width, m_parameters->GetWriteOrders(), m_parameters->IsByteSwapOnWrite());
        EncodeCounts(counts, 1, m_channels, field, raw->GetBlock(), m_histogramOffset);
    }
    StartWrite(kFileDevice);
    WriteBlock(crc);
    // After a load the data set's layout reserves the DATA size: DATA that ended early is
    // completed with zeros, written in pieces rather than held.
    if (m_loaded) {
        static const std::array<quint8, 65536> zeros{};
        for (qint64 left = m_dataSize - target; left > 0; left -= qint64(zeros.size()))
            WriteBytes(zeros.data(), std::min<qint64>(left, qint64(zeros.size())), crc);
    }
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CFCS1PData::GetClassVersion() const
{
    return 0;
}

QPixmap CFCS1PData::GetClassIcon()
{
    return zv::ClassIcon<CFCS1PData>([] { return FcsClassIcon(FcsIcon::Section); });
}

QString CFCS1PData::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FCS1PData");
}
