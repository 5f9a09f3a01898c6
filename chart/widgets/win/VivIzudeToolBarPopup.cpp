/*
 * Builds and runs a floating toolbar that edits one chart series' look: fill, line and marker
 * colours, series type, line style and width, marker type and size, data labels, which series is
 * active, and moving it up or down. The constructor sets up the toolbar, whose build step fills a
 * TVivIzudeToolBarEx with those elements in order; each element's select and click events go to a
 * Do* dispatcher, which tells the placement control (when it implements IVivIzudeToolBarPopup) and
 * then fires the popup's own event. The Series* properties keep no copy: they read and write the
 * elements' selections, and fall back to defaults once ToolBarDestroyed has cleared the element
 * pointers. TViewPopupControl exposes a popup to chart views through IVivIzudeToolBarPopupControl,
 * and RegisterVivIzudeToolBarPopup installs the factory that creates both.
 */
#include "chart/widgets/win/VivIzudeToolBarPopup.h"

#include <cmath>

#include "chart/drawing/win/VivIzudePictures.h"
#include "rtl/SysUtils.h"
#include "rtl/Store.h"

namespace {

// Height in pixels of every element, the separator and the two move buttons; SetUpElement
// truncates it to Integer.
constexpr float ElementHeight = 37;
// Fill used for the selected cell in the type, line style and marker drop-downs.
constexpr TColor SelectedCellColor = 0xF8AD1B;

// One series type's hint text and the bitmap resource drawn for it in the type picker.
struct TChartTypeItem {
  const char16_t* Hint;
  const char16_t* Resource;
};

// In the order of TVivIzudeToolBarPopupSeriesType.
constexpr TChartTypeItem ChartTypeItems[ToolBarPopupSeriesTypeCount] = {
    {u"Line", u"TVivIzudeToolBarPopupChartLine"},
    {u"Area", u"TVivIzudeToolBarPopupChartArea"},
    {u"Bar", u"TVivIzudeToolBarPopupChartBar"},
    {u"Line Bar", u"TVivIzudeToolBarPopupChartLineBar"},
    {u"Histogram", u"TVivIzudeToolBarPopupChartHistogram"},
    {u"Line Histogram", u"TVivIzudeToolBarPopupChartLineHistogram"},
    {u"CandleStick", u"TVivIzudeToolBarPopupChartCandleStick"},
    {u"Line CandleStick", u"TVivIzudeToolBarPopupChartLineCandleStick"},
    {u"OHLC", u"TVivIzudeToolBarPopupChartOHLC"},
    {u"Markers", u"TVivIzudeToolBarPopupChartMarker"},
    {u"Stacked Bar", u"TVivIzudeToolBarPopupChartStackedBar"},
    {u"Stacked Area", u"TVivIzudeToolBarPopupChartStackedArea"},
    {u"Stacked Area (%)", u"TVivIzudeToolBarPopupChartStackedAreaPerc"},
    {u"Stacked Bar (%)", u"TVivIzudeToolBarPopupChartStackedBarPerc"},
    {u"Error", u"TVivIzudeToolBarPopupChartError"},
    {u"Arrow", u"TVivIzudeToolBarPopupChartArrow"},
    {u"Scaled Arrow", u"TVivIzudeToolBarPopupChartScaledArrow"},
    {u"Bubble", u"TVivIzudeToolBarPopupChartBubble"},
    {u"Scaled Bubble", u"TVivIzudeToolBarPopupChartScaledBubble"},
    {u"Pie", u"TVivIzudeToolBarPopupChartPie"},
    {u"Half Pie", u"TVivIzudeToolBarPopupChartHalfPie"},
    {u"Donut", u"TVivIzudeToolBarPopupChartDonut"},
    {u"HalfDonut", u"TVivIzudeToolBarPopupChartHalfDonut"},
    {u"Band", u"TVivIzudeToolBarPopupChartBand"},
    {u"Spider", u"TVivIzudeToolBarPopupChartSpider"},
    {u"Half Spider", u"TVivIzudeToolBarPopupChartHalfSpider"},
    {u"Variable Radius Pie", u"TVivIzudeToolBarPopupChartVarRadiusPie"},
    {u"Variable Radius Half Pie", u"TVivIzudeToolBarPopupChartVarRadiusHalfPie"},
    {u"Variable Radius Donut", u"TVivIzudeToolBarPopupChartVarRadiusDonut"},
    {u"Variable Radius Half Donut", u"TVivIzudeToolBarPopupChartVarRadiusHalfDonut"},
    {u"Sized Pie", u"TVivIzudeToolBarPopupChartSizedPie"},
    {u"Sized Half Pie", u"TVivIzudeToolBarPopupChartSizedHalfPie"},
    {u"Sized Donut", u"TVivIzudeToolBarPopupChartSizedDonut"},
    {u"Sized Half Donut", u"TVivIzudeToolBarPopupChartSizedHalfDonut"},
    {u"DigitalLine", u"TVivIzudeToolBarPopupChartDigitalLine"},
    {u"XY DigitalLine", u"TVivIzudeToolBarPopupChartXYDigitalLine"},
    {u"Boxplot", u"TVivIzudeToolBarPopupChartBoxPlot"},
    {u"Renko", u"TVivIzudeToolBarPopupChartRenko"},
    {u"XY Line", u"TVivIzudeToolBarPopupChartXYLine"},
    {u"XY Markers", u"TVivIzudeToolBarPopupChartXYMarker"},
    {u"Gantt", u"TVivIzudeToolBarPopupChartGantt"},
    {u"Funnel", u"TVivIzudeToolBarPopupChartFunnel"},
};

// What every element of the popup shares.
void SetUpElement(TVivIzudeToolBarButton* E, float AWidth, const String& AHint) {
  // Elements take no focus, show their hint on hover, and are sized ElementHeight high by AWidth
  // wide; a fractional width would be truncated.
  E->SetAllowFocus(false);
  E->SetShowHint(true);
  E->SetHint(AHint);
  E->SetHeight(static_cast<Integer>(ElementHeight));
  E->SetWidth(static_cast<Integer>(AWidth));
}

// The same resource replaces the normal, disabled and hover bitmap lists at scale 1.0, so the face
// picture does not change with the element's state.
void SetFacePicture(TVivIzudeToolBarButton* E, const String& AResource, NativeUInt AInstance) {
  for (TVivScaledBitmaps* L : {E->Bitmaps(), E->DisabledBitmaps(), E->HoverBitmaps()}) {
    L->Clear();
    L->AddBitmapFromResource(AResource, AInstance, 1.0f);
  }
}

// Appends an item to the picker's drop-down. An empty resource makes a text-only item such as
// "None": no bitmap is loaded and the bitmap size is left as it was. Otherwise the bitmap size is
// set to the loaded picture's width.
TVivIzudeBitmapSelectorItem* AddPictureItem(TVivIzudeToolBarBitmapPicker* P, const String& AText, const String& AHint,
                                            const String& AResource, NativeUInt AInstance) {
  TVivIzudeBitmapSelectorItem* I = P->BitmapSelector()->Items()->Add();
  I->SetText(AText);
  I->SetHint(AHint);
  if (!AResource.empty()) {
    LoadPictureFromResource(I->Bitmap(), AResource, AInstance);
    I->SetBitmapSize(static_cast<float>(I->Bitmap()->Width()));
  }
  return I;
}

void SetSelectedCellColor(TVivIzudeToolBarBitmapPicker* P) {
  P->BitmapSelector()->Appearance()->FillSelected()->SetColor(SelectedCellColor);
}

// The selected item's text read as a number, or -1 when nothing (or no
// number) is selected.
Integer SelectedNumber(const TVivIzudeToolBarItemPicker* P) {
  // A null picker counts as no selection.
  if (!P) return -1;
  const Integer I = P->SelectedItemIndex();
  // The index is checked against the item count before Get, so -1 or a stale index never reads the
  // list.
  if (I < 0 || I >= P->Items()->Count()) return -1;
  // Text that is not a number also gives -1; item "7" gives 7.
  return StrToIntDef(P->Items()->Get(I), -1);
}

// The value is matched by its text, so it selects only if that exact string is in the list; width
// 11 on a "1".."10" list passes IndexOf's not-found result instead.
void SelectNumber(TVivIzudeToolBarItemPicker* P, Integer Value) {
  if (P) P->SetSelectedItemIndex(P->Items()->IndexOf(IntToStr(Value)));
}

void SetUpNumberPicker(TVivIzudeToolBarItemPicker* P, const String& AHint, Integer ACount) {
  SetUpElement(P, 35, AHint);
  P->SetHorizontalTextAlign(gtaCenter);
  P->SetStretchText(true);
  for (Integer I = 1; I <= ACount; ++I) P->Items()->Add(IntToStr(I));
  P->SetDropDownWidth(static_cast<float>(P->Width() + 20));
  P->SetSelectedItemIndex(0);
  // 18 pixels at 96 DPI in points, rounded (halves to even): 14.
  P->Font()->SetSize(static_cast<Integer>(std::nearbyint(18.0 / 96 * 72)));
}

}  // namespace

