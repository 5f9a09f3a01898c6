// The tree's look in its window: the theme it takes (the classic look when
// the system draws without themes), the font watch that tells painting a
// text handler changed the canvas font, the height a cell's text needs,
// the header's menu asked of OnGetPopupMenu, the hot node's texts, and the
// pictures and colours under a custom style.
#include <gtest/gtest.h>

#include "rtl/Win32.h"
// After the Windows header it needs.
#include <uxtheme.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/ScopeExit.h"
#include "TreeWindowTest_win.h"
#include "tests/support/MessagePump_win.h"
#include "treeview/VastTreeControl_win.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Pictures.h"
#include "vcl/Themes.h"

namespace {

// The questions the tests ask of the tree's protected parts.
class TProbeTree : public TVastStringTree {
public:
  using TVastStringTree::TVastStringTree;
  using TVastTreeControl::DoGetHeaderPopupMenu;
  using TVastTreeControl::HookCanvasFontChange;
  using TVastTreeControl::UnhookCanvasFontChange;
  using TVastTreeControl::FontChangedWhileHooked;
  using TVastTreeControl::RecreateWindow;
  using TVastTreeControl::VclStyleEnabled;

  // Cells drawn, and those among them measured again for a font their
  // paint handler changed.
  int Drawn = 0;
  int Remeasured = 0;

protected:
  void DrawNormalText(TVTPaintInfo& PaintInfo, const String& Text) override {
    TVastStringTree::DrawNormalText(PaintInfo, Text);
    ++Drawn;
    if (FontChangedWhileHooked()) ++Remeasured;
  }
};

// A custom style of the class library (the program never sets one).
class TCustomLookStyle : public TCustomStyleServices {
public:
  bool IsSystemStyle() const override { return false; }
};

class TLookForm : public TForm {
public:
  explicit TLookForm(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"LookForm");
    SetCaption(u"Quorvel tree look");
    SetClientSize(360, 240);
    Tree = new TProbeTree(this);
    Tree->SetName(u"Tree");
    Tree->SetAlign(alClient);
    TVTHeader& H = Tree->Header();
    for (Integer W : {150, 120}) H.Columns().Add()->SetWidth(W);
    H.SetMainColumn(0);
    H.SetOptions(H.Options() + TVTHeaderOptions{hoVisible});
    Tree->OnGetText = [this](TBaseVastTree*, PVastNode Node, TColumnIndex, TVSTTextType, String& Text) {
      Text = Node->Index == 0 ? Long : String(u"short");
    };
    Tree->SetParent(this);
  }
  TProbeTree* Tree;
  String Long = u"one two three four five six seven eight nine ten eleven twelve";
};

class TTreeLookTest : public TTreeFormTest<TLookForm, TProbeTree> {
protected:
  void SetUp() override {
    MakeForm();
    Tree->SetRootNodeCount(3);
    testsupport::PumpMessagesFor(40);
  }
};

TEST_F(TTreeLookTest, ThemesFollowTheSystemAndTheOptions) {
  // The states follow what the system draws with: with a theme active the
  // theme-aware tree uses it, without one it keeps the classic look.
  const bool Themed = IsAppThemed() && IsThemeActive();
  EXPECT_EQ(TVastTreeControl::ThemeServicesEnabled(), Themed);
  ASSERT_TRUE(Tree->TreeOptions().PaintOptions().Contains(toThemeAware));
  EXPECT_EQ(Tree->TreeStates().Contains(tsUseThemes), Themed);
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toUseExplorerTheme});
  EXPECT_EQ(Tree->TreeStates().Contains(tsUseExplorerTheme), Themed);
  // A new window decides again.
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  EXPECT_EQ(Tree->TreeStates().Contains(tsUseThemes), Themed);
  EXPECT_EQ(Tree->TreeStates().Contains(tsUseExplorerTheme), Themed);
  // Not theme aware: the classic look whatever the system does.
  O.SetPaintOptions(O.PaintOptions() - TVTPaintOptions{toThemeAware});
  EXPECT_FALSE(Tree->TreeStates().Contains(tsUseThemes));
  EXPECT_FALSE(Tree->TreeStates().Contains(tsUseExplorerTheme));
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  EXPECT_FALSE(Tree->TreeStates().Contains(tsUseThemes));
  // The theme class reaches the system, and the notice it sends back is
  // taken as the tree's own (no delayed re-creation follows).
  Tree->SetWindowTheme(u"explorer");
  Tree->SetWindowTheme(nullptr);
  EXPECT_TRUE(IsWindow(Tree->Handle()));
}

TEST_F(TTreeLookTest, TheFontWatchSeesHandlersChangeTheCanvasFont) {
  TBitmap B(40, 40);
  TCanvas* C = B.Canvas();
  C->Font()->SetHeight(-11);
  const Integer Small = C->TextHeight(u"Tj");
  Tree->HookCanvasFontChange(C);
  EXPECT_FALSE(Tree->FontChangedWhileHooked());
  C->Font()->SetHeight(-30);
  EXPECT_TRUE(Tree->FontChangedWhileHooked());
  // The canvas still takes the new font: its own handler ran too.
  EXPECT_GT(C->TextHeight(u"Tj"), Small);
  Tree->UnhookCanvasFontChange(C);
  C->Font()->SetHeight(-11);
  EXPECT_EQ(C->TextHeight(u"Tj"), Small);
}

