// The tool bar, its buttons, options menu and compact mode, and the dock
// panel, on a real form under Wine, driven by posted mouse and key
// messages; pictures saved as toolbar-*.png beside the test program for a
// person to look at.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/widgets/win/VivIzudeBitmapContainer.h"
#include "chart/widgets/win/VivIzudeToolBar.h"
#include "rtl/Unicode.h"
#include "tests/chart/widgets/win/WidgetsTestSupport.h"
#include "tests/support/MessagePump_win.h"
#include "tests/support/ScreenCapture_win.h"

using namespace widgets_test;

namespace {

void BarShot(HWND Wnd, const std::string& Name) {
  testsupport::PumpMessagesFor(200);
  auto Shot = testsupport::ScreenImageOfWindow(Wnd);
  testsupport::SavePng(Shot.get(), "toolbar-" + Name + ".png");
}

// While the options menu is open: Down pressed Steps times, then Enter.
int& MenuSteps() {
  static int N = 0;
  return N;
}
bool& MenuSeen() {
  static bool B = false;
  return B;
}
void CALLBACK PickMenuItem(HWND, UINT, UINT_PTR Id, DWORD) {
  ::KillTimer(nullptr, Id);
  HWND Menu = ::FindWindowW(L"#32768", nullptr);
  if (!Menu) return;
  MenuSeen() = true;
  for (int I = 0; I < MenuSteps(); ++I) {
    ::PostMessageW(Menu, WM_KEYDOWN, VK_DOWN, 1);
    ::PostMessageW(Menu, WM_KEYUP, VK_DOWN, static_cast<LPARAM>(0xC0000001));
  }
  ::PostMessageW(Menu, WM_KEYDOWN, VK_RETURN, 1);
  ::PostMessageW(Menu, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001));
}

struct ToolBarTest : FormTest {
  void SetUp() override {
    Form = NewForm(640, 300);
    Form->SetColor(0xF0F0F0);
  }
  TVivIzudeToolBar* NewToolBar(TWinControl* Parent, Integer X, Integer Y) {
    auto* T = new TVivIzudeToolBar(Form.get());
    T->SetLeft(X);
    T->SetTop(Y);
    T->SetParent(Parent);
    return T;
  }
  // Three labelled buttons, named so that the options menu lists them.
  void AddThree(TVivIzudeToolBar* T, const char16_t* Prefix) {
    for (int I = 0; I < 3; ++I) {
      auto* B = T->AddButton(-1, -1, u"", u"", String(Prefix) + char16_t(u'1' + I));
      B->SetName(String(Prefix) + char16_t(u'1' + I));
      B->SetWidth(60);
    }
  }
};

}  // namespace

TEST_F(ToolBarTest, LayoutPlacesElementsAndTheOptionsButton) {
  auto* Empty = NewToolBar(Form.get(), 10, 10);
  // Default settings, no children: raised to the minimum width, 30 high,
  // the options button at (3, 3), 24 high.
  EXPECT_EQ(Empty->Width(), 30);
  EXPECT_EQ(Empty->Height(), 30);
  auto* Opt = Empty->GetOptionsMenuButtonControl();
  EXPECT_EQ(Opt->Parent(), Empty);
  EXPECT_EQ(Opt->Left(), 3);  // its own margin: no element before it
  EXPECT_EQ(Opt->Top(), 3);
  EXPECT_EQ(Opt->Height(), 24);

  auto* T = NewToolBar(Form.get(), 10, 60);
  auto* B = T->AddButton(-1, -1, u"", u"", u"Open");
  EXPECT_EQ(B->Width(), 100);
  EXPECT_EQ(B->Height(), 24);
  EXPECT_EQ(B->Text(), u"Open");
  EXPECT_TRUE(B->TextVisible());
  EXPECT_FALSE(B->BitmapVisible());
  auto* S = T->AddSeparator();
  auto* C = T->AddButton(40, 24, u"", u"", u"Cut");
  // The spacing 3 plus the grip's right edge 6: the row starts at 9.
  EXPECT_EQ(B->Left(), 9);
  EXPECT_EQ(B->Top(), 3);
  EXPECT_EQ(S->Left(), B->Left() + B->Width() + 3);
  EXPECT_EQ(C->Left(), S->Left() + S->Width() + 3);
  EXPECT_EQ(B->ControlIndex(), 0);
  EXPECT_EQ(S->ControlIndex(), 1);
  EXPECT_EQ(C->ControlIndex(), 2);
  // The options button follows the last element; the bar wraps it.
  EXPECT_EQ(T->GetOptionsMenuButtonControl()->Left(), C->Left() + C->Width() + 3 + 3);
  EXPECT_EQ(T->Width(), T->GetOptionsMenuButtonControl()->Left() + 17 + 3);
  EXPECT_EQ(T->Height(), S->Top() + S->Height() + 3);

  // A last element starts a new row at the row start.
  B->SetLastElement(true);
  EXPECT_EQ(S->Left(), 9);
  EXPECT_EQ(S->Top(), B->Top() + B->Height() + 3);

  // Hiding the options button frees its space.
  const Integer Wide = T->Width();
  T->OptionsMenu()->SetShowButton(false);
  EXPECT_EQ(T->GetOptionsMenuButtonControl()->Parent(), nullptr);
  EXPECT_EQ(T->Width(), Wide - (17 + 6));
  ShowForm();
  BarShot(Form->Handle(), "layout");
}

