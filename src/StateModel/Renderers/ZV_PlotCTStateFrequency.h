#pragma once
// The state-frequency layer of a cell type's state-frequency graph ("Plot Data"): along the state
// axis, the events the last analysis put at each state (black), their probability-weighted smooth
// form (black), the average per state (red), the state-index fidelity and a uniqueness line, and
// the cell type's active, shown stages as labelled spans with arrow heads.
//
// A pure painter: it reads the cell type's per-state table ("Frequency" and the second and third
// reals of "Probability Weights") and its stages at every paint, into the cached main layer, and
// has no data pass.  A table that is busy or cannot be locked leaves its lines out; each line that
// reads rows holds one lock for its loop.  The option "Edit Stages" opens the stage editor.
// GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

class CZV_PlotCTStateFrequency : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTStateFrequency)

public:
    static constexpr qint32 kPlotEnableFrequencyKey = zv::KeyIdOf("PlotEnableFrequency");
    static constexpr qint32 kFrequencyLineWidthKey = zv::KeyIdOf("FrequencyLineWidth");
    static constexpr qint32 kFrequencyLineStyleKey = zv::KeyIdOf("FrequencyLineStyle");
    static constexpr qint32 kPlotEnableSmoothFrequencyKey = zv::KeyIdOf("PlotEnableSmoothFrequency");
    static constexpr qint32 kSmoothFrequencyLineWidthKey = zv::KeyIdOf("SmoothFrequencyLineWidth");
    static constexpr qint32 kSmoothFrequencyLineStyleKey = zv::KeyIdOf("SmoothFrequencyLineStyle");
    static constexpr qint32 kPlotEnableAverageFrequencyKey = zv::KeyIdOf("PlotEnableAverageFrequency");
    static constexpr qint32 kAverageFrequencyLineWidthKey = zv::KeyIdOf("AverageFrequencyLineWidth");
    static constexpr qint32 kAverageFrequencyLineStyleKey = zv::KeyIdOf("AverageFrequencyLineStyle");
    static constexpr qint32 kPlotEnableFidelityKey = zv::KeyIdOf("PlotEnableFidelity");
    static constexpr qint32 kFidelityLineWidthKey = zv::KeyIdOf("FidelityLineWidth");
    static constexpr qint32 kFidelityLineStyleKey = zv::KeyIdOf("FidelityLineStyle");
    static constexpr qint32 kFidelityScaleFactorKey = zv::KeyIdOf("FidelityScaleFactor");
    static constexpr qint32 kFidelityColorKey = zv::KeyIdOf("FidelityColor");
    static constexpr qint32 kPlotEnableUniquenessKey = zv::KeyIdOf("PlotEnableUniqueness");
    static constexpr qint32 kModelUniquenessKey = zv::KeyIdOf("ModelUniqueness");
    static constexpr qint32 kUniquenessLineWidthKey = zv::KeyIdOf("UniquenessLineWidth");
    static constexpr qint32 kUniquenessLineStyleKey = zv::KeyIdOf("UniquenessLineStyle");
    static constexpr qint32 kUniquenessScaleFactorKey = zv::KeyIdOf("UniquenessScaleFactor");
    static constexpr qint32 kUniquenessColorKey = zv::KeyIdOf("UniquenessColor");
    static constexpr qint32 kPlotEnableZonesKey = zv::KeyIdOf("PlotEnableZones");
    static constexpr qint32 kEditAllZonesKey = zv::KeyIdOf("EditAllZones");

    CZV_PlotCTStateFrequency();
    CZV_PlotCTStateFrequency(const QString& name, const QString& description);
    ~CZV_PlotCTStateFrequency() override;

    void InitPlotProperties();

    void Paint(QPainter* painter) override;
    void PaintFrequency(QPainter* painter);
    void PaintSmoothFrequency(QPainter* painter);
    void PaintAverageFrequency(QPainter* painter);
    void PaintFidelity(QPainter* painter);
    void PaintUniqueness(QPainter* painter);
    void PaintStages(QPainter* painter);

    // The passes and option changes draw nothing of their own.
    void AccumulateEvents() override {}
    void FinishData() override {}
    void OnPropertyChanged(CDataTransfer* /*packet*/) override {}
    void OnActionProperty(qint32 propertyId) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // The value of table row i for a line; rows come from the locked table or none.
    enum class Source { Frequency, Smooth, Average, Fidelity, Uniqueness };
    void PaintStateLine(QPainter* painter, Source source, qint32 widthKey, qint32 styleKey, const QColor& colour);
};
