#pragma once
// A straight line with no, one or two arrow heads.  Its outline is a horizontal segment across the
// middle of the unrotated object rectangle; its direction lives in RotationAngle.  Heads and
// shaft are filled polygons (FillColor, solid black by default) outlined with the pen.
//
// A head is n = min(ArrowHeadSize / 2, line length) long and n wide, its base a whole number of
// pixels from the tip; the shaft is 2 * (ArrowShaftSize / 2) pixels thick (integer halves).  Only
// the end handles and the rotation grip show, and no hover frame is drawn, so that beside a thin
// line the mouse reaches whatever lies under it.  The widget's margin grows with the heads.

#include "Graphics/DragObjects/CDragRectangle.h"

#include <QtGui/QPolygonF>

class CDragLine : public CDragRectangle
{
    Q_OBJECT
    ZV_CLASS(CDragLine)

public:
    static constexpr qint32 kLineTypeKey = zv::KeyIdOf("LineType");
    static constexpr qint32 kArrowHeadSizeKey = zv::KeyIdOf("ArrowHeadSize");
    static constexpr qint32 kArrowShaftSizeKey = zv::KeyIdOf("ArrowShaftSize");

    enum LineKind : qint32 { kNoHeads = 0, kOneHead = 1, kTwoHeads = 2 };

    CDragLine();
    CDragLine(qint32 lineType, const QString& name, const QString& description);

    // The head whose tip is given, its base to the left of the tip when pointsRight; the head's
    // length goes to length.
    virtual QPolygonF MakeArrowHead(bool pointsRight, const QPointF& tip, double* length) const;

    // Draws the line from the press to the release: the segment's direction becomes RotationAngle,
    // its start the left end.  Horizontal and vertical lines are allowed; a band under ControlSize
    // both ways draws nothing.
    bool CreateByMouse(QMouseEvent* event) override;
    void DrawObject(QPainter* painter) override;
    void DrawOutlineFrame(QPainter* painter) override;
    double GetHandleMargin() override;
    bool ResizeTo(const QRectF& from, const QRectF& to) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void ResetPropertiesToDefaults() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // Shows only the handles of the types listed.
    void ShowOnlyHandles(std::initializer_list<int> types);

private:
    void InitLineProperties();
    void SetLineDefaults();
};
