// Where the instance counts of CCrossPlatform live: "<user data>/.inst/<name>.txt", the name made
// a valid file name.  Entered into CCrossPlatform at start-up, since the platform layer does not
// know the program's folders.

#include "Platform/CCrossPlatform.h"
#include "Utilities/CFileUtils.h"

#include <QtCore/QDir>

namespace {

QString InstanceFilePathOf(const QString& name)
{
    const QString folder = CFileUtils::GetUserDataPath(true) + QStringLiteral(".inst/");
    if (!QDir(folder).exists())
        CFileUtils::CreateFolder(folder);
    QString fileName = name;
    CFileUtils::ReplaceInvalidFileNameChars(fileName, true, QLatin1Char('_'));
    return folder + fileName + QStringLiteral(".txt");
}

const bool s_entered = (CCrossPlatform::SetInstanceFileLocation(&InstanceFilePathOf), true);

}  // namespace
