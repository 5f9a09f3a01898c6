#pragma once
// Real mouse input for the Windows tests: the system's own input queue, so
// that capture, activation and drag loops see what a person's mouse gives.
#include "rtl/Geometry.h"
#include "rtl/SyncObjs.h"
#include "rtl/Win32.h"

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <thread>

#include "tests/support/MessagePump_win.h"

namespace testsupport {

// Moves the pointer to a screen point, with Flags (button down or up) added
// to the move.
inline void SendMouseInput(TPoint Screen, DWORD Flags = 0) {
  const int ScreenW = ::GetSystemMetrics(SM_CXSCREEN), ScreenH = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT In{};
  In.type = INPUT_MOUSE;
  // The system maps back by dx * width / 65536, rounded down: rounding up
  // here lands on the pixel asked for, where the nearest value can land one
  // short of it.
  In.mi.dx = static_cast<LONG>((Screen.X * 65536 + ScreenW - 1) / ScreenW);
  In.mi.dy = static_cast<LONG>((Screen.Y * 65536 + ScreenH - 1) / ScreenH);
  In.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | Flags;
  ::SendInput(1, &In, sizeof(In));
}

namespace detail {

// The input a drag's driving thread waits for, and the event it waits on:
// set by a hook on the window's thread when that thread takes the input
// from its queue, in whatever message loop it runs then (the drag's own),
// or takes a move elsewhere while a move is awaited (see DriveMouseDrag).
struct TAwaitedInput {
  std::atomic<LONG> X{0}, Y{0};
  std::atomic<DWORD> Flags{0};
  // Idle: nothing awaited (between steps).
  enum { Idle, Waiting, Taken, Strayed };
  std::atomic<int> Outcome{Idle};
  TEvent Seen{true, false};
  // The last mouse message taken, for the report of an input never taken.
  std::atomic<UINT> LastMessage{0};
  std::atomic<LONG> LastX{0}, LastY{0};
};
inline TAwaitedInput gAwaited;

inline bool IsPress(UINT M) {
  return M == WM_LBUTTONDOWN || M == WM_LBUTTONDBLCLK || M == WM_NCLBUTTONDOWN || M == WM_NCLBUTTONDBLCLK;
}
inline bool IsRelease(UINT M) { return M == WM_LBUTTONUP || M == WM_NCLBUTTONUP; }
inline bool IsMouse(UINT M) {
  return (M >= WM_MOUSEFIRST && M <= WM_MOUSELAST) || (M >= WM_NCMOUSEMOVE && M <= WM_NCMBUTTONDBLCLK);
}

inline LRESULT CALLBACK NoteTakenInput(int Code, WPARAM Removed, LPARAM Message) {
  const MSG* M = reinterpret_cast<const MSG*>(Message);
  if (Code == HC_ACTION && IsMouse(M->message)) {
    gAwaited.LastMessage = M->message;
    gAwaited.LastX = M->pt.x;
    gAwaited.LastY = M->pt.y;
  }
  const int Outcome = gAwaited.Outcome;
  int Expected = TAwaitedInput::Waiting;
  if (Code == HC_ACTION && Removed == PM_REMOVE && IsMouse(M->message) &&
      (Outcome == TAwaitedInput::Waiting || Outcome == TAwaitedInput::Strayed)) {
    const DWORD F = gAwaited.Flags;
    const bool There = M->pt.x == gAwaited.X && M->pt.y == gAwaited.Y;
    if (There && ((F & MOUSEEVENTF_LEFTDOWN) ? IsPress(M->message)
                  : (F & MOUSEEVENTF_LEFTUP) ? IsRelease(M->message)
                                             : true)) {
      gAwaited.Outcome = TAwaitedInput::Taken;
      gAwaited.Seen.SetEvent();
    } else if (!There && F == 0 && (M->message == WM_MOUSEMOVE || M->message == WM_NCMOUSEMOVE) &&
               gAwaited.Outcome.compare_exchange_strong(Expected, TAwaitedInput::Strayed)) {
      gAwaited.Seen.SetEvent();
    }
  }
  return ::CallNextHookEx(nullptr, Code, Removed, Message);
}

// Where and when the last drag pressed the button.
struct TLastPress {
  TPoint At{-10000, -10000};
  DWORD Tick = 0;
};
inline TLastPress gLastPress;

// The hook for as long as it lives, on the thread that made it.
class TInputWatch {
public:
  TInputWatch() : FHook(::SetWindowsHookExW(WH_GETMESSAGE, &NoteTakenInput, nullptr, ::GetCurrentThreadId())) {}
  ~TInputWatch() { ::UnhookWindowsHookEx(FHook); }
  TInputWatch(const TInputWatch&) = delete;
  TInputWatch& operator=(const TInputWatch&) = delete;

private:
  HHOOK FHook;
};

// Sends the input until the window's thread has taken it; Wait waits for
// the hook's verdict on each sending. Under Wine the display reports each
// move of the pointer again, late, and such a report can take the place of
// a move still queued: the window's thread then takes a move elsewhere,
// and the pointer is back where it was. The move is sent again.
inline bool SendUntilTaken(TPoint P, DWORD Flags, const std::function<bool()>& Wait) {
  gAwaited.Outcome = TAwaitedInput::Idle;
  gAwaited.X = P.X;
  gAwaited.Y = P.Y;
  gAwaited.Flags = Flags;
  gAwaited.Seen.ResetEvent();
  gAwaited.Outcome = TAwaitedInput::Waiting;
  SendMouseInput(P, Flags);
  for (int Sent = 1; Wait(); ++Sent) {
    gAwaited.Seen.ResetEvent();
    // Taken now or while it was being looked at, the input needs no other.
    int Outcome = TAwaitedInput::Strayed;
    if (gAwaited.Outcome == TAwaitedInput::Taken) return true;
    if (Sent == 20) break;
    if (!gAwaited.Outcome.compare_exchange_strong(Outcome, TAwaitedInput::Waiting)) return true;
    // A move sent again to a pointer already there makes no message (a late
    // report took the place of the first one's): a pixel away first.
    POINT Now{};
    if (Flags == 0 && ::GetCursorPos(&Now) && Now.x == P.X && Now.y == P.Y) SendMouseInput(TPoint{P.X + 1, P.Y});
    SendMouseInput(P, Flags);
  }
  POINT Now{};
  ::GetCursorPos(&Now);
  std::fprintf(stderr,
               "mouse input at %d,%d (flags %lx) never taken: the last mouse message taken was %x at %ld,%ld, the "
               "pointer is at %ld,%ld\n",
               static_cast<int>(P.X), static_cast<int>(P.Y), static_cast<unsigned long>(Flags),
               static_cast<unsigned>(gAwaited.LastMessage.load()), static_cast<long>(gAwaited.LastX.load()),
               static_cast<long>(gAwaited.LastY.load()), static_cast<long>(Now.x), static_cast<long>(Now.y));
  return false;
}

}  // namespace detail

// The input, then this thread's messages handled until it has taken it: a
// loaded machine may deliver input late, and what a test looks at next must
// follow it. The input must land on a window of this thread (or one that
// captured the mouse). Answers whether it was taken; the wait is long only
// so that a lost input fails here rather than hangs.
inline bool SendMouseInputAndWait(TPoint Screen, DWORD Flags = 0) {
  // A move to where the last message already was makes none to wait for.
  const DWORD Pos = ::GetMessagePos();
  if (Flags == 0 && static_cast<short>(LOWORD(Pos)) == Screen.X && static_cast<short>(HIWORD(Pos)) == Screen.Y)
    return true;
  detail::TInputWatch Watch;
  return detail::SendUntilTaken(Screen, Flags, [] {
    return PumpMessagesUntil([] { return detail::gAwaited.Outcome != detail::TAwaitedInput::Waiting; }, 15000);
  });
}

// A drag with the real mouse, driven from a second thread while this one
// handles messages: pressed at Start, moved in steps to End, moved on by a
// pixel and released there. Each step waits until this thread has taken the
// one before from its queue (in the drag's own loop as in any other), so
// that a loaded machine cannot run them together. Middle runs on the
// driving thread once this thread has taken the pointer's arrival at End,
// before the last move and the release. Answers whether every step was
// taken.
inline bool DriveMouseDrag(TPoint Start, TPoint End, const std::function<void()>& Middle = {}) {
  detail::TInputWatch Watch;
  std::atomic<bool> Done{false}, AllTaken{true};
  std::thread Driver([&] {
    POINT Now{};
    ::GetCursorPos(&Now);
    TPoint Last{Now.x, Now.y};
    // A move to where the pointer already is makes no message to wait for.
    auto Step = [&](TPoint P, DWORD Flags) {
      if (Flags == 0 && P == Last) return;
      Last = P;
      if (!detail::SendUntilTaken(P, Flags, [] { return detail::gAwaited.Seen.WaitFor(15000) == wrSignaled; }))
        AllTaken = false;
    };
    Step(Start, 0);
    // A press where the last drag pressed, within the system's double-click
    // time, would be a double click: it waits that time out. A busy machine
    // only makes the wait shorter, never the test's outcome different.
    const DWORD Since = ::GetTickCount() - detail::gLastPress.Tick;
    if (std::abs(Start.X - detail::gLastPress.At.X) <= ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(Start.Y - detail::gLastPress.At.Y) <= ::GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
        Since <= ::GetDoubleClickTime())
      ::Sleep(::GetDoubleClickTime() - Since + 1);
    Step(Start, MOUSEEVENTF_LEFTDOWN);
    detail::gLastPress = {Start, ::GetTickCount()};
    for (int I = 1; I <= 10; ++I)
      Step(TPoint{Start.X + (End.X - Start.X) * I / 10, Start.Y + (End.Y - Start.Y) * I / 10}, 0);
    if (Middle) Middle();
    Step(TPoint{End.X + 1, End.Y}, 0);
    Step(TPoint{End.X + 1, End.Y}, MOUSEEVENTF_LEFTUP);
    Done = true;
  });
  PumpMessagesUntil([&] { return Done.load(); }, 60000);
  Driver.join();
  return AllTaken;
}

}  // namespace testsupport
