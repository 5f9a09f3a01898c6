// The control's data exchange with the system: its data object on the
// clipboard (copy, cut, paste, flush), the formats it renders (its own
// records, texts, CSV, RTF and HTML through the exports), the drag manager
// with the window's drop-target registration, and the drags it starts.
#include "rtl/Win32.h"

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "rtl/Encoding.h"
#include "rtl/ScopeExit.h"
#include "rtl/Win32Handles.h"
#include "treeview/VastTreeControl_win.h"
#include "treeview/VastTreeDataObject_win.h"
#include "treeview/VastTreeDragImage_win.h"
#include "treeview/VastTreeDragManager_win.h"

namespace {

HGLOBAL BlockOf(const void* Data, std::size_t Size) {
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, Size);
  if (!Block) return nullptr;
  const TGlobalLock Lock(Block);
  if (Size) std::memcpy(Lock.Data(), Data, Size);
  return Block;
}

// Text in the system's ANSI code page, ending with one zero.
std::string AnsiText(const String& Text) {
  std::string Result;
  const auto* W = WideCStr(Text);
  // Measures first with a null buffer to get the byte count, then converts into a string of
  // exactly that size. Empty text or a failed measure leaves an empty string. The string itself
  // has no trailing zero; ContentToClipboard appends it.
  const int Length = WideCharToMultiByte(CP_ACP, 0, W, static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  Result.resize(static_cast<std::size_t>(Length));
  if (Length > 0)
    WideCharToMultiByte(CP_ACP, 0, W, static_cast<int>(Text.size()), Result.data(), Length, nullptr, nullptr);
  return Result;
}

String UserListSeparator() {
  wchar_t Buffer[8] = {};
  // GetLocaleInfoW counts the terminating zero, so a result of 0 (failure) or 1 (an empty
  // separator) both fall back to a comma.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, Buffer, 8) <= 1) return u",";
  return String(reinterpret_cast<const char16_t*>(Buffer));
}

// The clipboard's HTML: a header of offsets, then the fragment in a page.
std::string WrapHTML(const std::string& Fragment) {
  // The %.8d fields always print eight digits, so the header's length never changes and every
  // offset can be a constant. The five header lines add up to 13 + 20 + 18 + 24 + 22 = 97
  // characters, which is StartHTML. The other offsets count the fixed page text around the
  // fragment, plus the fragment's byte length N.
  const auto N = static_cast<int>(Fragment.size());
  char Header[128];
  std::snprintf(Header, sizeof(Header),
                "Version:1.0\r\nStartHTML:%.8d\r\nEndHTML:%.8d\r\nStartFragment:%.8d\r\nEndFragment:%.8d\r\n", 97,
                N + 301, 269, N + 269);
  return std::string(Header) + "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">" +
         "<html><head><META http-equiv=Content-Type content=\"text/html; "
         "charset=utf-8\"></head><body><!--StartFragment-->" +
         Fragment + "<!--EndFragment--></body></html>";
}

}  // namespace

void TVastTreeControl::TDragManagerRelease::operator()(IVTDragManager* Manager) const {
  // Used as the deleter of FDragManager. It drops the manager's COM reference instead of deleting
  // the object, and it ignores a null pointer.
  if (Manager) Manager->Release();
}

// ---------------------------------------------------------------- formats and rendering

void TVastTreeControl::NativeClipboardFormats(TFormatEtcArray& Formats) {
  TVTFormatDescriptors Descriptors;
  // The tree's own formats are listed first. DoGetUserClipboardFormats then gets the finished list
  // and may append formats of its own.
  TClipboardFormatList::EnumerateFormats(*this, Descriptors, &ClipboardFormats());
  Formats.clear();
  for (const TVTFormatDescriptor& D : Descriptors) Formats.push_back(ToFormatEtc(D));
  DoGetUserClipboardFormats(Formats);
}

