// The picture helpers, scaled bitmaps, the helper class's picture methods
// and the clipboard class, on the real Win32 clipboard under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/drawing/win/VivIzudePictures.h"
#include "chart/drawing/win/VivClipBoard.h"
#include "imaging/JpegCodec.h"
#include "imaging/PngCodec.h"
#include "rtl/Unicode.h"
#include "rtl/Win32.h"
#include "rtl/Win32Handles.h"

namespace {
// A 4 x 2 PNG picture: the left half opaque red, the right half transparent.
std::unique_ptr<TPicture> HalfRedPng() {
  // Pixels are four bytes in B, G, R, A order; only columns 0 and 1 of the four get red and full
  // alpha.
  TRasterImage Img;
  Img.SetSize(4, 2);
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 2; ++x) {
      Byte* P = Img.Row(y) + x * 4;
      P[2] = 255;
      P[3] = 255;
    }
  // Encoded to PNG and loaded through a stream, so the picture holds a PNG graphic, which later
  // checks test by type.
  const TBytes Png = EncodePng(Img);
  TBytesStream Stream(Png);
  auto Picture = std::make_unique<TPicture>();
  Picture->LoadFromStream(Stream);
  return Picture;
}
}  // namespace

TEST(PictureHelpers, StreamsHexAndJpegConversion) {
  auto Picture = HalfRedPng();
  EXPECT_FALSE(IsPictureEmpty(Picture.get()));
  // Both null and a picture with no graphic count as empty.
  EXPECT_TRUE(IsPictureEmpty(nullptr));
  TPicture Empty;
  EXPECT_TRUE(IsPictureEmpty(&Empty));

  // Unknown bytes leave the picture as it was.
  TMemoryStream Junk;
  Junk.WriteBuffer("not a picture", 13);
  // Thirteen bytes no format recognises: no exception, and the width stays 4.
  LoadPictureFromStream(Picture.get(), &Junk);
  EXPECT_EQ(Picture->Width(), 4);

  const String Hex = TVivIzudeUtils::SaveBitmapToHexStr(Picture.get());
  // The hex text is the PNG data's own bytes, and reading it back gives a PNG graphic again.
  EXPECT_EQ(Hex.substr(0, 8), u"89504E47");
  const auto Back = TVivIzudeUtils::CreateBitmapFromHexStr(Hex);
  EXPECT_NE(dynamic_cast<TPngImage*>(Back->Graphic()), nullptr);
  EXPECT_EQ(Back->Height(), 2);
  // An empty picture gives empty text.
  EXPECT_EQ(TVivIzudeUtils::SaveBitmapToHexStr(&Empty), u"");

  // Transparent pixels come out in the background colour.
  const auto Jpeg = TVivIzudeUtils::ConvertBitmapToJPEGStream(Picture.get(), 1.0f, 0x00FF00);
  ASSERT_NE(Jpeg, nullptr);
  const TRasterImage Decoded =
      DecodeJpeg(static_cast<const Byte*>(Jpeg->Memory()), static_cast<std::size_t>(Jpeg->Size()));
  // Column 3 of row 1 was transparent, so the 0x00FF00 background shows; thresholds rather than
  // exact values allow for JPEG loss.
  EXPECT_GT(Decoded.Row(1)[3 * 4 + 1], 200);  // right: green background
  EXPECT_GT(Decoded.Row(0)[0 * 4 + 2], 200);  // left: red
  // An empty picture yields no stream at all.
  EXPECT_EQ(TVivIzudeUtils::ConvertBitmapToJPEGStream(&Empty, 1.0f, -1), nullptr);
}

