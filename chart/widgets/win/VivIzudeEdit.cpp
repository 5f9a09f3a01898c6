/*
 * Filters typed and pasted characters by an edit type, keeps numeric text in shape through shared
 * formatting helpers, and offers a popup list of entries that match the text. A typed character
 * arrives in WndProc as WM_CHAR. The inherited handler then calls KeyDown's stored state into
 * KeyPress, which records a step in FAfterChar. Once the text has changed, AfterChar acts on that
 * step: it sets the modified flag, moves the sign, formats money and refreshes the lookup.
 * UpdateLookupList and DisplayLookup feed ShowLookup, which fills the list box with items carrying
 * display-list indexes, and SelectLookupItem writes the chosen value back. TVivIzudeEditButton
 * pairs such an edit with a drop-down button that opens a popup around a control the user
 * supplies.
 */
#include "chart/widgets/win/VivIzudeEdit.h"

#include <algorithm>

#include "chart/drawing/win/VivClipBoard.h"
#include "chart/widgets/VivIzudePersistence.h"
#include "chart/widgets/win/VivIzudeToolBarButton.h"
#include "rtl/ObservableMembers.h"
#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Win32.h"
#include "vcl/Graphics.h"
#include "rtl/Store.h"

namespace {

// Row height in pixels for the lookup list box and the popup height: eight shown rows give 8 * 18
// + 4 = 148.
constexpr Integer LookupItemHeight = 18;
// Character code that Ctrl+V yields in a key press; KeyPress also requires Ctrl to be the only
// shift key held.
constexpr Char CtrlV = 22;

// Registered while the program runs: the edit's observable value is its
// text, for the class library's binding framework.
struct TEditBindingRegistration {
  TEditBindingRegistration() { TObservableMembers::RegisterValuePropertyName(u"TVivIzudeEdit", u"Text", u"VCL"); }
  ~TEditBindingRegistration() { TObservableMembers::UnregisterValuePropertyName(u"TVivIzudeEdit"); }
};
// A file-scope object, so the registration happens at static initialisation and is undone at
// static destruction.
const TEditBindingRegistration EditBindingRegistration;

// Copies a string list into a vector for the free matching helpers; an empty list gives an empty
// vector, and S must not be null.
std::vector<String> StringsOf(const TStrings* S) {
  std::vector<String> R;
  for (Integer I = 0; I < S->Count(); ++I) R.push_back(S->Strings(I));
  return R;
}

// Keys that move the caret or delete; KeyDown leaves Delete out when it decides whether to close
// the lookup.
bool IsNavigationKey(Word Key) {
  return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_RIGHT ||
         Key == VK_DELETE;
}

}  // namespace

// ---------------------------------------------------------------- settings registry

void RegisterVivIzudeEditClasses() {
  // A function-local static runs the lambda once, however many edits or edit buttons call this
  // from their constructors.
  static const bool Registered = [] {
    RegisterVivIzudeCustomControlClasses();
    using E = TVivIzudeEdit;
    VivIzudeRegisterClass<E>(u"TVivIzudeEdit")
        .Property(u"EditType", &E::EditType, &E::SetEditType)
        .Property(u"ValidChars", &E::ValidChars, &E::SetValidChars)
        .Property(u"LengthLimit", &E::LengthLimit, &E::SetLengthLimit)
        .Property(u"Precision", &E::Precision, &E::SetPrecision)
        .Property(u"PrecisionDisplay", &E::PrecisionDisplay, &E::SetPrecisionDisplay)
        .Property(u"AllowNumericNullValue", &E::AllowNumericNullValue, &E::SetAllowNumericNullValue)
        .Property(u"AutoThousandSeparator", &E::AutoThousandSeparator, &E::SetAutoThousandSeparator)
        .Property(u"FullTextSearch", &E::FullTextSearch, &E::SetFullTextSearch)
        .Property(u"AutoComplete", &E::AutoComplete, &E::SetAutoComplete)
        .Property(u"AllowFocus", &E::AllowFocus, &E::SetAllowFocus)
        .Property(u"Text", &E::Text, &E::SetText)
        .ReadOnly(u"Version", &E::Version);
    using B = TVivIzudeEditButton;
    // The button class takes the custom control's registered properties and adds only Text; its
    // inner edit is not registered as a property here.
    VivIzudeRegisterClass<B>(u"TVivIzudeEditButton")
        .Inherits<TVivIzudeCustomControl>()
        .Property(u"Text", &B::Text, &B::SetText);
    return true;
  }();
  (void)Registered;
}

