// Clones of the widgets made through the drawing layer's Clone, and a tool
// bar's Assign, which clones the other bar's children: new objects of the
// same class, every registered value alike, nothing shared.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "chart/drawing/VivIzudeUtils.h"
#include "chart/widgets/VivIzudePersistence.h"
#include "chart/widgets/win/VivIzudeBitmapContainer.h"
#include "chart/widgets/win/VivIzudeImage.h"
#include "chart/widgets/win/VivIzudeToolBar.h"
#include "chart/widgets/win/VivIzudeToolBarPickers.h"
#include "rtl/Unicode.h"
#include "tests/chart/widgets/win/WidgetsTestSupport.h"

using namespace widgets_test;

namespace {

// Every registered value of A and B alike, following sub-objects, list and
// collection items and pictures; a system colour must stay that system
// colour. Sub-objects must be distinct objects.
void ExpectSameValues(TObject* A, TObject* B, const std::string& Path) {
  // The helper walks both objects side by side through the class registry. Both must be described
  // by the same class info, and exactly one branch applies per class. List access is checked
  // before collection access, and collection access before picture access, so a class offering
  // several is compared only through the first. The path string grows at each level, for example
  // "button.Appearance.NormalFill", so a failure names the exact value.
  auto& Registry = TVivIzudeClassRegistry::Instance();
  const TVivIzudeClassInfo* Info = Registry.ClassOf(A);
  // An ASSERT inside a helper returning void ends only this call. The caller's loop goes on with
  // the remaining siblings.
  ASSERT_NE(Info, nullptr) << Path;
  ASSERT_EQ(Info, Registry.ClassOf(B)) << Path;
  // At the top level this shows the clone is a new object. In the recursive calls it shows each
  // sub-object, list item or collection item is a separate copy rather than a pointer to the
  // source's.
  EXPECT_NE(A, B) << Path << " is shared";
  if (const auto* L = Info->ListAccess()) {
    // Counts are asserted before the loop so that Item is never asked for an index beyond B's
    // count.
    ASSERT_EQ(L->Count(A), L->Count(B)) << Path;
    for (Integer I = 0; I < L->Count(A); ++I)
      ExpectSameValues(L->Item(A, I), L->Item(B, I), Path + "[" + std::to_string(I) + "]");
  } else if (const auto* C = Info->CollectionAccess()) {
    ASSERT_EQ(C->Count(A), C->Count(B)) << Path;
    for (Integer I = 0; I < C->Count(A); ++I)
      ExpectSameValues(C->Item(A, I), C->Item(B, I), Path + "[" + std::to_string(I) + "]");
  } else if (const auto* P = Info->PictureAccess()) {
    // Pictures are compared through their saved form, not member by member.
    EXPECT_EQ(P->Save(A), P->Save(B)) << Path;
  } else {
    // Only the properties the registry lists as persisted are compared. A value held outside that
    // list is not checked here.
    for (const TVivIzudePropInfo* Prop : Info->PersistedProperties()) {
      const std::string Name = Path + "." + UTF16ToUTF8(Prop->Name);
      const TVivIzudeValue VA = Prop->Get(A), VB = Prop->Get(B);
      // A class-kind property holds an object pointer in the value variant. std::get throws
      // std::bad_variant_access if the variant holds another alternative.
      if (Prop->Kind == tkClass) {
        TObject* OA = std::get<TObject*>(VA);
        TObject* OB = std::get<TObject*>(VB);
        // Two null sub-objects count as alike, and one null against one set is a failure. The
        // continue stops recursion into a null pointer.
        if (!OA || !OB) {
          EXPECT_EQ(OA == nullptr, OB == nullptr) << Name;
          continue;
        }
        ExpectSameValues(OA, OB, Name);
      } else {
        // Plain values are compared as stored. A system colour therefore passes only if the copy
        // holds that same system colour, not the RGB it currently shows.
        EXPECT_TRUE(VA == VB) << Name;
      }
    }
  }
}

// A tool bar whose arrow and quick-menu pictures a test can reach.
class TInspectedToolBar : public TVivIzudeToolBar {
public:
  using TVivIzudeToolBar::TVivIzudeToolBar;
  using TVivIzudeCustomToolBar::CompactExpanderBitmaps;
  using TVivIzudeCustomToolBar::QuickMenuButtonBitmaps;
};

// An object's registered values as the settings writer puts them.
std::string SettingsText(TObject* AObject) {
  // The settings writer fills an in-memory stream. Only the first Size() bytes are taken, so the
  // text covers just what was written, whatever the length of the underlying byte buffer.
  TBytesStream S;
  TVivIzudePersistence::SaveSettingsToStream(AObject, &S);
  const TBytes& Bytes = S.Bytes();
  return std::string(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(S.Size()));
}

// Booleans, enumerations and integers all go through std::to_string(double), so every case in the
// settings test compares text. For example, true becomes "1.000000" and 66 becomes "66.000000".
std::string Num(double V) { return std::to_string(V); }

// Each test gets a fresh form. TearDown frees it before pumping messages, so anything queued while
// its windows were destroyed is handled before the next test begins.
struct CloneTest : ::testing::Test {
  void SetUp() override { Form = NewForm(800, 300); }
  void TearDown() override {
    Form.reset();
    Application->ProcessMessages();
  }
  // Bars are owned by and parented to the form. The Top values 10 and 120 used by the tests keep a
  // source bar and a destination bar apart.
  TVivIzudeToolBar* NewBar(Integer Top) {
    auto* T = new TVivIzudeToolBar(Form.get());
    T->SetTop(Top);
    T->SetParent(Form.get());
    return T;
  }
  TFormPtr Form;
};

// A control no settings registry describes.
class TPlainControl : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
};

}  // namespace

