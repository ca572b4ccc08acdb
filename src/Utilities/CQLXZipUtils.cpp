#include "Utilities/CQLXZipUtils.h"

#include "Utilities/CArchiveProgress.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CUtils.h"
#include "Platform/CrashReporting.h"
#include "Platform/LogCalls.h"
#include "Utilities/WriteFailure.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kCopyBufferSize = 1048576;
// Unpacking streams through a smaller buffer of its own: its size never follows the archive.
constexpr qint64 kExtractBufferSize = 65536;

struct ZipState
{
    CQLXZipUtils::StatusLine status;
    std::unique_ptr<CArchiveProgress> progress;
    std::vector<char> buffer;
    // The archive file's error after the last packing.
    QFileDevice::FileError writeError = QFileDevice::NoError;
    QString writeErrorText;
    // Why the last packing's plan was refused (its limits), before anything was written.
    QString planFailure;
};

ZipState& State()
{
    static ZipState state;
    return state;
}

QString tr(const char* text) { return QCoreApplication::translate("CQLXZipUtils", text); }

bool IsWritableMode(const QuaZip& zip)
{
    const QuaZip::Mode mode = zip.getMode();
    return mode == QuaZip::mdCreate || mode == QuaZip::mdAppend || mode == QuaZip::mdAdd;
}

void SetError(QString* errorMessage, const QString& text)
{
    if (errorMessage != nullptr)
        *errorMessage = text;
}

// Files and folders made by one extraction, removed again when it fails half way.
struct ExtractionUndo
{
    QStringList files;
    QStringList folders;  // outermost first

    bool MakeFolder(const QString& path)
    {
        QStringList missing;
        QDir dir(path);
        while (!dir.exists()) {
            missing.prepend(dir.absolutePath());
            if (!dir.cdUp())
                break;
        }
        for (const QString& folder : missing) {
            if (!QDir().mkdir(folder))
                return false;
            folders.append(folder);
        }
        return true;
    }

    void Undo()
    {
        for (const QString& file : files)
            QFile::remove(file);
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            QDir().rmdir(*it);
    }
};

}  // namespace

CArchiveProgress* CQLXZipUtils::GetProgressDialog() { return State().progress.get(); }


// --- Packing in blocks ---------------------------------------------------------------------------

namespace {

// Files up to this size are deflated in memory on worker threads.
constexpr qint64 kMemoryEntryBytes = qint64(64) << 20;

// One entry of the archive, in the order it is written.
struct PlannedEntry
{
    QString path;
    QString name;
    bool folder = false;
    qint64 size = 0;
};

// The entries of one folder that packing takes: its sub-folders (with recursive) and its files,
// each in the order the file system gives them.  A symbolic link, to a file or a folder, inside
// the packed folder or out of it, is never followed: it is left out, with a line in the log (an
// archive that held it as a link would be refused when it is unpacked).
struct PackedListing
{
    QFileInfoList folders;
    QFileInfoList files;
};

PackedListing ListForPacking(const QDir& dir, bool recursive, QDir::Filters filters)
{
    PackedListing listing;
    const auto take = [](const QFileInfoList& entries, QFileInfoList& into) {
        for (const QFileInfo& entry : entries) {
            if (entry.isSymLink() || entry.isJunction()) {
                LogNameValue(QStringLiteral("Archive left out the link"),
                             entry.absoluteFilePath() + QStringLiteral(" -> ") + entry.symLinkTarget(), kLogBasic);
                continue;
            }
            into.append(entry);
        }
    };
    if (recursive)
        take(dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot | filters, QDir::Unsorted), listing.folders);
    take(dir.entryInfoList(QDir::Files | filters, QDir::Unsorted), listing.files);
    return listing;
}

