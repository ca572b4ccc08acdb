#include "filesystem/CFCSListData.h"

#include "ErrorHandling/CErrorCodes.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FcsIcons.h"
#include "Utilities/ParallelBlocks.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

ZV_REGISTER_CLASS(CFCSListData, CFCSData);

using namespace zv::fcs;

namespace {

// Bytes of one row of the temporary event file per parameter: one 32-bit value.
constexpr qint64 kRowValueBytes = 4;

}  // namespace

CFCSListData::CFCSListData() : CFCSData()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

qint32 CFCSListData::BlockEvents(qint32 requested, qint64 bytesPerEvent)
{
    if (requested <= 0)
        return 0;
    if (bytesPerEvent <= 0)
        return requested;
    return qint32(std::clamp<qint64>(kBlockByteBudget / bytesPerEvent, 1, requested));
}

namespace {

qint64 EventBytes(const CAllFCSParameters* parameters)
{
    return parameters ? parameters->GetNumBytesForAllParameters() : 0;
}

}  // namespace

CFCSListData::CFCSListData(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters,
                           qint32 eventsPerBlock)
    : CFCSData(device, dataOffset, dataLength, parameters,
               EventBytes(parameters) * BlockEvents(eventsPerBlock, EventBytes(parameters)))
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    m_requestedEventsPerBlock = std::max(eventsPerBlock, 0);
    m_eventsPerBlock = BlockEvents(eventsPerBlock, EventBytes(parameters));
    const qint64 bytesPerEvent = BytesPerEvent();
    m_totalEvents = dataLength > 0 && bytesPerEvent > 0 ? dataLength / bytesPerEvent : 0;
}

CFCSListData::~CFCSListData() = default;

// --- Shapes ---------------------------------------------------------------------------------------

qint32 CFCSListData::ParameterCount() const
{
    return m_parameters ? m_parameters->GetParameterCount() : 0;
}

qint32 CFCSListData::BytesPerEvent() const
{
    return m_parameters ? m_parameters->GetNumBytesForAllParameters() : 0;
}

qint32 CFCSListData::BufferRows() const
{
    if (m_eventsPerBlock <= 0)
        return 0;
    const qint64 bytesPerEvent = BytesPerEvent();
    qint64 rows = bytesPerEvent > 0 ? (DataBytesPresent() + bytesPerEvent - 1) / bytesPerEvent : 0;
    rows = std::max(rows, m_tempRowsWritten);
    return qint32(std::min<qint64>(rows, m_eventsPerBlock));
}

template <class Buffer>
Buffer* CFCSListData::FitBuffer(std::unique_ptr<Buffer>& buffer, qint64 rows)
{
    const qint32 parameters = ParameterCount();
    const qint32 wanted = qint32(std::clamp<qint64>(rows, 0, 0x7FFFFFFF));
    if (!buffer)
        buffer = std::make_unique<Buffer>(wanted, parameters);
    else if (buffer->GetEvents() < wanted || buffer->GetParameters() != parameters)
        buffer->Create(std::max(wanted, buffer->GetEvents()), parameters);
    return buffer.get();
}

void CFCSListData::CompletePending(Pending which)
{
    if (m_pending != which)
        return;
    m_pending = Pending::None;
    if (which == Pending::UInts) {
        FitBuffer(m_uintBuffer, m_floatBuffer->GetUsedEvents());
        ConvertToUInts(*m_floatBuffer, *m_uintBuffer);
    } else {
        FitBuffer(m_floatBuffer, m_uintBuffer->GetUsedEvents());
        ConvertToFloats(*m_uintBuffer, *m_floatBuffer);
    }
}

CUIntBuffer* CFCSListData::EnsureUIntBuffer()
{
    // A buffer without rows stands in for the kind a read did not fill; it is made whole here.
    if (!m_uintBuffer || m_uintBuffer->GetEvents() == 0)
        FitBuffer(m_uintBuffer, BufferRows());
    CompletePending(Pending::UInts);
    return m_uintBuffer.get();
}

CFloatBuffer* CFCSListData::EnsureFloatBuffer()
{
    if (!m_floatBuffer || m_floatBuffer->GetEvents() == 0)
        FitBuffer(m_floatBuffer, BufferRows());
    CompletePending(Pending::Floats);
    return m_floatBuffer.get();
}

