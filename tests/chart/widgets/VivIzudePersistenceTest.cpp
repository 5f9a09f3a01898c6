/*
 * Registers test classes with the persistence class registry and checks how they save to and load
 * from JSON. Registration describes fields, accessor properties, enums, sets, colours,
 * sub-objects, lists, collections and pictures. The fixture saves objects to byte streams and
 * loads documents back. Tests cover the exact saved text, round trips of every property kind,
 * system colours, save and load filters, range checks that refuse rather than truncate, and
 * putting an object back after a failed load. Cloning, copying and file saving are covered too.
 * Registration is global, so RegisterTestClasses runs once; later classes register inside their
 * own tests.
 */
#include "chart/widgets/VivIzudePersistence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

#include "JsonTestSupport.h"
#include "chart/drawing/VivIzudeGraphics.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace {

// As a set each kind is one bit, so {pkCat, pkFish} is 1 + 4 = 5 in a saved document, and a
// byte-sized set refuses 256.
enum TPetKind { pkCat, pkDog, pkFish };
using TPetKinds = TSet<TPetKind, Byte>;

// A record type with no persistence support, used to make saving and loading fail by type kind.
struct TSpan {
  int A = 0, B = 0;
};

// Constructed counts every construction of this class and its subclasses, so a test can see
// whether list items were built through constructors.
class TPetItem : public TObject {
public:
  TPetItem() { ++Constructed; }
  String Name() const { return FName; }
  void SetName(String V) { FName = std::move(V); }
  inline static int Constructed = 0;

private:
  String FName;
};

class TBigPet : public TPetItem {
public:
  Integer Weight = 0;
};

// Items are owned as raw pointers that Clear and the destructor delete, so whatever is pushed into
// Items dies with the list.
class TPetList : public TObject {
public:
  ~TPetList() override { Clear(); }
  void Clear() {
    for (TPetItem* P : Items) delete P;
    Items.clear();
  }
  std::vector<TPetItem*> Items;
};

// A picture whose "format" is the bytes 'P' 'X' followed by its data.
class TTestPicture : public TObject {
public:
  TBytes Data;
};

class TBorder : public TObject {
public:
  // Width 1.5 and clNone are the defaults; Fill gives 3.25 and -1, so a round trip shows both
  // values were written.
  double Width = 1.5;
  TColor Color = clNone;
};

// Border, Pets and Picture are created in the constructor and deleted in the destructor, so only
// Nothing can be null. SetCount also counts its calls in SetCountCalls.
class TSettings : public TObject {
public:
  TSettings() : Border(new TBorder), Pets(new TPetList), Picture(new TTestPicture) {}
  ~TSettings() override {
    delete Border;
    delete Pets;
    delete Picture;
  }
  Integer Count() const { return FCount; }
  void SetCount(Integer V) {
    FCount = V;
    ++SetCountCalls;
  }
  TColor Fill() const { return FFill; }
  void SetFill(TColor V) { FFill = V; }
  // Area is always 42 and is registered read-only, so an "Area" member in a document is skipped.
  Integer Area() const { return 42; }
  TSpan Span() const { return {}; }
  void SetSpan(TSpan) {}

  Integer FCount = 0;
  TColor FFill = 0;
  bool Visible = false;
  TPetKind Kind = pkCat;
  TPetKinds Style;
  double Ratio = 0;
  float Scale = 0;
  Int64 Big = 0;
  String Caption;
  char16_t Letter = u'a';
  TBorder* Border;
  TPetList* Pets;
  TTestPicture* Picture;
  TObject* Nothing = nullptr;
  int SetCountCalls = 0;
};

// No constructor the reader could call: it is never built from a document.
class TNeedsArgument : public TPetItem {
public:
  explicit TNeedsArgument(int) {}
};

class TColumn : public TObject {
public:
  Integer Width = 0;
  String Title;
};

// Items are added by the collection and copied from a read object.
class TColumns : public TObject {
public:
  std::vector<std::unique_ptr<TColumn>> Items;
};

class TGrid : public TObject {
public:
  TColumns* Columns() const { return FColumns.get(); }
  std::unique_ptr<TColumns> FColumns = std::make_unique<TColumns>();
};

class TWithRecord : public TObject {
public:
  TSpan Span() const { return {}; }
  void SetSpan(TSpan) {}
  Integer Z = 0;
};

// Refuses "Caption" when saving and "Count" when loading.
class TFiltered : public TSettings, public IVivIzudePersistence {
public:
  // These four are empty, so the two property filters are this class's only behaviour of its own.
  void SaveSettingsToFile(const String&) override {}
  void LoadSettingsFromFile(const String&) override {}
  void SaveSettingsToStream(TStream*) override {}
  void LoadSettingsFromStream(TStream*) override {}
  // Names are compared exactly; the load filter lets Caption through and refuses Count, the
  // reverse of the save filter.
  bool CanSaveProperty(TObject*, const String& N, TTypeKind) override { return N != u"Caption"; }
  bool CanLoadProperty(TObject*, const String& N, TTypeKind) override { return N != u"Count"; }
};

