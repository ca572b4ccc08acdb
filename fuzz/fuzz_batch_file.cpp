// Fuzz target: the bytes as a batch file (".zbv"), opened by the batch-system document of a fresh
// tree built as the application builds it: the document with its column template, its file list
// and its level tabs under a root with the command processor and the information.  A damaged or
// crafted batch file must fail as a failed open does; one that opens must save again into a file
// that a fresh document opens.  The seeds are batch files the document itself saved: an empty
// batch and one with files on two levels, a status, results and custom level scripts.
// fuzz_batch_file_reader reads the same files below the tree, many times faster.
#include "FuzzSupport.h"

#include "BatchFuzzTree.h"

#include <QtCore/QFile>

namespace {

using zvfuzz::BatchFuzzTree;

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
    const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.zbv"), zvfuzz::InputBytes(data, size));
    const QString again = zvfuzz::TempFolder() + QStringLiteral("again.zbv");
    {
        BatchFuzzTree tree;
        if (!tree.document->Open(path, false, false))
            return 0;
        QFile::remove(again);
        if (!tree.document->Save(again, false, true, false))
            zvfuzz::Finding("an opened batch cannot be saved again");
    }
    BatchFuzzTree tree;
    if (!tree.document->Open(again, false, false))
        zvfuzz::Finding("a batch saved from an opened one does not open");
    return 0;
}
