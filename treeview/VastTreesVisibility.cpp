// Expanding, collapsing, hiding and filtering: every change keeps subtree
// heights, VisibleCount and the hidden-children flag exact.
#include "rtl/ScopeExit.h"
#include "treeview/VastTrees.h"

void TBaseVastTree::ToggleNode(PVastNode Node) {
  // Null, the root, nodes being deleted and nodes already toggling are ignored; the last check
  // stops re-entry from handlers.
  if (!Node || Node == FRoot) return;
  if (Node->States.Contains(vsDeleting) || Node->States.Contains(vsToggling)) return;
  const TTreeStateScope Toggling(*this, tsToggling, !HasState(tsToggling));
  IncludeNodeStates(Node, {vsToggling});
  // The node's toggling flag is removed on every exit, an exception included.
  const TScopeExit Restore([this, Node] { ExcludeNodeStates(Node, {vsToggling}); });

  bool Toggled = false;
  Integer HeightChange = 0;
  const bool ChildrenAbove = FOptions->PaintOptions().Contains(toChildrenAbove);
  TRect RowBefore;
  if (Node->States.Contains(vsExpanded)) {
    if (DoCollapsing(Node)) {
      Toggled = true;
      StopCacheValidation();
      // This is zero or negative. Example: a 20-pixel row with a total of 80 gives -60.
      HeightChange = static_cast<Integer>(Node->NodeHeight) - static_cast<Integer>(Node->TotalHeight);
      if (ChildrenAbove) RowBefore = GetDisplayRect(Node, NoColumn, false);
      // No animation while FullCollapse is collapsing many nodes.
      if (FUpdateCount == 0 && FOptions->AnimationOptions().Contains(toAnimatedToggle) && !HasState(tsCollapsing))
        AnimateToggle(Node, false, -HeightChange);
      // Descendants are counted while the node is still expanded, and only if it is on screen at
      // all.
      const Cardinal Hidden = GetFullyVisible(Node) ? CountVisibleDescendants(Node) : 0;
      // The subtree shrinks to the node's own row, or to 0 when the node is filtered away.
      AdjustTotalHeight(Node, GetEffectivelyFiltered(Node) ? 0 : Node->NodeHeight, false);
      FVisibleCount -= Hidden;
      ExcludeNodeStates(Node, {vsExpanded});
      DoCollapsed(Node);
      // The children are freed but vsHasChildren is set again. The node keeps its button, and the
      // next expand rebuilds the children through InitChildren.
      if (FOptions->AutoOptions().Contains(toAutoFreeOnCollapse) && Node->ChildCount > 0) {
        DeleteChildren(Node, false);
        IncludeNodeStates(Node, {vsHasChildren});
      }
    }
  } else if (DoExpanding(Node)) {
    Toggled = true;
    StopCacheValidation();
    if (!Node->States.Contains(vsInitialized)) InitNode(Node);
    if (Node->States.Contains(vsHasChildren) && Node->ChildCount == 0) InitChildren(Node);
    // Initialisation may have expanded the node through ivsExpanded.
    if (Node->ChildCount > 0 && !Node->States.Contains(vsExpanded)) {
      Cardinal HeightDelta = 0;
      for (PVastNode Child = Node->FirstChild; Child; Child = Child->NextSibling)
        if (Child->States.Contains(vsVisible)) {
          MeasureItemHeight(nullptr, Child);
          HeightDelta += Child->TotalHeight;
        }
      // The increase is the sum of the totals of the visible children, each measured first.
      HeightChange = static_cast<Integer>(HeightDelta);
      if (ChildrenAbove) RowBefore = GetDisplayRect(Node, NoColumn, false);
      if (FUpdateCount == 0 && !HasState(tsExpanding) && !HasState(tsPainting) &&
          FOptions->AnimationOptions().Contains(toAnimatedToggle))
        AnimateToggle(Node, true, HeightChange);
      // Outside an update cycle the new children are sorted now; inside one, EndUpdate sorts the
      // whole tree.
      if (FUpdateCount == 0 && FOptions->AutoOptions().Contains(toAutoSort))
        Sort(Node, FHeader->SortColumn(), FHeader->SortDirection(), false);
      // Validation is stopped again, since measuring and sorting may have restarted it.
      StopCacheValidation();
      IncludeNodeStates(Node, {vsExpanded});
      AdjustTotalHeight(Node, static_cast<Integer>(HeightDelta), true);
      // This is counted after vsExpanded is set, so the new children are included.
      if (GetFullyVisible(Node)) FVisibleCount += CountVisibleDescendants(Node);
      DoExpanded(Node);
    }
  }
  // An expand that found no children still counts as a toggle.
  if (!Toggled) return;
  InvalidateCache();
  // Inside an update cycle only the vertical range and scroll bars follow; cache and repaint are
  // left to EndUpdate.
  if (FUpdateCount > 0) {
    UpdateVerticalRange();
    UpdateScrollBars(true);
    return;
  }
  ValidateCache();
  if (Node->ChildCount > 0) {
    UpdateRanges();
    UpdateScrollBars(true);
    // During FullExpand or painting, scrolling and repainting are skipped.
    if (!HasState(tsExpanding) && !HasState(tsPainting)) {
      if (AdjustScrollAfterToggle(Node, HeightChange, ChildrenAbove, RowBefore))
        Invalidate();
      else
        InvalidateToBottom(Node);
    }
  } else {
    // A node without children only needs its own row repainted.
    InvalidateNode(Node);
  }
}