// The entries as the streaming packer writes them: each folder's entry, then its sub-folders
// (recursively), then its files; the archive itself is left out.  False, with why, as soon as the
// plan holds more entries or more bytes than the limits let an archive hold.
bool PlanFolder(const QDir& root, const QString& folder, bool recursive, QDir::Filters filters, const QString& ownName,
                const ZipExtractionLimits& limits, std::vector<PlannedEntry>& plan, qint64& bytes, QString& why)
{
    const auto tooMany = [&] {
        if (qsizetype(plan.size()) <= qsizetype(limits.maxEntries))
            return false;
        why = tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The folder holds more than %1 entries.  ")).arg(limits.maxEntries);
        return true;
    };
    const QDir dir(folder);
    if (dir.absolutePath() != root.absolutePath()) {
        plan.push_back({dir.absolutePath(), root.relativeFilePath(dir.absolutePath()) + '/', true, 0});
        if (tooMany())
            return false;
    }
    const PackedListing listing = ListForPacking(dir, recursive, filters);
    for (const QFileInfo& sub : listing.folders) {
        if (!PlanFolder(root, sub.absoluteFilePath(), recursive, filters, ownName, limits, plan, bytes, why))
            return false;
    }
    for (const QFileInfo& file : listing.files) {
        if (file.absoluteFilePath() == ownName)
            continue;
        plan.push_back({file.absoluteFilePath(), root.relativeFilePath(file.absoluteFilePath()), false, file.size()});
        bytes += file.size();
        if (tooMany())
            return false;
        if (bytes > limits.maxTotalBytes) {
            why = tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The folder holds more than %1 bytes.  "))
                      .arg(limits.maxTotalBytes);
            return false;
        }
    }
    return true;
}

// A file deflated in memory: a raw deflate stream (window 15, memory level 8, default level and
// strategy, as the streaming packer), its CRC-32 and size.
struct DeflatedEntry
{
    QByteArray packed;
    quint32 crc = 0;
    qint64 size = 0;
    bool ok = false;
};

void DeflateInMemory(const QString& path, DeflatedEntry& out)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return;
    out.size = data.size();
    out.crc = quint32(crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()),
                              size_t(data.size())));
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    out.packed.resize(qsizetype(deflateBound(&stream, uLong(data.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.packed.data());
    stream.avail_out = uInt(out.packed.size());
    const int result = deflate(&stream, Z_FINISH);
    out.packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    out.ok = result == Z_STREAM_END;
}

bool WriteRawEntry(QuaZip& zip, const PlannedEntry& planned, const DeflatedEntry& deflated)
{
    QuaZipFile entry(&zip);
    QuaZipNewInfo info(planned.name, planned.path);
    info.uncompressedSize = ulong(deflated.size);
    if (!entry.open(QIODevice::WriteOnly, info, nullptr, deflated.crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true,
                    -MAX_WBITS, 8, Z_DEFAULT_STRATEGY))
        return false;
    if (entry.write(deflated.packed.constData(), deflated.packed.size()) != deflated.packed.size()) {
        entry.close();
        return false;
    }
    entry.close();
    return entry.getZipError() == ZIP_OK;
}

// A folder's entry: its name ending with '/', stored.
bool WriteFolderEntry(QuaZip& zip, const PlannedEntry& planned)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(planned.name, planned.path), nullptr, 0, 0, -1, false,
                    -MAX_WBITS, 8, Z_DEFAULT_STRATEGY))
        return false;
    entry.close();
    return true;
}

// Limits no folder reaches: the plan of a direct CompressSubFolder.
const ZipExtractionLimits& NoLimits()
{
    static const ZipExtractionLimits limits = [] {
        ZipExtractionLimits none;
        none.maxEntries = std::numeric_limits<int>::max();
        none.maxTotalBytes = std::numeric_limits<qint64>::max();
        return none;
    }();
    return limits;
}

// The plan written in its order on the calling thread, every file streamed through the copy
// buffer.
bool WritePlanStreaming(QuaZip& zip, const std::vector<PlannedEntry>& plan)
{
    if (!IsWritableMode(zip))
        return false;
    ZipState& state = State();
    const auto folders = std::count_if(plan.begin(), plan.end(), [](const PlannedEntry& e) { return e.folder; });
    if (state.progress != nullptr) {
        state.progress->SetRange1(1, static_cast<int>(folders), 1);
        state.progress->SetRange2(1, static_cast<int>(qsizetype(plan.size()) - folders), 1);
    }
    int folderIndex = 0;
    int count = 0;
    for (const PlannedEntry& planned : plan) {
        const QString name = QFileInfo(planned.path).fileName();
        if (planned.folder) {
            ++folderIndex;
            if (state.progress != nullptr) {
                state.progress->SetProgress1("Adding folder: " + name, folderIndex);
                state.progress->ShowProgress();
            }
            if (!WriteFolderEntry(zip, planned))
                return false;
            continue;
        }
        ++count;
        if (state.status)
            state.status("Zipping " + name + " ...");
        if (state.progress != nullptr) {
            state.progress->SetProgress2("Zipping " + name, count);
            state.progress->ShowProgress();
        }
        QCoreApplication::processEvents();
        if (!CQLXZipUtils::CompressFile(zip, planned.path, planned.name))
            return false;
    }
    return true;
}

