#include "filesystem/CFCSData.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CFileUtils.h"
#include "filesystem/CBuffer.h"
#include "filesystem/FcsIcons.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QFile>
#include <QtCore/QFileDevice>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

ZV_REGISTER_CLASS(CFCSData, CDumbObject);

namespace {

// Bytes per read and write of a raw copy of the DATA.
constexpr qint64 kCopyPieceBytes = 1024 * 1024;
// Bytes per read and write of the copy from a staged save's source: small enough that the piece
// is still in the processor's cache when the CRC and the write read it.
constexpr qint64 kStagedCopyPieceBytes = 256 * 1024;
// The page size the pieces of a staged copy are lined up with.
constexpr qint64 kStagedCopyPageBytes = 4096;

// Closes and reopens a device in the mode.  A file is never opened in a mode that truncates it
// (the bytes before the DATA are the data set's HEADER and TEXT), and a save file, which can be
// neither closed nor reopened, is left alone.
bool ReopenDevice(QIODevice* device, QIODevice::OpenMode mode)
{
    if (!device || qobject_cast<QSaveFile*>(device))
        return false;
    if (device->isOpen())
        device->close();
    if ((mode & QIODevice::WriteOnly) && qobject_cast<QFileDevice*>(device))
        mode |= QIODevice::ReadOnly;
    return device->open(mode);
}

QString DeviceName(const QIODevice* device)
{
    const auto* file = qobject_cast<const QFileDevice*>(device);
    return file ? file->fileName() : QString();
}

}  // namespace

CFCSData::CFCSData() : CDumbObject(QStringLiteral("FCSData"), QString())
{
    ClearProperties();
    m_rawBlock = std::make_unique<CBuffer>(0);
}

CFCSData::CFCSData(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters,
                   qint64 blockSize)
    : CFCSData()
{
    SetDataSource(device, dataOffset, dataLength, parameters);
    SetBlockSize(blockSize);
}

CFCSData::~CFCSData()
{
    RemoveTempFile();
}

void CFCSData::SetDataSource(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters)
{
    m_device = device;
    m_dataOffset = dataOffset;
    m_dataLength = dataLength;
    m_parameters = parameters;
}

// --- Operations of the DATA kinds -----------------------------------------------------------------

void CFCSData::LoadData() {}

bool CFCSData::IsDataLoaded()
{
    return false;
}

void CFCSData::WriteData(quint16* crc)
{
    Q_UNUSED(crc);
}

qint64 CFCSData::GetDataSize()
{
    return m_dataLength;
}

// --- Fields ---------------------------------------------------------------------------------------

qint64 CFCSData::DataBytesPresent() const
{
    qint64 present = std::max<qint64>(m_dataLength, 0);
    if (m_device && !m_device->isSequential()) {
        const qint64 size = m_device->size();
        const qint64 after = size > qint64(m_dataOffset) ? size - qint64(m_dataOffset) : 0;
        present = std::min(present, after);
    }
    return present;
}

void CFCSData::EnsureRawBlock(qint64 bytes)
{
    if (m_rawBlock->GetCapacity() < bytes)
        m_rawBlock->Create(bytes);
}

void CFCSData::SetBlockSize(qint64 bytes)
{
    if (bytes < 0 || bytes > kMaxBlockSize)
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    m_blockSize = bytes;
    // The raw block is not made here: reads and writes grow it to what they really move (a list
    // read only ever needs one piece of a block).
}

// --- Temporary event file -------------------------------------------------------------------------

bool CFCSData::CreateTempFile()
{
    if (m_tempFile)
        return true;
    const QString name = CFileUtils::GetTempFileName();
    if (name.isEmpty())
        return false;
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        QFile::remove(name);
        return false;
    }
    file->close();
    m_tempFile = std::move(file);
    m_tempFileName = name;
    return true;
}

