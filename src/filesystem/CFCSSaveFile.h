#pragma once
// The device through which FCS data sets replace a user's file.
//
// The write road needs a device open for reading and writing, because it reads every data set
// back to check its CRC field, and QSaveFile, which replaces a file only once it has been written
// whole, can only be written.  CFCSSaveFile stands between them: while the data sets are written
// it is a staging file of its own beside the target (same folder, so same file system), created
// exclusively under a fresh name and open for reading and writing; Commit flushes it to disk and
// renames it over the target in one step (CReplacingFile::ReplaceWith), as QSaveFile does, so the
// bytes are written once.  Until then the target is untouched, so a save that fails, or is given
// up, leaves the user's file as it was, and data sets written over the file they were read from
// still find their OTHER segments and DATA there while they are written (a reader that holds the
// old file open keeps reading the old bytes after the rename).  A target that is a symbolic link
// is replaced where the link points.  The target ends up exactly as long as what was written.
//
// After Commit the object names the target and is closed, so the DATA objects that keep it as
// their device read the saved file.  A staging file that was not committed is deleted with the
// object.  Failures are thrown as bare error-table codes.

#include <QtCore/QFile>

class CFCSSaveFile : public QFile
{
public:
    explicit CFCSSaveFile(const QString& target);
    ~CFCSSaveFile() override;

    // The file that Commit replaces.
    QString GetTarget() const { return m_target; }
    // A fresh, empty staging file beside the target, open for reading and writing; a previous one
    // is dropped.  Throws CannotBeCreated when none can be made (the folder is missing or cannot
    // be written).
    void OpenStaging();
    // Has the file system set aside the blocks of count bytes from offset on before they are
    // written, in one request rather than page by page as the writes arrive; the file's size does
    // not change.  Best effort: where that cannot be done the writes allocate as they go.
    void Reserve(qint64 offset, qint64 count);
    // Replaces the target by the staged bytes, blocks reserved beyond them given back; the object
    // then names the target, closed.  Throws
    // CannotBeWritten when the staged bytes cannot be flushed or the replacement fails; the target
    // is then unchanged and the staged bytes stay, open, for another try.
    void Commit();
    // Drops the staged bytes; the target is not touched.
    void Discard();
    bool IsCommitted() const { return m_committed; }
    // After a failed OpenStaging, write or Commit: one sentence naming the target and the cause
    // (the device is full, the folder cannot be written, the name is not allowed, or the system's
    // text); empty when nothing failed.
    QString DescribeFailure() const;

private:
    // The file that is replaced: the target, or where it points when it is a symbolic link.
    QString ReplacedPath() const;

    QString m_target;
    QString m_staging;  // empty when there is no staging file
    bool m_committed = false;
    QString m_failure;  // the cause of a failed open or commit
};
