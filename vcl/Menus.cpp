/*
 * Maps keys and modifiers to shortcut codes and text, and parses '&' hotkeys in captions.
 * TMenuItem trees become Win32 popup menus on demand: setters set FDirty up the parent chain, and
 * Handle() rebuilds a menu only when it is dirty. Each item has a command id that TrackMenu
 * returns and that Find maps back to the item for Click(). TPopupMenu shows its root item at a
 * point. TActionMainMenuBar paints the visible top items and drops each one down with TrackMenu. A
 * thread-local message-filter hook lets Left and Right move between drop-downs, and the bar
 * reopens the next one after the menu loop ends.
 */
#include "vcl/Menus.h"

#include <algorithm>
#include <cstring>

#include "rtl/ScopeExit.h"
#include "rtl/SysUtils.h"
#include "rtl/Win32Handles.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "rtl/Store.h"

namespace {

// Command identifiers of menu items; WM_COMMAND carries 16 bits of them.
// Control identifiers start at 100 in the control base, so menus count down
// from the top of the range to stay apart.
UINT gNextCommand = 0xFFFF;

UINT NewCommand() {
  const UINT id = gNextCommand;
  // Ids run down from 0xFFFF to 0x2000; after 0x2000 is handed out, the next one is 0xFFFF again.
  gNextCommand = gNextCommand > 0x2000 ? gNextCommand - 1 : 0xFFFF;
  return id;
}

struct TKeyName {
  Word Key;
  const char16_t* Name;
};

// The names of the keys that have no printable face, as shortcut texts in
// menus show them (and settings files store them).
const TKeyName kKeyNames[] = {
    {VK_BACK, u"BkSp"},  {VK_TAB, u"Tab"},     {VK_ESCAPE, u"Esc"}, {VK_RETURN, u"Enter"}, {VK_SPACE, u"Space"},
    {VK_PRIOR, u"PgUp"}, {VK_NEXT, u"PgDn"},   {VK_END, u"End"},    {VK_HOME, u"Home"},    {VK_LEFT, u"Left"},
    {VK_UP, u"Up"},      {VK_RIGHT, u"Right"}, {VK_DOWN, u"Down"},  {VK_INSERT, u"Ins"},   {VK_DELETE, u"Del"},
};

const char16_t kShiftText[] = u"Shift+";
const char16_t kCtrlText[] = u"Ctrl+";
const char16_t kAltText[] = u"Alt+";

String KeyName(Word Key) {
  // Letters and digits name themselves, F keys are numbered (VK_F5 gives "F5"), numpad digits
  // become "Num 3" and so on, and any other key gives an empty name.
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) return String(1, static_cast<Char>(Key));
  if (Key >= VK_F1 && Key <= VK_F24) return u"F" + IntToStr(Key - VK_F1 + 1);
  for (const TKeyName& k : kKeyNames)
    if (k.Key == Key) return k.Name;
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return u"Num " + IntToStr(Key - VK_NUMPAD0);
  return {};
}

String TrimBlanks(const String& S) {
  // Only spaces are trimmed, not tabs.
  std::size_t b = 0, e = S.size();
  while (b < e && S[b] == u' ') ++b;
  while (e > b && S[e - 1] == u' ') --e;
  return S.substr(b, e - b);
}

HWND MenuOwnerWindow(TComponent* PopupComponent) {
  if (auto* control = dynamic_cast<TControl*>(PopupComponent)) {
    // The popup component's form comes first, then the main form; null makes TrackMenu create its
    // own helper window.
    if (TCustomForm* form = GetParentForm(control); form && form->HandleAllocated()) return form->Handle();
  }
  if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
    return Application->MainForm()->Handle();
  return nullptr;
}

