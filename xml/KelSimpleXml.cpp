// Document model: items, attributes, child lists with their name index,
// name views, the prolog, the document object, and value escaping.
#include "xml/KelSimpleXml.h"

#include <algorithm>
#include <cstdio>

#include "rtl/FormatSettings.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "xml/KelCharsets.h"
#include "xml/KelSimpleXmlPrivate.h"
#include "xml/KelStringConversions.h"
#include "rtl/Store.h"

// ---------------------------------------------------------------- small text helpers shared by the parser and writer

namespace KelXml {

// Folds only the ASCII letters a to z, by subtracting 32; every other unit, accented letters
// included, is returned unchanged. For example u'q' (0x71) becomes u'Q' (0x51).
Char ElemAsciiUpper(Char C) { return (C >= u'a' && C <= u'z') ? static_cast<Char>(C - 32) : C; }

// Compares with ASCII-only case folding, so "TRUE" equals "true" but "ü" and "Ü" still differ.
// Strings of different lengths are never equal.
bool SameTextAscii(const String& A, const String& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (ElemAsciiUpper(A[I]) != ElemAsciiUpper(B[I])) return false;
  return true;
}

// Counts tab, line feed, vertical tab, form feed and carriage return (9 to 13) and the space
// character as blanks.
bool IsAsciiSpace(Char C) { return (C >= 9 && C <= 13) || C == 32; }

String TrimLeftAsciiSpace(const String& S) {
  size_t I = 0;
  while (I < S.size() && IsAsciiSpace(S[I])) ++I;
  return S.substr(I);
}

// Unlike TrimLeftAsciiSpace, this drops every unit at or below 0x20, so NUL and the other control
// characters go as well.
String TrimLeftControl(const String& S) {
  size_t I = 0;
  while (I < S.size() && S[I] <= 0x20) ++I;
  return S.substr(I);
}

String TrimRightControl(const String& S) {
  size_t N = S.size();
  while (N > 0 && S[N - 1] <= 0x20) --N;
  return S.substr(0, N);
}

// The 32-byte buffer holds the longest 64-bit decimal, 20 characters for the most negative value,
// plus the terminator. Each ASCII byte then becomes one Char.
String IntText(Int64 V) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%lld", static_cast<long long>(V));
  return String(Buf, Buf + std::char_traits<char>::length(Buf));
}

bool TryTextToInt64(const String& S, Int64& Out) {
  // Decimal with an optional sign, or "$"/"0x" hexadecimal, surrounding blanks refused.
  if (S.empty()) return false;
  size_t I = 0;
  bool Neg = false;
  // At most one sign is accepted, and it may come before a hexadecimal prefix, so "-0x10" and
  // "+$FF" both parse.
  if (S[I] == u'-' || S[I] == u'+') {
    Neg = S[I] == u'-';
    ++I;
  }
  int Base = 10;
  if (I < S.size() && S[I] == u'$') {
    Base = 16;
    ++I;
  } else if (I + 1 < S.size() && S[I] == u'0' && (S[I + 1] == u'x' || S[I + 1] == u'X')) {
    Base = 16;
    I += 2;
  }
  if (I >= S.size()) return false;
  UInt64 V = 0;
  // Negative numbers may reach a magnitude of 2^63, so the most negative Int64 parses, while
  // positive numbers stop at 2^63-1.
  const UInt64 Limit = Neg ? UInt64(1) << 63 : (UInt64(1) << 63) - 1;
  for (; I < S.size(); ++I) {
    Char C = S[I];
    int D;
    if (C >= u'0' && C <= u'9')
      D = C - u'0';
    else if (Base == 16 && C >= u'a' && C <= u'f')
      D = C - u'a' + 10;
    else if (Base == 16 && C >= u'A' && C <= u'F')
      D = C - u'A' + 10;
    else
      return false;
    // The check runs before the multiply so that V can never overflow. For example, with a
    // positive decimal at V=922337203685477580, a digit of 7 gives (Limit-7)/10 =
    // 922337203685477580 and is accepted, giving 9223372036854775807. A digit of 8 gives
    // 922337203685477579, which is less than V, so it is rejected.
    if (V > (Limit - static_cast<UInt64>(D)) / static_cast<UInt64>(Base)) return false;
    V = V * static_cast<UInt64>(Base) + static_cast<UInt64>(D);
  }
  // The negation is done in unsigned arithmetic, so a magnitude of 2^63 turns into the most
  // negative Int64 without a signed overflow.
  Out = Neg ? static_cast<Int64>(0 - V) : static_cast<Int64>(V);
  return true;
}

// Each byte becomes one Char, so the result matches the input only for ASCII text.
String Utf16FromAscii(const char* S) { return String(S, S + std::char_traits<char>::length(S)); }

}  // namespace KelXml

using namespace KelXml;

// ---------------------------------------------------------------- value escaping

namespace {

// Only the five predefined XML entities are mapped. A null result tells the caller to copy the
// character as it is.
const Char* EntityFor(Char C) {
  switch (C) {
    case u'"':
      return u"&quot;";
    case u'&':
      return u"&amp;";
    case u'\'':
      return u"&apos;";
    case u'<':
      return u"&lt;";
    case u'>':
      return u"&gt;";
    default:
      return nullptr;
  }
}

// Writes exactly Digits uppercase nibbles, most significant first. For example V=0xE9 with Digits
// 2 gives "E9", and with Digits 4 gives "00E9".
void AppendHex(String& Out, unsigned V, int Digits) {
  static const char Hex[] = "0123456789ABCDEF";
  for (int I = Digits - 1; I >= 0; --I) Out.push_back(static_cast<Char>(Hex[(V >> (I * 4)) & 0xF]));
}

// Matches one of the five entities at Pos (case-insensitive); returns its length.
size_t MatchEntity(const String& S, size_t Pos, Char& Out) {
  static const struct {
    const char* Name;
    Char Ch;
  } Table[] = {{"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&apos;", u'\''}, {"&quot;", u'"'}};
  for (const auto& E : Table) {
    size_t N = std::char_traits<char>::length(E.Name);
    // An entry that would run past the end of the string cannot match, so it is skipped rather
    // than compared.
    if (Pos + N > S.size()) continue;
    bool Ok = true;
    for (size_t I = 0; I < N && Ok; ++I)
      Ok = ElemAsciiUpper(S[Pos + I]) == ElemAsciiUpper(static_cast<Char>(E.Name[I]));
    if (Ok) {
      Out = E.Ch;
      return N;
    }
  }
  return 0;
}

// A character reference at Pos ("&#..."): appends its units and returns its length, or 0.
size_t MatchCharRef(const String& S, size_t Pos, String& Out) {
  // Skips the "&#" that the caller has already seen.
  size_t I = Pos + 2;
  bool HexRef = I < S.size() && (S[I] == u'x' || S[I] == u'X');
  if (HexRef) ++I;
  // The number ends at the first ';' after it. Every unit before that ';' must be a valid digit,
  // or nothing is matched.
  size_t Semi = S.find(u';', I);
  // "&#;" and "&#x;" are rejected because they have no digits.
  if (Semi == String::npos || Semi == I) return 0;
  UInt64 V = 0;
  for (size_t K = I; K < Semi; ++K) {
    Char C = S[K];
    unsigned D;
    if (C >= u'0' && C <= u'9')
      D = C - u'0';
    else if (HexRef && C >= u'a' && C <= u'f')
      D = C - u'a' + 10;
    else if (HexRef && C >= u'A' && C <= u'F')
      D = C - u'A' + 10;
    else
      return 0;
    V = V * (HexRef ? 16 : 10) + D;
    // The bound is checked after each digit. This stops long digit runs from overflowing V and
    // rejects anything above the Unicode maximum.
    if (V > 0x10FFFF) return 0;
  }
  // Values above 0xFFFF become a surrogate pair. For example "&#x1F600;" gives 0xF600 after the
  // subtraction, then high 0xD800|0x3D = 0xD83D and low 0xDC00|0x200 = 0xDE00. Nothing is appended
  // unless the whole reference is valid.
  if (V > 0xFFFF) {
    V -= 0x10000;
    Out.push_back(static_cast<Char>(0xD800 | (V >> 10)));
    Out.push_back(static_cast<Char>(0xDC00 | (V & 0x3FF)));
  } else {
    Out.push_back(static_cast<Char>(V));
  }
  // The length counts "&#", the optional x, the digits and the ';'. For example "&#65;" at Pos 0
  // has Semi 4, so the length is 5.
  return Semi + 1 - Pos;
}

// With CharRefs false, "&#..." is not decoded and its '&' is copied as is. With CharRefs true,
// named entities are still decoded whenever '#' does not follow. Any unrecognised sequence, such
// as "&nbsp;", passes through unchanged.
String DecodeXml(const String& Value, bool CharRefs) {
  String R;
  R.reserve(Value.size());
  size_t I = 0;
  while (I < Value.size()) {
    Char C = Value[I];
    if (C == u'&') {
      if (CharRefs && I + 1 < Value.size() && Value[I + 1] == u'#') {
        if (size_t N = MatchCharRef(Value, I, R)) {
          I += N;
          continue;
        }
      } else {
        Char E;
        if (size_t N = MatchEntity(Value, I, E)) {
          R.push_back(E);
          I += N;
          continue;
        }
      }
    }
    R.push_back(C);
    ++I;
  }
  return R;
}

}  // namespace

