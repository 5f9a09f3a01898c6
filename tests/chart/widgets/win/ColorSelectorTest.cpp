// The colour selector's palettes and modes, picked with the mouse, and its
// colour wheel page reached through "More Colors...".
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "WidgetsTestSupport.h"
#include "chart/widgets/win/VivIzudeColorSelector.h"
#include "tests/support/MessagePump_win.h"
#include "tests/support/KeyInput_win.h"
#include "tests/support/MouseInput_win.h"
#include "tests/support/ScreenCapture_win.h"

using namespace widgets_test;

namespace {

struct ColorSelectorTest : ::testing::Test {
  void SetUp() override {
    Form = NewForm(300, 220);
    S = new TVivIzudeColorSelector(Form.get());
    S->SetParent(Form.get());
    S->SetLeft(10);
    S->SetTop(10);
  }
  void TearDown() override {
    Form.reset();
    Application->ProcessMessages();
  }
  void ClickItem(Integer I) {
    TVivIzudeCustomSelectorDisplayItem D;
    S->GetDisplayItem(I, D);
    ClickAt(D.Rect);
  }
  // A click at the centre of R as the selector shows it.
  void ClickAt(const TRectF& R) {
    const LPARAM At = MAKELPARAM(static_cast<int>((R.Left + R.Right) / 2), static_cast<int>((R.Top + R.Bottom) / 2));
    ::SendMessageW(S->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
    ::SendMessageW(S->Handle(), WM_LBUTTONUP, 0, At);
  }
  TFormPtr Form;
  TVivIzudeColorSelector* S = nullptr;
};

TEST_F(ColorSelectorTest, EachModeBuildsItsGridAndSize) {
  EXPECT_EQ(S->Items()->Count(), 0);  // made at run time: no items yet
  EXPECT_EQ(S->SelectedColor(), -1);
  S->SetMode(csmExtendedMore);
  ASSERT_EQ(S->Items()->Count(), 43);
  EXPECT_EQ(S->Width(), 200);
  EXPECT_EQ(S->Height(), 175);
  EXPECT_EQ(S->Columns(), 8);
  EXPECT_EQ(S->Rows(), 7);
  EXPECT_EQ(S->Items()->Items(0)->Text(), u"Automatic");
  EXPECT_EQ(S->Items()->Items(41)->Text(), u"More Colors...");
  EXPECT_FALSE(S->Items()->Items(41)->CanSelect());
  EXPECT_FALSE(S->Items()->Items(42)->Visible());
  EXPECT_EQ(S->Items()->Items(7)->Color(), 0x333335);  // (53, 51, 51)
  TVivIzudeCustomSelectorDisplayItem D;
  S->GetDisplayItem(41, D);
  EXPECT_EQ(D.Row, 6);
  EXPECT_EQ(D.ColumnSpan, 8);

  S->SetMode(csmExtended);
  EXPECT_EQ(S->Items()->Count(), 40);
  EXPECT_EQ(S->Rows(), 5);
  S->SetMode(csmSimple);
  EXPECT_EQ(S->Items()->Count(), 16);
  EXPECT_EQ(S->Width(), 135);
  EXPECT_EQ(S->Height(), 135);
}

TEST_F(ColorSelectorTest, SelectedColorFindsTheFirstSelectableItemOrTheHiddenOne) {
  S->SetMode(csmExtendedMore);
  S->SetSelectedColor(0);
  EXPECT_EQ(S->SelectedItemIndex(), 0);  // "Automatic", not the black swatch
  S->SetSelectedColor(0x123456);
  EXPECT_EQ(S->SelectedItemIndex(), 42);
  EXPECT_EQ(S->SelectedColor(), 0x123456);
  EXPECT_EQ(S->FindColorByItem(-1), -1);
  S->SetMode(csmExtended);
  S->SetMode(csmSimple);
  S->SetSelectedColor(0);
  EXPECT_EQ(S->SelectedItemIndex(), 0);
  S->SetSelectedColor(0x123456);
  EXPECT_EQ(S->SelectedItemIndex(), -1);
}

TEST_F(ColorSelectorTest, AClickOnASwatchReportsItsColourOnceAndMoreColorsSelectsNothing) {
  S->SetMode(csmExtendedMore);
  Form->Show();
  Application->ProcessMessages();
  std::vector<TColor> Picked;
  std::vector<Integer> Clicks;
  S->OnColorSelected = [&](TObject*, TColor C) { Picked.push_back(C); };
  S->OnItemClick = [&](TObject*, Integer I) { Clicks.push_back(I); };
  ClickItem(17);  // row 3 of the palette, first colour: red
  EXPECT_EQ(S->SelectedColor(), 0x0000FF);
  EXPECT_EQ(Picked, (std::vector<TColor>{0x0000FF}));
  // The palette with red chosen, before More Colors turns to the wheel page.
  Form->Repaint();
  Application->ProcessMessages();
  auto Shot = testsupport::WindowSurfaceImage(Form->Handle());
  Shot->SetPixelFormat(pf24bit);
  testsupport::SavePng(Shot.get(), u"color-selector.png");

  ClickItem(41);
  EXPECT_EQ(S->SelectedItemIndex(), 17);
  EXPECT_EQ(Clicks, (std::vector<Integer>{17, 41}));
}

// What the selector shows at an item's centre, its colour swatch or not.
TColor ShownAt(TVivIzudeColorSelector* S, const TRectF& R) {
  S->Repaint();
  testsupport::PumpMessagesFor(30);
  return testsupport::ClientSurfaceImage(S)->Canvas()->Pixel(static_cast<Integer>((R.Left + R.Right) / 2),
                                                             static_cast<Integer>((R.Top + R.Bottom) / 2));
}

TEST_F(ColorSelectorTest, WithoutRowsOrColumnsItShowsNoSwatchAndStillPaints) {
  S->SetMode(csmExtended);
  S->SetMode(csmSimple);
  Form->Show();
  Application->ProcessMessages();
  TVivIzudeCustomSelectorDisplayItem Red;
  S->GetDisplayItem(9, Red);
  ASSERT_EQ(ShownAt(S, Red.Rect), 0x0000FF);
  for (auto [Rows, Columns] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(std::to_string(Rows) + " x " + std::to_string(Columns));
    S->SetRows(Rows);
    S->SetColumns(Columns);
    EXPECT_EQ(S->PageCount(), 0);
    EXPECT_NE(ShownAt(S, Red.Rect), 0x0000FF);  // painted, and no swatch
    EXPECT_EQ(S->XYToItem((Red.Rect.Left + Red.Rect.Right) / 2, (Red.Rect.Top + Red.Rect.Bottom) / 2), -1);
    S->SetRows(4);
    S->SetColumns(4);
    EXPECT_EQ(ShownAt(S, Red.Rect), 0x0000FF);
  }
}

TEST_F(ColorSelectorTest, ASecondPageShowsItsSwatchesAndTheyCanBePicked) {
  S->SetMode(csmExtended);
  S->SetMode(csmSimple);
  const TColor Extra[] = {0x123456, 0x2468AC, 0x0080FF, 0x40C080};
  for (TColor C : Extra) S->Items()->Add()->SetColor(C);
  ASSERT_EQ(S->PageCount(), 2);
  Form->Show();
  Application->ProcessMessages();
  // The second page's cells sit where the first page's do.
  TVivIzudeCustomSelectorDisplayItem First, Last;
  S->GetDisplayItem(0, First);
  S->GetDisplayItem(3, Last);
  S->SetSelectedColor(0x2468AC);
  EXPECT_EQ(S->SelectedItemIndex(), 17);
  EXPECT_EQ(S->ActivePageIndex(), 1);
  EXPECT_EQ(ShownAt(S, First.Rect), 0x123456);
  EXPECT_EQ(ShownAt(S, Last.Rect), 0x40C080);
  std::vector<TColor> Picked;
  S->OnColorSelected = [&](TObject*, TColor C) { Picked.push_back(C); };
  ClickAt(First.Rect);
  EXPECT_EQ(S->SelectedColor(), 0x123456);
  EXPECT_EQ(Picked, (std::vector<TColor>{0x123456}));
  S->SetSelectedColor(0x0000FF);  // back on the first page
  EXPECT_EQ(S->ActivePageIndex(), 0);
  EXPECT_EQ(ShownAt(S, First.Rect), 0x000000);
}

// Records the sizes the selector reports when its wheel page comes and goes.
class TSizeRecordingColorSelector : public TVivIzudeColorSelector {
public:
  using TVivIzudeColorSelector::TVivIzudeColorSelector;
  void SizeChanged(float AWidth, float AHeight) override {
    Sizes.push_back(std::to_string(static_cast<int>(AWidth)) + "x" + std::to_string(static_cast<int>(AHeight)));
  }
  std::vector<std::string> Sizes;
};

// The wheel page driven by real input: the pointer moves over the screen
// and the buttons go down and up there.
struct ColorWheelPageTest : ::testing::Test {
  void SetUp() override {
    Form = NewForm(400, 260);
    // Away from the screen's edges, and in front, so that real input lands.
    Form->SetLeft(150);
    Form->SetTop(150);
    S = new TSizeRecordingColorSelector(Form.get());
    S->SetParent(Form.get());
    S->SetLeft(10);
    S->SetTop(10);
    S->SetMode(csmExtendedMore);
    S->OnItemSelected = [this](TObject*, Integer I) { Events.push_back("selected " + std::to_string(I)); };
    S->OnItemClick = [this](TObject*, Integer I) { Events.push_back("click " + std::to_string(I)); };
    S->OnColorSelected = [this](TObject*, TColor C) { Events.push_back("colour " + Hex(C)); };
    S->OnColorDeselected = [this](TObject*, TColor C) { Events.push_back("deselected " + Hex(C)); };
    Form->Show();
    ::SetForegroundWindow(Form->Handle());
    Form->Repaint();
    testsupport::PumpMessagesFor(100);
  }
  void TearDown() override {
    Form.reset();
    Application->ProcessMessages();
  }
  static std::string Hex(TColor C) {
    const String H = IntToHex(C, 6);
    return std::string(H.begin(), H.end());
  }
  static void Input(const TPoint& Screen, DWORD Flags) {
    EXPECT_TRUE(testsupport::SendMouseInputAndWait(Screen, Flags)) << "at " << Screen.X << "," << Screen.Y;
    testsupport::PumpMessagesFor(30);
  }
  // A left click at a client point of C.
  static void ClickOn(TControl* C, float X, float Y) {
    const TPoint P = C->ClientToScreen({static_cast<Integer>(X), static_cast<Integer>(Y)});
    Input(P, 0);
    Input(P, MOUSEEVENTF_LEFTDOWN);
    Input(P, MOUSEEVENTF_LEFTUP);
  }
  void ClickItem(Integer I) {
    TVivIzudeCustomSelectorDisplayItem D;
    S->GetDisplayItem(I, D);
    ASSERT_NE(D.Item, nullptr) << I;
    ClickOn(S, (D.Rect.Left + D.Rect.Right) / 2, (D.Rect.Top + D.Rect.Bottom) / 2);
  }
  // Typed as the keyboard types it, then Enter.
  static void TypeAndEnter(const std::u16string& Text) {
    EXPECT_TRUE(
        testsupport::SendKeysAndWait(testsupport::Then({testsupport::Typing(Text), testsupport::KeyPress(VK_RETURN)})));
  }
  void ClickBack() {
    TButton* B = S->BackButton();
    ClickOn(B, static_cast<float>(B->Width()) / 2, static_cast<float>(B->Height()) / 2);
  }
  // The selector as the screen shows it, saved for a person to look at.
  std::unique_ptr<TBitmap> Shot(const String& File) {
    S->Repaint();
    testsupport::PumpMessagesFor(50);
    auto Picture = testsupport::ScreenImageOfWindow(S->Handle());
    testsupport::SavePng(Picture.get(), File);
    return Picture;
  }
  // Where a point of a control lies in the selector.
  TPoint InSelector(TControl* C, Integer X, Integer Y) const { return S->ScreenToClient(C->ClientToScreen({X, Y})); }

