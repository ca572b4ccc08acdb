#pragma once
// The reference marks of the model graph: a grid of horizontal p-value lines (each where an
// event's chi value is as unlikely as the p-value, for the cell type's classifying measurements,
// on the graph's scaled chi axis) with their labels, the cell type's stages as coloured boxes
// along the top of the data area with their names in the plots' background colour, and the stage
// boundaries.  No data pass: every paint reads the current stages and table.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

class CZV_PlotModelGraphZonesAndPValues : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotModelGraphZonesAndPValues)

public:
    static constexpr qint32 kEnableZoneLabelsKey = zv::KeyIdOf("PlotModelEnableZoneLabels");
    static constexpr qint32 kEnableZoneBoundariesKey = zv::KeyIdOf("PlotModelEnableZoneBoundaries");
    static constexpr qint32 kLabelFontKey = zv::KeyIdOf("PlotModelLabelFont");
    static constexpr qint32 kShowPValuesKey = zv::KeyIdOf("PlotModelShowPValues");
    static constexpr qint32 kStartPValueKey = zv::KeyIdOf("PlotModelStartPValue");
    static constexpr qint32 kPValueFactorKey = zv::KeyIdOf("PlotModelPValueFactor");
    static constexpr qint32 kPValueFontKey = zv::KeyIdOf("PlotModelPValueFont");
    static constexpr qint32 kPValueColorKey = zv::KeyIdOf("PlotModelPValueColor");
    static constexpr qint32 kPValueLineSizeKey = zv::KeyIdOf("PlotModelPValueLineSize");
    static constexpr qint32 kPValueLabelLocationKey = zv::KeyIdOf("PlotModelPValueLabelLocation");

    CZV_PlotModelGraphZonesAndPValues();
    CZV_PlotModelGraphZonesAndPValues(const QString& name, const QString& description);
    ~CZV_PlotModelGraphZonesAndPValues() override;

    // The label text of a p-value: up to 10 significant digits, upper-case exponent (1E-06).
    static QString PValueText(double p);
    // The divisor-free chi scale of the grid: 25 (90 without exclusion) / the table's largest
    // chi, or / 1 before any analysis.
    double ChiScale() const;

    void PaintPValueGrid(QPainter* painter);
    void PaintStageLabels(QPainter* painter);

    // --- Layers ------------------------------------------------------------------------------------
    void Paint(QPainter* painter) override;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitZonesProperties();
};
