#pragma once
// Colour utilities of the colour palette that the density images need: the six-segment colour
// scale, the interpolation of two 32-bit colours and the bilinear sampling and resampling of an
// image.  They hold no state; the palette object forwards its own utilities of the same names to
// these.
//
// Colour values are 32-bit ARGB numbers (alpha in bits 24 to 31, red 16 to 23, green 8 to 15,
// blue 0 to 7), as QRgb.

#include <QtCore/QPointF>
#include <QtGui/QColor>
#include <QtGui/QRgb>

class QImage;

namespace zv {

// The colour scale dark blue (black with full), blue, cyan, green, yellow, red, light red (white
// with full) over t in [0, 1); t is clamped into that range.  Always opaque.
QColor RainbowColor(double t, bool full);

// Each of the four 8-bit channels of a and b, alpha included, mixed as a + (b - a) * t and
// truncated toward zero; t <= 0 (or not a number) gives a and t >= 1 gives b unchanged.
QRgb InterpolateColor(QRgb a, QRgb b, double t);

// The colour of the image at the fractional pixel position (x, y): the pixels at the truncated
// position and one further in each direction, all clamped into the image, blended first along x
// and then along y.  A pixel value of 0 (transparent black) counts as empty and never dilutes its
// partner, and two equal colours are taken as they are.  0 for an empty image.
QRgb SampleImageBilinear(const QImage& image, double x, double y);

// Fills every pixel (i, j) of the destination with the source sampled at (i sx, j sy), where
// sx = (source width - 1) / (destination width - 1) and likewise sy, and returns (sx, sy).  A
// destination narrower or lower than two pixels samples the source's first column or row there
// (scale 0); an empty destination is left alone.  The result is the per-pixel sampling's, computed
// row by row: the sampling positions of each axis are taken once, each source row some destination
// row reads is blended along x once, and each destination row blends two of those rows.  The rows
// are blended by the widest vector kernel the processor runs.
QPointF ResampleImageBilinear(const QImage& source, QImage& destination);

// The kernels that blend the rows of the resampling; every one gives the same pixels.  Scalar runs
// everywhere, the others where ResampleKernelAvailable says so.
enum class ResampleKernel { Scalar, Sse2, Avx2 };

bool ResampleKernelAvailable(ResampleKernel kernel);

// The resampling above with the kernel given; an unavailable one falls back to Scalar.
QPointF ResampleImageBilinear(const QImage& source, QImage& destination, ResampleKernel kernel);

}  // namespace zv