// Replaces only the five characters that EntityFor knows. All other text, non-ASCII included,
// stays literal.
String EncodeXmlEntities(const String& Value) {
  String R;
  R.reserve(Value.size());
  for (Char C : Value) {
    if (const Char* E = EntityFor(C))
      R += E;
    else
      R.push_back(C);
  }
  return R;
}

// Besides the five entities, this keeps only tab, LF, CR and 0x20 to 0x7F literal. Everything else
// becomes a hex reference, two digits up to 0xFF and four above. For example 'é' (0xE9) becomes
// "&#xE9;" and '€' (0x20AC) becomes "&#x20AC;".
String EncodeXmlCharRefs(const String& Value) {
  String R;
  R.reserve(Value.size());
  for (Char C : Value) {
    if (const Char* E = EntityFor(C)) {
      R += E;
    } else if (C == 9 || C == 10 || C == 13 || (C >= 0x20 && C <= 0x7F)) {
      R.push_back(C);
    } else {
      R += u"&#x";
      AppendHex(R, C, C <= 0xFF ? 2 : 4);
      R.push_back(u';');
    }
  }
  return R;
}

// Decodes named entities only, matching EncodeXmlEntities.
String DecodeXmlEntities(const String& Value) { return DecodeXml(Value, false); }
// Decodes numeric references and named entities, matching EncodeXmlCharRefs.
String DecodeXmlCharRefs(const String& Value) { return DecodeXml(Value, true); }

// ---------------------------------------------------------------- typed values

AnsiString TKelSimpleData::AnsiValue() const { return UnicodeToCodePage(FValue, 0); }
void TKelSimpleData::SetAnsiValue(const AnsiString& AValue) { FValue = CodePageToUnicode(AValue, 0); }

// Text that does not parse, such as "true" or "", gives -1. A stored "-1", which is also what
// SetBoolValue writes for true, gives the same result.
Int64 TKelSimpleData::IntValue() const {
  Int64 V;
  return TryTextToInt64(FValue, V) ? V : -1;
}

void TKelSimpleData::SetIntValue(Int64 AValue) { FValue = IntText(AValue); }

// Any number that parses counts as true when it is nonzero ("-1", "2", "0x1"). Otherwise only
// "true" in any ASCII case is true, so "yes" and "" are false.
bool TKelSimpleData::BoolValue() const {
  Int64 V;
  if (TryTextToInt64(FValue, V)) return V != 0;
  if (SameTextAscii(FValue, u"true")) return true;
  return false;
}

// True is stored as "-1", which BoolValue reads back as nonzero and IntValue as -1.
void TKelSimpleData::SetBoolValue(bool AValue) { FValue = AValue ? u"-1" : u"0"; }

// Floats use the user's format settings, never the C library's locale,
// which another part of the process may have switched.
long double TKelSimpleData::FloatValue() const {
  double V = 0.0;
  // The text is parsed into a double, so the result never has more precision than a double. Text
  // that does not parse gives 0.0.
  return TryStrToFloat(FValue, V, FormatSettings) ? static_cast<long double>(V) : 0.0L;
}

void TKelSimpleData::SetFloatValue(long double AValue) {
  // The value is narrowed to double before it is formatted, with the same settings FloatValue
  // parses with.
  FValue = FloatToStr(static_cast<double>(AValue), FormatSettings);
}

// The colon is added only when a namespace is set. For example "soap" and "Body" give "soap:Body";
// with no namespace the result is just "Body".
String TKelSimpleXMLData::FullName() const { return FNameSpace.empty() ? FName : FNameSpace + u":" + FName; }

// ---------------------------------------------------------------- attributes

TKelSimpleXMLProp::TKelSimpleXMLProp(TKelSimpleXMLElem* AParent, const String& AName, const String& AValue)
    : FParent(AParent) {
  FName = AName;
  FValue = AValue;
}

// Returns null for an attribute that has no owning element.
TKelSimpleXML* TKelSimpleXMLProp::SimpleXML() const { return FParent ? FParent->SimpleXML() : nullptr; }

void TKelSimpleXMLProp::SetName(const String& Value) {
  // The attribute list finds names through the attributes themselves, so a
  // rename needs no bookkeeping beyond refusing an empty name.
  if (Value.empty() || Value == FName) return;
  FName = Value;
}

// ---------------------------------------------------------------- hashed item list

TKelSimpleItemHashedList::~TKelSimpleItemHashedList() { Clear(); }

// When the list ignores case, keys are upper-cased, so "item" and "ITEM" share one hash slot.
String TKelSimpleItemHashedList::Key(const String& Name) const { return FCaseSensitive ? Name : UpperCase(Name); }

// Out-of-range indexes throw EListError here, where the element-list wrapper returns null instead.
TKelSimpleItem* TKelSimpleItemHashedList::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntText(Index) + u")");
  return FItems[static_cast<size_t>(Index)];
}

Integer TKelSimpleItemHashedList::Add(TKelSimpleItem* Item) {
  FItems.push_back(Item);
  Integer Index = Count() - 1;
  // Appending does not shift any existing index, so a hash that is already built can be extended
  // in place. If no hash exists yet, it is built on the next lookup.
  if (FNameHash) FNameHash->emplace(Key(Item->Name()), Index);  // keeps an earlier entry
  return Index;
}

