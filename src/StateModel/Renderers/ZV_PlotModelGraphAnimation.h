#pragma once
// The animation layer of the model graph: an animated plot (painted over the cached image on
// every frame) with its enable switch, the pen of the cell type's animation and the relative dot
// size of region and gate animations.  The layer keeps its options for the animation's drawing,
// which reads the model graph's animation phase; it draws nothing yet.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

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

    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitAnimationProperties();
};
