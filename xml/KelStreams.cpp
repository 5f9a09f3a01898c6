/*
 * Stream helpers used by the XML code. A base stream class maps its old 32-bit calls onto the
 * 64-bit ones. A decorator forwards to an inner stream it may own, and an "easy" stream reads and
 * writes binary values. A text stream decodes bytes into code points through buffers.
 * TKelStringStream keeps a read/write buffer and a separate peek buffer of decoded code points,
 * each tagged with its character position and the byte offsets where it begins and ends in the
 * underlying stream. Subclasses supply only the per-encoding code-point functions and the
 * byte-order mark, and text reaches the bytes only when Flush runs, directly or from a subclass
 * destructor.
 */
#include "xml/KelStreams.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <cstring>
#include <limits>
#include <memory>

#include "rtl/ScopeExit.h"

// ---------------------------------------------------------------- TKelStream

Int64 TKelStream::Seek(Int64, TSeekOrigin) { return -1; }

// The base class ignores size changes, so a subclass that does not override this keeps its
// contents whatever size is asked for.
void TKelStream::SetSize(Int64) {}

// Origins 0, 1 and 2 stand for beginning, current and end. An unknown origin, a failed seek or a
// position beyond the 32-bit range all give -1 rather than a truncated number.
Integer TKelStream::Seek32(Integer Offset, Word Origin) {
  Int64 Result;
  switch (Origin) {
    case 0:
      Result = Seek(Int64(Offset), soBeginning);
      break;
    case 1:
      Result = Seek(Int64(Offset), soCurrent);
      break;
    case 2:
      Result = Seek(Int64(Offset), soEnd);
      break;
    default:
      return -1;
  }
  // For example, a position of 3,000,000,000 does not fit an Integer, so -1 is returned instead of
  // a wrapped negative value.
  if (Result < 0 || Result > std::numeric_limits<Integer>::max()) return -1;
  return static_cast<Integer>(Result);
}

void TKelStream::SetSize32(Integer NewSize) { SetSize(Int64(NewSize)); }

// Copies from Source's current position to its end, into this stream at this stream's current
// position.
void TKelStream::LoadFromStream(TStream& Source, Integer BufferSize) { CopyStreamData(Source, *this, BufferSize); }

void TKelStream::LoadFromFile(const String& FileName, Integer BufferSize) {
  // The file may be read by others during the load but not written.
  TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(File, BufferSize);
}

void TKelStream::SaveToStream(TStream& Dest, Integer BufferSize) { CopyStreamData(*this, Dest, BufferSize); }

void TKelStream::SaveToFile(const String& FileName, Integer BufferSize) {
  // fmCreate makes a new file or empties an existing one before the copy.
  TFileStream File(FileName, fmCreate);
  SaveToStream(File, BufferSize);
}

// Copies in chunks until a read returns less than a full buffer, and returns the bytes copied; a
// BufferSize of zero or below becomes 1. Example: 10,000 bytes with a 4096 buffer are read as
// 4096, 4096 and 1808, and the short third read ends the loop. A length that is an exact multiple
// costs one extra read that returns 0.
Int64 CopyStreamData(TStream& Source, TStream& Dest, Integer BufferSize) {
  BufferSize = std::max<Integer>(BufferSize, 1);
  std::vector<Byte> Buffer(static_cast<size_t>(BufferSize));
  Int64 Total = 0;
  Integer Got;
  do {
    Got = Source.Read(Buffer.data(), BufferSize);
    if (Got > 0) {
      Dest.WriteBuffer(Buffer.data(), Got);
      Total += Got;
    }
  } while (Got == BufferSize);
  return Total;
}

// Compares from the current positions of both streams, chunk by chunk. Any difference in chunk
// length or bytes means unequal. The first short chunk on both sides is taken as the common end.
bool StreamContentsEqual(TStream& A, TStream& B, Integer BufferSize) {
  BufferSize = std::max<Integer>(BufferSize, 1);
  std::vector<Byte> BufA(static_cast<size_t>(BufferSize)), BufB(static_cast<size_t>(BufferSize));
  for (;;) {
    const Integer GotA = A.Read(BufA.data(), BufferSize);
    const Integer GotB = B.Read(BufB.data(), BufferSize);
    if (GotA != GotB) return false;
    if (GotA > 0 && std::memcmp(BufA.data(), BufB.data(), static_cast<size_t>(GotA)) != 0) return false;
    if (GotA < BufferSize) return true;
  }
}

// ---------------------------------------------------------------- TKelStreamDecorator

TKelStreamDecorator::TKelStreamDecorator(TStream* AStream, bool AOwnsStream)
    : FOwnsStream(AOwnsStream), FStream(AStream) {}

// The inner stream is deleted only when this decorator was told it owns it.
TKelStreamDecorator::~TKelStreamDecorator() {
  if (FOwnsStream) delete FStream;
}

// Without an inner stream, reads and writes transfer nothing and Seek reports -1.
Integer TKelStreamDecorator::Read(void* Buffer, Integer Count) { return FStream ? FStream->Read(Buffer, Count) : 0; }

Integer TKelStreamDecorator::Write(const void* Buffer, Integer Count) {
  return FStream ? FStream->Write(Buffer, Count) : 0;
}

