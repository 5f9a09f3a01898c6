/*
 * Tests the text conversion layer: code points are read from and written to streams as UTF-8,
 * UTF-16 and code-page bytes, one at a time or in arrays, and moved in and out of 16-bit and ANSI
 * strings by 1-based index. DecodeBoth runs each decoder both ways over the same bytes, so single
 * and chunked readers must agree on every replacement and consume the whole input. Bad input gives
 * U+FFFD rather than an error, and the ANSI tests assume code page 1252 as the system's.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "rtl/Streams.h"
#include "rtl/Unicode.h"
#include "xml/KelStringConversions.h"

namespace {

TBytes Bytes(std::initializer_list<int> Values) {
  TBytes B;
  for (int V : Values) B.push_back(static_cast<Byte>(V));
  return B;
}

// Copies the stream's whole contents from its memory, whatever its position.
TBytes Contents(TMemoryStream& S) {
  const Byte* P = static_cast<const Byte*>(S.Memory());
  return TBytes(P, P + S.Size());
}

// Decodes the whole stream one code point at a time and, separately, in
// chunks of Chunk code points; both must agree.
template <class TSingle, class TChunked>
std::vector<Cardinal> DecodeBoth(const TBytes& Input, TSingle Single, TChunked Chunked, Integer Chunk = 3) {
  TBytesStream A(Input);
  std::vector<Cardinal> One;
  Cardinal Ch;
  while (Single(A, Ch)) One.push_back(Ch);
  // The single reader returns false at the end and must have used every byte, trailing bad bytes
  // included.
  EXPECT_EQ(A.Position(), static_cast<Int64>(Input.size()));

  TBytesStream B(Input);
  std::vector<Cardinal> Many;
  TUCS4Array Buffer(static_cast<size_t>(Chunk));
  // Each call fills Buffer from index 0, with Start beginning at 0 and moved past what was
  // written; a call returning fewer than Chunk ends the loop, so input of exactly k chunks takes
  // one more call returning 0.
  for (;;) {
    Integer Start = 0;
    const Integer N = Chunked(B, Buffer, Start, Chunk);
    EXPECT_EQ(Start, N);
    Many.insert(Many.end(), Buffer.begin(), Buffer.begin() + N);
    if (N < Chunk) break;
  }
  EXPECT_EQ(One, Many);
  EXPECT_EQ(B.Position(), static_cast<Int64>(Input.size()));
  return One;
}

struct TDecodeCase {
  const char* Name;
  TBytes Input;
  std::vector<Cardinal> Expected;
};

TEST(Utf8Decoding, InvalidSequencesGiveReplacementWithoutSwallowingBytes) {
  const TDecodeCase Cases[] = {
      {"two-byte", Bytes({0xC3, 0xA9}), {0xE9}},
      {"interrupted by ASCII", Bytes({0xC3, 0x41}), {0xFFFD, 0x41}},
      {"interrupted by a lead", Bytes({0xE2, 0x82, 0xC3, 0xA9}), {0xFFFD, 0xE9}},
      {"lone continuation", Bytes({0x80, 0x41}), {0xFFFD, 0x41}},
      {"FE and FF", Bytes({0xFE, 0xFF, 0x42}), {0xFFFD, 0xFFFD, 0x42}},
      {"four-byte", Bytes({0xF0, 0x9F, 0x98, 0x80}), {0x1F600}},
      {"overlong slash", Bytes({0xC0, 0xAF, 0x41}), {0xFFFD, 0x41}},
      {"overlong three-byte", Bytes({0xE0, 0x80, 0xAF}), {0xFFFD}},
      {"overlong four-byte", Bytes({0xF0, 0x8F, 0xBF, 0xBF}), {0xFFFD}},
      {"surrogate", Bytes({0xED, 0xA0, 0x80, 0x41}), {0xFFFD, 0x41}},
      {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), {0xFFFD}},
      {"five-byte form", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), {0xFFFD}},
      {"largest scalar", Bytes({0xF4, 0x8F, 0xBF, 0xBF}), {0x10FFFF}},
      {"cut at the end", Bytes({0x41, 0xE2, 0x82}), {0x41, 0xFFFD}},
      {"empty", Bytes({}), {}},
  };
  // In each bad case one U+FFFD stands for the bad bytes and decoding resumes at the first byte
  // that cannot continue them: C3 41 gives FFFD then A, and E2 82 C3 A9 gives FFFD then E9.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(DecodeBoth(C.Input, Utf8ReadCodePoint, Utf8ReadCodePoints), C.Expected);
  }
}

TEST(Utf16Decoding, PairsAndLoneSurrogates) {
  const TDecodeCase Cases[] = {
      {"pair", Bytes({0x3D, 0xD8, 0x00, 0xDE}), {0x1F600}},
      {"high then letter", Bytes({0x3D, 0xD8, 0x41, 0x00}), {0xFFFD, 0x41}},
      {"lone low", Bytes({0x00, 0xDE, 0x41, 0x00}), {0xFFFD, 0x41}},
      {"high at the end", Bytes({0x41, 0x00, 0x3D, 0xD8}), {0x41, 0xFFFD}},
      {"odd last byte", Bytes({0x41, 0x00, 0x42}), {0x41, 0xFFFD}},
      {"BMP", Bytes({0xAC, 0x20, 0xE9, 0x00}), {0x20AC, 0xE9}},
  };
  // Bytes are little-endian, so 3D D8 is the unit D83D; an unpaired surrogate or a single trailing
  // byte gives U+FFFD.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(DecodeBoth(C.Input, Utf16ReadCodePoint, Utf16ReadCodePoints), C.Expected);
  }
}

TEST(Encoding, BytesOfEachEncoding) {
  struct TCase {
    Cardinal Ch;
    TBytes Utf8, Utf16;
  } Cases[] = {
      {0x41, Bytes({0x41}), Bytes({0x41, 0x00})},
      {0xE9, Bytes({0xC3, 0xA9}), Bytes({0xE9, 0x00})},
      {0x20AC, Bytes({0xE2, 0x82, 0xAC}), Bytes({0xAC, 0x20})},
      {0x1F600, Bytes({0xF0, 0x9F, 0x98, 0x80}), Bytes({0x3D, 0xD8, 0x00, 0xDE})},
      {0x110000, Bytes({0xEF, 0xBF, 0xBD}), Bytes({0xFD, 0xFF})},
      {0x80000000, Bytes({0xEF, 0xBF, 0xBD}), Bytes({0xFD, 0xFF})},
      // A lone surrogate is never written as ill-formed UTF-8.
      {0xD800, Bytes({0xEF, 0xBF, 0xBD}), Bytes({0x00, 0xD8})},
  };
  // Values past U+10FFFF become U+FFFD in both encodings, while UTF-16 writes a lone surrogate as
  // its own unit.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Ch);
    TMemoryStream A, B;
    EXPECT_TRUE(Utf8WriteCodePoint(A, C.Ch));
    EXPECT_TRUE(Utf16WriteCodePoint(B, C.Ch));
    EXPECT_EQ(Contents(A), C.Utf8);
    EXPECT_EQ(Contents(B), C.Utf16);
  }
}

// Takes only the first Limit bytes written to it.
class TLimitedStream : public TMemoryStream {
public:
  explicit TLimitedStream(Int64 ALimit) : Limit(ALimit) {}
  using TMemoryStream::Write;
  Integer Write(const void* Buffer, Integer Count) override {
    // Room is what is left before Limit, never below zero, and the write is cut to it; the count
    // actually written is returned, as a short write.
    const Int64 Room = std::max<Int64>(Limit - Position(), 0);
    return TMemoryStream::Write(Buffer, static_cast<Integer>(std::min<Int64>(Count, Room)));
  }
  Int64 Limit;
};

TEST(Encoding, ShortWriteCountsOnlyWholeCodePoints) {
  TLimitedStream S(4);
  const TUCS4Array Text = {0x41, 0xE9, 0x20AC, 0x42};  // 1 + 2 + 3 + 1 bytes
  Integer Start = 0;
  // A and E9 fill 3 of the 4 bytes and the euro needs 3 more, so only 2 code points count as
  // written and Start stops at 2.
  EXPECT_EQ(Utf8WriteCodePoints(S, Text, Start, 4), 2);
  EXPECT_EQ(Start, 2);
  TLimitedStream T(1);
  // One byte is too few for the two bytes of a UTF-16 unit.
  EXPECT_FALSE(Utf16WriteCodePoint(T, 0x41));
}

TEST(TextFunctions, NextCodePointAndPositions) {
  const String Text = {u'A', 0xD83D, 0xDE00, 0xDC00, 0xD83D};
  struct TCase {
    Integer Index;
    Cardinal Expected;
    Integer Next;
  } Cases[] = {
      {1, 0x41, 2},   {2, 0x1F600, 4}, {3, 0xFFFD, 4}, {4, 0xFFFD, 5}, {5, 0xFFFD, 6},  // high surrogate as last unit
      {0, 0xFFFD, 0}, {6, 0xFFFD, 6},
  };
  // Indexes are 1-based over Text's five units: 2 starts a pair and moves to 4; 3 and 4 are lone
  // low surrogates and 5 a high one with nothing after it, each giving U+FFFD and moving one unit;
  // 0 and 6 lie outside and leave the index alone.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Index);
    Integer Index = C.Index;
    EXPECT_EQ(TextNextCodePoint(Text, Index), C.Expected);
    EXPECT_EQ(Index, C.Next);
  }
  TUCS4Array Buffer(10, 0);
  Integer Index = 1, Start = 2;
  // Reads 3 code points from unit 1 into Buffer[2..4]: A, the pair at units 2 and 3, and the lone
  // unit 4, leaving Index and Start both at 5.
  EXPECT_EQ(TextNextCodePoints(Text, Index, Buffer, 3, Start), 3);
  EXPECT_EQ(Index, 5);
  EXPECT_EQ(Start, 5);
  EXPECT_EQ(Buffer[2], 0x41u);
  EXPECT_EQ(Buffer[3], 0x1F600u);
  EXPECT_EQ(Buffer[4], 0xFFFDu);
}

TEST(TextFunctions, SetCodePointNeedsRoom) {
  String Text = u"abc";
  Integer Index = 3;
  // A pair needs two units from the index; at 3 only one remains, so nothing changes.
  EXPECT_FALSE(TextSetCodePoint(Text, Index, 0x1F600));
  EXPECT_EQ(Text, u"abc");
  EXPECT_EQ(Index, 3);
  Index = 2;
  EXPECT_TRUE(TextSetCodePoint(Text, Index, 0x1F600));
  EXPECT_EQ(Index, 4);
  EXPECT_EQ(Text, (String{u'a', 0xD83D, 0xDE00}));
  Index = 1;
  // An out-of-range code point is stored as U+FFFD; Text[0] is the first unit, since the operator
  // counts from 0 while the index counts from 1.
  EXPECT_TRUE(TextSetCodePoint(Text, Index, 0x110000));
  EXPECT_EQ(Text[0], 0xFFFD);
  Index = 4;
  EXPECT_FALSE(TextSetCodePoint(Text, Index, 0x41));
}

TEST(TextFunctions, CodePointsToTextAndCharacters) {
  // An invalid code point becomes one U+FFFD; CodePointToChar cannot hold a pair, so a value above
  // the BMP gives U+FFFD too, while CharToCodePoint passes a surrogate unit through.
  EXPECT_EQ(CodePointsToText({0x41, 0x1F600, 0x110000}), (String{0x0041, 0xD83D, 0xDE00, 0xFFFD}));
  EXPECT_EQ(CodePointsToText({}), u"");
  EXPECT_EQ(CodePointToChar(0x1F600), Char(0xFFFD));
  EXPECT_EQ(CodePointToChar(0xE9), Char(0xE9));
  EXPECT_EQ(CharToCodePoint(0xD800), 0xD800u);
}

// The system ANSI code page of the tests is 1252 (pinned under Wine).
TEST(AnsiConversions, CodePagesAndDefaultCharacter) {
  ASSERT_EQ(SystemAnsiCodePage(), 1252);
  EXPECT_EQ(AnsiDefaultChar(), '?');
  struct TCase {
    Word CodePage;
    Cardinal Ch;
    std::string Bytes;
  } Encode[] = {
      {1252, 0x20AC, "\x80"},
      {1252, 0xE9, "\xE9"},
      {1252, 0x0101, "?"},  // no best fit to 'a'
      {1252, 0x1F600, "?"},
      {28591, 0xE9, "\xE9"},
      {28591, 0x20AC, "?"},
      {20127, 0x41, "A"},
      {20127, 0xE9, "?"},
      {65001, 0xE9, "\xC3\xA9"},
      {1200, 0x41, std::string("A\0", 2)},
  };
  // Each row writes one code point in one code page; what the page cannot hold is written as the
  // default character ?, with no best-fit substitute.
  for (const auto& C : Encode) {
    SCOPED_TRACE(testing::Message() << C.CodePage << " U+" << std::hex << C.Ch);
    TMemoryStream S;
    EXPECT_TRUE(CodePageWriteCodePoint(S, C.CodePage, C.Ch));
    const TBytes Got = Contents(S);
    EXPECT_EQ(std::string(Got.begin(), Got.end()), C.Bytes);
  }
  EXPECT_EQ(CodePointToAnsiChar(0x20AC), '\x80');
  EXPECT_EQ(CodePointToAnsiChar(0x3042), '?');
  EXPECT_EQ(AnsiCharToCodePoint('\x80'), 0x20ACu);
  EXPECT_EQ(AnsiCharToCodePoint('\xE9'), 0xE9u);
  EXPECT_EQ(CodePageToUnicode("\x80\xE9", 28591), (String{0x80, 0xE9}));
  // Code page 0 means the system ANSI page, 1252, where byte 80 is the euro; in 28591 the same
  // byte is U+0080.
  EXPECT_EQ(CodePageToUnicode("\x80\xE9", 0), (String{0x20AC, 0xE9}));
  // A UTF-8 lead byte with nothing after it decodes to U+FFFD.
  EXPECT_EQ(CodePageToUnicode("a\xC3", 65001), (String{u'a', 0xFFFD}));
  EXPECT_EQ(UnicodeToCodePage(u"\u20AC\u3042", 1252), "\x80?");
}

// Code pages the platform converts (iconv natively, the system under
// Windows), against the bytes of the code pages' own tables.
TEST(AnsiConversions, PlatformCodePagesMatchTheirTables) {
  struct TCase {
    Word CodePage;
    String Text;
    std::string Bytes;
    bool Encode, Decode;
  } Cases[] = {
      {1251, u"\u041F\u0440\u0438\u0432\u0435\u0442", "\xCF\xF0\xE8\xE2\xE5\xF2", true, true},
      {1251, u"\u20AC\u2116\u0451", "\x88\xB9\xB8", true, true},
      // A byte the code page leaves undefined is the C1 control of its value.
      {1251, u"\u0098", "\x98", true, true},
      {1251, u"\u00E9", "?", true, false},
      {1250, u"\u0141\u00F3d\u017A", "\xA3\xF3\x64\x9F", true, true},
      {1250, u"\u0160\u0165astn\u00FD", "\x8A\x9D\x61stn\xFD", true, true},
      {1250, u"\u0081", "\x81", true, true},
      {1250, u"\u0101", "?", true, false},  // no best fit to 'a'
      {866, u"\u041F\u0440\u0438\u0432\u0435\u0442", "\x8F\xE0\xA8\xA2\xA5\xE2", true, true},
      {866, u"\u0401\u2116\u256C", "\xF0\xFC\xCE", true, true},
      {866, u"\u20AC", "?", true, false},
      {932, u"\u65E5\u672C\u8A9E", "\x93\xFA\x96\x7B\x8C\xEA", true, true},
      {932, u"\uFF71\u2460\uFF5E\\", "\xB1\x87\x40\x81\x60\x5C", true, true},
      {932, u"\u0080", "\x80", true, true},
      {932, u"\u00A5", "?", true, false},          // no best fit to the backslash's byte
      {932, u"a\U0001F600b", "a?b", true, false},  // a pair outside is one default character
      {932, u"A\uFFFD", "A\x82", false, true},     // a lead byte cut by the end
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.CodePage << " " << UTF16ToUTF8(C.Text));
    // Rows whose expected bytes hold ? are encode-only, since decoding ? gives ? and not the
    // original text; the last row is decode-only.
    if (C.Encode) {
      EXPECT_EQ(UnicodeToCodePage(C.Text, C.CodePage), C.Bytes);
    }
    if (C.Decode) {
      EXPECT_EQ(CodePageToUnicode(C.Bytes, C.CodePage), C.Text);
    }
  }
}

// A converter serves one thread at a time: threads converting at once each
// get their own and the same bytes as one thread alone.
TEST(CodePageThreads, ThreadsConvertingAtOnceAgree) {
  const String Text = u"\u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C \u00E9";
  const String Back = u"\u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C ?";
  const std::string Cp1251 = UnicodeToCodePage(Text, 1251);
  const std::string Cp932 = UnicodeToCodePage(Text, 932);
  // Text holds E9, which neither 1251 nor 932 has, and Japanese, which 1251 lacks, so both
  // encodings write ? for them; Back is what decoding the 932 bytes yields.
  ASSERT_EQ(Cp1251, "\xCF\xF0\xE8\xE2\xE5\xF2 ?? ?");
  ASSERT_EQ(CodePageToUnicode(Cp932, 932), Back);
  std::atomic<int> Wrong{0};
  std::vector<std::thread> Threads;
  // Four threads, 200 rounds each, compare every result with the single-thread one; any mismatch
  // counts in Wrong.
  for (int T = 0; T < 4; ++T) {
    Threads.emplace_back([&] {
      for (int I = 0; I < 200; ++I) {
        if (UnicodeToCodePage(Text, 1251) != Cp1251 || UnicodeToCodePage(Text, 932) != Cp932) ++Wrong;
        if (CodePageToUnicode(Cp932, 932) != Back) ++Wrong;
      }
    });
  }
  for (std::thread& T : Threads) T.join();
  EXPECT_EQ(Wrong.load(), 0);
}

TEST(AnsiConversions, ChunkedReadingMatchesSingleReading) {
  TBytes Input;
  // 37 is odd, so the first 256 values of I*37 mod 256 cover every byte, and 700 bytes go past
  // them; byte 1 is 37.
  for (int I = 0; I < 700; ++I) Input.push_back(static_cast<Byte>((I * 37) & 0xFF));
  for (Word CodePage : {Word(0), Word(1252), Word(28591), Word(1250), Word(1251), Word(866)}) {
    SCOPED_TRACE(CodePage);
    auto Single = [CodePage](TStream& S, Cardinal& Ch) {
      return CodePage == 0 ? AnsiReadCodePoint(S, Ch) : CodePageReadCodePoint(S, CodePage, Ch);
    };
    auto Chunked = [CodePage](TStream& S, TUCS4Array& B, Integer& Start, Integer Count) {
      return CodePage == 0 ? AnsiReadCodePoints(S, B, Start, Count)
                           : CodePageReadCodePoints(S, CodePage, B, Start, Count);
    };
    // Each byte of these single-byte pages gives one code point, so 700 bytes give 700; with
    // chunks of 64 that is ten full calls and one of 60.
    const auto Got = DecodeBoth(Input, Single, Chunked, 64);
    ASSERT_EQ(Got.size(), Input.size());
    EXPECT_EQ(Got[0], 0u);
    EXPECT_EQ(Got[1], 37u);
  }
  // US-ASCII is read as 7 bits, as Windows does.
  TBytesStream S(Bytes({0x41, 0xE9, 0x42}));
  TUCS4Array Buffer(8);
  Integer Start = 0;
  EXPECT_EQ(CodePageReadCodePoints(S, 20127, Buffer, Start, 8), 3);
  // E9 read as 7 bits is E9 & 7F = 69, the letter i.
  EXPECT_EQ(Buffer[1], 0x69u);
  EXPECT_EQ(Buffer[2], 0x42u);
}

TEST(AnsiConversions, AnsiTextFunctions) {
  AnsiString Text = "abc";
  Integer Index = 2;
  // AnsiString indexes are 1-based too: index 2 holds b, replaced by the 1252 byte for the euro.
  EXPECT_TRUE(AnsiTextSetCodePoint(Text, Index, 0x20AC));
  EXPECT_EQ(Text,
            "a\x80"
            "c");
  EXPECT_EQ(Index, 3);
  Index = 4;
  EXPECT_FALSE(AnsiTextSetCodePoint(Text, Index, 0x41));
  Index = 2;
  EXPECT_EQ(AnsiTextNextCodePoint(Text, Index), 0x20ACu);
  EXPECT_EQ(Index, 3);
  Index = 0;
  // Index 0 is outside the string, so U+FFFD comes back and the index stays.
  EXPECT_EQ(AnsiTextNextCodePoint(Text, Index), 0xFFFDu);
  EXPECT_EQ(Index, 0);
}

TEST(ConversionErrors, Vocabulary) {
  EKelUnexpectedEOSequenceError E;
  EXPECT_EQ(E.Message(), u"Unexpected end of sequence");
  // The error must derive from EKelStringConversionError, so a handler for that base catches it.
  const EKelError& Base = E;
  EXPECT_NE(dynamic_cast<const EKelStringConversionError*>(&Base), nullptr);
}

}  // namespace
