#pragma once
// Holds a variable of any type at a value for the time of a scope (a
// time-out shortened for a few commands, a depth or a mode set for a call)
// and puts back the value it had before, however the scope ends. Scopes on
// one variable nest: each gives back what it found.
#include <utility>

template <class T>
class TValueScope {
public:
  TValueScope(T& Variable, T Value) : FVariable(Variable), FOld(std::move(Variable)) { Variable = std::move(Value); }
  ~TValueScope() { FVariable = std::move(FOld); }
  TValueScope(const TValueScope&) = delete;
  TValueScope& operator=(const TValueScope&) = delete;

  // What the variable held when the scope began.
  const T& Old() const { return FOld; }

private:
  T& FVariable;  // not owned
  T FOld;
};
