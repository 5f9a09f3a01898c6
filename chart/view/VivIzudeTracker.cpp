/*
 * Builds, paints and stores the chart view's value tracker. TChartTracker::SetVisible makes the
 * TTrackerForm through EnsureWindow once the view has a window. SetValues then has BuildRows fill
 * the form's TTrackerList with one row per serie value at the crosshair, and the list paints those
 * rows with RowsOn. DoAutoSize measures sample rows with the same RowsOn, through
 * MeasureTrackerRows on a scratch bitmap, so the measured size matches what is painted. Each class
 * saves and loads its settings as INI keys through a static key table built on first use.
 */
#include "chart/view/VivIzudeTracker.h"

#include <algorithm>

#include "chart/model/ChartPersistent.h"
#include "chart/view/ChartVclCanvas.h"
#include "chart/view/VivIzudeView.h"
#include "rtl/SysUtils.h"
#include "rtl/UpdateGuard.h"
#include "rtl/Store.h"

// ---------------------------------------------------------------- items
const TChartKeys<TTrackerItem>& TTrackerItem::Keys() {
  using T = TTrackerItem;
  // Built once on first call and shared afterwards; the order of its entries is the order in which
  // keys are written.
  static const TChartKeys<T> Table{
      ChartKey<&T::TextColor, nullptr>(u"TextColor", 0),
      ChartKey<&T::Color, nullptr>(u"Color", 0),
      // The number of texts, then "Text:<n>" for each.
      ChartKeysRun<T>(
          u"StringCount",
          [](const T& E, TCustomIniFile& Ini, const String& S) {
            // The count is written before the texts so that reading knows how many "Text:<n>" keys
            // to look for.
            Ini.WriteInteger(S, u"StringCount", static_cast<Integer>(E.Text.size()));
            for (std::size_t I = 0; I < E.Text.size(); ++I)
              Ini.WriteString(S, u"Text:" + IntToStr(Integer(I)), E.Text[I]);
          },
          [](T& E, const TCustomIniFile& Ini, const String& S) {
            // A damaged count reads no more texts than a row could show in a while.
            const Integer N = std::clamp<Integer>(Ini.ReadInteger(S, u"StringCount", Integer(E.Text.size())), 0, 1000);
            // A missing "Text:<n>" reads as an empty string, so the item still gains N texts; a
            // negative count reads none.
            for (Integer I = 0; I < N; ++I) E.Text.push_back(Ini.ReadString(S, u"Text:" + IntToStr(I), String()));
          }),
  };
  return Table;
}

void TTrackerItem::SaveToFile(TCustomIniFile& Ini, const String& S) const { SaveChartKeys(Keys(), *this, Ini, S); }

void TTrackerItem::LoadFromFile(const TCustomIniFile& Ini, const String& S) { LoadChartKeys(Keys(), *this, Ini, S); }

TTrackerItem& TTrackerItems::Insert(Integer Index) {
  // Out-of-range positions are clamped: -3 inserts first, and anything past Count() appends.
  Index = std::clamp<Integer>(Index, 0, Count());
  return *FItems.insert(FItems.begin() + Index, TTrackerItem());
}

