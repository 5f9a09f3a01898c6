// Selection and focus. The selection is an array sorted by node address
// (binary-searchable, mergeable) mirrored by vsSelected on each node. While
// an update runs, removed entries are only marked (lowest address bit set)
// and packed later.
#include <algorithm>

#include "rtl/ScopeExit.h"
#include "rtl/UpdateGuard.h"
#include "treeview/VastTrees.h"

namespace {

NativeUInt Address(PVastNode Node) { return reinterpret_cast<NativeUInt>(Node); }
// An entry is marked by setting its lowest address bit; marked entries stay in place until
// PackNodeArray or PackSelection removes them.
bool IsMarked(PVastNode Node) { return (Address(Node) & 1) != 0; }
PVastNode Marked(PVastNode Node) { return reinterpret_cast<PVastNode>(Address(Node) | 1); }
bool AddressLess(PVastNode A, PVastNode B) { return Address(A) < Address(B); }

}  // namespace

// Selection is mirrored into the check state only when both option sets allow it and the node has
// a plain check box.
bool TBaseVastTree::SyncsCheckBox(PVastNode Node) const {
  return FOptions->SelectionOptions().Contains(toSyncCheckboxesWithSelection) &&
         FOptions->MiscOptions().Contains(toCheckSupport) && Node->CheckType == ctCheckBox;
}

// Compacts the array in place, keeping unmarked entries in their order, without resizing it. For
// example, [A, B|1, C] with Count 3 becomes [A, C, C] and returns 2; entries from index Kept on
// are stale. A Count of 0 returns -1 so callers can tell "nothing to pack" from "everything was
// removed".
Integer TBaseVastTree::PackNodeArray(TNodeArray& TheArray, Integer Count) {
  if (Count == 0) return -1;
  Integer Kept = 0;
  for (Integer I = 0; I < Count; ++I)
    if (!IsMarked(TheArray[static_cast<std::size_t>(I)]))
      TheArray[static_cast<std::size_t>(Kept++)] = TheArray[static_cast<std::size_t>(I)];
  return Kept;
}

void TBaseVastTree::PackSelection() {
  const Integer Kept = PackNodeArray(FSelection, FSelectionCount);
  // Kept is negative only for an empty selection, and then the array is left as it is.
  if (Kept < 0) return;
  FSelectionCount = Kept;
  // Shrinking drops the stale tail that PackNodeArray leaves behind.
  FSelection.resize(static_cast<std::size_t>(Kept));
}

// Lower-bound binary search by address. Index receives where P is, or where it would be inserted,
// so callers can use it either way. Negative bounds mean the whole selection. Example with
// addresses [10, 20, 30] and P = 25: Mid = 1 gives 20 < 25, so Low = 2; Mid = 2 gives 30, so High
// = 1; the loop ends with Index 2 and returns false.
bool TBaseVastTree::FindInSelection(PVastNode P, Integer& Index, Integer LowBound, Integer HighBound) const {
  Integer Low = LowBound < 0 ? 0 : LowBound;
  Integer High = HighBound < 0 ? FSelectionCount - 1 : HighBound;
  bool Found = false;
  while (Low <= High) {
    const Integer Mid = Low + (High - Low) / 2;
    const NativeUInt Entry = Address(FSelection[static_cast<std::size_t>(Mid)]);
    if (Entry < Address(P)) {
      Low = Mid + 1;
    } else {
      High = Mid - 1;
      if (Entry == Address(P)) {
        Low = Mid;
        Found = true;
        break;
      }
    }
  }
  Index = Low;
  return Found;
}

Integer TBaseVastTree::GetNodeLevelForSelectConstraint(PVastNode Node) const {
  // A -1 leaves FLastSelectionLevel unset, so the next insertion tries again to fix the level.
  if (!Node || Node->States.Contains(vsDisabled)) return -1;
  return static_cast<Integer>(GetNodeLevel(Node));
}

