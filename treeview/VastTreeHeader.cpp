// Columns and header: display order, layout, width limits and distribution,
// sorting settings and the header stream. Stream reading trusts nothing: counts
// and lengths are checked against the bytes present before anything is
// allocated, enumerations against their ranges, and the position entries must
// form a permutation.
#include "treeview/VastTreeHeader.h"

#include <algorithm>
#include <limits>
#include <cmath>

#include "rtl/Encoding.h"
#include "rtl/FlagScope.h"
#include "rtl/ScopeExit.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Store.h"

namespace {

// The version SaveToStream writes after its -1 marker. Readers branch on the version they read: a
// column record carries options only above 2, tag and alignment above 0, colour above 1 and
// caption alignment above 5; the default width, ParentFont, height limits and percentages come
// above 4.
constexpr Integer HeaderStreamVersion = 6;
// The smallest column record of any version: two empty strings, nine
// numbers and the options.
constexpr Int64 MinColumnRecordSize = 12 * 4;

// Every rejection of stream content goes through here, so a bad stream ends the read with an
// EReadError thrown midway. State is left consistent only by the scope guards of the callers, such
// as the Finish block of TVTHeader::LoadFromStream.
[[noreturn]] void Corrupt() { throw EReadError(u"Stream read error"); }

// Writes the value little-endian, low byte first, whatever the host's byte order. For example
// 0x01020304 goes out as 04 03 02 01. A negative value keeps its two's-complement bytes, so -1 is
// written as four 0xFF bytes.
void HeaderWriteInt32(TStream& Stream, Integer Value) {
  const Byte Bytes[4] = {static_cast<Byte>(Value), static_cast<Byte>(Value >> 8), static_cast<Byte>(Value >> 16),
                         static_cast<Byte>(Value >> 24)};
  Stream.WriteBuffer(Bytes, 4);
}

// The inverse of HeaderWriteInt32. The four bytes are combined as Cardinal so the shift into the
// top byte stays within unsigned arithmetic, and the result is then reinterpreted as Integer, so
// four 0xFF bytes read back as -1.
Integer ReadInt32(TStream& Stream) {
  Byte B[4];
  Stream.ReadBuffer(B, 4);
  return static_cast<Integer>(static_cast<Cardinal>(B[0]) | (static_cast<Cardinal>(B[1]) << 8) |
                              (static_cast<Cardinal>(B[2]) << 16) | (static_cast<Cardinal>(B[3]) << 24));
}

// Bytes left between the current position and the end. Counts and lengths are compared with this
// before anything is sized from them.
Int64 Remaining(TStream& Stream) { return Stream.Size() - Stream.Position(); }

// An enumeration value of the stream, which must name a member.
template <class E>
E ReadEnum(TStream& Stream, E Last) {
  const Integer Value = ReadInt32(Stream);
  // Accepts only 0 through the value of Last, so Last must be the final member of an enumeration
  // numbered from zero. A stored value above Last, or any negative one, aborts the read instead of
  // producing an enumeration value with no member.
  if (Value < 0 || Value > static_cast<Integer>(Last)) Corrupt();
  return static_cast<E>(Value);
}

bool ReadBool(TStream& Stream) {
  // Only 0 and 1 are accepted; a stored 2 is corrupt rather than true.
  const Integer Value = ReadInt32(Stream);
  if (Value != 0 && Value != 1) Corrupt();
  return Value != 0;
}

void WriteText(TStream& Stream, const String& Text) {
  // The length is written in UTF-16 code units, followed by each unit as two bytes, low byte
  // first. "Ab" becomes the length 2 followed by 41 00 62 00.
  HeaderWriteInt32(Stream, static_cast<Integer>(Text.size()));
  for (Char C : Text) {
    const Byte Bytes[2] = {static_cast<Byte>(C & 0xFF), static_cast<Byte>(C >> 8)};
    Stream.WriteBuffer(Bytes, 2);
  }
}

String ReadText(TStream& Stream) {
  const Integer Length = ReadInt32(Stream);
  // The product is formed in 64 bits so 2 * Length cannot overflow. A huge stored length is
  // refused because the remaining bytes cannot hold it, before the buffer is allocated.
  if (Length < 0 || 2 * static_cast<Int64>(Length) > Remaining(Stream)) Corrupt();
  TBytes Bytes(2 * static_cast<std::size_t>(Length));
  // A zero length skips the read, so an empty buffer is never passed to ReadBuffer.
  if (Length > 0) Stream.ReadBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  String Text(static_cast<std::size_t>(Length), u'\0');
  // Each unit is rebuilt from its low byte and then its high byte, matching WriteText.
  for (Integer I = 0; I < Length; ++I)
    Text[static_cast<std::size_t>(I)] = static_cast<Char>(Bytes[2 * I] | (Bytes[2 * I + 1] << 8));
  return Text;
}

}  // namespace

// ---------------------------------------------------------------- column

TVastTreeColumn::TVastTreeColumn(TVastTreeColumns* Owner) : FOwner(Owner) {
  // A column made without a collection keeps its member defaults and takes nothing from a header.
  if (!FOwner) return;
  // Both the width and the last width start at the collection's default, so RestoreLastWidth on a
  // fresh column changes nothing.
  FWidth = FOwner->FDefaultWidth;
  FLastWidth = FOwner->FDefaultWidth;
  // Insert calls the factory before the column is placed in FItems, so Count() here is the count
  // before insertion. Insert then reindexes and sets the position to the last one anyway.
  FIndex = FOwner->Count();
  FPosition = static_cast<TColumnPosition>(FOwner->Count());
  // A new column reads in the tree's direction (coParentBidiMode).
  if (FOwner->FHeader && FOwner->FHeader->FOwner) FBiDiMode = FOwner->FHeader->FOwner->BiDiMode();
}

void TVastTreeColumn::ParentBiDiModeChanged(TBiDiMode Value) {
  // The column follows the tree's direction only while coParentBidiMode is set. SetBiDiMode clears
  // that option, so an explicit mode stops following.
  if (!FOptions.Contains(coParentBidiMode) || Value == FBiDiMode) return;
  FBiDiMode = Value;
  Changed();
}

void TVastTreeColumn::Changed() {
  // Inside BeginUpdate/EndUpdate (FUpdateCount above zero) single notices are dropped; the
  // outermost EndUpdate issues one Update(nullptr) instead.
  if (FOwner && FOwner->FUpdateCount == 0) FOwner->Update(this);
}

void TVastTreeColumn::SetText(const String& Value) {
  // The caption text is emptied only when the text really changes; an equal value returns here
  // with nothing repainted.
  if (!Store(FText, Value)) return;
  FCaptionText.clear();
  Changed();
}

void TVastTreeColumn::SetWidth(Integer Value) {
  TVTHeader* Header = FOwner->FHeader;
  // While ReapplyConstraints runs (hsScaling) no clamping happens at all. This lets ResizeColumns
  // hand in widths below a column's own minimum after it has lowered that floor while shrinking.
  if (!Header->FStates.Contains(hsScaling)) {
    // Example: client width 400 and MaxWidthPercent 50 allow 200 pixels for all fixed columns. If
    // another visible fixed column is 120 wide, Others is 120 and a requested 150 is cut to 200 -
    // 120 = 80, unless this column's own minimum is higher.
    if (FOptions.ContainsAll(TVTColumnOptions{coVisible, coFixed})) {
      // The visible fixed columns share the fixed area's limits.
      Integer MaxFixed = 0, MinFixed = 0;
      for (const auto& C : FOwner->FItems)
        if (C->FOptions.ContainsAll(TVTColumnOptions{coVisible, coFixed})) {
          MaxFixed += C->FMaxWidth;
          MinFixed += C->FMinWidth;
        }
      const Integer MaxPercent = Header->FFixedAreaConstraints.MaxWidthPercent();
      const Integer MinPercent = Header->FFixedAreaConstraints.MinWidthPercent();
      const Integer ClientWidth = Header->FClientWidth;
      // A percentage cap lowers the summed minimum and a percentage floor raises the summed
      // maximum. Without this, the Low/High clamp could hold the width outside the range the
      // percentages require.
      if (MaxPercent > 0) MinFixed = std::min(MinFixed, ClientWidth * MaxPercent / 100);
      if (MinPercent > 0) MaxFixed = std::max(MaxFixed, ClientWidth * MinPercent / 100);
      // FWidth is part of the visible fixed total because this column is itself visible and fixed,
      // so subtracting it leaves the width of the other fixed columns.
      const Integer Others = FOwner->GetVisibleFixedWidth() - FWidth;
      const Integer Low = std::max(FMinWidth, MinFixed - Others);
      const Integer High = std::min(FMaxWidth, MaxFixed - Others);
      Value = std::min(std::max(Value, Low), High);
      if (MinPercent > 0) Value = std::max(Value, ClientWidth * MinPercent / 100 - Others);
      if (MaxPercent > 0) Value = std::min(Value, ClientWidth * MaxPercent / 100 - Others);
      // The percentages may not push a column past its own limits.
      Value = std::clamp(Value, FMinWidth, FMaxWidth);
    } else {
      Value = std::min(FMaxWidth, std::max(FMinWidth, Value));
    }
  }
  // A width that is unchanged after clamping leaves FLastWidth alone, so RestoreLastWidth still
  // returns to the width before the last real change.
  if (Value == FWidth) return;
  FLastWidth = FWidth;
  // Only ResizeColumns sets hsResizing. Any other width change clears the bonus-pixel flag, so the
  // next distribution treats this column as not having had an odd pixel.
  if (!Header->FStates.Contains(hsResizing)) FBonusPixel = false;
  const bool AutoSized = Header->FOptions.Contains(hoAutoResize) && FIndex == Header->FAutoSizeIndex;
  if (!AutoSized) {
    FWidth = Value;
    FOwner->LayoutColumns(false);
  }
  // During tree loading or a batch update, refitting and the resize notice wait. The Update issued
  // by EndUpdate performs the fit.
  if (Header->TreeLoading() || FOwner->FUpdateCount > 0) return;
  // A change to another column's width changes the space left over, so the auto-size column is
  // refitted.
  if (Header->FOptions.Contains(hoAutoResize)) FOwner->FitAutoSizeColumn(false);
  Header->FOwner->DoColumnResize(FIndex);
}

void TVastTreeColumn::SetMinWidth(Integer Value) {
  // The minimum is kept within 0..FMaxWidth. Calling SetWidth(FWidth) then pulls the current width
  // inside the new limits, so a 50-pixel column given a minimum of 80 becomes 80 wide.
  Value = std::min(std::max(Value, 0), FMaxWidth);
  if (Store(FMinWidth, Value)) SetWidth(FWidth);
}

void TVastTreeColumn::SetMaxWidth(Integer Value) {
  // The maximum never drops below the minimum; the current width is then re-clamped the same way.
  Value = std::max(Value, FMinWidth);
  if (Store(FMaxWidth, Value)) SetWidth(FWidth);
}

