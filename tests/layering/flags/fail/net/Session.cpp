// Every hold below is taken by hand and given back by a scope exit that does
// nothing else, itself or through a method that does only that.
#include "net/Session.h"

void TSession::Connect() {
  FConnecting = true;
  const TScopeExit Connected([this] { FConnecting = false; });
  Open();
}

void TSession::Hand() {
  ++FHanding;
  const TScopeExit Handed([this] { --FHanding; });
  Work();
}

void TSession::EndStop() {
  if (FStopping > 0) --FStopping;
}

void TSession::Stop() {
  ++FStopping;
  const TScopeExit Stopped([this] { EndStop(); });
  Work();
}

void TSession::Replace(bool Replacing) {
  FReplacing = Replacing;
  const TScopeExit Replaced([this] { FReplacing = false; });
  const int Saved = FDepth;
  FDepth = 0;
  const TScopeExit Back([this, Saved] { FDepth = Saved; });
  Work();
}

void TSession::Paint() {
  DoStateChange({tsPainting});
  const TScopeExit Painted([this] { DoStateChange({}, {tsPainting}); });
  Work();
}

void TSession::Fill(TStrings* List, TState& State) {
  List->BeginUpdate();
  TScopeExit Filled([List] { List->EndUpdate(); });
  State.Parsing = true;
  const TScopeExit Parsed([&State]() mutable { State.Parsing = false; });
  Work();
}
