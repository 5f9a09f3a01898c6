// The grid selector and the drop-down popup on real windows, driven by the
// mouse and key messages a user's input produces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetsTestSupport.h"
#include "chart/widgets/win/VivIzudeCustomSelector.h"
#include "chart/widgets/win/VivIzudeImage.h"
#include "chart/widgets/win/VivIzudePopup.h"
#include "tests/support/MessagePump_win.h"
#include "tests/support/ScreenCapture_win.h"

using namespace widgets_test;
using testsupport::WindowSurfaceImage;

namespace {

// Writes the bitmap to a PNG named after the case so a person can look at it; no assertion reads
// the file back.
void SavePicture(TBitmap& Shot, const std::string& Name) { testsupport::SavePng(&Shot, Name + ".png"); }

// Packs client coordinates into a mouse message's LPARAM, X in the low word and Y in the high
// word; static_cast truncates fractions, so a centre of 83.875, 51.125 becomes 83, 51.
LPARAM At(float X, float Y) { return MAKELPARAM(static_cast<int>(X), static_cast<int>(Y)); }

// Both messages go through SendMessageW, so the window procedure has handled the press and the
// release before this returns; the real cursor never moves, and the release carries no MK_LBUTTON
// because the button is up by then.
void ClickWnd(HWND Wnd, float X, float Y) {
  ::SendMessageW(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, At(X, Y));
  ::SendMessageW(Wnd, WM_LBUTTONUP, 0, At(X, Y));
}

// The key-down LPARAM is a repeat count of 1; the key-up value also sets bits 30 and 31, the Win32
// flags for "was down" and "is being released".
void KeyWnd(HWND Wnd, Word VK) {
  ::SendMessageW(Wnd, WM_KEYDOWN, VK, 1);
  ::SendMessageW(Wnd, WM_KEYUP, VK, 0xC0000001);
}

// Example: item 6's rect (69.5, 36.75, 98.25, 65.5) gives the point 83.875, 51.125.
TPointF Centre(const TRectF& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// Each test gets a fresh 400 by 300 form with one selector at 10,10, 135 by 135; the later tests
// rely on that size.
struct SelectorTest : ::testing::Test {
  void SetUp() override {
    Form = NewForm(400, 300);
    Form->SetColor(0xF0F0F0);
    // The form owns the selector, so resetting the form in TearDown frees it; S is a borrowed
    // pointer and is never deleted here.
    S = new TVivIzudeDefaultSelector(Form.get());
    S->SetParent(Form.get());
    S->SetBounds(10, 10, 135, 135);
  }
  void TearDown() override {
    Form.reset();
    // Drains messages left by the destroyed windows so none of them reach the next test's form.
    Application->ProcessMessages();
  }
  // Brackets the adds in one BeginUpdate/EndUpdate batch.
  void AddItems(Integer N) {
    S->BeginUpdate();
    for (Integer I = 0; I < N; ++I) S->Items()->Add();
    S->EndUpdate();
  }
  // Update paints at once and the pump handles what showing queued, so the window is up before the
  // tests send it input.
  void ShowForm() {
    Form->Show();
    Form->Update();
    Application->ProcessMessages();
  }
  TFormPtr Form;
  TVivIzudeDefaultSelector* S = nullptr;
};

// With the 4 by 4 grid, item 6 is row 6/4 = 1 and column 6%4 = 2. The expected rects fit a 4-pixel
// margin and gap: 135 = 4 × 28.75 + 5 × 4, and column 2's left is 4 + 2 × 32.75 = 69.5.
TEST_F(SelectorTest, LaysCellsOutByTheSpacingsAndCountsPagesOfLeftoverItems) {
  AddItems(16);
  ASSERT_EQ(S->DisplayList().size(), 16u);
  TVivIzudeCustomSelectorDisplayItem D;
  S->GetDisplayItem(6, D);  // row 1, column 2
  EXPECT_EQ(D.Row, 1);
  EXPECT_EQ(D.Column, 2);
  EXPECT_FLOAT_EQ(D.Rect.Left, 69.5f);
  EXPECT_FLOAT_EQ(D.Rect.Top, 36.75f);
  EXPECT_FLOAT_EQ(D.Rect.Right - D.Rect.Left, 28.75f);
  EXPECT_FLOAT_EQ(D.Rect.Bottom - D.Rect.Top, 28.75f);
  EXPECT_EQ(S->PageCount(), 1);

  // A 17th item overflows the 16 cells, so it starts page 1 at row 0, column 0.
  S->Items()->Add();
  EXPECT_EQ(S->PageCount(), 2);
  S->GetDisplayItem(16, D);
  EXPECT_EQ(D.PageIndex, 1);
  EXPECT_EQ(D.Row, 0);
  EXPECT_EQ(D.Column, 0);

  // Spans cut at the grid's edges; a separator takes the rest of its row.
  S->Items()->Clear();
  S->BeginUpdate();
  for (Integer I = 0; I < 3; ++I) S->Items()->Add();
  // Items 0–2 fill columns 0–2, so a span of 2 at column 3 has one column left and is cut to 1
  // instead of wrapping to the next row.
  S->Items()->Add()->SetColumnSpan(2);  // lands at column 3
  S->EndUpdate();
  S->GetDisplayItem(3, D);
  EXPECT_EQ(D.Column, 3);
  EXPECT_EQ(D.ColumnSpan, 1);
  S->Items()->Clear();
  S->BeginUpdate();
  S->Items()->Add();
  S->Items()->Add();
  // The separator at column 2 takes the rest of the row, columns 2 and 3, so the item after it
  // starts row 1.
  S->Items()->Add()->SetSeparator(true);
  S->Items()->Add();
  S->EndUpdate();
  S->GetDisplayItem(2, D);
  EXPECT_EQ(D.Column, 2);
  EXPECT_EQ(D.ColumnSpan, 2);
  S->GetDisplayItem(3, D);
  EXPECT_EQ(D.Row, 1);
  EXPECT_EQ(D.Column, 0);
}

TEST_F(SelectorTest, AGridWithoutRowsOrColumnsShowsNothingAndEnds) {
  AddItems(5);
  // Covers no rows, no columns and negative counts; each must behave as an empty grid.
  for (auto [Rows, Columns] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, -1}}) {
    S->SetRows(Rows);
    S->SetColumns(Columns);
    EXPECT_TRUE(S->DisplayList().empty()) << Rows << "x" << Columns;
    EXPECT_EQ(S->PageCount(), 0);
    EXPECT_EQ(S->XYToItem(20, 20), -1);
    // Restoring 4 by 4 shows all 5 items again, which proves the items survived, and it gives the
    // next case a known start.
    S->SetRows(4);
    S->SetColumns(4);
    EXPECT_EQ(S->DisplayList().size(), 5u);
  }
}

