#pragma once
// The persisted description of an object that sits on a canvas page: a tree object with the
// canvas's zoom factor and three painting hooks.  The on-screen objects (CDragWidget) derive from
// it, and so do the axis and the graph base, which paint themselves without being widgets of
// their own.

#include "SmartSystem/CSmartObject.h"

class QPainter;

class CDragObject : public CSmartObject
{
    ZV_CLASS(CDragObject)
    Q_DECLARE_TR_FUNCTIONS(CDragObject)

public:
    // The canvas's zoom factor, written into every drag object by the canvas when its zoom
    // changes; labels scale their fonts by it.
    static constexpr qint32 kZoomFactorKey = zv::KeyIdOf("ZoomFactor");

    CDragObject();
    CDragObject(const QString& name, const QString& description);
    ~CDragObject() override;

    // Paints the object into the painter (empty here).
    virtual void PaintTo(QPainter* painter);
    virtual void ReservedHook99();
    // Paints the object for printing and page export (empty here).
    virtual void PaintForOutput(QPainter* painter);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