// The packing of CreateArchive with threads (see there): the plan written in its order.
bool WritePlanInBlocks(QuaZip& zip, const std::vector<PlannedEntry>& plan, int threads)
{
    if (!IsWritableMode(zip))
        return false;
    ZipState& state = State();
    if (state.progress != nullptr)
        state.progress->SetRange2(1, static_cast<int>(plan.size()), 1);

    // Workers deflate the small files in entry order, ahead of the one being written by as many
    // entries as the bytes of `threads` of the largest in-memory entries hold (at least `threads`
    // entries): a slow file that holds up the writing leaves the other workers busy with the
    // files after it.  The calling thread writes every entry in order (folders, large files
    // streamed, the deflated ones as they become ready) and keeps the status and progress.
    const std::size_t ahead = std::size_t(std::max(threads, 1));
    const qint64 budget = qint64(ahead) * kMemoryEntryBytes;
    // The file bytes of the entries taken and not yet written.
    qint64 pending = 0;
    std::vector<std::unique_ptr<DeflatedEntry>> ready(plan.size());
    std::mutex lock;
    std::condition_variable changed;
    std::size_t taken = 0;
    bool stopping = false;
    const auto deflating = [&] {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock<std::mutex> guard(lock);
                for (;;) {
                    while (taken < plan.size() && (plan[taken].folder || plan[taken].size > kMemoryEntryBytes))
                        ++taken;
                    if (stopping || taken >= plan.size())
                        return;
                    if (pending + plan[taken].size <= budget)
                        break;
                    changed.wait(guard);
                }
                index = taken++;
                pending += plan[index].size;
            }
            auto deflated = std::make_unique<DeflatedEntry>();
            DeflateInMemory(plan[index].path, *deflated);
            {
                const std::lock_guard<std::mutex> guard(lock);
                ready[index] = std::move(deflated);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(ahead);
    for (std::size_t t = 0; t < ahead; ++t) {
        workers.emplace_back([&deflating] {
            const bool installed = CCrashReporting::InstallCrashHandlerInThread();
            deflating();
            if (installed)
                CCrashReporting::UninstallCrashHandlerFromThread();
        });
    }
    bool ok = true;
    int count = 0;
    for (std::size_t i = 0; ok && i < plan.size(); ++i) {
        const PlannedEntry& planned = plan[i];
        if (planned.folder) {
            ok = WriteFolderEntry(zip, planned);
        } else {
            ++count;
            if (state.status)
                state.status("Zipping " + QFileInfo(planned.path).fileName() + " ...");
            if (state.progress != nullptr) {
                state.progress->SetProgress2("Zipping " + QFileInfo(planned.path).fileName(), count);
                state.progress->ShowProgress();
            }
            QCoreApplication::processEvents();
            if (planned.size > kMemoryEntryBytes) {
                ok = CQLXZipUtils::CompressFile(zip, planned.path, planned.name);
            } else {
                std::unique_ptr<DeflatedEntry> deflated;
                {
                    std::unique_lock<std::mutex> guard(lock);
                    changed.wait(guard, [&] { return ready[i] != nullptr; });
                    deflated = std::move(ready[i]);
                }
                ok = deflated->ok && WriteRawEntry(zip, planned, *deflated);
            }
        }
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (!planned.folder && planned.size <= kMemoryEntryBytes && i < taken)
                pending -= planned.size;
            stopping = !ok;
        }
        changed.notify_all();
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    return ok;
}

}  // namespace

QString CQLXZipUtils::DescribeLastWriteFailure(const QString& shownPath)
{
    const ZipState& state = State();
    if (state.writeError == QFileDevice::NoError)
        return QString();
    return zv::DescribeWriteFailure(shownPath, state.writeError, state.writeErrorText);
}

QString CQLXZipUtils::LastPlanRefusal() { return State().planFailure; }

bool CQLXZipUtils::CreateArchive(const QString& source, QString& archivePath, bool recursive, const StatusLine& status,
                                 bool showProgress)
{
    return CreateArchive(source, archivePath, recursive, nullptr, status, showProgress);
}

