// The string tree's text side: texts, width cache and caption chunk.
#include "treeview/VastStringTree.h"

#include <algorithm>
#include <cstring>

#include "rtl/SysUtils.h"
#include "rtl/Store.h"

namespace {

constexpr Integer CaptionChunk = 3;

void WriteInt32(TStream& Stream, Integer Value) {
  const Byte Bytes[4] = {static_cast<Byte>(Value), static_cast<Byte>(Value >> 8), static_cast<Byte>(Value >> 16),
                         static_cast<Byte>(Value >> 24)};
  Stream.WriteBuffer(Bytes, 4);
}

}  // namespace

TCustomVastStringTree::TCustomVastStringTree(IVastTreeHost* Host) : TBaseVastTree(Host) {
  // Reserves room for one Cardinal in every node's internal area; the returned offset is where
  // CachedTextWidth and StoreTextWidth read and write the main-column width.
  FInternalDataOffset = ReserveInternalData(sizeof(Cardinal));
  // The first header is built from the default FHeaderClass, so that ApplyPartClasses only
  // rebuilds it when an override of HeaderClass answers a different factory.
  SetHeader(FHeaderClass(this));
  // Both metrics come from the host. FontChanged measures them again when the font changes.
  FTextHeight = this->Host().TextHeight(u"Wg");
  FEllipsisWidth = this->Host().TextWidth(u"...");
}

// A reference dynamic_cast throws std::bad_cast if the base holds a header that is not a
// TVTHeader.
TVTHeader& TCustomVastStringTree::Header() const { return dynamic_cast<TVTHeader&>(TBaseVastTree::Header()); }

TVTHeaderClass TCustomVastStringTree::HeaderClass() const { return &TVTHeader::Make<TVTHeader>; }

void TCustomVastStringTree::Assign(const TBaseVastTree& Source) {
  // Assigning a tree to itself, or to a read-only tree, changes nothing.
  if (&Source == this || ReadOnly()) return;
  TBaseVastTree::Assign(Source);
  // The header settings are copied only when the source is also a string tree; any other source
  // contributes only the base settings.
  if (const auto* Other = dynamic_cast<const TCustomVastStringTree*>(&Source)) Header().Assign(Other->Header());
}

void TCustomVastStringTree::ApplyPartClasses() {
  const TVTHeaderClass Class = HeaderClass();
  // The new header copies the old one's settings before replacing it. FHeaderClass is then
  // updated, so a repeated call does not rebuild it again.
  if (Class != FHeaderClass) {
    std::unique_ptr<TVTHeader> New = Class(this);
    New->Assign(Header());
    SetHeader(std::move(New));
    FHeaderClass = Class;
  }
  TBaseVastTree::ApplyPartClasses();
}

void TCustomVastStringTree::SetDefaultText(const String& Value) {
  // Repaints only when Store answers true, and never while loading.
  if (!Store(FDefaultText, Value)) return;
  if (!Loading()) Invalidate();
}

void TCustomVastStringTree::SetStringOptions(TVTStringOptions Value) {
  // Only switching static text on or off needs a repaint here; the other string options do not
  // change what is painted.
  const bool StaticToggled = Value.Contains(toShowStaticText) != FStringOptions.Contains(toShowStaticText);
  FStringOptions = Value;
  if (StaticToggled && !Loading()) Invalidate();
}

// ---------------------------------------------------------------- texts

void TCustomVastStringTree::DoGetText(TVSTGetCellTextEventArgs& E) {
  // Nodes are initialised on first need before their text is asked for. The root is never
  // initialised here.
  if (E.Node && E.Node != RootNode() && !E.Node->States.Contains(vsInitialized)) InitNode(E.Node);
  // OnGetCellText takes precedence: when it is set, OnGetText is not called at all.
  if (OnGetCellText) {
    OnGetCellText(this, E);
    return;
  }
  if (OnGetText) {
    OnGetText(this, E.Node, E.Column, ttNormal, E.CellText);
    // Static text is asked for only with toShowStaticText; otherwise E.StaticText stays empty.
    if (FStringOptions.Contains(toShowStaticText)) OnGetText(this, E.Node, E.Column, ttStatic, E.StaticText);
  }
}

