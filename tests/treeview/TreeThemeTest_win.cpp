// The tree with and without a visual theme. Wine ships one ("light"),
// which a new prefix may or may not have turned on: the launcher sets the
// theme in the prefix's settings for one child run of this program each
// way (uxtheme reads them when it loads) and puts them back afterwards; the
// checks of each kind run only in their own child.
#include <gtest/gtest.h>

#include "rtl/Win32.h"
// After the Windows header they need.
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "rtl/ScopeExit.h"
#include "tests/support/MessagePump_win.h"
#include "tests/support/ScreenCapture_win.h"
#include "treeview/VastTreeControl_win.h"
#include "vcl/Forms.h"

namespace {

// The child's theme: "light" or "none".
constexpr const wchar_t* ChildVariable = L"QUORVEL_TREE_THEME";
// Key under HKEY_CURRENT_USER that holds ThemeActive, DllName, ColorName and SizeName.
constexpr const wchar_t* ThemeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";

// Asking with no buffer returns a nonzero size only when the variable is set, which marks a child
// run.
bool InChild() { return GetEnvironmentVariableW(ChildVariable, nullptr, 0) > 0; }
// A return of 16 or more means the value did not fit, so it cannot match. Otherwise the whole
// value must equal Theme.
bool InChild(const std::wstring& Theme) {
  wchar_t Value[16];
  const DWORD Length = GetEnvironmentVariableW(ChildVariable, Value, 16);
  return Length > 0 && Length < 16 && Theme == Value;
}

// One string value of the theme settings, read now and written back when
// the scope ends (removed when it was not there).
class TSavedThemeValue {
public:
  // Keeps only REG_SZ values. Size comes back in bytes, so it is divided by sizeof(wchar_t).
  // Rebuilding through c_str() drops the stored terminating null.
  TSavedThemeValue(HKEY Key, const wchar_t* Name) : FKey(Key), FName(Name) {
    wchar_t Buffer[MAX_PATH * 2];
    DWORD Size = sizeof(Buffer);
    DWORD Type = 0;
    if (RegQueryValueExW(Key, Name, nullptr, &Type, reinterpret_cast<BYTE*>(Buffer), &Size) == ERROR_SUCCESS &&
        Type == REG_SZ)
      FOld = std::wstring(Buffer, Size / sizeof(wchar_t)).c_str();
  }
  // Puts the saved value back, or deletes the value when there was none.
  ~TSavedThemeValue() {
    if (FOld)
      Set(*FOld);
    else
      RegDeleteValueW(FKey, FName);
  }
  TSavedThemeValue(const TSavedThemeValue&) = delete;
  TSavedThemeValue& operator=(const TSavedThemeValue&) = delete;
  // The byte count includes the terminating null.
  void Set(const std::wstring& Value) const {
    RegSetValueExW(FKey, FName, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                   static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
  }

private:
  HKEY FKey;
  const wchar_t* FName;
  // Empty when no string value existed at construction.
  std::optional<std::wstring> FOld;
};

TEST(TTreeThemeLauncher, TheThemedAndTheClassicChecksPassInRunsOfTheirOwn) {
  // The child skips the launcher so it never launches children of its own.
  if (InChild()) GTEST_SKIP() << "the child itself";
  wchar_t Windows[MAX_PATH];
  GetWindowsDirectoryW(Windows, MAX_PATH);
  const std::wstring ThemeFile = std::wstring(Windows) + L"\\resources\\themes\\light\\light.msstyles";
  const bool HasTheme = GetFileAttributesW(ThemeFile.c_str()) != INVALID_FILE_ATTRIBUTES;
  HKEY Key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ThemeKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr),
            ERROR_SUCCESS);
  const TScopeExit CloseKey([&] { RegCloseKey(Key); });
  struct TRun {
    const wchar_t* Theme;
    const wchar_t* Suite;
  };
  for (const TRun& Run : {TRun{L"light", L"TTreeThemed"}, TRun{L"none", L"TTreeClassic"}}) {
    const bool Light = std::wstring(Run.Theme) == L"light";
    SCOPED_TRACE(Light ? "light theme" : "no theme");
    // Without the theme file, the themed child run is skipped, and only the classic one runs.
    if (Light && !HasTheme) continue;  // a system without Wine's theme file
    // Each value is saved before it is set. All four are restored, in reverse order, when the loop
    // iteration ends after the child has exited.
    const TSavedThemeValue Active(Key, L"ThemeActive"), File(Key, L"DllName"), Colour(Key, L"ColorName"),
        Size(Key, L"SizeName");
    // The classic run changes only ThemeActive and leaves the other three values as they were.
    Active.Set(Light ? L"1" : L"0");
    if (Light) {
      File.Set(ThemeFile);
      Colour.Set(L"Blue");
      Size.Set(L"NormalSize");
    }
    wchar_t Self[MAX_PATH];
    GetModuleFileNameW(nullptr, Self, MAX_PATH);
    // The quoted path of this program, with a filter that runs only the chosen suite.
    std::wstring Command = L"\"" + std::wstring(Self) + L"\" --gtest_filter=" + Run.Suite + L".*";
    // A nullptr environment in CreateProcessW passes this process's environment to the child,
    // which uses the variable to pick its suite. The scope exit clears it again.
    SetEnvironmentVariableW(ChildVariable, Run.Theme);
    const TScopeExit Unset([] { SetEnvironmentVariableW(ChildVariable, nullptr); });
    STARTUPINFOW Start{};
    Start.cb = sizeof(Start);
    // The handles are inherited (TRUE below), so the child's output appears in this run's output.
    Start.dwFlags = STARTF_USESTDHANDLES;
    Start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    Start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    Start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION Child{};
    ASSERT_TRUE(CreateProcessW(Self, Command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Start, &Child));
    const TScopeExit CloseChild([&] {
      CloseHandle(Child.hThread);
      CloseHandle(Child.hProcess);
    });
    // Waits up to 120 seconds for the child, and fails if it has not finished.
    ASSERT_EQ(WaitForSingleObject(Child.hProcess, 120000), WAIT_OBJECT_0);
    // Starts at 1 so that an exit code that cannot be read counts as a failure.
    DWORD Code = 1;
    GetExitCodeProcess(Child.hProcess, &Code);
    EXPECT_EQ(Code, 0u) << "the child's checks failed (their output is above)";
  }
}

