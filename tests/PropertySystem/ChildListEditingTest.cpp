// The child list table's keys, deletion, row moves, inserts and drops of drag packets.

#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "PropertySystem/CSmartDrag.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/ChildListFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>

namespace childtest {
namespace {

class TestChildTable : public CSmartChildListTable
{
public:
    using CSmartChildListTable::CSmartChildListTable;
    void Drop(QDropEvent* event) { dropEvent(event); }
    void ContextMenuAt(const QPoint& pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, mapToGlobal(pos));
        contextMenuEvent(&event);
    }
    bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        event.setAccepted(false);
        keyPressEvent(&event);
        return event.isAccepted();
    }
};

// A collection that takes drops of serialised objects itself.
class CDropCollection : public CTestCollection
{
public:
    CDropCollection() : CTestCollection(QStringLiteral("Drops")) {}
    bool CanAcceptChildDrop(QDropEvent* event) override
    {
        return event && event->mimeData()->hasFormat(CDumbObject::MimeType());
    }
    void InsertDroppedChild(QDropEvent* event, QList<CDumbObject*>& inserted, bool sameTable) override
    {
        ++drops;
        fromSameTable = sameTable;
        if (CDumbObject* child = CDumbObject().CreateFromMimeData(event->mimeData())) {
            AddChild(child);
            inserted.append(child);
        }
    }
    int drops = 0;
    bool fromSameTable = true;
};

class ChildListEditing : public ChildListFixture
{
protected:
    std::unique_ptr<TestChildTable> MakeTable(CSmartObject* subject = nullptr)
    {
        auto table = std::make_unique<TestChildTable>(nullptr, nullptr, 3, false);
        root->SetOwner(static_cast<CDumbObject*>(table.get()));
        table->SetObject(subject ? subject : collection);
        table->Rebuild();
        table->resize(600, 400);
        table->show();
        return table;
    }
    void AddChildren(int count, CSmartObject* parent = nullptr, const QString& prefix = QStringLiteral("c"))
    {
        for (int k = 0; k < count; ++k)
            AddChild(prefix + QString::number(k), QStringLiteral("x%1").arg(k), k, parent);
    }
    static QStringList RowNames(const CSmartChildListTable& table)
    {
        QStringList names;
        for (int row = 0; row < table.rowCount(); ++row)
            names.append(table.GetRowName(row));
        return names;
    }
    static void SelectRows(CSmartChildListTable& table, std::initializer_list<int> rows)
    {
        table.clearSelection();
        for (const int row : rows)
            table.selectionModel()->select(table.model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QMimeData* Packet(const QString& text)
    {
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }
    static QString PathOf(const CDumbObject* object) { return CLinkageSystem::BuildObjectPath(object); }
};

TEST_F(ChildListEditing, DeletingSelectedRowsLeavesTheRowBeforeTheFirstCurrent)
{
    ShowColumns();
    const struct
    {
        std::initializer_list<int> rows;
        int current;
        QStringList left;
    } cases[] = {
        {{3, 5}, 2, {"c0", "c1", "c2", "c4", "c6", "c7"}},
        {{0}, 0, {"c1", "c2", "c3", "c4", "c5", "c6", "c7"}},
        {{1, 2}, 0, {"c0", "c3", "c4", "c5", "c6", "c7"}},
    };
    for (const auto& c : cases) {
        while (collection->GetChildCount() > 0)
            collection->DeleteChild(collection->GetChildAt(0), false, false);
        AddChildren(8);
        auto table = MakeTable();
        SelectRows(*table, c.rows);
        root->messages.clear();
        EXPECT_TRUE(table->Key(Qt::Key_Delete));
        EXPECT_EQ(ChildNames(), c.left);
        EXPECT_EQ(RowNames(*table), c.left);
        EXPECT_EQ(table->currentRow(), c.current);
        // One current-cell message for the new row, none per removed row.
        int currentMessages = 0;
        for (const auto& message : root->messages)
            currentMessages += message.id == CSmartChildListTable::CURRENT_CELL_CHANGED;
        EXPECT_EQ(currentMessages, 1);
        EXPECT_EQ(root->messages.back().selectedRow, c.current);
    }
    EXPECT_EQ(LogTexts().filter(QStringLiteral("Delete selected table items")).size(), 3);
}

TEST_F(ChildListEditing, ChildrenTheUserMayNotDeleteStayWithAMessageOrSilently)
{
    ShowColumns();
    AddChildren(4);
    collection->GetChildAt(1)->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable,
                                              CPropertyManager::kSilent);
    auto table = MakeTable();
    SelectRows(*table, {0, 1, 2});
    table->DeleteSelectedRows();
    EXPECT_EQ(ChildNames(), (QStringList{"c1", "c3"}));
    EXPECT_EQ(RowNames(*table), (QStringList{"c1", "c3"}));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].text, QStringLiteral("c1:  cannot be deleted by the user."));
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Cannot delete this object."));

    table->DeleteAllRows();
    EXPECT_EQ(ChildNames(), (QStringList{"c1"}));
    EXPECT_EQ(RowNames(*table), (QStringList{"c1"}));
    EXPECT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(table->currentItem(), nullptr);

    // With the delete key off the key deletes nothing.
    table->SetDeleteKeyEnabled(false);
    SelectRows(*table, {0});
    collection->GetChildAt(0)->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kDeletable,
                                              CPropertyManager::kSilent);
    table->Key(Qt::Key_Delete);
    EXPECT_EQ(ChildNames(), (QStringList{"c1"}));
}