// Shows Menu at X, Y for Owner (a hidden helper window when there is none)
// and answers the chosen command, 0 for none.
UINT TrackMenu(HMENU Menu, Integer X, Integer Y, HWND Owner, UINT Flags) {
  TWindowHandle helper;
  if (!Owner) {
    // TWindowHandle destroys this helper when TrackMenu returns.
    helper.Reset(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr));
    Owner = helper.Get();
  }
  // Without the owner in the foreground, the menu would not close when the
  // user clicks elsewhere.
  SetForegroundWindow(Owner);
  // TPM_RETURNCMD and TPM_NONOTIFY make the chosen id the return value instead of a WM_COMMAND, so
  // the caller dispatches it.
  const UINT command = static_cast<UINT>(
      TrackPopupMenuEx(Menu, Flags | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, X, Y, Owner, nullptr));
  // The usual follow-up to SetForegroundWindow plus TrackPopupMenuEx, so the owner's queue
  // processes the menu's close.
  PostMessageW(Owner, WM_NULL, 0, 0);
  return command;
}

}  // namespace

// ---------------------------------------------------------------- shortcuts

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // Keys above 0xFF do not fit in the low byte and give 0; modifiers are flag bits above it, as in
  // 'S' | scCtrl for Ctrl+S.
  if (Key & 0xFF00) return 0;
  TShortCut result = Key;
  if (Shift.Contains(ssShift)) result |= scShift;
  if (Shift.Contains(ssCtrl)) result |= scCtrl;
  if (Shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut AShortCut, Word& Key, TShiftState& Shift) {
  Key = AShortCut & 0xFF;
  Shift = TShiftState();
  if (AShortCut & scShift) Shift.Include(ssShift);
  if (AShortCut & scCtrl) Shift.Include(ssCtrl);
  if (AShortCut & scAlt) Shift.Include(ssAlt);
}

String ShortCutToText(TShortCut AShortCut) {
  // A key without a name gives empty text even when modifiers are set; the modifiers are written
  // in the order Shift, Ctrl, Alt.
  const String name = KeyName(AShortCut & 0xFF);
  if (name.empty()) return {};
  String result;
  if (AShortCut & scShift) result += kShiftText;
  if (AShortCut & scCtrl) result += kCtrlText;
  if (AShortCut & scAlt) result += kAltText;
  return result + name;
}

TShortCut TextToShortCut(const String& Text) {
  // Strips leading modifier words case-insensitively: " ctrl + shift+F5" gives Ctrl|Shift with the
  // rest "F5", and so VK_F5 | scCtrl | scShift.
  String rest = TrimBlanks(Text);
  TShortCut modifiers = 0;
  for (;;) {
    TShortCut found = 0;
    std::size_t length = 0;
    const std::pair<const char16_t*, TShortCut> prefixes[] = {{u"Shift", scShift}, {u"Ctrl", scCtrl}, {u"Alt", scAlt}};
    for (const auto& [prefix, flag] : prefixes) {
      const String p = prefix;
      if (!StartsText(p, rest)) continue;
      // The word must be followed by '+' (blanks allowed), else it may be a key.
      std::size_t i = p.size();
      while (i < rest.size() && rest[i] == u' ') ++i;
      if (i < rest.size() && rest[i] == u'+') {
        found = flag;
        length = i + 1;
      }
    }
    if (!found) break;
    modifiers |= found;
    rest = TrimBlanks(rest.substr(length));
  }
  // Modifiers alone, such as "Ctrl+", give 0, and a bare "Shift" is taken as a key name, matches
  // none and also gives 0.
  if (rest.empty()) return 0;
  // The key is found by trying every code 1..0xFE through KeyName, so only names KeyName can
  // produce are accepted.
  for (Word key = 1; key < 0xFF; ++key) {
    const String name = KeyName(key);
    if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | modifiers);
  }
  return 0;
}

Char GetHotkey(const String& Caption) {
  // "&&" is a literal ampersand and is skipped; the first single '&' marks the next character,
  // uppercased for a..z: "Save &&Exit &as" gives 'A'. A trailing '&' gives 0.
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    if (Caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    Char c = Caption[i + 1];
    if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - u'a' + u'A');
    return c;
  }
  return 0;
}

