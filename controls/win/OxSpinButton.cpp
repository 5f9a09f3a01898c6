/*
 * Draws a two-part spin button from prebuilt face bitmaps that are shared by every button with the
 * same width, height, style and glyph mode. On paint, TOxSpinButton asks the single
 * TSpinButtonBitmapsManager for a matching TSpinButtonBitmaps set and becomes one of its clients.
 * It drops the set when its size, style or glyphs change, so the next Paint fetches a fitting one.
 * A set renders all its faces up front, either themed or plain and either as classic halves or
 * split along a diagonal, and Draw only copies the face for the pressed, hot or disabled state.
 * Sets and the manager count their clients and delete themselves when the last one leaves.
 */
#include "controls/win/OxSpinButton.h"

#include <algorithm>
#include <map>
#include <string>

#include "controls/win/OxOXCLUtils.h"
#include "controls/win/OxThemes.h"
#include "rtl/FlagScope.h"
#include "rtl/Math.h"
#include "rtl/Store.h"

namespace {

// The SPIN class of the visual styles: parts and their states (the same
// numbers for the up and the down part), and the colours of its edges.
constexpr int kSpinUpPart = 1;
constexpr int kSpinDownPart = 2;
constexpr int kStateNormal = 1;
constexpr int kStateHot = 2;
constexpr int kStatePressed = 3;
constexpr int kStateDisabled = 4;
constexpr int kEdgeLightColor = 3804;
constexpr int kBorderColorHint = 3822;
constexpr int kEdgeShadowColor = 3806;

Integer RoundInt(double Value) { return static_cast<Integer>(Round(Value)); }

// Where the diagonal style puts its two arrows (glyph of w x h).
TPoint UpArrowAt(Integer W, Integer H, Integer w, Integer h) {
  // Centres the glyph in the upper-left quarter and moves it one pixel towards the middle. The
  // down arrow mirrors this in the lower-right quarter. For a 20x20 button and a 6x4 glyph: up at
  // (round(5-3)+1, round(5-2)+1) = (3, 4), down at (round(15-3)-1, round(15-2)-1) = (11, 12).
  return {RoundInt(W / 4.0 - w / 2.0) + 1, RoundInt(H / 4.0 - h / 2.0) + 1};
}
TPoint DownArrowAt(Integer W, Integer H, Integer w, Integer h) {
  return {RoundInt(3.0 * W / 4.0 - w / 2.0) - 1, RoundInt(3.0 * H / 4.0 - h / 2.0) - 1};
}

// Draws Glyph at X, Y with its transparent colour left out; disabled, in
// the embossed style.
void DrawGlyph(TCanvas& Canvas, TBitmap& Glyph, Integer X, Integer Y, bool Enabled) {
  if (Glyph.Empty()) return;
  if (Enabled) {
    Canvas.Draw(X, Y, &Glyph);
    return;
  }
  // The embossed copy is then drawn with its clBtnFace pixels left out, so only the raised shape
  // lands on the canvas.
  std::unique_ptr<TBitmap> disabled = RenderDisabledGlyph(Glyph, Glyph.TransparentColor());
  disabled->SetTransparentColor(clBtnFace);
  disabled->SetTransparentMode(tmFixed);
  disabled->SetTransparent(true);
  Canvas.Draw(X, Y, disabled.get());
}

// The classic style's arrow centred in Half (and clipped to it).
void DrawCentredGlyph(TCanvas& Canvas, TBitmap& Glyph, const TRect& Half, bool Enabled, Integer Shift) {
  if (Glyph.Empty()) return;
  HDC dc = Canvas.Handle();
  // The DC state is saved here and restored when this scope ends, so the clip set next applies to
  // this glyph only.
  const TSavedDC saved(dc);
  IntersectClipRect(dc, Half.Left, Half.Top, Half.Right, Half.Bottom);
  // Shift is 1 for a pressed half, which moves the arrow one pixel right and down. Example: a
  // 20x10 half at the top with a 6x4 glyph puts it at (7, 3), or (8, 4) when pressed.
  DrawGlyph(Canvas, Glyph, Half.Left + (Half.Width() - Glyph.Width()) / 2 + Shift,
            Half.Top + (Half.Height() - Glyph.Height()) / 2 + Shift, Enabled);
}

void Line(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, COLORREF Color) {
  // The select guard is declared after the pen, so it is destroyed first and puts the old pen back
  // before the pen itself is freed.
  TGdiObject pen(CreatePen(PS_SOLID, 1, Color));
  TSelectGuard select(DC, pen.Get());
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
}

COLORREF Rgb(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)); }

}  // namespace

