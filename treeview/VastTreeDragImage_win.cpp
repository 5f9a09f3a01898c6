/*
 * Shows the picture that follows the mouse during a tree drag, either in a layered popup window of
 * its own or by handing it to the shell's drag-image helper. PrepareDrag copies the picture into a
 * 32-bit bitmap, applies the pre-blend bias and builds a per-pixel alpha table. ShowDragImage then
 * snapshots the virtual screen and creates the window, and DragTo moves it. Each redraw composes
 * what lies under the picture from that snapshot and from the printed backdrop and target windows,
 * blends the picture over it by hand, and gives the layered window fully opaque pixels. The state
 * flags gate every step, and EndDrag frees all the drawing resources.
 */
#include "treeview/VastTreeDragImage_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rtl/Win32Handles.h"
#include "treeview/VastTrees.h"
#include "vcl/Graphics.h"

namespace {

constexpr const wchar_t* DragImageClass = L"VTDragImageWindow";

// Registers the class once per process through the static flag; DefWindowProcW is enough because
// the window only shows a picture and, being WS_EX_TRANSPARENT, takes no mouse input.
void RegisterDragImageClass() {
  static bool Registered = false;
  if (Registered) return;
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof(Class);
  Class.lpfnWndProc = DefWindowProcW;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = DragImageClass;
  RegisterClassExW(&Class);
  Registered = true;
}

// Keeps a biased channel inside a byte: 250 + 20 gives 255, and 10 - 30 gives 0.
Integer ClampByte(Integer V) { return std::clamp(V, 0, 255); }

}  // namespace

TVTDragImage::TVTDragImage(TBaseVastTree* AOwner) : FOwner(AOwner) {}

// EndDrag hides the window and frees it along with the bitmaps, so destroying the object mid-drag
// leaves no window on screen.
TVTDragImage::~TVTDragImage() { EndDrag(); }

// Gates HideDragImage, DragTo's redraw, WillMove, GetDragImageRect and RecaptureBackground; when
// the system draws the picture, none of them touch this object's window.
bool TVTDragImage::Visible() const {
  return FStates.Contains(disInDrag) && FStates.Contains(disPrepared) && !FStates.Contains(disHidden) &&
         !FStates.Contains(disSystemSupport);
}

