// The tree in its window, as other programs and the system see it: the
// system's record helpers, the tree-view queries (own nodes only, bad
// pointers), accessibility providers and the accessible object, a freed
// image list, the drop target, and the exports' fonts.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TreeControlTest_win.h"

namespace {

// The system records these helpers fill carry their own sizes (sizeof, not
// a 32-bit constant), so the calls succeed in the 64-bit build as well.
TEST_F(TTreeControlTest, SystemRecordHelpersWorkAtThisPointerSize) {
  TBitmap Target(32, 32);
  Target.Canvas()->Brush()->SetColor(clWhite);
  Target.Canvas()->FillRect(TRect{0, 0, 32, 32});
  DrawImageGrayed(Form->Images, Target.Canvas(), 8, 8, 0);  // the closed folder, greyed
  int Drawn = 0;
  for (Integer Y = 8; Y < 24; ++Y)
    for (Integer X = 8; X < 24; ++X)
      if (Target.Canvas()->Pixel(X, Y) != ColorToRGB(clWhite)) ++Drawn;
  EXPECT_GT(Drawn, 20);
  HIGHCONTRASTW Contrast{};
  Contrast.cbSize = sizeof(Contrast);
  const bool Asked = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(Contrast), &Contrast, 0) != 0;
  EXPECT_TRUE(Asked);
  EXPECT_EQ(IsHighContrastOn(), Asked && (Contrast.dwFlags & HCF_HIGHCONTRASTON) != 0);
  Integer W = 0, H = 0;
  TBitmap Dib(10, 7);
  Dib.SetPixelFormat(pf32bit);
  EXPECT_NE(SelectedBitmapBits(Dib.Canvas()->Handle(), W, H), nullptr);
  EXPECT_EQ(W, 10);
  EXPECT_EQ(H < 0 ? -H : H, 7);
}

TEST_F(TTreeControlTest, TreeViewQueriesAnswerOnlyForOwnNodes) {
  PVastNode Folder0 = Folder(0);
  HWND W = Tree->Handle();
  EXPECT_EQ(SendMessageW(W, TVM_GETNEXTITEM, TVGN_ROOT, 0), reinterpret_cast<LRESULT>(Folder0));
  EXPECT_EQ(SendMessageW(W, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(Folder0)), 0);
  EXPECT_EQ(SendMessageW(W, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(Folder0)),
            reinterpret_cast<LRESULT>(Folder0->FirstChild));
  // A handle that is not one of ours is never followed.
  alignas(16) Byte Fake[256] = {};
  EXPECT_EQ(SendMessageW(W, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(Fake)), 0);
  TVITEMW Item{};
  Item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_CHILDREN | TVIF_STATE;
  Item.hItem = reinterpret_cast<HTREEITEM>(Folder0);
  wchar_t Text[5];
  Item.pszText = Text;
  Item.cchTextMax = 5;
  ASSERT_EQ(SendMessageW(W, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item)), 1);
  EXPECT_EQ(std::wstring(Text), L"Fold");
  EXPECT_EQ(Item.cChildren, static_cast<int>(FilesPerFolder));
  EXPECT_TRUE(Item.state & TVIS_EXPANDED);
  Item.hItem = reinterpret_cast<HTREEITEM>(Fake);
  EXPECT_EQ(SendMessageW(W, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item)), 0);
  RECT R{};
  std::memcpy(&R, &Folder0, sizeof(Folder0));
  ASSERT_EQ(SendMessageW(W, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&R)), 1);
  EXPECT_EQ(R.top, 0);
  EXPECT_EQ(R.bottom, 18);
  // Nobody provides accessibility objects here.
  EXPECT_EQ(SendMessageW(W, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)), 0);
}

