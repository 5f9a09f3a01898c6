#pragma once
// A hold by hand in a member function written in its class.
class TSpin {
public:
  void GlyphChanged() {
    if (FChanging) return;
    FChanging = true;
    Notify();
    FChanging = false;
  }

private:
  void Notify();
  bool FChanging = false;
};
