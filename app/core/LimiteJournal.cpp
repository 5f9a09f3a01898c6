#include "app/core/LimiteJournal.h"

#include <algorithm>
#include <utility>

#include "app/core/Messages.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

TLimiteJournal::TLimiteJournal(std::size_t Maximum) : FMaximum(std::max<std::size_t>(Maximum, 1)) {}

void TLimiteJournal::Ajoute(TLigneJournal Ligne) {
  FLignes.push_back(std::move(Ligne));
  if (FLignes.size() > FMaximum) {
    FLignes.pop_front();
    ++FDebut;
    ++FRetirees;
  }
}

void TLimiteJournal::Vide() {
  FDebut += FLignes.size();
  FLignes.clear();
  FRetirees = 0;
}

std::size_t TPlanVue::Fin(const TLimiteJournal& Journal, const TReglesVue& Regles) {
  // Past a step's start the record may have dropped all it had then (the
  // last of them included: its first line is then the first logged after
  // the step began): the newest lines, then, never none.
  return Regles.Jusqua <= Journal.Debut() ? Journal.Fin() : std::min(Journal.Fin(), Regles.Jusqua);
}

TPlanVue::TCible TPlanVue::Cible(const TLimiteJournal& Journal, const TReglesVue& Regles) const {
  const std::size_t debut = Journal.Debut(), fin = Fin(Journal, Regles);
  if (Regles.Flux && !Regles.Suit) {
    // Held: nothing goes, nothing comes under; older lines may come above.
    if (FVue.Vide()) return {FVue.Debut, FVue.Fin, true};
    return {std::min(debut, FVue.Debut), FVue.Fin, true};
  }
  if (Regles.Flux) return {std::max(debut, fin - std::min(fin, Regles.Vues)), fin, false};
  return {debut, fin, false};
}

TTacheJournal TPlanVue::Prochaine(const TLimiteJournal& Journal, const TReglesVue& Regles) const {
  const TCible cible = Cible(Journal, Regles);
  const std::size_t fin = Fin(Journal, Regles);
  const std::size_t morceau = std::max<std::size_t>(Regles.Morceau, 1);
  auto Avis = [&](std::size_t Debut) { return Debut == Journal.Debut() ? Journal.Retirees() : 0; };
  // The pane's lines all go: the newest first when it follows.
  auto Remplace = [&](std::size_t Debut) {
    if (Regles.Suit && fin - Debut > morceau) Debut = fin - morceau;
    const std::size_t f = std::min(cible.Fin, Debut + morceau);
    return TTacheJournal{TTacheJournal::Remplace, Debut, f, Avis(Debut)};
  };
  const bool petite = FVue.Fin - FVue.Debut <= Regles.EnPlace;
  if (!cible.Fige) {
    if (FVue.Vide()) {
      if (cible.Debut < cible.Fin) return Remplace(cible.Debut);
    } else if (FVue.Debut < cible.Debut) {
      // Following a flow, the pane keeps none of its lines for long: it is
      // written anew. Otherwise the lines the user may be reading stay.
      if (FVue.Fin <= cible.Debut || Regles.Flux) return Remplace(cible.Debut);
      return {TTacheJournal::Haut, cible.Debut, cible.Debut, Avis(cible.Debut)};
    }
    if (!FVue.Vide() && FVue.Fin < cible.Fin) {
      // Far behind, a small pane shows the newest at once and fills in
      // the rest above.
      if (Regles.Suit && cible.Fin - FVue.Fin > morceau && petite) return Remplace(cible.Debut);
      return {TTacheJournal::Ajoute, FVue.Fin, std::min(cible.Fin, FVue.Fin + morceau), FVue.Avis};
    }
  }
  if (!FVue.Vide() && cible.Debut < FVue.Debut) {
    const std::size_t d = FVue.Debut - std::min(FVue.Debut - cible.Debut, std::max<std::size_t>(Regles.MorceauHaut, 1));
    return {TTacheJournal::Haut, d, FVue.Debut, Avis(d)};
  }
  if (!cible.Fige && !FVue.Vide() && FVue.Avis != Avis(FVue.Debut))
    return {TTacheJournal::Haut, FVue.Debut, FVue.Debut, Avis(FVue.Debut)};
  return {};
}

void TPlanVue::Fait(const TTacheJournal& Tache) {
  switch (Tache.Genre) {
    case TTacheJournal::Remplace:
      FVue = {Tache.Debut, Tache.Fin, Tache.Avis};
      break;
    case TTacheJournal::Ajoute:
      FVue.Fin = Tache.Fin;
      break;
    case TTacheJournal::Haut:
      FVue.Debut = Tache.Debut;
      FVue.Avis = Tache.Avis;
      break;
    case TTacheJournal::Rien:
      break;
  }
}

std::size_t TPlanVue::Reste(const TLimiteJournal& Journal, const TReglesVue& Regles) const {
  const TCible cible = Cible(Journal, Regles);
  const std::size_t debut = std::max(FVue.Debut, cible.Debut), fin = std::min(FVue.Fin, cible.Fin);
  const std::size_t communes = fin > debut ? fin - debut : 0;
  std::size_t n = cible.Fin - cible.Debut - communes;
  if (!cible.Fige) n += FVue.Fin - FVue.Debut - communes;
  if (n == 0 && !cible.Fige && !FVue.Vide() && FVue.Avis != (FVue.Debut == Journal.Debut() ? Journal.Retirees() : 0))
    n = 1;
  return n;
}

void TAllurePane::Note(std::size_t Lignes, double Ms) {
  if (Lignes == 0 || !(Ms >= 0)) return;
  // Smoothed: one slow insertion (a page of the process swapped in) should
  // not shrink the next ones for long.
  const double allure = Ms / static_cast<double>(Lignes);
  FMsParLigne = FMsParLigne <= 0 ? allure : 0.7 * FMsParLigne + 0.3 * allure;
}

std::size_t TAllurePane::Morceau() const {
  if (FBudgetMs == 0 || FMsParLigne <= 0) return FMaximum;
  const double n = static_cast<double>(FBudgetMs) / FMsParLigne;
  const std::size_t minimum = std::min(MinimumParDefaut, FMaximum);
  if (n >= static_cast<double>(FMaximum)) return FMaximum;
  return std::max(minimum, static_cast<std::size_t>(n));
}

String AvisLignesRetirees(std::size_t Nombre) { return AvisLignesRetirees(Nombre, FormatSettings); }

String AvisLignesRetirees(std::size_t Nombre, const TFormatSettings& Settings) {
  const String nombre = Format(Settings, u"%.0n", {static_cast<double>(Nombre)});
  try {
    return Format(AppMsg(u"LignesRetirees"), {nombre});
  } catch (const Exception&) {
    return AppMsg(u"LignesRetirees") + u" " + nombre;
  }
}
