/*
 * Wraps a comctl32 image list. Its handle is created lazily by Handle() at the current width,
 * height and background colour, and SetSize frees it. Images go in as 32-bit DIB-section copies,
 * with optional monochrome masks. Each successful change calls Change(). Change() is held back
 * while an update count is open, and otherwise notifies registered change links first, then
 * OnChange. Each link's FSender points back to its list, and register, unregister and destruction
 * keep both sides in step.
 */
#include "vcl/ImgList.h"

#include <algorithm>
#include <cstring>

#include "vcl/Pictures.h"
#include "rtl/Store.h"

namespace {

// A 32-bit top-down DIB section holding Source's pixels, selected in no DC
// (comctl32 selects what it is given, and a TBitmap keeps its own selected).
TGdiObject CopyToDib(TBitmap* Source) {
  // Works on a local copy so Source keeps its own pixel format; DibSectionCopy's result outlives
  // this copy.
  TBitmap copy;
  copy.Assign(Source);
  copy.SetPixelFormat(pf32bit);
  return DibSectionCopy(copy);
}

// A monochrome copy of Mask for ImageList_Add.
TGdiObject CopyToMask(TBitmap* Mask) {
  // No mask, or a zero-width one, gives an empty object, so a null mask handle reaches
  // ImageList_Add or ImageList_Replace.
  if (!Mask || Mask->Width() <= 0) return {};
  TGdiObject mono(CreateBitmap(Mask->Width(), Mask->Height(), 1, 1, nullptr));
  const TMemoryDC dc;
  // The guard deselects mono again when the function returns, so the bitmap comes back selected in
  // no DC.
  const TSelectGuard select(dc.Get(), mono.Get());
  BitBlt(dc.Get(), 0, 0, Mask->Width(), Mask->Height(), Mask->Canvas()->Handle(), 0, 0, SRCCOPY);
  return mono;
}

// clNone and clDefault map to the image list's own sentinels; any other colour, system colours
// included, is resolved to plain RGB.
COLORREF ToColorRef(TColor Color) {
  if (Color == clNone) return CLR_NONE;
  if (Color == clDefault) return CLR_DEFAULT;
  return static_cast<COLORREF>(ColorToRGB(Color));
}

}  // namespace

TChangeLink::~TChangeLink() {
  // Unregisters itself so the list keeps no pointer to a destroyed link.
  if (FSender) FSender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

// Sizes are clamped to at least 1: (0, -5) gives a 1 x 1 list.
TCustomImageList::TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight)
    : TComponent(AOwner), FWidth(std::max(1, AWidth)), FHeight(std::max(1, AHeight)) {}

TCustomImageList::~TCustomImageList() { FreeHandle(); }

void TCustomImageList::BeforeDestruction() {
  // Back pointers are cleared first, so links that are destroyed later do not call
  // UnRegisterChanges on a list that is going away.
  for (TChangeLink* link : FLinks) link->FSender = nullptr;
  FLinks.clear();
  TComponent::BeforeDestruction();
}

HIMAGELIST TCustomImageList::Handle() {
  if (!FHandle) {
    // Initial capacity 4, growing by 4. The background colour is pushed here because SetBkColor
    // only reaches an existing handle.
    FHandle.Reset(ImageList_Create(FWidth, FHeight, ILC_COLOR32 | ILC_MASK, 4, 4));
    if (!FHandle) throw EOutOfResources(u"Failed to create an image list");
    ImageList_SetBkColor(FHandle.Get(), ToColorRef(FBkColor));
  }
  return FHandle.Get();
}

void TCustomImageList::FreeHandle() { FHandle.Reset(); }

void TCustomImageList::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(1, AWidth);
  AHeight = std::max(1, AHeight);
  // The same size after clamping is a no-op; SetSize(0, 16) on a 16 x 16 list becomes 1 x 16,
  // which is a change.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  // Freeing the handle drops every stored image; the next Handle() creates an empty list at the
  // new size.
  FreeHandle();
  Change();
}

// Does not create a handle, so it is 0 before the first add.
Integer TCustomImageList::Count() { return FHandle ? ImageList_GetImageCount(FHandle.Get()) : 0; }

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image) return -1;
  TGdiObject image = CopyToDib(Image);
  if (!image) return -1;
  TGdiObject mask = CopyToMask(Mask);
  // Handle() may throw EOutOfResources here; a negative index means the add failed and fires no
  // Change.
  const int index = ImageList_Add(Handle(), static_cast<HBITMAP>(image.Get()), static_cast<HBITMAP>(mask.Get()));
  if (index >= 0) Change();
  return index;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  // clDefault takes the bottom-left pixel as the transparent colour, so a strip whose bottom-left
  // pixel is magenta loses all its magenta.
  if (MaskColor == clDefault) MaskColor = Image->Canvas()->Pixel(0, Image->Height() - 1);
  TGdiObject image = CopyToDib(Image);
  if (!image) return -1;
  const int index =
      ImageList_AddMasked(Handle(), static_cast<HBITMAP>(image.Get()), static_cast<COLORREF>(ColorToRGB(MaskColor)));
  if (index >= 0) Change();
  return index;
}

Integer TCustomImageList::AddIcon(HICON Icon) {
  if (!Icon) return -1;
  // Index -1 appends the icon instead of replacing one.
  const int index = ImageList_ReplaceIcon(Handle(), -1, Icon);
  if (index >= 0) Change();
  return index;
}

