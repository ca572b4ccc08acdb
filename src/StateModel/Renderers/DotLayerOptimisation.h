#pragma once
// The optimisation mode of the dot layers (the expression-profile graph's and the two-parameter
// graph's): while the model is optimised the dots are few and small.  Entering keeps six options
// of the layer and sets them silently: the dot size given, no automatic size, sampled dots, 5000
// of them, no unclassified events and no other cell types; leaving gives the kept values back,
// silently.  The two layers name the six options by keys of their own.

#include <QtCore/QtGlobal>

class CPropertyManager;

namespace zv::dots {

struct DotOptionKeys
{
    qint32 dotSize;
    qint32 autoDotSize;
    qint32 showAllDots;
    qint32 desiredDotNumber;
    qint32 showWaste;
    qint32 showOtherCellTypes;
};

// The kept values; before the first entry the options' defaults.
struct SavedDotOptions
{
    double dotSize = 1;
    bool autoDotSize = true;
    bool showAllDots = false;
    qint32 desiredDotNumber = 10000;
    bool showWaste = true;
    qint32 showOtherCellTypes = 0;
};

SavedDotOptions EnterDotOptimisation(CPropertyManager& layer, const DotOptionKeys& keys, double dotSize);
void LeaveDotOptimisation(CPropertyManager& layer, const DotOptionKeys& keys, const SavedDotOptions& saved);

}  // namespace zv::dots
