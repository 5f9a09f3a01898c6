// The tree's drag pictures under Wine: the system's or the tree's own,
// the drop mark over the rows, and the picture of the dragged rows. Each
// state is saved as a picture.
#include <gtest/gtest.h>

#include <ole2.h>

#include <cstdio>

#include "TreeInputTest_win.h"
#include "treeview/VastTreeDragImage_win.h"
#include "vcl/Pictures.h"

namespace {

// The least data object a drag could carry: no formats, takes what the
// system stores in it.
class TBareDataObject : public IDataObject {
public:
  int Queries = 0;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
    if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IDataObject)) {
      *Object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *Object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override {
    ++Queries;
    return DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* Out) override {
    Out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM* Medium, BOOL Release) override {
    if (Release) ReleaseStgMedium(Medium);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
  ULONG FRefs = 1;
};

TEST_F(TTreeInputTest, ADragPictureGoesToTheSystemOrIsDrawnByTheTree) {
  OleInitialize(nullptr);
  TBitmap Picture(40, 20);
  Picture.SetPixelFormat(pf32bit);
  Picture.Canvas()->Brush()->SetColor(clNavy);
  Picture.Canvas()->FillRect(TRect{0, 0, 40, 20});
  const TPoint At = ScreenPt(50, 50);
  {
    // With a data object the system's drag-image service is asked first;
    // either it draws the picture (and the tree shows none) or the tree's
    // own image shows it.
    TBareDataObject Data;
    TVTDragImage Image(Tree);
    Image.PrepareDrag(&Picture, At, At, &Data);
    Image.ShowDragImage();
    if (Image.States().Contains(disSystemSupport)) {
      EXPECT_GE(Data.Queries, 1);
      EXPECT_FALSE(Image.Visible());
      EXPECT_EQ(Image.Window(), nullptr);
    } else {
      EXPECT_TRUE(Image.Visible());
      EXPECT_NE(Image.Window(), nullptr);
    }
    std::printf("drag picture drawn by %s\n", Image.States().Contains(disSystemSupport) ? "the system" : "the tree");
    Image.EndDrag();
  }
  {
    // Without one the tree always draws it.
    TVTDragImage Image(Tree);
    Image.PrepareDrag(&Picture, At, At, nullptr);
    Image.ShowDragImage();
    EXPECT_FALSE(Image.States().Contains(disSystemSupport));
    EXPECT_TRUE(Image.Visible());
    EXPECT_EQ(Image.GetDragImageRect(), (TRect{At.X, At.Y, At.X + 40, At.Y + 20}));
    Image.EndDrag();
    EXPECT_FALSE(Image.Visible());
  }
  OleUninitialize();
}

// A drag over the rows as a drag manager reports it: beside a label the
// drop mark shows where the drop would go; on a label the row is the target.
TEST_F(TTreeInputTest, ADragOverTheRowsShowsTheDropMark) {
  PVastNode B = Top(1);
  const TRect Row = Tree->GetDisplayRect(B, NoColumn, false);
  Tree->OnDragOver = [](TBaseVastTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, Integer&, bool& Accept) {
    Accept = true;
  };
  // A mark of its own colour, told apart from the target's.
  Tree->Colors().Set(TVTColors::DropMarkIndex, clRed);
  auto CountColour = [&](TColor Colour, Integer Top, Integer Bottom) {
    auto Shot = testsupport::WindowSurfaceImage(Wnd());
    const TPoint Origin = ScreenPt(0, 0);
    RECT W;
    GetWindowRect(Wnd(), &W);
    const Integer OX = Origin.X - W.left, OY = Origin.Y - W.top;
    int N = 0;
    for (Integer Y = Top; Y < Bottom; ++Y)
      for (Integer X = 0; X < Tree->ClientWidth(); ++X)
        if (Shot->Canvas()->Pixel(OX + X, OY + Y) == ColorToRGB(Colour)) ++N;
    return N;
  };
  // The drag comes from this tree (the source a drag manager names).
  TObject* Self = static_cast<TBaseVastTree*>(Tree);
  Integer Effect = DropEffectMove;
  ASSERT_TRUE(Tree->OleDragEnter(Self, {}, ScreenPt(300, Row.Top + 2), Effect));
  Effect = DropEffectMove;
  ASSERT_TRUE(Tree->OleDragOver(Self, {}, dsDragMove, ScreenPt(300, Row.Bottom - 3), Effect));
  EXPECT_EQ(Tree->DropTargetNode(), B);
  EXPECT_EQ(Tree->LastDropMode(), dmBelow);
  EXPECT_EQ(Effect, DropEffectMove);
  Tree->Update();
  EXPECT_GT(CountColour(Tree->Colors().DropMarkColor(), Row.Bottom - 8, Row.Bottom), 50);
  EXPECT_EQ(CountColour(Tree->Colors().DropMarkColor(), Row.Top, Row.Top + 6), 0);
  Screenshot(u"treeinput_drop_mark_below.bmp");
  // On the label: the row itself is the target.
  THitInfo Hit;
  Integer LabelX = -1;
  for (Integer X = 0; X < 170 && LabelX < 0; ++X) {
    Tree->GetHitTestInfoAt(X, RowY(B), true, Hit);
    if (Hit.HitPositions.Contains(hiOnItemLabel)) LabelX = X + 4;
  }
  ASSERT_GE(LabelX, 0);
  Effect = DropEffectMove;
  Tree->OleDragOver(Self, {}, dsDragMove, ScreenPt(LabelX, RowY(B)), Effect);
  EXPECT_EQ(Tree->LastDropMode(), dmOnNode);
  Tree->Update();
  EXPECT_EQ(CountColour(Tree->Colors().DropMarkColor(), Row.Bottom - 8, Row.Bottom), 0);
  EXPECT_GT(CountColour(Tree->Colors().DropTargetColor(), Row.Top, Row.Bottom), 50);
  Screenshot(u"treeinput_drop_target.bmp");
  Tree->OleDragLeave();
  Tree->Update();
  EXPECT_EQ(Tree->DropTargetNode(), nullptr);
  EXPECT_EQ(CountColour(Tree->Colors().DropTargetColor(), Row.Top, Row.Bottom), 0);
  Tree->OnDragOver = nullptr;
}

// The picture of dragged nodes: the selected rows around the pointer, the
// rest clear, following the pointer.
TEST_F(TTreeInputTest, ANodeDragShowsThePictureOfTheSelectedRows) {
  PVastNode A = Top(0), File0 = Tree->GetFirstChild(A), File1 = File0->NextSibling;
  Click(60, RowY(File0));
  Click(60, RowY(File1), false, true);
  ASSERT_EQ(Selected(), (std::vector<Cardinal>{1, 2}));
  Tree->SetDragWidth(240);
  Tree->SetDragHeight(120);
  const TPoint Hot{60, RowY(File0)};
  Tree->PrepareDragImage(Hot, nullptr);
  TVTDragImage* Image = Tree->DragImage();
  ASSERT_NE(Image, nullptr);
  EXPECT_FALSE(Image->Visible());
  Image->ShowDragImage();
  ASSERT_TRUE(Image->Visible());
  // Centred on the hot spot, cut where the tree starts: the picture's top
  // lies above the first row by what the tree does not have.
  const TRect R = Image->GetDragImageRect();
  const TPoint HotScreen = ScreenPt(Hot.X, Hot.Y);
  EXPECT_EQ(R.Left, HotScreen.X - 120);
  EXPECT_EQ(R.Top, HotScreen.Y - 60);
  EXPECT_EQ(R.Width(), 240);
  EXPECT_EQ(R.Height(), 120);
  auto AlphaAt = [&](Integer ClientX, Integer ClientY) {
    const TPoint S = ScreenPt(ClientX, ClientY);
    return Image->PixelAlpha(S.X - R.Left, S.Y - R.Top);
  };
  EXPECT_GT(AlphaAt(60, RowY(File0)), 0);  // a selected row
  // Faded with the transparency 200: full strength at the hot spot, the
  // centre of the picture, fading towards its edges.
  EXPECT_TRUE(Image->Fade());
  EXPECT_EQ(Image->Transparency(), 200);
  EXPECT_EQ(Image->PixelAlpha(R.Width() / 2, R.Height() / 2), 200);
  EXPECT_LT(AlphaAt(60, RowY(File1)), 200);
  EXPECT_GT(AlphaAt(60, RowY(File1)), 0);
  EXPECT_GT(AlphaAt(60, RowY(File1)), 0);
  EXPECT_EQ(AlphaAt(60, RowY(A)), 0);  // not selected: not in the picture
  EXPECT_EQ(AlphaAt(60, RowY(File1->NextSibling)), 0);
  Screenshot(u"treeinput_node_drag_image.bmp");
  EXPECT_TRUE(Image->DragTo(TPoint{HotScreen.X + 40, HotScreen.Y + 70}, false));
  EXPECT_EQ(Image->GetDragImageRect().Left, R.Left + 40);
  EXPECT_EQ(Image->GetDragImageRect().Top, R.Top + 70);
  Screenshot(u"treeinput_node_drag_image_moved.bmp");
  Image->EndDrag();
  EXPECT_FALSE(Image->Visible());
  // Without a picture kind nothing is prepared.
  Tree->SetDragImageKind(diNoImage);
  Tree->PrepareDragImage(Hot, nullptr);
  Image->ShowDragImage();
  EXPECT_FALSE(Image->Visible());
}

}  // namespace
