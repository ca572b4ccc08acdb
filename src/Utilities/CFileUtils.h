#pragma once
// File and folder helpers: the one place where path text is put into the form the program stores
// and compares, where the program's special folders are found, and where folders are created,
// copied and removed.
//
// Path form: every path handed out uses '/' as separator, and a folder path ends with one '/'.
// Paths written with '\' (as Windows writes them) are accepted on input on every platform.  No
// other normalisation takes place unless an operation says so; file and folder comparisons ask
// the file system (letter case counts on Linux).
//
// The special folders are found through the platform's provider (Platform/CSpecialFolders.h) and
// kept for the life of the process.  When a folder the program cannot run without cannot be found,
// the user is told and the process ends with exit code -1.

#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class CFileInfo;
class QPixmap;

class CFileUtils
{
public:
    CFileUtils() = default;

    // --- Special folders ---------------------------------------------------------------------
    // With create set, the folder is created (with its parents) on every call that finds it
    // missing; whether that worked is not reported.

    // Full path of the running program file.
    static QString GetApplicationFilePath();
    // The folder of the program file, ending with '/'.
    static QString GetApplicationFolder();
    // The user's documents folder, ending with '/'.
    static QString GetUserDocumentsPath();
    // The program's folder in the user's documents: documents, application name, '/'.
    static QString GetUserDocumentsFolder(bool create);
    // The program's documents folder followed by "AutoRecover/".
    static QString GetAutoRecoverFolder(bool create);
    // The program's folder in the documents shared by all users of the machine.
    static QString GetAllUsersDocumentsPath(bool create);
    // The program's folder in the user's own application data.
    static QString GetUserDataPath(bool create);
    // The program's own data folder in the user's home, ending with '/'; empty when the platform
    // cannot tell.  Not created here.
    static QString GetUserProgramDataFolder();
    // The application-data folder shared by all users, ending with '/'.
    static QString GetCommonAppDataPath(bool create);
    // The user's desktop, ending with '/'; empty when the platform has none.
    static QString GetDesktopPath();
    // The temporary folder, ending with '/'.
    static QString GetTempFolder();
    // The root of the system drive without a trailing separator ("C:" on Windows; the empty text
    // where the root is "/", so that GetSystemDrive() + "/x" names /x).
    static QString GetSystemDrive();

    // --- Path text ---------------------------------------------------------------------------

    // Separators become '/'; with addSlash a '/' is appended unless the text ends with one.  An
    // empty path stays empty.  Changes path and returns it.
    static QString& NormalizeFolderPath(QString& path, bool addSlash);
    // Both name the same folder (IsSameFile).
    static bool IsSameFolder(const QString& a, const QString& b);
    // Both name the same file as the file system decides it: letter case counts where the file
    // system tells case apart, links, "." and ".." are resolved (Platform/FileIdentity.h).
    static bool IsSameFile(const QString& a, const QString& b);
    // folder (normalised, with '/') followed by name (with '/' separators).  exists, when given,
    // tells whether a file or folder of that path exists.
    static QString CombinePath(const QString& folder, const QString& name, bool* exists = nullptr);
    // path relative to base when path lies inside base (compared without regard to case, after
    // both were cleaned of '.', '..' and doubled separators); otherwise the empty text.
    static QString MakeRelativePath(const QString& path, const QString& base);
    // Compares the parts of a and b (split at separator) from the end without regard to case.  At
    // the first pair that differs, headA and headB receive the parts up to and including it and
    // the result is true; when none differs the heads are left alone and the result is false.
    static bool StripCommonTail(const QString& a, const QString& b, QChar separator, QString& headA,
                                QString& headB);
    // The file name without folder and without its last suffix (archive.tar.gz gives archive.tar).
    static QString GetCompleteBaseName(const QString& path);
    // The text without the last suffix of its file name; folders are left as they are.
    static QString RemoveSuffix(const QString& name);
    static bool HasForwardSlash(const QString& path);
    // The path names an existing folder.
    static bool IsFolder(const QString& path);
    // The file can be opened for writing; a file that did not exist is removed again.
    static bool IsFileWritable(const QString& path);

    // --- Folders and files -------------------------------------------------------------------

