/*
 * Lets a range-for loop walk one node set of a tree. The enumeration holds the set's settings
 * (mode, tree, start node, level, check state, filtering), and begin() hands out an enumerator
 * that points back at them. Each step goes through MoveNext, and the loop stops once the
 * enumerator's node is null.
 */
#pragma once
// Range-for enumeration of node sets (all, visible, selected, ...).
#include <cstddef>

#include "treeview/VastTreeNode.h"

class TBaseVastTree;

// For-each enumeration of node sets.

enum TVZVastNodeEnumerationMode : Byte {
  vneAll,
  vneChecked,
  vneChild,
  vneCutCopy,
  vneInitialized,
  vneLeaf,
  vneLevel,
  vneNoInit,
  vneSelected,
  vneVisible,
  vneVisibleChild,
  vneVisibleNoInitChild,
  vneVisibleNoInit
};

struct TVTVastNodeEnumeration;

struct TVTVastNodeEnumerator {
  PVastNode FNode = nullptr;
  bool FCanMoveNext = true;
  const TVTVastNodeEnumeration* FEnumeration = nullptr;

  bool MoveNext();
  PVastNode Current() const { return FNode; }
  // Range-for support.
  PVastNode operator*() const { return FNode; }
  TVTVastNodeEnumerator& operator++() {
    MoveNext();
    return *this;
  }
  // The argument is only end()'s marker: the loop continues while the current node is non-null.
  bool operator!=(std::nullptr_t) const { return FNode != nullptr; }
};

struct TVTVastNodeEnumeration {
  TVZVastNodeEnumerationMode FMode = vneAll;
  TBaseVastTree* FTree = nullptr;
  bool FConsiderChildrenAbove = false;
  PVastNode FNode = nullptr;
  Cardinal FNodeLevel = 0;
  TCheckState FState = csUncheckedNormal;
  bool FIncludeFiltered = false;

  TVTVastNodeEnumerator GetEnumerator() const { return TVTVastNodeEnumerator{nullptr, true, this}; }
  TVTVastNodeEnumerator begin() const {
    TVTVastNodeEnumerator E = GetEnumerator();
    // The enumerator is advanced once before the loop's first test, so if MoveNext leaves FNode
    // null the body runs zero times.
    E.MoveNext();
    return E;
  }
  std::nullptr_t end() const { return nullptr; }
};