// The folder list recolours its cells in OnPaintText: that costs no text
// measurement; a handler that changes the font (size, style, face) does.
TEST_F(TTreeLookTest, OnlyARealFontChangeMakesACellMeasureItsTextAgain) {
  struct TCase {
    const char* Name;
    std::function<void(TFont&)> Change;
    bool Measures;
  };
  const TCase Cases[] = {
      {"nothing", [](TFont&) {}, false},
      {"colour", [](TFont& F) { F.SetColor(clRed); }, false},
      {"colour twice", [](TFont& F) { F.SetColor(clRed), F.SetColor(clBlue); }, false},
      {"size and back",
       [](TFont& F) {
         const Integer H = F.Height();
         F.SetHeight(H - 6), F.SetHeight(H);
       },
       false},
      {"size", [](TFont& F) { F.SetHeight(F.Height() - 6); }, true},
      {"style", [](TFont& F) { F.SetStyle(TFontStyles{fsBold}); }, true},
      {"face", [](TFont& F) { F.SetName(u"Courier New"); }, true},
      {"charset", [](TFont& F) { F.SetCharset(SYMBOL_CHARSET); }, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Tree->OnPaintText = [&](TBaseVastTree*, TCanvas* Canvas, PVastNode, TColumnIndex, TVSTTextType) {
      Case.Change(*Canvas->Font());
    };
    Tree->Drawn = Tree->Remeasured = 0;
    TBitmap B(Tree->ClientWidth(), Tree->ClientHeight());
    SendMessageW(Tree->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(B.Canvas()->Handle()), PRF_CLIENT);
    EXPECT_EQ(Tree->Drawn, 6);  // three rows, two columns
    EXPECT_EQ(Tree->Remeasured, Case.Measures ? Tree->Drawn : 0);
  }
  Tree->OnPaintText = nullptr;
}

TEST_F(TTreeLookTest, ANodesHeightIsItsTextsHeightInTheCellsWidth) {
  PVastNode First = Tree->GetFirst();
  TBitmap B(1, 1);
  TCanvas* C = B.Canvas();
  C->SetFont(Tree->Font());
  const Integer Line = C->TextHeight(u"Tj");
  EXPECT_EQ(Tree->ComputeNodeHeight(C, First, 0), Line);  // one line, cut
  Tree->SetMultiline(First, true);
  const Integer Wrapped = Tree->ComputeNodeHeight(C, First, 0);
  EXPECT_GE(Wrapped, 3 * Line);  // about 60 characters in 140 pixels
  EXPECT_EQ(Wrapped % Line, 0);
  EXPECT_EQ(Tree->ComputeNodeHeight(C, First, 0, u"one"), Line);
  // Wider, fewer lines; without a column the client width counts.
  Tree->Header().Columns()[0].SetWidth(300);
  EXPECT_LT(Tree->ComputeNodeHeight(C, First, 0), Wrapped);
  EXPECT_LE(Tree->ComputeNodeHeight(C, First, NoColumn), Wrapped);
}

TEST_F(TTreeLookTest, TheHeadersMenuIsAskedOfOnGetPopupMenu) {
  TPopupMenu Own(nullptr);
  TPopupMenu Answer(nullptr);
  Tree->SetHeaderPopupMenu(&Own);
  EXPECT_EQ(Tree->DoGetHeaderPopupMenu(1, TPoint{200, -5}), &Own);  // no handler
  struct TCall {
    PVastNode Node;
    TColumnIndex Column;
    TPoint P;
    TPopupMenu* Preset;
  };
  std::vector<TCall> Calls;
  Tree->OnGetPopupMenu = [&](TBaseVastTree*, PVastNode Node, TColumnIndex Column, const TPoint& P, bool&,
                             TPopupMenu*& Menu) {
    Calls.push_back({Node, Column, P, Menu});
    Menu = &Answer;
  };
  EXPECT_EQ(Tree->DoGetHeaderPopupMenu(1, TPoint{200, -5}), &Answer);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Node, nullptr);
  EXPECT_EQ(Calls[0].Column, 1);
  EXPECT_EQ(Calls[0].P, (TPoint{200, -5}));
  EXPECT_EQ(Calls[0].Preset, &Own);
  // A right click on a head asks it too; a nil answer without the automatic
  // column menu shows nothing.
  Tree->OnGetPopupMenu = [&](TBaseVastTree*, PVastNode Node, TColumnIndex Column, const TPoint& P, bool&,
                             TPopupMenu*& Menu) {
    Calls.push_back({Node, Column, P, Menu});
    Menu = nullptr;
  };
  const Integer HeadY = -Tree->Header().Height() / 2;
  POINT S{200, HeadY};
  ClientToScreen(Tree->Handle(), &S);
  SendMessageW(Tree->Handle(), WM_NCRBUTTONDOWN, HTBORDER, MAKELPARAM(S.x, S.y));
  SendMessageW(Tree->Handle(), WM_NCRBUTTONUP, HTBORDER, MAKELPARAM(S.x, S.y));
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].Column, 1);
  EXPECT_EQ(Calls[1].Node, nullptr);
  Tree->SetHeaderPopupMenu(nullptr);
  Tree->OnGetPopupMenu = nullptr;
}

// The owner draws the six button pictures; the tree shows the hot one
// under the mouse and the selected-hot one on a selected row.
TEST_F(TTreeLookTest, OwnerDrawnButtonsShowTheirHotAndSelectedHotPictures) {
  const TColor Colors[6] = {RGBToColor(200, 0, 0),   RGBToColor(0, 200, 0),   RGBToColor(0, 0, 200),
                            RGBToColor(200, 200, 0), RGBToColor(0, 200, 200), RGBToColor(200, 0, 200)};
  int Calls = 0;
  Tree->OnPrepareButtonBitmaps = [&](TBaseVastTree*, TBitmap* Plus, TBitmap* HotPlus, TBitmap* SelectedHotPlus,
                                     TBitmap* Minus, TBitmap* HotMinus, TBitmap* SelectedHotMinus, TSize& Size) {
    ++Calls;
    EXPECT_EQ(Size.cx, 9);
    Size = TSize{11, 11};
    TBitmap* All[6] = {Plus, HotPlus, SelectedHotPlus, Minus, HotMinus, SelectedHotMinus};
    for (int I = 0; I < 6; ++I) {
      All[I]->SetSize(11, 11);
      All[I]->Canvas()->Brush()->SetColor(Colors[I]);
      All[I]->Canvas()->FillRect(TRect{0, 0, 11, 11});
    }
  };
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetSelectionOptions(O.SelectionOptions() + TVTSelectionOptions{toFullRowSelect});
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  EXPECT_GE(Calls, 1);
  // Children make buttons: node 0 expanded, node 1 collapsed.
  Tree->OnInitNode = [](TBaseVastTree*, PVastNode Parent, PVastNode, TVastNodeInitStates& States) {
    if (!Parent) States.Include(ivsHasChildren);
  };
  Tree->OnInitChildren = [](TBaseVastTree*, PVastNode, Cardinal& Count) { Count = 1; };
  Tree->Clear();
  Tree->SetRootNodeCount(2);
  PVastNode Open = Tree->GetFirst();
  Tree->SetExpanded(Open, true);
  PVastNode Closed = Tree->GetNextSibling(Open);
  auto ButtonCentre = [&](PVastNode Node) {
    TVTOffsets Offsets{};
    Tree->GetOffsets(Node, Offsets, ofsToggleButton, 0);
    const TRect Row = Tree->GetDisplayRect(Node, NoColumn, false);
    return TPoint{Offsets[ofsToggleButton] + 5, (Row.Top + Row.Bottom) / 2};
  };
  auto PixelAt = [&](const TPoint& P) {
    TBitmap B(Tree->ClientWidth(), Tree->ClientHeight());
    SendMessageW(Tree->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(B.Canvas()->Handle()), PRF_CLIENT);
    return B.Canvas()->Pixel(P.X, P.Y);
  };
  auto Hover = [&](const TPoint& P) {
    POINT S{P.X, P.Y};
    ClientToScreen(Tree->Handle(), &S);
    SetCursorPos(S.x, S.y);
    SendMessageW(Tree->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.X, P.Y));
  };
  const TPoint OpenButton = ButtonCentre(Open), ClosedButton = ButtonCentre(Closed);
  Hover(TPoint{Tree->ClientWidth() - 5, Tree->ClientHeight() - 5});
  EXPECT_EQ(PixelAt(OpenButton), ColorToRGB(Colors[3]));    // minus
  EXPECT_EQ(PixelAt(ClosedButton), ColorToRGB(Colors[0]));  // plus
  Hover(ClosedButton);
  ASSERT_EQ(Tree->HotNode(), Closed);
  EXPECT_EQ(PixelAt(ClosedButton), ColorToRGB(Colors[1]));  // hot plus
  EXPECT_EQ(PixelAt(OpenButton), ColorToRGB(Colors[3]));
  Tree->SetSelected(Closed, true);
  EXPECT_EQ(PixelAt(ClosedButton), ColorToRGB(Colors[2]));  // selected-hot plus
  Hover(OpenButton);
  EXPECT_EQ(PixelAt(OpenButton), ColorToRGB(Colors[4]));  // hot minus
  Tree->SetSelected(Open, true);
  EXPECT_EQ(PixelAt(OpenButton), ColorToRGB(Colors[5]));  // selected-hot minus
  EXPECT_EQ(PixelAt(ClosedButton), ColorToRGB(Colors[0]));
  SetCursorPos(0, 0);
}

