#pragma once
// A persisted point.  The coordinates live in the members x and y for fast use and are mirrored
// into the properties dX and dY when the point is saved, and taken back from them when it is read.

#include "SmartSystem/CDumbObject.h"

class CPointF : public CDumbObject
{
    ZV_CLASS(CPointF)
public:
    static constexpr qint32 kDX = zv::KeyIdOf("dX");
    static constexpr qint32 kDY = zv::KeyIdOf("dY");

    CPointF() = default;

    quint16 GetClassVersion() const override;

    // The object copy of properties and link, then the coordinates of the other point.
    virtual void CopyPoint(CPointF& other);

    // The two halves of saving and reading the point, run around the properties block: the
    // coordinates into dX and dY (announced only for keys that announce their changes) before it
    // is written, and back out of them after it was read.
    void StoreCoordinatesInProperties();
    void TakeCoordinatesFromProperties();

    // The properties block framed by the two halves above.
    void SerializeProperties(CArchive& archive) override;

    double x = 0.0;
    double y = 0.0;
};
