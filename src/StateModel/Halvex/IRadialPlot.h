#pragma once
// What the sections of a radial plot ask of their plot.  The sections live in the model and never
// see the plot's widget class: the plot implements this interface, answers the sections' request
// with its address and the sections take the interface from the object found there.  Every
// drawing of a section goes through these primitives, with the centre the plot published for the
// paint under way.

#include <QtCore/QPointF>
#include <QtGui/QPolygonF>

class CZV_RadialRootSection;
class QFont;
class QPainter;
class QString;

class IRadialPlot
{
public:
    virtual ~IRadialPlot() = default;

    // The arc of the circle of that radius from s clockwise to e.
    virtual void DrawArc(QPainter* painter, double startPercent, double endPercent, const QPointF& centre,
                         double radius) = 0;
    virtual QPointF PointAt(double percent, const QPointF& centre, double radius) = 0;
    // One line along the percentage from radius1 to radius2.
    virtual void DrawRadialLine(QPainter* painter, double percent, const QPointF& centre, double radius1,
                                double radius2) = 0;
    // An arc with inward ticks at every whole value of lo .. hi and numbers at the tens.
    virtual void DrawScaleArc(QPainter* painter, double startPercent, double endPercent, const QPointF& centre,
                              double radius, double lo, double hi) = 0;
    // A label centred on the point of the ring, turned with the ring.
    virtual void DrawRotatedText(QPainter* painter, double percent, const QPointF& centre, double radius,
                                 const QFont& font, const QString& text, int flags) = 0;
    // A band around the origin (see zv::radial::MakeBandPolygon).
    virtual QPolygonF MakeBandPolygon(double startPercent, double endPercent, double midRadius, double halfWidthStart,
                                      double halfWidthEnd) = 0;

    // RadialProportionalMode and RadialColorMode of the plot.
    virtual bool IsProportionalMode() const = 0;
    virtual bool IsColorMode() const = 0;
    // The plot's child "Radial Root Section", or null.
    virtual CZV_RadialRootSection* GetRootSection() const = 0;
    // The centre of the paint under way (of the last one between paints).
    virtual QPointF GetPaintCentre() const = 0;
};