// Done keeps the registration from repeating across SetUp calls. Each name given here is what a
// document's "$type" must hold for the class to be found.
void RegisterTestClasses() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  VivIzudeRegisterClass<TPetItem>(u"TPetItem").Property(u"Name", &TPetItem::Name, &TPetItem::SetName);
  VivIzudeRegisterClass<TBigPet>(u"TBigPet").Inherits<TPetItem>().Field(u"Weight", &TBigPet::Weight);
  // The list uses count, get, clear and add callbacks. The add callback owns Item through a
  // unique_ptr, so a non-pet is deleted when the exception leaves, and releases it only once it is
  // in Items.
  VivIzudeRegisterClass<TPetList>(u"TObjectList<TPetItem>")
      .List({[](TObject* L) { return static_cast<Integer>(static_cast<TPetList*>(L)->Items.size()); },
             [](TObject* L, Integer I) -> TObject* { return static_cast<TPetList*>(L)->Items[I]; },
             [](TObject* L) { static_cast<TPetList*>(L)->Clear(); },
             [](TObject* L, TObject* Item) {
               std::unique_ptr<TObject> Owned(Item);
               auto* Pet = dynamic_cast<TPetItem*>(Item);
               if (!Pet) throw EVivIzudeReaderException(u"not a pet");
               static_cast<TPetList*>(L)->Items.push_back(Pet);
               Owned.release();
             }});
  // The picture has get, set and clear callbacks. Set returns false for data not starting with 'P'
  // 'X', which the loader treats as an unknown format.
  VivIzudeRegisterClass<TTestPicture>(u"TTestPicture")
      .Picture({[](TObject* P) { return static_cast<TTestPicture*>(P)->Data; },
                [](TObject* P, const TBytes& B) {
                  // The size check comes first so B[0] and B[1] are never read from a shorter
                  // buffer.
                  if (B.size() < 2 || B[0] != 'P' || B[1] != 'X') return false;
                  static_cast<TTestPicture*>(P)->Data = B;
                  return true;
                },
                [](TObject* P) { static_cast<TTestPicture*>(P)->Data.clear(); }});
  // The "TColor" type name makes Color save as a colour string, like Fill registered through
  // Color.
  VivIzudeRegisterClass<TBorder>(u"TBorder")
      .Field(u"Width", &TBorder::Width)
      .Field(u"Color", &TBorder::Color, u"TColor");
  // Registered names are the JSON member names. Saved members are ordered by ordinal comparison,
  // so lower-case "visible" comes after every upper-case name. The enum's highest value is pkFish,
  // so 3 and -1 are out of range.
  VivIzudeRegisterClass<TSettings>(u"TSettings")
      .Property(u"Count", &TSettings::Count, &TSettings::SetCount)
      .Color(u"Fill", &TSettings::Fill, &TSettings::SetFill)
      .ReadOnly(u"Area", &TSettings::Area)
      .Event(u"OnChange")
      .Field(u"visible", &TSettings::Visible)
      .Enum(u"Kind", &TSettings::Kind, pkFish)
      .Field(u"Style", &TSettings::Style)
      .Field(u"Ratio", &TSettings::Ratio)
      .Field(u"Scale", &TSettings::Scale)
      .Field(u"Big", &TSettings::Big)
      .Field(u"Caption", &TSettings::Caption)
      .Field(u"Letter", &TSettings::Letter)
      .Object(u"Border", &TSettings::Border)
      .Object(u"Pets", &TSettings::Pets)
      .Object(u"Picture", &TSettings::Picture)
      .Object(u"Nothing", &TSettings::Nothing);
  VivIzudeRegisterClass<TFiltered>(u"TFiltered").Inherits<TSettings>();
  VivIzudeRegisterClass<TNeedsArgument>(u"TNeedsArgument").Inherits<TPetItem>();
  VivIzudeRegisterClass<TColumn>(u"TColumn").Field(u"Width", &TColumn::Width).Field(u"Title", &TColumn::Title);
  // Unlike the list, the collection's add callback copies the read column into a new element it
  // owns.
  VivIzudeRegisterClass<TColumns>(u"TColumns")
      .Collection({[](TObject* C) { return static_cast<Integer>(static_cast<TColumns*>(C)->Items.size()); },
                   [](TObject* C, Integer I) -> TObject* { return static_cast<TColumns*>(C)->Items[I].get(); },
                   [](TObject* C) { static_cast<TColumns*>(C)->Items.clear(); },
                   [](TObject* C, TObject* From) {
                     auto* Source = dynamic_cast<TColumn*>(From);
                     if (!Source) throw EVivIzudeReaderException(u"not a column");
                     static_cast<TColumns*>(C)->Items.push_back(std::make_unique<TColumn>(*Source));
                   }});
  VivIzudeRegisterClass<TGrid>(u"TGrid").Object(u"Columns", &TGrid::Columns);
  // Span is a record property, which both saving and loading refuse by its type kind.
  VivIzudeRegisterClass<TWithRecord>(u"TWithRecord")
      .Property(u"Span", &TWithRecord::Span, &TWithRecord::SetSpan)
      .Field(u"Z", &TWithRecord::Z);
}

class Persistence : public ::testing::Test {
protected:
  void SetUp() override { RegisterTestClasses(); }

