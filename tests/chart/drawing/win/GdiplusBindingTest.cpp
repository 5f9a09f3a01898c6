// The drawing layer's own GDI+ binding beside the program's, under Wine:
// every entry point bound by name from gdiplus.dll, its own start-up, the one
// wrapper family driven through it, a picture drawn through it (saved for a
// person to look at), and wrappers of the two bindings that never change
// sides. The wrapper family itself is tested in tests/chart/gdiplus.
#include <gtest/gtest.h>

#include <array>

#include "chart/drawing/win/VivIzudeGDIPlusClasses.h"
#include "tests/support/GdiplusPicture_win.h"

using testsupport::SaveGdiplusPicture;

// The library handle is asserted first because every later check reads the entry-point table and
// start-up state that depend on it.
TEST(GdiplusBinding, EveryExportedNameIsBoundAndStartedWithItsOwnToken) {
  ASSERT_NE(GdiplusLibrary, nullptr);
  EXPECT_TRUE(VivGdiplusStarted());
  EXPECT_FALSE(VivGdiplusInLibrary());
  // A nonzero token shows the drawing layer's own start-up handed one back; the program's binding
  // holds another, compared at the end.
  EXPECT_NE(StartupToken, 0u);
  EXPECT_EQ(StartupInput.GdiplusVersion, 1u);
  EXPECT_FALSE(StartupInput.SuppressBackgroundThread);
  // The table length is fixed, and the loop below walks exactly this many names.
  EXPECT_EQ(GdiplusEntryPointCount, 594u);
  // Each name holds what the library exports under it, nothing else.
  HMODULE Library = LoadLibraryW(L"gdiplus.dll");
  ASSERT_NE(Library, nullptr);
  std::size_t Bound = 0;
  // Each slot is compared with a fresh GetProcAddress on a separately loaded handle, so a slot
  // holding the wrong export, or a pointer for a name the library lacks, fails with that name
  // printed.
  for (std::size_t i = 0; i < GdiplusEntryPointCount; ++i) {
    EXPECT_EQ(GdiplusEntryPoints()[i], GetProcAddress(Library, GdiplusEntryPointNames[i])) << GdiplusEntryPointNames[i];
    Bound += GdiplusEntryPoints()[i] != nullptr;
  }
  FreeLibrary(Library);
  // Null slots are allowed for names the library does not export, so only a lower bound is
  // required: more than 500 of the 594.
  EXPECT_GT(Bound, 500u);
  // The program's own binding starts GDI+ apart, with a token of its own.
  EXPECT_TRUE(GdiPlusReady());
  // Two distinct binding objects; the last test checks, object by object, that wrappers never
  // cross between them.
  EXPECT_NE(&VivGdiplusApi(), &GdiPlus());
}

TEST(GdiplusBinding, UnbindEmptiesEverythingAndTwiceChangesNothing) {
  // As at exit: stop, then unbind; then bound and started again for the tests after.
  StopGdiplus();
  UnbindGdiplusApi();
  EXPECT_EQ(GdiplusLibrary, nullptr);
  // Every slot, not only the library handle, must be cleared, so no stale pointer survives an
  // unbind.
  for (FARPROC P : GdiplusEntryPoints()) ASSERT_EQ(P, nullptr);
  {
    // Without the binding a wrapper reports a status instead of calling in.
    const TGdiPlusApi& Binding = VivGdiplusApi();
    TGPMatrix M(Binding);
    // With the table empty, constructing a matrix records GdiplusNotInitialized instead of calling
    // a null entry point.
    EXPECT_EQ(M.LastResult(), GdiplusNotInitialized);
  }
  // A second unbind on an already empty binding must leave the handle null.
  UnbindGdiplusApi();
  EXPECT_EQ(GdiplusLibrary, nullptr);
  BindGdiplusApi();
  ASSERT_NE(GdiplusLibrary, nullptr);
  EXPECT_NE(GdiplusEntryPoints()[0], nullptr);  // GdipAlloc
  // Both rebinding and restarting are needed: the tests after this one draw through the same
  // binding and expect it live.
  StartGdiplus();
}