// ---------------------------------------------------------------- list
namespace {
// Texts after the sixth in a row are neither measured nor drawn.
constexpr int MaxColumns = 6;

// Paints (Draw) or measures the rows as the list shows them; R is the client
// rectangle.
TSize RowsOn(TCanvas& C, TRect R, const TTrackerItems& Items, const String& Title, const TChartFont& Font,
             const TChartFont& TitleFont, bool Draw) {
  // With Draw false the same layout runs without painting, so the measure and the paint cannot
  // disagree; the canvas font is changed either way.
  const Integer Top0 = R.Top;
  if (!Title.empty()) {
    ChartFontToFont(TitleFont, *C.Font());
    // The title takes its own font's height plus 4 pixels above the rows.
    const Integer TH = C.TextHeight(u"gh");
    if (Draw) {
      C.Brush()->SetStyle(bsClear);
      C.TextOut(2, R.Top, Title);
    }
    R.Top += TH + 4;
  }
  ChartFontToFont(Font, *C.Font());
  // "gh" spans both ascent and descent, so a row fits any text in the font; 4 pixels of padding
  // are added.
  const Integer RH = C.TextHeight(u"gh") + 4;
  Integer Width[MaxColumns] = {};
  for (Integer I = 0; I < Items.Count(); ++I) {
    const TTrackerItem& It = Items.Items(I);
    for (std::size_t J = 0; J < It.Text.size() && J < MaxColumns; ++J)
      Width[J] = std::max(Width[J], C.TextWidth(It.Text[J]) + 4);
  }
  Integer X[MaxColumns] = {};
  // Columns start at the running sum of the earlier widths: widths 50, 30 and 40 put them at 0, 50
  // and 80, and the unused ones stay at 120.
  for (int J = 1; J < MaxColumns; ++J) X[J] = X[J - 1] + Width[J - 1];
  Integer Measured = 0;
  for (Integer I = 0; I < Items.Count(); ++I) {
    const TTrackerItem& It = Items.Items(I);
    if (Draw) {
      C.Brush()->SetStyle(bsSolid);
      C.Brush()->SetColor(It.Color);
      C.Pen()->SetStyle(psSolid);
      C.Pen()->SetColor(It.Color);
      // Pen and brush share the row colour, so the rectangle is a flat band across the whole width
      // of R.
      C.Rectangle(R.Left, R.Top, R.Right, R.Top + RH);
      C.Brush()->SetStyle(bsClear);
      C.Font()->SetColor(It.TextColor);
    }
    for (std::size_t J = 0; J < It.Text.size() && J < MaxColumns; ++J) {
      // The first column is kept 2 pixels in from the edge.
      const Integer At = std::max<Integer>(X[J], 2);
      if (Draw) C.TextOut(At, R.Top, It.Text[J]);
      // The width needed is the right end of the furthest text, not the sum of the column widths.
      Measured = std::max(Measured, At + C.TextWidth(It.Text[J]));
    }
    R.Top += RH;
  }
  // With rows, the height is the title plus the rows; with none it is R's height from its top,
  // title ignored: MeasureTrackerRows with ClientHeight 100 and no items gives 100.
  const Integer Height = Items.Count() > 0 ? R.Top - Top0 : R.Bottom - Top0;
  return {Measured, Height};
}
}  // namespace

TSize MeasureTrackerRows(TCanvas& Canvas, const TTrackerItems& Items, const String& Title, const TChartFont& Font,
                         const TChartFont& TitleFont, Integer ClientHeight) {
  // R's width of 100 plays no part in a measure; only ClientHeight matters, and only when there
  // are no items.
  return RowsOn(Canvas, {0, 0, 100, ClientHeight}, Items, Title, Font, TitleFont, false);
}

TTrackerList::TTrackerList(TComponent* AOwner) : TCustomControl(AOwner) {}

TSize TTrackerList::PaintRows(TCanvas& C, TRect R) {
  // A background without a colour of its own is the window's.
  const TColor From = Color() == clNone ? clWindow : Color();
  // Without a second colour the gradient runs from From to From, which is a plain fill.
  const TColor To = FColorTo == clNone ? From : FColorTo;
  DrawGradientRect(C, From, To, 0, clNone, false, FGradientDirection, R, 128);
  // Kept so that GetSize can report it.
  FSize = RowsOn(C, R, FItems, FTitle, FFont, FTitleFont, true);
  return FSize;
}

void TTrackerList::Paint() { PaintRows(*Canvas(), ClientRect()); }

void TTrackerList::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // Hit tests pass through the list to the window beneath it in the same thread, here the
    // tracker form.
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::WndProc(Message);
}

