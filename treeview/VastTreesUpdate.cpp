// Update cycle, change notification, long operations, the position cache and
// the hooks that fire the tree's events.
#include <thread>

#include "rtl/ScopeExit.h"
#include "rtl/Threads.h"
#include "treeview/VastTreeWorker.h"
#include "treeview/VastTrees.h"

// ---------------------------------------------------------------- window requests

void TBaseVastTree::InvalidateNode(PVastNode Node) {
  // A null node is ignored. The measured-height flag is cleared even inside an update cycle or
  // without a window; only the repaint request depends on those two.
  if (!Node) return;
  ExcludeNodeStates(Node, {vsHeightMeasured});
  if (FUpdateCount == 0 && FHost->HasWindow()) FHost->InvalidateNodeArea(Node);
}

void TBaseVastTree::InvalidateToBottom(PVastNode Node) {
  // The root has no row of its own, so it is passed to the host as nullptr rather than as a node.
  if (FUpdateCount == 0 && FHost->HasWindow()) FHost->InvalidateToBottomArea(Node == FRoot ? nullptr : Node);
}

// Unlike the two methods above, this ignores FUpdateCount. EndUpdate relies on that when it
// repaints after switching redraw back on.
void TBaseVastTree::Invalidate() {
  if (FHost->HasWindow()) FHost->InvalidateAll();
}

void TBaseVastTree::TimerFired(Cardinal TimerId) {
  switch (TimerId) {
    case ChangeTimer:
      // DoChange and DoStructureChange kill their own timer, so each delayed notification fires
      // once and reports the last node recorded by AdviseChangeEvent.
      DoChange(FLastChangedNode);
      break;
    case StructureChangeTimer:
      DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
      break;
    case EditTimer:
      DoStartEdit();
      break;
    case ExpandTimer:
      DoDragExpand();
      break;
    case SearchTimer:
      // When the pause after the last keystroke runs out, incremental search ends. The buffer and
      // last match are dropped, so the next key starts a fresh search.
      FHost->KillTimer(SearchTimer);
      DoStateChange({}, {tsIncrementalSearching});
      FSearchBuffer.clear();
      FLastSearchNode = nullptr;
      break;
    case ScrollTimer:
      if (HasState(tsScrollPending)) {
        // The first delay is over: from now on at the interval.
        DoStateChange({tsScrolling}, {tsScrollPending});
        FHost->SetTimer(ScrollTimer, FAutoScrollInterval);
      }
      DoAutoScrollStep();
      break;
    default:
      // A timer id this switch does not know is killed, so it cannot keep firing.
      FHost->KillTimer(TimerId);
      break;
  }
}

// ---------------------------------------------------------------- update cycle

void TBaseVastTree::BeginUpdate() {
  // While the tree is being destroyed no events are raised, but the count still rises so that the
  // matching EndUpdate stays paired. Only the outermost call reports usBegin and switches drawing
  // off; nested calls report usUpdate.
  if (!FDestroying) {
    if (FUpdateCount > 0) {
      DoUpdating(usUpdate);
    } else {
      DoUpdating(usBegin);
      if (FHost->HasWindow()) FHost->SetRedraw(false);
    }
  }
  ++FUpdateCount;
  DoStateChange({tsUpdating});
}

