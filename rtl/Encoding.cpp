/*
 * Converts between bytes and UTF-16 text through the TEncoding interface, with UTF-8, UTF-16 in
 * both byte orders, and code-page encodings that hand their work to rtl_encoding_detail. The
 * shared instances are function-local statics that live for the program, while GetEncoding returns
 * a new object per call. GetString checks its range and passes the bytes to each subclass's
 * Decode. GetBufferEncoding picks an encoding from a leading signature. THeldEncoding keeps a
 * standard instance by pointer but owns a clone of any other one.
 */
#include "rtl/Encoding.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace {

// An empty signature never matches, so an encoding with no preamble is never detected by it.
bool StartsWith(const TBytes& Buffer, const TBytes& Signature) {
  if (Signature.empty() || Buffer.size() < Signature.size()) return false;
  for (std::size_t I = 0; I < Signature.size(); ++I)
    if (Buffer[I] != Signature[I]) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- standard instances

TEncoding* TEncoding::ANSI() {
  // Code page 0 makes TMBCSEncoding use the system ANSI code page.
  static TMBCSEncoding Instance(0);
  return &Instance;
}

TEncoding* TEncoding::ASCII() {
  static TMBCSEncoding Instance(20127);
  return &Instance;
}

TEncoding* TEncoding::BigEndianUnicode() {
  static TBigEndianUnicodeEncoding Instance;
  return &Instance;
}

TEncoding* TEncoding::Default() { return ANSI(); }

TEncoding* TEncoding::Unicode() {
  static TUnicodeEncoding Instance;
  return &Instance;
}

TEncoding* TEncoding::UTF8() {
  static TUTF8Encoding Instance(true);
  return &Instance;
}

// Returns a new object the caller owns, never one of the shared instances. Code pages other than
// the three handled here go to TMBCSEncoding, whose constructor throws EArgumentException for an
// unsupported one.
std::unique_ptr<TEncoding> TEncoding::GetEncoding(Cardinal CodePage) {
  switch (CodePage) {
    case 65001:
      return std::make_unique<TUTF8Encoding>(true);
    case 1200:
      return std::make_unique<TUnicodeEncoding>();
    case 1201:
      return std::make_unique<TBigEndianUnicodeEncoding>();
    default:
      return std::make_unique<TMBCSEncoding>(CodePage);
  }
}

// Standard instances and nullptr are kept by pointer only, since they live for the program. Any
// other encoding is cloned, so the holder owns its copy and does not depend on the caller's
// object.
void THeldEncoding::Set(TEncoding* Value) {
  // Setting the pointer already held does nothing, so it neither clones nor frees the object in
  // use.
  if (Value == FEncoding) return;
  if (Value == nullptr || TEncoding::IsStandardEncoding(Value)) {
    FOwned.reset();
    FEncoding = Value;
    return;
  }
  std::unique_ptr<TEncoding> Copy = Value->Clone();
  FOwned = std::move(Copy);
  FEncoding = FOwned.get();
}

bool TEncoding::IsStandardEncoding(const TEncoding* AEncoding) {
  return AEncoding != nullptr && (AEncoding == ANSI() || AEncoding == ASCII() || AEncoding == BigEndianUnicode() ||
                                  AEncoding == Unicode() || AEncoding == UTF8());
}

// With AEncoding null, tries the UTF-8, UTF-16 and big-endian UTF-16 preambles in that order, sets
// AEncoding to the first that leads the buffer and returns its length, the count of bytes to skip.
// With no match it picks ADefaultEncoding, or Default() when that is null, and returns 0. With
// AEncoding given, it only reports that encoding's preamble length if the buffer starts with it.
Integer TEncoding::GetBufferEncoding(const TBytes& Buffer, TEncoding*& AEncoding, TEncoding* ADefaultEncoding) {
  if (AEncoding == nullptr) {
    for (TEncoding* Candidate : {UTF8(), Unicode(), BigEndianUnicode()}) {
      TBytes Preamble = Candidate->GetPreamble();
      if (StartsWith(Buffer, Preamble)) {
        AEncoding = Candidate;
        return static_cast<Integer>(Preamble.size());
      }
    }
    AEncoding = ADefaultEncoding != nullptr ? ADefaultEncoding : Default();
    return 0;
  }
  TBytes Preamble = AEncoding->GetPreamble();
  return StartsWith(Buffer, Preamble) ? static_cast<Integer>(Preamble.size()) : 0;
}

// Goes through UTF-16 text: all bytes are decoded with Source, then encoded with Destination.
TBytes TEncoding::Convert(const TEncoding* Source, const TEncoding* Destination, const TBytes& Bytes) {
  return Destination->GetBytes(Source->GetString(Bytes));
}

String TEncoding::GetString(const TBytes& Bytes, Integer ByteIndex, Integer ByteCount) const {
  // The sum is formed in size_t only after both values are known to be non-negative. For example,
  // 10 bytes with index 8 and count 3 reach 11 and throw.
  if (ByteIndex < 0 || ByteCount < 0 || static_cast<std::size_t>(ByteIndex) + ByteCount > Bytes.size())
    throw EArgumentOutOfRangeException(u"Argument out of range");
  return Decode(Bytes.data() + ByteIndex, static_cast<std::size_t>(ByteCount));
}

// ---------------------------------------------------------------- UTF-8

TBytes TUTF8Encoding::GetPreamble() const {
  // The UTF-8 signature is produced only when the instance was built to emit it.
  if (!FEmitPreamble) return {};
  return {0xEF, 0xBB, 0xBF};
}

String TUTF8Encoding::Decode(const Byte* Bytes, std::size_t Count) const {
  return UTF8ToUTF16(std::string_view(reinterpret_cast<const char*>(Bytes), Count));
}

TBytes TUTF8Encoding::Encode(std::u16string_view Chars) const {
  AnsiString Utf8 = UTF16ToUTF8(Chars);
  return TBytes(Utf8.begin(), Utf8.end());
}

// ---------------------------------------------------------------- UTF-16: a trailing odd byte is dropped.

String TUnicodeEncoding::Decode(const Byte* Bytes, std::size_t Count) const {
  String Result;
  Result.reserve(Count / 2);
  // Little-endian pairs: bytes 0x41 0x00 give U+0041. The I + 1 < Count test stops before an
  // unpaired last byte.
  for (std::size_t I = 0; I + 1 < Count; I += 2) Result.push_back(static_cast<Char>(Bytes[I] | (Bytes[I + 1] << 8)));
  return Result;
}

TBytes TUnicodeEncoding::Encode(std::u16string_view Chars) const {
  TBytes Result;
  Result.reserve(Chars.size() * 2);
  for (Char C : Chars) {
    // Low byte first, matching Decode.
    Result.push_back(static_cast<Byte>(C & 0xFF));
    Result.push_back(static_cast<Byte>(C >> 8));
  }
  return Result;
}

String TBigEndianUnicodeEncoding::Decode(const Byte* Bytes, std::size_t Count) const {
  String Result;
  Result.reserve(Count / 2);
  // High byte first, the reverse of the little-endian class.
  for (std::size_t I = 0; I + 1 < Count; I += 2) Result.push_back(static_cast<Char>((Bytes[I] << 8) | Bytes[I + 1]));
  return Result;
}

TBytes TBigEndianUnicodeEncoding::Encode(std::u16string_view Chars) const {
  TBytes Result;
  Result.reserve(Chars.size() * 2);
  for (Char C : Chars) {
    Result.push_back(static_cast<Byte>(C >> 8));
    Result.push_back(static_cast<Byte>(C & 0xFF));
  }
  return Result;
}

// ---------------------------------------------------------------- code pages

TMBCSEncoding::TMBCSEncoding(Cardinal ACodePage)
    : FCodePage(ACodePage == 0 ? rtl_encoding_detail::SystemAnsiCodePage() : ACodePage) {
  // The check runs on the resolved code page, while the message shows the value as passed, so 0
  // appears as 0.
  if (!rtl_encoding_detail::IsCodePageSupported(FCodePage))
    throw EArgumentException(u"Invalid code page " + IntToStr(ACodePage));
}

String TMBCSEncoding::EncodingName() const { return u"Code page " + IntToStr(FCodePage); }

bool TMBCSEncoding::IsSingleByte() const { return rtl_encoding_detail::IsSingleByteCodePage(FCodePage); }

String TMBCSEncoding::Decode(const Byte* Bytes, std::size_t Count) const {
  return rtl_encoding_detail::MBCSDecode(FCodePage, Bytes, Count);
}

TBytes TMBCSEncoding::Encode(std::u16string_view Chars) const {
  return rtl_encoding_detail::MBCSEncode(FCodePage, Chars);
}