namespace {
// The list's size limits as "MinWidth,MinHeight,MaxWidth,MaxHeight": written
// for the file's sake, never read back.
TChartKey<TTrackerList> ConstraintsKey() {
  // Get writes, for example, a minimum width of 40 with the rest 0 as "40,0,0,0"; Set does
  // nothing, so loading leaves the constraints alone.
  TChartKey<TTrackerList> K;
  K.Name = u"Constraints";
  K.Type = ktString;
  K.Default = String(u"0,0,0,0");
  K.Get = [](const TTrackerList& L) -> TChartKeyValue {
    const TSizeConstraints& C = *L.Constraints();
    return IntToStr(C.MinWidth()) + u"," + IntToStr(C.MinHeight()) + u"," + IntToStr(C.MaxWidth()) + u"," +
           IntToStr(C.MaxHeight());
  };
  K.Set = [](TTrackerList&, const TChartKeyValue&) {};
  K.Use = kuSaveOnly;
  return K;
}
}  // namespace

const TChartKeys<TTrackerList>& TTrackerList::Keys() {
  using T = TTrackerList;
  static const TChartKeys<T> Table{
      ChartPropertyKey<&T::Align, &T::SetAlign, T>(u"Align", ktEnum, alNone, 7),
      ChartPropertyKey<&T::Anchors, &T::SetAnchors, T>(u"Anchors", ktSet, TAnchors{akLeft, akTop}, 4),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      ChartFontKey<T>(u"", &T::FFont),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdHorizontal),
      // The number of items, then each item in a section of its own; reading
      // fills the items there and adds the rest.
      ChartKeysRun<T>(
          u"ItemCount",
          [](const T& E, TCustomIniFile& Ini, const String& S) {
            Ini.WriteInteger(S, u"ItemCount", E.FItems.Count());
            for (Integer I = 0; I < E.FItems.Count(); ++I)
              E.FItems.Items(I).SaveToFile(Ini, S + u":TrackerListItems:" + IntToStr(I));
          },
          [](T& E, const TCustomIniFile& Ini, const String& S) {
            // The count is clamped to 0..10000; existing items are loaded in place, new ones are
            // added for the rest, and items past N are left as they were.
            const Integer N = std::clamp<Integer>(Ini.ReadInteger(S, u"ItemCount", 0), 0, 10000);
            for (Integer I = 0; I < N; ++I) {
              TTrackerItem& It = I < E.FItems.Count() ? E.FItems.Items(I) : E.FItems.Add();
              It.LoadFromFile(Ini, S + u":TrackerListItems:" + IntToStr(I));
            }
          }),
      ChartKey<&T::FTitle, &T::SetTitle>(u"Title", u""),
      ChartFontKey<T>(u"Title", &T::FTitleFont),
      ChartPropertyKey<&T::Visible, &T::SetVisible, T>(u"Visible", ktBool, true),
      ConstraintsKey(),
  };
  return Table;
}

void TTrackerList::SaveToFile(TCustomIniFile& Ini, const String& S) const { SaveChartKeys(Keys(), *this, Ini, S); }

void TTrackerList::LoadFromFile(const TCustomIniFile& Ini, const String& S) {
  LoadChartKeys(Keys(), *this, Ini, S);
  // Repaints so that the loaded settings show.
  Invalidate();
}

// ---------------------------------------------------------------- form
TTrackerForm::TTrackerForm(TComponent* AOwner, TVivIzudeView* View) : TForm(AOwner), FView(View) {
  SetBorderStyle(bsToolWindow);
  // poDesigned keeps the bounds that EnsureWindow gives instead of letting the form place itself.
  SetPosition(poDesigned);
  SetScaled(false);
  FList = new TTrackerList(this);
  FList->SetParent(this);
  FList->SetAlign(alClient);
}

void TTrackerForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Shown beside the view without taking the focus from its form.
  Params.ExStyle |= WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
  // Making the view's top-level window the owner keeps the form above that window; with no view
  // handle yet, the default owner stays.
  if (FView && FView->HandleAllocated()) Params.WndParent = GetAncestor(FView->Handle(), GA_ROOT);
}

void TTrackerForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // The default hit test runs first to learn whether the point is on the caption.
    TForm::WndProc(Message);
    // Dragged by its caption only; everything else falls through.
    if (Message.Result != HTCAPTION) Message.Result = HTTRANSPARENT;
    return;
  }
  if (Message.Msg == WM_MOVE) {
    // Reported after the default handling, with the form's Left() and Top() in screen coordinates.
    TForm::WndProc(Message);
    if (OnMove) OnMove(this, Left(), Top());
    return;
  }
  TForm::WndProc(Message);
}

void TTrackerForm::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TForm::MouseMove(Shift, X, Y);
  if (!FView || !FView->HandleAllocated()) return;
  // Converts form client coordinates to screen and then to view client coordinates, so the view
  // sees the move as if it were over the view itself.
  const TPoint P = FView->ScreenToClient(ClientToScreen({X, Y}));
  FView->ForwardMouseMove(Shift, P.X, P.Y);
}

// ---------------------------------------------------------------- title
void TChartTrackerTitle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TChartTrackerTitle*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  AssignChartKeys(Keys(), *this, *S, kaFields);
}

const TChartKeys<TChartTrackerTitle>& TChartTrackerTitle::Keys() {
  using T = TChartTrackerTitle;
  static const TChartKeys<T> Table{
      ChartKey<&T::FColor, &T::SetColor>(u"Color", clNone),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      ChartFontKey<T>(u"", &T::FFont),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdHorizontal),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 100),
      ChartKey<&T::FSize, &T::SetSize>(u"Size", 20),
      ChartKey<&T::FText, &T::SetText>(u"Text", u"TRACKER"),
  };
  return Table;
}

void TChartTrackerTitle::SaveToFile(TCustomIniFile& Ini, const String& S) const {
  SaveChartKeys(Keys(), *this, Ini, S);
}

void TChartTrackerTitle::LoadFromFile(const TCustomIniFile& Ini, const String& S) {
  LoadChartKeys(Keys(), *this, Ini, S);
}

// ---------------------------------------------------------------- tracker
TChartTracker::TChartTracker(TVivIzudeView* AOwner) : FOwner(AOwner) {
  // Changes to the title surface as changes of the tracker.
  FTitle.OnChange = [this](TObject*) { Changed(); };
}

TChartTracker::~TChartTracker() = default;

void TChartTracker::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TChartTracker*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  AssignChartKeys(Keys(), *this, *S, kaFields);
  // Of the title, only its font.
  FTitle.Font() = S->FTitle.Font();
}

void TChartTracker::SetVisible(bool V) {
  // Nothing happens when the value is unchanged; FVisible is set before EnsureWindow and SetValues
  // because both act only while it is true.
  if (!Store(FVisible, V)) return;
  // Without a view window no form is made; only the flag changes, and the window comes with a
  // later EnsureWindow.
  if (V && !FForm) EnsureWindow();
  if (FForm) {
    if (V) {
      SetValues();
      // SW_SHOWNOACTIVATE shows the window without taking the focus from the view's form.
      ShowWindow(FForm->Handle(), SW_SHOWNOACTIVATE);
      FForm->SetVisible(true);
    } else {
      FForm->Hide();
    }
  }
  Changed();
}