void TVastTreeColumn::SetPosition(TColumnPosition Value) {
  TVTHeader* Header = FOwner->FHeader;
  // While loading or in a batch the position is stored raw. RebuildPositionMap, run by EndUpdate,
  // later accepts the positions only if they form a permutation.
  if (Header->TreeLoading() || FOwner->FUpdateCount > 0) {
    FPosition = Value;
    return;
  }
  // Compared unsigned: -1 and anything past the end mean the last position.
  const TColumnPosition Count = static_cast<TColumnPosition>(FOwner->Count());
  if (Value >= Count) Value = Count - 1;
  if (Value == FPosition) return;
  // The map is first brought to the item count so that the bounds checks in MoveInPositionMap
  // compare against the right size.
  FOwner->ResizePositionMap();
  // Any running edit is cancelled before the columns move under it.
  Header->FOwner->CancelEditNode();
  FOwner->MoveInPositionMap(FIndex, Value);
  // Changed reaches Update here, because this path runs only outside batches. LayoutColumns then
  // rewrites the FPosition and FLeft of every column from the shifted map.
  Changed();
  if (FOwner->FUpdateCount == 0 && Header->HasWindow()) {
    Header->Invalidate(this);
    Header->InvalidateTree();
  }
  // Fixed-ness follows the neighbour the column moved next to.
  TColumnIndex Neighbour = InvalidColumn;
  // A fixed column looks at the column now on its left, and a non-fixed column at the one on its
  // right. Moving a non-fixed column to position 0, in front of a fixed column, therefore makes it
  // fixed.
  if (FOptions.Contains(coFixed) && FPosition > 0)
    Neighbour = FOwner->ColumnFromPosition(FPosition - 1);
  else if (!FOptions.Contains(coFixed))
    Neighbour = FOwner->ColumnFromPosition(FPosition + 1);
  if (Neighbour >= 0) {
    TVTColumnOptions NewOptions = FOptions;
    if (FOwner->Items(Neighbour).FOptions.Contains(coFixed))
      NewOptions.Include(coFixed);
    else
      NewOptions.Exclude(coFixed);
    SetOptions(NewOptions);
  }
}

void TVastTreeColumn::SetOptions(TVTColumnOptions Value) {
  if (Value == FOptions) return;
  // Both differences are taken against the old options before FOptions is overwritten; the side
  // effects below depend on them.
  const TVTColumnOptions ToSet = Value - FOptions;
  const TVTColumnOptions ToClear = FOptions - Value;
  FOptions = Value;
  TVTHeader* Header = FOwner->FHeader;
  // Turning coParentColor on also turns coStyleColor on; SetColor clears both together.
  if (ToSet.Contains(coParentColor)) FOptions.Include(coStyleColor);
  // A column that becomes a spring starts with no fractional remainder from earlier spring
  // distributions.
  if (ToSet.Contains(coAutoSpring)) FSpringRest = 0;
  // A visible column entering or leaving the fixed area changes the fixed total, so the fixed-area
  // constraints are applied again.
  if ((ToSet.Contains(coFixed) || ToClear.Contains(coFixed)) && FOptions.Contains(coVisible))
    Header->ReapplyConstraints();
  Changed();
  const bool VisibilityChanged = ToSet.Contains(coVisible) || ToClear.Contains(coVisible);
  // Repaints and the visibility notice happen only outside loading and batches, and only when a
  // window exists. A visibility change also alters the scroll width.
  if (!Header->IsLoading() && (VisibilityChanged || ToSet.Contains(coParentColor)) && FOwner->FUpdateCount == 0 &&
      Header->HasWindow()) {
    Header->InvalidateTree();
    if (VisibilityChanged) {
      Header->FOwner->DoColumnVisibilityChanged(FIndex, ToSet.Contains(coVisible));
      Header->UpdateHorizontalScrollBar(false);
    }
  }
}

void TVastTreeColumn::SetAlignment(TAlignment Value) {
  if (!Store(FAlignment, Value)) return;
  Changed();
  FOwner->FHeader->InvalidateTree();
}

void TVastTreeColumn::SetCaptionAlignment(TAlignment Value) {
  // The first call stores the value even when it is equal, because it also switches
  // coUseCaptionAlignment on. After that, equal values are no-ops. This setter repaints only the
  // header, not the tree.
  if (FOptions.Contains(coUseCaptionAlignment) && Value == FCaptionAlignment) return;
  FCaptionAlignment = Value;
  FOptions.Include(coUseCaptionAlignment);
  FOwner->FHeader->Invalidate(this);
}

void TVastTreeColumn::SetBiDiMode(TBiDiMode Value) {
  if (!Store(FBiDiMode, Value)) return;
  // An explicit direction ends following the tree; ParentBiDiModeChanged then ignores the tree's
  // changes.
  FOptions.Exclude(coParentBidiMode);
  Changed();
  FOwner->FHeader->InvalidateTree();
}

void TVastTreeColumn::SetColor(TColor Value) {
  if (!Store(FColor, Value)) return;
  // An explicit colour ends both parent and style colouring, so GetEffectiveColor answers FColor
  // from then on.
  FOptions -= TVTColumnOptions{coParentColor, coStyleColor};
  Changed();
  FOwner->FHeader->InvalidateTree();
}

TColor TVastTreeColumn::GetEffectiveColor() const {
  const TBaseVastTree* Tree = FOwner->FHeader->Treeview();
  // With coParentColor set, the tree's background is always used. With only coStyleColor, it is
  // used just when styles are enabled. Otherwise the stored colour applies.
  if (FOptions.Contains(coParentColor) || (FOptions.Contains(coStyleColor) && Tree->VclStyleEnabled()))
    return Tree->Colors().BackGroundColor();
  return FColor;
}

void TVastTreeColumn::SetCheckBox(bool Value) {
  if (Store(FCheckBox, Value)) Changed();
}

void TVastTreeColumn::SetCheckType(TCheckType Value) {
  if (Store(FCheckType, Value)) Changed();
}

void TVastTreeColumn::SetCheckState(TCheckState Value) {
  if (Store(FCheckState, Value)) Changed();
}

void TVastTreeColumn::SetImageIndex(TImageIndex Value) {
  if (Store(FImageIndex, Value)) Changed();
}

void TVastTreeColumn::SetLayout(TVTHeaderColumnLayout Value) {
  if (Store(FLayout, Value)) Changed();
}

void TVastTreeColumn::SetMargin(Integer Value) {
  // Any negative margin becomes 4.
  if (Value < 0) Value = 4;
  if (Store(FMargin, Value)) Changed();
}

void TVastTreeColumn::SetSpacing(Integer Value) {
  if (Store(FSpacing, Value)) Changed();
}

void TVastTreeColumn::SetStyle(TVastTreeColumnStyle Value) {
  if (Store(FStyle, Value)) Changed();
}

Integer TVastTreeColumn::Left() const {
  // Visible fixed columns do not scroll. Any other column is shifted by the horizontal offset:
  // FLeft 300 with offset 120 gives 180.
  if (FOptions.ContainsAll(TVTColumnOptions{coVisible, coFixed})) return FLeft;
  return FLeft - FOwner->FHeader->EffectiveOffsetX();
}

String TVastTreeColumn::GetDisplayName() const {
  // The text is returned unless it holds any unit above 0xFF. In that case the name becomes
  // "Column" followed by the index, such as "Column 2".
  for (Char C : FText)
    if (C > 0xFF) {
      const std::string Name = "Column " + std::to_string(FIndex);
      return String(Name.begin(), Name.end());
    }
  return FText;
}

void TVastTreeColumn::Assign(const TVastTreeColumn& Source) {
  // Without options the setters below have no option side effects.
  const TVTColumnOptions Saved = FOptions;
  FOptions = TVTColumnOptions{};
  SetBiDiMode(Source.FBiDiMode);
  SetImageIndex(Source.FImageIndex);
  SetLayout(Source.FLayout);
  SetMargin(Source.FMargin);
  SetMaxWidth(Source.FMaxWidth);
  SetMinWidth(Source.FMinWidth);
  // Collection Assign holds an update guard, so SetPosition only stores the raw position here.
  SetPosition(Source.FPosition);
  SetSpacing(Source.FSpacing);
  SetStyle(Source.FStyle);
  SetText(Source.FText);
  SetHint(Source.FHint);
  SetWidth(Source.FWidth);
  SetAlignment(Source.FAlignment);
  SetCaptionAlignment(Source.CaptionAlignment());
  SetColor(Source.FColor);
  SetTag(Source.FTag);
  SetEditOptions(Source.FEditOptions);
  SetEditNextColumn(Source.FEditNextColumn);
  // The column's own previous options come back first, so SetOptions compares the source's options
  // against them. Fixed-area and visibility side effects then fire only for real differences.
  FOptions = Saved;
  SetOptions(Source.FOptions);
  Changed();
}

bool TVastTreeColumn::Equals(const TVastTreeColumn& Other) const {
  // Compares the fields Assign copies, except that the edit options and the next edit column are
  // not compared. The position is compared, so the same columns in another order are unequal.
  return FBiDiMode == Other.FBiDiMode && FImageIndex == Other.FImageIndex && FLayout == Other.FLayout &&
         FMargin == Other.FMargin && FMaxWidth == Other.FMaxWidth && FMinWidth == Other.FMinWidth &&
         FPosition == Other.FPosition && FSpacing == Other.FSpacing && FStyle == Other.FStyle && FText == Other.FText &&
         FHint == Other.FHint && FWidth == Other.FWidth && FAlignment == Other.FAlignment &&
         CaptionAlignment() == Other.CaptionAlignment() && FColor == Other.FColor && FTag == Other.FTag &&
         FOptions == Other.FOptions;
}

// Goes through AnimatedResize, so the remembered width is clamped to the column's current limits
// before it is applied.
void TVastTreeColumn::RestoreLastWidth() { FOwner->AnimatedResize(FIndex, FLastWidth); }

// The record is two strings and thirteen numbers, with one more number only when
// coUseCaptionAlignment is set. The reader learns whether that number follows from the option bits
// it has already read.
void TVastTreeColumn::SaveToStream(TStream& Stream) const {
  WriteText(Stream, FText);
  WriteText(Stream, FHint);
  HeaderWriteInt32(Stream, FWidth);
  HeaderWriteInt32(Stream, FMinWidth);
  HeaderWriteInt32(Stream, FMaxWidth);
  HeaderWriteInt32(Stream, FStyle);
  HeaderWriteInt32(Stream, FImageIndex);
  HeaderWriteInt32(Stream, FLayout);
  HeaderWriteInt32(Stream, FMargin);
  HeaderWriteInt32(Stream, FSpacing);
  HeaderWriteInt32(Stream, FBiDiMode);
  HeaderWriteInt32(Stream, static_cast<Integer>(FOptions.Bits()));
  HeaderWriteInt32(Stream, static_cast<Integer>(FTag));
  HeaderWriteInt32(Stream, FAlignment);
  HeaderWriteInt32(Stream, FColor);
  if (FOptions.Contains(coUseCaptionAlignment)) HeaderWriteInt32(Stream, FCaptionAlignment);
}

