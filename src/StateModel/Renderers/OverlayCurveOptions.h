#pragma once
// What an overlay curve needs of the option set that holds it (the overlay graph's
// CZV_OverlayAllPlots): the keys of the shared options, their values, the smoothing window, the
// label tables it fills while painting, the curve extent it widens while refreshing, and the
// graph whose passes a changed option re-runs.  The option set implements it, so the renderers
// reach their container without including the graph side.

#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QFont>

class CGraphWidget;

class CZV_OverlayCurveOptions
{
public:
    static constexpr qint32 kBackgroundBleedThroughKey = zv::KeyIdOf("BackgroundBleedThrough");
    static constexpr qint32 kEditAllPlotsKey = zv::KeyIdOf("EditAllPlots");
    static constexpr qint32 kAnimationDelayKey = zv::KeyIdOf("OverlayAnimationDelay");
    static constexpr qint32 kAutoZoomKey = zv::KeyIdOf("OverlayAutoZoom");
    static constexpr qint32 kCorrelationFontSizeKey = zv::KeyIdOf("OverlayCorrelationFontSize");
    static constexpr qint32 kCorrelationOffsetKey = zv::KeyIdOf("OverlayCorrelationOffset");
    static constexpr qint32 kCorrelationThresholdKey = zv::KeyIdOf("OverlayCorrelationThreshold");
    static constexpr qint32 kDefaultWidthFactorKey = zv::KeyIdOf("OverlayDefaultWidthFactor");
    static constexpr qint32 kDropShadowColorKey = zv::KeyIdOf("OverlayDropShadowColor");
    static constexpr qint32 kDropShadowKey = zv::KeyIdOf("OverlayDropShadow");
    static constexpr qint32 kFillTransparencyKey = zv::KeyIdOf("OverlayFillTransparency");
    static constexpr qint32 kLabelColorModeKey = zv::KeyIdOf("OverlayLabelColorMode");
    static constexpr qint32 kLabelFontKey = zv::KeyIdOf("OverlayLabelFont");
    static constexpr qint32 kLabelingTypeKey = zv::KeyIdOf("OverlayLabelingType");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("OverlayLineWidth");
    static constexpr qint32 kOneAtATimeKey = zv::KeyIdOf("OverlayOneAtATime");
    static constexpr qint32 kProbabilityThresholdKey = zv::KeyIdOf("OverlayProbabilityThreshold");
    static constexpr qint32 kShowAbbreviationKey = zv::KeyIdOf("OverlayShowAbbreviation");
    static constexpr qint32 kShowAllTransitionsKey = zv::KeyIdOf("OverlayShowAllTransitions");
    static constexpr qint32 kShowCDPsKey = zv::KeyIdOf("OverlayShowCDPs");
    static constexpr qint32 kShowCorrelationFilterKey = zv::KeyIdOf("OverlayShowCorrelationFilter");
    static constexpr qint32 kShowDataTypeKey = zv::KeyIdOf("OverlayShowDataType");
    static constexpr qint32 kShowZoneBoundariesKey = zv::KeyIdOf("OverlayShowZoneBoundaries");
    static constexpr qint32 kShowZonePercentsKey = zv::KeyIdOf("OverlayShowZonePercents");
    static constexpr qint32 kShowZonesKey = zv::KeyIdOf("OverlayShowZones");
    static constexpr qint32 kSmoothDataKey = zv::KeyIdOf("OverlaySmoothData");
    static constexpr qint32 kSmoothLabelKey = zv::KeyIdOf("OverlaySmoothLabel");
    static constexpr qint32 kStatFillStyleKey = zv::KeyIdOf("OverlayStatFillStyle");
    static constexpr qint32 kStatLineWidthKey = zv::KeyIdOf("OverlayStatLineWidth");
    static constexpr qint32 kZonePercentDecimalsKey = zv::KeyIdOf("OverlayZonePercentDecimals");
    static constexpr qint32 kSmoothNumberOfPointsKey = zv::KeyIdOf("PlotSmoothNumberOfPoints");
    static constexpr qint32 kStateAnimationColorKey = zv::KeyIdOf("PlotStateAnimationColor");
    static constexpr qint32 kStateAnimationLineStyleKey = zv::KeyIdOf("PlotStateAnimationLineStyle");
    static constexpr qint32 kStateAnimationLineWidthKey = zv::KeyIdOf("PlotStateAnimationLineWidth");
    static constexpr qint32 kShowEnabledParametersOnlyKey = zv::KeyIdOf("ShowEnabledParametersOnly");
    static constexpr qint32 kShowStateAnimationKey = zv::KeyIdOf("ShowStateAnimation");
    static constexpr qint32 kSmoothMKey = zv::KeyIdOf("SmoothM");

    static constexpr qint32 kWireLabeling = 0;
    static constexpr qint32 kStageLabeling = 1;


    virtual ~CZV_OverlayCurveOptions() = default;

    // The Savitzky-Golay half-window of the curves.
    virtual int GetSmoothingWindow() const = 0;
    // A curve's label centre and band upper edge at (curve row, label slot); skipped outside the
    // tables.
    virtual void WriteLabel(int row, int column, double centre, double edge) = 0;
    // One pair of band edges into the extent of all curves.
    virtual void WidenExtent(double state, double upper, double lower) = 0;
    virtual CGraphWidget* GetGraph() const = 0;
    // The object that holds the option values.
    virtual const CPropertyManager* Values() const = 0;

    qint32 Int(qint32 key) const { return Values()->GetIntProperty(key); }
    bool Bool(qint32 key) const { return Values()->GetBoolProperty(key); }
    double Real(qint32 key) const { return Values()->GetDoubleProperty(key); }
    quint32 UInt(qint32 key) const { return Values()->GetUIntProperty(key); }
    QFont Font(qint32 key) const { return Values()->GetFontProperty(key); }
};
