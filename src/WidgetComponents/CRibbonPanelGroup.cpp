#include "WidgetComponents/CRibbonPanelGroup.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolButton>

CRibbonPanelGroup::CRibbonPanelGroup(int horizontal) : m_bHorizontal(horizontal)
{
    if (m_bHorizontal == 0)
        m_pLayout = new QVBoxLayout;
    else
        m_pLayout = new QHBoxLayout;
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
}

CRibbonPanelGroup::~CRibbonPanelGroup()
{
    // The layout sits in the panel's button row; deleting it takes it out of there.
    delete m_pLayout;
}

QString CRibbonPanelGroup::ColumnStyleSheetFor(const QWidget* widget)
{
    if (qobject_cast<const QToolButton*>(widget))
        return QString();
    if (qobject_cast<const QCheckBox*>(widget)) {
        // The application style's margin, as a tool button reports it: the widget's own style may
        // already be a style-sheet style that reports none.
        QStyleOptionToolButton option;
        const int margin = QApplication::style()->pixelMetric(QStyle::PM_ButtonMargin, &option, nullptr);
        return QStringLiteral("margin-left: %1px; margin-top: 4px; ").arg(margin);
    }
    if (qobject_cast<const QComboBox*>(widget))
        return QString();
    if (qobject_cast<const QLabel*>(widget))
        return QStringLiteral("margin-top: 4px; margin-bottom: 2px; ");
    return QString();
}

void CRibbonPanelGroup::AddWidget(QWidget* widget)
{
    if (!widget)
        return;
    if (m_bHorizontal != 0) {
        m_pLayout->addWidget(widget, 0, Qt::AlignLeft);
        return;
    }
    m_pLayout->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignTop);
    if (auto* button = qobject_cast<QToolButton*>(widget))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    widget->setStyleSheet(ColumnStyleSheetFor(widget));
}

void CRibbonPanelGroup::AddStretch() { m_pLayout->addStretch(0); }