String TCustomVastStringTree::GetText(PVastNode Node, TColumnIndex Column) {
  TVSTGetCellTextEventArgs E;
  E.Node = Node;
  E.Column = Column;
  // The preset is what comes back when no handler assigns the text, e.g. "Node" for a tree without
  // handlers.
  E.CellText = FDefaultText;
  DoGetText(E);
  return E.CellText;
}

String TCustomVastStringTree::GetStaticText(PVastNode Node, TColumnIndex Column) {
  TVSTGetCellTextEventArgs E;
  E.Node = Node;
  E.Column = Column;
  // Unlike GetText, StaticText starts empty rather than with DefaultText.
  DoGetText(E);
  return E.StaticText;
}

String TCustomVastStringTree::GetImageText(PVastNode Node, TVTImageKind Kind, TColumnIndex Column) {
  if (Node && Node != RootNode() && !Node->States.Contains(vsInitialized)) InitNode(Node);
  String Text;
  DoGetImageText(Node, Kind, Column, Text);
  return Text;
}

void TCustomVastStringTree::SetText(PVastNode Node, TColumnIndex Column, const String& Value) {
  // The tree keeps no text; OnNewText must store it. InvalidateNode also drops the node's cached
  // width.
  DoNewText(Node, Column, Value);
  InvalidateNode(Node);
}

void TCustomVastStringTree::DoNewText(PVastNode Node, TColumnIndex Column, const String& Text) {
  if (OnNewText) OnNewText(this, Node, Column, Text);
  // Scroll bars are recomputed only outside an update batch.
  if (UpdateCount() == 0) UpdateScrollBars(true);
}

void TCustomVastStringTree::DoPaintText(PVastNode Node, TCanvas* Canvas, TVSTTextType TextType, TColumnIndex Column) {
  if (OnPaintText) OnPaintText(this, Canvas, Node, Column, TextType);
}

String TCustomVastStringTree::Path(PVastNode Node, TColumnIndex Column, Char Delimiter) {
  // Null and the root both give the bare delimiter, e.g. "/".
  if (!Node || Node == RootNode()) return String(1, Delimiter);
  String Result;
  // Walks up from Node and prepends each ancestor's text and a delimiter. For b under a with '/',
  // this gives "b/" and then "a/b/".
  for (PVastNode Run = Node; Run && Run != RootNode(); Run = Run->Parent)
    Result = GetText(Run, Column) + Delimiter + Result;
  return Result;
}

bool TCustomVastStringTree::IsCellEmpty(PVastNode Node, TColumnIndex Column) {
  // A cell with text is never empty; with no text, the base decides.
  if (!GetText(Node, Column).empty()) return false;
  return TBaseVastTree::IsCellEmpty(Node, Column);
}

void TCustomVastStringTree::GetTextInfo(PVastNode Node, TColumnIndex Column, TCanvas* Canvas, String& Text,
                                        Integer& TextHeight) {
  // OnPaintText runs first so it can change the canvas font. The height handed back is still
  // FTextHeight.
  DoPaintText(Node, Canvas, ttNormal, Column);
  TextHeight = FTextHeight;
  Text = GetText(Node, Column);
}

// ---------------------------------------------------------------- width cache
// The width lives in the node's internal area; the root has no user data
// area in front of it, so it never holds one.

Cardinal TCustomVastStringTree::CachedTextWidth(PVastNode Node) const {
  // Null and the root answer 0, the same value as "not measured".
  if (!Node || Node == RootNode()) return 0;
  Cardinal Width;
  // memcpy reads the bytes without needing the area to be aligned for a Cardinal.
  std::memcpy(&Width, InternalData(Node, FInternalDataOffset), sizeof(Width));
  return Width;
}

void TCustomVastStringTree::StoreTextWidth(PVastNode Node, Cardinal Width) {
  if (!Node || Node == RootNode()) return;
  std::memcpy(InternalData(Node, FInternalDataOffset), &Width, sizeof(Width));
}