namespace {
// The bytes of a metafile two inches wide and one high whose left half is
// a red rectangle; nothing is drawn on the right half. Placeable: a
// Windows metafile behind its 22-byte header (100 units to the inch);
// otherwise an enhanced metafile.
TBytes RedLeftHalfMetafile(bool Placeable) {
  TBytes Data;
  const TGdiObject Red(::CreateSolidBrush(RGB(255, 0, 0)));
  const TGdiObject NoPen(::GetStockObject(NULL_PEN));
  if (!Placeable) {
    // 5080 by 2540 hundredths of a millimetre is 50.8 by 25.4 mm: two inches by one.
    const RECT Frame{0, 0, 5080, 2540};  // hundredths of a millimetre
    HDC Dc = ::CreateEnhMetaFileW(nullptr, nullptr, &Frame, nullptr);
    // Drawing units are the reference device's pixels.
    const double PerMmX = double(::GetDeviceCaps(Dc, HORZRES)) / ::GetDeviceCaps(Dc, HORZSIZE);
    const double PerMmY = double(::GetDeviceCaps(Dc, VERTRES)) / ::GetDeviceCaps(Dc, VERTSIZE);
    // One inch, 25.4 mm, times the reference device's pixels per millimetre gives the red half in
    // drawing units.
    const RECT Half{0, 0, int(25.4 * PerMmX), int(25.4 * PerMmY)};
    ::FillRect(Dc, &Half, static_cast<HBRUSH>(Red.Get()));
    HENHMETAFILE Meta = ::CloseEnhMetaFile(Dc);
    // Called first with no buffer to learn the size, then again to fill it.
    Data.resize(::GetEnhMetaFileBits(Meta, 0, nullptr));
    ::GetEnhMetaFileBits(Meta, static_cast<UINT>(Data.size()), Data.data());
    ::DeleteEnhMetaFile(Meta);
    return Data;
  }
  // A plain Windows metafile whose window is 200 x 100 units, two inches by one at the header's
  // 100 units per inch; with no pen the rectangle 0..101 fills up to unit 100, the left half.
  HDC Dc = ::CreateMetaFileW(nullptr);
  ::SetWindowOrgEx(Dc, 0, 0, nullptr);
  ::SetWindowExtEx(Dc, 200, 100, nullptr);
  ::SelectObject(Dc, Red.Get());
  ::SelectObject(Dc, NoPen.Get());
  ::Rectangle(Dc, 0, 0, 101, 101);
  HMETAFILE Meta = ::CloseMetaFile(Dc);
  // Size first, then the records, as with the enhanced metafile.
  TBytes Records(::GetMetaFileBitsEx(Meta, 0, nullptr));
  ::GetMetaFileBitsEx(Meta, static_cast<UINT>(Records.size()), Records.data());
  ::DeleteMetaFile(Meta);
  // Key, handle, box 0,0 .. 200,100, units per inch, reserved, checksum.
  Word Header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 200, 100, 100, 0, 0, 0};
  // The checksum is the XOR of the ten words before it, so it is computed after all of them are
  // set.
  for (int I = 0; I < 10; ++I) Header[10] ^= Header[I];
  Data.resize(22);
  // Eleven 16-bit words make the 22-byte header, placed before the records.
  std::memcpy(Data.data(), Header, 22);
  Data.insert(Data.end(), Records.begin(), Records.end());
  return Data;
}
}  // namespace

