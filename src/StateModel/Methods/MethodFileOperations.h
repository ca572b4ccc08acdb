#pragma once
// The removals and renames of the method library's maintenance commands (cleaning, compacting,
// deleting, a failed extraction's undo).  By default they are CFileUtils::RemovePath (strict: links
// are removed, never followed) and QFile::rename; a test puts in one that fails on purpose, since
// rights refuse nothing to the super-user the tests run as.  An empty function puts the default
// back.  GUI thread only.

#include <QtCore/QString>

#include <functional>

class CMethodFileOperations
{
public:
    using Remover = std::function<bool(const QString& path)>;
    using Renamer = std::function<bool(const QString& from, const QString& to)>;

    // Removes a file, link or folder with everything in it; true when nothing is left (also when
    // nothing was there).
    static bool Remove(const QString& path);
    // Renames a file; false when the target exists or the rename fails.
    static bool Rename(const QString& from, const QString& to);

    static void SetRemover(Remover remover);
    static void SetRenamer(Renamer renamer);
};