// A user handler that raises during a layout must not leave the bar
// blocked: the next layout happens.
TEST_F(ToolBarTest, AHandlerThatRaisesDoesNotBlockLaterLayouts) {
  struct Case {
    const char* Name;
    void (*Arm)(TVivIzudeToolBar*, const bool&);
  };
  const Case Cases[] = {
      {"OnIsLastElement",
       [](TVivIzudeToolBar* T, const bool& Raise) {
         T->OnIsLastElement = [&Raise](TObject*, TControl*, bool&) {
           if (Raise) throw std::runtime_error("handler");
         };
       }},
      {"OnUpdateControls",
       [](TVivIzudeToolBar* T, const bool& Raise) {
         T->OnUpdateControls = [&Raise](TObject*) {
           if (Raise) throw std::runtime_error("handler");
         };
       }},
  };
  Integer Y = 10;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* T = NewToolBar(Form.get(), 10, Y);
    Y += 40;
    auto* Open = T->AddButton(-1, -1, u"", u"", u"Open");
    bool Raise = true;
    C.Arm(T, Raise);
    EXPECT_THROW(T->AddButton(40, 24, u"", u"", u"Cut"), std::runtime_error);
    Raise = false;
    auto* Copy = T->AddButton(40, 24, u"", u"", u"Copy");
    auto* Cut = T->Controls(1);
    // Laid out in a row after Open, the bar wrapped around all three.
    EXPECT_EQ(Cut->Left(), Open->Left() + Open->Width() + 3);
    EXPECT_EQ(Copy->Left(), Cut->Left() + Cut->Width() + 3);
    EXPECT_EQ(Copy->Top(), Open->Top());
    EXPECT_EQ(T->GetOptionsMenuButtonControl()->Left(), Copy->Left() + Copy->Width() + 3 + 3);
  }
}

TEST_F(ToolBarTest, SmallButtonsStackInColumns) {
  auto* T = NewToolBar(Form.get(), 10, 10);
  T->SetAutoHeight(false);
  T->SetHeight(70);
  TVivIzudeToolBarButton* B[3];
  for (auto*& X : B) {
    X = T->AddButton();
    X->SetLayout(bblBitmap);
  }
  // 24 pictures: 30 x 30 each; two fit one above the other in 70.
  EXPECT_EQ(B[0]->Width(), 30);
  EXPECT_EQ(B[0]->Height(), 30);
  EXPECT_EQ(B[1]->Left(), B[0]->Left());
  EXPECT_EQ(B[1]->Top(), B[0]->Top() + 30 + 3);
  EXPECT_EQ(B[2]->Left(), B[0]->Left() + 30 + 3);
  EXPECT_EQ(B[2]->Top(), B[0]->Top());
  // A label layout without picture or text is 75 x 24.
  B[2]->SetLayout(bblLabel);
  EXPECT_EQ(B[2]->Width(), 75);
  EXPECT_EQ(B[2]->Height(), 24);
}

