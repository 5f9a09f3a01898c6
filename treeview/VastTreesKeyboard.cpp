// Keyboard: the navigation keys that move the focus, extend the selection
// and scroll, the command keys, the character and key-up handling, and the
// incremental search that typed characters drive.
#include <algorithm>

#include "treeview/VastTreeHeader.h"
#include "treeview/VastTrees.h"
#include "rtl/Store.h"

namespace {

// Returns true for the ten keys that HandleKeyDown sends to HandleNavigationKey, Backspace and Tab
// among them; every other key goes to HandleCommandKey.
bool IsNavigationKey(Word Key) {
  switch (Key) {
    case vkBack:
    case vkTab:
    case vkPrior:
    case vkNext:
    case vkEnd:
    case vkHome:
    case vkLeft:
    case vkUp:
    case vkRight:
    case vkDown:
      return true;
    default:
      return false;
  }
}

// Folds only the ASCII letters a to z to upper case, e.g. 'q' (113) becomes 'Q' (81); every other
// character comes back unchanged, so the cycle test in IncrementalSearchKey ignores case for plain
// letters only.
Char UpperAscii(Char C) { return C >= u'a' && C <= u'z' ? static_cast<Char>(C - 32) : C; }

}  // namespace

// Maps the typed characters *, +, - and / to the keypad key codes, so HandleCommandKey reaches the
// same case whether the main keyboard or the keypad was used; any other character keeps the key's
// own code.
Word TBaseVastTree::KeypadCodeForChar(Word CharCode, Char Typed) {
  switch (Typed) {
    case u'*':
      return vkMultiply;
    case u'+':
      return vkAdd;
    case u'-':
      return vkSubtract;
    case u'/':
      return vkDivide;
    default:
      return CharCode;
  }
}

void TBaseVastTree::HandleKeyDown(Word CharCode, TShiftState Shift) {
  // A zero key code is ignored.
  if (CharCode == 0) return;
  // Keeps only Shift, Alt and Ctrl, so the exact set comparisons further on, such as Shift ==
  // {ssCtrl}, are not upset by other flags in the state.
  Shift = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  // DoKeyAction can stop all further handling of the key by returning false.
  if (!DoKeyAction(CharCode, Shift)) return;
  // Navigation keys are only treated as such while the tree has a top-level node; on an empty tree
  // they take the command-key path.
  if (IsNavigationKey(CharCode) && FRoot->FirstChild)
    HandleNavigationKey(CharCode, Shift);
  else
    HandleCommandKey(CharCode, Shift);
}

// True when a non-main column's cell is empty and has a visible column before it, with
// auto-spanning on, columns in use and left-to-right reading, that is, a cell the text of a cell
// to its left can run into.
bool TBaseVastTree::IsEmptySpannedCell(PVastNode Node, TColumnIndex Column) {
  TVTHeader* H = HeaderObject();
  if (!H || !FOptions->AutoOptions().Contains(toAutoSpanColumns) || !H->UseColumns() || !Node ||
      Column == H->MainColumn() || Column < 0)
    return false;
  return H->Columns().GetPreviousVisibleColumn(Column) >= 0 && !H->Columns()[Column].UseRightToLeftReading() &&
         IsCellEmpty(Node, Column);
}

// Returns the next (Forward) or previous visible column, skipping the focused node's empty spanned
// cells when spanning applies, and a negative value when nothing is left.
TColumnIndex TBaseVastTree::ColumnWithSpans(TColumnIndex Column, bool Forward) {
  TVTHeader* H = HeaderObject();
  if (!H) return InvalidColumn;
  TVastTreeColumns& Cols = H->Columns();
  const bool Spans = FOptions->AutoOptions().Contains(toAutoSpanColumns) && H->UseColumns() && FFocusedNode &&
                     Column != H->MainColumn();
  if (!Spans) return Forward ? Cols.GetNextVisibleColumn(Column, true) : Cols.GetPreviousVisibleColumn(Column, true);
  TColumnIndex Result = Column;
  // The loop steps at least once, then keeps going while the column it lands on is an empty
  // spanned cell.
  do {
    Result = Forward ? Cols.GetNextVisibleColumn(Result) : Cols.GetPreviousVisibleColumn(Result);
  } while (Result >= 0 && IsEmptySpannedCell(FFocusedNode, Result));
  return Result;
}

