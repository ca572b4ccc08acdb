#include "SmartSystem/ApplicationExiting.h"

namespace {
bool s_applicationExiting = false;
}

namespace zv {

bool IsApplicationExiting() { return s_applicationExiting; }

void SetApplicationExiting(bool exiting) { s_applicationExiting = exiting; }

}  // namespace zv
