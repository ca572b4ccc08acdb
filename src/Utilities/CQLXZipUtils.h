#pragma once
// Zip archives of folders: packing a folder into a new archive and unpacking an archive into a
// folder, over the QuaZip library.
//
// Packing names every entry by its path relative to the packed folder ('/' separators); files are
// deflated, folder entries (only when packing recursively) are stored and end with '/'.  The
// archive never contains itself, an existing archive is replaced rather than extended and a
// failed write leaves no partial file.  Files are copied through one 1 MiB buffer per archive.
// A symbolic link (or junction) in the folder is never followed: it is left out with a line in the
// log, so that a link to a parent cannot make the walk endless and a link to a folder or file
// elsewhere brings nothing of it into the archive.  The whole folder is planned before the
// archive's file is made, and a folder of more entries or bytes than the limits let an archive
// hold is refused then, with nothing written.
//
// Unpacking checks every entry before anything is written: a name that is absolute, carries a
// drive letter or climbs out of the destination with "..", and any symbolic-link entry, refuses
// the whole archive.  Data are streamed through a fixed buffer whatever sizes the archive claims,
// and a damaged entry (bad data, a checksum or a size other than the archive's directory claims)
// removes what this call had written so far.  The limits refuse, before anything is written, an
// archive of too many entries, too many unpacked bytes or an entry packed like a zip bomb.
//
// All operations are static and belong to the GUI thread; one archive is written at a time.
// Failure messages go to the caller, never into a box of their own.

#include "Utilities/ZipExtractionLimits.h"

#include <QtCore/QDir>
#include <QtCore/QString>

#include <functional>

class QuaZip;
class CArchiveProgress;

class CQLXZipUtils
{
public:
    // Receives the lines of a status bar ("Creating archive ...", "Zipping <file> ...", the end).
    using StatusLine = std::function<void(const QString& text)>;

    // Packs source into a zip file.  An empty archivePath puts the archive beside source, named
    // after it; a path without suffix gets ".zip".  archivePath receives the name used.
    // With threads of 1 or more, files up to 64 MiB are deflated in memory, up to threads of them
    // at once on worker threads, and written in entry order as raw streams with their CRC-32 and
    // sizes; larger files are streamed on the calling thread.  The archive's bytes are then the
    // same for every thread count.  0 streams every file on the calling thread.
    // limits: the entries and unpacked bytes the archive may hold (maxEntries, maxTotalBytes).
    static bool CreateArchive(const QString& source, QString& archivePath, bool recursive, QString* errorMessage,
                              const StatusLine& status = {}, bool showProgress = false, int threads = 0,
                              const ZipExtractionLimits& limits = {});
    static bool CreateArchive(const QString& source, QString& archivePath, bool recursive,
                              const StatusLine& status = {}, bool showProgress = false);

    // Unpacks archivePath below destination (empty: a folder named after the archive beside it).
    // True when at least one entry was extracted.
    static bool ExtractArchive(const QString& archivePath, const QString& destination,
                               QString* errorMessage = nullptr, const ZipExtractionLimits& limits = {});

    static bool CompressFolder(const QString& archivePath, const QString& folder, bool recursive,
                               QDir::Filters filters = {}, int threads = 0, const ZipExtractionLimits& limits = {});
    static bool CompressSubFolder(QuaZip& zip, const QString& folder, const QString& root, bool recursive,
                                  QDir::Filters filters = {});
    static bool CompressFile(QuaZip& zip, const QString& filePath, const QString& entryName);
    // Why the archive file of the last failed CreateArchive or CompressFolder could not be
    // written, worded for shownPath (the name the user knows the file by); empty when the last
    // packing succeeded or failed for another reason (a source file that cannot be read, a
    // folder past the limits, which wrote nothing).
    static QString DescribeLastWriteFailure(const QString& shownPath);
    // Why the last CreateArchive or CompressFolder refused its folder before writing (more entries
    // or bytes than its limits), or the empty text.
    static QString LastPlanRefusal();

    // The progress window while an archive is written with progress shown, otherwise null.
    static CArchiveProgress* GetProgressDialog();

    // The name an entry would be written to below destination (which ends with '/'), or the empty
    // text when the name is absolute, has a drive letter or leaves destination.
    static QString SafeEntryTarget(const QString& destination, const QString& entryName);
};