void TBaseVastTree::EndUpdate() {
  // The count never drops below zero, so an unmatched call is harmless to the counter. Example:
  // two BeginUpdate calls give 2; the first EndUpdate leaves 1 and reports usUpdate; the second
  // reaches 0, does the flush below and reports usEnd.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FDestroying) return;
  if (FUpdateCount == 0 && HasState(tsUpdating)) {
    // Hidden-children flags that SetVisible and SetFiltered deferred while updates were batched
    // are recomputed here, before the cache is rebuilt.
    if (HasState(tsUpdateHiddenChildrenNeeded)) {
      UpdateAllChildrenHiddenForAll();
      DoStateChange({}, {tsUpdateHiddenChildrenNeeded});
    }
    DoStateChange({}, {tsUpdating});
    PackSelection();
    InvalidateCache();
    ValidateCache();
    if (FHost->HasWindow()) UpdateScrollBars(false);
    // A raising change handler still leaves the tree sorted and drawn.
    const TScopeExit Redraw([this] {
      if (FHost->HasWindow()) {
        FHost->SetRedraw(true);
        Invalidate();
      }
    });
    // Scope exits run in reverse order of declaration. The sort therefore runs before drawing is
    // switched back on and the whole tree repainted, and both still run if a notification below
    // raises.
    const TScopeExit AutoSort([this] {
      if (FOptions->AutoOptions().Contains(toAutoSort)) SortTree(FHeader->SortColumn(), FHeader->SortDirection(), true);
    });
    // Notifications recorded during the cycle fire here, structure change first. Change and
    // StructureChange only record them while FUpdateCount is above zero.
    if (HasState(tsStructureChangePending)) DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
    if (HasState(tsChangePending)) DoChange(FLastChangedNode);
  }
  if (FUpdateCount > 0) {
    DoUpdating(usUpdate);
  } else {
    DoUpdating(usEnd);
    // Only the outermost EndUpdate makes sure a node is selected.
    EnsureNodeSelected();
  }
}

void TBaseVastTree::BeginSynch() {
  if (!FDestroying) {
    if (HasState(tsSynchMode)) {
      DoUpdating(usSynch);
    } else {
      DoUpdating(usBeginSynch);
      // Every timer whose id lies numerically from ExpandTimer to SearchTimer is killed, so this
      // relies on the ids' order.
      for (Cardinal Timer = ExpandTimer; Timer <= SearchTimer; ++Timer) FHost->KillTimer(Timer);
      DoStateChange({}, {tsEditPending, tsIncrementalSearching, tsScrolling, tsScrollPending});
      // Change and StructureChange never use timers in synch mode, so notifications still waiting
      // on a timer are delivered now, before the mode starts.
      if (HasState(tsStructureChangePending)) DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
      if (HasState(tsChangePending)) DoChange(FLastChangedNode);
    }
  }
  ++FSynchUpdateCount;
  DoStateChange({tsSynchMode});
}

void TBaseVastTree::EndSynch() {
  // As in EndUpdate, the count cannot underflow and is kept in step even while destroying. Only
  // the call that reaches zero leaves synch mode and reports usEndSynch.
  if (FSynchUpdateCount > 0) --FSynchUpdateCount;
  if (FDestroying) return;
  if (FSynchUpdateCount > 0) {
    DoUpdating(usSynch);
  } else {
    DoStateChange({}, {tsSynchMode});
    DoUpdating(usEndSynch);
  }
}

// ---------------------------------------------------------------- change notification

void TBaseVastTree::AdviseChangeEvent(bool IsStructureChange, PVastNode Node, TChangeReason Reason) {
  if (IsStructureChange) {
    // If a notification is already pending, its timer is killed; the caller starts it again, so
    // the delay restarts with every new change.
    if (HasState(tsStructureChangePending))
      FHost->KillTimer(StructureChangeTimer);
    else
      DoStateChange({tsStructureChangePending});
    FLastStructureChangeNode = Node;
    // crIgnore never overwrites a recorded reason. The first real reason is kept, and any second
    // real reason, even an equal one, becomes crAccumulated. Example: crIgnore, then crA gives
    // crA, then crA again gives crAccumulated.
    if (FLastStructureChangeReason == crIgnore)
      FLastStructureChangeReason = Reason;
    else if (Reason != crIgnore)
      FLastStructureChangeReason = crAccumulated;
  } else {
    if (HasState(tsChangePending))
      FHost->KillTimer(ChangeTimer);
    else
      DoStateChange({tsChangePending});
    FLastChangedNode = Node;
  }
}

void TBaseVastTree::Change(PVastNode Node) {
  AdviseChangeEvent(false, Node, crIgnore);
  // Inside an update cycle the change is only recorded; EndUpdate delivers it. With a delay, a
  // burst of calls within FChangeDelay yields one OnChange for the last node.
  if (FUpdateCount > 0) return;
  if (FChangeDelay > 0 && FHost->HasWindow() && !HasState(tsSynchMode))
    FHost->SetTimer(ChangeTimer, FChangeDelay);
  else
    DoChange(Node);
}

