// The shared notification links of a table's cells: one set of links per shown object, cells
// forgetting themselves, the object's destruction, clearing, and handlers that destroy cells or
// the links while a notification is handed on.

#include "PropertySystem/CChildCellLinks.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/ChildListFixture.h"

#include <functional>
#include <memory>

namespace childtest {
namespace {

// Live links on the object's list under the identifier.
int LiveLinks(const CDumbObject& object, qint64 id)
{
    int count = 0;
    for (const CNotifyItem* item : object.GetNotifyItems())
        count += !item->removed && item->notifyId == id ? 1 : 0;
    return count;
}

// A cell that runs an action when it hears of a change of its property.
class CActingCell : public CSmartTableItem
{
public:
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        const bool handled = CSmartTableItem::OnNotify(sender, id, code, packet);
        if (id == CPropertyManager::PROPERTY_CHANGED) {
            ++heard;
            if (action)
                action();
        }
        return handled;
    }
    std::function<void()> action;
    int heard = 0;
};

class ChildCellLinks : public ChildListFixture
{
protected:
    template <class Cell = CSmartTableItem>
    std::unique_ptr<Cell> MakeCell(CDumbObject* object, qint32 key)
    {
        auto cell = std::make_unique<Cell>();
        cell->SetObject(object);
        cell->SetSheetObject(object);
        cell->SetPropertyId(key);
        links.Add(cell.get());
        return cell;
    }
    CChildCellLinks links;
};

TEST_F(ChildCellLinks, CellsOfOneObjectShareOneLinkAndEachHearsItsOwnKey)
{
    CDumbObject* first = AddChild(QStringLiteral("a"), QStringLiteral("x"), 1);
    CDumbObject* second = AddChild(QStringLiteral("b"), QStringLiteral("y"), 2);
    auto label = MakeCell(first, kLabel);
    auto count = MakeCell(first, kCount);
    auto other = MakeCell(second, kCount);
    EXPECT_EQ(links.LinkedObjectCount(), 2);
    EXPECT_EQ(LiveLinks(*first, CPropertyManager::PROPERTY_CHANGED), 1);
    EXPECT_EQ(LiveLinks(*first, OBJECT_DESTROYED), 1);
    EXPECT_EQ(label->GetCellLinks(), &links);

    first->SetIntProperty(kCount, 7, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(count->text(), QStringLiteral("7"));
    EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(other->text(), QString());
    first->SetStringProperty(kLabel, QStringLiteral("new"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(label->text(), QStringLiteral("new"));
}

TEST_F(ChildCellLinks, TheLastCellOfAnObjectTakesItsLinksWithIt)
{
    CDumbObject* child = AddChild(QStringLiteral("a"), QStringLiteral("x"), 1);
    auto label = MakeCell(child, kLabel);
    auto count = MakeCell(child, kCount);
    label.reset();
    EXPECT_EQ(links.LinkedObjectCount(), 1);
    child->SetIntProperty(kCount, 9, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(count->text(), QStringLiteral("9"));
    count.reset();
    EXPECT_EQ(links.LinkedObjectCount(), 0);
    EXPECT_EQ(LiveLinks(*child, CPropertyManager::PROPERTY_CHANGED), 0);
    child->SetIntProperty(kCount, 10, CPropertyManager::kNotifyAlways);
}

TEST_F(ChildCellLinks, TheObjectsDestructionReleasesItsCellsAndClearReleasesAll)
{
    CDumbObject* gone = AddChild(QStringLiteral("a"), QStringLiteral("x"), 1);
    CDumbObject* kept = AddChild(QStringLiteral("b"), QStringLiteral("y"), 2);
    auto orphan = MakeCell(gone, kCount);
    auto cell = MakeCell(kept, kCount);
    collection->DeleteChild(gone, false, false);
    EXPECT_EQ(orphan->GetObject(), nullptr);
    EXPECT_EQ(orphan->GetCellLinks(), nullptr);
    EXPECT_EQ(links.LinkedObjectCount(), 1);
    orphan.reset();

    links.Clear();
    EXPECT_EQ(cell->GetCellLinks(), nullptr);
    EXPECT_EQ(LiveLinks(*kept, CPropertyManager::PROPERTY_CHANGED), 0);
    kept->SetIntProperty(kCount, 5, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(cell->text(), QString());
}

TEST_F(ChildCellLinks, HandlersMayDestroyLaterCellsOrAllLinksDuringADelivery)
{
    CDumbObject* child = AddChild(QStringLiteral("a"), QStringLiteral("x"), 1);
    auto acting = MakeCell<CActingCell>(child, kCount);
    auto victim = MakeCell<CActingCell>(child, kCount);
    auto last = MakeCell<CActingCell>(child, kCount);
    acting->action = [&] { victim.reset(); };
    child->SetIntProperty(kCount, 2, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(last->heard, 1);
    EXPECT_EQ(last->text(), QStringLiteral("2"));

    // Clearing in the middle, as a rebuild does: the cells after it hear nothing more.
    acting->action = [&] { links.Clear(); };
    child->SetIntProperty(kCount, 3, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(acting->heard, 2);
    EXPECT_EQ(last->heard, 1);
    EXPECT_EQ(links.LinkedObjectCount(), 0);
}

TEST_F(ChildCellLinks, ATableLinksEachChildOnceAcrossRebuildsAndRemovedRows)
{
    ShowColumns();
    CDumbObject* first = AddChild(QStringLiteral("a"), QStringLiteral("x"), 1);
    CDumbObject* second = AddChild(QStringLiteral("b"), QStringLiteral("y"), 2);
    CSmartChildListTable table(nullptr, nullptr, 3, false);
    root->SetOwner(static_cast<CDumbObject*>(&table));
    table.SetObject(collection);
    table.Rebuild();
    table.Rebuild();
    ASSERT_EQ(table.rowCount(), 2);
    ASSERT_GE(table.columnCount(), 2);
    EXPECT_EQ(LiveLinks(*first, CPropertyManager::PROPERTY_CHANGED), 1);

    // A child no longer listed loses its links with the next rebuild; a listed one keeps one set.
    second->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
    table.Rebuild();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(LiveLinks(*second, CPropertyManager::PROPERTY_CHANGED), 0);
    EXPECT_EQ(LiveLinks(*first, CPropertyManager::PROPERTY_CHANGED), 1);
    second->SetBoolProperty(CDumbObject::kSearchModeKey, true, CPropertyManager::kSilent);
    table.Rebuild();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(LiveLinks(*second, CPropertyManager::PROPERTY_CHANGED), 1);

    table.removeRow(0);
    EXPECT_EQ(LiveLinks(*first, CPropertyManager::PROPERTY_CHANGED), 0);
    first->SetIntProperty(kCount, 11, CPropertyManager::kNotifyAlways);
    second->SetIntProperty(kCount, 12, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(table.item(0, 1)->text(), QStringLiteral("12"));
}

}  // namespace
}  // namespace childtest