void CFCSListData::SetEventsPerBlock(qint32 events)
{
    const qint32 requested = std::max(events, 0);
    events = BlockEvents(requested, BytesPerEvent());
    SetBlockSize(qint64(BytesPerEvent()) * events);
    m_requestedEventsPerBlock = requested;
    m_eventsPerBlock = events;
    m_pending = Pending::None;
    // Buffers that hold rows take the new size.  A missing one, or one a read made without rows
    // because it reads the other kind, is made with it when it is needed.
    const qint32 rows = BufferRows();
    if (m_uintBuffer && m_uintBuffer->GetEvents() > 0)
        m_uintBuffer->Create(rows, ParameterCount());
    if (m_floatBuffer && m_floatBuffer->GetEvents() > 0)
        m_floatBuffer->Create(rows, ParameterCount());
}

qint64 CFCSListData::GetBufferBytes() const
{
    qint64 bytes = 0;
    if (m_uintBuffer)
        bytes += m_uintBuffer->GetValueCapacity() * qint64(sizeof(quint32))
                 + qint64(m_uintBuffer->GetRowCapacity()) * qint64(sizeof(quint32*));
    if (m_floatBuffer)
        bytes += m_floatBuffer->GetValueCapacity() * qint64(sizeof(float))
                 + qint64(m_floatBuffer->GetRowCapacity()) * qint64(sizeof(float*));
    return bytes;
}


ListLayout CFCSListData::MakeLayout(bool forWriting) const
{
    std::vector<qint32> widths;
    std::vector<double> ranges;
    const qint32 count = ParameterCount();
    widths.reserve(size_t(count));
    ranges.reserve(size_t(count));
    for (CFCSParameter* p = m_parameters ? m_parameters->GetFirstParameter() : nullptr; p;
         p = m_parameters->GetNextParameter()) {
        widths.push_back(p->GetNumberOfBytes());
        ranges.push_back(p->GetResolution());
    }
    const qint32 type = m_parameters ? m_parameters->GetDataType() : 0;
    if (forWriting)
        return MakeListLayout(type, widths, ranges, m_parameters->GetWriteOrders(), m_parameters->IsByteSwapOnWrite());
    return MakeListLayout(type, widths, ranges, m_parameters->GetReadOrders(), m_parameters->IsByteSwapOnRead());
}

// --- Reading --------------------------------------------------------------------------------------

bool CFCSListData::ResetRead(qint32 source, Kind first)
{
    if (m_eventsPerBlock <= 0 || m_totalEvents <= 0)
        return false;
    m_readSource = source;
    m_pending = Pending::None;
    // Only the kind asked for is made now, once per data set and kept for every later read: the
    // first read touches its memory, later ones reuse it.  The other kind is made when a read or
    // an Ensure call needs it.
    if (first == Kind::UInt)
        EnsureUIntBuffer();
    else
        EnsureFloatBuffer();
    if (source == kTempFile) {
        m_tempRowsRead = 0;
        if (!ReopenTempFile())
            CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    } else {
        m_eventsRead = 0;
        m_readLayout = MakeLayout(false);
        // A block holds whole events of the layout being read.
        const qint64 blockSize = qint64(m_readLayout.bytesPerEvent) * m_eventsPerBlock;
        if (blockSize != GetBlockSize())
            SetBlockSize(blockSize);
    }
    return StartRead(source);
}

bool CFCSListData::ResetUIntRead(qint32 source)
{
    return ResetRead(source, Kind::UInt);
}

bool CFCSListData::ResetFloatRead(qint32 source)
{
    return ResetRead(source, Kind::Float);
}

bool CFCSListData::ReadNextUIntBuffer()
{
    return ReadNext(Kind::UInt);
}

bool CFCSListData::ReadNextFloatBuffer()
{
    return ReadNext(Kind::Float);
}

