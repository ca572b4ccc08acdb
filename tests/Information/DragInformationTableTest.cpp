// The canvas information table: its settings and children, the grid it shows and the widths that
// flow between grid and headers, the structural edits, and the text that leaves the table
// (interpreted text, formulas, drag data and the export file).

#include "InformationTableFixture.h"

#include "Information/CInformationUnit.h"
#include "PropertySystem/CSmartTableItem.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"

#include "support/FailingWrites.h"
#include "support/ScriptedPrompts.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QValidator>
#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleOptionViewItem>

#include <QtGui/QPainter>

#include <memory>

namespace {

using namespace infotable;

using zvtest::ScriptedPrompts;

// Records the column widths the canvas table sends to its grid.
class CWidthRecorder : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        const QVariant* width = packet ? packet->GetArg(QStringLiteral("ColumnWidth")) : nullptr;
        if (id == CSmartChildListTable::SET_COLUMN_WIDTH && width)
            sent.append({code, width->toDouble()});
        return true;
    }
    QList<QPair<qint32, double>> sent;
};

bool Accepts(const QValidator* validator, int value)
{
    QString text = QString::number(value);
    int position = 0;
    return validator && validator->validate(text, position) == QValidator::Acceptable;
}

double HeaderWidth(const CDragInformationTable* table, int column)
{
    return table->GetHeaders()->GetHeader(column)->GetDoubleProperty(CInformationTableHeader::kColumnWidthKey);
}

