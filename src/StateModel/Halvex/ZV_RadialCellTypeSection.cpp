#include "StateModel/Halvex/ZV_RadialCellTypeSection.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/IRadialPlot.h"
#include "StateModel/Halvex/RadialGeometry.h"
#include "StateModel/Halvex/ZV_RadialEP.h"
#include "StateModel/Halvex/ZV_RadialZoneSection.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CZV_RadialCellTypeSection, CZV_RadialBaseSection);

CZV_RadialCellTypeSection::CZV_RadialCellTypeSection()
{
    SetUpCellTypeSection();
}

CZV_RadialCellTypeSection::CZV_RadialCellTypeSection(const QString& name) : CZV_RadialBaseSection(name)
{
    SetUpCellTypeSection();
}

void CZV_RadialCellTypeSection::SetUpCellTypeSection()
{
    ClearProperties();
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Zone"), kSilent);
    SetDoubleProperty(kRadialRadiusKey, 150.0, kSilent);
    SetDoubleProperty(kRadialSegmentSpaceKey, 55.0, kSilent);
}

QPixmap CZV_RadialCellTypeSection::GetClassIcon()
{
    return zv::ClassIcon<CZV_RadialCellTypeSection>();
}

CDumbObject* CZV_RadialCellTypeSection::CreateChild()
{
    return new CZV_RadialZoneSection;
}

CZV_RadialBaseSection* CZV_RadialCellTypeSection::CreateInternalChild()
{
    return new CZV_RadialEP;
}

QString CZV_RadialCellTypeSection::InternalChildBaseName() const
{
    return QStringLiteral("EP");
}

void CZV_RadialCellTypeSection::BindCellType(const CZV_CellType* cellType)
{
    if (!cellType)
        return;
    const QString percent = QString::number(cellType->GetDoubleProperty(CZV_CellType::kCellTypePercentKey), 'f', 1);
    SetStringProperty(kRadialLabelKey,
                      cellType->GetStringProperty(kUserNameKey) + QStringLiteral(" (%%1)").arg(percent),
                      kNotifyWhenKeyNotifies);
    SetUIntProperty(kColorKey, cellType->GetUIntProperty(CZV_CellType::kCellTypeColorKey), kNotifyWhenKeyNotifies);
}

void CZV_RadialCellTypeSection::Layout(double startPercent, double startRadius)
{
    IRadialPlot* plot = GetPlot();
    if (!plot)
        return;
    const QList<CZV_RadialBaseSection*> profiles = InternalSections();
    const int k = int(profiles.size());
    const double c = profiles.isEmpty() ? 0.0 : profiles.first()->RadiusSize();
    const double depth = zv::radial::ProfileDepth(m_maxProfiles, k, c);
    const double g = plot->IsProportionalMode() ? GetDoubleProperty(kRadialSegmentSpaceKey) : 10.0;
    SetDoubleProperty(kRadialRadiusKey, g + depth, kNotifyWhenKeyNotifies);
    CZV_RadialBaseSection::Layout(startPercent, startRadius);
    for (int j = 0; j < k; ++j)
        profiles[j]->Layout(StartPercent(), zv::radial::ProfileOuterRadius(startRadius, depth, j, c));
}

void CZV_RadialCellTypeSection::Paint(QPainter* painter)
{
    if (IRadialPlot* plot = GetPlot()) {
        const QPointF centre = plot->GetPaintCentre();
        const double s = StartPercent();
        const double e = s + AnglePercent();
        const double r0 = StartRadius();
        const double r1 = r0 + RadiusSize();
        const double space = GetDoubleProperty(kRadialSegmentSpaceKey);
        const bool proportional = plot->IsProportionalMode();
        FillOwnBand(painter, plot);
        if (proportional)
            plot->DrawScaleArc(painter, s, e, centre, r0, s, e);
        else
            plot->DrawArc(painter, s, e, centre, r0);
        plot->DrawArc(painter, s, e, centre, r1);
        if (proportional)
            plot->DrawScaleArc(painter, s, e, centre, r1, 0.0, 100.0);
        plot->DrawArc(painter, s, e, centre, r1 - space);
        plot->DrawRadialLine(painter, s, centre, r0, r1);
        plot->DrawRadialLine(painter, e, centre, r0, r1);
        const double inset = proportional ? space - 10.0 : 10.0;
        plot->DrawRotatedText(painter, (s + e) / 2.0, centre, r1 - inset, QFont(QStringLiteral("Arial"), 10), Label(),
                              Qt::AlignHCenter | Qt::AlignVCenter);
    }
    CZV_RadialBaseSection::Paint(painter);
}
