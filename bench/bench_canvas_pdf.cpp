// Printing a canvas page into a PDF: a Letter page with 200 drag objects (each a filled ellipse
// and a line of 12-point text) through PrintCanvas at PDFExportQuality 300, beside the limit: the
// same objects painted straight onto a QPdfWriter of the same resolution.  Both times per file,
// the median ratio ours / plain writer (aim 1.5), and the file sizes (aim 0.5 s and 5 MB).  The
// second run prints the picture route for comparison: the page as one picture at 300 dpi drawn
// onto the writer.
//
// ReportPdf: SaveReportPDF of a report page holding four model-graph hosts (a two-parameter
// graph, a histogram, an expression-profile graph and the heat map) of a cell type analysed over
// 1 000 000 events, with the report's default header and footer, beside the limit: a QPdfWriter
// drawing the same page as the hosts' pictures (taken beforehand, so the dots and the graphs' own
// texts are images), the labels' texts in their fonts and the frames' and rule's lines, on one
// page each.  Aim: ratio 2, 0.5 s and 5 MB per file.  The peer figure (matplotlib's savefig of
// four hist2d panels) comes from reference_plots.py.
// What the ratio holds besides the graphs' own painting: the report writes the graphs' texts
// (axes, titles, legends) as text, as every vector output does, and so embeds the faces they use
// besides the labels' (ours_faces against plain_faces, the faces each file embeds).  Qt's PDF
// engine pays a fixed cost for every face it embeds, whatever the few characters drawn in it: it
// looks up the glyph of each of the 65 536 code points of the plane to write the face's map back
// to Unicode: a bare QPdfWriter page of one short text took 2 ms more in Liberation Sans and
// 3.5 ms more for DejaVu Sans besides (shared machine, load 8).  The limit, drawing the graphs as
// pictures, embeds only the labels' faces; so about 5 ms of ours (at a ratio of 2.2 over the
// limit's 11 ms) is that library's price of the graphs' vector text rather than the painting.

#include "App/CPDFOptions.h"
#include "App/CSmartPrinter.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_Drag2PGraph.h"
#include "StateModel/CanvasObjects/ZV_DragModelGraph.h"
#include "StateModel/CanvasObjects/ZV_DragParameterGraph.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Graphs/ZV_Graph2P.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/Reports/ZV_Report.h"

#include "BenchApplication.h"
#include "BenchRounds.h"
#include "ProgressionModel.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <cmath>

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

// The faces a PDF file embeds (its font descriptors' font files, which Qt writes as plain text).
double EmbeddedFaces(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? double(file.readAll().count("/FontFile2")) : -1.0;
}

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

// --- The report page of four hosts -------------------------------------------------------------

constexpr int kEvents = 1000000;

class CReportBenchApplication : public zvbench::CBenchApplication
{
public:
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kPrinterRequest && printer) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(static_cast<CDumbObject*>(printer)));
            return true;
        }
        return CBenchApplication::ProcessRequest(sender, id, packet);
    }
    CSmartPrinter* printer = nullptr;
};

// The mean of measurement m along the progression (0 .. 100).
double ProgressionMean(int m, double s)
{
    return m == 0 ? 75 - 0.5 * s : m == 1 ? 20 + 0.55 * s : 40 + 20 * std::sin(s / 100 * 3.14159);
}

// The analysed model of 1 000 000 events (ProgressionModel.h); its report holds the four hosts on
// its first page.
struct ReportSetUp
{
    CReportBenchApplication application;
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* cellType = nullptr;
    CZV_Report* report = nullptr;
    CCanvasWidget* canvas = nullptr;
    QList<CDragWidget*> hosts;

    ReportSetUp()
    {
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        application.printer = new CSmartPrinter(QStringLiteral("Printer"), QString());
        application.AddChild(application.printer);
        const zvbench::ProgressionModel model = zvbench::BuildProgressionModel(
            application, kEvents, {QStringLiteral("CD34"), QStringLiteral("CD38"), QStringLiteral("CD45")},
            ProgressionMean, 7);
        document = model.document;
        cellType = model.cellType;

        report = dynamic_cast<CZV_Report*>(document->GetReport());
        canvas = report ? report->EnsureReportCanvas() : nullptr;
        if (!canvas)
            return;
        report->resize(1000, 1200);
        report->show();
        QCoreApplication::processEvents();
        // The hosts go on the report's one page, under its header.
        const QRect page = canvas->GetBackgroundDrawing()->GetPageRect();
        const auto place = [&](CZV_DragGraphFrame* frame, int i) {
            frame->SetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey, cellType->GetName(),
                                     CPropertyManager::kSilent);
            canvas->AddDragWidget(frame, true);
            frame->MoveTo(QPointF(page.left() + 20 + (i % 2) * 390, page.top() + 130 + (i / 2) * 400));
            frame->SetSize(370, 370);
            hosts.append(frame);
            return frame;
        };
        auto* dots = place(new CZV_Drag2PGraph(QStringLiteral("CD34 vs CD38"), QString()), 0);
        if (auto* graph = dynamic_cast<CZV_Graph2P*>(dots->GetHostedGraph())) {
            graph->ChangeParameter(0, 0);
            graph->ChangeParameter(1, 1);
        }
        auto* histogram = place(new CZV_Drag1PGraph(QStringLiteral("CD45"), QString()), 1);
        if (auto* graph = dynamic_cast<CZV_Graph1P*>(histogram->GetHostedGraph()))
            graph->SetParameter(2);
        auto* profile = place(new CZV_DragParameterGraph(QStringLiteral("CD34"), QString()), 2);
        if (auto* graph = dynamic_cast<CZV_ParameterGraph*>(profile->GetHostedGraph()))
            graph->ChangeParameter(0);
        place(new CZV_DragModelGraph(QStringLiteral("Heatmap"), QString()), 3);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    ~ReportSetUp() { application.RemoveChildren(false); }
};

