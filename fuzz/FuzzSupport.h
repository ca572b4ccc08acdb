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
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class CScriptedPromptService;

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
// The prompt service in use; its record of prompts is cleared before each input.
CScriptedPromptService& Prompts();
// Clears what the previous input left in the process-wide state the targets share.
void BeginInput();
// Ends an input as an event loop and a user would: the deletions the input deferred run, and
// every top-level widget it left (listing windows, timed messages, editors of objects that are
// gone) is deleted, so that no input leaves memory or windows to the next.
void EndInput();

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

}  // namespace zvfuzz

// The libFuzzer start-up of a target whose seeds the given function writes.
#define ZORVANE_FUZZ_INITIALIZE(writeSeeds)                        \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) \
    {                                                            \
        zvfuzz::Initialize(argc, argv, writeSeeds);              \
        return 0;                                                \
    }
