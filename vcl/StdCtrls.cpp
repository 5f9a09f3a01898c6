/*
 * Wraps the standard controls: a label painted on its parent's canvas, and native STATIC, EDIT,
 * BUTTON, COMBOBOX and LISTBOX windows chosen through CreateParams by SubClassOf. Each control
 * keeps its properties in fields. A setter either sends the change to a live window as a message,
 * or calls RecreateWnd for style bits that are read only in CreateParams. CreateWnd pushes the
 * fields into each new window, and the edit's DestroyWnd first reads text, modified flag and
 * selection back out. The WndProc overrides turn reflected CN_COMMAND notifications into Click,
 * DblClick, Change and the other events, while memo lines and list items live in string objects
 * tied to the window's text or contents.
 */
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <vector>

#include "rtl/SysUtils.h"
#include "vcl/Menus.h"
#include "rtl/Store.h"

namespace {

// Native controls capture the mouse and report clicks themselves.
constexpr TControlStyle kStdNativeStyle{csSetCaption, csDoubleClicks};

// Splits only on CR LF, so a lone CR or LF stays inside its line. Example: "a\r\nb\r\n" yields
// "a", "b", "" and the trailing empty entry is dropped, leaving two lines; an empty text yields
// none.
std::vector<String> SplitLines(const String& Text) {
  std::vector<String> lines;
  if (Text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = Text.find(u"\r\n", start);
    if (at == String::npos) {
      lines.push_back(Text.substr(start));
      break;
    }
    lines.push_back(Text.substr(start, at - start));
    // Skips both characters of the break, so the next find scans only the rest of the text.
    start = at + 2;
  }
  // A line break at the very end starts no line of its own.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Puts CR LF between lines and none after the last, so an empty vector gives an empty string. A
// final empty line does not survive a trip through SplitLines: "a", "" joins to "a\r\n", which
// splits back to "a" alone.
String JoinLines(const std::vector<String>& Lines) {
  String text;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i) text += u"\r\n";
    text += Lines[i];
  }
  return text;
}

// A memo's lines, read from and written to its text.
class TMemoStrings : public TStrings {
public:
  // Keeps no lines of its own. Each call splits the memo's current text afresh, and each change
  // joins the lines and writes the whole text back with SetText, so the memo's text is the only
  // state.
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  String Get(Integer Index) const override {
    const std::vector<String> lines = SplitLines(FMemo->Text());
    if (Index < 0 || Index >= static_cast<Integer>(lines.size()))
      throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    return lines[static_cast<std::size_t>(Index)];
  }
  Integer GetCount() const override { return static_cast<Integer>(SplitLines(FMemo->Text()).size()); }
  void Clear() override { FMemo->SetText(String()); }
  void Delete(Integer Index) override {
    std::vector<String> lines = SplitLines(FMemo->Text());
    if (Index < 0 || Index >= static_cast<Integer>(lines.size()))
      throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    lines.erase(lines.begin() + Index);
    FMemo->SetText(JoinLines(lines));
  }
  // Index may equal the count, which appends; any larger or negative index throws, as in Get and
  // Delete.
  void Insert(Integer Index, const String& S) override {
    std::vector<String> lines = SplitLines(FMemo->Text());
    if (Index < 0 || Index > static_cast<Integer>(lines.size()))
      throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    lines.insert(lines.begin() + Index, S);
    FMemo->SetText(JoinLines(lines));
  }
  void SetText(const String& Value) override { FMemo->SetText(Value); }

private:
  TCustomMemo* FMemo;  // the owner
};

}  // namespace

// ---------------------------------------------------------------- TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // AutoSize starts on, and csOpaque matches the default Transparent of false; SetTransparent
  // keeps the flag and the style in step.
  FAutoSize = true;
  FControlStyle.Include(csOpaque);
  StoreBounds(0, 0, 65, 17);
  SetParentColor(true);
}

TCustomLabel::~TCustomLabel() = default;

void TCustomLabel::BeforeDestruction() {
  // Clearing the focus control here removes the free notification and the shortcut handler before
  // the label is torn down, because that handler's closure captures this.
  SetFocusControl(nullptr);
  TGraphicControl::BeforeDestruction();
}

