/*
 * TVTEdit is the in-place editor for string cells, and the tree drives it through a
 * TStringEditLink. PrepareEdit parents the editor over the cell with the cell's font, text and
 * alignment; BeginEdit shows and focuses it; EndEdit or CancelEdit hides it, and EndEdit also
 * stores any change in the tree. The link sizes the editor and sets its formatting rectangle so
 * the text lines up with the cell's, and single-line cells widen to fit typed text. The link's
 * FStopping flag keeps focus loss, window destruction and re-creation from ending an edit a second
 * time.
 */
#include "treeview/VastTreeEdit_win.h"

#include <algorithm>

#include "rtl/FlagScope.h"
#include "rtl/Win32Handles.h"
#include "vcl/Messages.h"

// ---------------------------------------------------------------- TVTEdit

TVTEdit::TVTEdit(TStringEditLink* Link) : TCustomEdit(nullptr), FLink(Link) {
  // Stays hidden until BeginEdit shows it.
  SetVisible(false);
  SetShowHint(false);
}

// With a window, deletion is posted so it happens after the current message handling returns;
// without one it happens at once.
void TVTEdit::Release() {
  if (HandleAllocated())
    PostMessageW(Handle(), CM_RELEASE, 0, 0);
  else
    delete this;
}

// False when the editor has been detached from its link or tree.
bool TVTEdit::MultiLineNode() const { return FLink && FLink->FTree && FLink->FTree->GetMultiline(FLink->FNode); }

void TVTEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Always multi-line: only such an edit takes a formatting rectangle,
  // which places the text exactly over the cell's.
  Params.Style |= ES_MULTILINE | ES_AUTOHSCROLL;
  // Without ES_AUTOHSCROLL a multi-line edit wraps its text, and the vertical scroll bar takes
  // over.
  if (MultiLineNode()) {
    Params.Style &= ~static_cast<DWORD>(WS_HSCROLL | ES_AUTOHSCROLL);
    Params.Style |= ES_AUTOVSCROLL | WS_VSCROLL;
  }
  Params.Style |= WS_BORDER;
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

void TVTEdit::MeasureEditText(TSize& Size) {
  // The appended letters make the height cover ascenders and descenders and give even an empty
  // text a width.
  const String Text = this->Text() + u"yG";
  const TWindowDC DC(Handle());
  const TSelectGuard Select(DC.Get(), Font()->Handle());
  SIZE S{};
  GetTextExtentPoint32W(DC.Get(), WideCStr(Text), static_cast<int>(Text.size()), &S);
  Size = TSize{S.cx, S.cy};
}

Integer TVTEdit::RequiredHeight() {
  TSize Size;
  MeasureEditText(Size);
  // Border height plus text height plus 5 percent: Height 24, ClientHeight 20 and a text height of
  // 16 give 4 + 16 + 0 = 20.
  return Height() - ClientHeight() + Size.cy + static_cast<Integer>(Size.cy * 0.05);
}