void TVastTreeColumn::LoadFromStream(TStream& Stream, Integer Version) {
  SetText(ReadText(Stream));
  SetHint(ReadText(Stream));
  const Integer NewWidth = ReadInt32(Stream);
  const Integer NewMin = ReadInt32(Stream);
  const Integer NewMax = ReadInt32(Stream);
  // Limits from the stream are refused unless 0 <= min <= max, before they are applied.
  if (NewMin < 0 || NewMax < NewMin) Corrupt();
  // The limits go in first and as a pair, so a stored width that lies inside
  // them survives whatever the defaults were.
  FMinWidth = NewMin;
  FMaxWidth = NewMax;
  SetWidth(NewWidth);
  SetStyle(ReadEnum(Stream, vsOwnerDraw));
  SetImageIndex(ReadInt32(Stream));
  SetLayout(ReadEnum(Stream, blGlyphBottom));
  SetMargin(ReadInt32(Stream));
  SetSpacing(ReadInt32(Stream));
  SetBiDiMode(ReadEnum(Stream, bdRightToLeftReadingOnly));
  const Cardinal OptionBits = static_cast<Cardinal>(ReadInt32(Stream));
  // Below version 3 the option bits are read and discarded. Bits outside AllColumnOptionBits are
  // masked off instead of being rejected.
  if (Version > 2) SetOptions(TVTColumnOptions::FromBits(OptionBits & AllColumnOptionBits));
  // Version 0 and below, including the -1 used for unmarked streams, end the record after the
  // options.
  if (Version <= 0) return;
  SetTag(ReadInt32(Stream));
  SetAlignment(ReadEnum(Stream, taCenter));
  if (Version > 1) SetColor(ReadInt32(Stream));
  // Whether caption alignment is present depends on the options already applied, matching the
  // condition in SaveToStream.
  if (Version > 5 && FOptions.Contains(coUseCaptionAlignment)) SetCaptionAlignment(ReadEnum(Stream, taCenter));
}

// ---------------------------------------------------------------- collection

TVastTreeColumns::TVastTreeColumns(TVTHeader* AOwner) : FHeader(AOwner) {}

TVastTreeColumns::~TVastTreeColumns() {
  // The tree may be half destroyed: free the columns without notices.
  FClearing = true;
  FItems.clear();
}

// The column factory. Insert builds each column through it, so a tree that supplies a different
// factory gets columns of its own kind.
TVastTreeColumnClass TBaseVastTree::ColumnClass() const { return &TVastTreeColumns::Make<TVastTreeColumn>; }

void TVastTreeColumns::CheckIndex(TColumnIndex Index) const {
  if (IsValidColumn(Index)) return;
  // The message carries the rejected index.
  const std::string Text = "List index out of bounds (" + std::to_string(Index) + ")";
  throw EListError(String(Text.begin(), Text.end()));
}

TVastTreeColumn& TVastTreeColumns::Items(TColumnIndex Index) const {
  CheckIndex(Index);
  return *FItems[static_cast<std::size_t>(Index)];
}

TVastTreeColumn* TVastTreeColumns::Add() { return Insert(Count()); }

TVastTreeColumn* TVastTreeColumns::Insert(TColumnIndex Index) {
  // Out-of-range indexes are pulled in: Insert(-3) inserts at 0, and Insert(99) with four columns
  // appends.
  Index = std::clamp<TColumnIndex>(Index, 0, Count());
  // Of the tree's column class: a descendant's columns are its own kind.
  std::unique_ptr<TVastTreeColumn> Column = FHeader->FOwner->ColumnClass()(this);
  TVastTreeColumn* Result = Column.get();
  FItems.insert(FItems.begin() + Index, std::move(Column));
  // Every column at or after Index moves up one index; the map follows so
  // that the screen order of the existing columns stays.
  for (TColumnIndex& Entry : FPositionToIndex)
    if (Entry >= Index) ++Entry;
  FPositionToIndex.push_back(Index);
  Reindex();
  // A new column is always last on screen, whatever index it was inserted at.
  Result->FPosition = static_cast<TColumnPosition>(Count() - 1);
  if (FUpdateCount == 0) Update(nullptr);
  return Result;
}

void TVastTreeColumns::Reindex() {
  for (std::size_t I = 0; I < FItems.size(); ++I) FItems[I]->FIndex = static_cast<TColumnIndex>(I);
}

void TVastTreeColumns::Delete(TColumnIndex Index) {
  CheckIndex(Index);
  TBaseVastTree* Tree = FHeader->FOwner;
  // While Clear or the destructor runs, the map and the header indexes are not maintained per
  // column.
  if (!FClearing) {
    Tree->CancelEditNode();
    // Example: map [2,0,1] with index 0 deleted drops the 0 to give [2,1], then shifts the higher
    // indexes down to give [1,0].
    FPositionToIndex.erase(std::remove(FPositionToIndex.begin(), FPositionToIndex.end(), Index),
                           FPositionToIndex.end());
    for (TColumnIndex& Entry : FPositionToIndex)
      if (Entry > Index) --Entry;
    FHeader->AdjustIndexesAfterRemoval(Index);
    // Focus on the deleted column is dropped only outside tree loading.
    if (!FHeader->TreeLoading() && Tree->FFocusedColumn == Index) Tree->FFocusedColumn = NoColumn;
  }
  FItems.erase(FItems.begin() + Index);
  Reindex();
  // Positions close up behind the leaving column.
  for (std::size_t P = 0; P < FPositionToIndex.size(); ++P) {
    const TColumnIndex I = FPositionToIndex[P];
    if (I >= 0 && I < Count()) FItems[static_cast<std::size_t>(I)]->FPosition = static_cast<TColumnPosition>(P);
  }
  if (FUpdateCount == 0) Update(nullptr);
}

void TVastTreeColumns::Clear() {
  if (FItems.empty()) return;
  // FClearing is held for the duration of this call. The hover, down, track and click indexes are
  // then reset because none of them can name a column any more.
  const TFlagScope Clearing(FClearing);
  FItems.clear();
  FPositionToIndex.clear();
  FHoverIndex = FDownIndex = FTrackIndex = FClickIndex = NoColumn;
  // The sort column would name a column that is gone.
  FHeader->FSortColumn = NoColumn;
  if (!FHeader->TreeLoading()) FHeader->FOwner->FFocusedColumn = NoColumn;
  if (FUpdateCount == 0) Update(nullptr);
}

void TVastTreeColumns::Assign(const TVastTreeColumns& Source) {
  if (&Source == this) return;
  {
    TUpdateGuard Update(*this);
    while (Count() > Source.Count()) Delete(Count() - 1);
    while (Count() < Source.Count()) Add();
    for (std::size_t I = 0; I < FItems.size(); ++I) FItems[I]->Assign(*Source.FItems[I]);
    // The source's screen order is copied, and each column's FPosition is written from it so both
    // agree before the forced layout.
    FPositionToIndex = Source.FPositionToIndex;
    for (std::size_t P = 0; P < FPositionToIndex.size(); ++P)
      FItems[static_cast<std::size_t>(FPositionToIndex[P])]->FPosition = static_cast<TColumnPosition>(P);
  }
  FNeedPositionsFix = false;
  LayoutColumns(true);
}

bool TVastTreeColumns::Equals(const TVastTreeColumns& Other) const {
  // The count and screen order are compared before any column.
  if (Count() != Other.Count() || FPositionToIndex != Other.FPositionToIndex) return false;
  for (Integer I = 0; I < Count(); ++I)
    if (!FItems[static_cast<std::size_t>(I)]->Equals(*Other.FItems[static_cast<std::size_t>(I)])) return false;
  return true;
}

void TVastTreeColumns::EndUpdate() {
  // Extra EndUpdate calls at zero are ignored. Only the outermost call rebuilds the map from the
  // positions set during the batch and then issues a single Update.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  ResizePositionMap();
  RebuildPositionMap();
  Update(nullptr);
}

void TVastTreeColumns::Update(TVastTreeColumn* Item) {
  ResizePositionMap();
  // During tree loading the layout is only marked as pending. LayoutColumns refuses to run while
  // FNeedPositionsFix is set, until RebuildPositionMap clears it.
  if (FHeader->TreeLoading())
    FNeedPositionsFix = true;
  else
    LayoutColumns(false);
  // Once columns exist, a main column below zero becomes column 0.
  if (Count() > 0 && FHeader->FMainColumn < 0) FHeader->FMainColumn = 0;
  if (FHeader->IsLoading()) return;
  if (FHeader->FOptions.Contains(hoAutoResize)) FitAutoSizeColumn(false);
  // A single column only needs its part of the header repainted. A null column means the
  // collection changed, so scroll bars, the whole header and the tree are refreshed.
  if (Item) {
    FHeader->Invalidate(Item);
  } else if (FHeader->HasWindow()) {
    FHeader->UpdateHorizontalScrollBar(false);
    FHeader->Invalidate(nullptr);
    FHeader->InvalidateTree();
  }
}

void TVastTreeColumns::ResizePositionMap() {
  const std::size_t Wanted = FItems.size();
  if (FPositionToIndex.size() == Wanted) return;
  if (FPositionToIndex.size() < Wanted) {
    // Growing appends the new positions in index order.
    for (std::size_t P = FPositionToIndex.size(); P < Wanted; ++P)
      FPositionToIndex.push_back(static_cast<TColumnIndex>(P));
  } else {
    FPositionToIndex.resize(Wanted);
    // Entries that point past the end close up until they all fit.
    bool Changed = true;
    while (Changed) {
      Changed = false;
      for (TColumnIndex& Entry : FPositionToIndex)
        if (Entry >= static_cast<TColumnIndex>(Wanted)) {
          --Entry;
          Changed = true;
        }
    }
  }
}

void TVastTreeColumns::RebuildPositionMap() {
  const std::size_t N = FItems.size();
  std::vector<TColumnIndex> Map(N, NoColumn);
  // A map whose size differs from the item count is invalid even when the positions fit.
  bool Valid = FPositionToIndex.size() == N;
  for (const auto& C : FItems) {
    // A position past the end, or one already taken, marks the set invalid. Positions {1,1,0} fail
    // on the second column, and the map becomes the plain order [0,1,2].
    if (C->FPosition >= N || Map[C->FPosition] != NoColumn) {
      Valid = false;
      break;
    }
    Map[C->FPosition] = C->FIndex;
  }
  // Positions stored while loading that do not form a permutation are
  // dropped for the plain order rather than leaving holes in the map.
  if (!Valid)
    for (std::size_t P = 0; P < N; ++P) Map[P] = static_cast<TColumnIndex>(P);
  FPositionToIndex = std::move(Map);
  FNeedPositionsFix = false;
  LayoutColumns(true);
}

