#pragma once
// An empty filler for the corners of a graph's grid.  It masks itself out completely after every
// resize, so it draws nothing, and is transparent for the mouse, so every mouse event over it
// reaches the widget beneath.

#include <QtWidgets/QWidget>

class CTransparentWidget : public QWidget
{
public:
    explicit CTransparentWidget(QWidget* parent);
    ~CTransparentWidget() override;

    // A mask with no pixel set, of the widget's size; a widget of an invalid size keeps its mask.
    virtual void UpdateMask();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