// ---------------------------------------------------------------- tool bar and
// colour picker

TVivIzudeToolBarColorPicker* TVivIzudeToolBarEx::AddColorPicker(Integer AIndex) {
  // The factory makes every colour picker added here a TVivIzudeToolBarChartColorPicker, so it
  // gets the chart face drawing below; AIndex is passed through as the insert position.
  return AddElement<TVivIzudeToolBarColorPicker>(
      [](TComponent* AOwner) -> TVivIzudeToolBarColorPicker* { return new TVivIzudeToolBarChartColorPicker(AOwner); },
      AIndex);
}

// The swatch is a 12-pixel strip whose bottom sits the drop-down button's height above ARect's
// bottom. With bottom 37 and a 10-pixel button the strip spans 15 to 27. Without a drop-down
// button nothing is drawn.
void TVivIzudeToolBarChartColorPicker::DrawSelectedColor(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  TControl* Button = GetDropDownButtonControl();
  if (!Button) return;
  const float H = static_cast<float>(Button->Height());
  TVivIzudeToolBarColorPicker::DrawSelectedColor(
      AGraphics, TRectF{ARect.Left, ARect.Bottom - H - 12, ARect.Right, ARect.Bottom - H});
}

void TVivIzudeToolBarChartColorPicker::Draw(TVivIzudeGraphics* AGraphics, const TRectF& ARect) {
  // Only the bottom drop-down layout is customised; any other position keeps the base colour
  // picker's drawing.
  if (DropDownPosition() != ddpBottom) return TVivIzudeToolBarColorPicker::Draw(AGraphics, ARect);
  // Drawn as a plain button, skipping the colour picker's own drawing, then the swatch is laid
  // over the element's full bounds.
  TVivIzudeToolBarButton::Draw(AGraphics, ARect);
  if (GetDropDownButtonControl())
    DrawSelectedColor(AGraphics, TRectF{0, 0, static_cast<float>(Width()), static_cast<float>(Height())});
}

// Takes 12 off the bottom, the swatch strip's height, leaving that band for the swatch.
TRectF TVivIzudeToolBarChartColorPicker::GetBitmapRect() {
  TRectF R = GetContentRect();
  R.Bottom -= 12;
  return R;
}

// ---------------------------------------------------------------- popup

TVivIzudeToolBarPopup::TVivIzudeToolBarPopup(TComponent* AOwner)
    : TVivIzudeCustomToolBarPopup(AOwner, true), FOptions(AllToolBarPopupOptions) {
  // The toolbar is built before placement and flat style are set, because both calls act on the
  // popup and its toolbar.
  SetUpToolBar();
  SetPlacement(ppAboveMouseCenter);
  ToolBar()->Appearance()->SetFlatStyle(true);
  // Class registration runs only outside design mode.
  if (!IsDesigning()) RegisterRuntimeClasses();
}