// Zero marks the width as unmeasured, so the next DoGetNodeWidth measures the node again.
void TCustomVastStringTree::ResetTextWidth(PVastNode Node) { StoreTextWidth(Node, 0); }

void TCustomVastStringTree::ResetAllTextWidths() {
  for (PVastNode Run = GetFirstNoInit(); Run; Run = GetNextNoInit(Run)) StoreTextWidth(Run, 0);
}

void TCustomVastStringTree::InvalidateNode(PVastNode Node) {
  TBaseVastTree::InvalidateNode(Node);
  ResetTextWidth(Node);
}

void TCustomVastStringTree::ReinitNode(PVastNode Node, bool Recursive) {
  TBaseVastTree::ReinitNode(Node, Recursive);
  ResetTextWidth(Node);
}

void TCustomVastStringTree::SetChildCount(PVastNode Node, Cardinal NewChildCount) {
  TBaseVastTree::SetChildCount(Node, NewChildCount);
  ResetTextWidth(Node);
}

void TCustomVastStringTree::MainColumnChanged() {
  // Only the main column's width is cached, so a different main column makes every cached width
  // stale.
  TBaseVastTree::MainColumnChanged();
  ResetAllTextWidths();
}

void TCustomVastStringTree::FontChanged() {
  FTextHeight = Host().TextHeight(u"Wg");
  FEllipsisWidth = Host().TextWidth(u"...");
  ResetAllTextWidths();
}

TSize TCustomVastStringTree::DoMeasureText(TCanvas* Canvas, PVastNode Node, TColumnIndex Column, const String& Text) {
  // The host measures first. Each handler may then replace its own extent.
  TSize Result{Host().TextWidth(Text), Host().TextHeight(Text)};
  if (OnMeasureTextWidth) OnMeasureTextWidth(this, Canvas, Node, Column, Text, Result.cx);
  if (OnMeasureTextHeight) OnMeasureTextHeight(this, Canvas, Node, Column, Text, Result.cy);
  return Result;
}

Integer TCustomVastStringTree::MeasureTextWidth(TCanvas* Canvas, PVastNode Node, TColumnIndex Column,
                                                const String& Text) {
  // Both margins count even for empty text. With TextMargin 4, a 50-wide text gives 58 and an
  // empty text gives 8.
  Integer Result = 2 * TextMargin();
  if (!Text.empty()) {
    DoPaintText(Node, Canvas, ttNormal, Column);
    Result += DoMeasureText(Canvas, Node, Column, Text).cx;
  }
  return Result;
}

Integer TCustomVastStringTree::MeasureStaticTextWidth(TCanvas* Canvas, PVastNode Node, TColumnIndex Column,
                                                      const String& Text) {
  // Centred or multiline static text adds no width. Otherwise the result is its width plus one
  // margin.
  if (Text.empty() || Alignment() == taCenter || GetMultiline(Node)) return 0;
  DoPaintText(Node, Canvas, ttStatic, Column);
  return DoMeasureText(Canvas, Node, Column, Text).cx + TextMargin();
}

Integer TCustomVastStringTree::DoGetNodeWidth(PVastNode Node, TColumnIndex Column, TCanvas* Canvas) {
  TVTHeader& H = Header();
  // A multiline cell in a valid column is as wide as its column.
  if (Column >= 0 && GetMultiline(Node) && H.Columns().IsValidColumn(Column)) return H.Columns()[Column].Width();
  // Columns other than the main one are measured on every call and never cached.
  if (Column != H.MainColumn() && Column != NoColumn)
    return MeasureTextWidth(Canvas, Node, Column, GetText(Node, Column));
  Cardinal Width = CachedTextWidth(Node);
  // A zero cache or a running auto-fit forces a new measurement. A text measured at 0 therefore
  // stays unmarked and is measured again each time.
  if (Width == 0 || H.DoingAutoFitColumns()) {
    const Integer Measured = MeasureTextWidth(Canvas, Node, Column, GetText(Node, Column));
    Width = static_cast<Cardinal>(std::max(Measured, 0));
    StoreTextWidth(Node, Width);
  }
  return static_cast<Integer>(Width);
}

