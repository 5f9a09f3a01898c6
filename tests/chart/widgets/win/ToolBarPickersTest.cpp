// The tool bar's pickers and the drop-down part of its buttons, on a real
// form under Wine, driven by mouse and key messages; pictures saved as
// pickers-*.png beside the test program for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/widgets/win/VivIzudeToolBar.h"
#include "tests/chart/widgets/win/WidgetsTestSupport.h"
#include "tests/support/MessagePump_win.h"
#include "tests/support/MouseInput_win.h"
#include "tests/support/ScreenCapture_win.h"

using namespace widgets_test;

namespace {

// Pumps for 200 ms before the capture so that pending paints have reached the screen; otherwise
// the saved picture can show the controls as they were before the last change.
void PickersShot(const RECT& R, const std::string& Name) {
  testsupport::PumpMessagesFor(200);
  auto Shot = testsupport::ScreenImage(R);
  testsupport::SavePng(Shot.get(), "pickers-" + Name + ".png");
}

// A click, then what it set off.
void ClickAndPump(TWinControl* C, Integer X, Integer Y) {
  // The click is sent rather than posted, but what it sets off, such as a drop-down opening or a
  // selection event, may be queued; processing messages afterwards lets that run before the caller
  // asserts on the result.
  widgets_test::Click(C, X, Y);
  Application->ProcessMessages();
}

// A key going down and coming up, as the keyboard sends it.
void PickersKey(TWinControl* C, Word K) {
  ::SendMessageW(C->Handle(), WM_KEYDOWN, K, 1);
  ::SendMessageW(C->Handle(), WM_KEYUP, K, static_cast<LPARAM>(0xC0000001));
  // Processing messages after the key-up lets work the key queued, not only what the handlers did
  // during the send, finish before the caller checks the picker.
  Application->ProcessMessages();
}

// Only a WM_CHAR is sent, with no key-down or key-up around it, so only the control's character
// handling sees it, as after translation of a typed key.
void Type(TWinControl* C, Char Ch) {
  ::SendMessageW(C->Handle(), WM_CHAR, Ch, 1);
  Application->ProcessMessages();
}

// The middle of the arrow part.
void PickersClickArrow(TVivIzudeCustomToolBarButton* B) {
  // Clicks the centre of the separate arrow control of a button with an arrow part; the click goes
  // to that control, not to the button's body.
  TVivIzudeToolBarDropDownButton* D = B->GetDropDownButtonControl();
  ClickAndPump(D, D->Width() / 2, D->Height() / 2);
}

// A press and release by the system's own input, so that activation moves
// as it does for a person.
void RealClick(TWinControl* C, Integer X, Integer Y) {
  // Converts to screen coordinates because system input is placed on the screen, while the sent
  // messages elsewhere in this file use client coordinates.
  const TPoint P = C->ClientToScreen({X, Y});
  // The first pass, with no button flags, only moves the pointer onto the point; then come the
  // press and the release. Each step waits and pumps for 100 ms, so the window under the pointer
  // has handled it before the next step.
  for (DWORD Flags : {DWORD(0), DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
    EXPECT_TRUE(testsupport::SendMouseInputAndWait(P, Flags)) << "at " << P.X << "," << P.Y;
    testsupport::PumpMessagesFor(100);
  }
}

// Used where the result depends on activation really moving, such as a second press on the arrow
// taking the activation from the open popup.
void RealClickArrow(TVivIzudeCustomToolBarButton* B) {
  TVivIzudeToolBarDropDownButton* D = B->GetDropDownButtonControl();
  RealClick(D, D->Width() / 2, D->Height() / 2);
}

// GetPixel returns a COLORREF read from the capture's device context, so every colour compared
// against this is in that byte order.
TColor PixelAt(TBitmap* Shot, Integer X, Integer Y) { return ::GetPixel(Shot->Canvas()->Handle(), X, Y); }

// Pads four pixels on each side so the borders are in the picture; ExtraBelow leaves room for a
// drop-down that opens below. For example, a 40x37 control at screen (50,60) with ExtraBelow 0
// gives {46,56,94,101}.
RECT ScreenRectOf(TWinControl* C, Integer ExtraBelow = 0) {
  const TPoint P = C->ClientToScreen({0, 0});
  return RECT{P.X - 4, P.Y - 4, P.X + C->Width() + 4, P.Y + C->Height() + 4 + ExtraBelow};
}

// Each test gets a 640x300 form at (40,40) with one empty tool bar at (10,10) inside it; ShowForm
// comes from FormTest.
struct PickersTest : FormTest {
  void SetUp() override {
    Form = NewForm(640, 300);
    Form->SetColor(0xF0F0F0);
    Form->SetLeft(40);
    Form->SetTop(40);
    // The form is the tool bar's owner; a test that deletes the bar itself sets Bar to null so
    // that nothing uses the freed pointer afterwards.
    Bar = new TVivIzudeToolBar(Form.get());
    Bar->SetLeft(10);
    Bar->SetTop(10);
    Bar->SetParent(Form.get());
  }
  TVivIzudeToolBar* Bar = nullptr;
};

// ---------------------------------------------------------------- tool bar

// A tool bar that answers a picker class of its own, as a descendant would.
struct TMarkedColorPicker : TVivIzudeToolBarColorPicker {
  using TVivIzudeToolBarColorPicker::TVivIzudeToolBarColorPicker;
};
// AddColorPicker takes the class to create from this override; the end of
// AddOperationsMakeEveryPickerKindInPlace checks that the made picker is the subclass.
struct TOwnPickerToolBar : TVivIzudeToolBar {
  using TVivIzudeToolBar::TVivIzudeToolBar;
  // The factory creates the subclass but hands it back typed as the base colour picker.
  TVivIzudeToolBarElementClass<TVivIzudeToolBarColorPicker> GetColorPickerClass() const override {
    return NewToolBarElement<TMarkedColorPicker, TVivIzudeToolBarColorPicker>;
  }
};

TEST_F(PickersTest, AddOperationsMakeEveryPickerKindInPlace) {
  Bar->Appearance()->SetFlatStyle(true);
  auto* Color = Bar->AddColorPicker();
  auto* Bitmap = Bar->AddBitmapPicker();
  auto* Item = Bar->AddItemPicker();
  auto* Name = Bar->AddFontNamePicker();
  auto* Size = Bar->AddFontSizePicker(0);
  ShowForm();
  // AIndex 0 puts the font-size picker first; -1 appends.
  ASSERT_EQ(Bar->ControlCount(), 6);  // the five and the options-menu button
  EXPECT_EQ(Bar->Controls(0), Size);
  EXPECT_EQ(Bar->Controls(1), Color);
  EXPECT_EQ(Bar->Controls(4), Name);
  // Each picker is paired with the text expected for its entry in the automatic options menu; the
  // plain item picker has none.
  const std::vector<std::pair<TVivIzudeCustomToolBarButton*, std::u16string>> Made = {
      {Color, u"Color"}, {Bitmap, u"Bitmap"}, {Item, u""}, {Name, u"Font Name"}, {Size, u"Font Size"}};
  // All five kinds share these defaults: owned and parented by the bar, an arrow part shown,
  // closing on a selection, and the flat style the bar was given before the pickers were added.
  for (const auto& [Picker, MenuText] : Made) {
    EXPECT_EQ(Picker->Owner(), Bar);
    EXPECT_EQ(Picker->Parent(), Bar);
    EXPECT_EQ(Picker->DropDownKind(), ddkDropDownButton);
    EXPECT_TRUE(Picker->GetDropDownButtonControl()->Visible());
    EXPECT_TRUE(Picker->CloseOnSelection());
    EXPECT_TRUE(Picker->Appearance()->FlatStyle());
    EXPECT_EQ(Picker->AutoOptionsMenuText(), MenuText);
  }
  // The colour and bitmap pickers are 40 wide and the item picker 100; the drop-down sizes differ
  // by kind as well.
  EXPECT_EQ(Color->Width(), 40);
  EXPECT_EQ(Bitmap->Width(), 40);
  EXPECT_EQ(Item->Width(), 100);
  EXPECT_EQ(Color->DropDownWidth(), 175);
  EXPECT_EQ(Color->DropDownHeight(), 125);
  EXPECT_EQ(Item->DropDownWidth(), 200);
  EXPECT_EQ(Item->DropDownHeight(), 150);
  PickersShot(ScreenRectOf(Bar), "toolbar");

  auto* Own = new TOwnPickerToolBar(Form.get());
  Own->SetParent(Form.get());
  EXPECT_NE(dynamic_cast<TMarkedColorPicker*>(Own->AddColorPicker()), nullptr);
}

TEST_F(PickersTest, DropDownKindsDecideWhereAPressOpensThePopup) {
  auto* B = Bar->AddButton(-1, -1, u"", u"", u"Open");
  ShowForm();
  // Three openings follow (the arrow by a real click, F4, and the whole-button click), and three
  // closings (the second arrow press, then two CloseDropDown calls), so each counter reaches 3.
  int Opened = 0, Closed = 0, Before = 0;
  B->OnBeforeDropDown = [&](TObject*) { ++Before; };
  B->OnDropDown = [&](TObject*) { ++Opened; };
  B->OnCloseDropDown = [&](TObject*) { ++Closed; };

  // Without a drop-down part, Enter does nothing.
  B->SetFocus();
  PickersKey(B, VK_RETURN);
  EXPECT_FALSE(B->GetPopupControl()->IsOpen());
  // With no drop-down part the drop-down rectangle starts at the right edge and is empty, so its
  // Left equals the button's width.
  EXPECT_EQ(B->GetDropDownRect().Left, static_cast<float>(B->Width()));

  // The arrow part only: a press on the body does not open, the arrow does.
  B->SetDropDownKind(ddkDropDownButton);
  Application->ProcessMessages();
  EXPECT_EQ(B->GetDropDownButtonControl()->Parent(), B);
  EXPECT_EQ(B->GetDropDownButtonControl()->Width(), 17);
  // The arrow part takes the right 17 pixels: a button W wide has its drop-down rectangle start at
  // W-17.
  EXPECT_EQ(B->GetDropDownRect().Left, static_cast<float>(B->Width() - 17));
  RealClick(B, 5, 5);
  EXPECT_FALSE(B->GetPopupControl()->IsOpen());
  RealClickArrow(B);
  EXPECT_TRUE(B->GetPopupControl()->IsOpen());
  EXPECT_TRUE(Bar->DropDownActive());
  // The extra 140 pixels below the bar hold the open popup in the picture.
  PickersShot(ScreenRectOf(Bar, 140), "button-open");
  // Again: the press takes the activation from the popup, which closes,
  // and the click does not open it again.
  RealClickArrow(B);
  // The close comes from the activation change, so the pump gives it time before the popup is
  // checked.
  testsupport::PumpMessagesFor(200);
  EXPECT_FALSE(B->GetPopupControl()->IsOpen());
  EXPECT_FALSE(Bar->DropDownActive());
  // F4 on such a button opens its popup.
  B->SetFocus();
  PickersKey(B, VK_F4);
  EXPECT_TRUE(B->GetPopupControl()->IsOpen());
  B->CloseDropDown();

  // The whole button: a press anywhere opens.
  B->SetDropDownKind(ddkDropDown);
  Application->ProcessMessages();
  // With ddkDropDown the whole button is the drop-down part, so the separate arrow control is
  // hidden.
  EXPECT_FALSE(B->GetDropDownButtonControl()->Visible());
  B->Invalidate();
  PickersShot(ScreenRectOf(Bar), "button-whole-drop-down");
  ClickAndPump(B, 5, 5);
  EXPECT_TRUE(B->GetPopupControl()->IsOpen());
  B->CloseDropDown();
  Application->ProcessMessages();
  EXPECT_EQ(Before, 3);
  EXPECT_EQ(Opened, 3);
  EXPECT_EQ(Closed, 3);

  B->SetDropDownPosition(ddpBottom);
  // With the drop-down at the bottom, the part is the lowest 10 pixels of the button.
  EXPECT_EQ(B->GetDropDownRect().Top, static_cast<float>(B->Height() - 10));
  B->SetDropDownKind(ddkNormal);
  // Going back to ddkNormal takes the arrow control off the button altogether.
  EXPECT_EQ(B->GetDropDownButtonControl()->Parent(), nullptr);
}

TEST_F(PickersTest, AnArrowThatAdaptsToAStyleTakesTheFocusColour) {
  auto* P = Bar->AddItemPicker();
  ShowForm();
  // Repaints the arrow control at once, captures its client surface and scans every pixel; a
  // single pixel in DefaultFocusColor is enough for true.
  const auto ArrowHasFocusColour = [&] {
    TVivIzudeToolBarDropDownButton* D = P->GetDropDownButtonControl();
    D->Invalidate();
    D->Update();
    testsupport::PumpMessagesFor(50);
    auto Shot = testsupport::ClientSurfaceImage(D);
    for (Integer X = 0; X < D->Width(); ++X)
      for (Integer Y = 0; Y < D->Height(); ++Y)
        if (PixelAt(Shot.get(), X, Y) == DefaultFocusColor) return true;
    return false;
  };
  EXPECT_FALSE(ArrowHasFocusColour());  // the glyph
  P->SetAdaptToStyle(true);
  EXPECT_TRUE(P->GetDropDownButtonControl()->AdaptToStyle());
  EXPECT_TRUE(ArrowHasFocusColour());
  PickersShot(ScreenRectOf(Bar), "arrow-styled");
}

TEST_F(PickersTest, RenamingAButtonShowingItsNameShowsTheNewName) {
  struct TCase {
    const char* Name;
    const char16_t* Text;
    bool ApplyName;
    const char16_t* NewName;
    const char16_t* Want;
  };
  // With ApplyName on and no text of its own, the button shows its new name without the
  // "VivIzudeToolBar" prefix, "VivIzudeToolBarButtonBold" giving "ButtonBold"; a text of its own
  // is kept, and with ApplyName off the text stays empty.
  const TCase Cases[] = {
      {"text was the old name", u"", true, u"VivIzudeToolBarButtonBold", u"ButtonBold"},
      {"own text stays", u"Bold", true, u"VivIzudeToolBarButtonItalic", u"Bold"},
      {"switched off", u"", false, u"VivIzudeToolBarButtonUnder", u""},
  };
  for (const TCase& C : Cases) {
    // Each case adds a fresh button, so one case's renaming cannot carry into the next.
    auto* B = Bar->AddButton(-1, -1, u"", u"", C.Text);
    B->SetApplyName(C.ApplyName);
    B->SetName(C.NewName);
    EXPECT_EQ(B->Text(), C.Want) << C.Name;
  }
}

// ---------------------------------------------------------------- item pickers

TEST_F(PickersTest, FontSizePickerKeysChooseAsTheTableSays) {
  auto* P = Bar->AddFontSizePicker();
  ShowForm();
  EXPECT_EQ(P->SelectedFontSize(), -1);  // a new picker has no selection
  EXPECT_EQ(P->GetText(), u"");
  std::vector<float> Reported;
  P->OnFontSizeSelected = [&](TObject*, float S) { Reported.push_back(S); };

  // From is the index set before the key; Reports says whether OnFontSizeSelected must fire
  // exactly once.
  struct TCase {
    const char* Name;
    Integer From;
    Word KeyDown;  // 0: a typed character instead
    Char Typed;
    Integer Want;
    bool Reports;
  };
  // The list holds 16 sizes, index 0 being 8 and index 15 being 72. Moves clamp at both ends, and
  // from no selection both Right and Left pick index 0. A typed digit picks the first size
  // starting with it: 3 gives index 13 (36); 5 matches nothing, so index 2 stays and nothing
  // fires.
  const TCase Cases[] = {
      {"Home", -1, VK_HOME, 0, 0, true},
      {"End", -1, VK_END, 0, 15, true},
      {"Right from none", -1, VK_RIGHT, 0, 0, true},
      {"Down", 3, VK_DOWN, 0, 4, true},
      {"Right at the last", 15, VK_RIGHT, 0, 15, true},
      {"Left from none", -1, VK_LEFT, 0, 0, true},
      {"Left at the first", 0, VK_LEFT, 0, 0, true},
      {"Up", 5, VK_UP, 0, 4, true},
      {"typed 3 selects 36", 0, 0, u'3', 13, true},
      {"typed 7 selects 72", 0, 0, u'7', 15, true},
      {"typed 5 selects nothing", 2, 0, u'5', 2, false},
      {"typed space is no choice", 2, 0, u' ', 2, false},
  };
  for (const TCase& C : Cases) {
    // Selecting from code reports nothing, so after the clear Reported holds only what the key or
    // character caused.
    P->SetSelectedItemIndex(C.From);
    Reported.clear();
    P->SetFocus();
    // Unlike PickersKey, only WM_KEYDOWN is sent, so the choice has to be made as the key goes
    // down.
    if (C.KeyDown)
      ::SendMessageW(P->Handle(), WM_KEYDOWN, C.KeyDown, 1);
    else
      Type(P, C.Typed);
    Application->ProcessMessages();
    EXPECT_EQ(P->SelectedItemIndex(), C.Want) << C.Name;
    EXPECT_EQ(Reported.size(), C.Reports ? 1u : 0u) << C.Name;
    // Guarded so that a missing report fails once, on the size check above, instead of reading an
    // empty vector.
    if (C.Reports && !Reported.empty()) {
      EXPECT_EQ(Reported[0], P->SelectedFontSize()) << C.Name;
    }
  }
  P->SetSelectedItemIndex(-1);
  PickersKey(P, VK_HOME);
  EXPECT_EQ(P->SelectedFontSize(), 8);
  EXPECT_EQ(P->GetText(), u"8");
  PickersKey(P, VK_END);
  EXPECT_EQ(P->SelectedFontSize(), 72);
  PickersShot(ScreenRectOf(Bar), "font-size-72");
}

TEST_F(PickersTest, SelectingByValueFindsOnlyWhatIsInTheList) {
  auto* Size = Bar->AddFontSizePicker();
  auto* Name = Bar->AddFontNamePicker();
  auto* Item = Bar->AddItemPicker();
  int Events = 0;
  Size->OnFontSizeSelected = [&](TObject*, float) { ++Events; };
  Name->OnFontNameSelected = [&](TObject*, const String&) { ++Events; };
  struct TCase {
    float Size;
    Integer Want;
  };
  // 12 is index 4 and 72 index 15; 13 and 8.5 are not in the list and -1 is no size, so each of
  // these leaves index -1 and the getter returning -1.
  for (const TCase& C : {TCase{12, 4}, TCase{13, -1}, TCase{72, 15}, TCase{8.5f, -1}, TCase{-1, -1}}) {
    Size->SetSelectedFontSize(C.Size);
    EXPECT_EQ(Size->SelectedItemIndex(), C.Want) << C.Size;
    EXPECT_EQ(Size->SelectedFontSize(), C.Want < 0 ? -1 : C.Size) << C.Size;
  }
  // The screen's fonts, sorted, each once.
  TStringList* Fonts = Name->Items();
  ASSERT_GT(Fonts->Count(), 0);
  // Strictly ascending order under the case-insensitive CompareText proves both the sorting and
  // that no family repeats.
  for (Integer I = 1; I < Fonts->Count(); ++I) EXPECT_LT(CompareText(Fonts->Strings(I - 1), Fonts->Strings(I)), 0);
  // Taking the middle entry of whatever the screen offers keeps the test free of any one installed
  // font.
  const String Some = Fonts->Strings(Fonts->Count() / 2);
  Name->SetSelectedFontName(Some);
  EXPECT_EQ(Name->SelectedFontName(), Some);
  Name->SetSelectedFontName(u"No Such Font Family");
  EXPECT_EQ(Name->SelectedItemIndex(), -1);
  EXPECT_EQ(Name->SelectedFontName(), u"");
  EXPECT_EQ(Events, 0);  // selecting from code reports nothing

  // An item that is no number reads as no size, never as an error.
  TStringList Odd;
  Odd.Add(u"big");
  // The list is replaced by a single entry that is no number, so selecting it has to give -1 as
  // the size.
  Size->SetItems(&Odd);
  Size->SetSelectedItemIndex(0);
  EXPECT_EQ(Size->SelectedFontSize(), -1);
  // Without items the keys leave the picker alone.
  Item->SetFocus();
  // The plain item picker has no items here; each navigation key leaves its index at -1.
  for (Word K : {VK_HOME, VK_END, VK_RIGHT, VK_LEFT}) {
    ::SendMessageW(Item->Handle(), WM_KEYDOWN, K, 1);
    EXPECT_EQ(Item->SelectedItemIndex(), -1);
  }
}

TEST_F(PickersTest, FontNamePickerChoosesAFamilyByItsFirstLetter) {
  auto* P = Bar->AddFontNamePicker();
  ShowForm();
  std::vector<String> Reported;
  P->OnFontNameSelected = [&](TObject*, const String& N) { Reported.push_back(N); };
  P->SetFocus();
  // A lower-case letter is typed; the chosen family may begin with either case.
  Type(P, u'l');
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_EQ(Reported[0], P->SelectedFontName());
  ASSERT_FALSE(Reported[0].empty());
  EXPECT_TRUE(Reported[0][0] == u'L' || Reported[0][0] == u'l');
  // The first family of that letter, in the sorted list.
  const Integer I = P->SelectedItemIndex();
  // Checked only when there is an entry before the choice; at index 0 there is nothing earlier to
  // compare.
  if (I > 0) {
    const String Before = P->Items()->Strings(I - 1);
    EXPECT_NE(UpperCase(Before.substr(0, 1)), u"L");
  }
  PickersClickArrow(P);
  ASSERT_TRUE(P->GetPopupControl()->IsOpen());
  // The opened list highlights the same entry the letter chose.
  EXPECT_EQ(P->ItemSelector()->ItemIndex(), I);
  PickersShot(ScreenRectOf(P, 160), "font-name-open");
  // Escape closes the list without choosing, so the report count stays at one.
  PickersKey(P->ItemSelector(), VK_ESCAPE);
  EXPECT_FALSE(P->GetPopupControl()->IsOpen());
  EXPECT_EQ(Reported.size(), 1u);
}

TEST_F(PickersTest, EveryTypedCharacterIsSafeAsAPattern) {
  auto* P = Bar->AddItemPicker();
  TStringList L;
  for (const char16_t* S : {u"(open", u"a|b", u"=eq", u"!bang", u">10", u"*star", u"?q", u"alpha", u"Beta"}) L.Add(S);
  P->SetItems(&L);
  ShowForm();
  P->SetFocus();
  // Every printable ASCII character from 33 to 126 is typed from no selection; the items hold
  // characters that mean something in patterns, and the index must stay between -1 and Count-1.
  for (Char Ch = 33; Ch < 127; ++Ch) {
    P->SetSelectedItemIndex(-1);
    Type(P, Ch);
    const Integer I = P->SelectedItemIndex();
    ASSERT_GE(I, -1);
    ASSERT_LT(I, L.Count());
  }
  // Letters match ignoring case; the first match in list order wins.
  Type(P, u'b');
  EXPECT_EQ(P->GetText(), u"Beta");
  Type(P, u'A');
  EXPECT_EQ(P->GetText(), u"a|b");
}

TEST_F(PickersTest, TheListChoosesWithEnterSpaceOrAClickButNotWithArrows) {
  auto* P = Bar->AddItemPicker();
  TStringList L;
  for (const char16_t* S : {u"One", u"Two", u"Three", u"Four"}) L.Add(S);
  P->SetItems(&L);
  // With index 1 selected before opening, the list opens on "Two".
  P->SetSelectedItemIndex(1);
  std::vector<Integer> Chosen;
  P->OnItemSelected = [&](TObject*, Integer I) { Chosen.push_back(I); };
  ShowForm();

  PickersClickArrow(P);
  ASSERT_TRUE(P->GetPopupControl()->IsOpen());
  TListBox* List = P->ItemSelector();
  ASSERT_EQ(List->Items()->Count(), 4);
  EXPECT_EQ(List->Items()->Strings(2), u"Three");
  EXPECT_EQ(List->ItemIndex(), 1);  // the selection shows in the list
  PickersShot(ScreenRectOf(P, 160), "item-list-open");

  // Two downs move the list's highlight from 1 to 3 while the picker's selection stays 1.
  PickersKey(List, VK_DOWN);
  PickersKey(List, VK_DOWN);
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_EQ(P->SelectedItemIndex(), 1);  // arrows move, they do not choose
  EXPECT_TRUE(Chosen.empty());
  PickersKey(List, VK_RETURN);
  EXPECT_EQ(P->SelectedItemIndex(), 3);
  EXPECT_EQ(Chosen, std::vector<Integer>{3});
  EXPECT_FALSE(P->GetPopupControl()->IsOpen());  // CloseOnSelection
  EXPECT_EQ(P->GetText(), u"Four");

  // Space chooses too; without CloseOnSelection the list stays open.
  P->SetCloseOnSelection(false);
  PickersClickArrow(P);
  ASSERT_TRUE(P->GetPopupControl()->IsOpen());
  // Up moves from 3 to 2 and Space chooses it; with CloseOnSelection off the list stays open.
  PickersKey(List, VK_UP);
  PickersKey(List, VK_SPACE);
  EXPECT_EQ(P->SelectedItemIndex(), 2);
  EXPECT_TRUE(P->GetPopupControl()->IsOpen());

  // A click on an item chooses it.
  const Integer H = List->ItemHeight();
  // Half an item's height from the top lands in row 0, so the click chooses "One"; Chosen then
  // holds 3, 2, 0.
  ClickAndPump(List, 10, H / 2);
  EXPECT_EQ(P->SelectedItemIndex(), 0);
  EXPECT_EQ(Chosen, (std::vector<Integer>{3, 2, 0}));
  P->CloseDropDown();
  Application->ProcessMessages();
  EXPECT_FALSE(P->GetPopupControl()->IsOpen());
  PickersShot(ScreenRectOf(Bar), "item-chosen");
}

TEST_F(PickersTest, AnEditablePickerSelectsWhatIsTypedAndOpensOnF4) {
  auto* P = Bar->AddFontSizePicker();
  ShowForm();
  int EditChanges = 0, Chosen = 0;
  P->OnEditChange = [&](TObject*) { ++EditChanges; };
  P->OnItemSelected = [&](TObject*, Integer) { ++Chosen; };
  // The edit exists before the picker is editable but has no parent until SetEditable(true).
  EXPECT_EQ(P->Edit()->Parent(), nullptr);
  P->SetEditable(true);
  Application->ProcessMessages();
  EXPECT_EQ(P->Edit()->Parent(), P);
  EXPECT_TRUE(P->Edit()->Visible());

  // Focus on the picker goes on to the edit.
  P->SetFocus();
  // Focus passes to the edit through messages, so this waits up to 2000 ms for it.
  EXPECT_TRUE(testsupport::PumpMessagesUntil([&] { return P->Edit()->Focused(); }, 2000));

  // "1" then "4" make "14", a size in the list; adding "5" makes "145", which matches none. Each
  // character fires OnEditChange, three in all, while OnItemSelected stays silent.
  Type(P->Edit(), u'1');
  Type(P->Edit(), u'4');
  EXPECT_EQ(P->Edit()->Text(), u"14");
  EXPECT_EQ(P->SelectedFontSize(), 14);
  EXPECT_EQ(P->GetText(), u"14");
  Type(P->Edit(), u'5');
  EXPECT_EQ(P->SelectedItemIndex(), -1);  // "145" is no item
  EXPECT_EQ(EditChanges, 3);
  EXPECT_EQ(Chosen, 0);

  ::SendMessageW(P->Edit()->Handle(), WM_KEYDOWN, VK_F4, 1);
  Application->ProcessMessages();
  ASSERT_TRUE(P->GetPopupControl()->IsOpen());
  PickersShot(ScreenRectOf(P, 160), "editable-open");
  TListBox* List = P->ItemSelector();
  // Home moves to index 0, size 8, and Enter chooses it, which fires OnItemSelected once and
  // writes the text into the edit.
  PickersKey(List, VK_HOME);
  PickersKey(List, VK_RETURN);
  EXPECT_EQ(P->SelectedFontSize(), 8);
  EXPECT_EQ(P->Edit()->Text(), u"8");  // the choice is written into the edit
  EXPECT_EQ(Chosen, 1);

  // Taking the edit away keeps the chosen size as the picker's text.
  P->SetEditable(false);
  EXPECT_EQ(P->Edit()->Parent(), nullptr);
  EXPECT_EQ(P->GetText(), u"8");
}

// ---------------------------------------------------------------- colour picker

TEST_F(PickersTest, ColorPickerShowsItsColourAndChoosesFromTheGrid) {
  auto* P = Bar->AddColorPicker();
  std::vector<TColor> Reported;
  P->OnColorSelected = [&](TObject*, TColor C) { Reported.push_back(C); };
  ShowForm();
  EXPECT_EQ(P->SelectedColor(), 0);  // black after construction
  // The centre of the body left of the 17-pixel arrow part: a 40-wide picker gives x = (40-17)/2 =
  // 11.
  const Integer SwatchX = (P->Width() - 17) / 2, SwatchY = P->Height() / 2;
  {
    auto Shot = testsupport::ClientSurfaceImage(P);
    EXPECT_EQ(PixelAt(Shot.get(), SwatchX, SwatchY), 0x000000);
  }
  PickersShot(ScreenRectOf(Bar), "color-black");

  PickersClickArrow(P);
  ASSERT_TRUE(P->GetPopupControl()->IsOpen());
  TVivIzudeColorSelector* S = P->ColorSelector();
  PickersShot(ScreenRectOf(S), "color-open");
  // FindColorByItem gives the colour of cell 12, so the check needs no knowledge of the palette.
  const Integer Pick = 12;
  const TColor Want = S->FindColorByItem(Pick);
  TVivIzudeCustomSelectorDisplayItem D;
  // GetDisplayItem fills the cell's rectangle, and the click goes to its centre.
  S->GetDisplayItem(Pick, D);
  ClickAndPump(S, static_cast<Integer>((D.Rect.Left + D.Rect.Right) / 2),
               static_cast<Integer>((D.Rect.Top + D.Rect.Bottom) / 2));
  EXPECT_EQ(P->SelectedColor(), Want);
  EXPECT_EQ(Reported, std::vector<TColor>{Want});
  EXPECT_FALSE(P->GetPopupControl()->IsOpen());
  P->Update();
  {
    auto Shot = testsupport::ClientSurfaceImage(P);
    EXPECT_EQ(PixelAt(Shot.get(), SwatchX, SwatchY), Want);
  }

  // -1 shows the chequer: white and light grey squares, no colour.
  P->SetSelectedColor(-1);
  EXPECT_EQ(P->SelectedColor(), -1);
  P->Update();
  testsupport::PumpMessagesFor(50);
  {
    auto Shot = testsupport::ClientSurfaceImage(P);
    bool White = false, Grey = false;
    // The scan keeps six pixels in from the edges and left of the arrow part, so borders and the
    // arrow glyph are not counted.
    for (Integer X = 6; X < P->Width() - 17 - 6; ++X)
      for (Integer Y = 6; Y < P->Height() - 6; ++Y) {
        const TColor C = PixelAt(Shot.get(), X, Y);
        White |= C == 0xFFFFFF;
        Grey |= C == 0xD3D3D3;
      }
    EXPECT_TRUE(White);
    EXPECT_TRUE(Grey);
  }
  PickersShot(ScreenRectOf(Bar), "color-none");
  EXPECT_EQ(Reported.size(), 1u);  // setting from code reports nothing

  // Freed with its drop-down open: the popup, its form and the selector go
  // once each.
  PickersClickArrow(P);
  ASSERT_TRUE(P->GetPopupControl()->IsOpen());
  // The handle is kept before the delete, since the picker is gone afterwards; IsWindow on it then
  // shows whether the popup's window was destroyed with the bar.
  HWND PopupWindow = P->GetPopupControl()->PopupForm()->Handle();
  delete Bar;
  Bar = nullptr;
  Application->ProcessMessages();
  EXPECT_FALSE(::IsWindow(PopupWindow));
}

TEST_F(PickersTest, TheLargeStateScalesTheDropDownAndBack) {
  auto* P = Bar->AddColorPicker();
  struct TCase {
    TVivIzudeToolBarElementState State;
    float Width, Height;
  };
  // The large state scales the normal drop-down by 1.25: 175 gives 218.75 and 125 gives 156.25.
  // Going back to esNormal restores both, and the picker's own width stays 40.
  for (const TCase& C : {TCase{esLarge, 218.75f, 156.25f}, TCase{esNormal, 175, 125}}) {
    Bar->SetState(C.State);
    EXPECT_FLOAT_EQ(P->DropDownWidth(), C.Width);
    EXPECT_FLOAT_EQ(P->DropDownHeight(), C.Height);
    EXPECT_FLOAT_EQ(P->GetPopupControl()->DropDownWidth(), C.Width);
  }
  EXPECT_EQ(P->Width(), 40);
}

// ---------------------------------------------------------------- bitmap picker

TEST_F(PickersTest, BitmapPickerFaceShowsThePictureChosenLast) {
  auto* P = Bar->AddBitmapPicker();
  const TColor Colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
  // Three plain 16x16 pictures; with three columns and one row, each has a cell of its own.
  for (TColor C : Colors) P->Items()->Add()->SetBitmap(MakePicture(16, 16, C).get());
  P->BitmapSelector()->SetColumns(3);
  P->BitmapSelector()->SetRows(1);
  std::vector<TPicture*> Reported;
  P->OnBitmapSelected = [&](TObject*, TPicture* B) { Reported.push_back(B); };
  ShowForm();
  // Nothing is selected yet, so the face shows no picture.
  EXPECT_FALSE(P->BitmapVisible());

  // Repaints the picker, captures it and compares the pixel at the centre of its picture rectangle
  // with the given colour.
  const auto FaceShows = [&](TColor C) {
    P->Update();
    testsupport::PumpMessagesFor(50);
    auto Shot = testsupport::ClientSurfaceImage(P);
    const TRectF R = P->GetBitmapRect();
    return PixelAt(Shot.get(), static_cast<Integer>((R.Left + R.Right) / 2),
                   static_cast<Integer>((R.Top + R.Bottom) / 2)) == C;
  };

  // Selecting from code shows the picture on the face but fires no OnBitmapSelected.
  P->SetSelectedItemIndex(1);
  EXPECT_TRUE(Reported.empty());
  EXPECT_TRUE(P->BitmapVisible());
  EXPECT_TRUE(FaceShows(Colors[1]));

  PickersClickArrow(P);
  ASSERT_TRUE(P->GetPopupControl()->IsOpen());
  TVivIzudeBitmapSelector* S = P->BitmapSelector();
  PickersShot(ScreenRectOf(Bar, 150), "bitmap-open");
  TVivIzudeCustomSelectorDisplayItem D;
  S->GetDisplayItem(2, D);
  ClickAndPump(S, static_cast<Integer>((D.Rect.Left + D.Rect.Right) / 2),
               static_cast<Integer>((D.Rect.Top + D.Rect.Bottom) / 2));
  EXPECT_FALSE(P->GetPopupControl()->IsOpen());
  ASSERT_EQ(Reported.size(), 1u);
  // The reported picture is the selector item's own object, compared by pointer.
  EXPECT_EQ(Reported[0], S->Items()->Items(2)->Bitmap());
  EXPECT_EQ(P->SelectedItemIndex(), 2);
  // Every state's list holds the one picture.
  for (TVivScaledBitmaps* L : {P->Bitmaps(), P->HoverBitmaps(), P->DisabledBitmaps()}) {
    ASSERT_EQ(L->Count(), 1);
    EXPECT_EQ(L->Items(0)->Scale(), 1.0f);
  }
  EXPECT_TRUE(FaceShows(Colors[2]));
  // Disabled, the face still shows the chosen colour at the centre of the picture.
  P->SetEnabled(false);
  EXPECT_TRUE(FaceShows(Colors[2]));
  PickersShot(ScreenRectOf(Bar), "bitmap-chosen");
  // The picture stays left of the arrow part.
  EXPECT_LE(P->GetBitmapRect().Right, P->GetDropDownRect().Left - 3);
}

}  // namespace
