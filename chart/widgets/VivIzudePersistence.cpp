/*
 * Turns the registered, published properties of an object into one JSON document and reads such a
 * document back, with each class described once in the process-wide registry. TVivIzudePersistence
 * is the entry point: it builds a TVivIzudeWriter or TVivIzudeReader over a stream. Both walk the
 * class description taken from the registry and handle each object as a list, a collection, a
 * picture or a plain object whose first member is "$type". The root object's IVivIzudePersistence
 * filter, if it has one, is picked up at Write or Read and is asked about the properties of every
 * object in the tree. A load first writes a snapshot of the object and reads that snapshot back
 * when the load throws.
 */
#include "chart/widgets/VivIzudePersistence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "chart/drawing/VivIzudeGraphics.h"
#include "rtl/SysUtils.h"

namespace {

// The texts of the doubles JSON has no number for.
constexpr const char16_t* kNotANumber = u"NaN";
constexpr const char16_t* kInfinity = u"Infinity";
constexpr const char16_t* kMinusInfinity = u"-Infinity";

// Widens each byte to one char16_t unchanged, so only ASCII text keeps its characters; used for
// the type-kind names.
String AsciiText(const char* Text) {
  String Out;
  while (*Text) Out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*Text++)));
  return Out;
}

// Every failure in this unit, writing included, is raised as EVivIzudeReaderException.
[[noreturn]] void Raise(const String& Message) { throw EVivIzudeReaderException(Message); }

// Gives the value 0..15 of one hex digit in either case, or -1, which callers treat as not hex.
int HexDigit(char16_t C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  return -1;
}

bool IsStringKind(TTypeKind Kind) {
  return Kind == tkChar || Kind == tkString || Kind == tkWChar || Kind == tkLString || Kind == tkUString;
}

// The kinds WriteProperty can turn into JSON; any other kind is skipped in a snapshot and raised
// otherwise.
bool IsWritableKind(TTypeKind Kind) {
  return Kind == tkInteger || Kind == tkEnumeration || Kind == tkSet || Kind == tkFloat || Kind == tkInt64 ||
         Kind == tkClass || IsStringKind(Kind);
}

// Text to bytes two characters at a time; false when a pair is not hex.
bool HexToBytes(const String& Text, TBytes& Bytes) {
  // Pairs are read from the start. With an odd length the last character is not read, and a bad
  // pair returns false, e.g. "0AZZ" gives {10} and false.
  Bytes.clear();
  for (std::size_t I = 0; I + 1 < Text.size(); I += 2) {
    const int Hi = HexDigit(Text[I]);
    const int Lo = HexDigit(Text[I + 1]);
    if (Hi < 0 || Lo < 0) return false;
    Bytes.push_back(static_cast<Byte>(Hi * 16 + Lo));
  }
  return true;
}

// Upper-case, high nibble first, so byte 0x3C gives "3C"; an empty picture gives an empty string,
// which the reader takes as nothing to load.
String BytesToHex(const TBytes& Bytes) {
  static const char16_t Digits[] = u"0123456789ABCDEF";
  String Out;
  Out.reserve(Bytes.size() * 2);
  for (Byte B : Bytes) {
    Out.push_back(Digits[B >> 4]);
    Out.push_back(Digits[B & 15]);
  }
  return Out;
}

String TypeNotFound(const String& Name) { return u"Type \"" + Name + u"\" not found"; }

}  // namespace

// The names follow the enumeration's order, so the ordinal of Kind picks its name; an ordinal past
// the table yields "tkUnknown".
String TypeKindName(TTypeKind Kind) {
  static const char* const Names[] = {
      "tkUnknown", "tkInteger",  "tkChar",    "tkEnumeration", "tkFloat",   "tkString",    "tkSet",    "tkClass",
      "tkMethod",  "tkWChar",    "tkLString", "tkWString",     "tkVariant", "tkArray",     "tkRecord", "tkInterface",
      "tkInt64",   "tkDynArray", "tkUString", "tkClassRef",    "tkPointer", "tkProcedure", "tkMRecord"};
  const auto Index = static_cast<std::size_t>(Kind);
  return Index < std::size(Names) ? AsciiText(Names[Index]) : String(u"tkUnknown");
}