TTrackerForm* TChartTracker::EnsureWindow() {
  // Returns the existing form, or nullptr while the view is absent or has no window handle yet.
  if (FForm || !FOwner || !FOwner->HandleAllocated()) return FForm;
  // The view is both the owner component that frees the form and the view to which the form
  // forwards mouse moves.
  auto* Form = new TTrackerForm(FOwner, FOwner);
  FForm = Form;
  Form->SetDoubleBuffered(true);
  Form->SetFormStyle(fsStayOnTop);
  Form->OnCloseQuery = [this](TObject*, bool& CanClose) {
    if (FOwner && FOwner->OnTrackerClose) FOwner->OnTrackerClose(FOwner, CanClose);
  };
  Form->OnClose = [this](TObject*, TCloseAction& Action) {
    // Closing only hides the form, which stays for the next show, and marks the tracker hidden.
    Action = caHide;
    FVisible = false;
    Changed();
  };
  Form->OnMove = [this](TObject*, Integer X, Integer Y) {
    if (FOwner) FOwner->TrackerMoved(X, Y);
  };
  {
    const TUpdateGuard<TChartTracker> Update(*this);
    TTrackerList& L = Form->TrackerList();
    L.SetColor(FColor);
    L.SetColorTo(FColorTo);
    L.SetChartFont(FFont);
    L.SetTitleFont(FTitle.Font());
    Form->SetBorderStyle(FBorderStyle);
    const TWinControl* Parent = FOwner->Parent();
    const TPoint Origin = Parent ? Parent->ClientOrigin() : FOwner->ClientOrigin();
    // Left and Top are relative to the parent's client origin (the view's own when it has no
    // parent) and become screen coordinates; sizes below 1 become 1, so a width of 0 gives 1.
    Form->SetBounds(Origin.X + FLeft, Origin.Y + FTop, std::max(FWidth, 1), std::max(FHeight, 1));
    // The handle must exist before its extended style can take WS_EX_LAYERED.
    Form->HandleNeeded();
    if (FAlphaBlend) {
      HWND H = Form->Handle();
      SetWindowLongPtrW(H, GWL_EXSTYLE, GetWindowLongPtrW(H, GWL_EXSTYLE) | WS_EX_LAYERED);
      SetLayeredWindowAttributes(H, 0, FAlphaBlendValue, LWA_ALPHA);
    }
    // With AutoSize on, the stored Width and Height give way to the measured size.
    if (FAutoSize) DoAutoSize();
  }
  SetValues();
  if (FVisible) {
    ShowWindow(Form->Handle(), SW_SHOWNOACTIVATE);
    Form->SetVisible(true);
  }
  return Form;
}

void TChartTracker::ReleaseWindow() {
  TTrackerForm* F = FForm;
  // FForm is cleared and the handlers removed before deleting, so nothing the deletion sends calls
  // back into the tracker or the view.
  FForm = nullptr;
  if (!F) return;
  F->OnMove = nullptr;
  F->OnClose = nullptr;
  F->OnCloseQuery = nullptr;
  delete F;
}