  // Saves into a fresh stream and returns the text written.
  static std::string Save(TObject* O) {
    TBytesStream S;
    TVivIzudePersistence::SaveSettingsToStream(O, &S);
    return StreamText(S);
  }
  // Warnings may be null when a test does not collect them.
  static void Load(TObject* O, const std::string& Json, std::vector<String>* Warnings = nullptr) {
    std::unique_ptr<TBytesStream> S(NewStream(Json));
    TVivIzudePersistence::LoadSettingsFromStream(O, S.get(), Warnings);
  }
  // Every registered property gets a non-default value. These include an Int64 past 32 bits, a
  // caption with non-ASCII characters and quotes, a -1 border colour, and two pets of different
  // classes. A round trip therefore shows each kind survives.
  static void Fill(TSettings& S) {
    S.SetCount(-7);
    S.SetFill(0x0000FF);
    S.Visible = true;
    S.Kind = pkFish;
    S.Style = {pkCat, pkFish};
    S.Ratio = 0.1;
    S.Scale = 2.5f;
    S.Big = 1LL << 40;
    S.Caption = u"Sm\u00F8rrebr\u00F8d \"x\"";
    S.Letter = u'\u00E9';
    S.Border->Width = 3.25;
    S.Border->Color = -1;
    auto* A = new TPetItem;
    A->SetName(u"Tom");
    auto* B = new TBigPet;
    B->SetName(u"Rex");
    B->Weight = 30;
    S.Pets->Items = {A, B};
    S.Picture->Data = {'P', 'X', 0, 255};
  }
};

TEST_F(Persistence, DocumentHasTypeFirstAndPropertiesInNameOrder) {
  TSettings S;
  Fill(S);
  EXPECT_EQ(Save(&S),
            "{\"$type\":\"TSettings\",\"Big\":1099511627776,\"Border\":{\"$type\":\"TBorder\",\"Color\":\"gcNull\","
            "\"Width\":3.25},\"Caption\":\"Sm\\u00F8rrebr\\u00F8d \\u0022x\\u0022\",\"Count\":-7,\"Fill\":\"#FF0000\","
            "\"Kind\":2,\"Letter\":\"\\u00E9\",\"Nothing\":null,\"Pets\":[{\"$type\":\"TPetItem\",\"Name\":\"Tom\"},"
            "{\"$type\":\"TBigPet\",\"Name\":\"Rex\",\"Weight\":30}],\"Picture\":\"5058"
            "00FF\",\"Ratio\":0.1,"
            "\"Scale\":2.5,\"Style\":5,\"visible\":true}");
}

// JSON has no number for infinities and NaN: a document holding one must
// still load, with the value back as it was.
TEST_F(Persistence, NonFiniteFloatsRoundTripAndKeepTheDocumentReadable) {
  // Non-finite values are written as the strings "Infinity", "-Infinity" and "NaN", and the loader
  // maps them back. A float infinity is checked alongside a double one.
  const double Inf = std::numeric_limits<double>::infinity();
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double Ratio;
    float Scale;
    const char* Fragment;
  } Cases[] = {
      {Inf, 1.5f, "\"Ratio\":\"Infinity\""},
      {-Inf, static_cast<float>(-Inf), "\"Scale\":\"-Infinity\""},
      {NaN, static_cast<float>(Inf), "\"Ratio\":\"NaN\""},
  };
  for (const auto& C : Cases) {
    TSettings S;
    Fill(S);
    S.Ratio = C.Ratio;
    S.Scale = C.Scale;
    const std::string Text = Save(&S);
    SCOPED_TRACE(Text);
    EXPECT_NE(Text.find(C.Fragment), std::string::npos);
    TSettings T;
    ASSERT_NO_THROW(Load(&T, Text));
    if (std::isnan(C.Ratio))
      EXPECT_TRUE(std::isnan(T.Ratio));
    else
      EXPECT_EQ(T.Ratio, C.Ratio);
    EXPECT_EQ(T.Scale, C.Scale);
    EXPECT_EQ(T.Caption, S.Caption);
  }
  // Any other text in a number's place is still refused.
  TSettings T;
  Fill(T);
  EXPECT_THROW(Load(&T, "{\"$type\":\"TSettings\",\"Ratio\":\"Inf\"}"), Exception);
  // The refused load leaves Ratio at the 0.1 set by Fill.
  EXPECT_EQ(T.Ratio, 0.1);
}

// Saving the loaded object must give the very same text, so nothing is lost or reordered on the
// way.
TEST_F(Persistence, EveryPropertyTypeRoundTrips) {
  TSettings S;
  Fill(S);
  const std::string Text = Save(&S);
  TSettings T;
  Load(&T, Text);
  EXPECT_EQ(T.Count(), -7);
  EXPECT_EQ(T.Fill(), 0x0000FF);
  EXPECT_TRUE(T.Visible);
  EXPECT_EQ(T.Kind, pkFish);
  EXPECT_TRUE(T.Style == (TPetKinds{pkCat, pkFish}));
  EXPECT_EQ(T.Ratio, 0.1);
  EXPECT_EQ(T.Scale, 2.5f);
  EXPECT_EQ(T.Big, 1LL << 40);
  EXPECT_EQ(T.Caption, S.Caption);
  EXPECT_EQ(T.Letter, u'\u00E9');
  EXPECT_EQ(T.Border->Width, 3.25);
  EXPECT_EQ(T.Border->Color, -1);
  ASSERT_EQ(T.Pets->Items.size(), 2u);
  EXPECT_EQ(T.Pets->Items[0]->Name(), u"Tom");
  auto* Big = dynamic_cast<TBigPet*>(T.Pets->Items[1]);
  ASSERT_NE(Big, nullptr);
  EXPECT_EQ(Big->Weight, 30);
  EXPECT_EQ(T.Picture->Data, (TBytes{'P', 'X', 0, 255}));
  EXPECT_EQ(Save(&T), Text);
}