// What the tree paints, as a bitmap of its client area.
std::unique_ptr<TBitmap> PrintClient(TVastTreeControl* Tree) {
  auto B = std::make_unique<TBitmap>(Tree->ClientWidth(), Tree->ClientHeight());
  SendMessageW(Tree->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(B->Canvas()->Handle()), PRF_CLIENT);
  return B;
}

// How many pixels of R in B have exactly the colour C.
int CountColour(TBitmap& B, const TRect& R, TColor C) {
  int N = 0;
  for (Integer Y = R.Top; Y < R.Bottom; ++Y)
    for (Integer X = R.Left; X < R.Right; ++X) N += B.Canvas()->Pixel(X, Y) == ColorToRGB(C);
  return N;
}

void SavePng(TBitmap& B, const char16_t* File) {
  TPngImage Png;
  Png.Assign(&B);
  Png.SaveToFile(File);
}

// The longest horizontal run of pixels of exactly the colour C in R of B:
// an underline runs under the whole text, a letter's strokes are short.
Integer LongestRun(TBitmap& B, const TRect& R, TColor C) {
  Integer Longest = 0;
  for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
    Integer Run = 0;
    for (Integer X = R.Left; X < R.Right; ++X) {
      Run = B.Canvas()->Pixel(X, Y) == ColorToRGB(C) ? Run + 1 : 0;
      Longest = std::max(Longest, Run);
    }
  }
  return Longest;
}

// The node under the mouse reads hot in every cell, the one under the
// mouse and the others alike: underlined, in the hot colour. The other
// rows keep the font's colour.
TEST_F(TTreeLookTest, EveryCellOfTheHotNodeIsUnderlinedInTheHotColour) {
  const TColor Hot = RGBToColor(200, 0, 0), Text = RGBToColor(0, 0, 160);
  Tree->Colors().Set(TVTColors::HotIndex, Hot);
  Tree->Font()->SetColor(Text);
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toHotTrack});
  Tree->OnGetText = [](TBaseVastTree*, PVastNode, TColumnIndex Column, TVSTTextType, String& Text) {
    Text = Column == 0 ? String(u"WWWW") : String(u"MMMM");
  };
  Tree->ReinitNode(nullptr, true);
  PVastNode Second = Tree->GetNext(Tree->GetFirst()), Third = Tree->GetNext(Second);
  const TRect Cell = Tree->GetDisplayRect(Second, 0, true);
  const TPoint Over{(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2};
  POINT S{Over.X, Over.Y};
  ClientToScreen(Tree->Handle(), &S);
  SetCursorPos(S.x, S.y);
  SendMessageW(Tree->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(Over.X, Over.Y));
  const TScopeExit Away([] { SetCursorPos(0, 0); });
  ASSERT_EQ(Tree->HotNode(), Second);
  ASSERT_EQ(Tree->HotColumn(), 0);
  auto B = PrintClient(Tree);
  SavePng(*B, u"tree_hot_node.png");
  for (TColumnIndex Column : {0, 1}) {
    SCOPED_TRACE(Column);
    const TRect HotText = Tree->GetDisplayRect(Second, Column, true);
    const TRect PlainText = Tree->GetDisplayRect(Third, Column, true);
    const Integer Width = HotText.Width();
    EXPECT_GT(CountColour(*B, HotText, Hot), 10);
    EXPECT_EQ(CountColour(*B, HotText, Text), 0);
    EXPECT_GE(LongestRun(*B, HotText, Hot), Width - 8) << "no underline";
    EXPECT_GT(CountColour(*B, PlainText, Text), 10);
    EXPECT_EQ(CountColour(*B, PlainText, Hot), 0);
    EXPECT_LT(LongestRun(*B, PlainText, Text), Width / 2);
  }
}

// On a row selected as a whole, the static text beside the cell text takes
// the selected text's colour too (it used to stay in the font's colour,
// dark on the selection); an unselected row keeps the font's colour.
TEST_F(TTreeLookTest, StaticTextOnAWholeSelectedRowReadsLikeItsCell) {
  const TColor Selection = RGBToColor(0, 0, 128), SelectedText = RGBToColor(255, 255, 0);
  Tree->Colors().Set(TVTColors::FocusedSelectionIndex, Selection);
  Tree->Colors().Set(TVTColors::SelectionTextIndex, SelectedText);
  Tree->Font()->SetColor(clBlack);
  Tree->Font()->SetStyle(TFontStyles{fsBold});
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetSelectionOptions(O.SelectionOptions() + TVTSelectionOptions{toFullRowSelect});
  Tree->SetStringOptions(Tree->StringOptions() + TVTStringOptions{toShowStaticText});
  Tree->OnGetText = [](TBaseVastTree*, PVastNode, TColumnIndex, TVSTTextType Type, String& Text) {
    Text = Type == ttStatic ? String(u"WWWW") : String(u"Cell");
  };
  Tree->SetFocus();
  PVastNode Selected = Tree->GetFirst(), Plain = Tree->GetNext(Selected);
  Tree->SetSelected(Selected, true);
  testsupport::PumpMessagesFor(40);
  ASSERT_TRUE(Tree->Focused());
  auto B = PrintClient(Tree);
  SavePng(*B, u"tree_static_text_selected.png");
  const Integer ColumnRight = Tree->Header().Columns()[0].Width();
  auto StaticArea = [&](PVastNode Node) {
    const TRect Text = Tree->GetDisplayRect(Node, 0, true);
    return TRect{Text.Right + 1, Text.Top, ColumnRight, Text.Bottom};
  };
  EXPECT_GT(CountColour(*B, StaticArea(Selected), SelectedText), 10);
  EXPECT_EQ(CountColour(*B, StaticArea(Selected), clBlack), 0);
  EXPECT_GT(CountColour(*B, StaticArea(Plain), clBlack), 10);
  EXPECT_EQ(CountColour(*B, StaticArea(Plain), SelectedText), 0);
}

