#include "SmartSystem/CArchive.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/ArchiveSetAside.h"
#include "SmartSystem/ArchiveWriteBuffer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CWidgetServices.h"
#include "SmartSystem/StreamValueBytes.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QFileDevice>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>
#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <limits>

namespace {

// Process-wide state of the archive.
struct ArchiveState
{
    CArchive* active = nullptr;
    int indentLevel = 0;
    qint16 fileVersionRead = 0;
};

// The serial of the next archive made.
std::atomic<quint64> nextSerial{1};

ArchiveState& state()
{
    static ArchiveState archiveState;
    return archiveState;
}

const QString kClassDefinitionOpen = QStringLiteral("<ClassDefinition>");
const QString kClassDefinitionClose = QStringLiteral("</ClassDefinition>");

// How a value type of the stream is read.
enum class ValueKind { Fixed, Length, Font, Map, List, StringList, Invalid };

struct ValueType
{
    quint32 streamId;  // the type number in streams of version 7 and 8
    int metaType;
    ValueKind kind;
};

// The value types that archives accept, under the type numbers that streams of version 7 and 8
// use (the numbers of that generation of the stream format: fonts 64, colours 67).
constexpr ValueType kValueTypes[] = {
    {0, QMetaType::UnknownType, ValueKind::Invalid},
    {1, QMetaType::Bool, ValueKind::Fixed},
    {2, QMetaType::Int, ValueKind::Fixed},
    {3, QMetaType::UInt, ValueKind::Fixed},
    {4, QMetaType::LongLong, ValueKind::Fixed},
    {5, QMetaType::ULongLong, ValueKind::Fixed},
    {6, QMetaType::Double, ValueKind::Fixed},
    {7, QMetaType::QChar, ValueKind::Fixed},
    {8, QMetaType::QVariantMap, ValueKind::Map},
    {9, QMetaType::QVariantList, ValueKind::List},
    {10, QMetaType::QString, ValueKind::Length},
    {11, QMetaType::QStringList, ValueKind::StringList},
    {12, QMetaType::QByteArray, ValueKind::Length},
    {14, QMetaType::QDate, ValueKind::Fixed},
    {15, QMetaType::QTime, ValueKind::Fixed},
    {16, QMetaType::QDateTime, ValueKind::Fixed},
    {19, QMetaType::QRect, ValueKind::Fixed},
    {20, QMetaType::QRectF, ValueKind::Fixed},
    {21, QMetaType::QSize, ValueKind::Fixed},
    {22, QMetaType::QSizeF, ValueKind::Fixed},
    {23, QMetaType::QLine, ValueKind::Fixed},
    {24, QMetaType::QLineF, ValueKind::Fixed},
    {25, QMetaType::QPoint, ValueKind::Fixed},
    {26, QMetaType::QPointF, ValueKind::Fixed},
    {64, QMetaType::QFont, ValueKind::Font},
    {67, QMetaType::QColor, ValueKind::Fixed},
};

const ValueType* FindStreamType(quint32 streamId)
{
    for (const ValueType& type : kValueTypes)
        if (type.streamId == streamId)
            return &type;
    return nullptr;
}

bool IsStorable(const QVariant& value, int depth)
{
    if (depth > 32)
        return false;
    const int id = value.typeId();
    // The common types first: every stored property asks.
    switch (id) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    default:
        break;
    }
    if (std::none_of(std::begin(kValueTypes), std::end(kValueTypes),
                     [id](const ValueType& type) { return type.metaType == id; }))
        return false;
    if (id == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (const QVariant& item : list)
            if (!IsStorable(item, depth + 1))
                return false;
    } else if (id == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!IsStorable(it.value(), depth + 1))
                return false;
    }
    return true;
}

[[noreturn]] void Raise(int code, const QString& detail = QString())
{
    throw CSerializeError::Set(code, detail);
}

[[noreturn]] void RaiseBadData(const QString& detail)
{
    Raise(CSerializeError::kBadFileFormat, detail);
}

