// Check states: the next state of a click, the guarded change with its
// propagation down to children and up to tri-state parents, radio groups,
// bulk setting and the check image index table.
#include "rtl/ScopeExit.h"
#include "treeview/VastTreeHeader.h"
#include "treeview/VastTrees.h"

namespace {

// Pressed and disabled checked forms count as checked here; no mixed state does.
bool IsChecked(TCheckState S) { return S == csCheckedNormal || S == csCheckedPressed || S == csCheckedDisabled; }
bool IsDisabledState(TCheckState S) {
  return S == csUncheckedDisabled || S == csCheckedDisabled || S == csMixedDisabled;
}
// Only plain and tri-state check boxes take part in tri-state tracking. Radio buttons, buttons and
// unchecked types are skipped both when a state is pushed down to children and when children are
// summed up into a parent.
bool CountsForTriState(TCheckType T) { return T == ctTriStateCheckBox || T == ctCheckBox; }

// Maps each disabled state to its normal counterpart and passes every other state through
// unchanged. CheckImageIndex uses it and records the lost disabled flag separately, so the image
// table only needs the enabled forms.
TCheckState EnabledForm(TCheckState S) {
  switch (S) {
    case csUncheckedDisabled:
      return csUncheckedNormal;
    case csCheckedDisabled:
      return csCheckedNormal;
    case csMixedDisabled:
      return csMixedNormal;
    default:
      return S;
  }
}

// Flips checked and unchecked while keeping the pressed or normal form; a mixed box becomes
// checked. Disabled states come back unchanged, so a click on a disabled box yields the state it
// already has.
TCheckState ToggledForm(TCheckState S) {
  switch (S) {
    case csUncheckedNormal:
      return csCheckedNormal;
    case csUncheckedPressed:
      return csCheckedPressed;
    case csCheckedNormal:
      return csUncheckedNormal;
    case csCheckedPressed:
      return csUncheckedPressed;
    case csMixedNormal:
      return csCheckedNormal;
    case csMixedPressed:
      return csCheckedPressed;
    default:
      return S;
  }
}

// Only the two normal forms have a pressed counterpart; pressed, mixed and disabled states are
// returned as they are.
TCheckState PressedForm(TCheckState S) {
  switch (S) {
    case csUncheckedNormal:
      return csUncheckedPressed;
    case csCheckedNormal:
      return csCheckedPressed;
    default:
      return S;
  }
}

}  // namespace

// Check boxes and buttons toggle through ToggledForm. A radio button always yields checked normal,
// so clicking one that is already checked asks for no change. Any other type, including ctNone,
// yields mixed normal.
TCheckState TBaseVastTree::NextCheckState(TCheckType CheckType, TCheckState CheckState) {
  switch (CheckType) {
    case ctTriStateCheckBox:
    case ctCheckBox:
    case ctButton:
      return ToggledForm(CheckState);
    case ctRadioButton:
      return csCheckedNormal;
    default:
      return csMixedNormal;
  }
}

// Null, the root and a value equal to the current one are ignored. The change goes through
// DoCheckClick only when DoChecking returns true.
void TBaseVastTree::SetCheckState(PVastNode Node, TCheckState Value) {
  if (!Node || Node == FRoot || Node->CheckState == Value) return;
  TCheckState NewState = Value;
  if (DoChecking(Node, NewState)) DoCheckClick(Node, NewState);
}

// No DoChecked event fires when ChangeCheckState refused or found nothing to change. With check
// and selection kept in step, only a final state of exactly csCheckedNormal selects the node:
// mixed, pressed or unchecked results deselect it.
void TBaseVastTree::DoCheckClick(PVastNode Node, TCheckState NewCheckState) {
  if (!ChangeCheckState(Node, NewCheckState)) return;
  DoChecked(Node);
  if (SyncsCheckBox(Node)) SetSelected(Node, NewCheckState == csCheckedNormal);
}

