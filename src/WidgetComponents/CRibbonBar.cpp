#include "WidgetComponents/CRibbonBar.h"

#include "SmartSystem/CAppInfo.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CRibbonTab.h"
#include "WidgetComponents/CSmartMainWindow.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QToolButton>

namespace {

// One flag for every ribbon of the process: the nested change made while a menu tab hands the
// page back to the previous tab must not run the menu logic again.
bool& tabChangeBusy()
{
    static bool busy = false;
    return busy;
}

}  // namespace

CRibbonBar::CRibbonBar(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("RibbonWidget"));
    BuildCornerWidget();
    connect(this, &QTabWidget::currentChanged, this, &CRibbonBar::OnTabChanged);
}

CRibbonBar::CRibbonBar() : QTabWidget(nullptr)
{
    setObjectName(QStringLiteral("RibbonWidget"));
}

CRibbonBar::~CRibbonBar() = default;

void CRibbonBar::BuildCornerWidget()
{
    auto* corner = new QWidget(this);
    auto* layout = new QHBoxLayout(corner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCornerWidget(corner, Qt::TopRightCorner);

    auto* window = qobject_cast<CSmartMainWindow*>(CUtils::GetMainWindow());
    const CAppInfo* info = window ? window->GetAppInfo() : nullptr;

    m_complianceButton = new QToolButton(corner);
    QFont bold = m_complianceButton->font();
    bold.setWeight(QFont::Bold);
    m_complianceButton->setFont(bold);
    if (window && window->m_complianceStatusAction)
        m_complianceButton->setDefaultAction(window->m_complianceStatusAction);
    m_complianceButton->setAutoRaise(true);
    m_complianceButton->setText(info && info->IsComplianceMode() ? tr("Compliance") : tr("RUO"));
    layout->addWidget(m_complianceButton);

    m_helpButton = new QToolButton(corner);
    if (window && window->m_userGuideAction)
        m_helpButton->setDefaultAction(window->m_userGuideAction);
    m_helpButton->setIcon(QIcon(QStringLiteral(":/RibbonBar/Help.png")));
    m_helpButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_helpButton->setAutoRaise(true);
    layout->addWidget(m_helpButton);
}

CRibbonTab* CRibbonBar::AddTab(const QString& name, int isMenu)
{
    if (!m_bStyleApplied)
        SetRibbonStyle(QString(), kDefaultFlags);
    auto* tab = new CRibbonTab(name, isMenu);
    addTab(tab, name);
    return tab;
}

bool CRibbonBar::RemoveTab(QWidget* page)
{
    const int index = indexOf(page);
    if (index < 0)
        return false;
    removeTab(index);
    return true;
}

QString CRibbonBar::RibbonStyleSheet(const QPalette& palette, const QString& extra, int flags)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor inactiveText = palette.color(QPalette::Inactive, QPalette::WindowText);
    QColor pane;
    QColor border;
    CTabWidget::TabColorsFor(window, &pane, &border);

    QString sheet =
        QStringLiteral("QTabWidget#RibbonWidget::pane {border: 1px solid %1; border-top: 0px; padding: 2px 0px 2px 0px; }\n")
            .arg(border.name());
    if (flags & kBlueGradientPane)
        sheet += QStringLiteral("QTabWidget#RibbonWidget::pane {background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                "stop: 0.0 #FFFFFF, stop: 1.0 #9CB6E4);}\n");
    else if (flags & kGreyGradientPane)
        sheet += QStringLiteral("QTabWidget#RibbonWidget::pane {background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                "stop: 0.0 #FFFFFF, stop: 1.0 #C2C7CB);}\n");
    else
        sheet += QStringLiteral("QTabWidget#RibbonWidget::pane {background: %1; }\n").arg(pane.name());
    sheet += QStringLiteral("QTabWidget::tab-bar {alignment: left; }\n");
    // The tab rules are those of the program's tab widget.
    sheet += CTabWidget::StyleSheetFor(window, text, inactiveText);
    if (flags & kFirstTabGradient) {
        sheet += QStringLiteral("QTabBar::tab:first:selected { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                "stop: 0 #ffffff, stop: 0.2 #004bc0, stop: 1.0 #009bff);}\n");
        sheet += QStringLiteral("QTabBar::tab:first {border: 0px; color: white; background: qlineargradient(x1: 0, "
                                "y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 0.2 #004bc0, stop: 1.0 #007bf0);}\n");
    }
    sheet += QStringLiteral("QLabel#PanelLabel {color: auto;}\n");
    sheet += QStringLiteral("QToolButton {background: none;}\n");
    sheet += extra;
    return sheet;
}

void CRibbonBar::SetRibbonStyle(const QString& extra, int flags)
{
    setAutoFillBackground(true);
    setStyleSheet(RibbonStyleSheet(QApplication::palette(), extra, flags));
    m_bStyleApplied = true;
}

void CRibbonBar::OnTabChanged(int newTabIndex)
{
    if (newTabIndex < 0) {
        m_nPreviousIndex = newTabIndex;
        return;
    }
    bool& busy = tabChangeBusy();
    if (busy)
        return;
    busy = true;
    auto* tab = qobject_cast<CRibbonTab*>(widget(newTabIndex));
    if (tab && tab->IsMenu() && m_nPreviousIndex >= 0) {
        setCurrentIndex(m_nPreviousIndex);
        tab->ShowMenu();
    } else {
        m_nPreviousIndex = newTabIndex;
    }
    busy = false;
}