Integer TCustomVastStringTree::DoGetNodeExtraWidth(PVastNode Node, TColumnIndex Column, TCanvas* Canvas) {
  if (!FStringOptions.Contains(toShowStaticText)) return 0;
  return MeasureStaticTextWidth(Canvas, Node, Column, GetStaticText(Node, Column));
}

// ---------------------------------------------------------------- caption chunk

void TCustomVastStringTree::WriteChunks(TStream& Stream, PVastNode Node) {
  TBaseVastTree::WriteChunks(Stream, Node);
  // Captions are written after the base chunks, and only for initialised non-root nodes with
  // toSaveCaptions.
  if (!FStringOptions.Contains(toSaveCaptions) || !Node || Node == RootNode() || !Node->States.Contains(vsInitialized))
    return;
  const String Text = GetText(Node, Header().MainColumn());
  if (Text.empty()) return;
  // The layout is type, byte length, then UTF-16 units with the low byte first. For "Ab" the
  // length is 4, followed by 41 00 62 00.
  WriteInt32(Stream, CaptionChunk);
  WriteInt32(Stream, static_cast<Integer>(2 * Text.size()));
  for (Char C : Text) {
    const Byte Bytes[2] = {static_cast<Byte>(C & 0xFF), static_cast<Byte>(C >> 8)};
    Stream.WriteBuffer(Bytes, 2);
  }
}

bool TCustomVastStringTree::ReadChunk(TStream& Stream, Integer Version, Integer ChunkType, Integer ChunkSize,
                                      PVastNode Node) {
  // Any other chunk type goes to the base.
  if (ChunkType != CaptionChunk) return TBaseVastTree::ReadChunk(Stream, Version, ChunkType, ChunkSize, Node);
  // The reader has checked ChunkSize against the node's end already.
  const Int64 End = Stream.Position() + ChunkSize;
  // An odd size drops one byte; for example, a size of 5 gives 2 units.
  const Integer Units = ChunkSize / 2;
  String Text(static_cast<std::size_t>(Units), u'\0');
  if (Units > 0) {
    TBytes Bytes(2 * static_cast<std::size_t>(Units));
    Stream.ReadBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    for (Integer I = 0; I < Units; ++I)
      Text[static_cast<std::size_t>(I)] = static_cast<Char>(Bytes[2 * I] | (Bytes[2 * I + 1] << 8));
  }
  // An odd last byte belongs to no code unit; skip it with the chunk.
  Stream.SetPosition(End);
  // The caption reaches the owner through SetText, that is, OnNewText and a repaint. Answering
  // true marks the chunk as consumed.
  SetText(Node, Header().MainColumn(), Text);
  return true;
}

Integer TCustomVastStringTree::DoIncrementalSearch(PVastNode Node, const String& Text) {
  if (OnIncrementalSearch) return TBaseVastTree::DoIncrementalSearch(Node, Text);
  const String Cell = GetText(Node, FocusedColumn());
  // A cell shorter than Text cannot start with it; 1 means no match.
  if (Cell.size() < Text.size()) return 1;
  // Folds ASCII and Latin-1 capitals to lower case by adding 32, e.g. 0xC9 to 0xE9. Every other
  // unit is left unchanged.
  auto Fold = [](Char C) -> Char {
    if (C >= u'A' && C <= u'Z') return static_cast<Char>(C + 32);
    // Latin-1 capitals fold too (the multiplication sign is not a letter).
    if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return static_cast<Char>(C + 32);
    return C;
  };
  // Only the first Text.size() units of the cell are compared, so this is a prefix test.
  for (std::size_t I = 0; I < Text.size(); ++I)
    if (Fold(Cell[I]) != Fold(Text[I])) return 1;
  return 0;
}

String TCustomVastStringTree::DoGetNodeHint(PVastNode Node, TColumnIndex Column,
                                            TVTTooltipLineBreakStyle& LineBreakStyle) {
  String Result = TBaseVastTree::DoGetNodeHint(Node, Column, LineBreakStyle);
  // The handler receives the base hint and may change it or keep it.
  if (OnGetHint) OnGetHint(this, Node, Column, LineBreakStyle, Result);
  return Result;
}