// Filters the batch, sorts it, removes duplicates and merges it into the address-sorted
// FSelection, then sets vsSelected and notifies. NewItems is rewritten in place: rejected entries
// are marked and the array is packed. ForceInsert skips every filter, including the
// already-selected check.
bool TBaseVastTree::InsertIntoSelection(TNodeArray& NewItems, Integer NewLength, bool ForceInsert) {
  const TVTSelectionOptions Options = FOptions->SelectionOptions();
  if (NewLength <= 0) return false;
  // The first node of the first batch fixes the level that every later node must share.
  if (Options.Contains(toLevelSelectConstraint) && FLastSelectionLevel == -1)
    FLastSelectionLevel = GetNodeLevelForSelectConstraint(NewItems[0]);
  Integer Count = NewLength;
  if (!ForceInsert) {
    // With the sibling constraint and no anchor, the first item becomes the anchor, so its parent
    // decides which siblings are accepted.
    if (Options.Contains(toSiblingSelectConstraint) && !FRangeAnchor) FRangeAnchor = NewItems[0];
    for (Integer I = 0; I < NewLength; ++I) {
      PVastNode Node = NewItems[static_cast<std::size_t>(I)];
      bool Reject = Node->States.Contains(vsDisabled) || Node->States.Contains(vsSelected);
      if (!Reject && Options.Contains(toLevelSelectConstraint) &&
          static_cast<Integer>(GetNodeLevel(Node)) != FLastSelectionLevel)
        Reject = true;
      if (!Reject && Options.Contains(toSiblingSelectConstraint) && FRangeAnchor &&
          Node->Parent != FRangeAnchor->Parent)
        Reject = true;
      // Rejected nodes are only marked here; PackNodeArray then drops them in a single pass.
      if (Reject) NewItems[static_cast<std::size_t>(I)] = Marked(Node);
    }
    Count = PackNodeArray(NewItems, NewLength);
  }
  // NewLength is positive here, so a Count of 0 means every item was rejected.
  if (Count <= 0) return false;
  TNodeArray Items(NewItems.begin(), NewItems.begin() + Count);
  std::sort(Items.begin(), Items.end(), AddressLess);
  // std::unique needs the sort just above, because it removes only adjacent duplicates.
  Items.erase(std::unique(Items.begin(), Items.end()), Items.end());
  // Marked entries keep their order (address + 1 between neighbours), so
  // the array stays sorted while an update leaves them in place.
  const std::size_t Old = static_cast<std::size_t>(FSelectionCount);
  // The vector is trimmed to exactly the counted entries, so the merge covers only live data plus
  // the new items.
  FSelection.resize(Old);
  FSelection.insert(FSelection.end(), Items.begin(), Items.end());
  // Keeping the whole array in address order is what FindInSelection relies on.
  std::inplace_merge(FSelection.begin(), FSelection.begin() + static_cast<std::ptrdiff_t>(Old), FSelection.end(),
                     AddressLess);
  FSelectionCount = static_cast<Integer>(FSelection.size());
  // All are marked before the first handler runs: one that deletes a node
  // of the batch then takes it out of the selection as it goes, and the
  // nodes it freed are skipped.
  for (PVastNode Node : Items) IncludeNodeStates(Node, {vsSelected});
  // The watch and the null checks below skip nodes that a handler frees during the notifications.
  const TNodeWatch Watch(*this, Items);
  // Every node of the batch is told it joined before any OnAddToSelection handler runs.
  for (PVastNode& Node : Items)
    if (Node) NodeJoinedSelection(Node);
  for (PVastNode& Node : Items) {
    if (Node && OnAddToSelection) OnAddToSelection(this, Node);
    if (Node && SyncsCheckBox(Node)) SetCheckState(Node, csCheckedNormal);
  }
  return true;
}

bool TBaseVastTree::InsertIntoSelection(PVastNode Node, bool ForceInsert) {
  // Wraps the node in a one-element array because the batch overload rewrites its array.
  TNodeArray Items{Node};
  return InsertIntoSelection(Items, 1, ForceInsert);
}

void TBaseVastTree::AddToSelection(PVastNode Node, bool NotifySynced) {
  const TNodeWatch Watch(*this, Node);
  // Node is watched, so it becomes null if a handler frees it; it is checked again after each call
  // that runs handlers.
  if (FSelectionLocked || !InsertIntoSelection(Node, false) || !Node) return;
  ChooseNextNodeToSelect(Node);
  // When this node is the only one selected, it also takes the focus.
  if (FSelectionCount == 1) SetFocusedNode(Node);
  if (!Node) return;
  InvalidateNode(Node);
  // With NotifySynced, Change runs while tsSynchMode is set.
  if (NotifySynced)
    RunSynched([&] { Change(Node); });
  else
    Change(Node);
}

