#include "break_watch.h"

#include <windows.h>

#include "console_rules.h"
#include "platform/platform.h"

static_assert(kCtrlCEvent == CTRL_C_EVENT && kCtrlBreakEvent == CTRL_BREAK_EVENT);

namespace {

// Ctrl-C and Ctrl-Break arrive on a thread of their own. The main thread
// takes them at its next service call. One that waits in a service call
// that does not return (a pipe nobody reads or writes) is held there after a
// while, and the run is ended from a watch thread. The handler itself only
// notes the event and returns: Windows runs it holding the lock that
// SetConsoleCtrlHandler takes, which the end of the run needs.
volatile LONG BreakSeen = 0;
// The console's event that was seen first.
volatile DWORD BreakEvent = CTRL_C_EVENT;
volatile LONG BreakTaken = 0;
volatile LONG InHostCall = 0;
HANDLE MainThread = nullptr;
constexpr DWORD kBreakPoll = 10;        // ms
constexpr DWORD kBreakPatience = 1000;  // ms a blocked call is given, twice

bool TakeBreak() { return InterlockedCompareExchange(&BreakTaken, 1, 0) == 0; }

DWORD WINAPI WatchBreak(void*) {
  for (DWORD waited = 0; BreakTaken == 0; waited += kBreakPoll) {
    if (InHostCall != 0 && waited == kBreakPatience) CancelSynchronousIo(MainThread);
    if (InHostCall != 0 && waited >= 2 * kBreakPatience) {
      SuspendThread(MainThread);
      // Held inside the Win32 call, the main thread touches none of the
      // run's state while the run ends from here.
      if (InHostCall != 0 && TakeBreak()) BreakHandler();
      ResumeThread(MainThread);
    }
    Sleep(kBreakPoll);
  }
  return 0;
}

BOOL WINAPI OnConsoleCtrl(DWORD event) {
  if (!IsBreakEvent(event)) return FALSE;
  if (BreakSeen == 0) BreakEvent = event;
  if (InterlockedExchange(&BreakSeen, 1) == 0) {
    HANDLE watch = CreateThread(nullptr, 0, WatchBreak, nullptr, 0, nullptr);
    if (watch != nullptr) CloseHandle(watch);
  }
  return TRUE;
}

}  // namespace

void StartBreakWatch() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &MainThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(OnConsoleCtrl, TRUE);
}

void StopBreakWatch() { SetConsoleCtrlHandler(OnConsoleCtrl, FALSE); }

void CheckBreak() {
  if (BreakSeen != 0 && TakeBreak()) BreakHandler();
}

void PlatformBreakName(HostStr& out) { StrAppendZ(out, BreakEventName(BreakEvent)); }

void EnterHost() { InterlockedExchange(&InHostCall, 1); }
void LeaveHost() { InterlockedExchange(&InHostCall, 0); }
