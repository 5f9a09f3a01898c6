// Node store, structure operations and node initialisation.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "rtl/CountScope.h"
#include "rtl/FlagScope.h"
#include "rtl/ScopeExit.h"
#include "rtl/UpdateGuard.h"
#include "treeview/VastTreeWorker.h"
#include "treeview/VastTrees.h"
#include "rtl/Store.h"

namespace {

// Upper bound for a row height: NodeHeight is stored as a 16-bit Word, so 0xFFFF is the largest
// value it can hold.
constexpr Cardinal MaxNodeHeight = 0xFFFF;

// Clamps before narrowing, so 70000 becomes 65535 instead of wrapping to 4464.
Word ClampHeight(Cardinal Value) { return static_cast<Word>(std::min(Value, MaxNodeHeight)); }

// SetupRootNode points the root's sibling links at the root itself, while ordinary sibling chains
// end in nullptr, so this self-loop is what marks a root.
bool IsRootNode(PVastNode Node) { return Node->NextSibling == Node; }

// calloc hands back zeroed memory, so every node field not set afterwards starts at zero or null;
// a failed allocation becomes std::bad_alloc, so callers need no null check.
void* AllocateZeroed(std::size_t Size) {
  void* P = std::calloc(1, Size);
  if (!P) throw std::bad_alloc();
  return P;
}

}  // namespace

// ---------------------------------------------------------------- node record accessors

void TVastNode::SetData(void* UserData) noexcept {
  // The user data area follows the node header. The pointer value is copied in with memcpy, so the
  // area needs no particular alignment.
  void* Area = GetData();
  std::memcpy(Area, &UserData, sizeof(UserData));
}

// Takes one reference on behalf of the node and marks it vsReleaseCallOnUserDataRequired, so
// DoFreeNode gives that reference back when the block is freed.
void TVastNode::SetData(IInterface* UserData) noexcept {
  if (UserData) UserData->_AddRef();
  void* Area = GetData();
  std::memcpy(Area, &UserData, sizeof(UserData));
  States.Include(vsReleaseCallOnUserDataRequired);
}

// Reads the pointer stored right after the TVastNode header, the same place GetNodeData returns.
// The result only means something when that area was written as an interface pointer.
IInterface* TVastNode::GetInterfaceFromNodeData(PVastNode Node) noexcept {
  if (!Node) return nullptr;
  IInterface* Result;
  std::memcpy(&Result, reinterpret_cast<Byte*>(Node) + sizeof(TVastNode), sizeof(Result));
  return Result;
}

// ---------------------------------------------------------------- life cycle

TBaseVastTree::TBaseVastTree(IVastTreeHost* Host)
    : FHost(Host ? Host : &TWindowlessVastTreeHost::Instance()),
      FHeader(std::make_unique<TVTHeaderStub>()),
      FOptions(std::make_unique<TCustomVastTreeOptions>(this)),
      FScrollBarOptions(std::make_unique<TScrollBarOptions>(this)),
      FColors(std::make_unique<TVTColors>(this)) {
  // AnimationDuration is stored directly: through its setter it would turn
  // toAnimatedToggle on, but the animation options default to none.
  RegisterVastTreeClipboardFormats();
  // The tree is registered and its root built before the worker thread learns of it.
  // FWorkerReferenced tells the destructor to give back the thread reference taken here.
  RegisterLiveTree(this);
  SetupRootNode();
  TWorkerThread::AddThreadReference();
  FWorkerReferenced = true;
  TWorkerThread::RegisterTree(this);
}

// The tree leaves the live list and the worker first, so nothing else touches it while its nodes
// are freed below.
TBaseVastTree::~TBaseVastTree() {
  // From now on no tree reference names this tree.
  UnregisterLiveTree(this);
  FLifeToken.reset();
  StopCacheValidation();
  TWorkerThread::UnregisterTree(this);
  // Clear and the delete paths return early on a read-only tree, so toReadOnly is removed directly
  // on the stored options before clearing.
  TVTMiscOptions Misc = FOptions->MiscOptions();
  Misc.Exclude(toReadOnly);
  FOptions->FMiscOptions = Misc;
  // FDestroying makes Clear run past its early-return test. It also stops DoFreeNode from
  // reselecting, and DeleteNodeBody from cancelling edits, while the tree goes down.
  FDestroying = true;
  Clear();
  if (FWorkerReferenced) TWorkerThread::ReleaseThreadReference(false);
  FHeader.reset();
  FOptions.reset();
  // The root was built with placement new on calloc memory and was never put in FNodeIndex, so it
  // is released with free only.
  std::free(FRoot);
}

// A null host is replaced by the shared windowless host, so FHost is never null.
void TBaseVastTree::SetHost(IVastTreeHost* Value) { FHost = Value ? Value : &TWindowlessVastTreeHost::Instance(); }

void TBaseVastTree::SetHeader(std::unique_ptr<IVastTreeHeader> Value) {
  // A null header is replaced by a stub, so FHeader is never null.
  FHeader = Value ? std::move(Value) : std::make_unique<TVTHeaderStub>();
}

void TBaseVastTree::SetLoading(bool Value) {
  if (!Store(FLoading, Value)) return;
  // Leaving the loading state creates any root children whose count was stored while loading.
  if (!Value) ApplyStoredRootCount();
}

void TBaseVastTree::ApplyStoredRootCount() {
  if (!HasState(tsNeedRootCountUpdate)) return;
  // The root count was stored while loading; create the nodes now.
  const Cardinal Count = FRoot->ChildCount;
  // During loading, SetRootNodeCount only parks the wanted count in FRoot->ChildCount. Resetting
  // it to 0 lets ChangeChildCount see a real change: a stored 5 grows from 0 by 5. The flag is
  // cleared first so a nested call does not repeat the work.
  FRoot->ChildCount = 0;
  DoStateChange({}, {tsNeedRootCountUpdate});
  if (Count == 0) return;
  // A read-only tree keeps the count it stored: read-only refuses edits,
  // not the tree's own state coming back.
  TUpdateGuard Update(*this);
  // ChangeChildCount is used rather than SetChildCount so the read-only check does not block
  // restoring the count.
  ChangeChildCount(FRoot, Count);
}

// ---------------------------------------------------------------- node store

Cardinal TBaseVastTree::NodeBlockSize() const {
  // Block layout is header, then the user data area, then all internal data reserved so far. A
  // data size of -1 or 0 adds nothing, so with size 8 and 12 reserved bytes the block is
  // NodeHeaderSize + 20.
  return static_cast<Cardinal>(NodeHeaderSize) + static_cast<Cardinal>(std::max<Integer>(FNodeDataSize, 0)) +
         FTotalInternalDataSize;
}

PVastNode TBaseVastTree::AllocateNode() {
  // The data size is asked from DoGetNodeDataSize as long as it is unset, before the first block
  // is sized.
  if (FNodeDataSize <= 0) DoGetNodeDataSize(FNodeDataSize);
  // Freed here until the index holds it.
  std::unique_ptr<void, decltype(&std::free)> Block(AllocateZeroed(NodeBlockSize()), &std::free);
  PVastNode Node = new (Block.get()) TVastNode();
  // A fresh node counts only itself, so TotalCount is 1 and TotalHeight equals its own row. It
  // starts visible but not initialised. Align 50 is the middle of the 0..100 range that
  // SetVerticalAlignment enforces.
  Node->TotalCount = 1;
  Node->NodeHeight = ClampHeight(FDefaultNodeHeight);
  Node->TotalHeight = Node->NodeHeight;
  Node->States = TVastNodeStates{vsVisible};
  Node->Align = 50;
  // The index exists only once IsOwnNode has built it; from then on every allocation and
  // FreeNodeBlock keeps it in step.
  if (FNodeIndex) FNodeIndex->insert(Node);
  Block.release();
  return Node;
}

void TBaseVastTree::FreeNodeBlock(PVastNode Node) {
  // The address leaves the index before it is freed, so IsOwnNode cannot accept a freed block.
  if (FNodeIndex) FNodeIndex->erase(Node);
  std::free(Node);
}

// Tells whether a pointer is a live node of this tree; null and the root never are. The set of all
// nodes is built lazily on the first call, by walking every node without initialising it, and is
// then maintained by AllocateNode and FreeNodeBlock.
bool TBaseVastTree::IsOwnNode(PVastNode Node) {
  if (!Node || Node == FRoot) return false;
  if (!FNodeIndex) {
    auto Index = std::make_unique<std::unordered_set<PVastNode>>();
    // The root's TotalCount is one more than the number of nodes, so it is a close size hint.
    Index->reserve(FRoot->TotalCount);
    for (PVastNode Run = GetFirstNoInit(); Run; Run = GetNextNoInit(Run)) Index->insert(Run);
    FNodeIndex = std::move(Index);
  }
  // A block allocated but not linked yet (Parent nil) is no node to show.
  return FNodeIndex->contains(Node) && Node->Parent;
}

