/*
 * Implements a three-layer control base. The common layer maps alignment, margins and coordinates
 * onto the VCL, and reapplies style colours when the system colours or theme change. The input
 * layer passes each mouse, key and drag event to an overridable Handle method after the inherited
 * handler, and can paint transparently over its parent. The painted control owns a fill and a
 * stroke, draws through TVivIzudeGraphics between before-draw and after-draw events, caches themed
 * check box, radio and button pictures, and saves settings through TVivIzudePersistence. Property
 * descriptions for the drawing classes and the control are registered once, from the constructor.
 */
#include "chart/widgets/win/VivIzudeCustomControl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "chart/drawing/VivIzudeTypes.h"
#include "chart/drawing/VivIzudeUtils.h"
#include "chart/widgets/win/VivIzudeXPVS.h"
#include "rtl/ScopeExit.h"
#include "rtl/Win32.h"
#include "rtl/Win32Handles.h"
#include "vcl/Forms.h"
#include "rtl/Store.h"

namespace {

// Clones of the controls are made by the settings registry (see
// VivIzudeCloneComponent): installed here too, so that a program linking
// only controls has it.
struct TControlCloneHook {
  // Assigns the same function as the component unit's hook, so the order in which the two units
  // initialise does not matter.
  TControlCloneHook() { TVivIzudeUtils::CloneComponent = &VivIzudeCloneComponent; }
} ControlCloneHook;

Integer RoundHalfEven(float V) { return static_cast<Integer>(std::nearbyint(V)); }

// The theme's button parts.
constexpr int PartPushButton = 1;
constexpr int PartRadioButton = 2;
constexpr int PartCheckBox = 3;

// These are the colours set at construction and restored by ResetToDefaultStyle when style
// adaption is turned off.
constexpr TColor DefaultControlFillColor = 0xFFFFFF;
constexpr TColor DefaultControlStrokeColor = 0xC0C0C0;

}  // namespace

// ---------------------------------------------------------------- common base

TVivIzudeCustomControlBaseCommon::TVivIzudeCustomControlBaseCommon(TComponent* AOwner) : TCustomControl(AOwner) {
  // Sets the default graphic colours as the first step of construction; ApplyStyleChange repeats
  // this on every style change.
  InitializeStyle();
}

// Any TAlign other than the five docking values reads as caNone.
TVivControlAlignment TVivIzudeCustomControlBaseCommon::ControlAlignment() const {
  switch (Align()) {
    case alTop:
      return TVivControlAlignment::caTop;
    case alBottom:
      return TVivControlAlignment::caBottom;
    case alLeft:
      return TVivControlAlignment::caLeft;
    case alRight:
      return TVivControlAlignment::caRight;
    case alClient:
      return TVivControlAlignment::caClient;
    default:
      return TVivControlAlignment::caNone;
  }
}

void TVivIzudeCustomControlBaseCommon::SetControlAlignment(TVivControlAlignment Value) {
  // Indexed by the enum's value, so this array must follow the enum's declaration order. For
  // example, if caLeft is the fourth value, index 3 gives alLeft.
  static const TAlign Map[] = {alNone, alTop, alBottom, alLeft, alRight, alClient};
  SetAlign(Map[static_cast<int>(Value)]);
}

// Focus needs both the inherited conditions and AllowFocus; either one being false blocks it.
bool TVivIzudeCustomControlBaseCommon::CanFocus() const { return TCustomControl::CanFocus() && FAllowFocus; }

TPointF TVivIzudeCustomControlBaseCommon::GetClientMousePos() const {
  POINT P{};
  ::GetCursorPos(&P);
  // Reads the cursor as it is now, not where it was when the triggering event happened.
  return ConvertScreenToClient({static_cast<float>(P.x), static_cast<float>(P.y)});
}

TPointF TVivIzudeCustomControlBaseCommon::ConvertScreenToClient(const TPointF& APoint) const {
  // Screen and client coordinates are whole pixels, so the point is rounded first: (10.5, 3.5)
  // becomes (10, 4) before ScreenToClient.
  const TPoint P = ScreenToClient({RoundHalfEven(APoint.X), RoundHalfEven(APoint.Y)});
  return {static_cast<float>(P.X), static_cast<float>(P.Y)};
}

TPointF TVivIzudeCustomControlBaseCommon::ConvertClientToScreen(const TPointF& APoint) const {
  const TPoint P = ClientToScreen({RoundHalfEven(APoint.X), RoundHalfEven(APoint.Y)});
  return {static_cast<float>(P.X), static_cast<float>(P.Y)};
}

void TVivIzudeCustomControlBaseCommon::InitializeStyle() { InitializeDefaultGraphicColors(); }

void TVivIzudeCustomControlBaseCommon::SetAdaptToStyle(bool Value) {
  // ApplyStyleChange recolours and repaints on every call, even when the value is unchanged.
  FAdaptToStyle = Value;
  ApplyStyleChange();
}

void TVivIzudeCustomControlBaseCommon::ApplyStyleChange() {
  // Defaults and cached pictures are renewed each time, so check box and button pictures are
  // redrawn for the new theme.
  InitializeStyle();
  ClearCachedBitmaps();
  // FAdaptedToStyle records that style colours were applied. Colours are reset to the defaults
  // only on the first call after adaption is turned off. Going from adapted to off resets; off to
  // off leaves user colours alone.
  if (GetAdaptToStyle()) {
    FAdaptedToStyle = true;
    ApplyStyle();
  } else if (FAdaptedToStyle) {
    ResetToDefaultStyle();
    FAdaptedToStyle = false;
  }
  Invalidate();
}

