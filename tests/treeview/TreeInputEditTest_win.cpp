// The tree's in-place editor under Wine: F2 starts it; Enter, Escape, Tab
// and the lost focus end it; multi-line cells edit over several lines; the
// editor moves with its cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TreeInputTest_win.h"
#include "treeview/VastTreeEdit_win.h"

namespace {

// F2 on the clicked row opens a string editor that takes the focus; Enter accepts, which the form
// counts in NewTexts and records in Renamed, and gives the focus back to the tree.
TEST_F(TTreeInputTest, F2EditsAndEnterEscapeTabEndTheEdit) {
  PVastNode A = Top(0);
  PVastNode File0 = Tree->GetFirstChild(A);
  Click(60, RowY(File0));
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  auto* Link = dynamic_cast<TStringEditLink*>(Tree->EditLink());
  ASSERT_NE(Link, nullptr);
  HWND Edit = Link->Edit()->Handle();
  EXPECT_TRUE(IsWindowVisible(Edit));
  EXPECT_EQ(GetFocus(), Edit);
  // Selecting the whole text first makes the typed text replace the cell's text instead of being
  // inserted at the caret.
  SendMessageW(Edit, EM_SETSEL, 0, -1);
  Type(u"report.txt", Edit);
  Screenshot(u"treeinput_editing.bmp");
  Key(VK_RETURN, false, false, Edit);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Form->NewTexts, 1);
  EXPECT_EQ(Form->Renamed[File0], u"report.txt");
  EXPECT_EQ(GetFocus(), Wnd());
  // Escape: nothing is renamed.
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  // The handle is read again from the current link, so the test does not rely on the earlier edit
  // window outliving the edit that was ended.
  Edit = dynamic_cast<TStringEditLink*>(Tree->EditLink())->Edit()->Handle();
  Type(u"zzz", Edit);
  Key(VK_ESCAPE, false, false, Edit);
  EXPECT_FALSE(Tree->IsEditing());
  // Still 1: the cancelled text "zzz" never reached the form.
  EXPECT_EQ(Form->NewTexts, 1);
  // Tab accepts and edits the next row.
  Key(VK_F2);
  Edit = dynamic_cast<TStringEditLink*>(Tree->EditLink())->Edit()->Handle();
  SendMessageW(Edit, EM_SETSEL, 0, -1);
  Type(u"first", Edit);
  Key(VK_TAB, false, false, Edit);
  EXPECT_EQ(Form->Renamed[File0], u"first");
  // Tab both accepted "first" and opened a new edit on the next sibling, which is now the focused
  // node.
  EXPECT_TRUE(Tree->IsEditing());
  EXPECT_EQ(Tree->FocusedNode(), File0->NextSibling);
  // The open edit is cancelled and the queue pumped, so no editor is left open when the test ends.
  Tree->CancelEditNode();
  Pump(50);
}

// Losing the focus ends an edit: the text is taken with
// toAutoAcceptEditChange (the default) and dropped without it.
TEST_F(TTreeInputTest, TheEditorAcceptsOrCancelsWhenItLosesTheFocus) {
  PVastNode File0 = Tree->GetFirstChild(Top(0));
  // Each call clicks the first file, starts an edit, replaces its text, then gives the focus to
  // the form and pumps so the focus loss is handled; a missing string link returns early instead
  // of being dereferenced.
  auto EditAndLeave = [&](const char16_t* Text) {
    Click(60, RowY(File0));
    Key(VK_F2);
    EXPECT_TRUE(Tree->IsEditing());
    auto* Link = dynamic_cast<TStringEditLink*>(Tree->EditLink());
    if (!Link) return;
    HWND Edit = Link->Edit()->Handle();
    SendMessageW(Edit, EM_SETSEL, 0, -1);
    Type(Text, Edit);
    SetFocus(Form->Handle());
    Pump(50);
  };
  EditAndLeave(u"kept.txt");
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Form->NewTexts, 1);
  EXPECT_EQ(Form->Renamed[File0], u"kept.txt");
  Screenshot(u"treeinput_edit_accepted_on_focus_loss.bmp");
  Tree->SetStringOptions(Tree->StringOptions() - TVTStringOptions{toAutoAcceptEditChange});
  EditAndLeave(u"dropped.txt");
  EXPECT_FALSE(Tree->IsEditing());
  // The count stays 1 and Renamed still holds "kept.txt", so the edit ended by the focus loss was
  // dropped.
  EXPECT_EQ(Form->NewTexts, 1);
  EXPECT_EQ(Form->Renamed[File0], u"kept.txt");
  Tree->SetStringOptions(Tree->StringOptions() + TVTStringOptions{toAutoAcceptEditChange});
}