bool CFCSListData::ReadTempRows(Kind kind, qint64 most)
{
    m_pending = Pending::None;
    const qint32 parameters = ParameterCount();
    const qint64 rowBytes = kRowValueBytes * parameters;
    const qint64 rows = std::clamp<qint64>(m_totalEvents - m_tempRowsRead, 0, std::min<qint64>(most, m_eventsPerBlock));
    QFile* file = GetTempFile();
    if (rows > 0 && rowBytes > 0) {
        // The rows must be in the file before a buffer is made for them.
        if (!file || !file->isOpen() || file->size() / rowBytes - m_tempRowsRead < rows)
            CErrorCodes::Throw(CErrorCodes::DataReadError);
        char* values = kind == Kind::UInt ? reinterpret_cast<char*>(FitBuffer(m_uintBuffer, rows)->GetValues())
                                          : reinterpret_cast<char*>(FitBuffer(m_floatBuffer, rows)->GetValues());
        const qint64 bytes = rows * rowBytes;
        if (!file->seek(m_tempRowsRead * rowBytes) || file->read(values, bytes) != bytes)
            CErrorCodes::Throw(CErrorCodes::DataReadError);
    }
    if (kind == Kind::UInt)
        FitBuffer(m_uintBuffer, rows)->SetUsedEvents(qint32(rows));
    else
        FitBuffer(m_floatBuffer, rows)->SetUsedEvents(qint32(rows));
    m_tempRowsRead += rows;
    if (m_tempRowsRead < m_totalEvents)
        return true;
    if (file)
        file->close();
    if (m_readDevice == file)
        m_readDevice = nullptr;
    return false;
}

bool CFCSListData::ReadNext(Kind kind)
{
    if (m_readSource == kTempFile)
        return ReadTempRows(kind, m_eventsPerBlock);

    // The block is read in pieces of whole events, each decoded into its rows right after it is
    // read, while its bytes are still in the cache; the raw block only ever holds one piece.
    const qint32 type = m_readLayout.dataType;
    const bool decodable = type == kTypeInteger || type == kTypeFloat || type == kTypeDouble;
    const bool integers = type == kTypeInteger;
    // The other kind is converted now only when it is the kind asked for.
    const bool both = (kind == Kind::UInt) != integers;
    const qint64 stride = m_readLayout.bytesPerEvent;
    qint64 left = GetBlockSize();
    // Room for the whole events the block can really deliver, made before the first piece.  The
    // kind not filled only needs to exist (without rows, when it does not yet).
    qint64 room = 0;
    if (decodable && stride > 0)
        room = std::clamp<qint64>(std::min(DataBytesPresent() - m_bytesRead, left) / stride, 0, m_eventsPerBlock);
    FitBuffer(m_uintBuffer, integers || both ? room : 0);
    FitBuffer(m_floatBuffer, !integers || both ? room : 0);
    const qint64 pieceBytes = stride > 0 ? std::max<qint64>(kReadPieceBytes / stride, 1) * stride : left;
    qint32 rows = 0;
    bool more = true;
    // A block of more than one piece of a file goes on the workers when there are any.
    const auto severalPieces = [&] {
        return std::min(left, std::max<qint64>(DataBytesPresent() - m_bytesRead, 0)) > pieceBytes;
    };
    if (decodable && m_decodeWorkers > 1 && CanReadPiecesAt() && severalPieces()) {
        more = ReadDecodedStages(pieceBytes, left, both, rows);
    } else {
        do {
            more = ReadPiece(std::min(left, pieceBytes));
            const CBuffer* raw = GetRawBlock();
            left -= raw->GetFilled();
            if (decodable)
                rows += qint32(std::max<qint64>(
                    0, DecodeListRows(raw->GetBlock(), raw->GetFilled(), m_readLayout, *m_uintBuffer, *m_floatBuffer,
                                      rows, both)));
        } while (more && left > 0);
    }
    if (decodable)
        m_pending = both ? Pending::None : integers ? Pending::Floats : Pending::UInts;
    if (more) {
        m_eventsRead += m_eventsPerBlock;
        return true;
    }
    m_eventsRead += kind == Kind::UInt ? m_uintBuffer->GetUsedEvents() : m_floatBuffer->GetUsedEvents();
    if (m_eventsRead < m_totalEvents) {
        // The DATA ended before its offsets said: the events found are all there is.
        const QString warning = tr("Truncated data detected, missing %1 events").arg(m_totalEvents - m_eventsRead);
        if (m_warningKeywords) {
            m_warningKeywords->SetKeywordValue(QStringLiteral("FCS_READ_STATUS"), QStringLiteral("WARNING"), false, false);
            m_warningKeywords->SetKeywordValue(QStringLiteral("FCS_READ_WARNING"), warning, false, false);
            // The file manager shows the warning with the file's other keywords; only this list
            // changed, so the section is not built again from nothing.
            CDataTransfer reply;
            if (SendRequest(CFCSFileManager::FILE_MANAGER_REQUEST, &reply)) {
                const QVariant* entry = reply.GetArg(QStringLiteral("FCS File Manager"));
                if (auto* manager = entry ? ::FindLiveObject<CFCSFileManager>(*entry) : nullptr)
                    manager->UpdateKeywordInformation(m_warningKeywords);
            }
        }
        // The user learns that the file holds fewer events than it says, not only its keywords.
        CFCSFileManager::ReportReadWarningOf(this, warning);
        m_totalEvents = m_eventsRead;
    }
    return false;
}

