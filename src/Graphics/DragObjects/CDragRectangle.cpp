// The rectangle and ellipse: key descriptors, drawing, reactions to property changes and the
// preparation of the properties dialog.

#include "Graphics/DragObjects/CDragRectangle.h"

#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

ZV_REGISTER_PROPERTY_KEY(CDragRectangle::kShapeTypeKey, "ShapeType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CDragRectangle::kFillColorKey, "FillColor", PropertyType::Colour, 0xffffffffu);
ZV_REGISTER_PROPERTY_KEY(CDragRectangle::kFillStyleKey, "FillStyle", PropertyType::FillStyle, 0);
ZV_REGISTER_PROPERTY_KEY(CDragRectangle::kPenColorKey, "PenColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_PROPERTY_KEY(CDragRectangle::kPenStyleKey, "PenStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(CDragRectangle::kPenWidthKey, "PenWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CDragRectangle::kRectangleCoordsKey, "RectangleCoords", PropertyType::RealRectangle,
                         QRectF(0, 0, 0, 0));

ZV_REGISTER_CLASS(CDragRectangle, CDragWidget);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CDragRectangle::kShapeTypeKey, QT_TRANSLATE_NOOP("CDragRectangle", "Shape"),
     QT_TRANSLATE_NOOP("CDragRectangle", "Type of shape: Rectangle or Ellipse"), true},
    {CDragRectangle::kFillColorKey, QT_TRANSLATE_NOOP("CDragRectangle", "Fill color"),
     QT_TRANSLATE_NOOP("CDragRectangle", "Color of the fill"), true},
    {CDragRectangle::kFillStyleKey, QT_TRANSLATE_NOOP("CDragRectangle", "Fill style"),
     QT_TRANSLATE_NOOP("CDragRectangle", "Style of the fill"), true},
    {CDragRectangle::kPenColorKey, QT_TRANSLATE_NOOP("CDragRectangle", "Pen color"),
     QT_TRANSLATE_NOOP("CDragRectangle", "Color of the outline"), true},
    {CDragRectangle::kPenStyleKey, QT_TRANSLATE_NOOP("CDragRectangle", "Pen style"),
     QT_TRANSLATE_NOOP("CDragRectangle", "Style of the outline"), true},
    {CDragRectangle::kPenWidthKey, QT_TRANSLATE_NOOP("CDragRectangle", "Pen width"),
     QT_TRANSLATE_NOOP("CDragRectangle", "Width of the outline in pixels"), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDragRectangle", kKeyTexts);
    if (CPropertyRegisterItem* shape = CPropertyManager::FindPropertyDescriptor(CDragRectangle::kShapeTypeKey)) {
        auto* editor = new CPropertyStringComboBoxEditor();
        editor->valueMode = true;
        editor->SetItems({CDragRectangle::tr("Rectangle"), CDragRectangle::tr("Ellipse")},
                         {CDragRectangle::kRectangle, CDragRectangle::kEllipse});
        shape->SetEditor(editor);
    }
    if (CPropertyRegisterItem* width = CPropertyManager::FindPropertyDescriptor(CDragRectangle::kPenWidthKey)) {
        QStringList digits;
        for (int i = 0; i <= 9; ++i)
            digits << QString::number(i);
        width->SetEditor(new CPropertyStringComboBoxEditor(digits, true, false));
        width->SetValidator(new CIntValidator(0, std::numeric_limits<qint32>::max()));
    }
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CDragRectangle::CDragRectangle()
    : CDragWidget(QStringLiteral("DragRectangle"), QString())
{
    SetUpRectangle();
}

CDragRectangle::CDragRectangle(const QString& name, const QString& description)
    : CDragWidget(name, description)
{
    SetUpRectangle();
}

CDragRectangle::CDragRectangle(qint32 shapeType, const QString& name, const QString& description)
    : CDragWidget(name, description)
{
    SetUpRectangle();
    SetIntProperty(kShapeTypeKey, shapeType, kNotifyWhenKeyNotifies);
}

void CDragRectangle::SetUpRectangle()
{
    FirstConstruction().Run(SetUpDescriptors);
    // The dialog shows the shape's own list, not the drag widget's position rows.
    ClearProperties();
    for (const qint32 key : {kShapeTypeKey, kFillColorKey, kFillStyleKey, kPcntTransparencyKey, kPenColorKey,
                             kPenStyleKey, kPenWidthKey, kRotationAngleKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

qint64 CDragRectangle::GetPenWidth() const
{
    return std::max<qint64>(0, GetIntProperty(kPenWidthKey));
}

double CDragRectangle::GetDrawnPenWidth() const
{
    return double(std::min(GetPenWidth(), kMaxDrawnPenWidth));
}

QPen CDragRectangle::MakeOutlinePen() const
{
    return MakePen(GetUIntProperty(kPenColorKey), GetDrawnPenWidth(), Qt::PenStyle(GetIntProperty(kPenStyleKey)));
}

QRect CDragRectangle::ToWholePixels(const QRectF& rect)
{
    const double left = std::round(rect.left());
    const double top = std::round(rect.top());
    return QRect(int(left), int(top), int(std::lround(rect.width() + (rect.left() - left) / 2)),
                 int(std::lround(rect.height() + (rect.top() - top) / 2)));
}

QRectF CDragRectangle::GetOutlineRect() const
{
    QRectF rect = GetObjectRect();
    if (GetIntProperty(kPenStyleKey) != Qt::NoPen) {
        const qint64 width = GetPenWidth();
        const double half = double(width / 2);
        rect.setRect(rect.left() + half, rect.top() + half, rect.width() - double(width), rect.height() - double(width));
    }
    return rect;
}

void CDragRectangle::DrawObject(QPainter* painter)
{
    painter->save();
    painter->setPen(MakeOutlinePen());
    painter->setBrush(MakeBrush(GetUIntProperty(kFillColorKey), Qt::BrushStyle(GetIntProperty(kFillStyleKey)),
                                GetIntProperty(kPcntTransparencyKey), painter));
    const QRectF rect = GetOutlineRect();
    switch (GetIntProperty(kShapeTypeKey)) {
    case kRectangle:
        painter->drawRect(rect);
        break;
    case kEllipse:
        painter->drawEllipse(rect);
        break;
    default:
        break;
    }
    painter->restore();
}

void CDragRectangle::OnPropertyChanged(CDataTransfer* packet)
{
    if (const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet)) {
        switch (change->key) {
        case kFillColorKey:
        case kPenColorKey:
        case kPcntTransparencyKey:
            DropPicture();
            CGraphUtils::UpdateWidget(this);
            break;
        case kShapeTypeKey:
        case kFillStyleKey:
        case kPenStyleKey:
        case kPenWidthKey:
            DropPicture();
            UpdateMask();
            break;
        default:
            break;
        }
    }
    CDragWidget::OnPropertyChanged(packet);
}

void CDragRectangle::PrepareEditProperties(CEditProperties* dialog)
{
    PrepareEditPropertiesWithAlt(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    CDragWidget::PrepareEditProperties(dialog);
}

void CDragRectangle::PrepareEditPropertiesWithAlt(bool altHeld)
{
    SetRectFProperty(kRectangleCoordsKey, GetFrameRect(), kNotifyWhenKeyNotifies);
    if (altHeld) {
        if (!FindPropertyItem(kFreezeDragWidgetKey))
            AddProperty(kFreezeDragWidgetKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    } else if (FindPropertyItem(kFreezeDragWidgetKey)) {
        RemoveEditPropertyItem(kFreezeDragWidgetKey);
    }
}

quint16 CDragRectangle::GetClassVersion() const
{
    return 0;
}

QPixmap CDragRectangle::GetClassIcon()
{
    return zv::ClassIcon<CDragRectangle>();
}

QString CDragRectangle::GetSourceFileName()
{
    return QStringLiteral("DragRectangle");
}

bool CDragRectangle::CreateByMouse(QMouseEvent* event)
{
    const int kind = GetIntProperty(kShapeTypeKey) == kEllipse ? CShapeShifter::kEllipse : CShapeShifter::kRectangle;
    return CreateWithBand(event, kind, nullptr);
}