TEST(DragInformationTable, StartsAsAFourByFourTableWithItsChildrenAndGrid)
{
    CTableFixture fixture;
    EXPECT_EQ(CDragInformationTable().GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Information Table"));
    CDragInformationTable* table = fixture.AddTable(QStringLiteral("Counts"));
    EXPECT_EQ(table->GetIntProperty(CDragInformationTable::kNumTableRowsKey), 4);
    EXPECT_EQ(table->GetIntProperty(CDragInformationTable::kNumTableColumnsKey), 4);
    EXPECT_EQ(table->GetIntProperty(CDragInformationTable::kInfoTableNumDecimalsKey), 2);
    const QFont font = table->GetFontProperty(CDragInformationTable::kInfoTableFontKey);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_EQ(table->GetStringProperty(CDragInformationTable::kExportTablePathKey),
              CFileUtils::GetUserDocumentsFolder(true));
    for (const auto& [key, low, high] : {std::tuple{CDragInformationTable::kNumTableRowsKey, 1, 200},
                                         std::tuple{CDragInformationTable::kNumTableColumnsKey, 1, 200},
                                         std::tuple{CDragInformationTable::kInfoTableNumDecimalsKey, 0, 6}}) {
        const QValidator* validator = table->GetPropertyValidator(key);
        EXPECT_TRUE(Accepts(validator, low) && Accepts(validator, high)) << key;
        EXPECT_FALSE(Accepts(validator, low - 1) || Accepts(validator, high + 1)) << key;
    }

    EXPECT_EQ(ChildNames(table), Names({"All Information Table Headers", "Information Table"}));
    EXPECT_EQ(RowNames(table), Names({"Row0", "Row1", "Row2", "Row3"}));
    EXPECT_EQ(HeaderNames(table), Names({"Column0", "Column1", "Column2", "Column3"}));
    EXPECT_EQ(CellsMismatch(table), QString());
    // Once on a page the object carries its own name, and so does its table.
    EXPECT_EQ(table->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Counts"));
    EXPECT_EQ(table->GetInformationTable()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Counts"));

    CSmartChildListTable* grid = table->GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("Show and Edit Information"));
    EXPECT_EQ(grid->GetObject(), table->GetInformationTable());
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->horizontalHeader()->height(), 8);
    EXPECT_EQ(grid->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(grid->styleSheet().startsWith(QStringLiteral("QTableView {background: white; gridline-color: gray;")));
    EXPECT_TRUE(grid->styleSheet().endsWith(
        QStringLiteral("QHeaderView::section {background-color: white; border: 1px solid gray; }")));
    EXPECT_FALSE(table->GetInformationTable()->IsRememberColumnWidths());
    EXPECT_TRUE(grid->isVisibleTo(table));

    CConfigurationSection* tables = fixture.Section(QStringLiteral("Tables"));
    ASSERT_NE(tables, nullptr);
    for (const qint32 key : {CDragInformationTable::kNumTableRowsKey, CDragInformationTable::kNumTableColumnsKey,
                             CDragInformationTable::kInfoTableFontKey, CDragInformationTable::kInfoTableNumDecimalsKey})
        EXPECT_NE(tables->FindItem(key), nullptr) << key;

    CDataTransfer reply;
    EXPECT_TRUE(table->GetCell(1, 1)->SendRequest(CDragInformationTable::FIND_DRAG_TABLE, &reply));
    const QVariant* found = reply.GetArg(QStringLiteral("DragInfoTable"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->toULongLong(), ObjectAddress(table));
}

TEST(DragInformationTable, ATableOutsideTheLiveTreeHasNoChildrenAndNoText)
{
    CDragInformationTable loose;
    loose.CreateChildren();
    EXPECT_EQ(loose.GetChildCount(), 0);
    EXPECT_EQ(loose.GetGrid(), nullptr);
    EXPECT_EQ(loose.GetTableText(true), QString());
    EXPECT_EQ(loose.GetCell(0, 0), nullptr);
    loose.InsertRow(0);
    loose.DeleteColumn(0);
    loose.ApplyColumnWidths();

    // In the tree but without information: no text either.
    treetest::CTestRoot root;
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    auto* table = new CDragInformationTable(QStringLiteral("T"), QString());
    canvas->AddDragWidget(table, false);
    ASSERT_NE(table->GetInformationTable(), nullptr);
    EXPECT_EQ(table->GetTableText(true), QString());
}

TEST(DragInformationTable, FewerColumnsDropTheLastHeaderAndCellsAndResendTheWidths)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    table->GetInformationTable()->SetCellText(0, 3, QStringLiteral("gone"));
    CWidthRecorder recorder;
    recorder.CIRegisterNotify(table, CSmartChildListTable::SET_COLUMN_WIDTH);
    table->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, 3, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(HeaderNames(table), Names({"Column0", "Column1", "Column2"}));
    EXPECT_EQ(CellsMismatch(table), QString());
    EXPECT_EQ(table->GetGrid()->columnCount(), 3);
    ASSERT_EQ(recorder.sent.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(recorder.sent[i], qMakePair(qint32(i), 1.0));

    table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, 6, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(RowNames(table).size(), 6);
    EXPECT_EQ(table->GetGrid()->rowCount(), 6);
}

TEST(DragInformationTable, WidthsFlowBetweenTheGridAndTheHeaders)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    CSmartChildListTable* grid = table->GetGrid();
    const int dpi = grid->logicalDpiX();
    ASSERT_GT(dpi, 0);
    // The stored widths are the grid's.
    EXPECT_EQ(grid->columnWidth(2), dpi);

    grid->setColumnWidth(1, 144);
    EXPECT_DOUBLE_EQ(HeaderWidth(table, 1), 144.0 / dpi);

    // A cell edit lays the grid out again; the stored widths hold.
    table->GetInformationTable()->SetCellText(0, 1, QStringLiteral("a rather long text for one column"));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(1), 144);

    table->ResetColumnWidths();
    for (int c = 0; c < 4; ++c)
        EXPECT_DOUBLE_EQ(HeaderWidth(table, c), double(grid->columnWidth(c)) / dpi) << c;
    EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0)) << "the long text's column is wider";
}