// Loads each named picture once from the executable's resources and caches it, with white as the
// transparent colour. A load that throws caches an empty bitmap, so it is not retried and
// DrawGlyph skips it. Returned references stay valid because the map owns each bitmap through a
// unique_ptr.
TBitmap& SpinGlyph(const wchar_t* Name) {
  static std::map<std::wstring, std::unique_ptr<TBitmap>> glyphs;
  auto it = glyphs.find(Name);
  if (it != glyphs.end()) return *it->second;
  auto glyph = std::make_unique<TBitmap>();
  try {
    glyph->LoadFromResourceName(GetModuleHandleW(nullptr), reinterpret_cast<const Char*>(Name));
    glyph->SetPixelFormat(pfDevice);
    glyph->SetTransparentColor(clWhite);
    glyph->SetTransparentMode(tmFixed);
    glyph->SetTransparent(true);
  } catch (const Exception&) {
    glyph = std::make_unique<TBitmap>();  // a missing picture draws nothing
  }
  return *glyphs.emplace(Name, std::move(glyph)).first->second;
}

// ---------------------------------------------------------------- TSpinButtonBitmaps

TSpinButtonBitmaps::TSpinButtonBitmaps(TSpinButtonBitmapsManager& Manager, Integer Width, Integer Height,
                                       TOxSpinButtonStyle Style, bool CustomGlyphs)
    : FManager(Manager), FWidth(Width), FHeight(Height), FStyle(Style), FCustomGlyphs(CustomGlyphs) {
  // Rendering happens at once, so a set handed out by the manager is ready to draw.
  Render();
}

TSpinButtonBitmaps::~TSpinButtonBitmaps() = default;

// Three-way comparison on width, then height, then style, then custom-glyph flag; the manager
// keeps its list sorted by this key.
int TSpinButtonBitmaps::Compare(Integer AWidth, Integer AHeight, TOxSpinButtonStyle AStyle, bool ACustomGlyphs) const {
  if (FWidth != AWidth) return FWidth < AWidth ? -1 : 1;
  if (FHeight != AHeight) return FHeight < AHeight ? -1 : 1;
  if (FStyle != AStyle) return FStyle < AStyle ? -1 : 1;
  if (FCustomGlyphs != ACustomGlyphs) return FCustomGlyphs < ACustomGlyphs ? -1 : 1;
  return 0;
}

// Once the count drops to zero the set unlinks itself from the manager and deletes itself, so the
// caller must not touch the pointer afterwards.
void TSpinButtonBitmaps::RemoveClient() {
  if (--FClientCount > 0) return;
  FManager.Remove(this);
  delete this;
}