// ---------------------------------------------------------------- lookup settings

TVivIzudeEditLookupSettings::TVivIzudeEditLookupSettings()
    : FDisplayList(std::make_unique<TStringList>(dupIgnore, true, false)),
      FValueList(std::make_unique<TStringList>()) {}

// Copies both string lists by content plus every lookup setting; a source of any other type goes
// to the base class Assign.
void TVivIzudeEditLookupSettings::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TVivIzudeEditLookupSettings*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FDisplayList->Assign(S->FDisplayList.get());
  FValueList->Assign(S->FValueList.get());
  FDisplayCount = S->FDisplayCount;
  FEnabled = S->FEnabled;
  FNumChars = S->FNumChars;
  FCaseSensitive = S->FCaseSensitive;
  FHistory = S->FHistory;
  FMulti = S->FMulti;
  FSeparator = S->FSeparator;
  FWidth = S->FWidth;
  FHeight = S->FHeight;
  FMinimumWidth = S->FMinimumWidth;
  FMinimumHeight = S->FMinimumHeight;
  FUseValueList = S->FUseValueList;
}

// ---------------------------------------------------------------- edit

TVivIzudeEdit::TVivIzudeEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  // The popup sits below the edit, stays open while the user types and keeps the focus on the
  // edit; the list box stays hidden until ShowLookup gives it the popup form as parent.
  RegisterVivIzudeEditClasses();
  FLookup = std::make_unique<TVivIzudeEditLookupSettings>();
  FLookupList = new TVivIzudePopup(this);
  FLookupList->SetPlacementControl(this);
  FLookupList->SetPlacement(ppBottom);
  FLookupList->SetStaysOpen(true);
  FLookupList->SetFocusedControl(this);
  FLookupListBox = new TListBox(this);
  // A key release or mouse release inside the list picks the highlighted entry, as Enter does in
  // the edit.
  FLookupListBox->OnKeyUp = [this](TObject* S, Word& Key, TShiftState Shift) { LookupListKeyUp(S, Key, Shift); };
  FLookupListBox->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Shift, Integer X, Integer Y) {
    LookupListMouseUp(S, B, Shift, X, Y);
  };
  FLookupListBox->SetVisible(false);
  FLookupListBox->SetAlign(alClient);
  FLookupList->SetContentControl(FLookupListBox);
}

TVivIzudeEdit::~TVivIzudeEdit() = default;

// Tears the lookup down before the inherited teardown. The list box is deleted while the item
// objects its entries point to still exist in FLookupListBoxItems, and each pointer is nulled
// after deletion.
void TVivIzudeEdit::BeforeDestruction() {
  FLookup.reset();
  delete FLookupListBox;
  FLookupListBox = nullptr;
  FLookupListBoxItems.clear();
  delete FLookupList;
  FLookupList = nullptr;
  Inherited::BeforeDestruction();
}

String TVivIzudeEdit::GetVersion() const { return u"1.0.2.6"; }

String TVivIzudeEdit::Text() const { return TControl::Text(); }

// Text set from code is normalised to the current format and counts as unmodified; SetFloatValue
// and SetIntValue mark it modified afterwards.
void TVivIzudeEdit::SetText(const String& Value) {
  TControl::SetText(NormalizeEditText(Value, EditFormat(), FormatSettings));
  FIsModified = false;
}

Integer TVivIzudeEdit::GetCaretPosition() { return SelStart(); }

// Places the caret and collapses any selection.
void TVivIzudeEdit::SetCaretPosition(Integer APos) {
  SetSelStart(APos);
  SetSelLength(0);
}

// With AllowFocus off the edit refuses focus, and CloseLookup then leaves the focus where it is.
bool TVivIzudeEdit::CanFocus() const { return Inherited::CanFocus() && FAllowFocus; }

// Bundles the formatting settings that the free formatting and parsing helpers take.
TVivIzudeEditFormat TVivIzudeEdit::EditFormat() const {
  TVivIzudeEditFormat F;
  F.EditType = FEditType;
  F.Precision = FPrecision;
  F.PrecisionDisplay = FPrecisionDisplay;
  F.AllowNumericNullValue = FAllowNumericNullValue;
  F.AutoThousandSeparator = FAutoThousandSeparator;
  return F;
}