// Inserting shifts every later index, so the hash is dropped rather than patched.
void TKelSimpleItemHashedList::Insert(Integer Index, TKelSimpleItem* Item) {
  if (Index < 0 || Index > Count()) throw EListError(u"List index out of bounds (" + IntText(Index) + u")");
  FItems.insert(FItems.begin() + Index, Item);
  InvalidateHash();
}

// GetItem validates the index, throwing if it is bad. The item leaves the vector and the hash
// before it is freed.
void TKelSimpleItemHashedList::Delete(Integer Index) {
  TKelSimpleItem* Item = GetItem(Index);
  FItems.erase(FItems.begin() + Index);
  InvalidateHash();
  delete Item;
}

// Removes the item without freeing it; the caller then owns it. Returns null if the item is not in
// the list.
TKelSimpleItem* TKelSimpleItemHashedList::Extract(TKelSimpleItem* Item) {
  Integer Index = IndexOf(Item);
  if (Index < 0) return nullptr;
  FItems.erase(FItems.begin() + Index);
  InvalidateHash();
  return Item;
}

// GetItem(NewIndex) only checks the target index, so a bad index throws before anything changes.
// For example, moving 0 to 2 in [a,b,c] erases a to get [b,c], then inserts at 2 to get [b,c,a].
void TKelSimpleItemHashedList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  TKelSimpleItem* Item = GetItem(CurIndex);
  GetItem(NewIndex);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, Item);
  InvalidateHash();
}

void TKelSimpleItemHashedList::Clear() {
  InvalidateHash();
  // Detach first: a destructor that looks back into this list finds it empty.
  std::vector<TKelSimpleItem*> Old;
  Old.swap(FItems);
  for (TKelSimpleItem* Item : Old) delete Item;
}

