/*
 * Shows a colour band that a background draw thread moves across the control, as a busy indicator.
 * BuildGradient renders the band once into FBitmap whenever the colours, band width, height or
 * direction change. Paint copies that bitmap at the offset FSweep holds and fills the rest with
 * Color. FSweep carries the sweep state that both ScrollStep, called by the thread, and Paint
 * read. While the control is loading, building waits until Loaded, which also unpauses the thread
 * when Active.
 */
#include "controls/win/OxWaitingGradient.h"

#include "controls/win/OxOXCLUtils.h"
#include "controls/win/VclControlCanvas.h"
#include "rtl/Store.h"

TOxWaitingGradient::TOxWaitingGradient(TComponent* AOwner) : TOxExGraphicControl(AOwner) {
  RegisterOxCursors();
  FControlStyle.Include(csOpaque);
  FBitmap = std::make_unique<TBitmap>();
  // FSweep needs the height before the first step or paint uses it.
  FSweep.Resize(Height());
  FScroll = std::make_unique<TOxImageDrawThread>(true);
  FScroll->SetDelay(50);
  // Each thread step calls ScrollStep; BeforeDestruction clears this before the thread is freed.
  FScroll->OnDraw = [this](TObject*) { ScrollStep(); };
  SetParentColor(true);
  SetBounds(Left(), Top(), 100, 10);
}

TOxWaitingGradient::~TOxWaitingGradient() = default;

void TOxWaitingGradient::BeforeDestruction() {
  // The thread goes first, while everything its step touches still exists;
  // freeing it serves a step it may be waiting in, which then does nothing.
  if (FScroll) {
    FScroll->OnDraw = nullptr;
    FScroll->Terminate();
    FScroll.reset();
  }
  FBitmap.reset();
  TOxExGraphicControl::BeforeDestruction();
}

void TOxWaitingGradient::Loaded() {
  TOxExGraphicControl::Loaded();
  // BuildGradient does nothing while csLoading is set, so the band is first built here, with every
  // streamed property in place.
  BuildGradient();
  if (Active()) FScroll->SetPaused(false);
}

void TOxWaitingGradient::SetActive(bool Value) {
  if (!FScroll) return;
  if (Value) {
    FScroll->SetPaused(false);
    // With FAlwaysRestart, each activation starts the sweep over and rebuilds the band.
    if (FAlwaysRestart) Restart();
  } else {
    FScroll->SetPaused(true);
  }
}

void TOxWaitingGradient::SetGradientWidth(Integer Value) {
  if (FSweep.SetGradientWidth(Value, Height())) BuildGradient();
}

void TOxWaitingGradient::SetStartColor(TColor Value) {
  if (Store(FStartColor, Value)) BuildGradient();
}

void TOxWaitingGradient::SetEndColor(TColor Value) {
  if (Store(FEndColor, Value)) BuildGradient();
}

void TOxWaitingGradient::Restart() {
  FSweep.Restart();
  BuildGradient();
}

void TOxWaitingGradient::Resize() {
  TOxExGraphicControl::Resize();
  FSweep.Resize(Height());
  BuildGradient();
}

void TOxWaitingGradient::BuildGradient() {
  if (!FBitmap || ComponentState().Contains(csLoading)) return;
  FBitmap->SetSize(FSweep.GradientWidth(), Height());
  // A zero height or band width leaves the bitmap empty, and Paint then skips the copy.
  if (FBitmap->Width() <= 0 || FBitmap->Height() <= 0) return;
  TVclControlCanvas canvas(*FBitmap->Canvas());
  RenderWaitingBand(canvas, FStartColor, FEndColor, FSweep.FromLeftToRight(), FSweep.GradientWidth(), Height(),
                    Width());
}

void TOxWaitingGradient::ScrollStep() {
  // A step that arrives during destruction is dropped.
  if (ComponentState().Contains(csDestroying)) return;
  if (FSweep.Step(Width())) BuildGradient();
  ++FStepCount;
  RepaintNow();
}

void TOxWaitingGradient::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  // Beside the band: Color on either side of it.
  const Integer offset = FSweep.LeftOffset();
  // For example, with width 100, offset 30 and a band 20 wide, 0..30 and 50..100 get Color, and
  // the band is copied between them.
  if (offset > 0) canvas->FillRect(Rect(0, 0, offset, Height()));
  if (FBitmap) {
    const Integer right = FBitmap->Width() + offset;
    if (right < Width()) canvas->FillRect(Rect(right, 0, Width(), Height()));
    if (!FBitmap->Empty()) canvas->CopyRect(FSweep.DestRect(), FBitmap->Canvas(), FSweep.SourceRect());
  }
}
