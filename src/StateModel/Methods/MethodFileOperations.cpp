#include "StateModel/Methods/MethodFileOperations.h"

#include "Utilities/CFileUtils.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

CMethodFileOperations::Remover& TheRemover()
{
    static CMethodFileOperations::Remover remover;
    return remover;
}

CMethodFileOperations::Renamer& TheRenamer()
{
    static CMethodFileOperations::Renamer renamer;
    return renamer;
}

}  // namespace

bool CMethodFileOperations::Remove(const QString& path)
{
    if (TheRemover())
        return TheRemover()(path);
    // Nothing there is nothing left (a dangling link exists as a link).
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return CFileUtils::RemovePath(path, true);
}

bool CMethodFileOperations::Rename(const QString& from, const QString& to)
{
    if (TheRenamer())
        return TheRenamer()(from, to);
    return QFile::rename(from, to);
}

void CMethodFileOperations::SetRemover(Remover remover) { TheRemover() = std::move(remover); }

void CMethodFileOperations::SetRenamer(Renamer renamer) { TheRenamer() = std::move(renamer); }
