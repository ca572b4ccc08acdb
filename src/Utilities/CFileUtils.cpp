#include "Utilities/CFileUtils.h"

#include "Platform/CSpecialFolders.h"
#include "Platform/FileIdentity.h"
#include "Platform/FilePermissions.h"
#include "Platform/KernelFileCopy.h"
#include "Platform/PathText.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "Utilities/WriteFailure.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>

namespace {

// Address given to users in the message about a missing necessary folder.
constexpr const char* kSupportAddress = "support@zorvane.com";

QString translate(const char* text)
{
    return QCoreApplication::translate("CFileUtils", text);
}

// '/' separators.  On Windows Qt converts '\'; elsewhere Qt leaves it, but paths written the
// Windows way (stored settings, batch files, typed paths) are accepted everywhere.
QString toSlashes(const QString& path) { return zv::platform::ToSlashes(path); }

QString withSlash(QString path)
{
    return CFileUtils::NormalizeFolderPath(path, true);
}

// Position of the '.' that starts the suffix of the file-name part of path, or -1 when the file
// name has none.  A '.' in a folder name never counts.
qsizetype suffixDot(const QString& path)
{
    const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= nameStart ? dot : -1;
}

// A folder the program cannot run without could not be found: tell the user and end.
[[noreturn]] void failNecessaryPath(const char* firstSentence)
{
    CPromptService::Message message;
    message.title = translate(QT_TRANSLATE_NOOP("CFileUtils", "Application Error"));
    message.text = translate(firstSentence)
                   + translate(QT_TRANSLATE_NOOP("CFileUtils",
                                                 "The most likely cause of this error is insufficient user permission.  "))
                   + translate(QT_TRANSLATE_NOOP("CFileUtils",
                                                 "If the problem continues, please contact technical support at %1.  "))
                         .arg(QLatin1String(kSupportAddress));
    message.icon = CPromptService::Icon::Warning;
    message.buttons = CPromptService::Ok;
    message.parent = CUtils::GetMainWindow();
    CPromptService::Instance().ShowMessage(message);
    std::exit(-1);
}

// A folder of the platform's provider as an absolute folder path ending with '/'.  When the
// platform cannot tell and the folder is necessary (a sentence is given), the program ends.
QString platformFolder(QString (CSpecialFolders::*location)() const, const char* necessarySentence)
{
    const QString found = toSlashes((CSpecialFolders::Instance().*location)());
    if (found.isEmpty()) {
        if (necessarySentence)
            failNecessaryPath(necessarySentence);
        return found;
    }
    return withSlash(QFileInfo(found).absoluteFilePath());
}

// The program's own folder below a special folder.
QString programFolder(const QString& folder)
{
    return withSlash(withSlash(folder) + QCoreApplication::applicationName());
}

// One special folder, worked out on first use and kept while the same platform provider is
// installed.
struct CachedFolder
{
    bool filled = false;
    quint64 generation = 0;
    QString text;
};

template <typename Compute>
QString cached(CachedFolder& cache, Compute compute)
{
    const quint64 generation = CSpecialFolders::Generation();
    if (!cache.filled || cache.generation != generation) {
        cache.text = compute();
        cache.generation = generation;
        cache.filled = true;
    }
    return cache.text;
}

// A kept special folder of the platform, optionally with the program's own folder below it.
QString specialFolder(CachedFolder& cache, QString (CSpecialFolders::*location)() const,
                      const char* necessarySentence, bool programFolderBelow)
{
    return cached(cache, [&] {
        const QString folder = platformFolder(location, necessarySentence);
        return programFolderBelow ? programFolder(folder) : folder;
    });
}

QString ensureFolder(const QString& folder, bool create)
{
    if (create && !QFileInfo(folder).isDir())
        CFileUtils::CreateFolder(folder);
    return folder;
}

struct CopyJob
{
    bool makeWritable = false;
    bool recursive = false;
    std::function<void(const QString& text)> status;
    QString outerTarget;      // canonical path of the folder the whole copy goes to
    QStringList sourceChain;  // canonical paths of the source folders being copied, outermost first
    QStringList* failed = nullptr;
    QString* firstFailure = nullptr;
};

CFileUtils::FileCopier& Copier()
{
    static CFileUtils::FileCopier copier;
    return copier;
}

bool CopyOneFile(const QString& from, const QString& to)
{
    const CFileUtils::FileCopier& copier = Copier();
    return copier ? copier(from, to) : zv::platform::CopyFileInKernel(from, to);
}

bool copyTree(const QString& source, const QString& target, CopyJob& job)
{
    const QString from = withSlash(source);
    const QString to = withSlash(target);
    // An empty text would name the working folder.
    if (from.isEmpty() || to.isEmpty() || !QDir(from).exists())
        return false;
    CFileUtils::CreateFolder(to);
    if (job.outerTarget.isEmpty())
        job.outerTarget = QFileInfo(to).canonicalFilePath();
    job.sourceChain.append(QFileInfo(from).canonicalFilePath());

    const QDir sourceDir(from);
    if (job.recursive) {
        const QFileInfoList folders = sourceDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& folder : folders) {
            // Never copy the target into itself (a target inside the source) and never follow a
            // link back to a folder that is being copied: either would recurse without end.
            const QString canonical = folder.canonicalFilePath();
            if (canonical == job.outerTarget || job.sourceChain.contains(canonical))
                continue;
            copyTree(folder.absoluteFilePath(), to + folder.fileName(), job);
        }
    }