void TVivIzudeToolBarPopup::RegisterRuntimeClasses() {
  // The base popup's classes are registered first, then this popup's.
  TVivIzudeCustomToolBarPopup::RegisterRuntimeClasses();
  RegisterVivIzudeToolBarPopupClasses();
}

void RegisterVivIzudeToolBarPopupClasses() {
  // A function-local static runs the lambda once, so repeated calls from every constructed popup
  // register the classes a single time.
  static const bool Registered = [] {
    // Classes this registration refers to are registered first: the popup base, the pickers (for
    // the series names list) and the custom controls (for the margins).
    RegisterVivCToolBarPopupClasses();
    RegisterVivIzudeToolBarPickerClasses();  // the series names' string list
    RegisterVivIzudeCustomControlClasses();  // the margins
    using P = TVivIzudeToolBarPopup;
    using T = TVivIzudeCustomToolBarPopup;
    using C = TVivIzudeCustomPopup;
    // The static_casts pick the const getter or setter declared on a base class and type it as a
    // member of TVivIzudeToolBarPopup for the registry. Each EnumProperty also takes a value of
    // its enum.
    auto B = VivIzudeRegisterClass<P>(u"TVivIzudeToolBarPopup");
    B.Inherits<TVivIzudeCustomComponent>()
        .Property(u"AutoAlign", static_cast<bool (P::*)() const>(&T::AutoAlign),
                  static_cast<void (P::*)(bool)>(&T::SetAutoAlign))
        .Property(u"DragGrip", static_cast<bool (P::*)() const>(&T::DragGrip),
                  static_cast<void (P::*)(bool)>(&T::SetDragGrip))
        .Object(u"Buttons", static_cast<TVivCToolBarPopupButtons* (P::*)() const>(&T::Buttons))
        .EnumProperty(u"Placement", &C::Placement, &C::SetPlacement, ppAboveMouseCenter)
        .Object(u"PlacementRectangle", static_cast<TVivMargins* (P::*)() const>(&C::PlacementRectangle))
        // Refers to a control the popup does not own: never persisted.
        .ReadOnly(u"PlacementControl", static_cast<TControl* (P::*)() const>(&C::PlacementControl))
        .Property(u"Options", &P::Options, &P::SetOptions)
        .Color(u"SeriesFillColor", &P::SeriesFillColor, &P::SetSeriesFillColor)
        .Color(u"SeriesMarkerFillColor", &P::SeriesMarkerFillColor, &P::SetSeriesMarkerFillColor)
        .Color(u"SeriesLineColor", &P::SeriesLineColor, &P::SetSeriesLineColor)
        .EnumProperty(u"SeriesType", &P::SeriesType, &P::SetSeriesType,
                      static_cast<TVivIzudeToolBarPopupSeriesType>(ToolBarPopupSeriesTypeCount - 1))
        .EnumProperty(u"SeriesLineStyle", &P::SeriesLineStyle, &P::SetSeriesLineStyle, tpslsDashDotDot)
        .Property(u"SeriesLineWidth", &P::SeriesLineWidth, &P::SetSeriesLineWidth)
        .Property(u"SeriesMarkerSize", &P::SeriesMarkerSize, &P::SetSeriesMarkerSize)
        .EnumProperty(u"SeriesMarkerType", &P::SeriesMarkerType, &P::SetSeriesMarkerType, tpsmDiamond)
        .EnumProperty(u"SeriesLabelType", &P::SeriesLabelType, &P::SetSeriesLabelType, tpsltFloat)
        .Object(u"SeriesNames", &P::SeriesNames)
        .Property(u"SeriesIndex", &P::SeriesIndex, &P::SetSeriesIndex)
        .ReadOnly(u"Version", static_cast<String (P::*)() const>(&P::GetVersion));
    // Events are registered by name only; no handler type is attached here.
    for (const char16_t* Name :
         {u"OnSeriesLabelTypeSelected", u"OnSeriesLineWidthSelected", u"OnSeriesMarkerTypeSelected",
          u"OnSeriesFillColorSelected", u"OnSeriesLineColorSelected", u"OnSeriesLineStyleSelected",
          u"OnSeriesTypeSelected", u"OnSeriesSelected", u"OnSeriesDownClicked", u"OnSeriesUpClicked",
          u"OnSeriesMarkerSizeSelected", u"OnSeriesMarkerFillColorSelected", u"OnActivate", u"OnDeactivate"})
      B.Event(Name);
    // The value only initialises the static; it is never read.
    return true;
  }();
  (void)Registered;
}

// The call order sets the left-to-right order of the thirteen items: fill and line colour, type,
// line style, line width, a separator, marker type, marker colour, marker size, labels, series
// selector, then the up and down buttons. UpdateToolBarOptions hides these same fields by option.
TVivIzudeToolBar* TVivIzudeToolBarPopup::CreateToolBar() {
  using P = TVivIzudeToolBarPopup;
  auto* T = new TVivIzudeToolBarEx(this);
  T->Appearance()->SetVerticalSpacing(2);
  T->Appearance()->SetHorizontalSpacing(2);
  // The resource instance is read once and shared by every element that loads bitmaps.
  const NativeUInt Inst = GetInstance();
  AddSeriesColorPicker(T, FChartFill, u"Series Fill Color", u"TVivIzudeToolBarPopupFill", Inst,
                       &P::DoSeriesFillColorSelected);
  AddSeriesColorPicker(T, FChartStroke, u"Series Line Color", u"TVivIzudeToolBarPopupLine", Inst,
                       &P::DoSeriesLineColorSelected);
  AddTypePicker(T, Inst);
  AddLineStylePicker(T, Inst);
  AddSeriesNumberPicker(T, FChartLineWidth, u"Series Line Width", 10, false, &P::DoSeriesLineWidthSelected);
  // The separator is given the element height so it fills the row next to the pickers.
  T->AddSeparator(-1)->SetHeight(static_cast<Integer>(ElementHeight));
  AddMarkerPicker(T, Inst);
  AddSeriesColorPicker(T, FChartMarkerFill, u"Series Marker Color", u"TVivIzudeToolBarPopupMarkerFill", Inst,
                       &P::DoSeriesMarkerFillColorSelected);
  // Marker sizes run from 1 to 50 and this picker is flagged as the last element; line widths run
  // from 1 to 10.
  AddSeriesNumberPicker(T, FChartMarkerSize, u"Series Marker Size", 50, true, &P::DoSeriesMarkerSizeSelected);
  AddLabelsPicker(T, Inst);
  AddSeriesSelector(T);
  AddMoveButtons(T);
  return T;
}

