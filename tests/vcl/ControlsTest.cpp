// The control base's own properties: their defaults, the ones a control
// takes from its parent, the automatic drag driven by real mouse input,
// and the input method a control asks for while it has the focus.
#include <gtest/gtest.h>

#include "rtl/Win32.h"
// After the Windows header it needs.
#include <imm.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VclTestSupport.h"
#include "tests/support/MessagePump_win.h"
#include "tests/support/MouseInput_win.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

// A panel that takes what is dragged onto it and notes what it saw.
class TDropPanel : public TPanel {
public:
  using TPanel::TPanel;
  std::vector<std::string> Seen;
  std::vector<HCURSOR> Cursors;  // the pointer at each move over it

protected:
  void DragOver(TObject* Source, Integer, Integer, TDragState State, bool& Accept) override {
    Accept = true;
    if (State == dsDragMove) Cursors.push_back(GetCursor());
    (void)Source;
  }
  void DragDrop(TObject* Source, Integer, Integer) override {
    Seen.push_back(Source == Dragged ? "dropped the source" : "dropped something else");
  }

public:
  TObject* Dragged = nullptr;  // not owned
};

class TDragForm : public TForm {
public:
  explicit TDragForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Control drags");
    SetClientSize(400, 200);
    SetLeft(60);
    SetTop(60);
    Source = new TPanel(this);
    Source->SetBounds(20, 20, 120, 80);
    Source->SetParent(this);
    Target = new TDropPanel(this);
    Target->SetBounds(240, 20, 120, 80);
    Target->Dragged = Source;
    Target->SetParent(this);
  }
  TPanel* Source;
  TDropPanel* Target;
};

using testsupport::DriveMouseDrag;

}  // namespace

TEST(ControlProperties, PublishedDefaults) {
  Application->Initialize();
  std::unique_ptr<TForm> Form(TCustomForm::Create<TForm>(Application));
  auto* Panel = new TPanel(Form.get());
  auto* Label = new TLabel(Form.get());
  for (TControl* C : {static_cast<TControl*>(Panel), static_cast<TControl*>(Label)}) {
    EXPECT_EQ(C->BiDiMode(), bdLeftToRight);
    EXPECT_TRUE(C->ParentBiDiMode());
    EXPECT_EQ(C->DragMode(), dmManual);
    EXPECT_EQ(C->DragKind(), dkDrag);
    EXPECT_EQ(C->DragCursor(), crDrag);
  }
  EXPECT_FALSE(Panel->AutoSize());
  EXPECT_TRUE(Label->AutoSize());  // a label fits its text unless told otherwise
  EXPECT_TRUE(Panel->Ctl3D());
  EXPECT_TRUE(Panel->ParentCtl3D());
  EXPECT_EQ(Panel->ImeMode(), imDontCare);
  EXPECT_EQ(Panel->ImeName(), u"");
}

// Each window finds its control (the library's own windows and the system
// ones it subclasses), a made-anew window too; a window gone, by its
// control's end or destroyed by itself, and a window the library did not
// make, find none.
TEST(ControlProperties, EachWindowFindsItsControlAndNoOther) {
  Application->Initialize();
  std::unique_ptr<TForm> Form(TCustomForm::Create<TForm>(Application));
  auto* Panel = new TPanel(Form.get());
  Panel->SetParent(Form.get());
  auto* Edit = new TEdit(Form.get());
  Edit->SetParent(Form.get());
  for (TWinControl* C :
       {static_cast<TWinControl*>(Form.get()), static_cast<TWinControl*>(Panel), static_cast<TWinControl*>(Edit)})
    EXPECT_EQ(TWinControl::FindControl(C->Handle()), C);

  HWND avant = Panel->Handle();
  Panel->RecreateWnd();
  EXPECT_EQ(TWinControl::FindControl(Panel->Handle()), Panel);
  if (Panel->Handle() != avant) {
    EXPECT_EQ(TWinControl::FindControl(avant), nullptr);
  }
  avant = Panel->Handle();
  ::DestroyWindow(avant);
  EXPECT_FALSE(Panel->HandleAllocated());
  EXPECT_EQ(TWinControl::FindControl(avant), nullptr);
  EXPECT_EQ(TWinControl::FindControl(Panel->Handle()), Panel);
  Panel->SetText(u"again");  // its messages reach it
  EXPECT_EQ(Panel->Text(), u"again");

  const HWND edit = Edit->Handle();
  delete Edit;
  EXPECT_EQ(TWinControl::FindControl(edit), nullptr);
  const HWND etranger = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, Form->Handle(), nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(etranger, nullptr);
  EXPECT_EQ(TWinControl::FindControl(etranger), nullptr);
  ::DestroyWindow(etranger);
}