void CFCSData::RemoveTempFile()
{
    if (!m_tempFile)
        return;
    if (m_readDevice == m_tempFile.get())
        m_readDevice = nullptr;
    if (m_writeDevice == m_tempFile.get())
        m_writeDevice = nullptr;
    m_tempFile->close();
    m_tempFile->remove();
    m_tempFile.reset();
    m_tempFileName.clear();
}

bool CFCSData::ReopenTempFile()
{
    if (!m_tempFile)
        return false;
    m_tempFile->close();
    return m_tempFile->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

// --- Pieces ---------------------------------------------------------------------------------------

bool CFCSData::StartRead(qint32 source)
{
    if (m_dataLength < 1)
        return false;
    if (source == kTempFile) {
        if (m_tempFile && (!m_tempFile->isOpen() || !m_tempFile->isReadable())) {
            m_tempFile->close();
            m_tempFile->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
        if (m_tempFile && m_tempFile->isOpen() && m_tempFile->isReadable() && m_tempFile->seek(0)) {
            m_readDevice = m_tempFile.get();
            m_readPosition = 0;
            m_bytesRead = 0;
            return true;
        }
    } else if (source == kFileDevice) {
        if (m_device && (!m_device->isOpen() || !m_device->isReadable()))
            ReopenDevice(m_device, QIODevice::ReadOnly);
        if (m_device && m_device->isOpen() && m_device->isReadable() &&
            (m_device->isSequential() || m_device->seek(qint64(m_dataOffset)))) {
            m_readDevice = m_device;
            m_readPosition = qint64(m_dataOffset);
            m_bytesRead = 0;
            return true;
        }
    } else {
        return false;
    }
    CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
}

void CFCSData::StartWrite(qint32 target)
{
    if (target == kTempFile) {
        if (!m_tempFile)
            CreateTempFile();
        if (!m_tempFile)
            CErrorCodes::Throw(CErrorCodes::CannotBeCreated);
        if (!ReopenTempFile())
            CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
        m_writeDevice = m_tempFile.get();
        m_writePosition = 0;
    } else {
        if (!m_device)
            CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
        if (!m_device->isOpen() || !m_device->isWritable())
            ReopenDevice(m_device, QIODevice::WriteOnly);
        if (!m_device->isOpen() || !m_device->isWritable())
            CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
        m_writeDevice = m_device;
        m_writePosition = qint64(m_dataOffset);
    }
    m_bytesWritten = 0;
    if (!m_writeDevice->isSequential() && !m_writeDevice->seek(m_writePosition))
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
}

bool CFCSData::ReadBlock()
{
    return ReadPiece(m_blockSize);
}

bool CFCSData::ReadPiece(qint64 bytes)
{
    if (!m_readDevice) {
        m_rawBlock->SetFilled(0);
        return false;
    }
    qint64 want = 0;
    const qint64 room = BeginPieceRead(bytes, &want);
    if (want > 0)
        EnsureRawBlock(room);
    const qint64 got = ReadPieceInto(m_rawBlock->GetBlock(), room);
    m_rawBlock->SetFilled(got);
    return EndPieceRead(want, got);
}

qint64 CFCSData::BeginPieceRead(qint64 bytes, qint64* want)
{
    *want = 0;
    m_pieceHandle = -1;
    if (!m_readDevice)
        return 0;
    *want = std::max<qint64>(0, std::min(m_dataLength - m_bytesRead, bytes));
    if (*want <= 0)
        return 0;
    // The piece holds no more than the device can still deliver: offsets that promise more than
    // the file holds cost no memory, they end in the truncation of EndPieceRead.
    qint64 room = *want;
    if (!m_readDevice->isSequential())
        room = std::clamp<qint64>(m_readDevice->size() - m_readPosition, 0, *want);
    if (room > 0 && (m_readDevice->isSequential() || m_readDevice->pos() == m_readPosition ||
                     m_readDevice->seek(m_readPosition))) {
        if (CanReadPiecesAt())
            m_pieceHandle = qobject_cast<const QFileDevice*>(m_readDevice)->handle();
        return room;
    }
    return 0;
}

qint64 CFCSData::ReadPieceInto(quint8* bytes, qint64 room) const
{
    if (!m_readDevice || !bytes || room <= 0)
        return 0;
    return std::max<qint64>(0, m_readDevice->read(reinterpret_cast<char*>(bytes), room));
}

bool CFCSData::CanReadPiecesAt() const
{
#ifdef Q_OS_UNIX
    const auto* file = qobject_cast<const QFileDevice*>(m_readDevice);
    return file && !file->isSequential() && file->handle() >= 0;
#else
    return false;
#endif
}

qint64 CFCSData::ReadPieceAt(quint8* bytes, qint64 count, qint64 offset) const
{
    qint64 got = 0;
#ifdef Q_OS_UNIX
    // Positional reads of the handle BeginPieceRead took leave the file's position alone, so the
    // parts of a piece go side by side.
    while (m_pieceHandle >= 0 && bytes && got < count) {
        const ssize_t n = ::pread(m_pieceHandle, bytes + got, size_t(count - got), off_t(m_readPosition + offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
#else
    Q_UNUSED(bytes);
    Q_UNUSED(count);
    Q_UNUSED(offset);
#endif
    return got;
}

bool CFCSData::EndPieceRead(qint64 want, qint64 got)
{
    if (!m_readDevice)
        return false;
    m_bytesRead += got;
    m_readPosition += got;
    if (got != want) {
        m_dataLength = m_bytesRead;
        NoteTruncation(m_readDevice);
    }
    const bool more = m_bytesRead < m_dataLength;
    if (!more) {
        m_readDevice->close();
        m_readDevice = nullptr;
    }
    return more;
}

void CFCSData::NoteTruncation(const QIODevice* device)
{
    LogNameValue(QStringLiteral("Truncated FCS data segment"), DeviceName(device), kLogComprehensive);
    if (GetMainWindow())
        ShowStatusText(tr("FCS File Warning: truncated data segment"), 2000);
}

void CFCSData::WriteBytes(const quint8* bytes, qint64 count, quint16* crc)
{
    if (count <= 0)
        return;
    if (!m_writeDevice)
        CErrorCodes::Throw(CErrorCodes::DataWriteError);
    if (!m_writeDevice->isSequential() && m_writeDevice->pos() != m_writePosition &&
        !m_writeDevice->seek(m_writePosition))
        CErrorCodes::Throw(CErrorCodes::DataWriteError);
    // A device nearly full takes part of a large write and says nothing: the rest is written
    // again, which the system then refuses with its cause (no space left), for the device to tell.
    qint64 done = 0;
    while (done < count) {
        const qint64 written = m_writeDevice->write(reinterpret_cast<const char*>(bytes) + done, count - done);
        if (written <= 0)
            break;
        done += written;
    }
    m_bytesWritten += done;
    m_writePosition += done;
    if (done != count)
        CErrorCodes::Throw(CErrorCodes::DataWriteError);
    if (crc)
        *crc = CNRPlus::Crc16Update(*crc, bytes, count, -1, -1);
}

void CFCSData::WriteBlock(quint16* crc)
{
    WriteBytes(m_rawBlock->GetBlock(), m_rawBlock->GetFilled(), crc);
}

// --- Writing a data set ---------------------------------------------------------------------------

void CFCSData::CopyBlocks(qint32 source, qint32 target, quint16* crc)
{
    const bool started = StartRead(source);
    StartWrite(target);
    if (!started)
        return;
    // Pieces of a fixed size, whatever the block size: the copy needs no more memory than that,
    // and a block size of 0 still moves the bytes.
    bool more = true;
    while (more) {
        more = ReadPiece(kCopyPieceBytes);
        WriteBlock(crc);
    }
}

void CFCSData::PrepareForWrite(bool sourceKept)
{
    m_stagedSource = nullptr;
    m_staged = sourceKept;
    m_deviceBeforeWrite = m_device;
    m_offsetBeforeWrite = m_dataOffset;
    if (IsDataLoaded() || m_tempFile)
        return;
    if (sourceKept && m_device && !m_device->isSequential()) {
        // Only the bytes the source holds are written, as a copy aside would have them.
        const qint64 present = DataBytesPresent();
        if (present < m_dataLength) {
            m_dataLength = present;
            NoteTruncation(m_device);
        }
        m_stagedSource = m_device;
        return;
    }
    if (!CreateTempFile())
        CErrorCodes::Throw(CErrorCodes::CannotBeCreated);
    try {
        CopyBlocks(kFileDevice, kTempFile, nullptr);
    } catch (...) {
        // A copy that failed half-way must not be taken for the DATA when the data set is written.
        RemoveTempFile();
        throw;
    }
    m_tempFile->close();
    m_writeDevice = nullptr;
}

void CFCSData::CopyFromStagedSource(QIODevice* source, quint64 sourceOffset, quint16* crc)
{
    StartWrite(kFileDevice);
    if (m_dataLength < 1)
        return;
    // The file manager keeps its file closed between reads: opened here, closed after the last
    // piece (ReadPiece).
    if ((!source->isOpen() || !source->isReadable()) && !ReopenDevice(source, QIODevice::ReadOnly))
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    if (!source->seek(qint64(sourceOffset)))
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    m_readDevice = source;
    m_readPosition = qint64(sourceOffset);
    m_bytesRead = 0;
    // A source shortened meanwhile ends the copy early; the data-set writer then finds DATA
    // shorter than its room and fails the save.
    // The first piece ends where a page of the written file does, so every later write covers
    // whole pages: a write that starts or ends inside a page costs the file system more.
    qint64 piece = kStagedCopyPieceBytes - m_writePosition % kStagedCopyPageBytes;
    bool more = true;
    while (more) {
        more = ReadPiece(piece);
        WriteBlock(crc);
        piece = kStagedCopyPieceBytes;
    }
}

void CFCSData::WriteDataSegment(QIODevice* device, quint64 offset, quint16* crc)
{
    if (device && (!device->isOpen() || !device->isWritable()))
        ReopenDevice(device, QIODevice::WriteOnly);
    QIODevice* const source = m_stagedSource;
    const quint64 sourceOffset = m_dataOffset;
    m_stagedSource = nullptr;
    // Reading and writing through one device would overwrite DATA not yet read.
    if (source && source == device)
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    m_device = device;
    m_dataOffset = offset;
    if (!device || !device->isOpen() || !device->isWritable() || !device->seek(qint64(offset)))
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    if (IsDataLoaded()) {
        WriteData(crc);
        return;
    }
    if (source) {
        CopyFromStagedSource(source, sourceOffset, crc);
        return;
    }
    if (!m_tempFile)
        return;
    if (!ReopenTempFile() || !m_tempFile->seek(0))
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    CopyBlocks(kTempFile, kFileDevice, crc);
    m_tempFile->close();
}

void CFCSData::ForgetDevice(const QIODevice* device)
{
    if (!device)
        return;
    if (m_device == device)
        m_device = nullptr;
    if (m_readDevice == device)
        m_readDevice = nullptr;
    if (m_writeDevice == device)
        m_writeDevice = nullptr;
    if (m_stagedSource == device)
        m_stagedSource = nullptr;
    if (m_deviceBeforeWrite == device)
        m_deviceBeforeWrite = nullptr;
}

void CFCSData::EndStagedWrite(bool committed)
{
    m_stagedSource = nullptr;
    if (!m_staged)
        return;
    m_staged = false;
    if (!committed) {
        if (m_readDevice == m_device || m_writeDevice == m_device) {
            m_readDevice = nullptr;
            m_writeDevice = nullptr;
        }
        m_device = m_deviceBeforeWrite;
        m_dataOffset = m_offsetBeforeWrite;
    }
    m_deviceBeforeWrite = nullptr;
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CFCSData::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSData::GetClassIcon()
{
    return zv::ClassIcon<CFCSData>([] { return FcsClassIcon(FcsIcon::Section); });
}

QString CFCSData::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FCSData");
}