void TBaseVastTree::StructureChange(PVastNode Node, TChangeReason Reason) {
  AdviseChangeEvent(true, Node, Reason);
  // The immediate path passes this call's Reason. The accumulated reason is reset by
  // DoStructureChange right after.
  if (FUpdateCount > 0) return;
  if (FChangeDelay > 0 && FHost->HasWindow() && !HasState(tsSynchMode))
    FHost->SetTimer(StructureChangeTimer, FChangeDelay);
  else
    DoStructureChange(Node, Reason);
}

void TBaseVastTree::DoChange(PVastNode Node) {
  FHost->KillTimer(ChangeTimer);
  if (OnChange) OnChange(this, Node);
  // The pending flag and node are cleared only after the handler returns.
  DoStateChange({}, {tsChangePending});
  FLastChangedNode = nullptr;
}

void TBaseVastTree::DoStructureChange(PVastNode Node, TChangeReason Reason) {
  FHost->KillTimer(StructureChangeTimer);
  if (OnStructureChange) OnStructureChange(this, Node, Reason);
  DoStateChange({}, {tsStructureChangePending});
  FLastStructureChangeNode = nullptr;
  FLastStructureChangeReason = crIgnore;
}

void TBaseVastTree::DoStateChange(TVastTreeStates Enter, TVastTreeStates Leave) {
  const TVastTreeStates Current = TreeStates();
  // The handler is called only if some entering state is not yet set or some leaving state is set.
  // It receives the full sets, not just the differences. Example: with tsUpdating set, entering
  // tsUpdating alone raises no event.
  if (OnStateChange && (!(Enter - Current).Empty() || !(Leave * Current).Empty())) OnStateChange(this, Enter, Leave);
  // States are re-read after the handler, so its own changes survive. A state in both sets ends up
  // cleared, because Leave is removed last.
  SetStates((TreeStates() + Enter) - Leave);
}

void TBaseVastTree::ChangeTreeStatesAsync(TVastTreeStates EnterStates, TVastTreeStates LeaveStates) {
  // Without a window the request is dropped; nothing is applied on the calling thread.
  if (!FHost->HasWindow()) return;
  FHost->SendToUIThread([this, EnterStates, LeaveStates] {
    TVastTreeStates Enter = EnterStates;
    // A cache that went stale while it was built is never marked usable;
    // the validation itself is over all the same.
    if (Enter.Contains(tsUseCache) && (TreeStates() + LeaveStates).Contains(tsValidationNeeded))
      Enter.Exclude(tsUseCache);
    DoStateChange(Enter, LeaveStates);
  });
}

// ---------------------------------------------------------------- long operations

void TBaseVastTree::BeginOperation(TVTOperationKind Kind) {
  // Only the outermost begin clears the canceled flag, so a cancel during nested operations holds
  // for all of them. The start event fires for every begin, nested ones included.
  if (FOperationCount++ == 0) FOperationCanceled = false;
  DoStartOperation(Kind);
}

void TBaseVastTree::EndOperation(TVTOperationKind Kind) {
  if (FOperationCount > 0) --FOperationCount;
  // The end event fires even when the count was already zero.
  DoEndOperation(Kind);
}

void TBaseVastTree::CancelOperation() {
  // A cancel with no operation running is ignored. Once set, the flag stays until the next
  // outermost BeginOperation.
  if (FOperationCount > 0) FOperationCanceled = true;
}

// ---------------------------------------------------------------- position cache

std::unique_lock<std::recursive_mutex> TBaseVastTree::LockNodeStates() {
  // When no worker is validating this tree, the returned lock owns no mutex and costs nothing.
  if (!FInWorker.load(std::memory_order_acquire)) return {};
  return std::unique_lock<std::recursive_mutex>(FNodeStateLock);
}