// The modified flag is left as it is while the component is loading or is read-only.
void TVivIzudeEdit::SetModified(bool Value) {
  if (Loading() || ReadOnly()) return;
  FIsModified = Value;
}

// Returns early when Store reports no change. When the old text does not fit the new type it
// becomes zero: "abc" classifies as text, so switching to etNumeric gives "0". Empty text is kept
// only while numeric null values are allowed.
void TVivIzudeEdit::SetEditType(TVivIzudeEditType Value) {
  if (!Store(FEditType, Value)) return;
  if (Loading()) return;
  const String S = Text();
  if (!S.empty() || !FAllowNumericNullValue) {
    const TVivIzudeTextClass K = ClassifyText(S, FormatSettings);
    if (Value == etNumeric && K != tcNumeric) SetIntValue(0);
    if (IsFloatEditType(Value) && (K == tcText || K == tcAlphaNumeric)) SetFloatValue(0);
    if (Value == etHex && K != tcNumeric && K != tcAlphaNumeric) SetIntValue(0);
  }
}

// Precision is taken only by string, float, signed float and money edits; for other types the
// value is not even stored. The text is then rewritten with the new precision, and text that is
// not a number becomes zero.
void TVivIzudeEdit::SetPrecision(SmallInt Value) {
  if (FEditType != etString && FEditType != etFloat && FEditType != etSignedFloat && FEditType != etMoney) return;
  FPrecision = Value;
  const String S = Text();
  if (S.empty() && FAllowNumericNullValue) return;
  const TVivIzudeTextClass K = ClassifyText(S, FormatSettings);
  SetFloatValue(K == tcText || K == tcAlphaNumeric ? 0 : FloatValue());
}

void TVivIzudeEdit::SetPrecisionDisplay(TVivIzudeEditPrecisionDisplay Value) {
  // Rewrites the current value only when the display mode actually changed.
  if (Store(FPrecisionDisplay, Value)) SetFloatValue(FloatValue());
}

void TVivIzudeEdit::SetAutoThousandSeparator(bool Value) {
  FAutoThousandSeparator = Value;
  // Re-applies or removes separators in the current text for every float-like type, not only
  // money.
  if (IsFloatEditType(FEditType)) FormatMoney();
}

double TVivIzudeEdit::FloatValue() const { return EditFloatValue(FEditType, Text(), FormatSettings); }

void TVivIzudeEdit::SetFloatValue(double Value) {
  // When the helper returns no text, the text stays as it was, yet the edit is still marked
  // modified unless loading or read-only.
  if (const auto S = FloatValueText(Value, EditFormat(), FormatSettings)) SetText(*S);
  SetModified(true);
}

Integer TVivIzudeEdit::IntValue() const { return EditIntValue(FEditType, Text(), FormatSettings); }

void TVivIzudeEdit::SetIntValue(Integer Value) {
  if (const auto S = IntValueText(Value, EditFormat(), FormatSettings)) SetText(*S);
  SetModified(true);
}

// Writes text past SetText's normalisation while keeping the modified flag; the caret is clamped
// to [0, length of the new text].
void TVivIzudeEdit::ReplaceControlText(const String& AText, Integer ACaret) {
  const bool M = FIsModified;
  TControl::SetText(AText);
  FIsModified = M;
  SetCaretPosition(std::clamp<Integer>(ACaret, 0, static_cast<Integer>(AText.size())));
}

// Keeps the caret at the same distance from the end of the text: for "1234" with the caret at 4
// formatted as "1,234", the caret goes to 4 + 5 - 4 = 5. Empty text is left alone, and text
// already formatted only loses its selection.
void TVivIzudeEdit::FormatMoney() {
  const String S = Text();
  if (S.empty()) return;
  const Integer Caret = SelStart();
  const String Formatted = FormatMoneyText(S, FAutoThousandSeparator, FormatSettings);
  if (Formatted == S) {
    SetSelLength(0);
    return;
  }
  ReplaceControlText(Formatted, Caret + static_cast<Integer>(Formatted.size()) - static_cast<Integer>(S.size()));
}

