/*
 * A status bar whose panels can each host a control. The control is parented to the bar, given the
 * bar's client height minus 4, and moved to its panel's left edge plus margins whenever the
 * panels, their parts or the bar's bounds change. The bar asks for free notifications on panel
 * controls, so a freed control is cleared from every panel and from the hidden list. With AutoHint
 * on, a hint action turns the native bar into one borderless part showing the hint text. Panel
 * controls stay hidden and panel updates stay paused until the hint is cleared.
 */
#include "controls/win/OxStatusBar.h"

#include <algorithm>

#include "controls/OxTypes.h"
#include "controls/win/OxOXCLUtils.h"
#include "rtl/SysUtils.h"
#include "rtl/Store.h"

// ---------------------------------------------------------------- TOxStatusPanel

TOxStatusPanel::TOxStatusPanel(TCollection* Collection) : TStatusPanel(Collection) {}

// Removing the free notification drops it for the whole bar, so KeepNotified asks for it again if
// another panel still shows the same control.
TOxStatusPanel::~TOxStatusPanel() {
  TControl* old = FControl;
  FControl = nullptr;
  if (TOxStatusBar* bar = StatusBar(); bar && old) {
    old->RemoveFreeNotification(bar);
    bar->KeepNotified(old);
  }
}

TOxStatusBar* TOxStatusPanel::StatusBar() const {
  return Collection() ? dynamic_cast<TOxStatusBar*>(Collection()->GetOwner()) : nullptr;
}

void TOxStatusPanel::SetControl(TControl* Value) {
  TOxStatusBar* bar = StatusBar();
  TControl* old = FControl;
  // Returns early when the assignment reports no change; the old control keeps its notification if
  // another panel still uses it.
  if (!AssignComponentReference<TControl>(bar, Value, FControl)) return;
  if (old && bar) bar->KeepNotified(old);
  // The bar cannot host itself. The assignment is undone and an exception is thrown.
  if (FControl && static_cast<TControl*>(bar) == FControl) {
    FControl->RemoveFreeNotification(bar);
    FControl = nullptr;
    throw EOXCLException(InvalidControlSelectionText);
  }
  if (FControl && bar) {
    FControl->SetParent(bar);
    // Example: a client height of 22 gives the control a height of 18.
    FControl->SetHeight(bar->ClientHeight() - 4);
  }
  Changed(false);
}

void TOxStatusPanel::SetMarginLeft(Integer Value) {
  if (Store(FMarginLeft, Value)) Changed(false);
}

void TOxStatusPanel::SetMarginTop(Integer Value) {
  if (Store(FMarginTop, Value)) Changed(false);
}

// ---------------------------------------------------------------- TOxStatusBar

TOxStatusBar::TOxStatusBar(TComponent* AOwner) : TOxExStatusBar(AOwner, TCollection::ItemClass<TOxStatusPanel>()) {
  RegisterOxCursors();
  // Lets the bar take child controls, which panel controls need because they are parented to it.
  FControlStyle.Include(csAcceptsControls);
}

void TOxStatusBar::BeforeDestruction() {
  // The bar frees its child controls before its panels: let go of them
  // first, so no panel ever refers to a freed control.
  for (Integer i = 0; i < Panels()->Count(); ++i) {
    TOxStatusPanel* panel = Panel(i);
    if (panel->FControl) {
      panel->FControl->RemoveFreeNotification(this);
      panel->FControl = nullptr;
    }
  }
  FHiddenControls.clear();
  TOxExStatusBar::BeforeDestruction();
}

void TOxStatusBar::LayoutPanelControls() {
  // x is the running sum of panel widths. With panel widths 100 and 80, the second panel's control
  // goes to 100 + MarginLeft. Control sizes are kept.
  Integer x = 0;
  for (Integer i = 0; i < Panels()->Count(); ++i) {
    TOxStatusPanel* panel = Panel(i);
    if (TControl* control = panel->FControl)
      control->SetBounds(x + panel->MarginLeft(), panel->MarginTop(), control->Width(), control->Height());
    x += panel->Width();
  }
}

void TOxStatusBar::UpdatePanels() {
  TOxExStatusBar::UpdatePanels();
  LayoutPanelControls();
}

void TOxStatusBar::UpdatePanel(Integer Index) {
  TOxExStatusBar::UpdatePanel(Index);
  LayoutPanelControls();
}

void TOxStatusBar::NotifyBoundsChanged() {
  Realign();
  LayoutPanelControls();
}

void TOxStatusBar::Notification(TComponent* AComponent, TOperation Operation) {
  TOxExStatusBar::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  bool cleared = false;
  for (Integer i = 0; i < Panels()->Count(); ++i) {
    TOxStatusPanel* panel = Panel(i);
    if (panel->FControl == AComponent) {
      panel->FControl = nullptr;
      cleared = true;
    }
  }
  // A freed control also leaves the hidden list, so HideAutoHint never shows it again. Layout is
  // skipped while the bar itself is being destroyed.
  FHiddenControls.erase(std::remove(FHiddenControls.begin(), FHiddenControls.end(), AComponent), FHiddenControls.end());
  if (cleared && !ComponentState().Contains(csDestroying)) LayoutPanelControls();
}

void TOxStatusBar::KeepNotified(TControl* Control) {
  // Another panel may still show the control that one panel let go.
  for (Integer i = 0; i < Panels()->Count(); ++i)
    if (Panel(i)->FControl == Control) Control->FreeNotification(this);
}

void TOxStatusBar::WndProc(TMessage& Message) {
  // While the hint shows, the native bar paints its single part itself.
  if (Message.Msg == WM_PAINT && FAutoHintShown) {
    // The hint is the native bar's own single part.
    DefaultHandler(Message);
    return;
  }
  TOxExStatusBar::WndProc(Message);
  // Any change of parts moves panel boundaries, so controls are placed again.
  if (Message.Msg == SB_SETPARTS) LayoutPanelControls();
}

bool TOxStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

bool TOxStatusBar::ExecuteAction(TBasicAction* Action) {
  auto* hint = dynamic_cast<THintAction*>(Action);
  // An OnHint handler takes priority. When one runs, the condition fails, the auto hint is hidden
  // and false is returned, exactly as for a non-hint action or with AutoHint off.
  if (FAutoHint && hint && !DoHint()) {
    const String text = Trim(hint->Hint());
    if (text.empty()) {
      HideAutoHint();
    } else {
      ShowAutoHint();
      if (HandleAllocated()) {
        // A right edge of -1 makes the single part reach the bar's right edge.
        int edge = -1;
        ::SendMessageW(FHandle, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&edge));
        ::SendMessageW(FHandle, SB_SETTEXTW, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(text.c_str()));
      }
    }
    return true;
  }
  HideAutoHint();
  return false;
}

void TOxStatusBar::ShowAutoHint() {
  if (FAutoHintShown) return;
  // Panel updates stay paused while the hint shows. FAutoHintShown keeps this BeginUpdate paired
  // with exactly one EndUpdate in HideAutoHint.
  Panels()->BeginUpdate();
  FHiddenControls.clear();
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    if (control->Visible()) {
      FHiddenControls.push_back(control);
      control->Hide();
    }
  }
  FAutoHintShown = true;
}

void TOxStatusBar::HideAutoHint() {
  if (!FAutoHintShown) return;
  Panels()->EndUpdate();
  // The list is taken over before the controls are shown, leaving the member empty.
  const std::vector<TControl*> hidden = std::move(FHiddenControls);
  FHiddenControls.clear();
  for (TControl* control : hidden) control->Show();
  FAutoHintShown = false;
}