TEST(GdiplusBinding, TheOneWrapperFamilyDrawsThroughTheLayersBinding) {
  const TGdiPlusApi& Binding = VivGdiplusApi();
  // A 120 x 80 ARGB bitmap; every pixel check below reads from it.
  TGPBitmap Bitmap(Binding, 120, 80, PixelFormat32bppARGB);
  ASSERT_EQ(Bitmap.LastResult(), Ok);
  // The wrapper refers to the very binding it was made with, so the addresses match.
  EXPECT_EQ(&Bitmap.Binding(), &VivGdiplusApi());
  TGPGraphics G(Binding, &Bitmap);
  ASSERT_EQ(G.LastResult(), Ok);
  G.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPSolidBrush Background(Binding, MakeARGB(255, 255, 255, 255));
  EXPECT_EQ(G.FillRectangle(Background, MakeRect(0, 0, 120, 80)), Ok);
  TGPSolidBrush Red(Binding, MakeARGB(255, 220, 30, 30));
  EXPECT_EQ(G.FillRectangle(Red, MakeRect(10, 10, 40, 30)), Ok);
  // Save returns a nonzero state that Restore takes back, undoing the translation made between
  // them.
  const UINT State = G.Save();
  EXPECT_NE(State, 0u);
  // Shifting by 60 moves the ellipse drawn at x 0..40 to x 60..100, y 10..50, so its centre is the
  // pixel (80, 30) checked below.
  EXPECT_EQ(G.TranslateTransform(60, 0), Ok);
  TGPSolidBrush Blue(Binding, MakeARGB(255, 30, 60, 200));
  EXPECT_EQ(G.FillEllipse(Blue, 0.0f, 10.0f, 40.0f, 40.0f), Ok);
  // Restoring before the zigzag keeps it unshifted, so its first point stays at (10, 70).
  EXPECT_EQ(G.Restore(State), Ok);
  TGPPen Pen(Binding, MakeARGB(255, 0, 128, 0), 3);
  const TGPPointF Zigzag[] = {{10, 70}, {40, 55}, {70, 70}, {100, 55}};
  EXPECT_EQ(G.DrawLines(Pen, Zigzag, 4), Ok);

  ARGB C = 0;
  Bitmap.GetPixel(20, 20, C);
  // Inside the red rectangle, which spans x 10..50 and y 10..40.
  EXPECT_EQ(C, MakeARGB(255, 220, 30, 30));
  Bitmap.GetPixel(80, 30, C);  // the ellipse, moved right by the saved-and-restored transform
  EXPECT_EQ(C, MakeARGB(255, 30, 60, 200));
  Bitmap.GetPixel(5, 5, C);
  EXPECT_EQ(C, MakeARGB(255, 255, 255, 255));
  Bitmap.GetPixel(10, 70, C);
  // Only the colour bits are compared: with anti-aliasing the line's end pixel may be partly
  // transparent, while its colour is the pen's green 0x008000.
  EXPECT_EQ(C & 0x00FFFFFF, 0x008000u);
  // Written to a file for a person to look at; nothing reads it back.
  SaveGdiplusPicture(Bitmap, "drawing_layer_binding.png");
}

TEST(GdiplusBinding, PenColourCapsAndGenericObjects) {
  const TGdiPlusApi& Binding = VivGdiplusApi();
  TGPPen Solid(Binding, MakeARGB(255, 1, 2, 3), 2);
  ARGB C = 0;
  // A solid pen reports its colour exactly as it was given.
  EXPECT_EQ(Solid.GetColor(C), Ok);
  EXPECT_EQ(C, MakeARGB(255, 1, 2, 3));
  EXPECT_EQ(Solid.SetWidth(5), Ok);
  EXPECT_FLOAT_EQ(Solid.GetWidth(), 5);

  TGPHatchBrush Hatch(Binding, HatchStyleCross, MakeARGB(255, 0, 0, 0), MakeARGB(255, 255, 255, 255));
  TGPPen Hatched(Binding, Hatch, 1);
  C = 0x12345678;
  // A pen made from a hatch brush has no single colour: GetColor answers WrongState and leaves the
  // output as it was, which the sentinel value shows.
  EXPECT_EQ(Hatched.GetColor(C), WrongState);
  EXPECT_EQ(C, 0x12345678u);
  EXPECT_EQ(Hatched.GetLastStatus(), Ok);  // not kept

  TGPGraphicsPath Arrow(Binding);
  const TGPPointF Head[] = {{-2, -2}, {0, 0}, {2, -2}};
  Arrow.AddPolygon(Head, 3);
  // A cap built from the arrow-head path, with the second path null.
  TGPCustomLineCap Cap(Binding, &Arrow, nullptr);
  EXPECT_EQ(Cap.GetLastStatus(), Ok);
  EXPECT_EQ(Solid.SetCustomEndCap(&Cap), Ok);
  TGPCustomLineCap Copy(Binding);
  // GetCustomEndCap fills an empty wrapper made from the same binding; a native handle shows it
  // received the pen's cap.
  EXPECT_EQ(Solid.GetCustomEndCap(&Copy), Ok);
  EXPECT_NE(Copy.Native(), nullptr);
  // No target to fill: the call answers InvalidParameter.
  EXPECT_EQ(Solid.GetCustomStartCap(nullptr), InvalidParameter);
  // Clone hands back an owned cap whose width scale can be set and read on its own.
  const auto Clone = Cap.Clone();
  ASSERT_NE(Clone, nullptr);
  EXPECT_EQ(Clone->SetWidthScale(2), Ok);
  EXPECT_FLOAT_EQ(Clone->GetWidthScale(), 2);

  TGPFontFamily* Sans = TGPFontFamily::GenericSansSerif(Binding);
  // Generic objects are kept per binding: two calls return the same pointer.
  EXPECT_EQ(Sans, TGPFontFamily::GenericSansSerif(Binding));
  EXPECT_EQ(&Sans->Binding(), &VivGdiplusApi());
  TGPStringFormat* Typographic = TGPStringFormat::GenericTypographic(Binding);
  EXPECT_EQ(Typographic, TGPStringFormat::GenericTypographic(Binding));
  // The typographic and default formats are separate kept objects.
  EXPECT_NE(Typographic, TGPStringFormat::GenericDefault(Binding));
  EXPECT_NE(TGPFontFamily::GenericSansSerif(GdiPlus()), Sans);  // each binding has its own
}

