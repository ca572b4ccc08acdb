#pragma once
// The teaching-animation layer of the one-parameter graph: its class and its four options (enable,
// colour, line width in points, source of the positions).  The option set creates it as the plot
// "Animation" and switches it off at every rebuild of the plot set; it draws nothing yet.

#include "StateModel/Renderers/ZV_ParamPlot.h"

class CZV_PlotGraph1PAnimation : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph1PAnimation)

public:
    static constexpr qint32 kEnableKey = zv::KeyIdOf("EnablePlot1PAnimation");
    static constexpr qint32 kColorKey1P = zv::KeyIdOf("AnimationPlot1PColor");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("AnimationPlot1PLineWidth");
    static constexpr qint32 kDataSourceKey = zv::KeyIdOf("AnimationPlot1PDataSource");

    CZV_PlotGraph1PAnimation();
    CZV_PlotGraph1PAnimation(const QString& name, const QString& description);
    ~CZV_PlotGraph1PAnimation() override;

    QString GetSourceFileName() override;

private:
    void InitProperties();
};