// A linear search by pointer identity, so it does not depend on the hash.
Integer TKelSimpleItemHashedList::IndexOf(const TKelSimpleItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

// The hash is built over all items on the first lookup after it was invalidated. emplace keeps the
// first index for a duplicate key, so a lookup returns the lowest index that has the name.
Integer TKelSimpleItemHashedList::IndexOfName(const String& Name) {
  if (!FNameHash) {
    FNameHash = std::make_unique<std::unordered_map<String, Integer>>();
    FNameHash->reserve(FItems.size());
    for (size_t I = 0; I < FItems.size(); ++I) FNameHash->emplace(Key(FItems[I]->Name()), static_cast<Integer>(I));
  }
  auto It = FNameHash->find(Key(Name));
  return It == FNameHash->end() ? -1 : It->second;
}

void TKelSimpleItemHashedList::SetCaseSensitive(bool Value) {
  // Keys already hashed use the old case rule, so the hash is dropped whenever Store reports a
  // change and is rebuilt on the next lookup.
  if (Store(FCaseSensitive, Value)) InvalidateHash();
}

// ---------------------------------------------------------------- elements

TKelSimpleXMLElem::~TKelSimpleXMLElem() {
  // Both links are cleared before the lists are torn down, so this element reports neither a
  // document nor a parent while its children are freed.
  FSimpleXML = nullptr;
  FParent = nullptr;
  TKelSimpleXMLElem::Clear();
}

// The child list is created on first use. Code that only reads should prefer ItemCount, which does
// not allocate.
TKelSimpleXMLElems* TKelSimpleXMLElem::Items() {
  if (!FItems) FItems = std::make_unique<TKelSimpleXMLElems>(this);
  return FItems.get();
}

// The attribute list is created on first use in the same way; PropertyCount reads without
// allocating.
TKelSimpleXMLProps* TKelSimpleXMLElem::Properties() {
  if (!FProps) FProps = std::make_unique<TKelSimpleXMLProps>(this);
  return FProps.get();
}

Integer TKelSimpleXMLElem::ItemCount() const { return FItems ? FItems->Count() : 0; }
Integer TKelSimpleXMLElem::PropertyCount() const { return FProps ? FProps->Count() : 0; }

// Counts this element plus every descendant, recursively. A leaf gives 1, and an element with two
// leaf children gives 3.
Integer TKelSimpleXMLElem::ChildsCount() const {
  Integer N = 1;
  if (FItems)
    for (TKelSimpleXMLElem* Child : *FItems) N += Child->ChildsCount();
  return N;
}

// An empty name or an unchanged name is ignored.
void TKelSimpleXMLElem::SetName(const String& Value) {
  if (Value.empty() || Value == FName) return;
  // When the element sits in a parent's list, it moves from the named view of its old name to the
  // end of the view of its new name. The parent's name hash is then dropped, because its key
  // changed. An element whose old name is empty skips this step.
  if (FParent && !FName.empty() && FParent->FItems) {
    TKelSimpleXMLElems* Siblings = FParent->FItems.get();
    Siblings->RemoveFromNamedView(this);
    FName = Value;
    Siblings->AddToNamedView(this, false);
    if (Siblings->FElems) Siblings->FElems->InvalidateHash();
    return;
  }
  FName = Value;
}

// Frees all children and attributes but keeps the element's own name and value.
void TKelSimpleXMLElem::Clear() {
  if (FItems) FItems->Clear();
  if (FProps) FProps->Clear();
}

// Makes a deep copy. With a null source, the element is left cleared but keeps its name and value.
// Because SetName ignores empty names, a source with an empty name leaves this element's name as
// it was.
void TKelSimpleXMLElem::Assign(TKelSimpleXMLElem* Value) {
  Clear();
  if (!Value) return;
  SetName(Value->Name());
  FValue = Value->Value();
  if (Value->FProps)
    for (TKelSimpleXMLProp* P : *Value->FProps) Properties()->Add(P->Name(), P->Value());
  if (Value->FItems)
    for (TKelSimpleXMLElem* Child : *Value->FItems) {
      // CreateSameKind keeps the child's concrete type. Each copy is attached through Items()->Add
      // before the recursive Assign, so that its document link, which its own lists use to pick
      // their case rule, is already set.
      TKelSimpleXMLElem* Copy = Child->CreateSameKind();
      Copy->FName = Child->Name();
      Copy->FValue = Child->Value();
      Items()->Add(Copy);
      Copy->Assign(Child);
    }
}

// Returns -1 when there is no child list or AChild is not a direct child.
Integer TKelSimpleXMLElem::GetChildIndex(const TKelSimpleXMLElem* AChild) const {
  return FItems ? FItems->IndexOf(AChild) : -1;
}

// Gives the child's position among its same-named siblings. This may create the child list and the
// named view as a side effect.
Integer TKelSimpleXMLElem::GetNamedIndex(const TKelSimpleXMLElem* AChild) {
  return Items()->GetNamedElems(AChild->Name())->IndexOf(AChild);
}

void TKelSimpleXMLElem::LoadFromString(const String& Value) {
  TMemoryStream Bytes;
  AnsiString A = UnicodeToCodePage(Value, 0);
  // An empty string produces an empty stream. Write leaves the position at the end, so the stream
  // is rewound before the reader wraps it.
  if (!A.empty()) Bytes.Write(A.data(), static_cast<Integer>(A.size()));
  Bytes.SetPosition(0);
  TKelAutoStream Text(&Bytes, false);
  Text.SkipBOM();
  LoadFromStringStream(&Text);
}

String TKelSimpleXMLElem::SaveToString() {
  TMemoryStream Bytes;
  {
    TKelAutoStream Text(&Bytes, false);
    SaveToStringStream(&Text, String());
    Text.Flush();
  }
  std::string Raw(static_cast<size_t>(Bytes.Size()), '\0');
  Bytes.SetPosition(0);
  if (!Raw.empty()) Bytes.Read(Raw.data(), static_cast<Integer>(Raw.size()));
  // Converts back with the same code page argument that LoadFromString uses.
  return CodePageToUnicode(Raw, 0);
}

namespace {

// Returns -1 for any unit that is not a hexadecimal digit.
int HexDigitValue(Char C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  return -1;
}

// Reads from the stream's current position to its end, in chunks of BufferSize (8192 when zero or
// negative). Each byte becomes two uppercase digits, high nibble first: 0x3C becomes "3C".
String StreamToHex(TStream* Stream, Integer BufferSize) {
  if (BufferSize <= 0) BufferSize = 8192;
  static const char Hex[] = "0123456789ABCDEF";
  std::vector<Byte> Buf(static_cast<size_t>(BufferSize));
  String R;
  for (;;) {
    Integer N = Stream->Read(Buf.data(), BufferSize);
    if (N <= 0) break;
    for (Integer I = 0; I < N; ++I) {
      R.push_back(static_cast<Char>(Hex[Buf[static_cast<size_t>(I)] >> 4]));
      R.push_back(static_cast<Char>(Hex[Buf[static_cast<size_t>(I)] & 15]));
    }
  }
  return R;
}

}  // namespace

void TKelSimpleXMLElem::GetBinaryValue(TStream* Stream, Integer BufferSize) {
  if (BufferSize <= 0) BufferSize = 8192;
  Int64 Pos = Stream->Position();
  // Only complete digit pairs count. For example the value "0A1B2" has 5 digits, which gives 2
  // bytes. The stream is grown first so that the writes land inside it, and its position is then
  // set back to Pos.
  Int64 Need = Pos + static_cast<Int64>(FValue.size() / 2);
  if (Stream->Size() < Need) {
    Stream->SetSize(Need);
    Stream->SetPosition(Pos);
  }
  std::vector<Byte> Buf;
  Buf.reserve(static_cast<size_t>(BufferSize));
  // A trailing odd digit is ignored.
  for (size_t I = 0; I + 1 < FValue.size(); I += 2) {
    int Hi = HexDigitValue(FValue[I]);
    int Lo = HexDigitValue(FValue[I + 1]);
    // A pair that contains a non-hex digit writes 0 instead of stopping. For example "G1" gives
    // 0x00.
    Buf.push_back((Hi < 0 || Lo < 0) ? Byte(0) : static_cast<Byte>(Hi * 16 + Lo));
    // Each full buffer is written at once, so memory use is bounded by BufferSize no matter how
    // long the value is.
    if (Buf.size() == static_cast<size_t>(BufferSize)) {
      Stream->Write(Buf.data(), static_cast<Integer>(Buf.size()));
      Buf.clear();
    }
  }
  if (!Buf.empty()) Stream->Write(Buf.data(), static_cast<Integer>(Buf.size()));
}

// ---------------------------------------------------------------- declaration

String TKelSimpleXMLElemHeader::DefaultEncoding() const {
  // Without a document, code page 1200 is used. A code page of 0 is replaced by the system ANSI
  // code page before it is turned into a charset name.
  Word CP = FSimpleXML ? FSimpleXML->CodePage() : Word(1200);
  if (CP == 0) CP = SystemAnsiCodePage();
  return CodePageToCharsetName(CP);
}

// Reading does not create the attribute list. When there is no version attribute, "1.0" is
// returned.
String TKelSimpleXMLElemHeader::Version() {
  TKelSimpleXMLProp* P = FProps ? FProps->Find(u"version") : nullptr;
  return P ? P->Value() : String(u"1.0");
}

void TKelSimpleXMLElemHeader::SetVersion(const String& Value) {
  if (TKelSimpleXMLProp* P = Properties()->Find(u"version"))
    P->SetValue(Value);
  else
    Properties()->Insert(0, u"version", Value);
}

// An encoding attribute that is present but empty also falls back to the default.
String TKelSimpleXMLElemHeader::Encoding() {
  TKelSimpleXMLProp* P = FProps ? FProps->Find(u"encoding") : nullptr;
  if (P && !P->Value().empty()) return P->Value();
  return DefaultEncoding();
}

void TKelSimpleXMLElemHeader::SetEncoding(const String& Value) {
  if (TKelSimpleXMLProp* P = Properties()->Find(u"encoding"))
    P->SetValue(Value);
  else
    Properties()->Add(u"encoding", Value);
}

// Only the exact, case-sensitive value "yes" is true, although the attribute name itself is looked
// up without regard to case.
bool TKelSimpleXMLElemHeader::Standalone() {
  TKelSimpleXMLProp* P = FProps ? FProps->Find(u"standalone") : nullptr;
  return P && P->Value() == u"yes";
}

void TKelSimpleXMLElemHeader::SetStandalone(bool Value) {
  const Char* V = Value ? u"yes" : u"no";
  if (TKelSimpleXMLProp* P = Properties()->Find(u"standalone"))
    P->SetValue(V);
  else
    Properties()->Add(u"standalone", V);
}

// ---------------------------------------------------------------- name views

TKelSimpleXMLNamedElems::TKelSimpleXMLNamedElems(TKelSimpleXMLElems* AElems, const String& AName)
    : TKelSimpleItem(AName), FElems(AElems) {}

// The view's name is its key in the parent's view index, so renaming it would break that lookup.
void TKelSimpleXMLNamedElems::SetName(const String&) { throw EKelSimpleXMLError(u"Property is read-only"); }

// Every Add goes through the owning list under this view's name. InsertNode then appends the new
// element to this view as well.
TKelSimpleXMLElemClassic* TKelSimpleXMLNamedElems::Add() { return FElems->Add(FName); }
TKelSimpleXMLElemClassic* TKelSimpleXMLNamedElems::Add(const String& Value) { return FElems->Add(FName, Value); }
TKelSimpleXMLElemClassic* TKelSimpleXMLNamedElems::Add(Int64 Value) { return FElems->Add(FName, Value); }
TKelSimpleXMLElemClassic* TKelSimpleXMLNamedElems::Add(bool Value) { return FElems->Add(FName, Value); }
TKelSimpleXMLElemClassic* TKelSimpleXMLNamedElems::Add(TStream* Value, Integer BufferSize) {
  return FElems->Add(FName, Value, BufferSize);
}
// The new element goes to index 0 of the full list and to the front of this view.
TKelSimpleXMLElemClassic* TKelSimpleXMLNamedElems::AddFirst() { return FElems->AddFirst(FName); }
TKelSimpleXMLElemComment* TKelSimpleXMLNamedElems::AddComment(const String& Value) {
  return FElems->AddComment(FName, Value);
}
TKelSimpleXMLElemCData* TKelSimpleXMLNamedElems::AddCData(const String& Value) {
  return FElems->AddCData(FName, Value);
}
TKelSimpleXMLElemText* TKelSimpleXMLNamedElems::AddText(const String& Value) { return FElems->AddText(FName, Value); }

// A negative index gives null. With sxoAutoCreate, elements named after the view are appended
// until the index exists; for example, a one-item view asked for index 3 gains three elements.
// Without that option, an index past the end gives null.
TKelSimpleXMLElem* TKelSimpleXMLNamedElems::GetItem(Integer Index) {
  if (Index < 0) return nullptr;
  TKelSimpleXML* Doc = FElems->Parent() ? FElems->Parent()->SimpleXML() : nullptr;
  while (Index >= Count() && Doc && Doc->Options().Contains(sxoAutoCreate)) Add();
  return Index < Count() ? FItems[static_cast<size_t>(Index)] : nullptr;
}

Integer TKelSimpleXMLNamedElems::IndexOf(const TKelSimpleXMLElem* Value) const {
  auto It = std::find(FItems.begin(), FItems.end(), Value);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

// Searches by value, not by name, with an exact comparison. With sxoAutoCreate, a missing value is
// added as a new element and that element's index is returned.
Integer TKelSimpleXMLNamedElems::IndexOf(const String& Value) {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->Value() == Value) return static_cast<Integer>(I);
  TKelSimpleXML* Doc = FElems->Parent() ? FElems->Parent()->SimpleXML() : nullptr;
  if (Doc && Doc->Options().Contains(sxoAutoCreate)) {
    Add(Value);
    return Count() - 1;
  }
  return -1;
}

// An out-of-range index is ignored. Removal goes through the owning list, which takes the element
// out of this view and frees it.
void TKelSimpleXMLNamedElems::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) return;
  FElems->Remove(FItems[static_cast<size_t>(Index)]);
}

