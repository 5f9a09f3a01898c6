/*
 * Tests the stream layer under the XML reader and writer. Text streams decode bytes to code points
 * with a read cursor and a separate peek cursor. The auto stream picks its encoding from a byte
 * order mark or a later code page. The easy stream reads and writes typed values, and the
 * decorator swaps the stream it wraps. Bytes, StreamBytes and ReadAll turn data into comparable
 * values, and TCountingStream counts source reads to show whether a fill went back to the bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rtl/Streams.h"
#include "xml/KelStreams.h"

namespace {

TBytes Bytes(const std::string& S) { return TBytes(S.begin(), S.end()); }

// Reads the memory block directly, so the stream position does not move.
std::string StreamBytes(TMemoryStream& S) {
  const char* P = static_cast<const char*>(S.Memory());
  return std::string(P, P + S.Size());
}

// Drains the stream one code point at a time until ReadUCS4 reports the end.
std::vector<Cardinal> ReadAll(TKelStringStream& S) {
  std::vector<Cardinal> Out;
  Cardinal Ch;
  while (S.ReadUCS4(Ch)) Out.push_back(Ch);
  return Out;
}

// Counts reads, to see whether a fill decoded bytes again.
class TCountingStream : public TBytesStream {
public:
  using TBytesStream::TBytesStream;
  using TBytesStream::Read;
  // Overriding one Read would hide the base class's other overloads; the using declaration above
  // keeps them callable.
  Integer Read(void* Buffer, Integer Count) override {
    ++Reads;
    return TBytesStream::Read(Buffer, Count);
  }
  int Reads = 0;
};

TEST(AutoStream, DetectsTheByteOrderMark) {
  const struct {
    const char* Name;
    std::string Input;
    TKelStringEncoding Encoding;
    Word CodePage;
    std::vector<Cardinal> Text;
  } Cases[] = {
      {"empty", "", seAnsi, 0, {}},
      {"UTF-16 mark only", "\xFF\xFE", seUTF16, 1200, {}},
      {"UTF-8 mark cut", "\xEF\xBB", seAnsi, 0, {0xEF, 0xBB}},
      {"UTF-8", "\xEF\xBB\xBF<\xC3\xA9", seUTF8, 65001, {'<', 0xE9}},
      {"UTF-16", std::string("\xFF\xFE<\0\xAC\x20", 6), seUTF16, 1200, {'<', 0x20AC}},
      {"UTF-8 without mark is ANSI", "<\xC3\xA9", seAnsi, 0, {'<', 0xC3, 0xA9}},
      {"big endian is not recognised", std::string("\xFE\xFF\0<", 4), seAnsi, 0, {0xFE, 0xFF, 0, '<'}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytesStream Bytes_(Bytes(C.Input));
    TKelAutoStream S(&Bytes_, false);
    EXPECT_EQ(S.Encoding(), C.Encoding);
    EXPECT_EQ(S.CodePage(), C.CodePage);
    // Detection has already stepped over any mark, so SkipBOM finds none and returns 0 even for
    // the marked inputs.
    EXPECT_EQ(S.SkipBOM(), 0);
    Cardinal Ch;
    if (C.Text.empty()) {
      EXPECT_FALSE(S.PeekUCS4(Ch));
    }
    EXPECT_EQ(ReadAll(S), C.Text);
    // Position counts characters, not bytes: the UTF-8 case holds six bytes but reads two
    // characters, so it ends at 2.
    EXPECT_EQ(S.Position(), static_cast<Int64>(C.Text.size()));
  }
}

TEST(AutoStream, DeclarationSwitchesTheCodePage) {
  // What the parser does: buffer size 1 through the prolog, then the code
  // page of the "encoding" attribute applies to the bytes not yet decoded.
  const struct {
    const char* Name;
    std::string Input;
    Word CodePage;
    TKelStringEncoding Encoding;
    std::vector<Cardinal> Rest;
  } Cases[] = {
      {"utf-8 declared", "<?\xC3\xA9", 65001, seUTF8, {0xE9}},
      {"windows-1252 declared", "<?\x80\xE9", 1252, seAuto, {0x20AC, 0xE9}},
      {"latin-1 declared", "<?\x80\xE9", 28591, seAuto, {0x80, 0xE9}},
      {"none declared", "<?\x80", 0, seAnsi, {0x20AC}},
      {"utf-16 declared", std::string("<?A\0", 4), 1200, seUTF16, {'A'}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytesStream Bytes_(Bytes(C.Input));
    TKelAutoStream S(&Bytes_, false);
    S.SkipBOM();
    // A buffer of one character keeps the bytes after the peeked '?' undecoded, so the new code
    // page applies to them.
    S.SetBufferSize(1);
    Cardinal Ch;
    ASSERT_TRUE(S.ReadUCS4(Ch));
    EXPECT_EQ(Ch, Cardinal('<'));
    ASSERT_TRUE(S.PeekUCS4(Ch));
    EXPECT_EQ(Ch, Cardinal('?'));
    // The test expects a named single-byte code page to report seAuto, 65001 seUTF8, 1200 seUTF16
    // and 0 seAnsi. Code page 1252 maps 0x80 to U+20AC, while 28591 keeps it as U+0080.
    S.SetCodePage(C.CodePage);
    EXPECT_EQ(S.Encoding(), C.Encoding);
    ASSERT_TRUE(S.ReadUCS4(Ch));
    EXPECT_EQ(Ch, Cardinal('?'));
    // The buffer grows back once the encoding is known.
    S.SetBufferSize(4096);
    EXPECT_EQ(ReadAll(S), C.Rest);
  }
}

TEST(TextStreams, SkipBomOnlyWhenPresent) {
  TBytesStream Plain(Bytes("abc"));
  TKelUTF8Stream A(&Plain, false);
  // A UTF-8 stream without a mark skips nothing and leaves the byte position at 0.
  EXPECT_EQ(A.SkipBOM(), 0);
  EXPECT_EQ(Plain.Position(), 0);
  EXPECT_EQ(ReadAll(A), (std::vector<Cardinal>{'a', 'b', 'c'}));

  TBytesStream Marked(
      Bytes(std::string("\xFF\xFE"
                        "a\0",
                        4)));
  TKelUTF16Stream B(&Marked, false);
  EXPECT_EQ(B.SkipBOM(), 2);
  EXPECT_EQ(ReadAll(B), (std::vector<Cardinal>{'a'}));

  TBytesStream Ansi(Bytes("\xEF\xBB\xBF"));
  TKelAnsiStream C(&Ansi, false);
  // An ANSI stream never treats the UTF-8 mark as one, so its three bytes read as three
  // characters.
  EXPECT_EQ(C.SkipBOM(), 0);
  EXPECT_EQ(ReadAll(C).size(), 3u);
}

TEST(TextStreams, PeekWalksAheadAndReadComesBack) {
  TBytesStream Bytes_(Bytes("abcd"));
  TKelUTF8Stream S(&Bytes_, false);
  Cardinal Ch;
  ASSERT_TRUE(S.ReadUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('a'));
  // Each peek moves only the peek cursor: after reading 'a', two peeks give 'b' then 'c' and leave
  // PeekPosition at 3.
  ASSERT_TRUE(S.PeekUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('b'));
  ASSERT_TRUE(S.PeekUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('c'));
  EXPECT_EQ(S.PeekPosition(), 3);
  // A read takes the character at the read cursor, not the peeked one, and pulls the peek cursor
  // back to the read cursor at 2.
  ASSERT_TRUE(S.ReadUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('b'));
  EXPECT_EQ(S.Position(), 2);
  EXPECT_EQ(S.PeekPosition(), 2);
}

// The line and column follow the peek cursor, and come back with a read.
TEST(TextStreams, PeekLineAndColumnFollowTheCursor) {
  TBytesStream Bytes_(Bytes("a\nbc\n"));
  TKelUTF8Stream S(&Bytes_, false);
  Cardinal Ch;
  EXPECT_EQ(S.PeekLine(), 1);
  EXPECT_EQ(S.PeekColumn(), 0);
  ASSERT_TRUE(S.ReadUCS4(Ch));
  // A line feed counts as the last column of its line; the line number grows only with the
  // character after it.
  ASSERT_TRUE(S.PeekUCS4(Ch));  // the line feed ends line 1
  EXPECT_EQ(S.PeekLine(), 1);
  EXPECT_EQ(S.PeekColumn(), 2);
  ASSERT_TRUE(S.PeekUCS4(Ch));
  ASSERT_TRUE(S.PeekUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('c'));
  EXPECT_EQ(S.PeekLine(), 2);
  EXPECT_EQ(S.PeekColumn(), 2);
  ASSERT_TRUE(S.ReadUCS4(Ch));  // back to the read cursor: the line feed
  EXPECT_EQ(S.PeekLine(), 1);
  EXPECT_EQ(S.PeekColumn(), 2);
  EXPECT_EQ(ReadAll(S).size(), 3u);
  EXPECT_EQ(S.PeekLine(), 2);
  EXPECT_EQ(S.PeekColumn(), 3);
  // Seeking to the start resets line and column as well.
  S.Seek(0, soBeginning);
  EXPECT_EQ(S.PeekLine(), 1);
  EXPECT_EQ(S.PeekColumn(), 0);
}

TEST(TextStreams, PeekAcrossTheBufferIsTakenOverByTheNextFill) {
  std::string Text(4096, 'x');
  Text += "yz";
  TCountingStream Bytes_(Bytes(Text));
  TKelUTF8Stream S(&Bytes_, false);
  Cardinal Ch;
  // 4096 characters fill the first buffer exactly, so peeking 'y' and 'z' needs a second fill.
  for (int I = 0; I < 4096; ++I) ASSERT_TRUE(S.ReadUCS4(Ch));
  ASSERT_TRUE(S.PeekUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('y'));
  ASSERT_TRUE(S.PeekUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('z'));
  EXPECT_FALSE(S.PeekUCS4(Ch));
  const int ReadsBefore = Bytes_.Reads;
  ASSERT_TRUE(S.ReadUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('y'));
  ASSERT_TRUE(S.ReadUCS4(Ch));
  EXPECT_EQ(Ch, Cardinal('z'));
  // Reading 'y' and 'z' uses the characters the peek already decoded, so the source is not read
  // again.
  EXPECT_EQ(Bytes_.Reads, ReadsBefore);
  EXPECT_FALSE(S.ReadUCS4(Ch));
  EXPECT_EQ(S.Position(), 4098);
}

TEST(TextStreams, WritingFlushesFullBuffersAndOnFlush) {
  TMemoryStream Bytes_;
  {
    TKelUTF8Stream S(&Bytes_, false);
    // The mark is written straight to the stream: Size is 3 at once.
    EXPECT_EQ(S.WriteBOM(), 3);
    for (int I = 0; I < 4096; ++I) S.WriteUCS4(0xE9);
    EXPECT_EQ(Bytes_.Size(), 3);
    S.WriteUCS4('!');
    // 4096 two-byte characters stay buffered; the next write pushes them all out, leaving '!' in
    // the buffer.
    EXPECT_EQ(Bytes_.Size(), 3 + 2 * 4096);
    S.Flush();
    EXPECT_EQ(Bytes_.Size(), 3 + 2 * 4096 + 1);
    S.WriteUCS4('?');
  }  // destruction flushes the rest
  const std::string Out = StreamBytes(Bytes_);
  ASSERT_EQ(Out.size(), 3u + 2 * 4096 + 2);
  EXPECT_EQ(Out.substr(0, 5), "\xEF\xBB\xBF\xC3\xA9");
  EXPECT_EQ(Out.substr(Out.size() - 2), "!?");
}

TEST(TextStreams, WriteStringInEachEncoding) {
  const String Text = {u'a', 0xE9, 0xD83D, 0xDE00, 0xD800, u'z'};  // a lone surrogate too
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TKelStringStream>(TStream*)> Make;
    std::string Expected;
  } Cases[] = {
      {"UTF-8", [](TStream* B) { return std::make_unique<TKelUTF8Stream>(B, false); },
       "\xEF\xBB\xBF"
       "a\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDz"},
      {"UTF-16", [](TStream* B) { return std::make_unique<TKelUTF16Stream>(B, false); },
       std::string("\xFF\xFE"
                   "a\0\xE9\0\x3D\xD8\x00\xDE\xFD\xFFz\0",
                   14)},
      {"ANSI", [](TStream* B) { return std::make_unique<TKelAnsiStream>(B, false); }, "a\xE9??z"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemoryStream Bytes_;
    auto S = C.Make(&Bytes_);
    S->WriteBOM();
    // The start index is 1 for the first unit, and the result counts the six UTF-16 units taken.
    EXPECT_EQ(S->WriteString(Text, 1, static_cast<Integer>(Text.size())), 6);
    S->Flush();
    EXPECT_EQ(StreamBytes(Bytes_), C.Expected);
  }
}

TEST(TextStreams, ReadStringKeepsAUnitOfMargin) {
  TBytesStream Bytes_(
      Bytes("\xF0\x9F\x98\x80"
            "ab"));
  TKelUTF8Stream S(&Bytes_, false);
  String Buffer(2, u'-');
  // The four-byte character fills both units of the buffer.
  EXPECT_EQ(S.ReadString(Buffer, 1, 2), 2);
  EXPECT_EQ(Buffer, (String{0xD83D, 0xDE00}));
  // After 'a' only one unit is left, which could not hold a pair, so the read stops at 1 rather
  // than taking 'b'.
  EXPECT_EQ(S.ReadString(Buffer, 1, 2), 1);
  EXPECT_EQ(Buffer[0], u'a');
  // With room for one unit nothing is read, for the same reason.
  EXPECT_EQ(S.ReadString(1), u"");
  EXPECT_EQ(S.ReadString(16), u"b");
  // Position counts three characters: the pair, 'a' and 'b'.
  EXPECT_EQ(S.Position(), 3);
}

TEST(TextStreams, SeekOnlyToTheBeginningOrNowhere) {
  TBytesStream Bytes_(Bytes("abc"));
  TKelAnsiStream S(&Bytes_, false);
  Cardinal Ch;
  S.ReadUCS4(Ch);
  S.ReadUCS4(Ch);
  // A zero move from the current position only reports the position.
  EXPECT_EQ(S.Seek(0, soCurrent), 2);
  // Only a seek to offset 0 from the beginning moves the stream; any other seek throws
  // EKelStreamError.
  EXPECT_THROW(S.Seek(5, soBeginning), EKelStreamError);
  try {
    S.Seek(0, soEnd);
    ADD_FAILURE();
  } catch (const EKelError& E) {
    EXPECT_EQ(E.Message(), u"Error seeking stream");
  }
  EXPECT_EQ(S.Seek(0, soBeginning), 0);
  EXPECT_EQ(ReadAll(S), (std::vector<Cardinal>{'a', 'b', 'c'}));
}

TEST(TextStreams, AnsiStreamWithCodePageAndInvalidUtf8) {
  TBytesStream Latin(Bytes("\x80\xE9"));
  TKelAnsiStream A(&Latin, false);
  // Code page 28591 maps each byte to the code point of the same value.
  A.SetCodePage(28591);
  EXPECT_EQ(ReadAll(A), (std::vector<Cardinal>{0x80, 0xE9}));

  // Decoding resumes at the byte that interrupted a sequence, across fills.
  TBytesStream Broken(
      Bytes("\xC3"
            "A\xE2\x82\xAC"));
  TKelUTF8Stream U(&Broken, false);
  U.SetBufferSize(1);
  // The lone lead byte gives U+FFFD, and 'A' is decoded again as its own character; the buffer of
  // one character makes the resume happen across fills.
  EXPECT_EQ(ReadAll(U), (std::vector<Cardinal>{0xFFFD, 'A', 0x20AC}));
}

TEST(TextStreams, OwnedStreamIsFreed) {
  auto* Bytes_ = new TMemoryStream;
  {
    // true hands ownership of Bytes_ to the text stream, which frees it when destroyed.
    TKelUTF8Stream S(Bytes_, true);
    S.WriteUCS4('a');
  }
  SUCCEED();  // the sanitizer build reports a leak or a double free
}

// ---------------------------------------------------------------- byte streams

TEST(EasyStream, TypedValuesRoundTrip) {
  TMemoryStream Mem;
  TKelEasyStream S(&Mem, false);
  S.WriteBoolean(true);
  S.WriteInteger(-5);
  S.WriteInt64(1LL << 40);
  S.WriteDouble(2.5);
  S.WriteExtended(-1234.5);
  S.WriteSizedString(u"abc");
  S.WriteCAnsiString("xy");
  S.WriteShortString("short");
  S.WriteCWideString(u"\u20AC");
  // Byte counts: Boolean 1, Integer 4, Int64 8, Double 8, Extended 10, a sized string as a 4-byte
  // length plus three 2-byte units, "xy" plus its zero (3), a short string as a length byte plus
  // five bytes (6), and one wide unit plus a zero unit (4); 54 bytes in all.
  EXPECT_EQ(Mem.Size(), 1 + 4 + 8 + 8 + 10 + (4 + 6) + 3 + 6 + 4);
  S.SetPosition(0);
  EXPECT_TRUE(S.ReadBoolean());
  EXPECT_EQ(S.ReadInteger(), -5);
  EXPECT_EQ(S.ReadInt64(), 1LL << 40);
  EXPECT_EQ(S.ReadDouble(), 2.5);
  EXPECT_EQ(S.ReadExtended(), -1234.5);
  EXPECT_EQ(S.ReadSizedString(), u"abc");
  EXPECT_EQ(S.ReadCAnsiString(), "xy");
  EXPECT_EQ(S.ReadShortString(), u"short");
  EXPECT_EQ(S.ReadCWideString(), u"\u20AC");
  // Every byte has been read back, so one more read throws EReadError.
  EXPECT_THROW(S.ReadByte(), EReadError);
}

TEST(EasyStream, ExtendedHasTheX87Layout) {
  TMemoryStream Mem;
  TKelEasyStream S(&Mem, false);
  S.WriteExtended(1.0);
  EXPECT_EQ(StreamBytes(Mem), std::string("\0\0\0\0\0\0\0\x80\xFF\x3F", 10));
}

TEST(EasyStream, CStringStopsAtTheZero) {
  TBytesStream Mem(Bytes(std::string("AB\0C", 4)));
  TKelEasyStream S(&Mem, false);
  EXPECT_EQ(S.ReadCAnsiString(), "AB");
  // The terminating zero is consumed too, so the position is 3, not 2.
  EXPECT_EQ(Mem.Position(), 3);
  // The remaining 'C' has no zero after it, so the next C string read throws EReadError.
  EXPECT_THROW(S.ReadCAnsiString(), EReadError);
}

TEST(EasyStream, IsEqualRestoresPositions) {
  const std::string Block(4096, 'q');
  TBytesStream A(Bytes(Block)), B(Bytes(Block)), Longer(Bytes(Block + "!"));
  TKelEasyStream S(&A, false);
  A.SetPosition(10);
  B.SetPosition(20);
  // The contents match even though the streams sit at different positions, and each position is
  // put back afterwards.
  EXPECT_TRUE(S.IsEqual(B));
  EXPECT_EQ(A.Position(), 10);
  EXPECT_EQ(B.Position(), 20);
  EXPECT_FALSE(S.IsEqual(Longer));
}

TEST(ByteStreams, CopyStreamDataReadsUntilAShortRead) {
  TCountingStream Source(Bytes(std::string(8192, 'z')));
  TMemoryStream Dest;
  EXPECT_EQ(CopyStreamData(Source, Dest, 4096), 8192);
  // Two full 4096-byte reads and a third that returns nothing end the copy: three reads for 8192
  // bytes.
  EXPECT_EQ(Source.Reads, 3);
  EXPECT_EQ(Dest.Size(), 8192);
}

TEST(ByteStreams, DecoratorStreamChange) {
  auto* First = new TMemoryStream;
  TKelStreamDecorator D(First, true);
  std::vector<std::string> Events;
  D.BeforeStreamChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &D);
    Events.push_back("before");
  };
  D.AfterStreamChange = [&](TObject*) { Events.push_back("after"); };
  auto* Second = new TMemoryStream;
  // Switching to a new stream fires BeforeStreamChange then AfterStreamChange once each.
  D.SetStream(Second);  // frees First (the sanitizer build checks)
  // Setting the same stream again fires neither event.
  D.SetStream(Second);
  EXPECT_EQ(Events, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(D.Stream(), Second);

  TKelStreamDecorator Empty(nullptr, false);
  char Buffer[4];
  // A decorator with no stream reads and writes nothing, and Seek32 returns -1 for any origin,
  // even 7.
  EXPECT_EQ(Empty.Read(Buffer, 4), 0);
  EXPECT_EQ(Empty.Write(Buffer, 4), 0);
  EXPECT_EQ(Empty.Seek32(0, 0), -1);
  EXPECT_EQ(Empty.Seek32(0, 7), -1);
}

}  // namespace