void TCustomLabel::SetAutoSize(bool Value) {
  // AdjustBounds runs only when Store returns true for the new value.
  if (Store(FAutoSize, Value)) AdjustBounds();
}
void TCustomLabel::SetWordWrap(bool Value) {
  // Wrapping changes both the measured size and how the text is drawn, hence both calls.
  if (!Store(FWordWrap, Value)) return;
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetAlignment(TAlignment Value) {
  if (Value != FAlignment) FAlignment = Value, Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout Value) {
  if (Value != FLayout) FLayout = Value, Invalidate();
}
void TCustomLabel::SetTransparent(bool Value) {
  if (!Store(FTransparent, Value)) return;
  // Paint fills the area only when not transparent, so csOpaque is set exactly when it does.
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool Value) {
  // Whether '&' is hidden or printed changes the measured width, so the bounds are refit as well
  // as repainted.
  if (!Store(FShowAccelChar, Value)) return;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  // Setting the same control again does nothing, so the handler is not registered a second time.
  if (Value == FFocusControl) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
  // Any earlier handler is removed and the id reset before a new one is added, so a label has at
  // most one handler registered.
  if (FShortCutId && FShortCutForm) FShortCutForm->RemoveShortCutHandler(FShortCutId);
  FShortCutId = 0;
  FShortCutForm = nullptr;
  if (!Value) return;
  // The hot key goes to the form of the focus control (the label's may not
  // be known yet while the form is being built).
  FShortCutForm = dynamic_cast<TCustomForm*>(Owner());
  // Without a form as Owner, the label keeps the focus control but registers no hot key.
  if (!FShortCutForm) return;
  // The handler returns false, leaving the key to others, unless Shift equals ssAlt, accelerators
  // are shown, the label is showing and enabled, the hot key GetHotkey finds in the caption
  // matches Key, and the focus control can take focus; only then does it focus that control and
  // return true.
  FShortCutId = FShortCutForm->AddShortCutHandler([this](Word Key, TShiftState Shift) {
    if (Shift != ssAlt || !FShowAccelChar || !FFocusControl || !IsShowing() || !Enabled()) return false;
    const Char hot = GetHotkey(Caption());
    if (!hot || hot != static_cast<Char>(Key) || !FFocusControl->CanFocus()) return false;
    FFocusControl->SetFocus();
    return true;
  });
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // After the base's handling, the removal of the focus control clears the link, which also drops
  // the shortcut handler.
  if (Operation == opRemove && AComponent == FFocusControl) SetFocusControl(nullptr);
}

UINT TCustomLabel::DrawFlags() const {
  // taLeftJustify adds no flag because DT_LEFT is zero. With ShowAccelChar off, DT_NOPREFIX prints
  // '&' literally, and tabs are always expanded.
  UINT flags = FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  if (FAlignment == taCenter) flags |= DT_CENTER;
  return flags | DT_EXPANDTABS;
}

void TCustomLabel::AdjustBounds() {
  // Nothing is measured while csLoading is set or AutoSize is off.
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  // With wrapping on, the right edge is the current width, at least 1, so DT_CALCRECT wraps within
  // it and returns the height. With wrapping off, right starts at 0 and the call returns the
  // single line's width.
  RECT r{0, 0, FWordWrap ? std::max(Width(), 1) : 0, 0};
  String text = Caption();
  // An empty caption, or a lone "&" that draws nothing while accelerators show, is measured as one
  // space so the label keeps one line's height.
  if (text.empty() || (FShowAccelChar && text == u"&")) text = u" ";
  {
    // Measures on a screen DC with the label's font selected; the braces release both before
    // SetBounds runs.
    const TWindowDC screen(nullptr);
    const TSelectGuard font(screen.Get(), Font()->Handle());
    DrawTextW(screen.Get(), WideCStr(text), static_cast<int>(text.size()), &r, DrawFlags() | DT_CALCRECT);
  }
  Integer left = Left();
  const Integer width = r.right - r.left;
  // The anchored side stays where it is.
  if (!FWordWrap && FAlignment == taRightJustify) left += Width() - width;
  // Example: Width 100 and measured width 60 move Left by 40 when right-justified and by 20 when
  // centred, so the right edge or the centre stays put.
  if (!FWordWrap && FAlignment == taCenter) left += (Width() - width) / 2;
  SetBounds(left, Top(), width, r.bottom - r.top);
}

void TCustomLabel::TextChanged() {
  // Resizes before the base's TextChanged runs.
  AdjustBounds();
  TGraphicControl::TextChanged();
}

void TCustomLabel::FontChanged() {
  AdjustBounds();
  TGraphicControl::FontChanged();
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  }
  // bsClear draws the text with no background box, over either the fill or the parent.
  c->Brush()->SetStyle(bsClear);
  const UINT flags = DrawFlags();
  // For tlCenter and tlBottom the text is measured first. Example: client height 30 and text
  // height 14 give an offset of 16, so tlBottom moves the top down 16 and tlCenter moves it down
  // 8.
  if (FLayout != tlTop) {
    TRect measured = r;
    c->TextRect(measured, Caption(), flags | DT_CALCRECT);
    const Integer offset = r.Height() - measured.Height();
    r.Top += FLayout == tlCenter ? offset / 2 : offset;
  }
  // Disabled: the caption is drawn in clBtnHighlight one pixel right and down, then the font is
  // set to clBtnShadow so the final draw lands over it, giving an etched look.
  if (!Enabled()) {
    TRect shadow = r;
    shadow.Offset(1, 1);
    c->Font()->SetColor(clBtnHighlight);
    c->TextRect(shadow, Caption(), flags);
    c->Font()->SetColor(clBtnShadow);
  }
  c->TextRect(r, Caption(), flags);
}

