// The tree in its window, its painting, checked against pixels it paints
// through WM_PRINTCLIENT at points its geometry gives: the selection and
// its blend, the empty tree's message, the border and a new border colour,
// text events, buttons, background pictures, cut texts, the demo's
// screenshots, unbuffered painting, blends inside their bitmap and
// right-to-left. Screenshots are saved for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "TreeControlTest_win.h"

namespace {

TEST_F(TTreeControlTest, PaintedPixelsAtComputedPoints) {
  // The classic pictures, whatever theme the system has.
  UseClassicLook();
  // Rows: folder 0 (closed), folder 1 (closed), folder 2 (open), its files.
  Tree->SetExpanded(Folder(0), false);
  PVastNode Open = Folder(2);
  PVastNode Selected = Tree->GetNextSibling(Tree->GetFirstChild(Open));  // row 4
  Tree->SetSelected(Selected, true);
  Tree->SetFocusedNode(Selected);
  Pump(30);
  auto Client = PrintClient();
  TCanvas* C = Client->Canvas();
  const TColor Selection = ColorToRGB(GetFocus() == Tree->Handle() ? Tree->Colors().FocusedSelectionColor()
                                                                   : Tree->Colors().UnfocusedSelectionColor());
  const TRect SelectedRow = Tree->GetDisplayRect(Selected, NoColumn, false);
  // Full-row selection: the fill reaches into the last column, away from text.
  EXPECT_EQ(C->Pixel(230 + 90 + 70, SelectedRow.Top + 2), Selection);
  EXPECT_EQ(C->Pixel(230 + 5, SelectedRow.Top + 1), Selection);
  // An unselected row is the window colour there.
  EXPECT_EQ(C->Pixel(230 + 90 + 70, SelectedRow.Top + 18 + 2), ColorToRGB(clWindow));

  // The vertical grid line on the last pixel column of column 0: dotted, so
  // one of two neighbouring pixels has the grid colour.
  const TColor Grid = ColorToRGB(Tree->Colors().GridLineColor());
  const Integer GridY = Tree->GetDisplayRect(Tree->GetNextSibling(Selected), NoColumn, false).Top + 4;
  EXPECT_TRUE(C->Pixel(229, GridY) == Grid || C->Pixel(229, GridY + 1) == Grid);
  EXPECT_EQ(C->Pixel(228, GridY), ColorToRGB(clWindow));

  // The button of a collapsed folder: frame in the tree-line colour, the
  // cross of its plus in the font colour.
  PVastNode Closed = Folder(1);
  ASSERT_LT(Tree->GetDisplayRect(Closed, NoColumn, false).Bottom, Tree->ClientHeight());
  ASSERT_FALSE(Tree->GetExpanded(Closed));
  TVTOffsets O;
  Tree->GetOffsets(Closed, O, ofsText, 0);
  const TRect ClosedRow = Tree->GetDisplayRect(Closed, NoColumn, false);
  // Centred on the 16-pixel image: the row middle less half the button.
  const Integer ButtonTop = ClosedRow.Top + (18 - 9) / 2;
  const Integer BX = O[ofsToggleButton];
  EXPECT_EQ(C->Pixel(BX, ButtonTop + 4), ColorToRGB(Tree->Colors().TreeLineColor()));  // left frame
  EXPECT_EQ(C->Pixel(BX + 4, ButtonTop + 4), ColorToRGB(Tree->Font()->Color()));       // centre of the cross
  EXPECT_EQ(C->Pixel(BX + 4, ButtonTop + 2), ColorToRGB(Tree->Font()->Color()));       // its vertical bar
  EXPECT_EQ(C->Pixel(BX + 2, ButtonTop + 2), ColorToRGB(clWindow));                    // inside, off the cross
  // An expanded folder shows a minus: no vertical bar.
  const Integer OpenTop = Tree->GetDisplayRect(Open, NoColumn, false).Top + (18 - 9) / 2;
  EXPECT_EQ(C->Pixel(BX + 4, OpenTop + 2), ColorToRGB(clWindow));
  EXPECT_EQ(C->Pixel(BX + 4, OpenTop + 4), ColorToRGB(Tree->Font()->Color()));
  Client->SetPixelFormat(pf24bit);
  Client->SaveToFile(u"treeview_printclient.bmp");

  // The header's divider between the first two columns: the right edge of a
  // raised head is its shadow; the next head starts with its highlight.
  auto Whole = PrintWindowImage();
  const TRect HR = Tree->HeaderRect();
  const Integer HY = HR.Top + Tree->Header().Height() / 2;
  const TColor Divider = Whole->Canvas()->Pixel(HR.Left + 230 - 1, HY);
  EXPECT_TRUE(Divider == ColorToRGB(static_cast<TColor>(0xFF000000u | COLOR_3DDKSHADOW)) ||
              Divider == ColorToRGB(clBtnShadow))
      << std::hex << Divider;
  const TColor NextHead = Whole->Canvas()->Pixel(HR.Left + 230, HY);
  EXPECT_TRUE(NextHead == ColorToRGB(clBtnHighlight) ||
              NextHead == ColorToRGB(static_cast<TColor>(0xFF000000u | COLOR_3DLIGHT)))
      << std::hex << NextHead;
  EXPECT_EQ(Whole->Canvas()->Pixel(HR.Left + 100, HY), ColorToRGB(clBtnFace));
  Whole->SetPixelFormat(pf24bit);
  Whole->SaveToFile(u"treeview_print.bmp");
}

TEST_F(TTreeControlTest, BlendedSelectionMixesTheSelectionColourIn) {
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toUseBlendedSelection});
  PVastNode Node = Tree->GetFirstChild(Folder(0));
  Tree->SetSelected(Node, true);
  auto Client = PrintClient();
  const TColor Sel = ColorToRGB(GetFocus() == Tree->Handle() ? Tree->Colors().FocusedSelectionColor()
                                                             : Tree->Colors().UnfocusedSelectionColor());
  auto Mix = [](Integer C, Integer D) { return (C * 128 + D * (256 - 128)) >> 8; };
  const Integer R = Mix(Sel & 0xFF, 255), G = Mix((Sel >> 8) & 0xFF, 255), B = Mix((Sel >> 16) & 0xFF, 255);
  const TRect Row = Tree->GetDisplayRect(Node, NoColumn, false);
  EXPECT_EQ(Client->Canvas()->Pixel(230 + 90 + 70, Row.Top + 3), static_cast<TColor>(R | (G << 8) | (B << 16)));
}

