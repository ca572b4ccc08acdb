#pragma once
// A file kept open across the replacement of its name, so that the system frees its storage when
// the holder lets it go rather than in the call that replaces it: a rename over a file of many MiB
// otherwise waits while the file system gives the old file's blocks back (on a disk that discards
// freed blocks, ten milliseconds and more for a document of 15 MB).  Letting it go on a thread of
// its own moves that wait off the save.  The folder is never touched: the old file has no name
// once it is replaced, and a process that ends first leaves its storage to the system as any
// closed file.  Where the system has no such handles, nothing is held and the rename frees the
// file as before.  No state; any thread.

#include <QtCore/QString>

namespace zv::platform {

// A handle that keeps the regular file at `path` alive after its name is replaced; -1 when
// there is none (no file, another kind of file, no right to read it).  Never waits (a pipe at the
// path is not opened for good).
int HoldFile(const QString& path);

// Lets a held file go on a thread of its own (nothing for -1); the file's storage is freed there
// when no name and no other handle keeps it.
void ReleaseHeldFileLater(int handle);

}  // namespace zv::platform
