// Mouse input: what a button does on a row (select, toggle, check, focus,
// pending edit, rubber band, row-height drag), button up, double click,
// mouse moves with hot tracking, and the rubber-band selection itself.
#include <algorithm>

#include "treeview/VastTreeHeader.h"
#include "treeview/VastTrees.h"

namespace {

// Handles mouse input for the tree: button down, button up, double click and mouse moves,
// including node height dragging, the rubber-band selection and hot tracking. A press runs through
// PrepareButtonDown, which ends panning or editing and takes focus, then ClassifyButtonDown, which
// records every flag the later steps need in one TButtonDown, then one of height tracking,
// expanding, checking, or selecting followed by focusing. Pending states set on the press
// (tsDrawSelPending, tsClearPending, tsEditPending, tsNodeHeightTrackPending) are resolved by
// HandleMouseMove or MouseButtonUp. Event handlers may free nodes at any call, so hit nodes are
// held in TNodeWatch and rechecked after each event.
TRect Normalized(const TRect& R) {
  // The band's Right and Bottom follow the mouse and may lie left of or above its anchor; for
  // example {50, 40, 10, 20} becomes {10, 20, 50, 40}.
  return TRect{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
               std::max(R.Top, R.Bottom)};
}

// Swaps left and right justification and leaves centered text as it is, matching how a
// right-to-left column mirrors its cells.
TAlignment MouseMirrored(TAlignment A) {
  return A == taLeftJustify ? taRightJustify : A == taRightJustify ? taLeftJustify : A;
}

// The part of the span [L, R) a label NodeWidth wide takes when aligned in
// it; a label wider than the span takes all of it.
void AlignLabelSpan(TAlignment Alignment, Integer NodeWidth, Integer& L, Integer& R) {
  // A label that fills or overflows the span leaves L and R unchanged.
  if (NodeWidth >= R - L) return;
  switch (Alignment) {
    case taRightJustify:
      L = R - NodeWidth;
      break;
    case taCenter:
      // The spare space is split evenly: for the span [100, 200) and NodeWidth 40 the label takes
      // [130, 170).
      L += (R - L - NodeWidth) / 2;
      R = L + NodeWidth;
      break;
    default:
      R = L + NodeWidth;
      break;
  }
}

}  // namespace

// Each level is cast before subtracting, so the result is signed: Node1 at level 1 and Node2 at
// level 3 give 2, and the reverse gives -2.
Integer TBaseVastTree::LevelDifference(PVastNode Node1, PVastNode Node2) const {
  return static_cast<Integer>(GetNodeLevel(Node2)) - static_cast<Integer>(GetNodeLevel(Node1));
}

bool TBaseVastTree::CanResizeNodeHeight(TPoint P, PVastNode Node, TColumnIndex Column) {
  // The option, a real non-root node and a fixed, non-negative column are all checked before the
  // DoCanSplitterResizeNode handler gets a say.
  bool Allowed = FOptions->MiscOptions().Contains(toNodeHeightResize) && Node && Node != FRoot && Column >= 0 &&
                 FHeader->ColumnIsFixed(Column);
  if (Allowed) Allowed = DoCanSplitterResizeNode(P, Node, Column);
  return Allowed;
}

void TBaseVastTree::MouseButtonDown(const TVTMouseMessage& Message, THitInfo& HitInfo) {
  if (!PrepareButtonDown(Message, HitInfo)) return;
  // Handlers of the events fired below may delete the hit node: the click
  // then ends there.
  const TNodeWatch WatchHit(*this, HitInfo.HitNode);
  // The last argument records whether the press hit a node at all.
  TButtonDown Press{Message, HitInfo, HitInfo.HitNode != nullptr};
  ClassifyButtonDown(Press);
  if (Press.HitGone()) return;
  // If the splitter drag is refused, the press goes on as an ordinary click.
  if (Press.HeightTracking && BeginHeightTracking(Press)) return;
  const THitPositions& Pos = HitInfo.HitPositions;
  // The expand button toggles only a node with children; on a childless node the press falls
  // through to selection.
  if (Pos.Contains(hiOnItemButton) && HitInfo.HitNode->States.Contains(vsHasChildren)) {
    ToggleNode(HitInfo.HitNode);
    return;
  }
  if (Pos.Contains(hiOnItemCheckbox)) {
    CheckOnButtonDown(Press);
    return;
  }
  // Focusing is skipped when SelectOnButtonDown reports that the hit node has gone.
  if (SelectOnButtonDown(Press)) FocusOnButtonDown(Press);
}