// Any program may post these codes with any pointer: what the pointers
// lead to is read and written only where that is safe, and only our own
// nodes are answered for. Sends from this thread with sound pointers are
// still answered.
TEST_F(TTreeControlTest, TreeViewQueriesWithBadPointersNeitherCrashNorWrite) {
  HWND W = Tree->Handle();
  PVastNode Folder0 = Folder(0);
  // Memory that was there and is gone (kept reserved, so that nothing else
  // comes to live at that address during the test).
  void* Freed = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(Freed, nullptr);
  std::memset(Freed, 0x33, 4096);
  ASSERT_TRUE(VirtualFree(Freed, 4096, MEM_DECOMMIT));
  // Two pages, the second reserved only: a text buffer running off the end
  // of the first.
  auto* Pages = static_cast<Byte*>(VirtualAlloc(nullptr, 8192, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(Pages, nullptr);
  ASSERT_NE(VirtualAlloc(Pages, 4096, MEM_COMMIT, PAGE_READWRITE), nullptr);
  // A read-only page holding sound requests for our own node.
  auto* ReadOnly = static_cast<Byte*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(ReadOnly, nullptr);
  auto* Fixed = reinterpret_cast<TVITEMW*>(ReadOnly);
  Fixed->mask = TVIF_HANDLE | TVIF_TEXT | TVIF_CHILDREN | TVIF_STATE;
  Fixed->hItem = reinterpret_cast<HTREEITEM>(Folder0);
  Fixed->pszText = reinterpret_cast<wchar_t*>(ReadOnly + 2048);
  Fixed->cchTextMax = 16;
  std::memcpy(ReadOnly + 1024, &Folder0, sizeof(Folder0));
  DWORD Old = 0;
  ASSERT_TRUE(VirtualProtect(ReadOnly, 4096, PAGE_READONLY, &Old));
  std::vector<Byte> Before(ReadOnly, ReadOnly + 4096);
  // Writable records whose text goes to freed memory or off the end.
  TVITEMW ToFreed{};
  ToFreed.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_CHILDREN;
  ToFreed.hItem = reinterpret_cast<HTREEITEM>(Folder0);
  ToFreed.pszText = static_cast<wchar_t*>(Freed);
  ToFreed.cchTextMax = 16;
  TVITEMW OffTheEnd = ToFreed;
  OffTheEnd.pszText = reinterpret_cast<wchar_t*>(Pages + 4096 - 4);
  std::memset(Pages + 4096 - 4, 0x5A, 4);
  const TVITEMW ToFreedBefore = ToFreed, OffTheEndBefore = OffTheEnd;

  const LPARAM BadBuffers[] = {0x10, reinterpret_cast<LPARAM>(Freed), reinterpret_cast<LPARAM>(Pages + 4096 - 8),
                               reinterpret_cast<LPARAM>(ReadOnly), reinterpret_cast<LPARAM>(ReadOnly + 1024)};
  for (UINT Msg : {TVM_GETITEMRECT, TVM_GETITEMW}) {
    for (LPARAM P : BadBuffers) {
      EXPECT_TRUE(PostMessageW(W, Msg, 0, P));
      EXPECT_EQ(SendMessageW(W, Msg, 0, P), 0) << Msg << " " << std::hex << P;
    }
  }
  for (LPARAM P : BadBuffers) {
    EXPECT_TRUE(PostMessageW(W, TVM_GETNEXTITEM, TVGN_CHILD, P));
    EXPECT_EQ(SendMessageW(W, TVM_GETNEXTITEM, TVGN_CHILD, P), 0);
  }
  for (TVITEMW* Item : {&ToFreed, &OffTheEnd}) {
    EXPECT_TRUE(PostMessageW(W, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(Item)));
    EXPECT_EQ(SendMessageW(W, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(Item)), 0);
  }
  Pump(50);
  EXPECT_TRUE(std::equal(Before.begin(), Before.end(), ReadOnly));
  EXPECT_EQ(std::memcmp(&ToFreed, &ToFreedBefore, sizeof(TVITEMW)), 0);
  EXPECT_EQ(std::memcmp(&OffTheEnd, &OffTheEndBefore, sizeof(TVITEMW)), 0);
  EXPECT_EQ(Pages[4096 - 4], 0x5A);

  // Made writable, the same requests are answered.
  ASSERT_TRUE(VirtualProtect(ReadOnly, 4096, PAGE_READWRITE, &Old));
  ASSERT_EQ(SendMessageW(W, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(ReadOnly)), 1);
  EXPECT_EQ(std::wstring(Fixed->pszText), L"Folder 0000");
  EXPECT_EQ(Fixed->cChildren, static_cast<int>(FilesPerFolder));
  ASSERT_EQ(SendMessageW(W, TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(ReadOnly + 1024)), 1);
  EXPECT_EQ(reinterpret_cast<RECT*>(ReadOnly + 1024)->bottom, 18);
  VirtualFree(ReadOnly, 0, MEM_RELEASE);
  VirtualFree(Pages, 0, MEM_RELEASE);
  VirtualFree(Freed, 0, MEM_RELEASE);
}

// Registered providers make the tree's accessible objects; this program
// registers none.
class TFakeProvider : public IVTAccessibleProvider {
public:
  explicit TFakeProvider(IAccessible* Answer) : FAnswer(Answer) {}
  IAccessible* CreateIAccessible(TBaseVastTree*) override {
    ++Calls;
    return FAnswer;
  }
  int Calls = 0;

private:
  IAccessible* FAnswer;
};

TEST_F(TTreeControlTest, AccessibilityFactoryChoosesProviders) {
  TVTAccessibilityFactory& F = TVTAccessibilityFactory::GetAccessibilityFactory();
  EXPECT_EQ(F.ProviderCount(), 0);
  EXPECT_EQ(F.CreateIAccessible(Tree, nullptr, nullptr), nullptr);
  auto* TreeObject = reinterpret_cast<IAccessible*>(0x1000);
  TFakeProvider First(TreeObject), Second(nullptr);
  F.RegisterAccessibleProvider(&First);
  F.RegisterAccessibleProvider(&First);
  EXPECT_EQ(F.ProviderCount(), 1);
  F.RegisterAccessibleProvider(&Second);
  EXPECT_EQ(F.CreateIAccessible(Tree, nullptr, nullptr), TreeObject);  // the tree's own object: the first
  // The item object: the later providers first; none answers, so the first.
  EXPECT_EQ(F.CreateIAccessible(Tree, TreeObject, nullptr), TreeObject);
  EXPECT_EQ(Second.Calls, 1);
  F.UnRegisterAccessibleProvider(&Second);
  F.UnRegisterAccessibleProvider(&Second);
  F.UnRegisterAccessibleProvider(&First);
  EXPECT_EQ(F.ProviderCount(), 0);
}

// An accessible object that only counts its references.
class TCountedAccessible : public IAccessible {
public:
  LONG Refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
    if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IDispatch) || IsEqualIID(Id, IID_IAccessible)) {
      *Object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++Refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--Refs); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR*, VARIANT, long*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accLocation(long*, long*, long*, long*, VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accHitTest(long, long, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }
};

// Hands out a new reference to its one object whenever asked.
class TCountingProvider : public IVTAccessibleProvider {
public:
  explicit TCountingProvider(TCountedAccessible& Object) : FObject(Object) {}
  IAccessible* CreateIAccessible(TBaseVastTree*) override {
    ++Calls;
    FObject.AddRef();
    return &FObject;
  }
  int Calls = 0;

private:
  TCountedAccessible& FObject;
};

// Requests for the window's own object (not the client's) make the objects
// too, without handing them out: the test keeps them in process.
TEST_F(TTreeControlTest, TheAccessibleObjectIsMadeOnceAndLetGoWithTheWindow) {
  TVTAccessibilityFactory& F = TVTAccessibilityFactory::GetAccessibilityFactory();
  TCountedAccessible Object;
  TCountingProvider Provider(Object);
  F.RegisterAccessibleProvider(&Provider);
  const LONG Before = Object.Refs;
  for (int I = 0; I < 3; ++I) SendMessageW(Tree->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW));
  // Asked for the tree's object once and for an item object once, not per request.
  EXPECT_EQ(Provider.Calls, 2);
  EXPECT_EQ(Object.Refs, Before + 2);
  // A new window lets the old object go, and the next request asks anew.
  Tree->RecreateWnd();
  Pump(30);
  EXPECT_EQ(Object.Refs, Before);
  SendMessageW(Tree->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW));
  EXPECT_EQ(Provider.Calls, 4);
  EXPECT_EQ(Object.Refs, Before + 2);
  F.UnRegisterAccessibleProvider(&Provider);
  Tree->RecreateWnd();
  Pump(30);
  EXPECT_EQ(Object.Refs, Before);
}