// Only integer properties whose type name is one of these three are treated as colours, and so
// written as "#RRGGBB" or "gcNull".
bool TVivIzudePropInfo::IsColor() const {
  return Kind == tkInteger && (TypeName == u"TColor" || TypeName == u"TAlphaColor" || TypeName == u"TGraphicsColor");
}

// Walks up the Parent chain starting at this class, so a class inherits from itself; a null Base
// gives false.
bool TVivIzudeClassInfo::InheritsFrom(const TVivIzudeClassInfo* Base) const {
  for (const TVivIzudeClassInfo* C = this; C; C = C->Parent)
    if (C == Base) return true;
  return false;
}

std::vector<const TVivIzudePropInfo*> TVivIzudeClassInfo::PersistedProperties() const {
  // Ancestors first, so that a redeclared property takes the descendant's accessors.
  std::vector<const TVivIzudeClassInfo*> Chain;
  // Inserting at the front turns the walk from this class upward into a list from the root
  // ancestor down.
  for (const TVivIzudeClassInfo* C = this; C; C = C->Parent) Chain.insert(Chain.begin(), C);
  std::map<String, const TVivIzudePropInfo*> ByName;
  for (const TVivIzudeClassInfo* C : Chain)
    for (const TVivIzudePropInfo& P : C->OwnProperties) ByName[UpperCase(P.Name)] = &P;
  std::vector<const TVivIzudePropInfo*> Out;
  // Events and read-only entries are dropped after merging, so a read-only redeclaration in a
  // descendant also keeps the ancestor's writable property out.
  for (const auto& [Key, P] : ByName)
    if (P->Kind != tkMethod && P->Writable()) Out.push_back(P);
  return Out;  // the map's order is the ASCII upper-case order
}

// Returns the first case-insensitive match from this class upward, so a descendant's redeclaration
// wins here as it does in PersistedProperties.
const TVivIzudePropInfo* TVivIzudeClassInfo::FindProperty(const String& AName) const {
  for (const TVivIzudeClassInfo* C = this; C; C = C->Parent)
    for (const TVivIzudePropInfo& P : C->OwnProperties)
      if (SameText(P.Name, AName)) return &P;
  return nullptr;
}

// The nearest class in the chain that has this access supplies it; the writer and reader try list,
// collection and picture access in that order.
const TVivIzudeListAccess* TVivIzudeClassInfo::ListAccess() const {
  for (const TVivIzudeClassInfo* C = this; C; C = C->Parent)
    if (C->List) return C->List.get();
  return nullptr;
}

const TVivIzudeCollectionAccess* TVivIzudeClassInfo::CollectionAccess() const {
  for (const TVivIzudeClassInfo* C = this; C; C = C->Parent)
    if (C->Collection) return C->Collection.get();
  return nullptr;
}

const TVivIzudePictureAccess* TVivIzudeClassInfo::PictureAccess() const {
  for (const TVivIzudeClassInfo* C = this; C; C = C->Parent)
    if (C->Picture) return C->Picture.get();
  return nullptr;
}

// A function-local static is built on first use, so registration from start-up code does not
// depend on the order in which units are initialised.
TVivIzudeClassRegistry& TVivIzudeClassRegistry::Instance() {
  static TVivIzudeClassRegistry Registry;
  return Registry;
}

TVivIzudeClassInfo& TVivIzudeClassRegistry::Add(std::type_index Type, const String& AName) {
  // operator[] creates an empty slot for a new type, so the branch below runs only for a type
  // registered before.
  auto& Slot = FByType[Type];
  if (Slot) {
    // Registering again starts the description afresh.
    FByName.erase(UpperCase(Slot->Name));
  }
  // A fresh description replaces any earlier one, so properties from a previous registration of
  // the type are not kept.
  Slot = std::make_unique<TVivIzudeClassInfo>();
  Slot->Name = AName;
  // A name already registered for another type is taken over by this one; Find by name then
  // returns the latest.
  FByName[UpperCase(AName)] = Slot.get();
  return *Slot;
}

