/*
 * A popup whose content is a tool bar, plus a collection of button items, each mirrored onto a
 * button of that tool bar. Each item setter forwards its value to the item's tool-bar button and
 * then asks the owner to resize. The owner resizes by copying the tool bar's size into its
 * drop-down size. When the tool bar is removed, the popup clears the items' button pointers.
 * Button clicks come back through the owner as OnButtonClick with the matching item. A one-time
 * registry describes both classes' properties and how collection items are copied.
 */
#include "chart/widgets/win/VivCToolBarPopup.h"

#include <cmath>

#include "chart/widgets/win/VivIzudeBitmapContainer.h"
#include "rtl/Store.h"

namespace {

Integer PopupCRoundI(double V) { return static_cast<Integer>(std::nearbyint(V)); }

}  // namespace

// ---------------------------------------------------------------- popup buttons

TVivCToolBarPopupButton::TVivCToolBarPopupButton(TCollection* Collection)
    : TCollectionItem(Collection), FBitmap(std::make_unique<TPicture>()) {
  // Only a popup-button collection supplies an owner. An item made without one never gets a
  // tool-bar button, and every setter then only stores the value.
  auto* Buttons = dynamic_cast<TVivCToolBarPopupButtons*>(Collection);
  FOwner = Buttons ? Buttons->Owner() : nullptr;
  FBitmap->OnChange = [this](TObject*) { PopupButtonBitmapChanged(); };
  if (FOwner && FOwner->ToolBar()) {
    TVivIzudeToolBar* T = FOwner->ToolBar();
    FButton = new TVivIzudeToolBarButton(T);
    FButton->SetTabStop(false);
    FButton->SetAllowFocus(false);
    FButton->SetParent(T);
    TVivIzudeCustomToolBarPopup* P = FOwner;
    // The click goes to the owner, which finds this item again by its button.
    FButton->OnClick = [P](TObject* Sender) { P->PopupButtonClick(Sender); };
    // Inserted at the item's index, so at creation the tool-bar order follows the collection
    // order.
    T->AddCustomControl(FButton, Index());
  }
  UpdateOwner();
}

TVivCToolBarPopupButton::~TVivCToolBarPopupButton() {
  // The tool-bar button goes with its item: a deleted item must not leave a
  // button that still answers clicks. It belongs to the tool bar, so only
  // while the tool bar still holds it.
  if (TVivIzudeToolBar* T = FOwner ? FOwner->ToolBar() : nullptr; T && FButton) {
    // Deleted only while still among the tool bar's components, so a button the tool bar has
    // already freed is not freed twice.
    for (Integer I = 0; I < T->ComponentCount(); ++I)
      if (T->Components(I) == FButton) {
        delete FButton;
        break;
      }
  }
  FButton = nullptr;
  FBitmap.reset();
  // Out of the collection first, so that the owner sizes itself without us.
  SetCollection(nullptr);
  UpdateOwner();
}

void TVivCToolBarPopupButton::UpdateOwner() {
  if (FOwner) FOwner->UpdatePopupSize();
}

// A source that is not a popup button is ignored, and Tag is not copied here.
void TVivCToolBarPopupButton::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TVivCToolBarPopupButton*>(Source);
  if (!S) return;
  // Through the setters, so that the item's tool-bar button shows the copy.
  SetText(S->FText);
  SetWidth(S->FWidth);
  SetHeight(S->FHeight);
  SetLeft(S->FLeft);
  SetTop(S->FTop);
  SetEnabled(S->FEnabled);
  SetVisible(S->FVisible);
  // Copies into this item's own picture, whose OnChange then rebuilds the button's bitmaps.
  SetBitmap(S->FBitmap.get());
  SetLastElement(S->FLastElement);
}

void TVivCToolBarPopupButton::SetText(const String& Value) {
  // When Store returns false, the setter stops before touching the button or the popup size; the
  // other setters follow the same pattern.
  if (!Store(FText, Value)) return;
  if (FButton) FButton->SetText(Value);
  UpdateOwner();
}

void TVivCToolBarPopupButton::SetEnabled(bool Value) {
  if (!Store(FEnabled, Value)) return;
  if (FButton) FButton->SetEnabled(Value);
  UpdateOwner();
}

