// The tree stream: round trips, and corrupted input that must fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "TreeSmallStack.h"
#include "TreeTestSupport.h"

namespace {

// Turns off auto sort so nodes keep the order they are added or loaded in. Each node streams
// exactly four bytes of its data, so saving and loading carry the keys the tests compare.
void KeyedStreaming(TBaseVastTree& Tree) {
  Tree.TreeOptions().SetAutoOptions(Tree.TreeOptions().AutoOptions() - TVTAutoOptions{toAutoSort});
  Tree.OnSaveNode = [](TBaseVastTree* T, PVastNode N, TStream* S) { S->WriteBuffer(T->GetNodeData(N), 4); };
  Tree.OnLoadNode = [](TBaseVastTree* T, PVastNode N, TStream* S) { S->ReadBuffer(T->GetNodeData(N), 4); };
}

// Copies the stream's whole content whatever its position, so the saved bytes can be cut or
// altered and loaded again.
TBytes StreamBytes(TMemoryStream& S) {
  const Byte* P = static_cast<const Byte*>(S.Memory());
  return TBytes(P, P + S.Size());
}

void Load(TBaseVastTree& Tree, const TBytes& Bytes) {
  TMemoryStream S;
  // An empty byte vector leaves the stream empty rather than writing from its data pointer.
  if (!Bytes.empty()) S.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  // Writing leaves the position at the end; without the rewind LoadFromStream would find nothing
  // to read.
  S.SetPosition(0);
  Tree.LoadFromStream(S);
}

// Maps a load's outcome to one number: the help context of a tree error, -1 for a read error, or 0
// for a load that succeeds. Any other exception passes on to the test.
int HelpContextOf(TBaseVastTree& Tree, const TBytes& Bytes) {
  try {
    Load(Tree, Bytes);
  } catch (const EVastTreeError& E) {
    return E.HelpContext();
  } catch (const EReadError&) {
    return -1;
  }
  return 0;
}

class TStreamTest : public ::testing::Test {
protected:
  // Both trees stream keys and allow several selected nodes, so a loaded selection can be kept.
  void SetUp() override {
    KeyedStreaming(Source);
    KeyedStreaming(Target);
    Source.TreeOptions().SetSelectionOptions(TVTSelectionOptions{toMultiSelect});
    Target.TreeOptions().SetSelectionOptions(TVTSelectionOptions{toMultiSelect});
    for (Integer I = 1; I <= 3; ++I) {
      PVastNode N = Source.AddChild(nullptr);
      Key(Source, N) = I;
      for (Integer J = 1; J <= I; ++J) {
        PVastNode C = Source.AddChild(N);
        Key(Source, C) = I * 10 + J;
      }
    }
    // Initializes every node before the save, so the stream carries their states and the round
    // trip expects no OnInitNode call.
    Source.ValidateNode(nullptr, true);
    Source.SetExpanded(Source.GetFirstNoInit(), true);
    Source.SetSelected(Source.GetFirstNoInit()->FirstChild, true);
    Source.GetLastNoInit()->CheckState = csCheckedNormal;
    Source.SaveToStream(Saved);
    Bytes = StreamBytes(Saved);
  }
  TBaseVastTree Source, Target;
  TMemoryStream Saved;
  TBytes Bytes;
};

TEST_F(TStreamTest, RoundTripRestoresStructureStatesAndData) {
  int Copied = 0, Loaded = 0;
  // Counts only calls made with a null node; exactly one is expected per load.
  Target.OnNodeCopied = [&](TBaseVastTree*, PVastNode N) { Copied += N == nullptr; };
  Target.OnLoadTree = [&](TBaseVastTree*, TStream*) { ++Loaded; };
  int Inits = 0;
  Target.OnInitNode = [&](TBaseVastTree*, PVastNode, PVastNode, TVastNodeInitStates&) { ++Inits; };
  Load(Target, Bytes);
  EXPECT_EQ(Shape(Target), Shape(Source));
  EXPECT_EQ(Shape(Target), "1(11) 2(21 22) 3(31 32 33)");
  EXPECT_TRUE(Target.GetFirstNoInit()->States.Contains(vsExpanded));
  EXPECT_EQ(Target.GetLastNoInit()->CheckState, csCheckedNormal);
  EXPECT_EQ(Target.SelectedCount(), 1);
  EXPECT_EQ(Target.VisibleCount(), Source.VisibleCount());
  EXPECT_EQ(Inits, 0);
  EXPECT_EQ(Copied, 1);
  EXPECT_EQ(Loaded, 1);
  EXPECT_TREE_VALID(Target);
}

TEST_F(TStreamTest, EmptyTreeIsSixteenBytesAndSubtreeAddsUnderNode) {
  TBaseVastTree Empty;
  TMemoryStream S;
  Empty.SaveToStream(S);
  EXPECT_EQ(S.Size(), 16);
  const Byte Signature[12] = {0x45, 0x20, 0x56, 0, 0x54, 0, 3, 0, 0x20, 0, 0x46, 0x20};
  EXPECT_EQ(std::memcmp(S.Memory(), Signature, 12), 0);

  TMemoryStream One;
  // The last node is 33, so its parent is node 3 and only that subtree is saved. Added under the
  // anchor it gives 7(3(31 32 33)).
  Source.SaveToStream(One, Source.GetLastNoInit(nullptr)->Parent);
  One.SetPosition(0);
  Target.Clear();
  PVastNode Anchor = Target.AddChild(nullptr);
  Key(Target, Anchor) = 7;
  Target.AddFromStream(One, Anchor);
  EXPECT_EQ(Shape(Target), "7(3(31 32 33))");
  EXPECT_TREE_VALID(Target);
}

TEST_F(TStreamTest, HeaderErrors) {
  TBytes Wrong = Bytes;
  // Byte 2 lies in the signature, so the mismatch is reported before any chunk is read.
  Wrong[2] = 'X';
  EXPECT_EQ(HelpContextOf(Target, Wrong), 2002);
  TBytes Future = Bytes;
  // Byte 6 set above the saved value or to zero gives the same code.
  Future[6] = 4;
  EXPECT_EQ(HelpContextOf(Target, Future), 2003);
  TBytes Zero = Bytes;
  Zero[6] = 0;
  EXPECT_EQ(HelpContextOf(Target, Zero), 2003);
  // Eleven bytes stop short of the twelve-byte signature.
  EXPECT_EQ(HelpContextOf(Target, TBytes(Bytes.begin(), Bytes.begin() + 11)), 2004);
  TBytes OddSpace = Bytes;
  // Byte 8 is not checked: the load still succeeds.
  OddSpace[8] = '_';
  EXPECT_EQ(HelpContextOf(Target, OddSpace), 0);
}

TEST_F(TStreamTest, EveryTruncationFailsCleanly) {
  // Starts at twelve so the signature stays whole and every cut lands in the chunks after it. Each
  // prefix must either load or fail with a read error or a code from 2004 to 2006, and the tree
  // must stay consistent.
  for (std::size_t Length = 12; Length < Bytes.size(); ++Length) {
    const int Code = HelpContextOf(Target, TBytes(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Length)));
    EXPECT_TRUE(Code == -1 || (Code >= 2004 && Code <= 2006) || Code == 0) << Length << " gave " << Code;
    ASSERT_TREE_VALID(Target);
  }
}

