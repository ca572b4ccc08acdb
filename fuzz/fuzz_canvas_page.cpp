// Fuzz target: the bytes as a canvas page file (".cpd"), imported through the canvas's own page
// import (the file dialog answered with the input's path) into a fresh multi-page canvas under a
// root with the configuration and the printer.  A damaged or crafted page file must be refused
// as a failed import is: the canvas keeps its pages and objects; a page file that is imported
// adds exactly one page.  The seeds are pages the canvas itself exported: an empty page and one
// with shapes and a picture on a renamed page.
#include "FuzzSupport.h"

#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/CanvasTransferFixture.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QFile>

#include <cstdio>
#include <cstdlib>

namespace {

using Answer = CScriptedPromptService::Answer;
using transfertest::CTransferFixture;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Seeds are written before the process has its prompt service, so the export brings its own.
QByteArray ExportedPage(bool withObjects)
{
    CScriptedPromptGuard prompts;
    CTransferFixture canvas(true, 2);
    if (withObjects) {
        canvas.canvas->RenamePage(1, QStringLiteral("Gates"));
        canvas.AddBox(QStringLiteral("Box"), 1, 60, 70);
        canvas.AddBox(QStringLiteral("R1"), 1, 200, 90);
        canvas.AddBox(QStringLiteral("R1_Label"), 1, 200, 160);
        canvas.AddBox(QStringLiteral("Elsewhere"), 2);
        QPixmap pixmap(6, 4);
        pixmap.fill(QColor(200, 40, 90));
        auto* picture = new CDragBitmap(pixmap);
        picture->SetIntProperty(CDragWidget::kPageNumberKey, 1, CPropertyManager::kSilent);
        picture->FitToPixmap();
        canvas.canvas->AddDragWidget(picture, false);
    }
    const QString path = zvfuzz::TempFolder() + QStringLiteral("seed.cpd");
    QFile::remove(path);
    prompts->Expect(Answer::Files({path}));
    canvas.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kSilent);
    canvas.canvas->ExportPage();
    return ReadAll(path);
}

void WriteSeeds(const QString& folder)
{
    zvfuzz::WriteSeed(folder, QStringLiteral("empty.cpd"), ExportedPage(false));
    zvfuzz::WriteSeed(folder, QStringLiteral("objects.cpd"), ExportedPage(true));
}

[[noreturn]] void Finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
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
            Finding("a refused page file left objects on the canvas");
        if (!canvas.Find(QStringLiteral("Kept")))
            Finding("a refused page file removed an object of the canvas");
    } else if (pagesAfter != pages + 1) {
        Finding("one page file added more than one page");
    }
    return 0;
}