void TKelSimpleXMLNamedElems::Clear() {
  while (!FItems.empty()) FElems->Remove(FItems.back());
}

void TKelSimpleXMLNamedElems::Move(Integer CurIndex, Integer NewIndex) {
  // Invalid or equal indexes are silently ignored.
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex) return;
  TKelSimpleXMLElem* Item = FItems[static_cast<size_t>(CurIndex)];
  // Moves the element in the full list to the slot the target sibling held, then repeats the move
  // in the view. For example, with full list [a1,x,a2,y,a3] and view [a1,a2,a3], Move(0,2) gives
  // [x,a2,y,a3,a1] and [a2,a3,a1].
  FElems->Move(FElems->IndexOf(Item), FElems->IndexOf(FItems[static_cast<size_t>(NewIndex)]));
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, Item);
}

// ---------------------------------------------------------------- child lists

TKelSimpleXMLElems::~TKelSimpleXMLElems() {
  // Views first: they point at children that the element list frees.
  FNamedElems.reset();
  FElems.reset();
}

// The backing list is created on first use. Its case rule is fixed then, from the document options
// of that moment.
void TKelSimpleXMLElems::CreateElems() {
  if (FElems) return;
  TKelSimpleXML* Doc = FParent ? FParent->SimpleXML() : nullptr;
  FElems = std::make_unique<TKelSimpleItemHashedList>(Doc && Doc->Options().Contains(sxoCaseSensitive));
}

Integer TKelSimpleXMLElems::Count() const { return FElems ? FElems->Count() : 0; }

// A negative index throws, but an index past the end gives null.
TKelSimpleXMLElem* TKelSimpleXMLElems::GetItem(Integer Index) const {
  if (Index < 0) throw EListError(u"List index out of bounds (" + IntText(Index) + u")");
  if (!FElems || Index >= FElems->Count()) return nullptr;
  return static_cast<TKelSimpleXMLElem*>(FElems->GetItem(Index));
}

// Looks only among views that already exist; it never creates one.
TKelSimpleXMLNamedElems* TKelSimpleXMLElems::FindNamedView(const String& Name) {
  if (!FNamedElems) return nullptr;
  Integer I = FNamedElems->IndexOfName(Name);
  return I < 0 ? nullptr : static_cast<TKelSimpleXMLNamedElems*>(FNamedElems->GetItem(I));
}

// Only a view that already exists is updated. A view created later fills itself from the list in
// GetNamedElems. With First set, the element goes to the front of the view.
void TKelSimpleXMLElems::AddToNamedView(TKelSimpleXMLElem* Value, bool First) {
  if (TKelSimpleXMLNamedElems* View = FindNamedView(Value->Name())) {
    if (First)
      View->FItems.insert(View->FItems.begin(), Value);
    else
      View->FItems.push_back(Value);
  }
}

void TKelSimpleXMLElems::RemoveFromNamedView(TKelSimpleXMLElem* Value) {
  if (TKelSimpleXMLNamedElems* View = FindNamedView(Value->Name())) {
    auto It = std::find(View->FItems.begin(), View->FItems.end(), Value);
    if (It != View->FItems.end()) View->FItems.erase(It);
  }
}

// Works even when the old parent is this same list, so InsertNode can move an element within one
// list. Extract takes the element out without freeing it.
void TKelSimpleXMLElems::DetachFromOldList(TKelSimpleXMLElem* Value) {
  TKelSimpleXMLElem* OldParent = Value->FParent;
  if (!OldParent || !OldParent->FItems) return;
  TKelSimpleXMLElems* Old = OldParent->FItems.get();
  Old->RemoveFromNamedView(Value);
  if (Old->FElems) Old->FElems->Extract(Value);
  Value->FParent = nullptr;
}

TKelSimpleXMLElem* TKelSimpleXMLElems::InsertNode(TKelSimpleXMLElem* Value, Integer Index, bool First) {
  if (!Value) return nullptr;
  CreateElems();
  DetachFromOldList(Value);
  // A negative or too-large index appends; for example, index 10 in a 3-item list appends. The
  // First flag affects only where the element goes in its named view.
  if (Index < 0 || Index >= FElems->Count())
    FElems->Add(Value);
  else
    FElems->Insert(Index, Value);
  AddToNamedView(Value, First);
  // Notify with opInsert sets the element's parent and document links.
  Notify(Value, opInsert);
  return Value;
}

template <class T>
T* TKelSimpleXMLElems::AddNew(const String& Name, const String& Value) {
  // The name and value are set directly, bypassing SetName, so empty names are allowed. The view
  // update happens in InsertNode.
  T* Node = new T(FParent ? FParent->SimpleXML() : nullptr);
  Node->FName = Name;
  Node->FValue = Value;
  InsertNode(Node, -1, false);
  return Node;
}

TKelSimpleXMLElemClassic* TKelSimpleXMLElems::Add(const String& Name) {
  return AddNew<TKelSimpleXMLElemClassic>(Name, String());
}
TKelSimpleXMLElemClassic* TKelSimpleXMLElems::Add(const String& Name, const String& Value) {
  return AddNew<TKelSimpleXMLElemClassic>(Name, Value);
}
TKelSimpleXMLElemClassic* TKelSimpleXMLElems::Add(const String& Name, Int64 Value) {
  return AddNew<TKelSimpleXMLElemClassic>(Name, IntText(Value));
}
TKelSimpleXMLElemClassic* TKelSimpleXMLElems::Add(const String& Name, bool Value) {
  // Booleans are stored as "-1" and "0", the same form SetBoolValue writes.
  return AddNew<TKelSimpleXMLElemClassic>(Name, Value ? u"-1" : u"0");
}
TKelSimpleXMLElemClassic* TKelSimpleXMLElems::Add(const String& Name, TStream* Value, Integer BufferSize) {
  // Stores the stream's remaining bytes as hex text; GetBinaryValue decodes them again.
  return AddNew<TKelSimpleXMLElemClassic>(Name, StreamToHex(Value, BufferSize));
}
// Takes ownership of an existing element, detaching it from its previous parent first.
TKelSimpleXMLElem* TKelSimpleXMLElems::Add(TKelSimpleXMLElem* Value) { return InsertNode(Value, -1, false); }