void TChartTracker::BuildRows(TTrackerItems& Rows, bool Sample) const {
  // Rows are rebuilt from scratch each time.
  Rows.Clear();
  if (!FOwner) return;
  TChartPanes& Panes = FOwner->Panes();
  const TColor Ink = FFont.Color();
  for (Integer PI = 0; PI < Panes.Count(); ++PI) {
    TChartPane& P = *Panes.Items(PI);
    TChartCrossHairYValues& YV = P.CrossHair().CrossHairYValues();
    // Panes that do not show serie values, or do not list the tracker position, add no rows.
    if (!YV.ShowSerieValues() || !YV.Position().Contains(chValueTracker)) continue;
    TChartSeries& Series = P.Series();
    for (Integer SI = 0; SI < Series.Count(); ++SI) {
      TChartSerie& S = Series.Items(SI);
      const TChartType T = S.ChartType();
      // Candle and OHLC rows hold five texts: the legend, then high, open, close and low, each
      // after its prefix.
      const bool Candle = T == ctCandleStick || T == ctLineCandleStick || T == ctOHLC;
      const String Legend = S.LegendText() + u": ";
      auto Row = [&](std::vector<String> Texts) {
        TTrackerItem& It = Rows.Add();
        It.Color = S.Color();
        It.TextColor = Ink;
        It.Text = std::move(Texts);
      };
      auto CandleRow = [&](double H, double O, double C, double L) {
        Row({Legend, FHighPrefix + S.FormatValue(H), FOpenPrefix + S.FormatValue(O), FClosePrefix + S.FormatValue(C),
             FLowPrefix + S.FormatValue(L)});
      };
      // Sample rows put every value at the serie's maximum, one row per serie, for sizing.
      if (Sample) {
        const double M = S.MaximumValue();
        if (Candle)
          CandleRow(M, M, M, M);
        else
          Row({Legend, S.FormatValue(M)});
        continue;
      }
      // With no crosshair points, series shown in the tracker get a row with their legend alone.
      if (P.CrossHairPoints.empty()) {
        if (S.ShowValueInTracker()) Row({Legend});
        continue;
      }
      for (const TSeriePoint& Pt : P.CrossHairPoints) {
        // Only points of this serie (matched by index in the pane) that lie on the serie itself
        // make rows; a candle row is made for each such point whatever ShowValueInTracker says.
        if (Pt.Serie != SI || Pt.PointType != cspSerie) continue;
        const TChartPoint CP = S.GetChartPoint(Pt.Point);
        if (Candle) {
          CandleRow(CP.HighValue, CP.OpenValue, CP.CloseValue, CP.LowValue);
        } else if (S.ShowValueInTracker()) {
          // XY series show the value under the crosshair and the others the point's single value;
          // a serie with legend "Temp" gives the texts "Temp: " and its formatted value.
          Row({Legend, S.FormatValue(IsXYType(T) ? Pt.SerieValue : CP.SingleValue)});
        }
      }
    }
  }
}

void TChartTracker::SetValues() {
  // Does nothing while hidden or without a window; otherwise replaces the list's rows and
  // repaints.
  if (!FVisible || !FForm) return;
  TTrackerList& L = FForm->TrackerList();
  BuildRows(L.Items(), false);
  L.Invalidate();
}

void TChartTracker::DoAutoSize() {
  if (!FAutoSize || !FForm) return;
  TTrackerItems Sample;
  BuildRows(Sample, true);
  // A 1x1 bitmap only supplies a canvas to measure on; no title is passed, so only the rows count,
  // and 100 becomes the height when there are no rows.
  TBitmap Scratch(1, 1);
  const TSize Need = MeasureTrackerRows(*Scratch.Canvas(), Sample, String(), FFont, FTitle.Font(), 100);
  // Adds room for the border edges and the caption: a measure of 180 by 66 becomes 180 + 2 ×
  // SM_CXEDGE + 2 wide and 66 + SM_CYCAPTION high.
  FForm->SetBounds(FForm->Left(), FForm->Top(), Need.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 2,
                   Need.cy + GetSystemMetrics(SM_CYCAPTION));
}

