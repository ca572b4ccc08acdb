#pragma once
// The Halvex subsets of a two-parameter dot plot ("Halvexs", right after "Dots"): a statistic of
// a Halvex graph of the same cell type that carries an alias names the events of its stage in
// that combination; the chosen ones are drawn as coloured dots over the ordinary dots.
//
// The subsets are collected from the Halvex hosts on the cell type's canvas through the object
// tree (host, its "HalvexGraph", "Halvex All Zones"), each with the host's column of the packet's
// "ClusterIDs" group, and offered in the check-box list "Halvex Stats", whose checks survive while
// their subsets do.  With two or more stages the first (whole-axis) stage is never offered.  The
// dots are stamped into one image with a single circle mask, so the paint costs the pixels of the
// chosen events, not a painter call each.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtCore/QList>

class CQlxCBChoiceDlg;

class CZV_PlotGraph2PHalvex : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph2PHalvex)

public:
    static constexpr qint32 kPlotEnableHalvexsKey = zv::KeyIdOf("PlotEnableHalvexs");
    static constexpr qint32 kPlotSelectHalvexStatsKey = zv::KeyIdOf("PlotSelectHalvexStats");
    static constexpr qint32 kPlotHalvexOverideColorKey = zv::KeyIdOf("PlotHalvexOverideColor");
    static constexpr qint32 kPlotHalvexColorKey = zv::KeyIdOf("PlotHalvexColor");
    static constexpr qint32 kPlotHalvexDotSizeKey = zv::KeyIdOf("PlotHalvexDotSize");

    struct Subset
    {
        QString name;
        qint32 column = -1;  // in the packet's "ClusterIDs"
        quint64 key = 0;
        quint32 colour = 0;
    };

    CZV_PlotGraph2PHalvex();
    CZV_PlotGraph2PHalvex(const QString& name, const QString& description);
    ~CZV_PlotGraph2PHalvex() override;

    CQlxCBChoiceDlg* GetSubsetChoices() const;
    void CollectNamedSubsets();
    void UpdateSubsetChoices();
    const QList<Subset>& GetSubsets() const { return m_subsets; }
    bool IsDrawable() const { return m_drawable; }
    // The dot's diameter in drawing units: the dots plot's PlotDotSize x PlotHalvexDotSize x 1000/72.
    double DotDiameter() const;

    void Paint(QPainter* painter) override;
    void PrepareData() override;
    void FinishData() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnActionProperty(qint32 propertyId) override;
    void PrepareForEdit() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    QString GetDescription() override;

private:
    void Init();
    void RunPasses();

    QList<Subset> m_subsets;
    bool m_drawable = false;
};
