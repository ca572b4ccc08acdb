#pragma once
// What a control definition point asks of its handle on the expression-profile graph.  The point
// lives in the model and never sees the handle's widget class: the handle implements this
// interface and the point reaches it through a guarded QObject pointer, so a graph that deletes
// its handles to rebuild them leaves the point with no handle rather than a dangling one.

class IDefinitionPointHandle
{
public:
    virtual ~IDefinitionPointHandle() = default;

    // Moves the handle horizontally so that its centre sits on the state value (linear units of
    // the state axis); the top stays.  Nothing without a plots canvas.
    virtual void MoveToStateValue(double state) = 0;
    // Moves the handle vertically so that its centre sits on the intensity (transformed units);
    // the left edge stays.  Nothing without a plots canvas.
    virtual void MoveToParamValue(double param) = 0;
    // The point's spread changed: the handle's graph redraws.
    virtual void OnSpreadChanged(double spread) = 0;
    // True while the handle is inside its own move, whose change of value must not be fed back.
    virtual bool IsMoving() const = 0;
};
