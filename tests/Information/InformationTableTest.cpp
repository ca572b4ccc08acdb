// The information table model: rows and headers named by position through every structural edit,
// every row holding one cell per header, the refresh a cell's text sends, and what a table
// outside a canvas table has.

#include "InformationTableFixture.h"

#include "SmartSystem/CShowPropertyItem.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CLinkageSystem.h"

#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <functional>

namespace {

using namespace infotable;

// Counts the refresh notifications a partner of the table receives, by code.
class CRefreshCounter : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 code, CDataTransfer* /*packet*/) override
    {
        if (id == REFRESH)
            codes.append(code);
        return true;
    }
    QList<qint32> codes;
};

// Counts the refresh messages that climb past the canvas table.
class CMessageCounter : public CCommonInterface
{
public:
    bool ProcessMessage(CCommonInterface* /*sender*/, qint64 id, qint32 /*parameter*/, CDataTransfer* /*packet*/) override
    {
        if (id == REFRESH)
            ++refreshes;
        return true;
    }
    int refreshes = 0;
};

struct RowCase
{
    const char* name;
    int startRows;
    std::function<void(CInformationTable*)> operation;
    QStringList rows;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class InformationTableRows : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(InformationTableRows, RowsAreNamedByTheirPositions)
{
    const RowCase& c = GetParam();
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, c.startRows, CPropertyManager::kNotifyAlways);
    CInformationTable* model = table->GetInformationTable();
    ASSERT_NE(model, nullptr);
    // Marks the rows that were there before, so that an inserted row shows where it went.
    for (CDumbObject* row : model->GetChildren())
        row->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("old"), CPropertyManager::kSilent);
    c.operation(model);
    EXPECT_EQ(RowNames(table), c.rows);
    EXPECT_EQ(CellsMismatch(table), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, InformationTableRows,
    ::testing::Values(
        RowCase{"InsertInside", 3, [](CInformationTable* t) { t->InsertRow(1); }, Names({"Row0", "Row1", "Row2", "Row3"})},
        RowCase{"InsertAtEnd", 3, [](CInformationTable* t) { t->InsertRow(3); }, Names({"Row0", "Row1", "Row2", "Row3"})},
        RowCase{"InsertBeyondEnd", 3, [](CInformationTable* t) { t->InsertRow(7); },
                Names({"Row0", "Row1", "Row2", "Row3"})},
        RowCase{"InsertNegative", 3, [](CInformationTable* t) { t->InsertRow(-1); }, Names({"Row0", "Row1", "Row2"})},
        RowCase{"DeleteInside", 4, [](CInformationTable* t) { t->DeleteRow(1); }, Names({"Row0", "Row1", "Row2"})},
        RowCase{"DeleteThenGrow", 4,
                [](CInformationTable* t) {
                    t->DeleteRow(1);
                    t->SetRowCount(4);
                },
                Names({"Row0", "Row1", "Row2", "Row3"})},
        RowCase{"DeleteBeyondEnd", 2, [](CInformationTable* t) { t->DeleteRow(2); }, Names({"Row0", "Row1"})},
        RowCase{"Shrink", 4, [](CInformationTable* t) { t->SetRowCount(2); }, Names({"Row0", "Row1"})}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(InformationTable, AnInsertedRowStandsAtItsIndexAndTheOthersMoveUp)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    table->SetIntProperty(CDragInformationTable::kNumTableRowsKey, 3, CPropertyManager::kNotifyAlways);
    CInformationTable* model = table->GetInformationTable();
    model->SetCellText(0, 0, QStringLiteral("a"));
    model->SetCellText(1, 0, QStringLiteral("b"));
    model->SetCellText(2, 0, QStringLiteral("c"));
    model->InsertRow(1);
    QStringList texts;
    for (int r = 0; r < 4; ++r)
        texts.append(model->GetCell(r, 0)->GetStringProperty(CInformationTableColumn::kInfoTextKey));
    EXPECT_EQ(texts, Names({"a", "", "b", "c"}));

    // The mended delete: the rows after the deleted one take their new positions' names.
    model->DeleteRow(0);
    EXPECT_EQ(RowNames(table), Names({"Row0", "Row1", "Row2"}));
    EXPECT_EQ(model->GetCell(1, 0)->GetStringProperty(CInformationTableColumn::kInfoTextKey), QStringLiteral("b"));
}

TEST(InformationTable, ColumnsInsertedAndDeletedRenameEveryRowsCells)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    table->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, 2, CPropertyManager::kNotifyAlways);
    CAllInformationTableHeaders* headers = table->GetHeaders();
    CInformationTable* model = table->GetInformationTable();
    model->SetCellText(2, 0, QStringLiteral("first"));
    model->SetCellText(2, 1, QStringLiteral("second"));

    headers->InsertColumn(0);
    EXPECT_EQ(HeaderNames(table), Names({"Column0", "Column1", "Column2"}));
    EXPECT_EQ(CellsMismatch(table), QString());
    EXPECT_EQ(model->GetCell(2, 0)->GetStringProperty(CInformationTableColumn::kInfoTextKey), QString());
    EXPECT_EQ(model->GetCell(2, 1)->GetStringProperty(CInformationTableColumn::kInfoTextKey), QStringLiteral("first"));

    headers->DeleteColumn(0);
    headers->DeleteColumn(0);
    EXPECT_EQ(HeaderNames(table), Names({"Column0"}));
    EXPECT_EQ(CellsMismatch(table), QString());
    EXPECT_EQ(model->GetCell(2, 0)->GetStringProperty(CInformationTableColumn::kInfoTextKey), QStringLiteral("second"));

    // Out of range: nothing changes.
    headers->DeleteColumn(1);
    headers->DeleteColumn(-1);
    EXPECT_EQ(HeaderNames(table), Names({"Column0"}));
    headers->InsertColumn(5);
    EXPECT_EQ(HeaderNames(table), Names({"Column0", "Column1"}));
    EXPECT_EQ(CellsMismatch(table), QString());
}