void TBaseVastTree::HandleNavigationKey(Word CharCode, TShiftState Shift) {
  // Home/End, PgUp/PgDn, Up/Down and Left/Right share one handler per pair; the handler tells the
  // two keys apart by Nav.CharCode.
  static constexpr struct {
    Word Key;
    bool (TBaseVastTree::*Handler)(TNavigationKey&);
  } Handlers[] = {
      {vkHome, &TBaseVastTree::NavigateHomeEnd},   {vkEnd, &TBaseVastTree::NavigateHomeEnd},
      {vkPrior, &TBaseVastTree::NavigatePage},     {vkNext, &TBaseVastTree::NavigatePage},
      {vkUp, &TBaseVastTree::NavigateUpDown},      {vkDown, &TBaseVastTree::NavigateUpDown},
      {vkLeft, &TBaseVastTree::NavigateLeftRight}, {vkRight, &TBaseVastTree::NavigateLeftRight},
      {vkBack, &TBaseVastTree::NavigateBack},      {vkTab, &TBaseVastTree::NavigateTab},
  };
  TNavigationKey Nav{CharCode, Shift};
  Nav.H = HeaderObject();
  Nav.UseColumns = Nav.H && Nav.H->UseColumns();
  Nav.Sel = FOptions->SelectionOptions();
  const bool MultiSelect = Nav.Sel.Contains(toMultiSelect);
  // Shift extends the selection only when multi-select is on and no edit is in progress.
  Nav.PerformMultiSelect = Shift.Contains(ssShift) && MultiSelect && !IsEditing();
  // The four paging keys always select the whole range from the old focus to the new one; of the
  // others, only NavigateLeftRight can set this flag.
  Nav.DoRangeSelect = (CharCode == vkPrior || CharCode == vkNext || CharCode == vkEnd || CharCode == vkHome) &&
                      Nav.PerformMultiSelect && !IsEditing();
  // The whole control is repainted when a range is selected or when more than one node was
  // selected before the key, as all of them may change state.
  const bool NeedInvalidate = Nav.DoRangeSelect || FSelectionCount > 1;
  Nav.ActAsGrid = FOptions->MiscOptions().Contains(toGridExtensions);
  // The old selection is dropped for a key with no modifier, for any key without Shift in grid
  // mode, whenever multi-select is off, and for Backspace and Tab; e.g. Ctrl+Down with
  // multi-select outside grid mode keeps it.
  const bool ClearPending = Shift.Empty() || (Nav.ActAsGrid && !Shift.Contains(ssShift)) || !MultiSelect ||
                            CharCode == vkBack || CharCode == vkTab;
  Nav.LastFocused = FFocusedNode;
  // With no focused node but a modifier held, the first visible node stands in as the previous
  // focus for range selection.
  if (!Nav.LastFocused && !Shift.Empty()) Nav.LastFocused = GetFirstVisible(nullptr, true);
  // The events fired on the way (focus, selection, an edit's end) may free
  // the nodes kept here.
  const TNodeWatch WatchLast(*this, Nav.LastFocused);
  // The range anchor falls back to the first selected node, then to the first node of the tree.
  if (!FRangeAnchor) {
    FRangeAnchor = GetFirstSelected();
    if (!FRangeAnchor) FRangeAnchor = GetFirst();
  }
  // RTLFactor flips the sign of horizontal scroll steps under right-to-left alignment.
  Nav.RTLFactor = UseRightToLeftAlignment() ? -1 : 1;
  Nav.CW = ClientWidth();
  Nav.CH = ClientHeight();
  // One horizontal scroll step is the header's scroll width with columns, else the indent.
  Nav.ScrollWidth = Nav.UseColumns ? Nav.H->Columns().GetScrollWidth() : static_cast<Integer>(FIndent);
  Nav.CenterIntoView = Nav.Sel.Contains(toCenterScrollIntoView);
  Nav.NoHorzScroll = FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus);

  // A handler returning false ends the key here, and SelectAfterNavigation is skipped.
  for (const auto& Entry : Handlers) {
    if (Entry.Key != CharCode) continue;
    if (!(this->*Entry.Handler)(Nav)) return;
    break;
  }
  SelectAfterNavigation(Nav, ClearPending, NeedInvalidate);
}