// ---------------------------------------------------------------- TStaticText

TStaticText::TStaticText(TComponent* AOwner) : TWinControl(AOwner) {
  FAutoSize = true;
  FControlStyle = kStdNativeStyle + csClickEvents;
  StoreBounds(0, 0, 65, 17);
  SetParentColor(true);
}

void TStaticText::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.SubClassOf = u"STATIC";
  // SS_NOTIFY makes the STATIC window send STN_CLICKED and STN_DBLCLK, which WndProc turns into
  // Click and DblClick.
  Params.Style |= SS_NOTIFY;
  // Alignment, prefix handling and border are style bits read only here, which is why their
  // setters call RecreateWnd.
  Params.Style |= FAlignment == taRightJustify ? SS_RIGHT : FAlignment == taCenter ? SS_CENTER : SS_LEFT;
  if (!FShowAccelChar) Params.Style |= SS_NOPREFIX;
  if (FBorderStyle == sbsSingle) Params.Style |= WS_BORDER;
  if (FBorderStyle == sbsSunken) Params.Style |= SS_SUNKEN;
}

void TStaticText::WndProc(TMessage& Message) {
  // Every CN_COMMAND is consumed here; only the click codes raise events.
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == STN_CLICKED) Click();
    if (HIWORD(Message.WParam) == STN_DBLCLK) DblClick();
    return;
  }
  TWinControl::WndProc(Message);
}

void TStaticText::SetAlignment(TAlignment Value) {
  if (Value != FAlignment) FAlignment = Value, RecreateWnd();
}
void TStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  if (Value != FBorderStyle) FBorderStyle = Value, RecreateWnd();
}
void TStaticText::SetShowAccelChar(bool Value) {
  if (Value != FShowAccelChar) FShowAccelChar = Value, RecreateWnd();
}
void TStaticText::SetAutoSize(bool Value) {
  if (Store(FAutoSize, Value)) AdjustBounds();
}

void TStaticText::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  // Measured as one line; an empty caption counts as one space, as in the label.
  const String text = Caption().empty() ? String(u" ") : Caption();
  RECT r{0, 0, 0, 0};
  {
    const TWindowDC screen(nullptr);
    const TSelectGuard font(screen.Get(), Font()->Handle());
    DrawTextW(screen.Get(), WideCStr(text), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | (FShowAccelChar ? 0 : DT_NOPREFIX));
  }
  // A border adds 4 to each dimension. Example: text 50 by 13 gives 54 by 17 with a single or
  // sunken border and 50 by 13 with none; Left and Top stay.
  const Integer border = FBorderStyle == sbsNone ? 0 : 4;
  SetBounds(Left(), Top(), r.right + border, r.bottom + border);
}