String StripHotkey(const String& Caption) {
  // "&&" becomes "&" and any single '&' is dropped: "&File && Co" gives "File & Co".
  String result;
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] != u'&') {
      result += Caption[i];
    } else if (i + 1 < Caption.size() && Caption[i + 1] == u'&') {
      result += u'&';
      ++i;
    }
  }
  return result;
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner), FActionLink([this] { ActionChanged(); }), FCommand(NewCommand()) {}

TMenuItem::~TMenuItem() {
  // Sub-items own their menus: take them out before this one goes.
  if (FHandle)
    while (GetMenuItemCount(FHandle.Get()) > 0) RemoveMenu(FHandle.Get(), 0, MF_BYPOSITION);
}

void TMenuItem::BeforeDestruction() {
  FActionLink.SetAction(nullptr);
  // Each child's parent is cleared before it is deleted, so its own BeforeDestruction does not
  // call Remove on this item mid-loop.
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    child->FParent = nullptr;
    delete child;
  }
  if (FParent) FParent->Remove(this);
  TComponent::BeforeDestruction();
}

void TMenuItem::MenuChanged() {
  // Ancestors are marked too, because a parent's menu entries are built from its children's
  // fields.
  for (TMenuItem* item = this; item; item = item->FParent) item->FDirty = true;
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value != FCaption) FCaption = Value, MenuChanged();
}
void TMenuItem::SetEnabled(bool Value) {
  if (Value != FEnabled) FEnabled = Value, MenuChanged();
}
void TMenuItem::SetVisible(bool Value) {
  if (Value != FVisible) FVisible = Value, MenuChanged();
}
void TMenuItem::SetDefault(bool Value) {
  if (Value != FDefault) FDefault = Value, MenuChanged();
}
void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value != FShortCut) FShortCut = Value, MenuChanged();
}
void TMenuItem::SetRadioItem(bool Value) {
  if (Value != FRadioItem) FRadioItem = Value, MenuChanged();
}
void TMenuItem::SetImageIndex(TImageIndex Value) {
  if (Value != FImageIndex) FImageIndex = Value, MenuChanged();
}

void TMenuItem::SetChecked(bool Value) {
  if (!Store(FChecked, Value)) return;
  // Checking a radio item unchecks the checked radio siblings with the same FGroupIndex;
  // unchecking touches no sibling.
  if (Value && FRadioItem && FParent) {
    for (TMenuItem* sibling : FParent->FItems)
      if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex && sibling->FChecked) {
        sibling->FChecked = false;
        sibling->MenuChanged();
      }
  }
  MenuChanged();
}

TBitmap* TMenuItem::Bitmap() {
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    // Created on first use; edits to the returned bitmap mark the menu dirty through OnChange.
    FBitmap->OnChange = [this](TObject*) { MenuChanged(); };
  }
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
  if (Value)
    Bitmap()->Assign(Value);
  else if (FBitmap)
    FBitmap->SetSize(0, 0);
  MenuChanged();
}

void TMenuItem::SetAction(TBasicAction* Value) { FActionLink.SetAction(Value); }

void TMenuItem::ActionChanged() {
  auto* action = dynamic_cast<TCustomAction*>(FActionLink.Action());
  if (!action) return;
  // Fields are written directly, bypassing the setters, and one MenuChanged covers them all.
  FCaption = action->Caption();
  FHint = action->Hint();
  FEnabled = action->Enabled();
  FChecked = action->Checked();
  FVisible = action->Visible();
  FImageIndex = action->ImageIndex();
  FShortCut = action->ShortCut();
  FAutoCheck = false;  // the action toggles itself
  MenuChanged();
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FItems[static_cast<std::size_t>(Index)];
}

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EInvalidOperation(u"Menu inserted twice");
  // Out-of-range indexes are clamped: Insert(99, x) on three items appends at 3.
  Index = std::clamp<Integer>(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged();
}

void TMenuItem::Delete(Integer Index) {
  TMenuItem* item = Items(Index);
  // Only detaches the item; the caller becomes responsible for deleting it.
  FItems.erase(FItems.begin() + Index);
  item->FParent = nullptr;
  MenuChanged();
}