// Starts dragging immediately, rather than after the mouse moves past a threshold.
void TVivIzudeCustomControlBaseCommon::DoBeginDrag() { BeginDrag(true, -1); }

void TVivIzudeCustomControlBaseCommon::CancelHint() {
  // Does nothing when there is no Application object.
  if (Application) Application->CancelHint();
}

void TVivIzudeCustomControlBaseCommon::GetControlMargins(float& ALeft, float& ATop, float& ARight,
                                                         float& ABottom) const {
  // Leaves the out parameters untouched when margins are not in use, so callers must initialise
  // them; zeros passed in come back as zeros.
  if (!AlignWithMargins()) return;
  ALeft = static_cast<float>(Margins()->Left());
  ATop = static_cast<float>(Margins()->Top());
  ARight = static_cast<float>(Margins()->Right());
  ABottom = static_cast<float>(Margins()->Bottom());
}

void TVivIzudeCustomControlBaseCommon::SetControlMargins(float ALeft, float ATop, float ARight, float ABottom) {
  // Turns AlignWithMargins on so the margins take effect. Values are rounded half to even, so 2.5
  // becomes 2.
  SetAlignWithMargins(true);
  Margins()->SetBounds(RoundHalfEven(ALeft), RoundHalfEven(ATop), RoundHalfEven(ARight), RoundHalfEven(ABottom));
}

void TVivIzudeCustomControlBaseCommon::Resize() {
  TCustomControl::Resize();
  // Runs after the inherited resize, so UpdateControlAfterResize sees the new Width and Height.
  UpdateControlAfterResize();
}

void TVivIzudeCustomControlBaseCommon::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SYSCOLORCHANGE || Message.Msg == WM_THEMECHANGED) {
    // The inherited handler processes the message first; the style colours are then reapplied for
    // the new system colours or theme.
    TCustomControl::WndProc(Message);
    ApplyStyleChange();
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------- input routing

TVivIzudeCustomControlBase::TVivIzudeCustomControlBase(TComponent* AOwner) : TVivIzudeCustomControlBaseCommon(AOwner) {
  // PaintTransparentWindow checks this flag to choose between a direct paint and a paint through a
  // memory bitmap.
  SetDoubleBuffered(true);
  TControlStyle Style = ControlStyle();
  // csAcceptsControls lets other controls be placed inside this one.
  Style.Include(csAcceptsControls);
  SetControlStyle(Style);
}

void TVivIzudeCustomControlBase::ScaleBy(Integer M, Integer D) {
  TVivIzudeCustomControlBaseCommon::ScaleBy(M, D);
  // The control's own DPI scaling runs only at run time and only when the factor changes.
  // ScaleBy(96, 96) is skipped; ScaleBy(144, 96) calls ChangeDPIScale(144, 96).
  if (!ComponentState().Contains(csDesigning) && M != D) ChangeDPIScale(M, D);
}

void TVivIzudeCustomControlBase::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TVivIzudeCustomControlBaseCommon::MouseDown(Button, Shift, X, Y);
  // Each mouse handler runs in a fixed order: the inherited one, which fires the public event,
  // then the Handle hook with float coordinates, then the internal event.
  HandleMouseDown(Button, Shift, static_cast<float>(X), static_cast<float>(Y));
  if (OnInternalMouseDown) OnInternalMouseDown(this);
}

void TVivIzudeCustomControlBase::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TVivIzudeCustomControlBaseCommon::MouseMove(Shift, X, Y);
  HandleMouseMove(Shift, static_cast<float>(X), static_cast<float>(Y));
  if (OnInternalMouseMove) OnInternalMouseMove(this);
}

void TVivIzudeCustomControlBase::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TVivIzudeCustomControlBaseCommon::MouseUp(Button, Shift, X, Y);
  HandleMouseUp(Button, Shift, static_cast<float>(X), static_cast<float>(Y));
  if (OnInternalMouseUp) OnInternalMouseUp(this);
}

void TVivIzudeCustomControlBase::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TVivIzudeCustomControlBaseCommon::DragOver(Source, X, Y, State, Accept);
  HandleDragOver(Source, {static_cast<float>(X), static_cast<float>(Y)}, Accept);
}

void TVivIzudeCustomControlBase::DragDrop(TObject* Source, Integer X, Integer Y) {
  TVivIzudeCustomControlBaseCommon::DragDrop(Source, X, Y);
  HandleDragDrop(Source, {static_cast<float>(X), static_cast<float>(Y)});
}

void TVivIzudeCustomControlBase::DblClick() {
  TVivIzudeCustomControlBaseCommon::DblClick();
  // DblClick carries no coordinates, so the cursor position is read and converted to client space.
  const TPointF P = GetClientMousePos();
  HandleDblClick(P.X, P.Y);
  if (OnInternalDblClick) OnInternalDblClick(this);
}

void TVivIzudeCustomControlBase::KeyPress(Char& Key) {
  TVivIzudeCustomControlBaseCommon::KeyPress(Key);
  HandleKeyPress(Key);
}

