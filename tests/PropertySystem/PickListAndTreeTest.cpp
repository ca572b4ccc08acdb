// The pick list table and the object list view: columns of the pick entries, offered objects,
// drops of drag packets and what the views do on their folder's notifications.

#include "PropertySystem/CSmartDrag.h"
#include "PropertySystem/CSmartListView.h"
#include "PropertySystem/CSmartListViewItem.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/ChildListFixture.h"

#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace childtest {
namespace {

class PickAndTree : public ChildListFixture
{
protected:
    // Label is no pick column; count and level are.
    void ShowPickColumns(CSmartObject* folder)
    {
        folder->ClearShownProperties();
        folder->AddShownProperty(kLabel, 1, 0, QString());
        folder->AddShownProperty(kCount, 0, 1, QString());
        folder->AddShownProperty(kLevel, 0, 1, QStringLiteral("Lvl"));
    }
    std::unique_ptr<CSmartPickListTable> MakePickList(CSmartObject* subject = nullptr)
    {
        auto table = std::make_unique<CSmartPickListTable>(subject ? subject : collection, nullptr);
        root->SetOwner(static_cast<CDumbObject*>(table.get()));
        return table;
    }
    static std::unique_ptr<QMimeData> Packet(const QString& mode, const QList<CDumbObject*>& objects)
    {
        auto data = std::make_unique<QMimeData>();
        QString text = mode + QStringLiteral("\t");
        for (const CDumbObject* object : objects)
            text += CLinkageSystem::BuildObjectPath(object) + QStringLiteral("\t");
        data->setText(text);
        return data;
    }
    static QStringList RowNames(const CSmartPickListTable& table)
    {
        QStringList names;
        for (int row = 0; row < table.rowCount(); ++row) {
            const CSmartTableItem* cell = CSmartTableItem::FromItem(table.item(row, 0));
            names.append(cell ? cell->GetSheetObject()->GetStringProperty(CDumbObject::kNameKey) : QString());
        }
        return names;
    }
    static QStringList Names(const QList<CDumbObject*>& objects)
    {
        QStringList names;
        for (const CDumbObject* object : objects)
            names.append(object->GetStringProperty(CDumbObject::kNameKey));
        return names;
    }
    static QStringList TopRows(const CSmartListView& view)
    {
        QStringList names;
        for (int k = 0; k < view.topLevelItemCount(); ++k)
            names.append(static_cast<CSmartListViewItem*>(view.topLevelItem(k))->GetObject()->GetStringProperty(
                CDumbObject::kNameKey));
        return names;
    }
    static bool KeyIgnored(QWidget& widget, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
        return !event.isAccepted();
    }
    // A folder "F" with children a, b (a container with b1, b2) and c.
    CTestCollection* MakeTree()
    {
        auto* folder = new CTestCollection(QStringLiteral("F"));
        root->AddChild(folder);
        ShowPickColumns(folder);
        AddChild(QStringLiteral("a"), QStringLiteral("A"), 1, folder);
        auto* b = new CTestCollection(QStringLiteral("b"));
        b->SetIntProperty(kCount, 2, CPropertyManager::kSilent);
        folder->AddChild(b);
        AddChild(QStringLiteral("b1"), QStringLiteral("B1"), 2, b);
        AddChild(QStringLiteral("b2"), QStringLiteral("B2"), 3, b);
        AddChild(QStringLiteral("c"), QStringLiteral("C"), 1, folder);
        return folder;
    }
};

TEST_F(PickAndTree, PickColumnsSkipEntriesWithoutThePickFlag)
{
    ShowPickColumns(collection);
    collection->SetBoolProperty(CSmartObject::kAllowTableSortKey, true, CPropertyManager::kSilent);
    AddChild(QStringLiteral("p"), QStringLiteral("zz"), 3);
    AddChild(QStringLiteral("q"), QStringLiteral("aa"), 1);
    auto table = MakePickList();
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Count"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Lvl"));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(table->ColumnWidthKey(0), collection->GetColumnWidthKey(1));
    EXPECT_FALSE(CSmartTableItem::FromItem(table->item(0, 0))->IsEditable());

    // The first column sorts by the count, not by the label.
    emit table->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(ChildNames(), (QStringList{"q", "p"}));
    EXPECT_EQ(RowNames(*table), (QStringList{"q", "p"}));

    // A width the user drags is kept under that key; a handle double click forgets it.
    table->horizontalHeader()->resizeSection(0, 77);
    EXPECT_EQ(root->info->ReadAppSetting(collection->GetColumnWidthKey(1), -1).toInt(), 77);
    EXPECT_EQ(table->sizeHintForColumn(0), 77);
    table->ColumnDoubleClicked(0);
    EXPECT_FALSE(root->info->ContainsAppSetting(collection->GetColumnWidthKey(1)));

    // Return and Enter are the dialog's.
    EXPECT_TRUE(KeyIgnored(*table, Qt::Key_Return));
    EXPECT_TRUE(KeyIgnored(*table, Qt::Key_Enter));
}

