#pragma once
// The first step of a setter that tells others only of a real change:
//   if (Store(FColor, Value)) Changed();
// or, where more follows the change:
//   if (!Store(FColor, Value)) return;
#include <utility>

// Stores Value in Field when it differs, and tells whether it did.
template <class T, class U>
bool Store(T& Field, U&& Value) {
  if (Field == Value) return false;
  Field = std::forward<U>(Value);
  return true;
}
