// The two-parameter region's editing: drawing it with the rubber band, the press that picks the
// display mode and a vertex, vertex drags with their neighbours, the radius handle, the context
// menu, the label, the preference items and reactions to property changes.

#include "Graphics/Graphs/CDrag2PRegion.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Graphs/CDrag2PRegionShapes.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "SmartSystem/CDataTransfer.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>

#include <cmath>

// --- Creation --------------------------------------------------------------------------------------

bool CDrag2PRegion::CreateByMouse(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !event)
        return false;
    const QPoint start(int(std::lround(event->position().x())), int(std::lround(event->position().y())));
    CShapeShifter shifter(canvas->viewport(), start);
    const qint32 shape = GetIntProperty(kRegionShapeKey);
    switch (shape) {
    case kCustom:
        shifter.shapeKind = CShapeShifter::kLine;
        shifter.inputMode = CShapeShifter::kClickInput;
        shifter.markerKind = CShapeShifter::kFirstPointMarker;
        break;
    case kEllipseShape:
        shifter.shapeKind = CShapeShifter::kEllipse;
        break;
    default:
        shifter.shapeKind = CShapeShifter::kRectangle;
        break;
    }
    const int control = GetIntProperty(kControlSizeKey);
    shifter.minimumSize = QSize(control, control);
    shifter.Exec();
    if (shifter.IsAborted())
        return false;
    const QRect band = shifter.GetRect();
    const QRectF box(band.left(), band.top(), double(band.right()) - band.left() + 1,
                     double(band.bottom()) - band.top() + 1);
    QList<QPointF> points;
    switch (shape) {
    case kRectangleShape:
        zv::regions::RectangleToPolygon(band, GetVertexSpacing(), points);
        break;
    case kEllipseShape:
        EllipseToPolygon(box, points);
        break;
    case kBikeChain:
        BikeChainToPolygon(box, points);
        break;
    default:
        zv::regions::CustomToPolygon(shifter.GetPoints(), GetVertexSpacing(), points);
        break;
    }
    SetObjectPoints(points);
    return true;
}

// --- Press, drag and release -----------------------------------------------------------------------

QPointF CDrag2PRegion::CanvasPointOf(const QPointF& widgetPoint) const
{
    return QPointF(std::round(widgetPoint.x()), std::round(widgetPoint.y())) + QPointF(geometry().topLeft());
}

void CDrag2PRegion::SetVertexMode(bool vertices)
{
    SetBoolProperty(kCanShowControlsKey, !vertices, kNotifyWhenKeyNotifies);
    SetBoolProperty(kDisplayEditVerticesKey, vertices, kNotifyWhenKeyNotifies);
}

void CDrag2PRegion::HandleMousePress(QMouseEvent* event)
{
    if (!event)
        return;
    const QPointF p = CanvasPointOf(event->position());
    const QRectF r = GetDisplayedRect();
    const double s = GetIntProperty(kControlSizeKey);
    const QPointF c = GetRotationCenter();
    const double fx = r.width() > 0 ? (r.width() - s) / r.width() : 0.0;
    const double fy = r.height() > 0 ? (r.height() - s) / r.height() : 0.0;
    QPolygonF shrunk;
    shrunk.reserve(GetDisplayedOutline().size());
    for (const QPointF& v : GetDisplayedOutline())
        shrunk.append(QPointF(c.x() + (v.x() - c.x()) * fx, c.y() + (v.y() - c.y()) * fy));
    if (shrunk.containsPoint(p, Qt::WindingFill)) {
        SetVertexMode(false);
        return;
    }
    if (GetCurrentHandle())
        return;
    SetVertexMode(true);
    const double size = GetIntProperty(kVertexSizeKey);
    const QList<QPointF>& outline = GetDisplayedOutline();
    for (int i = 0; i < outline.size(); ++i) {
        const QPointF& v = outline[i];
        if (QRectF(v.x() - size / 2, v.y() - size / 2, size, size).contains(p)) {
            m_selectedVertex = i;
            break;
        }
    }
}

void CDrag2PRegion::DragMove(QMouseEvent* event)
{
    if (!GetBoolProperty(kEnableMovingKey) && !GetBoolProperty(kEnableSizingKey))
        return;
    CCanvasWidget* canvas = GetCanvas();
    if (canvas)
        canvas->BuildConformRegion(this);
    if (m_selectedVertex < 0) {
        CDragRectangle::DragMove(event);
        return;
    }
    if (event)
        DragVertexTo(CanvasPointOf(event->position()));
}

