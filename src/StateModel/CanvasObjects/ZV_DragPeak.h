#pragma once
// The peak marker: a small rectangle shape of its own class with a black fill and a property
// sheet of only its fill and pen (FillColor, FillStyle, PcntTransparency, PenColor, PenStyle,
// PenWidth).  It draws exactly as the rectangle does.  The program makes it only through the class
// registry, when an archive or a canvas template names the class.  The key PeakDirection is
// registered for the program, but the marker neither carries, saves nor draws it.

#include "Graphics/DragObjects/CDragRectangle.h"

class CZV_DragPeak : public CDragRectangle
{
    Q_OBJECT
    ZV_CLASS(CZV_DragPeak)

public:
    static constexpr qint32 kPeakDirectionKey = zv::KeyIdOf("PeakDirection");

    CZV_DragPeak();

    quint16 GetClassVersion() const override { return 43448; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragPeak"); }
};
