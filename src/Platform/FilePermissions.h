#pragma once
// Giving a file or folder the access rights of the folder that holds it.

#include <QtCore/QString>

namespace zv::platform {

// Sets the rights of path from those of parentFolder.  On POSIX systems a new folder keeps the
// set-group-id bit that mkdir gave it (so a shared group folder stays shared down the tree), a file
// takes no execute rights from the folder, and nothing is ever made writable by every user: under
// a world-writable folder such as /tmp a copied "rwxrwxrwx" would let anyone replace the user's
// files.  Returns false when the rights could not be read or set.
bool InheritPermissions(const QString& path, const QString& parentFolder);

}  // namespace zv::platform