// The parts of the tree the checks look at.
class TThemedTree : public TVastStringTree {
public:
  using TVastStringTree::TVastStringTree;
  using TVastTreeControl::FHotMinusBM;
  using TVastTreeControl::FHotPlusBM;
  using TVastTreeControl::FMinusBM;
  using TVastTreeControl::FPlusBM;
  using TVastTreeControl::FSelectedHotPlusBM;
  using TVastTreeControl::RecreateWindow;
};

class TThemedForm : public TForm {
public:
  explicit TThemedForm(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"ThemedForm");
    SetCaption(u"Quorvel themed tree");
    SetClientSize(320, 200);
    Tree = new TThemedTree(this);
    Tree->SetName(u"Tree");
    Tree->SetAlign(alClient);
    TVTHeader& H = Tree->Header();
    for (Integer W : {170, 120}) H.Columns().Add()->SetWidth(W);
    H.SetMainColumn(0);
    H.SetOptions(H.Options() + TVTHeaderOptions{hoVisible});
    H.Columns()[0].SetText(u"Folder");
    H.Columns()[1].SetText(u"Size");
    // Column 1 always shows "12 KB". A node whose parent has a parent of its own is a child of a
    // top-level node and reads "sub N"; top-level nodes read "folder N", where N is the index as
    // one digit.
    Tree->OnGetText = [](TBaseVastTree*, PVastNode Node, TColumnIndex Column, TVSTTextType, String& Text) {
      Text = Column == 1 ? String(u"12 KB") : (Node->Parent && Node->Parent->Parent ? u"sub " : u"folder ");
      Text += static_cast<char16_t>(u'0' + Node->Index);
    };
    // Only top-level nodes get children, two each.
    Tree->OnInitNode = [](TBaseVastTree*, PVastNode Parent, PVastNode, TVastNodeInitStates& States) {
      if (!Parent) States.Include(ivsHasChildren);
    };
    Tree->OnInitChildren = [](TBaseVastTree*, PVastNode, Cardinal& Count) { Count = 2; };
    Tree->SetParent(this);
  }
  TThemedTree* Tree;
};

