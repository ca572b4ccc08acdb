#pragma once
// The probability contours over an Ostrel' map.  This class holds the renderer's registration and
// its option page: six of the contour keys that the model's contour layers share
// (Renderers/ContourLayer.h, registered and described there once for all of them) and its own
// line colour.  GUI thread only.

#include "Graphics/Graphs/CPlot.h"
#include "StateModel/Renderers/ContourLayer.h"

class CZV_PlotTSNEContours : public CPlot, public zv::contours::ContourKeyNames
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotTSNEContours)

public:
    static constexpr qint32 kContourColorKey = zv::KeyIdOf("TSNEContourColor");

    CZV_PlotTSNEContours();
    CZV_PlotTSNEContours(const QString& name, const QString& description);
    ~CZV_PlotTSNEContours() override;

    QString GetSourceFileName() override;

private:
    void InitTSNEContourProperties();
};
