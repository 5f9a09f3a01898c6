// The painting of the tree's header: the heads with their captions,
// pictures, check boxes and sort arrows, the strip behind them, and
// the font the header keeps.
#include "treeview/VastTreeControl_win.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// Turns a colour, including a system colour, into an RGB value that can be passed as a COLORREF.
TColor HeaderRGBOf(TColor C) { return ColorToRGB(C); }

}  // namespace

// ---------------------------------------------------------------- header paint record

namespace {

// A filled, outlined triangle of size S at P with corners P + S * (a, b).
void DrawArrow(TCanvas* Canvas, TPoint P, Integer S, const Integer (&Corners)[6]) {
  // The brush takes the pen's colour so the triangle is filled in the colour of its outline. The
  // brush and pen width are restored afterwards, but the pen colour is left for the caller to
  // restore.
  const TColor OldBrush = Canvas->Brush()->Color();
  const Integer OldWidth = Canvas->Pen()->Width();
  Canvas->Brush()->SetColor(Canvas->Pen()->Color());
  Canvas->Pen()->SetWidth(1);
  Canvas->Polygon({{P.X + S * Corners[0], P.Y + S * Corners[1]},
                   {P.X + S * Corners[2], P.Y + S * Corners[3]},
                   {P.X + S * Corners[4], P.Y + S * Corners[5]}});
  Canvas->Brush()->SetColor(OldBrush);
  Canvas->Pen()->SetWidth(OldWidth);
}

// The corners are in steps of S from P. With S = 4 and P = (10, 20), ArrowUp gives (10, 24), (14,
// 20), (18, 24): an arrow 8 wide and 4 high with its tip at the top. The left and right arrows are
// one step wide and two steps high.
constexpr Integer ArrowLeft[6] = {1, 0, 0, 1, 1, 2};
constexpr Integer ArrowRight[6] = {0, 0, 1, 1, 0, 2};
constexpr Integer ArrowUp[6] = {0, 1, 1, 0, 2, 1};
constexpr Integer ArrowDown[6] = {0, 0, 1, 1, 2, 0};

}  // namespace

void THeaderPaintInfo::DrawSortArrow(TSortDirection Direction) {
  const TColor Old = TargetCanvas->Pen()->Color();
  TargetCanvas->Pen()->SetColor(static_cast<TColor>(0x808080));
  // The arrow is SortGlyphSize.cy high: half of that per step.
  const Integer S = std::max(1, SortGlyphSize.cy);
  DrawArrow(TargetCanvas, SortGlyphPos, S, Direction == sdAscending ? ArrowUp : ArrowDown);
  TargetCanvas->Pen()->SetColor(Old);
}

void THeaderPaintInfo::DrawDropMark(Integer S) {
  // With Top 2, Bottom 22 and S = 5, Y = (24 - 15) / 2 = 4 and the mark covers rows 4 to 14. The
  // right mark starts at Right - 5 - 2, so with Right = 100 its tip reaches 98.
  const Integer Y = (PaintRectangle.Top + PaintRectangle.Bottom - 3 * S) / 2;
  if (DropMark == dmmLeft)
    DrawArrow(TargetCanvas, TPoint{PaintRectangle.Left, Y}, S, ArrowLeft);
  else
    DrawArrow(TargetCanvas, TPoint{PaintRectangle.Right - S - S / 2, Y}, S, ArrowRight);
}

// ---------------------------------------------------------------- header painting

void AssignHeaderFont(TFont& Font, const TVTHeaderFont& Source) {
  // Copies every field of the stored header font onto a VCL font. HeaderFontOf below reads the
  // same fields back.
  Font.SetName(Source.Name);
  Font.SetHeight(Source.Height);
  Font.SetColor(Source.Color);
  Font.SetStyle(TFontStyles::FromBits(static_cast<Byte>(Source.Style)));
  Font.SetPitch(static_cast<TFontPitch>(Source.Pitch));
}

TVTHeaderFont HeaderFontOf(TFont& Font) {
  TVTHeaderFont Result;
  Result.Color = Font.Color();
  Result.Height = Font.Height();
  Result.Name = Font.Name();
  Result.Pitch = static_cast<Integer>(Font.Pitch());
  Result.Style = Font.Style().Bits();
  return Result;
}

bool TVastTreeControl::ShowsHeaderGlyph(const TVastTreeColumn& Column) const {
  const TVTHeader& H = TCustomVastStringTree::Header();
  // Glyphs appear only with hoShowImages. A check box counts as a glyph without an image list; an
  // image needs both the header's list and a non-negative index.
  return H.Options().Contains(hoShowImages) && ((H.Images() && Column.ImageIndex() >= 0) || Column.CheckBox());
}

