#include "SmartSystem/CCommonInterface.h"

CCommonInterface::~CCommonInterface() = default;
