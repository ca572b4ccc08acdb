// The child list table: rows and columns from the subject, sorting, notifications, layout and
// column widths.

#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/ChildListFixture.h"
#include "SmartSystem/CEditPropertyItem.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>

namespace childtest {
namespace {

class ChildList : public ChildListFixture
{
protected:
    std::unique_ptr<CSmartChildListTable> MakeTable(int selectionMode = 3)
    {
        auto table = std::make_unique<CSmartChildListTable>(nullptr, nullptr, selectionMode, false);
        root->SetOwner(static_cast<CDumbObject*>(table.get()));
        table->SetObject(collection);
        table->Rebuild();
        return table;
    }
    static QStringList ColumnTexts(const CSmartChildListTable& table, int column)
    {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts.append(table.item(row, column) ? table.item(row, column)->text() : QStringLiteral("<none>"));
        return texts;
    }
};

TEST_F(ChildList, RowsAreTheListedChildrenAndColumnsTheShownProperties)
{
    AddChild(QStringLiteral("A"), QStringLiteral("alpha"), 1);
    CDumbObject* hidden = AddChild(QStringLiteral("B"), QStringLiteral("beta"), 2);
    hidden->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
    AddChild(QStringLiteral("C"), QStringLiteral("gamma"), 3);

    // Without shown properties: rows without columns, and nothing counts as selected.
    collection->ClearShownProperties();
    auto bare = MakeTable();
    EXPECT_EQ(bare->columnCount(), 0);
    EXPECT_EQ(bare->rowCount(), 2);
    bare->selectAll();
    EXPECT_EQ(bare->GetSelectedRowCount(), 0);

    ShowColumns();
    auto table = MakeTable();
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Label"));  // the key's caption
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("N"));      // the entry's own
    EXPECT_EQ(ColumnTexts(*table, 0), (QStringList{QStringLiteral("alpha"), QStringLiteral("gamma")}));
    EXPECT_EQ(table->GetRowName(1), QStringLiteral("C"));
    EXPECT_EQ(table->FindRowByName(QStringLiteral("C")), 1);
    EXPECT_EQ(table->FindRowByName(QStringLiteral("B")), -1);
    EXPECT_EQ(table->FindRowByName(QString()), -1);
    EXPECT_EQ(table->GetRowObject(5), nullptr);
    // Editable only where the entry allows it.
    EXPECT_TRUE(CSmartTableItem::FromItem(table->item(0, 0))->IsEditable());
    EXPECT_FALSE(CSmartTableItem::FromItem(table->item(0, 1))->IsEditable());
    table->SelectRow(1, true);
    EXPECT_EQ(table->GetSelectedRowCount(), 1);
    EXPECT_EQ(table->GetSelectedObjects().value(0)->GetStringProperty(CDumbObject::kNameKey), QStringLiteral("C"));
}

TEST_F(ChildList, SubObjectColumnsAndLockedOrHiddenCells)
{
    ShowColumns();
    collection->GetShownProperties()[1]->subObjectName = QStringLiteral("Gate");
    // A container row shows its descendant's value; a plain row and a row of that name their own.
    auto* container = new CSmartObject(QStringLiteral("Box"), QString());
    container->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 1, CPropertyManager::kSilent);
    container->SetIntProperty(kCount, 1, CPropertyManager::kSilent);
    collection->AddChild(container);
    AddChild(QStringLiteral("Gate"), QString(), 7, container);
    AddChild(QStringLiteral("Plain"), QString(), 2);
    auto* gate = new CSmartObject(QStringLiteral("Gate"), QString());
    gate->SetIntProperty(CDumbObject::kSmartSystemTypeKey, 1, CPropertyManager::kSilent);
    gate->SetIntProperty(kCount, 4, CPropertyManager::kSilent);
    collection->AddChild(gate);
    AddChild(QStringLiteral("Gate"), QString(), 9, gate);

