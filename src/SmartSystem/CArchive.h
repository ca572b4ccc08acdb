#pragma once
// The object archive: one object and everything below it as a single stream, and back.
//
// Two forms carry the same values in the same order.  XML is line oriented, one value per line
// ("<Name>value</Name>", indented by the nesting level); BINARY is a big-endian QDataStream
// written in stream version 8.  A stream holds a header, then for each object a class definition
// and the object's body, which the object writes and reads itself (properties block, class data,
// children block).
//
// At most one archive made for a whole object (a file archive, or a memory archive with header)
// exists at a time: the active archive.  A raw memory archive (the public constructor) has no
// header, never becomes active and belongs to whoever made it.
//
// Failures are raised by throwing the pointer that CSerializeError::Set returns; the code that
// began the archive catches it and ends the archive with EndArchive.  A storing file archive
// writes into a temporary file that replaces the target only when the archive ends without a
// failure, so a failed save never destroys the previous file.
//
// Everything read from a stream is checked before it is used: counts and lengths are compared
// with the bytes the stream still holds before anything is allocated, and only the value types
// that properties use are accepted.  A damaged or crafted stream raises a numbered error.
//
// GUI thread only.

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CArchiveWriteBuffer;
class CDumbObject;
class CPropertyManager;
class CReplacingFile;
class QDataStream;
class QIODevice;
class QStatusBar;
class QTextStream;

class CSerializeError
{
    Q_DECLARE_TR_FUNCTIONS(CSerializeError)

public:
    // Codes.  The messages are in MessageForCode.
    enum Code : int {
        kNotCreated = 1,
        kNeverClosed = 2,
        kFileNotCreated = 3,
        kIllegalFormat = 4,
        kStreamNotCreated = 5,
        kCannotOpenForReading = 6,
        kCannotOpenForWriting = 7,
        kBadFileFormat = 9,
        kNegativePropertyCount = 12,
        kBadXmlFormat = 13,
        kNegativeChildCount = 14,
        kIllegalXmlCharacters = 15,
        kEmptyFile = 16,
        kTooManyEntries = 17,
        kWriteFailed = 18,
    };

    virtual ~CSerializeError() = default;

    // Sets code and message (the code's message followed by the detail) of the one error object of
    // the process and returns it; the caller throws the pointer.  Any code but 2 also marks the
    // active archive as failed, so that it does not replace its target file.
    static CSerializeError* Set(int code, const QString& detail = QString());
    static CSerializeError* Instance();
    static QString MessageForCode(int code);

    int GetCode() const { return m_code; }
    const QString& GetMessage() const { return m_message; }

private:
    CSerializeError();

    QString m_message;
    int m_code = 0;
};

class CArchive
{
    Q_DECLARE_TR_FUNCTIONS(CArchive)

public:
    enum Direction : int { kLoading = 0, kStoring = 1 };
    enum Format : int { kBinary = 0, kXml = 1 };

    static constexpr qint16 kFileVersion = 2;
    static constexpr qint16 kStreamVersion = 8;
    static constexpr quint32 kClassDefinitionTag = 0xCDCD0000u;
    // Objects nested deeper than this in a stream being read are refused, so that a crafted
    // stream cannot exhaust the call stack.
    static constexpr int kMaxNesting = 200;
    // The 16-bit counts of the blocks: a block holds at most this many entries.
    static constexpr qint64 kMaxBlockCount = 32767;

    // A raw memory archive on the bytes: BINARY, no header, not active.  The bytes must outlive
    // the archive.
    CArchive(QByteArray* bytes, int direction);
    virtual ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    // --- Lifetime of the active archive ----------------------------------------------------------

    // A file archive, header written or read.  Raises 2, 4, 6, 7, 9, 16.
    static CArchive* BeginArchive(int direction, const QString& path, int format);
    // A BINARY archive on the bytes, header written or read.  Raises 2, 9, 16.
    static CArchive* BeginMemoryArchive(int direction, QByteArray* bytes);
    // Ends the active archive, if any.  XML storing writes the closing line, XML loading reads one
    // more line.  A storing file archive replaces its target only when no failure was raised
    // while it was active and EndArchive is not called from an exception handler; otherwise the
    // target stays as it was.  Raises 7 when the finished file cannot replace the target.
    static void EndArchive();
    static CArchive* GetActiveArchive();
    static bool IsArchiveActive();
    // The Version value of the last header read.
    static qint16 GetFileVersionRead();