// The window the checks of both kinds look at; the child's theme decides
// which kind runs.
class TTreeThemeFixture : public ::testing::Test {
protected:
  explicit TTreeThemeFixture(const wchar_t* Theme) : FTheme(Theme) {}
  void SetUp() override {
    // Skips unless this process is the child started for this fixture's theme.
    if (!InChild(FTheme)) GTEST_SKIP() << "runs in a child of its own";
    Application->Initialize();
    Form.reset(TCustomForm::Create<TThemedForm>(Application));
    Tree = Form->Tree;
    Form->Show();
    // Three top-level nodes with the first one expanded, so the second one stays closed with a
    // plus button.
    Tree->SetRootNodeCount(3);
    Tree->SetExpanded(Tree->GetFirst(), true);
    testsupport::PumpMessagesFor(40);
  }
  // The form goes first, and the messages it leaves behind are then processed.
  void TearDown() override {
    Form.reset();
    if (Application) Application->ProcessMessages();
  }
  struct TFormDeleter {
    void operator()(TCustomForm* F) const { delete F; }
  };

  // The theme's picture of Part/State on Key, at Bitmap's size, against
  // Bitmap: true when every pixel matches.
  static bool IsThemeGlyph(HTHEME Theme, int Part, int State, TBitmap& Bitmap, TColor Key) {
    // Fills a bitmap with Key, draws the theme part over it, and compares every pixel with Bitmap.
    TBitmap Expected(Bitmap.Width(), Bitmap.Height());
    Expected.Canvas()->Brush()->SetColor(Key);
    Expected.Canvas()->FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
    RECT R{0, 0, Bitmap.Width(), Bitmap.Height()};
    DrawThemeBackground(Theme, Expected.Canvas()->Handle(), Part, State, &R, nullptr);
    for (Integer Y = 0; Y < Bitmap.Height(); ++Y)
      for (Integer X = 0; X < Bitmap.Width(); ++X)
        if (Expected.Canvas()->Pixel(X, Y) != Bitmap.Canvas()->Pixel(X, Y)) return false;
    return true;
  }
  static bool SamePixels(TBitmap& A, TBitmap& B) {
    // Bitmaps of different sizes never match.
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    for (Integer Y = 0; Y < A.Height(); ++Y)
      for (Integer X = 0; X < A.Width(); ++X)
        if (A.Canvas()->Pixel(X, Y) != B.Canvas()->Pixel(X, Y)) return false;
    return true;
  }

  std::unique_ptr<TThemedForm, TFormDeleter> Form;
  TThemedTree* Tree = nullptr;
  // A pixel of the second row's selection, right of its text.
  TColor SelectedRowPixel() {
    TBitmap Client(Tree->ClientWidth(), Tree->ClientHeight());
    // WM_PRINTCLIENT draws the client area into the bitmap. The pixel sits 4 pixels inside the
    // right edge of the first node's column-1 cell, halfway down.
    SendMessageW(Tree->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Client.Canvas()->Handle()), PRF_CLIENT);
    const TRect R = Tree->GetDisplayRect(Tree->GetFirst(), 1, false);
    return Client.Canvas()->Pixel(R.Right - 4, (R.Top + R.Bottom) / 2);
  }

private:
  std::wstring FTheme;
};

class TTreeThemed : public TTreeThemeFixture {
protected:
  TTreeThemed() : TTreeThemeFixture(L"light") {}
};

class TTreeClassic : public TTreeThemeFixture {
protected:
  TTreeClassic() : TTreeThemeFixture(L"none") {}
};

