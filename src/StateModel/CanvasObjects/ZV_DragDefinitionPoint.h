#pragma once
// The handle of a control definition point on the plots canvas of an expression-profile graph:
// a small ellipse with a cross, centred on the point's (State, Param), that the user drags with
// the mouse or the arrow keys to move the point.
//
// Units.  State is in linear units of the canvas's horizontal (state) transform, Param in the
// transformed units (0 .. maxTransform) of the vertical (intensity) transform; the handle's
// geometry is in canvas pixels.  Every mapping acquires both transformations and releases them.
//
// Moving.  Each proposed position passes ConstrainPosition: the centre is mapped back to State
// and Param, held inside the axes (State at most the axis's maximum linear value and at least its
// minimum; Param at most maxTransform and at least the transformed minimum linear value), and
// committed through the point's values, whose relations may refuse it (the value then keeps its
// LastLegalValue and the handle springs back there).  While the handle places itself on its point,
// or while the point moves it, nothing is written back, so placing never changes the point.
//
// Keys and wheel change the profile's line spread: Shift+Up/Down by 0.2 on the SD value too, the
// wheel by 0.2 per whole notch (a partial notch changes nothing); both floor at 0.01 and turn an
// estimated line spread (VarianceSource 0) into a manual one (2) while the handle is selected.
//
// A handle without a point or without a canvas never throws: it draws the ellipse and cross only,
// its tool tip is "CDP", keys and wheel are left alone, its menu is the base's and it submits
// nothing.  The handle never owns its point; the point keeps a guarded pointer back to it.
// GUI thread only.

#include "Graphics/DragObjects/CDragRectangle.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/Profiles/IDefinitionPointHandle.h"

#include <optional>

class CZV_CellTypeParameter;
class CZV_ParameterDefinitionPoint;
class QWheelEvent;

class CZV_DragDefinitionPoint : public CDragRectangle, public IDefinitionPointHandle
{
    Q_OBJECT
    ZV_CLASS(CZV_DragDefinitionPoint)

public:
    static constexpr qint32 kSizeKey = zv::KeyIdOf("DF_Size");
    static constexpr qint32 kSelectedPenWidthKey = zv::KeyIdOf("DF_SelectedPenWidth");
    static constexpr qint32 kUnSelectedPenWidthKey = zv::KeyIdOf("DF_UnSelectedPenWidth");
    static constexpr qint32 kPenColorKey = zv::KeyIdOf("DF_PenColor");
    static constexpr qint32 kSelectedFillColorKey = zv::KeyIdOf("DF_SelectedFillColor");
    static constexpr qint32 kBasicFillColorKey = zv::KeyIdOf("DF_BasicFillColor");
    static constexpr qint32 kFitOnFillColorKey = zv::KeyIdOf("DF_FitOnFillColor");
    static constexpr qint32 kTransparencyKey = zv::KeyIdOf("DF_Transparency");
    static constexpr qint32 kEditDefinitionPointKey = zv::KeyIdOf("DF_EditDefinitionPoint");
    static constexpr qint32 kShowToolTipsKey = zv::KeyIdOf("DF_ShowToolTips");

    // Sent up the tree when the handle becomes selected, with "DefinitionPointLabel" = the point.
    static constexpr qint64 DEFINITION_POINT_SELECTED = s_commandBase + 0;

    // The handle of a point, named after it; the point learns of its handle here.
    CZV_DragDefinitionPoint(CZV_ParameterDefinitionPoint* point, const QString& name, const QString& secondName);
    // The factory's handle, without a point.
    CZV_DragDefinitionPoint();
    ~CZV_DragDefinitionPoint() override;

    CZV_ParameterDefinitionPoint* GetPoint() const;
    CZV_CellTypeParameter* GetProfile() const;

    // --- What the point asks of its handle -------------------------------------------------------
    void MoveToStateValue(double state) override;
    void MoveToParamValue(double param) override;
    void OnSpreadChanged(double spread) override;
    bool IsMoving() const override { return m_inMove; }

    // Puts the handle's centre on the point's current (State, Param) without writing the point.
    virtual void PlaceAtPoint();

    // The hover tool tip: "CDP" without a point, else the point's values and its links to the
    // profiles of other cell types, each line ended by "\r\n".
    QString ToolTipText() const;
    // The fill alpha of a transparency percent: (100 - t) * 255 / 100, truncated.
    static int FillAlpha(double transparencyPercent);
    // The menu as it opens with these modifiers held (Alt adds the response-surface entry).
    void BuildMenu(Qt::KeyboardModifiers modifiers);

    // --- Drag-object overrides -------------------------------------------------------------------
    void MoveTo(const QPointF& target, QPointF* offset = nullptr) override;
    QPointF ConstrainPosition(const QPointF& position) override;
    QRectF AdjustRect(const QRectF& rect) override;
    bool ResizeAndReport(const QRectF& from, const QRectF& to) override;
    void ApplyPositionFromInches() override;
    void DragMove(QMouseEvent* event) override;
    // During a move the mask is painted afresh only when what it depends on changed: a move by
    // whole pixels (the widget moves, the handle keeps its place inside it) keeps it.
    void UpdateMask() override;
    // The same for the content's picture: a move that keeps the handle's place inside its widget
    // keeps the picture, so a drag step repaints no content.
    void UpdateWidgetGeometry() override;
    void OnMoved(const QPointF& oldTopLeft, const QPointF& newTopLeft) override;
    void HandleMouseRelease(QMouseEvent* event) override;
    void OnSelectionChanged(bool selected) override;
    bool HandleKeyPress(QKeyEvent* event) override;
    void CreateCustomMenuActions() override;
    void DrawObject(QPainter* painter) override;
    int EditProperties(bool modal, QWidget* parent) override;
    void OnActionProperty(qint32 propertyId) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnAddedToParent() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragDefinitionPoint"); }

public slots:
    void CreateBranch(bool bBranch);

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SetUp();
    void RepaintCanvas();
    // Turns an estimated line spread into a manual one while the handle is selected.
    void MakeSpreadManual(CZV_CellTypeParameter* profile);

    // What the handle's mask depends on: the widget's size and pixel ratio, the object's place
    // and size inside the widget, and what changes the painted shape.
    struct MaskKey
    {
        QSize widgetSize;
        qreal pixelRatio = 1;
        QPointF offset;
        QSizeF objectSize;
        bool selected = false;
        bool hoverFrame = false;
        qint32 penWidth = 0;
        int penAlpha = 0;
        int fillAlpha = 0;
        bool stateFit = false;
        bool paramFit = false;
        bool operator==(const MaskKey&) const = default;
    };
    MaskKey CurrentMaskKey() const;

    CPointer m_point;
    std::optional<MaskKey> m_maskKey;
    // The object's place inside the widget when the geometry was last set.
    QPointF m_contentOffset;
    bool m_inMove = false;
    bool m_placing = false;
};