void TBaseVastTree::IncludeNodeStates(PVastNode Node, TVastNodeStates States) {
  if (!FInWorker.load(std::memory_order_acquire)) {
    Node->States += States;
    return;
  }
  // The mutex is recursive, so a thread that already holds it can change states again without
  // deadlock.
  std::lock_guard<std::recursive_mutex> Guard(FNodeStateLock);
  Node->States += States;
}

void TBaseVastTree::ExcludeNodeStates(PVastNode Node, TVastNodeStates States) {
  if (!FInWorker.load(std::memory_order_acquire)) {
    Node->States -= States;
    return;
  }
  std::lock_guard<std::recursive_mutex> Guard(FNodeStateLock);
  Node->States -= States;
}

// Both states change in one step, so lookups stop using the cache as soon as it is marked stale.
void TBaseVastTree::InvalidateCache() { DoStateChange({tsValidationNeeded}, {tsUseCache}); }

void TBaseVastTree::StopCacheValidation() {
  // The validating state is read before the stop request is made.
  const bool WasValidating = HasState(tsValidating);
  DoStateChange({tsStopValidation}, {tsUseCache});
  // A validation cut short leaves a partial cache, so the tree is marked stale again. This happens
  // whether the worker was still holding the tree or had only been validating it.
  if (FInWorker.load(std::memory_order_acquire)) {
    TWorkerThread::RemoveTree(this);
    InvalidateCache();
  } else if (WasValidating) {
    InvalidateCache();
  }
}

void TBaseVastTree::ValidateCache() {
  // A running validation is always stopped first, so at most one builds the cache. FStartIndex is
  // reset so the next build starts from the first visible node.
  StopCacheValidation();
  FStartIndex = 0;
  // Without a window the result could never be handed back: no cache then.
  if (HasState(tsValidationNeeded) && FVisibleCount > CacheThreshold && FHost->HasWindow())
    TWorkerThread::AddTree(this);
}

bool TBaseVastTree::DoValidateCache() {
  if (HasState(tsStopValidation)) return false;
  const Cardinal Visible = FVisibleCount;
  // One entry per CacheThreshold visible nodes, rounded up. If CacheThreshold were 100, 250
  // visible nodes would give 3 entries. Zero or one visible node gives none.
  const std::size_t Size = Visible <= 1 ? 0 : (Visible + CacheThreshold - 1) / CacheThreshold;
  if (FStartIndex == 0) FPositionCache.clear();
  // Slots not yet filled are null entries; the searches below treat them as lying past every
  // position.
  FPositionCache.resize(Size, TCacheEntry{nullptr, 0});
  if (FStartIndex > Size) FStartIndex = static_cast<Cardinal>(Size);

  std::size_t Index;
  PVastNode Node;
  Cardinal Top;
  // The walk resumes at the last filled entry when there is one. That entry is written again,
  // because Count starts at 0.
  if (FStartIndex > 0 && FPositionCache[FStartIndex - 1].Node) {
    Index = FStartIndex - 1;
    Node = FPositionCache[Index].Node;
    Top = FPositionCache[Index].AbsoluteTop;
  } else {
    Index = 0;
    Node = GetFirstVisibleNoInit(nullptr, true, false);
    Top = 0;
  }
  Cardinal Count = 0;
  bool Walked = false;
  PVastNode Last = nullptr;
  bool Stopped = false;
  const bool Variable = FOptions->MiscOptions().Contains(toVariableNodeHeight);
  // Node states are read under the lock their writers take; it is given up
  // every few hundred nodes so that the user-interface thread never waits
  // long, and around a height measurement, which runs on that thread.
  std::unique_lock<std::recursive_mutex> Lock(FNodeStateLock);
  while (Node && Index < Size) {
    // A thread told to end (the last tree went) stops here too.
    if (HasState(tsStopValidation) || TThread::CheckTerminated()) {
      Stopped = true;
      break;
    }
    // The first node walked and every CacheThreshold-th after it are recorded with their absolute
    // top.
    if (Count % CacheThreshold == 0) FPositionCache[Index++] = TCacheEntry{Node, Top};
    if (Variable) {
      Lock.unlock();
      Top += GetNodeHeight(Node);
      Lock.lock();
    } else {
      Top += Node->NodeHeight;
    }
    Walked = true;
    Last = Node;
    Node = GetNextVisibleNoInit(Node, true);
    ++Count;
    // Every 256 nodes the lock is dropped and the thread yields.
    if (Count % 256 == 0) {
      Lock.unlock();
      std::this_thread::yield();
      Lock.lock();
    }
  }
  Lock.unlock();
  // The stop request is checked again, since it may have arrived after the last check in the loop.
  if (!Stopped && HasState(tsStopValidation)) Stopped = true;
  // Reached only when the visible nodes ran out before every slot was filled. The final entry
  // holds the last node with the bottom of that node, not its top.
  if (!Stopped && Index < Size) {
    FPositionCache.resize(Index + 1);
    FPositionCache[Index] = TCacheEntry{Last, Top};
  }
  const bool Result = Walked && !Stopped;
  // With variable heights the total height is only known now, so the scroll bars are updated
  // through PostToTree.
  if (Result && FOptions->MiscOptions().Contains(toVariableNodeHeight))
    TWorkerThread::PostToTree(this, [](TBaseVastTree* Tree) { Tree->UpdateScrollBars(true); });
  return Result;
}