const TVivIzudeClassInfo* TVivIzudeClassRegistry::Find(const String& AName) const {
  // Names are looked up in upper case, so "tshape" finds "TShape".
  auto It = FByName.find(UpperCase(AName));
  return It == FByName.end() ? nullptr : It->second;
}

const TVivIzudeClassInfo* TVivIzudeClassRegistry::Find(std::type_index Type) const {
  auto It = FByType.find(Type);
  return It == FByType.end() ? nullptr : It->second.get();
}

// Uses the object's dynamic type, so an object of an unregistered class derived from a registered
// one gives nullptr, as does a null object.
const TVivIzudeClassInfo* TVivIzudeClassRegistry::ClassOf(const TObject* AObject) const {
  return AObject ? Find(std::type_index(typeid(*AObject))) : nullptr;
}

const std::vector<String> PersistenceExcludedProperties = {u"Align",
                                                           u"AllowFocus",
                                                           u"Anchors",
                                                           u"BevelEdges",
                                                           u"BevelInner",
                                                           u"BevelKind",
                                                           u"BevelOuter",
                                                           u"BevelWidth",
                                                           u"BiDiMode",
                                                           u"BitmapContainer",
                                                           u"BorderSpacing",
                                                           u"CanParentFocus",
                                                           u"ClipChildren",
                                                           u"ClipParent",
                                                           u"Constraints",
                                                           u"Ctl3D",
                                                           u"DisableFocusEffect",
                                                           u"DoubleBuffered",
                                                           u"DragCursor",
                                                           u"DragKind",
                                                           u"DragMode",
                                                           u"Enabled",
                                                           u"EnableDragHighLight",
                                                           u"Height",
                                                           u"Hint",
                                                           u"HitTest",
                                                           u"Locked",
                                                           u"Margins",
                                                           u"Name",
                                                           u"Opacity",
                                                           u"Padding",
                                                           u"ParentBiDiMode",
                                                           u"ParentColor",
                                                           u"ParentCtl3D",
                                                           u"ParentDoubleBuffered",
                                                           u"ParentFont",
                                                           u"ParentShowHint",
                                                           u"PopupMenu",
                                                           u"Position",
                                                           u"RotationAngle",
                                                           u"RotationCenter",
                                                           u"Scale",
                                                           u"ShowHint",
                                                           u"Size",
                                                           u"StyleElements",
                                                           u"StyleName",
                                                           u"TabOrder",
                                                           u"TabStop",
                                                           u"Tag",
                                                           u"Touch",
                                                           u"TouchTargetExpansion",
                                                           u"Visible",
                                                           u"Width"};

// Linear case-insensitive scan of the list above; e.g. "width" matches "Width".
bool IsPersistenceExcludedProperty(const String& AName) {
  return std::any_of(PersistenceExcludedProperties.begin(), PersistenceExcludedProperties.end(),
                     [&](const String& N) { return SameText(N, AName); });
}

// ---------------------------------------------------------------- writer

TVivIzudeWriter::TVivIzudeWriter(TStream* AStream) : FWriter(new TVivIzudeJSONWriter(AStream)) {}

TVivIzudeWriter::~TVivIzudeWriter() { delete FWriter; }

void TVivIzudeWriter::Write(TObject* AObject) {
  // A snapshot ignores the root's filter so that every value is kept.
  FFilter = FSnapshot ? nullptr : dynamic_cast<IVivIzudePersistence*>(AObject);
  WriteValue(AObject);
  // Hands the complete text to the target now, so that a failing target is reported.
  FWriter->Close();
}