// Both items come from constructors, so the counter rises by exactly two.
TEST_F(Persistence, ListItemsAreBuiltThroughTheirConstructors) {
  TSettings T;
  const int Before = TPetItem::Constructed;
  Load(&T, "{\"$type\":\"TSettings\",\"Pets\":[{\"$type\":\"TBigPet\",\"Name\":\"A\"},{\"$type\":\"TPetItem\"}]}");
  EXPECT_EQ(TPetItem::Constructed - Before, 2);
}

// An empty collection is saved as []. Loading into a grid with one existing column replaces the
// contents, giving two columns rather than three, and loading [] empties it.
TEST_F(Persistence, CollectionsRoundTripAndAnEmptyOneStaysEmpty) {
  TGrid G;
  EXPECT_EQ(Save(&G), "{\"$type\":\"TGrid\",\"Columns\":[]}");
  G.Columns()->Items.push_back(std::make_unique<TColumn>());
  G.Columns()->Items[0]->Width = 80;
  G.Columns()->Items[0]->Title = u"Size";
  G.Columns()->Items.push_back(std::make_unique<TColumn>());
  const std::string Text = Save(&G);
  EXPECT_EQ(Text,
            "{\"$type\":\"TGrid\",\"Columns\":[{\"$type\":\"TColumn\",\"Title\":\"Size\",\"Width\":80},"
            "{\"$type\":\"TColumn\",\"Title\":\"\",\"Width\":0}]}");
  TGrid H;
  H.Columns()->Items.push_back(std::make_unique<TColumn>());
  Load(&H, Text);
  ASSERT_EQ(H.Columns()->Items.size(), 2u);
  EXPECT_EQ(H.Columns()->Items[0]->Title, u"Size");
  Load(&H, "{\"$type\":\"TGrid\",\"Columns\":[]}");
  EXPECT_TRUE(H.Columns()->Items.empty());
}

// 0x123456 reverses to "#563412". HexToColor returns 0 for text that is not hex, rather than a
// partial value.
TEST_F(Persistence, ColoursAsText) {
  struct Case {
    TColor Color;
    const char16_t* Text;
  } Cases[] = {{-1, u"gcNull"}, {0x0000FF, u"#FF0000"}, {0x123456, u"#563412"}, {0, u"#000000"}};
  for (const Case& C : Cases) {
    EXPECT_EQ(TVivIzudePersistence::ColorToHexString(C.Color), C.Text);
    if (C.Color != -1) {
      EXPECT_EQ(TVivIzudePersistence::HexToColor(C.Text), C.Color);
    }
  }
  // A system colour is written as the RGB it stands for at saving time: by
  // the resolver given, else by the drawing layer's scheme (never as its
  // index, which would load back as a dark red).
  EXPECT_EQ(TVivIzudePersistence::ColorToHexString(clBtnFace, [](TColor) { return 0xF0F0F0 - 0x10; }), u"#E0F0F0");
#ifndef _WIN32
  // Off Windows the default scheme stands for the system's; on Windows the
  // live scheme does (Wine's button face is not the default's).
  EXPECT_EQ(TVivIzudePersistence::ColorToHexString(clBtnFace), u"#F0F0F0");
  EXPECT_EQ(TVivIzudePersistence::ColorToHexString(clWindowText), u"#000000");
  EXPECT_EQ(TVivIzudePersistence::ColorToHexString(clInfoBk), u"#FFFFE1");
#endif
  // Each system colour is written as the text of its resolved RGB and reads back as that RGB,
  // never as the system colour's own value.
  for (TColor System : {clBtnFace, clWindowText, clInfoBk}) {
    const TColor Rgb = ResolveDrawingColor(System);
    EXPECT_EQ(TVivIzudePersistence::ColorToHexString(System), TVivIzudePersistence::ColorToHexString(Rgb));
    EXPECT_EQ(TVivIzudePersistence::HexToColor(TVivIzudePersistence::ColorToHexString(System)), Rgb);
  }
  EXPECT_EQ(TVivIzudePersistence::HexToColor(u"#FF"), 0xFF);  // missing pairs give 0
  EXPECT_EQ(TVivIzudePersistence::HexToColor(u"#ZZ0000"), 0);
  EXPECT_EQ(TVivIzudePersistence::HexToColor(u""), 0);
}