// The position of the next "<name>" or "</name>" in the line from `from`; -1 when there is none.
// `length` receives the length of the tag found.
qsizetype FindTag(const QString& line, const QString& open, const QString& close, qsizetype from, qsizetype& length)
{
    const qsizetype atOpen = line.indexOf(open, from);
    const qsizetype atClose = line.indexOf(close, from);
    if (atOpen < 0 && atClose < 0)
        return -1;
    if (atClose < 0 || (atOpen >= 0 && atOpen < atClose)) {
        length = open.size();
        return atOpen;
    }
    length = close.size();
    return atClose;
}

}  // namespace

// --- CSerializeError -----------------------------------------------------------------------------

CSerializeError::CSerializeError() : m_message(tr("Unknown Error")) {}

CSerializeError* CSerializeError::Instance()
{
    static CSerializeError error;
    return &error;
}

QString CSerializeError::MessageForCode(int code)
{
    switch (code) {
    case kNotCreated:
        return tr("Archive not created.  ");
    case kNeverClosed:
        return tr("Archive never properly closed.  ");
    case kFileNotCreated:
        return tr("Archive file not created.  ");
    case kIllegalFormat:
        return tr("Archive format is illegal (not XML or BINARY).  ");
    case kStreamNotCreated:
        return tr("Datastream not created.  ");
    case kCannotOpenForReading:
        return tr("The file could not be opened for reading.  ");
    case kCannotOpenForWriting:
        return tr("The file could not be opened for writing.  ");
    case kBadFileFormat:
        return tr("Bad file format.  ");
    case kNegativePropertyCount:
        return tr("Negative number of properties.  Probably bad file format.  ");
    case kBadXmlFormat:
        return tr("Bad XML format.  ");
    case kNegativeChildCount:
        return tr("Negative number of child objects.  Probably bad file format.  ");
    case kIllegalXmlCharacters:
        return tr("Illegal characters (e.g. cr or lf) in XML values.  ");
    case kEmptyFile:
        return tr("Empty archive file.  ");
    case kTooManyEntries:
        return tr("Too many entries for one block of the file (at most 32767).  ");
    case kWriteFailed:
        return tr("The file could not be saved.  ");
    default:
        return tr("Unknown archive error.  ");
    }
}

CSerializeError* CSerializeError::Set(int code, const QString& detail)
{
    CSerializeError* error = Instance();
    error->m_code = code;
    error->m_message = MessageForCode(code) + detail;
    // A second archive refused leaves the active one untouched and usable.
    if (code != kNeverClosed) {
        if (CArchive* active = CArchive::GetActiveArchive())
            active->SetFailed();
    }
    return error;
}

// --- Construction ----------------------------------------------------------------------------------

CArchive::CArchive(int direction, int format, const QString& path)
    : m_path(path), m_direction(direction), m_format(format), m_serial(nextSerial.fetch_add(1))
{
}

CArchive::CArchive(QByteArray* bytes, int direction)
    : m_direction(direction), m_format(kBinary), m_serial(nextSerial.fetch_add(1))
{
    auto buffer = std::make_unique<QBuffer>(bytes);
    buffer->open(direction == kStoring ? QIODevice::WriteOnly : QIODevice::ReadOnly);
    m_dataStream = std::make_unique<QDataStream>(buffer.get());
    m_dataStream->setByteOrder(QDataStream::BigEndian);
    // Records of the raw form use the same value forms as the whole-object archives.
    m_dataStream->setVersion(kStreamVersion);
    m_streamVersion = kStreamVersion;
    m_device = std::move(buffer);
}

CArchive::~CArchive()
{
    Finish(false);
}

bool CArchive::Finish(bool commit, QString* failure)
{
    bool committed = true;
    if (m_textStream) {
        m_textStream->flush();
        m_textStream.reset();
    }
    m_dataStream.reset();
    // What the buffer still holds is dropped with it: a committing archive has handed it over.
    m_writeBuffer = nullptr;
    m_device.reset();
    if (m_target) {
        if (commit) {
            committed = m_target->Commit();
            if (!committed && failure)
                *failure = m_target->DescribeFailure();
        } else {
            // A write refused before the commit: the cause is the device's, read before it closes.
            if (failure)
                *failure = m_target->DescribeFailure();
            m_target->Cancel();
        }
        m_target.reset();
    }
    return committed;
}

// --- Lifetime ----------------------------------------------------------------------------------------

void CArchive::EnsureNoActiveArchive()
{
    if (state().active)
        Raise(CSerializeError::kNeverClosed);
}