// Picker is a reference to one of the popup's member fields; it is filled first, so the handlers
// below and the dispatcher chosen by Selected apply to that field.
void TVivIzudeToolBarPopup::AddSeriesColorPicker(TVivIzudeToolBarEx* T, TVivIzudeToolBarColorPicker*& Picker,
                                                 const String& AHint, const String& AResource, NativeUInt Inst,
                                                 void (TVivIzudeToolBarPopup::*Selected)(TColor)) {
  Picker = T->AddColorPicker(-1);
  SetUpElement(Picker, 35, AHint);
  Picker->SetDropDownPosition(ddpBottom);
  SetFacePicture(Picker, AResource, Inst);
  // Choosing a colour passes it straight on; a click on the face sends the colour already selected
  // again.
  Picker->OnColorSelected = [this, Selected](TObject*, TColor C) { (this->*Selected)(C); };
  // Picker is the member field: a click reads the picker it holds then.
  Picker->OnClick = [this, &Picker, Selected](TObject*) { (this->*Selected)(Picker->SelectedColor()); };
}

void TVivIzudeToolBarPopup::AddTypePicker(TVivIzudeToolBarEx* T, NativeUInt Inst) {
  FChartType = T->AddBitmapPicker(-1);
  SetUpElement(FChartType, 35, u"Series Type");
  FChartType->SetDropDownPosition(ddpBottom);
  FChartType->BitmapSelector()->SetColumns(5);
  // Eight rows of five would leave the last two types out.
  FChartType->BitmapSelector()->SetRows((ToolBarPopupSeriesTypeCount + 4) / 5);
  FChartType->BitmapSelector()->SetShowHint(true);
  SetSelectedCellColor(FChartType);
  for (const TChartTypeItem& Item : ChartTypeItems) AddPictureItem(FChartType, u"", Item.Hint, Item.Resource, Inst);
  FChartType->SetDropDownWidth(300);
  FChartType->SetDropDownHeight(400);
  FChartType->SetSelectedItemIndex(0);
  // Choosing from the drop-down and clicking the face both report the current index; no selection
  // (-1) sends nothing.
  auto TypeChosen = [this](TObject*) {
    const Integer I = FChartType->SelectedItemIndex();
    if (I >= 0) DoSeriesTypeSelected(static_cast<TVivIzudeToolBarPopupSeriesType>(I));
  };
  FChartType->OnBitmapSelected = [TypeChosen](TObject* S, TPicture*) { TypeChosen(S); };
  FChartType->OnClick = TypeChosen;
}

// Index 0 is the text-only "None" and indexes 1 to 5 are the pictured styles; the handler casts
// the index to the line style, so this order must match the enum.
void TVivIzudeToolBarPopup::AddLineStylePicker(TVivIzudeToolBarEx* T, NativeUInt Inst) {
  FChartLineStyle = T->AddBitmapPicker(-1);
  SetUpElement(FChartLineStyle, 35, u"Series Line Style");
  FChartLineStyle->SetDropDownPosition(ddpBottom);
  AddPictureItem(FChartLineStyle, u"None", u"None", u"", Inst);
  AddPictureItem(FChartLineStyle, u"", u"Solid", u"TVivIzudeToolBarPopupLineSolid", Inst);
  AddPictureItem(FChartLineStyle, u"", u"Dot", u"TVivIzudeToolBarPopupLineDot", Inst);
  AddPictureItem(FChartLineStyle, u"", u"Dash", u"TVivIzudeToolBarPopupLineDash", Inst);
  AddPictureItem(FChartLineStyle, u"", u"Dash Dot", u"TVivIzudeToolBarPopupLineDashDot", Inst);
  AddPictureItem(FChartLineStyle, u"", u"Dash Dot Dot", u"TVivIzudeToolBarPopupLineDashDotDot", Inst);
  FChartLineStyle->BitmapSelector()->SetColumns(1);
  // One column with one row per item: six rows.
  FChartLineStyle->BitmapSelector()->SetRows(FChartLineStyle->BitmapSelector()->Items()->Count());
  SetSelectedCellColor(FChartLineStyle);
  // Starts on index 1, "Solid".
  FChartLineStyle->SetSelectedItemIndex(1);
  auto StyleChosen = [this](TObject*) {
    const Integer I = FChartLineStyle->SelectedItemIndex();
    if (I >= 0) DoSeriesLineStyleSelected(static_cast<TVivIzudeToolBarPopupSeriesLineStyle>(I));
  };
  FChartLineStyle->OnBitmapSelected = [StyleChosen](TObject* S, TPicture*) { StyleChosen(S); };
  FChartLineStyle->OnClick = StyleChosen;
}

// Shared by the line width and marker size pickers; Selected picks the dispatcher that receives
// the number.
void TVivIzudeToolBarPopup::AddSeriesNumberPicker(TVivIzudeToolBarEx* T, TVivIzudeToolBarItemPicker*& Picker,
                                                  const String& AHint, Integer ACount, bool ALast,
                                                  void (TVivIzudeToolBarPopup::*Selected)(Integer)) {
  Picker = T->AddItemPicker(-1);
  SetUpNumberPicker(Picker, AHint, ACount);
  Picker->SetDropDownPosition(ddpBottom);
  if (ALast) Picker->SetLastElement(true);
  // Picker is the member field: a choice reads the picker it holds then.
  auto NumberChosen = [this, &Picker, Selected](TObject*) {
    const Integer N = SelectedNumber(Picker);
    // The check is on the index, not the number, so nothing is sent when there is no selection;
    // otherwise N is index + 1.
    if (Picker->SelectedItemIndex() >= 0) (this->*Selected)(N);
  };
  Picker->OnItemSelected = [NumberChosen](TObject* S, Integer) { NumberChosen(S); };
  Picker->OnClick = NumberChosen;
}

