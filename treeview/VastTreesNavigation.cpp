// Navigation and iteration: the plain walkers initialise what they return and
// create children before descending; the NoInit twins follow existing links.
#include "treeview/VastTrees.h"

namespace {

// The node after Node's subtree in tree order, nil at the end.
PVastNode AfterSubtree(PVastNode Node, PVastNode Root) {
  while (Node != Root && !Node->NextSibling) Node = Node->Parent;
  // Climbs while the node is the last of its siblings, so the result is the next sibling of the
  // nearest ancestor-or-self that has one. Reaching Root means nothing follows. For the last child
  // of the last top-level node, the climb ends at Root and the result is nil. A Node equal to Root
  // gives nil at once.
  return Node == Root ? nullptr : Node->NextSibling;
}

}  // namespace

// ---------------------------------------------------------------- plain tree order and children-above order

PVastNode TBaseVastTree::NextInOrder(PVastNode Node, bool ChildrenAbove, bool DoInit) {
  // Nil and the root have no successor, and neither order below ever returns the root itself.
  if (!Node || Node == FRoot) return nullptr;
  PVastNode Result;
  // Pre-order step: the first child, else the node after this subtree. Children are created before
  // FirstChild is read, so a node whose children were not yet created is not taken for a leaf. In
  // the NoInit form, such a node is passed over as a leaf.
  if (!ChildrenAboveActive(ChildrenAbove)) {
    if (DoInit && !GetChildrenInitialized(Node)) InitChildren(Node);
    Result = Node->FirstChild ? Node->FirstChild : AfterSubtree(Node, FRoot);
    // Only the returned node is initialised; the ancestors climbed in AfterSubtree are not
    // touched.
    if (Result && DoInit && !Result->States.Contains(vsInitialized)) InitNode(Result);
    return Result;
  }
  // Children-above (post-order) step: a node's successor is the deepest first descendant of its
  // next sibling. That node is reached by descending first children, with each level initialised
  // and its children created. Example: top-level A with children A1 and A2 is ordered A1, A2, A,
  // so from A1 the step gives A2.
  if (Node->NextSibling) {
    Result = Node->NextSibling;
    for (;;) {
      if (DoInit && !Result->States.Contains(vsInitialized)) InitNode(Result);
      if (DoInit && !GetChildrenInitialized(Result)) InitChildren(Result);
      if (!Result->FirstChild) break;
      Result = Result->FirstChild;
    }
    return Result;
  }
  // With no next sibling, the parent comes next, having followed all its children. From A2 this
  // gives A, and from the last top-level node it gives nil.
  Result = Node->Parent;
  return Result == FRoot ? nullptr : Result;
}