// Rebuilds the root at RootBlockSize, so the root also carries the internal data reserved so far.
void TBaseVastTree::SetupRootNode() {
  const Cardinal NewSize = RootBlockSize();
  if (!FRoot) {
    FRoot = new (AllocateZeroed(NewSize)) TVastNode();
  } else {
    // Only reached before any node exists: nothing points at the root yet.
    std::free(FRoot);
    FRoot = new (AllocateZeroed(NewSize)) TVastNode();
  }
  // The root's Parent holds the tree itself; TreeFromNode reads it back from there.
  FRoot->Parent = reinterpret_cast<PVastNode>(this);
  FRoot->PrevSibling = FRoot;
  FRoot->NextSibling = FRoot;
  // The root starts initialised, expanded and with children, so its children always count as open
  // rows.
  FRoot->States = TVastNodeStates{vsInitialized, vsExpanded, vsHasChildren, vsVisible};
  FRoot->TotalCount = 1;
  FRoot->NodeHeight = ClampHeight(FDefaultNodeHeight);
  FRoot->TotalHeight = FRoot->NodeHeight;
  FRoot->Align = 50;
}

// Returns the offset of the new area inside a node block, after the header and all earlier
// reservations. Sizes are rounded up to a multiple of 4, so reserving 5 takes 8, and a later
// reservation of 2 gets offset NodeHeaderSize + 8.
Cardinal TBaseVastTree::ReserveInternalData(Cardinal Size) {
  const Cardinal Result = static_cast<Cardinal>(NodeHeaderSize) + FTotalInternalDataSize;
  FTotalInternalDataSize += (Size + 3) & ~Cardinal(3);
  // The root is rebuilt so its block grows to the new size.
  SetupRootNode();
  return Result;
}

// Climbs the Parent links to a root, then reinterprets that root's Parent as the owning tree, as
// set by SetupRootNode.
TBaseVastTree* TBaseVastTree::TreeFromNode(PVastNode Node) {
  if (!Node) return nullptr;
  while (!IsRootNode(Node)) Node = Node->Parent;
  return reinterpret_cast<TBaseVastTree*>(Node->Parent);
}

void TBaseVastTree::SetNodeDataSize(Integer Value) {
  // Values below -1 are treated as -1.
  if (Value < -1) Value = -1;
  if (!Store(FNodeDataSize, Value)) return;
  if (Loading()) return;
  // A new size changes every block's layout. Outside loading, the tree is cleared and the same
  // number of root children is recreated with new blocks.
  const Cardinal Count = FRoot->ChildCount;
  Clear();
  SetRootNodeCount(Count);
}

void* TBaseVastTree::GetNodeData(PVastNode Node) const {
  // There is no data area for null, for the root, or when the size is 0 or -1.
  if (FNodeDataSize <= 0 || !Node || Node == FRoot) return nullptr;
  // The mark is written once, under the worker's lock; later reads only read.
  if (!Node->States.Contains(vsOnFreeNodeCallRequired))
    const_cast<TBaseVastTree*>(this)->IncludeNodeStates(Node, {vsOnFreeNodeCallRequired});
  return reinterpret_cast<Byte*>(Node) + sizeof(TVastNode);
}

void TBaseVastTree::SetNodeData(PVastNode Node, void* UserData) {
  if (!Node || Node == FRoot) return;
  auto Lock = LockNodeStates();
  Node->SetData(UserData);
}

// The interface overload adds a reference and sets vsReleaseCallOnUserDataRequired inside SetData;
// that flag change also happens under the lock.
void TBaseVastTree::SetNodeData(PVastNode Node, IInterface* UserData) {
  if (!Node || Node == FRoot) return;
  auto Lock = LockNodeStates();
  Node->SetData(UserData);
}

void TBaseVastTree::SetRootNodeCount(Cardinal Value) {
  // While loading, the count is only stored, and ApplyStoredRootCount creates the nodes when
  // loading ends.
  if (Loading()) {
    FRoot->ChildCount = Value;
    DoStateChange({tsNeedRootCountUpdate});
    return;
  }
  if (FRoot->ChildCount == Value) return;
  TUpdateGuard Update(*this);
  // The worker's cache validation is stopped before the structure changes under it.
  StopCacheValidation();
  SetChildCount(FRoot, Value);
}

Cardinal TBaseVastTree::TotalCount() {
  {
    // The scope raises FUpdateCount, so initialising everything defers repaints and scroll
    // updates.
    const TCountScope Update(FUpdateCount);
    // Recursive validation initialises every node and creates all children still to come, so the
    // count is complete.
    ValidateNode(FRoot, true);
  }
  // The root's own 1 is subtracted, so an empty tree reports 0.
  return FRoot->TotalCount - 1;
}

void TBaseVastTree::SetDefaultNodeHeight(Cardinal Value) {
  // 0 stands for a height of 18; anything above MaxNodeHeight is clamped.
  if (Value == 0) Value = 18;
  Value = std::min(Value, MaxNodeHeight);
  if (Value == FDefaultNodeHeight) return;
  StopCacheValidation();
  const Integer Diff = static_cast<Integer>(Value) - static_cast<Integer>(FDefaultNodeHeight);
  // Keeps the root's TotalHeight equal to its own row plus its children. A negative Diff wraps
  // through Cardinal, and unsigned addition undoes the wrap: 18 to 16 adds 0xFFFFFFFE, a net
  // change of -2. Existing nodes keep their heights; only nodes allocated later take the new
  // default.
  FRoot->TotalHeight += static_cast<Cardinal>(Diff);
  FRoot->NodeHeight = ClampHeight(Value);
  FDefaultNodeHeight = Value;
  InvalidateCache();
  UpdateVerticalRange();
  // Revalidation, scrolling and repaint happen only outside an update, with a window, and when not
  // loading.
  if (FUpdateCount == 0 && FHost->HasWindow() && !Loading()) {
    ValidateCache();
    UpdateScrollBars(true);
    ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView), true);
    Invalidate();
  }
}

void TBaseVastTree::AdjustTotalCount(PVastNode Node, Integer Value, bool Relative) {
  // In absolute mode Value is the new total, so a TotalCount of 5 with Value 1 gives -4. The
  // difference is applied to Node and to every ancestor up to and including the root; negative
  // values wrap and cancel out in unsigned addition.
  const Integer Difference = Relative ? Value : Value - static_cast<Integer>(Node->TotalCount);
  if (Difference == 0) return;
  for (;;) {
    Node->TotalCount += static_cast<Cardinal>(Difference);
    if (IsRootNode(Node)) break;
    Node = Node->Parent;
  }
}

void TBaseVastTree::AdjustTotalHeight(PVastNode Node, Integer Value, bool Relative) {
  // Same difference rule as AdjustTotalCount, but applied to heights.
  const Integer Difference = Relative ? Value : Value - static_cast<Integer>(Node->TotalHeight);
  if (Difference != 0) {
    for (;;) {
      Node->TotalHeight += static_cast<Cardinal>(Difference);
      // Unlike counts, a height is carried up only while the node is visible and its parent is
      // expanded, because a hidden row, or one under a collapsed parent, adds nothing to the
      // parent's height.
      if (!Node->States.Contains(vsVisible) || IsRootNode(Node) || !Node->Parent ||
          !Node->Parent->States.Contains(vsExpanded))
        break;
      Node = Node->Parent;
    }
  }
  // The vertical range is refreshed even when the difference is zero.
  UpdateVerticalRange();
}

// The walks below are iterative: a tree may be far deeper than the stack
// allows recursion. A node's sum is complete when the walk leaves it upwards.
void TBaseVastTree::RecomputeTotalCount(PVastNode Node) {
  // Each descendant is reset to 1 when first reached and added to its parent when left. Node's own
  // TotalCount is only added to, so the caller must set its starting value. With children A
  // (holding A1) and B, the walk gives A 2 and adds 3 to Node.
  PVastNode Run = Node->FirstChild;
  if (!Run) return;
  Run->TotalCount = 1;
  for (;;) {
    if (Run->FirstChild) {
      Run = Run->FirstChild;
      Run->TotalCount = 1;
      continue;
    }
    for (;;) {
      PVastNode Parent = Run->Parent;
      Parent->TotalCount += Run->TotalCount;
      if (Run->NextSibling) {
        Run = Run->NextSibling;
        Run->TotalCount = 1;
        break;
      }
      if (Parent == Node) return;
      Run = Parent;
    }
  }
}

