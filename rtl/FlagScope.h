#pragma once
// Holds a Boolean flag at a value for the time of a scope (a "busy" or
// "blocked" mark around a call that may run user code) and puts back the
// value it had before, however the scope ends: a handler that raises cannot
// leave the flag stuck. Nested scopes on one flag keep the outer one's hold.
class TFlagScope {
public:
  explicit TFlagScope(bool& Flag, bool Value = true) noexcept : FFlag(Flag), FOld(Flag) { Flag = Value; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;  // not owned
  bool FOld;
};