void TVivIzudeCustomControlBase::KeyUp(Word& Key, TShiftState Shift) {
  TVivIzudeCustomControlBaseCommon::KeyUp(Key, Shift);
  HandleKeyUp(Key, Shift);
}

void TVivIzudeCustomControlBase::KeyDown(Word& Key, TShiftState Shift) {
  TVivIzudeCustomControlBaseCommon::KeyDown(Key, Shift);
  // The preview hook sees the key before HandleKeyDown, and either may change Key; setting it to 0
  // skips the Tab move below.
  HandlePreviewKeyDown(Key, Shift);
  HandleKeyDown(Key, Shift);
  // Tab moves focus here. Shift+Tab searches backwards, and a found control that cannot take focus
  // is left alone.
  if (Key == VK_TAB && Parent()) {
    TWinControl* Next = Parent()->FindNextControl(this, !Shift.Contains(ssShift), true);
    if (Next && Next->CanFocus()) Next->SetFocus();
  }
}

void TVivIzudeCustomControlBase::MouseEnter() {
  TVivIzudeCustomControlBaseCommon::MouseEnter();
  HandleMouseEnter();
}

void TVivIzudeCustomControlBase::MouseLeave() {
  TVivIzudeCustomControlBaseCommon::MouseLeave();
  HandleMouseLeave();
}

void TVivIzudeCustomControlBase::HintShow(THintInfo& Info) {
  // Without a hint, the values already in Info are kept.
  if (!HasHint()) return;
  Info.HintStr = GetHintString();
  // A zero ReshowTimeout means the hint is not refreshed while the mouse stays on the control.
  Info.ReshowTimeout = 0;
}

void TVivIzudeCustomControlBase::DoEnter() {
  TVivIzudeCustomControlBaseCommon::DoEnter();
  // Repaints on focus gain and on focus loss, since the focus pictures depend on focus.
  Invalidate();
}

void TVivIzudeCustomControlBase::DoExit() {
  TVivIzudeCustomControlBaseCommon::DoExit();
  Invalidate();
}

void TVivIzudeCustomControlBase::PaintTransparent(HDC DC) {
  // Needs a parent; WndProc's WM_PAINT route calls this only when Parent is set.
  TWinControl* P = Parent();
  {
    // The parent paints what lies under the control into DC, moved so that
    // the control's corner is the DC's origin.
    const bool ParentBuffered = P->DoubleBuffered();
    // While the form paints into DC its double buffering is off, so the drawing lands in DC.
    // TScopeExit restores the old value even if painting throws.
    if (dynamic_cast<TCustomForm*>(P)) P->SetDoubleBuffered(false);
    const TScopeExit RestoreBuffering([P, ParentBuffered] { P->SetDoubleBuffered(ParentBuffered); });
    // The saved DC state, including the window origin changed below, is restored when this block
    // ends, before the control paints itself.
    const TSavedDC Saved(DC);
    // Origin is the control's corner in parent client coordinates. For a control at (40, 30),
    // shifting DC's window origin by (40, 30) makes the parent's point (40, 30) land at DC (0, 0).
    const TPoint Origin = P->ScreenToClient(ClientOrigin());
    ::OffsetWindowOrgEx(DC, Origin.X, Origin.Y, nullptr);
    ::SendMessageW(P->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    ::SendMessageW(P->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
  // Then the control itself over it, straight into DC: the buffered paint
  // would first fill the background with the control's colour.
  PaintWindow(DC);
  // Child controls paint after the control, so they appear on top.
  PaintControls(DC);
}

void TVivIzudeCustomControlBase::PaintTransparentWindow() {
  const TPaintDC Paint(Handle());
  // Without double buffering, the parent and the control paint straight into the window's DC, one
  // after the other.
  if (!DoubleBuffered()) {
    PaintTransparent(Paint.Get());
    return;
  }
  RECT R{};
  ::GetClientRect(Handle(), &R);
  // Clamped to at least 1 by 1, so a control of width 0 still gets a bitmap with real sides.
  const Integer W = std::max<Integer>(R.right, 1), H = std::max<Integer>(R.bottom, 1);
  const TWindowDC Screen(nullptr);
  const TMemoryDC Memory(Paint.Get());
  // Made compatible with the screen DC rather than the memory DC, whose initial bitmap is
  // monochrome.
  const TGdiObject Bitmap(::CreateCompatibleBitmap(Screen.Get(), W, H));
  // The guards are destroyed in reverse order, so the bitmap is deselected before it is deleted,
  // and deleted before the memory DC goes.
  const TSelectGuard Select(Memory.Get(), Bitmap.Get());
  TMessage Erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(Memory.Get()), 0, 0};
  WndProc(Erase);
  // The parent and the control draw into the memory bitmap, then one BitBlt copies it to the
  // window, so only the finished image reaches the screen.
  PaintTransparent(Memory.Get());
  ::BitBlt(Paint.Get(), 0, 0, W, H, Memory.Get(), 0, 0, SRCCOPY);
}

void TVivIzudeCustomControlBase::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // The two answers differ only in DLGC_WANTTAB, which is requested only when TabStop is
      // false.
      Message.Result =
          TabStop() ? DLGC_WANTARROWS | DLGC_WANTALLKEYS : DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTTAB;
      return;
    case WM_NCHITTEST:
      // With hit testing off, HTTRANSPARENT passes mouse input to the window below in the same
      // thread, so the control ignores the mouse.
      if (FHitTest) break;
      Message.Result = HTTRANSPARENT;
      return;
    case WM_ERASEBKGND:
      if (!FTransparent) break;
      // A transparent control never erases its background. Returning 1 reports the erase as
      // handled, and the parent's image is drawn during WM_PAINT instead.
      Message.Result = 1;
      return;
    case WM_PAINT:
      if (!FTransparent || !Parent()) break;
      // A non-zero WParam is a DC supplied by the sender and is painted directly; otherwise the
      // window paints itself.
      if (Message.WParam)
        PaintTransparent(reinterpret_cast<HDC>(Message.WParam));
      else
        PaintTransparentWindow();
      return;
    case WM_MOUSEWHEEL: {
      TVivIzudeCustomControlBaseCommon::WndProc(Message);
      bool Handled = Message.Result > 0;
      // The signed high word of WParam is the wheel delta, for example 120 for one notch away from
      // the user and -120 towards. Handled starts true when the inherited handler set a positive
      // Result.
      HandleMouseWheel(KeyboardShiftState(), static_cast<short>(HIWORD(Message.WParam)), Handled);
      return;
    }
    default:
      break;
  }
  TVivIzudeCustomControlBaseCommon::WndProc(Message);
}