Int64 TKelStreamDecorator::Seek(Int64 Offset, TSeekOrigin Origin) {
  return FStream ? FStream->Seek(Offset, Origin) : -1;
}

void TKelStreamDecorator::SetSize(Int64 NewSize) {
  if (FStream) FStream->SetSize(NewSize);
}

// Assigning the stream already held does nothing; otherwise an owned stream would be deleted and
// then kept. If the before-handler throws, the exception is held back. The old stream is still
// released and the new one installed, and the after-handler still runs before the exception is
// raised again. Ownership applies to the new stream as well.
void TKelStreamDecorator::SetStream(TStream* Value) {
  if (Value == FStream) return;
  std::exception_ptr Failure;
  try {
    DoBeforeStreamChange();
  } catch (...) {
    Failure = std::current_exception();
  }
  if (FOwnsStream) delete FStream;
  FStream = Value;
  DoAfterStreamChange();
  if (Failure) std::rethrow_exception(Failure);
}

void TKelStreamDecorator::DoAfterStreamChange() {
  if (AfterStreamChange) AfterStreamChange(this);
}

void TKelStreamDecorator::DoBeforeStreamChange() {
  if (BeforeStreamChange) BeforeStreamChange(this);
}

// ---------------------------------------------------------------- TKelEasyStream

namespace {

// Values travel as their raw in-memory bytes, sizeof(T) of them, in the machine's byte order.
template <class T>
T ReadValue(TStream& S) {
  T Value;
  S.ReadBuffer(&Value, sizeof(T));
  return Value;
}

template <class T>
void WriteValue(TStream& S, T Value) {
  S.WriteBuffer(&Value, sizeof(T));
}

}  // namespace

// Compares the whole contents of both streams from their first byte. The scope guard puts both
// positions back even when a read throws.
bool TKelEasyStream::IsEqual(TStream& Stream) {
  const Int64 MyPos = Position();
  const Int64 OtherPos = Stream.Position();
  const TScopeExit Restore([&] {
    SetPosition(MyPos);
    Stream.SetPosition(OtherPos);
  });
  SetPosition(0);
  Stream.SetPosition(0);
  return StreamContentsEqual(*this, Stream, 4096);
}

// A boolean takes one byte, written as 0 or 1; any nonzero byte reads back as true.
bool TKelEasyStream::ReadBoolean() { return ReadValue<Byte>(*this) != 0; }
void TKelEasyStream::WriteBoolean(bool Value) { WriteValue<Byte>(*this, Value ? 1 : 0); }
Byte TKelEasyStream::ReadByte() { return ReadValue<Byte>(*this); }
void TKelEasyStream::WriteByte(Byte Value) { WriteValue(*this, Value); }
char TKelEasyStream::ReadAnsiChar() { return ReadValue<char>(*this); }
void TKelEasyStream::WriteAnsiChar(char Value) { WriteValue(*this, Value); }
Char TKelEasyStream::ReadChar() { return ReadValue<Char>(*this); }
void TKelEasyStream::WriteChar(Char Value) { WriteValue(*this, Value); }
Integer TKelEasyStream::ReadInteger() { return ReadValue<Integer>(*this); }
void TKelEasyStream::WriteInteger(Integer Value) { WriteValue(*this, Value); }
Int64 TKelEasyStream::ReadInt64() { return ReadValue<Int64>(*this); }
void TKelEasyStream::WriteInt64(Int64 Value) { WriteValue(*this, Value); }
float TKelEasyStream::ReadSingle() { return ReadValue<float>(*this); }
void TKelEasyStream::WriteSingle(float Value) { WriteValue(*this, Value); }
double TKelEasyStream::ReadDouble() { return ReadValue<double>(*this); }
void TKelEasyStream::WriteDouble(double Value) { WriteValue(*this, Value); }
// A currency value is stored and returned as its raw 64-bit integer.
Int64 TKelEasyStream::ReadCurrency() { return ReadValue<Int64>(*this); }
void TKelEasyStream::WriteCurrency(Int64 Value) { WriteValue(*this, Value); }