TEST_F(ToolBarTest, ButtonStatesFollowTheMouse) {
  auto* T = NewToolBar(Form.get(), 10, 10);
  auto* B = T->AddButton(-1, -1, u"", u"", u"Press");
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  ShowForm();
  ::SendMessageW(B->Handle(), WM_MOUSEMOVE, 0, At(10, 10));
  EXPECT_TRUE(B->IsHovered());
  ::SendMessageW(B->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
  EXPECT_TRUE(B->IsDown());
  BarShot(Form->Handle(), "button-down");
  ::SendMessageW(B->Handle(), WM_LBUTTONUP, 0, At(10, 10));
  EXPECT_FALSE(B->IsDown());
  EXPECT_EQ(Clicks, 1);
  ::SendMessageW(B->Handle(), WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(Clicks, 2);
}

TEST_F(ToolBarTest, OptionsMenuHidesAndShowsElements) {
  auto* T = NewToolBar(Form.get(), 10, 10);
  AddThree(T, u"Item");
  auto* Second = dynamic_cast<TVivIzudeToolBarButton*>(T->FindComponent(u"Item2"));
  ASSERT_NE(Second, nullptr);
  Second->SetAutoOptionsMenuText(u"Second item");
  T->AddSeparator(1);
  ShowForm();
  auto* Opt = T->GetOptionsMenuButtonControl();
  // A click on the options button; while its menu is open, Down pressed
  // Steps times, then Enter. Answers whether a menu opened.
  const auto PickFromMenu = [&](int Steps, int WaitMs) {
    MenuSteps() = Steps;
    MenuSeen() = false;
    ::SetTimer(nullptr, 0, 300, &PickMenuItem);
    Click(Opt, 5, 5);
    testsupport::PumpMessagesFor(WaitMs);
    return MenuSeen();
  };

  // The separator and the options button are not listed.
  T->BuildOptionsMenu();
  TMenuItem* Items = T->AutoOptionsMenu()->Items();
  ASSERT_EQ(Items->Count(), 3);
  EXPECT_EQ(Items->Items(0)->Caption(), u"Item1");
  EXPECT_EQ(Items->Items(1)->Caption(), u"Second item");
  EXPECT_TRUE(Items->Items(1)->Checked());

  // A click on the options button, then Down and Enter: the second entry.
  EXPECT_TRUE(PickFromMenu(2, 100));
  EXPECT_EQ(Second->Parent(), nullptr);
  EXPECT_FALSE(Second->Visible());
  ASSERT_EQ(T->HiddenControls().size(), 1u);
  EXPECT_EQ(T->HiddenControls()[0]->ControlIndex, 2);
  BarShot(Form->Handle(), "options-hidden");

  // Listed last and unchecked (the shown elements are renumbered; it keeps
  // its number); chosen again it returns to its numbered place.
  T->BuildOptionsMenu();
  ASSERT_EQ(T->AutoOptionsMenu()->Items()->Count(), 3);
  EXPECT_EQ(T->AutoOptionsMenu()->Items()->Items(2)->Caption(), u"Second item");
  EXPECT_FALSE(T->AutoOptionsMenu()->Items()->Items(2)->Checked());
  EXPECT_TRUE(PickFromMenu(3, 100));
  EXPECT_EQ(Second->Parent(), T);
  EXPECT_TRUE(Second->Visible());
  EXPECT_TRUE(T->HiddenControls().empty());
  EXPECT_EQ(T->Controls(2), Second);
  EXPECT_EQ(Second->ControlIndex(), 2);

  // An item click whose handler refuses the default toggles nothing.
  T->OnOptionsMenuItemClick = [](TObject*, TControl*, TMenuItem*, bool& Execute) { Execute = false; };
  EXPECT_TRUE(PickFromMenu(3, 100));
  EXPECT_EQ(Second->Parent(), T);

  // All items refused: no menu opens.
  T->OnOptionsMenuItemCanShow = [](TObject*, TControl*, bool& Show) { Show = false; };
  EXPECT_FALSE(PickFromMenu(3, 400));
}

// Every control put on the bar is announced to the container with the
// control as the sender, once it holds its place: an element made by an
// Add operation, a control inserted at a position, and a hidden element
// the options menu shows again; hiding one announces nothing.
TEST_F(ToolBarTest, InsertingAControlTellsTheContainerWhichOne) {
  auto* T = NewToolBar(Form.get(), 10, 10);
  std::vector<std::pair<TObject*, Integer>> Inserted;
  T->OnInternalInsertControl = [&](TObject* Sender) {
    Integer At = -1;
    for (Integer I = 0; I < T->ControlCount(); ++I)
      if (T->Controls(I) == Sender) At = I;
    Inserted.emplace_back(Sender, At);
  };
  TVivIzudeToolBarButton* A = T->AddButton(-1, -1, u"", u"", u"A");
  TVivIzudeToolBarSeparator* S = T->AddSeparator();
  EXPECT_EQ(Inserted, (std::vector<std::pair<TObject*, Integer>>{{A, 1}, {S, 2}}));  // 0: the options button

  Inserted.clear();
  auto* Plain = new TPanel(Form.get());
  T->AddCustomControl(Plain, 0);
  EXPECT_EQ(Inserted, (std::vector<std::pair<TObject*, Integer>>{{Plain, 0}}));

  Inserted.clear();
  T->ToggleControl(A);
  ASSERT_EQ(A->Parent(), nullptr);
  EXPECT_TRUE(Inserted.empty());
  T->ToggleControl(A);
  EXPECT_EQ(A->Parent(), T);
  ASSERT_EQ(Inserted.size(), 1u);
  EXPECT_EQ(Inserted[0].first, A);
}

TEST_F(ToolBarTest, CompactModeStoresAndRestoresElements) {
  auto* T = NewToolBar(Form.get(), 10, 10);
  AddThree(T, u"Tool");
  auto* Label = dynamic_cast<TVivIzudeToolBarButton*>(T->Controls(0));
  Label->SetLayout(bblLabel);
  T->SetText(u"Edit");
  ShowForm();
  const Integer WideWidth = T->Width();
  BarShot(Form->Handle(), "before-compact");

  T->SetCanCompact(false);
  T->SetCompact(true);
  EXPECT_FALSE(T->Compact());
  T->SetCanCompact(true);
  T->SetCompact(true);
  EXPECT_TRUE(T->Compact());
  EXPECT_EQ(T->Width(), 50);
  EXPECT_EQ(T->CompactControls().size(), 3u);
  EXPECT_EQ(T->GetOptionsMenuButtonControl()->Parent(), nullptr);
  EXPECT_EQ(Label->Parent(), nullptr);
  EXPECT_EQ(Label->CompactLayout(), bblLarge);  // its maximum, as its compact layout was none
  EXPECT_TRUE(T->CanExpand());
  BarShot(Form->Handle(), "compact");

  // A press and release on the face: a popup holding a full copy of the
  // bar with the elements in their compact layouts.
  int Clicks = 0;
  T->OnCompactClick = [&](TObject*) { ++Clicks; };
  Click(T, 25, 20);
  testsupport::PumpMessagesFor(200);
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(T->CompactPopup()->IsOpen());
  TVivIzudeCustomToolBar* Copy = T->CompactToolBar();
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Label->Parent(), Copy);
  EXPECT_EQ(Label->Layout(), bblLarge);
  EXPECT_TRUE(Label->Visible());
  EXPECT_EQ(Copy->GetOptionsMenuButtonControl()->Parent(), nullptr);
  {
    testsupport::PumpMessagesFor(300);
    RECT Screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), 400};
    auto Shot = testsupport::ScreenImage(Screen);
    testsupport::SavePng(Shot.get(), u"toolbar-compact-popup.png");
    // On the screen, not only visible to Win32.
    EXPECT_GT(testsupport::ShareOnScreen(T->CompactPopup()->PopupForm()->Handle()), 0.9);
  }
  // Closing it takes the elements back out with their own layouts.
  T->CloseCompactPopup();
  testsupport::PumpMessagesFor(100);
  EXPECT_FALSE(T->CompactPopup()->IsOpen());
  EXPECT_EQ(T->CompactToolBar(), nullptr);
  EXPECT_EQ(Label->Parent(), nullptr);
  EXPECT_FALSE(Label->Visible());
  EXPECT_EQ(Label->Layout(), bblLabel);

  // Adding while compact does not resize the face.
  T->AddButton(-1, -1, u"", u"", u"Late");
  EXPECT_EQ(T->Width(), 50);

  T->SetCompact(false);
  EXPECT_EQ(Label->Parent(), T);
  EXPECT_TRUE(Label->Visible());
  EXPECT_EQ(T->GetOptionsMenuButtonControl()->Parent(), T);
  EXPECT_GE(T->Width(), WideWidth);
  EXPECT_TRUE(T->CanShrink());
  BarShot(Form->Handle(), "after-compact");
}