// Returning false drops the whole press: the tree is empty, the click only ended wheel panning, or
// the editor refused to close.
bool TBaseVastTree::PrepareButtonDown(const TVTMouseMessage& Message, THitInfo& HitInfo) {
  if (!FRoot->FirstChild) return false;
  if (IsPanning()) {
    EndWheelPanning();
    return false;
  }
  StopPendingEdit();
  // Stored before any re-hit-test so that MouseButtonUp reports the click on the node that was
  // first pressed.
  FLastHitInfo = HitInfo;
  if (IsEditing()) {
    if (!DoEndEdit()) return false;
    // Ending the edit or taking focus can change what lies under the mouse, so the hit is tested
    // again.
    GetHitTestInfoAt(Message.X, Message.Y, true, HitInfo);
  }
  if (!FHost->Focused() && FHost->CanFocus()) {
    FHost->SetFocus();
    GetHitTestInfoAt(Message.X, Message.Y, true, HitInfo);
  }
  TVTHeader* H = HeaderObject();
  // MouseButtonUp fires a column click only when the button is released over this same column.
  if (H) H->Columns().SetClickIndex(HitInfo.HitColumn);
  return true;
}

void TBaseVastTree::ClassifyButtonDown(TButtonDown& Press) {
  const THitInfo& HitInfo = Press.HitInfo;
  Press.Sel = FOptions->SelectionOptions();
  Press.Misc = FOptions->MiscOptions();
  const TVTSelectionOptions Sel = Press.Sel;
  const TVTMiscOptions Misc = Press.Misc;
  const THitPositions& Pos = HitInfo.HitPositions;
  Press.MultiSelect = Sel.Contains(toMultiSelect);
  Press.NewColumn = FFocusedColumn;
  // Only a label hit, full-row selection or grid extensions may move the focused column: with
  // toExtendedFocus to the hit column, otherwise to the main column, and not at all if the header
  // refuses focus there.
  if (Pos.Contains(hiOnItemLabel) || Sel.Contains(toFullRowSelect) || Misc.Contains(toGridExtensions)) {
    Press.ColumnChange = HitInfo.HitColumn != FFocusedColumn;
    Press.NewColumn = Sel.Contains(toExtendedFocus) ? HitInfo.HitColumn : FHeader->MainColumn();
    if (Press.ColumnChange && !FHeader->AllowFocus(Press.NewColumn)) {
      Press.ColumnChange = false;
      Press.NewColumn = FFocusedColumn;
    }
  }
  Press.NodeChange = HitInfo.HitNode != FFocusedNode;
  // Only Shift, Alt and Ctrl are kept; Alt is then taken out, so ShiftEmpty means neither Shift
  // nor Ctrl is held.
  Press.ShiftState = Press.Message.Keys * TShiftState{ssShift, ssAlt, ssCtrl};
  Press.AltPressed = Press.ShiftState.Contains(ssAlt);
  Press.ShiftState.Exclude(ssAlt);
  Press.ShiftEmpty = Press.ShiftState.Empty();
  Press.RightButton = Press.Message.Button == mbRight;

  Press.LabelHit = !Press.AltPressed && !Sel.Contains(toSimpleDrawSelection) &&
                   (Pos.Contains(hiOnItemLabel) || Pos.Contains(hiOnNormalIcon));
  // LabelHit and CellHit exclude each other, and Alt clears both, so an Alt press counts as a hit
  // only through the explicit Alt case in SelectOnButtonDown.
  Press.CellHit = !Press.AltPressed && !Press.LabelHit && HitInfo.HitNode && !Pos.Contains(hiNowhere) &&
                  !Pos.Contains(hiOnItemButton) && !Pos.Contains(hiOnItemCheckbox) &&
                  (Sel.Contains(toFullRowSelect) || (Misc.Contains(toGridExtensions) && HitInfo.HitColumn >= 0));
  // Beside the label (indentation, free space) is no hit on the row unless
  // the whole row or cell counts.
  Press.AnyHit = Press.LabelHit || Press.CellHit;
  Press.NodeSelected = Press.AnyHit && HitInfo.HitNode && GetSelected(HitInfo.HitNode);
  // Without rubber-band selection any press may drag the whole row; with it, only a cell hit on a
  // selected node, label or icon does, so presses in free space can still start a band.
  if (!Press.MultiSelect || Sel.Contains(toDisableDrawSelection))
    Press.FullRowDrag = Misc.Contains(toFullRowDrag);
  else
    Press.FullRowDrag = Press.CellHit && Misc.Contains(toFullRowDrag) && !Pos.Contains(hiNowhere) &&
                        (Press.NodeSelected || Pos.Contains(hiOnItemLabel) || Pos.Contains(hiOnNormalIcon));
  // Height tracking needs the left button on a row's upper or lower splitter zone.
  Press.HeightTracking = Press.Message.Button == mbLeft && Pos.Contains(hiOnItem) &&
                         (Pos.Contains(hiUpperSplitter) || Pos.Contains(hiLowerSplitter));
  // In the automatic drag mode a press on a caption (or anywhere on a row
  // dragged whole) drags without asking; in the manual mode OnDragAllowed
  // decides.
  const bool Automatic = FHost->DragMode() == dmAutomatic;
  Press.AutoDrag = (Automatic || HasState(tsOLEDragging)) && (!Press.CellHit || Press.FullRowDrag);
  if (HitInfo.HitNode && !Press.AutoDrag && !Automatic)
    Press.AutoDrag = DoDragAllowed(HitInfo.HitNode, Press.NewColumn) && (Press.FullRowDrag || Press.LabelHit);
}