Cardinal TBaseVastTree::FindNodeInCache(Integer Y, Cardinal& NodeTop) const {
  // Binary search for the last entry whose node is set and whose top is at most Y. It returns that
  // entry's index plus one, or 0 if there is none. Example: tops 0, 500, 1000 and Y 700 give 2 and
  // NodeTop 500. Y must not be negative; GetNodeAt clamps it.
  std::size_t Low = 0, High = FPositionCache.size();
  // Last entry whose top is at most Y.
  while (Low < High) {
    const std::size_t Mid = (Low + High) / 2;
    if (FPositionCache[Mid].Node && FPositionCache[Mid].AbsoluteTop <= static_cast<Cardinal>(Y))
      Low = Mid + 1;
    else
      High = Mid;
  }
  if (Low == 0) {
    NodeTop = 0;
    return 0;
  }
  NodeTop = FPositionCache[Low - 1].AbsoluteTop;
  return static_cast<Cardinal>(Low);
}

PVastNode TBaseVastTree::FindCacheEntryBefore(PVastNode Node, Cardinal& NodeTop) const {
  // Like FindNodeInCache, but it orders entries by tree position. It finds the last entry at or
  // before Node, which needs the entries in tree order.
  std::size_t Low = 0, High = FPositionCache.size();
  while (Low < High) {
    const std::size_t Mid = (Low + High) / 2;
    PVastNode Entry = FPositionCache[Mid].Node;
    if (Entry && CompareNodePositions(Entry, Node, false) <= 0)
      Low = Mid + 1;
    else
      High = Mid;
  }
  if (Low == 0) {
    NodeTop = 0;
    return nullptr;
  }
  NodeTop = FPositionCache[Low - 1].AbsoluteTop;
  return FPositionCache[Low - 1].Node;
}

PVastNode TBaseVastTree::GetNodeAt(Integer X, Integer Y, bool Relative, Integer& NodeTop) {
  (void)X;
  if (Y < 0) Y = 0;
  // Relative coordinates are turned into absolute ones; clamping afterwards sends any point above
  // the tree to its first node.
  if (Relative) Y -= FOffsetY;
  if (Y < 0) Y = 0;
  PVastNode Run = nullptr;
  Cardinal Top = 0;
  if (HasState(tsUseCache)) {
    const Cardinal Entry = FindNodeInCache(Y, Top);
    if (Entry > 0) Run = FPositionCache[Entry - 1].Node;
  }
  if (!Run) {
    Run = GetFirstVisibleNoInit(nullptr, true, false);
    Top = 0;
  }
  // The walk runs from the cache entry, or from the top, summing heights until Y falls inside a
  // row. It returns nullptr below the last node. NodeTop is given back in the same coordinates as
  // Y.
  while (Run) {
    const Cardinal Height = GetNodeHeight(Run);
    if (static_cast<Cardinal>(Y) < Top + Height) {
      NodeTop = static_cast<Integer>(Top) + (Relative ? FOffsetY : 0);
      return Run;
    }
    Top += Height;
    Run = GetNextVisibleNoInit(Run, true);
  }
  return nullptr;
}

