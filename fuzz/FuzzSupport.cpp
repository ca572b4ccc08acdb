#include "FuzzSupport.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "SmartSystem/ArchiveRun.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define ZORVANE_FUZZ_ASAN 1
#endif
#endif

// Older kernel headers lack the rights of later Landlock versions.
#ifndef LANDLOCK_ACCESS_FS_REFER
#define LANDLOCK_ACCESS_FS_REFER (1ULL << 13)
#endif
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace zvfuzz {
namespace {

// Made once and never deleted: the process ends through exit() from libFuzzer, and taking the
// application down from a static destructor would run after parts of Qt are gone.  The temporary
// folder is removed by an exit handler instead.
struct Process
{
    QTemporaryDir* temp = nullptr;
    QApplication* app = nullptr;
    CScriptedPromptGuard* prompts = nullptr;
    // The top-level widgets that existed before the first input; every other one belongs to the
    // input that made it.
    QList<QPointer<QWidget>> lasting;
};

Process& State()
{
    static Process process;
    return process;
}

// Where the temporary folder goes: the memory file system where there is one.  Every input is
// written to a file there, and on a disk file system rewriting a file written a moment before
// waits for the disk (milliseconds, more than most inputs take to run).
QString TempParent()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable())
        return memory.absoluteFilePath();
    return QDir::tempPath();
}

// The rights that change the file system; reading stays open everywhere.
constexpr __u64 kWriteRights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR
                               | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR
                               | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG
                               | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO
                               | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;

bool AllowBelow(int ruleset, const QString& folder, __u64 rights)
{
    const int fd = open(QFile::encodeName(folder).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = fd;
    const long result = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(fd);
    return result == 0;
}

// Lets this process change files only below the folders given; false when the kernel cannot.
bool FenceWrites(const QStringList& folders)
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return false;
    __u64 rights = kWriteRights;
    if (abi >= 2)
        rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = rights;
    const int ruleset = int(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0)
        return false;
    bool ok = true;
    for (const QString& folder : folders)
        ok = AllowBelow(ruleset, folder, rights) && ok;
    // The exit handler removes the temporary folder itself, which is a change of its parent.  Only
    // an empty folder can be removed, so this right touches nothing else there.
    AllowBelow(ruleset, TempParent(), LANDLOCK_ACCESS_FS_REMOVE_DIR);
    // Writing to the null device and the terminal is no change of the file system.
    for (const char* device : {"/dev/null", "/dev/tty"})
        AllowBelow(ruleset, QString::fromLatin1(device), LANDLOCK_ACCESS_FS_WRITE_FILE);
    ok = ok && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
         && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return ok;
}

// libFuzzer's -merge, -fork, -jobs and -minimize_crash make this process a driver: it runs no
// input itself but starts child processes of the same target with those flags removed (or, for a
// merge, with -merge_inner added), and each child fences its own writes.  A fence set here would
// pass on to every child, which could then not make its own temporary folder.
bool DrivesChildProcesses(int argc, char** argv)
{
    bool merge = false;
    bool inner = false;
    bool other = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const auto isSet = [&argument](const char* flag) {
            const QByteArray prefix = QByteArray(flag) + '=';
            return argument.startsWith(prefix) && argument.mid(prefix.size()).toInt() != 0;
        };
        merge = merge || isSet("-merge") || isSet("-set_cover_merge");
        inner = inner || isSet("-merge_inner");
        other = other || isSet("-fork") || isSet("-jobs") || isSet("-minimize_crash");
    }
    return (merge && !inner) || other;
}

}  // namespace

