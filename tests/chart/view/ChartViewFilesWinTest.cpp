// The view's settings file, CSV points, picture export read back, printing
// to an EMF file, bitmaps and metafiles, and the mirror reflection.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ChartViewTestSupport.h"
#include "chart/model/ChartHelpers.h"
#include "chart/view/VivIzudeViewGDIP.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"

using namespace chartview_test;

namespace {
const TColor Blue = RGBToColor(20, 60, 230);

// A shown 400 x 300 white view named Chart1 whose one pane holds a solid
// blue area over most of its series area.
struct ViewFilesTest : ::testing::Test {
  std::unique_ptr<TCustomForm, TFormDeleter> Form;
  TVivGDIPChartView* View = nullptr;
  // Path builds every file a test writes inside this folder, and each test removes its file first
  // so a file left from an earlier run cannot pass a check.
  String Dir = TempFolder(u"chart-view-files");

  void SetUp() override {
    Application->Initialize();
    Form.reset(TCustomForm::Create<TForm>(Application));
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
    // The view is named Chart1 because the settings file names its sections after the view's name,
    // as the round-trip test shows.
    View = NewView(u"Chart1");
  }
  void TearDown() override {
    Form.reset();
    Application->ProcessMessages();
  }
  // Parent and alClient make every view fill the form's client area, so a second view made here
  // has the same size as the first.
  TVivGDIPChartView* NewView(const String& Name) {
    auto* V = new TVivGDIPChartView(Form.get());
    V->SetName(Name);
    V->SetColor(clWhite);
    V->SetParent(Form.get());
    V->SetAlign(alClient);
    return V;
  }
  // The fixed range 0..100 with eleven points of 90 fills the series area from its bottom up to 90
  // percent of its height. Points 0..10 with a range to 10 span its whole width. The legend is
  // hidden so it cannot cover the fill that Inside probes.
  TVivGDIPChartPane& AddAreaPane(TVivGDIPChartView& V) {
    TVivGDIPChartPane& P = *V.Panes().Add();
    P.Legend().SetVisible(false);
    TVivGDIPChartSerie& S = P.Series().Add();
    S.SetChartType(ctArea);
    S.SetColor(Blue);
    S.SetLineColor(Blue);
    // arDisabled keeps the Minimum and Maximum set below instead of a range worked out from the
    // points.
    S.SetAutoRange(arDisabled);
    S.SetMinimum(0);
    S.SetMaximum(100);
    for (int I = 0; I < 11; ++I) S.AddSinglePoint(90, String(u"p") + IntToStr(I));
    P.Range().SetRangeTo(10);
    return P;
  }
  // Messages are processed before Refresh so the view has its shown size before anything reads
  // pane rectangles from it.
  void Show() {
    Form->Show();
    Application->ProcessMessages();
    View->Refresh();
  }
  // Copies the narrow name char by char into a String, so "points.csv" becomes Dir followed by a
  // backslash and points.csv.
  String Path(const char* Name) const { return Dir + u"\\" + String(Name, Name + std::strlen(Name)); }
  // A probe well inside the blue area of a picture of W x H made of the view.
  TPoint Inside(Integer W, Integer H) {
    const TRect S = View->Panes().Items(0)->SeriesRect();
    // Scales view pixels to the picture, two thirds down the series area, below the fill's top at
    // 10 percent. Example: a series area with Left 40 and Width 300 on a 400-wide view, in a
    // 320-wide picture, gives x = (40 + 150) * 320 / 400 = 152.
    return {(S.Left + S.Width() / 2) * W / View->Width(), (S.Top + S.Height() * 2 / 3) * H / View->Height()};
  }
};

// Compares each channel separately. A tolerance of 0 asks for an exact match.
bool Near(TColor A, TColor B, int Tolerance) {
  return std::abs(RedOf(A) - RedOf(B)) <= Tolerance && std::abs(GreenOf(A) - GreenOf(B)) <= Tolerance &&
         std::abs(BlueOf(A) - BlueOf(B)) <= Tolerance;
}

TBytes ReadBytes(const String& File) {
  TFileStream F(File, fmOpenRead | fmShareDenyWrite);
  TBytes B(static_cast<std::size_t>(F.Size()));
  // The empty check keeps ReadBuffer from being called on the data of an empty buffer when the
  // file has no bytes.
  if (!B.empty()) F.ReadBuffer(B.data(), static_cast<Int64>(B.size()));
  return B;
}
}  // namespace