void TVivIzudeWriter::WriteValue(TObject* AObject) {
  // A null sub-object is written as JSON null, which ReadInto expects for a null held object.
  if (!AObject) {
    FWriter->WriteNull();
    return;
  }
  const TVivIzudeClassInfo* Info = TVivIzudeClassRegistry::Instance().ClassOf(AObject);
  if (!Info) Raise(u"Object of an unregistered class cannot be written");
  // List, collection and picture access are tried in this order, so a class that has more than one
  // is handled by the first.
  if (const auto* L = Info->ListAccess()) {
    FWriter->WriteBeginArray();
    // Each item goes through WriteObject, so it becomes an object with "$type", which CreateObject
    // needs to make it on load; a null item has no registered class and raises.
    for (Integer I = 0, N = L->Count(AObject); I < N; ++I) WriteObject(L->Item(AObject, I));
    FWriter->WriteEndArray();
  } else if (const auto* C = Info->CollectionAccess()) {
    FWriter->WriteBeginArray();
    for (Integer I = 0, N = C->Count(AObject); I < N; ++I) WriteObject(C->Item(AObject, I));
    FWriter->WriteEndArray();
  } else if (const auto* P = Info->PictureAccess()) {
    // At the top level the JSON writer refuses a bare string.
    FWriter->WriteString(BytesToHex(P->Save(AObject)));
  } else {
    WriteObject(AObject);
  }
}

void TVivIzudeWriter::WriteObject(TObject* AObject) {
  const TVivIzudeClassInfo* Info = TVivIzudeClassRegistry::Instance().ClassOf(AObject);
  if (!Info) Raise(u"Object of an unregistered class cannot be written");
  FWriter->WriteBeginObject();
  // The type member comes first because ReadTypeMember accepts no other member before it.
  FWriter->WriteName(VivIzudeTypeKey).WriteString(Info->Name);
  for (const TVivIzudePropInfo* Prop : Info->PersistedProperties()) {
    // The filter is the root object's, but it is asked about the properties of every object,
    // nested ones included.
    if (FFilter && !FFilter->CanSaveProperty(AObject, Prop->Name, Prop->Kind)) continue;
    // A snapshot keeps every value, so that putting it back is exact.
    if (!FSnapshot && Prop->Stored && !Prop->Stored(AObject)) continue;
    WriteProperty(AObject, *Prop);
  }
  FWriter->WriteEndObject();
}

void TVivIzudeWriter::WriteProperty(TObject* AObject, const TVivIzudePropInfo& Prop) {
  // Records, pointers and other kinds the format cannot hold raise by name when saving; a snapshot
  // passes them over so that a load can still be undone.
  if (!IsWritableKind(Prop.Kind)) {
    if (FSnapshot) return;
    Raise(u"Cannot write property " + Prop.Name + u" with type " + TypeKindName(Prop.Kind));
  }
  const TVivIzudeValue V = Prop.Get(AObject);
  FWriter->WriteName(Prop.Name);
  // A sub-object is written in full as the property's value: as a list, a collection, a picture or
  // an object.
  if (Prop.Kind == tkClass) {
    WriteValue(std::get<TObject*>(V));
  } else if (Prop.IsColor()) {
    // "#RRGGBB" cannot hold a system colour: a snapshot without a resolver
    // keeps the colour itself, as a number.
    if (FSnapshot && !FResolver)
      FWriter->WriteInteger(std::get<Int64>(V));
    else
      FWriter->WriteString(TVivIzudePersistence::ColorToHexString(static_cast<TColor>(std::get<Int64>(V)), FResolver));
  } else if (const bool* B = std::get_if<bool>(&V)) {
    FWriter->WriteBoolean(*B);
  } else if (const double* D = std::get_if<double>(&V)) {
    // JSON has no number for these: a bare INF or NAN would make the whole
    // document unreadable, so they are written as names the reader knows.
    if (std::isnan(*D))
      FWriter->WriteString(kNotANumber);
    else if (std::isinf(*D))
      FWriter->WriteString(*D < 0 ? kMinusInfinity : kInfinity);
    else
      FWriter->WriteDouble(*D);
  } else if (const String* S = std::get_if<String>(&V)) {
    FWriter->WriteString(*S);
  } else if (IsStringKind(Prop.Kind)) {
    // Char kinds hold their code as Int64 and are written as a one-character string, e.g. 65
    // becomes "A".
    FWriter->WriteString(String(1, static_cast<char16_t>(std::get<Int64>(V))));
  } else {
    // Integers, sets (as their bit pattern) and enumerations other than Boolean arrive here as
    // numbers.
    FWriter->WriteInteger(std::get<Int64>(V));
  }
}

