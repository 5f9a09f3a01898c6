#pragma once
// A font changed in every part a settings file keeps (size, colour, name,
// style), shared by the model's and the view's settings tests.
#include "chart/model/ChartGraphics.h"

inline void ChangeFont(TChartFont& Font) {
  Font.SetSize(Font.Size() + 2);
  Font.SetColor(0x123456);
  Font.SetName(u"Courier New");
  TFontStyles Style = Font.Style();
  Style.Include(fsItalic);
  Font.SetStyle(Style);
}