TEST_F(SelectorTest, ClicksSelectAndDeselectAndAReleaseElsewhereDoesNothing) {
  AddItems(16);
  // Item 5 is disabled for the click check further down.
  S->Items()->Items(5)->SetEnabled(false);
  ShowForm();
  std::vector<std::string> Log;
  S->OnItemSelected = [&](TObject*, Integer I) { Log.push_back("sel" + std::to_string(I)); };
  S->OnItemDeselected = [&](TObject*, Integer I) { Log.push_back("desel" + std::to_string(I)); };
  S->OnItemClick = [&](TObject*, Integer I) { Log.push_back("click" + std::to_string(I)); };
  TVivIzudeCustomSelectorDisplayItem D;
  S->GetDisplayItem(6, D);
  const TPointF P = Centre(D.Rect);
  ClickWnd(S->Handle(), P.X, P.Y);
  EXPECT_EQ(S->SelectedItemIndex(), 6);
  ClickWnd(S->Handle(), P.X, P.Y);
  EXPECT_EQ(S->SelectedItemIndex(), -1);
  // The first click logs selection before the click; the second click on the selected item logs
  // deselection before the click.
  EXPECT_EQ(Log, (std::vector<std::string>{"sel6", "click6", "desel6", "click6"}));

  // Pressed on one item, released over another: nothing.
  Log.clear();
  TVivIzudeCustomSelectorDisplayItem E;
  S->GetDisplayItem(7, E);
  ::SendMessageW(S->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(P.X, P.Y));
  ::SendMessageW(S->Handle(), WM_LBUTTONUP, 0, At(Centre(E.Rect).X, Centre(E.Rect).Y));
  // A click needs the press and the release on the same item.
  EXPECT_TRUE(Log.empty());
  // A disabled item cannot be clicked.
  S->GetDisplayItem(5, E);
  ClickWnd(S->Handle(), Centre(E.Rect).X, Centre(E.Rect).Y);
  EXPECT_TRUE(Log.empty());

  // Without CanDeselect a second click keeps it selected.
  S->Items()->Items(6)->SetCanDeselect(false);
  ClickWnd(S->Handle(), P.X, P.Y);
  ClickWnd(S->Handle(), P.X, P.Y);
  EXPECT_EQ(S->SelectedItemIndex(), 6);
  EXPECT_EQ(Log, (std::vector<std::string>{"sel6", "click6", "sel6", "click6"}));
}