TEST_F(TTreeThemed, AThemeAwareTreeDrawsTheThemesGlyphs) {
  ASSERT_TRUE(TVastTreeControl::ThemeServicesEnabled()) << "the light theme did not load";
  EXPECT_TRUE(Tree->TreeStates().Contains(tsUseThemes));
  EXPECT_FALSE(Tree->TreeStates().Contains(tsUseExplorerTheme));
  HTHEME Theme = OpenThemeData(Tree->Handle(), L"TREEVIEW");
  ASSERT_NE(Theme, nullptr);
  const TScopeExit Close([&] { CloseThemeData(Theme); });
  SIZE Glyph{};
  // TS_TRUE asks for the glyph's true size, which the plus bitmap must match.
  ASSERT_EQ(GetThemePartSize(Theme, nullptr, TVP_GLYPH, GLPS_CLOSED, nullptr, TS_TRUE, &Glyph), S_OK);
  // The glyph's own size, keyed on magenta; hot pictures are copies.
  EXPECT_EQ(Tree->FPlusBM->Width(), Glyph.cx);
  EXPECT_EQ(Tree->FPlusBM->Height(), Glyph.cy);
  const TColor Magenta = static_cast<TColor>(0xFF00FF);
  EXPECT_EQ(Tree->FPlusBM->TransparentColor(), Magenta);
  EXPECT_TRUE(IsThemeGlyph(Theme, TVP_GLYPH, GLPS_CLOSED, *Tree->FPlusBM, Magenta));
  EXPECT_TRUE(IsThemeGlyph(Theme, TVP_GLYPH, GLPS_OPENED, *Tree->FMinusBM, Magenta));
  EXPECT_FALSE(SamePixels(*Tree->FPlusBM, *Tree->FMinusBM));
  // Without the explorer theme, the hot and selected-hot bitmaps are pixel copies of the plain
  // plus.
  EXPECT_TRUE(SamePixels(*Tree->FHotPlusBM, *Tree->FPlusBM));
  EXPECT_TRUE(SamePixels(*Tree->FSelectedHotPlusBM, *Tree->FHotPlusBM));
  // Not theme aware: the classic boxes again.
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  // Without toThemeAware, tsUseThemes goes off and the plus becomes the 9-pixel classic box, with
  // its upright in the font colour at (4, 2).
  O.SetPaintOptions(O.PaintOptions() - TVTPaintOptions{toThemeAware});
  EXPECT_FALSE(Tree->TreeStates().Contains(tsUseThemes));
  EXPECT_EQ(Tree->FPlusBM->Width(), 9);
  EXPECT_EQ(Tree->FPlusBM->Canvas()->Pixel(4, 2), ColorToRGB(Tree->Font()->Color()));
  // Theming is switched back on, and a selected, focused tree is saved as a picture.
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toThemeAware});
  Tree->SetSelected(Tree->GetFirst(), true);
  Tree->SetFocus();
  testsupport::PumpMessagesFor(40);
  testsupport::ScreenImageOfWindow(Form->Handle())->SaveToFile(u"treetheme_themed.bmp");
}

