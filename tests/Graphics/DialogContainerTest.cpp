// The dialog container: its remembered rectangle, re-opening after a read (or removing itself),
// the pictures of the whole dialog for the hosted object's copy and save, its title, and its end.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

using D = CDialogContainer;

namespace {

constexpr QRect kNullRect(QPoint(0, 0), QPoint(-1, -1));

// A root that keeps the end-of-object messages that reach it.
class CRecordingRoot : public treetest::CTestRoot
{
public:
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == OBJECT_DESTROYED && packet) {
            if (const QVariant* dying = packet->GetArg(QStringLiteral("DumbObjectPtr")))
                ended.append(dying->toULongLong());
        }
        return treetest::CTestRoot::ProcessMessage(sender, id, parameter, packet);
    }
    QList<qulonglong> ended;
};

// A container holding a copy of an object, as the drag-to-dialog mode makes it.
CDialogContainer* MakeContainer(CSmartObject* owner, const QString& userName)
{
    auto* container = new CDialogContainer(nullptr, QStringLiteral("DialogContainer"), QString());
    owner->AddChild(container);
    auto* copy = new CDragWidget(QStringLiteral("Label1"), QString());
    container->AddChild(copy);
    container->SetHostedWidget(copy);
    container->SetStringProperty(CDumbObject::kUserNameKey, userName, CPropertyManager::kNotifyAlways);
    return container;
}

}  // namespace

TEST(DialogContainer, RectangleFollowsMovesAndResizes)
{
    treetest::CTestRoot root;
    CDialogContainer* container = MakeContainer(&root, QStringLiteral("Label1 copy"));
    EXPECT_EQ(CDialogContainer().GetRectProperty(D::kDialogRectKey), kNullRect);
    EXPECT_FALSE(container->isModal());
    EXPECT_TRUE(container->testAttribute(Qt::WA_DeleteOnClose));
    container->resize(320, 210);
    container->move(120, 90);
    container->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(container->GetRectProperty(D::kDialogRectKey), QRect(container->pos(), QSize(320, 210)));
    container->resize(280, 190);
    EXPECT_EQ(container->GetRectProperty(D::kDialogRectKey), QRect(container->pos(), QSize(280, 190)));

    container->SetRectProperty(D::kDialogRectKey, kNullRect, CPropertyManager::kSilent);
    const QByteArray bytes = archivetest::SaveBytes(container);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(container->GetRectProperty(D::kDialogRectKey), QRect(container->pos(), container->size()))
        << "saving stores the window's position and size";
}