// Sets view, tracker, pane, zoom control, splitter and series values that differ from a fresh
// view's. It saves them, checks the raw ini text, then loads a second view and compares every
// value.
TEST_F(ViewFilesTest, SettingsFileRoundTripWithPanesTrackerAndZoomControl) {
  TVivGDIPChartPane& A = AddAreaPane(*View);
  TVivGDIPChartPane& B = AddAreaPane(*View);
  A.SetMirror(true);
  A.ZoomControl().SetVisible(true);
  A.ZoomControl().SetWidth(222);
  A.ZoomControl().SetSliderType(TZoomControlSliderType::stSquare);
  A.Series()[0].SetOpacity(99);
  B.SetName(u"Lower");
  B.SetHeightType(htPixels);
  B.SetHeight(150);
  B.SetOptions({poMoving, poVertScale});
  B.Splitter().SetVisible(true);
  B.Splitter().SetHeight(7);
  View->SetPanesSynched(true);
  View->SetXAxisZoomSensitivity(2.5);
  View->Tracker().SetLeft(33);
  View->Tracker().SetAlphaBlend(true);
  View->Tracker().Title().SetText(u"Values");
  const String File = Path("settings.ini");
  RemoveFile(File);
  View->SaveToFile(File);

  TMemIniFile Ini(File);
  // Section names are the view's name followed by dotted parts, with panes numbered by position
  // from 0.
  for (const char16_t* Section : {u"Chart1", u"Chart1.Tracker", u"Chart1.Tracker.Title", u"Chart1.Pane0",
                                  u"Chart1.Pane0.ZoomControl", u"Chart1.Pane1.Splitter", u"Chart1.Pane0.Bands"})
    EXPECT_TRUE(Ini.SectionExists(Section)) << Narrow(Section);
  EXPECT_EQ(Ini.ReadInteger(u"Chart1", u"PaneCount", 0), 2);
  EXPECT_TRUE(Ini.ReadBool(u"Chart1.Pane0", u"Mirror", false));
  // The pane option set is stored as text, and the test pins that exact text.
  EXPECT_EQ(Ini.ReadString(u"Chart1.Pane1", u"Options", u""), u":0:4");

  // A view of the same name, under another owner.
  std::unique_ptr<TVivGDIPChartView> Keep(new TVivGDIPChartView(nullptr));
  // Keep owns the copy because it has no owner component. Copy is given the name Chart1 so its
  // load finds the sections saved under that name.
  TVivGDIPChartView* Copy = Keep.get();
  Copy->SetName(u"Chart1");
  // With both flags set the load rebuilds the pane list from PaneCount, as the missing-file test
  // shows when it is left with no panes.
  Copy->LoadFromFile(File, true, true);
  ASSERT_EQ(Copy->Panes().Count(), 2);
  TVivGDIPChartPane& CA = *Copy->Panes().Items(0);
  TVivGDIPChartPane& CB = *Copy->Panes().Items(1);
  EXPECT_TRUE(CA.Mirror());
  EXPECT_TRUE(CA.ZoomControl().Visible());
  EXPECT_EQ(CA.ZoomControl().Width(), 222);
  EXPECT_EQ(CA.ZoomControl().SliderType(), TZoomControlSliderType::stSquare);
  ASSERT_EQ(CA.Series().Count(), 1);
  EXPECT_EQ(CA.Series()[0].Opacity(), 99);
  EXPECT_EQ(CA.Series()[0].Color(), Blue);
  EXPECT_EQ(CB.Name(), u"Lower");
  EXPECT_EQ(CB.HeightType(), htPixels);
  EXPECT_EQ(CB.Height(), 150);
  EXPECT_TRUE(CB.Options().Contains(poMoving));
  EXPECT_TRUE(CB.Options().Contains(poVertScale));
  EXPECT_FALSE(CB.Options().Contains(poHorzScroll));
  EXPECT_TRUE(CB.Splitter().Visible());
  EXPECT_EQ(CB.Splitter().Height(), 7);
  EXPECT_TRUE(Copy->PanesSynched());
  EXPECT_EQ(Copy->XAxisZoomSensitivity(), 2.5);
  EXPECT_EQ(Copy->Tracker().Left(), 33);
  EXPECT_TRUE(Copy->Tracker().AlphaBlend());
  EXPECT_EQ(Copy->Tracker().Title().Text(), u"Values");
}

