#pragma once
// Acts when chosen: opens the editor of its object and returns to the default mode.

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CDumbObject;

class CCanvasEditMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    CCanvasEditMode(const QString& name, CDumbObject* object, QWidget* parentWidget, bool modal);
    bool HandleMousePress(QMouseEvent* event) override;

private:
    CDumbObject* m_object = nullptr;
    QPointer<QWidget> m_parentWidget;
    bool m_modal = false;
};