TEST(PictureHelpers, MetafilesInHexTextLoadAndBecomeJpeg) {
  for (const bool Placeable : {false, true}) {
    SCOPED_TRACE(Placeable ? "placeable metafile" : "enhanced metafile");
    const TBytes Data = RedLeftHalfMetafile(Placeable);
    TBytesStream Bytes(Data);
    // The raw bytes become hex text, the form LoadBitmapFromHexStr reads.
    const String Hex = TVivIzudeUtils::SaveStreamToHexStr(Bytes);

    TPicture Picture;
    TVivIzudeUtils::LoadBitmapFromHexStr(Hex, &Picture);
    // Both kinds load as a metafile graphic.
    ASSERT_NE(dynamic_cast<TMetafile*>(Picture.Graphic()), nullptr);
    const Integer Dpi = [] {
      HDC Screen = ::GetDC(nullptr);
      const int D = ::GetDeviceCaps(Screen, LOGPIXELSX);
      ::ReleaseDC(nullptr, Screen);
      return D;
    }();
    // Two inches by one at the screen's dpi; one pixel of margin allows for rounding.
    EXPECT_NEAR(Picture.Width(), 2 * Dpi, 1);
    EXPECT_NEAR(Picture.Height(), Dpi, 1);

    // Saved again it is enhanced-metafile data that loads once more.
    const String Again = TVivIzudeUtils::SaveBitmapToHexStr(&Picture);
    EXPECT_EQ(Again.substr(0, 8), u"01000000");
    const auto Reloaded = TVivIzudeUtils::CreateBitmapFromHexStr(Again);
    EXPECT_NE(dynamic_cast<TMetafile*>(Reloaded->Graphic()), nullptr);
    // The reloaded picture has the same width.
    EXPECT_EQ(Reloaded->Width(), Picture.Width());

    // The picture drawn on the ground colour: red on the left, the ground
    // (green) where the metafile draws nothing.
    const auto Jpeg = TVivIzudeUtils::ConvertBitmapToJPEGStream(&Picture, 1.0f, 0x00FF00);
    ASSERT_NE(Jpeg, nullptr);
    const Byte* Head = static_cast<const Byte*>(Jpeg->Memory());
    ASSERT_GT(Jpeg->Size(), 2);
    // The stream starts with the JPEG start-of-image marker.
    EXPECT_EQ(Head[0], 0xFF);
    EXPECT_EQ(Head[1], 0xD8);
    const TRasterImage Decoded = DecodeJpeg(Head, static_cast<std::size_t>(Jpeg->Size()));
    // The JPEG has the picture's own size, so the quarter and three-quarter columns fall in the
    // left and right halves.
    ASSERT_EQ(Decoded.Width, Picture.Width());
    ASSERT_EQ(Decoded.Height, Picture.Height());
    const Integer W = Decoded.Width, H = Decoded.Height;
    // Halfway down, a quarter and three quarters of the width in; bytes 1 and 2 of a pixel are
    // green and red.
    const Byte* Left = Decoded.Row(H / 2) + (W / 4) * 4;
    const Byte* Right = Decoded.Row(H / 2) + (3 * W / 4) * 4;
    EXPECT_GT(Left[2], 200);  // red
    EXPECT_LT(Left[1], 60);
    EXPECT_GT(Right[1], 200);  // green ground
    EXPECT_LT(Right[2], 60);
  }

  // A metafile whose header disagrees with its data is refused by name;
  // the picture keeps what it had.
  TBytes Bad = RedLeftHalfMetafile(false);
  // Cut to 60 bytes, the data is shorter than its header says.
  Bad.resize(60);
  TBytesStream BadBytes(Bad);
  auto Picture = HalfRedPng();
  EXPECT_THROW(TVivIzudeUtils::LoadBitmapFromHexStr(TVivIzudeUtils::SaveStreamToHexStr(BadBytes), Picture.get()),
               EInvalidGraphic);
  // Still the PNG it held before the failed load.
  EXPECT_NE(dynamic_cast<TPngImage*>(Picture->Graphic()), nullptr);
}

