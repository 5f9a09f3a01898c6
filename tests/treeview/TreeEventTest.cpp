// Hooks of the window-bound events: presets, which handler wins, the popup
// menu's walk up the parents, content margins, and the column resize notice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TreeTestSupport.h"
#include "rtl/Unicode.h"
#include "treeview/VastStringTree.h"

namespace {

// Makes the base tree's protected Do* hooks callable from the tests. Whatever node and column are
// asked for, CellRectForMargin returns MarginCell.
class THookTree : public TCustomVastStringTree {
public:
  using TCustomVastStringTree::TCustomVastStringTree;
  using TBaseVastTree::DoBeforeItemPaint;
  using TBaseVastTree::DoCanSplitterResizeNode;
  using TBaseVastTree::DoCreateDataObject;
  using TBaseVastTree::DoCreateEditor;
  using TBaseVastTree::DoDragAllowed;
  using TBaseVastTree::DoDragOver;
  using TBaseVastTree::DoGetCellContentMargin;
  using TBaseVastTree::DoGetHintKind;
  using TBaseVastTree::DoGetImageIndex;
  using TBaseVastTree::DoGetPopupMenu;
  using TBaseVastTree::DoHeaderClick;
  using TBaseVastTree::DoHeaderDragging;
  using TBaseVastTree::DoIncrementalSearch;
  using TBaseVastTree::DoKeyAction;
  using TBaseVastTree::DoNodeHeightDblClickResize;
  using TBaseVastTree::DoNodeHeightTracking;
  using TBaseVastTree::DoPaintBackground;
  using TBaseVastTree::DoRenderOLEData;
  // Left 10, top 20, right 110, bottom 40: a cell 100 wide and 20 high. With the insets 1, 2, 4
  // and 8 that the margin test's handler applies, the content rectangle becomes {11, 22, 106, 32}.
  TRect MarginCell{10, 20, 110, 40};
  TRect CellRectForMargin(PVastNode, TColumnIndex) override { return MarginCell; }
};

// Members are built in declaration order, so Host exists before Tree takes its address and is
// destroyed after it. Each test gets a fresh pair.
class TEventTest : public ::testing::Test {
protected:
  TFakeTreeHost Host;
  THookTree Tree{&Host};
};

// Each row: assign a handler that records the preset it saw and answers the
// opposite, then call the hook. Without a handler the hook returns the preset.
struct TPresetCase {
  // Shown by SCOPED_TRACE so a failing row can be told apart.
  const char* Name;
  // Installs a handler on one event. The handler copies the preset it was given into Seen and
  // answers the opposite.
  std::function<void(THookTree&, bool& Seen)> Assign;
  // Calls the matching hook, with a node where the hook needs one, and returns its answer.
  std::function<bool(THookTree&)> Call;
  // The answer with no handler assigned. It is true for key action, both node-height hooks and
  // header dragging, and false for the other rows.
  bool Preset;
};

TEST_F(TEventTest, BooleanAnswersStartFromTheirPresets) {
  // One root node gives GetFirst a real node for the hooks that take one.
  Tree.SetRootNodeCount(1);
  PVastNode Node = Tree.GetFirst();
  const std::vector<TPresetCase> Cases = {
      {"drag allowed",
       [](THookTree& T, bool& Seen) {
         T.OnDragAllowed = [&Seen](TBaseVastTree*, PVastNode, TColumnIndex, bool& A) {
           Seen = A;
           A = !A;
         };
       },
       [Node](THookTree& T) { return T.DoDragAllowed(Node, 0); }, false},
      {"before item paint",
       [](THookTree& T, bool& Seen) {
         T.OnBeforeItemPaint = [&Seen](TBaseVastTree*, TCanvas*, PVastNode, const TRect&, bool& C) {
           Seen = C;
           C = !C;
         };
       },
       [Node](THookTree& T) { return T.DoBeforeItemPaint(nullptr, Node, TRect{}); }, false},
      {"paint background",
       [](THookTree& T, bool& Seen) {
         T.OnPaintBackground = [&Seen](TBaseVastTree*, TCanvas*, const TRect&, bool& H) {
           Seen = H;
           H = !H;
         };
       },
       [](THookTree& T) { return T.DoPaintBackground(nullptr, TRect{}); }, false},
      {"drag over",
       [](THookTree& T, bool& Seen) {
         T.OnDragOver = [&Seen](TBaseVastTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, Integer&,
                                bool& A) {
           Seen = A;
           A = !A;
         };
       },
       [](THookTree& T) {
         // Effect is passed by reference, so it must be a named variable. Its value is not
         // checked.
         Integer Effect = 1;
         return T.DoDragOver(nullptr, TShiftState(), dsDragMove, TPoint{}, dmOnNode, Effect);
       },
       false},
      {"key action",
       [](THookTree& T, bool& Seen) {
         T.OnKeyAction = [&Seen](TBaseVastTree*, Word&, TShiftState&, bool& D) {
           Seen = D;
           D = !D;
         };
       },
       [](THookTree& T) {
         // Key 13 and an empty shift state are passed by reference for the same reason.
         Word Key = 13;
         TShiftState Shift;
         return T.DoKeyAction(Key, Shift);
       },
       true},
      {"node height double-click resize",
       [](THookTree& T, bool& Seen) {
         T.OnNodeHeightDblClickResize = [&Seen](TBaseVastTree*, PVastNode, TColumnIndex, TShiftState, TPoint, bool& A) {
           Seen = A;
           A = !A;
         };
       },
       [Node](THookTree& T) { return T.DoNodeHeightDblClickResize(Node, 0, TShiftState(), TPoint{}); }, true},
      {"node height tracking",
       [](THookTree& T, bool& Seen) {
         T.OnNodeHeightTracking = [&Seen](TBaseVastTree*, PVastNode, TColumnIndex, TShiftState, TPoint&, TPoint,
                                          bool& A) {
           Seen = A;
           A = !A;
         };
       },
       [Node](THookTree& T) {
         TPoint Track{};
         return T.DoNodeHeightTracking(Node, 0, TShiftState(), Track, TPoint{});
       },
       true},
      {"header dragging",
       [](THookTree& T, bool& Seen) {
         T.OnHeaderDragging = [&Seen](TVTHeader*, TColumnIndex, bool& A) {
           Seen = A;
           A = !A;
         };
       },
       [](THookTree& T) { return T.DoHeaderDragging(0); }, true},
  };
  // Handlers stay assigned after each row. Every row sets a different event, so they do not affect
  // each other.
  for (const TPresetCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Case.Call(Tree), Case.Preset);
    // Seen starts at the opposite of the preset. The last check therefore fails if the handler
    // never ran.
    bool Seen = !Case.Preset;
    Case.Assign(Tree, Seen);
    EXPECT_EQ(Case.Call(Tree), !Case.Preset);
    EXPECT_EQ(Seen, Case.Preset);
  }
}