TEST(InformationTable, OnlyRealChangesOfTheRowCountAreAnnounced)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    CInformationTable* model = table->GetInformationTable();
    CRefreshCounter counter;
    counter.CIRegisterNotify(model, REFRESH);
    model->SetRowCount(model->GetChildCount());
    model->GetHeaders()->SetColumnCount(6);
    model->SetCellText(9, 0, QStringLiteral("x"));
    model->SetCellText(0, 9, QStringLiteral("x"));
    model->DeleteRow(9);
    EXPECT_TRUE(counter.codes.isEmpty());
    model->SetRowCount(6);
    EXPECT_EQ(counter.codes, QList<qint32>{CCommonInterface::kNotifyPlain});
    EXPECT_EQ(CellsMismatch(table), QString());
}

TEST(InformationTable, ACellsNewTextRefreshesTheTableViewsOnceAndStopsThere)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    CInformationTable* model = table->GetInformationTable();
    CMessageCounter above;
    above.SetOwner(table);
    CRefreshCounter counter;
    counter.CIRegisterNotify(model, REFRESH);

    model->SetCellText(1, 2, QStringLiteral("seen"), CPropertyManager::kSilent);
    QCoreApplication::processEvents();
    EXPECT_TRUE(counter.codes.isEmpty()) << "a silent change sends nothing";

    model->SetCellText(1, 2, QStringLiteral("[FileName]"), CPropertyManager::kNotifyWhenKeyNotifies);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.codes, QList<qint32>{CInformationTable::kValuesOnly});
    EXPECT_EQ(model->GetCell(1, 2)->GetStringProperty(CInformationTableColumn::kInfoTextKey),
              QStringLiteral("[FileName]"));

    // Many changes in one go are shown by one refresh.
    counter.codes.clear();
    for (int c = 0; c < 4; ++c)
        model->SetCellText(3, c, QString::number(c));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.codes, QList<qint32>{CInformationTable::kValuesOnly});
    EXPECT_EQ(above.refreshes, 0);
}