    const QFileInfoList files = sourceDir.entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& file : files) {
        if (job.status)
            job.status(translate(QT_TRANSLATE_NOOP("CFileUtils", "Copying ")) + file.fileName() + QStringLiteral(" ..."));
        const QString copy = to + file.fileName();
        errno = 0;
        if (!CopyOneFile(file.absoluteFilePath(), copy)) {
            const int cause = errno;
            if (job.failed)
                job.failed->append(file.absoluteFilePath());
            if (job.firstFailure && job.firstFailure->isEmpty() && cause != 0)
                *job.firstFailure =
                    zv::DescribeWriteFailure(copy, QFileDevice::CopyError, QString::fromLocal8Bit(std::strerror(cause)));
            continue;
        }
        if (!job.makeWritable)
            continue;
        // Adds the owner's write right and keeps every other right as the copy has it.
        const QFileDevice::Permissions rights = QFile::permissions(copy);
        if (!rights.testFlag(QFileDevice::WriteOwner))
            QFile::setPermissions(copy, rights | QFileDevice::WriteOwner);
    }

    job.sourceChain.removeLast();
    return QDir(to).exists();
}

}  // namespace

// --- Special folders -------------------------------------------------------------------------

QString CFileUtils::GetApplicationFilePath()
{
    static CachedFolder cache;
    return cached(cache, [] {
        const QString found = toSlashes(CSpecialFolders::Instance().ApplicationFilePath());
        if (found.isEmpty())
            failNecessaryPath(QT_TRANSLATE_NOOP(
                "CFileUtils", "The application was not able to determine a necessary path: application.  "));
        return found;
    });
}

QString CFileUtils::GetApplicationFolder()
{
    static CachedFolder cache;
    return cached(cache, [] {
        const QString folder = QFileInfo(GetApplicationFilePath()).path();
        return folder.isEmpty() ? folder : withSlash(folder);
    });
}

QString CFileUtils::GetUserDocumentsPath()
{
    static CachedFolder cache;
    return specialFolder(cache, &CSpecialFolders::UserDocuments,
                         QT_TRANSLATE_NOOP("CFileUtils", "The application was not able to determine a necessary "
                                                         "path: user document.  "),
                         false);
}

QString CFileUtils::GetUserDocumentsFolder(bool create)
{
    static CachedFolder cache;
    return ensureFolder(cached(cache, [] { return programFolder(GetUserDocumentsPath()); }), create);
}

QString CFileUtils::GetAutoRecoverFolder(bool create)
{
    return ensureFolder(GetUserDocumentsFolder(create) + QStringLiteral("AutoRecover/"), create);
}

QString CFileUtils::GetAllUsersDocumentsPath(bool create)
{
    static CachedFolder cache;
    return ensureFolder(specialFolder(cache, &CSpecialFolders::SharedData,
                                      QT_TRANSLATE_NOOP("CFileUtils", "The application was not able to determine "
                                                                      "a necessary path: app all user doc.  "),
                                      true),
                        create);
}

QString CFileUtils::GetUserDataPath(bool create)
{
    static CachedFolder cache;
    return ensureFolder(specialFolder(cache, &CSpecialFolders::UserData,
                                      QT_TRANSLATE_NOOP("CFileUtils", "The application was not able to determine "
                                                                      "a necessary path: app user data.  "),
                                      true),
                        create);
}

