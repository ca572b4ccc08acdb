#include "WidgetComponents/CRibbonTabPanel.h"

#include "WidgetComponents/CRibbonPanelGroup.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleOption>

CRibbonTabPanel::CRibbonTabPanel() : QWidget(nullptr)
{
    BuildLayout(QString());
}

CRibbonTabPanel::CRibbonTabPanel(const QString& title) : QWidget(nullptr)
{
    BuildLayout(title);
}

CRibbonTabPanel::~CRibbonTabPanel()
{
    qDeleteAll(m_Groups);
}

void CRibbonTabPanel::BuildLayout(const QString& title)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addLayout(column);

    m_pButtonLayout = new QHBoxLayout;
    m_pButtonLayout->setContentsMargins(0, 0, 0, 0);
    m_pButtonLayout->setSpacing(2);
    column->addLayout(m_pButtonLayout);
    column->addStretch(0);
    m_pTitleLabel = new QLabel(title, this);
    m_pTitleLabel->setObjectName(QStringLiteral("PanelLabel"));
    m_pTitleLabel->setContentsMargins(5, 0, 5, 0);
    column->addWidget(m_pTitleLabel, 0, Qt::AlignHCenter | Qt::AlignBottom);

    auto* separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("PanelSeparator"));
    separator->setPixmap(QPixmap(QStringLiteral(":/RibbonBar/Separator.png")));
    separator->setAlignment(Qt::AlignCenter);
    separator->setContentsMargins(5, 0, 5, 0);
    outer->addWidget(separator);
}

CRibbonPanelGroup* CRibbonTabPanel::AddGroup(int horizontal)
{
    auto* group = new CRibbonPanelGroup(horizontal);
    m_pButtonLayout->addLayout(group->GetLayout(), 0);
    m_Groups.append(group);
    return group;
}

void CRibbonTabPanel::AddWidget(QWidget* widget, Qt::Alignment alignment)
{
    m_pButtonLayout->addWidget(widget, 0, alignment);
}

void CRibbonTabPanel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
