/*
 * Gives every stream the same byte interface: TStream declares Read, Write and Seek, and builds
 * the all-or-throw ReadBuffer and WriteBuffer, CopyFrom and Size on top of them. THandleStream
 * forwards those calls to the platform functions in rtl_streams_detail, and TFileStream opens or
 * creates the handle it uses. The memory streams read from a block set with SetPointer;
 * TMemoryStream keeps that block in FData and resets the pointer after each resize. TStringStream
 * adds a TEncoding that turns strings into those bytes and back.
 */
#include "rtl/Streams.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

[[noreturn]] void ReadError() { throw EReadError(u"Stream read error"); }
[[noreturn]] void WriteError() { throw EWriteError(u"Stream write error"); }

// Both values are checked for being non-negative before the unsigned sum, so the sum cannot wrap.
// For example, with Length 10 and Offset 8, Count 3 gives 11 and throws, while Count 2 passes.
void CheckRange(std::size_t Length, Int64 Offset, Int64 Count) {
  if (Offset < 0 || Count < 0 || static_cast<UInt64>(Offset) + static_cast<UInt64>(Count) > Length)
    throw EArgumentOutOfRangeException(u"Argument out of range");
}

// The largest piece that one Read or Write call can take, since those calls count in Integer.
constexpr Int64 kMaxChunk = std::numeric_limits<Integer>::max();

}  // namespace

// ---------------------------------------------------------------- TStream

Integer TStream::Read(void*, Integer) { return 0; }

// The base Read and Write move no bytes, so ReadBuffer or WriteBuffer on a plain TStream throws at
// the first chunk.
Integer TStream::Write(const void*, Integer) { return 0; }

// Size is built on Seek, so a stream without seeking cannot report its size either.
Int64 TStream::Seek(Int64, TSeekOrigin) { throw EStreamError(u"Stream does not support seeking"); }

// A zero Count returns before Read, so an empty buffer with offset 0 is accepted.
Integer TStream::Read(TBytes& Buffer, Integer Offset, Integer Count) {
  CheckRange(Buffer.size(), Offset, Count);
  if (Count == 0) return 0;
  return Read(Buffer.data() + Offset, Count);
}

Integer TStream::Write(const TBytes& Buffer, Integer Offset, Integer Count) {
  CheckRange(Buffer.size(), Offset, Count);
  if (Count == 0) return 0;
  return Write(Buffer.data() + Offset, Count);
}

// Read may return fewer bytes than asked, so the loop repeats until Count is used up; any call
// that yields 0 or less throws EReadError instead of returning a partial result.
void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  if (Count < 0) ReadError();
  auto* P = static_cast<Byte*>(Buffer);
  while (Count > 0) {
    Integer Chunk = static_cast<Integer>(std::min(Count, kMaxChunk));
    Integer Got = Read(P, Chunk);
    if (Got <= 0) ReadError();
    P += Got;
    Count -= Got;
  }
}

void TStream::ReadBuffer(TBytes& Buffer, Int64 Offset, Int64 Count) {
  CheckRange(Buffer.size(), Offset, Count);
  if (Count > 0) ReadBuffer(Buffer.data() + Offset, Count);
}

// Mirrors ReadBuffer: a short write continues from where it stopped, and a write of 0 bytes or
// fewer throws EWriteError.
void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count < 0) WriteError();
  auto* P = static_cast<const Byte*>(Buffer);
  while (Count > 0) {
    Integer Chunk = static_cast<Integer>(std::min(Count, kMaxChunk));
    Integer Put = Write(P, Chunk);
    if (Put <= 0) WriteError();
    P += Put;
    Count -= Put;
  }
}

void TStream::WriteBuffer(const TBytes& Buffer, Int64 Offset, Int64 Count) {
  CheckRange(Buffer.size(), Offset, Count);
  if (Count > 0) WriteBuffer(Buffer.data() + Offset, Count);
}