bool TBaseVastTree::AdjustScrollAfterToggle(PVastNode Node, Integer HeightChange, bool ChildrenAbove,
                                            const TRect& RowBefore) {
  const Integer OldY = FOffsetY;
  const Integer CH = ClientHeight();
  // Fits is true if the node's row plus its new children fit in the client area.
  const bool Fits = static_cast<Integer>(Node->NodeHeight) + HeightChange <= CH;
  const TVTAutoOptions Auto = FOptions->AutoOptions();
  bool Full = false;
  // Expanding with auto-scroll and children below brings the last child into view. If the subtree
  // is taller than the window, the node goes to the top instead.
  if (GetExpanded(Node) && (Auto.Contains(toAutoScrollOnExpand) || ChildrenAbove)) {
    if (!ChildrenAbove) {
      if (Fits) {
        Full = ScrollIntoView(GetLastVisible(Node, true, false), false, false);
      } else {
        SetTopNode(Node);
        Full = true;
      }
    } else {
      Full = true;
      if (!Auto.Contains(toAutoScrollOnExpand) ||
          (Fits && FRangeY >= CH && RowBefore.Top - HeightChange >= 0 && RowBefore.Bottom <= CH))
        SetOffsetY(FOffsetY - HeightChange);  // the rows above grow; Node keeps its place
      else if (Fits && RowBefore.Bottom <= CH)
        SetTopNode(GetFirstVisible(Node, true, false));
      else
        SetBottomNode(Node);
    }
  } else {
    // After a collapse with children above, the offset moves by the lost height. Example: a change
    // of -60 moves it by +60, so the node keeps its place.
    if (ChildrenAbove) SetOffsetY(FOffsetY - HeightChange);
    Full = true;
  }
  // True asks the caller to repaint everything; false lets it repaint from the node down.
  return Full || FOffsetY != OldY;
}

void TBaseVastTree::FullExpand(PVastNode Node) {
  // With a TotalCount below 2 there is nothing to expand.
  if (FRoot->TotalCount < 2) return;
  const TTreeStateScope Expanding(*this, tsExpanding);
  BeginOperation(okExpand);
  const TUpdateGuard<TBaseVastTree> Update(*this);
  // The operation ends before the update does: its end is reported before
  // the tree is laid out again.
  const TScopeExit Operation([this] { EndOperation(okExpand); });
  PVastNode Run;
  PVastNode Stop = nullptr;
  if (!Node || Node == FRoot) {
    Run = GetFirst();
  } else {
    if (!Node->States.Contains(vsInitialized)) InitNode(Node);
    Run = Node;
    // Stop is the first node past Node's subtree: its own or an ancestor's next sibling. It is
    // null when there is none, and then the walk runs to the end.
    for (PVastNode S = Node; S != FRoot; S = S->Parent)
      if (S->NextSibling) {
        Stop = S->NextSibling;
        break;
      }
  }
  // GetNext initialises nodes, so children created by each toggle are visited in turn. A cancel is
  // checked after each node.
  while (Run && Run != Stop) {
    if (!Run->States.Contains(vsExpanded)) ToggleNode(Run);
    if (OperationCanceled()) break;
    Run = GetNext(Run);
  }
}

void TBaseVastTree::FullCollapse(PVastNode Node) {
  if (FRoot->TotalCount < 2) return;
  if (Node == FRoot) Node = nullptr;
  const TTreeStateScope Collapsing(*this, tsCollapsing);
  const TUpdateGuard<TBaseVastTree> Update(*this);
  // The walk goes backwards from the last visible node, so children are collapsed before their
  // parents. Node itself is handled after the loop.
  PVastNode Run = GetLastVisibleNoInit(Node, true, false);
  while (Run && Run != Node) {
    PVastNode Previous = GetPreviousNoInit(Run, true);
    if (Run->States.Contains(vsExpanded) && Run->States.Contains(vsHasChildren)) ToggleNode(Run);
    Run = Previous;
  }
  if (Node && Node->States.Contains(vsExpanded) && Node->States.Contains(vsHasChildren)) ToggleNode(Node);
}