TEST(DragInformationTable, FittedColumnsStayInsideTheFrameOnScreenAndInPrint)
{
    // A report page's median table: a label column and three stage columns in an 8-point font.
    // In a wide frame the font holds; in a narrow one the font gets smaller until every column
    // fits, the grid shows no scroll bar, and the printed table holds every cell whole, with no
    // empty header strip above its first row.
    const struct
    {
        double frameWidth;
        bool smaller;
    } cases[] = {{560, false}, {200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameWidth);
        CTableFixture fixture;
        CDragInformationTable* table = fixture.AddTable();
        table->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(20, 20, c.frameWidth, 160)));
        table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, 3, CPropertyManager::kNotifyAlways);
        table->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, 4, CPropertyManager::kNotifyAlways);
        QFont eight(QStringLiteral("Arial"));
        eight.setPointSizeF(8);
        table->SetVariantProperty(CDragInformationTable::kInfoTableFontKey, QVariant::fromValue(eight),
                                  CPropertyManager::kNotifyAlways);
        const QStringList heads = {QString(), QStringLiteral("CT Total Med"), QStringLiteral("Early Med"),
                                   QStringLiteral("Late Med")};
        CInformationTable* model = table->GetInformationTable();
        for (int column = 0; column < 4; ++column) {
            model->SetCellText(0, column, heads[column]);
            model->SetCellText(1, column, column == 0 ? QStringLiteral("HLA-DR") : QStringLiteral("1205.92"));
            model->SetCellText(2, column, column == 0 ? QStringLiteral("CD34") : QStringLiteral("40.93"));
        }
        QCoreApplication::processEvents();
        table->ResetColumnWidths();
        QCoreApplication::processEvents();

        CSmartChildListTable* grid = table->GetGrid();
        const double points = table->GetFontProperty(CDragInformationTable::kInfoTableFontKey).pointSizeF();
        if (c.smaller) {
            EXPECT_LT(points, 8.0);
            EXPECT_GE(points, CDragInformationTable::kSmallestFittedPoints);
        } else {
            EXPECT_DOUBLE_EQ(points, 8.0);
        }
        EXPECT_DOUBLE_EQ(grid->font().pointSizeF(), points);
        EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
        const int dpi = grid->logicalDpiX();
        for (int column = 0; column < 4; ++column) {
            EXPECT_GE(grid->columnWidth(column), grid->sizeHintForColumn(column)) << column << ": text cut";
            EXPECT_DOUBLE_EQ(HeaderWidth(table, column), double(grid->columnWidth(column)) / dpi) << column;
        }

        CRecordingPaintDevice device(QSize(800, 600));
        {
            QPainter painter(&device);
            table->PaintForOutput(&painter);
        }
        const QStringList texts = device.engine.record.TextList();
        for (const QString& text : {QStringLiteral("Late Med"), QStringLiteral("1205.92"), QStringLiteral("CD34")})
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(u'|').toStdString();
        const QPoint cells = table->geometry().topLeft() + grid->pos() + grid->viewport()->pos();
        const int stripTop = table->geometry().top() + grid->pos().y();
        for (const CPaintRecord::Text& text : device.engine.record.texts)
            EXPECT_GE(text.at.y(), cells.y()) << text.text.toStdString();
        for (const CPaintRecord::Line& line : device.engine.record.lines) {
            const QLineF& drawn = line.line;
            EXPECT_FALSE(drawn.y1() >= stripTop && drawn.y1() < cells.y() && drawn.y2() >= stripTop &&
                         drawn.y2() < cells.y())
                << "a line of the header strip at y " << drawn.y1();
        }
        for (const CPaintRecord::Fill& fill : device.engine.record.fills)
            EXPECT_FALSE(fill.rect.top() >= stripTop && fill.rect.bottom() <= cells.y())
                << "a box of the header strip at y " << fill.rect.top();
    }
}

TEST(DragInformationTable, ColumnsTooWideAtTheSmallestFontAreNarrowedToTheFrame)
{
    // A median table of a cell type of four stages in the frame a report page gives it: even at
    // the smallest font the columns are wider than the frame, so they are narrowed to it, each
    // keeping its longest word (the values) whole, the longer headings losing their ends.
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    table->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(20, 20, 200, 160)));
    table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, 3, CPropertyManager::kNotifyAlways);
    table->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, 6, CPropertyManager::kNotifyAlways);
    const QStringList heads = {QString(), QStringLiteral("CT Total Med"), QStringLiteral("Stg1 Med"),
                               QStringLiteral("Stg2 Med"), QStringLiteral("Stg3 Med"), QStringLiteral("Stg4 Med")};
    CInformationTable* model = table->GetInformationTable();
    for (int column = 0; column < 6; ++column) {
        model->SetCellText(0, column, heads[column]);
        model->SetCellText(1, column, column == 0 ? QStringLiteral("HLA-DR") : QStringLiteral("1205.92"));
        model->SetCellText(2, column, column == 0 ? QStringLiteral("CD34") : QStringLiteral("40.93"));
    }
    QCoreApplication::processEvents();
    table->ResetColumnWidths();
    QCoreApplication::processEvents();

    CSmartChildListTable* grid = table->GetGrid();
    EXPECT_DOUBLE_EQ(table->GetFontProperty(CDragInformationTable::kInfoTableFontKey).pointSizeF(),
                     CDragInformationTable::kSmallestFittedPoints);
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << "the table runs off its frame";
    const QFontMetrics metrics(grid->font());
    const int dpi = grid->logicalDpiX();
    for (int column = 0; column < 6; ++column) {
        const QString word = column == 0 ? QStringLiteral("HLA-DR") : QStringLiteral("1205.92");
        EXPECT_GE(grid->columnWidth(column), metrics.horizontalAdvance(word)) << column << ": a word cut";
        EXPECT_NEAR(HeaderWidth(table, column), double(grid->columnWidth(column)) / dpi, 1.0 / dpi) << column;
    }
    EXPECT_LT(grid->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("CT Total Med")))
        << "the longest heading was not narrowed";
}

