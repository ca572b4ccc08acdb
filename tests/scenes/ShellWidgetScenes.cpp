// The shell widgets together in a main window, on a light and on a dark palette: the ribbon with
// its File menu tab, two panel tabs of large, small and split buttons and a check-box column, and
// its corner; a remembered splitter with one panel open and one shrunk; the navigation bar; the
// action strip.

#include "SceneRegistry.h"

#include "WidgetComponents/CActionListWidget.h"
#include "WidgetComponents/CNavigationWidget.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CRibbonPanelGroup.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CRibbonTabPanel.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "WidgetComponents/CSmartMainWindow.h"
#include "WidgetComponents/CSplitter.h"
#include "WidgetComponents/CSplitterToolButton.h"

#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace {

// A ribbon picture: a rounded tile of the colour with a white letter.
QIcon Tile(const QColor& colour, const QString& letter, int edge)
{
    QPixmap pixmap(edge, edge);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1, 1, edge - 2, edge - 2), edge / 6.0, edge / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(edge * 6 / 10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, edge, edge), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

QToolButton* LargeButton(QWidget* parent, QAction* action)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    return button;
}

QToolButton* SmallButton(QWidget* parent, QAction* action)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    return button;
}

class CShellScene : public CSmartMainWindow
{
public:
    CShellScene()
    {
        CreateActionsMenusAndTools();
        menuBar()->hide();
        GetMainToolBar()->hide();
        statusBar()->showMessage(QStringLiteral("Ready"));

        auto* central = new QWidget(this);
        auto* column = new QVBoxLayout(central);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        setCentralWidget(central);

        BuildRibbon(central, column);
        BuildSplitter(central, column);
    }

private:
    QAction* Command(const QString& text, const QColor& colour, const QString& letter, int edge)
    {
        auto* action = new QAction(Tile(colour, letter, edge), text, this);
        return action;
    }

    void BuildRibbon(QWidget* central, QVBoxLayout* column)
    {
        auto* ribbon = new CRibbonBar(central);
        CRibbonTab* file = ribbon->AddTab(QStringLiteral("File"), 1);
        file->AddMenuAction(Command(QStringLiteral("Open Project"), QColor(0x2a, 0x6f, 0xd0), "O", 16));
        CRibbonTab* home = ribbon->AddTab(QStringLiteral("Home"), 0);
        CRibbonTab* view = ribbon->AddTab(QStringLiteral("View"), 0);

        CRibbonTabPanel* data = home->AddPanel(QStringLiteral("Data"));
        data->AddWidget(LargeButton(ribbon, Command(QStringLiteral("Open"), QColor(0x2a, 0x6f, 0xd0), "O", 32)),
                        Qt::Alignment(33));
        data->AddWidget(LargeButton(ribbon, Command(QStringLiteral("Analyse"), QColor(0x2e, 0x9a, 0x46), "A", 32)),
                        Qt::Alignment(33));
        CRibbonPanelGroup* small = data->AddGroup(0);
        small->AddWidget(SmallButton(ribbon, Command(QStringLiteral("Batch"), QColor(0x8a, 0x4f, 0xc0), "B", 16)));
        small->AddWidget(SmallButton(ribbon, Command(QStringLiteral("Export"), QColor(0xd0, 0x7a, 0x1a), "E", 16)));
        small->AddWidget(SmallButton(ribbon, Command(QStringLiteral("Report"), QColor(0xc0, 0x30, 0x40), "R", 16)));

        CRibbonTabPanel* graphs = home->AddPanel(QStringLiteral("Graphs"));
        auto* split = new CSplitterToolButton(ribbon);
        split->setPopupMode(QToolButton::MenuButtonPopup);
        split->setIconSize(QSize(32, 32));
        split->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        split->setAutoRaise(true);
        QAction* linear = Command(QStringLiteral("Linear"), QColor(0x1e, 0x88, 0x9a), "L", 32);
        split->addAction(linear);
        split->addAction(Command(QStringLiteral("Log"), QColor(0x1e, 0x88, 0x9a), "G", 32));
        split->setDefaultAction(linear);
        graphs->AddWidget(split, Qt::Alignment(33));
        auto* smallSplit = new CSplitterToolButton(ribbon);
        smallSplit->setPopupMode(QToolButton::MenuButtonPopup);
        smallSplit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        smallSplit->setAutoRaise(true);
        QAction* zoom = Command(QStringLiteral("Zoom"), QColor(0x55, 0x66, 0x77), "Z", 16);
        smallSplit->addAction(zoom);
        smallSplit->setDefaultAction(zoom);
        CRibbonPanelGroup* tools = graphs->AddGroup(0);
        tools->AddWidget(smallSplit);
        tools->AddWidget(SmallButton(ribbon, Command(QStringLiteral("Legend"), QColor(0x6a, 0x8f, 0x2a), "N", 16)));

        CRibbonTabPanel* options = home->AddPanel(QStringLiteral("Options"));
        CRibbonPanelGroup* checks = options->AddGroup(0);
        auto* grid = new QCheckBox(QStringLiteral("Show grid"), ribbon);
        grid->setChecked(true);
        checks->AddWidget(grid);
        checks->AddWidget(new QCheckBox(QStringLiteral("Develop mode"), ribbon));
        CRibbonPanelGroup* choose = options->AddGroup(0);
        choose->AddWidget(new QLabel(QStringLiteral("Transform"), ribbon));
        auto* transform = new QComboBox(ribbon);
        transform->addItems({QStringLiteral("Logicle"), QStringLiteral("Linear")});
        choose->AddWidget(transform);
        home->AddStretch();

        CRibbonTabPanel* layout = view->AddPanel(QStringLiteral("Layout"));
        layout->AddWidget(LargeButton(ribbon, Command(QStringLiteral("Pages"), QColor(0x44, 0x55, 0xaa), "P", 32)),
                          Qt::Alignment(33));

        ribbon->setCurrentWidget(home);
        column->addWidget(ribbon);
    }