// Returns false for null, the root, a node already inside its own change, or an initialised node
// that already holds Value. The vsChecking flag stops the cycle of a parent pushing its state down
// to a child whose change then climbs back up to that same parent.
bool TBaseVastTree::ChangeCheckState(PVastNode Node, TCheckState Value) {
  if (!Node || Node == FRoot || Node->States.Contains(vsChecking)) return false;
  IncludeNodeStates(Node, {vsChecking});
  // The flag is cleared on every return below, including the early one for an unchanged state.
  const TScopeExit LeaveNode([this, Node] { ExcludeNodeStates(Node, {vsChecking}); });
  if (Node->States.Contains(vsInitialized)) {
    if (Node->CheckState == Value) return false;
  } else {
    // An uninitialised node gets no equality test, because its stored state is not meaningful
    // before InitNode runs.
    InitNode(Node);
  }
  // The outermost change of a cascade holds the update for all of it; the
  // cascade state is entered before the update begins and left before it
  // ends, which no two nested scopes do: it is held by hand.
  const bool Outermost = FCheckPropagationCount++ == 0;
  if (Outermost) DoStateChange({tsCheckPropagation});
  // The update guard is passed Outermost, so nested changes of the same cascade do not begin
  // updates of their own.
  const TUpdateGuard<TBaseVastTree> Update(*this, Outermost);
  const TScopeExit LeaveCascade([this] {
    if (--FCheckPropagationCount == 0) DoStateChange({}, {tsCheckPropagation});
  });

  // Tracking is read once and used both for pushing down to the children and for pushing up to the
  // parent.
  const bool Tracking = FOptions->AutoOptions().Contains(toAutoTristateTracking);
  // Only a tri-state box with children that is set to a definite normal state drives its children.
  // After the push, the children are counted again, because a child that is disabled, refused by
  // DoChecking or of another type keeps its old state. For example, with three check-box children,
  // one of them disabled and unchecked, setting checked gives Checked 2, Unchecked 1, so the node
  // ends mixed.
  if (Node->CheckType == ctTriStateCheckBox && Tracking && Node->ChildCount > 0 &&
      (Value == csCheckedNormal || Value == csUncheckedNormal)) {
    // Children follow through the guarded setter, so grandchildren do too.
    for (PVastNode Child = GetFirstChild(Node); Child; Child = GetNextSibling(Child))
      if (CountsForTriState(Child->CheckType) && !IsDisabledState(Child->CheckState)) SetCheckState(Child, Value);
    Cardinal Checked = 0, Unchecked = 0;
    bool Mixed = false;
    for (PVastNode Child = Node->FirstChild; Child; Child = Child->NextSibling) {
      if (!CountsForTriState(Child->CheckType)) continue;
      const TCheckState S = Child->CheckState;
      if (S == csMixedNormal || S == csMixedPressed || S == csMixedDisabled)
        Mixed = true;
      else if (IsChecked(S))
        ++Checked;
      else
        ++Unchecked;
    }
    // When no counted child is checked or mixed, Value stays as requested.
    if (Mixed)
      Value = csMixedNormal;
    else if (Checked > 0)
      Value = Unchecked == 0 ? csCheckedNormal : csMixedNormal;
  }
  // The radio group is the set of radio-button siblings under the same parent, including top-level
  // nodes under the root. The siblings get no DoChecking, DoChecked or per-node repaint, so the
  // whole control is invalidated instead.
  if (Node->CheckType == ctRadioButton && Value == csCheckedNormal) {
    // A radio group: the siblings lose their check without any event.
    for (PVastNode Run = Node->Parent->FirstChild; Run; Run = Run->NextSibling)
      if (Run != Node && Run->CheckType == ctRadioButton) Run->CheckState = csUncheckedNormal;
    Invalidate();
  }
  Node->CheckState = Value;
  PVastNode Parent = Node->Parent;
  // The parent is initialised first so that its check type and states read below are valid.
  if (Parent != FRoot && !Parent->States.Contains(vsInitialized)) InitNode(Parent);
  bool Result = true;
  // The upward push needs tracking, a real tri-state parent that is neither disabled nor already
  // changing, and a node that counts for tri-state. The vsChecking test keeps a parent that is
  // pushing down from being recomputed by each of its children. The result is false when the
  // parent's DoChecking refuses, yet the node's own new state stays in place.
  if (Tracking && Parent != FRoot && !Parent->States.Contains(vsChecking) && !IsDisabledState(Parent->CheckState) &&
      !Parent->States.Contains(vsDisabled) && CountsForTriState(Node->CheckType) &&
      Parent->CheckType == ctTriStateCheckBox)
    Result = PropagateCheckStateToParent(Node, Value);
  InvalidateNode(Node);
  return Result;
}