TEST_F(TStreamTest, RandomCorruptionNeverBreaksTheTree) {
  // A fixed seed makes each round's corruption the same from run to run.
  std::mt19937 Random(11);
  for (int Round = 0; Round < 3000; ++Round) {
    TBytes Bad = Bytes;
    const int Flips = 1 + static_cast<int>(Random() % 4);
    // Writes one to four random bytes, all past the signature, so the damage reaches chunk parsing
    // rather than the header check.
    for (int I = 0; I < Flips; ++I) Bad[12 + Random() % (Bad.size() - 12)] = static_cast<Byte>(Random());
    const int Code = HelpContextOf(Target, Bad);
    EXPECT_TRUE(Code == 0 || Code == -1 || (Code >= 2004 && Code <= 2006)) << Code;
    ASSERT_TREE_VALID(Target);
    // The intact stream holds nine nodes; a corrupted count must not make the loader create many
    // more.
    EXPECT_LE(Target.RootNode()->TotalCount, 64u);
  }
}

// A stream with one node chunk: Node(Base(ChildCount, states), optional extra).
TBytes OneNodeStream(Integer ChildCount, Cardinal States, Integer DeclaredNodeSize = -1) {
  TBytes B = {0x45, 0x20, 0x56, 0, 0x54, 0, 3, 0, 0x20, 0, 0x46, 0x20};
  // Appends V as four bytes, lowest first.
  auto Int = [&B](Integer V) {
    for (int I = 0; I < 4; ++I) B.push_back(static_cast<Byte>(V >> (8 * I)));
  };
  // Completes the sixteen bytes an empty tree's stream consists of; the node chunk follows.
  Int(1);
  Int(1);
  // By default the node chunk's size is its one base chunk: 8 bytes of type and size plus the
  // 19-byte body written below (four Ints and three bytes).
  Int(DeclaredNodeSize >= 0 ? DeclaredNodeSize : 8 + 19);
  Int(2);
  Int(19);
  // The declared child count; no child chunks follow, so a large value leaves the reader short of
  // data.
  Int(ChildCount);
  Int(18);
  Int(static_cast<Integer>(States));
  B.push_back(50);
  B.push_back(0);
  B.push_back(0);
  Int(0);
  return B;
}