// ---------------------------------------------------------------- painted control

struct TVivIzudeCustomControl::TStatePicture {
  // Points to the member slot this row fills, so one table-driven routine can fill any of the
  // cached pictures.
  std::unique_ptr<TPicture> TVivIzudeCustomControl::*Picture;
  // Part and State go to DrawThemeBackground. Flags go to DrawFrameControl, which is used when
  // themes are off or the theme cannot be opened.
  int Part;
  int State;
  UINT Flags;
};

TVivIzudeCustomControl::TVivIzudeCustomControl(TComponent* AOwner)
    : TVivIzudeCustomControlBase(AOwner),
      FFill(std::make_unique<TVivIzudeGraphicsFill>(gfkSolid, DefaultControlFillColor)),
      FStroke(std::make_unique<TVivIzudeGraphicsStroke>(gskSolid, DefaultControlStrokeColor)) {
  // The white Color matches the default fill; FillChanged keeps the two in step afterwards.
  SetParentColor(false);
  SetColor(0xFFFFFF);
  SetTabStop(true);
  // These callbacks capture this; the destructor clears them before the fill and the stroke are
  // destroyed.
  FFill->OnChanged = [this](TObject* Sender) { FillChanged(Sender); };
  FStroke->OnChanged = [this](TObject* Sender) { StrokeChanged(Sender); };
  // Registration runs once per process; runtime classes are registered only outside the designer
  // form.
  RegisterVivIzudeCustomControlClasses();
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

TVivIzudeCustomControl::~TVivIzudeCustomControl() {
  // The undo manager is freed first, while the control is still whole.
  FUndoManager.reset();
  ClearCachedBitmaps();
  FFill->OnChanged = nullptr;
  FStroke->OnChanged = nullptr;
}

// Copies only the fill and the stroke, and only from another control of this class. Any other
// source is ignored, and no inherited Assign runs.
void TVivIzudeCustomControl::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TVivIzudeCustomControl*>(Source)) {
    FFill->Assign(Other->Fill());
    FStroke->Assign(Other->Stroke());
  }
}

void TVivIzudeCustomControl::SetShowAcceleratorChar(bool Value) {
  if (Store(FShowAcceleratorChar, Value)) Invalidate();
}

TVivIzudeUndoManager* TVivIzudeCustomControl::UndoManager() {
  // Created on first use with this control as its argument, then reused; never null after this
  // call.
  if (!FUndoManager) FUndoManager = std::make_unique<TVivIzudeUndoManager>(this);
  return FUndoManager.get();
}