// After a round trip, a property that held a system colour holds the RGB that ResolveDrawingColor
// gave at save time.
TEST_F(Persistence, ASystemColourPropertyLoadsBackAsTheColourItShowed) {
  TSettings S;
  S.SetFill(clBtnFace);
  S.Border->Color = clHighlight;
  TSettings T;
  Load(&T, Save(&S));
  EXPECT_EQ(T.Fill(), ResolveDrawingColor(clBtnFace));
  EXPECT_EQ(T.Border->Color, ResolveDrawingColor(clHighlight));
#ifndef _WIN32
  EXPECT_EQ(T.Fill(), 0xF0F0F0);
#endif
}

// A "$type" naming another class still loads into T. An unknown member with a nested value is
// skipped whole, and the read-only Area and the OnChange event are ignored. Member names match
// ignoring case, so "COUNT" sets Count.
TEST_F(Persistence, UnknownReadOnlyAndEventMembersAreSkipped) {
  TSettings T;
  Load(&T,
       "{\"$type\":\"TOther\",\"Area\":5,\"Unknown\":{\"a\":[1,2,{}]},\"OnChange\":\"x\",\"COUNT\":3,"
       "\"Caption\":\"kept\"}");
  EXPECT_EQ(T.Count(), 3);
  EXPECT_EQ(T.Caption, u"kept");
}

// The save filter drops Caption but keeps Count. The load filter ignores Count, which stays 0,
// while Caption loads.
TEST_F(Persistence, FilterDecidesWhatIsSavedAndLoaded) {
  TFiltered F;
  F.Caption = u"secret";
  F.SetCount(9);
  const std::string Text = Save(&F);
  EXPECT_EQ(Text.find("Caption"), std::string::npos);
  EXPECT_NE(Text.find("\"Count\":9"), std::string::npos);
  TFiltered G;
  Load(&G, "{\"$type\":\"TFiltered\",\"Count\":4,\"Caption\":\"c\"}");
  EXPECT_EQ(G.Count(), 0);
  EXPECT_EQ(G.Caption, u"c");
}

// The message names the property and its type kind, in matching forms for writing and reading.
TEST_F(Persistence, UnsupportedKindIsNamedOnSaveAndLoad) {
  TWithRecord R;
  TBytesStream S;
  try {
    TVivIzudePersistence::SaveSettingsToStream(&R, &S);
    FAIL();
  } catch (const EVivIzudeReaderException& E) {
    EXPECT_EQ(E.Message(), u"Cannot write property Span with type tkRecord");
  }
  EXPECT_EQ(S.Size(), 0);  // nothing partial appended
  try {
    Load(&R, "{\"$type\":\"TWithRecord\",\"Span\":1}");
    FAIL();
  } catch (const EVivIzudeReaderException& E) {
    EXPECT_EQ(E.Message(), u"Cannot read property Span with type tkRecord");
  }
}

// Each document must raise, and the object must save the same text afterwards, so values set
// before the error are put back, such as Count 5 and Caption "new". Range checks cover Kind past
// pkFish or negative, Count past 32 bits, Style past a byte, Scale past float, and Weight inside a
// list item. The last cases are a class that cannot be built, an array root and an empty document.
TEST_F(Persistence, MalformedDocumentsRaiseAndLeaveTheObjectAsItWas) {
  struct Case {
    const char* Json;
    const char16_t* Message;  // nullptr: an error of the JSON layer
  } Cases[] = {
      {"{\"Count\":1}", u"\"$type\" property not found in Object descriptor."},
      {"{}", u"\"$type\" property not found in Object descriptor."},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Pets\":[{\"$type\":\"TNoSuch\"}]}", u"Type \"TNoSuch\" not found"},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Pets\":[{\"$type\":\"TBorder\"}]}", nullptr},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Caption\":\"new\",\"Ratio\":\"x\"}", nullptr},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Border\":{\"$type\":\"TBorder\",\"Width\":2", nullptr},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Nothing\":{}}", nullptr},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Kind\":3}", u"Value out of range for property Kind"},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Kind\":-1}", u"Value out of range for property Kind"},
      // Numbers the property's type cannot hold are refused, never cut to fit.
      {"{\"$type\":\"TSettings\",\"Count\":99999999999}", u"Value out of range for property Count"},
      {"{\"$type\":\"TSettings\",\"Count\":-2147483649}", u"Value out of range for property Count"},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Style\":256}", u"Value out of range for property Style"},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Style\":-1}", u"Value out of range for property Style"},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Scale\":1e300}", u"Value out of range for property Scale"},
      {"{\"$type\":\"TSettings\",\"Border\":{\"$type\":\"TBorder\",\"Width\":2},\"Pets\":"
       "[{\"$type\":\"TBigPet\",\"Weight\":4294967297}]}",
       u"Value out of range for property Weight"},
      {"{\"$type\":\"TSettings\",\"Picture\":\"5058AA\",\"Count\":\"x\"}", nullptr},
      {"{\"$type\":\"TSettings\",\"Count\":5,\"Pets\":[{\"$type\":\"TNeedsArgument\"}]}",
       u"Type \"TNeedsArgument\" not supported"},
      {"[1,2]", nullptr},
      {"", nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Json);
    TSettings T;
    Fill(T);
    const std::string Before = Save(&T);
    try {
      Load(&T, C.Json);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      if (C.Message) {
        EXPECT_EQ(E.Message(), C.Message);
      }
    }
    EXPECT_EQ(Save(&T), Before);
  }
}