bool TBaseVastTree::NavigateHomeEnd(TNavigationKey& Nav) {
  // Home and End swap roles under right-to-left alignment: HomeKey is true for Home left-to-right
  // and for End right-to-left.
  const bool HomeKey = (Nav.CharCode == vkHome) != UseRightToLeftAlignment();
  PVastNode Target = HomeKey ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true);
  const TNodeWatch WatchTarget(*this, Target);
  // Ctrl alone, outside grid mode, only scrolls; the focus stays where it is.
  if (Nav.Shift == TShiftState{ssCtrl} && !Nav.ActAsGrid) {
    if (Target) ScrollIntoView(Target, Nav.CenterIntoView, !Nav.NoHorzScroll);
    // Only Home under left-to-right alignment returns to offset 0; every other case asks for the
    // extreme negative offset.
    if (Nav.CharCode == vkHome && !UseRightToLeftAlignment())
      SetOffsetX(0);
    else
      SetOffsetX(-2147483647);
    return true;
  }
  TColumnIndex Column = NoColumn;
  if (Nav.UseColumns) {
    TVastTreeColumns& Cols = Nav.H->Columns();
    Column = HomeKey ? Cols.GetFirstVisibleColumn() : Cols.GetLastVisibleColumn();
    // Starting at the edge column, steps inward until DoFocusChanging allows the move; if no
    // column allows it, Column ends up negative.
    while (Column >= 0 && !DoFocusChanging(FFocusedNode, Target, FFocusedColumn, Column))
      Column = HomeKey ? Cols.GetNextVisibleColumn(Column) : Cols.GetPreviousVisibleColumn(Column);
    if (Column == InvalidColumn || !Target) return true;
  }
  // In grid mode, without Ctrl and without full-row select, Home/End moves between the columns of
  // the current row; otherwise focus goes to the first or last visible node.
  if (!Nav.ActAsGrid || Nav.Shift.Contains(ssCtrl) || Nav.Sel.Contains(toFullRowSelect)) {
    SetFocusedNode(Target);
  } else {
    SetFocusedColumn(Column);
    // If End lands on an empty spanned cell, focus moves back to the column whose text spans into
    // it.
    if (!HomeKey && IsEmptySpannedCell(FFocusedNode, FFocusedColumn)) {
      const TColumnIndex Previous = ColumnWithSpans(FFocusedColumn, false);
      if (Previous >= 0) SetFocusedColumn(Previous);
    }
  }
  return true;
}

bool TBaseVastTree::NavigatePage(TNavigationKey& Nav) {
  const bool Up = Nav.CharCode == vkPrior;
  // Shift+Ctrl scrolls sideways by one client width; PgUp adds it, PgDn subtracts it.
  if (Nav.Shift == TShiftState{ssShift, ssCtrl}) {
    SetOffsetX(FOffsetX + (Up ? Nav.CW : -Nav.CW));
  } else if (Nav.Shift == TShiftState{ssShift, ssAlt}) {
    if (!Nav.UseColumns) return true;
    TVastTreeColumns& Cols = Nav.H->Columns();
    if (FFocusedColumn < 0) {
      SetFocusedColumn(Cols.GetFirstVisibleColumn());
      return true;
    }
    Integer W = Cols.GetVisibleFixedWidth();
    TColumnIndex C = FFocusedColumn;
    // E.g. client width 500, fixed width 100, columns 150 wide: W goes 250, then 400, and the
    // third step stops because 400 + 150 reaches 500, so focus moves two columns.
    for (;;) {
      const TColumnIndex P = Up ? Cols.GetPreviousVisibleColumn(C) : Cols.GetNextVisibleColumn(C);
      if (P < 0 || Nav.CW <= W + Cols[C].Width() || Cols[P].Options().Contains(coFixed)) break;
      W += Cols[C].Width();
      C = P;
    }
    SetFocusedColumn(C);
  } else if (Nav.Shift.Contains(ssCtrl)) {
    SetOffsetY(FOffsetY + (Up ? Nav.CH : -Nav.CH));
  } else {
    // With nothing focused, PgUp focuses the first visible node and PgDn the last.
    if (!FFocusedNode) {
      SetFocusedNode(Up ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true));
      return true;
    }
    PVastNode N = FFocusedNode;
    Integer S = 0;
    // Adds node heights until a page is full, the node moved onto for PgUp and the node left
    // behind for PgDn; e.g. height 100 with 20-pixel rows stops at S = 80, four rows down, because
    // 80 + 20 reaches 100.
    for (;;) {
      PVastNode M = Up ? GetPreviousVisible(N, true) : GetNextVisible(N, true);
      if (!M || Nav.CH <= S + static_cast<Integer>(N->NodeHeight)) break;
      if (Up) {
        N = M;
        S += static_cast<Integer>(M->NodeHeight);
      } else {
        S += static_cast<Integer>(N->NodeHeight);
        N = M;
      }
    }
    SetFocusedNode(N);
  }
  return true;
}

