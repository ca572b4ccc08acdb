#include "WidgetComponents/CSplitterToolButton.h"

#include <QtGui/QAction>

CSplitterToolButton::CSplitterToolButton(QWidget* parent) : QToolButton(parent)
{
    connect(this, &QToolButton::triggered, this, &CSplitterToolButton::OnActionTriggered);
}

CSplitterToolButton::~CSplitterToolButton() = default;

void CSplitterToolButton::OnActionTriggered(QAction* action)
{
    if (action && action != defaultAction())
        setDefaultAction(action);
}
