#include "SmartSystem/CSmartAction.h"

ZV_REGISTER_CLASS(CSmartAction, CLinkageSystem);
