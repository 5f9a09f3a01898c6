#pragma once
// What the tests of the tree in its window share: a demo form with a
// three-column string tree of 100,000 nodes (lines, buttons, images of our
// own, full-row selection, a header and a narrow column whose texts end in
// "..."), a fixture that shows it and paints it through WM_PRINTCLIENT and
// WM_PRINT, and pixel helpers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TreeWindowTest_win.h"
#include "treeview/VastTreeControl_win.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"

// Our own 16 x 16 artwork: a closed folder, an open folder, a text file and
// a picture file, drawn with GDI into a masked image list.
inline void DrawImages(TCustomImageList& List) {
  const TColor Mask = static_cast<TColor>(0xFF00FF);
  auto Fresh = [&] {
    auto B = std::make_unique<TBitmap>(16, 16);
    B->Canvas()->Brush()->SetColor(Mask);
    B->Canvas()->FillRect(TRect{0, 0, 16, 16});
    return B;
  };
  const TColor Folder = RGBToColor(0xF2, 0xC8, 0x4B), FolderDark = RGBToColor(0xB8, 0x8A, 0x1C);
  {
    auto B = Fresh();
    TCanvas* C = B->Canvas();
    C->Pen()->SetColor(FolderDark);
    C->Brush()->SetColor(Folder);
    C->Polygon({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}});
    C->Pen()->SetColor(RGBToColor(0xFF, 0xE8, 0x9A));
    C->MoveTo(2, 6);
    C->LineTo(14, 6);
    List.AddMasked(B.get(), Mask);
  }
  {
    auto B = Fresh();
    TCanvas* C = B->Canvas();
    C->Pen()->SetColor(FolderDark);
    C->Brush()->SetColor(RGBToColor(0xD9, 0xA8, 0x2E));
    C->Polygon({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 13}, {1, 13}});
    C->Brush()->SetColor(Folder);
    C->Polygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}});
    List.AddMasked(B.get(), Mask);
  }
  {
    auto B = Fresh();
    TCanvas* C = B->Canvas();
    C->Pen()->SetColor(RGBToColor(0x70, 0x70, 0x70));
    C->Brush()->SetColor(clWhite);
    C->Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
    C->Pen()->SetColor(RGBToColor(0x50, 0x78, 0xC8));
    for (Integer Y = 5; Y <= 12; Y += 2) {
      C->MoveTo(5, Y);
      C->LineTo(11, Y);
    }
    List.AddMasked(B.get(), Mask);
  }
  {
    auto B = Fresh();
    TCanvas* C = B->Canvas();
    C->Pen()->SetColor(RGBToColor(0x40, 0x60, 0x90));
    C->Brush()->SetColor(RGBToColor(0xA8, 0xD8, 0xF8));
    C->Rectangle(1, 2, 15, 14);
    C->Pen()->SetColor(RGBToColor(0x3C, 0x9A, 0x3C));
    C->Brush()->SetColor(RGBToColor(0x5C, 0xC0, 0x5C));
    C->Polygon({{2, 13}, {6, 7}, {9, 11}, {11, 9}, {14, 13}});
    C->Pen()->SetColor(RGBToColor(0xE0, 0xA0, 0x00));
    C->Brush()->SetColor(RGBToColor(0xFF, 0xD0, 0x30));
    C->Ellipse(10, 3, 14, 7);
    List.AddMasked(B.get(), Mask);
  }
}

constexpr Cardinal FolderCount = 1000;
constexpr Cardinal FilesPerFolder = 99;

class TTreeDemoForm : public TForm {
public:
  explicit TTreeDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetName(u"TreeDemoForm");
    SetCaption(u"Quorvel tree view demo");
    SetClientSize(560, 360);
    Images = new TImageList(this, 16, 16);
    DrawImages(*Images);

