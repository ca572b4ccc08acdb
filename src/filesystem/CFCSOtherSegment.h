#pragma once
// An OTHER segment of an FCS data set, and the packet with which a data set asks for the open file.
//
// The system never interprets an OTHER segment's bytes; it only carries them along so that a data
// set read from a file and written again keeps them byte for byte.  A segment either points at a
// byte range of another file (source type 0: the file the data set was read from, opened only
// while the segment is written) or holds its bytes itself (source type 1).
//
// CFCSInfo is the file-information request's packet: a data set sends it up the object tree and
// the file manager answers with its open file under "File".

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>

class QIODevice;

class CFCSOtherSegment : public CDumbObject
{
    ZV_CLASS(CFCSOtherSegment)
    Q_DECLARE_TR_FUNCTIONS(CFCSOtherSegment)

public:
    static constexpr qint32 kSourceTypeKey = zv::KeyIdOf("SourceType");
    static constexpr qint32 kOtherSourceFileKey = zv::KeyIdOf("OtherSourceFile");
    static constexpr qint32 kAbsoluteStartOffsetKey = zv::KeyIdOf("AbsoluteStartOffset");
    static constexpr qint32 kAbsoluteEndOffsetKey = zv::KeyIdOf("AbsoluteEndOffset");

    enum SourceType : qint32 { SourceFileRange = 0, HeldBytes = 1 };

    // Source files are copied in pieces of at most this many bytes.
    static constexpr qint64 kCopyChunk = 1000000;

    // Unnamed.
    CFCSOtherSegment();
    CFCSOtherSegment(const QString& name, const QString& description);
    ~CFCSOtherSegment() override;

    qint32 GetSourceType() const { return GetIntProperty(kSourceTypeKey); }
    QString GetSourceFile() const { return GetStringProperty(kOtherSourceFileKey); }
    qint64 GetAbsoluteStart() const { return GetLongLongProperty(kAbsoluteStartOffsetKey); }
    qint64 GetAbsoluteEnd() const { return GetLongLongProperty(kAbsoluteEndOffsetKey); }
    // A range of the file (type 0), from its first byte to its last (inclusive).
    void SetSourceRange(const QString& file, qint64 absoluteStart, qint64 absoluteEnd);

    // The bytes of a type-1 segment.
    const QByteArray& GetHeldBytes() const { return m_bytes; }
    void SetHeldBytes(const QByteArray& bytes) { m_bytes = bytes; }

    // The bytes the segment contributes: the held bytes for type 1; for type 0 the range's length,
    // 0 when both offsets are 0 or either is negative.
    qint64 GetLength() const;
    // Writes the segment's bytes at the offset of the device and advances the CRC, when given,
    // over every byte written.  Nothing for a length of 0 or less.  A source file that ends
    // before its range ends the copy early.  Throws FileDoesntExist (source file gone),
    // CannotBeOpened (no open device, source not readable) and CannotBeWritten.
    void Write(QIODevice* device, qint64 offset, quint16* crc) const;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpSegment();

    QByteArray m_bytes;
};

class CFCSInfo : public CDataTransfer
{
    ZV_CLASS(CFCSInfo)
public:
    // The request number: the file-information request of the command base of CDataTransfer.
    static constexpr qint64 kFileInformationRequest = CDataTransfer::s_commandBase + 0;

    CFCSInfo() = default;

    // The entry "File": the open file device of the answering manager, or none.  The device is
    // held through a guarded pointer, so a device destroyed meanwhile reads as none.
    static const QString& FileEntryName();
    void SetFile(QIODevice* device);
    QIODevice* GetFile() const;
};