void TVivIzudeEdit::DoLookupNeedData(const String& AValue, TStrings* AList, Integer& AItemIndex) {
  if (OnLookupNeedData) OnLookupNeedData(this, AValue, AList, AItemIndex);
}

// Focus goes back to the edit only when it can take focus and its window exists and is showing.
void TVivIzudeEdit::CloseLookup() {
  if (CanFocus() && HandleAllocated() && IsShowing()) SetFocus();
  FLookupList->SetIsOpen(false);
}

// Offers every display entry unfiltered, with line breaks removed and each index equal to the
// entry's own position, and passes empty text to the need-data handler.
void TVivIzudeEdit::DisplayLookup() {
  if (!FLookup->Enabled()) return;
  std::vector<TVivIzudeLookupMatch> All;
  for (Integer I = 0; I < FLookup->DisplayList()->Count(); ++I)
    All.push_back({StripLineBreaks(FLookup->DisplayList()->Strings(I)), I});
  ShowLookup(String(), std::move(All));
}

// In multi mode the filter text comes from the text after the separator. If it is shorter than
// NumChars the lookup closes: with NumChars 2, typing "a" shows nothing.
void TVivIzudeEdit::UpdateLookupList() {
  if (!FLookup->Enabled()) return;
  const String S = LookupFilterText(Text(), FLookup->Multi(), FLookup->Separator());
  if (static_cast<Integer>(S.size()) < FLookup->NumChars()) {
    CloseLookup();
    return;
  }
  TVivIzudeLookupOptions Options;
  Options.CaseSensitive = FLookup->CaseSensitive();
  Options.FullTextSearch = FFullTextSearch;
  ShowLookup(S, MatchLookupEntries(StringsOf(FLookup->DisplayList()), S, Options));
}

void TVivIzudeEdit::ShowLookup(const String& AValue, std::vector<TVivIzudeLookupMatch> AMatches) {
  // While the popup is closed, the list box is parented to the edit during filling; it moves to
  // the popup form further down.
  if (!FLookupList->IsOpen()) FLookupListBox->SetParent(this);
  // The need-data handler sees the matches and may add to them; the list
  // is sorted afterwards and the chosen index follows its item.
  TStringList Offered;
  for (const auto& M : AMatches) Offered.Add(M.Text);
  Integer ItemIndex = 0;
  DoLookupNeedData(AValue, &Offered, ItemIndex);
  std::vector<TVivIzudeLookupMatch> Shown;
  for (Integer I = 0; I < Offered.Count(); ++I) {
    // An entry still in its original place with its original text keeps its match index. Any other
    // entry, such as one added by the handler, is looked up in the display list, which gives -1
    // when it is absent.
    const Integer Idx = I < static_cast<Integer>(AMatches.size()) && AMatches[I].Text == Offered.Strings(I)
                            ? AMatches[I].Index
                            : FLookup->DisplayList()->IndexOf(Offered.Strings(I));
    Shown.push_back({Offered.Strings(I), Idx});
  }
  SortLookupMatches(Shown, ItemIndex);

  // Each entry carries a TVivLookupListBoxItem holding its display-list index, owned by
  // FLookupListBoxItems; SelectLookupItem reads it back to pick from the value list.
  FLookupListBoxItems.clear();
  TStrings* Items = FLookupListBox->Items();
  {
    // The guard keeps the items in update mode until the block ends, so the list is refilled as
    // one change.
    const TUpdateGuard Update(*Items);
    Items->Clear();
    for (const auto& M : Shown) {
      FLookupListBoxItems.push_back(std::make_unique<TVivLookupListBoxItem>(M.Index));
      Items->AddObject(M.Text, FLookupListBoxItems.back().get());
    }
  }
  const Integer Count = static_cast<Integer>(Shown.size());
  if (FLookup->DisplayList()->Count() > 0 && Count > 0) FLookupListBox->SetItemIndex(ItemIndex);

  // Height covers DisplayCount rows, or fewer when fewer match: eight rows shown but three matches
  // give 3 * 18 + 4 = 58.
  Integer Height = FLookup->DisplayCount() * LookupItemHeight + 4;
  if (Count < FLookup->DisplayCount()) Height = Count * LookupItemHeight + 4;
  // Width is the widest entry in the edit's font, at least 50, plus 26 when entries exist. A fixed
  // width and height in the settings replace both values only when both are positive; the minimums
  // are applied afterwards.
  Integer Width = 50;
  {
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(Font());
    for (const auto& M : Shown) Width = std::max(Width, Measure.Canvas()->TextWidth(M.Text));
  }
  if (Count > 0) Width += 26;
  if (FLookup->Width() > 0 && FLookup->Height() > 0) {
    Width = FLookup->Width();
    Height = FLookup->Height();
  }
  // With no entries the popup closes here, after sizing, instead of opening empty.
  if (Count == 0) {
    CloseLookup();
    return;
  }
  FLookupList->SetDropDownWidth(static_cast<float>(std::max(Width, FLookup->MinimumWidth())));
  FLookupList->SetDropDownHeight(static_cast<float>(std::max(Height, FLookup->MinimumHeight())));
  // Once the popup has a form, the list box moves into it and becomes visible.
  if (TVivIzudeCustomPopupForm* Form = FLookupList->PopupForm()) {
    FLookupListBox->SetParent(Form);
    FLookupListBox->SetVisible(true);
  }
  if (!FLookupList->IsOpen()) {
    const Integer Caret = SelStart(), Sel = SelLength();
    FLookupList->SetIsOpen(true);
    FLookupListBox->SetItemIndex(ItemIndex);
    // Opening moves the focus through the popup and back: the caret stays,
    // and the list is raised again over the form that took the focus back.
    SetSelStart(Caret);
    SetSelLength(Sel);
    if (TVivIzudeCustomPopupForm* Form = FLookupList->PopupForm()) {
      constexpr UINT Flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
      ::SetWindowPos(Form->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, Flags);
      ::SetWindowPos(Form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, Flags);
    }
  }
  // The row height can only be sent once the list box has a window handle.
  if (FLookupListBox->HandleAllocated())
    ::SendMessageW(FLookupListBox->Handle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(LookupItemHeight, 0));
}