TEST_F(TTreeControlTest, EmptyTreeShowsItsMessageInGrey) {
  auto* Empty = new TVastStringTree(Form.get());
  Empty->SetBounds(0, 0, 300, 120);
  Empty->SetEmptyListMessage(u"Nothing to show yet");
  Empty->SetParent(Form.get());
  Pump(30);
  auto CountGrey = [&] {
    TBitmap B(Empty->ClientWidth(), Empty->ClientHeight());
    SendMessageW(Empty->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(B.Canvas()->Handle()), PRF_CLIENT);
    int Grey = 0;
    for (Integer Y = 0; Y < 24; ++Y)
      for (Integer X = 40; X < 200; ++X)  // right of the tree lines, which are grey too
        if (B.Canvas()->Pixel(X, Y) == ColorToRGB(clGrayText)) ++Grey;
    return Grey;
  };
  EXPECT_GT(CountGrey(), 10);
  Empty->SetRootNodeCount(2);
  EXPECT_EQ(CountGrey(), 0);
}

TEST_F(TTreeControlTest, BorderWidthShowsABandInTheBorderColour) {
  const Integer Before = Tree->ClientWidth();
  Tree->Colors().Set(TVTColors::BorderIndex, clRed);
  Tree->SetBorderWidth(3);
  EXPECT_EQ(Tree->ClientWidth(), Before - 6);
  auto Whole = PrintWindowImage();
  const Integer Y = Whole->Height() / 2;
  // Inside the 2-pixel sunken client edge: three pixels of border colour,
  // then the client.
  EXPECT_EQ(Whole->Canvas()->Pixel(2, Y), ColorToRGB(clRed));
  EXPECT_EQ(Whole->Canvas()->Pixel(4, Y), ColorToRGB(clRed));
  EXPECT_NE(Whole->Canvas()->Pixel(5, Y), ColorToRGB(clRed));
  // The header sits inside the band as well.
  EXPECT_EQ(Tree->HeaderRect().Left, 2 + 3);
  EXPECT_EQ(Tree->HeaderRect().Top, 2 + 3);
  // A new colour reaches the band on the window itself: the write redraws
  // the frame.
  auto Band = [&] {
    Pump(50);
    auto Surface = testsupport::WindowSurfaceImage(Tree->Handle());
    return Surface->Canvas()->Pixel(3, Surface->Height() / 2);
  };
  ASSERT_EQ(Band(), ColorToRGB(clRed));
  Tree->Colors().Set(TVTColors::BorderIndex, clBlue);
  EXPECT_EQ(Band(), ColorToRGB(clBlue));
}

