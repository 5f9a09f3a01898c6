// The image control and the control base it stands on: where the picture
// goes, which picture is shown for the display scale, automatic size, the
// draw events, fill and stroke, state pictures, hit testing, style
// adaptation and settings; shown on a form and saved as PNG pictures
// (image-*.png beside the test program) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "WidgetsTestSupport.h"
#include "chart/widgets/win/VivIzudeBitmapContainer.h"
#include "chart/widgets/win/VivIzudeImage.h"
#include "rtl/FormatSettings.h"
#include "tests/support/ScreenCapture_win.h"

using namespace widgets_test;

namespace {

// The DPI this run's Wine prefix was made with.
Integer ExpectedDPI() {
  // Reads the DPI from the QUORVEL_WINE_DPI environment variable and falls back to 96 when it is
  // unset; text that atoi cannot read gives 0, which the on-screen test's assertion against the
  // screen's DPI then reports.
  const char* Dpi = std::getenv("QUORVEL_WINE_DPI");
  return Dpi ? std::atoi(Dpi) : 96;
}

void SaveShot(TBitmap& Shot, const std::string& Name) {
  // Puts the DPI into the file name, so runs at different scales keep separate pictures, for
  // example "image-placements-144dpi.png" at 144 DPI.
  testsupport::SavePng(&Shot, Name + "-" + std::to_string(ExpectedDPI()) + "dpi.png");
}

// Reads through GDI's GetPixel on the shot's canvas handle, so the result is a COLORREF and is
// compared with TColor literals as it stands.
TColor ImagePixelAt(TBitmap& Shot, Integer X, Integer Y) { return ::GetPixel(Shot.Canvas()->Handle(), X, Y); }

// The picture's green, perhaps blended with its black frame by scaling.
bool Greenish(TColor C) { return (C & 0xFF) < 0x30 && ((C >> 8) & 0xFF) > 0x50 && ((C >> 16) & 0xFF) < 0x30; }

// Every test gets a fresh form, and each image made through NewImage has that form as owner and
// parent; the tests never free these images themselves.
struct ImageControlTest : ::testing::Test {
  void SetUp() override {
    // The form's grey differs from the image's white default background, so the screen tests can
    // tell the form, the control and the picture apart.
    Form = NewForm(420, 300);
    Form->SetColor(0xE0E0E0);
  }
  void TearDown() override {
    // The form goes first, then the message queue is run, so messages still waiting for its
    // windows are handled before the next test starts.
    Form.reset();
    Application->ProcessMessages();
  }
  TVivIzudeImage* NewImage(Integer X, Integer Y) {
    auto* I = new TVivIzudeImage(Form.get());
    I->SetParent(Form.get());
    I->SetLeft(X);
    I->SetTop(Y);
    return I;
  }
  void ShowForm() {
    // Show, Update and ProcessMessages together make the controls paint before a test reads their
    // events or captures the form.
    Form->Show();
    Form->Update();
    Application->ProcessMessages();
  }
  TFormPtr Form;
};

// Without a picture the paint rectangle is empty, all four edges 0, whatever the placement
// switches say.
TEST_F(ImageControlTest, StartsWithItsDefaults) {
  TVivIzudeImage* I = NewImage(0, 0);
  EXPECT_EQ(I->Width(), 100);
  EXPECT_EQ(I->Height(), 100);
  EXPECT_TRUE(I->Center());
  EXPECT_TRUE(I->AspectRatio());
  EXPECT_FALSE(I->Stretch());
  EXPECT_FALSE(I->Cropping());
  EXPECT_FALSE(I->AutoSize());
  EXPECT_EQ(I->GetVersion(), u"1.0.0.0");
  EXPECT_EQ(I->Color(), 0xFFFFFF);
  EXPECT_EQ(I->Fill()->Kind(), gfkSolid);
  EXPECT_EQ(I->Stroke()->Color(), 0xC0C0C0);
  EXPECT_TRUE(I->TabStop());
  EXPECT_TRUE(I->HitTest());
  EXPECT_EQ(I->GetBitmap(), nullptr);
  const TRectF R = I->GetPaintRectangle();
  EXPECT_EQ(R.Left, 0);
  EXPECT_EQ(R.Top, 0);
  EXPECT_EQ(R.Right, 0);
  EXPECT_EQ(R.Bottom, 0);
}

// A 40 by 20 picture in the 100 by 100 default control. Centred: left (100-40)/2 = 30 and top
// (100-20)/2 = 40. Stretched with the aspect kept: the factor is min(100/40, 100/20) = 2.5, which
// gives 100 by 50 and a top of (100-50)/2 = 25.
TEST_F(ImageControlTest, PlacesThePictureByItsSwitches) {
  TVivIzudeImage* I = NewImage(0, 0);
  I->SetBitmap(MakePicture(40, 20, 0xFF0000).get());
  const struct {
    bool Center, Cropping, Stretch, AspectRatio;
    TRectF Expected;
  } Cases[] = {
      {true, false, false, true, {30, 40, 70, 60}},   // centred at its own size
      {false, false, false, true, {0, 0, 40, 20}},    // top-left corner
      {false, true, false, true, {30, 40, 70, 60}},   // cropping centres too
      {true, false, true, true, {0, 25, 100, 75}},    // stretched, aspect kept
      {false, false, true, false, {0, 0, 100, 100}},  // stretched to the control
      {true, false, false, false, {30, 40, 70, 60}},  // neither: its own size
  };
  // One image is reused for every row, so each row sets all four switches and no row inherits a
  // switch from the row before.
  for (const auto& C : Cases) {
    I->SetCenter(C.Center);
    I->SetCropping(C.Cropping);
    I->SetStretch(C.Stretch);
    I->SetAspectRatio(C.AspectRatio);
    const TRectF R = I->GetPaintRectangle();
    // Only the first check streams the four switches, which is enough to tell which row failed.
    EXPECT_EQ(R.Left, C.Expected.Left) << C.Center << C.Cropping << C.Stretch << C.AspectRatio;
    EXPECT_EQ(R.Top, C.Expected.Top);
    EXPECT_EQ(R.Right, C.Expected.Right);
    EXPECT_EQ(R.Bottom, C.Expected.Bottom);
  }
}

// A handler counts OnBitmapChanged and checks that the sender is the image itself; only at least
// one call is required.
TEST_F(ImageControlTest, AutoSizeFollowsThePictureAndClearKeepsTheOwnBitmap) {
  TVivIzudeImage* I = NewImage(0, 0);
  int Changes = 0;
  I->OnBitmapChanged = [&](TObject* Sender) {
    EXPECT_EQ(Sender, I);
    ++Changes;
  };
  // With auto size on and no picture at all, the control keeps its 100 pixel default.
  I->SetAutoSize(true);
  EXPECT_EQ(I->Width(), 100);  // nothing to size to
  I->SetBitmap(MakePicture(32, 24, 0x00FF00).get());
  EXPECT_GE(Changes, 1);
  EXPECT_EQ(I->Width(), 32);
  EXPECT_EQ(I->Height(), 24);

  // Clear empties the Bitmaps list, but the picture set through SetBitmap stays, which the width
  // of 32 proves.
  I->Bitmaps()->AddBitmap(MakePicture(10, 10, 0).get(), 1);
  I->Clear();
  EXPECT_EQ(I->Bitmaps()->Count(), 0);
  EXPECT_EQ(I->Bitmap()->Width(), 32);

  // From a container, when the own picture is empty.
  TVivIzudeImage* J = NewImage(0, 0);
  auto* C = new TVivIzudeBitmapContainer(Form.get());
  const String Dir = ScratchFolder(u"autosize");
  // Writes a 50 by 30 PNG into a scratch folder; the container loads it under the name "p".
  SavePng(Dir + u"p.png", 50, 30, 0x808000);
  C->AddFromFile(Dir + u"p.png", u"p");
  // J's own picture is empty, so auto size takes the size of the container picture that the name
  // refers to once the container is set.
  J->Bitmaps()->AddBitmapName(u"p");
  J->SetAutoSize(true);
  J->SetBitmapContainer(C);
  EXPECT_EQ(J->Width(), 50);
  EXPECT_EQ(J->Height(), 30);
  // Deleting the container must clear J's reference to it, and with it the picture that GetBitmap
  // found.
  delete C;
  EXPECT_EQ(J->BitmapContainer(), nullptr);
  EXPECT_EQ(J->GetBitmap(), nullptr);
}

TEST_F(ImageControlTest, ABeforeDrawHandlerCanSuppressAllPainting) {
  TVivIzudeImage* Plain = NewImage(10, 10);
  TVivIzudeImage* Suppressed = NewImage(150, 10);
  // Both images get the same 40 by 40 picture, centred at 30..70 in each 100 by 100 control, so
  // the plain one covers form pixel (60,60) and the suppressed one (200,60).
  for (TVivIzudeImage* I : {Plain, Suppressed}) I->SetBitmap(MakePicture(40, 40, 0x0000FF).get());
  int After = 0;
  // Setting ADefaultDraw to false stops the default painting, and OnAfterDraw is then not raised
  // either, which the count of 0 checks.
  Suppressed->OnBeforeDraw = [](TObject*, TVivIzudeGraphics*, const TRectF&, bool& ADefaultDraw) {
    ADefaultDraw = false;
  };
  Suppressed->OnAfterDraw = [&](TObject*, TVivIzudeGraphics*, const TRectF&) { ++After; };
  int PlainAfter = 0;
  Plain->OnAfterDraw = [&](TObject*, TVivIzudeGraphics*, const TRectF&) { ++PlainAfter; };
  ShowForm();
  auto Shot = testsupport::ClientSurfaceImage(Form.get());
  EXPECT_EQ(After, 0);
  EXPECT_GE(PlainAfter, 1);
  EXPECT_EQ(ImagePixelAt(*Shot, 60, 60), 0x0000FF) << "the plain image shows its picture";
  EXPECT_NE(ImagePixelAt(*Shot, 200, 60), 0x0000FF) << "the suppressed image drew its picture";
}

// The control's Color follows the fill: the fill colour when the kind is solid, and clBtnFace both
// when the kind is gfkNone and when the colour is clNone.
TEST_F(ImageControlTest, FillAndStrokeDriveTheColourAndStylesAreUndone) {
  TVivIzudeImage* I = NewImage(0, 0);
  I->Fill()->SetColor(0x123456);
  EXPECT_EQ(I->Color(), 0x123456);
  I->Fill()->SetKind(gfkNone);
  EXPECT_EQ(I->Color(), clBtnFace);
  I->Fill()->SetKind(gfkSolid);
  I->Fill()->SetColor(clNone);
  EXPECT_EQ(I->Color(), clBtnFace);

  // A style that gives a grid cell fill and border colour.
  struct TGreenStyle : TVivIzudeStyleServices {
    bool Enabled() const override { return true; }
    String Name() const override { return u"Green"; }
    bool GetElementColor(const TThemedElementDetails& D, TElementColor Which, TColor& C) const override {
      if (D != GetElementDetails(tgCellNormal)) return false;
      C = Which == ecFillColor ? 0x00FF00 : 0x008000;
      return true;
    }
    void DrawElement(const TThemedElementDetails&, TRasterImage&, const TRect&) const override {}
  } Green;
  // The active style is global, so the test clears it again before Green goes out of scope.
  TVivIzudeStyleManager::SetActiveStyle(&Green);
  // Switching adaptation on copies the style's cell colours into the fill and the stroke, and the
  // global DefaultBackgroundColor follows them too.
  I->SetAdaptToStyle(true);
  EXPECT_EQ(I->Fill()->Color(), 0x00FF00);
  EXPECT_EQ(I->Stroke()->Color(), 0x008000);
  EXPECT_EQ(DefaultBackgroundColor, 0x00FF00);
  I->SetAdaptToStyle(false);
  // With adaptation off and no active style, the fill and stroke return to the defaults checked in
  // the first test.
  TVivIzudeStyleManager::SetActiveStyle(nullptr);
  EXPECT_EQ(I->Fill()->Color(), 0xFFFFFF);
  EXPECT_EQ(I->Stroke()->Color(), 0xC0C0C0);
  I->SetAdaptToStyle(false);  // back to the defaults of the system look
  EXPECT_EQ(DefaultBackgroundColor, 0xFFFFFF);
  EXPECT_EQ(DefaultActiveFillColor, MakeColor(229, 241, 251));
}

TEST_F(ImageControlTest, StatePicturesAreCachedButButtonsAreRebuilt) {
  TVivIzudeImage* I = NewImage(0, 0);
  ShowForm();
  // The checked picture is cached: a second call with the same flags returns the same pointer, and
  // other flags give another picture.
  TPicture* Check = I->GetCheckBoxBitmap(true, false, true);
  ASSERT_NE(Check, nullptr);
  EXPECT_EQ(I->GetCheckBoxBitmap(true, false, true), Check);
  EXPECT_EQ(Check->Width(), 16);
  EXPECT_NE(I->GetCheckBoxBitmap(false, false, true), Check);
  EXPECT_NE(I->GetRadioButtonBitmap(true, false, true), nullptr);
  // Button pictures are made to the width and height asked for.
  TPicture* Disabled = I->GetButtonBitmap(40, 20, true, true, false);
  ASSERT_NE(Disabled, nullptr);
  EXPECT_EQ(Disabled->Width(), 40);
  EXPECT_EQ(Disabled->Height(), 20);
  // A height of 10.5 comes out as 10 because rounding goes half to even.
  TPicture* Smaller = I->GetButtonBitmap(30, 10.5f, false, false, true);
  EXPECT_EQ(Smaller->Width(), 30);
  EXPECT_EQ(Smaller->Height(), 10);  // rounded half to even
  I->SetAdaptToStyle(false);         // a style change drops the cache
  EXPECT_NE(I->GetCheckBoxBitmap(true, false, true), nullptr);
}

TEST_F(ImageControlTest, HitTestOffLetsClicksThrough) {
  TVivIzudeImage* I = NewImage(0, 0);
  ShowForm();
  // WM_NCHITTEST takes screen coordinates packed into LPARAM, so the client point (10,10) is first
  // turned into screen coordinates.
  const TPoint P = I->ClientToScreen({10, 10});
  const LPARAM At = MAKELPARAM(P.X, P.Y);
  EXPECT_NE(::SendMessageW(I->Handle(), WM_NCHITTEST, 0, At), HTTRANSPARENT);
  I->SetHitTest(false);
  // With hit testing off the control answers HTTRANSPARENT, and Windows then sends the mouse to
  // the window beneath it.
  EXPECT_EQ(::SendMessageW(I->Handle(), WM_NCHITTEST, 0, At), HTTRANSPARENT);
}

TEST_F(ImageControlTest, ScalingToTheSameDPIChangesNothing) {
  // The subclass records each ChangeDPIScale call in place of the base behaviour, so the test can
  // count how often scaling asks for one.
  struct TCounting : TVivIzudeImage {
    using TVivIzudeImage::TVivIzudeImage;
    void ChangeDPIScale(Integer M, Integer D) override { Calls.push_back({M, D}); }
    std::vector<std::pair<Integer, Integer>> Calls;
  };
  auto* I = new TCounting(Form.get());
  // A multiplier equal to the divisor is no change, and no call is recorded.
  I->ScaleBy(96, 96);
  EXPECT_TRUE(I->Calls.empty());
  I->ScaleBy(144, 96);
  ASSERT_EQ(I->Calls.size(), 1u);
  // The width becomes 100 * 144 / 96 = 150 even though the overridden ChangeDPIScale does nothing
  // but record.
  EXPECT_EQ(I->Width(), 150);
}

TEST_F(ImageControlTest, SettingsFilterFrameworkPropertiesAndAFailedLoadChangesNothing) {
  TVivIzudeImage* I = NewImage(0, 0);
  // By default Width is kept out of the saved settings; an OnCanSaveProperty handler can let it in
  // by setting ACanSave.
  EXPECT_FALSE(I->CanSaveProperty(I, u"Width", tkInteger));
  I->OnCanSaveProperty = [](TObject*, TObject*, const String& Name, TTypeKind, bool& ACanSave) {
    if (Name == u"Width") ACanSave = true;
  };
  EXPECT_TRUE(I->CanSaveProperty(I, u"Width", tkInteger));
  // The handler is removed so the save below uses the default filter and leaves Width out.
  I->OnCanSaveProperty = nullptr;

  I->SetBitmap(MakePicture(24, 12, 0x00FFFF).get());
  I->SetStretch(true);
  I->Fill()->SetColor(0x0000FF);
  // A comma decimal separator is set before saving so the writer is tested under a locale that
  // differs from the document's number format; the separator is put back at the end of the test.
  FormatSettings.DecimalSeparator = u',';
  TBytesStream S;
  I->SaveSettingsToStream(&S);
  // The stream's bytes are read as 8-bit text.
  const std::string Json(reinterpret_cast<const char*>(S.Bytes().data()), static_cast<std::size_t>(S.Size()));
  // rfind at position 0 tests whether the text starts with the type tag.
  EXPECT_EQ(Json.rfind("{\"$type\":\"TVivIzudeImage\"", 0), 0u) << Json;
  EXPECT_EQ(Json.find("BitmapContainer"), std::string::npos);
  EXPECT_NE(Json.find("\"Opacity\":1"), std::string::npos) << "a number was written with the locale's separator";

  TVivIzudeImage* J = NewImage(0, 0);
  J->LoadSettingsFromStream(&S);
  // Loading must leave the locale's separator as the test set it.
  EXPECT_EQ(FormatSettings.DecimalSeparator, u',');
  EXPECT_TRUE(J->Stretch());
  EXPECT_EQ(J->Fill()->Color(), 0x0000FF);
  EXPECT_EQ(J->Bitmap()->Width(), 24);

  // Cut short after the pictures: nothing of it stays.
  TVivIzudeImage* K = NewImage(0, 0);
  // The quoted key "Stretch" is 9 characters, so the cut keeps only 3 more and ends inside what
  // follows the key, after the pictures have been written.
  std::string Cut = Json.substr(0, Json.find("\"Stretch\"") + 12);
  TBytesStream Broken;
  Broken.WriteBuffer(Cut.data(), static_cast<Integer>(Cut.size()));
  // After the throw, K must still have its defaults: loading applies nothing unless the whole
  // document reads.
  EXPECT_ANY_THROW(K->LoadSettingsFromStream(&Broken));
  EXPECT_FALSE(K->Stretch());
  EXPECT_EQ(K->Fill()->Color(), 0xFFFFFF);
  EXPECT_TRUE(IsPictureEmpty(K->Bitmap()));
  FormatSettings.DecimalSeparator = u'.';
}

TEST_F(ImageControlTest, TheUndoManagerRestoresEarlierSettings) {
  TVivIzudeImage* I = NewImage(0, 0);
  TVivIzudeUndoManager* U = I->UndoManager();
  // UndoManager returns the same object on every call.
  ASSERT_EQ(U, I->UndoManager());
  // The stack starts empty, so the steps below are the only ones recorded.
  U->ClearUndoStack();
  I->SetStretch(true);
  I->Stroke()->SetColor(0x0000FF);
  U->PushState(u"Stretch");
  I->SetCenter(false);
  U->PushState(u"Corner");
  // The first undo returns to the state pushed as "Stretch": Center is back on and Stretch is
  // still on.
  U->Undo();
  EXPECT_TRUE(I->Center());
  EXPECT_TRUE(I->Stretch());
  // The second undo goes back to before the first push, which also undoes the stroke colour.
  U->Undo();
  EXPECT_FALSE(I->Stretch());
  EXPECT_EQ(I->Stroke()->Color(), 0xC0C0C0);
  // After two undos the next redo is the earlier step, "Stretch", and redoing it brings the stroke
  // colour 0x0000FF back.
  EXPECT_EQ(U->NextRedoAction(), u"Stretch");
  U->Redo();
  EXPECT_EQ(I->Stroke()->Color(), 0x0000FF);
}

// ---------------------------------------------------------------- on screen at this DPI

struct ImageControlScreen : ImageControlTest {};

TEST_F(ImageControlScreen, ShowsEachPlacementAndTheContainerPictureForTheDisplayScale) {
  // The display scale is the main form's.
  Application->SetMainForm(Form.get());
  // The test needs the run's DPI, for example 144, which gives a scale of 144 / 96 = 1.5.
  const Integer Dpi = Screen->PixelsPerInch();
  ASSERT_EQ(Dpi, ExpectedDPI());
  const float Scale = static_cast<float>(Dpi) / 96;

  auto* C = new TVivIzudeBitmapContainer(Form.get());
  const String Dir = ScratchFolder(u"screen");
  // The container pictures are named with the scale after an underscore; the image asks for "logo"
  // at scale 1 and 1.5 and gets the one for the display scale.
  SavePng(Dir + u"logo_1.png", 32, 32, 0xFF0000);    // blue at 96 DPI
  SavePng(Dir + u"logo_1.5.png", 48, 48, 0x0080FF);  // orange at 144 DPI
  C->AddFromFile(Dir + u"logo_1.png", u"logo_1");
  C->AddFromFile(Dir + u"logo_1.5.png", u"logo_1.5");

  struct TCase {
    const char* Name;
    bool Center, Stretch, Cropping;
  };
  const TCase Cases[] = {{"centred", true, false, false},
                         {"top-left", false, false, false},
                         {"stretched", true, true, false},
                         {"cropped", false, false, true}};
  std::vector<TVivIzudeImage*> Images;
  for (std::size_t K = 0; K < std::size(Cases); ++K) {
    // Four 90 by 90 images side by side at x = 10, 110, 210 and 310, each with the same 40 by 20
    // picture.
    TVivIzudeImage* I = NewImage(10 + static_cast<Integer>(K) * 100, 10);
    I->SetWidth(90);
    I->SetHeight(90);
    I->SetBitmap(MakePicture(40, 20, 0x00A000).get());
    I->SetCenter(Cases[K].Center);
    I->SetStretch(Cases[K].Stretch);
    I->SetCropping(Cases[K].Cropping);
    Images.push_back(I);
  }
  TVivIzudeImage* Scaled = NewImage(10, 120);
  Scaled->SetWidth(90);
  Scaled->SetHeight(90);
  Scaled->Bitmaps()->AddBitmapName(u"logo", 1);
  Scaled->Bitmaps()->AddBitmapName(u"logo", 1.5f);
  Scaled->SetBitmapContainer(C);
  ShowForm();

  // The container's picture for the display scale, named with the scale.
  const String Wanted = Scale > 1.25f ? u"logo_1.5" : u"logo_1";
  // A display scale above 1.25 picks the 1.5 picture: 144 DPI gives "logo_1.5", while 120 DPI
  // (scale 1.25) still gives "logo_1".
  EXPECT_EQ(Scaled->GetBitmap(), C->FindBitmap(Wanted)) << "display scale " << Scale;

  auto Shot = testsupport::ClientSurfaceImage(Form.get());
  SaveShot(*Shot, "image-placements");
  // The picture fills its paint rectangle: green just inside each corner
  // (the frame is one pixel), background just outside.
  for (std::size_t K = 0; K < Images.size(); ++K) {
    const TRectF R = Images[K]->GetPaintRectangle();
    // The paint rectangle is in the control's own coordinates, so the control's Left and Top turn
    // it into form client coordinates.
    const Integer L = Images[K]->Left() + static_cast<Integer>(R.Left),
                  T = Images[K]->Top() + static_cast<Integer>(R.Top);
    const Integer Rt = Images[K]->Left() + static_cast<Integer>(R.Right),
                  B = Images[K]->Top() + static_cast<Integer>(R.Bottom);
    // Each corner is probed 5 pixels inside, and 6 from the right and bottom edges because those
    // edges lie just past the picture; Greenish allows for the frame blending in when the picture
    // is scaled.
    for (const TPoint& P : {TPoint{L + 5, T + 5}, TPoint{Rt - 6, T + 5}, TPoint{L + 5, B - 6}, TPoint{Rt - 6, B - 6}})
      EXPECT_TRUE(Greenish(ImagePixelAt(*Shot, P.X, P.Y))) << Cases[K].Name << " at " << P.X << "," << P.Y;
    // The centre must be exactly the picture's colour.
    EXPECT_EQ(ImagePixelAt(*Shot, (L + Rt) / 2, (T + B) / 2), 0x00A000) << Cases[K].Name;
    // The pixel above the picture is only checked when at least two rows of the control lie above
    // it; the top-left case starts at the control's top and is skipped.
    if (T > Images[K]->Top() + 2) {
      EXPECT_NE(ImagePixelAt(*Shot, (L + Rt) / 2, T - 2), 0x00A000) << Cases[K].Name;
    }
  }
  const Integer CX = Scaled->Left() + Scaled->Width() / 2, CY = Scaled->Top() + Scaled->Height() / 2;
  // The centre of the scaled image must show the container picture chosen for the display scale,
  // as the file names record.
  EXPECT_EQ(ImagePixelAt(*Shot, CX, CY), Scale > 1.25f ? 0x0080FF : 0xFF0000);
  // Outside the picture: the control's white background.
  EXPECT_EQ(ImagePixelAt(*Shot, Images[1]->Left() + Images[1]->Width() - 5, Images[1]->Top() + Images[1]->Height() - 5),
            0xFFFFFF);
}

struct BitmapContainerScreen : ImageControlTest {};

// The container's design-time look: a framed 26 by 26 icon.
TEST_F(BitmapContainerScreen, IsAFramedIconWhileDesigned) {
  // Adding csDesigning to the component state makes the container draw its design-time look
  // without a designer.
  struct TDesigned : TVivIzudeBitmapContainer {
    using TVivIzudeBitmapContainer::TVivIzudeBitmapContainer;
    void Design() {
      TComponentState S = ComponentState();
      S.Include(csDesigning);
      SetComponentState(S);
    }
  };
  auto* C = new TDesigned(Form.get());
  C->Design();
  C->SetParent(Form.get());
  // Bounds of 100 by 100 are asked for, yet the designed container stays 26 pixels wide.
  C->SetBounds(20, 20, 100, 100);
  ShowForm();
  auto Shot = testsupport::ClientSurfaceImage(Form.get());
  SaveShot(*Shot, "container-designed");
  EXPECT_EQ(C->Width(), 26);
  // With the container at x = 20, the frame columns are x = 20 and x = 20 + 25 = 45; (33,33) lies
  // inside.
  EXPECT_EQ(ImagePixelAt(*Shot, 20, 30), 0x000000) << "the frame";
  EXPECT_EQ(ImagePixelAt(*Shot, 45, 30), 0x000000);
  EXPECT_NE(ImagePixelAt(*Shot, 33, 33), 0x000000) << "the inside";
}

TEST_F(BitmapContainerScreen, ShowsEveryStoredPictureByName) {
  auto* C = new TVivIzudeBitmapContainer(Form.get());
  const String Dir = ScratchFolder(u"gallery");
  const TColor Colors[] = {0x0000FF, 0x00C000, 0xFF0000, 0x00C0FF, 0xC000C0};
  for (int K = 0; K < 5; ++K) {
    const String Name = u"pic" + IntToStr(K) + u".png";
    // Each picture has its own size (16+12K by 40-4K) and colour, so a mix-up shows on screen.
    SavePng(Dir + Name, 16 + K * 12, 40 - K * 4, Colors[K]);
  }
  // The folder is loaded through a wildcard mask.
  C->AddFromFolder(Dir + u"pic*.png");
  ASSERT_EQ(C->ItemCount(), 5);
  for (Integer K = 0; K < C->ItemCount(); ++K) {
    TVivIzudeImage* I = NewImage(10 + K * 80, 10);
    I->SetWidth(70);
    I->SetHeight(70);
    I->Bitmaps()->AddBitmapName(C->GetBitmapName(K));
    I->SetBitmapContainer(C);
  }
  ShowForm();
  auto Shot = testsupport::ClientSurfaceImage(Form.get());
  SaveShot(*Shot, "container-gallery");
  for (Integer K = 0; K < C->ItemCount(); ++K) {
    // The item's order need not match the file order, so the colour index comes from the digit
    // after "pic" in the stored name, for example "pic3" gives 3.
    const Integer Index = C->GetBitmapName(K)[3] - u'0';
    // 35 is half of the 70 pixel image, so the point is the centre of image K, where its picture
    // lies.
    const Integer X = 10 + K * 80 + 35, Y = 10 + 35;
    EXPECT_EQ(ImagePixelAt(*Shot, X, Y), Colors[Index]) << K;
  }
}

}  // namespace