    // Creates the folder and every missing parent, outermost first; each new folder takes over the
    // rights of its parent.  True when the folder exists afterwards (also for the empty text and a
    // root).  Folders created before a failure stay.
    static bool CreateFolder(const QString& path);
    // Gives the file or folder the rights of the folder that holds it.
    static void InheritParentPermissions(const QString& path);
    // Copies the files of source, and with recursive its sub-folders, into target; files already
    // at the target are left alone.  With makeWritable a read-only copy gets the owner's write
    // right.  status, when given, receives a status-bar line for every file ("Copying <name> ...").
    // True when the target folder exists at the end.  failed, when given, receives the source path
    // of every file that could not be copied; firstFailure, when given, one sentence naming the
    // first copy that failed with a cause the system told and that cause (zv::DescribeWriteFailure).
    static bool CopyFolder(const QString& source, const QString& target, bool makeWritable, bool recursive,
                           const std::function<void(const QString& text)>& status = {},
                           QStringList* failed = nullptr, QString* firstFailure = nullptr);
    // What copies one file for CopyFolder: the kernel's copy (Platform/KernelFileCopy.h) unless a
    // test put another in place (one that fails on purpose); an empty function puts it back.
    using FileCopier = std::function<bool(const QString& from, const QString& to)>;
    static void SetFileCopier(FileCopier copier);
    // Removes a file or link, or a folder with everything in it (links are removed, never
    // followed).  With strict, the result says whether everything was removed; without, it is
    // always true.
    static bool RemovePath(const QString& path, bool strict);
    // Appends the absolute path of a file, or of every file below a folder (sorted by name
    // without regard to case, no hidden files, no links), to list.
    static void ListFilesRecursively(const QString& path, QStringList& list);
    // The nearest existing folder above path (with '/'), followed by path's file name unless
    // isFolder is set.  When nothing of the path exists, the program's documents folder is used.
    static QString FindExistingFolder(const QString& path, bool isFolder);
    // path itself when nothing of that name exists; otherwise the first free name with "_" and a
    // number put before the suffix of the file name (report.pdf, report_1.pdf, report_2.pdf ...).
    static QString MakeUniqueFileName(const QString& path);
    // Creates a new, empty file that only the user can read and write, with a name nobody can
    // predict ("qlx" ... ".tmp") in the temporary folder, and gives its path; the caller owns and
    // removes the file.  Empty when no file could be created.
    static QString GetTempFileName();

    // --- File names, drives and icons --------------------------------------------------------

    // '|', '<', '>', '?', '*', '"' and the control characters 0 to 31.
    static const QList<QChar>& GetInvalidPathChars();
    // The path characters followed by '/', the backslash and ':'.
    static const QList<QChar>& GetInvalidFileNameChars();
    // ".", "..", "CON", "AUX", "PRN", "NUL", "COM1", "LPT1" ... "COM9", "LPT9".
    static const QStringList& GetReservedFileNames();
    // With fileNameOnly, every file-name character becomes replacement.  Otherwise the path
    // characters do, then every ':' after a drive colon at position 1 (every ':' when there is
    // none), then a final '.' or ' '.
    static void ReplaceInvalidFileNameChars(QString& text, bool fileNameOnly, QChar replacement);
    // The standard picture of a drive's root: 0 removable, 1 optical, 2 fixed, 3 network; -1 when
    // the path is no drive root, -2 for a drive of another kind.
    static int GetDriveIconIndex(const QString& drivePath);
    // The drives with a picture, then the desktop and the documents folder when they exist, then
    // the network entry (an empty path).  One list for the process, rebuilt by every call.
    static const QList<CFileInfo>& GetDriveList();
    // The 16 x 16 picture of an index (0 to 12); the folder (9) is the open (10) or the closed
    // (11) folder by open.  Null for an index outside the table.
    static QPixmap GetStandardPixmap(int index, bool open);
    // Fill list with the names of the network's domains, a domain's servers or a server's shares,
    // sorted case-sensitively, and give their number.
    static int GetNetworkDomains(QStringList& list);
    static int GetNetworkServers(const QString& domain, QStringList& list);
    static int GetNetworkShares(const QString& server, QStringList& list);
};