TSize TVastTreeControl::HeaderGlyphSize(const TVastTreeColumn& Column) const {
  if (Column.CheckBox()) {
    // A check box takes the size of the custom check images if there are any, otherwise a square
    // of the check image width.
    if (FCustomCheckImages) return TSize{FCustomCheckImages->Width(), FCustomCheckImages->Height()};
    const Integer Size = CheckImageWidth();
    return TSize{Size, Size};
  }
  const TCustomImageList* Images = TCustomVastStringTree::Header().Images();
  return Images ? TSize{Images->Width(), Images->Height()} : TSize{0, 0};
}

Integer TVastTreeControl::CaptionWidth(TColumnIndex Column) {
  TVTHeader& H = Header();
  // An invalid column has width 0.
  if (!H.Columns().IsValidColumn(Column)) return 0;
  TVastTreeColumn& C = H.Columns()[Column];
  // A 1x1 bitmap gives a canvas to measure on. PaintHeader later grows the same bitmap to the
  // header's size.
  if (!FHeaderBitmap) {
    FHeaderBitmap = std::make_unique<TBitmap>(1, 1);
    FHeaderBitmap->SetPixelFormat(pf32bit);
  }
  TCanvas* Canvas = FHeaderBitmap->Canvas();
  if (H.Options().Contains(hoOwnerDraw) && OnAdvancedHeaderDraw && OnHeaderDrawQueryElements) {
    // The owner hears the question; its answer does not change the width.
    THeaderPaintInfo Info;
    Info.TargetCanvas = Canvas;
    Info.Column = &C;
    THeaderPaintElements Elements;
    DoHeaderDrawQueryElements(Info, Elements);
  }
  const bool Glyph = ShowsHeaderGlyph(C);
  const bool Sort = H.SortColumn() >= 0 && H.SortColumn() == Column && H.Options().Contains(hoShowSortGlyphs);
  // A head with no text, no glyph and no sort arrow has width 0.
  if (C.Text().empty() && !Glyph && !Sort) return 0;
  TFont HeaderFont;
  AssignHeaderFont(HeaderFont, H.Font());
  Canvas->SetFont(&HeaderFont);
  // For example, text 50 wide with a left glyph 16 wide and spacing 3 gives 52 + 3 + 16 = 71. If
  // the column is also sorted and ScaledPixels(16) is 16, another 3 + 16 + 2 brings it to 92.
  Integer Width = C.Text().empty() ? 0 : Canvas->TextWidth(C.Text()) + 2;
  if (Glyph) {
    const Integer GW = HeaderGlyphSize(C).cx;
    // A glyph above or below the text widens the head only when it is wider than the text.
    if (C.Layout() == blGlyphTop || C.Layout() == blGlyphBottom)
      Width = std::max(Width, GW);
    else
      Width += C.Spacing() + GW;
  }
  if (Sort) Width += C.Spacing() + ScaledPixels(16) + 2;
  return Width;
}

