#pragma once
// Real mouse input for the Windows tests: the system's own input queue, so
// that capture, activation and drag loops see what a person's mouse gives.
#include "rtl/Geometry.h"
#include "rtl/Win32.h"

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

}  // namespace testsupport