// Index 0 is the centred text-only "None"; the four shapes follow with picture left and text
// centred. The handler casts the index to the marker type, so this order must match the enum.
void TVivIzudeToolBarPopup::AddMarkerPicker(TVivIzudeToolBarEx* T, NativeUInt Inst) {
  FChartMarker = T->AddBitmapPicker(-1);
  SetUpElement(FChartMarker, 35, u"Series Marker Type");
  FChartMarker->SetDropDownPosition(ddpBottom);
  SetSelectedCellColor(FChartMarker);
  AddPictureItem(FChartMarker, u"None", u"None", u"", Inst)->SetHorizontalTextAlign(gtaCenter);
  for (auto [Text, Resource] :
       {std::pair<const char16_t*, const char16_t*>{u"Ellipse", u"TVivIzudeToolBarPopupMarkerEllipse"},
        {u"Triangle", u"TVivIzudeToolBarPopupMarkerTriangle"},
        {u"Square", u"TVivIzudeToolBarPopupMarkerSquare"},
        {u"Diamond", u"TVivIzudeToolBarPopupMarkerDiamond"}}) {
    TVivIzudeBitmapSelectorItem* I = AddPictureItem(FChartMarker, Text, Text, Resource, Inst);
    I->SetBitmapAlign(baLeft);
    I->SetHorizontalTextAlign(gtaCenter);
  }
  FChartMarker->SetDropDownWidth(100);
  FChartMarker->BitmapSelector()->SetColumns(1);
  FChartMarker->BitmapSelector()->SetRows(FChartMarker->BitmapSelector()->Items()->Count());
  // Starts on index 1, "Ellipse".
  FChartMarker->SetSelectedItemIndex(1);
  auto MarkerChosen = [this](TObject*) {
    const Integer I = FChartMarker->SelectedItemIndex();
    if (I >= 0) DoSeriesMarkerTypeSelected(static_cast<TVivIzudeToolBarPopupSeriesMarkerType>(I));
  };
  FChartMarker->OnBitmapSelected = [MarkerChosen](TObject* S, TPicture*) { MarkerChosen(S); };
  FChartMarker->OnClick = MarkerChosen;
}

// A 113-pixel wide picker showing the data labels picture; its three text items, in index order,
// are cast to the label type.
void TVivIzudeToolBarPopup::AddLabelsPicker(TVivIzudeToolBarEx* T, NativeUInt Inst) {
  FChartLabels = T->AddItemPicker(-1);
  SetUpElement(FChartLabels, 113, u"Series Label Type");
  FChartLabels->SetDropDownPosition(ddpBottom);
  FChartLabels->SetHorizontalTextAlign(gtaCenter);
  SetFacePicture(FChartLabels, u"TVivIzudeToolBarPopupDataLabels", Inst);
  for (const char16_t* S : {u"None", u"Normal", u"Float"}) FChartLabels->Items()->Add(S);
  FChartLabels->SetDropDownWidth(120);
  FChartLabels->SetDropDownHeight(100);
  FChartLabels->SetSelectedItemIndex(0);
  auto LabelsChosen = [this](TObject*) {
    const Integer I = FChartLabels->SelectedItemIndex();
    if (I >= 0) DoSeriesLabelTypeSelected(static_cast<TVivIzudeToolBarPopupSeriesLabelType>(I));
  };
  FChartLabels->OnItemSelected = [LabelsChosen](TObject* S, Integer) { LabelsChosen(S); };
  FChartLabels->OnClick = LabelsChosen;
}

// No items are added here; the list is filled through SetSeriesNames and the index through
// SetSeriesIndex.
void TVivIzudeToolBarPopup::AddSeriesSelector(TVivIzudeToolBarEx* T) {
  FChartSelector = T->AddItemPicker(-1);
  SetUpElement(FChartSelector, 109, u"Series Selector");
  FChartSelector->SetDropDownPosition(ddpBottom);
  FChartSelector->SetHorizontalTextAlign(gtaCenter);
  FChartSelector->SetDropDownWidth(100);
  FChartSelector->SetDropDownHeight(100);
  FChartSelector->SetSelectedItemIndex(0);
  FChartSelector->OnItemSelected = [this](TObject*, Integer I) {
    // A selection with a negative index is dropped, unlike the click path below.
    if (I >= 0) DoSeriesSelected(I);
  };
  // A click reports the index as it is, -1 included.
  FChartSelector->OnClick = [this](TObject*) { DoSeriesSelected(FChartSelector->SelectedItemIndex()); };
}

void TVivIzudeToolBarPopup::AddMoveButtons(TVivIzudeToolBarEx* T) {
  // The buttons are created 35 by ElementHeight from their resources; SetUpElement then applies
  // the shared focus, hint and size settings.
  FChartUpButton = T->AddButton(35, ElementHeight, u"TVivIzudeToolBarPopupUp", u"TVivIzudeToolBarPopupUp", u"");
  SetUpElement(FChartUpButton, 35, u"Move Active Series Up");
  FChartUpButton->OnClick = [this](TObject*) { DoSeriesUpClicked(); };
  FChartDownButton = T->AddButton(35, ElementHeight, u"TVivIzudeToolBarPopupDown", u"TVivIzudeToolBarPopupDown", u"");
  SetUpElement(FChartDownButton, 35, u"Move Active Series Down");
  FChartDownButton->OnClick = [this](TObject*) { DoSeriesDownClicked(); };
}