PVastNode TBaseVastTree::PreviousInOrder(PVastNode Node, bool ChildrenAbove, bool DoInit) {
  if (!Node || Node == FRoot) return nullptr;
  PVastNode Result;
  // Pre-order back step: the deepest last descendant of the previous sibling, else the parent.
  // Each level on the way down is initialised and has its children created before LastChild is
  // read.
  if (!ChildrenAboveActive(ChildrenAbove)) {
    if (Node->PrevSibling) {
      Result = Node->PrevSibling;
      for (;;) {
        if (DoInit && !Result->States.Contains(vsInitialized)) InitNode(Result);
        if (DoInit && !GetChildrenInitialized(Result)) InitChildren(Result);
        if (!Result->LastChild) break;
        Result = Result->LastChild;
      }
      return Result;
    }
    // A first child is preceded by its parent. For a first top-level node that parent is the root,
    // so nil is returned.
    Result = Node->Parent;
    return Result == FRoot ? nullptr : Result;
  }
  // In reverse post-order a node's last child precedes it, so children are created before
  // LastChild is checked.
  if (DoInit && !GetChildrenInitialized(Node)) InitChildren(Node);
  if (Node->LastChild) {
    Result = Node->LastChild;
  } else {
    // Without children, the walk climbs to the nearest ancestor-or-self with a previous sibling,
    // and that sibling is the answer. With top-level A (children A1, A2) then B, the order is A1,
    // A2, A, B. From B this gives A, from A it gives A2, and from A1 it climbs past A to the root
    // and gives nil.
    Result = Node;
    while (Result != FRoot && !Result->PrevSibling) Result = Result->Parent;
    Result = Result == FRoot ? nullptr : Result->PrevSibling;
  }
  if (Result && DoInit && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

// Takes the first top-level node, initialised by GetFirstChild. In children-above order the first
// node is the deepest first descendant, so first children are followed down. Each call initialises
// the child and creates its children.
PVastNode TBaseVastTree::GetFirst(bool ConsiderChildrenAbove) {
  PVastNode Result = GetFirstChild(nullptr);
  if (Result && ChildrenAboveActive(ConsiderChildrenAbove)) {
    for (;;) {
      PVastNode Child = GetFirstChild(Result);
      if (!Child) break;
      Result = Child;
    }
  }
  return Result;
}

PVastNode TBaseVastTree::GetFirstNoInit(bool ConsiderChildrenAbove) {
  // Same descent over existing links only: no node is initialised, and a node whose children were
  // never created ends the descent.
  PVastNode Result = FRoot->FirstChild;
  if (Result && ChildrenAboveActive(ConsiderChildrenAbove))
    while (Result->FirstChild) Result = Result->FirstChild;
  return Result;
}

PVastNode TBaseVastTree::GetNext(PVastNode Node, bool ConsiderChildrenAbove) {
  return NextInOrder(Node, ConsiderChildrenAbove, true);
}

PVastNode TBaseVastTree::GetNextNoInit(PVastNode Node, bool ConsiderChildrenAbove) {
  return NextInOrder(Node, ConsiderChildrenAbove, false);
}

PVastNode TBaseVastTree::GetPrevious(PVastNode Node, bool ConsiderChildrenAbove) {
  return PreviousInOrder(Node, ConsiderChildrenAbove, true);
}

PVastNode TBaseVastTree::GetPreviousNoInit(PVastNode Node, bool ConsiderChildrenAbove) {
  return PreviousInOrder(Node, ConsiderChildrenAbove, false);
}

PVastNode TBaseVastTree::GetLast(PVastNode Node, bool ConsiderChildrenAbove) {
  // GetLastChild scopes the search to Node's children, the top level when Node is nil. In
  // pre-order the last node is the deepest last descendant, so the descent runs only when
  // children-above order is off. With it on, that last child comes after its own subtree and is
  // the answer.
  PVastNode Result = GetLastChild(Node);
  if (Result && !ChildrenAboveActive(ConsiderChildrenAbove)) {
    for (;;) {
      PVastNode Child = GetLastChild(Result);
      if (!Child) break;
      Result = Child;
    }
  }
  return Result;
}

PVastNode TBaseVastTree::GetLastNoInit(PVastNode Node, bool ConsiderChildrenAbove) {
  // Existing-link twin of GetLast: nodes are read as they stand, and a last child whose children
  // were never created ends the descent.
  PVastNode Result = GetLastChildNoInit(Node);
  if (Result && !ChildrenAboveActive(ConsiderChildrenAbove))
    while (Result->LastChild) Result = Result->LastChild;
  return Result;
}

// ---------------------------------------------------------------- children and siblings

PVastNode TBaseVastTree::GetFirstChild(PVastNode Node) {
  PVastNode Result;
  // Nil and the root both mean the top level. The root's child links are read as they stand, with
  // no InitChildren call for it.
  if (!Node || Node == FRoot) {
    Result = FRoot->FirstChild;
  } else {
    // The node is initialised before its vsHasChildren flag is read. A node without that flag
    // yields nil and never has InitChildren called.
    if (!Node->States.Contains(vsInitialized)) InitNode(Node);
    if (!Node->States.Contains(vsHasChildren)) return nullptr;
    // A ChildCount of zero on a node flagged vsHasChildren is taken to mean its children were not
    // yet created.
    if (Node->ChildCount == 0) InitChildren(Node);
    Result = Node->FirstChild;
  }
  // Only the returned child is initialised, not its siblings.
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

PVastNode TBaseVastTree::GetFirstChildNoInit(PVastNode Node) {
  // Reads the link as it stands. Nothing is initialised or created, so a parent whose children
  // were never created gives nil.
  return (!Node || Node == FRoot) ? FRoot->FirstChild : Node->FirstChild;
}

// Mirror of GetFirstChild using the last-child link, with the same initialisation and creation
// rules.
PVastNode TBaseVastTree::GetLastChild(PVastNode Node) {
  PVastNode Result;
  if (!Node || Node == FRoot) {
    Result = FRoot->LastChild;
  } else {
    if (!Node->States.Contains(vsInitialized)) InitNode(Node);
    if (!Node->States.Contains(vsHasChildren)) return nullptr;
    if (Node->ChildCount == 0) InitChildren(Node);
    Result = Node->LastChild;
  }
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

PVastNode TBaseVastTree::GetLastChildNoInit(PVastNode Node) {
  return (!Node || Node == FRoot) ? FRoot->LastChild : Node->LastChild;
}

PVastNode TBaseVastTree::GetNextSibling(PVastNode Node) {
  // A nil Node gives nil. The sibling found is initialised before it is returned; Node itself is
  // left as it is.
  PVastNode Result = Node ? Node->NextSibling : nullptr;
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

PVastNode TBaseVastTree::GetPreviousSibling(PVastNode Node) {
  PVastNode Result = Node ? Node->PrevSibling : nullptr;
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

// Scans the following siblings in order, initialising each before its vsVisible flag is read. The
// first visible sibling is returned if IncludeFiltered is set or it is not effectively filtered.
// Nil comes back when the sibling list runs out, and Node itself is never a candidate.
PVastNode TBaseVastTree::GetNextVisibleSibling(PVastNode Node, bool IncludeFiltered) {
  if (!Node) return nullptr;
  PVastNode Result = Node->NextSibling;
  while (Result) {
    if (!Result->States.Contains(vsInitialized)) InitNode(Result);
    if (Result->States.Contains(vsVisible) && (IncludeFiltered || !GetEffectivelyFiltered(Result))) break;
    Result = Result->NextSibling;
  }
  return Result;
}

PVastNode TBaseVastTree::GetNextVisibleSiblingNoInit(PVastNode Node, bool IncludeFiltered) {
  if (!Node) return nullptr;
  PVastNode Result = Node->NextSibling;
  // Same test as GetNextVisibleSibling, but on flags as they stand, so an uninitialised sibling is
  // judged by whatever flags it already has.
  while (Result && !(Result->States.Contains(vsVisible) && (IncludeFiltered || !GetEffectivelyFiltered(Result))))
    Result = Result->NextSibling;
  return Result;
}

// Backward mirror of GetNextVisibleSibling over PrevSibling links.
PVastNode TBaseVastTree::GetPreviousVisibleSibling(PVastNode Node, bool IncludeFiltered) {
  if (!Node) return nullptr;
  PVastNode Result = Node->PrevSibling;
  while (Result) {
    if (!Result->States.Contains(vsInitialized)) InitNode(Result);
    if (Result->States.Contains(vsVisible) && (IncludeFiltered || !GetEffectivelyFiltered(Result))) break;
    Result = Result->PrevSibling;
  }
  return Result;
}

PVastNode TBaseVastTree::GetPreviousVisibleSiblingNoInit(PVastNode Node, bool IncludeFiltered) {
  if (!Node) return nullptr;
  PVastNode Result = Node->PrevSibling;
  while (Result && !(Result->States.Contains(vsVisible) && (IncludeFiltered || !GetEffectivelyFiltered(Result))))
    Result = Result->PrevSibling;
  return Result;
}

PVastNode TBaseVastTree::GetFirstVisibleChild(PVastNode Node, bool IncludeFiltered) {
  // Nil means the top level. The first child is tested first; if it fails, the scan continues over
  // its next siblings.
  if (!Node) Node = FRoot;
  PVastNode Result = GetFirstChild(Node);
  if (Result && !(Result->States.Contains(vsVisible) && (IncludeFiltered || !GetEffectivelyFiltered(Result))))
    Result = GetNextVisibleSibling(Result, IncludeFiltered);
  return Result;
}

PVastNode TBaseVastTree::GetFirstVisibleChildNoInit(PVastNode Node, bool IncludeFiltered) {
  // Existing-link twin: nothing is initialised, and the scan reuses the NoInit sibling walk.
  if (!Node) Node = FRoot;
  PVastNode Result = Node->FirstChild;
  if (Result && !(Result->States.Contains(vsVisible) && (IncludeFiltered || !GetEffectivelyFiltered(Result))))
    Result = GetNextVisibleSiblingNoInit(Result, IncludeFiltered);
  return Result;
}

PVastNode TBaseVastTree::LastVisibleChildImpl(PVastNode Node, bool IncludeFiltered, bool DoInit) {
  if (!Node) Node = FRoot;
  // A non-root node that is collapsed or not fully visible has no visible children, so nil is
  // returned before any child is touched. The root is exempt from this test.
  if (Node != FRoot && !(GetFullyVisible(Node) && Node->States.Contains(vsExpanded))) return nullptr;
  // The initialising form goes through GetLastChild, which initialises Node and creates its
  // children. The NoInit form reads the link, so children that were never created give nil.
  PVastNode Result = DoInit ? GetLastChild(Node) : Node->LastChild;
  // Scans backward from the last child to the first one that is visible and, unless
  // IncludeFiltered is set, not effectively filtered.
  while (Result) {
    if (DoInit && !Result->States.Contains(vsInitialized)) InitNode(Result);
    if (Result->States.Contains(vsVisible) && (IncludeFiltered || !GetEffectivelyFiltered(Result))) break;
    Result = Result->PrevSibling;
  }
  return Result;
}

PVastNode TBaseVastTree::GetLastVisibleChild(PVastNode Node, bool IncludeFiltered) {
  return LastVisibleChildImpl(Node, IncludeFiltered, true);
}

PVastNode TBaseVastTree::GetLastVisibleChildNoInit(PVastNode Node, bool IncludeFiltered) {
  return LastVisibleChildImpl(Node, IncludeFiltered, false);
}

// ---------------------------------------------------------------- visible walks

PVastNode TBaseVastTree::FirstVisibleImpl(PVastNode Node, bool ChildrenAbove, bool IncludeFiltered, bool DoInit) {
  // Nil means the whole tree. A start node without vsHasChildren yields nil. A ChildCount of zero
  // is taken as children not yet created, and they are created only when DoInit is set.
  if (!Node) Node = FRoot;
  if (!Node->States.Contains(vsHasChildren)) return nullptr;
  if (DoInit && Node->ChildCount == 0) InitChildren(Node);
  PVastNode Result = Node->FirstChild;
  if (!Result) return nullptr;
  // Pre-order: the result is the first visible node under Node, and Node's own expansion is not
  // checked. A hidden node is skipped together with its whole subtree.
  if (!ChildrenAboveActive(ChildrenAbove)) {
    for (;;) {
      if (DoInit && !Result->States.Contains(vsInitialized)) InitNode(Result);
      if (Result->States.Contains(vsVisible)) break;
      Result = AfterSubtree(Result, FRoot);
      if (!Result) return nullptr;
    }
  } else {
    // Post-order: the walk descends through visible, expanded nodes to the deepest first child,
    // since that node comes before its ancestors. A hidden node is replaced by its next sibling.
    // When no sibling is left, the parent is the answer, as it follows its hidden children;
    // reaching the root gives nil.
    for (;;) {
      if (DoInit && !Result->States.Contains(vsInitialized)) InitNode(Result);
      if (!Result->States.Contains(vsVisible)) {
        if (Result->NextSibling) {
          Result = Result->NextSibling;
          continue;
        }
        Result = Result->Parent;
        if (Result == FRoot) return nullptr;
        break;
      }
      if (Result->States.Contains(vsExpanded)) {
        if (DoInit && !GetChildrenInitialized(Result)) InitChildren(Result);
        if (Result->FirstChild) {
          Result = Result->FirstChild;
          continue;
        }
      }
      break;
    }
  }
  // A filtered result is handed to NextVisibleImpl, which always skips effectively filtered nodes,
  // so the answer is the first visible node that is not filtered.
  if (!IncludeFiltered && GetEffectivelyFiltered(Result)) Result = NextVisibleImpl(Result, ChildrenAbove, DoInit);
  return Result;
}

PVastNode TBaseVastTree::GetFirstVisible(PVastNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  return FirstVisibleImpl(Node, ConsiderChildrenAbove, IncludeFiltered, true);
}

PVastNode TBaseVastTree::GetFirstVisibleNoInit(PVastNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  return FirstVisibleImpl(Node, ConsiderChildrenAbove, IncludeFiltered, false);
}

PVastNode TBaseVastTree::GetLastVisible(PVastNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  // Starts with the last visible child of Node, the top level for nil; a non-root Node must be
  // expanded and fully visible to have one.
  PVastNode Result = GetLastVisibleChild(Node, IncludeFiltered);
  // In pre-order, the last visible node is found by repeatedly taking the last visible child. Each
  // step stops at a node that is collapsed or has no qualifying child. With children above, that
  // first child already follows its subtree and is the answer.
  if (Result && !ChildrenAboveActive(ConsiderChildrenAbove)) {
    for (;;) {
      PVastNode Next = GetLastVisibleChild(Result, IncludeFiltered);
      if (!Next) break;
      Result = Next;
    }
  }
  return Result;
}

PVastNode TBaseVastTree::GetLastVisibleNoInit(PVastNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  // Existing-link twin: the same descent without initialising nodes or creating children.
  PVastNode Result = GetLastVisibleChildNoInit(Node, IncludeFiltered);
  if (Result && !ChildrenAboveActive(ConsiderChildrenAbove)) {
    for (;;) {
      PVastNode Next = GetLastVisibleChildNoInit(Result, IncludeFiltered);
      if (!Next) break;
      Result = Next;
    }
  }
  return Result;
}

// A start node that is not fully visible is first lifted to the topmost
// ancestor-or-self that is not, so the walk resumes after what is hidden
// instead of jumping back to the nearest visible ancestor.
PVastNode TBaseVastTree::NextVisibleImpl(PVastNode Node, bool ChildrenAbove, bool DoInit) {
  if (!Node || Node == FRoot) return nullptr;
  // Set when Node is lifted, so that the pre-order walk resumes after the lifted subtree rather
  // than entering it.
  bool SkipSubtree = false;
  if (!GetFullyVisible(Node)) {
    PVastNode Top = Node;
    // Keeps the highest ancestor-or-self that is not fully visible. The loop runs all the way up
    // to the root rather than stopping at the first fully visible node.
    for (PVastNode Run = Node; Run != FRoot; Run = Run->Parent)
      if (!GetFullyVisible(Run)) Top = Run;
    // If that node's parent is collapsed, the walk resumes after the parent's subtree instead of
    // after Top alone.
    if (Top->Parent != FRoot && !Top->Parent->States.Contains(vsExpanded)) Top = Top->Parent;
    Node = Top;
    SkipSubtree = true;
  }
  // Pre-order: an expanded node's first child comes next, while a collapsed or lifted node
  // continues after its subtree.
  if (!ChildrenAboveActive(ChildrenAbove)) {
    PVastNode Run;
    if (!SkipSubtree && Node->States.Contains(vsExpanded)) {
      if (DoInit && !GetChildrenInitialized(Node)) InitChildren(Node);
      Run = Node->FirstChild ? Node->FirstChild : AfterSubtree(Node, FRoot);
    } else {
      Run = AfterSubtree(Node, FRoot);
    }
    while (Run) {
      if (DoInit && !Run->States.Contains(vsInitialized)) InitNode(Run);
      // A hidden node hides its whole subtree, so the walk skips past it.
      if (!Run->States.Contains(vsVisible)) {
        Run = AfterSubtree(Run, FRoot);
        continue;
      }
      // There is no IncludeFiltered parameter, so effectively filtered nodes are never returned. A
      // filtered node's expanded children are still visited, so an unfiltered child under a
      // filtered parent can be the result.
      if (!GetEffectivelyFiltered(Run)) return Run;
      if (Run->States.Contains(vsExpanded)) {
        if (DoInit && !GetChildrenInitialized(Run)) InitChildren(Run);
        if (Run->FirstChild) {
          Run = Run->FirstChild;
          continue;
        }
      }
      Run = AfterSubtree(Run, FRoot);
    }
    return nullptr;
  }
  // Children above their parent: post-order over the open part of the tree.
  PVastNode Current = Node;
  // SkipSubtree is not read here. In post-order a node's subtree lies before it, so the step from
  // Node starts at its next sibling either way. The next visible sibling's open subtree is entered
  // down to its deepest first visible descendant, which comes first in post-order.
  for (;;) {
    PVastNode Candidate = Current->NextSibling;
    while (Candidate) {
      if (DoInit && !Candidate->States.Contains(vsInitialized)) InitNode(Candidate);
      if (Candidate->States.Contains(vsVisible)) break;
      Candidate = Candidate->NextSibling;
    }
    if (Candidate) {
      for (;;) {
        if (!Candidate->States.Contains(vsExpanded)) break;
        if (DoInit && !GetChildrenInitialized(Candidate)) InitChildren(Candidate);
        PVastNode Child = Candidate->FirstChild;
        while (Child) {
          if (DoInit && !Child->States.Contains(vsInitialized)) InitNode(Child);
          if (Child->States.Contains(vsVisible)) break;
          Child = Child->NextSibling;
        }
        if (!Child) break;
        Candidate = Child;
      }
    } else {
      // With no visible sibling left, the parent follows its children; reaching the root ends the
      // walk.
      Candidate = Current->Parent;
      if (Candidate == FRoot) return nullptr;
    }
    // A filtered candidate is stepped past by continuing the search from it.
    if (!GetEffectivelyFiltered(Candidate)) return Candidate;
    Current = Candidate;
  }
}

PVastNode TBaseVastTree::GetNextVisible(PVastNode Node, bool ConsiderChildrenAbove) {
  return NextVisibleImpl(Node, ConsiderChildrenAbove, true);
}

PVastNode TBaseVastTree::GetNextVisibleNoInit(PVastNode Node, bool ConsiderChildrenAbove) {
  return NextVisibleImpl(Node, ConsiderChildrenAbove, false);
}

PVastNode TBaseVastTree::PreviousVisibleImpl(PVastNode Node, bool ChildrenAbove, bool DoInit) {
  if (!Node || Node == FRoot) return nullptr;
  // Candidates reach this test already visible; it rejects the effectively filtered ones.
  auto Qualifies = [this](PVastNode N) { return !GetEffectivelyFiltered(N); };
  if (!GetFullyVisible(Node)) {
    PVastNode Top = Node;
    for (PVastNode Run = Node; Run != FRoot; Run = Run->Parent)
      if (!GetFullyVisible(Run)) Top = Run;
    if (Top->Parent != FRoot && !Top->Parent->States.Contains(vsExpanded)) {
      // Everything below a collapsed node follows that node.
      if (!ChildrenAboveActive(ChildrenAbove)) {
        // The collapsed parent is returned if it qualifies; otherwise the search restarts from it.
        if (Qualifies(Top->Parent)) return Top->Parent;
        return PreviousVisibleImpl(Top->Parent, ChildrenAbove, DoInit);
      }
      // In children-above order the subtree precedes its parent, so the backward walk starts from
      // the collapsed parent itself.
      Top = Top->Parent;
    }
    Node = Top;
  }
  PVastNode Current = Node;
  // Pre-order back step: the previous visible sibling's open subtree is descended through last
  // visible children to its deepest node, which sits just before the current node. With no visible
  // previous sibling, the parent comes next.
  if (!ChildrenAboveActive(ChildrenAbove)) {
    for (;;) {
      PVastNode Candidate = Current->PrevSibling;
      while (Candidate) {
        if (DoInit && !Candidate->States.Contains(vsInitialized)) InitNode(Candidate);
        if (Candidate->States.Contains(vsVisible)) break;
        Candidate = Candidate->PrevSibling;
      }
      if (Candidate) {
        for (;;) {
          if (!Candidate->States.Contains(vsExpanded)) break;
          if (DoInit && !GetChildrenInitialized(Candidate)) InitChildren(Candidate);
          PVastNode Child = Candidate->LastChild;
          while (Child) {
            if (DoInit && !Child->States.Contains(vsInitialized)) InitNode(Child);
            if (Child->States.Contains(vsVisible)) break;
            Child = Child->PrevSibling;
          }
          if (!Child) break;
          Candidate = Child;
        }
      } else {
        Candidate = Current->Parent;
        if (Candidate == FRoot) return nullptr;
      }
      // A filtered candidate becomes the new starting point, so its own predecessors are tried
      // next.
      if (Qualifies(Candidate)) return Candidate;
      Current = Candidate;
    }
  }
  // Children above: the reverse of the post-order walk.
  for (;;) {
    PVastNode Candidate = nullptr;
    if (Current->States.Contains(vsExpanded) && Current == Node) {
      if (DoInit && !GetChildrenInitialized(Current)) InitChildren(Current);
    }
    // An expanded node's last visible child is its immediate predecessor in reverse post-order.
    if (Current->States.Contains(vsExpanded)) {
      Candidate = Current->LastChild;
      while (Candidate) {
        if (DoInit && !Candidate->States.Contains(vsInitialized)) InitNode(Candidate);
        if (Candidate->States.Contains(vsVisible)) break;
        Candidate = Candidate->PrevSibling;
      }
    }
    // Without such a child, the walk climbs to the nearest ancestor-or-self with a visible
    // previous sibling, and that sibling is the predecessor. Siblings are tested here without
    // initialisation; only the chosen one is initialised.
    if (!Candidate) {
      PVastNode Run = Current;
      while (Run != FRoot) {
        Candidate = Run->PrevSibling;
        while (Candidate && !Candidate->States.Contains(vsVisible)) Candidate = Candidate->PrevSibling;
        if (Candidate) break;
        Run = Run->Parent;
      }
      if (!Candidate) return nullptr;
      if (DoInit && !Candidate->States.Contains(vsInitialized)) InitNode(Candidate);
    }
    // As in pre-order, a filtered candidate is stepped past by repeating the search from it.
    if (Qualifies(Candidate)) return Candidate;
    Current = Candidate;
  }
}

PVastNode TBaseVastTree::GetPreviousVisible(PVastNode Node, bool ConsiderChildrenAbove) {
  return PreviousVisibleImpl(Node, ConsiderChildrenAbove, true);
}

PVastNode TBaseVastTree::GetPreviousVisibleNoInit(PVastNode Node, bool ConsiderChildrenAbove) {
  return PreviousVisibleImpl(Node, ConsiderChildrenAbove, false);
}

// ---------------------------------------------------------------- filtered walks
// NoInit order, only the result is initialised.

namespace {

// Tests Start itself, then each successor in existing-link order; a nil Start gives nil. Children
// that were never created are never visited.
template <class Test>
PVastNode WalkForward(TBaseVastTree* Tree, PVastNode Start, bool ChildrenAbove, Test Matches) {
  for (PVastNode Run = Start; Run; Run = Tree->GetNextNoInit(Run, ChildrenAbove))
    if (Matches(Run)) return Run;
  return nullptr;
}

// Backward mirror of WalkForward over GetPreviousNoInit.
template <class Test>
PVastNode WalkBackward(TBaseVastTree* Tree, PVastNode Start, bool ChildrenAbove, Test Matches) {
  for (PVastNode Run = Start; Run; Run = Tree->GetPreviousNoInit(Run, ChildrenAbove))
    if (Matches(Run)) return Run;
  return nullptr;
}

}  // namespace

// Same as GetNextChecked from nil, which starts at the first node.
PVastNode TBaseVastTree::GetFirstChecked(TCheckState State, bool ConsiderChildrenAbove) {
  return GetNextChecked(nullptr, State, ConsiderChildrenAbove);
}

PVastNode TBaseVastTree::GetNextChecked(PVastNode Node, TCheckState State, bool ConsiderChildrenAbove) {
  // Nil or the root restart from the first node. Any other node begins the search at its
  // successor, so Node itself is never returned.
  PVastNode Start =
      (!Node || Node == FRoot) ? GetFirstNoInit(ConsiderChildrenAbove) : GetNextNoInit(Node, ConsiderChildrenAbove);
  PVastNode Result =
      WalkForward(this, Start, ConsiderChildrenAbove, [this, State](PVastNode N) { return GetCheckState(N) == State; });
  // Only the match is initialised; the nodes passed over keep their state.
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

PVastNode TBaseVastTree::GetPreviousChecked(PVastNode Node, TCheckState State, bool ConsiderChildrenAbove) {
  // Nil starts from the last node of the whole tree in the chosen order.
  PVastNode Start = (!Node || Node == FRoot) ? GetLastNoInit(nullptr, ConsiderChildrenAbove)
                                             : GetPreviousNoInit(Node, ConsiderChildrenAbove);
  PVastNode Result = WalkBackward(this, Start, ConsiderChildrenAbove,
                                  [this, State](PVastNode N) { return GetCheckState(N) == State; });
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

PVastNode TBaseVastTree::GetFirstSelected(bool ConsiderChildrenAbove) {
  return GetNextSelected(nullptr, ConsiderChildrenAbove);
}

PVastNode TBaseVastTree::GetNextSelected(PVastNode Node, bool ConsiderChildrenAbove) {
  // An empty selection is answered without walking the tree.
  if (FSelectionCount == 0) return nullptr;
  PVastNode Start =
      (!Node || Node == FRoot) ? GetFirstNoInit(ConsiderChildrenAbove) : GetNextNoInit(Node, ConsiderChildrenAbove);
  PVastNode Result =
      WalkForward(this, Start, ConsiderChildrenAbove, [](PVastNode N) { return N->States.Contains(vsSelected); });
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

// From nil the walk starts at the tree's last node (the deepest last
// descendant), not at the last top-level node, whose subtree comes after it.
PVastNode TBaseVastTree::GetPreviousSelected(PVastNode Node, bool ConsiderChildrenAbove) {
  if (FSelectionCount == 0) return nullptr;
  PVastNode Start = (!Node || Node == FRoot) ? GetLastNoInit(nullptr, ConsiderChildrenAbove)
                                             : GetPreviousNoInit(Node, ConsiderChildrenAbove);
  PVastNode Result =
      WalkBackward(this, Start, ConsiderChildrenAbove, [](PVastNode N) { return N->States.Contains(vsSelected); });
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

PVastNode TBaseVastTree::GetFirstCutCopy(bool ConsiderChildrenAbove) {
  return GetNextCutCopy(nullptr, ConsiderChildrenAbove);
}

PVastNode TBaseVastTree::GetNextCutCopy(PVastNode Node, bool ConsiderChildrenAbove) {
  // Without a pending cut or copy, no node is searched for vsCutOrCopy.
  if (!HasState(tsCutPending) && !HasState(tsCopyPending)) return nullptr;
  PVastNode Start =
      (!Node || Node == FRoot) ? GetFirstNoInit(ConsiderChildrenAbove) : GetNextNoInit(Node, ConsiderChildrenAbove);
  PVastNode Result =
      WalkForward(this, Start, ConsiderChildrenAbove, [](PVastNode N) { return N->States.Contains(vsCutOrCopy); });
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

PVastNode TBaseVastTree::GetPreviousCutCopy(PVastNode Node, bool ConsiderChildrenAbove) {
  if (!HasState(tsCutPending) && !HasState(tsCopyPending)) return nullptr;
  PVastNode Start = (!Node || Node == FRoot) ? GetLastNoInit(nullptr, ConsiderChildrenAbove)
                                             : GetPreviousNoInit(Node, ConsiderChildrenAbove);
  PVastNode Result =
      WalkBackward(this, Start, ConsiderChildrenAbove, [](PVastNode N) { return N->States.Contains(vsCutOrCopy); });
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

// Nothing is initialised here, since any match already carries vsInitialized.
PVastNode TBaseVastTree::GetFirstInitialized(bool ConsiderChildrenAbove) {
  return WalkForward(this, GetFirstNoInit(ConsiderChildrenAbove), ConsiderChildrenAbove,
                     [](PVastNode N) { return N->States.Contains(vsInitialized); });
}

PVastNode TBaseVastTree::GetNextInitialized(PVastNode Node, bool ConsiderChildrenAbove) {
  // Nil gives nil here rather than the first initialised node.
  if (!Node) return nullptr;
  return WalkForward(this, GetNextNoInit(Node, ConsiderChildrenAbove), ConsiderChildrenAbove,
                     [](PVastNode N) { return N->States.Contains(vsInitialized); });
}

PVastNode TBaseVastTree::GetPreviousInitialized(PVastNode Node, bool ConsiderChildrenAbove) {
  if (!Node) return nullptr;
  return WalkBackward(this, GetPreviousNoInit(Node, ConsiderChildrenAbove), ConsiderChildrenAbove,
                      [](PVastNode N) { return N->States.Contains(vsInitialized); });
}

PVastNode TBaseVastTree::GetLastInitialized(PVastNode Node, bool ConsiderChildrenAbove) {
  // Takes the last node overall. If it is not initialised, the backward search starts from its
  // predecessor, so it is not tested again.
  PVastNode Result = GetLastNoInit(Node, ConsiderChildrenAbove);
  if (Result && !Result->States.Contains(vsInitialized)) Result = GetPreviousInitialized(Result, ConsiderChildrenAbove);
  return Result;
}

PVastNode TBaseVastTree::GetFirstLeaf() {
  // A leaf is a node without vsHasChildren. The walk uses the initialising GetNext, so every node
  // passed is initialised and children are created along the way.
  PVastNode Result = GetFirst();
  while (Result && Result->States.Contains(vsHasChildren)) Result = GetNext(Result);
  return Result;
}

PVastNode TBaseVastTree::GetNextLeaf(PVastNode Node) {
  // Nil or the root restart at the first leaf.
  if (!Node || Node == FRoot) return GetFirstLeaf();
  PVastNode Result = GetNext(Node);
  while (Result && Result->States.Contains(vsHasChildren)) Result = GetNext(Result);
  return Result;
}

// From nil the walk starts at the tree's last node, as for the other
// backward filters.
PVastNode TBaseVastTree::GetPreviousLeaf(PVastNode Node) {
  PVastNode Result = (!Node || Node == FRoot) ? GetLast(nullptr) : GetPrevious(Node);
  while (Result && Result->States.Contains(vsHasChildren)) Result = GetPrevious(Result);
  return Result;
}

PVastNode TBaseVastTree::GetFirstLevel(Cardinal NodeLevel) {
  // Searches over existing links with ConsiderChildrenAbove set to true, and initialises only the
  // match.
  PVastNode Result = WalkForward(this, GetFirstNoInit(true), true,
                                 [this, NodeLevel](PVastNode N) { return GetNodeLevel(N) == NodeLevel; });
  if (Result && !Result->States.Contains(vsInitialized)) InitNode(Result);
  return Result;
}

PVastNode TBaseVastTree::GetNextLevel(PVastNode Node, Cardinal NodeLevel) {
  if (!Node || Node == FRoot) return nullptr;
  PVastNode Run;
  // A node above the target level may have target-level nodes in its subtree, so the search
  // continues with its successor.
  if (GetNodeLevel(Node) < NodeLevel) {
    Run = GetNext(Node);
  } else {
    while (GetNodeLevel(Node) > NodeLevel) Node = Node->Parent;
    // Otherwise Node is lifted to its ancestor at the target level. That ancestor's descendants
    // are all deeper, so the search resumes after its subtree. Example: with NodeLevel 1 and Node
    // at level 3, the loop climbs two parents, then continues after that level-1 ancestor's
    // subtree.
    Run = AfterSubtree(Node, FRoot);
    if (Run && !Run->States.Contains(vsInitialized)) InitNode(Run);
  }
  // Each further step uses the initialising GetNext, so nodes passed are initialised.
  while (Run) {
    const Cardinal Level = GetNodeLevel(Run);
    if (Level == NodeLevel) return Run;
    Run = GetNext(Run);
  }
  return nullptr;
}

PVastNode TBaseVastTree::GetPreviousLevel(PVastNode Node, Cardinal NodeLevel) {
  if (!Node || Node == FRoot) return nullptr;
  // Walks backward with the initialising GetPrevious, so every node passed is initialised.
  for (PVastNode Run = GetPrevious(Node); Run; Run = GetPrevious(Run))
    if (GetNodeLevel(Run) == NodeLevel) return Run;
  return nullptr;
}

// ---------------------------------------------------------------- queries

Cardinal TBaseVastTree::GetNodeLevel(PVastNode Node) const {
  // Top-level nodes are level 0; nil and the root also give 0.
  if (!Node || Node == FRoot) return 0;
  Cardinal Level = 0;
  // Counts the ancestors below the root: a child of a top-level node is level 1, and its child is
  // level 2.
  for (PVastNode Run = Node->Parent; Run != FRoot; Run = Run->Parent) ++Level;
  return Level;
}

Cardinal TBaseVastTree::AbsoluteIndex(PVastNode Node) {
  Cardinal Result = 0;
  // Nil and the root both give 0, the same value as the first top-level node.
  if (!Node || Node == FRoot) return 0;
  // Adds each previous sibling's TotalCount, plus one for each non-root ancestor. Example:
  // top-level A with TotalCount 3, then B with first child B1. From B1 the climb to B adds 1, A
  // adds 3, and the climb to the root adds nothing, giving 4.
  while (Node != FRoot) {
    // Every node on the path and every previous sibling is initialised before its TotalCount is
    // read.
    if (!Node->States.Contains(vsInitialized)) InitNode(Node);
    if (Node->PrevSibling) {
      Node = Node->PrevSibling;
      if (!Node->States.Contains(vsInitialized)) InitNode(Node);
      Result += Node->TotalCount;
    } else {
      Node = Node->Parent;
      if (Node != FRoot) ++Result;
    }
  }
  return Result;
}

bool TBaseVastTree::HasAsParent(PVastNode Node, PVastNode PotentialParent) const {
  // A node is not its own parent and nil never matches; the root counts as an ancestor of every
  // other node.
  if (!Node || !PotentialParent || Node == PotentialParent || Node == FRoot) return false;
  if (PotentialParent == FRoot) return true;
  // Climbs from Node's parent up to, but not including, the root.
  for (PVastNode Run = Node->Parent; Run != FRoot; Run = Run->Parent)
    if (Run == PotentialParent) return true;
  return false;
}

PVastNode TBaseVastTree::GetVisibleParent(PVastNode Node, bool IncludeFiltered) const {
  // Nil and the root give the root itself, never nil.
  if (!Node || Node == FRoot) return FRoot;
  // Returns the nearest ancestor that is fully visible and, unless IncludeFiltered is set, not
  // effectively filtered. The root is returned when none qualifies.
  for (PVastNode Run = Node->Parent; Run != FRoot; Run = Run->Parent)
    if (GetFullyVisible(Run) && (IncludeFiltered || !GetEffectivelyFiltered(Run))) return Run;
  return FRoot;
}

TNodeArray TBaseVastTree::GetSortedNodesWith(TVastNodeState State, bool Resolve, std::size_t Limit) {
  TNodeArray Result;
  // Walks existing links from the first top-level node without initialising anything, and stops
  // once Limit nodes are collected.
  PVastNode Run = FRoot->FirstChild;
  while (Run && Result.size() < Limit) {
    if (Run->States.Contains(State)) {
      Result.push_back(Run);
      if (Resolve) {
        // The node carries its descendants: go on after its subtree.
        Run = AfterSubtree(Run, FRoot);
        continue;
      }
    }
    Run = GetNextNoInit(Run);
  }
  return Result;
}

TNodeArray TBaseVastTree::GetSortedSelection(bool Resolve) {
  // An empty selection returns an empty array without walking the tree.
  if (FSelectionCount == 0) return TNodeArray{};
  // No more than the selected nodes: the walk stops at the last of them.
  return GetSortedNodesWith(vsSelected, Resolve, static_cast<std::size_t>(FSelectionCount));
}

PVastNode TBaseVastTree::IterateSubtree(PVastNode Node, const TVTGetNodeProc& Callback, void* Data,
                                        TVastNodeStates Filter, bool DoInit, bool ChildNodesOnly) {
  // The flag argument is true only when tsIterating is not yet set, as in the outermost of nested
  // iterations.
  const TTreeStateScope Iterating(*this, tsIterating, !HasState(tsIterating));

  PVastNode Stop = nullptr;
  PVastNode Run;
  // A real Node bounds the walk to itself and its descendants: Stop is the first node after its
  // subtree.
  if (Node && Node != FRoot) {
    if (DoInit && !Node->States.Contains(vsInitialized)) InitNode(Node);
    Stop = AfterSubtree(Node, FRoot);
    Run = Node;
  } else {
    // Nil or the root walk the whole tree from the first node to the end, with Stop left nil.
    Run = GetFirstNoInit();
    if (Run && DoInit && !Run->States.Contains(vsInitialized)) InitNode(Run);
  }
  // ChildNodesOnly moves the start to the first child, so the start node is not passed to
  // Callback. Children are created first when DoInit is set.
  if (Run && ChildNodesOnly) {
    if (DoInit && !GetChildrenInitialized(Run)) InitChildren(Run);
    Run = Run->FirstChild;
    if (Run && DoInit && !Run->States.Contains(vsInitialized)) InitNode(Run);
  }
  while (Run && Run != Stop) {
    // An empty Filter passes every node; otherwise a node must carry all of the Filter's states.
    if (Filter.Empty() || Run->States.ContainsAll(Filter)) {
      bool Abort = false;
      Callback(this, Run, Data, Abort);
      // Callback may set Abort, and the node it was called for is then returned. A walk that
      // completes returns nil.
      if (Abort) return Run;
    }
    // DoInit chooses the initialising successor, which also creates children as it goes.
    Run = DoInit ? GetNext(Run) : GetNextNoInit(Run);
  }
  return nullptr;
}

Integer TBaseVastTree::CompareNodePositions(PVastNode Node1, PVastNode Node2, bool ConsiderChildrenAbove) const {
  // Returns -1 when Node1 comes first, 1 when it comes later, and 0 when the two are the same
  // node.
  if (Node1 == Node2) return 0;
  const bool Above = ChildrenAboveActive(ConsiderChildrenAbove);
  // An ancestor comes after its descendants with children above, and before them otherwise. So
  // Node2 above Node1 gives -1 with children above, and 1 otherwise.
  if (HasAsParent(Node1, Node2)) return Above ? -1 : 1;
  if (HasAsParent(Node2, Node1)) return Above ? 1 : -1;
  // Neither node contains the other, so both are lifted to the same level, then together until
  // they are siblings, whose Index values decide. Example: A1 (level 1, under A) against B (level
  // 0). A1 lifts to A; A and B share the root, and A's Index 0 below B's 1 gives -1.
  Cardinal Level1 = GetNodeLevel(Node1), Level2 = GetNodeLevel(Node2);
  while (Level1 > Level2) {
    Node1 = Node1->Parent;
    --Level1;
  }
  while (Level2 > Level1) {
    Node2 = Node2->Parent;
    --Level2;
  }
  while (Node1->Parent != Node2->Parent) {
    Node1 = Node1->Parent;
    Node2 = Node2->Parent;
  }
  if (Node1->Index == Node2->Index) return 0;
  return Node1->Index < Node2->Index ? -1 : 1;
}

bool TBaseVastTree::HasVisibleNextSibling(PVastNode Node) const {
  // Node must not be nil. Returns true when any later sibling is effectively visible.
  for (PVastNode Run = Node->NextSibling; Run; Run = Run->NextSibling)
    if (GetEffectivelyVisible(Run)) return true;
  return false;
}

bool TBaseVastTree::HasVisiblePreviousSibling(PVastNode Node) const {
  for (PVastNode Run = Node->PrevSibling; Run; Run = Run->PrevSibling)
    if (GetEffectivelyVisible(Run)) return true;
  return false;
}

bool TBaseVastTree::IsFirstVisibleChild(PVastNode Parent, PVastNode Node) const {
  // Parent must not be nil. Finds the first effectively visible child and compares it with Node;
  // with no visible child, the answer is true only for a nil Node.
  PVastNode Run = Parent->FirstChild;
  while (Run && !GetEffectivelyVisible(Run)) Run = Run->NextSibling;
  return Run == Node;
}

bool TBaseVastTree::IsLastVisibleChild(PVastNode Parent, PVastNode Node) const {
  PVastNode Run = Parent->LastChild;
  while (Run && !GetEffectivelyVisible(Run)) Run = Run->PrevSibling;
  return Run == Node;
}

// ---------------------------------------------------------------- enumerations

namespace {

TVTVastNodeEnumeration MakeEnumeration(TVZVastNodeEnumerationMode Mode, TBaseVastTree* Tree) {
  // Sets only the mode and tree; each factory then fills in the fields its mode reads.
  TVTVastNodeEnumeration E;
  E.FMode = Mode;
  E.FTree = Tree;
  return E;
}

}  // namespace

bool TVTVastNodeEnumerator::MoveNext() {
  // Once a step has returned nil, later calls return false at once. Without this check, the nil
  // FNode would look like a fresh start and the walk would begin again.
  if (!FCanMoveNext) return false;
  const TVTVastNodeEnumeration& E = *FEnumeration;
  TBaseVastTree* T = E.FTree;
  // A nil FNode marks the first call, which uses the mode's First method; later calls advance from
  // the current node.
  const bool First = FNode == nullptr;
  switch (E.FMode) {
    case vneAll:
      FNode = First ? T->GetFirst(E.FConsiderChildrenAbove) : T->GetNext(FNode, E.FConsiderChildrenAbove);
      break;
    case vneChecked:
      FNode = First ? T->GetFirstChecked(E.FState, E.FConsiderChildrenAbove)
                    : T->GetNextChecked(FNode, E.FState, E.FConsiderChildrenAbove);
      break;
    // Child mode yields the first child of E.FNode (the top level when nil), then its siblings,
    // each initialised on return.
    case vneChild:
      FNode = First ? T->GetFirstChild(E.FNode) : T->GetNextSibling(FNode);
      break;
    case vneCutCopy:
      FNode = First ? T->GetFirstCutCopy(E.FConsiderChildrenAbove) : T->GetNextCutCopy(FNode, E.FConsiderChildrenAbove);
      break;
    case vneInitialized:
      FNode = First ? T->GetFirstInitialized(E.FConsiderChildrenAbove)
                    : T->GetNextInitialized(FNode, E.FConsiderChildrenAbove);
      break;
    case vneLeaf:
      FNode = First ? T->GetFirstLeaf() : T->GetNextLeaf(FNode);
      break;
    case vneLevel:
      FNode = First ? T->GetFirstLevel(E.FNodeLevel) : T->GetNextLevel(FNode, E.FNodeLevel);
      break;
    case vneNoInit:
      FNode = First ? T->GetFirstNoInit(E.FConsiderChildrenAbove) : T->GetNextNoInit(FNode, E.FConsiderChildrenAbove);
      break;
    case vneSelected:
      FNode =
          First ? T->GetFirstSelected(E.FConsiderChildrenAbove) : T->GetNextSelected(FNode, E.FConsiderChildrenAbove);
      break;
    case vneVisible:
      FNode = First ? T->GetFirstVisible(E.FNode, E.FConsiderChildrenAbove, E.FIncludeFiltered)
                    : T->GetNextVisible(FNode, true);
      break;
    case vneVisibleChild:
      FNode = First ? T->GetFirstVisibleChild(E.FNode, E.FIncludeFiltered)
                    : T->GetNextVisibleSibling(FNode, E.FIncludeFiltered);
      break;
    case vneVisibleNoInitChild:
      FNode = First ? T->GetFirstVisibleChildNoInit(E.FNode, E.FIncludeFiltered)
                    : T->GetNextVisibleSiblingNoInit(FNode, E.FIncludeFiltered);
      break;
    case vneVisibleNoInit:
      FNode = First ? T->GetFirstVisibleNoInit(E.FNode, E.FConsiderChildrenAbove, E.FIncludeFiltered)
                    : T->GetNextVisibleNoInit(FNode, E.FConsiderChildrenAbove);
      break;
  }
  // FCanMoveNext records whether a node was found, and it is also the result.
  FCanMoveNext = FNode != nullptr;
  return FCanMoveNext;
}

// Each factory records only the fields its mode reads in MoveNext; the rest stay as
// MakeEnumeration left them.
TVTVastNodeEnumeration TBaseVastTree::Nodes(bool ConsiderChildrenAbove) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneAll, this);
  E.FConsiderChildrenAbove = ConsiderChildrenAbove;
  return E;
}

TVTVastNodeEnumeration TBaseVastTree::CheckedNodes(TCheckState State, bool ConsiderChildrenAbove) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneChecked, this);
  E.FState = State;
  E.FConsiderChildrenAbove = ConsiderChildrenAbove;
  return E;
}

// A nil Node lists the top-level nodes, as GetFirstChild treats nil as the root.
TVTVastNodeEnumeration TBaseVastTree::ChildNodes(PVastNode Node) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneChild, this);
  E.FNode = Node;
  return E;
}

TVTVastNodeEnumeration TBaseVastTree::CutCopyNodes(bool ConsiderChildrenAbove) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneCutCopy, this);
  E.FConsiderChildrenAbove = ConsiderChildrenAbove;
  return E;
}

TVTVastNodeEnumeration TBaseVastTree::InitializedNodes(bool ConsiderChildrenAbove) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneInitialized, this);
  E.FConsiderChildrenAbove = ConsiderChildrenAbove;
  return E;
}

// Leaf mode needs no settings, since MoveNext calls the leaf walks with nothing beyond the current
// node.
TVTVastNodeEnumeration TBaseVastTree::LeafNodes() { return MakeEnumeration(vneLeaf, this); }

// MoveNext passes this level to both GetFirstLevel and GetNextLevel.
TVTVastNodeEnumeration TBaseVastTree::LevelNodes(Cardinal NodeLevel) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneLevel, this);
  E.FNodeLevel = NodeLevel;
  return E;
}