// Each case builds a widget owned by the form, with several values moved away from their defaults.
// ExpectSameValues can then tell a copied value from one the clone only got by default.
TEST_F(CloneTest, RegisteredWidgetsCloneWithEveryValue) {
  const auto Picture = MakePicture(16, 12, 0x3366CC);
  struct Case {
    const char* Name;
    std::function<TComponent*(TCustomForm*)> Make;
  };
  const Case Cases[] = {
      {"button",
       [&](TCustomForm* F) {
         auto* B = new TVivIzudeToolBarButton(F);
         B->SetText(u"Cut");
         // The picture first: the layout decides the text flags from it.
         B->Bitmaps()->AddBitmap(Picture.get(), 1.5f);
         B->SetLayout(bblLarge);
         B->Appearance()->NormalFill()->SetColor(0x00CC00);
         B->Font()->SetSize(14);
         B->SetDropDownKind(ddkDropDownButton);
         B->SetEnabled(false);
         B->SetWidth(77);
         return B;
       }},
      {"separator",
       [](TCustomForm* F) {
         auto* S = new TVivIzudeToolBarSeparator(F);
         S->Appearance()->Stroke()->SetColor(0x0000FF);
         S->SetLastElement(true);
         return S;
       }},
      {"colour picker",
       [](TCustomForm* F) {
         auto* C = new TVivIzudeToolBarColorPicker(F);
         C->SetSelectedColor(0x123456);
         C->SetText(u"Fill");
         return C;
       }},
      {"item picker",
       [](TCustomForm* F) {
         auto* I = new TVivIzudeToolBarItemPicker(F);
         I->Items()->SetText(u"one\r\ntwo\r\nthree");
         I->SetSelectedItemIndex(2);
         I->SetEditable(true);
         return I;
       }},
      {"tool bar",
       [](TCustomForm* F) {
         auto* T = new TVivIzudeToolBar(F);
         T->SetText(u"Edit");
         T->SetMinimumWidth(80);
         T->SetCompactWidth(64);
         T->Appearance()->Fill()->SetColor(0xCCCCCC);
         T->OptionsMenu()->SetShowButton(false);
         return T;
       }},
      {"bitmap container",
       [&](TCustomForm* F) {
         auto* C = new TVivIzudeBitmapContainer(F);
         auto* Item = C->Items()->Add();
         Item->SetBitmap(Picture.get());
         Item->SetName(u"blue");
         Item->SetTag(7);
         return C;
       }},
      {"image",
       [&](TCustomForm* F) {
         auto* I = new TVivIzudeImage(F);
         I->SetBitmap(Picture.get());
         I->SetStretch(true);
         I->SetHeight(40);
         return I;
       }},
  };
  // Clone goes through the CloneComponent hook, which must be set before any case runs. A null
  // source yields a null result rather than a throw.
  ASSERT_NE(TVivIzudeUtils::CloneComponent, nullptr);  // the widgets install it
  EXPECT_EQ(TVivIzudeUtils::Clone(nullptr), nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TComponent* Source = C.Make(Form.get());
    // Every Make adds one component to the form, so the count differs per case and each source
    // gets a distinct name. The copy must still come back with an empty name and no owner.
    Source->SetName(u"Original" + IntToStr(Form->ComponentCount()));
    const std::unique_ptr<TComponent> Copy = TVivIzudeUtils::Clone(Source);
    ASSERT_NE(Copy, nullptr);
    // Comparing typeid of the dereferenced objects checks the exact dynamic class, not just a
    // common base.
    EXPECT_EQ(typeid(*Copy), typeid(*Source));
    EXPECT_EQ(Copy->Owner(), nullptr);
    EXPECT_EQ(Copy->Name(), u"");
    ASSERT_NE(Source->Name(), u"");
    ExpectSameValues(Source, Copy.get(), C.Name);
    // SourceControl is used without its own null check. This holds because the types already
    // matched, so a non-null CopyControl implies the source is a control too.
    auto* SourceControl = dynamic_cast<TControl*>(Source);
    auto* CopyControl = dynamic_cast<TControl*>(Copy.get());
    ASSERT_NE(CopyControl, nullptr);
    EXPECT_EQ(CopyControl->Width(), SourceControl->Width());
    EXPECT_EQ(CopyControl->Height(), SourceControl->Height());
    EXPECT_EQ(CopyControl->Enabled(), SourceControl->Enabled());
    // A clone is not placed in any window, even though its source has a parent on the form.
    EXPECT_EQ(CopyControl->Parent(), nullptr);
  }
}

