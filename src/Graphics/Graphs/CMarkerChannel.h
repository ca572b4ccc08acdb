#pragma once
// A strip beside a graph's data area that holds markers: one above it for the X axis, one right
// of it for the Y axis.  A persisted object whose children are the markers (CMarkerWidget); each
// marker is also a child widget of the strip.  On every resize each marker takes the strip's new
// size and is placed again at its own MarkerPosition, silently, so markers keep their per-cent
// places when the graph grows or shrinks.  The strip paints nothing itself.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtWidgets/QWidget>

class CMarkerChannel : public QWidget, public CSmartObject
{
    ZV_CLASS(CMarkerChannel)

public:
    CMarkerChannel();
    CMarkerChannel(QWidget* parent, const QString& name);
    ~CMarkerChannel() override;

    // Every marker re-measures the strip and goes back to its position without notification.
    void PlaceMarkers();

    QWidget* GetAssociatedWidget() const override;
    // A marker joining the strip's object children becomes a child widget of the strip.
    void OnChildAdded(CDumbObject* child) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