bool TBaseVastTree::NavigateUpDown(TNavigationKey& Nav) {
  const bool Up = Nav.CharCode == vkUp;
  // Ctrl+Up/Down scrolls by one default node height and leaves the focus alone.
  if (Nav.Shift.Contains(ssCtrl)) {
    SetOffsetY(FOffsetY + (Up ? 1 : -1) * static_cast<Integer>(FDefaultNodeHeight));
    return true;
  }
  PVastNode Target;
  // With nothing focused, Up starts from the last visible node and Down from the first.
  if (Up)
    Target = FFocusedNode ? GetPreviousVisible(FFocusedNode, true) : GetLastVisible(nullptr, true);
  else
    Target = FFocusedNode ? GetNextVisible(FFocusedNode, true) : GetFirstVisible(nullptr, true);
  // At either end of the list nothing moves; only the focused node is repainted.
  if (!Target) {
    if (FFocusedNode) InvalidateNode(FFocusedNode);
    return true;
  }
  const TNodeWatch WatchTarget(*this, Target);
  // Ending the edit fires events, so Target is checked again, the case the watch above is for;
  // false skips the selection update.
  if (!EndEditNode() || !Target) return false;
  const Integer Order = Nav.LastFocused ? CompareNodePositions(Nav.LastFocused, Target, true) : 0;
  if ((!Nav.PerformMultiSelect || (Up ? Order < -1 : Order > 1)) && FFocusedNode) ClearSelection(false);
  if (!Target) return false;
  // When no column is focused, the main column is taken, so the new focus has a column.
  if (FFocusedColumn <= NoColumn && Nav.H) FFocusedColumn = Nav.H->MainColumn();
  SetFocusedNode(Target);
  return true;
}

bool TBaseVastTree::NavigateLeftRight(TNavigationKey& Nav) {
  const bool Left = Nav.CharCode == vkLeft;
  if (Nav.Shift.Contains(ssCtrl)) {
    // Ctrl scrolls by one step; Left adds to the offset under left-to-right alignment and
    // subtracts from it under right-to-left.
    SetOffsetX(FOffsetX + (Left ? 1 : -1) * Nav.RTLFactor * Nav.ScrollWidth);
    return true;
  }
  // In grid mode with extended focus, Left/Right only move between columns, skipping empty spanned
  // cells.
  if (Nav.Sel.Contains(toExtendedFocus) && Nav.ActAsGrid) {
    const TColumnIndex Column = ColumnWithSpans(FFocusedColumn, !Left);
    if (Column > NoColumn) SetFocusedColumn(Column);
    return true;
  }
  if (!FFocusedNode) {
    SetFocusedNode(GetFirstVisible(nullptr, true));
    return true;
  }
  const bool Expanded = FFocusedNode->States.Contains(vsExpanded);
  const bool HasChildren = FFocusedNode->States.Contains(vsHasChildren);
  // Left collapses an expanded parent when no modifier is held, otherwise moves to the parent, and
  // at top level scrolls instead.
  if (Left) {
    if (Expanded && HasChildren && Nav.Shift.Empty()) {
      ToggleNode(FFocusedNode);
    } else if (FFocusedNode->Parent != FRoot) {
      // With Shift, a node that is not the first child extends the range up to its parent; a first
      // child is deselected when its parent lies after the anchor.
      if (Nav.PerformMultiSelect) {
        if (FFocusedNode->Index > 0)
          Nav.DoRangeSelect = true;
        else if (FRangeAnchor && CompareNodePositions(FFocusedNode->Parent, FRangeAnchor) > 0)
          RemoveFromSelection(FFocusedNode);
      }
      SetFocusedNode(FFocusedNode->Parent);
    } else {
      SetOffsetX(FOffsetX + Nav.RTLFactor * Nav.ScrollWidth);
    }
  } else {
    // Right expands a collapsed parent when no modifier is held, otherwise moves to the first
    // visible child, deselecting the current node when that child lies before the anchor, and
    // scrolls when there is no child.
    if (!Expanded && HasChildren && Nav.Shift.Empty()) {
      ToggleNode(FFocusedNode);
    } else {
      PVastNode Child = GetFirstVisibleChild(FFocusedNode);
      if (Child) {
        if (Nav.PerformMultiSelect && FRangeAnchor && CompareNodePositions(Child, FRangeAnchor) < 0)
          RemoveFromSelection(FFocusedNode);
        SetFocusedNode(Child);
      } else {
        SetOffsetX(FOffsetX - Nav.RTLFactor * Nav.ScrollWidth);
      }
    }
  }
  return true;
}

