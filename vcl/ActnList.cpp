/*
 * Connects actions to the controls that use them and to the lists that hold them. A TActionLink
 * registers itself in its action's FClients. The action calls ActionChanged on each link when its
 * properties change, and detaches every link before it is destroyed, so a link and its action
 * refer to each other until one of them goes. A TContainedAction belongs to at most one
 * TCustomActionList. That list's handlers get first say over Execute and Update, and the list
 * refuses both unless its state is asNormal. The list also hooks the application's idle loop to
 * update its actions and, when a form owns it, the form's shortcut handling.
 */
#include "vcl/ActnList.h"

#include <algorithm>

#include "rtl/ScopeExit.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "rtl/Store.h"

// ---------------------------------------------------------------- TActionLink

TActionLink::~TActionLink() {
  // Takes this link out of the action's clients, so the action never calls ActionChanged on a
  // freed link.
  if (FAction) {
    auto& clients = FAction->FClients;
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
  }
}

void TActionLink::SetAction(TBasicAction* Value) {
  // Setting the same action again does nothing and sends no ActionChanged.
  if (Value == FAction) return;
  if (FAction) {
    auto& clients = FAction->FClients;
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
  }
  FAction = Value;
  // Because of the early return above, a link is listed at most once per action.
  if (FAction) FAction->FClients.push_back(this);
  // Also runs when Value is nullptr, so the client learns that it no longer has an action.
  ActionChanged();
}

bool TActionLink::Execute(TComponent* Target) {
  if (!FAction) return false;
  // Kept in a local because the handler run by Execute may change or clear FAction, yet the reset
  // must reach the action that was given Target.
  TBasicAction* action = FAction;
  action->SetActionComponent(Target);
  // ActionComponent is cleared even if Execute throws, so Target is visible to the action only
  // during this call.
  const TScopeExit done([action] { action->SetActionComponent(nullptr); });
  return action->Execute();
}

// ---------------------------------------------------------------- TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() = default;

void TBasicAction::BeforeDestruction() {
  // Clients let go; each hears the change once with no action.
  while (!FClients.empty()) {
    // Each link is popped and has FAction cleared before ActionChanged runs, so the handler sees
    // neither side still naming the other. The loop ends even if a handler links itself elsewhere.
    TActionLink* link = FClients.back();
    FClients.pop_back();
    link->FAction = nullptr;
    link->ActionChanged();
  }
  TComponent::BeforeDestruction();
}

bool TBasicAction::Execute() {
  // Returns false when there is no handler; TContainedAction::Execute falls back on this result.
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::Change() {
  // Iterates a copy because ActionChanged may add or remove links. The find skips links removed in
  // the meantime, and links added in the meantime are not told.
  const std::vector<TActionLink*> clients = FClients;
  for (TActionLink* link : clients)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->ActionChanged();
}

// ---------------------------------------------------------------- TContainedAction

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  // When Value is nullptr, RemoveAction has already cleared FActionList and fired the old list's
  // Changed.
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) {
    // A newly joined action goes to the end, so its Index is the last one.
    Value->FActions.push_back(this);
    FActionList = Value;
    Value->Changed();
  }
}

void TContainedAction::SetCategory(const String& Value) {
  if (!Store(FCategory, Value)) return;
  Change();
  if (FActionList) FActionList->Changed();
}