HGLOBAL TVastTreeControl::ContentToClipboard(Word Format, TVSTTextSourceType Source) {
  std::string Payload;
  // Each format takes the texts of the nodes in Source. Plain and CSV text are converted to the
  // ANSI code page, RTF comes back as bytes, and HTML is UTF-8 wrapped in the clipboard header. An
  // unknown format returns null so the caller can report failure.
  if (Format == CF_TEXT) {
    Payload = AnsiText(ContentToText(Source, String(u"\t")));
  } else if (Format == CF_UNICODETEXT) {
    const String Text = ContentToText(Source, String(u"\t"));
    Payload.assign(reinterpret_cast<const char*>(Text.data()), Text.size() * sizeof(char16_t));
    Payload.push_back('\0');  // with the one below, a zero character
  } else if (Format == CF_VTCSV && CF_VTCSV != 0) {
    Payload = AnsiText(ContentToText(Source, UserListSeparator()));
  } else if ((Format == CF_VTRTF || Format == CF_VTRTFNOOBJS) && Format != 0) {
    Payload = ContentToRTF(Source);
  } else if (Format == CF_VTHTML && CF_VTHTML != 0) {
    const TBytes Utf8 = TEncoding::UTF8()->GetBytes(ContentToHTML(Source, String()));
    Payload = WrapHTML(std::string(Utf8.begin(), Utf8.end()));
  } else {
    return nullptr;
  }
  // A single zero byte ends the ANSI, RTF and HTML payloads. For Unicode it completes the two-byte
  // zero character.
  Payload.push_back('\0');
  return BlockOf(Payload.data(), Payload.size());
}

HRESULT TVastTreeControl::RenderNativeData(const FORMATETC& FormatEtcIn, STGMEDIUM& Medium, bool ForClipboard) {
  Medium = STGMEDIUM{};
  HRESULT Result = E_FAIL;
  // The tree's own record format can be delivered as a stream or as a global block. The stream is
  // chosen whenever the request allows it.
  if (FormatEtcIn.cfFormat == CF_VASTTREE && (FormatEtcIn.tymed & (TYMED_HGLOBAL | TYMED_ISTREAM))) {
    const TBytes Records = RenderNativeTreeData(ForClipboard);
    if (FormatEtcIn.tymed & TYMED_ISTREAM) {
      IStream* Stream = nullptr;
      if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &Stream))) return E_OUTOFMEMORY;
      ULONG Written = 0;
      if (!Records.empty()) Stream->Write(Records.data(), static_cast<ULONG>(Records.size()), &Written);
      LARGE_INTEGER Zero{};
      // The stream is rewound so the receiver reads from the first record and not from the end of
      // what was written.
      Stream->Seek(Zero, STREAM_SEEK_SET, nullptr);
      Medium.tymed = TYMED_ISTREAM;
      Medium.pstm = Stream;
      return S_OK;
    }
    // An empty record set still succeeds as an empty stream, but as a block it is an error.
    if (Records.empty()) return E_FAIL;
    const TBytes Block = MakeNativeBlock(Records);
    HGLOBAL Handle = BlockOf(Block.data(), Block.size());
    if (!Handle) return E_OUTOFMEMORY;
    Medium.tymed = TYMED_HGLOBAL;
    Medium.hGlobal = Handle;
    return S_OK;
  }
  // The owner gets the first chance at every other format. Its result is kept, so a format the
  // tree cannot render returns the owner's failure code.
  Result = DoRenderOLEData(FormatEtcIn, Medium, ForClipboard);
  if (SUCCEEDED(Result)) return Result;
  // The string tree's texts.
  try {
    // A clipboard rendering covers the nodes marked by the last cut or copy. A drag rendering
    // covers the current selection.
    HGLOBAL Handle = ContentToClipboard(FormatEtcIn.cfFormat, ForClipboard ? tstCutCopySet : tstSelected);
    if (!Handle) return Result;
    // The medium is cleared again because DoRenderOLEData may have written to it before failing.
    Medium = STGMEDIUM{};
    Medium.tymed = TYMED_HGLOBAL;
    Medium.hGlobal = Handle;
    return S_OK;
  } catch (...) {
    // A C++ exception must not cross the COM boundary back into OLE, so any error becomes E_FAIL.
    return E_FAIL;
  }
}

// ---------------------------------------------------------------- the clipboard

