// Fuzz target: the bytes as a canvas page file (".cpd"), imported through the canvas's own page
// import (the file dialog answered with the input's path) into a multi-page canvas under a root
// with the configuration and the printer, made once for the run.  A damaged or crafted page file
// must be refused as a failed import is: the canvas keeps its pages and objects; a page file that
// is imported adds exactly one page, which is then deleted as a user deletes it (the question
// answered Yes), and the canvas must be as it was before the first input.  The seeds are pages
// the canvas itself exported: an empty page and one with shapes and a picture on a renamed page.
// fuzz_canvas_page_reader reads the same files below the canvas, many times faster.
#include "FuzzSupport.h"

#include "Graphics/CanvasTransferFixture.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

namespace {

using Answer = CScriptedPromptService::Answer;
using transfertest::CTransferFixture;

void WriteSeeds(const QString& folder)
{
    zvfuzz::WriteSeed(folder, QStringLiteral("empty.cpd"), zvfuzz::ExportedPage(false));
    zvfuzz::WriteSeed(folder, QStringLiteral("objects.cpd"), zvfuzz::ExportedPage(true));
}

// The canvas, made once for the run with one page and an object on it, and what it holds then.
struct Session
{
    Session()
    {
        canvas.AddBox(QStringLiteral("Kept"), 1);
        QCoreApplication::processEvents();
        zvfuzz::ForgetTestRecords(*canvas.fixture.root);
        zvfuzz::KeepTopLevelWidgets();
        start = Census();
    }

    zvfuzz::TreeCensus Census() const
    {
        return zvfuzz::TreeCensus::Take(canvas.fixture.root.get(), {}, [this](zvfuzz::TreeCensus& census) {
            census.Add("pages", canvas.canvas->GetPageCount());
            census.Add("current page", canvas.canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey));
            census.Add("objects", canvas.canvas->GetDragWidgetCollection()->GetChildCount());
            census.Add("children of the canvas", canvas.canvas->GetChildCount());
            census.Add("children of the root", canvas.fixture.root->GetChildCount());
            census.Add("child widgets of the canvas", canvas.canvas->findChildren<QWidget*>().size());
        });
    }

    CTransferFixture canvas{true, 1};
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
        CTransferFixture& canvas = session.canvas;
        const QString path = zvfuzz::WriteTempFile(QStringLiteral("input.cpd"), zvfuzz::InputBytes(data, size));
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
        } else {
            // The imported page is the current one; it goes with its objects.
            zvfuzz::Prompts().ClearAnswers();
            zvfuzz::Prompts().Expect(Answer::Button(CPromptService::Yes));
            canvas.canvas->DeletePage();
            if (canvas.canvas->GetPageCount() != pages)
                zvfuzz::Finding("the imported page could not be deleted");
        }
        QCoreApplication::processEvents();
        zvfuzz::ForgetTestRecords(*canvas.fixture.root);
    }
    session.start.ExpectSame(session.Census(), "the deleted page left the canvas other than it was:");
    return 0;
}
