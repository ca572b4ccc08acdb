#pragma once
// The animation layer of the model graph, painted over the cached image on every frame: the
// events of the cell type's running animation groups as blinking dots at their state index and
// chi value (the first 1000 members of each group in row order, coloured on the graph's phase
// 4097, black otherwise), and two vertical lines at the "Low SI" and "High SI" marker values,
// drawn whatever the values, at value x StateDynamicRange / 100 on the state axis.  A group's
// "Animate CellType ID" 0 shows unclassified events; without that entry the cell type's own.
// Nothing is drawn during an automatic analysis.  GUI thread only.

#include "StateModel/Renderers/AnimationGroupLayer.h"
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
    // The group's dots; returns how many were drawn.
    int PaintAnimationGroup(QPainter* painter, const CDataTransfer& group, bool coloured);
    // The two marker lines; returns their X positions in canvas units (empty when none drawn).
    QList<double> PaintMarkerLines(QPainter* painter);
    // The rows the last group drew, in order.
    const std::vector<qint32>& GetLastMembers() const { return m_members; }
    void AccumulateEvents() override {}
    void FinishData() override {}
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitAnimationProperties();

    std::vector<qint32> m_members;
    zv::animationlayers::DotStamp m_stamp;
};
