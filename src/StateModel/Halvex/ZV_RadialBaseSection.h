#pragma once
// One segment of a ring of the radial plot and the base of every kind of section: its start
// angle and angle (percent of the turn), its start radius and radius size (drawing units), its
// event count and label.  Two child lists hold the sections below it: "Ring Children", the next
// ring outward side by side from the section's start angle, and "Internal Children", drawn inside
// the section's own ring.
//
// A section finds its plot (IRadialPlot) when its communications are created, by the plot's class
// request, which climbs the owner chain to the plot; without that link it neither lays itself out
// nor draws anything of its own, and still asks its children to paint.
//
// Layout (a, b): the section starts at a; a section with a parent section adds its gap to b and
// starts there; its angle is its share of the root's events (proportional mode) or its parent's
// angle over the parent's ring children (equal mode); its ring children follow from a, each at
// its outer edge.  Internal children are laid out by the kinds that have them.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_ParameterDefinitionPoint;
class CZV_RadialAllSections;
class IRadialPlot;
class QPainter;

class CZV_RadialBaseSection : public CSmartObject
{
    ZV_CLASS(CZV_RadialBaseSection)
    Q_DECLARE_TR_FUNCTIONS(CZV_RadialBaseSection)

public:
    static constexpr qint32 kRadialNumEventsKey = zv::KeyIdOf("RadialNumEvents");
    static constexpr qint32 kRadialLabelKey = zv::KeyIdOf("RadialLabel");
    static constexpr qint32 kRadialStartPcntKey = zv::KeyIdOf("RadialStartPcnt");
    static constexpr qint32 kRadialAnglePcntKey = zv::KeyIdOf("RadialAnglePcnt");
    static constexpr qint32 kRadialStartRadiusKey = zv::KeyIdOf("RadialStartRadius");
    static constexpr qint32 kRadialRadiusKey = zv::KeyIdOf("RadialRadius");
    static constexpr qint32 kRadialSegmentGapKey = zv::KeyIdOf("RadialSegmentGap");
    static constexpr qint32 kRadialSegmentSpaceKey = zv::KeyIdOf("RadialSegmentSpace");
    // The point values a profile's point sections carry (registered with CZV_RadialCDP).
    static constexpr qint32 kRadialCDPParamValueKey = zv::KeyIdOf("RadialCDPParamValue");
    static constexpr qint32 kRadialCDPSDValueKey = zv::KeyIdOf("RadialCDPSDValue");
    static constexpr qint32 kRadialCDPStateValueKey = zv::KeyIdOf("RadialCDPStateValue");

    // The plot's request: its class command base; it answers with its address under "Radial Plot".
    static constexpr qint64 kPlotRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_DragRadialPlot"));

    static QString RingChildrenName() { return QStringLiteral("Ring Children"); }
    static QString InternalChildrenName() { return QStringLiteral("Internal Children"); }

    CZV_RadialBaseSection();
    explicit CZV_RadialBaseSection(const QString& name);

    // Draws the section (nothing for a plain one), then its internal children and its ring
    // children, each in list order.
    virtual void Paint(QPainter* painter);
    // A new ring child (CreateChild) with the event count, named ChildBaseName + (ring children
    // + 1) and appended to "Ring Children"; null, making nothing, without that list.
    virtual CZV_RadialBaseSection* AddRingChild(qint32 events);
    // A new internal child (CreateInternalChild) appended to "Internal Children"; null without it.
    virtual CZV_RadialBaseSection* AddInternalChild();
    virtual void Layout(double startPercent, double startRadius);
    // A new internal child of this kind, not yet added: a plain section here.
    virtual CZV_RadialBaseSection* CreateInternalChild();

    CZV_RadialAllSections* GetRingChildren() const;
    CZV_RadialAllSections* GetInternalChildren() const;
    // The sections of either list, in order.
    QList<CZV_RadialBaseSection*> RingSections() const;
    QList<CZV_RadialBaseSection*> InternalSections() const;
    // The radial section that owns the list holding this one; null for the root.
    CZV_RadialBaseSection* GetParentSection() const;
    // The section itself when (p, d) lies in it, else the first hit among its ring children,
    // depth first; internal children are never searched.  Null when nothing matches.
    static CZV_RadialBaseSection* FindSectionAt(CZV_RadialBaseSection* section, double percent, double radius);

    // The three values of a control definition point: the CurrentValue of its "Param", "SD" and
    // "State"; a value the point lacks leaves its key at 0.
    void BindDefinitionPoint(const CZV_ParameterDefinitionPoint* point);

    IRadialPlot* GetPlot() const;
    // Finds the plot link for this section and every section below it that lacks one (a tree
    // read before its plot joined the page).
    void LinkSubtreeToPlot();

    double StartPercent() const { return GetDoubleProperty(kRadialStartPcntKey); }
    double AnglePercent() const { return GetDoubleProperty(kRadialAnglePcntKey); }
    double StartRadius() const { return GetDoubleProperty(kRadialStartRadiusKey); }
    double RadiusSize() const { return GetDoubleProperty(kRadialRadiusKey); }
    qint32 NumEvents() const { return GetIntProperty(kRadialNumEventsKey); }
    QString Label() const { return GetStringProperty(kRadialLabelKey); }

    CDumbObject* CreateChild() override;
    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_RadialBaseSection"); }

protected:
    // The base of internal child names: ChildBaseName here.
    virtual QString InternalChildBaseName() const;
    // In colour mode, fills the band s .. e, r0 .. r1 with the section's Color (no outline); only
    // a section that was given a Color is filled.
    void FillOwnBand(QPainter* painter, IRadialPlot* plot) const;
    // The drawing of a stage or statistic segment: its two arcs, its two radial edges and its
    // label in the middle of its ring (colour mode fills it first).
    void DrawRingSegment(QPainter* painter, IRadialPlot* plot) const;
    // The ring children's layout from a, each at radius u; the angle w is shared equally in equal
    // mode.
    void LayoutRingChildren(IRadialPlot* plot, double a, double u, double w);

private:
    void SetUpSection();

    IRadialPlot* m_plot = nullptr;
    CPointer m_plotGuard;
};