TKelSimpleXMLElemClassic* TKelSimpleXMLElems::AddFirst(const String& Name) {
  auto* Node = new TKelSimpleXMLElemClassic(FParent ? FParent->SimpleXML() : nullptr);
  Node->FName = Name;
  InsertNode(Node, 0, true);
  return Node;
}
TKelSimpleXMLElem* TKelSimpleXMLElems::AddFirst(TKelSimpleXMLElem* Value) { return InsertNode(Value, 0, true); }

TKelSimpleXMLElemComment* TKelSimpleXMLElems::AddComment(const String& Name, const String& Value) {
  return AddNew<TKelSimpleXMLElemComment>(Name, Value);
}
TKelSimpleXMLElemCData* TKelSimpleXMLElems::AddCData(const String& Name, const String& Value) {
  return AddNew<TKelSimpleXMLElemCData>(Name, Value);
}
TKelSimpleXMLElemText* TKelSimpleXMLElems::AddText(const String& Name, const String& Value) {
  return AddNew<TKelSimpleXMLElemText>(Name, Value);
}

TKelSimpleXMLElem* TKelSimpleXMLElems::Insert(TKelSimpleXMLElem* Value, Integer Index) {
  if (!Value) return nullptr;
  // A negative index means the front; an index past the end appends.
  if (Index < 0) Index = 0;
  return InsertNode(Value, Index, false);
}

TKelSimpleXMLElemClassic* TKelSimpleXMLElems::Insert(const String& Name, Integer Index) {
  auto* Node = new TKelSimpleXMLElemClassic(FParent ? FParent->SimpleXML() : nullptr);
  Node->FName = Name;
  Insert(Node, Index);
  return Node;
}

void TKelSimpleXMLElems::Delete(Integer Index) {
  if (!FElems || Index < 0 || Index >= FElems->Count()) return;
  // Notify with opRemove erases the element from its view and the list and then frees it. An
  // out-of-range index is ignored.
  Notify(GetItem(Index), opRemove);
}

// Deletes the first child with the name, or does nothing when IndexOf returns -1.
void TKelSimpleXMLElems::Delete(const String& Name) { Delete(IndexOf(Name)); }

// Returns the index the element had, or -1 when it was not a child of this list.
Integer TKelSimpleXMLElems::Remove(TKelSimpleXMLElem* Value) {
  Integer Index = IndexOf(Value);
  if (Index >= 0) Notify(Value, opRemove);
  return Index;
}

void TKelSimpleXMLElems::Move(Integer CurIndex, Integer NewIndex) {
  if (FElems) FElems->Move(CurIndex, NewIndex);
}

Integer TKelSimpleXMLElems::IndexOf(const TKelSimpleXMLElem* Value) const {
  return FElems ? FElems->IndexOf(Value) : -1;
}

// Returns the first child with the name, under the case rule the list was created with.
Integer TKelSimpleXMLElems::IndexOf(const String& Name) { return FElems ? FElems->IndexOfName(Name) : -1; }

// An existing child is returned as it is. Otherwise, with sxoAutoCreate, a child holding Default
// is appended; without it, null is returned.
TKelSimpleXMLElem* TKelSimpleXMLElems::FindOrCreate(const String& Name, const String& Default) {
  Integer I = IndexOf(Name);
  if (I >= 0) return GetItem(I);
  TKelSimpleXML* Doc = FParent ? FParent->SimpleXML() : nullptr;
  if (Doc && Doc->Options().Contains(sxoAutoCreate)) return Add(Name, Default);
  return nullptr;
}

TKelSimpleXMLElem* TKelSimpleXMLElems::GetItemNamed(const String& Name) { return FindOrCreate(Name, String()); }

// Default serves both as the value of a newly created child and as the result when the child is
// absent.
String TKelSimpleXMLElems::Value(const String& Name, const String& Default) {
  TKelSimpleXMLElem* E = FindOrCreate(Name, Default);
  return E ? E->Value() : Default;
}

Int64 TKelSimpleXMLElems::IntValue(const String& Name, Int64 Default) {
  // The default is stored as text. A child that exists but does not parse still reads as -1,
  // through IntValue.
  TKelSimpleXMLElem* E = FindOrCreate(Name, IntText(Default));
  return E ? E->IntValue() : Default;
}

bool TKelSimpleXMLElems::BoolValue(const String& Name, bool Default) {
  TKelSimpleXMLElem* E = FindOrCreate(Name, Default ? u"-1" : u"0");
  // A child that exists but has an empty value also yields Default.
  return (E && !E->Value().empty()) ? E->BoolValue() : Default;
}

long double TKelSimpleXMLElems::FloatValue(const String& Name, long double Default) {
  // The probe formats Default with the same settings FloatValue parses with, so a newly created
  // child reads back the same number.
  TKelSimpleXMLData Probe;
  Probe.SetFloatValue(Default);
  TKelSimpleXMLElem* E = FindOrCreate(Name, Probe.Value());
  return E ? E->FloatValue() : Default;
}

void TKelSimpleXMLElems::BinaryValue(const String& Name, TStream* Stream) {
  // Nothing is written to the stream when the child is missing and cannot be auto-created.
  if (TKelSimpleXMLElem* E = GetItemNamed(Name)) E->GetBinaryValue(Stream, 0);
}

// Returns the existing view for the name. Otherwise it builds a new view by scanning the children
// with an exact name match and registers it, so that later inserts, removals and renames keep it
// in step. The views list owns the view.
TKelSimpleXMLNamedElems* TKelSimpleXMLElems::GetNamedElems(const String& Name) {
  if (TKelSimpleXMLNamedElems* View = FindNamedView(Name)) return View;
  if (!FNamedElems) {
    TKelSimpleXML* Doc = FParent ? FParent->SimpleXML() : nullptr;
    FNamedElems = std::make_unique<TKelSimpleItemHashedList>(Doc && Doc->Options().Contains(sxoCaseSensitive));
  }
  auto* View = new TKelSimpleXMLNamedElems(this, Name);
  if (FElems)
    for (TKelSimpleItem* Item : FElems->Items())
      if (Item->Name() == Name) View->FItems.push_back(static_cast<TKelSimpleXMLElem*>(Item));
  FNamedElems->Add(View);
  return View;
}

void TKelSimpleXMLElems::QuickSort(Integer L, Integer R, const TKelSimpleXMLElemCompare& Compare) {
  // Hoare partition on the item vector; the comparer sees indexes, so the
  // pivot is re-located after every swap that moves it.
  std::vector<TKelSimpleItem*>& V = FElems->Items();
  while (L < R) {
    // The middle index is the pivot. The comparer always receives the pivot's current index P
    // rather than a value.
    Integer I = L, J = R, P = L + (R - L) / 2;
    do {
      while (Compare(this, I, P) < 0) ++I;
      while (Compare(this, J, P) > 0) --J;
      if (I <= J) {
        if (I != J) {
          std::swap(V[static_cast<size_t>(I)], V[static_cast<size_t>(J)]);
          // A swap that moves the pivot changes its index, so P follows it; otherwise later
          // comparisons would use the wrong element.
          if (P == I)
            P = J;
          else if (P == J)
            P = I;
        }
        ++I;
        --J;
      }
    } while (I <= J);
    // Recurse into the smaller half to bound the depth.
    if (J - L < R - I) {
      if (L < J) QuickSort(L, J, Compare);
      // The loop carries on with the larger half instead of recursing into it.
      L = I;
    } else {
      if (I < R) QuickSort(I, R, Compare);
      R = J;
    }
  }
}