// Takes the value from the value list when UseValueList is on and the entry's index is in range,
// otherwise the shown text. Both events fire before the text is written. Multi mode adds the value
// through LookupResultText and puts the caret at the end; single mode replaces the text and
// selects it all.
void TVivIzudeEdit::SelectLookupItem() {
  const Integer Sel = FLookupListBox->ItemIndex();
  if (Sel < 0 || Sel >= FLookupListBox->Items()->Count()) return;
  const auto* Item = dynamic_cast<const TVivLookupListBoxItem*>(FLookupListBox->Items()->Objects(Sel));
  const Integer Idx = Item ? Item->Idx() : -1;
  String Value = FLookup->UseValueList() && Idx >= 0 && Idx < FLookup->ValueList()->Count()
                     ? FLookup->ValueList()->Strings(Idx)
                     : FLookupListBox->Items()->Strings(Sel);
  if (OnLookupSelect) OnLookupSelect(this, Value);
  if (OnLookupIndexSelect) OnLookupIndexSelect(this, Idx, Value);
  if (FLookup->Multi()) {
    SetText(LookupResultText(Text(), Value, true, FLookup->Separator()));
    SetCaretPosition(static_cast<Integer>(Text().size()));
  } else {
    SetText(Value);
    SelectAll();
  }
  CloseLookup();
}

// The selection stops at the ends: Up on the first entry stays at 0. An empty list clears the
// selection to -1.
void TVivIzudeEdit::MoveLookupSelection(Integer ADelta) {
  const Integer Count = FLookupListBox->Items()->Count();
  if (Count == 0) {
    FLookupListBox->SetItemIndex(-1);
    return;
  }
  FLookupListBox->SetItemIndex(std::clamp(FLookupListBox->ItemIndex() + ADelta, 0, Count - 1));
}

// Completes the text with the matching display entry and selects the added tail, so the next
// keystroke overwrites it: typing "ap" with "apple" listed gives "apple", selection start 2,
// length 3.
void TVivIzudeEdit::AutoCompleteText() {
  if (!FAutoComplete) return;
  const String S = Text();
  if (S.empty()) return;
  const auto Entry = AutoCompleteEntry(StringsOf(FLookup->DisplayList()), S, FLookup->CaseSensitive());
  if (!Entry) return;
  SetText(*Entry);
  SetSelStart(static_cast<Integer>(S.size()));
  SetSelLength(static_cast<Integer>(Entry->size() - S.size()));
}

