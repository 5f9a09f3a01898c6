#pragma once
// Real keyboard input for the Windows tests: the system's own input queue,
// and a wait until this thread has handled it, so that what a test looks at
// next follows the keys however late a loaded machine delivers them.
#include "rtl/Win32.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/MessagePump_win.h"

namespace testsupport {

namespace detail {

// Key messages this thread has taken from its queue while a wait watches:
// each keyboard input makes exactly one (a key or system key, down or up).
inline int gKeysTaken = 0;

inline LRESULT CALLBACK CountTakenKeys(int Code, WPARAM Removed, LPARAM Message) {
  const UINT M = reinterpret_cast<const MSG*>(Message)->message;
  if (Code == HC_ACTION && Removed == PM_REMOVE &&
      (M == WM_KEYDOWN || M == WM_KEYUP || M == WM_SYSKEYDOWN || M == WM_SYSKEYUP))
    ++gKeysTaken;
  return ::CallNextHookEx(nullptr, Code, Removed, Message);
}

}  // namespace detail

// Sends the keyboard inputs, then handles this thread's messages until it
// has taken and handled the last of them (in whatever message loop takes
// it). The keys must go to a window of this thread. Answers whether they
// were all taken; the wait is long only so that a lost key fails here
// rather than hangs.
inline bool SendKeysAndWait(const std::vector<INPUT>& Keys) {
  HHOOK Hook = ::SetWindowsHookExW(WH_GETMESSAGE, &detail::CountTakenKeys, nullptr, ::GetCurrentThreadId());
  detail::gKeysTaken = 0;
  std::vector<INPUT> In = Keys;
  ::SendInput(static_cast<UINT>(In.size()), In.data(), sizeof(INPUT));
  const int Wanted = static_cast<int>(In.size());
  const bool Taken = PumpMessagesUntil([&] { return detail::gKeysTaken >= Wanted; }, 15000);
  ::UnhookWindowsHookEx(Hook);
  return Taken;
}

// A key going down and coming up.
inline std::vector<INPUT> KeyPress(WORD VirtualKey) {
  std::vector<INPUT> In(2);
  In[0].type = In[1].type = INPUT_KEYBOARD;
  In[0].ki.wVk = In[1].ki.wVk = VirtualKey;
  In[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return In;
}

// Text typed as characters, each going down and coming up.
inline std::vector<INPUT> Typing(const std::u16string& Text) {
  std::vector<INPUT> In;
  for (char16_t C : Text) {
    INPUT Down{}, Up{};
    Down.type = Up.type = INPUT_KEYBOARD;
    Down.ki.wScan = Up.ki.wScan = C;
    Down.ki.dwFlags = KEYEVENTF_UNICODE;
    Up.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    In.push_back(Down);
    In.push_back(Up);
  }
  return In;
}

// Inputs one after the other.
inline std::vector<INPUT> Then(std::initializer_list<std::vector<INPUT>> Parts) {
  std::vector<INPUT> In;
  for (const auto& P : Parts) In.insert(In.end(), P.begin(), P.end());
  return In;
}

}  // namespace testsupport
