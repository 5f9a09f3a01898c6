#pragma once
// Holds by hand in member functions written in their class.
class TSpin {
public:
  void GlyphChanged() {
    if (FChanging) return;
    FChanging = true;
    Notify();
    FChanging = false;
  }

  void Redraw() {
    FDrawing = true;
    const TScopeExit Drawn([this] { EndDraw(); });
    Notify();
  }

private:
  void EndDraw() { FDrawing = false; }
  void Notify();
  bool FDrawing = false;
  bool FChanging = false;
};