TEST_F(TEventTest, OtherAnswersStartFromTheirPresets) {
  Tree.SetRootNodeCount(1);
  PVastNode Node = Tree.GetFirst();

  // Without a handler the string tree compares the start of the text
  // ("Node"), ignoring case.
  EXPECT_EQ(Tree.DoIncrementalSearch(Node, u"x"), 1);
  // "nO" matches the start of "Node" when case is ignored, so the answer is 0. For "x" it is 1.
  EXPECT_EQ(Tree.DoIncrementalSearch(Node, u"nO"), 0);
  // SeenSearch starts at -5 rather than 0. The check after the call then shows the handler
  // received 0 as its preset and not the untouched variable.
  Integer SeenSearch = -5;
  Tree.OnIncrementalSearch = [&](TBaseVastTree*, PVastNode, const String& Text, Integer& R) {
    SeenSearch = R;
    // The handler answers 0 only for "abc", so "abd" gives 1.
    R = Text == u"abc" ? 0 : 1;
  };
  EXPECT_EQ(Tree.DoIncrementalSearch(Node, u"abd"), 1);
  EXPECT_EQ(SeenSearch, 0);

  // Only the addresses of the FORMATETC and STGMEDIUM references matter here. With no handler the
  // answer is VT_E_FAIL, and the handler below never reads them.
  EXPECT_EQ(Tree.DoRenderOLEData(*reinterpret_cast<const tagFORMATETC*>(&SeenSearch),
                                 *reinterpret_cast<tagSTGMEDIUM*>(&SeenSearch), true),
            VT_E_FAIL);
  // SeenResult starts at 0, which is also the handler's own answer. Only the check below shows
  // that the preset passed in was VT_E_FAIL.
  HRESULT SeenResult = 0;
  Tree.OnRenderOLEData = [&](TBaseVastTree*, const tagFORMATETC&, tagSTGMEDIUM&, bool, HRESULT& R) {
    SeenResult = R;
    R = 0;
  };
  EXPECT_EQ(Tree.DoRenderOLEData(*reinterpret_cast<const tagFORMATETC*>(&SeenSearch),
                                 *reinterpret_cast<tagSTGMEDIUM*>(&SeenSearch), true),
            0);
  EXPECT_EQ(SeenResult, VT_E_FAIL);

  // Out parameters are cleared before the handler sees them.
  Tree.OnCreateEditor = [&](TBaseVastTree*, PVastNode, TColumnIndex, IVTEditLink*& Link) { EXPECT_EQ(Link, nullptr); };
  EXPECT_EQ(Tree.DoCreateEditor(Node, 0), nullptr);
  // The address of a local int serves only as a pointer value the hook has to hand back unchanged.
  int DataObject = 0;
  Tree.OnCreateDataObject = [&](TBaseVastTree*, IDataObject*& Object) {
    EXPECT_EQ(Object, nullptr);
    Object = reinterpret_cast<IDataObject*>(&DataObject);
  };
  EXPECT_EQ(Tree.DoCreateDataObject(), reinterpret_cast<IDataObject*>(&DataObject));

  // Kind starts at owner-draw and no hint-kind handler is assigned. DoGetHintKind still sets it to
  // vhkText, so the preset overwrites what the caller passed in.
  TVTHintKind Kind = vhkOwnerDraw;
  Tree.DoGetHintKind(Node, 0, Kind);
  EXPECT_EQ(Kind, vhkText);
}