void TVastTreeColumns::LayoutColumns(bool Force) {
  // The layout is skipped while the tree is being destroyed, while positions wait for
  // RebuildPositionMap, and during batches unless forced.
  if (FHeader->FOwner->Destroying() || FNeedPositionsFix || (FUpdateCount > 0 && !Force)) return;
  Integer Sum = 0;
  for (std::size_t P = 0; P < FPositionToIndex.size(); ++P) {
    const TColumnIndex I = FPositionToIndex[P];
    if (I < 0 || I >= Count()) continue;
    TVastTreeColumn& C = *FItems[static_cast<std::size_t>(I)];
    C.FPosition = static_cast<TColumnPosition>(P);
    // FLeft is the sum of the widths of visible columns earlier on screen. Widths 100 (visible),
    // 50 (hidden) and 80 give lefts 0, 100 and 100; a hidden column takes a left but adds no
    // width.
    C.FLeft = Sum;
    if (C.FOptions.Contains(coVisible)) Sum += C.FWidth;
  }
  // The total width may have changed, so the horizontal scroll bar is recomputed after every
  // layout.
  FHeader->UpdateHorizontalScrollBar(false);
}

void TVastTreeColumns::MoveInPositionMap(TColumnIndex Column, TColumnPosition NewPosition) {
  const TColumnPosition Old = Items(Column).FPosition;
  // Only the map and this column's FPosition change here; the other columns' positions are
  // corrected by the next layout.
  if (Old == NewPosition || Old >= FPositionToIndex.size() || NewPosition >= FPositionToIndex.size()) return;
  // The entries between the old and new positions shift by one toward the gap. [A,B,C,D] with A
  // moved to position 2 becomes [B,C,A,D].
  if (NewPosition > Old)
    for (TColumnPosition P = Old; P < NewPosition; ++P) FPositionToIndex[P] = FPositionToIndex[P + 1];
  else
    for (TColumnPosition P = Old; P > NewPosition; --P) FPositionToIndex[P] = FPositionToIndex[P - 1];
  FPositionToIndex[NewPosition] = Column;
  FItems[static_cast<std::size_t>(Column)]->FPosition = NewPosition;
}

void TVastTreeColumns::SetRightToLeftOrder(bool RightToLeft) {
  const Integer N = Count();
  FPositionToIndex.resize(static_cast<std::size_t>(N));
  // Any custom order is replaced: three columns give [2,1,0] right to left and [0,1,2] otherwise.
  for (Integer P = 0; P < N; ++P) FPositionToIndex[static_cast<std::size_t>(P)] = RightToLeft ? N - 1 - P : P;
  LayoutColumns(true);
}

void TVastTreeColumns::FitAutoSizeColumn(bool Force) {
  if (FItems.empty()) return;
  TColumnIndex Index = FHeader->FAutoSizeIndex;
  // An invalid auto-size index falls back to the highest index, not to the column last on screen.
  if (!IsValidColumn(Index)) Index = Count() - 1;
  // Example: client width 500 and other visible columns of 120 and 180 leave 200. The result is
  // then held within the column's own minimum and maximum.
  Integer Available = FHeader->HasWindow() ? FHeader->FClientWidth : FHeader->FTreeWidth;
  for (const auto& C : FItems)
    if (C->FIndex != Index && C->FOptions.Contains(coVisible)) Available -= C->FWidth;
  TVastTreeColumn& Column = *FItems[static_cast<std::size_t>(Index)];
  const Integer NewWidth = std::max(Column.FMinWidth, std::min(Column.FMaxWidth, Available));
  // With Force set, the layout and the resize notice happen even when the width is unchanged.
  if (!Force && NewWidth == Column.FWidth) return;
  Column.FWidth = NewWidth;
  LayoutColumns(false);
  FHeader->FOwner->DoColumnResize(Index);
}

bool TVastTreeColumns::IsVisibleAt(std::size_t Position, bool ConsiderAllowFocus) const {
  // A map entry that names no existing column counts as not visible.
  const TColumnIndex I = FPositionToIndex[Position];
  if (I < 0 || I >= Count()) return false;
  const TVTColumnOptions O = FItems[static_cast<std::size_t>(I)]->FOptions;
  return O.Contains(coVisible) && (!ConsiderAllowFocus || O.Contains(coAllowFocus));
}

TColumnIndex TVastTreeColumns::ColumnFromPosition(TColumnPosition PositionIndex) const {
  return PositionIndex < FPositionToIndex.size() ? FPositionToIndex[PositionIndex] : NoColumn;
}

TColumnIndex TVastTreeColumns::ColumnFromPosition(const TPoint& P, bool Relative) const {
  Integer Left, Right;
  // Points left of or above the origin, or lower than FTreeHeight, name no column.
  if (P.X < 0 || P.Y < 0 || P.Y > FHeader->FTreeHeight) return InvalidColumn;
  return ColumnAndBoundsAt(P, Left, Right, Relative);
}

TColumnIndex TVastTreeColumns::ColumnAndBoundsAt(const TPoint& P, Integer& ColumnLeft, Integer& ColumnRight,
                                                 bool Relative) const {
  // When the point lies past the fixed area, the walk starts shifted left by the scroll offset;
  // otherwise it starts at 0.
  ColumnLeft = (Relative && P.X >= GetVisibleFixedWidth()) ? -FHeader->EffectiveOffsetX() : 0;
  // Right to left, columns narrower than the client area sit at its right.
  if (FHeader->FOwner->UseRightToLeftAlignment()) ColumnLeft += FHeader->FOwner->RightToLeftOffset(true);
  // Walks the visible columns in screen order, adding up widths. With widths 100 and 80 and no
  // offset, X = 150 finds the second column, with bounds 100..180.
  for (std::size_t Pos = 0; Pos < FPositionToIndex.size(); ++Pos) {
    if (!IsVisibleAt(Pos, false)) continue;
    const TColumnIndex I = FPositionToIndex[Pos];
    ColumnRight = ColumnLeft + FItems[static_cast<std::size_t>(I)]->FWidth;
    // Tested only for the first position and only if that column is visible. A point left of the
    // first column's start gives no column.
    if (Pos == 0 && P.X < ColumnLeft) return InvalidColumn;
    if (P.X < ColumnRight) return I;
    ColumnLeft = ColumnRight;
  }
  return InvalidColumn;
}

void TVastTreeColumns::GetColumnBounds(TColumnIndex Column, Integer& ALeft, Integer& ARight) const {
  // A negative column stands for the whole client width.
  if (Column < 0) {
    ALeft = 0;
    ARight = FHeader->FClientWidth;
    return;
  }
  const TVastTreeColumn& C = Items(Column);
  ALeft = C.Left();
  if (FHeader->FOwner->UseRightToLeftAlignment()) ALeft += FHeader->FOwner->RightToLeftOffset(true);
  ARight = ALeft + C.FWidth;
}

TColumnIndex TVastTreeColumns::GetFirstVisibleColumn(bool ConsiderAllowFocus) const {
  // During batches or tree loading the map may not match the positions yet, so no column is
  // answered.
  if (FUpdateCount > 0 || FHeader->TreeLoading()) return InvalidColumn;
  for (std::size_t P = 0; P < FPositionToIndex.size(); ++P)
    if (IsVisibleAt(P, ConsiderAllowFocus)) return FPositionToIndex[P];
  return InvalidColumn;
}

TColumnIndex TVastTreeColumns::GetLastVisibleColumn(bool ConsiderAllowFocus) const {
  if (FUpdateCount > 0 || FHeader->TreeLoading()) return InvalidColumn;
  for (std::size_t P = FPositionToIndex.size(); P-- > 0;)
    if (IsVisibleAt(P, ConsiderAllowFocus)) return FPositionToIndex[P];
  return InvalidColumn;
}

TColumnIndex TVastTreeColumns::GetFirstColumn() const {
  return FPositionToIndex.empty() ? InvalidColumn : FPositionToIndex[0];
}

TColumnIndex TVastTreeColumns::GetNextColumn(TColumnIndex Column) const {
  if (!IsValidColumn(Column)) return InvalidColumn;
  // Next and previous follow screen positions, not indexes.
  const TColumnPosition P = FItems[static_cast<std::size_t>(Column)]->FPosition;
  if (P + 1 >= FPositionToIndex.size()) return InvalidColumn;
  return FPositionToIndex[P + 1];
}

TColumnIndex TVastTreeColumns::GetPreviousColumn(TColumnIndex Column) const {
  if (!IsValidColumn(Column)) return InvalidColumn;
  const TColumnPosition P = FItems[static_cast<std::size_t>(Column)]->FPosition;
  if (P == 0 || P >= FPositionToIndex.size()) return InvalidColumn;
  return FPositionToIndex[P - 1];
}

TColumnIndex TVastTreeColumns::GetNextVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const {
  // Hidden columns, and with ConsiderAllowFocus columns without coAllowFocus, are stepped over
  // until the screen's end.
  for (;;) {
    Column = GetNextColumn(Column);
    if (Column == InvalidColumn) return InvalidColumn;
    const TVTColumnOptions O = FItems[static_cast<std::size_t>(Column)]->FOptions;
    if (O.Contains(coVisible) && (!ConsiderAllowFocus || O.Contains(coAllowFocus))) return Column;
  }
}

TColumnIndex TVastTreeColumns::GetPreviousVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const {
  for (;;) {
    Column = GetPreviousColumn(Column);
    if (Column == InvalidColumn) return InvalidColumn;
    const TVTColumnOptions O = FItems[static_cast<std::size_t>(Column)]->FOptions;
    if (O.Contains(coVisible) && (!ConsiderAllowFocus || O.Contains(coAllowFocus))) return Column;
  }
}

Integer TVastTreeColumns::GetScrollWidth() const {
  // The sum is kept in 64 bits. Visible non-fixed widths 100 and 151 average 125.5, which
  // nearbyint rounds to 126 in the default rounding mode. With no such column the tree's indent is
  // used.
  Int64 Sum = 0;
  Integer N = 0;
  for (const auto& C : FItems)
    if (C->FOptions.Contains(coVisible) && !C->FOptions.Contains(coFixed)) {
      Sum += C->FWidth;
      ++N;
    }
  if (N == 0) return static_cast<Integer>(FHeader->FOwner->Indent());
  return static_cast<Integer>(std::nearbyint(static_cast<double>(Sum) / N));
}

TColumnsArray TVastTreeColumns::GetVisibleColumns() const {
  TColumnsArray Result;
  for (std::size_t P = 0; P < FPositionToIndex.size(); ++P)
    if (IsVisibleAt(P, false)) Result.push_back(FItems[static_cast<std::size_t>(FPositionToIndex[P])].get());
  return Result;
}