// The 80-bit format by hand: long double is not the same type on every build.
double TKelEasyStream::ReadExtended() {
  // The ten bytes are the 64-bit mantissa with its explicit leading bit, little-endian, in bytes 0
  // to 7. Bytes 8 and 9 hold the sign bit and the 15-bit exponent biased by 16383.
  Byte Raw[10];
  ReadBuffer(Raw, 10);
  UInt64 Mantissa = 0;
  // Bytes are taken from 7 down to 0, so byte 0 ends up as the lowest eight bits.
  for (int I = 7; I >= 0; --I) Mantissa = (Mantissa << 8) | Raw[I];
  const int SignExp = Raw[8] | (Raw[9] << 8);
  const bool Negative = (SignExp & 0x8000) != 0;
  const int Exp = SignExp & 0x7FFF;
  double Value;
  if (Exp == 0 && Mantissa == 0) {
    Value = 0.0;
  } else if (Exp == 0x7FFF) {
    // With the exponent all ones, a mantissa holding only the top integer bit is infinity, and
    // anything else is NaN. The shift drops that top bit before the test.
    Value = (Mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  } else {
    // The mantissa is the significand scaled by 2^63, hence the extra 63. Example: 1.0 has
    // mantissa 2^63 and exponent 16383, giving 2^63 × 2^-63 = 1. The 64-bit mantissa rounds to 53
    // bits, and values outside double range come out of ldexp as infinity or zero.
    Value = std::ldexp(static_cast<double>(Mantissa), Exp - 16383 - 63);
  }
  return Negative ? -Value : Value;
}

void TKelEasyStream::WriteExtended(double Value) {
  Byte Raw[10] = {};
  // signbit keeps the sign of -0.0 and of negative NaNs, which a comparison with zero would lose.
  int SignExp = std::signbit(Value) ? 0x8000 : 0;
  UInt64 Mantissa = 0;
  if (std::isnan(Value)) {
    SignExp |= 0x7FFF;
    // A quiet NaN has the integer bit and the top fraction bit set.
    Mantissa = 0xC000000000000000ull;
  } else if (std::isinf(Value)) {
    SignExp |= 0x7FFF;
    Mantissa = 0x8000000000000000ull;
  } else if (Value != 0.0) {
    int Exp;
    // frexp splits the value so that Value = Fraction × 2^Exp.
    const double Fraction = std::frexp(std::fabs(Value), &Exp);  // [0.5, 1)
    // Scaling the fraction by 2^64 puts its leading bit at bit 63, and the fraction is below 1, so
    // the result fits 64 bits. Example: 1.0 gives Fraction 0.5 and Exp 1, so the mantissa is 2^63
    // and the stored exponent is 1 − 1 + 16383 = 16383.
    Mantissa = static_cast<UInt64>(std::ldexp(Fraction, 64));
    SignExp |= (Exp - 1 + 16383) & 0x7FFF;
  }
  // The mantissa is written little-endian to match the layout ReadExtended expects.
  for (int I = 0; I < 8; ++I) Raw[I] = static_cast<Byte>(Mantissa >> (8 * I));
  Raw[8] = static_cast<Byte>(SignExp & 0xFF);
  Raw[9] = static_cast<Byte>(SignExp >> 8);
  WriteBuffer(Raw, 10);
}

// Counts bytes up to the zero terminator, seeks back, then reads exactly that many bytes and
// consumes the terminator. The stream must therefore be seekable, and the result excludes the
// terminator.
AnsiString TKelEasyStream::ReadCAnsiString() {
  const Int64 Start = Position();
  Integer Length = 0;
  while (ReadValue<char>(*this) != 0) ++Length;
  SetPosition(Start);
  AnsiString Result(static_cast<size_t>(Length), '\0');
  if (Length > 0) ReadBuffer(Result.data(), Length);
  ReadValue<char>(*this);
  return Result;
}

// A zero byte inside Value would end the string early when it is read back.
void TKelEasyStream::WriteCAnsiString(const AnsiString& Value) {
  if (!Value.empty()) WriteBuffer(Value.data(), static_cast<Integer>(Value.size()));
  WriteValue<char>(*this, 0);
}

// Same two-pass scheme as the ANSI form, but in 2-byte units, so Length units take Length * 2
// bytes.
String TKelEasyStream::ReadCWideString() {
  const Int64 Start = Position();
  Integer Length = 0;
  while (ReadValue<Char>(*this) != 0) ++Length;
  SetPosition(Start);
  String Result(static_cast<size_t>(Length), u'\0');
  if (Length > 0) ReadBuffer(Result.data(), Length * 2);
  ReadValue<Char>(*this);
  return Result;
}

void TKelEasyStream::WriteCWideString(const String& Value) {
  if (!Value.empty()) WriteBuffer(Value.data(), static_cast<Integer>(Value.size() * 2));
  WriteValue<Char>(*this, 0);
}

// An Integer length prefix followed by that many bytes, with no terminator. A length of zero or
// below returns an empty string without reading further.
AnsiString TKelEasyStream::ReadSizedAnsiString() {
  const Integer Length = ReadInteger();
  if (Length <= 0) return {};
  AnsiString Result(static_cast<size_t>(Length), '\0');
  ReadBuffer(Result.data(), Length);
  return Result;
}

void TKelEasyStream::WriteSizedAnsiString(const AnsiString& Value) {
  WriteInteger(static_cast<Integer>(Value.size()));
  if (!Value.empty()) WriteBuffer(Value.data(), static_cast<Integer>(Value.size()));
}

// The prefix counts UTF-16 units, so the payload is twice that many bytes.
String TKelEasyStream::ReadSizedWideString() {
  const Integer Length = ReadInteger();
  if (Length <= 0) return {};
  String Result(static_cast<size_t>(Length), u'\0');
  ReadBuffer(Result.data(), Length * 2);
  return Result;
}

void TKelEasyStream::WriteSizedWideString(const String& Value) {
  WriteInteger(static_cast<Integer>(Value.size()));
  if (!Value.empty()) WriteBuffer(Value.data(), static_cast<Integer>(Value.size() * 2));
}

// A one-byte length followed by at most 255 bytes. Each byte is widened to a Char through its code
// point.
String TKelEasyStream::ReadShortString() {
  const Byte Length = ReadByte();
  AnsiString Bytes(Length, '\0');
  if (Length > 0) ReadBuffer(Bytes.data(), Length);
  String Result;
  for (char C : Bytes) Result += CodePointToChar(AnsiCharToCodePoint(C));
  return Result;
}

// Longer strings are cut to their first 255 bytes so the length fits its single byte.
void TKelEasyStream::WriteShortString(const AnsiString& Value) {
  const Byte Length = static_cast<Byte>(std::min<size_t>(Value.size(), 255));
  WriteByte(Length);
  if (Length > 0) WriteBuffer(Value.data(), Length);
}

// ---------------------------------------------------------------- TKelStringStream

TKelStringStream::TKelStringStream(TStream* AStream, bool AOwnsStream) : FStream(AStream), FOwnStream(AOwnsStream) {
  // FStream must already be set, because the buffers are anchored at its current byte position.
  ResetBuffers();
}

TKelStringStream::~TKelStringStream() {
  if (FOwnStream) delete FStream;
}

// Subclass destructors call this. By the time the base destructor runs, virtual calls no longer
// reach the subclass encoder, so flushing there could not encode.
void TKelStringStream::FlushOnDestroy() noexcept {
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report it; writers call Flush themselves to see it.
  }
}

