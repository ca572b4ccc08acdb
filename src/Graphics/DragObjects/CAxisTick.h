#pragma once
// One tick of an axis: where it lies on the axis (0 at the low end, 100 at the high end), how it
// is drawn and the texts of its label.

#include <QtCore/QString>

class CAxisTick
{
public:
    double position = 0;
    bool major = false;
    bool visible = true;
    double value = 0;
    // The value shown: divided by the exponent factor on a linear axis.  A negative one is written
    // with the axis pen.
    double labelValue = 0;
    bool hasLabel = false;
    // A power of ten: the label text with the exponent text raised after it.
    bool hasExponent = false;
    QString labelText;
    QString exponentText;
};
