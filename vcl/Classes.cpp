/*
 * Implements the object model: copying by Assign/AssignTo, component ownership trees with free
 * notifications, and collections of items. A component is destroyed in two phases. First,
 * RunBeforeDestruction calls the virtual BeforeDestruction once, while the whole object is alive.
 * That call tells free-notification partners, deletes owned components last-first, and leaves the
 * owner. Only then do the destructors run. A collection owns its items. Items join and leave
 * through InsertItem and RemoveItem, which give each item a rising ID and report changes unless an
 * update batch holds them back.
 */
#include "vcl/Classes.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"

String ClassNameOf(const TObject* Object) {
  // A null object yields an empty name.
  if (!Object) return u"";
  const char* mangled = typeid(*Object).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer that must be released with free. free(nullptr) does
  // nothing when demangling failed.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back on the raw type name when demangling fails.
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  // Classes in a namespace (or local to a function) keep only their own name.
  const auto colon = name.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  // Each byte of the name becomes one character.
  return String(name.begin(), name.end());
}

// ---------------------------------------------------------------- TPersistent

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    // Copying is dispatched to the source: a class that can copy itself into other types overrides
    // AssignTo.
    Source->AssignTo(this);
    return;
  }
  throw EConvertError(u"Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) {
  // Reached when neither side knows the pairing. The message names the source class first, then
  // the destination class.
  throw EConvertError(u"Cannot assign a " + ClassName() + u" to a " + ClassNameOf(Dest));
}

// ---------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

// Runs the phase when the destroying delete did not. By this point derived destructors have
// finished, so the virtual call reaches only TComponent's version.
TComponent::~TComponent() { RunBeforeDestruction(); }

void TComponent::RunBeforeDestruction() noexcept {
  // Makes the phase run once: the destroying delete runs it first, and the destructor's call then
  // returns here.
  if (FBeforeDestructionDone) return;
  FBeforeDestructionDone = true;
  try {
    BeforeDestruction();
  } catch (...) {
    // A destructor cannot report; nothing may escape a deletion.
  }
}