// Records the property changes an object announces to it.
class CChangeRecorder : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 /*code*/, CDataTransfer* packet) override
    {
        if (id == CPropertyManager::PROPERTY_CHANGED && packet)
            if (const QVariant* value = packet->GetArg(QStringLiteral("PropValue")))
                values.append(value->toString());
        return true;
    }
    QStringList values;
};

QString ShownText(const CDragInformationTable* table, int row, int column)
{
    const QTableWidgetItem* item = table->GetGrid() ? table->GetGrid()->item(row, column) : nullptr;
    return item ? item->text() : QStringLiteral("<no item>");
}

TEST(InformationTable, CellsFilledOneByOneAreShownOnceControlIsBackAndOtherListenersHearEachChange)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    CInformationTable* model = table->GetInformationTable();
    ASSERT_NE(table->GetGrid(), nullptr);
    CRefreshCounter counter;
    counter.CIRegisterNotify(model, REFRESH);
    CChangeRecorder listener;
    listener.CIRegisterNotify(model->GetCell(2, 1), CPropertyManager::PROPERTY_CHANGED);

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            model->SetCellText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    // A listener of its own hears its cell's change at once, as the change is made.
    EXPECT_EQ(listener.values, QStringList{QStringLiteral("r2c1")});
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.codes, QList<qint32>{CInformationTable::kValuesOnly});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ShownText(table, r, c), QStringLiteral("r%1c%2").arg(r).arg(c)) << r << "," << c;

    // Sending the refresh at once shows the texts without the event loop; it is then not sent
    // again.
    counter.codes.clear();
    model->SetCellText(3, 3, QStringLiteral("now"));
    model->FlushValuesRefresh();
    EXPECT_EQ(ShownText(table, 3, 3), QStringLiteral("now"));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.codes, QList<qint32>{CInformationTable::kValuesOnly});

    // Rows inserted and deleted before the refresh: every cell shows its own text afterwards.
    model->SetCellText(1, 0, QStringLiteral("moved down"));
    model->SetCellText(3, 2, QStringLiteral("moved up"));
    table->InsertRow(0);
    table->DeleteRow(1);
    table->DeleteRow(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(table->GetGrid()->rowCount(), 3);
    EXPECT_EQ(ShownText(table, 0, 0), QString());
    EXPECT_EQ(ShownText(table, 1, 1), QStringLiteral("r2c1"));
    EXPECT_EQ(ShownText(table, 2, 2), QStringLiteral("moved up"));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(ShownText(table, r, c), model->GetCell(r, c)->GetStringProperty(CInformationTableColumn::kInfoTextKey))
                << r << "," << c;
}

TEST(InformationTable, TheTableCarriesTheCanvasTablesUserNameAndKeysItsWidthsByPath)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable(QStringLiteral("Summary"));
    CInformationTable* model = table->GetInformationTable();
    EXPECT_EQ(table->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Summary"));
    model->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Other"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(model->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Summary"));
    EXPECT_EQ(model->GetColumnWidthKey(3),
              QStringLiteral("ColumnWidth/") + CLinkageSystem::BuildObjectPath(model) + QStringLiteral("_3"));
    EXPECT_TRUE(model->GetColumnWidthKey(3).endsWith(QStringLiteral("/Summary/Information Table/_3")));
}

TEST(InformationTable, OutsideACanvasTableThereAreNoHeadersAndNoCells)
{
    treetest::CTestRoot root;
    auto* model = new CInformationTable(QStringLiteral("Information Table"));
    root.AddChild(model);
    model->SetRowCount(3);
    EXPECT_EQ(model->GetHeaders(), nullptr);
    const qsizetype shown = model->GetShownProperties().size();
    model->RebuildShownColumns();
    EXPECT_EQ(model->GetShownProperties().size(), shown) << "nothing is rebuilt";
    EXPECT_EQ(model->FindShownProperty(CInformationTableColumn::kInfoTextKey), nullptr);
    ASSERT_EQ(model->GetChildCount(), 3);
    EXPECT_EQ(model->GetRow(0)->GetChildCount(), 0);
    EXPECT_EQ(model->GetCell(0, 0), nullptr);
    model->SetCellText(0, 0, QStringLiteral("nowhere"));
}

