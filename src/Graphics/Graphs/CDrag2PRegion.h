#pragma once
// The two-parameter region: a closed polygon drawn on a graph's plots canvas (or any canvas) that
// marks events by two measurements at once.  The region keeps only geometry: its vertices are the
// drag widget's points in canvas pixels, in drawing order, closed from the last back to the first.
// The model's regions derive from it and give the polygon its meaning as a gate; they override
// HandleMouseRelease to rebuild the gate when the geometry changed, then call this one.
//
// Four shapes (RegionShape): 0 "Custom" (clicked vertices), 1 "Rectangle", 2 "Ellipse" and
// 3 "Bike chain" (two circles and their outer tangents, the small radius set by the radius handle,
// type 11).  Generated vertices lie about MaxDistanceBetweenVertices apart (below 1 taken as 1).
//
// Two display modes: resize mode (CanShowControls on: the drag widget's handles resize, turn, or
// set the radius ratio) and vertex mode (DisplayEditVertices on: vertex dots, and a picked vertex
// drags its neighbours along by PointMovingSpread).  A press well inside the outline gives resize
// mode, one on or near the boundary vertex mode.  Any outline whose edges would cross is refused.
//
// Each region owns a linked region label (CDragRegionLabel) named after it with "_Label", created
// beside it when the region joins a canvas and linked by name after loading.

#include "Graphics/DragObjects/CDragRectangle.h"

#include <QtCore/QPointer>

class CDragRegionLabel;

class CDrag2PRegion : public CDragRectangle
{
    Q_OBJECT
    ZV_CLASS(CDrag2PRegion)

public:
    static constexpr qint32 kRegionShapeKey = zv::KeyIdOf("RegionShape");
    static constexpr qint32 kEditLabelKey = zv::KeyIdOf("EditLabel");
    static constexpr qint32 kRegionFillColorKey = zv::KeyIdOf("RegionFillColor");
    static constexpr qint32 kRegionPenColorKey = zv::KeyIdOf("RegionPenColor");
    static constexpr qint32 kRegionPenWidthKey = zv::KeyIdOf("RegionPenWidth");
    static constexpr qint32 kDisplayEditVerticesKey = zv::KeyIdOf("DisplayEditVertices");
    static constexpr qint32 kVertexSizeKey = zv::KeyIdOf("VertexSize");
    static constexpr qint32 kVertexColorKey = zv::KeyIdOf("VertexColor");
    static constexpr qint32 kPointMovingSpreadKey = zv::KeyIdOf("PointMovingSpread");
    static constexpr qint32 kMaxDistanceBetweenVerticesKey = zv::KeyIdOf("MaxDistanceBetweenVertices");
    static constexpr qint32 kExtrudedCircleRadiusRatioKey = zv::KeyIdOf("ExtrudedCircleRadiusRatio");

    enum Shape : qint32 { kCustom = 0, kRectangleShape = 1, kEllipseShape = 2, kBikeChain = 3 };
    // The radius handle's type, after the drag widget's ten and the label's move handle.
    static constexpr int kRadiusHandle = 11;

    CDrag2PRegion();
    CDrag2PRegion(const QString& name, qint32 shape, const QString& description);

    // The vertex spacing in use: MaxDistanceBetweenVertices, at least 1.
    double GetVertexSpacing() const;
    // The shape builders on this region's spacing and ratio; they append to the list.
    void SubdivideEdge(const QPointF& start, const QPointF& end, QList<QPointF>& out) const;
    void EllipseToPolygon(const QRectF& rect, QList<QPointF>& out) const;
    void BikeChainToPolygon(const QRectF& rect, QList<QPointF>& out) const;

    // The index of the vertex being dragged, -1 when none.
    int GetSelectedVertex() const { return m_selectedVertex; }
    // The two checkable menu entries, null until the menu is built.
    QAction* GetShowResizeAction() const { return m_showResizeAction; }
    QAction* GetShowVerticesAction() const { return m_showVerticesAction; }
    // The region's own context-menu entries, in menu order.

    // One vertex-drag step to a canvas point (the mouse already in whole canvas pixels): the
    // selected vertex jumps there, its neighbours follow by the spread, and the result is taken
    // when it fits the conform region and does not cross itself.  Nothing without a selected
    // vertex.
    void DragVertexTo(const QPointF& canvasPoint);
    // The radius handle's centre for the current ratio and object rectangle.
    QPointF RadiusHandleCentre() const;

    // --- Overrides --------------------------------------------------------------------------------

    bool CreateByMouse(QMouseEvent* event) override;
    void CreateContextMenuActions() override;
    void UpdateContextMenuActions() override;
    void HandleMousePress(QMouseEvent* event) override;
    void HandleMouseRelease(QMouseEvent* event) override;
    void DragMove(QMouseEvent* event) override;
    void OnSelectionChanged(bool selected) override;
    void DrawObject(QPainter* painter) override;
    void BeginHandleDrag(const QPointF& widgetPoint) override;
    void DragHandle(QMouseEvent* event, CControlHandle* handle) override;
    void PlaceHandle(CControlHandle& handle) override;
    bool SetOutlinePoints(const QList<QPointF>& candidate) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ActionButtonClicked(const QString& text) override;
    QString MakeUniqueName(CSmartObject* parent) override;
    void OnAddedToParent() override;
    void ConvertFromVersion(quint16 storedVersion) override;
    CDumbObject* CreateChild() override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void EditRegionLabel();
    void OnContextShowVertices();
    void OnContextShowResize();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetUpRegion();
    // Sets both display-mode keys.
    void SetVertexMode(bool vertices);
    // The canvas point of a widget point, rounded to whole pixels.
    QPointF CanvasPointOf(const QPointF& widgetPoint) const;

    int m_selectedVertex = -1;
    QPointer<QAction> m_showResizeAction;
    QPointer<QAction> m_showVerticesAction;
};
