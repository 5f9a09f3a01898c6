// The tree's hints under Wine: the full text of a cut-off cell, the hint
// modes, the hint's themed, styled and plain faces, and hints that keep to
// the arrow keys and measure their text. Each state is saved as a picture.
#include <gtest/gtest.h>

#include <memory>

#include "TreeInputTest_win.h"
// After the Windows header they need.
#include <uxtheme.h>
#include <vssym32.h>

#include "rtl/ScopeExit.h"
#include "treeview/VastTreeHint_win.h"
#include "vcl/Pictures.h"
#include "vcl/Themes.h"

namespace {

TEST_F(TTreeInputTest, TooltipShowsTheFullTextOfACutOffCell) {
  Tree->SetHintMode(hmTooltip);
  Tree->SetShowHint(true);
  PVastNode A = Top(0);
  // "123456789 KB" does not fit the 60-pixel "Size" column.
  const TRect Text = Tree->GetDisplayRect(A, 1, true, true, true);
  ASSERT_GT(Text.Right, 170 + 60);
  const TPoint Over = ScreenPt(200, RowY(A));
  SetCursorPos(Over.X, Over.Y);
  Application->ActivateHint(Over);
  THintWindow* Window = Application->HintWindow();
  ASSERT_NE(Window, nullptr);
  auto* TreeHint = dynamic_cast<TVastTreeHintWindow*>(Window);
  ASSERT_NE(TreeHint, nullptr);
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
  EXPECT_EQ(TreeHint->HintData().HintText, u"123456789 KB");
  // Placed over the cell text, one pixel up and left.
  RECT R;
  GetWindowRect(Window->Handle(), &R);
  const TPoint CellText = ScreenPt(Text.Left, Text.Top);
  EXPECT_EQ(R.left, CellText.X - 1);
  EXPECT_EQ(R.top, CellText.Y - 1);
  Screenshot(u"treeinput_tooltip.bmp");
  Application->CancelHint();
  // Moves posted, so that the application's hint machinery sees them.
  auto MoveTo = [&](Integer X, Integer Y) {
    const TPoint S = ScreenPt(X, Y);
    SetCursorPos(S.X, S.Y);
    PostMessageW(Wnd(), WM_MOUSEMOVE, 0, Pt(X, Y));
    Pump(300);
  };
  auto HintShowing = [] { return Application->HintWindow() && IsWindowVisible(Application->HintWindow()->Handle()); };
  // The tooltip does not wait for the hint pause: with a pause far too long
  // to wait for, it is up as soon as the pointer rests on the cut cell,
  // coming from a cell that fits (which had nothing to show).
  const Integer OldPause = Application->HintPause;
  Application->HintPause = 600000;
  MoveTo(200, RowY(Tree->GetFirstChild(A)));
  EXPECT_FALSE(HintShowing());
  MoveTo(200, RowY(A));
  EXPECT_TRUE(HintShowing());
  Application->CancelHint();
  // Row hints wait for the pause as usual, and show on a row reached from
  // the empty area below the rows.
  Application->HintPause = 100;
  Tree->SetHintMode(hmHint);
  Tree->OnGetHint = [](TBaseVastTree*, PVastNode, TColumnIndex, TVTTooltipLineBreakStyle&, String& Text) {
    Text = u"a hint";
  };
  MoveTo(60, Tree->ClientHeight() - 5);
  EXPECT_FALSE(HintShowing());
  MoveTo(60, RowY(Top(1)));
  EXPECT_TRUE(HintShowing());
  Application->CancelHint();
  Application->HintPause = OldPause;
  Tree->OnGetHint = nullptr;
  Tree->SetHintMode(hmTooltip);
  // A text that fits shows nothing.
  PVastNode File0 = Tree->GetFirstChild(A);
  const TPoint Fits = ScreenPt(200, RowY(File0));
  Application->ActivateHint(Fits);
  EXPECT_FALSE(Application->HintWindow() && IsWindowVisible(Application->HintWindow()->Handle()));
  Application->CancelHint();
}

// The control's own hint: in hmDefault everywhere, in hmHintAndDefault over
// the free area right of the columns, with the node hints over the rows.
TEST_F(TTreeInputTest, DefaultAndHintAndDefaultModesShowTheControlsHint) {
  Tree->SetShowHint(true);
  Tree->TControl::SetHint(u"Folders and files|Everything in the account");
  Tree->OnGetHint = [](TBaseVastTree*, PVastNode, TColumnIndex, TVTTooltipLineBreakStyle&, String& Text) {
    Text = u"a node hint";
  };
  auto ShowAt = [&](Integer X, Integer Y) {
    Application->CancelHint();
    const TPoint At = ScreenPt(X, Y);
    SetCursorPos(At.X, At.Y);
    Application->ActivateHint(At);
    THintWindow* Window = Application->HintWindow();
    return Window && IsWindowVisible(Window->Handle()) ? Window : nullptr;
  };
  const Integer Free = Tree->Header().Columns().TotalWidth() + 6;
  ASSERT_LT(Free, Tree->ClientWidth());

  Tree->SetHintMode(hmDefault);
  THintWindow* Window = ShowAt(60, RowY(Top(1)));
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(dynamic_cast<TVastTreeHintWindow*>(Window), nullptr);
  EXPECT_EQ(Window->Text(), u"Folders and files");
  Screenshot(u"treeinput_hint_default.bmp");

  Tree->SetHintMode(hmHintAndDefault);
  Window = ShowAt(60, RowY(Top(1)));
  ASSERT_NE(Window, nullptr);
  auto* TreeHint = dynamic_cast<TVastTreeHintWindow*>(Window);
  ASSERT_NE(TreeHint, nullptr);
  EXPECT_EQ(TreeHint->HintData().HintText, u"a node hint");
  // Below the row, not over it.
  RECT R;
  GetWindowRect(Window->Handle(), &R);
  EXPECT_GE(R.top, ScreenPt(0, Tree->GetDisplayRect(Top(1), NoColumn, false).Bottom).Y);
  Screenshot(u"treeinput_hint_node.bmp");
  Window = ShowAt(Free, RowY(Top(1)));
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(dynamic_cast<TVastTreeHintWindow*>(Window), nullptr);
  EXPECT_EQ(Window->Text(), u"Folders and files");
  Screenshot(u"treeinput_hint_and_default_free_area.bmp");
  Application->CancelHint();
  Tree->OnGetHint = nullptr;
  Tree->SetHintMode(hmTooltip);
  SetCursorPos(0, 0);
}

// A custom style whose hint runs from red at the top to blue at the bottom,
// with yellow text.
class THintStyle : public TCustomStyleServices {
public:
  bool IsSystemStyle() const override { return false; }
  bool GetElementColor(TThemedElement Details, TElementColor Kind, TColor& Color) override {
    if (Details != thHintNormal) return false;
    Color = Kind == ecGradientColor1   ? RGBToColor(255, 0, 0)
            : Kind == ecGradientColor2 ? RGBToColor(0, 0, 255)
            : Kind == ecTextColor      ? RGBToColor(255, 255, 0)
                                       : clNone;
    return Color != clNone;
  }
};

// The face of a node hint: on a themed system the theme-aware tree shows
// the system's tooltip, otherwise (or not theme aware) a box framed in black
// on the info colour; under a custom style the style's gradient and text
// colour. Each face is saved as a picture.
TEST_F(TTreeInputTest, ANodeHintShowsTheThemedTheStyledOrThePlainFace) {
  Tree->SetShowHint(true);
  Tree->SetHintMode(hmHint);
  Tree->OnGetHint = [](TBaseVastTree*, PVastNode, TColumnIndex, TVTTooltipLineBreakStyle&, String& Text) {
    Text = u"a node hint";
  };
  HWND HintWnd = nullptr;
  // Each face over another row: a hint already shown for a cell is not
  // asked again while the pointer stays in it.
  Cardinal Row = 0;
  auto Face = [&](const char16_t* File) -> std::unique_ptr<TBitmap> {
    Application->CancelHint();
    const TPoint At = ScreenPt(60, RowY(Top(++Row)));
    SetCursorPos(At.X, At.Y);
    Application->ActivateHint(At);
    auto* Window = dynamic_cast<TVastTreeHintWindow*>(Application->HintWindow());
    if (!Window || !IsWindowVisible(Window->Handle())) return nullptr;
    HintWnd = Window->Handle();
    // What the screen shows of the hint (it has no frame).
    UpdateWindow(HintWnd);
    Pump(50);
    auto B = testsupport::ScreenImageOfWindow(HintWnd);
    TPngImage Png;
    Png.Assign(B.get());
    Png.SaveToFile(File);
    return B;
  };
  const auto Pixel = [](TBitmap& B, Integer X, Integer Y) { return B.Canvas()->Pixel(X, Y); };
  const COLORREF Info = ColorToRGB(clInfoBk);
  const auto ExpectPlain = [&](TBitmap& B) {
    EXPECT_EQ(Pixel(B, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(B, B.Width() - 1, B.Height() - 1), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(B, 1, 1), Info);
    EXPECT_EQ(Pixel(B, 2, B.Height() - 2), Info);
  };

  ASSERT_TRUE(Tree->TreeOptions().PaintOptions().Contains(toThemeAware));
  auto Aware = Face(u"treeinput_hint_face_theme_aware.png");
  ASSERT_NE(Aware, nullptr);
  if (TVastTreeControl::ThemeServicesEnabled() && IsWindowsSixOrLater()) {
    // The tooltip part drawn past the window's edges, clipped to it, with a
    // raised edge: the same face drawn here from the system's theme.
    TBitmap Expected(Aware->Width(), Aware->Height());
    Expected.SetPixelFormat(pf24bit);
    HTHEME Tooltip = OpenThemeData(HintWnd, L"TOOLTIP");
    HTHEME Window = OpenThemeData(HintWnd, L"WINDOW");
    ASSERT_NE(Tooltip, nullptr);
    RECT R{0, 0, Aware->Width(), Aware->Height()}, Larger = R;
    InflateRect(&Larger, 4, 4);
    DrawThemeBackground(Tooltip, Expected.Canvas()->Handle(), TTP_STANDARD, TTSS_NORMAL, &Larger, &R);
    if (Window) DrawThemeEdge(Window, Expected.Canvas()->Handle(), 0, 0, &R, BDR_RAISEDOUTER, BF_RECT, nullptr);
    CloseThemeData(Tooltip);
    if (Window) CloseThemeData(Window);
    for (const TPoint P : {TPoint{0, 0}, TPoint{1, 1}, TPoint{2, Aware->Height() - 2}})
      EXPECT_EQ(Pixel(*Aware, P.X, P.Y), Pixel(Expected, P.X, P.Y)) << P.X << "," << P.Y;
  } else {
    ExpectPlain(*Aware);
  }

  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() - TVTPaintOptions{toThemeAware});
  auto Plain = Face(u"treeinput_hint_face_plain.png");
  ASSERT_NE(Plain, nullptr);
  ExpectPlain(*Plain);
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toThemeAware});

  THintStyle Style;
  SetStyleServices(&Style);
  const TScopeExit SystemLook([this] {
    SetStyleServices(nullptr);
    Tree->RecreateWnd();
  });
  Tree->RecreateWnd();
  Pump(20);
  auto Styled = Face(u"treeinput_hint_face_styled.png");
  ASSERT_NE(Styled, nullptr);
  const COLORREF Top = Pixel(*Styled, 2, 1), Bottom = Pixel(*Styled, 2, Styled->Height() - 2);
  EXPECT_EQ(Top, RGB(255, 0, 0));
  EXPECT_LT(GetRValue(Bottom), 60);
  EXPECT_GT(GetBValue(Bottom), 200);
  int Yellow = 0;
  for (Integer Y = 0; Y < Styled->Height(); ++Y)
    for (Integer X = 0; X < Styled->Width(); ++X) Yellow += Pixel(*Styled, X, Y) == RGB(255, 255, 0);
  EXPECT_GT(Yellow, 10);
  Application->CancelHint();
  Tree->OnGetHint = nullptr;
  Tree->SetHintMode(hmTooltip);
  SetCursorPos(0, 0);
}