TEST_F(PickAndTree, CollectingFoldersOfferTheirListedDraggableChildrenOnce)
{
    ShowPickColumns(collection);
    AddChild(QStringLiteral("plain"), QString(), 1);
    auto* folder = new CTestCollection(QStringLiteral("folder"));
    folder->SetBoolProperty(CSmartObject::kAddInsertOnChildrenKey, true, CPropertyManager::kSilent);
    collection->AddChild(folder);
    AddChild(QStringLiteral("f1"), QString(), 1, folder);
    AddChild(QStringLiteral("fixed"), QString(), 1, folder)
        ->SetBoolProperty(CDumbObject::kCanBeDraggedOrCopiedKey, false, CPropertyManager::kSilent);
    AddChild(QStringLiteral("unlisted"), QString(), 1, folder)
        ->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
    auto* nested = new CTestCollection(QStringLiteral("nested"));
    nested->SetBoolProperty(CSmartObject::kAddInsertOnChildrenKey, true, CPropertyManager::kSilent);
    folder->AddChild(nested);
    AddChild(QStringLiteral("n1"), QString(), 1, nested);
    AddChild(QStringLiteral("undraggable"), QString(), 1)
        ->SetBoolProperty(CDumbObject::kCanBeDraggedOrCopiedKey, false, CPropertyManager::kSilent);
    // A link row shows f1 a second time; it is offered once.
    auto* link = new CDumbObject(folder->GetChild(QStringLiteral("f1")));
    link->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("f1 link"), CPropertyManager::kSilent);
    collection->AddChild(link);

    auto table = MakePickList();
    table->selectAll();
    EXPECT_EQ(table->GetSelectedRowCount(), 4);
    QList<CDumbObject*> offered{collection};
    table->GetSelectedObjects(offered);
    EXPECT_EQ(Names(offered), (QStringList{"plain", "f1", "n1"}));

    // The object list view offers the same for the same rows (in the order they were selected).
    collection->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
    CSmartListView view(collection, nullptr, -1, true, false);
    for (int k = 0; k < view.topLevelItemCount(); ++k)
        view.topLevelItem(k)->setSelected(true);
    QList<CDumbObject*> fromTree;
    view.GetSelectedObjects(fromTree);
    QStringList treeNames = Names(fromTree);
    treeNames.sort();
    EXPECT_EQ(treeNames, (QStringList{"f1", "n1", "plain"}));
}

