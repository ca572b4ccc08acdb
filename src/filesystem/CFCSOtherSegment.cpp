#include "filesystem/CFCSOtherSegment.h"

#include "ErrorHandling/CErrorCodes.h"
#include "SmartSystem/ClassIconCache.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPointer>

#include <algorithm>

ZV_REGISTER_PROPERTY_KEY(CFCSOtherSegment::kSourceTypeKey, "SourceType", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(CFCSOtherSegment::kOtherSourceFileKey, "OtherSourceFile", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CFCSOtherSegment::kAbsoluteStartOffsetKey, "AbsoluteStartOffset", PropertyType::Integer64,
                         qint64(0));
ZV_REGISTER_PROPERTY_KEY(CFCSOtherSegment::kAbsoluteEndOffsetKey, "AbsoluteEndOffset", PropertyType::Integer64,
                         qint64(0));

ZV_REGISTER_CLASS(CFCSOtherSegment, CDumbObject);
ZV_REGISTER_CLASS(CFCSInfo, CDataTransfer);

namespace {

// Writes the bytes at the device's position, advancing the CRC first; a short write is an error.
void WriteBytes(QIODevice* device, const QByteArray& bytes, quint16* crc)
{
    if (crc)
        *crc = CNRPlus::Crc16Update(*crc, bytes.constData(), bytes.size(), -1, -1);
    if (device->write(bytes) != bytes.size())
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
}

}  // namespace

// --- CFCSOtherSegment -----------------------------------------------------------------------------

CFCSOtherSegment::CFCSOtherSegment() : CDumbObject()
{
    SetUpSegment();
}

CFCSOtherSegment::CFCSOtherSegment(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUpSegment();
}

CFCSOtherSegment::~CFCSOtherSegment()
{
    m_bytes.clear();
}

void CFCSOtherSegment::SetUpSegment()
{
    // The segment's bytes mean nothing to the user: the property sheet shows none of its keys.
    ClearProperties();
}

void CFCSOtherSegment::SetSourceRange(const QString& file, qint64 absoluteStart, qint64 absoluteEnd)
{
    SetIntProperty(kSourceTypeKey, SourceFileRange, kNotifyWhenKeyNotifies);
    SetStringProperty(kOtherSourceFileKey, file, kNotifyWhenKeyNotifies);
    SetLongLongProperty(kAbsoluteStartOffsetKey, absoluteStart, kNotifyWhenKeyNotifies);
    SetLongLongProperty(kAbsoluteEndOffsetKey, absoluteEnd, kNotifyWhenKeyNotifies);
}

qint64 CFCSOtherSegment::GetLength() const
{
    if (GetSourceType() != SourceFileRange)
        return m_bytes.size();
    const qint64 start = GetAbsoluteStart();
    const qint64 end = GetAbsoluteEnd();
    if ((start == 0 && end == 0) || start < 0 || end < 0)
        return 0;
    return end - start + 1;
}

void CFCSOtherSegment::Write(QIODevice* device, qint64 offset, quint16* crc) const
{
    if (!device || !device->isOpen())
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    if (!device->isWritable())
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    qint64 remaining = GetLength();
    if (remaining <= 0)
        return;
    // Bytes written anywhere but at the offset would damage the file being written.
    if (!device->seek(offset))
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);

    if (GetSourceType() != SourceFileRange) {
        WriteBytes(device, m_bytes, crc);
        return;
    }

    QFile source(GetSourceFile());
    if (!source.exists())
        CErrorCodes::Throw(CErrorCodes::FileDoesntExist);
    if (!source.open(QIODevice::ReadOnly))
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    // A position the source cannot take reads nothing, like a source that ends early.
    if (source.seek(GetAbsoluteStart())) {
        QByteArray chunk = source.read(std::min(kCopyChunk, remaining));
        while (!chunk.isEmpty()) {
            WriteBytes(device, chunk, crc);
            remaining -= chunk.size();
            if (remaining <= 0)
                break;
            chunk = source.read(std::min(kCopyChunk, remaining));
        }
    }
    source.close();
}

quint16 CFCSOtherSegment::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSOtherSegment::GetClassIcon()
{
    return zv::ClassIcon<CFCSOtherSegment>();
}

QString CFCSOtherSegment::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FCSOtherSegment");
}

// --- CFCSInfo -------------------------------------------------------------------------------------

const QString& CFCSInfo::FileEntryName()
{
    static const QString name = QStringLiteral("File");
    return name;
}

void CFCSInfo::SetFile(QIODevice* device)
{
    SetArg(FileEntryName(), QVariant::fromValue(QPointer<QIODevice>(device)));
}

QIODevice* CFCSInfo::GetFile() const
{
    const QVariant* entry = GetArg(FileEntryName());
    if (!entry || !entry->canConvert<QPointer<QIODevice>>())
        return nullptr;
    return entry->value<QPointer<QIODevice>>().data();
}
