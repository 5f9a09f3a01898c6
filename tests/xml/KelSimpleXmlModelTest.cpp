/*
 * Checks the in-memory document model through its public calls: the escape and unescape helpers,
 * looking children and properties up by name, typed values, live views of same-named children, and
 * a list changing while a loop runs over it. Each test builds its own TKelSimpleXML, so no test
 * depends on another's tree. The one shared state is the process-wide format settings.
 * TFormatScope replaces them for a single case and puts the old ones back when it leaves scope.
 */
#include <gtest/gtest.h>

#include "KelSimpleXmlTestUtil.h"
#include "rtl/FormatSettings.h"

namespace {

// One input text with the output expected from EncodeXmlCharRefs and from EncodeXmlEntities.
struct EscapeCase {
  const char16_t* Text;
  const char16_t* CharRefs;
  const char16_t* Entities;
};

TEST(KelSimpleXmlEscaping, EncodeTables) {
  // In these cases both encoders write the five markup characters as named entities. Only the
  // char-ref encoder also writes control characters other than tab and line feed, and every
  // non-ASCII character, as hex references. A code point above U+FFFF becomes two references, one
  // per UTF-16 unit: U+1F600 gives &#xD83D;&#xDE00;.
  const EscapeCase Cases[] = {
      {u"\tA\n", u"\tA\n", u"\tA\n"},
      {u"\x01", u"&#x01;", u"\x01"},
      {u"\u20AC", u"&#x20AC;", u"\u20AC"},
      {u"\u00E9", u"&#xE9;", u"\u00E9"},
      {u"\"&'<>", u"&quot;&amp;&apos;&lt;&gt;", u"&quot;&amp;&apos;&lt;&gt;"},
      {u"\U0001F600", u"&#xD83D;&#xDE00;", u"\U0001F600"},
      {u"", u"", u""},
  };
  for (const EscapeCase& C : Cases) {
    EXPECT_EQ(EncodeXmlCharRefs(C.Text), C.CharRefs);
    EXPECT_EQ(EncodeXmlEntities(C.Text), C.Entities);
  }
}

TEST(KelSimpleXmlEscaping, DecodeEntitiesLeavesCharRefs) {
  // DecodeXmlEntities expands named entities without regard to case (&Lt; gives <), but keeps
  // numeric references and an &amp that lacks its semicolon. DecodeXmlCharRefs takes decimal and
  // hex (x or X) references and &AMP;. It leaves empty references, a missing semicolon and unknown
  // names such as &copy; as they are.
  EXPECT_EQ(DecodeXmlEntities(u"&#65;&Lt;&amp"), u"&#65;<&amp");
  EXPECT_EQ(DecodeXmlCharRefs(u"&#65;&#x41;&#X41;&AMP;&#;&#x;&#65&copy;"), u"AAA&&#;&#x;&#65&copy;");
}

TEST(KelSimpleXmlEscaping, DecodingTheEncodingGivesTheTextBack) {
  // The last text already looks escaped, so a round trip only works if its & is escaped again.
  const String Texts[] = {u"plain", u"a&b<c>\"d'", u"\x01\x1F\u00FF\u0100\uFFFF", u"\U0001F600 caf\u00E9 & th\u00E9",
                          u"&#65; &amp;"};
  for (const String& T : Texts) {
    EXPECT_EQ(DecodeXmlCharRefs(EncodeXmlCharRefs(T)), T);
    EXPECT_EQ(DecodeXmlEntities(EncodeXmlEntities(T)), T);
  }
}

TEST(KelSimpleXmlModel, LookupByNameAndAutoCreate) {
  TKelSimpleXML Doc;
  TKelSimpleXMLElems* Items = Doc.Root()->Items();
  // Without sxoAutoCreate, a missing name gives null and Value returns its default; neither call
  // adds a child.
  EXPECT_EQ(Items->GetItemNamed(u"Missing"), nullptr);
  EXPECT_EQ(Items->Value(u"Port", u"21"), u"21");
  EXPECT_EQ(Items->Count(), 0);
  // With sxoAutoCreate, the same lookups add a child under the asked name, holding the default, so
  // Count grows by one for each.
  Doc.SetOptions(sxoDefaultOptions + sxoAutoCreate);
  EXPECT_EQ(Items->Value(u"Port", u"21"), u"21");
  ASSERT_EQ(Items->Count(), 1);
  EXPECT_EQ(Items->GetItem(0)->Value(), u"21");
  TKelSimpleXMLElem* Created = Items->GetItemNamed(u"Missing");
  ASSERT_NE(Created, nullptr);
  EXPECT_EQ(Items->Count(), 2);
  EXPECT_EQ(Created->Parent(), Doc.Root());
  EXPECT_EQ(Created->SimpleXML(), &Doc);
  // An index equal to Count gives null rather than raising.
  EXPECT_EQ(Items->GetItem(Items->Count()), nullptr);
}

TEST(KelSimpleXmlModel, NameIndexFoldsAsciiOnly) {
  // Runs the same steps once with default name matching and once with sxoCaseSensitive.
  for (bool CaseSensitive : {false, true}) {
    TKelSimpleXML Doc;
    if (CaseSensitive) Doc.SetOptions(sxoDefaultOptions + sxoCaseSensitive);
    TKelSimpleXMLElems* Items = Doc.Root()->Items();
    Items->Add(u"Server");
    Items->Add(u"server");
    Items->Add(u"\u00C9");
    EXPECT_EQ(Items->IndexOf(u"SERVER"), CaseSensitive ? -1 : 0);
    EXPECT_EQ(Items->IndexOf(u"server"), CaseSensitive ? 1 : 0);
    EXPECT_EQ(Items->IndexOf(u"\u00E9"), -1);
    // The index follows appends, renames, deletions and sorting.
    Items->Add(u"Zeta");
    EXPECT_EQ(Items->IndexOf(u"Zeta"), 3);
    Items->GetItem(0)->SetName(u"Alpha");
    EXPECT_EQ(Items->IndexOf(u"Alpha"), 0);
    // After deleting Alpha the list is server, É, Zeta, so Zeta moves to index 2. Sorting then
    // gives server, Zeta, É in both modes.
    Items->Delete(0);
    EXPECT_EQ(Items->IndexOf(u"Zeta"), 2);
    Items->Sort();
    EXPECT_EQ(Items->GetItem(0)->Name(), u"server");
    EXPECT_EQ(Items->IndexOf(u"Zeta"), 1);
  }
}

TEST(KelSimpleXmlModel, TypedValues) {
  TKelSimpleXML Doc;
  TKelSimpleXMLElems* Items = Doc.Root()->Items();
  Items->Add(u"Port", u"abc");
  Items->Add(u"Big", Int64(-9000000000));
  Items->Add(u"Flag", true);
  Items->Add(u"Word", u"TRUE");
  // The default 21 is used only when no child has the name; a child that exists gives its own
  // reading.
  EXPECT_EQ(Items->IntValue(u"Port", 21), -1);  // present but not a number
  EXPECT_EQ(Items->IntValue(u"Big", 0), -9000000000LL);
  // True is stored as "-1", and BoolValue reads both that and "TRUE" as true.
  EXPECT_EQ(Items->GetItemNamed(u"Flag")->Value(), u"-1");
  EXPECT_TRUE(Items->BoolValue(u"Flag", false));
  EXPECT_TRUE(Items->BoolValue(u"Word", false));
  EXPECT_FALSE(Items->BoolValue(u"Nope", false));
  TKelSimpleXMLProps* Props = Doc.Root()->Properties();
  Props->Add(u"Alloue", 5);
  // The property lookup ignores case here: "alloue" finds "Alloue".
  EXPECT_EQ(Props->IntValue(u"alloue", 1), 5);
  // Without sxoAutoCreate the default comes back and no property is added.
  EXPECT_EQ(Props->Value(u"Unit", u"0"), u"0");
  TKelSimpleXMLElem* F = Items->Add(u"F");
  F->SetFloatValue(2.5L);
  EXPECT_DOUBLE_EQ(static_cast<double>(F->FloatValue()), 2.5);
}

TEST(KelSimpleXmlModel, RenamesIndentationAndReadOnlyViews) {
  TKelSimpleXML Doc;
  Doc.Root()->SetName(u"R");
  // An empty name is ignored, so the root keeps "R".
  Doc.Root()->SetName(u"");
  EXPECT_EQ(Doc.Root()->Name(), u"R");
  // Neither of these two calls leaves its text in place: the indent reads as two spaces
  // afterwards.
  Doc.SetIndentString(u"");
  Doc.SetIndentString(u" x");
  EXPECT_EQ(Doc.IndentString(), u"  ");
  Doc.SetIndentString(u"\t");
  EXPECT_EQ(Doc.IndentString(), u"\t");
  // The view already exists before any child named S does. It stays in step with later adds and
  // renames, and its own name cannot be changed.
  TKelSimpleXMLNamedElems* View = Doc.Root()->Items()->GetNamedElems(u"S");
  EXPECT_THROW(View->SetName(u"T"), EKelSimpleXMLError);
  Doc.Root()->Items()->Add(u"S");
  TKelSimpleXMLElem* T = Doc.Root()->Items()->Add(u"T");
  EXPECT_EQ(View->Count(), 1);
  T->SetName(u"S");
  EXPECT_EQ(View->Count(), 2);
  // GetNamedIndex gives a child's place among its same-named siblings: T, renamed to S, comes
  // after the first S, so 1.
  EXPECT_EQ(Doc.Root()->GetNamedIndex(T), 1);
}

TEST(KelSimpleXmlModel, NamedViewIteratesItsMembersInViewOrder) {
  TKelSimpleXML Doc;
  Doc.SetOptions(sxoDefaultOptions + sxoAutoCreate);
  TKelSimpleXMLElems* Items = Doc.Root()->Items();
  Items->Add(u"S", u"1");
  Items->Add(u"T", u"x");
  TKelSimpleXMLNamedElems* View = Items->GetNamedElems(u"S");
  // Both calls create children named S. AddFirst puts its child ahead of the others in view order.
  View->Add(u"2");
  View->AddFirst()->SetValue(u"0");
  Items->Add(u"T", u"3")->SetName(u"S");  // joins the view by renaming
  // Before the move the view reads 0,1,2,3, with the renamed child last. Moving index 3 to index 1
  // gives 0;3;1;2.
  View->Move(3, 1);
  auto Values = [&] {
    String Out;
    for (TKelSimpleXMLElem* E : *View) Out += E->Value() + u";";
    return Out;
  };
  EXPECT_EQ(Values(), u"0;3;1;2;");
  View->Delete(0);
  EXPECT_EQ(Values(), u"3;1;2;");
  // Iterating reads the members only: auto-creation stays with GetItem.
  EXPECT_EQ(View->Count(), 3);
  // Four children remain: T(x) and the three S left after the view's first member was deleted.
  EXPECT_EQ(Items->Count(), 4);
  View->Clear();
  EXPECT_EQ(Values(), u"");
}

// A list's range-for steps by index against the count as it is at each
// step: deleting the current child passes over the one that moves into its
// place and ends at the list's new end (never past it); a child appended
// during the loop is visited.
TEST(KelSimpleXmlModel, ChildrenDeletedOrAddedWhileIteratingKeepTheLoopInTheList) {
  TKelSimpleXML Doc;
  TKelSimpleXMLElems* Items = Doc.Root()->Items();
  // Four children, a to d, all named E.
  for (const char16_t* V : {u"a", u"b", u"c", u"d"}) Items->Add(u"E", V);
  String Seen;
  for (TKelSimpleXMLElem* E : *Items) {
    ASSERT_NE(E, nullptr);
    Seen += E->Value();
    // Removing a shifts b into index 0, so the next step reads index 1, which is c. Removing c
    // leaves b and d, and the count of 2 ends the loop with "ac".
    if (E->Value() == u"a" || E->Value() == u"c") Items->Remove(E);
  }
  EXPECT_EQ(Seen, u"ac");
  EXPECT_EQ(Items->Count(), 2);

  Seen.clear();
  for (TKelSimpleXMLElem* E : *Items) {
    Seen += E->Value();
    // Appending z raises the count during the loop, so the third step reaches it: "bdz".
    if (E->Value() == u"b") Items->Add(u"E", u"z");
  }
  EXPECT_EQ(Seen, u"bdz");
}

TEST(KelSimpleXmlModel, AddingANodeOfAnotherListMovesIt) {
  TKelSimpleXML Doc;
  TKelSimpleXMLElem* A = Doc.Root()->Items()->Add(u"A");
  TKelSimpleXMLElem* B = Doc.Root()->Items()->Add(u"B");
  TKelSimpleXMLElem* Child = A->Items()->Add(u"C", u"v");
  // Adding a node that already belongs to another list detaches it from A and makes B its parent,
  // with its value intact.
  B->Items()->Add(Child);
  EXPECT_EQ(A->ItemCount(), 0);
  EXPECT_EQ(B->ItemCount(), 1);
  EXPECT_EQ(Child->Parent(), B);
  EXPECT_EQ(Child->Value(), u"v");
  EXPECT_EQ(Doc.Root()->ChildsCount(), 4);
  // Remove returns the index the child had before, here 0.
  EXPECT_EQ(Doc.Root()->Items()->Remove(A), 0);
  EXPECT_EQ(Doc.Root()->ItemCount(), 1);
}

TEST(KelSimpleXmlModel, AssignCopiesTree) {
  TKelSimpleXML Doc;
  Doc.LoadFromString(u"<r a='1'><s>x</s><!--c--><t><u/></t></r>");
  TKelSimpleXML Copy;
  // Assign copies node kinds as well as names and values, so the comment stays a comment node at
  // index 1.
  Copy.Root()->Assign(Doc.Root());
  // The source was read from UTF-16 text and would be written so; compare in one encoding.
  EXPECT_EQ(SaveBytes(Copy, seUTF8), SaveBytes(Doc, seUTF8));
  EXPECT_NE(dynamic_cast<TKelSimpleXMLElemComment*>(Copy.Root()->Items()->GetItem(1)), nullptr);
}

TEST(KelSimpleXmlModel, StandaloneIsExactlyYes) {
  TKelSimpleXML Doc;
  Doc.LoadFromString(u"<?xml version=\"1.0\" standalone=\"YES\"?><r/>");
  // Only exactly "yes" counts as standalone: "YES" reads as false, and saving writes
  // standalone="no".
  EXPECT_FALSE(Doc.Prolog()->Standalone());
  std::string Out = SaveBytes(Doc, seUTF8);
  EXPECT_NE(Out.find("standalone=\"no\""), std::string::npos);
}

TEST(KelSimpleXmlModel, BinaryValuesAsHex) {
  TMemoryStream In;
  const unsigned char Bytes[] = {0x00, 0x7F, 0xAB, 0xFF};
  In.Write(Bytes, 4);
  In.SetPosition(0);
  TKelSimpleXML Doc;
  TKelSimpleXMLElem* E = Doc.Root()->Items()->Add(u"Bin", &In, 3);
  // The value is the stream's bytes as uppercase hex, two digits per byte.
  EXPECT_EQ(E->Value(), u"007FABFF");
  // The pairs "00", "zz" and "7f" give 0x00, 0x00 and 0x7F; the lone "1" is dropped, which leaves
  // three bytes.
  E->SetValue(u"00zz7f1");  // invalid pair gives 0, odd unit ignored
  TMemoryStream Out;
  E->GetBinaryValue(&Out);
  ASSERT_EQ(Out.Size(), 3);
  const auto* P = static_cast<const unsigned char*>(Out.Memory());
  EXPECT_EQ(P[0], 0x00);
  EXPECT_EQ(P[1], 0x00);
  EXPECT_EQ(P[2], 0x7F);
}

// Pins the process format settings for one test.
class TFormatScope {
public:
  // Keeps a copy of the current settings before replacing them. The destructor restores that copy,
  // and copying is deleted so the restore happens exactly once.
  explicit TFormatScope(const TFormatSettings& Settings) : FSaved(FormatSettings) {
    SetDefaultFormatSettings(Settings);
  }
  ~TFormatScope() { SetDefaultFormatSettings(FSaved); }
  TFormatScope(const TFormatScope&) = delete;
  TFormatScope& operator=(const TFormatScope&) = delete;

private:
  TFormatSettings FSaved;
};

TEST(KelSimpleXmlModel, FloatValuesFollowTheFormatSettings) {
  struct TCase {
    const char* Locale;
    TFormatSettings Settings;
    const char16_t* Written;  // text of 2.5
    const char16_t* Text;     // a value to read
    double Read;              // 0 when it does not convert
  };
  // With each settings object, text using the other locale's decimal separator reads as 0, and so
  // do text that is not a number and empty text. English also reads exponent form: 1E3 gives 1000.
  const TCase Cases[] = {
      {"en", TFormatSettings::English(), u"2.5", u"-0.125", -0.125},
      {"en", TFormatSettings::English(), u"2.5", u"-0,125", 0.0},
      {"en", TFormatSettings::English(), u"2.5", u"1E3", 1000.0},
      {"fr", TFormatSettings::French(), u"2,5", u"-0,125", -0.125},
      {"fr", TFormatSettings::French(), u"2,5", u"-0.125", 0.0},
      {"fr", TFormatSettings::French(), u"2,5", u"abc", 0.0},
      {"fr", TFormatSettings::French(), u"2,5", u"", 0.0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Locale << " " << UTF16ToUTF8(C.Text));
    // Created inside the loop, so every case restores the settings before the next one starts.
    TFormatScope Scope(C.Settings);
    TKelSimpleXML Doc;
    TKelSimpleXMLElem* E = Doc.Root()->Items()->Add(u"F");
    E->SetFloatValue(2.5L);
    EXPECT_EQ(E->Value(), C.Written);
    EXPECT_DOUBLE_EQ(static_cast<double>(E->FloatValue()), 2.5);
    E->SetValue(C.Text);
    EXPECT_DOUBLE_EQ(static_cast<double>(E->FloatValue()), C.Read);
    // A default written by a lookup uses the same separator.
    Doc.SetOptions(sxoDefaultOptions + sxoAutoCreate);
    // Ratio does not exist yet, so the lookup creates it from the default 2.5, written with the
    // current separator.
    EXPECT_DOUBLE_EQ(static_cast<double>(Doc.Root()->Properties()->FloatValue(u"Ratio", 2.5L)), 2.5);
    EXPECT_EQ(Doc.Root()->Properties()->Value(u"Ratio"), C.Written);
  }
}

// Attribute names compare without regard to case the locale-aware way
// (accented letters too); child names fold ASCII letters only.
TEST(KelSimpleXmlModel, AttributeNamesFoldAccentedLetters) {
  // Found says whether asking for Asked should reach Stored.
  const struct {
    const char16_t* Stored;
    const char16_t* Asked;
    bool Found;
  } Cases[] = {
      {u"Nom", u"NOM", true},
      {u"\u00C9t\u00E9", u"\u00E9T\u00C9", true},
      {u"Ann\u00E9e", u"ANN\u00C9E", true},
      {u"Ann\u00E9e", u"Annee", false},
      {u"\u00C9", u"E", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(UTF16ToUTF8(C.Asked));
    TKelSimpleXML Doc;
    TKelSimpleXMLProps* Props = Doc.Root()->Properties();
    // "x" comes first, so moving a found name to index 0 shows in the later check.
    Props->Add(u"x", u"0");
    Props->Add(C.Stored, u"1");
    EXPECT_EQ(Props->Value(C.Asked, u"-"), C.Found ? u"1" : u"-");
    EXPECT_EQ(Props->GetItemNamed(C.Asked) != nullptr, C.Found);
    // SortProperties moves the listed names to the front; if none matches, x stays at index 0.
    Props->SortProperties({String(C.Asked)});
    EXPECT_EQ(Props->GetItem(0)->Name(), C.Found ? String(C.Stored) : String(u"x"));
    // Deleting by the asked name removes the stored property only when the names match.
    Props->Delete(String(C.Asked));
    EXPECT_EQ(Props->Count(), C.Found ? 1 : 2);
    // Child lists keep to ASCII folding.
    Doc.Root()->Items()->Add(C.Stored);
    const bool AsciiOnly = String(C.Stored) == u"Nom";
    // "Nom" matches "NOM" through ASCII folding. Every other stored name has an accented letter
    // and differs from what is asked, so the child list gives -1 for it.
    EXPECT_EQ(Doc.Root()->Items()->IndexOf(C.Asked), AsciiOnly ? 0 : (String(C.Stored) == C.Asked ? 0 : -1));
  }
}

}  // namespace
