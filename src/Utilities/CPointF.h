#pragma once
// A persisted point.  The coordinates live in the members x and y for fast use and are mirrored
// into the properties dX and dY when the point is saved, and taken back from them when it is read.

#include "SmartSystem/CPropertyManager.h"

class CPointF : public CPropertyManager
{
    ZV_CLASS(CPointF)
public:
    static constexpr qint32 kDX = zv::KeyIdOf("dX");
    static constexpr qint32 kDY = zv::KeyIdOf("dY");

    CPointF() = default;

    // The properties and the coordinates of the other point.
    virtual void CopyPoint(const CPointF& other);

    // The two halves of saving and reading the point: the coordinates into dX and dY (announced
    // only for keys that announce their changes), and back out of them.
    void StoreCoordinatesInProperties();
    void TakeCoordinatesFromProperties();

    double x = 0.0;
    double y = 0.0;
};