void TSpinButtonBitmaps::Render() {
  FResetOnDraw = false;
  // The theme setting is read only here, so the faces keep the look they were rendered with until
  // Draw sees FResetOnDraw and renders again.
  FIsThemed = StyleServicesEnabled();
  auto make = [this] {
    // All faces start as button-face fills, and the max with 0 keeps the bitmap size non-negative.
    // With zero width or height, the faces stay plain fills and there are no hot faces.
    auto face = std::make_unique<TBitmap>(std::max(FWidth, 0), std::max(FHeight, 0));
    face->Canvas()->Brush()->SetColor(clBtnFace);
    face->Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
    return face;
  };
  FTopDownBtn = make();
  FBottomDownBtn = make();
  FNotDownBtn = make();
  FDisabledBtn = make();
  // Hot faces exist only in the themed branch; Draw checks them for null before use.
  FTopHotBtn.reset();
  FBottomHotBtn.reset();
  if (FWidth <= 0 || FHeight <= 0) return;
  if (FIsThemed) {
    FTopHotBtn = make();
    FBottomHotBtn = make();
    // Arguments are upper-part state, then lower-part state. The disabled face is the only one
    // rendered with Enabled false, which draws its arrows embossed.
    RenderThemed(*FTopDownBtn, kStatePressed, kStateNormal, true);
    RenderThemed(*FBottomDownBtn, kStateNormal, kStatePressed, true);
    RenderThemed(*FNotDownBtn, kStateNormal, kStateNormal, true);
    RenderThemed(*FTopHotBtn, kStateHot, kStateNormal, true);
    RenderThemed(*FBottomHotBtn, kStateNormal, kStateHot, true);
    RenderThemed(*FDisabledBtn, kStateDisabled, kStateDisabled, false);
  } else {
    RenderPlain(*FTopDownBtn, sbTopDown, true);
    RenderPlain(*FBottomDownBtn, sbBottomDown, true);
    RenderPlain(*FNotDownBtn, sbNotDown, true);
    // Plain drawing has no hot look, so the disabled face is the unpressed face with disabled
    // arrows.
    RenderPlain(*FDisabledBtn, sbNotDown, false);
  }
}

void TSpinButtonBitmaps::RenderPlain(TBitmap& Face, TSpinButtonState Pressed, bool Enabled) {
  TCanvas& canvas = *Face.Canvas();
  HDC dc = canvas.Handle();
  const Integer W = FWidth, H = FHeight;
  if (FStyle == sbsClassic) {
    // Integer halving gives any odd row to the lower half: with H = 21 the upper half covers rows
    // 0 to 9 and the lower half rows 10 to 20.
    const TRect halves[2] = {Rect(0, 0, W, H / 2), Rect(0, H / 2, W, H)};
    for (int i = 0; i < 2; ++i) {
      const bool down = Pressed == (i == 0 ? sbTopDown : sbBottomDown);
      RECT r{halves[i].Left, halves[i].Top, halves[i].Right, halves[i].Bottom};
      // Only the half matching Pressed is sunken, and only its arrow is shifted by one pixel.
      DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
      if (!FCustomGlyphs)
        DrawCentredGlyph(canvas, SpinGlyph(i == 0 ? L"OxSpinUPPOLE" : L"OxSpinDOWNPOLE"), halves[i], Enabled,
                         down ? 1 : 0);
    }
    return;
  }
  RECT r{0, 0, W, H};
  // In the diagonal style the top and left edges follow the upper part's state and the bottom and
  // right edges follow the lower part's.
  DrawEdge(dc, &r, Pressed == sbTopDown ? EDGE_SUNKEN : EDGE_RAISED, BF_TOPLEFT | BF_SOFT);
  DrawEdge(dc, &r, Pressed == sbBottomDown ? EDGE_SUNKEN : EDGE_RAISED, BF_BOTTOMRIGHT | BF_SOFT);
  // The diagonal from the bottom-left to the top-right corner, as three
  // adjacent lines, upper to lower.
  TColor colors[3] = {clBtnShadow, cl3DDkShadow, clBtnHighlight};
  if (Pressed == sbTopDown) colors[0] = clBtnFace, colors[1] = clBtnHighlight, colors[2] = clBtnHighlight;
  if (Pressed == sbBottomDown) colors[0] = clBtnShadow, colors[1] = clBtnShadow, colors[2] = clWindowFrame;
  // Each line runs from near the bottom-left corner to near the top-right corner, one pixel apart.
  // Pressing either part swaps the colours, so the seam looks sunk on that side.
  Line(dc, 2, H - 3, W - 2, 1, Rgb(colors[0]));
  Line(dc, 2, H - 2, W - 1, 1, Rgb(colors[1]));
  Line(dc, 3, H - 2, W - 1, 2, Rgb(colors[2]));
  if (FCustomGlyphs) return;
  TBitmap& up = SpinGlyph(L"OxSpinUP");
  TBitmap& down = SpinGlyph(L"OxSpinDOWN");
  TPoint at = UpArrowAt(W, H, up.Width(), up.Height());
  // Only the up arrow moves when its part is pressed; the down arrow stays put in every state.
  const Integer shift = Pressed == sbTopDown ? 1 : 0;
  DrawGlyph(canvas, up, at.X + shift, at.Y + shift, Enabled);
  at = DownArrowAt(W, H, down.Width(), down.Height());
  DrawGlyph(canvas, down, at.X, at.Y, Enabled);
}