TEST_F(TTreeControlTest, TextEventsShortenAndDrawInsteadOfTheTree) {
  auto DarkPixels = [&](const TBitmap& B, Integer Left, Integer Right, Integer Top, Integer Bottom) {
    int Dark = 0;
    for (Integer Y = Top; Y < Bottom; ++Y)
      for (Integer X = Left; X < Right; ++X)
        if ((const_cast<TBitmap&>(B).Canvas()->Pixel(X, Y) & 0xFF) < 0x60) ++Dark;
    return Dark;
  };
  auto Before = PrintClient();
  ASSERT_GT(DarkPixels(*Before, 232, 318, 1, 17), 10);  // "9900 KB" in the first row
  std::vector<Integer> Spaces;
  Tree->OnShortenString = [&](TBaseVastTree*, TCanvas*, PVastNode, TColumnIndex Column, const String&, Integer Space,
                              String& Result, bool& Done) {
    if (Column == 2) Spaces.push_back(Space);
    Result = u"x";
    Done = true;
  };
  Tree->OnDrawText = [&](TBaseVastTree*, TCanvas*, PVastNode, TColumnIndex Column, const String&, const TRect&,
                         bool& DefaultDraw) { DefaultDraw = Column != 1; };
  auto After = PrintClient();
  EXPECT_EQ(DarkPixels(*After, 232, 318, 1, 17), 0);
  ASSERT_FALSE(Spaces.empty());
  // The narrow column's text space: 80 pixels less the grid line, the
  // margin and images margin before the label, and the text margins.
  EXPECT_EQ(Spaces.front(), 80 - 1 - (4 + 2) - 2 * 4);
}

TEST_F(TTreeControlTest, ShadedButtonsComeFromTheProgramsBitmaps) {
  // The classic pictures, whatever theme the system has.
  UseClassicLook();
  Tree->SetButtonFillMode(fmShaded);
  TBitmap* Plus = Tree->ButtonBitmap(false);
  TBitmap* Minus = Tree->ButtonBitmap(true);
  ASSERT_EQ(Plus->Width(), 9);
  EXPECT_EQ(Plus->Canvas()->Pixel(4, 2), RGBToColor(0x1E, 0x3A, 0x5C));   // the vertical bar of the plus
  EXPECT_NE(Minus->Canvas()->Pixel(4, 2), RGBToColor(0x1E, 0x3A, 0x5C));  // none in the minus
  EXPECT_EQ(Plus->Canvas()->Pixel(0, 4), RGBToColor(0x7A, 0x8A, 0x99));   // the frame
  // And a closed folder's row shows it.
  Tree->SetExpanded(Folder(0), false);
  auto Client = PrintClient();
  TVTOffsets O;
  Tree->GetOffsets(Folder(1), O, ofsCheckBox, 0);
  const Integer Top = Tree->GetDisplayRect(Folder(1), NoColumn, false).Top + (18 - 9) / 2;
  EXPECT_EQ(Client->Canvas()->Pixel(O[ofsToggleButton] + 4, Top + 2), RGBToColor(0x1E, 0x3A, 0x5C));
  Screenshot(u"treeview_shaded_buttons.bmp");
}

TEST_F(TTreeControlTest, BackgroundPictureTilesAndScrollsOrStays) {
  // An 8 x 8 picture: red left half, blue right half.
  TBitmap Tile(8, 8);
  Tile.Canvas()->Brush()->SetColor(clRed);
  Tile.Canvas()->FillRect(TRect{0, 0, 4, 8});
  Tile.Canvas()->Brush()->SetColor(clBlue);
  Tile.Canvas()->FillRect(TRect{4, 0, 8, 8});
  TPicture Picture;
  Picture.SetGraphic(&Tile);
  Tree->SetBackground(&Picture);
  Tree->SetBackgroundOffsetX(2);
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toShowBackground});
  Tree->Clear();
  Tree->SetRootNodeCount(3);  // a short tree: most of the client is below the rows
  const Integer Y = 60;       // below the three rows
  auto ColourAt = [&](Integer X) { return PrintClient()->Canvas()->Pixel(X, Y); };
  // Tiles start at x = 2: x 98..101 is a tile's red half, 102..105 its blue.
  EXPECT_EQ(ColourAt(100), ColorToRGB(clRed));
  EXPECT_EQ(ColourAt(104), ColorToRGB(clBlue));
  // Under a row too (away from its text).
  EXPECT_EQ(PrintClient()->Canvas()->Pixel(202, 3), ColorToRGB(clRed));
  // The tiles scroll with the content: four pixels sideways swap the halves.
  Tree->Header().Columns()[2].SetWidth(500);
  Tree->SetOffsetX(-4);
  EXPECT_EQ(ColourAt(100), ColorToRGB(clBlue));
  // Static: the picture once, at the offset in the window; elsewhere the
  // window colour.
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toStaticBackground});
  Tree->SetBackgroundOffsetY(Y - 4);
  EXPECT_EQ(ColourAt(3), ColorToRGB(clRed));
  EXPECT_EQ(ColourAt(7), ColorToRGB(clBlue));
  EXPECT_EQ(ColourAt(102), ColorToRGB(clWindow));
}