void TComponent::BeforeDestruction() {
  // csDestroying is set first so that overrides and handlers can test for it.
  FComponentState.Include(csDestroying);
  while (!FFreeNotifies.empty()) {
    // Each partner is popped and unlinked on both sides before it hears opRemove, so each one is
    // told once and no longer lists this component.
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& back = other->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->Notification(this, opRemove);
  }
  // Owned components go before this one leaves its owner. DestroyComponents detaches each one
  // first, so they do not call RemoveComponent on this component.
  DestroyComponents();
  // Leaving the owner notifies the owner and its components of the removal.
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const {
  // Out-of-range indexes raise EListError with the index in the message.
  if (Index < 0 || Index >= ComponentCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FComponents[static_cast<std::size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
  // An empty name never matches, so unnamed components never clash.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::SetName(const String& NewName) {
  if (NewName == FName) return;
  // Without an owner, or with an empty name, any name is accepted. Renaming only the case finds
  // this component itself and is allowed.
  if (FOwner && !NewName.empty()) {
    TComponent* other = FOwner->FindComponent(NewName);
    if (other && other != this) throw EComponentError(u"A component named " + NewName + u" already exists");
  }
  FName = NewName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Nullptr and components already owned here are ignored.
  if (!AComponent || AComponent->FOwner == this) return;
  // The duplicate check comes before the component leaves its old owner, so a failed insert leaves
  // it where it was.
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EComponentError(u"A component named " + AComponent->FName + u" already exists");
  // When the component moves, its old owner is told of the removal before the new owner is told of
  // the insertion.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  NotifyAll(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Notification comes before removal, so the other owned components hear while the component is
  // still owned.
  NotifyAll(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // Made while its owner is being built: it is built the same way, and
  // EndLoading reaches it.
  if (FComponentState.Contains(csLoading)) AComponent->BeginLoadingTree();
  // What a form being designed owns is designed with it.
  if (FComponentState.Contains(csDesigning)) AComponent->FComponentState.Include(csDesigning);
}

void TComponent::Remove(TComponent* AComponent) {
  // FOwner is cleared, so the component's own BeforeDestruction will not call RemoveComponent
  // again.
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
  AComponent->FOwner = nullptr;
}

void TComponent::NotifyAll(TComponent* AComponent, TOperation Operation) { Notification(AComponent, Operation); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // opRemove drops the departed component from this component's free-notification list. The
  // fan-out below recurses, so a form, its panel and the panel's button all hear.
  if (Operation == opRemove && AComponent) {
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  }
  // The owner passes the news on to everything it owns, so siblings that
  // point at each other hear of a removal too. A copy:
  // a handler may free components.
  const std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned) {
    // Skips the subject itself and any component that a handler has already freed or moved away.
    if (c != AComponent && std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
      c->Notification(AComponent, Operation);
  }
}

void TComponent::DestroyComponents() {
  // Frees last-first. Remove detaches without any notification, so other owned components are not
  // told through ownership, only through free notifications.
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    Remove(last);
    delete last;
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // Nullptr and self are ignored.
  if (!AComponent || AComponent == this) return;
  // Adds without duplicates on both sides, so destroying either component notifies the other.
  auto add = [](std::vector<TComponent*>& list, TComponent* c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  };
  add(FFreeNotifies, AComponent);
  add(AComponent->FFreeNotifies, this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  auto& other = AComponent->FFreeNotifies;
  other.erase(std::remove(other.begin(), other.end(), this), other.end());
}

void TComponent::BeginLoadingTree() {
  FComponentState.Include(csLoading);
  // Marks the whole owned tree.
  for (TComponent* c : FComponents) c->BeginLoadingTree();
}

void TComponent::BeginLoading() { BeginLoadingTree(); }

void TComponent::EndLoading() {
  // Works on a copy because Loaded may create or free components. Owned components finish in
  // creation order, then this one.
  const std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned) c->EndLoading();
  // Loaded clears csLoading, so a second EndLoading calls nothing.
  if (FComponentState.Contains(csLoading)) Loaded();
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Updating() { FComponentState.Include(csUpdating); }

void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

// ---------------------------------------------------------------- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

// RemoveItem sends cnExtracting and reports the change.
TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  // InsertItem appends the item, sets FCollection and gives it a new ID.
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<Integer>(it - items.begin());
}

void TCollectionItem::SetIndex(Integer Value) {
  const Integer current = Index();
  // No collection, no move, or a target outside 0..Count-1: silently ignored.
  if (current < 0 || Value == current || Value < 0 || Value >= FCollection->Count()) return;
  auto& items = FCollection->FItems;
  // Erase, then insert at Value. Example: of 4 items, moving index 0 to 2 puts it at 2 among the
  // other 3.
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, this);
  // Every index between the old and new places shifts, so the whole collection is reported.
  Changed(true);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

void TCollectionItem::Changed(bool AllItems) {
  // Suppressed during a batch; the last EndUpdate reports the whole collection instead.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------- TCollection

TCollection::TCollection(TItemFactory ItemClass) : FItemClass(std::move(ItemClass)) {}

// Each item's destructor calls RemoveItem, which erases it from FItems, so the loop advances; no
// cnDeleting is sent here.
TCollection::~TCollection() {
  FUpdateCount = 1;  // no Update calls from a collection being destroyed
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Add() {
  TUpdateGuard Update(*this);
  // The factory's item calls SetCollection in its constructor, which appends it, so the new item
  // is last.
  return FItemClass(this);
}

TCollectionItem* TCollection::Insert(Integer Index) {
  // An Index out of range leaves the item at the end. Example: Insert(99) on 3 items gives index
  // 3.
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FItems[static_cast<std::size_t>(Index)];
}

// Linear search. IDs come from FNextID, which only rises, so an ID is never reused within one
// collection, even after Clear.
TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::Delete(Integer Index) {
  // Items raises on a bad index before anything is notified.
  TCollectionItem* item = Items(Index);
  // Notify sees cnDeleting here, then cnExtracting from the item's destructor.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  // An empty collection sends no change.
  if (FItems.empty()) return;
  TUpdateGuard Update(*this);
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    Notify(item, cnDeleting);
    delete item;
  }
}

void TCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  // A non-collection source follows the base rule, which ends in the source's AssignTo.
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  TUpdateGuard Update(*this);
  Clear();
  // New items come from this collection's factory, then each copies its counterpart with Assign.
  for (TCollectionItem* item : source->FItems) Add()->Assign(item);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored; the last one of a batch reports once.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {
  if (OnChange) OnChange(this);
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs start at 0 and rise by one per insertion.
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  // An item that is not in the collection changes nothing.
  if (it == FItems.end()) return;
  Notify(Item, cnExtracting);
  FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}