// ---------------------------------------------------------------- reader

TVivIzudeReader::TVivIzudeReader(TStream* AStream) : FReader(new TVivIzudeJSONReader(AStream)) {}

TVivIzudeReader::~TVivIzudeReader() { delete FReader; }

void TVivIzudeReader::Read(TObject* AObject) {
  // Fills the existing AObject; the root's filter applies except in a snapshot, which must restore
  // every value.
  FFilter = FSnapshot ? nullptr : dynamic_cast<IVivIzudePersistence*>(AObject);
  ReadInto(AObject);
}

TObject* TVivIzudeReader::Read(const TVivIzudeClassInfo* ABase) {
  // Reading into a new object uses no filter.
  FFilter = nullptr;
  return CreateObject(ABase);
}

void TVivIzudeReader::ReadTypeMember() {
  // Opens the object and requires its first member to be named "$type"; the caller then reads the
  // class-name string that follows.
  FReader->ReadBeginObject();
  if (!FReader->HasNext() || FReader->ReadName() != VivIzudeTypeKey)
    throw EVivIzudeReaderException(u"\"" + String(VivIzudeTypeKey) + u"\" property not found in Object descriptor.");
}

void TVivIzudeReader::ReadInto(TObject* AObject) {
  // A null held sub-object expects JSON null in the document, which is what the writer writes for
  // it.
  if (!AObject) {
    FReader->ReadNull();
    return;
  }
  const TVivIzudeClassInfo* Info = TVivIzudeClassRegistry::Instance().ClassOf(AObject);
  if (!Info) Raise(u"Object of an unregistered class cannot be read");
  if (const auto* L = Info->ListAccess()) {
    FReader->ReadBeginArray();
    // The list is emptied only after the opening bracket has been read; each element is made as
    // whatever registered class its "$type" names.
    L->Clear(AObject);
    while (FReader->HasNext()) {
      // The element is owned here only until Append takes it over.
      std::unique_ptr<TObject> Item(CreateObject(nullptr));
      L->Append(AObject, Item.release());
    }
    FReader->ReadEndArray();
  } else if (const auto* C = Info->CollectionAccess()) {
    FReader->ReadBeginArray();
    C->Clear(AObject);
    while (FReader->HasNext()) {
      // The element is a temporary: AddFrom copies it into the collection, and it is destroyed at
      // the end of each pass.
      std::unique_ptr<TObject> Temp(CreateObject(nullptr));
      C->AddFrom(AObject, Temp.get());
    }
    FReader->ReadEndArray();
  } else if (const auto* P = Info->PictureAccess()) {
    const String Text = FReader->ReadString();
    if (Text.empty()) {
      // A document leaves a picture alone; a snapshot of an empty one empties it.
      if (FSnapshot && P->Clear) P->Clear(AObject);
      return;
    }
    TBytes Bytes;
    // Bad hex leaves the picture as it is and is only reported as a warning, so the rest of the
    // document still loads.
    if (!HexToBytes(Text, Bytes)) {
      FWarnings.push_back(u"Picture of class " + Info->Name + u" is not hexadecimal text; left unchanged");
      return;
    }
    if (!P->Load(AObject, Bytes))
      FWarnings.push_back(u"Picture of class " + Info->Name + u" is in no known format; left unchanged");
  } else {
    // A plain object is filled in place, so it keeps its own class whatever "$type" says.
    ReadTypeMember();
    FReader->ReadString();  // the stored class name is not compared
    ReadMembers(AObject, *Info);
    FReader->ReadEndObject();
  }
}

TObject* TVivIzudeReader::CreateObject(const TVivIzudeClassInfo* ABase) {
  ReadTypeMember();
  const String Name = FReader->ReadString();
  const TVivIzudeClassInfo* Info = TVivIzudeClassRegistry::Instance().Find(Name);
  if (!Info) Raise(TypeNotFound(Name));
  // With ABase given, the named class must be ABase or a descendant; a "$type" naming an unrelated
  // class raises here before anything is made.
  if (ABase && !Info->InheritsFrom(ABase)) Raise(u"Type \"" + Name + u"\" does not inherit from " + ABase->Name);
  if (!Info->Create) Raise(u"Type \"" + Name + u"\" not supported");
  // Held by unique_ptr so that a member that fails to read frees the new object.
  std::unique_ptr<TObject> Obj(Info->Create());
  ReadMembers(Obj.get(), *Info);
  FReader->ReadEndObject();
  return Obj.release();
}