TEST_F(SelectorTest, KeysMoveTheFocusOnToLaterPagesWhichAreThenShown) {
  // 20 items on a 4 by 4 grid make two pages, with items 16–19 on page 1.
  AddItems(20);
  ShowForm();
  S->SetFocus();
  Application->ProcessMessages();
  std::vector<Integer> Clicks;
  S->OnItemClick = [&](TObject*, Integer I) { Clicks.push_back(I); };
  KeyWnd(S->Handle(), VK_DOWN);  // no focus yet: the first selectable item
  EXPECT_EQ(S->FocusedItemIndex(), 0);
  KeyWnd(S->Handle(), VK_DOWN);
  // Down moves one row, that is 4 items, while Right and Up below move by 1 and by 4.
  EXPECT_EQ(S->FocusedItemIndex(), 4);
  KeyWnd(S->Handle(), VK_RIGHT);
  EXPECT_EQ(S->FocusedItemIndex(), 5);
  KeyWnd(S->Handle(), VK_UP);
  EXPECT_EQ(S->FocusedItemIndex(), 1);
  KeyWnd(S->Handle(), VK_RETURN);
  EXPECT_EQ(S->SelectedItemIndex(), 1);
  // Return selects the focused item without raising OnItemClick.
  EXPECT_TRUE(Clicks.empty());

  // The end is on the second page: it is the page shown and clicked.
  KeyWnd(S->Handle(), VK_END);
  EXPECT_EQ(S->FocusedItemIndex(), 19);
  EXPECT_EQ(S->ActivePageIndex(), 1);
  TVivIzudeCustomSelectorDisplayItem D;
  S->GetDisplayItem(16, D);
  // Display rects of page 1 lie one control width (135) to the right of the visible area, so
  // subtracting 135 gives the point where item 16 is drawn while page 1 is active.
  EXPECT_EQ(S->XYToItem(Centre(D.Rect).X - 135, Centre(D.Rect).Y), 16);
  // Repaint and pump so the captured surface shows page 1, not the earlier page.
  Form->Repaint();
  Application->ProcessMessages();
  auto Shot = WindowSurfaceImage(Form->Handle());
  SavePicture(*Shot, "selector-second-page");
  ClickWnd(S->Handle(), Centre(D.Rect).X - 135, Centre(D.Rect).Y);
  EXPECT_EQ(S->SelectedItemIndex(), 16);
  KeyWnd(S->Handle(), VK_HOME);
  EXPECT_EQ(S->ActivePageIndex(), 0);
}

// The form sits at 100,100 on screen, and the 120 by 24 anchor panel is what the popups place
// themselves against; the form is shown so the anchor has a real screen position.
struct PopupTest : ::testing::Test {
  void SetUp() override {
    Form = NewForm(300, 200);
    Form->SetLeft(100);
    Form->SetTop(100);
    Anchor = new TPanel(Form.get());
    Anchor->SetParent(Form.get());
    Anchor->SetBounds(20, 20, 120, 24);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Form.reset();
    Application->ProcessMessages();
  }
  TFormPtr Form;
  TPanel* Anchor = nullptr;
};