void TBaseVastTree::RunSynched(const std::function<void()>& Action) {
  // A nested call runs the action directly, so tsSynchMode is never cleared early by an inner
  // call.
  if (HasState(tsSynchMode)) {
    Action();
    return;
  }
  SetStates(TreeStates() + TVastTreeStates{tsSynchMode});
  // The scope guard clears the flag even when Action throws.
  const TScopeExit Leave([this] { SetStates(TreeStates() - TVastTreeStates{tsSynchMode}); });
  Action();
}

void TBaseVastTree::AddNodesToSelection(const TNodeArray& NewItems, Integer NewLength, bool ForceInsert) {
  // Copies at most NewLength entries, because InsertIntoSelection packs and marks the array it is
  // given; the caller's cache stays untouched.
  TNodeArray Items(NewItems.begin(), NewItems.begin() + std::min<std::size_t>(NewItems.size(), NewLength));
  // The first item is saved before insertion, since insertion may pack it away.
  PVastNode First = Items.empty() ? nullptr : Items[0];
  if (!InsertIntoSelection(Items, static_cast<Integer>(Items.size()), ForceInsert)) return;
  // A single node repaints only itself; a batch repaints the whole tree.
  if (NewLength == 1) {
    InvalidateNode(First);
    Change(First);
  } else {
    Invalidate();
    Change(nullptr);
  }
}

// Erases the entry at once rather than marking it, so this must not run while other entries are
// only marked. DropFromSelection is the marking variant.
void TBaseVastTree::RemoveFromSelection(PVastNode Node) {
  if (FSelectionLocked || !Node || !Node->States.Contains(vsSelected)) return;
  ExcludeNodeStates(Node, {vsSelected});
  // Writes the field directly, unlike EmptySelection, which goes through SetCheckState.
  if (SyncsCheckBox(Node)) Node->CheckState = csUncheckedNormal;
  Integer Index;
  if (FindInSelection(Node, Index)) {
    FSelection.erase(FSelection.begin() + Index);
    FSelectionCount = static_cast<Integer>(FSelection.size());
  }
  NodeLeftSelection(Node, NodeGoes(Node));
  // Once the selection is empty, the anchor returns to the focused node and the level constraint
  // is cleared.
  if (FSelectionCount == 0) ResetRangeAnchor();
  if (FSelectionCount <= 1) ChooseNextNodeToSelect(Node);
  // DoRemoveFromSelection may free Node; the watch then nulls it and the repaint is skipped.
  const TNodeWatch Watch(*this, Node);
  DoRemoveFromSelection(Node);
  if (!Node) return;
  InvalidateNode(Node);
  Change(Node);
}

// Marks the entry in place instead of erasing it, so indices and order stay valid while a caller
// walks the tree. FSelectionCount is unchanged until the caller runs PackSelection, as
// InvertSelection, ToggleRangeSelection and UnselectRange do.
void TBaseVastTree::DropFromSelection(PVastNode Node) {
  Integer Index;
  if (!Node || !FindInSelection(Node, Index)) return;
  ExcludeNodeStates(Node, {vsSelected});
  if (SyncsCheckBox(Node)) Node->CheckState = csUncheckedNormal;
  FSelection[static_cast<std::size_t>(Index)] = Marked(Node);
  NodeLeftSelection(Node, NodeGoes(Node));
  const TNodeWatch Watch(*this, Node);
  DoRemoveFromSelection(Node);
  if (Node) AdviseChangeEvent(false, Node, crIgnore);
}

void TBaseVastTree::EmptySelection() {
  // During an update, marked entries may still be present, so they are packed out before the nodes
  // are dereferenced.
  if (FUpdateCount > 0) PackSelection();
  // Walks from the end, so FSelectionCount always equals the number of entries still to be
  // processed.
  while (FSelectionCount > 0) {
    --FSelectionCount;
    PVastNode Node = FSelection[static_cast<std::size_t>(FSelectionCount)];
    ExcludeNodeStates(Node, {vsSelected});
    NodeLeftSelection(Node, NodeGoes(Node));
    if (SyncsCheckBox(Node)) SetCheckState(Node, csUncheckedNormal);
    DoRemoveFromSelection(Node);
  }
  ResetRangeAnchor();
  FSelection.clear();
  DoStateChange({}, {tsClearPending});
}