namespace {

// A head's caption, glyph and sort glyph as PlaceCaptionAndGlyphs places
// them: the sizes first, then the positions within the head (moved onto
// the head's rectangle at the end).
struct THeadLayout {
  // W and Ht are the head's size. GW and GH are the glyph's size, and SW is the sort arrow's
  // width. Side means the glyph sits beside the text rather than above or below it.
  Integer W = 0, Ht = 0;
  bool HasText = false, Glyph = false, Sort = false, RTL = false;
  TAlignment Alignment = taLeftJustify;
  TVTHeaderColumnLayout Layout = blGlyphLeft;
  bool Side = false, GlyphLeft = false, GlyphRight = false;
  Integer GW = 0, GH = 0, SW = 0;
  Integer Spacing = 0, Margin = 0;
  // The text's size and the spacing it takes (none without a text).
  Integer TW = 0, TH = 0, Sp = 0;
  Integer TextX = 0, TextY = 0;
};

// The text's size; a wrapped caption is as wide as the head.
void MeasureHeadCaption(HDC DC, TVastTreeColumn& Column, const TRect& P, UINT DrawFormat, THeadLayout& Head) {
  // Without text, Sp stays 0, so no text spacing enters the layout.
  if (!Head.HasText) return;
  Head.Sp = Head.Spacing;
  if (Column.Options().Contains(coWrapCaption)) {
    // A wrapped caption is computed only when none is cached yet. Its measured width is taken as
    // the whole head width, and its height comes from measuring the wrapped lines.
    if (Column.CaptionText().empty())
      Column.SetCaptionText(WrapTextToWidth(DC, Column.Text(), P, (DrawFormat & DT_RTLREADING) != 0, DrawFormat));
    TRect Measure{P.Left, P.Top, P.Left, P.Top};
    MeasureTextRect(DC, Column.CaptionText(), Measure, DrawFormat);
    Head.TW = Head.W;
    Head.TH = Measure.Height();
  } else {
    Column.SetCaptionText(Column.Text());
    SIZE Size{};
    GetTextExtentPoint32W(DC, WideCStr(Column.Text()), static_cast<int>(Column.Text().size()), &Size);
    // Two pixels are added to the unwrapped width, as CaptionWidth also does.
    Head.TW = Size.cx + 2;
    Head.TH = Size.cy;
  }
}

// The glyph above or below the text, or both centred.
void PlaceHeadVertically(THeadLayout& Head, THeaderPaintInfo& Info) {
  if (Head.Glyph && Head.Layout == blGlyphTop) {
    // For example, Ht 20, GH 16, TH 13 and Sp 3 give a glyph top of (20 - 16 - 13 - 3) / 2 = -6
    // and a text top of 13. Positions may go negative when the head is too low.
    Info.GlyphPos.Y = (Head.Ht - Head.GH - Head.TH - Head.Sp) / 2;
    Head.TextY = Info.GlyphPos.Y + Head.GH + Head.Sp;
  } else if (Head.Glyph && Head.Layout == blGlyphBottom) {
    Head.TextY = (Head.Ht - Head.GH - Head.TH - Head.Sp) / 2;
    Info.GlyphPos.Y = Head.TextY + Head.TH + Head.Sp;
  } else {
    Info.GlyphPos.Y = (Head.Ht - Head.GH) / 2;
    // A centred text that is taller than the head starts no higher than -5.
    Head.TextY = std::max((Head.Ht - Head.TH) / 2, -5);
  }
}

void PlaceHeadLeftJustified(THeadLayout& Head, THeaderPaintInfo& Info) {
  Integer X = Head.Margin;
  // Right to left, the sort arrow comes first at the left margin and everything else moves right
  // after it.
  if (Head.Sort && Head.RTL) {
    Info.SortGlyphPos.X = X;
    X += Head.SW + Head.Spacing;
  }
  if (Head.Side) {
    if (Head.GlyphLeft) {
      Info.GlyphPos.X = X;
      X += Head.Spacing + Head.GW;
    }
    Head.TextX = X;
    X += Head.TW + Head.Sp;
    if (Head.GlyphRight) {
      Info.GlyphPos.X = X;
      X += Head.Spacing + Head.GW;
    }
  } else {
    Head.TextX = X;
    if (Head.Glyph) {
      // A glyph above or below the text is centred in the head, but never left of where the text
      // starts. The next position is past whichever of the glyph and the text ends later.
      Info.GlyphPos.X = std::max((Head.W - Head.GW) / 2, X);
      X = std::max(Info.GlyphPos.X + Head.GW + Head.Spacing, Head.TextX + Head.TW + Head.Sp);
    } else {
      X = Head.TextX + Head.TW + Head.Sp;
    }
  }
  if (Head.Sort && !Head.RTL) Info.SortGlyphPos.X = X;
}

void PlaceHeadCentered(THeadLayout& Head, THeaderPaintInfo& Info) {
  if (Head.Side) {
    // The glyph, spacing and text are centred as one group. With W 100, GW 16, Sp 3 and TW 40, the
    // group starts at 20: the glyph sits at 20 and the text at 39.
    Integer X = (Head.W - Head.GW - Head.Sp - Head.TW) / 2;
    if (Head.GlyphLeft) {
      Info.GlyphPos.X = X;
      X += Head.GW + Head.Sp;
    }
    Head.TextX = X;
    if (Head.GlyphRight) Info.GlyphPos.X = X + Head.Sp + Head.TW;
  } else {
    Info.GlyphPos.X = (Head.W - Head.GW) / 2;
    // The text is moved left by half the sort arrow's width, making room for the arrow on its
    // right.
    Head.TextX = (Head.W - Head.TW) / 2 - (Head.Sort ? Head.SW / 2 : 0);
  }
  Integer Left = Head.TextX, Right = Head.TextX + Head.TW;
  if (Head.Glyph) {
    Left = std::min(Info.GlyphPos.X, Head.TextX);
    Right = std::max(Info.GlyphPos.X + Head.GW, Head.TextX + Head.TW);
  }
  // The sort arrow goes one spacing beyond the extent of the text and glyph: on the left for
  // right-to-left, on the right otherwise.
  if (Head.Sort) Info.SortGlyphPos.X = Head.RTL ? Left - Head.Spacing - Head.SW : Right + Head.Spacing;
}

void PlaceHeadRightJustified(THeadLayout& Head, THeaderPaintInfo& Info) {
  // The mirror of left justification: positions are handed out from the right margin leftwards.
  Integer X = Head.W - Head.Margin;
  if (Head.Sort && !Head.RTL) {
    X -= Head.SW;
    Info.SortGlyphPos.X = X;
    X -= Head.Spacing;
  }
  if (Head.Side) {
    if (Head.GlyphRight) {
      Info.GlyphPos.X = X - Head.GW;
      X = Info.GlyphPos.X - Head.Spacing;
    }
    Head.TextX = X - Head.TW;
    X = Head.TextX - Head.Sp;
    if (Head.GlyphLeft) {
      Info.GlyphPos.X = X - Head.GW;
      X = Info.GlyphPos.X - Head.Spacing;
    }
  } else {
    Head.TextX = X - Head.TW;
    if (Head.Glyph) {
      Info.GlyphPos.X = (Head.W - Head.GW) / 2;
      // A centred glyph that would run into what is already placed on the right is pushed left of
      // it.
      if (Info.GlyphPos.X + Head.GW + Head.Spacing > X) Info.GlyphPos.X = X - Head.GW - Head.Spacing;
      X = std::min(Head.TextX - Head.Sp, Info.GlyphPos.X - Head.Spacing);
    } else {
      X = Head.TextX - Head.Sp;
    }
  }
  if (Head.Sort && Head.RTL) Info.SortGlyphPos.X = X - Head.SW;
}

// Clamped into the head between the margins and moved onto the head's
// rectangle; MainImage: the glyph lines up with the images of the rows.
void ClampIntoHead(THeadLayout& Head, THeaderPaintInfo& Info, const TRect& P, bool MainImage) {
  Integer MinX = Head.Margin, MaxX = Head.W - Head.Margin;
  if (Head.Sort) {
    if (!Head.RTL) {
      // In a left-to-right head, the sort arrow is pulled back inside the right margin, and
      // everything else must end a spacing before it.
      if (Info.SortGlyphPos.X + Head.SW > MaxX) Info.SortGlyphPos.X = MaxX - Head.SW;
      MaxX = Info.SortGlyphPos.X - Head.Spacing;
    }
    Info.SortGlyphPos.X = std::max(Info.SortGlyphPos.X, MinX);
    // In a right-to-left head, the arrow sits at the left and everything else must start a spacing
    // after it.
    if (Head.RTL) MinX = Info.SortGlyphPos.X + Head.SW + Head.Spacing;
    Info.SortGlyphPos.X += P.Left;
    Info.SortGlyphPos.Y += P.Top;
  }
  if (Head.Glyph) {
    if (Info.GlyphPos.X + Head.GW > MaxX) Info.GlyphPos.X = MaxX - Head.GW;
    if (Head.Layout == blGlyphRight) MaxX = Info.GlyphPos.X - Head.Spacing;
    Info.GlyphPos.X = std::max(Info.GlyphPos.X, MinX);
    if (Head.Layout == blGlyphLeft) MinX = Info.GlyphPos.X + Head.GW + Head.Spacing;
    // Glyphs other than the main column's image move two pixels to the left.
    if (!MainImage) Info.GlyphPos.X -= 2;
    Info.GlyphPos.X += P.Left;
    Info.GlyphPos.Y += P.Top;
  }
  if (Head.HasText) {
    Head.TextX = std::max(Head.TextX, MinX);
    Info.TextRectangle = TRect{Head.TextX, Head.TextY, Head.TextX + Head.TW, Head.TextY + Head.TH};
    // The text rectangle keeps its left edge and is cut off at MaxX, so it cannot overlap the
    // glyph or sort arrow on its right.
    Info.TextRectangle.Right = std::min(Info.TextRectangle.Right, MaxX);
    Info.TextRectangle.Left += P.Left;
    Info.TextRectangle.Right += P.Left;
    Info.TextRectangle.Top += P.Top;
    Info.TextRectangle.Bottom += P.Top;
  }
}

}  // namespace

