/*
 * Keeps an ordered vector of untyped pointers with range-checked access, and reports bad indexes
 * and counts as EListError. Each change that adds or drops a non-null item goes through the
 * virtual Notify, which does nothing in TList. TObjectList overrides Notify to delete the object
 * on lnDeleted when FOwnsObjects is set, while Extract sends lnExtracted so the object survives.
 * TThreadList wraps one TList behind a recursive mutex: its own methods lock for each call, and
 * LockList hands out the list with the mutex held until the matching UnlockList.
 */
#include "rtl/Lists.h"

#include <algorithm>
#include <cstdint>

#include "rtl/SysUtils.h"

namespace {

// Replaces the first "%d" of Msg by Data (the list messages carry at most one).
String FormatListMessage(const String& Msg, Integer Data) {
  String Result = Msg;
  auto P = Result.find(u"%d");
  if (P != String::npos) Result.replace(P, 2, IntToStr(Data));
  return Result;
}

}  // namespace

// Builds the text that the index checks throw; for example, index 5 gives "List index out of
// bounds (5)".
String ListIndexErrorText(Integer Index) { return u"List index out of bounds (" + IntToStr(Index) + u")"; }

// ---------------------------------------------------------------- TList

TList::~TList() {
  // Notify is no longer virtual here; descendants that own their items clear
  // in their own destructors.
  FList.clear();
}

// Always throws, so the code after a call to Error runs only when its check passed.
void TList::Error(const String& Msg, Integer Data) { throw EListError(FormatListMessage(Msg, Data)); }

// The returned index is the count before the push, which is the new item's position: on a list of
// 3 it returns 3. Null items are stored but never notified.
Integer TList::Add(void* Item) {
  Integer Result = Count();
  FList.push_back(Item);
  if (Item != nullptr) Notify(Item, lnAdded);
  return Result;
}

// Index may equal Count, which appends; any index outside 0..Count throws before the list changes.
void TList::Insert(Integer Index, void* Item) {
  if (Index < 0 || Index > Count()) throw EListError(ListIndexErrorText(Index));
  FList.insert(FList.begin() + Index, Item);
  if (Item != nullptr) Notify(Item, lnAdded);
}

// Notify runs after the erase, so an owning descendant frees the object only once it is out of the
// list.
void TList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexErrorText(Index));
  void* Temp = FList[Index];
  FList.erase(FList.begin() + Index);
  if (Temp != nullptr) Notify(Temp, lnDeleted);
}

// Only the first occurrence is removed; an absent item gives -1 and leaves the list untouched.
Integer TList::Remove(void* Item) {
  Integer Result = IndexOf(Item);
  if (Result >= 0) Delete(Result);
  return Result;
}

Integer TList::IndexOf(void* Item) const {
  auto It = std::find(FList.begin(), FList.end(), Item);
  return It == FList.end() ? -1 : static_cast<Integer>(It - FList.begin());
}

// Differs from Remove in its notification: lnExtracted, so TObjectList leaves the object alive for
// the caller. A missing item returns nullptr, the same result as extracting a stored null.
void* TList::Extract(void* Item) {
  Integer I = IndexOf(Item);
  if (I < 0) return nullptr;
  FList.erase(FList.begin() + I);
  if (Item != nullptr) Notify(Item, lnExtracted);
  return Item;
}

// Swaps in place without Notify, since no item enters or leaves the list.
void TList::Exchange(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index1 >= Count()) throw EListError(ListIndexErrorText(Index1));
  if (Index2 < 0 || Index2 >= Count()) throw EListError(ListIndexErrorText(Index2));
  std::swap(FList[Index1], FList[Index2]);
}

// Erasing and then inserting into the shortened list leaves the item at NewIndex: [A,B,C,D] with
// Move(0,2) becomes [B,C,D] and then [B,C,A,D]. Equal indexes return before the checks, so even
// Move(9,9) on a short list does nothing.
void TList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= Count()) throw EListError(ListIndexErrorText(CurIndex));
  if (NewIndex < 0 || NewIndex >= Count()) throw EListError(ListIndexErrorText(NewIndex));
  void* Item = FList[CurIndex];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, Item);
}