bool CQLXZipUtils::CreateArchive(const QString& source, QString& archivePath, bool recursive, QString* errorMessage,
                                 const StatusLine& status, bool showProgress, int threads,
                                 const ZipExtractionLimits& limits)
{
    if (archivePath.isEmpty()) {
        QDir parent(source);
        parent.cdUp();
        archivePath = parent.absolutePath() + '/' + QDir(source).dirName() + ".zip";
    }
    if (QFileInfo(archivePath).suffix().isEmpty())
        archivePath += ".zip";

    if (QFileInfo::exists(archivePath) && !QFile::remove(archivePath)) {
        SetError(errorMessage, tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "Could not overwrite existing archive: %1.  "))
                                   .arg(archivePath));
        return false;
    }

    ZipState& state = State();
    state.status = status;
    if (status)
        status("Creating archive ...");
    bool ownProgress = false;
    if (showProgress && state.progress == nullptr) {
        state.progress = CArchiveProgress::Create();
        if (state.progress != nullptr)
            state.progress->SetTitle("Creating archive " + QFileInfo(archivePath).fileName() + "...");
        ownProgress = true;
    }

    state.buffer.assign(static_cast<size_t>(kCopyBufferSize), 0);
    const bool ok = CompressFolder(archivePath, source, recursive, {}, threads, limits);
    std::vector<char>().swap(state.buffer);
    if (ownProgress)
        state.progress.reset();
    state.status = nullptr;

    if (ok) {
        SetError(errorMessage, QString());
        if (status)
            status("Archiving complete.");
    } else {
        SetError(errorMessage,
                 tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "Unable to create the zip archive %1.  ")).arg(archivePath)
                     + state.planFailure + DescribeLastWriteFailure(archivePath));
        if (status)
            status("Archiving error.");
    }
    return ok;
}

bool CQLXZipUtils::CompressFolder(const QString& archivePath, const QString& folder, bool recursive,
                                  QDir::Filters filters, int threads, const ZipExtractionLimits& limits)
{
    ZipState& state = State();
    state.writeError = QFileDevice::NoError;
    state.writeErrorText.clear();
    state.planFailure.clear();
    if (!QDir(folder).exists())
        return false;
    // The whole folder is planned, within the limits, before the archive's file is made.
    std::vector<PlannedEntry> plan;
    qint64 bytes = 0;
    if (!PlanFolder(QDir(folder), folder, recursive, filters, QFileInfo(archivePath).absoluteFilePath(), limits, plan,
                    bytes, state.planFailure))
        return false;
    QDir().mkpath(QFileInfo(archivePath).absolutePath());
    // The archive's file is this function's own, so that its error outlives the zip's close (a
    // full disk often refuses only the last buffered bytes, which the close writes).
    QFile file(archivePath);
    bool ok = false;
    {
        QuaZip zip(&file);
        zip.setUtf8Enabled(true);
        const bool packed = zip.open(QuaZip::mdCreate)
                            && (threads > 0 ? WritePlanInBlocks(zip, plan, threads) : WritePlanStreaming(zip, plan));
        if (zip.isOpen())
            zip.close();
        ok = packed && zip.getZipError() == ZIP_OK;
    }
    if (file.isOpen())
        file.close();
    if (ok && file.error() == QFileDevice::NoError) {
        state.writeError = QFileDevice::NoError;
        state.writeErrorText.clear();
        return true;
    }
    if (file.error() != QFileDevice::NoError) {
        state.writeError = file.error();
        state.writeErrorText = file.errorString();
    } else if (!QFileInfo::exists(archivePath)) {
        // An archive that could not even be opened names its cause through a file of its own.
        QFile probe(archivePath);
        if (!probe.open(QIODevice::WriteOnly)) {
            state.writeError = probe.error();
            state.writeErrorText = probe.errorString();
        }
    }
    QFile::remove(archivePath);
    return false;
}

bool CQLXZipUtils::CompressSubFolder(QuaZip& zip, const QString& folder, const QString& root, bool recursive,
                                     QDir::Filters filters)
{
    if (!IsWritableMode(zip) || !QDir(folder).exists())
        return false;
    std::vector<PlannedEntry> plan;
    qint64 bytes = 0;
    QString why;
    PlanFolder(QDir(root), folder, recursive, filters, QFileInfo(zip.getZipName()).absoluteFilePath(), NoLimits(),
               plan, bytes, why);
    return WritePlanStreaming(zip, plan);
}

