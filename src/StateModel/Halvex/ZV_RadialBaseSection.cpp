// The radial section base: keys, child lists, plot link, layout and hit test.

#include "StateModel/Halvex/ZV_RadialBaseSection.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Halvex/IRadialPlot.h"
#include "StateModel/Halvex/RadialGeometry.h"
#include "StateModel/Halvex/ZV_RadialAllSections.h"
#include "StateModel/Halvex/ZV_RadialRootSection.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CZV_RadialBaseSection, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialNumEventsKey, "RadialNumEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialLabelKey, "RadialLabel", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialStartPcntKey, "RadialStartPcnt", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialAnglePcntKey, "RadialAnglePcnt", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialStartRadiusKey, "RadialStartRadius", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialRadiusKey, "RadialRadius", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialSegmentGapKey, "RadialSegmentGap", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_RadialBaseSection::kRadialSegmentSpaceKey, "RadialSegmentSpace", PropertyType::Real, 0.0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CZV_RadialBaseSection::kRadialNumEventsKey, QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Number of Events"),
     QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Number of events in this segment.")},
    {CZV_RadialBaseSection::kRadialLabelKey, QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Label"),
     QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Label for this section.")},
    {CZV_RadialBaseSection::kRadialStartPcntKey, QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Starting Percentage"),
     QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Starting percentage.")},
    {CZV_RadialBaseSection::kRadialAnglePcntKey, QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Angle Percentage"),
     QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Angle in percentage units.")},
    {CZV_RadialBaseSection::kRadialStartRadiusKey, QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Starting Radius"),
     QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Starting radius.")},
    {CZV_RadialBaseSection::kRadialRadiusKey, QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Radius Size"),
     QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Size of the sections radius.")},
    {CZV_RadialBaseSection::kRadialSegmentGapKey, QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Segment Gap"),
     QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Size of gap from the parent segment.")},
    {CZV_RadialBaseSection::kRadialSegmentSpaceKey, QT_TRANSLATE_NOOP("CZV_RadialBaseSection", "Segment Space"),
     QT_TRANSLATE_NOOP("CZV_RadialBaseSection",
                       "Space subtracted from the ending radius. Used to allow space for axes, labeling, etc")},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

QList<CZV_RadialBaseSection*> SectionsOf(const CZV_RadialAllSections* list)
{
    QList<CZV_RadialBaseSection*> sections;
    if (!list)
        return sections;
    for (CDumbObject* child : list->GetChildren()) {
        if (auto* section = dynamic_cast<CZV_RadialBaseSection*>(child))
            sections.append(section);
    }
    return sections;
}

}  // namespace

CZV_RadialBaseSection::CZV_RadialBaseSection()
{
    SetUpSection();
}

CZV_RadialBaseSection::CZV_RadialBaseSection(const QString& name) : CSmartObject(name, QString())
{
    SetUpSection();
}

void CZV_RadialBaseSection::SetUpSection()
{
    FirstConstruction().Run([] { zv::ApplyKeyCaptions("CZV_RadialBaseSection", kKeyTexts); });
    ClearProperties();
    for (const qint32 key : {kRadialNumEventsKey, kRadialLabelKey, kRadialStartPcntKey, kRadialAnglePcntKey,
                             kRadialStartRadiusKey, kRadialRadiusKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    for (const qint32 key : {kRadialSegmentSpaceKey, kRadialSegmentGapKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    m_plot = nullptr;
}

QPixmap CZV_RadialBaseSection::GetClassIcon()
{
    return zv::ClassIcon<CZV_RadialBaseSection>();
}

// --- Children ---------------------------------------------------------------------------------------

CDumbObject* CZV_RadialBaseSection::CreateChild()
{
    return new CZV_RadialBaseSection;
}

CZV_RadialBaseSection* CZV_RadialBaseSection::CreateInternalChild()
{
    return new CZV_RadialBaseSection;
}

QString CZV_RadialBaseSection::InternalChildBaseName() const
{
    return GetStringProperty(kChildBaseNameKey);
}

void CZV_RadialBaseSection::CreateChildren()
{
    CSmartObject::CreateChildren();
    for (const QString& name : {RingChildrenName(), InternalChildrenName()}) {
        if (GetChild(name))
            continue;
        auto* list = new CZV_RadialAllSections(name);
        if (!AddChild(list))
            delete list;
    }
}

CZV_RadialAllSections* CZV_RadialBaseSection::GetRingChildren() const
{
    return dynamic_cast<CZV_RadialAllSections*>(GetChild(RingChildrenName()));
}

CZV_RadialAllSections* CZV_RadialBaseSection::GetInternalChildren() const
{
    return dynamic_cast<CZV_RadialAllSections*>(GetChild(InternalChildrenName()));
}

QList<CZV_RadialBaseSection*> CZV_RadialBaseSection::RingSections() const
{
    return SectionsOf(GetRingChildren());
}

QList<CZV_RadialBaseSection*> CZV_RadialBaseSection::InternalSections() const
{
    return SectionsOf(GetInternalChildren());
}

CZV_RadialBaseSection* CZV_RadialBaseSection::AddRingChild(qint32 events)
{
    CZV_RadialAllSections* list = GetRingChildren();
    if (!list)
        return nullptr;
    auto* child = dynamic_cast<CZV_RadialBaseSection*>(CreateChild());
    if (!child)
        return nullptr;
    child->SetStringProperty(kNameKey, GetStringProperty(kChildBaseNameKey) + QString::number(list->GetChildCount() + 1),
                             kSilent);
    child->SetIntProperty(kRadialNumEventsKey, events, kNotifyWhenKeyNotifies);
    if (!list->AddChild(child)) {
        delete child;
        return nullptr;
    }
    return child;
}

CZV_RadialBaseSection* CZV_RadialBaseSection::AddInternalChild()
{
    CZV_RadialAllSections* list = GetInternalChildren();
    if (!list)
        return nullptr;
    CZV_RadialBaseSection* child = CreateInternalChild();
    if (!child)
        return nullptr;
    child->SetStringProperty(kNameKey, InternalChildBaseName() + QString::number(list->GetChildCount() + 1), kSilent);
    if (!list->AddChild(child)) {
        delete child;
        return nullptr;
    }
    return child;
}

CZV_RadialBaseSection* CZV_RadialBaseSection::GetParentSection() const
{
    const CSmartObject* list = GetParentObject();
    return list ? dynamic_cast<CZV_RadialBaseSection*>(list->GetParentObject()) : nullptr;
}

// --- Plot link ----------------------------------------------------------------------------------------

void CZV_RadialBaseSection::CreateAllCommunications()
{
    if (HasFlaggedAncestor() || !GetTopOwner())
        return;
    CDataTransfer request;
    if (SendRequest(kPlotRequest, &request)) {
        const QVariant* address = request.GetArg(QStringLiteral("Radial Plot"));
        CDumbObject* object = address ? ::FindLiveObject<CDumbObject>(*address) : nullptr;
        m_plot = dynamic_cast<IRadialPlot*>(object);
        m_plotGuard.Set(m_plot ? object : nullptr);
    }
    CSmartObject::CreateAllCommunications();
}

IRadialPlot* CZV_RadialBaseSection::GetPlot() const
{
    return m_plotGuard.Get() ? m_plot : nullptr;
}

void CZV_RadialBaseSection::LinkSubtreeToPlot()
{
    if (!GetPlot())
        CreateAllCommunications();
    for (const QList<CZV_RadialBaseSection*>& list : {InternalSections(), RingSections()}) {
        for (CZV_RadialBaseSection* child : list)
            child->LinkSubtreeToPlot();
    }
}

// --- Binding ---------------------------------------------------------------------------------------

void CZV_RadialBaseSection::BindDefinitionPoint(const CZV_ParameterDefinitionPoint* point)
{
    if (!point)
        return;
    const struct
    {
        qint32 key;
        CZV_Value* value;
    } values[] = {{kRadialCDPParamValueKey, point->GetParam()},
                  {kRadialCDPSDValueKey, point->GetSD()},
                  {kRadialCDPStateValueKey, point->GetState()}};
    for (const auto& entry : values)
        SetDoubleProperty(entry.key, entry.value ? entry.value->GetCurrentValue() : 0.0, kNotifyWhenKeyNotifies);
}

// --- Layout ------------------------------------------------------------------------------------------

void CZV_RadialBaseSection::Layout(double startPercent, double startRadius)
{
    IRadialPlot* plot = GetPlot();
    if (!plot)
        return;
    double b = startRadius;
    int siblings = 1;
    double parentAngle = 100.0;
    if (CZV_RadialBaseSection* parent = GetParentSection()) {
        b += GetDoubleProperty(kRadialSegmentGapKey);
        SetDoubleProperty(kRadialStartRadiusKey, b, kNotifyWhenKeyNotifies);
        const CZV_RadialAllSections* ring = parent->GetRingChildren();
        siblings = ring ? ring->GetChildCount() : 1;
        parentAngle = parent->AnglePercent();
    }
    SetDoubleProperty(kRadialStartPcntKey, startPercent, kNotifyWhenKeyNotifies);
    const CZV_RadialRootSection* root = plot->GetRootSection();
    const double total = root ? root->NumEvents() : 0.0;
    const double w = zv::radial::SegmentAngle(plot->IsProportionalMode(), NumEvents(), total, parentAngle, siblings);
    SetDoubleProperty(kRadialAnglePcntKey, w, kNotifyWhenKeyNotifies);
    LayoutRingChildren(plot, startPercent, RadiusSize() + b, w);
}

void CZV_RadialBaseSection::LayoutRingChildren(IRadialPlot* plot, double a, double u, double w)
{
    const QList<CZV_RadialBaseSection*> children = RingSections();
    if (children.isEmpty())
        return;
    const CZV_RadialRootSection* root = plot->GetRootSection();
    const double total = root ? root->NumEvents() : 0.0;
    const bool proportional = plot->IsProportionalMode();
    double x = a;
    for (CZV_RadialBaseSection* child : children) {
        const double step = zv::radial::SegmentAngle(proportional, child->NumEvents(), total, w, int(children.size()));
        child->Layout(x, u);
        x += step;
    }
}

// --- Painting and hit test ---------------------------------------------------------------------------

void CZV_RadialBaseSection::Paint(QPainter* painter)
{
    for (CZV_RadialBaseSection* child : InternalSections())
        child->Paint(painter);
    for (CZV_RadialBaseSection* child : RingSections())
        child->Paint(painter);
}

void CZV_RadialBaseSection::FillOwnBand(QPainter* painter, IRadialPlot* plot) const
{
    // A section whose model object gave it no colour (a statistic) stays unfilled.
    if (!painter || !plot || !plot->IsColorMode() || !HasProperty(kColorKey))
        return;
    const double s = StartPercent();
    const double e = s + AnglePercent();
    const double half = RadiusSize() / 2.0;
    QPolygonF band = plot->MakeBandPolygon(s, e, StartRadius() + half, half, half);
    band.translate(plot->GetPaintCentre());
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(QColor::fromRgba(GetUIntProperty(kColorKey)), Qt::SolidPattern));
    painter->drawPolygon(band, Qt::OddEvenFill);
    painter->restore();
}

void CZV_RadialBaseSection::DrawRingSegment(QPainter* painter, IRadialPlot* plot) const
{
    const QPointF centre = plot->GetPaintCentre();
    const double s = StartPercent();
    const double e = s + AnglePercent();
    const double r0 = StartRadius();
    const double r1 = r0 + RadiusSize();
    FillOwnBand(painter, plot);
    plot->DrawArc(painter, s, e, centre, r0);
    plot->DrawArc(painter, s, e, centre, r1);
    plot->DrawRadialLine(painter, s, centre, r0, r1);
    plot->DrawRadialLine(painter, e, centre, r0, r1);
    plot->DrawRotatedText(painter, (s + e) / 2.0, centre, (r0 + r1) / 2.0, QFont(QStringLiteral("Arial"), 8), Label(),
                          Qt::AlignHCenter | Qt::AlignVCenter);
}

CZV_RadialBaseSection* CZV_RadialBaseSection::FindSectionAt(CZV_RadialBaseSection* section, double percent,
                                                           double radius)
{
    if (!section)
        return nullptr;
    if (zv::radial::SegmentContains(section->StartPercent(), section->AnglePercent(), section->StartRadius(),
                                    section->RadiusSize(), percent, radius))
        return section;
    for (CZV_RadialBaseSection* child : section->RingSections()) {
        if (CZV_RadialBaseSection* hit = FindSectionAt(child, percent, radius))
            return hit;
    }
    return nullptr;
}
