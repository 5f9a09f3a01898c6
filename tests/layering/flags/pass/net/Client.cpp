// Near misses: none of these is a flag held by hand in one block.
#include "net/Client.h"

namespace {
const int Table[] = {1, 2};
struct TLocal {
  int FCount = 0;
};
}  // namespace

// A state kept between calls: set in one function, cleared in another.
void TClient::Start() { FRunning = true; }
void TClient::Stop() { FRunning = false; }

bool TClient::Find(const TList& List) {
  // Locals are the function's own business.
  bool Found = true;
  Found = false;
  Matched = true;
  Work();
  Matched = false;
  ++I;
  --I;
  return Found || Matched;
}

void TClient::Branches(bool A, bool B) {
  // Set in one block, cleared in another, or under a condition.
  if (A) {
    FOpen = true;
  }
  FOpen = false;
  if (A) FOpen = true;
  Work();
  if (B) FOpen = false;
  if (A)
    FOpen = true;
  else
    FOpen = false;
  // Cleared first and set after: a state that ends here, not a hold.
  FDone = false;
  Work();
  FDone = true;
  // A counter raised in one block and lowered in another.
  if (A) {
    ++FCurrent;
  }
  if (B) {
    --FCurrent;
  }
  // Raised in one case of a switch, lowered in another.
  switch (Next()) {
    case TToken::Open:
      Push();
      ++FDepth;
      break;
    case TToken::Close:
      Pop();
      --FDepth;
      break;
    default:
      FDepth = 0;
  }
  for (FIndex = 0; FIndex < 3; ++FIndex) {
    Work();
  }
  ++FCount;
  --FOther;
}

void TClient::Scoped() {
  const TFlagScope Busy(FBusy);
  const TCountScope Depth(FDepth);
  const TUpdateGuard Update(*FList);
  Work();
}

void TClient::ScopeExits(bool A) {
  // A scope exit that does more than give the hold back is a clean-up.
  FLoading = true;
  const TScopeExit Loaded([this] {
    Finish();
    FLoading = false;
  });
  FSending = true;
  const TScopeExit Sent([this] {
    if (FSending) {
      Log();
    }
    FSending = false;
  });
  // A value saved and put back unchanged, or given to another member, a
  // flag cleared that this block did not set, and one set to false first:
  // no hold.
  const int Saved = FDepth;
  const TScopeExit Back([this, Saved] { FDepth = Saved; });
  const int Kept = FLevel;
  FLevel = 0;
  FOther = Kept;
  if (A) {
    FOpen = true;
  }
  const TScopeExit Closed([this] { FOpen = false; });
  FDone = false;
  const TScopeExit Done([this] { FDone = false; });
  // An action named elsewhere.
  FBusy = true;
  const TScopeExit Idle(ClearBusy);
  // A method that does more than give a hold back, or gives back another.
  FLoading = true;
  const TScopeExit Finished([this] { Finish(); });
  ++FDepth;
  const TScopeExit Ended([this] { EndStop(); });
  Work();
}

void TClient::Finish() { Log(); }
void TClient::EndStop() { --FStopping; }

void TClient::States(bool Replacing) {
  // A flag given a value it keeps, and one set to a value and then to
  // another that is not false.
  FReplacing = Replacing;
  FMode = Next();
  Work();
  FMode = true;
  // A state entered only on the way in and left with the outermost count:
  // no scope can nest inside the update it is left before.
  const bool Outermost = FCount++ == 0;
  if (Outermost) DoStateChange({tsCheckPropagation});
  const TScopeExit Leave([this] {
    if (--FCount == 0) DoStateChange({}, {tsCheckPropagation});
  });
  // Braced lists as arguments are no blocks: entering and leaving in one
  // call holds nothing.
  DoStateChange({tsPainting}, {tsSizing});
  Paint({1, 2}, [this] { Work(); });
}

void TClient::MarkOnFailure() {
  try {
    Load();
  } catch (...) {
    FCutShort = true;
    throw;
  }
  FCutShort = false;
}

void TClient::Text() {
  // Comments, texts and macros that read like holds.
  // Was: Work(); FBusy = true; Work(); FBusy = false;
  /* Was: Work(); ++FDepth; Work(); --FDepth; */
  Log("Was: Work(); FBusy = true; FBusy = false;");
  Log(R"(Was: Work(); FBusy = true; } FBusy = false; {)");
  Log('{');
#define HOLD_BY_HAND \
  Work();            \
  FBusy = true;      \
  FBusy = false;
}
