/*
 * Turns encoded picture bytes into premultiplied 32-bit TBitmap pixels and back. Formats GDI+ can
 * read go through DecodePicture, which wraps the bytes in a memory stream, has GDI+ decode them
 * and copies the locked pixels into the bitmap. PNG and JPEG use the program's codecs instead:
 * RasterToBitmap premultiplies the decoded raster, and BitmapToRaster undoes that before encoding.
 * TPicture reads a whole stream, picks a graphic class from its leading bytes, replays the bytes
 * into that class and fires OnChange after each replacement of the graphic it owns.
 */
#include "vcl/Pictures.h"

#include <objidl.h>
#include <shlwapi.h>

#include <algorithm>

#include "imaging/JpegCodec.h"
#include "imaging/MetafileHeader.h"
#include "imaging/PngCodec.h"
#include "rtl/Win32Handles.h"
#include "vcl/GdiPlusApi.h"

namespace {

// Deleter for the unique_ptr in DecodePicture, so the GDI+ image is disposed on every exit path,
// including the throws.
struct TGdipImageDispose {
  void operator()(GpImage* P) const { GdiPlus().GdipDisposeImage(P); }
};

// A bitmap's pixels locked for reading, unlocked at the end of the scope.
class TLockedBits {
public:
  TLockedBits(GpBitmap* Bitmap, UINT Width, UINT Height) : FBitmap(Bitmap) {
    const GpRect rect{0, 0, static_cast<INT>(Width), static_cast<INT>(Height)};
    // GDI+ converts to PixelFormat32bppPARGB during the lock, so readers always see premultiplied
    // 32-bit pixels whatever the source format. FLocked records success so the destructor unlocks
    // only a lock that was actually taken.
    FLocked = GdiPlus().GdipBitmapLockBits(Bitmap, &rect, ImageLockModeRead, PixelFormat32bppPARGB, &FData) == Ok;
  }
  ~TLockedBits() {
    if (FLocked) GdiPlus().GdipBitmapUnlockBits(FBitmap, &FData);
  }
  // A copy would unlock the same bits twice.
  TLockedBits(const TLockedBits&) = delete;
  TLockedBits& operator=(const TLockedBits&) = delete;
  bool Locked() const { return FLocked; }
  const BitmapData& Data() const { return FData; }

private:
  GpBitmap* FBitmap;
  BitmapData FData{};
  bool FLocked = false;
};

}  // namespace

void DecodePicture(const void* Data, std::size_t Size, TBitmap& Dest) {
  const String failure = u"Unsupported or invalid picture";
  // Every failure throws the same message. The upper bound keeps Size in range for the narrowing
  // to UINT below.
  if (!Data || Size == 0 || Size > 0x7FFFFFFF || !GdiPlusReady()) throw EInvalidGraphic(failure);
  const TComPtr<IStream> stream(SHCreateMemStream(static_cast<const BYTE*>(Data), static_cast<UINT>(Size)));
  if (!stream) throw EInvalidGraphic(failure);
  const TGdiPlusApi& gdip = GdiPlus();
  GpBitmap* raw = nullptr;
  if (gdip.GdipCreateBitmapFromStream(stream.Get(), &raw) != Ok || !raw) throw EInvalidGraphic(failure);
  // The image is disposed even when a later check throws.
  const std::unique_ptr<GpImage, TGdipImageDispose> image(raw);
  UINT width = 0, height = 0;
  gdip.GdipGetImageWidth(raw, &width);
  gdip.GdipGetImageHeight(raw, &height);
  if (width == 0 || height == 0) throw EInvalidGraphic(failure);
  // Declared after image, so it is destroyed first and the bits are unlocked before the image is
  // disposed.
  const TLockedBits bits(raw, width, height);
  if (!bits.Locked()) throw EInvalidGraphic(failure);
  // Scan0 is valid only while bits is alive, so the pixels are handed over inside this call. Every
  // failure path throws before this line, so Dest is untouched when decoding fails.
  Dest.LoadFromPixels32(static_cast<Integer>(width), static_cast<Integer>(height), bits.Data().Scan0,
                        bits.Data().Stride, afPremultiplied);
}