TEST(DragInformationTable, RowHeightsAfterAFillAreTheTallestCellOfEachRow)
{
    // A row's height asks its cells for their height alone; it must be what the full size of the
    // tallest cell gives, whatever the texts (short, long, keyword, empty) and the table's font.
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    CSmartChildListTable* grid = table->GetGrid();
    QFont font = grid->font();
    font.setPointSize(17);
    grid->setFont(font);
    CInformationTable* model = table->GetInformationTable();
    const QStringList texts = {QString(), QStringLiteral("x"), QStringLiteral("a rather long text for one column"),
                               QStringLiteral("[NoSuchUnit]")};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            model->SetCellText(r, c, texts[(r + c) % texts.size()]);
    QCoreApplication::processEvents();
    QStyleOptionViewItem option;
    option.font = grid->font();
    ASSERT_EQ(grid->rowCount(), 4);
    for (int r = 0; r < grid->rowCount(); ++r) {
        int tallest = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            auto* cell = CSmartTableItem::FromIndex(grid->model()->index(r, c));
            ASSERT_NE(cell, nullptr);
            cell->Update();
            tallest = std::max(tallest, cell->SizeHint(option).height());
        }
        EXPECT_EQ(grid->rowHeight(r), std::max(tallest + (grid->showGrid() ? 1 : 0), grid->verticalHeader()->isHidden()
                                                                                            ? 0
                                                                                            : grid->verticalHeader()->sectionSizeHint(r)))
            << r;
        EXPECT_GT(tallest, QFontMetrics(QFont()).height()) << "the table's larger font counts";
    }
}

TEST(DragInformationTable, StructuralEditsWriteTheCountsBackWithoutRebuildingTwice)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    table->InsertRow(1);
    table->InsertColumn(0);
    EXPECT_EQ(table->GetIntProperty(CDragInformationTable::kNumTableRowsKey), 5);
    EXPECT_EQ(table->GetIntProperty(CDragInformationTable::kNumTableColumnsKey), 5);
    EXPECT_EQ(CellsMismatch(table), QString());
    table->DeleteRow(4);
    table->DeleteColumn(4);
    EXPECT_EQ(table->GetIntProperty(CDragInformationTable::kNumTableRowsKey), 4);
    EXPECT_EQ(table->GetIntProperty(CDragInformationTable::kNumTableColumnsKey), 4);
    EXPECT_EQ(table->GetGrid()->rowCount(), 4);
    EXPECT_EQ(table->GetGrid()->columnCount(), 4);
    EXPECT_EQ(RowNames(table), Names({"Row0", "Row1", "Row2", "Row3"}));
}

TEST(DragInformationTable, AnAnalysisRefreshesTheCellsAndLeavesTheTitles)
{
    CTableFixture fixture;
    fixture.information->AddInformation(QStringLiteral("Tube"), QStringLiteral("A1"), QStringLiteral("S"), QString());
    CDragInformationTable* table = fixture.AddTable();
    table->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("[Tube]"), CPropertyManager::kSilent);
    const QString title = table->GetLeftLabel()->text();
    int changed = 0;
    QObject::connect(table->GetGrid()->model(), &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    fixture.information->AddInformation(QStringLiteral("Tube"), QStringLiteral("B7"), QStringLiteral("S"), QString());
    fixture.information->NotifyInformationChanged();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(table->GetLeftLabel()->text(), title);
}

