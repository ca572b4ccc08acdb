#pragma once
// The fitted model line of an expression profile: the profile's model mean at every state, joined
// from the first state to the last (the last segment level at the last state's value), with, on
// request, the control definition points as small circles with cross-hairs, arrowheads on the
// coordinates the fit may move and value labels placed so that they do not overlap.  Its overlay
// layer draws the cell type's stages: a coloured band with each stage's name along the top and
// the stage boundaries.  Everything is read from the cell type and the profile at paint time.
// GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

class CZV_PlotCTParamModel : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParamModel)

public:
    static constexpr qint32 kEnableParameterDefinitionKey = zv::KeyIdOf("PlotEnableParameterDefinition");
    static constexpr qint32 kModelColorKey = zv::KeyIdOf("PlotModelColor");
    static constexpr qint32 kShowCDPsKey = zv::KeyIdOf("PlotModelShowCDPs");
    static constexpr qint32 kEnableZoneDefinitionsKey = zv::KeyIdOf("PlotEnableZoneDefinitions");
    static constexpr qint32 kZoneLabelFontKey = zv::KeyIdOf("PlotZoneLabelFont");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("ParameterDefinitionLineWidth");
    static constexpr qint32 kLineStyleKey = zv::KeyIdOf("ParameterDefinitionLineStyle");
    static constexpr qint32 kShowCDPLabelsKey = zv::KeyIdOf("PlotModelShowCDPlabels");
    // The CDP marker radius in drawing units (1/12 inch).
    static constexpr double kMarkerRadius = 83.33333333333334;

    CZV_PlotCTParamModel();
    CZV_PlotCTParamModel(const QString& name, const QString& description);
    ~CZV_PlotCTParamModel() override;

    // One line of a CDP label: "name:\tvalue" with the value cut (not rounded) to 2 decimals in
    // the 'g' format, then ", " and the estimate text without " Peak" when there is one, and
    // ", Fit" when the value is fitted.
    static QString LabelLine(const QString& name, double value, const QString& estimateText, bool fitted);

    void Paint(QPainter* painter) override;
    void PaintOverlay(QPainter* painter) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitModelProperties();
    void PaintMarkers(QPainter* painter, const CZV_AcquiredTransforms& transforms);
    void PaintStageBand(QPainter* painter);

    CPointer m_palette;
};