QString CFileUtils::GetUserProgramDataFolder()
{
    static CachedFolder cache;
    return specialFolder(cache, &CSpecialFolders::UserProgramData, nullptr, false);
}

QString CFileUtils::GetCommonAppDataPath(bool create)
{
    static CachedFolder cache;
    return ensureFolder(specialFolder(cache, &CSpecialFolders::SharedData,
                                      QT_TRANSLATE_NOOP("CFileUtils", "The application was not able to determine "
                                                                      "a necessary path: path 2.  "),
                                      false),
                        create);
}

QString CFileUtils::GetDesktopPath()
{
    static CachedFolder cache;
    return specialFolder(cache, &CSpecialFolders::Desktop, nullptr, false);
}

QString CFileUtils::GetTempFolder()
{
    return withSlash(QDir::tempPath());
}

QString CFileUtils::GetSystemDrive()
{
    QString root = QDir(QDir::rootPath()).path();
    if (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
        root.chop(1);
    return root;
}

// --- Path text -------------------------------------------------------------------------------

QString& CFileUtils::NormalizeFolderPath(QString& path, bool addSlash)
{
    path = zv::platform::FolderPathText(path, addSlash);
    return path;
}

bool CFileUtils::IsSameFolder(const QString& a, const QString& b)
{
    return zv::platform::IsSameFile(a, b);
}

bool CFileUtils::IsSameFile(const QString& a, const QString& b)
{
    return zv::platform::IsSameFile(a, b);
}

QString CFileUtils::CombinePath(const QString& folder, const QString& name, bool* exists)
{
    const QString path = withSlash(folder) + toSlashes(name);
    if (exists)
        *exists = QFileInfo::exists(path);
    return path;
}

QString CFileUtils::MakeRelativePath(const QString& path, const QString& base)
{
    // Only a leading base counts, and only after '.', '..' and doubled separators are resolved:
    // a path that merely contains the base text somewhere, or climbs out of it with '..', is not
    // inside the base.
    const QString cleanedPath = QDir::cleanPath(toSlashes(path));
    const QString cleanedBase = QDir::cleanPath(toSlashes(base));
    if (cleanedBase.isEmpty())
        return {};
    const QString prefix = withSlash(cleanedBase);
    if (!cleanedPath.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    return cleanedPath.mid(prefix.size());
}

bool CFileUtils::StripCommonTail(const QString& a, const QString& b, QChar separator, QString& headA,
                                 QString& headB)
{
    const QStringList partsA = a.split(separator, Qt::KeepEmptyParts);
    const QStringList partsB = b.split(separator, Qt::KeepEmptyParts);
    qsizetype i = partsA.size() - 1;
    qsizetype j = partsB.size() - 1;
    for (; i >= 0 && j >= 0; --i, --j) {
        if (partsA.at(i).compare(partsB.at(j), Qt::CaseInsensitive) != 0) {
            headA = partsA.mid(0, i + 1).join(separator);
            headB = partsB.mid(0, j + 1).join(separator);
            return true;
        }
    }
    return false;
}

QString CFileUtils::GetCompleteBaseName(const QString& path)
{
    return QFileInfo(toSlashes(path)).completeBaseName();
}

QString CFileUtils::RemoveSuffix(const QString& name)
{
    const qsizetype dot = suffixDot(name);
    return dot < 0 ? name : name.left(dot);
}

bool CFileUtils::HasForwardSlash(const QString& path)
{
    return path.contains(QLatin1Char('/'));
}

bool CFileUtils::IsFolder(const QString& path)
{
    return QFileInfo(toSlashes(path)).isDir();
}

bool CFileUtils::IsFileWritable(const QString& path)
{
    const QString file = toSlashes(path);
    const bool existed = QFileInfo::exists(file);
    QFile probe(file);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    probe.close();
    if (!existed)
        probe.remove();
    return true;
}

// --- Folders and files -----------------------------------------------------------------------

bool CFileUtils::CreateFolder(const QString& path)
{
    if (path.isEmpty())
        return true;
    const QString target = QDir(toSlashes(path)).absolutePath();
    if (QDir(target).isRoot() || QDir(target).exists())
        return true;

    // Walk up to the nearest existing folder, collecting the names below it.
    QStringList missing;
    QString existing = target;
    while (!QDir(existing).isRoot()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        missing.prepend(existing.mid(slash + 1));
        // A slash at the start leaves the root itself.
        existing = slash == 0 ? existing.left(1) : existing.left(slash);
        if (QDir(existing).exists())
            break;
    }

    QDir dir(existing);
    bool created = false;
    for (const QString& name : missing) {
        // A folder that another process made meanwhile is as good as one made here.
        created = dir.mkdir(name) || QFileInfo(dir.filePath(name)).isDir();
        if (!created)
            break;
        const QString parent = dir.absolutePath();
        dir.cd(name);
        zv::platform::InheritPermissions(dir.absolutePath(), parent);
    }
    return created;
}

void CFileUtils::InheritParentPermissions(const QString& path)
{
    const QString target = toSlashes(path);
    QDir parent(target);
    if (parent.cdUp())
        zv::platform::InheritPermissions(target, parent.absolutePath());
}

void CFileUtils::SetFileCopier(FileCopier copier) { Copier() = std::move(copier); }

bool CFileUtils::CopyFolder(const QString& source, const QString& target, bool makeWritable, bool recursive,
                            const std::function<void(const QString& text)>& status, QStringList* failed,
                            QString* firstFailure)
{
    CopyJob job;
    job.failed = failed;
    job.firstFailure = firstFailure;
    job.makeWritable = makeWritable;
    job.recursive = recursive;
    job.status = status;
    return copyTree(source, target, job);
}

bool CFileUtils::RemovePath(const QString& path, bool strict)
{
    const QString target = toSlashes(path);
    // The empty text would name the working folder; there is nothing to remove.
    if (target.isEmpty())
        return !strict;

    const QFileInfo info(target);
    if (info.isSymLink() || info.isFile()) {
        if (!strict) {
            QFile::remove(target);
            return true;
        }
        // The rights of a link are those of what it points to, which is not ours to change.
        if (!info.isSymLink())
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteUser);
        return QFile::remove(target);
    }

    // A folder, or nothing: the listing of a missing folder is empty and its removal fails.
    const QFileInfoList entries = QDir(target).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Drives | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (!RemovePath(entry.absoluteFilePath(), strict))
            return false;
    }
    const bool removed = QDir().rmdir(QDir(target).absolutePath());
    return strict ? removed : true;
}

