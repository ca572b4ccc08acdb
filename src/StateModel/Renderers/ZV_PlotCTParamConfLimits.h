#pragma once
// The spread around an expression profile on the expression-profile graph: model SD bars at the
// control definition points (with arrows showing the direction of an inverse or pass-type
// profile), a model or an observed SD envelope along the states around the line values the
// means renderer stores in the profile, the profile's peak tracks as translucent rectangles with
// labels, the low and high limits of the normal range, and the peak search range around each
// definition point.  Envelopes, tracks and limits are the main layer; the bars and the search
// range are the per-frame overlay.  Nothing is kept: everything is read at paint time.  GUI
// thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

class CZV_PlotCTParamConfLimits : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParamConfLimits)

public:
    static constexpr qint32 kEnableConfLimitsKey = zv::KeyIdOf("PlotEnableConfLimits");
    static constexpr qint32 kSpreadModeKey = zv::KeyIdOf("ConfLimitLineSpreadMode");
    static constexpr qint32 kNumberOfSDsKey = zv::KeyIdOf("ConfLimitNumberOfSDs");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("ConfLimitLineWidth");
    static constexpr qint32 kLineStyleKey = zv::KeyIdOf("ConfLimitLineStyle");
    static constexpr qint32 kColorKey = zv::KeyIdOf("ConfLimitColor");
    static constexpr qint32 kShowPeakTracksKey = zv::KeyIdOf("ConfLimitShowPeakTracks");
    static constexpr qint32 kShowLowNormalHighKey = zv::KeyIdOf("ConfLimitShowLowNormalHigh");
    static constexpr qint32 kShowPeakSearchRangeKey = zv::KeyIdOf("ConfLimitShowPeakSearchRange");
    enum SpreadMode : qint32 { kModelSDBars = 0, kModelSDEnvelope = 1, kObservedSDEnvelope = 2, kBarsAndObserved = 3 };

    CZV_PlotCTParamConfLimits();
    CZV_PlotCTParamConfLimits(const QString& name, const QString& description);
    ~CZV_PlotCTParamConfLimits() override;

    void Paint(QPainter* painter) override;
    void PaintDynamicOverlay(QPainter* painter) override;
    void PaintModelSDBars(QPainter* painter);
    void PaintPeakSearchRange(QPainter* painter);
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitConfLimitsProperties();
};