// Empties both buffers and ties them to the underlying stream's current byte offset. Their
// character positions, the peek position and both place trackers are reset.
void TKelStringStream::ResetBuffers() {
  const Int64 Here = FStream->Seek(0, soCurrent);
  FStrBufferStart = FStrBufferNext = FStrPeekBufferStart = FStrPeekBufferNext = Here;
  FStrBufferPosition = FStrBufferCurrentSize = FStrBufferModifiedSize = FStrPeekPosition = 0;
  FStrPeekBufferCurrentSize = 0;
  FReadPlace = FPeekPlace = {};
}

// Default one-at-a-time decoding. It stops at Count, at the end of Buffer, or when a code point
// cannot be read, and returns how many were stored.
Integer TKelStringStream::ReadCodePoints(TStream& S, TUCS4Array& Buffer, Integer Start, Integer Count) {
  Integer Done = 0;
  Cardinal Ch;
  while (Done < Count && Start + Done < static_cast<Integer>(Buffer.size()) && ReadCodePoint(S, Ch))
    Buffer[static_cast<size_t>(Start + Done++)] = Ch;
  return Done;
}

// Default one-at-a-time encoding, which stops at the first code point the encoder refuses.
Integer TKelStringStream::WriteCodePoints(TStream& S, const TUCS4Array& Buffer, Integer Start, Integer Count) {
  Integer Done = 0;
  while (Done < Count && Start + Done < static_cast<Integer>(Buffer.size()) &&
         WriteCodePoint(S, Buffer[static_cast<size_t>(Start + Done)]))
    ++Done;
  return Done;
}

// Pending writes are flushed first, so a re-read sees them. When the peek buffer already covers
// the bytes right after the read buffer, its decoded contents are adopted instead of decoding
// again. The result tells whether FStrPosition falls inside the new buffer.
bool TKelStringStream::FillBuffer() {
  Flush();
  // The peek buffer starts at or before the read buffer's end byte and reaches past it, so it
  // holds what comes next.
  if (FStrPeekBufferStart <= FStrBufferNext && FStrBufferNext < FStrPeekBufferNext) {
    // The look-ahead already decoded what follows: take it over.
    FStrBufferStart = FStrPeekBufferStart;
    FStrBufferNext = FStrPeekBufferNext;
    FStrBufferPosition = FStrPeekBufferPosition;
    FStrBufferCurrentSize = FStrPeekBufferCurrentSize;
    // The peek buffer is copied rather than moved, so later peeks into it still work.
    FStrBuffer.assign(FStrPeekBuffer.size(), 0);
    std::copy_n(FStrPeekBuffer.begin(), FStrPeekBufferCurrentSize, FStrBuffer.begin());
  } else {
    FStrBuffer.assign(static_cast<size_t>(FBufferSize), 0);
    // The new block's character position follows the old one: a buffer at character 0 holding 4096
    // code points is followed by one at 4096.
    FStrBufferPosition += FStrBufferCurrentSize;
    FStrBufferStart = FStrBufferNext;
    FStream->Seek(FStrBufferStart, soBeginning);
    FStrBufferCurrentSize = ReadCodePoints(*FStream, FStrBuffer, 0, FBufferSize);
    // The byte offset after the last decoded code point is recorded, because in variable-width
    // encodings the byte length of a block cannot be derived from its character count.
    FStrBufferNext = FStream->Seek(0, soCurrent);
    // The peek buffer is left empty at the read buffer's end, so the next peek fill decodes the
    // block after it.
    FStrPeekBufferPosition = FStrBufferPosition + FStrBufferCurrentSize;
    FStrPeekBufferCurrentSize = 0;
    FStrPeekBufferStart = FStrPeekBufferNext = FStrBufferNext;
  }
  return FStrBufferPosition <= FStrPosition && FStrPosition < FStrBufferPosition + FStrBufferCurrentSize;
}