TGdiPlusGraphic::TGdiPlusGraphic() : FBitmap(std::make_unique<TBitmap>()) {}

// Pixels from another TGdiPlusGraphic or a plain TBitmap are copied into the owned bitmap. Any
// other source falls to the base class.
void TGdiPlusGraphic::Assign(TPersistent* Source) {
  if (auto* g = dynamic_cast<TGdiPlusGraphic*>(Source)) {
    FBitmap->Assign(g->FBitmap.get());
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    FBitmap->Assign(b);
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TGdiPlusGraphic::Draw(TCanvas& ACanvas, const TRect& Rect) { FBitmap->Draw(ACanvas, Rect); }

void TGdiPlusGraphic::LoadFromStream(TStream& Stream) {
  const TBytes bytes = ReadStreamRest(Stream);
  // Takes everything left in the stream. A throw from DecodePicture leaves FBitmap as it was and
  // skips Changed.
  DecodePicture(bytes.data(), bytes.size(), *FBitmap);
  Changed();
}

void RasterToBitmap(const TRasterImage& Image, TBitmap& Dest) {
  // Premultiplies with rounding to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 =
  // 100. Opaque pixels are skipped, and a trailing partial pixel is left alone by the i + 3 bound.
  // The stride Width * 4 treats rows as packed.
  std::vector<Byte> premultiplied(Image.Pixels);
  for (std::size_t i = 0; i + 3 < premultiplied.size(); i += 4) {
    const unsigned a = premultiplied[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) premultiplied[i + c] = static_cast<Byte>((premultiplied[i + c] * a + 127) / 255);
  }
  Dest.LoadFromPixels32(Image.Width, Image.Height, premultiplied.data(), Image.Width * 4, afPremultiplied);
}

TRasterImage BitmapToRaster(TBitmap& Source) {
  TRasterImage image;
  if (Source.Empty()) return image;
  // Works on a copy so that SetPixelFormat does not change Source.
  TBitmap copy;
  copy.Assign(&Source);
  // Alpha is read only when the source was already 32-bit with a used alpha format; any other
  // source gives fully opaque pixels.
  const bool alpha = copy.PixelFormat() == pf32bit && copy.AlphaFormat() != afIgnored;
  const bool premultiplied = copy.AlphaFormat() == afPremultiplied;
  copy.SetPixelFormat(pf32bit);
  // Pending GDI drawing must reach the pixel memory before ScanLine is read.
  GdiFlush();
  image.SetSize(copy.Width(), copy.Height());
  for (Integer y = 0; y < image.Height; ++y) {
    const auto* in = static_cast<const Byte*>(copy.ScanLine(y));
    Byte* out = image.Row(y);
    for (Integer x = 0; x < image.Width; ++x, in += 4, out += 4) {
      // Un-premultiplies with rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199. Alpha 0
      // is excluded to avoid dividing by zero, and min clamps a colour that exceeds its alpha.
      // HasAlpha becomes true as soon as any pixel is not opaque.
      const unsigned a = alpha ? in[3] : 255;
      for (int c = 0; c < 3; ++c)
        out[c] = (premultiplied && a != 0 && a != 255) ? static_cast<Byte>(std::min(255u, (in[c] * 255 + a / 2) / a))
                                                       : in[c];
      out[3] = static_cast<Byte>(a);
      if (a != 255) image.HasAlpha = true;
    }
  }
  return image;
}

void TPngImage::LoadFromStream(TStream& Stream) {
  const TBytes bytes = ReadStreamRest(Stream);
  RasterToBitmap(DecodePng(bytes.data(), bytes.size()), *Bitmap());
  Changed();
}

void TPngImage::SaveToStream(TStream& Stream) {
  // The bitmap is written with straight alpha, as the encoder receives it from BitmapToRaster.
  const TBytes bytes = EncodePng(BitmapToRaster(*Bitmap()));
  Stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TJPEGImage::LoadFromStream(TStream& Stream) {
  const TBytes bytes = ReadStreamRest(Stream);
  RasterToBitmap(DecodeJpeg(bytes.data(), bytes.size()), *Bitmap());
  Changed();
}

void TJPEGImage::SaveToStream(TStream& Stream) {
  // Quality is already clamped to 0..100 by SetCompressionQuality.
  const TBytes bytes = EncodeJpeg(BitmapToRaster(*Bitmap()), FCompressionQuality, FProgressiveEncoding);
  Stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TGdiPlusGraphic::LoadFromResourceName(HINSTANCE Instance, const TResourceId& Name, const TResourceId& Type) {
  TResourceStream stream(reinterpret_cast<NativeUInt>(Instance), Name, Type);
  // LoadFromStream is virtual, so TPngImage and TJPEGImage resources go through their own codecs.
  LoadFromStream(stream);
}

// ---------------------------------------------------------------- TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

namespace {
// Builds an empty graphic of the same class for SetGraphic to copy into. Anything not matched,
// including a plain TGdiPlusGraphic, gets a TGdiPlusGraphic.
std::unique_ptr<TGraphic> NewGraphicLike(const TGraphic* Graphic) {
  if (dynamic_cast<const TBitmap*>(Graphic)) return std::make_unique<TBitmap>();
  if (dynamic_cast<const TPngImage*>(Graphic)) return std::make_unique<TPngImage>();
  if (dynamic_cast<const TJPEGImage*>(Graphic)) return std::make_unique<TJPEGImage>();
  if (dynamic_cast<const TGIFImage*>(Graphic)) return std::make_unique<TGIFImage>();
  if (dynamic_cast<const TIconImage*>(Graphic)) return std::make_unique<TIconImage>();
  if (dynamic_cast<const TMetafile*>(Graphic)) return std::make_unique<TMetafile>();
  return std::make_unique<TGdiPlusGraphic>();
}

// Head is the whole content. Data shorter than a signature never matches it, so empty input
// reaches the throw.
std::unique_ptr<TGraphic> NewGraphicFor(const TBytes& Head) {
  auto starts = [&Head](std::initializer_list<int> sig) {
    if (Head.size() < sig.size()) return false;
    std::size_t i = 0;
    for (int b : sig)
      if (Head[i++] != static_cast<Byte>(b)) return false;
    return true;
  };
  if (starts({0x89, 'P', 'N', 'G'})) return std::make_unique<TPngImage>();
  if (starts({0xFF, 0xD8})) return std::make_unique<TJPEGImage>();
  if (starts({'G', 'I', 'F', '8'})) return std::make_unique<TGIFImage>();
  if (starts({'B', 'M'})) return std::make_unique<TBitmap>();
  if (starts({0, 0, 1, 0})) return std::make_unique<TIconImage>();
  if (IsMetafileData(Head.data(), Head.size())) return std::make_unique<TMetafile>();
  throw EInvalidGraphic(u"Unknown picture file format");
}
}  // namespace

void TPicture::SetGraphic(TGraphic* Value) {
  // Guards self-assignment, which would otherwise replace the graphic with a copy of itself.
  if (Value == FGraphic.get()) return;
  if (!Value) {
    FGraphic.reset();
  } else {
    // Value stays owned by the caller. If Assign throws, FGraphic keeps its old graphic and
    // Changed does not fire.
    auto copy = NewGraphicLike(Value);
    copy->Assign(Value);
    FGraphic = std::move(copy);
  }
  Changed();
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // A source picture with no graphic passes nullptr and empties this one.
    SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

TBitmap* TPicture::Bitmap() {
  auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get());
  if (!bitmap) {
    FGraphic = std::make_unique<TBitmap>();
    bitmap = static_cast<TBitmap*>(FGraphic.get());
    // Changed fires only when the old graphic was replaced.
    Changed();
  }
  return bitmap;
}

void TPicture::LoadFromStream(TStream& Stream) {
  TBytes bytes = ReadStreamRest(Stream);
  // A format not recognised throws before anything changes.
  auto graphic = NewGraphicFor(bytes);
  TBytesStream memory(bytes);
  graphic->LoadFromStream(memory);
  // FGraphic is replaced only after the load succeeds, so a failed load keeps the old picture.
  FGraphic = std::move(graphic);
  Changed();
}

void TPicture::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TPicture::SaveToFile(const String& FileName) {
  // An empty picture writes nothing and creates no file.
  if (FGraphic) FGraphic->SaveToFile(FileName);
}