// Same walk as RecomputeTotalCount for heights. A filtered node starts at 0, and a child adds its
// total only to an expanded parent, and only when the child is visible. Node's own TotalHeight
// must already hold its starting value.
void TBaseVastTree::RecomputeTotalHeight(PVastNode Node) {
  PVastNode Run = Node->FirstChild;
  if (!Run) return;
  Run->TotalHeight = GetEffectivelyFiltered(Run) ? 0 : Run->NodeHeight;
  for (;;) {
    if (Run->FirstChild) {
      Run = Run->FirstChild;
      Run->TotalHeight = GetEffectivelyFiltered(Run) ? 0 : Run->NodeHeight;
      continue;
    }
    for (;;) {
      PVastNode Parent = Run->Parent;
      if (Parent->States.Contains(vsExpanded) && Run->States.Contains(vsVisible))
        Parent->TotalHeight += Run->TotalHeight;
      if (Run->NextSibling) {
        Run = Run->NextSibling;
        Run->TotalHeight = GetEffectivelyFiltered(Run) ? 0 : Run->NodeHeight;
        break;
      }
      if (Parent == Node) return;
      Run = Parent;
    }
  }
}

// Counts rows below Node: every visible, unfiltered node whose ancestors up to Node are expanded
// and visible. Node itself is not counted. A filtered node is not counted, but its expanded
// children are still entered.
Cardinal TBaseVastTree::CountVisibleDescendants(PVastNode Node) const {
  // Iterative: trees may be far deeper than the stack allows recursion.
  if (!Node->States.Contains(vsExpanded)) return 0;
  Cardinal Count = 0;
  PVastNode Run = Node->FirstChild;
  while (Run) {
    bool Descend = false;
    if (Run->States.Contains(vsVisible)) {
      if (!GetEffectivelyFiltered(Run)) ++Count;
      Descend = Run->States.Contains(vsExpanded) && Run->FirstChild;
    }
    if (Descend) {
      Run = Run->FirstChild;
      continue;
    }
    while (Run != Node && !Run->NextSibling) Run = Run->Parent;
    if (Run == Node) break;
    Run = Run->NextSibling;
  }
  return Count;
}

void TBaseVastTree::UpdateAllChildrenHidden(PVastNode Node) {
  // The flag is set when no existing child is effectively visible. A node flagged with children
  // that are not created yet is assumed to have visible ones, and a leaf gets the flag. The root
  // is skipped.
  if (!Node || Node == FRoot) return;
  if (Node->ChildCount > 0) {
    bool Hidden = true;
    for (PVastNode Child = Node->FirstChild; Child; Child = Child->NextSibling)
      if (GetEffectivelyVisible(Child)) {
        Hidden = false;
        break;
      }
    if (Hidden)
      IncludeNodeStates(Node, {vsAllChildrenHidden});
    else
      ExcludeNodeStates(Node, {vsAllChildrenHidden});
  } else if (Node->States.Contains(vsHasChildren)) {
    ExcludeNodeStates(Node, {vsAllChildrenHidden});
  } else {
    IncludeNodeStates(Node, {vsAllChildrenHidden});
  }
}

void TBaseVastTree::UpdateAllChildrenHiddenForAll() {
  for (PVastNode Run = GetFirstNoInit(); Run; Run = GetNextNoInit(Run)) UpdateAllChildrenHidden(Run);
}

void TBaseVastTree::UpdateVerticalRange() {
  // The scrollable height is all rows plus the bottom space, without the root's own row, which is
  // never drawn. A root of 18 with three children of 18 and no bottom space gives 72 - 18 = 54.
  FRangeY = static_cast<Integer>(FRoot->TotalHeight + FBottomSpace - FRoot->NodeHeight);
}

void TBaseVastTree::SetBottomSpace(Cardinal Value) {
  if (!Store(FBottomSpace, Value)) return;
  UpdateVerticalRange();
  UpdateScrollBars(true);
}

// ---------------------------------------------------------------- node properties

Cardinal TBaseVastTree::GetChildCount(PVastNode Node) {
  // Null and the root both report the root's count. For any other node, children not yet created
  // are asked for through InitChildren first.
  if (!Node || Node == FRoot) return FRoot->ChildCount;
  if (!GetChildrenInitialized(Node)) InitChildren(Node);
  return Node->ChildCount;
}

bool TBaseVastTree::GetHasChildren(PVastNode Node) const {
  // A null node means the root.
  return (Node ? Node : FRoot)->States.Contains(vsHasChildren);
}

void TBaseVastTree::SetHasChildren(PVastNode Node, bool Value) {
  // Read-only blocks both directions. Clearing the flag also deletes any existing children.
  if (!Node || ReadOnly()) return;
  if (Value) {
    IncludeNodeStates(Node, {vsHasChildren});
  } else {
    ExcludeNodeStates(Node, {vsHasChildren});
    DeleteChildren(Node, false);
  }
}

void TBaseVastTree::SetExpanded(PVastNode Node, bool Value) {
  // Only a real change toggles the node; the root is never toggled.
  if (!Node || Node == FRoot || Node->States.Contains(vsExpanded) == Value) return;
  ToggleNode(Node);
}

void TBaseVastTree::SetDisabled(PVastNode Node, bool Value) {
  if (!Node || Node->States.Contains(vsDisabled) == Value) return;
  if (Value)
    IncludeNodeStates(Node, {vsDisabled});
  else
    ExcludeNodeStates(Node, {vsDisabled});
  // Inside an update the repaint is left to the end of the update.
  if (FUpdateCount == 0) InvalidateNode(Node);
}

void TBaseVastTree::SetMultiline(PVastNode Node, bool Value) {
  if (!Node || Node == FRoot || Node->States.Contains(vsMultiline) == Value) return;
  if (Value)
    IncludeNodeStates(Node, {vsMultiline});
  else
    ExcludeNodeStates(Node, {vsMultiline});
  if (FUpdateCount == 0) InvalidateNode(Node);
}

void TBaseVastTree::SetVerticalAlignment(PVastNode Node, Byte Value) {
  // Alignment is kept within 0..100, and only a row actually on screen is repainted.
  if (Value > 100) Value = 100;
  if (Node->Align == Value) return;
  Node->Align = Value;
  if (GetFullyVisible(Node) && !GetEffectivelyFiltered(Node)) InvalidateNode(Node);
}

Cardinal TBaseVastTree::GetNodeHeight(PVastNode Node) {
  if (!Node || Node == FRoot) return 0;
  // With variable heights, asking for a height measures the node, unless it is being deleted. On
  // the UI thread an uninitialised node is initialised first. MeasureItemHeight does the work at
  // most once per node, guarded by vsHeightMeasured.
  if (FOptions->MiscOptions().Contains(toVariableNodeHeight) && !Node->States.Contains(vsDeleting)) {
    if (FHost->IsUIThread() && !Node->States.Contains(vsInitialized)) InitNode(Node);
    MeasureItemHeight(nullptr, Node);
  }
  return Node->NodeHeight;
}

void TBaseVastTree::SetNodeHeight(PVastNode Node, Cardinal Value) {
  if (!Node || Node == FRoot) return;
  // The row height field holds 16 bits; larger values are clamped so that
  // the subtree totals stay in step with it.
  Value = std::min(Value, MaxNodeHeight);
  // The comparison runs after clamping, so a clamped value equal to the stored height changes
  // nothing.
  if (Node->NodeHeight == Value) return;
  const Integer Difference = static_cast<Integer>(Value) - static_cast<Integer>(Node->NodeHeight);
  // A height measured for the worker arrives while it waits for us; it must
  // not wait for the worker in turn.
  if (!FMeasuringForWorker) StopCacheValidation();
  Node->NodeHeight = static_cast<Word>(Value);
  // A filtered node keeps its new own height, but its row counts as 0 in the totals, so they stay
  // as they are.
  if (GetEffectivelyFiltered(Node)) return;
  AdjustTotalHeight(Node, Difference, true);
  UpdateEditBounds();
  InvalidateCache();
  // Immediate revalidation and repaint happen only for a fully visible node, outside validation,
  // updates, painting and sizing; otherwise the invalidated cache is rebuilt later.
  if (!HasState(tsValidating) && GetFullyVisible(Node) && FUpdateCount == 0 && !HasState(tsPainting) &&
      !HasState(tsSizing)) {
    ValidateCache();
    InvalidateToBottom(Node);
    UpdateScrollBars(true);
  }
}