TEST_F(TTreeControlTest, NarrowColumnsEndTheirTextsWithAnEllipsis) {
  // 80 pixels cannot hold "2026-01-01 14:00": the painted text is shortened,
  // and the shortening the painter uses answers a prefix plus "...".
  TBitmap Measure(1, 1);
  Measure.Canvas()->SetFont(Tree->Font());
  PVastNode Node = Folder(0);
  const String Full = Form->CellText(Node, 2);
  ASSERT_GT(Measure.Canvas()->TextWidth(Full), 80 - 8);
  const String Short = ShortenTextWithEllipsis(Measure.Canvas()->Handle(), Full, 80 - 1 - 8, 0);
  ASSERT_GE(Short.size(), 4u);
  EXPECT_EQ(Short.substr(Short.size() - 3), u"...");
  EXPECT_EQ(Full.compare(0, Short.size() - 3, Short.substr(0, Short.size() - 3)), 0);
  // The column-less tree never shortens.
  EXPECT_EQ(ShortenTextWithEllipsis(Measure.Canvas()->Handle(), Full, 1000, 0), Full);

  // The painted cell: its text is the longest prefix plus "..." that fits
  // the cell's text space (the cell less its grid line, its margin and the
  // text margin at both ends), stays inside the column, and ends in three
  // dots on the base line (nothing of its last "..." rises above them).
  const TRect Cell = Tree->GetDisplayRect(Node, 2, false);
  const Integer Space = Cell.Width() - 1 - Tree->Margin() - 2 * Tree->TextMargin();
  const String Painted = ShortenTextWithEllipsis(Measure.Canvas()->Handle(), Full, Space, 0);
  ASSERT_GE(Painted.size(), 4u);
  EXPECT_EQ(Painted.substr(Painted.size() - 3), u"...");
  EXPECT_GT(Measure.Canvas()->TextWidth(Full.substr(0, Painted.size() - 2) + u"..."), Space);
  auto Client = PrintClient();
  const TRect Row = Tree->GetDisplayRect(Node, 2, false);
  auto Ink = [&](Integer X, Integer Y) {
    const TColor C = Client->Canvas()->Pixel(X, Y);
    return (C & 0xFF) < 0x80 && ((C >> 8) & 0xFF) < 0x80 && ((C >> 16) & 0xFF) < 0x80;
  };
  Integer Left = -1, Right = -1, Top = Row.Bottom, Bottom = Row.Top;
  for (Integer X = Row.Left + 1; X < Row.Right - 1; ++X)
    for (Integer Y = Row.Top + 1; Y < Row.Bottom - 1; ++Y)
      if (Ink(X, Y)) {
        if (Left < 0) Left = X;
        Right = X;
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
      }
  ASSERT_GE(Left, 0);
  EXPECT_LT(Right, Row.Right - 1);
  // Ink is the text's width less the side bearings of its first and last
  // letters.
  EXPECT_LE(Right - Left + 1, Measure.Canvas()->TextWidth(Painted));
  EXPECT_GE(Right - Left + 1, Measure.Canvas()->TextWidth(Painted) - 3);
  const Integer Dots = Measure.Canvas()->TextWidth(u"...");
  int Runs = 0;
  bool InRun = false;
  for (Integer X = Right - Dots + 2; X <= Right; ++X) {
    bool Any = false;
    for (Integer Y = Top; Y <= Bottom; ++Y) {
      if (!Ink(X, Y)) continue;
      Any = true;
      EXPECT_GE(Y, Bottom - 2) << "ink above the base line at x " << X;
    }
    if (Any && !InRun) ++Runs;
    InRun = Any;
  }
  EXPECT_EQ(Runs, 3);
}

