/*
 * Turns pane sizes into fractions of the client area, then scales those fractions to each new
 * client size.
 */
#include "app/core/Repartition.h"

#include <cmath>

bool TRepartition::Retient(Integer Largeur, Integer Hauteur, Integer SplitLog, const TTaillesPanneaux& Tailles) {
  // The left panel's height beside the log and its splitter; the file list must fit strictly
  // within it.
  const Integer gauche = Hauteur - Tailles.Log - SplitLog;
  if (Tailles.Gauche <= 0 || Tailles.Gauche >= Largeur || Tailles.Log <= 0 || Tailles.Log >= Hauteur ||
      Tailles.Fichiers <= 0 || Tailles.Fichiers >= gauche)
    return false;
  // A left panel 250 wide in 1000 keeps 0.25, so a width of 1200 later gives it 300.
  FGauche = static_cast<double>(Tailles.Gauche) / Largeur;
  FLog = static_cast<double>(Tailles.Log) / Hauteur;
  FFichiers = static_cast<double>(Tailles.Fichiers) / gauche;
  FLargeur = Largeur;
  FHauteur = Hauteur;
  FConnues = true;
  return true;
}

bool TRepartition::Repartit(Integer Largeur, Integer Hauteur, Integer SplitLog, TTaillesPanneaux& Tailles) {
  if (!FConnues || Largeur <= 0 || Hauteur <= 0 || (Largeur == FLargeur && Hauteur == FHauteur)) return false;
  // Recorded first, so a repeat call for this area returns false and keeps splitter moves.
  FLargeur = Largeur;
  FHauteur = Hauteur;
  auto part = [](double Part, Integer Total) { return static_cast<Integer>(std::nearbyint(Part * Total)); };
  Tailles.Log = part(FLog, Hauteur);
  Tailles.Gauche = part(FGauche, Largeur);
  // The left panel's height as the log's new height leaves it.
  Tailles.Fichiers = part(FFichiers, Hauteur - Tailles.Log - SplitLog);
  return true;
}
