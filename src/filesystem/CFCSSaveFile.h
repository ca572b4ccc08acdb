#pragma once
// The device through which FCS data sets replace a user's file.
//
// The write road needs a device open for reading and writing, because it reads every data set
// back to check its CRC field, and QSaveFile, which replaces a file only once it has been written
// whole, can only be written.  CFCSSaveFile stands between them: while the data sets are written
// it is a staging file of its own in the temporary folder, open for reading and writing; Commit
// hands the staged bytes to a QSaveFile for the target, which replaces the target in one step.
// Until then the target is untouched, so a save that fails, or is given up, leaves the user's
// file as it was, and data sets written over the file they were read from still find their OTHER
// segments and DATA there while they are written.  The target ends up exactly as long as what was
// written.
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
    // A fresh, empty staging file, open for reading and writing; a previous one is dropped.
    // Throws CannotBeCreated when none can be made.
    void OpenStaging();
    // Replaces the target by the staged bytes through QSaveFile; the object then names the
    // target, closed.  Throws CannotBeOpened when the target cannot be opened for writing and
    // CannotBeWritten when the bytes cannot be copied or the replacement fails; the target is
    // then unchanged and the staged bytes stay for another try.
    void Commit();
    // Drops the staged bytes; the target is not touched.
    void Discard();
    bool IsCommitted() const { return m_committed; }

private:
    QString m_target;
    QString m_staging;  // empty when there is no staging file
    bool m_committed = false;
};