    // --- Per object --------------------------------------------------------------------------------

    // Storing writes the object's class definition; loading reads one into class id, object name
    // and object version (the object may be null).
    void SerializeClassDefinition(CDumbObject* object);
    // XML only: storing writes "</ClassDefinition>", loading reads and checks it.
    void EndClassDefinition();
    // Shows reading progress on the attached status bar in steps of 5 percent; true when a new
    // text was shown.
    bool ShowProgress();
    // Counts the nesting of objects while reading; raises 9 when it passes kMaxNesting.
    void EnterObject();
    void LeaveObject();

    // --- XML items ---------------------------------------------------------------------------------

    static QString IndentString();
    static int GetIndentLevel();
    static void RaiseIndent();
    static void LowerIndent();
    static QString WriteIntItem(const QString& name, qint64 value);
    // Raises 15 for a text holding a line feed or carriage return.
    static QString WriteStringItem(const QString& name, const QString& text);
    static qint32 ReadIntItem(const QString& name, const QString& line);
    static QString ReadStringItem(const QString& name, const QString& line);
    static QString EscapeText(const QString& text);
    static QString UnescapeText(QString text);

    // The XML stream, line by line: the indentation of the level, the text and a line feed.
    void WriteLine(const QString& text);
    // An item line as returned by WriteIntItem or WriteStringItem.
    void WriteRawLine(const QString& line);
    // The next line; empty at the end of the stream.
    QString ReadLine();
    // Reads a line that, trimmed, must equal the tag; raises 13 otherwise, with the detail and what
    // was expected and found.
    void ExpectLine(const QString& tag, const QString& detail = QString());

    // --- BINARY values -----------------------------------------------------------------------------

    // A property value in the variant form of the stream version.
    void WriteVariant(const QVariant& value);
    // BINARY storing: whether the stream takes the value forms of StreamValueBytes.h (big endian,
    // version Qt_4_2 or later, doubles written whole), so that pieces made there may be written
    // with WriteValueBytes in place of the stream's own writes.
    bool TakesValueBytes() const;
    // The bytes, made by StreamValueBytes.h, written to the stream as they are.
    void WriteValueBytes(const std::string& bytes);
    // Storage for a properties block gathered before it is written, kept from block to block.
    std::string& BlockBytes() { return m_blockBytes; }
    // Accepts the value types that properties use, checks every length and count against the
    // bytes left and raises 9 for anything else.
    QVariant ReadVariant();
    QString ReadString();
    QByteArray ReadByteArray();
    qint16 ReadInt16();
    qint32 ReadInt32();
    quint32 ReadUInt32();
    // The bytes the stream still holds.
    qint64 BytesLeft() const;
    // Raises 9 with "The data end early." unless the stream still holds count bytes.
    void RequireBytes(qint64 count);
    // Raises 9 with "The data end early." unless the stream reads without error.
    void CheckStream();
    // Raises 17 when a block of count entries does not fit its 16-bit count field.
    static void CheckBlockCount(qint64 count);
    // BINARY loading: copies up to size bytes ahead of the read position into data without
    // reading them; the number copied.
    qint64 PeekBytes(char* data, qint64 size) const;
    // BINARY loading: passes over the next `bytes` bytes, which hold a whole object whose class
    // definition (class id, object name, object version) the caller took from PeekBytes's copy;
    // the definition is then the last one read, as if the object had been read.  Raises 9 when
    // the stream holds fewer bytes.
    void PassOverObject(qint64 bytes, qint32 classId, const QString& objectName, qint16 objectVersion);

    // --- Values written from a source --------------------------------------------------------------

    // Where bytes made piece by piece go, in order; false refuses the piece.
    using ByteSink = std::function<bool(const char* data, qint64 size)>;
    // Bytes made piece by piece into a sink, in order (from any one thread at a time while the
    // call lasts); false when they could not be made or the sink refused a piece.
    using ByteSource = std::function<bool(const ByteSink& sink)>;