    Tree = new TVastStringTree(this);
    Tree->SetName(u"Tree");
    Tree->SetAlign(alClient);
    Tree->SetImages(Images);
    TVTHeader& H = Tree->Header();
    const struct {
      const char16_t* Text;
      Integer Width;
      TAlignment Alignment;
    } Columns[] = {{u"Name", 230, taLeftJustify}, {u"Size", 90, taRightJustify}, {u"Modified", 80, taLeftJustify}};
    for (const auto& C : Columns) {
      TVastTreeColumn* Column = H.Columns().Add();
      Column->SetText(C.Text);
      Column->SetWidth(C.Width);
      Column->SetAlignment(C.Alignment);
    }
    H.SetMainColumn(0);
    H.SetOptions(H.Options() + TVTHeaderOptions{hoVisible, hoShowSortGlyphs});
    H.SetSortColumn(0);
    TCustomVastTreeOptions& O = Tree->TreeOptions();
    O.SetSelectionOptions(O.SelectionOptions() + TVTSelectionOptions{toFullRowSelect});
    O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toShowVertGridLines});
    O.SetAutoOptions(O.AutoOptions() - TVTAutoOptions{toAutoSort});
    Tree->OnInitNode = [](TBaseVastTree* Sender, PVastNode Parent, PVastNode, TVastNodeInitStates& States) {
      if (!Parent) States.Include(ivsHasChildren);
      (void)Sender;
    };
    Tree->OnInitChildren = [](TBaseVastTree*, PVastNode, Cardinal& Count) { Count = FilesPerFolder; };
    Tree->OnGetText = [this](TBaseVastTree*, PVastNode Node, TColumnIndex Column, TVSTTextType, String& Text) {
      Text = CellText(Node, Column);
    };
    Tree->OnGetImageIndex = [this](TBaseVastTree*, PVastNode Node, TVTImageKind Kind, TColumnIndex Column, bool&,
                                   TImageIndex& Index) {
      if (Column > 0 || Kind == ikState || Kind == ikOverlay) return;
      if (Node->Parent == Tree->RootNode())
        Index = Tree->GetExpanded(Node) ? 1 : 0;
      else
        Index = Node->Index % 3 == 0 ? 3 : 2;
    };
    Tree->SetParent(this);
  }

  static String Number(Cardinal N, int Digits) {
    std::string S = std::to_string(N);
    while (static_cast<int>(S.size()) < Digits) S.insert(S.begin(), '0');
    return String(S.begin(), S.end());
  }
  String CellText(PVastNode Node, TColumnIndex Column) const {
    const bool Folder = Node->Parent == Tree->RootNode();
    const Cardinal Top = Folder ? Node->Index : Node->Parent->Index;
    switch (Column) {
      case NoColumn:
      case 0:
        return Folder ? u"Folder " + Number(Top, 4)
                      : u"report_" + Number(Top, 4) + u"_" + Number(Node->Index, 2) +
                            (Node->Index % 3 == 0 ? u".png" : u".txt");
      case 1: {
        const Cardinal Kb = Folder ? 9900 + Top * 7 : 1 + (Top * 131 + Node->Index * 17) % 9000;
        return Number(Kb, 1) + u" KB";
      }
      default:
        return u"2026-" + Number(1 + Top % 12, 2) + u"-" + Number(1 + Node->Index % 28, 2) + u" 14:" +
               Number(Node->Index % 60, 2);
    }
  }

  // Builds the 100,000 nodes and opens the first folders.
  void Populate() {
    Tree->BeginUpdate();
    Tree->SetRootNodeCount(FolderCount);
    for (PVastNode Folder = Tree->GetFirst(); Folder; Folder = Tree->GetNextSibling(Folder))
      Tree->ValidateChildren(Folder, false);
    PVastNode First = Tree->GetFirst();
    Tree->SetExpanded(First, true);
    Tree->SetExpanded(Tree->GetNextSibling(Tree->GetNextSibling(First)), true);
    Tree->EndUpdate();
  }

  TImageList* Images;
  TVastStringTree* Tree;
};

class TTreeControlTest : public TTreeWindowTest<TTreeDemoForm> {
protected:
  void SetUp() override {
    ShowForm();
    Pump(100);
  }
  void TearDown() override { CloseForm(); }
  // The client area as the tree paints it through WM_PRINTCLIENT.
  std::unique_ptr<TBitmap> PrintClient() {
    auto B = std::make_unique<TBitmap>(Tree->ClientWidth(), Tree->ClientHeight());
    SendMessageW(Tree->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(B->Canvas()->Handle()), PRF_CLIENT);
    return B;
  }
  // The whole window, header and frame included, as WM_PRINT paints it.
  std::unique_ptr<TBitmap> PrintWindowImage() {
    RECT R;
    GetWindowRect(Tree->Handle(), &R);
    auto B = std::make_unique<TBitmap>(R.right - R.left, R.bottom - R.top);
    SendMessageW(Tree->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(B->Canvas()->Handle()),
                 PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    return B;
  }
  // What the screen shows over the form, for people to look at.
  void Screenshot(const char16_t* File) { ScreenshotForm(File, 50, SRCCOPY); }
  // Not theme aware: the tree draws its own pictures even when the system
  // has a theme (Wine's prefix may have one).
  void UseClassicLook() {
    TCustomVastTreeOptions& O = Tree->TreeOptions();
    O.SetPaintOptions(O.PaintOptions() - TVTPaintOptions{toThemeAware});
  }
  PVastNode Folder(Cardinal Index) {
    PVastNode Run = Tree->GetFirst();
    while (Run && Run->Index != Index) Run = Tree->GetNextSibling(Run);
    return Run;
  }
};

// Where the client area's origin lies in the window.
inline TPoint ClientOrigin(HWND Wnd) {
  POINT P{0, 0};
  ClientToScreen(Wnd, &P);
  RECT R;
  GetWindowRect(Wnd, &R);
  return TPoint{P.x - R.left, P.y - R.top};
}

inline int CountPixels(TCanvas* C, const TRect& R, const std::function<bool(TColor)>& Test) {
  int N = 0;
  for (Integer Y = R.Top; Y < R.Bottom; ++Y)
    for (Integer X = R.Left; X < R.Right; ++X)
      if (Test(C->Pixel(X, Y))) ++N;
  return N;
}

// Whether each of red, green and blue is below 0x60.
inline bool Dark(TColor C) { return (C & 0xFF) < 0x60 && ((C >> 8) & 0xFF) < 0x60 && ((C >> 16) & 0xFF) < 0x60; }