// Changes made to the copy's text and to its NormalFill colour must not reach the source. This
// shows the appearance sub-objects were copied, not shared.
TEST_F(CloneTest, AClonedButtonChangesAloneAndAnUnknownClassIsRefused) {
  auto* B = new TVivIzudeToolBarButton(Form.get());
  B->SetText(u"Open");
  B->Appearance()->NormalFill()->SetColor(0x0000FF);
  const std::unique_ptr<TComponent> Copy = TVivIzudeUtils::Clone(B);
  auto* C = dynamic_cast<TVivIzudeToolBarButton*>(Copy.get());
  ASSERT_NE(C, nullptr);
  C->SetText(u"Changed");
  C->Appearance()->NormalFill()->SetColor(0x00FF00);
  EXPECT_EQ(B->Text(), u"Open");
  EXPECT_EQ(B->Appearance()->NormalFill()->Color(), 0x0000FF);

  // TPlainControl has no registry entry, so Clone throws EVivIzudeReaderException for it instead
  // of producing a partial copy.
  TPlainControl Plain(Form.get());
  EXPECT_THROW(TVivIzudeUtils::Clone(&Plain), EVivIzudeReaderException);
}

TEST_F(CloneTest, AssignOfAToolBarClonesItsChildren) {
  const auto Picture = MakePicture(16, 16, 0x00AA00);
  auto* Source = NewBar(10);
  Source->SetText(u"Tools");
  // The width of 60 set here is checked on the copy further down.
  auto* Cut = Source->AddButton(60, -1, u"", u"", u"Cut");
  Cut->Bitmaps()->AddBitmap(Picture.get());
  Source->AddSeparator()->SetLastElement(true);
  Source->AddColorPicker()->SetSelectedColor(0x0000FF);
  auto* Items = Source->AddItemPicker();
  Items->Items()->SetText(u"a\r\nb");
  Items->SetSelectedItemIndex(1);
  // This button refuses copying, so Assign must skip it. Only four of the five added children are
  // expected in Dest.
  Source->AddButton(-1, -1, u"", u"", u"Fixed")->SetCanCopy(false);
  // The count is saved so the test can show that Assign takes nothing away from the source, both
  // right after the call and after Dest is freed.
  const Integer SourceChildren = Source->ControlCount();

  auto* Dest = NewBar(120);
  Dest->Assign(Source);
  EXPECT_EQ(Dest->Text(), u"Tools");
  EXPECT_EQ(Source->ControlCount(), SourceChildren);
  // The copies follow the bar's own options button, in the source's order;
  // the button that refuses copying and the source's options button stay out.
  std::vector<TControl*> Copies;
  // Dest's own options button is left out. What remains should be the copies of Cut, the
  // separator, the colour picker and the item picker.
  for (Integer I = 0; I < Dest->ControlCount(); ++I)
    if (Dest->Controls(I) != Dest->GetOptionsMenuButtonControl()) Copies.push_back(Dest->Controls(I));
  ASSERT_EQ(Copies.size(), 4u);
  for (std::size_t I = 0; I < Copies.size(); ++I) {
    SCOPED_TRACE(I);
    TControl* Original = Source->Controls(static_cast<Integer>(I));
    EXPECT_EQ(typeid(*Copies[I]), typeid(*Original));
    ExpectSameValues(Original, Copies[I], "child");
    EXPECT_EQ(Original->Parent(), Source);
    // The copies have no owner. Their lifetime follows the bar as their parent, which the deletion
    // of Dest below exercises.
    EXPECT_EQ(Copies[I]->Owner(), nullptr);
  }
  auto* CutCopy = dynamic_cast<TVivIzudeToolBarButton*>(Copies[0]);
  ASSERT_NE(CutCopy, nullptr);
  EXPECT_EQ(CutCopy->Text(), u"Cut");
  EXPECT_EQ(CutCopy->Width(), 60);
  EXPECT_EQ(CutCopy->Bitmaps()->Count(), 1);
  CutCopy->SetText(u"Copy");
  EXPECT_EQ(Cut->Text(), u"Cut");
  // The form is shown and messages pumped so the copied children go through layout and painting as
  // children of a visible bar.
  Form->Show();
  Application->ProcessMessages();

  // The copies are the bar's: freeing it frees them, the source keeps its own.
  delete Dest;
  // After Dest and its copies are freed, the source still has every child and Cut keeps its text.
  EXPECT_EQ(Source->ControlCount(), SourceChildren);
  EXPECT_EQ(Cut->Text(), u"Cut");
}

