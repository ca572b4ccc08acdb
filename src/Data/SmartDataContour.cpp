#include "Data/SmartDataContour.h"

#include "Data/CSmartData.h"
#include "mathematics/CContour.h"

namespace zv {

bool SetContourSource(CContour& contour, CSmartData* data, bool smoothed)
{
    if (!data) {
        contour.SetSource(0, 0, nullptr, smoothed);
        return false;
    }
    const double total =
        data->GetDoubleProperty(smoothed ? CSmartData::kSmoothSumValueOffEdgeKey : CSmartData::kSumValueOffEdgeKey);
    const int levelCount =
        data->GetIntProperty(smoothed ? CSmartData::kSmoothHighScaleOffEdgeKey : CSmartData::kHighScaleOffEdgeKey);
    auto readRows = [data, smoothed](CContourSource& source) {
        const CData* raw = data->GetRawData();
        const int rows = raw->GetIntProperty(CData::kXDataResolutionKey);
        const int cols = raw->GetIntProperty(CData::kYDataResolutionKey);
        double** rowPointers = smoothed ? data->GetSmoothRows() : data->GetRawRows();
        const CData* chosen = smoothed ? data->GetSmoothData() : raw;
        // The rows of a two-dimensional block are consecutive, so the first row starts the grid.
        if (!rowPointers || chosen->GetAllocatedDimensions() != 2 || chosen->GetAllocatedX() != rows
            || chosen->GetAllocatedY() != cols)
            return false;
        source.values = rowPointers[0];
        source.xResolution = rows;
        source.yResolution = cols;
        return true;
    };
    return contour.SetSource(total, levelCount, readRows, smoothed);
}

}  // namespace zv