namespace {

// Dark pixels (each channel below 100) of Shot within R: the glyphs are
// drawn in dark grey or black on light faces and strokes.
int DarkPixels(TBitmap& Shot, const TRect& R) {
  int N = 0;
  for (Integer Y = R.Top; Y < R.Bottom; ++Y)
    for (Integer X = R.Left; X < R.Right; ++X) {
      const COLORREF C = ::GetPixel(Shot.Canvas()->Handle(), X, Y);
      if (GetRValue(C) < 100 && GetGValue(C) < 100 && GetBValue(C) < 100) ++N;
    }
  return N;
}

}  // namespace

TEST_F(ToolBarTest, OptionsButtonAndCompactFaceShowTheirGlyphs) {
  // The pictures come with the widgets: any program linking them has them.
  for (const wchar_t* Name :
       {L"VIVIZUDETOOLBAROPTIONSMENU", L"VIVIZUDETOOLBAROPTIONSMENULARGE", L"VIVIZUDEGRAPHICSDOWN"})
    EXPECT_NE(::FindResourceW(nullptr, Name, MAKEINTRESOURCEW(10)), nullptr) << "resource missing";

  auto* T = NewToolBar(Form.get(), 10, 10);
  T->AddButton(-1, -1, u"", u"", u"Open");
  ShowForm();
  testsupport::PumpMessagesFor(200);
  auto* Opt = T->GetOptionsMenuButtonControl();
  ASSERT_EQ(Opt->Parent(), T);
  auto Button = testsupport::ClientSurfaceImage(Opt);
  testsupport::SavePng(Button.get(), u"toolbar-options-button.png");
  // The face is light grey without a glyph; inside its edge the arrow
  // shows (7 x 9 pixels, 32 of them dark).
  const TRect Inside{2, 2, Opt->Width() - 2, Opt->Height() - 2};
  EXPECT_GE(DarkPixels(*Button, Inside), 20);
  BarShot(Form->Handle(), "options-glyph");

  T->SetCompact(true);
  ASSERT_TRUE(T->Compact());
  T->Repaint();
  testsupport::PumpMessagesFor(200);
  auto Face = testsupport::ClientSurfaceImage(T);
  testsupport::SavePng(Face.get(), u"toolbar-compact-face.png");
  // The expander arrow sits in the bottom 20 pixels, centred; the face's
  // own edges (its last two rows and three columns) stay out of the count.
  const Integer W = T->Width(), H = T->Height();
  EXPECT_GE(DarkPixels(*Face, TRect{W / 2 - 8, H - 18, W / 2 + 8, H - 3}), 10);
  EXPECT_EQ(DarkPixels(*Face, TRect{3, 3, W - 4, H - 22}), 0);  // no caption, no picture
  BarShot(Form->Handle(), "compact-arrow");
}

