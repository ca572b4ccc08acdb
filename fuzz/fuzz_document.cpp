// Fuzz target: the bytes as a ".zv" model document, opened through the document's own open road
// (the OpenDocument command without the dialog) into a fresh application tree.  A damaged or
// crafted document must fail as a failed open does: the model is left empty (no cell type, no
// event of the half-read file), and a good one opens.  The seeds are documents the road itself
// saved: an empty model and one with a cell type, a profile and events.  fuzz_document_reader
// reads the same documents below the application, many times faster.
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

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zvfuzz::InputScope input;
    const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.zv"), zvfuzz::InputBytes(data, size));
    DocumentTree tree;
    const CDataTransfer opened = tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"});
    const QVariant* result = DocumentTree::Result(opened);
    if (result && result->toBool())
        return 0;
    // A failed open leaves no half model.
    if (tree.document->GetListModeBuffer() && tree.document->GetListModeBuffer()->GetUsedRows() != 0)
        zvfuzz::Finding("a failed open kept events of the file");
    QList<CZV_CellType*> cellTypes;
    if (CZV_AllCellTypes* list = tree.document->GetAllCellTypes())
        list->CollectCellTypes(cellTypes);
    for (const CZV_CellType* cellType : cellTypes)
        if (cellType->GetName() == QStringLiteral("Blasts"))
            zvfuzz::Finding("a failed open kept a cell type of the file");
    return 0;
}