void TKelSimpleXMLElems::Sort() {
  // Orders by name with ASCII case folding; a shorter name that is a prefix of a longer one comes
  // first. For example "A" sorts before "b", and "item" sorts before "Item2". Equal names may end
  // up in any order.
  CustomSort([](TKelSimpleXMLElems* Elems, Integer A, Integer B) {
    const String& X = Elems->GetItem(A)->Name();
    const String& Y = Elems->GetItem(B)->Name();
    size_t N = std::min(X.size(), Y.size());
    for (size_t I = 0; I < N; ++I) {
      Char CX = ElemAsciiUpper(X[I]), CY = ElemAsciiUpper(Y[I]);
      if (CX != CY) return static_cast<Integer>(CX) - static_cast<Integer>(CY);
    }
    return static_cast<Integer>(X.size()) - static_cast<Integer>(Y.size());
  });
}

void TKelSimpleXMLElems::CustomSort(const TKelSimpleXMLElemCompare& AFunction) {
  // A list with fewer than two elements is left as it is. After sorting, the name hash is dropped
  // because indexes have changed.
  if (!FElems || FElems->Count() < 2) return;
  QuickSort(0, FElems->Count() - 1, AFunction);
  FElems->InvalidateHash();
}

void TKelSimpleXMLElems::Clear() {
  // The views are cleared first, because they point at children that the list then frees.
  if (FNamedElems) FNamedElems->Clear();
  if (FElems) FElems->Clear();
}

void TKelSimpleXMLElems::Notify(TKelSimpleXMLElem* Value, TOperation Operation) {
  if (!Value) return;
  if (Operation == opInsert) {
    // Inserting only sets the links; InsertNode has already placed the element in the list.
    Value->FParent = FParent;
    Value->FSimpleXML = FParent ? FParent->SimpleXML() : nullptr;
  } else if (Value->FParent == FParent && FElems) {
    RemoveFromNamedView(Value);
    Integer I = FElems->IndexOf(Value);
    if (I >= 0) FElems->Delete(I);
  }
}

// ---------------------------------------------------------------- attribute lists

TKelSimpleXMLProps::~TKelSimpleXMLProps() { Clear(); }

// Duplicate names are allowed; name lookups return the first one.
TKelSimpleXMLProp* TKelSimpleXMLProps::Add(const String& Name, const String& Value) {
  auto* P = new TKelSimpleXMLProp(FParent, Name, Value);
  FProperties.push_back(P);
  return P;
}
TKelSimpleXMLProp* TKelSimpleXMLProps::Add(const String& Name, Int64 Value) { return Add(Name, IntText(Value)); }
TKelSimpleXMLProp* TKelSimpleXMLProps::Add(const String& Name, bool Value) {
  return Add(Name, String(Value ? u"-1" : u"0"));
}
TKelSimpleXMLProp* TKelSimpleXMLProps::Add(const String& Name, const AnsiString& Value) {
  return Add(Name, CodePageToUnicode(Value, 0));
}

// An index equal to Count appends, and anything outside 0 to Count throws EStringListError.
TKelSimpleXMLProp* TKelSimpleXMLProps::Insert(Integer Index, const String& Name, const String& Value) {
  if (Index < 0 || Index > Count()) throw EStringListError(u"List index out of bounds (" + IntText(Index) + u")");
  auto* P = new TKelSimpleXMLProp(FParent, Name, Value);
  FProperties.insert(FProperties.begin() + Index, P);
  return P;
}
TKelSimpleXMLProp* TKelSimpleXMLProps::Insert(Integer Index, const String& Name, Int64 Value) {
  return Insert(Index, Name, IntText(Value));
}
TKelSimpleXMLProp* TKelSimpleXMLProps::Insert(Integer Index, const String& Name, bool Value) {
  return Insert(Index, Name, String(Value ? u"-1" : u"0"));
}

// Unlike GetItem, an out-of-range index is ignored rather than thrown.
void TKelSimpleXMLProps::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) return;
  TKelSimpleXMLProp* P = FProperties[static_cast<size_t>(Index)];
  FProperties.erase(FProperties.begin() + Index);
  delete P;
}

void TKelSimpleXMLProps::Delete(const String& Name) { Delete(IndexOfName(Name)); }

// The vector is detached before the attributes are freed, so the list is already empty while they
// are destroyed.
void TKelSimpleXMLProps::Clear() {
  std::vector<TKelSimpleXMLProp*> Old;
  Old.swap(FProperties);
  for (TKelSimpleXMLProp* P : Old) delete P;
}

TKelSimpleXMLProp* TKelSimpleXMLProps::GetItem(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EStringListError(u"List index out of bounds (" + IntText(Index) + u")");
  return FProperties[static_cast<size_t>(Index)];
}

Integer TKelSimpleXMLProps::IndexOfName(const String& Name) const {
  // Attribute names compare as string-list names do (TStringList.Values):
  // locale-aware and without regard to case, accented letters included, so
  // a hand-edited file whose attribute case differs still reads.
  for (size_t I = 0; I < FProperties.size(); ++I)
    if (AnsiSameText(FProperties[I]->Name(), Name)) return static_cast<Integer>(I);
  return -1;
}

// With sxoAutoCreate, a missing attribute is appended with Default as its value; without it, null
// is returned.
TKelSimpleXMLProp* TKelSimpleXMLProps::FindOrCreate(const String& Name, const String& Default) {
  Integer I = IndexOfName(Name);
  if (I >= 0) return FProperties[static_cast<size_t>(I)];
  TKelSimpleXML* Doc = FParent ? FParent->SimpleXML() : nullptr;
  if (Doc && Doc->Options().Contains(sxoAutoCreate)) return Add(Name, Default);
  return nullptr;
}

// Looks up an attribute without ever creating one, whatever the document options say.
TKelSimpleXMLProp* TKelSimpleXMLProps::Find(const String& Name) const {
  Integer I = IndexOfName(Name);
  return I < 0 ? nullptr : FProperties[static_cast<size_t>(I)];
}

TKelSimpleXMLProp* TKelSimpleXMLProps::GetItemNamed(const String& Name) { return FindOrCreate(Name, String()); }

String TKelSimpleXMLProps::Value(const String& Name, const String& Default) {
  TKelSimpleXMLProp* P = FindOrCreate(Name, Default);
  return P ? P->Value() : Default;
}

Int64 TKelSimpleXMLProps::IntValue(const String& Name, Int64 Default) {
  TKelSimpleXMLProp* P = FindOrCreate(Name, IntText(Default));
  return P ? P->IntValue() : Default;
}

bool TKelSimpleXMLProps::BoolValue(const String& Name, bool Default) {
  TKelSimpleXMLProp* P = FindOrCreate(Name, Default ? u"-1" : u"0");
  // An attribute that is present but empty also yields Default.
  return (P && !P->Value().empty()) ? P->BoolValue() : Default;
}

long double TKelSimpleXMLProps::FloatValue(const String& Name, long double Default) {
  TKelSimpleXMLData Probe;
  Probe.SetFloatValue(Default);
  TKelSimpleXMLProp* P = FindOrCreate(Name, Probe.Value());
  return P ? P->FloatValue() : Default;
}