// Derives the parent's state from its counted children, using NewCheckState for Node because its
// stored state may not be written yet. Only csMixedNormal sets the mixed flag. For example, with
// two check-box children, one checked and Node turning unchecked, Total is 2 and Checked is 1, so
// the parent becomes mixed; with both checked it becomes checked.
bool TBaseVastTree::PropagateCheckStateToParent(PVastNode Node, TCheckState NewCheckState) {
  PVastNode Parent = Node->Parent;
  Cardinal Total = 0, Checked = 0;
  bool AnyMixed = false;
  for (PVastNode Run = Parent->FirstChild; Run; Run = Run->NextSibling) {
    if (!CountsForTriState(Run->CheckType)) continue;
    const TCheckState S = Run == Node ? NewCheckState : Run->CheckState;
    ++Total;
    if (IsChecked(S)) ++Checked;
    if (S == csMixedNormal) AnyMixed = true;
  }
  TCheckState State;
  if (Checked == 0 && !AnyMixed)
    State = csUncheckedNormal;
  else if (Checked < Total)
    State = csMixedNormal;
  else
    State = csCheckedNormal;
  const bool Allowed = DoChecking(Parent, State);
  // DoCheckClick runs ChangeCheckState on the parent, which can push further up, so one change
  // climbs through every tri-state ancestor that allows it.
  if (Allowed) DoCheckClick(Parent, State);
  return Allowed;
}

// Null, the root, an unchanged type and a read-only tree are ignored. The state is written
// directly, so no checking events fire and no propagation runs.
void TBaseVastTree::SetCheckType(PVastNode Node, TCheckType Value) {
  if (!Node || Node == FRoot || Node->CheckType == Value || ReadOnly()) return;
  Node->CheckType = Value;
  // Only tri-state boxes may show mixed; csMixedDisabled is not reset here.
  if (Value != ctTriStateCheckBox && (Node->CheckState == csMixedNormal || Node->CheckState == csMixedPressed))
    Node->CheckState = csUncheckedNormal;
  PVastNode Parent = Node->Parent;
  // Under tracking, a new check box under a tri-state parent takes the parent's definite state. A
  // mixed parent leaves the node's state as it was.
  if (FOptions->AutoOptions().Contains(toAutoTristateTracking) && CountsForTriState(Value) && Parent != FRoot) {
    if (!Parent->States.Contains(vsInitialized)) InitNode(Parent);
    if (Parent->CheckType == ctTriStateCheckBox) {
      const TCheckState P = Parent->CheckState;
      if (P == csUncheckedNormal || P == csUncheckedDisabled)
        Node->CheckState = csUncheckedNormal;
      else if (P == csCheckedNormal || P == csCheckedDisabled)
        Node->CheckState = csCheckedNormal;
    }
  }
  InvalidateNode(Node);
}

