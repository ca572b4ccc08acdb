#pragma once
// The teaching-animation layer of a two-parameter graph ("Animation"): its registered options
// (the cell-type arrow's source, colours, line width and shape, the region animations' dot size
// and count) and its options page.  It draws nothing yet: the animated drawing comes with the
// teaching animation, which drives it.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

class CZV_PlotGraph2PAnimation : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph2PAnimation)

public:
    static constexpr qint32 kEnableKey = zv::KeyIdOf("EnablePlot2PAnimation");
    static constexpr qint32 kDataSourceKey = zv::KeyIdOf("AnimationPlot2PDataSource");
    static constexpr qint32 kColorKey = zv::KeyIdOf("AnimationPlot2PColor");
    static constexpr qint32 kPerimeterColorKey = zv::KeyIdOf("AnimationPlot2PPerimeterColor");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("AnimationPlot2PLineWidth");
    static constexpr qint32 kHeadHeightKey = zv::KeyIdOf("AnimationPlot2PHeadHeight");
    static constexpr qint32 kShaftHeightKey = zv::KeyIdOf("AnimationPlot2PShaftHeight");
    static constexpr qint32 kHeadProportionKey = zv::KeyIdOf("AnimationPlot2PHeadProportion");
    static constexpr qint32 kAngleIndentKey = zv::KeyIdOf("AnimationPlot2PAngleIndent");
    static constexpr qint32 kDotSizeKey = zv::KeyIdOf("AnimationPlot2PDotSize");
    static constexpr qint32 kMaxDotsKey = zv::KeyIdOf("AnimationPlot2PAnimationMaxDots");
    static constexpr qint32 kRestrictToCellTypeKey = zv::KeyIdOf("RestrictToCellType");

    CZV_PlotGraph2PAnimation();
    CZV_PlotGraph2PAnimation(const QString& name, const QString& description);
    ~CZV_PlotGraph2PAnimation() override;

    QString GetSourceFileName() override;

private:
    void InitAnimationProperties();
};