// The compact face's picture, found by name in the bar's container, drawn at
// CompactBitmapSize or, with CompactAutoBitmapSize, at its own size.
TEST_F(ToolBarTest, CompactPictureComesFromTheContainerAtItsOwnSizeWhenAsked) {
  auto* Pictures = new TVivIzudeBitmapContainer(Form.get());
  auto* Item = Pictures->Items()->Add();
  Item->SetName(u"face");
  Item->SetBitmap(MakePicture(40, 40, 0x202020).get());

  auto* T = NewToolBar(Form.get(), 10, 10);
  T->SetAutoHeight(false);
  T->SetCompactWidth(80);
  T->SetHeight(90);
  T->SetBitmapContainer(Pictures);
  T->CompactBitmaps()->AddBitmapName(u"face", 1.0f);
  EXPECT_TRUE(T->CompactBitmapVisible());
  ShowForm();
  T->SetCompact(true);
  ASSERT_TRUE(T->Compact());

  const struct {
    bool Auto;
    int Side;
  } Cases[] = {{false, 24}, {true, 40}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Auto);
    T->SetCompactAutoBitmapSize(C.Auto);
    T->Repaint();
    testsupport::PumpMessagesFor(150);
    auto Face = testsupport::ClientSurfaceImage(T);
    testsupport::SavePng(Face.get(), C.Auto ? u"toolbar-compact-auto-size.png" : u"toolbar-compact-fixed-size.png");
    // Above the expander arrow only the picture is dark: a Side x Side square.
    const int Dark = DarkPixels(*Face, TRect{3, 3, T->Width() - 4, T->Height() - 22});
    EXPECT_NEAR(Dark, C.Side * C.Side, C.Side * 2);
  }

  // A freed container is forgotten, and the face paints without it.
  delete Pictures;
  EXPECT_EQ(T->BitmapContainer(), nullptr);
  T->Repaint();
  testsupport::PumpMessagesFor(100);
}

TEST_F(ToolBarTest, DockPanelClampsSeparatesAndFollowsTheGrip) {
  auto* Panel = new TVivIzudeCustomDockPanel(Form.get());
  Panel->SetParent(Form.get());
  EXPECT_EQ(Panel->Height(), 30);  // empty at run time
  auto* A = Panel->AddToolBar();
  AddThree(A, u"A");
  auto* B = Panel->AddToolBar();
  AddThree(B, u"B");
  ShowForm();
  // Kept inside the margins, pushed apart: B right of A on one row.
  EXPECT_EQ(A->Left(), 3);
  EXPECT_EQ(A->Top(), 3);
  EXPECT_EQ(B->Top(), A->Top());
  EXPECT_EQ(B->Left(), A->Left() + A->Width() + 3);
  EXPECT_EQ(Panel->Height(), 3 + A->Height() + 3);
  BarShot(Form->Handle(), "dock-one-row");

  // Dragging B's grip down by a row and a half: dropped below A's centre,
  // it moves below A and the panel grows.
  const Integer RowHeight = A->Height();
  std::vector<std::pair<double, double>> Deltas;
  B->OnDragGripMoving = [&](TObject*, double Dx, double Dy) { Deltas.emplace_back(Dx, Dy); };
  HWND W = B->Handle();
  ::SendMessageW(W, WM_LBUTTONDOWN, MK_LBUTTON, At(4, 10));
  // The tool bar follows the mouse, so the point stays over the grip: one
  // move carries the whole offset.
  ::SendMessageW(W, WM_MOUSEMOVE, MK_LBUTTON, At(4 - 100, 10 + RowHeight / 2 + 2));
  EXPECT_TRUE(B->IsDragging());
  ::SendMessageW(W, WM_LBUTTONUP, 0, At(4, 10));
  testsupport::PumpMessagesFor(50);
  EXPECT_FALSE(B->IsDragging());
  ASSERT_EQ(Deltas.size(), 1u);
  EXPECT_EQ(Deltas[0].first, 100);
  EXPECT_EQ(Deltas[0].second, -(RowHeight / 2 + 2));
  EXPECT_EQ(B->Left(), A->Left());
  EXPECT_EQ(B->Top(), A->Top() + A->Height() + 3);
  EXPECT_EQ(Panel->Height(), B->Top() + B->Height() + 3);
  BarShot(Form->Handle(), "dock-two-rows");

  // Dragged back up into the first row's upper half, right of A: back on
  // one row, the panel shrinks again.
  ::SendMessageW(W, WM_LBUTTONDOWN, MK_LBUTTON, At(4, 10));
  ::SendMessageW(W, WM_MOUSEMOVE, MK_LBUTTON, At(4 + A->Width(), 10 - (B->Top() - A->Top()) - 2));
  ::SendMessageW(W, WM_LBUTTONUP, 0, At(4, 10));
  testsupport::PumpMessagesFor(50);
  EXPECT_EQ(B->Top(), A->Top());
  EXPECT_EQ(B->Left(), A->Left() + A->Width() + 3);
  EXPECT_EQ(Panel->Height(), 3 + A->Height() + 3);
  // Never left of the margin when pulled too far.
  ::SendMessageW(W, WM_LBUTTONDOWN, MK_LBUTTON, At(4, 10));
  ::SendMessageW(W, WM_MOUSEMOVE, MK_LBUTTON, At(4 - 2000, 10));
  EXPECT_EQ(B->Left(), 3);
  ::SendMessageW(W, WM_LBUTTONUP, 0, At(4, 10));
  testsupport::PumpMessagesFor(50);
  BarShot(Form->Handle(), "dock-back");
}