TEST(DialogContainer, FittedToTheScreenArea)
{
    struct Case
    {
        const char* what;
        QRect rect;
        QRect fitted;
    };
    const QRect area(0, 0, 1000, 700);
    const Case cases[] = {
        {"inside", QRect(100, 50, 300, 200), QRect(100, 50, 300, 200)},
        {"wider than the area", QRect(100, 50, 1400, 200), QRect(0, 50, 1000, 200)},
        {"higher than the area", QRect(100, 50, 300, 900), QRect(100, 0, 300, 700)},
        {"corner left of the area", QRect(-400, 50, 300, 200), QRect(0, 50, 300, 200)},
        {"corner below the area", QRect(100, 800, 300, 200), QRect(100, 0, 300, 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDialogContainer::FitRectToArea(c.rect, area), c.fitted) << c.what;
    // A corner on no screen is fitted to the primary one.
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(CDialogContainer::AvailableAreaAt(QPoint(-100000, -100000)),
              QGuiApplication::primaryScreen()->availableGeometry());
}

TEST(DialogContainer, ReadWithAnInvalidRectangleRemovesItself)
{
    treetest::CTestRoot root;
    // A window of no size stores a rectangle with right < left.
    auto* saved = new CDialogContainer(nullptr, QStringLiteral("DialogContainer"), QString());
    root.AddChild(saved);
    saved->setMinimumSize(0, 0);
    saved->resize(0, 0);
    const QByteArray bytes = archivetest::SaveBytes(saved);
    ASSERT_FALSE(saved->GetRectProperty(D::kDialogRectKey).isValid());
    root.DeleteChild(saved, false, false);

    auto* read = new CDialogContainer(nullptr, QStringLiteral("DialogContainer"), QString());
    root.AddChild(read);
    ASSERT_EQ(archivetest::LoadBytes(read, bytes), 0);
    ASSERT_EQ(root.processor.delayed.size(), 1);
    EXPECT_TRUE(root.processor.delayed.at(0).contains(QStringLiteral("DeleteChild(\"DialogContainer\")")))
        << root.processor.delayed.at(0).toStdString();
    EXPECT_FALSE(read->isVisible());
}

TEST(DialogContainer, ReadWithAValidRectangleHostsItsChildOnTheScreen)
{
    treetest::CTestRoot root;
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    CDialogContainer* saved = MakeContainer(&root, QStringLiteral("Big"));
    saved->resize(area.width() + 300, 200);
    saved->move(area.left() + 20, area.top() + 30);
    QByteArray bytes = archivetest::SaveBytes(saved);
    root.DeleteChild(saved, false, false);

    auto* read = new CDialogContainer(nullptr, QStringLiteral("DialogContainer"), QString());
    root.AddChild(read);
    ASSERT_EQ(archivetest::LoadBytes(read, bytes), 0);
    ASSERT_GE(read->GetChildCount(), 1);
    EXPECT_EQ(read->GetHostedWidget(), dynamic_cast<QWidget*>(read->GetChildAt(0)));
    EXPECT_TRUE(read->isVisible());
    EXPECT_LE(read->width(), area.width());
    EXPECT_EQ(read->pos().x(), area.left()) << "wider than the area: moved to its left";
    EXPECT_TRUE(root.processor.delayed.isEmpty());
    EXPECT_NE(read->windowTitle(), QStringLiteral("Big")) << "a name read does not set the title";
}

TEST(DialogContainer, OpenedCopyShowsAtItsRectangleUnfitted)
{
    treetest::CTestRoot root;
    auto* container = new CDialogContainer(nullptr, QStringLiteral("DialogContainer"), QString());
    root.AddChild(container);
    container->AddChild(new CDragWidget(QStringLiteral("Label1"), QString()));
    container->SetRectProperty(D::kDialogRectKey, QRect(60, 70, 250, 150), CPropertyManager::kSilent);
    container->OnChildrenLoaded();
    EXPECT_TRUE(container->isVisible());
    EXPECT_NE(container->GetHostedWidget(), nullptr);
    EXPECT_EQ(container->size(), QSize(250, 150));
}

TEST(DialogContainer, CopyAndSaveShowTheWholeDialog)
{
    treetest::CTestRoot root;
    // Without a canvas neither acts.
    CDialogContainer* lonely = MakeContainer(&root, QStringLiteral("Lonely"));
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_TRUE(lonely->ProcessMessage(lonely, CDragWidget::COPY_TO_CLIPBOARD, -1, nullptr));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    CDialogContainer* container = MakeContainer(canvas, QStringLiteral("Label1 copy"));
    ASSERT_EQ(container->GetCanvas(), canvas);
    container->resize(300, 200);
    container->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(container->ProcessMessage(container, CDragWidget::COPY_TO_CLIPBOARD, -1, nullptr));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), container->size());
    EXPECT_FALSE(data->hasFormat(QStringLiteral("application/octet-stream;type=QLX_DumbObject")));
    EXPECT_FALSE(data->hasFormat(QStringLiteral("image/svg+xml")));

    // Saved straight into the canvas's image folder under the UserName.
    QTemporaryDir folder;
    canvas->SetStringProperty(CCanvasWidget::kCanvasSaveImagePathKey, folder.path(), CPropertyManager::kSilent);
    container->SaveDialogImage(false);
    const QStringList written = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().startsWith(QStringLiteral("Label1 copy")));

    // The hosted object's save request asks where, through the prompt service.
    CScriptedPromptGuard prompts;
    EXPECT_TRUE(container->ProcessMessage(container, CDragWidget::SAVE_AS_IMAGE, -1, nullptr));
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().last().kind, CScriptedPromptService::Kind::Files);
}

TEST(DialogContainer, TitleIsTheUserNameExitClosesAndTheEndIsAnnounced)
{
    CRecordingRoot root;
    CDialogContainer* container = MakeContainer(&root, QStringLiteral("First"));
    EXPECT_EQ(container->windowTitle(), QStringLiteral("First"));
    container->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Second"), CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(container->windowTitle(), QStringLiteral("First")) << "a value read leaves the title";
    ASSERT_NE(container->FindPropertyItem(CDumbObject::kUserNameKey), nullptr);
    EXPECT_EQ(container->GetPropertyItems().size(), 1);

    container->show();
    const qulonglong address = ObjectAddress(container);
    container->OnNotify(&root, APP_EXITING, -2, nullptr);
    EXPECT_FALSE(container->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(::FindLiveObject<CDialogContainer>(address), nullptr);
    EXPECT_TRUE(root.ended.contains(address));
    EXPECT_EQ(root.GetChildCount(), 0);
}
