// Option sets and the tree's simple properties.
#include "rtl/UpdateGuard.h"
#include "treeview/VastTrees.h"
#include "rtl/Store.h"

// Keeps the tree's option sets in a holder object whose setters skip unchanged values, store the
// new set, then pass old and new to the owning tree's matching handler, which reacts only to flags
// that flipped. Animation options are stored without any notification. The tree's plain property
// setters go on only when Store returns true, and mostly repaint only outside loading. Assign and
// AssignTo copy through these setters, so the destination runs the same handlers, and swapping the
// options object copies the current sets into the new one first.
TCustomVastTreeOptions::TCustomVastTreeOptions(TBaseVastTree* AOwner) : FOwner(AOwner) {}

void TCustomVastTreeOptions::SetPaintOptions(TVTPaintOptions Value) {
  // toShowRoot is forced in only when toFixedIndent is being switched on; once toFixedIndent is
  // already set, toShowRoot can be cleared on its own.
  if (Value.Contains(toFixedIndent) && !FPaintOptions.Contains(toFixedIndent)) Value.Include(toShowRoot);
  if (Value == FPaintOptions) return;
  const TVTPaintOptions Old = FPaintOptions;
  FPaintOptions = Value;
  FOwner->PaintOptionsChanged(Old, Value);
}

void TCustomVastTreeOptions::SetAnimationOptions(TVTAnimationOptions Value) { FAnimationOptions = Value; }

void TCustomVastTreeOptions::SetAutoOptions(TVTAutoOptions Value) {
  if (Value == FAutoOptions) return;
  const TVTAutoOptions Old = FAutoOptions;
  FAutoOptions = Value;
  FOwner->AutoOptionsChanged(Old, Value);
}

void TCustomVastTreeOptions::SetSelectionOptions(TVTSelectionOptions Value) {
  if (Value == FSelectionOptions) return;
  const TVTSelectionOptions Old = FSelectionOptions;
  FSelectionOptions = Value;
  FOwner->SelectionOptionsChanged(Old, Value);
}

void TCustomVastTreeOptions::SetMiscOptions(TVTMiscOptions Value) {
  if (Value == FMiscOptions) return;
  const TVTMiscOptions Old = FMiscOptions;
  // With a live window and outside loading, newly adding toEditOnDblClick drops
  // toToggleOnDblClick, e.g. Old={toToggleOnDblClick}, Value={toToggleOnDblClick,toEditOnDblClick}
  // stores only {toEditOnDblClick}; while loading both are kept.
  if (FOwner->FHost->HasWindow() && !FOwner->Loading() && Value.Contains(toEditOnDblClick) &&
      !Old.Contains(toEditOnDblClick))
    Value.Exclude(toToggleOnDblClick);
  FMiscOptions = Value;
  FOwner->MiscOptionsChanged(Old, Value);
}

void TCustomVastTreeOptions::AssignTo(TCustomVastTreeOptions& Dest) const {
  // Going through Dest's setters means Dest's owner receives change notifications, and the
  // toFixedIndent and double-click adjustments are applied again on the destination.
  Dest.SetPaintOptions(FPaintOptions);
  Dest.SetAnimationOptions(FAnimationOptions);
  Dest.SetAutoOptions(FAutoOptions);
  Dest.SetSelectionOptions(FSelectionOptions);
  Dest.SetMiscOptions(FMiscOptions);
}

void TBaseVastTree::PaintOptionsChanged(TVTPaintOptions Old, TVTPaintOptions New) {
  // Showing or hiding filtered nodes changes the total height and visible count, so each filtered
  // node is walked without initialising it; this is skipped while loading.
  if (Old.Contains(toShowFilteredNodes) != New.Contains(toShowFilteredNodes) && !Loading()) {
    const TUpdateGuard<TBaseVastTree> Update(*this, FHost->HasWindow());
    StopCacheValidation();
    const bool Show = New.Contains(toShowFilteredNodes);
    for (PVastNode Run = GetFirstNoInit(); Run; Run = GetNextNoInit(Run)) {
      if (!Run->States.Contains(vsFiltered)) continue;
      // The cast to signed comes before negation so a height of 18 becomes -18 rather than
      // wrapping as an unsigned value.
      AdjustTotalHeight(Run, Show ? Run->NodeHeight : -static_cast<Integer>(Run->NodeHeight), true);
      // FVisibleCount changes only for nodes GetFullyVisible reports, so it stays in step with
      // what is drawn.
      if (GetFullyVisible(Run)) {
        if (Show)
          ++FVisibleCount;
        else
          --FVisibleCount;
      }
    }
    InvalidateCache();
  }
  if (Old.Contains(toChildrenAbove) != New.Contains(toChildrenAbove)) {
    InvalidateCache();
    // Inside an update (FUpdateCount above zero) the cache is left invalid rather than rebuilt at
    // once.
    if (FUpdateCount == 0) ValidateCache();
  }
  if (!Loading()) Invalidate();
}