TEST_F(TTreeControlTest, AFreedImageListIsForgotten) {
  ASSERT_EQ(Tree->Images(), Form->Images);
  const Integer LabelBefore = Tree->GetOffset(ofsLabel, Tree->GetFirst());
  delete Form->Images;
  Form->Images = nullptr;
  EXPECT_EQ(Tree->Images(), nullptr);
  // Rows lose their image space and still paint.
  EXPECT_EQ(Tree->GetOffset(ofsLabel, Tree->GetFirst()), LabelBefore - 18);
  auto Client = PrintClient();
  EXPECT_EQ(Client->Canvas()->Pixel(Tree->ClientWidth() - 5, 5), ColorToRGB(clWindow));
}

TEST_F(TTreeControlTest, TheDropTargetFollowsTheOptionAndTheWindow) {
  // The window is a drop target exactly while toAcceptOLEDrop is set,
  // whatever the order of changes and re-creations.
  OleInitialize(nullptr);
  auto Registered = [&] { return GetPropW(Tree->Handle(), L"OleDropTargetInterface") != nullptr; };
  TCustomVastTreeOptions& O = Tree->TreeOptions();
  O.SetMiscOptions(O.MiscOptions() - TVTMiscOptions{toAcceptOLEDrop});
  EXPECT_FALSE(Registered());
  O.SetMiscOptions(O.MiscOptions() + TVTMiscOptions{toAcceptOLEDrop});
  EXPECT_TRUE(Registered());
  Tree->RecreateWnd();
  Pump(30);
  EXPECT_TRUE(O.MiscOptions().Contains(toAcceptOLEDrop));
  EXPECT_TRUE(Registered());
  EXPECT_TRUE(IsWindowVisible(Tree->Handle()));
  O.SetMiscOptions(O.MiscOptions() - TVTMiscOptions{toAcceptOLEDrop});
  Tree->RecreateWnd();
  Pump(30);
  EXPECT_FALSE(Registered());
}

}  // namespace