// Each node goes through SetCheckState, so events, refusals and propagation apply per node. The
// update guard holds repainting until the whole pass is done. With pSelectedOnly, only the sorted
// selection is visited.
void TBaseVastTree::SetCheckStateForAll(TCheckState aCheckState, bool pSelectedOnly, bool pExcludeDisabled) {
  TUpdateGuard Update(*this);
  auto Apply = [&](PVastNode Node) {
    if (pExcludeDisabled && IsDisabledState(Node->CheckState)) return;
    SetCheckState(Node, aCheckState);
  };
  if (pSelectedOnly) {
    const TNodeArray Selected = GetSortedSelection(false);
    for (PVastNode Node : Selected) Apply(Node);
  } else {
    for (PVastNode Node = GetFirst(); Node; Node = GetNext(Node)) Apply(Node);
  }
}

// Iterates without initialising nodes and sends each node not already in csUncheckedNormal through
// SetCheckState. Disabled states are reset too, since nothing excludes them.
void TBaseVastTree::ClearChecked() {
  for (PVastNode Node = GetFirstNoInit(); Node; Node = GetNextNoInit(Node))
    if (Node->CheckState != csUncheckedNormal) SetCheckState(Node, csUncheckedNormal);
}

// With a node, its own type, state, enabled flag and hot status replace the passed values; without
// one, the parameters are used as given and the image is never hot.
Integer TBaseVastTree::CheckImageIndex(PVastNode Node, TCheckType ImgCheckType, TCheckState ImgCheckState,
                                       bool ImgEnabled) {
  bool Hot = false;
  if (Node) {
    ImgCheckType = Node->CheckType;
    ImgCheckState = GetCheckState(Node);
    // A node is drawn disabled when it or the host control is disabled.
    ImgEnabled = !Node->States.Contains(vsDisabled) && FHost->Enabled();
    Hot = Node == FHotNode;
  }
  if (IsDisabledState(ImgCheckState)) {
    ImgCheckState = EnabledForm(ImgCheckState);
    ImgEnabled = false;
  }
  // Tri-state boxes share the check-box images; only a mixed state looks different.
  if (ImgCheckType == ctTriStateCheckBox) ImgCheckType = ctCheckBox;
  // The pressed look needs the hot node, the left button held down and the last hit on the check
  // box itself.
  if (Hot && (ImgCheckState == csUncheckedNormal || ImgCheckState == csCheckedNormal) && FHost->LeftButtonDown() &&
      FLastHitInfo.HitPositions.Contains(hiOnItemCheckbox))
    ImgCheckState = PressedForm(ImgCheckState);
  if (ImgCheckType == ctNone) return -1;
  // The first of each group of four: normal; +1 hot, +2 pressed, +3 disabled.
  Integer Base = 0;
  const bool Pressed =
      ImgCheckState == csUncheckedPressed || ImgCheckState == csCheckedPressed || ImgCheckState == csMixedPressed;
  const bool Mixed = ImgCheckState == csMixedNormal || ImgCheckState == csMixedPressed;
  const bool Checked = ImgCheckState == csCheckedNormal || ImgCheckState == csCheckedPressed;
  // For example, a hot checked radio button gives 5 + 1 = 6, a disabled checked check box gives 13
  // + 3 = 16, and a pressed mixed box of any type gives 17 + 2 = 19. A button uses 21 whether
  // checked or not.
  if (Mixed)
    Base = 17;
  else if (ImgCheckType == ctRadioButton)
    Base = Checked ? 5 : 1;
  else if (ImgCheckType == ctButton)
    Base = 21;
  else
    Base = Checked ? 13 : 9;
  // Disabled wins over pressed, and pressed wins over hot.
  if (!ImgEnabled) return Base + 3;
  if (Pressed) return Base + 2;
  return Base + (Hot ? 1 : 0);
}

// Advances a header column's check state with the same rules as a node click; invalid columns and
// a missing header are ignored.
void TBaseVastTree::UpdateColumnCheckState(TColumnIndex Column) {
  TVTHeader* H = HeaderObject();
  if (!H || !H->Columns().IsValidColumn(Column)) return;
  TVastTreeColumn& C = H->Columns()[Column];
  C.SetCheckState(NextCheckState(C.CheckType(), C.CheckState()));
}
