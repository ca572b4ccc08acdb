// The profile panels of the cell-type design box: title band and code line, the miniature
// profile, the point table and the relations column.

#include "StateModel/CanvasObjects/ZV_DragModelDesign.h"

#include "Transforms/CColorPalette.h"
#include "Transforms/CTransform.h"
#include "StateModel/CanvasObjects/ModelDesignLayout.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

using Profile = CZV_CellTypeParameter;
using Point = CZV_ParameterDefinitionPoint;

namespace {

constexpr int kTopLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr int kMiddleLeft = Qt::AlignLeft | Qt::AlignVCenter;

QList<Point*> PointsOf(const Profile* profile)
{
    QList<Point*> points;
    const CSmartObject* list = profile ? profile->GetAllDefinitionPoints() : nullptr;
    if (!list)
        return points;
    for (CDumbObject* child : list->GetChildren()) {
        if (auto* point = dynamic_cast<Point*>(child))
            points.append(point);
    }
    return points;
}

QList<CZV_Value*> ValuesOf(const Point* point)
{
    QList<CZV_Value*> values;
    for (CDumbObject* child : point->GetChildren()) {
        if (auto* value = dynamic_cast<CZV_Value*>(child))
            values.append(value);
    }
    return values;
}

double Current(const CZV_Value* value)
{
    return value ? value->GetDoubleProperty(CZV_Value::kCurrentValueKey) : 0.0;
}

bool Fitted(const CZV_Value* value)
{
    return value && value->GetBoolProperty(CZV_Value::kFitStatusKey);
}

int Estimate(const CZV_Value* value)
{
    return value ? value->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) : 0;
}

// The colour of point i: the palette from its first colour, one colour per point.
QColor PointColour(CSmartObject* palette, int index)
{
    auto* colours = dynamic_cast<CColorPalette*>(palette);
    return colours ? QColor::fromRgba(colours->GetColor(index)) : QColor(Qt::black);
}

}  // namespace