TEST_F(TStreamTest, HugeChildCountAndForeignStatesAreRefused) {
  // The count is refused, yet the node read so far stays: TotalCount 2 is that node plus the root.
  EXPECT_EQ(HelpContextOf(Target, OneNodeStream(0x7FFFFFFF, 0)), 2004);
  EXPECT_EQ(Target.RootNode()->TotalCount, 2u);
  EXPECT_TREE_VALID(Target);
  const Cardinal Hostile = TVastNodeStates{vsVisible,      vsReleaseCallOnUserDataRequired, vsDeleting, vsToggling,
                                           vsInitializing, vsOnFreeNodeCallRequired}
                               .Bits();
  // These states are dropped on load and only vsVisible survives, so the load itself succeeds.
  EXPECT_EQ(HelpContextOf(Target, OneNodeStream(0, Hostile)), 0);
  PVastNode Node = Target.GetFirstNoInit();
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->States.Bits(), TVastNodeStates{vsVisible}.Bits());
  // Freeing it must not release anything through its user data.
  Target.Clear();
}

// A node chunk holding two base chunks, each with one child.
TBytes TwoBaseChunksStream() {
  TBytes B = {0x45, 0x20, 0x56, 0, 0x54, 0, 3, 0, 0x20, 0, 0x46, 0x20};
  auto Int = [&B](Integer V) {
    for (int I = 0; I < 4; ++I) B.push_back(static_cast<Byte>(V >> (8 * I)));
  };
  auto Base = [&](Integer Children) {
    Int(2);
    // The base body is 19 bytes; each child adds 16 bytes of chunk headers (two types, two sizes)
    // and its own 19-byte body.
    Int(19 + Children * (16 + 19));
    Int(Children);
    Int(18);
    Int(static_cast<Integer>(TVastNodeStates{vsVisible, vsInitialized}.Bits()));
    B.push_back(50);
    B.push_back(0);
    B.push_back(0);
    Int(0);
    for (Integer I = 0; I < Children; ++I) {
      Int(1);
      Int(8 + 19);
      Int(2);
      Int(19);
      Int(0);
      Int(18);
      Int(static_cast<Integer>(TVastNodeStates{vsVisible}.Bits()));
      B.push_back(50);
      B.push_back(0);
      B.push_back(0);
      Int(0);
    }
  };
  Int(1);
  Int(1);
  // Each Base(1) writes 8 + 19 + 16 + 19 = 62 bytes, so the node chunk's declared size of 124
  // covers both base chunks.
  Int(2 * (8 + 19 + 16 + 19));
  Base(1);
  Base(1);
  return B;
}

