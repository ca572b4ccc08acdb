#pragma once
// The application the whole-road benchmarks run in: built once by the program's main.

#include "App/ZorvaneAppTestSupport.h"

namespace zvroad {

void SetApplication(zv::test::ZorvaneAppRun* run);
// Null before main has built it.
zv::test::ZorvaneAppRun* Application();

}  // namespace zvroad