Integer TVastTreeColumns::GetVisibleFixedWidth() const {
  Integer Sum = 0;
  for (const auto& C : FItems)
    if (C->FOptions.ContainsAll(TVTColumnOptions{coVisible, coFixed})) Sum += C->FWidth;
  return Sum;
}

Integer TVastTreeColumns::TotalWidth() const {
  // Takes the right edge of the last visible column on screen from its FLeft, so the answer is
  // only as current as the last LayoutColumns.
  for (std::size_t P = FPositionToIndex.size(); P-- > 0;)
    if (IsVisibleAt(P, false)) {
      const TVastTreeColumn& C = *FItems[static_cast<std::size_t>(FPositionToIndex[P])];
      return C.FLeft + C.FWidth;
    }
  return 0;
}

bool TVastTreeColumns::CanResizeColumnAt(const TPoint& P, TColumnIndex Column) {
  // The handler may turn the answer either way, including allowing a column that is hidden or not
  // resizable.
  bool Allowed = IsValidColumn(Column) && Items(Column).Options().Contains(coResizable) &&
                 Items(Column).Options().Contains(coVisible);
  DoCanSplitterResizeColumn(P, Column, Allowed);
  return Allowed;
}

void TVastTreeColumns::DoCanSplitterResizeColumn(const TPoint& P, TColumnIndex Column, bool& Allowed) {
  if (FHeader->OnCanSplitterResizeColumn) FHeader->OnCanSplitterResizeColumn(FHeader, P, Column, Allowed);
}

void TVastTreeColumns::AnimatedResize(TColumnIndex Column, Integer NewWidth) {
  if (!IsValidColumn(Column)) return;
  TVastTreeColumn& C = *FItems[static_cast<std::size_t>(Column)];
  // The target is clamped to the column's limits and applied in one SetWidth call.
  NewWidth = std::clamp(NewWidth, C.FMinWidth, C.FMaxWidth);
  if (NewWidth == C.FWidth) return;
  C.SetWidth(NewWidth);
}

void TVastTreeColumns::SaveToStream(TStream& Stream) const {
  HeaderWriteInt32(Stream, Count());
  for (const auto& C : FItems) C->SaveToStream(Stream);
  // The map is written only when there are columns; the reader expects it under the same
  // condition.
  if (Count() > 0)
    for (TColumnIndex I : FPositionToIndex) HeaderWriteInt32(Stream, I);
}

void TVastTreeColumns::LoadFromStream(TStream& Stream, Integer Version) {
  Clear();
  const Integer NewCount = ReadInt32(Stream);
  // Every column needs a record and a position entry: a count the remaining
  // bytes cannot hold is corrupt, and is refused before anything is built.
  if (NewCount < 0 || static_cast<Int64>(NewCount) * (MinColumnRecordSize + 4) > Remaining(Stream)) Corrupt();
  if (NewCount > 0) {
    // The guard keeps each column's setters from laying out or notifying until all records are
    // read.
    const TUpdateGuard<TVastTreeColumns> Update(*this);
    for (Integer I = 0; I < NewCount; ++I) Add()->LoadFromStream(Stream, Version);
    std::vector<TColumnIndex> Map(static_cast<std::size_t>(NewCount));
    std::vector<bool> Seen(static_cast<std::size_t>(NewCount), false);
    for (TColumnIndex& Entry : Map) {
      Entry = ReadInt32(Stream);
      // The entries must form a permutation: [0,2,2] is rejected at its third entry, and 3 is
      // rejected when there are three columns.
      if (Entry < 0 || Entry >= NewCount || Seen[static_cast<std::size_t>(Entry)]) Corrupt();
      Seen[static_cast<std::size_t>(Entry)] = true;
    }
    // The stream's order replaces the plain order that Add built.
    FPositionToIndex = std::move(Map);
    LayoutColumns(true);
  }
  if (Version > 4) {
    // A default width only follows the map above version 4, written by TVTHeader::SaveToStream
    // right after the columns.
    const Integer Width = ReadInt32(Stream);
    if (Width < 0) Corrupt();
    FDefaultWidth = Width;
  }
}

// ---------------------------------------------------------------- constraints

void TVTFixedAreaConstraints::SetMaxHeightPercent(Byte Value) {
  // Percentages are capped at 100 and a maximum of 0 means no cap. Lowering the maximum below the
  // minimum pulls the minimum down. Raising the minimum above a non-zero maximum pushes that
  // maximum up, so max 30 followed by min 50 leaves both at 50.
  Value = std::min<Byte>(Value, 100);
  if (!Store(FMaxHeightPercent, Value)) return;
  if (Value < FMinHeightPercent) FMinHeightPercent = Value;
  Changed();
}

void TVTFixedAreaConstraints::SetMaxWidthPercent(Byte Value) {
  Value = std::min<Byte>(Value, 100);
  if (!Store(FMaxWidthPercent, Value)) return;
  if (Value < FMinWidthPercent) FMinWidthPercent = Value;
  Changed();
}

void TVTFixedAreaConstraints::SetMinHeightPercent(Byte Value) {
  Value = std::min<Byte>(Value, 100);
  if (!Store(FMinHeightPercent, Value)) return;
  if (FMaxHeightPercent > 0 && Value > FMaxHeightPercent) FMaxHeightPercent = Value;
  Changed();
}

void TVTFixedAreaConstraints::SetMinWidthPercent(Byte Value) {
  Value = std::min<Byte>(Value, 100);
  if (!Store(FMinWidthPercent, Value)) return;
  if (FMaxWidthPercent > 0 && Value > FMaxWidthPercent) FMaxWidthPercent = Value;
  Changed();
}

void TVTFixedAreaConstraints::Assign(const TVTFixedAreaConstraints& Source) {
  // The raw values are copied without the setters' adjustments, and one Changed follows.
  FMaxHeightPercent = Source.FMaxHeightPercent;
  FMaxWidthPercent = Source.FMaxWidthPercent;
  FMinHeightPercent = Source.FMinHeightPercent;
  FMinWidthPercent = Source.FMinWidthPercent;
  Changed();
}

// ---------------------------------------------------------------- header

TVTHeader::TVTHeader(TBaseVastTree* AOwner) : FOwner(AOwner), FColumns(MakeColumns<TVastTreeColumns>(this)) {
  // Any change to the fixed-area percentages reaches ConstraintsChanged.
  FFixedAreaConstraints.OnChange = [this] { ConstraintsChanged(); };
}

TVastTreeColumnsClass TVTHeader::ColumnCollectionClass() const { return &MakeColumns<TVastTreeColumns>; }

void TVTHeader::ApplyColumnCollectionClass() {
  const TVastTreeColumnsClass Class = ColumnCollectionClass();
  // The collection is only replaced when the class differs. Existing columns are copied into the
  // new one before the old one is freed.
  if (Class == FColumnsClass) return;
  std::unique_ptr<TVastTreeColumns> Columns = Class(this);
  if (FColumns->Count() > 0) Columns->Assign(*FColumns);
  FColumns = std::move(Columns);
  FColumnsClass = Class;
}

TVTHeader::~TVTHeader() {
  // The handler is detached before the columns go, so no constraint change can reach a
  // half-destroyed header.
  FFixedAreaConstraints.OnChange = nullptr;
  FColumns.reset();
}

bool TVTHeader::TreeLoading() const { return FOwner->Loading(); }
// TreeLoading covers only the tree; IsLoading also covers this header's own stream read
// (hsLoading).
bool TVTHeader::IsLoading() const { return FOwner->Loading() || FStates.Contains(hsLoading); }
bool TVTHeader::HasWindow() const { return FOwner->Host().HasWindow(); }
// Columns scroll opposite to the tree's horizontal offset.
Integer TVTHeader::EffectiveOffsetX() const { return FOwner->EffectiveOffsetX(); }

void TVTHeader::InvalidateTree() {
  if (!FOwner->Destroying()) FOwner->Invalidate();
}

void TVTHeader::UpdateHorizontalScrollBar(bool DoRepaint) {
  if (!FOwner->Destroying()) FOwner->UpdateScrollBars(DoRepaint);
}

void TVTHeader::Invalidate(TVastTreeColumn* Column, bool ExpandToBorder, bool UpdateNowFlag) {
  // Repaints are asked for only when the header is shown, a window exists and the tree is not
  // being destroyed.
  if (!FOptions.Contains(hoVisible) || !HasWindow() || FOwner->Destroying()) return;
  FOwner->InvalidateHeader(Column, ExpandToBorder, UpdateNowFlag);
}

void TVTHeader::RefreshHeaderFrame() {
  if (HasWindow() && !FOwner->Destroying()) FOwner->HeaderFrameChanged();
}

void TVTHeader::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  TCustomImageList* Old = FImages;
  FImages = Value;
  // The tree gets both the old list and the new one.
  FOwner->HeaderImagesChanged(Old, Value);
  if (!IsLoading()) Invalidate(nullptr);
}

namespace {
Integer ScaleValue(Integer Value, Integer M, Integer D) {
  // The product is formed in 64 bits and rounded half away from zero: 15 * 3 / 2 gives 23 and -15
  // * 3 / 2 gives -23.
  const long long Product = static_cast<long long>(Value) * M;
  return static_cast<Integer>(Product >= 0 ? (Product + D / 2) / D : (Product - D / 2) / D);
}
}  // namespace

void TVTHeader::ScaleHeader(Integer M, Integer D) {
  // A zero divisor or a factor of one changes nothing.
  if (D == 0 || M == D) return;
  SetHeight(ScaleValue(FHeight, M, D));
  // Only a font of the header's own is scaled; a parent font comes from the tree. AutoScaleHeight
  // may then raise the scaled height to fit the text.
  if (!FParentFont) {
    TVTHeaderFont Font = FFont;
    Font.Height = ScaleValue(Font.Height, M, D);
    SetFont(Font);
  }
  for (Integer I = 0; I < FColumns->Count(); ++I) {
    TVastTreeColumn& C = FColumns->Items(I);
    C.SetWidth(ScaleValue(C.Width(), M, D));
  }
  AutoScaleHeight();
}

