/*
 * Checks the charset table in both directions: a name, matched in any ASCII letter case, gives its
 * code page, and a code page gives the name of the first row holding it. Apart from ASCII case a
 * name must match exactly, and an unknown name or code page raises an EKelCharsetError.
 */
#include <gtest/gtest.h>

#include "rtl/Unicode.h"
#include "xml/KelCharsets.h"

namespace {

TEST(Charsets, NameToCodePageTakesTheFirstRow) {
  const struct {
    const char16_t* Name;
    Word CodePage;
  } Cases[] = {
      {u"utf-8", 65001},       {u"UTF-8", 65001}, {u"Utf-8", 65001},       {u"iso-8859-1", 28591}, {u"latin1", 28591},
      {u"us-ascii", 20127},    {u"euc-kr", 949},  {u"iso-2022-jp", 50220}, {u"ISO-8859-8", 28598}, {u"visual", 28598},
      {u"windows-1252", 1252}, {u"x-ansi", 1252}, {u"utf-16", 1200},       {u"unicodeFFFE", 1201}, {u"l3,", 28593},
      {u"latin3", 28593},      {u"ascii", 20127}, {u"ibm775", 775},        {u"koi8-r", 20866},     {u"shift_jis", 932},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(UTF16ToUTF8(C.Name));
    // Several names share a code page, as latin1 and iso-8859-1 both give 28591; the lookup
    // ignores ASCII case and nothing else.
    EXPECT_EQ(CharsetNameToCodePage(C.Name), C.CodePage);
  }
}

// Code page 932 under the names other tools write (the registered name and
// the code page's own), in any ASCII letter case; the name written for 932
// stays the table's first.
TEST(Charsets, Windows31JAndCp932NameCodePage932) {
  for (const char16_t* Name : {u"Windows-31J", u"windows-31j", u"WINDOWS-31J", u"cp932", u"CP932", u"Cp932"}) {
    SCOPED_TRACE(UTF16ToUTF8(Name));
    EXPECT_EQ(CharsetNameToCodePage(Name), 932);
  }
  EXPECT_EQ(CodePageToCharsetName(932), u"shift_jis");
  // A cut-short or lengthened form of a known name does not match.
  EXPECT_THROW(CharsetNameToCodePage(u"Windows-31"), EKelCharsetError);
  EXPECT_THROW(CharsetNameToCodePage(u"cp9320"), EKelCharsetError);
}

TEST(Charsets, CodePageToNameTakesTheFirstRow) {
  const struct {
    Word CodePage;
    const char16_t* Name;
  } Cases[] = {
      {1252, u"Windows-1252"}, {65001, u"utf-8"},      {1200, u"utf-16"},      {28591, u"iso-8859-1"},
      {20127, u"us-ascii"},    {1201, u"unicodeFFFE"}, {28593, u"iso-8859-3"}, {708, u"ASMO-708"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.CodePage);
    // 1252 comes back as Windows-1252 with a capital W, the spelling of the table's first row,
    // though the name lookup accepts any case.
    EXPECT_EQ(CodePageToCharsetName(C.CodePage), C.Name);
  }
}

TEST(Charsets, NoMatchRaises) {
  for (const String& Name : {String(u"utf8"), String(u""), String(u"l3"), String(u"utf-8 "),
                             // Only ASCII letters fold: a dotless capital I does not match "i".
                             String(u"\u0130so-8859-1")}) {
    SCOPED_TRACE(UTF16ToUTF8(Name));
    try {
      CharsetNameToCodePage(Name);
      ADD_FAILURE() << "no exception";
    } catch (const EKelCharsetError& E) {
      EXPECT_EQ(E.Message(), u"No matching charset");
    }
  }
  EXPECT_THROW(CodePageToCharsetName(0), EKelCharsetError);
  // Only the base class EKelError is asked for here, so any exception derived from it passes.
  EXPECT_THROW(CodePageToCharsetName(12345), EKelError);
}

}  // namespace