    CDumbObject* readOnly = AddChild(QStringLiteral("ReadOnly"), QStringLiteral("l"), 5);
    readOnly->AddProperty(kLabel, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    CDumbObject* invisible = AddChild(QStringLiteral("Invisible"), QStringLiteral("i"), 6);
    invisible->AddProperty(kLabel, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->visible = false;
    CDumbObject* disabled = AddChild(QStringLiteral("Disabled"), QStringLiteral("d"), 6);
    disabled->AddProperty(kLabel, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow)->enabled = false;
    CDumbObject* open = AddChild(QStringLiteral("Open"), QStringLiteral("o"), 6);
    open->AddProperty(kLabel, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    // An object that makes its rows only when they are needed: its switched-off row greys its cell too.
    class CRowsOnDemand : public CDumbObject
    {
    public:
        using CDumbObject::CDumbObject;
        void EnsureEditRows() override
        {
            if (!FindPropertyItem(kLabel))
                AddProperty(kLabel, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow)->enabled = false;
        }
    };
    auto* onDemand = new CRowsOnDemand(QStringLiteral("OnDemand"), QString());
    onDemand->SetStringProperty(kLabel, QStringLiteral("r"), CPropertyManager::kSilent);
    onDemand->SetIntProperty(kCount, 6, CPropertyManager::kSilent);
    collection->AddChild(onDemand);

    auto table = MakeTable();
    EXPECT_EQ(ColumnTexts(*table, 1), (QStringList{QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("4"),
                                                   QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("6"),
                                                   QStringLiteral("6"), QStringLiteral("6")}));
    const struct
    {
        const char* name;
        bool enabled;
    } cases[] = {{"ReadOnly", true}, {"Invisible", false}, {"Disabled", false},
                 {"Open", true},    {"Plain", true},      {"OnDemand", false}};
    for (const auto& c : cases) {
        const int row = table->FindRowByName(QString::fromLatin1(c.name));
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(table->item(row, 0)->flags().testFlag(Qt::ItemIsEnabled), c.enabled) << c.name;
        EXPECT_TRUE(table->item(row, 1)->flags().testFlag(Qt::ItemIsEnabled)) << c.name;
    }
}

TEST_F(ChildList, SortingByAColumnFlipsOnTheSameColumnAndIsStableAndNatural)
{
    collection->SetBoolProperty(CSmartObject::kAllowTableSortKey, true, CPropertyManager::kSilent);
    ShowColumns();
    AddChild(QStringLiteral("c1"), QStringLiteral("item 10"), 2);
    AddChild(QStringLiteral("c2"), QStringLiteral("Item 2"), 1);
    AddChild(QStringLiteral("c3"), QStringLiteral("Item 2"), 2);
    AddChild(QStringLiteral("c4"), QStringLiteral("apple"), 1);
    auto table = MakeTable();

    const struct
    {
        int column;
        QStringList names;
        bool descending;
    } clicks[] = {
        {0, {"c4", "c2", "c3", "c1"}, false},
        {0, {"c1", "c2", "c3", "c4"}, true},
        // Another column keeps the direction; equal counts keep the previous order.
        {1, {"c1", "c3", "c2", "c4"}, true},
    };
    for (const auto& click : clicks) {
        emit table->horizontalHeader()->sectionClicked(click.column);
        EXPECT_EQ(ChildNames(), click.names) << click.column;
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row)
            rows.append(table->GetRowName(row));
        EXPECT_EQ(rows, click.names);
        EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), click.column);
        EXPECT_EQ(table->horizontalHeader()->sortIndicatorOrder(),
                  click.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    EXPECT_EQ(LogTexts().filter(QStringLiteral("Items sorted by")).size(), 3);
    EXPECT_TRUE(LogTexts().filter(QStringLiteral("Items sorted by")).last().contains(QStringLiteral("N")));

    // Without AllowTableSort a header click sorts nothing.
    collection->SetBoolProperty(CSmartObject::kAllowTableSortKey, false, CPropertyManager::kSilent);
    auto unsorted = MakeTable();
    const QStringList before = ChildNames();
    emit unsorted->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(ChildNames(), before);
}

TEST_F(ChildList, RefreshNotificationsRebuildOtherTablesOnlyAndKeepTheCurrentCell)
{
    ShowColumns();
    for (int k = 0; k < 5; ++k)
        AddChild(QStringLiteral("c%1").arg(k), QStringLiteral("x"), k);
    auto table = MakeTable();
    auto other = MakeTable();
    const int before = table->RebuildCount();
    const int otherBefore = other->RebuildCount();

    table->NotifyControlLabel();
    EXPECT_EQ(table->RebuildCount(), before);
    EXPECT_EQ(other->RebuildCount(), otherBefore + 1);

    const int layoutsOnly = table->RebuildCount();
    collection->Notify(REFRESH, CSmartChildListTable::kLayoutOnly, nullptr);
    EXPECT_EQ(table->RebuildCount(), layoutsOnly);
    collection->Notify(REFRESH, CCommonInterface::kNotifyPlain, nullptr);
    EXPECT_EQ(table->RebuildCount(), layoutsOnly + 1);

    // The current cell survives a rebuild, clamped to the rows and columns left.
    table->setCurrentCell(4, 2);
    collection->DeleteChild(collection->GetChildAt(4), false, false);
    collection->DeleteChild(collection->GetChildAt(3), false, false);
    table->Rebuild();
    EXPECT_EQ(table->currentRow(), 2);
    EXPECT_EQ(table->currentColumn(), 2);
    table->setCurrentItem(nullptr);
    table->Rebuild();
    EXPECT_EQ(table->currentItem(), nullptr);
}

TEST_F(ChildList, PreferredHeightIsMadeForTheVisibleRowCount)
{
    ShowColumns();
    auto empty = std::make_unique<CSmartChildListTable>(nullptr, nullptr, 1, false);
    empty->SetObject(collection);
    empty->SetVisibleRowCount(15);
    empty->Rebuild();
    const QMargins margins = empty->contentsMargins();
    const int extent = empty->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, empty.get());
    const int header = empty->horizontalHeader()->height();
    EXPECT_EQ(empty->sizeHint().height(),
              std::max(300, header * 15 + extent + margins.top() + margins.bottom() + header));
    EXPECT_GE(empty->sizeHint().width(), 500);

    for (int k = 0; k < 3; ++k)
        AddChild(QStringLiteral("c%1").arg(k), QStringLiteral("x"), k);
    collection->SetTableMinimumSize(QSize(0, 0));
    auto table = std::make_unique<CSmartChildListTable>(nullptr, nullptr, 1, false);
    table->SetObject(collection);
    table->SetVisibleRowCount(15);
    table->Rebuild();
    int rows = 0;
    for (int row = 0; row < 3; ++row)
        rows += table->rowHeight(row);
    long long h = rows + rows * 12 / 3 + extent;
    h += h / 3;
    EXPECT_EQ(table->sizeHint().height(),
              int(h) + table->contentsMargins().top() + table->contentsMargins().bottom() + header);

    collection->SetTableMinimumSize(QSize(500, 300));
    table->SetVisibleRowCount(-1);
    table->UpdateLayout();
    EXPECT_GE(table->sizeHint().width(), 500);
    EXPECT_GE(table->sizeHint().height(), 300);
}

TEST_F(ChildList, UserWidthsAreKeptInTheSettingsAndLayoutWidthsAreNot)
{
    ShowColumns();
    AddChild(QStringLiteral("c"), QStringLiteral("x"), 1);
    auto table = MakeTable();
    const QString key = collection->GetColumnWidthKey(0);
    EXPECT_EQ(key, QStringLiteral("ColumnWidth/") + collection->GetClassName() + QStringLiteral("_ChildTestLabel"));
    CAppInfo& info = *root->info;
    EXPECT_FALSE(info.ContainsAppSetting(key));  // the rebuild's own sizing wrote nothing
    table->resizeColumnToContents(0);
    EXPECT_FALSE(info.ContainsAppSetting(key));

    // A drag of the section's edge is the user's width.
    table->horizontalHeader()->resizeSection(0, 222);
    EXPECT_EQ(info.ReadAppSetting(key, -1).toInt(), 222);
    EXPECT_EQ(table->GetColumnWidth(0), 222);
    table->Rebuild();
    EXPECT_EQ(table->columnWidth(0), 222);

    // A double click on the handle forgets it and fits the column.
    table->ColumnDoubleClicked(0);
    EXPECT_FALSE(info.ContainsAppSetting(key));
    EXPECT_EQ(table->GetColumnWidth(0), -1);
    EXPECT_EQ(table->columnWidth(0), table->GetColumnContentWidth(0));

    // Widths in inches to and from partners.
    struct Partner : CDumbObject
    {
        bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
        {
            if (id == CSmartChildListTable::COLUMN_RESIZED && packet)
                heard.append({code, packet->GetArg(QStringLiteral("ColumnWidth"))->toDouble()});
            return CDumbObject::OnNotify(sender, id, code, packet);
        }
        QList<QPair<int, double>> heard;
    } partner;
    partner.CIRegisterNotify(static_cast<CDumbObject*>(table.get()), CSmartChildListTable::COLUMN_RESIZED);
    CDataTransfer inches;
    inches.SetArg(QStringLiteral("ColumnWidth"), 1.5);
    table->OnNotify(&partner, CSmartChildListTable::SET_COLUMN_WIDTH, 1, &inches);
    EXPECT_EQ(table->columnWidth(1), qRound(table->logicalDpiX() * 1.5));
    ASSERT_FALSE(partner.heard.isEmpty());
    EXPECT_EQ(partner.heard.last().first, 1);
    EXPECT_NEAR(partner.heard.last().second, double(table->columnWidth(1)) / table->logicalDpiX(), 1e-12);
    EXPECT_FALSE(info.ContainsAppSetting(collection->GetColumnWidthKey(1)));
}

TEST_F(ChildList, TheSubjectsDestructionEmptiesTheTable)
{
    ShowColumns();
    AddChild(QStringLiteral("c"), QStringLiteral("x"), 1);
    auto table = MakeTable();
    ASSERT_EQ(table->rowCount(), 1);
    collection->GetParentObject()->DeleteChild(collection, false, false);
    collection = nullptr;
    EXPECT_EQ(table->GetObject(), nullptr);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 0);
    EXPECT_TRUE(table->horizontalHeader()->isHidden());
    EXPECT_TRUE(table->verticalHeader()->isHidden());
}