bool TBaseVastTree::BeginHeightTracking(const TButtonDown& Press) {
  const THitInfo& HitInfo = Press.HitInfo;
  // A press on the upper splitter resizes the previous visible node, whose lower edge lies there.
  PVastNode Node =
      HitInfo.HitPositions.Contains(hiUpperSplitter) ? GetPreviousVisible(HitInfo.HitNode, true) : HitInfo.HitNode;
  const TNodeWatch WatchNode(*this, Node);
  // Node is tested again after CanResizeNodeHeight because the handler it calls may free the
  // watched node.
  if (Node && CanResizeNodeHeight(TPoint{Press.Message.X, Press.Message.Y}, Node, HitInfo.HitColumn) && Node) {
    FHeightTrackNode = Node;
    FHeightTrackColumn = HitInfo.HitColumn;
    const TRect R = GetDisplayRect(Node, FHeightTrackColumn, false);
    // The row's top-left corner is kept so HandleMouseMove can compute the new height as the mouse
    // Y minus this top; tracking starts only on the first move.
    FHeightTrackPoint = TPoint{R.Left, R.Top};
    DoStateChange({tsNodeHeightTrackPending});
    FHost->SetMouseCapture(true);
    return true;
  }
  return false;
}

void TBaseVastTree::CheckOnButtonDown(const TButtonDown& Press) {
  const THitInfo& HitInfo = Press.HitInfo;
  // The next state is computed even for a right press, but only a left press applies it, and
  // DoChecking may veto it.
  TCheckState NewState = NextCheckState(HitInfo.HitNode->CheckType, GetCheckState(HitInfo.HitNode));
  if (Press.Message.Button == mbLeft && DoChecking(HitInfo.HitNode, NewState) && !Press.HitGone()) {
    // A checkbox on one of several selected nodes, without toSyncCheckboxesWithSelection, passes
    // the new state to SetCheckStateForAll instead of the single-node DoCheckClick.
    if (GetSelected(HitInfo.HitNode) && FSelectionCount > 1 && !Press.Sel.Contains(toSyncCheckboxesWithSelection))
      SetCheckStateForAll(NewState, true, true);
    else
      DoCheckClick(HitInfo.HitNode, NewState);
  }
}

bool TBaseVastTree::SelectOnButtonDown(TButtonDown& Press) {
  const THitInfo& HitInfo = Press.HitInfo;
  const TVTMouseMessage& Message = Press.Message;
  const TVTSelectionOptions Sel = Press.Sel;
  const THitPositions& Pos = HitInfo.HitPositions;
  // The selection level constraint is reset on a plain click or an empty selection, from the hit
  // node or, on empty space, the last visible node.
  if (Press.ShiftEmpty || FSelectionCount == 0) {
    PVastNode Level = HitInfo.HitNode ? HitInfo.HitNode : GetLastVisible(nullptr, true);
    FLastSelectionLevel = GetNodeLevelForSelectConstraint(Level);
  }
  // A right press on a row that has a popup menu does not select on the way down, and neither does
  // a press that will drag.
  const bool SelectOnDown =
      !Press.AutoDrag &&
      (!Press.RightButton || !PopupMenuAvailable(HitInfo.HitNode, HitInfo.HitColumn, HitInfo.HitPoint));
  if (Press.HitGone()) return false;
  // Pressing an already selected node for a drag must not drop the rest of the selection yet; the
  // clear is deferred to MouseButtonUp, which keeps the focused node.
  if (Press.MultiSelect && Press.ShiftEmpty && Press.AnyHit && Press.AutoDrag && Press.NodeSelected &&
      !FSelectionLocked)
    DoStateChange({tsClearPending});
  if (!Sel.Contains(toDisableDrawSelection) && !Press.LabelHit && !Press.FullRowDrag && Press.MultiSelect) {
    FHost->SetMouseCapture(true);
    DoStateChange({tsDrawSelPending});
    FDrawSelShiftState = Press.ShiftState;
    // Both corners start at the press point in tree coordinates; only Right and Bottom move later,
    // in UpdateSelectionRect.
    FNewSelRect = TRect{Message.X + SelectionOffsetX(), Message.Y - FOffsetY, Message.X + SelectionOffsetX(),
                        Message.Y - FOffsetY};
    FLastSelRect = TRect{0, 0, 0, 0};
  }
  Press.HadSelection = FSelectionCount > 0;
  // Selection changes now on a plain press on empty space in multi-select, or on a hit node that
  // is unselected or selectable on down when no modifier applies.
  if (!FSelectionLocked && ((!Press.AnyHit && !Press.FullRowDrag && Press.MultiSelect && Press.ShiftEmpty) ||
                            (Press.AnyHit && (!Press.NodeSelected || SelectOnDown) &&
                             (Press.ShiftEmpty || !Press.MultiSelect || Press.RightButton)))) {
    // Pressing a selected node, or Alt on the main column, makes that node the only selection; a
    // repaint and change event follow only if something had been selected before.
    if (Press.NodeSelected || (Press.AltPressed && HitInfo.HitNode && HitInfo.HitColumn == FHeader->MainColumn() &&
                               !Pos.Contains(hiNowhere))) {
      EmptySelection();
      if (Press.HitGone()) return false;
      InsertIntoSelection(HitInfo.HitNode, true);
      if (Press.HadSelection) {
        Invalidate();
        Change(nullptr);
      }
    } else if (Sel.Contains(toAlwaysSelectNode) && Pos.Contains(hiNowhere)) {
      // With toAlwaysSelectNode a press on empty space keeps the selection until a band selects
      // something; HandleDrawSelection clears it then unless Ctrl was held.
      if (!Press.ShiftState.Contains(ssCtrl)) DoStateChange({tsClearOnNewSelection});
    } else {
      ClearSelection(false);
    }
    if (Press.HitGone()) return false;
  }
  // A second plain press on the only selected, focused node in the same column arms an edit, which
  // MouseButtonUp starts on a timer.
  if (FHost->Focused() && (Press.LabelHit || (Press.Misc.Contains(toGridExtensions) && Pos.Contains(hiOnItem))) &&
      Press.NodeSelected && !Press.ColumnChange && Press.ShiftEmpty && FSelectionCount == 1)
    DoStateChange({tsEditPending});
  return true;
}