TEST_F(TEventTest, SplitterResizeOfANodeNeedsTheOptionANodeAndAFixedColumn) {
  TVastTreeColumns& Cols = Tree.Header().Columns();
  // Column 0 is left with its default options. Column 1 gets coFixed, and Cols[1] is the column
  // just returned by Add.
  Cols.Add();
  Cols.Add()->SetOptions(Cols[1].Options() + TVTColumnOptions{coFixed});
  Tree.SetRootNodeCount(1);
  PVastNode Node = Tree.GetFirst();
  struct TCase {
    const char* Name;
    bool Option;
    PVastNode Node;
    TColumnIndex Column;
    bool Expected;
  };
  // The first row meets every condition. Each other row drops exactly one of them and expects
  // false.
  const std::vector<TCase> Cases = {
      {"all conditions", true, Node, 1, true},    {"without the option", false, Node, 1, false},
      {"nil node", true, nullptr, 1, false},      {"the root", true, Tree.RootNode(), 1, false},
      {"no column", true, Node, NoColumn, false}, {"column not fixed", true, Node, 0, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TVTMiscOptions Misc = Tree.TreeOptions().MiscOptions();
    if (Case.Option)
      Misc.Include(toNodeHeightResize);
    else
      Misc.Exclude(toNodeHeightResize);
    Tree.TreeOptions().SetMiscOptions(Misc);
    // With the handler cleared, the first call shows the answer the hook works out on its own.
    Tree.OnCanSplitterResizeNode = nullptr;
    EXPECT_EQ(Tree.DoCanSplitterResizeNode(TPoint{}, Case.Node, Case.Column), Case.Expected);
    // Seen starts opposite to the expected answer. The handler only records its preset and changes
    // nothing, so the call's result is not checked again.
    bool Seen = !Case.Expected;
    Tree.OnCanSplitterResizeNode = [&](TBaseVastTree*, TPoint, PVastNode, TColumnIndex, bool& A) { Seen = A; };
    Tree.DoCanSplitterResizeNode(TPoint{}, Case.Node, Case.Column);
    EXPECT_EQ(Seen, Case.Expected);
  }
}

TEST_F(TEventTest, ExImageEventWinsAndNoListMeansNoImage) {
  Tree.SetRootNodeCount(1);
  PVastNode Node = Tree.GetFirst();
  // These addresses serve only as two distinct image-list pointers, to compare which list comes
  // back.
  int ImagesObject = 0, StateObject = 0;
  auto* Images = reinterpret_cast<TCustomImageList*>(&ImagesObject);
  auto* State = reinterpret_cast<TCustomImageList*>(&StateObject);
  int PlainCalls = 0;
  Tree.OnGetImageIndex = [&](TBaseVastTree*, PVastNode, TVTImageKind, TColumnIndex, bool&, TImageIndex& Index) {
    ++PlainCalls;
    Index = 3;
  };
  bool Ghosted = false;
  TImageIndex Index = -1;
  // No list: whatever the handler says, no image.
  EXPECT_EQ(Tree.DoGetImageIndex(Node, ikNormal, 0, Ghosted, Index), nullptr);
  EXPECT_EQ(Index, -1);
  // The plain handler is asked even when no list is set, yet its index is thrown away.
  EXPECT_EQ(PlainCalls, 1);

  Tree.SetImages(Images);
  Index = -1;
  EXPECT_EQ(Tree.DoGetImageIndex(Node, ikNormal, 0, Ghosted, Index), Images);
  EXPECT_EQ(Index, 3);
  // State images are preset for the state kind only when that list is set.
  Index = -1;
  // With only Images set, a state-kind request still falls back to Images.
  EXPECT_EQ(Tree.DoGetImageIndex(Node, ikState, 0, Ghosted, Index), Images);
  Tree.SetStateImages(State);
  // Index is not reset here. Once state images are set, the same request returns State.
  EXPECT_EQ(Tree.DoGetImageIndex(Node, ikState, 0, Ghosted, Index), State);

  TCustomImageList* SeenList = nullptr;
  Tree.OnGetImageIndexEx = [&](TBaseVastTree*, PVastNode, TVTImageKind, TColumnIndex, bool&, TImageIndex& I,
                               TCustomImageList*& List) {
    SeenList = List;
    I = 7;
    List = nullptr;
  };
  // From here on, the Ex handler replaces the plain one (PlainCalls stays 0). Clearing the list
  // empties the result and leaves Index at -1, although the handler wrote 7.
  PlainCalls = 0;
  Index = -1;
  EXPECT_EQ(Tree.DoGetImageIndex(Node, ikState, 0, Ghosted, Index), nullptr);
  EXPECT_EQ(SeenList, State);
  EXPECT_EQ(PlainCalls, 0);
  EXPECT_EQ(Index, -1);
}

TEST_F(TEventTest, PopupMenuIsAskedUpThePathButNeverOfTheRoot) {
  Tree.SetRootNodeCount(1);
  PVastNode A = Tree.GetFirst();
  PVastNode B = Tree.AddChild(A);
  PVastNode C = Tree.AddChild(B);
  // With no handler there is no menu.
  EXPECT_EQ(Tree.DoGetPopupMenu(C, 0, TPoint{}), nullptr);

  int MenuObject = 0;
  auto* Menu = reinterpret_cast<TPopupMenu*>(&MenuObject);
  std::vector<PVastNode> Asked;
  std::vector<TColumnIndex> Columns;
  PVastNode Owner = nullptr;  // the node that answers
  bool StopAsking = false;
  // Every call starts with AskParent true and Result null, so one node's answer does not carry
  // over to its parent.
  Tree.OnGetPopupMenu = [&](TBaseVastTree*, PVastNode Node, TColumnIndex Column, const TPoint&, bool& AskParent,
                            TPopupMenu*& Result) {
    EXPECT_TRUE(AskParent);
    EXPECT_EQ(Result, nullptr);
    Asked.push_back(Node);
    Columns.push_back(Column);
    if (Node == Owner) Result = Menu;
    if (StopAsking) AskParent = false;
  };
  // Nobody answers. C, B and A are asked in that order with column 2, and the root is never asked.
  EXPECT_EQ(Tree.DoGetPopupMenu(C, 2, TPoint{}), nullptr);
  EXPECT_EQ(Asked, (std::vector<PVastNode>{C, B, A}));
  EXPECT_EQ(Columns, (std::vector<TColumnIndex>{2, 2, 2}));

  Asked.clear();
  Owner = B;
  // The walk stops at the first node that answers, here B.
  EXPECT_EQ(Tree.DoGetPopupMenu(C, 2, TPoint{}), Menu);
  EXPECT_EQ(Asked, (std::vector<PVastNode>{C, B}));

  Asked.clear();
  StopAsking = true;
  // A handler that clears AskParent stops the walk after C even without a menu.
  EXPECT_EQ(Tree.DoGetPopupMenu(C, 2, TPoint{}), nullptr);
  EXPECT_EQ(Asked, (std::vector<PVastNode>{C}));

  Asked.clear();
  Columns.clear();
  StopAsking = false;
  // A null node is asked once, and the column passed becomes NoColumn instead of 2.
  Tree.DoGetPopupMenu(nullptr, 2, TPoint{});
  EXPECT_EQ(Asked, (std::vector<PVastNode>{nullptr}));
  EXPECT_EQ(Columns, (std::vector<TColumnIndex>{NoColumn}));
}

TEST_F(TEventTest, ContentMarginsAreTheDifferenceToTheCell) {
  Tree.SetRootNodeCount(1);
  PVastNode Node = Tree.GetFirst();
  // Without a handler the content fills the cell, so the margin is zero.
  EXPECT_EQ(Tree.DoGetCellContentMargin(Node, 0, ccmtAllSides), (TPoint{0, 0}));
  TVTCellPaintMode SeenMode = cpmPaint;
  Tree.OnBeforeCellPaint = [&](TBaseVastTree*, TCanvas*, PVastNode, TColumnIndex, TVTCellPaintMode Mode, TRect Cell,
                               TRect& Content) {
    SeenMode = Mode;
    EXPECT_EQ(Content, Cell);
    // Insets of 1 left, 2 top, 4 right and 8 bottom.
    Content = TRect{Cell.Left + 1, Cell.Top + 2, Cell.Right - 4, Cell.Bottom - 8};
  };
  struct TCase {
    TVTCellContentMarginType Type;
    TPoint Expected;
  };
  // All sides sums opposite insets: 1 + 4 = 5 and 2 + 8 = 10. The other two types return one
  // corner's insets.
  for (const TCase& Case :
       {TCase{ccmtAllSides, {5, 10}}, TCase{ccmtTopLeftOnly, {1, 2}}, TCase{ccmtBottomRightOnly, {4, 8}}}) {
    SCOPED_TRACE(static_cast<int>(Case.Type));
    EXPECT_EQ(Tree.DoGetCellContentMargin(Node, 0, Case.Type), Case.Expected);
    // The handler is called in cpmGetContentMargin mode, not for painting.
    EXPECT_EQ(SeenMode, cpmGetContentMargin);
  }
}

TEST_F(TEventTest, HeaderEventsComeFromTheHeader) {
  std::vector<const void*> Senders;
  Tree.OnHeaderClick = [&](TVTHeader* Sender, const TVTHeaderHitInfo& Hit) {
    Senders.push_back(Sender);
    EXPECT_EQ(Hit.Column, 4);
  };
  TVTHeaderHitInfo Hit;
  Hit.Column = 4;
  Tree.DoHeaderClick(Hit);
  // The sender is the header object, not the tree.
  EXPECT_EQ(Senders, (std::vector<const void*>{&Tree.Header()}));
}

TEST_F(TEventTest, ColumnResizeComesFromTheHeaderAndNotDuringADistribution) {
  TVTHeader& H = Tree.Header();
  H.SetTreeBounds(404, 304, 400, 280);
  TVastTreeColumns& Cols = H.Columns();
  for (int I = 0; I < 3; ++I) Cols.Add()->SetWidth(50);
  Tree.SetRootNodeCount(2);
  // The first node is multiline and measured. Both nodes are marked measured so the resize can be
  // seen to clear only the multiline one.
  PVastNode Wrapped = Tree.GetFirst();
  Tree.SetMultiline(Wrapped, true);
  Tree.GetNodeHeight(Wrapped);
  Wrapped->States.Include(vsHeightMeasured);
  PVastNode Plain = Tree.GetNext(Wrapped);
  Plain->States.Include(vsHeightMeasured);

  std::vector<std::pair<const void*, TColumnIndex>> Calls;
  Tree.OnColumnResize = [&](TVTHeader* Sender, TColumnIndex Column) { Calls.push_back({Sender, Column}); };
  // A single width change gives exactly one notice, sent by the header for column 1.
  Cols[1].SetWidth(80);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].first, &H);
  EXPECT_EQ(Calls[0].second, 1);
  // Wrapped text is measured again; other rows keep their height.
  EXPECT_FALSE(Wrapped->States.Contains(vsHeightMeasured));
  EXPECT_TRUE(Plain->States.Contains(vsHeightMeasured));

  Calls.clear();
  // No notice is sent while ResizeColumns spreads 30 pixels over columns 0 to 2.
  EXPECT_NE(H.ResizeColumns(30, 0, 2), 0);
  EXPECT_TRUE(Calls.empty());
  // Afterwards a direct width change notifies again, so the suppression ended with the call.
  Cols[0].SetWidth(95);
  EXPECT_EQ(Calls.size(), 1u);
}

}  // namespace

