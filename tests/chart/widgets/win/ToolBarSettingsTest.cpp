// The tool bar and its elements through the settings writer and reader:
// every published value comes back in a fresh tool bar, and a bad document
// is refused without harm.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chart/widgets/VivIzudePersistence.h"
#include "chart/widgets/win/VivIzudeToolBar.h"
#include "tests/chart/widgets/win/SettingsTestSupport.h"
#include "tests/chart/widgets/win/WidgetsTestSupport.h"

using namespace settings_test;
using namespace widgets_test;

namespace {

// One tool bar with a button, a separator and every picker kind.
struct TBarSet {
  // Only pointers are held and nothing is freed here; each control is made by MakeBar against the
  // form given to it.
  TVivIzudeToolBar* Bar;
  TVivIzudeToolBarButton* Button;
  TVivIzudeToolBarSeparator* Separator;
  TVivIzudeToolBarColorPicker* Color;
  TVivIzudeToolBarBitmapPicker* Bitmap;
  TVivIzudeToolBarItemPicker* Item;
  TVivIzudeToolBarFontNamePicker* FontName;
  TVivIzudeToolBarFontSizePicker* FontSize;
  // Round trip pairs From[I] with To[I] by position, so this order has to give the same kind of
  // element at the same index for two bars from MakeBar.
  std::vector<TVivIzudeCustomControl*> All() const {
    return {Bar, Button, Separator, Color, Bitmap, Item, FontName, FontSize};
  }
};

// Both bars of the round trip are built here, in the same order, so each saved element has a fresh
// counterpart of its own class to load into.
TBarSet MakeBar(TCustomForm* Form) {
  TBarSet S{};
  S.Bar = new TVivIzudeToolBar(Form);
  S.Bar->SetParent(Form);
  // The caption "Go" is given only here; the table's "button Text" row expects it, so the round
  // trip must carry the text passed at creation, not only values set later.
  S.Button = S.Bar->AddButton(-1, -1, u"", u"", u"Go", -1);
  S.Separator = S.Bar->AddSeparator(-1);
  S.Color = S.Bar->AddColorPicker(-1);
  S.Bitmap = S.Bar->AddBitmapPicker(-1);
  S.Item = S.Bar->AddItemPicker(-1);
  S.FontName = S.Bar->AddFontNamePicker(-1);
  S.FontSize = S.Bar->AddFontSizePicker(-1);
  return S;
}

// A published value read back as text, so that one table covers every type.
struct TBarCase {
  // Row label, also streamed into the failure message so a mismatch names the value.
  const char* Name;
  // Num writes numbers with six decimals (a flag gives "0.000000" or "1.000000"), and rows that
  // check several values join their pieces into one string.
  std::function<std::string(const TBarSet&)> Read;
  // Compared with Read's result by plain string equality, so the formatting of both sides has to
  // agree.
  std::string Expected;
};

// Sets values on a source bar, checks them through one table, streams each element into a fresh
// bar built the same way, and checks the same table there. Because every row is read from both
// bars, a value that only matches by chance on one side still fails.
TEST(ToolBarSettings, EveryPublishedValueComesBackInAFreshToolBar) {
  TFormPtr Form = NewForm(800, 200);
  // Const only binds the struct; the pointers inside stay non-const, so the setters below still
  // work.
  const TBarSet A = MakeBar(Form.get());

  // Values away from every default.
  A.Bar->SetAutoHeight(false);
  A.Bar->SetAutoAlign(false);
  A.Bar->SetCanCompact(false);
  A.Bar->SetWordWrapping(true);
  // A fractional width shows that the value is not rounded to a whole number on save or load: the
  // table expects "44.500000".
  A.Bar->SetMinimumWidth(44.5f);
  A.Bar->SetCompactWidth(70);
  A.Bar->SetCompactBitmapSize(20);
  A.Bar->SetCompactAutoBitmapSize(true);
  A.Bar->SetText(u"Tools");
  // A plain field, not a setter, so it must still be written and read like the published
  // properties.
  A.Bar->QuickMenuButtonHint = u"More tools";
  A.Bar->Appearance()->SetDragGripColor(0x102030);
  A.Bar->Appearance()->SetHorizontalSpacing(5);
  A.Bar->Appearance()->SetSeparator(true);
  A.Bar->Appearance()->Fill()->SetColor(0x405060);
  A.Bar->OptionsMenu()->SetShowItemText(false);
  A.Bar->OptionsMenu()->SetItemBitmapWidth(40);
  A.Bar->CompactAppearance()->SetRounding(7);
  A.Bar->QuickMenuButtonAppearance()->SetRounding(9);
  A.Bar->QuickMenuButtonAppearance()->DownFill()->SetColor(0x0A0B0C);
  A.Bar->SetTrimming(gttWord);
  A.Bar->SetHorizontalTextAlign(gtaLeading);
  A.Bar->SetVerticalTextAlign(gtaTrailing);
  // One named entry with scale 1.5; the "bar CompactBitmaps" row accepts exactly one entry.
  A.Bar->CompactBitmaps()->AddBitmapName(u"compact", 1.5f);
  A.Bar->Font()->SetName(u"Arial");
  A.Bar->Font()->SetColor(0x0000C0);

  A.Button->SetAutoOptionsMenuText(u"Go on");
  A.Button->SetDropDownKind(ddkDropDown);
  A.Button->SetDropDownPosition(ddpBottom);
  // Set before the large state at SetState(esLarge), which scales these once by 1.25: 210 becomes
  // 262.5 and 95 becomes 118.75, the values in the table.
  A.Button->SetDropDownWidth(210);
  A.Button->SetDropDownHeight(95);
  A.Button->SetShowFocus(true);
  A.Button->SetStretchText(true);
  A.Button->SetStretchBitmapIfNoText(false);
  A.Button->SetHorizontalTextAlign(gtaTrailing);
  A.Button->SetVerticalTextAlign(gtaLeading);
  A.Button->SetTrimming(gttWord);
  A.Button->SetWordWrapping(true);
  A.Button->SetMinimumLayout(bblLabel);
  A.Button->SetMaximumLayout(bblLabel);
  A.Button->SetCompactLayout(bblBitmap);
  A.Button->SetBitmapPosition(bbpTop);
  A.Button->SetBitmapSize(20);
  A.Button->SetAutoBitmapSize(true);
  A.Button->SetLargeLayoutBitmapSize(40);
  A.Button->SetLargeLayoutAutoBitmapSize(true);
  A.Button->SetLastElement(true);
  // Comes after the drop-down sizes so that it scales them; the same factor takes the 100 x 24
  // button to 125 x 30.
  A.Button->SetState(esLarge);
  A.Button->Appearance()->SetRounding(5);
  A.Button->Appearance()->SetShowInnerStroke(false);
  // Two corners together, compared through Bits() so the whole set must survive, not just one
  // flag.
  A.Button->Appearance()->SetCorners(TVivIzudeGraphicsCorners{gcTopLeft, gcBottomRight});
  A.Button->Appearance()->HoverFill()->SetColor(0x00A0FF);
  A.Button->Font()->SetSize(13);
  A.Button->HoverBitmaps()->AddBitmapName(u"hover", 2);

  A.Separator->SetLastElement(true);
  // The large state takes the separator's height of 30 to 37.5, which the table expects as 38.
  A.Separator->SetState(esLarge);
  A.Separator->Appearance()->Stroke()->SetColor(0x3366AA);

  A.Color->SetSelectedItemIndex(3);
  // SelectedColor is taken after the index is set, so the colour row and the index row must agree
  // with each other after loading.
  const TColor Picked = A.Color->SelectedColor();
  // The two asserts keep the colour row from passing merely because a fresh picker holds one of
  // those values.
  ASSERT_NE(Picked, -1);
  ASSERT_NE(Picked, 0);
  A.Color->SetCloseOnSelection(false);
  A.Bitmap->SetCloseOnSelection(false);
  A.Item->Items()->Add(u"alpha");
  A.Item->Items()->Add(u"beta");
  // Index 1 refers to "beta", so the items are added first; the loaded picker needs both its list
  // and its index.
  A.Item->SetSelectedItemIndex(1);
  A.Item->SetEditable(true);
  A.FontName->SetEditable(true);
  A.FontSize->SetCloseOnSelection(false);

  // Every row is read from the source bar and then from the loaded one, so a value at its default
  // on either side fails the check.
  const std::vector<TBarCase> Cases = {
      {"bar AutoHeight", [](const TBarSet& S) { return Num(S.Bar->AutoHeight()); }, "0.000000"},
      {"bar AutoAlign", [](const TBarSet& S) { return Num(S.Bar->AutoAlign()); }, "0.000000"},
      {"bar CanCompact", [](const TBarSet& S) { return Num(S.Bar->CanCompact()); }, "0.000000"},
      {"bar WordWrapping", [](const TBarSet& S) { return Num(S.Bar->WordWrapping()); }, "1.000000"},
      {"bar MinimumWidth", [](const TBarSet& S) { return Num(S.Bar->MinimumWidth()); }, "44.500000"},
      {"bar CompactWidth", [](const TBarSet& S) { return Num(S.Bar->CompactWidth()); }, "70.000000"},
      {"bar CompactBitmapSize", [](const TBarSet& S) { return Num(S.Bar->CompactBitmapSize()); }, "20.000000"},
      {"bar CompactAutoBitmapSize", [](const TBarSet& S) { return Num(S.Bar->CompactAutoBitmapSize()); }, "1.000000"},
      {"bar Text", [](const TBarSet& S) { return Text(S.Bar->Text()); }, "Tools"},
      {"bar QuickMenuButtonHint", [](const TBarSet& S) { return Text(S.Bar->QuickMenuButtonHint); }, "More tools"},
      {"bar DragGripColor", [](const TBarSet& S) { return Num(S.Bar->Appearance()->DragGripColor()); }, Num(0x102030)},
      {"bar HorizontalSpacing", [](const TBarSet& S) { return Num(S.Bar->Appearance()->HorizontalSpacing()); },
       "5.000000"},
      {"bar Separator", [](const TBarSet& S) { return Num(S.Bar->Appearance()->Separator()); }, "1.000000"},
      {"bar Fill.Color", [](const TBarSet& S) { return Num(S.Bar->Appearance()->Fill()->Color()); }, Num(0x405060)},
      {"bar ShowItemText", [](const TBarSet& S) { return Num(S.Bar->OptionsMenu()->ShowItemText()); }, "0.000000"},
      {"bar ItemBitmapWidth", [](const TBarSet& S) { return Num(S.Bar->OptionsMenu()->ItemBitmapWidth()); },
       "40.000000"},
      {"bar CompactAppearance.Rounding", [](const TBarSet& S) { return Num(S.Bar->CompactAppearance()->Rounding()); },
       "7.000000"},
      {"bar QuickMenuButtonAppearance",
       [](const TBarSet& S) {
         auto* P = S.Bar->QuickMenuButtonAppearance();
         // Two numbers joined into one string; the expected value is built the same way, so order
         // matters.
         return Num(P->Rounding()) + Num(P->DownFill()->Color());
       },
       Num(9) + Num(0x0A0B0C)},
      {"bar caption layout",
       [](const TBarSet& S) {
         return Num(S.Bar->Trimming()) + Num(S.Bar->HorizontalTextAlign()) + Num(S.Bar->VerticalTextAlign());
       },
       Num(gttWord) + Num(gtaLeading) + Num(gtaTrailing)},
      {"bar CompactBitmaps",
       [](const TBarSet& S) {
         auto* L = S.Bar->CompactBitmaps();
         // Any count other than one gives "count", which never equals the expected text, so a
         // dropped or duplicated entry fails.
         return L->Count() == 1 ? Text(L->Items(0)->BitmapName()) + " " + Num(L->Items(0)->Scale()) : "count";
       },
       "compact 1.500000"},
      {"bar Font", [](const TBarSet& S) { return Text(S.Bar->Font()->Name()) + " " + Num(S.Bar->Font()->Color()); },
       "Arial " + Num(0x0000C0)},

      {"button Text", [](const TBarSet& S) { return Text(S.Button->Text()); }, "Go"},
      {"button AutoOptionsMenuText", [](const TBarSet& S) { return Text(S.Button->AutoOptionsMenuText()); }, "Go on"},
      {"button DropDownKind", [](const TBarSet& S) { return Num(S.Button->DropDownKind()); }, Num(ddkDropDown)},
      {"button DropDownPosition", [](const TBarSet& S) { return Num(S.Button->DropDownPosition()); }, Num(ddpBottom)},
      // The large state scales the drop-down size once, when it is set.
      {"button DropDownWidth", [](const TBarSet& S) { return Num(S.Button->DropDownWidth()); }, "262.500000"},
      {"button DropDownHeight", [](const TBarSet& S) { return Num(S.Button->DropDownHeight()); }, "118.750000"},
      {"button ShowFocus", [](const TBarSet& S) { return Num(S.Button->ShowFocus()); }, "1.000000"},
      {"button StretchText", [](const TBarSet& S) { return Num(S.Button->StretchText()); }, "1.000000"},
      {"button StretchBitmapIfNoText", [](const TBarSet& S) { return Num(S.Button->StretchBitmapIfNoText()); },
       "0.000000"},
      {"button HorizontalTextAlign", [](const TBarSet& S) { return Num(S.Button->HorizontalTextAlign()); },
       Num(gtaTrailing)},
      {"button VerticalTextAlign", [](const TBarSet& S) { return Num(S.Button->VerticalTextAlign()); },
       Num(gtaLeading)},
      {"button Trimming", [](const TBarSet& S) { return Num(S.Button->Trimming()); }, Num(gttWord)},
      {"button WordWrapping", [](const TBarSet& S) { return Num(S.Button->WordWrapping()); }, "1.000000"},
      {"button layouts",
       [](const TBarSet& S) {
         return Num(S.Button->MinimumLayout()) + Num(S.Button->MaximumLayout()) + Num(S.Button->CompactLayout());
       },
       Num(bblLabel) + Num(bblLabel) + Num(bblBitmap)},
      {"button BitmapPosition", [](const TBarSet& S) { return Num(S.Button->BitmapPosition()); }, Num(bbpTop)},
      {"button BitmapSize", [](const TBarSet& S) { return Num(S.Button->BitmapSize()); }, "20.000000"},
      {"button AutoBitmapSize", [](const TBarSet& S) { return Num(S.Button->AutoBitmapSize()); }, "1.000000"},
      {"button LargeLayoutBitmapSize", [](const TBarSet& S) { return Num(S.Button->LargeLayoutBitmapSize()); },
       "40.000000"},
      {"button LargeLayoutAutoBitmapSize", [](const TBarSet& S) { return Num(S.Button->LargeLayoutAutoBitmapSize()); },
       "1.000000"},
      {"button LastElement", [](const TBarSet& S) { return Num(S.Button->LastElement()); }, "1.000000"},
      {"button State", [](const TBarSet& S) { return Num(S.Button->State()); }, Num(esLarge)},
      // 100 x 24 in the large state, scaled once.
      {"button size", [](const TBarSet& S) { return Num(S.Button->Width()) + Num(S.Button->Height()); },
       Num(125) + Num(30)},
      {"button Font.Size", [](const TBarSet& S) { return Num(S.Button->Font()->Size()); }, "13.000000"},
      {"button Appearance",
       [](const TBarSet& S) {
         auto* P = S.Button->Appearance();
         return Num(P->Rounding()) + Num(P->ShowInnerStroke()) + Num(P->Corners().Bits()) +
                Num(P->HoverFill()->Color());
       },
       Num(5) + Num(0) + Num(TVivIzudeGraphicsCorners{gcTopLeft, gcBottomRight}.Bits()) + Num(0x00A0FF)},
      {"button HoverBitmaps",
       [](const TBarSet& S) {
         auto* L = S.Button->HoverBitmaps();
         // Same guard as for the compact pictures: exactly one hover entry, named "hover" and
         // scaled 2.
         return L->Count() == 1 ? Text(L->Items(0)->BitmapName()) + " " + Num(L->Items(0)->Scale()) : "count";
       },
       "hover 2.000000"},

      {"separator LastElement", [](const TBarSet& S) { return Num(S.Separator->LastElement()); }, "1.000000"},
      {"separator State", [](const TBarSet& S) { return Num(S.Separator->State()); }, Num(esLarge)},
      // 30 high in the large state, scaled once.
      {"separator Height", [](const TBarSet& S) { return Num(S.Separator->Height()); }, Num(38)},
      {"separator Stroke.Color", [](const TBarSet& S) { return Num(S.Separator->Appearance()->Stroke()->Color()); },
       Num(0x3366AA)},

      {"colour SelectedColor", [](const TBarSet& S) { return Num(S.Color->SelectedColor()); }, Num(Picked)},
      {"colour SelectedItemIndex", [](const TBarSet& S) { return Num(S.Color->SelectedItemIndex()); }, Num(3)},
      {"colour CloseOnSelection", [](const TBarSet& S) { return Num(S.Color->CloseOnSelection()); }, "0.000000"},
      {"bitmap CloseOnSelection", [](const TBarSet& S) { return Num(S.Bitmap->CloseOnSelection()); }, "0.000000"},
      {"item Items", [](const TBarSet& S) { return Text(S.Item->Items()->CommaText()); }, "alpha,beta"},
      {"item SelectedItemIndex", [](const TBarSet& S) { return Num(S.Item->SelectedItemIndex()); }, "1.000000"},
      {"item Editable", [](const TBarSet& S) { return Num(S.Item->Editable()); }, "1.000000"},
      {"font name Editable", [](const TBarSet& S) { return Num(S.FontName->Editable()); }, "1.000000"},
      {"font size CloseOnSelection", [](const TBarSet& S) { return Num(S.FontSize->CloseOnSelection()); }, "0.000000"},
  };

  // The table describes the source tool bar...
  for (const TBarCase& C : Cases) EXPECT_EQ(C.Read(A), C.Expected) << "source " << C.Name;

  // ...and, element by element through the JSON text, the fresh one.
  const TBarSet B = MakeBar(Form.get());
  // Parallel vectors from All(), index 0 being the bar itself.
  const auto From = A.All(), To = B.All();
  for (size_t I = 0; I < From.size(); ++I) {
    // A fresh stream per element, so each load sees only that element's saved text.
    TMemoryStream S;
    From[I]->SaveSettingsToStream(&S);
    // Rewound so the load reads from the start; otherwise it would start where the save stopped.
    S.SetPosition(0);
    To[I]->LoadSettingsFromStream(&S);
    // The index streamed with the failure tells which element warned, in All()'s order.
    EXPECT_TRUE(To[I]->LoadWarnings().empty()) << I;
  }
  for (const TBarCase& C : Cases) EXPECT_EQ(C.Read(B), C.Expected) << "loaded " << C.Name;

  // Loading the same settings again changes nothing more.
  TMemoryStream Again;
  // The button's settings loaded a second time: if loading scaled the large-state sizes again, the
  // width would be 262.5 x 1.25 = 328.125 and the table would fail.
  A.Button->SaveSettingsToStream(&Again);
  Again.SetPosition(0);
  B.Button->LoadSettingsFromStream(&Again);
  for (const TBarCase& C : Cases) EXPECT_EQ(C.Read(B), C.Expected) << "loaded twice " << C.Name;
}

// Runs bad documents against elements that hold known values, and checks afterwards that none of
// those values changed.
TEST(ToolBarSettings, ABadDocumentIsRefusedAndTheElementKeepsItsValues) {
  TFormPtr Form = NewForm(800, 200);
  const TBarSet S = MakeBar(Form.get());
  S.Button->SetText(u"Keep");
  // The button is not in the large state here, so 150 is read back unscaled.
  S.Button->SetDropDownWidth(150);
  S.Bar->SetMinimumWidth(60);

  struct TBad {
    TVivIzudeCustomControl* Target;
    std::string Json;
    std::string Message;  // part of the error text
  };
  // Several documents put a valid field ahead of the bad one, such as DropDownWidth 99; the checks
  // below show that even those fields are not applied when the document is refused.
  const std::vector<TBad> Bad = {
      // A picture list entry of a class nobody registered.
      {S.Button, R"({"$type": "TVivIzudeToolBarButton", "DropDownWidth": 99, "Bitmaps": [{"$type": "TNoSuchBitmap"}]})",
       "TNoSuchBitmap"},
      // An entry of a registered class that is no picture list entry.
      {S.Button, R"({"$type": "TVivIzudeToolBarButton", "Bitmaps": [{"$type": "TVivIzudeToolBarButton"}]})",
       "TVivIzudeToolBarButton"},
      // A list where text belongs, text where a number, a flag or a colour belongs.
      {S.Button, R"({"$type": "TVivIzudeToolBarButton", "DropDownWidth": 99, "Text": [5]})", ""},
      {S.Bar, R"({"$type": "TVivIzudeToolBar", "MinimumWidth": "wide"})", ""},
      {S.Item, R"({"$type": "TVivIzudeToolBarItemPicker", "Editable": "yes"})", ""},
      {S.Color, R"({"$type": "TVivIzudeToolBarColorPicker", "SelectedColor": {"R": 1}})", ""},
      // An object where a flag belongs, a flag where an object belongs.
      {S.Separator, R"({"$type": "TVivIzudeToolBarSeparator", "LastElement": {"$type": "X"}})", ""},
      {S.Separator, R"({"$type": "TVivIzudeToolBarSeparator", "Appearance": true})", ""},
  };
  // Each case goes to the shared helper with its target, its JSON text and the expected fragment
  // of the error text.
  for (const TBad& C : Bad) ExpectRefused(C.Target, C.Json, C.Message);
  // Nothing of a refused document stays.
  EXPECT_EQ(S.Button->Text(), u"Keep");
  // Still 150, not the 99 the first and third documents carry ahead of their bad fields.
  EXPECT_EQ(S.Button->DropDownWidth(), 150);
  // The picture entries of the first two documents must not have been added.
  EXPECT_EQ(S.Button->Bitmaps()->Count(), 0);
  EXPECT_EQ(S.Bar->MinimumWidth(), 60);
  // The bad documents tried to set these from text and from an object; both are still false.
  EXPECT_FALSE(S.Item->Editable());
  EXPECT_FALSE(S.Separator->LastElement());
}

}  // namespace