void TVastTreeControl::CopyToClipboard() {
  if (SelectedCount() == 0) return;
  TComPtr<IDataObject> Data(new TVTDataObject(this, true));
  // The nodes are marked and the state changes only after the clipboard has accepted the data
  // object. A refused clipboard leaves the tree untouched.
  if (OleSetClipboard(Data.Get()) != S_OK) return;
  MarkCutCopySelection();
  DoStateChange({tsCopyPending});
  // Repainting the whole tree shows the new cut or copy marks.
  InvalidateAll();
}

void TVastTreeControl::CutToClipboard() {
  if (SelectedCount() == 0 || ReadOnly()) return;
  TComPtr<IDataObject> Data(new TVTDataObject(this, true));
  if (OleSetClipboard(Data.Get()) != S_OK) return;
  MarkCutCopySelection();
  // A cut replaces a pending copy: tsCutPending is set and tsCopyPending cleared.
  DoStateChange({tsCutPending}, {tsCopyPending});
  InvalidateAll();
}

bool TVastTreeControl::PasteFromClipboard() {
  if (ReadOnly()) return false;
  TComPtr<IDataObject> Data;
  // Failing to reach the clipboard is raised as an exception, not returned as false. false comes
  // only from ProcessOLEData or a read-only tree.
  if (OleGetClipboard(Data.Put()) != S_OK || !Data)
    throw EVastTreeError(u"Clipboard operation failed.", hcTFClipboardFailed);
  TOleDataSource Source(Data.Get());
  TBaseVastTree* SourceTree = SourceTreeOfDataObject(Source);
  const bool Result = ProcessOLEData(SourceTree, Source, FocusedNode(), DefaultPasteMode(),
                                     SourceTree && SourceTree->TreeStates().Contains(tsCutPending));
  if (SourceTree) {
    if (SourceTree == this) {
      // Moved within the tree: the marks go with the pending cut.
      if (HasState(tsCutPending)) CancelCutOrCopy();
    } else {
      // A paste into another tree completes the source's pending cut or copy.
      SourceTree->FinishCutOrCopy();
    }
  }
  return Result;
}

void TVastTreeControl::FlushClipboard() {
  // Only a pending cut or copy means the clipboard may still hold this tree's data object.
  // Otherwise there is nothing to flush.
  if (!HasState(tsCutPending) && !HasState(tsCopyPending)) return;
  // tsClipboardFlushing stays set while OleFlushClipboard renders the data object's formats onto
  // the clipboard and releases the object. The scope clears it on return.
  const TTreeStateScope Flushing(*this, tsClipboardFlushing);
  OleFlushClipboard();
  CancelCutOrCopy();
}

void TVastTreeControl::EmptyClipboardOfTree() {
  // Only called while a cut or copy is pending, so the clipboard holds this
  // tree's data object; releasing it cancels the marks.
  OleSetClipboard(nullptr);
}

bool TVastTreeControl::ProcessOLEData(TBaseVastTree* Source, IDataObject* DataObject, PVastNode TargetNode,
                                      TVTNodeAttachMode Mode, bool Optimized) {
  // Wraps the raw interface and forwards to the overload that takes a TOleDataSource. The two
  // overloads below do the same.
  TOleDataSource Data(DataObject);
  return ProcessOLEData(Source, Data, TargetNode, Mode, Optimized);
}

TBaseVastTree* TVastTreeControl::SourceTreeOfDataObject(IDataObject* DataObject) {
  TOleDataSource Data(DataObject);
  return SourceTreeOfDataObject(Data);
}

bool TVastTreeControl::ProcessDrop(IDataObject* DataObject, PVastNode TargetNode, Integer& Effect,
                                   TVTNodeAttachMode Mode) {
  TOleDataSource Data(DataObject);
  return ProcessDrop(Data, TargetNode, Effect, Mode);
}

// ---------------------------------------------------------------- drag and drop

IVTDragManager* TVastTreeControl::DragManager() {
  // The manager is made on first use. DoCreateDragManager can supply a custom one; otherwise the
  // default manager for this control is made. From then on FDragManager owns the reference.
  if (!FDragManager) {
    IVTDragManager* Manager = DoCreateDragManager();
    if (!Manager) Manager = new TVTDragManager(this);
    FDragManager.reset(Manager);
  }
  return FDragManager.get();
}

