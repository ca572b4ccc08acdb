#pragma once
// The creation mode: the user draws a clone of its prototype, which then joins the canvas on the
// current page, selected alone.  The prototype lives in the canvas's template collection.

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>

class CDragWidget;

class CCanvasCreationMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    // The prototype becomes a hidden child of the canvas's "AllCanvasTemplates".
    CCanvasCreationMode(const QString& name, CCanvasWidget* canvas, CDragWidget* prototype);
    ~CCanvasCreationMode() override;
    CDragWidget* GetPrototype() const { return m_prototype; }
    bool HandleMousePress(QMouseEvent* event) override;

private:
    QPointer<CCanvasWidget> m_owner;
    CDragWidget* m_prototype = nullptr;
};