TEST_F(ChildListEditing, TabWalksTheEditableCellsAndLeavesAtTheEnds)
{
    ShowColumns();  // columns 0 and 2 editable, 1 not
    AddChildren(2);
    auto table = MakeTable();
    table->setCurrentCell(0, 0);
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
        int row, column;
    } steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, true, 0, 2},  // column 1 is skipped
        {Qt::Key_Tab, Qt::NoModifier, true, 1, 0},
        {Qt::Key_Tab, Qt::NoModifier, true, 1, 2},
        {Qt::Key_Tab, Qt::NoModifier, false, 1, 2},  // the last editable cell: the focus moves on
        {Qt::Key_Backtab, Qt::NoModifier, true, 1, 0},
        {Qt::Key_Tab, Qt::ShiftModifier, true, 0, 2},
        {Qt::Key_Backtab, Qt::NoModifier, true, 0, 0},
        {Qt::Key_Backtab, Qt::NoModifier, false, 0, 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(table->Key(step.key, step.modifiers), step.taken) << step.row << step.column;
        EXPECT_EQ(table->currentRow(), step.row);
        EXPECT_EQ(table->currentColumn(), step.column);
    }
}

TEST_F(ChildListEditing, ReturnInAnOpenEditorMovesDownExceptOnTheLastRow)
{
    ShowColumns();
    AddChildren(3);
    auto table = MakeTable();
    for (const int row : {0, 2}) {
        table->setCurrentCell(row, 0);
        table->editItem(table->item(row, 0));
        ASSERT_NE(CSmartTableItem::FromItem(table->item(row, 0))->GetOpenEditor(), nullptr);
        const bool taken = table->Key(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(taken, row == 0);
        EXPECT_EQ(table->currentRow(), row == 0 ? 1 : 2);
    }
}

TEST_F(ChildListEditing, DroppedPacketsInsertCopiesIntoAnotherTableAndMoveWithinOne)
{
    ShowColumns();
    AddChildren(4);
    auto* target = new CTestCollection(QStringLiteral("Target"));
    root->AddChild(target);
    target->AddShownProperty(kLabel, 1, 1, QString());
    AddChildren(3, target, QStringLiteral("t"));
    auto source = MakeTable();
    auto table = MakeTable(target);

    // Rows 1 and 3 of the source, dropped with row 1 current in the target.
    SelectRows(*source, {1, 3});
    const QString text = source->BuildDragText(CSmartDrag::kInsert);
    EXPECT_EQ(text, QStringLiteral("Insert\t") + PathOf(collection->GetChildAt(1)) + QStringLiteral("\t") +
                        PathOf(collection->GetChildAt(3)) + QStringLiteral("\t"));
    table->setCurrentCell(1, 0);
    std::unique_ptr<QMimeData> data(Packet(text));
    EXPECT_TRUE(table->HandleDrop(data.get(), QPoint(), source.get()));
    EXPECT_EQ(ChildNames(target), (QStringList{"t0", "c1", "c3", "t1", "t2"}));
    EXPECT_EQ(RowNames(*table), ChildNames(target));
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(ChildNames(), (QStringList{"c0", "c1", "c2", "c3"}));  // the source keeps its children
    EXPECT_NE(target->GetChildAt(1), collection->GetChildAt(1));
    EXPECT_EQ(LogTexts().filter(QStringLiteral("Drop add table items")).size(), 1);

    // Within one table each row moves to the current row in turn.
    SelectRows(*source, {0, 1});
    const QString own = source->BuildDragText(CSmartDrag::kInsert);
    source->setCurrentCell(3, 0);
    data.reset(Packet(own));
    EXPECT_TRUE(source->HandleDrop(data.get(), QPoint(), source.get()));
    EXPECT_EQ(ChildNames(), (QStringList{"c2", "c3", "c0", "c1"}));
    EXPECT_EQ(RowNames(*source), ChildNames());
    EXPECT_EQ(LogTexts().filter(QStringLiteral("Drop onto table item")).size(), 2);

    // Another program's drop (no source in this process) is refused, as are empty packets.
    const QStringList before = ChildNames(target);
    for (const QString& refused : {text, QStringLiteral("Add\t\t\t"), QStringLiteral("Insert\t")}) {
        data.reset(Packet(refused));
        EXPECT_FALSE(table->HandleDrop(data.get(), QPoint(), refused == text ? nullptr : source.get())) << refused.toStdString();
    }
    EXPECT_EQ(ChildNames(target), before);
}

TEST_F(ChildListEditing, InsertAppendsWithoutCurrentRowAndLinksAndMadeChildrenAreHonoured)
{
    ShowColumns();
    AddChildren(2);
    auto* picks = new CTestCollection(QStringLiteral("Picks"));
    root->AddChild(picks);
    AddChildren(3, picks, QStringLiteral("p"));
    auto table = MakeTable();
    table->setCurrentItem(nullptr);
    table->InsertObjects(CSmartDrag::kInsert, {picks->GetChildAt(0), picks->GetChildAt(1)});
    EXPECT_EQ(ChildNames(), (QStringList{"c0", "c1", "p0", "p1"}));
    EXPECT_EQ(table->currentRow(), 2);

    // A refused object is skipped; the others still go in.
    collection->refusedName = QStringLiteral("p1");
    table->InsertObjects(CSmartDrag::kAdd, {picks->GetChildAt(1), picks->GetChildAt(2)});
    EXPECT_EQ(ChildNames().mid(4), (QStringList{"p2"}));

    // Links stand for their targets.
    collection->refusedName.clear();
    table->InsertObjects(CSmartDrag::kAddLink, {picks->GetChildAt(0)});
    CDumbObject* link = collection->GetChildAt(collection->GetChildCount() - 1);
    EXPECT_EQ(CLinkageSystem::ResolveLinkTarget(link), picks->GetChildAt(0));
    EXPECT_EQ(table->GetRowObject(table->rowCount() - 1), picks->GetChildAt(0));

    // With CreateChildEnabled the subject makes the child and the object is copied into it.
    collection->SetBoolProperty(CSmartObject::kCreateChildEnabledKey, true, CPropertyManager::kSilent);
    table->InsertObjects(CSmartDrag::kAdd, {picks->GetChildAt(2)});
    CDumbObject* made = collection->GetChildAt(collection->GetChildCount() - 1);
    EXPECT_EQ(collection->made, 1);
    EXPECT_EQ(made->GetClassName(), QStringLiteral("CSmartObject"));
    EXPECT_EQ(made->GetStringProperty(kLabel), QStringLiteral("x2"));
    EXPECT_EQ(table->rowCount(), collection->GetChildCount());
}

TEST_F(ChildListEditing, RefreshRowShowsValuesChangedBehindTheTable)
{
    ShowColumns();
    AddChildren(2);
    auto table = MakeTable();
    CDumbObject* child = collection->GetChildAt(1);
    child->SetIntProperty(kCount, 42, CPropertyManager::kSilent);
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("1"));
    table->RefreshRow(1);
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("42"));
    EXPECT_TRUE(CSmartTableItem::FromItem(table->item(1, 1))->IsEdited());
    EXPECT_FALSE(CSmartTableItem::FromItem(table->item(1, 0))->IsEdited());
}