void TStaticText::TextChanged() {
  // The base runs first, then the bounds are refit.
  TWinControl::TextChanged();
  AdjustBounds();
}

void TStaticText::FontChanged() {
  TWinControl::FontChanged();
  AdjustBounds();
}

// ---------------------------------------------------------------- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = kStdNativeStyle;
  StoreBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetTabStop(true);
}

void TCustomEdit::Ctl3DChanged() {
  TWinControl::Ctl3DChanged();
  // The frame is chosen in CreateParams from Ctl3D, so only a new window shows the change.
  RecreateWnd();
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.SubClassOf = u"EDIT";
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_TABSTOP;
  if (Ctl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FNumbersOnly) Params.Style |= ES_NUMBER;
  // The style only turns password mode on; CreateWnd then sends the actual character. A change of
  // character recreates the window because this bit is fixed here.
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  // After the base makes the window: the text limit, the password character (0 shows text as
  // typed), the cue banner if one is set, and then the modified flag and the selection that
  // DestroyWnd saved.
  ApplyTextLimit();
  ::SendMessageW(FHandle, EM_SETPASSWORDCHAR, FPasswordChar, 0);
  if (!FTextHint.empty())
    ::SendMessageW(FHandle, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(WideCStr(FTextHint)));
  ::SendMessageW(FHandle, EM_SETMODIFY, FModified, 0);
  ::SendMessageW(FHandle, EM_SETSEL, static_cast<WPARAM>(FSelStart), static_cast<LPARAM>(FSelStart + FSelLength));
}

void TCustomEdit::DestroyWnd() {
  // The text, modified flag and selection are read while the window still exists, before the base
  // destroys it. The selection is saved as a start and end minus start.
  if (FHandle) {
    // The window's state goes back into the object for the next window.
    TControl::SetTextValue(GetText());
    FModified = ::SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0;
    DWORD start = 0, end = 0;
    ::SendMessageW(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    FSelStart = static_cast<Integer>(start);
    FSelLength = static_cast<Integer>(end - start);
  }
  TWinControl::DestroyWnd();
}

void TCustomEdit::ApplyTextLimit() {
  // Without a window nothing is sent; CreateWnd calls this again once the window exists.
  if (FHandle) ::SendMessageW(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TCustomEdit::WndProc(TMessage& Message) {
  // Only EN_CHANGE raises an event; other notification codes stop here and never reach the base.
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == EN_CHANGE) Change();
    return;
  }
  TWinControl::WndProc(Message);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetMaxLength(Integer Value) {
  // Compared before clamping, so a negative value is stored as 0: -5 gives a limit of 0.
  if (Value == FMaxLength) return;
  FMaxLength = std::max(0, Value);
  ApplyTextLimit();
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (!Store(FReadOnly, Value)) return;
  // A live window is switched by message; later windows get ES_READONLY from CreateParams.
  if (FHandle) ::SendMessageW(FHandle, EM_SETREADONLY, Value, 0);
}

void TCustomEdit::SetPasswordChar(Char Value) {
  if (Store(FPasswordChar, Value)) RecreateWnd();
}

void TCustomEdit::SetNumbersOnly(bool Value) {
  if (!Store(FNumbersOnly, Value)) return;
  if (FHandle) {
    // Flips ES_NUMBER in the live window's style instead of recreating it, so text and selection
    // stay; CreateParams sets the bit for later windows.
    LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    style = Value ? (style | ES_NUMBER) : (style & ~static_cast<LONG_PTR>(ES_NUMBER));
    SetWindowLongPtrW(FHandle, GWL_STYLE, style);
  }
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (Store(FCharCase, Value)) RecreateWnd();
}

void TCustomEdit::SetTextHint(const String& Value) {
  // Stored even when unchanged, and sent every time a window exists.
  FTextHint = Value;
  if (FHandle) ::SendMessageW(FHandle, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(WideCStr(FTextHint)));
}

// With a window, the window's own flag is read; without one, the field that DestroyWnd or
// SetModified last stored.
bool TCustomEdit::Modified() const { return FHandle ? ::SendMessageW(FHandle, EM_GETMODIFY, 0, 0) != 0 : FModified; }

void TCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (FHandle) ::SendMessageW(FHandle, EM_SETMODIFY, Value, 0);
}

// The selection members go through Handle() on every call, unlike the setters above that test
// FHandle, and read or write the window's selection directly rather than FSelStart and FSelLength.
Integer TCustomEdit::SelStart() {
  DWORD start = 0;
  ::SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<Integer>(start);
}

void TCustomEdit::SetSelStart(Integer Value) {
  ::SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(Value), static_cast<LPARAM>(Value));
}