void TVivCToolBarPopupButton::SetVisible(bool Value) {
  if (!Store(FVisible, Value)) return;
  if (FButton) FButton->SetVisible(Value);
  UpdateOwner();
}

void TVivCToolBarPopupButton::SetLastElement(bool Value) {
  if (!Store(FLastElement, Value)) return;
  if (FButton) FButton->SetLastElement(Value);
  UpdateOwner();
}

void TVivCToolBarPopupButton::SetLeft(float Value) {
  if (!Store(FLeft, Value)) return;
  // Values of -1 or less stay on the item but are never pushed to the button; others are rounded
  // to the nearest whole pixel.
  if (FButton && Value > -1) FButton->SetLeft(PopupCRoundI(Value));
  UpdateOwner();
}

void TVivCToolBarPopupButton::SetTop(float Value) {
  if (!Store(FTop, Value)) return;
  if (FButton && Value > -1) FButton->SetTop(PopupCRoundI(Value));
  UpdateOwner();
}

void TVivCToolBarPopupButton::SetWidth(float Value) {
  if (!Store(FWidth, Value)) return;
  if (FButton && Value > -1) FButton->SetWidth(PopupCRoundI(Value));
  UpdateOwner();
}

void TVivCToolBarPopupButton::SetHeight(float Value) {
  if (!Store(FHeight, Value)) return;
  if (FButton && Value > -1) FButton->SetHeight(PopupCRoundI(Value));
  UpdateOwner();
}

void TVivCToolBarPopupButton::SetBitmap(TPicture* Value) {
  // Assigning the item's own picture to itself is skipped.
  if (Value != FBitmap.get()) FBitmap->Assign(Value);
}

// A loaded picture replaces the button's whole bitmap list with one bitmap at scale 1.0. An empty
// picture leaves the old bitmaps in place, yet the owner is still resized.
void TVivCToolBarPopupButton::PopupButtonBitmapChanged() {
  if (FButton && FBitmap && FBitmap->Graphic() && !FBitmap->Graphic()->Empty()) {
    TVivScaledBitmaps* L = FButton->Bitmaps();
    L->Clear();
    L->AddBitmap(FBitmap.get(), 1.0f);
  }
  UpdateOwner();
}

TVivCToolBarPopupButtons::TVivCToolBarPopupButtons(TVivIzudeCustomToolBarPopup* AOwner)
    : TCollection(TCollection::ItemClass<TVivCToolBarPopupButton>()), FOwner(AOwner) {}

// ---------------------------------------------------------------- popup

TVivIzudeCustomToolBarPopup::TVivIzudeCustomToolBarPopup(TComponent* AOwner)
    : TVivIzudeCustomToolBarPopup(AOwner, true) {
  SetUpToolBar();
}

// Creates only the button collection and sets the ppMouse default; the public constructor adds the
// tool bar through SetUpToolBar.
TVivIzudeCustomToolBarPopup::TVivIzudeCustomToolBarPopup(TComponent* AOwner, bool)
    : TVivIzudeCustomNonFocusablePopup(AOwner), FButtons(std::make_unique<TVivCToolBarPopupButtons>(this)) {
  SetPlacement(ppMouse);
}

void TVivIzudeCustomToolBarPopup::SetUpToolBar() {
  FToolBar = CreateToolBar();
  // At design time the tool bar gets no parent here.
  if (!IsDesigning()) FToolBar->SetParent(this);
  FToolBar->SetAutoAlign(true);
  FToolBar->OnClick = [this](TObject* Sender) { ToolBarClick(Sender); };
  FToolBar->SetTabStop(false);
  FToolBar->SetAllowFocus(false);
  FToolBar->OptionsMenu()->SetShowButton(false);
  FToolBar->Appearance()->SetDragGrip(false);
  FToolBar->OnDragGripMoving = [this](TObject* Sender, double Dx, double Dy) { ToolBarDragGripMoving(Sender, Dx, Dy); };
  FToolBar->SetAutoMoveToolBar(false);
  // Any relayout of the tool bar resizes the popup.
  FToolBar->OnUpdateControls = [this](TObject*) { UpdatePopupSize(); };
  SetContentControl(FToolBar);
}

// unique_ptr::reset clears FButtons before deleting the items, so the UpdatePopupSize call from
// each item's destructor returns early at its FButtons check.
TVivIzudeCustomToolBarPopup::~TVivIzudeCustomToolBarPopup() {
  // The items ask for a new size while they go; nothing to size any more.
  FButtons.reset();
}