TEST_F(ChildList, PropertyChangesOfChildrenRepaintTheirCellsAndRebuildNothing)
{
    ShowColumns();
    std::vector<CDumbObject*> children;
    for (int k = 0; k < 10; ++k)
        children.push_back(AddChild(QStringLiteral("c%1").arg(k), QStringLiteral("x"), k));
    auto table = MakeTable();
    table->resize(600, 400);
    table->show();
    const int rebuilds = table->RebuildCount();
    std::vector<int> repaints;
    std::vector<int> labelRepaints;
    for (int row = 0; row < table->rowCount(); ++row) {
        repaints.push_back(CSmartTableItem::FromItem(table->item(row, 1))->RepaintRequestCount());
        labelRepaints.push_back(CSmartTableItem::FromItem(table->item(row, 0))->RepaintRequestCount());
    }
    for (int k = 0; k < 1000; ++k)
        children[k % 10]->SetIntProperty(kCount, 100 + k, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(table->RebuildCount(), rebuilds);
    for (int row = 0; row < table->rowCount(); ++row) {
        EXPECT_EQ(CSmartTableItem::FromItem(table->item(row, 1))->RepaintRequestCount(), repaints[row] + 100);
        // The other cells of the row hear of another key and stay as they are.
        EXPECT_EQ(CSmartTableItem::FromItem(table->item(row, 0))->RepaintRequestCount(), labelRepaints[row]);
    }
    EXPECT_EQ(table->item(3, 1)->text(), QStringLiteral("1093"));
}

}  // namespace
}  // namespace childtest
