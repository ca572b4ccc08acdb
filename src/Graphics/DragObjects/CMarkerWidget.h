#pragma once
// A marker that slides along a strip beside a graph and stands for a position of 0 to 100 percent
// of the strip's length: 0 at the left (horizontal) or bottom (vertical) end, 100 at the right or
// top end.  The marker is a square widget as thick as the strip, centred on its position, so at
// either end half of it lies beyond the strip.
//
// The marker is a child widget of its strip and a persisted object: colours, shape, direction and
// position are keys.  Every announced change of MarkerPosition (each drag step, every setting made
// with notification) goes to the owner as the message MARKER_MOVED with "Marker Name",
// "Marker Direction" and "Marker Position"; a setting that leaves the position as it was sends
// nothing.  Positions outside 0 .. 100 are clamped before the marker moves.  Resizing or moving
// the strip, or moving the marker by anything but its own placement, puts it back on its
// position.  The placement arithmetic is in the static functions below.  GUI thread only.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

class CMarkerWidget : public QWidget, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CMarkerWidget)

public:
    static constexpr qint32 kMarkerColorKey = zv::KeyIdOf("MarkerColor");
    static constexpr qint32 kMarkerDirectionKey = zv::KeyIdOf("MarkerDirection");
    static constexpr qint32 kMarkerPerimeterColorKey = zv::KeyIdOf("MarkerPerimeterColor");
    static constexpr qint32 kMarkerPositionKey = zv::KeyIdOf("MarkerPosition");
    static constexpr qint32 kMarkerShapeKey = zv::KeyIdOf("MarkerShape");
    static constexpr qint32 kMarkerTransparencyKey = zv::KeyIdOf("MarkerTransparency");

    enum Shape : qint32 { kSquare = 0, kDiamond = 1 };

    // The message to the owner after each announced change of the position (parameter -1).
    static constexpr qint64 MARKER_MOVED = s_commandBase + 0;

    CMarkerWidget();
    // Direction true: the marker moves horizontally.
    CMarkerWidget(QWidget* parent, const QString& name, bool horizontal, qint32 shape);
    ~CMarkerWidget() override;

    // Clamps the position to 0 .. 100, stores it (announced, or silently) and moves the marker
    // onto it.
    void SetMarkerPosition(double position, bool announce);
    // Takes the travel length and thickness from the parent widget's size.
    void UpdateTrackGeometry();

    // The marker's top-left corner in its strip for a position (percent, clamped by the caller),
    // travel length and thickness in pixels; halves rounded away from zero.
    static QPoint PlacementFor(double position, double travelLength, double thickness, bool horizontal);
    // The position (percent, not clamped) of a marker whose top-left corner is at the point.
    static double PositionAt(QPoint topLeft, double travelLength, double thickness, bool horizontal);
    // The fill's alpha for a transparency in percent: (100 - t) * 255 / 100, truncated.
    static int AlphaForTransparency(double transparency);

    // The travel length and thickness the marker last took from its strip.
    double TravelLength = 0;
    double Thickness = 0;

    QWidget* GetAssociatedWidget() const override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitMarker();
    void DrawDiamond(QPainter& painter, QSize size) const;
    bool IsHorizontal() const;

    bool m_dragging = false;
    bool m_moveGuard = false;
    QPoint m_pressPoint;
};
