// The canvas's ways out of the screen: the current page for output, as SVG and as a picture at a
// resolution, the screen grab of the page, and printing on paper or into a PDF.  Print and PDF
// paint each page straight onto the device (vector output), scaled into its page rectangle.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Graphics/Canvas/SvgOutput.h"
#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CPrinterAccess.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QBuffer>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtSvg/QSvgGenerator>
#include <QtSvg/QSvgRenderer>

int CCanvasWidget::GetCopyResolution()
{
    const CPropertyRegisterItem* dpi = CPropertyManager::FindPropertyDescriptor(kCanvasCopyDPIKey);
    const int value = dpi ? dpi->defaultValue.toInt() : 0;
    return value > 0 ? value : 96;
}

void CCanvasWidget::PaintPageForOutput(QPainter* painter)
{
    if (!painter)
        return;
    painter->save();
    const QRect clip = painter->clipBoundingRect().toAlignedRect();
    if (!m_printing) {
        if (CDrawPageBackground* background = GetBackgroundDrawing())
            background->DrawBackgroundFor(painter, false);
    }
    const int page = GetIntProperty(kCurrentPageKey);
    QList<CDragWidget*> shown;
    for (CDragWidget* widget : DragWidgets()) {
        const int number = widget->GetIntProperty(CDragWidget::kPageNumberKey);
        if ((number == page || number == 0) && IsOnPageArea(widget))
            shown.append(widget);
    }
    // An object still waiting to be shown has not laid out its parts (a graph's axes, title and
    // plots take their places when it is first shown): it is shown before it is drawn.
    for (CDragWidget* widget : shown) {
        if (widget->IsShowPending())
            widget->setVisible(true);
    }
    for (CDragWidget* widget : shown)
        widget->PaintOverlay(painter, clip);
    for (CDragWidget* widget : shown)
        widget->PaintForOutput(painter);
    painter->restore();
}

bool CCanvasWidget::SaveCanvasAsSvg(QIODevice* device)
{
    const CAppInfo* info = GetAppInfo();
    OnBeginOutput();
    const CDrawPageBackground* background = GetBackgroundDrawing();
    const QRect viewBox = background ? background->GetPageRect() : QRect(0, 0, width(), height());
    QSvgGenerator generator;
    SetUpSvgGenerator(generator, device, viewBox, GetIntProperty(zv::canvas::kCanvasXScreenDPIKey),
                      GetStringProperty(kUserNameKey), info);
    QPainter painter;
    bool ended = false;
    if (painter.begin(&generator)) {
        PaintPageForOutput(&painter);
        ended = painter.end();
    }
    OnEndOutput();
    return ended;
}

bool CCanvasWidget::CurrentPageToPixmap(QPixmap& pixmap, int dpi)
{
    const CDrawPageBackground* background = GetBackgroundDrawing();
    if (!background)
        return false;
    OnBeginOutput();
    const bool updates = updatesEnabled();
    if (!updates)
        setUpdatesEnabled(true);
    QByteArray svg;
    {
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        SaveCanvasAsSvg(&buffer);
    }
    QSvgRenderer renderer(svg);
    const QRect page = background->GetPageRect();
    const int w = int(double(dpi) / logicalDpiX() * page.width());
    const int h = int(double(dpi) / logicalDpiY() * page.height());
    QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, w - 1, h - 1));
    }
    pixmap = QPixmap::fromImage(image);
    if (!updates)
        setUpdatesEnabled(false);
    OnEndOutput();
    return true;
}

QPixmap CCanvasWidget::GrabWidgetPixmap()
{
    const QList<CDragWidget*> widgets = DragWidgets();
    for (CDragWidget* widget : widgets)
        widget->BeginImageCapture();
    const CDrawPageBackground* background = GetBackgroundDrawing();
    const QPixmap picture = background ? grab(background->GetPageRect()) : grab();
    for (CDragWidget* widget : widgets)
        widget->EndImageCapture();
    return picture;
}

