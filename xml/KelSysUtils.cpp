/*
 * Builds per-code-unit type and case tables on first use: 256 entries for one-byte codes, 65536
 * for UTF-16 units. The platform part fills them, and the type, case and case-insensitive compare
 * functions read them. std::call_once lets any accessor be the first call on any thread. The rest
 * holds text helpers with 1-based indexes, a lock created on first entry, and version-resource
 * reading. A reference-counted registry of type descriptions sits under one lock; releasing the
 * last reference to a set or enumeration also releases its element or base type, then deletes it.
 */
#include "xml/KelSysUtils.h"

#include <array>
#include <cstring>
#include <mutex>

#include "rtl/FormatSettings.h"

// Platform part (KelSysUtils_win.cpp / KelSysUtils_posix.cpp).
void KelPlatformAnsiCharTables(Word* Types, Byte* Lower, Byte* Upper);  // 256 entries each
void KelPlatformWideCharTables(Word* Types, Char* Lower, Char* Upper);  // 65536 entries each
TWin32Version KelPlatformWin32Version();

namespace {

struct TAnsiTables {
  std::array<Word, 256> Types{};
  // The platform fills the lower and upper rows; FillReflected derives the third from them and
  // Types.
  std::array<std::array<Byte, 256>, 3> Case{};  // lower, upper, reflected
};

struct TWideTables {
  std::array<Word, 65536> Types{};
  std::array<std::array<Char, 65536>, 3> Case{};
};

enum { RowLower, RowUpper, RowReflect };

TAnsiTables AnsiTables;
std::once_flag AnsiFilled;
// 400 KiB: allocated on first use, so programs that never compare text
// without case do not carry it.
std::unique_ptr<TWideTables> WideTables;
std::once_flag WideFilled;

// Derives the reflect row: a code flagged C1_UPPER maps to its lowercase, else one flagged
// C1_LOWER to its uppercase, else to itself. If 'A' is upper with lowercase 'a', then reflect['A']
// is 'a'. A code flagged both takes the lowercase.
template <typename TTypes, typename TRows>
void FillReflected(const TTypes& Types, TRows& Case) {
  for (std::size_t I = 0; I < Types.size(); ++I) {
    if (Types[I] & C1_UPPER) {
      Case[RowReflect][I] = Case[RowLower][I];
    } else if (Types[I] & C1_LOWER) {
      Case[RowReflect][I] = Case[RowUpper][I];
    } else {
      Case[RowReflect][I] = static_cast<typename TRows::value_type::value_type>(I);
    }
  }
}

// Every Ansi accessor passes through here, so the tables are filled before their first read; later
// calls only check the once flag.
const TAnsiTables& FilledAnsiTables() {
  FillAnsiCharTables();
  return AnsiTables;
}

const TWideTables& FilledWideTables() {
  FillWideCharTables();
  return *WideTables;
}

}  // namespace

void FillAnsiCharTables() {
  std::call_once(AnsiFilled, [] {
    KelPlatformAnsiCharTables(AnsiTables.Types.data(), AnsiTables.Case[RowLower].data(),
                              AnsiTables.Case[RowUpper].data());
    FillReflected(AnsiTables.Types, AnsiTables.Case);
  });
}

void FillWideCharTables() {
  std::call_once(WideFilled, [] {
    // Built in a local and moved into WideTables last, so WideTables is set only once types, case
    // rows and reflect row are all complete.
    auto Tables = std::make_unique<TWideTables>();
    KelPlatformWideCharTables(Tables->Types.data(), Tables->Case[RowLower].data(), Tables->Case[RowUpper].data());
    FillReflected(Tables->Types, Tables->Case);
    WideTables = std::move(Tables);
  });
}

Word AnsiCharType(Byte Ch) { return FilledAnsiTables().Types[Ch]; }
Byte AnsiLowerCaseOf(Byte Ch) { return FilledAnsiTables().Case[RowLower][Ch]; }
Byte AnsiUpperCaseOf(Byte Ch) { return FilledAnsiTables().Case[RowUpper][Ch]; }
Byte AnsiReflectCaseOf(Byte Ch) { return FilledAnsiTables().Case[RowReflect][Ch]; }

// Ch indexes the table directly, and all the wide accessors below share this lazy fill.
Word WideCharType(Char Ch) { return FilledWideTables().Types[Ch]; }
bool WideIsUpper(Char Ch) { return (WideCharType(Ch) & C1_UPPER) != 0; }
bool WideIsLower(Char Ch) { return (WideCharType(Ch) & C1_LOWER) != 0; }
Char WideLowerCaseOf(Char Ch) { return FilledWideTables().Case[RowLower][Ch]; }
Char WideUpperCaseOf(Char Ch) { return FilledWideTables().Case[RowUpper][Ch]; }
Char WideReflectCaseOf(Char Ch) { return FilledWideTables().Case[RowReflect][Ch]; }