void TMenuItem::Remove(TMenuItem* Item) {
  const Integer index = IndexOf(Item);
  if (index >= 0) Delete(index);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();  // each takes itself out
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// Depth-first over descendants only; the receiver's own command is never matched.
TMenuItem* TMenuItem::Find(UINT ACommand) {
  for (TMenuItem* item : FItems) {
    if (item->FCommand == ACommand) return item;
    if (TMenuItem* found = item->Find(ACommand)) return found;
  }
  return nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut AShortCut) {
  if (AShortCut == 0) return nullptr;
  for (TMenuItem* item : FItems) {
    // A hidden or disabled item hides its whole subtree from shortcut search; shortcut 0 never
    // matches.
    if (!item->FVisible || !item->FEnabled) continue;
    if (item->FShortCut == AShortCut) return item;
    if (TMenuItem* found = item->FindShortCut(AShortCut)) return found;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // An auto-check item toggles, except that a checked radio item stays checked; OnClick takes
  // precedence over the action.
  if (FAutoCheck && !(FChecked && FRadioItem)) SetChecked(!FChecked);
  if (OnClick)
    OnClick(this);
  else if (FActionLink.Action())
    FActionLink.Execute(this);
}

TCustomImageList* TMenuItem::GetImageList() const {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  // Images always come from the root item's source, read at call time.
  return root->FImagesSource ? root->FImagesSource() : nullptr;
}

void TMenuItem::SetImagesSource(std::function<TCustomImageList*()> Source) {
  FImagesSource = std::move(Source);
  // Every item's picture may change.
  std::function<void(TMenuItem*)> mark = [&](TMenuItem* item) {
    item->FDirty = true;
    for (TMenuItem* child : item->FItems) mark(child);
  };
  mark(this);
}

HBITMAP TMenuItem::MenuBitmap() {
  // The previous picture is freed on each call, so a returned handle stays valid only until the
  // next rebuild.
  FMenuBitmap.Reset();
  TBitmap picture;
  TCustomImageList* images = GetImageList();
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(images->Width(), images->Height());
    // Zeroing the pixels gives alpha 0 wherever the image list draws nothing; the image list is
    // preferred over FBitmap.
    std::memset(picture.ScanLine(0), 0, static_cast<std::size_t>(picture.BytesPerScanLine()) * picture.Height());
    images->Draw(picture.Canvas(), 0, 0, FImageIndex, dsTransparent, itImage, FEnabled);
  } else if (FBitmap && !FBitmap->Empty()) {
    picture.Assign(FBitmap.get());
    picture.SetPixelFormat(pf32bit);
  } else {
    return nullptr;
  }
  // Menus draw a 32-bit picture with its alpha: make one that no DC holds.
  FMenuBitmap = DibSectionCopy(picture);
  return static_cast<HBITMAP>(FMenuBitmap.Get());
}

void TMenuItem::RebuildHandle() {
  while (GetMenuItemCount(FHandle.Get()) > 0) RemoveMenu(FHandle.Get(), 0, MF_BYPOSITION);
  UINT position = 0;
  for (TMenuItem* item : FItems) {
    if (!item->FVisible) continue;
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
    info.wID = item->FCommand;
    String text;
    if (item->IsLine()) {
      info.fType = MFT_SEPARATOR;
    } else {
      info.fMask |= MIIM_STRING;
      text = item->FCaption;
      // The tab puts the shortcut text in the menu's right-aligned column; text lives until
      // InsertMenuItemW has taken it.
      if (item->FShortCut) text += u"\t" + ShortCutToText(item->FShortCut);
      info.dwTypeData = reinterpret_cast<wchar_t*>(text.data());
      if (item->FRadioItem) info.fType |= MFT_RADIOCHECK;
      if (!item->FEnabled) info.fState |= MFS_GRAYED;
      if (item->FChecked) info.fState |= MFS_CHECKED;
      if (item->FDefault) info.fState |= MFS_DEFAULT;
      if (HBITMAP picture = item->MenuBitmap()) {
        info.fMask |= MIIM_BITMAP;
        info.hbmpItem = picture;
      }
      if (!item->FItems.empty()) {
        info.fMask |= MIIM_SUBMENU;
        // The child's Handle() rebuilds its submenu if that submenu is dirty.
        info.hSubMenu = item->Handle();
      }
    }
    InsertMenuItemW(FHandle.Get(), position++, TRUE, &info);
  }
}

HMENU TMenuItem::Handle() {
  if (!FHandle) {
    FHandle.Reset(CreatePopupMenu());
    // A fresh handle is empty, so it must be filled regardless of FDirty.
    FDirty = true;
  }
  if (FDirty) {
    FDirty = false;
    RebuildHandle();
  }
  return FHandle.Get();
}

TMenuItem* NewLine(TComponent* AOwner) {
  auto* item = new TMenuItem(AOwner);
  item->SetCaption(u"-");
  return item;
}

TMenuItem* NewItem(TComponent* AOwner, const String& Caption, TShortCut AShortCut, TNotifyEvent OnClick) {
  auto* item = new TMenuItem(AOwner);
  item->SetCaption(Caption);
  item->SetShortCut(AShortCut);
  item->OnClick = std::move(OnClick);
  return item;
}

TMenuItem* NewActionItem(TComponent* AOwner, TBasicAction* Action) {
  auto* item = new TMenuItem(AOwner);
  item->SetAction(Action);
  return item;
}

// ---------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TPopupMenuBase(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // The root item has no owner and lives in FItems; the lambda reads FImages each time, so later
  // SetImages calls are seen.
  FItems->SetImagesSource([this] { return FImages; });
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::BeforeDestruction() {
  // Drops the free notification and destroys the items before the base class runs.
  SetImages(nullptr);
  FItems.reset();
  TPopupMenuBase::BeforeDestruction();
}

void TPopupMenu::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  // Setting the source again marks every item dirty so pictures are rebuilt.
  if (FItems) FItems->SetImagesSource([this] { return FImages; });
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenuBase::Notification(AComponent, Operation);
  // Clears the pointer when the image list is freed, so the images source returns null from then
  // on.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TPopupMenu::DoPopup() {
  if (OnPopup) OnPopup(this);
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  // OnPopup runs before Handle() rebuilds, so changes made there are shown; command 0 means the
  // menu was dismissed.
  DoPopup();
  const UINT command = TrackMenu(FItems->Handle(), X, Y, MenuOwnerWindow(PopupComponent), TPM_LEFTALIGN);
  if (command) DispatchCommand(command);
}