TEST_F(CloneTest, AssignFromABarWithAChildNoRegistryKnowsChangesNothing) {
  auto* Source = NewBar(10);
  Source->SetText(u"Theirs");
  Source->AddButton(-1, -1, u"", u"", u"Cut");
  // A control no registry describes is added among the source's children. This makes
  // Dest->Assign(Source) throw partway through the source's children.
  Source->AddCustomControl(new TPlainControl(Form.get()), -1);
  auto* Dest = NewBar(120);
  Dest->SetText(u"Mine");
  Dest->AddButton(-1, -1, u"", u"", u"Keep");
  const Integer Before = Dest->ControlCount();
  // After the throw, Dest keeps its own text and child count, so the failed Assign added nothing
  // and replaced nothing.
  EXPECT_THROW(Dest->Assign(Source), EVivIzudeReaderException);
  EXPECT_EQ(Dest->Text(), u"Mine");
  EXPECT_EQ(Dest->ControlCount(), Before);
}

// A clone follows the colour scheme as its original does: a system colour
// arrives as that colour, not as the RGB it shows today; so do the children
// a tool bar's Assign clones.
TEST_F(CloneTest, SystemColoursStaySystemColours) {
  auto* B = new TVivIzudeToolBarButton(Form.get());
  B->Appearance()->NormalFill()->SetColor(clBtnFace);
  B->Appearance()->NormalStroke()->SetColor(clHighlight);
  B->Font()->SetColor(clWindowText);
  // The ASSERT in the lambda returns from the lambda only. A null copy fails once and skips the
  // colour checks.
  const auto Check = [](TVivIzudeToolBarButton* Copy) {
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->Appearance()->NormalFill()->Color(), clBtnFace);
    EXPECT_EQ(Copy->Appearance()->NormalStroke()->Color(), clHighlight);
    EXPECT_EQ(Copy->Font()->Color(), clWindowText);
  };
  const std::unique_ptr<TComponent> Copy = TVivIzudeUtils::Clone(B);
  {
    SCOPED_TRACE("clone");
    Check(dynamic_cast<TVivIzudeToolBarButton*>(Copy.get()));
  }

  auto* Source = NewBar(10);
  // The button is placed on a bar only after the direct clone was taken. The same button with the
  // same colours is then copied a second time through Assign.
  Source->AddCustomControl(B);
  auto* Dest = NewBar(120);
  Dest->Assign(Source);
  // The loop keeps the last child other than the options button. Since Source holds only B, that
  // is B's copy, or null if the cast fails, which Check then reports.
  TVivIzudeToolBarButton* Child = nullptr;
  for (Integer I = 0; I < Dest->ControlCount(); ++I)
    if (Dest->Controls(I) != Dest->GetOptionsMenuButtonControl())
      Child = dynamic_cast<TVivIzudeToolBarButton*>(Dest->Controls(I));
  SCOPED_TRACE("assigned bar");
  Check(Child);
}