bool TBaseVastTree::NavigateBack(TNavigationKey&) {
  // During a search, Backspace marks the next character as a search key, and IncrementalSearchKey
  // then drops the last typed character; otherwise focus moves up to the parent.
  if (HasState(tsIncrementalSearching))
    DoStateChange({tsIncrementalSearchPending});
  else if (FFocusedNode && FFocusedNode->Parent != FRoot)
    SetFocusedNode(FFocusedNode->Parent);
  return true;
}

bool TBaseVastTree::NavigateTab(TNavigationKey& Nav) {
  // Tab only moves the focus with extended focus and columns; it then walks column by column and
  // wraps across rows.
  if (!Nav.Sel.Contains(toExtendedFocus) || !Nav.UseColumns) return true;
  TVastTreeColumns& Cols = Nav.H->Columns();
  const bool Back = Nav.Shift.Contains(ssShift);
  PVastNode Node = FFocusedNode;
  const TNodeWatch WatchNode(*this, Node);
  TColumnIndex Column =
      Back ? Cols.GetPreviousVisibleColumn(FFocusedColumn, true) : Cols.GetNextVisibleColumn(FFocusedColumn, true);
  while (Node) {
    // Skips columns that DoFocusChanging refuses and cells covered by spanning.
    while (Column >= 0 &&
           (!DoFocusChanging(FFocusedNode, Node, FFocusedColumn, Column) || IsEmptySpannedCell(Node, Column)))
      Column = Back ? Cols.GetPreviousVisibleColumn(Column, true) : Cols.GetNextVisibleColumn(Column, true);
    if (Column >= 0) {
      FocusNodeAndColumn(Node, Column);
      break;
    }
    // When the row has no column left, moves to the next row's first column, or with Shift to the
    // previous row's last one; if that column doesn't allow focus, the outer loop searches on from
    // it in the new row, and it ends without a move when no rows remain.
    Node = Back ? GetPreviousVisible(Node, true) : GetNextVisible(Node, true);
    Column = Back ? Cols.GetLastVisibleColumn() : Cols.GetFirstVisibleColumn();
    if (Node && Column >= 0 && Cols.IsValidColumn(Column) && Cols[Column].Options().Contains(coAllowFocus)) {
      FocusNodeAndColumn(Node, Column);
      break;
    }
  }
  return true;
}

