#pragma once
// What the measuring programs of the window read of their own process.
#include "rtl/Win32.h"

// The process's processor time so far (user and kernel), in milliseconds;
// -1 when the system does not say.
inline double FiletimeMs(const FILETIME& F) {
  return static_cast<double>((static_cast<ULONGLONG>(F.dwHighDateTime) << 32) | F.dwLowDateTime) / 10000.0;
}

inline double ProcesseurMs() {
  FILETIME creation, fin, noyau, utilisateur;
  if (!::GetProcessTimes(::GetCurrentProcess(), &creation, &fin, &noyau, &utilisateur)) return -1;
  return FiletimeMs(noyau) + FiletimeMs(utilisateur);
}

// The same for the calling thread alone.
inline double ProcesseurFilMs() {
  FILETIME creation, fin, noyau, utilisateur;
  if (!::GetThreadTimes(::GetCurrentThread(), &creation, &fin, &noyau, &utilisateur)) return -1;
  return FiletimeMs(noyau) + FiletimeMs(utilisateur);
}