// The exports take the control's font and colour, and a font that
// OnPaintText sets on its canvas for one cell.
TEST_F(TTreeControlTest, ExportsUseTheControlFontAndThePaintTextFont) {
  auto* T = new TVastStringTree(Form.get());
  T->SetBounds(0, 0, 300, 120);
  T->SetParent(Form.get());
  T->Font()->SetName(u"Arial");
  T->SetColor(clWindow);
  T->Header().Columns().Add()->SetText(u"c");
  T->AddChild(nullptr);
  PVastNode Marked = T->AddChild(nullptr);
  T->OnGetText = [&](TBaseVastTree*, PVastNode N, TColumnIndex, TVSTTextType, String& Text) {
    Text = N == Marked ? u"marked" : u"plain";
  };
  T->OnPaintText = [&](TBaseVastTree*, TCanvas* Canvas, PVastNode N, TColumnIndex, TVSTTextType) {
    ASSERT_NE(Canvas, nullptr);
    if (N != Marked) return;
    Canvas->Font()->SetStyle(TFontStyles{fsBold});
    Canvas->Font()->SetColor(clRed);
  };
  const String Html = T->ContentToHTML(tstAll);
  const String Window = [] {
    const auto C = static_cast<Cardinal>(ColorToRGB(clWindow));
    wchar_t Text[8];
    swprintf(Text, 8, L"#%02X%02X%02X", C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
    return String(reinterpret_cast<const char16_t*>(Text));
  }();
  EXPECT_NE(Html.find(u"bgcolor=" + Window), String::npos);
  EXPECT_NE(Html.find(u".default{font-family: 'Arial'; "), String::npos);
  EXPECT_NE(Html.find(u" <td class=\"normalborder\"  height="), String::npos);  // the plain cell
  EXPECT_NE(Html.find(u"font-weight: bold; text-decoration: none; color: #FF0000;\" height="), String::npos)
      << std::string(Html.begin(), Html.end());
  EXPECT_EQ(Html.find(u"bold; text-decoration: none; color: #FF0000;\" height=\"18px\" align=left>plain"),
            String::npos);
  const RawByteString Rtf = T->ContentToRTF(tstAll);
  EXPECT_NE(Rtf.find("{\\f0 Arial;}"), std::string::npos) << Rtf;
  EXPECT_NE(Rtf.find("\\red255\\green0\\blue0;"), std::string::npos) << Rtf;
  EXPECT_NE(Rtf.find("\\b\\cf2"), std::string::npos) << Rtf;
  delete T;
}
