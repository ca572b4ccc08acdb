#pragma once
// The smallest registered object class: the properties and links of CLinkageSystem, creatable
// from its class identifier.

#include "SmartSystem/CLinkageSystem.h"

class CSmartAction : public CLinkageSystem
{
    ZV_CLASS(CSmartAction)

public:
    CSmartAction() = default;
    ~CSmartAction() override = default;
};