CArchive* CArchive::BeginArchive(int direction, const QString& path, int format)
{
    EnsureNoActiveArchive();
    if (format != kBinary && format != kXml)
        Raise(CSerializeError::kIllegalFormat);
    std::unique_ptr<CArchive> archive(new CArchive(direction, format, path));
    if (direction == kStoring) {
        // The document is written to a temporary file beside the target, which replaces the
        // target only when the whole archive was written.
        std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(path);
        if (!file->Open())
            Raise(CSerializeError::kCannotOpenForWriting, file->DescribeFailure());
        archive->m_target = std::move(file);
    } else {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            Raise(CSerializeError::kCannotOpenForReading, file->errorString());
        archive->m_device = std::move(file);
    }
    QIODevice* device = archive->m_target ? archive->m_target->Device() : archive->m_device.get();
    if (archive->m_target && format == kBinary) {
        // The stream's small writes are gathered before they reach the file.
        auto buffer = std::make_unique<CArchiveWriteBuffer>(device);
        archive->m_writeBuffer = buffer.get();
        device = buffer.get();
        archive->m_device = std::move(buffer);
    }
    if (format == kXml) {
        archive->m_textStream = std::make_unique<QTextStream>(device);
        archive->m_textStream->setEncoding(QStringConverter::Utf8);
    } else {
        archive->m_dataStream = std::make_unique<QDataStream>(device);
        archive->m_dataStream->setByteOrder(QDataStream::BigEndian);
    }
    state().active = archive.get();
    state().indentLevel = 0;
    CArchive* begun = archive.release();
    begun->Serialize();
    return begun;
}

CArchive* CArchive::BeginMemoryArchive(int direction, QByteArray* bytes)
{
    EnsureNoActiveArchive();
    if (!bytes)
        Raise(CSerializeError::kStreamNotCreated);
    std::unique_ptr<CArchive> archive(new CArchive(bytes, direction));
    state().active = archive.get();
    state().indentLevel = 0;
    CArchive* begun = archive.release();
    begun->Serialize();
    return begun;
}

void CArchive::EndArchive()
{
    CArchive* archive = state().active;
    if (!archive)
        return;
    // Called from a handler, the archive ends because something failed: the target stays.
    bool commit = !archive->m_failed && !std::current_exception();
    if (commit && archive->IsXml()) {
        if (archive->IsStoring()) {
            LowerIndent();
            *archive->m_textStream << QStringLiteral("</SerializedObject>") << '\n';
        } else {
            archive->ReadLine();
        }
    }
    // A write the device refused leaves the stream failed: the archive is incomplete, so the target
    // stays and the failure is reported, as a failed replacement is.
    bool streamFailed = false;
    if (commit && archive->IsStoring()) {
        if (archive->m_textStream) {
            archive->m_textStream->flush();
            streamFailed = archive->m_textStream->status() != QTextStream::Ok;
        }
        if (archive->m_dataStream)
            streamFailed = streamFailed || archive->m_dataStream->status() != QDataStream::Ok;
        if (archive->m_writeBuffer && !streamFailed)
            streamFailed = !archive->m_writeBuffer->Flush();
    }
    if (streamFailed)
        commit = false;
    state().active = nullptr;
    const QString path = archive->m_path;
    const bool storingFile = archive->IsStoring() && !path.isEmpty();
    QString failure;
    const bool committed = archive->Finish(commit, &failure);
    QString error;
    if (storingFile && (streamFailed || (commit && !committed)))
        error = failure.isEmpty() ? QFileInfo(path).fileName() : failure;
    delete archive;
    if (!error.isEmpty())
        Raise(CSerializeError::kWriteFailed, error);
}

CArchive* CArchive::GetActiveArchive()
{
    return state().active;
}

bool CArchive::IsArchiveActive()
{
    return state().active != nullptr;
}

CArchiveSetAside::CArchiveSetAside()
    : m_archive(state().active), m_indentLevel(state().indentLevel), m_fileVersionRead(state().fileVersionRead)
{
    state().active = nullptr;
    state().indentLevel = 0;
}

CArchiveSetAside::~CArchiveSetAside()
{
    state().active = m_archive;
    state().indentLevel = m_indentLevel;
    state().fileVersionRead = m_fileVersionRead;
}