// With ParentBiDiMode and ParentCtl3D a control takes its parent's value
// when it is put on it and whenever the parent's changes, down through the
// levels; setting its own value stops that until the flag is set again. An
// edit's frame follows Ctl3D: sunken with it, flat without.
TEST(ControlProperties, ReadingDirectionAndThe3DLookFollowTheParent) {
  Application->Initialize();
  std::unique_ptr<TForm> Form(TCustomForm::Create<TForm>(Application));
  Form->SetBiDiMode(bdRightToLeft);
  Form->SetCtl3D(false);
  auto* Panel = new TPanel(Form.get());
  auto* Edit = new TEdit(Form.get());
  auto* Label = new TLabel(Form.get());
  Edit->SetParent(Panel);
  Label->SetParent(Panel);
  EXPECT_EQ(Edit->BiDiMode(), bdLeftToRight);  // not on the form yet
  Panel->SetParent(Form.get());
  for (TControl* C : {static_cast<TControl*>(Panel), static_cast<TControl*>(Edit), static_cast<TControl*>(Label)})
    EXPECT_EQ(C->BiDiMode(), bdRightToLeft);
  EXPECT_FALSE(Panel->Ctl3D());
  EXPECT_FALSE(Edit->Ctl3D());

  Form->Show();
  // Without the sunken frame the edit draws its flat line itself, inside
  // the window (it takes WS_BORDER out of its style).
  const auto Styles = [&] {
    return (GetWindowLongPtrW(Edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) ? "sunken" : "flat";
  };
  EXPECT_STREQ(Styles(), "flat");
  Edit->SetText(u"kept");
  Form->SetCtl3D(true);
  EXPECT_TRUE(Edit->Ctl3D());
  EXPECT_STREQ(Styles(), "sunken");
  EXPECT_EQ(Edit->Text(), u"kept");

  // Its own value: the parent's changes pass it by.
  Edit->SetCtl3D(false);
  EXPECT_FALSE(Edit->ParentCtl3D());
  Edit->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(Edit->ParentBiDiMode());
  Form->SetCtl3D(false);
  Form->SetCtl3D(true);
  Form->SetBiDiMode(bdRightToLeftNoAlign);
  EXPECT_FALSE(Edit->Ctl3D());
  EXPECT_STREQ(Styles(), "flat");
  EXPECT_EQ(Edit->BiDiMode(), bdLeftToRight);
  EXPECT_EQ(Label->BiDiMode(), bdRightToLeftNoAlign);
  // Following again takes the parent's at once.
  Edit->SetParentCtl3D(true);
  Edit->SetParentBiDiMode(true);
  EXPECT_TRUE(Edit->Ctl3D());
  EXPECT_STREQ(Styles(), "sunken");
  EXPECT_EQ(Edit->BiDiMode(), bdRightToLeftNoAlign);
}

class ControlDragTest : public TApplicationTest {
protected:
  void SetUp() override {
    TApplicationTest::SetUp();
    Form = TCustomForm::Create<TDragForm>(Application);
    Form->Show();
    SetForegroundWindow(Form->Handle());
    testsupport::PumpMessagesFor(100);
    Source = Form->Source;
    Target = Form->Target;
    Source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Seen.push_back("press"); };
    Source->OnClick = [this](TObject*) { Seen.push_back("click"); };
    Source->OnStartDrag = [this](TObject*, TDragObject*&) { Seen.push_back("start"); };
    Source->OnEndDrag = [this](TObject*, TObject* To, Integer, Integer) {
      Seen.push_back(To == Target ? "end on the target" : To ? "end elsewhere" : "end without a target");
    };
  }
  void TearDown() override {
    delete Form;
    TApplicationTest::TearDown();
  }
  // A drag gesture from the middle of the source to the middle of the
  // target; what the source and the target saw.
  std::vector<std::string> Drag() {
    Seen.clear();
    Target->Seen.clear();
    Target->Cursors.clear();
    EXPECT_TRUE(DriveMouseDrag(Source->ClientToScreen(TPoint{60, 40}), Target->ClientToScreen(TPoint{60, 40})));
    testsupport::PumpMessagesFor(100);
    std::vector<std::string> All = Seen;
    All.insert(All.end(), Target->Seen.begin(), Target->Seen.end());
    return All;
  }
  TDragForm* Form = nullptr;
  TPanel* Source = nullptr;
  TDropPanel* Target = nullptr;
  std::vector<std::string> Seen;
};

