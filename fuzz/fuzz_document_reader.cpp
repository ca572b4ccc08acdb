// Fuzz target: the bytes as a ".zv" model document, decoded below the application: the archive's
// header and the model's class definition are read and checked as the document's open reads
// them, and the model's body is read into a detached stand-in under a small test root, so every
// object the document holds (cell types, profiles, the list-mode table with its compressed rows,
// transforms, regions) is made from the stream and reads and checks its own values, without the
// engine, the file manager and the rest of the application that fuzz_document builds for each
// input.  A damaged or crafted document must end in the archive's numbered error; a document that
// reads must be written again by what it made and that stream read again.  The seeds are
// documents the document road itself saved, as fuzz_document's are.
#include "FuzzSupport.h"

#include "SmartSystem/CSmartObject.h"

namespace {

// The class the document's top object has: the open refuses a file of any other.
constexpr qint32 kModelClassId = zv::ClassIdOf("CZV_CellTypeMap");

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
    // The stand-in reads the model's body as the model's own objects read it; it writes its own
    // class, which the second read then expects.
    zvfuzz::ReadWriteRead(zvfuzz::InputBytes(data, size), kModelClassId,
                          [] { return new CSmartObject(QStringLiteral("CT_Map"), QString()); });
    return 0;
}
