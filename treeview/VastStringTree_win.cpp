// The string tree's window side: its cell texts measured, fitted (shortened
// with an ellipsis or wrapped) and drawn, and its node heights.
#include "treeview/VastTreeControl_win.h"

#include "rtl/ScopeExit.h"

TVastStringTree::TVastStringTree(TComponent* AOwner) : TVastTreeControl(AOwner) {}

void TVastStringTree::FontChanged() { TVastTreeControl::FontChanged(); }

TSize TVastStringTree::DoMeasureText(TCanvas* Canvas, PVastNode Node, TColumnIndex Column, const String& Text) {
  return TCustomVastStringTree::DoMeasureText(Canvas, Node, Column, Text);
}

// Sets the cell text's font in layers, each later colour overwriting the earlier one. It starts
// from the tree font in the node colour, or the disabled colour when the control is disabled. The
// hot node then gets an underline and the hot colour. Last comes the selected text colour, applied
// only when selection is drawn and the cell is in the focused column or any column under full-row
// select. So selection wins over hot tracking.
void TVastStringTree::PrepareTextFont(TVTPaintInfo& PaintInfo) {
  TCanvas* C = PaintInfo.Canvas;
  C->SetFont(Font());
  C->Font()->SetColor(TControl::Enabled() ? Colors().NodeFontColor() : Colors().DisabledColor());
  const TVTSelectionOptions Sel = TreeOptions().SelectionOptions();
  const bool InColumn = PaintInfo.Column == FocusedColumn() || Sel.Contains(toFullRowSelect);
  // The node under the mouse, every cell of it: underlined, in the hot
  // colour unless selected. The explorer theme marks it itself.
  const bool Hot =
      PaintInfo.Node == HotNode() && TreeOptions().PaintOptions().Contains(toHotTrack) && !HasState(tsUseExplorerTheme);
  if (Hot) {
    C->Font()->SetStyle(C->Font()->Style() + TFontStyles{fsUnderline});
    C->Font()->SetColor(Colors().HotColor());
  }
  if (PaintInfo.PaintOptions.Contains(poDrawSelection) && InColumn) {
    const bool DropTarget =
        PaintInfo.Node == DropTargetNode() && (LastDropMode() == dmOnNode || GetSelected(PaintInfo.Node));
    if (DropTarget || GetSelected(PaintInfo.Node)) C->Font()->SetColor(Colors().SelectedTextColor(TreeFocused()));
  }
}

// Copies the canvas's ETO_OPAQUE text flag onto the DC: opaque with the brush colour, or
// transparent. The text is later drawn with DrawTextW straight on the DC, so this is what decides
// the background behind it.
void TVastStringTree::ApplyTextBackground(TCanvas* Canvas) {
  HDC DC = Canvas->Handle();
  if (Canvas->TextFlags & ETO_OPAQUE) {
    SetBkMode(DC, OPAQUE);
    SetBkColor(DC, static_cast<COLORREF>(ColorToRGB(Canvas->Brush()->Color())));
  } else {
    SetBkMode(DC, TRANSPARENT);
  }
}

// The cell text starts as DefaultText and DoGetText may replace it and add a static text. The
// normal text is drawn first because DrawStaticText places itself beside it using
// PaintInfo.NodeWidth. Static text is left out when the tree is centred or the node is multiline.
void TVastStringTree::DoPaintNode(TVTPaintInfo& PaintInfo) {
  TVSTGetCellTextEventArgs E;
  E.Node = PaintInfo.Node;
  E.Column = PaintInfo.Column;
  E.CellText = DefaultText();
  E.StaticTextAlignment = PaintInfo.Alignment;
  DoGetText(E);
  if (!E.CellText.empty()) DrawNormalText(PaintInfo, E.CellText);
  if (Alignment() != taCenter && !GetMultiline(PaintInfo.Node) && StringOptions().Contains(toShowStaticText) &&
      !E.StaticText.empty())
    DrawStaticText(PaintInfo, E.StaticTextAlignment, E.StaticText);
}