// In the manual mode a press on the control is a press, and moving the
// pointer away drags nothing. In the automatic mode the press starts a
// drag instead: the control hears no press, the drag starts once the
// pointer moves, the target takes the drop, and the pointer over the
// accepting target is the control's DragCursor. Docking, which the library
// does not do, leaves the press a press.
TEST_F(ControlDragTest, TheAutomaticModeDragsTheControlFromAPress) {
  EXPECT_EQ(Drag(), (std::vector<std::string>{"press"}));

  const HCURSOR Cross = LoadCursorW(nullptr, IDC_CROSS);
  constexpr TCursor crOwnDrag = 7;
  Screen->SetCursors(crOwnDrag, CopyCursor(Cross));
  Source->SetDragCursor(crOwnDrag);
  Source->SetDragMode(dmAutomatic);
  EXPECT_EQ(Drag(), (std::vector<std::string>{"start", "end on the target", "dropped the source"}));
  ASSERT_GE(Target->Cursors.size(), 2u);
  EXPECT_EQ(Target->Cursors.back(), Screen->Cursors(crOwnDrag));
  EXPECT_FALSE(Source->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);

  Source->SetDragKind(dkDock);
  EXPECT_EQ(Drag(), (std::vector<std::string>{"press"}));
  Screen->SetCursors(crOwnDrag, nullptr);
}

// The input method follows the control's ImeMode each time it takes the
// focus: none for imDisable, closed or open, and back to the window's own
// context once the mode no longer disables it.
TEST(ControlProperties, TheInputMethodFollowsImeModeOnFocus) {
  Application->Initialize();
  std::unique_ptr<TForm> Form(TCustomForm::Create<TForm>(Application));
  Form->SetClientSize(300, 100);
  auto* Edit = new TEdit(Form.get());
  Edit->SetParent(Form.get());
  auto* Other = new TEdit(Form.get());
  Other->SetTop(40);
  Other->SetParent(Form.get());
  Form->Show();
  SetForegroundWindow(Form->Handle());
  testsupport::PumpMessagesFor(50);
  const auto FocusWith = [&](TImeMode Mode) {
    Other->SetFocus();
    Edit->SetImeMode(Mode);
    Edit->SetFocus();
  };
  const auto Open = [&] {
    HIMC Context = ImmGetContext(Edit->Handle());
    if (!Context) return std::string("no input method");
    const bool Opened = ImmGetOpenStatus(Context) != FALSE;
    ImmReleaseContext(Edit->Handle(), Context);
    return std::string(Opened ? "open" : "closed");
  };
  FocusWith(imOpen);
  EXPECT_EQ(Open(), "open");
  FocusWith(imClose);
  EXPECT_EQ(Open(), "closed");
  FocusWith(imDisable);
  EXPECT_EQ(Open(), "no input method");
  FocusWith(imDontCare);
  EXPECT_NE(Open(), "no input method");
}
