/*
 * Decides what hint, if any, the tree shows under the mouse, then measures and paints it in its
 * own hint window. HintShow is the entry point: it hit-tests the cursor, gives up when HintBlocked
 * says so, and otherwise picks HeaderHint, NodeHint or ControlHint to fill the THintInfo and
 * FHintData. FHintData travels to the window as Info.HintData; CalcHintRect copies it and sizes
 * the window through MeasureHint, and Paint draws from that copy. FLastHintRect and FNoHintCell
 * carry state between calls. A cursor still inside FLastHintRect gets no new hint. FNoHintCell
 * remembers the cell where nothing was shown, so AskHintAgainIfMoved can ask again once the mouse
 * reaches another cell.
 */
#include "treeview/VastTreeHint_win.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "vcl/Messages.h"
#include "vcl/Themes.h"

namespace {

using TThemeHandle = TWinHandle<HTHEME, &CloseThemeData>;

// Half-open test: the right and bottom edges are outside, so R{0,0,10,10} contains (9,9) but not
// (10,5).
bool ContainsPoint(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// The part before the first '|': "Name|More" gives "Name", and a hint without a bar comes back
// whole.
String ShortHintOf(const String& Hint) {
  const auto Bar = Hint.find(u'|');
  return Bar == String::npos ? Hint : Hint.substr(0, Bar);
}

}  // namespace

// ---------------------------------------------------------------- what to show

bool TVastTreeControl::HasHint() const {
  // Any one of these sources is enough: a hint mode other than hmDefault, the control's own hint
  // text, or header hints. ShowHint must be on in every case.
  return ShowHint() && (HintMode() != hmDefault || !TControl::Hint().empty() ||
                        (TCustomVastStringTree::Header().Options().Contains(hoShowHint)));
}

// Only tooltip mode drops the pause to zero; other modes keep the application's delay.
void TVastTreeControl::HintShowPause(bool, Integer& Pause) {
  // A cut-off cell shows its full text at once.
  if (ShowHint() && HintMode() == hmTooltip) Pause = 0;
}

// Identifies the cell under P so that a later call can tell whether the mouse has moved to another
// cell. Header points have negative client Y (HeaderHint's cursor rect runs from -Height to 0), so
// adding Height() brings them into the header's own coordinates. The result is always Valid.
TVastTreeControl::THintCell TVastTreeControl::HintCellAt(const TPoint& P) {
  THintCell Cell;
  Cell.Valid = true;
  TVTHeader& H = TCustomVastStringTree::Header();
  if (H.UseColumns() && H.Options().Contains(hoShowHint) && InHeader(P)) {
    Integer L = 0, R = 0;
    Cell.Head = true;
    Cell.Column = H.Columns().ColumnAndBoundsAt(TPoint{P.X, P.Y + H.Height()}, L, R, true);
    return Cell;
  }
  THitInfo Hit;
  GetHitTestInfoAt(P.X, P.Y, true, Hit);
  Cell.Node = Hit.HitNode;
  Cell.Column = Hit.HitColumn;
  return Cell;
}

// Acts only when a no-hint cell is recorded and P is over a different cell. The record is cleared
// first. The hint is then cancelled and requested again only if this control currently owns the
// application's hint, so the new cell need not wait for a fresh pause.
void TVastTreeControl::AskHintAgainIfMoved(const TPoint& P) {
  if (!FNoHintCell.Valid || HintCellAt(P) == FNoHintCell) return;
  FNoHintCell.Valid = false;
  if (Application->HintControl() != this) return;
  Application->CancelHint();
  Application->HintMouseMessage(this);
}

THintWindowClass TVastTreeControl::HintWindowClass() const {
  return [](TComponent* Owner) -> THintWindow* { return new TVastTreeHintWindow(Owner); };
}

// True when no hint may show: another window holds the capture, hints are off, a mouse selection,
// scroll or OLE drag is running, or the header is in any state (dragging, tracking and so on).
// While editing, the focused node, where the editor sits, gets no hint.
bool TVastTreeControl::HintBlocked(const THitInfo& Hit) {
  bool ShowOK;
  if (IsEditing())
    ShowOK = Hit.HitNode != FocusedNode();
  else
    ShowOK = true;  // the hint machinery only asks the control under the mouse of the active program
  TVTHeader& H = TCustomVastStringTree::Header();
  return (GetCapture() && GetCapture() != FHandle) || !ShowHint() || IsMouseSelecting() || HasState(tsScrolling) ||
         !H.States().Empty() || !ShowOK || HasState(tsOLEDragging);
}

// A column head's hint: its own, else its caption where the head cuts it
// off; shown below the header, never while the left button is down.
bool TVastTreeControl::HeaderHint(THintInfo& Info, const TPoint& P, String& Text, TColumnIndex& HintColumn) {
  TVTHeader& H = TCustomVastStringTree::Header();
  bool Show = false;
  Integer L = 0, R = 0;
  // Same header coordinate shift as in HintCellAt.
  const TColumnIndex Column = H.Columns().ColumnAndBoundsAt(TPoint{P.X, P.Y + H.Height()}, L, R, true);
  const TRect Rect{L, -H.Height(), R, 0};
  // GetKeyState is negative while the left button is down, so a pressed button shows no head hint.
  if (Column >= 0 && GetKeyState(VK_LBUTTON) >= 0) {
    TVastTreeColumn& C = H.Columns()[Column];
    Text = C.Hint();
    // The caption counts as cut off when its width plus a margin on each side plus one pixel
    // reaches the column width: width 50, margin 4 and caption 41 give 41+8+1 = 50 >= 50.
    if (Text.empty() && CaptionWidth(Column) + 2 * C.Margin() + 1 >= C.Width()) Text = C.Text();
    Show = !Text.empty();
    HintColumn = Column;
    const TPoint Below = ClientToScreen(TPoint{0, Rect.Bottom});
    // Keeps the hint's top no higher than the header's bottom edge in screen coordinates.
    Info.HintPos.Y = std::max(Info.HintPos.Y, Below.Y);
  }
  // Set even when no column was hit, so leaving this head makes the system ask again.
  Info.CursorRect = Rect;
  return Show;
}

// The columns a cell's hint covers: the hit column's, and with
// toAutoSpanColumns the empty cells after it; the client width without
// columns.
void TVastTreeControl::HintColumnSpan(const THitInfo& Hit, Integer& ColLeft, Integer& ColRight) {
  TVTHeader& H = TCustomVastStringTree::Header();
  ColLeft = 0;
  ColRight = ClientWidth();
  if (Hit.HitColumn < 0) return;
  H.Columns().GetColumnBounds(Hit.HitColumn, ColLeft, ColRight);
  if (!TreeOptions().AutoOptions().Contains(toAutoSpanColumns)) return;
  TColumnIndex Next = H.Columns().GetNextVisibleColumn(Hit.HitColumn);
  // Widens the span over each following visible cell that is empty and stops at the first one
  // holding content.
  while (Next >= 0 && IsCellEmpty(Hit.HitNode, Next)) {
    Integer L, R;
    H.Columns().GetColumnBounds(Next, L, R);
    ColRight = R;
    Next = H.Columns().GetNextVisibleColumn(Next);
  }
}

// A cell's hint or tooltip: a tooltip shows only where the cell cuts its
// text off, over the text; a hint shows below the cell's row.
bool TVastTreeControl::NodeHint(THintInfo& Info, const THitInfo& Hit, String& Text) {
  TVTHintKind Kind = vhkText;
  DoGetHintKind(Hit.HitNode, Hit.HitColumn, Kind);
  FHintData.HintRect = TRect{};
  bool Show;
  // An owner-drawn hint shows only if DoGetHintSize gives it a positive width and height.
  if (Kind == vhkOwnerDraw) {
    DoGetHintSize(Hit.HitNode, Hit.HitColumn, FHintData.HintRect);
    Show = FHintData.HintRect.Width() > 0 && FHintData.HintRect.Height() > 0;
  } else {
    Show = true;
  }
  TVTTooltipLineBreakStyle Style = hlbDefault;
  Text = HintMode() == hmTooltip ? DoGetNodeTooltip(Hit.HitNode, Hit.HitColumn, Style)
                                 : DoGetNodeHint(Hit.HitNode, Hit.HitColumn, Style);
  FHintData.LineBreakStyle = Style;
  Integer ColLeft, ColRight;
  HintColumnSpan(Hit, ColLeft, ColRight);
  const TPoint P = Info.CursorPos;
  TRect Rect;
  if (Show && HintMode() == hmTooltip) {
    // A multi-line node gets a tooltip only while the pointer is over its label.
    if (GetMultiline(Hit.HitNode)) {
      Show = Hit.HitPositions.Contains(hiOnItemLabel);
      if (Show) Rect = GetDisplayRect(Hit.HitNode, Hit.HitColumn, true);
    } else {
      Rect = GetDisplayRect(Hit.HitNode, Hit.HitColumn, true, true, true);
      const TPoint M = DoGetCellContentMargin(Hit.HitNode, Hit.HitColumn, ccmtBottomRightOnly);
      // The text rect, plus the bottom-right content margin, is cut if it passes the column's
      // right edge (or the client width, whichever is less), starts left of the column or client,
      // or runs past the client's bottom or above its top.
      const bool Cut = std::min(ColRight - 1, ClientWidth()) < Rect.Right + M.X || Rect.Left < std::max(ColLeft, 0) ||
                       ClientHeight() < Rect.Bottom + M.Y || Rect.Top < 0;
      // The pointer must also lie inside the text rect and within the column span.
      Show = ContainsPoint(Rect, P) && ColLeft <= P.X && P.X <= ColRight && Cut;
    }
    if (Show) {
      // Placed at the text's top-left corner, so the tooltip lies over the cell's own text.
      const TPoint S = ClientToScreen(TPoint{Rect.Left, Rect.Top});
      Info.HintPos = S;
      Info.CursorRect = Rect;
    }
  } else if (Show) {
    // Hint mode: the cursor rect is the row's rect widened to the column span, and the hint sits
    // at least 2 scaled pixels below the row.
    Rect = GetDisplayRect(Hit.HitNode, Hit.HitColumn, false);
    Rect.Left = ColLeft;
    Rect.Right = ColRight;
    Info.CursorRect = Rect;
    const TPoint Below = ClientToScreen(TPoint{Rect.Right, Rect.Bottom});
    Info.HintPos.Y = std::max(Info.HintPos.Y, Below.Y) + ScaledPixels(2);
  }
  // An owner-drawn hint may show with empty text.
  return Show && (!Text.empty() || Kind == vhkOwnerDraw);
}

// The control's own hint, over the room beside the columns.
void TVastTreeControl::ControlHint(THintInfo& Info, const TPoint& P, const String& Short) {
  TVTHeader& H = TCustomVastStringTree::Header();
  const String Text = Short;
  TRect Rect = Info.CursorRect;
  // The cursor rect is cut to the room beside the columns: from the left in left-to-right layout,
  // from the right in right-to-left layout.
  const Integer Total = H.UseColumns() ? H.Columns().TotalWidth() : 0;
  if (UseRightToLeftAlignment())
    Rect.Right -= Total;
  else
    Rect.Left = Total;
  Info.CursorRect = Rect;
  const bool Show = !Text.empty();
  // The control's own hint is shown by the application's window.
  Info.HintStr = Text;
  FLastHintRect = Show ? Rect : TRect{};
  // Records the cell only when nothing shows, so AskHintAgainIfMoved retries from the next cell.
  if (!Show) FNoHintCell = HintCellAt(P);
  // Adds tsHint when a hint shows and removes it otherwise.
  DoStateChange(Show ? TVastTreeStates{tsHint} : TVastTreeStates{}, Show ? TVastTreeStates{} : TVastTreeStates{tsHint});
}

void TVastTreeControl::NoHintAt(THintInfo& Info, const TPoint& P) {
  FLastHintRect = TRect{};
  FNoHintCell = HintCellAt(P);
  Info.HintStr.clear();
  DoStateChange({}, {tsHint});
}

void TVastTreeControl::HintShow(THintInfo& Info) {
  const TPoint P = Info.CursorPos;
  Info.HintStr.clear();
  // Still inside the last hint's rect: HintStr stays empty and nothing new is shown.
  if (ContainsPoint(FLastHintRect, P)) return;
  THitInfo Hit;
  GetHitTestInfoAt(P.X, P.Y, true, Hit);
  const bool Busy = HintBlocked(Hit);
  // Each call starts with no recorded no-hint cell; NoHintAt and ControlHint set it again where
  // needed.
  FNoHintCell = THintCell{};
  if (Busy) {
    NoHintAt(Info, P);
    return;
  }
  const String Short = ShortHintOf(TControl::Hint());
  TVTHeader& H = TCustomVastStringTree::Header();
  const bool OverHeader = H.UseColumns() && H.Options().Contains(hoShowHint) && InHeader(P);
  TColumnIndex HintColumn = Hit.HitColumn;
  String Text;
  bool Show = false;
  // Precedence: header hints first, then the plain short hint in hmDefault, then the node's cell.
  // NoColumn counts as a cell for a tree without columns. Last comes the control's hint in
  // hmHintAndDefault; any other case shows nothing.
  if (OverHeader) {
    Show = HeaderHint(Info, P, Text, HintColumn);
  } else if (HintMode() == hmDefault) {
    Info.HintStr = Short;
    FLastHintRect = TRect{};
    DoStateChange({}, {tsHint});
    return;
  } else if (Hit.HitNode && Hit.HitColumn >= NoColumn) {
    Show = NodeHint(Info, Hit, Text);
  } else if (HintMode() == hmHintAndDefault) {
    ControlHint(Info, P, Short);
    return;
  }
  if (!Show) {
    NoHintAt(Info, P);
    return;
  }
  // A single space keeps HintStr non-empty when a hint shows without text, such as an owner-drawn
  // one.
  Info.HintStr = Text.empty() ? String(u" ") : Text;
  FHintData.HintText = Text;
  FHintData.Tree = this;
  FHintData.Column = OverHeader ? HintColumn : Hit.HitColumn;
  FHintData.Node = OverHeader ? nullptr : Hit.HitNode;
  FLastHintRect = Info.CursorRect;
  Info.HintWindowClass = HintWindowClass();
  // The window copies this data in CalcHintRect.
  Info.HintData = &FHintData;
  DoStateChange({tsHint});
}

// ---------------------------------------------------------------- the window

TVastTreeHintWindow::TVastTreeHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void TVastTreeHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  // A bare popup without the client edge; the window draws its own frame.
  Params.Style = WS_POPUP;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TVastTreeHintWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Reports the background as erased without erasing it; Paint covers the whole window.
    Message.Result = 1;
    return;
  }
  THintWindow::WndProc(Message);
}

