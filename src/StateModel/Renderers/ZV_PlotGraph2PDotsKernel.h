#pragma once
// The arithmetic of the two-parameter event dots: the automatic dot diameter, and stamping round
// dots into a layer image with an occupancy grid (which events are kept when a population is
// thinned is the shared event pass's, DotSampling.h).  Plain functions and data, free of widgets and objects.

#include <QtCore/QtGlobal>
#include <QtGui/QImage>

#include <vector>

namespace zv::dots2p {

// The dot diameter in drawing units for a data area of w x h pixels: sqrt(round(w) x round(h) x
// 0.01), 0 when the product is not positive.
double AutoDotDiameter(double w, double h);

// Pixel offsets of a round dot of the diameter in pixels, centred on a pixel: every pixel whose
// centre lies within the radius; a single pixel for diameters up to 1.
std::vector<QPoint> DotMask(double diameterPixels);

// The layer image of the dots and the occupancy grid of the data area, reused between paints.
class DotLayer
{
public:
    // Sizes (and clears) the image and the grid for w x h pixels; memory is kept when it fits.
    void Reset(int w, int h, double diameterPixels);
    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // A dot of the population at the pixel: drawn (stamped, its pixel marked) when the pixel lies
    // in the data area and was not last marked by the same population.  Transparent colours leave
    // the image as it is; translucent ones are blended over it.
    bool Inside(int px, int py) const { return px >= 0 && py >= 0 && px < m_w && py < m_h; }
    bool MarkedBy(int px, int py, qint32 id) const { return m_owner[size_t(py) * size_t(m_w) + size_t(px)] == id; }
    void Stamp(int px, int py, qint32 id, QRgb colour);
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
    QRgb* m_bits = nullptr;  // the image's pixels, taken once per reset
    qsizetype m_stride = 0;  // pixels per image line
    std::vector<qint32> m_owner;
    std::vector<QPoint> m_mask;
    int m_w = 0;
    int m_h = 0;
};

}  // namespace zv::dots2p
