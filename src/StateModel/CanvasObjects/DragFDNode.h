#pragma once
// The canvas object that draws one summary-map node: a circle shaded from white to its FillColor,
// sized by the node's events, its label inside the circle or, when it does not fit, in a white box
// below it, and the line to its parent node (PaintOverlay).  The root's own circle is not drawn.
// Its node (CFDNode) creates it, or finds it by name after an archive was read, and moves it by
// animating its "geometry": the drawable's displayed rectangle as whole pixels; setting it shifts
// the outline and the circle and label rectangles with it.
//
// Selecting it selects the node's subtree and marks the node-table entries; AnimateFDNode makes it
// blink with the canvas's animation notification and sends its class message base+0 ("Animate
// On", "Animate Name", "Animate Color", "Node Index") up the tree; ViewFDNodeDefinition sends
// base+1 ("Object Path", "View Node State").  Request base+2 asks whether the definition may be
// viewed (develop mode).  Notification base+0 (from the graph) tells a selection changed, base+1
// (from the canvas) a node's colour.  GUI thread only.

#include "Graphics/DragObjects/CDragRectangle.h"

#include <QtCore/QRectF>
#include <QtGui/QFont>

class CFDNode;

class CDragFDNode : public CDragRectangle
{
    Q_OBJECT
    ZV_CLASS(CDragFDNode)
    Q_PROPERTY(QRect geometry READ GetMoveGeometry WRITE SetMoveGeometry)

public:
    static constexpr qint32 kDragFDAmountKey = zv::KeyIdOf("DragFDAmount");
    static constexpr qint32 kDragFDLabelKey = zv::KeyIdOf("DragFDLabel");
    static constexpr qint32 kDragFDVisibleKey = zv::KeyIdOf("DragFDVisible");
    static constexpr qint32 kFDNodeIndexKey = zv::KeyIdOf("FDNodeIndex");
    static constexpr qint32 kAnimateFDNodeKey = zv::KeyIdOf("AnimateFDNode");
    static constexpr qint32 kViewFDNodeDefinitionKey = zv::KeyIdOf("ViewFDNodeDefinition");

    static constexpr qint64 ANIMATE_MESSAGE = s_commandBase + 0;
    static constexpr qint64 VIEW_DEFINITION_MESSAGE = s_commandBase + 1;
    static constexpr qint64 VIEW_ALLOWED_REQUEST = s_commandBase + 2;
    static constexpr qint64 SELECTION_NOTIFICATION = s_commandBase + 0;
    static constexpr qint64 COLOR_NOTIFICATION = s_commandBase + 1;

    // The canvas's animation notification (base+10) and its codes.
    static constexpr qint64 CANVAS_ANIMATION = kCanvasCommandBase + 10;

    CDragFDNode();
    CDragFDNode(const QString& name, const QString& description);
    ~CDragFDNode() override;

    CFDNode* GetNode() const { return m_node; }
    void SetNode(CFDNode* node) { m_node = node; }
    bool IsShownFlag() const { return m_shown; }
    void ClearShownFlag() { m_shown = false; }
    bool IsLabelOutside() const { return m_labelOutside; }
    quint32 GetDisplayColor() const { return m_displayColor; }
    const QFont& GetLabelFont() const { return m_font; }
    QRectF GetCircleRect() const { return m_circle; }
    QRectF GetLabelRect() const { return m_label; }
    double GetLayoutRadius() const { return m_layoutRadius; }

    // Font, circle, label, geometry and layout radius from DragFDAmount and DragFDLabel.
    void LayoutGraphics();
    QString GetFullLabel() const;
    void SelectChildNodes();
    void ShiftStoredGeometry(const QPointF& startCentre, const QPointF& endCentre);

    // The displayed rectangle in whole pixels, and a move that puts it there.
    QRect GetMoveGeometry() const;
    void SetMoveGeometry(const QRect& rect);
    // A move of the displayed rectangle to the whole-pixel rectangle's place at once, as a drag
    // ends: the node takes the new centre (and the root stores it as FDPixelCenter).
    void JumpTo(const QRect& rect);

    // --- Drag widget -----------------------------------------------------------------------------
    void PaintOverlay(QPainter* painter, const QRect& area) override;
    void CreateCustomMenuActions() override;
    void HandleMousePress(QMouseEvent* event) override;
    void HandleMouseRelease(QMouseEvent* event) override;
    void OnMoved(const QPointF& oldTopLeft, const QPointF& newTopLeft) override;
    void OnSelectionChanged(bool selected) override;
    void DrawObject(QPainter* painter) override;

    virtual void AnimationOn(bool on);
    virtual void ViewNodeDefinition(bool on);

    // --- Object model ----------------------------------------------------------------------------
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("DragFDNode.cpp"); }

public slots:
    void AnimateNode(bool on);
    void SendViewNodeDefinition(bool on);
    void AnimationOnSlot(bool on) { AnimationOn(on); }
    void ViewNodeDefinitionSlot(bool on) { ViewNodeDefinition(on); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetUp();

    CFDNode* m_node = nullptr;
    bool m_shown = true;
    bool m_labelOutside = false;
    quint32 m_displayColor = 0;
    QFont m_font;
    QRectF m_circle;
    QRectF m_label;
    double m_layoutRadius = 0;
    QRectF m_pressRect;
    bool m_moving = false;  // an animation step is moving the drawable
};