bool TPopupMenu::DispatchCommand(UINT Command) {
  TMenuItem* item = FItems->Find(Command);
  if (!item) return false;
  item->Click();
  return true;
}

bool TPopupMenu::IsShortCut(Word Key, TShiftState Shift) {
  // Qualified as ::ShortCut so the free function is called.
  TMenuItem* item = FItems->FindShortCut(::ShortCut(Key, Shift));
  if (!item) return false;
  item->Click();
  return true;
}

// ---------------------------------------------------------------- TActionMainMenuBar

namespace {
constexpr Integer kTopItemPadding = 7;

// A top item without a caption of its own shows its first action's category.
String TopCaption(const TMenuItem* Item) {
  // A top item with an empty caption whose first child's action has category "File" shows "File".
  if (!Item->Caption().empty() || Item->Count() == 0) return Item->Caption();
  if (auto* action = dynamic_cast<TContainedAction*>(Item->Items(0)->Action())) return action->Category();
  return {};
}
}  // namespace

TActionMainMenuBar::TActionMainMenuBar(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Include(csOpaque);
  SetColor(clBtnFace);
  // Default bounds; UpdateHeight then sets the real height from the font.
  StoreBounds(0, 0, 150, 22);
  SetAlign(alTop);
  UpdateHeight();
  FItems->SetImagesSource(
      [this]() -> TCustomImageList* { return FActionManager ? FActionManager->Images() : nullptr; });
  if (auto* form = dynamic_cast<TCustomForm*>(AOwner)) {
    FShortCutForm = form;
    // Only a form owner gets a shortcut handler; FShortCutId records it for removal.
    FShortCutId = form->AddShortCutHandler([this](Word Key, TShiftState Shift) { return IsShortCut(Key, Shift); });
  }
}