void TBaseVastTree::MeasureItemHeight(TCanvas* Canvas, PVastNode Node) {
  // Off the UI thread, the same call runs on the UI thread with FMeasuringForWorker set, which
  // SetNodeHeight reads to skip StopCacheValidation.
  if (!FHost->IsUIThread()) {
    // The worker never runs the owner's code: measuring happens on the
    // user-interface thread while the worker waits.
    FHost->SendToUIThread([this, Canvas, Node] {
      const TFlagScope Measuring(FMeasuringForWorker);
      MeasureItemHeight(Canvas, Node);
    });
    return;
  }
  if (Node->States.Contains(vsHeightMeasured)) return;
  // The mark is set before measuring, so a re-entrant call does not measure again. It is also set
  // when heights are fixed.
  IncludeNodeStates(Node, {vsHeightMeasured});
  if (!FOptions->MiscOptions().Contains(toVariableNodeHeight)) return;
  Integer NewHeight = Node->NodeHeight;
  DoMeasureItem(Canvas, Node, NewHeight);
  // A negative measured height is stored as 0.
  SetNodeHeight(Node, static_cast<Cardinal>(std::max<Integer>(NewHeight, 0)));
}

PVastNode TBaseVastTree::GetNodeParent(PVastNode Node) const {
  // Top-level nodes report nullptr rather than the root.
  if (!Node || Node == FRoot || Node->Parent == FRoot) return nullptr;
  return Node->Parent;
}

void TBaseVastTree::SetNodeParent(PVastNode Node, PVastNode Value) {
  // The node becomes the last child of Value; when it is already Value's child, nothing happens.
  if (Node && Value && Node->Parent != Value) MoveTo(Node, Value, amAddChildLast, false);
}

bool TBaseVastTree::GetVisible(PVastNode Node) {
  // A null node means the root; an uninitialised node is initialised before its flag is read.
  if (!Node) Node = FRoot;
  if (!Node->States.Contains(vsInitialized)) InitNode(Node);
  return Node->States.Contains(vsVisible);
}

bool TBaseVastTree::GetEffectivelyFiltered(PVastNode Node) const {
  // A filtered node counts as filtered only while filtered nodes are hidden.
  return Node && Node->States.Contains(vsFiltered) && !ShowFilteredNodes();
}

bool TBaseVastTree::GetEffectivelyVisible(PVastNode Node) const {
  return Node->States.Contains(vsVisible) && !GetEffectivelyFiltered(Node);
}

bool TBaseVastTree::GetVisiblePath(PVastNode Node) const {
  // Walks the ancestors below the root. Stopping at any root, not only FRoot, lets this work for a
  // node of another tree.
  for (PVastNode Run = Node->Parent; Run != FRoot && Run; Run = Run->Parent) {
    if (IsRootNode(Run)) break;
    if (!Run->States.Contains(vsExpanded) || !Run->States.Contains(vsVisible)) return false;
  }
  return true;
}

bool TBaseVastTree::GetFullyVisible(PVastNode Node) const {
  if (!Node->States.Contains(vsVisible)) return false;
  // The root needs only its own visible flag.
  return Node == FRoot || GetVisiblePath(Node);
}

bool TBaseVastTree::GetChildrenInitialized(PVastNode Node) const {
  // A node counts as initialised unless it is flagged with children but has none created yet, so a
  // leaf always counts.
  return !(Node->States.Contains(vsHasChildren) && Node->ChildCount == 0);
}

TCheckState TBaseVastTree::GetCheckState(PVastNode Node) {
  if (!Node) return csUncheckedNormal;
  // The handler may update the stored state before it is read.
  if (OnBeforeGetCheckState) OnBeforeGetCheckState(this, Node);
  return Node->CheckState;
}

Cardinal TBaseVastTree::CheckedCount() {
  Cardinal Count = 0;
  // Walks every created node without initialising any; only csCheckedNormal is counted.
  for (PVastNode Run = GetFirstNoInit(); Run; Run = GetNextNoInit(Run))
    if (Run->CheckState == csCheckedNormal) ++Count;
  return Count;
}

// ---------------------------------------------------------------- linking

void TBaseVastTree::LinkNode(PVastNode Node, PVastNode Destination, TBaseVastTree* Target, TVTNodeAttachMode Mode) {
  // Threads Node into Destination's sibling chain or child list and fixes indexes. Node's whole
  // subtree is then added to the ancestors' totals in Target, the tree owning Destination, which
  // may be another tree. Node's TotalCount and TotalHeight must already cover its subtree.
  // amNoWhere links nothing and only clears transient states.
  PVastNode Parent = nullptr;
  switch (Mode) {
    case amInsertBefore: {
      Parent = Destination->Parent;
      Node->Parent = Parent;
      // Node takes Destination's index, and the loop bumps Destination and all later siblings:
      // inserting before index 2 gives Node 2 and moves the old 2 to 3.
      Node->Index = Destination->Index;
      Node->PrevSibling = Destination->PrevSibling;
      Node->NextSibling = Destination;
      Destination->PrevSibling = Node;
      if (Node->PrevSibling)
        Node->PrevSibling->NextSibling = Node;
      else
        Parent->FirstChild = Node;
      for (PVastNode Run = Destination; Run; Run = Run->NextSibling) ++Run->Index;
      break;
    }
    case amInsertAfter: {
      Parent = Destination->Parent;
      Node->Parent = Parent;
      Node->PrevSibling = Destination;
      Node->NextSibling = Destination->NextSibling;
      Destination->NextSibling = Node;
      if (Node->NextSibling)
        Node->NextSibling->PrevSibling = Node;
      else
        Parent->LastChild = Node;
      // Node first copies Destination's index, then the loop bumps Node and all later siblings, so
      // Node ends at Destination's index + 1: 4 gives 5.
      Node->Index = Destination->Index;
      for (PVastNode Run = Node; Run; Run = Run->NextSibling) ++Run->Index;
      break;
    }
    case amAddChildFirst: {
      Parent = Destination;
      Node->Parent = Parent;
      Node->PrevSibling = nullptr;
      Node->NextSibling = Parent->FirstChild;
      if (Parent->FirstChild)
        Parent->FirstChild->PrevSibling = Node;
      else
        Parent->LastChild = Node;
      Parent->FirstChild = Node;
      Node->Index = 0;
      for (PVastNode Run = Node->NextSibling; Run; Run = Run->NextSibling) ++Run->Index;
      break;
    }
    case amAddChildLast: {
      Parent = Destination;
      Node->Parent = Parent;
      Node->NextSibling = nullptr;
      Node->PrevSibling = Parent->LastChild;
      if (Parent->LastChild) {
        // An appended node takes the last index + 1, and no sibling is renumbered.
        Node->Index = Parent->LastChild->Index + 1;
        Parent->LastChild->NextSibling = Node;
      } else {
        Node->Index = 0;
        Parent->FirstChild = Node;
      }
      Parent->LastChild = Node;
      break;
    }
    case amNoWhere:
      break;
  }
  // A node reused after a move or a stream insert must lose vsDeleting, which would make
  // UnlinkNode skip it later.
  ExcludeNodeStates(Node, TVastNodeStates{vsChecking, vsCutOrCopy, vsDeleting});
  if (Mode == amNoWhere) return;

  ++Parent->ChildCount;
  IncludeNodeStates(Parent, {vsHasChildren});
  Target->AdjustTotalCount(Parent, static_cast<Integer>(Node->TotalCount), true);
  if (Parent->States.Contains(vsExpanded) && Node->States.Contains(vsVisible)) {
    Target->AdjustTotalHeight(Parent, static_cast<Integer>(Node->TotalHeight), true);
    // Only nodes whose whole path is open are counted as visible.
    if (Target->GetFullyVisible(Parent))
      Target->FVisibleCount += Target->CountVisibleDescendants(Node) + (Target->GetEffectivelyVisible(Node) ? 1 : 0);
  }
  // One visible new child clears the parent's hidden flag, a hidden only child sets it, and a
  // hidden extra child leaves it unchanged. The root never carries the flag.
  if (!IsRootNode(Parent)) {
    if (Target->GetEffectivelyVisible(Node))
      ExcludeNodeStates(Parent, {vsAllChildrenHidden});
    else if (Parent->ChildCount == 1)
      IncludeNodeStates(Parent, {vsAllChildrenHidden});
  }
}

