// The canvas's output: a multi-page report canvas (master page plus three pages, each with its
// own objects and one object shown on every page) written as SVG and drawn back by the SVG
// renderer, printed into a three-page PDF, and one object saved as PNG and as JPEG side by side
// on a chequered ground so that the PNG's transparent corners show.

#include "SceneRegistry.h"

#include "App/CSmartPrinter.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

namespace {

constexpr qint64 kPrinterRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 2;

// A rounded card with a title, the way a report's text boxes look.
class CCard : public CDragWidget
{
public:
    CCard(const QString& name, const QString& title, quint32 colour)
        : CDragWidget(name, QString()), m_title(title), m_colour(colour)
    {
        SetStringProperty(kUserNameKey, title, kSilent);
    }

    void DrawObject(QPainter* painter) override
    {
        painter->setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
        painter->setBrush(QColor::fromRgba(m_colour));
        painter->drawRoundedRect(GetObjectRect(), 14, 14);
        painter->setFont(QFont(QStringLiteral("Liberation Sans"), 14));
        painter->setPen(Qt::black);
        painter->drawText(GetObjectRect(), Qt::AlignCenter, m_title);
    }

private:
    QString m_title;
    quint32 m_colour;
};

// The application's side of the tree: answers the printer request.
class CSceneRoot : public CSmartObject
{
public:
    CSceneRoot() : CSmartObject(QStringLiteral("Root"), QString())
    {
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }
    ~CSceneRoot() override
    {
        RemoveChildren(false);
        CDumbObject::ResetWellKnownObjects();
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kPrinterRequest && printer) {
            packet->SetArg(CDataTransfer::ReturnName(),
                           qulonglong(reinterpret_cast<quintptr>(static_cast<CDumbObject*>(printer))));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CSmartPrinter* printer = nullptr;
};

// The report canvas with its pages and objects; current page 1.
struct CReportCanvas
{
    CReportCanvas()
    {
        // Every scene builds its own tree; its printer object gets devices of its own.
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        printer = new CSmartPrinter(QStringLiteral("Printer"), QString());
        root.AddChild(printer);
        root.printer = printer;
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        root.AddChild(canvas);
        canvas->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Results"), CPropertyManager::kSilent);
        canvas->resize(900, 1150);
        canvas->show();
        background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
        canvas->SetBackgroundDrawing(background);
        canvas->SetMultiPage(true);
        canvas->AddPage(QString(), -1);
        canvas->AddPage(QString(), -1);
        const quint32 colours[] = {0xffb8d8f8, 0xffc8f0c0, 0xfff8d8a8};
        for (int page = 1; page <= 3; ++page) {
            Add(new CCard(QStringLiteral("Title%1").arg(page), QStringLiteral("Page %1 results").arg(page),
                          colours[page - 1]),
                page, QRectF(60, 60, 500, 90));
            Add(new CCard(QStringLiteral("Plot%1").arg(page), QStringLiteral("Plot of page %1").arg(page), 0xffffffff),
                page, QRectF(60 + 60 * page, 200, 400, 400));
        }
        Add(new CCard(QStringLiteral("Footer"), QStringLiteral("Shown on every page"), 0xffeeeeee), 0,
            QRectF(60, 940, 690, 60));
        canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kNotifyAlways);
        QCoreApplication::processEvents();
    }

    void Add(CDragWidget* object, int page, const QRectF& onPage)
    {
        object->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kSilent);
        const QRectF r = onPage.translated(background->GetPageRect().topLeft());
        object->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        canvas->AddDragWidget(object, false);
    }

    CSceneRoot root;
    CSmartPrinter* printer = nullptr;
    CCanvasWidget* canvas = nullptr;
    CDrawPageBackground* background = nullptr;
};

}  // namespace

ZV_FILE_SCENE("canvas-output", "page-svg", 408, 528)
{
    CReportCanvas report;
    report.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 2, CPropertyManager::kNotifyAlways);
    QByteArray svg;
    QBuffer buffer(&svg);
    if (!report.canvas->SaveCanvasAsSvg(&buffer))
        return QStringLiteral("the page's SVG could not be written");
    QSvgRenderer renderer(svg);
    QImage image(scene.size, QImage::Format_ARGB32);
    image.fill(QColor(0x60, 0x60, 0x60));
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), scene.size));
    }
    return image.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

ZV_PDF_SCENE("canvas-output", "page-pdf", 680, 880)
{
    CReportCanvas report;
    if (!report.canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, scene.PdfPath()))
        return QStringLiteral("printing the canvas into the PDF failed");
    return {};
}

ZV_FILE_SCENE("canvas-output", "object-images", 640, 240)
{
    CReportCanvas report;
    auto* card = dynamic_cast<CDragWidget*>(report.canvas->FindDragWidgetByName(QStringLiteral("Title1")));
    if (!card)
        return QStringLiteral("no object");
    QTemporaryDir folder;
    card->SetStringProperty(CDragWidget::kImageFilePathKey, folder.path(), CPropertyManager::kSilent);
    QImage composed(scene.size, QImage::Format_ARGB32);
    {
        QPainter painter(&composed);
        for (int y = 0; y < scene.size.height(); y += 10)
            for (int x = 0; x < scene.size.width(); x += 10)
                painter.fillRect(x, y, 10, 10, ((x + y) / 10) % 2 ? QColor(0xc0, 0x40, 0xc0) : QColor(0x40, 0xc0, 0x40));
        int x = 10;
        for (const char* format : {"png", "jpg"}) {
            card->SetStringProperty(CDragWidget::kImageFormatKey, QString::fromLatin1(format), CPropertyManager::kSilent);
            if (!card->SaveImage(QStringLiteral("card"), true, true))
                return QStringLiteral("the %1 image was not written").arg(QString::fromLatin1(format));
            const QImage saved(folder.filePath(QStringLiteral("card.") + QString::fromLatin1(format)));
            painter.drawImage(QPointF(x, 20), saved.scaled(300, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            x += 320;
        }
    }
    return composed.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}