void Initialize(int* argc, char*** argv, const SeedWriter& writeSeeds)
{
    Process& process = State();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing the target does may reach the real user's settings and documents.
    process.temp = new QTemporaryDir(TempParent() + QStringLiteral("/zorvane-fuzz-XXXXXX"));
    if (!process.temp->isValid()) {
        std::fprintf(stderr, "zorvane fuzz: no temporary folder\n");
        std::exit(1);
    }
    const QString home = process.temp->path() + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(process.temp->path()));
    // Temporary files of the program go into the same folder.
    const QString tmp = process.temp->path() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    qputenv("TMPDIR", QFile::encodeName(tmp));
    qunsetenv("XDG_DOCUMENTS_DIR");
    qunsetenv("XDG_DESKTOP_DIR");
    QStandardPaths::setTestModeEnabled(true);
    process.temp->setAutoRemove(false);
    std::atexit([] { QDir(State().temp->path()).removeRecursively(); });
    process.app = new QApplication(*argc, *argv);

    for (int i = 1; i < *argc; ++i) {
        const QString argument = QString::fromLocal8Bit((*argv)[i]);
        if (argument.startsWith(QStringLiteral("--write-seeds="))) {
            const QString folder = argument.mid(int(qstrlen("--write-seeds=")));
            QDir().mkpath(folder);
            writeSeeds(folder);
            std::exit(0);
        }
    }

    QStringList writable{process.temp->path()};
    for (const QString& folder : qEnvironmentVariable("ZORVANE_FUZZ_WRITABLE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        writable.append(folder);
    if (DrivesChildProcesses(*argc, *argv)) {
        // The driver keeps its own files below its temporary folder (a merge's control file, each
        // fork job's corpus and the features it found), which its children write: they may.
        qputenv("ZORVANE_FUZZ_WRITABLE", QFile::encodeName(writable.join(QLatin1Char(':'))));
        std::fprintf(stderr, "zorvane fuzz: this process only starts child processes; each of them fences its own writes\n");
    } else if (!FenceWrites(writable)) {
        std::fprintf(stderr, "zorvane fuzz: the kernel offers no Landlock; writes are not fenced\n");
        if (qEnvironmentVariableIntValue("ZORVANE_FUZZ_REQUIRE_FENCE") != 0)
            std::exit(1);
    }
    process.prompts = new CScriptedPromptGuard();
    for (QWidget* widget : QApplication::topLevelWidgets())
        process.lasting.append(widget);
}

QString TempFolder()
{
    return State().temp->path() + QLatin1Char('/');
}

QString WriteTempFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TempFolder() + name;
    // A new file rather than the old one cut to nothing, which a disk file system would first
    // write out.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "zorvane fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

void WriteSeed(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "zorvane fuzz: cannot write the seed %s\n", qPrintable(file.fileName()));
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FreshFolder(const QString& name)
{
    const QString folder = TempFolder() + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QStringList FolderTree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

void Finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

bool ReadObjectStream(QByteArray& bytes, CDumbObject* object, qint32 classId, QString& failure)
{
    bool emptyFile = false;
    return zv::RunArchive(
        [&] {
            CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kLoading, &bytes);
            archive->SerializeClassDefinition(nullptr);
            if (classId != 0 && archive->GetClassId() != classId)
                throw CSerializeError::Set(CSerializeError::kBadFileFormat);
            object->Serialize(*archive);
            archive->EndClassDefinition();
            CArchive::EndArchive();
        },
        failure, emptyFile);
}

bool WriteObjectStream(CDumbObject* object, QByteArray& bytes, QString& failure)
{
    bool emptyFile = false;
    return zv::RunArchive(
        [&] {
            CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
            archive->SerializeClassDefinition(object);
            object->Serialize(*archive);
            archive->EndClassDefinition();
            CArchive::EndArchive();
        },
        failure, emptyFile);
}

namespace {

// The stand-in as a child of the root; null (and gone) when the root refuses it.
CDumbObject* Adopt(treetest::CTestRoot& root, CDumbObject* standIn)
{
    if (standIn && !root.AddChild(standIn)) {
        if (IsLiveObject(standIn) && !standIn->GetParent())
            delete standIn;
        return nullptr;
    }
    return standIn;
}

}  // namespace

void ReadWriteRead(QByteArray bytes, qint32 classId, const StandInMaker& make,
                   const std::function<void(CDumbObject*)>& look)
{
    QByteArray written;
    QString failure;
    qint32 writtenClass = 0;
    {
        QuietRoot root;
        CDumbObject* standIn = Adopt(root, make());
        if (!standIn || !ReadObjectStream(bytes, standIn, classId, failure))
            return;
        if (look)
            look(standIn);
        if (!WriteObjectStream(standIn, written, failure))
            Finding("a stream that was read cannot be written again:", failure);
        writtenClass = standIn->GetClassID();
    }
    QuietRoot root;
    CDumbObject* standIn = Adopt(root, make());
    if (!standIn)
        Finding("the test root refused a stand-in it took before");
    if (!ReadObjectStream(written, standIn, writtenClass, failure))
        Finding("what a read stream wrote does not read again:", failure);
    if (look)
        look(standIn);
}

bool QuietRoot::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == OBJECT_ADDED || id == OBJECT_REMOVED)
        return true;
    return treetest::CTestRoot::ProcessMessage(sender, id, parameter, packet);
}

void ForgetTestRecords(treetest::CTestRoot& root)
{
    root.registrations.clear();
    root.registrationIds.clear();
    root.processor.delayed.clear();
}

void KeepTopLevelWidgets()
{
    QList<QPointer<QWidget>>& lasting = State().lasting;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!lasting.contains(widget))
            lasting.append(widget);
    }
}

