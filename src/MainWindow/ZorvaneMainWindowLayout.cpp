// The main window's layout: the ribbon on top, the splitter with the batch panel and the main tab
// widget, the start page, and the two bottom tool bars.

#include "MainWindow/ZorvaneMainWindow.h"

#include "Platform/LogCalls.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "WidgetComponents/CRibbonBar.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "WidgetComponents/CSplitter.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QToolBar>

#include <cmath>

namespace {

QString Translated(const char* text) { return QCoreApplication::translate("CZorvaneMainWindow", text); }

}  // namespace

QString CZorvaneMainWindow::StartPageText()
{
    const char* const pieces[] = {
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<p>To create a new template:  </p>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<ul style=\"list-style-type:none;\">"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<li>%1 <b>Add </b> FCS files for analysis</li>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<li>%2 <b>Read File </b>to load FCS data</li>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<li>%3 <b>Measurement Wizard </b>to edit measurements</li>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<li>%4 <b>Cell Type Wizard </b>to create a cell type</li>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "</ul>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<br>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<br>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<p>To edit an existing template:  </p>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<ul style=\"list-style-type:none;\">"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "<li>%5 <b>Open </b>the template</li>"),
        QT_TRANSLATE_NOOP("CZorvaneMainWindow", "</ul>"),
    };
    QString text;
    for (const char* piece : pieces)
        text += Translated(piece);
    return text.arg(QStringLiteral("<a href=\"AddFiles\"><img src=:/Ribbon/Plus.png></a>"),
                    QStringLiteral("<a href=\"ReadFCS\"><img src=:/Ribbon/Update.png></a>"),
                    QStringLiteral("<a href=\"MeasurementWizard\"><img src=:/Ribbon/MeasurementWizard.png></a>"),
                    QStringLiteral("<a href=\"CelltypeWizard\"><img src=:/Ribbon/CellTypeWizard.png></a>"),
                    QStringLiteral("<a href=\"OpenTemplate\"><img src=:/Ribbon/OpenFile.png></a>"));
}

void CZorvaneMainWindow::SetDefaultPartitions(CSplitter* splitter)
{
    if (!splitter || splitter->PartitionsLoaded())
        return;
    splitter->SetPartition(0, 0.1);
    splitter->SetPartition(1, 0.8);
    splitter->SetPartition(2, 0.1);
}

