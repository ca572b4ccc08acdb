#include "StateModel/Document/ModelDocumentPaths.h"

#include "Utilities/CFileUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace zv::modeldoc {

QString DocumentFolder(const QString& methodFolder, const QString& subFolder)
{
    QString folder = methodFolder.trimmed();
    if (folder.isEmpty()) {
        folder = CFileUtils::GetUserDocumentsFolder(true);
        return CFileUtils::NormalizeFolderPath(folder, true);
    }
    CFileUtils::NormalizeFolderPath(folder, true);
    folder += subFolder;
    return CFileUtils::NormalizeFolderPath(folder, true);
}

QString HistoryFolder(const QString& methodFolder)
{
    if (methodFolder.trimmed().isEmpty())
        return QString();
    QString folder = DocumentFolder(methodFolder, QString::fromLatin1(kModelTemplatesFolder)) +
                     QString::fromLatin1(kHistoryFolder);
    return CFileUtils::NormalizeFolderPath(folder, true);
}

QString WithExtension(const QString& name, const QString& extension)
{
    const QString ending = QLatin1Char('.') + extension;
    return name.endsWith(ending, Qt::CaseInsensitive) ? name : name + ending;
}

QString DefaultModelName(const QString& specimenName, const QString& openedName, const QString& extension)
{
    const QString specimen = specimenName.trimmed();
    if (!specimen.isEmpty())
        return WithExtension(specimen, extension);
    if (!openedName.isEmpty())
        return WithExtension(openedName, extension);
    return QString::fromLatin1(kDefaultModelName);
}

QString FileNamePart(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString PathInsideFolder(const QString& path, const QString& folder)
{
    if (folder.trimmed().isEmpty() || path.isEmpty())
        return QString();
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!file.startsWith(base + QLatin1Char('/')))
        return QString();
    return file.mid(base.size() + 1);
}

bool IsPresent(const QVariant* argument)
{
    return argument && !argument->isNull();
}

bool IsNonEmpty(const QVariant* argument)
{
    return IsPresent(argument) && !argument->toString().trimmed().isEmpty();
}

bool IsWord(const QVariant* argument, const char* word)
{
    return IsPresent(argument) && argument->toString().toUpper().trimmed() == QLatin1String(word);
}

}  // namespace zv::modeldoc