// SetCount(0) deletes from the end, so every non-null item gets lnDeleted before the storage is
// released.
void TList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

// Compare returns a negative value when A belongs before B; stable_sort keeps equal items in their
// order. A null comparator or a list of fewer than two items leaves the list as it is.
void TList::Sort(const TListSortCompare& Compare) {
  if (!Compare || FList.size() < 2) return;
  std::stable_sort(FList.begin(), FList.end(), [&](void* A, void* B) { return Compare(A, B) < 0; });
}

// Old items leave through Clear with lnDeleted, and each source item arrives through Add with
// lnAdded, so an owning list frees its old objects here.
void TList::Assign(const TList& Source) {
  if (&Source == this) return;
  Clear();
  SetCapacity(Source.Count());
  for (void* Item : Source.FList) Add(Item);
}

// Growing pads the list with nullptr and notifies nothing; shrinking deletes one item at a time
// from the top, so each dropped non-null item is notified.
void TList::SetCount(Integer NewCount) {
  if (NewCount < 0) Error(u"List count out of bounds (%d)", NewCount);
  if (NewCount > Count()) {
    FList.resize(NewCount, nullptr);
  } else {
    for (Integer I = Count() - 1; I >= NewCount; --I) Delete(I);
  }
}

// Capacity may not fall below Count. vector::reserve never shrinks, so a smaller capacity is
// reached by copying the items into a fresh vector reserved for NewCapacity and swapping it in.
void TList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < Count()) Error(u"List capacity out of bounds (%d)", NewCapacity);
  if (NewCapacity > Capacity()) {
    FList.reserve(NewCapacity);
  } else if (NewCapacity < Capacity()) {
    std::vector<void*> Shrunk;
    Shrunk.reserve(NewCapacity);
    Shrunk.assign(FList.begin(), FList.end());
    FList.swap(Shrunk);
  }
}

void* TList::Get(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexErrorText(Index));
  return FList[Index];
}

// Storing the same pointer returns early, so an owning list does not free an item it keeps.
// Otherwise the old item is notified as deleted before the new one is notified as added.
void TList::Put(Integer Index, void* Item) {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexErrorText(Index));
  void* Temp = FList[Index];
  if (Temp == Item) return;
  FList[Index] = Item;
  if (Temp != nullptr) Notify(Temp, lnDeleted);
  if (Item != nullptr) Notify(Item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

// ---------------------------------------------------------------- TObjectList

TObjectList::~TObjectList() { Clear(); }

// Only lnDeleted frees the object; lnAdded and lnExtracted pass through, and nothing is freed
// while FOwnsObjects is off.
void TObjectList::Notify(void* Ptr, TListNotification Action) {
  if (FOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
  TList::Notify(Ptr, Action);
}

// ---------------------------------------------------------------- TThreadList

void TThreadList::Add(void* Item) {
  // The duplicate test and the insert run under one lock, so no other thread can add the same item
  // between them. With dupIgnore, an item already present is skipped silently.
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  if (FDuplicates == dupAccept || FList.IndexOf(Item) == -1) {
    FList.Add(Item);
  } else if (FDuplicates == dupError) {
    throw EListError(u"List does not allow duplicates ($0" +
                     IntToHex(static_cast<UInt64>(reinterpret_cast<std::uintptr_t>(Item)), 1) + u")");
  }
}

void TThreadList::Remove(void* Item) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  FList.Remove(Item);
}

void TThreadList::Clear() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  FList.Clear();
}

// Returns with the mutex still held; each call needs one UnlockList on the same thread. The mutex
// is recursive, so that thread may call Add, Remove or LockList again in the meantime.
TList* TThreadList::LockList() {
  FLock.lock();
  return &FList;
}

void TThreadList::UnlockList() { FLock.unlock(); }