// A picture text that is not hex adds one warning and keeps the old picture while the rest loads.
TEST_F(Persistence, PictureThatIsNotHexIsReportedAndTheRestLoads) {
  TSettings T;
  T.Picture->Data = {'P', 'X', 1};
  std::vector<String> Warnings;
  Load(&T, "{\"$type\":\"TSettings\",\"Picture\":\"50XY\",\"Count\":8}", &Warnings);
  EXPECT_EQ(T.Count(), 8);
  EXPECT_EQ(T.Picture->Data, (TBytes{'P', 'X', 1}));
  ASSERT_EQ(Warnings.size(), 1u);
  // An unknown format and an empty text leave the picture as it is too.
  Load(&T, "{\"$type\":\"TSettings\",\"Picture\":\"0102\"}", &Warnings);
  // Data failing the 'P' 'X' check also gives one warning. The next load's empty list shows the
  // warnings are cleared at the start of each load, and an empty picture text adds none.
  EXPECT_EQ(Warnings.size(), 1u);
  Load(&T, "{\"$type\":\"TSettings\",\"Picture\":\"\"}", &Warnings);
  EXPECT_TRUE(Warnings.empty());
  EXPECT_EQ(T.Picture->Data, (TBytes{'P', 'X', 1}));
}

// The picture was set before Count failed, and the rollback brings it back to empty because it was
// empty before the load.
TEST_F(Persistence, FailedLoadEmptiesAPictureThatWasEmpty) {
  TSettings T;
  EXPECT_THROW(Load(&T, "{\"$type\":\"TSettings\",\"Picture\":\"5058AA\",\"Count\":\"x\"}"), Exception);
  EXPECT_TRUE(T.Picture->Data.empty());
}

// Saving a picture object as the document root throws and leaves the stream empty.
TEST_F(Persistence, PictureAtTopLevelIsRefused) {
  TTestPicture P;
  TBytesStream S;
  EXPECT_THROW(TVivIzudePersistence::SaveSettingsToStream(&P, &S), Exception);
  EXPECT_EQ(S.Size(), 0);
}

// The global decimal separator is set to ',' and restored at the end. Saving still writes "1.25"
// and loading reads it back. Neither a save nor a failed load changes the global.
TEST_F(Persistence, ProcessDecimalSeparatorIsNeitherUsedNorChanged) {
  const TFormatSettings Saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  TSettings S;
  S.Ratio = 1.25;
  const std::string Text = Save(&S);
  EXPECT_NE(Text.find("\"Ratio\":1.25"), std::string::npos);
  EXPECT_EQ(FormatSettings.DecimalSeparator, u',');
  TSettings T;
  Load(&T, Text);
  EXPECT_EQ(T.Ratio, 1.25);
  EXPECT_THROW(Load(&T, "{\"$type\":\"TSettings\",\"Ratio\":true}"), Exception);
  EXPECT_EQ(FormatSettings.DecimalSeparator, u',');
  FormatSettings = Saved;
}

// Read builds the class named by "$type" when it is the given base or derives from it, as TBigPet
// does from TPetItem. Any other registered class is refused by message.
TEST_F(Persistence, ReadCreatesObjectOfRequiredBase) {
  auto ReadNew = [](const std::string& Json, const TVivIzudeClassInfo* Base) {
    std::unique_ptr<TBytesStream> S(NewStream(Json));
    TVivIzudeReader R(S.get());
    return std::unique_ptr<TObject>(R.Read(Base));
  };
  const auto* PetClass = TVivIzudeClassRegistry::Instance().Find(u"TPetItem");
  auto Obj = ReadNew("{\"$type\":\"TBigPet\",\"Weight\":3}", PetClass);
  ASSERT_NE(dynamic_cast<TBigPet*>(Obj.get()), nullptr);
  EXPECT_EQ(static_cast<TBigPet*>(Obj.get())->Weight, 3);
  try {
    ReadNew("{\"$type\":\"TBorder\"}", PetClass);
    FAIL();
  } catch (const EVivIzudeReaderException& E) {
    EXPECT_EQ(E.Message(), u"Type \"TBorder\" does not inherit from TPetItem");
  }
}