bool CFCSListData::ReadDecodedStages(qint64 pieceBytes, qint64 left, bool both, qint32& rows)
{
    // The block goes in stages of one piece per worker, every piece read from its place in the
    // file and decoded by the same worker, while its bytes are in that worker's cache.  Every
    // piece but the last of the block is whole, so a piece's first row is known before the pieces
    // before it are done: the rows are those one thread gives them, whatever the number of
    // workers.  A piece that comes back short ends the DATA there; what later pieces got is not
    // taken.
    const qint32 workers = m_decodeWorkers;
    const qint64 stageBytes = pieceBytes * workers;
    const qint64 pieceEvents = pieceBytes / m_readLayout.bytesPerEvent;
    if (m_pieceBytes.size() < std::size_t(workers)) {
        m_pieceBytes.resize(std::size_t(workers));
        m_pieceEvents.resize(std::size_t(workers));
    }
    bool more = true;
    while (more && left > 0) {
        qint64 want = 0;
        const qint64 room = BeginPieceRead(std::min(left, stageBytes), &want);
        if (want > 0)
            EnsureRawBlock(room);
        quint8* bytes = GetRawBlock()->GetBlock();
        const qint32 pieces = qint32((room + pieceBytes - 1) / pieceBytes);
        const qint32 firstRow = rows;
        zv::RunBlocks(pieces, pieces, std::min(workers, pieces), [&](qint32 k, qint32, qint32) {
            const qint64 at = qint64(k) * pieceBytes;
            const qint64 got = ReadPieceAt(bytes + at, std::min(pieceBytes, room - at), at);
            m_pieceBytes[std::size_t(k)] = got;
            const qint64 start = qint64(firstRow) + qint64(k) * pieceEvents;
            m_pieceEvents[std::size_t(k)] =
                DecodeListRowsLeavingCounts(bytes + at, got, m_readLayout, *m_uintBuffer, *m_floatBuffer,
                                            qint32(std::min<qint64>(start, 0x7FFFFFFF)), both);
        });
        qint64 got = 0;
        for (qint32 k = 0; k < pieces; ++k) {
            const qint64 piece = m_pieceBytes[std::size_t(k)];
            got += piece;
            rows += qint32(std::max<qint64>(0, m_pieceEvents[std::size_t(k)]));
            if (piece < std::min(pieceBytes, room - qint64(k) * pieceBytes))
                break;
        }
        GetRawBlock()->SetFilled(got);
        more = EndPieceRead(want, got);
        left -= got;
    }
    SetDecodedCounts(m_readLayout, *m_uintBuffer, *m_floatBuffer, rows, both);
    return more;
}

// --- Writing --------------------------------------------------------------------------------------

bool CFCSListData::BeginFloatWrite(CFloatBuffer* buffer)
{
    Q_UNUSED(buffer);
    m_tempRowsWritten = 0;
    m_tempRowsAreIntegers = false;
    RemoveTempFile();
    return CreateTempFile();
}