    void BuildSplitter(QWidget* central, QVBoxLayout* column)
    {
        auto* splitter = new CSplitter(Qt::Horizontal, central, QStringLiteral("SceneSplitter"));
        splitter->SetRememberPartitions(false);

        auto* batch = new CShrinkWidgetTool(splitter, QStringLiteral("File Batch"), QString(), true);
        batch->SetBoolProperty(CShrinkWidgetTool::kHideLabelWhenOpenKey, false, CPropertyManager::kSilent);
        auto* files = new QListWidget;
        files->addItems({QStringLiteral("Donor01_Tube1.fcs"), QStringLiteral("Donor01_Tube2.fcs"),
                         QStringLiteral("Donor02_Tube1.fcs"), QStringLiteral("Control_Beads.fcs")});
        files->setCurrentRow(1);
        batch->AttachContent(files, nullptr);
        batch->ShowTool(CShrinkWidgetTool::kOpen);
        splitter->addWidget(batch);

        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(4, 4, 4, 4);
        auto* navigation = new CNavigationWidget(page, QStringLiteral("Navigation Controls"), Qt::WindowFlags());
        navigation->SetRememberActive(false);
        for (const char* favourite : {"Gates favorite folder", "Cell types"}) {
            CDumbObject* path = navigation->CreateChild();
            path->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(favourite), CPropertyManager::kSilent);
            navigation->AddChild(path);
        }
        navigation->BuildButtons();
        for (const char* path : {"/Application/Configuration", "/Application/Cell Types", "/Application/Gates"}) {
            navigation->AddHistoryItem(new CHistoryItem(QString::fromLatin1(path), QString(), 0));
        }
        navigation->OnBackwardOne();
        pageColumn->addWidget(navigation);
        auto* editor = new QPlainTextEdit(
            QStringLiteral("Cell Types\n  Lymphocytes   62.4 %\n  Monocytes      8.1 %\n  Granulocytes  29.5 %"));
        pageColumn->addWidget(editor, 1);
        auto* strip = new CActionListWidget(page, QStringLiteral("Action List"), Qt::WindowFlags());
        strip->BuildLayout();
        pageColumn->addWidget(strip);
        splitter->addWidget(page);

        auto* stats = new CShrinkWidgetTool(splitter, QStringLiteral("Statistics"), QString(), true);
        stats->SetBoolProperty(CShrinkWidgetTool::kHideLabelWhenShrunkKey, false, CPropertyManager::kSilent);
        stats->SetIntProperty(CShrinkWidgetTool::kButtonLocationKey, 1, CPropertyManager::kSilent);
        stats->AttachContent(new QLabel(QStringLiteral("statistics")), nullptr);
        stats->ShowTool(CShrinkWidgetTool::kShrink);
        splitter->addWidget(stats);

        for (CShrinkWidgetTool* panel : {batch, stats})
            splitter->CIRegisterNotify(panel, CSplitter::PARTITION_REQUEST);
        splitter->SetPartition(0, 0.22);
        splitter->SetPartition(1, 0.74);
        splitter->SetPartition(2, 0.04);
        column->addWidget(splitter, 1);
    }
};

void UsePalette(const QColor& window, const QColor& text, const QColor& base)
{
    QPalette palette = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, window.lighter(115));
        palette.setColor(group, QPalette::ButtonText, text);
    }
    QApplication::setPalette(palette);
}

}  // namespace

ZV_WIDGET_SCENE("Shell", "shell-widgets", 1100, 640)
{
    UsePalette(QColor(0xF0, 0xF0, 0xF0), QColor(0x20, 0x20, 0x20), QColor(Qt::white));
    return std::make_unique<CShellScene>();
}

ZV_WIDGET_SCENE("Shell", "shell-widgets-dark", 1100, 640)
{
    UsePalette(QColor(0x2d, 0x2d, 0x30), QColor(0xe6, 0xe6, 0xe6), QColor(0x1e, 0x1e, 0x1e));
    return std::make_unique<CShellScene>();
}