TActionMainMenuBar::~TActionMainMenuBar() = default;

void TActionMainMenuBar::BeforeDestruction() {
  // The handler is removed before the items it searches are destroyed.
  if (FShortCutId && FShortCutForm) static_cast<TCustomForm*>(FShortCutForm)->RemoveShortCutHandler(FShortCutId);
  FShortCutId = 0;
  SetActionManager(nullptr);
  FItems.reset();
  TCustomControl::BeforeDestruction();
}

void TActionMainMenuBar::SetActionManager(TActionManager* Value) {
  if (Value == FActionManager) return;
  if (FActionManager) FActionManager->RemoveFreeNotification(this);
  FActionManager = Value;
  if (FActionManager) FActionManager->FreeNotification(this);
  if (FItems)
    FItems->SetImagesSource(
        [this]() -> TCustomImageList* { return FActionManager ? FActionManager->Images() : nullptr; });
  Invalidate();
}

void TActionMainMenuBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FActionManager) FActionManager = nullptr;
}

TMenuItem* TActionMainMenuBar::AddCategory(const String& Category) {
  auto* top = new TMenuItem(Owner());
  top->SetCaption(Category);
  if (FActionManager) {
    for (Integer i = 0; i < FActionManager->ActionCount(); ++i) {
      TContainedAction* action = FActionManager->Actions(i);
      // Categories are compared with ==, so exactly; the new items belong to Owner(), not to the
      // bar.
      if (action->Category() == Category) top->Add(NewActionItem(Owner(), action));
    }
  }
  FItems->Add(top);
  Invalidate();
  return top;
}

void TActionMainMenuBar::BuildFromCategories() {
  // Clear deletes the existing items before the bar is rebuilt.
  FItems->Clear();
  if (FActionManager)
    for (const String& category : FActionManager->Categories()) AddCategory(category);
  Invalidate();
}

std::vector<TMenuItem*> TActionMainMenuBar::TopItems() const {
  std::vector<TMenuItem*> result;
  if (!FItems) return result;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Visible()) result.push_back(FItems->Items(i));
  return result;
}

String TActionMainMenuBar::TopItemCaption(Integer Index) const {
  const std::vector<TMenuItem*> items = TopItems();
  if (Index < 0 || Index >= static_cast<Integer>(items.size())) return {};
  return TopCaption(items[static_cast<std::size_t>(Index)]);
}

TRect TActionMainMenuBar::ItemRect(Integer Index) const {
  const std::vector<TMenuItem*> items = TopItems();
  if (Index < 0 || Index >= static_cast<Integer>(items.size())) return {};
  // Measured on a screen DC with the bar's font, so no window is needed.
  const TWindowDC screen(nullptr);
  const TSelectGuard font(screen.Get(), Font()->Handle());
  Integer x = 0;
  TRect result;
  // Re-measures every item up to Index on each call: a 30-pixel caption gives w = 44, so the next
  // item starts at x = 44.
  for (Integer i = 0; i <= Index; ++i) {
    const String text = TopCaption(items[static_cast<std::size_t>(i)]);
    RECT r{0, 0, 0, 0};
    DrawTextW(screen.Get(), WideCStr(text), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    const Integer w = (r.right - r.left) + 2 * kTopItemPadding;
    if (i == Index) result = Rect(x, 0, x + w, ClientHeight());
    x += w;
  }
  return result;
}

Integer TActionMainMenuBar::ItemAtPos(Integer X) const {
  const Integer n = static_cast<Integer>(TopItems().size());
  for (Integer i = 0; i < n; ++i) {
    const TRect r = ItemRect(i);
    // Returns -1 past the last item.
    if (X >= r.Left && X < r.Right) return i;
  }
  return -1;
}

void TActionMainMenuBar::UpdateHeight() {
  TEXTMETRICW tm{};
  {
    const TWindowDC screen(nullptr);
    const TSelectGuard font(screen.Get(), Font()->Handle());
    GetTextMetricsW(screen.Get(), &tm);
  }
  // Height is the font's text height plus 8.
  SetHeight(tm.tmHeight + 8);
}

void TActionMainMenuBar::FontChanged() {
  TCustomControl::FontChanged();
  UpdateHeight();
}

void TActionMainMenuBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const std::vector<TMenuItem*> items = TopItems();
  for (Integer i = 0; i < static_cast<Integer>(items.size()); ++i) {
    TRect r = ItemRect(i);
    if (i == FDroppedIndex) {
      c->Brush()->SetColor(clHighlight);
      c->FillRect(r);
      c->Font()->SetColor(clHighlightText);
    } else {
      c->Font()->SetColor(items[static_cast<std::size_t>(i)]->Enabled() ? clMenuText : clGrayText);
    }
    // A clear brush lets the text go over the highlight without painting its own background.
    c->Brush()->SetStyle(bsClear);
    c->TextRect(r, TopCaption(items[static_cast<std::size_t>(i)]), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c->Brush()->SetStyle(bsSolid);
  }
}

void TActionMainMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const Integer index = ItemAtPos(X);
  if (index < 0) return;
  // The menu loop takes over the mouse.
  SetCaptureControl(nullptr);  // the menu loop takes the mouse
  DropDown(index);
}