void CFCSListData::WriteRows(const void* values, qint32 rows, qint32 columns, quint16* crc)
{
    if (!ReopenTempFile())
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    QFile* file = GetTempFile();
    const qint64 rowBytes = kRowValueBytes * columns;
    const qint64 bytes = qint64(std::max(rows, 0)) * rowBytes;
    if (!file->seek(m_tempRowsWritten * rowBytes))
        CErrorCodes::Throw(CErrorCodes::DataWriteError);
    if (bytes > 0 && file->write(static_cast<const char*>(values), bytes) != bytes)
        CErrorCodes::Throw(CErrorCodes::DataWriteError);
    if (crc)
        *crc = CNRPlus::Crc16Update(*crc, values, bytes, -1, -1);
    m_tempRowsWritten += std::max(rows, 0);
    if (m_tempRowsWritten >= m_totalEvents) {
        m_totalEvents = m_tempRowsWritten;
        m_complete = true;
        file->close();
    }
}

void CFCSListData::WriteFloatBlock(CFloatBuffer* buffer, quint16* crc)
{
    if (!GetTempFile())
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    // Rows of another width would shift every later row of the file.
    if (!buffer || buffer->GetParameters() != ParameterCount())
        CErrorCodes::Throw(CErrorCodes::DataWriteError);
    WriteRows(buffer->GetValues(), std::min(buffer->GetUsedEvents(), buffer->GetEvents()), buffer->GetParameters(),
              crc);
}

void CFCSListData::WriteBuffer(Kind kind, quint16* crc)
{
    const qint32 used = kind == Kind::UInt ? m_uintBuffer->GetUsedEvents() : m_floatBuffer->GetUsedEvents();
    if (m_writeTarget == kTempFile) {
        if (kind == Kind::UInt)
            WriteRows(m_uintBuffer->GetValues(), used, m_uintBuffer->GetParameters(), crc);
        else
            WriteRows(m_floatBuffer->GetValues(), used, m_floatBuffer->GetParameters(), crc);
        return;
    }
    // Rows whose encoding is their bytes in memory are written from the buffer itself.
    const qint32 columns = kind == Kind::UInt ? m_uintBuffer->GetParameters() : m_floatBuffer->GetParameters();
    if (used > 0 && EncodesAsIs(m_writeLayout, columns)) {
        const void* values = kind == Kind::UInt ? static_cast<const void*>(m_uintBuffer->GetValues())
                                                : static_cast<const void*>(m_floatBuffer->GetValues());
        WriteBytes(static_cast<const quint8*>(values), qint64(used) * m_writeLayout.bytesPerEvent, crc);
        m_eventsWritten += used;
        return;
    }
    CBuffer* raw = GetRawBlock();
    EnsureRawBlock(qint64(used) * m_writeLayout.bytesPerEvent);
    const qint64 bytes = kind == Kind::UInt ? EncodeListBlock(*m_uintBuffer, m_writeLayout, raw->GetBlock())
                                            : EncodeListBlock(*m_floatBuffer, m_writeLayout, raw->GetBlock());
    raw->SetFilled(bytes);
    WriteBlock(crc);
    m_eventsWritten += used;
}

void CFCSListData::LoadData()
{
    if (m_complete)
        return;
    const qint32 type = m_parameters ? m_parameters->GetDataType() : 0;
    RemoveTempFile();
    CreateTempFile();
    if (type == kTypeInteger || type == kTypeFloat || type == kTypeDouble) {
        const Kind kind = type == kTypeInteger ? Kind::UInt : Kind::Float;
        bool started = false;
        if (m_eventsPerBlock > 0 && m_totalEvents > 0) {
            m_readSource = kFileDevice;
            m_pending = Pending::None;
            EnsureUIntBuffer();
            EnsureFloatBuffer();
            m_eventsRead = 0;
            m_readLayout = MakeLayout(false);
            started = StartRead(kFileDevice);
        }
        m_writeTarget = kTempFile;
        m_tempRowsWritten = 0;
        m_tempRowsAreIntegers = kind == Kind::UInt;
        StartWrite(kTempFile);
        if (started) {
            bool more = true;
            while (more) {
                more = ReadNext(kind);
                WriteBuffer(kind, nullptr);
            }
        }
        m_complete = true;
    }
    if (m_writeDevice) {
        m_writeDevice->close();
        m_writeDevice = nullptr;
    }
    if (m_readDevice) {
        m_readDevice->close();
        m_readDevice = nullptr;
    }
}