bool CQLXZipUtils::CompressFile(QuaZip& zip, const QString& filePath, const QString& entryName)
{
    if (!IsWritableMode(zip))
        return false;
    QFile input(filePath);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(entryName, filePath), nullptr, 0, Z_DEFLATED,
                    Z_DEFAULT_COMPRESSION, false, -15, 8, Z_DEFAULT_STRATEGY))
        return false;

    // A direct call (not through CreateArchive) has no shared buffer: it gets one of its own.
    std::vector<char> localBuffer;
    std::vector<char>* buffer = &State().buffer;
    if (buffer->empty()) {
        localBuffer.assign(static_cast<size_t>(kCopyBufferSize), 0);
        buffer = &localBuffer;
    }
    while (!input.atEnd()) {
        const qint64 read = input.read(buffer->data(), static_cast<qint64>(buffer->size()));
        if (read < 1 || entry.write(buffer->data(), read) != read) {
            entry.close();
            return false;
        }
    }
    if (entry.getZipError() != ZIP_OK)
        return false;
    entry.close();
    if (entry.getZipError() != ZIP_OK)
        return false;
    input.close();
    return true;
}

QString CQLXZipUtils::SafeEntryTarget(const QString& destination, const QString& entryName)
{
    QString name = entryName;
    name.replace('\\', '/');
    if (name.isEmpty() || name.startsWith('/') || name.contains(QChar(0)))
        return {};
    if (name.size() >= 2 && name[1] == ':' && name[0].isLetter())
        return {};
    const QString cleanName = QDir::cleanPath(name);
    if (cleanName == ".." || cleanName.startsWith("../") || cleanName == ".")
        return {};
    const QString base = QDir::cleanPath(destination);
    const QString target = QDir::cleanPath(base + '/' + cleanName);
    if (!target.startsWith(base + '/'))
        return {};
    return target;
}

