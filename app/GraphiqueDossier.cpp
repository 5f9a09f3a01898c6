/*
 * Builds the main window's pie chart and answers every query on it, always through pane 0 and its
 * series 0, which only CreeGraphiqueDossier adds, so every function needs a view made there. The
 * pie's diameter is recomputed from the chart's size less the legend's measured height whenever
 * the chart resizes, its slices change or its legend is shown or hidden. The one-argument
 * AdapteTaillePie only sets the size, so its callers redraw. The legend's box is found by letting
 * the series painter lay the legend out on a canvas that only measures.
 */
#include "app/GraphiqueDossier.h"

#include <optional>

#include "app/core/Affichage.h"
#include "chart/view/VivIzudeViewGDIP.h"

namespace {

TVivGDIPChartSerie& Serie(TVivGDIPChartView* View) { return View->Panes().Items(0)->Series().Items(0); }

// The pie legend's box as the chart places it in its last layout, measured
// as the painting measures it; nullopt when the chart shows none (hidden,
// or no slices).
std::optional<TRect> BoiteLegende(TVivGDIPChartView* View) {
  TVivGDIPChart& chart = View->Panes().Items(0)->Chart();
  IChartSeriePainter* peintre = chart.SeriePainter();
  if (!peintre) return std::nullopt;
  TMeasuringCanvas canvas(chart.TextMeasurer());
  bool mesuree = false;
  // The painter lays the legend out on a measuring canvas, so the box matches the one painted;
  // mesuree stays false when it placed no legend.
  const TRect boite = peintre->DrawPieLegend(Serie(View), canvas, false, 1, 1, mesuree);
  if (!mesuree) return std::nullopt;
  return boite;
}

Integer HauteurLegende(TVivGDIPChartView* View) {
  const std::optional<TRect> boite = BoiteLegende(View);
  // Zero when no legend shows, so the pie's size takes nothing off for it.
  return boite ? boite->Height() : 0;
}

// The pie's diameter for a chart of this size and its legend as it now is.
void DonneTaillePie(TVivGDIPChartView* View, Integer Largeur, Integer Hauteur) {
  const Integer taille = TaillePie(Largeur, Hauteur, HauteurLegende(View));
  // A chart too small for any pie can give a size of zero or less (say -5), which is raised to 1.
  Serie(View).Pie().SetSize(taille > 0 ? taille : 1);
}

}  // namespace

TVivGDIPChartView* CreeGraphiqueDossier(TComponent* Owner, TWinControl* Parent, TPopupMenuBase* Menu) {
  auto* view = new TVivGDIPChartView(Owner);
  view->SetName(u"zolChart");
  view->SetColor(clWhite);
  TVivGDIPChartPane* pane = view->Panes().Add();
  pane->Legend().SetVisible(false);
  pane->XAxis().SetPosition(xNone);
  pane->YAxis().SetPosition(yNone);
  TChartTitle& titre = pane->Title();
  titre.SetPosition(tTop);
  titre.SetAlignment(taCenter);
  // Two lines need the top alignment: the centred one is single-line.
  titre.SetVerticalAlignment(taAlignTop);
  titre.SetSize(HauteurTitreGraphique);
  titre.Font().SetStyle({fsBold});
  titre.Font().SetHeight(-11);
  // Put back by VideGraphiqueDossier; replaced by the folder's title in RemplitGraphiqueDossier.
  titre.SetText(u"-");
  TVivGDIPChartSerie& s = pane->Series().Add();
  s.SetChartType(ctPie);
  s.SetAutoRange(arDisabled);
  s.SetBorderColor(clWhite);
  s.SetBorderRounding(1);
  s.SetShowValue(true);
  s.SetValueFormat(u"%.2n");
  s.SetValueType(cvPercentage);
  s.SetValueWidth(100);
  s.SetWickWidth(2);
  s.SetSerieType(stNormal);
  s.SetShadow(true);
  s.XAxis().SetVisible(false);
  s.YAxis().SetVisible(false);
  s.Marker().SetMarkerColorTo(clBlack);
  TGDIPChartSeriePie& pie = s.Pie();
  pie.SetPosition(spTopCenter);
  pie.SetLegendPosition(spBottomCenter);
  // Only a starting diameter: the first resize and every fill replace it.
  pie.SetSize(250);
  pie.SetInnerSize(100);
  pie.SetShowValues(true);
  pie.SetLegendOpacity(200);
  TChartFont valeur;
  valeur.SetName(u"Tahoma");
  valeur.SetHeight(-11);
  valeur.SetColor(clWhite);
  pie.SetValueFont(valeur);
  TChartFont legende;
  legende.SetName(u"Tahoma");
  legende.SetHeight(-11);
  legende.SetColor(clBlack);
  pie.SetLegendFont(legende);
  view->SetAlign(alClient);
  // The chart's own size, once aligned: the panels' resize handlers run
  // before the chart has taken the room they leave it.
  view->OnResize = [view](TObject*) { AdapteTaillePie(view); };
  view->SetPopupMenu(Menu);
  view->SetParent(Parent);
  return view;
}

