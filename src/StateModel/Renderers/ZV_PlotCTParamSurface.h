#pragma once
// The probability surface of an expression profile, the bottom layer of the expression-profile
// graph: a grid of intensity bins (rows) by states (columns), either the smoothed frequency of the
// cell type's events or the probability the fitted model gives each bin at each state.  Each cell
// is painted in the colour of the stage that owns its state, fading out in the sparse outskirts
// and mixed towards the mixing colour in the densest part (SurfaceKernel.h holds the arithmetic).
//
// The grid is computed in the finish pass and kept; painting only colours it, resamples it to the
// canvas's pixels and cuts it to the visible range.  A grid or a canvas of fewer than two cells in
// either direction draws nothing.  The event dots ask it for the inclusion probability of a point.
// GUI thread only.

#include "StateModel/Renderers/SurfaceKernel.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtGui/QImage>

#include <vector>

class CZV_PlotCTParamSurface : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParamSurface)

public:
    static constexpr qint32 kEnableSurfaceKey = zv::KeyIdOf("PlotEnableSurface");
    static constexpr qint32 kSurfaceProbColorKey = zv::KeyIdOf("PlotSurfaceProbColor");
    static constexpr qint32 kSurfaceModeKey = zv::KeyIdOf("PlotSurfaceMode");
    enum SurfaceMode : qint32 { kSmoothedFrequency = 0, kModelProbability = 1 };

    CZV_PlotCTParamSurface();
    CZV_PlotCTParamSurface(const QString& name, const QString& description);
    ~CZV_PlotCTParamSurface() override;

    bool IsReady() const { return m_ready; }
    double GetMaxProbability() const { return m_maxProbability; }
    const zv::surface::CumulativeTable& GetCumulativeTable() const { return m_cumulative; }
    qint32 GetBinCount() const { return m_bins; }
    qint32 GetStateCount() const { return m_states; }
    // The normalised value of bin row j at state i; 0 outside the grid.
    double GridValue(qint32 bin, qint32 state) const;
    // Near 1 in the sparse outskirts of the surface, near 0 at its densest cells; the bin and the
    // state are clamped into the grid.  0 without a grid.
    double GetInclusionProbability(qint32 state, double value) const;
    // The coloured grid of the last paint, StateCount x BinCount, highest bin at the top.
    const QImage& GetSurfaceImage() const { return m_image; }

    // --- Plot passes and layers -------------------------------------------------------------------
    void FinishData() override;
    void Paint(QPainter* painter) override;
    void EnterOptimizationMode() override;
    void LeaveOptimizationMode() override;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitSurfaceProperties();
    // Colours the grid into the image from the stage colours of the cell type's state table.
    bool ColourGrid();

    double m_maxProbability = 0;
    zv::surface::CumulativeTable m_cumulative{};
    QImage m_image;
    // The picture resampled onto the canvas's pixels (premultiplied), kept between paints of one
    // size, and the coloured grid it was resampled from (a paint of the same grid at the same size
    // resamples nothing again).
    QImage m_resampled;
    QImage m_resampledFrom;
    qint32 m_negativeOffset = 0;
    qint32 m_bins = 0;
    qint32 m_states = 0;
    bool m_ready = false;
    std::vector<double> m_grid;  // row-major: bin j, state i at j x states + i
    bool m_savedEnable = false;
};