TEST(ScaledBitmaps, ItemByScaleFallsBackToTheLargest) {
  TVivScaledBitmaps Bitmaps;
  // No items: no match at all.
  EXPECT_EQ(Bitmaps.GetItemByScale(1.5f), nullptr);
  int Changes = 0;
  Bitmaps.OnChange = [&Changes](TObject*) { ++Changes; };
  TVivScaledBitmap* One = Bitmaps.Add(1.0f);
  TVivScaledBitmap* Two = Bitmaps.Add(2.0f);
  // No 1.5 item yet: the largest, 2.0, is chosen.
  EXPECT_EQ(Bitmaps.GetItemByScale(1.5f), Two);
  EXPECT_EQ(Bitmaps.GetItemByScale(1.0f), One);
  TVivScaledBitmap* OneHalf = Bitmaps.Add(1.5f);
  // Once an exact item exists it wins over the fallback.
  EXPECT_EQ(Bitmaps.GetItemByScale(1.5f), OneHalf);
  // Adding items notifies through OnChange; only that it fired is checked.
  EXPECT_GT(Changes, 0);
  auto Picture = HalfRedPng();
  Bitmaps.SetBitmap(3.0f, Picture.get());  // no 3.0 item: a new one, the 2.0 picture kept
  EXPECT_TRUE(IsPictureEmpty(Two->Bitmap()));
  ASSERT_EQ(Bitmaps.Count(), 4);
  // The new item is appended at index 3 and holds the 4-pixel-wide picture.
  EXPECT_EQ(Bitmaps.Items(3)->Scale(), 3.0f);
  EXPECT_EQ(Bitmaps.Items(3)->Bitmap()->Width(), 4);
  Bitmaps.SetBitmap(1.0f, Picture.get());  // the item of that very scale
  EXPECT_EQ(One->Bitmap()->Width(), 4);
  EXPECT_EQ(Bitmaps.Count(), 4);
  TVivScaledBitmap* Named = Bitmaps.AddBitmapName(u"arrow", 1.25f);
  EXPECT_EQ(Named->BitmapName(), u"arrow");
  // A resource that is not found still adds an item, with an empty picture.
  TVivScaledBitmap* Missing = Bitmaps.AddBitmapFromResource(u"NO_SUCH_PICTURE", 1.0f);
  EXPECT_TRUE(IsPictureEmpty(Missing->Bitmap()));
}

TEST(OwnedCollection, TypedItemsEnumeratedInOrder) {
  TPicture Owner;
  TVivOwnedCollection<TVivScaledBitmap> Items(&Owner);
  // GetOwner reports the owner given at construction.
  EXPECT_EQ(Items.GetOwner(), &Owner);
  auto Empty = Items.GetEnumerator();
  EXPECT_FALSE(Empty.MoveNext());
  // Add returns the base item type, hence the cast to set each scale.
  for (float Scale : {1.0f, 1.5f, 2.0f}) static_cast<TVivScaledBitmap*>(Items.Add())->SetScale(Scale);
  EXPECT_EQ(Items.GetItem(1)->Scale(), 1.5f);
  std::vector<float> Seen;
  auto E = Items.GetEnumerator();
  while (E.MoveNext()) Seen.push_back(E.GetCurrent()->Scale());
  EXPECT_EQ(Seen, (std::vector<float>{1.0f, 1.5f, 2.0f}));
  EXPECT_FALSE(E.MoveNext());  // stays at the end
  Seen.clear();
  // A range-for walks the same order, typed as the item class.
  for (TVivScaledBitmap* Item : Items) Seen.push_back(Item->Scale());
  EXPECT_EQ(Seen.size(), 3u);
}