bool CCanvasWidget::PrintCanvas(bool showDialog, int mode, const QString& fileName)
{
    auto* printerObject = dynamic_cast<CPrinterAccess*>(GetPrinter());
    if (!printerObject)
        return false;
    const CAllCanvasPages* pages = GetAllCanvasPages();
    const int pageCount = pages ? int(pages->GetChildCount()) : 0;
    if (m_multiPage && pageCount == 1) {
        CPromptService::Countdown countdown;
        countdown.message.text = tr("No pages to print.  ");
        countdown.message.parent = GetMainWindow();
        countdown.seconds = 3;
        CPromptService::Instance().ShowCountdown(countdown);
        return false;
    }
    QPrinter* printer = printerObject->GetPrinter(mode);
    if (!printer)
        return false;
    const bool manyPages = m_multiPage && pageCount > 2;
    if (mode == CPrinterAccess::kPdfPrinter) {
        if (!showDialog && !fileName.isEmpty()) {
            printer->setOutputFileName(fileName);
        } else if (!printerObject->PreparePdfPrinter(fileName, pageCount - 1) && showDialog) {
            return false;
        }
    } else if (showDialog) {
        QPrintDialog dialog(printer, this);
        QAbstractPrintDialog::PrintDialogOptions options =
            QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies;
        if (manyPages) {
            dialog.setMinMax(1, pageCount - 1);
            options |= QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage;
        }
        dialog.setOptions(options);
        const bool accepted = CPromptService::Instance().ExecDialog(&dialog) == QDialog::Accepted;
        LogNameValue(QStringLiteral("PrintCanvas: After print dialog"), accepted, 1);
        if (!accepted)
            return false;
    }

    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // A PDF is vector output: drawn in the screen's units, fonts given in points keep their screen
    // size and the pages are painted straight onto the file.  Paper goes through a recording.
    const bool direct = mode == CPrinterAccess::kPdfPrinter;
    const int printerResolution = printer->resolution();
    if (direct)
        printer->setResolution(logicalDpiX());
    QPainter painter;
    if (!printerObject->BeginPrinterPainting(&painter, mode, true)) {
        if (direct)
            printer->setResolution(printerResolution);
        setUpdatesEnabled(updates);
        return false;
    }
    m_printing = true;
    painter.save();
    const int rememberedPage = GetIntProperty(kCurrentPageKey);

    int first = m_multiPage ? 1 : 0;
    int end = pages ? pageCount : 0;
    if (showDialog) {
        switch (printer->printRange()) {
        case QPrinter::PageRange:
            first = std::min(printer->fromPage(), pageCount);
            end = first >= printer->toPage() ? first + 1 : std::min(printer->toPage(), pageCount) + 1;
            break;
        case QPrinter::CurrentPage:
        case QPrinter::Selection:
            first = rememberedPage;
            end = first + 1;
            break;
        case QPrinter::AllPages:
            break;
        }
    }

    // Every page prints or the whole job reports failure.
    bool result = end > first;
    const CDrawPageBackground* background = GetBackgroundDrawing();
    for (int i = first; i < end; ++i) {
        SetIntProperty(kCurrentPageKey, i, kNotifyAlways);
        if (i != first)
            printer->newPage();
        if (!background) {
            result = false;
            continue;
        }
        OnBeginOutput();
        const QRectF page = background->GetPageRect();
        const QRectF target = printer->pageRect(QPrinter::DevicePixel);
        // The page's aspect ratio fitted into the printable rectangle at its top left.
        double w = target.width();
        double h = target.height();
        const double ratio = page.height() / page.width();
        if (ratio > h / w)
            w = page.width() * h / page.height();
        else if (h / w > ratio)
            h = page.height() * w / page.width();
        const QRect fitted = QRectF(target.x(), target.y(), w, h).toRect();
        if (direct) {
            painter.save();
            painter.translate(fitted.topLeft());
            painter.scale(fitted.width() / page.width(), fitted.height() / page.height());
            painter.translate(-page.topLeft());
            painter.setClipRect(page);
            PaintPageForOutput(&painter);
            painter.restore();
            OnEndOutput();
            LogMessage(QStringLiteral("PrintCanvas: page painted."), 1);
            continue;
        }
        // The page is recorded at the screen's resolution (fonts given in points keep their
        // screen size) as drawing commands, then replayed onto the device: vector output, no
        // picture at the device's resolution.
        QPicture recorded;
        {
            QPainter recorder(&recorded);
            recorder.setClipRect(page);
            PaintPageForOutput(&recorder);
        }
        painter.save();
        painter.translate(fitted.topLeft());
        // Playing a picture scales it from its resolution to the device's by itself.
        const QPaintDevice* device = painter.device();
        painter.scale(fitted.width() / page.width() * recorded.logicalDpiX() / device->logicalDpiX(),
                      fitted.height() / page.height() * recorded.logicalDpiY() / device->logicalDpiY());
        painter.translate(-page.topLeft() * double(device->logicalDpiX()) / recorded.logicalDpiX());
        painter.drawPicture(0, 0, recorded);
        painter.restore();
        OnEndOutput();
        LogMessage(QStringLiteral("PrintCanvas: page painted."), 1);
    }

    painter.restore();
    SetIntProperty(kCurrentPageKey, rememberedPage, kNotifyAlways);
    m_printing = false;
    setUpdatesEnabled(updates);
    if (!painter.end())
        result = false;
    if (direct)
        printer->setResolution(printerResolution);
    return result;
}

void CCanvasWidget::PrintCanvasSlot()
{
    LogMessage(QStringLiteral("Print canvas"), 0);
    PrintCanvas(true, CPrinterAccess::kPaperPrinter, QString());
}

void CCanvasWidget::ExportPDF()
{
    LogMessage(QStringLiteral("Export PDF canvas"), 0);
    PrintCanvas(true, CPrinterAccess::kPdfPrinter, QString());
}
