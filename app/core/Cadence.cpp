/*
 * Each call takes the current time, compares it with the times kept from earlier calls, and says
 * whether a turn is due.
 */
#include "app/core/Cadence.h"

#include <utility>

void TCadence::Demarre(UInt64 Maintenant) {
  FActive = true;
  FDernierTick = Maintenant;
}

bool TCadence::Tick(UInt64 Maintenant) {
  FDernierTick = Maintenant;
  // Half a tick of slack: with the last turn at 1000, a tick at 1380 gives 380 + 125 = 505 >= 500,
  // so an early tick still takes the turn.
  const bool journal = !FActive || Maintenant - FJournalMs + PeriodeMs / 2 >= PeriodeJournalMs;
  if (journal) FJournalMs = Maintenant;
  return journal;
}

void TCadence::DiffereArbre(UInt64 Maintenant) {
  FArbreEnAttente = true;
  FArbreMs = Maintenant;
}

bool TCadence::Arbre(UInt64 Maintenant) {
  if (!FArbreEnAttente || (FActive && Maintenant - FArbreMs < PeriodeArbreMs)) return false;
  FArbreMs = Maintenant;
  // Once the ticking has stopped, this last showing clears the wait.
  FArbreEnAttente = FActive;
  return true;
}

bool TCadence::DiffereProgression(const String& Texte, bool EnCours) {
  FProgressionAFaire = FActive && EnCours;
  if (FProgressionAFaire) FProgression = Texte;
  return FProgressionAFaire;
}

bool TCadence::ProgressionDue(String& Texte) {
  if (!FProgressionAFaire) return false;
  FProgressionAFaire = false;
  Texte = std::move(FProgression);
  FProgression.clear();
  return true;
}