TEST_F(PopupTest, OpensUnderItsControlWithASelectorAndClosesWhenItIsPicked) {
  auto* Popup = new TVivIzudeNonFocusablePopup(Form.get());
  auto* Sel = new TVivIzudeDefaultSelector(Form.get());
  Sel->SetParent(Form.get());
  Sel->SetBounds(0, 0, 135, 135);
  // The items get the letters A to P.
  for (Integer I = 0; I < 16; ++I) Sel->Items()->Add()->SetText(String(1, static_cast<char16_t>(u'A' + I)));
  Popup->SetContentControl(Sel);
  Popup->SetPlacementControl(Anchor);
  // Picking any item closes the popup.
  Sel->OnItemClick = [&](TObject*, Integer) { Popup->Deactivate(); };
  // The active window is recorded before opening, to show that the popup took no activation.
  HWND Active = ::GetActiveWindow();
  Popup->Activate();
  Application->ProcessMessages();
  ASSERT_TRUE(Popup->IsOpen());
  TVivIzudeCustomPopupForm* F = Popup->PopupForm();
  ASSERT_NE(F, nullptr);
  const TPoint Origin = Anchor->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(F->Left(), Origin.X);
  // Placed below the anchor: same left edge, top at the anchor's bottom (height 24), and as wide
  // as the 135-pixel selector.
  EXPECT_EQ(F->Top(), Origin.Y + 24);
  EXPECT_EQ(F->Width(), 135);
  EXPECT_EQ(F->RealPlacement(), ppBottom);
  EXPECT_EQ(::GetActiveWindow(), Active);  // the popup took no activation
  F->Repaint();
  Application->ProcessMessages();
  SavePicture(*WindowSurfaceImage(F->Handle()), "popup-selector");

  TVivIzudeCustomSelectorDisplayItem D;
  Sel->GetDisplayItem(5, D);
  ClickWnd(Sel->Handle(), Centre(D.Rect).X, Centre(D.Rect).Y);
  Application->ProcessMessages();
  EXPECT_EQ(Sel->SelectedItemIndex(), 5);
  EXPECT_FALSE(Popup->IsOpen());
  EXPECT_FALSE(Popup->HasPopupForm());
  // Closing removes the popup form and hides the content control.
  EXPECT_FALSE(Sel->Visible());
}

// What the screen shows, not only what Win32 says: the popup's content is
// drawn there on every opening, the first included.
TEST_F(PopupTest, ANonFocusablePopupIsOnTheScreenEachTimeItOpens) {
  // Red and blue are both 0xFF and green is 0, so the value reads the same in either byte order
  // and can be compared with GetPixel's COLORREF.
  constexpr TColor Magenta = 0xFF00FF;
  auto* Popup = new TVivIzudeNonFocusablePopup(Form.get());
  // A widget that could take the focus, as the tool bars in popups can.
  auto* Content = new TVivIzudeImage(Form.get());
  Content->SetParent(Form.get());
  Content->SetBounds(0, 0, 120, 80);
  Content->Fill()->SetColor(Magenta);
  Popup->SetContentControl(Content);
  Popup->SetPlacementControl(Anchor);
  HWND Active = ::GetActiveWindow(), Focus = ::GetFocus();
  // The second opening checks that a reopened popup is drawn too, not only the first.
  for (int Opening = 1; Opening <= 2; ++Opening) {
    SCOPED_TRACE(Opening);
    Popup->Activate();
    // Pumping for a while gives deferred showing and painting time to finish before the screen is
    // read.
    testsupport::PumpMessagesFor(300);
    ASSERT_TRUE(Popup->IsOpen());
    EXPECT_EQ(::GetActiveWindow(), Active);
    EXPECT_EQ(::GetFocus(), Focus);
    RECT R{};
    ::GetWindowRect(Popup->PopupForm()->Handle(), &R);
    // The pixels come from the screen, so a popup that is covered or not yet drawn fails here.
    auto Shot = testsupport::ScreenImage(R);
    SavePicture(*Shot, "popup-on-screen-" + std::to_string(Opening));
    Integer Shown = 0;
    const HDC DC = Shot->Canvas()->Handle();
    for (Integer Y = 0; Y < Shot->Height(); ++Y)
      for (Integer X = 0; X < Shot->Width(); ++X)
        if (::GetPixel(DC, X, Y) == Magenta) ++Shown;
    // More than half of the captured pixels must be magenta, leaving room for edges.
    EXPECT_GT(Shown, Shot->Width() * Shot->Height() / 2);
    Popup->Deactivate();
    testsupport::PumpMessagesFor(100);
  }
}

