#include "net/ftplist_mask.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <utility>
#include <vector>

using namespace ftplist_detail;

namespace {

// A step as text: its kind, its count where it counts characters, its
// field and a value taken from the mask ("Capture 10 Permissions",
// "SetValue BlockSize=512").
std::string StepText(const MaskStep& step) {
  static const char* const kKinds[] = {"Capture",  "Skip",          "StarWord", "StarRest", "StarDigits",
                                       "SkipWord", "SkipBlanks",    "Dot",      "Blank",    "NextLine",
                                       "SetValue", "NameSeparator", "DirColumn"};
  static const std::pair<AnsiString TFTPList::*, const char*> kFields[] = {{&TFTPList::Monthnames, "Monthnames"},
                                                                           {&TFTPList::BlockSize, "BlockSize"},
                                                                           {&TFTPList::DirFlagValue, "DirFlagValue"},
                                                                           {&TFTPList::FileName, "FileName"},
                                                                           {&TFTPList::VMSFileName, "VMSFileName"},
                                                                           {&TFTPList::Day, "Day"},
                                                                           {&TFTPList::Month, "Month"},
                                                                           {&TFTPList::ThreeMonth, "ThreeMonth"},
                                                                           {&TFTPList::YearTime, "YearTime"},
                                                                           {&TFTPList::Year, "Year"},
                                                                           {&TFTPList::Hours, "Hours"},
                                                                           {&TFTPList::HoursModif, "HoursModif"},
                                                                           {&TFTPList::Minutes, "Minutes"},
                                                                           {&TFTPList::Seconds, "Seconds"},
                                                                           {&TFTPList::Size, "Size"},
                                                                           {&TFTPList::Permissions, "Permissions"},
                                                                           {&TFTPList::DirFlag, "DirFlag"}};
  std::string text = kKinds[static_cast<int>(step.Kind)];
  if (step.Kind == StepKind::Capture || step.Kind == StepKind::Skip) text += " " + std::to_string(step.Count);
  for (const auto& [field, name] : kFields) {
    if (step.Field == field) text += std::string(" ") + name;
  }
  if (step.Kind == StepKind::SetValue) text += "=" + step.Value;
  return text;
}

std::string StepsText(const CompiledMask& steps) {
  std::string text;
  for (const MaskStep& step : steps) text += (text.empty() ? "" : ", ") + StepText(step);
  return text;
}

CompiledMask Compiled(std::string_view mask) {
  CompiledMask steps;
  CompileMask(mask, steps);
  return steps;
}

// The steps as ParseLines prepares them.
CompiledMask Prepared(std::string_view mask) {
  CompiledMask steps = Compiled(mask);
  MarkBlankGaps(steps);
  MarkNameColumn(steps);
  AddFieldChecks(steps);
  return steps;
}

}  // namespace

// What "*", "!", "$" and "=" become depends on the mask character before
// them and on whether the name ends the mask.
TEST(FtpListMask, CompileMaskTurnsRunsAndSpecialCharactersIntoSteps) {
  // A mask and its steps.
  const std::pair<const char*, const char*> cases[] = {
      {"pppppppppp $!S*$TTT$DD$UUUUU$n*",
       "Capture 10 Permissions, Skip 1, SkipBlanks, SkipWord, Capture 1 Size, StarDigits Size, SkipBlanks, "
       "Capture 3 ThreeMonth, SkipBlanks, Capture 2 Day, SkipBlanks, Capture 5 YearTime, NameSeparator, "
       "Capture 1 FileName, StarRest FileName"},
      // "d!" before the name that ends the mask is the folder column; a
      // "$" before "$n*" is plain blanks.
      {"H $ d!n*",
       "Capture 1 HoursModif, Skip 1, SkipBlanks, Skip 1, Capture 1 DirFlag, DirColumn, Capture 1 FileName, "
       "StarRest FileName"},
      {"d!$$n*", "Capture 1 DirFlag, SkipWord, SkipBlanks, NameSeparator, Capture 1 FileName, StarRest FileName"},
      // A "*" not at the end reads a word; after a letter that is no name,
      // digits that go nowhere.
      {"n*\\x*.v*",
       "Capture 1 FileName, StarWord FileName, NextLine, Blank, StarDigits, Dot, Capture 1 VMSFileName, "
       "StarRest VMSFileName"},
      // Values taken from the mask itself; an "=" after anything else only
      // consumes.
      {"d=O S=512 T=JanFebMarAprMaiJunJulAugSepOktNovDez-=",
       "Capture 1 DirFlag, SetValue DirFlagValue=O, Skip 1, Capture 1 Size, SetValue BlockSize=512, Skip 1, "
       "Capture 1 ThreeMonth, SetValue Monthnames=JanFebMarAprMaiJunJulAugSepOktNovDez, Skip 1, Skip 1"},
      // A value the mask cuts short is what there is.
      {"d=", "Capture 1 DirFlag, Skip 1"},
      {"T=Jan", "Capture 1 ThreeMonth, SetValue Monthnames=Jan"},
      {"", ""},
  };
  for (const auto& [mask, steps] : cases) EXPECT_EQ(StepsText(Compiled(mask)), steps) << mask;
}