void TVastTreeControl::PlaceCaptionAndGlyphs(THeaderPaintInfo& Info, TVastTreeColumn& Column, UINT DrawFormat) {
  const TRect P = Info.PaintRectangle;
  THeadLayout Head;
  Head.W = P.Width();
  Head.Ht = P.Height();
  Head.HasText = !Column.Text().empty();
  Head.Glyph = Info.ShowHeaderGlyph;
  Head.Sort = Info.ShowSortGlyph;
  if (!Head.HasText && !Head.Glyph && !Head.Sort) return;
  Head.RTL = Column.BiDiMode() != bdLeftToRight;
  Head.Alignment = Column.CaptionAlignment();
  // Right to left swaps left and right alignment. Centred stays centred.
  if (Head.RTL)
    Head.Alignment = Head.Alignment == taLeftJustify ? taRightJustify
                                                     : (Head.Alignment == taRightJustify ? taLeftJustify : taCenter);
  const TSize GlyphSize = Head.Glyph ? HeaderGlyphSize(Column) : TSize{0, 0};
  Head.GW = GlyphSize.cx;
  Head.GH = GlyphSize.cy;
  // The sort arrow's area is 16 by 4 scaled pixels, centred vertically in the head.
  Info.SortGlyphSize = Head.Sort ? TSize{ScaledPixels(16), ScaledPixels(4)} : TSize{0, 0};
  Head.SW = Info.SortGlyphSize.cx;
  if (Head.Sort) Info.SortGlyphPos.Y = (Head.Ht - Info.SortGlyphSize.cy) / 2;
  Head.Spacing = Column.Spacing();
  Head.Margin = Column.Margin();
  Head.Layout = Column.Layout();
  Head.Side = Head.Layout == blGlyphLeft || Head.Layout == blGlyphRight;
  Head.GlyphLeft = Head.Glyph && Head.Layout == blGlyphLeft;
  Head.GlyphRight = Head.Glyph && Head.Layout == blGlyphRight;
  HDC DC = Info.TargetCanvas->Handle();
  MeasureHeadCaption(DC, Column, P, DrawFormat, Head);
  Info.TextRectangle = TRect{0, 0, Head.TW, Head.TH};
  if (!Head.HasText && !Head.Glyph) {
    // A head showing only the sort arrow has it centred.
    Info.SortGlyphPos.X = (Head.W - Head.SW) / 2;
  } else {
    PlaceHeadVertically(Head, Info);
    switch (Head.Alignment) {
      case taLeftJustify:
        PlaceHeadLeftJustified(Head, Info);
        break;
      case taCenter:
        PlaceHeadCentered(Head, Info);
        break;
      case taRightJustify:
        PlaceHeadRightJustified(Head, Info);
        break;
    }
  }
  // The main column's image lines up with the images of the rows below.
  ClampIntoHead(Head, Info, P, Column.Index() == Header().MainColumn() && !Column.CheckBox());
  // A wrapped caption is wrapped again to the final width of the text rectangle, which clamping
  // may have narrowed.
  if (Head.HasText && Column.Options().Contains(coWrapCaption))
    Column.SetCaptionText(
        WrapTextToWidth(DC, Column.Text(), Info.TextRectangle, (DrawFormat & DT_RTLREADING) != 0, DrawFormat));
}