TEST(GdiplusBinding, PathDataCachedBitmapAndValueBuilders) {
  const TGdiPlusApi& Binding = VivGdiplusApi();
  TPathData Data;
  // A fresh TPathData starts with no points and no arrays.
  EXPECT_EQ(Data.Count, 0);
  EXPECT_EQ(Data.Points, nullptr);
  TGPGraphicsPath Empty(Binding);
  EXPECT_EQ(GetPathData(Empty, Data), Ok);
  // An empty path gives a count of zero and no error.
  EXPECT_EQ(Data.Count, 0);
  TGPGraphicsPath Box(Binding);
  Box.AddRectangle(MakeRect(1, 2, 3, 4));
  ASSERT_EQ(GetPathData(Box, Data), Ok);
  // A rectangle path has four points, starting at its corner (1, 2).
  ASSERT_EQ(Data.Count, 4);
  EXPECT_FLOAT_EQ(Data.Points[0].X, 1);
  EXPECT_EQ(Data.Types[0], 0);  // the start of a figure
  EXPECT_FLOAT_EQ(Data.Points[2].X, 4);
  // The third point is the far corner: (1 + 3, 2 + 4) = (4, 6).
  EXPECT_FLOAT_EQ(Data.Points[2].Y, 6);
  const GpPointF* Arrays = Data.Points;
  EXPECT_EQ(GetPathData(Box, Data), Ok);
  EXPECT_EQ(Data.Points, Arrays);  // reused
  // A shorter path after a longer one reports its own count.
  TGPGraphicsPath Triangle(Binding);
  const TGPPointF Corners[] = {{0, 0}, {5, 0}, {0, 5}};
  Triangle.AddPolygon(Corners, 3);
  TGPGraphicsPath Long(Binding);
  Long.AddRectangle(MakeRect(0, 0, 1, 1));
  Long.AddRectangle(MakeRect(2, 2, 1, 1));
  ASSERT_EQ(GetPathData(Long, Data), Ok);
  // Two rectangles give 4 + 4 = 8 points, more than the triangle's 3.
  EXPECT_EQ(Data.Count, 8);
  ASSERT_EQ(GetPathData(Triangle, Data), Ok);
  // The arrays may now be larger than needed; Count, here 3, is what tells how many points are
  // valid.
  ASSERT_EQ(Data.Count, 3);
  EXPECT_FLOAT_EQ(Data.Points[1].X, 5);
  TGPRectF Bounds{};
  EXPECT_EQ(Box.GetBounds(Bounds), Ok);
  // The bounds of the rectangle 1, 2, 3, 4 keep its width of 3.
  EXPECT_FLOAT_EQ(Bounds.Width, 3);

  TGPBitmap Bitmap(Binding, 8, 8, PixelFormat32bppARGB);
  TGPGraphics G(Binding, &Bitmap);
  TGPBitmap Source(Binding, 4, 4, PixelFormat32bppARGB);
  {
    // This graphics on Source ends with the block, before Source is cached below.
    TGPGraphics SG(Binding, &Source);
    TGPSolidBrush Grey(Binding, MakeARGB(255, 9, 9, 9));
    SG.FillRectangle(Grey, MakeRect(0, 0, 4, 4));
  }
  // The cached bitmap is made for G's device and drawn at (2, 2), covering 2..6, so pixel (4, 4)
  // is grey.
  TGPCachedBitmap Cached(Binding, Source, G);
  EXPECT_EQ(Cached.GetLastStatus(), Ok);
  EXPECT_EQ(G.DrawCachedBitmap(Cached, 2, 2), Ok);
  ARGB C = 0;
  Bitmap.GetPixel(4, 4, C);
  EXPECT_EQ(C, MakeARGB(255, 9, 9, 9));

  // Worked example: 18, 52 and 86 are 0x12, 0x34 and 0x56, packed after alpha 0xFF into
  // 0xFF123456.
  EXPECT_EQ(MakeARGB(255, 18, 52, 86), 0xFF123456u);
  EXPECT_EQ(MakeARGB(0, 0, 0, 0), 0u);
  const TGPRectF R = MakeRect(1.5f, 2.5f, 3.5f, 4.5f);
  // Comparing arrays checks all four fields at once, in X, Y, Width, Height order.
  EXPECT_EQ((std::array<float, 4>{R.X, R.Y, R.Width, R.Height}), (std::array<float, 4>{1.5f, 2.5f, 3.5f, 4.5f}));
}