TEST(FtpListMask, CompileMaskEmptiesTheStepsFirst) {
  CompiledMask steps = Compiled("pppppppppp n*");
  CompileMask("n*", steps);
  EXPECT_EQ(StepsText(steps), StepsText(Compiled("n*")));
}

// Only a mask without a field it could check must find its gaps blank, and
// only the gaps after its first field.
TEST(FtpListMask, BlankGapsOnlyInMasksThatReadNothingTheyCouldCheck) {
  const auto blankSkips = [](std::string_view mask) {
    std::vector<std::size_t> at;
    const CompiledMask steps = Prepared(mask);
    for (std::size_t k = 0; k < steps.size(); ++k) {
      if (steps[k].MustBeBlank) at.push_back(k);
    }
    return at;
  };
  EXPECT_EQ(blankSkips("  d        n*"), (std::vector<std::size_t>{2}));
  EXPECT_EQ(blankSkips("nnnn  d=O   n*"), (std::vector<std::size_t>{1, 4}));
  EXPECT_EQ(blankSkips("v*  n"), (std::vector<std::size_t>{2}));
  EXPECT_TRUE(blankSkips("nnnn   SSSS").empty());
  EXPECT_TRUE(blankSkips("  d   TTT n*").empty());
  EXPECT_TRUE(blankSkips("pppppppppp n*").empty());
  EXPECT_TRUE(blankSkips("nnnn    hh").empty());
}

// The name that ends a mask may begin with a blank of its own only where
// the step before it fixes the name's column.
TEST(FtpListMask, NameColumnIsFixedOnlyByTheStepBeforeTheName) {
  const struct {
    const char* Mask;
    bool MayStartBlank;
  } cases[] = {
      {"S* $n*", true},            // the one blank after the field
      {"MM $ d!n*", true},         // after a Windows server's <DIR>
      {"TTT DD  YYYY n*", true},   // spelt-out columns in a mask with checks
      {"  d          n*", false},  // the catch-all's gap must be blank
      {"S* !n*", false},           // after a skipped word
      {"S* $n", false},            // the name does not run to the end
      {"S* nn*", false},           // more than one character before "*"
      {"n*", false},               // nothing before the name
      {"S* v*", false},            // not the name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    const CompiledMask steps = Prepared(c.Mask);
    bool marked = false;
    for (const MaskStep& step : steps) marked = marked || step.NameMayStartBlank;
    EXPECT_EQ(marked, c.MayStartBlank);
  }
}

// A field is checked once, on the last step that writes it; names, month
// names and years are checked only by the plausibility test.
TEST(FtpListMask, FieldChecksSitOnTheLastStepThatWritesTheField) {
  const auto checks = [](std::string_view mask) {
    std::vector<FieldCheck> all;
    for (const MaskStep& step : Prepared(mask)) all.push_back(step.Check);
    return all;
  };
  using F = FieldCheck;
  EXPECT_EQ(checks("DD MM hh:mm:ssH"), (std::vector<F>{F::Day, F::None, F::Month, F::None, F::Hours, F::None,
                                                       F::Minutes, F::None, F::Seconds, F::HoursModif}));
  EXPECT_EQ(checks("pppppppppp S*"), (std::vector<F>{F::Permissions, F::None, F::None, F::Size}));
  EXPECT_EQ(checks("DD$DD"), (std::vector<F>{F::None, F::None, F::Day}));
  EXPECT_EQ(checks("S=512"), (std::vector<F>{F::Size, F::None}));
  EXPECT_EQ(checks("nnnn.nnn TTT YY UUUUU"),
            (std::vector<F>{F::None, F::None, F::None, F::None, F::None, F::None, F::None, F::None, F::None}));
}