// A bar or a panel switched to the style, and back, lays its children out
// again: a child moved by hand goes back to its place, and the bar tells of
// the layout.
TEST_F(ToolBarTest, SwitchingToOrFromTheStyleLaysTheChildrenOutAgain) {
  struct Placed {
    TVivIzudeCustomControl* Container;
    TControl* Child;  // the one moved by hand
    TPoint Hand;      // where the hand puts it
    bool Tells;       // a bar tells of each layout (Layouts counts them)
  };
  struct Case {
    const char* Name;
    std::function<Placed(ToolBarTest&, int& Layouts)> Make;
  };
  const Case Cases[] = {
      {"tool bar",
       [](ToolBarTest& Test, int& Layouts) {
         auto* T = Test.NewToolBar(Test.Form.get(), 10, 10);
         T->AddButton(-1, -1, u"", u"", u"Open");
         auto* Cut = T->AddButton(40, 24, u"", u"", u"Cut");
         T->OnUpdateControls = [&Layouts](TObject*) { ++Layouts; };
         return Placed{T, Cut, {Cut->Left() + 25, Cut->Top() + 7}, true};
       }},
      {"dock panel",
       [](ToolBarTest& Test, int&) {
         auto* Panel = new TVivIzudeCustomDockPanel(Test.Form.get());
         Panel->SetParent(Test.Form.get());
         auto* A = Panel->AddToolBar();
         Test.AddThree(A, u"A");
         auto* B = Panel->AddToolBar();
         Test.AddThree(B, u"B");
         // Dropped over A's upper half: the panel would push it right of A.
         return Placed{Panel, B, {A->Left() + 10, A->Top() + 2}, false};
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Form = NewForm(640, 300);
    int Layouts = 0;
    const Placed P = C.Make(*this, Layouts);
    ShowForm();
    const TPoint LaidOut{P.Child->Left(), P.Child->Top()};
    for (const bool Adapt : {true, false}) {
      SCOPED_TRACE(Adapt ? "to the style" : "from the style");
      const int Before = Layouts;
      P.Child->SetBounds(P.Hand.X, P.Hand.Y, P.Child->Width(), P.Child->Height());
      // Moving a child by hand lays nothing out.
      ASSERT_EQ(P.Child->Left(), P.Hand.X);
      ASSERT_EQ(P.Child->Top(), P.Hand.Y);
      ASSERT_EQ(Layouts, Before);
      P.Container->SetAdaptToStyle(Adapt);
      EXPECT_EQ(P.Container->AdaptToStyle(), Adapt);
      EXPECT_EQ(P.Child->Left(), LaidOut.X);
      EXPECT_EQ(P.Child->Top(), LaidOut.Y);
      if (P.Tells) {
        EXPECT_EQ(Layouts, Before + 1);
      }
    }
    Form.reset();  // before Layouts, which the bar's handler counts in
  }
}

namespace {

// A drop-down button of a class of its own, and the bar, button and picker
// that answer it from their class getters.
class TMarkedDropDownButton : public TVivIzudeToolBarDropDownButton {
public:
  using TVivIzudeToolBarDropDownButton::TVivIzudeToolBarDropDownButton;
};

TVivIzudeToolBarDropDownButton* NewMarkedDropDownButton(TComponent* AOwner) {
  return new TMarkedDropDownButton(AOwner);
}

class TBarWithMarkedOptionsButton : public TVivIzudeToolBar {
public:
  using TVivIzudeToolBar::TVivIzudeToolBar;
  TVivIzudeToolBarElementClass<TVivIzudeToolBarDropDownButton> GetOptionsMenuButtonClass() const override {
    return NewMarkedDropDownButton;
  }
};

class TButtonWithMarkedDropDown : public TVivIzudeToolBarButton {
public:
  using TVivIzudeToolBarButton::TVivIzudeToolBarButton;
  TVivIzudeToolBarDropDownButtonClass GetDropDownButtonClass() const override { return NewMarkedDropDownButton; }
};

// A button whose constructor sets its drop-down part up before the class
// below answers another class for it.
class TButtonSetUpInItsConstructor : public TVivIzudeToolBarButton {
public:
  explicit TButtonSetUpInItsConstructor(TComponent* AOwner) : TVivIzudeToolBarButton(AOwner) {
    SetDropDownKind(ddkDropDownButton);
    SetDropDownPosition(ddpBottom);
    SetEnabled(false);
    SetAdaptToStyle(true);
    Appearance()->SetRounding(5);
  }
};

class TSetUpButtonWithMarkedDropDown : public TButtonSetUpInItsConstructor {
public:
  using TButtonSetUpInItsConstructor::TButtonSetUpInItsConstructor;
  TVivIzudeToolBarDropDownButtonClass GetDropDownButtonClass() const override { return NewMarkedDropDownButton; }
};

Integer DropDownButtonsOwnedBy(TComponent* AOwner) {
  Integer N = 0;
  for (Integer I = 0; I < AOwner->ComponentCount(); ++I)
    if (dynamic_cast<TVivIzudeToolBarDropDownButton*>(AOwner->Components(I))) ++N;
  return N;
}

// Records each hook as it runs; the hooks fire the events.
class THookedToolBar : public TVivIzudeToolBar {
public:
  using TVivIzudeToolBar::TVivIzudeToolBar;
  std::vector<std::string> Hooks;
  String Refused;  // the element the hook keeps out of the menu

protected:
  void DoQuickMenuButtonClick() override {
    Hooks.push_back("quick menu");
    TVivIzudeToolBar::DoQuickMenuButtonClick();
  }
  void DoOptionsMenuCustomize(TPopupMenu* APopupMenu) override {
    Hooks.push_back("menu");
    TVivIzudeToolBar::DoOptionsMenuCustomize(APopupMenu);
  }
  void DoOptionsMenuItemCustomize(TControl* AControl, TMenuItem* AMenuItem) override {
    Hooks.push_back("item " + UTF16ToUTF8(AControl->Name()));
    TVivIzudeToolBar::DoOptionsMenuItemCustomize(AControl, AMenuItem);
  }
  void DoOptionsMenuItemCanShow(TControl* AControl, bool& ACanShowItem) override {
    Hooks.push_back("can show " + UTF16ToUTF8(AControl->Name()));
    TVivIzudeToolBar::DoOptionsMenuItemCanShow(AControl, ACanShowItem);
    if (AControl->Name() == Refused) ACanShowItem = false;
  }
};

}  // namespace

// A descendant that answers another class from a class getter gets its
// options-menu button and drop-down parts of that class, set up and placed
// as the ones it replaces, and only those.
TEST_F(ToolBarTest, ClassGettersOfDescendantsChooseTheButtonsTheyMake) {
  auto* T = new TBarWithMarkedOptionsButton(Form.get());
  T->SetLeft(10);
  T->SetTop(10);
  T->SetParent(Form.get());
  auto* Opt = T->GetOptionsMenuButtonControl();
  EXPECT_NE(dynamic_cast<TMarkedDropDownButton*>(Opt), nullptr);
  EXPECT_EQ(DropDownButtonsOwnedBy(T), 1);
  EXPECT_EQ(Opt->Parent(), T);
  EXPECT_EQ(Opt->Left(), 3);
  EXPECT_EQ(Opt->Top(), 3);
  EXPECT_EQ(Opt->Width(), 17);
  EXPECT_EQ(Opt->Height(), 24);
  EXPECT_FALSE(Opt->CanCopy());
  EXPECT_EQ(Opt->Bitmaps()->Count(), 2);
  EXPECT_EQ(Opt->Appearance()->Rounding(), 0);
  EXPECT_EQ(T->Width(), 30);
  int OptionClicks = 0;
  T->OnOptionsMenuButtonClick = [&](TObject*) { ++OptionClicks; };
  ShowForm();
  Click(Opt, 5, 5);
  EXPECT_EQ(OptionClicks, 1);

  auto* B = new TButtonWithMarkedDropDown(Form.get());
  T->AddCustomControl(B);
  B->SetDropDownKind(ddkDropDownButton);
  auto* D = B->GetDropDownButtonControl();
  EXPECT_NE(dynamic_cast<TMarkedDropDownButton*>(D), nullptr);
  EXPECT_EQ(DropDownButtonsOwnedBy(B), 1);
  EXPECT_EQ(D->Parent(), B);
  EXPECT_TRUE(D->Visible());
  EXPECT_EQ(D->Width(), 17);
  EXPECT_EQ(D->Left(), B->Width() - 17);
  EXPECT_EQ(D->Bitmaps()->Count(), 2);
  B->SetEnabled(false);
  EXPECT_FALSE(D->Enabled());
  B->SetEnabled(true);
  Application->ProcessMessages();
  Click(D, 5, 5);
  testsupport::PumpMessagesFor(100);
  EXPECT_TRUE(B->GetPopupControl()->IsOpen());
  B->CloseDropDown();

  // What a base's constructor had set on the part it made holds for the new one.
  auto* P = new TSetUpButtonWithMarkedDropDown(Form.get());
  T->AddCustomControl(P);
  auto* PD = P->GetDropDownButtonControl();
  EXPECT_NE(dynamic_cast<TMarkedDropDownButton*>(PD), nullptr);
  EXPECT_EQ(DropDownButtonsOwnedBy(P), 1);
  EXPECT_EQ(PD->Parent(), P);
  EXPECT_TRUE(PD->Visible());
  EXPECT_EQ(PD->Align(), alBottom);
  EXPECT_EQ(PD->Height(), 10);
  EXPECT_EQ(PD->Width(), P->Width());
  EXPECT_FALSE(PD->Enabled());
  EXPECT_TRUE(PD->AdaptToStyle());
  EXPECT_EQ(PD->Appearance()->Rounding(), 5);
  BarShot(Form->Handle(), "own-button-classes");
}

// The quick-menu button's click and the options menu's customisation go
// through the bar's hooks, which fire the events: a descendant sees each
// without a handler, and the handlers still run. OnOptionsMenuItemApplyStyle
// is published but never fired, whether the bar adapts to the style or not.
TEST_F(ToolBarTest, HooksFireTheQuickMenuAndOptionsMenuEvents) {
  auto* T = new THookedToolBar(Form.get());
  T->SetLeft(10);
  T->SetTop(10);
  T->SetParent(Form.get());
  AddThree(T, u"Item");
  T->Refused = u"Item2";
  std::vector<std::string> Events;
  const auto NameOf = [](TControl* C) { return UTF16ToUTF8(C->Name()); };
  T->OnQuickMenuButtonClick = [&](TObject*) { Events.push_back("quick menu"); };
  T->OnOptionsMenuItemCanShow = [&](TObject*, TControl* C, bool&) { Events.push_back("can show " + NameOf(C)); };
  T->OnOptionsMenuItemCustomize = [&](TObject*, TControl* C, TMenuItem*) { Events.push_back("item " + NameOf(C)); };
  T->OnOptionsMenuItemApplyStyle = [&](TObject*, TControl* C, TMenuItem*) { Events.push_back("style " + NameOf(C)); };
  std::vector<std::string> Listed;
  T->OnOptionsMenuCustomize = [&](TObject*, TPopupMenu* M) {
    Events.push_back("menu");
    for (Integer I = 0; I < M->Items()->Count(); ++I) Listed.push_back(UTF16ToUTF8(M->Items()->Items(I)->Caption()));
    // Emptied, so that no menu pops up and waits for the user.
    M->Items()->Clear();
  };

  T->ShowOptionsMenu(0, 0);
  const std::vector<std::string> Want = {"can show Item1", "item Item1", "can show Item2",
                                         "can show Item3", "item Item3", "menu"};
  EXPECT_EQ(T->Hooks, Want);
  EXPECT_EQ(Events, Want);
  EXPECT_EQ(Listed, (std::vector<std::string>{"Item1", "Item3"}));  // the hook refused Item2

  T->Hooks.clear();
  Events.clear();
  T->SetAdaptToStyle(true);
  T->BuildOptionsMenu();
  const std::vector<std::string> Adapted = {"can show Item1", "item Item1", "can show Item2", "can show Item3",
                                            "item Item3"};
  EXPECT_EQ(T->Hooks, Adapted);
  EXPECT_EQ(Events, Adapted) << "no style event, even while the bar adapts to the style";
  EXPECT_EQ(T->AutoOptionsMenu()->Items()->Count(), 2);
  T->SetAdaptToStyle(false);

  T->Hooks.clear();
  Events.clear();
  T->SetQuickMenuButton(true);
  ShowForm();
  Click(T, T->Width() - 8, T->Height() - 8);
  EXPECT_EQ(T->Hooks, std::vector<std::string>{"quick menu"});
  EXPECT_EQ(Events, std::vector<std::string>{"quick menu"});
}

// The quick-menu button's appearance is set by copy: the bar keeps its own,
// paints with the copied values, and later changes of the given one stay
// out of it.
TEST_F(ToolBarTest, TheQuickMenuButtonAppearanceIsSetByCopy) {
  // Nothing else in the bar covers the button's corner.
  auto* T = NewToolBar(Form.get(), 10, 10);
  T->OptionsMenu()->SetShowButton(false);
  T->SetQuickMenuButton(true);
  TVivIzudeToolBarQuickMenuButtonAppearance Given(nullptr);
  Given.NormalFill()->SetColor(0x00C000);
  Given.SetFlatStyle(true);
  auto* Own = T->QuickMenuButtonAppearance();
  T->SetQuickMenuButtonAppearance(&Given);
  EXPECT_EQ(T->QuickMenuButtonAppearance(), Own);
  EXPECT_EQ(Own->NormalFill()->Color(), 0x00C000);
  EXPECT_TRUE(Own->FlatStyle());
  Given.NormalFill()->SetColor(0x0000C0);
  EXPECT_EQ(Own->NormalFill()->Color(), 0x00C000);

  ShowForm();
  T->Repaint();
  testsupport::PumpMessagesFor(100);
  auto Face = testsupport::ClientSurfaceImage(T);
  testsupport::SavePng(Face.get(), u"toolbar-quick-menu-button.png");
  // Flat: the face inside the button's stroke is the copied green.
  const COLORREF C = ::GetPixel(Face->Canvas()->Handle(), T->Width() - 8, T->Height() - 8);
  EXPECT_EQ(C, RGB(0, 0xC0, 0));
}

// In the large layout the button's picture size is LargeLayoutBitmapSize,
// or with LargeLayoutAutoBitmapSize the large picture's own; setting the
// flag sizes the button anew.
TEST_F(ToolBarTest, LargeLayoutAutoBitmapSizeTakesTheLargePicturesOwnSize) {
  const auto Picture = MakePicture(48, 48, 0x808000);
  auto* B = new TVivIzudeToolBarButton(Form.get());
  B->SetParent(Form.get());
  B->SetLayout(bblLarge);
  B->LargeLayoutBitmaps()->AddBitmap(Picture.get(), 1.0f);
  ASSERT_TRUE(B->BitmapVisible());
  B->SetLargeLayoutAutoBitmapSize(true);
  EXPECT_TRUE(B->LargeLayoutAutoBitmapSize());
  EXPECT_EQ(B->Width(), 48 + 6);
  B->SetLargeLayoutAutoBitmapSize(false);
  EXPECT_EQ(B->Width(), 32 + 6);
}
