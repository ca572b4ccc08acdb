#include "StateModel/Methods/MethodVersionFile.h"

#include "Utilities/CFileUtils.h"
#include "Utilities/CUtils.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <charconv>
#include <string_view>

namespace zv::method {

namespace {

const QString kTerm = QStringLiteral("Project");

QString FolderOf(const QString& folder)
{
    QString normalized = folder;
    return CFileUtils::NormalizeFolderPath(normalized, true);
}

// A decimal number that fits into 32 bits, else 0.
qint32 ToVersion(const QString& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The text WriteVersionFile gives, around its version number and its mode.
constexpr std::string_view kWrittenHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                          "<ProjectProperties>\n    <Version>";
constexpr std::string_view kWrittenMiddle = "</Version>\n    <Mode>";
constexpr std::string_view kWrittenTail = "</Mode>\n</ProjectProperties>\n";
constexpr std::string_view kReadOnlyMode = "ReadOnly";
constexpr std::string_view kWriteableMode = "Writeable";
// The longest such file: a number of 11 characters ("-2147483648") and the longer mode.
constexpr qint64 kWrittenMost =
    qint64(kWrittenHead.size() + 11 + kWrittenMiddle.size() + kWriteableMode.size() + kWrittenTail.size());

// The values of a file that is exactly as the writer makes it, a 32-bit decimal number and one of
// its two modes; false, with nothing set, for any other text, which the XML reader then reads.  A
// library lists hundreds of these files, and the XML reader costs many times the file's reading.
bool ReadWrittenForm(std::string_view text, qint32& version, bool& readOnly)
{
    if (!text.starts_with(kWrittenHead))
        return false;
    text.remove_prefix(kWrittenHead.size());
    const std::size_t numberEnd = text.find('<');
    if (numberEnd == std::string_view::npos || numberEnd == 0)
        return false;
    qint32 number = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + numberEnd, number, 10);
    if (fault != std::errc() || end != text.data() + numberEnd)
        return false;
    text.remove_prefix(numberEnd);
    if (!text.starts_with(kWrittenMiddle))
        return false;
    text.remove_prefix(kWrittenMiddle.size());
    bool mode = false;
    if (text.starts_with(kReadOnlyMode)) {
        mode = true;
        text.remove_prefix(kReadOnlyMode.size());
    } else if (text.starts_with(kWriteableMode)) {
        text.remove_prefix(kWriteableMode.size());
    } else {
        return false;
    }
    if (text != kWrittenTail)
        return false;
    version = number;
    readOnly = mode;
    return true;
}

}  // namespace

QString VersionFileName() { return kTerm + QStringLiteral("Version.xml"); }

bool ReadVersionFile(const QString& folder, qint32 newFileVersion, qint32& version, bool& readOnly)
{
    const QString base = FolderOf(folder);
    version = newFileVersion;
    readOnly = false;

    // The older text form: read first; it goes only once the XML file holds what it said.
    const QString oldPath = base + QStringLiteral("Version.txt");
    const bool hasOld = QFile::exists(oldPath);
    if (hasOld) {
        QFile oldFile(oldPath);
        if (!oldFile.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream stream(&oldFile);
        version = ToVersion(stream.readLine());
        const QString mode = stream.readLine();
        if (!mode.isEmpty())
            readOnly = mode.contains(QStringLiteral("READONLY"), Qt::CaseInsensitive);
    }

    const QString path = base + VersionFileName();
    QFile file(path);
    // Opened first: a listing reads a file in every method, and most have one.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) && !file.exists()) {
        // A new folder gets the caller's version; a converted one keeps the version it had.  When
        // the file cannot be written the text file stays, and with it a template's read-only mode.
        if (!WriteVersionFile(base, hasOld ? version : newFileVersion, readOnly))
            return false;
        if (hasOld)
            QFile::remove(oldPath);
        return true;
    }

    if (!file.isOpen())
        return false;
    // The written form needs no XML reader; a file that is not in it, or is longer, is read again
    // from its start by the reader.
    const QByteArray start = file.read(kWrittenMost + 1);
    if (ReadWrittenForm(std::string_view(start.constData(), std::size_t(start.size())), version, readOnly)) {
        file.close();
        if (hasOld)
            QFile::remove(oldPath);
        return true;
    }
    if (!file.seek(0))
        return false;
    QXmlStreamReader reader(&file);
    const QString propertiesName = (kTerm + QStringLiteral("Properties")).toUpper();
    bool done = false;
    while (!done && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The outer visit ends at the first end tag it meets.
            done = true;
        } else if (token == QXmlStreamReader::StartElement
                   && reader.name().toString().toUpper() == propertiesName) {
            while (reader.readNextStartElement()) {
                const QString name = reader.name().toString().toUpper();
                const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).toUpper();
                if (name == QStringLiteral("VERSION"))
                    version = ToVersion(text);
                else if (name == QStringLiteral("MODE"))
                    readOnly = text == QStringLiteral("READONLY");
            }
        }
    }
    if (reader.hasError())
        CUtils::DebugPrintf("\nError: %s", qPrintable(reader.errorString()));
    file.close();
    // The XML file was read: the text file beside it has said all it can.
    if (hasOld)
        QFile::remove(oldPath);
    return true;
}

bool WriteVersionFile(const QString& folder, qint32 version, bool readOnly)
{
    const std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(FolderOf(folder) + VersionFileName());
    if (!file->Open())
        return false;
    QXmlStreamWriter writer(file->Device());
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(kTerm + QStringLiteral("Properties"));
    writer.writeTextElement(QStringLiteral("Version"), QString::number(version));
    writer.writeTextElement(QStringLiteral("Mode"), readOnly ? QStringLiteral("ReadOnly") : QStringLiteral("Writeable"));
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError()) {
        CUtils::DebugPrintf("\nError: %s", "Error Has Occurred");
        file->Cancel();
        return false;
    }
    return file->Commit();
}

}  // namespace zv::method