// Moves the named attributes, in the order given, to the front; names that are absent are skipped.
// The search starts at Next, so an attribute already placed is never moved again, and a name given
// twice picks up the next attribute with that name. For example [b,x,a] with Order {a,b} gives
// [a,b,x].
void TKelSimpleXMLProps::SortProperties(std::initializer_list<String> Order) {
  size_t Next = 0;
  for (const String& Name : Order) {
    Integer I = -1;
    for (size_t K = Next; K < FProperties.size(); ++K)
      if (AnsiSameText(FProperties[K]->Name(), Name)) {
        I = static_cast<Integer>(K);
        break;
      }
    if (I < 0) continue;
    TKelSimpleXMLProp* P = FProperties[static_cast<size_t>(I)];
    FProperties.erase(FProperties.begin() + I);
    FProperties.insert(FProperties.begin() + static_cast<std::ptrdiff_t>(Next), P);
    ++Next;
  }
}

// ---------------------------------------------------------------- prolog

TKelSimpleXMLElemsProlog::TKelSimpleXMLElemsProlog(TKelSimpleXML* ASimpleXML)
    : FElems(
          std::make_unique<TKelSimpleItemHashedList>(ASimpleXML && ASimpleXML->Options().Contains(sxoCaseSensitive))),
      FSimpleXML(ASimpleXML) {}

// Out-of-range indexes throw, through the hashed list.
TKelSimpleXMLElem* TKelSimpleXMLElemsProlog::GetItem(Integer Index) const {
  return static_cast<TKelSimpleXMLElem*>(FElems->GetItem(Index));
}

// Prolog entries belong to the document but have no parent element.
TKelSimpleXMLElem* TKelSimpleXMLElemsProlog::Add(TKelSimpleXMLElem* Value) {
  Value->FSimpleXML = FSimpleXML;
  Value->FParent = nullptr;
  FElems->Add(Value);
  return Value;
}

// Returns the first entry whose dynamic type is a header, or null when there is none.
TKelSimpleXMLElemHeader* TKelSimpleXMLElemsProlog::Header() const {
  for (TKelSimpleItem* Item : FElems->Items())
    if (auto* H = dynamic_cast<TKelSimpleXMLElemHeader*>(Item)) return H;
  return nullptr;
}

// Creates a header and appends it when there is none.
TKelSimpleXMLElemHeader* TKelSimpleXMLElemsProlog::FindHeader() {
  if (TKelSimpleXMLElemHeader* H = Header()) return H;
  auto* H = new TKelSimpleXMLElemHeader(FSimpleXML);
  Add(H);
  return H;
}

TKelSimpleXMLElemComment* TKelSimpleXMLElemsProlog::AddComment(const String& AValue) {
  // The header is ensured first, so when the prolog was empty it comes before the new entry.
  FindHeader();
  auto* E = new TKelSimpleXMLElemComment(FSimpleXML);
  E->SetValue(AValue);
  Add(E);
  return E;
}

TKelSimpleXMLElemDocType* TKelSimpleXMLElemsProlog::AddDocType(const String& AValue) {
  FindHeader();
  auto* E = new TKelSimpleXMLElemDocType(FSimpleXML);
  E->SetValue(AValue);
  Add(E);
  return E;
}

TKelSimpleXMLElemSheet* TKelSimpleXMLElemsProlog::AddStyleSheet(const String& AType, const String& AHRef) {
  FindHeader();
  auto* E = new TKelSimpleXMLElemSheet(FSimpleXML);
  // This entry has no parent yet, so SetName just assigns the name.
  E->SetName(u"xml-stylesheet");
  E->Properties()->Add(u"type", AType);
  E->Properties()->Add(u"href", AHRef);
  Add(E);
  return E;
}

TKelSimpleXMLElemMSOApplication* TKelSimpleXMLElemsProlog::AddMSOApplication(const String& AProgId) {
  FindHeader();
  auto* E = new TKelSimpleXMLElemMSOApplication(FSimpleXML);
  E->SetName(u"mso-application");
  E->Properties()->Add(u"progid", AProgId);
  Add(E);
  return E;
}

// ---------------------------------------------------------------- document

TKelSimpleXML::TKelSimpleXML() {
  // The root is created with the document pointer, so its lists pick up the document's options.
  FRoot = new TKelSimpleXMLElemClassic(this);
  FProlog = new TKelSimpleXMLElemsProlog(this);
}

TKelSimpleXML::~TKelSimpleXML() {
  delete FRoot;
  delete FProlog;
}

namespace {
// Accepts only a non-empty string made entirely of ASCII blanks.
bool IsIndentText(const String& S) {
  if (S.empty()) return false;
  return std::all_of(S.begin(), S.end(), IsAsciiSpace);
}
}  // namespace

void TKelSimpleXML::SetIndentString(const String& Value) {
  // Any other value, such as "" or "--", is silently ignored and the old indent is kept.
  if (IsIndentText(Value)) FIndentString = Value;
}

void TKelSimpleXML::SetBaseIndentString(const String& Value) {
  if (IsIndentText(Value)) FBaseIndentString = Value;
}

// Setting the name also loads the file at once, with encoding detection.
void TKelSimpleXML::SetFileName(const String& Value) {
  FFileName = Value;
  LoadFromFile(Value, seAuto, 0);
}

// The user handler runs first, then escaping. sxoAutoEncodeValue takes priority over
// sxoAutoEncodeEntity.
void TKelSimpleXML::EncodeValue(String& Value) {
  if (OnEncodeValue) OnEncodeValue(this, Value);
  if (FOptions.Contains(sxoAutoEncodeValue))
    Value = EncodeXmlCharRefs(Value);
  else if (FOptions.Contains(sxoAutoEncodeEntity))
    Value = EncodeXmlEntities(Value);
}

// The steps run in the reverse order of EncodeValue: unescaping first, then the handler. That way
// the handler sees the same form it produced.
void TKelSimpleXML::DecodeValue(String& Value) {
  if (FOptions.Contains(sxoAutoEncodeValue))
    Value = DecodeXmlCharRefs(Value);
  else if (FOptions.Contains(sxoAutoEncodeEntity))
    Value = DecodeXmlEntities(Value);
  if (OnDecodeValue) OnDecodeValue(this, Value);
}

void TKelSimpleXML::DoLoadProgress(TKelStringStream* StringStream) {
  if (!OnLoadProgress) return;
  TStream* S = StringStream ? StringStream->Stream() : nullptr;
  // Position and size are capped at INT32_MAX to fit Integer. For example, a 3 GiB stream reports
  // 2147483647. Without a stream, both are reported as 0.
  Integer Pos = S ? static_cast<Integer>(std::min<Int64>(S->Position(), INT32_MAX)) : 0;
  Integer Total = S ? static_cast<Integer>(std::min<Int64>(S->Size(), INT32_MAX)) : 0;
  OnLoadProgress(this, Pos, Total);
}

void TKelSimpleXML::DoSaveProgress() {
  // The counter advances even when no handler is set, so the count stays correct if a handler is
  // attached part way through.
  ++FSaveCurrent;
  if (OnSaveProgress) OnSaveProgress(this, FSaveCurrent, FSaveCount);
}

void TKelSimpleXML::DoTagParsed(const String& Name) {
  if (OnTagParsed) OnTagParsed(this, Name);
}

void TKelSimpleXML::DoValueParsed(const String& Name, const String& Value) {
  if (OnValueParsed) OnValueParsed(this, Name, Value);
}