// A Count of zero or less means the whole source, read from its start. The result is the number of
// bytes copied, and a source that ends early throws through ReadBuffer.
Int64 TStream::CopyFrom(TStream* Source, Int64 Count, Integer BufferSize) {
  if (Count <= 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  if (BufferSize <= 0) BufferSize = 0xF000;
  // The buffer is never larger than the bytes to copy and never empty: Count 100 with the default
  // BufferSize gives a 100-byte buffer and one pass.
  std::vector<Byte> Buffer(static_cast<std::size_t>(std::min<Int64>(BufferSize, std::max<Int64>(Count, 1))));
  Int64 Result = Count;
  while (Count > 0) {
    Integer N = static_cast<Integer>(std::min<Int64>(Count, static_cast<Int64>(Buffer.size())));
    Source->ReadBuffer(Buffer.data(), N);
    WriteBuffer(Buffer.data(), N);
    Count -= N;
  }
  return Result;
}

// Seeks to the end to learn the length, then restores the caller's position.
Int64 TStream::Size() {
  Int64 Pos = Seek(0, soCurrent);
  Int64 Result = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Result;
}

void TStream::SetSize(Int64) {}

// ---------------------------------------------------------------- THandleStream, TFileStream

Integer THandleStream::Read(void* Buffer, Integer Count) {
  // Failures from the platform read come back as 0, which ReadBuffer reports as a read error.
  if (Count <= 0) return 0;
  Integer Result = rtl_streams_detail::FileRead(FHandle, Buffer, Count);
  return Result < 0 ? 0 : Result;
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  Integer Result = rtl_streams_detail::FileWrite(FHandle, Buffer, Count);
  return Result < 0 ? 0 : Result;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  return rtl_streams_detail::FileSeek(FHandle, Offset, Origin);
}

// Moves to NewSize and cuts or extends the file there, so the position is left at NewSize.
void THandleStream::SetSize(Int64 NewSize) {
  String ErrorText;
  if (Seek(NewSize, soBeginning) != NewSize || !rtl_streams_detail::FileTruncateHere(FHandle, ErrorText))
    throw EStreamError(u"Stream size error: " + ErrorText);
}

// When all the fmCreate bits are set, only the low byte of Mode goes to FileCreate. Otherwise the
// full Mode goes to FileOpen. Either failure throws with the expanded path in the message.
TFileStream::TFileStream(const String& AFileName, Word Mode, Cardinal Rights)
    : THandleStream(INVALID_FILE_HANDLE), FFileName(AFileName) {
  String ErrorText;
  if ((Mode & fmCreate) == fmCreate) {
    FHandle = rtl_streams_detail::FileCreate(AFileName, Mode & 0xFF, Rights, ErrorText);
    if (FHandle == INVALID_FILE_HANDLE)
      throw EFCreateError(u"Cannot create file \"" + rtl_streams_detail::ExpandFileName(AFileName) + u"\". " +
                          ErrorText);
  } else {
    FHandle = rtl_streams_detail::FileOpen(AFileName, Mode, ErrorText);
    if (FHandle == INVALID_FILE_HANDLE)
      throw EFOpenError(u"Cannot open file \"" + rtl_streams_detail::ExpandFileName(AFileName) + u"\". " + ErrorText);
  }
}

// A handle is closed only when it is valid.
TFileStream::~TFileStream() {
  if (FHandle != INVALID_FILE_HANDLE) rtl_streams_detail::FileClose(FHandle);
}

// ---------------------------------------------------------------- memory streams

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  // Seek does not clamp, so the position may be negative or past FSize; both cases read nothing
  // instead of copying outside the block.
  if (FPosition < 0 || Count <= 0) return 0;
  Int64 Available = FSize - FPosition;
  if (Available <= 0) return 0;
  Integer N = static_cast<Integer>(std::min<Int64>(Available, Count));
  std::memcpy(Buffer, static_cast<const Byte*>(FMemory) + FPosition, static_cast<std::size_t>(N));
  FPosition += N;
  return N;
}

// Returns the new absolute position without checking it against 0 or FSize.
Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning:
      FPosition = Offset;
      break;
    case soCurrent:
      FPosition += Offset;
      break;
    case soEnd:
      FPosition = FSize + Offset;
      break;
  }
  return FPosition;
}

// Writes the whole block whatever the current position is.
void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (FSize != 0) Stream->WriteBuffer(FMemory, FSize);
}

// fmCreate replaces any existing file.
void TCustomMemoryStream::SaveToFile(const String& FileName) {
  TFileStream Stream(FileName, fmCreate);
  SaveToStream(&Stream);
}