TEST(VivClipBoard, FormatsTextStreamsRtfAndHtml) {
  EXPECT_FALSE(TVivClipBoard::HasFormat(cfBitmapWin));
  EXPECT_EQ(TVivClipBoard::GetFormat(cfBitmapWin), u"");
  // The stream format is registered under this name and has a nonzero id.
  EXPECT_EQ(TVivClipBoard::GetFormat(cfStream), u"TVivClipBoard.StreamFormat");
  EXPECT_NE(VivClipBoardFormats().Stream, 0u);

  TVivClipBoard::SetText(u"caf\u00E9 \u4E2D");
  // The text round-trips whole, including characters beyond Latin.
  EXPECT_EQ(TVivClipBoard::GetText(), u"caf\u00E9 \u4E2D");
  EXPECT_TRUE(TVivClipBoard::HasContent());

  TMemoryStream Ten;
  Ten.WriteBuffer("0123456789", 10);  // positioned at its end
  TVivClipBoard::SetStream(&Ten);
  const auto Got = TVivClipBoard::GetStream();
  ASSERT_NE(Got, nullptr);
  // The stream handed back is at its start, although the source was left at its end.
  EXPECT_EQ(Got->Position(), 0);
  // The clipboard block may be longer than 10 bytes, so only at least 10 are required and only
  // those are compared.
  ASSERT_GE(Got->Size(), 10);
  EXPECT_EQ(std::string(static_cast<const char*>(Got->Memory()), 10), "0123456789");
  EXPECT_TRUE(TVivClipBoard::HasFormat(cfStream));

  TVivClipBoard::SetRTF(u"{\\rtf1 hello}");
  EXPECT_EQ(TVivClipBoard::GetRTF(), u"{\\rtf1 hello}");

  // HTML alone is no content.
  TVivClipBoard::Clear();
  // After Clear, GetStream answers null.
  EXPECT_EQ(TVivClipBoard::GetStream(), nullptr);
  TVivClipBoard::SetHTML(u"<b>\u4E2D\u6587</b>");
  EXPECT_TRUE(TVivClipBoard::HasFormat(cfHTML));
  EXPECT_FALSE(TVivClipBoard::HasContent());
  // The HTML comes back wrapped in a header, so the fragment is searched for and the text must
  // begin with the version field.
  const String Html = TVivClipBoard::GetHTML();
  EXPECT_NE(Html.find(u"<b>\u4E2D\u6587</b>"), String::npos);
  EXPECT_EQ(Html.rfind(u"Version:0.9", 0), 0u);
}

TEST(VivClipBoard, HtmlOffsetsPointAtTheirParts) {
  for (const String& Fragment : {String(), String(u"<i>x\u00E9</i>")}) {
    // Run for an empty fragment and for one with a non-ASCII character, whose UTF-8 bytes make
    // byte offsets differ from character counts.
    const std::string Data = TVivClipBoard::HTMLClipboardData(Fragment);
    // Reads the eight characters after a field name as a decimal byte offset.
    const auto Field = [&Data](const char* Name) {
      const std::size_t P = Data.find(Name) + std::strlen(Name);
      return static_cast<std::size_t>(std::stoul(Data.substr(P, 8)));
    };
    EXPECT_EQ(Data.compare(Field("StartHTML:"), 10, "<!DOCTYPE>"), 0);
    // EndHTML is the whole data's length.
    EXPECT_EQ(Field("EndHTML:"), Data.size());
    const std::size_t Start = Field("StartFragment:"), End = Field("EndFragment:");
    EXPECT_EQ(Data.substr(Start, End - Start), UTF16ToUTF8(Fragment));
    // The 23 bytes before StartFragment are the start marker and its line break.
    EXPECT_EQ(Data.compare(Start - 23, 23, "<!--StartFragment -->\r\n"), 0);
  }
}

TEST(VivClipBoard, PicturesRoundTrip) {
  auto Picture = HalfRedPng();
  TVivClipBoard::SetBitmap(Picture.get());
  EXPECT_TRUE(TVivClipBoard::HasFormat(cfBitmap));
  const auto Back = TVivClipBoard::GetBitmap();
  ASSERT_EQ(Back->Width(), 4);
  auto* Bitmap = dynamic_cast<TBitmap*>(Back->Graphic());
  ASSERT_NE(Bitmap, nullptr);
  // The opaque red pixel stays red; the transparent one at (3, 1) comes back white.
  EXPECT_EQ(Bitmap->Canvas()->Pixel(0, 0), clRed);
  EXPECT_EQ(Bitmap->Canvas()->Pixel(3, 1), clWhite);
  TVivClipBoard::Clear();
  // After Clear, GetBitmap still returns a picture, but one with no graphic.
  EXPECT_EQ(TVivClipBoard::GetBitmap()->Graphic(), nullptr);
}