TEST_F(PickAndTree, DroppedPacketsAreCopiedIntoTheSubjectAtTheCurrentRow)
{
    ShowPickColumns(collection);
    AddChild(QStringLiteral("r0"), QString(), 0);
    AddChild(QStringLiteral("r1"), QString(), 1);
    AddChild(QStringLiteral("r2"), QString(), 2);
    AddChild(QStringLiteral("r3"), QString(), 3);
    auto* other = new CTestCollection(QStringLiteral("Other"));
    root->AddChild(other);
    CDumbObject* x = AddChild(QStringLiteral("x"), QString(), 7, other);
    CDumbObject* y = AddChild(QStringLiteral("y"), QString(), 8, other);
    CDumbObject* gone = AddChild(QStringLiteral("gone"), QString(), 9, other);
    auto table = MakePickList();
    QObject elsewhere;

    table->setCurrentCell(2, 0);
    auto insert = Packet(QStringLiteral("Insert"), {x, gone, y});
    other->DeleteChild(gone, false, false);  // a path that no longer resolves is skipped
    EXPECT_TRUE(table->HandleDrop(insert.get(), &elsewhere));
    EXPECT_EQ(RowNames(*table), (QStringList{"r0", "r1", "x", "y", "r2", "r3"}));
    EXPECT_EQ(table->currentRow(), 4);
    EXPECT_EQ(ChildNames(), (QStringList{"r0", "r1", "r2", "r3", "x", "y"}));  // copies, at the end
    EXPECT_EQ(ChildNames(other), (QStringList{"x", "y"}));
    EXPECT_EQ(LogTexts().filter(QStringLiteral("Drag add table items")).size(), 1);

    auto add = Packet(QStringLiteral("Add"), {x});
    EXPECT_TRUE(table->HandleDrop(add.get(), &elsewhere));
    ASSERT_EQ(table->rowCount(), 7);
    EXPECT_EQ(table->item(6, 0)->text(), QStringLiteral("7"));  // a copy of x, at the end
    EXPECT_EQ(collection->GetChildCount(), 7);

    // From itself, from another program, or without a path: refused.
    const int rows = table->rowCount();
    EXPECT_FALSE(table->HandleDrop(add.get(), table.get()));
    EXPECT_FALSE(table->HandleDrop(add.get(), nullptr));
    auto empty = Packet(QStringLiteral("Add"), {});
    EXPECT_FALSE(table->HandleDrop(empty.get(), &elsewhere));
    EXPECT_EQ(table->rowCount(), rows);

    // Any refresh rebuilds, also one the table's own host sent.
    const int rebuilds = table->RebuildCount();
    collection->Notify(REFRESH, CCommonInterface::kNotifyPlain, nullptr);
    EXPECT_EQ(table->RebuildCount(), rebuilds + 1);
    EXPECT_EQ(RowNames(*table), ChildNames());

    collection->GetParentObject()->DeleteChild(collection, false, false);
    collection = nullptr;
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 0);
    EXPECT_TRUE(table->horizontalHeader()->isHidden());
}

TEST_F(PickAndTree, TreeRowsFollowSearchModeDepthExpansionAndFilter)
{
    CTestCollection* folder = MakeTree();
    const struct
    {
        const char* what;
        bool folderListed;
        int expandDepth;
        int depthLimit;
        QStringList top;
        bool bExpanded;
        int bChildren;
    } cases[] = {
        {"folder listed, all expanded", true, -1, -1, {"F"}, true, 2},
        {"children on top, top rows expanded", false, 1, -1, {"a", "b", "c"}, true, 2},
        {"children on top, nothing expanded", false, 0, -1, {"a", "b", "c"}, false, 2},
        {"depth limit 0", false, -1, 0, {"a", "b", "c"}, true, 0},
    };
    for (const auto& c : cases) {
        folder->SetBoolProperty(CDumbObject::kSearchModeKey, c.folderListed, CPropertyManager::kSilent);
        folder->SetIntProperty(CSmartObject::kExpandTreeItemsDepthKey, c.expandDepth, CPropertyManager::kSilent);
        CSmartListView view(folder, nullptr, c.depthLimit, true, false);
        EXPECT_EQ(TopRows(view), c.top) << c.what;
        CSmartListViewItem* b = view.FindRow(folder->GetChild(QStringLiteral("b")));
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_EQ(b->isExpanded(), c.bExpanded) << c.what;
        EXPECT_EQ(b->childCount(), c.bChildren) << c.what;
        EXPECT_EQ(view.columnCount(), 2) << c.what;
        EXPECT_EQ(view.headerItem()->text(0), QStringLiteral("Count")) << c.what;
    }

    // A filter on the count: b does not match, so neither it nor its children get rows.
    folder->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
    CSmartListView filtered(folder, nullptr, -1, true, false);
    filtered.SetFilter(kCount, 1);
    filtered.Rebuild();
    EXPECT_EQ(TopRows(filtered), (QStringList{"a", "c"}));
    EXPECT_EQ(filtered.FindRow(folder->GetChild(QStringLiteral("b"))->GetParentObject()->GetChild(QStringLiteral("b"))),
              nullptr);

    // Row colours: the first column fades in, the others are solid; children take their parent's.
    folder->GetChild(QStringLiteral("b"))->SetColorField(QColor(200, 220, 255));
    CSmartListView coloured(folder, nullptr, -1, true, false);
    CSmartListViewItem* b = coloured.FindRow(folder->GetChild(QStringLiteral("b")));
    EXPECT_EQ(b->background(1).color(), QColor(200, 220, 255));
    EXPECT_EQ(b->background(0).style(), Qt::LinearGradientPattern);
    EXPECT_EQ(b->child(0)->background(1).color(), QColor(200, 220, 255));
    EXPECT_TRUE(KeyIgnored(coloured, Qt::Key_Return));
    EXPECT_TRUE(coloured.SelectObject(folder->GetChild(QStringLiteral("c")), true));
    EXPECT_FALSE(coloured.SelectObject(collection, true));

    // A width the user sets is kept under the entry's key; a handle double click forgets it and
    // fits the column again.
    const QString key = folder->GetColumnWidthKey(1);
    const int fitted = coloured.columnWidth(0);
    coloured.header()->resizeSection(0, fitted + 40);
    EXPECT_EQ(root->info->ReadAppSetting(key, -1).toInt(), fitted + 40);
    EXPECT_EQ(coloured.sizeHintForColumn(0), fitted + 40);
    coloured.ColumnDoubleClicked(0);
    EXPECT_FALSE(root->info->ContainsAppSetting(key));
    EXPECT_EQ(coloured.columnWidth(0), fitted);
}