TEST_F(TStreamTest, ASecondBaseChunkIsAStreamError) {
  // The first base chunk and its child are kept; the second is refused with 2006.
  EXPECT_EQ(HelpContextOf(Target, TwoBaseChunksStream()), 2006);
  EXPECT_TREE_VALID(Target);
  // What was read before the error stays usable: deleting it keeps the counts.
  PVastNode Node = Target.GetFirstNoInit();
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->ChildCount, 1u);
  Target.DeleteNode(Node->FirstChild);
  EXPECT_EQ(Node->ChildCount, 0u);
  EXPECT_TREE_VALID(Target);
}

// Deeper than a recursion per level fits in 1 MB.
TEST_F(TStreamTest, DeepTreesSaveLoadAndMoveOnASmallStack) {
  // 12,000 nested levels, each the single child of the one before.
  constexpr Integer Levels = 12000;
  TBaseVastTree Deep, Other;
  KeyedStreaming(Deep);
  KeyedStreaming(Other);
  PVastNode Run = nullptr;
  for (Integer I = 0; I < Levels; ++I) {
    Run = Deep.AddChild(Run);
    Key(Deep, Run) = I;
  }
  TMemoryStream S;
  // Every call that walks the full depth runs inside OnSmallStack, where recursion per level would
  // not fit.
  OnSmallStack([&] {
    Deep.ValidateNode(nullptr, true);
    Deep.SaveToStream(S);
    S.SetPosition(0);
    Target.LoadFromStream(S);
    Deep.MoveTo(Deep.GetFirstNoInit(), &Other, amAddChildLast, false);
  });
  for (TBaseVastTree* Tree : {&Target, &Other}) {
    // The chain plus the root; the walk below expects keys 0 to 11,999 down the FirstChild links.
    EXPECT_EQ(Tree->RootNode()->TotalCount, static_cast<Cardinal>(Levels) + 1);
    Integer Expected = 0;
    for (PVastNode Node = Tree->GetFirstNoInit(); Node; Node = Node->FirstChild) {
      ASSERT_EQ(Key(*Tree, Node), Expected);
      ++Expected;
    }
    EXPECT_EQ(Expected, Levels);
    ExpectDeepTreeValid(*Tree);
  }
  // The move took the whole chain, leaving Deep empty.
  EXPECT_EQ(Deep.RootNodeCount(), 0u);
  ExpectDeepTreeValid(Deep);
}

// A move whose reading fails in the target tree leaves both trees as they were.
TEST_F(TStreamTest, FailedMoveLeavesBothTrees) {
  Load(Target, Bytes);
  const std::string SourceShape = Shape(Source), TargetShape = Shape(Target);
  // Reads the key as usual, then refuses node 22 after reading it, midway through the moved
  // subtree.
  Target.OnLoadNode = [](TBaseVastTree* T, PVastNode N, TStream* S) {
    S->ReadBuffer(T->GetNodeData(N), 4);
    if (Key(*T, N) == 22) throw EVastTreeError(u"refused", 0);
  };
  // Node 2, with children 21 and 22, is moved after Target's first node. When that fails, both
  // trees must still hold ten nodes, counting their roots.
  PVastNode Moved = Source.GetFirstNoInit()->NextSibling;
  EXPECT_THROW(Source.MoveTo(Moved, Target.GetFirstNoInit(), amInsertAfter, false), EVastTreeError);
  EXPECT_EQ(Shape(Source), SourceShape);
  EXPECT_EQ(Shape(Target), TargetShape);
  EXPECT_EQ(Source.RootNode()->TotalCount, 10u);
  EXPECT_EQ(Target.RootNode()->TotalCount, 10u);
  EXPECT_TREE_VALID(Source);
  EXPECT_TREE_VALID(Target);
}