// Draws inside ContentRect less TextMargin on each side. Multiline nodes wrap and are centred
// vertically. Single lines are handed to DoShortenString when they are wider than that rect.
void TVastStringTree::DrawNormalText(TVTPaintInfo& PaintInfo, const String& Text) {
  PrepareTextFont(PaintInfo);
  TCanvas* C = PaintInfo.Canvas;
  TRect R = PaintInfo.ContentRect;
  R.Left += TextMargin();
  R.Right -= TextMargin();
  if (GetDisabled(PaintInfo.Node) || !TControl::Enabled()) C->Font()->SetColor(Colors().DisabledColor());
  // Cleared so the background stays transparent unless the DoPaintText handler sets ETO_OPAQUE on
  // the canvas.
  C->TextFlags = 0;
  // Reset here so the check after DoPaintText sees only font changes made by that handler.
  FFontChanged = false;
  {
    HookCanvasFontChange(C);
    // The hook is removed even if DoPaintText throws.
    const TScopeExit Unhook([&] { UnhookCanvasFontChange(C); });
    DoPaintText(PaintInfo.Node, C, ttNormal, PaintInfo.Column);
  }
  HDC DC = C->Handle();
  // Select the prepared font and colour into the DC.
  C->TextExtent(u"x");
  if (FFontChanged) {
    // The handler changed the font: the text is as wide as it is now.
    PaintInfo.NodeWidth = 2 * TextMargin() + C->TextWidth(Text);
  }
  SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(C->Font()->Color())));
  ApplyTextBackground(C);
  String Shown = Text;
  UINT Format;
  if (GetMultiline(PaintInfo.Node)) {
    Format = DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS;
    // Measured at the width it is drawn in, so the centring matches the wrap.
    TRect Measure{0, 0, R.Width(), 0};
    MeasureTextRect(DC, Text, Measure, Format);
    const Integer H = Measure.Height();
    // Narrows only when the wrapped text is shorter than the rect. For example, R 40 high and text
    // 16 high moves top and bottom in by 12 each. Taller text keeps the full rect and is cut with
    // the end ellipsis.
    if (H < R.Height()) {
      R.Top += (R.Height() - H) / 2;
      R.Bottom -= (R.Height() - H) / 2;
    }
  } else {
    Format = DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE;
    // Shortens only in a real column, and only when NodeWidth less both margins exceeds the rect.
    // For example, NodeWidth 120, margin 4 and R 100 wide gives 112 > 100. Centred text that gets
    // shortened is drawn left-aligned, since this path adds only DT_RIGHT.
    if (PaintInfo.Column >= 0 && PaintInfo.NodeWidth - 2 * TextMargin() > R.Width()) {
      Shown = DoShortenString(C, PaintInfo.Node, PaintInfo.Column, Text, R.Width());
      if (PaintInfo.Alignment == taRightJustify) Format |= DT_RIGHT;
    } else if (PaintInfo.Alignment == taRightJustify) {
      Format |= DT_RIGHT;
    } else if (PaintInfo.Alignment == taCenter) {
      Format |= DT_CENTER;
    }
  }
  // The multiline branch sets no horizontal flag, so right alignment is added here, and centred
  // multiline text stays left-aligned.
  if (PaintInfo.Alignment == taRightJustify && GetMultiline(PaintInfo.Node)) Format |= DT_RIGHT;
  if (PaintInfo.BidiMode != bdLeftToRight) Format |= DT_RTLREADING;
  DoDrawText(PaintInfo, Shown, R, Format);
}

// Measures the node's height with DrawTextW and DT_CALCRECT; an empty S means the node's own text
// for the column. In a valid column the rect runs from the label offset to the column width less
// both margins; otherwise it spans the client width. For example, column 200, margin 4 and label
// offset 40 leave 152 pixels for wrapping.
Integer TVastStringTree::ComputeNodeHeight(TCanvas* Canvas, PVastNode Node, TColumnIndex Column, const String& S) {
  const String Text = S.empty() ? TCustomVastStringTree::GetText(Node, Column) : S;
  TVTHeader& H = Header();
  const bool ColumnOwn = Column >= 0 && H.Columns().IsValidColumn(Column);
  // A single line's height does not depend on its vertical centring, which
  // is left out: measured centred, some DrawTextW implementations count from
  // the middle of the empty rectangle.
  UINT Format = GetMultiline(Node) ? DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL : DT_NOPREFIX | DT_SINGLELINE;
  Format |= DT_CALCRECT;
  // The column's bidi mode counts for a valid column, the tree's otherwise.
  if ((ColumnOwn ? H.Columns()[Column].BiDiMode() : BiDiMode()) != bdLeftToRight) Format |= DT_RIGHT | DT_RTLREADING;
  RECT R{0, 0, 0, 0};
  if (!ColumnOwn) {
    R.right = ClientWidth();
  } else {
    TVTOffsets Offsets{};
    GetOffsets(Node, Offsets, ofsEndOfClientArea, Column);
    R.left = Offsets[ofsLabel];
    R.right = H.Columns()[Column].Width() - 2 * TextMargin();
  }
  HDC DC = Canvas->Handle();
  DrawTextW(DC, WideCStr(Text), static_cast<int>(Text.size()), &R, Format);
  // With DT_CALCRECT nothing is drawn and only R is adjusted, so its height is the text height.
  return R.bottom - R.top;
}