void TSpinButtonBitmaps::RenderThemed(TBitmap& Face, int UpperState, int LowerState, bool Enabled) {
  TThemeData theme(L"SPIN");
  TCanvas& canvas = *Face.Canvas();
  HDC dc = canvas.Handle();
  const Integer W = FWidth, H = FHeight;
  if (FStyle == sbsClassic) {
    // The row between the halves belongs to the upper part when that part
    // is not in its normal state.
    const Integer split = H / 2 + (UpperState != kStateNormal ? 1 : 0);
    // The part rectangles reach one pixel past the bitmap so the theme's outer border falls
    // outside it, and the clip rectangles keep the drawing inside. Example: H = 20 with a hot
    // upper part gives split = 11, so the upper part draws rows 0 to 10 and the lower part rows 11
    // to 19.
    const RECT upper{-1, -1, W + 1, H / 2 + 1};
    const RECT lower{-1, H / 2, W + 1, H + 1};
    const RECT upperClip{0, 0, W, split};
    const RECT lowerClip{0, split, W, H};
    theme.DrawBackground(dc, kSpinDownPart, LowerState, lower, &lowerClip);
    theme.DrawBackground(dc, kSpinUpPart, UpperState, upper, &upperClip);
    return;
  }
  // The up part at full size in the upper state and in the lower state,
  // joined along the diagonal.
  const RECT whole{-1, -1, W + 1, H + 1};
  // A scratch face holding the up part in the lower state, copied over the lower-right triangle
  // below.
  TBitmap lowerFace(W, H);
  lowerFace.Canvas()->Brush()->SetColor(clBtnFace);
  lowerFace.Canvas()->FillRect(Rect(0, 0, W, H));
  theme.DrawBackground(lowerFace.Canvas()->Handle(), kSpinUpPart, LowerState, whole);
  theme.DrawBackground(dc, kSpinUpPart, UpperState, whole);
  // The triangle lies below the diagonal from the top-right to the bottom-left corner, with its
  // points one pixel outside the bitmap so the edge rows are covered too.
  const POINT lowerRight[3] = {{W + 1, -1}, {W + 1, H + 1}, {-1, H + 1}};
  {
    const TGdiObject region(CreatePolygonRgn(lowerRight, 3, ALTERNATE));
    // The clip region is restored when this block ends, so the seam lines drawn after it are not
    // clipped to the triangle.
    const TSavedDC saved(dc);
    SelectClipRgn(dc, static_cast<HRGN>(region.Get()));
    BitBlt(dc, 0, 0, W, H, lowerFace.Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  // The seam: light, border hint and shadow lines along the diagonal.
  const Integer L = 1, T = 1, R = W - 1, B = H - 1;
  Line(dc, L, B - 2, R - 1, T - 1, theme.Color(kSpinUpPart, kStateNormal, kEdgeLightColor, Rgb(clBtnHighlight)));
  Line(dc, R - 1, T, L, B - 1, theme.Color(kSpinUpPart, kStateNormal, kBorderColorHint, Rgb(clBtnShadow)));
  Line(dc, L + 1, B - 1, R, T, theme.Color(kSpinUpPart, kStateNormal, kEdgeShadowColor, Rgb(cl3DDkShadow)));
  if (FCustomGlyphs) return;
  TBitmap& up = SpinGlyph(L"OxSpinUP");
  TBitmap& down = SpinGlyph(L"OxSpinDOWN");
  const TPoint upAt = UpArrowAt(W, H, up.Width(), up.Height());
  const TPoint downAt = DownArrowAt(W, H, down.Width(), down.Height());
  // Themed arrows are never shifted when pressed; the themed face shows the pressed state itself.
  DrawGlyph(canvas, up, upAt.X, upAt.Y, Enabled);
  DrawGlyph(canvas, down, downAt.X, downAt.Y, Enabled);
}

void TSpinButtonBitmaps::Draw(TCanvas& Canvas, TSpinButtonState Down, bool Enabled, bool MouseInTopBtn,
                              bool MouseInBottomBtn) {
  // A set marked for reset renders again before use, so a colour or theme change reaches every
  // button sharing it.
  if (FResetOnDraw) Render();
  // The choice goes in order of priority: disabled, top pressed, bottom pressed, top hot, bottom
  // hot, and otherwise the normal face. Hot faces are used only when themed and only when they
  // were rendered.
  TBitmap* face = FNotDownBtn.get();
  if (!Enabled) {
    face = FDisabledBtn.get();
  } else if (Down == sbTopDown) {
    face = FTopDownBtn.get();
  } else if (Down == sbBottomDown) {
    face = FBottomDownBtn.get();
  } else if (FIsThemed && MouseInTopBtn && FTopHotBtn) {
    face = FTopHotBtn.get();
  } else if (FIsThemed && MouseInBottomBtn && FBottomHotBtn) {
    face = FBottomHotBtn.get();
  }
  Canvas.Draw(0, 0, face);
}

void TSpinButtonBitmaps::DrawGlyphs(TCanvas& Canvas, TSpinButtonState State, bool Enabled, TBitmap* UpArrow,
                                    TBitmap* DownArrow) {
  if (FIsThemed && FStyle != sbsDefault) return;  // the themed halves carry their own arrows
  const Integer W = FWidth, H = FHeight;
  if (FStyle == sbsClassic) {
    // In the classic style each arrow is centred in its half and shifted one pixel when that half
    // is pressed.
    if (UpArrow) DrawCentredGlyph(Canvas, *UpArrow, Rect(0, 0, W, H / 2), Enabled, State == sbTopDown ? 1 : 0);
    if (DownArrow) DrawCentredGlyph(Canvas, *DownArrow, Rect(0, H / 2, W, H), Enabled, State == sbBottomDown ? 1 : 0);
    return;
  }
  if (UpArrow && !UpArrow->Empty()) {
    TPoint at = UpArrowAt(W, H, UpArrow->Width(), UpArrow->Height());
    // Only the unthemed diagonal style shifts the pressed up arrow, as RenderPlain does for the
    // built-in arrows.
    const Integer shift = !FIsThemed && State == sbTopDown ? 1 : 0;
    DrawGlyph(Canvas, *UpArrow, at.X + shift, at.Y + shift, Enabled);
  }
  if (DownArrow && !DownArrow->Empty()) {
    const TPoint at = DownArrowAt(W, H, DownArrow->Width(), DownArrow->Height());
    DrawGlyph(Canvas, *DownArrow, at.X, at.Y, Enabled);
  }
}

// ---------------------------------------------------------------- TSpinButtonBitmapsManager

TSpinButtonBitmapsManager* TSpinButtonBitmapsManager::FShared = nullptr;

TSpinButtonBitmapsManager& TSpinButtonBitmapsManager::AddClient() {
  // The shared manager is created on the first registration and lives as long as the count stays
  // above zero.
  if (!FShared) FShared = new TSpinButtonBitmapsManager();
  ++FShared->FClientCount;
  return *FShared;
}

void TSpinButtonBitmapsManager::RemoveClient() {
  if (--FClientCount > 0) return;
  // FShared is cleared before the delete, so the next AddClient builds a new manager instead of
  // reaching a freed one.
  if (FShared == this) FShared = nullptr;
  delete this;
}

TSpinButtonBitmapsManager::~TSpinButtonBitmapsManager() {
  // Every button releases its set before it leaves; whatever is left over
  // goes with the manager.
  const std::vector<TSpinButtonBitmaps*> left = std::move(FList);
  for (TSpinButtonBitmaps* set : left) delete set;
}

void TSpinButtonBitmapsManager::Remove(TSpinButtonBitmaps* Set) {
  FList.erase(std::remove(FList.begin(), FList.end(), Set), FList.end());
}

TSpinButtonBitmaps* TSpinButtonBitmapsManager::WantButtons(Integer Width, Integer Height, TOxSpinButtonStyle Style,
                                                           bool CustomGlyphs) {
  // Binary search over the sorted list. The 0 argument is only there to match lower_bound's
  // signature; each set is compared with the requested key. Inserting at the found position keeps
  // the list sorted.
  auto it = std::lower_bound(FList.begin(), FList.end(), 0, [&](TSpinButtonBitmaps* Set, int) {
    return Set->Compare(Width, Height, Style, CustomGlyphs) < 0;
  });
  // An existing set is returned without adding a client; Paint calls AddClient on whatever comes
  // back.
  if (it != FList.end() && (*it)->Compare(Width, Height, Style, CustomGlyphs) == 0) return *it;
  // The set renders in its constructor, so if that throws nothing has been inserted into the list.
  auto set = std::make_unique<TSpinButtonBitmaps>(*this, Width, Height, Style, CustomGlyphs);
  TSpinButtonBitmaps* result = set.release();
  FList.insert(it, result);
  return result;
}

// ---------------------------------------------------------------- TOxSpinButton

TOxSpinButton::TOxSpinButton(TComponent* AOwner)
    : TOxExGraphicControl(AOwner), FUpGlyph(std::make_unique<TBitmap>()), FDownGlyph(std::make_unique<TBitmap>()) {
  RegisterOxCursors();
  // Both glyph bitmaps report their changes through GlyphChanged, which drops the current face
  // set.
  FUpGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
  FDownGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
  SetBounds(Left(), Top(), 20, 20);
  // Registers with the shared manager once; FRegistered makes sure BeforeDestruction releases it
  // only once.
  TSpinButtonBitmapsManager::AddClient();
  FRegistered = true;
}

TOxSpinButton::~TOxSpinButton() = default;

void TOxSpinButton::BeforeDestruction() {
  // The face set is released before the manager client, because dropping the set's last client
  // calls Remove on the manager.
  ReleaseButtons();
  if (FRegistered) {
    FRegistered = false;
    if (TSpinButtonBitmapsManager* manager = TSpinButtonBitmapsManager::Shared()) manager->RemoveClient();
  }
  SetFocusControl(nullptr);
  TOxExGraphicControl::BeforeDestruction();
}

void TOxSpinButton::ReleaseButtons() {
  if (!FButtonBitmaps) return;
  TSpinButtonBitmaps* set = FButtonBitmaps;
  // The field is cleared before RemoveClient, because that call may delete the set.
  FButtonBitmaps = nullptr;
  set->RemoveClient();
}

void TOxSpinButton::SetButtonStyle(TOxSpinButtonStyle Value) {
  // Nothing happens unless Store reports that the value changed. A new style needs a different
  // set, which the next Paint fetches.
  if (!Store(FButtonStyle, Value)) return;
  ReleaseButtons();
  Invalidate();
}

void TOxSpinButton::SetUpGlyph(TBitmap* Value) {
  if (Value)
    FUpGlyph->Assign(Value);
  else
    FUpGlyph->SetSize(0, 0);
  GlyphChanged(FUpGlyph.get());
}

void TOxSpinButton::SetDownGlyph(TBitmap* Value) {
  if (Value)
    FDownGlyph->Assign(Value);
  else
    FDownGlyph->SetSize(0, 0);
  GlyphChanged(FDownGlyph.get());
}

void TOxSpinButton::GlyphChanged(TObject* Sender) {
  // Setting Transparent below makes the bitmap fire OnChange again, which lands back here. The
  // flag, held for the scope by TFlagScope, makes that nested call return at once.
  if (FGlyphChanging) return;
  if (auto* bitmap = dynamic_cast<TBitmap*>(Sender)) {
    // The bitmap reports its own change back here.
    const TFlagScope Changing(FGlyphChanging);
    bitmap->SetTransparent(true);
  }
  // The glyph change may change HasCustomGlyphs, and with it the set key, so the set is dropped
  // and fetched again on paint.
  ReleaseButtons();
  Invalidate();
}

void TOxSpinButton::SetFocusControl(TWinControl* Value) {
  AssignComponentReference<TWinControl>(this, Value, FFocusControl);
}

void TOxSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TOxExGraphicControl::Notification(AComponent, Operation);
  // Clears the reference when the focus control is freed, so MouseDown never focuses a freed
  // control.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TOxSpinButton::SetDown(TSpinButtonState Value) {
  // Repaints at once, and only when the state actually changed.
  if (Store(FDown, Value)) RepaintNow();
}

void TOxSpinButton::Resize() {
  TOxExGraphicControl::Resize();
  // The set was rendered for the old size; Paint also checks the size in case this path is missed.
  ReleaseButtons();
}

void TOxSpinButton::NotifySysColorChanged() {
  TOxExGraphicControl::NotifySysColorChanged();
  // The set is shared, so resetting it affects every button that uses it.
  if (FButtonBitmaps) FButtonBitmaps->Reset();
}

bool TOxSpinButton::HoldsCapture() const {
  // A graphic control has no window, so its capture is held through its parent's handle. This is
  // true only when this control is the capture control and the parent window holds the system
  // capture.
  return GetCaptureControl() == this && Parent() && Parent()->HandleAllocated() && GetCapture() == Parent()->Handle();
}

void TOxSpinButton::AfterClick() {
  // A handler that opened a dialog took the mouse away: the button is
  // released, not left pressed.
  if (!HoldsCapture()) FDown = sbNotDown;
}

void TOxSpinButton::TopClick() {
  if (OnTopClick) OnTopClick(this);
  AfterClick();
}

void TOxSpinButton::BottomClick() {
  if (OnBottomClick) OnBottomClick(this);
  AfterClick();
}

void TOxSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TOxExGraphicControl::MouseDown(Button, Shift, X, Y);
  // Only a left press on an enabled button counts. The focus control, if set and focusable, gets
  // focus first.
  if (Button != mbLeft || !Enabled()) return;
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  // A new press picks its half by position. Anything that is not the bottom half, including a
  // point on the divide, counts as top. The first click fires at once.
  if (FDown == sbNotDown) {
    if (SpinButtonHalfAt(FButtonStyle, Width(), Height(), X, Y) == sbBottomDown) {
      FDown = sbBottomDown;
      BottomClick();
    } else {
      FDown = sbTopDown;
      TopClick();
    }
    // FLastDown remembers the half that was pressed, so MouseMove can show the press only while
    // the cursor stays over that half.
    if (FDown != FLastDown) {
      FLastDown = FDown;
      RepaintNow();
    }
    // The timer is created once and owned by the button. Its first interval is the initial pause,
    // and both pauses are kept at 1 ms or more.
    if (!FRepeatTimer) FRepeatTimer = new TTimer(this);
    FRepeatTimer->OnTimer = [this](TObject*) { RepeatTick(); };
    FRepeatTimer->SetInterval(static_cast<Cardinal>(std::max(FInitRepeatPause, 1)));
    FRepeatTimer->SetEnabled(true);
  }
  FDragging = true;
}