TEST_F(TTreeControlTest, ScreenshotsOfTheDemo) {
  PVastNode Folder0 = Folder(0);
  PVastNode Pick = Tree->GetNextSibling(Tree->GetNextSibling(Tree->GetFirstChild(Folder0)));
  Tree->SetFocus();
  Tree->SetSelected(Pick, true);
  Tree->SetFocusedNode(Pick);
  Pump(50);
  Screenshot(u"treeview_demo.bmp");
  // Scrolled by pages, a line and a half page back: each scroll moves what
  // is on the window and paints only what comes into view.
  for (WPARAM Code : {SB_PAGEDOWN, SB_PAGEDOWN, SB_LINEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_LINEUP}) {
    SendMessageW(Tree->Handle(), WM_VSCROLL, Code, 0);
    Tree->Update();
  }
  Tree->SetOffsetY(Tree->OffsetY() + Tree->ClientHeight() / 2);
  Tree->Update();
  Pump(50);
  EXPECT_GT(Tree->TopNode()->Index, 0u);
  Screenshot(u"treeview_demo_scrolled.bmp");
  // What the window shows after those scrolls is exactly what a fresh
  // paint of the same view gives.
  auto Shown = testsupport::WindowSurfaceImage(Tree->Handle());
  const TPoint Origin = ClientOrigin(Tree->Handle());
  auto Fresh = PrintClient();
  int Different = 0;
  for (Integer Y = 0; Y < Tree->ClientHeight(); ++Y)
    for (Integer X = 0; X < Tree->ClientWidth(); ++X)
      if (Shown->Canvas()->Pixel(Origin.X + X, Origin.Y + Y) != Fresh->Canvas()->Pixel(X, Y)) ++Different;
  EXPECT_EQ(Different, 0);
  Tree->Invalidate();
  Tree->Update();
  Screenshot(u"treeview_demo_repainted.bmp");
}

TEST_F(TTreeControlTest, UnbufferedPaintingLooksAsBuffered) {
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toShowHorzGridLines});
  Tree->SetSelected(Tree->GetFirstChild(Folder(0)), true);
  Tree->SetSelected(Folder(0)->FirstChild->NextSibling->NextSibling, true);
  const TVTInternalPaintOptions Options{poBackground, poColumnColor, poDrawFocusRect, poDrawSelection, poGridLines};
  // An odd left edge and a target inside a larger picture: the dotted
  // lines keep their phase and everything its place.
  const TRect Window{3, 7, 403, 7 + 200};
  const TPoint Target{5, 11};
  auto Paint = [&](bool Unbuffered) {
    auto B = std::make_unique<TBitmap>(420, 230);
    B->SetPixelFormat(pf32bit);
    B->Canvas()->Brush()->SetColor(clLime);
    B->Canvas()->FillRect(TRect{0, 0, 420, 230});
    TVTInternalPaintOptions P = Options;
    if (Unbuffered) P.Include(poUnbuffered);
    Tree->PaintTree(B->Canvas(), Window, Target, P);
    return B;
  };
  auto Buffered = Paint(false), Direct = Paint(true);
  int Different = 0;
  for (Integer Y = 0; Y < 230; ++Y)
    for (Integer X = 0; X < 420; ++X)
      if (Buffered->Canvas()->Pixel(X, Y) != Direct->Canvas()->Pixel(X, Y)) ++Different;
  EXPECT_EQ(Different, 0);
  // Nothing outside the target rectangle was touched.
  EXPECT_EQ(Direct->Canvas()->Pixel(2, 100), ColorToRGB(clLime));
  EXPECT_EQ(Direct->Canvas()->Pixel(100, 11 + 200), ColorToRGB(clLime));
  EXPECT_NE(Direct->Canvas()->Pixel(100, 11 + 199), ColorToRGB(clLime));
  // The first row starts above the target as far as the window cuts it.
  EXPECT_EQ(Direct->Canvas()->Pixel(100, 11 - 7 - 1), ColorToRGB(clLime));
  EXPECT_NE(Direct->Canvas()->Pixel(100, 11 - 7), ColorToRGB(clLime));
}