// A paint handler that asks for ETO_OPAQUE gets its texts drawn on the
// canvas's brush colour: the cell text of that row only, the static text
// too.
TEST_F(TTreeLookTest, APaintHandlerCanAskForAnOpaqueTextBackground) {
  const TColor Back = RGBToColor(0, 200, 0);
  Tree->SetStringOptions(Tree->StringOptions() + TVTStringOptions{toShowStaticText});
  Tree->OnGetText = [](TBaseVastTree*, PVastNode, TColumnIndex, TVSTTextType Type, String& Text) {
    Text = Type == ttStatic ? String(u"static") : String(u"Cell");
  };
  PVastNode Opaque = Tree->GetFirst(), Plain = Tree->GetNext(Opaque);
  Tree->OnPaintText = [&](TBaseVastTree*, TCanvas* Canvas, PVastNode Node, TColumnIndex, TVSTTextType) {
    if (Node != Opaque) return;
    Canvas->TextFlags |= ETO_OPAQUE;
    Canvas->Brush()->SetColor(Back);
  };
  // The new texts are measured afresh.
  Tree->ReinitNode(nullptr, true);
  Tree->Invalidate();
  testsupport::PumpMessagesFor(40);
  auto B = PrintClient(Tree);
  SavePng(*B, u"tree_opaque_text.png");
  const Integer ColumnRight = Tree->Header().Columns()[0].Width();
  auto Row = [&](PVastNode Node) {
    const TRect Text = Tree->GetDisplayRect(Node, 0, true);
    return TRect{Text.Left, Text.Top, Text.Right, Text.Bottom};
  };
  auto Static = [&](PVastNode Node) {
    const TRect Text = Tree->GetDisplayRect(Node, 0, true);
    return TRect{Text.Right + 1, Text.Top, ColumnRight, Text.Bottom};
  };
  EXPECT_GT(CountColour(*B, Row(Opaque), Back), 20);
  EXPECT_GT(CountColour(*B, Static(Opaque), Back), 20);
  EXPECT_EQ(CountColour(*B, Row(Plain), Back), 0);
  EXPECT_EQ(CountColour(*B, Static(Plain), Back), 0);
}

// A custom style that draws each part of the tree in a flat colour of its
// own, gives its branch lines a colour and its button parts a size.
class TPictureStyle : public TCustomStyleServices {
public:
  bool IsSystemStyle() const override { return false; }
  bool Available() const override { return true; }
  using TCustomStyleServices::DrawElement;
  void DrawElement(HDC DC, TThemedElement Details, const TRect& R) override {
    HBRUSH Brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(ColourOf(Details))));
    RECT Rc{R.Left, R.Top, R.Right, R.Bottom};
    FillRect(DC, &Rc, Brush);
    DeleteObject(Brush);
  }
  bool GetElementColor(TThemedElement Details, TElementColor Kind, TColor& Color) override {
    if (Details != ttBranch || Kind != ecBorderColor) return false;
    Color = Branch;
    return true;
  }
  bool GetElementSize(HDC, TThemedElement Details, TSize& Size) override {
    if (Details < tbRadioButtonUncheckedNormal || Details > tbPushButtonDisabled) return false;
    Size = TSize{15, 15};
    return true;
  }
  static TColor ColourOf(TThemedElement Details) {
    switch (Details) {
      case ttGlyphClosed:
        return RGBToColor(220, 0, 0);
      case ttGlyphOpened:
        return RGBToColor(0, 160, 0);
      case tbCheckBoxCheckedNormal:
        return RGBToColor(0, 0, 220);
      case tbCheckBoxUncheckedNormal:
        return RGBToColor(230, 140, 0);
      default:
        return RGBToColor(90, 90, 90);
    }
  }
  static constexpr TColor Branch = RGBToColor(150, 0, 150);
};

