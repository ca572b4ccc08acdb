// Fuzz target: the bytes as a canvas page file (".cpd"), decoded below the canvas: the archive's
// header and the page data's class definition are read and checked as the page import reads
// them, and the body is read into a detached page data under a small test root, so the page copy
// and every drag object of the file (shapes, texts, pictures with their pixels, graphs' frames) is
// made from the stream and reads and checks its own values, without the canvas, its pages, the
// configuration and the printer that fuzz_canvas_page builds for each input.  A damaged or crafted
// page file must end in the archive's numbered error; one that reads must be written again by
// what it made and that stream read again.  The seeds are the pages fuzz_canvas_page starts from.
#include "FuzzSupport.h"

#include "Graphics/Canvas/CPageData.h"

namespace {

void WriteSeeds(const QString& folder)
{
    zvfuzz::WriteSeed(folder, QStringLiteral("empty.cpd"), zvfuzz::ExportedPage(false));
    zvfuzz::WriteSeed(folder, QStringLiteral("objects.cpd"), zvfuzz::ExportedPage(true));
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zvfuzz::InputScope input;
    zvfuzz::ReadWriteRead(zvfuzz::InputBytes(data, size), CPageData::s_classId,
                          [] { return new CPageData(QStringLiteral("Page Import"), QString()); });
    return 0;
}
