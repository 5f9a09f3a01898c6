#pragma once
// The listing parser's mask compiler: a mask text such as
// "pppppppppp $!!!S*$TTT$DD$UUUUU$n*" becomes the steps that TFTPList runs against a
// line (ftplist.cpp). Both of ParseLines' paths run compiled steps: the
// plain list compiles its masks once per set of masks, and MatchLineToMask,
// the step a descendant calls mask by mask, runs those same steps (and
// compiles a mask it is given that is not one of them). Besides the steps
// the mask spells out, compiling marks what the mask's layout implies: gaps
// that must be blank, a name whose column is fixed, the field checks that
// can reject a match as soon as a field is complete, and which scratch field
// each step changes, so that a mask can start where the one before it stood.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "net/ftplist.h"
#include "net/ftplist_text.h"

namespace ftplist_detail {

// A mask compiled into steps. Runs of one capture letter, and runs of
// characters that only consume, become one step; what "*" and "=" do depends
// on the mask character before them, which is fixed by the mask text.
enum class StepKind : unsigned char {
  Capture,     // Count line characters into Field
  Skip,        // Count line characters
  StarWord,    // the characters up to the next blank into Field
  StarRest,    // the rest of the line into Field
  StarDigits,  // a run of digits, into Field when it is set
  SkipWord,    // "!"
  SkipBlanks,  // "$"
  Dot,         // "."
  Blank,       // "x"
  NextLine,    // "\"
  SetValue,    // "=" with a value from the mask: Value into Field
  // A "$" before the name that ends the mask: the one blank that ends the
  // field before the name, unless that field took it (a right-aligned year
  // "2019 "). Blanks after it are the name's.
  NameSeparator,
  // The "!" of "d!" before the name that ends the mask (a Windows server's
  // "<DIR>"): see DirColumnEnd.
  DirColumn,
};

// Checks of the plausibility test that can run as soon as a field is
// complete; failing one means the test rejects the match.
enum class FieldCheck : unsigned char { None, Day, Month, Hours, HoursModif, Minutes, Seconds, Size, Permissions };

struct MaskStep {
  StepKind Kind;
  std::size_t Count = 1;
  AnsiString TFTPList::*Field = nullptr;
  AnsiString Value;
  // Set on the last step that writes the field.
  FieldCheck Check = FieldCheck::None;
  // A Skip whose line characters must be blank (see MarkBlankGaps).
  bool MustBeBlank = false;
  // On the step that reads the name: the column it starts in is fixed by
  // the step before, so blanks there are the name's own (MarkNameColumn).
  bool NameMayStartBlank = false;
  // The bit of the scratch field the step changes (see kScratchFields), 0
  // for none.
  std::uint32_t FieldBit = 0;
};

using CompiledMask = std::vector<MaskStep>;

// The scratch fields a mask fills, each known by its index here.
inline constexpr AnsiString TFTPList::*kScratchFields[] = {
    &TFTPList::Monthnames,  &TFTPList::BlockSize,  &TFTPList::DirFlagValue, &TFTPList::FileName, &TFTPList::VMSFileName,
    &TFTPList::Day,         &TFTPList::Month,      &TFTPList::ThreeMonth,   &TFTPList::YearTime, &TFTPList::Year,
    &TFTPList::Hours,       &TFTPList::HoursModif, &TFTPList::Minutes,      &TFTPList::Seconds,  &TFTPList::Size,
    &TFTPList::Permissions, &TFTPList::DirFlag};
inline constexpr std::size_t kScratchFieldCount = std::size(kScratchFields);

// The bit of field in a set of scratch fields (its index in kScratchFields);
// 0 for a field that is none of them.
std::uint32_t FieldBit(AnsiString TFTPList::*field);

// The steps of mask, into steps (emptied first).
void CompileMask(std::string_view mask, CompiledMask& steps);
// Marks the gaps a mask that reads nothing it can check passes over as gaps
// that must be blank.
void MarkBlankGaps(CompiledMask& steps);
// Marks the name that ends a mask as one that may begin with blanks where
// its column is fixed.
void MarkNameColumn(CompiledMask& steps);
// Sets the check of each field's last writing step.
void AddFieldChecks(CompiledMask& steps);

// Whether a complete field passes its check (run while a mask matches).
inline bool NumberFieldPasses(std::string_view field, Int64 lo, Int64 hi) {
  return field.empty() || InRange(TrimBlanksView(field), lo, hi);
}

inline bool FieldPasses(FieldCheck check, std::string_view field) {
  switch (check) {
    case FieldCheck::None:
      return true;
    case FieldCheck::Day:
      return NumberFieldPasses(field, 1, 31);
    case FieldCheck::Month:
      return NumberFieldPasses(field, 1, 12);
    case FieldCheck::Hours:
      return NumberFieldPasses(field, 0, 24);
    case FieldCheck::Minutes:
    case FieldCheck::Seconds:
      return NumberFieldPasses(field, 0, 59);
    case FieldCheck::HoursModif:
      return field.empty() || field[0] == 'A' || field[0] == 'a' || field[0] == 'P' || field[0] == 'p';
    case FieldCheck::Size:
      return AllDigits(TrimBlanksView(field));
    case FieldCheck::Permissions:
      return field.empty() || (field.size() == 10 && std::all_of(field.begin(), field.end(), IsPermissionChar));
  }
  return true;
}

inline bool IsStar(StepKind kind) {
  return kind == StepKind::StarWord || kind == StepKind::StarRest || kind == StepKind::StarDigits;
}

bool SameStep(const MaskStep& a, const MaskStep& b);
// A mask whose steps only ever add to the end of the fields.
bool AppendsOnly(const CompiledMask& steps);

}  // namespace ftplist_detail