void TBaseVastTree::ClearSelection(bool FireChange) {
  // Does nothing while locked, already empty, or while the tree is being destroyed.
  if (FSelectionLocked || FSelectionCount == 0 || FDestroying) return;
  if (FUpdateCount == 0 && FHost->HasWindow())
    for (Integer I = 0; I < FSelectionCount; ++I) {
      PVastNode Node = FSelection[static_cast<std::size_t>(I)];
      // Only nodes actually drawn selected are repainted; marked entries do not hold a node's real
      // address.
      if (!IsMarked(Node)) FHost->InvalidateNodeArea(Node);
    }
  EmptySelection();
  if (FireChange) Change(nullptr);
}

void TBaseVastTree::SetSelected(PVastNode Node, bool Value) {
  // Returns early when the node already has the requested state, so each branch below is a real
  // change.
  if (FSelectionLocked || !Node || Node == FRoot || Node->States.Contains(vsSelected) == Value) return;
  const bool MultiSelect = FOptions->SelectionOptions().Contains(toMultiSelect);
  if (!Value) {
    RemoveFromSelection(Node);
    if (FSelectionCount == 0) ResetRangeAnchor();
  } else {
    // Without multi-select, selecting a node first clears the others, and the focus then follows
    // the selection.
    if (FSelectionCount > 0 && !MultiSelect) ClearSelection(true);
    // The node becomes the range anchor when nothing else is selected or no anchor exists.
    if (FSelectionCount == 0 || !FRangeAnchor) FRangeAnchor = Node;
    AddToSelection(Node, true);
    if (!MultiSelect) SetFocusedNode(GetFirstSelected());
  }
  // Keep the focused column on something that can take the focus.
  const TColumnIndex Main = FHeader->MainColumn();
  // The focused column is kept if it is visible, or if there is no main column; otherwise the main
  // column is used when visible and focusable, else the first visible focusable column.
  if ((FFocusedColumn >= 0 && FHeader->ColumnIsVisible(FFocusedColumn)) || Main == NoColumn) return;
  if (FHeader->ColumnIsVisible(Main) && FHeader->AllowFocus(Main))
    FFocusedColumn = Main;
  else
    FFocusedColumn = FHeader->FirstVisibleFocusableColumn();
}

void TBaseVastTree::NodeJoinedSelection(PVastNode) {}

void TBaseVastTree::NodeLeftSelection(PVastNode, bool) {}

Cardinal TBaseVastTree::CacheNode(PVastNode Node) {
  // The cache grows to 100 slots, then by a tenth each time: 100, 110, 121. Slots from
  // FTempNodeCount on are stale.
  if (FTempNodeCount >= FTempNodeCache.size()) {
    const std::size_t Length = FTempNodeCache.size();
    FTempNodeCache.resize(Length < 100 ? 100 : Length + Length / 10);
  }
  FTempNodeCache[FTempNodeCount] = Node;
  // Returns the slot index of the stored node.
  return FTempNodeCount++;
}

void TBaseVastTree::ClearNodeCache() {
  FTempNodeCache.clear();
  FTempNodeCount = 0;
}

void TBaseVastTree::SelectAll(bool VisibleOnly) {
  // Works only in multi-select mode and while the selection is not locked.
  if (!FOptions->SelectionOptions().Contains(toMultiSelect) || FSelectionLocked) return;
  {
    const TUpdateGuard Update(*this);
    ClearNodeCache();
    // The cache is cleared again even if insertion throws.
    const TScopeExit ClearCache([this] { ClearNodeCache(); });
    PVastNode Run = VisibleOnly ? GetFirstVisible(nullptr, true) : GetFirst();
    while (Run) {
      // Only unselected nodes are cached, and all of them are added in a single batch inside the
      // update.
      if (!Run->States.Contains(vsSelected)) CacheNode(Run);
      Run = VisibleOnly ? GetNextVisible(Run, true) : GetNext(Run);
    }
    AddNodesToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
  }
  // Repaints after the update guard has ended.
  Invalidate();
}

