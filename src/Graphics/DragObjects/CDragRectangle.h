#pragma once
// The plain shape of the canvas: a rectangle, or the ellipse inscribed in it, with an outline pen
// and a fill.  It is also the base of the text label, the picture, the lines and the regions,
// which take over its pen and fill keys and its preparation of the properties dialog.
//
// The outline is drawn inside the object rectangle: for any pen but "none" the rectangle shrinks
// by half the pen width on each side.  Pen widths are taken in 64 bits and drawn at most
// kMaxDrawnPenWidth pixels wide, so that a huge stored width neither overflows nor stalls the
// painter; the stored value is kept.  A ShapeType other than 0 or 1 draws nothing.
//
// Shape, fill style, pen style and pen width change the covered area and rebuild the widget's
// mask; colours and transparency only repaint.  Values read from archives cause neither.

#include "Graphics/Canvas/CDragWidget.h"

#include <QtCore/QRect>
#include <QtCore/QRectF>

class CDragRectangle : public CDragWidget
{
    Q_OBJECT
    ZV_CLASS(CDragRectangle)

public:
    static constexpr qint32 kShapeTypeKey = zv::KeyIdOf("ShapeType");
    static constexpr qint32 kFillColorKey = zv::KeyIdOf("FillColor");
    static constexpr qint32 kFillStyleKey = zv::KeyIdOf("FillStyle");
    static constexpr qint32 kPenColorKey = zv::KeyIdOf("PenColor");
    static constexpr qint32 kPenStyleKey = zv::KeyIdOf("PenStyle");
    static constexpr qint32 kPenWidthKey = zv::KeyIdOf("PenWidth");
    static constexpr qint32 kRectangleCoordsKey = zv::KeyIdOf("RectangleCoords");

    enum ShapeKind : qint32 { kRectangle = 0, kEllipse = 1 };
    // The widest outline actually drawn, in pixels.
    static constexpr qint64 kMaxDrawnPenWidth = 1000;

    CDragRectangle();
    CDragRectangle(const QString& name, const QString& description);
    CDragRectangle(qint32 shapeType, const QString& name, const QString& description);

    // The pen width as stored, never negative, in 64 bits (margins and insets add it).
    qint64 GetPenWidth() const;
    // The pen width the painter draws with: the stored one, at most kMaxDrawnPenWidth.
    double GetDrawnPenWidth() const;
    // The pen of PenColor, PenStyle and the drawn width.
    QPen MakeOutlinePen() const;
    // A rectangle on whole pixels: left and top rounded (halves away from zero), the width the
    // nearest integer to width + (left - rounded left) / 2, the height likewise.
    static QRect ToWholePixels(const QRectF& rect);
    // The object rectangle less half the pen width on every side (none for PenStyle 0).
    QRectF GetOutlineRect() const;

    // Draws the object with a rubber band of its own shape; a band under ControlSize in either
    // direction, or an aborted one, draws nothing.  A Shift-release takes the band's own default.
    bool CreateByMouse(QMouseEvent* event) override;
    void DrawObject(QPainter* painter) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    // The dialog preparation with the Alt state given: Alt offers FreezeDragWidget, otherwise it
    // is taken out of the list again.
    void PrepareEditPropertiesWithAlt(bool altHeld);
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpRectangle();
};
