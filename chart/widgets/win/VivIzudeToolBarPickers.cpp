/*
 * Provides the tool bar's pickers: a colour picker, a bitmap picker and item pickers for a plain
 * list, font names and font sizes. Each is a tool bar button whose drop-down part opens a popup
 * holding a selector control: a colour selector, a bitmap selector or a list box. The selector's
 * callback runs back into the picker, which may close the popup, updates its face or stored index,
 * raises its own event and repaints. Item pickers keep their own item list and index, copy both
 * into the list box on each opening, and can show an edit over the face. Every concrete picker
 * describes itself to the settings registry, once per program.
 */
#include "chart/widgets/win/VivIzudeToolBarPickers.h"

#include <algorithm>
#include <cmath>

#include "chart/drawing/VivIzudeUtils.h"
#include "chart/widgets/VivIzudePersistence.h"
#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Store.h"

namespace {

constexpr TColor ClBlack = 0x000000;
constexpr TColor PickerClWhite = 0xFFFFFF;
constexpr TColor ChequerGrey = 0xD3D3D3;  // RGB(211, 211, 211)
constexpr float ChequerSize = 5;

// Insets all four sides by D; for R {0,0,40,24} and D 3 the result is {3,3,37,21}.
TRectF PickerShrunk(const TRectF& R, float D) { return {R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

}  // namespace

// ---------------------------------------------------------------- colour picker

TVivIzudeToolBarColorPicker::TVivIzudeToolBarColorPicker(TComponent* AOwner)
    : TVivIzudeToolBarButton(AOwner), FColorSelector(new TVivIzudeColorSelector(this)) {
  // The face shows the selection while only the separate arrow part opens the popup.
  SetDropDownKind(ddkDropDownButton);
  SetBounds(Left(), Top(), 40, 24);
  SetAutoOptionsMenuText(u"Color");
  FColorSelector->Appearance()->SetHorizontalSpacing(2);
  FColorSelector->Appearance()->SetVerticalSpacing(2);
  FColorSelector->SetMode(csmExtended);
  FColorSelector->SetBounds(0, 0, 175, 125);
  FColorSelector->SetStored(false);
  FColorSelector->SetSelectedColor(0);
  // The lambda captures this; BeforeDestruction clears it before the button is torn down.
  FColorSelector->OnColorSelected = [this](TObject* Sender, TColor AColor) { ColorSelected(Sender, AColor); };
  SetDropDownControl(FColorSelector);
  // The popup takes the selector's 175 by 125 size set above.
  SetDropDownWidth(static_cast<float>(FColorSelector->Width()));
  SetDropDownHeight(static_cast<float>(FColorSelector->Height()));
  // In a constructor this call reaches only this class's own override, never a descendant's.
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeToolBarColorPicker::BeforeDestruction() {
  // Cleared first, so the selector, which this picker owns as its component owner, cannot call
  // ColorSelected while the base class tears down.
  FColorSelector->OnColorSelected = nullptr;
  TVivIzudeToolBarButton::BeforeDestruction();
}

void TVivIzudeToolBarColorPicker::SetSelectedColor(TColor Value) {
  FColorSelector->SetSelectedColor(Value);
  Invalidate();
}

void TVivIzudeToolBarColorPicker::SetSelectedItemIndex(Integer Value) {
  FColorSelector->SetSelectedItemIndex(Value);
  Invalidate();
}

void TVivIzudeToolBarColorPicker::SetAdaptToStyle(bool Value) {
  TVivIzudeToolBarButton::SetAdaptToStyle(Value);
  FColorSelector->SetAdaptToStyle(Value);
}

void TVivIzudeToolBarColorPicker::ColorSelected(TObject*, TColor AColor) {
  // While the selector's BlockChange is set the popup stays open, but the event and the repaint
  // still happen.
  if (CloseOnSelection() && !FColorSelector->BlockChange) CloseDropDown();
  DoColorSelected(AColor);
  Invalidate();
}

void TVivIzudeToolBarColorPicker::DoColorSelected(TColor AColor) {
  if (OnColorSelected) OnColorSelected(this, AColor);
}

void TVivIzudeToolBarColorPicker::Draw(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  TVivIzudeToolBarButton::Draw(AGraphics, ARect);
  // The swatch covers the face to the left of the arrow part: on a 40-wide picker with a 12-wide
  // arrow it spans 0 to 28.
  if (auto* D = GetDropDownButtonControl())
    DrawSelectedColor(AGraphics, TRectF{0, 0, static_cast<float>(Width() - D->Width()), static_cast<float>(Height())});
}

void TVivIzudeToolBarColorPicker::DrawSelectedColor(TVivIzudeGraphics* G, const TRectF& ARect) {
  // For {0,0,28,24} the inset gives {3.5,3.5,24.5,20.5} and the half-pixel shift then gives
  // {4,4,25,21}, whole-pixel edges.
  TRectF R = PickerShrunk(ARect, 3.5f);
  R = {R.Left + 0.5f, R.Top + 0.5f, R.Right + 0.5f, R.Bottom + 0.5f};
  auto State = G->SaveState();
  // The chequer below is drawn from the origin, so the clip cuts its squares back to the swatch.
  G->ClipRect(R);
  G->SetStrokeKind(gskNone);
  G->SetFillKind(gfkSolid);
  G->SetStrokeWidth(1);
  G->SetFillColor(PickerClWhite);
  G->DrawRectangle(R, gcrmNone);
  // The chequer keeps to the control's grid so it does not shift with
  // the swatch's size.
  G->SetFillColor(ChequerGrey);
  // For the {4,4,25,21} swatch this gives 21/5 → 4+1 = 5 columns and 17/5 → 3+1 = 4 rows; the
  // loops run to these bounds inclusive, reaching 30 and 25, past the swatch's right and bottom
  // edges.
  const Integer Columns = static_cast<Integer>(std::trunc(R.Width() / ChequerSize)) + 1;
  const Integer Rows = static_cast<Integer>(std::trunc(R.Height() / ChequerSize)) + 1;
  for (Integer Column = 0; Column <= Columns; ++Column)
    for (Integer Row = 0; Row <= Rows; ++Row)
      if ((Column + Row) % 2 == 1) {
        const float X = ChequerSize * static_cast<float>(Column), Y = ChequerSize * static_cast<float>(Row);
        G->DrawRectangle(TRectF{X, Y, X + ChequerSize, Y + ChequerSize}, gcrmNone);
      }
  const TColor C = SelectedColor();
  // gcNull means no colour: the swatch gets only its black border, with the chequer showing
  // through.
  if (C == gcNull)
    G->SetFillKind(gfkNone);
  else
    G->SetFillColor(C);
  G->SetStrokeKind(gskSolid);
  G->SetStrokeColor(ClBlack);
  G->DrawRectangle(R, gcrmShrinkAll);
  // Restoring drops the clip and the stroke and fill settings, so the base drawing is unaffected.
  G->RestoreState(std::move(State));
}

// ---------------------------------------------------------------- bitmap picker

TVivIzudeToolBarBitmapPicker::TVivIzudeToolBarBitmapPicker(TComponent* AOwner)
    : TVivIzudeToolBarButton(AOwner), FBitmapSelector(new TVivIzudeBitmapSelector(this)) {
  SetDropDownKind(ddkDropDownButton);
  SetBounds(Left(), Top(), 40, 24);
  SetAutoOptionsMenuText(u"Bitmap");
  FBitmapSelector->Appearance()->SetHorizontalSpacing(2);
  FBitmapSelector->Appearance()->SetVerticalSpacing(2);
  FBitmapSelector->SetStored(false);
  FBitmapSelector->OnBitmapSelected = [this](TObject* Sender, TPicture* ABitmap) { BitmapSelected(Sender, ABitmap); };
  SetDropDownControl(FBitmapSelector);
  SetDropDownWidth(static_cast<float>(FBitmapSelector->Width()));
  SetDropDownHeight(static_cast<float>(FBitmapSelector->Height()));
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeToolBarBitmapPicker::BeforeDestruction() {
  FBitmapSelector->OnBitmapSelected = nullptr;
  TVivIzudeToolBarButton::BeforeDestruction();
}

// Replaces the normal, disabled and hover picture lists with the one picture at scale 1; a nullptr
// leaves them empty. The large-layout lists are not touched.
void TVivIzudeToolBarBitmapPicker::ShowOnFace(TPicture* ABitmap) {
  for (auto* L : {Bitmaps(), DisabledBitmaps(), HoverBitmaps()}) {
    // The guard is held across both the clear and the add.
    const TUpdateGuard Update(*L);
    L->Clear();
    if (ABitmap) L->AddBitmap(ABitmap, 1.0f);
  }
}

void TVivIzudeToolBarBitmapPicker::SetSelectedItemIndex(Integer Value) {
  FBitmapSelector->SetSelectedItemIndex(Value);
  // Setting the index from code shows the picture but raises no OnBitmapSelected, unlike a choice
  // in the popup.
  ShowOnFace(FBitmapSelector->SelectedBitmap());
  Invalidate();
}

void TVivIzudeToolBarBitmapPicker::SetAdaptToStyle(bool Value) {
  TVivIzudeToolBarButton::SetAdaptToStyle(Value);
  FBitmapSelector->SetAdaptToStyle(Value);
}

void TVivIzudeToolBarBitmapPicker::BitmapSelected(TObject*, TPicture* ABitmap) {
  // The face changes before the popup closes and before the event, so a handler already sees the
  // new picture.
  ShowOnFace(ABitmap);
  if (CloseOnSelection() && !FBitmapSelector->BlockChange) CloseDropDown();
  DoBitmapSelected(ABitmap);
}

void TVivIzudeToolBarBitmapPicker::DoBitmapSelected(TPicture* ABitmap) {
  if (OnBitmapSelected) OnBitmapSelected(this, ABitmap);
}

TRectF TVivIzudeToolBarBitmapPicker::CalculateBitmapRect(const TRectF& R) {
  if (!BitmapVisible()) return R;
  // The picture keeps a 3-pixel inset and stops 3 pixels short of the drop-down part: with R
  // {0,0,40,24} and the part's left at 28 it becomes {3,3,25,21}.
  TRectF B = PickerShrunk(R, 3);
  if (HasDropDown()) {
    const TRectF D = GetDropDownRect();
    if (DropDownPosition() == ddpRight)
      B.Right = D.Left - 3;
    else
      B.Bottom = D.Top - 3;
  }
  return B;
}

// ---------------------------------------------------------------- item pickers

TVivIzudeToolBarCustomItemPicker::TVivIzudeToolBarCustomItemPicker(TComponent* AOwner)
    : TVivIzudeToolBarButton(AOwner),
      FEdit(new TEdit(this)),
      FTimer(new TTimer(this)),
      FItems(std::make_unique<TStringList>()),
      FItemSelector(new TListBox(this)) {
  SetDropDownKind(ddkDropDownButton);
  // Disabled until DoEnter; each tick disables it again, so it fires at most once per entry.
  FTimer->SetInterval(1);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject* Sender) { TimerTick(Sender); };
  FEdit->SetTabStop(true);
  // The edit stays without a parent until SetEditable(true), then fills the button.
  FEdit->SetAlign(alClient);
  FEdit->OnChange = [this](TObject* Sender) { EditChange(Sender); };
  FEdit->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
  SetBounds(Left(), Top(), 100, 24);
  SetHorizontalTextAlign(gtaLeading);
  // The list box is the popup's content; its size becomes the drop-down size below.
  FItemSelector->SetBounds(0, 0, 200, 150);
  FItemSelector->SetAlign(alClient);
  FItemSelector->OnClick = [this](TObject* Sender) { ListClick(Sender); };
  FItemSelector->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { ListKeyDown(Sender, Key, Shift); };
  FItemSelector->OnKeyUp = [this](TObject* Sender, Word& Key, TShiftState Shift) { ListKeyUp(Sender, Key, Shift); };
  SetDropDownControl(FItemSelector);
  SetDropDownWidth(static_cast<float>(FItemSelector->Width()));
  SetDropDownHeight(static_cast<float>(FItemSelector->Height()));
}

void TVivIzudeToolBarCustomItemPicker::BeforeDestruction() {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = nullptr;
  FEdit->OnChange = nullptr;
  FEdit->OnKeyDown = nullptr;
  FItemSelector->OnClick = nullptr;
  FItemSelector->OnKeyDown = nullptr;
  FItemSelector->OnKeyUp = nullptr;
  TVivIzudeToolBarButton::BeforeDestruction();
}

void TVivIzudeToolBarCustomItemPicker::SetSelectedItemIndex(Integer Value) {
  // The index is stored unchecked: one out of range shows as empty text and raises no event.
  FItemIndex = Value;
  Invalidate();
}

void TVivIzudeToolBarCustomItemPicker::SetEditable(bool Value) {
  // Goes on only when Store reports a change; the edit is parented and shown only while the picker
  // is editable.
  if (!Store(FEditable, Value)) return;
  FEdit->SetParent(Value ? this : nullptr);
  FEdit->SetVisible(Value);
  Invalidate();
}

String TVivIzudeToolBarCustomItemPicker::GetSelectedItemText() const {
  // -1, any index past the end, or an empty list all give empty text.
  if (FItems->Count() == 0 || FItemIndex < 0 || FItemIndex >= FItems->Count()) return u"";
  return FItems->Strings(FItemIndex);
}

// While editable the face text is whatever was typed, even text that matches no item.
String TVivIzudeToolBarCustomItemPicker::GetText() const { return FEditable ? FEdit->Text() : GetSelectedItemText(); }

void TVivIzudeToolBarCustomItemPicker::SelectItemByName(const String& AText) {
  // Exact match only; text that matches no item sets the index to -1 and raises no event.
  FItemIndex = FItems->IndexOf(AText);
  Invalidate();
}

Integer TVivIzudeToolBarCustomItemPicker::FindItemByPrefix(const String& AText) const {
  // Returns the first item, in list order, that begins with AText; on the font sizes, "1" finds
  // "10" at index 2.
  const String Pattern = AText + u"*";
  for (Integer I = 0; I < FItems->Count(); ++I)
    if (TVivIzudeUtils::MatchStrEx(Pattern, FItems->Strings(I), false)) return I;
  return -1;
}

void TVivIzudeToolBarCustomItemPicker::SelectAndNotify(Integer Value) {
  FItemIndex = Value;
  DoItemSelected();
  Invalidate();
}

void TVivIzudeToolBarCustomItemPicker::SelectItemByText(const String& AText) {
  const Integer I = FindItemByPrefix(AText);
  if (I >= 0) SelectAndNotify(I);
}

// A typed character selects the first item it begins, raising OnItemSelected; with no match
// nothing changes.
void TVivIzudeToolBarCustomItemPicker::SelectItemByKey(Char AKey) { SelectItemByText(String(1, AKey)); }

// Without items there is nothing to select: the keys leave the picker
// as it is rather than pointing it at an item that does not exist.
void TVivIzudeToolBarCustomItemPicker::SelectFirstItem() {
  if (FItems->Count() > 0) SelectAndNotify(0);
}

void TVivIzudeToolBarCustomItemPicker::SelectLastItem() {
  if (FItems->Count() > 0) SelectAndNotify(FItems->Count() - 1);
}

void TVivIzudeToolBarCustomItemPicker::SelectNextItem() {
  // From no selection (-1) this picks item 0; on the last item it stays there but still notifies.
  if (FItems->Count() > 0) SelectAndNotify(std::clamp(FItemIndex + 1, 0, FItems->Count() - 1));
}

void TVivIzudeToolBarCustomItemPicker::SelectPreviousItem() {
  // From -1 the clamp of -2 also gives item 0.
  if (FItems->Count() > 0) SelectAndNotify(std::clamp(FItemIndex - 1, 0, FItems->Count() - 1));
}

void TVivIzudeToolBarCustomItemPicker::DoItemSelected() {
  // The edit is only written once its window exists; the caret then goes to the end of the text.
  if (FEdit->HandleAllocated()) {
    FEdit->SetText(GetSelectedItemText());
    FEdit->SetSelStart(static_cast<Integer>(FEdit->Text().size()));
  }
  if (OnItemSelected) OnItemSelected(this, FItemIndex);
}

void TVivIzudeToolBarCustomItemPicker::DropDown() {
  TVivIzudeToolBarButton::DropDown();
  // The base call toggles the popup, so this runs only when it has just opened; setting -1 first
  // makes the second call reapply the picker's index in the list box.
  if (GetPopupControl()->IsOpen()) {
    FItemSelector->SetItemIndex(-1);
    FItemSelector->SetItemIndex(FItemIndex);
  }
}

void TVivIzudeToolBarCustomItemPicker::UpdateDropDownControl() {
  // Runs on each opening, so changes to Items since the last opening show in the list.
  FItemSelector->Items()->Clear();
  FItemSelector->Items()->Assign(FItems.get());
  FItemSelector->SetItemIndex(FItemIndex);
}

void TVivIzudeToolBarCustomItemPicker::ChooseListItem() {
  FItemIndex = FItemSelector->ItemIndex();
  // The popup is open here, so the toggling DropDown closes it.
  if (CloseOnSelection()) DropDown();
  DoItemSelected();
  Invalidate();
}

void TVivIzudeToolBarCustomItemPicker::ListClick(TObject*) {
  // Arrow keys move the list's selection (which reports a click) without
  // choosing.
  if (!FKeyboardUsed) ChooseListItem();
}

void TVivIzudeToolBarCustomItemPicker::ListKeyDown(TObject*, Word&, TShiftState) { FKeyboardUsed = true; }

void TVivIzudeToolBarCustomItemPicker::ListKeyUp(TObject*, Word& Key, TShiftState) {
  // Return or Space chooses the highlighted item; clearing the flag on key-up lets the next mouse
  // click choose again.
  if (Key == VK_RETURN || Key == VK_SPACE) ChooseListItem();
  FKeyboardUsed = false;
}

void TVivIzudeToolBarCustomItemPicker::EditChange(TObject*) {
  // Typing selects the exactly matching item, or -1, and raises OnEditChange but not
  // OnItemSelected.
  SelectItemByName(FEdit->Text());
  if (OnEditChange) OnEditChange(this);
}

void TVivIzudeToolBarCustomItemPicker::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // F4 without Shift, Alt or Ctrl toggles the popup from inside the edit.
  if (Key == VK_F4 && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl)) DropDown();
}

void TVivIzudeToolBarCustomItemPicker::DoEnter() {
  TVivIzudeToolBarButton::DoEnter();
  // Focus moves to the edit one timer tick later, after the picker's own entry has finished.
  if (FEditable) FTimer->SetEnabled(true);
}

void TVivIzudeToolBarCustomItemPicker::TimerTick(TObject*) {
  FTimer->SetEnabled(false);
  // CanFocus is checked again, since the edit may have become unfocusable before the tick.
  if (FEditable && FEdit->CanFocus()) FEdit->SetFocus();
}

void TVivIzudeToolBarCustomItemPicker::Draw(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  // The edit covers the client area.
  if (!FEditable) TVivIzudeToolBarButton::Draw(AGraphics, ARect);
}

// ---------------------------------------------------------------- font pickers

TVivIzudeToolBarFontNamePicker::TVivIzudeToolBarFontNamePicker(TComponent* AOwner)
    : TVivIzudeToolBarCustomItemPicker(AOwner) {
  SetAutoOptionsMenuText(u"Font Name");
  // The item list is the system font list, fetched once here.
  TVivIzudeUtils::GetFonts(Items());
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeToolBarFontNamePicker::DoItemSelected() {
  TVivIzudeToolBarCustomItemPicker::DoItemSelected();
  // The base call runs first, so the edit text and OnItemSelected come before OnFontNameSelected.
  if (OnFontNameSelected) OnFontNameSelected(this, SelectedFontName());
}

TVivIzudeToolBarFontSizePicker::TVivIzudeToolBarFontSizePicker(TComponent* AOwner)
    : TVivIzudeToolBarCustomItemPicker(AOwner) {
  SetAutoOptionsMenuText(u"Font Size");
  for (const char16_t* Size :
       {u"8", u"9", u"10", u"11", u"12", u"14", u"16", u"18", u"20", u"22", u"24", u"26", u"28", u"36", u"48", u"72"})
    Items()->Add(Size);
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

float TVivIzudeToolBarFontSizePicker::SelectedFontSize() const {
  const String T = GetSelectedItemText();
  double Value = 0;
  // -1 stands for no selection or text that is not a number.
  if (T.empty() || !TryStrToFloat(T, Value)) return -1;
  return static_cast<float>(Value);
}

// 12 becomes "12" and selects that item; a size missing from the list gives index -1.
void TVivIzudeToolBarFontSizePicker::SetSelectedFontSize(float Value) { SelectItemByName(FloatToStr(Value)); }

void TVivIzudeToolBarFontSizePicker::DoItemSelected() {
  TVivIzudeToolBarCustomItemPicker::DoItemSelected();
  if (OnFontSizeSelected) OnFontSizeSelected(this, SelectedFontSize());
}

// ---------------------------------------------------------------- settings registry

TVivIzudeToolBarItemPicker::TVivIzudeToolBarItemPicker(TComponent* AOwner) : TVivIzudeToolBarCustomItemPicker(AOwner) {
  if (!IsDesignerForm()) RegisterRuntimeClasses();
}

void TVivIzudeToolBarColorPicker::RegisterRuntimeClasses() {
  // Each picker chains to its base class, then to the shared registry, which does its work only on
  // its first call.
  TVivIzudeToolBarButton::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarPickerClasses();
}

void TVivIzudeToolBarBitmapPicker::RegisterRuntimeClasses() {
  TVivIzudeToolBarButton::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarPickerClasses();
}

void TVivIzudeToolBarItemPicker::RegisterRuntimeClasses() {
  TVivIzudeToolBarCustomItemPicker::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarPickerClasses();
}

void TVivIzudeToolBarFontNamePicker::RegisterRuntimeClasses() {
  TVivIzudeToolBarCustomItemPicker::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarPickerClasses();
}

void TVivIzudeToolBarFontSizePicker::RegisterRuntimeClasses() {
  TVivIzudeToolBarCustomItemPicker::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarPickerClasses();
}

namespace {

template <class T>
void AddCloseOnSelection(TVivIzudeClassBuilder<T>& B) {
  using D = TVivIzudeDefaultToolBarButton;
  // The casts turn the button's member pointers into members of T, the form the builder for T
  // takes.
  B.Property(u"CloseOnSelection", static_cast<bool (T::*)() const>(&D::CloseOnSelection),
             static_cast<void (T::*)(bool)>(&D::SetCloseOnSelection));
}

template <class T>
void AddEditable(TVivIzudeClassBuilder<T>& B) {
  using I = TVivIzudeToolBarCustomItemPicker;
  // As above, for the item picker's Editable members.
  B.Property(u"Editable", static_cast<bool (T::*)() const>(&I::Editable),
             static_cast<void (T::*)(bool)>(&I::SetEditable));
}

}  // namespace

void RegisterVivIzudeToolBarPickerClasses() {
  // The static's initializer runs once, on the first call; later calls only read the flag.
  static const bool Registered = [] {
    // The classes the descriptions below inherit from or hold are described first.
    RegisterVivIzudeToolBarButtonClasses();
    RegisterVivIzudeColorSelectorClasses();
    RegisterVivIzudeBitmapSelectorClasses();
    auto& Registry = TVivIzudeClassRegistry::Instance();
    // The item list travels as its text, one item a line.
    if (!Registry.Find(std::type_index(typeid(TStringList))))
      VivIzudeRegisterClass<TStringList>(u"TStringList")
          .Property(u"Text", static_cast<String (TStringList::*)() const>(&TStrings::Text),
                    static_cast<void (TStringList::*)(const String&)>(&TStrings::SetText));

    using CP = TVivIzudeToolBarColorPicker;
    auto Color = VivIzudeRegisterClass<CP>(u"TVivIzudeToolBarColorPicker");
    // The colour picker is described with the button's properties plus its colour, index, items
    // and selection event.
    Color.Inherits<TVivIzudeToolBarButton>()
        .Color(u"SelectedColor", &CP::SelectedColor, &CP::SetSelectedColor)
        .Property(u"SelectedItemIndex", &CP::SelectedItemIndex, &CP::SetSelectedItemIndex)
        .Object(u"Items", &CP::Items)
        .Event(u"OnColorSelected");
    AddCloseOnSelection(Color);

    using BP = TVivIzudeToolBarBitmapPicker;
    auto Bitmap = VivIzudeRegisterClass<BP>(u"TVivIzudeToolBarBitmapPicker");
    Bitmap.Inherits<TVivIzudeToolBarButton>()
        .Property(u"SelectedItemIndex", &BP::SelectedItemIndex, &BP::SetSelectedItemIndex)
        .Object(u"Items", &BP::Items)
        .Event(u"OnBitmapSelected");
    AddCloseOnSelection(Bitmap);

    using IP = TVivIzudeToolBarItemPicker;
    using CI = TVivIzudeToolBarCustomItemPicker;
    auto Item = VivIzudeRegisterClass<IP>(u"TVivIzudeToolBarItemPicker");
    // The explicit casts make the item picker's inherited members usable by the builder for IP.
    Item.Inherits<TVivIzudeToolBarButton>()
        .Property(u"SelectedItemIndex", static_cast<Integer (IP::*)() const>(&CI::SelectedItemIndex),
                  static_cast<void (IP::*)(Integer)>(&CI::SetSelectedItemIndex))
        .Object(u"Items", static_cast<TStringList* (IP::*)() const>(&CI::Items));
    AddEditable(Item);

    auto FontName = VivIzudeRegisterClass<TVivIzudeToolBarFontNamePicker>(u"TVivIzudeToolBarFontNamePicker");
    // The font pickers store neither items nor an index; their constructors build the lists again.
    FontName.Inherits<TVivIzudeToolBarButton>();
    AddCloseOnSelection(FontName);
    AddEditable(FontName);

    auto FontSize = VivIzudeRegisterClass<TVivIzudeToolBarFontSizePicker>(u"TVivIzudeToolBarFontSizePicker");
    FontSize.Inherits<TVivIzudeToolBarButton>();
    AddCloseOnSelection(FontSize);
    AddEditable(FontSize);
    return true;
  }();
  (void)Registered;
}