TVivIzudeToolBar* TVivIzudeCustomToolBarPopup::CreateToolBar() { return new TVivIzudeToolBar(this); }

void TVivIzudeCustomToolBarPopup::Notification(TComponent* AComponent, TOperation Operation) {
  TVivIzudeCustomNonFocusablePopup::Notification(AComponent, Operation);
  // Once the tool bar is freed, its pointer and the items' pointers to buttons made on it are
  // dropped, so no setter or item destructor reaches them.
  if (Operation == opRemove && AComponent && AComponent == FToolBar) {
    FToolBar = nullptr;
    ToolBarDestroyed();
  }
}

void TVivIzudeCustomToolBarPopup::ToolBarDestroyed() {
  if (!FButtons) return;
  for (Integer I = 0; I < FButtons->Count(); ++I) FButtons->Items(I)->FButton = nullptr;
}

void TVivIzudeCustomToolBarPopup::Assign(TPersistent* Source) {
  TVivIzudeCustomNonFocusablePopup::Assign(Source);
  auto* S = dynamic_cast<TVivIzudeCustomToolBarPopup*>(Source);
  if (!S) return;
  FButtons->Assign(S->FButtons.get());
  SetAutoAlign(S->AutoAlign());
  SetDragGrip(S->DragGrip());
}

// Without a tool bar, AutoAlign reads true and DragGrip false, and their setters do nothing.
bool TVivIzudeCustomToolBarPopup::AutoAlign() const { return FToolBar ? FToolBar->AutoAlign() : true; }
void TVivIzudeCustomToolBarPopup::SetAutoAlign(bool Value) {
  if (FToolBar) FToolBar->SetAutoAlign(Value);
}
bool TVivIzudeCustomToolBarPopup::DragGrip() const { return FToolBar && FToolBar->Appearance()->DragGrip(); }
void TVivIzudeCustomToolBarPopup::SetDragGrip(bool Value) {
  if (FToolBar) FToolBar->Appearance()->SetDragGrip(Value);
}

void TVivIzudeCustomToolBarPopup::SetAdaptToStyle(bool Value) {
  TVivIzudeCustomNonFocusablePopup::SetAdaptToStyle(Value);
  if (FToolBar) FToolBar->SetAdaptToStyle(Value);
}

TVivCToolBarPopupButton* TVivIzudeCustomToolBarPopup::FindPopupButton(TVivIzudeToolBarButton* AButton) const {
  if (!FButtons || !AButton) return nullptr;
  for (Integer I = 0; I < FButtons->Count(); ++I)
    if (FButtons->Items(I)->Button() == AButton) return FButtons->Items(I);
  return nullptr;
}

void TVivIzudeCustomToolBarPopup::UpdatePopupSize() {
  // Skipped while loading or destroying, and after the destructor has released the collection.
  if (!FToolBar || IsLoading() || IsDestroying() || !FButtons) return;
  SetDropDownWidth(static_cast<float>(FToolBar->Width()));
  SetDropDownHeight(static_cast<float>(FToolBar->Height()));
  // The open form's placement works from its size, not its bounds.
  UpdatePopupFormSize();
}

void TVivIzudeCustomToolBarPopup::UpdateToolBarStyle() {
  if (FToolBar) FToolBar->SetAdaptToStyle(AdaptToStyle());
}

void TVivIzudeCustomToolBarPopup::Activate() {
  // An open popup is closed first, so activation always opens it afresh.
  if (Activated()) Deactivate();
  if (FToolBar) {
    // Before the form opens, the tool bar is parked hidden on the active form, or else on the main
    // form.
    TCustomForm* Host = Screen ? Screen->ActiveForm() : nullptr;
    if (!Host && Application) Host = Application->MainForm();
    if (Host) FToolBar->SetParent(Host);
    FToolBar->SetVisible(false);
  }
  UpdateToolBarStyle();
  OpenPopup(false);
  // Aligned to the form's client area the tool bar would only ever take the
  // form's size; unaligned it keeps sizing itself to its elements, and the
  // form follows it.
  if (FToolBar && PopupForm() && FToolBar->Parent() == PopupForm()) {
    FToolBar->SetAlign(alNone);
    FToolBar->SetBounds(0, 0, FToolBar->Width(), FToolBar->Height());
    FToolBar->UpdateControls();
  }
  // Runs after the unaligned layout, so the drop-down takes the tool bar's own size.
  UpdatePopupSize();
  FActivate = true;
  if (OnActivate) OnActivate(this);
}

