#include "app/core/LimiteJournal.h"

#include <algorithm>

#include "app/core/Messages.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

TLimiteJournal::TLimiteJournal(std::size_t Maximum, std::size_t Bloc)
    : FMaximum(Maximum), FBloc(std::min(Bloc, Maximum)) {}

TCoupeJournal TLimiteJournal::Ajoute(std::size_t Nombre, std::size_t Perdues) {
  TCoupeJournal coupe;
  const std::size_t garde = FMaximum - FBloc;
  if (Perdues > 0) {
    // As if the lost lines had come with the batch: the pane's lines go
    // (kept, they would stand above a gap that the notice, at the top, does
    // not tell of), and past the maximum the batch keeps Maximum - Bloc at
    // most.
    const bool trop = Nombre + Perdues > FMaximum;
    coupe.DuPane = FLignes;
    coupe.Perdues = Perdues;
    coupe.DuLot = trop && Nombre > garde ? Nombre - garde : 0;
    FRetirees += FLignes + Perdues + coupe.DuLot;
    FLignes = Nombre - coupe.DuLot;
    return coupe;
  }
  if (Nombre <= FMaximum - std::min(FLignes, FMaximum)) {
    FLignes += Nombre;
    return coupe;
  }
  const std::size_t retirees = FLignes + Nombre - garde;
  coupe.DuPane = std::min(retirees, FLignes);
  coupe.DuLot = retirees - coupe.DuPane;
  FRetirees += retirees;
  FLignes = garde;
  return coupe;
}

void TLimiteJournal::Oublie(std::size_t Nombre) {
  Nombre = std::min(Nombre, FLignes);
  FLignes -= Nombre;
  FRetirees += Nombre;
}

void TLimiteJournal::Vide() {
  FLignes = 0;
  FRetirees = 0;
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
