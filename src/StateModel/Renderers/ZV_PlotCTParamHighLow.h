#pragma once
// The high-low ("Hi-Lo") layer of an expression-profile graph: for every state the low and the
// high percentile intensity of the cell type's events (items 0 and 1 of the profile's
// "Double-based State Data"), drawn either as two lines across the state axis or as one filled
// area between the two curves per shown stage, in the stage's colour.  It is drawn in the
// per-frame overlay layer, so its option changes cost a repaint and no data pass.  GUI thread
// only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>

class CZV_PlotCTParamHighLow : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParamHighLow)

public:
    static constexpr qint32 kEnableHighLowKey = zv::KeyIdOf("PlotEnableHighLow");
    static constexpr qint32 kDrawingModeKey = zv::KeyIdOf("HighLowDrawingMode");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("HighLowLineWidth");
    static constexpr qint32 kLineStyleKey = zv::KeyIdOf("HighLowLineStyle");
    static constexpr qint32 kColorKey = zv::KeyIdOf("HighLowColor");
    static constexpr qint32 kFillStyleKey = zv::KeyIdOf("HighLowFillStyle");
    static constexpr qint32 kTransparencyKey = zv::KeyIdOf("HighLowTransparency");
    enum DrawingMode : qint32 { kBranchLines = 0, kShading = 1 };

    CZV_PlotCTParamHighLow();
    CZV_PlotCTParamHighLow(const QString& name, const QString& description);
    ~CZV_PlotCTParamHighLow() override;

    // The fill alpha of a transparency in percent: trunc((100 - t) x 255 / 100).
    static int FillAlpha(double transparency);
    // The polygon of a stage from start to end (state values) over the rows' low and high
    // positions; empty when the stage covers no whole state row.  map gives the drawing x of a
    // position counted in state rows; row k = rows reads the last row.
    template <class Map, class Low, class High>
    static QPolygonF StagePolygon(double start, double end, double states, double dynamicRange, Map map, Low low,
                                  High high);

    void PaintDynamicOverlay(QPainter* painter) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void Init();
};

template <class Map, class Low, class High>
QPolygonF CZV_PlotCTParamHighLow::StagePolygon(double start, double end, double states, double dynamicRange, Map map,
                                               Low low, High high)
{
    QPolygonF polygon;
    if (!(dynamicRange > 0))
        return polygon;
    const double e = std::min(std::max(start * states / dynamicRange, 0.0), states);
    const double last = std::min(std::max(end * states / dynamicRange, 0.0), states);
    const int i = int(std::ceil(e));
    const int j = int(std::floor(last));
    if (!(i < j))
        return polygon;
    polygon << QPointF(map(e), high(i));
    for (int k = i; k <= j; ++k)
        polygon << QPointF(map(k), high(k));
    polygon << QPointF(map(last), high(j)) << QPointF(map(last), low(j));
    for (int k = j; k >= i; --k)
        polygon << QPointF(map(k), low(k));
    polygon << QPointF(map(e), low(i));
    return polygon;
}
