#include "Platform/PathText.h"

#include <QtCore/QDir>

namespace zv::platform {

QString ToSlashes(const QString& path)
{
    QString result = QDir::fromNativeSeparators(path);
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString FolderPathText(const QString& path, bool addSlash)
{
    if (path.isEmpty())
        return path;
    QString result = ToSlashes(path);
    if (addSlash && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

}  // namespace zv::platform
