// Printing a canvas page into a PDF: a Letter page with 200 drag objects (each a filled ellipse
// and a line of 12-point text) through PrintCanvas at PDFExportQuality 300, beside the limit: the
// same objects painted straight onto a QPdfWriter of the same resolution.  Both times per file,
// the median ratio ours / plain writer (aim 1.5), and the file sizes (aim 0.5 s and 5 MB).  The
// second run prints the picture route for comparison: the page as one picture at 300 dpi drawn
// onto the writer.

#include "App/CPDFOptions.h"
#include "App/CSmartPrinter.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

namespace {

constexpr int kObjects = 200;
constexpr int kDpi = 300;
constexpr qint64 kPrinterRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 2;

class CBenchShape : public CDragWidget
{
public:
    explicit CBenchShape(const QString& name) : CDragWidget(name, QString()) {}
    void DrawObject(QPainter* painter) override { Draw(painter, GetObjectRect(), GetName()); }
    static void Draw(QPainter* painter, const QRectF& r, const QString& text)
    {
        painter->setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
        painter->setBrush(QColor(0x30, 0x70, 0xb0, 178));
        painter->drawEllipse(r);
        painter->setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        painter->drawText(r, Qt::AlignCenter, text);
    }
};

class CBenchRoot : public CSmartObject
{
public:
    CBenchRoot() : CSmartObject(QStringLiteral("Root"), QString())
    {
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, nullptr);
    }
    ~CBenchRoot() override { RemoveChildren(false); }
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

double FileMegabytes(const QString& path) { return double(QFileInfo(path).size()) / (1024.0 * 1024.0); }

void BM_CanvasPdf(benchmark::State& state, bool pictureRoute)
{
    CDumbObject::ResetWellKnownObjects();
    CBenchRoot root;
    CSmartPrinter::ForgetPrintersCreatedForTesting();
    root.printer = new CSmartPrinter(QStringLiteral("Printer"), QString());
    root.AddChild(root.printer);
    root.printer->GetPdfOptions()->SetIntProperty(CPDFOptions::kPDFExportQualityKey, kDpi, CPropertyManager::kSilent);
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    auto* background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
    canvas->SetBackgroundDrawing(background);
    canvas->show();
    QCoreApplication::processEvents();
    const QRect page = background->GetPageRect();
    std::vector<QRectF> rects;
    for (int i = 0; i < kObjects; ++i) {
        auto* shape = new CBenchShape(QStringLiteral("Object %1").arg(i));
        const QRectF r(page.left() + 20 + (i % 10) * 78, page.top() + 20 + (i / 10) * 50, 70, 42);
        shape->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        canvas->AddDragWidget(shape, false);
        rects.push_back(r);
    }
    QCoreApplication::processEvents();
    QTemporaryDir folder;
    const QString oursFile = folder.filePath(QStringLiteral("ours.pdf"));
    const QString plainFile = folder.filePath(QStringLiteral("plain.pdf"));

    auto ours = [&] {
        if (pictureRoute) {
            QPixmap picture;
            canvas->CurrentPageToPixmap(picture, kDpi);
            QPdfWriter writer(oursFile);
            writer.setResolution(kDpi);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            QPainter painter(&writer);
            painter.drawPixmap(QPoint(0, 0), picture);
        } else {
            benchmark::DoNotOptimize(canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, oursFile));
        }
    };
    // The limit: the same objects drawn straight onto a PDF writer.
    auto reference = [&] {
        QPdfWriter writer(plainFile);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(double(kDpi) / 96.0, double(kDpi) / 96.0);
        painter.translate(-QPointF(page.topLeft()));
        for (int i = 0; i < kObjects; ++i)
            CBenchShape::Draw(&painter, rects[std::size_t(i)], QStringLiteral("Object %1").arg(i));
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunWallRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.5);
    state.counters["ours_MB"] = FileMegabytes(oursFile);
    state.counters["plain_MB"] = FileMegabytes(plainFile);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CanvasPdf, PrintCanvas, false)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
BENCHMARK_CAPTURE(BM_CanvasPdf, PictureRoute, true)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