void CDrag2PRegion::DragVertexTo(const QPointF& m)
{
    const QList<QPointF>& outline = GetDisplayedOutline();
    if (m_selectedVertex < 0 || m_selectedVertex >= outline.size())
        return;
    CCanvasWidget* canvas = GetCanvas();
    const auto fits = [canvas](const QList<QPointF>& points) {
        return !canvas || canvas->FitsConformRegion(QPolygonF(points));
    };
    const QPointF v = outline[m_selectedVertex];
    const QPointF delta = m - v;
    QList<QPointF> candidate = outline;
    if (!fits(candidate))
        return;
    candidate[m_selectedVertex] = v + delta;
    const int spread = GetIntProperty(kPointMovingSpreadKey);
    if (spread != 0) {
        const double sigma = zv::regions::SpreadSigma(spread);
        zv::regions::FitsTest test;
        if (canvas && !canvas->GetConformRegion().isEmpty()) {
            // The outline before a neighbour's move fits (or nothing will be taken anyway), and
            // the move changes the polygon only within the two triangles the vertex sweeps with
            // its neighbours: when they miss the conform region the outline still fits, and only
            // otherwise is the whole outline tested.
            bool before = fits(candidate);
            const QRegion& region = canvas->GetConformRegion();
            test = [&, fits](const QList<QPointF>& points, int i, const QPointF& old) {
                if (before) {
                    const qsizetype n = points.size();
                    const QPointF& prev = points[(i + n - 1) % n];
                    const QPointF& next = points[(i + 1) % n];
                    const QPolygonF swept({prev, old, points[i], next});
                    if (!region.intersects(QRegion(swept.toPolygon().boundingRect().adjusted(-1, -1, 1, 1))))
                        return true;
                }
                const bool ok = fits(points);
                before = before || ok;
                return ok;
            };
        }
        zv::regions::SpreadVertexMove(candidate, m_selectedVertex, v, delta, 1, sigma, test);
        zv::regions::SpreadVertexMove(candidate, m_selectedVertex, v, delta, -1, sigma, test);
    }
    if (fits(candidate) && SetOutlinePoints(candidate))
        SetDisplayedOutline(candidate);
}

void CDrag2PRegion::HandleMouseRelease(QMouseEvent* /*event*/)
{
    m_selectedVertex = -1;
    RecomputeGeometry(true);
    ClearGeometryChanged();
}

void CDrag2PRegion::mouseReleaseEvent(QMouseEvent* event)
{
    if (GetCurrentHandle()) {
        FreezeRotationCenter(false);
        RecomputeGeometry(true);
    }
    CDragRectangle::mouseReleaseEvent(event);
}

void CDrag2PRegion::OnSelectionChanged(bool selected)
{
    CDragRegionLabel::SelectLabelWith(this, selected);
    CDragRectangle::OnSelectionChanged(selected);
}

// --- The radius handle -----------------------------------------------------------------------------

QPointF CDrag2PRegion::RadiusHandleCentre() const
{
    const zv::regions::RadiusTrack track = zv::regions::RadiusTrackOf(GetObjectRect(), GetRotationCenter().x());
    return QPointF(zv::regions::RadiusHandleX(track, GetDoubleProperty(kExtrudedCircleRadiusRatioKey)),
                   GetRotationCenter().y());
}

void CDrag2PRegion::PlaceHandle(CControlHandle& handle)
{
    if (handle.type != kRadiusHandle) {
        CDragRectangle::PlaceHandle(handle);
        return;
    }
    const double s = GetIntProperty(kControlSizeKey);
    const QPointF centre = RadiusHandleCentre();
    handle.rect = QRectF(centre.x() - s / 2, centre.y() - s / 2, s, s);
}

void CDrag2PRegion::BeginHandleDrag(const QPointF& widgetPoint)
{
    CDragRectangle::BeginHandleDrag(widgetPoint);
    if (const CControlHandle* handle = GetCurrentHandle(); handle && handle->type == kRadiusHandle)
        FreezeRotationCenter(true);
}

void CDrag2PRegion::DragHandle(QMouseEvent* event, CControlHandle* handle)
{
    if (!handle || handle->type != kRadiusHandle || !GetBoolProperty(kEnableSizingKey) || !event) {
        CDragRectangle::DragHandle(event, handle);
        return;
    }
    QPointF m = CanvasPointOf(event->position());
    const double angle = GetDoubleProperty(kRotationAngleKey);
    if (angle != 0.0)
        m = RotatePoint(m, GetRotationCenter(), -angle);
    const zv::regions::RadiusTrack track = zv::regions::RadiusTrackOf(GetObjectRect(), GetRotationCenter().x());
    SetDoubleProperty(kExtrudedCircleRadiusRatioKey, zv::regions::RadiusRatioAt(track, m.x()), kNotifyWhenKeyNotifies);
    QList<QPointF> points;
    BikeChainToPolygon(GetObjectRect(), points);
    SetObjectPoints(points);
}

// --- Context menu ----------------------------------------------------------------------------------

