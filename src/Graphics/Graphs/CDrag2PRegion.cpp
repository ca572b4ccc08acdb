// The two-parameter region: keys and their descriptors, construction, the shape builders on the
// region's own settings, painting, the crossing test of new outlines and the class information.

#include "Graphics/Graphs/CDrag2PRegion.h"

#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CDrag2PRegionShapes.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <limits>

using R2 = CDrag2PRegion;

ZV_REGISTER_PROPERTY_KEY(R2::kRegionShapeKey, "RegionShape", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(R2::kEditLabelKey, "EditLabel", PropertyType::Text, QStringLiteral("Edit Label"));
ZV_REGISTER_PROPERTY_KEY(R2::kRegionFillColorKey, "RegionFillColor", PropertyType::Colour, 0xffffffffu);
ZV_REGISTER_PROPERTY_KEY(R2::kRegionPenColorKey, "RegionPenColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_PROPERTY_KEY(R2::kRegionPenWidthKey, "RegionPenWidth", PropertyType::Integer, 3);
ZV_REGISTER_PROPERTY_KEY(R2::kDisplayEditVerticesKey, "DisplayEditVertices", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(R2::kVertexSizeKey, "VertexSize", PropertyType::Integer, 8);
ZV_REGISTER_PROPERTY_KEY(R2::kVertexColorKey, "VertexColor", PropertyType::Colour, 0xff000000u);
ZV_REGISTER_PROPERTY_KEY(R2::kPointMovingSpreadKey, "PointMovingSpread", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(R2::kMaxDistanceBetweenVerticesKey, "MaxDistanceBetweenVertices", PropertyType::Integer, 8);
ZV_REGISTER_PROPERTY_KEY(R2::kExtrudedCircleRadiusRatioKey, "ExtrudedCircleRadiusRatio", PropertyType::Real, 0.5);

ZV_REGISTER_CLASS(CDrag2PRegion, CDragRectangle);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {R2::kRegionShapeKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Region Shape"),
     QT_TRANSLATE_NOOP("CDrag2PRegion", "Shape of the region"), true},
    {R2::kEditLabelKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Click to edit the region label properties."),
     QT_TRANSLATE_NOOP("CDrag2PRegion", "Click to edit the region label properties."), false},
    {R2::kRegionFillColorKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Region Fill Color"),
     QT_TRANSLATE_NOOP("CDrag2PRegion", "Color of the region fill"), true},
    {R2::kRegionPenColorKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Region Pen Color"),
     QT_TRANSLATE_NOOP("CDrag2PRegion", "Color of the region outline"), true},
    {R2::kRegionPenWidthKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Region Pen Width"),
     QT_TRANSLATE_NOOP("CDrag2PRegion", "Width of the region outline in pixels"), true},
    {R2::kDisplayEditVerticesKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Display Region Vertices"),
     QT_TRANSLATE_NOOP("CDrag2PRegion", "Show/hide region vertices"), true},
    {R2::kVertexSizeKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Vertex Size"),
     QT_TRANSLATE_NOOP("CDrag2PRegion", "Size of the region's vertices"), true},
    {R2::kVertexColorKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Vertex Color"),
     QT_TRANSLATE_NOOP("CDrag2PRegion", "Color of the region vertices"), true},
    {R2::kPointMovingSpreadKey, QT_TRANSLATE_NOOP("CDrag2PRegion", "Vertex Motion Influence"),
     QT_TRANSLATE_NOOP("CDrag2PRegion",
                       "Controls the number of neighboring vertices that move with the selected vertex"),
     false},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDrag2PRegion", kKeyTexts);
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    if (CPropertyRegisterItem* shape = d(R2::kRegionShapeKey))
        shape->SetTextConversion(new CPropertyTextConversion(
            R2::kRegionShapeKey, QStringList{R2::tr("Custom"), R2::tr("Rectangle"), R2::tr("Ellipse"), R2::tr("Bike chain")}));
    if (CPropertyRegisterItem* edit = d(R2::kEditLabelKey)) {
        auto* button = new CPropertyActionEditor(R2::tr("Edit Label..."));
        button->m_bCallHandlers = true;
        edit->SetEditor(button);
    }
    if (CPropertyRegisterItem* width = d(R2::kRegionPenWidthKey))
        width->SetValidator(new CIntValidator(0, 10));
    if (CPropertyRegisterItem* shown = d(R2::kDisplayEditVerticesKey))
        shown->SetTextConversion(
            new CPropertyTextConversion(R2::kDisplayEditVerticesKey, R2::tr("Hidden"), R2::tr("Shown")));
    if (CPropertyRegisterItem* size = d(R2::kVertexSizeKey)) {
        QStringList sizes;
        for (int i = 1; i <= 10; ++i)
            sizes << QString::number(i);
        size->SetEditor(new CPropertyStringComboBoxEditor(sizes, true, false));
        size->SetValidator(new CIntValidator(1, std::numeric_limits<qint32>::max()));
    }
    if (CPropertyRegisterItem* spread = d(R2::kPointMovingSpreadKey))
        spread->SetEditor(new CPropertyStringComboBoxEditor(
            {R2::tr("None"), R2::tr("Few"), R2::tr("Moderate"), R2::tr("Many"), R2::tr("Most")}, false, true));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

QPixmap RadiusPicture()
{
    static const QPixmap picture(QStringLiteral(":/RIDizuvi/RadiusHandle16.png"));
    return picture;
}

}  // namespace

CDrag2PRegion::CDrag2PRegion()
    : CDragRectangle(kRectangle, QStringLiteral("Drag2PRegion"), QString())
{
    SetUpRegion();
}

CDrag2PRegion::CDrag2PRegion(const QString& name, qint32 shape, const QString& description)
    : CDragRectangle(kRectangle, name, description)
{
    SetIntProperty(kRegionShapeKey, shape, kSilent);
    SetUpRegion();
}

void CDrag2PRegion::SetUpRegion()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    const auto row = [this](qint32 key, qint32 lock = CEditPropertyItem::Unlocked) {
        AddProperty(key, lock, CEditPropertyItem::PropertyRow);
    };
    AddNamedProperty(tr("Region Shape"), QColor(), QColor());
    row(kRegionShapeKey, CEditPropertyItem::Locked);
    AddNamedProperty(tr("Edit Label Properties"), QColor(), QColor());
    row(kEditLabelKey);
    AddNamedProperty(tr("Polygon Properties"), QColor(), QColor());
    for (const qint32 key : {kRegionFillColorKey, kFillStyleKey, kPcntTransparencyKey, kRegionPenColorKey,
                             kRegionPenWidthKey, kRotationAngleKey})
        row(key);
    AddNamedProperty(tr("Polygon Points"), QColor(), QColor());
    for (const qint32 key : {kDisplayEditVerticesKey, kVertexSizeKey, kVertexColorKey, kPointMovingSpreadKey})
        row(key);

    CControlHandle& radius =
        AddControlHandle(kRadiusHandle, GetIntProperty(kControlSizeKey), RadiusPicture(), RadiusPicture());
    radius.visible = GetIntProperty(kRegionShapeKey) == kBikeChain;
    m_selectedVertex = -1;

    SetIntProperty(kFillStyleKey, Qt::SolidPattern, kNotifyWhenKeyNotifies);
    SetUIntProperty(kFillColorKey, 0xfff0f000u, kNotifyWhenKeyNotifies);
    SetUIntProperty(kRegionFillColorKey, 0xfff0f000u, kNotifyWhenKeyNotifies);
    SetIntProperty(kPcntTransparencyKey, 90, kNotifyWhenKeyNotifies);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("R"), kNotifyWhenKeyNotifies);
    SetBoolProperty(kConformModeKey, true, kNotifyWhenKeyNotifies);
    SetBoolProperty(kRestrictiveKey, true, kNotifyWhenKeyNotifies);
    PlaceHandles();
}

// --- Shapes ----------------------------------------------------------------------------------------

double CDrag2PRegion::GetVertexSpacing() const
{
    return zv::regions::VertexSpacing(GetIntProperty(kMaxDistanceBetweenVerticesKey));
}

void CDrag2PRegion::SubdivideEdge(const QPointF& start, const QPointF& end, QList<QPointF>& out) const
{
    zv::regions::SubdivideEdge(start, end, GetVertexSpacing(), out);
}

void CDrag2PRegion::EllipseToPolygon(const QRectF& rect, QList<QPointF>& out) const
{
    zv::regions::EllipseToPolygon(rect, GetVertexSpacing(), out);
}

void CDrag2PRegion::BikeChainToPolygon(const QRectF& rect, QList<QPointF>& out) const
{
    zv::regions::BikeChainToPolygon(rect, GetDoubleProperty(kExtrudedCircleRadiusRatioKey), GetVertexSpacing(), out);
}

// --- Painting and outlines -------------------------------------------------------------------------

void CDrag2PRegion::DrawObject(QPainter* painter)
{
    const QList<QPointF>& points = GetObjectPoints();
    if (points.size() <= 2)
        return;
    painter->save();
    const QPen outline = MakePen(GetUIntProperty(kRegionPenColorKey), GetIntProperty(kRegionPenWidthKey), Qt::SolidLine);
    painter->setPen(outline);
    painter->setBrush(MakeBrush(GetUIntProperty(kRegionFillColorKey), Qt::BrushStyle(GetIntProperty(kFillStyleKey)),
                                GetIntProperty(kPcntTransparencyKey), painter));
    painter->drawPolygon(QPolygonF(points), Qt::OddEvenFill);
    if (GetBoolProperty(kSelectedKey) && GetBoolProperty(kDisplayEditVerticesKey)) {
        QPen dotPen = outline;
        dotPen.setWidth(0);
        painter->setPen(dotPen);
        painter->setBrush(QBrush(QColor::fromRgba(GetUIntProperty(kVertexColorKey)), Qt::SolidPattern));
        const double size = GetIntProperty(kVertexSizeKey);
        for (const QPointF& p : points)
            painter->drawEllipse(QRectF(p.x() - size / 2, p.y() - size / 2, size, size));
    }
    painter->restore();
}

bool CDrag2PRegion::SetOutlinePoints(const QList<QPointF>& candidate)
{
    return CGraphUtils::IsSimplePolygon(candidate);
}

// --- Class information ---------------------------------------------------------------------------

quint16 CDrag2PRegion::GetClassVersion() const
{
    return 1;
}

QPixmap CDrag2PRegion::GetClassIcon()
{
    return zv::ClassIcon<CDrag2PRegion>([] { return QPixmap(); });
}

QString CDrag2PRegion::GetSourceFileName()
{
    return QStringLiteral("Drag2PRegion");
}

void CDrag2PRegion::ConvertFromVersion(quint16 storedVersion)
{
    CDragRectangle::ConvertFromVersion(storedVersion);
    if (storedVersion == 0)
        SetUIntProperty(kRegionFillColorKey, GetUIntProperty(kFillColorKey), kNotifyWhenKeyNotifies);
}
