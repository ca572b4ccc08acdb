// The graph's tools, its menu operations and its script command.

#include "Graphics/GraphTestTree.h"

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "WidgetComponents/CToolArea.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CLiveObjects.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QToolButton>

using graphtest::CGraphTree;

TEST(GraphActions, ToolsInOrderWithTheirTexts)
{
    CGraphTree tree;
    CPlotsWidget* canvas = tree.graph->GetPlotsWidget();
    QStringList names;
    for (CCanvasActionMode* mode : canvas->GetActionModes())
        names << mode->GetName();
    EXPECT_EQ(names, QStringList({"Selector", "ZoomIn", "ResetZoom", "Label", "Arrow", "Ellipse"}));
    const struct
    {
        const char* name;
        const char* toolTip;
        const char* statusTip;
    } cases[] = {
        {"Label", "Label", "Create a label"},
        {"Arrow", "Arrow", "Create an arrow"},
        {"Ellipse", "Ellipse", "Create an Ellipse"},
    };
    for (const auto& c : cases) {
        CCanvasActionMode* mode = canvas->FindActionMode(QString::fromLatin1(c.name));
        ASSERT_NE(mode, nullptr) << c.name;
        EXPECT_EQ(mode->toolTip(), QString::fromLatin1(c.toolTip));
        EXPECT_EQ(mode->statusTip(), QString::fromLatin1(c.statusTip));
        EXPECT_FALSE(mode->icon().isNull()) << c.name;
    }
    EXPECT_EQ(canvas->GetDefaultModeIndex(), 0);

    // The buttons sit in the tool area, which the drawer shows.
    ASSERT_NE(tree.graph->GetToolsDrawer(), nullptr);
    EXPECT_EQ(tree.graph->GetToolsDrawer()->GetContentWidget(), static_cast<QWidget*>(tree.graph->GetToolArea()));
    EXPECT_FALSE(tree.graph->GetToolsDrawer()->GetShowDrawerButtons());
    const QList<QToolButton*> buttons = tree.graph->GetToolArea()->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), 6);
    for (const QToolButton* button : buttons)
        EXPECT_TRUE(button->isCheckable()) << button->objectName().toStdString();
}

TEST(GraphActions, ChoosingTheArrowReleasesTheSelector)
{
    CGraphTree tree;
    CPlotsWidget* canvas = tree.graph->GetPlotsWidget();
    QToolButton* selector = canvas->FindModeButton(canvas->FindActionMode(QStringLiteral("Selector")));
    QToolButton* arrow = canvas->FindModeButton(canvas->FindActionMode(QStringLiteral("Arrow")));
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(arrow, nullptr);
    selector->click();
    EXPECT_TRUE(selector->isChecked());
    arrow->click();
    EXPECT_TRUE(arrow->isChecked());
    EXPECT_FALSE(selector->isChecked());
}

namespace {

// An owner that records the messages that climb to it.
class CRecordingOwner : public CSmartObject
{
public:
    CRecordingOwner() : CSmartObject(QStringLiteral("Host"), QString()) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        received.push_back(id);
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    std::vector<qint64> received;
};

}  // namespace

TEST(GraphActions, MenuOperationsLogAndSendToTheHost)
{
    CTestLogSink log;
    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);
    auto* host = new CRecordingOwner;
    root.AddChild(host);
    graphtest::Journal journal;
    auto* graph = new graphtest::CJournalGraph(&journal);
    host->AddChild(graph);
    graph->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4 vs CD8"), CPropertyManager::kSilent);

    graph->CopyToClipboard();
    graph->SaveToDisk();
    graph->EditGraphics();
    const QStringList lines = log.Texts();
    EXPECT_TRUE(lines.contains(QStringLiteral("Copy Graph: CD4 vs CD8")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Save Graph to Disk: CD4 vs CD8")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Edit Graphics: CD4 vs CD8")));
    EXPECT_NE(std::find(host->received.begin(), host->received.end(), CDragWidget::COPY_TO_CLIPBOARD),
              host->received.end());
    EXPECT_NE(std::find(host->received.begin(), host->received.end(), CDragWidget::SAVE_AS_IMAGE),
              host->received.end());
    EXPECT_EQ(graph->plotOptionsOpened, 1);
    root.RemoveChildren(false);
}

TEST(GraphActions, GetPlotByNameIndexOrNothing)
{
    CGraphTree tree;
    CPlot* first = tree.AddPlot(QStringLiteral("Contours"));
    CPlot* dots = tree.AddPlot(QStringLiteral("Dots"));
    CPlot* third = tree.AddPlot(QStringLiteral("2"));
    const struct
    {
        const char* name;
        QVariant arg;  // invalid: no argument
        CPlot* expected;
    } cases[] = {
        {"by name", QStringLiteral("Dots"), dots},
        {"index 0", 0, first},
        {"no argument", QVariant(), first},
        {"numeric text names a plot first", QStringLiteral("2"), third},
        {"numeric text as index", QStringLiteral("1"), dots},
        {"index outside", 99, nullptr},
        {"negative index", -1, nullptr},
        {"text naming no plot", QStringLiteral("Dost"), nullptr},
    };
    for (const auto& c : cases) {
        CDataTransfer packet;
        if (c.arg.isValid())
            packet.SetArg(CDataTransfer::ArgName(1), c.arg);
        tree.graph->DoGetPlot(&packet);
        const QVariant* result = packet.GetArg(CDataTransfer::ReturnName());
        if (c.expected) {
            EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess) << c.name;
            ASSERT_NE(result, nullptr) << c.name;
            EXPECT_EQ(result->toULongLong(), ObjectAddress(c.expected)) << c.name;
        } else {
            EXPECT_EQ(packet.m_errorCode, 2) << c.name;
            EXPECT_EQ(packet.m_errorMessage, QStringLiteral("No such plot found.")) << c.name;
            EXPECT_EQ(result, nullptr) << c.name;
        }
    }
}

TEST(GraphActions, GetPlotIsRegisteredWithItsHelp)
{
    const CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CGraphWidget"), QStringLiteral("GetPlot"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->helpText, QStringLiteral("Gets a particular plot in the graph.  e.g. GetPlot(\"Dots\"); )"));
    EXPECT_EQ(action->kind, CRegisterAction::USER);
}
