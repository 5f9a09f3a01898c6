/*
 * TInputForm builds the tree and fills each cell from the node's index and whether its parent is
 * the root; texts entered by editing go into Renamed and override the first column. TTreeInputTest
 * shows the form, focuses the tree and sends key and mouse messages straight to its window. Around
 * each message it forces Shift and Ctrl in the thread's keyboard state, so the tree's own
 * key-state reads match the message flags. Nodes exist only after Populate is called, and SetUp
 * and TearDown both release the modifiers so no test inherits a held key.
 */
#pragma once
// What the tree's input tests under Wine share: a form with a three-column
// string tree of six folders with four files each (check boxes, editing,
// hot tracking, a sortable header that drags and resizes), and a fixture
// that shows it focused and drives it with window messages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TreeWindowTest_win.h"
#include "treeview/VastTreeControl_win.h"
#include "vcl/Forms.h"

// Populate uses Folders as the root count and OnInitChildren gives each folder FilesPerFolder
// children; with only the first folder expanded there are 6 + 4 = 10 visible rows.
constexpr Cardinal Folders = 6, FilesPerFolder = 4;

class TInputForm : public TForm {
public:
  explicit TInputForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Tree input");
    SetClientSize(420, 300);
    SetLeft(40);
    SetTop(40);
    Tree = new TVastStringTree(this);
    Tree->SetAlign(alClient);
    TVTHeader& H = Tree->Header();
    const struct {
      const char16_t* Text;
      Integer Width;
    } Columns[] = {{u"Name", 170}, {u"Size", 60}, {u"Kind", 120}};
    for (const auto& C : Columns) {
      TVastTreeColumn* Column = H.Columns().Add();
      Column->SetText(C.Text);
      Column->SetWidth(C.Width);
    }
    H.SetMainColumn(0);
    H.SetOptions(H.Options() + TVTHeaderOptions{hoVisible, hoShowSortGlyphs, hoColumnResize, hoDblClickResize, hoDrag,
                                                hoHotTrack, hoShowHint});
    TCustomVastTreeOptions& O = Tree->TreeOptions();
    // Auto sort is taken out, so rows keep index order unless a test sorts them; Top and the name
    // table rely on that order.
    O.SetAutoOptions(O.AutoOptions() - TVTAutoOptions{toAutoSort});
    O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toHotTrack, toShowVertGridLines});
    // This replaces the whole selection set rather than adding to the defaults.
    O.SetSelectionOptions(TVTSelectionOptions{toMultiSelect, toRightClickSelect});
    O.SetMiscOptions(O.MiscOptions() + TVTMiscOptions{toEditable, toCheckSupport});
    Tree->OnInitNode = [](TBaseVastTree* Sender, PVastNode Parent, PVastNode Node, TVastNodeInitStates& States) {
      // Only root nodes get children: folders carry tri-state boxes and files plain check boxes.
      if (!Parent) States.Include(ivsHasChildren);
      Node->CheckType = Parent ? ctCheckBox : ctTriStateCheckBox;
      (void)Sender;
    };
    Tree->OnInitChildren = [](TBaseVastTree*, PVastNode, Cardinal& Count) { Count = FilesPerFolder; };
    Tree->OnGetText = [this](TBaseVastTree*, PVastNode Node, TColumnIndex Column, TVSTTextType, String& Text) {
      Text = CellText(Node, Column);
    };
    Tree->OnNewText = [this](TBaseVastTree*, PVastNode Node, TColumnIndex, const String& Text) {
      Renamed[Node] = Text;
      ++NewTexts;
    };
    Tree->SetParent(this);
  }
  String CellText(PVastNode Node, TColumnIndex Column) const {
    auto It = Renamed.find(Node);
    // An entry in Renamed replaces only the text for Column <= 0; other columns keep their
    // computed text.
    if ((Column <= 0) && It != Renamed.end()) return It->second;
    const bool Folder = Node->Parent == Tree->RootNode();
    const std::string Index = std::to_string(Node->Index);
    const String I(Index.begin(), Index.end());
    switch (Column) {
      case NoColumn:
      case 0: {
        static const char16_t* Names[] = {u"alpha", u"bravo", u"charlie", u"delta", u"echo", u"foxtrot"};
        // A folder at index 2 reads "charlie", and a file at index 3 reads "file 3.txt".
        return Folder ? String(Names[Node->Index % 6]) : u"file " + I + u".txt";
      }
      case 1:
        return Folder ? u"123456789 KB" : I + u" KB";
      default:
        return Folder ? u"folder" : u"text";
    }
  }
  void Populate() {
    Tree->BeginUpdate();
    Tree->SetRootNodeCount(Folders);
    // Expanding the first folder inside the update runs OnInitChildren, giving it four children.
    Tree->SetExpanded(Tree->GetFirst(), true);
    Tree->EndUpdate();
  }
  TVastStringTree* Tree;
  // Keyed by node pointer, so renaming the same node twice keeps the last text; NewTexts still
  // counts both calls.
  std::map<PVastNode, String> Renamed;
  int NewTexts = 0;
};