// ---------------------------------------------------------------- text

Integer CountCharInText(const String& Text, Char Ch) {
  Integer Count = 0;
  for (Char C : Text) {
    if (C == Ch) ++Count;
  }
  return Count;
}

// Tab, line feed, vertical tab, form feed and carriage return (9 to 13), plus space.
bool IsAsciiSpace(Char Ch) { return (Ch >= 9 && Ch <= 13) || Ch == 32; }

// With RequireAll true, the result is true only if every unit satisfies Predicate. With it false,
// the result is true as soon as one unit does. Empty text gives false either way.
bool CheckTextChars(const String& Text, TCharPredicate Predicate, bool RequireAll) {
  if (Text.empty()) return false;
  for (Char C : Text) {
    if (Predicate(C) != RequireAll) return !RequireAll;
  }
  return RequireAll;
}

String TrimLeftWhile(const String& Text, TCharPredicate Predicate) {
  std::size_t I = 0;
  while (I < Text.size() && Predicate(Text[I])) ++I;
  return Text.substr(I);
}

// Length decides before content: "zz" against "abc" gives 2 - 3 = -1. Equal lengths go unit by
// unit through TextCompareRange.
Integer TextCompare(const String& S1, const String& S2, bool CaseSensitive) {
  if (&S1 == &S2 || (S1.empty() && S2.empty())) return 0;
  if (S1.size() != S2.size()) return static_cast<Integer>(S1.size()) - static_cast<Integer>(S2.size());
  return TextCompareRange(S1, S2, 1, CaseSensitive, static_cast<Integer>(S1.size()));
}

// Returns -2 for a bad range and -1 when exactly one text is empty. Otherwise it returns the
// difference of the first unequal units, lowercased when case-insensitive. The range is checked
// against S1 only.
Integer TextCompareRange(const String& S1, const String& S2, Integer Index, bool CaseSensitive, Integer Count) {
  if (&S1 == &S2 || (S1.empty() && S2.empty())) return (Count > 0 || S1.empty()) ? 0 : -2;
  if (S1.empty() || S2.empty()) return -1;
  if (Count <= 0 || Index < 1) return -2;
  // Computed in Int64 so Index + Count cannot overflow Integer.
  const Int64 Last = Int64{Index} + Count - 1;
  if (static_cast<Int64>(S1.size()) < Last) return -2;

  const std::size_t Start = static_cast<std::size_t>(Index) - 1;
  std::size_t N = static_cast<std::size_t>(Count);
  // A shorter S2 clips the count. S1 "abcd", S2 "ab", Index 2, Count 3 gives Start 1, InS2 1, N 1,
  // so only 'b' is compared and the result is 0.
  const std::size_t InS2 = S2.size() > Start ? S2.size() - Start : 0;
  if (InS2 < N) N = InS2;
  for (std::size_t I = Start; I < Start + N; ++I) {
    Char A = S1[I];
    Char B = S2[I];
    if (A == B) continue;
    // Raw unit difference: 'a' against 'b' gives -1.
    if (CaseSensitive) return static_cast<Integer>(A) - static_cast<Integer>(B);
    // Case-insensitive comparison goes through the lowercase table, so the first one builds the
    // wide tables.
    A = WideLowerCaseOf(A);
    B = WideLowerCaseOf(B);
    if (A != B) return static_cast<Integer>(A) - static_cast<Integer>(B);
  }
  return 0;
}

bool TextEquals(const String& S1, const String& S2, bool CaseSensitive) {
  return TextCompare(S1, S2, CaseSensitive) == 0;
}

const Char* FindWideText(const Char* Text, const Char* SubText) {
  // Null or empty text or subtext never matches.
  if (!Text || !SubText || !*Text || !*SubText) return nullptr;
  for (const Char* P = Text; *P; ++P) {
    const Char* A = P;
    const Char* B = SubText;
    // SubText's terminator ends the match, since it differs from any nonzero *A.
    while (*A && *A == *B) {
      ++A;
      ++B;
    }
    if (!*B) return P;
    if (!*A) return nullptr;  // the rest of Text is shorter than SubText
  }
  return nullptr;
}

// ---------------------------------------------------------------- locking

void TKelCriticalSection::CreateAndEnter(std::atomic<TKelCriticalSection*>& Section) {
  // The first caller creates the section and publishes it by compare-exchange. A thread that loses
  // the race frees its own copy and enters the winner's.
  if (!Section.load(std::memory_order_acquire)) {
    auto Created = std::make_unique<TKelCriticalSection>();
    if (AtomicCompareExchange<TKelCriticalSection>(Section, Created.get(), nullptr) == nullptr) {
      Created.release();  // now owned through Section
    }
  }
  Section.load(std::memory_order_acquire)->Enter();
}

// ---------------------------------------------------------------- files

