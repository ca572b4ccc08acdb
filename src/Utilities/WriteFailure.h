#pragma once
// The cause of a failed write of a user's file, in words the user can act on.
//
// A save that fails reports why: the device is full, the folder cannot be written (or is gone),
// the name is not allowed there, or, for anything else, the system's own text.  The cause is read
// from the error the write, the open or the commit returned: the device's error kind and its
// error text, which carries the operating system's message for the failing call.  Every save road
// that replaces a user's file (documents, FCS files, settings packages) words its failure here,
// so that the box and the packet's error text say the same.

#include <QtCore/QFileDevice>
#include <QtCore/QString>

namespace zv {

enum class WriteFailureCause {
    DeviceFull,         // no space left (or the quota is used up)
    FolderNotWritable,  // the folder (or the file system) refuses writing
    FolderMissing,      // the folder does not exist (any more)
    NameNotAllowed,     // the name is too long or holds characters the file system refuses
    Other,              // anything else: the system's text is shown
};

// The cause of a failure given the device's error kind and error text.
WriteFailureCause WriteFailureCauseOf(const QString& filePath, QFileDevice::FileError error,
                                      const QString& systemText);

// One sentence naming the file and the cause, e.g. "/data/a.zv could not be written: the device
// is full."
QString DescribeWriteFailure(const QString& filePath, QFileDevice::FileError error, const QString& systemText);
QString DescribeWriteFailure(const QString& filePath, const QFileDevice& file);

}  // namespace zv
