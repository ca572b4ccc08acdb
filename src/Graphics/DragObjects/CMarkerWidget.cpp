// The marker: key descriptors, placement along its strip, dragging, painting and the report of its
// position to the owner.

#include "Graphics/DragObjects/CMarkerWidget.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CUtils.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

#include <cmath>

ZV_REGISTER_PROPERTY_KEY(CMarkerWidget::kMarkerColorKey, "MarkerColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_PROPERTY_KEY(CMarkerWidget::kMarkerDirectionKey, "MarkerDirection", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CMarkerWidget::kMarkerPerimeterColorKey, "MarkerPerimeterColor", PropertyType::Colour,
                         0xffffffffu);
ZV_REGISTER_PROPERTY_KEY(CMarkerWidget::kMarkerPositionKey, "MarkerPosition", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CMarkerWidget::kMarkerShapeKey, "MarkerShape", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(CMarkerWidget::kMarkerTransparencyKey, "MarkerTransparency", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CMarkerWidget, CDumbObject);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CMarkerWidget::kMarkerColorKey, QT_TRANSLATE_NOOP("CMarkerWidget", "Color"),
     QT_TRANSLATE_NOOP("CMarkerWidget", "Choose the color for the marker.")},
    {CMarkerWidget::kMarkerDirectionKey, QT_TRANSLATE_NOOP("CMarkerWidget", "Direction"),
     QT_TRANSLATE_NOOP("CMarkerWidget", "Checked if it moves horizontally.  Unchecked, vertically.")},
    {CMarkerWidget::kMarkerPerimeterColorKey, QT_TRANSLATE_NOOP("CMarkerWidget", "Perimeter Color"),
     QT_TRANSLATE_NOOP("CMarkerWidget", "Choose the perimeter color for the marker.")},
    {CMarkerWidget::kMarkerShapeKey, QT_TRANSLATE_NOOP("CMarkerWidget", "Shape"),
     QT_TRANSLATE_NOOP("CMarkerWidget", "Choose the shape of the marker.")},
    {CMarkerWidget::kMarkerTransparencyKey, QT_TRANSLATE_NOOP("CMarkerWidget", "Transparency"),
     QT_TRANSLATE_NOOP("CMarkerWidget", "Choose the transparency for the marker.")},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CMarkerWidget", kKeyTexts);
    // The owner hears of every announced move.
    zv::MarkKeysNotifying({CMarkerWidget::kMarkerPositionKey});
    if (CPropertyRegisterItem* shape = CPropertyManager::FindPropertyDescriptor(CMarkerWidget::kMarkerShapeKey)) {
        auto* editor = new CPropertyStringComboBoxEditor();
        editor->valueMode = true;
        editor->SetItems({CMarkerWidget::tr("Square"), CMarkerWidget::tr("Diamond")},
                         {CMarkerWidget::kSquare, CMarkerWidget::kDiamond});
        shape->SetEditor(editor);
    }
    if (CPropertyRegisterItem* transparency =
            CPropertyManager::FindPropertyDescriptor(CMarkerWidget::kMarkerTransparencyKey)) {
        transparency->SetTextConversion(new CPropertyTextConversion(CMarkerWidget::kMarkerTransparencyKey, 1));
        transparency->SetValidator(new CDoubleValidator(0, 100, 1));
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// Halves away from zero; 0 for what is not finite.
int Nearest(double v)
{
    return CUtils::RoundToInt(v);
}

QPoint Nearest(QPointF p)
{
    return QPoint(Nearest(p.x()), Nearest(p.y()));
}

}  // namespace

CMarkerWidget::CMarkerWidget()
    : QWidget(nullptr)
    , CDumbObject(QString(), QString())
{
    InitMarker();
}

CMarkerWidget::CMarkerWidget(QWidget* parent, const QString& name, bool horizontal, qint32 shape)
    : QWidget(parent)
    , CDumbObject(name, QString())
{
    InitMarker();
    setObjectName(name);
    SetBoolProperty(kMarkerDirectionKey, horizontal, kNotifyWhenKeyNotifies);
    SetIntProperty(kMarkerShapeKey, shape, kNotifyWhenKeyNotifies);
}

CMarkerWidget::~CMarkerWidget() = default;