void TBaseVastTree::FocusOnButtonDown(const TButtonDown& Press) {
  const THitInfo& HitInfo = Press.HitInfo;
  const TVTSelectionOptions Sel = Press.Sel;
  // A press outside labels, cells and full-row drags in multi-select (a pending band) changes no
  // focus; only a change event is sent if there was a selection.
  if (!(Sel.Contains(toDisableDrawSelection) || Press.LabelHit || Press.FullRowDrag || Press.CellHit ||
        (!Press.MultiSelect && !HitInfo.HitPositions.Contains(hiNowhere)))) {
    if (Press.HadSelection) Change(nullptr);
    return;
  }
  FLastClickPos = TPoint{Press.Message.X, Press.Message.Y};
  // The DoFocusChanging handler may refuse the new focus, in which case neither column nor node
  // focus changes.
  if (Press.AnyHit && DoFocusChanging(FFocusedNode, HitInfo.HitNode, FFocusedColumn, Press.NewColumn)) {
    if (Press.HitGone()) return;
    if (Press.ColumnChange) {
      InvalidateColumn(FFocusedColumn);
      InvalidateColumn(Press.NewColumn);
      FFocusedColumn = Press.NewColumn;
    }
    if (Press.NodeChange) DoFocusNode(HitInfo.HitNode, false);
    if (Press.HitGone()) return;
    if (!Press.MultiSelect || Press.ShiftEmpty || Press.RightButton) {
      // A plain click moves the range anchor used by later Shift clicks; Ctrl and Shift clicks in
      // multi-select are left to ClickSelect.
      if (Press.ShiftEmpty) FRangeAnchor = HitInfo.HitNode;
      if (!GetSelected(HitInfo.HitNode)) AddToSelection(HitInfo.HitNode, true);
    } else {
      ClickSelect(HitInfo.HitNode, Press.ShiftState.Contains(ssCtrl), Press.ShiftState.Contains(ssShift),
                  Press.AutoDrag);
    }
    if (Press.HitGone()) return;
    if (Press.NodeChange || Press.ColumnChange) {
      ScrollIntoView(FFocusedNode, false,
                     !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus) && !Sel.Contains(toFullRowSelect));
      DoFocusChanged(FFocusedNode, FFocusedColumn);
      if (Press.HitGone()) return;
    }
  }
  // A change event follows when the press emptied a selection that existed.
  if (FSelectionCount == 0 && Press.HadSelection) Change(nullptr);
  if (Press.HitGone()) return;
  // The drag begins only while some button is still flagged down, so a press already released by a
  // handler starts none.
  if (Press.AutoDrag && Press.AnyHit &&
      (HasState(tsLeftButtonDown) || HasState(tsRightButtonDown) || HasState(tsMiddleButtonDown)))
    BeginDrag(false);
}

