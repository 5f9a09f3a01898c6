#pragma once
// What the measuring programs of the window read of their own process.
#include "rtl/Win32.h"

// The process's processor time so far (user and kernel), in milliseconds;
// -1 when the system does not say.
inline double ProcesseurMs() {
  FILETIME creation, fin, noyau, utilisateur;
  if (!::GetProcessTimes(::GetCurrentProcess(), &creation, &fin, &noyau, &utilisateur)) return -1;
  auto ms = [](const FILETIME& f) {
    return static_cast<double>((static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
  };
  return ms(noyau) + ms(utilisateur);
}