void TBaseVastTree::AutoOptionsChanged(TVTAutoOptions Old, TVTAutoOptions New) {
  if (Old.Contains(toAutoSpanColumns) != New.Contains(toAutoSpanColumns) && !Loading()) Invalidate();
}

void TBaseVastTree::SelectionOptionsChanged(TVTSelectionOptions Old, TVTSelectionOptions New) {
  // Turning multi-select on or off, or newly adding a level or sibling constraint, clears the
  // selection; removing a constraint keeps it.
  if (Old.Contains(toMultiSelect) != New.Contains(toMultiSelect) ||
      (New.Contains(toLevelSelectConstraint) && !Old.Contains(toLevelSelectConstraint)) ||
      (New.Contains(toSiblingSelectConstraint) && !Old.Contains(toSiblingSelectConstraint)))
    ClearSelection(true);
  if (!New.Contains(toExtendedFocus)) {
    // A repaint is needed only when extended focus was just turned off while focus sat on a column
    // above 0.
    if (Old.Contains(toExtendedFocus) && FFocusedColumn > 0) Invalidate();
    FFocusedColumn = FHeader->MainColumn();
  }
}

void TBaseVastTree::MiscOptionsChanged(TVTMiscOptions Old, TVTMiscOptions New) {
  // Without a window or while loading, no handler step runs, including the node reinit for
  // toVariableNodeHeight.
  if (Loading() || !FHost->HasWindow()) return;
  if (Old.Contains(toCheckSupport) != New.Contains(toCheckSupport)) Invalidate();
  if (New.Contains(toVariableNodeHeight) && !Old.Contains(toVariableNodeHeight)) {
    TUpdateGuard Update(*this);
    ReinitNode(nullptr, true);
  }
}

void TBaseVastTree::SetIndent(Cardinal Value) {
  if (!Store(FIndent, Value)) return;
  // Unlike margin changes, indent changes also wait for FUpdateCount to be zero and refresh the
  // scroll bars.
  if (!Loading() && FUpdateCount == 0 && FHost->HasWindow()) {
    UpdateScrollBars(true);
    Invalidate();
  }
}

void TBaseVastTree::SetMargin(Integer Value) {
  if (!Store(FMargin, Value)) return;
  if (!Loading() && FHost->HasWindow()) Invalidate();
}

void TBaseVastTree::SetTextMargin(Integer Value) {
  if (!Store(FTextMargin, Value)) return;
  // Text margin repaints even without a window, while SetMargin checks for one.
  if (!Loading()) Invalidate();
}

void TBaseVastTree::SetEmptyListMessage(const String& Value) {
  if (Store(FEmptyListMessage, Value)) Invalidate();
}

void TBaseVastTree::SetOptionsObject(std::unique_ptr<TCustomVastTreeOptions> Value) {
  // A null object is ignored; otherwise the current sets are copied into the new object before it
  // replaces the old one, so settings carry over.
  if (!Value) return;
  FOptions->AssignTo(*Value);
  FOptions = std::move(Value);
}

TVastTreeOptionsClass TBaseVastTree::OptionsClass() const {
  return &TCustomVastTreeOptions::Make<TCustomVastTreeOptions>;
}

void TBaseVastTree::ApplyPartClasses() {
  const TVastTreeOptionsClass Class = OptionsClass();
  // The options object is rebuilt only when the factory differs from the cached one, and the cache
  // is updated after the swap.
  if (Class == FOptionsClass) return;
  SetOptionsObject(Class(this));
  FOptionsClass = Class;
}

void TBaseVastTree::Assign(const TBaseVastTree& Source) {
  if (&Source == this || ReadOnly()) return;
  SetAutoScrollDelay(Source.FAutoScrollDelay);
  SetAutoScrollInterval(Source.FAutoScrollInterval);
  // Delays and paste mode are copied straight into fields, bypassing setters and their
  // notifications.
  FChangeDelay = Source.FChangeDelay;
  SetCheckImageKind(Source.FCheckImageKind);
  FColors->Assign(*Source.FColors);
  SetDefaultNodeHeight(Source.FDefaultNodeHeight);
  FDefaultPasteMode = Source.FDefaultPasteMode;
  SetDragImageKind(Source.FDragImageKind);
  SetHintMode(Source.FHintMode);
  SetIndent(Source.FIndent);
  SetMargin(Source.FMargin);
  SetNodeAlignment(Source.FNodeAlignment);
  SetNodeDataSize(Source.FNodeDataSize);
  Source.FOptions->AssignTo(*FOptions);
  // Only the source's root child count is passed on.
  SetRootNodeCount(Source.FRoot->ChildCount);
  FScrollBarOptions->Assign(*Source.FScrollBarOptions);
  SetSelectionCurveRadius(Source.FSelectionCurveRadius);
  SetSelectionBlendFactor(Source.FSelectionBlendFactor);
  SetEmptyListMessage(Source.FEmptyListMessage);
  SetTextMargin(Source.FTextMargin);
  FAnimationDuration = Source.FAnimationDuration;
  FAutoExpandDelay = Source.FAutoExpandDelay;
  FEditDelay = Source.FEditDelay;
}
