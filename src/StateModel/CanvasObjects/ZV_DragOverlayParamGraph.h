#pragma once
// The host of a cell type's progression (overlay) plot, "Overlay Graph": all its profiles at once,
// with the cell type's share of the events in the right title.  Binding, tools and title are
// CZV_DragGraphFrame's; the graph is a CZV_OverlayParamGraph made by class name.  A Shift-click
// host is 9 x 6 inches unless the "Graphics"/"Overlays" preferences say otherwise.
//
// After an analysis (the model's notification 4103) a host of an enabled cell type writes the
// cell type's CellTypePercent into its right title with the option set's
// OverlayZonePercentDecimals decimals and "%"; a disabled cell type's title is left as it is.  A
// host created with a creation tool on a cell type with more than one visible stage switches its
// graph to stage labelling (no x grid, stage boundaries shown).

#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"

class CZV_DragOverlayParamGraph : public CZV_DragGraphFrame
{
    Q_OBJECT
    ZV_CLASS(CZV_DragOverlayParamGraph)

public:
    static constexpr qint32 kAnalysisFinished = 4103;
    // Keys of the overlay option set, which the overlay graph registers.
    static constexpr qint32 kOverlayZonePercentDecimalsKey = zv::KeyIdOf("OverlayZonePercentDecimals");
    static constexpr qint32 kOverlayShowZoneBoundariesKey = zv::KeyIdOf("OverlayShowZoneBoundaries");
    static constexpr qint32 kOverlayLabelingTypeKey = zv::KeyIdOf("OverlayLabelingType");
    static constexpr qint32 kStageLabeling = 1;

    CZV_DragOverlayParamGraph();
    CZV_DragOverlayParamGraph(const QString& name, const QString& description);

    // "12.3%" for 12.345 and one decimal.
    static QString PercentTitle(double percent, int decimals);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void RefreshContents() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragOverlayParamGraph"); }
    QString GetDescription() override;

protected:
    void AfterToolsAdded(CGraphWidget* graph) override;
};
