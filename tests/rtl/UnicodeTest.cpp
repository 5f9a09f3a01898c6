/*
 * Checks the UTF-8 and UTF-16 conversions with table-driven cases. UTF8ToUTF16 replaces ill-formed
 * input, and DecodeUtf8 is run on the same bytes under all three policies. Other tests cover where
 * the one-code-point reader stops after a cut-short sequence, IsDecimalDigit across scripts, and
 * UTF16ToUTF8 round trips with lone surrogates.
 */
#include "rtl/Unicode.h"

#include <gtest/gtest.h>

namespace {

// The name is printed with any failing expectation, so the failing row can be found.
struct Utf8Case {
  const char* name;
  std::string in;
  String expected;
};

TEST(Unicode, UTF8ToUTF16DecodesValidAndReplacesInvalid) {
  const Utf8Case cases[] = {
      {"ascii", "abc", u"abc"},
      {"accents", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"astral to pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"interrupting byte kept",
       "\xC3"
       "A",
       u"\uFFFDA"},
      {"truncated at end", "ab\xE2\x82", u"ab\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three", "\xE0\x80\xAF", u"\uFFFD"},
      {"surrogate encoded", "\xED\xA0\x80", u"\uFFFD"},
      {"above max", "\xF4\x90\x80\x80", u"\uFFFD"},
      {"invalid lead", "\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UTF8ToUTF16(c.in), c.expected) << c.name;
  }
}

// Each policy on the same bytes: where they differ is what each reader of
// outside text relies on.
TEST(Unicode, EachPolicyTreatsIllFormedUTF8ItsOwnWay) {
  struct Case {
    const char* name;
    std::string in;
    String replaced;     // upReplace
    String wholeForms;   // upReplaceWholeForms
    String beforeFault;  // upFail: what came before the refusal, or all of it
    // True only for input IsValidUTF8 accepts and for which upFail succeeds.
    bool wellFormed;
  };
  const Case cases[] = {
      {"well-formed", "a\xC3\xA9\xF0\x9F\x98\x80", u"a\u00E9\U0001F600", u"a\u00E9\U0001F600", u"a\u00E9\U0001F600",
       true},
      {"C0 lead", "a\xC0\xAF", u"a\uFFFD\uFFFD", u"a\uFFFD", u"a", false},
      {"C1 lead", "\xC1\xBF", u"\uFFFD\uFFFD", u"\uFFFD", u"", false},
      {"F5 lead", "\xF5\x80\x80\x80z", u"\uFFFD\uFFFD\uFFFD\uFFFDz", u"\uFFFDz", u"", false},
      {"five-byte form", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD", u"", false},
      {"six-byte form", "\xFC\x84\x80\x80\x80\x80", String(6, u'\uFFFD'), u"\uFFFD", u"", false},
      {"FE and FF", "\xFE\xFF", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD", u"", false},
      {"cut by a letter", "\xE2\x82z", u"\uFFFDz", u"\uFFFDz", u"", false},
      {"cut by the end", "ab\xE2\x82", u"ab\uFFFD", u"ab\uFFFD", u"ab", false},
      {"surrogate", "\xED\xA0\x80", u"\uFFFD", u"\uFFFD", u"", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD", u"\uFFFD", u"", false},
      {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD", u"\uFFFD", u"", false},
  };
  for (const auto& c : cases) {
    // Starts non-empty, so every call proves it replaces the output rather than appending to it.
    String out = u"left over";
    // upReplace and upReplaceWholeForms always succeed. They differ only in how many U+FFFD
    // replacements a bad form gets, for example two versus one for the C0 lead.
    EXPECT_TRUE(DecodeUtf8(c.in, out, upReplace)) << c.name;
    EXPECT_EQ(out, c.replaced) << c.name;
    EXPECT_TRUE(DecodeUtf8(c.in, out, upReplaceWholeForms)) << c.name;
    EXPECT_EQ(out, c.wholeForms) << c.name;
    // upFail returns false exactly for ill-formed rows and leaves only the text decoded before the
    // fault.
    EXPECT_EQ(DecodeUtf8(c.in, out, upFail), c.wellFormed) << c.name;
    EXPECT_EQ(out, c.beforeFault) << c.name;
    EXPECT_EQ(IsValidUTF8(c.in), c.wellFormed) << c.name;
  }
}

// A reader that decodes one code point at a time finds the byte that cut a
// sequence short still there.
TEST(Unicode, TheByteThatCutsASequenceShortIsLeftForTheNextCodePoint) {
  // The first two bytes start a three-byte form that the third byte cuts short. The reader stops
  // at position 2, so the next call decodes the two-byte form there.
  TUtf8ByteView source{"\xE2\x82\xC3\xA9"};
  char32_t c = 0;
  EXPECT_EQ(DecodeUtf8CodePoint(source, upReplace, c), u8Invalid);
  EXPECT_EQ(c, Utf8Replacement);
  EXPECT_EQ(source.Position, 2u);
  EXPECT_EQ(DecodeUtf8CodePoint(source, upReplace, c), u8CodePoint);
  EXPECT_EQ(c, U'\u00E9');
  EXPECT_EQ(DecodeUtf8CodePoint(source, upReplace, c), u8End);
}

TEST(Unicode, DecimalDigitsOfEveryScriptAndNothingElse) {
  for (Char digit :
       {u'0', u'9', u'\u0660', u'\u0669', u'\u06F5', u'\u0967', u'\u0E59', u'\uA9F9', u'\uFF10', u'\uFF19'})
    EXPECT_TRUE(IsDecimalDigit(digit)) << int(digit);
  for (Char other : {u'/', u':', u'a', u'\u00B2', u'\u00BD', u'\u065F', u'\u2155', u'\u216B', u'\uFF1A', u'\uFFFF'})
    EXPECT_FALSE(IsDecimalDigit(other)) << int(other);
}

TEST(Unicode, UTF16ToUTF8RoundTripsAndReplacesLoneSurrogates) {
  const String text = u"Caf\u00E9 \u20AC \U0001F600";
  EXPECT_EQ(UTF8ToUTF16(UTF16ToUTF8(text)), text);
  // A lone high surrogate becomes the three-byte UTF-8 form of U+FFFD, and the following x is
  // kept.
  EXPECT_EQ(UTF16ToUTF8(String(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(UTF16ToUTF8(u"\xDC00"), "\xEF\xBF\xBD");
}

}  // namespace