// Fill and stroke are switched off and the colour is forced to clBtnFace, with parent colour off,
// so the background is a plain button face.
void TVivIzudeCustomControl::DisableBackground() {
  FFill->SetKind(gfkNone);
  FStroke->SetKind(gskNone);
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TVivIzudeCustomControl::EnableBackground() {
  FFill->SetKind(gfkSolid);
  FStroke->SetKind(gskSolid);
}

void TVivIzudeCustomControl::DisableFill() { FFill->SetKind(gfkNone); }
void TVivIzudeCustomControl::EnableFill() { FFill->SetKind(gfkSolid); }
void TVivIzudeCustomControl::DisableStroke() { FStroke->SetKind(gskNone); }
void TVivIzudeCustomControl::EnableStroke() { FStroke->SetKind(gskSolid); }

void TVivIzudeCustomControl::FillChanged(TObject*) {
  // The control's Color follows the fill. A solid fill of 0x00FF00 gives Color 0x00FF00; kind
  // gfkNone or colour -1 gives clBtnFace.
  SetColor(FFill->Kind() != gfkNone && FFill->Color() != -1 ? FFill->Color() : clBtnFace);
  Invalidate();
}

void TVivIzudeCustomControl::StrokeChanged(TObject*) { Invalidate(); }

bool TVivIzudeCustomControl::CanSaveProperty(TObject* AObject, const String& APropertyName, TTypeKind APropertyType) {
  // The default rule comes first: this control's own properties on the exclusion list are refused.
  // The handler may then change the answer either way.
  bool Result =
      !(AObject == this && TVivIzudeUtils::IndexOfTextInArray(APropertyName, PersistenceExcludedProperties) >= 0);
  DoCanSaveProperty(AObject, APropertyName, APropertyType, Result);
  return Result;
}

bool TVivIzudeCustomControl::CanLoadProperty(TObject* AObject, const String& APropertyName, TTypeKind APropertyType) {
  bool Result =
      !(AObject == this && TVivIzudeUtils::IndexOfTextInArray(APropertyName, PersistenceExcludedProperties) >= 0);
  DoCanLoadProperty(AObject, APropertyName, APropertyType, Result);
  return Result;
}

void TVivIzudeCustomControl::DoCanSaveProperty(TObject* AObject, const String& APropertyName, TTypeKind APropertyType,
                                               bool& ACanSave) {
  if (OnCanSaveProperty) OnCanSaveProperty(this, AObject, APropertyName, APropertyType, ACanSave);
}

void TVivIzudeCustomControl::DoCanLoadProperty(TObject* AObject, const String& APropertyName, TTypeKind APropertyType,
                                               bool& ACanLoad) {
  if (OnCanLoadProperty) OnCanLoadProperty(this, AObject, APropertyName, APropertyType, ACanLoad);
}

bool TVivIzudeCustomControl::IsReading() const { return Owner() && Owner()->ComponentState().Contains(csReading); }
bool TVivIzudeCustomControl::IsLoading() const { return Owner() && Owner()->ComponentState().Contains(csLoading); }
bool TVivIzudeCustomControl::IsDesignTime() const {
  // Unlike IsReading and IsLoading, this returns false for an ownerless control.
  return ComponentState().Contains(csDesigning) && Owner() && !IsReading() && !IsLoading();
}

void TVivIzudeCustomControl::SaveSettingsToFile(const String& AFileName) {
  TVivIzudePersistence::SaveSettingsToFile(this, AFileName);
}

void TVivIzudeCustomControl::LoadSettingsFromFile(const String& AFileName) {
  FLoadWarnings.clear();
  TVivIzudePersistence::LoadSettingsFromFile(this, AFileName, &FLoadWarnings);
}

void TVivIzudeCustomControl::SaveSettingsToStream(TStream* AStream) {
  TVivIzudePersistence::SaveSettingsToStream(this, AStream);
}

void TVivIzudeCustomControl::LoadSettingsFromStream(TStream* AStream) {
  FLoadWarnings.clear();
  TVivIzudePersistence::LoadSettingsFromStream(this, AStream, &FLoadWarnings);
}

void TVivIzudeCustomControl::ApplyStyle() {
  // Only colours the current style supplies are applied; a colour it lacks keeps its previous
  // value.
  TColor C = 0;
  if (TVivIzudeStyles::GetStyleBackgroundFillColor(C)) FFill->SetColor(C);
  if (TVivIzudeStyles::GetStyleLineFillColor(C)) FStroke->SetColor(C);
}

void TVivIzudeCustomControl::ResetToDefaultStyle() {
  FFill->SetColor(DefaultControlFillColor);
  FStroke->SetColor(DefaultControlStrokeColor);
}

void TVivIzudeCustomControl::CaptureMouse() {
  // Capture is skipped while the window has no handle, so this never forces the handle to be
  // created.
  if (HandleAllocated()) ::SetCapture(Handle());
}

void TVivIzudeCustomControl::ReleaseMouse() { ::ReleaseCapture(); }

// ---------------------------------------------------------------- state pictures

void TVivIzudeCustomControl::ClearCachedBitmaps() {
  // Frees all 17 slots that the three tables fill; the Get methods rebuild them on the next
  // request.
  for (auto* P :
       {&FCheckedChk, &FUnCheckedChk, &FCheckedFocusChk, &FUnCheckedFocusChk, &FCheckedDisabledChk,
        &FUnCheckedDisabledChk, &FCheckedRd, &FUnCheckedRd, &FCheckedFocusRd, &FUnCheckedFocusRd, &FCheckedDisabledRd,
        &FUnCheckedDisabledRd, &FDownBtn, &FNormalBtn, &FDownFocusBtn, &FNormalFocusBtn, &FNormalDisabledBtn})
    P->reset();
}

void TVivIzudeCustomControl::CreateStateBitmaps(const TStatePicture* Rows, std::size_t Count, Integer AWidth,
                                                Integer AHeight) {
  // The rows' old pictures are freed first. If drawing fails, those slots stay empty and the next
  // check box or radio request rebuilds them.
  for (std::size_t I = 0; I < Count; ++I) (this->*Rows[I].Picture).reset();
  TBitmap Work;
  // One 24-bit work bitmap, with white as its fixed transparent colour, serves every row; white
  // areas around the drawn part show through.
  Work.SetPixelFormat(pf24bit);
  Work.SetTransparentMode(tmFixed);
  Work.SetTransparent(true);
  Work.SetTransparentColor(0xFFFFFF);
  Work.SetSize(AWidth, AHeight);
  const TVivIzudeThemeApi& Theme = VivIzudeThemeApi();
  // Themed drawing needs an active theme, all three theme functions present and run time. In the
  // designer the classic frame control is always drawn.
  const bool Themed = Theme.IsThemeActive && Theme.IsThemeActive() && !IsDesigning() && Theme.OpenThemeData &&
                      Theme.DrawThemeBackground && Theme.CloseThemeData;
  for (std::size_t I = 0; I < Count; ++I) {
    const TStatePicture& Row = Rows[I];
    auto Picture = std::make_unique<TPicture>();
    Picture->OnChange = [](TObject*) {};
    TCanvas* C = Work.Canvas();
    // Refilled white for each row, so nothing from the previous row remains.
    C->Brush()->SetColor(0xFFFFFF);
    C->Brush()->SetStyle(bsSolid);
    RECT R{0, 0, AWidth, AHeight};
    C->FillRect(TRect{0, 0, AWidth, AHeight});
    const HDC DC = C->Handle();
    if (Themed) {
      // The theme is opened and closed for each row, for this control's window. If opening fails,
      // that row falls back to DrawFrameControl.
      const HTHEME Data = Theme.OpenThemeData(Handle(), L"button");
      if (Data) {
        Theme.DrawThemeBackground(Data, DC, Row.Part, Row.State, &R, nullptr);
        Theme.CloseThemeData(Data);
      } else {
        ::DrawFrameControl(DC, &R, DFC_BUTTON, Row.Flags);
      }
    } else {
      ::DrawFrameControl(DC, &R, DFC_BUTTON, Row.Flags);
    }
    Picture->SetGraphic(&Work);
    // The slot is replaced only after its picture is complete.
    this->*Row.Picture = std::move(Picture);
  }
}

void TVivIzudeCustomControl::CreateCheckBoxBitmaps() {
  using T = TVivIzudeCustomControl;
  // Each row pairs a slot with a theme state and the frame-control flags for the same look; the
  // table is static and built on first use.
  static const TStatePicture Rows[] = {
      {&T::FUnCheckedChk, PartCheckBox, 1, DFCS_BUTTONCHECK},
      {&T::FCheckedChk, PartCheckBox, 5, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {&T::FUnCheckedFocusChk, PartCheckBox, 2, DFCS_BUTTONCHECK | DFCS_HOT},
      {&T::FCheckedFocusChk, PartCheckBox, 6, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_HOT},
      {&T::FUnCheckedDisabledChk, PartCheckBox, 4, DFCS_BUTTONCHECK | DFCS_INACTIVE},
      {&T::FCheckedDisabledChk, PartCheckBox, 8, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE}};
  // Check box and radio pictures are a fixed 16 by 16.
  CreateStateBitmaps(Rows, std::size(Rows), 16, 16);
}

void TVivIzudeCustomControl::CreateRadioButtonBitmaps() {
  using T = TVivIzudeCustomControl;
  static const TStatePicture Rows[] = {
      {&T::FUnCheckedRd, PartRadioButton, 1, DFCS_BUTTONRADIO},
      {&T::FCheckedRd, PartRadioButton, 5, DFCS_BUTTONRADIO | DFCS_CHECKED},
      {&T::FUnCheckedFocusRd, PartRadioButton, 2, DFCS_BUTTONRADIO | DFCS_HOT},
      {&T::FCheckedFocusRd, PartRadioButton, 6, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_HOT},
      {&T::FUnCheckedDisabledRd, PartRadioButton, 4, DFCS_BUTTONRADIO | DFCS_INACTIVE},
      {&T::FCheckedDisabledRd, PartRadioButton, 8, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE}};
  CreateStateBitmaps(Rows, std::size(Rows), 16, 16);
}

void TVivIzudeCustomControl::CreateButtonBitmaps(float AWidth, float AHeight) {
  using T = TVivIzudeCustomControl;
  static const TStatePicture Rows[] = {{&T::FNormalBtn, PartPushButton, 1, DFCS_BUTTONPUSH},
                                       {&T::FDownBtn, PartPushButton, 3, DFCS_BUTTONPUSH | DFCS_PUSHED},
                                       {&T::FNormalFocusBtn, PartPushButton, 2, DFCS_BUTTONPUSH | DFCS_HOT},
                                       {&T::FDownFocusBtn, PartPushButton, 3, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_HOT},
                                       {&T::FNormalDisabledBtn, PartPushButton, 4, DFCS_BUTTONPUSH | DFCS_INACTIVE}};
  // Button pictures take the requested size, rounded half to even.
  CreateStateBitmaps(Rows, std::size(Rows), RoundHalfEven(AWidth), RoundHalfEven(AHeight));
}

TPicture* TVivIzudeCustomControl::GetCheckBoxBitmap(bool AChecked, bool AFocused, bool AEnabled) {
  // Built lazily: all six are rebuilt if any one is missing, for example after ClearCachedBitmaps.
  if (!FCheckedChk || !FUnCheckedChk || !FCheckedFocusChk || !FUnCheckedFocusChk || !FCheckedDisabledChk ||
      !FUnCheckedDisabledChk)
    CreateCheckBoxBitmaps();
  // Disabled takes precedence over focus, so checked, focused and disabled gives
  // FCheckedDisabledChk.
  if (!AEnabled) return AChecked ? FCheckedDisabledChk.get() : FUnCheckedDisabledChk.get();
  if (AFocused) return AChecked ? FCheckedFocusChk.get() : FUnCheckedFocusChk.get();
  return AChecked ? FCheckedChk.get() : FUnCheckedChk.get();
}

TPicture* TVivIzudeCustomControl::GetRadioButtonBitmap(bool AChecked, bool AFocused, bool AEnabled) {
  if (!FCheckedRd || !FUnCheckedRd || !FCheckedFocusRd || !FUnCheckedFocusRd || !FCheckedDisabledRd ||
      !FUnCheckedDisabledRd)
    CreateRadioButtonBitmaps();
  if (!AEnabled) return AChecked ? FCheckedDisabledRd.get() : FUnCheckedDisabledRd.get();
  if (AFocused) return AChecked ? FCheckedFocusRd.get() : FUnCheckedFocusRd.get();
  return AChecked ? FCheckedRd.get() : FUnCheckedRd.get();
}

TPicture* TVivIzudeCustomControl::GetButtonBitmap(float AWidth, float AHeight, bool ADown, bool AFocused,
                                                  bool AEnabled) {
  // Rebuilt on every call, since the size may differ from the last request.
  CreateButtonBitmaps(AWidth, AHeight);
  // One disabled picture serves both the up and the down state.
  if (!AEnabled) return FNormalDisabledBtn.get();
  if (ADown) return AFocused ? FDownFocusBtn.get() : FDownBtn.get();
  return AFocused ? FNormalFocusBtn.get() : FNormalBtn.get();
}

// ---------------------------------------------------------------- painting

void TVivIzudeCustomControl::DoBeforeDraw(TVivIzudeGraphics* AGraphics, const TRectF& ARect, bool& ADefaultDraw) {
  if (OnBeforeDraw) OnBeforeDraw(this, AGraphics, ARect, ADefaultDraw);
}

void TVivIzudeCustomControl::DoAfterDraw(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  if (OnAfterDraw) OnAfterDraw(this, AGraphics, ARect);
}

void TVivIzudeCustomControl::DrawBackground(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  // Uses a copy of the fill with the control's Color put in, so the Color property decides the
  // background without changing FFill.
  TVivIzudeGraphicsFill F;
  F.Assign(FFill.get());
  F.SetColor(Color());
  AGraphics->SetFill(&F);
  AGraphics->SetStroke(FStroke.get());
  AGraphics->DrawRectangle(ARect, gcrmShrinkAll);
}

void TVivIzudeCustomControl::ConfigureContext(TVivIzudeGraphics& G) const {
  // Applied to both the off-screen and the screen graphics, so anti-aliasing and text settings
  // match.
  G.SetOptimizedHTMLDrawing(FOptimizedHTMLDrawing);
  TVivIzudeGraphicsContext* C = G.Context();
  C->SetSize(static_cast<float>(Width()), static_cast<float>(Height()));
  C->SetAntiAliasing(FAntiAliasing);
  C->SetShowAcceleratorChar(FShowAcceleratorChar);
  C->SetTextQuality(FTextQuality);
}

void TVivIzudeCustomControl::Paint() {
  TVivIzudeCustomControlBase::Paint();
  PaintControl();
}

void TVivIzudeCustomControl::PaintControl() {
  std::unique_ptr<TVivIzudeGraphics> G;
  // When buffered, drawing goes to an off-screen bitmap of the control's size, bracketed by
  // BeginScene and EndScene, then reaches the canvas in one step.
  if (FBufferedPainting) {
    G = TVivIzudeGraphics::CreateBitmapCanvas(Width(), Height(), FNativeCanvas, true);
    G->BeginScene();
  } else {
    G = std::make_unique<TVivIzudeGraphics>(Canvas(), FNativeCanvas);
  }
  ConfigureContext(*G);
  const TRectF R{0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
  // A handler that clears DefaultDraw suppresses the background, Draw and the after-draw event;
  // whatever the handler drew still renders.
  bool DefaultDraw = true;
  DoBeforeDraw(G.get(), R, DefaultDraw);
  if (DefaultDraw) {
    DrawBackground(G.get(), R);
    Draw(G.get(), R);
    DoAfterDraw(G.get(), R);
  }
  if (FBufferedPainting) G->EndScene();
  // Renders in both modes; when buffered, this comes before the bitmap is drawn to the screen.
  G->Context()->Render();
  if (FBufferedPainting) {
    TVivIzudeGraphics Screen(Canvas(), false);
    ConfigureContext(Screen);
    Screen.DrawBitmap(R, G->Bitmap(), true, false, true, false);
  }
}

// ---------------------------------------------------------------- settings registry

void RegisterVivIzudeCustomControlClasses() {
  static const bool Registered = [] {
    // Another unit may already have registered the shared drawing classes, so each one is added
    // only if the registry does not know it.
    auto& Registry = TVivIzudeClassRegistry::Instance();
    if (!Registry.Find(std::type_index(typeid(TVivIzudeGraphicsFill)))) {
      using F = TVivIzudeGraphicsFill;
      VivIzudeRegisterClass<F>(u"TVivIzudeGraphicsFill")
          .Property(u"Kind", static_cast<TVivIzudeGraphicsFillKind (F::*)() const>(&F::Kind),
                    static_cast<void (F::*)(TVivIzudeGraphicsFillKind)>(&F::SetKind))
          .Property(u"Orientation", static_cast<TVivIzudeGraphicsFillOrientation (F::*)() const>(&F::Orientation),
                    static_cast<void (F::*)(TVivIzudeGraphicsFillOrientation)>(&F::SetOrientation))
          .Color(u"Color", static_cast<TColor (F::*)() const>(&F::Color),
                 static_cast<void (F::*)(TColor)>(&F::SetColor))
          .Color(u"ColorTo", static_cast<TColor (F::*)() const>(&F::ColorTo),
                 static_cast<void (F::*)(TColor)>(&F::SetColorTo))
          .Color(u"ColorMirror", static_cast<TColor (F::*)() const>(&F::ColorMirror),
                 static_cast<void (F::*)(TColor)>(&F::SetColorMirror))
          .Color(u"ColorMirrorTo", static_cast<TColor (F::*)() const>(&F::ColorMirrorTo),
                 static_cast<void (F::*)(TColor)>(&F::SetColorMirrorTo))
          .Property(u"Opacity", static_cast<float (F::*)() const>(&F::Opacity),
                    static_cast<void (F::*)(float)>(&F::SetOpacity))
          .Property(u"TextureMode", static_cast<TVivIzudeGraphicsTextureMode (F::*)() const>(&F::TextureMode),
                    static_cast<void (F::*)(TVivIzudeGraphicsTextureMode)>(&F::SetTextureMode));
    }
    if (!Registry.Find(std::type_index(typeid(TVivIzudeGraphicsStroke)))) {
      using S = TVivIzudeGraphicsStroke;
      VivIzudeRegisterClass<S>(u"TVivIzudeGraphicsStroke")
          .Property(u"Kind", static_cast<TVivIzudeGraphicsStrokeKind (S::*)() const>(&S::Kind),
                    static_cast<void (S::*)(TVivIzudeGraphicsStrokeKind)>(&S::SetKind))
          .Color(u"Color", static_cast<TColor (S::*)() const>(&S::Color),
                 static_cast<void (S::*)(TColor)>(&S::SetColor))
          .Property(u"Width", static_cast<float (S::*)() const>(&S::Width),
                    static_cast<void (S::*)(float)>(&S::SetWidth))
          .Property(u"Opacity", static_cast<float (S::*)() const>(&S::Opacity),
                    static_cast<void (S::*)(float)>(&S::SetOpacity));
    }
    if (!Registry.Find(std::type_index(typeid(TVivIzudeGraphicsFont)))) {
      using F = TVivIzudeGraphicsFont;
      VivIzudeRegisterClass<F>(u"TVivIzudeGraphicsFont")
          .Property(u"Name", static_cast<const String& (F::*)() const>(&TFont::Name),
                    static_cast<void (F::*)(const String&)>(&TFont::SetName))
          .Property(u"Size", static_cast<Integer (F::*)() const>(&TFont::Size),
                    static_cast<void (F::*)(Integer)>(&TFont::SetSize))
          .Color(u"Color", static_cast<TColor (F::*)() const>(&TFont::Color),
                 static_cast<void (F::*)(TColor)>(&TFont::SetColor))
          .Property(u"Style", static_cast<TFontStyles (F::*)() const>(&TFont::Style),
                    static_cast<void (F::*)(TFontStyles)>(&TFont::SetStyle));
    }
    if (!Registry.Find(std::type_index(typeid(TVivMargins)))) {
      using M = TVivMargins;
      VivIzudeRegisterClass<M>(u"TVivMargins")
          .Property(u"Left", &M::Left, &M::SetLeft)
          .Property(u"Top", &M::Top, &M::SetTop)
          .Property(u"Right", &M::Right, &M::SetRight)
          .Property(u"Bottom", &M::Bottom, &M::SetBottom);
    }
    using C = TVivIzudeCustomControl;
    // The control class itself is registered without a check, once, within this lambda. Events are
    // listed by name only, with no getter or setter.
    VivIzudeRegisterClass<C>(u"TVivIzudeCustomControl")
        .Property(u"AdaptToStyle", static_cast<bool (C::*)() const>(&C::AdaptToStyle),
                  static_cast<void (C::*)(bool)>(&C::SetAdaptToStyle))
        .Property(u"AllowFocus", static_cast<bool (C::*)() const>(&C::AllowFocus),
                  static_cast<void (C::*)(bool)>(&C::SetAllowFocus))
        .Property(u"ShowAcceleratorChar", static_cast<bool (C::*)() const>(&C::ShowAcceleratorChar),
                  static_cast<void (C::*)(bool)>(&C::SetShowAcceleratorChar))
        .Color(u"Color", static_cast<TColor (C::*)() const>(&TControl::Color),
               static_cast<void (C::*)(TColor)>(&TControl::SetColor))
        .Property(u"Visible", static_cast<bool (C::*)() const>(&TControl::Visible),
                  static_cast<void (C::*)(bool)>(&TControl::SetVisible))
        .Property(u"Width", static_cast<Integer (C::*)() const>(&TControl::Width),
                  static_cast<void (C::*)(Integer)>(&TControl::SetWidth))
        .Property(u"Height", static_cast<Integer (C::*)() const>(&TControl::Height),
                  static_cast<void (C::*)(Integer)>(&TControl::SetHeight))
        .Property(u"Enabled", static_cast<bool (C::*)() const>(&TControl::Enabled),
                  static_cast<void (C::*)(bool)>(&TControl::SetEnabled))
        .ReadOnly(u"Version", static_cast<String (C::*)() const>(&C::Version))
        .Event(u"OnBeforeDraw")
        .Event(u"OnAfterDraw")
        .Event(u"OnCanSaveProperty")
        .Event(u"OnCanLoadProperty");
    return true;
  }();
  (void)Registered;
}