TEST_F(ChildListEditing, PressesCurrentCellsAndContextMenusReachTheOwner)
{
    ShowColumns();
    CPropertyManager::FindPropertyDescriptor(kCount)->prompt = QStringLiteral("Events in the gate.");
    AddChildren(3);
    auto table = MakeTable();
    root->messages.clear();

    table->setCurrentCell(1, 1);
    // The prompt, with the range the key allows.
    EXPECT_TRUE(root->statusBar.currentMessage().startsWith(QStringLiteral("Events in the gate. ")))
        << root->statusBar.currentMessage().toStdString();
    emit table->itemPressed(table->item(1, 1));
    emit table->itemDoubleClicked(table->item(2, 0));
    table->ContextMenuAt(table->visualItemRect(table->item(1, 0)).center());

    const auto has = [this](qint64 id, int selectedRow, int rowCol) {
        for (const auto& message : root->messages) {
            if (message.id == id && message.selectedRow == selectedRow && message.rowCol == rowCol)
                return true;
        }
        return false;
    };
    const int rowCol = 1 + (1 << CSmartChildListTable::kColumnShift);
    EXPECT_TRUE(has(CSmartChildListTable::CURRENT_CELL_CHANGED, 1, rowCol));
    EXPECT_TRUE(has(CSmartChildListTable::SELECTION_CHANGED, 1, rowCol));
    EXPECT_TRUE(has(CSmartChildListTable::CELL_PRESSED, -100, -100));  // "PropID" and the row object only
    EXPECT_TRUE(has(CSmartChildListTable::CELL_DOUBLE_CLICKED, 2, -100));
    EXPECT_TRUE(has(CSmartChildListTable::CONTEXT_MENU, 1, rowCol));
    EXPECT_FALSE(LogTexts().filter(QStringLiteral("Collection child table context menu: 1, 1")).isEmpty());
}

