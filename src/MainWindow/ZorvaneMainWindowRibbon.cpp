// The main window's ribbon: six tabs with their panels and buttons, the File menu, the method
// selector, the Develop check box and the logo.

#include "MainWindow/ZorvaneMainWindow.h"

#include "StateModel/Methods/ZV_MethodManager.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CRibbonPanelGroup.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CRibbonTabPanel.h"
#include "WidgetComponents/CSplitterToolButton.h"

#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <cmath>

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

// The logo drawn from its SVG at its fixed size.
QLabel* MakeLogo(QWidget* parent)
{
    auto* logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("RibbonLogo"));
    logo->setFixedSize(48, 48);
    QSvgRenderer renderer(QStringLiteral(":/Ribbon/BranvikLogo.svg"));
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    QPixmap picture(QSize(48, 48) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&picture);
        renderer.render(&painter, QRectF(0, 0, 48, 48));
    }
    logo->setPixmap(picture);
    return logo;
}

}  // namespace

void CZorvaneMainWindow::CreateRibbon()
{
    // 1. Neither the menu bar nor the main tool bar can be shown.
    menuBar()->hide();
    if (QToolBar* bar = GetMainToolBar()) {
        bar->hide();
        bar->toggleViewAction()->setEnabled(false);
        bar->toggleViewAction()->setVisible(false);
    }

    // 2. The bar.
    m_pRibbonBar = new CRibbonBar(GetViewArea());
    m_pRibbonBar->SetRibbonStyle(QString(), 3);

    const auto button = [this](int row, int iconSize) {
        auto* tool = new QToolButton(m_pRibbonBar);
        tool->setAutoRaise(true);
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tool->setIconSize(QSize(iconSize, iconSize));
        tool->setDefaultAction(GetAction(row));
        return tool;
    };
    const auto large = [&](CRibbonTabPanel* panel, int row) {
        QToolButton* tool = button(row, kLargeIcon);
        panel->AddWidget(tool, Qt::AlignLeft | Qt::AlignTop);
        return tool;
    };
    const auto small = [&](CRibbonPanelGroup* group, int row) {
        QToolButton* tool = button(row, kSmallIcon);
        group->AddWidget(tool);
        return tool;
    };
    // A split button: the face runs its default action, the menu holds the further ones.
    const auto withMenu = [this](QToolButton* tool, std::initializer_list<int> rows) {
        auto* menu = new QMenu(tool);
        for (int row : rows) {
            menu->addAction(GetAction(row));
            // The button carries the menu's actions too, so their shortcuts work while it shows.
            tool->addAction(GetAction(row));
        }
        tool->setMenu(menu);
        tool->setPopupMode(QToolButton::MenuButtonPopup);
        return tool;
    };

    // 3. The tabs.
    m_pFileTab = m_pRibbonBar->AddTab(QStringLiteral("File"), 1);
    m_pHomeTab = m_pRibbonBar->AddTab(QStringLiteral("Home"), 0);
    m_pRibbonBar->setCurrentWidget(m_pHomeTab);
    m_pInsertTab = m_pRibbonBar->AddTab(QStringLiteral("Insert"), 0);
    m_pOptionsTab = m_pRibbonBar->AddTab(QStringLiteral("Options"), 0);
    m_pDevelopTab = m_pRibbonBar->AddTab(QStringLiteral("Develop"), 0);
    CRibbonTab* helpTab = m_pRibbonBar->AddTab(QStringLiteral("Help"), 0);

    // File: the menu.
    for (int row : {kNewMethodRow, kOpenMethodRow, kSaveMethodRow, kSaveMethodAsRow, kCleanMethodRow, kDeleteMethodRow})
        m_pFileTab->AddMenuAction(GetAction(row));
    m_pFileMenuSeparator = m_pFileTab->AddMenuSeparator();
    m_pFileTab->AddMenuAction(GetAction(kArchiveMethodRow));
    m_pFileTab->AddMenuAction(GetAction(kSearchArchiveRow));
    m_pFileTab->AddMenuSeparator();
    m_pFileTab->AddMenuAction(GetAction(kSavePDFReportRow));
    m_pFileTab->AddMenuAction(GetAction(kPrintReportRow));
    m_pFileTab->AddMenuSeparator();
    m_pFileTab->AddMenuAction(GetAction(kOpenReportRow));
    m_pFileTab->AddMenuAction(GetAction(kSaveReportRow));
    m_pFileTab->AddMenuSeparator();
    m_pFileTab->AddMenuAction(GetAction(kPrinterSetupRow));
    m_pFileTab->AddMenuSeparator();
    m_pFileTab->AddMenuAction(GetAction(kPreferencesRow));
    m_pFileTab->AddMenuSeparator();
    m_pFileTab->AddMenuAction(GetAction(kExitRow));

    // Home.
    {
        CRibbonTabPanel* clipboard = m_pHomeTab->AddPanel(QStringLiteral("Clipboard"));
        large(clipboard, kPasteRow);
        CRibbonPanelGroup* edits = clipboard->AddGroup(0);
        small(edits, kCutRow);
        small(edits, kCopyRow);
        edits->AddStretch();

        CRibbonTabPanel* project = m_pHomeTab->AddPanel(QStringLiteral("Project"));
        large(project, kNewMethodRow);
        CRibbonPanelGroup* selection = project->AddGroup(0);
        selection->AddStretch();
        m_pMethodSelector = new QComboBox(m_pRibbonBar);
        m_pMethodSelector->setObjectName(QStringLiteral("MethodSelector"));
        m_pMethodSelector->addAction(GetAction(kSelectMethodRow));
        QFont font = m_pMethodSelector->font();
        font.setPointSize(int(std::lround(font.pointSizeF() * 1.1)));
        m_pMethodSelector->setFont(font);
        m_pMethodSelector->setMaxVisibleItems(20);
        m_pMethodSelector->setMinimumContentsLength(20);
        m_pMethodSelector->setMaximumWidth(3 * logicalDpiX());
        m_pMethodSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(m_pMethodSelector, &QComboBox::activated, this, &CZorvaneMainWindow::SelectMethod);
        selection->AddWidget(m_pMethodSelector);
        m_pDevelopCheckBox = new QCheckBox(tr("Develop"), m_pRibbonBar);
        m_pDevelopCheckBox->setObjectName(QStringLiteral("DevelopCheckBox"));
        m_pDevelopCheckBox->addAction(GetAction(kDevelopRow));
        m_pDevelopCheckBox->setChecked(m_bDevelopMode);
        connect(m_pDevelopCheckBox, &QCheckBox::toggled, this, [this](bool) { OnDevelopMode(); });
        selection->AddWidget(m_pDevelopCheckBox);

        CRibbonTabPanel* files = m_pHomeTab->AddPanel(tr("FCS Files"));
        large(files, kAddFCSFilesRow);
        large(files, kRemoveFilesRow);
        large(files, kStartAtRow);

        CRibbonTabPanel* processing = m_pHomeTab->AddPanel(tr("Processing"));
        for (int row : {kRunRow, kNextRow, kAutoRow, kStopRow})
            large(processing, row);

        CRibbonTabPanel* document = m_pHomeTab->AddPanel(tr("Analysis Document"));
        large(document, kOpenDocumentRow);
        auto* save = new CSplitterToolButton(m_pRibbonBar);
        save->setAutoRaise(true);
        save->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        save->setIconSize(QSize(kLargeIcon, kLargeIcon));
        save->setDefaultAction(GetAction(kSaveDocumentRow));
        withMenu(save, {kSaveDocumentAsRow});
        connect(save->menu(), &QMenu::triggered, save, &CSplitterToolButton::OnActionTriggered);
        document->AddWidget(save, Qt::AlignLeft | Qt::AlignTop);

        m_pHomeTab->AddStretch();

        CRibbonTabPanel* maker = m_pHomeTab->AddPanel(tr(" "));
        CRibbonPanelGroup* logoGroup = maker->AddGroup(0);
        logoGroup->AddStretch();
        auto* spacer = new QWidget(m_pRibbonBar);
        spacer->setFixedHeight(logicalDpiY() / 10);
        logoGroup->AddWidget(spacer);
        logoGroup->AddWidget(MakeLogo(m_pRibbonBar));
    }

    // Insert.
    {
        large(m_pInsertTab->AddPanel(QString()), kSelectToolRow);
        large(m_pInsertTab->AddPanel(QStringLiteral("Text")), 86);
        CRibbonTabPanel* shapes = m_pInsertTab->AddPanel(QStringLiteral("Shapes"));
        for (int row : {88, 89, 90, 91})
            large(shapes, row);
        CRibbonTabPanel* plots = m_pInsertTab->AddPanel(QStringLiteral("Plots"));
        for (int row : {92, 93, 94, 95})
            large(plots, row);
        CRibbonTabPanel* tables = m_pInsertTab->AddPanel(QStringLiteral("Tables"));
        large(tables, 98);
        withMenu(large(tables, 100), {101, 102});
        m_pStatisticsPanel = m_pInsertTab->AddPanel(QStringLiteral("Statistics"));
        for (int row : {96, 106, 105, 104})
            large(m_pStatisticsPanel, row);
        m_pInsertTab->AddStretch();
    }

    // Options.
    {
        CRibbonTabPanel* database = m_pOptionsTab->AddPanel(QStringLiteral("Database"));
        for (int row : {kInformationRow, kFieldsRow, kExportDatabaseRow})
            large(database, row);
        CRibbonTabPanel* create = m_pOptionsTab->AddPanel(QStringLiteral("Create Data"));
        large(create, kKeywordsToExportRow);
        withMenu(large(create, kSynthesizeFromAnalysisRow), {kSynthesizeFromModelRow});
        large(create, kExportModelDataRow);
        CRibbonTabPanel* settings = m_pOptionsTab->AddPanel(QStringLiteral("Settings"));
        for (int row : {kLoggingRow, kColorsRow, kPreferencesRow, kManageSettingsRow})
            large(settings, row);
        m_pOptionsTab->AddStretch();
    }

    // Develop.
    {
        large(m_pDevelopTab->AddPanel(GetMethodTerm()), kSaveMethodRow);
        CRibbonTabPanel* templates = m_pDevelopTab->AddPanel(QStringLiteral("Template"));
        CRibbonPanelGroup* templateGroup = templates->AddGroup(0);
        withMenu(small(templateGroup, kNewTemplateRow), {kResetTemplateRow});
        small(templateGroup, kOpenTemplateRow);
        withMenu(small(templateGroup, kSaveTemplateRow), {kSaveTemplateAsRow});

        withMenu(large(m_pDevelopTab->AddPanel(QStringLiteral("Data")), kReadFileRow), {kChangeDatasetRow});

        m_pDevelopModelPanel = m_pDevelopTab->AddPanel(QStringLiteral("Model"));
        withMenu(large(m_pDevelopModelPanel, kMeasurementWizardRow), {kSelectMeasurementsRow, kCalculatedMeasurementsRow});
        large(m_pDevelopModelPanel, kCellTypeWizardRow);
        CRibbonPanelGroup* modelGroup = m_pDevelopModelPanel->AddGroup(0);
        for (int row : {kStagesRow, kUserEquationsRow, kPropertiesRow})
            small(modelGroup, row);

        CRibbonTabPanel* analysis = m_pDevelopTab->AddPanel(QStringLiteral("Analysis"));
        withMenu(large(analysis, kClassifyDataRow), {kClassifyFileRow});
        withMenu(large(analysis, kAutoAnalyzeRow), {kCTAutoAnalyzeRow, kOptimizeModelRow});
        large(analysis, kStepReviewRow);
        CRibbonPanelGroup* analysisGroup = analysis->AddGroup(0);
        small(analysisGroup, kNormalizeDataRow);
        small(analysisGroup, kEnrichDataRow);
        auto* profiles = new QToolButton(m_pRibbonBar);
        profiles->setObjectName(QStringLiteral("ProfilesButton"));
        profiles->setAutoRaise(true);
        profiles->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        profiles->setIconSize(QSize(kSmallIcon, kSmallIcon));
        profiles->setText(QStringLiteral("Profiles"));
        profiles->setIcon(QIcon(QStringLiteral(":/Ribbon/ExpressionProfileOn.png")));
        withMenu(profiles, {kAllProfilesOnRow, kAllProfilesOffRow, kCTProfilesOnRow, kCTProfilesOffRow});
        connect(profiles, &QToolButton::clicked, profiles, &QToolButton::showMenu);
        analysisGroup->AddWidget(profiles);
        analysisGroup->AddStretch();

        CRibbonTabPanel* stats = m_pDevelopTab->AddPanel(QStringLiteral("Model Stats"));
        CRibbonPanelGroup* statsGroup = stats->AddGroup(0);
        for (int row : {kTrackModelStatsRow, kResetModelStatsRow, kApplyStatsRow})
            small(statsGroup, row);
        statsGroup->AddStretch();
        m_pDevelopTab->AddStretch();
    }

    // Help: the base's actions.
    {
        const auto help = [&](CRibbonTabPanel* panel, QAction* action) {
            auto* tool = new QToolButton(m_pRibbonBar);
            tool->setAutoRaise(true);
            tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            tool->setIconSize(QSize(kLargeIcon, kLargeIcon));
            tool->setDefaultAction(action);
            panel->AddWidget(tool, Qt::AlignLeft | Qt::AlignTop);
            return tool;
        };
        CRibbonTabPanel* online = helpTab->AddPanel(QStringLiteral("Online"));
        help(online, m_checkForUpdatesAction);
        help(online, m_webSiteAction);
        QToolButton* support = help(online, m_supportAction);
        auto* supportMenu = new QMenu(support);
        supportMenu->addAction(m_suggestionAction);
        supportMenu->addAction(m_problemReportAction);
        support->setMenu(supportMenu);
        support->setPopupMode(QToolButton::MenuButtonPopup);
        CRibbonTabPanel* learn = helpTab->AddPanel(QStringLiteral("Learn"));
        help(learn, m_applicationInfoAction);
        help(learn, m_userGuideAction);
        help(learn, m_aboutAction);
        helpTab->AddStretch();
    }
}