// Everything a bar's Assign copies besides its children, each set away
// from the default first, so that a value Assign leaves out shows.
TEST_F(CloneTest, AssignCopiesEveryOneOfTheBarsOwnSettings) {
  const auto Picture = MakePicture(12, 12, 0xAA5500);
  // TInspectedToolBar exposes the expander and quick-menu bitmaps, so their copies can be read
  // like the public settings.
  auto* Source = new TInspectedToolBar(Form.get());
  Source->SetParent(Form.get());
  Source->CompactAppearance()->NormalFill()->SetColor(0x112233);
  Source->CompactAppearance()->SetRounding(6);
  Source->QuickMenuButtonAppearance()->HoverFill()->SetColor(0x445566);
  Source->QuickMenuButtonAppearance()->SetFlatStyle(true);
  Source->SetQuickMenuButton(true);
  Source->CompactBitmaps()->AddBitmapName(u"face", 1.5f);
  Source->SetCompactBitmapVisible(true);
  Source->SetMinimumWidth(41);
  Source->SetCompactWidth(66);
  Source->SetCompactBitmapSize(18);
  Source->SetCompactAutoBitmapSize(true);
  Source->CompactExpanderBitmaps()->AddBitmap(Picture.get(), 2.0f);
  Source->QuickMenuButtonBitmaps()->AddBitmap(Picture.get(), 1.0f);
  Source->SetText(u"Format");
  Source->SetWordWrapping(true);
  Source->SetHorizontalTextAlign(gtaLeading);
  Source->SetVerticalTextAlign(gtaTrailing);
  Source->SetTrimming(gttWord);
  Source->Font()->SetName(u"Arial");
  Source->Font()->SetSize(15);
  Source->Font()->SetColor(0x0000AA);
  Source->SetAutoSize(false);
  Source->SetAutoHeight(false);
  Source->SetAutoWidth(false);
  Source->SetAutoAlign(false);
  Source->SetAutoStretchHeight(true);
  Source->SetAutoMoveToolBar(false);
  Source->Appearance()->Fill()->SetColor(0x778899);
  Source->Appearance()->Stroke()->SetColor(0x102030);
  Source->Appearance()->SeparatorStroke()->SetWidth(3);
  Source->Appearance()->SetHorizontalSpacing(7);
  Source->Appearance()->SetVerticalSpacing(2);
  Source->Appearance()->SetDragGripColor(0x203040);
  Source->Appearance()->SetDragGrip(false);
  Source->Appearance()->SetFlatStyle(true);
  Source->Appearance()->SetSeparator(true);
  // Compact last: entering it holds the layout.
  Source->SetCompact(true);
  Source->SetCanCompact(false);

  using TRead = std::function<std::string(TInspectedToolBar*)>;
  // Sub-objects are read as their settings text and scalars through Num. Equal strings therefore
  // mean equal settings without per-type comparisons.
  const std::vector<std::pair<const char*, TRead>> Cases = {
      {"CompactAppearance", [](TInspectedToolBar* T) { return SettingsText(T->CompactAppearance()); }},
      {"QuickMenuButtonAppearance", [](TInspectedToolBar* T) { return SettingsText(T->QuickMenuButtonAppearance()); }},
      {"QuickMenuButton", [](TInspectedToolBar* T) { return Num(T->QuickMenuButton()); }},
      {"CompactBitmaps", [](TInspectedToolBar* T) { return SettingsText(T->CompactBitmaps()); }},
      {"Compact", [](TInspectedToolBar* T) { return Num(T->Compact()); }},
      {"CanCompact", [](TInspectedToolBar* T) { return Num(T->CanCompact()); }},
      {"MinimumWidth", [](TInspectedToolBar* T) { return Num(T->MinimumWidth()); }},
      {"CompactWidth", [](TInspectedToolBar* T) { return Num(T->CompactWidth()); }},
      {"CompactBitmapSize", [](TInspectedToolBar* T) { return Num(T->CompactBitmapSize()); }},
      {"CompactAutoBitmapSize", [](TInspectedToolBar* T) { return Num(T->CompactAutoBitmapSize()); }},
      {"expander pictures", [](TInspectedToolBar* T) { return SettingsText(T->CompactExpanderBitmaps()); }},
      {"quick-menu pictures", [](TInspectedToolBar* T) { return SettingsText(T->QuickMenuButtonBitmaps()); }},
      {"CompactBitmapVisible", [](TInspectedToolBar* T) { return Num(T->CompactBitmapVisible()); }},
      {"Text", [](TInspectedToolBar* T) { return UTF16ToUTF8(T->Text()); }},
      {"WordWrapping", [](TInspectedToolBar* T) { return Num(T->WordWrapping()); }},
      {"HorizontalTextAlign", [](TInspectedToolBar* T) { return Num(T->HorizontalTextAlign()); }},
      {"VerticalTextAlign", [](TInspectedToolBar* T) { return Num(T->VerticalTextAlign()); }},
      {"Trimming", [](TInspectedToolBar* T) { return Num(T->Trimming()); }},
      {"Font", [](TInspectedToolBar* T) { return SettingsText(T->Font()); }},
      {"AutoSize", [](TInspectedToolBar* T) { return Num(T->AutoSize()); }},
      {"AutoHeight", [](TInspectedToolBar* T) { return Num(T->AutoHeight()); }},
      {"AutoWidth", [](TInspectedToolBar* T) { return Num(T->AutoWidth()); }},
      {"AutoAlign", [](TInspectedToolBar* T) { return Num(T->AutoAlign()); }},
      {"AutoStretchHeight", [](TInspectedToolBar* T) { return Num(T->AutoStretchHeight()); }},
      {"AutoMoveToolBar", [](TInspectedToolBar* T) { return Num(T->AutoMoveToolBar()); }},
      {"Appearance", [](TInspectedToolBar* T) { return SettingsText(T->Appearance()); }},
  };
  // Fresh is never changed, so it supplies each setting's default for comparison.
  auto* Fresh = new TInspectedToolBar(Form.get());
  auto* Dest = new TInspectedToolBar(Form.get());
  Dest->SetParent(Form.get());
  Dest->Assign(Source);
  for (const auto& [Name, Read] : Cases) {
    SCOPED_TRACE(Name);
    // This guards the second expectation. If the source still held a setting's default value, a
    // Dest that never got the setting copied would match the source and pass unnoticed.
    EXPECT_NE(Read(Source), Read(Fresh)) << "the source holds the default";
    EXPECT_EQ(Read(Dest), Read(Source));
  }
  // Copies, not shared objects.
  EXPECT_NE(Dest->QuickMenuButtonAppearance(), Source->QuickMenuButtonAppearance());
  // Changing the source after Assign must leave Dest's hover fill as it was copied, which shows
  // the two bars hold separate appearance objects.
  Source->QuickMenuButtonAppearance()->HoverFill()->SetColor(0x000000);
  EXPECT_EQ(Dest->QuickMenuButtonAppearance()->HoverFill()->Color(), 0x445566);
}