void CZorvaneMainWindow::DoApplicationLayout()
{
    // 1 - 3: the ribbon above a row that takes the rest.
    QFrame* frame = GetViewArea();
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CreateRibbon();
    column->addWidget(m_pRibbonBar, 0, Qt::AlignTop);
    auto* row = new QHBoxLayout;
    column->addLayout(row, 1);

    // 4. The splitter reads its stored partitions when it is made.
    m_pMainSplitter = new CSplitter(Qt::Horizontal, frame, QStringLiteral("MainSplitter"));
    row->addWidget(m_pMainSplitter, 0);
    m_pMainSplitter->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    AddChild(m_pMainSplitter);

    // 5. The batch panel, only with the batch run state to put into it.
    CShrinkWidgetTool* panel = nullptr;
    CDumbObject* batchFiles = FindBatchFiles();
    if (auto* batchWidget = dynamic_cast<QWidget*>(batchFiles)) {
        panel = new CShrinkWidgetTool(m_pMainSplitter, QStringLiteral("File Batch"), tr("File Batch"), true);
        panel->SetBoolProperty(CShrinkWidgetTool::kShrinkStayOpenKey, true, kSilent);
        panel->SetBoolProperty(CShrinkWidgetTool::kHideLabelWhenOpenKey, false, kSilent);
        panel->AttachContent(batchWidget, batchFiles);
        panel->ShowTool(CShrinkWidgetTool::kOpen);
    }

    // 6. The main tab widget and its pages.
    m_pMainTabWidget = new CTabWidget(m_pMainSplitter, QStringLiteral("MainTabWidget"), QString());
    m_pMainTabWidget->setObjectName(QStringLiteral("MainTabWidget"));
    m_pMainTabWidget->setTabPosition(QTabWidget::South);
    m_pReportPage = new QWidget;
    m_pReportPage->setObjectName(QStringLiteral("ReportPage"));
    // The report editor joins this layout below the hint when the model builds it.
    auto* reportLayout = new QVBoxLayout(m_pReportPage);
    reportLayout->setContentsMargins(0, 0, 0, 0);
    reportLayout->setSpacing(0);
    m_pReportHint = new QLabel(tr("To begin, Add FCS files to the batch and Run them; tick Develop to build a model "
                                  "with the Cell Type Wizard."),
                               m_pReportPage);
    m_pReportHint->setObjectName(QStringLiteral("ReportHint"));
    m_pReportHint->setContentsMargins(8, 6, 8, 6);
    reportLayout->addWidget(m_pReportHint, 0, Qt::AlignTop);
    m_pMainTabWidget->AddTab(m_pReportPage, QStringLiteral("Report"));
    CreateFileInfoPanel(m_pMainTabWidget);
    m_pCellTypesPage = new QWidget;
    m_pCellTypesPage->setObjectName(QStringLiteral("CellTypesPage"));

    // 7. The Cell Types page: the start page above the hidden cell-type tabs.
    auto* cellTypesLayout = new QVBoxLayout(m_pCellTypesPage);
    cellTypesLayout->setContentsMargins(0, 0, 0, 0);
    cellTypesLayout->setSpacing(0);
    m_pStartPage = new QLabel(m_pCellTypesPage);
    m_pStartPage->setObjectName(QStringLiteral("StartPage"));
    m_pStartPage->setContentsMargins(8, 8, 8, 8);
    m_pStartPage->setTextFormat(Qt::RichText);
    m_pStartPage->setText(StartPageText());
    QFont startFont = font();
    startFont.setPointSize(20);
    m_pStartPage->setFont(startFont);
    connect(m_pStartPage, &QLabel::linkActivated, this, &CZorvaneMainWindow::OnStartPageLink);
    cellTypesLayout->addWidget(m_pStartPage);
    m_pCellTypeTabWidget = new CTabWidget(m_pCellTypesPage, QStringLiteral("CTTabWidget"), QString());
    m_pCellTypeTabWidget->setObjectName(QStringLiteral("CTTabWidget"));
    m_pCellTypeTabWidget->setTabPosition(QTabWidget::South);
    m_pCellTypeTabWidget->SetBoolProperty(CTabWidget::kColorPanesKey, true, kSilent);
    m_pCellTypeTabWidget->hide();
    cellTypesLayout->addWidget(m_pCellTypeTabWidget);
    m_pMainTabWidget->AddTab(m_pCellTypesPage, tr("Cell Types"));

    m_pMapsPage = new QWidget;
    m_pMapsPage->setObjectName(QStringLiteral("MapsPage"));
    // A map made later is put into this layout and hides the note.
    auto* mapsLayout = new QVBoxLayout(m_pMapsPage);
    mapsLayout->setContentsMargins(0, 0, 0, 0);
    m_pMapsHint = new QLabel(tr("No map has been made yet: the summary map appears here once an analysis builds it."),
                             m_pMapsPage);
    m_pMapsHint->setObjectName(QStringLiteral("MapsHint"));
    m_pMapsHint->setAlignment(Qt::AlignCenter);
    mapsLayout->addWidget(m_pMapsHint);
    m_pMainTabWidget->AddTab(m_pMapsPage, QStringLiteral("Maps"));

    // 8.
    m_pMainTabWidget->SetCurrentTabWidget(m_pCellTypesPage);

    // 9. The panel announces its opening and closing to the batch run state and the splitter.
    if (panel) {
        const qint64 panelBase = CShrinkWidgetTool::s_commandBase;
        const qint64 splitterBase = CSplitter::s_commandBase;
        batchFiles->CIRegisterNotify(panel, panelBase + 0, CCommonInterface::kAliasSameAsId, 10);
        panel->CIRegisterNotify(batchFiles, panelBase + 0, CCommonInterface::kAliasSameAsId, 10);
        m_pMainSplitter->CIRegisterNotify(panel, splitterBase + 0, CCommonInterface::kAliasSameAsId, 10);
        panel->CIRegisterNotify(m_pMainSplitter, splitterBase + 0, CCommonInterface::kAliasSameAsId, 10);
    }

    // 10. Fractions: the stored ones, or a tenth for the panel and eight tenths for the pages.
    m_pMainSplitter->setChildrenCollapsible(false);
    SetDefaultPartitions(m_pMainSplitter);

    // 11. The batch tool bar, bottom only.
    if (auto* batchBar = dynamic_cast<QToolBar*>(GetChild(QStringLiteral("File Batch Toolbar")))) {
        m_pBatchToolBar = batchBar;
        batchBar->setAllowedAreas(Qt::BottomToolBarArea);
        addToolBar(Qt::BottomToolBarArea, batchBar);
    }

    // 12. The progress tool bar, hidden; it cannot be shown from the tool-bar context menu.
    m_pProgressToolBar = new QToolBar(this);
    m_pProgressToolBar->setObjectName(QStringLiteral("Progress Toolbar"));
    addToolBar(Qt::BottomToolBarArea, m_pProgressToolBar);
    m_pProgressToolBar->toggleViewAction()->setEnabled(false);
    m_pProgressToolBar->toggleViewAction()->setVisible(false);
    m_pProgressLabel = new QLabel(m_pProgressToolBar);
    m_pProgressLabel->setMinimumWidth(300);
    m_pProgressToolBar->addWidget(m_pProgressLabel);
    m_pProgressBar = new QProgressBar(m_pProgressToolBar);
    m_pProgressToolBar->addWidget(m_pProgressBar);
    QFont progressFont = m_pProgressLabel->font();
    progressFont.setPointSize(int(std::lround(progressFont.pointSizeF() * 1.3)));
    progressFont.setWeight(QFont::Bold);
    m_pProgressLabel->setFont(progressFont);
    m_pProgressToolBar->setFont(progressFont);
    m_pProgressToolBar->hide();

    // The method library asks for the title and the list whenever its method or order changes.
    if (CSmartObject* root = GetParentObject()) {
        if (auto* methods = dynamic_cast<CZV_MethodManager*>(root->GetChild(QStringLiteral("%1 Manager").arg(GetMethodTerm()))))
            if (!methods->HasNotify(this, CZV_MethodManager::kTitleRefreshNotification))
                CIRegisterNotify(methods, CZV_MethodManager::kTitleRefreshNotification);
    }
    // The method selector lists the library now that it exists, and the title names the method.
    UpdateWindowTitle();
    // The restricted view, or the develop view when develop mode and the user group allow it.
    ApplyUserGroupRights();
}
