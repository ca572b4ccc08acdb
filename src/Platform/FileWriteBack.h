#pragma once
// The disk's writing of bytes already handed to a file, started now rather than when the kernel
// gets round to it or when a sync asks for them: a writer that syncs the file at its end calls it
// as it goes, so that the closing sync waits only for what was written last.  Only a hint: it
// neither waits for the bytes nor makes them durable (the sync still does), and where the system
// has no such call it does nothing.  No state; any thread.

#include <QtCore/QtGlobal>

namespace zv::platform {

// Starts the writing of the file's bytes [offset, offset + length) to the disk, for the file open
// under `handle`; false when the system has no such call or refused it (nothing else changes).
bool StartWriteBack(int handle, qint64 offset, qint64 length);

}  // namespace zv::platform