// A DIB section of Bits bits per pixel over a file mapping twice its size:
// the second half is marked, so a write past the pixels shows there.
class TMarkedDib {
public:
  TMarkedDib(Integer Width, Integer Height, WORD Bits) : FWidth(Width), FHeight(Height) {
    const DWORD Stride = ((Width * Bits + 31) / 32) * 4;
    FSize = Stride * static_cast<DWORD>(Height);
    FMapping.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2 * FSize, nullptr));
    FView = static_cast<Byte*>(MapViewOfFile(FMapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 2 * FSize));
    std::memset(FView + FSize, 0xA5, FSize);
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = Width;
    Info.bmiHeader.biHeight = Height;  // bottom-up, the usual layout
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = Bits;
    Info.bmiHeader.biCompression = BI_RGB;
    void* Pixels = nullptr;
    FBitmap.Reset(CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Pixels, FMapping.Get(), 0));
    FOld = SelectObject(FDC.Get(), FBitmap.Get());
    FCanvas.SetHandle(FDC.Get());
    FCanvas.Brush()->SetColor(clLime);
    FCanvas.FillRect(TRect{0, 0, Width, Height});
  }
  ~TMarkedDib() {
    FCanvas.SetHandle(nullptr);
    SelectObject(FDC.Get(), FOld);
    if (FView) UnmapViewOfFile(FView);
  }
  bool Valid() const { return FView && FBitmap; }
  TCanvas* Canvas() { return &FCanvas; }
  HDC DC() const { return FDC.Get(); }
  // Whether the bytes after the pixels are untouched.
  bool TailIntact() const {
    GdiFlush();
    return std::all_of(FView + FSize, FView + 2 * FSize, [](Byte B) { return B == 0xA5; });
  }

private:
  Integer FWidth, FHeight;
  DWORD FSize = 0;
  TKernelHandle FMapping;
  Byte* FView = nullptr;
  TGdiObject FBitmap;
  TMemoryDC FDC;
  HGDIOBJ FOld = nullptr;
  TCanvas FCanvas;
};

