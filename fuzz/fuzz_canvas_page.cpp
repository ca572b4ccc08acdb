// Fuzz target: the bytes as a canvas page file (".cpd"), imported through the canvas's own page
// import (the file dialog answered with the input's path) into a fresh multi-page canvas under a
// root with the configuration and the printer.  A damaged or crafted page file must be refused
// as a failed import is: the canvas keeps its pages and objects; a page file that is imported
// adds exactly one page.  The seeds are pages the canvas itself exported: an empty page and one
// with shapes and a picture on a renamed page.  fuzz_canvas_page_reader reads the same files below
// the canvas, many times faster.
#include "FuzzSupport.h"

#include "Graphics/CanvasTransferFixture.h"
#include "Utilities/CScriptedPromptService.h"

namespace {

using Answer = CScriptedPromptService::Answer;
using transfertest::CTransferFixture;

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
    const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.cpd"), zvfuzz::InputBytes(data, size));
    CTransferFixture canvas(true, 1);
    canvas.AddBox(QStringLiteral("Kept"), 1);
    const int pages = canvas.canvas->GetPageCount();
    const int objects = canvas.canvas->GetDragWidgetCollection()->GetChildCount();
    zvfuzz::Prompts().Expect(Answer::Files({path}));
    canvas.canvas->ImportPage();
    const int pagesAfter = canvas.canvas->GetPageCount();
    if (pagesAfter == pages) {
        if (canvas.canvas->GetDragWidgetCollection()->GetChildCount() != objects)
            zvfuzz::Finding("a refused page file left objects on the canvas");
        if (!canvas.Find(QStringLiteral("Kept")))
            zvfuzz::Finding("a refused page file removed an object of the canvas");
    } else if (pagesAfter != pages + 1) {
        zvfuzz::Finding("one page file added more than one page");
    }
    return 0;
}
