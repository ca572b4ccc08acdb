#pragma once
// Counts the layout requests the watched widgets get: the event a widget is sent when a child
// asked for a new size and the widget's layout is to be redone.  A change that should leave the
// window's layout alone is checked by the count staying 0.

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include <initializer_list>

namespace zvtest {

class CLayoutRequests : public QObject
{
public:
    CLayoutRequests(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
    int count = 0;
};

}  // namespace zvtest