void TBaseVastTree::InvertSelection(bool VisibleOnly) {
  if (!FOptions->SelectionOptions().Contains(toMultiSelect) || FSelectionLocked) return;
  ClearNodeCache();
  const Integer Before = FSelectionCount;
  // Uses the NoInit walkers. Selected nodes are marked out during the walk and the unselected ones
  // are cached, so the array stays valid until it is packed.
  PVastNode Run = VisibleOnly ? GetFirstVisibleNoInit(nullptr, true) : GetFirstNoInit();
  while (Run) {
    if (Run->States.Contains(vsSelected))
      DropFromSelection(Run);
    else
      CacheNode(Run);
    Run = VisibleOnly ? GetNextVisibleNoInit(Run, true) : GetNextNoInit(Run);
  }
  PackSelection();
  // When nothing was added but nodes were dropped, the repaint and Change happen here, because
  // AddNodesToSelection was not called.
  if (FTempNodeCount > 0) {
    AddNodesToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
  } else if (FSelectionCount != Before) {
    Invalidate();
    Change(nullptr);
  }
  ClearNodeCache();
  if (FSelectionCount == 0) FNextNodeToSelect = nullptr;
}

void TBaseVastTree::SelectRange(PVastNode StartNode, PVastNode EndNode, bool AddOnly) {
  if (FSelectionLocked || !EndNode) return;
  ClearNodeCache();
  // A start that is missing, the root, or not fully visible is replaced by the previous visible
  // node, or else by the first visible node.
  if (!StartNode || StartNode == FRoot || !GetFullyVisible(StartNode)) {
    PVastNode Before = StartNode && StartNode != FRoot ? GetPreviousVisible(StartNode, true) : nullptr;
    StartNode = Before ? Before : GetFirstVisible(nullptr, true);
  }
  if (!StartNode) return;
  // Swapping the ends lets the forward walk reach EndNode.
  if (CompareNodePositions(StartNode, EndNode, true) > 0) std::swap(StartNode, EndNode);
  // The anchor is saved because EmptySelection resets it; it is restored only if it ends up
  // selected.
  PVastNode SavedAnchor = FRangeAnchor;
  if (!AddOnly) EmptySelection();
  // If EndNode is never reached, the walk runs to the last visible node.
  for (PVastNode Run = StartNode; Run; Run = GetNextVisible(Run, true)) {
    CacheNode(Run);
    if (Run == EndNode) break;
  }
  AddNodesToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
  ClearNodeCache();
  if (SavedAnchor && SavedAnchor->States.Contains(vsSelected)) FRangeAnchor = SavedAnchor;
}

void TBaseVastTree::ToggleRangeSelection(PVastNode StartNode, PVastNode EndNode) {
  if (FSelectionLocked || !EndNode) return;
  if (!StartNode) StartNode = GetFirstChild(nullptr);
  if (StartNode && !GetFullyVisible(StartNode)) StartNode = GetPreviousVisible(StartNode, true);
  if (!StartNode) return;
  const Integer Order = CompareNodePositions(StartNode, EndNode, false);
  // Equal positions mean there is no range to toggle.
  if (Order == 0) return;
  if (Order > 0) std::swap(StartNode, EndNode);
  ClearNodeCache();
  const auto Toggle = [this](PVastNode Node) {
    if (Node->States.Contains(vsSelected))
      DropFromSelection(Node);
    else
      CacheNode(Node);
  };
  for (PVastNode Run = StartNode; Run; Run = GetNextVisible(Run, true)) {
    const bool IsFirst = Run == StartNode, IsLast = Run == EndNode;
    if (IsFirst) {
      // The end nodes are toggled only when they lie on the far side of the anchor. For example,
      // with the anchor at B and the range A..D, A (before B) and D (after B) are toggled; the
      // middle node B is dropped too, and is re-added below.
      if (FRangeAnchor && CompareNodePositions(Run, FRangeAnchor, false) < 0) Toggle(Run);
    } else if (IsLast) {
      if (FRangeAnchor && CompareNodePositions(Run, FRangeAnchor, false) > 0) Toggle(Run);
    } else {
      Toggle(Run);
    }
    if (IsLast) break;
  }
  PackSelection();
  // The anchor always ends up selected.
  if (FRangeAnchor && !FRangeAnchor->States.Contains(vsSelected)) CacheNode(FRangeAnchor);
  if (FTempNodeCount > 0) AddNodesToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
  ClearNodeCache();
}