// The flagged load reads a PaneCount of 0, so the pane added first is removed. The plain load
// leaves the zoom sensitivity at 3, and neither call creates the file.
TEST_F(ViewFilesTest, LoadingAMissingFileChangesNothingAndWritesNothing) {
  AddAreaPane(*View);
  View->SetXAxisZoomSensitivity(3);
  const String File = Path("missing.ini");
  RemoveFile(File);
  View->LoadFromFile(File, true, true);
  EXPECT_FALSE(FileExists(File));
  EXPECT_EQ(View->Panes().Count(), 0);  // pane creation from a count of none
  View->LoadFromFile(File);
  EXPECT_EQ(View->XAxisZoomSensitivity(), 3);
  EXPECT_FALSE(FileExists(File));
}

TEST_F(ViewFilesTest, CsvPointsRoundTripAndBadLinesReachTheUser) {
  TVivGDIPChartPane& P = AddAreaPane(*View);
  // Quotes and a semicolon in the legend text, plus an undefined point, check that the CSV writer
  // escapes fields and keeps the defined flag.
  P.Series()[0].UpdatePoint(3, [](TChartPoint& Pt) {
    Pt.LegendValue = u"a \"quoted\"; text";
    Pt.Defined = false;
  });
  // The second pane gets a second series with a single point, so the loaded view must rebuild two
  // series there.
  AddAreaPane(*View).Series().Add().AddSinglePoint(2.5);
  const String File = Path("points.csv");
  View->SaveToCSV(File);
  TVivGDIPChartView* Copy = NewView(u"Copy");
  const TChartCSVLoadResult R = Copy->LoadFromCSV(File, true);
  EXPECT_TRUE(R.Errors.empty());
  ASSERT_EQ(Copy->Panes().Count(), 2);
  ASSERT_EQ(Copy->Panes().Items(1)->Series().Count(), 2);
  EXPECT_EQ(Copy->Panes().Items(1)->Series()[1].GetPoint(0).SingleValue, 2.5);
  const TChartPoint Q = Copy->Panes().Items(0)->Series()[0].GetPoint(3);
  EXPECT_EQ(Q.LegendValue, u"a \"quoted\"; text");
  EXPECT_FALSE(Q.Defined);

  // A damaged second line: the others load, and the user hears of it.
  TStringList Lines;
  Lines.LoadFromFile(File);
  // Index 1 is the file's second line. Its third field is not a number.
  Lines.Put(1, u"\"0\";\"0\";\"not a number\"");
  Lines.SaveToFile(File);
  TVivGDIPChartView* Third = NewView(u"Third");
  try {
    // With no OnCSVLoadError handler the load throws, and the message names the damaged line.
    Third->LoadFromCSV(File, true);
    ADD_FAILURE() << "no error";
  } catch (const EChartCSVError& E) {
    EXPECT_NE(E.Message().find(u"line 2"), String::npos) << E.what();
  }
  // Ten of the eleven points load, so only the damaged line was dropped.
  EXPECT_EQ(Third->Panes().Items(0)->Series()[0].GetPointsCount(), 10);
  TVivGDIPChartView* Fourth = NewView(u"Fourth");
  std::vector<TChartCSVError> Heard;
  // With a handler assigned the errors go to it and nothing is thrown.
  Fourth->OnCSVLoadError = [&](TObject*, const TChartCSVLoadResult& Result) { Heard = Result.Errors; };
  EXPECT_NO_THROW(Fourth->LoadFromCSV(File, true));
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Line, 2);
}