void CMarkerWidget::InitMarker()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    AddProperty(kMarkerDirectionKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    for (const qint32 key : {kMarkerShapeKey, kMarkerColorKey, kMarkerPerimeterColorKey, kMarkerTransparencyKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

bool CMarkerWidget::IsHorizontal() const
{
    return GetBoolProperty(kMarkerDirectionKey);
}

void CMarkerWidget::UpdateTrackGeometry()
{
    const QSize strip = parentWidget() ? parentWidget()->size() : QSize(0, 0);
    if (IsHorizontal()) {
        TravelLength = strip.width();
        Thickness = strip.height();
    } else {
        TravelLength = strip.height();
        Thickness = strip.width();
    }
}

QPoint CMarkerWidget::PlacementFor(double position, double travelLength, double thickness, bool horizontal)
{
    if (horizontal)
        return QPoint(Nearest(position * travelLength / 100 - thickness * 0.5), 0);
    return QPoint(0, Nearest((100 - position) * travelLength / 100 - thickness * 0.5));
}

double CMarkerWidget::PositionAt(QPoint topLeft, double travelLength, double thickness, bool horizontal)
{
    if (horizontal)
        return (topLeft.x() + thickness * 0.5) * 100 / travelLength;
    return 100 - (topLeft.y() + thickness * 0.5) * 100 / travelLength;
}

int CMarkerWidget::AlphaForTransparency(double transparency)
{
    const double alpha = (100 - transparency) * 255 / 100;
    if (!(alpha > 0))
        return 0;
    return alpha >= 255 ? 255 : int(alpha);
}

void CMarkerWidget::SetMarkerPosition(double position, bool announce)
{
    // NaN compares false both ways: it is taken as the low end.
    const double clamped = position > 100 ? 100 : (position >= 0 ? position : 0);
    SetDoubleProperty(kMarkerPositionKey, clamped, announce ? kNotifyWhenKeyNotifies : kSilent);
    move(PlacementFor(GetDoubleProperty(kMarkerPositionKey), TravelLength, Thickness, IsHorizontal()));
}

void CMarkerWidget::mousePressEvent(QMouseEvent* event)
{
    UpdateTrackGeometry();
    m_pressPoint = Nearest(event->position());
    m_dragging = true;
    event->accept();
}

void CMarkerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // A strip of no length has no positions to pick.
    if (TravelLength <= 0)
        return;
    const QPoint topLeft = mapToParent(Nearest(event->position()) - m_pressPoint);
    // Clamped before it is stored, so that the owner never hears of a position beyond the ends.
    SetMarkerPosition(PositionAt(topLeft, TravelLength, Thickness, IsHorizontal()), true);
    LogNameValue(QStringLiteral("Marker moved"), GetDoubleProperty(kMarkerPositionKey), 1);
}

void CMarkerWidget::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    SetMarkerPosition(GetDoubleProperty(kMarkerPositionKey), true);
    LogNameValue(QStringLiteral("Marker released"), GetDoubleProperty(kMarkerPositionKey), 1);
    m_dragging = false;
}

void CMarkerWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(QPen(QColor::fromRgba(GetUIntProperty(kMarkerPerimeterColorKey)), 1, Qt::SolidLine));
    QColor fill = QColor::fromRgba(GetUIntProperty(kMarkerColorKey));
    fill.setAlpha(AlphaForTransparency(GetDoubleProperty(kMarkerTransparencyKey)));
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    const int w = width();
    const int h = height();
    switch (GetIntProperty(kMarkerShapeKey)) {
    case kSquare:
        // From (0, 0) to (w - 1, h - 1) inclusive: the outline lies on the widget's edge pixels.
        painter.drawRect(QRect(0, 0, w - 1, h - 1));
        break;
    case kDiamond:
        DrawDiamond(painter, size());
        break;
    default:
        break;
    }
    painter.setPen(pen);
    painter.setBrush(brush);
}

void CMarkerWidget::DrawDiamond(QPainter& painter, QSize size) const
{
    const int w = size.width();
    const int h = size.height();
    const int a = (w - 1) / 2;
    const int b = (h - 1) / 2;
    const QPolygon diamond({QPoint(a, 0), QPoint(0, b), QPoint(a, h - 1), QPoint(w - 1, b)});
    painter.drawPolygon(diamond, Qt::OddEvenFill);
}

void CMarkerWidget::moveEvent(QMoveEvent* /*event*/)
{
    if (m_dragging || m_moveGuard)
        return;
    m_moveGuard = true;
    UpdateTrackGeometry();
    SetMarkerPosition(GetDoubleProperty(kMarkerPositionKey), true);
    m_moveGuard = false;
}

void CMarkerWidget::resizeEvent(QResizeEvent* /*event*/)
{
    UpdateTrackGeometry();
    const int side = Nearest(Thickness);
    resize(side, side);
    SetMarkerPosition(GetDoubleProperty(kMarkerPositionKey), true);
}

void CMarkerWidget::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    if (!id || id->toInt() != kMarkerPositionKey || !changed || !changed->toBool())
        return;
    CDataTransfer report;
    report.SetArg(QStringLiteral("Marker Name"), GetName());
    report.SetArg(QStringLiteral("Marker Direction"), GetBoolProperty(kMarkerDirectionKey));
    report.SetArg(QStringLiteral("Marker Position"), GetDoubleProperty(kMarkerPositionKey));
    SendMessage(MARKER_MOVED, kNoParameter, &report);
}

QWidget* CMarkerWidget::GetAssociatedWidget() const
{
    return const_cast<CMarkerWidget*>(this);
}

quint16 CMarkerWidget::GetClassVersion() const
{
    return 0;
}

QPixmap CMarkerWidget::GetClassIcon()
{
    return zv::ClassIcon<CMarkerWidget>();
}

QString CMarkerWidget::GetSourceFileName()
{
    return QStringLiteral("MarkerWidget");
}