void TBaseVastTree::UnselectRange(PVastNode StartNode, PVastNode EndNode) {
  if (FSelectionLocked || !EndNode) return;
  // A missing start means the first top-level node; a start that is not fully visible falls back
  // to the previous visible node.
  if (!StartNode) {
    StartNode = GetFirstChild(nullptr);
  } else if (!GetFullyVisible(StartNode)) {
    PVastNode Before = GetPreviousVisible(StartNode, true);
    StartNode = Before ? Before : GetFirstChild(nullptr);
  }
  if (!StartNode) return;
  if (CompareNodePositions(StartNode, EndNode, true) > 0) std::swap(StartNode, EndNode);
  for (PVastNode Run = StartNode; Run; Run = GetNextVisible(Run, true)) {
    if (Run->States.Contains(vsSelected)) DropFromSelection(Run);
    if (Run == EndNode) break;
  }
  // Packing here removes the entries that DropFromSelection marked.
  PackSelection();
}

void TBaseVastTree::ResetRangeAnchor() {
  // The anchor follows the focused node, and the level constraint is released.
  FRangeAnchor = FFocusedNode;
  FLastSelectionLevel = -1;
}

// Node must not be null. The next sibling is preferred, then the previous sibling, then the
// parent; a top-level node with no siblings leaves nothing.
void TBaseVastTree::ChooseNextNodeToSelect(PVastNode Node) {
  if (!FOptions->SelectionOptions().Contains(toAlwaysSelectNode)) return;
  if (Node->NextSibling)
    FNextNodeToSelect = Node->NextSibling;
  else if (Node->PrevSibling)
    FNextNodeToSelect = Node->PrevSibling;
  else
    FNextNodeToSelect = Node->Parent == FRoot ? nullptr : Node->Parent;
}

void TBaseVastTree::EnsureNodeSelected() {
  if (!FOptions->SelectionOptions().Contains(toAlwaysSelectNode) || !FRoot->FirstChild) return;
  if (FSelectionCount == 0 && !FSelectionLocked) {
    // The remembered neighbour is used first, else the first visible node, skipping disabled
    // nodes.
    PVastNode Node = FNextNodeToSelect ? FNextNodeToSelect : GetFirstVisible();
    while (Node && Node->States.Contains(vsDisabled)) Node = GetNextVisible(Node);
    if (Node) {
      SetSelected(Node, true);
      ScrollIntoView(GetFirstSelected(), false, false);
    }
  }
  EnsureFocusedNode();
}

void TBaseVastTree::EnsureFocusedNode() {
  if (FFocusedNode) return;
  // The focus falls back to the first selected node, then to the first visible one.
  PVastNode Node = GetFirstSelected();
  if (!Node) Node = GetFirstVisible();
  if (Node) SetFocusedNode(Node);
}

void TBaseVastTree::ClickSelect(PVastNode NewNode, bool Ctrl, bool Shift, bool DragPending) {
  if (!NewNode) return;
  // Ctrl+Shift extends the selection to NewNode while keeping what is already selected; Shift
  // alone replaces the selection with the range from the anchor.
  if (Ctrl && Shift) {
    SelectRange(FRangeAnchor, NewNode, true);
  } else if (Ctrl) {
    // Under the sibling constraint the anchor is kept, so it still decides which siblings are
    // allowed.
    if (!FOptions->SelectionOptions().Contains(toSiblingSelectConstraint)) FRangeAnchor = NewNode;
    if (DragPending) {
      // While a drag may start, the toggle is only recorded as a state.
      DoStateChange({tsToggleFocusedSelection});
    } else if (NewNode->States.Contains(vsSelected)) {
      RemoveFromSelection(NewNode);
    } else {
      AddToSelection(NewNode, true);
    }
  } else if (Shift) {
    if (!FRangeAnchor) FRangeAnchor = GetFirstChild(nullptr);
    SelectRange(FRangeAnchor, NewNode, false);
    Invalidate();
  } else {
    if (!NewNode->States.Contains(vsSelected)) SetSelected(NewNode, true);
    FRangeAnchor = NewNode;
  }
}

void TBaseVastTree::MarkCutCopySelection() {
  for (Integer I = 0; I < FSelectionCount; ++I) {
    PVastNode Node = FSelection[static_cast<std::size_t>(I)];
    // Marked entries and disabled nodes are skipped.
    if (!IsMarked(Node) && !Node->States.Contains(vsDisabled)) IncludeNodeStates(Node, {vsCutOrCopy});
  }
}