void TBaseVastTree::UnlinkNode(PVastNode Node, bool KeepFocus, bool Reindex, bool ParentClearing) {
  // Focus and the range anchor are cleared even for a node marked vsDeleting. Such a node returns
  // right after, since DeleteChildren cuts the chain and resets totals itself.
  if (Node == FFocusedNode && !KeepFocus) {
    FFocusedNode = nullptr;
    DoFocusChanged(nullptr, FFocusedColumn);
  }
  if (Node == FRangeAnchor) ResetRangeAnchor();
  PVastNode Parent = Node->Parent;
  if (Node->States.Contains(vsDeleting)) return;

  ExcludeNodeStates(Node, {vsChecking});
  --Parent->ChildCount;
  // Both values are taken while Node is still linked and before Parent may lose vsExpanded below,
  // since GetFullyVisible and CountVisibleDescendants read those links and flags.
  const bool WasCounted = Parent->States.Contains(vsExpanded) && Node->States.Contains(vsVisible);
  const Cardinal VisibleNodes =
      GetFullyVisible(Node) ? CountVisibleDescendants(Node) + (GetEffectivelyVisible(Node) ? 1 : 0) : 0;
  if (Parent->ChildCount == 0) {
    ExcludeNodeStates(Parent, TVastNodeStates{vsAllChildrenHidden, vsHasChildren});
    // The root stays expanded even when it has no children.
    if (Parent != FRoot) ExcludeNodeStates(Parent, {vsExpanded});
  }
  AdjustTotalCount(Parent, -static_cast<Integer>(Node->TotalCount), true);
  if (WasCounted) AdjustTotalHeight(Parent, -static_cast<Integer>(Node->TotalHeight), true);
  FVisibleCount -= VisibleNodes;

  if (Node->PrevSibling)
    Node->PrevSibling->NextSibling = Node->NextSibling;
  else
    Parent->FirstChild = Node->NextSibling;
  if (Node->NextSibling) {
    Node->NextSibling->PrevSibling = Node->PrevSibling;
    // Renumbers the later siblings from Node's old index. Callers removing many siblings pass
    // false and let one final call renumber them.
    if (Reindex) {
      Cardinal Index = Node->Index;
      for (PVastNode Run = Node->NextSibling; Run; Run = Run->NextSibling) Run->Index = Index++;
    }
  } else {
    Parent->LastChild = Node->PrevSibling;
  }

  // The flag is settled once the node has left the chain.
  if (Parent != FRoot && !ParentClearing) {
    if (FUpdateCount == 0)
      UpdateAllChildrenHidden(Parent);
    else
      DoStateChange({tsUpdateHiddenChildrenNeeded});
  }
}

// ---------------------------------------------------------------- adding

PVastNode TBaseVastTree::AddChild(PVastNode Parent, void* UserData) {
  // A read-only tree adds nothing and returns nullptr.
  if (ReadOnly()) return nullptr;
  return InsertNode(Parent, amAddChildLast, UserData);
}

PVastNode TBaseVastTree::AddChild(PVastNode Parent, IInterface* UserData) {
  // The reference is taken up front; the guard gives it back when no node was created, including
  // when AddChild throws. A created node is flagged so DoFreeNode releases it.
  if (UserData) UserData->_AddRef();
  // The reference goes back unless a node took it.
  PVastNode Result = nullptr;
  const TScopeExit Unused([&] {
    if (!Result && UserData) UserData->_Release();
  });
  Result = AddChild(Parent, static_cast<void*>(UserData));
  if (Result) IncludeNodeStates(Result, {vsReleaseCallOnUserDataRequired});
  return Result;
}

