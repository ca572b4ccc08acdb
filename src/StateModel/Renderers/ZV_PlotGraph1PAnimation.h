#pragma once
// The teaching-animation layer of the one-parameter graph: its four options (enable, colour, line
// width in points, source of the positions), the teaching animation's counts per intensity
// channel, drawn as a curve, and the cell type's state window: two vertical lines at the
// measurement's mean at the states under the "Low SI" and "High SI" markers.  The option set
// creates it as the plot "Animation".  The counts are valid from InitCounts to ClearCounts only;
// the window lines are not drawn during an automatic analysis (the counts still are).  The
// per-state table is read under its lock, once per paint.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtCore/QList>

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

    // Fixes the graph's Y axis at 0 .. 10 and sizes the counts to the profile's MaxParamResolution,
    // all 0; nothing without a cell type and a profile.  The largest count is kept.
    void InitCounts();
    // One count in the channel, clamped into the channels; without counts the largest becomes 0.
    void AddCount(int channel);
    // Empties the counts and gives the Y axis its automatic scaling back.
    void ClearCounts();
    bool HasCounts() const { return m_valid; }
    const QList<qint32>& GetCounts() const { return m_counts; }
    qint32 GetLargestCount() const { return m_largest; }
    // The two window means in transformed units; false when no window is drawn.
    bool WindowMeans(double& low, double& high) const;

    void Paint(QPainter* painter) override;
    void AccumulateEvents() override {}
    void FinishData() override {}
    void OnPropertyChanged(CDataTransfer* packet) override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitProperties();
    CSmartObject* YAxisArea() const;

    bool m_valid = false;
    QList<qint32> m_counts;
    qint32 m_largest = 0;
};
