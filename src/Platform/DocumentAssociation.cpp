#include "Platform/DocumentAssociation.h"

#include "Platform/CSpecialFolders.h"
#include "Platform/PathText.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamWriter>

namespace zv::association {

namespace {

// The characters a file name or a MIME subtype may hold; anything else becomes '_'.
QString SafeName(const QString& text)
{
    QString safe;
    for (const QChar c : text) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                             || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                             || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
                             || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('+');
        safe += allowed ? c : QLatin1Char('_');
    }
    if (safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    return safe;
}

// A value of type string of a desktop entry: backslash, line breaks and tabs escaped.
QString EscapeDesktopString(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}

bool WriteFile(const QString& path, const QByteArray& content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The commit does not ask whether the buffer reached the file: on a full disk it would put a
    // short file in place of the old one.
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

QByteArray MimePackage(const QString& mimeType, const QString& extension, const QString& description)
{
    QByteArray content;
    QXmlStreamWriter xml(&content);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeTextElement(QStringLiteral("comment"), description);
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + extension);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return content;
}

}  // namespace

QString DocumentTypeName(const QString& description)
{
    QString name = description;
    name.replace(QLatin1Char(' '), QLatin1Char('.'));
    return name;
}

QString MimeTypeName(const QString& description)
{
    return QStringLiteral("application/x-") + SafeName(DocumentTypeName(description)).toLower();
}

QString UserDataFolder()
{
    QString folder = qEnvironmentVariable("XDG_DATA_HOME");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return zv::platform::FolderPathText(folder, true);
}

QString QuoteExecArgument(const QString& argument)
{
    // Inside double quotes, '"', '`', '$' and '\' take a backslash; '%' is written "%%".  The
    // whole line is then a string value, which doubles every backslash once more.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

void RegisterDocumentFileAssociation(const QString& extension, const QString& description)
{
    if (extension.isEmpty() || description.isEmpty())
        return;
    const QString fileName = SafeName(DocumentTypeName(description));
    const QString mimeType = MimeTypeName(description);
    const QString folder = UserDataFolder();

    WriteFile(folder + QStringLiteral("mime/packages/") + fileName + QStringLiteral(".xml"),
              MimePackage(mimeType, extension, description));

    const QString exec = QuoteExecArgument(zv::platform::ToSlashes(CSpecialFolders::Instance().ApplicationFilePath())) + QStringLiteral(" %f");
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "MimeType=%3;\n"
                                         "NoDisplay=true\n"
                                         "Terminal=false\n")
                              .arg(EscapeDesktopString(description), EscapeDesktopString(exec), mimeType);
    WriteFile(folder + QStringLiteral("applications/") + fileName + QStringLiteral(".desktop"), entry.toUtf8());
}

}  // namespace zv::association