// The clipboard text replaces the selection. For "abcd" with selection start 1, length 2, pasting
// "xy" gives "axyd" with the caret at 3. A result longer than a non-zero MaxLength is dropped
// whole, and only the selection collapses.
void TVivIzudeEdit::PasteText(const String& AText) {
  if (ReadOnly()) return;
  const String S = Text();
  const Integer Start = std::clamp<Integer>(SelStart(), 0, static_cast<Integer>(S.size()));
  const Integer Length = std::clamp<Integer>(SelLength(), 0, static_cast<Integer>(S.size()) - Start);
  const String Would = S.substr(0, Start) + AText + S.substr(Start + Length);
  if (MaxLength() == 0 || static_cast<Integer>(Would.size()) <= MaxLength()) {
    SetText(Would);
    // The caret goes after the pasted text.
    SetCaretPosition(Start + static_cast<Integer>(AText.size()));
  }
  SetSelLength(0);
}

// Stores the key code and shift state for KeyPress, which receives only the character.
void TVivIzudeEdit::KeyDown(Word& Key, TShiftState Shift) {
  Inherited::KeyDown(Key, Shift);
  FKeyDown = Key;
  FShiftState = Shift;
  // Up and Down bring no character: the lookup moves here.
  if ((Key == VK_UP || Key == VK_DOWN) && LookupOpen()) {
    MoveLookupSelection(Key == VK_UP ? -1 : 1);
    Key = 0;
  } else if (IsNavigationKey(Key) && Key != VK_DELETE && FAutoComplete && SelLength() > 0 && LookupOpen()) {
    CloseLookup();
  }
}

void TVivIzudeEdit::KeyPress(Char& Key) {
  // Cleared first, so every early return below leaves no after-character step for AfterChar.
  FAfterChar = acNone;
  const Word KD = FKeyDown;
  if (KD == VK_MENU || KD == VK_ESCAPE) CloseLookup();

  // Blocks typing into the integer part once it exceeds the limit, but only with no selection and
  // the caret before the decimal separator. With limit 3, text "1234.5" and the caret at 2, the
  // character is swallowed.
  if (FLengthLimit > 0) {
    const String S = Text();
    // The decimal separator is told by the character itself: its key code
    // differs from its character code on this platform.
    if (IntegerPartLength(S, FormatSettings) > FLengthLimit && SelLength() == 0 &&
        SelStart() < DecimalSeparatorPos(S, FormatSettings) && KD != VK_BACK &&
        Key != FormatSettings.DecimalSeparator) {
      Key = 0;
      return;
    }
  }

  // Predicts the text after the deletion to decide the modified flag. AfterChar applies the
  // prediction again after the inherited handling. For "abc" with the caret at 0 and no selection
  // nothing changes, so the flag keeps its old value.
  if (KD == VK_BACK) {
    const String S = Text();
    const Integer Start = std::clamp<Integer>(SelStart(), 0, static_cast<Integer>(S.size()));
    const Integer Length = SelLength();
    String Predicted = S;
    if (Length > 0)
      Predicted.erase(Start, Length);
    else if (Start > 0)
      Predicted.erase(Start - 1, 1);
    FBackspaceModified = Predicted != S || FIsModified;
    FIsModified = FBackspaceModified;
    Inherited::KeyPress(Key);
    FAfterChar = acBackspace;
    return;
  }

  // Tab first closes a lookup opened for an autocompleted selection.
  if (KD == VK_TAB) {
    if (FAutoComplete && SelLength() > 0 && LookupOpen()) CloseLookup();
    Inherited::KeyPress(Key);
    FAfterChar = acTab;
    return;
  }

  // Enter with the lookup open picks the highlighted entry and is swallowed.
  if (KD == VK_RETURN && LookupOpen()) {
    SelectLookupItem();
    Key = 0;
    return;
  }
  if (KD == VK_RETURN || KD == VK_ESCAPE) {
    Inherited::KeyPress(Key);
    return;
  }

  // KeyDown already moved the lookup selection for these keys, so this returns before the filter
  // and the inherited handling.
  if ((KD == VK_UP || KD == VK_DOWN) && LookupOpen()) return;

  // At MaxLength with no selection, the character gets no filtering and no after-character step.
  if (MaxLength() > 0 && SelLength() == 0 && static_cast<Integer>(Text().size()) >= MaxLength()) return;

  if (Key == CtrlV && FShiftState == TShiftState{ssCtrl}) {
    if (const auto Accepted = AcceptPastedText(FEditType, TVivClipBoard::GetText(), FormatSettings))
      PasteText(*Accepted);
    // The platform's own paste would insert the text again, or a refused one.
    Key = 0;
    return;
  }

  // The filter may change the character or zero it; WholeSelected tells it whether the character
  // replaces all the text.
  if (KD != VK_UP && KD != VK_DOWN) {
    const String S = Text();
    const bool WholeSelected = !S.empty() && SelStart() == 0 && SelLength() >= static_cast<Integer>(S.size());
    Key = FilterTypedChar(FEditType, Key, S, WholeSelected, FValidChars, FormatSettings);
    if (Key == 0) return;
  }

  Inherited::KeyPress(Key);
  // Only a character that survived the inherited handling counts as typed.
  if (Key != 0) FAfterChar = acTyped;
}