TEST(FtpListMask, FieldPassesItsCheck) {
  const struct {
    FieldCheck Check;
    const char* Field;
    bool Passes;
  } cases[] = {
      {FieldCheck::None, "anything", true},
      {FieldCheck::Day, "", true},
      {FieldCheck::Day, " 1", true},
      {FieldCheck::Day, "31 ", true},
      {FieldCheck::Day, "0", false},
      {FieldCheck::Day, "32", false},
      {FieldCheck::Day, "1a", false},
      {FieldCheck::Day, "  ", false},
      {FieldCheck::Month, "12", true},
      {FieldCheck::Month, "13", false},
      {FieldCheck::Hours, "00", true},
      {FieldCheck::Hours, "24", true},
      {FieldCheck::Hours, "25", false},
      {FieldCheck::Hours, "-1", false},
      {FieldCheck::Minutes, "59", true},
      {FieldCheck::Minutes, "60", false},
      {FieldCheck::Seconds, "0", true},
      {FieldCheck::Seconds, "60", false},
      {FieldCheck::HoursModif, "", true},
      {FieldCheck::HoursModif, "a", true},
      {FieldCheck::HoursModif, "P", true},
      {FieldCheck::HoursModif, "M", false},
      {FieldCheck::Size, "", true},
      {FieldCheck::Size, "   ", true},
      {FieldCheck::Size, " 4096 ", true},
      {FieldCheck::Size, "4 096", false},
      {FieldCheck::Size, "-1", false},
      {FieldCheck::Permissions, "", true},
      {FieldCheck::Permissions, "drwxr-xr-x", true},
      {FieldCheck::Permissions, "lrwxrwxrwx", true},
      {FieldCheck::Permissions, "drwxr-xr-x+", false},
      {FieldCheck::Permissions, "drwxr-xr-", false},
      {FieldCheck::Permissions, "DRWXR-XR-X", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.Check) << " \"" << c.Field << '"');
    EXPECT_EQ(FieldPasses(c.Check, c.Field), c.Passes);
  }
}

// The scratch fields a step may change each have a bit of their own, so that
// a run can tell which fields to put back.
TEST(FtpListMask, EveryFieldAStepWritesHasABitOfItsOwn) {
  std::uint32_t seen = 0;
  for (const MaskStep& step : Compiled("pdnvSDMYTUhmsH d=x S=2 T=")) {
    if (!step.Field) continue;
    const std::uint32_t bit = FieldBit(step.Field);
    ASSERT_NE(bit, 0u);
    EXPECT_EQ(bit & (bit - 1), 0u);
    seen |= bit;
  }
  EXPECT_EQ(std::popcount(seen), static_cast<int>(kScratchFieldCount));
  EXPECT_EQ(FieldBit(nullptr), 0u);
}

// Resuming a mask where the one before it stood needs the fields after a
// step to be the beginnings of the fields after the last: no "." trimming
// the name, no "=" overwriting a value.
TEST(FtpListMask, AppendsOnlyWithoutDotsAndValues) {
  EXPECT_TRUE(AppendsOnly(Compiled("pppppppppp $!!!S*$TTT$DD$UUUUU$n*")));
  EXPECT_TRUE(AppendsOnly(Compiled("n*\\x   SSSS")));
  EXPECT_FALSE(AppendsOnly(Compiled("nnnnnnnn.nnn  dSSSS")));
  EXPECT_FALSE(AppendsOnly(Compiled("- d=  SSSSS  n*")));
  EXPECT_FALSE(AppendsOnly(Compiled("S=512")));
}

TEST(FtpListMask, SameStepComparesEverythingARunReads) {
  const CompiledMask unix = Prepared("pppppppppp $!S*$TTT$DD$UUUUU$n*");
  const CompiledMask other = Prepared("pppppppppp $!S*$DD$TTT$UUUUU$n*");
  std::size_t shared = 0;
  while (shared < unix.size() && SameStep(unix[shared], other[shared])) ++shared;
  EXPECT_EQ(shared, 7u);  // up to the month and day, which trade places
  CompiledMask marked = unix;
  marked[1].MustBeBlank = true;
  EXPECT_FALSE(SameStep(unix[1], marked[1]));
  CompiledMask valued = Compiled("S=512");
  CompiledMask otherValue = Compiled("S=1024");
  EXPECT_FALSE(SameStep(valued[1], otherValue[1]));
}