TEST(InformationTable, ShownColumnsFollowTheHeadersUnderBlankTitles)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    table->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, 3, CPropertyManager::kNotifyAlways);
    const QList<CShowPropertyItem*>& shown = table->GetInformationTable()->GetShownProperties();
    ASSERT_EQ(shown.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i]->propertyId, CInformationTableColumn::kInfoTextKey);
        EXPECT_EQ(shown[i]->editMode, 1);
        EXPECT_EQ(shown[i]->subObjectName, QStringLiteral("Column%1").arg(i));
        EXPECT_EQ(shown[i]->caption, QStringLiteral("       "));
    }
}

TEST(InformationTable, ACellFindsItsPositionAndItsCanvasTable)
{
    CTableFixture fixture;
    CDragInformationTable* table = fixture.AddTable();
    CInformationTableColumn* cell = table->GetCell(2, 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetRowIndex(), 2);
    EXPECT_EQ(cell->GetColumnIndex(), 3);
    EXPECT_EQ(cell->GetDragTable(), table);
    EXPECT_EQ(table->GetCell(4, 0), nullptr);
    EXPECT_EQ(table->GetCell(0, 4), nullptr);
    // A row taken out of the table: its cells belong to no canvas table any more.
    CInformationTableRow* row = table->GetInformationTable()->GetRow(2);
    ASSERT_TRUE(table->GetInformationTable()->DetachChild(row));
    EXPECT_EQ(cell->GetDragTable(), nullptr);
    delete row;
    EXPECT_EQ(CInformationTableColumn().GetRowIndex(), -1);
    EXPECT_EQ(CInformationTableColumn().GetColumnIndex(), -1);
}

TEST(InformationTable, SavedAndReopenedTablesKeepNamesTextsAndWidths)
{
    for (const int format : {int(CArchive::kBinary), int(CArchive::kXml)}) {
        SCOPED_TRACE(archivetest::FormatName(format));
        CTableFixture fixture;
        CDragInformationTable* saved = fixture.AddTable(QStringLiteral("Saved"));
        saved->SetIntProperty(CDragInformationTable::kNumTableRowsKey, 3, CPropertyManager::kNotifyAlways);
        saved->SetIntProperty(CDragInformationTable::kNumTableColumnsKey, 2, CPropertyManager::kNotifyAlways);
        saved->GetInformationTable()->SetCellText(2, 1, QStringLiteral("[Tube] and more"));
        saved->GetHeaders()->GetHeader(1)->SetDoubleProperty(CInformationTableHeader::kColumnWidthKey, 2.25,
                                                             CPropertyManager::kNotifyAlways);

        CDragInformationTable* opened = fixture.AddTable(QStringLiteral("Opened"));
        ASSERT_EQ(archivetest::RoundTrip(saved, opened, format), 0);
        EXPECT_EQ(RowNames(opened), Names({"Row0", "Row1", "Row2"}));
        EXPECT_EQ(HeaderNames(opened), Names({"Column0", "Column1"}));
        EXPECT_EQ(CellsMismatch(opened), QString());
        ASSERT_NE(opened->GetCell(2, 1), nullptr);
        EXPECT_EQ(opened->GetCell(2, 1)->GetStringProperty(CInformationTableColumn::kInfoTextKey),
                  QStringLiteral("[Tube] and more"));
        EXPECT_DOUBLE_EQ(opened->GetHeaders()->GetHeader(1)->GetDoubleProperty(CInformationTableHeader::kColumnWidthKey),
                         2.25);
        // The rows follow the headers again.
        opened->GetHeaders()->InsertColumn(2);
        EXPECT_EQ(CellsMismatch(opened), QString());
        EXPECT_EQ(opened->GetInformationTable()->GetRow(0)->GetChildCount(), 3);
    }
}

}  // namespace
