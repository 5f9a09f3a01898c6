// The widget base on a real form under Wine: drags between two widgets
// made with real mouse input, and a transparent widget showing its
// parent's painting, checked by the pixels on the screen. Pictures are
// saved as customcontrol-*.png beside the test program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/widgets/win/VivIzudeCustomControl.h"
#include "tests/chart/widgets/win/WidgetsTestSupport.h"
#include "tests/support/MessagePump_win.h"
#include "tests/support/MouseInput_win.h"
#include "tests/support/ScreenCapture_win.h"

using namespace widgets_test;
using testsupport::PumpMessagesFor;
using testsupport::PumpMessagesUntil;

namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;

// Records what the drag hooks hear; starts a drag when pressed, if asked.
class TDragProbe : public TVivIzudeCustomControl {
public:
  using TVivIzudeCustomControl::TVivIzudeCustomControl;
  struct THeard {
    TObject* Source;
    TPointF Point;
  };
  bool StartsDrag = false;
  bool Accepts = false;
  std::vector<THeard> Overs, Drops;

  void HandleMouseDown(TMouseButton Button, TShiftState, float, float) override {
    if (StartsDrag && Button == mbLeft) DoBeginDrag();
  }
  void HandleDragOver(TObject* Source, const TPointF& Point, bool& Accept) override {
    Overs.push_back({Source, Point});
    Accept = Accepts;
  }
  void HandleDragDrop(TObject* Source, const TPointF& Point) override { Drops.push_back({Source, Point}); }
};

// Real mouse input: the pointer to a client point of C, with Flags.
void MouseAt(TControl* C, Integer X, Integer Y, DWORD Flags = 0) {
  testsupport::SendMouseInput(C->ClientToScreen({X, Y}), Flags);
}

// The rest of a drag, played by a timer while the drag's own message loop
// runs: the pointer moves over the target twice, then the button comes up.
struct TDragScript {
  TControl* Target = nullptr;
  std::vector<TPoint> Path;
  std::size_t Step = 0;
  bool Released = false;
};
TDragScript* gScript = nullptr;

void CALLBACK PlayDragStep(HWND, UINT, UINT_PTR Id, DWORD) {
  TDragScript& S = *gScript;
  if (S.Step < S.Path.size()) {
    MouseAt(S.Target, S.Path[S.Step].X, S.Path[S.Step].Y);
    ++S.Step;
    return;
  }
  ::KillTimer(nullptr, Id);
  const TPoint& Last = S.Path.back();
  MouseAt(S.Target, Last.X, Last.Y, MOUSEEVENTF_LEFTUP);
  S.Released = true;
}

struct CustomControlTest : ::testing::Test {
  void SetUp() override {
    Form = NewForm(360, 160);
    Form->SetLeft(200);
    Form->SetTop(200);
    Form->SetColor(0xE0E0E0);
  }
  void TearDown() override {
    gScript = nullptr;
    Form.reset();
    Application->ProcessMessages();
  }
  template <class T>
  T* Add(TWinControl* Parent, Integer X, Integer Y, Integer W, Integer H) {
    auto* C = new T(Form.get());
    C->SetParent(Parent);
    C->SetBounds(X, Y, W, H);
    return C;
  }
  void Show() {
    Form->Show();
    ::SetForegroundWindow(Form->Handle());
    Form->Repaint();
    PumpMessagesFor(100);
  }
  TFormPtr Form;
};

}  // namespace

// A drag started by one widget reaches the other's drag hooks with the
// dragged widget as the source and the pointer in the target's client
// coordinates; the drop only where the target accepts.
TEST_F(CustomControlTest, ADragReachesTheTargetsDragHooksWithItsPositions) {
  for (const bool Accepts : {true, false}) {
    SCOPED_TRACE(Accepts ? "accepted" : "refused");
    auto* Source = Add<TDragProbe>(Form.get(), 10, 10, 100, 80);
    auto* Target = Add<TDragProbe>(Form.get(), 200, 10, 120, 100);
    Source->StartsDrag = true;
    Target->Accepts = Accepts;
    Show();

    TDragScript Script;
    Script.Target = Target;
    Script.Path = {{30, 25}, {70, 60}};
    gScript = &Script;
    MouseAt(Source, 20, 20);
    PumpMessagesFor(30);
    ::SetTimer(nullptr, 0, 80, PlayDragStep);
    MouseAt(Source, 20, 20, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpMessagesUntil([&] { return Script.Released && !Source->Dragging(); }, 5000));
    PumpMessagesFor(50);
    gScript = nullptr;

    ASSERT_FALSE(Target->Overs.empty());
    for (const auto& H : Target->Overs) EXPECT_EQ(H.Source, Source);
    EXPECT_FLOAT_EQ(Target->Overs.front().Point.X, 30);
    EXPECT_FLOAT_EQ(Target->Overs.front().Point.Y, 25);
    EXPECT_FLOAT_EQ(Target->Overs.back().Point.X, 70);
    EXPECT_FLOAT_EQ(Target->Overs.back().Point.Y, 60);
    if (Accepts) {
      ASSERT_EQ(Target->Drops.size(), 1u);
      EXPECT_EQ(Target->Drops[0].Source, Source);
      EXPECT_FLOAT_EQ(Target->Drops[0].Point.X, 70);
      EXPECT_FLOAT_EQ(Target->Drops[0].Point.Y, 60);
    } else {
      EXPECT_TRUE(Target->Drops.empty());
    }
    // The drag began over the source itself, which refuses it.
    ASSERT_FALSE(Source->Overs.empty());
    EXPECT_FLOAT_EQ(Source->Overs.front().Point.X, 20);
    EXPECT_FLOAT_EQ(Source->Overs.front().Point.Y, 20);
    EXPECT_TRUE(Source->Drops.empty());
    delete Source;
    delete Target;
  }
}