// A tree hint stays up while the arrow keys walk and while the pointer
// moves over the header; a node hint is as high as its text plus the
// margin; a multi-line cell whose wrapped text fits shows no tooltip, one
// that does not shows it, placed by the column's reading direction.
TEST_F(TTreeInputTest, HintsKeepToArrowKeysAndMeasureTheirText) {
  Tree->SetShowHint(true);
  Tree->SetHintMode(hmTooltip);
  PVastNode A = Top(0);
  const TPoint Over = ScreenPt(200, RowY(A));  // the cut "123456789 KB"
  SetCursorPos(Over.X, Over.Y);
  Application->CancelHint();
  Application->ActivateHint(Over);
  auto* Window = dynamic_cast<TVastTreeHintWindow*>(Application->HintWindow());
  ASSERT_NE(Window, nullptr);
  ASSERT_TRUE(IsWindowVisible(Window->Handle()));
  const struct {
    UINT Msg;
    WPARAM Key;
    bool Hides;
  } Messages[] = {{WM_KEYDOWN, VK_LEFT, false},   {WM_KEYDOWN, VK_UP, false},        {WM_KEYDOWN, VK_RIGHT, false},
                  {WM_KEYDOWN, VK_DOWN, false},   {WM_KEYDOWN, 'A', true},           {WM_KEYDOWN, VK_ESCAPE, true},
                  {WM_SYSKEYDOWN, VK_MENU, true}, {WM_NCMOUSEMOVE, HTBORDER, false}, {WM_LBUTTONDOWN, 0, true}};
  for (const auto& M : Messages) {
    const MSG Msg{Wnd(), M.Msg, M.Key, 0, 0, {0, 0}};
    EXPECT_EQ(Window->IsHintMsg(Msg), M.Hides) << std::hex << M.Msg << " " << M.Key;
  }
  // Through the application's message loop: an arrow key leaves the hint
  // up, a letter takes it down.
  PostMessageW(Wnd(), WM_KEYDOWN, VK_RIGHT, 1);
  Pump(50);
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
  PostMessageW(Wnd(), WM_KEYDOWN, 'Q', 1);
  Pump(50);
  EXPECT_FALSE(Application->HintWindow() && IsWindowVisible(Application->HintWindow()->Handle()));
  // A hidden window keeps no message.
  if (auto* Hidden = dynamic_cast<TVastTreeHintWindow*>(Application->HintWindow())) {
    EXPECT_FALSE(Hidden->IsHintMsg(MSG{Wnd(), WM_KEYDOWN, 'A', 0, 0, {0, 0}}));
  }

  // A node hint: its text's height and the margin of 6 scaled pixels less 4.
  Tree->SetHintMode(hmHint);
  Tree->OnGetHint = [](TBaseVastTree*, PVastNode, TColumnIndex, TVTTooltipLineBreakStyle&, String& Text) {
    Text = u"a node hint";
  };
  const TPoint OnRow = ScreenPt(60, RowY(Top(1)));
  SetCursorPos(OnRow.X, OnRow.Y);
  Application->CancelHint();
  Application->ActivateHint(OnRow);
  Window = dynamic_cast<TVastTreeHintWindow*>(Application->HintWindow());
  ASSERT_NE(Window, nullptr);
  ASSERT_TRUE(IsWindowVisible(Window->Handle()));
  TBitmap Measure(1, 1);
  Measure.Canvas()->SetFont(Screen->HintFont());
  // The hint font itself, not the device context's own.
  Measure.Canvas()->SelectTools();
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Measure.Canvas()->Handle(), &Metrics);
  EXPECT_EQ(Window->Height(), Metrics.tmHeight + Tree->ScaledPixels(6) - 4);
  Application->CancelHint();
  Tree->OnGetHint = nullptr;

  // Multi-line cells.
  Tree->SetHintMode(hmTooltip);
  PVastNode File0 = Tree->GetFirstChild(A);
  Tree->SetMultiline(File0, true);
  Tree->SetNodeHeight(File0, 40);
  auto TooltipOverLabel = [&]() -> TVastTreeHintWindow* {
    const TRect Label = Tree->GetDisplayRect(File0, 0, true);
    const TPoint P = ScreenPt((Label.Left + Label.Right) / 2, (Label.Top + Label.Bottom) / 2);
    SetCursorPos(P.X, P.Y);
    // Coming from below the rows, where nothing shows, so that the area of
    // the last hint is forgotten.
    const TPoint Below = ScreenPt(60, Tree->ClientHeight() - 5);
    Application->CancelHint();
    Application->ActivateHint(Below);
    Application->CancelHint();
    Application->ActivateHint(P);
    auto* W = dynamic_cast<TVastTreeHintWindow*>(Application->HintWindow());
    return W && IsWindowVisible(W->Handle()) ? W : nullptr;
  };
  EXPECT_EQ(TooltipOverLabel(), nullptr) << "\"file 0.txt\" fits its cell";
  Form->Renamed[File0] = u"a long name of a file that needs more lines than its row has room for.txt";
  Tree->InvalidateNode(File0);
  Window = TooltipOverLabel();
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->HintData().BidiMode, bdLeftToRight);
  EXPECT_EQ(Window->HintData().Alignment, taLeftJustify);
  Screenshot(u"treeinput_multiline_tooltip.bmp");
  // Right to left, the alignment is mirrored and the tooltip grows from the
  // cell's right side.
  Tree->Header().Columns()[0].SetBiDiMode(bdRightToLeft);
  Window = TooltipOverLabel();
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->HintData().BidiMode, bdRightToLeft);
  EXPECT_EQ(Window->HintData().Alignment, taRightJustify);
  Tree->Header().Columns()[0].SetBiDiMode(bdLeftToRight);
  Application->CancelHint();
  Form->Renamed.erase(File0);
  SetCursorPos(0, 0);
}

}  // namespace