  TFormPtr Form;
  TSizeRecordingColorSelector* S = nullptr;
  std::vector<std::string> Events;
};

TEST_F(ColorWheelPageTest, MoreColorsShowsTheWheelAPickSelectsItsColourAndBackRestoresTheGrid) {
  EXPECT_FALSE(S->ColorWheelActive());
  EXPECT_EQ(S->Panel()->Parent(), nullptr);
  ClickItem(17);  // red: the wheel follows without reporting it back
  EXPECT_EQ(Events, (std::vector<std::string>{"selected 17", "colour 0000FF", "click 17"}));
  EXPECT_EQ(S->ColorWheel()->SelectedColor(), 0x0000FF);
  EXPECT_EQ(S->FindColorByItem(42), 0x0000FF);  // the hidden item too

  Events.clear();
  ClickItem(41);
  ASSERT_TRUE(S->ColorWheelActive());
  EXPECT_EQ(Events, (std::vector<std::string>{"click 41"}));
  EXPECT_EQ(S->SelectedItemIndex(), 17);
  EXPECT_EQ(S->ColorWheel()->SelectedColor(), 0x0000FF);
  const Integer PageHeight = S->BackButton()->Height() + 208;
  EXPECT_EQ(S->BackButton()->Caption(), u"Back");
  EXPECT_EQ(S->Width(), 350);
  EXPECT_EQ(S->Height(), PageHeight);
  EXPECT_EQ(S->Sizes, (std::vector<std::string>{"350x" + std::to_string(PageHeight)}));
  EXPECT_EQ(S->Panel()->BoundsRect(), (TRect{0, 0, 350, PageHeight}));
  EXPECT_EQ(S->BackButton()->BoundsRect(), (TRect{3, 3, 347, 3 + S->BackButton()->Height()}));
  EXPECT_EQ(S->ColorWheel()->BoundsRect(), (TRect{3, S->BackButton()->Height() + 6, 347, PageHeight - 3}));

  // On the screen: the button is the window under its own centre, the disc
  // shows red at its right-hand rim and cyan at its left, and the caption
  // is drawn on the button's face.
  auto Page = Shot(u"color-selector-wheel-page.png");
  TButton* Back = S->BackButton();
  const TPoint BackCentre = Back->ClientToScreen({Back->Width() / 2, Back->Height() / 2});
  EXPECT_EQ(::WindowFromPoint(POINT{BackCentre.X, BackCentre.Y}), Back->Handle());
  TVivIzudeImageColor* Disc = S->ColorWheel()->Image();
  const TPoint Right = InSelector(Disc, 140, 75), Left = InSelector(Disc, 10, 75);
  const TColor RimRight = Page->Canvas()->Pixel(Right.X, Right.Y), RimLeft = Page->Canvas()->Pixel(Left.X, Left.Y);
  EXPECT_GT(RimRight & 0xFF, 200) << Hex(RimRight);
  EXPECT_LT((RimRight >> 8) & 0xFF, 80) << Hex(RimRight);
  EXPECT_LT(RimLeft & 0xFF, 80) << Hex(RimLeft);
  EXPECT_GT((RimLeft >> 16) & 0xFF, 200) << Hex(RimLeft);
  Integer Dark = 0;
  const TPoint BackOrigin = InSelector(Back, 0, 0);
  for (Integer Y = BackOrigin.Y + 4; Y < BackOrigin.Y + Back->Height() - 4; ++Y)
    for (Integer X = BackOrigin.X + 4; X < BackOrigin.X + Back->Width() - 4; ++X)
      if ((Page->Canvas()->Pixel(X, Y) & 0xFF) < 100) ++Dark;
  EXPECT_GT(Dark, 20);  // the caption's strokes

  // Picks on the wheel, on the disc or typed in its hexadecimal edit, each
  // reported once as the selection of the item holding the colour: a
  // colour from outside the palettes goes to the hidden item, a palette
  // colour to its swatch.
  TVivIzudeEdit* HexEdit = S->ColorWheel()->HEXEdit();
  const TPointF C = Disc->GetCenterPoint();
  struct Pick {
    std::u16string Typed;  // empty: a click on the disc at (X, Y)
    float X, Y;
    Integer Item;  // -1: the hidden item
    TColor Color;  // -1: the colour under the pointer
  };
  const Pick Picks[] = {
      {u"", static_cast<float>(std::nearbyint(C.X + 50 * std::cos(2.0))),
       static_cast<float>(std::nearbyint(C.Y + 50 * std::sin(2.0))), -1, -1},
      {u"ff0000", 0, 0, 17, 0x0000FF},
      {u"3366cc", 0, 0, -1, 0xCC6633},
  };
  for (const Pick& P : Picks) {
    SCOPED_TRACE(std::string(P.Typed.begin(), P.Typed.end()) + " " + std::to_string(P.X) + "," + std::to_string(P.Y));
    Events.clear();
    if (P.Typed.empty()) {
      ClickOn(Disc, P.X, P.Y);
    } else {
      ClickOn(HexEdit, 5, 5);
      ::SendMessageW(HexEdit->Handle(), EM_SETSEL, 0, -1);
      TypeAndEnter(P.Typed);
    }
    const TColor Picked = S->ColorWheel()->SelectedColor();
    if (P.Color != -1) {
      EXPECT_EQ(Picked, P.Color);
    }
    const Integer Expected = P.Item == -1 ? S->Items()->Count() - 1 : P.Item;
    EXPECT_EQ(S->SelectedItemIndex(), Expected);
    EXPECT_EQ(S->SelectedColor(), Picked);
    EXPECT_EQ(S->FindColorByItem(S->Items()->Count() - 1), Picked);  // the hidden item holds every pick
    EXPECT_EQ(Events, (std::vector<std::string>{"selected " + std::to_string(Expected), "colour " + Hex(Picked)}));
    EXPECT_TRUE(S->ColorWheelActive());
  }

  Events.clear();
  ClickBack();
  EXPECT_FALSE(S->ColorWheelActive());
  EXPECT_FALSE(S->Panel()->Visible());
  EXPECT_EQ(S->Panel()->Parent(), nullptr);
  EXPECT_EQ(S->Width(), 200);
  EXPECT_EQ(S->Height(), 175);
  EXPECT_EQ(S->Sizes.back(), "200x175");
  EXPECT_TRUE(Events.empty());
  EXPECT_EQ(S->SelectedColor(), 0xCC6633);
  // The grid is back on the screen: a swatch shows its colour.
  auto Grid = Shot(u"color-selector-after-back.png");
  EXPECT_EQ(Grid->Width(), 200);
  TVivIzudeCustomSelectorDisplayItem Red;
  S->GetDisplayItem(17, Red);
  EXPECT_EQ(Grid->Canvas()->Pixel(static_cast<Integer>((Red.Rect.Left + Red.Rect.Right) / 2),
                                  static_cast<Integer>((Red.Rect.Top + Red.Rect.Bottom) / 2)),
            0x0000FF);

  // Open again: the wheel shows the colour picked last.
  ClickItem(41);
  EXPECT_TRUE(S->ColorWheelActive());
  EXPECT_EQ(S->ColorWheel()->SelectedColor(), 0xCC6633);
  EXPECT_EQ(S->Width(), 350);
}

TEST_F(ColorWheelPageTest, AClickAfterARemoteCloseSkipsTheWheelOnce) {
  S->ClosedRemotely = true;
  ClickItem(41);
  EXPECT_FALSE(S->ColorWheelActive());
  EXPECT_FALSE(S->ClosedRemotely);
  EXPECT_EQ(Events, (std::vector<std::string>{"click 41"}));
  EXPECT_EQ(S->Width(), 200);
  EXPECT_TRUE(S->Sizes.empty());
  ClickItem(41);
  EXPECT_TRUE(S->ColorWheelActive());
}

TEST_F(ColorWheelPageTest, BackWithoutTheWheelShownKeepsTheSize) {
  S->BackButtonClick(S->BackButton());
  EXPECT_EQ(S->Width(), 200);
  EXPECT_EQ(S->Height(), 175);
  EXPECT_TRUE(S->Sizes.empty());
}

// Items changed by hand may leave no selectable item for a picked colour:
// nothing is selected then, and no colour is reported as selected.
TEST_F(ColorWheelPageTest, APickNoItemCanHoldSelectsNothingAndReportsNothing) {
  S->Items()->Items(S->Items()->Count() - 1)->SetCanSelect(false);
  ClickItem(17);
  ClickItem(41);
  ASSERT_TRUE(S->ColorWheelActive());
  Events.clear();
  ClickOn(S->ColorWheel()->HEXEdit(), 5, 5);
  ::SendMessageW(S->ColorWheel()->HEXEdit()->Handle(), EM_SETSEL, 0, -1);
  TypeAndEnter(u"123456");
  EXPECT_EQ(S->ColorWheel()->SelectedColor(), 0x563412);
  EXPECT_EQ(S->SelectedItemIndex(), -1);
  EXPECT_EQ(S->SelectedColor(), -1);
  EXPECT_TRUE(Events.empty());
}

TEST_F(ColorWheelPageTest, OnlyTheRichestModesMoreColorsEntryOpensTheWheel) {
  S->SetMode(csmExtended);
  ClickItem(38);  // the item before the last: a swatch here
  EXPECT_FALSE(S->ColorWheelActive());
  EXPECT_EQ(S->SelectedItemIndex(), 38);
  EXPECT_EQ(S->ColorWheel()->SelectedColor(), S->FindColorByItem(38));
}

}  // namespace