void TBaseVastTree::MouseButtonUp(const TVTMouseMessage& Message, const THitInfo& Hit) {
  // The nodes held here are watched: the events below, and whatever ran
  // between the button's down and up (a menu's command deleting rows), may
  // free them.
  THitInfo HitInfo = Hit;
  const TNodeWatch WatchHit(*this, HitInfo.HitNode);
  FHost->SetMouseCapture(false);
  // A pending VCL drag is left to the drag machinery; only the mouse capture is released.
  if (HasState(tsVCLDragPending)) return;
  if (IsMouseSelecting()) {
    // A finished band drops all band states and repaints to erase the rectangle.
    DoStateChange({}, {tsToggleFocusedSelection, tsClearOnNewSelection, tsDrawSelPending, tsDrawSelecting});
    Invalidate();
  }
  // Completes the clear deferred by the press on a selected node; the focused node stays selected
  // if it was.
  if (HasState(tsClearPending)) {
    PVastNode Focused = FFocusedNode;
    const TNodeWatch WatchFocused(*this, Focused);
    const bool WasSelected = Focused && GetSelected(Focused);
    ClearSelection();
    if (WasSelected && Focused) AddToSelection(Focused, false);
  }
  if (HasState(tsToggleFocusedSelection) && HitInfo.HitNode == FFocusedNode && FFocusedNode) {
    if (GetSelected(FFocusedNode)) {
      // With toAlwaysSelectNode the last selected node cannot be toggled off.
      if (!(FOptions->SelectionOptions().Contains(toAlwaysSelectNode) && FSelectionCount == 1))
        RemoveFromSelection(FFocusedNode);
    } else {
      AddToSelection(FFocusedNode, true);
    }
  }
  // These states belong to a single press and are cleared after every release.
  DoStateChange({}, {tsToggleFocusedSelection, tsClearPending, tsDrawSelPending, tsOLEDragging, tsOLEDragPending,
                     tsScrolling, tsScrollPending});
  FHost->KillTimer(ScrollTimer);
  TVTHeader* H = HeaderObject();
  if (H && H->Columns().ClickIndex() >= 0 && H->Columns().ClickIndex() == HitInfo.HitColumn)
    DoColumnClick(HitInfo.HitColumn, Message.Keys);
  if (FLastHitInfo.HitNode) {
    // A node freed since its button went down is no longer in FLastHitInfo.
    DoNodeClick(FLastHitInfo);
    if (FLastHitInfo.HitNode) InvalidateNode(FLastHitInfo.HitNode);
    FLastHitInfo.HitNode = nullptr;
  }
  // The edit armed on the press starts after FEditDelay only if the release lands on the focused
  // node and column with toEditOnClick; any other release drops it.
  if (HasState(tsEditPending)) {
    if (HitInfo.HitNode && HitInfo.HitNode == FFocusedNode && HitInfo.HitPositions.Contains(hiOnItem) &&
        FOptions->MiscOptions().Contains(toEditOnClick) && HitInfo.HitColumn == FFocusedColumn &&
        CanEdit(FFocusedNode, HitInfo.HitColumn)) {
      FEditColumn = FFocusedColumn;
      FHost->SetTimer(EditTimer, FEditDelay);
    } else {
      DoStateChange({}, {tsEditPending});
    }
  }
}

void TBaseVastTree::MouseDoubleClick(const TVTMouseMessage& Message, const THitInfo& Hit) {
  THitInfo HitInfo = Hit;
  const TNodeWatch WatchHit(*this, HitInfo.HitNode);
  const bool NodeHit = HitInfo.HitNode != nullptr;
  // Read before the running edit is ended, so a double click that closes an editor does not open
  // another.
  bool EditOnDouble = !IsEditing() && FOptions->MiscOptions().Contains(toEditOnDblClick);
  StopPendingEdit();
  bool CanGoOn = true;
  if (IsEditing() && !DoEndEdit()) CanGoOn = false;
  const THitPositions& Pos = HitInfo.HitPositions;
  if (CanGoOn) {
    TVTHeader* H = HeaderObject();
    // A column double click fires only on the column recorded by the preceding press.
    if (H && HitInfo.HitColumn == H->Columns().ClickIndex()) DoColumnDblClick(HitInfo.HitColumn, Message.Keys);
    if (HitInfo.HitNode) DoNodeDblClick(HitInfo);
    // The handlers deleted the node: the double click ends there.
    if (NodeHit && !HitInfo.HitNode) return;
    PVastNode Node = nullptr;
    if (Pos.Contains(hiOnItem) && HitInfo.HitColumn >= 0 && FHeader->ColumnIsFixed(HitInfo.HitColumn)) {
      if (Pos.Contains(hiUpperSplitter))
        Node = GetPreviousVisible(HitInfo.HitNode, true);
      else if (Pos.Contains(hiLowerSplitter))
        Node = HitInfo.HitNode;
    }
    const TNodeWatch WatchNode(*this, Node);
    // A double click on a fixed column's splitter can reset the row to FDefaultNodeHeight if the
    // handler agrees; Node is checked again since the handler may free it.
    if (Node && Node != FRoot && FOptions->MiscOptions().Contains(toNodeHeightDblClickResize)) {
      if (DoNodeHeightDblClickResize(Node, HitInfo.HitColumn, Message.Keys, TPoint{Message.X, Message.Y}) && Node) {
        SetNodeHeight(Node, FDefaultNodeHeight);
        FHost->UpdateNow();
        EditOnDouble = false;
      }
    } else if (Pos.Contains(hiOnItemCheckbox)) {
      // The second click of a double click on a checkbox also applies the next state, passing it
      // to SetCheckStateForAll.
      TCheckState NewState = NextCheckState(HitInfo.HitNode->CheckType, GetCheckState(HitInfo.HitNode));
      if (Message.Button == mbLeft && DoChecking(HitInfo.HitNode, NewState) && HitInfo.HitNode)
        SetCheckStateForAll(NewState, true, true);
      EditOnDouble = false;
    } else if (HitInfo.HitNode &&
               (Pos.Contains(hiOnItemButton) ||
                (FOptions->MiscOptions().Contains(toToggleOnDblClick) &&
                 (Pos.Contains(hiOnItemButton) || Pos.Contains(hiOnItemLabel) || Pos.Contains(hiOnNormalIcon) ||
                  Pos.Contains(hiOnStateIcon) ||
                  (FOptions->SelectionOptions().Contains(toFullRowSelect) && Pos.Contains(hiOnItem)))))) {
      ToggleNode(HitInfo.HitNode);
      EditOnDouble = false;
    }
  }
  // The edit starts at once, with a zero timer delay, and only when the double click did nothing
  // else.
  if (EditOnDouble && FFocusedNode && HitInfo.HitNode == FFocusedNode && HitInfo.HitColumn == FFocusedColumn &&
      CanEdit(FFocusedNode, HitInfo.HitColumn)) {
    DoStateChange({tsEditPending});
    FEditColumn = FFocusedColumn;
    FHost->SetTimer(EditTimer, 0);
  }
}