TEST_F(PickAndTree, TreeDropsMoveWithinTheViewAndCopyFromAnother)
{
    CTestCollection* folder = MakeTree();
    folder->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
    auto* b = static_cast<CTestCollection*>(CSmartObject::AsTree(folder->GetChild(QStringLiteral("b"))));
    CDumbObject* a = folder->GetChild(QStringLiteral("a"));
    CSmartListView view(folder, nullptr, -1, true, false);
    CSmartListView other(collection, nullptr, -1, true, false);

    // A move of a into b, from this view.
    auto move = Packet(QStringLiteral("Add"), {a});
    EXPECT_TRUE(view.HandleDrop(move.get(), view.FindRow(b), &view));
    EXPECT_EQ(ChildNames(folder), (QStringList{"b", "c"}));
    EXPECT_EQ(ChildNames(b), (QStringList{"b1", "b2", "a"}));
    EXPECT_NE(view.FindRow(a), nullptr);
    EXPECT_EQ(view.FindRow(a)->parent(), view.FindRow(b));
    EXPECT_EQ(LogTexts().filter(QStringLiteral("Drag add list items")).size(), 1);

    // Into itself or one of its descendants: nothing is detached.
    auto self = Packet(QStringLiteral("Add"), {b});
    view.HandleDrop(self.get(), view.FindRow(b->GetChild(QStringLiteral("b1"))), &view);
    view.HandleDrop(self.get(), view.FindRow(b), &view);
    EXPECT_EQ(ChildNames(folder), (QStringList{"b", "c"}));
    EXPECT_EQ(b->GetParentObject(), folder);

    // A container that refuses the child keeps nothing and loses nothing.
    b->refusedName = QStringLiteral("c");
    auto refused = Packet(QStringLiteral("Add"), {folder->GetChild(QStringLiteral("c"))});
    view.HandleDrop(refused.get(), view.FindRow(b), &view);
    EXPECT_EQ(ChildNames(folder), (QStringList{"b", "c"}));
    EXPECT_EQ(ChildNames(b), (QStringList{"b1", "b2", "a"}));

    // From another view: a copy.
    AddChild(QStringLiteral("z"), QString(), 4);
    other.Rebuild();
    auto copy = Packet(QStringLiteral("Add"), {collection->GetChild(QStringLiteral("z"))});
    EXPECT_TRUE(view.HandleDrop(copy.get(), view.FindRow(b), &other));
    EXPECT_EQ(ChildNames(b), (QStringList{"b1", "b2", "a", "z"}));
    EXPECT_EQ(ChildNames(), (QStringList{"z"}));
    EXPECT_FALSE(view.HandleDrop(copy.get(), view.FindRow(b), nullptr));

    // The folder's destruction empties the view.
    root->DeleteChild(folder, false, false);
    EXPECT_EQ(view.topLevelItemCount(), 0);
    EXPECT_EQ(view.columnCount(), 0);
    EXPECT_EQ(view.GetFolder(), nullptr);
}

TEST_F(PickAndTree, ReturnInThePickListOrTheTreePressesTheDialogsDefaultButton)
{
    ShowPickColumns(collection);
    AddChild(QStringLiteral("p"), QString(), 1);
    for (const bool tree : {false, true}) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        QWidget* view = tree ? static_cast<QWidget*>(new CSmartListView(collection, &dialog, -1, true, false))
                             : static_cast<QWidget*>(new CSmartPickListTable(collection, &dialog));
        layout->addWidget(view);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        view->setFocus();
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << (tree ? "tree" : "pick list");
    }
}

}  // namespace
}  // namespace childtest
