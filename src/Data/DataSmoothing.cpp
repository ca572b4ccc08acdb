#include "Data/DataSmoothing.h"

#include "Data/CData.h"
#include "mathematics/CStatistics.h"

#include <algorithm>
#include <vector>

namespace zv {

bool SmoothDataObject(CData* object, double sd, double numSDs, bool byInterval)
{
    if (!object || !(sd > 0.0) || !(numSDs > 0.0) || !object->HasData())
        return false;
    if (object->GetIntProperty(CData::kNumDimensionsKey) != 1 || object->GetAllocatedDimensions() != 1)
        return false;
    const int resolution = object->GetIntProperty(CData::kXDataResolutionKey);
    if (resolution <= 0)
        return false;
    // The resolution key could have been edited away from the block; never read past it.
    const int count = static_cast<int>(std::min<quint64>(quint64(resolution), object->GetElementCount()));
    std::vector<double> smoothed(static_cast<std::size_t>(count));
    CStatistics::SmoothArray(object->GetValues(), smoothed.data(), count, sd, numSDs, byInterval);
    std::copy(smoothed.cbegin(), smoothed.cend(), object->GetValues());
    object->NotifyDataChanged();
    return true;
}

}  // namespace zv