void TBaseVastTree::EndNodeHeightTracking() {
  // Clears both the pending and active tracking states, so it ends a drag whether or not the mouse
  // ever moved.
  DoStateChange({}, {tsNodeHeightTracking, tsNodeHeightTrackPending});
  FHeightTrackNode = nullptr;
  FHost->SetMouseCapture(false);
}

void TBaseVastTree::HandleMouseMove(TShiftState Shift, Integer X, Integer Y) {
  // The first move after a splitter press turns it into active tracking, stopping timers,
  // incremental search and every pending drag or scroll.
  if (HasState(tsNodeHeightTrackPending)) {
    DoStateChange({}, {tsHint});
    EndWheelPanning();
    for (Cardinal Id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) FHost->KillTimer(Id);
    FSearchBuffer.clear();
    FLastSearchNode = nullptr;
    DoStateChange({tsNodeHeightTracking}, {tsEditPending, tsNodeHeightTrackPending, tsIncrementalSearching,
                                           tsOLEDragPending, tsScrolling, tsScrollPending, tsVCLDragPending});
  }
  if (!HasState(tsDrawSelPending)) {
    if (HasState(tsNodeHeightTracking)) {
      if (FHeightTrackNode &&
          DoNodeHeightTracking(FHeightTrackNode, FHeightTrackColumn, Shift, FHeightTrackPoint, TPoint{X, Y}))
        SetNodeHeight(FHeightTrackNode,
                      static_cast<Cardinal>(std::max(Y, FHeightTrackPoint.Y + 1) - FHeightTrackPoint.Y));
    } else {
      const Integer Threshold = FHost->SystemDragThreshold();
      // Wheel scrolling stops once the mouse moves the system drag threshold away from the click
      // on either axis.
      if (HasState(tsWheelPanning) && HasState(tsWheelScrolling) &&
          (std::abs(FLastClickPos.X - X) >= Threshold || std::abs(FLastClickPos.Y - Y) >= Threshold))
        DoStateChange({}, {tsWheelScrolling});
      // An OLE drag starts once the mouse moves FDragThreshold from the press point on either
      // axis.
      if (HasState(tsOLEDragPending) && ((std::abs(FLastClickPos.X - X) >= FDragThreshold && X > 0) ||
                                         (std::abs(FLastClickPos.Y - Y) >= FDragThreshold && Y > 0))) {
        DoOleDrag(FLastClickPos);
        return;
      }
      if (AutoScrollAllowed()) DoAutoScroll(X, Y);
      if (IsPanning()) UpdatePanningCursor(X, Y);
      if (!IsMouseSelecting()) {
        TrackHotNode(X, Y);
        return;
      }
      // Nothing more is done while scrolling or when the band did not move.
      if (HasState(tsScrolling) || !UpdateSelectionRect(X, Y)) return;
      if (!HandleDrawSelection(X, Y)) {
        // When the selection did not change, only the union of the old and new band is repainted,
        // converted back to client coordinates.
        TRect U = Normalized(FLastSelRect), N = Normalized(FNewSelRect);
        TRect R{std::min(U.Left, N.Left), std::min(U.Top, N.Top), std::max(U.Right, N.Right),
                std::max(U.Bottom, N.Bottom)};
        R.Offset(-SelectionOffsetX(), FOffsetY);
        FHost->InvalidateRect(R);
      } else {
        Invalidate();
      }
    }
    FHost->UpdateNow();
  } else {
    // While pending, the band is drawn but selects nothing until its width or height exceeds the
    // system drag threshold.
    if (UpdateSelectionRect(X, Y)) {
      TRect R = Normalized(FNewSelRect);
      R.Offset(-SelectionOffsetX(), FOffsetY);
      FHost->InvalidateRect(R);
      FHost->UpdateNow();
    }
    const Integer Threshold = FHost->SystemDragThreshold();
    if (std::abs(FNewSelRect.Width()) > Threshold || std::abs(FNewSelRect.Height()) > Threshold) {
      // The clear deferred on the press happens here once a real band starts.
      if (HasState(tsClearPending)) {
        DoStateChange({}, {tsClearPending});
        ClearSelection();
      }
      DoStateChange({tsDrawSelecting}, {tsDrawSelPending});
      FFocusedColumn = FHeader->MainColumn();
      if (HandleDrawSelection(X, Y)) Invalidate();
    }
  }
}

