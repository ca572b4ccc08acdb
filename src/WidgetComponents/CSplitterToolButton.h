#pragma once
// A split tool button whose face shows the command last chosen from its menu: the face runs the
// default action, the arrow opens the menu, and an action chosen there becomes the default.  The
// caller sets the menu-button pop-up mode and adds the actions.

#include <QtWidgets/QToolButton>

class CSplitterToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CSplitterToolButton(QWidget* parent = nullptr);
    ~CSplitterToolButton() override;

public slots:
    void OnActionTriggered(QAction* action);
};
