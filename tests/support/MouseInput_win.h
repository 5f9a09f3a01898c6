#pragma once
// Real mouse input for the Windows tests: the system's own input queue, so
// that capture, activation and drag loops see what a person's mouse gives.
#include "rtl/Geometry.h"
#include "rtl/Win32.h"

#include <atomic>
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

// A drag with the real mouse, driven from a second thread while this one
// handles messages: pressed at Start, moved in steps to End, released
// there. Middle runs on the driving thread once the pointer rests at End,
// before the release.
inline void DriveMouseDrag(TPoint Start, TPoint End, const std::function<void()>& Middle = {}) {
  std::atomic<bool> Done{false};
  std::thread Driver([&] {
    SendMouseInput(Start, 0);
    ::Sleep(150);
    SendMouseInput(Start, MOUSEEVENTF_LEFTDOWN);
    ::Sleep(200);
    for (int I = 1; I <= 10; ++I) {
      SendMouseInput(TPoint{Start.X + (End.X - Start.X) * I / 10, Start.Y + (End.Y - Start.Y) * I / 10}, 0);
      ::Sleep(80);
    }
    SendMouseInput(End, 0);
    ::Sleep(200);
    if (Middle) Middle();
    SendMouseInput(TPoint{End.X + 1, End.Y}, 0);
    ::Sleep(400);
    SendMouseInput(TPoint{End.X + 1, End.Y}, MOUSEEVENTF_LEFTUP);
    ::Sleep(300);
    Done = true;
  });
  PumpMessagesUntil([&] { return Done.load(); }, 15000);
  Driver.join();
}

}  // namespace testsupport