TEST_F(TStreamTest, ShortOnLoadNodeReaderDoesNotDisturbFollowingChunks) {
  // Reads only two of the four bytes each node saved; the test still expects three top-level nodes
  // and ten nodes in all.
  Target.OnLoadNode = [](TBaseVastTree* T, PVastNode N, TStream* S) { S->ReadBuffer(T->GetNodeData(N), 2); };
  Load(Target, Bytes);
  EXPECT_EQ(Target.RootNodeCount(), 3u);
  EXPECT_EQ(Target.RootNode()->TotalCount, 10u);
  EXPECT_TREE_VALID(Target);
}

// A parent whose children are all hidden keeps that mark through every way
// a subtree travels as a stream: no button appears for it on the far side.
TEST_F(TStreamTest, AllChildrenHiddenTravelsWithTheSubtree) {
  // Hides all of node 3's children, node 21, and a new child 221 of node 22. Nodes 3 and 22 then
  // have only hidden children, while node 2 still shows 22.
  PVastNode Three = Source.GetLastNoInit(nullptr)->Parent;
  for (PVastNode C = Three->FirstChild; C; C = C->NextSibling) Source.SetVisible(C, false);
  PVastNode Two = Three->PrevSibling;
  Source.SetVisible(Two->FirstChild, false);
  PVastNode Deep = Source.AddChild(Two->LastChild);
  Key(Source, Deep) = 221;
  Source.ValidateNode(Deep, false);
  Source.SetVisible(Deep, false);
  ASSERT_TRUE(Three->States.Contains(vsAllChildrenHidden));
  ASSERT_TRUE(Two->LastChild->States.Contains(vsAllChildrenHidden));
  ASSERT_FALSE(Two->States.Contains(vsAllChildrenHidden));

  const auto Find = [](TBaseVastTree& T, Integer K) -> PVastNode {
    for (PVastNode Run = T.GetFirstNoInit(); Run; Run = T.GetNextNoInit(Run))
      if (Key(T, Run) == K) return Run;
    return nullptr;
  };
  const auto Whole = [&] {
    TMemoryStream S;
    Source.SaveToStream(S);
    S.SetPosition(0);
    Target.LoadFromStream(S);
  };
  const auto Subtrees = [&] {
    // Each subtree is saved on its own and added at Target's top level.
    for (PVastNode N : {Two, Three}) {
      TMemoryStream S;
      Source.SaveToStream(S, N);
      S.SetPosition(0);
      Target.AddFromStream(S, nullptr);
    }
  };
  const auto Copies = [&] {
    Source.CopyTo(Two, &Target, amAddChildLast, false);
    Source.CopyTo(Three, &Target, amAddChildLast, false);
  };
  const auto Moves = [&] {
    Source.MoveTo(Two, &Target, amAddChildLast, false);
    Source.MoveTo(Three, &Target, amAddChildLast, false);
  };
  const struct {
    const char* Way;
    std::function<void()> Travel;
  } Ways[] = {{"load", Whole}, {"add", Subtrees}, {"copy", Copies}, {"move", Moves}};
  // Target is cleared before each way, so every check sees only what that way brought over.
  for (const auto& W : Ways) {
    SCOPED_TRACE(W.Way);
    Target.Clear();
    W.Travel();
    ASSERT_NE(Find(Target, 3), nullptr);
    EXPECT_TRUE(Find(Target, 3)->States.Contains(vsAllChildrenHidden));
    EXPECT_TRUE(Find(Target, 22)->States.Contains(vsAllChildrenHidden));
    EXPECT_FALSE(Find(Target, 2)->States.Contains(vsAllChildrenHidden));
    EXPECT_FALSE(Find(Target, 221)->States.Contains(vsVisible));
    EXPECT_TREE_VALID(Target);
  }
}

TEST_F(TStreamTest, WithoutMultiSelectNothingLoadedIsSelected) {
  // With no selection options, the saved selection of node 11 is not restored.
  Target.TreeOptions().SetSelectionOptions({});
  Load(Target, Bytes);
  EXPECT_EQ(Target.SelectedCount(), 0);
  EXPECT_TREE_VALID(Target);
}

}  // namespace