void TOxSpinButton::RepeatTick() {
  // After the first tick the interval switches to the repeat pause. Ticks do nothing while no half
  // is down or capture has been lost.
  FRepeatTimer->SetInterval(static_cast<Cardinal>(std::max(FRepeatPause, 1)));
  if (FDown == sbNotDown || !HoldsCapture()) return;
  try {
    if (FDown == sbTopDown)
      TopClick();
    else
      BottomClick();
  } catch (...) {
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

void TOxSpinButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TOxExGraphicControl::MouseMove(Shift, X, Y);
  if (FDragging) {
    // Bounds are inclusive, so X == Width() still counts as inside.
    if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height()) {
      const TSpinButtonState half = SpinButtonHalfAt(FButtonStyle, Width(), Height(), X, Y);
      // Example: pressing the top and dragging onto the bottom half shows no press, and dragging
      // back shows the top pressed again.
      SetDown(half == FLastDown ? half : sbNotDown);
    } else {
      SetDown(sbNotDown);
    }
    return;
  }
  // Hot tracking runs only for themed faces, and only after NotifyMouseEnter has marked the mouse
  // as inside.
  if ((FMouseInTopBtn || FMouseInBottomBtn) && FButtonBitmaps && FButtonBitmaps->IsThemed()) {
    const bool top = SpinButtonHalfAt(FButtonStyle, Width(), Height(), X, Y) == sbTopDown;
    if (top != FMouseInTopBtn) {
      FMouseInTopBtn = top;
      FMouseInBottomBtn = !top;
      RepaintNow();
    }
  }
}

void TOxSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TOxExGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  // A release inside the button clears the press and repaints. A release outside relies on
  // MouseMove having already shown it as not down.
  if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height()) {
    FDown = FLastDown = sbNotDown;
    RepaintNow();
  }
}

void TOxSpinButton::NotifyMouseEnter() {
  // The enter notice carries no position, so the cursor is read and converted to client
  // coordinates. There is no hot tracking at design time.
  if (!ComponentState().Contains(csDesigning) && !FMouseInTopBtn && !FMouseInBottomBtn) {
    POINT p;
    GetCursorPos(&p);
    const TPoint at = ScreenToClient({p.x, p.y});
    const bool top = SpinButtonHalfAt(FButtonStyle, Width(), Height(), at.X, at.Y) == sbTopDown;
    FMouseInTopBtn = top;
    FMouseInBottomBtn = !top;
    // Only themed faces have a hot look, so unthemed buttons skip the repaint.
    if (StyleServicesEnabled()) RepaintNow();
  }
  TOxExGraphicControl::NotifyMouseEnter();
}

void TOxSpinButton::NotifyMouseLeave() {
  if (FMouseInTopBtn || FMouseInBottomBtn) {
    FMouseInTopBtn = FMouseInBottomBtn = false;
    if (StyleServicesEnabled()) RepaintNow();
  }
  TOxExGraphicControl::NotifyMouseLeave();
}

void TOxSpinButton::Paint() {
  // A set rendered for another size is dropped before a new one is fetched. If no manager exists,
  // nothing is drawn.
  if (FButtonBitmaps && (FButtonBitmaps->Width() != Width() || FButtonBitmaps->Height() != Height())) ReleaseButtons();
  if (!FButtonBitmaps) {
    if (TSpinButtonBitmapsManager* manager = TSpinButtonBitmapsManager::Shared()) {
      FButtonBitmaps = manager->WantButtons(Width(), Height(), FButtonStyle, HasCustomGlyphs());
      FButtonBitmaps->AddClient();
    }
  }
  if (!Enabled()) FDragging = false;
  if (!FButtonBitmaps) return;
  FButtonBitmaps->Draw(*Canvas(), FDown, Enabled(), FMouseInTopBtn, FMouseInBottomBtn);
  // Custom glyphs are not baked into the shared faces (the key records only that they exist), so
  // they are painted over the face on every paint.
  if (HasCustomGlyphs()) FButtonBitmaps->DrawGlyphs(*Canvas(), FDown, Enabled(), FUpGlyph.get(), FDownGlyph.get());
}