Integer TCustomEdit::SelLength() {
  DWORD start = 0, end = 0;
  ::SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<Integer>(end - start);
}

void TCustomEdit::SetSelLength(Integer Value) {
  // Keeps the start and moves the end. Example: start 3 and Value 4 select characters 3 to 6.
  const Integer start = SelStart();
  ::SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + Value));
}

String TCustomEdit::SelText() {
  const Integer start = SelStart();
  // Slices Text() at SelStart for SelLength characters. Example: "Hello" with start 1 and length 3
  // gives "ell".
  return Text().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()));
}

// EM_REPLACESEL with TRUE lets the replacement be undone.
void TCustomEdit::SetSelText(const String& Value) {
  ::SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WideCStr(Value)));
}

void TCustomEdit::SelectAll() {
  // Start 0 with end -1 selects all the text; without a window nothing happens.
  if (FHandle) ::SendMessageW(FHandle, EM_SETSEL, 0, -1);
}

// ---------------------------------------------------------------- TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  // FLines was built in the initializer around this memo, so Lines reads and writes the memo's own
  // text.
  StoreBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The base sets ES_AUTOHSCROLL; it is cleared and put back only without word wrap, since wrapped
  // text does not scroll sideways.
  Params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
  Params.Style |= ES_MULTILINE | ES_WANTRETURN;
  if (!FWordWrap) Params.Style |= ES_AUTOHSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  // The horizontal bar is added only without word wrap, even for ssBoth.
  if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && !FWordWrap) Params.Style |= WS_HSCROLL;
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) Params.Style |= ES_CENTER;
}

void TCustomMemo::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    TCustomEdit::WndProc(Message);
    // The edit asks for every key; give Tab and Enter back to the form
    // unless the memo wants them, and never keep Escape.
    Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
    // WParam carries the key being asked about, so DLGC_WANTALLKEYS comes back only for Enter, and
    // only while WantReturns is on.
    if (FWantReturns && Message.WParam == VK_RETURN) Message.Result |= DLGC_WANTALLKEYS;
    return;
  }
  TCustomEdit::WndProc(Message);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  // Scroll bars, wrapping and alignment are style bits read in CreateParams, so each change
  // recreates the window.
  if (Value != FScrollBars) FScrollBars = Value, RecreateWnd();
}
void TCustomMemo::SetWordWrap(bool Value) {
  if (Value != FWordWrap) FWordWrap = Value, RecreateWnd();
}
void TCustomMemo::SetAlignment(TAlignment Value) {
  if (Value != FAlignment) FAlignment = Value, RecreateWnd();
}

// ---------------------------------------------------------------- TButtonControl

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner), FActionLink([this] { ActionChanged(); }) {
  FControlStyle = kStdNativeStyle;
  SetTabStop(true);
}

void TButtonControl::BeforeDestruction() {
  // Detaching the action first keeps the link's callback, which captures this, from running during
  // destruction.
  FActionLink.SetAction(nullptr);
  TWinControl::BeforeDestruction();
}

void TButtonControl::ActionChanged() {
  // Only a TCustomAction supplies caption, hint, enabled and visible; with any other action, or
  // none, the control is left as it is.
  auto* action = dynamic_cast<TCustomAction*>(FActionLink.Action());
  if (!action) return;
  SetCaption(action->Caption());
  SetHint(action->Hint());
  SetEnabled(action->Enabled());
  SetVisible(action->Visible());
}

