// The line and arrow: key descriptors, the heads and shaft, the margin and handles, stretching of
// a flat outline, and a reset that keeps the direction.

#include "Graphics/DragObjects/CDragLine.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

ZV_REGISTER_PROPERTY_KEY(CDragLine::kLineTypeKey, "LineType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CDragLine::kArrowHeadSizeKey, "ArrowHeadSize", PropertyType::Integer, 32);
ZV_REGISTER_PROPERTY_KEY(CDragLine::kArrowShaftSizeKey, "ArrowShaftSize", PropertyType::Integer, 4);

ZV_REGISTER_CLASS(CDragLine, CDragRectangle);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CDragLine::kLineTypeKey, QT_TRANSLATE_NOOP("CDragLine", "Arrows"),
     QT_TRANSLATE_NOOP("CDragLine", "Number of arrow heads:  none, one, or two"), true},
    {CDragLine::kArrowHeadSizeKey, QT_TRANSLATE_NOOP("CDragLine", "Arrow head size"),
     QT_TRANSLATE_NOOP("CDragLine", "Size of the arrow heads."), true},
    {CDragLine::kArrowShaftSizeKey, QT_TRANSLATE_NOOP("CDragLine", "Line width"),
     QT_TRANSLATE_NOOP("CDragLine", "Width of the line in pixels."), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDragLine", kKeyTexts);
    if (CPropertyRegisterItem* type = CPropertyManager::FindPropertyDescriptor(CDragLine::kLineTypeKey)) {
        auto* editor = new CPropertyStringComboBoxEditor();
        editor->valueMode = true;
        editor->SetItems({CDragLine::tr("None"), CDragLine::tr("One"), CDragLine::tr("Two")},
                         {CDragLine::kNoHeads, CDragLine::kOneHead, CDragLine::kTwoHeads});
        type->SetEditor(editor);
    }
    for (const qint32 key : {CDragLine::kArrowHeadSizeKey, CDragLine::kArrowShaftSizeKey})
        if (CPropertyRegisterItem* size = CPropertyManager::FindPropertyDescriptor(key))
            size->SetValidator(new CIntValidator(0, 100));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CDragLine::CDragLine()
    : CDragRectangle(kRectangle, QStringLiteral("DragLine"), QString())
{
    InitLineProperties();
}

CDragLine::CDragLine(qint32 lineType, const QString& name, const QString& description)
    : CDragRectangle(kRectangle, name, description)
{
    InitLineProperties();
    SetIntProperty(kLineTypeKey, lineType, kNotifyWhenKeyNotifies);
}

void CDragLine::InitLineProperties()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    for (const qint32 key : {kLineTypeKey, kArrowHeadSizeKey, kArrowShaftSizeKey, kFillColorKey, kFillStyleKey,
                             kPcntTransparencyKey, kPenColorKey, kPenStyleKey, kPenWidthKey, kRotationAngleKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    ShowOnlyHandles({CControlHandle::kLeft, CControlHandle::kRight, CControlHandle::kRotationGrip});
    SetLineDefaults();
}

void CDragLine::SetLineDefaults()
{
    SetIntProperty(kFillStyleKey, Qt::SolidPattern, kNotifyWhenKeyNotifies);
    SetUIntProperty(kFillColorKey, 0xff000000u, kNotifyWhenKeyNotifies);
    SetIntProperty(kPenWidthKey, 1, kNotifyWhenKeyNotifies);
    SetIntProperty(kPcntTransparencyKey, 0, kNotifyWhenKeyNotifies);
}

void CDragLine::ShowOnlyHandles(std::initializer_list<int> types)
{
    for (int type = 0; type < CControlHandle::kDragHandleCount; ++type)
        GetControlHandle(type)->visible = std::find(types.begin(), types.end(), type) != types.end();
    PlaceHandles();
}

QPolygonF CDragLine::MakeArrowHead(bool pointsRight, const QPointF& tip, double* length) const
{
    const double n = std::min(GetIntProperty(kArrowHeadSizeKey) * 0.5, GetObjectRect().width());
    if (length)
        *length = n;
    double d = std::trunc(n);
    if (pointsRight)
        d = -d;
    return QPolygonF({tip, QPointF(tip.x() + d, tip.y() + n * 0.5), QPointF(tip.x() + d, tip.y() - n * 0.5)});
}

void CDragLine::DrawObject(QPainter* painter)
{
    painter->save();
    painter->setPen(MakeOutlinePen());
    painter->setBrush(MakeBrush(GetUIntProperty(kFillColorKey), Qt::BrushStyle(GetIntProperty(kFillStyleKey)),
                                GetIntProperty(kPcntTransparencyKey), painter));
    const QRectF r = GetObjectRect();
    QPointF start(r.x(), r.y() + r.height() / 2);
    QPointF end(r.x() + r.width(), r.y() + r.height() / 2);
    const qint32 type = GetIntProperty(kLineTypeKey);
    double length = 0;
    if (type == kTwoHeads) {
        painter->drawPolygon(MakeArrowHead(false, start, &length), Qt::OddEvenFill);
        start.rx() += length;
    }
    if (type == kOneHead || type == kTwoHeads) {
        painter->drawPolygon(MakeArrowHead(true, end, &length), Qt::OddEvenFill);
        end.rx() -= length;
    }
    const double t = GetIntProperty(kArrowShaftSizeKey) / 2;
    const QPolygonF shaft({start, QPointF(start.x(), start.y() + t), QPointF(end.x(), end.y() + t),
                           QPointF(end.x(), end.y() - t), QPointF(start.x(), start.y() - t)});
    painter->drawPolygon(shaft, Qt::OddEvenFill);
    painter->restore();
}

void CDragLine::DrawOutlineFrame(QPainter* /*painter*/) {}

double CDragLine::GetHandleMargin()
{
    const qint64 pen = GetPenWidth();
    return double(std::max({qint64(GetIntProperty(kControlSizeKey)) + 1,
                            qint64(GetIntProperty(kArrowShaftSizeKey)) + pen,
                            qint64(GetIntProperty(kArrowHeadSizeKey)) + pen}));
}

bool CDragLine::ResizeTo(const QRectF& from, const QRectF& to)
{
    QRectF a = from;
    QRectF b = to;
    if (a.height() == 0 && b.height() == 0) {
        a.setHeight(1);
        b.setHeight(1);
    } else if (a.width() == 0 && b.width() == 0) {
        a.setWidth(1);
        b.setWidth(1);
    }
    return CDragRectangle::ResizeTo(a, b);
}

void CDragLine::OnPropertyChanged(CDataTransfer* packet)
{
    if (const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet)) {
        if (change->key == kArrowHeadSizeKey || change->key == kArrowShaftSizeKey || change->key == kLineTypeKey) {
            QRect r = geometry();
            const qint64 pen = GetPenWidth();
            qint64 need = GetIntProperty(kArrowShaftSizeKey) + 2 * pen;
            if (GetIntProperty(kLineTypeKey) != kNoHeads)
                need = std::max(need, GetIntProperty(kArrowHeadSizeKey) + 2 * pen);
            else
                need = std::max<qint64>(need, 1);
            if (r.height() < need)
                r.setBottom(int(std::min<qint64>(r.top() + need - 1, std::numeric_limits<int>::max() / 2)));
            setGeometry(r);
            DropPicture();
            UpdateMask();
        }
    }
    CDragRectangle::OnPropertyChanged(packet);
}

void CDragLine::ResetPropertiesToDefaults()
{
    const double angle = GetDoubleProperty(kRotationAngleKey);
    CDragRectangle::ResetPropertiesToDefaults();
    SetLineDefaults();
    SetDoubleProperty(kRotationAngleKey, angle, kNotifyWhenKeyNotifies);
}

quint16 CDragLine::GetClassVersion() const
{
    return 0;
}

QPixmap CDragLine::GetClassIcon()
{
    return zv::ClassIcon<CDragLine>();
}

QString CDragLine::GetSourceFileName()
{
    return QStringLiteral("DragLine");
}

bool CDragLine::CreateByMouse(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !event)
        return false;
    CShapeShifter shifter(canvas->viewport(), event->position().toPoint());
    shifter.shapeKind = CShapeShifter::kLine;
    if (!IsBypassGrid())
        shifter.BeginCreation(canvas);
    const int control = GetIntProperty(kControlSizeKey);
    shifter.minimumSize = QSize(control, control);
    shifter.Exec();
    if (shifter.IsAborted() || shifter.GetPoints().isEmpty())
        return false;
    const QPointF start(shifter.GetPoints().last());
    const QPointF end(shifter.GetCurrentPoint());
    // Turned back about the segment's midpoint, which is the centre the geometry turns the object
    // points forward about, the ends land exactly where the press and the release were.
    const QPointF centre = (start + end) / 2;
    const double degrees = DirectionDegrees(start, end);
    SetObjectPoints({RotatePoint(start, centre, -degrees), RotatePoint(end, centre, -degrees)});
    SetDoubleProperty(kRotationAngleKey, std::fmod(degrees, 360.0), kNotifyWhenKeyNotifies);
    RecomputeGeometry(false);
    return true;
}