// The popup form's own surface is not a target: a point on it goes to the
// window below, and a point on its content to the content.
TEST_F(PopupTest, ANonFocusablePopupsOwnSurfaceLetsTheMouseThrough) {
  auto* Popup = new TVivIzudeNonFocusablePopup(Form.get());
  auto* Content = new TVivIzudeImage(Form.get());
  Content->SetParent(Form.get());
  Content->SetBounds(0, 0, 120, 80);
  Popup->SetContentControl(Content);
  Popup->SetPlacementControl(Anchor);
  Popup->Activate();
  testsupport::PumpMessagesFor(300);
  ASSERT_TRUE(Popup->IsOpen());
  const HWND Surface = Popup->PopupForm()->Handle();
  // HTTRANSPARENT from WM_NCHITTEST makes Windows pass mouse input on to the windows beneath.
  EXPECT_EQ(::SendMessageW(Surface, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  RECT R{};
  ::GetWindowRect(Content->Handle(), &R);
  // The content, though inside the popup form, is still the window found at its own centre.
  EXPECT_EQ(::WindowFromPoint(POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2}), Content->Handle());
  Popup->Deactivate();
  testsupport::PumpMessagesFor(100);
}

// A 200 by 150 popup that stays open is placed from three form positions, and it must stay inside
// the work area each time.
TEST_F(PopupTest, NeverOpensOffEveryMonitorAndFlipsAboveNearTheBottom) {
  auto* Popup = new TVivIzudePopup(Form.get());
  Popup->SetStaysOpen(true);
  Popup->SetPopupFormSize(TSizeF{200, 150});
  const TRect WA = Screen->WorkAreaRect();
  struct TCase {
    const char* Name;
    Integer X, Y;
    TVivIzudePopupPlacement Want;
  };
  // The first two cases move the form far outside the work area. In the third, the anchor lies
  // about 30 + 44 pixels from the bottom, too close for 150 pixels below it, so the popup flips
  // above.
  const TCase Cases[] = {{"far right and below", WA.Right + 500, WA.Bottom + 500, ppTop},
                         {"far left and above", WA.Left - 900, WA.Top - 900, ppBottom},
                         {"near the bottom", 100, WA.Bottom - 30, ppTop}};
  for (const TCase& C : Cases) {
    Form->SetLeft(C.X);
    Form->SetTop(C.Y);
    Application->ProcessMessages();
    Popup->SetPlacementControl(Anchor);
    Popup->Popup(false);
    Application->ProcessMessages();
    TVivIzudeCustomPopupForm* F = Popup->PopupForm();
    ASSERT_NE(F, nullptr) << C.Name;
    EXPECT_GE(F->Left(), WA.Left) << C.Name;
    EXPECT_GE(F->Top(), WA.Top) << C.Name;
    EXPECT_LE(F->Left() + F->Width(), WA.Right) << C.Name;
    EXPECT_LE(F->Top() + F->Height(), WA.Bottom) << C.Name;
    EXPECT_EQ(F->RealPlacement(), C.Want) << C.Name;
    // Closes the popup so each case opens it fresh.
    Popup->SetIsOpen(false);
    Application->ProcessMessages();
    EXPECT_FALSE(Popup->IsOpen());
  }
}

// A placement asked for while the form loads or takes a batch of changes
// waits for the end of it and then happens once; an end with nothing asked
// for meanwhile places nothing.
TEST_F(PopupTest, APlacementAskedForWhileLoadingOrUpdatingWaitsForTheEnd) {
  struct TCase {
    const char* Name;
    void (*Begin)(TVivIzudeCustomPopupForm*);
    void (*End)(TVivIzudeCustomPopupForm*);
  };
  // Captureless lambdas convert to plain function pointers, so both the loading and the updating
  // brackets share one loop body.
  const TCase Cases[] = {
      {"loading", [](TVivIzudeCustomPopupForm* F) { F->BeginLoading(); },
       [](TVivIzudeCustomPopupForm* F) { F->EndLoading(); }},
      {"updating", [](TVivIzudeCustomPopupForm* F) { F->Updating(); },
       [](TVivIzudeCustomPopupForm* F) { F->Updated(); }},
  };
  const TPoint Origin = Anchor->ClientToScreen(TPoint{0, 0});
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Owned by the unique_ptr, so each case's form is freed at the end of its iteration.
    std::unique_ptr<TVivIzudeCustomPopupForm> F(new TVivIzudeCustomPopupForm(Form.get(), Anchor));
    int Changes = 0;
    F->OnRealPlacementChanged = [&](TObject*) { ++Changes; };
    F->SetSize(TSizeF{100, 60});  // placed at once, below the anchor
    ASSERT_EQ(F->RealPlacement(), ppBottom);
    ASSERT_EQ(F->Left(), Origin.X);
    ASSERT_EQ(F->Top(), Origin.Y + 24);
    // Resets the count so only placement changes made inside the batch are counted.
    Changes = 0;

    C.Begin(F.get());
    F->SetPlacement(ppRight);
    F->SetOffset(TPointF{5, 0});
    EXPECT_EQ(F->RealPlacement(), ppBottom);
    EXPECT_EQ(F->Left(), Origin.X);
    EXPECT_EQ(Changes, 0);
    C.End(F.get());
    EXPECT_EQ(F->RealPlacement(), ppRight);
    // Placed to the right of the anchor: left edge at the anchor's left + 120 (its width) + 5 (the
    // offset), and the same top.
    EXPECT_EQ(F->Left(), Origin.X + 120 + 5);
    EXPECT_EQ(F->Top(), Origin.Y);
    EXPECT_EQ(Changes, 1);

    // Moving the anchor with no placement asked for during the batch must leave the form at +125,
    // not +155.
    Anchor->SetLeft(Anchor->Left() + 30);
    C.Begin(F.get());
    C.End(F.get());
    EXPECT_EQ(F->Left(), Origin.X + 125);
    EXPECT_EQ(Changes, 1);
    // Moves the anchor back, because Origin is computed once for both cases.
    Anchor->SetLeft(Anchor->Left() - 30);
  }
}

TEST_F(PopupTest, EscapeClosesAFocusablePopupAndItsFormIsFreedOnce) {
  auto* Popup = new TVivIzudePopup(Form.get());
  Popup->SetPlacementControl(Anchor);
  Popup->SetPopupFormSize(TSizeF{100, 60});
  Integer Closed = 0;
  Popup->OnClosePopup = [&](TObject*) { ++Closed; };
  Popup->Popup(false);
  Application->ProcessMessages();
  ASSERT_TRUE(Popup->IsOpen());
  // The handle is kept before closing so IsWindow can show that the window was destroyed.
  HWND W = Popup->PopupForm()->Handle();
  ::SendMessageW(W, WM_KEYDOWN, VK_ESCAPE, 1);
  Application->ProcessMessages();
  EXPECT_FALSE(Popup->IsOpen());
  EXPECT_FALSE(Popup->HasPopupForm());
  // OnClosePopup fires once for the one Escape.
  EXPECT_EQ(Closed, 1);
  EXPECT_FALSE(::IsWindow(W));
  // It opens again afterwards.
  Popup->Popup(false);
  Application->ProcessMessages();
  EXPECT_TRUE(Popup->IsOpen());
}

}  // namespace
