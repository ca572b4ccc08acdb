// Fuzz target: the bytes as a ".zv" model document, opened through the document's own open road
// (the OpenDocument command without the dialog) into an application tree made once for the run,
// the model then emptied as a new document empties it.  A damaged or crafted document must fail
// as a failed open does: the model is left empty (no cell type, no event of the half-read file),
// and a good one opens; after either, the emptied model leaves the tree as it was before the
// first input.  The seeds are documents the road itself saved: an empty model and one with a cell
// type, a profile and events.  fuzz_document_reader reads the same documents below the
// application, many times faster.
#include "FuzzSupport.h"

#include <cstdlib>
#include <iostream>

// The test tree checks that a command it runs exists through the test framework, which a fuzz
// target does not link; here a missing command is a fault of the build and aborts.
#define EXPECT_NE(value, unwanted) \
    if ((value) != (unwanted)) {   \
    } else                         \
        (std::abort(), std::cerr)

#include "DocumentTestTree.h"

namespace {

using doctest::DocumentTree;

void WriteSeeds(const QString& folder)
{
    zvfuzz::WriteSeed(folder, QStringLiteral("empty.zv"), zvfuzz::SavedDocument(false));
    zvfuzz::WriteSeed(folder, QStringLiteral("model.zv"), zvfuzz::SavedDocument(true));
}

// The application tree, made once for the run as the application makes it once for a session,
// with the model emptied as a new document empties it, and what it holds then.
struct Session
{
    Session()
    {
        tree.Run("InitializeCellTypeMap");
        Settle();
        zvfuzz::KeepTopLevelWidgets();
        start = Census();
    }

    // What the commands queued is done, and what the test tree records of them is dropped: kept
    // for the whole run it would grow with every input.
    void Settle()
    {
        tree.processor->GetDelayedCommands()->RunDelayedCommandsNow();
        tree.processor->lines.clear();
        tree.prompts->ClearPrompts();
        tree.prompts->ClearAnswers();
    }

    zvfuzz::TreeCensus Census() const
    {
        return zvfuzz::TreeCensus::Take(tree.root.get(), {tree.information, tree.configuration, tree.document->GetInfoForModel()},
                                         [this](zvfuzz::TreeCensus& census) {
            QList<CZV_CellType*> cellTypes;
            if (CZV_AllCellTypes* list = tree.document->GetAllCellTypes())
                list->CollectCellTypes(cellTypes);
            census.Add("cell types", cellTypes.size());
            census.Add("children of the root", tree.root->GetChildCount());
            census.Add("children of the document", tree.document->GetChildCount());
            census.Add("entries of the model's parameter database", tree.database->GetChildCount());
            census.Add("entries of the global parameter database", tree.global->GetChildCount());
            census.Add("children of the file manager", tree.files->GetChildCount());
            census.Add("children of the list-mode engine", tree.engine->GetChildCount());
            CSmartListMode* buffer = tree.document->GetListModeBuffer();
            census.Add("events of the model's buffer", buffer ? buffer->GetUsedRows() : -1);
        });
    }

    DocumentTree tree;
    zvfuzz::TreeCensus start;
};

Session& TheSession()
{
    static Session* session = new Session;
    return *session;
}

// A failed open leaves no half model.
void ExpectEmptyModel(const DocumentTree& tree)
{
    if (tree.document->GetListModeBuffer() && tree.document->GetListModeBuffer()->GetUsedRows() != 0)
        zvfuzz::Finding("a failed open kept events of the file");
    QList<CZV_CellType*> cellTypes;
    if (CZV_AllCellTypes* list = tree.document->GetAllCellTypes())
        list->CollectCellTypes(cellTypes);
    for (const CZV_CellType* cellType : cellTypes)
        if (cellType->GetName() == QStringLiteral("Blasts"))
            zvfuzz::Finding("a failed open kept a cell type of the file");
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

// Each input is opened into the one application tree and the model is then emptied as a new
// document empties it, as a user opens one document after another; the tree must then hold what
// it held before the first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session& session = TheSession();
    {
        const zvfuzz::InputScope input;
        DocumentTree& tree = session.tree;
        const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.zv"), zvfuzz::InputBytes(data, size));
        const CDataTransfer opened = tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"});
        const QVariant* result = DocumentTree::Result(opened);
        if (!result || !result->toBool())
            ExpectEmptyModel(tree);
        tree.Run("InitializeCellTypeMap");
        session.Settle();
    }
    session.start.ExpectSame(session.Census(), "the emptied model left the application tree other than it was:");
    return 0;
}