// Decodes the block following the peek buffer into the peek buffer, without touching the read
// buffer. It reports whether FStrPeekPosition lies inside the new block.
bool TKelStringStream::FillPeekBuffer() {
  // A fill that finds nothing keeps what the peek buffer held, so a read
  // after a failed peek can still take it over.
  const Int64 OldPosition = FStrPeekBufferPosition, OldStart = FStrPeekBufferStart, OldNext = FStrPeekBufferNext;
  const Integer OldSize = FStrPeekBufferCurrentSize;
  TUCS4Array Old;
  Old.swap(FStrPeekBuffer);
  FStrPeekBuffer.assign(static_cast<size_t>(FBufferSize), 0);
  // When peeking has fallen behind the peek buffer, the chain restarts from the read buffer, so
  // the block decoded next is the one right after it.
  if (FStrPeekPosition < FStrPeekBufferPosition) {
    FStrPeekBufferPosition = FStrBufferPosition;
    FStrPeekBufferCurrentSize = static_cast<Integer>(FStrBufferCurrentSize);
    FStrPeekBufferStart = FStrBufferStart;
    FStrPeekBufferNext = FStrBufferNext;
  }
  // The new block starts at the old block's end byte, and its character position advances by the
  // old block's size.
  FStrPeekBufferStart = FStrPeekBufferNext;
  FStrPeekBufferPosition += FStrPeekBufferCurrentSize;
  FStream->Seek(FStrPeekBufferNext, soBeginning);
  FStrPeekBufferCurrentSize = ReadCodePoints(*FStream, FStrPeekBuffer, 0, FBufferSize);
  FStrPeekBufferNext = FStream->Seek(0, soCurrent);
  if (FStrPeekBufferCurrentSize == 0) {
    FStrPeekBuffer.swap(Old);
    FStrPeekBufferPosition = OldPosition;
    FStrPeekBufferStart = OldStart;
    FStrPeekBufferNext = OldNext;
    FStrPeekBufferCurrentSize = OldSize;
    return false;
  }
  // A block that is not empty but does not reach the peek position also gives false.
  return FStrPeekBufferPosition <= FStrPeekPosition &&
         FStrPeekPosition < FStrPeekBufferPosition + FStrPeekBufferCurrentSize;
}

// Refills only when FStrPosition is outside the read buffer. Every outcome, success or end of
// data, puts the peek cursor back at the read cursor, so peeking always starts just after the last
// code point read.
bool TKelStringStream::ReadUCS4(Cardinal& Buffer) {
  if (FStrPosition < FStrBufferPosition || FStrPosition >= FStrBufferPosition + FStrBufferCurrentSize) {
    if (!FillBuffer()) {
      FStrPeekPosition = FStrPosition;
      FPeekPlace = FReadPlace;
      return false;
    }
  }
  Buffer = FStrBuffer[static_cast<size_t>(FStrPosition - FStrBufferPosition)];
  FReadPlace.Step(FStrPosition, Buffer);
  ++FStrPosition;
  FStrPeekPosition = FStrPosition;
  FPeekPlace = FReadPlace;
  return true;
}

// Tries the peek buffer, then the read buffer, then decodes more. Only the peek cursor moves, so a
// run of peeks looks ahead without consuming anything.
bool TKelStringStream::PeekUCS4(Cardinal& Buffer) {
  if (FStrPeekPosition >= FStrPeekBufferPosition &&
      FStrPeekPosition < FStrPeekBufferPosition + FStrPeekBufferCurrentSize) {
    Buffer = FStrPeekBuffer[static_cast<size_t>(FStrPeekPosition - FStrPeekBufferPosition)];
  } else if (FStrPeekPosition >= FStrBufferPosition && FStrPeekPosition < FStrBufferPosition + FStrBufferCurrentSize) {
    Buffer = FStrBuffer[static_cast<size_t>(FStrPeekPosition - FStrBufferPosition)];
  } else {
    if (!FillPeekBuffer()) return false;
    Buffer = FStrPeekBuffer[static_cast<size_t>(FStrPeekPosition - FStrPeekBufferPosition)];
  }
  FPeekPlace.Step(FStrPeekPosition, Buffer);
  ++FStrPeekPosition;
  return true;
}

// Writes into the read buffer at FStrPosition. Once the position reaches a full buffer past the
// block start, FillBuffer flushes and moves to the next block.
bool TKelStringStream::WriteUCS4(Cardinal Value) {
  if (FStrPosition >= FStrBufferPosition + FBufferSize) FillBuffer();
  if (FStrBuffer.size() != static_cast<size_t>(FBufferSize)) FStrBuffer.resize(static_cast<size_t>(FBufferSize));
  const Int64 Index = FStrPosition - FStrBufferPosition;
  // The buffer grows when the write index lies past its current end.
  if (Index >= static_cast<Int64>(FStrBuffer.size())) FStrBuffer.resize(static_cast<size_t>(Index) + 1);
  FStrBuffer[static_cast<size_t>(Index)] = Value;
  ++FStrPosition;
  const Int64 N = Index + 1;
  // The modified size is the highest index written plus one, so Flush rewrites everything up to it
  // even after a write into the middle.
  FStrBufferModifiedSize = std::max(FStrBufferModifiedSize, N);
  FStrBufferCurrentSize = std::max(FStrBufferCurrentSize, N);
  FStrPeekPosition = FStrPosition;
  return true;
}