void CFileUtils::ListFilesRecursively(const QString& path, QStringList& list)
{
    const QFileInfo info(toSlashes(path));
    if (!info.exists())
        return;
    if (info.isFile()) {
        list.append(info.absoluteFilePath());
        return;
    }
    if (!info.isDir())
        return;
    const QFileInfoList entries =
        QDir(info.absoluteFilePath())
            .entryInfoList({QStringLiteral("*")}, QDir::Files | QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
        ListFilesRecursively(entry.absoluteFilePath(), list);
}

QString CFileUtils::FindExistingFolder(const QString& path, bool isFolder)
{
    const QString full = toSlashes(path);
    QString folder;
    QString fileName;
    if (!full.isEmpty()) {
        const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
        if (isFolder)
            folder = full;
        else if (slash < 0)
            folder = fileName = full;
        else {
            folder = slash == 0 ? full.left(1) : full.left(slash);
            fileName = full.mid(slash + 1);
        }
        // Only a folder will do: a file of the folder's name cannot hold anything.
        while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
            const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
            folder = cut < 0 ? QString() : (cut == 0 ? folder.left(1) : folder.left(cut));
        }
    }
    QString result = folder.isEmpty() ? GetUserDocumentsFolder(true) : withSlash(folder);
    if (!isFolder)
        result += fileName;
    return result;
}

QString CFileUtils::MakeUniqueFileName(const QString& path)
{
    const QString wanted = toSlashes(path);
    if (!QFileInfo::exists(wanted))
        return wanted;
    const qsizetype dot = suffixDot(wanted);
    const QString base = dot < 0 ? wanted : wanted.left(dot);
    const QString suffix = dot < 0 ? QString() : wanted.mid(dot);
    for (qint64 n = 1;; ++n) {
        const QString candidate = base + QLatin1Char('_') + QString::number(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString CFileUtils::GetTempFileName()
{
    // Created at once and exclusively, readable and writable by the user only, under a random
    // name: no other process can guess the name, take it first or read what is written to it.
    QTemporaryFile file(GetTempFolder() + QStringLiteral("qlxXXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return toSlashes(file.fileName());
}
