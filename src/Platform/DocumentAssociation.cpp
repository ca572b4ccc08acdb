#include "Platform/DocumentAssociation.h"

#include "Platform/CSpecialFolders.h"
#include "Platform/PathText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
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

// Writes the content unless the file already holds it; whether the file changed.
bool WriteIfChanged(const QString& path, const QByteArray& content)
{
    if (QFile existing(path); existing.open(QIODevice::ReadOnly) && existing.size() == content.size()
                              && existing.readAll() == content)
        return false;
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

void StartWhenOnPath(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (!path.isEmpty())
        QProcess::startDetached(path, arguments);
}

RefreshRunner& Runner()
{
    static RefreshRunner runner = &StartWhenOnPath;
    return runner;
}

// A string value of a desktop entry with its escapes resolved.
QString UnescapeDesktopString(QStringView text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == QLatin1Char('s'))
            plain += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            plain += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            plain += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            plain += QLatin1Char('\r');
        else
            plain += next;
    }
    return plain;
}

// The program (bare name or absolute path) resolved to its file, links followed; empty when it
// is neither or names no file.
QString ResolveProgram(const QString& program)
{
    QString path;
    if (QDir::isAbsolutePath(program))
        path = program;
    else if (!program.isEmpty() && !program.contains(QLatin1Char('/')))
        path = QStandardPaths::findExecutable(program);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

}  // namespace

QByteArray MimePackage(const QString& extension, const QString& description)
{
    const QString mimeType = MimeTypeName(description);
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

QStringList SystemDataFolders()
{
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << zv::platform::FolderPathText(folder, true);
    if (folders.isEmpty())
        folders = QStringList{QStringLiteral("/usr/local/share/"), QStringLiteral("/usr/share/")};
    return folders;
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

QString ExecProgram(const QByteArray& desktopEntry)
{
    bool inEntry = false;
    for (const QByteArray& rawLine : desktopEntry.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inEntry || equals < 0 || line.left(equals).trimmed() != "Exec")
            continue;
        const QString value = UnescapeDesktopString(QString::fromUtf8(line.mid(equals + 1)).trimmed());
        // The first argument: quoted, with '"', '`', '$' and '\' escaped inside, or up to a blank.
        QString program;
        if (value.startsWith(QLatin1Char('"'))) {
            for (qsizetype i = 1; i < value.size() && value[i] != QLatin1Char('"'); ++i) {
                if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
                    ++i;
                program += value[i];
            }
        } else {
            program = value.section(QLatin1Char(' '), 0, 0);
        }
        program.replace(QStringLiteral("%%"), QStringLiteral("%"));
        return program;
    }
    return QString();
}

bool IsInstalledForThisProgram(const QString& description)
{
    const QString self = QFileInfo(CSpecialFolders::Instance().ApplicationFilePath()).canonicalFilePath();
    if (self.isEmpty())
        return false;
    const QString entryName = QStringLiteral("applications/") + SafeName(DocumentTypeName(description)) + QStringLiteral(".desktop");
    for (const QString& folder : SystemDataFolders()) {
        QFile entry(folder + entryName);
        // A desktop entry is a few lines; anything larger is not one.
        if (entry.size() > 64 * 1024 || !entry.open(QIODevice::ReadOnly))
            continue;
        if (ResolveProgram(ExecProgram(entry.readAll())) == self)
            return true;
    }
    return false;
}

void SetRefreshRunner(RefreshRunner runner)
{
    Runner() = runner ? std::move(runner) : RefreshRunner(&StartWhenOnPath);
}

void RegisterDocumentFileAssociation(const QString& extension, const QString& description)
{
    if (extension.isEmpty() || description.isEmpty() || IsInstalledForThisProgram(description))
        return;
    const QString fileName = SafeName(DocumentTypeName(description));
    const QString mimeType = MimeTypeName(description);
    const QString folder = UserDataFolder();

    bool changed = WriteIfChanged(folder + QStringLiteral("mime/packages/") + fileName + QStringLiteral(".xml"),
                                  MimePackage(extension, description));

    const QString exec = QuoteExecArgument(zv::platform::ToSlashes(CSpecialFolders::Instance().ApplicationFilePath())) + QStringLiteral(" %f");
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "MimeType=%3;\n"
                                         "NoDisplay=true\n"
                                         "Terminal=false\n")
                              .arg(EscapeDesktopString(description), EscapeDesktopString(exec), mimeType);
    changed |= WriteIfChanged(folder + QStringLiteral("applications/") + fileName + QStringLiteral(".desktop"),
                              entry.toUtf8());
    if (!changed)
        return;
    Runner()(QStringLiteral("update-mime-database"), {folder + QStringLiteral("mime")});
    Runner()(QStringLiteral("update-desktop-database"), {folder + QStringLiteral("applications")});
}

}  // namespace zv::association