namespace {
// The bar whose drop-down the menu loop of this thread shows, the hook that
// watches that loop's keys, and where the hook keeps an exception until the
// loop has returned.
thread_local TActionMainMenuBar* gTrackingBar = nullptr;
thread_local HMENU gTrackingMenu = nullptr;
thread_local HHOOK gMenuHook = nullptr;
thread_local TCallbackGuard* gMenuHookGuard = nullptr;
}  // namespace

LRESULT CALLBACK TActionMainMenuBar::MenuKeyFilter(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* msg = reinterpret_cast<const MSG*>(LParam);
  // Acts only on Left and Right inside the loop of a tracking drop-down; other messages go down
  // the hook chain.
  if (Code == MSGF_MENU && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT) &&
      gTrackingBar && gTrackingMenu && gMenuHookGuard) {
    bool moved = false;
    const bool ok = gMenuHookGuard->Run([&] {
      // An item with a submenu keeps the keys for that submenu.
      bool sousMenu = false;
      const int n = GetMenuItemCount(gTrackingMenu);
      for (int i = 0; i < n; ++i)
        if ((GetMenuState(gTrackingMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) &&
            GetSubMenu(gTrackingMenu, i))
          sousMenu = true;
      const Integer count = static_cast<Integer>(gTrackingBar->TopItems().size());
      if (!sousMenu && count > 1) {
        // Left steps by count - 1, which wraps around: with 4 items, index 0 goes to 3.
        const Integer step = msg->wParam == VK_RIGHT ? 1 : count - 1;
        gTrackingBar->FNextDrop = (gTrackingBar->FDroppedIndex + step) % count;
        moved = true;
      }
    });
    // A failure closes the menu: DropDown raises it once the loop is over.
    if (moved || !ok) {
      // EndMenu closes the loop, and returning 1 swallows the key; DropDown then opens FNextDrop.
      EndMenu();
      return 1;
    }
  }
  return CallNextHookEx(gMenuHook, Code, WParam, LParam);
}

