#pragma once
// Two-dimensional density smoothing: events are gathered into a grid, the grid is smoothed with
// a separable, truncated Gaussian kernel (one pass along X, one along Y) and the result painted
// into an image with one pixel per grid cell.  Three modes:
//   0 value: a value accumulated per cell is painted on the rainbow scale; with a mask, cells
//     whose mask count is 0 stay transparent;
//   1 probability: event counts, painted by how much of the total lies in denser cells;
//   2 colour: every cell is painted with the mean colour of its events.
// Set the mode (before SetGridSize for colour mode) and the kernel widths, size the grid, add the
// events, then Smooth once per accumulation and read the image or sample it with GetImageValue.
//
// Grid cell (column c, row r): c runs along X (0 .. x size - 1), r along Y.  Every grid is a
// CArray2D of y size rows and x size columns.

#include "mathematics/CArray2D.h"

#include <QtCore/QList>
#include <QtGui/QImage>
#include <QtGui/QRgb>

#include <memory>
#include <vector>

class CBivariateSmoothing
{
public:
    enum Mode { ValueMode = 0, ProbabilityMode = 1, ColorMode = 2 };

    CBivariateSmoothing() = default;
    virtual ~CBivariateSmoothing();
    CBivariateSmoothing(const CBivariateSmoothing&) = delete;
    CBivariateSmoothing& operator=(const CBivariateSmoothing&) = delete;

    // Sizes the input (and in colour mode the three colour sums) to the grid, all zero; a grid of
    // that shape with nothing added since it was last zeroed is left as it is.  False,
    // with nothing changed, when a size is below 1; false with the grid freed when it cannot be
    // allocated.
    bool SetGridSize(int xSize, int ySize);
    // Adds a positive weight to a cell inside the grid; anything else is ignored.
    void AddToCell(int column, int row, double weight);
    // Colour mode: counts one event in the cell and adds its colour's red, green and blue.
    void AddEventColor(int column, int row, QRgb color);
    // The same for many events at once, in their order: cells[k] the cell of event k as row x
    // x size + column, a negative one left out (and one beyond the grid), with weight weights[k],
    // weight 1 or colour colours[k].
    void AddToCells(const qint32* cells, const double* weights, qint32 count);
    void CountInCells(const qint32* cells, qint32 count);
    void AddEventColors(const qint32* cells, const QRgb* colours, qint32 count);
    // 0 done; 1 the input sums to 0 or less; 2 a standard deviation or cut-off of 0 or less; 3 a
    // grid size below 1 (checked in that order; output and image then stay as they were).  The
    // mask, the counting grid filled beside this one, matters only in value mode.
    int Smooth(const CBivariateSmoothing* mask = nullptr);
    // The image's colour at (x, y) sampled bilinearly, or 2 (a value no painted pixel has)
    // outside the grid or without an image.
    QRgb GetImageValue(double x, double y) const;
    // Frees the input, the output, the image, the histogram and the colour sums.
    void FreeGrid();

    // Settings, set by the caller at any time.
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    double GetXStandardDeviation() const { return m_xStandardDeviation; }
    void SetXStandardDeviation(double sd) { m_xStandardDeviation = sd; }
    double GetXCutOff() const { return m_xCutOff; }
    void SetXCutOff(double cutOff) { m_xCutOff = cutOff; }
    double GetYStandardDeviation() const { return m_yStandardDeviation; }
    void SetYStandardDeviation(double sd) { m_yStandardDeviation = sd; }
    double GetYCutOff() const { return m_yCutOff; }
    void SetYCutOff(double cutOff) { m_yCutOff = cutOff; }
    int GetBins() const { return m_bins; }
    void SetBins(int bins) { m_bins = bins; }
    bool GetSmoothColors() const { return m_smoothColors; }
    void SetSmoothColors(bool smooth) { m_smoothColors = smooth; }
    bool GetSpreadIntoEmptyCells() const { return m_spreadIntoEmptyCells; }
    void SetSpreadIntoEmptyCells(bool spread) { m_spreadIntoEmptyCells = spread; }

    // Results.
    int GetXSize() const { return m_xSize; }
    int GetYSize() const { return m_ySize; }
    const CArray2D<double>& GetInput() const { return m_input; }
    const CArray2D<double>& GetOutput() const { return m_output; }
    // The painted image (32-bit ARGB, pixel (c, r) showing cell (c, r)), null before a Smooth.
    const QImage* GetImage() const { return m_image.get(); }
    const QList<double>& GetHistogram() const { return m_histogram; }
    double GetMaximum() const { return m_maximum; }

    // The sum of every element.
    static double GridSum(const CArray2D<double>& grid);

private:
    void SmoothAlongX();
    void SmoothAlongY();
    void PaintValues(const CBivariateSmoothing* mask);
    void PaintProbabilities();
    void PaintColors();
    void FreeColorSums();
    bool ColorSumsFitGrid() const;

    int m_xSize = 0;
    int m_ySize = 0;
    double m_yStandardDeviation = 3.0;
    double m_yCutOff = 5.0;
    double m_xStandardDeviation = 3.0;
    double m_xCutOff = 5.0;
    CArray2D<double> m_input;
    CArray2D<double> m_output;
    std::unique_ptr<QImage> m_image;
    int m_bins = 255;
    QList<double> m_histogram;
    double m_maximum = 0;
    int m_mode = ValueMode;
    bool m_smoothColors = true;
    bool m_spreadIntoEmptyCells = true;
    CArray2D<double> m_redSum;
    CArray2D<double> m_greenSum;
    CArray2D<double> m_blueSum;
    CArray2D<double> m_smoothedRed;
    CArray2D<double> m_smoothedGreen;
    CArray2D<double> m_smoothedBlue;
    bool m_colorGridsReady = false;
    // The input (and the colour sums, when they fit it) zeroed and nothing added since.
    bool m_inputZero = false;
    // Working grid of the pass along Y, kept between refreshes.
    CArray2D<double> m_passBuffer;
    // Probability mode: the bin of every cell, kept between refreshes.
    std::vector<int> m_binOfCell;
};