void TVastTreeControl::DrawCaptionText(HDC DC, String Caption, const TRect& TextRect, bool Enabled, bool Hot,
                                       UINT DrawFormat, bool WrapCaption) {
  if (!WrapCaption) {
    SIZE Size{};
    GetTextExtentPoint32W(DC, WideCStr(Caption), static_cast<int>(Caption.size()), &Size);
    // An unwrapped caption wider than its rectangle is shortened with an ellipsis.
    if (Size.cx > TextRect.Width()) Caption = ShortenTextWithEllipsis(DC, Caption, TextRect.Width(), 0);
  }
  SetBkMode(DC, TRANSPARENT);
  RECT TR = ToRECT(TextRect);
  const auto* Text = WideCStr(Caption);
  const int Length = static_cast<int>(Caption.size());
  if (Enabled || FVclStyleEnabled) {
    // A custom style's header shows a disabled caption in its text colour.
    SetTextColor(DC, static_cast<COLORREF>(
                         HeaderRGBOf(Enabled && Hot ? Colors().HeaderHotColor() : Colors().HeaderFontColor())));
    DrawTextW(DC, Text, Length, &TR, DrawFormat);
    return;
  }
  // Embossed: a light copy one pixel down-right under a shadow-coloured one.
  OffsetRect(&TR, 1, 1);
  SetTextColor(DC, static_cast<COLORREF>(HeaderRGBOf(clBtnHighlight)));
  DrawTextW(DC, Text, Length, &TR, DrawFormat);
  OffsetRect(&TR, -1, -1);
  SetTextColor(DC, static_cast<COLORREF>(HeaderRGBOf(clBtnShadow)));
  DrawTextW(DC, Text, Length, &TR, DrawFormat);
}