// A handler that sets Done supplies the text, which is used as given, even empty. Otherwise
// ShortenTextWithEllipsis fits S into Width using the canvas's DC.
String TVastStringTree::DoShortenString(TCanvas* Canvas, PVastNode Node, TColumnIndex Column, const String& S,
                                        Integer Width) {
  bool Done = false;
  String Result;
  if (OnShortenString) OnShortenString(this, Canvas, Node, Column, S, Width, Result, Done);
  if (Done) return Result;
  return ShortenTextWithEllipsis(Canvas->Handle(), S, Width, 0);
}

// A handler that clears DefaultDraw draws the text itself. It receives the text already shortened
// and the rect already reduced by the margins.
void TVastStringTree::DoDrawText(TVTPaintInfo& PaintInfo, const String& Text, const TRect& CellRect, UINT DrawFormat) {
  bool DefaultDraw = true;
  if (OnDrawText) OnDrawText(this, PaintInfo.Canvas, PaintInfo.Node, PaintInfo.Column, Text, CellRect, DefaultDraw);
  if (!DefaultDraw) return;
  RECT Rc = ToRECT(CellRect);
  DrawTextW(PaintInfo.Canvas->Handle(), WideCStr(Text), static_cast<int>(Text.size()), &Rc, DrawFormat);
}

// Places the static text on the side its alignment gives, inset by the margin. When the cell text
// is aligned to the same side, it is also moved past NodeWidth so the two do not overlap. For
// example, left alignment with margin 4 and NodeWidth 80 starts the static text at Left + 84.
void TVastStringTree::DrawStaticText(TVTPaintInfo& PaintInfo, TAlignment Alignment, const String& Text) {
  TCanvas* C = PaintInfo.Canvas;
  C->SetFont(Font());
  if (TreeOptions().SelectionOptions().Contains(toFullRowSelect)) {
    // On a row selected as a whole the static text reads like the cell
    // text beside it.
    PVastNode Node = PaintInfo.Node;
    bool Selected;
    // The drop target counts as selected when dropping onto the node. Other nodes show selection
    // only while the tree is focused or in popup mode.
    if (Node == DropTargetNode())
      Selected = LastDropMode() == dmOnNode || GetSelected(Node);
    else
      Selected = GetSelected(Node) && (TreeFocused() || TreeOptions().PaintOptions().Contains(toPopupMode));
    C->Font()->SetColor(Selected ? Colors().SelectedTextColor(TreeFocused()) : Colors().NodeFontColor());
  }
  // Cleared before DoPaintText so only the handler can make the background opaque.
  C->TextFlags = 0;
  DoPaintText(PaintInfo.Node, C, ttStatic, PaintInfo.Column);
  HDC DC = C->Handle();
  // Selects the prepared font into the DC before the direct DrawTextW call.
  C->TextExtent(u"");
  const bool Disabled = GetDisabled(PaintInfo.Node) || !TControl::Enabled();
  // The disabled colour is applied after DoPaintText, so a handler cannot override it here, unlike
  // in DrawNormalText.
  SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Disabled ? Colors().DisabledColor() : C->Font()->Color())));
  ApplyTextBackground(C);
  TRect R = PaintInfo.ContentRect;
  UINT Format = DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE;
  if (Alignment == taRightJustify) {
    Format |= DT_RIGHT;
    R.Right -= TextMargin();
    if (PaintInfo.Alignment == taRightJustify) R.Right -= PaintInfo.NodeWidth;
  } else {
    R.Left += TextMargin();
    if (PaintInfo.Alignment == taLeftJustify) R.Left += PaintInfo.NodeWidth;
  }
  RECT Rc = ToRECT(R);
  DrawTextW(DC, WideCStr(Text), static_cast<int>(Text.size()), &Rc, Format);
}
