#pragma once
// One measurement's curve on the overlay graph: a translucent band along the states around the
// measurement's centre line (model, observed means or medians, or the high-low values), a second
// band for the branch of a branched profile or the low line of "High Low Branch", a drop shadow,
// and its labels and definition-point markers (ZV_PlotParamGraphOverlayLabels.cpp).
//
// The overlay graph makes one curve per expression profile of its cell type, named after the
// profile, and links it to the profile; the curve is a child of the graph's option set
// CZV_OverlayAllPlots, whose shared options it reads.  All the work is done in the finish pass
// (the tables are read once, under their locks, into plain rows; OverlayCurveKernel.h computes the
// band); painting only maps the stored outlines and draws them.  Any change of one of its options
// re-runs the three passes of the whole graph; a change of its colour is written back into the
// profile's ParameterColor.  GUI thread only.

#include "StateModel/Renderers/OverlayCurveKernel.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <vector>

#include "StateModel/Renderers/OverlayCurveOptions.h"
class CColorPalette;
class CTransformation;

class CZV_PlotParamGraphOverlay : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotParamGraphOverlay)

public:
    static constexpr qint32 kEnableKey = zv::KeyIdOf("PlotOverlayEnable");
    static constexpr qint32 kLineStyleKey = zv::KeyIdOf("PlotOverlayLineStyle");
    static constexpr qint32 kBrushStyleKey = zv::KeyIdOf("PlotOverlayBrushStyle");
    static constexpr qint32 kParameterColorKey = zv::KeyIdOf("PlotOverlayParameterColor");
    static constexpr qint32 kOKToSmoothKey = zv::KeyIdOf("PlotOKToSmooth");
    static constexpr qint32 kWidthFactorKey = zv::KeyIdOf("PlotOverlayWidthFactor");
    static constexpr qint32 kShowDataTypeKey = zv::KeyIdOf("PlotShowDataType");
    static constexpr qint32 kOffsetKey = zv::KeyIdOf("PlotOffset");
    static constexpr qint32 kShowTransitionsKey = zv::KeyIdOf("PlotShowTransitions");
    static constexpr qint32 kShowStatsKey = zv::KeyIdOf("PlotShowStats");
    static constexpr qint32 kCorOffsetKey = zv::KeyIdOf("PlotCorOffset");
    static constexpr qint32 kUseDefault = 5;

    // The eleven keys, in the order of their table.
    static const QList<qint32>& OptionKeys();

    CZV_PlotParamGraphOverlay();
    CZV_PlotParamGraphOverlay(const QString& name, const QString& description);
    ~CZV_PlotParamGraphOverlay() override;

    CZV_OverlayCurveOptions* GetOptions() const;
    // The data type drawn: PlotShowDataType unless it is "Use Default", else the option set's
    // OverlayShowDataType (1 without an option set).
    qint32 ResolvedDataType() const;
    // Whether the profile passes ShowEnabledParametersOnly.
    bool PassesEnabledTest() const;

    // What the last finish pass computed; empty before the first.
    const zv::overlaycurve::BandResult& Bands() const { return m_bands; }
    QColor CurveColor() const { return m_curveColor; }

    // --- Plot passes and layers -----------------------------------------------------------------
    void PrepareData() override;
    void AccumulateEvents() override {}
    void FinishData() override;
    void Paint(QPainter* painter) override;

    // The label and marker layers, drawn by Paint after the bands.
    void PaintWireLabel(QPainter* painter, const CTransformation& x, const CTransformation& y, double startState,
                        const QString& suffix, const std::vector<double>& centre, const std::vector<double>& upper);
    void PaintStageLabels(QPainter* painter, const CTransformation& x, const CTransformation& y, double branchState);
    void PaintDefinitionPoints(QPainter* painter, const CTransformation& x, const CTransformation& y);
    void PaintStageStarts(QPainter* painter, const CTransformation& x, const CTransformation& y);
    // The label text (abbreviation or name) and the fill colour and pen of the labels.
    QString LabelText() const;
    QColor LabelFillColor() const;
    // The outline pen's colour; invalid when no outline is drawn (its colour equals the fill).
    QColor LabelPenColor() const;
    QFont LabelFont() const;
    // The texts of a stage label: the main one (" (Hi)" on the high line of "High Low Branch",
    // " (R)" right of a branch point, else plain) and the second one on the branch or low line
    // (" (B)" or " (Low)"), empty when there is none.
    static QPair<QString, QString> StageLabelTexts(const QString& text, bool highLow, bool branched, bool rightOfBranch);

    // --- Object model -----------------------------------------------------------------------------
    void CreateAllCommunications() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void ConvertFromVersion(quint16 storedVersion) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitPlotProperties();
    // Reads the tables into the kernel's input; false when a precondition fails.
    bool ReadInput(zv::overlaycurve::BandInput& input);
    // Row of this curve in the option set's label tables: its index among the set's children.
    int CurveRow() const;
    void DrawLabel(QPainter* painter, const QString& text, QPointF centre, double width, bool widthTest);

    CPointer m_model;
    CPointer m_palette;
    zv::overlaycurve::BandResult m_bands;
    QColor m_curveColor = Qt::black;
    bool m_handlingChange = false;
};
