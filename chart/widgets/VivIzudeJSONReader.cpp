/*
 * Pulls JSON tokens one at a time from a stream whose remaining bytes are all loaded at
 * construction. DoPeek looks at the scope on top of a byte stack (document, array, object or
 * pending name) to decide which token may come next. It consumes that token's punctuation and
 * caches its kind in FPeeked. The Read methods check the cached kind, push or pop scopes for
 * brackets, consume any text still unread and reset FPeeked to jstNone. Numbers are scanned during
 * the peek into an Int64 or kept as text in FPeekedNumber, while quoted text is read only when a
 * Read method asks for it.
 */
#include "chart/widgets/VivIzudeJSONReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "rtl/Unicode.h"

using namespace VivIzudeJSONScope;

namespace {

// Widens an ASCII literal byte by byte into a String.
String Ascii(const char* Text) { return String(Text, Text + std::char_traits<char>::length(Text)); }

bool IsWhitespace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

// Characters that may end a bare keyword or number; the character itself is left in place for the
// next token.
bool IsStop(char C) {
  switch (C) {
    case '/':
    case '\\':
    case ';':
    case '#':
    case '{':
    case '}':
    case '[':
    case ']':
    case ':':
    case ',':
    case '\'':
    case ' ':
    case '\r':
    case '\n':
    case '\f':
    case '\t':
      return true;
    default:
      return false;
  }
}

// Numbers are converted as plain ASCII, never through the locale.
bool Narrow(const String& Text, std::string& Out) {
  // Fails on an empty text, a NUL or any unit above 0x7F, so only plain ASCII reaches from_chars.
  Out.clear();
  for (char16_t C : Text) {
    if (C == 0 || C > 0x7F) return false;
    Out += static_cast<char>(C);
  }
  return !Out.empty();
}

// The decimal exponent of the first significant digit of a number's text,
// to tell an underflow (a zero) from an overflow.
long long LeadingExponent(const std::string& S) {
  std::size_t I = 0;
  if (I < S.size() && (S[I] == '-' || S[I] == '+')) ++I;
  long long IntDigits = 0, Lead = 0;
  bool Seen = false, Point = false;
  for (; I < S.size() && S[I] != 'e' && S[I] != 'E'; ++I) {
    if (S[I] == '.') {
      Point = true;
      continue;
    }
    if (!Point) {
      if (Seen || S[I] != '0') {
        Seen = true;
        ++IntDigits;
      }
    } else if (!Seen) {
      // Each zero right after the point and before the first significant digit lowers the exponent
      // by one.
      if (S[I] == '0')
        --Lead;
      else
        Seen = true;
    }
  }
  long long Exp = 0;
  if (I < S.size()) {
    std::size_t J = I + 1;
    bool Neg = J < S.size() && S[J] == '-';
    if (J < S.size() && (S[J] == '-' || S[J] == '+')) ++J;
    // The text has already been consumed whole by from_chars, so every character here is a digit;
    // growth stops past 1e9 so a very long exponent cannot overflow.
    for (; J < S.size() && Exp < 1000000000LL; ++J) Exp = Exp * 10 + (S[J] - '0');
    if (Neg) Exp = -Exp;
  }
  // For "123.4e5" IntDigits is 3, giving 2 + 5 = 7; for "0.001e-400" no integer digit counts, Lead
  // is -2, and the result is -3 - 400 = -403.
  return (IntDigits > 0 ? IntDigits - 1 : Lead - 1) + Exp;
}

bool TryDouble(const String& Text, double& Value) {
  std::string S;
  if (!Narrow(Text, S)) return false;
  const char* End = S.data() + S.size();
  auto [P, Ec] = std::from_chars(S.data(), End, Value, std::chars_format::general);
  if (P != End) return false;
  // An out-of-range result is an overflow when the first significant digit sits at exponent 0 or
  // above; otherwise it is an underflow, read as a zero that keeps the sign.
  if (Ec == std::errc::result_out_of_range) {
    if (LeadingExponent(S) >= 0) return false;  // beyond the largest double
    Value = S[0] == '-' ? -0.0 : 0.0;
    return true;
  }
  return Ec == std::errc();
}

template <class T>
bool TryInteger(const String& Text, T& Value) {
  std::string S;
  if (!Narrow(Text, S)) return false;
  const char* End = S.data() + S.size();
  // Succeeds only when the whole text is a base-10 integer that fits T; a '+' sign, a fraction or
  // an exponent makes it fail, and the callers then try the double path.
  auto [P, Ec] = std::from_chars(S.data(), End, Value, 10);
  return Ec == std::errc() && P == End;
}

[[noreturn]] void NotAFloat(const String& Text) {
  throw EConvertError(u"'" + Text + u"' is not a valid floating point value");
}

// The reader's bytes as a source for the UTF-8 decoder: a sequence cut by
// the end of the input raises the reader's end-of-input error.
struct TJsonUtf8Bytes {
  TVivIzudeJSONStreamReader& Reader;
  // NextChar throws at the end of input and Backup steps back, so peeking never moves the
  // position.
  int Peek() {
    const char C = Reader.NextChar();
    Reader.Backup();
    return static_cast<unsigned char>(C);
  }
  // Consumes one byte once the decoder has accepted it.
  void Skip() { Reader.MoveNext(1); }
};

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- TVivIzudeJSONStreamReader

TVivIzudeJSONStreamReader::TVivIzudeJSONStreamReader(TStream* AStream) : FStream(AStream) {
  // Only the bytes from the stream's current position onward are read, all at once, so every later
  // scan works on FData in memory.
  Int64 Left = FStream->Size() - FStream->Position();
  if (Left > MaxInputSize) throw EInputTooLarge(u"JSON input too large.");
  if (Left > 0) {
    FData.resize(static_cast<std::size_t>(Left));
    FStream->ReadBuffer(FData.data(), Left);
  }
}

char TVivIzudeJSONStreamReader::ReadChar() {
  // Returns '\0' at the end instead of throwing, unlike NextChar.
  if (FPos >= FData.size()) return '\0';
  return FData[FPos++];
}

char TVivIzudeJSONStreamReader::NextChar() {
  if (FPos >= FData.size()) throw EEndOfInputReached(u"End of JSON input reached.");
  return FData[FPos++];
}

// ---------------------------------------------------------------- TVivIzudeJSONReader

TVivIzudeJSONReader::EInvalidStateException::EInvalidStateException(TVivIzudeJSONState Expected)
    : Exception(u"Invalid Json parser state. Expected state: " + Ascii(std::to_string(Expected).c_str())) {}

TVivIzudeJSONReader::TVivIzudeJSONReader(TStream* AStream) : FReader(new TVivIzudeJSONStreamReader(AStream)) {
  // Slot 0 holds the document scope; ValueDispatch treats a stack size of 1 as the top level.
  FStack[0] = DocumentEmpty;
  FPeekedNumber[0] = 0;
}

TVivIzudeJSONReader::~TVivIzudeJSONReader() { delete FReader; }

void TVivIzudeJSONReader::Push(Byte Scope) {
  // Nesting is bounded by MaxDepth, so input nested too deeply fails with ETooManyDepthLevels.
  if (FStackSize >= MaxDepth) throw ETooManyDepthLevels(u"Maximum level of nested structured reached.");
  FStack[FStackSize++] = Scope;
}

// Skips only space, tab, LF and CR, and returns the next character without consuming it.
char TVivIzudeJSONReader::NextNonWhitespace() {
  while (!FReader->Eof() && IsWhitespace(FReader->PeekChar())) FReader->MoveNext(1);
  return FReader->PeekChar();
}

// Scans from the current position to the end without moving it, so whitespace after the root is
// accepted.
bool TVivIzudeJSONReader::RestIsWhitespace() const {
  const std::string& D = FReader->Data();
  for (std::size_t I = FReader->Position(); I < D.size(); ++I)
    if (!IsWhitespace(D[I])) return false;
  return true;
}

using TState = TVivIzudeJSONReader::TVivIzudeJSONState;

// Each case moves the top scope to its next state before dispatching; for example, ArrayEmpty
// becomes ArrayFilled, so the following peek expects ',' or ']'.
TState TVivIzudeJSONReader::DoPeek() {
  Byte& Scope = Top();
  TState Result = jstNone;
  switch (Scope) {
    case DocumentEmpty:
      Scope = DocumentDone;
      Result = ValueDispatch(DocumentEmpty);
      break;
    case ArrayEmpty:
      Scope = ArrayFilled;
      Result = ValueDispatch(ArrayEmpty);
      break;
    case ArrayFilled: {
      char C = NextNonWhitespace();
      if (C == ',') {
        FReader->MoveNext(1);
        Result = ValueDispatch(ArrayFilled);
      } else if (C == ']') {
        FReader->MoveNext(1);
        Result = jstEndArray;
      } else {
        throw EUnterminatedArray(u"Unterminated array");
      }
      break;
    }
    case ObjectEmpty:
    case ObjectFilled: {
      const Byte Was = Scope;
      Scope = NamePending;
      if (Was == ObjectFilled) {
        char C = NextNonWhitespace();
        if (C == ',') {
          FReader->MoveNext(1);
        } else if (C == '}') {
          FReader->MoveNext(1);
          Result = jstEndObject;
          break;
        } else {
          throw EUnterminatedObject(u"Unterminated object");
        }
      }
      char C = NextNonWhitespace();
      // Only the opening quote is consumed; ReadName reads the rest.
      if (C == '"') {
        FReader->MoveNext(1);
        Result = jstDoubleQuotedName;
      } else if (C == '}' && Was == ObjectEmpty) {
        FReader->MoveNext(1);
        Result = jstEndObject;
      } else {
        throw ENameExpected(u"Name expected");
      }
      break;
    }
    case NamePending:
      // Set before the value is read, so the next peek expects ',' or '}'.
      Scope = ObjectFilled;
      if (NextNonWhitespace() != ':') throw EColonExpected(u"Colon expected");
      FReader->MoveNext(1);
      Result = ValueDispatch(NamePending);
      break;
    case DocumentDone:
      // Once the root value is done, only whitespace may follow.
      if (!RestIsWhitespace()) throw EMultipleRootNotAllowed(u"Multiple root values not allowed");
      Result = jstEOF;
      break;
    default:
      break;
  }
  FPeeked = Result;
  return Result;
}

TState TVivIzudeJSONReader::ValueDispatch(Byte ScopeBefore) {
  char C = NextNonWhitespace();
  switch (C) {
    case '{':
      FReader->MoveNext(1);
      return jstBeginObject;
    case '[':
      FReader->MoveNext(1);
      return jstBeginArray;
    // ']' is accepted in a value position only right after '[', which yields an empty array, so
    // "[1,]" fails here.
    case ']':
      if (ScopeBefore != ArrayEmpty) throw EExpectedValue(u"Value expected but invalid character found");
      FReader->MoveNext(1);
      return jstEndArray;
    default:
      break;
  }
  // With only the document scope on the stack, the root value must be an object or array.
  if (FStackSize == 1) throw EObjectOrArrayExpected(u"Object or array expected as top-level value");
  if (C == '"') {
    // The opening quote is consumed; the body stays for ReadString, ReadDouble or the integer
    // reads.
    FReader->MoveNext(1);
    return jstDoubleQuoted;
  }
  TState Result = PeekKeyword();
  if (Result == jstNone) Result = PeekNumber();
  if (Result == jstNone) throw EExpectedValue(u"Value expected but invalid character found");
  return Result;
}

TState TVivIzudeJSONReader::PeekKeyword() {
  const char* Word;
  TState Result;
  switch (FReader->PeekChar()) {
    case 't':
    case 'T':
      Word = "true";
      Result = jstTrue;
      break;
    case 'f':
    case 'F':
      Word = "false";
      Result = jstFalse;
      break;
    case 'n':
    case 'N':
      Word = "null";
      Result = jstNull;
      break;
    default:
      return jstNone;
  }
  FReader->MoveNext(1);
  for (const char* P = Word + 1; *P; ++P) {
    char C = FReader->NextChar();
    // OR-ing 0x20 lowercases ASCII letters, so "TRUE" and "Null" are accepted along with the
    // lowercase forms.
    if ((C | 0x20) != *P) throw EExpectedValue(u"Value expected but invalid character found");
  }
  // The keyword must end at the end of input or at a stop character, so "trueX" fails.
  if (!FReader->Eof() && !IsStop(FReader->PeekChar()))
    throw EExpectedValue(u"Value expected but invalid character found");
  return Result;
}

TState TVivIzudeJSONReader::PeekNumber() {
  char First = FReader->PeekChar();
  if (First != '-' && (First < '0' || First > '9')) return jstNone;
  enum { nNone, nSign, nInt, nPoint, nFrac, nExpMark, nExpSign, nExpDigit } St = nNone;
  constexpr Int64 MinDiv10 = std::numeric_limits<Int64>::min() / 10;
  bool Negative = false, Fits = true;
  // Value is built as a negative number so that Int64's minimum, whose magnitude no positive Int64
  // can hold, is still representable.
  Int64 Value = 0;
  Integer Len = 0;
  auto Bad = [] { throw EExpectedValue(u"Value expected but invalid character found"); };
  for (;;) {
    // Numbers longer than 255 characters are rejected.
    if (Len >= 255) Bad();
    // A number cut by the end of input raises NextChar's end-of-input error.
    char C = FReader->NextChar();
    // Every character read is kept, so the text is still at hand if the number ends up as
    // jstNumber.
    FPeekedNumber[Len++] = static_cast<char16_t>(static_cast<unsigned char>(C));
    if (C == '-') {
      if (St == nNone) {
        St = nSign;
        Negative = true;
      } else if (St == nExpMark)
        St = nExpSign;
      else
        Bad();
    } else if (C == '+') {
      if (St == nExpMark)
        St = nExpSign;
      else
        Bad();
    } else if (C == '.') {
      if (St == nInt)
        St = nPoint;
      else
        Bad();
    } else if (C == 'e' || C == 'E') {
      if (St == nInt || St == nFrac)
        St = nExpMark;
      else
        Bad();
    } else if (C >= '0' && C <= '9') {
      const int Digit = C - '0';
      switch (St) {
        case nNone:
        case nSign:
          St = nInt;
          // First digit: Value holds its negation.
          Value = -Digit;
          break;
        case nInt:
          // Value is 0 only after a single 0 digit, so "01" and "-05" fail while "0.5" passes.
          if (Value == 0) Bad();  // a leading zero
          // Decided before the step, which must not overflow: at the
          // boundary only digits up to 8 still fit.
          Fits = Fits && (Value > MinDiv10 || (Value == MinDiv10 && Digit <= 8));
          // At the boundary -922337203685477580, digit 8 gives -9223372036854775808, the Int64
          // minimum; digit 9 clears Fits and the number is returned as text.
          if (Fits) Value = Value * 10 - Digit;
          break;
        case nPoint:
          St = nFrac;
          break;
        case nExpMark:
        case nExpSign:
          St = nExpDigit;
          break;
        default:
          break;  // fraction or exponent digits continue
      }
    } else if (IsStop(C)) {
      // The stop character is dropped from the text and pushed back for the next token.
      --Len;
      FReader->Backup();
      break;
    } else {
      Bad();
    }
  }
  // "9223372036854775808" ends with Value at the minimum but is not negative, so it does not fit
  // and is returned as jstNumber text.
  if (St == nInt && Fits && (Value != std::numeric_limits<Int64>::min() || Negative)) {
    FPeekedInt64 = Negative ? Value : -Value;
    return jstInt64;
  }
  // Fractions, exponents and integers too large for Int64 are kept as zero-terminated text; a
  // number ending in '-', '.', 'e' or an exponent sign fails below.
  if (St == nInt || St == nFrac || St == nExpDigit) {
    FPeekedNumber[Len] = 0;
    return jstNumber;
  }
  Bad();
  return jstNone;
}

String TVivIzudeJSONReader::ReadQuotedText() {
  // Escapes are undone as the text is scanned, so that an escaped quote
  // does not end it; bytes of 0x80 and up are UTF-8.
  String Out;
  auto Invalid = [&Out] {
    // The reported position counts the UTF-16 units decoded so far, not input bytes.
    throw EInvalidText(u"Invalid code at position " + Ascii(std::to_string(Out.size() + 1).c_str()));
  };
  for (;;) {
    // A string cut by the end of input raises the end-of-input error.
    const unsigned char C = static_cast<unsigned char>(FReader->NextChar());
    if (C == '"') break;
    if (C == '\\') {
      const char E = FReader->NextChar();
      switch (E) {
        case '"':
          Out += u'"';
          break;
        case '\\':
          Out += u'\\';
          break;
        case '/':
          Out += u'/';
          break;
        case 'b':
          Out += u'\b';
          break;
        case 'f':
          Out += u'\f';
          break;
        case 'n':
          Out += u'\n';
          break;
        case 'r':
          Out += u'\r';
          break;
        case 't':
          Out += u'\t';
          break;
        case 'u': {
          unsigned Code = 0;
          for (int I = 0; I < 4; ++I) {
            const int H = HexValue(FReader->NextChar());
            if (H < 0) Invalid();
            Code = Code * 16 + static_cast<unsigned>(H);
          }
          Out += static_cast<char16_t>(Code);
          break;
        }
        default:
          Invalid();
      }
    } else if (C < 0x20) {
      Invalid();  // a control character must be escaped
    } else if (C < 0x80) {
      Out += static_cast<char16_t>(C);
    } else {
      // The lead byte is pushed back so the decoder sees the whole sequence; any result other than
      // u8CodePoint raises EInvalidText.
      FReader->Backup();
      TJsonUtf8Bytes Source{*FReader};
      char32_t Code;
      if (DecodeUtf8CodePoint(Source, upFail, Code) != u8CodePoint) Invalid();
      AppendCodePoint(Out, Code);
    }
  }
  return Out;
}

TVivIzudeJSONToken TVivIzudeJSONReader::Peek() {
  EnsurePeeked();
  // Both booleans map to jstoBoolean and both number forms to jstoNumber; buffered text counts as
  // text.
  switch (FPeeked) {
    case jstBeginObject:
      return jstoBeginObject;
    case jstEndObject:
      return jstoEndObject;
    case jstBeginArray:
      return jstoBeginArray;
    case jstEndArray:
      return jstoEndArray;
    case jstTrue:
    case jstFalse:
      return jstoBoolean;
    case jstNull:
      return jstoNull;
    case jstDoubleQuoted:
    case jstBuffered:
      return jstoText;
    case jstDoubleQuotedName:
      return jstoName;
    case jstInt64:
    case jstNumber:
      return jstoNumber;
    default:
      return jstoEOF;
  }
}

bool TVivIzudeJSONReader::HasNext() {
  EnsurePeeked();
  // False only when the next token closes the current object or array, so it works as a loop
  // condition over members or elements.
  return FPeeked != jstEndObject && FPeeked != jstEndArray;
}

void TVivIzudeJSONReader::ReadBeginObject() {
  EnsurePeeked();
  if (FPeeked != jstBeginObject) throw EInvalidStateException(jstBeginObject);
  // The object's first peek then starts at ObjectEmpty.
  Push(ObjectEmpty);
  FPeeked = jstNone;
}

void TVivIzudeJSONReader::ReadEndObject() {
  EnsurePeeked();
  if (FPeeked != jstEndObject) throw EInvalidStateException(jstEndObject);
  // Pops the scope pushed by ReadBeginObject; DoPeek has already consumed the brace.
  --FStackSize;
  FPeeked = jstNone;
}

void TVivIzudeJSONReader::ReadBeginArray() {
  EnsurePeeked();
  if (FPeeked != jstBeginArray) throw EInvalidStateException(jstBeginArray);
  Push(ArrayEmpty);
  FPeeked = jstNone;
}

void TVivIzudeJSONReader::ReadEndArray() {
  EnsurePeeked();
  if (FPeeked != jstEndArray) throw EInvalidStateException(jstEndArray);
  --FStackSize;
  FPeeked = jstNone;
}

String TVivIzudeJSONReader::ReadName() {
  EnsurePeeked();
  if (FPeeked != jstDoubleQuotedName) throw EInvalidStateException(jstDoubleQuotedName);
  // Reads the name's body after the quote consumed by DoPeek.
  String Name = ReadQuotedText();
  FPeeked = jstNone;
  return Name;
}

void TVivIzudeJSONReader::ReadNull() {
  EnsurePeeked();
  if (FPeeked != jstNull) throw EInvalidStateException(jstNull);
  FPeeked = jstNone;
}

bool TVivIzudeJSONReader::ReadBoolean() {
  EnsurePeeked();
  // Either boolean is accepted; the error reports jstTrue as the expected state.
  if (FPeeked != jstTrue && FPeeked != jstFalse) throw EInvalidStateException(jstTrue);
  const bool Result = FPeeked == jstTrue;
  FPeeked = jstNone;
  return Result;
}

String TVivIzudeJSONReader::ReadString() {
  EnsurePeeked();
  String Result;
  switch (FPeeked) {
    case jstDoubleQuoted:
      Result = ReadQuotedText();
      break;
    // Text buffered by a numeric read that threw is handed over here.
    case jstBuffered:
      Result = std::move(FPeekedString);
      FPeekedString.clear();
      break;
    // Numbers are returned as text too: an Int64 in decimal, any other number exactly as scanned.
    case jstInt64:
      Result = Ascii(std::to_string(FPeekedInt64).c_str());
      break;
    case jstNumber:
      Result = PeekedNumberText();
      break;
    default:
      throw EInvalidStateException(jstDoubleQuoted);
  }
  FPeeked = jstNone;
  return Result;
}

// Reads any pending quoted text or number text into FPeekedString and marks it jstBuffered, so the
// value stays pending if a numeric conversion then throws, and ReadString can still take it.
// Already buffered text is left as it is.
const String& TVivIzudeJSONReader::BufferText() {
  if (FPeeked == jstDoubleQuoted)
    FPeekedString = ReadQuotedText();
  else if (FPeeked == jstNumber)
    FPeekedString = PeekedNumberText();
  FPeeked = jstBuffered;
  return FPeekedString;
}

double TVivIzudeJSONReader::ReadDouble() {
  EnsurePeeked();
  double Value = 0;
  switch (FPeeked) {
    case jstInt64:
      FPeeked = jstNone;
      return static_cast<double>(FPeekedInt64);
    case jstNumber:
      if (TryDouble(PeekedNumberText(), Value)) {
        FPeeked = jstNone;
        return Value;
      }
      // A number that TryDouble rejects, such as one beyond the largest double, falls through and
      // raises EConvertError with its text.
      [[fallthrough]];
    // Quoted text is accepted too when it holds a valid number; a string holding 2.5 gives 2.5.
    case jstDoubleQuoted:
    case jstBuffered: {
      const String& Text = BufferText();
      if (!TryDouble(Text, Value)) NotAFloat(Text);
      FPeekedString.clear();
      FPeeked = jstNone;
      return Value;
    }
    default:
      throw EInvalidStateException(jstNumber);
  }
}

Int64 TVivIzudeJSONReader::ReadInt64() {
  EnsurePeeked();
  if (FPeeked == jstInt64) {
    FPeeked = jstNone;
    return FPeekedInt64;
  }
  // A jstNumber here is text that did not fit Int64 or had a fraction or exponent.
  if (FPeeked != jstNumber && FPeeked != jstDoubleQuoted && FPeeked != jstBuffered)
    throw EInvalidStateException(jstInt64);
  const String& Text = BufferText();
  Int64 Result;
  // Text that is not a plain integer is tried as a double and kept only if whole and in range:
  // "1e3" gives 1000, "1.5" fails, and "9223372036854775808" parses to 2^63 and fails the upper
  // bound.
  if (!TryInteger(Text, Result)) {
    double Value;
    if (!TryDouble(Text, Value)) NotAFloat(Text);
    const double Rounded = std::nearbyint(Value);
    // 2^63 is the first double beyond Int64.
    if (!(Rounded >= -9223372036854775808.0 && Rounded < 9223372036854775808.0) || Rounded != Value)
      throw EInvalidStateException(jstInt64);
    Result = static_cast<Int64>(Rounded);
  }
  FPeekedString.clear();
  FPeeked = jstNone;
  return Result;
}

Integer TVivIzudeJSONReader::ReadInteger() {
  EnsurePeeked();
  if (FPeeked == jstInt64) {
    // A value read as Int64 must also fit Integer.
    if (FPeekedInt64 < std::numeric_limits<Integer>::min() || FPeekedInt64 > std::numeric_limits<Integer>::max())
      throw EInvalidStateException(jstInt64);
    FPeeked = jstNone;
    return static_cast<Integer>(FPeekedInt64);
  }
  if (FPeeked != jstNumber && FPeeked != jstDoubleQuoted && FPeeked != jstBuffered)
    throw EInvalidStateException(jstInt64);
  const String& Text = BufferText();
  Integer Result;
  if (!TryInteger(Text, Result)) {
    double Value;
    if (!TryDouble(Text, Value)) NotAFloat(Text);
    const double Rounded = std::nearbyint(Value);
    // Here the bounds are the fixed 32-bit range, while the Int64 path above uses Integer's own
    // limits.
    if (!(Rounded >= -2147483648.0 && Rounded <= 2147483647.0) || Rounded != Value)
      throw EInvalidStateException(jstInt64);
    Result = static_cast<Integer>(Rounded);
  }
  FPeekedString.clear();
  FPeeked = jstNone;
  return Result;
}

// Consumes one whole value by counting brackets. An opening token adds a level and pushes its
// scope, and a closing one pops it; the loop ends when the count is back at zero. A scalar leaves
// the count at zero and ends after one pass, already consumed by the peek unless it is quoted
// text, which SkipQuotedText passes over. On a closing token the count drops to -1 and the loop
// ends after popping that scope.
void TVivIzudeJSONReader::SkipValue() {
  Integer Depth = 0;
  do {
    EnsurePeeked();
    switch (FPeeked) {
      case jstBeginObject:
        Push(ObjectEmpty);
        ++Depth;
        break;
      case jstBeginArray:
        Push(ArrayEmpty);
        ++Depth;
        break;
      case jstEndObject:
      case jstEndArray:
        --FStackSize;
        --Depth;
        break;
      case jstDoubleQuoted:
      case jstDoubleQuotedName:
        SkipQuotedText();
        break;
      default:
        break;
    }
    FPeeked = jstNone;
  } while (Depth > 0);
}
