// "View in Dialog": each choice opens one more dialog holding its own copy of the frame's graph.

#include "Graphics/GraphTestTree.h"

#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/DragObjects/CCanvasDragToDialogMode.h"
#include "SmartSystem/CLiveObjects.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

namespace {

QList<CDialogContainer*> DialogsOf(const CSmartObject* frame)
{
    QList<CDialogContainer*> dialogs;
    for (CDumbObject* child : frame->GetChildren()) {
        if (auto* dialog = dynamic_cast<CDialogContainer*>(child))
            dialogs.append(dialog);
    }
    return dialogs;
}

}  // namespace

TEST(CanvasDragToDialogMode, EachChoiceOpensItsOwnCopyAndClosingOneLeavesTheRest)
{
    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);
    auto* frame = new CDragObject(QStringLiteral("Frame"), QString());
    root.AddChild(frame);
    QWidget host;
    host.resize(500, 400);
    host.move(30, 50);
    graphtest::Journal journal;
    auto* graph = new graphtest::CJournalGraph(&journal);
    graph->setParent(&host);
    frame->AddChild(graph);
    graph->setGeometry(20, 10, 320, 240);
    graph->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD3 vs SSC"), CPropertyManager::kSilent);
    host.show();
    QCoreApplication::processEvents();

    CCanvasDragToDialogMode mode(QStringLiteral("View in Dialog"), graph, graph, frame);
    EXPECT_TRUE(mode.ActsAtOnce());
    ASSERT_TRUE(mode.HandleMousePress(nullptr));
    QPointer<CDialogContainer> first = mode.GetLastDialog();
    ASSERT_TRUE(mode.HandleMousePress(nullptr));
    QPointer<CDialogContainer> second = mode.GetLastDialog();
    ASSERT_TRUE(first && second);
    ASSERT_NE(first.data(), second.data());
    EXPECT_EQ(DialogsOf(frame).size(), 2);

    for (CDialogContainer* dialog : {first.data(), second.data()}) {
        EXPECT_EQ(dialog->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("DialogContainer"));
        auto* copy = dynamic_cast<CGraphWidget*>(dialog->GetChildAt(0));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, graph);
        EXPECT_EQ(dialog->GetHostedWidget(), static_cast<QWidget*>(copy));
        EXPECT_EQ(copy->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD3 vs SSC"));
        EXPECT_NE(copy->GetPlotsWidget(), nullptr);
        EXPECT_EQ(dialog->geometry(), QRect(host.mapToGlobal(QPoint(20, 10)), QSize(320, 240)));
    }
    EXPECT_NE(first->GetChildAt(0), second->GetChildAt(0));
    EXPECT_EQ(first->GetName(), QStringLiteral("DialogContainer"));
    EXPECT_EQ(second->GetName(), QStringLiteral("DialogContainer1"));

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(DialogsOf(frame).size(), 1);
    EXPECT_EQ(frame->GetChild(QStringLiteral("Graph")), graph);
    EXPECT_NE(graph->GetPlotsWidget(), nullptr);
    root.RemoveChildren(false);
}

TEST(CanvasDragToDialogMode, GraphGoneOpensNothing)
{
    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);
    auto* frame = new CDragObject(QStringLiteral("Frame"), QString());
    root.AddChild(frame);
    graphtest::Journal journal;
    auto* graph = new graphtest::CJournalGraph(&journal);
    frame->AddChild(graph);
    CCanvasDragToDialogMode mode(QStringLiteral("View in Dialog"), graph, graph, frame);
    frame->RemoveChild(graph);
    EXPECT_FALSE(mode.HandleMousePress(nullptr));
    EXPECT_TRUE(DialogsOf(frame).isEmpty());
    root.RemoveChildren(false);
}