void TVastTreeControl::PaintHeaderHead(THeaderPaintInfo& Info, TVastTreeColumn& Column, const TRect& H, UINT NormalEdge,
                                       UINT NormalFlags, bool ShowRightBorder) {
  TVTHeader& Hd = Header();
  TVastTreeColumns& Cols = Hd.Columns();
  const TColumnIndex I = Column.Index();
  Info.Column = &Column;
  Info.IsHoverIndex =
      Cols.HoverIndex() == I && Hd.Options().Contains(hoHotTrack) && Column.Options().Contains(coEnabled);
  Info.IsDownIndex = Cols.DownIndex() == I && !Cols.CheckBoxHit();
  Info.DropMark = dmmNone;
  if (Column.Options().Contains(coShowDropMark) && Cols.DropTarget() == I && Cols.DragIndex() != I &&
      Cols.IsValidColumn(Cols.DragIndex())) {
    Info.DropMark = Cols.DropBefore() ? dmmLeft : dmmRight;
    // A mark where the dragged column would not move is not shown.
    const Integer Dragged = static_cast<Integer>(Cols[Cols.DragIndex()].Position());
    const Integer Target = static_cast<Integer>(Column.Position());
    // For example, a column dragged from position 2 shows no left mark on the column at position
    // 3, and a column at position 4 shows no right mark there: either drop would leave it where it
    // is.
    if ((Info.DropMark == dmmLeft && Dragged == std::max(0, Target - 1)) ||
        (Info.DropMark == dmmRight && Dragged == Target + 1))
      Info.DropMark = dmmNone;
  }
  Info.IsEnabled = Column.Options().Contains(coEnabled) && TControl::Enabled();
  Info.ShowHeaderGlyph = ShowsHeaderGlyph(Column);
  Info.ShowSortGlyph = Hd.SortColumn() == I && Hd.Options().Contains(hoShowSortGlyphs);
  Info.PaintRectangle = H;
  Info.GlyphPos = TPoint{};
  Info.SortGlyphPos = TPoint{};
  Info.SortGlyphSize = TSize{};
  Info.TextRectangle = TRect{};
  // Plain owner draw paints the whole head itself, so nothing else is drawn for it.
  if (Column.Style() == vsOwnerDraw && FHeaderOwnerDraw) {
    DoHeaderDraw(Info.TargetCanvas, &Column, H, Info.IsHoverIndex, Info.IsDownIndex, Info.DropMark);
    return;
  }
  THeaderPaintElements Elements;
  if (FHeaderAdvanced) DoHeaderDrawQueryElements(Info, Elements);
  // The last column by index gets a right edge only when asked for.
  const bool RightEdge = ShowRightBorder || I < Cols.Count() - 1;
  RECT Rc = ToRECT(H);
  HDC DC = Info.TargetCanvas->Handle();
  if (Elements.Contains(hpeBackground)) {
    DoAdvancedHeaderDraw(Info, THeaderPaintElements{hpeBackground});
  } else if (Info.IsDownIndex) {
    // A pressed head is drawn raised with thick buttons and sunken otherwise.
    const UINT Flags = Hd.Style() == hsThickButtons ? 0x780F : 0x280F;
    DrawEdge(DC, &Rc, Hd.Style() == hsThickButtons ? EDGE_RAISED : BDR_SUNKENOUTER, Flags);
  } else if (Hd.Style() == hsPlates && Info.IsHoverIndex && Column.Options().Contains(coAllowClick) &&
             Column.Options().Contains(coEnabled)) {
    DrawEdge(DC, &Rc, BDR_RAISEDINNER, 0x280B | (RightEdge ? BF_RIGHT : 0));
  } else {
    DrawEdge(DC, &Rc, NormalEdge, NormalFlags | (RightEdge ? BF_RIGHT : 0));
  }
  // The caption and glyphs are laid out two pixels inside the edge.
  Info.PaintRectangle = TRect{H.Left + 2, H.Top + 2, H.Right - 2, H.Bottom - 2};
  UINT DrawFormat = DT_NOPREFIX;
  if (Column.CaptionAlignment() == taRightJustify)
    DrawFormat |= DT_RIGHT;
  else if (Column.CaptionAlignment() == taCenter)
    DrawFormat |= DT_CENTER;
  if (Column.UseRightToLeftReading()) DrawFormat |= DT_RTLREADING;
  PlaceCaptionAndGlyphs(Info, Column, DrawFormat);
  // A pressed head moves its contents one pixel down and right.
  if (Info.IsDownIndex) {
    Info.TextRectangle.Offset(1, 1);
    Info.GlyphPos.X += 1;
    Info.GlyphPos.Y += 1;
    Info.SortGlyphPos.X += 1;
    Info.SortGlyphPos.Y += 1;
  }
  const THeaderPaintElements Requested = Elements - THeaderPaintElements{hpeBackground};
  Column.SetImagePainted(false);
  if (!Requested.Contains(hpeHeaderGlyph) && Info.ShowHeaderGlyph) {
    const TCustomImageList* Images = Hd.Images();
    const Integer ImagesWidth = Images ? Images->Width() : 0;
    // In a left-to-right head the sort arrow may not cover the picture.
    if (!Info.ShowSortGlyph || Column.UseRightToLeftReading() || Info.SortGlyphPos.X >= Info.GlyphPos.X + ImagesWidth) {
      const TSize Size = HeaderGlyphSize(Column);
      if (Column.CheckBox()) {
        TVTImageInfo Check;
        Check.Index = CheckImageIndex(nullptr, Column.CheckType(), Column.CheckState(), Info.IsEnabled);
        Check.XPos = Info.GlyphPos.X;
        Check.YPos = Info.GlyphPos.Y;
        Check.Images = FCustomCheckImages;
        PaintCheckBox(Info.TargetCanvas, Check, false);
      } else {
        TCustomImageList* List = Hd.Images();
        if (Info.IsEnabled)
          ImageList_DrawEx(List->Handle(), Column.ImageIndex(), DC, Info.GlyphPos.X, Info.GlyphPos.Y, 0, 0, CLR_NONE,
                           CLR_DEFAULT, ILD_TRANSPARENT);
        else
          DrawImageGrayed(List, Info.TargetCanvas, Info.GlyphPos.X, Info.GlyphPos.Y, Column.ImageIndex());
      }
      // The stored rectangle is made relative to FHeaderCanvasOrigin. Outside PaintHeader that
      // origin is zero, so the rectangle stays as painted.
      const TRect Painted{Info.GlyphPos.X, Info.GlyphPos.Y, Info.GlyphPos.X + Size.cx, Info.GlyphPos.Y + Size.cy};
      // Kept in header coordinates (client x, y from the header's top).
      Column.SetImagePainted(true,
                             TRect{Painted.Left - FHeaderCanvasOrigin.X, Painted.Top - FHeaderCanvasOrigin.Y,
                                   Painted.Right - FHeaderCanvasOrigin.X, Painted.Bottom - FHeaderCanvasOrigin.Y});
    }
  }
  const bool Wrap = Column.Options().Contains(coWrapCaption);
  if (!Requested.Contains(hpeText) && !Column.Text().empty()) {
    const bool Hot = Info.IsHoverIndex && Hd.Options().Contains(hoHotTrack);
    DrawCaptionText(DC, Wrap ? Column.CaptionText() : Column.Text(), Info.TextRectangle, Info.IsEnabled, Hot,
                    DrawFormat, Wrap);
  }
  if (Info.ShowSortGlyph && !Requested.Contains(hpeSortGlyph)) Info.DrawSortArrow(Hd.SortDirection());
  if (Info.DropMark != dmmNone && !Requested.Contains(hpeDropMark)) Info.DrawDropMark(ScaledPixels(5));
  // Elements the owner asked to draw are drawn by the owner last, with the DC's state restored
  // afterwards.
  if (!Requested.Empty()) {
    TSavedDC Saved(DC);
    DoAdvancedHeaderDraw(Info, Requested);
  }
}

