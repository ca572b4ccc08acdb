#pragma once
// Whether two path texts name the same file, as the file system decides it.
//
// Letter case is significant on Linux: a.fcs and A.fcs are two files.  A path that reaches a file
// through a symbolic link, through "." or ".." segments or through doubled or backslash
// separators names the file itself.  Two existing paths are the same file when they resolve to
// the same device and inode (so a hard link is the file too); otherwise, and for a path that does
// not exist yet, their resolved forms are compared exactly.

#include <QtCore/QString>

namespace zv::platform {

// The canonical path of an existing file or folder (links and ".." resolved); for a path that does
// not exist, the cleaned absolute path.  Backslashes are taken as separators.  Empty for an empty
// text.
QString FileIdentityPath(const QString& path);

// True when both texts name the same file or folder.  Two empty texts are the same; an empty and
// a non-empty one are not.
bool IsSameFile(const QString& a, const QString& b);

}  // namespace zv::platform