// Runs after the inherited WM_CHAR handling has changed the text; ABefore is the text before that
// message.
void TVivIzudeEdit::AfterChar(TAfterChar AStep, const String& ABefore) {
  switch (AStep) {
    case acBackspace:
      if (FEditType == etMoney) FormatMoney();
      FIsModified = FBackspaceModified;
      UpdateLookupList();
      break;
    case acTab:
      if (Text() != ABefore) SetModified(true);
      break;
    case acTyped: {
      if (Text() != ABefore) SetModified(true);
      if (FEditType == etSignedNumeric || FEditType == etSignedFloat || FEditType == etMoney) {
        const String S = Text();
        const String Signed = SignToFront(S);
        // Moves a sign to the front while the caret keeps its index.
        if (Signed != S) ReplaceControlText(Signed, SelStart());
      }
      if (FEditType == etMoney) FormatMoney();
      // The lookup is refreshed only when no shift key was held at key down.
      if (FShiftState.Empty()) UpdateLookupList();
      break;
    }
    case acNone:
      break;
  }
}

// Mixed case is applied on key release, with caret and selection restored. Autocomplete runs for
// every key except Backspace and swallowed keys, so Backspace can delete a completed tail.
void TVivIzudeEdit::KeyUp(Word& Key, TShiftState Shift) {
  Inherited::KeyUp(Key, Shift);
  if (FEditType == etMixedCase) {
    const String S = Text();
    const String Mixed = MixedCaseText(S);
    if (Mixed != S) {
      const Integer Caret = SelStart(), Sel = SelLength();
      ReplaceControlText(Mixed, Caret);
      SetSelLength(Sel);
    }
  }
  if (Key != 0 && Key != VK_BACK) AutoCompleteText();
}

void TVivIzudeEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CHAR) {
    const String Before = Text();
    // Reset so that a step left over from an earlier message is not replayed.
    FAfterChar = acNone;
    Inherited::WndProc(Message);
    const TAfterChar Step = FAfterChar;
    FAfterChar = acNone;
    AfterChar(Step, Before);
    return;
  }
  if (Message.Msg == WM_PASTE) {
    // A paste from the context menu or Shift+Insert goes through the same
    // filter as Ctrl+V.
    if (const auto Accepted = AcceptPastedText(FEditType, TVivClipBoard::GetText(), FormatSettings))
      PasteText(*Accepted);
    // The message is not passed on, so the platform's own paste never runs.
    Message.Result = 0;
    return;
  }
  // Delete produces no WM_CHAR, so the modified flag is set here by comparing the text.
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE) {
    const String Before = Text();
    Inherited::WndProc(Message);
    if (Text() != Before) SetModified(true);
    return;
  }
  Inherited::WndProc(Message);
}