void TVivIzudeToolBarPopup::BeforeDestruction() {
  // Every element's handlers are cleared before the base class tears down, so none of the lambdas
  // capturing this, or a reference to a member field, can run during destruction. Null fields,
  // cleared by ToolBarDestroyed, are skipped, and the comma sets both handlers under one if.
  for (TVivIzudeToolBarColorPicker* P : {FChartFill, FChartStroke, FChartMarkerFill})
    if (P) P->OnColorSelected = nullptr, P->OnClick = nullptr;
  for (TVivIzudeToolBarBitmapPicker* P : {FChartType, FChartLineStyle, FChartMarker})
    if (P) P->OnBitmapSelected = nullptr, P->OnClick = nullptr;
  for (TVivIzudeToolBarItemPicker* P : {FChartLineWidth, FChartMarkerSize, FChartLabels, FChartSelector})
    if (P) P->OnItemSelected = nullptr, P->OnClick = nullptr;
  for (TVivIzudeToolBarButton* B : {FChartUpButton, FChartDownButton})
    if (B) B->OnClick = nullptr;
  TVivIzudeCustomToolBarPopup::BeforeDestruction();
}

void TVivIzudeToolBarPopup::ToolBarDestroyed() {
  // Once the base has handled the toolbar's destruction, all element fields are nulled, so the
  // Series* getters return their fallbacks and the setters do nothing.
  TVivIzudeCustomToolBarPopup::ToolBarDestroyed();
  FChartFill = FChartStroke = FChartMarkerFill = nullptr;
  FChartType = FChartLineStyle = FChartMarker = nullptr;
  FChartLineWidth = FChartMarkerSize = FChartLabels = FChartSelector = nullptr;
  FChartUpButton = FChartDownButton = nullptr;
}

IVivIzudeToolBarPopup* TVivIzudeToolBarPopup::Target() const {
  // The placement control is a target only if it implements IVivIzudeToolBarPopup; without one, or
  // with a control that does not implement it, the result is null and the dispatchers fire only
  // the popup's events.
  return dynamic_cast<IVivIzudeToolBarPopup*>(PlacementControl());
}

// ---------------------------------------------------------------- options

void TVivIzudeToolBarPopup::SetOptions(TVivIzudeToolBarPopupOptions Value) {
  // The toolbar is refreshed only when Store returns true for the new options.
  if (Store(FOptions, Value)) UpdateToolBarOptions();
}

void TVivIzudeToolBarPopup::UpdateToolBarOptions() {
  // Each element is paired with the option that shows it; both move buttons share ctpoUpDown, so
  // they show or hide together.
  const std::pair<TVivIzudeToolBarButton*, TVivIzudeToolBarPopupOption> Elements[] = {
      {FChartFill, ctpoFill},
      {FChartStroke, ctpoStroke},
      {FChartType, ctpoType},
      {FChartLineStyle, ctpoLineStyle},
      {FChartLineWidth, ctpoLineWidth},
      {FChartMarker, ctpoMarker},
      {FChartMarkerFill, ctpoMarkerFill},
      {FChartMarkerSize, ctpoMarkerSize},
      {FChartLabels, ctpoLabels},
      {FChartSelector, ctpoSeries},
      {FChartUpButton, ctpoUpDown},
      {FChartDownButton, ctpoUpDown}};
  // An element is hidden when its option is absent and null elements are skipped; the popup is
  // resized afterwards to fit the visible elements.
  for (const auto& [E, Option] : Elements)
    if (E) E->SetHidden(!FOptions.Contains(Option));
  UpdatePopupSize();
}

// ---------------------------------------------------------------- dispatchers

void TVivIzudeToolBarPopup::DoSeriesUpClicked() {
  // Each dispatcher tells the target control first and then fires the matching popup event; either
  // may be missing.
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesUpClicked();
  if (OnSeriesUpClicked) OnSeriesUpClicked(this);
}

void TVivIzudeToolBarPopup::DoSeriesDownClicked() {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesDownClicked();
  if (OnSeriesDownClicked) OnSeriesDownClicked(this);
}

void TVivIzudeToolBarPopup::DoSeriesMarkerFillColorSelected(TColor AColor) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesMarkerFillColorSelected(AColor);
  if (OnSeriesMarkerFillColorSelected) OnSeriesMarkerFillColorSelected(this, AColor);
}

void TVivIzudeToolBarPopup::DoSeriesFillColorSelected(TColor AColor) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesFillColorSelected(AColor);
  if (OnSeriesFillColorSelected) OnSeriesFillColorSelected(this, AColor);
}

void TVivIzudeToolBarPopup::DoSeriesLineColorSelected(TColor AColor) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesLineColorSelected(AColor);
  if (OnSeriesLineColorSelected) OnSeriesLineColorSelected(this, AColor);
}

void TVivIzudeToolBarPopup::DoSeriesTypeSelected(TVivIzudeToolBarPopupSeriesType AType) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesTypeSelected(AType);
  if (OnSeriesTypeSelected) OnSeriesTypeSelected(this, AType);
}

void TVivIzudeToolBarPopup::DoSeriesLineStyleSelected(TVivIzudeToolBarPopupSeriesLineStyle AStyle) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesLineStyleSelected(AStyle);
  if (OnSeriesLineStyleSelected) OnSeriesLineStyleSelected(this, AStyle);
}

void TVivIzudeToolBarPopup::DoSeriesLineWidthSelected(Integer AWidth) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesLineWidthSelected(AWidth);
  if (OnSeriesLineWidthSelected) OnSeriesLineWidthSelected(this, AWidth);
}

void TVivIzudeToolBarPopup::DoSeriesMarkerSizeSelected(Integer ASize) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesMarkerSizeSelected(ASize);
  if (OnSeriesMarkerSizeSelected) OnSeriesMarkerSizeSelected(this, ASize);
}

void TVivIzudeToolBarPopup::DoSeriesMarkerTypeSelected(TVivIzudeToolBarPopupSeriesMarkerType AType) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesMarkerTypeSelected(AType);
  if (OnSeriesMarkerTypeSelected) OnSeriesMarkerTypeSelected(this, AType);
}