namespace {

// Counts the objects below the object by class, those below a kept registry apart; answers the
// number of objects left out: those below the kept registries and the spare columns of the
// list-mode tables' groups (a group keeps the column objects of a larger layout it had, up to
// its reserve, so that a layout can grow again without a new block).
qsizetype CountClasses(const CDumbObject* object, const QList<const CDumbObject*>& kept,
                       QMap<QString, qsizetype>& classes, bool inKept = false)
{
    inKept = inKept || kept.contains(object);
    qsizetype leftOut = inKept ? 1 : 0;
    if (!inKept) {
        const CSmartObject* parent = object->GetParentObject();
        ++classes[object->GetClassName() + QStringLiteral(" in \"%1\"").arg(parent ? parent->GetName() : QString())];
    }
    if (const auto* tree = dynamic_cast<const CSmartObject*>(object)) {
        const auto* group = dynamic_cast<const CRCGroup*>(object);
        const QList<CDumbObject*>& children = tree->GetChildren();
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (group && i >= group->GetRequestedColumns())
                ++leftOut;
            else
                leftOut += CountClasses(children[i], kept, classes, inKept);
        }
    }
    return leftOut;
}

}  // namespace

TreeCensus TreeCensus::Take(const CDumbObject* root, const QList<const CDumbObject*>& kept,
                            const std::function<void(TreeCensus&)>& counts)
{
    TreeCensus census;
    const qsizetype leftOut = root ? CountClasses(root, kept, census.m_classes) : 0;
    census.Add("live objects outside the kept registries", CActionManager::InstanceCount() - leftOut);
    census.Add("top-level widgets", QApplication::topLevelWidgets().size());
    if (counts)
        counts(census);
    return census;
}

void TreeCensus::Add(const char* what, qsizetype count)
{
    m_counts.append({what, count});
}

void TreeCensus::ExpectSame(const TreeCensus& now, const char* after) const
{
    QString differences;
    for (qsizetype i = 0; i < m_counts.size(); ++i) {
        const qsizetype was = m_counts[i].second;
        const qsizetype is = i < now.m_counts.size() ? now.m_counts[i].second : -1;
        if (was != is)
            differences += QStringLiteral("\n  %1: %2 after set-up, %3 now").arg(QString::fromLatin1(m_counts[i].first)).arg(was).arg(is);
    }
    if (differences.isEmpty())
        return;
    QMap<QString, qsizetype> classes = m_classes;
    for (auto it = now.m_classes.cbegin(); it != now.m_classes.cend(); ++it)
        classes[it.key()] -= it.value();
    for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
        if (it.value() != 0)
            differences += QStringLiteral("\n  objects of class %1: %2 after set-up, %3 now")
                               .arg(it.key()).arg(m_classes.value(it.key())).arg(now.m_classes.value(it.key()));
    }
    Finding(after, differences);
}

CScriptedPromptService& Prompts()
{
    return State().prompts->Service();
}

void BeginInput()
{
#if defined(ZORVANE_FUZZ_ASAN)
    // AddressSanitizer gives a function's locals a frame of its fake stack (to find a use of a
    // frame after its return) and frees it when the function returns; a frame an exception
    // unwinds past stays in use until an exception is thrown from above it.  A damaged input
    // ends in an exception from deep in its reader, and the next one throws from about as deep,
    // so those frames were never freed: the fake stack filled, and every call then searched all
    // of it for a free frame.  Announced here, at the top of an input, as a throw announces
    // itself, the next call frees every frame below it.  The sweep looks at every frame of the
    // fake stack, which costs a reader of a tenth of a millisecond an input a fifth of its rate:
    // once in 16 inputs, what the inputs between leave is a small part of the stack.
    static unsigned inputs = 0;
    if (inputs++ % 16 == 0)
        __asan_handle_no_return();
#endif
    Prompts().ClearPrompts();
    Prompts().ClearAnswers();
    ResetUserAbort();
}

void EndInput()
{
    const QList<QPointer<QWidget>>& lasting = State().lasting;
    // Deleting a window may post further deletions (an editor's panels, a timer's owner), and a
    // deferred deletion may leave a window; a few rounds reach the end.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QPointer<QWidget>> left;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!lasting.contains(widget))
                left.append(widget);
        }
        if (left.isEmpty())
            break;
        // Guarded: deleting one window deletes the windows it owns.
        for (const QPointer<QWidget>& widget : left)
            delete widget.data();
    }
    Prompts().ClearPrompts();
    ResetUserAbort();
}

}  // namespace zvfuzz