IDataObject* TVastTreeControl::CreateDragDataObject() {
  IDataObject* Result = DoCreateDataObject();
  // The default data object is made only when DoCreateDataObject returned nothing and no
  // OnCreateDataObject handler is assigned. A handler that returns null therefore leaves the
  // result null.
  if (!Result && !OnCreateDataObject) Result = new TVTDataObject(this, false);
  return Result;
}

bool TVastTreeControl::IsOleDropTarget() const {
  // Reports false until a drag manager exists. GetIsDropTarget is not const, hence the cast.
  return FDragManager && const_cast<IVTDragManager*>(FDragManager.get())->GetIsDropTarget();
}

void TVastTreeControl::RegisterDropTarget(bool Register) {
  // Does nothing if the window is already in the requested state or has no handle yet.
  if (Register == FDropTargetRegistered || !HandleAllocated()) return;
  if (Register) {
    IDropTarget* Target = nullptr;
    if (SUCCEEDED(DragManager()->QueryInterface(__uuidof(IDropTarget), reinterpret_cast<void**>(&Target)))) {
      FDropTargetRegistered = SUCCEEDED(RegisterDragDrop(FHandle, Target));
      // QueryInterface added a reference for this function alone. RegisterDragDrop keeps its own,
      // so this one is released whether or not registration worked.
      Target->Release();
    }
  } else {
    RevokeDragDrop(FHandle);
    FDropTargetRegistered = false;
  }
}

void TVastTreeControl::RunOleDragLoop(Integer AllowedEffects, IDataObject* DataObject, Integer& DragEffect) {
  IDropSource* Source = nullptr;
  // The effect is reset first so that an early return reports no effect.
  DragEffect = DropEffectNone;
  if (FAILED(DragManager()->QueryInterface(__uuidof(IDropSource), reinterpret_cast<void**>(&Source)))) return;
  DWORD Effect = DROPEFFECT_NONE;
  const DWORD Allowed = static_cast<DWORD>(AllowedEffects);
  // The shell's loop knows the tree's window (its drag picture goes with
  // it); before version 6 the plain OLE loop runs.
  const HRESULT Result = IsWindowsSixOrLater() && ShellDragLoop
                             ? ShellDragLoop(FHandle, DataObject, Source, Allowed, &Effect)
                             : ::DoDragDrop(DataObject, Source, Allowed, &Effect);
  Source->Release();
  // Only a completed drop reports the effect the loop chose. A cancelled drag or a failed loop
  // reports none.
  DragEffect = Result == DRAGDROP_S_DROP ? static_cast<Integer>(Effect) : DropEffectNone;
}

void TVastTreeControl::DoOleDrag(TPoint P) {
  const Integer Allowed = BeginOleDragSource();
  Integer Effect = DropEffectNone;
  IDataObject* Data = nullptr;
  // Runs on every way out, including the early return when there is no data object. It releases
  // the object, ends the drag at the cursor's client position, hides the drag image and passes the
  // effect to EndOleDragSource; without a loop that effect is still none.
  const TScopeExit Ended([&] {
    if (Data) Data->Release();
    // An OLE drop has no control of the class library as its target (it
    // may be another program's window): LastDragEffect tells what it did.
    POINT Cursor{};
    GetCursorPos(&Cursor);
    if (FHandle) ::ScreenToClient(FHandle, &Cursor);
    DoEndDrag(nullptr, Cursor.x, Cursor.y);
    if (FDragImage) FDragImage->EndDrag();
    EndOleDragSource(Effect);
  });
  {
    // The data travels in the data object; an object a start handler made
    // is not used and is freed here.
    TDragObject* DragObject = nullptr;
    DoStartDrag(DragObject);
    const std::unique_ptr<TDragObject> Unused(DragObject);
  }
  Data = DragManager()->GetDataObject();
  if (!Data) return;
  PrepareDragImage(P, Data);
  RunOleDragLoop(Allowed, Data, Effect);
  SetLastDragEffect(Effect);
  // The manager is told the drag left, so no drop-target state lingers after the loop ends.
  DragManager()->ForceDragLeave();
}

