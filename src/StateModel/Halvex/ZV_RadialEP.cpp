#include "StateModel/Halvex/ZV_RadialEP.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Halvex/IRadialPlot.h"
#include "StateModel/Halvex/ZV_RadialCDP.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CZV_RadialEP, CZV_RadialBaseSection);

CZV_RadialEP::CZV_RadialEP()
{
    SetUpProfileSection();
}

CZV_RadialEP::CZV_RadialEP(const QString& name) : CZV_RadialBaseSection(name)
{
    SetUpProfileSection();
}

void CZV_RadialEP::SetUpProfileSection()
{
    ClearProperties();
    SetDoubleProperty(kRadialRadiusKey, 30.0, kSilent);
}

QPixmap CZV_RadialEP::GetClassIcon()
{
    return zv::ClassIcon<CZV_RadialEP>();
}

CDumbObject* CZV_RadialEP::CreateChild()
{
    return new CZV_RadialCDP;
}

void CZV_RadialEP::BindProfile(CZV_CellTypeParameter* profile)
{
    if (!profile)
        return;
    SetStringProperty(kRadialLabelKey, profile->GetAbbreviation(), kNotifyWhenKeyNotifies);
    SetUIntProperty(kColorKey, profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey),
                    kNotifyWhenKeyNotifies);
}

void CZV_RadialEP::Layout(double startPercent, double startRadius)
{
    const CZV_RadialBaseSection* parent = GetParentSection();
    if (!parent || !GetPlot())
        return;
    SetDoubleProperty(kRadialStartPcntKey, startPercent, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kRadialAnglePcntKey, parent->AnglePercent(), kNotifyWhenKeyNotifies);
    SetDoubleProperty(kRadialStartRadiusKey, startRadius, kNotifyWhenKeyNotifies);
}

void CZV_RadialEP::Paint(QPainter* painter)
{
    if (IRadialPlot* plot = GetPlot()) {
        const QPointF centre = plot->GetPaintCentre();
        const double s = StartPercent();
        const double span = AnglePercent();
        const double radius = RadiusSize();
        const double middle = StartRadius() - radius / 2.0;
        const QList<CZV_RadialBaseSection*> points = InternalSections();
        if (points.size() >= 2) {
            painter->save();
            painter->setBrush(QBrush(QColor::fromRgba(kBandColor), Qt::SolidPattern));
            for (qsizetype i = 0; i + 1 < points.size(); ++i) {
                const double state0 = points[i]->GetDoubleProperty(kRadialCDPStateValueKey);
                const double state1 = points[i + 1]->GetDoubleProperty(kRadialCDPStateValueKey);
                if (!(state1 > state0))
                    continue;
                const double param0 = points[i]->GetDoubleProperty(kRadialCDPParamValueKey);
                const double param1 = points[i + 1]->GetDoubleProperty(kRadialCDPParamValueKey);
                QPolygonF band = plot->MakeBandPolygon(s + span * state0 / 100.0, s + span * state1 / 100.0, middle,
                                                       radius * param0 / 200.0, radius * param1 / 200.0);
                band.translate(centre);
                painter->drawPolygon(band, Qt::OddEvenFill);
            }
            painter->restore();
        }
        if (const CZV_RadialBaseSection* cellType = GetParentSection()) {
            const QFont font(QStringLiteral("Arial"), 8);
            for (const CZV_RadialBaseSection* stage : cellType->RingSections())
                plot->DrawRotatedText(painter, stage->StartPercent() + stage->AnglePercent() / 2.0, centre, middle,
                                      font, Label(), Qt::AlignHCenter | Qt::AlignVCenter);
        }
    }
    CZV_RadialBaseSection::Paint(painter);
}
