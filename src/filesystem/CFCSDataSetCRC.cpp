// The CRC of a data set: the CRC-16 over its bytes, the 8-digit field after its last segment, and
// the comparison of the two.  A missing or bad field only disables the check; a mismatch is a
// read warning.  Nothing here throws.
#include "filesystem/CFCSDataSet.h"

#include "Platform/LogCalls.h"
#include "Utilities/CRTStopWatch.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSKeywords.h"
#include "mathematics/Crc16Kermit.h"

#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>

#include <algorithm>
#include <cstddef>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

const QString kCrcFromDataSet = QStringLiteral("CRC_FROM_DATASET");
const QString kCrcComputed = QStringLiteral("CRC_COMPUTED");
const QString kCrcStatus = QStringLiteral("CRC_STATUS");

// The range is read in pieces of at most this size through one buffer.
constexpr qint64 kCrcChunk = 200000;
// The CRC field: eight decimal digits.
constexpr qint64 kCrcFieldSize = 8;

#ifdef Q_OS_UNIX
// The bytes of a file are taken from the page cache through mappings of this size at most: no
// copy into a buffer, and the address space a pass needs stays small.
constexpr qint64 kCrcMapWindow = 64 * 1024 * 1024;

// The CRC over count bytes of the file from first on, through mappings of the file; false when
// the device is no file open for writing or a mapping fails (the caller then reads the bytes
// instead, from the start).  Only a file this process writes, the staging file of a save whose
// bytes are read back, is mapped: a file that another program could shorten meanwhile would
// fault the mapping, where a read merely comes up short.  Written bytes still in the device's
// buffer are flushed first, so the mapping sees them.
bool MappedCrc(QIODevice* device, qint64 first, qint64 count, quint16* crc)
{
    auto* file = qobject_cast<QFileDevice*>(device);
    if (!file || file->isSequential() || !file->isWritable() || file->handle() < 0 || !file->flush())
        return false;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return false;
    quint16 value = *crc;
    qint64 done = 0;
    while (done < count) {
        const qint64 at = first + done;
        const qint64 aligned = at - at % pageSize;
        const qint64 piece = std::min(count - done, kCrcMapWindow);
        const size_t length = size_t(at - aligned + piece);
        // The pages are mapped as the CRC reaches them, a batch around each fault: cheaper than
        // having every page mapped one by one up front.
        void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file->handle(), off_t(aligned));
        if (map == MAP_FAILED)
            return false;
        (void)::madvise(map, length, MADV_SEQUENTIAL);
        value = zv::Crc16Kermit(value, static_cast<const char*>(map) + (at - aligned), std::size_t(piece));
        ::munmap(map, length);
        done += piece;
    }
    *crc = value;
    return true;
}
#endif

bool IsDecimalDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace

quint16 CFCSDataSet::ComputeCRC(QIODevice* device, qint64 first, qint64 last, quint16 start)
{
    CRTStopWatch watch;
    watch.Reset();
    if (last < first)
        return start;
    if (!device)
        return 0;
    bool opened = false;
    const auto closeOpened = [&] {
        if (opened && device->isOpen())
            device->close();
    };
    quint16 crc = start;
    try {
        if (!device->isOpen()) {
            if (!device->open(QIODevice::ReadOnly))
                return 0;
            opened = true;
        }
        const qint64 count = last - first + 1;
        // The whole range must be there: a CRC over fewer bytes than asked for is no CRC of it.
        if (first < 0 || !device->isReadable() || !device->seek(first) || device->pos() != first ||
            device->size() < last + 1) {
            closeOpened();
            return 0;
        }
        bool mapped = false;
#ifdef Q_OS_UNIX
        // The device ends where a read of the range would have left it.
        quint16 mappedCrc = crc;
        mapped = MappedCrc(device, first, count, &mappedCrc) && device->seek(last + 1);
        if (mapped)
            crc = mappedCrc;
#endif
        QByteArray buffer(mapped ? 0 : std::min(count, kCrcChunk), Qt::Uninitialized);
        qint64 done = mapped ? count : 0;
        while (done < count) {
            const qint64 got = device->read(buffer.data(), std::min<qint64>(count - done, buffer.size()));
            if (got <= 0)
                break;
            crc = zv::Crc16Kermit(crc, buffer.constData(), std::size_t(got));
            done += got;
        }
        closeOpened();
    } catch (...) {
        closeOpened();
        LogMessage(QStringLiteral("Exception thrown in ComputeCRC"), kLogComprehensive);
        return 0;
    }
    watch.Stop();
    LogNameValue(QStringLiteral("ComputeCRC time"), double(watch.stop - watch.start) / 1000.0, kLogComprehensive);
    LogNameValue(QStringLiteral("ComputeCRC value"), int(crc), kLogComprehensive);
    return crc;
}

void CFCSDataSet::ReadCRC(QIODevice* device, qint64 offset)
{
    const CFCSConfig* config = GetConfig();
    ReadCRCField(device, offset, config ? config->GetEndOfSections() : 0);
}

void CFCSDataSet::ReadCRCField(QIODevice* device, qint64 offset, qint64 fieldPosition)
{
    m_storedCrc = 0;
    m_crcFieldPosition = 0;
    CFCSKeywords* text = GetTextKeywords();
    if (!text)
        return;
    const auto disable = [text] { text->SetKeywordValue(kCrcStatus, QStringLiteral("DISABLED"), false, false); };
    if (!device || !device->isOpen() || fieldPosition <= 0 || !device->seek(offset + fieldPosition)) {
        disable();
        return;
    }
    // A missing, blank or short field (the end of the file, the start of the next HEADER) is no
    // field: the check is off without a warning.
    const QString field = QString::fromUtf8(device->read(kCrcFieldSize)).trimmed();
    if (field.size() != kCrcFieldSize) {
        disable();
        return;
    }
    if (!IsDecimalDigits(field)) {
        SetReadWarning(tr("CRC Invalid Characters (%1)").arg(field));
        disable();
        return;
    }
    const quint32 value = field.toUInt();
    if (value > 0xFFFF) {
        SetReadWarning(tr("CRC Invalid Value (%1)").arg(value));
        disable();
        return;
    }
    m_storedCrc = quint16(value);
    m_crcFieldPosition = fieldPosition;
    text->SetKeywordValue(kCrcFromDataSet, QString::number(value), false, false);
}

bool CFCSDataSet::VerifyCRC(QIODevice* device)
{
    CFCSKeywords* text = GetTextKeywords();
    if (!device || m_storedCrc == 0 || !text)
        return false;
    const qint64 first = GetAbsoluteOffset();
    const quint16 computed = ComputeCRC(device, first, first + m_crcFieldPosition - 1, 0);
    text->SetKeywordValue(kCrcComputed, QString::number(computed), false, false);
    if (computed == m_storedCrc) {
        text->SetKeywordValue(kCrcStatus, QStringLiteral("OK"), false, false);
        return true;
    }
    SetReadWarning(tr("CRC Mismatch"));
    text->SetKeywordValue(kCrcStatus, QStringLiteral("MISMATCH"), false, false);
    return false;
}
