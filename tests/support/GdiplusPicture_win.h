#pragma once
// A picture a GDI+ test drew, saved for a person to look at.
#include <fstream>

#include "imaging/PngCodec.h"
#include "vcl/GdiPlusApi.h"

namespace testsupport {

// The pixels of a GDI+ bitmap wrapper (GetWidth, GetHeight, GetPixel), as a
// PNG file beside the test program.
template <class TBitmapWrapper>
void SaveGdiplusPicture(TBitmapWrapper& Bitmap, const char* Name) {
  const UINT W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
  TRasterImage Img;
  Img.SetSize(static_cast<Integer>(W), static_cast<Integer>(H));
  for (UINT y = 0; y < H; ++y)
    for (UINT x = 0; x < W; ++x) {
      ARGB C = 0;
      Bitmap.GetPixel(static_cast<INT>(x), static_cast<INT>(y), C);
      Byte* P = Img.Row(static_cast<Integer>(y)) + x * 4;
      P[0] = Byte(C);
      P[1] = Byte(C >> 8);
      P[2] = Byte(C >> 16);
      P[3] = Byte(C >> 24);
    }
  const TBytes Png = EncodePng(Img);
  std::ofstream(Name, std::ios::binary)
      .write(reinterpret_cast<const char*>(Png.data()), static_cast<std::streamsize>(Png.size()));
}

}  // namespace testsupport