void TVivIzudeReader::ReadMembers(TObject* AObject, const TVivIzudeClassInfo& Info) {
  while (FReader->HasNext()) {
    const String Name = FReader->ReadName();
    const TVivIzudePropInfo* Prop = Info.FindProperty(Name);
    // Unknown names, read-only and event entries, and values the filter refuses are skipped whole,
    // so documents with extra members still load; class-typed members are never put to the filter.
    if (!Prop || !Prop->Writable() || Prop->Kind == tkMethod ||
        (Prop->Kind != tkClass && FFilter && !FFilter->CanLoadProperty(AObject, Prop->Name, Prop->Kind))) {
      FReader->SkipValue();
      continue;
    }
    if (Prop->Kind == tkClass) {
      // A sub-object is filled in place through its getter, never replaced; the same root filter
      // is asked about its own members.
      TObject* Held = std::get<TObject*>(Prop->Get(AObject));
      ReadInto(Held);
    } else {
      ReadProperty(AObject, *Prop);
    }
  }
}

double TVivIzudeReader::ReadFloat(const TVivIzudePropInfo& Prop) {
  // Non-finite values arrive as exactly these strings, as WriteProperty writes them; any other
  // string raises.
  if (FReader->Peek() == jstoText) {
    const String Text = FReader->ReadString();
    if (Text == kNotANumber) return std::numeric_limits<double>::quiet_NaN();
    if (Text == kInfinity) return std::numeric_limits<double>::infinity();
    if (Text == kMinusInfinity) return -std::numeric_limits<double>::infinity();
    Raise(u"Property " + Prop.Name + u" holds no number: " + Text);
  }
  return FReader->ReadDouble();
}

void TVivIzudeReader::ReadProperty(TObject* AObject, const TVivIzudePropInfo& Prop) {
  TVivIzudeValue V;
  // A snapshot written without a resolver holds colours as numbers; checking Peek lets a snapshot
  // with hex colours, as CopySettings makes with a resolver, take the next branch instead.
  if (Prop.IsColor() && FSnapshot && FReader->Peek() == jstoNumber) {
    V = FReader->ReadInt64();
  } else if (Prop.IsColor()) {
    const String Text = FReader->ReadString();
    // "gcNull" maps back to -1; any other text goes to HexToColor, which gives 0 for bad pairs
    // rather than raising.
    V = static_cast<Int64>(Text == u"gcNull" ? -1 : TVivIzudePersistence::HexToColor(Text));
  } else if (Prop.Kind == tkEnumeration && Prop.TypeName == u"Boolean") {
    // A Boolean enumeration is read as a JSON true or false, not as an ordinal.
    V = FReader->ReadBoolean();
  } else if (Prop.Kind == tkEnumeration) {
    V = static_cast<Int64>(FReader->ReadInteger());
  } else if (Prop.Kind == tkInteger || Prop.Kind == tkSet || Prop.Kind == tkInt64) {
    // Written as 64-bit numbers: an unsigned 32-bit value or a set with a
    // high member does not fit a signed 32-bit read.
    V = FReader->ReadInt64();
  } else if (Prop.Kind == tkFloat) {
    V = ReadFloat(Prop);
  } else if (Prop.Kind == tkWChar || Prop.Kind == tkChar) {
    const String Text = FReader->ReadString();
    // An empty string reads as code 0; of a longer string only the first character is kept.
    V = static_cast<Int64>(Text.empty() ? 0 : Text[0]);
  } else if (IsStringKind(Prop.Kind)) {
    V = FReader->ReadString();
  } else {
    Raise(u"Cannot read property " + Prop.Name + u" with type " + TypeKindName(Prop.Kind));
  }
  // Every Int64 result is range-checked, colours and characters included: a 32-bit integer
  // property has Min -2147483648 and Max 2147483647, so 3000000000 raises before Set is called.
  if (const Int64* N = std::get_if<Int64>(&V); N && (*N < Prop.Min || *N > Prop.Max))
    Raise(u"Value out of range for property " + Prop.Name);
  // Only finite values are bounded: for a single-precision property FloatMax is about 3.4e38, so
  // 1e39 raises while "Infinity" is accepted.
  if (const double* D = std::get_if<double>(&V); D && std::isfinite(*D) && std::fabs(*D) > Prop.FloatMax)
    Raise(u"Value out of range for property " + Prop.Name);
  // Set can still refuse the value, as Enum properties do for ordinals past High; the object is
  // then left partly loaded, and LoadSettingsFromStream restores it.
  Prop.Set(AObject, V);
}