class TTreeInputTest : public TTreeWindowTest<TInputForm> {
protected:
  void SetUp() override {
    ShowForm();
    SetForegroundWindow(Form->Handle());
    Tree->SetFocus();
    // This lets showing and focusing finish before any test sends input.
    Pump(100);
    SetModifiers(false, false);
  }
  void TearDown() override {
    SetModifiers(false, false);
    CloseForm();
  }
  // Shift and Ctrl as GetKeyState sees them.
  static void SetModifiers(bool Shift, bool Ctrl) {
    BYTE State[256];
    GetKeyboardState(State);
    // The high bit, 0x80, is what GetKeyState reports as down; both the generic and left-key
    // entries are set.
    State[VK_SHIFT] = State[VK_LSHIFT] = Shift ? 0x80 : 0;
    State[VK_CONTROL] = State[VK_LCONTROL] = Ctrl ? 0x80 : 0;
    SetKeyboardState(State);
  }
  HWND Wnd() const { return Tree->Handle(); }
  static LPARAM Pt(Integer X, Integer Y) { return MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)); }
  void Click(Integer X, Integer Y, bool Shift = false, bool Ctrl = false, bool Right = false) {
    SetModifiers(Shift, Ctrl);
    const WPARAM Keys = (Shift ? MK_SHIFT : 0) | (Ctrl ? MK_CONTROL : 0);
    // The down message carries the button flag and the up message does not, as the button is
    // released by then.
    SendMessageW(Wnd(), Right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, Keys | (Right ? MK_RBUTTON : MK_LBUTTON), Pt(X, Y));
    SendMessageW(Wnd(), Right ? WM_RBUTTONUP : WM_LBUTTONUP, Keys, Pt(X, Y));
    SetModifiers(false, false);
  }
  void Key(Word Code, bool Shift = false, bool Ctrl = false, HWND Target = nullptr) {
    SetModifiers(Shift, Ctrl);
    SendMessageW(Target ? Target : Wnd(), WM_KEYDOWN, Code, 1);
    // A key-up lParam has repeat count 1 with the previous-state and transition bits set.
    SendMessageW(Target ? Target : Wnd(), WM_KEYUP, Code, 0xC0000001);
    SetModifiers(false, false);
  }
  void Type(const char16_t* Text, HWND Target = nullptr) {
    for (const char16_t* P = Text; *P; ++P) {
      // Lower-case letters map to their upper-case virtual-key codes ('a', 97, becomes 65); no
      // WM_KEYUP follows.
      const Word Vk = static_cast<Word>(*P >= u'a' && *P <= u'z' ? *P - 32 : *P);
      SendMessageW(Target ? Target : Wnd(), WM_KEYDOWN, Vk, 1);
      SendMessageW(Target ? Target : Wnd(), WM_CHAR, *P, 1);
    }
  }
  // Screen coordinates of a client point (the header lies above y = 0).
  TPoint ScreenPt(Integer X, Integer Y) { return Tree->ClientToScreen(TPoint{X, Y}); }
  LPARAM ScreenLParam(Integer X, Integer Y) {
    const TPoint S = ScreenPt(X, Y);
    return Pt(S.X, S.Y);
  }
  std::vector<Cardinal> Selected() {
    std::vector<Cardinal> Result;
    // AbsoluteIndex counts every node in tree order, so the result does not depend on which
    // folders are expanded.
    for (PVastNode N : Tree->SelectedNodes()) Result.push_back(Tree->AbsoluteIndex(N));
    return Result;
  }
  Integer RowY(PVastNode Node) {
    const TRect R = Tree->GetDisplayRect(Node, NoColumn, false);
    return (R.Top + R.Bottom) / 2;
  }
  void Screenshot(const char16_t* File) { ScreenshotForm(File, 60, SRCCOPY | CAPTUREBLT); }
  PVastNode Top(Cardinal I) {
    PVastNode Run = Tree->GetFirst();
    while (Run && Run->Index != I) Run = Tree->GetNextSibling(Run);
    return Run;
  }
};
