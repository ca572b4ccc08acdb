#pragma once
// Requests about the batch that objects of the model send up the tree, so that they need not
// know the batch's widgets: the application answers them.
#include "SmartSystem/CIdentificationSystem.h"

namespace zv::batch {

// "Return" := true while the batch tool bar advances through the batch by itself.  A tree
// without an application answers nothing, which counts as stepping by hand.
inline constexpr qint64 kAutoAdvancingRequest = zv::CommandBaseOf(zv::ClassIdOf("CBatchToolBar")) + 4110;

}  // namespace zv::batch