PVastNode TBaseVastTree::InsertNode(PVastNode Node, TVTNodeAttachMode Mode, void* UserData) {
  if (Mode == amNoWhere) return nullptr;
  CancelEditNode();
  // Null means the root. The root has no siblings, so before and after turn into first and last
  // child.
  if (!Node) Node = FRoot;
  if (Node == FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  const bool ChildMode = Mode == amAddChildFirst || Mode == amAddChildLast;
  // A parent is initialised before it gets a child, so its DoInitNode runs on the state it had
  // before.
  if (ChildMode && Node != FRoot && !Node->States.Contains(vsInitialized)) InitNode(Node);
  PVastNode NewNode = AllocateNode();
  StopCacheValidation();
  LinkNode(NewNode, Node, this, Mode);
  // The plain pointer is stored as is; no reference is taken and no release flag is set.
  if (UserData) NewNode->SetData(UserData);
  // Inside an update, repainting and sorting are left to the end of the update.
  if (FUpdateCount > 0) return NewNode;

  const TColumnIndex SortColumn = FHeader->SortColumn();
  const bool AutoSort = FOptions->AutoOptions().Contains(toAutoSort) && SortColumn >= NoColumn;
  if (!ChildMode) {
    StructureChange(NewNode, crNodeAdded);
    if (AutoSort) Sort(NewNode->Parent, SortColumn, FHeader->SortDirection(), true);
    InvalidateToBottom(NewNode);
  } else {
    StructureChange(Node, crChildAdded);
    if (AutoSort) Sort(Node, SortColumn, FHeader->SortDirection(), true);
    InvalidateToBottom(Node);
  }
  InvalidateCache();
  ValidateCache();
  UpdateScrollBars(true);
  return NewNode;
}

void TBaseVastTree::SetChildCount(PVastNode Node, Cardinal NewChildCount) {
  // Honours read-only; ChangeChildCount is the form that ignores it.
  if (ReadOnly()) return;
  ChangeChildCount(Node, NewChildCount);
}

void TBaseVastTree::ChangeChildCount(PVastNode Node, Cardinal NewChildCount) {
  if (!Node) Node = FRoot;
  // A count of 0 deletes every child but leaves vsHasChildren set.
  if (NewChildCount == 0) {
    DeleteChildren(Node, false);
    return;
  }
  if (NewChildCount == Node->ChildCount) return;
  StopCacheValidation();
  if (NewChildCount > Node->ChildCount) {
    const Cardinal Delta = NewChildCount - Node->ChildCount;
    // Sum starts at Node's current total, and each new row is added to it, so the absolute
    // adjustment below gives the old total plus the new rows: 18 + 2*18 = 54 for two 18-pixel rows
    // on a leaf.
    Cardinal Sum = Node->TotalHeight;
    Cardinal Index;
    if (Node->LastChild) {
      Index = Node->LastChild->Index + 1;
    } else {
      Index = 0;
      IncludeNodeStates(Node, {vsHasChildren});
    }
    ExcludeNodeStates(Node, TVastNodeStates{vsAllChildrenHidden, vsHeightMeasured});
    // Each new child starts visible and unfiltered, so under an open path all Delta of them become
    // rows.
    if (Node->States.Contains(vsExpanded) && GetFullyVisible(Node)) FVisibleCount += Delta;
    const bool Variable = FOptions->MiscOptions().Contains(toVariableNodeHeight);
    // The children count as linked from here on: measuring one may read the
    // chain, so ChildCount follows each append.
    for (Cardinal I = 0; I < Delta; ++I) {
      PVastNode Child = AllocateNode();
      Child->Index = Index++;
      Child->Parent = Node;
      Child->PrevSibling = Node->LastChild;
      if (Node->LastChild)
        Node->LastChild->NextSibling = Child;
      else
        Node->FirstChild = Child;
      Node->LastChild = Child;
      ++Node->ChildCount;
      if (Variable) GetNodeHeight(Child);
      Sum += Child->TotalHeight;
    }
    // A collapsed node's height does not change, because its children show no rows.
    if (Node->States.Contains(vsExpanded)) AdjustTotalHeight(Node, static_cast<Integer>(Sum), false);
    AdjustTotalCount(Node, static_cast<Integer>(Delta), true);
    Node->ChildCount = NewChildCount;
    const TColumnIndex SortColumn = FHeader->SortColumn();
    if (FUpdateCount == 0 && FOptions->AutoOptions().Contains(toAutoSort) && SortColumn >= NoColumn)
      Sort(Node, SortColumn, FHeader->SortDirection(), true);
    InvalidateCache();
  } else {
    while (Node->ChildCount > NewChildCount && Node->LastChild) DeleteNode(Node->LastChild, true);
  }
  if (FUpdateCount == 0) {
    ValidateCache();
    UpdateScrollBars(true);
    Invalidate();
  }
  // The root is reported as nullptr.
  StructureChange(Node == FRoot ? nullptr : Node, crChildAdded);
}

// ---------------------------------------------------------------- deleting

void TBaseVastTree::DeleteChildren(PVastNode Node, bool ResetHasChildren) {
  if (!Node || !Node->FirstChild || ReadOnly()) {
    // ResetHasChildren clears the flag even when there is nothing to delete or the tree is
    // read-only.
    if (ResetHasChildren && Node) ExcludeNodeStates(Node, {vsHasChildren});
    return;
  }
  // The offsets are kept to choose between a full repaint and a repaint from the node down.
  const Integer OldX = FOffsetX, OldY = FOffsetY;
  {
    // The deletions below run as one update without OnUpdating.
    const TCountScope Updated(FUpdateCount);
    StopCacheValidation();
    // Deeper levels are emptied first, from the bottom up, so that no
    // deletion below nests more than one level however deep the tree is.
    for (PVastNode Deep = Node->LastChild;;) {
      while (Deep->LastChild) Deep = Deep->LastChild;
      // Reaching a first child means all of its siblings' subtrees are already emptied, so every
      // child of the parent is a leaf and the parent's DeleteChildren nests only one level.
      while (!Deep->PrevSibling && Deep != Node) {
        Deep = Deep->Parent;
        if (Deep != Node) {
          // It goes too: its own totals are reset, not carried up to the
          // root level by level.
          IncludeNodeStates(Deep, {vsDeleting});
          DeleteChildren(Deep, false);
        }
      }
      if (Deep == Node) break;
      Deep = Deep->PrevSibling;
    }
    // Tells whether the children's rows are part of FVisibleCount.
    const bool Counted = Node == FRoot || (GetFullyVisible(Node) && Node->States.Contains(vsExpanded));
    PVastNode Run = Node->LastChild;
    while (Run) {
      PVastNode Prev = Run->PrevSibling;
      if (Counted && GetEffectivelyVisible(Run)) --FVisibleCount;
      IncludeNodeStates(Run, {vsDeleting});
      // Cutting Prev's link leaves Run at the end of the chain. Marked vsDeleting, Run makes
      // UnlinkNode return early, so it touches no links or totals; the totals are reset once
      // below.
      if (Prev) Prev->NextSibling = nullptr;
      DeleteNodeBody(Run, false, true);
      Run = Prev;
    }
    if (ResetHasChildren) ExcludeNodeStates(Node, {vsHasChildren});
    if (Node != FRoot) ExcludeNodeStates(Node, {vsExpanded});
    Node->ChildCount = 0;
    // The root, and a node that goes itself, get their totals set directly, with no walk up the
    // ancestors.
    if (Node == FRoot || Node->States.Contains(vsDeleting)) {
      Node->TotalHeight = Node->NodeHeight;
      Node->TotalCount = 1;
      UpdateVerticalRange();
    } else {
      // Any other node falls back to its own row (0 when filtered) and a count of 1, and the
      // differences are carried up to the root.
      AdjustTotalHeight(Node, GetEffectivelyFiltered(Node) ? 0 : Node->NodeHeight, false);
      AdjustTotalCount(Node, 1, false);
    }
    Node->FirstChild = nullptr;
    Node->LastChild = nullptr;
  }
  InvalidateCache();
  if (FUpdateCount == 0) {
    PackSelection();
    ValidateCache();
    UpdateScrollBars(true);
    if (OldX != FOffsetX || OldY != FOffsetY)
      Invalidate();
    else
      InvalidateToBottom(Node);
    if (HasState(tsChangePending)) {
      DoChange(FLastChangedNode);
      EnsureNodeSelected();
    }
  }
  StructureChange(Node, crChildDeleted);
}

void TBaseVastTree::DeleteNodeBody(PVastNode Node, bool Reindex, bool ParentClearing) {
  // With ParentClearing (called from DeleteChildren) there is no structure event, no cache stop
  // and no final hidden-flag or repaint work, because the caller does them once. Children are
  // deleted first, so blocks are freed bottom-up.
  if (!Node || Node == FRoot || ReadOnly()) return;
  // The editor of a node that goes would write its text into the freed
  // block when it ends: the edit is cancelled while the node still stands.
  if (HasState(tsEditing) && FFocusedNode && !FDestroying && (FFocusedNode == Node || HasAsParent(FFocusedNode, Node)))
    CancelEditNode();
  PVastNode Parent = Node->Parent;
  if (!ParentClearing) {
    StructureChange(Parent == FRoot ? nullptr : Parent, crChildDeleted);
    if (Node == FNextNodeToSelect) FNextNodeToSelect = nullptr;
  }
  const Integer OldX = FOffsetX, OldY = FOffsetY;
  if (HasState(tsHint)) DoStateChange({}, {tsHint});
  if (!ParentClearing) StopCacheValidation();
  DeleteChildren(Node, false);
  // FGoingNode names the node while it leaves the selection and is restored afterwards, even when
  // this throws.
  PVastNode const GoingBefore = FGoingNode;
  const auto LeaveGoing = [this, GoingBefore] { FGoingNode = GoingBefore; };
  if (!Node->States.Contains(vsSelected)) {
    InvalidateToBottom(Parent);
  } else if (FUpdateCount > 0) {
    FGoingNode = Node;
    const TScopeExit Gone(LeaveGoing);
    DropFromSelection(Node);
  } else {
    {
      FGoingNode = Node;
      const TScopeExit Gone(LeaveGoing);
      // tsSynchMode is entered only when not already set.
      const TTreeStateScope Synch(*this, tsSynchMode, !HasState(tsSynchMode));
      RemoveFromSelection(Node);
    }
    InvalidateToBottom(Parent);
  }
  // With KeepFocus false, focus is cleared if it rests on this node.
  UnlinkNode(Node, false, Reindex, false);
  // DoFreeNode frees the block, so Node must not be used after this call.
  DoFreeNode(Node);
  if (ParentClearing) return;
  UpdateAllChildrenHidden(Parent);
  InvalidateCache();
  if (FUpdateCount == 0) {
    ValidateCache();
    UpdateScrollBars(true);
    if (OldX != FOffsetX || OldY != FOffsetY) Invalidate();
  }
}

void TBaseVastTree::DeleteNodes(const TNodeArray& pNodes) {
  // Expects nodes of the same parent to sit next to each other in sibling order, and deletes from
  // the back. For [A1, A2, B1] under parents A, A, B: B1 reindexes, A2 does not, and A1 reindexes
  // last, renumbering A's children once.
  if (pNodes.empty()) return;
  TUpdateGuard Update(*this);
  for (std::size_t I = pNodes.size() - 1; I >= 1; --I) {
    const bool Reindex = pNodes[I - 1]->Parent != pNodes[I]->Parent;
    DeleteNodeBody(pNodes[I], Reindex, false);
  }
  DeleteNodeBody(pNodes[0], true, false);
}

void TBaseVastTree::DeleteSelectedNodes() {
  if (FSelectionCount == 0 || ReadOnly()) return;
  DeleteNodes(GetSortedSelection(true));
}

void TBaseVastTree::Clear() {
  // An empty or read-only tree is left as it is, except while destroying.
  if ((!FRoot->FirstChild || ReadOnly()) && !FDestroying) return;
  TUpdateGuard Update(*this);
  StopCacheValidation();
  CancelEditNode();
  if (HasState(tsCutPending) || HasState(tsCopyPending)) {
    // A later paste must not find the data of nodes that are gone.
    EmptyClipboardOfTree();
    DoStateChange({}, {tsCutPending, tsCopyPending});
  }
  {
    // Every node goes.
    FGoingNode = FRoot;
    const TScopeExit Gone([this] { FGoingNode = nullptr; });
    ClearSelection(true);
  }
  // Every field that may name a node is cleared before the nodes go, so none of them points into
  // freed blocks.
  FFocusedNode = nullptr;
  FLastSelected = nullptr;
  FHotNode = nullptr;
  FDropTargetNode = nullptr;
  FLastVCLDragTarget = nullptr;
  FLastChangedNode = nullptr;
  FRangeAnchor = nullptr;
  FLastHitNode = nullptr;
  FNextNodeToSelect = nullptr;
  DeleteChildren(FRoot, true);
  FOffsetX = 0;
  FOffsetY = 0;
}

void TBaseVastTree::ForgetNode(PVastNode Node) {
  // Clears each tree field that may name Node, and each slot registered through a TNodeWatch, so
  // watched locals read nullptr once the node is freed.
  if (FLastChangedNode == Node) FLastChangedNode = nullptr;
  if (FHotNode == Node) FHotNode = nullptr;
  if (FDropTargetNode == Node) FDropTargetNode = nullptr;
  if (FLastVCLDragTarget == Node) FLastVCLDragTarget = nullptr;
  if (FLastStructureChangeNode == Node) FLastStructureChangeNode = nullptr;
  if (FFocusedNode == Node) FFocusedNode = nullptr;
  if (FLastHitNode == Node) FLastHitNode = nullptr;
  if (FLastSelected == Node) FLastSelected = nullptr;
  if (FRangeAnchor == Node) FRangeAnchor = nullptr;
  if (FLastHitInfo.HitNode == Node) FLastHitInfo.HitNode = nullptr;
  if (FHeightTrackNode == Node) FHeightTrackNode = nullptr;
  if (FLastSearchNode == Node) FLastSearchNode = nullptr;
  for (std::span<PVastNode> Slots : FWatchedNodes)
    for (PVastNode& Slot : Slots)
      if (Slot == Node) Slot = nullptr;
}

// A single variable is watched as a span of one; it must outlive the watch.
TBaseVastTree::TNodeWatch::TNodeWatch(TBaseVastTree& Tree, PVastNode& Node) : FTree(Tree), FSlots(&Node, 1) {
  FTree.FWatchedNodes.push_back(FSlots);
}

// The span covers the array's elements as they stand when the watch starts.
TBaseVastTree::TNodeWatch::TNodeWatch(TBaseVastTree& Tree, TNodeArray& Nodes) : FTree(Tree), FSlots(Nodes) {
  FTree.FWatchedNodes.push_back(FSlots);
}

TBaseVastTree::TNodeWatch::~TNodeWatch() {
  // Watches end in the reverse order of their start, but search anyway.
  auto& Watched = FTree.FWatchedNodes;
  for (auto It = Watched.rbegin(); It != Watched.rend(); ++It)
    if (It->data() == FSlots.data()) {
      // The entry is matched by the start address of its span. std::next(It).base() is the forward
      // iterator to the element that It refers to.
      Watched.erase(std::next(It).base());
      break;
    }
}

void TBaseVastTree::DoFreeNode(PVastNode Node) {
  // The node's references go first. If it was the next node to select, another is chosen, and the
  // field is cleared if that choice still names the node.
  ForgetNode(Node);
  if (Node == FNextNodeToSelect) ChooseNextNodeToSelect(Node);
  if (FNextNodeToSelect == Node) FNextNodeToSelect = nullptr;
  // The guard runs on return, even when OnFreeNode throws. It releases the interface reference the
  // node owns, then frees the block.
  const TScopeExit FreeBlock([this, Node] {
    if (Node->States.Contains(vsReleaseCallOnUserDataRequired))
      if (IInterface* Intf = TVastNode::GetInterfaceFromNodeData(Node)) Intf->_Release();
    FreeNodeBlock(Node);
  });
  // OnFreeNode runs for nodes that were initialised or whose data was asked for.
  if (Node->States.Contains(vsInitialized) || Node->States.Contains(vsOnFreeNodeCallRequired))
    if (OnFreeNode) OnFreeNode(this, Node);
  // EnsureNodeSelected runs while the block still exists, because the guard frees it only on
  // return.
  if (FUpdateCount == 0 && !FDestroying) EnsureNodeSelected();
}

// ---------------------------------------------------------------- moving and copying

void TBaseVastTree::MoveTo(PVastNode Source, PVastNode Target, TVTNodeAttachMode Mode, bool ChildrenOnly) {
  if (Mode == amNoWhere || !Source || Source == FRoot || ReadOnly()) return;
  // Source equal to Target is allowed only when moving the children next to their own parent.
  if (Source == Target && !(ChildrenOnly && (Mode == amInsertBefore || Mode == amInsertAfter))) return;
  TBaseVastTree* TargetTree;
  // A null target means the first child of this tree's root.
  if (!Target) {
    TargetTree = this;
    Target = FRoot;
    Mode = amAddChildFirst;
  } else {
    TargetTree = TreeFromNode(Target);
  }
  if (Target == TargetTree->FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  // The target's pending children are created first. Once a node is linked below, ChildCount is no
  // longer 0, so DoInitChildren would never be asked.
  if (!Target->States.Contains(vsInitialized))
    TargetTree->InitNode(Target);
  else if (!TargetTree->GetChildrenInitialized(Target))
    TargetTree->InitChildren(Target);

  bool Allowed;
  if (TargetTree == this) {
    Allowed = DoNodeMoving(Source, Target == FRoot ? nullptr : Target);
    if (Allowed) {
      // Moving a node below its own descendant would cut the subtree off from the tree, so it
      // throws.
      if (Target != Source && HasAsParent(Target, Source))
        throw EVastTreeError(u"Target node cannot be a child node of the node to be moved.", hcTFWrongMoveError);
      StopCacheValidation();
      if (!ChildrenOnly) {
        UnlinkNode(Source, true, true, false);
        LinkNode(Source, Target, this, Mode);
        DoNodeMoved(Source);
      } else {
        if (Mode == amAddChildFirst) {
          // First-child mode walks backwards, so children 1, 2, 3 are placed as 3, then 2 before
          // it, then 1, and keep their order.
          for (PVastNode Run = Source->LastChild; Run;) {
            PVastNode Next = Run->PrevSibling;
            // Reindex is false because every child leaves the source.
            UnlinkNode(Run, true, false, false);
            LinkNode(Run, Target, this, Mode);
            DoNodeMoved(Run);
            Run = Next;
          }
        } else {
          for (PVastNode Run = Source->FirstChild; Run;) {
            PVastNode Next = Run->NextSibling;
            UnlinkNode(Run, true, false, false);
            LinkNode(Run, Target, this, Mode);
            DoNodeMoved(Run);
            Run = Next;
          }
        }
      }
    }
  } else {
    Allowed = DoNodeMoving(Source, Target == TargetTree->FRoot ? nullptr : Target);
    if (Allowed) {
      PVastNode Dummy = nullptr;
      // Across trees, nodes are streamed into the target first. If that throws, nothing is deleted
      // here and the source stays.
      TransferNodes(Source, Target, TargetTree, Mode, ChildrenOnly, false, Dummy);
      TUpdateGuard Update(*this);
      if (ChildrenOnly)
        DeleteChildren(Source, false);
      else
        DeleteNodeBody(Source, true, false);
    }
  }
  InvalidateCache();
  if (Allowed && FUpdateCount == 0) {
    ValidateCache();
    UpdateScrollBars(true);
    Invalidate();
    if (TargetTree != this) TargetTree->Invalidate();
  }
  // A children-only move is reported as nullptr.
  StructureChange(Allowed && ChildrenOnly ? nullptr : Source, crNodeMoved);
}

void TBaseVastTree::MoveTo(PVastNode Node, TBaseVastTree* Tree, TVTNodeAttachMode Mode, bool ChildrenOnly) {
  if (Tree) MoveTo(Node, Tree->FRoot, Mode, ChildrenOnly);
}

PVastNode TBaseVastTree::CopyTo(PVastNode Source, PVastNode Target, TVTNodeAttachMode Mode, bool ChildrenOnly) {
  if (Mode == amNoWhere || !Source || Source == FRoot) return nullptr;
  TBaseVastTree* TargetTree;
  if (!Target) {
    TargetTree = this;
    Target = FRoot;
    Mode = amAddChildFirst;
  } else {
    TargetTree = TreeFromNode(Target);
  }
  // Read-only is checked on the receiving tree, not on this one.
  if (TargetTree->ReadOnly()) return nullptr;
  if (Target == TargetTree->FRoot) {
    if (Mode == amInsertBefore) Mode = amAddChildFirst;
    if (Mode == amInsertAfter) Mode = amAddChildLast;
  }
  PVastNode Result = nullptr;
  TransferNodes(Source, Target, TargetTree, Mode, ChildrenOnly, true, Result);
  TargetTree->StructureChange(ChildrenOnly ? nullptr : Source, crNodeCopied);
  // Returns the last node copied, which is nullptr when every copy was refused, or Target for a
  // children-only copy.
  return ChildrenOnly ? Target : Result;
}

PVastNode TBaseVastTree::CopyTo(PVastNode Source, TBaseVastTree* Tree, TVTNodeAttachMode Mode, bool ChildrenOnly) {
  if (!Tree) return nullptr;
  return CopyTo(Source, Tree->FRoot, Mode, ChildrenOnly);
}

void TBaseVastTree::TransferNodes(PVastNode Source, PVastNode Target, TBaseVastTree* TargetTree, TVTNodeAttachMode Mode,
                                  bool ChildrenOnly, bool Copy, PVastNode& LastResult) {
  // The source nodes are written to a memory stream and read back into fresh target nodes, which
  // serves copies and moves across trees alike.
  TMemoryStream Stream;
  Cardinal Count = 0;
  if (ChildrenOnly) {
    for (PVastNode Run = Source->FirstChild; Run; Run = Run->NextSibling) {
      WriteNode(Stream, Run);
      ++Count;
    }
  } else {
    WriteNode(Stream, Source);
    Count = 1;
  }
  Stream.SetPosition(0);
  {
    TUpdateGuard Update(*TargetTree);
    TargetTree->StopCacheValidation();
    // A transfer that fails takes back what it added, so the target is left
    // as it was (and a move leaves its source in place).
    TNodeArray Added;
    for (Cardinal I = 0; I < Count; ++I) {
      PVastNode NewNode = TargetTree->AllocateNode();
      // Each node is linked before InsertStreamNode fills it.
      TargetTree->LinkNode(NewNode, Target, TargetTree, Mode);
      Added.push_back(NewNode);
      try {
        TargetTree->InsertStreamNode(Stream, 3, NewNode);
      } catch (...) {
        // Rollback runs in reverse order of addition.
        for (auto It = Added.rbegin(); It != Added.rend(); ++It) TargetTree->DeleteNode(*It, true);
        throw;
      }
      if (Copy) {
        // A refused copy removes only that node and goes on with the next.
        if (!DoNodeCopying(NewNode, Target)) {
          Added.pop_back();
          TargetTree->DeleteNode(NewNode, true);
          continue;
        }
        DoNodeCopied(NewNode);
        LastResult = NewNode;
      } else {
        DoNodeMoved(NewNode);
        LastResult = NewNode;
      }
    }
  }
  if (Copy) {
    TargetTree->InvalidateCache();
    if (TargetTree->FUpdateCount == 0) {
      TargetTree->ValidateCache();
      TargetTree->UpdateScrollBars(true);
      TargetTree->Invalidate();
    }
  }
}

// ---------------------------------------------------------------- initialisation

void TBaseVastTree::InitNode(PVastNode Node) {
  TVastNodeInitStates InitStates;
  // ivsReInit tells the handler the node was already initialised.
  if (Node->States.Contains(vsInitialized)) InitStates.Include(ivsReInit);
  const bool WasFiltered = Node->States.Contains(vsFiltered);
  IncludeNodeStates(Node, {vsInitializing});
  // vsInitialized is set before DoInitNode, so calls made from the handler do not start
  // initialising the node again.
  IncludeNodeStates(Node, {vsInitialized});
  const TScopeExit Initialized([this, Node] { ExcludeNodeStates(Node, {vsInitializing}); });

  // The handler receives nullptr as parent for top-level nodes.
  PVastNode Parent = Node->Parent == FRoot ? nullptr : Node->Parent;
  DoInitNode(Parent, Node, InitStates);

  // Tri-state tracking makes a new child take over a fully checked or unchecked parent's state,
  // unless the child's state is a disabled one.
  if (Node->CheckType == ctTriStateCheckBox && FOptions->AutoOptions().Contains(toAutoTristateTracking)) {
    PVastNode P = Node->Parent;
    if (P != FRoot && (P->CheckState == csCheckedNormal || P->CheckState == csUncheckedNormal) &&
        Node->CheckState != csUncheckedDisabled && Node->CheckState != csCheckedDisabled &&
        Node->CheckState != csMixedDisabled && Node->CheckState != P->CheckState)
      SetCheckState(Node, P->CheckState);
  } else if (FOptions->SelectionOptions().Contains(toSyncCheckboxesWithSelection)) {
    Node->CheckType = ctCheckBox;
  }

  if (InitStates.Contains(ivsDisabled)) IncludeNodeStates(Node, {vsDisabled});
  if (InitStates.Contains(ivsHasChildren)) IncludeNodeStates(Node, {vsHasChildren});
  if (InitStates.Contains(ivsSelected)) InsertIntoSelection(Node, false);
  if (InitStates.Contains(ivsMultiline)) IncludeNodeStates(Node, {vsMultiline});
  if (InitStates.Contains(ivsFiltered)) {
    // Whatever filtered the node before (an earlier initialisation, or
    // SetFiltered from the handler) has already taken its row out.
    const bool AlreadyFiltered = Node->States.Contains(vsFiltered) || (InitStates.Contains(ivsReInit) && WasFiltered);
    IncludeNodeStates(Node, {vsFiltered});
    if (!ShowFilteredNodes() && !AlreadyFiltered) {
      StopCacheValidation();
      // The filtered node's row leaves the height totals and the visible row count.
      AdjustTotalHeight(Node, -static_cast<Integer>(Node->NodeHeight), true);
      if (GetFullyVisible(Node)) --FVisibleCount;
      InvalidateCache();
      if (FUpdateCount == 0) UpdateScrollBars(true);
    }
  }
  // If the handler asks for expanded and the node is closed, it is toggled open. If the node is
  // open but not asked to be, it stays open and its children are created now.
  if (Node->States.Contains(vsExpanded) != InitStates.Contains(ivsExpanded)) {
    if (InitStates.Contains(ivsExpanded))
      ToggleNode(Node);
    else if (Node->States.Contains(vsHasChildren))
      InitChildren(Node);
  }
}

void TBaseVastTree::InitChildren(PVastNode Node) {
  if (!Node || Node == FRoot || !Node->States.Contains(vsHasChildren)) return;
  // The handler starts from the current count, 0 when the children are still pending. A true
  // return applies the count it settled on, and 0 also clears vsHasChildren.
  Cardinal Count = Node->ChildCount;
  if (DoInitChildren(Node, Count)) {
    SetChildCount(Node, Count);
    if (Count == 0) ExcludeNodeStates(Node, {vsHasChildren});
  }
}

void TBaseVastTree::InitRecursive(PVastNode Node, Cardinal Levels, bool pVisibleOnly) {
  if (!Node) Node = FRoot;
  if (Node != FRoot && !Node->States.Contains(vsInitialized)) InitNode(Node);
  if (Levels == 0) return;
  if (pVisibleOnly && !Node->States.Contains(vsExpanded)) return;
  // Depth is Run's level below Node: 1 for children. Levels 2 reaches grandchildren, and Levels 0
  // only Node. With pVisibleOnly the walk does not go below collapsed nodes.
  Cardinal Depth = 1;
  PVastNode Run = Node->FirstChild;
  while (Run) {
    if (!Run->States.Contains(vsInitialized)) InitNode(Run);
    if (Depth < Levels && !(pVisibleOnly && !Run->States.Contains(vsExpanded)) && Run->FirstChild) {
      Run = Run->FirstChild;
      ++Depth;
      continue;
    }
    // Each step up leaves a level.
    while (Run != Node && !Run->NextSibling) {
      Run = Run->Parent;
      --Depth;
    }
    Run = Run == Node ? nullptr : Run->NextSibling;
  }
}

void TBaseVastTree::ValidateNode(PVastNode Node, bool Recursive) {
  if (!Node) Node = FRoot;
  if (Node != FRoot && !Node->States.Contains(vsInitialized)) InitNode(Node);
  if (!Recursive) return;
  for (PVastNode Run = Node;;) {
    // Pending children are created before descending, so FirstChild exists for the walk.
    if (Run->States.Contains(vsHasChildren) && Run->ChildCount == 0) InitChildren(Run);
    if (Run->FirstChild) {
      Run = Run->FirstChild;
    } else {
      while (Run != Node && !Run->NextSibling) Run = Run->Parent;
      if (Run == Node) return;
      Run = Run->NextSibling;
    }
    // Each node reached is initialised, so Recursive covers the whole subtree without recursion.
    if (!Run->States.Contains(vsInitialized)) InitNode(Run);
  }
}

void TBaseVastTree::ValidateChildren(PVastNode Node, bool Recursive) {
  if (!Node) Node = FRoot;
  // Creates Node's pending children, then validates each child.
  if (Node->States.Contains(vsHasChildren) && Node->ChildCount == 0) InitChildren(Node);
  for (PVastNode Run = Node->FirstChild; Run; Run = Run->NextSibling) ValidateNode(Run, Recursive);
}

void TBaseVastTree::ReinitNode(PVastNode Node, bool Recursive) {
  if (Node && Node != FRoot) {
    // Transient states and vsHeightMeasured are cleared, so the height is measured again. Only
    // nodes already initialised run InitNode again; others stay lazy. Null and the root only pass
    // on to their children.
    ExcludeNodeStates(Node, TVastNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsHeightMeasured});
    if (Node->States.Contains(vsInitialized)) InitNode(Node);
  }
  if (Recursive) ReinitChildren(Node, true);
}

void TBaseVastTree::ReinitChildren(PVastNode Node, bool Recursive) {
  if (!Node) Node = FRoot;
  // Children still to come are created before any of them is reinitialised.
  InitChildren(Node);
  if (!Recursive) {
    for (PVastNode Run = Node->FirstChild; Run;) {
      // The next sibling is read before reinitialising Run.
      PVastNode Next = Run->NextSibling;
      ReinitNode(Run, false);
      Run = Next;
    }
    return;
  }
  // Each node is reinitialised on its own, then its children: the same order
  // as a recursion, without its depth.
  PVastNode Run = Node->FirstChild;
  while (Run) {
    ReinitNode(Run, false);
    InitChildren(Run);
    if (Run->FirstChild) {
      Run = Run->FirstChild;
      continue;
    }
    while (Run != Node && !Run->NextSibling) Run = Run->Parent;
    Run = Run == Node ? nullptr : Run->NextSibling;
  }
}

void TBaseVastTree::ResetNode(PVastNode Node) {
  CancelEditNode();
  // Resetting null or the root clears the whole tree.
  if (!Node || Node == FRoot) {
    Clear();
    return;
  }
  DoResetNode(Node);
  DeleteChildren(Node, false);
  // The node returns to uninitialised, collapsed and without vsHasChildren, so the next access
  // runs DoInitNode anew and may create fresh children.
  ExcludeNodeStates(Node, TVastNodeStates{vsInitialized, vsChecking, vsCutOrCopy, vsDeleting, vsExpanded, vsHasChildren,
                                          vsHeightMeasured});
  InvalidateNode(Node);
}