void TBaseVastTree::TrackHotNode(Integer X, Integer Y) {
  // A hidden cursor clears the hot node and repaints it.
  if (!FHost->CursorShowing()) {
    if (FHotNode) {
      InvalidateNode(FHotNode);
      FHotNode = nullptr;
    }
    return;
  }
  THitInfo Hit;
  GetHitTestInfoAt(X, Y, true, Hit);
  const THitPositions& Pos = Hit.HitPositions;
  PVastNode NewHot = nullptr;
  // A row is hot on its label or checkbox, on the exact button with the explorer theme, or
  // anywhere on it with full-row selection.
  if (Pos.Contains(hiOnItemLabel) || Pos.Contains(hiOnItemCheckbox) ||
      (HasState(tsUseExplorerTheme) && Pos.Contains(hiOnItemButtonExact)) ||
      (FOptions->SelectionOptions().Contains(toFullRowSelect) && Hit.HitNode && !Pos.Contains(hiNowhere)))
    NewHot = Hit.HitNode;
  bool Invalid = false;
  if (NewHot != FHotNode || Hit.HitColumn != FCurrentHotColumn) {
    DoHotChange(FHotNode, NewHot);
    // Old and new hot nodes are repainted when hot tracking or checkboxes are painted, or when the
    // hot node itself changed.
    Invalid = FOptions->PaintOptions().Contains(toHotTrack) || FOptions->MiscOptions().Contains(toCheckSupport) ||
              NewHot != FHotNode;
    if (FHotNode && Invalid) InvalidateNode(FHotNode);
    FHotNode = NewHot;
    FCurrentHotColumn = Hit.HitColumn;
    if (FHotNode && Invalid) InvalidateNode(FHotNode);
  }
  const bool ButtonHit = Pos.Contains(hiOnItemButtonExact);
  if (Hit.HitNode) {
    // The hit row is repainted when the mouse enters or leaves its exact expand button.
    if (ButtonHit != FHotNodeButtonHit || Invalid) {
      FHotNodeButtonHit = ButtonHit;
      InvalidateNode(Hit.HitNode);
    }
  } else {
    FHotNodeButtonHit = false;
  }
}

bool TBaseVastTree::UpdateSelectionRect(Integer X, Integer Y) {
  // The previous band is kept only while drawing; while pending, FLastSelRect stays the zero rect
  // set on the press.
  if (HasState(tsDrawSelecting)) FLastSelRect = FNewSelRect;
  const Integer MaxX = std::max(ClientWidth(), FRangeX), MaxY = std::max(ClientHeight(), FRangeY);
  // The moving corner is clamped to the tree: X = -5 gives Right = 0, and nothing goes past the
  // wider of client area and scroll range.
  FNewSelRect.Right = std::clamp(X + SelectionOffsetX(), 0, MaxX);
  FNewSelRect.Bottom = std::clamp(Y - FOffsetY, 0, MaxY);
  return !(FNewSelRect == FLastSelRect);
}