    // Storing: the byte-array value of `key` in the owner's next properties block is written from
    // the source instead of the value the owner holds, which keeps its place in the block.  The
    // block's bytes are those the value the source makes would give, so a large value (a group's
    // compressed rows) reaches the file without ever being held whole.
    void SetPropertySource(const CPropertyManager* owner, qint32 key, ByteSource source);
    // The source set for the owner's key, taken out of the archive; empty when there is none.
    ByteSource TakePropertySource(const CPropertyManager* owner, qint32 key);
    bool HasPropertySources() const { return !m_sources.empty(); }
    // BINARY: the byte array the source makes, in the very form WriteVariant gives of it whole.
    // Into a file or memory it is written as it is made and its length put in front once known;
    // into any other device it is gathered first.  Raises 18 when the source fails.
    void WriteByteArrayFrom(const ByteSource& source);
    // The source's bytes gathered whole; raises 18 when the source fails.
    static QByteArray GatherSource(const ByteSource& source);

    // --- Accessors ---------------------------------------------------------------------------------

    int GetDirection() const { return m_direction; }
    bool IsStoring() const { return m_direction == kStoring; }
    bool IsLoading() const { return m_direction == kLoading; }
    int GetFormat() const { return m_format; }
    bool IsXml() const { return m_format == kXml; }
    QDataStream* GetDataStream() const { return m_dataStream.get(); }
    QTextStream* GetTextStream() const { return m_textStream.get(); }
    const QString& GetPath() const { return m_path; }
    qint32 GetClassId() const { return m_classId; }
    const QString& GetObjectName() const { return m_objectName; }
    qint16 GetObjectVersion() const { return m_objectVersion; }
    void SetObjectVersion(qint16 version) { m_objectVersion = version; }
    qint16 GetStreamVersion() const { return m_streamVersion; }
    QStatusBar* GetStatusBar() const { return m_statusBar; }
    void SetStatusBar(QStatusBar* statusBar) { m_statusBar = statusBar; }
    // Set when a failure was raised while the archive was active.
    bool HasFailed() const { return m_failed; }
    void SetFailed() { m_failed = true; }
    // A number no other archive of the process has had: work prepared for one archive (data
    // computed ahead of the objects that write them) is recognised by it, never by a later
    // archive at the same address.
    quint64 GetSerial() const { return m_serial; }

private:
    CArchive(int direction, int format, const QString& path);
    // The header: written when storing, read and checked when loading.
    void Serialize();
    // The reason given for a header whose stream version is not read.
    static QString UnreadStreamVersion(qint64 version);
    // "0xCDCD0000": a 32-bit value as the reason for a refusal shows it.
    static QString HexWord(quint32 value);
    void WriteClassDefinition(CDumbObject* object);
    void ReadClassDefinition();
    // Checks a variable-length value (string or byte array) ahead: the next four bytes are its
    // length, which must fit the bytes left.
    void CheckLengthAhead();
    QVariant ReadVariant(int depth);
    // Ends the streams and the device; false when a storing file could not replace its target.
    // failure, when given, receives the cause when the target was not committed or a write failed.
    bool Finish(bool commit, QString* failure = nullptr);
    static void EnsureNoActiveArchive();

    QString m_path;
    std::unique_ptr<QIODevice> m_device;          // the device read, written in memory, or gathering
    CArchiveWriteBuffer* m_writeBuffer = nullptr;  // m_device, for a binary file being stored
    std::unique_ptr<CReplacingFile> m_target;     // a storing file archive writes here
    int m_direction = kLoading;
    int m_format = kBinary;
    std::unique_ptr<QDataStream> m_dataStream;
    std::unique_ptr<QTextStream> m_textStream;
    qint32 m_classId = 0;
    QString m_objectName;
    qint16 m_objectVersion = 0;
    qint16 m_streamVersion = -1;
    QStatusBar* m_statusBar = nullptr;
    int m_lastPercent = 0;
    int m_nesting = 0;
    bool m_failed = false;
    quint64 m_serial = 0;
    std::string m_definitionBytes;  // a class definition being written, kept for its storage
    std::string m_blockBytes;
    struct PropertySource
    {
        const CPropertyManager* owner;
        qint32 key;
        ByteSource source;
    };
    std::vector<PropertySource> m_sources;
};