void TActionMainMenuBar::DropDown(Integer Index, bool ByKey) {
  const std::vector<TMenuItem*> items = TopItems();
  if (Index < 0 || Index >= static_cast<Integer>(items.size())) return;
  TMenuItem* top = items[static_cast<std::size_t>(Index)];
  if (!top->Enabled() || top->Count() == 0) return;
  // Action states are fresh before the user sees them.
  if (FActionManager) FActionManager->UpdateActions();
  const TRect r = ItemRect(Index);
  const TPoint below = ClientToScreen({r.Left, r.Bottom});
  FDroppedIndex = Index;
  Repaint();
  UINT command = 0;
  FNextDrop = -1;
  TCallbackGuard hookGuard;
  {
    // The outer values are saved because DropDown can run inside another tracking loop, and they
    // are restored when this one ends.
    TActionMainMenuBar* const outerBar = gTrackingBar;
    const HMENU outerMenu = gTrackingMenu;
    TCallbackGuard* const outerGuard = gMenuHookGuard;
    // The outermost drop-down of the thread sets the hook; it goes before
    // the next drop-down or the command runs.
    THookHandle hook;
    if (!gMenuHook) {
      // Only installed when no hook exists; the local THookHandle frees it at the end of this
      // block.
      hook.Reset(SetWindowsHookExW(WH_MSGFILTER, &MenuKeyFilter, nullptr, GetCurrentThreadId()));
      gMenuHook = hook.Get();
    }
    gTrackingBar = this;
    gTrackingMenu = top->Handle();
    gMenuHookGuard = &hookGuard;
    // Runs on leaving the block, also by exception, so globals and the highlight are reset before
    // any command runs.
    const TScopeExit restore([&] {
      gTrackingBar = outerBar;
      gTrackingMenu = outerMenu;
      gMenuHookGuard = outerGuard;
      if (hook) gMenuHook = nullptr;
      FDroppedIndex = -1;
      Invalidate();
    });
    TCustomForm* form = GetParentForm(this);
    const HWND owner = form && form->HandleAllocated() ? form->Handle() : nullptr;
    // The menu loop reads it as its first key: the first item selected.
    if (ByKey) PostMessageW(owner ? owner : FHandle, WM_KEYDOWN, VK_DOWN, 0);
    command = TrackMenu(top->Handle(), below.X, below.Y, owner, TPM_LEFTALIGN | TPM_TOPALIGN);
  }
  // An exception caught inside the hook is raised here, once the menu loop has returned.
  hookGuard.RaiseIfAny();
  if (command) {
    DispatchCommand(command);
  } else if (FNextDrop >= 0) {
    // Disabled or empty top items are passed over in the same direction.
    const Integer count = static_cast<Integer>(items.size());
    // Recovers the direction: step is 1 or count - 1. With 4 items, Index 1 and FNextDrop 2, step
    // is 1, and a disabled item 2 moves on to 3.
    const Integer step = (FNextDrop - Index + count) % count;
    Integer next = FNextDrop;
    FNextDrop = -1;
    // Stops after count tries or on coming back to Index, so no drop-down opens when no other item
    // qualifies.
    for (Integer tries = 0; tries < count && next != Index; ++tries) {
      TMenuItem* item = items[static_cast<std::size_t>(next)];
      if (item->Enabled() && item->Count() > 0) {
        DropDown(next, true);
        return;
      }
      next = (next + step) % count;
    }
  }
}

bool TActionMainMenuBar::DispatchCommand(UINT Command) {
  TMenuItem* item = FItems ? FItems->Find(Command) : nullptr;
  if (!item) return false;
  item->Click();
  return true;
}

bool TActionMainMenuBar::IsShortCut(Word Key, TShiftState Shift) {
  if (!FItems || !IsShowing() || !Enabled()) return false;
  // Only plain Alt opens a top item: its hotkey letter must equal Key, since A..Z virtual key
  // codes are the uppercase letters.
  if (Shift == ssAlt) {
    const std::vector<TMenuItem*> items = TopItems();
    for (Integer i = 0; i < static_cast<Integer>(items.size()); ++i)
      if (GetHotkey(TopCaption(items[static_cast<std::size_t>(i)])) == static_cast<Char>(Key)) {
        DropDown(i, true);
        return true;
      }
  }
  TMenuItem* item = FItems->FindShortCut(::ShortCut(Key, Shift));
  if (!item) return false;
  item->Click();
  return true;
}

void TActionMainMenuBar::WndProc(TMessage& Message) {
  // Menu commands sent to the bar (lParam 0: not from a control).
  if (Message.Msg == WM_COMMAND && Message.LParam == 0 && HIWORD(Message.WParam) == 0) {
    if (DispatchCommand(LOWORD(Message.WParam))) {
      Message.Result = 0;
      return;
    }
  }
  TCustomControl::WndProc(Message);
}