TRect TVastTreeHintWindow::CalcHintRect(Integer MaxWidth, const String& Hint, const void* Data) {
  (void)Hint;
  // Without hint data the window is given an empty rect.
  if (!Data) return TRect{};
  FHintData = *static_cast<const TVTHintData*>(Data);
  TRect Result;
  // A failure while measuring is the application's to report; the hint
  // then stays empty.
  GuardedCall(this, [&] { Result = MeasureHint(MaxWidth); });
  // Releases the canvas DC that measuring acquired.
  if (auto* Control = dynamic_cast<TControlCanvas*>(Canvas())) Control->FreeHandle();
  return Result;
}

bool TVastTreeHintWindow::IsHintMsg(const MSG& Msg) {
  if (!THintWindow::IsHintMsg(Msg) || !HandleAllocated() || !IsWindowVisible(Handle())) return false;
  // Moving over the header (frame) and walking with the arrow keys keep
  // the hint up.
  if (Msg.message == WM_NCMOUSEMOVE) return false;
  // Non-client mouse moves and the arrow keys do not end the hint; nor does any message while the
  // window is hidden.
  if (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST && Msg.wParam >= VK_LEFT && Msg.wParam <= VK_DOWN)
    return false;
  return true;
}

TRect TVastTreeHintWindow::MeasureHint(Integer MaxWidth) {
  auto* Tree = static_cast<TVastTreeControl*>(FHintData.Tree);
  if (!Tree) return TRect{};
  // An owner-drawn node's size from DoGetHintSize is used as it stands.
  if (FHintData.Node && FHintData.HintRect.Width() > 0 && FHintData.HintRect.Height() > 0) return FHintData.HintRect;
  TVTHeader& H = Tree->Header();
  const bool ColumnOwn = FHintData.Column >= 0 && H.Columns().IsValidColumn(FHintData.Column);
  FHintData.BidiMode = ColumnOwn ? H.Columns()[FHintData.Column].BiDiMode() : Tree->BiDiMode();
  FHintData.Alignment = ColumnOwn ? H.Columns()[FHintData.Column].Alignment() : Tree->Alignment();
  // Right-to-left reading swaps left and right alignment; centred text keeps its alignment.
  if (FHintData.BidiMode != bdLeftToRight) {
    if (FHintData.Alignment == taLeftJustify)
      FHintData.Alignment = taRightJustify;
    else if (FHintData.Alignment == taRightJustify)
      FHintData.Alignment = taLeftJustify;
  }
  // A tooltip measures in the tree font as DoPaintText leaves it for the cell; every other hint
  // measures in the screen's hint font.
  const bool Tooltip = FHintData.Node && Tree->HintMode() == hmTooltip;
  TCanvas* C = Canvas();
  if (Tooltip) {
    C->SetFont(Tree->Font());
    Tree->DoPaintText(FHintData.Node, C, ttNormal, FHintData.Column);
  } else {
    C->SetFont(Screen->HintFont());
  }
  // Measured in the font chosen above, not the device context's own.
  C->SelectTools();
  HDC DC = C->Handle();
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  FTextHeight = Metrics.tmHeight;
  if (FHintData.HintText.empty()) return TRect{};
  const auto Measure = [&](RECT& R, UINT Format) {
    DrawTextW(DC, WideCStr(FHintData.HintText), static_cast<int>(FHintData.HintText.size()), &R, Format);
  };
  // Hint mode wraps at MaxWidth, then pads the height by 6 scaled pixels minus 4 and the width by
  // 4 scaled pixels plus the tree's text margin and margin.
  if (!Tooltip) {
    RECT R{0, 0, MaxWidth, FTextHeight};
    Measure(R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    R.bottom += Tree->ScaledPixels(6) - 4;
    R.right += Tree->ScaledPixels(4) + Tree->TextMargin() + Tree->Margin();
    return TRect{R.left, R.top, R.right, R.bottom};
  }
  TRect Result;
  // A default style is resolved from whether the node is multi-line.
  if (FHintData.LineBreakStyle == hlbDefault)
    FHintData.LineBreakStyle = Tree->GetMultiline(FHintData.Node) ? hlbForceMultiLine : hlbForceSingleLine;
  if (FHintData.LineBreakStyle == hlbForceMultiLine) {
    TRect R = Tree->GetDisplayRect(FHintData.Node, FHintData.Column, true);
    RECT T = ToRECT(R);
    // Wraps within the cell's text width; the measured right (or, right-to-left, left) edge then
    // replaces the cell's own.
    Measure(T, DT_CALCRECT | DT_WORDBREAK);
    if (FHintData.BidiMode != bdLeftToRight)
      R.Left = T.left - Tree->TextMargin() + 1;
    else
      R.Right = T.right + Tree->TextMargin();
    R.Bottom = T.bottom;
    R.Right += 1;
    // A wrapped text that fits its cell needs no tooltip.
    if (H.Columns().Count() > 0) {
      const Integer ColumnWidth = ColumnOwn ? H.Columns()[FHintData.Column].Width() : Tree->ClientWidth();
      // No tooltip when the wrapped text fits: row height + 2 at least its height, column width +
      // 2 at least its width, and it lies within the client area plus 3 pixels.
      if (static_cast<Integer>(Tree->GetNodeHeight(FHintData.Node)) + 2 >= R.Height() && ColumnWidth + 2 >= R.Width() &&
          R.Left >= 0 && Tree->ClientWidth() + 3 >= R.Right && R.Top >= 0 && Tree->ClientHeight() + 3 >= R.Bottom)
        return TRect{};
    }
    Result = R;
  } else {
    // A single-line tooltip starts from the cell's text rect chosen in NodeHint and is widened
    // only when the measured width differs.
    Result = Tree->FLastHintRect;
    RECT T{0, 0, MaxWidth, FTextHeight};
    Measure(T, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (Result.Width() != T.right)
      Result.Right = Result.Left + T.right + Tree->ScaledPixels(4) + Tree->TextMargin() + Tree->Margin();
    // With horizontal grid lines the bottom pixel row is given up.
    if (Tree->TreeOptions().PaintOptions().Contains(toShowHorzGridLines)) --Result.Bottom;
  }
  // One pixel larger on every side, placed so that its text lands exactly
  // over the cell's.
  const Integer W = Result.Width() + 2, Ht = Result.Height() + 2;
  // For a 100 x 18 result, W = 102 and Ht = 20, giving {-1,-1,101,19}.
  return TRect{-1, -1, W - 1, Ht - 1};
}

void TVastTreeHintWindow::PaintBackground(TVastTreeControl* Tree, const TRect& Whole) {
  TCanvas* C = Canvas();
  if (Tree && Tree->VclStyleEnabled() && !StyleServices().IsSystemStyle()) {
    // The custom style's hint: a vertical gradient in its colours.
    TCustomStyleServices& Style = StyleServices();
    const auto Colour = [&](TElementColor Kind, TColor Fallback) {
      TColor Result = clNone;
      // Falls back when the style has no such element colour or it is clNone.
      return Style.GetElementColor(thHintNormal, Kind, Result) && Result != clNone ? Result : Fallback;
    };
    const TColor Top = Colour(ecGradientColor1, clInfoBk), Bottom = Colour(ecGradientColor2, clInfoBk);
    C->Font()->SetColor(Colour(ecTextColor, Screen->HintFont()->Color()));
    const TRect R{Whole.Left + 1, Whole.Top + 1, Whole.Right - 1, Whole.Bottom - 1};
    const COLORREF From = ColorToRGB(Top), To = ColorToRGB(Bottom);
    // TRIVERTEX channels are 16-bit, so each 8-bit channel is shifted up by 8: 0xFF becomes
    // 0xFF00.
    TRIVERTEX Corners[2] = {{R.Left, R.Top, static_cast<COLOR16>(GetRValue(From) << 8),
                             static_cast<COLOR16>(GetGValue(From) << 8), static_cast<COLOR16>(GetBValue(From) << 8), 0},
                            {R.Right, R.Bottom, static_cast<COLOR16>(GetRValue(To) << 8),
                             static_cast<COLOR16>(GetGValue(To) << 8), static_cast<COLOR16>(GetBValue(To) << 8), 0}};
    // A single rectangle from vertex 0 to vertex 1, shaded top to bottom.
    GRADIENT_RECT Mesh{0, 1};
    GdiGradientFill(C->Handle(), Corners, 2, &Mesh, 1, GRADIENT_FILL_RECT_V);
    return;
  }
  C->Font()->SetColor(clInfoText);
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clInfoBk);
  const TVTPaintOptions Options = Tree ? Tree->TreeOptions().PaintOptions() : TVTPaintOptions{};
  const bool Explorer = Options.Contains(toUseExplorerTheme);
  // The themed tooltip needs a window handle, version 6 theming, theme services, and the explorer
  // or theme-aware paint option.
  if (HandleAllocated() && IsWindowsSixOrLater() && TVastTreeControl::ThemeServicesEnabled() &&
      (Explorer || Options.Contains(toThemeAware))) {
    const TThemeHandle Tooltip(OpenThemeData(Handle(), L"TOOLTIP"));
    if (Tooltip) {
      HDC DC = C->Handle();
      RECT R{Whole.Left, Whole.Top, Whole.Right, Whole.Bottom};
      if (Explorer) {
        DrawThemeBackground(Tooltip.Get(), DC, TTP_STANDARD, TTSS_NORMAL, &R, nullptr);
      } else {
        // The tooltip's face without its own rounded frame, edged as a
        // raised window part.
        RECT Larger = R;
        InflateRect(&Larger, 4, 4);
        // Drawn four pixels larger but clipped to R, so the rounded border falls outside the
        // window.
        DrawThemeBackground(Tooltip.Get(), DC, TTP_STANDARD, TTSS_NORMAL, &Larger, &R);
        const TThemeHandle Window(OpenThemeData(Handle(), L"WINDOW"));
        if (Window) DrawThemeEdge(Window.Get(), DC, 0, 0, &R, BDR_RAISEDOUTER, BF_RECT, nullptr);
      }
      return;
    }
  }
  // Without a theme: a black pen frames an info-coloured fill.
  C->Rectangle(Whole.Left, Whole.Top, Whole.Right, Whole.Bottom);
}

void TVastTreeHintWindow::Paint() {
  auto* Tree = static_cast<TVastTreeControl*>(FHintData.Tree);
  TCanvas* C = Canvas();
  const bool Tooltip = Tree && FHintData.Node && Tree->HintMode() == hmTooltip;
  TRect R{0, 0, Width(), Height()};
  Integer Y = 2;
  if (Tooltip) {
    // The cell's font as its paint handler sets it, and its text's height.
    TRect TextR;
    String Text;
    Tree->GetTextInfo(FHintData.Node, FHintData.Column, C->Font(), TextR, Text);
    // Multi-line text starts at y = 1; single-line text is centred: height 20 and text height 14
    // give y = 3.
    Y = FHintData.LineBreakStyle == hlbForceMultiLine ? 1 : (Height() - TextR.Height()) / 2;
  } else {
    C->SetFont(Screen->HintFont());
  }
  if (Tree && FHintData.Node) {
    TVTHintKind Kind = vhkText;
    Tree->DoGetHintKind(FHintData.Node, FHintData.Column, Kind);
    // An owner-drawn hint is painted entirely by DoDrawHint, with no background or text.
    if (Kind == vhkOwnerDraw) {
      Tree->DoDrawHint(C, FHintData.Node, R, FHintData.Column);
      return;
    }
  }
  PaintBackground(Tree, R);
  // The text area is inset one pixel on each side, and three more on the left.
  R = TRect{R.Left + 1, Y, R.Right - 1, R.Bottom - 1};
  R.Left += 3;
  // The text in the canvas's font and colour.
  C->SelectTools();
  SetTextColor(C->Handle(), static_cast<COLORREF>(ColorToRGB(C->Font()->Color())));
  SetBkMode(C->Handle(), TRANSPARENT);
  RECT T = ToRECT(R);
  UINT Format = DT_NOPREFIX;
  // Only node hints that force multiple lines wrap; every other hint draws on one line.
  if (FHintData.Node && FHintData.LineBreakStyle == hlbForceMultiLine) Format |= DT_WORDBREAK;
  DrawTextW(C->Handle(), WideCStr(FHintData.HintText), static_cast<int>(FHintData.HintText.size()), &T, Format);
}