bool TVTDragImage::HandToSystem(TBitmap* DragImage, IDataObject* DataObject) {
  // The shell's drag-drop helper object.
  static constexpr CLSID DragDropHelper{0x4657278A, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
  TComPtr<IDragSourceHelper> Helper;
  if (FAILED(CoCreateInstance(DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IDragSourceHelper),
                              reinterpret_cast<void**>(Helper.Put()))) ||
      !Helper)
    return false;
  // The newer helper interface is optional; when present it is told to allow drop description
  // text.
  TComPtr<IDragSourceHelper2> Helper2;
  if (SUCCEEDED(Helper->QueryInterface(__uuidof(IDragSourceHelper2), reinterpret_cast<void**>(Helper2.Put()))) &&
      Helper2)
    Helper2->SetFlags(DSH_ALLOWDROPDESCRIPTIONTEXT);
  // Files being dragged: the system knows their picture itself.
  FORMATETC Files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM};
  // For a file list the shell can build the picture itself, so a null window is passed and our
  // bitmap is not used.
  if (DataObject->QueryGetData(&Files) == S_OK) {
    POINT Origin{0, 0};
    if (SUCCEEDED(Helper->InitializeFromWindow(nullptr, &Origin, DataObject))) return true;
  }
  // Otherwise our picture, as a copy the system takes over.
  const Integer W = DragImage->Width(), H = DragImage->Height();
  void* Bits = nullptr;
  // A separate copy is needed because the shell takes ownership of the bitmap it is given, while
  // DragImage stays with the caller.
  TGdiObject Copy(CreateDib32(W, H, Bits));
  if (!Copy) return false;
  {
    const TMemoryDC Mem;
    const TSelectGuard Select(Mem.Get(), Copy.Get());
    BitBlt(Mem.Get(), 0, 0, W, H, DragImage->Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  SHDRAGIMAGE Image{};
  Image.sizeDragImage = SIZE{W, H};
  // Puts the cursor at the picture's centre: a 200x40 picture gets the offset (100, 20).
  Image.ptOffset = POINT{W / 2, H / 2};
  Image.hbmpDragImage = static_cast<HBITMAP>(Copy.Get());
  Image.crColorKey = FColorKey == clNone ? CLR_NONE : static_cast<COLORREF>(ColorToRGB(FColorKey));
  if (FAILED(Helper->InitializeFromBitmap(&Image, DataObject))) return false;
  // On success the handle is let go so TGdiObject does not delete what the shell now owns; on
  // failure the copy is deleted when it goes out of scope.
  Copy.Release();  // the system's now
  return true;
}

void TVTDragImage::PrepareDrag(TBitmap* DragImage, const TPoint& ImagePosition, const TPoint& HotSpot,
                               IDataObject* DataObject) {
  // Cleared first, so a handoff from an earlier drag does not carry over when this one draws for
  // itself.
  FStates.Exclude(disSystemSupport);
  const Integer W = DragImage->Width(), H = DragImage->Height();
  // An empty picture leaves the states unchanged, so the following ShowDragImage does nothing.
  if (W <= 0 || H <= 0) return;
  // With the system's drag-image service the system draws the picture.
  if (DataObject && HandToSystem(DragImage, DataObject)) {
    FStates.Include(disSystemSupport);
    return;
  }
  // The first DragTo measures movement from the mouse position at the start of the drag.
  FLastPosition = HotSpot;
  FDragImage = std::make_unique<TBitmap>(W, H);
  FDragImage->SetPixelFormat(pf32bit);
  BitBlt(FDragImage->Canvas()->Handle(), 0, 0, W, H, DragImage->Canvas()->Handle(), 0, 0, SRCCOPY);
  // Pending GDI drawing must be finished before the pixels are read through ScanLine.
  GdiFlush();
  // The bias shifts only the colour bytes and skips every fourth byte, which is alpha in BGRA
  // order: a bias of 40 turns a channel of 100 into 140.
  if (FPreBlendBias != 0)
    for (Integer Y = 0; Y < H; ++Y) {
      auto* Row = static_cast<Byte*>(FDragImage->ScanLine(Y));
      for (Integer X = 0; X < W * 4; ++X)
        if (X % 4 != 3) Row[X] = static_cast<Byte>(ClampByte(Row[X] + FPreBlendBias));
    }
  MakeAlphaChannel();
  FImagePosition = ImagePosition;
  // The picture starts hidden; ShowDragImage accepts exactly the set hidden, in drag and prepared.
  FStates.Include(disHidden);
  FStates.Include(disInDrag);
  FStates.Include(disPrepared);
}

// A pixel matching the colour key gets 0; any other pixel fades with distance from the centre as
// 255 * exp(-8 * d), where d is that distance divided by the larger side. For a 100x50 image,
// pixel (50,25) gets 255, while pixel (0,25) has d = 0.5 and gets round(255 * 0.0183) = 5.
void TVTDragImage::MakeAlphaChannel() {
  const Integer W = FDragImage->Width(), H = FDragImage->Height();
  FAlpha.assign(static_cast<std::size_t>(W * H), 255);
  // CLR_INVALID stands for no key, so no pixel takes the key branch.
  const COLORREF Key = FColorKey == clNone ? CLR_INVALID : static_cast<COLORREF>(ColorToRGB(FColorKey));
  const double M = std::max(W, H);
  for (Integer Y = 0; Y < H; ++Y) {
    const auto* Row = static_cast<const Byte*>(FDragImage->ScanLine(Y));
    for (Integer X = 0; X < W; ++X) {
      const Byte* Px = Row + X * 4;
      Byte A;
      // DIB rows store blue, green and red in that order, hence the reversed indices.
      if (Key != CLR_INVALID && RGB(Px[2], Px[1], Px[0]) == Key) {
        A = 0;
      } else {
        const double DX = (X - W / 2) / M, DY = (Y - H / 2) / M;
        A = static_cast<Byte>(std::lround(255.0 * std::exp(-8.0 * std::sqrt(DX * DX + DY * DY))));
      }
      FAlpha[static_cast<std::size_t>(Y * W + X)] = A;
    }
  }
}

// X and Y must lie inside the picture, because the table index Y * W + X is not checked. Without
// fade or a key only the transparency counts: a table value of 200 with transparency 128 gives 200
// * 128 / 255 = 100.
Byte TVTDragImage::PixelAlpha(Integer X, Integer Y) const {
  if (!FDragImage) return 0;
  const Integer W = FDragImage->Width();
  // Per-pixel alpha only with fading or a colour key; the constant
  // transparency applies in every case.
  const bool PerPixel = FFade || FColorKey != clNone;
  const Integer A = PerPixel ? FAlpha[static_cast<std::size_t>(Y * W + X)] : 255;
  return static_cast<Byte>(A * FTransparency / 255);
}

void TVTDragImage::UpdateWindowImage() {
  if (!FWindow || !FDragImage) return;
  const Integer W = FDragImage->Width(), H = FDragImage->Height();
  // What lies under the image: the screen as it was, and over it the
  // backdrop and target windows as they paint themselves now (the screen
  // may not show their latest painting yet).
  if (!FBack || FBack->Width() != W || FBack->Height() != H) {
    FBack = std::make_unique<TBitmap>(W, H);
    FBack->SetPixelFormat(pf32bit);
  }
  TBitmap& Back = *FBack;
  HDC BackDC = Back.Canvas()->Handle();
  // The snapshot starts at the virtual screen origin: with origin (-1920, 0) and the image at
  // (100, 50), copying starts at (2020, 50) of the snapshot.
  if (FScreen)
    BitBlt(BackDC, 0, 0, W, H, FScreen->Canvas()->Handle(), FImagePosition.X - FScreenOrigin.X,
           FImagePosition.Y - FScreenOrigin.Y, SRCCOPY);
  // The target window is printed after the backdrop, so it lies on top; it is skipped when it is
  // the backdrop itself.
  for (HWND Wnd : {FBackdropWindow, FTargetWindow}) {
    if (!Wnd || !IsWindowVisible(Wnd) || (Wnd == FTargetWindow && Wnd == FBackdropWindow)) continue;
    RECT Window;
    GetWindowRect(Wnd, &Window);
    TBitmap Print(Window.right - Window.left, Window.bottom - Window.top);
    Print.SetPixelFormat(pf32bit);
    SendMessageW(Wnd, WM_PRINT, reinterpret_cast<WPARAM>(Print.Canvas()->Handle()),
                 PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    // The printed window is placed at its screen corner relative to the image, so parts outside
    // the image are clipped.
    BitBlt(BackDC, Window.left - FImagePosition.X, Window.top - FImagePosition.Y, Print.Width(), Print.Height(),
           Print.Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  GdiFlush();
  void* Bits = nullptr;
  const TGdiObject Dib(CreateDib32(W, H, Bits));
  // Without a DIB the window keeps showing its previous picture.
  if (!Dib || !Bits) return;
  auto* Out = static_cast<Byte*>(Bits);
  for (Integer Y = 0; Y < H; ++Y) {
    const auto* Row = static_cast<const Byte*>(FDragImage->ScanLine(Y));
    const auto* Under = static_cast<const Byte*>(Back.ScanLine(Y));
    for (Integer X = 0; X < W; ++X) {
      const Integer A = PixelAlpha(X, Y);
      Byte* O = Out + (Y * W + X) * 4;
      for (int C = 0; C < 3; ++C) {
        // The post-bias applies before blending: Src 200 over Under 100 with A 100 gives (20000 +
        // 15500) / 255 = 139.
        const Integer Src = ClampByte(Row[X * 4 + C] + FPostBlendBias);
        O[C] = static_cast<Byte>((Src * A + Under[X * 4 + C] * (255 - A)) / 255);
      }
      // Every output pixel is opaque, because the transparency was already produced by blending
      // over the captured background.
      O[3] = 255;
    }
  }
  const TWindowDC Screen(nullptr);
  const TMemoryDC Mem(Screen.Get());
  const TSelectGuard Select(Mem.Get(), Dib.Get());
  POINT Pos{FImagePosition.X, FImagePosition.Y}, Origin{0, 0};
  SIZE Size{W, H};
  BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(FWindow.Get(), Screen.Get(), &Pos, &Size, Mem.Get(), &Origin, 0, &Blend, ULW_ALPHA);
}

void TVTDragImage::ShowDragImage() {
  if (FStates != TVTDragImageStates{disHidden, disInDrag, disPrepared}) return;
  FStates.Exclude(disHidden);
  {
    // The snapshot is taken while the window is hidden, so it never contains the picture itself.
    FScreenOrigin = TPoint{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
    FScreen = std::make_unique<TBitmap>(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    FScreen->SetPixelFormat(pf32bit);
    const TWindowDC Screen(nullptr);
    BitBlt(FScreen->Canvas()->Handle(), 0, 0, FScreen->Width(), FScreen->Height(), Screen.Get(), FScreenOrigin.X,
           FScreenOrigin.Y, SRCCOPY);
  }
  RegisterDragImageClass();
  // The window is created once and reused across hide and show until EndDrag resets it.
  if (!FWindow)
    FWindow.Reset(
        CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                        DragImageClass, L"", WS_POPUP, FImagePosition.X, FImagePosition.Y, FDragImage->Width(),
                        FDragImage->Height(), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  // The content is set before showing, so the first frame is already current.
  UpdateWindowImage();
  ShowWindow(FWindow.Get(), SW_SHOWNOACTIVATE);
}

void TVTDragImage::HideDragImage() {
  if (!Visible()) return;
  FStates.Include(disHidden);
  // The window is only hidden; it stays allocated for the next ShowDragImage.
  if (FWindow) ShowWindow(FWindow.Get(), SW_HIDE);
}

// Moves the image by the mouse's delta with one axis zeroed by the restriction: from (100,100) to
// (110,95) with horizontal only, the image moves 10 pixels right.
bool TVTDragImage::DragTo(const TPoint& P, bool ForceRepaint) {
  Integer DX = FLastPosition.X - P.X, DY = FLastPosition.Y - P.Y;
  if (FRestriction == dmrHorizontalOnly) DY = 0;
  if (FRestriction == dmrVerticalOnly) DX = 0;
  const bool Result = DX != 0 || DY != 0 || ForceRepaint;
  if (!Result) return false;
  if (Visible()) {
    FImagePosition.X -= DX;
    FImagePosition.Y -= DY;
    UpdateWindowImage();
  }
  // The last position follows the mouse even while the image is not visible, whereas
  // FImagePosition moves only while it is.
  FLastPosition = P;
  return Result;
}

// Applies the same axis test as DragTo, minus ForceRepaint, and answers false while invisible.
bool TVTDragImage::WillMove(const TPoint& P) const {
  if (!Visible()) return false;
  if (FRestriction == dmrHorizontalOnly) return P.X != FLastPosition.X;
  if (FRestriction == dmrVerticalOnly) return P.Y != FLastPosition.Y;
  return !(P == FLastPosition);
}

// The backdrop window handle is kept, and disSystemSupport is cleared only by the next
// PrepareDrag.
void TVTDragImage::EndDrag() {
  HideDragImage();
  FStates.Exclude(disInDrag);
  FStates.Exclude(disPrepared);
  FWindow.Reset();
  FDragImage.reset();
  FAlpha.clear();
  FScreen.reset();
  FBack.reset();
  FTargetWindow = nullptr;
}

TRect TVTDragImage::GetDragImageRect() const {
  if (!Visible() || !FDragImage) return TRect{};
  return TRect{FImagePosition.X, FImagePosition.Y, FImagePosition.X + FDragImage->Width(),
               FImagePosition.Y + FDragImage->Height()};
}

// Converts R to screen coordinates, trims it to the image and, without CaptureNCArea, to the
// client area, then copies that part of the printed window into the screen snapshot. With the
// client origin at (300,200), R = (0,10,500,30) and the image at (350,190)-(450,230), the part
// becomes (350,210)-(450,230).
void TVTDragImage::RecaptureBackground(HWND Window, const TRect& R, bool CaptureNCArea, bool ReshowDragImage) {
  if (!Visible() || !FScreen || !Window) return;
  RECT WindowRect;
  GetWindowRect(Window, &WindowRect);
  POINT Corner{R.Left, R.Top};
  ClientToScreen(Window, &Corner);
  // The repainted part, on the screen, where the image lies.
  const TRect Image = GetDragImageRect();
  TRect Part{Corner.x, Corner.y, Corner.x + R.Width(), Corner.y + R.Height()};
  Part = TRect{std::max(Part.Left, Image.Left), std::max(Part.Top, Image.Top), std::min(Part.Right, Image.Right),
               std::min(Part.Bottom, Image.Bottom)};
  if (Part.IsEmpty()) return;
  // The window as it paints itself now; its border and header only when
  // asked for.
  TBitmap Print(WindowRect.right - WindowRect.left, WindowRect.bottom - WindowRect.top);
  Print.SetPixelFormat(pf32bit);
  SendMessageW(Window, WM_PRINT, reinterpret_cast<WPARAM>(Print.Canvas()->Handle()),
               PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
  if (!CaptureNCArea) {
    POINT Client{0, 0};
    ClientToScreen(Window, &Client);
    RECT ClientRect;
    GetClientRect(Window, &ClientRect);
    Part = TRect{std::max<Integer>(Part.Left, Client.x), std::max<Integer>(Part.Top, Client.y),
                 std::min<Integer>(Part.Right, Client.x + ClientRect.right),
                 std::min<Integer>(Part.Bottom, Client.y + ClientRect.bottom)};
    if (Part.IsEmpty()) return;
  }
  // Only the snapshot, the base layer of each redraw, is updated; the destination is relative to
  // the virtual screen origin, the source relative to the window's corner.
  BitBlt(FScreen->Canvas()->Handle(), Part.Left - FScreenOrigin.X, Part.Top - FScreenOrigin.Y, Part.Width(),
         Part.Height(), Print.Canvas()->Handle(), Part.Left - WindowRect.left, Part.Top - WindowRect.top, SRCCOPY);
  GdiFlush();
  if (ReshowDragImage) UpdateWindowImage();
}

// Reads the composed background from the last redraw, not the live screen.
TColor TVTDragImage::BackgroundPixel(const TPoint& P) const {
  if (!FBack || !GetDragImageRect().Contains(P)) return clNone;
  const Integer X = P.X - FImagePosition.X, Y = P.Y - FImagePosition.Y;
  if (X < 0 || Y < 0 || X >= FBack->Width() || Y >= FBack->Height()) return clNone;
  // Pending drawing into FBack must be finished before its pixels are read.
  GdiFlush();
  const auto* Px = static_cast<const Byte*>(FBack->ScanLine(Y)) + X * 4;
  return static_cast<TColor>(RGB(Px[2], Px[1], Px[0]));
}