void TVastTreeControl::FinishDrag() {
  // Does nothing unless some drag state is set. tsOLEDragging counts as a reason to run, but it is
  // not among the states cleared below.
  if (!HasState(tsOLEDragging) && !HasState(tsUserDragObject) && !HasState(tsVCLDragging) &&
      !HasState(tsVCLDragPending) && !HasState(tsVCLDragFinished))
    return;
  DoStateChange({}, {tsUserDragObject, tsVCLDragging, tsVCLDragPending, tsVCLDragFinished});
  if (!HandleAllocated()) return;
  // The button that dragged comes up where the pointer is, so the mouse
  // handling completes its gesture.
  UINT Up = WM_LBUTTONUP;
  // The right button takes precedence over the middle one, and the left button is the default.
  if (HasState(tsRightButtonDown))
    Up = WM_RBUTTONUP;
  else if (HasState(tsMiddleButtonDown))
    Up = WM_MBUTTONUP;
  POINT Cursor;
  GetCursorPos(&Cursor);
  ::ScreenToClient(FHandle, &Cursor);
  SendMessageW(FHandle, Up, 0, MAKELPARAM(Cursor.x, Cursor.y));
}

// ---------------------------------------------------------------- the class library's own drag and drop

void TVastTreeControl::BeginDrag(bool Immediate, Integer Threshold) { TBaseVastTree::BeginDrag(Immediate, Threshold); }

// Counts as dragging if either the tree's own OLE drag or the class library's drag is running.
bool TVastTreeControl::Dragging() const { return TBaseVastTree::Dragging() || TCustomControl::Dragging(); }

void TVastTreeControl::BeginPlatformDrag(bool Immediate, Integer Threshold) {
  TCustomControl::BeginDrag(Immediate, Threshold);
}

void TVastTreeControl::DoStartDrag(TDragObject*& DragObject) {
  TCustomControl::DoStartDrag(DragObject);
  // Marks the drag as carrying a handler-made object. CMDrag then passes that object on as the
  // source instead of the control behind it.
  if (DragObject) DoStateChange({tsUserDragObject});
}

void TVastTreeControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  // Both the end and the cancellation of a library drag run FinishDrag, which clears the drag
  // states and completes the mouse gesture.
  FinishDrag();
}

void TVastTreeControl::DragCanceled() {
  TCustomControl::DragCanceled();
  FinishDrag();
}

void TVastTreeControl::CMDrag(TMessage& Message) {
  auto* Rec = reinterpret_cast<TDragRec*>(Message.LParam);
  // Docking messages and messages without a record go to the base window procedure unchanged.
  if (!Rec || Rec->Docking) {
    TCustomControl::WndProc(Message);
    return;
  }
  // The control a plain drag object stands for is the source, unless the
  // source made an object of its own; a tree is named by its tree side, as
  // in OLE drags.
  TObject* Source = Rec->Source;
  if (!HasState(tsUserDragObject))
    if (auto* ControlObject = dynamic_cast<TDragControlObject*>(Rec->Source)) {
      TControl* Control = ControlObject->Control();
      if (auto* SourceTree = dynamic_cast<TBaseVastTree*>(Control))
        Source = SourceTree;
      else
        Source = Control;
    }
  const auto Keys = [] {
    TShiftState Shift;
    // GetKeyState's high bit marks a key as down, which makes the value negative.
    if (GetKeyState(VK_SHIFT) < 0) Shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) Shift.Include(ssCtrl);
    return Shift;
  };
  const TDragMessage Kind = static_cast<TDragMessage>(Message.WParam);
  switch (Kind) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      TDragState State = dsDragMove;
      if (Kind == dmDragEnter) {
        DoStateChange({tsVCLDragging});
        State = dsDragEnter;
      } else if (Kind == dmDragLeave) {
        DoStateChange({tsVCLDragFinished}, {tsVCLDragging});
        State = dsDragLeave;
      } else {
        const TPoint P = ScreenToClient(Rec->Pos);
        DoAutoScroll(P.X, P.Y);
      }
      // Enter, move and leave all go through OleDragOver with copy and move allowed. The node and
      // effect it leaves are kept, because the drop message reuses the values from the last move.
      Integer Effect = DropEffectCopy | DropEffectMove;
      OleDragOver(Source, Keys(), State, Rec->Pos, Effect);
      FLastVCLDragTarget = DropTargetNode();
      FVCLDragEffect = Effect;
      // The drop target is cleared after the leave has been recorded, so FLastVCLDragTarget still
      // holds the node it left.
      if (Kind == dmDragLeave) SetDropTargetNode(nullptr);
      Message.Result = Effect;
      break;
    }
    case dmDragDrop: {
      const TShiftState Shift = Keys();
      // The remembered node is restored for the drop, and the scope clears it again afterwards,
      // even if DoDragDrop throws. The drop carries no data object and an empty format list.
      SetDropTargetNode(FLastVCLDragTarget);
      const TScopeExit Forget([this] { SetDropTargetNode(nullptr); });
      Integer Effect = FVCLDragEffect;
      DoDragDrop(Source, nullptr, TFormatArray{}, Shift, ScreenToClient(Rec->Pos), Effect, LastDropMode());
      break;
    }
    case dmFindTarget: {
      TControl* Found = ControlAtPos(ScreenToClient(Rec->Pos), false, false);
      // Another control at the point becomes the target, otherwise the tree itself. A pending
      // library drag is promoted to a running one here, cancelling a pending click or edit.
      Rec->Target = Found ? Found : this;
      Message.Result = reinterpret_cast<LRESULT>(Rec->Target);
      if (HasState(tsVCLDragPending)) DoStateChange({tsVCLDragging}, {tsClearPending, tsEditPending, tsVCLDragPending});
      break;
    }
    case dmDragCancel:
      break;
  }
}

