#include "StateModel/Methods/MethodVersionFile.h"

#include "Utilities/CFileUtils.h"
#include "Utilities/CUtils.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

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