TEST(DragInformationTable, TextOutReplacesKeywordsWithTheCollectionsDecimals)
{
    CTableFixture fixture;
    fixture.information->AddInformation(QStringLiteral("Count"), 1234, QStringLiteral("S"), QString());
    fixture.information->AddInformation(QStringLiteral("Mean"), 3.14159, QStringLiteral("S"), QString());
    CDragInformationTable* table = fixture.AddTable();
    table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, 2, CPropertyManager::kNotifyAlways);
    table->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, 3, CPropertyManager::kNotifyAlways);
    table->SetIntProperty(CDragInformationTable::kInfoTableNumDecimalsKey, 0, CPropertyManager::kNotifyAlways);
    CInformationTable* model = table->GetInformationTable();
    model->SetCellText(0, 0, QStringLiteral("word"));
    model->SetCellText(0, 1, QStringLiteral("[Count]"));
    model->SetCellText(0, 2, QStringLiteral("  padded  text "));
    EXPECT_EQ(table->GetTableText(false), QStringLiteral("word\t1234\tpadded text\r\n\t\t\r\n"));

    model->SetCellText(1, 0, QStringLiteral("[Mean]"));
    model->SetCellText(1, 1, QStringLiteral("[NoSuchUnit]"));
    model->SetCellText(1, 2, QStringLiteral("a\n  b"));
    EXPECT_EQ(table->GetTableText(false), QStringLiteral("word\t1234\tpadded text\r\n3.14\t[NoSuchUnit]\ta b\r\n"));
    EXPECT_EQ(table->GetTableText(true), QStringLiteral("word\t[Count]\tpadded text\r\n[Mean]\t[NoSuchUnit]\ta b\r\n"));

    table->CopyFormulas();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), table->GetTableText(true));

    QMimeData data;
    table->CreateMimeData(&data);
    EXPECT_TRUE(data.hasFormat(CDumbObject::MimeType()));
    EXPECT_EQ(data.text(), table->GetTableText(false));
    EXPECT_FALSE(data.hasImage());
    EXPECT_FALSE(data.hasFormat(QStringLiteral("image/png")));
    EXPECT_FALSE(data.hasFormat(QStringLiteral("image/svg+xml")));
}

TEST(DragInformationTable, OutputDrawsTheTitleAndTheCellsValuesAsText)
{
    CTableFixture fixture;
    fixture.information->AddInformation(QStringLiteral("Count"), 1234, QStringLiteral("S"), QString());
    CDragInformationTable* table = fixture.AddTable();
    table->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("Run [Count]"), CPropertyManager::kNotifyAlways);
    table->GetInformationTable()->SetCellText(1, 2, QStringLiteral("n = [Count]"));
    fixture.canvas->show();
    QCoreApplication::processEvents();
    CRecordingPaintDevice device(QSize(800, 600));
    {
        QPainter painter(&device);
        table->PaintForOutput(&painter);
    }
    const QStringList texts = device.engine.record.TextList();
    EXPECT_TRUE(texts.contains(QStringLiteral("n = 1234"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Run 1234"))) << texts.join(u'|').toStdString();
    // The cell stands where the grid shows it.
    const QRect cell = table->GetGrid()->visualItemRect(table->GetGrid()->item(1, 2))
                           .translated(table->geometry().topLeft() + table->GetGrid()->pos() +
                                       table->GetGrid()->viewport()->pos());
    for (const CPaintRecord::Text& text : device.engine.record.texts)
        if (text.text == QStringLiteral("n = 1234")) {
            EXPECT_TRUE(QRectF(cell).adjusted(-1, -1, 1, 1).contains(text.at)) << text.at.x() << "," << text.at.y();
        }
}

TEST(DragInformationTable, ACopyDroppedOnAPageKeepsItsCellsAndShowsThemInItsOwnGrid)
{
    CTableFixture fixture;
    // The preferred size differs from the copied table's.
    fixture.configuration->GetSection(QStringLiteral("Tables"))
        ->SetIntProperty(CDragInformationTable::kNumTableRowsKey, 6, CPropertyManager::kSilent);
    CDragInformationTable* table = fixture.AddTable(QStringLiteral("Original"));
    EXPECT_EQ(RowNames(table).size(), 6) << "a new table takes the preferred size";
    table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, 2, CPropertyManager::kNotifyAlways);
    table->GetInformationTable()->SetCellText(1, 3, QStringLiteral("copied"));
    QMimeData data;
    table->CreateMimeData(&data);
    std::unique_ptr<CDumbObject> read(CDumbObject().CreateFromMimeData(&data));
    auto* copy = dynamic_cast<CDragInformationTable*>(read.get());
    ASSERT_NE(copy, nullptr);
    copy->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Copy"), CPropertyManager::kSilent);
    read.release();
    fixture.canvas->AddDragWidget(copy, false);
    ASSERT_NE(copy->GetGrid(), nullptr);
    EXPECT_NE(copy->GetGrid(), table->GetGrid());
    EXPECT_EQ(copy->GetGrid()->GetObject(), copy->GetInformationTable());
    EXPECT_EQ(copy->GetIntProperty(CDragInformationTable::kNumTableRowsKey), 2);
    EXPECT_EQ(copy->GetGrid()->rowCount(), 2);
    EXPECT_EQ(CellsMismatch(copy), QString());
    EXPECT_EQ(copy->GetTableText(true), QStringLiteral("\t\t\t\r\n\t\t\tcopied\r\n"));
}

TEST(DragInformationTable, TheMenuOffersExportAndFormulasWithTheirTips)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    const QList<QAction*>& actions = table->GetTableMenuActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Export Table..."));
    EXPECT_EQ(actions[0]->toolTip(), QStringLiteral("Export the table as a tab delimited file."));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Copy Formulas"));
    EXPECT_EQ(actions[1]->toolTip(), QStringLiteral("Copy the formulas to the clipboard."));
    EXPECT_TRUE(table->actions().contains(actions[0]));
    EXPECT_TRUE(table->actions().contains(actions[1]));

    table->GetInformationTable()->SetCellText(0, 0, QStringLiteral("[Raw]"));
    QGuiApplication::clipboard()->clear();
    actions[1]->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("[Raw]\t")));
}