// A negative size becomes 0. Resizing may move FData, so the pointer is set again, with nullptr
// for an empty vector.
void TMemoryStream::Resize(Int64 NewSize) {
  if (NewSize < 0) NewSize = 0;
  if (static_cast<UInt64>(NewSize) > FData.max_size())
    throw EStreamError(u"Out of memory while expanding memory stream");
  FData.resize(static_cast<std::size_t>(NewSize));
  SetPointer(FData.empty() ? nullptr : FData.data(), NewSize);
}

// A write past the end grows the data first. For example, size 4, position 2 and Count 5 give End
// 7, a resize to 7, bytes stored at 2..6, and position 7.
Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  Int64 End = FPosition + Count;
  if (End > Size()) Resize(End);
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = End;
  return Count;
}

// The position is kept unless it lies beyond the new size, in which case it moves to the new end.
void TMemoryStream::SetSize(Int64 NewSize) {
  Int64 OldPosition = FPosition;
  Resize(NewSize);
  if (OldPosition > NewSize) Seek(0, soEnd);
}

// Swapping with an empty vector releases the storage, which clear alone would keep.
void TMemoryStream::Clear() {
  TBytes().swap(FData);
  SetPointer(nullptr, 0);
  FPosition = 0;
}

// Sizes FData to the whole source and then fills it from position 0; a source that delivers fewer
// bytes makes ReadBuffer throw.
void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 Count = Stream->Size();
  SetSize(Count);
  if (Count != 0) Stream->ReadBuffer(FData.data(), Count);
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

// Only grows the capacity. reserve may move the storage, so the pointer is set again with the
// unchanged size.
void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  if (NewCapacity > Capacity()) {
    FData.reserve(static_cast<std::size_t>(NewCapacity));
    SetPointer(FData.empty() ? nullptr : FData.data(), Size());
  }
}

TBytesStream::TBytesStream(const TBytes& ABytes) {
  FData = ABytes;
  SetPointer(FData.empty() ? nullptr : FData.data(), static_cast<Int64>(FData.size()));
}

// ---------------------------------------------------------------- TStringStream

TStringStream::TStringStream() : FEncoding(TEncoding::Default()) {}

TStringStream::TStringStream(const String& AString) : TStringStream(AString, TEncoding::Default()) {}

// A null encoding falls back to TEncoding::Default, both for encoding the initial bytes and for
// FEncoding.
TStringStream::TStringStream(const String& AString, TEncoding* AEncoding)
    : TBytesStream((AEncoding != nullptr ? AEncoding : TEncoding::Default())->GetBytes(AString)),
      FEncoding(AEncoding != nullptr ? AEncoding : TEncoding::Default()) {}

// The delegating constructor encodes with the raw pointer; taking ownership afterwards keeps
// FEncoding valid for the stream's lifetime.
TStringStream::TStringStream(const String& AString, std::unique_ptr<TEncoding> AEncoding)
    : TStringStream(AString, AEncoding.get()) {
  FOwnedEncoding = std::move(AEncoding);
}

TStringStream::TStringStream(const TBytes& ABytes) : TBytesStream(ABytes), FEncoding(TEncoding::Default()) {}

// The raw bytes are copied as they are, with no encoding applied.
TStringStream::TStringStream(const RawByteString& AString)
    : TBytesStream(TBytes(AString.begin(), AString.end())), FEncoding(TEncoding::Default()) {}

TStringStream::~TStringStream() = default;

// Decodes all of FData, whatever the current position.
String TStringStream::DataString() const { return FEncoding->GetString(FData); }

// Count is in bytes and is clamped to what remains: size 10, position 6 and Count 8 decode 4 bytes
// and leave the position at 10.
String TStringStream::ReadString(Integer Count) {
  Int64 Available = static_cast<Int64>(FData.size()) - FPosition;
  if (FPosition < 0 || Available <= 0 || Count <= 0) return String();
  Integer Len = static_cast<Integer>(std::min<Int64>(Available, Count));
  String Result = FEncoding->GetString(FData.data() + FPosition, static_cast<std::size_t>(Len));
  FPosition += Len;
  return Result;
}

// Only the bytes from GetBytes are written, at the current position.
void TStringStream::WriteString(const String& AString) {
  TBytes Bytes = FEncoding->GetBytes(AString);
  if (!Bytes.empty()) WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
}