// On leaving, float text with a precision is rewritten without changing the modified flag. Empty
// text becomes zero when null values are not allowed. With history on, the trimmed text is added
// to the display list if it is not listed yet.
void TVivIzudeEdit::DoExit() {
  Inherited::DoExit();
  if (Loading()) return;
  const String S = Text();
  if (IsFloatEditType(FEditType) && FPrecision > 0 && (!S.empty() || !FAllowNumericNullValue)) {
    const bool M = FIsModified;
    SetFloatValue(FloatValue());
    FIsModified = M;
  }
  if (Text().empty() && !FAllowNumericNullValue) {
    if (FEditType == etNumeric)
      SetText(u"0");
    else if (IsFloatEditType(FEditType))
      SetFloatValue(0);
  }
  if (FLookup->Enabled() && FLookup->History()) {
    const String T = Trim(Text());
    if (!T.empty() && FLookup->DisplayList()->IndexOf(T) < 0) FLookup->DisplayList()->Add(T);
  }
}

void TVivIzudeEdit::LookupListKeyUp(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) SelectLookupItem();
}

void TVivIzudeEdit::LookupListMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) { SelectLookupItem(); }

// ---------------------------------------------------------------- edit button

TVivIzudeEditButton::TVivIzudeEditButton(TComponent* AOwner) : TVivIzudeCustomControl(AOwner) {
  // An 18-pixel expand button sits on the right, the edit fills the rest, and the popup opens
  // below the whole control. Both bitmap lists get the same images at scales 1.0 and 1.5.
  RegisterVivIzudeEditClasses();
  FButton = new TVivIzudeToolBarDropDownButton(this);
  FButton->SetAllowFocus(false);
  FButton->SetStored(false);
  FButton->SetWidth(18);
  FButton->Appearance()->SetRounding(0);
  FButton->SetAlign(alRight);
  for (auto* L : {FButton->Bitmaps(), FButton->DisabledBitmaps()}) {
    L->AddBitmapFromResource(u"VIVIZUDETOOLBAREXPAND", 1.0f);
    L->AddBitmapFromResource(u"VIVIZUDETOOLBAREXPANDLARGE", 1.5f);
  }
  FButton->OnClick = [this](TObject* S) { ButtonClick(S); };
  FButton->OnDblClick = [this](TObject* S) { ButtonDblClick(S); };
  FButton->SetParent(this);
  FEdit = new TVivIzudeEdit(this);
  FEdit->SetAlign(alClient);
  FEdit->SetParent(this);
  FPopup = new TVivIzudePopup(this);
  FPopup->SetPlacement(ppBottom);
  FPopup->SetPlacementControl(this);
  FPopup->SetStored(false);
  FPopup->SetDragWithParent(true);
  SetWidth(118);
  SetHeight(22);
}

// A free notification lets Notification clear the pointer when the content control is destroyed.
void TVivIzudeEditButton::SetPopupControl(TControl* Value) {
  if (FPopupControl) FPopupControl->RemoveFreeNotification(this);
  FPopupControl = Value;
  if (FPopupControl) FPopupControl->FreeNotification(this);
  FPopup->SetContentControl(Value);
}

void TVivIzudeEditButton::SetAdaptToStyle(bool Value) {
  Inherited::SetAdaptToStyle(Value);
  if (FButton) FButton->SetAdaptToStyle(Value);
}

// Toggles the popup: a second call while it is open closes it, and nothing happens without a
// content control.
void TVivIzudeEditButton::DropDown() {
  if (!FPopupControl) return;
  if (FPopup->IsOpen()) {
    FPopup->SetIsOpen(false);
    return;
  }
  DoBeforeDropDown();
  FPopup->Popup(FModalPopup);
}

// A click after a double click skips the drop-down once and clears the block; OnButtonClick fires
// either way.
void TVivIzudeEditButton::ButtonClick(TObject*) {
  if (!FBlockDropDown) DropDown();
  FBlockDropDown = false;
  if (OnButtonClick) OnButtonClick(this);
}

void TVivIzudeEditButton::ButtonDblClick(TObject*) { FBlockDropDown = true; }

void TVivIzudeEditButton::KeyDown(Word& Key, TShiftState Shift) {
  Inherited::KeyDown(Key, Shift);
  if (Key == VK_F4) DropDown();
}

// Clears whichever owned or referenced component is being removed, so later calls see null instead
// of a freed object.
void TVivIzudeEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  Inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupControl) FPopupControl = nullptr;
  if (AComponent == FButton) FButton = nullptr;
  if (AComponent == FEdit) FEdit = nullptr;
  if (AComponent == FPopup) FPopup = nullptr;
}
