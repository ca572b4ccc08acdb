#pragma once
// The Gaussian smoothing of the statistics kernel (CStatistics::SmoothArray) applied to a data
// object.

class CData;

namespace zv {
// Smooths the values of a one-dimensional data matrix in place with CStatistics::SmoothArray and
// notifies the change.  False, with nothing changed, without object or values, for sd or numSDs
// not above 0, or for an object that is not one-dimensional or has no positive XDataResolution.
bool SmoothDataObject(CData* object, double sd, double numSDs, bool byInterval);
}  // namespace zv
