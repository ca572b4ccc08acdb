// Fuzz target: the bytes as a batch file (".zbv"), opened by the batch-system document of a tree
// built as the application builds it, once for the run: the document with its column template,
// its file list and its level tabs under a root with the command processor and the information.
// A damaged or crafted batch file must fail as a failed open does; one that opens must save again
// into a file that opens again once the batch is cleared.  After each input the batch is cleared
// as Clear Batch clears it, and the tree must be as it was before the first input.  The seeds are
// batch files the document itself saved: an empty batch and one with files on two levels, a
// status, results and custom level scripts.  fuzz_batch_file_reader reads the same files below
// the tree, many times faster.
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

// The tree, made once for the run, with the batch cleared, and what it holds then.
struct Session
{
    Session()
    {
        tree.ClearBatch();
        zvfuzz::KeepTopLevelWidgets();
        start = Census();
    }

    zvfuzz::TreeCensus Census() const
    {
        return zvfuzz::TreeCensus::Take(tree.root.get(), {}, [this](zvfuzz::TreeCensus& census) {
            census.Add("children of the root", tree.root->GetChildCount());
            census.Add("children of the document", tree.document->GetChildCount());
            census.Add("batch files", tree.list->GetChildCount());
            census.Add("columns", tree.columns->GetChildCount());
            census.Add("levels", tree.levels->GetLevelCount());
            census.Add("information sections", tree.root->information->GetChildCount());
        });
    }

    BatchFuzzTree tree;
    zvfuzz::TreeCensus start;
};

Session& TheSession()
{
    static Session* session = new Session;
    return *session;
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& session = TheSession();
    {
        const zvfuzz::InputScope input;
        BatchFuzzTree& tree = session.tree;
        const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.zbv"), zvfuzz::InputBytes(data, size));
        const QString again = zvfuzz::TempFolder() + QStringLiteral("again.zbv");
        if (tree.document->Open(path, false, false)) {
            QFile::remove(again);
            if (!tree.document->Save(again, false, true, false))
                zvfuzz::Finding("an opened batch cannot be saved again");
            tree.ClearBatch();
            if (!tree.document->Open(again, false, false))
                zvfuzz::Finding("a batch saved from an opened one does not open");
        }
        tree.ClearBatch();
    }
    session.start.ExpectSame(session.Census(), "the cleared batch left the tree other than it was:");
    return 0;
}
