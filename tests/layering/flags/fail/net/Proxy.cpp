// Every hold below is taken and given back by hand in one block.
#include "net/Proxy.h"

// FLoading is true only while Load runs, set and cleared by hand in this one block.
TProxy::TProxy() : FItems{}, FName(u"{") {
  FLoading = true;
  Load();
  FLoading = false;
}

// Send's result is kept in Sent so FBypass can be cleared before returning it.
bool TProxy::Open() {
  FBypass = true;
  const bool Sent = Send('}');
  FBypass = false;
  return Sent;
}

// A null Socket skips the hold, so FBusy changes only when a socket is given.
void TProxy::Request(TSocket* Socket) {
  if (Socket) {
    this->FBusy = true;
    Socket->Send();
    FBusy = false;
  }
}

// Each counter is raised around one Work call and lowered right after, written in prefix, postfix
// and compound forms.
void TProxy::Nest() {
  ++FDepth;
  Work();
  --FDepth;
  FLevel++;
  Work();
  FLevel--;
  FNest += 1;
  Work();
  FNest -= 1;
}

void TProxy::Paint(TSerie& S, TList* List) {
  S.IsDrawing = true;
  Draw(S);
  S.IsDrawing = false;
  List->BeginUpdate();
  List->Clear();
  List->EndUpdate();
  BeginUpdate();
  Clear();
  EndUpdate();
}

// Each hold wraps its own Work call: FName and the pen style are saved, replaced, then put back.
void TProxy::Rename(const String& Name, bool Replacing, TCanvas& Canvas) {
  FReplacing = Replacing;
  Work();
  FReplacing = false;
  const String Old = FName;
  FName = Name;
  Work();
  FName = Old;
  const TPenStyle Style = Canvas.Pen.Style;
  Canvas.Pen.Style = psClear;
  Work();
  Canvas.Pen.Style = Style;
  DoStateChange({tsSizing});
  Work();
  DoStateChange({}, {tsSizing});
}

// Only the Open token raises FDepth around Work; any other token does nothing.
void TProxy::Step(TToken Token) {
  switch (Token) {
    case TToken::Open:
      ++FDepth;
      Work();
      --FDepth;
      break;
    default:
      break;
  }
}