Integer TVastTreeControl::HeaderTextHeight(const String& Text) {
  // Measures on a temporary 1x1 bitmap, so the shared header bitmap and its font are left alone.
  TBitmap Measure(1, 1);
  TFont HeaderFont;
  AssignHeaderFont(HeaderFont, Header().Font());
  Measure.Canvas()->SetFont(&HeaderFont);
  return Measure.Canvas()->TextHeight(Text);
}

void TVastTreeControl::BeginHeaderPaint(THeaderPaintInfo& Info, TCanvas* Canvas, TFont& HeaderFont, UINT& NormalEdge,
                                        UINT& NormalFlags) {
  TVTHeader& Hd = Header();
  Info.TargetCanvas = Canvas;
  AssignHeaderFont(HeaderFont, Hd.Font());
  HeaderFont.SetQuality(FHeaderFontQuality);
  Canvas->SetFont(&HeaderFont);
  // Sets the edge and flags for heads that are neither pressed nor hot plates.
  switch (Hd.Style()) {
    case hsFlatButtons:
      NormalEdge = BDR_RAISEDINNER;
      NormalFlags = 0x280B;
      break;
    case hsPlates:
      NormalEdge = BDR_RAISEDINNER;
      NormalFlags = 0x380F;
      break;
    default:
      NormalEdge = EDGE_RAISED;
      NormalFlags = 0x380B;
      break;
  }
  // Advanced drawing needs both of its handlers, and when it applies the plain OnHeaderDraw is not
  // used. Both flags are read by PaintHeaderHead, so this must run first.
  const bool Advanced = Hd.Options().Contains(hoOwnerDraw) && OnAdvancedHeaderDraw && OnHeaderDrawQueryElements;
  FHeaderOwnerDraw = Hd.Options().Contains(hoOwnerDraw) && OnHeaderDraw && !Advanced;
  FHeaderAdvanced = Advanced;
}