Cardinal TBaseVastTree::GetNodeTop(PVastNode Node) {
  if (!Node || Node == FRoot) return 0;
  Cardinal Top = 0;
  PVastNode Start = nullptr;
  // With a usable cache the heights are summed forward from the nearest entry at or before Node.
  // Otherwise every visible node above Node is summed, walking backwards.
  if (HasState(tsUseCache)) Start = FindCacheEntryBefore(Node, Top);
  if (Start) {
    for (PVastNode Run = Start; Run && Run != Node; Run = GetNextVisibleNoInit(Run, true)) Top += GetNodeHeight(Run);
    return Top;
  }
  Top = 0;
  for (PVastNode Run = GetPreviousVisibleNoInit(Node, true); Run; Run = GetPreviousVisibleNoInit(Run, true))
    Top += GetNodeHeight(Run);
  return Top;
}

// ---------------------------------------------------------------- hooks

void TBaseVastTree::DoGetNodeDataSize(Integer& Size) {
  // The size is 4 unless the handler changes it.
  Size = 4;
  if (OnGetNodeDataSize) OnGetNodeDataSize(this, Size);
}

void TBaseVastTree::DoInitNode(PVastNode Parent, PVastNode Node, TVastNodeInitStates& InitStates) {
  if (OnInitNode) OnInitNode(this, Parent, Node, InitStates);
}

bool TBaseVastTree::DoInitChildren(PVastNode Node, Cardinal& ChildCount) {
  // A false result tells the caller that no handler supplied a child count.
  if (!OnInitChildren) return false;
  OnInitChildren(this, Node, ChildCount);
  return true;
}

void TBaseVastTree::DoResetNode(PVastNode Node) {
  if (OnResetNode) OnResetNode(this, Node);
}

Integer TBaseVastTree::DoCompare(PVastNode Node1, PVastNode Node2, TColumnIndex Column) {
  // With no handler every pair compares equal.
  Integer Result = 0;
  if (OnCompareNodes) OnCompareNodes(this, Node1, Node2, Column, Result);
  return Result;
}

bool TBaseVastTree::DoExpanding(PVastNode Node) {
  // Expanding, collapsing, moving, copying and, further down, checking are allowed unless a
  // handler says otherwise.
  bool Allowed = true;
  if (OnExpanding) OnExpanding(this, Node, Allowed);
  return Allowed;
}