qint16 CArchive::GetFileVersionRead()
{
    return state().fileVersionRead;
}

// --- Header --------------------------------------------------------------------------------------------

QString CArchive::UnreadStreamVersion(qint64 version)
{
    return tr("The file says it was written in stream version %1; versions 1 to %2 are read.")
        .arg(version)
        .arg(kStreamVersion);
}

QString CArchive::HexWord(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

void CArchive::Serialize()
{
    const bool hasFile = !m_path.isEmpty();
    const QString fileName = QFileInfo(m_path).fileName();
    const auto logStep = [&](const QString& text) {
        if (hasFile)
            LogNameValue(text + QStringLiteral(" for"), fileName, kLogComprehensive);
        else
            LogMessage(text, kLogComprehensive);
    };
    if (IsStoring())
        logStep(IsXml() ? QStringLiteral("CArchive::Serialize() XML Storing Start")
                        : QStringLiteral("CArchive::Serialize() Binary Storing Start"));
    else
        logStep(IsXml() ? QStringLiteral("CArchive::Serialize() XML Read Start")
                        : QStringLiteral("CArchive::Serialize() Binary Read Start"));

    if (IsStoring()) {
        m_streamVersion = kStreamVersion;
        if (IsXml()) {
            *m_textStream << QStringLiteral("<?xml version='1.0' encoding='US-ASCII' standalone='yes' ?>") << '\n';
            *m_textStream << QStringLiteral("<SerializedObject>") << '\n';
            RaiseIndent();
            WriteRawLine(WriteIntItem(QStringLiteral("Version"), kFileVersion));
            WriteRawLine(WriteIntItem(QStringLiteral("QT_Version"), kStreamVersion));
        } else {
            m_dataStream->setVersion(kStreamVersion);
            *m_dataStream << kFileVersion << kStreamVersion;
        }
    } else {
        if (!m_device || m_device->size() == 0)
            Raise(CSerializeError::kEmptyFile);
        if (IsXml()) {
            ReadLine();
            ReadLine();
            const qint32 version = ReadIntItem(QStringLiteral("Version"), ReadLine());
            state().fileVersionRead = qint16(version);
            if (version > 1) {
                const qint32 streamVersion = ReadIntItem(QStringLiteral("QT_Version"), ReadLine());
                LogNameValue(QStringLiteral("CArchive::Serialize() file version"), streamVersion, kLogComprehensive);
                if (streamVersion < 1 || streamVersion > kStreamVersion)
                    RaiseBadData(UnreadStreamVersion(streamVersion));
                m_streamVersion = qint16(streamVersion);
            }
        } else {
            const qint16 fileVersion = ReadInt16();
            const qint16 streamVersion = ReadInt16();
            state().fileVersionRead = fileVersion;
            LogNameValue(QStringLiteral("CArchive::Serialize() file version"), streamVersion, kLogComprehensive);
            if (streamVersion < 1 || streamVersion > kStreamVersion)
                RaiseBadData(UnreadStreamVersion(streamVersion));
            m_streamVersion = streamVersion;
            m_dataStream->setVersion(streamVersion);
        }
    }
    if (hasFile)
        LogNameValue(QStringLiteral("CArchive::Serialize() end for"), fileName, kLogComprehensive);
    else
        LogMessage(QStringLiteral("CArchive::Serialize() end"), kLogComprehensive);
}

// --- Class definitions ---------------------------------------------------------------------------------

void CArchive::SerializeClassDefinition(CDumbObject* object)
{
    if (IsStoring())
        WriteClassDefinition(object);
    else
        ReadClassDefinition();
}

void CArchive::WriteClassDefinition(CDumbObject* object)
{
    if (IsXml()) {
        WriteLine(kClassDefinitionOpen);
        RaiseIndent();
        WriteRawLine(WriteIntItem(QStringLiteral("ClassID"), object->GetClassID()));
        WriteRawLine(WriteStringItem(QStringLiteral("ClassName"), object->GetClassName()));
        WriteRawLine(WriteStringItem(QStringLiteral("ObjectName"), object->GetName()));
        WriteRawLine(WriteIntItem(QStringLiteral("ObjectVersion"), object->GetClassVersion()));
    } else if (TakesValueBytes()) {
        // One write for the definition: a document holds thousands of them.
        std::string& bytes = m_definitionBytes;
        bytes.clear();
        zv::archive::AppendUInt32(bytes, kClassDefinitionTag);
        zv::archive::AppendInt32(bytes, qint32(object->GetClassID()));
        zv::archive::AppendString(bytes, object->GetName());
        zv::archive::AppendInt16(bytes, qint16(object->GetClassVersion()));
        WriteValueBytes(bytes);
    } else {
        *m_dataStream << kClassDefinitionTag << qint32(object->GetClassID()) << object->GetName()
                      << qint16(object->GetClassVersion());
    }
}

void CArchive::ReadClassDefinition()
{
    if (IsXml()) {
        ExpectLine(kClassDefinitionOpen);
        ReadLine();  // the class id is taken from the class name
        m_classId = CIdentificationSystem::NameToId(ReadStringItem(QStringLiteral("ClassName"), ReadLine()));
        m_objectName = ReadStringItem(QStringLiteral("ObjectName"), ReadLine());
        m_objectVersion = qint16(ReadIntItem(QStringLiteral("ObjectVersion"), ReadLine()));
    } else {
        const qint64 at = m_device ? m_device->pos() : -1;
        const quint32 tag = ReadUInt32();
        if (tag != kClassDefinitionTag) {
            const QString after = m_objectName.isEmpty()
                                      ? tr("It is the first object of the file.")
                                      : tr("The last object read before it is \"%1\".").arg(m_objectName);
            RaiseBadData(tr("An object should begin at byte %1, but its class tag reads %2 instead of %3.  %4")
                             .arg(at)
                             .arg(HexWord(tag), HexWord(kClassDefinitionTag), after));
        }
        m_classId = ReadInt32();
        m_objectName = ReadString();
        m_objectVersion = ReadInt16();
    }
}

void CArchive::EndClassDefinition()
{
    if (!IsXml())
        return;
    if (IsStoring()) {
        LowerIndent();
        WriteLine(kClassDefinitionClose);
    } else {
        ExpectLine(kClassDefinitionClose);
    }
}

bool CArchive::ShowProgress()
{
    if (!IsLoading() || !m_statusBar || m_path.isEmpty() || !m_device || !m_device->isOpen())
        return false;
    const qint64 size = m_device->size();
    const int percent = size < 1 ? 0 : int(m_device->pos() * 100 / size);
    if (percent < m_lastPercent + 5)
        return false;
    m_lastPercent = percent;
    const QString text = tr("Reading %1...  %2 %").arg(QFileInfo(m_path).fileName()).arg(percent);
    CWidgetServices::ShowStatus(m_statusBar, text, 5000);
    LogMessage(text, kLogComprehensive);
    return true;
}

void CArchive::EnterObject()
{
    if (++m_nesting > kMaxNesting) {
        m_nesting = 0;
        RaiseBadData(tr("Objects are nested more than %1 levels deep.").arg(kMaxNesting));
    }
}

void CArchive::LeaveObject()
{
    if (m_nesting > 0)
        --m_nesting;
}

// --- XML items ---------------------------------------------------------------------------------------------

QString CArchive::IndentString()
{
    return QString(qMax(0, state().indentLevel), QLatin1Char(' '));
}

int CArchive::GetIndentLevel()
{
    return state().indentLevel;
}

void CArchive::RaiseIndent()
{
    ++state().indentLevel;
}

void CArchive::LowerIndent()
{
    --state().indentLevel;
}

QString CArchive::WriteIntItem(const QString& name, qint64 value)
{
    return IndentString() + QLatin1Char('<') + name + QLatin1Char('>') + QString::number(value) + QStringLiteral("</")
           + name + QStringLiteral(">\n");
}

QString CArchive::EscapeText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&apos;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString CArchive::UnescapeText(QString text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

QString CArchive::WriteStringItem(const QString& name, const QString& text)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        Raise(CSerializeError::kIllegalXmlCharacters);
    return IndentString() + QLatin1Char('<') + name + QLatin1Char('>') + EscapeText(text) + QStringLiteral("</") + name
           + QStringLiteral(">\n");
}

QString CArchive::ReadStringItem(const QString& name, const QString& line)
{
    // The value is what stands between the first and the second tag of the name ("<name>" or
    // "</name>"); white space just before the second tag is part of it and dropped.  A line
    // without the tag has no value.
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    qsizetype length = 0;
    const qsizetype first = FindTag(line, open, close, 0, length);
    if (first < 0)
        return QString();
    const qsizetype start = first + length;
    const qsizetype second = FindTag(line, open, close, start, length);
    if (second < 0)
        return UnescapeText(line.mid(start));
    qsizetype end = second;
    while (end > start && line.at(end - 1).isSpace())
        --end;
    return UnescapeText(line.mid(start, end - start));
}

qint32 CArchive::ReadIntItem(const QString& name, const QString& line)
{
    bool ok = false;
    const qlonglong value = ReadStringItem(name, line).toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(value);
}

void CArchive::WriteLine(const QString& text)
{
    *m_textStream << IndentString() << text << '\n';
}

void CArchive::WriteRawLine(const QString& line)
{
    *m_textStream << line;
}

QString CArchive::ReadLine()
{
    QString line = m_textStream->readLine();
    return line.isNull() ? QString() : line;
}

void CArchive::ExpectLine(const QString& tag, const QString& detail)
{
    const QString line = ReadLine().trimmed();
    if (line == tag)
        return;
    // What was found, cut to a line's worth: a damaged file may hold anything there.
    constexpr qsizetype kShownCharacters = 80;
    const QString found = line.isEmpty() ? tr("the end of the data or an empty line")
                                         : QLatin1Char('"') + line.left(kShownCharacters) + QLatin1Char('"');
    const QString expected = tr("\"%1\" was expected, but %2 was found.").arg(tag, found);
    Raise(CSerializeError::kBadXmlFormat, detail.isEmpty() ? expected : detail + QStringLiteral(": ") + expected);
}

// --- BINARY values ---------------------------------------------------------------------------------------------

qint64 CArchive::BytesLeft() const
{
    if (!m_device)
        return 0;
    return qMax<qint64>(0, m_device->size() - m_device->pos());
}

void CArchive::CheckStream()
{
    if (m_dataStream->status() != QDataStream::Ok)
        RaiseBadData(tr("The data end early or are damaged."));
}

void CArchive::RequireBytes(qint64 count)
{
    if (count > BytesLeft())
        RaiseBadData(tr("The data end early or are damaged."));
}

void CArchive::CheckBlockCount(qint64 count)
{
    if (count > kMaxBlockCount)
        Raise(CSerializeError::kTooManyEntries, tr("%1 entries.").arg(count));
}

qint64 CArchive::PeekBytes(char* data, qint64 size) const
{
    if (!IsLoading() || IsXml() || !m_device || size <= 0)
        return 0;
    return std::max<qint64>(m_device->peek(data, size), 0);
}

void CArchive::PassOverObject(qint64 bytes, qint32 classId, const QString& objectName, qint16 objectVersion)
{
    if (bytes < 0 || bytes > BytesLeft() || bytes > qint64(std::numeric_limits<int>::max())
        || m_dataStream->skipRawData(int(bytes)) != int(bytes))
        RaiseBadData(tr("The data end early or are damaged."));
    m_classId = classId;
    m_objectName = objectName;
    m_objectVersion = objectVersion;
}

qint16 CArchive::ReadInt16()
{
    qint16 value = 0;
    *m_dataStream >> value;
    CheckStream();
    return value;
}

qint32 CArchive::ReadInt32()
{
    qint32 value = 0;
    *m_dataStream >> value;
    CheckStream();
    return value;
}

quint32 CArchive::ReadUInt32()
{
    quint32 value = 0;
    *m_dataStream >> value;
    CheckStream();
    return value;
}

void CArchive::CheckLengthAhead()
{
    // Peeked into a buffer of its own: a QByteArray for the four bytes would be an allocation for
    // every text and every length-prefixed value of a document.
    char head[4];
    if (m_device->peek(head, 4) < 4)
        RaiseBadData(tr("The data end early or are damaged."));
    const quint32 length = qFromBigEndian<quint32>(head);
    if (length != 0xFFFFFFFFu && qint64(length) > BytesLeft() - 4)
        RaiseBadData(tr("A length of %1 bytes runs past the end of the data.").arg(length));
}

QString CArchive::ReadString()
{
    CheckLengthAhead();
    QString text;
    *m_dataStream >> text;
    CheckStream();
    return text;
}

QByteArray CArchive::ReadByteArray()
{
    // The length was checked against the bytes the file or memory still holds: they are there,
    // and are read in one piece rather than into an array grown a megabyte at a time.
    CheckLengthAhead();
    quint32 length = 0;
    *m_dataStream >> length;
    CheckStream();
    if (length == 0xFFFFFFFFu)
        return QByteArray();
    constexpr qint64 kLargestRead = qint64(1) << 30;  // what one read of the stream takes
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    for (qint64 read = 0; read < qint64(length);) {
        const int part = int(qMin(qint64(length) - read, kLargestRead));
        if (m_dataStream->readRawData(bytes.data() + read, part) != part)
            RaiseBadData(tr("The data end early or are damaged."));
        read += part;
    }
    return bytes;
}

void CArchive::WriteVariant(const QVariant& value)
{
    if (!IsStorable(value, 0))
        RaiseBadData(tr("A value of type %1 cannot be stored.").arg(QString::fromLatin1(value.typeName())));
    *m_dataStream << value;
}

bool CArchive::TakesValueBytes() const
{
    return m_dataStream && m_dataStream->byteOrder() == QDataStream::BigEndian
           && m_dataStream->version() >= QDataStream::Qt_4_2
           && (m_dataStream->version() < QDataStream::Qt_4_6
               || m_dataStream->floatingPointPrecision() == QDataStream::DoublePrecision);
}

void CArchive::WriteValueBytes(const std::string& bytes)
{
    if (!bytes.empty())
        m_dataStream->writeRawData(bytes.data(), int(bytes.size()));
}

void CArchive::SetPropertySource(const CPropertyManager* owner, qint32 key, ByteSource source)
{
    TakePropertySource(owner, key);
    if (source)
        m_sources.push_back({owner, key, std::move(source)});
}

CArchive::ByteSource CArchive::TakePropertySource(const CPropertyManager* owner, qint32 key)
{
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
        if (it->owner == owner && it->key == key) {
            ByteSource source = std::move(it->source);
            m_sources.erase(it);
            return source;
        }
    }
    return {};
}

