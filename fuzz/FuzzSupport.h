#pragma once
// What every fuzz target shares: the process set-up, a temporary folder for the files a target
// writes, the seeds a target writes itself, and a fence that keeps every write inside the
// folders the run may write.
//
// A target defines LLVMFuzzerInitialize to call zvfuzz::Initialize with its seed writer, and
// LLVMFuzzerTestOneInput.  Run with "--write-seeds=FOLDER", a target writes its seeds there (a
// valid input of each kind it reads, built in code) and ends.  Otherwise the process gets a
// QApplication on the offscreen platform, a home and settings folders of its own, a scripted
// prompt service that answers every question with its default (Cancel, Escape, rejected), and,
// where the kernel offers Landlock, a fence: files may be created, written, renamed or removed
// only below the temporary folder and the folders named in ZORVANE_FUZZ_WRITABLE (separated by
// ':'; the fuzz script names its corpus and crash folders).  A run without the fence says so;
// ZORVANE_FUZZ_REQUIRE_FENCE=1 makes it stop instead.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "SmartSystem/SmartObjectTestSupport.h"

class CScriptedPromptService;
class CDumbObject;

namespace zvfuzz {

using SeedWriter = std::function<void(const QString& folder)>;

void Initialize(int* argc, char*** argv, const SeedWriter& writeSeeds);

// The input's bytes from the offset on (the bytes before it choose the road of a target).
inline QByteArray InputBytes(const uint8_t* data, size_t size, size_t offset = 0)
{
    return offset < size ? QByteArray(reinterpret_cast<const char*>(data + offset), qsizetype(size - offset))
                         : QByteArray();
}

// The target's temporary folder (in memory when /dev/shm is there; exists for the whole run),
// with a trailing '/'.
QString TempFolder();
// Writes the bytes to the file of that name in the temporary folder and answers its path.
QString WriteTempFile(const QString& name, const QByteArray& bytes);
// Writes one seed file into the folder.
void WriteSeed(const QString& folder, const QString& name, const QByteArray& bytes);
// The whole file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
// A fresh, empty folder of that name in the temporary folder (what an earlier input left there is
// removed first); its path, without a trailing '/'.
QString FreshFolder(const QString& name);
// Every file and folder below root, hidden and system entries too, relative to it and sorted.
QStringList FolderTree(const QString& root);
// Ends the run with a finding: what went wrong and the detail on the error output, then abort,
// which libFuzzer keeps as a crash with its input.
[[noreturn]] void Finding(const char* what, const QString& detail = QString());
// The prompt service in use; its record of prompts is cleared before each input.
CScriptedPromptService& Prompts();
// Clears what the previous input left in the process-wide state the targets share.
void BeginInput();
// Ends an input as an event loop and a user would: the deletions the input deferred run, and
// every top-level widget it left (listing windows, timed messages, editors of objects that are
// gone) is deleted, so that no input leaves memory or windows to the next.
void EndInput();

// The top-level widgets that exist now (those of a tree a target keeps for the whole run) belong
// to no input: EndInput leaves them.
void KeepTopLevelWidgets();

// What a tree a whole-road target builds once holds, counted after its set-up and again after
// each input has been opened and closed again: the live scriptable objects, the top-level widgets
// and the counts the target adds (children, pages, entries of a registry).  An input that leaves
// the tree other than it found it (a leak, a leftover of one file that the next would meet) is a
// finding, reported with every count that differs.
class TreeCensus
{
public:
    // The live objects and top-level widgets now, the objects of the tree below root by class
    // (named in a finding, to say what was left), and the target's counts.  The objects below
    // the registries named in `kept` are left out of both: what the application learns in a
    // session and keeps for it (the information units of the last file and of the analysis'
    // results, which the next file or analysis replaces and the batch's columns read; the
    // preference items of the classes met).  The spare columns of the list-mode tables' groups
    // are left out too: a group keeps them from a larger layout, within its reserve.
    static TreeCensus Take(const CDumbObject* root, const QList<const CDumbObject*>& kept,
                           const std::function<void(TreeCensus&)>& counts = {});
    void Add(const char* what, qsizetype count);
    // A finding when the census differs from this one, the first taken.
    void ExpectSame(const TreeCensus& now, const char* after) const;

private:
    QList<std::pair<const char*, qsizetype>> m_counts;
    QMap<QString, qsizetype> m_classes;
};

// BeginInput for its lifetime: declared first in LLVMFuzzerTestOneInput, it ends the input after
// every other local of the input is gone, whichever way the input returns.
class InputScope
{
public:
    InputScope() { BeginInput(); }
    ~InputScope() { EndInput(); }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

// The test root without its log of registrations: the tests read that log, an input only pays for
// it (a formatted text for every object added to or taken from the tree, thousands an input), and
// under a tree kept for the whole run it would grow without end.
class QuietRoot : public treetest::CTestRoot
{
public:
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
};

// Drops what a test root records (its log of registrations, the lines submitted to its
// processor), which a tree kept for the whole run would grow with every input.
void ForgetTestRecords(treetest::CTestRoot& root);

// --- Readers fuzzed below their tree ------------------------------------------------------------

// Reads an object stream into the object as an object's Open reads its file: the header, the top
// object's class definition and the body, every object of the body made from the stream.  A
// stream whose top object is not of the class (0: any class) is refused as the open refuses it.
// False, with the archive's message, when the stream is refused.
bool ReadObjectStream(QByteArray& bytes, CDumbObject* object, qint32 classId, QString& failure);
// Writes the object as a stream of its own class, as an object's Save writes its file.
bool WriteObjectStream(CDumbObject* object, QByteArray& bytes, QString& failure);
// Makes a stand-in the input is read into; ReadWriteRead puts it under a small test root.
using StandInMaker = std::function<CDumbObject*()>;
// The round of a reader below its tree: the bytes read into a stand-in (refused unless the top
// object is of the class), the stand-in that read them written again, and what it wrote read
// into a fresh stand-in; a stream that was read and does not write or read again is a finding.
// look, when given, sees every stand-in that read its stream, before it is taken down.
void ReadWriteRead(QByteArray bytes, qint32 classId, const StandInMaker& make,
                   const std::function<void(CDumbObject*)>& look = {});

// --- Seeds a whole-tree target and its twin below the tree share ---------------------------------

// A ".zv" model document the document road saved: an empty model, or one with a cell type, a
// profile and events.
QByteArray SavedDocument(bool withModel);
// A canvas page file the canvas exported: an empty page, or one with shapes (a region and its
// label among them) and a picture on a renamed page.
QByteArray ExportedPage(bool withObjects);
// A batch file the batch document saved: an empty batch, or one with files on two levels, a
// status, results and custom level scripts.
QByteArray SavedBatch(bool withFiles);
// A proxy model file (".pzv") the proxy-model manager saved from a model document.
QByteArray SavedProxyModel();

}  // namespace zvfuzz

// The libFuzzer start-up of a target whose seeds the given function writes.
#define ZORVANE_FUZZ_INITIALIZE(writeSeeds)                        \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) \
    {                                                            \
        zvfuzz::Initialize(argc, argv, writeSeeds);              \
        return 0;                                                \
    }