void MenuGraphique(TVivGDIPChartView* View, TPopupMenuBase* Menu) { View->SetPopupMenu(Menu); }

void RemplitGraphiqueDossier(TVivGDIPChartView* View, const TGraphique* G) {
  TVivGDIPChartSerie& serie = Serie(View);
  serie.ClearPoints();
  if (!G) return;
  View->Panes().Items(0)->Title().SetText(G->Titre);
  for (const TPartGraphique& p : G->Parts) serie.AddPiePoints(p.Valeur, p.Legende, p.Couleur, clNone, 0, true);
  // The legend's height follows the number of slices.
  AdapteTaillePie(View);
  // AdapteTaillePie with no size does not redraw, so this Refresh shows the slices and the new
  // diameter together.
  View->Refresh();
}

void VideGraphiqueDossier(TVivGDIPChartView* View) {
  Serie(View).ClearPoints();
  View->Panes().Items(0)->Title().SetText(u"-");
  AdapteTaillePie(View);
  View->Repaint();
}

void RedessineGraphique(TVivGDIPChartView* View) { View->Repaint(); }

void AdapteTaillePie(TVivGDIPChartView* View, Integer Largeur, Integer Hauteur) {
  DonneTaillePie(View, Largeur, Hauteur);
  View->Refresh();
}

// The chart's present size; nothing is redrawn here.
void AdapteTaillePie(TVivGDIPChartView* View) { DonneTaillePie(View, View->Width(), View->Height()); }

void MontreLegendePie(TVivGDIPChartView* View, bool Visible) {
  Serie(View).Pie().SetLegendVisible(Visible);
  // Hiding or showing the legend changes the room it takes, so the diameter is recomputed before
  // the redraw.
  AdapteTaillePie(View);
  View->Refresh();
}

std::vector<TPointGraphique> PointsGraphique(TVivGDIPChartView* View) {
  std::vector<TPointGraphique> out;
  for (const TChartPoint& p : Serie(View).Points()) out.push_back({p.SingleValue, p.LegendValue, p.Color});
  return out;
}

// A copy of what the series kept from its last painting.
std::vector<TRect> TextesValeursGraphique(TVivGDIPChartView* View) { return Serie(View).DrawValuesText; }

String TitreGraphique(TVivGDIPChartView* View) { return View->Panes().Items(0)->Title().Text(); }
bool LegendePieVisible(TVivGDIPChartView* View) { return Serie(View).Pie().LegendVisible(); }
Integer TaillePieGraphique(TVivGDIPChartView* View) { return Serie(View).Pie().Size(); }

TRect RectanglePieGraphique(TVivGDIPChartView* View) {
  TVivGDIPChartSerie& s = Serie(View);
  const TRect zone = View->Panes().Items(0)->Series().SeriesRectangle();
  // The series rectangle stays empty until the chart has painted once.
  if (zone.IsEmpty()) return {};
  const TPoint centre = s.GetPieCenter(s.GetPieRectangle(s.Index(), zone));
  const Integer rayon = s.Pie().GetPieSize() / 2;
  // A square around the centre, half the diameter each way: centre (150,130) and size 250 give
  // (25,5,275,255).
  return {centre.X - rayon, centre.Y - rayon, centre.X + rayon, centre.Y + rayon};
}

TRect RectangleLegendePie(TVivGDIPChartView* View) { return BoiteLegende(View).value_or(TRect{}); }

TRect EcranGraphique(TVivGDIPChartView* View) {
  const TPoint o = View->ClientOrigin();
  // ClientOrigin is the client area's top-left on the screen: origin (400,300) and a 500 by 400
  // client give (400,300,900,700).
  return {o.X, o.Y, o.X + View->ClientWidth(), o.Y + View->ClientHeight()};
}

bool EnregistreGraphique(TVivGDIPChartView* View, const String& FileName) {
  try {
    // Only EChartImageError becomes false; any other exception reaches the caller.
    View->SaveToImage(FileName, View->Width(), View->Height(), itPNG, 100);
    return true;
  } catch (const EChartImageError&) {
    return false;
  }
}