// Re-encodes the whole modified prefix from the block's starting byte. The end byte is then
// updated, so the next fill continues after the written text. Nothing happens when no code point
// was written.
void TKelStringStream::Flush() {
  if (FStrBufferModifiedSize <= 0) return;
  FStream->Seek(FStrBufferStart, soBeginning);
  WriteCodePoints(*FStream, FStrBuffer, 0, static_cast<Integer>(FStrBufferModifiedSize));
  FStrBufferNext = FStream->Seek(0, soCurrent);
  FStrBufferModifiedSize = 0;
}

// Only a rewind to the beginning or a query of the current position is supported; any other seek
// throws. A rewind flushes first, then returns to character 0 and byte 0 of the underlying stream.
Int64 TKelStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (Origin == soBeginning && Offset == 0) {
    Flush();
    FStrPosition = FStrBufferPosition = FStrBufferCurrentSize = FStrBufferStart = FStrBufferNext = 0;
    FStrPeekBufferPosition = FStrPeekBufferStart = FStrPeekBufferNext = 0;
    FStrPeekBufferCurrentSize = 0;
    FReadPlace = {};
  } else if (!(Origin == soCurrent && Offset == 0)) {
    throw EKelStreamError(u"Error seeking stream");
  }
  FStrPeekPosition = FStrPosition;
  FPeekPlace = FReadPlace;
  return FStrPosition;
}

// Consumes the mark only when all its bytes match, and otherwise seeks back to where it began. The
// buffers are then re-anchored, so decoding starts after whatever was skipped. A stream with no
// mark skips nothing.
Integer TKelStringStream::SkipBOM() {
  Integer Result = 0;
  if (!FBOM.empty()) {
    const Int64 Here = FStream->Seek(0, soCurrent);
    TDynByteArray Found(FBOM.size());
    const Integer Got = FStream->Read(Found.data(), static_cast<Integer>(Found.size()));
    if (Got == static_cast<Integer>(FBOM.size()) && Found == FBOM)
      Result = Got;
    else
      FStream->Seek(Here, soBeginning);
  }
  ResetBuffers();
  return Result;
}

// The mark goes straight to the underlying stream, and the reset discards any unflushed buffered
// text. Call this before writing any text.
Integer TKelStringStream::WriteBOM() {
  Integer Result = 0;
  if (!FBOM.empty()) Result = FStream->Write(FBOM.data(), static_cast<Integer>(FBOM.size()));
  ResetBuffers();
  return Result;
}

bool TKelStringStream::ReadChar(Char& Buffer) {
  Cardinal Ch;
  if (!ReadUCS4(Ch)) return false;
  Buffer = CodePointToChar(Ch);
  return true;
}

bool TKelStringStream::PeekChar(Char& Buffer) {
  Cardinal Ch;
  if (!PeekUCS4(Ch)) return false;
  Buffer = CodePointToChar(Ch);
  return true;
}

bool TKelStringStream::ReadAnsiChar(char& Buffer) {
  Cardinal Ch;
  if (!ReadUCS4(Ch)) return false;
  Buffer = CodePointToAnsiChar(Ch);
  return true;
}

bool TKelStringStream::PeekAnsiChar(char& Buffer) {
  Cardinal Ch;
  if (!PeekUCS4(Ch)) return false;
  Buffer = CodePointToAnsiChar(Ch);
  return true;
}

bool TKelStringStream::WriteChar(Char Value) { return WriteUCS4(CharToCodePoint(Value)); }

bool TKelStringStream::WriteAnsiChar(char Value) { return WriteUCS4(AnsiCharToCodePoint(Value)); }

// Start is 1-based, and TextSetCodePoint advances Index by the units it stored. Each code point is
// peeked, stored, and only then consumed. The result is the number of units stored.
Integer TKelStringStream::ReadString(String& Buffer, Integer Start, Integer Count) {
  Integer Index = Start;
  Cardinal Ch;
  while (Index < Start + Count - 1) {
    // Look before reading, so a code point that does not fit stays unread.
    if (!PeekUCS4(Ch)) break;
    if (!TextSetCodePoint(Buffer, Index, Ch)) break;
    ReadUCS4(Ch);
  }
  // The last peek may have passed a code point that was left unread, so the peek cursor goes back
  // to the read cursor.
  FStrPeekPosition = FStrPosition;
  FPeekPlace = FReadPlace;
  return Index - Start;
}

Integer TKelStringStream::ReadAnsiString(AnsiString& Buffer, Integer Start, Integer Count) {
  Integer Index = Start;
  Cardinal Ch;
  while (Index < Start + Count) {
    if (!PeekUCS4(Ch)) break;
    if (!AnsiTextSetCodePoint(Buffer, Index, Ch)) break;
    ReadUCS4(Ch);
  }
  FStrPeekPosition = FStrPosition;
  FPeekPlace = FReadPlace;
  return Index - Start;
}

// Reads chunk after chunk until one comes back empty, collecting the whole remaining text. A
// BufferSize below 1 returns an empty string.
String TKelStringStream::ReadString(Integer BufferSize) {
  String Result;
  if (BufferSize < 1) return Result;
  String Scratch(static_cast<size_t>(BufferSize), u'\0');
  for (;;) {
    const Integer Got = ReadString(Scratch, 1, BufferSize);
    if (Got <= 0) break;
    Result.append(Scratch, 0, static_cast<size_t>(Got));
  }
  return Result;
}

