// The page, template and drag-object collections of a canvas, while no canvas widget is known
// (and with a plain widget standing in for it where the widget stacking is looked at).

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/Canvas/CAllCanvasTemplates.h"
#include "Graphics/Canvas/CCanvasPage.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

namespace {

// Counts the refresh notifications (99) of the object it is linked to.
class CRefreshCounter : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 /*code*/, CDataTransfer* /*packet*/) override
    {
        if (id == REFRESH)
            ++refreshes;
        return true;
    }
    int refreshes = 0;
};

// The editor as the object model hands it to SetupEditor; never run here.
class CEditorStandIn : public CEditSmart
{
public:
    int Run() override { return 0; }
};

QStringList Names(const CSmartObject& collection)
{
    QStringList names;
    for (const CDumbObject* child : collection.GetChildren())
        names.append(child->GetName());
    return names;
}

QStringList StackingOf(const QWidget& canvas)
{
    QStringList names;
    for (const QObject* child : canvas.children()) {
        if (const auto* widget = dynamic_cast<const CDragWidget*>(child))
            names.append(widget->GetName());
    }
    return names;
}

}  // namespace

TEST(CanvasCollections, PagesAndTheirReorderEditor)
{
    CAllCanvasPages pages(QStringLiteral("AllCanvasPages"), nullptr, QString());
    EXPECT_EQ(pages.GetStringProperty(CAllCanvasPages::kPageNameBaseKey), QStringLiteral("Page"));
    EXPECT_EQ(pages.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    ASSERT_EQ(pages.GetShownProperties().size(), 1);
    EXPECT_EQ(pages.GetShownProperties().first()->propertyId, CDumbObject::kUserNameKey);
    EXPECT_EQ(pages.GetClassName(), QStringLiteral("CAllCanvasPages"));

    CEditorStandIn editor;
    editor.SetButtonStates(642);
    pages.SetupEditor(&editor);
    EXPECT_EQ(editor.GetButtonStates(), 0x10u | 0x80u);
    EXPECT_EQ(editor.GetTitle(), QStringLiteral("Reorder Pages"));

    auto* page = new CCanvasPage(QStringLiteral("Page2"), false, QStringLiteral("second page"));
    EXPECT_EQ(page->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Page2"));
    EXPECT_FALSE(page->GetBoolProperty(CCanvasPage::kCustomLabelKey));
    EXPECT_EQ(page->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("second page"));
    ASSERT_EQ(page->GetPropertyItems().size(), 1);
    EXPECT_EQ(page->GetPropertyItems().first()->propertyId, CDumbObject::kUserNameKey);
    EXPECT_EQ(page->GetPropertyItems().first()->lockState, CEditPropertyItem::Unlocked);
    pages.AddChild(page);
    CCanvasPage named(QStringLiteral("Overview"), true, QString());
    EXPECT_TRUE(named.GetBoolProperty(CCanvasPage::kCustomLabelKey));
    CCanvasPage unnamed;
    EXPECT_EQ(unnamed.GetPropertyItems().size(), 1);

    CAllCanvasTemplates templates(QStringLiteral("AllCanvasTemplates"), QString());
    EXPECT_EQ(templates.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
}

TEST(CanvasCollections, DragCollectionFileForm)
{
    CAllCanvasDragWidgets objects;
    EXPECT_EQ(objects.GetStringProperty(CSmartObject::kBinaryExtensionKey), QStringLiteral("drg"));
    EXPECT_EQ(objects.GetStringProperty(CSmartObject::kFileDescriptionKey), QStringLiteral("Canvas Drag Objects"));
    EXPECT_EQ(objects.GetIntProperty(CSmartObject::kFileFormatKey), CArchive::kBinary);
    EXPECT_EQ(objects.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(objects.GetCanvasWidget(), nullptr);
}

TEST(CanvasCollections, MoveTowardsFrontAndBack)
{
    struct Case
    {
        const char* what;
        bool front;
        int index;
        int places;
        QStringList order;
    };
    const Case cases[] = {
        {"front 2 from 1 of 3", true, 1, 2, {"A", "C", "B"}},
        {"front 1 from 0", true, 0, 1, {"B", "A", "C"}},
        {"front all the way", true, 0, -1, {"B", "C", "A"}},
        {"top to the front", true, 2, -1, {"A", "B", "C"}},
        {"back 5 from 2", false, 2, 5, {"C", "A", "B"}},
        {"back 1 from 2", false, 2, 1, {"A", "C", "B"}},
        {"back all the way", false, 1, -1, {"B", "A", "C"}},
        {"first to the back", false, 0, -1, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAllCanvasDragWidgets objects(QStringLiteral("AllCanvasDragWidgets"), QString());
        for (const char* name : {"A", "B", "C"})
            objects.AddChild(new CDragWidget(QString::fromLatin1(name), QString()));
        CRefreshCounter counter;
        counter.CIRegisterNotify(&objects, REFRESH);
        auto* moved = dynamic_cast<CDragWidget*>(objects.GetChildAt(c.index));
        ASSERT_NE(moved, nullptr);
        if (c.front)
            objects.MoveTowardsFront(moved, c.places);
        else
            objects.MoveTowardsBack(moved, c.places);
        EXPECT_EQ(Names(objects), c.order);
        EXPECT_EQ(counter.refreshes, 1);

        // An object of another collection is left alone and nothing is announced.
        CDragWidget stranger(QStringLiteral("Stranger"), QString());
        objects.MoveTowardsFront(&stranger, -1);
        objects.MoveTowardsBack(&stranger, 1);
        EXPECT_EQ(Names(objects), c.order);
        EXPECT_EQ(counter.refreshes, 1);
    }
}

TEST(CanvasCollections, ChildAddedWithoutCanvasIsDetachedHiddenAndRecomputed)
{
    CAllCanvasDragWidgets objects(QStringLiteral("AllCanvasDragWidgets"), QString());
    QWidget elsewhere;
    auto* object = new CDragWidget(QStringLiteral("Box"), QString());
    object->SetCanvasWidget(&elsewhere);
    object->setParent(&elsewhere);
    object->show();
    object->SetObjectPoints({{0, 0}, {40, 0}, {40, 20}, {0, 20}});
    // The angle arrives unannounced, as from a copy: the outline is still the unturned one.
    object->SetDoubleProperty(CDragWidget::kRotationAngleKey, 90, CPropertyManager::kSilent);
    ASSERT_EQ(object->GetDisplayedRect(), QRectF(0, 0, 40, 20));

    objects.AddChild(object);
    EXPECT_EQ(object->GetCanvasWidget(), nullptr);
    EXPECT_EQ(object->parentWidget(), nullptr);
    EXPECT_FALSE(object->isVisible());
    EXPECT_NEAR(object->GetDisplayedRect().width(), 20, 1e-9);
    EXPECT_NEAR(object->GetDisplayedRect().height(), 40, 1e-9);

    // With a canvas widget known the child becomes its child widget.
    QWidget canvas;
    objects.SetCanvasWidget(&canvas);
    auto* second = new CDragWidget(QStringLiteral("Second"), QString());
    objects.AddChild(second);
    EXPECT_EQ(second->GetCanvasWidget(), &canvas);
    EXPECT_EQ(second->parentWidget(), &canvas);
    objects.RemoveChildren(false);
}

TEST(CanvasCollections, ReadingRebuildsTheStacking)
{
    CAllCanvasDragWidgets saved(QStringLiteral("AllCanvasDragWidgets"), QString());
    for (const char* name : {"A", "B", "C"})
        saved.AddChild(new CDragWidget(QString::fromLatin1(name), QString()));

    QWidget canvas;
    CAllCanvasDragWidgets read(QStringLiteral("AllCanvasDragWidgets"), QString());
    read.SetCanvasWidget(&canvas);
    for (const char* name : {"C", "B", "A"})
        read.AddChild(new CDragWidget(QString::fromLatin1(name), QString()));
    ASSERT_EQ(StackingOf(canvas), (QStringList{"C", "B", "A"}));

    ASSERT_EQ(archivetest::RoundTrip(&saved, &read, CArchive::kBinary), 0);
    EXPECT_EQ(Names(read), (QStringList{"A", "B", "C"}));
    // C on top, A at the back.
    EXPECT_EQ(StackingOf(canvas), (QStringList{"A", "B", "C"}));
    read.RemoveChildren(false);
}