// ---------------------------------------------------------------- class methods

void TVivIzudePersistence::SaveSettingsToStream(TObject* AObject, TStream* AStream) {
  // The JSON writer hands its text to the stream only once the document is
  // complete, so a failure appends nothing.
  TVivIzudeWriter Writer(AStream);
  Writer.Write(AObject);
}

void TVivIzudePersistence::SaveSettingsToFile(TObject* AObject, const String& AFileName) {
  // The document is built in memory first; the file is created, and so emptied, only after the
  // save has succeeded.
  TBytesStream Buffer;
  SaveSettingsToStream(AObject, &Buffer);
  TFileStream File(AFileName, fmCreate);
  const TBytes& Bytes = Buffer.Bytes();
  File.WriteBuffer(Bytes.data(), static_cast<Integer>(Buffer.Size()));
}

void TVivIzudePersistence::LoadSettingsFromStream(TObject* AObject, TStream* AStream, std::vector<String>* AWarnings) {
  // A snapshot of the present state, put back when the load fails half-way.
  TBytesStream Snapshot;
  {
    TVivIzudeWriter Saver(&Snapshot);
    // Snapshot mode keeps values a filter or stored-flag would hide and passes over kinds it
    // cannot write, so the restore can put back everything the load may change.
    Saver.SetSnapshotMode(true);
    Saver.Write(AObject);
  }
  // The document is always read from the start of AStream, whatever its position was.
  AStream->SetPosition(0);
  TVivIzudeReader Reader(AStream);
  try {
    Reader.Read(AObject);
  } catch (...) {
    // The snapshot is read back in snapshot mode, so no filter applies; the original exception is
    // then rethrown.
    Snapshot.SetPosition(0);
    TVivIzudeReader Restorer(&Snapshot);
    Restorer.SetSnapshotMode(true);
    Restorer.Read(AObject);
    throw;
  }
  // Warnings are handed over only when the load has succeeded.
  if (AWarnings) *AWarnings = Reader.Warnings();
}

void TVivIzudePersistence::LoadSettingsFromFile(TObject* AObject, const String& AFileName,
                                                std::vector<String>* AWarnings) {
  TBytesStream Buffer;
  {
    // The file is read whole and closed before loading, so the lock that denies others write
    // access lasts only for the copy.
    TFileStream File(AFileName, fmOpenRead | fmShareDenyWrite);
    Buffer.LoadFromStream(&File);
  }
  LoadSettingsFromStream(AObject, &Buffer, AWarnings);
}

void TVivIzudePersistence::CopySettings(TObject* ASource, TObject* ADest,
                                        const std::function<TColor(TColor)>& AResolver) {
  // A null source or destination does nothing and raises nothing.
  if (!ASource || !ADest) return;
  auto& Registry = TVivIzudeClassRegistry::Instance();
  const TVivIzudeClassInfo* From = Registry.ClassOf(ASource);
  const TVivIzudeClassInfo* To = Registry.ClassOf(ADest);
  if (!From || !To) Raise(u"Object of an unregistered class cannot be copied");
  // ADest may be of a descendant class, since FindProperty also finds each of the source class's
  // properties on the destination class.
  if (!To->InheritsFrom(From)) Raise(u"Type \"" + To->Name + u"\" does not inherit from " + From->Name);
  TBytesStream Data;
  {
    TVivIzudeWriter Writer(&Data);
    Writer.SetSnapshotMode(true);
    // With a resolver, system colours are written as resolved "#RRGGBB"; without one they travel
    // as numbers and stay system colours.
    Writer.SetColorResolver(AResolver);
    Writer.Write(ASource);
  }
  Data.SetPosition(0);
  TVivIzudeReader Reader(&Data);
  Reader.SetSnapshotMode(true);
  Reader.Read(ADest);
}

