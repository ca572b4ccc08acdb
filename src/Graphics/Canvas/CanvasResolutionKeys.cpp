#include "Graphics/Canvas/CanvasResolutionKeys.h"

#include "SmartSystem/CPropertyManager.h"

ZV_REGISTER_PROPERTY_KEY(zv::canvas::kCanvasXScreenDPIKey, "CanvasXScreenDPI", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(zv::canvas::kCanvasYScreenDPIKey, "CanvasYScreenDPI", PropertyType::Integer, 0);
