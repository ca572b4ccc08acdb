#pragma once
// The creation mode: the user draws a clone of its prototype, which then joins the canvas on the
// current page, selected alone.  The prototype lives in the canvas's template collection.
//
// A mode may be given a maker instead of a prototype: the prototype is then made when it is first
// wanted (the first press of the tool, or GetPrototype), so that a canvas with many tools costs no
// drag objects until one is used.  Made, it is kept like a given one.

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>

#include <functional>

class CDragWidget;

class CCanvasCreationMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    // The prototype becomes a hidden child of the canvas's "AllCanvasTemplates".
    CCanvasCreationMode(const QString& name, CCanvasWidget* canvas, CDragWidget* prototype);
    using PrototypeMaker = std::function<CDragWidget*()>;
    // The maker's prototype is made and placed as above when it is first wanted.
    CCanvasCreationMode(const QString& name, CCanvasWidget* canvas, PrototypeMaker makePrototype);
    ~CCanvasCreationMode() override;
    // The prototype, made now when a maker was given and it is not made yet; null without either.
    CDragWidget* GetPrototype() const;
    bool HasPrototype() const { return m_prototype != nullptr; }
    bool HandleMousePress(QMouseEvent* event) override;

private:
    void AdoptPrototype(CDragWidget* prototype) const;

    QPointer<CCanvasWidget> m_owner;
    mutable CDragWidget* m_prototype = nullptr;
    mutable PrototypeMaker m_makePrototype;
};