// ---------------------------------------------------------------- focus

void TBaseVastTree::DoFocusNode(PVastNode Node, bool Ask) {
  // The edit's end, the focus question and a collapse run handlers that may
  // delete Node: the focus then stays where it is.
  const TNodeWatch Watch(*this, Node);
  // NodeGiven tells a caller's request for no focus apart from a node that the watch nulled after
  // a handler freed it.
  const bool NodeGiven = Node != nullptr;
  // An edit must end first; if DoEndEdit refuses, the focus stays where it is.
  if (HasState(tsEditing) && !DoEndEdit()) return;
  if (NodeGiven && !Node) return;
  // Focusing the root means focusing nothing.
  if (Node == FRoot) Node = nullptr;
  // With Ask, DoFocusChanging may veto the move.
  if (Node != FFocusedNode && (!Ask || DoFocusChanging(FFocusedNode, Node, FFocusedColumn, FFocusedColumn))) {
    if (NodeGiven && !Node) return;
    if (FFocusedNode) {
      // With auto-expand, leaving an expanded node for one of its siblings collapses it.
      if (FOptions->AutoOptions().Contains(toAutoExpand) && Node && Node->Parent == FFocusedNode->Parent &&
          FFocusedNode->States.Contains(vsExpanded))
        ToggleNode(FFocusedNode);
      else
        InvalidateNode(FFocusedNode);
    }
    if (NodeGiven && !Node) return;
    FFocusedNode = Node;
  }
  if (FFocusedNode) {
    if (FHeader->UseColumns() && !FHeader->IsValidColumn(FFocusedColumn)) FFocusedColumn = FHeader->MainColumn();
    if (FOptions->AutoOptions().Contains(toAutoExpand) && !FFocusedNode->States.Contains(vsExpanded))
      ToggleNode(FFocusedNode);
    InvalidateNode(FFocusedNode);
    // Scrolling is skipped during an update or when it is turned off, and centring is skipped
    // while any mouse button is down.
    if (FUpdateCount == 0 && !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus)) {
      const bool NoButton =
          !HasState(tsLeftButtonDown) && !HasState(tsMiddleButtonDown) && !HasState(tsRightButtonDown);
      ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView) && NoButton,
                     !FOptions->SelectionOptions().Contains(toFullRowSelect));
    }
  }
  // While nothing is selected, the anchor keeps following the focus.
  if (FSelectionCount == 0) ResetRangeAnchor();
}

void TBaseVastTree::SetFocusedNode(PVastNode Value) {
  PVastNode Old = FFocusedNode;
  const TNodeWatch Watch(*this, Value);
  const bool Given = Value != nullptr;
  DoFocusNode(Value, true);
  if (Given && !Value) return;
  // DoFocusChanged fires only when the focus actually moved to Value, that is, when it was not
  // vetoed.
  if (Value != Old && FFocusedNode == Value) DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseVastTree::SetFocusedColumn(TColumnIndex Value) {
  // A veto from DoFocusChanging leaves both the column and the edit untouched.
  if (Value == FFocusedColumn || !DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, Value)) return;
  CancelEditNode();
  FFocusedColumn = Value;
  if (FFocusedNode && !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus))
    if (ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView), true))
      InvalidateNode(FFocusedNode);
  if (FDropTargetNode) InvalidateNode(FDropTargetNode);
  DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseVastTree::FocusNodeAndColumn(PVastNode Node, TColumnIndex Column) {
  // A column that cannot take the focus is replaced by the current one. The column is set before
  // DoFocusNode so that it sees the new column.
  if (!FHeader->AllowFocus(Column)) Column = FFocusedColumn;
  const TColumnIndex OldColumn = FFocusedColumn;
  PVastNode OldNode = FFocusedNode;
  FFocusedColumn = Column;
  DoFocusNode(Node, true);
  // If the node did not get the focus, the old column is restored.
  if (FFocusedNode == (Node == FRoot ? nullptr : Node)) {
    CancelEditNode();
    if (OldNode != FFocusedNode || OldColumn != FFocusedColumn) DoFocusChanged(FFocusedNode, FFocusedColumn);
  } else {
    FFocusedColumn = OldColumn;
  }
}