void TBaseVastTree::SelectAfterNavigation(const TNavigationKey& Nav, bool ClearPending, bool NeedInvalidate) {
  bool ForceSelection = false;
  // The selection is cleared only if focus moved or it isn't exactly one node; ForceSelection then
  // just adds the new focus instead of toggling a range.
  if (ClearPending && (FFocusedNode != Nav.LastFocused || FSelectionCount != 1)) {
    ClearSelection(FFocusedNode == nullptr);
    ForceSelection = true;
  }
  // A key without modifiers makes the new focus the anchor of later Shift ranges.
  if (Nav.Shift.Empty()) {
    FRangeAnchor = FFocusedNode;
    FLastSelectionLevel = GetNodeLevelForSelectConstraint(FFocusedNode);
  }
  if (FFocusedNode) {
    // Range keys select everything from the old focus to the new one; any other move selects the
    // new node if the selection was just cleared, else toggles the range.
    if (Nav.DoRangeSelect) {
      ToggleRangeSelection(Nav.LastFocused, FFocusedNode);
    } else if (FFocusedNode != Nav.LastFocused) {
      if (ForceSelection)
        AddToSelection(FFocusedNode, false);
      else
        ToggleRangeSelection(Nav.LastFocused, FFocusedNode);
    }
  }
  if (NeedInvalidate) Invalidate();
}

void TBaseVastTree::HandleCommandKey(Word CharCode, TShiftState Shift) {
  // Turns the main-keyboard characters *, +, - and / into keypad codes, so both reach the same
  // cases below.
  CharCode = KeypadCodeForChar(CharCode, CharForKey(CharCode));
  const bool Searching = HasState(tsIncrementalSearching);
  TVTHeader* H = HeaderObject();
  switch (CharCode) {
    case vkMultiply:
      // During a search, keys that also type a character are left to the search: the pending state
      // sends the next character to IncrementalSearchKey.
      if (Searching)
        DoStateChange({tsIncrementalSearchPending});
      else if (FFocusedNode)
        FullExpand(FFocusedNode);
      break;
    case vkAdd:
      if (Searching) break;
      // Ctrl+Shift+Plus always expands fully; plain Ctrl+Plus expands fully with the reverse
      // option and otherwise fits the columns to their content.
      if (Shift.Contains(ssCtrl)) {
        const bool Reverse = FOptions->MiscOptions().Contains(toReverseFullExpandHotKey);
        if ((Reverse && Shift == TShiftState{ssCtrl}) != (Shift == TShiftState{ssShift, ssCtrl}))
          FullExpand();
        else if (Shift == TShiftState{ssCtrl} && H)
          H->AutoFitColumns(true, smaUseColumnOption, NoColumn, NoColumn);
      } else if (Shift.Empty()) {
        if (FFocusedNode && !FFocusedNode->States.Contains(vsExpanded)) ToggleNode(FFocusedNode);
      } else {
        DoStateChange({tsIncrementalSearchPending});
      }
      break;
    case vkSubtract:
      if (Searching) {
        DoStateChange({tsIncrementalSearchPending});
      } else if (Shift.Contains(ssCtrl)) {
        // Ctrl+Minus collapses fully when the reverse option and Shift differ, e.g. Ctrl+Shift
        // without the option; otherwise it restores the columns.
        if (FOptions->MiscOptions().Contains(toReverseFullExpandHotKey) != Shift.Contains(ssShift))
          FullCollapse();
        else if (H)
          H->RestoreColumns();
      } else if (FFocusedNode && FFocusedNode->States.Contains(vsExpanded)) {
        ToggleNode(FFocusedNode);
      }
      break;
    case vkDivide:
      if (Searching)
        DoStateChange({tsIncrementalSearchPending});
      else if (FFocusedNode)
        FullCollapse(FFocusedNode);
      break;
    // With Ctrl this key selects all nodes; without it, its character goes to the search.
    case 65:
    case 97:
      if (Shift.Contains(ssCtrl))
        SelectAll(true);
      else
        DoStateChange({tsIncrementalSearchPending});
      break;
    case vkEscape:
      // Escape first cancels a mouse drag selection, and only then an open edit.
      if (IsMouseSelecting()) {
        DoStateChange({}, {tsDrawSelPending, tsDrawSelecting});
        Invalidate();
      } else if (IsEditing()) {
        CancelEditNode();
      }
      break;
    case vkSpace:
      // Space moves the focused node to its next check state if DoChecking allows it, applying
      // that state to every selected node when more than one is selected.
      if (FOptions->MiscOptions().Contains(toCheckSupport) && FFocusedNode && FFocusedNode->CheckType != ctNone) {
        TCheckState NewState = NextCheckState(FFocusedNode->CheckType, GetCheckState(FFocusedNode));
        if (DoChecking(FFocusedNode, NewState)) {
          if (FSelectionCount > 1)
            SetCheckStateForAll(NewState, true, true);
          else
            DoCheckClick(FFocusedNode, NewState);
        }
      } else {
        DoStateChange({tsIncrementalSearchPending});
      }
      break;
    case vkApps:
      if (FFocusedNode) {
        // The menu point is the middle of the focused cell, with the width capped by the column or
        // client width; e.g. left edge 40 and width 200 capped to a 120-wide column give x = 100.
        const TRect R = GetDisplayRect(FFocusedNode, FFocusedColumn, true, false);
        Integer W = DoGetNodeWidth(FFocusedNode, FFocusedColumn);
        if (FFocusedColumn >= 0 && H && H->Columns().IsValidColumn(FFocusedColumn))
          W = std::min(W, H->Columns()[FFocusedColumn].Width());
        else
          W = std::min(W, ClientWidth());
        DoShowPopupMenu(FFocusedNode, FFocusedColumn, TPoint{R.Left + W / 2, (R.Top + R.Bottom) / 2});
      } else {
        DoShowPopupMenu(nullptr, FFocusedColumn, TPoint{-1, -1});
      }
      break;
    case vkF1:
      DoHelpKey();
      break;
    case vkF2:
      // F2 starts an edit only with no modifier held.
      if (Shift.Empty() && FFocusedNode && CanEdit(FFocusedNode, FFocusedColumn)) {
        FEditColumn = FFocusedColumn;
        DoStartEdit();
      }
      break;
    default:
      // Any other key from code 32 up, with both or neither of Alt and Ctrl, feeds its character
      // to the search.
      if ((Shift.Contains(ssAlt) == Shift.Contains(ssCtrl)) && CharCode >= 32)
        DoStateChange({tsIncrementalSearchPending});
      break;
  }
}