void TVTEdit::FitToText() {
  if (!FLink || !FLink->FTree || !HandleAllocated()) return;
  TVastTreeControl* Tree = FLink->FTree;
  // Multi-line and grid-extension cells keep the size the link gave them.
  if (Tree->GetMultiline(FLink->FNode) || Tree->TreeOptions().MiscOptions().Contains(toGridExtensions)) return;
  // Drawing is off while the size is computed, so the edit is not painted between the old bounds
  // and the new.
  SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
  TSize Size;
  MeasureEditText(Size);
  const LRESULT Margins = SendMessageW(Handle(), EM_GETMARGINS, 0, 0);
  // Text 120 wide, TextMargin 4, border 4 and edit margins 1 + 1 give 120 + 8 + 4 + 2 = 134.
  const Integer W = Size.cx + 2 * Tree->TextMargin() + (Width() - ClientWidth()) + LOWORD(Margins) + HIWORD(Margins);
  // Shrinking uncovers tree area that must be repainted.
  if (W < Width()) Tree->InvalidateAll();
  TRect R{Left(), Top(), Left() + Width(), Top() + std::max(Height(), Size.cy)};
  // A right-justified edit grows or shrinks to the left, keeping its right edge.
  if (FLink->FAlignment == taRightJustify)
    R.Left = R.Right - W;
  else
    R.Right = R.Left + W;
  SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  FLink->SetBounds(R);
  // Typing into the narrower edit scrolled its text; the wider one shows
  // it from the start again.
  DWORD Start = 0, End = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  SendMessageW(Handle(), EM_SETSEL, 0, 0);
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
  SendMessageW(Handle(), EM_SETSEL, Start, End);
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

void TVTEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_RELEASE:
      // Posted by Release.
      delete this;  // nothing of the object may be touched after this
      return;
    case WM_GETDLGCODE:
      TCustomEdit::WndProc(Message);
      // Keeps arrows, Tab and the other keys for the edit instead of dialog navigation.
      Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case WM_CHAR:
      // Tab and Escape act on key-down, and so does Enter in a single-line
      // cell; a multi-line cell takes Enter as a new line.
      if (Message.WParam == VK_TAB || Message.WParam == VK_ESCAPE) return;
      if (Message.WParam == VK_RETURN && !MultiLineNode()) return;
      TCustomEdit::WndProc(Message);
      return;
    case CN_COMMAND:
      // Each change of the text in a single-line cell refits its width.
      if (HIWORD(Message.WParam) == EN_UPDATE && FLink && FLink->FTree && !MultiLineNode()) {
        FitToText();
        return;
      }
      break;
    case EditFitMessage:
      FitToText();
      return;
    case WM_PASTE:
      if (!MultiLineNode() && IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        // A single-line cell takes the first line of what is pasted.
        String Line;
        {
          const TOpenClipboard Clipboard(Handle());
          // If the clipboard cannot be opened, the default paste runs.
          if (!Clipboard.Opened()) break;
          const TGlobalLock Data(GetClipboardData(CF_UNICODETEXT));
          if (const auto* Text = static_cast<const Char*>(Data.Data()))
            for (const Char* P = Text; *P && *P != u'\r' && *P != u'\n'; ++P) Line.push_back(*P);
        }
        SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Line.c_str()));
        return;
      }
      break;
    case WM_KILLFOCUS:
      TCustomEdit::WndProc(Message);
      // Losing focus ends or cancels the edit, depending on toAutoAcceptEditChange, unless the
      // link is already stopping.
      if (FLink && !FLink->FStopping && FLink->FTree) {
        TVastTreeControl* Tree = FLink->FTree;
        if (Tree->StringOptions().Contains(toAutoAcceptEditChange))
          Tree->DoEndEdit();
        else
          Tree->DoCancelEdit();
      }
      return;
    case WM_DESTROY:
      // A window destroyed outside a stop saves the modified text under auto-accept and severs the
      // link both ways; during a re-creation FStopping is set, so the link stays.
      if (FLink && !FLink->FStopping && FLink->FTree) {
        if (FLink->FTree->StringOptions().Contains(toAutoAcceptEditChange) && Modified())
          FLink->FTree->TCustomVastStringTree::SetText(FLink->FNode, FLink->FColumn, Text());
        FLink->FEdit = nullptr;
        FLink = nullptr;
      }
      TCustomEdit::WndProc(Message);
      return;
    case WM_KEYDOWN: {
      if (!FLink || !FLink->FTree) break;
      // The tree is kept in a local because DoEndEdit may end the link.
      TVastTreeControl* Tree = FLink->FTree;  // the link may go during the calls below
      const bool Ctrl = GetKeyState(VK_CONTROL) < 0, Shift = GetKeyState(VK_SHIFT) < 0;
      switch (Message.WParam) {
        case VK_ESCAPE:
          Tree->DoCancelEdit();
          return;
        case VK_RETURN: {
          PVastNode Node = FLink->FNode;
          // Without Ctrl, Enter in a multi-line cell falls through to the edit as a new line.
          if (Tree->GetMultiline(Node) && !Ctrl) break;
          Tree->InvalidateNode(Node);
          // The next node is found before the edit ends, while the node is still current.
          PVastNode Next = Tree->GetNextVisible(Node, true);
          Tree->DoEndEdit();
          TVTEditOptions Mode = Tree->TreeOptions().EditOptions();
          TVTHeader& H = Tree->Header();
          const TColumnIndex Focused = Tree->FocusedColumn();
          TColumnIndex NextColumn = NoColumn;
          if (Focused >= 0 && Focused < H.Columns().Count()) {
            // A column's own edit option overrides the tree's unless it is toDefaultEdit.
            if (H.Columns()[Focused].EditOptions() != toDefaultEdit) Mode = H.Columns()[Focused].EditOptions();
            NextColumn = H.Columns()[Focused].EditNextColumn();
          }
          if (Mode == toVerticalEdit && Next) {
            Tree->SetFocusedNode(Next);
            if (NextColumn != NoColumn) Tree->SetFocusedColumn(NextColumn);
            if (Tree->CanEdit(Tree->FocusedNode(), Tree->FocusedColumn())) {
              Tree->SetEditColumn(Tree->FocusedColumn());
              Tree->DoStartEdit();
            }
          } else if (Mode == toHorizontalEdit) {
            TColumnIndex Column = NoColumn;
            // Without a configured next column, the first editable column to the right is taken.
            if (NextColumn == NoColumn) {
              for (TColumnIndex C = Focused + 1; C < H.Columns().Count(); ++C)
                if (Tree->CanEdit(Tree->FocusedNode(), C)) {
                  Column = C;
                  break;
                }
            } else if (Tree->CanEdit(Tree->FocusedNode(), NextColumn)) {
              Column = NextColumn;
            }
            if (Column >= 0 && Column < H.Columns().Count()) {
              Tree->SetFocusedColumn(Column);
              Tree->SetEditColumn(Column);
              Tree->DoStartEdit();
            }
          }
          return;
        }
        case VK_TAB: {
          if (!Tree->IsEditing()) break;
          PVastNode Node = FLink->FNode;
          Tree->InvalidateNode(Node);
          // Shift+Tab goes to the previous visible node, Tab to the next.
          PVastNode Next = Shift ? Tree->GetPreviousVisible(Node, true) : Tree->GetNextVisible(Node, true);
          Tree->EndEditNode();
          if (Next) {
            Tree->ClearSelection();
            Tree->SetSelected(Next, true);
            if (Tree->FocusedNode() != Next) Tree->SetFocusedNode(Next);
            if (Tree->CanEdit(Tree->FocusedNode(), Tree->FocusedColumn())) {
              Tree->SetEditColumn(Tree->FocusedColumn());
              Tree->DoStartEdit();
            }
          }
          return;
        }
        case VK_UP:
          // In a single-line cell Up and Down move the caret left and right.
          if (!Tree->GetMultiline(FLink->FNode)) Message.WParam = VK_LEFT;
          break;
        case VK_DOWN:
          if (!Tree->GetMultiline(FLink->FNode)) Message.WParam = VK_RIGHT;
          break;
        case 'A':
          // Only Ctrl+A without Shift or Alt selects all.
          if (Tree->IsEditing() && Ctrl && !Shift && GetKeyState(VK_MENU) >= 0) {
            SelectAll();
            return;
          }
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  TCustomEdit::WndProc(Message);
}

// ---------------------------------------------------------------- TStringEditLink

TStringEditLink::TStringEditLink() : FEdit(new TVTEdit(this)) {}

TStringEditLink::~TStringEditLink() {
  if (FEdit) {
    // The editor is detached first; Release then posts its deletion if it has a window.
    FEdit->Detach();
    FEdit->Release();
  }
}

Integer TStringEditLink::_Release() {
  const Integer Result = --FRefCount;
  // Deletes the link when the last reference goes.
  if (Result == 0) delete this;
  return Result;
}

bool TStringEditLink::PrepareEdit(TBaseVastTree* Tree, PVastNode Node, TColumnIndex Column) {
  // Only TVastTreeControl trees can be edited; for any other tree the call refuses.
  FTree = dynamic_cast<TVastTreeControl*>(Tree);
  if (!FTree || !FEdit) return false;
  FNode = Node;
  FColumn = Column;
  FEdit->SetParent(FTree);
  // The cell's font as its OnPaintText leaves it, and its text rectangle.
  TFont Font;
  String Text;
  FTree->GetTextInfo(Node, Column, &Font, FTextBounds, Text);
  FEdit->SetFont(&Font);
  FEdit->Font()->SetColor(clWindowText);
  // The window's style depends on the node (single or multi-line); its
  // re-creation is no end of an edit.
  if (FEdit->HandleAllocated()) {
    // The window style depends on the node, so the window is re-created with FStopping set, which
    // keeps WM_KILLFOCUS and WM_DESTROY from ending the edit.
    const TFlagScope Recreating(FStopping);
    FEdit->RecreateWnd();
  }
  FEdit->HandleNeeded();
  FEdit->SetText(Text);
  FEdit->SetModified(false);
  const bool RTL =
      Column < 0 ? FTree->UseRightToLeftReading() : FTree->Header().Columns()[Column].UseRightToLeftReading();
  FAlignment = Column < 0 ? FTree->TCustomVastStringTree::Alignment() : FTree->Header().Columns()[Column].Alignment();
  // Right-to-left reading swaps left and right alignment; centre stays.
  if (RTL && FAlignment != taCenter) FAlignment = FAlignment == taLeftJustify ? taRightJustify : taLeftJustify;
  FRightToLeft = RTL;
  return true;
}

bool TStringEditLink::BeginEdit() {
  if (FStopping || !FEdit) return false;
  FEdit->Show();
  FEdit->SelectAll();
  FEdit->SetFocus();
  // Fitting comes after the window is shown and focused.
  FEdit->FitToText();
  return true;
}

bool TStringEditLink::CancelEdit() {
  if (FStopping || !FEdit) return false;
  // FStopping stays set, so any later end, cancel or resize is refused; the text is not saved.
  FStopping = true;
  TVTEdit* Edit = FEdit;
  Edit->Detach();
  Edit->Hide();
  return true;
}

bool TStringEditLink::EndEdit() {
  if (FStopping || !FEdit) return false;
  FStopping = true;
  try {
    if (FEdit->Modified()) FTree->TCustomVastStringTree::SetText(FNode, FColumn, FEdit->Text());
  } catch (...) {
    // When storing throws, the flag is restored so the edit can still be ended or cancelled.
    FStopping = false;
    throw;
  }
  FEdit->Detach();
  FEdit->Hide();
  return true;
}

TRect TStringEditLink::GetBounds() {
  return FEdit ? TRect{FEdit->Left(), FEdit->Top(), FEdit->Left() + FEdit->Width(), FEdit->Top() + FEdit->Height()}
               : TRect{};
}

void TStringEditLink::SetBounds(TRect R) {
  if (FStopping || !FEdit || !FTree) return;
  // Grows the edit downward to its required height.
  if (R.Height() < FEdit->ClientHeight() || R.Height() < FEdit->RequiredHeight()) {
    const Integer Grow = FEdit->RequiredHeight() - R.Height();
    if (Grow > 0) R.Bottom += Grow;
  }
  R.Left = std::max<Integer>(R.Left, 0);
  // The minimum width of 30 grows toward the alignment side; the edit is then clipped to the
  // tree's client area.
  if (R.Width() < 30) {
    if (FAlignment == taRightJustify)
      R.Left = R.Right - 30;
    else
      R.Right = R.Left + 30;
  }
  R.Right = std::min(R.Right, FTree->ClientWidth());
  FEdit->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  if (!FEdit->HandleAllocated()) return;
  // The formatting rectangle puts the text where the cell shows it.
  RECT Client;
  GetClientRect(FEdit->Handle(), &Client);
  TRect F{Client.left, Client.top, Client.right, Client.bottom};
  const bool MultiLine = FTree->GetMultiline(FNode);
  if (FTree->TreeOptions().MiscOptions().Contains(toGridExtensions) &&
      ((FAlignment == taLeftJustify && !FRightToLeft) || (FAlignment == taRightJustify && FRightToLeft))) {
    // The edit covers the whole cell; its text starts where the cell's does.
    TVTOffsets Offsets;
    // The text shift is taken from the cell's offsets: in the main column it is derived from a
    // negative toggle button offset, elsewhere it is the text offset past the margin.
    FTree->GetOffsets(FNode, Offsets, ofsText, FColumn);
    Integer Shift;
    if (FColumn == FTree->Header().MainColumn())
      Shift = Offsets[ofsToggleButton] < 0 ? -Offsets[ofsToggleButton] - 2 : 0;
    else
      Shift = Offsets[ofsText] - Offsets[ofsMargin] + 1;
    if (FRightToLeft)
      F.Right -= Shift;
    else
      F.Left += Shift;
  }
  // A single-line cell widens the rectangle 2 pixels on each side, less the text margin: a 100x20
  // client with TextMargin 4 gives left 2, right 98, top -2, bottom 22, and top is then clamped to
  // -1.
  const Integer D = MultiLine ? 0 : 2;
  F.Left -= D - FTree->TextMargin();
  F.Right += D - FTree->TextMargin();
  F.Top -= D;
  F.Bottom += D;
  // Aligns the single-line text's top with the top of the cell's text.
  if (!MultiLine && FTextBounds.Top - R.Top > 0) F.Offset(0, FTextBounds.Top - R.Top);
  F.Top = std::max(F.Top, -1);
  F.Left = std::max(F.Left, -1);
  RECT Format{F.Left, F.Top, F.Right, F.Bottom};
  // The rectangle alone places the text: no margins of the font's on top.
  SendMessageW(FEdit->Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SendMessageW(FEdit->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&Format));
}

void TStringEditLink::ProcessMessage(TMessage& Message) {
  // Forwards the tree's message directly to the editor window.
  if (FEdit) FEdit->Perform(Message.Msg, Message.WParam, Message.LParam);
}
