#pragma once
// One file copied by the kernel: the bytes move from file to file with copy_file_range, never
// through a buffer of the process (a plain read and write loop where the file system refuses it,
// such as between two file systems on an older kernel).  The copy is a new file with the
// source's rights; an existing file at the target is left alone (false).  A copy that fails
// half-way is removed; errno then holds the cause of the failing call.  No state; any thread.

#include <QtCore/QString>

namespace zv::platform {

bool CopyFileInKernel(const QString& from, const QString& to);

}  // namespace zv::platform
