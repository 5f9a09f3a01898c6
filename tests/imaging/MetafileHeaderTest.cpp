// Metafile headers: an EMF and a placeable WMF are told apart and sized, and
// a header that disagrees with its data is refused before the platform
// sees the records.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/MetafileHeader.h"
#include "tests/support/TestSupport.h"

using testsupport::MessageTextOf;

namespace {

void Put32(TBytes& B, std::size_t At, Cardinal V) {
  for (int I = 0; I < 4; ++I) B[At + I] = Byte(V >> (8 * I));
}
void Put16(TBytes& B, std::size_t At, Word V) {
  B[At] = Byte(V);
  B[At + 1] = Byte(V >> 8);
}

// An EMF of a header and an end record; its frame is 0,0 .. 2540,1270
// hundredths of a millimetre (one inch by half an inch).
TBytes Emf() {
  TBytes B(88 + 20, 0);
  Put32(B, 0, 1);      // the header record
  Put32(B, 4, 88);     // its size
  Put32(B, 32, 2540);  // frame right
  Put32(B, 36, 1270);  // frame bottom
  Put32(B, 40, EnhancedMetafileSignature);
  Put32(B, 44, 0x10000);
  Put32(B, 48, Cardinal(B.size()));
  Put32(B, 52, 2);
  Put32(B, 88, 14);  // EMR_EOF
  Put32(B, 92, 20);
  return B;
}

void SetChecksum(TBytes& B) {
  Word Sum = 0;
  for (std::size_t I = 0; I < 20; I += 2) Sum ^= Word(B[I] | (B[I + 1] << 8));
  Put16(B, 20, Sum);
}

// A placeable metafile: bounding box 0,0 .. 1440,720 at 1440 units per
// inch, then a WMF header and an end record (12 words in all).
TBytes Placeable() {
  TBytes B(22 + 18 + 6, 0);
  Put32(B, 0, PlaceableMetafileKey);
  Put16(B, 10, 1440);
  Put16(B, 12, 720);
  Put16(B, 14, 1440);
  SetChecksum(B);
  Put16(B, 22, 1);  // in memory
  Put16(B, 24, 9);  // header words
  Put16(B, 26, 0x300);
  Put32(B, 28, 12);      // size in words
  Put32(B, 22 + 18, 3);  // the end record: 3 words, function 0
  return B;
}

}  // namespace

TEST(MetafileHeader, BothKindsAreToldApartAndSized) {
  const TBytes E = Emf();
  ASSERT_TRUE(IsMetafileData(E.data(), E.size()));
  const TMetafileHeader H = ReadMetafileHeader(E.data(), E.size());
  EXPECT_EQ(H.Kind, TMetafileKind::mkEnhanced);
  EXPECT_EQ(H.RecordsOffset, 0u);
  EXPECT_EQ(H.RecordsSize, E.size());
  EXPECT_EQ(H.PixelWidth(96), 96);
  EXPECT_EQ(H.PixelHeight(96), 48);
  EXPECT_EQ(H.PixelWidth(144), 144);

  const TBytes P = Placeable();
  ASSERT_TRUE(IsMetafileData(P.data(), P.size()));
  const TMetafileHeader Q = ReadMetafileHeader(P.data(), P.size());
  EXPECT_EQ(Q.Kind, TMetafileKind::mkPlaceable);
  EXPECT_EQ(Q.RecordsOffset, 22u);
  EXPECT_EQ(Q.RecordsSize, 24u);
  EXPECT_EQ(Q.UnitsPerInch, 1440);
  EXPECT_EQ(Q.PixelWidth(96), 96);
  EXPECT_EQ(Q.PixelHeight(96), 48);

  // Bytes after the stated length are not handed on.
  TBytes Longer = E;
  Longer.resize(Longer.size() + 7, 0xAA);
  EXPECT_EQ(ReadMetafileHeader(Longer.data(), Longer.size()).RecordsSize, E.size());
  const Byte Png[] = {0x89, 'P', 'N', 'G'};
  EXPECT_FALSE(IsMetafileData(Png, sizeof(Png)));
  EXPECT_FALSE(IsMetafileData(nullptr, 0));
}

TEST(MetafileHeader, AHeaderThatDisagreesWithItsDataIsRefused) {
  struct Case {
    const char* What;
    std::function<TBytes()> Make;
  };
  const Case Cases[] = {
      {"EMF cut inside its header",
       [] {
         TBytes B = Emf();
         B.resize(60);
         return B;
       }},
      {"EMF longer than its data",
       [] {
         TBytes B = Emf();
         Put32(B, 48, Cardinal(B.size() + 4));
         return B;
       }},
      {"EMF header record shorter than a header",
       [] {
         TBytes B = Emf();
         Put32(B, 4, 40);
         return B;
       }},
      {"EMF header record longer than the file",
       [] {
         TBytes B = Emf();
         Put32(B, 4, 0x7FFFFFF0);
         return B;
       }},
      {"EMF with an empty frame",
       [] {
         TBytes B = Emf();
         Put32(B, 32, 0);
         return B;
       }},
      {"EMF whose frame runs backwards",
       [] {
         TBytes B = Emf();
         Put32(B, 24, 0x7FFFFFFF);
         Put32(B, 32, 0x80000000);
         return B;
       }},
      {"placeable with no units per inch",
       [] {
         TBytes B = Placeable();
         Put16(B, 14, 0);
         SetChecksum(B);
         return B;
       }},
      {"placeable with a wrong checksum",
       [] {
         TBytes B = Placeable();
         Put16(B, 20, Word(B[20] ^ 1));
         return B;
       }},
      {"placeable whose records claim more than there is",
       [] {
         TBytes B = Placeable();
         Put32(B, 28, 0xFFFFFFFF);
         return B;
       }},
      {"placeable with a WMF header of another size",
       [] {
         TBytes B = Placeable();
         Put16(B, 24, 12);
         return B;
       }},
      {"placeable with an empty box",
       [] {
         TBytes B = Placeable();
         Put16(B, 12, 0);
         SetChecksum(B);
         return B;
       }},
      {"placeable key alone",
       [] {
         TBytes B = Placeable();
         B.resize(4);
         return B;
       }},
      {"neither kind", [] { return TBytes(100, 0); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const TBytes B = C.Make();
    EXPECT_EQ(MessageTextOf<EInvalidGraphic>([&] { ReadMetafileHeader(B.data(), B.size()); }), "Invalid metafile");
  }
  EXPECT_EQ(MessageTextOf<EInvalidGraphic>([] { ReadMetafileHeader(nullptr, 0); }), "Invalid metafile");
}

TEST(MetafileHeader, PixelSizesStayWithinAWindowsBitmap) {
  TBytes B = Emf();
  Put32(B, 32, 0x7FFFFFFF);  // a frame of 21 km
  const TMetafileHeader H = ReadMetafileHeader(B.data(), B.size());
  EXPECT_EQ(H.PixelWidth(96), 32767);
  EXPECT_EQ(H.PixelHeight(96), 48);
  Put32(B, 32, 1);  // a hundredth of a millimetre
  EXPECT_EQ(ReadMetafileHeader(B.data(), B.size()).PixelWidth(96), 1);
}