// Clone builds a new object of the source's dynamic class and copies values past the save and load
// filters. It resolves system colours through the resolver given and gives sub-objects, list items
// and picture bytes their own copies. Changing the clone afterwards leaves the source untouched.
TEST_F(Persistence, CloneIsANewObjectOfTheClassWithEveryValueAndNoSharedParts) {
  // A filter keeps values out of documents, not out of a clone.
  TFiltered F;
  Fill(F);
  F.SetFill(clBtnFace);
  const std::unique_ptr<TObject> Made =
      TVivIzudePersistence::Clone(&F, [](TColor C) { return C == clBtnFace ? TColor(0xE0E0E0) : C; });
  auto* C = dynamic_cast<TFiltered*>(Made.get());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(typeid(*Made), typeid(TFiltered));
  EXPECT_EQ(C->Count(), -7);
  EXPECT_EQ(C->Caption, F.Caption);
  EXPECT_EQ(C->Fill(), 0xE0E0E0);  // a system colour as its present RGB
  // Once F holds the resolved RGB as well, both objects must save to identical text.
  F.SetFill(0xE0E0E0);
  EXPECT_EQ(Save(C), Save(&F));
  // Sub-objects, list items and pictures are the clone's own.
  EXPECT_NE(C->Border, F.Border);
  EXPECT_NE(C->Pets, F.Pets);
  ASSERT_EQ(C->Pets->Items.size(), 2u);
  EXPECT_NE(C->Pets->Items[1], F.Pets->Items[1]);
  EXPECT_EQ(typeid(*C->Pets->Items[1]), typeid(TBigPet));
  C->Border->Width = 99;
  C->Pets->Items[0]->SetName(u"Changed");
  C->Picture->Data[3] = 1;
  EXPECT_EQ(F.Border->Width, 3.25);
  EXPECT_EQ(F.Pets->Items[0]->Name(), u"Tom");
  EXPECT_EQ(F.Picture->Data[3], 255);

  TGrid G;
  G.Columns()->Items.push_back(std::make_unique<TColumn>());
  G.Columns()->Items[0]->Title = u"Size";
  const std::unique_ptr<TObject> H = TVivIzudePersistence::Clone(&G);
  ASSERT_NE(dynamic_cast<TGrid*>(H.get()), nullptr);
  EXPECT_EQ(Save(H.get()), Save(&G));
  EXPECT_NE(static_cast<TGrid*>(H.get())->Columns()->Items[0].get(), G.Columns()->Items[0].get());

  // A null source gives a null clone rather than an exception.
  EXPECT_EQ(TVivIzudePersistence::Clone(nullptr), nullptr);
}

// Without a resolver a copy keeps a system colour as that system colour,
// so that it follows the colour scheme as the original does; so does the
// snapshot a failed load puts back.
TEST_F(Persistence, CopiesAndAFailedLoadKeepSystemColoursAsSuch) {
  TSettings S;
  Fill(S);
  S.SetFill(clBtnFace);
  S.Border->Color = clHighlight;
  const std::unique_ptr<TObject> Made = TVivIzudePersistence::Clone(&S);
  auto* C = dynamic_cast<TSettings*>(Made.get());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Fill(), clBtnFace);
  EXPECT_EQ(C->Border->Color, clHighlight);
  TSettings T;
  TVivIzudePersistence::CopySettings(&S, &T);
  EXPECT_EQ(T.Fill(), clBtnFace);
  EXPECT_EQ(T.Border->Color, clHighlight);
  // Blanking the target's colour and copying again shows that CopySettings overwrites every value
  // rather than only the ones that differ.
  T.Border->Color = -1;
  TVivIzudePersistence::CopySettings(&S, &T);
  EXPECT_EQ(T.Border->Color, clHighlight);

  // A load that fails half-way puts the snapshot back, system colours and all.
  EXPECT_THROW(Load(&T, "{\"$type\":\"TSettings\",\"Fill\":\"#0000FF\",\"Kind\":9}"), Exception);
  EXPECT_EQ(T.Fill(), clBtnFace);
  EXPECT_EQ(T.Border->Color, clHighlight);
}