void TVTHeader::AutoFitColumns(bool Animated, TSmartAutoFitType SmartAutoFitType, Integer RangeStartCol,
                               Integer RangeEndCol) {
  const Integer Count = FColumns->Count();
  // The range is in screen positions, not indexes. A negative start becomes 0, and an end below
  // zero or past the last position becomes the last position.
  if (RangeStartCol < 0) RangeStartCol = 0;
  if (RangeEndCol < 0 || RangeEndCol >= Count) RangeEndCol = Count - 1;
  if (RangeStartCol > RangeEndCol) return;
  FOwner->BeginOperation(okAutoFitColumns);
  FDoingAutoFitColumns = true;
  // The operation ends, the tree repaints and the flag drops however the loop leaves, an exception
  // included.
  const TScopeExit End([this] {
    FOwner->EndOperation(okAutoFitColumns);
    FOwner->Invalidate();
    FDoingAutoFitColumns = false;
  });
  if (OnBeforeAutoFitColumns) OnBeforeAutoFitColumns(this, SmartAutoFitType);
  for (Integer Position = RangeStartCol; Position <= RangeEndCol; ++Position) {
    const TColumnIndex Column = FColumns->ColumnFromPosition(static_cast<TColumnPosition>(Position));
    if (Column < 0) continue;
    TVastTreeColumn& C = FColumns->Items(Column);
    if (!C.Options().ContainsAll(TVTColumnOptions{coResizable, coVisible})) continue;
    // The handler is still asked for each column after cancellation, but a cancelled operation
    // resizes no further columns.
    if (!DoBeforeAutoFitColumn(Column, SmartAutoFitType) || FOwner->OperationCanceled()) continue;
    // Smart measuring applies to every column with smaAllColumns, or to columns carrying
    // coSmartResize with smaUseColumnOption.
    const bool UseSmart = SmartAutoFitType == smaAllColumns ||
                          (SmartAutoFitType == smaUseColumnOption && C.Options().Contains(coSmartResize));
    const Integer Width = FOwner->GetMaxColumnWidth(Column, UseSmart);
    if (Animated)
      FColumns->AnimatedResize(Column, Width);
    else
      C.SetWidth(Width);
    DoAfterAutoFitColumn(Column);
  }
  if (OnAfterAutoFitColumns) OnAfterAutoFitColumns(this);
}

bool TVTHeader::ColumnIsVisible(TColumnIndex Column) const {
  return FColumns->IsValidColumn(Column) && FColumns->Items(Column).Options().Contains(coVisible);
}

bool TVTHeader::AllowFocus(TColumnIndex Column) const {
  // With no columns, only NoColumn counts as focusable.
  if (FColumns->Count() == 0) return Column == NoColumn;
  return FColumns->IsValidColumn(Column) && FColumns->Items(Column).Options().Contains(coAllowFocus);
}

bool TVTHeader::ColumnIsFixed(TColumnIndex Column) const {
  return FColumns->IsValidColumn(Column) && FColumns->Items(Column).Options().Contains(coFixed);
}

TColumnIndex TVTHeader::FirstVisibleFocusableColumn() const {
  const TColumnIndex Result = FColumns->GetFirstVisibleColumn(true);
  return Result >= 0 ? Result : NoColumn;
}

void TVTHeader::SetTreeBounds(Integer Width, Integer Height, Integer ClientWidth, Integer ClientHeight) {
  FTreeWidth = Width;
  FTreeHeight = Height;
  // Negative client sizes are stored as 0, so the percentage calculations never work from a
  // negative base.
  FClientWidth = std::max(ClientWidth, 0);
  FClientHeight = std::max(ClientHeight, 0);
}

// ---------------------------------------------------------------- sorting

bool TVTHeader::AutoSortAllowed() const {
  // Sorting on a change needs toAutoSort or hoHeaderClickAutoSort, and no running tree update.
  return (FOwner->TreeOptions().AutoOptions().Contains(toAutoSort) || FOptions.Contains(hoHeaderClickAutoSort)) &&
         FOwner->UpdateCount() == 0;
}

void TVTHeader::SetSortColumn(TColumnIndex Value) {
  // While the tree loads, the value is stored raw; the Finish block of LoadFromStream clamps it
  // afterwards.
  if (TreeLoading())
    FSortColumn = Value;
  else
    ApplySortColumn(Value, FSortDirection);
}