// The blends write pixels directly: they take only 32-bit bitmaps, cut
// every run to them, and a tree painted straight onto another kind of
// bitmap fills its selection instead of blending it.
TEST_F(TTreeControlTest, BlendsStayInsideTheirBitmapAndFillWhereTheyCannotBlend) {
  TMarkedDib Dib24(50, 20, 24), Dib32(50, 20, 32), Source32(50, 20, 32);
  ASSERT_TRUE(Dib24.Valid() && Dib32.Valid() && Source32.Valid());
  Integer W = 0, H = 0;
  EXPECT_EQ(SelectedBitmapBits(Dib24.DC(), W, H), nullptr);
  EXPECT_EQ(W, 0);
  EXPECT_NE(SelectedBitmapBits(Dib32.DC(), W, H), nullptr);
  // Runs reaching past every edge: cut to the bitmap.
  const TRect Beyond{-30, -10, 80, 45};
  AlphaBlendRect(nullptr, Dib24.DC(), Beyond, TPoint{0, 0}, abmColor, 128, 0x0000FF);
  AlphaBlendRect(nullptr, Dib32.DC(), Beyond, TPoint{0, 0}, abmColor, 128, 0x0000FF);
  AlphaBlendRect(Source32.DC(), Dib32.DC(), TRect{0, 0, 50, 20}, TPoint{30, 15}, abmConstant, 128, 0);
  AlphaBlendRect(Source32.DC(), Dib32.DC(), TRect{20, 5, 120, 60}, TPoint{-10, -3}, abmPerPixel, 0, 0);
  AlphaBlendRect(Source32.DC(), Dib24.DC(), TRect{0, 0, 50, 20}, TPoint{0, 0}, abmMaster, 128, 0);
  EXPECT_TRUE(Dib24.TailIntact());
  EXPECT_TRUE(Dib32.TailIntact());
  EXPECT_EQ(Dib24.Canvas()->Pixel(25, 10), ColorToRGB(clLime));  // nothing blended there
  EXPECT_NE(Dib32.Canvas()->Pixel(49, 19), ColorToRGB(clLime));  // the corners were reached
  EXPECT_NE(Dib32.Canvas()->Pixel(0, 0), ColorToRGB(clLime));

  // The tree painted straight onto a 24-bit bitmap with blended selection
  // and a rubber band looks as it does without blending.
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  PVastNode Picked = Tree->GetFirstChild(Folder(0));
  Tree->SetSelected(Picked, true);
  const TRect Window{0, 0, 400, 120};
  const TVTInternalPaintOptions Options{poBackground, poColumnColor, poDrawSelection, poGridLines, poUnbuffered};
  TMarkedDib Plain(400, 120, 32), Blended24(400, 120, 24), Blended32(400, 120, 32);
  Tree->PaintTree(Plain.Canvas(), Window, TPoint{0, 0}, Options);
  O.SetPaintOptions(O.PaintOptions() + TVTPaintOptions{toUseBlendedSelection});
  Tree->PaintTree(Blended24.Canvas(), Window, TPoint{0, 0}, Options);
  Tree->PaintTree(Blended32.Canvas(), Window, TPoint{0, 0}, Options);
  const Integer RowY = Tree->GetDisplayRect(Picked, NoColumn, false).Top + 9;
  EXPECT_EQ(Blended24.Canvas()->Pixel(380, RowY), Plain.Canvas()->Pixel(380, RowY));
  EXPECT_NE(Blended32.Canvas()->Pixel(380, RowY), Plain.Canvas()->Pixel(380, RowY));  // a real blend there
  int Different = 0;
  for (Integer Y = 0; Y < 120; ++Y)
    for (Integer X = 0; X < 400; ++X)
      if (Blended24.Canvas()->Pixel(X, Y) != Plain.Canvas()->Pixel(X, Y)) ++Different;
  EXPECT_EQ(Different, 0);
  // A blended rubber band over the 24-bit bitmap: its frame, nothing past it.
  // (A press beside the texts of a multiple-selection tree starts it.)
  Tree->SetDrawSelectionMode(smBlendedRectangle);
  O.SetSelectionOptions(O.SelectionOptions() - TVTSelectionOptions{toFullRowSelect} +
                        TVTSelectionOptions{toMultiSelect});
  SendMessageW(Tree->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(235, 60));
  SendMessageW(Tree->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(225, 70));
  SendMessageW(Tree->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 100));
  ASSERT_TRUE(Tree->IsMouseSelecting());
  BYTE Keys[256];
  GetKeyboardState(Keys);
  Keys[VK_LBUTTON] = 0x80;
  SetKeyboardState(Keys);
  TMarkedDib Band24(400, 120, 24), Band32(400, 120, 32);
  const TRect BandWindow{0, -Tree->OffsetY(), 400, -Tree->OffsetY() + 120};
  Tree->PaintTree(Band24.Canvas(), BandWindow, TPoint{0, 0}, Options);
  Tree->PaintTree(Band32.Canvas(), BandWindow, TPoint{0, 0}, Options);
  Keys[VK_LBUTTON] = 0;
  SetKeyboardState(Keys);
  SendMessageW(Tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(40, 100));
  EXPECT_TRUE(Band24.TailIntact());
  EXPECT_TRUE(Blended24.TailIntact());
  const TColor Frame = ColorToRGB(Tree->Colors().SelectionRectangleBorderColor());
  EXPECT_EQ(Band24.Canvas()->Pixel(40, 80), Frame);
  EXPECT_EQ(Band32.Canvas()->Pixel(40, 80), Frame);
  // Inside the band only the 32-bit picture is tinted.
  EXPECT_NE(Band24.Canvas()->Pixel(200, 85), Band32.Canvas()->Pixel(200, 85));
}