void TBaseVastTree::DoExpanded(PVastNode Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TBaseVastTree::DoCollapsing(PVastNode Node) {
  bool Allowed = true;
  if (OnCollapsing) OnCollapsing(this, Node, Allowed);
  return Allowed;
}

void TBaseVastTree::DoCollapsed(PVastNode Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
  // With toAlwaysSelectNode, if the first selected node is now hidden inside the collapsed
  // subtree, its selection moves to its visible parent. The root is never selected. Only the first
  // selected node is checked.
  if (!FOptions->SelectionOptions().Contains(toAlwaysSelectNode)) return;
  PVastNode First = GetFirstSelected();
  if (First && !GetFullyVisible(First)) {
    PVastNode Parent = GetVisibleParent(First);
    SetSelected(First, false);
    if (Parent && Parent != FRoot) SetSelected(Parent, true);
  }
  if (FSelectionCount == 0) EnsureNodeSelected();
}

bool TBaseVastTree::DoNodeMoving(PVastNode Node, PVastNode Target) {
  bool Allowed = true;
  if (OnNodeMoving) OnNodeMoving(this, Node, Target, Allowed);
  return Allowed;
}

void TBaseVastTree::DoNodeMoved(PVastNode Node) {
  if (OnNodeMoved) OnNodeMoved(this, Node);
}

bool TBaseVastTree::DoNodeCopying(PVastNode Node, PVastNode Target) {
  bool Allowed = true;
  if (OnNodeCopying) OnNodeCopying(this, Node, Target, Allowed);
  return Allowed;
}

void TBaseVastTree::DoNodeCopied(PVastNode Node) {
  if (OnNodeCopied) OnNodeCopied(this, Node);
}

bool TBaseVastTree::DoFocusChanging(PVastNode OldNode, PVastNode NewNode, TColumnIndex OldColumn,
                                    TColumnIndex NewColumn) {
  // Staying in the same column is always allowed. A move to another column is allowed only if the
  // header allows focus there, and the handler may overrule either way.
  bool Allowed = OldColumn == NewColumn || FHeader->AllowFocus(NewColumn);
  if (OnFocusChanging) OnFocusChanging(this, OldNode, NewNode, OldColumn, NewColumn, Allowed);
  return Allowed;
}

void TBaseVastTree::DoFocusChanged(PVastNode Node, TColumnIndex Column) {
  if (OnFocusChanged) OnFocusChanged(this, Node, Column);
}

void TBaseVastTree::DoUpdating(TVTUpdateState State) {
  if (OnUpdating) OnUpdating(this, State);
}

void TBaseVastTree::DoStartOperation(TVTOperationKind Kind) {
  if (OnStartOperation) OnStartOperation(this, Kind);
}

void TBaseVastTree::DoEndOperation(TVTOperationKind Kind) {
  if (OnEndOperation) OnEndOperation(this, Kind);
}

void TBaseVastTree::DoMeasureItem(TCanvas* TargetCanvas, PVastNode Node, Integer& NodeHeight) {
  // The node is initialised before the handler sees it.
  if (!Node->States.Contains(vsInitialized)) InitNode(Node);
  if (OnMeasureItem) OnMeasureItem(this, TargetCanvas, Node, NodeHeight);
}

void TBaseVastTree::DoLoadNode(PVastNode Node, TStream* Stream) {
  // The root is reported to the handler as nullptr.
  if (OnLoadNode) OnLoadNode(this, Node == FRoot ? nullptr : Node, Stream);
}

void TBaseVastTree::DoSaveNode(PVastNode Node, TStream* Stream) {
  // As with loading, the root is reported to the handler as nullptr.
  if (OnSaveNode) OnSaveNode(this, Node == FRoot ? nullptr : Node, Stream);
}

void TBaseVastTree::DoRemoveFromSelection(PVastNode Node) {
  if (OnRemoveFromSelection) OnRemoveFromSelection(this, Node);
}

void TBaseVastTree::DoHotChange(PVastNode OldNode, PVastNode NewNode) {
  if (OnHotChange) OnHotChange(this, OldNode, NewNode);
}

void TBaseVastTree::DoScroll(Integer DeltaX, Integer DeltaY) {
  if (OnScroll) OnScroll(this, DeltaX, DeltaY);
}

bool TBaseVastTree::IsCellEmpty(PVastNode Node, TColumnIndex Column) {
  bool IsEmpty = true;
  // A cell counts as empty unless the handler says otherwise.
  if (OnGetCellIsEmpty) OnGetCellIsEmpty(this, Node, Column, IsEmpty);
  return IsEmpty;
}

void TBaseVastTree::DoColumnVisibilityChanged(TColumnIndex Column, bool Visible) {
  if (OnColumnVisibilityChanged) OnColumnVisibilityChanged(this, Column, Visible);
}

void TBaseVastTree::MainColumnChanged() { CancelEditNode(); }

bool TBaseVastTree::DoChecking(PVastNode Node, TCheckState& NewCheckState) {
  // A read-only tree or a disabled node refuses the change without asking the handler.
  if (ReadOnly() || Node->States.Contains(vsDisabled)) return false;
  bool Allowed = true;
  if (OnChecking) OnChecking(this, Node, NewCheckState, Allowed);
  return Allowed;
}

void TBaseVastTree::DoChecked(PVastNode Node) {
  if (OnChecked) OnChecked(this, Node);
}