namespace {

// A handler that raises when the tree leaves a state it entered for a walk
// or a toggle: the error reaches the caller (it once ended the program from
// a destructor), and the node's own mark is still cleared.
TEST(TreeEvents, HandlerRaisingOnLeavingAStateReachesTheCaller) {
  // State is the tree state whose leaving makes the handler raise. Run performs the operation on a
  // fresh tree.
  struct TCase {
    const char* Name;
    TVastTreeState State;
    std::function<void(TBaseVastTree&, PVastNode)> Run;
  };
  const TCase Cases[] = {
      {"walk", tsIterating,
       [](TBaseVastTree& T, PVastNode) {
         // Walks the whole tree from the root with a callback that does nothing.
         T.IterateSubtree(
             nullptr, [](TBaseVastTree*, PVastNode, void*, bool&) {}, nullptr);
       }},
      {"toggle", tsToggling, [](TBaseVastTree& T, PVastNode N) { T.ToggleNode(N); }},
      {"full expand", tsExpanding, [](TBaseVastTree& T, PVastNode) { T.FullExpand(); }},
      {"full collapse", tsCollapsing,
       [](TBaseVastTree& T, PVastNode N) {
         // Expanding first gives FullCollapse a node to collapse.
         T.SetExpanded(N, true);
         T.FullCollapse();
       }},
  };
  for (const TCase& C : Cases) {
    // Each case gets its own tree with one parent and one child, so no state carries over.
    TBaseVastTree Tree;
    PVastNode Parent = Tree.AddChild(nullptr);
    Tree.AddChild(Parent);
    Tree.OnStateChange = [&](TBaseVastTree*, TVastTreeStates, TVastTreeStates Leave) {
      if (Leave.Contains(C.State)) throw EListError(u"left");
    };
    // Checks that the handler's error reaches the caller. The next check shows the node's
    // vsToggling mark is cleared even so.
    EXPECT_THROW(C.Run(Tree, Parent), EListError) << C.Name;
    EXPECT_FALSE(Parent->States.Contains(vsToggling)) << C.Name;
  }
}

// Exposes DoStateChange, to hold a state outside any scope, and the scope type itself.
class TStateScopeTree : public TBaseVastTree {
public:
  using TBaseVastTree::DoStateChange;
  using TBaseVastTree::TTreeStateScope;
};

// A state held by the tree's scope: entering and leaving are told, the
// state is left however the scope ends, a scope that takes nothing leaves
// an outer hold alone, and an entry the handler refused is not left.
TEST(TreeEvents, AStateScopeLeavesItsStateOnEveryWayOut) {
  struct TCase {
    const char* Name;
    // Take says whether the scope enters the state. HeldBefore enters it beforehand, outside the
    // scope.
    bool Take, HeldBefore;
    const char* RaiseOn;  // "enter", "leave", "inside", "inside and leave" or ""
    std::vector<std::string> Told;
    std::string Error;  // what reaches the caller ("" for nothing)
    int HeldAfter;      // -1: not checked
  };
  const TCase Cases[] = {
      {"held for the scope", true, false, "", {"enter", "leave"}, "", 0},
      {"left when the scope raises", true, false, "inside", {"enter", "leave"}, "inside", 0},
      {"nothing taken", false, false, "", {}, "", 0},
      {"an outer hold kept", false, true, "inside", {}, "inside", 1},
      {"a refused entry not left", true, false, "enter", {"enter"}, "enter", 0},
      {"a raising leave reaches the caller", true, false, "leave", {"enter", "leave"}, "leave", -1},
      {"the first error stays", true, false, "inside and leave", {"enter", "leave"}, "inside", -1},
  };
  for (const TCase& C : Cases) {
    TStateScopeTree Tree;
    // The state is entered before the handler is set, so this entry is not recorded in Told.
    if (C.HeldBefore) Tree.DoStateChange({tsPainting});
    const std::string RaiseOn = C.RaiseOn;
    std::vector<std::string> Told;
    Tree.OnStateChange = [&](TBaseVastTree*, TVastTreeStates Enter, TVastTreeStates Leave) {
      // Only changes to tsPainting are recorded. Other states the tree enters or leaves are
      // ignored.
      const char* What = Enter.Contains(tsPainting) ? "enter" : Leave.Contains(tsPainting) ? "leave" : nullptr;
      if (!What) return;
      Told.push_back(What);
      // "inside and leave" raises inside the scope and again on leaving. The first error is the
      // one expected to reach the catch.
      if (RaiseOn == What || (RaiseOn == "inside and leave" && std::string(What) == "leave"))
        throw EListError(UTF8ToUTF16(What));
    };
    std::string Error;
    try {
      // With Take false the scope enters nothing. It must then leave nothing, even if an outer
      // hold exists.
      const TStateScopeTree::TTreeStateScope Painting(Tree, tsPainting, C.Take);
      // The state is held inside the scope if this scope took it or it was held before.
      EXPECT_EQ(Tree.TreeStates().Contains(tsPainting), C.Take || C.HeldBefore) << C.Name;
      if (RaiseOn.starts_with("inside")) throw EListError(u"inside");
    } catch (const EListError& E) {
      Error = UTF16ToUTF8(E.Message());
    }
    EXPECT_EQ(Told, C.Told) << C.Name;
    EXPECT_EQ(Error, C.Error) << C.Name;
    // HeldAfter is -1 where leaving raised, so those rows skip the check on what remains held.
    if (C.HeldAfter >= 0) {
      EXPECT_EQ(Tree.TreeStates().Contains(tsPainting), C.HeldAfter == 1) << C.Name;
    }
  }
}

}  // namespace