TEST_F(TTreeControlTest, RightToLeftPutsColumnsRowsAndBandAtTheRight) {
  // The classic pictures, whatever theme the system has.
  UseClassicLook();
  Tree->SetAnimationDuration(0);
  Tree->SetBiDiMode(bdRightToLeft);
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetSelectionOptions(TVTSelectionOptions{toMultiSelect});
  Pump(50);
  ASSERT_TRUE(GetWindowLongW(Tree->Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR);
  const Integer CW = Tree->ClientWidth();
  ASSERT_LT(Tree->RangeX(), CW);
  const Integer Shift = Tree->RightToLeftOffset(true);
  EXPECT_EQ(Shift, CW - 400);
  // The columns end at the right edge of the client area.
  Integer L, R;
  Tree->Header().Columns().GetColumnBounds(0, L, R);
  EXPECT_EQ(L, Shift);
  EXPECT_EQ(Tree->GetDisplayRect(Folder(0), 2, false).Right, CW - 1);
  // The main column reads right to left: the button at its right end, the
  // text next to it, nothing at its left end.
  PVastNode Folder1 = Folder(1);
  Tree->SetExpanded(Folder(0), false);
  const TRect Row1 = Tree->GetDisplayRect(Folder1, NoColumn, false);
  auto Client = PrintClient();
  TCanvas* C = Client->Canvas();
  TVTOffsets Off;
  Tree->GetOffsets(Folder1, Off, ofsText, 0);
  const Integer ColumnRight = Shift + 230;
  // Mirrored from the cell's right edge, which the grid line takes one
  // pixel of.
  const Integer ButtonLeft = ColumnRight - 1 - Off[ofsToggleButton] - 9;
  const Integer ButtonTop = Row1.Top + (18 - 9) / 2;
  EXPECT_EQ(C->Pixel(ButtonLeft, ButtonTop + 4), ColorToRGB(Tree->Colors().TreeLineColor()));
  EXPECT_EQ(C->Pixel(ButtonLeft + 4, ButtonTop + 4), ColorToRGB(Tree->Font()->Color()));
  const Integer LabelEnd = ColumnRight - Off[ofsLabel];
  EXPECT_GT(CountPixels(C, TRect{LabelEnd - 60, Row1.Top + 2, LabelEnd, Row1.Bottom - 2}, Dark), 10);
  EXPECT_EQ(CountPixels(C, TRect{Shift + 2, Row1.Top + 2, Shift + 60, Row1.Bottom - 2}, Dark), 0);
  EXPECT_EQ(C->Pixel(Shift / 2, Row1.Top + 5), ColorToRGB(clWindow));
  // Hits follow the picture.
  THitInfo Hit;
  Tree->GetHitTestInfoAt(LabelEnd - 10, Row1.Top + 9, true, Hit);
  EXPECT_EQ(Hit.HitNode, Folder1);
  EXPECT_TRUE(Hit.HitPositions.Contains(hiOnItemLabel));
  Tree->GetHitTestInfoAt(Shift + 10, Row1.Top + 9, true, Hit);
  EXPECT_TRUE(Hit.HitPositions.Contains(hiOnItemLeft));
  Tree->GetHitTestInfoAt(ButtonLeft + 4, Row1.Top + 9, true, Hit);
  EXPECT_TRUE(Hit.HitPositions.Contains(hiOnItemButton));
  // The header's heads sit over their columns: the divider after "Name".
  auto Whole = PrintWindowImage();
  const TRect HR = Tree->HeaderRect();
  const Integer CX = ClientOrigin(Tree->Handle()).X;
  const Integer HY = HR.Top + Tree->Header().Height() / 2;
  const TColor Divider = Whole->Canvas()->Pixel(CX + Shift + 230 - 1, HY);
  EXPECT_TRUE(Divider == ColorToRGB(static_cast<TColor>(0xFF000000u | COLOR_3DDKSHADOW)) ||
              Divider == ColorToRGB(clBtnShadow))
      << std::hex << Divider;
  EXPECT_EQ(Whole->Canvas()->Pixel(CX + 230 - 1, HY), ColorToRGB(clBtnFace));
  // A rubber band over the texts at the right selects their rows; over the
  // empty left part of the column it selects nothing.
  BYTE Keys[256];
  GetKeyboardState(Keys);
  Keys[VK_LBUTTON] = 0x80;
  SetKeyboardState(Keys);
  // The band starts left of the columns, where nothing is hit.
  const Integer X0 = Shift - 30, Y0 = Row1.Top + 3, Y1 = Row1.Top + 3 * 18 + 9;
  auto Band = [&](Integer X1) {
    // The real pointer where the band ends: moves the system reports while
    // the picture is taken agree with it.
    const TPoint End = Tree->ClientToScreen(TPoint{X1, Y1});
    SetCursorPos(End.X, End.Y);
    Tree->ClearSelection();
    SendMessageW(Tree->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X0, Y0));
    SendMessageW(Tree->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(X0 + 10, Y0 + 10));
    SendMessageW(Tree->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(X1, Y1));
  };
  Band(Shift + 60);
  EXPECT_TRUE(Tree->IsMouseSelecting());
  EXPECT_EQ(Tree->SelectedCount(), 0);
  SendMessageW(Tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Shift + 60, Y1));
  Band(LabelEnd - 5);
  EXPECT_EQ(Tree->SelectionRect().Left, -30);
  EXPECT_EQ(Tree->SelectedCount(), 4);
  Screenshot(u"treeview_right_to_left.bmp");
  SendMessageW(Tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(LabelEnd - 5, Y1));
  Keys[VK_LBUTTON] = 0;
  SetKeyboardState(Keys);
  EXPECT_EQ(Tree->SelectedCount(), 4);
}

}  // namespace
