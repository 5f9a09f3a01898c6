#include "net/ftplist_mask.h"

namespace ftplist_detail {

namespace {

AnsiString TFTPList::*CaptureField(char maskChar) {
  switch (maskChar) {
    case 'p':
      return &TFTPList::Permissions;
    case 'd':
      return &TFTPList::DirFlag;
    case 'n':
      return &TFTPList::FileName;
    case 'v':
      return &TFTPList::VMSFileName;
    case 'S':
      return &TFTPList::Size;
    case 'D':
      return &TFTPList::Day;
    case 'M':
      return &TFTPList::Month;
    case 'Y':
      return &TFTPList::Year;
    case 'T':
      return &TFTPList::ThreeMonth;
    case 'U':
      return &TFTPList::YearTime;
    case 'h':
      return &TFTPList::Hours;
    case 'm':
      return &TFTPList::Minutes;
    case 's':
      return &TFTPList::Seconds;
    case 'H':
      return &TFTPList::HoursModif;
    default:
      return nullptr;
  }
}

bool IsSpecialMaskChar(char c) {
  switch (c) {
    case '*':
    case '!':
    case '$':
    case '.':
    case 'x':
    case '\\':
    case '=':
      return true;
    default:
      return false;
  }
}

FieldCheck CheckFor(AnsiString TFTPList::*field) {
  if (field == &TFTPList::Day) return FieldCheck::Day;
  if (field == &TFTPList::Month) return FieldCheck::Month;
  if (field == &TFTPList::Hours) return FieldCheck::Hours;
  if (field == &TFTPList::HoursModif) return FieldCheck::HoursModif;
  if (field == &TFTPList::Minutes) return FieldCheck::Minutes;
  if (field == &TFTPList::Seconds) return FieldCheck::Seconds;
  if (field == &TFTPList::Size) return FieldCheck::Size;
  if (field == &TFTPList::Permissions) return FieldCheck::Permissions;
  return FieldCheck::None;
}

}  // namespace

std::uint32_t FieldBit(AnsiString TFTPList::*field) {
  for (std::size_t f = 0; f < kScratchFieldCount; ++f) {
    if (kScratchFields[f] == field) return std::uint32_t(1) << f;
  }
  return 0;
}

void CompileMask(std::string_view mask, CompiledMask& steps) {
  steps.clear();
  // Whether the mask ends with "n*" from At: the name, to the line's end.
  const auto nameEnds = [mask](std::size_t At) { return mask.substr(std::min(At, mask.size())) == "n*"; };
  char last = ' ';
  std::size_t im = 0;
  while (im < mask.size()) {
    const char mc = mask[im];
    if (AnsiString TFTPList::*field = CaptureField(mc)) {
      std::size_t run = 1;
      while (im + run < mask.size() && mask[im + run] == mc) ++run;
      steps.push_back({StepKind::Capture, run, field, {}});
      im += run;
      last = mc;
      continue;
    }
    if (!IsSpecialMaskChar(mc)) {
      std::size_t run = 1;
      while (im + run < mask.size() && !CaptureField(mask[im + run]) && !IsSpecialMaskChar(mask[im + run])) ++run;
      steps.push_back({StepKind::Skip, run, nullptr, {}});
      im += run;
      last = mask[im - 1];
      continue;
    }
    switch (mc) {
      case '*':
        if (last == 'n' || last == 'v') {
          steps.push_back({im + 1 == mask.size() ? StepKind::StarRest : StepKind::StarWord, 0, CaptureField(last), {}});
        } else {
          steps.push_back({StepKind::StarDigits, 0, last == 'S' ? &TFTPList::Size : nullptr, {}});
        }
        break;
      case '!':
        steps.push_back({last == 'd' && nameEnds(im + 1) ? StepKind::DirColumn : StepKind::SkipWord, 0, nullptr, {}});
        break;
      case '$':
        steps.push_back({nameEnds(im + 1) ? StepKind::NameSeparator : StepKind::SkipBlanks, 0, nullptr, {}});
        break;
      case '.':
        steps.push_back({StepKind::Dot, 1, nullptr, {}});
        break;
      case 'x':
        steps.push_back({StepKind::Blank, 1, nullptr, {}});
        break;
      case '\\':
        steps.push_back({StepKind::NextLine, 0, nullptr, {}});
        break;
      case '=':
        if (last == 'd' && im + 1 < mask.size()) {
          steps.push_back({StepKind::SetValue, 1, &TFTPList::DirFlagValue, AnsiString(1, mask[++im])});
        } else if (last == 'S') {
          std::size_t end = im + 1;
          while (end < mask.size() && IsDigit(mask[end])) ++end;
          steps.push_back({StepKind::SetValue, 1, &TFTPList::BlockSize, AnsiString(mask.substr(im + 1, end - im - 1))});
          im = end - 1;
        } else if (last == 'T') {
          AnsiString names(mask.substr(im + 1, 36));
          im += names.size();
          steps.push_back({StepKind::SetValue, 1, &TFTPList::Monthnames, std::move(names)});
        } else {
          steps.push_back({StepKind::Skip, 1, nullptr, {}});
        }
        break;
    }
    ++im;
    last = mc;
  }
}

// A mask that reads nothing it could check (no size, date, time or
// permissions) would take any long line of a layout no other mask
// describes and cut a name from its middle. For such a mask, the columns it
// passes over after its first field must be blank: then the line is laid
// out as the mask says.
void MarkBlankGaps(CompiledMask& steps) {
  for (const MaskStep& step : steps) {
    const auto field = step.Field;
    if (field && field != &TFTPList::FileName && field != &TFTPList::VMSFileName && field != &TFTPList::DirFlag &&
        field != &TFTPList::DirFlagValue)
      return;
  }
  bool captured = false;
  for (MaskStep& step : steps) {
    if (step.Kind == StepKind::Skip && captured) step.MustBeBlank = true;
    if (step.Field) captured = true;
  }
}

// The name that ends a mask ("n*") may begin with blanks of its own where
// the step before it fixes its column: the one blank after the field before
// it, the column after a Windows server's "<DIR>", or a run of characters
// the mask spells out (in a mask with fields it can check; the catch-all
// masks keep their names from starting with a blank, so that a line of
// another layout is not read from a column in its middle).
void MarkNameColumn(CompiledMask& steps) {
  const std::size_t n = steps.size();
  if (n < 3 || steps[n - 1].Kind != StepKind::StarRest || steps[n - 1].Field != &TFTPList::FileName) return;
  MaskStep& name = steps[n - 2];
  if (name.Kind != StepKind::Capture || name.Field != &TFTPList::FileName || name.Count != 1) return;
  const MaskStep& before = steps[n - 3];
  name.NameMayStartBlank = before.Kind == StepKind::NameSeparator || before.Kind == StepKind::DirColumn ||
                           (before.Kind == StepKind::Skip && !before.MustBeBlank);
}

void AddFieldChecks(CompiledMask& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    MaskStep& step = steps[i];
    if (!step.Field || step.Kind == StepKind::SetValue) continue;
    const bool writtenLater = std::any_of(steps.begin() + i + 1, steps.end(), [&](const MaskStep& later) {
      return later.Field == step.Field || (later.Kind == StepKind::Dot && step.Field == &TFTPList::FileName);
    });
    if (!writtenLater) step.Check = CheckFor(step.Field);
  }
}

bool SameStep(const MaskStep& a, const MaskStep& b) {
  return a.Kind == b.Kind && a.Count == b.Count && a.Field == b.Field && a.Value == b.Value && a.Check == b.Check &&
         a.MustBeBlank == b.MustBeBlank && a.NameMayStartBlank == b.NameMayStartBlank;
}

// A mask whose steps only ever add to the end of the fields: the fields
// after any of its steps are the beginnings of the fields after the last.
bool AppendsOnly(const CompiledMask& steps) {
  return std::none_of(steps.begin(), steps.end(), [](const MaskStep& step) {
    return step.Kind == StepKind::Dot || step.Kind == StepKind::SetValue;
  });
}
}  // namespace ftplist_detail