// Under a custom style that paints the client area, the tree's pictures
// are the style's: its expand glyphs, its check boxes at its size, its
// branch colour for the lines. Without the client among the style
// elements, the tree's own pictures come back.
TEST_F(TTreeLookTest, UnderACustomStyleTheButtonsChecksAndLinesAreTheStyles) {
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetMiscOptions(O.MiscOptions() + TVTMiscOptions{toCheckSupport});
  Tree->SetLineStyle(lsSolid);
  Tree->OnInitNode = [](TBaseVastTree* Sender, PVastNode Parent, PVastNode Node, TVastNodeInitStates& States) {
    if (!Parent) States.Include(ivsHasChildren);
    Sender->SetCheckType(Node, ctCheckBox);
  };
  Tree->OnInitChildren = [](TBaseVastTree*, PVastNode, Cardinal& Count) { Count = 1; };
  Tree->OnGetText = [](TBaseVastTree*, PVastNode, TColumnIndex, TVSTTextType, String& Text) { Text = u"row"; };
  TPictureStyle Style;
  SetStyleServices(&Style);
  const TScopeExit SystemLook([] { SetStyleServices(nullptr); });
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  ASSERT_TRUE(Tree->VclStyleEnabled());
  Tree->Clear();
  Tree->SetRootNodeCount(2);
  PVastNode Open = Tree->GetFirst(), Closed = Tree->GetNextSibling(Open);
  Tree->SetExpanded(Open, true);
  Tree->SetCheckState(Open, csCheckedNormal);
  const auto Probe = [&](PVastNode Node, TVTElement Element, Integer Dx) {
    TVTOffsets Offsets{};
    Tree->GetOffsets(Node, Offsets, Element, 0);
    const TRect Row = Tree->GetDisplayRect(Node, NoColumn, false);
    return TPoint{Offsets[Element] + Dx, (Row.Top + Row.Bottom) / 2};
  };
  const auto Pixel = [](TBitmap& B, const TPoint& P) { return B.Canvas()->Pixel(P.X, P.Y); };
  auto B = PrintClient(Tree);
  SavePng(*B, u"tree_custom_style_pictures.png");
  EXPECT_EQ(Pixel(*B, Probe(Closed, ofsToggleButton, 5)), ColorToRGB(TPictureStyle::ColourOf(ttGlyphClosed)));
  EXPECT_EQ(Pixel(*B, Probe(Open, ofsToggleButton, 5)), ColorToRGB(TPictureStyle::ColourOf(ttGlyphOpened)));
  EXPECT_EQ(Pixel(*B, Probe(Open, ofsCheckBox, 7)), ColorToRGB(TPictureStyle::ColourOf(tbCheckBoxCheckedNormal)));
  EXPECT_EQ(Pixel(*B, Probe(Closed, ofsCheckBox, 7)), ColorToRGB(TPictureStyle::ColourOf(tbCheckBoxUncheckedNormal)));
  // The style's size: 15 pixels wide where the tree's own box is 13.
  EXPECT_EQ(Pixel(*B, Probe(Closed, ofsCheckBox, 14)), ColorToRGB(TPictureStyle::ColourOf(tbCheckBoxUncheckedNormal)));
  // The vertical line from the first row down to the second, in the
  // style's branch colour.
  const TRect First = Tree->GetDisplayRect(Open, NoColumn, false);
  TVTOffsets Offsets{};
  Tree->GetOffsets(Open, Offsets, ofsToggleButton, 0);
  const Integer LineX = Offsets[ofsMargin] + static_cast<Integer>(Tree->Indent()) / 2;
  EXPECT_EQ(B->Canvas()->Pixel(LineX, First.Bottom - 1), ColorToRGB(TPictureStyle::Branch));

  // The client left to the tree: its own buttons and boxes again.
  Tree->SetStyleElements(Tree->StyleElements() - TStyleElements{seClient});
  B = PrintClient(Tree);
  SavePng(*B, u"tree_custom_style_without_client.png");
  EXPECT_NE(Pixel(*B, Probe(Closed, ofsToggleButton, 5)), ColorToRGB(TPictureStyle::ColourOf(ttGlyphClosed)));
  EXPECT_NE(Pixel(*B, Probe(Open, ofsCheckBox, 7)), ColorToRGB(TPictureStyle::ColourOf(tbCheckBoxCheckedNormal)));
}

// Built the way a form description is read: a top-level count stored while
// loading becomes nodes in Loaded, even in a read-only tree, which stays
// read-only; the header settles its main column and its auto-size column.
TEST(TTreeLoaded, StoredSettingsTakeEffectWhenTheFormIsLoaded) {
  Application->Initialize();
  std::unique_ptr<TForm> Form(TCustomForm::Create<TForm>(Application));
  Form->SetClientSize(300, 200);
  Form->BeginLoading();
  auto* Tree = new TVastStringTree(Form.get());
  Tree->SetAlign(alClient);
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetMiscOptions(O.MiscOptions() + TVTMiscOptions{toReadOnly});
  Tree->SetRootNodeCount(5);
  EXPECT_EQ(Tree->GetFirst(), nullptr);  // not yet
  TVTHeader& H = Tree->Header();
  for (Integer W : {80, 60}) H.Columns().Add()->SetWidth(W);
  H.SetOptions(H.Options() + TVTHeaderOptions{hoVisible, hoAutoResize});
  H.SetAutoSizeIndex(1);
  Tree->SetParent(Form.get());
  Form->EndLoading();
  Form->Show();
  testsupport::PumpMessagesFor(30);
  EXPECT_EQ(Tree->RootNodeCount(), 5u);
  Cardinal Made = 0;
  for (PVastNode Run = Tree->GetFirst(); Run; Run = Tree->GetNextSibling(Run)) ++Made;
  EXPECT_EQ(Made, 5u);
  EXPECT_TRUE(Tree->TreeOptions().MiscOptions().Contains(toReadOnly));
  EXPECT_FALSE(Tree->TreeStates().Contains(tsNeedRootCountUpdate));
  // The auto-size column takes what the first leaves of the client width.
  EXPECT_EQ(H.Columns()[0].Width() + H.Columns()[1].Width(), Tree->ClientWidth());
  Form.reset();
  Application->ProcessMessages();
}

}  // namespace

