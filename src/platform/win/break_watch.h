// Ctrl-C and Ctrl-Break on a Windows console: noted by a handler, taken by
// the run's thread at its next service call, or, where that thread waits in
// a call that does not return, by a watch thread of its own.
#pragma once

// Installs the handler (PlatformStart); the run's thread is the one that
// calls it.
void StartBreakWatch();
// Takes the handler out again (PlatformExit).
void StopBreakWatch();
// Every service call looks for Ctrl-C first, as DOS does; a break seen ends
// the run (BreakHandler). The break is taken once: the end of the run makes
// service calls of its own.
void CheckBreak();
// Around every Win32 call that may wait for another program.
void EnterHost();
void LeaveHost();
