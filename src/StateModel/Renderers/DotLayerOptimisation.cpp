// The dot layers' optimisation mode.

#include "StateModel/Renderers/DotLayerOptimisation.h"

#include "SmartSystem/CPropertyManager.h"

namespace zv::dots {

SavedDotOptions EnterDotOptimisation(CPropertyManager& layer, const DotOptionKeys& keys, double dotSize)
{
    SavedDotOptions saved;
    saved.dotSize = layer.GetDoubleProperty(keys.dotSize);
    saved.autoDotSize = layer.GetBoolProperty(keys.autoDotSize);
    saved.showAllDots = layer.GetBoolProperty(keys.showAllDots);
    saved.desiredDotNumber = layer.GetIntProperty(keys.desiredDotNumber);
    saved.showWaste = layer.GetBoolProperty(keys.showWaste);
    saved.showOtherCellTypes = layer.GetIntProperty(keys.showOtherCellTypes);
    const quint32 silent = CPropertyManager::kSilent;
    layer.SetDoubleProperty(keys.dotSize, dotSize, silent);
    layer.SetBoolProperty(keys.autoDotSize, false, silent);
    layer.SetBoolProperty(keys.showAllDots, false, silent);
    layer.SetIntProperty(keys.desiredDotNumber, 5000, silent);
    layer.SetBoolProperty(keys.showWaste, false, silent);
    layer.SetIntProperty(keys.showOtherCellTypes, 0, silent);
    return saved;
}

void LeaveDotOptimisation(CPropertyManager& layer, const DotOptionKeys& keys, const SavedDotOptions& saved)
{
    const quint32 silent = CPropertyManager::kSilent;
    layer.SetDoubleProperty(keys.dotSize, saved.dotSize, silent);
    layer.SetBoolProperty(keys.autoDotSize, saved.autoDotSize, silent);
    layer.SetBoolProperty(keys.showAllDots, saved.showAllDots, silent);
    layer.SetIntProperty(keys.desiredDotNumber, saved.desiredDotNumber, silent);
    layer.SetBoolProperty(keys.showWaste, saved.showWaste, silent);
    layer.SetIntProperty(keys.showOtherCellTypes, saved.showOtherCellTypes, silent);
}

}  // namespace zv::dots