// A column that takes the style's colour shows it (the tree's) only while
// a custom style is active; otherwise its own colour fills its cells.
TEST_F(TTreeLookTest, AStyleColouredColumnFollowsTheStyleOnlyWhileOneIsActive) {
  TVastTreeColumn& Second = Tree->Header().Columns()[1];
  const TColor Own = RGBToColor(250, 220, 120);
  Second.SetColor(Own);
  Second.SetOptions(Second.Options() + TVTColumnOptions{coStyleColor});
  Tree->OnGetText = [](TBaseVastTree*, PVastNode, TColumnIndex, TVSTTextType, String& Text) { Text.clear(); };
  auto CellPixel = [&] {
    TBitmap B(Tree->ClientWidth(), Tree->ClientHeight());
    SendMessageW(Tree->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(B.Canvas()->Handle()), PRF_CLIENT);
    const TRect R = Tree->GetDisplayRect(Tree->GetLast(), 1, false);
    return B.Canvas()->Pixel((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  };
  EXPECT_FALSE(Tree->VclStyleEnabled());
  EXPECT_EQ(CellPixel(), ColorToRGB(Own));
  TCustomLookStyle Style;
  SetStyleServices(&Style);
  const TScopeExit SystemLook([] { SetStyleServices(nullptr); });
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  EXPECT_TRUE(Tree->VclStyleEnabled());
  EXPECT_EQ(CellPixel(), ColorToRGB(Tree->Color()));
  // Without the option the column keeps its colour under the style too.
  Second.SetOptions(Second.Options() - TVTColumnOptions{coStyleColor});
  EXPECT_EQ(CellPixel(), ColorToRGB(Own));
}

namespace {

// A custom style with colours of its own for the tree's background, its
// node texts and its header's captions.
class TColourStyle : public TCustomStyleServices {
public:
  bool IsSystemStyle() const override { return false; }
  bool GetElementColor(TThemedElement Details, TElementColor Kind, TColor& Color) override {
    if (Kind != ecTextColor || (Details != ttItemNormal && Details != thHeaderItemNormal)) return false;
    Color = Details == ttItemNormal ? NodeText : HeaderText;
    return true;
  }
  TColor GetStyleColor(TStyleColor Color) override { return Color == scTreeView ? Back : clNone; }
  static constexpr TColor Back = RGBToColor(40, 44, 60);
  static constexpr TColor NodeText = RGBToColor(250, 210, 60);
  static constexpr TColor HeaderText = RGBToColor(90, 220, 250);
};

// The whole tree, its header among it, as it paints itself; Client is
// where its client area starts in the picture.
std::unique_ptr<TBitmap> PrintWithHeader(TVastTreeControl* Tree, TPoint& Client) {
  RECT Window;
  GetWindowRect(Tree->Handle(), &Window);
  POINT Origin{0, 0};
  ClientToScreen(Tree->Handle(), &Origin);
  Client = TPoint{Origin.x - Window.left, Origin.y - Window.top};
  auto B = std::make_unique<TBitmap>(Window.right - Window.left, Window.bottom - Window.top);
  SendMessageW(Tree->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(B->Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT);
  return B;
}

}  // namespace

// A custom style that gives every tree and header element a text, border
// and fill colour of its own (or none, with Bare), and shows every plain
// colour with its green turned to 100 and the selected-text system colour
// as a colour of its own.
class TRuleStyle : public TCustomStyleServices {
public:
  bool Bare = false;
  bool IsSystemStyle() const override { return false; }
  bool GetElementColor(TThemedElement Details, TElementColor Kind, TColor& Color) override {
    if (Bare) return false;
    Color = ElementColour(Details, Kind);
    return true;
  }
  TColor GetSystemColor(TColor Color) override { return Color == clHighlightText ? HighlightText : Shown(Color); }
  static TColor ElementColour(TThemedElement Details, TElementColor Kind) {
    return RGBToColor(static_cast<Byte>(Details), static_cast<Byte>(Kind), 7);
  }
  static TColor Shown(TColor Plain) {
    const TColor C = ColorToRGB(Plain);
    return (C & 0xFF00FF) | (100 << 8);
  }
  static constexpr TColor HighlightText = RGBToColor(1, 2, 3);
};

// Under a custom style the seven colours with rules of their own read as
// the style's element colours, and as the style shows what was stored
// where it has none (the selected text then as it shows the system's
// selected-text colour, whatever was stored). The border colour follows the
// style only while it paints the border; every other colour always reads
// as the style shows it. Without a style, or before the tree has taken
// one, each reads what was stored.
TEST_F(TTreeLookTest, UnderACustomStyleEachColourFollowsItsOwnRule) {
  TVTColors& Colors = Tree->Colors();
  auto StoredOf = [](Integer Index) { return RGBToColor(static_cast<Byte>(10 * Index + 5), 50, 60); };
  for (Integer I = 0; I < TVTColors::ColorCount; ++I) Colors.Set(static_cast<TVTColors::TIndex>(I), StoredOf(I));
  struct TCase {
    TVTColors::TIndex Index;
    TThemedElement Element;  // ttItemNormal: none of its own
    TElementColor Kind;
    TColor Fallback;
  };
  const TCase Cases[] = {
      {TVTColors::DisabledIndex, ttItemDisabled, ecTextColor, TRuleStyle::Shown(StoredOf(0))},
      {TVTColors::TreeLineIndex, ttBranch, ecBorderColor, TRuleStyle::Shown(StoredOf(5))},
      {TVTColors::HotIndex, ttItemHot, ecTextColor, TRuleStyle::Shown(StoredOf(8))},
      {TVTColors::HeaderHotIndex, thHeaderItemHot, ecTextColor, TRuleStyle::Shown(StoredOf(14))},
      {TVTColors::SelectionTextIndex, ttItemSelected, ecTextColor, TRuleStyle::HighlightText},
      {TVTColors::UnfocusedIndex, ttItemSelectedNotFocus, ecTextColor, TRuleStyle::Shown(StoredOf(16))},
      {TVTColors::BorderIndex, ttItemNormal, ecBorderColor, TRuleStyle::Shown(StoredOf(7))},
      {TVTColors::DropMarkIndex, ttItemNormal, ecBorderColor, TRuleStyle::Shown(StoredOf(1))},
      {TVTColors::FocusedSelectionIndex, ttItemNormal, ecBorderColor, TRuleStyle::Shown(StoredOf(3))},
      {TVTColors::SelectionRectangleBorderIndex, ttItemNormal, ecBorderColor, TRuleStyle::Shown(StoredOf(13))},
  };
  TRuleStyle Style;
  SetStyleServices(&Style);
  const TScopeExit SystemLook([] { SetStyleServices(nullptr); });
  // Until the tree takes the style (with its next window), what was stored.
  ASSERT_FALSE(Tree->VclStyleEnabled());
  for (const TCase& Case : Cases)
    EXPECT_EQ(Colors.Get(Case.Index), StoredOf(Case.Index)) << static_cast<int>(Case.Index);
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  ASSERT_TRUE(Tree->VclStyleEnabled());
  for (const bool Bare : {false, true}) {
    Style.Bare = Bare;
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(testing::Message() << "colour " << static_cast<int>(Case.Index) << (Bare ? ", bare style" : ""));
      const bool OwnElement = Case.Element != ttItemNormal;
      EXPECT_EQ(Colors.Get(Case.Index),
                OwnElement && !Bare ? TRuleStyle::ElementColour(Case.Element, Case.Kind) : Case.Fallback);
      EXPECT_EQ(Colors.Stored(Case.Index), StoredOf(Case.Index));
    }
  }
  // The properties read the same way.
  Style.Bare = false;
  EXPECT_EQ(Colors.DisabledColor(), TRuleStyle::ElementColour(ttItemDisabled, ecTextColor));
  EXPECT_EQ(Colors.TreeLineColor(), TRuleStyle::ElementColour(ttBranch, ecBorderColor));
  EXPECT_EQ(Colors.HotColor(), TRuleStyle::ElementColour(ttItemHot, ecTextColor));
  EXPECT_EQ(Colors.HeaderHotColor(), TRuleStyle::ElementColour(thHeaderItemHot, ecTextColor));
  EXPECT_EQ(Colors.SelectionTextColor(), TRuleStyle::ElementColour(ttItemSelected, ecTextColor));
  EXPECT_EQ(Colors.UnfocusedColor(), TRuleStyle::ElementColour(ttItemSelectedNotFocus, ecTextColor));
  EXPECT_EQ(Colors.BorderColor(), TRuleStyle::Shown(StoredOf(7)));
  // A style that leaves the border alone leaves its colour as stored.
  Tree->SetStyleElements(Tree->StyleElements() - TStyleElements{seBorder});
  EXPECT_EQ(Colors.BorderColor(), StoredOf(7));
  EXPECT_EQ(Colors.DropMarkColor(), TRuleStyle::Shown(StoredOf(1)));
  Tree->SetStyleElements(Tree->StyleElements() + TStyleElements{seBorder});
  // The system's look: what was stored, system colours as they stand.
  SetStyleServices(nullptr);
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  ASSERT_FALSE(Tree->VclStyleEnabled());
  Colors.Set(TVTColors::SelectionTextIndex, clHighlightText);
  for (const TCase& Case : Cases)
    EXPECT_EQ(Colors.Get(Case.Index), Colors.Stored(Case.Index)) << static_cast<int>(Case.Index);
  EXPECT_EQ(Colors.SelectionTextColor(), clHighlightText);
}

// Under a custom style the tree's background (rows, the empty space below
// them, a style-coloured column's cells and the space below them), its node texts and its header captions
// (a disabled header's too, flat) take the style's colours. Without the
// client and the font among the style elements, the tree's own colours
// come back; without a style they never leave.
TEST_F(TTreeLookTest, UnderACustomStyleTheBackgroundAndTheTextsAreTheStyles) {
  TVTHeader& H = Tree->Header();
  H.Columns()[0].SetText(u"WWWW");
  H.Columns()[1].SetText(u"WWWW");
  H.SetParentFont(false);
  TVTHeaderFont HeaderFont = H.Font();
  HeaderFont.Color = clHighlight;
  HeaderFont.Style = TFontStyles{fsBold}.Bits();
  H.SetFont(HeaderFont);
  TVastTreeColumn& Second = H.Columns()[1];
  const TColor Own = RGBToColor(250, 220, 120);
  Second.SetColor(Own);
  Second.SetOptions(Second.Options() + TVTColumnOptions{coStyleColor});
  Tree->SetColor(clInfoBk);
  Tree->Font()->SetColor(clWindowText);
  Tree->Font()->SetStyle(TFontStyles{fsBold});
  Tree->OnGetText = [](TBaseVastTree*, PVastNode, TColumnIndex Column, TVSTTextType, String& Text) {
    Text = Column == 0 ? String(u"WWWW") : String();
  };
  // The tree's own colours, system colours as they stand.
  EXPECT_EQ(Tree->Colors().BackGroundColor(), clInfoBk);
  EXPECT_EQ(Tree->Colors().NodeFontColor(), clWindowText);
  EXPECT_EQ(Tree->Colors().HeaderFontColor(), clHighlight);

  TColourStyle Style;
  SetStyleServices(&Style);
  const TScopeExit SystemLook([] { SetStyleServices(nullptr); });
  Tree->RecreateWindow();
  testsupport::PumpMessagesFor(20);
  ASSERT_TRUE(Tree->VclStyleEnabled());
  PVastNode First = Tree->GetFirst(), Last = Tree->GetLast();
  const auto Areas = [&](const TPoint& C) {
    const TRect Text = Tree->GetDisplayRect(First, 0, true);
    const TRect Cell = Tree->GetDisplayRect(Last, 1, false);
    const Integer Below = Tree->GetDisplayRect(Last, NoColumn, false).Bottom;
    struct {
      TRect Text, Cell, Below, Header;
    } A{TRect{C.X + Text.Left, C.Y + Text.Top, C.X + Text.Right, C.Y + Text.Bottom},
        TRect{C.X + Cell.Left + 2, C.Y + Cell.Top + 2, C.X + Cell.Right - 2, C.Y + Cell.Bottom - 2},
        TRect{C.X, C.Y + Below, C.X + Tree->ClientWidth(), C.Y + Tree->ClientHeight()},
        TRect{C.X, C.Y - H.Height(), C.X + Tree->ClientWidth(), C.Y}};
    return A;
  };
  TPoint Client;
  auto B = PrintWithHeader(Tree, Client);
  SavePng(*B, u"tree_custom_style_colours.png");
  auto A = Areas(Client);
  const auto All = [](const TRect& R) { return R.Width() * R.Height(); };
  ASSERT_GT(All(A.Below), 0);
  EXPECT_EQ(CountColour(*B, A.Below, TColourStyle::Back), All(A.Below));
  EXPECT_EQ(CountColour(*B, A.Cell, TColourStyle::Back), All(A.Cell));
  EXPECT_GT(CountColour(*B, A.Text, TColourStyle::NodeText), 10);
  EXPECT_EQ(CountColour(*B, A.Text, clWindowText), 0);
  const int HeaderText = CountColour(*B, A.Header, TColourStyle::HeaderText);
  EXPECT_GT(HeaderText, 10);
  EXPECT_EQ(CountColour(*B, A.Header, clHighlight), 0);

  // A disabled header under the style: its captions flat in the style's
  // text colour.
  Tree->SetEnabled(false);
  B = PrintWithHeader(Tree, Client);
  SavePng(*B, u"tree_custom_style_colours_disabled.png");
  EXPECT_EQ(CountColour(*B, A.Header, TColourStyle::HeaderText), HeaderText);
  Tree->SetEnabled(true);

  // The style paints neither the client nor the fonts: the tree's own.
  Tree->SetStyleElements(TStyleElements{seBorder});
  B = PrintWithHeader(Tree, Client);
  SavePng(*B, u"tree_custom_style_colours_own.png");
  EXPECT_EQ(CountColour(*B, A.Below, clInfoBk), All(A.Below));
  EXPECT_EQ(CountColour(*B, A.Cell, clInfoBk), All(A.Cell));
  EXPECT_GT(CountColour(*B, A.Text, clWindowText), 10);
  EXPECT_EQ(CountColour(*B, A.Text, TColourStyle::NodeText), 0);
  EXPECT_GT(CountColour(*B, A.Header, clHighlight), 10);
  EXPECT_EQ(CountColour(*B, A.Header, TColourStyle::HeaderText), 0);
}

// One tree takes another's settings: the control's and the tree's, the
// header with its columns; never the nodes' contents. A read-only tree
// takes nothing. Of the control's, those that can follow the parent are
// taken with whether they do: a source that follows its parent makes the
// target follow its own.
TEST(TTreeAssign, ATreeTakesEveryOtherSettingButNotTheNodes) {
  Application->Initialize();
  std::unique_ptr<TForm> Form(TCustomForm::Create<TForm>(Application));
  TImageList Pictures(Form.get());
  TImageList HeadPictures(Form.get());
  TPopupMenu Menu(Form.get());
  auto* Source = new TVastStringTree(Form.get());
  auto* Target = new TVastStringTree(Form.get());
  Source->SetAlign(alTop);
  Source->SetBevelKind(bkFlat);
  Source->SetBorderWidth(3);
  Source->SetColor(clInfoBk);
  Source->Constraints()->SetMinHeight(40);
  Source->Constraints()->SetMaxWidth(300);
  Source->SetStyleElements(TStyleElements{seBorder});
  Source->Font()->SetHeight(-17);
  Source->SetHotCursor(crHandPoint);
  Source->SetImages(&Pictures);
  Source->SetPopupMenu(&Menu);
  Source->SetShowHint(true);
  Source->SetTabStop(false);
  Source->SetAutoSize(true);
  Source->SetCtl3D(false);
  Source->SetBiDiMode(bdRightToLeft);
  Source->SetDragCursor(crMultiDrag);
  Source->SetDragKind(dkDock);
  Source->SetDragMode(dmAutomatic);
  Source->SetImeMode(imDisable);
  Source->SetImeName(u"Some input method");
  Source->SetAutoScrollDelay(250);
  Source->SetCheckImageKind(ckCustom);
  Source->Colors().Set(TVTColors::GridLineIndex, clRed);
  Source->ScrollBarOptions().SetScrollBars(ssVertical);
  Source->SetNodeAlignment(naFromTop);
  Source->SetHintMode(hmTooltip);
  Source->SetSelectionCurveRadius(5);
  Source->SetSelectionBlendFactor(60);
  Source->SetIndent(25);
  TCustomVastTreeOptions& O = Source->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toShowVertGridLines});
  TVTHeader& H = Source->Header();
  H.Columns().Add()->SetWidth(90);
  H.Columns().Add()->SetText(u"Size");
  H.SetHeight(26);
  H.SetImages(&HeadPictures);
  Source->SetRootNodeCount(4);
  Source->SetParent(Form.get());
  Target->SetParent(Form.get());
  ASSERT_FALSE(Source->ParentCtl3D());
  ASSERT_FALSE(Source->ParentBiDiMode());

  Target->Assign(*Source);
  EXPECT_EQ(Target->Align(), alTop);
  EXPECT_EQ(Target->BevelKind(), bkFlat);
  EXPECT_EQ(Target->BorderWidth(), 3);
  EXPECT_EQ(Target->Color(), clInfoBk);
  EXPECT_EQ(Target->Constraints()->MinHeight(), 40);
  EXPECT_EQ(Target->Constraints()->MaxWidth(), 300);
  EXPECT_EQ(Target->Constraints()->MinWidth(), 0);
  EXPECT_EQ(Target->StyleElements(), TStyleElements{seBorder});
  EXPECT_EQ(Target->Font()->Height(), -17);
  EXPECT_EQ(Target->HotCursor(), crHandPoint);
  EXPECT_EQ(Target->Images(), &Pictures);
  EXPECT_EQ(Target->PopupMenu(), &Menu);
  EXPECT_TRUE(Target->ShowHint());
  EXPECT_FALSE(Target->TabStop());
  EXPECT_TRUE(Target->AutoSize());
  EXPECT_FALSE(Target->Ctl3D());
  EXPECT_FALSE(Target->ParentCtl3D());
  EXPECT_EQ(Target->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(static_cast<TControl*>(Target)->BiDiMode(), bdRightToLeft);
  EXPECT_FALSE(Target->ParentBiDiMode());
  EXPECT_EQ(Target->DragCursor(), crMultiDrag);
  EXPECT_EQ(Target->DragKind(), dkDock);
  EXPECT_EQ(static_cast<TControl*>(Target)->DragMode(), dmAutomatic);
  EXPECT_EQ(Target->ImeMode(), imDisable);
  EXPECT_EQ(Target->ImeName(), u"Some input method");
  EXPECT_EQ(Target->AutoScrollDelay(), 250u);
  EXPECT_EQ(Target->CheckImageKind(), ckCustom);
  EXPECT_EQ(Target->Colors().GridLineColor(), clRed);
  EXPECT_EQ(Target->ScrollBarOptions().ScrollBars(), ssVertical);
  EXPECT_EQ(Target->NodeAlignment(), naFromTop);
  EXPECT_EQ(Target->HintMode(), hmTooltip);
  EXPECT_EQ(Target->SelectionCurveRadius(), 5u);
  EXPECT_EQ(Target->SelectionBlendFactor(), 60);
  EXPECT_EQ(Target->Indent(), 25u);
  EXPECT_TRUE(Target->TreeOptions().PaintOptions().Contains(toShowVertGridLines));
  ASSERT_EQ(Target->Header().Columns().Count(), 2);
  EXPECT_EQ(Target->Header().Columns()[0].Width(), 90);
  EXPECT_EQ(Target->Header().Columns()[1].Text(), u"Size");
  EXPECT_EQ(Target->Header().Height(), 26);
  EXPECT_EQ(Target->Header().Images(), &HeadPictures);
  EXPECT_EQ(Target->RootNodeCount(), 4u);

  // From a tree that follows its parent (a new one): the target follows
  // its own again, and takes the parent's look.
  auto* Plain = new TVastStringTree(Form.get());
  Plain->SetParent(Form.get());
  Target->Assign(*Plain);
  EXPECT_TRUE(Target->ParentCtl3D());
  EXPECT_TRUE(Target->Ctl3D());
  EXPECT_TRUE(Target->ParentBiDiMode());
  EXPECT_EQ(Target->BiDiMode(), bdLeftToRight);
  EXPECT_EQ(static_cast<TControl*>(Target)->BiDiMode(), bdLeftToRight);
  EXPECT_FALSE(Target->AutoSize());
  EXPECT_EQ(static_cast<TControl*>(Target)->DragMode(), dmManual);
  EXPECT_EQ(Target->DragKind(), dkDrag);
  EXPECT_EQ(Target->DragCursor(), crDrag);
  EXPECT_EQ(Target->ImeMode(), imDontCare);
  EXPECT_EQ(Target->ImeName(), u"");

  auto* ReadOnly = new TVastStringTree(Form.get());
  TCustomVastTreeOptions& RO = ReadOnly->TreeOptions();
  RO.SetMiscOptions(RO.MiscOptions() + TVTMiscOptions{toReadOnly});
  ReadOnly->Assign(*Source);
  EXPECT_EQ(ReadOnly->Indent(), 18u);
  EXPECT_EQ(ReadOnly->BorderWidth(), 0);
  EXPECT_EQ(ReadOnly->Header().Columns().Count(), 0);
}
