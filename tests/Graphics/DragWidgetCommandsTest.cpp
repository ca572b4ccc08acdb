// The drag widget's commands: the context menu and its visibility, copy and move to a page,
// z-order, deletion, the clipboard data and the messages of hosted graphs; the container's menu
// and output, and a bitmap copied to a page.

#include "Graphics/CanvasTransferFixture.h"

#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/CUtils.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtXml/QDomDocument>

using transfertest::CTransferFixture;
using Answer = CScriptedPromptService::Answer;

namespace {

// The visible entries of the object's menu after the visibility update, separators as "-".
QStringList VisibleEntries(CDragWidget* object)
{
    object->UpdateContextMenuActions();
    QStringList texts;
    for (const QAction* action : object->GetContextMenuActions()) {
        if (action->isVisible())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

QAction* Entry(CDragWidget* object, const QString& text)
{
    for (QAction* action : object->GetContextMenuActions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void PopUp(CDragWidget* object)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), object->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(object, &event);
}

// Counts the announced changes of its selection.
class CCountingBox : public CDragRectangle
{
public:
    CCountingBox() : CDragRectangle(QStringLiteral("Box"), QString()) {}
    void OnSelectionChanged(bool selected) override
    {
        ++selectionChanges;
        CDragRectangle::OnSelectionChanged(selected);
    }
    int selectionChanges = 0;
};

const QStringList kAll = {"Copy",           "Save Image...",   "-", "Edit...", "-", "Bring To Front", "Send To Back",
                          "Copy to Page...", "Move to Page...", "-", "Delete"};

QStringList Without(QStringList list, const QStringList& gone)
{
    for (const QString& text : gone)
        list.removeAll(text);
    return list;
}

}  // namespace

TEST(DragWidgetCommands, TheMenuShowsWhatTheObjectAndCanvasAllow)
{
    struct Case
    {
        const char* what;
        bool multiPage;
        int pages;
        int objectPage;
        int currentPage;
        bool single;  // the only object on the canvas besides the footer
        bool editable;
        QStringList hidden;
    };
    const Case cases[] = {
        {"one page", false, 1, 0, 0, false, true, {"Copy to Page...", "Move to Page..."}},
        {"two pages", true, 2, 1, 1, false, true, {}},
        {"on every page, off page 0", true, 2, 0, 1, false, true, {"Delete"}},
        {"on every page, page 0 shown", true, 2, 0, 0, false, true, {}},
        {"alone", false, 1, 0, 0, true, true, {"Copy to Page...", "Move to Page...", "Bring To Front", "Send To Back"}},
        {"not editable", false, 1, 0, 0, false, false, {"Copy to Page...", "Move to Page...", "Edit..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTransferFixture f(c.multiPage, c.pages);
        // The footer label is an object of the canvas too: take it away for "alone".
        if (c.single)
            f.canvas->GetDragWidgetCollection()->RemoveChildren(false);
        CDragWidget* object = f.AddBox(QStringLiteral("Box"), c.objectPage);
        if (!c.single)
            f.AddBox(QStringLiteral("Other"), c.objectPage);
        object->SetBoolProperty(CDumbObject::kEditEnableKey, c.editable, CPropertyManager::kSilent);
        f.canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, c.currentPage, CPropertyManager::kNotifyWhenKeyNotifies);
        f.canvas->SelectDragWidget(object, false);
        ASSERT_EQ(object->GetContextMenuActions().size(), 11);
        EXPECT_EQ(Entry(object, QStringLiteral("Copy"))->statusTip(), QStringLiteral("Copy this object to the clipboard"));
        EXPECT_FALSE(Entry(object, QStringLiteral("Copy"))->icon().isNull());
        EXPECT_EQ(VisibleEntries(object), Without(kAll, c.hidden));
    }
}

TEST(DragWidgetCommands, APopupRunsTheChosenEntryAndLogsIt)
{
    CScriptedPromptGuard prompts;
    CTransferFixture f(false);
    CDragWidget* back = f.AddBox(QStringLiteral("Back"), 0);
    back->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Gate"), CPropertyManager::kSilent);
    f.AddBox(QStringLiteral("Front"), 0);
    f.canvas->SelectDragWidget(back, false);
    CTestLogSink log;
    prompts->Expect(Answer::Choice(QStringLiteral("Bring To Front")));
    PopUp(back);
    EXPECT_EQ(f.NamesOnPage(0).last(), QStringLiteral("Back"));
    const QStringList lines = log.Texts();
    const qsizetype command = lines.indexOf(QStringLiteral("Bring to front: Gate"));
    const qsizetype choice = lines.indexOf(QStringLiteral("GateDrag object context menu: Bring To Front"));
    EXPECT_GE(command, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(choice, command) << "the command logs first, the menu after";

    back->LowerObject();
    EXPECT_EQ(f.canvas->GetDragWidgetCollection()->GetChildAt(0), back);

    // Locked: no menu at all.
    prompts->ClearPrompts();
    back->OnNotify(nullptr, SYSTEM_LOCKED, 0, nullptr);
    PopUp(back);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(DragWidgetCommands, CopyAndMoveToAPageWorkOnTheSelection)
{
    CScriptedPromptGuard prompts;
    CTransferFixture f(true, 2);
    CDragWidget* frozen = f.AddBox(QStringLiteral("Region7"), 1, 40, 40);
    frozen->SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    frozen->SetBoolProperty(CDragWidget::kEnableCopyKey, false, CPropertyManager::kSilent);
    auto* picture = new CDragBitmap(QPixmap(QSize(8, 6)));
    {
        QPixmap red(QSize(8, 6));
        red.fill(Qt::red);
        picture->SetPixmap(red);
    }
    picture->SetIntProperty(CDragWidget::kPageNumberKey, 1, CPropertyManager::kSilent);
    f.canvas->AddDragWidget(picture, false);
    f.canvas->SelectDragWidget(frozen, false);
    f.canvas->SelectDragWidget(picture, true);
    const QString pictureName = picture->GetName();

    prompts->Expect(Answer::Choice(QStringLiteral("Page2")));
    frozen->CopyToPage();
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().at(0).items, (QStringList{QStringLiteral("Master Page"), QStringLiteral("Page1"), QStringLiteral("Page2")}));
    const QStringList copies = f.NamesOnPage(2);
    ASSERT_EQ(copies.size(), 1) << "only the object that allows copies";
    auto* copy = dynamic_cast<CDragBitmap*>(f.Find(copies.first()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), CUtils::RemoveTrailingDigits(pictureName) + QStringLiteral("1"));
    EXPECT_FALSE(copy->GetBoolProperty(CDragWidget::kSelectedKey));
    EXPECT_EQ(copy->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kDeletable);
    EXPECT_EQ(copy->GetDisplayedRect(), picture->GetDisplayedRect());
    EXPECT_EQ(copy->GetPixmap().toImage().pixelColor(3, 3), QColor(Qt::red)) << "the bitmap keeps its pixels";

    ASSERT_EQ(f.canvas->GetSelection().size(), 2) << "the copy came unselected";
    prompts->Expect(Answer::Choice(QStringLiteral("Page2")));
    picture->MoveToPage();
    EXPECT_EQ(prompts->Prompts().at(1).items, (QStringList{QStringLiteral("Master Page"), QStringLiteral("Page2")}))
        << "not the object's own page";
    EXPECT_EQ(picture->GetIntProperty(CDragWidget::kPageNumberKey), 2);
    EXPECT_EQ(frozen->GetIntProperty(CDragWidget::kPageNumberKey), 2);
    EXPECT_EQ(picture->GetName(), pictureName);

    // A cancelled chooser changes nothing.
    prompts->Expect(Answer::Cancel());
    picture->CopyToPage();
    EXPECT_EQ(f.NamesOnPage(2).size(), 3);
}

TEST(DragWidgetCommands, CutDeleteAndTheHostedGraphMessages)
{
    CScriptedPromptGuard prompts;
    CTransferFixture f(false);
    CDragWidget* loose = f.AddBox(QStringLiteral("Loose"), 0);
    CDragWidget* frozen = f.AddBox(QStringLiteral("Frozen"), 0, 300, 300);
    frozen->SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    CTestLogSink log;

    frozen->CutToClipboard();
    loose->CutToClipboard();
    EXPECT_NE(CTransferFixture::ClipboardObject(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Find(QStringLiteral("Loose")), nullptr);
    EXPECT_EQ(f.Find(QStringLiteral("Frozen")), frozen) << "a frozen object stays";
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Add object to clipboard: Loose")));
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Add object to clipboard: Frozen")));

    // Deletion waits for the delayed command.
    frozen->DeleteObject();
    EXPECT_EQ(f.Find(QStringLiteral("Frozen")), frozen);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("Delete object: Frozen")));

    // A hosted graph's copy and save messages.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(frozen->ProcessMessage(nullptr, CDragWidget::COPY_TO_CLIPBOARD, 0, nullptr));
    EXPECT_NE(CTransferFixture::ClipboardObject(), nullptr);
    QTemporaryDir folder;
    f.canvas->SetStringProperty(CCanvasWidget::kCanvasSaveFormatKey, QStringLiteral("png"), CPropertyManager::kSilent);
    const QString path = folder.filePath(QStringLiteral("frozen.png"));
    prompts->Expect(Answer::Files({path}));
    EXPECT_TRUE(frozen->ProcessMessage(nullptr, CDragWidget::SAVE_AS_IMAGE, 0, nullptr));
    EXPECT_TRUE(QFile::exists(path)) << prompts->Prompts().value(0).Describe().toStdString();
    EXPECT_TRUE(f.canvas->GetSelection().isEmpty()) << "an unselected object leaves the selection empty";
    EXPECT_FALSE(frozen->GetBoolProperty(CDragWidget::kSelectedKey));
}

TEST(DragWidgetCommands, ClipboardDataFollowsTheCopyResolution)
{
    CTransferFixture f(false);
    auto* box = new CCountingBox();
    const QRectF rect(96, 96, 100, 50);
    box->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
    f.canvas->AddDragWidget(box, false);
    box->SetStringProperty(CDumbObject::kUserNameKey, QString(), CPropertyManager::kSilent);
    f.canvas->SelectDragWidget(box, false);
    const int changes = box->selectionChanges;
    CPropertyRegisterItem* dpi = CPropertyManager::FindPropertyDescriptor(CCanvasWidget::kCanvasCopyDPIKey);
    ASSERT_NE(dpi, nullptr);
    const int screen = std::max(box->logicalDpiX(), box->logicalDpiY());

    dpi->defaultValue = screen;
    {
        QMimeData data;
        box->CreateMimeData(&data);
        EXPECT_TRUE(data.hasFormat(CDumbObject::MimeType()));
        EXPECT_FALSE(data.hasFormat(QStringLiteral("image/svg+xml")));
        EXPECT_EQ(qvariant_cast<QImage>(data.imageData()).size(), box->GrabPixmap().size());
    }
    dpi->defaultValue = 200;
    {
        QMimeData data;
        box->CreateMimeData(&data);
        const QImage image = qvariant_cast<QImage>(data.imageData());
        EXPECT_EQ(image.width(), int(box->GetDoubleProperty(CDragWidget::kXSizeInInchesKey) * 200));
        EXPECT_EQ(image.height(), int(box->GetDoubleProperty(CDragWidget::kYSizeInInchesKey) * 200));
        QDomDocument svg;
        ASSERT_TRUE(bool(svg.setContent(data.data(QStringLiteral("image/svg+xml")))));
        EXPECT_EQ(svg.documentElement().firstChildElement(QStringLiteral("title")).text(), QStringLiteral(" SVG"));
    }
    EXPECT_TRUE(box->GetBoolProperty(CDragWidget::kSelectedKey)) << "still selected after rendering";
    EXPECT_EQ(box->selectionChanges, changes) << "rendering announces no change of the selection";
}

TEST(DragWidgetCommands, TheContainerMenuFlagsForSavingAndItsOutputShowsTitles)
{
    CTransferFixture f(false);
    auto* frame = new CDragContainer(QStringLiteral("Frame"), QString());
    frame->SetIntProperty(CDragWidget::kPageNumberKey, 0, CPropertyManager::kSilent);
    const QRectF rect(100, 100, 300, 200);
    frame->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
    f.canvas->AddDragWidget(frame, false);
    frame->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("WWWWWWWW"), CPropertyManager::kNotifyWhenKeyNotifies);
    auto* content = new QLabel(QStringLiteral("MMMMMMMM"), frame);
    QFont big = content->font();
    big.setPixelSize(40);
    content->setFont(big);
    frame->GetVerticalLayout()->addWidget(content);
    QCoreApplication::processEvents();
    frame->GetVerticalLayout()->activate();

    EXPECT_EQ(Entry(frame, QStringLiteral("Edit...")), nullptr);
    QAction* edit = Entry(frame, QStringLiteral("Edit Frame..."));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->statusTip(), QStringLiteral("Edit the frame"));
    const QList<QAction*>& entries = frame->GetContextMenuActions();
    ASSERT_GE(entries.size(), 2);
    EXPECT_TRUE(entries.at(entries.size() - 2)->isSeparator());
    QAction* flag = entries.last();
    EXPECT_EQ(flag->text(), QStringLiteral("Flag to Save"));
    EXPECT_TRUE(flag->isCheckable());
    flag->trigger();
    EXPECT_TRUE(frame->GetBoolProperty(CDragWidget::kFlagForSavingImageKey));
    frame->SetBoolProperty(CDragWidget::kFlagForSavingImageKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    frame->UpdateContextMenuActions();
    EXPECT_FALSE(flag->isChecked());
    frame->ClearContextMenuActions();
    frame->CreateContextMenuActions();
    EXPECT_EQ(frame->GetContextMenuActions().size(), 13) << "rebuilt once, not twice";

    // Output: the frame and the left title, dark pixels in the title row, none in the handle margin.
    QImage image(600, 500, QImage::Format_ARGB32);
    image.fill(Qt::green);
    {
        QPainter painter(&image);
        frame->PaintForOutput(&painter);
    }
    const auto darkPixels = [&image, frame](QWidget* child) {
        const QRect area = child->geometry().translated(frame->pos()) & image.rect();
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(darkPixels(frame->GetLeftLabel()), 10) << "the title is painted";
    EXPECT_GT(darkPixels(content), 100) << "the content is painted";
    EXPECT_EQ(image.pixelColor(150, 292), QColor(Qt::white)) << "the white panel";
    EXPECT_EQ(image.pixelColor(90, 90), QColor(Qt::green)) << "nothing outside the frame: no handles";
}