// ---------------------------------------------------------------- repainting under the tree's own drag image

bool TVastTreeControl::OwnDragImageShown() const {
  return (FDragImage && FDragImage->Visible()) || (FHeaderDragImage && FHeaderDragImage->Visible());
}

void TVastTreeControl::DoDragExpand() {
  // Whenever the source draws its picture itself (the system's drop-target
  // helper may be there and still leave the picture to the source).
  TVTDragImage* Image = nullptr;
  // The picture is hidden only when the drag source is a tree of this class whose own drag image
  // is visible. Otherwise Image stays null and nothing is hidden or shown.
  if (FDragManager)
    if (auto* Source = dynamic_cast<TVastTreeControl*>(FDragManager->GetDragSource()))
      if (Source->FDragImage && Source->FDragImage->Visible()) Image = Source->FDragImage.get();
  if (Image) Image->HideDragImage();
  // The scope brings the picture back after the expansion, even if DoDragExpand throws.
  const TScopeExit Reshow([Image] {
    if (Image) Image->ShowDragImage();
  });
  TCustomVastStringTree::DoDragExpand();
}

void TVastTreeControl::RedrawWithDragImage(TBaseVastTree* Source, const TRect& TreeRect, bool UpdateNCArea,
                                           bool ReshowDragImage) {
  if (!FHandle) return;
  // The area is clipped to the client area. For example, TreeRect {-10, 5, 500, 40} in a 300-wide
  // client becomes {0, 5, 300, 40}. An area wholly outside leaves an empty rectangle and nothing
  // is done.
  const TRect R{std::max<Integer>(TreeRect.Left, 0), std::max<Integer>(TreeRect.Top, 0),
                std::min<Integer>(TreeRect.Right, ClientWidth()), std::min<Integer>(TreeRect.Bottom, ClientHeight())};
  if (R.IsEmpty()) return;
  // Painted at once: the image takes its new background from the window.
  const RECT Update{R.Left, R.Top, R.Right, R.Bottom};
  RedrawWindow(FHandle, &Update, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE | (UpdateNCArea ? RDW_FRAME : 0));
  auto* SourceControl = dynamic_cast<TVastTreeControl*>(Source);
  // Only a source of this class has a drag image to refresh. Other sources get the repaint alone.
  if (!SourceControl) return;
  TVTDragImage* Image = SourceControl->FDragImage.get();
  // The node drag image is preferred. The header's drag image is used only when the node image is
  // missing or hidden.
  if ((!Image || !Image->Visible()) && SourceControl->FHeaderDragImage && SourceControl->FHeaderDragImage->Visible())
    Image = SourceControl->FHeaderDragImage.get();
  if (Image) Image->RecaptureBackground(FHandle, R, UpdateNCArea, ReshowDragImage);
}