namespace {

// A parent that paints its left half red and its right half green.
class TBackdrop : public TCustomControl {
public:
  using TCustomControl::TCustomControl;

protected:
  void Paint() override {
    const Integer Half = Width() / 2;
    Canvas()->Brush()->SetColor(Red);
    Canvas()->FillRect(TRect{0, 0, Half, Height()});
    Canvas()->Brush()->SetColor(Green);
    Canvas()->FillRect(TRect{Half, 0, Width(), Height()});
  }
};

// Draws only a blue square in its middle, no background.
class TSeeThrough : public TVivIzudeCustomControl {
public:
  explicit TSeeThrough(TComponent* AOwner) : TVivIzudeCustomControl(AOwner) { DisableBackground(); }
  void SetTransparent(bool Value) { FTransparent = Value; }

protected:
  void Draw(TVivIzudeGraphics* G, const TRectF& R) override {
    G->SetFillKind(gfkSolid);
    G->SetFillColor(Blue);
    G->SetStrokeKind(gskNone);
    const float CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
    G->DrawRectangle(TRectF{CX - 10, CY - 10, CX + 10, CY + 10});
  }
};

TColor PixelAt(TBitmap& Shot, Integer X, Integer Y) { return ::GetPixel(Shot.Canvas()->Handle(), X, Y); }

}  // namespace

// A transparent widget shows its parent's painting under its own drawing,
// whether it paints through its window (buffered or not) or into a DC it is
// given; an opaque one covers it with its own colour.
TEST_F(CustomControlTest, ATransparentWidgetShowsItsParentsPaintingUnderItsOwn) {
  enum TPaintWay { pwWindowBuffered, pwWindowDirect, pwGivenDC };
  struct Case {
    const char* Name;
    bool Transparent;
    TPaintWay Way;
  };
  const Case Cases[] = {
      {"buffered", true, pwWindowBuffered},
      {"direct", true, pwWindowDirect},
      {"given-dc", true, pwGivenDC},
      {"opaque", false, pwWindowBuffered},
  };
  auto* Back = Add<TBackdrop>(Form.get(), 20, 20, 200, 100);
  Show();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Across the middle of the backdrop: half over red, half over green.
    auto* W = Add<TSeeThrough>(Back, 60, 20, 80, 60);
    W->SetTransparent(C.Transparent);
    W->SetDoubleBuffered(C.Way != pwWindowDirect);
    std::unique_ptr<TBitmap> Shot;
    if (C.Way == pwGivenDC) {
      Shot = std::make_unique<TBitmap>(W->Width(), W->Height());
      Shot->SetPixelFormat(pf24bit);
      Shot->Canvas()->Brush()->SetColor(0x000000);
      Shot->Canvas()->FillRect(TRect{0, 0, W->Width(), W->Height()});
      W->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Shot->Canvas()->Handle()), 0);
    } else {
      W->Repaint();
      PumpMessagesFor(100);
      const TPoint Corner = W->ClientToScreen({0, 0});
      Shot = testsupport::ScreenImage(RECT{Corner.X, Corner.Y, Corner.X + W->Width(), Corner.Y + W->Height()});
    }
    testsupport::SavePng(Shot.get(), std::string("customcontrol-transparent-") + C.Name + ".png");
    const TColor Left = PixelAt(*Shot, 5, 30), Right = PixelAt(*Shot, 74, 30), Middle = PixelAt(*Shot, 40, 30);
    EXPECT_EQ(Middle, Blue);
    if (C.Transparent) {
      EXPECT_EQ(Left, Red);
      EXPECT_EQ(Right, Green);
    } else {
      EXPECT_EQ(Left, ColorToRGB(W->Color()));
      EXPECT_EQ(Right, ColorToRGB(W->Color()));
    }
    delete W;
  }
}