bool CQLXZipUtils::ExtractArchive(const QString& archivePath, const QString& destination, QString* errorMessage,
                                  const ZipExtractionLimits& limits)
{
    if (!QFileInfo::exists(archivePath)) {
        SetError(errorMessage,
                 tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The source archive doesn't exist:  %1.  ")).arg(archivePath));
        return false;
    }
    QString target = destination;
    if (target.isEmpty()) {
        target = QFileInfo(archivePath).absolutePath() + '/' + CFileUtils::GetCompleteBaseName(archivePath);
        CFileUtils::CreateFolder(target);
    }
    if (!target.endsWith('/'))
        target += '/';
    if (!QDir(target).exists()) {
        SetError(errorMessage,
                 tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "Failed to extract %1:  does not exist.  ")).arg(target));
        return false;
    }
    const QString nothingExtracted =
        tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "Failed to extract files from %1.  ")).arg(archivePath);

    // The archive is read unbuffered: the unzipping seeks before nearly every small read, and a
    // buffered device would fill (and drop) a buffer of its own for each of them.
    QFile archive(archivePath);
    archive.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QuaZip zip(&archive);
    if (!archive.isOpen() || !zip.open(QuaZip::mdUnzip)) {
        // An archive without entries is nothing but its 22-byte end record, which the library
        // does not open: it is not damaged, it just holds nothing to extract.
        QFile file(archivePath);
        if (file.size() == 22 && file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x05\x06", 4)) {
            SetError(errorMessage, nothingExtracted);
            return false;
        }
        SetError(errorMessage,
                 nothingExtracted
                     + tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The file is damaged or is not a zip archive.  ")));
        return false;
    }

    // Every entry is checked before anything is written.
    struct Planned
    {
        QString entry;
        QString path;
        bool folder;
        quint64 size;
        quint32 crc;
    };
    std::vector<Planned> plan;
    quint64 totalBytes = 0;
    const auto refuse = [&](const QString& why) {
        SetError(errorMessage, nothingExtracted + why);
        return false;
    };
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (qsizetype(plan.size()) >= limits.maxEntries)
            return refuse(tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The archive holds more than %1 entries.  "))
                              .arg(limits.maxEntries));
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            SetError(errorMessage,
                     nothingExtracted
                         + tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The file is damaged or is not a zip archive.  ")));
            return false;
        }
        // A link entry is refused whatever system the archive names as its maker.
        if (info.isSymbolicLink() || ((info.externalAttr >> 16) & 0170000u) == 0120000u) {
            SetError(errorMessage,
                     nothingExtracted
                         + tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The entry %1 is a symbolic link and was refused.  "))
                               .arg(info.name));
            return false;
        }
        const QString path = SafeEntryTarget(target, info.name);
        if (path.isEmpty()) {
            SetError(errorMessage,
                     nothingExtracted
                         + tr(QT_TRANSLATE_NOOP("CQLXZipUtils",
                                                "The entry %1 lies outside the destination folder and was refused.  "))
                               .arg(info.name));
            return false;
        }
        const bool folder = info.name.endsWith('/') || info.name.endsWith('\\');
        const quint64 size = folder ? 0 : info.uncompressedSize;
        totalBytes += std::min<quint64>(size, quint64(std::numeric_limits<qint64>::max()));
        if (totalBytes > quint64(std::max<qint64>(limits.maxTotalBytes, 0)))
            return refuse(tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The archive would unpack to more than %1 bytes.  "))
                              .arg(limits.maxTotalBytes));
        if (size >= quint64(limits.ratioFloorBytes)
            && double(size) > limits.maxRatio * double(std::max<quint64>(info.compressedSize, 1)))
            return refuse(tr(QT_TRANSLATE_NOOP("CQLXZipUtils",
                                               "The entry %1 unpacks to more than %2 times its packed size.  "))
                              .arg(info.name)
                              .arg(limits.maxRatio));
        plan.push_back({info.name, path, folder, size, info.crc});
    }
    if (zip.getZipError() != UNZ_OK && zip.getZipError() != UNZ_END_OF_LIST_OF_FILE) {
        SetError(errorMessage,
                 nothingExtracted
                     + tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The file is damaged or is not a zip archive.  ")));
        return false;
    }

    ExtractionUndo undo;
    std::vector<char> buffer(static_cast<size_t>(kExtractBufferSize));
    int extracted = 0;
    auto fail = [&](const QString& entry) {
        undo.Undo();
        SetError(errorMessage,
                 nothingExtracted
                     + tr(QT_TRANSLATE_NOOP("CQLXZipUtils", "The entry %1 is damaged or could not be written.  "))
                           .arg(entry));
        return false;
    };
    auto damaged = [&](const QString& entry) {
        undo.Undo();
        SetError(errorMessage,
                 nothingExtracted
                     + tr(QT_TRANSLATE_NOOP("CQLXZipUtils",
                                            "The entry %1 is damaged: its size or checksum is not the one recorded.  "))
                           .arg(entry));
        return false;
    };
    // The second pass walks the entries in the same order as the check.
    size_t index = 0;
    for (bool more = zip.goToFirstFile(); more && index < plan.size(); more = zip.goToNextFile(), ++index) {
        const Planned& item = plan[index];
        if (item.folder) {
            if (!undo.MakeFolder(item.path))
                return fail(item.entry);
            ++extracted;
            continue;
        }
        if (!undo.MakeFolder(QFileInfo(item.path).absolutePath()) || QFileInfo(item.path).isDir())
            return fail(item.entry);
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly))
            return fail(item.entry);
        QFile output(item.path);
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(item.entry);
        undo.files.append(item.path);
        // The bytes are counted and summed as they come: a stream that ends early (a damaged
        // deflate stream can look complete) or runs on past the size the directory claims, or
        // whose CRC-32 differs, is a damaged entry however the library's own check went.
        bool ok = true;
        bool intact = true;
        quint64 written = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        for (;;) {
            const qint64 read = entry.read(buffer.data(), static_cast<qint64>(buffer.size()));
            if (read < 0) {
                intact = false;
                break;
            }
            if (read == 0)
                break;
            written += quint64(read);
            if (written > item.size) {
                intact = false;
                break;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), uInt(read));
            if (output.write(buffer.data(), read) != read) {
                ok = false;
                break;
            }
        }
        entry.close();
        if (entry.getZipError() != UNZ_OK)
            intact = false;
        if (ok && intact && (written != item.size || quint32(crc) != item.crc))
            intact = false;
        if (!output.flush())
            ok = false;
        output.close();
        if (!intact)
            return damaged(item.entry);
        if (!ok)
            return fail(item.entry);
        ++extracted;
    }
    if (index != plan.size())
        return fail(plan[index].entry);
    zip.close();

    if (extracted == 0) {
        SetError(errorMessage, nothingExtracted);
        return false;
    }
    SetError(errorMessage, QString());
    return true;
}