void TVTHeader::ApplySortColumn(TColumnIndex Value, TSortDirection Direction) {
  // A column past the end becomes the last one, so with three columns a 7 becomes 2. The direction
  // is taken only when the column actually changes.
  Value = std::clamp<TColumnIndex>(Value, NoColumn, FColumns->Count() - 1);
  if (Value == FSortColumn) return;
  // The old and new sort columns are repainted so that the sort mark moves.
  if (FSortColumn >= 0) Invalidate(&FColumns->Items(FSortColumn));
  FSortColumn = Value;
  FSortDirection = Direction;
  if (FSortColumn >= 0) Invalidate(&FColumns->Items(FSortColumn));
  if (AutoSortAllowed()) FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TVTHeader::SetSortDirection(TSortDirection Value) {
  // A new direction repaints the whole header and resorts by the current column.
  if (!Store(FSortDirection, Value)) return;
  Invalidate(nullptr);
  if (AutoSortAllowed()) FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TVTHeader::SetMainColumn(TColumnIndex Value) {
  if (TreeLoading()) {
    FMainColumn = Value;
    return;
  }
  // With no columns the main column is NoColumn; otherwise it is clamped into 0..Count-1.
  Value = FColumns->Count() == 0 ? NoColumn : std::clamp<TColumnIndex>(Value, 0, FColumns->Count() - 1);
  if (!Store(FMainColumn, Value)) return;
  FOwner->MainColumnChanged();
  // Without toExtendedFocus, focus follows the main column.
  if (!FOwner->TreeOptions().SelectionOptions().Contains(toExtendedFocus)) FOwner->FFocusedColumn = FMainColumn;
  InvalidateTree();
}

void TVTHeader::ClampMainColumn() {
  FMainColumn = FColumns->Count() == 0 ? NoColumn : std::clamp<TColumnIndex>(FMainColumn, 0, FColumns->Count() - 1);
}

void TVTHeader::AdjustIndexesAfterRemoval(TColumnIndex Removed) {
  // An index that named the removed column is cleared and higher ones move down. With column 1
  // removed, a sort column of 3 becomes 2 and a hover index of 1 becomes NoColumn.
  auto Adjust = [Removed](TColumnIndex& Index) {
    if (Index == Removed)
      Index = NoColumn;
    else if (Index > Removed)
      --Index;
  };
  Adjust(FColumns->FHoverIndex);
  Adjust(FColumns->FDownIndex);
  Adjust(FColumns->FTrackIndex);
  Adjust(FColumns->FClickIndex);
  Adjust(FAutoSizeIndex);
  Adjust(FSortColumn);
  // The main column keeps naming the same column, or the first one.
  if (FMainColumn == Removed)
    FMainColumn = 0;
  else if (FMainColumn > Removed)
    --FMainColumn;
}

// ---------------------------------------------------------------- settings

void TVTHeader::SetHeight(Integer Value) {
  // Without a window the height is stored raw and hsNeedScaling is marked. ReapplyConstraints
  // calls SetHeight again once a window exists.
  if (!HasWindow()) {
    FHeight = Value;
    FStates.Include(hsNeedScaling);
    return;
  }
  // The percentages apply to header plus client. With client 380 and header 20 the total is 400,
  // so a MaxHeightPercent of 10 caps the height at 40 and a MinHeightPercent of 5 keeps it at
  // least 20.
  const Integer Total = FClientHeight + FHeight;
  const Integer MaxH = Total * FFixedAreaConstraints.FMaxHeightPercent / 100;
  const Integer MinH = Total * FFixedAreaConstraints.FMinHeightPercent / 100;
  // As with widths, the percentages widen the own limits before clamping and then win over them.
  const Integer Low = FFixedAreaConstraints.FMaxHeightPercent > 0 ? std::min(FMinHeight, MaxH) : FMinHeight;
  const Integer High = FFixedAreaConstraints.FMinHeightPercent > 0 ? std::max(FMaxHeight, MinH) : FMaxHeight;
  Value = std::min(High, std::max(Low, Value));
  if (FFixedAreaConstraints.FMinHeightPercent > 0) Value = std::max(Value, MinH);
  if (FFixedAreaConstraints.FMaxHeightPercent > 0) Value = std::min(Value, MaxH);
  if (!Store(FHeight, Value)) return;
  // While loading or scaling, the frame is not refreshed here; ReapplyConstraints refreshes it
  // itself after this call.
  if (!TreeLoading() && !FStates.Contains(hsScaling)) RefreshHeaderFrame();
  InvalidateTree();
}

void TVTHeader::SetMinHeight(Integer Value) {
  // The minimum is kept within 0..FMaxHeight, and the current height is re-clamped.
  Value = std::min(std::max(Value, 0), FMaxHeight);
  if (Store(FMinHeight, Value)) SetHeight(FHeight);
}

void TVTHeader::SetMaxHeight(Integer Value) {
  Value = std::max(Value, FMinHeight);
  if (Store(FMaxHeight, Value)) SetHeight(FHeight);
}

void TVTHeader::SetDefaultHeight(Integer Value) {
  Value = std::clamp(Value, FMinHeight, FMaxHeight);
  // The current height follows only while it still equals the old default. Default 20 and height
  // 20 set to 24 moves the height to 24, but a height of 30 stays.
  if (FHeight == FDefaultHeight) SetHeight(Value);
  FDefaultHeight = Value;
}

void TVTHeader::SetOptions(TVTHeaderOptions Value) {
  // The symmetric difference: options turned on plus options turned off.
  const TVTHeaderOptions Toggled = (Value - FOptions) + (FOptions - Value);
  const bool AutoResizeOn = Value.Contains(hoAutoResize) && !FOptions.Contains(hoAutoResize);
  FOptions = Value;
  // Toggling hoAutoResize in either direction refits the auto-size column; only turning it on also
  // repaints the tree from this branch.
  if (Toggled.Contains(hoAutoResize) && FColumns->Count() > 0) {
    FColumns->FitAutoSizeColumn(false);
    if (HasWindow()) UpdateHorizontalScrollBar(false);
    if (AutoResizeOn) InvalidateTree();
  }
  if (!IsLoading() && HasWindow()) {
    if (Toggled.Contains(hoVisible)) RefreshHeaderFrame();
    Invalidate(nullptr);
    InvalidateTree();
  }
}

void TVTHeader::SetStyle(TVTHeaderStyle Value) {
  if (!Store(FStyle, Value)) return;
  if (!IsLoading()) Invalidate(nullptr);
}

void TVTHeader::SetBackground(TColor Value) {
  if (Store(FBackgroundColor, Value)) Invalidate(nullptr);
}

void TVTHeader::SetAutoSizeIndex(TColumnIndex Value) {
  if (!Store(FAutoSizeIndex, Value)) return;
  // The new auto-size column is fitted at once when auto-resize is on.
  if (FOptions.Contains(hoAutoResize)) FColumns->FitAutoSizeColumn(false);
}

void TVTHeader::SetFont(const TVTHeaderFont& Value) {
  FFont = Value;
  // Setting a font ends following the tree's font.
  FParentFont = false;
  HeaderFontChanged();
  Invalidate(nullptr);
}

void TVTHeader::HeaderFontChanged() { AutoScaleHeight(); }

void TVTHeader::AutoScaleHeight() {
  // Only with toAutoChangeScale. The height of "Q" plus one and a half times the largest column
  // spacing is wanted: text 15 and spacing 4 give 21.
  if (!FOwner || !FOwner->TreeOptions().AutoOptions().Contains(toAutoChangeScale)) return;
  Integer Spacing = 0;
  for (Integer I = 0; I < FColumns->Count(); ++I) Spacing = std::max(Spacing, FColumns->Items(I).Spacing());
  const Integer TextHeight = FOwner->HeaderTextHeight(u"Q");
  // A stored spacing can be anything: the sum is taken wide and bounded.
  const Int64 Wanted = Int64(TextHeight) + Spacing + Spacing / 2;
  // The height only grows: a 17-pixel header becomes 21, while a 25-pixel header stays.
  SetHeight(
      static_cast<Integer>(std::max<Int64>(FHeight, std::min<Int64>(Wanted, std::numeric_limits<Integer>::max()))));
}

void TVTHeader::SetParentFont(bool Value) {
  if (!Store(FParentFont, Value)) return;
  // Turning parent font on asks the tree to push its font; turning it off keeps the current font
  // as the header's own.
  if (Value && FOwner) FOwner->HeaderFollowsTreeFont();
}

void TVTHeader::ParentFontChanged(const TVTHeaderFont& TreeFont) {
  // The tree's font reaches the header only while it follows it.
  if (!FParentFont) return;
  FFont = TreeFont;
  HeaderFontChanged();
  Invalidate(nullptr);
}

void TVTHeader::Assign(const TVTHeader& Source) {
  if (&Source == this) return;
  SetAutoSizeIndex(Source.FAutoSizeIndex);
  SetBackground(Source.FBackgroundColor);
  // Columns are copied before the main and sort columns, so those are clamped against the new
  // count.
  FColumns->Assign(*Source.FColumns);
  FFont = Source.FFont;
  FFixedAreaConstraints.Assign(Source.FFixedAreaConstraints);
  SetHeight(Source.FHeight);
  SetImages(Source.FImages);
  SetMainColumn(Source.FMainColumn);
  SetOptions(Source.FOptions);
  // The flag is copied raw after the font, so nothing re-pulls the tree's font here.
  FParentFont = Source.FParentFont;
  SetSortColumn(Source.FSortColumn);
  SetSortDirection(Source.FSortDirection);
  SetStyle(Source.FStyle);
  // Height and widths are pulled into the copied percentages once everything is in place.
  ReapplyConstraints();
}

// ---------------------------------------------------------------- width distribution

void TVTHeader::ConstraintsChanged() {
  // Without a window, hsNeedScaling is marked and SetHeight or a later reapplication handles it.
  if (HasWindow())
    ReapplyConstraints();
  else
    FStates.Include(hsNeedScaling);
}

void TVTHeader::ReapplyConstraints() {
  // Skipped while anything loads, while the tree is destroyed and without a window.
  if (TreeLoading() || FOwner->Destroying() || FStates.Contains(hsLoading) || !HasWindow()) return;
  // hsScaling makes SetWidth skip clamping and lets ResizeColumns lower minimums; hsNeedScaling is
  // cleared together with it on leaving.
  FStates.Include(hsScaling);
  const TScopeExit Leave([this] { FStates -= THeaderStates{hsScaling, hsNeedScaling}; });
  SetHeight(FHeight);
  RefreshHeaderFrame();
  const TVTFixedAreaConstraints& C = FFixedAreaConstraints;
  if (C.FMinHeightPercent > 0 || C.FMaxHeightPercent > 0) {
    // Visible fixed columns below their own minimum are raised directly, without notices.
    for (const auto& Column : FColumns->FItems)
      if (Column->FOptions.ContainsAll(TVTColumnOptions{coVisible, coFixed}) && Column->FWidth < Column->FMinWidth)
        Column->FWidth = Column->FMinWidth;
    const Integer Fixed = FColumns->GetVisibleFixedWidth();
    const Integer MinW = FClientWidth * C.FMinWidthPercent / 100;
    const Integer MaxW = FClientWidth * C.FMaxWidthPercent / 100;
    const Integer Last = FColumns->Count() - 1;
    // Example: client 600 with MaxWidthPercent 25 allows 150. A fixed total of 200 calls
    // ResizeColumns(-50) over the visible fixed columns; a total below the minimum percentage
    // grows them instead.
    if (C.FMaxWidthPercent > 0 && Fixed > MaxW)
      ResizeColumns(MaxW - Fixed, 0, Last, TVTColumnOptions{coVisible, coFixed});
    else if (C.FMinWidthPercent > 0 && Fixed < MinW)
      ResizeColumns(MinW - Fixed, 0, Last, TVTColumnOptions{coVisible, coFixed});
    FColumns->LayoutColumns(false);
  }
}

Integer TVTHeader::ResizeColumns(Integer ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol,
                                 TVTColumnOptions Options) {
  // Spreads ChangeBy over the columns in the index range whose options contain all of Options, and
  // answers the change actually made. Widths are worked out in local copies and only applied at
  // the end.
  if (ChangeBy == 0) return 0;
  RangeStartCol = std::max<TColumnIndex>(RangeStartCol, 0);
  RangeEndCol = std::min<TColumnIndex>(RangeEndCol, FColumns->Count() - 1);
  if (RangeStartCol > RangeEndCol) return 0;
  const bool Grow = ChangeBy > 0;
  const Integer Step = Grow ? 1 : -1;
  const Integer N = RangeEndCol - RangeStartCol + 1;
  const Integer Start = Grow ? 0 : N - 1;
  // Kept in 64 bits, so the absolute value of the most negative Integer still fits.
  Int64 Remaining = std::abs(static_cast<Int64>(ChangeBy));
  auto Column = [&](Integer I) -> TVastTreeColumn& {
    return *FColumns->FItems[static_cast<std::size_t>(RangeStartCol + I)];
  };
  std::vector<Integer> Widths(static_cast<std::size_t>(N)), Limits(static_cast<std::size_t>(N));
  std::vector<bool> Matches(static_cast<std::size_t>(N));
  for (Integer I = 0; I < N; ++I) {
    TVastTreeColumn& C = Column(I);
    Widths[I] = C.FWidth;
    // Growing works against each column's maximum, shrinking against its minimum.
    Limits[I] = Grow ? C.FMaxWidth : C.FMinWidth;
    Matches[I] = C.FOptions.ContainsAll(Options);
  }
  auto Room = [&](Integer I) -> Int64 {
    // Columns that do not match the options have no room and are never touched.
    if (!Matches[I]) return 0;
    return Grow ? std::max<Int64>(0, Int64(Limits[I]) - Widths[I]) : std::max<Int64>(0, Int64(Widths[I]) - Limits[I]);
  };
  // Takes up to Amount pixels for column I, cut at its limit; answers what it took.
  auto Take = [&](Integer I, Int64 Amount) -> Int64 {
    const Int64 Taken = std::min(Amount, Room(I));
    Widths[I] += static_cast<Integer>(Step * Taken);
    return Taken;
  };

  while (Remaining > 0) {
    Integer Eligible = 0;
    Int64 TotalRoom = 0;
    auto Count = [&] {
      Eligible = 0;
      TotalRoom = 0;
      for (Integer I = 0; I < N; ++I)
        if (Room(I) > 0) {
          ++Eligible;
          TotalRoom += Room(I);
        }
    };
    Count();
    // While scaling, shrinking columns may give up part of their minimum.
    while (!Grow && FStates.Contains(hsScaling) && Remaining > TotalRoom) {
      Integer Widest = -1;
      for (Integer I = 0; I < N; ++I)
        if (Matches[I] && Limits[I] > 10 && (Widest < 0 || Widths[I] > Widths[Widest])) Widest = I;
      if (Widest < 0) break;
      Limits[Widest] -= Limits[Widest] / 10;
      Count();
    }
    // No room left: the remaining pixels are dropped, and the return value shows what was actually
    // done.
    if (Eligible == 0) break;
    Remaining = std::min(Remaining, TotalRoom);
    // Example: 7 pixels over three columns with room give a share of 2 and a rest of 1.
    const Int64 Share = Remaining / Eligible;
    Int64 Rest = Remaining % Eligible;
    // Take stops at each column's limit, so a column short of room takes less. The outer loop then
    // spreads what is left over the columns that still have room.
    if (Share > 0)
      for (Integer I = 0; I < N; ++I)
        if (Room(I) > 0) Remaining -= Take(I, Share);
    // Odd pixels go to the columns that did not have one last time in this
    // direction; once every column had one, the flags turn over.
    Integer Passes = 0;
    while (Rest > 0 && Remaining > 0) {
      bool TookAny = false;
      // Growing scans from the first index and shrinking from the last. With all flags clear, +7
      // gives 3, 2 and 2; the next +7 gives 2, 3 and 2.
      for (Integer I = Start; I >= 0 && I < N && Rest > 0; I += Step) {
        TVastTreeColumn& C = Column(I);
        if (Room(I) > 0 && C.FBonusPixel != Grow) {
          const Int64 Taken = Take(I, 1);
          Rest -= Taken;
          Remaining -= Taken;
          C.FBonusPixel = Grow;
          TookAny = TookAny || Taken > 0;
        }
      }
      if (Rest > 0) {
        // Every matching column has had its odd pixel in this direction, so all flags flip and the
        // scan can hand out pixels again.
        for (Integer I = 0; I < N; ++I)
          if (Matches[I]) Column(I).FBonusPixel = !Column(I).FBonusPixel;
      }
      // Two passes without a taker mean nobody has room left.
      Passes = TookAny ? 0 : Passes + 1;
      if (Passes >= 2) break;
    }
    // Once no share remains and two passes found no taker, nothing more can be distributed.
    if (Share == 0 && Passes >= 2) break;
  }

  Integer Result = 0;
  // hsResizing keeps SetWidth from clearing the bonus flags set above.
  FStates.Include(hsResizing);
  const TScopeExit Leave([this] { FStates.Exclude(hsResizing); });
  for (Integer I = 0; I < N; ++I) {
    if (!Matches[I]) continue;
    TVastTreeColumn& C = Column(I);
    const Integer Old = C.FWidth;
    C.SetWidth(Widths[I]);
    // Measured after SetWidth, so any clamping it applies is reflected in the result.
    Result += C.FWidth - Old;
  }
  return Result;
}

void TVTHeader::RestoreColumns() {
  // Every resizable visible column, from the last screen position to the first, returns to its
  // last width.
  for (std::size_t P = FColumns->FPositionToIndex.size(); P-- > 0;) {
    const TColumnIndex I = FColumns->FPositionToIndex[P];
    if (!FColumns->IsValidColumn(I)) continue;
    TVastTreeColumn& C = FColumns->Items(I);
    if (C.FOptions.ContainsAll(TVTColumnOptions{coResizable, coVisible})) C.RestoreLastWidth();
  }
}

void TVTHeader::DistributeSpringWidth() {
  const Integer HeaderWidth = FClientWidth;
  // The change in client width since the last call is spread evenly over the visible spring
  // columns, with fractions carried in FSpringRest.
  float Delta = static_cast<float>(HeaderWidth - FLastWidth);
  // The first call, with FLastWidth still 0, only records the width.
  if (FOptions.Contains(hoAutoSpring) && FLastWidth != 0 && Delta != 0) {
    const Integer Sign = Delta < 0 ? -1 : 1;
    Delta = std::fabs(Delta);
    Integer Springs = 0;
    for (const auto& C : FColumns->FItems)
      if (C->FOptions.ContainsAll(TVTColumnOptions{coAutoSpring, coVisible})) ++Springs;
    if (Springs > 0) {
      const float Share = Delta / static_cast<float>(Springs);
      for (std::size_t I = 0; I < FColumns->FItems.size(); ++I) {
        TVastTreeColumn& C = *FColumns->FItems[I];
        if (!C.FOptions.ContainsAll(TVTColumnOptions{coAutoSpring, coVisible})) continue;
        const float R = C.FSpringRest + Share;
        // Example: +5 pixels over two springs is 2.5 each. A rest of 0 gives +2 and keeps 0.5, so
        // the next 2.5 makes 3.0 and gives +3.
        if (R >= 1) C.SetWidth(C.FWidth + Sign * static_cast<Integer>(std::trunc(R)));
        C.FSpringRest = R - std::trunc(R);
        Delta -= Share;
        if (Delta < 0) break;
      }
    }
  }
  // The width is recorded whether or not springs are on, so turning hoAutoSpring on later does not
  // spread an old difference.
  FLastWidth = HeaderWidth;
}

// ---------------------------------------------------------------- hooks

void TVTHeader::DoAfterAutoFitColumn(TColumnIndex Column) {
  if (OnAfterAutoFitColumn) OnAfterAutoFitColumn(this, Column);
}

void TVTHeader::DoAfterColumnWidthTracking(TColumnIndex Column) {
  if (OnAfterColumnWidthTracking) OnAfterColumnWidthTracking(this, Column);
}

void TVTHeader::DoAfterHeaderHeightTracking() {
  if (OnAfterHeaderHeightTracking) OnAfterHeaderHeightTracking(this);
}

bool TVTHeader::DoBeforeAutoFitColumn(TColumnIndex Column, TSmartAutoFitType SmartAutoFitType) {
  // Like the other hooks returning bool, the answer starts as true and only a handler can veto.
  bool Allowed = true;
  if (OnBeforeAutoFitColumn) OnBeforeAutoFitColumn(this, Column, SmartAutoFitType, Allowed);
  return Allowed;
}

void TVTHeader::DoBeforeColumnWidthTracking(TColumnIndex Column, TShiftState Shift) {
  if (OnBeforeColumnWidthTracking) OnBeforeColumnWidthTracking(this, Column, Shift);
}

void TVTHeader::DoBeforeHeaderHeightTracking(TShiftState Shift) {
  if (OnBeforeHeaderHeightTracking) OnBeforeHeaderHeightTracking(this, Shift);
}

void TVTHeader::DoCanSplitterResizeHeader(TPoint P, bool& Allowed) {
  if (OnCanSplitterResizeHeader) OnCanSplitterResizeHeader(this, P, Allowed);
}

bool TVTHeader::DoColumnWidthDblClickResize(TColumnIndex Column, TPoint P, TShiftState Shift) {
  bool Allowed = true;
  if (OnColumnWidthDblClickResize) OnColumnWidthDblClickResize(this, Column, Shift, P, Allowed);
  return Allowed;
}

bool TVTHeader::DoColumnWidthTracking(TColumnIndex Column, TShiftState Shift, TPoint& TrackPoint, TPoint P) {
  bool Allowed = true;
  // The track point is passed by reference, so a handler may move it.
  if (OnColumnWidthTracking) OnColumnWidthTracking(this, Column, Shift, TrackPoint, P, Allowed);
  return Allowed;
}

bool TVTHeader::DoHeaderHeightTracking(TPoint& P, TShiftState Shift) {
  bool Allowed = true;
  if (OnHeaderHeightTracking) OnHeaderHeightTracking(this, P, Shift, Allowed);
  return Allowed;
}

bool TVTHeader::DoHeaderHeightDblClickResize(TPoint& P, TShiftState Shift) {
  bool Allowed = true;
  if (OnHeaderHeightDblClickResize) OnHeaderHeightDblClickResize(this, P, Shift, Allowed);
  return Allowed;
}

// ---------------------------------------------------------------- stream

void TVTHeader::SaveToStream(TStream& Stream) const {
  // The -1 marker tells the reader that a version number follows.
  HeaderWriteInt32(Stream, -1);
  HeaderWriteInt32(Stream, HeaderStreamVersion);
  FColumns->SaveToStream(Stream);
  // Read back by TVastTreeColumns::LoadFromStream only above version 4.
  HeaderWriteInt32(Stream, FColumns->FDefaultWidth);
  HeaderWriteInt32(Stream, FAutoSizeIndex);
  HeaderWriteInt32(Stream, FBackgroundColor);
  HeaderWriteInt32(Stream, FHeight);
  HeaderWriteInt32(Stream, static_cast<Integer>(FOptions.Bits()));
  HeaderWriteInt32(Stream, FStyle);
  HeaderWriteInt32(Stream, FFont.Color);
  HeaderWriteInt32(Stream, FFont.Height);
  // Unlike column texts, the font name is stored as a UTF-8 byte count followed by the bytes.
  const TBytes Name = TEncoding::UTF8()->GetBytes(FFont.Name);
  HeaderWriteInt32(Stream, static_cast<Integer>(Name.size()));
  if (!Name.empty()) Stream.WriteBuffer(Name.data(), static_cast<Int64>(Name.size()));
  HeaderWriteInt32(Stream, FFont.Pitch);
  HeaderWriteInt32(Stream, FFont.Style);
  HeaderWriteInt32(Stream, FMainColumn);
  HeaderWriteInt32(Stream, FSortColumn);
  HeaderWriteInt32(Stream, FSortDirection);
  HeaderWriteInt32(Stream, FParentFont ? 1 : 0);
  HeaderWriteInt32(Stream, FMaxHeight);
  HeaderWriteInt32(Stream, FMinHeight);
  HeaderWriteInt32(Stream, FDefaultHeight);
  HeaderWriteInt32(Stream, FFixedAreaConstraints.FMaxHeightPercent);
  HeaderWriteInt32(Stream, FFixedAreaConstraints.FMaxWidthPercent);
  HeaderWriteInt32(Stream, FFixedAreaConstraints.FMinHeightPercent);
  HeaderWriteInt32(Stream, FFixedAreaConstraints.FMinWidthPercent);
}

void TVTHeader::LoadFromStream(TStream& Stream) {
  FStates.Include(hsLoading);
  const TVTHeaderOptions SavedOptions = FOptions;
  // The options are emptied while the columns load, so auto-resize and visibility effects cannot
  // fire for half-read columns.
  FOptions = TVTHeaderOptions{};
  bool OptionsRestored = false;
  // However the reading ends, the header leaves the loading state with
  // indexes that name existing columns.
  const TScopeExit Finish([&] {
    if (!OptionsRestored) FOptions = SavedOptions;
    FStates.Exclude(hsLoading);
    ClampMainColumn();
    FSortColumn = std::clamp<TColumnIndex>(FSortColumn, NoColumn, FColumns->Count() - 1);
    RefreshHeaderFrame();
    FOwner->DoColumnResize(NoColumn);
  });
  Integer Version = ReadInt32(Stream);
  // A negative first value marks a versioned stream. Anything else begins the oldest layout: the
  // reader steps back four bytes and reads with version -1.
  if (Version <= -1) {
    Version = ReadInt32(Stream);
  } else {
    Stream.Seek(-4, soCurrent);
    Version = -1;
  }
  FColumns->LoadFromStream(Stream, Version);
  SetAutoSizeIndex(ReadInt32(Stream));
  SetBackground(ReadInt32(Stream));
  SetHeight(ReadInt32(Stream));
  const Cardinal OptionBits = static_cast<Cardinal>(ReadInt32(Stream));
  // The pre-load options come back before SetOptions, so the toggle effects compare the stream's
  // options against them.
  FOptions = SavedOptions;
  OptionsRestored = true;
  SetOptions(TVTHeaderOptions::FromBits(OptionBits & AllHeaderOptionBits));
  SetStyle(ReadEnum(Stream, hsPlates));
  TVTHeaderFont NewFont;
  NewFont.Color = ReadInt32(Stream);
  NewFont.Height = ReadInt32(Stream);
  const Integer NameLength = ReadInt32(Stream);
  // The name's byte count must fit in the remaining bytes before the buffer is sized.
  if (NameLength < 0 || NameLength > Remaining(Stream)) Corrupt();
  TBytes Name(static_cast<std::size_t>(NameLength));
  if (NameLength > 0) Stream.ReadBuffer(Name.data(), NameLength);
  NewFont.Name = TEncoding::UTF8()->GetString(Name);
  NewFont.Pitch = ReadInt32(Stream);
  NewFont.Style = ReadInt32(Stream);
  // The stream's own font; a stored ParentFont then replaces it with the
  // tree's, as setting it does.
  const bool KeepParent = FParentFont;
  SetFont(NewFont);
  // Before version 5 the stream holds no ParentFont, so the flag SetFont cleared is put back.
  if (Version <= 4) FParentFont = KeepParent;
  if (Version > 0) {
    SetMainColumn(ReadInt32(Stream));
    SetSortColumn(ReadInt32(Stream));
    SetSortDirection(ReadEnum(Stream, sdDescending));
  }
  if (Version > 4) {
    // Only 0 or 1; a true value makes the tree's font replace the one just read.
    SetParentFont(ReadBool(Stream));
    const Integer NewMax = ReadInt32(Stream);
    const Integer NewMin = ReadInt32(Stream);
    const Integer NewDefault = ReadInt32(Stream);
    // The height limits must satisfy 0 <= min <= max before any is stored.
    if (NewMin < 0 || NewMax < NewMin) Corrupt();
    FMaxHeight = NewMax;
    FMinHeight = NewMin;
    FDefaultHeight = NewDefault;
    Byte Percent[4];
    for (Byte& P : Percent) {
      const Integer Value = ReadInt32(Stream);
      // Each percentage must lie in 0..100. They are stored directly, with no Changed, so loading
      // does not reapply the constraints here.
      if (Value < 0 || Value > 100) Corrupt();
      P = static_cast<Byte>(Value);
    }
    FFixedAreaConstraints.FMaxHeightPercent = Percent[0];
    FFixedAreaConstraints.FMaxWidthPercent = Percent[1];
    FFixedAreaConstraints.FMinHeightPercent = Percent[2];
    FFixedAreaConstraints.FMinWidthPercent = Percent[3];
  }
}