// Each wrapper calls through the binding it was made with, and so does what
// it makes from itself: the drawing layer's objects and the program's never
// change sides, whichever is made first or wherever they are freed.
TEST(GdiplusBinding, WhatAWrapperMakesKeepsItsBinding) {
  // The same body runs once per binding, so a wrapper that fell over to the other binding fails in
  // exactly one pass.
  for (const TGdiPlusApi* Binding : {&VivGdiplusApi(), &GdiPlus()}) {
    SCOPED_TRACE(Binding == &GdiPlus() ? "program's binding" : "drawing layer's binding");
    TGPBitmap Bitmap(*Binding, 16, 16, PixelFormat32bppARGB);
    ASSERT_EQ(Bitmap.LastResult(), Ok);
    TGPSolidBrush Solid(*Binding, MakeARGB(255, 1, 2, 3));
    TGPTextureBrush Texture(*Binding, Bitmap);
    TGPPen Pen(*Binding, Solid, 2);
    TGPGraphicsPath Path(*Binding);
    Path.AddRectangle(MakeRect(0, 0, 4, 4));
    TGPMatrix Matrix(*Binding);
    TGPRegion Region(*Binding, MakeRect(0, 0, 4, 4));
    TGPStringFormat Format(*Binding);
    TGPImageAttributes Attributes(*Binding);
    TGPFont Font(*Binding, u"Arial", 10);
    ASSERT_NE(Font.Native(), nullptr);
    TGPFontFamily Family(*Binding);
    ASSERT_EQ(Font.GetFamily(&Family), Ok);
    // GetImage makes a new image wrapper from the brush's texture; a graphics is then opened on
    // it, so made objects themselves make more.
    const std::unique_ptr<TGPImage> Image = Texture.GetImage();
    ASSERT_NE(Image, nullptr);
    TGPGraphics Graphics(*Binding, Image.get());
    const auto PenBrush = Pen.GetBrush();
    const auto PenCopy = Pen.Clone();
    const auto BrushCopy = Solid.Clone();
    const auto PathCopy = Path.Clone();
    const auto MatrixCopy = Matrix.Clone();
    const auto RegionCopy = Region.Clone();
    const auto FormatCopy = Format.Clone();
    const auto FontCopy = Font.Clone();
    const auto FamilyCopy = Family.Clone();
    const auto BitmapCopy = Bitmap.Clone();
    const auto AttributesCopy = Attributes.Clone();
    // Copies, objects returned by other calls and the kept generic objects are all gathered to be
    // checked against this pass's binding.
    const TGdiplusBase* Made[] = {PenBrush.get(),
                                  PenCopy.get(),
                                  BrushCopy.get(),
                                  PathCopy.get(),
                                  MatrixCopy.get(),
                                  RegionCopy.get(),
                                  FormatCopy.get(),
                                  FontCopy.get(),
                                  FamilyCopy.get(),
                                  BitmapCopy.get(),
                                  AttributesCopy.get(),
                                  Image.get(),
                                  &Graphics,
                                  &Family,
                                  TGPFontFamily::GenericSerif(*Binding),
                                  TGPStringFormat::GenericDefault(*Binding)};
    for (const TGdiplusBase* Object : Made) {
      ASSERT_NE(Object, nullptr);
      // Compared by address: each object must hold the very binding it came from.
      EXPECT_EQ(&Object->Binding(), Binding);
    }
  }
}
