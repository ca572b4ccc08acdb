#pragma once
// The contour of a raw and smoothed data pair: the pair's grid and statistics keys handed to the
// contour kernel (mathematics/CContour.h), which knows no data object.

class CContour;
class CSmartData;

namespace zv {
// Takes the grid from the data pair: the smoothed data (smoothed first when needed) and the
// statistics keys whose names begin with Smooth when smoothed is set, else the raw data and the
// plain keys.  The total is the off-edge sum key, the level count the off-edge high-scale key;
// true when the total is above 0 and the level count is not 0.  The rows are read when the grid
// is prepared, and refused (no values) when the chosen data do not hold the raw data's
// XDataResolution x YDataResolution block; the pair is not owned.  A null pair gives a contour
// without source (false).
bool SetContourSource(CContour& contour, CSmartData* data, bool smoothed);
}  // namespace zv
