// The cell-type list's output commands: PrintAllCellTypes, SavePDF and SaveAllSelectedImages.
// They print and write the cell types' page canvases, so they live with the page views rather than
// with the list, which knows no canvas.

#include "StateModel/CellTypes/ZV_AllCellTypes.h"

#include "SmartSystem/PositionedAction.h"
#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPrinterAccess.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ModelDocumentPaths.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "Graphics/Canvas/CanvasPageOutput.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 1, "PrintAllCellTypes", CRegisterAction::USER,
                      QStringLiteral("Print all cell types. (e.g. PrintAllCellTypes(\"NoShow\"); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoPrintAllCellTypes));
ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 6, "SavePDF", CRegisterAction::USER,
                      QStringLiteral("Save the cell types' pages as one PDF. (e.g. SavePDF(\"c:/out/All\",\"NoShow\",\"Replace\"); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoSavePDF));
ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 2, "SaveAllSelectedImages", CRegisterAction::USER,
                      QStringLiteral("Save the flagged images of all cell types. (e.g. SaveAllSelectedImages(\"c:/out\",\"NoShow\",\"Replace\"); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoSaveAllSelectedImages));

namespace {

using zv::modeldoc::IsPresent;
using zv::modeldoc::IsWord;

QString NoCanvasMessage()
{
    return QCoreApplication::translate("CZV_AllCellTypes", "No associated canvas widget found.");
}

struct Page
{
    CZV_CellType* cellType = nullptr;
    CCanvasWidget* canvas = nullptr;
};

// The cell type's page canvas: the one its page shows, else a canvas it holds as a child of its
// own; null when it has neither.
CCanvasWidget* CellTypeCanvasOf(const CZV_CellType* cellType)
{
    if (auto* canvas = dynamic_cast<CCanvasWidget*>(cellType->GetPageCanvas()))
        return canvas;
    for (CDumbObject* child : cellType->GetChildren()) {
        if (auto* canvas = dynamic_cast<CCanvasWidget*>(child))
            return canvas;
    }
    return nullptr;
}

// The enabled cell types in list order with their page canvases (null where a page has none).
QList<Page> EnabledPages(const CZV_AllCellTypes* list)
{
    QList<Page> pages;
    for (CDumbObject* child : list->GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (cellType && cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
            pages.append({cellType, CellTypeCanvasOf(cellType)});
    }
    return pages;
}

bool FlaggedForPrinting(const CCanvasWidget* canvas)
{
    return canvas && canvas->GetBoolProperty(CCanvasWidget::kFlagForPrintingCanvasKey);
}

}  // namespace

void CZV_AllCellTypes::DoPrintAllCellTypes(CDataTransfer* packet)
{
    ShowStatus(tr("Print all celltypes..."));
    const QString mode = zv::report::CommandText(packet, 1);
    bool dialog = mode.toUpper().trimmed() != QLatin1String("NOSHOW");
    LogNameValue(QStringLiteral("PrintAllCellTypes: Entry into routine"), mode, kLogBasic);
    for (const Page& page : EnabledPages(this)) {
        if (!page.canvas)
            return zv::report::FailCommand(packet, NoCanvasMessage());
        if (!FlaggedForPrinting(page.canvas))
            continue;
        page.canvas->PrintCanvas(dialog, CPrinterAccess::kPaperPrinter, QString());
        dialog = false;
    }
}

void CZV_AllCellTypes::DoSavePDF(CDataTransfer* packet)
{
    ShowStatus(tr("Saving cell type PDF..."));
    ProcessAppEvents(QEventLoop::AllEvents, 1);
    QString file = zv::report::WithPdfSuffix(zv::report::CommandText(packet, 1));
    const bool show = IsPresent(zv::report::CommandArg(packet, 2)) ? IsWord(zv::report::CommandArg(packet, 2), "SHOW") : true;
    const bool replace = IsPresent(zv::report::CommandArg(packet, 3)) ? IsWord(zv::report::CommandArg(packet, 3), "REPLACE") : true;

    // The pages to write: those flagged for printing, up to the first enabled cell type that has
    // no page (which stops the output with its message).
    const QList<Page> pages = EnabledPages(this);
    QList<CCanvasWidget*> canvases;
    bool missingPage = false;
    for (const Page& page : pages) {
        if (!page.canvas) {
            missingPage = true;
            break;
        }
        if (FlaggedForPrinting(page.canvas))
            canvases << page.canvas;
    }
    if (canvases.isEmpty() && !missingPage)
        return;
    if (missingPage && canvases.isEmpty())
        return zv::report::FailCommand(packet, NoCanvasMessage());

    if (QFileInfo::exists(file)) {
        if (replace) {
            const bool agreed =
                !show || CPromptService::Question(GetMainWindow(), tr("Confirmation"),
                                                  tr("Are you sure you want to replace this file?\n") + file,
                                                  CPromptService::Yes | CPromptService::No) == CPromptService::Yes;
            if (!agreed)
                return zv::report::FailCommand(
                    packet, tr("Could not replace file: %1.  Make sure no other application has it open.").arg(file));
        } else {
            file = CFileUtils::MakeUniqueFileName(file);
        }
    }

    QString error;
    const bool written = zv::report::WriteCanvasesToPdf(
        this, canvases, file,
        [this, &pages](CCanvasWidget* canvas) {
            for (const Page& page : pages) {
                if (page.canvas == canvas)
                    ShowStatus(tr("Saving PDF: ") + page.cellType->GetStringProperty(kUserNameKey));
            }
        },
        &error);
    if (!written)
        return zv::report::FailCommand(packet, error);
    if (missingPage)
        return zv::report::FailCommand(packet, NoCanvasMessage());
    packet->SetArg(CDataTransfer::ReturnName(), true);
    ShowStatus(tr("Done saving PDF to ") + file);
}

void CZV_AllCellTypes::DoSaveAllSelectedImages(CDataTransfer* packet)
{
    ShowStatus(tr("Saving selected images..."));
    ProcessAppEvents(QEventLoop::AllEvents, 1);
    QString folder = zv::report::CommandText(packet, 1);
    if (!folder.isEmpty())
        CFileUtils::NormalizeFolderPath(folder, true);
    const bool show = IsPresent(zv::report::CommandArg(packet, 2)) ? IsWord(zv::report::CommandArg(packet, 2), "SHOW") : true;
    const bool replace = IsPresent(zv::report::CommandArg(packet, 3)) ? IsWord(zv::report::CommandArg(packet, 3), "REPLACE") : true;

    CZV_CellTypeMap* model = GetOwner();
    QString base = model ? model->GetStringProperty(CZV_CellTypeMap::kSpecimenNameKey) : QString();
    if (base.trimmed().isEmpty() && model)
        base = model->GetStringProperty(CZV_CellTypeMap::kProtocolNameKey);
    base = zv::report::SafeBaseName(base);

    // The summary map's flagged objects go straight into the folder (a missing folder takes
    // nothing), with the save dialog when asked; the cell types then save without it.
    auto* registry = model ? dynamic_cast<CZV_TreeManager*>(model->GetTreeManager()) : nullptr;
    CSmartObject* summary = registry ? registry->FindFDGraph() : nullptr;
    if (summary) {
        IZV_SummaryMapPage* page = registry->FindSummaryMap();
        auto* canvas = page ? dynamic_cast<CCanvasWidget*>(page->GetMapCanvas()) : nullptr;
        if (canvas && canvas->HasFlaggedImages()) {
            const QString name = base + QStringLiteral("_") + summary->GetStringProperty(kUserNameKey);
            canvas->SaveFlaggedImagesToFolder(folder, zv::report::SafeBaseName(zv::report::SafeFolderName(name)), show,
                                              replace);
        }
    }

    QStringList failed;
    for (qint32 k = 0; k < GetChildCount(); ++k) {
        auto* cellType = dynamic_cast<CZV_CellType*>(GetChildAt(k));
        if (!cellType || !cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
            continue;
        CCanvasWidget* canvas = CellTypeCanvasOf(cellType);
        if (!canvas || !canvas->HasFlaggedImages())
            continue;
        const QString sub = folder + zv::report::SafeFolderName(cellType->GetStringProperty(kUserNameKey));
        if (!CFileUtils::CreateFolder(sub)) {
            failed << sub;
            continue;
        }
        canvas->SaveFlaggedImagesToFolder(sub, base, show && !summary && k == 0, replace);
    }
    if (CSmartObject* report = model ? model->GetReport() : nullptr) {
        if (CCanvasWidget* canvas = zv::report::PageCanvasOf(report); canvas && canvas->HasFlaggedImages())
            canvas->SaveFlaggedImagesToFolder(folder, base + QStringLiteral("_Report"), show, replace);
    }
    if (!failed.isEmpty())
        return zv::report::FailCommand(packet, tr("The folder %1 could not be created.").arg(failed.first()));
    packet->SetArg(CDataTransfer::ReturnName(), true);
}
