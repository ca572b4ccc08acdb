#pragma once
// The animation layer of a cell type's state-frequency graph ("Animation"), painted in every
// frame: while the teaching animation counts, a line through the events counted so far at each
// state; while the cell type's animation runs, two vertical cursors at its "Low SI" and "High SI"
// positions over the whole height.  The counts come only from the teaching animation through
// InitCounts, AddCount and ClearCounts; nothing comes from the event passes.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtCore/QList>

class CZV_PlotCTStateAnimation : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTStateAnimation)

public:
    static constexpr qint32 kShowStateAnimationKey = zv::KeyIdOf("ShowStateAnimation");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("PlotStateAnimationLineWidth");
    static constexpr qint32 kLineStyleKey = zv::KeyIdOf("PlotStateAnimationLineStyle");
    static constexpr qint32 kColorKey = zv::KeyIdOf("PlotStateAnimationColor");

    CZV_PlotCTStateAnimation();
    CZV_PlotCTStateAnimation(const QString& name, const QString& description);
    ~CZV_PlotCTStateAnimation() override;

    // Starts counting: one zero per state of the linked cell type, and the graph's Y axis fixed at
    // 0 .. 10.  Nothing without a cell type.
    void InitCounts();
    // One more event at the state; a state outside the counts (or before InitCounts) is ignored.
    void AddCount(int state);
    // Stops counting and gives the Y axis back its automatic scaling.
    void ClearCounts();
    const QList<qint32>& GetCounts() const { return m_counts; }
    qint32 GetLargestCount() const { return m_largest; }
    bool IsCounting() const { return m_counting; }

    void Paint(QPainter* painter) override;
    void AccumulateEvents() override {}
    void FinishData() override {}
    QString GetDescription() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void Init();
    // The graph's Y axis area; null when the layer is not on a graph.
    CSmartObject* YAxisArea() const;

    QList<qint32> m_counts;
    qint32 m_largest = 0;
    bool m_counting = false;
};
