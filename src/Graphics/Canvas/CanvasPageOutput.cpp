// PDF files of canvas pages and the output commands' file names.

#include "Graphics/Canvas/CanvasPageOutput.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPrinterAccess.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>

#include <memory>

namespace zv::report {

QString ReportPdfName(const QString& path)
{
    static const QString suffix = QStringLiteral("_Report.pdf");
    return path.endsWith(suffix) ? path : path + suffix;
}

QString WithPdfSuffix(const QString& path)
{
    return path.endsWith(QStringLiteral(".pdf")) ? path : path + QStringLiteral(".pdf");
}

QString SafeFolderName(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (safe == QStringLiteral(".") || safe == QStringLiteral("..") || safe.trimmed().isEmpty())
        return QStringLiteral("_");
    return safe;
}

QString SafeBaseName(const QString& name)
{
    QString safe = name;
    return safe.replace(QLatin1Char('.'), QLatin1Char('_'));
}

const QVariant* CommandArg(CDataTransfer* packet, int number)
{
    return packet ? packet->GetArg(CDataTransfer::ArgName(number)) : nullptr;
}

QString CommandText(CDataTransfer* packet, int number)
{
    const QVariant* value = CommandArg(packet, number);
    return value && !value->isNull() ? value->toString() : QString();
}

void FailCommand(CDataTransfer* packet, const QString& message)
{
    if (!packet)
        return;
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

CCanvasWidget* PageCanvasOf(const CDumbObject* owner)
{
    const auto* widget = dynamic_cast<const QWidget*>(owner);
    return widget ? widget->findChild<CCanvasWidget*>() : nullptr;
}

bool CommitFile(const QString& written, const QString& target, QString* error)
{
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QFile source(written);
    if (!source.open(QIODevice::ReadOnly) || source.size() == 0)
        return fail(QCoreApplication::translate("CZV_Report", "The PDF file could not be written: %1").arg(target));
    const QByteArray bytes = source.readAll();
    const std::unique_ptr<CReplacingFile> file = CReplacingFile::Create(target);
    if (!file->Open())
        return fail(file->DescribeFailure());
    if (file->Device()->write(bytes) != bytes.size()) {
        const QString cause = file->DescribeFailure();
        file->Cancel();
        return fail(cause);
    }
    if (!file->Commit())
        return fail(file->DescribeFailure());
    return true;
}

void PaintCanvasPage(QPainter* painter, const QRectF& target, CCanvasWidget* canvas)
{
    const CDrawPageBackground* background = canvas ? canvas->GetBackgroundDrawing() : nullptr;
    if (!painter || !background)
        return;
    const QRectF page = background->GetPageRect();
    if (page.isEmpty())
        return;
    double w = target.width();
    double h = target.height();
    const double ratio = page.height() / page.width();
    if (ratio > h / w)
        w = page.width() * h / page.height();
    else
        h = page.height() * w / page.width();
    canvas->OnBeginOutput();
    painter->save();
    painter->translate(target.topLeft());
    painter->scale(w / page.width(), h / page.height());
    painter->translate(-page.topLeft());
    painter->setClipRect(page);
    canvas->PaintPageForOutput(painter);
    painter->restore();
    canvas->OnEndOutput();
}

bool WriteCanvasesToPdf(CDumbObject* context, const QList<CCanvasWidget*>& canvases, const QString& target,
                        const std::function<void(CCanvasWidget*)>& status, QString* error)
{
    const auto fail = [&](const char* text) {
        if (error)
            *error = QCoreApplication::translate("CZV_Report", text);
        return false;
    };
    auto* printerObject = context ? dynamic_cast<CPrinterAccess*>(context->GetPrinter()) : nullptr;
    QPrinter* printer = printerObject ? printerObject->GetPrinter(CPrinterAccess::kPdfPrinter) : nullptr;
    if (!printer)
        return fail("No PDF printer found.");
    QTemporaryDir folder;
    if (!folder.isValid())
        return fail("The PDF file could not be written.");
    const QString written = folder.filePath(QStringLiteral("pages.pdf"));
    const QString previousName = printer->outputFileName();
    const QPrinter::OutputFormat previousFormat = printer->outputFormat();
    const int previousResolution = printer->resolution();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(written);
    // Drawn in the screen's units: fonts given in points keep their screen size.
    if (!canvases.isEmpty() && canvases.first())
        printer->setResolution(canvases.first()->logicalDpiX());
    const auto restore = [&] {
        printer->setResolution(previousResolution);
        printer->setOutputFileName(previousName);
        printer->setOutputFormat(previousFormat);
    };
    QPainter painter;
    if (!printerObject->BeginPrinterPainting(&painter, CPrinterAccess::kPdfPrinter, false)) {
        restore();
        return fail("Painter was not active.");
    }
    const QRectF pageArea = printer->pageRect(QPrinter::DevicePixel);
    bool first = true;
    for (CCanvasWidget* canvas : canvases) {
        if (!first)
            printer->newPage();
        first = false;
        if (status)
            status(canvas);
        PaintCanvasPage(&painter, pageArea, canvas);
    }
    const bool ended = painter.end();
    restore();
    if (!ended)
        return fail("The PDF file could not be written.");
    return CommitFile(written, target, error);
}

}  // namespace zv::report
