#pragma once
// What an axis object offers the objects that draw along its ticks (the grid of a graph's data
// area): its axis painter, whose tick list holds the values of the ticks last built.  The graph
// hands its axis objects out through its "X-Axis Area" and "Y-Axis Area" requests; an object
// that implements this interface lends its painter to whoever finds it so.

class CDrawAxis;

class IAxisPainterSource
{
public:
    virtual ~IAxisPainterSource() = default;
    // The painter whose ticks are current; null when the object has none.
    virtual const CDrawAxis* GetAxisPainter() const = 0;
};