void TVivIzudeCustomToolBarPopup::Deactivate() {
  ClosePopup();
  FActivate = false;
  if (OnDeactivate) OnDeactivate(this);
}

void TVivIzudeCustomToolBarPopup::DoClosePopup() {
  // The non-focusable close has freed the form by now, so every close
  // leaves no form behind.
  TVivIzudeCustomNonFocusablePopup::DoClosePopup();
}

bool TVivIzudeCustomToolBarPopup::DropDownActive() const { return FToolBar && FToolBar->DropDownActive(); }

void TVivIzudeCustomToolBarPopup::ToolBarDragGripMoving(TObject*, double DeltaX, double DeltaY) {
  TVivIzudeCustomPopupForm* Form = PopupForm();
  if (!Form) return;
  // The form moves by the negated grip delta, rounded to whole pixels.
  Form->SetLeft(Form->Left() - PopupCRoundI(DeltaX));
  Form->SetTop(Form->Top() - PopupCRoundI(DeltaY));
}

// Any tool-bar click hands activation back through RestoreActiveWindow.
void TVivIzudeCustomToolBarPopup::ToolBarClick(TObject*) { RestoreActiveWindow(); }

void TVivIzudeCustomToolBarPopup::PopupButtonClick(TObject* Sender) {
  // A sender that matches no item gives a null item.
  if (OnButtonClick) OnButtonClick(this, FindPopupButton(dynamic_cast<TVivIzudeToolBarButton*>(Sender)));
  RestoreActiveWindow();
}

// ---------------------------------------------------------------- settings registry

void RegisterVivCToolBarPopupClasses() {
  // A function-local static, so the registrations run once on the first call; C++ makes that
  // initialisation thread-safe.
  static const bool Registered = [] {
    RegisterVivIzudeToolBarClasses();
    RegisterVivIzudeBitmapContainerClasses();  // the picture class
    auto& Registry = TVivIzudeClassRegistry::Instance();
    using B = TVivCToolBarPopupButton;
    TVivIzudeClassInfo& ItemInfo = Registry.Add(std::type_index(typeid(B)), u"TVivCToolBarPopupButton");
    // Width, Height, Top and Left are written only where their Stored predicates allow.
    TVivIzudeClassBuilder<B>(ItemInfo)
        .Property(u"Text", &B::Text, &B::SetText)
        .Property(u"Tag", &B::Tag, &B::SetTag)
        .Property(u"Width", &B::Width, &B::SetWidth)
        .Stored(&B::IsWidthStored)
        .Property(u"Height", &B::Height, &B::SetHeight)
        .Stored(&B::IsHeightStored)
        .Property(u"Enabled", &B::Enabled, &B::SetEnabled)
        .Property(u"Visible", &B::Visible, &B::SetVisible)
        .Property(u"Top", &B::Top, &B::SetTop)
        .Stored(&B::IsTopStored)
        .Property(u"Left", &B::Left, &B::SetLeft)
        .Stored(&B::IsLeftStored)
        .Property(u"LastElement", &B::LastElement, &B::SetLastElement)
        .Object(u"Bitmap", &B::Bitmap);
    // Created with no collection, so such an item has no owner and no tool-bar button.
    ItemInfo.Create = [] { return static_cast<TObject*>(new B(nullptr)); };
    using L = TVivCToolBarPopupButtons;
    VivIzudeRegisterClass<L>(u"TVivCToolBarPopupButtons")
        // Each cleared item takes its tool-bar button with it; the copy goes
        // through the setters, so a new item's button shows it. The copy
        // leaves Tag alone, so it follows here.
        .Collection(VivIzudeCollectionAccessOf<L>([](L* Buttons, TObject* Source) {
          // The loaded item is copied into a new collection item, which does get a tool-bar
          // button.
          B* From = VivIzudeCollectionItemOf<B>(Source, u"TVivCToolBarPopupButton");
          B* Item = Buttons->Add();
          Item->Assign(From);
          Item->SetTag(From->Tag());
        }));
    return true;
  }();
  (void)Registered;
}