namespace {

[[noreturn]] void RaiseSourceFailed()
{
    Raise(CSerializeError::kWriteFailed,
          CArchive::tr("The data to be stored could not be made (the memory may be exhausted)."));
}

}  // namespace

QByteArray CArchive::GatherSource(const ByteSource& source)
{
    QByteArray bytes("");
    const bool made = source([&](const char* data, qint64 size) {
        if (size > qint64(std::numeric_limits<qsizetype>::max()) - bytes.size())
            return false;
        bytes.append(data, qsizetype(size));
        return true;
    });
    if (!made)
        RaiseSourceFailed();
    return bytes;
}

void CArchive::WriteByteArrayFrom(const ByteSource& source)
{
    QIODevice* device = m_dataStream ? m_dataStream->device() : nullptr;
    // Only a file or a buffer is known to write at the place it was sought to; a device that
    // forwards its writes elsewhere gets the value whole.  The gathering buffer writes at its
    // places when the file under it does.
    QIODevice* target = device && device == m_writeBuffer ? m_writeBuffer->File() : device;
    const bool direct = target && !target->isSequential()
                        && (qobject_cast<QFileDevice*>(target) || qobject_cast<QBuffer*>(target));
    if (!direct) {
        WriteVariant(QVariant(GatherSource(source)));
        return;
    }
    // The value's head (type and null flag) as the stream writes it: a one-byte array without its
    // length and byte.
    QByteArray head;
    {
        QDataStream probe(&head, QIODevice::WriteOnly);
        probe.setByteOrder(m_dataStream->byteOrder());
        probe.setVersion(m_dataStream->version());
        probe << QVariant(QByteArray(1, 'x'));
        head.chop(4 + 1);
    }
    const auto writeRaw = [&](const char* data, qint64 size) {
        constexpr qint64 kLargestWrite = qint64(1) << 30;
        while (size > 0) {
            const int part = int(std::min(size, kLargestWrite));
            if (m_dataStream->writeRawData(data, part) != part)
                return false;
            data += part;
            size -= part;
        }
        return true;
    };
    writeRaw(head.constData(), head.size());
    const qint64 lengthAt = device->pos();
    *m_dataStream << quint32(0);
    if (m_dataStream->status() != QDataStream::Ok)
        return;  // the failed stream is reported when the archive ends
    // The length field is 32 bits wide, all ones meaning a null array.
    constexpr qint64 kLargest = qint64(std::numeric_limits<quint32>::max()) - 1;
    qint64 written = 0;
    bool tooLarge = false;
    const bool made = source([&](const char* data, qint64 size) {
        tooLarge = size > kLargest - written;
        if (tooLarge || !writeRaw(data, size))
            return false;
        written += size;
        return true;
    });
    if (m_dataStream->status() != QDataStream::Ok)
        return;  // the device refused a write: reported when the archive ends, as any other
    if (tooLarge)
        Raise(CSerializeError::kWriteFailed, tr("A value of more than 4 GiB cannot be stored."));
    if (!made)
        RaiseSourceFailed();
    const qint64 endAt = device->pos();
    if (!device->seek(lengthAt))
        Raise(CSerializeError::kWriteFailed, device->errorString());
    *m_dataStream << quint32(written);
    if (!device->seek(endAt))
        Raise(CSerializeError::kWriteFailed, device->errorString());
}