TEST_F(TTreeThemed, TheExplorerThemeGivesHotGlyphsKeyedOnTheMainColumnsColour) {
  ASSERT_TRUE(TVastTreeControl::ThemeServicesEnabled());
  const TColor ColumnColour = RGBToColor(255, 250, 225);
  // The main column's colour becomes the glyphs' key colour under the explorer theme.
  Tree->Header().Columns()[0].SetColor(ColumnColour);
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toUseExplorerTheme, toHotTrack});
  O.SetSelectionOptions(O.SelectionOptions() + TVTSelectionOptions{toFullRowSelect});
  // The window is recreated after the options change, and only then is tsUseExplorerTheme checked.
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  ASSERT_TRUE(Tree->TreeStates().Contains(tsUseExplorerTheme));
  HTHEME Theme = OpenThemeData(Tree->Handle(), L"TREEVIEW");
  ASSERT_NE(Theme, nullptr);
  const TScopeExit Close([&] { CloseThemeData(Theme); });
  EXPECT_EQ(Tree->FPlusBM->TransparentColor(), ColumnColour);
  EXPECT_TRUE(IsThemeGlyph(Theme, TVP_GLYPH, GLPS_CLOSED, *Tree->FPlusBM, ColumnColour));
  // Hot glyphs are checked only when the theme defines TVP_HOTGLYPH.
  if (IsThemePartDefined(Theme, TVP_HOTGLYPH, 0)) {
    EXPECT_TRUE(IsThemeGlyph(Theme, TVP_HOTGLYPH, HGLPS_CLOSED, *Tree->FHotPlusBM, ColumnColour));
    EXPECT_TRUE(IsThemeGlyph(Theme, TVP_HOTGLYPH, HGLPS_OPENED, *Tree->FHotMinusBM, ColumnColour));
  }
  // On screen the glyph is the theme's, drawn over the cell: under the
  // mouse the hot one.
  PVastNode Closed = Tree->GetNextSibling(Tree->GetFirst());
  TVTOffsets Offsets{};
  Tree->GetOffsets(Closed, Offsets, ofsToggleButton, 0);
  const TRect Row = Tree->GetDisplayRect(Closed, NoColumn, false);
  const Integer W = Tree->FPlusBM->Width();
  const TPoint Centre{Offsets[ofsToggleButton] + W / 2, (Row.Top + Row.Bottom) / 2};
  // Prints the client area and copies the toggle button's column of the row: W pixels wide and the
  // row's height.
  auto ButtonOnScreen = [&] {
    TBitmap Client(Tree->ClientWidth(), Tree->ClientHeight());
    SendMessageW(Tree->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Client.Canvas()->Handle()), PRF_CLIENT);
    // The button's column of the row, whatever its height.
    auto Button = std::make_unique<TBitmap>(W, Row.Height());
    BitBlt(Button->Canvas()->Handle(), 0, 0, W, Row.Height(), Client.Canvas()->Handle(), Offsets[ofsToggleButton],
           Row.Top, SRCCOPY);
    return Button;
  };
  // The mouse is first placed near the bottom-right corner to get the button's cold picture, then
  // moved to its centre, where the node must become hot. Both the real cursor and a WM_MOUSEMOVE
  // are sent.
  POINT S{Tree->ClientWidth() - 3, Tree->ClientHeight() - 3};
  ClientToScreen(Tree->Handle(), &S);
  SetCursorPos(S.x, S.y);
  SendMessageW(Tree->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(Tree->ClientWidth() - 3, Tree->ClientHeight() - 3));
  auto Cold = ButtonOnScreen();
  POINT B{Centre.X, Centre.Y};
  ClientToScreen(Tree->Handle(), &B);
  SetCursorPos(B.x, B.y);
  SendMessageW(Tree->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(Centre.X, Centre.Y));
  ASSERT_EQ(Tree->HotNode(), Closed);
  auto Hot = ButtonOnScreen();
  if (IsThemePartDefined(Theme, TVP_HOTGLYPH, 0)) {
    EXPECT_FALSE(SamePixels(*Cold, *Hot));
  }
  Cold->SaveToFile(u"treetheme_explorer_button.bmp");
  Hot->SaveToFile(u"treetheme_explorer_hotbutton.bmp");
  // The selection is the theme's item, not a fill in the selection colour.
  Tree->SetFocus();
  Tree->SetSelected(Tree->GetFirst(), true);
  testsupport::PumpMessagesFor(40);
  // The selection colour must not appear at the selected row's pixel.
  EXPECT_NE(SelectedRowPixel(), ColorToRGB(Tree->Colors().FocusedSelectionColor()));
  testsupport::ScreenImageOfWindow(Form->Handle())->SaveToFile(u"treetheme_explorer.bmp");
  // Returns the cursor to the corner so that no node stays hot.
  SetCursorPos(0, 0);
}