bool ReadFixedVersionInfo(const String& FileName, TVSFixedFileInfo& FixedInfo) {
  TDynByteArray Buffer;
  if (!GetFileVersionResource(FileName, Buffer)) return false;
  const void* Value = nullptr;
  Cardinal Length = 0;
  // Only the root query path, returning exactly the fixed structure's size, is accepted.
  if (!QueryVersionResource(Buffer, u"\\", Value, Length) || Length != sizeof(TVSFixedFileInfo)) return false;
  std::memcpy(&FixedInfo, Value, sizeof FixedInfo);
  return true;
}

void ZeroMemoryBlock(void* P, Integer Size) {
  // A null pointer or a size of zero or less does nothing.
  if (P && Size > 0) std::memset(P, 0, static_cast<std::size_t>(Size));
}

// ---------------------------------------------------------------- locale and OS

Char LocaleDecimalSeparator() { return FormatSettings.DecimalSeparator; }
Char LocaleThousandSeparator() { return FormatSettings.ThousandSeparator; }

const TWin32Version& Win32Version() {
  // Asked of the platform once, on first call.
  static const TWin32Version Version = KelPlatformWin32Version();
  return Version;
}

bool IsWindowsVersionAtLeast(Integer Major, Integer Minor) {
  const TWin32Version& V = Win32Version();
  // A version 6.1 satisfies (6, 0) and (6, 1) but not (6, 2) or (7, 0).
  return V.Major > Major || (V.Major == Major && V.Minor >= Minor);
}

// ---------------------------------------------------------------- type descriptions

namespace {

struct TTypeEntry {
  TKelTypeDescription* Description;  // owned by the registry
  Integer RefCount;
};

TCriticalSection& TypeLock() {
  static TCriticalSection Lock;
  return Lock;
}

std::vector<TTypeEntry>& TypeEntries() {
  static std::vector<TTypeEntry> Entries;
  return Entries;
}

// Newest first, as the release order asks.
std::vector<TTypeEntry>::iterator FindType(const TKelTypeDescription* Description) {
  auto& E = TypeEntries();
  // Scans backward from the end and returns end() when the pointer is absent.
  for (auto It = E.end(); It != E.begin();) {
    --It;
    if (It->Description == Description) return It;
  }
  return E.end();
}

}  // namespace

// Takes ownership. If the pointer is already registered, its count rises and the unique_ptr lets
// go without deleting, since the registry owns the object.
void RetainTypeDescription(std::unique_ptr<TKelTypeDescription> Description) {
  if (!Description) return;
  TCriticalSectionGuard Guard(TypeLock());
  auto It = FindType(Description.get());
  if (It != TypeEntries().end()) {
    ++It->RefCount;
    Description.release();  // already owned by the registry
    return;
  }
  TypeEntries().push_back({Description.release(), 1});
}

// Only raises the count of an already registered description; an unknown pointer is ignored.
void RetainTypeDescription(TKelTypeDescription* Description) {
  TCriticalSectionGuard Guard(TypeLock());
  auto It = FindType(Description);
  if (It != TypeEntries().end()) ++It->RefCount;
}

void ReleaseTypeDescription(TKelTypeDescription* Description) {
  // The lock is re-entrant: releasing a set releases its element type
  // under the same lock.
  TCriticalSectionGuard Guard(TypeLock());
  auto It = FindType(Description);
  if (It == TypeEntries().end()) return;
  // An unknown pointer, or a count still above zero, leaves everything in place.
  if (--It->RefCount > 0) return;
  TKelTypeDescription* Dependent = nullptr;
  if (Description->Kind == TKelTypeDescription::tkSet) {
    Dependent = Description->ElementType;
  } else if (Description->Kind == TKelTypeDescription::tkEnumeration) {
    Dependent = Description->BaseType;
  }
  // A description naming itself as dependent is skipped so it is not released twice.
  if (Dependent && Dependent != Description) ReleaseTypeDescription(Dependent);
  // The release above may have moved the entries.
  It = FindType(Description);
  delete It->Description;
  TypeEntries().erase(It);
}

void ReleaseAllTypeDescriptions() {
  TCriticalSectionGuard Guard(TypeLock());
  while (!TypeEntries().empty()) {
    TTypeEntry& Last = TypeEntries().back();
    // Forcing the count to 1 lets one release delete the newest entry whatever its count.
    // Dependents it releases may leave too, so the loop runs until the registry is empty.
    Last.RefCount = 1;
    ReleaseTypeDescription(Last.Description);
  }
}

Integer TypeDescriptionCount() {
  TCriticalSectionGuard Guard(TypeLock());
  return static_cast<Integer>(TypeEntries().size());
}

Integer TypeDescriptionRefCount(const TKelTypeDescription* Description) {
  TCriticalSectionGuard Guard(TypeLock());
  auto It = FindType(Description);
  // Zero for a description not in the registry.
  return It == TypeEntries().end() ? 0 : It->RefCount;
}
