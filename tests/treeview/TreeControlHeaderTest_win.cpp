// The tree in its window, its header: heads drawn by their owner, heads
// with pictures and check boxes, and the header's font and height.
#include <gtest/gtest.h>

#include "TreeControlTest_win.h"

namespace {

TEST_F(TTreeControlTest, OwnersDrawHeadsOrTheirElements) {
  TVTHeader& H = Tree->Header();
  H.SetOptions(H.Options() + TVTHeaderOptions{hoOwnerDraw});
  H.Columns()[1].SetStyle(vsOwnerDraw);
  Tree->OnHeaderDraw = [](TVTHeader*, TCanvas* Canvas, TVastTreeColumn*, const TRect& R, bool, bool, TVTDropMarkMode) {
    Canvas->Brush()->SetColor(clRed);
    Canvas->FillRect(R);
  };
  auto Whole = PrintWindowImage();
  const TRect HR = Tree->HeaderRect();
  const Integer HY = HR.Top + H.Height() / 2;
  EXPECT_EQ(Whole->Canvas()->Pixel(HR.Left + 230 + 45, HY), ColorToRGB(clRed));
  EXPECT_EQ(Whole->Canvas()->Pixel(HR.Left + 100, HY), ColorToRGB(clBtnFace));

  // With both element events the owner draws the elements it claims.
  std::vector<std::pair<TVastTreeColumn*, THeaderPaintElements>> Calls;
  Tree->OnHeaderDrawQueryElements = [](TVTHeader*, THeaderPaintInfo& Info, THeaderPaintElements& Elements) {
    if (Info.Column && Info.Column->Index() == 0) Elements = THeaderPaintElements{hpeText, hpeOverlay};
  };
  Tree->OnAdvancedHeaderDraw = [&](TVTHeader*, THeaderPaintInfo& Info, const THeaderPaintElements& Elements) {
    Calls.push_back({Info.Column, Elements});
  };
  PrintWindowImage();
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].first, &H.Columns()[0]);
  EXPECT_EQ(Calls[0].second.Bits(), (THeaderPaintElements{hpeText, hpeOverlay}.Bits()));
}

TEST_F(TTreeControlTest, HeadsShowPicturesAndCheckBoxes) {
  TVTHeader& H = Tree->Header();
  TVastTreeColumns& Cols = H.Columns();
  H.SetImages(Form->Images);
  H.SetOptions(H.Options() + TVTHeaderOptions{hoShowImages});
  H.SetSortColumn(NoColumn);
  Cols[0].SetImageIndex(0);  // the main column: a closed folder
  Cols[2].SetImageIndex(0);  // the same picture in another column
  Cols[1].SetCheckBox(true);
  Cols[1].SetCheckState(csCheckedNormal);
  auto Whole = PrintWindowImage();
  TCanvas* C = Whole->Canvas();
  const TRect HR = Tree->HeaderRect();
  const Integer CX = ClientOrigin(Tree->Handle()).X;
  // Heads draw inside a 2-pixel edge, then the margin; the main column's
  // picture lines up with the rows' pictures, the others sit 2 pixels left.
  ASSERT_TRUE(Cols[0].HasImage());
  EXPECT_EQ(Cols[0].ImageRect().Left, 2 + 4);
  EXPECT_EQ(Cols[0].ImageRect().Width(), 16);
  ASSERT_TRUE(Cols[2].HasImage());
  EXPECT_EQ(Cols[2].ImageRect().Left, 230 + 90 + 2 + 4 - 2);
  const TColor FolderFill = RGBToColor(0xF2, 0xC8, 0x4B);
  for (TColumnIndex I : {0, 2})
    EXPECT_EQ(C->Pixel(CX + Cols[I].ImageRect().Left + 8, HR.Top + Cols[I].ImageRect().Top + 9), FolderFill) << I;
  // The caption follows the picture: the head needs text, spacing and
  // picture.
  TBitmap Measure(1, 1);
  Measure.Canvas()->SetFont(Tree->Font());
  EXPECT_EQ(Tree->CaptionWidth(0), Measure.Canvas()->TextWidth(u"Name") + 2 + 3 + 16);
  const Integer TextLeft = CX + Cols[0].ImageRect().Right + 3;
  EXPECT_GT(CountPixels(C, TRect{TextLeft, HR.Top + 3, TextLeft + 30, HR.Bottom - 3}, Dark), 10);
  // The right-aligned "Size" keeps its check box left of its caption,
  // inside its head, checked: a white box with a dark tick.
  ASSERT_TRUE(Cols[1].HasImage());
  const TRect Box = Cols[1].ImageRect();
  EXPECT_GE(Box.Left, 230);
  EXPECT_LE(Box.Right, 230 + 90);
  EXPECT_EQ(Box.Width(), 13);
  const TRect Inside{CX + Box.Left + 3, HR.Top + Box.Top + 3, CX + Box.Right - 3, HR.Top + Box.Bottom - 3};
  EXPECT_GT(CountPixels(C, Inside, [](TColor P) { return P == ColorToRGB(clWindow); }), 5);
  EXPECT_GT(CountPixels(C, Inside, Dark), 3);
  Cols[1].SetCheckState(csUncheckedNormal);
  Whole = PrintWindowImage();
  EXPECT_EQ(CountPixels(Whole->Canvas(), Inside, Dark), 0);
  // A sort arrow after the caption; squeezed into a narrow head the arrow
  // stays and the picture goes.
  H.SetSortColumn(2);
  Cols[1].SetCheckState(csCheckedNormal);
  Screenshot(u"treeview_header_glyphs.bmp");
  Whole = PrintWindowImage();
  EXPECT_TRUE(Cols[2].HasImage());
  Cols[2].SetWidth(30);
  Whole = PrintWindowImage();
  EXPECT_FALSE(Cols[2].HasImage());
}

TEST_F(TTreeControlTest, HeaderFontListsAndHeightFollowTheirOwners) {
  TVTHeader& H = Tree->Header();
  // The header's own font; with ParentFont it follows the tree's.
  const Integer Plain = Tree->CaptionWidth(0);
  TVTHeaderFont Big = H.Font();
  Big.Height = -20;
  Big.Style = TFontStyles{fsBold}.Bits();
  H.SetFont(Big);
  EXPECT_GT(Tree->CaptionWidth(0), Plain + 10);
  // Following the tree's font takes it at once.
  H.SetParentFont(true);
  EXPECT_EQ(H.Font().Height, Tree->Font()->Height());
  EXPECT_EQ(H.Font().Style, 0);
  EXPECT_EQ(Tree->CaptionWidth(0), Plain);
  Tree->Font()->SetHeight(-15);
  EXPECT_EQ(H.Font().Height, -15);
  // A taller header is a smaller client area at once.
  const Integer Client = Tree->ClientHeight();
  H.SetHeight(H.Height() + 11);
  EXPECT_EQ(Tree->ClientHeight(), Client - 11);
  // Lists that go away are forgotten: check images fall back to the system's.
  auto* Checks = new TImageList(nullptr, 13, 13);
  Tree->SetCustomCheckImages(Checks);
  EXPECT_EQ(Tree->CheckImageKind(), ckCustom);
  delete Checks;
  EXPECT_EQ(Tree->CustomCheckImages(), nullptr);
  EXPECT_EQ(Tree->CheckImageKind(), ckSystemDefault);
  auto* Pictures = new TImageList(nullptr, 16, 16);
  H.SetImages(Pictures);
  delete Pictures;
  EXPECT_EQ(H.Images(), nullptr);
  PrintWindowImage();
}

}  // namespace