TVTVastNodeEnumeration TBaseVastTree::NoInitNodes(bool ConsiderChildrenAbove) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneNoInit, this);
  E.FConsiderChildrenAbove = ConsiderChildrenAbove;
  return E;
}

TVTVastNodeEnumeration TBaseVastTree::SelectedNodes(bool ConsiderChildrenAbove) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneSelected, this);
  E.FConsiderChildrenAbove = ConsiderChildrenAbove;
  return E;
}

// Node scopes only the first step, which GetFirstVisible takes under Node.
TVTVastNodeEnumeration TBaseVastTree::VisibleNodes(PVastNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneVisible, this);
  E.FNode = Node;
  E.FConsiderChildrenAbove = ConsiderChildrenAbove;
  E.FIncludeFiltered = IncludeFiltered;
  return E;
}

TVTVastNodeEnumeration TBaseVastTree::VisibleChildNodes(PVastNode Node, bool IncludeFiltered) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneVisibleChild, this);
  E.FNode = Node;
  E.FIncludeFiltered = IncludeFiltered;
  return E;
}

// Lists the visible children of Node (the top level for nil), read over existing links without
// initialising.
TVTVastNodeEnumeration TBaseVastTree::VisibleChildNoInitNodes(PVastNode Node, bool IncludeFiltered) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneVisibleNoInitChild, this);
  E.FNode = Node;
  E.FIncludeFiltered = IncludeFiltered;
  return E;
}

// Existing-link twin of VisibleNodes.
TVTVastNodeEnumeration TBaseVastTree::VisibleNoInitNodes(PVastNode Node, bool ConsiderChildrenAbove,
                                                         bool IncludeFiltered) {
  TVTVastNodeEnumeration E = MakeEnumeration(vneVisibleNoInit, this);
  E.FNode = Node;
  E.FConsiderChildrenAbove = ConsiderChildrenAbove;
  E.FIncludeFiltered = IncludeFiltered;
  return E;
}
