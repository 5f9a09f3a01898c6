#pragma once
// Raises a counter (a nesting depth, an update or block count) for the time
// of a scope and lowers it again however the scope ends: a call that raises
// or returns early cannot leave the count high. Scopes on one counter nest.
template <class T>
class TCountScope {
public:
  explicit TCountScope(T& Counter) noexcept : FCounter(Counter) { ++Counter; }
  ~TCountScope() { --FCounter; }
  TCountScope(const TCountScope&) = delete;
  TCountScope& operator=(const TCountScope&) = delete;

private:
  T& FCounter;  // not owned
};