void TVastTreeControl::PaintHeaderStrip(TCanvas* Canvas, const TRect& R, Integer HOffset) {
  // An empty rectangle paints nothing.
  if (R.Width() <= 0 || R.Height() <= 0) return;
  TVTHeader& Hd = Header();
  TVastTreeColumns& Cols = Hd.Columns();
  THeaderPaintInfo Info;
  TFont HeaderFont;
  UINT NormalEdge = 0, NormalFlags = 0;
  BeginHeaderPaint(Info, Canvas, HeaderFont, NormalEdge, NormalFlags);
  HDC DC = Canvas->Handle();
  THeaderPaintElements Elements;
  if (FHeaderAdvanced) {
    Info.PaintRectangle = R;
    Info.Column = nullptr;
    DoHeaderDrawQueryElements(Info, Elements);
  }
  // The background covers the header's own height from R's top, which can differ from R's height.
  const TRect Background{R.Left, R.Top, R.Right, R.Top + Hd.Height()};
  if (Elements.Contains(hpeBackground)) {
    Info.PaintRectangle = Background;
    Info.Column = nullptr;
    DoAdvancedHeaderDraw(Info, THeaderPaintElements{hpeBackground});
  } else {
    Canvas->Brush()->SetColor(static_cast<TColor>(Hd.Background()));
    Canvas->FillRect(Background);
  }
  const bool ShowRightBorder =
      Hd.Style() == hsThickButtons || !Hd.Options().Contains(hoAutoResize) || FBevelKind == bkNone;
  // Right to left, columns narrower than the strip sit at its right end.
  const Integer RTLOffset = UseRightToLeftAlignment() && Hd.UseColumns() ? RightToLeftOffset(false) : 0;
  // Fixed columns keep their place. Only the others are shifted by HOffset.
  const Integer FixedLeft = R.Left + RTLOffset;
  const Integer FixedRight = FixedLeft + Cols.GetVisibleFixedWidth();
  for (TColumnIndex Column = Cols.GetFirstVisibleColumn(); Column >= 0; Column = Cols.GetNextVisibleColumn(Column)) {
    TVastTreeColumn& C = Cols[Column];
    const bool Fixed = C.Options().Contains(coFixed);
    Integer L, Rt;
    C.UnscrolledBounds(L, Rt);
    const TRect Head{FixedLeft + L + (Fixed ? 0 : HOffset), R.Top, FixedLeft + Rt + (Fixed ? 0 : HOffset), R.Bottom};
    // Scrolled heads pass under the fixed ones.
    const Integer ClipLeft = std::max(Head.Left, Fixed ? R.Left : std::max(R.Left, FixedRight));
    const Integer ClipRight = std::min(Head.Right, R.Right);
    if (ClipLeft >= ClipRight) {
      // A head scrolled wholly out of view is marked as having no painted image.
      C.SetImagePainted(false);
      continue;
    }
    TSavedDC Saved(DC);
    IntersectClipRect(DC, ClipLeft, R.Top, ClipRight, R.Bottom);
    PaintHeaderHead(Info, C, Head, NormalEdge, NormalFlags, ShowRightBorder);
  }
}

void TVastTreeControl::PaintColumnHead(TCanvas* Canvas, TColumnIndex Column, const TRect& R) {
  TVastTreeColumns& Cols = Header().Columns();
  if (!Cols.IsValidColumn(Column)) return;
  THeaderPaintInfo Info;
  TFont HeaderFont;
  UINT NormalEdge = 0, NormalFlags = 0;
  BeginHeaderPaint(Info, Canvas, HeaderFont, NormalEdge, NormalFlags);
  // The head's stored image rectangle is saved here and put back after painting.
  const TRect Before = Cols[Column].ImageRect();
  const bool HadImage = Cols[Column].HasImage();
  TSavedDC Saved(Canvas->Handle());
  IntersectClipRect(Canvas->Handle(), R.Left, R.Top, R.Right, R.Bottom);
  PaintHeaderHead(Info, Cols[Column], R, NormalEdge, NormalFlags, true);
  // A picture of the head elsewhere leaves the head's own hit area alone.
  Cols[Column].SetImagePainted(HadImage, Before);
}

void TVastTreeControl::PaintHeader(HDC DC, const TRect& R, Integer HOffset) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  if (!FHeaderBitmap) {
    FHeaderBitmap = std::make_unique<TBitmap>();
    FHeaderBitmap->SetPixelFormat(pf32bit);
  }
  // The bitmap grows to cover both R and the header's rectangle and never shrinks.
  const Integer W = std::max(R.Right, FHeaderRect.Right), Ht = std::max(R.Bottom, FHeaderRect.Bottom);
  if (FHeaderBitmap->Width() < W || FHeaderBitmap->Height() < Ht)
    FHeaderBitmap->SetSize(std::max(W, FHeaderBitmap->Width()), std::max(Ht, FHeaderBitmap->Height()));
  // Where client x = 0 and the header's top are on the bitmap, so that the
  // heads' picture rectangles are kept in header coordinates.
  FHeaderCanvasOrigin = TPoint{R.Left, R.Top};
  if (FHandle) {
    POINT Client{0, 0};
    ::ClientToScreen(FHandle, &Client);
    RECT Window;
    GetWindowRect(FHandle, &Window);
    // X becomes the offset of the client area's left edge within the window, for example 2 when
    // the window starts at screen x 100 and its client area at 102.
    FHeaderCanvasOrigin.X = static_cast<Integer>(Client.x - Window.left);
  }
  TCanvas* C = FHeaderBitmap->Canvas();
  PaintHeaderStrip(C, R, HOffset);
  // The strip is painted onto the bitmap at R's own coordinates, then copied to the same place in
  // DC.
  BitBlt(DC, R.Left, R.Top, R.Width(), R.Height(), C->Handle(), R.Left, R.Top, SRCCOPY);
  // The origin is reset so that heads painted outside PaintHeader store unshifted rectangles.
  FHeaderCanvasOrigin = TPoint{};
}