void TBaseVastTree::HandleChar(Word CharCode) {
  // Only a character whose key-down set the pending state is searched; clearing it afterwards
  // means each character needs its own key-down.
  if (HasState(tsIncrementalSearchPending)) {
    IncrementalSearchKey(CharCode);
    DoStateChange({}, {tsIncrementalSearchPending});
  }
}

void TBaseVastTree::HandleKeyUp(Word CharCode) {
  // When Tab is released with no node focused, focus goes to the first selected node, or else the
  // first visible one.
  if (CharCode != vkTab || FFocusedNode) return;
  PVastNode Node = GetFirstSelected();
  if (!Node) Node = GetFirstVisible(nullptr, true);
  if (Node) SetFocusedNode(Node);
}

// ---------------------------------------------------------------- incremental search

void TBaseVastTree::SetIncrementalSearch(TVTIncrementalSearch Value) {
  if (!Store(FIncrementalSearch, Value)) return;
  // Turning the search off stops its timer and forgets the typed text and the last hit.
  if (Value == isNone) {
    FHost->KillTimer(SearchTimer);
    FSearchBuffer.clear();
    FLastSearchNode = nullptr;
  }
}

void TBaseVastTree::IncrementalSearchKey(Word CharCode) {
  // Each key restarts the timeout: the timer is killed here and set again at the end.
  FHost->KillTimer(SearchTimer);
  if (FIncrementalSearch == isNone) return;
  // A zero code only restarts the timer.
  if (CharCode != 0) {
    DoStateChange({tsIncrementalSearching});
    const bool Backspace = CharCode == 8;
    // Backspace with an empty buffer searches nothing.
    if (!(Backspace && FSearchBuffer.empty())) {
      PVastNode Start = nullptr;
      // The search starts at the focus or the last hit, as FSearchStart says, and from the first
      // node for any other setting.
      if (FSearchStart == ssFocusedNode)
        Start = FFocusedNode;
      else if (FSearchStart == ssLastHit)
        Start = FLastSearchNode;
      // A start node outside the search scope is dropped, so the search begins at the first node
      // in scope.
      if (Start && FIncrementalSearch == isInitializedOnly && !Start->States.Contains(vsInitialized)) Start = nullptr;
      if (Start && FIncrementalSearch == isVisibleOnly && (!GetFullyVisible(Start) || GetEffectivelyFiltered(Start)))
        Start = nullptr;
      PVastNode Stop = Start;
      // Backspace reverses the search direction, e.g. a forward search steps backward.
      const bool Forward = (FSearchDirection == sdForward) != Backspace;
      const Char Typed = static_cast<Char>(CharCode);
      // Typing the same letter again as a one-letter buffer cycles: e.g. with "b" typed, 'B' looks
      // for the next node that matches "b", unless the start node already matches "bB".
      const bool Cycle = FSearchBuffer.size() == 1 && !Backspace && UpperAscii(FSearchBuffer[0]) == UpperAscii(Typed) &&
                         !(Start && DoIncrementalSearch(Start, FSearchBuffer + Typed) == 0);

      // Next and First walk only the scope that FIncrementalSearch chooses.
      auto Next = [&](PVastNode N) -> PVastNode {
        switch (FIncrementalSearch) {
          case isInitializedOnly:
            return Forward ? GetNextNoInit(N) : GetPreviousNoInit(N);
          case isVisibleOnly:
            return Forward ? GetNextVisible(N, true) : GetPreviousVisible(N, true);
          default:
            return Forward ? GetNext(N) : GetPrevious(N);
        }
      };
      auto First = [&]() -> PVastNode {
        switch (FIncrementalSearch) {
          case isInitializedOnly:
            return Forward ? GetFirstNoInit() : GetLastNoInit();
          case isVisibleOnly:
            return Forward ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true);
          default:
            return Forward ? GetFirst() : GetLast();
        }
      };

      PVastNode Run;
      // A longer prefix is tried on the start node first, since it may still match; an empty
      // buffer, a cycle or a backspace begins after it, wrapping to the first node.
      if (!Start) {
        Run = First();
      } else if (FSearchBuffer.empty() || Cycle || Backspace) {
        Run = Next(Start);
        if (!Run) Run = First();
      } else {
        Run = Start;
      }
      String SearchText;
      if (Cycle) {
        SearchText = FSearchBuffer;
      } else if (Backspace) {
        FSearchBuffer.pop_back();
        SearchText = FSearchBuffer;
      } else {
        SearchText = FSearchBuffer + Typed;
      }

      PVastNode Found = nullptr;
      // The walk ends on returning to Stop; the start node counts there only if the walk began
      // after it, since otherwise it was tested first.
      const bool BeganAtStart = Run == Start;
      bool FirstCandidate = true;
      while (Run) {
        if (!FirstCandidate && Run == Stop) {
          // Back at the start: it is a candidate only if the walk began after it.
          if (!BeganAtStart && DoIncrementalSearch(Run, SearchText) == 0) Found = Run;
          break;
        }
        FirstCandidate = false;
        if (DoIncrementalSearch(Run, SearchText) == 0) {
          Found = Run;
          break;
        }
        PVastNode After = Next(Run);
        // With a start node the walk wraps around; without one it makes a single pass.
        if (!After) {
          // Without a start node the walk ends at the last node.
          if (!Start) break;
          After = First();
        }
        Run = After;
      }
      // A hit replaces the selection and stores the new text; on a miss the buffer is left
      // unchanged, except that Backspace has already dropped its character.
      if (Found) {
        ClearSelection();
        FSearchBuffer = SearchText;
        FLastSearchNode = Found;
        SetFocusedNode(Found);
        SetSelected(Found, true);
      } else {
        FHost->Beep();
      }
    }
  }
  FHost->SetTimer(SearchTimer, FSearchTimeout);
}

void TBaseVastTree::DoHelpKey() {
  // Asks the handler for the focused node and then each ancestor until one gives a nonzero
  // context, using column 0 when none is focused, then falls back to the control's own context; no
  // help is shown if it stays 0.
  if (!OnGetHelpContext) return;
  Integer Context = 0;
  const TColumnIndex Column = FFocusedColumn < 0 ? 0 : FFocusedColumn;
  for (PVastNode Node = FFocusedNode; Node && Node != FRoot && Context == 0; Node = Node->Parent)
    OnGetHelpContext(this, Node, Column, Context);
  if (Context == 0) Context = HelpContextOfControl();
  if (Context != 0) ShowHelp(Context);
}