// Without a theme the explorer option changes nothing: the buttons are the
// classic boxes, keyed on magenta, with a bar in the font's colour and a
// cross for the closed node, and selections are filled in their colours.
TEST_F(TTreeClassic, WithoutAThemeTheTreeKeepsTheClassicLook) {
  ASSERT_FALSE(TVastTreeControl::ThemeServicesEnabled());
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  // The explorer options are set exactly as in the themed test, so any difference comes from the
  // theme alone.
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toUseExplorerTheme, toHotTrack});
  O.SetSelectionOptions(O.SelectionOptions() + TVTSelectionOptions{toFullRowSelect});
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  EXPECT_FALSE(Tree->TreeStates().Contains(tsUseThemes));
  EXPECT_FALSE(Tree->TreeStates().Contains(tsUseExplorerTheme));
  TBitmap& Plus = *Tree->FPlusBM;
  TBitmap& Minus = *Tree->FMinusBM;
  EXPECT_EQ(Plus.Width(), 9);
  EXPECT_EQ(Plus.Height(), 9);
  EXPECT_EQ(Plus.TransparentColor(), static_cast<TColor>(0xFF00FF));
  const TColor Bar = ColorToRGB(Tree->Font()->Color());
  // (4, 4) is the centre of the bar, and (0, 0) is the box's corner in the tree line colour.
  EXPECT_EQ(Plus.Canvas()->Pixel(4, 4), Bar);
  EXPECT_EQ(Plus.Canvas()->Pixel(4, 2), Bar);   // the cross's upright
  EXPECT_NE(Minus.Canvas()->Pixel(4, 2), Bar);  // none in the minus
  EXPECT_EQ(Plus.Canvas()->Pixel(0, 0), ColorToRGB(Tree->Colors().TreeLineColor()));
  EXPECT_TRUE(SamePixels(*Tree->FHotPlusBM, Plus));
  Tree->SetFocus();
  Tree->SetSelected(Tree->GetFirst(), true);
  testsupport::PumpMessagesFor(40);
  // Without a theme the selection is a fill in the focused selection colour.
  EXPECT_EQ(SelectedRowPixel(), ColorToRGB(Tree->Colors().FocusedSelectionColor()));
  testsupport::ScreenImageOfWindow(Form->Handle())->SaveToFile(u"treetheme_classic.bmp");
}

// Under the explorer theme the theme marks the node under the mouse: its
// texts keep the font's colour and are not underlined.
TEST_F(TTreeThemed, TheExplorerThemeLeavesTheHotNodesTextsAsTheyAre) {
  ASSERT_TRUE(TVastTreeControl::ThemeServicesEnabled());
  // The hot colour and the text colour differ from each other and from the theme's, so each can be
  // counted by pixel.
  const TColor Hot = RGBToColor(200, 0, 0), Text = RGBToColor(0, 0, 160);
  Tree->Colors().Set(TVTColors::HotIndex, Hot);
  Tree->Font()->SetColor(Text);
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toUseExplorerTheme, toHotTrack});
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  ASSERT_TRUE(Tree->TreeStates().Contains(tsUseExplorerTheme));
  PVastNode Node = Tree->GetFirst();
  const TRect Cell = Tree->GetDisplayRect(Node, 0, true);
  const TPoint Over{(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2};
  POINT S{Over.X, Over.Y};
  ClientToScreen(Tree->Handle(), &S);
  SetCursorPos(S.x, S.y);
  SendMessageW(Tree->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(Over.X, Over.Y));
  // Puts the cursor back even when an assertion below ends the test early.
  const TScopeExit Away([] { SetCursorPos(0, 0); });
  ASSERT_EQ(Tree->HotNode(), Node);
  TBitmap Client(Tree->ClientWidth(), Tree->ClientHeight());
  SendMessageW(Tree->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Client.Canvas()->Handle()), PRF_CLIENT);
  for (TColumnIndex Column : {0, 1}) {
    SCOPED_TRACE(Column);
    const TRect R = Tree->GetDisplayRect(Node, Column, true);
    int Hots = 0, Texts = 0;
    Integer Longest = 0;
    // In each column's text rectangle, no pixel may be in the hot colour and more than 10 must be
    // in the text colour. No horizontal run of text colour may reach half the width, which is what
    // an underline would produce.
    for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
      Integer Run = 0;
      for (Integer X = R.Left; X < R.Right; ++X) {
        const TColor P = Client.Canvas()->Pixel(X, Y);
        Hots += P == ColorToRGB(Hot);
        Texts += P == ColorToRGB(Text);
        Run = P == ColorToRGB(Text) ? Run + 1 : 0;
        Longest = std::max(Longest, Run);
      }
    }
    EXPECT_EQ(Hots, 0);
    EXPECT_GT(Texts, 10);
    EXPECT_LT(Longest, R.Width() / 2) << "underlined";
  }
  // The bitmap is set to 24-bit before it is saved.
  Client.SetPixelFormat(pf24bit);
  Client.SaveToFile(u"treetheme_explorer_hot_text.bmp");
}

}  // namespace
