#pragma once
// A hold given to a scope in a member function written in its class.
class TSpin {
public:
  void GlyphChanged() {
    if (FChanging) return;
    const TFlagScope Changing(FChanging);
    Notify();
  }

private:
  void Notify();
  bool FChanging = false;
};