// Each format is written at 320 x 240, checked by its first bytes, loaded back, drawn into a
// bitmap, and probed inside the blue fill and at the white top left corner.
TEST_F(ViewFilesTest, PicturesExportedAsPngJpegAndBmpReadBack) {
  AddAreaPane(*View);
  Show();
  struct Case {
    TChartImageType Type;
    const char* Name;
    TBytes Signature;
    // JPEG compression shifts colours, so it gets room of 24 per channel. The lossless formats
    // must match exactly.
    int Tolerance;
  } Cases[] = {{itPNG, "export.png", {0x89, 'P', 'N', 'G'}, 0},
               {itJPEG, "export.jpg", {0xFF, 0xD8, 0xFF}, 24},
               {itBMP, "export.bmp", {'B', 'M'}, 0}};
  for (const Case& C : Cases) {
    const String File = Path(C.Name);
    RemoveFile(File);
    View->SaveToImage(File, 320, 240, C.Type, 90);
    const TBytes Data = ReadBytes(File);
    ASSERT_GE(Data.size(), C.Signature.size()) << C.Name;
    EXPECT_TRUE(std::equal(C.Signature.begin(), C.Signature.end(), Data.begin())) << C.Name;
    TChartGDIPPicture Back;
    ASSERT_TRUE(Back.LoadFromFile(File)) << C.Name << ": " << Narrow(Back.LoadError());
    EXPECT_EQ(Back.Width(), 320) << C.Name;
    EXPECT_EQ(Back.Height(), 240) << C.Name;
    TBitmap Shown(320, 240);
    Shown.SetPixelFormat(pf24bit);
    {
      // G is destroyed at the end of this block, before any pixel of Shown is read.
      TGPGraphics G(GdiPlus(), Shown.Canvas()->Handle());
      Back.GDIPDraw(G, TRect{0, 0, 320, 240});
    }
    const TPoint At = Inside(320, 240);
    EXPECT_TRUE(Near(Shown.Canvas()->Pixel(At.X, At.Y), Blue, C.Tolerance)) << C.Name;
    EXPECT_TRUE(Near(Shown.Canvas()->Pixel(2, 2), clWhite, C.Tolerance)) << C.Name;
  }
}

TEST_F(ViewFilesTest, AMissingEncoderIsReported) {
  TBitmap B(4, 4);
  try {
    // Type 9 has no encoder, so the call throws and no file is written. The following zero-width
    // export is refused the same way.
    SaveBitmapToImage(B.Handle(), Path("never.xyz"), static_cast<TChartImageType>(9), 50);
    ADD_FAILURE() << "no error";
  } catch (const EChartImageError& E) {
    EXPECT_NE(E.Message().find(u"No image encoder"), String::npos);
  }
  EXPECT_FALSE(FileExists(Path("never.xyz")));
  EXPECT_THROW(View->SaveToImage(Path("empty.png"), 0, 10, itPNG, 50), EChartImageError);
}

// The chart has no view and measures text with the screen measurer. The stream already holds three
// bytes, so the PNG must start at offset 3. Loading from there gives back the 200 x 100 size.
TEST_F(ViewFilesTest, AChartEncodesItselfIntoAStreamAtItsPosition) {
  TVivGDIPChart Chart;
  EXPECT_EQ(&Chart.TextMeasurer(), &TGdiTextMeasurer::Screen());
  TVivGDIPChartSerie& S = Chart.Series().Add();
  S.SetChartType(ctBar);
  for (int I = 0; I < 5; ++I) S.AddSinglePoint(I + 1);
  Chart.Range().SetRangeTo(4);
  TBytesStream Stream;
  Stream.WriteBuffer("abc", 3);
  Chart.SaveToStream(Stream, 200, 100, itPNG, 100);
  const TBytes& Data = Stream.Bytes();
  ASSERT_GT(Data.size(), 11u);
  EXPECT_EQ(Data[3], 0x89);
  EXPECT_EQ(Data[4], 'P');
  TChartGDIPPicture Back;
  ASSERT_TRUE(Back.LoadFromBytes(TBytes(Data.begin() + 3, Data.end())));
  EXPECT_EQ(Back.Width(), 200);
  EXPECT_EQ(Back.Height(), 100);
}