AnsiString TKelStringStream::ReadAnsiString(Integer BufferSize) {
  AnsiString Result;
  if (BufferSize < 1) return Result;
  AnsiString Scratch(static_cast<size_t>(BufferSize), '\0');
  for (;;) {
    const Integer Got = ReadAnsiString(Scratch, 1, BufferSize);
    if (Got <= 0) break;
    Result.append(Scratch, 0, static_cast<size_t>(Got));
  }
  return Result;
}

// Start is 1-based. A Start below 1 moves to 1 and shortens Count by the same amount, and the end
// is clamped to the string's length. Example: "abc" with Start 0 and Count 3 becomes Start 1 and
// Count 2, so Stop is 3 and "ab" is written. TextNextCodePoint advances Index by one or two units.
Integer TKelStringStream::WriteString(const String& Buffer, Integer Start, Integer Count) {
  const Integer Len = static_cast<Integer>(Buffer.size());
  if (Start < 1) {
    Count += Start - 1;
    Start = 1;
  }
  // The sum is formed in 64 bits, so a large Start plus Count cannot overflow before the clamp.
  const Integer Stop = std::min<Int64>(Int64(Start) + std::max<Integer>(Count, 0), Int64(Len) + 1);
  Integer Index = Start;
  while (Index < Stop) WriteUCS4(TextNextCodePoint(Buffer, Index));
  return Index - Start;
}

Integer TKelStringStream::WriteAnsiString(const AnsiString& Buffer, Integer Start, Integer Count) {
  const Integer Len = static_cast<Integer>(Buffer.size());
  if (Start < 1) {
    Count += Start - 1;
    Start = 1;
  }
  const Integer Stop = std::min<Int64>(Int64(Start) + std::max<Integer>(Count, 0), Int64(Len) + 1);
  Integer Index = Start;
  while (Index < Stop) WriteUCS4(AnsiTextNextCodePoint(Buffer, Index));
  return Index - Start;
}

// ---------------------------------------------------------------- the four encodings

TKelAnsiStream::TKelAnsiStream(TStream* AStream, bool AOwnsStream) : TKelStringStream(AStream, AOwnsStream) {}
// Each concrete stream flushes in its own destructor, where its encoder is still reachable.
TKelAnsiStream::~TKelAnsiStream() { FlushOnDestroy(); }

// Code page 0 selects the system ANSI conversion functions; any other value goes through the
// code-page converter.
bool TKelAnsiStream::ReadCodePoint(TStream& S, Cardinal& Ch) {
  return FCodePage == 0 ? AnsiReadCodePoint(S, Ch) : CodePageReadCodePoint(S, FCodePage, Ch);
}
Integer TKelAnsiStream::ReadCodePoints(TStream& S, TUCS4Array& Buffer, Integer Start, Integer Count) {
  return FCodePage == 0 ? AnsiReadCodePoints(S, Buffer, Start, Count)
                        : CodePageReadCodePoints(S, FCodePage, Buffer, Start, Count);
}
bool TKelAnsiStream::WriteCodePoint(TStream& S, Cardinal Ch) {
  return FCodePage == 0 ? AnsiWriteCodePoint(S, Ch) : CodePageWriteCodePoint(S, FCodePage, Ch);
}
Integer TKelAnsiStream::WriteCodePoints(TStream& S, const TUCS4Array& Buffer, Integer Start, Integer Count) {
  return FCodePage == 0 ? AnsiWriteCodePoints(S, Buffer, Start, Count)
                        : CodePageWriteCodePoints(S, FCodePage, Buffer, Start, Count);
}

TKelUTF8Stream::TKelUTF8Stream(TStream* AStream, bool AOwnsStream) : TKelStringStream(AStream, AOwnsStream) {
  // The UTF-8 byte-order mark.
  FBOM = {0xEF, 0xBB, 0xBF};
}
TKelUTF8Stream::~TKelUTF8Stream() { FlushOnDestroy(); }

bool TKelUTF8Stream::ReadCodePoint(TStream& S, Cardinal& Ch) { return Utf8ReadCodePoint(S, Ch); }
Integer TKelUTF8Stream::ReadCodePoints(TStream& S, TUCS4Array& Buffer, Integer Start, Integer Count) {
  return Utf8ReadCodePoints(S, Buffer, Start, Count);
}
bool TKelUTF8Stream::WriteCodePoint(TStream& S, Cardinal Ch) { return Utf8WriteCodePoint(S, Ch); }
Integer TKelUTF8Stream::WriteCodePoints(TStream& S, const TUCS4Array& Buffer, Integer Start, Integer Count) {
  return Utf8WriteCodePoints(S, Buffer, Start, Count);
}

TKelUTF16Stream::TKelUTF16Stream(TStream* AStream, bool AOwnsStream) : TKelStringStream(AStream, AOwnsStream) {
  // The UTF-16 little-endian byte-order mark.
  FBOM = {0xFF, 0xFE};
}
TKelUTF16Stream::~TKelUTF16Stream() { FlushOnDestroy(); }

