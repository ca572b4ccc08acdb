// The canvas information table against plain code doing the same visible work.
//
// Repaint: a 50 x 20 grid whose every cell quotes two units of an information collection of 200
// sections of 100 units is sized and painted cell by cell through the grid's cells (keywords
// replaced at every paint) against the same cells drawn with their texts replaced beforehand
// (the limit): aim at most 2 times the limit and at most 16 ms.
//
// Fill: a 200 x 200 table on a canvas, shown, filled cell by cell with SetCellText in the
// notifying mode and shown once control is back in the event loop, against the same texts set
// silently followed by one refresh of the grid (the limit): every cell of the grid reads its
// value once (the grid's refresh of a row's values) and the grid is laid out again.  Both must
// leave the grid showing the new texts (checked after each round).  Aim at most 2 times.  The
// time to build the table and its bytes per cell are printed beside.

#include "BenchRounds.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Information/CAllInformation.h"
#include "Graphics/DragObjects/CDragInformationTable.h"
#include "Information/CInformationTable.h"
#include "Information/CInformationTableColumn.h"
#include "PropertySystem/CPropertyInformationTableText.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include <memory>
#include <vector>

namespace {

constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

class CBenchRoot : public CSmartObject
{
public:
    CBenchRoot() : CSmartObject(QStringLiteral("AppRoot"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, nullptr);
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        AddChild(information);
    }
    ~CBenchRoot() override
    {
        RemoveChildren(false);
        CDumbObject::ResetWellKnownObjects();
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kAllInformationRequest && packet) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CAllInformation* information = nullptr;
};

// The resident bytes of the process.
double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

struct CanvasTable
{
    CanvasTable(int rows, int columns)
    {
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        root.AddChild(canvas);
        canvas->resize(1600, 1200);
        canvas->show();
        table = new CDragInformationTable(QStringLiteral("InfoTable1"), QString());
        table->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, 1500, 1100)));
        canvas->AddDragWidget(table, false);
        table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, rows, CPropertyManager::kNotifyAlways);
        table->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, columns, CPropertyManager::kNotifyAlways);
        QCoreApplication::processEvents();
    }
    CBenchRoot root;
    CCanvasWidget* canvas = nullptr;
    CDragInformationTable* table = nullptr;
};

void BM_InformationTableRepaint(benchmark::State& state)
{
    constexpr int kRows = 50;
    constexpr int kColumns = 20;
    CanvasTable fixture(kRows, kColumns);
    CAllInformation* information = fixture.root.information;
    for (int s = 0; s < 200; ++s)
        for (int u = 0; u < 100; ++u)
            information->AddInformation(QStringLiteral("S%1U%2").arg(s).arg(u), s * 100.0 + u + 0.25,
                                        QStringLiteral("Section %1").arg(s), QString());
    CInformationTable* model = fixture.table->GetInformationTable();
    std::vector<QString> replaced;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int a = (r * kColumns + c) * 37 % 20000;
            const int b = (r * kColumns + c) * 91 % 20000;
            const QString text = QStringLiteral("[S%1U%2] / [S%3U%4]").arg(a / 100).arg(a % 100).arg(b / 100).arg(b % 100);
            model->SetCellText(r, c, text, CPropertyManager::kSilent);
            replaced.push_back(information->InterpretKeywords(text, nullptr, 2));
        }
    QCoreApplication::processEvents();
    CSmartChildListTable* grid = fixture.table->GetGrid();
    std::vector<CSmartTableItem*> cells;
    std::vector<QStyleOptionViewItem> options;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            CSmartTableItem* cell = CSmartTableItem::FromItem(grid->item(r, c));
            cells.push_back(cell);
            QStyleOptionViewItem option;
            option.rect = QRect(c * 60, r * 18, 60, 18);
            option.palette = grid->palette();
            option.state = QStyle::State_Enabled | QStyle::State_Active;
            option.widget = grid;
            options.push_back(option);
        }
    QImage image(QSize(kColumns * 60, kRows * 18), QImage::Format_ARGB32_Premultiplied);
    CPropertyInformationTableText* editor = nullptr;
    if (const CPropertyRegisterItem* descriptor =
            CPropertyManager::FindPropertyDescriptor(CInformationTableColumn::kInfoTextKey))
        editor = dynamic_cast<CPropertyInformationTableText*>(const_cast<CPropertyRegisterItem*>(descriptor)->GetEditor());
    if (!editor || cells.size() != replaced.size() || !cells.front()) {
        state.SkipWithError("the grid has no cells");
        return;
    }
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid);
    std::int64_t width = 0;
    auto ours = [&] {
        QPainter painter(&image);
        painter.setFont(grid->font());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i]->Update();
            width += cells[i]->SizeHint(options[i]).width();
            cells[i]->Paint(&painter, options[i]);
        }
    };
    auto limit = [&] {
        QPainter painter(&image);
        painter.setFont(grid->font());
        const QFontMetrics metrics = grid->fontMetrics();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            width += margin + metrics.horizontalAdvance(replaced[i]);
            painter.save();
            painter.setPen(options[i].palette.color(QPalette::Active, QPalette::Text));
            painter.drawText(options[i].rect.adjusted(margin + 1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, replaced[i]);
            painter.restore();
        }
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, limit);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["aim_ms"] = 16;
    state.counters["cells"] = double(cells.size());
    benchmark::DoNotOptimize(width);
}
BENCHMARK(BM_InformationTableRepaint)->Apply(zvbench::Rounds);

void BM_InformationTableFill(benchmark::State& state)
{
    constexpr int kSize = 200;
    const double before = ResidentBytes();
    const double start = zvbench::WallSeconds();
    CanvasTable fixture(kSize, kSize);
    const double built = zvbench::WallSeconds() - start;
    const double bytes = ResidentBytes() - before;
    CInformationTable* model = fixture.table->GetInformationTable();
    CSmartChildListTable* grid = fixture.table->GetGrid();
    if (!grid || grid->rowCount() != kSize || grid->columnCount() != kSize) {
        state.SkipWithError("the grid is not shown at its size");
        return;
    }
    int round = 0;
    QString stem;
    auto fill = [&](quint32 mode) {
        stem = QStringLiteral("v%1_").arg(++round);
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c)
                model->SetCellText(r, c, stem + QString::number(c), mode);
    };
    // Whether the grid shows the last fill's texts (its first, middle and last cells).
    int stale = 0;
    auto check = [&] {
        for (const int at : {0, kSize / 2, kSize - 1}) {
            const QTableWidgetItem* shown = grid->item(at, at);
            if (!shown || shown->text() != stem + QString::number(at))
                ++stale;
        }
    };
    auto ours = [&] {
        fill(CPropertyManager::kNotifyWhenKeyNotifies);
        QCoreApplication::processEvents();
        check();
    };
    auto limit = [&] {
        fill(CPropertyManager::kSilent);
        for (int r = 0; r < kSize; ++r)
            grid->RefreshRow(r);
        model->Notify(REFRESH, CInformationTable::kValuesOnly, nullptr);
        QCoreApplication::processEvents();
        check();
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, limit, 0.0, &zvbench::WallSeconds);
    if (stale > 0) {
        state.SkipWithError("the grid did not show the new texts");
        return;
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["build_ms"] = built * 1000;
    state.counters["bytes_per_cell"] = bytes / (kSize * kSize);
}
BENCHMARK(BM_InformationTableFill)->Apply(zvbench::Rounds<7>);

}  // namespace