void TVivIzudeToolBarPopup::DoSeriesLabelTypeSelected(TVivIzudeToolBarPopupSeriesLabelType AType) {
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesLabelTypeSelected(AType);
  if (OnSeriesLabelTypeSelected) OnSeriesLabelTypeSelected(this, AType);
}

void TVivIzudeToolBarPopup::DoSeriesSelected(Integer AItemIndex) {
  // The index may be -1 when it comes from the selector's click handler.
  if (IVivIzudeToolBarPopup* T = Target()) T->SeriesSelected(AItemIndex);
  if (OnSeriesSelected) OnSeriesSelected(this, AItemIndex);
}

// ---------------------------------------------------------------- series
// settings

TColor TVivIzudeToolBarPopup::SeriesFillColor() const { return FChartFill ? FChartFill->SelectedColor() : 0; }
// Setters do nothing once the picker is gone; the colour getters then return 0.
void TVivIzudeToolBarPopup::SetSeriesFillColor(TColor Value) {
  if (FChartFill) FChartFill->SetSelectedColor(Value);
}
TColor TVivIzudeToolBarPopup::SeriesLineColor() const { return FChartStroke ? FChartStroke->SelectedColor() : 0; }
void TVivIzudeToolBarPopup::SetSeriesLineColor(TColor Value) {
  if (FChartStroke) FChartStroke->SetSelectedColor(Value);
}
TColor TVivIzudeToolBarPopup::SeriesMarkerFillColor() const {
  return FChartMarkerFill ? FChartMarkerFill->SelectedColor() : 0;
}
void TVivIzudeToolBarPopup::SetSeriesMarkerFillColor(TColor Value) {
  if (FChartMarkerFill) FChartMarkerFill->SetSelectedColor(Value);
}

// With no picker or no selection the type reads as tpstLine. The setter uses the enum value as the
// item index.
TVivIzudeToolBarPopupSeriesType TVivIzudeToolBarPopup::SeriesType() const {
  const Integer I = FChartType ? FChartType->SelectedItemIndex() : -1;
  return I >= 0 ? static_cast<TVivIzudeToolBarPopupSeriesType>(I) : tpstLine;
}
void TVivIzudeToolBarPopup::SetSeriesType(TVivIzudeToolBarPopupSeriesType Value) {
  if (FChartType) FChartType->SetSelectedItemIndex(Value);
}

TVivIzudeToolBarPopupSeriesLineStyle TVivIzudeToolBarPopup::SeriesLineStyle() const {
  const Integer I = FChartLineStyle ? FChartLineStyle->SelectedItemIndex() : -1;
  // Reads as tpslsSolid when there is no picker or no selection.
  return I >= 0 ? static_cast<TVivIzudeToolBarPopupSeriesLineStyle>(I) : tpslsSolid;
}
void TVivIzudeToolBarPopup::SetSeriesLineStyle(TVivIzudeToolBarPopupSeriesLineStyle Value) {
  if (FChartLineStyle) FChartLineStyle->SetSelectedItemIndex(Value);
}

// Reads the selected item's text, "3" giving 3, and falls back to 1 with no picker, no selection
// or non-numeric text.
Integer TVivIzudeToolBarPopup::SeriesLineWidth() const {
  const Integer N = SelectedNumber(FChartLineWidth);
  return N >= 0 ? N : 1;
}
// Selects by the number's text, so width 4 selects item "4" at index 3.
void TVivIzudeToolBarPopup::SetSeriesLineWidth(Integer Value) { SelectNumber(FChartLineWidth, Value); }

Integer TVivIzudeToolBarPopup::SeriesMarkerSize() const {
  const Integer N = SelectedNumber(FChartMarkerSize);
  // Same fallback of 1 as the line width.
  return N >= 0 ? N : 1;
}
void TVivIzudeToolBarPopup::SetSeriesMarkerSize(Integer Value) { SelectNumber(FChartMarkerSize, Value); }

TVivIzudeToolBarPopupSeriesMarkerType TVivIzudeToolBarPopup::SeriesMarkerType() const {
  const Integer I = FChartMarker ? FChartMarker->SelectedItemIndex() : -1;
  // Reads as tpsmNone when there is no picker or no selection.
  return I >= 0 ? static_cast<TVivIzudeToolBarPopupSeriesMarkerType>(I) : tpsmNone;
}
void TVivIzudeToolBarPopup::SetSeriesMarkerType(TVivIzudeToolBarPopupSeriesMarkerType Value) {
  if (FChartMarker) FChartMarker->SetSelectedItemIndex(Value);
}

TVivIzudeToolBarPopupSeriesLabelType TVivIzudeToolBarPopup::SeriesLabelType() const {
  const Integer I = FChartLabels ? FChartLabels->SelectedItemIndex() : -1;
  // Reads as tpsltNone when there is no picker or no selection.
  return I >= 0 ? static_cast<TVivIzudeToolBarPopupSeriesLabelType>(I) : tpsltNone;
}
void TVivIzudeToolBarPopup::SetSeriesLabelType(TVivIzudeToolBarPopupSeriesLabelType Value) {
  if (FChartLabels) FChartLabels->SetSelectedItemIndex(Value);
}

// Returns the selector's own item list, so changes to it change the drop-down directly; null once
// the toolbar is gone.
TStringList* TVivIzudeToolBarPopup::SeriesNames() const { return FChartSelector ? FChartSelector->Items() : nullptr; }
void TVivIzudeToolBarPopup::SetSeriesNames(TStrings* Value) {
  // Assign replaces the selector's items; a null list or a missing selector leaves them as they
  // are.
  if (FChartSelector && Value) FChartSelector->Items()->Assign(Value);
}

// -1 once the selector is gone.
Integer TVivIzudeToolBarPopup::SeriesIndex() const { return FChartSelector ? FChartSelector->SelectedItemIndex() : -1; }
void TVivIzudeToolBarPopup::SetSeriesIndex(Integer Value) {
  if (FChartSelector) FChartSelector->SetSelectedItemIndex(Value);
}