QVariant CArchive::ReadVariant()
{
    return ReadVariant(0);
}

QVariant CArchive::ReadVariant(int depth)
{
    if (depth > 32)
        RaiseBadData(tr("Values are nested too deeply."));
    // The value forms read here are those of stream versions 7 and 8.
    if (m_streamVersion < 7)
        RaiseBadData(tr("Values of stream version %1 are not supported.").arg(m_streamVersion));
    const quint32 streamId = ReadUInt32();
    if (m_streamVersion >= 8) {
        qint8 nullFlag = 0;
        *m_dataStream >> nullFlag;
        CheckStream();
    }
    const ValueType* type = FindStreamType(streamId);
    if (!type)
        RaiseBadData(tr("Unknown value type %1.").arg(streamId));
    // Every value takes at least this many bytes; counts are checked against it before anything
    // is reserved.
    const qint64 minimumValueBytes = 4 + (m_streamVersion >= 8 ? 1 : 0) + 1;
    switch (type->kind) {
    case ValueKind::Invalid:
        ReadString();  // an empty value is stored with a placeholder text
        return QVariant();
    case ValueKind::StringList: {
        const quint32 count = ReadUInt32();
        if (qint64(count) > BytesLeft() / 4)
            RaiseBadData(tr("A count of %1 runs past the end of the data.").arg(count));
        QStringList list;
        list.reserve(qsizetype(count));
        for (quint32 i = 0; i < count; ++i)
            list.append(ReadString());
        return list;
    }
    case ValueKind::List: {
        const quint32 count = ReadUInt32();
        if (qint64(count) > BytesLeft() / minimumValueBytes)
            RaiseBadData(tr("A count of %1 runs past the end of the data.").arg(count));
        QVariantList list;
        list.reserve(qsizetype(count));
        for (quint32 i = 0; i < count; ++i)
            list.append(ReadVariant(depth + 1));
        return list;
    }
    case ValueKind::Map: {
        const quint32 count = ReadUInt32();
        if (qint64(count) > BytesLeft() / (4 + minimumValueBytes))
            RaiseBadData(tr("A count of %1 runs past the end of the data.").arg(count));
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i) {
            const QString key = ReadString();
            map.insert(key, ReadVariant(depth + 1));
        }
        return map;
    }
    case ValueKind::Length:
        if (type->metaType == QMetaType::QByteArray)
            return ReadByteArray();
        CheckLengthAhead();
        break;
    case ValueKind::Font:  // a font begins with its family name
        CheckLengthAhead();
        break;
    case ValueKind::Fixed:
        break;
    }
    const QMetaType metaType(type->metaType);
    QVariant value(metaType);
    if (!metaType.load(*m_dataStream, value.data()))
        RaiseBadData(tr("Unknown value type %1.").arg(streamId));
    CheckStream();
    return value;
}