// What the limit draws: the hosts as pictures, the labels' texts, the lines of the frames and rule.
struct PlainPage
{
    QRect page;
    std::vector<std::pair<QRectF, QImage>> pictures;
    struct Text
    {
        QRectF rect;
        QString text;
        QFont font;
        QColor colour;
    };
    std::vector<Text> texts;
    std::vector<QLineF> lines;
};

PlainPage TakePlainPage(ReportSetUp& setUp)
{
    PlainPage plain;
    plain.page = setUp.canvas->GetBackgroundDrawing()->GetPageRect();
    const qint32 current = setUp.canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey);
    for (CDragWidget* widget : setUp.canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget"))) {
        const qint32 number = widget->GetIntProperty(CDragWidget::kPageNumberKey);
        if (number != 0 && number != current)
            continue;
        const QRectF r = widget->GetDisplayedRect();
        if (auto* label = dynamic_cast<CDragLabel*>(widget)) {
            plain.texts.push_back({r, label->GetStringProperty(CDragLabel::kLabelTextKey),
                                   label->GetVariantProperty(CDragLabel::kLabelFontKey).value<QFont>(),
                                   QColor::fromRgba(label->GetUIntProperty(CDragLabel::kLabelColorKey))});
        } else if (setUp.hosts.contains(widget)) {
            plain.pictures.emplace_back(r, widget->grab().toImage());
            plain.lines.insert(plain.lines.end(), {QLineF(r.topLeft(), r.topRight()), QLineF(r.topRight(), r.bottomRight()),
                                                    QLineF(r.bottomRight(), r.bottomLeft()), QLineF(r.bottomLeft(), r.topLeft())});
        } else {
            plain.lines.emplace_back(r.topLeft(), r.topRight());
        }
    }
    return plain;
}

void BM_ReportPdf(benchmark::State& state)
{
    static ReportSetUp* setUp = new ReportSetUp;  // the model is analysed once
    if (!setUp->canvas || setUp->hosts.size() != 4) {
        state.SkipWithError("the report page was not built");
        return;
    }
    CRegisterAction* save = CActionManager::FindAction(QStringLiteral("CZV_Report"), QStringLiteral("SaveReportPDF"));
    if (!save) {
        state.SkipWithError("SaveReportPDF is not registered");
        return;
    }
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("ours"));
    const QString oursFile = base + QStringLiteral("_Report.pdf");
    const QString plainFile = folder.filePath(QStringLiteral("plain.pdf"));
    const PlainPage plain = TakePlainPage(*setUp);
    const int dpi = setUp->canvas->logicalDpiX();

    auto ours = [&] {
        CDataTransfer transfer;
        transfer.SetArg(CDataTransfer::ArgName(1), base);
        transfer.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NoShow"));
        transfer.SetArg(CDataTransfer::ArgName(3), QStringLiteral("Replace"));
        save->handler(setUp->report, &transfer);
    };
    auto reference = [&] {
        QPdfWriter writer(plainFile);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.translate(-QPointF(plain.page.topLeft()));
        for (const auto& [rect, picture] : plain.pictures)
            painter.drawImage(rect, picture);
        for (const PlainPage::Text& text : plain.texts) {
            painter.setFont(text.font);
            painter.setPen(text.colour);
            painter.drawText(text.rect, Qt::AlignCenter, text.text);
        }
        painter.setPen(Qt::black);
        painter.drawLines(plain.lines.data(), int(plain.lines.size()));
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunWallRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["ours_MB"] = FileMegabytes(oursFile);
    state.counters["plain_MB"] = FileMegabytes(plainFile);
    state.counters["ours_faces"] = EmbeddedFaces(oursFile);
    state.counters["plain_faces"] = EmbeddedFaces(plainFile);
    state.counters["events"] = kEvents;
}

}  // namespace

BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
BENCHMARK_CAPTURE(BM_CanvasPdf, PrintCanvas, false)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
BENCHMARK_CAPTURE(BM_CanvasPdf, PictureRoute, true)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);
