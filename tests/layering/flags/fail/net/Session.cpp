// Every hold below is taken by hand and given back by a scope exit that does
// nothing else.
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

void TSession::Fill(TStrings* List, TState& State) {
  List->BeginUpdate();
  TScopeExit Filled([List] { List->EndUpdate(); });
  State.Parsing = true;
  const TScopeExit Parsed([&State]() mutable { State.Parsing = false; });
  Work();
}
