#include "filesystem/CFCS2PData.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FcsHistogramCodec.h"
#include "filesystem/FcsIcons.h"

#include <QtCore/QIODevice>

#include <algorithm>
#include <new>

ZV_REGISTER_CLASS(CFCS2PData, CFCSData);

using namespace zv::fcs;

CFCS2PData::CFCS2PData() : CFCSData() {}

CFCS2PData::CFCS2PData(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters)
    : CFCSData(device, dataOffset, dataLength, parameters, 0)
{
    UpdateShape();
    SetBlockSize(m_dataSize);
    if (device)
        LoadData();
}

CFCS2PData::~CFCS2PData() = default;

// --- Shape ----------------------------------------------------------------------------------------

qint32 CFCS2PData::Width() const
{
    const CFCSParameter* parameter = m_parameters ? m_parameters->GetParameterAt(0) : nullptr;
    return parameter ? parameter->GetNumberOfBytes() : 0;
}

void CFCS2PData::UpdateShape()
{
    const qint32 x = HistogramChannels(m_parameters ? m_parameters->GetResolution(0) : 0.0);
    const qint32 y = HistogramChannels(m_parameters ? m_parameters->GetResolution(1) : 0.0);
    const qint32 width = Width();
    if (x < 0 || y < 0)
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    const qint64 cells = qint64(x) * y;
    if (cells > 0 && (width < 1 || width > 8 || cells > kMaxBlockSize / width))
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    m_xChannels = x;
    m_yChannels = y;
    m_dataSize = cells * std::max(width, 0);
}

quint32** CFCS2PData::GetMatrix()
{
    m_loaded = false;
    return PrepareMatrix(true);
}

quint32** CFCS2PData::PrepareMatrix(bool forReading)
{
    UpdateShape();
    // The matrix exists even without cells, so that it counts as the object's data.
    const qint64 cells = std::max<qint64>(qint64(m_xChannels) * m_yChannels, 1);
    const qint64 rows = std::max(m_xChannels, 1);
    if (m_blockCapacity < cells) {
        // Counts read from a file need their bytes in that file.
        if (forReading && m_device && !CountsFitData(m_dataSize, DataBytesPresent(), cells))
            CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
        m_block.reset();
        m_blockCapacity = 0;
        m_block = MakeCountArray(cells, "CFCS2PData::GetMatrix memory allocation failure (cells)");
        m_blockCapacity = cells;
    }
    if (m_rowCapacity < rows) {
        m_rows.reset();
        m_rowCapacity = 0;
        m_rows.reset(new (std::nothrow) quint32*[size_t(rows)]);
        if (!m_rows) {
            LogNameValue(QStringLiteral("CFCS2PData::GetMatrix memory allocation failure (rows)"),
                         QVariant::fromValue(rows), kLogComprehensive);
            CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
        }
        m_rowCapacity = rows;
    }
    for (qint32 i = 0; i < m_xChannels; ++i)
        m_rows[size_t(i)] = m_block.get() + qint64(i) * m_yChannels;
    return m_rows.get();
}

// --- The DATA kinds -------------------------------------------------------------------------------

void CFCS2PData::LoadData()
{
    if (m_loaded)
        return;
    PrepareMatrix(true);
    SetBlockSize(m_dataSize);
    const bool read = StartRead(kFileDevice);
    if (read) {
        ReadBlock();
        // DATA beyond the matrix is not read.
        if (m_readDevice) {
            m_readDevice->close();
            m_readDevice = nullptr;
        }
    }
    // A data set without DATA bytes still loads: every cell is 0, also after a reload of a matrix
    // that was changed.
    const CBuffer* raw = GetRawBlock();
    const quint8* bytes = read && raw ? raw->GetBlock() : nullptr;
    const qint64 filled = read && raw ? raw->GetFilled() : 0;
    const qint64 x = m_xChannels;
    if (x > 0 && m_yChannels > 0) {
        const HistogramField field =
            MakeHistogramField(Width(), m_parameters->GetReadOrders(), m_parameters->IsByteSwapOnRead());
        // The file's rows run along x: file row j fills column j of the matrix.
        for (qint64 j = 0; j < m_yChannels; ++j)
            DecodeCounts(bytes, filled, j * x * field.width, x, field, m_block.get() + j, m_yChannels);
    }
    m_loaded = true;
}

void CFCS2PData::WriteData(quint16* crc)
{
    PrepareMatrix(false);
    CBuffer* raw = GetRawBlock();
    EnsureRawBlock(m_dataSize);
    raw->SetFilled(m_dataSize);
    const qint64 x = m_xChannels;
    if (x > 0 && m_yChannels > 0) {
        const HistogramField field =
            MakeHistogramField(Width(), m_parameters->GetWriteOrders(), m_parameters->IsByteSwapOnWrite());
        for (qint64 j = 0; j < m_yChannels; ++j)
            EncodeCounts(m_block.get() + j, m_yChannels, x, field, raw->GetBlock(), j * x * field.width);
    }
    StartWrite(kFileDevice);
    WriteBlock(crc);
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CFCS2PData::GetClassVersion() const
{
    return 0;
}

QPixmap CFCS2PData::GetClassIcon()
{
    return zv::ClassIcon<CFCS2PData>([] { return FcsClassIcon(FcsIcon::Section); });
}

QString CFCS2PData::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FCS2PData");
}