// Cloning fails both for a class the registry does not know and for a registered class with no
// usable default constructor. CheckCanClone raises the same errors without building anything.
// CopySettings between different classes throws before the target changes.
TEST_F(Persistence, CloneRefusesClassesTheRegistryCannotMake) {
  struct TUnregistered : TObject {};
  TUnregistered U;
  TNeedsArgument N(1);
  struct Case {
    TObject* Object;
    const char16_t* Message;
  } Cases[] = {{&U, u"Object of an unregistered class cannot be cloned"},
               {&N, u"Type \"TNeedsArgument\" not supported"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(UTF16ToUTF8(C.Message));
    try {
      TVivIzudePersistence::Clone(C.Object);
      ADD_FAILURE() << "no exception";
    } catch (const EVivIzudeReaderException& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    EXPECT_THROW(TVivIzudePersistence::CheckCanClone(C.Object), EVivIzudeReaderException);
  }
  TSettings S;
  EXPECT_NO_THROW(TVivIzudePersistence::CheckCanClone(&S));
  // Copying into an object of another class is refused before anything changes.
  TBorder B;
  B.Width = 7;
  EXPECT_THROW(TVivIzudePersistence::CopySettings(&S, &B), EVivIzudeReaderException);
  EXPECT_EQ(B.Width, 7);
}

// The failed second save must leave the first file intact, so loading it still gives Count 12; the
// file is removed at the end.
TEST_F(Persistence, FileSaveLeavesFileAloneOnFailure) {
  const std::filesystem::path File = std::filesystem::temp_directory_path() / "quorvel_persist_test.json";
  const String Path = File.u16string();
  TSettings S;
  S.SetCount(12);
  TVivIzudePersistence::SaveSettingsToFile(&S, Path);
  TWithRecord R;
  EXPECT_THROW(TVivIzudePersistence::SaveSettingsToFile(&R, Path), EVivIzudeReaderException);
  TSettings T;
  TVivIzudePersistence::LoadSettingsFromFile(&T, Path);
  EXPECT_EQ(T.Count(), 12);
  std::filesystem::remove(File);
}

// Unsigned 32-bit values and sets with members past the 31st are written
// as 64-bit numbers and read back whole.
class TWideValues : public TObject {
public:
  Cardinal Mask = 0;
  TSet<TPetKind, Cardinal> Kinds;
};

// This class registers inside the test. 0xFFFFFFF0 is past the Int32 range, and the set holds bits
// 0 and 31. 4294967296 is one past the Cardinal maximum, and -1 is below zero, so both are refused
// and Back keeps its values.
TEST(PersistenceWide, UnsignedAndSetValuesPastInt32RoundTrip) {
  VivIzudeRegisterClass<TWideValues>(u"TWideValues")
      .Field(u"Mask", &TWideValues::Mask)
      .Field(u"Kinds", &TWideValues::Kinds);
  TWideValues W;
  W.Mask = 0xFFFFFFF0u;
  W.Kinds = TSet<TPetKind, Cardinal>::FromBits(0x80000001u);
  TBytesStream S;
  TVivIzudePersistence::SaveSettingsToStream(&W, &S);
  TWideValues Back;
  S.SetPosition(0);
  TVivIzudePersistence::LoadSettingsFromStream(&Back, &S);
  EXPECT_EQ(Back.Mask, 0xFFFFFFF0u);
  EXPECT_EQ(Back.Kinds.Bits(), 0x80000001u);
  // One past the type's range, either way, is refused and changes nothing.
  for (const char* Json : {"{\"$type\":\"TWideValues\",\"Mask\":4294967296}", "{\"$type\":\"TWideValues\",\"Mask\":-1}",
                           "{\"$type\":\"TWideValues\",\"Kinds\":4294967296}"}) {
    SCOPED_TRACE(Json);
    TBytesStream Doc;
    Doc.WriteBuffer(Json, static_cast<Integer>(std::strlen(Json)));
    EXPECT_THROW(TVivIzudePersistence::LoadSettingsFromStream(&Back, &Doc), EVivIzudeReaderException);
    EXPECT_EQ(Back.Mask, 0xFFFFFFF0u);
    EXPECT_EQ(Back.Kinds.Bits(), 0x80000001u);
  }
}

// A position that may be "not set" (-1) and a shape kind behind accessors.
enum TShapeKind { skLine, skBox };
// Left uses -1 for "not set", and IsLeftStored is false then. Kind is an enum behind accessors
// whose highest value is skBox.
class TPlaced : public TObject {
public:
  float Left() const { return FLeft; }
  void SetLeft(float V) { FLeft = V; }
  bool IsLeftStored() const { return FLeft != -1; }
  TShapeKind Kind() const { return FKind; }
  void SetKind(TShapeKind V) { FKind = V; }
  Integer Count = 0;

private:
  float FLeft = -1;
  TShapeKind FKind = skLine;
};

// Stored makes IsLeftStored decide whether Left is written: a fresh object saves without Left, and
// after SetLeft(7.5) it appears. In each case Left is set to 3 before the failure, and the
// rollback must return Left to -1 and Kind to skLine.
TEST(PersistenceStored, NotSetValuesStayOutAndAFailedLoadPutsThemBack) {
  VivIzudeRegisterClass<TPlaced>(u"TPlaced")
      .Property(u"Left", &TPlaced::Left, &TPlaced::SetLeft)
      .Stored(&TPlaced::IsLeftStored)
      .EnumProperty(u"Kind", &TPlaced::Kind, &TPlaced::SetKind, skBox)
      .Field(u"Count", &TPlaced::Count);
  auto SaveText = [](TPlaced& P) {
    TBytesStream S;
    TVivIzudePersistence::SaveSettingsToStream(&P, &S);
    return StreamText(S);
  };
  TPlaced P;
  EXPECT_EQ(SaveText(P), R"({"$type":"TPlaced","Count":0,"Kind":0})");
  P.SetLeft(7.5f);
  P.SetKind(skBox);
  EXPECT_EQ(SaveText(P), R"({"$type":"TPlaced","Count":0,"Kind":1,"Left":7.5})");

  // Left is written once set; a load that fails after setting it puts "not set" back.
  struct Case {
    const char* Json;
    const char16_t* Message;
  } Cases[] = {
      {R"({"$type":"TPlaced","Left":3,"Kind":2})", u"Value out of range for property Kind"},
      {R"({"$type":"TPlaced","Left":3,"Kind":-1})", u"Value out of range for property Kind"},
      {R"({"$type":"TPlaced","Left":3,"Count":"x"})", nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Json);
    TPlaced Q;
    std::unique_ptr<TBytesStream> S(NewStream(C.Json));
    try {
      TVivIzudePersistence::LoadSettingsFromStream(&Q, S.get());
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      if (C.Message) {
        EXPECT_EQ(E.Message(), C.Message);
      }
    }
    EXPECT_EQ(Q.Left(), -1);
    EXPECT_EQ(Q.Kind(), skLine);
  }
}

// The list holds 53 names, and lookup ignores case, so "tabORDER" is found while "Caption" is not.
TEST(PersistenceExcluded, ListIsCaseInsensitive) {
  EXPECT_EQ(PersistenceExcludedProperties.size(), 53u);
  EXPECT_TRUE(IsPersistenceExcludedProperty(u"tabORDER"));
  EXPECT_FALSE(IsPersistenceExcludedProperty(u"Caption"));
}

}  // namespace