namespace {
// The class a clone of AObject is made of: the one the registry knows under
// AObject's class name, as a reader would make it.
const TVivIzudeClassInfo& CloneClassOf(TObject* AObject) {
  const TVivIzudeClassInfo* Info = TVivIzudeClassRegistry::Instance().ClassOf(AObject);
  if (!Info) Raise(u"Object of an unregistered class cannot be cloned");
  // Looks the name up again, so the clone is of the class a reader would make for that "$type",
  // even when another type has since been registered under the same name.
  const TVivIzudeClassInfo* Named = TVivIzudeClassRegistry::Instance().Find(Info->Name);
  if (!Named) Raise(TypeNotFound(Info->Name));
  // A class that is neither default-constructible nor constructible from an owner gets no Create
  // from the builder.
  if (!Named->Create) Raise(u"Type \"" + Named->Name + u"\" not supported");
  return *Named;
}
}  // namespace

void TVivIzudePersistence::CheckCanClone(TObject* AObject) {
  // Calls CloneClassOf only for its exceptions; a null object passes.
  if (AObject) CloneClassOf(AObject);
}

std::unique_ptr<TObject> TVivIzudePersistence::CreateSameClass(TObject* AObject) {
  if (!AObject) return nullptr;
  // The new object comes from Create alone, so its settings are still those its constructor gives.
  return std::unique_ptr<TObject>(CloneClassOf(AObject).Create());
}

std::unique_ptr<TObject> TVivIzudePersistence::Clone(TObject* AObject, const std::function<TColor(TColor)>& AResolver) {
  std::unique_ptr<TObject> Copy = CreateSameClass(AObject);
  // CopySettings raises if the created class does not inherit from the source's registered class.
  if (Copy) CopySettings(AObject, Copy.get(), AResolver);
  return Copy;
}

String TVivIzudePersistence::ColorToHexString(TColor AColor, const std::function<TColor(TColor)>& AResolver) {
  // -1 is the null colour and is never resolved.
  if (AColor == -1) return u"gcNull";
  TColor Rgb = AColor;
  // A system colour goes through AResolver when one is given, and otherwise through the drawing
  // layer's resolution.
  if (IsSystemColor(AColor)) Rgb = AResolver ? AResolver(AColor) : ResolveDrawingColor(AColor);
  static const char16_t Digits[] = u"0123456789ABCDEF";
  String Out = u"#";
  // The low byte is written first: Rgb 0x0080FF gives "#FF8000".
  for (int Shift : {0, 8, 16}) {
    const int B = (Rgb >> Shift) & 0xFF;
    Out.push_back(Digits[B >> 4]);
    Out.push_back(Digits[B & 15]);
  }
  return Out;
}

TColor TVivIzudePersistence::HexToColor(const String& AText) {
  // Characters 2-3, 4-5 and 6-7; a pair that is missing or not hex gives 0.
  TColor Result = 0;
  // Reverses ColorToHexString: "#FF8000" gives 0xFF from the first pair, 0x80<<8 and 0x00<<16,
  // i.e. 0x0080FF; the leading "#" is not checked.
  for (int I = 0; I < 3; ++I) {
    const std::size_t At = 1 + static_cast<std::size_t>(I) * 2;
    // A short text keeps missing pairs at zero, e.g. "#FF" gives 0xFF.
    if (At + 1 >= AText.size()) continue;
    const int Hi = HexDigit(AText[At]);
    const int Lo = HexDigit(AText[At + 1]);
    if (Hi < 0 || Lo < 0) continue;
    Result |= (Hi * 16 + Lo) << (8 * I);
  }
  return Result;
}