void CZV_DragModelDesign::DrawProfilePanel(int profileIndex, const QRectF& area, QPainter* painter, int number)
{
    const CZV_CellType* cellType = GetCellType();
    const CZV_AllCellTypeParameters* list = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    auto* profile = list ? dynamic_cast<Profile*>(list->GetChildAt(profileIndex)) : nullptr;
    if (!profile)
        return;
    const double u = m_unit;
    painter->save();
    painter->setPen(QPen(Qt::black, u, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(area);
    painter->restore();
    const double x = area.x() + u, y = area.y() + u, w = area.width() - 2 * u, h = area.height() - 2 * u;
    DrawProfileTitle(profile, QRectF(x, y, 0.75 * w, h / 6), painter, number);
    DrawProfileCurve(profile, QRectF(x, y + h / 6, 0.75 * w, h / 2), painter);
    DrawPointTable(profile, QRectF(x, y + h / 6 + h / 2, 0.75 * w, h / 3), painter);
    DrawRelations(profile, QRectF(x + 0.75 * w, y, 0.25 * w, h), painter);
}

void CZV_DragModelDesign::DrawProfileTitle(Profile* profile, const QRectF& area, QPainter* painter, int number)
{
    const double u = m_unit;
    const QString title = zv::design::ProfileTitle(number + 1, profile->GetStringProperty(kUserNameKey),
                                                   profile->GetStringProperty(Profile::kParameterPhenotypeKey));
    painter->save();
    const QFont titleFont = DerivedFont(6, true);
    painter->setFont(titleFont);
    const double band = painter->boundingRect(area, kMiddleLeft, title).toRect().height();
    painter->fillRect(QRectF(area.x(), area.y(), area.width(), band),
                      MarkerKindColor(profile->GetMarkerKind()));
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->setBackgroundMode(Qt::OpaqueMode);
    painter->drawText(QRectF(area.x() + u, area.y(), area.width() - 2 * u, band), kMiddleLeft, title);
    painter->setBackgroundMode(Qt::TransparentMode);
    const QString codes = zv::design::CodeLine(
        profile->GetIntProperty(Profile::kProfileTypeKey), profile->GetIntProperty(Profile::kInverseProfileKey),
        profile->GetDoubleProperty(Profile::kEstimationRangeKey),
        profile->GetBoolProperty(Profile::kUseForClassifyingKey), profile->GetBoolProperty(Profile::kRequiredKey));
    painter->setFont(DerivedFont(8, false));
    painter->drawText(QRectF(area.x() + u, area.y() + band, area.width() - 2 * u, area.height() - band), kMiddleLeft,
                      codes);
    painter->restore();
}

void CZV_DragModelDesign::DrawProfileCurve(Profile* profile, const QRectF& area, QPainter* painter)
{
    const CZV_CellType* cellType = GetCellType();
    if (!cellType || !cellType->GetChild(QStringLiteral("CT_Table")) || !profile->GetAllDefinitionPoints())
        return;
    const QList<Point*> points = PointsOf(profile);
    const double a = profile->GetDoubleProperty(Profile::kParameterNormalRangeKey);
    const double range = profile->GetDoubleProperty(Profile::kEstimationRangeKey);
    const double u = m_unit;
    const QRectF plot(area.x() + 10, area.y() + 10, area.width() - 20, area.height() - 20);
    CTransform map;
    map.SetSourceRect(0, 100, 100, 0);
    map.SetDestinationRect(plot.left(), plot.top(), plot.right(), plot.bottom());
    const auto at = [&map](double state, double value) { return map.MapPoint(QPointF(state, value)); };
    const auto state = [](const Point* p) { return Current(p->GetState()); };
    const auto param = [](const Point* p) { return Current(p->GetParam()); };
    const auto spread = [](const Point* p) { return Current(p->GetSD()); };
    const auto relative = [&plot](double py) { return plot.height() > 0 ? (py - plot.top()) / plot.height() : 0.0; };
    const bool classifying = profile->GetBoolProperty(Profile::kUseForClassifyingKey);
    const int inverse = profile->GetIntProperty(Profile::kInverseProfileKey);
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
    const QPen linePen(Qt::black, 1, Qt::SolidLine);
    painter->setPen(linePen);
    for (int i = 0; i + 1 < points.size(); ++i) {
        const Point* first = points[i];
        const Point* second = points[i + 1];
        const QPointF pA = at(state(first), param(first));
        const QPointF pB = at(state(second), param(second));
        const QPointF loA = at(state(first), param(first) - a * spread(first));
        const QPointF hiA = at(state(first), param(first) + a * spread(first));
        const QPointF loB = at(state(second), param(second) - a * spread(second));
        const QPointF hiB = at(state(second), param(second) + a * spread(second));
        QLinearGradient band(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
        for (const zv::design::GradientStop& stop :
             zv::design::BandStops(inverse, relative(hiA.y()), relative(pA.y()), relative(loA.y())))
            band.setColorAt(std::clamp(stop.position, 0.0, 1.0), stop.colour);
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(band);
        painter->drawRoundedRect(QRectF(pA.x(), plot.top(), pB.x() - pA.x(), plot.height()), 2 * u, 2 * u);
        painter->restore();
        if (!classifying) {
            painter->setPen(m_normalRangePen);
            painter->drawLine(loA, loB);
            painter->drawLine(hiA, hiB);
            painter->setPen(linePen);
        }
        painter->drawLine(pA, pB);
    }
    CSmartObject* palette = GetColorPalette();
    for (int i = 0; i < points.size(); ++i) {
        Point* point = points[i];
        const QPointF pC = at(state(point), param(point));
        if (point->GetChild(QStringLiteral("Responder Fraction")))
            painter->drawLine(pC, QPointF(at(100, param(point)).x(), pC.y()));
        DrawPointSymbol(painter, pC, PointColour(palette, i), point);
        if (Estimate(point->GetState()) != 0 || Estimate(point->GetParam()) != 0 || Estimate(point->GetSD()) != 0) {
            painter->setPen(m_peakRangePen);
            const double s = state(point), v = param(point);
            painter->drawLine(at(s - u, v + range), at(s + u, v + range));
            painter->drawLine(at(s - u, v - range), at(s + u, v - range));
            painter->setPen(linePen);
        }
    }
    painter->restore();
}

void CZV_DragModelDesign::DrawPointSymbol(QPainter* painter, const QPointF& centre, const QColor& colour, Point* point)
{
    const double cx = centre.x(), cy = centre.y();
    painter->save();
    painter->setPen(QPen(colour, 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(QPointF(cx - 5.5, cy - 5.5), QPointF(cx + 5.5, cy + 5.5)));
    painter->drawLine(QPointF(cx - 5.5, cy), QPointF(cx + 5.5, cy));
    painter->drawLine(QPointF(cx, cy - 5.5), QPointF(cx, cy + 5.5));
    if (Fitted(point->GetState())) {
        painter->drawPolygon(QPolygonF({{cx - 11, cy}, {cx - 5.5, cy - 2.75}, {cx - 5.5, cy + 2.75}}));
        painter->drawPolygon(QPolygonF({{cx + 11, cy}, {cx + 5.5, cy - 2.75}, {cx + 5.5, cy + 2.75}}));
    }
    if (Fitted(point->GetParam())) {
        painter->drawPolygon(QPolygonF({{cx, cy + 11}, {cx - 2.75, cy + 5.5}, {cx + 2.75, cy + 5.5}}));
        painter->drawPolygon(QPolygonF({{cx, cy - 11}, {cx - 2.75, cy - 5.5}, {cx + 2.75, cy - 5.5}}));
    }
    painter->restore();
}

void CZV_DragModelDesign::DrawPointTable(Profile* profile, const QRectF& area, QPainter* painter)
{
    if (!profile->GetAllDefinitionPoints())
        return;
    const QList<Point*> points = PointsOf(profile);
    const double u = m_unit;
    const bool branched = profile->GetBoolProperty(Profile::kBranchedKey);
    painter->save();
    const QFont tableFont = DerivedFont(8, false);
    QFont headingFont = tableFont;
    headingFont.setBold(true);
    painter->setFont(tableFont);
    QString labels = tr("I:\nS:\nSD:\n");
    if (branched)
        labels += tr("RF:");
    const QRect sd = painter->boundingRect(area, kTopLeft, tr("SD:")).toRect();
    const double labelWidth = sd.right() - sd.left() + 5;
    const double t = int(logicalDpiY() / 10);
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(area.x(), area.y(), labelWidth, area.height()));
    painter->drawText(QRectF(area.x() + u, area.y() + t + u, labelWidth - 2 * u, area.height() - t - 2 * u), kTopLeft,
                      labels);
    // A profile without points has no point columns (and no width to share out).
    const int n = int(points.size());
    const double columnWidth = n > 0 ? (area.width() - labelWidth) / n : 0.0;
    CSmartObject* palette = GetColorPalette();
    const quint32 fill = GetUIntProperty(kFillColorKey);
    for (int i = 0; i < n; ++i) {
        Point* point = points[i];
        const QRectF column(area.x() + labelWidth + i * columnWidth, area.y(), columnWidth, area.height());
        QStringList lines;
        const QList<CZV_Value*> values = ValuesOf(point);
        for (const CZV_Value* value : values)
            lines.append(zv::design::PointValueLine(Current(value), Estimate(value), Fitted(value)));
        painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(column);
        QString heading = QStringLiteral(" ") + point->GetStringProperty(kUserNameKey);
        if (branched && values.size() == 4)
            heading = QStringLiteral(" (BR)") + heading;
        painter->setFont(headingFont);
        const double bandHeight = painter->boundingRect(column, kMiddleLeft, heading).toRect().height();
        const QRectF band(column.x(), column.y(), columnWidth, bandHeight);
        const QColor bandColour = PointColour(palette, i);
        painter->fillRect(band, bandColour);
        auto* colours = dynamic_cast<CColorPalette*>(palette);
        const quint32 textColour = colours ? colours->ContrastingColor(bandColour.rgba(), fill) : fill;
        painter->setPen(QColor::fromRgba(textColour));
        painter->setBrush(QColor::fromRgba(textColour));
        painter->drawText(band, kMiddleLeft, heading);
        painter->setFont(tableFont);
        painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter->drawText(QRectF(column.x() + u, column.y() + t + u, columnWidth - 2 * u, area.height() - t - 2 * u),
                          kTopLeft, lines.join(QStringLiteral("\r\n")));
    }
    painter->restore();
}

QString CZV_DragModelDesign::RelationsText(Profile* profile, const CZV_CellType* boxCellType)
{
    QString text;
    for (const Point* point : PointsOf(profile)) {
        for (CZV_Value* value : ValuesOf(point)) {
            const CSmartObject* relations = dynamic_cast<CSmartObject*>(value->GetChild(QStringLiteral("AllRelations")));
            if (!relations)
                continue;
            QString links;
            for (CDumbObject* child : relations->GetChildren()) {
                auto* relation = dynamic_cast<CZV_Relation*>(child);
                if (!relation || relation->IsObsolete() || relation->IsBeingRemoved()
                    || !relation->GetBoolProperty(CZV_Relation::kEnableKey))
                    continue;
                const CZV_Value* linked = relation->GetLinkedPoint();
                const Point* linkedPoint = linked ? linked->GetPoint() : nullptr;
                const Profile* otherProfile = linkedPoint ? linkedPoint->GetProfile() : nullptr;
                const CZV_CellType* otherCellType = linkedPoint ? linkedPoint->GetCellType() : nullptr;
                if (!otherProfile || !otherCellType || otherProfile == profile)
                    continue;
                if (!links.isEmpty())
                    links += QStringLiteral(", ");
                const QString profileName = profile->GetStringProperty(kUserNameKey);
                const QString otherProfileName = otherProfile->GetStringProperty(kUserNameKey);
                const QString valueName = value->GetStringProperty(kUserNameKey);
                const QString otherValueName = linked->GetStringProperty(kUserNameKey);
                if (otherCellType != boxCellType) {
                    links += otherCellType->GetStringProperty(kUserNameKey);
                    if (otherProfileName != profileName)
                        links += QStringLiteral("/") + otherProfileName;
                } else {
                    links += otherProfileName;
                }
                if (otherValueName != valueName)
                    links += QStringLiteral("/") + otherValueName;
            }
            if (!links.isEmpty())
                text += point->GetStringProperty(kUserNameKey) + QStringLiteral("/")
                        + value->GetStringProperty(kUserNameKey) + QStringLiteral("\n<->") + links
                        + QStringLiteral("\n\n");
        }
    }
    return text;
}

void CZV_DragModelDesign::DrawRelations(Profile* profile, const QRectF& area, QPainter* painter)
{
    if (!profile->GetAllDefinitionPoints())
        return;
    const double u = m_unit;
    QString text = RelationsText(profile, GetCellType());
    painter->save();
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(area);
    QRectF textArea(area.x() + u, area.y() + u, area.width() - 2 * u, area.height() - 2 * u);
    const QFont font = DerivedFont(8, false);
    if (!text.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        painter->setFont(bold);
        const QString heading = tr("Relations:  ");
        const QRectF used = painter->boundingRect(textArea, kTopLeft, heading);
        painter->drawText(textArea, kTopLeft, heading);
        textArea.setTop(used.bottom());
    } else {
        text = tr("No Relations");
    }
    painter->setFont(font);
    painter->drawText(textArea, kTopLeft | Qt::TextWordWrap, text);
    painter->restore();
}