void CDrag2PRegion::CreateContextMenuActions()
{
    // Only the region's own entries: the drag widget's standard ones are not offered on a region.
    if (m_showResizeAction)
        return;
    QAction* edit = CDragRegionLabel::NewEditLabelAction(this);
    auto* resize = new QAction(tr("Show Resize Handles"), this);
    resize->setCheckable(true);
    const QString resizeTip = tr("Show the region resize handles <Click the region interior>.  ");
    resize->setStatusTip(resizeTip);
    resize->setToolTip(resizeTip);
    connect(resize, &QAction::triggered, this, &CDrag2PRegion::OnContextShowResize);
    auto* vertices = new QAction(tr("Show Region Vertices"), this);
    vertices->setCheckable(true);
    const QString verticesTip = tr("Show the region vertices <Click the region boundary>.  ");
    vertices->setStatusTip(verticesTip);
    vertices->setToolTip(verticesTip);
    connect(vertices, &QAction::triggered, this, &CDrag2PRegion::OnContextShowVertices);
    for (QAction* action : {edit, resize, vertices})
        AddContextMenuAction(action);
    m_showResizeAction = resize;
    m_showVerticesAction = vertices;
}

void CDrag2PRegion::UpdateContextMenuActions()
{
    if (m_showResizeAction)
        m_showResizeAction->setChecked(GetBoolProperty(kCanShowControlsKey));
    if (m_showVerticesAction)
        m_showVerticesAction->setChecked(GetBoolProperty(kDisplayEditVerticesKey));
    CDragRectangle::UpdateContextMenuActions();
}

void CDrag2PRegion::EditRegionLabel()
{
    CDragRegionLabel::EditLabelOf(this);
}

void CDrag2PRegion::OnContextShowVertices()
{
    SetVertexMode(true);
}

void CDrag2PRegion::OnContextShowResize()
{
    SetVertexMode(false);
}

void CDrag2PRegion::ActionButtonClicked(const QString& text)
{
    if (text == QLatin1String("Edit Label"))
        CDragRegionLabel::EditLabelOf(this);
}

// --- Label, name and tree --------------------------------------------------------------------------

CDumbObject* CDrag2PRegion::CreateChild()
{
    auto* label = new CDragRegionLabel(GetName(), CDragRegionLabel::LabelNameOf(this), QString());
    label->SetStringProperty(CDragRegionLabel::kRegionNameKey, GetName(), kSilent);
    return label;
}

void CDrag2PRegion::CreateChildren()
{
    CDragRegionLabel::CreateLabelFor(this, [this](CDragRegionLabel* label) {
        const QPointF q0 = GetDisplayedOutline().first();
        const QPointF o = label->GetPointFProperty(CDragRegionLabel::kLabelOffsetKey);
        const qint32 shape = GetIntProperty(kRegionShapeKey);
        if (shape == kEllipseShape || shape == kBikeChain)
            return QPointF(q0.x() - 25, q0.y() + o.y());
        return q0 + o;
    });
}

void CDrag2PRegion::OnAddedToParent()
{
    CDragRegionLabel::JoinLabel(this);
    CDragRectangle::OnAddedToParent();
    CreateContextMenuActions();
}

QString CDrag2PRegion::MakeUniqueName(CSmartObject* parent)
{
    return parent ? parent->MakeUniqueChildName(nullptr, QStringLiteral("R")) : QString();
}

void CDrag2PRegion::CreateAllCommunications()
{
    CDragRegionLabel::AddRegionPreferences(this, kRegionPenWidthKey, kRegionPenColorKey);
    CDragRectangle::CreateAllCommunications();
}

// --- Property changes ------------------------------------------------------------------------------

void CDrag2PRegion::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const QVariant* changedArg = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    const qint32 key = id ? id->toInt() : 0;
    const bool loaded = control && control->toInt() == kNotifyLoaded;
    const bool changed = changedArg && changedArg->toBool();
    if (key == kRegionShapeKey) {
        if (CControlHandle* radius = GetControlHandle(kRadiusHandle)) {
            radius->visible = GetIntProperty(kRegionShapeKey) == kBikeChain;
            PlaceHandles();
            update();
        }
    } else if (key == kDisplayEditVerticesKey || key == kVertexSizeKey) {
        if (!loaded && changed) {
            DropPicture();
            UpdateMask();
        }
    } else if (key == kVertexColorKey) {
        DropPicture();
        CGraphUtils::UpdateWidget(this);
    } else if (key == kRegionFillColorKey || loaded) {
        // The fill shows at the next paint.
    } else if (key == kRegionPenColorKey) {
        DropPicture();
        CGraphUtils::UpdateWidget(this);
    } else if (key == kRegionPenWidthKey) {
        DropPicture();
        UpdateMask();
    }
    CDragRectangle::OnPropertyChanged(packet);
}