// ---------------------------------------------------------------- the chart
// view's handle

namespace {

// Drives the popup for a chart view; the view owns the popup component.
class TViewPopupControl : public IVivIzudeToolBarPopupControl {
public:
  // Every call forwards to the popup given here; a null popup is not checked anywhere in the
  // class.
  explicit TViewPopupControl(TVivIzudeToolBarPopup* P) : FPopup(P) {}
  TComponent* Component() const override { return FPopup; }
  void SetPlacementControl(TControl* AControl) override { FPopup->SetPlacementControl(AControl); }
  void PlaceAboveMouseCenter() override {
    FPopup->SetPlacement(ppAboveMouseCenter);
    // Resets the placement rectangle to a zero-size one at the origin.
    SetRectangle(0, 0);
  }
  void PlaceAt(TPoint P) override {
    // Absolute placement at P, with the placement rectangle shrunk to that point.
    FPopup->SetPlacement(ppAbsolute);
    SetRectangle(static_cast<float>(P.X), static_cast<float>(P.Y));
  }
  void SetOptions(TVivIzudeToolBarPopupOptions AOptions) override { FPopup->SetOptions(AOptions); }
  TVivIzudeToolBarPopupOptions Options() const override { return FPopup->Options(); }
  void SetDragGrip(bool AValue) override { FPopup->SetDragGrip(AValue); }
  void SetActivationEvents(TNotifyEvent AOnActivate, TNotifyEvent AOnDeactivate) override {
    // Moving replaces any handlers set before.
    FPopup->OnActivate = std::move(AOnActivate);
    FPopup->OnDeactivate = std::move(AOnDeactivate);
  }
  void Activate() override { FPopup->Activate(); }
  void Deactivate() override { FPopup->Deactivate(); }
  bool Activated() const override { return FPopup->Activated(); }
  void SetSeriesFillColor(TColor V) override { FPopup->SetSeriesFillColor(V); }
  void SetSeriesLineColor(TColor V) override { FPopup->SetSeriesLineColor(V); }
  void SetSeriesMarkerFillColor(TColor V) override { FPopup->SetSeriesMarkerFillColor(V); }
  void SetSeriesType(TVivIzudeToolBarPopupSeriesType V) override { FPopup->SetSeriesType(V); }
  void SetSeriesLineStyle(TVivIzudeToolBarPopupSeriesLineStyle V) override { FPopup->SetSeriesLineStyle(V); }
  void SetSeriesLineWidth(Integer V) override { FPopup->SetSeriesLineWidth(V); }
  void SetSeriesMarkerSize(Integer V) override { FPopup->SetSeriesMarkerSize(V); }
  void SetSeriesMarkerType(TVivIzudeToolBarPopupSeriesMarkerType V) override { FPopup->SetSeriesMarkerType(V); }
  void SetSeriesLabelType(TVivIzudeToolBarPopupSeriesLabelType V) override { FPopup->SetSeriesLabelType(V); }
  void SetSeriesNames(const std::vector<String>& ANames) override {
    // The names are copied into a local list and passed to SetSeriesNames, which ignores them if
    // the selector is gone.
    TStringList L;
    for (const String& N : ANames) L.Add(N);
    FPopup->SetSeriesNames(&L);
  }
  void SetSeriesIndex(Integer V) override { FPopup->SetSeriesIndex(V); }
  void AddCustomControl(TControl* AControl, Integer AIndex) override {
    FPopup->ToolBar()->AddCustomControl(AControl, AIndex);
  }
  TControl* AddCustomControlClass(const std::function<TControl*(TComponent*)>& AControlClass, Integer AIndex) override {
    // A null factory, or a factory that returns null, adds nothing and returns null.
    if (!AControlClass) return nullptr;
    // The factory gets the toolbar as owner; AIndex is the insert position passed to the toolbar.
    TControl* C = AControlClass(FPopup->ToolBar());
    if (C) FPopup->ToolBar()->AddCustomControl(C, AIndex);
    return C;
  }
  TControl* AddButton(float AWidth, float AHeight, const String& AResource, const String& AResourceLarge,
                      const String& AText, Integer AIndex) override {
    // The new button is placed at AIndex on the popup's toolbar.
    return FPopup->ToolBar()->AddButton(AWidth, AHeight, AResource, AResourceLarge, AText, AIndex);
  }
  TControl* AddSeparator(Integer AIndex) override { return FPopup->ToolBar()->AddSeparator(AIndex); }
  TControl* AddFontNamePicker(Integer AIndex) override { return FPopup->ToolBar()->AddFontNamePicker(AIndex); }
  TControl* AddFontSizePicker(Integer AIndex) override { return FPopup->ToolBar()->AddFontSizePicker(AIndex); }
  TControl* AddColorPicker(Integer AIndex) override { return FPopup->ToolBar()->AddColorPicker(AIndex); }
  TControl* AddItemPicker(Integer AIndex) override { return FPopup->ToolBar()->AddItemPicker(AIndex); }
  TControl* AddBitmapPicker(Integer AIndex) override { return FPopup->ToolBar()->AddBitmapPicker(AIndex); }

private:
  // Left equals right and top equals bottom, so the rectangle is the single point (X, Y).
  void SetRectangle(float X, float Y) {
    TVivMargins* R = FPopup->PlacementRectangle();
    R->SetLeft(X);
    R->SetTop(Y);
    R->SetRight(X);
    R->SetBottom(Y);
  }
  TVivIzudeToolBarPopup* FPopup;  // owned by the view
};

}  // namespace

void RegisterVivIzudeToolBarPopup() {
  // Each call creates a new popup owned by AOwner and returns it wrapped in a new
  // TViewPopupControl.
  RegisterToolBarPopupCreator([](TControl* AOwner) -> IVivIzudeToolBarPopupControl* {
    return new TViewPopupControl(new TVivIzudeToolBarPopup(AOwner));
  });
}