TEST_F(ChildListEditing, APressOnASelectedDraggableRowArmsAnInsertDrag)
{
    ShowColumns();
    AddChildren(3);
    collection->GetChildAt(2)->SetBoolProperty(CDumbObject::kCanBeDraggedOrCopiedKey, false,
                                               CPropertyManager::kSilent);
    auto table = MakeTable();
    const auto press = [&](int row, QEvent::Type type) {
        const QPoint at = table->visualItemRect(table->item(row, 1)).center();
        QMouseEvent event(type, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &event);
    };
    const struct
    {
        bool dragEnabled;
        int row;
        int armed;
    } cases[] = {{false, 0, 0}, {true, 0, CSmartDrag::kInsert}, {true, 2, 0}};
    for (const auto& c : cases) {
        table->setDragEnabled(c.dragEnabled);
        SelectRows(*table, {c.row});
        press(c.row, QEvent::MouseButtonPress);
        EXPECT_EQ(table->ArmedDragMode(), c.armed) << c.dragEnabled << c.row;
        press(c.row, QEvent::MouseButtonRelease);
        EXPECT_EQ(table->ArmedDragMode(), 0);
    }
}

TEST_F(ChildListEditing, APressOnAnOpenComboBoxOpensItsList)
{
    static const qint32 kChoice = [] {
        const qint32 id = CPropertyManager::RegisterPropertyKey(QStringLiteral("ChildTestChoice"), PropertyType::Choice, 0);
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
        if (auto* choices = dynamic_cast<CPropertyStringComboBoxEditor*>(descriptor->GetEditor()))
            choices->SetItems({QStringLiteral("Linear"), QStringLiteral("Logicle")});
        return id;
    }();
    collection->ClearShownProperties();
    collection->AddShownProperty(kChoice, 1, 1, QString());
    AddChildren(2);
    auto table = MakeTable();
    table->setCurrentCell(0, 0);
    table->editItem(table->item(0, 0));
    auto* box = qobject_cast<QComboBox*>(CSmartTableItem::FromItem(table->item(0, 0))->GetOpenEditor());
    ASSERT_NE(box, nullptr);
    const QPoint at = table->visualItemRect(table->item(0, 0)).center();
    QMouseEvent pressEvent(QEvent::MouseButtonPress, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &pressEvent);
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->view()->isVisible());
    box->hidePopup();
}

TEST_F(ChildListEditing, SerialisedObjectsDroppedOnTheTableGoToTheSubject)
{
    auto* subject = new CDropCollection;
    root->AddChild(subject);
    subject->AddShownProperty(kLabel, 1, 1, QString());
    AddChild(QStringLiteral("s0"), QStringLiteral("first"), 1, subject);
    auto table = MakeTable(subject);
    CDumbObject original(QStringLiteral("Dropped"), QString());
    original.SetStringProperty(kLabel, QStringLiteral("dropped"), CPropertyManager::kSilent);
    QMimeData data;
    original.CreateMimeData(&data);
    ASSERT_TRUE(data.hasFormat(CDumbObject::MimeType()));
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    table->Drop(&drop);
    EXPECT_EQ(subject->drops, 1);
    EXPECT_FALSE(subject->fromSameTable);
    EXPECT_EQ(ChildNames(subject), (QStringList{"s0", "Dropped"}));

    // Without AcceptsDropAndPaste the subject is not asked.
    subject->SetBoolProperty(CSmartObject::kAcceptsDropAndPasteKey, false, CPropertyManager::kSilent);
    QDropEvent refused(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    table->Drop(&refused);
    EXPECT_EQ(subject->drops, 1);
}

TEST_F(ChildListEditing, TheLastColumnStretchesToTheViewport)
{
    collection->SetBoolProperty(CSmartObject::kStretchLastColumnKey, true, CPropertyManager::kSilent);
    ShowColumns();
    AddChildren(2);
    auto table = MakeTable();
    const auto room = [&table] {
        int others = 0;
        for (int column = 0; column < table->columnCount() - 1; ++column)
            others += table->columnWidth(column);
        return table->viewport()->width() - others;
    };
    for (const int width : {700, 900}) {
        table->resize(width, 300);
        QCoreApplication::processEvents();
        EXPECT_GE(table->columnWidth(2), room() - 1) << width;
    }
}

}  // namespace
}  // namespace childtest
