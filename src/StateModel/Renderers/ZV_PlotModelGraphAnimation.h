#pragma once
// The animation layer of the model graph, painted over the cached image on every frame: the
// events of the cell type's running animation groups as blinking dots at their state index and
// chi value (the first 1000 members of each group in row order, coloured on the graph's phase
// 4097, black otherwise), and two vertical lines at the "Low SI" and "High SI" marker values,
// drawn whatever the values, at value x StateDynamicRange / 100 on the state axis.  A group's
// "Animate CellType ID" 0 shows unclassified events; without that entry the cell type's own.
// Nothing is drawn during an automatic analysis.  Each group's members and dots are kept from
// frame to frame (AnimationDots) until the group, the data read, the axes or the painter change,
// or the graph's data are refreshed; a frame of a running animation only draws them in the
// phase's colours.  GUI thread only.

#include "StateModel/Renderers/AnimationDots.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <vector>

class CDataTransfer;

class CZV_PlotModelGraphAnimation : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotModelGraphAnimation)

public:
    static constexpr qint32 kEnableAnimationKey = zv::KeyIdOf("EnableModelGraphAnimation");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("AnimationModelGraphLineWidth");
    static constexpr qint32 kLineStyleKey = zv::KeyIdOf("AnimationModelGraphLineStyle");
    static constexpr qint32 kColorKey = zv::KeyIdOf("AnimationModelGraphColor");
    static constexpr qint32 kDotSizeKey = zv::KeyIdOf("AnimationModelGraphDotSize");

    CZV_PlotModelGraphAnimation();
    CZV_PlotModelGraphAnimation(const QString& name, const QString& description);
    ~CZV_PlotModelGraphAnimation() override;

    static constexpr qint32 kMaxDots = 1000;
    static constexpr qint32 kStopped = 4096;
    static constexpr qint32 kOn = 4097;

    void Paint(QPainter* painter) override;
    // The groups' dots, in the order given (null groups skipped); returns how many were drawn.
    int PaintAnimationGroups(QPainter* painter, const std::vector<const CDataTransfer*>& groups, bool coloured);
    int PaintAnimationGroup(QPainter* painter, const CDataTransfer& group, bool coloured)
    {
        return PaintAnimationGroups(painter, {&group}, coloured);
    }
    // The two marker lines; returns their X positions in canvas units (empty when none drawn).
    QList<double> PaintMarkerLines(QPainter* painter);
    // The rows the last group drew, in order.
    const std::vector<qint32>& GetLastMembers() const;
    // The groups' members and dots kept: stamped again so far, and forgotten.
    qint64 GetGroupRestamps() const { return m_dots.GetRestamps(); }
    void ForgetGroupDots() { m_dots.Invalidate(); }
    void PrepareData() override;
    void AccumulateEvents() override {}
    void FinishData() override {}
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitAnimationProperties();

    zv::animationlayers::AnimationDots m_dots;
    qint32 m_lastSlot = -1;  // the slot of the last group drawn; -1 for none
};