void CFCSListData::WriteData(quint16* crc)
{
    const qint32 type = m_parameters ? m_parameters->GetDataType() : 0;
    if (type != kTypeInteger && type != kTypeFloat && type != kTypeDouble)
        return;
    // Rows of the other kind than the data type (float rows of integer data, say) are converted
    // rather than left out of the file.
    const Kind wanted = type == kTypeInteger ? Kind::UInt : Kind::Float;
    const Kind rows = m_tempRowsAreIntegers ? Kind::UInt : Kind::Float;
    const bool started = ResetRead(kTempFile, rows);
    m_writeTarget = kFileDevice;
    m_eventsWritten = 0;
    m_writeLayout = MakeLayout(true);
    StartWrite(kFileDevice);
    if (started && rows == wanted && EncodesAsIs(m_writeLayout, ParameterCount())) {
        CopyTempRows(crc);
        return;
    }
    const qint64 pieceRows = std::max<qint64>(kWritePieceBytes / (kRowValueBytes * std::max(ParameterCount(), 1)), 1);
    if (started) {
        bool more = true;
        while (more) {
            more = ReadTempRows(rows, pieceRows);
            if (rows == Kind::UInt && wanted == Kind::Float) {
                FitBuffer(m_floatBuffer, m_uintBuffer->GetUsedEvents());
                ConvertToFloats(*m_uintBuffer, *m_floatBuffer);
            } else if (rows == Kind::Float && wanted == Kind::UInt) {
                FitBuffer(m_uintBuffer, m_floatBuffer->GetUsedEvents());
                ConvertToUInts(*m_floatBuffer, *m_uintBuffer);
            }
            WriteBuffer(wanted, crc);
        }
    }
    if (m_readDevice) {
        m_readDevice->close();
        m_readDevice = nullptr;
    }
}

void CFCSListData::CopyTempRows(quint16* crc)
{
    QFile* file = GetTempFile();
    const qint64 bytes = m_totalEvents * kRowValueBytes * ParameterCount();
    // The rows must all be in the file before the first byte of them is written.
    if (!file || !file->isOpen() || file->size() < bytes)
        CErrorCodes::Throw(CErrorCodes::DataReadError);
    qint64 done = 0;
#ifdef Q_OS_UNIX
    // The file is this object's own, so no other program shortens it under a mapping.  The pages
    // of a window are mapped in one go; each piece is written from the mapping and its CRC taken
    // while the write has left it in the cache.  Where a mapping fails, the rest is read.
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    while (pageSize > 0 && done < bytes && file->handle() >= 0) {
        const qint64 aligned = done - done % pageSize;
        const qint64 length = std::min(bytes - aligned, kWriteWindowBytes);
        void* map = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED | MAP_POPULATE, file->handle(), off_t(aligned));
        if (map == MAP_FAILED)
            break;
        const auto* window = static_cast<const quint8*>(map);
        try {
            for (qint64 at = done - aligned; at < length; at += kWritePieceBytes)
                WriteBytes(window + at, std::min(kWritePieceBytes, length - at), crc);
        } catch (...) {
            ::munmap(map, size_t(length));
            throw;
        }
        ::munmap(map, size_t(length));
        done = aligned + length;
    }
#endif
    if (done < bytes) {
        EnsureRawBlock(kWritePieceBytes);
        CBuffer* raw = GetRawBlock();
        if (!file->seek(done))
            CErrorCodes::Throw(CErrorCodes::DataReadError);
        while (done < bytes) {
            const qint64 piece = std::min(kWritePieceBytes, bytes - done);
            if (file->read(reinterpret_cast<char*>(raw->GetBlock()), piece) != piece)
                CErrorCodes::Throw(CErrorCodes::DataReadError);
            WriteBytes(raw->GetBlock(), piece, crc);
            done += piece;
        }
    }
    m_tempRowsRead = m_totalEvents;
    m_eventsWritten = m_totalEvents;
    file->close();
    if (m_readDevice == file)
        m_readDevice = nullptr;
}

qint64 CFCSListData::GetDataSize()
{
    const qint64 bytesPerEvent = BytesPerEvent();
    return (m_totalEvents > 0 ? m_totalEvents : m_tempRowsWritten) * bytesPerEvent;
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CFCSListData::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSListData::GetClassIcon()
{
    return zv::ClassIcon<CFCSListData>([] { return FcsClassIcon(FcsIcon::Section); });
}

QString CFCSListData::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FCSListData");
}