Integer TContainedAction::Index() const {
  if (!FActionList) return -1;
  const auto& list = FActionList->FActions;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

bool TContainedAction::Execute() {
  // In a suspended list, neither the list's handler nor the action's own OnExecute runs.
  if (FActionList && FActionList->State() != asNormal) return false;
  // If the list's OnExecute sets handled, the action's own OnExecute is skipped.
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->State() != asNormal) return false;
  if (FActionList && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

void TContainedAction::BeforeDestruction() {
  if (FActionList) FActionList->RemoveAction(this);
  TBasicAction::BeforeDestruction();
}

// ---------------------------------------------------------------- TCustomAction

void TCustomAction::SetCaption(const String& Value) {
  // Comma expression: the field is assigned and then Change runs, only when the value differs.
  if (Value != FCaption) FCaption = Value, Change();
}
void TCustomAction::SetHint(const String& Value) {
  if (Value != FHint) FHint = Value, Change();
}
void TCustomAction::SetEnabled(bool Value) {
  if (Value != FEnabled) FEnabled = Value, Change();
}
void TCustomAction::SetVisible(bool Value) {
  if (Value != FVisible) FVisible = Value, Change();
}
void TCustomAction::SetImageIndex(TImageIndex Value) {
  if (Value != FImageIndex) FImageIndex = Value, Change();
}
void TCustomAction::SetShortCut(TShortCut Value) {
  if (Value != FShortCut) FShortCut = Value, Change();
}

void TCustomAction::SetGroupIndex(Integer Value) {
  if (!Store(FGroupIndex, Value)) return;
  // FChecked is reset so that SetChecked(true) passes Store and unchecks others in the new group.
  // Example: a checked action moved from group 1 to group 2 clears the checked member of group 2.
  if (FChecked) {
    FChecked = false;
    SetChecked(true);  // unchecks the new group's others
  }
}

void TCustomAction::SetChecked(bool Value) {
  if (!Store(FChecked, Value)) return;
  // Only a positive group index gives radio behaviour, and only among actions of the same list.
  if (Value && FGroupIndex > 0 && ActionList()) {
    for (Integer i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex && other->FChecked) {
        other->FChecked = false;
        other->Change();
      }
    }
  }
  Change();
}

bool TCustomAction::Execute() {
  // Update runs first so that OnUpdate can disable the action; a disabled action returns false
  // without toggling.
  Update();
  if (!FEnabled) return false;
  // A checked member of a group stays checked when clicked again. The toggle happens before the
  // handlers, so OnExecute sees the new state.
  if (FAutoCheck && !(FChecked && FGroupIndex > 0)) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// ---------------------------------------------------------------- TCustomActionList

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {
  // The id is kept so that BeforeDestruction can unhook this list from the idle loop.
  if (Application) FIdleId = Application->AddIdleHandler([this] { UpdateActions(); });
  if (auto* form = dynamic_cast<TCustomForm*>(AOwner)) {
    FShortCutForm = form;
    FShortCutId = form->AddShortCutHandler([this](Word Key, TShiftState Shift) { return IsShortCut(Key, Shift); });
  }
}

TCustomActionList::~TCustomActionList() = default;

// The idle and shortcut hooks go first, so neither reaches a list that is being torn down. Actions
// are detached, not freed, and each RemoveAction fires Changed.
void TCustomActionList::BeforeDestruction() {
  if (FIdleId && Application) Application->RemoveIdleHandler(FIdleId);
  FIdleId = 0;
  if (FShortCutId && FShortCutForm) static_cast<TCustomForm*>(FShortCutForm)->RemoveShortCutHandler(FShortCutId);
  FShortCutId = 0;
  while (!FActions.empty()) RemoveAction(FActions.back());
  SetImages(nullptr);
  TComponent::BeforeDestruction();
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
  Changed();
}

// Distinct non-empty categories in order of first appearance, compared exactly. Example: "File",
// "", "Edit", "File" gives {"File", "Edit"}.
std::vector<String> TCustomActionList::Categories() const {
  std::vector<String> result;
  for (TContainedAction* a : FActions)
    if (!a->Category().empty() && std::find(result.begin(), result.end(), a->Category()) == result.end())
      result.push_back(a->Category());
  return result;
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  // Links both ways, so freeing the image list reaches Notification below.
  if (FImages) FImages->FreeNotification(this);
  Changed();
}

void TCustomActionList::SetState(TActionListState Value) {
  if (!Store(FState, Value)) return;
  // Entering asSuspendedEnabled enables every TCustomAction; entering other states leaves Enabled
  // as it is.
  if (Value == asSuspendedEnabled) {
    for (TContainedAction* a : FActions)
      if (auto* c = dynamic_cast<TCustomAction*>(a)) c->SetEnabled(true);
  }
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // No RemoveFreeNotification is needed here, because the destroying component has already erased
  // the link on both sides.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Changed();
  }
}

void TCustomActionList::Changed() {
  if (OnChange) OnChange(this);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // A handler sets handled to true to stop the action's own OnExecute.
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(Action, handled);
  return handled;
}

void TCustomActionList::UpdateActions() {
  if (FState != asNormal) return;
  // Iterates a copy because an OnUpdate may remove actions from the list.
  const std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* a : actions)
    if (std::find(FActions.begin(), FActions.end(), a) != FActions.end()) a->Update();
}

bool TCustomActionList::IsShortCut(Word Key, TShiftState Shift) {
  if (FState != asNormal) return false;
  // The key goes in the low byte and the modifiers are OR'd above it. Example: Ctrl+S gives 'S' |
  // scCtrl.
  TShortCut wanted = Key & 0xFF;
  if (Shift.Contains(ssShift)) wanted |= scShift;
  if (Shift.Contains(ssCtrl)) wanted |= scCtrl;
  if (Shift.Contains(ssAlt)) wanted |= scAlt;
  // With no key in the low byte, nothing can match.
  if ((wanted & 0xFF) == 0) return false;
  const std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* a : actions) {
    auto* action = dynamic_cast<TCustomAction*>(a);
    // The first action with this shortcut wins; later actions with the same shortcut are never
    // consulted.
    if (!action || action->ShortCut() != wanted) continue;
    action->Update();
    // A disabled or hidden match returns false without trying later actions, so the key is not
    // consumed.
    if (!action->Enabled() || !action->Visible()) return false;
    // Execute's result is ignored; the key counts as handled once it matches.
    action->Execute();
    return true;
  }
  return false;
}