Integer TCustomImageList::AddResourceBitmap(HINSTANCE Instance, const String& Name, TColor MaskColor) {
  TBitmap strip;
  strip.LoadFromResourceName(Instance, Name);
  // A strip wider than the list is cut by ImageList_AddMasked into several images of the list's
  // width.
  return AddMasked(&strip, MaskColor);
}

Integer TCustomImageList::AddResourcePicture(HINSTANCE Instance, const String& Name) {
  TGdiPlusGraphic picture;
  picture.LoadFromResourceName(Instance, Name);
  return Add(picture.Bitmap(), nullptr);
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  // Count() is 0 without a handle, so Replace on a list never filled always throws.
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(u"Invalid ImageList Index");
  TGdiObject image = CopyToDib(Image);
  TGdiObject mask = CopyToMask(Mask);
  if (ImageList_Replace(Handle(), Index, static_cast<HBITMAP>(image.Get()), static_cast<HBITMAP>(mask.Get()))) Change();
}

void TCustomImageList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(u"Invalid ImageList Index");
  if (ImageList_Remove(Handle(), Index)) Change();
}

void TCustomImageList::Clear() {
  // Never creates a handle; index -1 removes every image.
  if (FHandle && ImageList_Remove(FHandle.Get(), -1)) Change();
}

void TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (!Image) return;
  Image->SetPixelFormat(pf32bit);
  // The target is resized to the list's size and filled with the background colour (white for
  // clNone); an index out of range leaves only that fill.
  Image->SetSize(FWidth, FHeight);
  Image->Canvas()->Brush()->SetColor(FBkColor == clNone ? clWhite : FBkColor);
  Image->Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
  if (Index >= 0 && Index < Count()) ImageList_Draw(FHandle.Get(), Index, Image->Canvas()->Handle(), 0, 0, ILD_NORMAL);
}

bool TCustomImageList::Overlay(Integer Index, TOverlay AOverlay) {
  // Overlay slots are 0..14 here and 1..15 in comctl32, so AOverlay 0 sets overlay 1.
  if (AOverlay > 14) return false;
  return ImageList_SetOverlayImage(Handle(), Index, AOverlay + 1) != FALSE;
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (!Store(FBkColor, Value)) return;
  if (FHandle) ImageList_SetBkColor(FHandle.Get(), ToColorRef(Value));
  Change();
}

UINT TCustomImageList::StyleFlags(TDrawingStyle ADrawingStyle, TImageType AImageType) const {
  // The drawing style picks one base flag, and itMask adds ILD_MASK on top of it.
  UINT flags = ILD_NORMAL;
  switch (ADrawingStyle) {
    case dsFocus:
      flags = ILD_FOCUS;
      break;
    case dsSelected:
      flags = ILD_SELECTED;
      break;
    case dsTransparent:
      flags = ILD_TRANSPARENT;
      break;
    case dsNormal:
      break;
  }
  if (AImageType == itMask) flags |= ILD_MASK;
  return flags;
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // Returns without a handle rather than creating an empty one just to draw nothing.
  if (!Canvas || !FHandle || Index < 0 || Index >= Count()) return;
  DoDraw(Index, Canvas, X, Y, StyleFlags(ADrawingStyle, AImageType), Enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, TOverlay AOverlay,
                                   bool Enabled) {
  if (!Canvas || !FHandle || ImageIndex < 0 || ImageIndex >= Count() || AOverlay > 14) return;
  // The same +1 shift as Overlay(), so the slot set there is the one drawn.
  DoDraw(ImageIndex, Canvas, X, Y, StyleFlags(FDrawingStyle, FImageType) | INDEXTOOVERLAYMASK(AOverlay + 1), Enabled);
}

void TCustomImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) {
  IMAGELISTDRAWPARAMS params{};
  params.cbSize = sizeof(params);
  params.himl = Handle();
  params.i = Index;
  params.hdcDst = Canvas->Handle();
  params.x = X;
  params.y = Y;
  // CLR_DEFAULT draws with the list's background colour; a clNone blend colour falls back to the
  // default, and a disabled image is drawn saturated.
  params.rgbBk = CLR_DEFAULT;
  params.rgbFg = ToColorRef(FBlendColor == clNone ? clDefault : FBlendColor);
  params.fStyle = Style;
  params.fState = Enabled ? ILS_NORMAL : ILS_SATURATE;
  ImageList_DrawIndirect(&params);
}

void TCustomImageList::RegisterChanges(TChangeLink* Link) {
  // Registering again with the same list is ignored; a link registered elsewhere is moved here.
  if (!Link || Link->FSender == this) return;
  if (Link->FSender) Link->FSender->UnRegisterChanges(Link);
  Link->FSender = this;
  FLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link) {
  if (!Link) return;
  // Removes every copy of Link, not just the first.
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
  if (Link->FSender == this) Link->FSender = nullptr;
}

void TCustomImageList::EndUpdate() {
  // An unmatched EndUpdate is ignored; only the outermost one fires, once, and only if something
  // changed meanwhile.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedWhileUpdating) {
    FChangedWhileUpdating = false;
    Change();
  }
}

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  // Iterates a copy because handlers may register or unregister links; the FSender check skips
  // links removed during the loop.
  const std::vector<TChangeLink*> links = FLinks;
  for (TChangeLink* link : links)
    if (link->FSender == this && link->OnChange) link->OnChange(this);
  if (OnChange) OnChange(this);
}