TEST(DragInformationTable, ExportWritesUtf8AndRemembersTheFolder)
{
    CTableFixture fixture;
    ScriptedPrompts prompts;
    QTemporaryDir folder;
    CDragInformationTable* table = fixture.AddTable(QStringLiteral("Results"));
    table->GetInformationTable()->SetCellText(0, 0, QStringLiteral("Größe"));
    const QString before = table->GetStringProperty(CDragInformationTable::kExportTablePathKey);

    // Cancelled: nothing changes, the path included.
    table->ExportTable();
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    const CScriptedPromptService::Prompt& asked = prompts.service->Prompts()[0];
    EXPECT_EQ(asked.title, QStringLiteral("Save Table"));
    EXPECT_EQ(asked.folder, CFileUtils::FindExistingFolder(before, true) + QStringLiteral("Results.txt"));
    EXPECT_EQ(asked.filter, QStringLiteral("Text files (*.txt)"));
    EXPECT_EQ(table->GetStringProperty(CDragInformationTable::kExportTablePathKey), before);

    const QString file = folder.filePath(QStringLiteral("out.txt"));
    prompts.service->ClearPrompts();
    prompts.service->Expect(CScriptedPromptService::Answer::Files({file}));
    prompts.service->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    table->ExportTable();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes, table->GetTableText(false).toUtf8());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_EQ(prompts.service->Prompts().size(), 2);
    EXPECT_EQ(prompts.service->Prompts()[1].title, QStringLiteral("Data Saved"));
    EXPECT_TRUE(prompts.service->Prompts()[1].text.contains(file));
    EXPECT_EQ(table->GetStringProperty(CDragInformationTable::kExportTablePathKey), folder.path());

    // The next export proposes that folder with the object's name.
    prompts.service->ClearPrompts();
    table->ExportTable();
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    EXPECT_EQ(prompts.service->Prompts()[0].folder, folder.path() + QStringLiteral("/Results.txt"));
}

TEST(DragInformationTable, AnExportThatCannotBeWrittenWarnsAndKeepsTheOldFile)
{
    CTableFixture fixture;
    ScriptedPrompts prompts;
    QTemporaryDir folder;
    CDragInformationTable* table = fixture.AddTable(QStringLiteral("Results"));
    table->GetInformationTable()->SetCellText(0, 0, QStringLiteral("new"));
    const QString file = folder.filePath(QStringLiteral("kept.txt"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    {
        zvtest::CFailingWrites failing(1);
        prompts.service->Expect(CScriptedPromptService::Answer::Files({file}));
        prompts.service->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
        table->ExportTable();
    }
    ASSERT_EQ(prompts.service->Prompts().size(), 2);
    const CScriptedPromptService::Prompt& warning = prompts.service->Prompts()[1];
    EXPECT_EQ(warning.title, QStringLiteral("Save Table"));
    EXPECT_EQ(warning.icon, CPromptService::Icon::Warning);
    EXPECT_TRUE(warning.text.contains(QStringLiteral("kept.txt"))) << warning.text.toStdString();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old contents"));
    EXPECT_EQ(table->GetStringProperty(CDragInformationTable::kExportTablePathKey), folder.path());
}

}  // namespace