bool TKelUTF16Stream::ReadCodePoint(TStream& S, Cardinal& Ch) { return Utf16ReadCodePoint(S, Ch); }
Integer TKelUTF16Stream::ReadCodePoints(TStream& S, TUCS4Array& Buffer, Integer Start, Integer Count) {
  return Utf16ReadCodePoints(S, Buffer, Start, Count);
}
bool TKelUTF16Stream::WriteCodePoint(TStream& S, Cardinal Ch) { return Utf16WriteCodePoint(S, Ch); }
Integer TKelUTF16Stream::WriteCodePoints(TStream& S, const TUCS4Array& Buffer, Integer Start, Integer Count) {
  return Utf16WriteCodePoints(S, Buffer, Start, Count);
}

// Reads up to three bytes and checks for the UTF-8 mark, then the UTF-16 little-endian mark;
// otherwise it uses ANSI with code page 0. A relative seek then leaves the stream just after the
// detected mark. Example: with a UTF-16 mark and three bytes read, it seeks back 2 − 3 = −1; with
// no mark, it seeks back −3 to the start.
TKelAutoStream::TKelAutoStream(TStream* AStream, bool AOwnsStream) : TKelStringStream(AStream, AOwnsStream) {
  Byte Head[3] = {};
  // A negative result from Read counts as zero bytes.
  const Integer N = std::max<Integer>(FStream->Read(Head, 3), 0);
  FEncoding = seAuto;
  if (N > 2 && Head[0] == 0xEF && Head[1] == 0xBB && Head[2] == 0xBF) {
    FEncoding = seUTF8;
    FCodePage = CP_KEL_UTF8;
    FBOM = {0xEF, 0xBB, 0xBF};
  } else if (N > 1 && Head[0] == 0xFF && Head[1] == 0xFE) {
    FEncoding = seUTF16;
    FCodePage = CP_KEL_UTF16LE;
    FBOM = {0xFF, 0xFE};
  } else {
    FEncoding = seAnsi;
    FCodePage = 0;
    FBOM.clear();
  }
  FStream->Seek(static_cast<Int64>(FBOM.size()) - N, soCurrent);
  ResetBuffers();
}
TKelAutoStream::~TKelAutoStream() { FlushOnDestroy(); }

// The constructor has already passed the mark, so this only re-anchors the buffers and reports no
// bytes skipped.
Integer TKelAutoStream::SkipBOM() {
  ResetBuffers();
  return 0;
}

// Code pages 0, UTF-16LE and UTF-8 map to their own encodings, and any other value to seAuto.
// Decoding is chosen by FCodePage, not by FEncoding.
void TKelAutoStream::SetCodePage(Word Value) {
  switch (Value) {
    case 0:
      FEncoding = seAnsi;
      break;
    case CP_KEL_UTF16LE:
      FEncoding = seUTF16;
      break;
    case CP_KEL_UTF8:
      FEncoding = seUTF8;
      break;
    default:
      FEncoding = seAuto;
      break;
  }
  FCodePage = Value;
}

// Each of the four dispatchers picks the same converter family from FCodePage, with any other code
// page going to the code-page converter.
bool TKelAutoStream::ReadCodePoint(TStream& S, Cardinal& Ch) {
  switch (FCodePage) {
    case 0:
      return AnsiReadCodePoint(S, Ch);
    case CP_KEL_UTF16LE:
      return Utf16ReadCodePoint(S, Ch);
    case CP_KEL_UTF8:
      return Utf8ReadCodePoint(S, Ch);
    default:
      return CodePageReadCodePoint(S, FCodePage, Ch);
  }
}
Integer TKelAutoStream::ReadCodePoints(TStream& S, TUCS4Array& Buffer, Integer Start, Integer Count) {
  switch (FCodePage) {
    case 0:
      return AnsiReadCodePoints(S, Buffer, Start, Count);
    case CP_KEL_UTF16LE:
      return Utf16ReadCodePoints(S, Buffer, Start, Count);
    case CP_KEL_UTF8:
      return Utf8ReadCodePoints(S, Buffer, Start, Count);
    default:
      return CodePageReadCodePoints(S, FCodePage, Buffer, Start, Count);
  }
}
bool TKelAutoStream::WriteCodePoint(TStream& S, Cardinal Ch) {
  switch (FCodePage) {
    case 0:
      return AnsiWriteCodePoint(S, Ch);
    case CP_KEL_UTF16LE:
      return Utf16WriteCodePoint(S, Ch);
    case CP_KEL_UTF8:
      return Utf8WriteCodePoint(S, Ch);
    default:
      return CodePageWriteCodePoint(S, FCodePage, Ch);
  }
}
Integer TKelAutoStream::WriteCodePoints(TStream& S, const TUCS4Array& Buffer, Integer Start, Integer Count) {
  switch (FCodePage) {
    case 0:
      return AnsiWriteCodePoints(S, Buffer, Start, Count);
    case CP_KEL_UTF16LE:
      return Utf16WriteCodePoints(S, Buffer, Start, Count);
    case CP_KEL_UTF8:
      return Utf8WriteCodePoints(S, Buffer, Start, Count);
    default:
      return CodePageWriteCodePoints(S, FCodePage, Buffer, Start, Count);
  }
}