void TButtonControl::Click() {
  // OnClick takes precedence: the action runs only when OnClick is empty.
  if (OnClick)
    OnClick(this);
  else if (FActionLink.Action())
    FActionLink.Execute(this);
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { StoreBounds(0, 0, 75, 25); }

void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.SubClassOf = u"BUTTON";
  // The push-button style follows Default here, matching the live BM_SETSTYLE sent by SetDefault.
  Params.Style |= WS_TABSTOP | (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::SetDefault(bool Value) {
  if (!Store(FDefault, Value)) return;
  if (FHandle) ::SendMessageW(FHandle, BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
  // The form's ModalResult is set before the click handlers run; nothing is set for mrNone or when
  // there is no parent form.
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::DialogKey(Word& Key, TShiftState Shift, bool& Handled) {
  // Enter works for a Default button and Escape for a Cancel button, only with no shift keys and
  // while the button is showing and enabled; any other key goes to the base.
  if (((Key == VK_RETURN && FDefault) || (Key == VK_ESCAPE && FCancel)) && Shift.Empty() && IsShowing() && Enabled()) {
    Click();
    Handled = true;
    return;
  }
  TButtonControl::DialogKey(Key, Shift, Handled);
}

void TButton::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    // A native click goes through Click, so it also sets the form's ModalResult.
    if (HIWORD(Message.WParam) == BN_CLICKED) Click();
    return;
  }
  TButtonControl::WndProc(Message);
}

// ---------------------------------------------------------------- TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  StoreBounds(0, 0, 97, 17);
  SetParentColor(true);
}

void TCustomCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.SubClassOf = u"BUTTON";
  // The object decides the next state, so the box is not automatic.
  Params.Style |= WS_TABSTOP | BS_3STATE;
  // taLeftJustify puts the caption to the left of the box.
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

void TCustomCheckBox::CreateWnd() {
  // After the base makes the window, FState is shown as the check mark; cbUnchecked sends 0.
  TButtonControl::CreateWnd();
  ::SendMessageW(FHandle, BM_SETCHECK,
                 FState == cbChecked  ? BST_CHECKED
                 : FState == cbGrayed ? BST_INDETERMINATE
                                      : 0,
                 0);
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  // Order: store, update the window, update the action's Checked, then Click, so OnClick already
  // sees the new state.
  if (!Store(FState, Value)) return;
  if (FHandle)
    ::SendMessageW(FHandle, BM_SETCHECK,
                   Value == cbChecked  ? BST_CHECKED
                   : Value == cbGrayed ? BST_INDETERMINATE
                                       : BST_UNCHECKED,
                   0);
  // Only cbChecked counts as checked for the action, so cbGrayed sets it false.
  if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(Value == cbChecked);
  Click();
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (Value != FAlignment) FAlignment = Value, RecreateWnd();
}

void TCustomCheckBox::SetWordWrap(bool Value) {
  if (Value != FWordWrap) FWordWrap = Value, RecreateWnd();
}

void TCustomCheckBox::ActionChanged() {
  TButtonControl::ActionChanged();
  auto* action = dynamic_cast<TCustomAction*>(Action());
  // Acts only on a mismatch, and writes FState directly, so no Click fires and nothing is written
  // back to the action. Example: a grayed box with an unchecked action matches (both not Checked)
  // and stays grayed.
  if (action && action->Checked() != Checked()) {
    FState = action->Checked() ? cbChecked : cbUnchecked;
    if (FHandle) ::SendMessageW(FHandle, BM_SETCHECK, Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void TCustomCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) {
      // Cycles unchecked to grayed when AllowGrayed is on, else to checked; grayed to checked;
      // checked to unchecked. With AllowGrayed, three clicks go grayed, checked, unchecked.
      switch (FState) {
        case cbUnchecked:
          SetState(FAllowGrayed ? cbGrayed : cbChecked);
          break;
        case cbGrayed:
          SetState(cbChecked);
          break;
        case cbChecked:
          SetState(cbUnchecked);
          break;
      }
    }
    return;
  }
  TButtonControl::WndProc(Message);
}

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  StoreBounds(0, 0, 113, 17);
  SetParentColor(true);
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.SubClassOf = u"BUTTON";
  // A plain BS_RADIOBUTTON does not check itself; SetChecked sets the marks for this button and
  // its siblings.
  Params.Style |= BS_RADIOBUTTON;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  ::SendMessageW(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool Value) {
  if (!Store(FChecked, Value)) return;
  // Only the checked button is a tab stop.
  SetTabStop(Value);
  if (FHandle) ::SendMessageW(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  if (Parent()) {
    // Each sibling's SetChecked(false) stores the value, clears its mark and returns before its
    // loop and Click, so only this button fires Click. Radio buttons under other parents are
    // untouched.
    for (Integer i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this)
        other->SetChecked(false);
  }
  Click();
}

void TRadioButton::SetAlignment(TAlignment Value) {
  if (Value != FAlignment) FAlignment = Value, RecreateWnd();
}

void TRadioButton::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    // A native click only ever checks; a checked button is not unchecked by clicking it.
    if (HIWORD(Message.WParam) == BN_CLICKED) SetChecked(true);
    if (HIWORD(Message.WParam) == BN_DOUBLECLICKED) DblClick();
    return;
  }
  TButtonControl::WndProc(Message);
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
  // csAcceptsControls lets other controls be placed inside the box.
  FControlStyle = kStdNativeStyle + csAcceptsControls;
  StoreBounds(0, 0, 185, 105);
}

void TGroupBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.SubClassOf = u"BUTTON";
  Params.Style |= BS_GROUPBOX;
}

void TGroupBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: {
      // The system class erases nothing: fill with the box's colour.
      RECT rc;
      GetClientRect(FHandle, &rc);
      ::FillRect(reinterpret_cast<HDC>(Message.WParam), &rc, Brush()->Handle());
      Message.Result = 1;
      return;
    }
    case WM_NCHITTEST:
      // A group box answers "transparent", which would hide it from the mouse.
      Message.Result = HTCLIENT;
      return;
    default:
      break;
  }
  TWinControl::WndProc(Message);
}

// ---------------------------------------------------------------- list controls

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
  FControlStyle = kStdNativeStyle;
  SetColor(clWindow);
  SetTabStop(true);
  // On any change to the items, an index past the new end goes back to -1 (index 4 after the list
  // shrinks to 3 items), then the window is refilled. An index still in range is kept, even if it
  // now names a different item.
  FItems->SetOnChange([this](TObject*) {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    FillWindow();
  });
}

TCustomListControl::~TCustomListControl() = default;

void TCustomListControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Refilling here gives a recreated window the items and selection held in the object.
  FillWindow();
}

void TCustomListControl::FillWindow() {
  // Redraw stays off while the list is reset and refilled and the selection set, then comes back
  // with one invalidate. A FItemIndex of -1 clears the selection.
  if (!FHandle) return;
  ::SendMessageW(FHandle, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(FHandle, ResetMessage(), 0, 0);
  for (Integer i = 0; i < FItems->Count(); ++i) {
    const String item = FItems->Strings(i);
    ::SendMessageW(FHandle, AddMessage(), 0, reinterpret_cast<LPARAM>(WideCStr(item)));
  }
  ::SendMessageW(FHandle, SetCurSelMessage(), static_cast<WPARAM>(FItemIndex), 0);
  ::SendMessageW(FHandle, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(FHandle, nullptr, TRUE);
}

void TCustomListControl::SetItemIndex(Integer Value) {
  // Out-of-range values become -1: with 3 items, 5 or -2 gives -1. No event fires.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  if (FHandle) ::SendMessageW(FHandle, SetCurSelMessage(), static_cast<WPARAM>(Value), 0);
}

void TCustomListControl::ReadSelection() {
  if (!FHandle) return;
  // The windows return a negative error code when nothing is selected, stored as -1.
  const LRESULT index = ::SendMessageW(FHandle, GetCurSelMessage(), 0, 0);
  FItemIndex = index < 0 ? -1 : static_cast<Integer>(index);
}

// ---------------------------------------------------------------- TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomListControl(AOwner) { StoreBounds(0, 0, 145, 21); }

Integer TCustomComboBox::DropHeight() const {
  // Example: font Height -13 gives 18 per item, and 8 items give 18 * 8 + 2 = 146. Height -8 gives
  // 13, raised to 14, so 114. csSimple gives 0.
  const Integer itemHeight = std::max<Integer>(-Font()->Height() + 5, 14);
  return FStyle == csSimple ? 0 : itemHeight * FDropDownCount + 2;
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TCustomListControl::CreateParams(Params);
  Params.SubClassOf = u"COMBOBOX";
  Params.Style |= WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL;
  Params.Style |= FStyle == csDropDownList ? CBS_DROPDOWNLIST : FStyle == csSimple ? CBS_SIMPLE : CBS_DROPDOWN;
  // The height the system gets is the box with its list dropped.
  Params.Height += DropHeight();
}

void TCustomComboBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Without a window, or in csSimple, the bounds pass to the base unchanged.
  if (!FHandle || FStyle == csSimple) {
    TCustomListControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // The closed height follows the font; only the list's height is ours.
  if (ALeft == Left() && ATop == Top() && AWidth == Width()) return;
  // AHeight is ignored: the window gets its current Height plus the list's height, then
  // RequestAlign is called.
  SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, Height() + DropHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  RequestAlign();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value != FStyle) FStyle = Value, RecreateWnd();
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
  // At least 1, so 0 becomes 1.
  FDropDownCount = std::max(1, Value);
  if (FHandle) ::SendMessageW(FHandle, CB_SETMINVISIBLE, static_cast<WPARAM>(FDropDownCount), 0);
}

// Reports false when there is no window.
bool TCustomComboBox::DroppedDown() { return FHandle && ::SendMessageW(FHandle, CB_GETDROPPEDSTATE, 0, 0) != 0; }

void TCustomComboBox::SetDroppedDown(bool Value) { ::SendMessageW(Handle(), CB_SHOWDROPDOWN, Value, 0); }

void TCustomComboBox::SetItemIndex(Integer Value) {
  TCustomListControl::SetItemIndex(Value);
  // With no window and an editable style, selecting an item also stores its text, so the window
  // made later shows it.
  if (!FHandle && FStyle != csDropDownList && FItemIndex >= 0) TControl::SetTextValue(Items()->Strings(FItemIndex));
}

String TCustomComboBox::GetText() const {
  // With no window in csDropDownList, the text is the selected item, or empty when ItemIndex is
  // -1.
  if (!FHandle && FStyle == csDropDownList) return FItemIndex >= 0 ? Items()->Strings(FItemIndex) : String();
  return TCustomListControl::GetText();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  // OnSelect fires first, then Change, so OnChange also fires for selections.
  if (OnSelect) OnSelect(this);
  Change();
}

void TCustomComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    switch (HIWORD(Message.WParam)) {
      case CBN_SELCHANGE:
        // ItemIndex is read back before the events, so handlers see the current selection.
        ReadSelection();
        Select();
        break;
      case CBN_EDITCHANGE:
        ReadSelection();
        Change();
        break;
      case CBN_DROPDOWN:
        if (OnDropDown) OnDropDown(this);
        break;
      case CBN_CLOSEUP:
        if (OnCloseUp) OnCloseUp(this);
        break;
      default:
        break;
    }
    return;
  }
  TCustomListControl::WndProc(Message);
}