bool TBaseVastTree::HandleDrawSelection(Integer X, Integer Y) {
  (void)X, (void)Y;
  // Nothing is selected before the band is really drawing.
  if (FRoot->TotalCount <= 2 || !HasState(tsDrawSelecting)) return false;
  const TRect OldRect = Normalized(FLastSelRect), NewRect = Normalized(FNewSelRect);
  // Nodes entering the band are collected in the node cache and inserted in one batch after the
  // walk.
  ClearNodeCache();
  TVTHeader* H = HeaderObject();
  const bool UseColumns = H && H->UseColumns();
  const TColumnIndex Main = UseColumns ? H->MainColumn() : NoColumn;
  // Unscrolled column bounds are absolute tree coordinates, as the band is.
  Integer ColumnLeft = 0, ColumnRight = std::max(ClientWidth(), FRangeX);
  if (UseColumns && Main >= 0) H->Columns()[Main].UnscrolledBounds(ColumnLeft, ColumnRight);
  const Integer TotalWidth = UseColumns ? H->Columns().TotalWidth() : 0;
  const bool WholeRow =
      FOptions->SelectionOptions().Contains(toExtendedFocus) || FOptions->SelectionOptions().Contains(toFullRowSelect);
  // Right to left the label ends ofsLabel left of the column's right edge
  // and the alignment is mirrored, as the cell is painted.
  const bool RTL = ColumnRightToLeft(Main);
  const TAlignment Alignment = RTL ? MouseMirrored(ColumnAlignment(Main)) : ColumnAlignment(Main);
  const Integer Top = std::min(OldRect.Top, NewRect.Top);
  const Integer Bottom = std::max(OldRect.Bottom, NewRect.Bottom);
  Integer NodeTop = 0;
  // Only rows between the top and bottom of both bands are walked, since no other row can change.
  PVastNode Run = GetNodeAt(0, Top, false, NodeTop);
  bool Changed = false;
  auto Inside = [&](const TRect& R, Integer RowTop, Integer RowBottom, Integer LabelStart, Integer NodeWidth) {
    // A row outside the band vertically, or an empty band, is never inside.
    if (R.Bottom <= RowTop || R.Top >= RowBottom || R.Width() == 0 || R.Height() == 0) return false;
    if (RTL) {
      // LabelStart is where the label ends, on the right.
      if (WholeRow) return R.Right > 0 && R.Left < LabelStart;
      Integer L = ColumnLeft, Rt = LabelStart;
      AlignLabelSpan(Alignment, NodeWidth, L, Rt);
      return R.Left < Rt && R.Right > L;
    }
    // With a whole-row option the band must reach past the label start, and stay left of the
    // columns' total width when columns exist.
    if (WholeRow) return (TotalWidth == 0 || R.Left < TotalWidth) && R.Right > LabelStart;
    // Otherwise the band must overlap the label as painted: NodeWidth aligned between the label
    // start and the column's right edge.
    Integer L = LabelStart, Rt = ColumnRight;
    AlignLabelSpan(Alignment, NodeWidth, L, Rt);
    return R.Left < Rt && R.Right > L;
  };
  while (Run && NodeTop < Bottom) {
    const Integer RowBottom = NodeTop + static_cast<Integer>(Run->NodeHeight);
    TVTOffsets Offsets;
    GetOffsets(Run, Offsets, ofsLabel, Main);
    // With ColumnLeft 0 and a label offset of 40 the label starts at 40; right to left with
    // ColumnRight 300 it ends at 260.
    const Integer LabelStart = RTL ? ColumnRight - Offsets[ofsLabel] : ColumnLeft + Offsets[ofsLabel];
    const Integer NodeWidth = DoGetNodeWidth(Run, Main);
    const bool WasInside = Inside(OldRect, NodeTop, RowBottom, LabelStart, NodeWidth);
    const bool IsInside = Inside(NewRect, NodeTop, RowBottom, LabelStart, NodeWidth);
    // Only rows whose inclusion changed are touched: Ctrl toggles them, otherwise entering rows
    // are added and leaving rows dropped.
    if (WasInside != IsInside) {
      if (FDrawSelShiftState.Contains(ssCtrl)) {
        if (GetSelected(Run))
          DropFromSelection(Run);
        else
          CacheNode(Run);
      } else if (IsInside) {
        if (!GetSelected(Run)) CacheNode(Run);
      } else if (GetSelected(Run)) {
        DropFromSelection(Run);
      }
      Changed = true;
    }
    NodeTop = RowBottom;
    Run = GetNextVisible(Run, true);
  }
  if (Changed) {
    // Dropped nodes are packed out before the collected ones are inserted.
    PackSelection();
    if (FTempNodeCount > 0) {
      // A selection kept by a press on empty space under toAlwaysSelectNode is cleared only now
      // that the band adds nodes.
      if (HasState(tsClearOnNewSelection)) {
        DoStateChange({}, {tsClearOnNewSelection});
        ClearSelection(false);
      }
      InsertIntoSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
    }
    ClearNodeCache();
    Change(nullptr);
  }
  return Changed;
}

Integer TBaseVastTree::SelectionOffsetX() {
  // The band lives where the rows are painted: right to left, columns
  // narrower than the client area are shifted to its right end.
  TVTHeader* H = HeaderObject();
  if (UseRightToLeftAlignment() && H && H->UseColumns()) return FEffectiveOffsetX - RightToLeftOffset(true);
  return FEffectiveOffsetX;
}

// True when the DoGetPopupMenu handler returns a menu for this spot.
bool TBaseVastTree::PopupMenuAvailable(PVastNode Node, TColumnIndex Column, TPoint Pos) {
  return DoGetPopupMenu(Node, Column, Pos) != nullptr;
}