void TBaseVastTree::SetVisible(PVastNode Node, bool Value) {
  // Null, the root and an unchanged value do nothing.
  if (!Node || Node == FRoot || Node->States.Contains(vsVisible) == Value) return;
  StopCacheValidation();
  PVastNode Parent = Node->Parent;
  bool NeedUpdate = false;
  if (Value) {
    IncludeNodeStates(Node, {vsVisible});
    // The parent's total changes only if the parent is expanded, since otherwise the child's
    // height is not counted in it.
    if (Parent->States.Contains(vsExpanded)) AdjustTotalHeight(Parent, static_cast<Integer>(Node->TotalHeight), true);
    if (GetVisiblePath(Node)) {
      // The count changes only if the path is on screen: by the visible descendants, plus the node
      // itself if it is effectively visible.
      FVisibleCount += CountVisibleDescendants(Node) + (GetEffectivelyVisible(Node) ? 1 : 0);
      NeedUpdate = true;
    }
    // A shown node that is not filtered away means the parent no longer has all children hidden.
    if (!GetEffectivelyFiltered(Node)) ExcludeNodeStates(Parent, {vsAllChildrenHidden});
  } else {
    if (Parent->States.Contains(vsExpanded)) AdjustTotalHeight(Parent, -static_cast<Integer>(Node->TotalHeight), true);
    if (GetVisiblePath(Node)) {
      // Counts are taken before vsVisible is cleared, while they still include this node.
      FVisibleCount -= CountVisibleDescendants(Node) + (GetEffectivelyVisible(Node) ? 1 : 0);
      NeedUpdate = true;
    }
    ExcludeNodeStates(Node, {vsVisible});
    // The parent's hidden-children flag is recomputed now, or deferred to EndUpdate inside an
    // update cycle.
    if (FUpdateCount == 0)
      UpdateAllChildrenHidden(Parent);
    else
      DoStateChange({tsUpdateHiddenChildrenNeeded});
  }
  InvalidateCache();
  if (NeedUpdate && FUpdateCount == 0) {
    ValidateCache();
    UpdateScrollBars(true);
    Invalidate();
  }
}

void TBaseVastTree::SetFullyVisible(PVastNode Node, bool Value) {
  if (!Node || Node == FRoot) return;
  SetVisible(Node, Value);
  PVastNode Last = Node;
  if (Value) {
    // Showing a node also expands and shows every ancestor below the root.
    for (PVastNode Run = Node->Parent; Run != FRoot; Run = Run->Parent) {
      if (!Run->States.Contains(vsExpanded)) ToggleNode(Run);
      if (!Run->States.Contains(vsVisible)) SetVisible(Run, true);
    }
    Last = FRoot;
  }
  if (Last != FRoot) ScrollIntoView(Last, false, false);
}

void TBaseVastTree::SetVisiblePath(PVastNode Node, bool Value) {
  // Only true does anything. It expands every collapsed ancestor but changes no visibility flags.
  if (!Value || !Node || Node == FRoot) return;
  for (PVastNode Run = Node->Parent; Run != FRoot; Run = Run->Parent)
    if (!Run->States.Contains(vsExpanded)) ToggleNode(Run);
}

void TBaseVastTree::SetFiltered(PVastNode Node, bool Value) {
  if (!Node || Node == FRoot) return;
  // The node is initialised first, so its filter flag is final before it is compared.
  if (!Node->States.Contains(vsInitialized)) InitNode(Node);
  if (Node->States.Contains(vsFiltered) == Value) return;
  StopCacheValidation();
  bool NeedUpdate = false;
  PVastNode Parent = Node->Parent;
  if (Value) {
    IncludeNodeStates(Node, {vsFiltered});
    // Heights and counts change only when filtered nodes are hidden from view.
    if (!ShowFilteredNodes()) {
      // A node still initialising with no children gets a total of 0 outright. Otherwise only its
      // own row is taken off, and its children stay counted.
      if (Node->States.Contains(vsInitializing) && !Node->FirstChild)
        AdjustTotalHeight(Node, 0, false);
      else
        AdjustTotalHeight(Node, -static_cast<Integer>(Node->NodeHeight), true);
      if (GetFullyVisible(Node)) {
        // Only the node's own row leaves the count; its descendants stay.
        --FVisibleCount;
        NeedUpdate = true;
      }
      // A node filtered away cannot keep the focus.
      if (Node == FFocusedNode) SetFocusedNode(nullptr);
    }
    if (FUpdateCount == 0)
      UpdateAllChildrenHidden(Parent);
    else
      DoStateChange({tsUpdateHiddenChildrenNeeded});
  } else {
    ExcludeNodeStates(Node, {vsFiltered});
    if (!ShowFilteredNodes()) {
      // Unfiltering adds the node's own row back and counts it once if it is on screen.
      AdjustTotalHeight(Node, Node->NodeHeight, true);
      if (GetFullyVisible(Node)) {
        ++FVisibleCount;
        NeedUpdate = true;
      }
    }
    // The parent's all-hidden flag is cleared only if the node itself is visible.
    if (Node->States.Contains(vsVisible)) ExcludeNodeStates(Parent, {vsAllChildrenHidden});
  }
  InvalidateCache();
  if (NeedUpdate && FUpdateCount == 0) {
    ValidateCache();
    UpdateScrollBars(true);
    Invalidate();
  }
}

void TBaseVastTree::SetAnimationDuration(Cardinal Value) {
  FAnimationDuration = Value;
  TVTAnimationOptions Options = FOptions->AnimationOptions();
  // A nonzero duration switches animated toggling on, and zero switches it off.
  if (Value != 0)
    Options.Include(toAnimatedToggle);
  else
    Options.Exclude(toAnimatedToggle);
  FOptions->SetAnimationOptions(Options);
}
