#pragma once
// The process-wide flag that the application is closing down.  The application sets it when it
// starts taking its tree down; objects that would otherwise react to the removal of their
// neighbours (rebuilding lookups, sending change messages) check it and stay quiet, since the
// whole tree is going.  GUI thread only.

namespace zv {

bool IsApplicationExiting();
void SetApplicationExiting(bool exiting);

}  // namespace zv