// ---------------------------------------------------------------- TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListControl(AOwner) { StoreBounds(0, 0, 121, 97); }

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomListControl::CreateParams(Params);
  Params.SubClassOf = u"LISTBOX";
  // LBS_NOTIFY makes the list send LBN_SELCHANGE and LBN_DBLCLK; LBS_NOINTEGRALHEIGHT keeps the
  // height as set instead of rounding it to whole items.
  Params.Style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (Ctl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

void TCustomListBox::Ctl3DChanged() {
  TCustomListControl::Ctl3DChanged();
  RecreateWnd();
}

void TCustomListBox::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == LBN_SELCHANGE) {
      // The selection is read back before Click, so OnClick sees the new ItemIndex.
      ReadSelection();
      Click();
    }
    if (HIWORD(Message.WParam) == LBN_DBLCLK) DblClick();
    return;
  }
  TCustomListControl::WndProc(Message);
}

// TopIndex, SetTopIndex and ItemHeight keep no field and always go to the window through Handle().
Integer TCustomListBox::TopIndex() { return static_cast<Integer>(::SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)); }

void TCustomListBox::SetTopIndex(Integer Value) {
  ::SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(Value), 0);
}

Integer TCustomListBox::ItemHeight() { return static_cast<Integer>(::SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0)); }