void TChartTracker::SetTrackerFormSize(TCanvas& Canvas) {
  if (!FOwner || !FForm) return;
  ChartFontToFont(FTitle.Font(), *Canvas.Font());
  // WL is the widest legend in the list's font, and N counts every serie in every pane, hidden
  // ones included.
  Integer WL = 0, N = 0;
  TCanvas& ListCanvas = *FForm->TrackerList().Canvas();
  ChartFontToFont(FForm->TrackerList().ChartFont(), *ListCanvas.Font());
  TChartPanes& Panes = FOwner->Panes();
  for (Integer PI = 0; PI < Panes.Count(); ++PI)
    for (Integer SI = 0; SI < Panes.Items(PI)->Series().Count(); ++SI) {
      WL = std::max(WL, ListCanvas.TextWidth(Panes.Items(PI)->Series().Items(SI).LegendText()));
      ++N;
    }
  ChartFontToFont(FFont, *Canvas.Font());
  const String SampleText = FloatToStr(12345678.0);
  Integer A = 0, B = 0, WV = 0;
  for (Integer PI = 0; PI < Panes.Count(); ++PI)
    for (Integer SI = 0; SI < Panes.Items(PI)->Series().Count(); ++SI) {
      const TChartSerie& S = Panes.Items(PI)->Series().Items(SI);
      if (S.SerieType() == stZoomControl || !S.Visible()) continue;
      // One fixed sample number gives the width of a value.
      const Integer W = Canvas.TextWidth(SampleText);
      const TChartType T = S.ChartType();
      if ((T >= ctLine && T <= ctLineHistogram) || T == ctXYLine || T == ctXYDigitalLine) A = W + 10;
      if (T == ctCandleStick || T == ctLineCandleStick || T == ctOHLC) A = 4 * W, B = 4 * W + 40;
      // A and B carry across series: a line gives A = W + 10, candles give A = 4W and B = 4W + 40,
      // and WV takes the larger whenever they differ; with W = 60, a line alone gives 70 and a
      // candle gives 280.
      if (A != B) WV = std::max(A, B);
    }
  // Each of the N rows is given the sample text's height plus the title's Size.
  const Integer H = Canvas.TextHeight(SampleText) + FTitle.Size();
  FForm->SetBounds(FLeft, FTop, WL + WV, H * N);
}

const TChartKeys<TChartTracker>& TChartTracker::Keys() {
  using T = TChartTracker;
  static const TChartKeys<T> Table{
      // Assign leaves the window's own look out (translucency, sizing to
      // its rows, border): a tracker copied into keeps its window as it is.
      ChartKey<&T::FAlphaBlend, &T::SetAlphaBlend>(u"AlphaBlend", false).NotAssigned(),
      ChartKey<&T::FAlphaBlendValue, &T::SetAlphaBlendValue>(u"AlphaBlendValue", 255).NotAssigned(),
      ChartKey<&T::FAutoSize, &T::SetAutoSize>(u"AutoSize", true).NotAssigned(),
      ChartEnumKey<&T::FBorderStyle, &T::SetBorderStyle>(u"BorderStyle", 6, bsToolWindow).NotAssigned(),
      ChartKey<&T::FColor, &T::SetColor>(u"Color", clNone),
      ChartKey<&T::FColorTo, &T::SetColorTo>(u"ColorTo", clNone),
      // Read as a whole: one change for the four keys.
      ChartFontSetterKey<T, &T::SetFont>(u"", &T::FFont),
      ChartEnumKey<&T::FGradientDirection, &T::SetGradientDirection>(u"GradientDirection", 2, cgdHorizontal),
      ChartKey<&T::FGradientSteps, &T::SetGradientSteps>(u"GradientSteps", 100),
      ChartKey<&T::FHeight, &T::SetHeight>(u"Height", 50),
      ChartKey<&T::FLeft, &T::SetLeft>(u"Left", 0),
      ChartKey<&T::FTop, &T::SetTop>(u"Top", 0),
      // Reading it shows or hides the window; Assign copies the value alone.
      ChartKey<&T::FVisible, &T::SetVisible>(u"Visible", false),
      ChartKey<&T::FWidth, &T::SetWidth>(u"Width", 50),
      ChartSectionKey<T>(
          u".Title", [](const T& E, TCustomIniFile& Ini, const String& S) { E.FTitle.SaveToFile(Ini, S); },
          [](T& E, const TCustomIniFile& Ini, const String& S) { E.FTitle.LoadFromFile(Ini, S); }),
  };
  return Table;
}

void TChartTracker::SaveToFile(TCustomIniFile& Ini, const String& S) const { SaveChartKeys(Keys(), *this, Ini, S); }

void TChartTracker::LoadFromFile(const TCustomIniFile& Ini, const String& S) { LoadChartKeys(Keys(), *this, Ini, S); }
