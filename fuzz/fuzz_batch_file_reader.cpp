// Fuzz target: the bytes as a batch file (".zbv"), decoded below the batch tree: the archive's
// header and the batch document's class definition are read and checked as the document's open
// reads them, and the body is read into a detached batch document under a small test root, so
// the column template, the file list with its items, statuses and results, and the levels with
// their scripts are made from the stream and read and check their own values, without the
// command processor, the information and the rest of the tree that fuzz_batch_file builds twice
// for each input.  A damaged or crafted batch file must end in the archive's numbered error; one
// that reads must be written again by what it made and that stream read again.  The seeds are
// the batch files fuzz_batch_file starts from.
#include "FuzzSupport.h"

#include "StateModel/Batch/ZV_BatchSystem.h"

namespace {

void WriteSeeds(const QString& folder)
{
    zvfuzz::WriteSeed(folder, QStringLiteral("empty.zbv"), zvfuzz::SavedBatch(false));
    zvfuzz::WriteSeed(folder, QStringLiteral("files.zbv"), zvfuzz::SavedBatch(true));
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zvfuzz::InputScope input;
    zvfuzz::ReadWriteRead(zvfuzz::InputBytes(data, size), CZV_BatchSystem::s_classId, [] {
        auto* document = new CZV_BatchSystem(QStringLiteral("Batch System"), QString());
        document->SetRememberActive(false);
        return document;
    });
    return 0;
}