TEST_F(ViewFilesTest, PrintingToAnEmfFileStretchesEveryPane) {
  AddAreaPane(*View);
  Show();
  // The frame is the view's width and twice its height, so printing stretches the pane vertically
  // while the print scale on this canvas stays 1.
  const Integer W = View->Width(), H = 2 * View->Height();
  TChartMetafile Meta(W, H);
  {
    TChartMetafileCanvas Canvas(Meta);
    EXPECT_DOUBLE_EQ(View->GetPrintScale(Canvas), 1.0);
    View->PrintAllPanes(Canvas, {0, 0, W, H});
  }
  // Printing goes through a bitmap per pane.
  EXPECT_GE(Meta.RecordCount(), 3u);
  const String File = Path("print.emf");
  RemoveFile(File);
  Meta.SaveToFile(File);
  // The saved file is read back through the Windows metafile API to check that it holds as many
  // records as the metafile in memory.
  HENHMETAFILE Read = GetEnhMetaFileW(WideCStr(File));
  ASSERT_NE(Read, nullptr);
  ENHMETAHEADER Header{};
  GetEnhMetaFileHeader(Read, sizeof(Header), &Header);
  EXPECT_EQ(Header.nRecords, Meta.RecordCount());
  // Played back, the pane fills twice the view's height.
  TBitmap Played(W, H);
  Played.SetPixelFormat(pf24bit);
  Played.Canvas()->Brush()->SetColor(clWhite);
  Played.Canvas()->FillRect({0, 0, W, H});
  const RECT Frame{0, 0, W, H};
  // Playing the file into Frame draws it at W x H, which is where Inside(W, H) probes.
  PlayEnhMetaFile(Played.Canvas()->Handle(), Read, &Frame);
  DeleteEnhMetaFile(Read);
  const TPoint At = Inside(W, H);
  EXPECT_TRUE(Near(Played.Canvas()->Pixel(At.X, At.Y), Blue, 8));
  // The screen layout is kept.
  EXPECT_EQ(View->Panes().Items(0)->Chart().Series().SeriesRectangle(), View->Panes().Items(0)->SeriesRect());
}

// The second pane is hidden, so the whole-view bitmap shows only the first pane at an exact blue.
// SavePaneToBitmap still draws the hidden pane by its index.
TEST_F(ViewFilesTest, BitmapsAndMetafilesOfAllPanesOrOne) {
  AddAreaPane(*View);
  TVivGDIPChartPane& Hidden = AddAreaPane(*View);
  Hidden.SetVisible(false);
  Show();
  auto B = View->GenerateBitmap(200, 150);
  EXPECT_EQ(B->Width(), 200);
  const TPoint At = Inside(200, 150);
  EXPECT_EQ(B->Canvas()->Pixel(At.X, At.Y), Blue);
  const String File = Path("pane.bmp");
  RemoveFile(File);
  View->SavePaneToBitmap(1, File, 120, 90);  // a hidden pane too
  TChartGDIPPicture Back;
  ASSERT_TRUE(Back.LoadFromFile(File));
  EXPECT_EQ(Back.Width(), 120);
  // Pane index 7 is past the two panes. In the three-argument CreateMetaFile the first argument is
  // a pane index, and -1 is out of range as well.
  EXPECT_THROW(View->SavePaneToBitmap(7, File, 10, 10), EListError);
  EXPECT_THROW(View->CreateMetaFile(-1, 10, 10), EListError);
  auto M = View->CreateMetaFile(200, 150);
  EXPECT_GT(M->RecordCount(), 10u);
}

