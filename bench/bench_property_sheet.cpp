// The property sheet against a plain QTableWidget with its QStyledItemDelegate showing the same
// texts: painting the viewport of 60 rows (every type code present) into a fixed image, building
// the 60 rows (SetObject), and a burst of 1 000 value changes on the shown object while the sheet
// is visible (one repaint request per changed cell, no rebuild).  Aim: a viewport paint within
// 16 ms.

#include "BenchRounds.h"
#include "SharedUntilApplicationEnds.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "SmartSystem/CDumbObject.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 60;
constexpr QSize kViewport(720, 1700);

QVariant SampleValue(qint32 code, int row)
{
    switch (code) {
    case PropertyType::Text: return QStringLiteral("Tube %1").arg(row);
    case PropertyType::Integer: return row * 100;
    case PropertyType::Switch: return row % 2 == 0;
    case PropertyType::NoValue: return QVariant();
    case PropertyType::UnsignedInteger: return quint32(row * 7);
    case PropertyType::Real: return row * 0.25;
    case PropertyType::Rectangle: return QRect(row, row, 40, 30);
    case PropertyType::Point: return QPoint(row, 2 * row);
    case PropertyType::RealRectangle: return QRectF(0.5, 0.5, row, 2.0);
    case PropertyType::RealPoint: return QPointF(row * 0.5, 1.0);
    case PropertyType::Colour: return quint32(0xFF000000u | quint32(row * 4000));
    case PropertyType::FilePath: return QStringLiteral("/data/run%1/tube%1.fcs").arg(row);
    case PropertyType::Font: return QFont(QStringLiteral("Liberation Sans"), 9);
    case PropertyType::LineStyle: return 1 + row % 5;
    case PropertyType::FillStyle: return 1 + row % 14;
    case PropertyType::Password: return QStringLiteral("secret");
    case PropertyType::AnyValue: return QStringLiteral("note %1").arg(row);
    case PropertyType::Choice: return row % 3;
    case PropertyType::RealSize: return QSizeF(row, 4.0);
    case PropertyType::ByteArray: return QByteArray("FCS3.1");
    case PropertyType::WebAddress: return QStringLiteral("https://example.org/%1").arg(row);
    case PropertyType::Integer64: return qint64(row) * 10000000000LL;
    default: return quint64(row) * 3;
    }
}

// An object with 60 rows cycling through the 23 type codes, and the texts a plain table shows.
struct SheetSubject
{
    SheetSubject()
    {
        object.ClearProperties();
        for (int row = 0; row < kRows; ++row) {
            const qint32 code = row % (PropertyType::kLast + 1);
            const QString name = QStringLiteral("BenchSheet%1").arg(row);
            const QVariant value = SampleValue(code, row);
            const qint32 id = CPropertyManager::RegisterPropertyKey(name, code, value);
            keys.push_back(id);
            if (code == PropertyType::Choice) {
                CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
                const QStringList choices{"Linear", "Logicle", "Arcsinh"};
                if (!descriptor->GetTextConversion())
                    descriptor->SetTextConversion(new CPropertyTextConversion(id, choices));
                if (auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(descriptor->GetEditor()))
                    editor->SetItems(choices);
            }
            if (code != PropertyType::NoValue)
                object.SetVariantProperty(id, value, CPropertyManager::kSilent);
            object.AddProperty(id, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
            names << name;
            texts << object.FormatPropertyValue(id, object.GetPropertyValue(id), true);
        }
    }
    CDumbObject object{QStringLiteral("Bench panel"), QString()};
    std::vector<qint32> keys;
    QStringList names;
    QStringList texts;
};

SheetSubject& Subject() { return zvbench::SharedUntilApplicationEnds<SheetSubject>(); }

// The plain table: the same names and texts in two columns, sized like the sheet.
std::unique_ptr<QTableWidget> MakeReferenceTable(const SheetSubject& subject, const QTableWidget& like)
{
    auto table = std::make_unique<QTableWidget>(kRows, 2);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    for (int row = 0; row < kRows; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(subject.names[row]));
        table->setItem(row, 1, new QTableWidgetItem(subject.texts[row]));
        table->setRowHeight(row, like.rowHeight(row));
    }
    table->setColumnWidth(0, like.columnWidth(0));
    table->setColumnWidth(1, like.columnWidth(1));
    table->resize(kViewport + QSize(4, 40));
    return table;
}

void BM_PropertySheetPaint(benchmark::State& state)
{
    SheetSubject& subject = Subject();
    CSmartPropertyListTable sheet(&subject.object);
    sheet.resize(kViewport + QSize(4, 40));
    auto reference = MakeReferenceTable(subject, sheet);
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&image](QWidget* viewport) {
        QPainter painter(&image);
        viewport->render(&painter, QPoint(), QRegion(QRect(QPoint(), kViewport)), QWidget::DrawChildren);
    };
    auto ours = [&] { paint(sheet.viewport()); };
    auto plain = [&] { paint(reference->viewport()); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, plain);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    state.counters["aim_ms"] = 16;
    state.counters["rows"] = sheet.rowCount();
}
BENCHMARK(BM_PropertySheetPaint)->Apply(zvbench::Rounds);

void BM_PropertySheetBuild(benchmark::State& state)
{
    SheetSubject& subject = Subject();
    CSmartPropertyListTable sheet(nullptr);
    auto ours = [&] { sheet.SetObject(&subject.object); };
    QTableWidget plain(0, 2);
    auto reference = [&] {
        plain.clear();
        plain.setRowCount(kRows);
        for (int row = 0; row < kRows; ++row) {
            plain.setItem(row, 0, new QTableWidgetItem(subject.names[row]));
            plain.setItem(row, 1, new QTableWidgetItem(subject.texts[row]));
        }
        plain.resizeColumnsToContents();
        plain.resizeRowsToContents();
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
}
BENCHMARK(BM_PropertySheetBuild)->Apply(zvbench::Rounds);

void BM_PropertySheetChangeBurst(benchmark::State& state)
{
    SheetSubject& subject = Subject();
    CSmartPropertyListTable sheet(&subject.object);
    sheet.resize(kViewport + QSize(4, 40));
    sheet.show();
    auto reference = MakeReferenceTable(subject, sheet);
    reference->show();
    const qint32 countKey = subject.keys[1];   // an integer row
    const qint32 realKey = subject.keys[5];    // a real row
    const int built = sheet.RebuildCount();
    int value = 0;
    auto ours = [&] {
        for (int i = 0; i < 1000; ++i, ++value) {
            if (i % 2)
                subject.object.SetIntProperty(countKey, value, CPropertyManager::kNotifyAlways);
            else
                subject.object.SetDoubleProperty(realKey, value, CPropertyManager::kNotifyAlways);
        }
    };
    QTableWidgetItem* countItem = reference->item(1, 1);
    QTableWidgetItem* realItem = reference->item(5, 1);
    int plainValue = 0;
    auto plain = [&] {
        for (int i = 0; i < 1000; ++i, ++plainValue) {
            if (i % 2)
                countItem->setText(QString::number(plainValue));
            else
                realItem->setText(QString::number(plainValue * 1.0, 'f', 2));
        }
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, plain);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    state.counters["rebuilds"] = sheet.RebuildCount() - built;
}
BENCHMARK(BM_PropertySheetChangeBurst)->Apply(zvbench::Rounds);

}  // namespace