TEST_F(TTreeInputTest, MultiLineCellsEditOverSeveralLines) {
  PVastNode A = Top(0);
  PVastNode File0 = Tree->GetFirstChild(A);
  Tree->SetMultiline(File0, true);
  // A height of 40 gives the cell room for more than one line of text.
  Tree->SetNodeHeight(File0, 40);
  Click(60, RowY(File0));
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  HWND Edit = dynamic_cast<TStringEditLink*>(Tree->EditLink())->Edit()->Handle();
  LONG Style = GetWindowLongW(Edit, GWL_STYLE);
  EXPECT_TRUE(Style & ES_MULTILINE);
  EXPECT_TRUE(Style & WS_VSCROLL);
  EXPECT_FALSE(Style & ES_AUTOHSCROLL);
  SendMessageW(Edit, EM_SETSEL, 0, -1);
  Type(u"one", Edit);
  // Enter is a new line here; Ctrl+Enter accepts.
  SendMessageW(Edit, WM_KEYDOWN, VK_RETURN, 1);
  SendMessageW(Edit, WM_CHAR, VK_RETURN, 1);
  EXPECT_TRUE(Tree->IsEditing());
  Type(u"two", Edit);
  Screenshot(u"treeinput_editing_multiline.bmp");
  Key(VK_RETURN, false, true, Edit);
  EXPECT_FALSE(Tree->IsEditing());
  // The two typed lines are joined by CR LF in the accepted text.
  EXPECT_EQ(Form->Renamed[File0], u"one\r\ntwo");

  // A single-line cell: a multi-line edit (for its formatting rectangle)
  // without a scroll bar, the text where the cell's is, one line pasted.
  PVastNode File1 = File0->NextSibling;
  Click(60, RowY(File1));
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  Edit = dynamic_cast<TStringEditLink*>(Tree->EditLink())->Edit()->Handle();
  Style = GetWindowLongW(Edit, GWL_STYLE);
  EXPECT_TRUE(Style & ES_MULTILINE);
  EXPECT_FALSE(Style & WS_VSCROLL);
  // "file 1.txt" in the edit starts where "file 2.txt" below it does.
  SendMessageW(Edit, EM_SETSEL, 0, 0);
  Pump(60);
  auto Shot = testsupport::WindowSurfaceImage(Form->Handle());
  RECT FormRect, EditRect;
  GetWindowRect(Form->Handle(), &FormRect);
  GetWindowRect(Edit, &EditRect);
  const TPoint Below = ScreenPt(0, RowY(File1->NextSibling));
  // Scans up to 120 columns from From, each column top to bottom, and returns the first X whose
  // pixel has red, green and blue all below 0x60, or -1 when none is found. The coordinates are in
  // the form's window image.
  auto FirstDark = [&](Integer Top, Integer Bottom, Integer From) {
    for (Integer X = From; X < From + 120; ++X)
      for (Integer Y = Top; Y < Bottom; ++Y) {
        const TColor C = Shot->Canvas()->Pixel(X, Y);
        if ((C & 0xFF) < 0x60 && ((C >> 8) & 0xFF) < 0x60 && ((C >> 16) & 0xFF) < 0x60) return X;
      }
    return Integer{-1};
  };
  // Two pixels inside the edit's left edge, converted from screen to form-window coordinates.
  const Integer From = EditRect.left - FormRect.left + 2;
  const Integer InEdit = FirstDark(EditRect.top - FormRect.top + 2, EditRect.bottom - FormRect.top - 2, From);
  // A 10-pixel band around the next row's Y, so the same scan finds where that row's text starts.
  const Integer InRow = FirstDark(Below.Y - FormRect.top - 5, Below.Y - FormRect.top + 5, From);
  ASSERT_GT(InEdit, 0);
  EXPECT_NEAR(InEdit, InRow, 1);
  ASSERT_TRUE(OpenClipboard(Wnd()));
  EmptyClipboard();
  const std::u16string Two = u"abc\r\ndef";
  // The buffer includes the terminating null, since CF_UNICODETEXT needs one, and is allocated as
  // moveable memory for the clipboard.
  HGLOBAL Data = GlobalAlloc(GMEM_MOVEABLE, (Two.size() + 1) * sizeof(char16_t));
  std::memcpy(GlobalLock(Data), Two.c_str(), (Two.size() + 1) * sizeof(char16_t));
  GlobalUnlock(Data);
  SetClipboardData(CF_UNICODETEXT, Data);
  CloseClipboard();
  SendMessageW(Edit, EM_SETSEL, 0, -1);
  SendMessageW(Edit, WM_PASTE, 0, 0);
  wchar_t Text[32]{};
  GetWindowTextW(Edit, Text, 32);
  // The single-line cell keeps only the first line of the pasted two-line text.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(Text)), u"abc");
  Key(VK_RETURN, false, false, Edit);
  EXPECT_FALSE(Tree->IsEditing());
  EXPECT_EQ(Form->Renamed[File1], u"abc");
}

TEST_F(TTreeInputTest, TheEditorMovesWithItsCell) {
  // Expanding everything makes the first child of the second top node visible, so it can be
  // clicked and edited.
  Tree->FullExpand();
  PVastNode Node = Tree->GetFirstChild(Top(1));
  Click(60, RowY(Node));
  Key(VK_F2);
  ASSERT_TRUE(Tree->IsEditing());
  TVTEdit* Edit = dynamic_cast<TStringEditLink*>(Tree->EditLink())->Edit();
  const Integer Top0 = Edit->Top();
  // The editor follows the scroll offset, and the test expects one SB_LINEUP step to undo exactly
  // this 18-pixel shift.
  Tree->SetOffsetY(Tree->OffsetY() - 18);
  EXPECT_EQ(Edit->Top(), Top0 - 18);
  SendMessageW(Wnd(), WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(Edit->Top(), Top0);
  Tree->CancelEditNode();
  Pump(50);
}

}  // namespace