// Splitters take room on the screen but none in pictures and prints: the
// panes stacked there share the whole height, down to the last row.
TEST_F(ViewFilesTest, StackedPanesFillPicturesAndPrintsToTheBottom) {
  const TColor Magenta = RGBToColor(255, 0, 255);  // the view's colour, left where nothing paints
  View->SetColor(Magenta);
  // The shares add up to 100, so the stacked heights must fill the whole picture height.
  const double Shares[3] = {50, 30, 20};
  for (double Share : Shares) {
    TVivGDIPChartPane& P = AddAreaPane(*View);
    P.SetHeight(Share);
    P.Splitter().SetVisible(true);
    P.Splitter().SetHeight(15);
  }
  Show();
  Integer OnScreen = 0;
  for (Integer I = 0; I < 3; ++I) OnScreen += View->Panes().Items(I)->PixelHeight();
  // Only two splitters of 15 pixels take room on screen, though all three panes show one.
  EXPECT_EQ(OnScreen, View->Height() - 2 * 15);
  // A height of 137 does not split evenly (137 * 50 / 100 = 68.5). Each height is allowed one
  // pixel of rounding, and the summed tops must end at exactly H.
  for (Integer H : {View->Height(), 2 * View->Height(), 137}) {
    const auto Stack = View->StackedPanes(H);
    ASSERT_EQ(Stack.size(), 3u);
    Integer Top = 0;
    for (std::size_t K = 0; K < 3; ++K) {
      EXPECT_EQ(Stack[K].Index, Integer(K));
      EXPECT_EQ(Stack[K].Top, Top) << H;
      EXPECT_NEAR(Stack[K].Height, H * Shares[K] / 100, 1.0) << H << " pane " << K;
      Top += Stack[K].Height;
    }
    EXPECT_EQ(Top, H);
  }
  // Below its last painted row a chart leaves only its bottom margin
  // unpainted; a picture of the view's size leaves no more than the screen
  // does, so no strip is left blank for the splitters.
  const Integer W = View->Width(), H = View->Height();
  // Scans rows upward from the bottom, every second column, and returns how many bottom rows are
  // all magenta. H means nothing was painted.
  auto Gap = [&](TCanvas& C) {
    for (Integer Y = H - 1; Y >= 0; --Y)
      for (Integer X = 0; X < W; X += 2)
        if (C.Pixel(X, Y) != Magenta) return H - 1 - Y;
    return H;
  };
  TBitmap Screen;
  View->PaintToBitmap(Screen);
  const Integer OnScreenGap = Gap(*Screen.Canvas());
  ASSERT_LT(OnScreenGap, 20);
  auto Played = [&](const TChartMetafile& Meta) {
    // The magenta fill before playback lets Gap treat rows the metafile leaves unpainted like the
    // view's own colour.
    auto B = std::make_unique<TBitmap>(W, H);
    B->SetPixelFormat(pf24bit);
    B->Canvas()->Brush()->SetColor(Magenta);
    B->Canvas()->FillRect({0, 0, W, H});
    Meta.Draw(*B->Canvas(), {0, 0, W, H});
    return B;
  };
  // The 2 extra rows allow for rounding, but not for a splitter's 15 blank rows at the bottom.
  EXPECT_LE(Gap(*View->GenerateBitmap(W, H)->Canvas()), OnScreenGap + 2) << "bitmap";
  EXPECT_LE(Gap(*Played(*View->CreateMetaFile(W, H))->Canvas()), OnScreenGap + 2) << "metafile";
  TChartMetafile Printed(W, H);
  {
    TChartMetafileCanvas Canvas(Printed);
    View->PrintAllPanes(Canvas, {0, 0, W, H});
  }
  EXPECT_LE(Gap(*Played(Printed)->Canvas()), OnScreenGap + 2) << "print";
  const String File = Path("stacked.bmp");
  RemoveFile(File);
  // The BMP file is loaded back at full height so the check covers the encoded picture and not
  // only the in-memory bitmap.
  View->SaveToImage(File, W, H, itBMP, 100);
  TBitmap Saved;
  Saved.LoadFromFile(File);
  ASSERT_EQ(Saved.Height(), H);
  EXPECT_LE(Gap(*Saved.Canvas()), OnScreenGap + 2) << "image file";
}

TEST_F(ViewFilesTest, TheMirrorFillsTheBottomMarginWithAFadedCopy) {
  TVivGDIPChartPane& P = AddAreaPane(*View);
  // The 50-pixel bottom margin gives the mirror room to be drawn below the series area.
  P.Margin().SetBottomMargin(50);
  Show();
  EXPECT_EQ(P.Chart().MirrorRect(P.Rectangle()).Height(), 0);  // no mirror asked for
  P.SetMirror(true);
  View->Refresh();
  const TRect M = P.Chart().MirrorRect(P.Rectangle());
  ASSERT_GT(M.Height(), 10);
  // The mirror starts at the series area's left edge, not the pane's.
  EXPECT_EQ(M.Left, P.SeriesRect().Left);
  TBitmap Shot(View->Width(), View->Height());
  Shot.SetPixelFormat(pf24bit);
  View->PaintTo(Shot.Canvas()->Handle(), 0, 0);
  const Integer X = (M.Left + M.Right) / 2;
  // Both probes sit 2 pixels inside the mirror, one near the series area and one near the bottom.
  const TColor Top = Shot.Canvas()->Pixel(X, M.Top + 2), Bottom = Shot.Canvas()->Pixel(X, M.Bottom - 2);
  // Blue near the series area, fading to the view's white further down.
  EXPECT_GT(BlueOf(Top) - RedOf(Top), 60);
  // A smaller blue-over-red difference at the bottom shows the copy fading towards the white view.
  EXPECT_LT(BlueOf(Bottom) - RedOf(Bottom), BlueOf(Top) - RedOf(Top));
  // Without a bottom margin there is nothing to fill.
  P.Margin().SetBottomMargin(0);
  EXPECT_EQ(P.Chart().MirrorRect(P.Rectangle()).Height(), 0);
}
