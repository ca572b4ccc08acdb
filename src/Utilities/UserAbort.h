#pragma once
// The process-wide user-abort flag.
//
// Escape, the Cancel button of the continue dialog and the end of the session set it; long
// computations, on the GUI thread and on worker threads, poll it between steps and stop when it
// is set.  The flag is atomic so that a worker thread always sees the GUI thread's write.

// Logs "User aborted processing" (Comprehensive), then sets the flag.
void SetUserAbort();
// Logs "Resetting user abort flags" (Comprehensive), then clears the flag.
void ResetUserAbort();
// The flag; reading it has no side effect.
bool IsUserAbortSet();