String TCustomVastStringTree::DoGetNodeTooltip(PVastNode Node, TColumnIndex Column,
                                               TVTTooltipLineBreakStyle& LineBreakStyle) {
  String Result = TBaseVastTree::DoGetNodeTooltip(Node, Column, LineBreakStyle);
  // Without a handler, the base tooltip is replaced by the cell text.
  if (OnGetHint)
    OnGetHint(this, Node, Column, LineBreakStyle, Result);
  else
    Result = GetText(Node, Column);
  return Result;
}

// ---------------------------------------------------------------- remembered selection

bool TCustomVastStringTree::RemembersSelection() const {
  return OnGetText && TreeOptions().SelectionOptions().Contains(toRestoreSelection);
}

String TCustomVastStringTree::RememberedText(PVastNode Node) {
  String Text;
  // Always asks for column 0 with an empty preset, not DefaultText, whatever the main column is.
  OnGetText(this, Node, 0, ttNormal, Text);
  return Text;
}

void TCustomVastStringTree::NodeJoinedSelection(PVastNode Node) {
  TBaseVastTree::NodeJoinedSelection(Node);
  if (!RemembersSelection()) return;
  // Set only inside AddChild's scope, while a remembered node is being selected again.
  const bool Restoring = HasState(tsPreviouslySelectedLocked);
  // The first node of a new selection starts the list afresh; one selected
  // again because it was remembered changes nothing.
  if (!Restoring && FSelectedTexts.empty()) FPreviouslySelected.clear();
  // A node that joins twice is counted once.
  if (FSelectedTexts.contains(Node)) return;
  // Texts are keyed in upper case, so "abc" and "ABC" share one entry with a count of 2. A new key
  // starts at 0 and is then incremented.
  auto Entry = FPreviouslySelected.try_emplace(AnsiUpperCase(RememberedText(Node)), 0).first;
  ++Entry->second;
  // Storing a pointer to the map key works because unordered_map keeps references to its elements
  // valid across rehashing.
  FSelectedTexts.emplace(Node, &Entry->first);
}

void TCustomVastStringTree::NodeLeftSelection(PVastNode Node, bool NodeGoes) {
  TBaseVastTree::NodeLeftSelection(Node, NodeGoes);
  // Kept up whether or not the option is on now: a stale entry would name
  // a freed node.
  auto It = FSelectedTexts.find(Node);
  if (It == FSelectedTexts.end()) return;
  // The key pointer is taken before erasing; erasing from FSelectedTexts leaves
  // FPreviouslySelected's key in place.
  const String* Text = It->second;
  FSelectedTexts.erase(It);
  // A deselection that empties the selection forgets every remembered text. A deletion does not,
  // so a list that is refilled keeps its selection.
  if (!NodeGoes && FSelectedTexts.empty()) {
    FPreviouslySelected.clear();
    return;
  }
  auto Count = FPreviouslySelected.find(*Text);
  if (Count == FPreviouslySelected.end()) return;
  if (Count->second > 0) --Count->second;
  // A deleted node's text stays with count 0, so a node added later with that text is still
  // selected again.
  if (Count->second == 0 && !NodeGoes) FPreviouslySelected.erase(Count);
}

PVastNode TCustomVastStringTree::AddChild(PVastNode Parent, void* UserData) {
  PVastNode Node = TBaseVastTree::AddChild(Parent, UserData);
  // Skips the text lookup when nothing is remembered or remembering is off.
  if (!Node || FPreviouslySelected.empty() || !RemembersSelection()) return Node;
  if (!FPreviouslySelected.contains(AnsiUpperCase(RememberedText(Node)))) return Node;
  {
    // Selecting it again must not change what is remembered.
    const TTreeStateScope Locked(*this, tsPreviouslySelectedLocked);
    // With the lock held, NodeJoinedSelection does not start a fresh list even when the selection
    // is empty.
    SetSelected(Node, true);
  }
  // Scrolls the first selected node fully into view once the new node has been selected.
  if (PVastNode First = GetFirstSelected()) SetFullyVisible(First, true);
  return Node;
}
